#pragma once

// The message server: the framework's publish-and-subscribe hub. Targets
// register for 32-bit message types, type 0 standing for every type. Sending
// delivers at once, on the caller's thread, to the targets of the message's
// type in registration order and then to the every-type targets; posting
// queues the message until the server's tick, which runs on the thread that
// ticks the framework. A message can also be posted to one given target.
//
// Any thread may call. No lock is held while a target runs: every delivery
// works on a copy of the target list taken under the lock, so a handler that
// changes registrations affects later messages only.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServerCommon.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <set>
#include <unordered_map>
#include <vector>

constexpr uint32_t kIID_cIYXMessageServer2 = 0x652294c7;
constexpr uint32_t kIID_cIYXMessageQueue2 = 0xa52294cd;
constexpr uint32_t kServiceID_cYXMessageServer2 = 0x04fa845b;
constexpr int32_t kServicePriority_cYXMessageServer2 = 5000000;
constexpr uint32_t kCLSID_cYXMessageServer2 = 0x252294e9;

// A queue of messages, front first, with its own lock. A queued message
// matches a given one when its IsType against it is true.
class cIYXMessageQueue2 : public cIYXUnknown {
public:
    // Adds a reference and appends the message.
    virtual bool PushBack(cIYXMessage2* message) = 0;
    virtual bool PushFront(cIYXMessage2* message) = 0;
    virtual bool RemoveFirstMatch(cIYXMessage2* message) = 0;
    virtual bool RemoveLastMatch(cIYXMessage2* message) = 0;
    virtual uint32_t RemoveAllMatches(cIYXMessage2* message) = 0;
    virtual bool RemoveFirstOfType(uint32_t type) = 0;
    virtual bool RemoveLastOfType(uint32_t type) = 0;
    virtual uint32_t RemoveAllOfType(uint32_t type) = 0;
    // Answers how many messages there were.
    virtual uint32_t Clear() = 0;
    // 0 when the queue is empty.
    virtual uint32_t GetFrontType() = 0;
    virtual uint32_t GetBackType() = 0;
    virtual bool ContainsType(uint32_t type) = 0;
    // The front message with a reference added; false and null when empty.
    virtual bool PeekFront(cIYXMessage2** out) = 0;
    virtual bool PeekBack(cIYXMessage2** out) = 0;
    // The first match with a reference added, left in the queue.
    virtual bool FindFirstMatch(cIYXMessage2* message, cIYXMessage2** out) = 0;
    // The front message, taken out; the queue's reference passes to the
    // caller. False and null when empty.
    virtual bool PopFront(cIYXMessage2** out) = 0;
    virtual bool PopBack(cIYXMessage2** out) = 0;
    // PopFront, waiting for a message to arrive while the queue is empty.
    virtual bool WaitPopFront(cIYXMessage2** out) = 0;
    virtual bool WaitPopBack(cIYXMessage2** out) = 0;
    virtual uint32_t GetSize() = 0;
    // The first match, taken out, with the queue's reference for the caller.
    virtual bool ExtractFirstMatch(cIYXMessage2* message, cIYXMessage2** out) = 0;

protected:
    ~cIYXMessageQueue2() = default;
};

JB_INTERFACE_ID(cIYXMessageQueue2);

// Counted atomically: queues are handed out to, and given back by, several
// threads.
class cYXMessageQueue2 : public cJBUnknownT<cJBCountMT, cIYXMessageQueue2> {
public:
    // How long one wait of WaitPopFront and WaitPopBack lasts before the
    // queue is looked at again.
    static constexpr uint32_t kWaitMilliseconds = 1000000;

    cYXMessageQueue2();
    cYXMessageQueue2(const cYXMessageQueue2&) = delete;
    cYXMessageQueue2& operator=(const cYXMessageQueue2&) = delete;
    virtual ~cYXMessageQueue2();

    bool PushBack(cIYXMessage2* message) override;
    bool PushFront(cIYXMessage2* message) override;
    bool RemoveFirstMatch(cIYXMessage2* message) override;
    bool RemoveLastMatch(cIYXMessage2* message) override;
    uint32_t RemoveAllMatches(cIYXMessage2* message) override;
    bool RemoveFirstOfType(uint32_t type) override;
    bool RemoveLastOfType(uint32_t type) override;
    uint32_t RemoveAllOfType(uint32_t type) override;
    uint32_t Clear() override;
    uint32_t GetFrontType() override;
    uint32_t GetBackType() override;
    bool ContainsType(uint32_t type) override;
    bool PeekFront(cIYXMessage2** out) override;
    bool PeekBack(cIYXMessage2** out) override;
    bool FindFirstMatch(cIYXMessage2* message, cIYXMessage2** out) override;
    bool PopFront(cIYXMessage2** out) override;
    bool PopBack(cIYXMessage2** out) override;
    bool WaitPopFront(cIYXMessage2** out) override;
    bool WaitPopBack(cIYXMessage2** out) override;
    uint32_t GetSize() override;
    bool ExtractFirstMatch(cIYXMessage2* message, cIYXMessage2** out) override;

private:
    typedef cJBAutoRefCount<cIYXMessage2> tMessageRef;
    typedef std::list<tMessageRef> tMessageList;

    bool Push(cIYXMessage2* message, bool atFront);
    bool Pop(cIYXMessage2** out, bool fromFront);
    bool WaitPop(cIYXMessage2** out, bool fromFront);
    // Takes the element out and releases it after the lock is left: the
    // release may run a destructor that calls back into the queue.
    void Erase(tMessageList::iterator position, tMessageList& released);

