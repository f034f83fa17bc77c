// The behaviour interpreter: stepping, transitions and returns, tree calls
// and their argument modes, run-now calls, the results cache, the iteration
// limits and the bounds on nested runs across threads.

#include "QV/QVMirlD/QVTreeMirl.h"

#include "QV/QVMirlD/tests/QVTreeMirlTestDoubles.h"

#include <gtest/gtest.h>

using namespace nQVMirlTest;
using namespace nQVThreadTest;

namespace {

constexpr int16_t kCountingPrim = 60;
constexpr int16_t kRecordPrim = 61;
constexpr int16_t kYieldPrim = 63;

class TreeMirl : public ::testing::Test {
protected:
    void SetUp() override { mGame = &TestGame(); }

    cJBAutoRefCount<cTestThread> NewThread() { return cJBAutoRefCount<cTestThread>(new cTestThread()); }

    // Counts its calls and answers the given result.
    static cTestThread::tPrimitive Answer(int32_t result, int* calls = nullptr)
    {
        return [result, calls](cTestThread&, cQVTreeStackElem&, cIQVBehaviorNode&) {
            if (calls) {
                ++*calls;
            }
            return result;
        };
    }

    sTestGame* mGame = nullptr;
    cJBAutoRefCount<cTestBehavior> mBehavior{new cTestBehavior()};
};

// Operand bytes of a tree call: argument pair i is (owner i + 1, data
// 10 * (i + 1)), then the mode byte.
std::map<int32_t, uint8_t> CallOperands(uint8_t mode)
{
    std::map<int32_t, uint8_t> bytes;
    for (int32_t pair = 0; pair < 4; ++pair) {
        bytes[pair * 3] = static_cast<uint8_t>(pair + 1);
        bytes[pair * 3 + 1] = static_cast<uint8_t>(10 * (pair + 1));
        bytes[pair * 3 + 2] = 0;
    }
    bytes[12] = mode;
    return bytes;
}

std::map<int32_t, uint8_t> AllFFOperands(uint8_t mode)
{
    std::map<int32_t, uint8_t> bytes;
    for (int32_t index = 0; index < 8; ++index) {
        bytes[index] = 0xFF;
    }
    bytes[12] = mode;
    return bytes;
}

// Records the parameters of the frame it runs in.
cTestThread::tPrimitive RecordParams(std::vector<int16_t>& out)
{
    return [&out](cTestThread&, cQVTreeStackElem& frame, cIQVBehaviorNode&) {
        out.clear();
        for (int32_t index = 0; index < frame.GetParamCount(); ++index) {
            out.push_back(frame.GetParam(index));
        }
        return kQVPrimTrue;
    };
}

} // namespace

TEST_F(TreeMirl, IterationLimitCountsStepsButNotReturns)
{
    struct {
        int16_t global51;
        bool withCall;
        int32_t limit;
        int expectedPrimitiveCalls;
    } const cases[] = {
        {0, false, 100000, 99999},
        {1, false, 300000, 299999},
        // A call and a primitive per round; the return is free.
        {0, true, 100000, 49999},
    };
    for (const auto& c : cases) {
        mGame->simulator->mGlobals[51] = c.global51;
        mBehavior->AddTree(300, {{kCountingPrim, 0, 0}});
        if (c.withCall) {
            mBehavior->AddTree(300, {{301, 0, 0}});
            mBehavior->AddTree(301, {{kCountingPrim, kQVNodeReturnTrue, kQVNodeReturnTrue}});
        }
        cJBAutoRefCount<cTestThread> thread = NewThread();
        // The shared limit as a fresh process has it.
        thread->SetIterationLimit(kQVIterationLimit);
        int calls = 0;
        thread->mPrimitives[kCountingPrim] = Answer(kQVPrimTrue, &calls);
        thread->StartTree(mBehavior, 300, 1);
        EXPECT_TRUE(thread->Run(0, true, true));
        EXPECT_EQ(thread->GetErrorCode(), 1101);
        EXPECT_EQ(thread->mErrors, std::vector<int16_t>{1101});
        EXPECT_EQ(thread->GetIterationCount(), c.limit);
        EXPECT_EQ(calls, c.expectedPrimitiveCalls);
        EXPECT_FALSE(mGame->simulator->mRunningBehavior);
    }
}

