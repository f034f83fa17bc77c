// The older message server: exact-type delivery, records copied by value,
// the limit of targets per type, deferred registrations, posts to single
// targets that go away with their target, and its record queue.

#include "YXFrame/Dranny/Messaging/tests/MessagingTestSupport.h"

#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace nMessagingTest;

namespace {

using Lines = std::vector<std::string>;

class OldMessageServer : public ::testing::Test {
protected:
    OldMessageServer() { server->AddRef(); }
    ~OldMessageServer() override
    {
        held.clear();
        server->Release();
    }

    cTarget* Target(const char* name)
    {
        auto* const target = new cTarget(name, &trace);
        target->AddRef();
        held.emplace_back(target, [](cTarget* object) { object->Release(); });
        return target;
    }

    Lines TakeTrace()
    {
        Lines lines;
        lines.swap(trace);
        return lines;
    }

    std::vector<std::string> trace;
    cYXMessageServer* const server = new cYXMessageServer;
    std::vector<std::unique_ptr<cTarget, void (*)(cTarget*)>> held;
};

uint32_t CountOf(cJBUnknownMT& object)
{
    return object.RefCount();
}

} // namespace

TEST_F(OldMessageServer, OnlyTargetsOfTheExactTypeAreServed)
{
    cTarget* const a = Target("A");
    cTarget* const b = Target("B");
    cTarget* const c = Target("C");
    server->AddNotification(a, 5);
    server->AddNotification(b, 5);
    server->AddNotification(c, 0);
    server->MessageSend(cYXMessage(5, 0, 0, 0));
    EXPECT_EQ((Lines{"A 5", "B 5"}), TakeTrace());
    server->MessageSend(cYXMessage(0, 0, 0, 0));
    EXPECT_TRUE(TakeTrace().empty()) << "type 0 reaches nobody";
}

TEST_F(OldMessageServer, EachTargetGetsItsOwnCopyOfTheRecord)
{
    cTarget* const a = Target("A");
    cTarget* const b = Target("B");
    server->AddNotification(a, 5);
    server->AddNotification(b, 5);
    a->mHandler = [](cYXMessage* message) { message->a = 99; };
    int local = 0;
    const uintptr_t pointer = reinterpret_cast<uintptr_t>(&local);
    server->MessageSend(cYXMessage(5, pointer, 2, 3));
    EXPECT_EQ(cYXMessage(5, pointer, 2, 3), b->mLast) << "pointer-sized parameters arrive whole";
}

TEST_F(OldMessageServer, PostedRecordsAreCopiesDeliveredInQueueOrder)
{
    cTarget* const target = Target("T");
    server->AddNotification(target, 5);
    server->AddNotification(target, 6);
    server->AddNotification(target, 7);
    cYXMessage record(5, 1, 2, 3);
    server->MessagePost(record, false);
    record.a = 100;
    server->MessagePost(cYXMessage(6, 0, 0, 0), false);
    server->MessagePost(cYXMessage(7, 0, 0, 0), true);
    EXPECT_EQ(3u, server->GetQueueSize());
    server->ProcessPostedMessages();
    EXPECT_EQ((Lines{"T 7", "T 5", "T 6"}), TakeTrace());
    EXPECT_EQ(cYXMessage(6, 0, 0, 0), target->mLast);

    server->MessagePost(cYXMessage(5, 1, 2, 3), false);
    server->ProcessPostedMessages();
    EXPECT_EQ(cYXMessage(5, 1, 2, 3), target->mLast) << "changing the caller's copy changed nothing";
}

TEST_F(OldMessageServer, RegistrationsBeyondTheLimitOfOneTypeAreRefused)
{
    std::vector<cTarget*> targets;
    for (uint32_t index = 0; index < cYXMessageServer::kMaxTargetsPerType; ++index) {
        targets.push_back(Target("T"));
        ASSERT_TRUE(server->AddNotification(targets.back(), 5));
    }
    cTarget* const oneTooMany = Target("extra");
    EXPECT_FALSE(server->AddNotification(oneTooMany, 5));
    EXPECT_EQ(1u, CountOf(*oneTooMany)) << "a refused target holds no registration reference";
    EXPECT_TRUE(server->AddNotification(targets.front(), 5)) << "one already there is no new registration";
    EXPECT_TRUE(server->AddNotification(oneTooMany, 6)) << "the limit is per type";

    server->MessageSend(cYXMessage(5, 0, 0, 0));
    EXPECT_EQ(cYXMessageServer::kMaxTargetsPerType, TakeTrace().size());

    server->RemoveNotification(targets.front(), 5);
    EXPECT_TRUE(server->AddNotification(oneTooMany, 5)) << "room again after a removal";
}

TEST_F(OldMessageServer, DeferredRegistrationOfARegisteredTargetKeepsOneReference)
{
    cTarget* const listener = Target("listener");
    server->AddNotification(listener, 5);
    // A target whose destructor registers the listener again: its
    // destruction happens inside RemoveNotification, so the registration is
    // deferred with a reference of its own, which is given back when it
    // turns out the listener is already there.
    auto* const dying = new cTarget("dying", &trace);
    dying->mOnDestroyed = [this, listener] { server->AddNotification(listener, 5); };
    server->AddNotification(dying, 8);
    server->RemoveNotification(dying, 8);

    EXPECT_EQ(2u, CountOf(*listener)) << "the test's reference and one registration";
    server->MessageSend(cYXMessage(5, 0, 0, 0));
    EXPECT_EQ((Lines{"listener 5"}), TakeTrace());
}

