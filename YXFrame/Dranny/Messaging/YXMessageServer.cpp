#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <algorithm>
#include <utility>

// ---- cYXMessageQueue2 ------------------------------------------------------------------------

cYXMessageQueue2::cYXMessageQueue2() = default;

cYXMessageQueue2::~cYXMessageQueue2() = default;

bool cYXMessageQueue2::Push(cIYXMessage2* message, bool atFront)
{
    if (!message) {
        return false;
    }
    {
        cJBLock lock(&mLock);
        if (atFront) {
            mMessages.emplace_front(message);
        } else {
            mMessages.emplace_back(message);
        }
    }
    mWake.Pushed();
    return true;
}

bool cYXMessageQueue2::PushBack(cIYXMessage2* message)
{
    return Push(message, false);
}

bool cYXMessageQueue2::PushFront(cIYXMessage2* message)
{
    return Push(message, true);
}

void cYXMessageQueue2::Erase(tMessageList::iterator position, tMessageList& released)
{
    released.splice(released.end(), mMessages, position);
}

bool cYXMessageQueue2::RemoveFirstMatch(cIYXMessage2* message)
{
    tMessageList released;
    cJBLock lock(&mLock);
    for (auto it = mMessages.begin(); it != mMessages.end(); ++it) {
        if ((*it)->IsType(message)) {
            Erase(it, released);
            return true;
        }
    }
    return false;
}

bool cYXMessageQueue2::RemoveLastMatch(cIYXMessage2* message)
{
    tMessageList released;
    cJBLock lock(&mLock);
    for (auto it = mMessages.end(); it != mMessages.begin();) {
        --it;
        if ((*it)->IsType(message)) {
            Erase(it, released);
            return true;
        }
    }
    return false;
}

uint32_t cYXMessageQueue2::RemoveAllMatches(cIYXMessage2* message)
{
    tMessageList released;
    cJBLock lock(&mLock);
    for (auto it = mMessages.begin(); it != mMessages.end();) {
        const auto current = it++;
        if ((*current)->IsType(message)) {
            Erase(current, released);
        }
    }
    return static_cast<uint32_t>(released.size());
}

bool cYXMessageQueue2::RemoveFirstOfType(uint32_t type)
{
    tMessageList released;
    cJBLock lock(&mLock);
    for (auto it = mMessages.begin(); it != mMessages.end(); ++it) {
        if ((*it)->GetType() == type) {
            Erase(it, released);
            return true;
        }
    }
    return false;
}

bool cYXMessageQueue2::RemoveLastOfType(uint32_t type)
{
    tMessageList released;
    cJBLock lock(&mLock);
    for (auto it = mMessages.end(); it != mMessages.begin();) {
        --it;
        if ((*it)->GetType() == type) {
            Erase(it, released);
            return true;
        }
    }
    return false;
}

uint32_t cYXMessageQueue2::RemoveAllOfType(uint32_t type)
{
    tMessageList released;
    cJBLock lock(&mLock);
    for (auto it = mMessages.begin(); it != mMessages.end();) {
        const auto current = it++;
        if ((*current)->GetType() == type) {
            Erase(current, released);
        }
    }
    return static_cast<uint32_t>(released.size());
}

uint32_t cYXMessageQueue2::Clear()
{
    tMessageList released;
    cJBLock lock(&mLock);
    released.swap(mMessages);
    return static_cast<uint32_t>(released.size());
}

uint32_t cYXMessageQueue2::GetFrontType()
{
    cJBLock lock(&mLock);
    return mMessages.empty() ? 0 : mMessages.front()->GetType();
}

uint32_t cYXMessageQueue2::GetBackType()
{
    cJBLock lock(&mLock);
    return mMessages.empty() ? 0 : mMessages.back()->GetType();
}

bool cYXMessageQueue2::ContainsType(uint32_t type)
{
    cJBLock lock(&mLock);
    return std::any_of(mMessages.begin(), mMessages.end(),
                       [type](const tMessageRef& queued) { return queued->GetType() == type; });
}

