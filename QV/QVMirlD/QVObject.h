#pragma once

// The game object as the behaviour thread sees it: a behaviour object whose
// primitives go to its aggregates first, then to its own dispatcher, which
// calls the handler the opcode table names; its per-tick run entry; and the
// plain-text report of its behaviour stack. The object's data and its
// services (runnable flag, data words, the multi-tile lead, the environment
// report, named tree calls, object names) are reached through the hooks
// below, which the full game object fills.

#include "QV/QVMirlD/QVRoomConnectivityEdge.h"
#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVMarloObject.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVInventoryToken.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/QVObjectSlot.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "QV/QVMirlD/QVRelationshipTable.h"
#include "QV/QVMirlD/QVTreeTable.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/JBStream.h"

#include <cstdint>
#include <map>
#include <queue>
#include <string>
#include <vector>

// The game object itself, as the object module and named tree calls ask
// for it.
constexpr uint32_t kIID_cQVObjectSelf = 0x099c7f5a;
// The part of a multi-tile object, which a part answers besides the game
// object's own ids.
constexpr uint32_t kIID_cIMarloMTObject = 0x5a6216f6;
// The class ids the object is saved under: a plain object, and the part of
// a multi-tile object being placed.
constexpr uint32_t kQVObjectSaveClassID = 0x584f424a;      // 'XOBJ'
constexpr uint32_t kQVMultiTileSaveClassID = 0x584d544f;   // 'XMTO'
constexpr int32_t kQVObjectDataCount = 115;
constexpr int32_t kQVObjectTempCount = 8;
constexpr int32_t kQVObjectInventoryFieldCount = 8;
constexpr int32_t kQVObjectMinAttributeCount = 8;
constexpr int32_t kQVObjectMaxArrayCount = 256;
constexpr int32_t kQVObjectArrayReserve = 16;
constexpr int32_t kQVMotiveCount = 16;
// Definition fields the construction reads.
constexpr int32_t kQVDefinitionFieldAttributeCount = 58;
constexpr int32_t kQVDefinitionFieldArrayCount = 59;
// The data word that mirrors the semi-global attribute count.
constexpr int32_t kQVObjectDataSemiGlobalCount = 79;
// The data word whose read refreshes the object module's marker.
constexpr int32_t kQVObjectDataMarkerField = 25;
constexpr int16_t kQVOpcodeExpression = 2;

// A motive float as a 16-bit behaviour value: NaN gives 0 and values beyond
// the 16-bit range saturate, so a damaged motive never reaches an undefined
// conversion. Rounding sends halves away from zero; otherwise the value is
// truncated toward zero.
int16_t QVMotiveToInt16(float value, bool round);

// Opcodes the dispatcher knows by name.
constexpr int16_t kQVOpcodeTutorial = 10;
constexpr int16_t kQVOpcodeCallNamedTree = 28;
constexpr int16_t kQVOpcodeChangeLight = 111;
constexpr int16_t kQVOpcodeDebug = 115;
// The object data words that count down once per run.
constexpr int32_t kQVObjectDataRunCountdownA = 87;
constexpr int32_t kQVObjectDataRunCountdownB = 25;
// The simulator global mirrored into the "marloConfigFlags" property.
constexpr int16_t kQVGlobalConfigFlags = 53;

class cQVObject;

// A primitive handler of the game object: (object, frame, operand record)
// -> the primitive's result; behaviour errors are thrown.
typedef int32_t (*tQVPrimitiveHandler)(cQVObject& object, cQVTreeStackElem& frame, XPrimParam& operands);

// The game object's handler of an opcode; null when it has none.
tQVPrimitiveHandler QVObjectPrimitiveHandler(int32_t opcode);

// Debug (115): true, whatever its operands hold.
int32_t QVDebugPrimitive(cQVObject& object, cQVTreeStackElem& frame, XPrimParam& operands);

