// The message server: the order of delivery, registration changes made by
// handlers, the posted queue and its two pass modes, posts to single
// targets, the queue class, the type set, and posting from other threads.

#include "YXFrame/Dranny/Messaging/tests/MessagingTestSupport.h"

#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace nMessagingTest;

namespace {

class MessageServer : public ::testing::Test {
protected:
    MessageServer() { server->AddRef(); }
    ~MessageServer() override { server->Release(); }

    // A target that lives as long as the test holds it.
    cTarget2* Target(const char* name)
    {
        auto* const target = new cTarget2(name, &trace);
        target->AddRef();
        held.emplace_back(target, [](cTarget2* object) { object->Release(); });
        return target;
    }

    void Send(uint32_t type)
    {
        cIYXMessage2Standard* const message = NewMessage(type);
        server->MessageSend(message);
        message->Release();
    }

    void Post(uint32_t type, bool atFront = false)
    {
        cIYXMessage2Standard* const message = NewMessage(type);
        server->MessagePost(message, atFront);
        message->Release();
    }

    std::vector<std::string> TakeTrace()
    {
        std::vector<std::string> lines;
        lines.swap(trace);
        return lines;
    }

    std::vector<std::string> trace;
    cYXMessageServer2* const server = new cYXMessageServer2;
    std::vector<std::unique_ptr<cTarget2, void (*)(cTarget2*)>> held;
};

using Lines = std::vector<std::string>;

} // namespace

// ---- Sending ------------------------------------------------------------------------------------

TEST_F(MessageServer, TypeTargetsInOrderThenEveryTypeTargets)
{
    cTarget2* const a = Target("A");
    cTarget2* const b = Target("B");
    cTarget2* const c = Target("C");
    server->AddNotification(c, 0);
    server->AddNotification(a, 5);
    server->AddNotification(b, 5);

    Send(5);
    EXPECT_EQ((Lines{"A 5", "B 5", "C 5"}), TakeTrace());
    Send(6);
    EXPECT_EQ((Lines{"C 6"}), TakeTrace());
    Send(0);
    EXPECT_EQ((Lines{"C 0"}), TakeTrace()) << "an every-type target gets type 0 once";
}

TEST_F(MessageServer, RegistrationsAreUniquePerTypeButNotAcrossTypes)
{
    cTarget2* const a = Target("A");
    cTarget2* const b = Target("B");
    server->AddNotification(a, 5);
    server->AddNotification(b, 5);
    server->AddNotification(a, 5);
    server->AddNotification(a, 0);
    Send(5);
    EXPECT_EQ((Lines{"A 5", "B 5", "A 5"}), TakeTrace()) << "A keeps its first place and also hears every type";

    server->RemoveNotification(a, 5);
    Send(5);
    EXPECT_EQ((Lines{"B 5", "A 5"}), TakeTrace());
    EXPECT_EQ(2u, a->AddRef() - 1) << "the test's reference and the every-type registration";
    a->Release();
}

TEST_F(MessageServer, HandlersChangeOnlyLaterSends)
{
    cTarget2* const a = Target("A");
    cTarget2* const b = Target("B");
    cTarget2* const late = Target("late");
    server->AddNotification(a, 5);
    server->AddNotification(b, 5);
    bool first = true;
    a->mHandler = [&](cIYXMessage2*) {
        if (first) {
            first = false;
            server->RemoveNotification(b, 5);
            server->AddNotification(late, 5);
        }
    };

    Send(5);
    EXPECT_EQ((Lines{"A 5", "B 5"}), TakeTrace()) << "B was copied before A removed it; late was not";
    Send(5);
    EXPECT_EQ((Lines{"A 5", "late 5"}), TakeTrace());
}

