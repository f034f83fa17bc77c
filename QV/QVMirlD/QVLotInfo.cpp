#include "QV/QVMirlD/QVLotInfo.h"

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVSeasonLookups.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVPersistContext.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <string>
#include <utility>

namespace {

constexpr uint32_t kLotNameStringsType = 0x53545223;
constexpr uint32_t kLotNameStringsInstanceBit = 0x8000;
constexpr int32_t kLotNameEntry = 1;
constexpr int32_t kLotDescriptionEntry = 2;
constexpr uint32_t kLotDefaultLanguageID = 1;
constexpr uint32_t kLotEdgeBits = 8;

cJBAutoRefCount<cIQVStringSet> LotFindStringSet(const cYXPersistResourceKey& key)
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

std::string LotStringOf(cIQVStringSet& set, int32_t index)
{
    cJBString text;
    set.GetString(&text, index, kQVCurrentLanguage);
    return text.ToChar();
}

} // namespace

// ---- Base lot information -------------------------------------------------------------------------------

cQVBaseLotInfo::cQVBaseLotInfo() = default;

cQVBaseLotInfo::~cQVBaseLotInfo() = default;

cIQVBaseLotInfo* cQVBaseLotInfo::Clone()
{
    cQVBaseLotInfo* const copy = new cQVBaseLotInfo();
    copy->mWidth = mWidth;
    copy->mDepth = mDepth;
    copy->mLotType = mLotType;
    copy->mRoadEdges = mRoadEdges;
    copy->mFrontEdge = mFrontEdge;
    copy->mName = mName;
    copy->mDescription = mDescription;
    copy->mFlags = mFlags;
    copy->mKey = mKey;
    copy->mElevations = mElevations;
    copy->AddRef();
    return copy;
}

uint64_t cQVBaseLotInfo::VertexCount() const
{
    return (uint64_t(mWidth) + 1) * (uint64_t(mDepth) + 1);
}

void cQVBaseLotInfo::SetSize(uint32_t width, uint32_t depth)
{
    mWidth = width;
    mDepth = depth;
    mFlags |= kQVLotChangedFlag;
}

void cQVBaseLotInfo::GetSize(uint32_t& width, uint32_t& depth)
{
    width = mWidth;
    depth = mDepth;
}

void cQVBaseLotInfo::GetBuildableSize(uint32_t& width, uint32_t& depth)
{
    width = mWidth - (HasRoadEdge(0) ? 1 : 0) - (HasRoadEdge(2) ? 1 : 0);
    depth = mDepth - (HasRoadEdge(1) ? 1 : 0) - (HasRoadEdge(3) ? 1 : 0);
}

void cQVBaseLotInfo::SetLotType(uint8_t type)
{
    mLotType = type;
    mFlags |= kQVLotChangedFlag;
}

void cQVBaseLotInfo::SetFrontEdge(uint8_t edge)
{
    mFrontEdge = edge;
    mFlags |= kQVLotChangedFlag;
}

void cQVBaseLotInfo::SetRoadEdge(uint32_t edge, bool road)
{
    const uint32_t bit = edge % 32;
    if (bit < kLotEdgeBits) {
        const uint8_t mask = static_cast<uint8_t>(1u << bit);
        mRoadEdges = road ? static_cast<uint8_t>(mRoadEdges | mask) : static_cast<uint8_t>(mRoadEdges & ~mask);
    }
    mFlags |= kQVLotChangedFlag;
}

bool cQVBaseLotInfo::HasRoadEdge(uint32_t edge)
{
    const uint32_t bit = edge % 32;
    return bit < kLotEdgeBits && (mRoadEdges & (1u << bit)) != 0;
}

bool cQVBaseLotInfo::SetElevations(const std::vector<float>& elevations)
{
    if (elevations.size() != VertexCount()) {
        return false;
    }
    mElevations = elevations;
    mFlags |= kQVLotChangedFlag;
    return true;
}

bool cQVBaseLotInfo::GetElevations(std::vector<float>& out)
{
    if (mElevations.empty() || mElevations.size() != VertexCount()) {
        return false;
    }
    out = mElevations;
    return true;
}

void cQVBaseLotInfo::SetName(const char* name)
{
    mName = name ? name : "";
    mFlags |= kQVLotChangedFlag;
}

void cQVBaseLotInfo::SetName(const cIYXString& name)
{
    mName = cJBString(name);
    mFlags |= kQVLotChangedFlag;
}