// Expression (2): arithmetic, comparisons and stores on two operands.
int32_t QVExpressionPrimitive(cQVObject& object, cQVTreeStackElem& frame, XPrimParam& operands);

class cIQVNeighbor;

// The behaviour object with the game object's own faces; the behaviour
// object's count is the one count of the game object.
typedef cJBUnknownT<cJBCountOf<cMarloObject>, cJBFace<cIQVObject, kIID_cIQVObject>,
                    cJBFace<cIYXSerializable, kIID_cIYXSerializable>>
    tQVObjectFaces;

class cQVObject : public tQVObjectFaces {
public:
    // One timer the object runs: the tree to run when the counter reaches
    // 0, and what the object that set it passed.
    struct cObjectTimerDetail {
        int32_t counter = 0;
        int32_t treeId = 0;
        int32_t reload = 0;
        // Bit 0 repeats; bit 1: an update of the timer also sets the counter.
        int32_t flags = 0;
        int32_t timerId = 0;
        int16_t setterId = 0;
        int16_t params[8] = {};
    };

    // One queued effect; the queue keeps the greatest priority on top.
    struct cEffectQueueDetail {
        int32_t kind = 0;
        cJBAutoRefCount<cIYXUnknown> effect;
        // 100000 while the effect plays.
        int32_t priority = 0;
        // In simulator ticks.
        int32_t expiry = 0;
        int32_t spare = 0;
        cJBAutoRefCount<cIYXUnknown> target;

        bool operator<(const cEffectQueueDetail& other) const { return priority < other.priority; }
    };

    // Where a resolved operand lives, so that a writer can store into it.
    struct cValueRef {
        int16_t count = 0;
        int16_t index = 0;
        int16_t* element = nullptr;
        int16_t minimum = -32768;
        int16_t maximum = 32767;
    };

    cQVObject();
    // The object module's construction: the kind's definition sizes the
    // attributes and object arrays. The module is not counted.
    cQVObject(cIQVObjectSelector* selector, cIQVObjectModule* module);
    ~cQVObject() override;

    // ---- Object data.
    int16_t GetTemp(int32_t index) const;
    void SetTemp(int32_t index, int16_t value);
    int16_t GetAttribute(int32_t index) const;
    void SetAttribute(int32_t index, int16_t value);
    int16_t GetAttributeCount() const { return static_cast<int16_t>(mAttributes.size()); }
    int16_t GetSemiGlobalAttribute(int32_t index) const;
    void SetSemiGlobalAttribute(int32_t index, int16_t value);
    int16_t GetSemiGlobalAttributeCount() const { return static_cast<int16_t>(mSemiGlobalAttributes.size()); }
    int16_t GetInventoryField(int32_t index) const;
    void SetObjectID(int16_t id) { mObjectID = id; }
    // The object's flag word (see mObjectFlags); the object module uses
    // 0x10000 deletion requested, 0x20000 destroyed, 64 removed, 128 started.
    bool TestObjectFlags(uint32_t mask) const { return (mObjectFlags & mask) != 0; }
    void SetObjectFlags(uint32_t mask, bool on) { mObjectFlags = on ? (mObjectFlags | mask) : (mObjectFlags & ~mask); }
    cIQVObjectModule* GetObjectModule() const { return mObjectModule; }
    cIQVObjectSelector* GetObjectSelector() const { return mSelector; }
    cIMarloObjectDefinition* GetDefinitionData() const { return mDefinition; }
    cIQVStringSet* GetStringSet() const { return mStringSet; }
    cIQVInventoryToken* GetInventoryToken() const { return mInventoryToken; }
    cIQVRelationshipTable* GetRelationshipTable() const { return mRelationships; }
    // Drops what the object holds before the object module lets it go:
    // aggregates, string set, arrays, token, relationships, definition, the
    // selector's use, tables, slots and designs.
    virtual void ReleaseAll();

