#include "YXFrame/Graphic/YXGraphic4/YXCanvasW32.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnumDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicEvents.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXGraphic4TestSupport.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/Surface_Mac.h"
#include "mac/display/tests/GameDisplayTestHooks.h"
#include "mac/include/Direct3D9.h"
#include "mac/include/GameDisplay.h"
#include "mac/include/MacShellServices.h"
#include "mac/user/tests/UserTestHooks.h"
#include "platform/PlatformPreferences.h"
#include "platform/tests/PlatformGLTestHooks.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace nYXGraphic4;

// Records the device's events and render-scene phases.
class cDeviceListener final
    : public nYXEvent::cAbstractBehaviorTypeT<nYXEvent::cIAbstractBehaviorType, nYXEvent::cRefSingleThreaded> {
public:
    void HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                            nYXEvent::cIAbstractBehaviorType* source) override
    {
        cAbstractBehaviorTypeT::HandleNotification(id, index, event, source);
        if (id == kNotifyDeviceEvent) {
            events.push_back(static_cast<const cDeviceEvent&>(event).kind);
        } else if (id == kNotifyDeviceRenderSceneEvent) {
            phases.push_back(static_cast<const cDeviceRenderSceneEvent&>(event).kind);
        }
    }

    std::vector<uint32_t> events;
    std::vector<uint32_t> phases;
};

std::vector<uint32_t>& Pauses()
{
    static std::vector<uint32_t> pauses;
    return pauses;
}

void RecordPause(uint32_t milliseconds)
{
    Pauses().push_back(milliseconds);
}

// One adapter on one display, the game window's canvas as a service at a
// 64 x 48 client size, Mesa's software GL and the emulation's Direct3D
// object behind the graphic system double.
class DeviceDX : public nGraphic4Test::cGraphic4Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        nPlatform::UseSoftwareGLForTesting();
    }

    void SetUp() override
    {
        cGraphic4Test::SetUp();
        nPlatform::DisplayDescription display;
        display.id = 1;
        display.isMain = true;
        display.modes = {{1024, 768, 32, 60.0, false}, {800, 600, 32, 60.0, false}};
        nPlatform::SetDisplaysForTesting({display});
        nMacDisplay::ResetGameDisplayForTesting();
        nPlatform::ResetGLStateForTesting();
        ForgetPreferences();
        Pauses().clear();
        cDeviceDX::SetSleeper(&RecordPause);

        mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(mDirect3D, nullptr);
        GraphicSystem().direct3D = mDirect3D;

        mCanvas = static_cast<cCanvasW32*>(static_cast<cICanvasW32*>(cCanvasW32::Create()));
        mCanvas->AddRef();
        ASSERT_TRUE(mCanvas->Init());
        ASSERT_TRUE(YXFrameWork()->AddSystemService(mCanvas));
        mCanvas->SetClientSize(64, 48);
        ShowWindow(mCanvas->GetHWND(), SW_SHOW);

        cIDevice* const made = cDeviceDX::Make(0);
        ASSERT_NE(made, nullptr);
        mDevice = static_cast<cDeviceDX*>(static_cast<cIDeviceDX*>(made));
        mDevice->AddRef();
        mListener.AddRef();
        for (const uint32_t id : {kNotifyDeviceEvent, kNotifyDeviceRenderSceneEvent}) {
            mDevice->ConnectTarget(id, &mListener, id);
        }
    }

    void TearDown() override
    {
        if (mDevice) {
            mDevice->Release();
        }
        if (cIYXFrameWork* const frameWork = YXFrameWork()) {
            frameWork->RemoveFromTick(mCanvas);
            frameWork->RemoveSystemService(mCanvas);
        }
        if (mCanvas) {
            mCanvas->Release();
        }
        if (mDirect3D) {
            mDirect3D->Release();
        }
        cDeviceDX::SetSleeper(nullptr);
        nMacUser::ResetWindowsForTesting();
        nMacDisplay::ResetGameDisplayForTesting();
        SetAuxBufferFlag(false);
        nPlatform::ResetGLStateForTesting();
        ForgetPreferences();
        nPlatform::SetRenderersForTesting({});
        nPlatform::SetDisplaysForTesting({});
        cGraphic4Test::TearDown();
    }

    static void ForgetPreferences()
    {
        for (const char* key : {"Mirls2DirtyRects", "VrelUseVBO", "VrelUseFlushVBO", "GameDisplayID"}) {
            nPlatform::PreferencesSetValue(nPlatform::CurrentApplicationId(), key, nullptr);
        }
    }

    IDirect3DDevice_Mac* Record() const { return dynamic_cast<IDirect3DDevice_Mac*>(mDevice->GetD3DDevice()); }

    void SendCanvas(uint32_t kind)
    {
        const cCanvasEvent event(kind);
        mDevice->HandleNotification(kNotifyCanvasEvent, 0, event, mCanvas);
    }

    // The canvas window takes the size and tells the device.
    void Resize(int32_t width, int32_t height)
    {
        mCanvas->SetClientSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        const RECT client = mCanvas->GetClientScreenRect();
        const cCanvasSizeMoveEvent event(client.left, client.top, client.left + width, client.top + height,
                                         kSizeMoveSized);
        mDevice->HandleNotification(kNotifyCanvasSizeMoveEvent, 0, event, mCanvas);
    }

    // The first pixel the last swap showed, 0xAARRGGBB.
    static uint32_t ShownPixel()
    {
        std::vector<uint32_t> pixels;
        int32_t width = 0;
        int32_t height = 0;
        EXPECT_TRUE(nPlatform::LastSwapForTesting(&pixels, &width, &height));
        return pixels.empty() ? 0 : pixels.front();
    }

    static cDeviceParameters Windowed()
    {
        return cDeviceParameters();
    }

    IDirect3D9* mDirect3D = nullptr;
    cCanvasW32* mCanvas = nullptr;
    cDeviceDX* mDevice = nullptr;
    cDeviceListener mListener;
};

