#pragma once

// Threads, waits and locks: the registry of thread objects, mutexes,
// critical sections, events and Sleep.
//
// Threads here are preemptive. Every thread that touches the registry is
// registered on the spot (there is no call that creates threads), and a
// thread's end is noticed when the system runs its thread-key destructors.

#include "mac/include/Win32Kernel.h"

#include <atomic>
#include <memory>

// Exit code of a thread that is still running.
#define STILL_ACTIVE 259
// ReleaseMutex by a thread that does not own the mutex.
#define ERROR_NOT_OWNER 288

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// ---- Thread objects ----------------------------------------------------------

// The message queue a thread object owns. It is defined and made by the
// message calls on first use; the slot carries their deleter, so the queue
// goes with its thread object.
struct ThreadMessageQueue;

// The emulation's record of one thread. Lives from registration until its
// last CloseHandle; it leaves the registry when its thread ends.
class ThreadHANDLE : public HANDLE_Mac {
public:
    // Waits for the thread to end: WAIT_OBJECT_0 once it has (or when it
    // already had), WAIT_TIMEOUT when the timeout passes first.
    DWORD Wait(DWORD timeout) override;
    ~ThreadHANDLE() override;

    DWORD ThreadId() const { return mThreadId; }
    // True once the thread's end has taken the object out of the registry.
    bool HasEnded() const;

    // The thread id of the calling thread: unique within the process, never
    // reused, never 0 (no thread) and never 1 (the calling thread in lookups).
    static DWORD CurrentThreadId();
    // The object of a thread id, null when no live thread has that id. Id 1,
    // and the caller's own id, mean the calling thread, which is registered
    // when it is not yet. Makes sure a main thread object exists first.
    static ThreadHANDLE* Find(DWORD threadId);
    // The calling thread's object, registering the thread when needed.
    static ThreadHANDLE* Current();
    // The object of the first thread that used the registry (the shell
    // touches it at start-up, so it is the main thread), registering the
    // calling thread as main when there is none.
    static ThreadHANDLE* Main();

    // The thread's message queue (see ThreadMessageQueue).
    std::unique_ptr<ThreadMessageQueue, void (*)(ThreadMessageQueue*)> mMessageQueue{nullptr, nullptr};

private:
    explicit ThreadHANDLE(DWORD threadId) : mThreadId(threadId) {}
    friend struct ThreadRegistry;

    const DWORD mThreadId;
    // Guarded by the registry's lock.
    bool mEnded = false;
};

// The calling thread's object (a real object, not a pseudo handle).
HANDLE GetCurrentThread();

// Lets other threads run.
void YieldToAnyThread();

// Really sleeps for the given milliseconds: 0 yields once, INFINITE never
// returns.
void Sleep(DWORD milliseconds);

#define ES_SYSTEM_REQUIRED ((DWORD)0x00000001)
#define ES_DISPLAY_REQUIRED ((DWORD)0x00000002)
#define ES_CONTINUOUS ((DWORD)0x80000000)
typedef DWORD EXECUTION_STATE;

// Keeps the flags (nothing reads them) and returns them.
EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags);

// ---- Mutexes --------------------------------------------------------------------

// A mutex owned by one thread at a time, taken again by its owner without
// blocking (each WaitForSingleObject needs its ReleaseMutex). Waiters are
// served in arrival order. A mutex whose owner ends while holding it is
// abandoned: the next thread to get it is answered WAIT_ABANDONED and owns it.
// Names are kept but never looked up: every call makes a new mutex. Security
// attributes are not supported: with them the calls answer null.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
// The name is Mac Roman text.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
// TRUE when the caller owned the mutex; otherwise FALSE with last error
// ERROR_NOT_OWNER. Null answers FALSE.
BOOL ReleaseMutex(HANDLE mutex);

// ---- Critical sections -------------------------------------------------------------

// A critical section is a recursive mutex held inside the record. The 24-byte
// record of the 32-bit system cannot hold one here, so the record is as large
// as the mutex needs; keeping it inline means no allocation that a missing
// DeleteCriticalSection could leak. Initialize before use, Delete after.
typedef struct _CRITICAL_SECTION {
    alignas(16) unsigned char mutexStorage[64];
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// ---- Events -------------------------------------------------------------------

// Events are not made by the emulation (OpenEventA finds none). An event
// handle a caller passes points to a record of this shape, which the caller
// owns; SetEvent and ResetEvent set and clear its signalled byte.
struct EventRecord_Mac {
    std::atomic<BYTE> signalled{0};
};

// Always null.
HANDLE OpenEventA(DWORD access, BOOL inherit, LPCSTR name);
// Both answer TRUE; null is accepted and changes nothing.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
