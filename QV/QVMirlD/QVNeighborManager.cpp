#include "QV/QVMirlD/QVNeighborManager.h"

#include "QV/QVMirlD/QVFamily.h"
#include "QV/QVMirlD/QVNeighborhood.h"
#include "QVCommon/QVCommon/QVDataTables.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <iterator>

namespace {

// The relationship values the friendship tests read.
constexpr uint32_t kPeopleRelationFlags = 1;
constexpr uint32_t kPeopleRelationFamily = 3;
// Either of these flags of value 1 makes a friend.
constexpr uint32_t kPeopleFriendFlags = 0x30;

// The definition word that tells persons (2) and removed persons (17) from
// other definitions.
constexpr int32_t kPeopleDefinitionTypeWord = 9;
constexpr int16_t kPeopleDefinitionPerson = 2;
constexpr int16_t kPeopleDefinitionRemoved = 17;

// Members counted by the household walks: humans and pets.
constexpr uint32_t kPeopleHumansAndPets = 3;

cJBAutoRefCount<cIQVFamilyManager> PeopleFamilyManager()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    return YXCOM_Interface<cIYXUnknown, cIQVFamilyManager>(globals ? globals->GetFamilyManager() : nullptr,
                                                          kIID_cIQVFamilyManager);
}

cIQVFamily* PeopleFamilyOf(cIQVFamilyManager* families, cIQVNeighbor& record)
{
    const int16_t familyId = record.GetPersonData(kQVPersonDataFamily);
    return families && familyId != 0 ? families->GetFamily(familyId) : nullptr;
}

// The household of a record's person data 61; null without one.
cIQVFamily* PeopleRecordFamily(cIQVNeighbor& record)
{
    const cJBAutoRefCount<cIQVFamilyManager> families = PeopleFamilyManager();
    return PeopleFamilyOf(families, record);
}

// The values of both records toward each other, when both tables hold some.
struct sPeopleMutualValues {
    uint32_t flagsAB = 0;
    uint32_t flagsBA = 0;
    uint32_t familyAB = 0;
    uint32_t familyBA = 0;
};

bool PeopleMutualValues(cIQVNeighbor* first, cIQVNeighbor* second, sPeopleMutualValues& out)
{
    if (!first || !second) {
        return false;
    }
    cQVRelationshipTable* const tableA = first->GetRelationshipTable();
    cQVRelationshipTable* const tableB = second->GetRelationshipTable();
    if (!tableA || !tableB) {
        return false;
    }
    const uint32_t idA = static_cast<uint16_t>(first->GetNeighborID());
    const uint32_t idB = static_cast<uint16_t>(second->GetNeighborID());
    if (tableA->GetValueCount(idB) == 0 || tableB->GetValueCount(idA) == 0) {
        return false;
    }
    out.flagsAB = tableA->GetValue(idB, kPeopleRelationFlags);
    out.flagsBA = tableB->GetValue(idA, kPeopleRelationFlags);
    out.familyAB = tableA->GetValue(idB, kPeopleRelationFamily);
    out.familyBA = tableB->GetValue(idA, kPeopleRelationFamily);
    return true;
}

bool PeopleBothFriendFlags(const sPeopleMutualValues& values)
{
    return (values.flagsAB & kPeopleFriendFlags) != 0 && (values.flagsBA & kPeopleFriendFlags) != 0;
}

} // namespace

bool QVPeopleMessage(uint32_t type, uint32_t data1, bool post)
{
    cIYXMessageServer2* const server = YXMessageServer2();
    void* made = nullptr;
    if (!server || !server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) || !made) {
        return false;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> message(static_cast<cIYXMessage2Standard*>(made));
    message->Release();
    message->SetType(type);
    message->SetData1(data1);
    return post ? server->MessagePost(message, false) : server->MessageSend(message);
}

cQVNeighborManager::cQVNeighborManager()
{
    mMessageTypes.Add(kQVMsgDefinitionDropped);
}