bool cYXMessageQueue2::PeekFront(cIYXMessage2** out)
{
    cJBLock lock(&mLock);
    *out = mMessages.empty() ? nullptr : static_cast<cIYXMessage2*>(mMessages.front());
    if (*out) {
        (*out)->AddRef();
    }
    return *out != nullptr;
}

bool cYXMessageQueue2::PeekBack(cIYXMessage2** out)
{
    cJBLock lock(&mLock);
    *out = mMessages.empty() ? nullptr : static_cast<cIYXMessage2*>(mMessages.back());
    if (*out) {
        (*out)->AddRef();
    }
    return *out != nullptr;
}

bool cYXMessageQueue2::FindFirstMatch(cIYXMessage2* message, cIYXMessage2** out)
{
    cJBLock lock(&mLock);
    *out = nullptr;
    for (const tMessageRef& queued : mMessages) {
        if (queued->IsType(message)) {
            *out = queued;
            (*out)->AddRef();
            return true;
        }
    }
    return false;
}

bool cYXMessageQueue2::Pop(cIYXMessage2** out, bool fromFront)
{
    cJBLock lock(&mLock);
    *out = nullptr;
    if (mMessages.empty()) {
        return false;
    }
    tMessageRef& end = fromFront ? mMessages.front() : mMessages.back();
    // The queue's reference passes to the caller: one is added for the
    // caller before the queue's own goes with the element.
    *out = end;
    (*out)->AddRef();
    if (fromFront) {
        mMessages.pop_front();
    } else {
        mMessages.pop_back();
    }
    return true;
}

bool cYXMessageQueue2::PopFront(cIYXMessage2** out)
{
    return Pop(out, true);
}

bool cYXMessageQueue2::PopBack(cIYXMessage2** out)
{
    return Pop(out, false);
}

bool cYXMessageQueue2::WaitPop(cIYXMessage2** out, bool fromFront)
{
    mWake.WaitUntilPopped([this, out, fromFront] { return Pop(out, fromFront); }, kWaitMilliseconds);
    return true;
}

bool cYXMessageQueue2::WaitPopFront(cIYXMessage2** out)
{
    return WaitPop(out, true);
}

bool cYXMessageQueue2::WaitPopBack(cIYXMessage2** out)
{
    return WaitPop(out, false);
}

uint32_t cYXMessageQueue2::GetSize()
{
    cJBLock lock(&mLock);
    return static_cast<uint32_t>(mMessages.size());
}

bool cYXMessageQueue2::ExtractFirstMatch(cIYXMessage2* message, cIYXMessage2** out)
{
    cJBLock lock(&mLock);
    *out = nullptr;
    for (auto it = mMessages.begin(); it != mMessages.end(); ++it) {
        if ((*it)->IsType(message)) {
            *out = *it;
            (*out)->AddRef();
            mMessages.erase(it);
            return true;
        }
    }
    return false;
}

// ---- cYXMessageServer2 -------------------------------------------------------------------------

cYXMessageServer2::cYXMessageServer2()
    : cJBUnknownT(kServiceID_cYXMessageServer2, kServicePriority_cYXMessageServer2,
                       kServicePriority_cYXMessageServer2),
      mRegistry(100)
{
}

cYXMessageServer2::~cYXMessageServer2()
{
    {
        cJBLock lock(&mRegistryLock);
        mBusy = 0;
        // The registry is emptied into a local first: a target released here
        // may unregister itself from its destructor, and must then find
        // nothing left to change.
        std::unordered_map<uint32_t, tTargetList> registry;
        registry.swap(mRegistry);
        for (auto& entry : registry) {
            for (tTargetRef& target : entry.second) {
                try {
                    target = nullptr;
                } catch (...) {
                }
            }
        }
    }
    mTargetPosts.Clear();
    std::vector<DelayedAddOrRemove> deferred;
    {
        cJBLock lock(&mRegistryLock);
        deferred.swap(mDeferred);
    }
    deferred.clear();
    mQueue.Clear();
}

