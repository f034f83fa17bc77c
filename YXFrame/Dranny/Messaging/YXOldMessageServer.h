#pragma once

// The older message server. It carries small records of a type and three
// parameters, copied by value, to the targets registered for exactly that
// type; the window tree uses the same record as its window message, and every
// window is such a target. Sending delivers at once on the caller's thread;
// posting queues a copy until the server's tick; a record can also be posted
// to one target.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Dranny/Messaging/YXMessageServerCommon.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

constexpr uint32_t kIID_cIYXMessageTarget = 0xe98b2f57;
constexpr uint32_t kIID_cIYXMessageQueue = 0x298b2f5e;
constexpr uint32_t kIID_cIYXMessageServer = 0xc1085722;
constexpr uint32_t kServiceID_cYXMessageServer = 0x64063387;
constexpr int32_t kServicePriority_cYXMessageServer = 5000000;
constexpr uint32_t kCLSID_cYXMessageServer = 0x04063236;

// The record: a type and three parameters. A parameter holds a number or a
// pointer, as the type says, so the parameters are pointer-sized in memory;
// wherever the record is stored as bytes each parameter is 32 bits.
struct cYXMessage {
    uint32_t type = 0;
    uintptr_t a = 0;
    uintptr_t b = 0;
    uintptr_t c = 0;

    cYXMessage() = default;
    cYXMessage(uint32_t messageType, uintptr_t first, uintptr_t second, uintptr_t third)
        : type(messageType), a(first), b(second), c(third)
    {
    }

    bool operator==(const cYXMessage& other) const
    {
        return type == other.type && a == other.a && b == other.b && c == other.c;
    }
    bool operator!=(const cYXMessage& other) const { return !(*this == other); }
};

class cIYXMessageTarget : public cIYXUnknown {
public:
    // The servers ignore the answer.
    virtual bool DoMessage(cYXMessage* message) = 0;

protected:
    // The servers' posts to one target hold no reference to it: a target
    // that goes away takes its waiting posts with it, so none is delivered
    // to a destroyed object.
    ~cIYXMessageTarget();
};

JB_INTERFACE_ID(cIYXMessageTarget);

// A queue of records, front first, with its own lock. A queued record
// matches a given one when all four words are equal.
class cIYXMessageQueue : public cIYXUnknown {
public:
    virtual bool PushBack(const cYXMessage& message) = 0;
    virtual bool PushFront(const cYXMessage& message) = 0;
    virtual bool RemoveFirstMatch(const cYXMessage& message) = 0;
    virtual bool RemoveLastMatch(const cYXMessage& message) = 0;
    virtual uint32_t RemoveAllMatches(const cYXMessage& message) = 0;
    virtual bool RemoveFirstOfType(uint32_t type) = 0;
    virtual bool RemoveLastOfType(uint32_t type) = 0;
    virtual uint32_t RemoveAllOfType(uint32_t type) = 0;
    // Answers how many records there were.
    virtual uint32_t Clear() = 0;
    // 0 when the queue is empty.
    virtual uint32_t GetFrontType() = 0;
    virtual uint32_t GetBackType() = 0;
    virtual bool ContainsType(uint32_t type) = 0;
    // The record inside the queue, good until the queue changes; null when
    // empty.
    virtual const cYXMessage* PeekFront() = 0;
    virtual const cYXMessage* PeekBack() = 0;
    virtual bool ContainsMatch(const cYXMessage& message) = 0;
    // Takes the front record out and answers its type; 0 when empty, which
    // a record of type 0 answers as well.
    virtual uint32_t PopFrontType() = 0;
    virtual uint32_t PopBackType() = 0;
    virtual bool PopFront(cYXMessage* out) = 0;
    virtual bool PopBack(cYXMessage* out) = 0;
    // PopFrontType until it answers a type other than 0, waiting while the
    // queue is empty.
    virtual uint32_t WaitPopFrontType() = 0;
    virtual uint32_t WaitPopBackType() = 0;
    virtual bool WaitPopFront(cYXMessage* out) = 0;
    virtual bool WaitPopBack(cYXMessage* out) = 0;
    virtual uint32_t GetSize() = 0;

protected:
    ~cIYXMessageQueue() = default;
};

JB_INTERFACE_ID(cIYXMessageQueue);

// Counted atomically: queues are handed out to, and given back by, several
// threads.
class cYXMessageQueue : public cJBUnknownT<cJBCountMT, cIYXMessageQueue> {
public:
    static constexpr uint32_t kWaitMilliseconds = 1000000;

    cYXMessageQueue();
    cYXMessageQueue(const cYXMessageQueue&) = delete;
    cYXMessageQueue& operator=(const cYXMessageQueue&) = delete;
    virtual ~cYXMessageQueue();