TEST_F(TreeMirl, ReturnsEndRunsAndRunNowCalls)
{
    mBehavior->AddTree(300, {{kCountingPrim, kQVNodeReturnTrue, kQVNodeReturnFalse}});
    cJBAutoRefCount<cTestThread> thread = NewThread();
    thread->StartTree(mBehavior, 300, 1);
    EXPECT_TRUE(thread->Run(0, true, true));
    EXPECT_EQ(thread->GetErrorCode(), 1001);

    for (const int32_t answer : {kQVPrimTrue, kQVPrimFalse}) {
        cJBAutoRefCount<cTestThread> runner = NewThread();
        runner->mPrimitives[kCountingPrim] = Answer(answer);
        EXPECT_EQ(runner->PushTreeFrame(mBehavior, 9, 300, 2, 4, nullptr, 5, 0), answer == kQVPrimTrue);
        EXPECT_EQ(runner->GetErrorCode(), 0);
        EXPECT_EQ(runner->GetDepth(), 0);
        EXPECT_EQ(runner->GetRunTag(), 5);
        EXPECT_TRUE(runner->IsTopLevelRun());
    }

    // A run-now whose tree raises the limit leaves the caller's limit as it
    // was.
    mBehavior->AddTree(301, {{kCountingPrim, 1, 1}, {kRecordPrim, kQVNodeReturnTrue, kQVNodeReturnTrue}});
    cJBAutoRefCount<cTestThread> raiser = NewThread();
    raiser->SetIterationLimit(kQVIterationLimit);
    int32_t limitInside = 0;
    raiser->mPrimitives[kCountingPrim] = [&](cTestThread&, cQVTreeStackElem&, cIQVBehaviorNode&) {
        mGame->simulator->mGlobals[51] = 1;
        return kQVPrimTrue;
    };
    raiser->mPrimitives[kRecordPrim] = [&](cTestThread& self, cQVTreeStackElem&, cIQVBehaviorNode&) {
        limitInside = self.GetIterationLimit();
        return kQVPrimTrue;
    };
    EXPECT_TRUE(raiser->PushTreeFrame(mBehavior, 1, 301, 1, 4, nullptr, 0, 0));
    EXPECT_EQ(limitInside, kQVRaisedIterationLimit);
    EXPECT_EQ(raiser->GetIterationLimit(), kQVIterationLimit);
}

TEST_F(TreeMirl, TransitionsYieldsAndStops)
{
    int continueCalls = 0;
    int yieldCalls = 0;
    // Node 0 asks to run again once; node 1 yields once; node 2 always
    // yields; tree 301 stops the run; tree 302 goes past its last node.
    mBehavior->AddTree(300, {{64, 1, 1}, {65, 2, 2}, {kYieldPrim, 2, 2}});
    mBehavior->AddTree(301, {{66, 0, 0}});
    mBehavior->AddTree(302, {{kCountingPrim, 5, 5}});
    cJBAutoRefCount<cTestThread> thread = NewThread();
    thread->mPrimitives[64] = [&](cTestThread&, cQVTreeStackElem&, cIQVBehaviorNode&) {
        return ++continueCalls == 1 ? kQVPrimContinue : kQVPrimTrue;
    };
    thread->mPrimitives[65] = [&](cTestThread&, cQVTreeStackElem&, cIQVBehaviorNode&) {
        return ++yieldCalls == 1 ? kQVPrimYield : kQVPrimTrue;
    };
    thread->mPrimitives[kYieldPrim] = Answer(kQVPrimYield);
    thread->mPrimitives[66] = Answer(7);
    thread->StartTree(mBehavior, 300, 1);
    EXPECT_TRUE(thread->Run(0, true, true));
    EXPECT_EQ(continueCalls, 2);
    EXPECT_EQ(yieldCalls, 1);
    EXPECT_EQ(thread->GetTopFrame()->GetNodeIndex(), 1);
    EXPECT_TRUE(thread->Run(0, true, true));
    EXPECT_EQ(yieldCalls, 2);
    EXPECT_EQ(thread->GetTopFrame()->GetNodeIndex(), 2);
    EXPECT_EQ(thread->GetErrorCode(), 0);

    thread->StartTree(mBehavior, 301, 1);
    EXPECT_FALSE(thread->Run(0, true, true));
    EXPECT_EQ(thread->GetErrorCode(), 0);

    thread->StartTree(mBehavior, 302, 1);
    EXPECT_TRUE(thread->Run(0, true, true));
    EXPECT_EQ(thread->GetErrorCode(), 1104);
}

