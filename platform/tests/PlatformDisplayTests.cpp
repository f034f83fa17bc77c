#include "platform/PlatformDisplay.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using nPlatform::DisplayDescription;
using nPlatform::DisplayMode;

class PlatformDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        DisplayDescription display;
        display.id = 7;
        display.left = 100;
        display.top = 0;
        display.modes = {{800, 600, 32, 60.0, false},
                         {1024, 768, 32, 60.0, false},
                         {1024, 768, 32, 75.0, false},
                         {1024, 768, 16, 60.0, false},
                         {1280, 800, 32, 60.0, true}};
        display.currentMode = 1;
        DisplayDescription second;
        second.id = 9;
        second.left = -640;
        second.modes = {{640, 480, 32, 60.0, false}};
        second.isMain = true;
        nPlatform::SetDisplaysForTesting({display, second});
    }
    void TearDown() override { nPlatform::SetDisplaysForTesting({}); }
};

TEST_F(PlatformDisplay, ReportsTheGivenDisplays)
{
    EXPECT_EQ(nPlatform::ActiveDisplays(), (std::vector<nPlatform::DisplayId>{7, 9}));
    EXPECT_EQ(nPlatform::MainDisplay(), 9u);
    EXPECT_TRUE(nPlatform::IsDisplayActive(7));
    EXPECT_FALSE(nPlatform::IsDisplayActive(0));
    EXPECT_FALSE(nPlatform::IsDisplayActive(8));
    nPlatform::Bounds bounds;
    ASSERT_TRUE(nPlatform::GetDisplayBounds(7, &bounds));
    EXPECT_EQ(bounds, (nPlatform::Bounds{100, 0, 1124, 768}));
    EXPECT_EQ(nPlatform::DesktopBounds(), (nPlatform::Bounds{-640, 0, 1124, 768}));
    EXPECT_EQ(nPlatform::MenuBarHeight(), 0);
}

TEST_F(PlatformDisplay, BestModeTable)
{
    struct Case {
        int32_t depth, width, height;
        double refresh;
        int stretched;
        int32_t wantWidth, wantHeight, wantDepth;
        double wantRefresh;
        bool wantExact;
    } const cases[] = {
        {32, 1024, 768, 0.0, -1, 1024, 768, 32, 60.0, true},
        {32, 1024, 768, 75.0, -1, 1024, 768, 32, 75.0, true},
        // No 85 Hz mode: the nearest rate of that size, not exact.
        {32, 1024, 768, 85.0, -1, 1024, 768, 32, 75.0, false},
        // Too small a request: the smallest mode that holds it.
        {32, 700, 500, 0.0, -1, 800, 600, 32, 60.0, false},
        // Too large: the largest mode.
        {32, 2000, 2000, 0.0, -1, 1280, 800, 32, 60.0, false},
        {16, 1024, 768, 0.0, -1, 1024, 768, 16, 60.0, true},
        {32, 1280, 800, 0.0, 1, 1280, 800, 32, 60.0, true},
        {32, 1024, 768, 0.0, 1, 1024, 768, 32, 60.0, false},
    };
    for (const Case& c : cases) {
        DisplayMode mode;
        bool exact = false;
        ASSERT_TRUE(nPlatform::GetBestDisplayMode(7, c.depth, c.width, c.height, c.refresh, c.stretched, &mode, &exact));
        EXPECT_EQ(mode.width, c.wantWidth) << c.width << "x" << c.height;
        EXPECT_EQ(mode.height, c.wantHeight) << c.width << "x" << c.height;
        EXPECT_EQ(mode.bitsPerPixel, c.wantDepth) << c.width << "x" << c.height;
        EXPECT_EQ(mode.refreshRate, c.wantRefresh) << c.width << "x" << c.height;
        EXPECT_EQ(exact, c.wantExact) << c.width << "x" << c.height << "@" << c.refresh;
    }
    DisplayMode mode;
    bool exact = true;
    EXPECT_FALSE(nPlatform::GetBestDisplayMode(3, 32, 800, 600, 0.0, -1, &mode, &exact));
}

TEST_F(PlatformDisplay, SwitchingAModeChangesTheBoundsAndRefusesUnknownModes)
{
    EXPECT_TRUE(nPlatform::SwitchDisplayMode(7, DisplayMode{800, 600, 32, 60.0, false}));
    nPlatform::Bounds bounds;
    ASSERT_TRUE(nPlatform::GetDisplayBounds(7, &bounds));
    EXPECT_EQ(bounds, (nPlatform::Bounds{100, 0, 900, 600}));
    EXPECT_FALSE(nPlatform::SwitchDisplayMode(7, DisplayMode{640, 480, 32, 60.0, false}));
    DisplayMode current;
    ASSERT_TRUE(nPlatform::GetCurrentDisplayMode(7, &current));
    EXPECT_EQ(current.width, 800);
}

TEST_F(PlatformDisplay, CaptureMenuBarAndBeep)
{
    EXPECT_FALSE(nPlatform::IsDisplayCaptured(7));
    nPlatform::CaptureAllDisplays();
    EXPECT_TRUE(nPlatform::IsDisplayCaptured(7));
    EXPECT_TRUE(nPlatform::IsDisplayCaptured(9));
    nPlatform::ReleaseAllDisplays();
    EXPECT_FALSE(nPlatform::IsDisplayCaptured(9));
    nPlatform::HideMenuBar();
    EXPECT_FALSE(nPlatform::IsMenuBarVisible());
    nPlatform::ShowMenuBar();
    EXPECT_TRUE(nPlatform::IsMenuBarVisible());
    nPlatform::Beep();
    EXPECT_EQ(nPlatform::BeepCount(), 1u);
}

TEST(PlatformDisplaySdl, TheDummyDriverGivesOneDisplay)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    nPlatform::SetDisplaysForTesting({});
    const std::vector<nPlatform::DisplayId> displays = nPlatform::ActiveDisplays();
    ASSERT_FALSE(displays.empty());
    EXPECT_EQ(nPlatform::MainDisplay(), displays.front());
    nPlatform::Bounds bounds;
    ASSERT_TRUE(nPlatform::GetDisplayBounds(displays.front(), &bounds));
    EXPECT_FALSE(bounds.IsEmpty());
}

} // namespace
