#include "QV/QVMirlD/QVTreeStack.h"

#include "QV/QVMirlD/QVInventoryToken.h"
#include "YXFrame/Dranny/Base/JBMemory.h"
#include "YXFrame/Dranny/Base/JBString.h"

namespace {

// Saves after version 25 hold the stack object and the stack itself; after
// version 164 the owner and context of each frame.
constexpr uint32_t kTreeStackFirstSavedVersion = 26;
constexpr uint32_t kTreeStackOwnerSavedVersion = 165;

cJBFastAllocator<cQVTreeStackElem>& TreeStackFrameAllocator()
{
    static cJBFastAllocator<cQVTreeStackElem> allocator;
    return allocator;
}

} // namespace

void QVThrowBehaviorError(int16_t code)
{
    throw cQVBehaviorError{code};
}

// ---- Frame ------------------------------------------------------------------------------

cQVTreeStackElem::cQVTreeStackElem() = default;
cQVTreeStackElem::~cQVTreeStackElem() = default;

void* cQVTreeStackElem::operator new(size_t size)
{
    void* const block = size <= sizeof(cQVTreeStackElem) ? TreeStackFrameAllocator().Allocate() : nullptr;
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

void cQVTreeStackElem::operator delete(void* block)
{
    if (block) {
        TreeStackFrameAllocator().Free(block);
    }
}

int16_t cQVTreeStackElem::GetTreeId() const
{
    if (mTreeWord == kQVStopFrameTreeWord) {
        return -1;
    }
    return static_cast<int16_t>(mTreeWord & 0x7FFF);
}

void cQVTreeStackElem::SetTreeId(int16_t id)
{
    if (id == -1) {
        mTreeWord = kQVStopFrameTreeWord;
        return;
    }
    mTreeWord = static_cast<uint16_t>((mTreeWord & kQVFrameBreakFlag) | (static_cast<uint16_t>(id) & 0x7FFF));
}

bool cQVTreeStackElem::IsBreakSet() const
{
    return mTreeWord != kQVStopFrameTreeWord && (mTreeWord & kQVFrameBreakFlag) != 0;
}

void cQVTreeStackElem::SetBreak(bool set)
{
    if (mTreeWord == kQVStopFrameTreeWord) {
        return;
    }
    mTreeWord = set ? static_cast<uint16_t>(mTreeWord | kQVFrameBreakFlag)
                    : static_cast<uint16_t>(mTreeWord & ~kQVFrameBreakFlag);
}

int16_t cQVTreeStackElem::GetParam(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < mParams.size() ? mParams[static_cast<size_t>(index)] : 0;
}

int16_t cQVTreeStackElem::GetLocal(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < mLocals.size() ? mLocals[static_cast<size_t>(index)] : 0;
}

void cQVTreeStackElem::SetParam(int32_t index, int16_t value)
{
    if (index >= 0 && static_cast<size_t>(index) < mParams.size()) {
        mParams[static_cast<size_t>(index)] = value;
    }
}

void cQVTreeStackElem::SetParams(int32_t count, const int16_t* values)
{
    if (!values) {
        return;
    }
    for (int32_t index = 0; index < count && static_cast<size_t>(index) < mParams.size(); ++index) {
        mParams[static_cast<size_t>(index)] = values[index];
    }
}

void cQVTreeStackElem::SetLocal(int32_t index, int16_t value)
{
    mLocals[static_cast<size_t>(index)] = value;
}

void cQVTreeStackElem::Describe(std::string& out) const
{
    if (!mBehavior) {
        out = "No behavior";
        return;
    }
    cJBString name;
    mBehavior->GetTreeName(GetTreeId(), name);
    out.assign(name.ToChar(), name.Strlen());
}

bool cQVTreeStackElem::Write(cIYXOStream& stream, cIQVBehaviorRefWriter& writer) const
{
    stream.SetSint16(mStackObjectId);
    stream.SetSint16(GetTreeId());
    stream.SetUint16(mNodeIndex);
    stream.SetUint8(GetLocalCount());
    stream.SetUint8(GetParamCount());
    stream.SetSint16(mOwnerId);
    stream.SetSint16(mContextId);
    for (const int16_t value : mParams) {
        stream.SetSint16(value);
    }
    for (const int16_t value : mLocals) {
        stream.SetSint16(value);
    }
    stream.SetUint32(mReentry);
    writer.WriteBehavior(stream, mBehavior);
    return !stream.HasError();
}

bool cQVTreeStackElem::Read(cIYXIStream& stream, cIQVBehaviorRefReader& reader, int16_t defaultId)
{
    const uint32_t version = QVStreamVersion(stream);
    if (version >= kTreeStackFirstSavedVersion && !stream.GetSint16(mStackObjectId)) {
        return false;
    }
    int16_t treeId = 0;
    uint8_t localCount = 0;
    uint8_t paramCount = 0;
    if (!stream.GetSint16(treeId)) {
        return false;
    }
    SetTreeId(treeId);
    if (!stream.GetUint16(mNodeIndex) || !stream.GetUint8(localCount)) {
        return false;
    }
    SetLocalCount(localCount);
    if (!stream.GetUint8(paramCount)) {
        return false;
    }
    SetParamCount(paramCount);
    if (version < kTreeStackOwnerSavedVersion) {
        mOwnerId = defaultId;
        mContextId = defaultId;
    } else if (!stream.GetSint16(mOwnerId) || !stream.GetSint16(mContextId)) {
        return false;
    }
    for (int16_t& value : mParams) {
        if (!stream.GetSint16(value)) {
            return false;
        }
    }
    for (int16_t& value : mLocals) {
        if (!stream.GetSint16(value)) {
            return false;
        }
    }
    if (!stream.GetUint32(mReentry)) {
        return false;
    }
    mWriteProtect = 0;
    if (!reader.ReadBehavior(stream, mBehavior)) {
        return false;
    }
    return !stream.HasError();
}

// ---- Stack ------------------------------------------------------------------------------

cQVTreeStack::cQVTreeStack() = default;
cQVTreeStack::~cQVTreeStack() = default;

void cQVTreeStack::Reset(int32_t count)
{
    mFrames.clear();
    if (count > 0) {
        mFrames.reserve(static_cast<size_t>(count));
    }
}

bool cQVTreeStack::CreateFrame(uint32_t iid, void** out)
{
    const cJBAutoRefCount<cQVTreeStackElem> frame(new cQVTreeStackElem());
    return frame->QueryInterface(iid, out);
}

void cQVTreeStack::PushFrame(cIQVTreeStackElem* frame)
{
    mFrames.emplace_back(frame);
}

void cQVTreeStack::PopFrame()
{
    if (mFrames.empty()) {
        QVThrowBehaviorError(1001);
    }
    mFrames.pop_back();
}

void cQVTreeStack::ClearFrames()
{
    mFrames.clear();
}

cIQVTreeStackElem* cQVTreeStack::GetFrame(int32_t index)
{
    return index >= 0 && index < GetDepth() ? static_cast<cIQVTreeStackElem*>(mFrames[static_cast<size_t>(index)])
                                            : nullptr;
}

const cIQVTreeStackElem* cQVTreeStack::GetFrame(int32_t index) const
{
    return index >= 0 && index < GetDepth() ? static_cast<cIQVTreeStackElem*>(mFrames[static_cast<size_t>(index)])
                                            : nullptr;
}

cQVTreeStackElem* cQVTreeStack::GetFrameElem(int32_t index)
{
    cIQVTreeStackElem* const frame = GetFrame(index);
    return frame ? frame->AsFrame() : nullptr;
}

cQVTreeStackElem* cQVTreeStack::GetFrameElemChecked(int32_t index)
{
    cQVTreeStackElem* const frame = GetFrameElem(index);
    if (!frame) {
        throw cQVTreeStackError{kQVTreeStackIndexError};
    }
    return frame;
}

bool cQVTreeStack::Write(cIYXOStream& stream, cIQVBehaviorRefWriter& writer) const
{
    stream.SetUint32(static_cast<uint32_t>(mFrames.size()));
    stream.SetUint32(0);
    for (const cJBAutoRefCount<cIQVTreeStackElem>& frame : mFrames) {
        frame->Write(stream, writer);
    }
    return !stream.HasError();
}

bool cQVTreeStack::Read(cIYXIStream& stream, cIQVBehaviorRefReader& reader, int16_t defaultId)
{
    if (QVStreamVersion(stream) < kTreeStackFirstSavedVersion) {
        return true;
    }
    uint32_t frameCount = 0;
    uint32_t unused = 0;
    if (!stream.GetUint32(frameCount) || !stream.GetUint32(unused)) {
        return false;
    }
    // No thread ever holds more frames than a push allows; a larger count is
    // damage, refused before a single frame is made.
    if (frameCount > kQVMaxStackFrames) {
        return false;
    }
    for (uint32_t index = 0; index < frameCount; ++index) {
        const cJBAutoRefCount<cQVTreeStackElem> frame(new cQVTreeStackElem());
        PushFrame(frame);
        if (!frame->Read(stream, reader, defaultId)) {
            return false;
        }
    }
    return !stream.HasError();
}
