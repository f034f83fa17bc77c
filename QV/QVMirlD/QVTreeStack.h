#pragma once

// The stack of one behaviour thread: one frame for each behaviour tree that
// runs, the tree called last on top. A frame records the tree and node it
// stands at, its stack object, its parameters and locals, who started the
// tree, and the behaviour that resolves its tree id. Frames are counted
// objects; the stack holds one reference to each.

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kIID_cIQVTreeStackElem = 0x7a53b3dd;
constexpr uint32_t kIID_cIQVTreeStack = 0x7abea0d5;

// The tree word of a frame that runs no tree: the stop frame of a run-now
// call. Bit 15 of any other tree word is the frame's break flag.
constexpr uint16_t kQVStopFrameTreeWord = 0xFFFF;
constexpr uint16_t kQVFrameBreakFlag = 0x8000;
// The most frames a thread can hold: a push is refused above 1000 frames.
constexpr uint32_t kQVMaxStackFrames = 1001;

// A behaviour error: thrown by primitives and the interpreter, caught by the
// thread's run loops. Codes below 1000 are the primitives' (and 17, a call
// of a tree the behaviour lacks); 1000 to 1106 are the interpreter's.
struct cQVBehaviorError {
    int16_t code;
};

// The stack's own error: an index outside the stack. It is not a behaviour
// code and has no text in the error table; the run loops report it as 1002.
enum eQVTreeStackError : int32_t { kQVTreeStackIndexError = 1002 };

struct cQVTreeStackError {
    eQVTreeStackError code;
};

// Throws a behaviour error.
[[noreturn]] void QVThrowBehaviorError(int16_t code);

class cQVTreeStackElem;
class cQVTreeStack;

// Writes and reads a frame's behaviour: how a behaviour is named in a saved
// thread is the saver's business.
class cIQVBehaviorRefWriter {
public:
    virtual bool WriteBehavior(cIYXOStream& stream, cIQVBehavior* behavior) = 0;

protected:
    ~cIQVBehaviorRefWriter() = default;
};

class cIQVBehaviorRefReader {
public:
    // Stores the behaviour read (or none) in out; false on a failed read.
    virtual bool ReadBehavior(cIYXIStream& stream, cJBAutoRefCount<cIQVBehavior>& out) = 0;

protected:
    ~cIQVBehaviorRefReader() = default;
};

class cIQVTreeStackElem : public cIYXUnknown {
public:
    virtual int16_t GetOwnerId() const = 0;
    virtual void SetOwnerId(int16_t id) = 0;
    virtual int16_t GetContextId() const = 0;
    virtual void SetContextId(int16_t id) = 0;
    virtual int16_t GetStartKind() const = 0;
    virtual void SetStartKind(int16_t kind) = 0;
    // The low 15 bits of the tree word; -1 for a stop frame.
    virtual int16_t GetTreeId() const = 0;
    // -1 makes a stop frame; any other id keeps the break flag.
    virtual void SetTreeId(int16_t id) = 0;
    virtual int16_t* GetStackObjectIdPtr() = 0;
    virtual int16_t GetStackObjectId() const = 0;
    virtual void SetStackObjectId(int16_t id) = 0;
    virtual uint16_t GetNodeIndex() const = 0;
    virtual void SetNodeIndex(uint16_t index) = 0;
    virtual uint8_t GetWriteProtect() const = 0;
    virtual void SetWriteProtect(uint8_t flag) = 0;
    virtual bool IsReentry() const = 0;
    virtual void SetReentry(bool flag) = 0;
    // No reference added.
    virtual cIQVBehavior* GetBehavior() const = 0;
    virtual void SetBehavior(cIQVBehavior* behavior) = 0;
    virtual bool IsBreakSet() const = 0;
    // A stop frame keeps its word.
    virtual void SetBreak(bool set) = 0;
    virtual uint8_t GetSpareFlag() const = 0;
    virtual void SetSpareFlag(uint8_t flag) = 0;
    virtual uint8_t GetParamCount() const = 0;
    virtual uint8_t GetLocalCount() const = 0;
    // Resize the values to the count; added values are 0.
    virtual void SetParamCount(uint8_t count) = 0;
    virtual void SetLocalCount(uint8_t count) = 0;
    // 0 outside the count.
    virtual int16_t GetParam(int32_t index) const = 0;
    virtual int16_t GetLocal(int32_t index) const = 0;
    // Ignored outside the count.
    virtual void SetParam(int32_t index, int16_t value) = 0;
    // The first values of the array, as many as n and the count allow; a
    // null array does nothing.
    virtual void SetParams(int32_t count, const int16_t* values) = 0;
    // The index must be below the local count.
    virtual void SetLocal(int32_t index, int16_t value) = 0;
    // For writes in place; the index must be below the count. The address
    // is dead once the count changes.
    virtual int16_t* GetParamPtr(int32_t index) = 0;
    virtual int16_t* GetLocalPtr(int32_t index) = 0;
    virtual uint16_t GetOperandLent() const = 0;
    virtual void SetOperandLent(uint16_t flag) = 0;
    // The tree's text from the behaviour, or "No behavior".
    virtual void Describe(std::string& out) const = 0;
    virtual bool Write(cIYXOStream& stream, cIQVBehaviorRefWriter& writer) const = 0;
    // The stream's save version decides the layout; defaultId becomes owner
    // and context of frames saved before they were kept.
    virtual bool Read(cIYXIStream& stream, cIQVBehaviorRefReader& reader, int16_t defaultId) = 0;
    virtual cQVTreeStackElem* AsFrame() = 0;
    virtual const cQVTreeStackElem* AsFrame() const = 0;

protected:
    ~cIQVTreeStackElem() = default;
};

