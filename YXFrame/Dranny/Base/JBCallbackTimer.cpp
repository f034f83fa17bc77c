#include "YXFrame/Dranny/Base/JBCallbackTimer.h"

// The platform's clock, not a Win32 call: it is the one clock interface a
// test can replace with its own.
#include "platform/PlatformClock.h"

#include <algorithm>
#include <set>

namespace {

constexpr uint32_t kNeverDue = 0xFFFFFFFF;

// The longest single nap of the worker: long sleeps are cut into slices so
// that a stopping thread is noticed soon.
constexpr uint64_t kSleepSliceMicroseconds = 250000;

std::atomic<tJBCallbackServiceLookup> gServiceLookup{nullptr};

// The set of live timers and its lock. Never destroyed: the worker may still
// reach them while the process ends.
std::set<cJBCallbackTimer*>& LiveTimers()
{
    static std::set<cJBCallbackTimer*>* const timers = new std::set<cJBCallbackTimer*>;
    return *timers;
}

cJBCriticalSection* LiveTimerLock()
{
    static cJBCriticalSection* const lock = new cJBCriticalSection;
    return lock;
}

} // namespace

// ---- cJBCallbackThread --------------------------------------------------------------

cJBCallbackThread::cJBCallbackThread(nPlatform::Clock* clock)
    : mClock(clock ? clock : &nPlatform::ProcessClock()), mStopwatch(cJBStopwatch::kMilliseconds, mClock),
      mWorker(mClock)
{
    mStopwatch.Start();
    mWorker.SetName("cJBCallbackThread");
    mRunning = true;
}

cJBCallbackThread::~cJBCallbackThread()
{
    {
        cJBLock hold(&mLock);
        mRunning = false;
        mEvents.clear();
    }
    if (mWorker.IsRunning()) {
        mWorker.Join(0);
    }
}

uint32_t cJBCallbackThread::AddRef()
{
    return mRefCounted ? cJBUnknownT::AddRef() : 1;
}

uint32_t cJBCallbackThread::Release()
{
    return mRefCounted ? cJBUnknownT::Release() : 1;
}

bool cJBCallbackThread::IsRefCounted() const
{
    return mRefCounted;
}

void cJBCallbackThread::SetRefCounted(bool refCounted)
{
    mRefCounted = refCounted;
}

uint32_t cJBCallbackThread::Now() const
{
    return mStopwatch.GetElapsed();
}

uint32_t cJBCallbackThread::AddCallback(tJBCallbackFunction callback, uintptr_t data, uint32_t periodMs,
                                        bool oneShot, bool fixedRate)
{
    cJBLock hold(&mLock);
    if (!mRunning) {
        return 0;
    }
    const uint32_t now = Now();
    uint32_t due = now + periodMs;
    const bool wasEmpty = mEvents.empty();
    if (wasEmpty) {
        if (due < now) {
            due = kNeverDue;
        }
        if (!mWorker.IsRunning()) {
            mWorker.Start(static_cast<cIYXThreadStartable*>(this));
        }
    }
    const uint32_t id = mNextId++;
    mEvents.push_back(sCallbackEvent{id, callback, data, oneShot, periodMs, due, fixedRate});
    return id;
}

bool cJBCallbackThread::RemoveCallback(uint32_t id)
{
    cJBLock hold(&mLock);
    if (!mRunning) {
        return false;
    }
    const auto found = std::find_if(mEvents.begin(), mEvents.end(),
                                    [id](const sCallbackEvent& event) { return event.id == id; });
    if (found == mEvents.end()) {
        return false;
    }
    mEvents.erase(found);
    return true;
}

bool cJBCallbackThread::SetPriority(int32_t priority)
{
    return mWorker.SetPriority(priority);
}

uint32_t cJBCallbackThread::GetExitCode()
{
    return mWorker.GetExitCode();
}

tJBNativeThread cJBCallbackThread::GetThreadId()
{
    tJBNativeThread id = 0;
    mWorker.GetThreadId(&id);
    return id;
}

void cJBCallbackThread::SleepWhileRunning(uint64_t microseconds)
{
    const uint64_t end = mClock->Microseconds() + microseconds;
    while (mRunning) {
        const uint64_t now = mClock->Microseconds();
        if (now >= end) {
            return;
        }
        mClock->SleepMicroseconds(std::min(end - now, kSleepSliceMicroseconds));
    }
}

