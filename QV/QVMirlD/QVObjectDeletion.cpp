// The object module's deletion: requests, idle deletions, destruction, the
// final removal and unregistering, and removing every object at once.

#include "QV/QVMirlD/QVObjectModule.h"

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <algorithm>

namespace {

constexpr uint32_t kDeletionRemovedFlag = 64;
constexpr uint32_t kDeletionQuietFlag = 0x1000;
constexpr uint32_t kDeletionInUseFlag = 1;
constexpr int32_t kDeletionUseCountField = 62;
constexpr int32_t kDeletionHeldFunction = 3;
constexpr uint32_t kDeletionBeingDeleted = kQVObjectDeletionRequested | kQVObjectDestroyed;

bool DeletionUnderWay(cQVObject* object)
{
    return object && object->TestObjectFlags(kDeletionBeingDeleted);
}

int32_t DeletionObjectType(cQVObject* object)
{
    cIMarloObjectDefinition* const definition = object ? object->GetDefinitionData() : nullptr;
    return definition ? definition->GetFieldValue(9) : 0;
}

cIQVObjectFolder* DeletionFolder()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    const cJBAutoRefCount<cIQVObjectFolder> folder =
        YXCOM_Interface<cIYXUnknown, cIQVObjectFolder>(globals ? globals->GetObjectFolder() : nullptr,
                                                       kIID_cIQVObjectFolder);
    // The globals keep the folder.
    return folder;
}

// Placeholders and characters keep the persons they hold on the lot.
bool DeletionKeepsHeldPersons(cQVObject* object)
{
    const int32_t type = DeletionObjectType(object);
    if (type == 16 || type == 17) {
        return true;
    }
    cIQVObjectFolder* const folder = DeletionFolder();
    cIQVObjectSelector* const kind = object->GetObjectSelector();
    return folder && kind && (kind == folder->GetPlaceholderObject() || kind == folder->GetPlaceholderPerson());
}

template <class T>
void DeletionEraseFirst(std::vector<T>& list, const T& value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    if (found != list.end()) {
        list.erase(found);
    }
}

} // namespace

void cMarloObjectModule::SendModuleMessage(uint32_t type, uint32_t data1)
{
    cIYXMessageServer2* const server = YXMessageServer2();
    void* made = nullptr;
    if (!server || !server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) || !made) {
        return;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> message(static_cast<cIYXMessage2Standard*>(made));
    message->Release();
    message->SetType(type);
    message->SetData1(data1);
    server->MessageSend(message);
}

bool cMarloObjectModule::IsObjectOnLot(cQVObject*)
{
    return true;
}

bool cMarloObjectModule::Update(bool paused)
{
    bool updated = false;
    for (const auto& aggregate : mAggregates) {
        updated = aggregate.second->Update() || updated;
    }
    if (!paused) {
        ProcessIdleDeletions();
        ProcessPendingDeletions();
    }
    return updated;
}

void cMarloObjectModule::NotifyHeldObjects(cQVObject* person)
{
    if (!person) {
        return;
    }
    std::vector<int16_t> held;
    person->GetHeldObjectIds(held);
    for (const int16_t id : held) {
        cQVObject* const object = id != 0 ? GetObject(id) : nullptr;
        if (object && !DeletionUnderWay(object)) {
            object->RunObjectFunction(kDeletionHeldFunction);
        }
    }
}

void cMarloObjectModule::DeleteObject(int32_t id, bool notify)
{
    cQVObject* const object = GetObject(id);
    if (!object || DeletionUnderWay(object)) {
        return;
    }
    // What lies in a container that is already going goes with it.
    if (!object->IsPerson()) {
        for (cQVObject* container = object->GetContainerObject(); container;
             container = container->GetContainerObject()) {
            if (DeletionUnderWay(container)) {
                return;
            }
            if (container == object) {
                break;
            }
        }
    }
    if (object->TestObjectFlags2(kDeletionInUseFlag)) {
        object->SetObjectFlags2(kDeletionInUseFlag, false);
        mIdleDeletions.erase(std::remove(mIdleDeletions.begin(), mIdleDeletions.end(), static_cast<int16_t>(id)),
                             mIdleDeletions.end());
    }
    object->SetObjectFlags(kQVObjectDeletionRequested, true);
    if (object->IsPerson()) {
        NotifyHeldObjects(object);
        cQVObject* const container = object->GetContainerObject();
        const int32_t type = DeletionObjectType(container);
        if (container && type != 18 && type != 13 && !DeletionUnderWay(container)) {
            container->RunObjectFunction(kDeletionHeldFunction);
        }
    }
    // Mark what it holds, and what that holds, persons excepted.
    std::vector<cQVObject*> marking{object};
    while (!marking.empty()) {
        cQVObject* const holder = marking.back();
        marking.pop_back();
        std::vector<int16_t> held;
        holder->GetHeldObjectIds(held);
        for (const int16_t heldId : held) {
            cQVObject* const inside = heldId != 0 ? GetObject(heldId) : nullptr;
            if (!inside || inside == object || DeletionObjectType(inside) == 2 ||
                inside->TestObjectFlags(kQVObjectDeletionRequested)) {
                continue;
            }
            inside->SetObjectFlags(kQVObjectDeletionRequested, true);
            marking.push_back(inside);
        }
    }
    object->LeaveWorld(true, false);
    object->SetObjectFlags(kDeletionQuietFlag, !notify);
    mPendingDeletions.push_back(static_cast<int16_t>(id));
}

