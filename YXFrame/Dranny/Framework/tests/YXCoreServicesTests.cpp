// The timer, callback and allocator services.

#include "YXFrame/Dranny/Framework/YXCoreServices.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "platform/tests/PlatformTestClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// A framework that is the process's framework for the length of a test.
class cInstalledFramework {
public:
    cInstalledFramework() { YXSetFrameWork(&frameWork); }
    ~cInstalledFramework() { YXSetFrameWork(nullptr); }

    cYXFramework frameWork;
};

} // namespace

// ---- The timer service ----------------------------------------------------------------------------

class TimerService : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.AdvanceMilliseconds(50000);
        timer = new cYXTimerService(&clock);
        timer->AddRef();
    }
    void TearDown() override { timer->Release(); }

    // One tick after the clock moved by the milliseconds.
    void TickAfter(uint32_t milliseconds)
    {
        clock.AdvanceMilliseconds(milliseconds);
        timer->OnTick(0);
    }

    nPlatformTest::ManualClock clock;
    cYXTimerService* timer = nullptr;
};

TEST_F(TimerService, StallMovesTheClockByTheMaximumStepOnly)
{
    ASSERT_TRUE(timer->Init());
    EXPECT_EQ(0u, timer->GetTime());
    TickAfter(16);
    EXPECT_EQ(16u, timer->GetTime());
    EXPECT_EQ(16u, timer->GetTimeStep());

    TickAfter(5000);
    EXPECT_EQ(2000u, timer->GetTimeStep());
    EXPECT_EQ(2016u, timer->GetTime());

    // Later ticks go on at normal speed from there.
    TickAfter(16);
    EXPECT_EQ(16u, timer->GetTimeStep());
    EXPECT_EQ(2032u, timer->GetTime());
    EXPECT_EQ(3u, timer->GetTickCount());
}

TEST_F(TimerService, MaximumStepOfZeroFreezesTheClock)
{
    ASSERT_TRUE(timer->Init());
    TickAfter(40);
    timer->SetMaxTimeStep(0);
    for (int pass = 0; pass < 3; ++pass) {
        TickAfter(25);
        EXPECT_EQ(0u, timer->GetTimeStep());
        EXPECT_EQ(40u, timer->GetTime());
    }
}

TEST_F(TimerService, OffsetIsAddedToTheNextReadings)
{
    ASSERT_TRUE(timer->Init());
    timer->SetTimeOffset(100);
    TickAfter(10);
    EXPECT_EQ(110u, timer->GetTime());
    EXPECT_EQ(110u, timer->GetTimeStep());
}

TEST_F(TimerService, TimeStandsStillBetweenTicks)
{
    ASSERT_TRUE(timer->Init());
    TickAfter(30);
    clock.AdvanceMilliseconds(500);
    EXPECT_EQ(30u, timer->GetTime());
}

TEST_F(TimerService, AnswersItsInterfaceAndTheServiceViews)
{
    void* out = nullptr;
    ASSERT_TRUE(timer->QueryInterface(kIID_cIYXTimerService, &out));
    EXPECT_EQ(static_cast<cIYXTimerService*>(timer), out);
    ASSERT_TRUE(timer->QueryInterface(kIID_cIYXSystemService, &out));
    auto* const service = static_cast<cIYXSystemService*>(out);
    EXPECT_EQ(kServiceID_cYXTimerService, service->GetServiceID());
    EXPECT_EQ(-1999999, service->GetServicePriority());
    EXPECT_EQ(-1999999, service->GetServiceTickPriority());
    service->Release();
    timer->Release();
}

TEST_F(TimerService, FrameworkPassesTickTheTimerFromInitToShutdown)
{
    cInstalledFramework installed;
    ASSERT_TRUE(installed.frameWork.AddSystemService(timer));
    ASSERT_TRUE(timer->Init());
    clock.AdvanceMilliseconds(20);
    installed.frameWork.OnTick(1);
    EXPECT_EQ(20u, timer->GetTime());
    EXPECT_EQ(1u, timer->GetTickCount());

    ASSERT_TRUE(timer->Shutdown());
    clock.AdvanceMilliseconds(20);
    installed.frameWork.OnTick(2);
    EXPECT_EQ(1u, timer->GetTickCount());
    EXPECT_EQ(20u, timer->GetTime());
}

TEST(TimerServiceWithoutInit, TimeStaysZero)
{
    cYXTimerService timer;
    EXPECT_EQ(0u, timer.GetTime());
    EXPECT_EQ(0u, timer.GetTickCount());
}

// ---- The callback service -------------------------------------------------------------------------

namespace {

struct sFiring {
    std::mutex lock;
    std::condition_variable fired;
    bool done = false;
    tJBNativeThread thread = 0;
};

void RecordFiring(uintptr_t data)
{
    auto* const firing = reinterpret_cast<sFiring*>(data);
    std::lock_guard<std::mutex> hold(firing->lock);
    firing->thread = JBCurrentNativeThread();
    firing->done = true;
    firing->fired.notify_all();
}

} // namespace