TEST_F(OldMessageServer, PostsToOneTargetCanBeCancelledAndGoWithTheirTarget)
{
    cTarget* const first = Target("first");
    cTarget* const second = Target("second");
    server->PostToTarget(cYXMessage(1, 0, 0, 0), first);
    server->PostToTarget(cYXMessage(2, 0, 0, 0), first);
    server->PostToTarget(cYXMessage(3, 0, 0, 0), second);
    server->PostToTarget(cYXMessage(4, 0, 0, 0), first);
    server->CancelPostsToTarget(first);
    server->ProcessPostedMessages();
    EXPECT_EQ((Lines{"second 3"}), TakeTrace());

    // The posts hold no reference: a target destroyed before the tick takes
    // its posts with it instead of being called after its end.
    auto* const shortLived = new cTarget("short", &trace);
    shortLived->AddRef();
    server->PostToTarget(cYXMessage(5, 0, 0, 0), shortLived);
    server->PostToTarget(cYXMessage(6, 0, 0, 0), second);
    server->PostToTarget(cYXMessage(7, 0, 0, 0), shortLived);
    shortLived->Release();
    server->ProcessPostedMessages();
    EXPECT_EQ((Lines{"second 6"}), TakeTrace());
}

TEST_F(OldMessageServer, TargetDestroyedByAnEarlierPostOfThePassMissesItsOwn)
{
    cTarget* const killer = Target("killer");
    auto* const victim = new cTarget("victim", &trace);
    victim->AddRef();
    killer->mHandler = [victim](cYXMessage*) { victim->Release(); };
    server->PostToTarget(cYXMessage(1, 0, 0, 0), killer);
    server->PostToTarget(cYXMessage(2, 0, 0, 0), victim);
    server->ProcessPostedMessages();
    EXPECT_EQ((Lines{"killer 1"}), TakeTrace());
}

TEST(OldMessageServerService, NeedsAFrameworkToTick)
{
    auto* const server = new cYXMessageServer;
    server->AddRef();
    EXPECT_FALSE(server->Init());
    EXPECT_TRUE(server->Shutdown());
    server->Release();

    cFrameworkScope framework;
    auto* const ticked = new cYXMessageServer;
    ASSERT_TRUE(framework.mFrameWork.AddSystemService(ticked));
    ASSERT_TRUE(ticked->Init());
    std::vector<std::string> trace;
    auto* const target = new cTarget("T", &trace);
    target->AddRef();
    ticked->AddNotification(target, 3);
    ticked->MessagePost(cYXMessage(3, 0, 0, 0), false);
    framework.mFrameWork.OnTick(0);
    EXPECT_EQ((std::vector<std::string>{"T 3"}), trace);
    EXPECT_TRUE(ticked->Shutdown());
    framework.mFrameWork.RemoveSystemService(ticked);
    target->Release();
}

TEST(OldMessageQueue, TypesMatchesAndPops)
{
    auto* const queue = new cYXMessageQueue;
    queue->AddRef();
    queue->PushBack(cYXMessage(0, 1, 1, 1));
    queue->PushBack(cYXMessage(5, 1, 2, 3));
    queue->PushBack(cYXMessage(6, 0, 0, 0));
    queue->PushBack(cYXMessage(5, 1, 2, 3));
    EXPECT_TRUE(queue->ContainsMatch(cYXMessage(5, 1, 2, 3)));
    EXPECT_FALSE(queue->ContainsMatch(cYXMessage(5, 1, 2, 4)));
    ASSERT_NE(nullptr, queue->PeekBack());
    EXPECT_EQ(5u, queue->PeekBack()->type);

    EXPECT_EQ(0u, queue->PopFrontType()) << "a record of type 0 answers like an empty queue";
    EXPECT_EQ(3u, queue->GetSize()) << "but it was taken out";
    EXPECT_TRUE(queue->RemoveLastOfType(5));
    EXPECT_EQ(6u, queue->GetBackType()) << "the last of the type went";
    EXPECT_TRUE(queue->RemoveLastMatch(cYXMessage(5, 1, 2, 3)));
    EXPECT_FALSE(queue->RemoveLastMatch(cYXMessage(5, 1, 2, 3)));
    EXPECT_EQ(1u, queue->RemoveAllOfType(6));
    EXPECT_EQ(0u, queue->PopBackType());
    EXPECT_EQ(nullptr, queue->PeekFront());
    queue->Release();
}

TEST(OldMessageQueue, WaitingTypePopSkipsRecordsOfTypeZero)
{
    auto* const queue = new cYXMessageQueue;
    queue->AddRef();
    queue->PushBack(cYXMessage(0, 0, 0, 0));
    uint32_t type = 0;
    std::thread waiter([&] { type = queue->WaitPopFrontType(); });
    queue->PushBack(cYXMessage(0, 0, 0, 0));
    queue->PushBack(cYXMessage(9, 0, 0, 0));
    waiter.join();
    EXPECT_EQ(9u, type);
    EXPECT_EQ(0u, queue->GetSize());
    queue->Release();
}
