#include "QV/QVMirlD/QVFamily.h"

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVGameUIHelpers.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <algorithm>

namespace {

// Versions at which fields of the record appeared.
constexpr uint32_t kFamilyRecordNameUntil = 4;
constexpr uint32_t kFamilyCreationOrderFrom = 1;
constexpr uint32_t kFamilyMoneyFrom = 2;
constexpr uint32_t kFamilyObsoleteUntil = 76;
constexpr uint32_t kFamilyFlagsWordFrom = 7;
constexpr uint32_t kFamilyFlagByteFrom = 3;
constexpr uint32_t kFamilySecondFlagByteFrom = 4;
constexpr uint32_t kFamilyThirdFlagByteAt = 6;
constexpr uint32_t kFamilyAlbumFrom = 75;
constexpr uint32_t kFamilyKindFrom = 79;
constexpr uint32_t kFamilyPresentLotFrom = 80;
constexpr uint32_t kFamilyStoredFundsFrom = 81;
constexpr uint32_t kFamilySecondBalanceFrom = 85;
constexpr uint32_t kFamilyThirdBalanceFrom = 86;

constexpr uint32_t kFamilyNameEntry = 1;
constexpr uint32_t kFamilyDescriptionEntry = 2;
// The language id for which the name needs no second copy under the
// default language.
constexpr uint32_t kFamilyDefaultLanguageID = 1;

// The three limits of a merged household, by their property names.
struct sFamilyMergeLimits {
    uint32_t persons = 0;
    uint32_t humans = 0;
    uint32_t pets = 0;
};

uint32_t FamilyLimitProperty(cIYXPropertySetString* properties, const char* name)
{
    AnyUint32 limit;
    if (properties && properties->GetProperty(ibasic_string(name), limit)) {
        return limit.mValue;
    }
    return 0;
}

sFamilyMergeLimits FamilyMergeLimits()
{
    cIYXPropertySetString* const properties =
        YXCachedService<cIYXPropertySetString, kServiceID_cYXPropertyManager, kIID_cIYXPropertySetString>();
    sFamilyMergeLimits limits;
    limits.persons = FamilyLimitProperty(properties, "maxTotalMirls");
    limits.humans = FamilyLimitProperty(properties, "maxTotalHumans");
    limits.pets = FamilyLimitProperty(properties, "maxTotalPets");
    return limits;
}

// The game state controller's lot queries; null without one.
cJBAutoRefCount<cIQVLotPlayState> FamilyLotPlayState()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    return YXCOM_Interface<cIYXUnknown, cIQVLotPlayState>(globals ? globals->GetGameStateController() : nullptr,
                                                kIID_cIQVLotPlayState);
}

// True when the current lot belongs to the household of familyId.
bool FamilyOnCurrentLot(int32_t familyId)
{
    const cJBAutoRefCount<cIQVLotPlayState> state = FamilyLotPlayState();
    int32_t lotFamily = 0;
    return state && state->GetCurrentLotFamilyID(lotFamily) && lotFamily == familyId;
}

cJBAutoRefCount<cIQVSimulatorAccounts> FamilySimulatorAccounts()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    return YXCOM_Interface<cIYXUnknown, cIQVSimulatorAccounts>(globals ? globals->GetSimulator() : nullptr,
                                                     kIID_cIQVSimulatorAccounts);
}

// The string set of a key, asked through the persist system; null when it
// is not stored.
cJBAutoRefCount<cIQVStringSet> FamilyFindStringSet(const cYXPersistResourceKey& key)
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

cJBAutoRefCount<cIQVStringSet> FamilyNewStringSet(const cYXPersistResourceKey& key)
{
    cJBAutoRefCount<cIQVStringSet> result;
    cIYXCOM* const registry = YXCOM();
    cIQVStringSet* set = nullptr;
    if (!registry || !registry->GetClassObject(kCLSID_cQVStringSet, kIID_cIQVStringSet,
                                               reinterpret_cast<void**>(&set)) ||
        !set) {
        return result;
    }
    result = set;
    set->Release();
    result->SetKey(key);
    return result;
}

bool FamilySaveResource(cIYXPersistResource* resource)
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    return persist && resource && persist->SaveResourceToSegment(resource, nullptr);
}

} // namespace

cIQVGlobals* QVFamilyGlobals()
{
    return YXCachedService<cIQVGlobals, kServiceID_cQVGlobals, kIID_cIQVGlobals>();
}

cQVFamily::cQVFamily() = default;
cQVFamily::~cQVFamily() = default;