JB_INTERFACE_ID(cIQVTreeStackElem);

class cIQVTreeStack : public cIYXUnknown {
public:
    // Removes every frame and reserves room for n.
    virtual void Reset(int32_t count) = 0;
    // A new frame asked for the interface; the stack keeps no reference.
    virtual bool CreateFrame(uint32_t iid, void** out) = 0;
    virtual void PushFrame(cIQVTreeStackElem* frame) = 0;
    // Throws behaviour error 1001 on an empty stack.
    virtual void PopFrame() = 0;
    virtual void ClearFrames() = 0;
    // Counted from the bottom; null outside the stack.
    virtual cIQVTreeStackElem* GetFrame(int32_t index) = 0;
    virtual const cIQVTreeStackElem* GetFrame(int32_t index) const = 0;
    virtual int32_t GetDepth() const = 0;
    virtual bool Write(cIYXOStream& stream, cIQVBehaviorRefWriter& writer) const = 0;
    virtual bool Read(cIYXIStream& stream, cIQVBehaviorRefReader& reader, int16_t defaultId) = 0;
    virtual cQVTreeStack* AsStack() = 0;
    virtual const cQVTreeStack* AsStack() const = 0;

protected:
    ~cIQVTreeStack() = default;
};

JB_INTERFACE_ID(cIQVTreeStack);

class cQVTreeStackElem : public cJBUnknownT<cJBCountPlain, cIQVTreeStackElem> {
public:
    // Every field 0, no behaviour, no values.
    cQVTreeStackElem();
    ~cQVTreeStackElem() override;

