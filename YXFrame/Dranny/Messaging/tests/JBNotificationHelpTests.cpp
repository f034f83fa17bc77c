// The notification set: one target registered with the older message server
// for every id of the set, and nothing registered when the server or the
// target lacks its interface.

#include "YXFrame/Dranny/Messaging/JBNotificationHelp.h"

#include "YXFrame/Dranny/Messaging/tests/MessagingTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nMessagingTest;

namespace {

using Lines = std::vector<std::string>;

// Sends each type once and answers what reached the targets.
Lines Deliver(cIYXMessageServer& server, std::vector<std::string>& trace, std::initializer_list<uint32_t> types)
{
    trace.clear();
    for (const uint32_t type : types) {
        server.MessageSend(cYXMessage(type, 0, 0, 0));
    }
    return trace;
}

} // namespace

TEST(NotificationHelp, AddMessageKeepsEachIdOnce)
{
    nJBSTD::cNotificationHelp1 set;
    EXPECT_TRUE(set.AddMessage(7));
    EXPECT_TRUE(set.AddMessage(3));
    EXPECT_FALSE(set.AddMessage(7));
    EXPECT_EQ((std::vector<uint32_t>{3, 7}), std::vector<uint32_t>(set.GetMessages().begin(), set.GetMessages().end()));
}

TEST(NotificationHelp, RegistersTheTargetForEveryIdUntilUnregistered)
{
    std::vector<std::string> trace;
    const cJBAutoRefCount<cYXMessageServer> server(new cYXMessageServer());
    const cJBAutoRefCount<cTarget> target(new cTarget("T", &trace));
    nJBSTD::cNotificationHelp1 set;
    set.AddMessage(0x30);
    set.AddMessage(0x10);

    ASSERT_TRUE(set.RegisterAll(static_cast<cIYXMessageServer*>(server), static_cast<cIYXMessageTarget*>(target)));
    EXPECT_EQ((Lines{"T 16", "T 48"}), Deliver(*server, trace, {0x10, 0x20, 0x30}));

    ASSERT_TRUE(set.UnregisterAll(static_cast<cIYXMessageServer*>(server), static_cast<cIYXMessageTarget*>(target)));
    EXPECT_TRUE(Deliver(*server, trace, {0x10, 0x30}).empty());
}

TEST(NotificationHelp, NothingIsRegisteredWithoutBothInterfaces)
{
    std::vector<std::string> trace;
    const cJBAutoRefCount<cYXMessageServer> server(new cYXMessageServer());
    const cJBAutoRefCount<cTarget> target(new cTarget("T", &trace));
    const cJBAutoRefCount<cJBUnknown> plain(new cJBUnknown());
    nJBSTD::cNotificationHelp1 set;
    set.AddMessage(5);

    EXPECT_FALSE(set.RegisterAll(static_cast<cIYXMessageServer*>(server), plain));
    EXPECT_FALSE(set.RegisterAll(plain, static_cast<cIYXMessageTarget*>(target)));
    EXPECT_FALSE(set.RegisterAll(static_cast<cIYXMessageServer*>(server), nullptr));
    EXPECT_TRUE(Deliver(*server, trace, {5}).empty());
    // No framework, so no server of its own either.
    EXPECT_FALSE(set.RegisterAll(nullptr, static_cast<cIYXMessageTarget*>(target)));
}

TEST(NotificationHelp, ANullServerIsTheFrameworksOwn)
{
    std::vector<std::string> trace;
    cFrameworkScope framework;
    cYXMessageServer* const server = new cYXMessageServer();
    server->AddRef();
    framework.mFrameWork.AddSystemService(server);
    const cJBAutoRefCount<cTarget> target(new cTarget("T", &trace));
    nJBSTD::cNotificationHelp1 set;
    set.AddMessage(9);

    ASSERT_TRUE(set.RegisterAll(nullptr, static_cast<cIYXMessageTarget*>(target)));
    EXPECT_EQ((Lines{"T 9"}), Deliver(*server, trace, {9}));
    ASSERT_TRUE(set.UnregisterAll(nullptr, static_cast<cIYXMessageTarget*>(target)));
    EXPECT_TRUE(Deliver(*server, trace, {9}).empty());
    framework.mFrameWork.RemoveSystemService(server);
    server->Release();
}
