// Frames and the thread stack: the tree word and its break flag, parameters
// and locals, the saved form by save version, damaged saves, and the index
// rules of the frame accessors.

#include "QV/QVMirlD/QVTreeStack.h"

#include "QV/QVMirlD/tests/QVTreeMirlTestDoubles.h"
#include "YXFrame/Dranny/Base/JBVariant.h"

#include <gtest/gtest.h>

using namespace nQVMirlTest;
using namespace nQVThreadTest;

namespace {

// Names a behaviour in a save by one byte: 1 for the test's behaviour.
class cStackBehaviorRefs : public cIQVBehaviorRefWriter, public cIQVBehaviorRefReader {
public:
    bool WriteBehavior(cIYXOStream& stream, cIQVBehavior* behavior) override
    {
        return stream.SetUint8(behavior ? 1 : 0);
    }
    bool ReadBehavior(cIYXIStream& stream, cJBAutoRefCount<cIQVBehavior>& out) override
    {
        uint8_t mark = 0;
        if (!stream.GetUint8(mark)) {
            return false;
        }
        out = mark ? static_cast<cIQVBehavior*>(mBehavior) : nullptr;
        return true;
    }

    cJBAutoRefCount<cTestBehavior> mBehavior{new cTestBehavior()};
};

void SetStreamVersion(cIYXIStream& stream, uint32_t version)
{
    stream.SetUserData(new cJBVariant(version));
}

cJBAutoRefCount<cQVTreeStackElem> NewFrame(int16_t treeId, int16_t stackObject, uint8_t params, uint8_t locals)
{
    cJBAutoRefCount<cQVTreeStackElem> frame(new cQVTreeStackElem());
    frame->SetTreeId(treeId);
    frame->SetStackObjectId(stackObject);
    frame->SetParamCount(params);
    frame->SetLocalCount(locals);
    for (int32_t index = 0; index < params; ++index) {
        frame->SetParam(index, static_cast<int16_t>(10 + index));
    }
    for (int32_t index = 0; index < locals; ++index) {
        frame->SetLocal(index, static_cast<int16_t>(-20 - index));
    }
    return frame;
}

} // namespace

TEST(TreeStack, TreeWordKeepsTheBreakFlagApartFromStopFrames)
{
    cJBAutoRefCount<cQVTreeStackElem> frame(new cQVTreeStackElem());
    frame->SetTreeId(-1);
    EXPECT_EQ(frame->GetTreeWord(), 0xFFFF);
    EXPECT_EQ(frame->GetTreeId(), -1);
    frame->SetBreak(true);
    EXPECT_EQ(frame->GetTreeWord(), 0xFFFF);
    EXPECT_FALSE(frame->IsBreakSet());

    frame->SetTreeId(0x1234);
    frame->SetBreak(false);
    frame->SetBreak(true);
    frame->SetTreeId(0x1001);
    EXPECT_TRUE(frame->IsBreakSet());
    EXPECT_EQ(frame->GetTreeId(), 0x1001);

    // The saved tree id leaves the break flag out, and a read frame has
    // none.
    cByteOStream out;
    cStackBehaviorRefs refs;
    ASSERT_TRUE(frame->Write(out, refs));
    EXPECT_EQ(out.mBytes[2] | (out.mBytes[3] << 8), 0x1001);
    cByteIStream in(out.mBytes);
    SetStreamVersion(in, 200);
    cJBAutoRefCount<cQVTreeStackElem> read(new cQVTreeStackElem());
    ASSERT_TRUE(read->Read(in, refs, 0));
    EXPECT_FALSE(read->IsBreakSet());
    EXPECT_EQ(read->GetTreeId(), 0x1001);
}

TEST(TreeStack, ParameterAndLocalCountsResizeKeepingValues)
{
    cJBAutoRefCount<cQVTreeStackElem> frame = NewFrame(300, 0, 2, 1);
    frame->SetParamCount(4);
    EXPECT_EQ(frame->GetParam(0), 10);
    EXPECT_EQ(frame->GetParam(1), 11);
    EXPECT_EQ(frame->GetParam(2), 0);
    EXPECT_EQ(frame->GetParam(3), 0);
    frame->SetParamCount(1);
    EXPECT_EQ(frame->GetParam(0), 10);
    EXPECT_EQ(frame->GetParam(1), 0);

    const int16_t values[6] = {1, 2, 3, 4, 5, 6};
    frame->SetParamCount(3);
    frame->SetParams(6, values);
    EXPECT_EQ(frame->GetParam(2), 3);
    EXPECT_EQ(frame->GetParamCount(), 3);
    frame->SetParams(3, nullptr);
    EXPECT_EQ(frame->GetParam(0), 1);
    frame->SetParam(3, 99);
    frame->SetParam(-1, 99);
    EXPECT_EQ(frame->GetParam(-1), 0);
    EXPECT_EQ(frame->GetLocal(1), 0);
}