    // ---- The game object interface, as records and services use it.
    // The object's data tables; null until it has some.
    cIQVDataTables* GetDataTables() override { return mDataTables; }
    // The object's kind is described by its definition data (see
    // GetDefinitionData); the person-record definition face is a person's.
    cIQVObjectDefinition* GetObjectDefinition() override { return nullptr; }
    // Runs the tree of that name from the object's own behaviour at once,
    // with the parameter as its first argument; temp 0 afterwards goes to
    // temp0. False when there is no such tree or the run answers false.
    bool RunFunctionByName(const char* name, int16_t parameter, int16_t& temp0) override;
    // Runs one of the object's own trees at once with the arguments.
    bool RunPrivateTree(uint16_t treeId, const std::vector<int16_t>& arguments) override;
    // The interaction table set on the object, else its kind's.
    cIQVTreeTable* GetTreeTable() override;
    // Finds the tree id of the name in the behaviour and runs it at once;
    // false when there is none.
    bool RunTreeByName(cIQVBehavior* behavior, int16_t stackObjectId, const char* name, const int16_t* args,
                       int16_t runTag, uint8_t writeProtect, bool keepTemps);

    // ---- Saving. The class id is the plain object's; the record itself
    // is not written by this class, so both calls answer false and a caller
    // never takes an empty record for a saved object.
    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kQVObjectSaveClassID; }

    // ---- Values with a setter and a getter.
    int32_t GetPersistInt() const { return mPersistInt; }
    void SetPersistInt(int32_t value) { mPersistInt = value; }
    // The flag and the value are set and read together.
    void SetPendingValue(bool flag, int32_t value)
    {
        mPendingFlag = flag ? 1 : 0;
        mPendingValue = value;
    }
    bool GetPendingValue(int32_t& value) const
    {
        value = mPendingValue;
        return mPendingFlag != 0;
    }
    void SetRunnable(bool runnable) { mRunnable = runnable ? 1 : 0; }
    int32_t GetLevel() const { return mLevel; }

    // ---- Containment slots, in order; null past the last.
    int32_t GetContainerSlotCount() const { return static_cast<int32_t>(mContainerSlots.size()); }
    cIQVObjectSlot* GetContainerSlot(int32_t index) const;
    // Called while releasing; the person shuts its queues down.
    virtual void HookC() {}

    // ---- Object arrays. A negative or too large array number selects no
    // array, a negative or too large element index no element.
    int16_t GetArrayCount() const { return static_cast<int16_t>(mArrays.size()); }
    std::vector<int16_t>* GetArray(int16_t array);
    int16_t GetArraySize(int16_t array);
    int16_t GetArrayElement(int16_t array, int16_t element);
    int16_t* GetArrayElementPtr(int16_t array, int16_t element);
    void SetArrayElement(int16_t array, int16_t element, int16_t value);
    int16_t GetArrayCursor(int16_t array);
    void SetArrayCursor(int16_t array, int16_t value);
    int16_t* GetArrayCursorPtr(int16_t array);
    int16_t* GetCursorElementPtr(int16_t array);
    void SetCursorElement(int16_t array, int16_t value);

    // The value of a (kind, index) operand, and where it lives. The
    // reference, the motive-address and spare outputs may be absent. Under
    // write protection only the frame's own kinds keep their reference.
    // Behaviour errors are thrown.
    virtual int16_t ResolveValue(int16_t kind, int16_t index, cValueRef* ref, float** valueAddress,
                                 int32_t* spare, bool writeProtected, uint8_t recordAccess);
    int16_t EvaluateOperand(uint8_t owner, int16_t data, int32_t, int32_t, int32_t, int32_t, int32_t) override
    {
        return ResolveValue(static_cast<int8_t>(owner), data, nullptr, nullptr, nullptr, false, 0);
    }

    // ---- Person and world hooks; a plain object is no person.
    virtual bool IsPerson() { return false; }
    // The person's motive float; null when there is none.
    virtual float* GetMotiveCell(int32_t /*index*/) { return nullptr; }
    // The person's 201 person-data values; null when it has none.
    virtual int16_t* GetPersonDataArray() { return nullptr; }
    // The neighbour record of the person this object is, through the game
    // globals' neighbour manager; null for an object that is no person or
    // a person without a record. No reference added.
    virtual cIQVNeighbor* FindNeighborRecord();
    // True when the object answers the multi-tile part's interface.
    bool IsMultiTilePart();
    // The definition array of a kind (a base and a count): the kind's
    // definition fields 0 to 107. Null base without a definition.
    virtual int16_t* GetDefinitionArray(cIQVObjectSelector* selector, int32_t& count);
    // The light level of a room, 0 to 1.
    virtual float GetIlluminationAt(int16_t /*roomId*/) { return 0.0f; }
    // The world's answers about a room (outside, level, floor tiles, deck,
    // objects of sub-type 22, walls), by query number 1 to 7.
    virtual int16_t RoomQuery(int16_t /*query*/, int16_t /*roomId*/) { return 0; }
    // The yes/no query of the lot-level service that Expression's "less
    // than" asks when the left value is 137; no service answers no.
    virtual bool AskLotLevelQuery() { return false; }
    // The live game object of that id, through the object module.
    virtual cQVObject* FindObjectByID(int16_t objectId);

    cMarloObject* GetBehaviorObject() override { return this; }
    int32_t RunPrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node) override
    {
        return ExecutePrimitive(frame, node);
    }
    // The simulator's per-object call runs RunBehavior.
    bool Run(int32_t tickCount, bool advancing, bool firstOfFrame) override
    {
        return RunBehavior(tickCount, advancing, firstOfFrame);
    }

    // Aggregates, then the dispatcher, then in every case the aggregates'
    // after-notification and the footprint flush; a node nobody took is a
    // named tree call (28) or error 5. -1 when nobody set a result.
    virtual int32_t ExecutePrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node);
    // The game object's dispatcher: Tutorial answers true, the opcode
    // table's handler runs, animation primitives no aggregate took go to the
    // multi-tile lead; false for any other opcode.
    virtual bool DispatchPrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node, int32_t& result);
    // One tick of the object's behaviour.
    virtual bool RunBehavior(int32_t tickCount, bool advancing, bool firstOfFrame);
    // The object's thread as text, innermost call first; nothing is written
    // without a stream.
    void WriteStackReport(cIYXOStream* stream);

    // ---- Hooks the full game object fills.
    int16_t GetObjectID() override { return mObjectID; }
    virtual void GetSelectorName(std::string& out) { out.clear(); }
    virtual bool IsRunnable() { return mRunnable != 0; }
    // Object data word i; 0 outside 0 to 114.
    int16_t GetObjectData(int32_t index) override;
    void SetObjectData(int32_t index, int16_t value) override;
    // The lead of the object's multi-tile group when that is another object
    // with definition data; null otherwise.
    virtual cQVObject* FindMultiTileLead() { return nullptr; }
    virtual void ReportEnvironmentChanges(int32_t /*tickCount*/, bool /*advanced*/) {}
    // A portal object's edges between rooms, one for each direction it can
    // be passed in, with the owner id given; a plain object has none.
    virtual void GetPortalEdges(int16_t /*owner*/, std::vector<cMarloObjectRoomConnectivityEdge>& out) { out.clear(); }
    // What the object module asks of an object while it deletes it: its
    // container and the ids of what it holds, its place in the world, and
    // the operations it runs before and after it is removed.
    virtual cQVObject* GetContainerObject() { return nullptr; }
    virtual void GetHeldObjectIds(std::vector<int16_t>& out) { out.clear(); }
    virtual bool IsInWorld() { return false; }
    virtual void LeaveWorld(bool /*removing*/, bool /*quietly*/) {}
    virtual void ContentsChanged(cQVObject* /*object*/, int32_t /*value*/) {}
    virtual void PrepareRemoval() {}
    virtual void CleanUpAfterUnregister() {}
    virtual void ForgetObjectID(int16_t /*objectId*/) {}
    // The object group the object names; -1 for none.
    virtual int32_t GetObjectGroupID() { return -1; }
    // Runs tree B of the object function when it is not 0.
    virtual void RunObjectFunction(int32_t /*function*/) {}
    // The second flag word: 1 in use.
    bool TestObjectFlags2(uint32_t mask) const { return (mObjectFlags2 & mask) != 0; }
    void SetObjectFlags2(uint32_t mask, bool on) { mObjectFlags2 = on ? (mObjectFlags2 | mask) : (mObjectFlags2 & ~mask); }
    // Runs the tree of the context object's behaviour as a check for this
    // object with nine parameters; false when it does not pass.
    virtual bool RunCheckTree(cQVObject* /*context*/, int16_t /*treeId*/, const int16_t* /*params*/) { return false; }
    virtual void FlushFootprintUpdate() {}
    // The handler of CallNamedTree (28): finds a tree by the name a string
    // table holds and runs it at once or pushes it onto this thread.
    virtual int32_t CallNamedTree(cQVTreeStackElem& frame, XPrimParam& operands);

    // ---- Tree pushes and nested runs.
    using cQVTreeMirl::PushTree;
    // The kind's behaviour; null without a selector.
    cIQVBehavior* GetTreeSource();
    // Pushes a tree of the behaviour onto this thread with the stack object
    // as the new frame's stack object; args hold 256 values or are null.
    virtual bool PushTree(cQVObject& stackObject, const int16_t* args, cIQVBehavior* behavior, int16_t treeId,
                          int32_t hookArgument, int16_t startKind);
    // As PushTree, with the other object's behaviour and the other object
    // as stack object.
    virtual bool PushTreeFromObject(cQVObject& other, const int16_t* args, int16_t treeId, int32_t hookArgument,
                                    int16_t startKind);
    // Runs the tree at once on this thread; with keepTemps the temps are
    // put back afterwards.
    virtual bool RunTreeWithTemps(cIQVBehavior* behavior, int16_t stackObjectId, int16_t treeId, const int16_t* args,
                                  int16_t runTag, uint8_t writeProtect, bool keepTemps);
    // Called after every push with its stack object; the person records
    // whom it interacts with.
    virtual void HookH(cQVObject& /*stackObject*/, int32_t /*hookArgument*/) {}
    // The selector name of the object with that id, when the object module
    // knows one.
    virtual bool FindObjectName(int16_t /*objectId*/, std::string& /*name*/) { return false; }
    // The text of the thread's error code.
    virtual void DescribeError(std::string& out);