TEST_F(TreeMirl, TypeFourTreesStartAtTheirFirstParameter)
{
    cQVBehaviorTree& tree = mBehavior->AddTree(300, std::vector<sNode>(5, sNode{kYieldPrim, 0, 0}), 1);
    tree.SetTreeType(4);
    for (const auto& [first, start] : {std::pair<int16_t, uint16_t>{7, 4}, {2, 2}, {-1, 4}}) {
        cJBAutoRefCount<cTestThread> thread = NewThread();
        const int16_t params[1] = {first};
        ASSERT_TRUE(thread->PushTree(mBehavior, params, 300, 0, 1, 1, 3));
        EXPECT_EQ(thread->GetTopFrame()->GetNodeIndex(), start);
        EXPECT_EQ(thread->GetTopFrame()->GetParam(0), first);
    }
    // An empty tree is not pushed.
    mBehavior->AddTree(301, {});
    cJBAutoRefCount<cTestThread> thread = NewThread();
    EXPECT_FALSE(thread->PushTree(mBehavior, nullptr, 301, 0, 1, 1, 3));
    EXPECT_EQ(thread->GetDepth(), 0);
}

TEST_F(TreeMirl, EvaluatedArgumentsRunLastPairFirst)
{
    struct {
        uint8_t argCount;
        std::vector<int16_t> evaluated;
        std::vector<int16_t> params;
    } const cases[] = {
        {1, {10}, {1010}},
        {2, {20, 10}, {1010, 2020}},
        {3, {30, 20, 10}, {1010, 2020, 3030}},
        {5, {40, 30, 20, 10}, {1010, 2020, 3030, 4040, 0}},
        {9, {}, std::vector<int16_t>(9, 0)},
    };
    for (const auto& c : cases) {
        mBehavior->AddTree(300, {{301, 1, 1, CallOperands(1)}, {kYieldPrim, 1, 1}});
        mBehavior->AddTree(301, {{kRecordPrim, kQVNodeReturnTrue, kQVNodeReturnTrue}}, c.argCount);
        cJBAutoRefCount<cTestThread> thread = NewThread();
        std::vector<int16_t> params;
        thread->mPrimitives[kRecordPrim] = RecordParams(params);
        thread->mPrimitives[kYieldPrim] = Answer(kQVPrimYield);
        thread->StartTree(mBehavior, 300, 1);
        EXPECT_TRUE(thread->Run(0, true, true));
        EXPECT_EQ(thread->GetErrorCode(), 0);
        EXPECT_EQ(thread->mEvaluated, c.evaluated) << int(c.argCount);
        EXPECT_EQ(params, c.params) << int(c.argCount);
    }
}

