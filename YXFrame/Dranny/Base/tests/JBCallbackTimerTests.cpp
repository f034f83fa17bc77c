#include "YXFrame/Dranny/Base/JBCallbackTimer.h"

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

uint64_t NowMs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Collects the calls of callbacks from any thread; the test waits on it.
class Recorder {
public:
    struct Call {
        std::string tag;
        uint64_t atMs;
        std::thread::id thread;
    };

    void Add(const std::string& tag)
    {
        // Notified under the lock: a waiter that wakes may destroy the
        // recorder, which must not be touched after the lock is given back.
        std::lock_guard<std::mutex> hold(mMutex);
        mCalls.push_back(Call{tag, NowMs(), std::this_thread::get_id()});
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

// A one-shot timer on the same scheduler that fires after the others would
// have: once it has fired, anything due before it had its chance.
class Marker {
public:
    Marker(Recorder& recorder, uint32_t delayMs) : mProbe{&recorder, "marker"}
    {
        mTimer.SetCallback(RecordProbe, DataOf(mProbe));
        mTimer.StartOnce(delayMs, nullptr);
    }

    bool Wait() { return mProbe.recorder->WaitFor("marker", 1); }

private:
    Probe mProbe;
    cJBCallbackTimer mTimer;
};

class CountedContext : public cJBUnknown {};

} // namespace

// ---- Timers on the global callback thread ------------------------------------------------

TEST(JBCallbackTimer, OneShotFiresOnceOnAnotherThreadAfterItsDelay)
{
    Recorder recorder;
    Probe probe{&recorder, "once"};
    cJBCallbackTimer timer;
    EXPECT_EQ(timer.GetScheduler(), &JBGlobalCallbackThread());
    ASSERT_TRUE(timer.SetCallback(RecordProbe, DataOf(probe)));
    const uint64_t startedAt = NowMs();
    ASSERT_TRUE(timer.StartOnce(100, nullptr));
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_FALSE(timer.StartOnce(100, nullptr));

    ASSERT_TRUE(recorder.WaitFor("once", 1));
    Marker marker(recorder, 150);
    ASSERT_TRUE(marker.Wait());
    EXPECT_EQ(recorder.Count("once"), 1u);
    const Recorder::Call call = recorder.Calls().front();
    EXPECT_NE(call.thread, std::this_thread::get_id());
    EXPECT_GE(call.atMs - startedAt, 99u);
    EXPECT_FALSE(timer.IsRunning());
}

TEST(JBCallbackTimer, DestroyingAPendingTimerPreventsTheCall)
{
    Recorder recorder;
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

    Marker marker(recorder, 300);
    ASSERT_TRUE(marker.Wait());
    EXPECT_EQ(recorder.Tags(), std::vector<std::string>{"marker"});
}

TEST(JBCallbackTimer, StartRefusesWithoutCallbackAndWhenRunning)
{
    cJBCallbackTimer timer;
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FALSE(timer.Start(50, nullptr));
    EXPECT_FALSE(timer.StartOnce(50, nullptr));
    EXPECT_FALSE(timer.IsRunning());
    // Stopping an idle timer is harmless.
    EXPECT_TRUE(timer.Stop());

    Recorder recorder;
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

TEST(JBCallbackTimer, RepeatingTimerFiresUntilStopped)
{
    Recorder recorder;
    Probe probe{&recorder, "tick"};
    cJBCallbackTimer timer;
    timer.SetCallback(RecordProbe, DataOf(probe));
    ASSERT_TRUE(timer.Start(30, nullptr));
    ASSERT_TRUE(recorder.WaitFor("tick", 3));
    EXPECT_TRUE(timer.IsRunning());
    ASSERT_TRUE(timer.Stop());
    const size_t atStop = recorder.Count("tick");

    Marker marker(recorder, 200);
    ASSERT_TRUE(marker.Wait());
    // A call gathered before the stop may still arrive; no later one does.
    EXPECT_LE(recorder.Count("tick"), atStop + 1);

    const std::vector<Recorder::Call> calls = recorder.Calls();
    for (size_t index = 1; index < 3; ++index) {
        EXPECT_GE(calls[index].atMs - calls[index - 1].atMs, 20u);
    }
}

TEST(JBCallbackTimer, StartOnceWithoutDelayUsesThePeriodAndKeepsIt)
{
    Recorder recorder;
    Probe probe{&recorder, "period"};
    cJBCallbackTimer timer;
    timer.SetCallback(RecordProbe, DataOf(probe));
    EXPECT_TRUE(timer.SetPeriod(80));
    const uint64_t startedAt = NowMs();
    ASSERT_TRUE(timer.StartOnce(0, nullptr));
    ASSERT_TRUE(recorder.WaitFor("period", 1));
    EXPECT_GE(recorder.Calls().front().atMs - startedAt, 79u);

    ASSERT_TRUE(timer.StartOnce(20, nullptr));
    ASSERT_TRUE(recorder.WaitFor("period", 2));
    uint32_t period = 0;
    timer.GetPeriod(&period);
    EXPECT_EQ(period, 80u);
}

TEST(JBCallbackTimer, ContextIsHeldWhileRunning)
{
    CountedContext* const context = new CountedContext;
    context->AddRef();

    Recorder recorder;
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

    // A one-shot gives its context back when it fires.
    ASSERT_TRUE(timer.StartOnce(10, context));
    ASSERT_TRUE(recorder.WaitFor("with context", 1));
    Marker marker(recorder, 100);
    ASSERT_TRUE(marker.Wait());
    EXPECT_EQ(context->RefCount(), 1u);
    context->Release();
}

TEST(JBCallbackTimer, SetPeriodRestartsARunningTimerAndOnlyStoresOtherwise)
{
    Recorder recorder;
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
    // new period. Without the restart they would come three seconds apart.
    ASSERT_TRUE(recorder.WaitFor("restarted", 3));
    const std::vector<Recorder::Call> calls = recorder.Calls();
    EXPECT_LT(calls[2].atMs - calls[1].atMs, 2500u);

    EXPECT_TRUE(timer.SetResolution(7));
    uint32_t resolution = 0;
    EXPECT_TRUE(timer.GetResolution(&resolution));
    EXPECT_EQ(resolution, 7u);
    EXPECT_TRUE(timer.IsRunning());
}

TEST(JBCallbackTimer, CallbackMayStopItsOwnTimer)
{
    struct SelfStopping {
        Recorder recorder;
        cJBCallbackTimer timer;
    };
    SelfStopping owner;
    owner.timer.SetCallback(
        [](uintptr_t data) {
            SelfStopping* const self = reinterpret_cast<SelfStopping*>(data);
            self->timer.Stop();
            self->recorder.Add("stopped");
        },
        reinterpret_cast<uintptr_t>(&owner));
    ASSERT_TRUE(owner.timer.Start(20, nullptr));
    ASSERT_TRUE(owner.recorder.WaitFor("stopped", 1));
    Marker marker(owner.recorder, 100);
    ASSERT_TRUE(marker.Wait());
    EXPECT_EQ(owner.recorder.Count("stopped"), 1u);
    EXPECT_FALSE(owner.timer.IsRunning());
}

// ---- The framework's callback service ---------------------------------------------------------

namespace {

cJBCallbackThread* gServiceThread = nullptr;

struct WorkerProbe {
    Recorder recorder;
    std::atomic<pthread_t> worker{};
};

void RecordWorker(uintptr_t data)
{
    WorkerProbe* const probe = reinterpret_cast<WorkerProbe*>(data);
    probe->worker = pthread_self();
    probe->recorder.Add("service");
}

cIYXCallbackThread* LookUpServiceThread()
{
    gServiceThread->AddRef();
    return gServiceThread;
}

} // namespace

TEST(JBCallbackTimer, UsesTheCallbackServiceWhenOneIsInstalled)
{
    cJBCallbackTimer withoutService;
    EXPECT_FALSE(withoutService.SetUseTimerService(true));
    EXPECT_EQ(withoutService.GetScheduler(), &JBGlobalCallbackThread());

    cJBCallbackThread* const service = new cJBCallbackThread;
    service->SetRefCounted(true);
    service->AddRef();
    gServiceThread = service;
    JBSetCallbackServiceLookup(LookUpServiceThread);

    {
        WorkerProbe probe;
        cJBCallbackTimer timer;
        EXPECT_EQ(timer.GetScheduler(), service);
        EXPECT_EQ(service->AddRef(), 3u);
        service->Release();

        timer.SetCallback(RecordWorker, reinterpret_cast<uintptr_t>(&probe));
        ASSERT_TRUE(timer.StartOnce(10, nullptr));
        ASSERT_TRUE(probe.recorder.WaitFor("service", 1));
        EXPECT_NE(pthread_equal(service->GetThreadId(), probe.worker.load()), 0);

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

struct PassProbe {
    cJBCallbackThread* thread;
    Recorder* recorder;
    Probe first;
    Probe second;
    uint32_t holdMs;
};

// Schedules two events with the later one added first, then keeps the worker
// busy until both are due, so both are gathered in the next pass.
void ScheduleTwoAndHold(uintptr_t data)
{
    PassProbe* const pass = reinterpret_cast<PassProbe*>(data);
    pass->thread->AddCallback(RecordProbe, DataOf(pass->first), 30, true, false);
    pass->thread->AddCallback(RecordProbe, DataOf(pass->second), 10, true, false);
    const uint64_t until = NowMs() + pass->holdMs;
    while (NowMs() < until) {
        std::this_thread::yield();
    }
}

struct HoldProbe {
    Recorder* recorder;
    uint64_t holdMs;
};

// Keeps the worker busy for a while, then records "held".
void HoldAndRecord(uintptr_t data)
{
    HoldProbe* const hold = reinterpret_cast<HoldProbe*>(data);
    const uint64_t until = NowMs() + hold->holdMs;
    while (NowMs() < until) {
        std::this_thread::yield();
    }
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

TEST(JBCallbackThread, EventsDueInOnePassFireInTheOrderAdded)
{
    cJBCallbackThread thread;
    Recorder recorder;
    PassProbe pass{&thread, &recorder, {&recorder, "first"}, {&recorder, "second"}, 80};

    const uint32_t id = thread.AddCallback(ScheduleTwoAndHold, reinterpret_cast<uintptr_t>(&pass), 0, true, false);
    EXPECT_EQ(id, 1u);
    // The first event of an empty list starts the worker.
    EXPECT_EQ(thread.GetExitCode(), cJBThread::kStatusWord);
    ASSERT_TRUE(recorder.WaitFor("second", 1));
    ASSERT_TRUE(recorder.WaitFor("first", 1));
    EXPECT_EQ(recorder.Tags(), (std::vector<std::string>{"first", "second"}));
}

TEST(JBCallbackThread, RemovesEventsByIdOnce)
{
    cJBCallbackThread thread;
    Recorder recorder;
    Probe removed{&recorder, "removed"};
    Probe kept{&recorder, "kept"};
    const uint32_t removedId = thread.AddCallback(RecordProbe, DataOf(removed), 50, true, false);
    const uint32_t keptId = thread.AddCallback(RecordProbe, DataOf(kept), 100, true, false);
    EXPECT_EQ(keptId, removedId + 1);
    EXPECT_TRUE(thread.RemoveCallback(removedId));
    EXPECT_FALSE(thread.RemoveCallback(removedId));
    EXPECT_FALSE(thread.RemoveCallback(0));
    ASSERT_TRUE(recorder.WaitFor("kept", 1));
    EXPECT_EQ(recorder.Tags(), std::vector<std::string>{"kept"});
    EXPECT_FALSE(thread.RemoveCallback(keptId));
}

TEST(JBCallbackThread, FixedRateEventThatFallsBehindStopsFiringWithoutHoldingOthersBack)
{
    cJBCallbackThread thread;
    Recorder recorder;
    Probe fixed{&recorder, "fixed"};
    Probe quick{&recorder, "quick"};
    Probe later{&recorder, "later"};
    HoldProbe hold{&recorder, 150};
    thread.AddCallback(RecordProbe, DataOf(fixed), 40, false, true);
    ASSERT_TRUE(recorder.WaitFor("fixed", 1));
    // Holding the worker for well over a period puts the fixed-rate event's
    // next due time more than a period in the past.
    thread.AddCallback(HoldAndRecord, reinterpret_cast<uintptr_t>(&hold), 0, true, false);
    ASSERT_TRUE(recorder.WaitFor("held", 1));
    const size_t fixedAfterHold = recorder.Count("fixed");

    // The stalled event must not keep the worker asleep for everyone else.
    thread.AddCallback(RecordProbe, DataOf(quick), 10, true, false);
    ASSERT_TRUE(recorder.WaitFor("quick", 1));
    // The overdue call may come once more, then never again.
    const size_t fixedAtQuick = recorder.Count("fixed");
    EXPECT_LE(fixedAtQuick, fixedAfterHold + 1);
    thread.AddCallback(RecordProbe, DataOf(later), 300, true, false);
    ASSERT_TRUE(recorder.WaitFor("later", 1));
    EXPECT_EQ(recorder.Count("fixed"), fixedAtQuick);
}

TEST(JBCallbackThread, EventsAddedByACallbackFireWhenNothingElseIsScheduled)
{
    cJBCallbackThread thread;
    Recorder recorder;
    PassProbe pass{&thread, &recorder, {&recorder, "first"}, {&recorder, "second"}, 0};
    // The only event is a one-shot: the pass that fires it leaves nothing
    // scheduled, and the events its callback adds must still come due.
    thread.AddCallback(ScheduleTwoAndHold, reinterpret_cast<uintptr_t>(&pass), 5, true, false);
    ASSERT_TRUE(recorder.WaitFor("second", 1));
    ASSERT_TRUE(recorder.WaitFor("first", 1));
}

TEST(JBCallbackThread, FixedRateEventStaysOnItsGrid)
{
    cJBCallbackThread thread;
    Recorder recorder;
    Probe fixed{&recorder, "grid"};
    const uint64_t addedAt = NowMs();
    thread.AddCallback(RecordProbe, DataOf(fixed), 50, false, true);
    ASSERT_TRUE(recorder.WaitFor("grid", 6));
    const std::vector<Recorder::Call> calls = recorder.Calls();
    // Call n is due n × 50 ms after the event was added: late calls do not
    // push the later ones back.
    for (size_t index = 0; index < 6; ++index) {
        EXPECT_GE(calls[index].atMs - addedAt + 1, (index + 1) * 50) << index;
    }
    EXPECT_LT(calls[5].atMs - addedAt, 6 * 50 + 500u);
}

TEST(JBCallbackThread, EventAddedDuringALongSleepWaitsForItsEnd)
{
    cJBCallbackThread thread;
    Recorder recorder;
    Probe slow{&recorder, "slow"};
    Probe quick{&recorder, "quick"};
    const uint64_t slowAddedAt = NowMs();
    thread.AddCallback(RecordProbe, DataOf(slow), 1000, false, false);
    // Give the worker time to take its first look and fall asleep.
    const uint64_t settle = NowMs() + 100;
    while (NowMs() < settle) {
        std::this_thread::yield();
    }
    thread.AddCallback(RecordProbe, DataOf(quick), 10, true, false);
    ASSERT_TRUE(recorder.WaitFor("quick", 1));
    EXPECT_GE(recorder.Calls().front().atMs - slowAddedAt, 900u);
}