protected:
    void* FindInterface(uint32_t iid) override;
    // The containment slots, which the slot rebuild fills.
    std::vector<cJBAutoRefCount<cIQVObjectSlot>>& ContainerSlots() { return mContainerSlots; }

    // The per-instance state the object's placement, timers, slots, designs
    // and saved record read and write.
    int16_t mUpdateNesting = 0;
    uint8_t mInitialised = 0;
    // Bit 0 keeps the placement header of a record read for the same kind;
    // bit 2 makes the load fix-up reset and re-initialise the object.
    uint32_t mCreationFlags = 0;
    int32_t mStoredWord = 0;
    // 16.16 fixed point.
    int32_t mLocationX = 0;
    int32_t mLocationY = 0;
    int32_t mLevel = 1;
    int16_t mReportedRoom = -1;
    int16_t mReportedData7 = 0;
    int16_t mReportedData86 = 0;
    uint8_t mInEnvironmentScore = 0;
    float mPlacementElevation = 0.0f;
    float mSecondFloat = 0.0f;
    // Bits 0 to 4 a five-bit value; 0x40 held outside the world; 0x100 a
    // behaviour error is pending; 0x400 no idle sleep under a tracer;
    // 0x10000 and 0x20000 killed; 0x40000 a reset is in progress.
    uint32_t mObjectFlags = 0;
    uint16_t mSecondFlags = 0;
    cJBAutoRefCount<cIYXUnknown> mExtraInterface;
    cJBAutoRefCount<cIQVTreeTable> mInteractionTable;
    std::vector<cJBAutoRefCount<cIQVObjectSlot>> mContainerSlots;
    std::vector<cJBAutoRefCount<cIYXUnknown>> mRoutingSlots;
    std::vector<cJBAutoRefCount<cIYXUnknown>> mTargetSlots;
    int16_t mSavedTemps[kQVObjectTempCount] = {};
    uint8_t mTempsSaved = 0;
    int32_t mPersistInt = -1;
    // Subset name to design, in name order.
    std::map<std::string, cJBAutoRefCount<cIYXUnknown>> mDesigns;
    uint8_t mRunnable = 1;
    uint8_t mFootprintUpdatePending = 0;
    uint8_t mFootprintUpdateRunning = 0;
    uint8_t mFootprintCacheValid = 0;
    int32_t mEnvironmentRegion = -1;
    int32_t mReportedRegion = -1;
    uint8_t mResetPending = 0;
    uint8_t mPendingFlag = 0;
    int32_t mPendingValue = 0;
    int16_t mLinkedObjectId = 0;
    uint8_t mFootprintReregistered = 1;
    int16_t mLastPortalPosition[2] = {-1, -1};
    cJBAutoRefCount<cIQVDataTables> mDataTables;
    std::vector<cObjectTimerDetail> mTimers;
    std::priority_queue<cEffectQueueDetail> mEffectQueue;