TEST_F(MessageServer, TargetReleasedDuringDeliveryLivesUntilItHasTheMessage)
{
    auto* const doomed = new cTarget2("doomed", &trace);
    bool destroyed = false;
    doomed->mOnDestroyed = [&destroyed] { destroyed = true; };
    cTarget2* const a = Target("A");
    server->AddNotification(a, 5);
    server->AddNotification(doomed, 5);
    a->mHandler = [&](cIYXMessage2*) { server->RemoveNotification(doomed, 5); };

    Send(5);
    EXPECT_EQ((Lines{"A 5", "doomed 5"}), TakeTrace());
    EXPECT_TRUE(destroyed) << "the send's copy held the last reference";
}

TEST_F(MessageServer, TargetThatUnregistersItselfWhileBeingDestroyed)
{
    // The server holds the only references. Releasing the registration for
    // 5 destroys the target, whose destructor unregisters it from 5 and 6:
    // those nested changes are deferred, then carried out before the outer
    // call returns, without touching the destroyed object.
    auto* const target = new cTarget2("self", &trace);
    target->mOnDestroyed = [this, target] {
        server->RemoveNotification(target, 5);
        server->RemoveNotification(target, 6);
    };
    cTarget2* const other = Target("other");
    server->AddNotification(target, 5);
    server->AddNotification(other, 6);

    server->RemoveNotification(target, 5);
    Send(5);
    Send(6);
    EXPECT_EQ((Lines{"other 6"}), TakeTrace());
}

TEST_F(MessageServer, NullMessagesAndTargetsAreRefused)
{
    EXPECT_FALSE(server->MessageSend(nullptr));
    EXPECT_FALSE(server->MessagePost(nullptr, false));
    EXPECT_FALSE(server->AddNotification(nullptr, 5));
    server->PostToTarget(nullptr, Target("A"));
    EXPECT_EQ(0u, server->GetQueueSize());
    EXPECT_TRUE(server->ProcessPostedMessages());
    EXPECT_TRUE(TakeTrace().empty());
}

// ---- Posting -------------------------------------------------------------------------------------

TEST_F(MessageServer, PostedAtTheFrontComesFirst)
{
    server->AddNotification(Target("T"), 0);
    Post(1);
    Post(2);
    Post(3, true);
    EXPECT_TRUE(TakeTrace().empty()) << "nothing is delivered before the tick";
    EXPECT_EQ(3u, server->GetQueueSize());
    server->ProcessPostedMessages();
    EXPECT_EQ((Lines{"T 3", "T 1", "T 2"}), TakeTrace());
    EXPECT_EQ(0u, server->GetQueueSize());
}

TEST_F(MessageServer, NewlyPostedMessagesWaitOnlyWhenTheFlagIsClear)
{
    for (const bool processNewlyPosted : {false, true}) {
        SCOPED_TRACE(processNewlyPosted);
        cYXMessageServer2* const fresh = new cYXMessageServer2;
        fresh->AddRef();
        fresh->SetProcessNewlyPosted(processNewlyPosted);
        cTarget2* const target = Target("T");
        fresh->AddNotification(target, 0);
        bool posted = false;
        target->mHandler = [&](cIYXMessage2*) {
            if (!posted) {
                posted = true;
                cIYXMessage2Standard* const message = NewMessage(9);
                fresh->MessagePost(message, false);
                message->Release();
            }
        };
        for (uint32_t type = 1; type <= 3; ++type) {
            cIYXMessage2Standard* const message = NewMessage(type);
            fresh->MessagePost(message, false);
            message->Release();
        }
        fresh->ProcessPostedMessages();
        if (processNewlyPosted) {
            EXPECT_EQ((Lines{"T 1", "T 2", "T 3", "T 9"}), TakeTrace());
        } else {
            EXPECT_EQ((Lines{"T 1", "T 2", "T 3"}), TakeTrace());
            EXPECT_EQ(1u, fresh->GetQueueSize());
            fresh->ProcessPostedMessages();
            EXPECT_EQ((Lines{"T 9"}), TakeTrace());
        }
        target->mHandler = nullptr;
        fresh->Release();
    }
}

