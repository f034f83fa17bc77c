#pragma once

// Three small system services the application creates with its core
// services: the timer service, one millisecond clock for every module,
// advanced once per framework pass and kept from leaping after a stall; the
// callback service, owner of the one worker thread that runs timed callbacks
// (callback timers and the sound system); and the allocator service, through
// which the framework's container allocator takes its memory. A default
// allocator with the same operations serves code that runs without services.

#include "YXFrame/Dranny/Base/JBCallbackTimer.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStopwatch.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"

#include <cstddef>
#include <cstdint>
#include <new>

constexpr uint32_t kIID_cIYXTimerService = 0x48E9562E;
constexpr uint32_t kServiceID_cYXTimerService = 0x68E9565A;
// The bottom of the framework band: the clock starts after the services
// above it.
constexpr int32_t kServicePriority_cYXTimerService = -1999999;

constexpr uint32_t kIID_cIYXCallbackSystemService = 0x276C784B;
constexpr uint32_t kServiceID_cJBCallbackSystemService = 0xA76C78E7;
constexpr int32_t kServicePriority_cJBCallbackSystemService = 2999999;

constexpr uint32_t kIID_cIYXAllocatorService = 0x3AE4BEAB;
constexpr uint32_t kServiceID_cYXAllocatorService = 0x3AE4BEA3;
constexpr int32_t kServicePriority_cYXAllocatorService = 9000000;

constexpr uint32_t kIID_cIYXAllocator = 0x3AE4BEAA;

// ---- The timer service ---------------------------------------------------------------------------

class cIYXTimerService : public cIYXUnknown {
public:
    // Milliseconds since the service's Init, as of the last tick.
    virtual uint32_t GetTime() = 0;
    // How far the time moved in the last tick.
    virtual uint32_t GetTimeStep() = 0;
    virtual uint32_t GetTickCount() = 0;
    // The most one tick may move the time.
    virtual void SetMaxTimeStep(uint32_t milliseconds) = 0;

protected:
    ~cIYXTimerService() = default;
};

JB_INTERFACE_ID(cIYXTimerService);

class cYXTimerService : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXTimerService> {
public:
    static constexpr uint32_t kDefaultMaxTimeStep = 2000;

    // The clock is the process clock unless a test hands in its own.
    explicit cYXTimerService(nPlatform::Clock* clock = nullptr);
    ~cYXTimerService() override;

    // Joins the framework's tick list (when there is a framework) and starts
    // the clock. True.
    bool Init() override;
    // Leaves the tick list. True.
    bool Shutdown() override;
    // Moves the time to the clock's reading plus the offset, by at most the
    // maximum step; after a longer stall the offset takes up the rest.
    bool OnTick(uint32_t tickCount) override;

    uint32_t GetTime() override;
    uint32_t GetTimeStep() override;
    uint32_t GetTickCount() override;
    void SetMaxTimeStep(uint32_t milliseconds) override;
    // Added to every clock reading from the next tick on.
    virtual void SetTimeOffset(uint32_t milliseconds);

private:
    uint32_t mTime = 0;
    uint32_t mTimeStep = 0;
    uint32_t mLastReading = 0;
    uint32_t mTickCount = 0;
    uint32_t mOffset = 0;
    uint32_t mMaxTimeStep = kDefaultMaxTimeStep;
    cJBStopwatch mStopwatch;
};

// ---- The callback service ------------------------------------------------------------------------

class cIYXCallbackSystemService : public cIYXUnknown {
public:
    // The worker thread; no reference is added.
    virtual cIYXCallbackThread* GetCallbackThread() = 0;

protected:
    ~cIYXCallbackSystemService() = default;
};

JB_INTERFACE_ID(cIYXCallbackSystemService);

