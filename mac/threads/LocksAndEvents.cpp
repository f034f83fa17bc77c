#include "mac/include/Win32Threads.h"

#include <cstring>
#include <mutex>
#include <new>

namespace {

static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::mutexStorage),
              "a critical section record holds its recursive mutex");
static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION),
              "a critical section record is aligned for its mutex");

std::recursive_mutex& MutexOf(LPCRITICAL_SECTION section)
{
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->mutexStorage));
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    std::memset(section->mutexStorage, 0, sizeof(section->mutexStorage));
    new (section->mutexStorage) std::recursive_mutex();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    MutexOf(section).~recursive_mutex();
    std::memset(section->mutexStorage, 0, sizeof(section->mutexStorage));
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    MutexOf(section).lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    MutexOf(section).unlock();
}

HANDLE OpenEventA(DWORD /*access*/, BOOL /*inherit*/, LPCSTR /*name*/)
{
    return nullptr;
}

BOOL SetEvent(HANDLE event)
{
    if (event != nullptr)
        static_cast<EventRecord_Mac*>(event)->signalled.store(1);
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    if (event != nullptr)
        static_cast<EventRecord_Mac*>(event)->signalled.store(0);
    return TRUE;
}
