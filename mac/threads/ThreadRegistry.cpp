#include "mac/include/Win32Threads.h"
#include "mac/include/MacShellServices.h"
#include "mac/threads/ThreadsInternal.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace nMacThreads {

// Deadlines count on the shell's millisecond tick, which is monotonic and
// 64-bit: the calendar clock may step, and a 32-bit count would wrap.
uint64_t DeadlineAfter(DWORD timeout)
{
    return GetTickCountMs() + timeout;
}

uint64_t MillisecondsUntil(uint64_t deadline)
{
    const uint64_t now = GetTickCountMs();
    return now >= deadline ? 0 : deadline - now;
}

} // namespace nMacThreads

namespace {

// Ids start at 2: 0 means "no thread" and 1 "the calling thread".
std::atomic<DWORD> gNextThreadId{2};
thread_local DWORD tThreadId = 0;

std::atomic<EXECUTION_STATE> gExecutionState{0};

void OnThreadEnd(void* value);

} // namespace

// Every thread object and the termination notice. One lock guards the lists
// and every object's ended flag.
struct ThreadRegistry {
    std::mutex lock;
    std::condition_variable threadEnded;
    // Objects of running threads, in registration order.
    std::vector<ThreadHANDLE*> live;
    // Objects whose thread has ended and that nobody has closed yet; they
    // live until their last CloseHandle.
    std::vector<ThreadHANDLE*> ended;
    ThreadHANDLE* main = nullptr;
    // Its destructor is the termination notice. The value stored for a
    // thread is its id, not its object: the object may be closed before the
    // thread ends.
    pthread_key_t endKey{};

    ThreadRegistry() { pthread_key_create(&endKey, &OnThreadEnd); }

    // Made once and never destroyed, so threads that end while the process
    // shuts down still find it.
    static ThreadRegistry& Get()
    {
        static ThreadRegistry* const registry = new ThreadRegistry();
        return *registry;
    }

    ThreadHANDLE* FindLiveLocked(DWORD threadId) const
    {
        for (ThreadHANDLE* const thread : live) {
            if (thread->mThreadId == threadId)
                return thread;
        }
        return nullptr;
    }

    ThreadHANDLE* CallerLocked()
    {
        const DWORD caller = ThreadHANDLE::CurrentThreadId();
        if (ThreadHANDLE* const existing = FindLiveLocked(caller))
            return existing;
        ThreadHANDLE* const thread = new ThreadHANDLE(caller);
        live.push_back(thread);
        pthread_setspecific(endKey, reinterpret_cast<void*>(static_cast<uintptr_t>(caller)));
        return thread;
    }

    void EnsureMainLocked()
    {
        if (main == nullptr)
            main = CallerLocked();
    }

    void ThreadEnded(DWORD threadId)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            const auto found = std::find_if(live.begin(), live.end(), [threadId](const ThreadHANDLE* thread) {
                return thread->mThreadId == threadId;
            });
            if (found != live.end()) {
                ThreadHANDLE* const thread = *found;
                live.erase(found);
                thread->mEnded = true;
                ended.push_back(thread);
            }
        }
        threadEnded.notify_all();
        nMacThreads::AbandonMutexesOwnedBy(threadId);
    }

    void Forget(ThreadHANDLE* thread)
    {
        const std::lock_guard<std::mutex> hold(lock);
        live.erase(std::remove(live.begin(), live.end(), thread), live.end());
        ended.erase(std::remove(ended.begin(), ended.end(), thread), ended.end());
        if (main == thread)
            main = nullptr;
    }
};

namespace {

void OnThreadEnd(void* value)
{
    ThreadRegistry::Get().ThreadEnded(static_cast<DWORD>(reinterpret_cast<uintptr_t>(value)));
}

} // namespace

DWORD ThreadHANDLE::CurrentThreadId()
{
    if (tThreadId == 0)
        tThreadId = gNextThreadId.fetch_add(1);
    return tThreadId;
}

ThreadHANDLE* ThreadHANDLE::Find(DWORD threadId)
{
    ThreadRegistry& registry = ThreadRegistry::Get();
    const std::lock_guard<std::mutex> hold(registry.lock);
    registry.EnsureMainLocked();
    if (threadId == 1 || threadId == CurrentThreadId())
        return registry.CallerLocked();
    return registry.FindLiveLocked(threadId);
}

ThreadHANDLE* ThreadHANDLE::Current()
{
    return Find(1);
}

ThreadHANDLE* ThreadHANDLE::Main()
{
    ThreadRegistry& registry = ThreadRegistry::Get();
    const std::lock_guard<std::mutex> hold(registry.lock);
    registry.EnsureMainLocked();
    return registry.main;
}

bool ThreadHANDLE::HasEnded() const
{
    const std::lock_guard<std::mutex> hold(ThreadRegistry::Get().lock);
    return mEnded;
}

DWORD ThreadHANDLE::Wait(DWORD timeout)
{
    ThreadRegistry& registry = ThreadRegistry::Get();
    std::unique_lock<std::mutex> hold(registry.lock);
    if (timeout == INFINITE) {
        registry.threadEnded.wait(hold, [this] { return mEnded; });
        return WAIT_OBJECT_0;
    }
    const uint64_t deadline = nMacThreads::DeadlineAfter(timeout);
    while (!mEnded) {
        const uint64_t left = nMacThreads::MillisecondsUntil(deadline);
        if (left == 0)
            return WAIT_TIMEOUT;
        registry.threadEnded.wait_for(hold, std::chrono::milliseconds(left));
    }
    return WAIT_OBJECT_0;
}

ThreadHANDLE::~ThreadHANDLE()
{
    // The message queue slot frees the queue itself.
    ThreadRegistry::Get().Forget(this);
}

HANDLE GetCurrentThread()
{
    return static_cast<HANDLE_Mac*>(ThreadHANDLE::Current());
}

void YieldToAnyThread()
{
    std::this_thread::yield();
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;)
            nPlatform::SleepMilliseconds(0x7FFFFFFF);
    }
    nPlatform::SleepMilliseconds(milliseconds);
}

EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags)
{
    ThreadHANDLE::Main();
    gExecutionState.store(flags);
    return flags;
}
