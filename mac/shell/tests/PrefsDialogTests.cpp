#include "mac/shell/PrefsDialog.h"

#include "mac/include/MacShellServices.h"
#include "mac/shell/tests/ShellTestSupport.h"
#include "platform/PlatformGestalt.h"
#include "platform/tests/PlatformTestEvents.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

namespace {

nPlatform::DisplayMode Mode(int32_t width, int32_t height, double hertz)
{
    nPlatform::DisplayMode mode;
    mode.width = width;
    mode.height = height;
    mode.refreshRate = hertz;
    return mode;
}

nPlatform::DisplayDescription Display(nPlatform::DisplayId id, int32_t left, bool isMain)
{
    nPlatform::DisplayDescription display;
    display.id = id;
    display.left = left;
    display.isMain = isMain;
    // The current mode first: 1280 x 800.
    display.modes = {Mode(1280, 800, 60), Mode(1024, 768, 60), Mode(1024, 768, 75), Mode(800, 600, 0)};
    display.currentMode = 0;
    return display;
}

GameDisplay::Settings Stored(int32_t mode, int16_t width, int16_t height, int32_t refresh)
{
    GameDisplay::Settings settings = GameDisplay::WindowedDefaults();
    settings.mode = mode;
    settings.width = width;
    settings.height = height;
    settings.refresh = refresh;
    return settings;
}

class PrefsDialog : public ::testing::Test {
protected:
    void SetUp() override { nPlatform::SetDisplaysForTesting({Display(1, 0, true)}); }
    void TearDown() override
    {
        nPlatform::SetDisplaysForTesting({});
        nPlatform::ResetMachineAnswersForTesting();
    }

    std::vector<std::string> EnabledResolutions(const PrefsDialogState& state) const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < state.resolutions.size(); ++i) {
            if (state.resolutionEnabled[i])
                names.push_back(std::to_string(state.resolutions[i].width) + "x" +
                                std::to_string(state.resolutions[i].height));
        }
        return names;
    }
};

TEST_F(PrefsDialog, WindowedOnA1280x800DisplayOffersOnly800x600)
{
    PrefsDialogState state;
    ASSERT_EQ(PrefsDialogOpen(Stored(GameDisplay::kModeWindowed, 1024, 768, 0), state, &DefaultResolutionFilter),
              noErr);
    // The limits are 1270 x 766 without a menu bar.
    EXPECT_EQ(EnabledResolutions(state), std::vector<std::string>{"800x600"});
    EXPECT_GT(state.resolutions.size(), 1u);
    EXPECT_EQ(state.width, 800);
    EXPECT_EQ(state.height, 600);
    EXPECT_EQ(state.pref[3].value, 1);
    EXPECT_EQ(state.pref[2].value, 1);
    EXPECT_EQ(state.pref[1].value, 0);
    // One display: nothing to choose, and the preferred display is stored.
    EXPECT_FALSE(state.pref[5].enabled);
    EXPECT_EQ(state.display, 0u);
    // No refresh rate in a window.
    EXPECT_FALSE(state.pref[4].enabled);
}

TEST_F(PrefsDialog, RefreshPopUpFollowsTheResolution)
{
    PrefsDialogState state;
    // A size without refresh rates: item 1, disabled, any rate.
    PrefsDialogOpen(Stored(GameDisplay::kModeFullScreen, 800, 600, 60 << 16), state, &DefaultResolutionFilter);
    EXPECT_EQ(state.refreshItem, 1);
    EXPECT_FALSE(state.pref[4].enabled);
    EXPECT_EQ(state.refresh, 0);

    PrefsDialogOpen(Stored(GameDisplay::kModeFullScreen, 1024, 768, 75 << 16), state, &DefaultResolutionFilter);
    EXPECT_EQ(state.refreshRates, (std::vector<int32_t>{60 << 16, 75 << 16}));
    EXPECT_EQ(state.refreshItem, 4);
    EXPECT_TRUE(state.pref[4].enabled);
    EXPECT_EQ(EnabledResolutions(state), (std::vector<std::string>{"800x600", "1024x768", "1280x800"}));

    EXPECT_TRUE(PrefsDialogCommand(state, kPrefsCommandRefresh, 3));
    EXPECT_EQ(state.refresh, 60 << 16);
    EXPECT_TRUE(PrefsDialogCommand(state, kPrefsCommandRefresh, 1));
    EXPECT_EQ(state.refresh, 0);

    // Choosing 1280 x 800 rebuilds the rates; a rate not in the new list
    // gives way to any rate.
    state.refresh = 75 << 16;
    EXPECT_TRUE(PrefsDialogCommand(state, kPrefsCommandResolution, 3));
    EXPECT_EQ(state.width, 1280);
    EXPECT_EQ(state.height, 800);
    EXPECT_EQ(state.refreshRates, std::vector<int32_t>{60 << 16});
    EXPECT_EQ(state.refreshItem, 1);
    EXPECT_EQ(state.refresh, 0);

    // Going to a window limits the sizes again.
    EXPECT_TRUE(PrefsDialogCommand(state, kPrefsCommandWindowed, 0));
    EXPECT_EQ(state.mode, GameDisplay::kModeWindowed);
    EXPECT_EQ(state.width, 800);
    EXPECT_FALSE(state.pref[4].enabled);
}

