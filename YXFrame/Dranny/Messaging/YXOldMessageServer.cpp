#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"

#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <algorithm>
#include <utility>

namespace {

// The servers alive in the process, so that a target going away can cancel
// its posts on each. Never destroyed: targets may go away during the
// process's own end, after static objects would have been.
struct cLiveServers {
    cJBCriticalSection lock;
    std::vector<cYXMessageServer*> servers;
};

cLiveServers& LiveServers()
{
    static cLiveServers* const live = new cLiveServers;
    return *live;
}

} // namespace

cIYXMessageTarget::~cIYXMessageTarget()
{
    cYXMessageServer::CancelPostsEverywhere(this);
}

// ---- cYXMessageQueue -------------------------------------------------------------------------

cYXMessageQueue::cYXMessageQueue() = default;

cYXMessageQueue::~cYXMessageQueue() = default;

bool cYXMessageQueue::Push(const cYXMessage& message, bool atFront)
{
    {
        cJBLock lock(&mLock);
        if (atFront) {
            mMessages.push_front(message);
        } else {
            mMessages.push_back(message);
        }
    }
    mWake.Pushed();
    return true;
}

bool cYXMessageQueue::PushBack(const cYXMessage& message)
{
    return Push(message, false);
}

bool cYXMessageQueue::PushFront(const cYXMessage& message)
{
    return Push(message, true);
}

bool cYXMessageQueue::RemoveFirstMatch(const cYXMessage& message)
{
    cJBLock lock(&mLock);
    const auto found = std::find(mMessages.begin(), mMessages.end(), message);
    if (found == mMessages.end()) {
        return false;
    }
    mMessages.erase(found);
    return true;
}

bool cYXMessageQueue::RemoveLastMatch(const cYXMessage& message)
{
    cJBLock lock(&mLock);
    const auto found = std::find(mMessages.rbegin(), mMessages.rend(), message);
    if (found == mMessages.rend()) {
        return false;
    }
    mMessages.erase(std::next(found).base());
    return true;
}

uint32_t cYXMessageQueue::RemoveAllMatches(const cYXMessage& message)
{
    cJBLock lock(&mLock);
    const size_t before = mMessages.size();
    mMessages.remove(message);
    return static_cast<uint32_t>(before - mMessages.size());
}

bool cYXMessageQueue::RemoveFirstOfType(uint32_t type)
{
    cJBLock lock(&mLock);
    const auto found = std::find_if(mMessages.begin(), mMessages.end(),
                                    [type](const cYXMessage& queued) { return queued.type == type; });
    if (found == mMessages.end()) {
        return false;
    }
    mMessages.erase(found);
    return true;
}

bool cYXMessageQueue::RemoveLastOfType(uint32_t type)
{
    cJBLock lock(&mLock);
    const auto found = std::find_if(mMessages.rbegin(), mMessages.rend(),
                                    [type](const cYXMessage& queued) { return queued.type == type; });
    if (found == mMessages.rend()) {
        return false;
    }
    mMessages.erase(std::next(found).base());
    return true;
}

uint32_t cYXMessageQueue::RemoveAllOfType(uint32_t type)
{
    cJBLock lock(&mLock);
    const size_t before = mMessages.size();
    mMessages.remove_if([type](const cYXMessage& queued) { return queued.type == type; });
    return static_cast<uint32_t>(before - mMessages.size());
}

uint32_t cYXMessageQueue::Clear()
{
    cJBLock lock(&mLock);
    const size_t count = mMessages.size();
    mMessages.clear();
    return static_cast<uint32_t>(count);
}

uint32_t cYXMessageQueue::GetFrontType()
{
    cJBLock lock(&mLock);
    return mMessages.empty() ? 0 : mMessages.front().type;
}

uint32_t cYXMessageQueue::GetBackType()
{
    cJBLock lock(&mLock);
    return mMessages.empty() ? 0 : mMessages.back().type;
}

bool cYXMessageQueue::ContainsType(uint32_t type)
{
    cJBLock lock(&mLock);
    return std::any_of(mMessages.begin(), mMessages.end(),
                       [type](const cYXMessage& queued) { return queued.type == type; });
}

const cYXMessage* cYXMessageQueue::PeekFront()
{
    cJBLock lock(&mLock);
    return mMessages.empty() ? nullptr : &mMessages.front();
}

const cYXMessage* cYXMessageQueue::PeekBack()
{
    cJBLock lock(&mLock);
    return mMessages.empty() ? nullptr : &mMessages.back();
}

bool cYXMessageQueue::ContainsMatch(const cYXMessage& message)
{
    cJBLock lock(&mLock);
    return std::find(mMessages.begin(), mMessages.end(), message) != mMessages.end();
}

