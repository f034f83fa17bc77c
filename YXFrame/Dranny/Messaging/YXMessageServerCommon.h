#pragma once

// What the two message servers share: the wake-up of their queues' waiting
// pops, the pass that delivers a server's posted queue, the posts to single
// targets, the replay of registration changes deferred while the registry
// was in use, and the server's place in the framework's tick.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

// The wake-up of a queue's waiting pops: a counter of pushes under its own
// mutex, so a push that lands between a waiter's failed pop and its wait is
// never missed.
class cYXMessageQueueWake {
public:
    // Wakes one waiter. Every push wakes one, not only the push into an
    // empty queue: with two waiters, the second push would otherwise find
    // the queue not empty and leave the second waiter asleep beside a
    // waiting message.
    void Pushed();
    // The pushes so far, read before a pop that may fail.
    uint64_t PushCount();
    // Waits until a push after the given count, or until the milliseconds
    // have passed.
    void WaitForPush(uint64_t seen, uint32_t milliseconds);

    // Calls pop until it succeeds, waiting for a push (at most the
    // milliseconds at a time) after each failure.
    template <class Pop>
    void WaitUntilPopped(Pop pop, uint32_t milliseconds)
    {
        for (;;) {
            const uint64_t seen = PushCount();
            if (pop()) {
                return;
            }
            WaitForPush(seen, milliseconds);
        }
    }

private:
    std::mutex mMutex;
    std::condition_variable mWake;
    uint64_t mPushCount = 0;
};

// One pass over a server's posted queue: pops under the queue lock and
// delivers each message with no lock held. The pass takes what was queued
// when it began and, while takeNewlyPosted is set, what is posted during it
// as well. Message is what the queue's PopFront hands out.
template <class Message, class Queue, class Deliver>
void YXDeliverPostedMessages(Queue& queue, cJBCriticalSection& queueLock, uint64_t& processedCount,
                             const std::atomic<bool>& takeNewlyPosted, Deliver deliver)
{
    uint64_t stopCount = 0;
    {
        cJBLock lock(&queueLock);
        stopCount = processedCount + queue.GetSize();
    }
    for (;;) {
        Message message{};
        {
            cJBLock lock(&queueLock);
            if (!queue.PopFront(&message)) {
                break;
            }
            ++processedCount;
        }
        deliver(message);
        if (!takeNewlyPosted) {
            cJBLock lock(&queueLock);
            if (processedCount >= stopCount) {
                break;
            }
        }
    }
}

// Hands the registration changes deferred while the registry was in use to
// apply, in the order they were made, once the registry is free (busy is 0).
// replaying is set meanwhile, so that the calls apply makes do not start a
// replay of their own: the outermost one finishes the list.
template <class Change, class Apply>
void YXReplayDeferredChanges(bool& replaying, int32_t busy, std::vector<Change>& deferred, Apply apply)
{
    if (replaying) {
        return;
    }
    replaying = true;
    if (busy == 0) {
        while (!deferred.empty()) {
            const Change change = std::move(deferred.front());
            deferred.erase(deferred.begin());
            apply(change);
        }
    }
    replaying = false;
}

// A server's messages posted to one target each, delivered after its queue
// on the tick. Post is the server's record of one post, with the member
// target.
template <class Post>
class cYXTargetPostsT {
public:
    void Add(Post post)
    {
        cJBLock lock(&mLock);
        mPosts.push_back(std::move(post));
    }

    // The target's posts are taken out under the lock and released after it
    // is left: a release may run a destructor that posts or cancels.
    template <class Target>
    void Cancel(Target* target)
    {
        std::deque<Post> released;
        cJBLock lock(&mLock);
        for (auto it = mPosts.begin(); it != mPosts.end();) {
            if (it->target == target) {
                released.push_back(std::move(*it));
                it = mPosts.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Drops every post, releasing them after the lock is left.
    void Clear()
    {
        std::deque<Post> released;
        {
            cJBLock lock(&mLock);
            released.swap(mPosts);
        }
    }

    // Hands each post to deliver with the lock left, when there are any.
    // The countdown lives here rather than in the call: a pass started from
    // inside a delivery continues the pass under way instead of starting its
    // own, and posts made meanwhile wait for the next tick.
    template <class Deliver>
    void RunPass(Deliver deliver)
    {
        bool waiting = false;
        {
            cJBLock lock(&mLock);
            waiting = !mPosts.empty();
        }
        if (!waiting) {
            return;
        }
        Post current{};
        mLock.Lock();
        if (mRemaining < 1) {
            mRemaining = static_cast<int32_t>(mPosts.size());
        }
        for (;;) {
            const int32_t taken = mRemaining--;
            if (taken < 1) {
                break;
            }
            if (mPosts.empty()) {
                continue;
            }
            current = std::move(mPosts.front());
            mPosts.pop_front();
            mLock.Unlock();
            deliver(current);
            mLock.Lock();
        }
        mLock.Unlock();
    }

private:
    cJBCriticalSection mLock;
    int32_t mRemaining = 0;
    std::deque<Post> mPosts;
};

// Puts the server in the framework's tick list; false without a framework.
bool YXMessageServerJoinTick(cIYXSystemService* server);
// Takes it out again; true without a framework, otherwise the framework's
// answer.
bool YXMessageServerLeaveTick(cIYXSystemService* server);
