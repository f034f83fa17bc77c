#include "YXFrame/Dranny/Base/JBThread.h"

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
// The platform's clock, not a Win32 call: it is the one clock interface a
// test can replace with its own.
#include "platform/PlatformClock.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <pthread.h>

namespace {

static_assert(sizeof(pthread_t) <= sizeof(tJBNativeThread), "a thread id fits in the opaque name");

tJBNativeThread NameOf(pthread_t thread)
{
    tJBNativeThread name = 0;
    std::memcpy(&name, &thread, sizeof(thread));
    return name;
}

pthread_t ThreadOf(tJBNativeThread name)
{
    pthread_t thread{};
    std::memcpy(&thread, &name, sizeof(thread));
    return thread;
}

} // namespace

tJBNativeThread JBCurrentNativeThread()
{
    return NameOf(pthread_self());
}

bool JBIsSameNativeThread(tJBNativeThread first, tJBNativeThread second)
{
    return pthread_equal(ThreadOf(first), ThreadOf(second)) != 0;
}

// ---- The thread record ------------------------------------------------------------

struct cJBThread::Record {
    // Every field below is read and written under the lock: the object's
    // owner and the running thread both reach them.
    cJBCriticalSection lock;
    void* exitValue = nullptr;
    bool hasHandle = false;
    pthread_t handle{};
    bool hasThreadId = false;
    pthread_t threadId{};
    const uint32_t statusWord = kStatusWord;
    cJBString name;
    // One for the object, one more while a thread runs.
    uint32_t refCount = 1;
    // Set when another thread asked this one to end (Exit from outside).
    bool exitRequested = false;

    // Gives one reference back; the last one deletes the record.
    static void GiveBack(Record* record)
    {
        uint32_t remaining = 0;
        {
            cJBLock hold(&record->lock);
            remaining = --record->refCount;
        }
        if (remaining == 0) {
            delete record;
        }
    }
};

namespace {

// What a new thread needs to know; it frees the block itself.
struct StartBlock {
    int (*function)(void* data);
    void* data;
    cIYXThreadStartable* object;
    cJBThread* thread;
    cJBThread::Record* record;
};

// The end of a thread, however it comes: a normal return, Exit from the
// thread itself (pthread_exit unwinds the stack) or a cancellation. Clears
// the thread id and gives the thread's reference on the record back.
class ThreadEnd {
public:
    explicit ThreadEnd(cJBThread::Record* record) : mRecord(record) {}
    ThreadEnd(const ThreadEnd&) = delete;
    ThreadEnd& operator=(const ThreadEnd&) = delete;

    ~ThreadEnd()
    {
        {
            cJBLock hold(&mRecord->lock);
            mRecord->hasThreadId = false;
            mRecord->threadId = pthread_t{};
        }
        cJBThread::Record::GiveBack(mRecord);
    }

private:
    cJBThread::Record* mRecord;
};

void* ThreadMain(void* parameter)
{
    const StartBlock block = *static_cast<StartBlock*>(parameter);
    delete static_cast<StartBlock*>(parameter);

    const ThreadEnd end(block.record);
    void* const result = block.object
        ? reinterpret_cast<void*>(block.object->Run(block.thread))
        : reinterpret_cast<void*>(static_cast<intptr_t>(block.function(block.data)));
    {
        cJBLock hold(&block.record->lock);
        block.record->exitValue = result;
    }
    return result;
}

} // namespace

// ---- cJBThread ----------------------------------------------------------------------

cJBThread::cJBThread(nPlatform::Clock* clock)
    : mRecord(new Record), mClock(clock ? clock : &nPlatform::ProcessClock())
{
}

cJBThread::~cJBThread()
{
    {
        cJBLock hold(&mRecord->lock);
        // Nobody can join the thread once its object is gone: let the system
        // reclaim it by itself when it ends.
        if (mRecord->hasHandle) {
            pthread_detach(mRecord->handle);
            mRecord->hasHandle = false;
        }
    }
    Record::GiveBack(mRecord);
}

// Not counted: a thread object is a plain object, and Release is how it is
// deleted.
uint32_t cJBThread::Release()
{
    delete this;
    return 0;
}