void cMarloObjectModule::DeleteObjectWhenIdle(int32_t id)
{
    cQVObject* const object = GetObject(id);
    if (!object || object->TestObjectFlags(kQVObjectDeletionRequested) || object->TestObjectFlags2(kDeletionInUseFlag)) {
        return;
    }
    if (object->GetObjectData(kDeletionUseCountField) > 0) {
        object->SetObjectFlags2(kDeletionInUseFlag, true);
        mIdleDeletions.push_back(static_cast<int16_t>(id));
        return;
    }
    DeleteObject(id, true);
}

void cMarloObjectModule::ProcessIdleDeletions()
{
    std::vector<int16_t> due;
    for (auto entry = mIdleDeletions.begin(); entry != mIdleDeletions.end();) {
        cQVObject* const object = GetObject(*entry);
        if (object && object->TestObjectFlags2(kDeletionInUseFlag) &&
            object->GetObjectData(kDeletionUseCountField) > 0) {
            ++entry;
            continue;
        }
        if (object && object->TestObjectFlags2(kDeletionInUseFlag)) {
            due.push_back(*entry);
        }
        entry = mIdleDeletions.erase(entry);
    }
    for (const int16_t id : due) {
        DeleteObject(id, true);
    }
}

void cMarloObjectModule::ProcessPendingDeletions()
{
    while (!mPendingDeletions.empty()) {
        const int16_t id = mPendingDeletions.front();
        mPendingDeletions.erase(mPendingDeletions.begin());
        cQVObject* const object = GetObject(id);
        if (object && object->TestObjectFlags(kQVObjectDeletionRequested)) {
            DestroyObject(id);
        }
    }
}

void cMarloObjectModule::DestroyObject(int32_t id)
{
    cQVObject* const object = GetObject(id);
    if (!object || object->TestObjectFlags(kQVObjectDestroyed)) {
        return;
    }
    // Held until the removal is through.
    const cJBAutoRefCount<cQVObject> held(object);
    object->SetObjectFlags(kQVObjectDestroyed, true);
    if (object->IsPerson() && !object->TestObjectFlags(kQVObjectDeletionRequested)) {
        NotifyHeldObjects(object);
    }
    object->LeaveWorld(true, false);
    cQVObject* const container = object->GetContainerObject();
    if (container && !DeletionUnderWay(container) && (object->IsPerson() || DeletionKeepsHeldPersons(object))) {
        container->ContentsChanged(nullptr, 0);
    }
    FinalRemoval(id, true);
}

void cMarloObjectModule::FinalRemoval(int32_t id, bool notify)
{
    cQVObject* const object = GetObject(id);
    if (!object) {
        return;
    }
    const cJBAutoRefCount<cQVObject> held(object);
    object->PrepareRemoval();
    SendModuleMessage(130, static_cast<uint32_t>(id));
    object->SetObjectFlags(kDeletionRemovedFlag, true);
    if (notify) {
        object->ContentsChanged(nullptr, 0);
    }
    if (object->IsInWorld()) {
        object->LeaveWorld(true, false);
    }
    const bool keepsPersons = DeletionKeepsHeldPersons(object);
    std::vector<int16_t> heldIds;
    object->GetHeldObjectIds(heldIds);
    for (const int16_t heldId : heldIds) {
        cQVObject* const inside = heldId != 0 ? GetObject(heldId) : nullptr;
        if (!inside) {
            continue;
        }
        if (keepsPersons && DeletionObjectType(inside) == 2) {
            inside->LeaveWorld(true, false);
            inside->ContentsChanged(nullptr, 0);
        } else {
            DestroyObject(heldId);
        }
    }
    UnregisterObject(object);
    // Copied first: forgetting may not change the list, but the walk must
    // not depend on it.
    const std::vector<cQVObject*> remaining(mObjectList.begin(), mObjectList.end());
    for (cQVObject* const other : remaining) {
        other->ForgetObjectID(static_cast<int16_t>(id));
    }
    SendModuleMessage(131, static_cast<uint32_t>(id));
}