cQVNeighborManager::~cQVNeighborManager() = default;

// ---- Stored form ----------------------------------------------------------------------------------------

bool cQVNeighborManager::Write(cIYXOStream& stream)
{
    stream.SetUint32(kCLSID_cQVNeighborManager);
    stream.SetUint32(kQVNeighborManagerVersion);
    stream.SetUint32(0);
    stream.SetSint16(static_cast<int16_t>(mNextID));
    return !stream.HasError();
}

bool cQVNeighborManager::Read(cIYXIStream& stream)
{
    uint32_t unused = 0;
    stream.GetUint32(unused);
    stream.GetUint32(unused);
    stream.GetUint32(unused);
    mPersons.clear();
    mByGUID.clear();
    int16_t nextId = kQVFirstNeighborID;
    stream.GetSint16(nextId);
    // Allocation starts from this id: one of 0 or below would hand out ids
    // that no lookup ever finds.
    mNextID = nextId >= kQVFirstNeighborID ? nextId : kQVFirstNeighborID;
    return true;
}

uint32_t cQVNeighborManager::GetClassID()
{
    return kCLSID_cQVNeighborManager;
}

// ---- Messages -------------------------------------------------------------------------------------------

bool cQVNeighborManager::Subscribe()
{
    mMessageTypes.AddNotifications(this, nullptr);
    return true;
}

bool cQVNeighborManager::Unsubscribe()
{
    mMessageTypes.RemoveNotifications(this, nullptr);
    return true;
}

bool cQVNeighborManager::DoMessage(cIYXMessage2* message)
{
    if (!message || message->GetType() != kQVMsgDefinitionDropped) {
        return false;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> standard =
        YXCOM_Interface<cIYXMessage2, cIYXMessage2Standard>(message, kIID_cIYXMessage2Standard);
    if (!standard || !standard->HasData1()) {
        return false;
    }
    const auto found = mByGUID.find(standard->GetData1());
    if (found == mByGUID.end()) {
        return false;
    }
    // Looked up again when next needed.
    found->second->SetObjectDefinition(nullptr);
    return true;
}

// ---- Loading and saving ---------------------------------------------------------------------------------

cYXPersistResourceKey cQVNeighborManager::RecordKey(uint32_t group, int32_t neighborId)
{
    return cYXPersistResourceKey(kCLSID_cQVNeighbor, group, static_cast<uint32_t>(neighborId), 0);
}

bool cQVNeighborManager::ShouldPurge(cIQVNeighbor& record)
{
    cIQVObjectDefinition* const definition = record.GetObjectDefinition();
    int16_t typeWord = 0;
    return !definition || !definition->GetDefinitionField(kPeopleDefinitionTypeWord, typeWord) ||
           (typeWord != kPeopleDefinitionPerson && typeWord != kPeopleDefinitionRemoved);
}

bool cQVNeighborManager::Load(int32_t group, bool purge)
{
    mPersons.clear();
    mByGUID.clear();
    mKey.mType = kCLSID_cQVNeighborManager;
    mKey.mGroup = static_cast<uint32_t>(group);
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (persist) {
        tYXPersistResourceKeyList keys;
        persist->GetKeysOfGroupAndType(keys, static_cast<uint32_t>(group), kCLSID_cQVNeighbor);
        for (const cYXPersistResourceKey& key : keys) {
            void* fetched = nullptr;
            if (!persist->GetResource(key, kIID_cIQVNeighbor, &fetched, 0, 0) || !fetched) {
                continue;
            }
            const tRecord record(static_cast<cIQVNeighbor*>(fetched));
            record->Release();
            // A later record with the same id replaces an earlier one.
            mPersons[record->GetNeighborID()] = record;
            record->SetDirty(false);
        }
    }
    RebuildGUIDIndex();
    if (purge) {
        std::vector<int32_t> doomed;
        for (const auto& entry : mPersons) {
            if (ShouldPurge(*entry.second)) {
                doomed.push_back(entry.first);
            }
        }
        for (const int32_t neighborId : doomed) {
            RemoveNeighbor(neighborId);
        }
    }
    return true;
}

void cQVNeighborManager::Unload()
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    cIYXPersistResourceManager* const caches = persist ? persist->GetResourceManager() : nullptr;
    for (const auto& entry : mPersons) {
        entry.second->Reset();
        if (caches) {
            caches->RemoveCachedResource(RecordKey(mKey.mGroup, entry.first));
        }
    }
    mPersons.clear();
    mByGUID.clear();
    mUserFileCounter = 0;
    mChanged = false;
}

