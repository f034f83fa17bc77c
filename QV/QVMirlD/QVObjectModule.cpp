#include "QV/QVMirlD/QVObjectModule.h"

#include "QV/QVMirlD/QVObject.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectFunctionTable.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "QV/QVMirlD/QVTreeTable.h"
#include "QV/QVMirlD/QVTreeTableEntry.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <algorithm>
#include <limits>

namespace {

// The object-function indexes whose objects are kept in sets (24 is listed
// twice, as the game lists it).
constexpr int32_t kModuleFunctionIndexes[] = {16, 17, 18, 19, 20, 21, 24, 25, 14, 28, 26, 29, 24, 31, 42, 44, 15, 53};
// The id word of a registered object: no run flags, tick counter -1.
constexpr uint32_t kModuleRegisteredWord = 0x0000ffff;
constexpr int32_t kModuleHighestId = std::numeric_limits<int16_t>::max();
constexpr int32_t kModuleObjectIdField = 11;

const std::unordered_set<cQVObject*>& ModuleEmptyObjectSet()
{
    static const std::unordered_set<cQVObject*> empty;
    return empty;
}

int32_t ModuleDefinitionField(cQVObject* object, int32_t field)
{
    cIMarloObjectDefinition* const definition = object->GetDefinitionData();
    return definition ? definition->GetFieldValue(field) : 0;
}

uint32_t ModuleKindGUID(cQVObject* object)
{
    cIQVObjectSelector* const kind = object->GetObjectSelector();
    return kind ? kind->GetGUID() : 0;
}

} // namespace

void cQVObjectGroup::RemoveMember(int16_t id)
{
    const auto found = std::find(mMembers.begin(), mMembers.end(), id);
    if (found != mMembers.end()) {
        mMembers.erase(found);
    }
}

int16_t cQVObjectGroup::GetMember(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < mMembers.size() ? mMembers[static_cast<size_t>(index)] : 0;
}

// ---- Construction, start and end ------------------------------------------------------------------------

cMarloObjectModule::cMarloObjectModule()
    : mAds(kQVAdPersonKinds, std::vector<std::vector<sQVObjectWithAds>>(kQVAdMotives)),
      mMessageTypes{0x2b4d18f6, 0x0b4cf313, 0x2b4cf319, 172, 169, 154, 163, 139, 140},
      mFunctionIndexSets(kQVFunctionIndexCount),
      mRoomGraph(new cMarloObjectRoomConnectivityGraph(this))
{
    mObjectSlots.reserve(1024);
    mType13Or18Objects.reserve(8);
}

cMarloObjectModule::~cMarloObjectModule() = default;

bool cMarloObjectModule::Init()
{
    if (mInitialised) {
        return true;
    }
    if (cIYXMessageServer2* const server = YXMessageServer2()) {
        for (const uint32_t type : mMessageTypes) {
            server->AddNotification(static_cast<cIYXMessageTarget2*>(this), type);
        }
    }
    ResetObjectTable();
    mInitialised = true;
    return true;
}

void cMarloObjectModule::Shutdown()
{
    if (cIYXMessageServer2* const server = YXMessageServer2()) {
        for (const uint32_t type : mMessageTypes) {
            server->RemoveNotification(static_cast<cIYXMessageTarget2*>(this), type);
        }
    }
    if (mInitialised) {
        // Unregistered without messages; held while the slots empty.
        const std::vector<cJBAutoRefCount<cQVObject>> registered(mObjectSlots.begin(), mObjectSlots.end());
        // Newest first: each is then at the front of the order and the back
        // of its GUID entry.
        for (auto object = registered.rbegin(); object != registered.rend(); ++object) {
            if (*object) {
                UnregisterObject(*object);
            }
        }
        mObjectsByGUID.clear();
        mObjectList.clear();
        mObjectSlots.clear();
        mIdTable.clear();
        mInitialised = false;
    }
    ClearAggregates();
    ClearObjectGroups();
}

void cMarloObjectModule::ResetObjectTable()
{
    mObjectSlots.clear();
    mIdTable.clear();
}

bool cMarloObjectModule::DoMessage(cIYXMessage2* message)
{
    const cJBAutoRefCount<cIYXMessage2Standard> standard =
        YXCOM_Interface<cIYXMessage2, cIYXMessage2Standard>(message, kIID_cIYXMessage2Standard);
    if (!standard) {
        return false;
    }
    switch (standard->GetType()) {
    case 139:
        mRoomGraph->Build();
        return true;
    case 140:
    case 154:
    case 163:
    case 169:
    case 172:
    case 0x0b4cf313:
    case 0x2b4cf319:
    case 0x2b4d18f6:
        return true;
    default:
        return false;
    }
}

// ---- Aggregates -----------------------------------------------------------------------------------------