void cMarloObjectModule::RemoveAdvertisements(cQVObject* object)
{
    for (auto& row : mAds) {
        for (auto& set : row) {
            set.erase(std::remove_if(set.begin(), set.end(),
                                     [object](const sQVObjectWithAds& item) { return item.object == object; }),
                      set.end());
        }
    }
}

void cMarloObjectModule::UnregisterObject(cQVObject* object)
{
    const int16_t id = object->GetObjectID();
    if (GetObject(id) != object) {
        return;
    }
    const cJBAutoRefCount<cQVObject> held(object);
    mObjectSlots[static_cast<size_t>(id) - 1] = nullptr;
    DeletionEraseFirst(mPendingDeletions, id);
    DeletionEraseFirst(mIdleDeletions, id);
    const auto listed = std::find(mObjectList.begin(), mObjectList.end(), object);
    if (listed != mObjectList.end()) {
        mObjectList.erase(listed);
    }
    void* personFace = nullptr;
    if (object->QueryInterface(kIID_cIQVPerson, &personFace) && personFace) {
        cIQVPerson* const person = static_cast<cIQVPerson*>(personFace);
        person->Release();
        mPersons.erase(std::remove(mPersons.begin(), mPersons.end(), person), mPersons.end());
    }
    mType13Or18Objects.erase(std::remove(mType13Or18Objects.begin(), mType13Or18Objects.end(), object),
                             mType13Or18Objects.end());
    RemoveAdvertisements(object);
    for (auto& set : mFunctionIndexSets) {
        set.erase(object);
    }
    for (auto& byGUID : mObjectsByGUID) {
        auto& list = byGUID.second;
        const auto found = std::find(list.rbegin(), list.rend(), object);
        if (found != list.rend()) {
            list.erase(std::next(found).base());
            break;
        }
    }
    for (const auto& aggregate : mAggregates) {
        aggregate.second->ObjectRemoved(object);
    }
    object->CleanUpAfterUnregister();
    const int32_t groupId = object->GetObjectGroupID();
    if (groupId != -1) {
        const auto group = mObjectGroups.find(groupId);
        if (group != mObjectGroups.end()) {
            group->second->RemoveMember(id);
            if (group->second->GetMemberCount() == 0) {
                mObjectGroups.erase(group);
            }
        }
    }
}

void cMarloObjectModule::RemoveAllObjects()
{
    mPersons.clear();
    mType13Or18Objects.clear();
    for (auto& byGUID : mObjectsByGUID) {
        byGUID.second.clear();
    }
    while (!mObjectList.empty()) {
        cQVObject* const object = mObjectList.front();
        if (!object) {
            mObjectList.pop_front();
            continue;
        }
        const cJBAutoRefCount<cQVObject> held(object);
        object->LeaveWorld(true, true);
        SendModuleMessage(130, static_cast<uint32_t>(object->GetObjectID()));
        object->SetObjectFlags(kDeletionRemovedFlag, true);
        const size_t before = mObjectList.size();
        UnregisterObject(object);
        // An object whose slot holds another is dropped from the order all
        // the same, so the walk ends.
        if (mObjectList.size() == before) {
            mObjectList.pop_front();
        }
    }
    mPendingDeletions.clear();
    if (cIQVObjectFolder* const folder = DeletionFolder()) {
        for (int32_t index = 0; index < folder->GetGlobalObjectCount(); ++index) {
            cIQVObjectSelector* const kind = folder->GetObjectAt(index);
            if (kind && kind->IsInUse()) {
                while (kind->RemoveUse() > 0) {
                }
                kind->SetKeepLoaded(false);
            }
        }
    }
    SendModuleMessage(132, 0);
}

void cMarloObjectModule::DestroyObjectsOffLot()
{
    // The ids are collected first: destroying an object changes the list
    // and destroys what it holds, wherever that lies in the list.
    std::vector<int16_t> offLot;
    for (cQVObject* const object : mObjectList) {
        if (!IsObjectOnLot(object)) {
            offLot.push_back(object->GetObjectID());
        }
    }
    for (const int16_t id : offLot) {
        cQVObject* const object = GetObject(id);
        if (object && !object->TestObjectFlags(kQVObjectDestroyed)) {
            DestroyObject(id);
        }
    }
}