uint32_t cQVFamily::GetClassID()
{
    return kCLSID_cQVFamily;
}

uint32_t cQVFamily::GetYXCLSID()
{
    return kCLSID_cQVFamily;
}

// ---- The stored record ----

bool cQVFamily::Write(cIYXOStream& stream)
{
    stream.SetUserData(new cJBVariant(kQVFamilyVersion));
    stream.SetUint32(kCLSID_cQVFamily);
    stream.SetUint32(kQVFamilyVersion);
    stream.SetUint32(0);
    stream.SetSint32(mHomeLot);
    stream.SetSint32(mPresentLot);
    stream.SetSint32(mCreationOrder);
    stream.SetSint32(GetFunds());
    stream.SetSint32(GetSecondBalance());
    stream.SetSint32(GetThirdBalance());
    stream.SetSint32(mFriendCount);
    stream.SetUint32(mFlags);
    stream.SetUint32(static_cast<uint32_t>(mMembers.size()));
    for (const cFamilyMember& member : mMembers) {
        stream.SetSint32(member.mGUID);
    }
    stream.SetUint32(mAlbumID);
    stream.SetUint32(mHouseholdKind);
    stream.SetSint32(mStoredFunds);
    stream.SetSint32(mStoredSecondBalance);
    stream.SetSint32(mStoredThirdBalance);
    return !stream.HasError();
}

void cQVFamily::ReadOldFlags(cIYXIStream& stream, uint32_t version)
{
    if (version < kFamilyFlagByteFrom) {
        SetFlag0(true);
        return;
    }
    uint8_t byte = 0;
    stream.GetUint8(byte);
    SetFlag0(byte != 0);
    if (version >= kFamilySecondFlagByteFrom) {
        stream.GetUint8(byte);
        SetFlag1(byte != 0);
    }
    if (version == kFamilyThirdFlagByteAt) {
        // What this byte once set is not known; it is consumed and, as the
        // old reader did, ends up in flag 1.
        stream.GetUint8(byte);
        SetFlag1(byte != 0);
    }
}

bool cQVFamily::Read(cIYXIStream& stream)
{
    uint32_t classId = 0;
    uint32_t version = 0;
    uint32_t reserved = 0;
    stream.GetUint32(classId);
    stream.GetUint32(version);
    stream.GetUint32(reserved);
    stream.SetUserData(new cJBVariant(version));

    stream.GetSint32(mHomeLot);
    if (version >= kFamilyPresentLotFrom) {
        stream.GetSint32(mPresentLot);
    } else {
        mPresentLot = mHomeLot;
    }
    if (version <= kFamilyRecordNameUntil) {
        // The oldest records kept the household's name as the name of the
        // database record that holds them.
        if (const cJBAutoRefCount<cIQVPersistDBRecord> record =
                YXCOM_Interface<cIYXUnknown, cIQVPersistDBRecord>(&stream, kIID_cIQVPersistDBRecord)) {
            record->GetName(&mName);
        }
    }
    if (version >= kFamilyCreationOrderFrom) {
        stream.GetSint32(mCreationOrder);
    }
    if (version >= kFamilyMoneyFrom) {
        stream.GetSint32(mFunds);
        mSecondBalance = 0;
        mThirdBalance = 0;
        if (version >= kFamilySecondBalanceFrom) {
            stream.GetSint32(mSecondBalance);
        }
        if (version >= kFamilyThirdBalanceFrom) {
            stream.GetSint32(mThirdBalance);
        }
        if (version <= kFamilyObsoleteUntil) {
            int32_t obsolete = 0;
            stream.GetSint32(obsolete);
        }
        stream.GetSint32(mFriendCount);
    }
    if (version >= kFamilyFlagsWordFrom) {
        stream.GetUint32(mFlags);
    } else {
        ReadOldFlags(stream, version);
    }

    uint32_t memberCount = 0;
    stream.GetUint32(memberCount);
    mMembers.clear();
    // Households arrive in exchange packages from other players: nothing
    // is reserved from the count, and the first member that does not read
    // ends the list with the members read before it.
    for (uint32_t index = 0; index < memberCount && !stream.HasError(); ++index) {
        cFamilyMember member;
        if (!stream.GetSint32(member.mGUID)) {
            break;
        }
        mMembers.push_back(member);
    }
    if (stream.HasError()) {
        return false;
    }

    if (version >= kFamilyAlbumFrom) {
        stream.GetUint32(mAlbumID);
    }
    if (version >= kFamilyKindFrom) {
        stream.GetUint32(mHouseholdKind);
    }
    if (version >= kFamilyStoredFundsFrom) {
        stream.GetSint32(mStoredFunds);
    } else {
        mStoredFunds = mFunds;
    }
    if (version >= kFamilySecondBalanceFrom) {
        stream.GetSint32(mStoredSecondBalance);
    } else {
        mStoredSecondBalance = mSecondBalance;
    }
    if (version >= kFamilyThirdBalanceFrom) {
        stream.GetSint32(mStoredThirdBalance);
    } else {
        mStoredThirdBalance = mThirdBalance;
    }
    return !stream.HasError();
}

