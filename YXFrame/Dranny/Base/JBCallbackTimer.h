#pragma once

// Callback threads and callback timers.
//
// A callback thread is a worker that calls scheduled functions when they
// fall due: once after a delay, or again and again with a period. A callback
// timer is what game and framework code hold to get such calls. Its
// scheduler is the framework's callback service's thread when a framework
// runs, otherwise the one global callback thread of the base library, so
// every timer callback runs on a worker thread, never on the caller's.
//
// Due calls are gathered under the thread's lock and made outside it, so a
// callback may add and remove events and start and stop timers.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStopwatch.h"
#include "YXFrame/Dranny/Base/JBThread.h"

#include <atomic>
#include <cstdint>
#include <vector>

constexpr uint32_t kIID_cIYXCallbackThread = 0x276c77c8;

// A scheduled function. The data word is pointer-sized: timers pass
// themselves through it.
typedef void (*tJBCallbackFunction)(uintptr_t data);

// One scheduled call.
struct sCallbackEvent {
    // Unique per callback thread, counted from 1.
    uint32_t id;
    tJBCallbackFunction callback;
    uintptr_t data;
    // Removed after it fires.
    bool oneShot;
    // Milliseconds before the first call and between calls.
    uint32_t period;
    // The thread clock's time of the next call; 0xFFFFFFFF means not before
    // the clock wraps.
    uint32_t due;
    // The next due time counts from the previous due time instead of from
    // the time of firing.
    bool fixedRate;
};

class cIYXCallbackThread : public cIYXUnknown {
public:
    // Schedules callback(data) after periodMs, then (unless oneShot) every
    // periodMs. Answers the event's id, 0 when the thread no longer runs.
    virtual uint32_t AddCallback(tJBCallbackFunction callback, uintptr_t data, uint32_t periodMs, bool oneShot,
                                 bool fixedRate) = 0;
    // True when an event with the id was removed.
    virtual bool RemoveCallback(uint32_t id) = 0;
    // Not supported: false.
    virtual bool SetPriority(int32_t priority) = 0;
    // The worker's exit code.
    virtual uint32_t GetExitCode() = 0;
    // The worker's thread id (cleared while no worker runs).
    virtual tJBNativeThread GetThreadId() = 0;

protected:
    ~cIYXCallbackThread() = default;
};

JB_INTERFACE_ID(cIYXCallbackThread);

// Answers kIID_cIYXUnknown and kIID_cIYXCallbackThread.
class cJBCallbackThread : public cJBUnknownT<cJBCountMT, cIYXCallbackThread>, public cIYXThreadStartable {
public:
    // The worker sleeps this long between looks at an empty list.
    static constexpr uint32_t kIdlePollMicroseconds = 250000;
    // The worker's sleep when a pass ran past the next due time.
    static constexpr uint32_t kBusyStepMicroseconds = 10000;

    // The worker's clock and sleeps are the process clock's unless a test
    // hands in its own, which must outlive the thread.
    explicit cJBCallbackThread(nPlatform::Clock* clock = nullptr);
    cJBCallbackThread(const cJBCallbackThread&) = delete;
    cJBCallbackThread& operator=(const cJBCallbackThread&) = delete;

    // Counting is switched per object: without it both do nothing and
    // answer 1 (a static instance); with it they keep the shared
    // thread-safe count.
    uint32_t AddRef() override;
    uint32_t Release() override;

    uint32_t AddCallback(tJBCallbackFunction callback, uintptr_t data, uint32_t periodMs, bool oneShot,
                         bool fixedRate) override;
    bool RemoveCallback(uint32_t id) override;
    bool SetPriority(int32_t priority) override;
    uint32_t GetExitCode() override;
    tJBNativeThread GetThreadId() override;

    // The worker loop; answers 0 once the thread stops running.
    intptr_t Run(cIYXThread* thread) override;

    // Off by default, for a static instance; an owner that counts references
    // turns it on.
    bool IsRefCounted() const;
    void SetRefCounted(bool refCounted);