bool cJBThread::Start(int (*function)(void* data), void* data)
{
    return function && StartWith(function, data, nullptr);
}

bool cJBThread::Start(cIYXThreadStartable* object)
{
    return object && StartWith(nullptr, nullptr, object);
}

bool cJBThread::StartWith(int (*function)(void* data), void* data, cIYXThreadStartable* object)
{
    // The lock is held until the handle and id are stored, so a thread that
    // ends at once cannot clear its id before it was set.
    cJBLock hold(&mRecord->lock);
    if (mRecord->hasHandle) {
        return false;
    }
    StartBlock* const block = new StartBlock{function, data, object, this, mRecord};
    ++mRecord->refCount;
    mRecord->exitValue = nullptr;
    mRecord->exitRequested = false;
    pthread_t handle{};
    if (pthread_create(&handle, nullptr, ThreadMain, block) != 0) {
        --mRecord->refCount;
        delete block;
        return false;
    }
    mRecord->hasHandle = true;
    mRecord->handle = handle;
    mRecord->hasThreadId = true;
    mRecord->threadId = handle;
    return true;
}

void cJBThread::Exit(void* exitValue)
{
    {
        cJBLock hold(&mRecord->lock);
        if (!mRecord->hasThreadId) {
            // No thread runs: there is nothing to end.
            return;
        }
        mRecord->exitValue = exitValue;
        if (!pthread_equal(mRecord->threadId, pthread_self())) {
            // Stopping a thread from outside at an arbitrary point could
            // leave locks held and data half changed: the thread is asked
            // to end, and does so at its next Sleep or Yield.
            mRecord->exitRequested = true;
            return;
        }
    }
    // Unwinds the thread's stack; its ThreadEnd clears the id and gives the
    // thread's reference back.
    pthread_exit(exitValue);
}

void cJBThread::EndIfAsked()
{
    void* exitValue = nullptr;
    {
        cJBLock hold(&mRecord->lock);
        const bool ownThread = mRecord->hasThreadId && pthread_equal(mRecord->threadId, pthread_self());
        if (!ownThread || !mRecord->exitRequested) {
            return;
        }
        exitValue = mRecord->exitValue;
    }
    Exit(exitValue);
}

void cJBThread::Suspend() {}

void cJBThread::Resume() {}

void cJBThread::Sleep(uint32_t microseconds)
{
    EndIfAsked();
    mClock->SleepMicroseconds(microseconds);
    EndIfAsked();
}

void cJBThread::Yield()
{
    EndIfAsked();
}

int32_t cJBThread::Join(uint32_t /*timeout*/)
{
    pthread_t handle{};
    {
        cJBLock hold(&mRecord->lock);
        if (!mRecord->hasHandle) {
            // Joining a thread that was never started (or already joined)
            // would hand the system an invalid handle.
            return ESRCH;
        }
        if (pthread_equal(mRecord->handle, pthread_self())) {
            return 0;
        }
        handle = mRecord->handle;
    }
    mClock->SleepMicroseconds(500000);
    void* result = nullptr;
    const int error = pthread_join(handle, &result);
    cJBLock hold(&mRecord->lock);
    if (error == 0) {
        mRecord->exitValue = result;
        mRecord->hasHandle = false;
        mRecord->handle = pthread_t{};
    }
    return error;
}

uint32_t cJBThread::GetExitCode()
{
    cJBLock hold(&mRecord->lock);
    return mRecord->hasHandle ? mRecord->statusWord : kNoThreadExitCode;
}

bool cJBThread::SetPriority(int32_t /*priority*/)
{
    return false;
}

bool cJBThread::IsRunning()
{
    cJBLock hold(&mRecord->lock);
    return mRecord->hasHandle;
}

bool cJBThread::SetName(const char* name)
{
    cJBLock hold(&mRecord->lock);
    mRecord->name = name;
    return mRecord->hasHandle;
}

cJBString cJBThread::GetName()
{
    cJBLock hold(&mRecord->lock);
    return mRecord->name;
}

bool cJBThread::GetExitValue(void** out)
{
    cJBLock hold(&mRecord->lock);
    if (out) {
        *out = mRecord->exitValue;
    }
    return !mRecord->hasHandle;
}