void cQVBaseLotInfo::SetDescription(const cIYXString& description)
{
    mDescription = cJBString(description);
    mFlags |= kQVLotChangedFlag;
}

void cQVBaseLotInfo::SetFlags(uint32_t mask)
{
    mFlags |= mask | kQVLotChangedFlag;
}

void cQVBaseLotInfo::ClearFlags(uint32_t mask)
{
    mFlags &= ~mask;
    if (mask != kQVLotChangedFlag) {
        mFlags |= kQVLotChangedFlag;
    }
}

bool cQVBaseLotInfo::Describe(cIYXString& out)
{
    out.FromChar(mName.Data(), mName.Strlen());
    return true;
}

bool cQVBaseLotInfo::Write(cIYXOStream& stream)
{
    stream.SetUint16(kQVBaseLotInfoVersion);
    stream.SetUint32(mWidth);
    stream.SetUint32(mDepth);
    stream.SetUint8(mLotType);
    stream.SetUint8(mRoadEdges);
    stream.SetUint8(mFrontEdge);
    stream.SetUint32(mFlags);
    stream.SetYXString(mName);
    stream.SetYXString(mDescription);
    stream.SetUint32(static_cast<uint32_t>(mElevations.size()));
    for (const float elevation : mElevations) {
        stream.SetFloat32(elevation);
    }
    return true;
}

bool cQVBaseLotInfo::Read(cIYXIStream& stream)
{
    uint16_t version = 0;
    stream.GetUint16(version);
    stream.GetUint32(mWidth);
    stream.GetUint32(mDepth);
    stream.GetUint8(mLotType);
    stream.GetUint8(mRoadEdges);
    stream.GetUint8(mFrontEdge);
    if (version >= 5) {
        stream.GetUint32(mFlags);
    } else {
        mFlags = 0;
    }
    if (version >= 6) {
        stream.GetYXString(mName);
        stream.GetYXString(mDescription);
    }
    if (version >= 4) {
        // The count comes from the file: nothing is reserved from it, and
        // the elevations in hand are replaced only by a whole list.
        uint32_t count = 0;
        if (!stream.GetUint32(count)) {
            return false;
        }
        std::vector<float> elevations;
        for (uint32_t index = 0; index < count; ++index) {
            float elevation = 0.0f;
            if (!stream.GetFloat32(elevation)) {
                return false;
            }
            elevations.push_back(elevation);
        }
        mElevations.swap(elevations);
    }
    return !stream.HasError();
}

bool cQVBaseLotInfo::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVBaseLotInfo::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVBaseLotInfo::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVBaseLotInfo::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

// ---- Lot information ------------------------------------------------------------------------------------

cQVLotInfo::cQVLotInfo()
{
    mBase = static_cast<cIQVBaseLotInfo*>(new cQVBaseLotInfo());
}

cQVLotInfo::~cQVLotInfo() = default;

void cQVLotInfo::SetBaseLotInfo(cIQVBaseLotInfo* base)
{
    // A lot information always has a base; a null one is not taken.
    if (base && base != mBase) {
        mBase = base;
    }
}

cIQVLotInfo* cQVLotInfo::Clone()
{
    cQVLotInfo* const copy = new cQVLotInfo();
    copy->mX = mX;
    copy->mY = mY;
    copy->mElevation = mElevation;
    copy->mLotID = mLotID;
    copy->mFrontEdge = mFrontEdge;
    copy->mOwner = mOwner;
    copy->mExtraText = mExtraText;
    cIQVBaseLotInfo& from = *mBase;
    cIQVBaseLotInfo& to = *copy->mBase;
    uint32_t width = 0;
    uint32_t depth = 0;
    from.GetSize(width, depth);
    to.SetSize(width, depth);
    to.SetLotType(from.GetLotType());
    to.SetFrontEdge(from.GetFrontEdge());
    for (uint32_t edge = 0; edge < 4; ++edge) {
        to.SetRoadEdge(edge, from.HasRoadEdge(edge));
    }
    std::vector<float> elevations;
    if (from.GetElevations(elevations)) {
        to.SetElevations(elevations);
    }
    to.SetName(from.GetName());
    to.SetDescription(from.GetDescription());
    to.SetFlags(from.GetFlags());
    copy->AddRef();
    return copy;
}

void cQVLotInfo::SetGroupName(const char* name)
{
    mGroupName = name ? name : "";
    MarkChanged();
}

void cQVLotInfo::SetGroupName(const cIYXString& name)
{
    mGroupName = cJBString(name);
    MarkChanged();
}