bool cMarloObjectModule::AddAggregate(uint32_t id, cIMarloObjectModuleAggregate* aggregate)
{
    if (!aggregate || mAggregates.count(id) != 0) {
        return false;
    }
    mAggregates[id] = aggregate;
    return true;
}

bool cMarloObjectModule::QueryAggregate(uint32_t id, uint32_t iid, void** out)
{
    const auto found = mAggregates.find(id);
    return found != mAggregates.end() && found->second->QueryInterface(iid, out);
}

bool cMarloObjectModule::RemoveAggregate(uint32_t id)
{
    return mAggregates.erase(id) != 0;
}

void cMarloObjectModule::AggregatesObjectRegistered(cQVObject* object)
{
    for (const auto& aggregate : mAggregates) {
        aggregate.second->ObjectRegistered(object);
    }
}

// ---- The object table -----------------------------------------------------------------------------------

uint32_t* cMarloObjectModule::IdWord(int32_t id)
{
    return id >= 1 && static_cast<size_t>(id) <= mIdTable.size() ? &mIdTable[static_cast<size_t>(id) - 1] : nullptr;
}

int16_t cMarloObjectModule::AddObject(cQVObject* object, int32_t id)
{
    if (!object) {
        return 0;
    }
    if (id == 0) {
        const auto free = std::find(mObjectSlots.begin(), mObjectSlots.end(), nullptr);
        id = static_cast<int32_t>(free - mObjectSlots.begin()) + 1;
    }
    // Ids are 16-bit: an id read from a save beyond them, or a full table,
    // registers nothing rather than growing the table past what an id holds.
    if (id < 1 || id > kModuleHighestId) {
        return 0;
    }
    if (mObjectSlots.size() < static_cast<size_t>(id)) {
        mObjectSlots.resize(static_cast<size_t>(id));
        mIdTable.resize(static_cast<size_t>(id), 0);
    }
    cJBAutoRefCount<cQVObject>& slot = mObjectSlots[static_cast<size_t>(id) - 1];
    if (slot) {
        return 0;
    }
    slot = object;
    mIdTable[static_cast<size_t>(id) - 1] = kModuleRegisteredWord;
    object->SetObjectID(static_cast<int16_t>(id));
    object->SetObjectData(kModuleObjectIdField, static_cast<int16_t>(id));
    mObjectList.push_front(object);

    void* person = nullptr;
    if (object->QueryInterface(kIID_cIQVPerson, &person) && person) {
        mPersons.emplace_back(static_cast<cIQVPerson*>(person));
        static_cast<cIQVPerson*>(person)->Release();
    }
    const int32_t objectType = ModuleDefinitionField(object, 9);
    if (objectType == 13 || objectType == 18) {
        mType13Or18Objects.emplace_back(object);
    }
    mObjectsByGUID[ModuleKindGUID(object)].emplace_back(object);
    AddAdvertisements(object);
    RefreshFunctionIndexes(object);
    AggregatesObjectRegistered(object);
    return static_cast<int16_t>(id);
}

cQVObject* cMarloObjectModule::GetObject(int32_t id)
{
    return id >= 1 && static_cast<size_t>(id) <= mObjectSlots.size()
               ? static_cast<cQVObject*>(mObjectSlots[static_cast<size_t>(id) - 1])
               : nullptr;
}

cQVObject* cMarloObjectModule::GetLiveObject(int32_t id)
{
    cQVObject* const object = GetObject(id);
    return object && !object->TestObjectFlags(kQVObjectDeletionRequested | kQVObjectDestroyed) ? object : nullptr;
}

bool cMarloObjectModule::HasObjectsOfGUID(uint32_t guid)
{
    const auto found = mObjectsByGUID.find(guid);
    return found != mObjectsByGUID.end() && !found->second.empty();
}

cQVObject* cMarloObjectModule::GetFirstObjectOfGUID(uint32_t guid)
{
    const auto found = mObjectsByGUID.find(guid);
    return found == mObjectsByGUID.end() || found->second.empty() ? nullptr
                                                                   : static_cast<cQVObject*>(found->second.front());
}

const std::unordered_set<cQVObject*>& cMarloObjectModule::GetObjectsWithFunction(int32_t index)
{
    return index >= 0 && index < kQVFunctionIndexCount ? mFunctionIndexSets[static_cast<size_t>(index)]
                                                       : ModuleEmptyObjectSet();
}

void cMarloObjectModule::GetPersons(std::vector<cIQVPerson*>& out)
{
    out.clear();
    for (const cJBAutoRefCount<cIQVPerson>& person : mPersons) {
        out.push_back(person);
    }
}

// ---- Indexes --------------------------------------------------------------------------------------------

