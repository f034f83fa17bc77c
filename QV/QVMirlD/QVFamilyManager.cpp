#include "QV/QVMirlD/QVFamilyManager.h"

#include "QV/QVMirlD/QVDataExchangeContexts.h"
#include "QV/QVMirlD/QVExpenseReport.h"
#include "QV/QVMirlD/QVGameUIHelpers.h"
#include "QV/QVMirlD/QVInventory.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/QVNeighborManager.h"
#include "QV/QVMirlD/QVNeighborhood.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <algorithm>
#include <set>

namespace {

// GetFamily's request for the household with the lowest valid id.
constexpr int32_t kHouseholdLowestValid = -2;
constexpr int32_t kHouseholdDefaultID = 0;
constexpr uint32_t kHouseholdHumansAndPets = kQVCountHumans | kQVCountPets;
constexpr uint32_t kHouseholdUniversityKind = 2;
constexpr int32_t kHouseholdMoneyDefault = 20000;
// The lot information's lot types and the flag that opens a lot of type 3.
constexpr int32_t kHouseholdCommunityLotType = 1;
constexpr int32_t kHouseholdGuardedLotType = 3;
constexpr uint32_t kHouseholdGuardedLotOpen = 8;
constexpr int32_t kHouseholdLotStateFree = 2;

// The simulator's globals the manager reads and clears.
constexpr int16_t kHouseholdCurrentFamilyGlobal = 9;
constexpr int16_t kHouseholdFreeWillGlobal = 30;
constexpr int16_t kHouseholdAgingGlobal = 42;

// Person data read for the statistics snapshot and set on joining.
constexpr int32_t kHouseholdJobData = 56;
constexpr int32_t kHouseholdLeftData = 67;
constexpr int32_t kHouseholdAspirationData = 160;
constexpr int32_t kHouseholdLastChildAge = 17;

// A household's inventory in an exchange package, and the version it is
// written with.
constexpr uint32_t kHouseholdInventoryType = 0x8db8ad90;
constexpr uint32_t kHouseholdInventoryInstance = 1;
constexpr uint32_t kHouseholdInventoryVersion = 206;

cIQVGlobals* HouseholdGlobals()
{
    return QVFamilyGlobals();
}

cJBAutoRefCount<cIQVNeighborhoodHousing> HouseholdNeighborhood()
{
    cIQVGlobals* const globals = HouseholdGlobals();
    return YXCOM_Interface<cIYXUnknown, cIQVNeighborhoodHousing>(globals ? globals->GetNeighborhood() : nullptr,
                                                                kIID_cIQVNeighborhoodHousing);
}

// The simulator's global values (9: the current family, 30: free will,
// 42: aging).
cJBAutoRefCount<cIQVSimulator> HouseholdSimulatorGlobals()
{
    cIQVGlobals* const globals = HouseholdGlobals();
    return YXCOM_Interface<cIYXUnknown, cIQVSimulator>(globals ? globals->GetSimulator() : nullptr,
                                                      kIID_cIQVSimulator);
}

cJBAutoRefCount<cIQVNeighborManager> HouseholdPersonManager()
{
    cIQVGlobals* const globals = HouseholdGlobals();
    return YXCOM_Interface<cIYXUnknown, cIQVNeighborManager>(globals ? globals->GetNeighborManager() : nullptr,
                                                            kIID_cIQVNeighborManager);
}

cJBAutoRefCount<cIQVLotPlayState> HouseholdLotPlayState()
{
    cIQVGlobals* const globals = HouseholdGlobals();
    return YXCOM_Interface<cIYXUnknown, cIQVLotPlayState>(globals ? globals->GetGameStateController() : nullptr,
                                                         kIID_cIQVLotPlayState);
}

// "money for new family" of the neighbourhood constants; 0 without the
// simulation system or its constants.
int32_t HouseholdStartingMoney()
{
    const cJBAutoRefCount<cIQVNeighborhoodConstants> constants =
        YXCOM_Interface<cIQVMirlSystem, cIQVNeighborhoodConstants>(QVSimulationSystem(),
                                                                  kIID_cIQVNeighborhoodConstants);
    if (!constants) {
        return 0;
    }
    int32_t money = kHouseholdMoneyDefault;
    constants->GetConstant(0, "money for new family", money);
    return money;
}

cJBAutoRefCount<cIQVBinCatalog> HouseholdBinCatalog()
{
    const cYXServicePtr<cIQVBinCatalog, kServiceID_cQVBinCatalog, kIID_cIQVBinCatalog> catalog;
    return cJBAutoRefCount<cIQVBinCatalog>(catalog);
}

cYXPersistResourceKey HouseholdKey(uint32_t group, int32_t familyId)
{
    return cYXPersistResourceKey(kCLSID_cQVFamily, group, static_cast<uint32_t>(familyId), 0);
}

cYXPersistResourceKey HouseholdKeyOf(cIQVFamily& family)
{
    cIYXPersistResource* const resource = family.GetPersistResource();
    return resource ? resource->GetKey() : cYXPersistResourceKey();
}

cIYXPersistResourceManager* HouseholdCaches()
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    return persist ? persist->GetResourceManager() : nullptr;
}

