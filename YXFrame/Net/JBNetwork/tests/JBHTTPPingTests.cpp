#include "YXFrame/Net/JBNetwork/JBHTTPPing.h"

#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Net/JBNetwork/JBNetSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace {

// Records the ping's message, reading the pinger it names while the call
// lasts.
std::mutex gTargetLock;
std::condition_variable gTargetGone;
bool gTargetDestroyed = false;

class cPingTarget : public cJBUnknownT<cJBCountMT, cIYXMessageTarget2> {
public:
    ~cPingTarget() override
    {
        std::lock_guard<std::mutex> hold(gTargetLock);
        gTargetDestroyed = true;
        gTargetGone.notify_all();
    }

    bool DoMessage(cIYXMessage2* message) override
    {
        auto* const standard = static_cast<cIYXMessage2Standard*>(message);
        std::lock_guard<std::mutex> hold(mLock);
        mType = standard->GetType();
        mConnected = standard->GetData2();
        mPingerValue = static_cast<cJBHTTPPing*>(standard->GetVoid1())->GetUserValue();
        mDone = true;
        mArrived.notify_all();
        return true;
    }

    bool WaitForMessage()
    {
        std::unique_lock<std::mutex> hold(mLock);
        return mArrived.wait_for(hold, std::chrono::seconds(20), [&] { return mDone; });
    }

    std::mutex mLock;
    std::condition_variable mArrived;
    bool mDone = false;
    uint32_t mType = 0;
    uint32_t mConnected = 9;
    uint32_t mPingerValue = 0;
};

struct cHeldPing {
    cHeldPing() : ping(new cJBHTTPPing()) { ping->AddRef(); }
    ~cHeldPing() { ping->Release(); }
    cJBHTTPPing* ping;
};

TEST(JBHTTPPing, AClosedPortGivesMinusOne)
{
    cHeldPing held;
    int32_t milliseconds = 0;
    EXPECT_FALSE(held.ping->Ping(cJBString("localhost:1"), nullptr, nullptr, &milliseconds));
    EXPECT_EQ(milliseconds, -1);
}

TEST(JBHTTPPing, AListenerAnswersWithItsTime)
{
    cJBNetStreamSocket* const listener = new cJBNetStreamSocket();
    listener->AddRef();
    listener->Init();
    ASSERT_TRUE(listener->Open());
    ASSERT_TRUE(listener->Bind(cJBNetAddress(0, htonl(INADDR_LOOPBACK))));
    ASSERT_TRUE(listener->Listen(4));
    cJBNetAddress address;
    ASSERT_TRUE(listener->GetLocalAddress(address));

    cHeldPing held;
    int32_t milliseconds = -5;
    const std::string host = "localhost:" + std::to_string(ntohs(address.GetPort()));
    EXPECT_TRUE(held.ping->Ping(cJBString(host), nullptr, nullptr, &milliseconds));
    EXPECT_GE(milliseconds, 0);
    listener->Release();
}

TEST(JBHTTPPing, IdsCountAcrossPingers)
{
    cHeldPing first;
    cHeldPing second;
    uint32_t firstId = 0;
    uint32_t secondId = 0;
    first.ping->Ping(cJBString("localhost:1"), &firstId, nullptr, nullptr);
    second.ping->Ping(cJBString("localhost:1"), &secondId, nullptr, nullptr);
    EXPECT_EQ(secondId, firstId + 1);
}

TEST(JBHTTPPing, AnAsynchronousPingKeepsItsPingerUntilItReports)
{
    cPingTarget* const target = new cPingTarget();
    target->AddRef();
    int32_t milliseconds = 0;
    {
        cHeldPing held;
        held.ping->SetUserValue(0x5EED);
        EXPECT_TRUE(held.ping->Ping(cJBString("localhost:1"), nullptr, target, &milliseconds));
        // The caller gives its reference back at once.
    }
    ASSERT_TRUE(target->WaitForMessage());
    EXPECT_EQ(target->mType, kMsgHTTPPingDone);
    EXPECT_EQ(target->mConnected, 0u);
    EXPECT_EQ(target->mPingerValue, 0x5EEDu);
    EXPECT_EQ(milliseconds, -1);
    // The thread gives its reference back after the call; whichever
    // reference goes last deletes the target.
    target->Release();
    std::unique_lock<std::mutex> hold(gTargetLock);
    EXPECT_TRUE(gTargetGone.wait_for(hold, std::chrono::seconds(20), [] { return gTargetDestroyed; }));
}

} // namespace