TEST_F(MessageServer, PostsToOneTargetWaitForTheTickAndCanBeCancelled)
{
    cTarget2* const lonely = Target("lonely");
    cTarget2* const other = Target("other");
    cIYXMessage2Standard* const message = NewMessage(4);
    server->PostToTarget(message, lonely);
    server->PostToTarget(message, lonely);
    server->PostToTarget(message, other);
    server->PostToTarget(message, lonely);
    EXPECT_EQ(0u, server->GetQueueSize()) << "posts to targets are not in the queue";

    server->CancelPostsToTarget(lonely);
    server->ProcessPostedMessages();
    EXPECT_EQ((Lines{"other 4"}), TakeTrace());

    server->PostToTarget(message, lonely);
    message->Release();
    server->ProcessPostedMessages();
    EXPECT_EQ((Lines{"lonely 4"}), TakeTrace()) << "delivered without any registration";
}

TEST_F(MessageServer, PostsMadeDuringATargetPassWaitForTheNextPass)
{
    cTarget2* const target = Target("T");
    cIYXMessage2Standard* const message = NewMessage(4);
    int32_t repostsLeft = 2;
    target->mHandler = [&](cIYXMessage2* received) {
        if (repostsLeft-- > 0) {
            server->PostToTarget(received, target);
        }
    };
    server->PostToTarget(message, target);
    message->Release();
    server->ProcessPostedMessages();
    EXPECT_EQ((Lines{"T 4"}), TakeTrace());
    server->ProcessPostedMessages();
    EXPECT_EQ((Lines{"T 4"}), TakeTrace());
}

TEST_F(MessageServer, PostingFromOtherThreadsLosesNothing)
{
    cTarget2* const target = Target("T");
    server->AddNotification(target, 0);
    uint32_t delivered = 0;
    target->mTrace = nullptr;
    target->mHandler = [&delivered](cIYXMessage2*) { ++delivered; };

    constexpr int kThreads = 4;
    constexpr int kPostsEach = 200;
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int thread = 0; thread < kThreads; ++thread) {
        posters.emplace_back([this, &finished] {
            for (int post = 0; post < kPostsEach; ++post) {
                cIYXMessage2Standard* const message = NewMessage(7);
                server->MessagePost(message, post % 2 == 0);
                message->Release();
            }
            ++finished;
        });
    }
    // The main thread delivers while the others post, then once more after
    // the last post.
    while (finished < kThreads) {
        server->ProcessPostedMessages();
        std::this_thread::yield();
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    server->ProcessPostedMessages();
    EXPECT_EQ(static_cast<uint32_t>(kThreads * kPostsEach), delivered);
}

TEST_F(MessageServer, CreateMessageMakesOnlyStandardMessages)
{
    void* out = nullptr;
    ASSERT_TRUE(server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &out));
    auto* const message = static_cast<cIYXMessage2Standard*>(out);
    EXPECT_EQ(2u, message->AddRef()) << "the caller holds the only reference";
    message->Release();
    EXPECT_EQ(0u, message->Release());

    out = nullptr;
    EXPECT_FALSE(server->CreateMessage(kCLSID_cJBMessage2NetStandard, kIID_cIYXMessage2Standard, &out));
    EXPECT_FALSE(server->CreateMessage(kCLSID_cJBMessage2Standard, 0xDEAD, &out));
    EXPECT_EQ(nullptr, out);
}

// ---- The server as a service ------------------------------------------------------------------------

