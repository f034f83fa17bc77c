#include "mac/include/GameDisplay.h"

#include "mac/display/GameWindowLayer.h"
#include "mac/display/tests/GameDisplayTestHooks.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformPreferences.h"
#include "platform/PlatformWindow.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using GameDisplay::Settings;
using nPlatform::Bounds;
using nPlatform::DisplayDescription;
using nPlatform::DisplayMode;

// Stands for the window layer: one game window, moved on the platform.
class FakeWindowLayer : public nMacDisplay::GameWindowLayer {
public:
    nPlatform::Window* GameWindow() override { return window; }
    void MoveGameWindow(const Bounds& content) override
    {
        ++moves;
        nPlatform::SetContentBounds(window, content);
    }

    nPlatform::Window* window = nullptr;
    int moves = 0;
};

const char* const kDisplayKeys[] = {
    "GameDisplayMode",       "GameDisplayID",         "GameDisplayWidth", "GameDisplayHeight",
    "GameDisplayDepth",      "GameDisplayFrequency",  "GameDisplayWindowLocX", "GameDisplayWindowLocY",
    "GameDisplayFlags",      "GameDisplayResFlags",   "Mirls2PreferStretched",  "Mirls2DirtyRects",
};

void ForgetDisplayPreferences()
{
    for (const char* key : kDisplayKeys)
        nPlatform::PreferencesSetValue(nPlatform::CurrentApplicationId(), key, nullptr);
}

DisplayDescription Display(nPlatform::DisplayId id, int32_t left, std::vector<DisplayMode> modes, size_t current)
{
    DisplayDescription display;
    display.id = id;
    display.left = left;
    display.modes = std::move(modes);
    display.currentMode = current;
    return display;
}

class GameDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    void SetUp() override
    {
        ForgetDisplayPreferences();
        // The desktop runs 1280 x 800; 1024 x 768 exists at 75 Hz only.
        DisplayDescription main = Display(1, 0,
                                          {{1280, 800, 32, 60.0, false},
                                           {1024, 768, 32, 75.0, false},
                                           {800, 600, 32, 60.0, false},
                                           {800, 600, 32, 60.0, true},
                                           {640, 480, 16, 60.0, false}},
                                          0);
        main.isMain = true;
        nPlatform::SetDisplaysForTesting({main, Display(2, 1280, {{1920, 1080, 32, 60.0, false}}, 0)});
        nMacDisplay::SetGameWindowLayer(&mLayer);
    }

    void TearDown() override
    {
        nMacDisplay::ResetGameDisplayForTesting();
        nMacDisplay::SetGameWindowLayer(nullptr);
        if (mLayer.window)
            nPlatform::DisposeWindow(mLayer.window);
        nPlatform::SetDisplaysForTesting({});
        ForgetDisplayPreferences();
    }

    void MakeShownGameWindow()
    {
        mLayer.window = nPlatform::CreateWindow(Bounds{0, 0, 800, 600}, nPlatform::WindowKind::kDocument, false);
        ASSERT_NE(mLayer.window, nullptr);
        nPlatform::ShowWindow(mLayer.window);
    }

    static Settings Windowed(int16_t width, int16_t height, int32_t x, int32_t y)
    {
        Settings settings = GameDisplay::WindowedDefaults();
        settings.width = width;
        settings.height = height;
        settings.windowX = x;
        settings.windowY = y;
        return settings;
    }

    static Settings FullScreen(int16_t width, int16_t height, int32_t refresh)
    {
        Settings settings = GameDisplay::WindowedDefaults();
        settings.mode = GameDisplay::kModeFullScreen;
        settings.width = width;
        settings.height = height;
        settings.refresh = refresh;
        return settings;
    }

    FakeWindowLayer mLayer;
};

