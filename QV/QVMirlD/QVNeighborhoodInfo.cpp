#include "QV/QVMirlD/QVNeighborhoodInfo.h"

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVPersistContext.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kNhoodInfoStringSetType = 0x43545353;
constexpr uint32_t kNhoodInfoOldStringType = 0x53545223;
constexpr int32_t kNhoodInfoNameEntry = 1;
constexpr int32_t kNhoodInfoDescriptionEntry = 2;
constexpr uint32_t kNhoodInfoDefaultLanguageID = 1;
constexpr int32_t kNhoodInfoDefaultSeason = 1;
constexpr int32_t kNhoodInfoHighestSeason = 3;
constexpr uint32_t kNhoodInfoUniversity = 2;
constexpr uint32_t kNhoodInfoDowntown = 3;

cJBAutoRefCount<cIQVStringSet> NhoodInfoFindStringSet(const cYXPersistResourceKey& key)
{
    cJBAutoRefCount<cIQVStringSet> result;
    cIQVPersistSystem* const persist = QVPersistSystem();
    cIQVStringSet* set = nullptr;
    if (persist && persist->GetResource(key, kIID_cIQVStringSet, reinterpret_cast<void**>(&set), 0, 0) && set) {
        result = set;
        set->Release();
    }
    return result;
}

bool NhoodInfoSeasonFits(int32_t season)
{
    return season <= kNhoodInfoHighestSeason;
}

bool NhoodInfoQuadrantFits(int32_t quadrant)
{
    return quadrant >= 0 && quadrant <= 3;
}

} // namespace

cQVNeighborhoodInfo::cQVNeighborhoodInfo() = default;

cQVNeighborhoodInfo::~cQVNeighborhoodInfo() = default;

void cQVNeighborhoodInfo::SetDisplayName(const char* name)
{
    mDisplayName = name ? name : "";
}

void cQVNeighborhoodInfo::SetDescription(const char* text)
{
    mDescription = text ? text : "";
}

void cQVNeighborhoodInfo::SetGroupName(const char* name)
{
    mGroupName = name ? name : "";
}

void cQVNeighborhoodInfo::SetSecondaryName(const char* name)
{
    mSecondaryName = name ? name : "";
}

void cQVNeighborhoodInfo::SetFlags(uint32_t bits, bool on)
{
    mFlags = on ? (mFlags | bits) : (mFlags & ~bits);
}

bool cQVNeighborhoodInfo::MatchesName(const char* name)
{
    const char* const text = name ? name : "";
    return mDisplayName.IsEqual(text, false) || mGroupName.IsEqual(text, false);
}

int32_t cQVNeighborhoodInfo::GetSeasonOfQuadrant(int32_t quadrant)
{
    return NhoodInfoQuadrantFits(quadrant) ? mSeasons[quadrant] : kNhoodInfoDefaultSeason;
}

void cQVNeighborhoodInfo::SetSeasonOfQuadrant(int32_t season, int32_t quadrant)
{
    if (NhoodInfoSeasonFits(season) && NhoodInfoQuadrantFits(quadrant)) {
        mSeasons[quadrant] = season;
    }
}

// ---- Keys -----------------------------------------------------------------------------------------------

bool cQVNeighborhoodInfo::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVNeighborhoodInfo::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVNeighborhoodInfo::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVNeighborhoodInfo::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

cYXPersistResourceKey cQVNeighborhoodInfo::MakeWeatherKey() const
{
    return cYXPersistResourceKey(kCLSID_cQVWeatherInfo, mKey.mGroup, 1, 1);
}

cYXPersistResourceKey cQVNeighborhoodInfo::MakeStringSetKey() const
{
    return cYXPersistResourceKey(kNhoodInfoStringSetType, mKey.mGroup, 1, 0);
}

// ---- Weather, names and caches --------------------------------------------------------------------------

bool cQVNeighborhoodInfo::GetWeatherInfo(cIQVWeatherInfo** out)
{
    if (!out) {
        return false;
    }
    if (!mWeather) {
        cIQVPersistSystem* const persist = QVPersistSystem();
        cIQVPersistContext* const context = persist ? persist->GetPersistContext(kQVNeighborhoodPersistContext) : nullptr;
        if (!context) {
            return false;
        }
        const cYXPersistResourceKey key = MakeWeatherKey();
        cIQVWeatherInfo* weather = nullptr;
        if (context->GetResource(key, kIID_cIQVWeatherInfo, reinterpret_cast<void**>(&weather)) && weather) {
            mWeather = weather;
            weather->Release();
        } else {
            weather = nullptr;
            cIYXCOM* const registry = YXCOM();
            if (!registry ||
                !registry->GetClassObject(kCLSID_cQVWeatherInfo, kIID_cIQVWeatherInfo,
                                          reinterpret_cast<void**>(&weather)) ||
                !weather) {
                return false;
            }
            mWeather = weather;
            weather->Release();
            const std::string name = std::string("WeatherInfo for neighborhood ") + mDisplayName.ToChar();
            mWeather->SetName(cJBString(name.c_str()));
            mWeather->SetKey(key);
            context->AddResource(mWeather, true, 0, 0xffffffffu);
        }
    }
    mWeather->AddRef();
    *out = mWeather;
    return true;
}