private:
    void ConstructData();
    // The semi-global group's attribute-label count.
    static int32_t CountSemiGlobalAttributes(cIQVObjectSelector* selector);
    // The object of the current frame's stack-object id; null when there is
    // no frame or no such object.
    cQVObject* FindStackObject();
    cQVObject& RequireStackObject(int16_t missingError);
    int16_t ResolveKind(int16_t kind, int16_t index, cValueRef& ref, float** valueAddress, uint8_t recordAccess);
    // Kinds 16, 20, 48 and 49: the id held in a containment slot.
    int16_t ResolveSlotOccupant(int16_t kind, int16_t index);
    // Kinds 21 and 51: a field of the stack object's definition.
    int16_t ResolveDefinitionField(int16_t kind, int16_t index, cValueRef& ref);
    // Kinds 26 and 47: an entry of a behaviour-constants table.
    int16_t ResolveConstant(int16_t kind, int16_t index);

    // The frame just below the first stop frame, or the top frame; null
    // when the stack is empty or its bottom frame is a stop frame.
    cQVTreeStackElem* FindOwnTopFrame();
    void WriteFrameReport(cIYXOStream& stream, int32_t index, cQVTreeStackElem& frame);
    void StoreConfigFlags(int16_t flags);

    cJBAutoRefCount<cIQVObjectSelector> mSelector;
    cIQVObjectModule* mObjectModule = nullptr;
    cJBAutoRefCount<cIMarloObjectDefinition> mDefinition;
    cJBAutoRefCount<cIQVStringSet> mStringSet;
    cJBAutoRefCount<cIQVInventoryToken> mInventoryToken;
    cJBAutoRefCount<cIQVRelationshipTable> mRelationships;
    std::vector<int16_t> mAttributes;
    std::vector<int16_t> mSemiGlobalAttributes;
    int16_t mTemps[kQVObjectTempCount] = {};
    int16_t mData[kQVObjectDataCount] = {};
    int16_t mInventoryFields[kQVObjectInventoryFieldCount] = {};
    std::vector<std::vector<int16_t>> mArrays;
    std::vector<int16_t> mArrayCursors;
    int16_t mObjectID = 0;
    uint32_t mObjectFlags2 = 0;
    bool mSelectorInUse = false;
};