// ---- Members and friends ----

bool cQVFamily::SetFamilyID(int32_t familyId)
{
    mFamilyID = familyId;
    mName.FromChar("");
    mDescription.FromChar("");
    mTextChanged = true;
    return true;
}

void cQVFamily::AddMember(int32_t guid)
{
    if (!FindMember(guid)) {
        cFamilyMember member;
        member.mGUID = guid;
        mMembers.push_back(member);
    }
}

void cQVFamily::RemoveMember(int32_t guid)
{
    const auto found = std::find_if(mMembers.begin(), mMembers.end(),
                                    [guid](const cFamilyMember& member) { return member.mGUID == guid; });
    if (found != mMembers.end()) {
        mMembers.erase(found);
    }
}

bool cQVFamily::IsFriendListStale()
{
    return mFriendsStale;
}

void cQVFamily::SetFriendListStale(bool stale)
{
    mFriendsStale = stale;
}

int32_t cQVFamily::CountMembers(uint32_t selector)
{
    int32_t count = 0;
    for (const cFamilyMember& member : mMembers) {
        const uint32_t guid = static_cast<uint32_t>(member.mGUID);
        const bool pet = GetPersonData(guid, kQVPersonDataPetSpecies) != 0;
        const uint32_t countBit = pet ? kQVCountPets : kQVCountHumans;
        const uint32_t additionsBit = pet ? kQVCountPetAdditions : kQVCountHumanAdditions;
        if (selector & countBit) {
            count += 1;
        }
        if (selector & additionsBit) {
            count += GetPersonTokenValue(guid);
        }
    }
    return count;
}

int32_t cQVFamily::CheckMerge(cIQVFamily* other)
{
    if (!other) {
        return kQVMergeNoHousehold;
    }
    const sFamilyMergeLimits limits = FamilyMergeLimits();
    // 3. The sums are compared unsigned, as the limits are.
    const uint32_t humans = static_cast<uint32_t>(CountMembers(kQVCountHumans));
    const uint32_t humanAdditions = static_cast<uint32_t>(CountMembers(kQVCountHumanAdditions));
    const uint32_t pets = static_cast<uint32_t>(CountMembers(kQVCountPets));
    const uint32_t petAdditions = static_cast<uint32_t>(CountMembers(kQVCountPetAdditions));
    const uint32_t otherHumans = static_cast<uint32_t>(other->CountMembers(kQVCountHumans));
    const uint32_t otherHumanAdditions = static_cast<uint32_t>(other->CountMembers(kQVCountHumanAdditions));
    const uint32_t otherPets = static_cast<uint32_t>(other->CountMembers(kQVCountPets));
    const uint32_t otherPetAdditions = static_cast<uint32_t>(other->CountMembers(kQVCountPetAdditions));
    if (mPresentLot != mHomeLot) {
        return kQVMergeAway;
    }
    const uint32_t allHumans = humans + otherHumans;
    const uint32_t allPets = pets + otherPets;
    // 5. to 7.
    if (allHumans > limits.humans) {
        return kQVMergeTooManyHumans;
    }
    if (allPets > limits.pets) {
        return kQVMergeTooManyPets;
    }
    if (allHumans + allPets > limits.persons) {
        return kQVMergeTooManyPersons;
    }
    // 8. to 10.
    const uint32_t expectedHumans = allHumans + humanAdditions + otherHumanAdditions;
    const uint32_t expectedPets = allPets + petAdditions + otherPetAdditions;
    if (expectedHumans > limits.humans) {
        return kQVMergeTooManyHumansExpected;
    }
    if (expectedPets > limits.pets) {
        return kQVMergeTooManyPetsExpected;
    }
    if (expectedHumans + expectedPets > limits.persons) {
        return kQVMergeTooManyPersonsExpected;
    }
    return allHumans == 0 ? kQVMergeNoHuman : kQVMergeAllowed;
}

