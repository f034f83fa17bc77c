#include "platform/PlatformPower.h"

#include "platform/PlatformPropertyList.h"
#include "testsupport/QmTestSupport.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class PlatformPower : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFolder = nQmTest::MakeTempFolder("power");
        nPlatform::SetPowerSupplyFolderForTesting(mFolder);
    }
    void TearDown() override
    {
        nPlatform::SetPowerSupplyFolderForTesting(std::string());
        nPlatform::UnregisterSystemPowerHandler();
    }

    void Write(const std::string& supply, const std::string& attribute, const std::string& value)
    {
        ASSERT_TRUE(nPlatform::MakeFolderPath(mFolder + "/" + supply));
        std::ofstream(mFolder + "/" + supply + "/" + attribute) << value << "\n";
    }

    std::string mFolder;
};

TEST_F(PlatformPower, NoSuppliesMeansNoSources)
{
    EXPECT_TRUE(nPlatform::CopyPowerSources().empty());
    nPlatform::SetPowerSupplyFolderForTesting(mFolder + "/missing");
    EXPECT_TRUE(nPlatform::CopyPowerSources().empty());
}

TEST_F(PlatformPower, BatteriesAreSourcesAndMainsDecidesTheirState)
{
    Write("AC", "type", "Mains");
    Write("AC", "online", "1");
    Write("BAT0", "type", "Battery");
    Write("BAT0", "present", "1");
    Write("BAT0", "status", "Charging");
    Write("BAT0", "energy_now", "30000");
    Write("BAT0", "energy_full", "60000");
    Write("BAT1", "type", "Battery");
    Write("BAT1", "capacity", "80");
    Write("BAT2", "type", "Battery");
    Write("BAT2", "status", "Discharging");
    Write("BAT2", "present", "0");

    const std::vector<nPlatform::PowerSourceInfo> sources = nPlatform::CopyPowerSources();
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].name, "BAT0");
    EXPECT_TRUE(sources[0].present);
    EXPECT_EQ(sources[0].state, "AC Power");
    EXPECT_EQ(sources[0].currentCapacity, 30000);
    EXPECT_EQ(sources[0].maxCapacity, 60000);
    // No status: mains is online.
    EXPECT_EQ(sources[1].state, "AC Power");
    EXPECT_EQ(sources[1].currentCapacity, 80);
    EXPECT_EQ(sources[1].maxCapacity, 100);
    EXPECT_FALSE(sources[2].present);
    EXPECT_EQ(sources[2].state, "Battery Power");
    EXPECT_FALSE(sources[2].hasCurrentCapacity);
}

TEST_F(PlatformPower, NoticesReachTheOneHandler)
{
    EXPECT_EQ(nPlatform::DeliverSystemPowerMessage(nPlatform::kPowerMessageCanSystemSleep),
              nPlatform::PowerAnswer::kNone);
    static uint32_t seen = 0;
    const auto handler = [](uint32_t message, void*) {
        seen = message;
        return nPlatform::PowerAnswer::kRefuse;
    };
    ASSERT_TRUE(nPlatform::RegisterSystemPowerHandler(handler, nullptr));
    EXPECT_FALSE(nPlatform::RegisterSystemPowerHandler(handler, nullptr));
    EXPECT_EQ(nPlatform::DeliverSystemPowerMessage(nPlatform::kPowerMessageSystemWillSleep),
              nPlatform::PowerAnswer::kRefuse);
    EXPECT_EQ(seen, nPlatform::kPowerMessageSystemWillSleep);
}

} // namespace