void cYXMessageServer2::AppendTarget(cIYXMessageTarget2* target, uint32_t type)
{
    tTargetList& targets = mRegistry[type];
    const bool present = std::any_of(targets.begin(), targets.end(),
                                     [target](const tTargetRef& held) { return held == target; });
    if (!present) {
        targets.emplace_back(target);
    }
}

void cYXMessageServer2::RemoveTargetEverywhere(cIYXMessageTarget2* target, uint32_t type)
{
    const auto found = mRegistry.find(type);
    if (found == mRegistry.end()) {
        return;
    }
    tTargetList released;
    tTargetList& targets = found->second;
    for (auto it = targets.begin(); it != targets.end();) {
        if (*it == target) {
            released.push_back(std::move(*it));
            it = targets.erase(it);
        } else {
            ++it;
        }
    }
    if (targets.empty()) {
        mRegistry.erase(found);
    }
    // released goes here, after the registry is consistent again.
}

void cYXMessageServer2::ApplyDeferredChanges()
{
    if (mDeferred.empty()) {
        return;
    }
    std::vector<DelayedAddOrRemove> changes;
    changes.swap(mDeferred);
    // Marked busy while the changes run: a target released by one of them
    // may change registrations from its destructor, which is then deferred
    // instead of altering the lists under this walk.
    ++mBusy;
    for (const DelayedAddOrRemove& change : changes) {
        if (change.add) {
            AppendTarget(change.target, change.type);
        } else {
            RemoveTargetEverywhere(change.target, change.type);
        }
    }
    --mBusy;
}

void cYXMessageServer2::ReplayDeferredChanges()
{
    YXReplayDeferredChanges(mReplaying, mBusy, mDeferred, [this](const DelayedAddOrRemove& change) {
        if (change.add) {
            AddNotification(change.target, change.type);
        } else {
            RemoveNotification(change.target, change.type);
        }
    });
}

bool cYXMessageServer2::MessageSend(cIYXMessage2* message)
{
    if (!message) {
        return false;
    }
    tTargetList targets;
    {
        cJBLock lock(&mRegistryLock);
        ApplyDeferredChanges();
        ++mBusy;
        const uint32_t type = message->GetType();
        const auto own = mRegistry.find(type);
        if (own != mRegistry.end()) {
            targets.insert(targets.end(), own->second.begin(), own->second.end());
        }
        if (type != 0) {
            const auto every = mRegistry.find(0);
            if (every != mRegistry.end()) {
                targets.insert(targets.end(), every->second.begin(), every->second.end());
            }
        }
        --mBusy;
    }
    // Every target gets the message whatever the others answered; a target
    // unregistered by an earlier handler still gets it, kept alive by the
    // copy's reference.
    for (const tTargetRef& target : targets) {
        target->DoMessage(message);
    }
    return true;
}

bool cYXMessageServer2::MessagePost(cIYXMessage2* message, bool atFront)
{
    if (!message) {
        return false;
    }
    cJBLock lock(&mQueueLock);
    return atFront ? mQueue.PushFront(message) : mQueue.PushBack(message);
}

bool cYXMessageServer2::AddNotification(cIYXMessageTarget2* target, uint32_t type)
{
    if (!target) {
        return false;
    }
    cJBLock lock(&mRegistryLock);
    if (mBusy != 0) {
        mDeferred.push_back(DelayedAddOrRemove{true, target, target, type});
        return true;
    }
    mBusy = 1;
    AppendTarget(target, type);
    --mBusy;
    ReplayDeferredChanges();
    return true;
}