intptr_t cJBCallbackThread::Run(cIYXThread* /*thread*/)
{
    std::vector<sCallbackEvent> firing;
    while (mRunning) {
        for (;;) {
            uint32_t passStart = 0;
            uint32_t nextWait = kNeverDue;
            {
                cJBLock hold(&mLock);
                if (mEvents.empty() || !mRunning) {
                    break;
                }
                passStart = Now();
                firing.clear();
                for (auto event = mEvents.begin(); event != mEvents.end();) {
                    if (passStart < event->due) {
                        if (event->due != kNeverDue) {
                            nextWait = std::min(nextWait, event->due - passStart);
                        }
                        ++event;
                        continue;
                    }
                    firing.push_back(*event);
                    if (event->oneShot) {
                        event = mEvents.erase(event);
                        continue;
                    }
                    const uint32_t base = event->fixedRate ? event->due : passStart;
                    event->due = base + event->period;
                    // Wrapped, or a fixed-rate event that fell more than a
                    // period behind: it waits for the clock to wrap.
                    if (event->due < passStart) {
                        event->due = kNeverDue;
                    } else {
                        nextWait = std::min(nextWait, event->due - passStart);
                    }
                    ++event;
                }
            }

            for (const sCallbackEvent& event : firing) {
                event.callback(event.data);
            }

            {
                cJBLock hold(&mLock);
                if (mEvents.empty() || !mRunning) {
                    break;
                }
            }
            // Nothing wakes the worker early: an event added during this
            // sleep is first looked at when it ends. A pass that left nothing
            // scheduled (what is in the list now was added by the callbacks,
            // or waits for the clock to wrap) has no due time to sleep to:
            // sleeping until the clock wraps would hold back every timer
            // started meanwhile, so the worker polls as when idle.
            const uint32_t elapsed = Now() - passStart;
            if (nextWait == kNeverDue) {
                SleepWhileRunning(kIdlePollMicroseconds);
            } else if (elapsed < nextWait) {
                SleepWhileRunning(static_cast<uint64_t>(nextWait - elapsed) * 1000);
            } else {
                SleepWhileRunning(kBusyStepMicroseconds);
            }
        }
        SleepWhileRunning(kIdlePollMicroseconds);
    }
    return 0;
}

cJBCallbackThread& JBGlobalCallbackThread()
{
    static cJBCallbackThread thread;
    return thread;
}

void JBSetCallbackServiceLookup(tJBCallbackServiceLookup lookup)
{
    gServiceLookup = lookup;
}

// ---- cJBCallbackTimer ----------------------------------------------------------------

cJBCallbackTimer::cJBCallbackTimer()
{
    {
        cJBLock hold(LiveTimerLock());
        LiveTimers().insert(this);
        mScheduler = &JBGlobalCallbackThread();
    }
    SetUseTimerService(true);
}

cJBCallbackTimer::~cJBCallbackTimer()
{
    cJBLock hold(LiveTimerLock());
    // Leaving the set first means a call the worker has gathered already
    // finds the timer gone and is dropped.
    LiveTimers().erase(this);
    if (mRunning) {
        Stop();
    }
    if (mContext) {
        mContext->Release();
        mContext = nullptr;
    }
    if (mUseService && mScheduler) {
        mScheduler->Release();
    }
}

bool cJBCallbackTimer::SetResolution(uint32_t resolution)
{
    cJBLock hold(LiveTimerLock());
    mResolution = resolution;
    Restart();
    return true;
}

bool cJBCallbackTimer::GetResolution(uint32_t* out)
{
    cJBLock hold(LiveTimerLock());
    if (out) {
        *out = mResolution;
    }
    return true;
}

bool cJBCallbackTimer::SetPeriod(uint32_t milliseconds)
{
    cJBLock hold(LiveTimerLock());
    mPeriod = milliseconds;
    Restart();
    return true;
}

bool cJBCallbackTimer::GetPeriod(uint32_t* out)
{
    cJBLock hold(LiveTimerLock());
    if (out) {
        *out = mPeriod;
    }
    return true;
}

void cJBCallbackTimer::Restart()
{
    if (!mRunning) {
        return;
    }
    const bool oneShot = mOneShot;
    // The context must survive the stop, which gives the timer's reference
    // back.
    cIYXUnknown* const context = mContext;
    if (context) {
        context->AddRef();
    }
    Stop();
    StartWith(mPeriod, context, oneShot);
    if (context) {
        context->Release();
    }
}

bool cJBCallbackTimer::Start(uint32_t periodMs, cIYXUnknown* context)
{
    cJBLock hold(LiveTimerLock());
    if (mRunning || !mCallback) {
        return false;
    }
    if (periodMs != 0) {
        mPeriod = periodMs;
    }
    return StartWith(mPeriod, context, false);
}