    tMessageList mMessages;
    cJBCriticalSection mLock;
    cYXMessageQueueWake mWake;
};

class cIYXMessageServer2 : public cIYXUnknown {
public:
    // Delivers the message at once; false only for a null message.
    virtual bool MessageSend(cIYXMessage2* message) = 0;
    // Queues the message for the next tick, at the front or at the back.
    virtual bool MessagePost(cIYXMessage2* message, bool atFront) = 0;
    // Registers the target for the type (0: every type); a pair already
    // registered changes nothing.
    virtual bool AddNotification(cIYXMessageTarget2* target, uint32_t type) = 0;
    virtual bool RemoveNotification(cIYXMessageTarget2* target, uint32_t type) = 0;
    // Delivers the message to the one target on the next tick.
    virtual void PostToTarget(cIYXMessage2* message, cIYXMessageTarget2* target) = 0;
    virtual void CancelPostsToTarget(cIYXMessageTarget2* target) = 0;
    // Delivers the queue, then the posts to single targets.
    virtual bool ProcessPostedMessages() = 0;
    virtual uint32_t GetQueueSize() = 0;
    // Whether a delivery pass also takes messages posted during the pass.
    virtual void SetProcessNewlyPosted(bool process) = 0;
    virtual uint32_t RefCount() = 0;
    // A new standard message: only kCLSID_cJBMessage2Standard is made.
    virtual bool CreateMessage(uint32_t classId, uint32_t iid, void** out) = 0;

protected:
    ~cIYXMessageServer2() = default;
};

JB_INTERFACE_ID(cIYXMessageServer2);

class cYXMessageServer2 : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXMessageServer2> {
public:
    // A registration change that arrived while the registry was in use by
    // the same thread; carried out once the registry is free.
    struct DelayedAddOrRemove {
        bool add;
        // Counted for a registration. A removal keeps the bare pointer: it
        // usually comes from the target's own destructor, and a reference
        // taken then would outlive the object.
        cJBAutoRefCount<cIYXMessageTarget2> countedTarget;
        cIYXMessageTarget2* target;
        uint32_t type;
    };

    struct GeneralMessageTargetInfo {
        cJBAutoRefCount<cIYXMessageTarget2> target;
        cJBAutoRefCount<cIYXMessage2> message;
    };

    cYXMessageServer2();
    ~cYXMessageServer2() override;

    bool MessageSend(cIYXMessage2* message) override;
    bool MessagePost(cIYXMessage2* message, bool atFront) override;
    bool AddNotification(cIYXMessageTarget2* target, uint32_t type) override;
    bool RemoveNotification(cIYXMessageTarget2* target, uint32_t type) override;
    void PostToTarget(cIYXMessage2* message, cIYXMessageTarget2* target) override;
    void CancelPostsToTarget(cIYXMessageTarget2* target) override;
    bool ProcessPostedMessages() override;
    uint32_t GetQueueSize() override;
    void SetProcessNewlyPosted(bool process) override;
    // The interface asks for the count without const; the base's const form
    // stays callable beside it.
    using cJBUnknownMT::RefCount;
    uint32_t RefCount() override;
    bool CreateMessage(uint32_t classId, uint32_t iid, void** out) override;

    // Puts the server in the framework's tick list; false without a
    // framework.
    bool Init() override;
    bool Shutdown() override;
    // The tick delivers what was posted.
    bool OnTick(uint32_t tickCount) override;

private:
    typedef cJBAutoRefCount<cIYXMessageTarget2> tTargetRef;
    typedef std::vector<tTargetRef> tTargetList;

    // Carries out the deferred changes directly on the registry (at the
    // start of a send).
    void ApplyDeferredChanges();
    // Passes the deferred changes to AddNotification and RemoveNotification
    // (at the end of those), once the registry is free.
    void ReplayDeferredChanges();
    void AppendTarget(cIYXMessageTarget2* target, uint32_t type);
    // Takes every element holding the target out of the type's list.
    void RemoveTargetEverywhere(cIYXMessageTarget2* target, uint32_t type);

    cJBCriticalSection mRegistryLock;
    cJBCriticalSection mQueueLock;
    cYXMessageQueue2 mQueue;
    uint64_t mProcessedCount = 0;
    std::atomic<bool> mProcessNewlyPosted{true};
    int32_t mBusy = 0;
    std::vector<DelayedAddOrRemove> mDeferred;
    std::unordered_map<uint32_t, tTargetList> mRegistry;
    // Set while ReplayDeferredChanges runs.
    bool mReplaying = false;
    cYXTargetPostsT<GeneralMessageTargetInfo> mTargetPosts;
};

typedef cYXServicePtr<cIYXMessageServer2, kServiceID_cYXMessageServer2, kIID_cIYXMessageServer2> cYXMessageServer2Ptr;

// The framework's message server, found once and kept (see YXCachedService);
// null, and looked for again, while there is none.
cIYXMessageServer2* YXMessageServer2();

// The message types a component listens to, kept together so that its
// target can be registered for all of them at once.
class cJBMessageTypeSet {
public:
    cJBMessageTypeSet() = default;

    // True when the type was not yet in the set.
    bool Add(uint32_t type);
    // Registers the target for every type, in ascending order, with the given
    // server or, when null, with the framework's message server. False when
    // there is no server.
    bool AddNotifications(cIYXMessageTarget2* target, cIYXMessageServer2* server);
    bool RemoveNotifications(cIYXMessageTarget2* target, cIYXMessageServer2* server);

private:
    bool ForEachType(cIYXMessageServer2* server, cIYXMessageTarget2* target, bool add);

    std::set<uint32_t> mTypes;
};
