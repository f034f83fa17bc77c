#include "YXFrame/Dranny/Framework/YXCoreServices.h"

#include "YXFrame/Dranny/Framework/YXFramework.h"

#include <cstdlib>

// ---- The timer service ---------------------------------------------------------------------------

cYXTimerService::cYXTimerService(nPlatform::Clock* clock)
    : cJBUnknownT(kServiceID_cYXTimerService, kServicePriority_cYXTimerService),
      mStopwatch(cJBStopwatch::kMilliseconds, clock)
{
}

cYXTimerService::~cYXTimerService() = default;

bool cYXTimerService::Init()
{
    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        frameWork->AddToTick(this);
    }
    mStopwatch.Start();
    return true;
}

bool cYXTimerService::Shutdown()
{
    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        frameWork->RemoveFromTick(this);
    }
    return true;
}

bool cYXTimerService::OnTick(uint32_t)
{
    const uint32_t reading = mStopwatch.GetElapsed();
    mLastReading = reading;
    const uint32_t candidate = reading + mOffset;
    uint32_t step = candidate - mTime;
    if (step > mMaxTimeStep) {
        // A stall: the clock moves by the maximum only, and the offset
        // swallows the rest so later ticks go on at normal speed.
        step = mMaxTimeStep;
        mTime += mMaxTimeStep;
        mOffset = mTime - reading;
    } else {
        mTime = candidate;
    }
    mTimeStep = step;
    ++mTickCount;
    return true;
}

uint32_t cYXTimerService::GetTime()
{
    return mTime;
}

uint32_t cYXTimerService::GetTimeStep()
{
    return mTimeStep;
}

uint32_t cYXTimerService::GetTickCount()
{
    return mTickCount;
}

void cYXTimerService::SetMaxTimeStep(uint32_t milliseconds)
{
    mMaxTimeStep = milliseconds;
}

void cYXTimerService::SetTimeOffset(uint32_t milliseconds)
{
    mOffset = milliseconds;
}

// ---- The callback service ------------------------------------------------------------------------

namespace {

// How callback timers find this service's thread: through the running
// framework, so a timer made without a framework, or after the service is
// gone from it, falls back to the base library's own thread.
cIYXCallbackThread* LookUpCallbackServiceThread()
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    if (!frameWork) {
        return nullptr;
    }
    void* found = nullptr;
    if (!frameWork->GetSystemService(kServiceID_cJBCallbackSystemService, kIID_cIYXCallbackSystemService,
                                     &found)) {
        return nullptr;
    }
    auto* const service = static_cast<cIYXCallbackSystemService*>(found);
    cIYXCallbackThread* const thread = service->GetCallbackThread();
    if (thread) {
        thread->AddRef();
    }
    service->Release();
    return thread;
}

} // namespace

cJBCallbackSystemService::cJBCallbackSystemService(nPlatform::Clock* clock)
    : cJBUnknownT(kServiceID_cJBCallbackSystemService, kServicePriority_cJBCallbackSystemService),
      mThread(new cJBCallbackThread(clock))
{
    mThread->SetRefCounted(true);
    mThread->AddRef();
    JBSetCallbackServiceLookup(&LookUpCallbackServiceThread);
}

cJBCallbackSystemService::~cJBCallbackSystemService()
{
    if (mThread) {
        if (mThread->IsRefCounted()) {
            mThread->Release();
        } else {
            delete mThread;
        }
        mThread = nullptr;
    }
}

cIYXCallbackThread* cJBCallbackSystemService::GetCallbackThread()
{
    return mThread;
}

// ---- The allocator service -----------------------------------------------------------------------

cYXAllocatorService::cYXAllocatorService()
    : cJBUnknownT(kServiceID_cYXAllocatorService, kServicePriority_cYXAllocatorService)
{
}

cYXAllocatorService::~cYXAllocatorService() = default;

void* cYXAllocatorService::Allocate(size_t size)
{
    return std::malloc(size);
}

void cYXAllocatorService::Free(void* block)
{
    std::free(block);
}

void* cYXAllocatorService::Reallocate(void* block, size_t size)
{
    return std::realloc(block, size);
}

cIYXAllocatorService* YXGetAllocatorService()
{
    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        void* found = nullptr;
        if (frameWork->GetSystemService(kServiceID_cYXAllocatorService, kIID_cIYXAllocatorService, &found)) {
            // The framework keeps the service for the life of the process;
            // the caller gets no reference of its own.
            auto* const service = static_cast<cIYXAllocatorService*>(found);
            service->Release();
            return service;
        }
    }
    static cIYXAllocatorService* const privateService = [] {
        auto* const service = new cYXAllocatorService;
        service->AddRef();
        return static_cast<cIYXAllocatorService*>(service);
    }();
    return privateService;
}

// ---- The default allocator -----------------------------------------------------------------------

cYXDefaultAllocator::cYXDefaultAllocator() = default;

cYXDefaultAllocator::~cYXDefaultAllocator() = default;

void* cYXDefaultAllocator::Allocate(size_t size)
{
    return std::malloc(size);
}

void cYXDefaultAllocator::Free(void* block)
{
    if (block) {
        std::free(block);
    }
}

void* cYXDefaultAllocator::Reallocate(void* block, size_t size)
{
    return std::realloc(block, size);
}

namespace {

// Made during static initialisation and never destroyed: code that runs
// while the program ends may still allocate through it.
cYXDefaultAllocator& DefaultAllocatorInstance()
{
    static cYXDefaultAllocator* const instance = [] {
        auto* const allocator = new cYXDefaultAllocator;
        allocator->AddRef();
        return allocator;
    }();
    return *instance;
}

cYXDefaultAllocator& gDefaultAllocatorAtStart = DefaultAllocatorInstance();

} // namespace

cYXDefaultAllocator& cYXDefaultAllocator::Instance()
{
    return DefaultAllocatorInstance();
}