TEST_F(GameDisplayTest, StartsWithNoGameDisplay)
{
    Settings state{};
    GameDisplay::GetState(&state);
    EXPECT_EQ(state.mode, GameDisplay::kModeNone);
    EXPECT_EQ(state.windowX, GameDisplay::kPositionUnset);
    EXPECT_EQ(state.flags, GameDisplay::kFlagBackdrop);
    EXPECT_FALSE(GameDisplay::IsFullScreen());
    EXPECT_FALSE(GameDisplay::IsWindowed());
    Rect bounds{1, 1, 1, 1};
    EXPECT_FALSE(GameDisplay::GetGameBounds(&bounds));
    EXPECT_EQ(bounds.right, 0);
    EXPECT_EQ(GameDisplay::SwitchState(GameDisplay::kModeFullScreen), paramErr);
}

TEST_F(GameDisplayTest, WindowedModeCentresAnUnsetPositionAndReopensASetOne)
{
    MakeShownGameWindow();
    ASSERT_EQ(GameDisplay::SetMode(Windowed(640, 480, GameDisplay::kPositionUnset, 0)), 0);
    EXPECT_TRUE(GameDisplay::IsWindowed());
    EXPECT_EQ(nPlatform::GetContentBounds(mLayer.window), (Bounds{320, 160, 960, 640}));
    Rect bounds{};
    ASSERT_TRUE(GameDisplay::GetGameBounds(&bounds));
    EXPECT_EQ(bounds.right, 640);
    EXPECT_EQ(bounds.bottom, 480);

    // The player drags the window; the state follows it.
    nPlatform::SetContentBounds(mLayer.window, Bounds{100, 50, 740, 530});
    Settings state{};
    GameDisplay::GetState(&state);
    EXPECT_EQ(state.windowX, 100);
    EXPECT_EQ(state.windowY, 50);

    ASSERT_EQ(GameDisplay::SwitchState(GameDisplay::kModeNone), 0);
    nPlatform::SetContentBounds(mLayer.window, Bounds{0, 0, 10, 10});
    ASSERT_EQ(GameDisplay::SetMode(state), 0);
    EXPECT_EQ(nPlatform::GetContentBounds(mLayer.window), (Bounds{100, 50, 740, 530}));
}

TEST_F(GameDisplayTest, WindowedPositionsAreRelativeToTheirDisplay)
{
    MakeShownGameWindow();
    Settings settings = Windowed(800, 600, 10, 20);
    settings.display = 2;
    ASSERT_EQ(GameDisplay::SetMode(settings), 0);
    EXPECT_EQ(nPlatform::GetContentBounds(mLayer.window), (Bounds{1290, 20, 2090, 620}));
    EXPECT_EQ(GameDisplay::GetGameDisplayID(), 2u);
}

TEST_F(GameDisplayTest, ARecordEqualToTheLiveStateChangesNothing)
{
    MakeShownGameWindow();
    ASSERT_EQ(GameDisplay::SetMode(Windowed(800, 600, 5, 5)), 0);
    Settings settings{};
    GameDisplay::GetState(&settings);
    const int moves = mLayer.moves;
    EXPECT_EQ(GameDisplay::SetMode(settings), 0);
    EXPECT_EQ(mLayer.moves, moves);
    Settings other = settings;
    other.refresh = 0x003C0000;
    // The refresh rate plays no part in comparing windowed records.
    EXPECT_EQ(GameDisplay::SetMode(other), 0);
    EXPECT_EQ(mLayer.moves, moves);
}

TEST_F(GameDisplayTest, WithoutAGameWindowWindowedModeKeepsThePositionAsGiven)
{
    ASSERT_EQ(GameDisplay::SetMode(Windowed(1024, 768, 7, 9)), 0);
    Settings state{};
    GameDisplay::GetState(&state);
    EXPECT_EQ(state.mode, GameDisplay::kModeWindowed);
    EXPECT_EQ(state.display, 1u);
    EXPECT_EQ(state.width, 1024);
    EXPECT_EQ(state.windowX, 7);
    EXPECT_EQ(state.windowY, 9);
}

