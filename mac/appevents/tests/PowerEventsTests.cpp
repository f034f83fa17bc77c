#include "mac/appevents/tests/AppEventsTestSupport.h"

#include "platform/PlatformPower.h"
#include "platform/PlatformPropertyList.h"
#include "platform/tests/PlatformTestHooks.h"
#include "testsupport/QmTestSupport.h"

#include <fstream>

namespace {

using nMacAppEventsTest::AppEventsTest;
using nMacAppEventsTest::Sent;

class PowerEvents : public AppEventsTest {
protected:
    void SetUp() override
    {
        AppEventsTest::SetUp();
        mFolder = nQmTest::MakeTempFolder("power");
        nPlatform::SetPowerSupplyFolderForTesting(mFolder);
        sNow = 0;
        nMacAppEvents::SetPowerClockForTesting(&Clock);
        nMacAppEvents::RegisterSleepNotices();
    }

    void TearDown() override
    {
        nPlatform::SetPowerSupplyFolderForTesting(std::string());
        AppEventsTest::TearDown();
    }

    void Battery(const std::string& name, const std::string& status, int capacity, bool present = true)
    {
        const std::string folder = mFolder + "/" + name;
        ASSERT_TRUE(nPlatform::MakeFolderPath(folder));
        std::ofstream(folder + "/type") << "Battery\n";
        std::ofstream(folder + "/status") << status << "\n";
        std::ofstream(folder + "/capacity") << capacity << "\n";
        std::ofstream(folder + "/present") << (present ? 1 : 0) << "\n";
    }

    static std::vector<WPARAM> Broadcasts()
    {
        std::vector<WPARAM> events;
        for (const Sent& sent : sSent) {
            if (sent.message == WM_POWERBROADCAST)
                events.push_back(sent.wParam);
        }
        sSent.clear();
        return events;
    }

    static uint64_t Clock() { return sNow; }

    static inline uint64_t sNow = 0;
    std::string mFolder;
};

TEST_F(PowerEvents, NoBatteryReadsFullOnMains)
{
    unsigned percent = 0;
    EXPECT_FALSE(GetBatteryLevel(&percent));
    EXPECT_EQ(percent, 100u);
    EXPECT_EQ(GetPowerState(), 0);
}

TEST_F(PowerEvents, BatteriesAddUpAndAreReadAgainAfterTwoSeconds)
{
    Battery("BAT0", "Discharging", 30);
    Battery("BAT1", "Discharging", 45);
    Battery("BAT2", "Discharging", 90, false);
    unsigned percent = 0;
    EXPECT_TRUE(GetBatteryLevel(&percent));
    EXPECT_EQ(percent, 75u);
    EXPECT_EQ(GetPowerState(), 1);

    Battery("BAT1", "Charging", 95);
    sNow = 1999;
    GetBatteryLevel(&percent);
    EXPECT_EQ(percent, 75u);
    sNow = 2000;
    GetBatteryLevel(&percent);
    EXPECT_EQ(percent, 100u);
    // The first source on line names the state.
    EXPECT_EQ(GetPowerState(), 1);
}

TEST_F(PowerEvents, RefusedQueryRefusesTheSleep)
{
    sQueryAnswer = BROADCAST_QUERY_DENY;
    EXPECT_EQ(nPlatform::DeliverSystemPowerMessage(nPlatform::kPowerMessageCanSystemSleep),
              nPlatform::PowerAnswer::kRefuse);
    EXPECT_EQ(Broadcasts(), (std::vector<WPARAM>{PBT_APMQUERYSUSPEND}));
    nPlatform::DeliverSystemPowerMessage(nPlatform::kPowerMessageSystemWillNotSleep);
    EXPECT_EQ(Broadcasts(), (std::vector<WPARAM>{PBT_APMQUERYSUSPENDFAILED}));

    // A forced sleep asks first, and is announced only when not refused.
    EXPECT_EQ(nPlatform::DeliverSystemPowerMessage(nPlatform::kPowerMessageSystemWillSleep),
              nPlatform::PowerAnswer::kRefuse);
    EXPECT_EQ(Broadcasts(), (std::vector<WPARAM>{PBT_APMQUERYSUSPEND}));
    sQueryAnswer = 1;
    EXPECT_EQ(nPlatform::DeliverSystemPowerMessage(nPlatform::kPowerMessageSystemWillSleep),
              nPlatform::PowerAnswer::kAllow);
    EXPECT_EQ(Broadcasts(), (std::vector<WPARAM>{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND}));
}

TEST_F(PowerEvents, AllowedQueryThenSleepAndWake)
{
    EXPECT_EQ(nPlatform::DeliverSystemPowerMessage(nPlatform::kPowerMessageCanSystemSleep),
              nPlatform::PowerAnswer::kAllow);
    EXPECT_EQ(nPlatform::DeliverSystemPowerMessage(nPlatform::kPowerMessageSystemWillSleep),
              nPlatform::PowerAnswer::kAllow);
    nPlatform::DeliverSystemPowerMessage(nPlatform::kPowerMessageSystemHasPoweredOn);
    EXPECT_EQ(Broadcasts(), (std::vector<WPARAM>{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND, PBT_APMRESUMESUSPEND}));
    EXPECT_EQ(nPlatform::DeliverSystemPowerMessage(0xE0000310), nPlatform::PowerAnswer::kNone);

    DestroyWindow(mMain);
    sQueryAnswer = BROADCAST_QUERY_DENY;
    EXPECT_EQ(nPlatform::DeliverSystemPowerMessage(nPlatform::kPowerMessageCanSystemSleep),
              nPlatform::PowerAnswer::kAllow);
    EXPECT_EQ(nPlatform::DeliverSystemPowerMessage(nPlatform::kPowerMessageSystemWillSleep),
              nPlatform::PowerAnswer::kAllow);
    EXPECT_TRUE(Broadcasts().empty());
}

} // namespace