bool cQVNeighborManager::Save(bool all)
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    void* opened = nullptr;
    if (!persist || !persist->GetBestSegmentForKey(mKey, kIID_cIYXPersistDBSegment, &opened) || !opened) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment(static_cast<cIYXPersistDBSegment*>(opened));
    segment->Release();
    bool result = persist->SaveResourceToSegment(static_cast<cIYXPersistResource*>(this), segment);
    for (const auto& entry : mPersons) {
        cIQVNeighbor& record = *entry.second;
        cIYXPersistResource* const resource = record.AsPersistResource();
        if (resource) {
            resource->SetKey(RecordKey(mKey.mGroup, entry.first));
        }
        if (all || record.IsDirty()) {
            result = (resource && persist->SaveResourceToSegment(resource, segment)) && result;
            record.SetDirty(false);
        }
        // Tables never asked for are not loaded and stay as stored.
        if (cIQVDataTables* const tables = record.GetDataTables(false)) {
            result = SaveDataTables(*persist, *tables, *segment, entry.first) && result;
        }
    }
    segment->Flush();
    mChanged = false;
    return result;
}

bool cQVNeighborManager::SaveDataTables(cIQVPersistSystem& persist, cIQVDataTables& tables,
                                        cIYXPersistDBSegment& segment, int32_t neighborId)
{
    const cYXPersistResourceKey key(kQVNeighborDataTablesType, mKey.mGroup, static_cast<uint32_t>(neighborId),
                                    kCLSID_cQVNeighbor);
    if (tables.IsEmpty()) {
        persist.DeleteResource(key);
        return true;
    }
    if (!tables.IsDirty()) {
        return true;
    }
    const cJBAutoRefCount<cIYXPersistResource> resource =
        YXCOM_Interface<cIQVDataTables, cIYXPersistResource>(&tables, kIID_cIYXPersistResource);
    if (!resource) {
        return false;
    }
    resource->SetKey(key);
    // A table that did not reach the package stays changed for the next save.
    if (!persist.SaveResourceToSegment(resource, &segment)) {
        return false;
    }
    tables.SetDirty(false);
    return true;
}

bool cQVNeighborManager::IsDirty()
{
    return mChanged;
}

void cQVNeighborManager::SetDirty()
{
    mChanged = true;
}

// ---- Look-ups -------------------------------------------------------------------------------------------

void cQVNeighborManager::RebuildGUIDIndex()
{
    mByGUID.clear();
    for (const auto& entry : mPersons) {
        const uint32_t guid = entry.second->GetGUID();
        if (guid != 0) {
            mByGUID[guid] = entry.second;
        }
    }
}

cIQVNeighbor* cQVNeighborManager::FindNeighbor(int16_t neighborId, bool includeRemoved)
{
    if (neighborId <= 0) {
        return nullptr;
    }
    const auto found = mPersons.find(neighborId);
    if (found == mPersons.end() || (!includeRemoved && found->second->IsRemoved())) {
        return nullptr;
    }
    found->second->GetObjectDefinition();
    return found->second;
}

cIQVNeighbor* cQVNeighborManager::FindNeighborByGUID(uint32_t guid)
{
    if (guid == 0) {
        return nullptr;
    }
    const auto found = mByGUID.find(guid);
    return found == mByGUID.end() ? nullptr : static_cast<cIQVNeighbor*>(found->second);
}