// A new household record through the class registry; null when it cannot
// be made.
cJBAutoRefCount<cIQVFamily> HouseholdNewRecord()
{
    cJBAutoRefCount<cIQVFamily> family;
    cIYXCOM* const registry = YXCOM();
    void* made = nullptr;
    if (registry && registry->GetClassObject(kCLSID_cQVFamily, kIID_cIQVFamily, &made) && made) {
        family = static_cast<cIQVFamily*>(made);
        family->Release();
    }
    return family;
}

} // namespace

cQVFamilyManager::cQVFamilyManager()
{
    for (const uint32_t type :
         {kQVMsgRecordCheatsOn, kQVMsgRecordCheatsOff, kQVMsgCheatUsed, kQVMsgDeleteEmptyFamilies, kQVMsgLotRemoved}) {
        mMessageTypes.Add(type);
    }
}

cQVFamilyManager::~cQVFamilyManager() = default;

bool cQVFamilyManager::IsValidFamilyID(int32_t familyId)
{
    return familyId >= kQVFirstFamilyID && familyId <= kQVLastFamilyID;
}

bool cQVFamilyManager::Init()
{
    mMessageTypes.AddNotifications(this, nullptr);
    return true;
}

bool cQVFamilyManager::Shutdown()
{
    mMessageTypes.RemoveNotifications(this, nullptr);
    return true;
}

// ---- Look-ups -------------------------------------------------------------------------------------------

cIQVFamily* cQVFamilyManager::GetFamily(int32_t familyId)
{
    cIQVFamily* lowest = nullptr;
    for (const tFamily& family : mFamilies) {
        const int32_t id = family->GetFamilyID();
        if (familyId == kHouseholdLowestValid) {
            if (IsValidFamilyID(id) && (!lowest || id < lowest->GetFamilyID())) {
                lowest = family;
            }
        } else if (id == familyId) {
            return family;
        }
    }
    return lowest;
}

cIQVFamily* cQVFamilyManager::FindFamilyOnLot(int32_t lotId)
{
    for (const tFamily& family : mFamilies) {
        if (family->GetHomeLot() == lotId) {
            return family;
        }
    }
    return nullptr;
}

int32_t cQVFamilyManager::GetNetWorth(cIQVFamily& family)
{
    return family.GetFunds() + family.GetHomeLotValue();
}

int32_t cQVFamilyManager::GetFamilyCount()
{
    return static_cast<int32_t>(mFamilies.size());
}

int32_t cQVFamilyManager::GetHomelessFamilyCount()
{
    std::vector<int16_t> ids;
    GetHomelessFamilyIDs(ids);
    return static_cast<int32_t>(ids.size());
}

int32_t cQVFamilyManager::GetConstant()
{
    return 12;
}

void cQVFamilyManager::GetFamilyIDs(std::vector<int16_t>& out)
{
    for (const tFamily& family : mFamilies) {
        out.push_back(static_cast<int16_t>(family->GetFamilyID()));
    }
}

void cQVFamilyManager::GetHomelessFamilyIDs(std::vector<int16_t>& out)
{
    for (const tFamily& family : mFamilies) {
        if (IsValidFamilyID(family->GetFamilyID()) && family->GetHomeLot() < 1) {
            out.push_back(static_cast<int16_t>(family->GetFamilyID()));
        }
    }
}

void cQVFamilyManager::SortFamilies()
{
    std::stable_sort(mFamilies.begin(), mFamilies.end(), [](const tFamily& first, const tFamily& second) {
        if (first->GetCreationOrder() != second->GetCreationOrder()) {
            return first->GetCreationOrder() > second->GetCreationOrder();
        }
        return first->GetFamilyID() > second->GetFamilyID();
    });
}

// ---- Loading, saving, unloading -------------------------------------------------------------------------

void cQVFamilyManager::DropUnknownMembers(cIQVFamily& family)
{
    const cJBAutoRefCount<cIQVNeighborManager> persons = HouseholdPersonManager();
    cIYXPersistResource* const personKey = persons ? persons->AsPersistResource() : nullptr;
    if (!personKey || personKey->GetGroup() != mGroup) {
        return;
    }
    int32_t index = 0;
    while (const cIQVFamily::cFamilyMember* const member = family.GetMemberEntry(index)) {
        if (!persons->FindNeighborByGUID(static_cast<uint32_t>(member->mGUID))) {
            family.RemoveMember(member->mGUID);
            // The scan starts again from the first member.
            index = 0;
        } else {
            ++index;
        }
    }
}

bool cQVFamilyManager::Load(uint32_t group)
{
    mGroup = group;
    mFamilies.clear();
    mDeleted.clear();
    if (cIQVPersistSystem* const persist = QVPersistSystem()) {
        tYXPersistResourceKeyList keys;
        persist->GetKeysOfGroupAndType(keys, group, kCLSID_cQVFamily);
        for (const cYXPersistResourceKey& key : keys) {
            const int32_t familyId = static_cast<int16_t>(key.mInstance);
            void* fetched = nullptr;
            if (!persist->GetResource(HouseholdKey(group, familyId), kIID_cIQVFamily, &fetched, 0, 0) || !fetched) {
                continue;
            }
            const tFamily family(static_cast<cIQVFamily*>(fetched));
            family->Release();
            family->SetFamilyIDAndLoadText(familyId);
            DropUnknownMembers(*family);
            // A stored household without members stays in the package.
            if (family->CountMembers(kHouseholdHumansAndPets) > 0) {
                mFamilies.push_back(family);
            }
        }
    }
    if (!GetFamily(kHouseholdDefaultID)) {
        if (const tFamily family = HouseholdNewRecord()) {
            family->SetFamilyID(kHouseholdDefaultID);
            if (cIYXPersistResource* const resource = family->GetPersistResource()) {
                resource->SetKey(HouseholdKey(group, kHouseholdDefaultID));
            }
            family->SetName(cJBString("Default"));
            mFamilies.push_back(family);
        }
    }
    if (mFamilies.size() > 1) {
        SortFamilies();
    }
    return true;
}

