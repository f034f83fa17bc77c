#include "YXFrame/Dranny/Base/JBThread.h"

#include "YXFrame/Dranny/Base/JBStopwatch.h"
#include "platform/tests/PlatformTestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {

// Waits (without sleeping blindly) until the condition holds; false when a
// generous deadline passes first.
template <class tCondition>
bool WaitUntil(tCondition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

int ReturnSeven(void*)
{
    return 7;
}

struct Gate {
    std::atomic<bool> open{false};
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
};

int WaitAtGate(void* data)
{
    Gate* const gate = static_cast<Gate*>(data);
    gate->entered = true;
    WaitUntil([gate] { return gate->open.load(); });
    gate->finished = true;
    return 1;
}

class SelfJoiner : public cIYXThreadStartable {
public:
    intptr_t Run(cIYXThread* thread) override
    {
        seenThread = thread;
        joinAnswer = thread->Join(0);
        tJBNativeThread id = 0;
        idAnswered = thread->GetThreadId(&id);
        idIsOwn = JBIsSameNativeThread(id, JBCurrentNativeThread());
        finished = true;
        return 42;
    }

    cIYXThread* seenThread = nullptr;
    int32_t joinAnswer = -1;
    bool idAnswered = false;
    bool idIsOwn = false;
    std::atomic<bool> finished{false};
};

class ExitsItself : public cIYXThreadStartable {
public:
    intptr_t Run(cIYXThread* thread) override
    {
        thread->Exit(reinterpret_cast<void*>(static_cast<intptr_t>(99)));
        passedExit = true;
        return 1;
    }

    std::atomic<bool> passedExit{false};
};

class SleepsForever : public cIYXThreadStartable {
public:
    intptr_t Run(cIYXThread* thread) override
    {
        for (;;) {
            thread->Sleep(1000);
        }
        return 0;
    }
};

} // namespace

// ---- Threads -------------------------------------------------------------------------

TEST(JBThread, StartsOnceUntilJoinedAndKeepsTheExitValue)
{
    nPlatformTest::ManualClock clock;
    cJBThread* const thread = new cJBThread(&clock);
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(thread->GetExitCode(), cJBThread::kNoThreadExitCode);

    Gate gate;
    ASSERT_TRUE(thread->Start(WaitAtGate, &gate));
    EXPECT_TRUE(thread->IsRunning());
    EXPECT_EQ(thread->GetExitCode(), cJBThread::kStatusWord);
    EXPECT_FALSE(thread->Start(ReturnSeven, nullptr));
    void* exitValue = nullptr;
    EXPECT_FALSE(thread->GetExitValue(&exitValue));
    gate.open = true;
    ASSERT_TRUE(WaitUntil([&] { return gate.finished.load(); }));
    // An ended thread counts as running until it is joined.
    EXPECT_TRUE(thread->IsRunning());
    EXPECT_EQ(thread->Join(0), 0);
    // Join sleeps half a second before it joins.
    EXPECT_EQ(clock.Milliseconds(), 500u);
    EXPECT_FALSE(thread->IsRunning());

    ASSERT_TRUE(thread->Start(ReturnSeven, nullptr));
    EXPECT_EQ(thread->Join(0), 0);
    EXPECT_TRUE(thread->GetExitValue(&exitValue));
    EXPECT_EQ(reinterpret_cast<intptr_t>(exitValue), 7);
    EXPECT_EQ(thread->GetExitCode(), cJBThread::kNoThreadExitCode);
    EXPECT_EQ(thread->Release(), 0u);
}

TEST(JBThread, JoinFromTheThreadItselfAnswersZeroAtOnce)
{
    nPlatformTest::ManualClock clock;
    cJBThread thread(&clock);
    SelfJoiner runner;
    ASSERT_TRUE(thread.Start(&runner));
    // A sleep there would wait for a clock that only this thread moves.
    EXPECT_TRUE(WaitUntil([&] { return runner.finished.load(); }));
    EXPECT_EQ(thread.Join(0), 0);
    EXPECT_EQ(runner.seenThread, &thread);
    EXPECT_EQ(runner.joinAnswer, 0);
    EXPECT_TRUE(runner.idAnswered);
    EXPECT_TRUE(runner.idIsOwn);
    void* exitValue = nullptr;
    EXPECT_TRUE(thread.GetExitValue(&exitValue));
    EXPECT_EQ(reinterpret_cast<intptr_t>(exitValue), 42);
}

TEST(JBThread, JoinWithoutAThreadReportsAnErrorWithoutWaiting)
{
    nPlatformTest::ManualClock clock;
    cJBThread thread(&clock);
    EXPECT_EQ(thread.Join(0), ESRCH);
    EXPECT_EQ(clock.Microseconds(), 0u);
    EXPECT_FALSE(thread.Start(static_cast<int (*)(void*)>(nullptr), nullptr));
    EXPECT_FALSE(thread.Start(static_cast<cIYXThreadStartable*>(nullptr)));
}