void cQVLotInfo::SetLocation(uint32_t x, uint32_t y)
{
    mX = x;
    mY = y;
    MarkChanged();
}

void cQVLotInfo::GetLocation(uint32_t& x, uint32_t& y)
{
    x = mX;
    y = mY;
}

uint32_t cQVLotInfo::GetRotation()
{
    return (static_cast<uint32_t>(mFrontEdge) - mBase->GetFrontEdge()) & 3u;
}

void cQVLotInfo::GetSize(uint32_t& width, uint32_t& depth)
{
    mBase->GetSize(width, depth);
    if (GetRotation() % 2 != 0) {
        std::swap(width, depth);
    }
}

void cQVLotInfo::GetBounds(sQVLotRect& out)
{
    uint32_t width = 0;
    uint32_t depth = 0;
    GetSize(width, depth);
    out.left = static_cast<int32_t>(mX);
    out.top = static_cast<int32_t>(mY);
    out.right = static_cast<int32_t>(mX + width);
    out.bottom = static_cast<int32_t>(mY + depth);
}

void cQVLotInfo::GetBuildableBounds(sQVLotRect& out)
{
    GetBounds(out);
    const uint32_t rotation = GetRotation();
    for (uint32_t edge = 0; edge < 4; ++edge) {
        if (!mBase->HasRoadEdge(edge)) {
            continue;
        }
        switch ((rotation + edge) % 4) {
        case 0:
            out.left += 1;
            break;
        case 1:
            out.bottom -= 1;
            break;
        case 2:
            out.right -= 1;
            break;
        default:
            out.top += 1;
            break;
        }
    }
}

void cQVLotInfo::SetElevation(float elevation)
{
    mElevation = elevation;
    MarkChanged();
}

float cQVLotInfo::GetElevation()
{
    // Computing it needs the neighbourhood terrain's height range, which is
    // not reachable yet: the not-computed value is answered and kept.
    return mElevation;
}

void cQVLotInfo::SetLotID(int32_t lotId)
{
    mLotID = lotId;
    MarkChanged();
}

void cQVLotInfo::SetFrontEdge(uint8_t edge)
{
    mFrontEdge = edge;
    MarkChanged();
}

bool cQVLotInfo::HasWorldData()
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (!persist) {
        return false;
    }
    tYXPersistResourceKeyList keys;
    persist->GetKeysOfGroupAndType(keys, persist->GetGroupIDFromName(mGroupName), kQVWorldHeaderType);
    return !keys.empty();
}

void cQVLotInfo::SetExtraText(const cIYXString& text)
{
    mExtraText = cJBString(text);
    MarkChanged();
}

void cQVLotInfo::SetLotOwner(int32_t owner)
{
    if (owner != mOwner) {
        mOwner = owner;
        MarkChanged();
    }
}

bool cQVLotInfo::Describe(cIYXString& out)
{
    const cIYXString& name = mBase->GetName();
    out.FromChar(name.Data(), name.Strlen());
    return true;
}

// ---- Name strings and weather ---------------------------------------------------------------------------

cYXPersistResourceKey cQVLotInfo::NameStringsKey(uint32_t instance, uint32_t group)
{
    return cYXPersistResourceKey(kLotNameStringsType, group, instance | kLotNameStringsInstanceBit, 0);
}

bool cQVLotInfo::GetStringSet(uint32_t instance, uint32_t group, uint32_t iid, void** out)
{
    const cJBAutoRefCount<cIQVStringSet> set = LotFindStringSet(NameStringsKey(instance, group));
    return set && out && set->QueryInterface(iid, out);
}

bool cQVLotInfo::LoadNameFromStrings(uint32_t instance, uint32_t group)
{
    const cJBAutoRefCount<cIQVStringSet> set = LotFindStringSet(NameStringsKey(instance, group));
    if (!set) {
        return false;
    }
    const std::string name = LotStringOf(*set, kLotNameEntry);
    const std::string description = LotStringOf(*set, kLotDescriptionEntry);
    if (!name.empty()) {
        mBase->SetName(name.c_str());
    }
    if (!description.empty()) {
        mBase->SetDescription(cJBString(description.c_str()));
    }
    return true;
}