bool cQVFamilyManager::SaveAll()
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    for (const tFamily& family : mDeleted) {
        family->DeleteFamilyData();
        cIYXPersistDBSegment* segment = nullptr;
        const cYXPersistResourceKey key = HouseholdKeyOf(*family);
        if (persist && persist->GetResourceManager() &&
        persist->GetResourceManager()->FindDBSegment(key, &segment) && segment) {
            segment->DeleteRecord(key);
            segment->Release();
        }
    }
    mDeleted.clear();
    for (const tFamily& family : mFamilies) {
        family->GetFriendCount();
        family->Save(kQVFamilyVersion);
    }
    for (const tFamily& family : mFamilies) {
        if (IsValidFamilyID(family->GetFamilyID())) {
            family->SaveOutfits(false);
        }
    }
    return true;
}

void cQVFamilyManager::Unload()
{
    cIYXPersistResourceManager* const caches = HouseholdCaches();
    for (const tFamily& family : mFamilies) {
        if (caches) {
            caches->RemoveCachedResource(HouseholdKeyOf(*family));
        }
        family->ForgetResources();
    }
    for (const tFamily& family : mDeleted) {
        if (caches) {
            caches->RemoveCachedResource(HouseholdKeyOf(*family));
        }
    }
    mFamilies.clear();
    mDeleted.clear();
}

// ---- Creating and deleting ------------------------------------------------------------------------------

int32_t cQVFamilyManager::FreeFamilyID(int32_t requestedId)
{
    if (requestedId < kQVLastFamilyID) {
        for (int32_t familyId = kQVFirstFamilyID; familyId <= kQVLastFamilyID; ++familyId) {
            if (!GetFamily(familyId)) {
                return familyId;
            }
        }
        return 0;
    }
    // A requested id past the range would be stored as a negative id and
    // share its name set with another household; one in use would give two
    // households one id.
    return requestedId == kQVLastFamilyID && !GetFamily(requestedId) ? requestedId : 0;
}

int32_t cQVFamilyManager::NextCreationOrder()
{
    int32_t highest = 0;
    for (const std::vector<tFamily>* list : {&mFamilies, &mDeleted}) {
        for (const tFamily& family : *list) {
            highest = std::max(highest, family->GetCreationOrder());
        }
    }
    return std::max(highest + 1, 1);
}

bool cQVFamilyManager::CreateFamily(cJBAutoRefCount<cIQVFamily>& out, int32_t requestedId)
{
    const int32_t familyId = FreeFamilyID(requestedId);
    if (familyId == 0) {
        return false;
    }
    const int32_t creationOrder = NextCreationOrder();
    const cJBAutoRefCount<cIQVNeighborhoodHousing> neighborhood = HouseholdNeighborhood();
    const uint32_t kind = neighborhood && neighborhood->GetNeighborhoodType() == kQVUniversityNeighborhood
                              ? kHouseholdUniversityKind
                              : kQVOrdinaryHousehold;
    const int32_t money = HouseholdStartingMoney();
    out = HouseholdNewRecord();
    if (!out) {
        return false;
    }
    out->SetFamilyID(familyId);
    out->SetCreationOrder(creationOrder);
    out->SetFunds(money);
    out->SetStoredFunds(money);
    out->SetSecondBalance(0);
    out->SetStoredSecondBalance(0);
    out->SetThirdBalance(0);
    out->SetStoredThirdBalance(0);
    out->SetHouseholdKind(kind);
    if (cIYXPersistResource* const resource = out->GetPersistResource()) {
        resource->SetKey(HouseholdKey(mGroup, familyId));
    }
    out->DeleteFamilyData();
    mFamilies.push_back(out);
    if (mFamilies.size() > 1) {
        SortFamilies();
    }
    QVPeopleMessage(kQVMsgFamilyCreated, static_cast<uint32_t>(familyId), true);
    return true;
}

int32_t cQVFamilyManager::DeleteFamily(cIQVFamily* family)
{
    if (!family || family->GetFamilyID() == kHouseholdDefaultID || family->GetHomeLot() != 0) {
        return -1;
    }
    const auto found = std::find(mFamilies.begin(), mFamilies.end(), family);
    if (found == mFamilies.end()) {
        return -1;
    }
    const tFamily held = *found;
    mFamilies.erase(found);
    mDeleted.push_back(held);
    const int32_t familyId = held->GetFamilyID();
    if (const cJBAutoRefCount<cIQVSimulator> simulator = HouseholdSimulatorGlobals()) {
        if (simulator->GetGlobal(kHouseholdCurrentFamilyGlobal) == familyId) {
            simulator->SetGlobal(kHouseholdCurrentFamilyGlobal, 0);
        }
    }
    QVPeopleMessage(kQVMsgFamilyDeleted, static_cast<uint32_t>(familyId), false);
    return 0;
}