TEST(TreeStack, SavedStacksReadBackByVersion)
{
    cStackBehaviorRefs refs;
    cQVTreeStack stack;
    cJBAutoRefCount<cQVTreeStackElem> bottom = NewFrame(300, 7, 2, 1);
    bottom->SetBehavior(refs.mBehavior);
    bottom->SetOwnerId(5);
    bottom->SetContextId(6);
    bottom->SetNodeIndex(3);
    bottom->SetReentry(true);
    bottom->SetWriteProtect(1);
    stack.PushFrame(bottom);
    stack.PushFrame(NewFrame(4100, 8, 0, 2));
    cByteOStream out;
    ASSERT_TRUE(stack.Write(out, refs));

    {
        cByteIStream in(out.mBytes);
        SetStreamVersion(in, 165);
        cQVTreeStack read;
        ASSERT_TRUE(read.Read(in, refs, 42));
        ASSERT_EQ(read.GetDepth(), 2);
        cQVTreeStackElem* const frame = read.GetFrameElem(0);
        EXPECT_EQ(frame->GetTreeId(), 300);
        EXPECT_EQ(frame->GetStackObjectId(), 7);
        EXPECT_EQ(frame->GetNodeIndex(), 3);
        EXPECT_EQ(frame->GetOwnerId(), 5);
        EXPECT_EQ(frame->GetContextId(), 6);
        EXPECT_EQ(frame->GetParam(1), 11);
        EXPECT_TRUE(frame->IsReentry());
        EXPECT_EQ(frame->GetWriteProtect(), 0);
        EXPECT_EQ(frame->GetBehavior(), static_cast<cIQVBehavior*>(refs.mBehavior));
        EXPECT_EQ(read.GetFrameElem(1)->GetLocal(1), -21);
        EXPECT_EQ(read.GetFrameElem(1)->GetBehavior(), nullptr);
        EXPECT_EQ(in.Left(), 0u);
    }

    // Before owner and context were saved, both take the default id.
    cByteOStream olderOut;
    olderOut.SetSint16(7);
    olderOut.SetSint16(300);
    olderOut.SetUint16(2);
    olderOut.SetUint8(0);
    olderOut.SetUint8(1);
    olderOut.SetSint16(33);
    olderOut.SetUint32(0);
    olderOut.SetUint8(0);
    cByteIStream olderIn(olderOut.mBytes);
    SetStreamVersion(olderIn, 100);
    cJBAutoRefCount<cQVTreeStackElem> readOlder(new cQVTreeStackElem());
    ASSERT_TRUE(readOlder->Read(olderIn, refs, 42));
    EXPECT_EQ(readOlder->GetOwnerId(), 42);
    EXPECT_EQ(readOlder->GetContextId(), 42);
    EXPECT_EQ(readOlder->GetStackObjectId(), 7);
    EXPECT_EQ(readOlder->GetParam(0), 33);

    // A save of version 25 holds no stack: nothing is read or changed.
    cByteIStream oldest(out.mBytes);
    SetStreamVersion(oldest, 25);
    cQVTreeStack kept;
    kept.PushFrame(NewFrame(1, 0, 0, 0));
    EXPECT_TRUE(kept.Read(oldest, refs, 0));
    EXPECT_EQ(kept.GetDepth(), 1);
    EXPECT_EQ(oldest.Left(), out.mBytes.size());
}

TEST(TreeStack, DamagedSavesFailAtTheFirstBadField)
{
    cStackBehaviorRefs refs;
    // A frame count no thread can hold fails before a frame is made.
    cByteOStream huge;
    huge.SetUint32(0xFFFFFFFF);
    huge.SetUint32(0);
    huge.SetUint32(0);
    huge.SetUint32(0);
    cByteIStream hugeIn(huge.mBytes);
    SetStreamVersion(hugeIn, 200);
    cQVTreeStack stack;
    EXPECT_FALSE(stack.Read(hugeIn, refs, 0));
    EXPECT_EQ(stack.GetDepth(), 0);
    EXPECT_EQ(hugeIn.Left(), 8u);

    // A truncated frame: the frames before it stay, reading stops.
    cQVTreeStack saved;
    saved.PushFrame(NewFrame(300, 1, 1, 0));
    saved.PushFrame(NewFrame(301, 2, 3, 3));
    cByteOStream out;
    ASSERT_TRUE(saved.Write(out, refs));
    out.mBytes.resize(out.mBytes.size() - 6);
    cByteIStream in(out.mBytes);
    SetStreamVersion(in, 200);
    EXPECT_FALSE(stack.Read(in, refs, 0));
    EXPECT_EQ(stack.GetDepth(), 2);
    EXPECT_EQ(stack.GetFrameElem(0)->GetTreeId(), 300);
}

TEST(TreeStack, IndexesOutsideTheStack)
{
    cQVTreeStack stack;
    EXPECT_THROW(stack.PopFrame(), cQVBehaviorError);
    try {
        stack.PopFrame();
    } catch (const cQVBehaviorError& error) {
        EXPECT_EQ(error.code, 1001);
    }
    stack.PushFrame(NewFrame(300, 0, 0, 0));
    stack.PushFrame(NewFrame(301, 0, 0, 0));
    const int32_t depth = stack.GetDepth();
    for (const int32_t index : {-1, depth}) {
        EXPECT_EQ(stack.GetFrame(index), nullptr);
        EXPECT_EQ(stack.GetFrameElem(index), nullptr);
        try {
            stack.GetFrameElemChecked(index);
            ADD_FAILURE() << "no stack error for " << index;
        } catch (const cQVTreeStackError& error) {
            EXPECT_EQ(error.code, kQVTreeStackIndexError);
        }
    }
    EXPECT_EQ(stack.GetFrameElemChecked(depth - 1), stack.GetFrame(depth - 1)->AsFrame());
    EXPECT_EQ(stack.GetFrameElemChecked(depth - 1)->GetTreeId(), 301);

    void* made = nullptr;
    ASSERT_TRUE(stack.CreateFrame(kIID_cIQVTreeStackElem, &made));
    cIQVTreeStackElem* const frame = static_cast<cIQVTreeStackElem*>(made);
    EXPECT_EQ(frame->GetTreeId(), 0);
    EXPECT_EQ(frame->Release(), 0u);
    EXPECT_FALSE(stack.CreateFrame(0x12345678, &made));
}
