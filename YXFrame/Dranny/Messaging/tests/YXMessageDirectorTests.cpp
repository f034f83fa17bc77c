// The message module's director and the message queue manager.

#include "YXFrame/Dranny/Messaging/tests/MessagingTestSupport.h"

#include "YXFrame/Dranny/Messaging/YXMessageDirector.h"

#include <gtest/gtest.h>

using namespace nMessagingTest;

TEST(MessageDirector, MakesItsFourClasses)
{
    cJBMessageCOMDirector* const director = JBMessageCOMDirector();
    EXPECT_EQ(director, JBMessageCOMDirector());
    EXPECT_EQ(0x252eba2eu, director->GetDirectorID());
    EXPECT_EQ(4u, director->ClassCount());

    const struct {
        uint32_t classId;
        uint32_t iid;
    } classes[] = {
        {kCLSID_cYXMessageServer2, kIID_cIYXMessageServer2},
        {kCLSID_cYXMessageQueueManager2, kIID_cIYXMessageQueueManager2},
        {kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard},
        {kCLSID_cJBMessage2NetStandard, kIID_cIYXMessage2NetStandard},
    };
    for (const auto& entry : classes) {
        void* out = nullptr;
        ASSERT_TRUE(director->GetClassObject(entry.classId, entry.iid, &out)) << std::hex << entry.classId;
        EXPECT_EQ(0u, static_cast<cIYXUnknown*>(out)->Release()) << "the caller held the only reference";
    }
    void* out = nullptr;
    EXPECT_FALSE(director->GetClassObject(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2NetStandard, &out));
}

TEST(MessageDirector, StartCreatesTheServerAsAService)
{
    cFrameworkScope framework;
    ASSERT_TRUE(JBMessageCOMDirector()->OnStart(nullptr));
    void* out = nullptr;
    ASSERT_TRUE(framework.mFrameWork.GetSystemService(kServiceID_cYXMessageServer2, kIID_cIYXMessageServer2, &out));
    auto* const server = static_cast<cIYXMessageServer2*>(out);
    EXPECT_EQ(0u, server->GetQueueSize());
    server->Release();
}

TEST(MessageQueueManager, KeepsQueuesByIdOnce)
{
    auto* const manager = new cYXMessageQueueManager2;
    manager->AddRef();
    EXPECT_EQ(kServiceID_cYXMessageQueueManager2, manager->GetServiceID());
    EXPECT_TRUE(manager->Init());
    EXPECT_TRUE(manager->RemoveAllQueues()) << "also when empty";

    EXPECT_TRUE(manager->CreateQueue(7));
    EXPECT_FALSE(manager->CreateQueue(7));
    EXPECT_EQ(1u, manager->GetQueueCount());

    cIYXMessageQueue2* found = reinterpret_cast<cIYXMessageQueue2*>(1);
    EXPECT_FALSE(manager->GetQueue(99, &found));
    EXPECT_EQ(nullptr, found);
    ASSERT_TRUE(manager->GetQueue(7, &found));
    EXPECT_FALSE(manager->AddQueue(7, found)) << "an id in use keeps its queue";
    EXPECT_TRUE(manager->AddQueue(1, found));
    EXPECT_TRUE(manager->AddQueue(2, found));
    EXPECT_FALSE(manager->AddQueue(3, nullptr));
    EXPECT_TRUE(manager->RemoveQueueByPointer(found));
    EXPECT_EQ(2u, manager->GetQueueCount()) << "only the entry of lowest id went";
    cIYXMessageQueue2* again = nullptr;
    EXPECT_FALSE(manager->GetQueue(1, &again));
    ASSERT_TRUE(manager->GetQueue(2, &again));
    EXPECT_EQ(found, again);
    again->Release();

    EXPECT_TRUE(manager->RemoveQueue(7));
    EXPECT_FALSE(manager->RemoveQueue(7));
    EXPECT_TRUE(manager->RemoveAllQueues());
    EXPECT_FALSE(manager->RemoveQueueByPointer(found));
    EXPECT_EQ(0u, manager->GetQueueCount());
    EXPECT_EQ(0u, found->Release()) << "the manager let go of every entry";
    manager->Release();
}