TEST_F(DeviceDX, FirstCreationClearsAndShowsEveryBackBufferAndReportsReady)
{
    ASSERT_TRUE(mDevice->SetParameters(Windowed()));

    EXPECT_EQ(mListener.events, (std::vector<uint32_t>{0, 1, 2}));
    ASSERT_NE(Record(), nullptr);
    EXPECT_EQ(Record()->presentParameters.BackBufferFormat, 22u);
    EXPECT_EQ(Record()->presentParameters.AutoDepthStencilFormat, 71u);
    EXPECT_EQ(nPlatform::SwapCountForTesting(), 2u);
    EXPECT_TRUE(mDevice->IsDeviceReady());
    EXPECT_FALSE(mDevice->IsFullScreen());
    EXPECT_EQ(ShownPixel() & 0xFFFFFFu, 0x404080u);
    EXPECT_EQ(Record()->backBuffer->width, 64u);
    EXPECT_EQ(Record()->backBuffer->height, 48u);

    // A paint runs the render pass and presents once more.
    SendCanvas(kCanvasPaint);
    EXPECT_EQ(mListener.phases, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(nPlatform::SwapCountForTesting(), 3u);
    EXPECT_FALSE(mDevice->IsInScene());
}

TEST_F(DeviceDX, AResizeResetsInPlaceWithoutClearingAndTheSameSizeDoesNothing)
{
    ASSERT_TRUE(mDevice->SetParameters(Windowed()));
    IDirect3DDevice9* const before = mDevice->GetD3DDevice();
    mListener.events.clear();
    const uint32_t swaps = nPlatform::SwapCountForTesting();

    Resize(64, 48);
    EXPECT_TRUE(mListener.events.empty());

    Resize(80, 60);
    EXPECT_EQ(mListener.events, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mDevice->GetD3DDevice(), before);
    EXPECT_EQ(nPlatform::SwapCountForTesting(), swaps);
    EXPECT_EQ(Record()->presentParameters.BackBufferWidth, 80u);
    EXPECT_EQ(Record()->presentParameters.BackBufferHeight, 60u);
}

TEST_F(DeviceDX, AResetAnsweredLostDropsTheDirect3DDeviceAndTheNextTimerMakesAFreshOne)
{
    ASSERT_TRUE(mDevice->SetParameters(Windowed()));
    ASSERT_TRUE(GetAuxBufferFlag());
    mListener.events.clear();

    // Another pixel format is needed: the emulated Reset answers lost.
    PrefSetBool("Mirls2DirtyRects", false);
    Resize(80, 60);
    EXPECT_EQ(mListener.events, (std::vector<uint32_t>{0, 4}));
    EXPECT_EQ(mDevice->GetD3DDevice(), nullptr);
    EXPECT_TRUE(mDevice->IsLost());
    EXPECT_TRUE(mDevice->HasDevice());
    EXPECT_FALSE(mDevice->IsDeviceReady());

    mListener.events.clear();
    SendCanvas(kCanvasTimer);
    EXPECT_EQ(mListener.events, (std::vector<uint32_t>{0, 1, 2}));
    ASSERT_NE(mDevice->GetD3DDevice(), nullptr);
    EXPECT_FALSE(mDevice->IsLost());
    EXPECT_EQ(Record()->backBuffer->width, 80u);
    EXPECT_EQ(Record()->backBuffer->height, 60u);
    EXPECT_TRUE(Pauses().empty());
}

TEST_F(DeviceDX, ALostDeviceThatCannotBeMadeAgainPausesOnEveryPaint)
{
    ASSERT_TRUE(mDevice->SetParameters(Windowed()));
    PrefSetBool("Mirls2DirtyRects", false);
    Resize(80, 60);
    ASSERT_EQ(mDevice->GetD3DDevice(), nullptr);

    // Without the game window Direct3D makes no device.
    YXFrameWork()->RemoveSystemService(mCanvas);
    SendCanvas(kCanvasPaint);
    SendCanvas(kCanvasPaint);
    EXPECT_EQ(Pauses(), (std::vector<uint32_t>{100, 100}));
    EXPECT_TRUE(mDevice->IsLost());
    EXPECT_EQ(mDevice->GetD3DDevice(), nullptr);
}

TEST_F(DeviceDX, BackBufferCountsAndSwapEffectsReachDirect3D)
{
    struct Case {
        uint32_t count;
        uint32_t flags;
        uint32_t sent;
        uint32_t swapEffect;
    } const cases[] = {
        {4, 0, 3, D3DSWAPEFFECT_DISCARD},
        {2, kDeviceFlagCopySwapEffect, 1, D3DSWAPEFFECT_COPY},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.count);
        cDeviceParameters parameters = Windowed();
        parameters.backBufferCount = test.count;
        parameters.multisampleType = test.flags != 0 ? 4 : 0;
        parameters.behaviorFlags = test.flags;
        ASSERT_TRUE(mDevice->SetParameters(parameters));
        EXPECT_EQ(Record()->presentParameters.SwapEffect, test.swapEffect);
        EXPECT_EQ(Record()->presentParameters.MultiSampleType, 0u);
        EXPECT_LE(Record()->presentParameters.BackBufferCount, test.sent);
        mDevice->ReleaseDevice();
    }
}