bool cJBThread::GetThreadId(tJBNativeThread* out)
{
    cJBLock hold(&mRecord->lock);
    if (out) {
        *out = NameOf(mRecord->threadId);
    }
    return mRecord->hasHandle;
}

bool cJBThread::GetHandle(tJBNativeThread* out)
{
    cJBLock hold(&mRecord->lock);
    if (out) {
        *out = NameOf(mRecord->handle);
    }
    return true;
}

void JBSleepMicroseconds(uint32_t microseconds)
{
    timespec remaining{static_cast<time_t>(microseconds / 1000000u),
                       static_cast<long>(microseconds % 1000000u) * 1000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

// ---- cJBThreadSignal -------------------------------------------------------------------

struct cJBThreadSignal::Record {
    pthread_cond_t condition;
    int32_t value;
    cJBString name;
    // The condition needs the system mutex itself, so the signal keeps its
    // own recursive one rather than a cJBCriticalSection.
    pthread_mutex_t mutex;
};

cJBThreadSignal::cJBThreadSignal(int32_t value) : mRecord(new Record)
{
    mRecord->value = value;

    pthread_condattr_t conditionAttributes;
    pthread_condattr_init(&conditionAttributes);
    // Deadlines count on the monotonic clock, so a change of the calendar
    // clock neither shortens nor stretches a wait.
    pthread_condattr_setclock(&conditionAttributes, CLOCK_MONOTONIC);
    pthread_cond_init(&mRecord->condition, &conditionAttributes);
    pthread_condattr_destroy(&conditionAttributes);

    pthread_mutexattr_t mutexAttributes;
    pthread_mutexattr_init(&mutexAttributes);
    pthread_mutexattr_settype(&mutexAttributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mRecord->mutex, &mutexAttributes);
    pthread_mutexattr_destroy(&mutexAttributes);
}

cJBThreadSignal::~cJBThreadSignal()
{
    pthread_cond_destroy(&mRecord->condition);
    pthread_mutex_destroy(&mRecord->mutex);
    delete mRecord;
}

// Not counted, like the thread object.
uint32_t cJBThreadSignal::Release()
{
    delete this;
    return 0;
}

bool cJBThreadSignal::Signal()
{
    pthread_mutex_lock(&mRecord->mutex);
    const int error = pthread_cond_signal(&mRecord->condition);
    pthread_mutex_unlock(&mRecord->mutex);
    return error == 0;
}

bool cJBThreadSignal::Broadcast()
{
    pthread_mutex_lock(&mRecord->mutex);
    const int error = pthread_cond_broadcast(&mRecord->condition);
    pthread_mutex_unlock(&mRecord->mutex);
    return error == 0;
}

namespace {

// Unlocks the signal's mutex however the wait ends, a cancellation included.
void UnlockMutex(void* mutex)
{
    pthread_mutex_unlock(static_cast<pthread_mutex_t*>(mutex));
}

} // namespace

uint32_t cJBThreadSignal::Wait(uint32_t milliseconds)
{
    timespec deadline{};
    if (milliseconds != kWaitForever) {
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += static_cast<time_t>(milliseconds / 1000u);
        deadline.tv_nsec += static_cast<long>(milliseconds % 1000u) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
    }

    pthread_mutex_lock(&mRecord->mutex);
    int error = 0;
    pthread_cleanup_push(UnlockMutex, &mRecord->mutex);
    if (milliseconds == kWaitForever) {
        error = pthread_cond_wait(&mRecord->condition, &mRecord->mutex);
    } else {
        error = pthread_cond_timedwait(&mRecord->condition, &mRecord->mutex, &deadline);
    }
    pthread_cleanup_pop(1);

    if (error == 0) {
        return kWoken;
    }
    return error == ETIMEDOUT ? kTimedOut : 0;
}

bool cJBThreadSignal::IsValid()
{
    return true;
}

bool cJBThreadSignal::Reset()
{
    return true;
}

bool cJBThreadSignal::GetNativeSignal(void** out)
{
    if (out) {
        *out = &mRecord->condition;
    }
    return true;
}
