#include "mac/include/Win32Threads.h"
#include "mac/threads/ThreadsInternal.h"
#include "platform/PlatformText.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace {
constexpr size_t kNameCapacity = 260;
} // namespace

// A mutex on a lock and a condition variable. Ownership passes on release
// straight to the first waiter, so waiters are served strictly in arrival
// order and nobody can slip in ahead of them.
class MutexHANDLE : public HANDLE_Mac {
public:
    MutexHANDLE(DWORD owner, const WCHAR* name, size_t nameLength);
    ~MutexHANDLE() override;

    DWORD Wait(DWORD timeout) override;
    // 0 when the caller owned the mutex, else ERROR_NOT_OWNER.
    DWORD ReleaseByCaller();
    // The owner ended: the mutex goes to the next waiter, or becomes free,
    // and whoever gets it next hears that it was abandoned.
    void AbandonIfOwnedBy(DWORD threadId);

    DWORD Owner();
    DWORD WaiterCount();

private:
    void HandToNextWaiterLocked();
    DWORD AcquiredLocked();

    std::mutex mLock;
    std::condition_variable mOwnerChanged;
    DWORD mOwner;
    WCHAR mName[kNameCapacity] = {};
    // Acquisitions by the owner beyond the first.
    DWORD mRecursionCount = 0;
    std::deque<DWORD> mWaiters;
    bool mAbandoned = false;
};

namespace {

// Every live mutex, so the end of a thread finds the ones it still owns.
// Taken before any mutex's own lock, never after.
struct MutexList {
    std::mutex lock;
    std::vector<MutexHANDLE*> mutexes;

    static MutexList& Get()
    {
        static MutexList* const list = new MutexList();
        return *list;
    }
};

MutexHANDLE* AsMutex(HANDLE handle)
{
    return static_cast<MutexHANDLE*>(static_cast<HANDLE_Mac*>(handle));
}

} // namespace

MutexHANDLE::MutexHANDLE(DWORD owner, const WCHAR* name, size_t nameLength) : mOwner(owner)
{
    std::copy(name, name + std::min(nameLength, kNameCapacity - 1), mName);
    MutexList& list = MutexList::Get();
    const std::lock_guard<std::mutex> hold(list.lock);
    list.mutexes.push_back(this);
}

MutexHANDLE::~MutexHANDLE()
{
    MutexList& list = MutexList::Get();
    const std::lock_guard<std::mutex> hold(list.lock);
    list.mutexes.erase(std::remove(list.mutexes.begin(), list.mutexes.end(), this), list.mutexes.end());
}

DWORD MutexHANDLE::AcquiredLocked()
{
    if (!mAbandoned)
        return WAIT_OBJECT_0;
    mAbandoned = false;
    return WAIT_ABANDONED;
}

DWORD MutexHANDLE::Wait(DWORD timeout)
{
    // Registering the caller makes its end abandon what it still owns, so a
    // waiter is never left waiting for a thread that is gone.
    const DWORD caller = ThreadHANDLE::Current()->ThreadId();
    std::unique_lock<std::mutex> hold(mLock);
    if (mOwner == caller) {
        ++mRecursionCount;
        return WAIT_OBJECT_0;
    }
    if (mOwner == 0) {
        mOwner = caller;
        mRecursionCount = 0;
        return AcquiredLocked();
    }
    if (timeout == 0)
        return WAIT_TIMEOUT;

    mWaiters.push_back(caller);
    if (timeout == INFINITE) {
        mOwnerChanged.wait(hold, [this, caller] { return mOwner == caller; });
        return AcquiredLocked();
    }
    const uint64_t deadline = nMacThreads::DeadlineAfter(timeout);
    while (mOwner != caller) {
        const uint64_t left = nMacThreads::MillisecondsUntil(deadline);
        if (left == 0) {
            // Only the caller's own entry goes: the next release still finds
            // the real waiters.
            mWaiters.erase(std::find(mWaiters.begin(), mWaiters.end(), caller));
            return WAIT_TIMEOUT;
        }
        mOwnerChanged.wait_for(hold, std::chrono::milliseconds(left));
    }
    return AcquiredLocked();
}

void MutexHANDLE::HandToNextWaiterLocked()
{
    if (mWaiters.empty()) {
        mOwner = 0;
    } else {
        mOwner = mWaiters.front();
        mWaiters.pop_front();
    }
    mRecursionCount = 0;
    mOwnerChanged.notify_all();
}

DWORD MutexHANDLE::ReleaseByCaller()
{
    const DWORD caller = ThreadHANDLE::CurrentThreadId();
    const std::lock_guard<std::mutex> hold(mLock);
    if (mOwner != caller)
        return ERROR_NOT_OWNER;
    if (mRecursionCount > 0)
        --mRecursionCount;
    else
        HandToNextWaiterLocked();
    return 0;
}

void MutexHANDLE::AbandonIfOwnedBy(DWORD threadId)
{
    const std::lock_guard<std::mutex> hold(mLock);
    if (mOwner != threadId)
        return;
    mAbandoned = true;
    HandToNextWaiterLocked();
}

DWORD MutexHANDLE::Owner()
{
    const std::lock_guard<std::mutex> hold(mLock);
    return mOwner;
}

DWORD MutexHANDLE::WaiterCount()
{
    const std::lock_guard<std::mutex> hold(mLock);
    return static_cast<DWORD>(mWaiters.size());
}

namespace nMacThreads {

void AbandonMutexesOwnedBy(DWORD threadId)
{
    MutexList& list = MutexList::Get();
    const std::lock_guard<std::mutex> hold(list.lock);
    for (MutexHANDLE* const mutex : list.mutexes)
        mutex->AbandonIfOwnedBy(threadId);
}

DWORD MutexOwner(HANDLE mutex)
{
    return AsMutex(mutex)->Owner();
}

DWORD MutexWaiterCount(HANDLE mutex)
{
    return AsMutex(mutex)->WaiterCount();
}

} // namespace nMacThreads

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name)
{
    if (attributes != nullptr)
        return nullptr;
    const DWORD owner = initialOwner ? ThreadHANDLE::Current()->ThreadId() : 0;
    const size_t nameLength = name != nullptr ? std::char_traits<WCHAR>::length(name) : 0;
    return static_cast<HANDLE_Mac*>(new MutexHANDLE(owner, name, nameLength));
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name)
{
    std::wstring wideName;
    if (name != nullptr) {
        std::u16string units;
        if (nPlatform::DecodeToUTF16(name, std::strlen(name), nPlatform::kCodePageMacRoman, units))
            wideName.assign(units.begin(), units.end());
    }
    return CreateMutexW(attributes, initialOwner, wideName.c_str());
}

BOOL ReleaseMutex(HANDLE mutex)
{
    if (mutex == nullptr)
        return FALSE;
    const DWORD result = AsMutex(mutex)->ReleaseByCaller();
    SetLastError(result);
    return result == 0 ? TRUE : FALSE;
}
