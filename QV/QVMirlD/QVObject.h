#pragma once

// The game object as the behaviour thread sees it: a behaviour object whose
// primitives go to its aggregates first, then to its own dispatcher, which
// calls the handler the opcode table names; its per-tick run entry; and the
// plain-text report of its behaviour stack. The object's data and its
// services (runnable flag, data words, the multi-tile lead, the environment
// report, named tree calls, object names) are reached through the hooks
// below, which the full game object fills.

#include "QV/QVMirlD/QVMarloObject.h"

#include <cstdint>
#include <string>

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

class cQVObject : public cMarloObject {
public:
    cQVObject();
    ~cQVObject() override;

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
    virtual int16_t GetObjectID() { return 0; }
    virtual void GetSelectorName(std::string& out) { out.clear(); }
    virtual bool IsRunnable() { return false; }
    // Object data word i; 0 here.
    virtual int16_t GetObjectData(int32_t /*index*/) { return 0; }
    virtual void SetObjectData(int32_t /*index*/, int16_t /*value*/) {}
    // The lead of the object's multi-tile group when that is another object
    // with definition data; null otherwise.
    virtual cQVObject* FindMultiTileLead() { return nullptr; }
    virtual void ReportEnvironmentChanges(int32_t /*tickCount*/, bool /*advanced*/) {}
    virtual void FlushFootprintUpdate() {}
    // The handler of CallNamedTree (28); without one the node is not
    // supported.
    virtual int32_t CallNamedTree(cQVTreeStackElem& frame, XPrimParam& operands);
    // The selector name of the object with that id, when the object module
    // knows one.
    virtual bool FindObjectName(int16_t /*objectId*/, std::string& /*name*/) { return false; }
    // The text of the thread's error code.
    virtual void DescribeError(std::string& out);

private:
    // The frame just below the first stop frame, or the top frame; null
    // when the stack is empty or its bottom frame is a stop frame.
    cQVTreeStackElem* FindOwnTopFrame();
    void WriteFrameReport(cIYXOStream& stream, int32_t index, cQVTreeStackElem& frame);
    void StoreConfigFlags(int16_t flags);
};
