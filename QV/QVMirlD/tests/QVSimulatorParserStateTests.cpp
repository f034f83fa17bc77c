// The state record of a running object script: references it takes and
// gives back, what Init and Reset leave alone, and copies.

#include "QV/QVMirlD/QVSimulatorParserState.h"

#include <gtest/gtest.h>

namespace {

// An object whose references a test can read.
class cCountedObject final : public cJBUnknownT<cJBCountPlain, cIYXUnknown> {
public:
    uint32_t Count()
    {
        AddRef();
        return Release();
    }
};

uint32_t FrameCount(cQVTreeStackElem* frame)
{
    frame->AddRef();
    return frame->Release();
}

TEST(SimulatorParserState, InitTakesEachObjectOnceAndReadsTheFrameCounts)
{
    const cJBAutoRefCount<cCountedObject> object(new cCountedObject());
    cJBAutoRefCount<cQVTreeStackElem> frame(new cQVTreeStackElem());
    frame->SetLocalCount(5);
    frame->SetParamCount(3);
    RunScriptParam operand;

    cQVSimulatorParserState state;
    state.returnValue = true;
    state.messages.emplace_back("kept");
    state.primitiveParameters[1] = 9;
    state.errorCode = 7;
    state.cacheable = true;
    state.cacheableTemps = 0x81;
    EXPECT_TRUE(state.Init(object, frame, &operand));
    EXPECT_TRUE(state.Init(object, frame, &operand));
    EXPECT_EQ(object->Count(), 2u);
    EXPECT_EQ(FrameCount(frame), 2u);
    EXPECT_EQ(state.localCount, 5u);
    EXPECT_EQ(state.argumentCount, 3u);
    EXPECT_EQ(state.operand, &operand);
    EXPECT_EQ(state.errorCode, 0);
    EXPECT_FALSE(state.cacheable);
    EXPECT_EQ(state.cacheableTemps, 0);
    // What Init leaves alone.
    EXPECT_TRUE(state.returnValue);
    EXPECT_EQ(state.messages.size(), 1u);
    EXPECT_EQ(state.primitiveParameters[1], 9);

    // Another object: the first is given back.
    const cJBAutoRefCount<cCountedObject> other(new cCountedObject());
    EXPECT_TRUE(state.Init(other, frame, &operand));
    EXPECT_EQ(object->Count(), 1u);
    EXPECT_EQ(other->Count(), 2u);

    // Reset gives both back and keeps the answer and the counts.
    state.scriptName = "script";
    EXPECT_TRUE(state.Reset());
    EXPECT_EQ(other->Count(), 1u);
    EXPECT_EQ(FrameCount(frame), 1u);
    EXPECT_EQ(state.object, nullptr);
    EXPECT_EQ(state.stackFrame, nullptr);
    EXPECT_EQ(state.operand, nullptr);
    EXPECT_EQ(state.scriptName, nullptr);
    EXPECT_TRUE(state.messages.empty());
    EXPECT_TRUE(state.returnValue);
    EXPECT_EQ(state.localCount, 5u);
}

TEST(SimulatorParserState, CopiesHoldTheirOwnReferencesAndSelfAssignmentChangesNothing)
{
    const cJBAutoRefCount<cCountedObject> object(new cCountedObject());
    cJBAutoRefCount<cQVTreeStackElem> frame(new cQVTreeStackElem());
    cQVSimulatorParserState state;
    state.Init(object, frame, nullptr);
    state.messages.emplace_back("one");
    state.messages.emplace_back("two");

    cQVSimulatorParserState& same = state;
    state = same;
    EXPECT_EQ(object->Count(), 2u);
    EXPECT_EQ(FrameCount(frame), 2u);
    ASSERT_EQ(state.messages.size(), 2u);
    EXPECT_STREQ(state.messages[1].ToChar(), "two");

    {
        std::vector<cQVSimulatorParserState> stack;
        stack.push_back(state);
        EXPECT_EQ(object->Count(), 3u);
        EXPECT_EQ(FrameCount(frame), 3u);
        EXPECT_STREQ(stack.back().messages[0].ToChar(), "one");
    }
    EXPECT_EQ(object->Count(), 2u);
    EXPECT_EQ(FrameCount(frame), 2u);
}

} // namespace