bool cYXMessageQueue::Pop(cYXMessage* out, bool fromFront)
{
    cJBLock lock(&mLock);
    if (mMessages.empty()) {
        return false;
    }
    if (fromFront) {
        *out = mMessages.front();
        mMessages.pop_front();
    } else {
        *out = mMessages.back();
        mMessages.pop_back();
    }
    return true;
}

uint32_t cYXMessageQueue::PopFrontType()
{
    cYXMessage message;
    return Pop(&message, true) ? message.type : 0;
}

uint32_t cYXMessageQueue::PopBackType()
{
    cYXMessage message;
    return Pop(&message, false) ? message.type : 0;
}

bool cYXMessageQueue::PopFront(cYXMessage* out)
{
    return Pop(out, true);
}

bool cYXMessageQueue::PopBack(cYXMessage* out)
{
    return Pop(out, false);
}

uint32_t cYXMessageQueue::WaitPopFrontType()
{
    for (;;) {
        const uint64_t seen = mWake.PushCount();
        const uint32_t type = PopFrontType();
        if (type != 0) {
            return type;
        }
        // A record of type 0 was taken out all the same; the queue may
        // still hold more, so it is looked at again before waiting.
        if (GetSize() == 0) {
            mWake.WaitForPush(seen, kWaitMilliseconds);
        }
    }
}

uint32_t cYXMessageQueue::WaitPopBackType()
{
    for (;;) {
        const uint64_t seen = mWake.PushCount();
        const uint32_t type = PopBackType();
        if (type != 0) {
            return type;
        }
        if (GetSize() == 0) {
            mWake.WaitForPush(seen, kWaitMilliseconds);
        }
    }
}

bool cYXMessageQueue::WaitPopFront(cYXMessage* out)
{
    mWake.WaitUntilPopped([this, out] { return Pop(out, true); }, kWaitMilliseconds);
    return true;
}

bool cYXMessageQueue::WaitPopBack(cYXMessage* out)
{
    mWake.WaitUntilPopped([this, out] { return Pop(out, false); }, kWaitMilliseconds);
    return true;
}

uint32_t cYXMessageQueue::GetSize()
{
    cJBLock lock(&mLock);
    return static_cast<uint32_t>(mMessages.size());
}

// ---- cYXMessageServer ----------------------------------------------------------------------------

cYXMessageServer::cYXMessageServer()
    : cJBUnknownT(kServiceID_cYXMessageServer, kServicePriority_cYXMessageServer,
                       kServicePriority_cYXMessageServer),
      mRegistry(100)
{
    cLiveServers& live = LiveServers();
    cJBLock lock(&live.lock);
    live.servers.push_back(this);
}

cYXMessageServer::~cYXMessageServer()
{
    {
        cLiveServers& live = LiveServers();
        cJBLock lock(&live.lock);
        live.servers.erase(std::remove(live.servers.begin(), live.servers.end(), this), live.servers.end());
    }
    std::unordered_map<uint32_t, tTargetList> registry;
    std::vector<DelayedAddOrRemove> deferred;
    {
        cJBLock lock(&mRegistryLock);
        mBusy = 0;
        // Emptied into locals first: a target released here may unregister
        // itself from its destructor and must find nothing left to change.
        registry.swap(mRegistry);
        deferred.swap(mDeferred);
    }
    for (auto& entry : registry) {
        for (cIYXMessageTarget* const target : entry.second) {
            try {
                target->Release();
            } catch (...) {
            }
        }
    }
    for (const DelayedAddOrRemove& change : deferred) {
        if (change.add) {
            change.target->Release();
        }
    }
    mTargetPosts.Clear();
    mQueue.Clear();
}

void cYXMessageServer::CancelPostsEverywhere(cIYXMessageTarget* target)
{
    cLiveServers& live = LiveServers();
    cJBLock lock(&live.lock);
    for (cYXMessageServer* const server : live.servers) {
        server->CancelPostsToTarget(target);
    }
}

cYXMessageServer::eAppend cYXMessageServer::TryAppend(cIYXMessageTarget* target, uint32_t type)
{
    tTargetList& targets = mRegistry[type];
    if (std::find(targets.begin(), targets.end(), target) != targets.end()) {
        return eAppend::kListed;
    }
    if (targets.size() >= kMaxTargetsPerType) {
        return eAppend::kFull;
    }
    targets.push_back(target);
    return eAppend::kAppended;
}

void cYXMessageServer::RemoveTarget(cIYXMessageTarget* target, uint32_t type)
{
    const auto found = mRegistry.find(type);
    if (found == mRegistry.end()) {
        return;
    }
    tTargetList& targets = found->second;
    const auto removed = static_cast<size_t>(std::count(targets.begin(), targets.end(), target));
    targets.erase(std::remove(targets.begin(), targets.end(), target), targets.end());
    if (targets.empty()) {
        mRegistry.erase(found);
    }
    for (size_t index = 0; index < removed; ++index) {
        target->Release();
    }
}