TEST_F(DeviceDX, ScenesNestAndTheStoredFlagsChangeNothing)
{
    ASSERT_TRUE(mDevice->SetParameters(Windowed()));
    IDirect3DDevice9* const before = mDevice->GetD3DDevice();
    mListener.events.clear();

    EXPECT_TRUE(mDevice->SetBehaviorFlags(0));
    EXPECT_EQ(mDevice->GetD3DDevice(), before);
    EXPECT_TRUE(mListener.events.empty());

    mDevice->BeginScene();
    mDevice->BeginScene();
    EXPECT_TRUE(mDevice->IsInScene());
    mDevice->EndScene();
    EXPECT_TRUE(mDevice->IsInScene());
    mDevice->EndScene();
    EXPECT_FALSE(mDevice->IsInScene());
    // An unmatched end leaves the count at zero.
    mDevice->EndScene();
    mDevice->BeginScene();
    EXPECT_TRUE(mDevice->IsInScene());
    mDevice->EndScene();
}

TEST_F(DeviceDX, ReleaseSendsReleasedOnceAndLeavesNoDirect3DDevice)
{
    ASSERT_TRUE(mDevice->SetParameters(Windowed()));
    mListener.events.clear();
    mDevice->ReleaseDevice();
    mDevice->ReleaseDevice();
    EXPECT_EQ(mListener.events, (std::vector<uint32_t>{3}));
    EXPECT_FALSE(mDevice->HasDevice());
    EXPECT_EQ(mDevice->GetD3DDevice(), nullptr);

    // A paint without a Direct3D device and not lost does nothing.
    SendCanvas(kCanvasPaint);
    EXPECT_TRUE(mListener.phases.empty());
}

TEST_F(DeviceDX, ClearColoursPackAsRedGreenBlueAlphaWords)
{
    struct Case {
        cColorARGB color;
        uint32_t word;
    } const cases[] = {
        {{1.0f, 0.25f, 0.25f, 0.5f}, 0x404080FFu},
        {{0.0f, 2.0f, -1.0f, 0.0f}, 0xFF000000u},
        {{0.5f, 0.0f, 1.0f / 256.0f, 0.998f}, 0x0001FF80u},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(PackClearColor(test.color), test.word);
    }
}

TEST_F(DeviceDX, QueryInterfaceAnswersTheDirect3DDeviceWithoutAReference)
{
    void* out = nullptr;
    EXPECT_FALSE(mDevice->QueryInterface(kIID_IDirect3DDevice9Raw, &out));
    EXPECT_FALSE(mDevice->QueryInterface(kIID_cIDevice, nullptr));
    ASSERT_TRUE(mDevice->SetParameters(Windowed()));
    ASSERT_TRUE(mDevice->QueryInterface(kIID_IDirect3DDevice9Raw, &out));
    EXPECT_EQ(out, mDevice->GetD3DDevice());
    ASSERT_TRUE(mDevice->QueryInterface(kIID_cIDeviceDX, &out));
    EXPECT_EQ(out, static_cast<cIDeviceDX*>(mDevice));
    mDevice->Release();
}

} // namespace