TEST(MessageServerService, TicksThroughTheFrameworkAndTheTypeSetFindsIt)
{
    cFrameworkScope framework;
    auto* const server = new cYXMessageServer2;
    ASSERT_TRUE(framework.mFrameWork.AddSystemService(server));
    EXPECT_EQ(kServicePriority_cYXMessageServer2, server->GetServicePriority());
    EXPECT_EQ(kServicePriority_cYXMessageServer2, server->GetServiceTickPriority());
    ASSERT_TRUE(server->Init());

    std::vector<std::string> trace;
    auto* const target = new cTarget2("T", &trace);
    target->AddRef();
    cJBMessageTypeSet types;
    EXPECT_TRUE(types.Add(8));
    EXPECT_TRUE(types.Add(3));
    EXPECT_FALSE(types.Add(8));
    EXPECT_TRUE(types.AddNotifications(target, nullptr)) << "found through the framework";

    cIYXMessage2Standard* const message = NewMessage(3);
    server->MessagePost(message, false);
    message->SetType(8);
    EXPECT_TRUE(trace.empty());
    framework.mFrameWork.OnTick(0);
    EXPECT_EQ((std::vector<std::string>{"T 8"}), trace) << "the message changed type before the tick";

    EXPECT_TRUE(types.RemoveNotifications(target, nullptr));
    server->MessageSend(message);
    EXPECT_EQ(1u, trace.size());
    message->Release();

    EXPECT_TRUE(server->Shutdown());
    framework.mFrameWork.RemoveSystemService(server);
    target->Release();
}

TEST(MessageServerService, TypeSetWithoutAServerDoesNothing)
{
    cJBMessageTypeSet types;
    types.Add(1);
    auto* const target = new cTarget2("T", nullptr);
    target->AddRef();
    EXPECT_FALSE(types.AddNotifications(target, nullptr));
    auto* const server = new cYXMessageServer2;
    server->AddRef();
    EXPECT_FALSE(server->Init()) << "no framework to tick it";
    EXPECT_TRUE(types.AddNotifications(target, server));
    EXPECT_TRUE(types.RemoveNotifications(target, server));
    server->Release();
    EXPECT_EQ(0u, target->Release());
}

// ---- The queue ------------------------------------------------------------------------------------

TEST(MessageQueue2, MatchesByTypeFromEitherEnd)
{
    auto* const queue = new cYXMessageQueue2;
    queue->AddRef();
    cIYXMessage2Standard* const first = NewMessage(5);
    first->SetData1(1);
    cIYXMessage2Standard* const middle = NewMessage(6);
    cIYXMessage2Standard* const last = NewMessage(5);
    last->SetData1(2);
    queue->PushBack(first);
    queue->PushBack(middle);
    queue->PushBack(last);
    EXPECT_EQ(5u, queue->GetFrontType());
    EXPECT_TRUE(queue->ContainsType(6));
    EXPECT_FALSE(queue->ContainsType(7));

    cIYXMessage2* found = nullptr;
    ASSERT_TRUE(queue->FindFirstMatch(last, &found));
    EXPECT_EQ(static_cast<cIYXMessage2*>(first), found) << "matching is by type";
    found->Release();

    EXPECT_TRUE(queue->RemoveLastMatch(first));
    ASSERT_TRUE(queue->PeekBack(&found));
    EXPECT_EQ(static_cast<cIYXMessage2*>(middle), found);
    found->Release();

    ASSERT_TRUE(queue->ExtractFirstMatch(middle, &found));
    EXPECT_EQ(static_cast<cIYXMessage2*>(middle), found);
    found->Release();
    EXPECT_EQ(1u, queue->GetSize());
    EXPECT_EQ(0u, queue->RemoveAllOfType(6));
    EXPECT_EQ(1u, queue->Clear());
    EXPECT_FALSE(queue->PopFront(&found));
    EXPECT_EQ(nullptr, found);
    EXPECT_EQ(0u, queue->GetBackType());

    first->Release();
    middle->Release();
    last->Release();
    EXPECT_EQ(0u, queue->Release());
}

TEST(MessageQueue2, WaitingPopTakesAMessagePushedByAnotherThread)
{
    auto* const queue = new cYXMessageQueue2;
    queue->AddRef();
    cIYXMessage2* received = nullptr;
    std::thread waiter([&] { queue->WaitPopFront(&received); });
    cIYXMessage2Standard* const message = NewMessage(12);
    queue->PushBack(message);
    waiter.join();
    ASSERT_EQ(static_cast<cIYXMessage2*>(message), received);
    received->Release();
    message->Release();
    queue->Release();
}