TEST(CallbackService, AnswersTheCallbackInterfaceAndTheServiceViews)
{
    auto* const callbackService = new cJBCallbackSystemService;
    callbackService->AddRef();
    void* out = nullptr;
    ASSERT_TRUE(callbackService->QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_EQ(static_cast<cIYXCallbackSystemService*>(callbackService), out);
    ASSERT_TRUE(callbackService->QueryInterface(kIID_cIYXCallbackSystemService, &out));
    EXPECT_EQ(static_cast<cIYXCallbackSystemService*>(callbackService), out);
    ASSERT_TRUE(callbackService->QueryInterface(kIID_cIYXSystemService, &out));
    auto* const service = static_cast<cIYXSystemService*>(out);
    EXPECT_EQ(kServiceID_cJBCallbackSystemService, service->GetServiceID());
    EXPECT_EQ(2999999, service->GetServicePriority());
    EXPECT_EQ(3u, callbackService->Release());
    service->Release();
    callbackService->Release();

    ASSERT_NE(nullptr, callbackService->GetCallbackThread());
    EXPECT_NE(&JBGlobalCallbackThread(), callbackService->GetCallbackThread());
    callbackService->Release();
}

TEST(CallbackService, TimersRunOnItsThreadWhileAFrameworkHoldsIt)
{
    nPlatformTest::ManualClock clock;
    cInstalledFramework installed;
    auto* const callbackService = new cJBCallbackSystemService(&clock);
    ASSERT_TRUE(installed.frameWork.AddSystemService(callbackService));
    cIYXCallbackThread* const serviceThread = callbackService->GetCallbackThread();

    sFiring firing;
    {
        cJBCallbackTimer timer;
        EXPECT_EQ(serviceThread, timer.GetScheduler());
        timer.SetCallback(&RecordFiring, reinterpret_cast<uintptr_t>(&firing));
        ASSERT_TRUE(timer.StartOnce(1, nullptr));
        clock.AdvanceMilliseconds(1);
        std::unique_lock<std::mutex> hold(firing.lock);
        ASSERT_TRUE(firing.fired.wait_for(hold, std::chrono::seconds(10), [&] { return firing.done; }));
        EXPECT_TRUE(JBIsSameNativeThread(serviceThread->GetThreadId(), firing.thread));
    }

    YXSetFrameWork(nullptr);
    cJBCallbackTimer withoutFramework;
    EXPECT_EQ(&JBGlobalCallbackThread(), withoutFramework.GetScheduler());
}

// ---- Allocators ----------------------------------------------------------------------------------

TEST(AllocatorService, HandsOutHeapMemoryAndIgnoresNull)
{
    auto* const allocatorService = new cYXAllocatorService;
    allocatorService->AddRef();
    void* out = nullptr;
    ASSERT_TRUE(allocatorService->QueryInterface(kIID_cIYXAllocatorService, &out));
    EXPECT_EQ(static_cast<cIYXAllocatorService*>(allocatorService), out);
    allocatorService->Release();
    ASSERT_TRUE(allocatorService->QueryInterface(kIID_cIYXSystemService, &out));
    auto* const service = static_cast<cIYXSystemService*>(out);
    EXPECT_EQ(kServiceID_cYXAllocatorService, service->GetServiceID());
    EXPECT_EQ(9000000, service->GetServicePriority());
    service->Release();

    auto* const block = static_cast<char*>(allocatorService->Allocate(16));
    ASSERT_NE(nullptr, block);
    block[15] = 'x';
    auto* const grown = static_cast<char*>(allocatorService->Reallocate(block, 4096));
    ASSERT_NE(nullptr, grown);
    EXPECT_EQ('x', grown[15]);
    allocatorService->Free(grown);
    allocatorService->Free(nullptr);
    allocatorService->Release();
}

TEST(DefaultAllocator, StaticInstanceOutlivesBalancedReferences)
{
    cYXDefaultAllocator& allocator = cYXDefaultAllocator::Instance();
    void* out = nullptr;
    ASSERT_TRUE(allocator.QueryInterface(kIID_cIYXAllocator, &out));
    EXPECT_EQ(static_cast<cIYXAllocator*>(&allocator), out);
    allocator.Release();
    allocator.AddRef();
    allocator.Release();
    EXPECT_EQ(&allocator, &cYXDefaultAllocator::Instance());

    void* const block = allocator.Allocate(32);
    ASSERT_NE(nullptr, block);
    allocator.Free(block);
    allocator.Free(nullptr);
}

TEST(DefaultAllocator, ReleaseBelowTwoDeletesAHeapInstance)
{
    auto* const allocator = new cYXDefaultAllocator;
    EXPECT_EQ(1u, allocator->AddRef());
    EXPECT_EQ(2u, allocator->AddRef());
    EXPECT_EQ(1u, allocator->Release());
    EXPECT_EQ(0u, allocator->Release());
}

TEST(AllocatorLookup, PrivateServiceWithoutAFrameworkTheFrameworksOtherwise)
{
    ASSERT_EQ(nullptr, YXFrameWork());
    cIYXAllocatorService* const privateService = YXGetAllocatorService();
    ASSERT_NE(nullptr, privateService);
    EXPECT_EQ(privateService, YXGetAllocatorService());

    cInstalledFramework installed;
    // A framework without an allocator service: still the private one.
    EXPECT_EQ(privateService, YXGetAllocatorService());
    auto* const frameworkService = new cYXAllocatorService;
    ASSERT_TRUE(installed.frameWork.AddSystemService(frameworkService));
    EXPECT_EQ(static_cast<cIYXAllocatorService*>(frameworkService), YXGetAllocatorService());
}

TEST(AllocatorLookup, ContainersTakeTheirMemoryFromTheService)
{
    std::vector<int, cYXAllocatorServiceSTLAllocator<int>> numbers;
    for (int value = 0; value < 1000; ++value) {
        numbers.push_back(value);
    }
    EXPECT_EQ(999, numbers.back());
    EXPECT_NE(nullptr, cYXAllocatorServiceSTLAllocator<int>::AS());
}
