#include "YXFrame/Dranny/Base/JBCallbackTimer.h"

#include "platform/tests/PlatformTestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto kDeadline = std::chrono::seconds(10);

// Collects the calls of callbacks from any thread, each with the clock's
// time; the test waits on it.
class Recorder {
public:
    struct Call {
        std::string tag;
        uint64_t atMs;
        std::thread::id thread;
    };

    explicit Recorder(nPlatform::Clock& clock) : mClock(clock) {}

    void Add(const std::string& tag)
    {
        const uint64_t atMs = mClock.Microseconds() / 1000;
        // Notified under the lock: a waiter that wakes may destroy the
        // recorder, which must not be touched after the lock is given back.
        std::lock_guard<std::mutex> hold(mMutex);
        mCalls.push_back(Call{tag, atMs, std::this_thread::get_id()});
        mChanged.notify_all();
    }

    // Waits until at least count calls of the tag arrived.
    bool WaitFor(const std::string& tag, size_t count)
    {
        std::unique_lock<std::mutex> hold(mMutex);
        return mChanged.wait_for(hold, kDeadline, [&] { return CountLocked(tag) >= count; });
    }

    size_t Count(const std::string& tag)
    {
        std::lock_guard<std::mutex> hold(mMutex);
        return CountLocked(tag);
    }

    std::vector<Call> Calls()
    {
        std::lock_guard<std::mutex> hold(mMutex);
        return mCalls;
    }

    std::vector<std::string> Tags()
    {
        std::vector<std::string> tags;
        for (const Call& call : Calls()) {
            tags.push_back(call.tag);
        }
        return tags;
    }

private:
    size_t CountLocked(const std::string& tag) const
    {
        size_t count = 0;
        for (const Call& call : mCalls) {
            count += call.tag == tag ? 1 : 0;
        }
        return count;
    }

    nPlatform::Clock& mClock;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<Call> mCalls;
};

// A callback's data: where to record and under which tag.
struct Probe {
    Recorder* recorder;
    std::string tag;
};

void RecordProbe(uintptr_t data)
{
    Probe* const probe = reinterpret_cast<Probe*>(data);
    probe->recorder->Add(probe->tag);
}

uintptr_t DataOf(Probe& probe)
{
    return reinterpret_cast<uintptr_t>(&probe);
}

class CountedContext : public cJBUnknown {};

// A clock that only the test moves, and a record of the calls made on it.
class ClockFixture : public ::testing::Test {
protected:
    // Waits until the worker is asleep, moves the clock on, then waits until
    // the worker has made the calls that fell due and gone back to sleep.
    // The first wait matters on a busy machine: a worker still between its
    // pass and its sleep when the clock moves finds its next event overdue
    // and takes a busy step past the new time, which would count as settled
    // before anything fired.
    [[nodiscard]] bool AdvanceAndSettle(uint64_t milliseconds)
    {
        if (!clock.WaitForSleepers()) {
            return false;
        }
        clock.AdvanceMilliseconds(milliseconds);
        return clock.WaitForSleepers();
    }

    nPlatformTest::ManualClock clock;
    Recorder recorder{clock};
};

cJBCallbackThread* gServiceThread = nullptr;

cIYXCallbackThread* LookUpServiceThread()
{
    gServiceThread->AddRef();
    return gServiceThread;
}

// The timers' scheduler is a callback thread on the test's clock, installed
// as the framework's callback service.
class JBCallbackTimerTest : public ClockFixture {
protected:
    JBCallbackTimerTest()
    {
        scheduler->SetRefCounted(true);
        scheduler->AddRef();
        gServiceThread = scheduler;
        JBSetCallbackServiceLookup(LookUpServiceThread);
    }

    ~JBCallbackTimerTest() override
    {
        JBSetCallbackServiceLookup(nullptr);
        gServiceThread = nullptr;
        scheduler->Release();
    }

    cJBCallbackThread* const scheduler = new cJBCallbackThread(&clock);
};

} // namespace

// ---- Timers ------------------------------------------------------------------------------------

