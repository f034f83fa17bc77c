#pragma once

// The lock of the whole system, a recursive mutex behind a small interface,
// and the scoped holder that keeps one locked for the extent of a block.
// Locks are plain objects, not reference-counted: Release deletes at once.

#include <cstdint>
#include <memory>

class cIYXCriticalSection {
public:
    // Deletes the object; answers 0.
    virtual uint32_t Release() = 0;
    // Waits for the lock; answers the recursion count after taking it.
    virtual uint32_t Lock() = 0;
    // Gives one level back; answers the levels still held.
    virtual uint32_t Unlock() = 0;
    // Takes the lock only when it is free or already the caller's; answers
    // the new count, or 0 when another thread holds it.
    virtual uint32_t TryLock() = 0;
    virtual bool IsValid() = 0;
    // How many times the owner has taken the lock and not given it back.
    virtual uint32_t GetLockCount() = 0;

protected:
    ~cIYXCriticalSection() = default;
};

class cJBCriticalSection : public cIYXCriticalSection {
public:
    cJBCriticalSection();
    cJBCriticalSection(const cJBCriticalSection&) = delete;
    cJBCriticalSection& operator=(const cJBCriticalSection&) = delete;

    uint32_t Release() override;
    uint32_t Lock() override;
    uint32_t Unlock() override;
    uint32_t TryLock() override;
    bool IsValid() override;
    uint32_t GetLockCount() override;
    virtual ~cJBCriticalSection();

private:
    struct Record;
    std::unique_ptr<Record> mRecord;
};

// Locks the section when made and unlocks it when it goes out of scope, by
// whatever road the block is left.
class cJBLock {
public:
    explicit cJBLock(cIYXCriticalSection* section);
    cJBLock(const cJBLock&) = delete;
    cJBLock& operator=(const cJBLock&) = delete;
    virtual ~cJBLock();

private:
    cIYXCriticalSection* mSection;
};