// Owns the callback thread from construction to destruction. It is never
// ticked: the thread runs on its own, independent of the framework's passes.
// While a framework holds this service, new callback timers run on its
// thread.
//
// kIID_cIYXUnknown and kIID_cIYXCallbackSystemService give the callback
// interface, kIID_cIYXSystemService the service.
class cJBCallbackSystemService
    : public cJBUnknownT<cJBCountOf<cJBSystemService>,
                         cJBFace<cIYXCallbackSystemService, kIID_cIYXUnknown, kIID_cIYXCallbackSystemService>> {
public:
    // The thread waits on the process clock unless a test hands in its own,
    // which must outlive the service.
    explicit cJBCallbackSystemService(nPlatform::Clock* clock = nullptr);
    ~cJBCallbackSystemService() override;

    cIYXCallbackThread* GetCallbackThread() override;

private:
    cJBCallbackThread* mThread;
};

// ---- Allocators ---------------------------------------------------------------------------------

class cIYXAllocatorService : public cIYXUnknown {
public:
    // Null when the heap is exhausted.
    virtual void* Allocate(size_t size) = 0;
    virtual void Free(void* block) = 0;
    virtual void* Reallocate(void* block, size_t size) = 0;

protected:
    ~cIYXAllocatorService() = default;
};

JB_INTERFACE_ID(cIYXAllocatorService);

// The C heap as a service; it keeps no state.
class cYXAllocatorService : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXAllocatorService> {
public:
    cYXAllocatorService();
    ~cYXAllocatorService() override;

    void* Allocate(size_t size) override;
    // Hands a null block on to the heap, which ignores it.
    void Free(void* block) override;
    void* Reallocate(void* block, size_t size) override;
};

class cIYXAllocator : public cIYXUnknown {
public:
    virtual void* Allocate(size_t size) = 0;
    virtual void Free(void* block) = 0;
    virtual void* Reallocate(void* block, size_t size) = 0;

protected:
    ~cIYXAllocator() = default;
};

JB_INTERFACE_ID(cIYXAllocator);

// The C heap without services. Plain count; a Release below a count of 2
// deletes the object.
class cYXDefaultAllocator : public cJBUnknownT<cJBCountPlain, cIYXAllocator> {
public:
    cYXDefaultAllocator();
    cYXDefaultAllocator(const cYXDefaultAllocator&) = delete;
    cYXDefaultAllocator& operator=(const cYXDefaultAllocator&) = delete;
    virtual ~cYXDefaultAllocator();

    void* Allocate(size_t size) override;
    // Does nothing for null.
    void Free(void* block) override;
    void* Reallocate(void* block, size_t size) override;

    // The one instance that exists from static initialisation. It holds a
    // reference to itself, so balanced AddRef and Release calls never delete
    // it.
    static cYXDefaultAllocator& Instance();
};

// The allocator service of the framework; when there is none (no framework
// yet, or none was added), a private one made on first need and kept with
// one reference. No reference is added for the caller.
cIYXAllocatorService* YXGetAllocatorService();

// The container allocator of the framework: takes its memory from the
// allocator service, asked once.
template <class T>
class cYXAllocatorServiceSTLAllocator {
public:
    typedef T value_type;

    cYXAllocatorServiceSTLAllocator() = default;
    template <class U>
    cYXAllocatorServiceSTLAllocator(const cYXAllocatorServiceSTLAllocator<U>&)
    {
    }

    // The service never reports exhaustion but by null; a container can't
    // use that, so it becomes the containers' own failure.
    T* allocate(size_t count)
    {
        if (count > static_cast<size_t>(-1) / sizeof(T)) {
            throw std::bad_alloc();
        }
        void* const block = AS()->Allocate(count * sizeof(T));
        if (!block) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(block);
    }

    void deallocate(T* block, size_t) { AS()->Free(block); }

    template <class U>
    bool operator==(const cYXAllocatorServiceSTLAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const cYXAllocatorServiceSTLAllocator<U>&) const
    {
        return false;
    }

    static cIYXAllocatorService* AS()
    {
        static cIYXAllocatorService* const service = YXGetAllocatorService();
        return service;
    }
};