void cQVFamilyManager::DeleteEmptyFamilies()
{
    // Households DeleteFamily still refuses are passed over, so the walk
    // always ends.
    std::set<cIQVFamily*> refused;
    for (;;) {
        cIQVFamily* empty = nullptr;
        for (const tFamily& family : mFamilies) {
            if (family->GetFamilyID() != kHouseholdDefaultID && refused.count(family) == 0 &&
                family->CountMembers(kHouseholdHumansAndPets) == 0) {
                empty = family;
                break;
            }
        }
        if (!empty) {
            return;
        }
        // Any home lot, a damaged negative one included, is taken away.
        if (empty->GetHomeLot() != 0) {
            empty->SetHomeLot(0);
        }
        if (DeleteFamily(empty) != 0) {
            refused.insert(empty);
        }
    }
}

// ---- Members --------------------------------------------------------------------------------------------

int32_t cQVFamilyManager::AddPersonToFamily(cIQVNeighbor* record, cIQVFamily* family, cIQVFamily*)
{
    if (!record || !family) {
        return -1;
    }
    const int32_t guid = static_cast<int32_t>(record->GetGUID());
    if (family->IsMember(guid)) {
        return -1;
    }
    family->AddMember(guid);
    const cJBAutoRefCount<cIQVNeighborhoodHousing> neighborhood = HouseholdNeighborhood();
    if (neighborhood) {
        neighborhood->RefreshLotPersons();
    }
    if (!family->FindMember(guid)) {
        return -1;
    }
    const int32_t familyId = family->GetFamilyID();
    if (const cJBAutoRefCount<cIQVPerson> live = GetPersonObjectOfNeighbor(record)) {
        live->SetPersonData(kQVPersonDataFamily, static_cast<int16_t>(familyId));
        live->SetPersonData(kHouseholdLeftData, 0);
    }
    record->SetPersonData(kQVPersonDataFamily, static_cast<int16_t>(familyId));
    record->SetPersonData(kHouseholdLeftData, 0);
    family->SetFriendListStale(true);
    family->AddMemberOutfits(static_cast<uint32_t>(guid));
    QVPeopleMessage(kQVMsgFamilyMembersChanged, static_cast<uint32_t>(familyId), false);
    return 0;
}

int32_t cQVFamilyManager::RemovePersonFromFamily(cIQVNeighbor* record, cIQVFamily* family)
{
    if (!record) {
        return -1;
    }
    if (!family) {
        const int16_t familyId = record->GetPersonData(kQVPersonDataFamily);
        family = familyId != 0 ? GetFamily(familyId) : nullptr;
        if (!family) {
            return -1;
        }
    }
    const int32_t guid = static_cast<int32_t>(record->GetGUID());
    if (!family->IsMember(guid)) {
        return -1;
    }
    if (const cJBAutoRefCount<cIQVPerson> live = GetPersonObjectOfNeighbor(record)) {
        live->SetPersonData(kQVPersonDataFamily, 0);
    }
    record->SetPersonData(kQVPersonDataFamily, 0);
    family->RemoveMember(guid);
    if (const cJBAutoRefCount<cIQVNeighborhoodHousing> neighborhood = HouseholdNeighborhood()) {
        neighborhood->RefreshLotPersons();
    }
    family->SetFriendListStale(true);
    QVPeopleMessage(kQVMsgFamilyMembersChanged, static_cast<uint32_t>(family->GetFamilyID()), false);
    return 0;
}

// ---- Lots -----------------------------------------------------------------------------------------------

bool cQVFamilyManager::MoveFamilyIntoLot(int32_t familyId, int32_t lotId)
{
    cIQVFamily* const family = GetFamily(familyId);
    if (!family) {
        return true;
    }
    if (FindFamilyOnLot(lotId)) {
        return false;
    }
    family->SetHomeLot(lotId);
    family->SetPresentLot(lotId);
    family->SetFlag2(true);
    return true;
}

int32_t cQVFamilyManager::CheckMoveIn(int32_t familyId, int32_t lotId)
{
    const cJBAutoRefCount<cIQVNeighborhoodHousing> neighborhood = HouseholdNeighborhood();
    if (!neighborhood) {
        return kQVMoveInNoNeighborhood;
    }
    int32_t lotType = 0;
    uint32_t lotFlags = 0;
    if (!neighborhood->GetLotInfo(lotId, lotType, lotFlags)) {
        return kQVMoveInNoLot;
    }
    cIQVFamily* const family = GetFamily(familyId);
    if (!family) {
        return kQVMoveInNoFamily;
    }
    if (lotType == kHouseholdCommunityLotType) {
        return kQVMoveInCommunityLot;
    }
    if (lotType == kHouseholdGuardedLotType && (lotFlags & kHouseholdGuardedLotOpen) == 0) {
        return kQVMoveInLotClosed;
    }
    if (cIQVFamily* const occupants = FindFamilyOnLot(lotId)) {
        switch (occupants->CheckMerge(family)) {
        case kQVMergeTooManyPersons:
        case kQVMergeTooManyHumans:
        case kQVMergeTooManyPets:
        case kQVMergeNoHousehold:
            return kQVMoveInTooMany;
        case kQVMergeTooManyHumansExpected:
        case kQVMergeTooManyPetsExpected:
        case kQVMergeTooManyPersonsExpected:
            return kQVMoveInTooManyExpected;
        case kQVMergeAway:
            return kQVMoveInOccupantsAway;
        case kQVMergeNoHuman:
            return kQVMoveInNoHuman;
        default:
            return kQVMoveInAllowed;
        }
    }
    if (family->CountMembers(kQVCountHumans) == 0) {
        return kQVMoveInNoHuman;
    }
    if (neighborhood->GetLotState(lotId) == kHouseholdLotStateFree) {
        return kQVMoveInAllowed;
    }
    int32_t price = 0;
    bool forSale = false;
    if (neighborhood->GetLotSale(lotId, price, forSale) && forSale && family->GetFunds() < price) {
        return kQVMoveInTooPoor;
    }
    return kQVMoveInAllowed;
}