TEST_F(PrefsDialog, SeveralDisplaysAndTheGameOptions)
{
    nPlatform::SetDisplaysForTesting({Display(1, 0, true), Display(2, 1280, false)});
    PrefsDialogState state;
    GameDisplay::Settings stored = Stored(GameDisplay::kModeWindowed, 800, 600, 0);
    stored.display = 2;
    PrefsDialogOpen(stored, state, &DefaultResolutionFilter);
    EXPECT_TRUE(state.pref[5].enabled);
    EXPECT_EQ(state.display, 2u);

    state.gameOptionsInstalled = true;
    state.gameOption[1] = {false, 1};
    EXPECT_TRUE(PrefsDialogCommand(state, kPrefsCommandFullScreen, 0));
    EXPECT_TRUE(state.gameOption[1].enabled);
    EXPECT_EQ(state.mode, GameDisplay::kModeFullScreen);
    EXPECT_TRUE(PrefsDialogCommand(state, kPrefsCommandWindowed, 0));
    EXPECT_FALSE(state.gameOption[1].enabled);

    // The display changed: dirty rectangles follow the preference where the
    // driver needs no exception.
    EXPECT_TRUE(PrefsDialogCommand(state, kPrefsCommandMonitorChanged, 2));
    EXPECT_TRUE(state.gameOption[2].enabled);

    EXPECT_TRUE(PrefsDialogCommand(state, kHICommandCancel, 0));
    EXPECT_TRUE(state.quit);
    EXPECT_FALSE(state.accepted);
}

TEST_F(PrefsDialog, DriverExceptionOnlyForOneSystemAndOneCardFamily)
{
    EXPECT_FALSE(DirtyRectsDriverException(1));
    nPlatform::SetGestaltAnswerForTesting(nPlatform::kGestaltSystemVersion, true, 0x1043);
    EXPECT_FALSE(DirtyRectsDriverException(1));
    const struct {
        uint32_t vendor;
        uint32_t device;
        bool applies;
    } cards[] = {{0x10DE, 0x0312, true}, {0x10DE, 0x0412, false}, {0x1002, 0x0312, false}};
    for (const auto& card : cards) {
        nPlatform::SetGraphicsCardIdsForTesting(card.vendor, card.device);
        EXPECT_EQ(DirtyRectsDriverException(1), card.applies) << std::hex << card.vendor << " " << card.device;
    }

    nPlatform::SetGraphicsCardIdsForTesting(0x10DE, 0x0312);
    PrefsDialogState state;
    PrefsDialogOpen(Stored(GameDisplay::kModeWindowed, 800, 600, 0), state, &DefaultResolutionFilter);
    state.gameOptionsInstalled = true;
    state.gameOption[2] = {true, 1};
    EXPECT_TRUE(PrefsDialogCommand(state, kPrefsCommandMonitorChanged, 1));
    EXPECT_FALSE(state.gameOption[2].enabled);
    EXPECT_EQ(state.gameOption[2].value, 0);
    EXPECT_FALSE(GetDirtyRectsOption());
}

TEST(ShellStartupOptions, DriverExceptionTurnsDirtyRectanglesOffWhateverThePreference)
{
    const std::string root = nShellTest::MakeScratchInstall();
    const nShellTest::sChildOutcome outcome = nShellTest::RunInChild(root, [] {
        PrefSetBool("Mirls2DirtyRects", true);
        const bool hostStarts = StartupDisplayOptions();
        nShellTest::Report(std::string("host ") + (hostStarts ? "starts" : "stops") +
                           (GetDirtyRectsEnabled() ? " dirty" : " full"));
        nPlatform::SetGestaltAnswerForTesting(nPlatform::kGestaltSystemVersion, true, 0x1043);
        nPlatform::SetGraphicsCardIdsForTesting(0x10DE, 0x0342);
        const bool exceptionStarts = StartupDisplayOptions();
        nShellTest::Report(std::string("exception ") + (exceptionStarts ? "starts" : "stops") +
                           (GetDirtyRectsEnabled() ? " dirty" : " full"));
    });
    EXPECT_EQ(outcome.Joined(), "host starts dirty\nexception starts full\n");
}

TEST(ShellStartupOptions, CommandKeyHeldOpensTheDialogAndCancelStopsTheStart)
{
    const std::string root = nShellTest::MakeScratchInstall();
    const nShellTest::sChildOutcome outcome = nShellTest::RunInChild(root, [] {
        nPlatform::LiveInputForTesting held;
        held.keys.set(55);
        nPlatform::SetLiveInputForTesting(&held);
        nPlatform::InitVideo();
        nPlatformTest::PushKey(nPlatformTest::kPress, nPlatformTest::kKeyEscape, nPlatformTest::kNoModifiers);
        nShellTest::Report(StartupDisplayOptions() ? "starts" : "stops");
        // Without the key, and without "show at every start", no dialog.
        nPlatform::SetLiveInputForTesting(nullptr);
        nShellTest::Report(StartupDisplayOptions() ? "starts" : "stops");
    });
    EXPECT_EQ(outcome.Joined(), "stops\nstarts\n");
}

TEST(ShellStartupOptions, JapanesePlayersAreWarnedOnceAboutFullScreenTextInput)
{
    const struct {
        const char* language;
        int32_t mode;
        const char* expected;
    } cases[] = {
        {"Japanese", GameDisplay::kModeFullScreen, "caution: JapaneseInputWarning\n"},
        {"Japanese", GameDisplay::kModeWindowed, ""},
        {"French", GameDisplay::kModeFullScreen, ""},
    };
    for (const auto& c : cases) {
        const std::string root = nShellTest::MakeScratchInstall("Code CL62820 Data CL62820\n", c.language);
        const int32_t mode = c.mode;
        const nShellTest::sChildOutcome outcome = nShellTest::RunInChild(root, [mode] {
            PrefSetInt("GameDisplayMode", mode);
            JapaneseInputWarning();
            JapaneseInputWarning();
        });
        EXPECT_EQ(outcome.Joined(), c.expected) << c.language << " " << c.mode;
    }
}

} // namespace