TEST_F(TreeMirl, CallerParametersLiteralOperandsAndTheThreadBlock)
{
    int16_t threadBlock[2] = {55, 66};
    struct {
        const char* name;
        std::map<int32_t, uint8_t> operands;
        int16_t callerFormat;
        std::vector<int16_t> params;
    } const cases[] = {
        {"caller's parameters", CallOperands(2), kQVBehaviorTreeFormat, {4, 5}},
        // Words 0 and 1 of the operand block: 0x0A01 and 0x0200.
        {"literal words", CallOperands(0), kQVBehaviorTreeFormat, {0x0A01, 0x0200}},
        {"older trees pass literally", CallOperands(1), static_cast<int16_t>(0x8002), {0x0A01, 0x0200}},
        {"no operands: the thread's block", AllFFOperands(0), kQVBehaviorTreeFormat, {55, 66}},
        {"no operands, evaluated mode", AllFFOperands(1), kQVBehaviorTreeFormat, {0, 0}},
    };
    for (const auto& c : cases) {
        cQVBehaviorTree& caller = mBehavior->AddTree(300, {{301, 1, 1, c.operands}, {kYieldPrim, 1, 1}}, 3);
        caller.SetFormat(c.callerFormat);
        mBehavior->AddTree(301, {{kRecordPrim, kQVNodeReturnTrue, kQVNodeReturnTrue}}, 2);
        cJBAutoRefCount<cTestThread> thread = NewThread();
        thread->ResetStack(4, threadBlock, 2);
        std::vector<int16_t> params;
        thread->mPrimitives[kRecordPrim] = RecordParams(params);
        thread->mPrimitives[kYieldPrim] = Answer(kQVPrimYield);
        const int16_t callerParams[3] = {4, 5, 6};
        ASSERT_TRUE(thread->PushTree(mBehavior, callerParams, 300, 0, 1, 1, 3));
        EXPECT_TRUE(thread->Run(0, true, true));
        EXPECT_EQ(thread->GetErrorCode(), 0) << c.name;
        EXPECT_EQ(params, c.params) << c.name;
        EXPECT_TRUE(thread->mEvaluated.empty()) << c.name;
    }
}

TEST_F(TreeMirl, CacheableTreesAnswerFromTheCache)
{
    std::map<int32_t, uint8_t> argFive = {{0, 5}, {1, 0}, {12, 0}};
    std::map<int32_t, uint8_t> argSix = {{0, 6}, {1, 0}, {12, 0}};
    mBehavior->AddTree(300, {{301, 1, 1, argFive}, {301, 2, 2, argSix}, {301, 3, 3, argFive}, {kYieldPrim, 3, 3}});
    cQVBehaviorTree& cached = mBehavior->AddTree(301, {{kRecordPrim, kQVNodeReturnTrue, kQVNodeReturnFalse}}, 1);
    cached.SetFlags(kQVTreeFlagsCacheable);
    cached.SetCacheMask(0x01);
    cJBAutoRefCount<cTestThread> thread = NewThread();
    int runs = 0;
    // Temp 0 becomes the argument plus 4.
    thread->mPrimitives[kRecordPrim] = [&](cTestThread& self, cQVTreeStackElem& frame, cIQVBehaviorNode&) {
        ++runs;
        self.mTemps[0] = static_cast<int16_t>(frame.GetParam(0) + 4);
        return kQVPrimFalse;
    };
    thread->mPrimitives[kYieldPrim] = Answer(kQVPrimYield);
    thread->SetGosubCacheEnabled(true);
    thread->StartTree(mBehavior, 300, 1);
    EXPECT_TRUE(thread->Run(0, true, true));
    EXPECT_EQ(thread->GetErrorCode(), 0);
    // The second call with argument 5 came from the cache, with its temp.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(thread->mTemps[0], 9);
    EXPECT_EQ(thread->GetTopFrame()->GetNodeIndex(), 3);
    EXPECT_FALSE(thread->GetLastResult());

    thread->ClearGosubCache();
    thread->StartTree(mBehavior, 300, 1);
    thread->Run(0, true, true);
    EXPECT_EQ(runs, 4);
}