// ---- Statistics snapshots and cheats --------------------------------------------------------------------

void cQVFamilyManager::FillMemberCounts(cIQVFamily& family, cIQVFamilyHistory::cFamilyStat& stat)
{
    const sQVPersonLinks& links = QVPersonLinks();
    bool firstCounted = true;
    const int32_t members = family.CountMembers(kHouseholdHumansAndPets);
    for (int32_t index = 0; index < members; ++index) {
        const cIQVFamily::cFamilyMember* const member = family.GetMemberEntry(index);
        cIQVPerson* const found =
            member && links.findLivePersonByGUID ? links.findLivePersonByGUID(static_cast<uint32_t>(member->mGUID))
                                                 : nullptr;
        if (!found) {
            continue;
        }
        const cJBAutoRefCount<cIQVPerson> person(found);
        found->Release();
        ++stat.mMembers;
        const bool female = person->GetPersonData(kQVPersonDataGender) != 0;
        const bool child = person->GetPersonData(kQVPersonDataAge) <= kHouseholdLastChildAge;
        int16_t& counter = child ? (female ? stat.mKidFemales : stat.mKidMales)
                                 : (female ? stat.mAdultFemales : stat.mAdultMales);
        ++counter;
        if (!child && person->GetPersonData(kHouseholdJobData) != 0) {
            ++stat.mWorkers;
        }
        const int16_t aspiration = person->GetPersonData(kHouseholdAspirationData);
        if (firstCounted) {
            stat.mHighestAspiration = aspiration;
            stat.mLowestAspiration = aspiration;
            firstCounted = false;
        } else if (aspiration > stat.mHighestAspiration) {
            stat.mHighestAspiration = aspiration;
        } else if (aspiration < stat.mLowestAspiration) {
            stat.mLowestAspiration = aspiration;
        }
    }
}

void cQVFamilyManager::FillSpending(cIQVSimulatorAccounts& accounts, cIQVFamilyHistory::cFamilyStat& stat)
{
    cIYXCOM* const registry = YXCOM();
    cIQVExpenseReport* made = nullptr;
    if (!registry ||
        !registry->GetClassObject(kCLSID_cQVExpenseReport, kIID_cIQVExpenseReport, reinterpret_cast<void**>(&made)) ||
        !made) {
        return;
    }
    const cJBAutoRefCount<cIQVExpenseReport> report(made);
    made->Release();
    accounts.FillExpenseReport(*report);
    stat.mIncome = report->Get(kQVExpenseIncome);
    stat.mBills = report->Get(kQVExpenseBills);
    stat.mFood = report->Get(kQVExpenseFood);
    stat.mMaintenance = report->Get(kQVExpenseMaintenance);
    stat.mObjectsSpending = report->Get(kQVExpenseObjects);
    stat.mMiscSpending = static_cast<int32_t>(static_cast<uint32_t>(report->Get(kQVExpenseMiscellaneous2)) +
                                              static_cast<uint32_t>(report->Get(kQVExpenseMiscellaneous)));
    stat.mArchitectureSpending = report->Get(kQVExpenseArchitecture);
}

void cQVFamilyManager::RecordHistory()
{
    const cJBAutoRefCount<cIQVLotPlayState> state = HouseholdLotPlayState();
    if (!state) {
        return;
    }
    cIQVFamilyHistory::cFamilyStat stat;
    // The controller names no current household with 0 (the default
    // household is never played).
    const int32_t currentId = state->GetCurrentFamilyID();
    cIQVFamily* family = currentId > 0 ? GetFamily(currentId) : nullptr;
    if (!family) {
        int32_t lotFamily = 0;
        family = state->GetCurrentLotFamilyID(lotFamily) ? GetFamily(lotFamily) : nullptr;
        if (!family) {
            return;
        }
        stat.mOnCommunityLot = true;
    }
    stat.mLot = static_cast<int16_t>(family->GetHomeLot());
    FillMemberCounts(*family, stat);
    cIQVGlobals* const globals = HouseholdGlobals();
    if (const cJBAutoRefCount<cIQVSimulatorAccounts> accounts = YXCOM_Interface<cIYXUnknown, cIQVSimulatorAccounts>(
            globals ? globals->GetSimulator() : nullptr, kIID_cIQVSimulatorAccounts)) {
        stat.mObjectsValue = accounts->GetObjectsValue();
        stat.mArchitectureValue = accounts->GetArchitectureValue();
        FillSpending(*accounts, stat);
        stat.mFunds = accounts->GetFunds();
    }
    stat.mFriends = static_cast<int16_t>(family->GetFriendCount());
    if (const cJBAutoRefCount<cIQVSimulator> simulator = HouseholdSimulatorGlobals()) {
        stat.mAgingOn = simulator->GetGlobal(kHouseholdAgingGlobal) != 0;
        stat.mFreeWillOn = simulator->GetGlobal(kHouseholdFreeWillGlobal) != 0;
    }
    for (const cJBString& cheat : mCheats) {
        stat.mCheats.emplace_back(cheat.ToChar(), cheat.Strlen());
    }
    mCheats.clear();
    if (cIQVFamilyHistory* const history = family->GetHistory()) {
        history->AddStat(stat);
    }
}