TEST_F(JBCallbackTimerTest, OneShotFiresOnceOnAnotherThreadAfterItsDelay)
{
    Probe probe{&recorder, "once"};
    cJBCallbackTimer timer;
    EXPECT_EQ(timer.GetScheduler(), scheduler);
    ASSERT_TRUE(timer.SetCallback(RecordProbe, DataOf(probe)));
    ASSERT_TRUE(timer.StartOnce(100, nullptr));
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_FALSE(timer.StartOnce(100, nullptr));

    ASSERT_TRUE(AdvanceAndSettle(99));
    EXPECT_EQ(recorder.Count("once"), 0u);
    ASSERT_TRUE(AdvanceAndSettle(1));
    ASSERT_TRUE(AdvanceAndSettle(1000));
    ASSERT_EQ(recorder.Count("once"), 1u);
    const Recorder::Call call = recorder.Calls().front();
    EXPECT_NE(call.thread, std::this_thread::get_id());
    EXPECT_EQ(call.atMs, 100u);
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(JBCallbackTimerTest, DestroyingAPendingTimerPreventsTheCall)
{
    Probe here{&recorder, "destroyed here"};
    Probe elsewhere{&recorder, "destroyed elsewhere"};

    cJBCallbackTimer* const first = new cJBCallbackTimer;
    first->SetCallback(RecordProbe, DataOf(here));
    ASSERT_TRUE(first->StartOnce(100, nullptr));
    cJBCallbackTimer* const second = new cJBCallbackTimer;
    second->SetCallback(RecordProbe, DataOf(elsewhere));
    ASSERT_TRUE(second->Start(100, nullptr));

    delete first;
    std::thread([second] { delete second; }).join();

    ASSERT_TRUE(AdvanceAndSettle(100));
    ASSERT_TRUE(AdvanceAndSettle(500));
    EXPECT_TRUE(recorder.Tags().empty());
}

TEST_F(JBCallbackTimerTest, StartRefusesWithoutCallbackAndWhenRunning)
{
    cJBCallbackTimer timer;
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FALSE(timer.Start(50, nullptr));
    EXPECT_FALSE(timer.StartOnce(50, nullptr));
    EXPECT_FALSE(timer.IsRunning());
    // Stopping an idle timer is harmless.
    EXPECT_TRUE(timer.Stop());

    Probe probe{&recorder, "repeat"};
    timer.SetCallback(RecordProbe, DataOf(probe));
    ASSERT_TRUE(timer.Start(5000, nullptr));
    EXPECT_FALSE(timer.Start(10, nullptr));
    uint32_t period = 0;
    EXPECT_TRUE(timer.GetPeriod(&period));
    EXPECT_EQ(period, 5000u);
    EXPECT_TRUE(timer.Stop());
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(JBCallbackTimerTest, RepeatingTimerFiresUntilStopped)
{
    Probe probe{&recorder, "tick"};
    cJBCallbackTimer timer;
    timer.SetCallback(RecordProbe, DataOf(probe));
    ASSERT_TRUE(timer.Start(30, nullptr));
    for (size_t count = 1; count <= 3; ++count) {
        ASSERT_TRUE(AdvanceAndSettle(30));
        ASSERT_EQ(recorder.Count("tick"), count);
    }
    EXPECT_TRUE(timer.IsRunning());
    ASSERT_TRUE(timer.Stop());

    ASSERT_TRUE(AdvanceAndSettle(200));
    EXPECT_EQ(recorder.Count("tick"), 3u);
    const std::vector<Recorder::Call> calls = recorder.Calls();
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(calls[index].atMs, 30u * (index + 1)) << index;
    }
}

TEST_F(JBCallbackTimerTest, StartOnceWithoutDelayUsesThePeriodAndKeepsIt)
{
    Probe probe{&recorder, "period"};
    cJBCallbackTimer timer;
    timer.SetCallback(RecordProbe, DataOf(probe));
    EXPECT_TRUE(timer.SetPeriod(80));
    ASSERT_TRUE(timer.StartOnce(0, nullptr));
    ASSERT_TRUE(AdvanceAndSettle(79));
    EXPECT_EQ(recorder.Count("period"), 0u);
    ASSERT_TRUE(AdvanceAndSettle(1));
    ASSERT_EQ(recorder.Count("period"), 1u);

    // The emptied list left the worker in an idle poll, which the new call
    // waits out.
    ASSERT_TRUE(timer.StartOnce(20, nullptr));
    ASSERT_TRUE(AdvanceAndSettle(cJBCallbackThread::kIdlePollMicroseconds / 1000));
    ASSERT_EQ(recorder.Count("period"), 2u);
    EXPECT_GE(recorder.Calls()[1].atMs, 100u);
    uint32_t period = 0;
    timer.GetPeriod(&period);
    EXPECT_EQ(period, 80u);
}

TEST_F(JBCallbackTimerTest, ContextIsHeldWhileRunning)
{
    CountedContext* const context = new CountedContext;
    context->AddRef();

    Probe probe{&recorder, "with context"};
    cJBCallbackTimer timer;
    timer.SetCallback(RecordProbe, DataOf(probe));
    ASSERT_TRUE(timer.Start(5000, context));
    EXPECT_EQ(context->RefCount(), 2u);
    // A restart keeps the context.
    EXPECT_TRUE(timer.SetPeriod(6000));
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(context->RefCount(), 2u);
    timer.Stop();
    EXPECT_EQ(context->RefCount(), 1u);

    // A one-shot gives its context back when it fires. The worker may be in
    // a sleep begun for the stopped timer, which the call waits out.
    ASSERT_TRUE(timer.StartOnce(10, context));
    ASSERT_TRUE(AdvanceAndSettle(6000));
    ASSERT_EQ(recorder.Count("with context"), 1u);
    EXPECT_EQ(context->RefCount(), 1u);
    context->Release();
}

TEST_F(JBCallbackTimerTest, SetPeriodRestartsARunningTimerAndOnlyStoresOtherwise)
{
    Probe probe{&recorder, "restarted"};
    cJBCallbackTimer timer;
    timer.SetCallback(RecordProbe, DataOf(probe));
    EXPECT_TRUE(timer.SetPeriod(3000));
    EXPECT_FALSE(timer.IsRunning());

    ASSERT_TRUE(timer.Start(0, nullptr));
    EXPECT_TRUE(timer.SetPeriod(40));
    EXPECT_TRUE(timer.IsRunning());
    // Nothing wakes the worker early, so the first call may still wait for a
    // sleep the worker began before the restart; the calls after it keep the
    // new period.
    ASSERT_TRUE(AdvanceAndSettle(3000));
    ASSERT_TRUE(AdvanceAndSettle(40));
    ASSERT_TRUE(AdvanceAndSettle(40));
    const std::vector<Recorder::Call> calls = recorder.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].atMs - calls[1].atMs, 40u);

    EXPECT_TRUE(timer.SetResolution(7));
    uint32_t resolution = 0;
    EXPECT_TRUE(timer.GetResolution(&resolution));
    EXPECT_EQ(resolution, 7u);
    EXPECT_TRUE(timer.IsRunning());
}