TEST_F(TreeMirl, RunNowWhileAnErrorIsPendingLeavesTheStackAlone)
{
    mBehavior->AddTree(300, {{kCountingPrim, 0, 0}});
    cJBAutoRefCount<cTestThread> thread = NewThread();
    thread->mPrimitives[kCountingPrim] = [](cTestThread&, cQVTreeStackElem&, cIQVBehaviorNode&) -> int32_t {
        QVThrowBehaviorError(42);
    };
    thread->StartTree(mBehavior, 300, 1);
    EXPECT_TRUE(thread->Run(0, true, true));
    ASSERT_EQ(thread->GetErrorCode(), 42);
    EXPECT_FALSE(thread->PushTreeFrame(mBehavior, 1, 300, 1, 4, nullptr, 3, 0));
    EXPECT_EQ(thread->GetDepth(), 1);
    EXPECT_EQ(thread->GetRunTag(), 0);
    EXPECT_EQ(thread->mErrors, std::vector<int16_t>{42});
}

TEST_F(TreeMirl, NestedRunsAcrossThreadsShareOneStepBound)
{
    constexpr int kInnerSteps = 50000;
    mBehavior->AddTree(300, {{66, 0, 0}});
    mBehavior->AddTree(400, {{kCountingPrim, 0, kQVNodeReturnTrue}});
    cJBAutoRefCount<cTestThread> outer = NewThread();
    cJBAutoRefCount<cTestThread> inner = NewThread();
    int innerCount = 0;
    long innerTotal = 0;
    inner->mPrimitives[kCountingPrim] = [&](cTestThread&, cQVTreeStackElem&, cIQVBehaviorNode&) {
        ++innerTotal;
        return ++innerCount < kInnerSteps ? kQVPrimTrue : kQVPrimFalse;
    };
    // Two runs at once per round, each of 50,000 steps.
    outer->mPrimitives[66] = [&](cTestThread&, cQVTreeStackElem&, cIQVBehaviorNode&) {
        for (int round = 0; round < 2; ++round) {
            innerCount = 0;
            inner->PushTreeFrame(mBehavior, 0, 400, 2, 4, nullptr, 0, 0);
        }
        return kQVPrimTrue;
    };
    outer->StartTree(mBehavior, 300, 1);
    EXPECT_TRUE(outer->Run(0, true, true));
    EXPECT_EQ(outer->GetErrorCode(), 1101);
    EXPECT_EQ(outer->mErrors, std::vector<int16_t>{1101});
    EXPECT_EQ(inner->GetErrorCode(), 1101);
    EXPECT_LT(innerTotal, 1000000);
    EXPECT_GT(innerTotal, 900000);
    EXPECT_FALSE(mGame->simulator->mRunningBehavior);
}

TEST_F(TreeMirl, RunNowChainsAreRefusedPastTheNestingBound)
{
    constexpr int kThreads = 300;
    mBehavior->AddTree(500, {{67, kQVNodeReturnTrue, kQVNodeReturnFalse}});
    mBehavior->AddTree(501, {{67, 1, 1}, {kYieldPrim, 1, 1}});
    std::vector<cJBAutoRefCount<cTestThread>> threads;
    std::vector<int> calls(kThreads, 0);
    for (int index = 0; index < kThreads; ++index) {
        threads.push_back(NewThread());
    }
    for (int index = 0; index < kThreads; ++index) {
        threads[index]->mPrimitives[kYieldPrim] = Answer(kQVPrimYield);
        threads[index]->mPrimitives[67] = [&, index](cTestThread&, cQVTreeStackElem&, cIQVBehaviorNode&) {
            ++calls[index];
            if (index + 1 == kThreads) {
                return kQVPrimTrue;
            }
            const int16_t next = static_cast<int16_t>(index + 1);
            return threads[index + 1]->PushTreeFrame(mBehavior, next, 500, next, 4, nullptr, 0, 0) ? kQVPrimTrue
                                                                                                 : kQVPrimFalse;
        };
    }
    threads[0]->StartTree(mBehavior, 501, 0);
    EXPECT_TRUE(threads[0]->Run(0, true, true));
    EXPECT_EQ(threads[0]->GetErrorCode(), 0);
    for (int index = 1; index <= 256; ++index) {
        EXPECT_EQ(threads[index]->GetErrorCode(), 0) << index;
        EXPECT_EQ(calls[index], 1) << index;
    }
    EXPECT_EQ(threads[257]->GetErrorCode(), 1106);
    EXPECT_EQ(calls[257], 0);
    EXPECT_EQ(threads[257]->GetDepth(), 0);
    EXPECT_EQ(cQVTreeMirl::GetRunNowsInProgress(), 0);
}