bool cYXMessageServer2::RemoveNotification(cIYXMessageTarget2* target, uint32_t type)
{
    if (!target) {
        return false;
    }
    cJBLock lock(&mRegistryLock);
    if (mBusy != 0) {
        mDeferred.push_back(DelayedAddOrRemove{false, nullptr, target, type});
        return true;
    }
    mBusy = 1;
    const auto found = mRegistry.find(type);
    if (found != mRegistry.end()) {
        tTargetList& targets = found->second;
        const auto held = std::find_if(targets.begin(), targets.end(),
                                       [target](const tTargetRef& entry) { return entry == target; });
        if (held != targets.end()) {
            // Taken out before it is released: the release may run the
            // target's destructor, whose own unregistering is deferred.
            tTargetRef released = std::move(*held);
            targets.erase(held);
            if (targets.empty()) {
                mRegistry.erase(found);
            }
            released = nullptr;
        }
    }
    --mBusy;
    ReplayDeferredChanges();
    return true;
}

void cYXMessageServer2::PostToTarget(cIYXMessage2* message, cIYXMessageTarget2* target)
{
    if (!message || !target) {
        return;
    }
    mTargetPosts.Add(GeneralMessageTargetInfo{target, message});
}

void cYXMessageServer2::CancelPostsToTarget(cIYXMessageTarget2* target)
{
    mTargetPosts.Cancel(target);
}

bool cYXMessageServer2::ProcessPostedMessages()
{
    YXDeliverPostedMessages<cIYXMessage2*>(mQueue, mQueueLock, mProcessedCount, mProcessNewlyPosted,
                                          [this](cIYXMessage2* message) {
                                              MessageSend(message);
                                              message->Release();
                                          });
    mTargetPosts.RunPass([](GeneralMessageTargetInfo& post) { post.target->DoMessage(post.message); });
    return true;
}

uint32_t cYXMessageServer2::GetQueueSize()
{
    cJBLock lock(&mQueueLock);
    return mQueue.GetSize();
}

void cYXMessageServer2::SetProcessNewlyPosted(bool process)
{
    mProcessNewlyPosted = process;
}

uint32_t cYXMessageServer2::RefCount()
{
    return cJBUnknownMT::RefCount();
}

bool cYXMessageServer2::CreateMessage(uint32_t classId, uint32_t iid, void** out)
{
    if (classId != kCLSID_cJBMessage2Standard) {
        return false;
    }
    cJBAutoRefCount<cJBMessage2Standard> message(new cJBMessage2Standard);
    return message->QueryInterface(iid, out);
}

bool cYXMessageServer2::Init()
{
    return YXMessageServerJoinTick(this);
}

bool cYXMessageServer2::Shutdown()
{
    YXMessageServerLeaveTick(this);
    return true;
}

bool cYXMessageServer2::OnTick(uint32_t)
{
    return ProcessPostedMessages();
}

// ---- cJBMessageTypeSet -------------------------------------------------------------------------

bool cJBMessageTypeSet::Add(uint32_t type)
{
    return mTypes.insert(type).second;
}

bool cJBMessageTypeSet::ForEachType(cIYXMessageServer2* server, cIYXMessageTarget2* target, bool add)
{
    if (!server) {
        // The framework holds the service, so the pointer stays good while
        // the registrations are made.
        const cYXMessageServer2Ptr frameworkServer;
        return frameworkServer && ForEachType(frameworkServer, target, add);
    }
    for (const uint32_t type : mTypes) {
        if (add) {
            server->AddNotification(target, type);
        } else {
            server->RemoveNotification(target, type);
        }
    }
    return true;
}

bool cJBMessageTypeSet::AddNotifications(cIYXMessageTarget2* target, cIYXMessageServer2* server)
{
    return ForEachType(server, target, true);
}

bool cJBMessageTypeSet::RemoveNotifications(cIYXMessageTarget2* target, cIYXMessageServer2* server)
{
    return ForEachType(server, target, false);
}

cIYXMessageServer2* YXMessageServer2()
{
    return YXCachedService<cIYXMessageServer2, kServiceID_cYXMessageServer2, kIID_cIYXMessageServer2>();
}