bool cQVLotInfo::SaveNameToStrings(uint32_t instance, uint32_t group)
{
    const cYXPersistResourceKey key = NameStringsKey(instance, group);
    cJBAutoRefCount<cIQVStringSet> set = LotFindStringSet(key);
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
    const std::string oldName = LotStringOf(*set, kLotNameEntry);
    const std::string oldDescription = LotStringOf(*set, kLotDescriptionEntry);
    const cIYXString& name = mBase->GetName();
    const cIYXString& description = mBase->GetDescription();
    set->SetString(name, kLotNameEntry, kQVCurrentLanguage);
    set->SetString(description, kLotDescriptionEntry, kQVCurrentLanguage);
    cIYXLanguageManager* const languages = YXLanguageManager();
    if (languages && languages->GetCurrentLanguage() != kLotDefaultLanguageID &&
        (oldName != name.ToChar() || oldDescription != description.ToChar())) {
        set->SetString(name, kLotNameEntry, kQVDefaultLanguageCode);
        set->SetString(description, kLotDescriptionEntry, kQVDefaultLanguageCode);
    }
    set->Save();
    return true;
}

bool cQVLotInfo::GetWeatherInfo(cIQVWeatherInfo** out, bool create)
{
    if (!out) {
        return false;
    }
    bool made = false;
    cIQVPersistContext* context = nullptr;
    cYXPersistResourceKey key;
    if (!mWeather) {
        cIQVPersistSystem* const persist = QVPersistSystem();
        if (!persist) {
            return false;
        }
        key = cYXPersistResourceKey(kCLSID_cQVWeatherInfo, persist->GetGroupIDFromName(mGroupName), 1, 2);
        context = persist->GetPersistContext(kQVLotPersistContext);
        if (!context) {
            return false;
        }
        cIQVWeatherInfo* weather = nullptr;
        if (context->GetResource(key, kIID_cIQVWeatherInfo, reinterpret_cast<void**>(&weather)) && weather) {
            mWeather = weather;
            weather->Release();
        } else {
            if (!create) {
                return false;
            }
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
            const std::string name = std::string("WeatherInfo for lot ") + GetName().ToChar();
            mWeather->SetName(cJBString(name.c_str()));
            made = true;
        }
    }
    int32_t season = 1;
    QVGetSeasonForQuadrant(static_cast<int32_t>(mWeather->GetSeasonQuadrant()), season);
    mWeather->SetSeason(static_cast<uint32_t>(season), false);
    if (made) {
        int16_t days = 1;
        if (mWeather->GetSeason() != 1) {
            QVGetSeasonDaysStandard(static_cast<int32_t>(mWeather->GetSeason()), days);
        }
        mWeather->SetSeasonDaysStandard(days, false);
        mWeather->SetKey(key);
        context->AddResource(mWeather, false, 0, 0);
    }
    mWeather->AddRef();
    *out = mWeather;
    return true;
}

// ---- Stored form ----------------------------------------------------------------------------------------

bool cQVLotInfo::Write(cIYXOStream& stream)
{
    stream.SetUint16(kQVLotInfoVersion);
    mBase->AsSerializable()->Write(stream);
    stream.SetUint32(mX);
    stream.SetUint32(mY);
    stream.SetFloat32(mElevation);
    stream.SetSint32(mLotID);
    stream.SetUint8(mFrontEdge);
    stream.SetYXString(mExtraText);
    stream.SetUint8(0);
    stream.SetSint32(mOwner);
    return true;
}

bool cQVLotInfo::Read(cIYXIStream& stream)
{
    uint16_t version = 0;
    stream.GetUint16(version);
    if (version >= 7) {
        if (!mBase->AsSerializable()->Read(stream)) {
            return false;
        }
        if (version <= 9) {
            cJBString name;
            stream.GetYXString(name);
            mBase->SetName(name);
        }
        stream.GetUint32(mX);
        stream.GetUint32(mY);
        stream.GetFloat32(mElevation);
        if (version <= 11) {
            uint32_t flags = 0;
            stream.GetUint32(flags);
            mBase->SetFlags(flags);
        }
        stream.GetSint32(mLotID);
        if (version >= 8) {
            stream.GetUint8(mFrontEdge);
        } else {
            mFrontEdge = mBase->GetFrontEdge();
        }
        if (version >= 11) {
            stream.GetYXString(mExtraText);
        } else {
            mExtraText = "";
        }
    }
    if (version >= 13) {
        uint8_t reserved = 0;
        stream.GetUint8(reserved);
    }
    if (version >= 14) {
        stream.GetSint32(mOwner);
    }
    return !stream.HasError();
}

bool cQVLotInfo::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVLotInfo::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVLotInfo::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVLotInfo::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}
