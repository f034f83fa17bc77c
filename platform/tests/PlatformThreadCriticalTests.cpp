#include "platform/PlatformThreadCritical.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace nPlatformCriticalTests {

// A thread that enters the region, says so and leaves it again.
class RegionVisitor {
public:
    RegionVisitor()
        : mThread([this] {
              nPlatform::ThreadBeginCritical();
              {
                  const std::lock_guard<std::mutex> guard(mLock);
                  mEntered = true;
              }
              mChanged.notify_all();
              nPlatform::ThreadEndCritical();
          })
    {
    }

    ~RegionVisitor() { mThread.join(); }

    // Whether the visitor got in within the time.
    bool EnteredWithin(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> guard(mLock);
        return mChanged.wait_for(guard, limit, [this] { return mEntered; });
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    bool mEntered = false;
    std::thread mThread;
};

} // namespace nPlatformCriticalTests

using nPlatformCriticalTests::RegionVisitor;

TEST(PlatformThreadCritical, NestedBeginsHoldOtherThreadsOutUntilTheLastEnd)
{
    nPlatform::ThreadBeginCritical();
    nPlatform::ThreadBeginCritical();
    {
        RegionVisitor visitor;
        // Held twice: another thread stays out while one level is given back.
        EXPECT_FALSE(visitor.EnteredWithin(std::chrono::milliseconds(50)));
        nPlatform::ThreadEndCritical();
        EXPECT_FALSE(visitor.EnteredWithin(std::chrono::milliseconds(50)));
        nPlatform::ThreadEndCritical();
        EXPECT_TRUE(visitor.EnteredWithin(std::chrono::seconds(30)));
    }
}

TEST(PlatformThreadCritical, AnUnmatchedEndLeavesTheRegionAlone)
{
    nPlatform::ThreadEndCritical();
    nPlatform::ThreadBeginCritical();
    nPlatform::ThreadEndCritical();
    nPlatform::ThreadEndCritical();
    RegionVisitor visitor;
    EXPECT_TRUE(visitor.EnteredWithin(std::chrono::seconds(30)));
}