cIQVFamily::cFamilyMember* cQVFamily::GetMemberEntry(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= mMembers.size()) {
        return nullptr;
    }
    return &mMembers[static_cast<size_t>(index)];
}

int32_t cQVFamily::GetMemberID(int32_t index)
{
    const cFamilyMember* const member = GetMemberEntry(index);
    return member ? member->mGUID : 0;
}

cIQVFamily::cFamilyMember* cQVFamily::FindMember(int32_t guid)
{
    for (cFamilyMember& member : mMembers) {
        if (member.mGUID == guid) {
            return &member;
        }
    }
    return nullptr;
}

bool cQVFamily::IsMemberPerson(cIQVPerson* person)
{
    cIQVObjectDefinition* const definition = person ? person->GetDefinition() : nullptr;
    return definition && IsMember(static_cast<int32_t>(definition->GetGUID()));
}

bool cQVFamily::IsMember(int32_t guid)
{
    return FindMember(guid) != nullptr;
}

int32_t cQVFamily::GetFriendCount()
{
    if (mFriendsStale) {
        cIQVGlobals* const globals = QVFamilyGlobals();
        if (const cJBAutoRefCount<cIQVNeighborManager> manager = YXCOM_Interface<cIYXUnknown, cIQVNeighborManager>(
                globals ? globals->GetNeighborManager() : nullptr, kIID_cIQVNeighborManager)) {
            manager->CollectFamilyFriends(*this);
        }
        mFriendsStale = false;
    }
    mFriendCount = static_cast<int32_t>(mFriends.size());
    return mFriendCount;
}

int32_t cQVFamily::AddFriend(uint32_t guid)
{
    mFriends.insert(guid);
    mFriendCount = static_cast<int32_t>(mFriends.size());
    return mFriendCount;
}

void cQVFamily::ClearFriends()
{
    mFriends.clear();
    mFriendCount = 0;
}

int32_t cQVFamily::GetFriends(std::set<uint32_t>& out)
{
    out.clear();
    const int32_t count = GetFriendCount();
    out.insert(mFriends.begin(), mFriends.end());
    return count;
}

// ---- Text, saving and the history ----

cYXPersistResourceKey cQVFamily::StringSetKey(uint32_t type) const
{
    return cYXPersistResourceKey(type, mKey.mGroup, static_cast<uint32_t>(mFamilyID) & kQVFamilyStringSetMask, 0);
}

cYXPersistResourceKey cQVFamily::HistoryKey() const
{
    return cYXPersistResourceKey(kCLSID_cQVFamilyHistory, mKey.mGroup, static_cast<uint32_t>(mFamilyID), 0);
}

bool cQVFamily::LoadText(uint32_t type)
{
    const cJBAutoRefCount<cIQVStringSet> set = FamilyFindStringSet(StringSetKey(type));
    if (!set) {
        return false;
    }
    set->GetString(&mName, kFamilyNameEntry, kQVCurrentLanguage);
    set->GetString(&mDescription, kFamilyDescriptionEntry, kQVCurrentLanguage);
    mTextChanged = false;
    return true;
}

bool cQVFamily::SetFamilyIDAndLoadText(int32_t familyId)
{
    if (familyId < 0) {
        mFamilyID = kQVFamilyClearedID;
        mName.FromChar("");
        mDescription.FromChar("");
        return false;
    }
    mFamilyID = familyId;
    return LoadText(kQVFamilyStringSetType) || LoadText(kQVFamilyOldStringSetType);
}

bool cQVFamily::SaveText()
{
    const cYXPersistResourceKey key = StringSetKey(kQVFamilyStringSetType);
    cJBAutoRefCount<cIQVStringSet> set = FamilyFindStringSet(key);
    if (!set) {
        set = FamilyNewStringSet(key);
        mTextChanged = true;
    }
    if (!mTextChanged) {
        return true;
    }
    if (!set) {
        return false;
    }
    set->SetString(mName, kFamilyNameEntry, kQVCurrentLanguage);
    set->SetString(mDescription, kFamilyDescriptionEntry, kQVCurrentLanguage);
    cIYXLanguageManager* const languages = YXLanguageManager();
    if (languages && languages->GetCurrentLanguage() != kFamilyDefaultLanguageID) {
        set->SetString(mName, kFamilyNameEntry, kQVDefaultLanguageCode);
        set->SetString(mDescription, kFamilyDescriptionEntry, kQVDefaultLanguageCode);
    }
    const bool saved = set->Save() == 0;
    mTextChanged = false;
    return saved;
}

