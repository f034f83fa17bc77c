#pragma once

// The object module: the per-lot owner of the lot's behaviour objects. It
// gives each object its 16-bit id, keeps the objects in its id table, its
// visiting order and the indexes the simulation asks (by kind GUID, by
// object function, by advertised motive, persons, object groups), and
// forwards object life-cycle events to the plug-ins attached to it.

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVObject.h"
#include "QV/QVMirlD/QVRoomConnectivityGraph.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"

#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>


class cIQVTreeTable;

constexpr uint32_t kCLSID_cMarloObjectModule = 0x4f626a4d; // 'ObjM'
constexpr uint32_t kIID_cIMarloObjectModule = 0x9b3648f8;
constexpr uint32_t kIID_cIMarloObjectModuleTarget = 0x452294aa;
constexpr uint32_t kIID_cIMarloObjectModuleAggregate = 0x9b3648f9;

// Primary flag word bits of an object that the module reads and sets.
constexpr uint32_t kQVObjectDeletionRequested = 0x10000;
constexpr uint32_t kQVObjectDestroyed = 0x20000;

// The person kinds and motives of the advertisement table.
constexpr int32_t kQVAdPersonKinds = 15;
constexpr int32_t kQVAdMotives = 16;
// Object-function indexes whose objects the module keeps in sets.
constexpr int32_t kQVFunctionIndexCount = 59;

// A plug-in the module tells of object life-cycle events.
class cIMarloObjectModuleAggregate : public cIYXUnknown {
public:
    // True when the aggregate made the object (out, asked for iid).
    virtual bool CreateObject(uint32_t iid, void** out, cIQVObjectSelector* kind, cQVObject* lead) = 0;
    virtual void ObjectCreated(cQVObject* object) = 0;
    virtual void ObjectAdded(cQVObject* object) = 0;
    virtual void ObjectRegistered(cQVObject* object) = 0;
    virtual void ObjectRemoved(cQVObject* object) = 0;
    virtual bool Update() = 0;

protected:
    ~cIMarloObjectModuleAggregate() = default;
};

JB_INTERFACE_ID(cIMarloObjectModuleAggregate);

// An object in one advertisement set, with the positions of its tree-table
// entries that advertise there.
struct sQVObjectWithAds {
    cJBAutoRefCount<cQVObject> object;
    std::vector<int32_t> entries;
};

// A list of object ids that belong together.
class cQVObjectGroup : public cJBUnknownT<cJBCountPlain, cIYXUnknown> {
public:
    void AddMember(int16_t id) { mMembers.push_back(id); }
    // The first occurrence.
    void RemoveMember(int16_t id);
    int16_t GetMember(int32_t index) const;
    int32_t GetMemberCount() const { return static_cast<int32_t>(mMembers.size()); }

private:
    std::vector<int16_t> mMembers;
};

class cIMarloObjectModule : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    virtual bool AddAggregate(uint32_t id, cIMarloObjectModuleAggregate* aggregate) = 0;
    virtual bool QueryAggregate(uint32_t id, uint32_t iid, void** out) = 0;
    virtual bool RemoveAggregate(uint32_t id) = 0;
    // Registers the object under the id (0: the lowest free one); the id,
    // or 0 when the id is taken or no int16 id is left.
    virtual int16_t AddObject(cQVObject* object, int32_t id) = 0;
    virtual cQVObject* GetObject(int32_t id) = 0;
    // Null also while the object's deletion is under way.
    virtual cQVObject* GetLiveObject(int32_t id) = 0;
    virtual int32_t GetObjectSlotCount() = 0;
    virtual const std::list<cQVObject*>& GetObjectList() = 0;
    virtual bool HasObjectsOfGUID(uint32_t guid) = 0;
    virtual std::vector<cJBAutoRefCount<cQVObject>>& GetObjectsOfGUID(uint32_t guid) = 0;
    virtual cQVObject* GetFirstObjectOfGUID(uint32_t guid) = 0;
    virtual const std::vector<cJBAutoRefCount<cQVObject>>& GetType13Or18Objects() = 0;
    virtual const std::unordered_set<cQVObject*>& GetObjectsWithFunction(int32_t index) = 0;
    // The sets of the motives of the mask for the person kind, as ranges;
    // the number of entries in them. A kind outside 0..14 gives 0 and leaves
    // out as it is.
    virtual int32_t GetObjectsWithAds(uint16_t motiveMask, int32_t personKind,
                                      std::vector<const std::vector<sQVObjectWithAds>*>& out) = 0;
    virtual void GetAdCounts(int32_t personKind, int32_t counts[kQVAdMotives]) = 0;
    // The id's word: run flags in the high half, tick counter in the low.
    virtual void SetObjectTickCounter(int32_t id, int32_t value) = 0;
    virtual int16_t GetObjectTickCounter(int32_t id) = 0;
    virtual void SetObjectRunFlag(int32_t id, int32_t flag, bool on) = 0;
    virtual bool TestObjectRunFlag(int32_t id, int32_t flag) = 0;
    virtual cQVObjectGroup* GetObjectGroup(int32_t group) = 0;
    virtual int32_t NewObjectGroup() = 0;
    virtual void DeleteObjectGroup(int32_t group) = 0;
    virtual void ClearObjectGroups() = 0;
    virtual uint32_t GetClassID() = 0;

protected:
    ~cIMarloObjectModule() = default;
};

JB_INTERFACE_ID(cIMarloObjectModule);