TEST_F(JBCallbackTimerTest, CallbackMayStopItsOwnTimer)
{
    struct SelfStopping {
        Recorder* recorder;
        cJBCallbackTimer timer;
    };
    SelfStopping owner{&recorder, {}};
    owner.timer.SetCallback(
        [](uintptr_t data) {
            SelfStopping* const self = reinterpret_cast<SelfStopping*>(data);
            self->timer.Stop();
            self->recorder->Add("stopped");
        },
        reinterpret_cast<uintptr_t>(&owner));
    ASSERT_TRUE(owner.timer.Start(20, nullptr));
    ASSERT_TRUE(AdvanceAndSettle(20));
    ASSERT_TRUE(AdvanceAndSettle(100));
    EXPECT_EQ(recorder.Count("stopped"), 1u);
    EXPECT_FALSE(owner.timer.IsRunning());
}

// ---- The framework's callback service ---------------------------------------------------------

namespace {

struct WorkerProbe {
    explicit WorkerProbe(nPlatform::Clock& clock) : recorder(clock) {}

    Recorder recorder;
    std::atomic<tJBNativeThread> worker{0};
};

void RecordWorker(uintptr_t data)
{
    WorkerProbe* const probe = reinterpret_cast<WorkerProbe*>(data);
    probe->worker = JBCurrentNativeThread();
    probe->recorder.Add("service");
}

} // namespace

