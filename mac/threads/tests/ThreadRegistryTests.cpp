#include "mac/include/Win32Threads.h"
#include "mac/threads/tests/ThreadTestHelpers.h"
#include "platform/PlatformClock.h"

#include <gtest/gtest.h>
#include <thread>

using nThreadTest::Flag;

TEST(ThreadRegistry, CallingThreadIsRegisteredOnFirstUse)
{
    ThreadHANDLE* const self = ThreadHANDLE::Current();
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(GetCurrentThread(), static_cast<HANDLE>(static_cast<HANDLE_Mac*>(self)));
    EXPECT_EQ(ThreadHANDLE::Find(1), self);
    EXPECT_EQ(ThreadHANDLE::Find(ThreadHANDLE::CurrentThreadId()), self);
    EXPECT_EQ(self->ThreadId(), ThreadHANDLE::CurrentThreadId());
    EXPECT_GE(self->ThreadId(), 2u);
    EXPECT_NE(ThreadHANDLE::Main(), nullptr);
    EXPECT_EQ(self->mMessageQueue, nullptr);
}

TEST(ThreadRegistry, EachThreadHasItsOwnObjectUntilItEnds)
{
    ThreadHANDLE* other = nullptr;
    DWORD otherId = 0;
    Flag registered;
    Flag mayEnd;
    std::thread worker([&] {
        other = ThreadHANDLE::Current();
        otherId = ThreadHANDLE::CurrentThreadId();
        registered.Raise();
        mayEnd.WaitRaised();
    });
    ASSERT_TRUE(registered.WaitRaised());
    EXPECT_NE(otherId, ThreadHANDLE::CurrentThreadId());
    EXPECT_NE(other, ThreadHANDLE::Current());
    EXPECT_EQ(ThreadHANDLE::Find(otherId), other);
    EXPECT_FALSE(other->HasEnded());

    mayEnd.Raise();
    worker.join();
    EXPECT_TRUE(other->HasEnded());
    EXPECT_EQ(ThreadHANDLE::Find(otherId), nullptr);
    EXPECT_EQ(CloseHandle(static_cast<HANDLE_Mac*>(other)), TRUE);
}

TEST(ThreadRegistry, UnknownIdFindsNothing)
{
    EXPECT_EQ(ThreadHANDLE::Find(0x7FFFFFF0), nullptr);
}

TEST(ThreadRegistry, WaitOnAThreadReturnsOnceItEnds)
{
    HANDLE thread = nullptr;
    Flag registered;
    Flag mayEnd;
    std::thread worker([&] {
        thread = GetCurrentThread();
        registered.Raise();
        mayEnd.WaitRaised();
    });
    ASSERT_TRUE(registered.WaitRaised());
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

    mayEnd.Raise();
    EXPECT_EQ(WaitForSingleObject(thread, 20000), WAIT_OBJECT_0);
    worker.join();
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(CloseHandle(thread), TRUE);
}

TEST(ThreadRegistry, WaitOnTheCallersOwnThreadTimesOut)
{
    const uint64_t start = nPlatform::MillisecondsSinceStart();
    EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 30), WAIT_TIMEOUT);
    EXPECT_GE(nPlatform::MillisecondsSinceStart() - start, 30u);
}

TEST(ThreadRegistry, ObjectClosedBeforeItsThreadEndsIsForgotten)
{
    DWORD firstId = 0;
    DWORD secondId = 0;
    std::thread worker([&] {
        firstId = ThreadHANDLE::Current()->ThreadId();
        CloseHandle(GetCurrentThread());
        // Used again after closing, the thread is registered afresh under
        // the same id; its end must not touch the closed object.
        ThreadHANDLE* const again = ThreadHANDLE::Current();
        secondId = again->ThreadId();
        CloseHandle(static_cast<HANDLE_Mac*>(again));
    });
    worker.join();
    EXPECT_EQ(firstId, secondId);
    EXPECT_EQ(ThreadHANDLE::Find(firstId), nullptr);
}

TEST(Sleep, ReallySleeps)
{
    const uint64_t start = nPlatform::MillisecondsSinceStart();
    Sleep(30);
    EXPECT_GE(nPlatform::MillisecondsSinceStart() - start, 30u);
    Sleep(0);
}

TEST(Sleep, ExecutionStateIsAnsweredBack)
{
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED), 0x80000003u);
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS);
}