    // Frames come from the frame allocator.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    int16_t GetOwnerId() const override { return mOwnerId; }
    void SetOwnerId(int16_t id) override { mOwnerId = id; }
    int16_t GetContextId() const override { return mContextId; }
    void SetContextId(int16_t id) override { mContextId = id; }
    int16_t GetStartKind() const override { return mStartKind; }
    void SetStartKind(int16_t kind) override { mStartKind = kind; }
    int16_t GetTreeId() const override;
    void SetTreeId(int16_t id) override;
    int16_t* GetStackObjectIdPtr() override { return &mStackObjectId; }
    int16_t GetStackObjectId() const override { return mStackObjectId; }
    void SetStackObjectId(int16_t id) override { mStackObjectId = id; }
    uint16_t GetNodeIndex() const override { return mNodeIndex; }
    void SetNodeIndex(uint16_t index) override { mNodeIndex = index; }
    uint8_t GetWriteProtect() const override { return mWriteProtect; }
    void SetWriteProtect(uint8_t flag) override { mWriteProtect = flag; }
    bool IsReentry() const override { return mReentry != 0; }
    void SetReentry(bool flag) override { mReentry = flag ? 1 : 0; }
    cIQVBehavior* GetBehavior() const override { return mBehavior; }
    void SetBehavior(cIQVBehavior* behavior) override { mBehavior = behavior; }
    bool IsBreakSet() const override;
    void SetBreak(bool set) override;
    uint8_t GetSpareFlag() const override { return mSpareFlag; }
    void SetSpareFlag(uint8_t flag) override { mSpareFlag = flag; }
    uint8_t GetParamCount() const override { return static_cast<uint8_t>(mParams.size()); }
    uint8_t GetLocalCount() const override { return static_cast<uint8_t>(mLocals.size()); }
    void SetParamCount(uint8_t count) override { mParams.resize(count, 0); }
    void SetLocalCount(uint8_t count) override { mLocals.resize(count, 0); }
    int16_t GetParam(int32_t index) const override;
    int16_t GetLocal(int32_t index) const override;
    void SetParam(int32_t index, int16_t value) override;
    void SetParams(int32_t count, const int16_t* values) override;
    void SetLocal(int32_t index, int16_t value) override;
    int16_t* GetParamPtr(int32_t index) override { return &mParams[static_cast<size_t>(index)]; }
    int16_t* GetLocalPtr(int32_t index) override { return &mLocals[static_cast<size_t>(index)]; }
    uint16_t GetOperandLent() const override { return mOperandLent; }
    void SetOperandLent(uint16_t flag) override { mOperandLent = flag; }
    void Describe(std::string& out) const override;
    bool Write(cIYXOStream& stream, cIQVBehaviorRefWriter& writer) const override;
    bool Read(cIYXIStream& stream, cIQVBehaviorRefReader& reader, int16_t defaultId) override;
    cQVTreeStackElem* AsFrame() override { return this; }
    const cQVTreeStackElem* AsFrame() const override { return this; }

    // The whole tree word, break flag included.
    uint16_t GetTreeWord() const { return mTreeWord; }

private:
    uint16_t mTreeWord = 0;
    int16_t mStackObjectId = 0;
    uint16_t mNodeIndex = 0;
    uint32_t mReentry = 0;
    uint8_t mWriteProtect = 0;
    int16_t mOwnerId = 0;
    int16_t mContextId = 0;
    int16_t mStartKind = 0;
    uint8_t mSpareFlag = 0;
    cJBAutoRefCount<cIQVBehavior> mBehavior;
    std::vector<int16_t> mParams;
    std::vector<int16_t> mLocals;
    uint16_t mOperandLent = 0;
};

// Lives inside the interpreter that owns it: AddRef and Release answer 1 and
// the interpreter's destruction releases the frames.
class cQVTreeStack : public cJBUnknownT<cJBCountStatic, cIQVTreeStack> {
public:
    cQVTreeStack();
    ~cQVTreeStack() override;

    void Reset(int32_t count) override;
    bool CreateFrame(uint32_t iid, void** out) override;
    void PushFrame(cIQVTreeStackElem* frame) override;
    void PopFrame() override;
    void ClearFrames() override;
    cIQVTreeStackElem* GetFrame(int32_t index) override;
    const cIQVTreeStackElem* GetFrame(int32_t index) const override;
    int32_t GetDepth() const override { return static_cast<int32_t>(mFrames.size()); }
    bool Write(cIYXOStream& stream, cIQVBehaviorRefWriter& writer) const override;
    bool Read(cIYXIStream& stream, cIQVBehaviorRefReader& reader, int16_t defaultId) override;
    cQVTreeStack* AsStack() override { return this; }
    const cQVTreeStack* AsStack() const override { return this; }

    // The frame itself; null outside the stack.
    cQVTreeStackElem* GetFrameElem(int32_t index);
    // The frame itself; outside the stack throws the stack error.
    cQVTreeStackElem* GetFrameElemChecked(int32_t index);

private:
    std::vector<cJBAutoRefCount<cIQVTreeStackElem>> mFrames;
};