class cMarloObjectModule
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIMarloObjectModule, kIID_cIMarloObjectModule>,
                         cJBFace<cIYXMessageTarget2, kIID_cIYXUnknown, kIID_cIMarloObjectModuleTarget>,
                         cJBFace<cIQVObjectModule, kIID_cIQVObjectModule>> {
public:
    cMarloObjectModule();
    ~cMarloObjectModule() override;

    // cIMarloObjectModule
    bool Init() override;
    void Shutdown() override;
    bool AddAggregate(uint32_t id, cIMarloObjectModuleAggregate* aggregate) override;
    bool QueryAggregate(uint32_t id, uint32_t iid, void** out) override;
    bool RemoveAggregate(uint32_t id) override;
    int16_t AddObject(cQVObject* object, int32_t id) override;
    cQVObject* GetObject(int32_t id) override;
    cQVObject* GetLiveObject(int32_t id) override;
    int32_t GetObjectSlotCount() override { return static_cast<int32_t>(mObjectSlots.size()); }
    const std::list<cQVObject*>& GetObjectList() override { return mObjectList; }
    bool HasObjectsOfGUID(uint32_t guid) override;
    std::vector<cJBAutoRefCount<cQVObject>>& GetObjectsOfGUID(uint32_t guid) override { return mObjectsByGUID[guid]; }
    cQVObject* GetFirstObjectOfGUID(uint32_t guid) override;
    const std::vector<cJBAutoRefCount<cQVObject>>& GetType13Or18Objects() override { return mType13Or18Objects; }
    const std::unordered_set<cQVObject*>& GetObjectsWithFunction(int32_t index) override;
    int32_t GetObjectsWithAds(uint16_t motiveMask, int32_t personKind,
                              std::vector<const std::vector<sQVObjectWithAds>*>& out) override;
    void GetAdCounts(int32_t personKind, int32_t counts[kQVAdMotives]) override;
    void SetObjectTickCounter(int32_t id, int32_t value) override;
    int16_t GetObjectTickCounter(int32_t id) override;
    void SetObjectRunFlag(int32_t id, int32_t flag, bool on) override;
    bool TestObjectRunFlag(int32_t id, int32_t flag) override;
    cQVObjectGroup* GetObjectGroup(int32_t group) override;
    int32_t NewObjectGroup() override;
    void DeleteObjectGroup(int32_t group) override;
    void ClearObjectGroups() override { mObjectGroups.clear(); }
    uint32_t GetClassID() override { return kCLSID_cMarloObjectModule; }

    // cIQVObjectModule
    cIQVObject* GetObjectByID(int16_t) override { return nullptr; }
    void GetObjects(std::vector<cIQVObject*>& out) override { out.clear(); }
    void GetPersons(std::vector<cIQVPerson*>& out) override;

    // cIYXMessageTarget2
    bool DoMessage(cIYXMessage2* message) override;

    // Empties the object slots and the id table.
    void ResetObjectTable();
    // Adds the object's advertisements and puts it into the function sets
    // where its function table has a tree.
    void AddAdvertisements(cQVObject* object);
    void RefreshFunctionIndexes(cQVObject* object);
    void AggregatesObjectRegistered(cQVObject* object);
    void ClearAggregates() { mAggregates.clear(); }
    cMarloObjectRoomConnectivityGraph* GetRoomConnectivityGraph() { return mRoomGraph; }

    // Deletion: a request marks and queues; Update destroys what is queued;
    // destruction ends in the final removal, which unregisters the object.
    void DeleteObject(int32_t id, bool notify);
    void DeleteObjectWhenIdle(int32_t id);
    void ProcessIdleDeletions();
    void ProcessPendingDeletions();
    void DestroyObject(int32_t id);
    void RemoveAllObjects();
    void DestroyObjectsOffLot();
    void NotifyHeldObjects(cQVObject* person);
    // The per-frame work; deletions wait while paused.
    bool Update(bool paused);
    const std::vector<int16_t>& GetPendingDeletions() const { return mPendingDeletions; }
    const std::vector<int16_t>& GetIdleDeletions() const { return mIdleDeletions; }

protected:
    // Whether the object's place is a tile of the lot, as the world
    // database says; objects without a world count as on the lot.
    virtual bool IsObjectOnLot(cQVObject* object);

private:
    void FinalRemoval(int32_t id, bool notify);
    void UnregisterObject(cQVObject* object);
    void RemoveAdvertisements(cQVObject* object);
    void SendModuleMessage(uint32_t type, uint32_t data1);
    // The word of a registered id; null outside 1..slot count.
    uint32_t* IdWord(int32_t id);

    std::vector<std::vector<std::vector<sQVObjectWithAds>>> mAds;
    bool mInitialised = false;
    std::vector<cJBAutoRefCount<cQVObject>> mObjectSlots;
    std::vector<uint32_t> mIdTable;
    std::list<cQVObject*> mObjectList;
    std::vector<int16_t> mPendingDeletions;
    std::vector<int16_t> mIdleDeletions;
    std::map<uint32_t, std::vector<cJBAutoRefCount<cQVObject>>> mObjectsByGUID;
    std::vector<cJBAutoRefCount<cIQVPerson>> mPersons;
    std::vector<cJBAutoRefCount<cQVObject>> mType13Or18Objects;
    std::unordered_map<uint32_t, cJBAutoRefCount<cIMarloObjectModuleAggregate>> mAggregates;
    std::vector<uint32_t> mMessageTypes;
    std::map<int32_t, cJBAutoRefCount<cQVObjectGroup>> mObjectGroups;
    // Registered objects only; the object slots hold them.
    std::vector<std::unordered_set<cQVObject*>> mFunctionIndexSets;
    cJBAutoRefCount<cMarloObjectRoomConnectivityGraph> mRoomGraph;
};