bool cQVFamily::Save(uint32_t)
{
    if (mFamilyID == kQVFamilyClearedID || !QVPersistSystem()) {
        return false;
    }
    if (!FamilySaveResource(this)) {
        return false;
    }
    const bool textSaved = SaveText();
    if (!mHistory) {
        return textSaved;
    }
    cIYXPersistResource* const history = mHistory->GetPersistResource();
    history->SetKey(HistoryKey());
    const bool historySaved = FamilySaveResource(history);
    return textSaved && historySaved;
}

cIQVFamilyHistory* cQVFamily::GetHistory()
{
    if (mHistory) {
        return mHistory;
    }
    cIQVFamilyHistory* history = nullptr;
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (!persist || !persist->GetResource(HistoryKey(), kIID_cIQVFamilyHistory, reinterpret_cast<void**>(&history),
                                          0, 0) ||
        !history) {
        history = nullptr;
        cIYXCOM* const registry = YXCOM();
        if (!registry || !registry->GetClassObject(kCLSID_cQVFamilyHistory, kIID_cIQVFamilyHistory,
                                                   reinterpret_cast<void**>(&history)) ||
            !history) {
            return nullptr;
        }
    }
    mHistory = history;
    history->Release();
    return mHistory;
}

bool cQVFamily::ForgetResources()
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (cIYXPersistResourceManager* const manager = persist ? persist->GetResourceManager() : nullptr) {
        manager->RemoveCachedResource(mKey);
        manager->RemoveCachedResource(StringSetKey(kQVFamilyStringSetType));
        manager->RemoveCachedResource(HistoryKey());
    }
    mTextChanged = true;
    ForgetOutfits();
    SetFamilyID(kQVFamilyClearedID);
    return true;
}

cIYXPersistResource* cQVFamily::GetPersistResource()
{
    return this;
}

const cIYXString& cQVFamily::GetName()
{
    return mName;
}

void cQVFamily::SetName(const cIYXString& name)
{
    mName.Copy(name);
    mTextChanged = true;
}

const cIYXString& cQVFamily::GetDescription()
{
    return mDescription;
}

void cQVFamily::SetDescription(const cIYXString& description)
{
    mDescription.Copy(description);
    mTextChanged = true;
}

// ---- Lots, ids and money ----

int32_t cQVFamily::GetFamilyID()
{
    return mFamilyID;
}

int32_t cQVFamily::GetHomeLot()
{
    return mHomeLot;
}

void cQVFamily::SetHomeLot(int32_t lot)
{
    mHomeLot = lot;
}

int32_t cQVFamily::GetPresentLot()
{
    return mPresentLot;
}

void cQVFamily::SetPresentLot(int32_t lot)
{
    mPresentLot = lot;
}

uint32_t cQVFamily::GetAlbumID(bool create)
{
    if (mAlbumID == 0 && create) {
        cIYXCOM* const registry = YXCOM();
        uint32_t unique = 0;
        if (registry && registry->NewUniqueID(&unique)) {
            mAlbumID = unique;
        }
    }
    return mAlbumID;
}

void cQVFamily::SetAlbumID(uint32_t albumId)
{
    mAlbumID = albumId;
}

int32_t cQVFamily::GetCreationOrder()
{
    return mCreationOrder;
}

void cQVFamily::SetCreationOrder(int32_t order)
{
    mCreationOrder = order;
}

cJBAutoRefCount<cIQVSimulatorAccounts> cQVFamily::LiveAccounts(int32_t familyId)
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    cIQVGameStateController* const controller = globals ? globals->GetGameStateController() : nullptr;
    if (!controller || controller->GetState() != kGameStateLot || !FamilyOnCurrentLot(familyId)) {
        return cJBAutoRefCount<cIQVSimulatorAccounts>();
    }
    return FamilySimulatorAccounts();
}

int32_t cQVFamily::GetFunds()
{
    const cJBAutoRefCount<cIQVSimulatorAccounts> live = LiveAccounts(mFamilyID);
    return live ? live->GetFunds() : mFunds;
}

void cQVFamily::SetFunds(int32_t funds)
{
    if (const cJBAutoRefCount<cIQVSimulatorAccounts> live = LiveAccounts(mFamilyID)) {
        live->SetFunds(funds);
    }
    mFunds = funds;
}