TEST(JBCallbackTimer, UsesTheCallbackServiceWhenOneIsInstalled)
{
    cJBCallbackTimer withoutService;
    EXPECT_FALSE(withoutService.SetUseTimerService(true));
    EXPECT_EQ(withoutService.GetScheduler(), &JBGlobalCallbackThread());

    nPlatformTest::ManualClock clock;
    cJBCallbackThread* const service = new cJBCallbackThread(&clock);
    service->SetRefCounted(true);
    service->AddRef();
    gServiceThread = service;
    JBSetCallbackServiceLookup(LookUpServiceThread);

    {
        WorkerProbe probe(clock);
        cJBCallbackTimer timer;
        EXPECT_EQ(timer.GetScheduler(), service);
        EXPECT_EQ(service->AddRef(), 3u);
        service->Release();

        timer.SetCallback(RecordWorker, reinterpret_cast<uintptr_t>(&probe));
        ASSERT_TRUE(timer.StartOnce(10, nullptr));
        clock.AdvanceMilliseconds(10);
        ASSERT_TRUE(probe.recorder.WaitFor("service", 1));
        EXPECT_TRUE(JBIsSameNativeThread(service->GetThreadId(), probe.worker.load()));

        // A running timer moves to the global thread with the switch.
        ASSERT_TRUE(timer.Start(5000, nullptr));
        EXPECT_TRUE(timer.SetUseTimerService(false));
        EXPECT_EQ(timer.GetScheduler(), &JBGlobalCallbackThread());
        EXPECT_TRUE(timer.IsRunning());
        EXPECT_EQ(service->AddRef(), 2u);
        service->Release();
        EXPECT_TRUE(timer.SetUseTimerService(false));

        EXPECT_TRUE(withoutService.SetUseTimerService(true));
        EXPECT_EQ(withoutService.GetScheduler(), service);
        EXPECT_TRUE(withoutService.SetUseTimerService(false));
    }

    JBSetCallbackServiceLookup(nullptr);
    gServiceThread = nullptr;
    EXPECT_EQ(service->Release(), 0u);
}

// ---- Callback threads -------------------------------------------------------------------------

namespace {

class JBCallbackThreadTest : public ClockFixture {
protected:
    cJBCallbackThread thread{&clock};
};

struct PassProbe {
    cJBCallbackThread* thread;
    Probe first;
    Probe second;
};

// Schedules two events from inside a callback, the later one first.
void ScheduleTwo(uintptr_t data)
{
    PassProbe* const pass = reinterpret_cast<PassProbe*>(data);
    pass->thread->AddCallback(RecordProbe, DataOf(pass->first), 30, true, false);
    pass->thread->AddCallback(RecordProbe, DataOf(pass->second), 10, true, false);
}

struct HoldProbe {
    Recorder* recorder;
    nPlatformTest::ManualClock* clock;
    uint64_t holdMs;
};

// A callback that keeps the worker busy for a while: the clock moves on
// while it runs. Then records "held".
void HoldAndRecord(uintptr_t data)
{
    HoldProbe* const hold = reinterpret_cast<HoldProbe*>(data);
    hold->clock->AdvanceMilliseconds(hold->holdMs);
    hold->recorder->Add("held");
}

} // namespace

TEST(JBCallbackThread, CountsOnlyWhenAskedAndAnswersItsInterface)
{
    cJBCallbackThread thread;
    EXPECT_FALSE(thread.IsRefCounted());
    EXPECT_EQ(thread.AddRef(), 1u);
    EXPECT_EQ(thread.Release(), 1u);
    void* out = nullptr;
    EXPECT_TRUE(thread.QueryInterface(kIID_cIYXCallbackThread, &out));
    EXPECT_EQ(out, static_cast<cIYXCallbackThread*>(&thread));
    EXPECT_FALSE(thread.QueryInterface(kIID_cIYXString, &out));
    EXPECT_FALSE(thread.SetPriority(1));
    // No worker until the first event arrives.
    EXPECT_EQ(thread.GetExitCode(), cJBThread::kNoThreadExitCode);
}

