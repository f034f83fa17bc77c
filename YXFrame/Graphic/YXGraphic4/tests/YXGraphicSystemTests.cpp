// The framework's graphic system service over a real device and the game
// window's canvas: window set-up, the back buffer following the device's
// events, colours, painting suspension.

#include "YXFrame/Graphic/YXGraphic4/YXGraphicSystem.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXDeviceDXTestFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace nYXGraphic4;
using namespace nGraphic4Test;

class FrameworkGraphicSystem : public DeviceDX {
protected:
    void SetUp() override
    {
        DeviceDX::SetUp();
        GraphicSystem().devices = {mDevice};
        GraphicSystem().currentDevice = 0;
        mSystem = static_cast<cYXGraphicSystem*>(static_cast<cIYXGraphicSystem*>(cYXGraphicSystem::Create()));
        static_cast<cIYXGraphicSystem*>(mSystem)->AddRef();
    }

    void TearDown() override
    {
        mSystem->Shutdown();
        static_cast<cIYXGraphicSystem*>(mSystem)->Release();
        DeviceDX::TearDown();
    }

    void Configure(uint32_t width, uint32_t height)
    {
        sYXGraphicConfiguration configuration = {};
        configuration.width = width;
        configuration.height = height;
        configuration.minBitsPerPixel = 32;
        mSystem->SetConfiguration(configuration);
        mSystem->SetWindowed(true);
    }

    void DeviceEvent(uint32_t kind)
    {
        const cDeviceEvent event(kind);
        mSystem->HandleNotification(kNotifyCurrentDeviceEvent, 0, event, nullptr);
    }

    static std::vector<int32_t> RectOf(cIYXBuffer* buffer)
    {
        sYXRect rect = {-1, -1, -1, -1};
        buffer->GetRect(&rect);
        return {rect.left, rect.top, rect.right, rect.bottom};
    }

    cYXGraphicSystem* mSystem = nullptr;
};

TEST_F(FrameworkGraphicSystem, WithoutAConfiguredWidthInitLeavesWindowAndModeAlone)
{
    mCanvas->SetTitle("before");
    Configure(0, 0);
    EXPECT_TRUE(mSystem->Init());
    cJBString title;
    mCanvas->GetTitle(title);
    EXPECT_STREQ(title.ToChar(), "before");
    EXPECT_FALSE(mDevice->HasDevice());
    // Nothing attached yet: the placeholder screen buffer.
    cIYXBuffer* const screen = mSystem->GetScreenBuffer();
    EXPECT_EQ(screen->GetColorType().colorType, 3);
    EXPECT_EQ(screen->GetColorType().bitsPerPixel, 16);
    EXPECT_EQ(RectOf(screen), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_FALSE(screen->IsInitialized());
}

TEST_F(FrameworkGraphicSystem, InitSetsUpTheWindowAndTheBackBufferFollowsTheDevice)
{
    Configure(64, 48);
    ASSERT_TRUE(mSystem->Init());
    cJBString title;
    mCanvas->GetTitle(title);
    EXPECT_STREQ(title.ToChar(), "YXGraphic4 App");
    const RECT client = mCanvas->GetClientScreenRect();
    EXPECT_EQ(client.right - client.left, 64);
    EXPECT_EQ(client.bottom - client.top, 48);
    ASSERT_TRUE(mDevice->HasDevice());
    EXPECT_FALSE(mSystem->IsFullScreen());

    DeviceEvent(kDeviceCreatedOrReset);
    cIYXBuffer* const screen = mSystem->GetScreenBuffer();
    EXPECT_EQ(screen->GetColorType().colorType, 9);
    EXPECT_EQ(screen->GetColorType().bitsPerPixel, 32);
    EXPECT_EQ(RectOf(screen), (std::vector<int32_t>{0, 0, 64, 48}));
    EXPECT_TRUE(screen->IsInitialized());
    EXPECT_EQ(mSystem->GetScreenColorType().colorType, 9);

    // Colours the native format holds exactly come back unchanged.
    uint32_t pixel = 0;
    mSystem->MapColor(&pixel, 10, 200, 30);
    EXPECT_EQ(mSystem->MapColorValue(10, 200, 30), pixel);
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    EXPECT_TRUE(mSystem->UnmapColor(pixel, &r, &g, &b));
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{10, 200, 30}));

    // A reset detaches, and the next creation attaches at the new size.
    DeviceEvent(kDeviceBeforeCreateOrReset);
    EXPECT_FALSE(screen->IsInitialized());
    Resize(80, 60);
    DeviceEvent(kDeviceCreatedOrReset);
    EXPECT_EQ(RectOf(screen), (std::vector<int32_t>{0, 0, 80, 60}));
    EXPECT_TRUE(screen->IsInitialized());
    DeviceEvent(kDeviceReleased);
    EXPECT_FALSE(screen->IsInitialized());
}

TEST_F(FrameworkGraphicSystem, OnlyWriteLocksAreCountedAndKeysAreKept)
{
    cIYXBuffer* const screen = mSystem->GetScreenBuffer();
    EXPECT_TRUE(screen->Lock(kYXBufferLockRead));
    EXPECT_EQ(screen->GetModificationCount(), 0);
    EXPECT_TRUE(screen->Lock(kYXBufferLockDraw));
    EXPECT_TRUE(screen->Unlock(kYXBufferLockDraw));
    EXPECT_EQ(screen->GetModificationCount(), 1);
    EXPECT_FALSE(screen->IsLocked());

    uint32_t key = 0;
    EXPECT_FALSE(screen->GetColorKey(&key));
    screen->SetColorKey(0x00FF00FF);
    EXPECT_TRUE(screen->GetColorKey(&key));
    EXPECT_EQ(key, 0x00FF00FFu);
    screen->ClearColorKey();
    EXPECT_FALSE(screen->GetColorKey(&key));
}

TEST_F(FrameworkGraphicSystem, PaintingSuspensionGoesThroughTheCanvas)
{
    EXPECT_FALSE(mSystem->IsPaintingSuspended());
    EXPECT_TRUE(mSystem->SuspendPainting());
    EXPECT_TRUE(mSystem->SuspendPainting());
    EXPECT_TRUE(mSystem->IsPaintingSuspended());
    EXPECT_TRUE(mSystem->ResumePainting());
    EXPECT_FALSE(mSystem->ResumePainting());
    EXPECT_FALSE(mSystem->IsPaintingSuspended());
    // More resumes than suspends change nothing.
    EXPECT_FALSE(mSystem->ResumePainting());
    EXPECT_TRUE(mCanvas->IsPaintEnabled());
}

} // namespace
