// The game's framework: pausable services that only the suspend and resume
// messages start and stop, the tick that passes stopped services by, and the
// resource-system-ready message.

#include "YXFrame/Dranny/Messaging/tests/MessagingTestSupport.h"

#include "YXFrame/Dranny/Messaging/YXQuorlFramework.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nMessagingTest;

namespace {

// The simulation system's id, one of the pausable set.
constexpr uint32_t kPausableId = 0xDAE3783F;
constexpr uint32_t kOrdinaryId = 0x7E570010;

class cCountingService : public cJBSystemService {
public:
    cCountingService(uint32_t serviceId, int32_t priority) : cJBSystemService(serviceId, priority) {}

    bool Init() override
    {
        cIYXFrameWork* const frameWork = YXFrameWork();
        return frameWork && frameWork->AddToTick(this);
    }
    bool OnTick(uint32_t) override
    {
        ++mTicks;
        return true;
    }

    uint32_t mTicks = 0;
};

class GameFramework : public ::testing::Test {
protected:
    void SetUp() override
    {
        YXSetFrameWork(&frameWork);
        ASSERT_TRUE(frameWork.AddSystemService(server));
        ASSERT_TRUE(frameWork.AddSystemService(pausable));
        ASSERT_TRUE(frameWork.AddSystemService(ordinary));
        ASSERT_TRUE(frameWork.AddSystemService(resources));
    }

    void TearDown() override { YXSetFrameWork(nullptr); }

    void Send(uint32_t type)
    {
        cIYXMessage2Standard* const message = NewMessage(type);
        server->MessageSend(message);
        message->Release();
    }

    cQuorlFramework frameWork;
    cYXMessageServer2* const server = new cYXMessageServer2;
    cCountingService* const pausable = new cCountingService(kPausableId, 100);
    cCountingService* const ordinary = new cCountingService(kOrdinaryId, 100);
    cCountingService* const resources = new cCountingService(kServiceID_ResourceManager, 1000000);
};

} // namespace

TEST_F(GameFramework, SuspendStopsOnlyPausableServicesAndResumeRestartsThem)
{
    ASSERT_TRUE(frameWork.InitFrameWorkServices());
    EXPECT_TRUE(ordinary->IsServiceRunning());
    EXPECT_FALSE(pausable->IsServiceRunning()) << "pausable services wait for the resume message";
    EXPECT_TRUE(server->IsServiceRunning());

    Send(kMessageResumePausableServices);
    EXPECT_TRUE(pausable->IsServiceRunning());
    EXPECT_TRUE(resources->IsServiceRunning());
    frameWork.OnTick(0);
    EXPECT_EQ(1u, pausable->mTicks);

    Send(kMessageSuspendPausableServices);
    EXPECT_FALSE(pausable->IsServiceRunning());
    EXPECT_FALSE(resources->IsServiceRunning());
    EXPECT_TRUE(ordinary->IsServiceRunning()) << "nothing else is touched";
    EXPECT_TRUE(server->IsServiceRunning());
    frameWork.OnTick(1);
    EXPECT_EQ(1u, pausable->mTicks) << "the tick passes stopped services by";
    EXPECT_EQ(2u, ordinary->mTicks);

    Send(kMessageResumePausableServices);
    EXPECT_TRUE(pausable->IsServiceRunning());

    // Shutting down leaves the pausable flag to the messages; afterwards the
    // framework hears them no more.
    ASSERT_TRUE(frameWork.ShutdownFrameWorkServices());
    EXPECT_FALSE(ordinary->IsServiceRunning());
    EXPECT_TRUE(pausable->IsServiceRunning());
    EXPECT_FALSE(server->IsServiceRunning());
    Send(kMessageSuspendPausableServices);
    EXPECT_TRUE(pausable->IsServiceRunning());
}

TEST_F(GameFramework, ResourceSystemReadyIsSentWhenTheResourceManagerStarts)
{
    std::vector<std::string> trace;
    auto* const listener = new cTarget2("listener", &trace);
    listener->AddRef();
    server->AddNotification(listener, kMessageResourceSystemReady);
    bool resourcesRunning = true;
    listener->mHandler = [&](cIYXMessage2*) { resourcesRunning = resources->IsServiceRunning(); };
    ASSERT_TRUE(frameWork.InitFrameWorkServices());
    EXPECT_EQ((std::vector<std::string>{"listener " + std::to_string(kMessageResourceSystemReady)}), trace);
    EXPECT_FALSE(resourcesRunning) << "sent although the resource manager is pausable and stopped";
    frameWork.ShutdownFrameWorkServices();
    listener->Release();
}

TEST_F(GameFramework, OnlyStandardMessagesOfTheTwoTypesAreTaken)
{
    EXPECT_FALSE(frameWork.DoMessage(nullptr));
    cIYXMessage2Standard* const other = NewMessage(207);
    EXPECT_FALSE(frameWork.DoMessage(other));
    other->Release();
    cIYXMessage2Standard* const resume = NewMessage(kMessageResumePausableServices);
    EXPECT_TRUE(frameWork.DoMessage(resume));
    resume->Release();
    EXPECT_TRUE(frameWork.IsPausable(0x6778039A));
    EXPECT_FALSE(frameWork.IsPausable(kOrdinaryId));
    void* target = nullptr;
    ASSERT_TRUE(frameWork.QueryInterface(kIID_cIYXMessageTarget2, &target));
    EXPECT_EQ(static_cast<cIYXMessageTarget2*>(&frameWork), target);
    frameWork.Release();
}
