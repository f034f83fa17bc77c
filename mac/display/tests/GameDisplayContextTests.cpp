// The current GL context follows the game display: it draws into the game
// window in windowed play and into the captured display's port in full
// screen, lets go of the display while the game is suspended and takes it
// back on resume.

#include "mac/include/GameDisplay.h"

#include "mac/display/GameWindowLayer.h"
#include "mac/display/tests/GameDisplayTestHooks.h"
#include "platform/PlatformAGL.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformWindow.h"
#include "platform/tests/PlatformGLTestHooks.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace nGameDisplayContextTest {

class ContextWindowLayer : public nMacDisplay::GameWindowLayer {
public:
    nPlatform::Window* GameWindow() override { return window; }
    void MoveGameWindow(const nPlatform::Bounds& content) override { nPlatform::SetContentBounds(window, content); }

    nPlatform::Window* window = nullptr;
};

class GameDisplayContext : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        nPlatform::UseSoftwareGLForTesting();
    }

    void SetUp() override
    {
        nPlatform::DisplayDescription display;
        display.id = 1;
        display.isMain = true;
        display.modes = {{1280, 800, 32, 60.0, false}, {800, 600, 32, 60.0, false}};
        nPlatform::SetDisplaysForTesting({display});
        nMacDisplay::SetGameWindowLayer(&mLayer);
        mLayer.window = nPlatform::CreateWindow(nPlatform::Bounds{0, 0, 100, 100}, nPlatform::WindowKind::kDocument,
                                                false);
        ASSERT_NE(mLayer.window, nullptr);
        nPlatform::ShowWindow(mLayer.window);

        const GLint attributes[] = {AGL_RGBA, AGL_DOUBLEBUFFER, AGL_NONE};
        GDHandle device = nullptr;
        DMGetGDeviceByDisplayID(1, &device, false);
        mFormat = aglChoosePixelFormat(&device, 1, attributes);
        ASSERT_NE(mFormat, nullptr);
        mContext = aglCreateContext(mFormat, nullptr);
        ASSERT_NE(mContext, nullptr);
        ASSERT_EQ(aglSetCurrentContext(mContext), GL_TRUE);
    }

    void TearDown() override
    {
        nMacDisplay::ResetGameDisplayForTesting();
        aglSetCurrentContext(nullptr);
        aglDestroyContext(mContext);
        aglDestroyPixelFormat(mFormat);
        nMacDisplay::SetGameWindowLayer(nullptr);
        nPlatform::DisposeWindow(mLayer.window);
        nPlatform::ResetGLStateForTesting();
        nPlatform::SetDisplaysForTesting({});
    }

    // The size of the image the context shows.
    void SwappedSize(int32_t* width, int32_t* height)
    {
        aglSwapBuffers(mContext);
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(nPlatform::LastSwapForTesting(&pixels, width, height));
    }

    static GameDisplay::Settings Mode(int32_t mode, int16_t width, int16_t height)
    {
        GameDisplay::Settings settings = GameDisplay::WindowedDefaults();
        settings.mode = mode;
        settings.width = width;
        settings.height = height;
        return settings;
    }

    ContextWindowLayer mLayer;
    AGLPixelFormat mFormat = nullptr;
    AGLContext mContext = nullptr;
};

TEST_F(GameDisplayContext, WindowedPlayDrawsIntoTheGameWindowAtItsSize)
{
    ASSERT_EQ(GameDisplay::SetMode(Mode(GameDisplay::kModeWindowed, 320, 200)), 0);
    EXPECT_EQ(aglGetDrawable(mContext), nPlatform::GetWindowPort(mLayer.window));
    int32_t width = 0;
    int32_t height = 0;
    SwappedSize(&width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
}

TEST_F(GameDisplayContext, FullScreenDrawsIntoTheCapturedDisplayAndLeavingLetsGo)
{
    ASSERT_EQ(GameDisplay::SetMode(Mode(GameDisplay::kModeFullScreen, 800, 600)), 0);
    nPlatform::Port* port = GameDisplay::GetFullScreenPort();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(aglGetDrawable(mContext), port);
    int32_t width = 0;
    int32_t height = 0;
    SwappedSize(&width, &height);
    EXPECT_EQ(width, 800);

    ASSERT_EQ(GameDisplay::SwitchState(GameDisplay::kModeWindowed), 0);
    EXPECT_EQ(aglGetDrawable(mContext), nPlatform::GetWindowPort(mLayer.window));
    ASSERT_EQ(GameDisplay::SwitchState(GameDisplay::kModeFullScreen), 0);
    ASSERT_EQ(GameDisplay::SetMode(Mode(GameDisplay::kModeNone, 0, 0)), 0);
    EXPECT_EQ(aglGetDrawable(mContext), nullptr);
}

TEST_F(GameDisplayContext, SuspendLetsGoOfTheDisplayAndResumeTakesTheNewPort)
{
    ASSERT_EQ(GameDisplay::SetMode(Mode(GameDisplay::kModeFullScreen, 800, 600)), 0);
    GameDisplay::Suspend();
    EXPECT_EQ(aglGetDrawable(mContext), nullptr);
    EXPECT_EQ(GameDisplay::GetFullScreenPort(), nullptr);
    GameDisplay::Resume();
    nPlatform::Port* port = GameDisplay::GetFullScreenPort();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(aglGetDrawable(mContext), port);
}

TEST_F(GameDisplayContext, WindowedSuspendKeepsTheDrawable)
{
    ASSERT_EQ(GameDisplay::SetMode(Mode(GameDisplay::kModeWindowed, 320, 200)), 0);
    GameDisplay::Suspend();
    EXPECT_EQ(aglGetDrawable(mContext), nPlatform::GetWindowPort(mLayer.window));
    GameDisplay::Resume();
}

TEST(GameDisplayFlags, AuxiliaryBufferFlag)
{
    EXPECT_FALSE(GetAuxBufferFlag());
    SetAuxBufferFlag(true);
    EXPECT_TRUE(GetAuxBufferFlag());
    SetAuxBufferFlag(false);
    EXPECT_FALSE(GetAuxBufferFlag());
}

} // namespace nGameDisplayContextTest