TEST_F(GameDisplayTest, SwitchingToFullScreenForASizeTheDisplayCannotShowBeepsAndStaysWindowed)
{
    MakeShownGameWindow();
    ASSERT_EQ(GameDisplay::SetMode(Windowed(900, 700, 0, 0)), 0);
    EXPECT_EQ(GameDisplay::SwitchState(GameDisplay::kModeFullScreen), paramErr);
    EXPECT_EQ(nPlatform::BeepCount(), 1u);
    EXPECT_TRUE(GameDisplay::IsWindowed());
    EXPECT_FALSE(nPlatform::IsDisplayCaptured(1));
}

TEST_F(GameDisplayTest, FullScreenCapturesSwitchesAndFitsTheGameWindow)
{
    MakeShownGameWindow();
    nPlatform::PreferencesSetValue(nPlatform::CurrentApplicationId(), "Mirls2PreferStretched",
                                   nPlatform::PropertyValue::MakeBoolean(false));
    ASSERT_EQ(GameDisplay::SetMode(FullScreen(800, 600, 0)), 0);
    EXPECT_TRUE(GameDisplay::IsFullScreen());
    EXPECT_TRUE(nPlatform::IsDisplayCaptured(1));
    EXPECT_FALSE(nPlatform::IsMenuBarVisible());
    DisplayMode current;
    ASSERT_TRUE(nPlatform::GetCurrentDisplayMode(1, &current));
    EXPECT_EQ(current.width, 800);
    EXPECT_FALSE(current.stretched);
    EXPECT_EQ(nPlatform::GetContentBounds(mLayer.window), (Bounds{0, 0, 800, 600}));
    nPlatform::Port* port = GameDisplay::GetFullScreenPort();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->Width(), 800);
    EXPECT_EQ(nPlatform::GetPort(), port);
    Settings state{};
    GameDisplay::GetState(&state);
    EXPECT_EQ(state.refresh, 0x003C0000);
    EXPECT_EQ(state.resFlags, 0u);
    Rect bounds{};
    ASSERT_TRUE(GameDisplay::GetGameBounds(&bounds));
    EXPECT_EQ(bounds.right, 800);

    ASSERT_EQ(GameDisplay::SwitchState(GameDisplay::kModeNone), 0);
    EXPECT_FALSE(nPlatform::IsDisplayCaptured(1));
    EXPECT_TRUE(nPlatform::IsMenuBarVisible());
    EXPECT_EQ(GameDisplay::GetFullScreenPort(), nullptr);
    ASSERT_TRUE(nPlatform::GetCurrentDisplayMode(1, &current));
    EXPECT_EQ(current.width, 1280);
}

TEST_F(GameDisplayTest, FullScreenPrefersAStretchedModeByDefault)
{
    ASSERT_EQ(GameDisplay::SetMode(FullScreen(800, 600, 0)), 0);
    DisplayMode current;
    ASSERT_TRUE(nPlatform::GetCurrentDisplayMode(1, &current));
    EXPECT_TRUE(current.stretched);
    Settings state{};
    GameDisplay::GetState(&state);
    EXPECT_EQ(state.resFlags, GameDisplay::kResFlagStretched);
}

TEST_F(GameDisplayTest, FullScreenAtARateTheDisplayLacksTakesTheBestModeOfThatSize)
{
    ASSERT_EQ(GameDisplay::SetMode(FullScreen(1024, 768, 0x003C0000)), 0);
    DisplayMode current;
    ASSERT_TRUE(nPlatform::GetCurrentDisplayMode(1, &current));
    EXPECT_EQ(current.width, 1024);
    EXPECT_EQ(current.refreshRate, 75.0);
    Settings state{};
    GameDisplay::GetState(&state);
    EXPECT_EQ(state.refresh, 75 << 16);
}

TEST_F(GameDisplayTest, WithoutCaptureTheBackdropCoversTheDesktop)
{
    GameDisplay::SetCaptureAll(false);
    ASSERT_EQ(GameDisplay::SetMode(FullScreen(800, 600, 0)), 0);
    EXPECT_FALSE(nPlatform::IsDisplayCaptured(1));
    EXPECT_EQ(GameDisplay::GetFullScreenPort(), nullptr);
    nPlatform::Window* backdrop = nPlatform::FrontWindow();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(nPlatform::GetContentBounds(backdrop), nPlatform::DesktopBounds());
    ASSERT_EQ(GameDisplay::SwitchState(GameDisplay::kModeNone), 0);
    EXPECT_FALSE(nPlatform::IsWindowVisible(backdrop));
}