bool cQVNeighborhoodInfo::LoadStrings()
{
    cYXPersistResourceKey key;
    if (mLoadedVersion > 2) {
        key = MakeStringSetKey();
    } else if (mLoadedVersion == 2) {
        key = cYXPersistResourceKey(kNhoodInfoOldStringType, mKey.mGroup, mKey.mInstance, 0);
    } else {
        return true;
    }
    const cJBAutoRefCount<cIQVStringSet> set = NhoodInfoFindStringSet(key);
    if (!set) {
        return false;
    }
    set->GetString(&mDisplayName, kNhoodInfoNameEntry, kQVCurrentLanguage);
    set->GetString(&mDescription, kNhoodInfoDescriptionEntry, kQVCurrentLanguage);
    return true;
}

bool cQVNeighborhoodInfo::SaveWithStrings()
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (!persist) {
        return false;
    }
    const bool saved = persist->SaveResourceToSegment(this, nullptr);
    const cYXPersistResourceKey key = MakeStringSetKey();
    cJBAutoRefCount<cIQVStringSet> set = NhoodInfoFindStringSet(key);
    if (!set) {
        cIYXCOM* const registry = YXCOM();
        cIQVStringSet* made = nullptr;
        if (!registry ||
            !registry->GetClassObject(kCLSID_cQVStringSet, kIID_cIQVStringSet, reinterpret_cast<void**>(&made)) ||
            !made) {
            return false;
        }
        set = made;
        made->Release();
        set->SetKey(key);
    }
    set->SetString(mDisplayName, kNhoodInfoNameEntry, kQVCurrentLanguage);
    set->SetString(mDescription, kNhoodInfoDescriptionEntry, kQVCurrentLanguage);
    // Outside the default language the default entries follow as well, so
    // the names show in every language.
    cIYXLanguageManager* const languages = YXLanguageManager();
    if (languages && languages->GetCurrentLanguage() != kNhoodInfoDefaultLanguageID) {
        set->SetString(mDisplayName, kNhoodInfoNameEntry, kQVDefaultLanguageCode);
        set->SetString(mDescription, kNhoodInfoDescriptionEntry, kQVDefaultLanguageCode);
    }
    const bool setSaved = set->Save() == 0;
    return saved && setSaved;
}

bool cQVNeighborhoodInfo::Unload()
{
    if (mKey == cYXPersistResourceKey()) {
        return true;
    }
    mWeather = nullptr;
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (cIYXPersistResourceManager* const manager = persist ? persist->GetResourceManager() : nullptr) {
        manager->RemoveCachedResource(MakeWeatherKey());
        manager->RemoveCachedResource(MakeStringSetKey());
        manager->RemoveCachedResource(mKey);
    }
    return true;
}

bool cQVNeighborhoodInfo::Describe(cIYXString& out)
{
    out.FromChar(mDisplayName.Data(), mDisplayName.Strlen());
    return true;
}

// ---- Stored form ----------------------------------------------------------------------------------------

bool cQVNeighborhoodInfo::Write(cIYXOStream& stream)
{
    stream.SetUint32(kQVNeighborhoodInfoVersion);
    stream.SetYXString(mGroupName);
    stream.SetSint32(mID);
    stream.SetUint32(mType);
    stream.SetYXString(mSecondaryName);
    stream.SetUint32(mTypeVariant);
    stream.SetUint32(kQVNeighborhoodProductLevel);
    stream.SetUint32(mRequiredProduct);
    stream.SetUint32(mFlags);
    for (const int32_t season : mSeasons) {
        stream.SetSint8(static_cast<int8_t>(season));
    }
    return !stream.HasError();
}

bool cQVNeighborhoodInfo::Read(cIYXIStream& stream)
{
    uint32_t version = 0;
    if (!stream.GetUint32(version)) {
        return false;
    }
    mLoadedVersion = version;
    if (version <= 1 && !stream.GetYXString(mDisplayName)) {
        return false;
    }
    if (!stream.GetYXString(mGroupName) || !stream.GetSint32(mID)) {
        return false;
    }
    if (version > 3 && !stream.GetUint32(mType)) {
        return false;
    }
    if (version > 4 && !stream.GetYXString(mSecondaryName)) {
        return false;
    }
    if (version > 5) {
        if (!stream.GetUint32(mTypeVariant)) {
            return false;
        }
    } else if (mType == kNhoodInfoDowntown) {
        mTypeVariant = 1;
    }
    if (version > 6) {
        uint32_t productLevel = 0;
        if (!stream.GetUint32(productLevel) || productLevel > kQVNeighborhoodProductLevel) {
            return false;
        }
    }
    if (version > 7) {
        if (!stream.GetUint32(mRequiredProduct)) {
            return false;
        }
    } else {
        mRequiredProduct = mType == kNhoodInfoUniversity ? 1 : mType == kNhoodInfoDowntown ? 2 : 0;
    }
    if (version > 8 && !stream.GetUint32(mFlags)) {
        return false;
    }
    // The stored seasons are kept; a value the setter would refuse, and every
    // record older than the seasons, gives the default season.
    int32_t seasons[4] = {kNhoodInfoDefaultSeason, kNhoodInfoDefaultSeason, kNhoodInfoDefaultSeason,
                          kNhoodInfoDefaultSeason};
    if (version > 9) {
        for (int32_t& season : seasons) {
            int8_t stored = 0;
            if (!stream.GetSint8(stored)) {
                return false;
            }
            season = NhoodInfoSeasonFits(stored) ? stored : kNhoodInfoDefaultSeason;
        }
    }
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        mSeasons[quadrant] = seasons[quadrant];
    }
    return !stream.HasError();
}

uint32_t cQVNeighborhoodInfo::GetClassID()
{
    return kCLSID_cQVNeighborhoodInfo;
}