bool cJBCallbackTimer::StartOnce(uint32_t delayMs, cIYXUnknown* context)
{
    cJBLock hold(LiveTimerLock());
    if (mRunning || !mCallback) {
        return false;
    }
    return StartWith(delayMs != 0 ? delayMs : mPeriod, context, true);
}

bool cJBCallbackTimer::StartWith(uint32_t milliseconds, cIYXUnknown* context, bool oneShot)
{
    if (mRunning || !mCallback) {
        return false;
    }
    if (context) {
        context->AddRef();
        mContext = context;
    }
    mRunning = true;
    mOneShot = oneShot;
    // Under the live-timer lock, so the trampoline cannot see the timer
    // before its event id is stored.
    mEventId = mScheduler->AddCallback(Trampoline, reinterpret_cast<uintptr_t>(this), milliseconds, oneShot, false);
    if (mEventId != 0) {
        return true;
    }
    mRunning = false;
    mOneShot = false;
    if (mContext) {
        mContext->Release();
        mContext = nullptr;
    }
    return false;
}

bool cJBCallbackTimer::Stop()
{
    cJBLock hold(LiveTimerLock());
    if (mEventId == 0) {
        return true;
    }
    mScheduler->RemoveCallback(mEventId);
    if (mContext) {
        mContext->Release();
        mContext = nullptr;
    }
    mEventId = 0;
    mRunning = false;
    mOneShot = false;
    return true;
}

bool cJBCallbackTimer::IsRunning()
{
    cJBLock hold(LiveTimerLock());
    return mRunning;
}

bool cJBCallbackTimer::SetCallback(tJBCallbackFunction callback, uintptr_t data)
{
    cJBLock hold(LiveTimerLock());
    mCallback = callback;
    mData = data;
    return true;
}

bool cJBCallbackTimer::SetCallback(tJBCallbackFunction callback, cIYXUnknown* data)
{
    return SetCallback(callback, reinterpret_cast<uintptr_t>(data));
}

bool cJBCallbackTimer::SetUseTimerService(bool use)
{
    // The framework is asked before the timer lock is taken, so its own
    // locks are never taken inside this one.
    cIYXCallbackThread* serviceThread = nullptr;
    if (use) {
        const tJBCallbackServiceLookup lookup = gServiceLookup;
        serviceThread = lookup ? lookup() : nullptr;
    }

    cJBLock hold(LiveTimerLock());
    if (use == mUseService) {
        if (serviceThread) {
            serviceThread->Release();
        }
        return true;
    }
    cIYXCallbackThread* scheduler = &JBGlobalCallbackThread();
    bool useService = false;
    if (serviceThread) {
        // The lookup's reference becomes the timer's.
        scheduler = serviceThread;
        useService = true;
    }

    // A running timer moves along: an event left on the previous thread
    // would never be removed from it by a later Stop. It is taken off while
    // the previous thread is still held.
    const bool moveRunning = mRunning && scheduler != mScheduler;
    const bool oneShot = mOneShot;
    cIYXUnknown* const context = moveRunning ? mContext : nullptr;
    if (moveRunning) {
        mScheduler->RemoveCallback(mEventId);
        mEventId = 0;
        mRunning = false;
        mOneShot = false;
        mContext = nullptr;
    }

    if (mUseService) {
        mScheduler->Release();
    }
    mScheduler = scheduler;
    mUseService = useService;

    if (moveRunning) {
        StartWith(mPeriod, context, oneShot);
        if (context) {
            context->Release();
        }
    }
    return use == useService;
}

cIYXCallbackThread* cJBCallbackTimer::GetScheduler()
{
    cJBLock hold(LiveTimerLock());
    return mScheduler;
}

void cJBCallbackTimer::Trampoline(uintptr_t data)
{
    cJBCallbackTimer* const timer = reinterpret_cast<cJBCallbackTimer*>(data);
    tJBCallbackFunction callback = nullptr;
    uintptr_t callbackData = 0;
    cIYXUnknown* context = nullptr;
    {
        cJBLock hold(LiveTimerLock());
        if (LiveTimers().count(timer) == 0) {
            return;
        }
        callback = timer->mCallback;
        callbackData = timer->mData;
        context = timer->mContext;
        if (context) {
            context->AddRef();
        }
        if (timer->mOneShot) {
            if (timer->mContext) {
                timer->mContext->Release();
                timer->mContext = nullptr;
            }
            timer->mRunning = false;
            timer->mOneShot = false;
            timer->mEventId = 0;
        }
    }
    if (callback) {
        callback(callbackData);
    }
    if (context) {
        context->Release();
    }
}