TEST(JBThread, ExitFromTheThreadEndsItWithTheValue)
{
    nPlatformTest::ManualClock clock;
    cJBThread thread(&clock);
    ExitsItself runner;
    ASSERT_TRUE(thread.Start(&runner));
    EXPECT_EQ(thread.Join(0), 0);
    EXPECT_FALSE(runner.passedExit);
    void* exitValue = nullptr;
    EXPECT_TRUE(thread.GetExitValue(&exitValue));
    EXPECT_EQ(reinterpret_cast<intptr_t>(exitValue), 99);
}

TEST(JBThread, ExitFromAnotherThreadEndsTheThreadAtItsNextSleep)
{
    nPlatformTest::ManualClock clock;
    cJBThread thread(&clock);
    SleepsForever runner;
    ASSERT_TRUE(thread.Start(&runner));
    // Asleep on the clock: it sees the request when that sleep ends, which
    // the sleep of Join brings about.
    ASSERT_TRUE(clock.WaitForSleepers());
    thread.Exit(reinterpret_cast<void*>(static_cast<intptr_t>(5)));
    EXPECT_EQ(thread.Join(0), 0);
    void* exitValue = nullptr;
    EXPECT_TRUE(thread.GetExitValue(&exitValue));
    EXPECT_EQ(reinterpret_cast<intptr_t>(exitValue), 5);

    // With no thread running it does nothing.
    thread.Exit(nullptr);
    EXPECT_TRUE(thread.GetExitValue(&exitValue));
    EXPECT_EQ(reinterpret_cast<intptr_t>(exitValue), 5);
}

TEST(JBThread, DeletingTheObjectLeavesTheThreadRunning)
{
    Gate gate;
    cJBThread* const thread = new cJBThread;
    ASSERT_TRUE(thread->Start(WaitAtGate, &gate));
    ASSERT_TRUE(WaitUntil([&] { return gate.entered.load(); }));
    thread->Release();
    gate.open = true;
    EXPECT_TRUE(WaitUntil([&] { return gate.finished.load(); }));
}

TEST(JBThread, NameIdAndUnsupportedOperations)
{
    nPlatformTest::ManualClock clock;
    cJBThread thread(&clock);
    EXPECT_FALSE(thread.SetName("loader"));
    EXPECT_STREQ(thread.GetName().ToChar(), "loader");
    EXPECT_FALSE(thread.SetName(nullptr));
    EXPECT_TRUE(thread.GetName().IsEmpty());
    EXPECT_FALSE(thread.SetPriority(2));
    tJBNativeThread id = 0;
    EXPECT_FALSE(thread.GetThreadId(&id));
    EXPECT_TRUE(thread.GetHandle(&id));
    thread.Suspend();
    thread.Resume();
    thread.Yield();

    Gate gate;
    ASSERT_TRUE(thread.Start(WaitAtGate, &gate));
    EXPECT_TRUE(thread.SetName("worker"));
    EXPECT_TRUE(thread.GetThreadId(&id));
    gate.open = true;
    EXPECT_EQ(thread.Join(0), 0);
}

TEST(JBThread, SleepLastsAtLeastItsTime)
{
    cJBStopwatch watch(cJBStopwatch::kMilliseconds);
    watch.Start();
    JBSleepMicroseconds(20000);
    EXPECT_GE(watch.GetElapsed(), 20u);
}

// ---- Thread signals --------------------------------------------------------------------

TEST(JBThreadSignal, WaitWithoutLimitWakesOnBroadcast)
{
    cJBThreadSignal* const signal = new cJBThreadSignal(3);
    EXPECT_TRUE(signal->IsValid());
    EXPECT_TRUE(signal->Reset());
    void* native = nullptr;
    EXPECT_TRUE(signal->GetNativeSignal(&native));
    EXPECT_NE(native, nullptr);

    std::atomic<bool> waiting{false};
    std::atomic<uint32_t> answer{0};
    std::thread waiter([&] {
        waiting = true;
        answer = signal->Wait(cJBThreadSignal::kWaitForever);
    });
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    // The signal remembers nothing: keep broadcasting until the waiter has
    // been reached.
    EXPECT_TRUE(WaitUntil([&] {
        signal->Broadcast();
        return answer.load() != 0;
    }));
    waiter.join();
    EXPECT_EQ(answer.load(), cJBThreadSignal::kWoken);
    EXPECT_EQ(signal->Release(), 0u);
}

TEST(JBThreadSignal, SignalWakesOneWaiter)
{
    cJBThreadSignal signal;
    std::atomic<bool> waiting{false};
    std::atomic<uint32_t> answer{0};
    std::thread waiter([&] {
        waiting = true;
        answer = signal.Wait(60000);
    });
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    EXPECT_TRUE(WaitUntil([&] {
        signal.Signal();
        return answer.load() != 0;
    }));
    waiter.join();
    EXPECT_EQ(answer.load(), cJBThreadSignal::kWoken);
}

TEST(JBThreadSignal, TimedWaitRunsItsFullTimeOnTheMonotonicClock)
{
    cJBThreadSignal signal;
    cJBStopwatch watch(cJBStopwatch::kMilliseconds);
    watch.Start();
    EXPECT_EQ(signal.Wait(100), cJBThreadSignal::kTimedOut);
    // Not up to a second early, as a deadline in whole calendar seconds was.
    EXPECT_GE(watch.GetElapsed(), 100u);
    EXPECT_EQ(signal.Wait(0), cJBThreadSignal::kTimedOut);
}