int16_t cQVNeighborManager::GetNextNeighborID(int16_t after, bool includeRemoved)
{
    // Ids of 0 and below are never handed out, so they are passed over.
    for (auto entry = mPersons.upper_bound(after < 0 ? 0 : after); entry != mPersons.end(); ++entry) {
        if (includeRemoved || !entry->second->IsRemoved()) {
            return static_cast<int16_t>(entry->first);
        }
    }
    return 0;
}

void cQVNeighborManager::GetNeighborIDs(std::vector<int16_t>& out, uint32_t speciesMask, bool includeRemoved)
{
    out.clear();
    for (auto entry = mPersons.upper_bound(0); entry != mPersons.end(); ++entry) {
        cIQVNeighbor& record = *entry->second;
        if (!includeRemoved && record.IsRemoved()) {
            continue;
        }
        if (speciesMask != 0) {
            // A species outside the mask's 32 bits matches no mask bit.
            const int32_t species = record.GetPersonData(kQVPersonDataSpecies);
            if (species < 0 || species >= 32 || (speciesMask & (1u << species)) == 0) {
                continue;
            }
        }
        out.push_back(static_cast<int16_t>(entry->first));
    }
}

int32_t cQVNeighborManager::GetHighestNeighborID()
{
    return mPersons.empty() || mPersons.rbegin()->first < 0 ? 0 : mPersons.rbegin()->first;
}

int32_t cQVNeighborManager::GetNeighborData(int16_t neighborId, int16_t field, int32_t* extra)
{
    if (extra) {
        *extra = 0;
    }
    cIQVNeighbor* const record = FindNeighbor(neighborId, true);
    if (!record) {
        return 0;
    }
    switch (field) {
    case 1: {
        cIQVObjectDefinition* const definition = record->GetObjectDefinition();
        cIQVGlobals* const globals = QVFamilyGlobals();
        const cJBAutoRefCount<cIQVLotPlayState> state = YXCOM_Interface<cIYXUnknown, cIQVLotPlayState>(
            globals ? globals->GetGameStateController() : nullptr, kIID_cIQVLotPlayState);
        const cJBAutoRefCount<cIQVFamilyManager> families = PeopleFamilyManager();
        int32_t lotFamily = 0;
        if (!definition || !state || !families || !state->GetCurrentLotFamilyID(lotFamily)) {
            return 0;
        }
        cIQVFamily* const household = families->GetFamily(lotFamily);
        return household && household->IsMember(static_cast<int32_t>(definition->GetGUID())) ? 1 : 0;
    }
    case 2:
        return record->GetPersonData(kQVPersonDataAge);
    case 5:
        RecountFriends(record);
        return record->GetFriendCount();
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: {
        cIQVFamily* const household = PeopleRecordFamily(*record);
        if (!household) {
            return 0;
        }
        const bool housed = household->GetHomeLot() != 0;
        switch (field) {
        case 6:
            return household->GetHomeLot();
        case 7:
            return housed && household->GetFlag0() ? 1 : 0;
        case 8:
            return housed && household->GetFlag1() ? 1 : 0;
        case 9:
            return household->GetFriendCount();
        default:
            return housed && household->GetFlag3() ? 1 : 0;
        }
    }
    default:
        // Field 0 asks the object module for the person's live object; it
        // answers 0 until the object module's kinds and flags are known.
        return 0;
    }
}

// ---- Households and friends -----------------------------------------------------------------------------

void cQVNeighborManager::TouchPerson(cIQVNeighbor* record)
{
    if (!record) {
        return;
    }
    record->SetFriendCountEnabled(true);
    if (cIQVFamily* const household = PeopleRecordFamily(*record)) {
        household->SetFriendListStale(true);
    }
}

