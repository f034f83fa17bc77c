#include "mac/include/Win32Threads.h"
#include "mac/threads/tests/ThreadTestHelpers.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using nThreadTest::Flag;

TEST(CriticalSection, OwnerEntersAgainAndOthersWaitForTheLastLeave)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);

    Flag entered;
    std::thread other([&] {
        EnterCriticalSection(&section);
        entered.Raise();
        LeaveCriticalSection(&section);
    });
    EXPECT_FALSE(entered.IsRaised());
    LeaveCriticalSection(&section);
    EXPECT_TRUE(entered.WaitRaised());
    other.join();
    DeleteCriticalSection(&section);
}

TEST(CriticalSection, ExcludesOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    constexpr int kThreads = 4;
    constexpr int kRounds = 5000;
    int counter = 0;
    std::vector<std::thread> workers;
    for (int i = 0; i < kThreads; ++i) {
        workers.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                EnterCriticalSection(&section);
                EnterCriticalSection(&section);
                counter = counter + 1;
                LeaveCriticalSection(&section);
                LeaveCriticalSection(&section);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(counter, kThreads * kRounds);
    DeleteCriticalSection(&section);
}

TEST(Events, SetAndResetFlipTheSignalledByte)
{
    EventRecord_Mac event;
    EXPECT_EQ(SetEvent(&event), TRUE);
    EXPECT_EQ(event.signalled.load(), 1);
    EXPECT_EQ(ResetEvent(&event), TRUE);
    EXPECT_EQ(event.signalled.load(), 0);
    EXPECT_EQ(SetEvent(nullptr), TRUE);
    EXPECT_EQ(ResetEvent(nullptr), TRUE);
    EXPECT_EQ(OpenEventA(0, FALSE, "anything"), nullptr);
}