TEST_F(JBCallbackThreadTest, EventsDueInOnePassFireInTheOrderAdded)
{
    Probe first{&recorder, "first"};
    Probe second{&recorder, "second"};
    const uint32_t id = thread.AddCallback(RecordProbe, DataOf(first), 30, true, false);
    EXPECT_EQ(id, 1u);
    // The first event of an empty list starts the worker.
    EXPECT_EQ(thread.GetExitCode(), cJBThread::kStatusWord);
    thread.AddCallback(RecordProbe, DataOf(second), 10, true, false);
    // Both are due at the worker's next look.
    ASSERT_TRUE(AdvanceAndSettle(30));
    EXPECT_EQ(recorder.Tags(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(JBCallbackThreadTest, RemovesEventsByIdOnce)
{
    Probe removed{&recorder, "removed"};
    Probe kept{&recorder, "kept"};
    const uint32_t removedId = thread.AddCallback(RecordProbe, DataOf(removed), 50, true, false);
    const uint32_t keptId = thread.AddCallback(RecordProbe, DataOf(kept), 100, true, false);
    EXPECT_EQ(keptId, removedId + 1);
    EXPECT_TRUE(thread.RemoveCallback(removedId));
    EXPECT_FALSE(thread.RemoveCallback(removedId));
    EXPECT_FALSE(thread.RemoveCallback(0));
    ASSERT_TRUE(AdvanceAndSettle(100));
    EXPECT_EQ(recorder.Tags(), std::vector<std::string>{"kept"});
    EXPECT_FALSE(thread.RemoveCallback(keptId));
}

TEST_F(JBCallbackThreadTest, FixedRateEventThatFallsBehindStopsFiringWithoutHoldingOthersBack)
{
    Probe fixed{&recorder, "fixed"};
    Probe quick{&recorder, "quick"};
    Probe later{&recorder, "later"};
    HoldProbe hold{&recorder, &clock, 150};
    thread.AddCallback(RecordProbe, DataOf(fixed), 40, false, true);
    ASSERT_TRUE(AdvanceAndSettle(40));
    ASSERT_EQ(recorder.Count("fixed"), 1u);
    // Holding the worker for well over a period puts the fixed-rate event's
    // next due time more than a period in the past.
    thread.AddCallback(HoldAndRecord, reinterpret_cast<uintptr_t>(&hold), 0, true, false);
    ASSERT_TRUE(AdvanceAndSettle(40));
    ASSERT_EQ(recorder.Count("held"), 1u);
    const size_t fixedAfterHold = recorder.Count("fixed");

    // The stalled event must not keep the worker asleep for everyone else.
    thread.AddCallback(RecordProbe, DataOf(quick), 10, true, false);
    ASSERT_TRUE(AdvanceAndSettle(10));
    ASSERT_EQ(recorder.Count("quick"), 1u);
    // The overdue call may come once more, then never again.
    const size_t fixedAtQuick = recorder.Count("fixed");
    EXPECT_LE(fixedAtQuick, fixedAfterHold + 1);
    thread.AddCallback(RecordProbe, DataOf(later), 300, true, false);
    ASSERT_TRUE(AdvanceAndSettle(300));
    ASSERT_EQ(recorder.Count("later"), 1u);
    EXPECT_EQ(recorder.Count("fixed"), fixedAtQuick);
}

TEST_F(JBCallbackThreadTest, EventsAddedByACallbackFireWhenNothingElseIsScheduled)
{
    PassProbe pass{&thread, {&recorder, "first"}, {&recorder, "second"}};
    // The only event is a one-shot: the pass that fires it leaves nothing
    // scheduled, and the events its callback adds must still come due. The
    // worker looks at them after an idle poll.
    thread.AddCallback(ScheduleTwo, reinterpret_cast<uintptr_t>(&pass), 5, true, false);
    ASSERT_TRUE(AdvanceAndSettle(5));
    ASSERT_TRUE(AdvanceAndSettle(cJBCallbackThread::kIdlePollMicroseconds / 1000));
    EXPECT_EQ(recorder.Count("first"), 1u);
    EXPECT_EQ(recorder.Count("second"), 1u);
}

TEST_F(JBCallbackThreadTest, FixedRateEventStaysOnItsGrid)
{
    Probe fixed{&recorder, "grid"};
    thread.AddCallback(RecordProbe, DataOf(fixed), 50, false, true);
    // Call n is due n × 50 ms after the event was added: a late call does not
    // push the later ones back.
    const struct {
        uint64_t advanceMs;
        uint64_t callAtMs;
    } steps[] = {{70, 70}, {30, 100}, {65, 165}, {35, 200}, {50, 250}, {50, 300}};
    size_t count = 0;
    for (const auto& step : steps) {
        ASSERT_TRUE(AdvanceAndSettle(step.advanceMs));
        ASSERT_EQ(recorder.Count("grid"), ++count) << step.callAtMs;
        EXPECT_EQ(recorder.Calls().back().atMs, step.callAtMs);
    }
}

TEST_F(JBCallbackThreadTest, EventAddedDuringALongSleepWaitsForItsEnd)
{
    Probe slow{&recorder, "slow"};
    Probe quick{&recorder, "quick"};
    thread.AddCallback(RecordProbe, DataOf(slow), 1000, false, false);
    // The worker has taken its first look and sleeps until the slow event.
    ASSERT_TRUE(AdvanceAndSettle(100));
    thread.AddCallback(RecordProbe, DataOf(quick), 10, true, false);
    ASSERT_TRUE(AdvanceAndSettle(899));
    EXPECT_EQ(recorder.Count("quick"), 0u);
    ASSERT_TRUE(AdvanceAndSettle(1));
    ASSERT_EQ(recorder.Count("quick"), 1u);
    EXPECT_EQ(recorder.Calls().back().atMs, 1000u);
}