int32_t cQVFamily::GetSecondBalance()
{
    const cJBAutoRefCount<cIQVSimulatorAccounts> live = LiveAccounts(mFamilyID);
    return live ? live->GetSecondBalance() : mSecondBalance;
}

void cQVFamily::SetSecondBalance(int32_t value)
{
    if (const cJBAutoRefCount<cIQVSimulatorAccounts> live = LiveAccounts(mFamilyID)) {
        live->SetSecondBalance(value);
    }
    mSecondBalance = value;
}

int32_t cQVFamily::GetThirdBalance()
{
    const cJBAutoRefCount<cIQVSimulatorAccounts> live = LiveAccounts(mFamilyID);
    return live ? live->GetThirdBalance() : mThirdBalance;
}

void cQVFamily::SetThirdBalance(int32_t value)
{
    if (const cJBAutoRefCount<cIQVSimulatorAccounts> live = LiveAccounts(mFamilyID)) {
        live->SetThirdBalance(value);
    }
    mThirdBalance = value;
}

int32_t cQVFamily::GetStoredFunds()
{
    return mStoredFunds;
}

void cQVFamily::SetStoredFunds(int32_t funds)
{
    mStoredFunds = funds;
}

int32_t cQVFamily::GetStoredSecondBalance()
{
    return mStoredSecondBalance;
}

void cQVFamily::SetStoredSecondBalance(int32_t value)
{
    mStoredSecondBalance = value;
}

int32_t cQVFamily::GetStoredThirdBalance()
{
    return mStoredThirdBalance;
}

void cQVFamily::SetStoredThirdBalance(int32_t value)
{
    mStoredThirdBalance = value;
}

uint32_t cQVFamily::GetHouseholdKind()
{
    return mHouseholdKind;
}

void cQVFamily::SetHouseholdKind(uint32_t kind)
{
    mHouseholdKind = kind;
}

int32_t cQVFamily::GetHomeLotValue()
{
    if (mHomeLot == 0) {
        return 0;
    }
    if (FamilyOnCurrentLot(mFamilyID)) {
        const cJBAutoRefCount<cIQVSimulatorAccounts> simulator = FamilySimulatorAccounts();
        return simulator ? simulator->GetLotValue(1) : 0;
    }
    cIQVGlobals* const globals = QVFamilyGlobals();
    const cJBAutoRefCount<cIQVNeighborhoodLots> lots = YXCOM_Interface<cIYXUnknown, cIQVNeighborhoodLots>(
        globals ? globals->GetNeighborhood() : nullptr, kIID_cIQVNeighborhoodLots);
    int32_t value = 0;
    return lots && lots->GetLotValue(mHomeLot, value) ? value : 0;
}

int32_t cQVFamily::GetNetWorth()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    const cJBAutoRefCount<cIQVFamilyManager> manager = YXCOM_Interface<cIYXUnknown, cIQVFamilyManager>(
        globals ? globals->GetFamilyManager() : nullptr, kIID_cIQVFamilyManager);
    return manager ? manager->GetNetWorth(*this) : 0;
}

// ---- Flags ----

void cQVFamily::SetFlag(uint32_t bit, bool on)
{
    mFlags = on ? (mFlags | 1u << bit) : (mFlags & ~(1u << bit));
}

bool cQVFamily::GetFlag(uint32_t bit) const
{
    return (mFlags >> bit & 1u) != 0;
}

void cQVFamily::SetFlag0(bool on)
{
    SetFlag(0, on);
}

bool cQVFamily::GetFlag0()
{
    return GetFlag(0);
}

void cQVFamily::SetFlag1(bool on)
{
    SetFlag(1, on);
}

bool cQVFamily::GetFlag1()
{
    return GetFlag(1);
}

void cQVFamily::SetFlag2(bool on)
{
    SetFlag(2, on);
}

bool cQVFamily::GetFlag2()
{
    return GetFlag(2);
}

void cQVFamily::SetFlag3(bool on)
{
    SetFlag(3, on);
}

bool cQVFamily::GetFlag3()
{
    return GetFlag(3);
}

// ---- The persist resource ----

cYXPersistResourceKey cQVFamily::GetKey()
{
    return mKey;
}

bool cQVFamily::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

uint32_t cQVFamily::GetType()
{
    return mKey.mType;
}

uint32_t cQVFamily::GetGroup()
{
    return mKey.mGroup;
}

uint32_t cQVFamily::GetInstance()
{
    return mKey.mInstance;
}

bool cQVFamily::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVFamily::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVFamily::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

uint32_t cQVFamily::GetRefCount()
{
    return RefCount();
}