TEST_F(GameDisplayTest, FullScreenAndWindowedSwitchBackAndForth)
{
    MakeShownGameWindow();
    ASSERT_EQ(GameDisplay::SetMode(Windowed(800, 600, 30, 40)), 0);
    ASSERT_EQ(GameDisplay::SwitchState(GameDisplay::kModeFullScreen), 0);
    EXPECT_TRUE(GameDisplay::IsFullScreen());
    EXPECT_EQ(nPlatform::GetContentBounds(mLayer.window), (Bounds{0, 0, 800, 600}));
    ASSERT_EQ(GameDisplay::SwitchState(GameDisplay::kModeWindowed), 0);
    EXPECT_TRUE(GameDisplay::IsWindowed());
    EXPECT_FALSE(nPlatform::IsDisplayCaptured(1));
    EXPECT_EQ(nPlatform::GetContentBounds(mLayer.window), (Bounds{30, 40, 830, 640}));
}

TEST_F(GameDisplayTest, UnknownModesAreRefused)
{
    Settings settings = GameDisplay::WindowedDefaults();
    settings.mode = 7;
    EXPECT_EQ(GameDisplay::SetMode(settings), paramErr);
}

TEST_F(GameDisplayTest, OnlyTheOutermostSuspendAndResumeAct)
{
    ASSERT_EQ(GameDisplay::SetMode(FullScreen(800, 600, 0)), 0);
    GameDisplay::Suspend();
    EXPECT_FALSE(nPlatform::IsDisplayCaptured(1));
    EXPECT_TRUE(nPlatform::IsMenuBarVisible());
    DisplayMode current;
    ASSERT_TRUE(nPlatform::GetCurrentDisplayMode(1, &current));
    EXPECT_EQ(current.width, 1280);
    GameDisplay::Suspend();
    GameDisplay::Resume();
    EXPECT_FALSE(nPlatform::IsDisplayCaptured(1));
    GameDisplay::Resume();
    EXPECT_TRUE(nPlatform::IsDisplayCaptured(1));
    EXPECT_FALSE(nPlatform::IsMenuBarVisible());
    ASSERT_TRUE(nPlatform::GetCurrentDisplayMode(1, &current));
    EXPECT_EQ(current.width, 800);
    EXPECT_NE(GameDisplay::GetFullScreenPort(), nullptr);
    // A resume too many changes nothing.
    GameDisplay::Resume();
    GameDisplay::Suspend();
    EXPECT_FALSE(nPlatform::IsDisplayCaptured(1));
    GameDisplay::Resume();
    EXPECT_TRUE(nPlatform::IsDisplayCaptured(1));
}

TEST_F(GameDisplayTest, WindowedSuspendOnlyCounts)
{
    MakeShownGameWindow();
    ASSERT_EQ(GameDisplay::SetMode(Windowed(800, 600, 0, 0)), 0);
    nPlatform::HideMenuBar();
    GameDisplay::Suspend();
    EXPECT_FALSE(nPlatform::IsMenuBarVisible());
    GameDisplay::Resume();
    nPlatform::ShowMenuBar();
}