TEST_F(TreeMirl, StackErrorsInsideARunAreCaughtAndReported)
{
    mBehavior->AddTree(300, {{68, 0, 0}});
    const auto badIndex = [](cTestThread& self, cQVTreeStackElem&, cIQVBehaviorNode&) {
        self.GetTreeStack().GetFrameElemChecked(50);
        return kQVPrimTrue;
    };
    cJBAutoRefCount<cTestThread> thread = NewThread();
    thread->mPrimitives[68] = badIndex;
    thread->StartTree(mBehavior, 300, 1);
    EXPECT_TRUE(thread->Run(0, true, true));
    EXPECT_EQ(thread->GetErrorCode(), 1002);
    EXPECT_EQ(thread->mErrors, std::vector<int16_t>{1002});

    cJBAutoRefCount<cTestThread> runner = NewThread();
    runner->mPrimitives[68] = badIndex;
    EXPECT_FALSE(runner->PushTreeFrame(mBehavior, 1, 300, 1, 4, nullptr, 0, 0));
    EXPECT_EQ(runner->GetErrorCode(), 1002);
    EXPECT_FALSE(mGame->simulator->mRunningBehavior);
}

TEST_F(TreeMirl, AFailedRunNowEndsTheRunThatMadeIt)
{
    mBehavior->AddTree(300, {{69, 1, 1}, {kCountingPrim, 1, 1}});
    mBehavior->AddTree(301, {{70, kQVNodeReturnTrue, kQVNodeReturnTrue}}, 0, 2);
    cJBAutoRefCount<cTestThread> thread = NewThread();
    int laterSteps = 0;
    thread->mPrimitives[69] = [&](cTestThread& self, cQVTreeStackElem&, cIQVBehaviorNode&) {
        return self.PushTreeFrame(mBehavior, 1, 301, 1, 4, nullptr, 0, 0) ? kQVPrimTrue : kQVPrimFalse;
    };
    thread->mPrimitives[70] = [](cTestThread&, cQVTreeStackElem&, cIQVBehaviorNode&) -> int32_t {
        QVThrowBehaviorError(42);
    };
    thread->mPrimitives[kCountingPrim] = Answer(kQVPrimYield, &laterSteps);
    thread->StartTree(mBehavior, 300, 1);
    EXPECT_TRUE(thread->Run(0, true, true));
    EXPECT_EQ(thread->GetErrorCode(), 42);
    EXPECT_EQ(thread->mErrors, std::vector<int16_t>{42});
    EXPECT_EQ(laterSteps, 0);
    // The failed run's frames stay for the report: its tree above its stop
    // frame above the thread's own.
    ASSERT_EQ(thread->GetDepth(), 3);
    EXPECT_EQ(thread->GetFrame(1)->GetTreeId(), -1);
    EXPECT_EQ(thread->GetFrame(2)->GetTreeId(), 301);
    EXPECT_EQ(thread->GetTopOwnFrame(), thread->GetFrame(0));
}
