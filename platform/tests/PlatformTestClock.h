#pragma once

// A clock for tests of code that waits or times something: time moves only
// when the test moves it, so a test neither sleeps nor depends on how busy
// the machine is.

#include "platform/PlatformClock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

namespace nPlatformTest {

// Starts at 0 and moves by AdvanceMilliseconds. A sleep on another thread
// (a worker's) waits until the clock reaches the sleep's end.
//
// The thread that made the clock stands for the test. When it sleeps on the
// clock itself (as when it joins a worker that sleeps half a second first)
// it waits for the others and can no longer move the clock, so from then on
// the clock runs free: every sleep, on any thread, moves it on by the time
// slept and returns. RunFree does the same at once, for code whose sleeps on
// any thread should pass without waiting.
class ManualClock : public nPlatform::Clock {
public:
    ManualClock() : mDriver(std::this_thread::get_id()) {}
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    ~ManualClock() = default;

    uint64_t Microseconds() override
    {
        std::lock_guard<std::mutex> hold(mMutex);
        return mNow;
    }

    uint64_t Milliseconds() { return Microseconds() / 1000u; }

    void SleepMicroseconds(uint64_t microseconds) override
    {
        std::unique_lock<std::mutex> hold(mMutex);
        const uint64_t end = mNow + microseconds;
        if (std::this_thread::get_id() == mDriver) {
            mFree = true;
        }
        if (mFree) {
            MoveToLocked(end);
            return;
        }
        const auto sleeper = mSleepEnds.insert(end);
        mChanged.notify_all();
        mChanged.wait(hold, [&] { return mNow >= end || mFree; });
        if (mFree) {
            MoveToLocked(end);
        }
        mSleepEnds.erase(sleeper);
        mChanged.notify_all();
    }

    void AdvanceMilliseconds(uint64_t milliseconds)
    {
        std::lock_guard<std::mutex> hold(mMutex);
        MoveToLocked(mNow + milliseconds * 1000u);
    }

    void RunFree()
    {
        std::lock_guard<std::mutex> hold(mMutex);
        mFree = true;
        mChanged.notify_all();
    }

    // Waits until at least count threads are asleep on the clock with their
    // end still to come: a worker that went back to sleep has done what the
    // time so far asked of it. False when ten seconds pass first.
    bool WaitForSleepers(size_t count = 1)
    {
        std::unique_lock<std::mutex> hold(mMutex);
        return mChanged.wait_for(hold, std::chrono::seconds(10), [&] {
            return static_cast<size_t>(std::distance(mSleepEnds.upper_bound(mNow), mSleepEnds.end())) >= count;
        });
    }

private:
    void MoveToLocked(uint64_t microseconds)
    {
        if (microseconds > mNow) {
            mNow = microseconds;
            mChanged.notify_all();
        }
    }

    const std::thread::id mDriver;
    std::mutex mMutex;
    std::condition_variable mChanged;
    uint64_t mNow = 0;
    bool mFree = false;
    // The end of every sleep in progress on another thread.
    std::multiset<uint64_t> mSleepEnds;
};

} // namespace nPlatformTest