TEST_F(GameDisplayTest, TheMirroredDisplayWithTheSmallestScreenIsTheMainOne)
{
    DisplayDescription big = Display(1, 0, {{1280, 800, 32, 60.0, false}, {1024, 768, 32, 60.0, false}}, 0);
    big.isMain = true;
    big.inMirrorSet = true;
    DisplayDescription small = Display(2, 0, {{1024, 768, 32, 60.0, false}, {1600, 1200, 16, 60.0, false}}, 0);
    small.inMirrorSet = true;
    DisplayDescription noDeepModes = Display(3, 0, {{640, 480, 16, 60.0, false}}, 0);
    noDeepModes.inMirrorSet = true;
    nPlatform::SetDisplaysForTesting({big, small, noDeepModes});
    EXPECT_EQ(GameDisplay::GetMainDisplayID(), 2u);
    EXPECT_EQ(GameDisplay::GetGameDisplayID(), 2u);
    big.inMirrorSet = false;
    nPlatform::SetDisplaysForTesting({big, small});
    EXPECT_EQ(GameDisplay::GetMainDisplayID(), 1u);
}

TEST_F(GameDisplayTest, ThePreferredDisplayCountsOnlyWhileActive)
{
    nPlatform::PreferencesSetValue(nPlatform::CurrentApplicationId(), "GameDisplayID",
                                   nPlatform::PropertyValue::MakeInteger(2));
    EXPECT_EQ(GameDisplay::GetGameDisplayID(), 2u);
    nPlatform::PreferencesSetValue(nPlatform::CurrentApplicationId(), "GameDisplayID",
                                   nPlatform::PropertyValue::MakeInteger(5));
    EXPECT_EQ(GameDisplay::GetGameDisplayID(), 1u);
    EXPECT_TRUE(GameDisplay::IsDisplayActive(2));
    EXPECT_FALSE(GameDisplay::IsDisplayActive(5));
}

TEST_F(GameDisplayTest, TheFixedListThroughTheDefaultFilterGivesSevenResolutions)
{
    GameDisplay::SetDefaultFilter(&DefaultResolutionFilter);
    const int count = GameDisplay::GetResolutions(static_cast<CGDirectDisplayID>(-1), nullptr, nullptr);
    ASSERT_EQ(count, 7);
    std::vector<GameDisplay::Res> resolutions(static_cast<size_t>(count));
    EXPECT_EQ(GameDisplay::GetResolutions(static_cast<CGDirectDisplayID>(-1), resolutions.data(), nullptr), 7);
    EXPECT_EQ(resolutions.front().width, 800);
    EXPECT_EQ(resolutions.front().height, 600);
    EXPECT_EQ(resolutions.back().width, 1440);
    EXPECT_EQ(resolutions.back().height, 900);
    for (size_t index = 1; index < resolutions.size(); ++index)
        EXPECT_TRUE(resolutions[index - 1] < resolutions[index]);
}

TEST_F(GameDisplayTest, ADisplaysResolutionsAreItsDistinctDeepModes)
{
    // No filter: everything 32-bit, stretched modes apart from plain ones.
    std::vector<GameDisplay::Res> resolutions(8);
    ASSERT_EQ(GameDisplay::GetResolutions(0, resolutions.data(), nullptr), 4);
    EXPECT_EQ(resolutions[0].width, 800);
    EXPECT_EQ(resolutions[0].stretched, 0u);
    EXPECT_EQ(resolutions[1].width, 800);
    EXPECT_EQ(resolutions[1].stretched, 1u);
    EXPECT_EQ(resolutions[3].width, 1280);
    EXPECT_EQ(GameDisplay::GetResolutions(0, nullptr, &DefaultResolutionFilter), 3);
}

TEST_F(GameDisplayTest, RefreshRatesOfOneResolution)
{
    DisplayDescription display = Display(1, 0,
                                         {{1024, 768, 32, 85.0, false},
                                          {1024, 768, 32, 59.94, false},
                                          {1024, 768, 32, 85.0, true},
                                          {1024, 768, 32, 0.0, false},
                                          {1024, 768, 16, 70.0, false},
                                          {800, 600, 32, 72.0, false}},
                                         0);
    nPlatform::SetDisplaysForTesting({display});
    std::vector<int32_t> rates;
    ASSERT_EQ(GameDisplay::GetRefreshRates(1, 1024, 768, &rates, nullptr), 2);
    EXPECT_EQ(rates[0], static_cast<int32_t>(59.94 * 65536.0));
    EXPECT_EQ(rates[1], 85 << 16);
    EXPECT_EQ(GameDisplay::GetRefreshRates(1, 1024, 768, &rates, &DefaultResolutionFilter), 2);
}

