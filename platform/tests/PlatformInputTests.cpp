#include "platform/PlatformInput.h"

#include "platform/PlatformDisplay.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

namespace {

class PlatformInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void SetUp() override { ASSERT_TRUE(nPlatform::InitVideo()); }
    void TearDown() override
    {
        nPlatform::SetLiveInputForTesting(nullptr);
        nPlatform::SetKeyboardLayoutForTesting(nullptr);
        nPlatform::SetKeyboardScriptCodePageForTesting(0);
        nPlatform::SetMouseCoupled(true);
    }
};

TEST_F(PlatformInput, ScancodesGiveTheClassicKeyCodes)
{
    const struct {
        SDL_Scancode scancode;
        int macKey;
    } cases[] = {
        {SDL_SCANCODE_A, 0x00},      {SDL_SCANCODE_RETURN, 0x24}, {SDL_SCANCODE_KP_ENTER, 0x4C},
        {SDL_SCANCODE_ESCAPE, 0x35}, {SDL_SCANCODE_LGUI, 0x37},   {SDL_SCANCODE_RGUI, 0x37},
        {SDL_SCANCODE_LALT, 0x3A},   {SDL_SCANCODE_RCTRL, 0x3B},  {SDL_SCANCODE_F10, 0x6D},
        {SDL_SCANCODE_F1, 0x7A},     {SDL_SCANCODE_INSERT, 0x72}, {SDL_SCANCODE_PRINTSCREEN, 0x69},
        {SDL_SCANCODE_UP, 0x7E},     {SDL_SCANCODE_5, 0x17},      {SDL_SCANCODE_UNKNOWN, nPlatform::kNoMacKey},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nPlatform::MacKeyCodeForScancode(c.scancode), c.macKey) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(nPlatform::ScancodeForMacKeyCode(0x37), static_cast<uint32_t>(SDL_SCANCODE_LGUI));
    EXPECT_EQ(nPlatform::ScancodeForMacKeyCode(0x34), 0u);
}

TEST_F(PlatformInput, LiveStateComesFromTheTestWhileItIsSet)
{
    nPlatform::LiveInputForTesting live;
    live.keys.set(0x37);
    live.buttons = 1;
    live.mouseX = 10;
    live.mouseY = 20;
    live.warpMovesMouse = false;
    nPlatform::SetLiveInputForTesting(&live);
    EXPECT_TRUE(nPlatform::GetKeyMap().test(0x37));
    EXPECT_EQ(nPlatform::GetMouseButtons(), 1u);
    nPlatform::WarpMouse(300, 400);
    int32_t x = 0;
    int32_t y = 0;
    nPlatform::GetMouseLocation(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);

    live.warpMovesMouse = true;
    nPlatform::SetLiveInputForTesting(&live);
    nPlatform::WarpMouse(300, 400);
    nPlatform::GetMouseLocation(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 400);
}

TEST_F(PlatformInput, LayoutCharactersOfTheDefaultKeymap)
{
    // The dummy driver has SDL's US keymap.
    const nPlatform::KeyCharacters a = nPlatform::GetKeyCharacters(0x00);
    EXPECT_EQ(a.unshifted, U'a');
    EXPECT_EQ(a.shifted, U'A');
    EXPECT_EQ(nPlatform::GetKeyCharacters(0x1B).unshifted, U'-');
    // Return types no character of its own.
    EXPECT_EQ(nPlatform::GetKeyCharacters(0x24).unshifted, U'\0');
    EXPECT_EQ(nPlatform::GetKeyCharacters(200).unshifted, U'\0');
}

TEST_F(PlatformInput, ScriptOfTheLocaleUnlessATestSetsOne)
{
    const char* saved = std::getenv("LC_ALL");
    const std::string previous = saved ? saved : "";
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(nPlatform::KeyboardScriptCodePage(), 10001u);
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(nPlatform::KeyboardScriptCodePage(), 10000u);
    setenv("LC_ALL", "zh_TW.UTF-8", 1);
    EXPECT_EQ(nPlatform::KeyboardScriptCodePage(), 10002u);
    nPlatform::SetKeyboardScriptCodePageForTesting(10007);
    EXPECT_EQ(nPlatform::KeyboardScriptCodePage(), 10007u);
    if (saved)
        setenv("LC_ALL", previous.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST_F(PlatformInput, CouplingIsRememberedEvenWithoutRelativeMode)
{
    EXPECT_TRUE(nPlatform::IsMouseCoupled());
    nPlatform::SetMouseCoupled(false);
    EXPECT_FALSE(nPlatform::IsMouseCoupled());
}

} // namespace
