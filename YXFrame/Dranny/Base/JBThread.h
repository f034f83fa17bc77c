#pragma once

// Threads and thread signals on POSIX threads.
//
// cJBThread runs a function or an object on a thread of its own and lets
// other threads wait for its end. cJBThreadSignal lets threads wait until
// another thread signals them. Both are plain objects: made with new and
// removed through Release, which deletes at once. Priorities, suspending and
// resuming are not available on this platform; those calls do nothing.

#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

class cIYXThread;

// The system's name for a thread (a POSIX thread id), opaque to callers so
// that the host's thread types stay out of the game code: the thread calls
// give it, JBIsSameNativeThread compares two.
typedef uintptr_t tJBNativeThread;

// The calling thread's name.
tJBNativeThread JBCurrentNativeThread();
// Whether two names name the same thread.
bool JBIsSameNativeThread(tJBNativeThread first, tJBNativeThread second);

namespace nPlatform {
class Clock;
}

// An object whose Run a cJBThread calls on its new thread.
class cIYXThreadStartable {
public:
    // Runs on the new thread; the answer becomes the thread's exit value.
    virtual intptr_t Run(cIYXThread* thread) = 0;

protected:
    ~cIYXThreadStartable() = default;
};

class cIYXThread {
public:
    // Deletes the object; 0. A thread still running goes on by itself.
    virtual uint32_t Release() = 0;
    // Starts a thread that calls function(data) and ends with its result as
    // the exit value. False when a thread was started and not yet joined, or
    // when the system refuses.
    virtual bool Start(int (*function)(void* data), void* data) = 0;
    // The same, the thread calling object->Run(this).
    virtual bool Start(cIYXThreadStartable* object) = 0;
    // Called by the object's own thread: ends it with the exit value. Called
    // from any other thread: asks the object's thread to end with that exit
    // value, which it does at its next Sleep or Yield, and returns at once.
    virtual void Exit(void* exitValue) = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    // Sleeps the calling thread. On the object's own thread, ends it first
    // (or after the sleep) when another thread asked it to end.
    virtual void Sleep(uint32_t microseconds) = 0;
    // Ends the object's own thread when another thread asked it to end;
    // otherwise does nothing.
    virtual void Yield() = 0;
    // Waits for the thread's end (the timeout is not used): sleeps half a
    // second first, then joins. Answers 0 on success, the system's error
    // code otherwise, and 0 at once when called from the thread itself.
    virtual int32_t Join(uint32_t timeout) = 0;
    // 0x12345678 while a thread is held (started and not joined), else 3.
    virtual uint32_t GetExitCode() = 0;
    // Not supported: false.
    virtual bool SetPriority(int32_t priority) = 0;
    // True from Start until Join, even after the thread has ended.
    virtual bool IsRunning() = 0;
    // Keeps the name for diagnostics (null clears it); answers IsRunning.
    virtual bool SetName(const char* name) = 0;
    // The exit value; answers true when no thread is held (it is final).
    virtual bool GetExitValue(void** out) = 0;
    // The running thread's identity (cleared when it ends); answers IsRunning.
    virtual bool GetThreadId(tJBNativeThread* out) = 0;
    // The system handle held until Join; true.
    virtual bool GetHandle(tJBNativeThread* out) = 0;

protected:
    ~cIYXThread() = default;
};

class cJBThread : public cIYXThread {
public:
    // The status word of a held thread, answered by GetExitCode.
    static constexpr uint32_t kStatusWord = 0x12345678;
    // GetExitCode when no thread is held.
    static constexpr uint32_t kNoThreadExitCode = 3;

    // Sleep and Join wait on the process clock unless a test hands in its
    // own, which must outlive the object.
    explicit cJBThread(nPlatform::Clock* clock = nullptr);
    cJBThread(const cJBThread&) = delete;
    cJBThread& operator=(const cJBThread&) = delete;

    uint32_t Release() override;
    bool Start(int (*function)(void* data), void* data) override;
    bool Start(cIYXThreadStartable* object) override;
    void Exit(void* exitValue) override;
    void Suspend() override;
    void Resume() override;
    void Sleep(uint32_t microseconds) override;
    void Yield() override;
    int32_t Join(uint32_t timeout) override;
    uint32_t GetExitCode() override;
    bool SetPriority(int32_t priority) override;
    bool IsRunning() override;
    bool SetName(const char* name) override;
    bool GetExitValue(void** out) override;
    bool GetThreadId(tJBNativeThread* out) override;
    bool GetHandle(tJBNativeThread* out) override;

    // The name given with SetName.
    cJBString GetName();

    // Gives up the object's share of the thread record. A thread still
    // running keeps the record and frees it when it ends.
    virtual ~cJBThread();

    // Shared by the object and its running thread; deleted by whichever
    // gives it up last.
    struct Record;

private:
    bool StartWith(int (*function)(void* data), void* data, cIYXThreadStartable* object);
    // Exit, when called on the object's own thread after another thread
    // asked it to end.
    void EndIfAsked();

    Record* mRecord;
    nPlatform::Clock* mClock;
};

// Sleeps the calling thread for the microseconds, through nanosleep.
void JBSleepMicroseconds(uint32_t microseconds);

class cIYXThreadSignal {
public:
    // Deletes the object; 0.
    virtual uint32_t Release() = 0;
    // Wakes one waiting thread; true on success.
    virtual bool Signal() = 0;
    // Wakes every waiting thread; true on success.
    virtual bool Broadcast() = 0;
    // Waits for a wake-up: 1 when woken, 2 when the milliseconds ran out, 0
    // on any other failure. 0xFFFFFFFF waits without a limit. The signal
    // remembers nothing, so a caller waits in a loop around a state of its
    // own and tolerates waking without a reason.
    virtual uint32_t Wait(uint32_t milliseconds) = 0;
    virtual bool IsValid() = 0;
    // No effect; true.
    virtual bool Reset() = 0;
    // The address of the system condition variable (a pthread_cond_t); true.
    virtual bool GetNativeSignal(void** out) = 0;

protected:
    ~cIYXThreadSignal() = default;
};

class cJBThreadSignal : public cIYXThreadSignal {
public:
    static constexpr uint32_t kWaitForever = 0xFFFFFFFF;
    static constexpr uint32_t kWoken = 1;
    static constexpr uint32_t kTimedOut = 2;

    // The value is kept and not otherwise used.
    explicit cJBThreadSignal(int32_t value = 0);
    cJBThreadSignal(const cJBThreadSignal&) = delete;
    cJBThreadSignal& operator=(const cJBThreadSignal&) = delete;

    uint32_t Release() override;
    bool Signal() override;
    bool Broadcast() override;
    uint32_t Wait(uint32_t milliseconds) override;
    bool IsValid() override;
    bool Reset() override;
    bool GetNativeSignal(void** out) override;

    virtual ~cJBThreadSignal();

    struct Record;

private:
    Record* mRecord;
};