void cQVNeighborManager::RebuildFamilyIds()
{
    const cJBAutoRefCount<cIQVFamilyManager> families = PeopleFamilyManager();
    std::map<int32_t, int16_t> listed;
    if (families) {
        std::vector<int16_t> familyIds;
        families->GetFamilyIDs(familyIds);
        for (const int16_t familyId : familyIds) {
            cIQVFamily* const household = families->GetFamily(familyId);
            if (!household) {
                continue;
            }
            const int32_t members = household->CountMembers(kPeopleHumansAndPets);
            for (int32_t index = 0; index < members; ++index) {
                const cIQVFamily::cFamilyMember* const member = household->GetMemberEntry(index);
                cIQVNeighbor* const record =
                    member ? FindNeighborByGUID(static_cast<uint32_t>(member->mGUID)) : nullptr;
                if (record) {
                    listed[record->GetNeighborID()] = static_cast<int16_t>(household->GetFamilyID());
                }
            }
        }
    }
    for (const auto& entry : mPersons) {
        const auto found = listed.find(entry.second->GetNeighborID());
        entry.second->SetPersonData(kQVPersonDataFamily, found == listed.end() ? 0 : found->second);
    }
}

bool cQVNeighborManager::AreMutualFriends(cIQVNeighbor* first, cIQVNeighbor* second)
{
    sPeopleMutualValues values;
    return PeopleMutualValues(first, second, values) && values.familyAB == 0 && values.familyBA == 0 &&
           PeopleBothFriendFlags(values);
}

bool cQVNeighborManager::AreMutualFriendsOrRelatives(cIQVNeighbor* first, cIQVNeighbor* second)
{
    sPeopleMutualValues values;
    return PeopleMutualValues(first, second, values) &&
           (PeopleBothFriendFlags(values) || values.familyAB != 0 || values.familyBA != 0);
}

int32_t cQVNeighborManager::CollectFamilyFriends(cIQVFamily& family, std::vector<uint32_t>& out,
                                                 bool includeRelatives)
{
    family.ClearFriends();
    const int32_t members = family.CountMembers(kPeopleHumansAndPets);
    for (const auto& entry : mPersons) {
        cIQVNeighbor* const record = entry.second;
        if (family.IsMember(static_cast<int32_t>(record->GetGUID())) ||
            record->GetPersonData(kQVPersonDataFamily) == 0) {
            continue;
        }
        for (int32_t index = 0; index < members; ++index) {
            const cIQVFamily::cFamilyMember* const member = family.GetMemberEntry(index);
            cIQVNeighbor* const memberRecord =
                member ? FindNeighborByGUID(static_cast<uint32_t>(member->mGUID)) : nullptr;
            if (memberRecord && (includeRelatives ? AreMutualFriendsOrRelatives(record, memberRecord)
                                                  : AreMutualFriends(record, memberRecord))) {
                out.push_back(record->GetGUID());
                break;
            }
        }
    }
    return static_cast<int32_t>(out.size());
}

void cQVNeighborManager::RebuildFamilyFriends(cIQVFamily& family)
{
    std::vector<uint32_t> friends;
    CollectFamilyFriends(family, friends, false);
    for (const uint32_t guid : friends) {
        family.AddFriend(guid);
    }
}

void cQVNeighborManager::CollectFamilyFriends(cIQVFamily& family)
{
    RebuildFamilyFriends(family);
}

void cQVNeighborManager::RecountFriends(cIQVNeighbor* record)
{
    if (!record || !record->GetFriendCountEnabled()) {
        return;
    }
    int32_t count = 0;
    for (const auto& entry : mPersons) {
        cIQVNeighbor* const other = entry.second;
        if (other == record || !other->IsUserCharacter() || other->GetPersonData(kQVPersonDataFamily) == 0 ||
            (other->GetPersonData(kQVPersonDataNoFriendCount) & 1) != 0) {
            continue;
        }
        if (AreMutualFriends(record, other)) {
            ++count;
        }
    }
    record->SetFriendCount(count);
}

// ---- Adding and removing persons ------------------------------------------------------------------------

