#include "YXFrame/Dranny/Base/JBCriticalSection.h"

#include <atomic>

#include <pthread.h>

struct cJBCriticalSection::Record {
    pthread_mutex_t mutex;
    // Changed only by the owner while it holds the mutex; atomic so that
    // GetLockCount may be asked from any thread. Being the only writer, the
    // owner reads and stores it plainly: a locked add would cost as much as
    // the mutex itself, and every resource lookup takes a lock or two.
    std::atomic<uint32_t> lockCount{0};

    uint32_t AddToCount(int32_t change)
    {
        const uint32_t count = lockCount.load(std::memory_order_relaxed) + uint32_t(change);
        lockCount.store(count, std::memory_order_relaxed);
        return count;
    }
};

cJBCriticalSection::cJBCriticalSection() : mRecord(std::make_unique<Record>())
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mRecord->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

cJBCriticalSection::~cJBCriticalSection()
{
    pthread_mutex_destroy(&mRecord->mutex);
}

// Not counted: a lock is a plain object, and Release is how it is deleted.
uint32_t cJBCriticalSection::Release()
{
    delete this;
    return 0;
}

uint32_t cJBCriticalSection::Lock()
{
    if (pthread_mutex_lock(&mRecord->mutex) != 0)
        return mRecord->lockCount.load(std::memory_order_relaxed);
    return mRecord->AddToCount(1);
}

uint32_t cJBCriticalSection::TryLock()
{
    if (pthread_mutex_trylock(&mRecord->mutex) != 0)
        return 0;
    return mRecord->AddToCount(1);
}

uint32_t cJBCriticalSection::Unlock()
{
    // The count drops while the mutex is still held, so nobody else sees it.
    const uint32_t remaining = mRecord->AddToCount(-1);
    if (pthread_mutex_unlock(&mRecord->mutex) != 0)
        return 0;
    return remaining;
}

bool cJBCriticalSection::IsValid()
{
    return true;
}

uint32_t cJBCriticalSection::GetLockCount()
{
    return mRecord->lockCount.load(std::memory_order_relaxed);
}

cJBLock::cJBLock(cIYXCriticalSection* section) : mSection(section)
{
    mSection->Lock();
}

cJBLock::~cJBLock()
{
    mSection->Unlock();
}
