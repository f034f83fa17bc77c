#pragma once

// Hand-offs between the test's threads: a flag one thread raises and another
// waits for, and a wait for a condition that other threads make true, both
// with deadlines generous enough for a loaded machine.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace nThreadTest {

constexpr std::chrono::seconds kGenerousDeadline{20};

class Flag {
public:
    void Raise()
    {
        {
            const std::lock_guard<std::mutex> hold(mLock);
            mRaised = true;
        }
        mChanged.notify_all();
    }

    // True when the flag was raised before the deadline.
    bool WaitRaised()
    {
        std::unique_lock<std::mutex> hold(mLock);
        return mChanged.wait_for(hold, kGenerousDeadline, [this] { return mRaised; });
    }

    bool IsRaised()
    {
        const std::lock_guard<std::mutex> hold(mLock);
        return mRaised;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    bool mRaised = false;
};

// For conditions nobody signals (another thread's progress inside the code
// under test): checks again after each yield until the deadline.
inline bool EventuallyTrue(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kGenerousDeadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace nThreadTest