int32_t cQVNeighborManager::AllocateNeighborID()
{
    int32_t neighborId = mNextID;
    while (neighborId <= kQVLastNeighborID && mPersons.count(neighborId) != 0) {
        ++neighborId;
    }
    const bool firstProbeFree = neighborId == mNextID;
    if (neighborId <= kQVLastNeighborID && neighborId <= static_cast<int32_t>(mPersons.size())) {
        mNextID = neighborId + 1;
    } else if (!firstProbeFree) {
        // A gap must exist below (or the ids above ran out): take the
        // lowest free id; a reused lower id leaves the next id as it was.
        neighborId = kQVFirstNeighborID;
        while (neighborId <= kQVLastNeighborID && mPersons.count(neighborId) != 0) {
            ++neighborId;
        }
        if (neighborId > kQVLastNeighborID) {
            return 0;
        }
        if (neighborId >= mNextID) {
            mNextID = neighborId + 1;
        }
    } else {
        mNextID = neighborId + 1;
    }
    if (mNextID > kQVLastNeighborID) {
        mNextID = kQVFirstNeighborID;
    }
    return neighborId;
}

cIQVNeighbor* cQVNeighborManager::AddNeighbor(cIQVObjectDefinition* definition)
{
    if (!definition) {
        return nullptr;
    }
    const int32_t neighborId = AllocateNeighborID();
    cIYXCOM* const registry = YXCOM();
    void* made = nullptr;
    if (neighborId == 0 || !registry || !registry->GetClassObject(kCLSID_cQVNeighbor, kIID_cIQVNeighbor, &made) ||
        !made) {
        return nullptr;
    }
    const tRecord record(static_cast<cIQVNeighbor*>(made));
    record->Release();
    mPersons[neighborId] = record;
    record->Init(static_cast<int16_t>(neighborId), definition);
    if (cIYXPersistResource* const resource = record->AsPersistResource()) {
        resource->SetKey(RecordKey(mKey.mGroup, neighborId));
    }
    if (record->GetGUID() != 0) {
        mByGUID[record->GetGUID()] = record;
    }
    mChanged = true;
    return record;
}

void cQVNeighborManager::UnlinkFromFamilyTree(int16_t neighborId)
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    if (!globals) {
        return;
    }
    const cJBAutoRefCount<cIQVFamilyRelationshipArray> tree =
        YXCOM_Interface<cIYXUnknown, cIQVFamilyRelationshipArray>(globals->GetFamilyRelationshipArray(),
                                                                  kIID_cIQVFamilyRelationshipArray);
    if (tree) {
        const uint16_t person = static_cast<uint16_t>(neighborId);
        // Dropping the person's own entry leaves the links the relatives
        // hold toward the id, which the next person given the freed id
        // would inherit: unlink every relative first.
        std::vector<uint16_t> relatives;
        if (cIQVFamilyRelationship* const links = tree->GetRelationship(person)) {
            for (const uint32_t kind : {kQVLinkFirstParent, kQVLinkSecondParent, kQVLinkSpouse}) {
                uint16_t relative = 0;
                if (links->GetRelative(kind, &relative)) {
                    relatives.push_back(relative);
                }
            }
            links->GetSiblings(&relatives);
            links->GetChildren(&relatives);
        }
        for (const uint16_t relative : relatives) {
            tree->Unlink(person, relative);
        }
        tree->RemovePerson(person);
    }
    const cJBAutoRefCount<cIQVGeneticsManager> genetics =
        YXCOM_Interface<cIYXUnknown, cIQVGeneticsManager>(globals->GetGeneticsManager(), kIID_cIQVGeneticsManager);
    if (genetics) {
        genetics->RemoveGeneticData(neighborId);
    }
}