void cYXMessageServer::ApplyDeferredChanges()
{
    if (mDeferred.empty()) {
        return;
    }
    std::vector<DelayedAddOrRemove> changes;
    changes.swap(mDeferred);
    // Busy while the changes run: a release below may run a destructor that
    // changes registrations, which then waits its turn.
    ++mBusy;
    for (const DelayedAddOrRemove& change : changes) {
        if (!change.add) {
            RemoveTarget(change.target, change.type);
        } else if (TryAppend(change.target, change.type) != eAppend::kAppended) {
            // Already listed, or no room: the reference taken when the
            // change was recorded is not needed.
            change.target->Release();
        }
    }
    --mBusy;
}

void cYXMessageServer::ReplayDeferredChanges()
{
    YXReplayDeferredChanges(mReplaying, mBusy, mDeferred, [this](const DelayedAddOrRemove& change) {
        if (change.add) {
            AddNotification(change.target, change.type);
            change.target->Release();
        } else {
            RemoveNotification(change.target, change.type);
        }
    });
}

bool cYXMessageServer::MessageSend(const cYXMessage& message)
{
    tTargetList targets;
    {
        cJBLock lock(&mRegistryLock);
        ApplyDeferredChanges();
        ++mBusy;
        if (message.type != 0) {
            const auto found = mRegistry.find(message.type);
            if (found != mRegistry.end()) {
                targets = found->second;
                for (cIYXMessageTarget* const target : targets) {
                    target->AddRef();
                }
            }
        }
        --mBusy;
    }
    for (cIYXMessageTarget* const target : targets) {
        // Each target gets its own copy: one that changes the record does
        // not change what the next one sees.
        cYXMessage copy = message;
        target->DoMessage(&copy);
        target->Release();
    }
    return true;
}

bool cYXMessageServer::MessagePost(const cYXMessage& message, bool atFront)
{
    cJBLock lock(&mQueueLock);
    return atFront ? mQueue.PushFront(message) : mQueue.PushBack(message);
}

bool cYXMessageServer::AddNotification(cIYXMessageTarget* target, uint32_t type)
{
    if (!target) {
        return false;
    }
    cJBLock lock(&mRegistryLock);
    if (mBusy != 0) {
        target->AddRef();
        mDeferred.push_back(DelayedAddOrRemove{true, target, type});
        return true;
    }
    mBusy = 1;
    const eAppend appended = TryAppend(target, type);
    if (appended == eAppend::kAppended) {
        target->AddRef();
    }
    --mBusy;
    ReplayDeferredChanges();
    return appended != eAppend::kFull;
}

bool cYXMessageServer::RemoveNotification(cIYXMessageTarget* target, uint32_t type)
{
    if (!target) {
        return false;
    }
    cJBLock lock(&mRegistryLock);
    if (mBusy != 0) {
        mDeferred.push_back(DelayedAddOrRemove{false, target, type});
        return true;
    }
    mBusy = 1;
    RemoveTarget(target, type);
    --mBusy;
    ReplayDeferredChanges();
    return true;
}

void cYXMessageServer::PostToTarget(const cYXMessage& message, cIYXMessageTarget* target)
{
    if (!target) {
        return;
    }
    mTargetPosts.Add(GeneralMessageTargetInfo{target, message});
}

void cYXMessageServer::CancelPostsToTarget(cIYXMessageTarget* target)
{
    mTargetPosts.Cancel(target);
}

bool cYXMessageServer::ProcessPostedMessages()
{
    YXDeliverPostedMessages<cYXMessage>(mQueue, mQueueLock, mProcessedCount, mProcessNewlyPosted,
                                        [this](const cYXMessage& message) { MessageSend(message); });
    // Each post is delivered as the target's own copy of the record.
    mTargetPosts.RunPass([](GeneralMessageTargetInfo& post) { post.target->DoMessage(&post.message); });
    return true;
}

uint32_t cYXMessageServer::GetQueueSize()
{
    cJBLock lock(&mQueueLock);
    return mQueue.GetSize();
}

void cYXMessageServer::SetProcessNewlyPosted(bool process)
{
    mProcessNewlyPosted = process;
}

bool cYXMessageServer::Init()
{
    return YXMessageServerJoinTick(this);
}

bool cYXMessageServer::Shutdown()
{
    return YXMessageServerLeaveTick(this);
}

bool cYXMessageServer::OnTick(uint32_t)
{
    return ProcessPostedMessages();
}

cIYXMessageServer* YXMessageServer()
{
    return YXCachedService<cIYXMessageServer, kServiceID_cYXMessageServer, kIID_cIYXMessageServer>();
}