void cMarloObjectModule::AddAdvertisements(cQVObject* object)
{
    cIQVObjectSelector* const kind = object->GetObjectSelector();
    cIQVTreeTable* const table = kind ? kind->GetTreeTable(false) : nullptr;
    if (!table || table->GetMotiveCount() <= 0 || ModuleDefinitionField(object, 8) > 0) {
        return;
    }
    for (int32_t position = 0; position < table->GetEntryCount(); ++position) {
        cIQVTreeTableEntry* const entry = table->GetEntryAt(position);
        if (!entry) {
            continue;
        }
        for (int32_t personKind = 0; personKind < kQVAdPersonKinds; ++personKind) {
            for (int32_t motive = 0; motive < kQVAdMotives; ++motive) {
                if (!entry->HasAd(motive, personKind)) {
                    continue;
                }
                std::vector<sQVObjectWithAds>& set = mAds[static_cast<size_t>(personKind)][static_cast<size_t>(motive)];
                const auto held = std::find_if(set.begin(), set.end(), [object](const sQVObjectWithAds& item) {
                    return item.object == object;
                });
                if (held != set.end()) {
                    held->entries.push_back(position);
                } else {
                    set.push_back(sQVObjectWithAds{cJBAutoRefCount<cQVObject>(object), {position}});
                }
            }
        }
    }
}

void cMarloObjectModule::RefreshFunctionIndexes(cQVObject* object)
{
    cIQVObjectSelector* const kind = object->GetObjectSelector();
    cIMarloObjectFunctionTable* const functions = kind ? kind->GetFunctionTable() : nullptr;
    for (const int32_t index : kModuleFunctionIndexes) {
        std::unordered_set<cQVObject*>& set = mFunctionIndexSets[static_cast<size_t>(index)];
        if (functions && (functions->GetTreeA(index) != 0 || functions->GetTreeB(index) != 0)) {
            set.insert(object);
        } else {
            set.erase(object);
        }
    }
}

int32_t cMarloObjectModule::GetObjectsWithAds(uint16_t motiveMask, int32_t personKind,
                                              std::vector<const std::vector<sQVObjectWithAds>*>& out)
{
    if (personKind < 0 || personKind >= kQVAdPersonKinds) {
        return 0;
    }
    out.clear();
    int32_t count = 0;
    for (int32_t motive = 0; motive < kQVAdMotives; ++motive) {
        if ((motiveMask & (1u << motive)) == 0) {
            continue;
        }
        const std::vector<sQVObjectWithAds>& set = mAds[static_cast<size_t>(personKind)][static_cast<size_t>(motive)];
        out.push_back(&set);
        count += static_cast<int32_t>(set.size());
    }
    return count;
}

void cMarloObjectModule::GetAdCounts(int32_t personKind, int32_t counts[kQVAdMotives])
{
    for (int32_t motive = 0; motive < kQVAdMotives; ++motive) {
        counts[motive] = personKind >= 0 && personKind < kQVAdPersonKinds
                             ? static_cast<int32_t>(mAds[static_cast<size_t>(personKind)][static_cast<size_t>(motive)].size())
                             : 0;
    }
}

// ---- Run flags, tick counters, groups -------------------------------------------------------------------

void cMarloObjectModule::SetObjectTickCounter(int32_t id, int32_t value)
{
    if (uint32_t* const word = IdWord(id)) {
        *word = (*word & 0xffff0000u) | (static_cast<uint32_t>(value) & 0xffffu);
    }
}

int16_t cMarloObjectModule::GetObjectTickCounter(int32_t id)
{
    const uint32_t* const word = IdWord(id);
    return word ? static_cast<int16_t>(*word & 0xffffu) : int16_t(0);
}

void cMarloObjectModule::SetObjectRunFlag(int32_t id, int32_t flag, bool on)
{
    uint32_t* const word = IdWord(id);
    if (!word) {
        return;
    }
    const uint32_t bits = static_cast<uint32_t>(flag & 0xffff) << 16;
    *word &= ~bits;
    if (on) {
        *word |= bits;
    }
}

bool cMarloObjectModule::TestObjectRunFlag(int32_t id, int32_t flag)
{
    const uint32_t* const word = IdWord(id);
    return word && (*word & (static_cast<uint32_t>(flag & 0xffff) << 16)) != 0;
}

cQVObjectGroup* cMarloObjectModule::GetObjectGroup(int32_t group)
{
    const auto found = mObjectGroups.find(group);
    return found == mObjectGroups.end() ? nullptr : static_cast<cQVObjectGroup*>(found->second);
}

int32_t cMarloObjectModule::NewObjectGroup()
{
    int32_t id = 0;
    for (const auto& group : mObjectGroups) {
        if (group.first > id) {
            break;
        }
        id = group.first + 1;
    }
    mObjectGroups[id] = new cQVObjectGroup();
    return id;
}

void cMarloObjectModule::DeleteObjectGroup(int32_t group)
{
    mObjectGroups.erase(group);
}