void cQVNeighborManager::RemoveNeighbor(int32_t neighborId)
{
    const auto found = mPersons.find(neighborId);
    if (found == mPersons.end()) {
        return;
    }
    QVPeopleMessage(kQVMsgPersonRemoved, static_cast<uint32_t>(neighborId), false);
    const tRecord record = found->second;
    const auto indexed = mByGUID.find(record->GetGUID());
    if (indexed != mByGUID.end() && indexed->second == record) {
        mByGUID.erase(indexed);
    }
    mPersons.erase(neighborId);
    for (const auto& entry : mPersons) {
        if (cQVRelationshipTable* const table = entry.second->GetRelationshipTable()) {
            table->Remove(static_cast<uint16_t>(neighborId));
        }
    }
    if (cQVRelationshipTable* const table = record->GetRelationshipTable()) {
        table->Clear(true);
    }
    UnlinkFromFamilyTree(static_cast<int16_t>(neighborId));
    record->Reset();
    if (cIQVPersistSystem* const persist = QVPersistSystem()) {
        persist->DeleteResource(RecordKey(mKey.mGroup, neighborId));
    }
}

void cQVNeighborManager::TouchInventories()
{
    // The neighbourhood record makes a person's inventory when first asked
    // for it.
    cIQVGlobals* const globals = QVFamilyGlobals();
    if (const cJBAutoRefCount<cIQVNeighborhood> neighborhood = YXCOM_Interface<cIYXUnknown, cIQVNeighborhood>(
            globals ? globals->GetNeighborhood() : nullptr, kIID_cIQVNeighborhood)) {
        for (const auto& entry : mPersons) {
            neighborhood->GetNeighborInventory(static_cast<int16_t>(entry.first));
        }
        return;
    }
    const sQVPersonLinks& links = QVPersonLinks();
    if (!links.getNeighborInventoryTokens) {
        return;
    }
    std::vector<cJBAutoRefCount<cIQVInventoryToken>> tokens;
    for (const auto& entry : mPersons) {
        tokens.clear();
        links.getNeighborInventoryTokens(static_cast<int16_t>(entry.first), tokens);
    }
}

// ---- User-made characters and data exchange: their failure answers -------------------------------------

int32_t cQVNeighborManager::GetSafeCharacterNum()
{
    return mUserFileCounter;
}

int32_t cQVNeighborManager::CreateUserCharacter(cIQVNeighbor** out, uint32_t, uint8_t, uint8_t, int32_t)
{
    if (out) {
        *out = nullptr;
    }
    return -1;
}

int32_t cQVNeighborManager::DeleteUserCharacter(cIQVNeighbor*)
{
    return -1;
}

int32_t cQVNeighborManager::RemoveUserCharacter(cIQVNeighbor*, bool)
{
    return -1;
}

bool cQVNeighborManager::DeleteCharacterResources(std::vector<cIYXUnknown*>&, bool)
{
    return false;
}

void cQVNeighborManager::DeleteUserCharactersWithValue67(int32_t) {}

int32_t cQVNeighborManager::CountUserCharacters()
{
    int32_t count = 0;
    for (const auto& entry : mPersons) {
        count += entry.second->IsUserCharacter() ? 1 : 0;
    }
    return count;
}

bool cQVNeighborManager::Collect(cIYXUnknown*)
{
    return false;
}

bool cQVNeighborManager::Export(cIYXUnknown*)
{
    return false;
}

bool cQVNeighborManager::Import(cIYXUnknown*)
{
    return false;
}

// ---- Persist resource -----------------------------------------------------------------------------------

cIYXPersistResource* cQVNeighborManager::AsPersistResource()
{
    return this;
}

cYXPersistResourceKey cQVNeighborManager::GetKey()
{
    return mKey;
}

bool cQVNeighborManager::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

uint32_t cQVNeighborManager::GetType()
{
    return mKey.mType;
}

uint32_t cQVNeighborManager::GetGroup()
{
    return mKey.mGroup;
}

uint32_t cQVNeighborManager::GetInstance()
{
    return mKey.mInstance;
}

bool cQVNeighborManager::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVNeighborManager::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVNeighborManager::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

uint32_t cQVNeighborManager::GetRefCount()
{
    return RefCount();
}