    // Stops accepting work, empties the list and joins the worker.
    ~cJBCallbackThread() override;

private:
    // The clock's time in milliseconds, wrapping at 32 bits.
    uint32_t Now() const;
    // Sleeps the microseconds, in slices, giving up early only when the
    // thread stops running.
    void SleepWhileRunning(uint64_t microseconds);

    std::atomic<bool> mRunning{false};
    bool mRefCounted = false;
    std::vector<sCallbackEvent> mEvents;
    nPlatform::Clock* mClock;
    cJBStopwatch mStopwatch;
    cJBThread mWorker;
    uint32_t mNextId = 1;
    // Guards the events and the next id.
    cJBCriticalSection mLock;
};

// The base library's own callback thread, made on first use.
cJBCallbackThread& JBGlobalCallbackThread();

// How timers reach the framework's callback service. The framework installs
// a lookup when it starts and removes it (null) when it stops. The lookup
// answers the service's callback thread with one reference added for the
// caller, or null when there is no framework or no callback service.
typedef cIYXCallbackThread* (*tJBCallbackServiceLookup)();
void JBSetCallbackServiceLookup(tJBCallbackServiceLookup lookup);

// A function called after a delay or periodically on a callback thread.
//
// The callback runs on the worker without any lock held. A timer is used by
// one owner thread besides its calls; destroying it, from any thread, makes
// sure the callback is not called afterwards.
class cJBCallbackTimer {
public:
    // Resolution 100, period 1000 ms, no callback; uses the framework's
    // callback service when there is one, else the global callback thread.
    cJBCallbackTimer();
    cJBCallbackTimer(const cJBCallbackTimer&) = delete;
    cJBCallbackTimer& operator=(const cJBCallbackTimer&) = delete;

    virtual ~cJBCallbackTimer();

    // Only stored; a running timer is started again the same way.
    virtual bool SetResolution(uint32_t resolution);
    virtual bool GetResolution(uint32_t* out);
    // Stores the period; a running timer is started again with it.
    virtual bool SetPeriod(uint32_t milliseconds);
    virtual bool GetPeriod(uint32_t* out);
    // Repeats with the period (a non-zero periodMs replaces it). The context
    // is held with a reference while the timer runs. False when already
    // running, without a callback, or when the scheduler refuses.
    virtual bool Start(uint32_t periodMs, cIYXUnknown* context);
    // One call after delayMs (0: after the period); the period stays.
    virtual bool StartOnce(uint32_t delayMs, cIYXUnknown* context);
    // A call the worker already gathered may still arrive, unless the timer
    // is destroyed first. True.
    virtual bool Stop();
    virtual bool IsRunning();
    virtual bool SetCallback(tJBCallbackFunction callback, uintptr_t data);
    // The pointer is the data, without a reference.
    virtual bool SetCallback(tJBCallbackFunction callback, cIYXUnknown* data);
    // True: the framework's callback service; false when there is none,
    // falling back to the global callback thread. A running timer moves to
    // the new scheduler.
    virtual bool SetUseTimerService(bool use);
    virtual cIYXCallbackThread* GetScheduler();

private:
    // The worker's entry for every timer; the data is the timer.
    static void Trampoline(uintptr_t data);
    bool StartWith(uint32_t milliseconds, cIYXUnknown* context, bool oneShot);
    // Stops and starts a running timer again the same way, keeping its
    // context.
    void Restart();

    // Every field is guarded by the lock of the set of live timers, which the
    // worker's trampoline takes too.
    bool mUseService = false;
    tJBCallbackFunction mCallback = nullptr;
    uintptr_t mData = 0;
    uint32_t mResolution = 100;
    uint32_t mPeriod = 1000;
    bool mRunning = false;
    bool mOneShot = false;
    uint32_t mEventId = 0;
    cIYXCallbackThread* mScheduler = nullptr;
    cIYXUnknown* mContext = nullptr;
};
