#include "mac/include/Win32Threads.h"
#include "mac/threads/ThreadsInternal.h"
#include "mac/threads/tests/ThreadTestHelpers.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using nMacThreads::MutexOwner;
using nMacThreads::MutexWaiterCount;
using nThreadTest::EventuallyTrue;
using nThreadTest::Flag;

namespace {

struct MutexTest : testing::Test {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    void TearDown() override { CloseHandle(mutex); }

    // A thread that waits for the mutex without a time limit, keeps it until
    // told to let go, and then releases it.
    struct Waiter {
        Flag acquired;
        Flag mayRelease;
        DWORD result = 0xDEAD;
        std::thread thread;

        explicit Waiter(HANDLE mutex)
            : thread([this, mutex] {
                  result = WaitForSingleObject(mutex, INFINITE);
                  acquired.Raise();
                  mayRelease.WaitRaised();
                  ReleaseMutex(mutex);
              })
        {
        }
        ~Waiter()
        {
            mayRelease.Raise();
            thread.join();
        }
    };

    DWORD WaitOnOtherThread(DWORD timeout)
    {
        DWORD result = 0xDEAD;
        std::thread other([&] {
            result = WaitForSingleObject(mutex, timeout);
            if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
                ReleaseMutex(mutex);
        });
        other.join();
        return result;
    }
};

} // namespace

TEST_F(MutexTest, OwnerTakingItTwiceNeedsTwoReleases)
{
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    ASSERT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    Waiter waiter(mutex);
    ASSERT_TRUE(EventuallyTrue([&] { return MutexWaiterCount(mutex) == 1; }));

    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    EXPECT_EQ(MutexOwner(mutex), ThreadHANDLE::CurrentThreadId());
    EXPECT_FALSE(waiter.acquired.IsRaised());

    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    ASSERT_TRUE(waiter.acquired.WaitRaised());
    EXPECT_EQ(waiter.result, WAIT_OBJECT_0);
    EXPECT_EQ(ReleaseMutex(mutex), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
}

TEST_F(MutexTest, ZeroTimeoutOnAnotherThreadsMutexTimesOutAndQueuesNothing)
{
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitOnOtherThread(0), WAIT_TIMEOUT);
    EXPECT_EQ(MutexWaiterCount(mutex), 0u);
    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    EXPECT_EQ(MutexOwner(mutex), 0u);
}

TEST_F(MutexTest, ExpiredTimedWaitWithdrawsOnlyItsOwnEntry)
{
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    Waiter waiter(mutex);
    ASSERT_TRUE(EventuallyTrue([&] { return MutexWaiterCount(mutex) == 1; }));

    EXPECT_EQ(WaitOnOtherThread(30), WAIT_TIMEOUT);
    EXPECT_EQ(MutexWaiterCount(mutex), 1u);

    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    ASSERT_TRUE(waiter.acquired.WaitRaised());
    EXPECT_EQ(waiter.result, WAIT_OBJECT_0);
}

TEST_F(MutexTest, TimedWaitGetsTheMutexWhenReleasedInTime)
{
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    DWORD result = 0xDEAD;
    std::thread other([&] {
        result = WaitForSingleObject(mutex, 20000);
        ReleaseMutex(mutex);
    });
    ASSERT_TRUE(EventuallyTrue([&] { return MutexWaiterCount(mutex) == 1; }));
    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    other.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
}

TEST_F(MutexTest, ReleaseByAThreadThatDoesNotOwnItFails)
{
    SetLastError(0);
    EXPECT_EQ(ReleaseMutex(mutex), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    SetLastError(5);
    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(ReleaseMutex(nullptr), FALSE);
}

TEST_F(MutexTest, OwnerThatEndsAbandonsTheMutexToTheNextTaker)
{
    std::thread owner([&] { WaitForSingleObject(mutex, INFINITE); });
    owner.join();

    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
    EXPECT_EQ(MutexOwner(mutex), ThreadHANDLE::CurrentThreadId());
    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    // Abandonment is told once.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
}

TEST_F(MutexTest, WaiterOfAnOwnerThatEndsGetsTheMutexAbandoned)
{
    Flag ownerHasIt;
    Flag ownerMayEnd;
    std::thread owner([&] {
        WaitForSingleObject(mutex, INFINITE);
        ownerHasIt.Raise();
        ownerMayEnd.WaitRaised();
    });
    ASSERT_TRUE(ownerHasIt.WaitRaised());
    Waiter waiter(mutex);
    ASSERT_TRUE(EventuallyTrue([&] { return MutexWaiterCount(mutex) == 1; }));

    ownerMayEnd.Raise();
    owner.join();
    ASSERT_TRUE(waiter.acquired.WaitRaised());
    EXPECT_EQ(waiter.result, WAIT_ABANDONED);
}

TEST_F(MutexTest, ExcludesOtherThreads)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    int counter = 0;
    std::vector<std::thread> workers;
    for (int i = 0; i < kThreads; ++i) {
        workers.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                WaitForSingleObject(mutex, INFINITE);
                counter = counter + 1;
                ReleaseMutex(mutex);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(counter, kThreads * kRounds);
}

TEST(Mutex, InitiallyOwnedMutexBelongsToItsCreator)
{
    const WCHAR name[] = {'l', 'o', 'c', 'k', 0};
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name);
    ASSERT_NE(mutex, nullptr);
    DWORD seenByOther = 0xDEAD;
    std::thread other([&] { seenByOther = WaitForSingleObject(mutex, 0); });
    other.join();
    EXPECT_EQ(seenByOther, WAIT_TIMEOUT);
    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    CloseHandle(mutex);
}

TEST(Mutex, SecurityAttributesAreRefused)
{
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    EXPECT_EQ(CreateMutexA(&attributes, FALSE, "x"), nullptr);
    EXPECT_EQ(CreateMutexW(&attributes, FALSE, nullptr), nullptr);
}

TEST(Mutex, SameNameMakesIndependentMutexes)
{
    HANDLE first = CreateMutexA(nullptr, FALSE, "Caf\x8e");
    HANDLE second = CreateMutexA(nullptr, FALSE, "Caf\x8e");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, first);
    ASSERT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    DWORD seenByOther = 0xDEAD;
    std::thread other([&] {
        seenByOther = WaitForSingleObject(second, 0);
        ReleaseMutex(second);
    });
    other.join();
    EXPECT_EQ(seenByOther, WAIT_OBJECT_0);
    EXPECT_EQ(ReleaseMutex(first), TRUE);
    CloseHandle(first);
    CloseHandle(second);
}