bool cQVFamilyManager::DoMessage(cIYXMessage2* message)
{
    if (!message) {
        return false;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> standard =
        YXCOM_Interface<cIYXMessage2, cIYXMessage2Standard>(message, kIID_cIYXMessage2Standard);
    switch (message->GetType()) {
    case kQVMsgLotRemoved: {
        if (!standard || !standard->HasData1()) {
            return false;
        }
        const int32_t lotId = static_cast<int32_t>(standard->GetData1());
        for (const tFamily& family : mFamilies) {
            if (family->GetPresentLot() == lotId) {
                family->SetPresentLot(family->GetHomeLot());
                break;
            }
        }
        return true;
    }
    case kQVMsgRecordCheatsOn:
    case kQVMsgRecordCheatsOff:
        mRecordingCheats = message->GetType() == kQVMsgRecordCheatsOn;
        mCheats.clear();
        return true;
    case kQVMsgDeleteEmptyFamilies:
        DeleteEmptyFamilies();
        return true;
    case kQVMsgCheatUsed: {
        void* text = nullptr;
        if (!mRecordingCheats || !standard || !standard->HasString() ||
            !standard->GetString(kIID_cIYXString, &text) || !text) {
            return false;
        }
        const cJBAutoRefCount<cIYXString> held(static_cast<cIYXString*>(text));
        held->Release();
        mCheats.emplace_back(*held);
        if (mCheats.size() > kQVCheatListLimit) {
            mCheats.pop_front();
        }
        return true;
    }
    default:
        return false;
    }
}

// ---- Data exchange --------------------------------------------------------------------------------------

bool cQVFamilyManager::Collect(cIYXUnknown*)
{
    return false;
}

bool cQVFamilyManager::Export(cIYXUnknown* context)
{
    const cJBAutoRefCount<cIQVFamilyDataImportExportContext> families =
        YXCOM_Interface<cIYXUnknown, cIQVFamilyDataImportExportContext>(context,
                                                                       kIID_cIQVFamilyDataImportExportContext);
    void* opened = nullptr;
    if (!families || !families->QuerySegment(kIID_cIYXPersistDBSegment, &opened) || !opened) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment(static_cast<cIYXPersistDBSegment*>(opened));
    segment->Release();
    std::vector<int32_t> familyIds;
    families->GetFamilyIDs(familyIds);
    const uint32_t exportGroup = static_cast<uint32_t>(families->GetExchangeGroup());
    cIQVPersistSystem* const persist = QVPersistSystem();
    const cJBAutoRefCount<cIQVBinCatalog> catalog = HouseholdBinCatalog();
    bool result = false;
    for (const int32_t familyId : familyIds) {
        cIQVFamily* const family = GetFamily(familyId);
        cIYXPersistResource* const resource = family ? family->GetPersistResource() : nullptr;
        if (!resource) {
            continue;
        }
        // The record, its name set, history and outfits are written under
        // the exchange group, then the household takes its own key back.
        const cYXPersistResourceKey ownKey = resource->GetKey();
        family->LoadOutfits();
        cYXPersistResourceKey exportKey = ownKey;
        exportKey.mGroup = exportGroup;
        resource->SetKey(exportKey);
        result = family->Save(kQVFamilyVersion);
        result = family->SaveOutfits(true) && result;
        if (persist) {
            persist->SaveResourceToSegment(resource, segment);
        }
        resource->SetKey(ownKey);
        // Marks the text changed, so the name set is written under the
        // neighbourhood's group again at the next save.
        const cJBString name(family->GetName());
        family->SetName(name);
        if (catalog) {
            catalog->ReleaseSegment(segment);
        }
        result = ExportInventory(static_cast<int16_t>(familyId), *segment, exportGroup) && result;
    }
    return result;
}

bool cQVFamilyManager::ExportInventory(int16_t familyId, cIYXPersistDBSegment& segment, uint32_t exportGroup)
{
    const sQVPersonLinks& links = QVPersonLinks();
    cIQVGlobals* const globals = HouseholdGlobals();
    cIYXUnknown* const neighborhood = globals ? globals->GetNeighborhood() : nullptr;
    cJBAutoRefCount<cIQVInventory> inventory;
    if (const cJBAutoRefCount<cIQVNeighborhood> record =
            YXCOM_Interface<cIYXUnknown, cIQVNeighborhood>(neighborhood, kIID_cIQVNeighborhood)) {
        // Only an inventory the neighbourhood holds already is exported.
        const cIQVNeighborhood::tInventoryMap& held = record->GetFamilyInventories();
        const auto found = held.find(familyId);
        if (found != held.end()) {
            inventory = found->second;
        }
    } else if (neighborhood && links.findFamilyInventory) {
        if (cIQVInventory* const found = links.findFamilyInventory(familyId)) {
            inventory = found;
            found->Release();
        }
    }
    if (!inventory) {
        return true;
    }
    const cYXPersistResourceKey key(kHouseholdInventoryType, exportGroup, kHouseholdInventoryInstance, 0);
    cIYXPersistDBRecord* record = nullptr;
    if (!segment.OpenRecord(key, &record, kYXPersistDBRecordWrite) || !record) {
        record = nullptr;
        if (!segment.CreateNewRecord(key, &record) || !record) {
            return false;
        }
    }
    const cJBAutoRefCount<cIYXOStream> stream = YXCOM_Interface<cIYXUnknown, cIYXOStream>(record, kIID_cIYXOStream);
    bool written = false;
    if (stream) {
        stream->SetUint32(kHouseholdInventoryVersion);
        stream->SetUserData(new cJBVariant(kHouseholdInventoryVersion));
        written = inventory->Write(*stream);
    }
    written = written ? segment.CloseRecord(record) : (segment.AbortRecord(record), false);
    record->Release();
    return written;
}

bool cQVFamilyManager::Import(cIYXUnknown* context)
{
    const cJBAutoRefCount<cIQVFamilyDataImportExportContext> families =
        YXCOM_Interface<cIYXUnknown, cIQVFamilyDataImportExportContext>(context,
                                                                       kIID_cIQVFamilyDataImportExportContext);
    void* opened = nullptr;
    if (!families || !families->QuerySegment(kIID_cIYXPersistDBSegment, &opened) || !opened) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment(static_cast<cIYXPersistDBSegment*>(opened));
    segment->Release();
    const cJBAutoRefCount<cIQVNeighborhoodExchange> lots =
        YXCOM_Interface<cIYXUnknown, cIQVNeighborhoodExchange>(context, kIID_cIQVNeighborhoodExchange);
    void* personContext = nullptr;
    cJBAutoRefCount<cIQVNeighborDataImportExportContext> persons;
    if (families->QueryPersonContext(kIID_cIQVNeighborDataImportExportContext, &personContext) && personContext) {
        persons = static_cast<cIQVNeighborDataImportExportContext*>(personContext);
        persons->Release();
    }
    const cJBAutoRefCount<cIQVBinCatalog> catalog = HouseholdBinCatalog();
    if (catalog) {
        catalog->RegisterSegment(segment);
    }
    cIQVPersistSystem* const persist = QVPersistSystem();
    const uint32_t importGroup = static_cast<uint32_t>(families->GetExchangeGroup());
    cJBAutoRefCount<cIQVNeighborhood> imported;
    void* importedRecord = nullptr;
    if (persist &&
        persist->GetResource(cYXPersistResourceKey(kCLSID_cQVNeighborhood, importGroup, 1, 0), kIID_cIQVNeighborhood,
                             &importedRecord, 0, 0) &&
        importedRecord) {
        imported = static_cast<cIQVNeighborhood*>(importedRecord);
        imported->Release();
    }
    bool result = false;
    tYXPersistResourceKeyList keys;
    if (persist) {
        persist->GetKeysOfGroupAndType(keys, importGroup, kCLSID_cQVFamily);
    }
    for (const cYXPersistResourceKey& key : keys) {
        void* fetched = nullptr;
        if (!persist->GetResource(key, kIID_cIQVFamily, &fetched, 0, 0) || !fetched) {
            continue;
        }
        const tFamily source(static_cast<cIQVFamily*>(fetched));
        source->Release();
        const int32_t sourceId = static_cast<int32_t>(key.mInstance);
        source->SetFamilyIDAndLoadText(sourceId);
        int32_t localId = 0;
        cIQVFamily* const local = families->GetFamilyMapping(sourceId, localId) ? GetFamily(localId) : nullptr;
        if (!local) {
            continue;
        }
        CopyImportedHousehold(*source, *local, lots);
        result = ImportInventory(sourceId, localId, *segment, importGroup, imported, persons);
    }
    if (catalog) {
        catalog->ReleaseSegment(segment);
    }
    return result;
}

namespace {

// Tokens whose properties hold neighbour ids of the source neighbourhood.
constexpr uint32_t kHouseholdPersonTokenGUID1 = 0x4dd398a5;
constexpr uint32_t kHouseholdPersonTokenGUID2 = 0xedd39930;

// The inventory this neighbourhood holds for the household, reference added;
// null without the game globals' neighbourhood.
cJBAutoRefCount<cIQVInventory> HouseholdLocalInventory(int16_t familyId)
{
    cJBAutoRefCount<cIQVInventory> result;
    cIQVGlobals* const globals = HouseholdGlobals();
    cIYXUnknown* const neighborhood = globals ? globals->GetNeighborhood() : nullptr;
    if (!neighborhood) {
        return result;
    }
    if (const cJBAutoRefCount<cIQVNeighborhood> record =
            YXCOM_Interface<cIYXUnknown, cIQVNeighborhood>(neighborhood, kIID_cIQVNeighborhood)) {
        result = record->GetFamilyInventory(familyId);
    } else if (QVPersonLinks().findFamilyInventory) {
        if (cIQVInventory* const found = QVPersonLinks().findFamilyInventory(familyId)) {
            result = found;
            found->Release();
        }
    }
    return result;
}

// The inventory stored beside an exported household: a u32 version (206
// when missing) and the inventory read with that version.
bool HouseholdReadStoredInventory(cIYXPersistDBSegment& segment, uint32_t importGroup,
                                  cJBAutoRefCount<cIQVInventory>& out)
{
    const cYXPersistResourceKey key(kHouseholdInventoryType, importGroup, kHouseholdInventoryInstance, 0);
    cIYXPersistDBRecord* record = nullptr;
    if (!segment.HasRecord(key) || !segment.OpenRecord(key, &record, kYXPersistDBRecordRead) || !record) {
        return false;
    }
    bool read = false;
    const cJBAutoRefCount<cIYXIStream> stream = YXCOM_Interface<cIYXUnknown, cIYXIStream>(record, kIID_cIYXIStream);
    cIYXCOM* const registry = YXCOM();
    cIQVInventory* made = nullptr;
    if (stream && registry &&
        registry->GetClassObject(kCLSID_cQVInventory, kIID_cIQVInventory, reinterpret_cast<void**>(&made)) && made) {
        out = made;
        made->Release();
        uint32_t version = 0;
        if (!stream->GetUint32(version)) {
            version = kHouseholdInventoryVersion;
        }
        stream->SetUserData(new cJBVariant(version));
        read = out->Read(*stream) && !stream->HasError();
    }
    segment.CloseRecord(record);
    record->Release();
    return read;
}

bool HouseholdKnowsObject(uint32_t guid)
{
    return guid == 0 || FindObjectDefinitionByGUID(guid);
}

uint32_t HouseholdReplacedGUID(uint32_t guid, cIQVNeighborDataImportExportContext* persons)
{
    uint32_t replacement = 0;
    return persons && persons->GetGUIDMapping(guid, replacement) ? replacement : guid;
}

} // namespace

bool cQVFamilyManager::ImportInventory(int32_t sourceId, int32_t localId, cIYXPersistDBSegment& segment,
                                       uint32_t importGroup, cIQVNeighborhood* imported,
                                       cIQVNeighborDataImportExportContext* persons)
{
    const cJBAutoRefCount<cIQVInventory> local = HouseholdLocalInventory(static_cast<int16_t>(localId));
    if (!local) {
        return true;
    }
    local->ClearSingularTokens(false);
    local->ClearCountedTokens();
    cJBAutoRefCount<cIQVInventory> source;
    bool result = true;
    if (imported) {
        const cIQVNeighborhood::tInventoryMap& held = imported->GetFamilyInventories();
        const auto found = held.find(static_cast<int16_t>(sourceId));
        if (found != held.end()) {
            source = found->second;
        }
    }
    if (!source) {
        result = HouseholdReadStoredInventory(segment, importGroup, source);
    }
    if (!source) {
        return result;
    }
    // Copies, so that the imported record keeps its own tokens.
    for (auto position = source->SingularBegin(); position != source->SingularEnd(); ++position) {
        if (!*position) {
            continue;
        }
        const cJBAutoRefCount<cQVInventoryToken> token(new cQVInventoryToken());
        token->CopyFrom(*position);
        token->SetGUID(HouseholdReplacedGUID(token->GetGUID(), persons));
        if (!HouseholdKnowsObject(token->GetGUID())) {
            continue;
        }
        if (persons && (token->GetGUID() == kHouseholdPersonTokenGUID1 || token->GetGUID() == kHouseholdPersonTokenGUID2)) {
            for (int16_t index = 0; index < token->GetPropertyCount(); ++index) {
                int32_t mapped = 0;
                if (persons->GetPersonMapping(token->GetProperty(index), mapped)) {
                    token->SetProperty(index, static_cast<int16_t>(mapped));
                }
            }
        }
        local->AddSingularToken(token);
    }
    for (auto position = source->CountedBegin(); position != source->CountedEnd(); ++position) {
        if (!*position) {
            continue;
        }
        const cJBAutoRefCount<cQVInventoryToken> token(new cQVInventoryToken());
        token->CopyFrom(*position);
        token->SetGUID(HouseholdReplacedGUID(token->GetGUID(), persons));
        if (HouseholdKnowsObject(token->GetGUID())) {
            local->AddCountedToken(token);
        }
    }
    return result;
}

void cQVFamilyManager::CopyImportedHousehold(cIQVFamily& source, cIQVFamily& local, cIQVNeighborhoodExchange* lots)
{
    source.LoadOutfits();
    const cJBString name(source.GetName());
    local.SetName(name);
    local.SetFunds(source.GetFunds());
    local.SetStoredFunds(source.GetFunds());
    local.SetSecondBalance(source.GetSecondBalance());
    local.SetStoredSecondBalance(source.GetSecondBalance());
    local.SetThirdBalance(source.GetThirdBalance());
    local.SetStoredThirdBalance(source.GetThirdBalance());
    local.SetFlag1(source.GetFlag1());
    local.SetFlag0(source.GetFlag0());
    local.SetFlag3(source.GetFlag3());
    const cJBString description(source.GetDescription());
    local.SetDescription(description);
    local.SetFriendListStale(true);
    local.SetAlbumID(source.GetAlbumID(false));
    if (lots) {
        int32_t lot = 0;
        if (lots->MapLot(source.GetHomeLot(), lot)) {
            local.SetHomeLot(lot);
        }
        if (lots->MapLot(source.GetPresentLot(), lot)) {
            local.SetPresentLot(lot);
        }
        uint32_t album = 0;
        if (lots->MapAlbum(source.GetAlbumID(false), album)) {
            local.SetAlbumID(album);
        }
    }
    std::vector<cJBAutoRefCount<cIYXUnknown>> outfits;
    source.GetOutfits(outfits);
    for (const cJBAutoRefCount<cIYXUnknown>& outfit : outfits) {
        local.AddOutfit(outfit);
    }
}