    bool PushBack(const cYXMessage& message) override;
    bool PushFront(const cYXMessage& message) override;
    bool RemoveFirstMatch(const cYXMessage& message) override;
    bool RemoveLastMatch(const cYXMessage& message) override;
    uint32_t RemoveAllMatches(const cYXMessage& message) override;
    bool RemoveFirstOfType(uint32_t type) override;
    bool RemoveLastOfType(uint32_t type) override;
    uint32_t RemoveAllOfType(uint32_t type) override;
    uint32_t Clear() override;
    uint32_t GetFrontType() override;
    uint32_t GetBackType() override;
    bool ContainsType(uint32_t type) override;
    const cYXMessage* PeekFront() override;
    const cYXMessage* PeekBack() override;
    bool ContainsMatch(const cYXMessage& message) override;
    uint32_t PopFrontType() override;
    uint32_t PopBackType() override;
    bool PopFront(cYXMessage* out) override;
    bool PopBack(cYXMessage* out) override;
    uint32_t WaitPopFrontType() override;
    uint32_t WaitPopBackType() override;
    bool WaitPopFront(cYXMessage* out) override;
    bool WaitPopBack(cYXMessage* out) override;
    uint32_t GetSize() override;

private:
    bool Push(const cYXMessage& message, bool atFront);
    bool Pop(cYXMessage* out, bool fromFront);

    std::list<cYXMessage> mMessages;
    cJBCriticalSection mLock;
    cYXMessageQueueWake mWake;
};

class cIYXMessageServer : public cIYXUnknown {
public:
    virtual bool MessageSend(const cYXMessage& message) = 0;
    virtual bool MessagePost(const cYXMessage& message, bool atFront) = 0;
    // False when the type already has kMaxTargetsPerType targets.
    virtual bool AddNotification(cIYXMessageTarget* target, uint32_t type) = 0;
    virtual bool RemoveNotification(cIYXMessageTarget* target, uint32_t type) = 0;
    virtual void PostToTarget(const cYXMessage& message, cIYXMessageTarget* target) = 0;
    virtual void CancelPostsToTarget(cIYXMessageTarget* target) = 0;
    virtual bool ProcessPostedMessages() = 0;
    virtual uint32_t GetQueueSize() = 0;
    virtual void SetProcessNewlyPosted(bool process) = 0;

protected:
    ~cIYXMessageServer() = default;
};

JB_INTERFACE_ID(cIYXMessageServer);

class cYXMessageServer : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXMessageServer> {
public:
    // One send serves at most this many targets of one type; registrations
    // beyond it are refused.
    static constexpr uint32_t kMaxTargetsPerType = 383;

    struct DelayedAddOrRemove {
        bool add;
        // A deferred registration holds a reference taken when it was
        // recorded; a deferred removal holds none.
        cIYXMessageTarget* target;
        uint32_t type;
    };

    struct GeneralMessageTargetInfo {
        // No reference: the target cancels its posts when it goes away.
        cIYXMessageTarget* target;
        cYXMessage message;
    };

    cYXMessageServer();
    ~cYXMessageServer() override;

    // Type 0 reaches nobody; the targets of the type are served in
    // registration order.
    bool MessageSend(const cYXMessage& message) override;
    bool MessagePost(const cYXMessage& message, bool atFront) override;
    bool AddNotification(cIYXMessageTarget* target, uint32_t type) override;
    bool RemoveNotification(cIYXMessageTarget* target, uint32_t type) override;
    void PostToTarget(const cYXMessage& message, cIYXMessageTarget* target) override;
    void CancelPostsToTarget(cIYXMessageTarget* target) override;
    bool ProcessPostedMessages() override;
    uint32_t GetQueueSize() override;
    void SetProcessNewlyPosted(bool process) override;

    // False without a framework; otherwise the framework's AddToTick.
    bool Init() override;
    bool Shutdown() override;
    bool OnTick(uint32_t tickCount) override;

    // Cancels the target's waiting posts on every server of the process.
    static void CancelPostsEverywhere(cIYXMessageTarget* target);

private:
    typedef std::vector<cIYXMessageTarget*> tTargetList;

    void ApplyDeferredChanges();
    void ReplayDeferredChanges();
    enum class eAppend { kAppended, kListed, kFull };

    // Appends the target to the type's list unless it is there already or
    // the list is full; references are the caller's business.
    eAppend TryAppend(cIYXMessageTarget* target, uint32_t type);
    // Takes every element holding the target out of the type's list and
    // releases each; the releases run after the list is consistent again.
    void RemoveTarget(cIYXMessageTarget* target, uint32_t type);

    cJBCriticalSection mRegistryLock;
    cJBCriticalSection mQueueLock;
    cYXMessageQueue mQueue;
    uint64_t mProcessedCount = 0;
    int32_t mBusy = 0;
    std::atomic<bool> mProcessNewlyPosted{true};
    // Set while ReplayDeferredChanges runs.
    bool mReplaying = false;
    std::vector<DelayedAddOrRemove> mDeferred;
    std::unordered_map<uint32_t, tTargetList> mRegistry;
    cYXTargetPostsT<GeneralMessageTargetInfo> mTargetPosts;
};

typedef cYXServicePtr<cIYXMessageServer, kServiceID_cYXMessageServer, kIID_cIYXMessageServer> cYXMessageServerPtr;

// The framework's older message server, found once and kept (see
// YXCachedService); null, and looked for again, while there is none.
cIYXMessageServer* YXMessageServer();