TEST_F(GameDisplayTest, SettingsReadTheirDefaultsAndRoundTrip)
{
    Settings read{};
    GameDisplay::ReadSettings(&read, nullptr);
    EXPECT_EQ(read.mode, GameDisplay::kModeFullScreen);
    EXPECT_EQ(read.width, 800);
    EXPECT_EQ(read.height, 600);
    EXPECT_EQ(read.depth, 32);
    EXPECT_EQ(read.windowX, GameDisplay::kPositionUnset);
    EXPECT_EQ(read.flags, 1u);
    const Settings defaults = GameDisplay::WindowedDefaults();
    GameDisplay::ReadSettings(&read, &defaults);
    EXPECT_EQ(read.mode, GameDisplay::kModeWindowed);

    const Settings written{GameDisplay::kModeFullScreen, 2, 1024, 768, 32, 0x004B0000, -5, 12, 3, 1};
    ASSERT_TRUE(GameDisplay::WriteSettings(written));
    GameDisplay::ReadSettings(&read, &defaults);
    EXPECT_EQ(read.mode, written.mode);
    EXPECT_EQ(read.display, written.display);
    EXPECT_EQ(read.width, written.width);
    EXPECT_EQ(read.height, written.height);
    EXPECT_EQ(read.refresh, written.refresh);
    EXPECT_EQ(read.windowX, written.windowX);
    EXPECT_EQ(read.windowY, written.windowY);
    EXPECT_EQ(read.flags, written.flags);
    EXPECT_EQ(read.resFlags, written.resFlags);
}

TEST_F(GameDisplayTest, StoringAResolutionChosenInTheGame)
{
    StoreGameDisplaySettings(1280, 800, 60, false);
    const Settings defaults = GameDisplay::WindowedDefaults();
    Settings read{};
    GameDisplay::ReadSettings(&read, &defaults);
    EXPECT_EQ(read.mode, GameDisplay::kModeFullScreen);
    EXPECT_EQ(read.width, 1280);
    EXPECT_EQ(read.height, 800);
    EXPECT_EQ(read.refresh, 60 << 16);
    StoreGameDisplaySettings(1024, 768, 85, true);
    GameDisplay::ReadSettings(&read, &defaults);
    EXPECT_EQ(read.mode, GameDisplay::kModeWindowed);
    EXPECT_EQ(read.width, 1024);
    // Windowed play keeps the stored full-screen rate.
    EXPECT_EQ(read.refresh, 60 << 16);
}

TEST(GameDisplayFlags, SwitchesAndRequests)
{
    EXPECT_TRUE(GetDirtyRectsEnabled());
    SetDirtyRectsEnabled(false);
    EXPECT_FALSE(GetDirtyRectsEnabled());
    SetDirtyRectsEnabled(true);
    EXPECT_FALSE(TakeFullRedrawRequest());
    RequestFullRedraw();
    EXPECT_TRUE(TakeFullRedrawRequest());
    EXPECT_FALSE(TakeFullRedrawRequest());
    GameDisplay::SetResumeFlag();
    EXPECT_TRUE(GameDisplay::TakeResumeFlag());
    EXPECT_FALSE(GameDisplay::TakeResumeFlag());
    EXPECT_TRUE(GetDirtyRectsPreference());
}

TEST(GameDisplayFilter, DefaultResolutionFilterBounds)
{
    struct Case {
        int32_t width, height, depth;
        bool stretched;
        bool accepted;
    } const cases[] = {
        {800, 600, 32, false, true},   {2048, 2048, 32, false, true}, {799, 600, 32, false, false},
        {800, 599, 32, false, false},  {2049, 900, 32, false, false}, {1024, 768, 16, false, false},
        {1024, 768, 32, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultResolutionFilter(1, c.width, c.height, c.depth, 0, c.stretched), c.accepted)
            << c.width << "x" << c.height;
}

} // namespace
