#include "YXFrame/Graphic/YXGraphic4/YXCanvasW32.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceDX.h"
#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnumDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicEvents.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicSystemDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXGraphic4TestSupport.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/Direct3D_Mac.h"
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
        if (id == kNotifyDeviceEvent || id == kNotifyCurrentDeviceEvent) {
            events.push_back(static_cast<const cDeviceEvent&>(event).kind);
        } else if (id == kNotifyDeviceRenderSceneEvent || id == kNotifyCurrentDeviceRenderSceneEvent) {
            phases.push_back(static_cast<const cDeviceRenderSceneEvent&>(event).kind);
        } else if (id == kNotifyDevicesChanged) {
            ++changes;
        }
    }

    std::vector<uint32_t> events;
    std::vector<uint32_t> phases;
    uint32_t changes = 0;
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

// The emulated device, counting what reaches it.
class cRecordingD3DDevice final : public IDirect3DDevice_Mac {
public:
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override
    {
        clears.push_back(flags);
        return IDirect3DDevice_Mac::Clear(count, rects, flags & D3DCLEAR_TARGET, color, z, stencil);
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT, UINT) override
    {
        draws.push_back(type);
        return D3D_OK;
    }
    HRESULT BeginScene() override
    {
        ++begins;
        return IDirect3DDevice_Mac::BeginScene();
    }
    HRESULT EndScene() override
    {
        ++ends;
        return IDirect3DDevice_Mac::EndScene();
    }
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override
    {
        ++resets;
        return IDirect3DDevice_Mac::Reset(parameters);
    }

    std::vector<DWORD> clears;
    std::vector<uint32_t> draws;
    uint32_t begins = 0;
    uint32_t ends = 0;
    uint32_t resets = 0;
};

// The emulation's Direct3D object, making recording devices.
class cRecordingDirect3D final : public IDirect3D_Mac {
public:
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override
    {
        ++creates;
        if (parameters) {
            sent.push_back(*parameters);
        }
        if (!window || !parameters || !device) {
            return D3DERR_INVALIDCALL;
        }
        auto* const made = new cRecordingD3DDevice();
        made->AddRef();
        const HRESULT result = made->InitDevice(this, adapter, type, window, behaviorFlags, parameters);
        if (FAILED(result)) {
            made->Release();
            return result;
        }
        last = made;
        *device = made;
        return D3D_OK;
    }

    uint32_t creates = 0;
    std::vector<D3DPRESENT_PARAMETERS> sent;
    cRecordingD3DDevice* last = nullptr;
};

// A recorded render state that keeps the flushes asked of it.
class cTestDeviceState final : public cJBUnknownT<cJBCountPlain, cJBFace<cIDeviceState, kIID_cIYXUnknown>> {
public:
    cIDevice* GetDevice() override { return nullptr; }
    cIDeviceEnum* GetDeviceEnum() override { return nullptr; }
    cIDeviceResourceManager* GetResourceManager() override { return nullptr; }
    bool CreateStateBlock(uint32_t, cIYXUnknown**) override { return false; }
    void ApplyStateBlock(cIYXUnknown*) override {}
    void ApplyState(const cStateHeader&) override {}
    void SetTexture(uint32_t, cITextureBase*) override {}
    void SetVertexShader(cIYXUnknown*, bool) override {}
    void SetPixelShader(cIYXUnknown*) override {}
    void SetVertexDeclaration(cIYXUnknown*) override {}
    void SetStreamSource(uint32_t, cIYXUnknown*, uint32_t, uint32_t) override {}
    void SetIndices(cIYXUnknown*) override {}
    float* ReserveVertexFloatConstants(uint32_t, uint32_t) override { return nullptr; }
    int32_t* ReserveVertexIntConstants(uint32_t, uint32_t) override { return nullptr; }
    BOOL* ReserveVertexBoolConstants(uint32_t, uint32_t) override { return nullptr; }
    float* ReservePixelFloatConstants(uint32_t, uint32_t) override { return nullptr; }
    int32_t* ReservePixelIntConstants(uint32_t, uint32_t) override { return nullptr; }
    BOOL* ReservePixelBoolConstants(uint32_t, uint32_t) override { return nullptr; }
    void SetProjectionTransform(const float*, bool) override {}
    void SetWorldTransform(const tWorldTransform&) override {}
    bool IsStateUsable() override { return true; }
    bool ValidateDevice(bool) override { return true; }
    const cIDevice* GetDevice() const override { return nullptr; }
    const cIDeviceEnum* GetDeviceEnum() const override { return nullptr; }
    const cIDeviceResourceManager* GetResourceManager() const override { return nullptr; }
    bool ValidateState(const cStateHeader&, bool, bool) override { return true; }
    uint32_t GetStateChangeCount() const override { return 0; }
    void ResetToDefaults(uint32_t groups) override { calls.push_back(1000 + groups); }
    void Flush(uint32_t groups) override { calls.push_back(groups); }
    bool HasPendingWork() const override { return pending; }
    void ReleaseDeviceObjects() override { calls.push_back(2000); }
    void RestoreOnDevice(IDirect3DDevice9*) override { calls.push_back(3000); }
    void SetClearTarget(cISurface*, cISurface*) override { calls.push_back(4000); }
    void InvalidateTargets() override { calls.push_back(5000); }
    void BeginProcessVertices() override {}
    void EndProcessVertices() override {}
    cISurface* GetRenderTarget0() const override { return nullptr; }
    cISurface* GetDepthStencilSurface() const override { return depthStencil; }
    void DumpStatistics(cIYXOStream&) override {}

    bool pending = false;
    cISurface* depthStencil = nullptr;
    std::vector<uint32_t> calls;
};

cTestDeviceState*& LastDeviceState()
{
    static cTestDeviceState* state = nullptr;
    return state;
}

cIDeviceState* MakeTestDeviceState(cIDeviceDX*, cIDeviceEnumDX*)
{
    LastDeviceState() = new cTestDeviceState();
    return LastDeviceState();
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
        // The display monitors come from the class registry.
        BindGraphic4Classes();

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
    EXPECT_EQ(static_cast<uint32_t>(Record()->presentParameters.BackBufferFormat), 22u);
    EXPECT_EQ(static_cast<uint32_t>(Record()->presentParameters.AutoDepthStencilFormat), 71u);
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

// The same over recording Direct3D objects and a recorded render state.
class DeviceDXRecorded : public DeviceDX {
protected:
    void SetUp() override
    {
        cDeviceDX::SetDeviceStateMaker(&MakeTestDeviceState);
        mRecording = new cRecordingDirect3D();
        mRecording->AddRef();
        DeviceDX::SetUp();
        GraphicSystem().direct3D = mRecording;
        mDepth.AddRef();
    }

    void TearDown() override
    {
        DeviceDX::TearDown();
        mRecording->Release();
        cDeviceDX::SetDeviceStateMaker(&cDeviceStateDX::Make);
        LastDeviceState() = nullptr;
    }

    cRecordingDirect3D* mRecording = nullptr;
    nGraphic4Test::cTestDepthStencilSurface mDepth;
};

TEST_F(DeviceDXRecorded, CreationFlushesTheStateAndStoredFlagsMakeNoDirect3DCall)
{
    ASSERT_TRUE(mDevice->SetParameters(Windowed()));
    ASSERT_NE(mRecording->last, nullptr);
    cTestDeviceState& state = *LastDeviceState();
    EXPECT_EQ(state.calls, (std::vector<uint32_t>{2000, 3000}));

    const uint32_t resets = mRecording->last->resets;
    EXPECT_TRUE(mDevice->SetBehaviorFlags(0));
    EXPECT_EQ(mRecording->creates, 1u);
    EXPECT_EQ(mRecording->last->resets, resets);

    // Nested scenes reach Direct3D once, flushing everything at the start.
    state.calls.clear();
    mDevice->BeginScene();
    mDevice->BeginScene();
    EXPECT_TRUE(mDevice->IsInScene());
    mDevice->EndScene();
    mDevice->EndScene();
    EXPECT_EQ(mRecording->last->begins, 1u);
    EXPECT_EQ(mRecording->last->ends, 1u);
    EXPECT_EQ(state.calls, (std::vector<uint32_t>{127}));
}

TEST_F(DeviceDXRecorded, DrawsTakeTheDirect3DPrimitiveTypeAfterPendingState)
{
    ASSERT_TRUE(mDevice->SetParameters(Windowed()));
    cTestDeviceState& state = *LastDeviceState();
    state.calls.clear();
    mDevice->DrawPrimitive(3, 2, 0);
    state.pending = true;
    mDevice->DrawPrimitive(5, 1, 0);
    EXPECT_EQ(mRecording->last->draws, (std::vector<uint32_t>{D3DPT_TRIANGLELIST, D3DPT_TRIANGLEFAN}));
    EXPECT_EQ(state.calls, (std::vector<uint32_t>{127}));
}

TEST_F(DeviceDXRecorded, ClearKeepsOnlyTheBitsTheDepthStencilSurfaceHas)
{
    ASSERT_TRUE(mDevice->SetParameters(Windowed()));
    cTestDeviceState& state = *LastDeviceState();
    const cColorARGB color{1.0f, 0.0f, 0.0f, 0.0f};
    struct Case {
        uint32_t format;
        bool surface;
        uint32_t flags;
        std::vector<DWORD> sent;
    } const cases[] = {
        {D3DFMT_D32, true, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, {3}},
        {D3DFMT_D32, true, D3DCLEAR_STENCIL, {}},
        {D3DFMT_D24S8, true, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, {6}},
        {D3DFMT_D24S8, false, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, {}},
        {D3DFMT_D24S8, false, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, {1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.flags);
        mDepth.format = GetPixelFormatsManagerDX()->GetPixelFormat(test.format);
        state.depthStencil = test.surface ? &mDepth : nullptr;
        mRecording->last->clears.clear();
        mDevice->Clear(test.flags, color, 1.0f, 0);
        EXPECT_EQ(mRecording->last->clears, test.sent);
    }
}

TEST_F(DeviceDXRecorded, ClearRenderTargetsClearsDepthWithTheFirstTargetOnly)
{
    ASSERT_TRUE(mDevice->SetParameters(Windowed()));
    cTestDeviceState& state = *LastDeviceState();
    nGraphic4Test::cTestRenderTarget first;
    nGraphic4Test::cTestRenderTarget third;
    first.AddRef();
    third.AddRef();
    mDepth.format = GetPixelFormatsManagerDX()->GetPixelFormat(D3DFMT_D24S8);
    cRenderTargetsState targets(&first, &mDepth);
    targets.mRenderTargets[2] = &third;
    state.calls.clear();
    mRecording->last->clears.clear();
    mDevice->ClearRenderTargets(targets, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                                cColorARGB{}, 1.0f, 0);
    EXPECT_EQ(mRecording->last->clears, (std::vector<DWORD>{7, 1}));
    EXPECT_EQ(state.calls, (std::vector<uint32_t>{4000, 4000, 5000}));
}

TEST_F(DeviceDXRecorded, AFullScreenDeviceGoingBackToTheDesktopIsResetTwice)
{
    cDeviceParameters fullScreen = Windowed();
    fullScreen.displayMode.width = 800;
    fullScreen.displayMode.height = 600;
    fullScreen.displayMode.refreshRate = 60;
    fullScreen.displayMode.format = GetPixelFormatsManagerDX()->GetPixelFormat(D3DFMT_X8R8G8B8);
    ASSERT_TRUE(mDevice->SetParameters(fullScreen));
    EXPECT_TRUE(mDevice->IsFullScreen());
    EXPECT_EQ(Record()->presentParameters.BackBufferWidth, 800u);
    EXPECT_EQ(Record()->presentParameters.Windowed, FALSE);

    const uint32_t resets = mRecording->last->resets;
    const uint32_t swaps = nPlatform::SwapCountForTesting();
    ASSERT_TRUE(mDevice->SetParameters(Windowed()));
    EXPECT_FALSE(mDevice->IsFullScreen());
    EXPECT_EQ(mRecording->creates, 1u);
    EXPECT_EQ(mRecording->last->resets, resets + 2);
    // A windowed reset of a device that existed shows nothing.
    EXPECT_EQ(nPlatform::SwapCountForTesting(), swaps);
}

TEST_F(DeviceDXRecorded, BackBufferCountsAndSwapEffectsReachDirect3D)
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
        ASSERT_FALSE(mRecording->sent.empty());
        const D3DPRESENT_PARAMETERS& sent = mRecording->sent.back();
        EXPECT_EQ(static_cast<uint32_t>(sent.SwapEffect), test.swapEffect);
        EXPECT_EQ(static_cast<uint32_t>(sent.MultiSampleType), 0u);
        EXPECT_EQ(sent.BackBufferCount, test.sent);
        mDevice->ReleaseDevice();
    }
}

// The graphic system service over the device: one device for the adapter,
// whose events it passes on.
TEST_F(DeviceDX, TheGraphicSystemMakesOneDeviceAndPassesItsEventsOn)
{
    auto* const system = static_cast<cGraphicSystemDX*>(static_cast<cIGraphicSystemDX*>(cGraphicSystemDX::Create()));
    system->AddRef();
    cDeviceListener listener;
    listener.AddRef();
    for (const uint32_t id : {kNotifyDevicesChanged, kNotifyCurrentDeviceEvent, kNotifyCurrentDeviceRenderSceneEvent}) {
        system->ConnectTarget(id, &listener, id);
    }
    ASSERT_TRUE(system->Init());
    EXPECT_EQ(system->GetDeviceCount(), 1u);
    EXPECT_EQ(system->GetCurrentDeviceIndex(), 0);
    EXPECT_EQ(listener.changes, 1u);
    cIDevice* const device = system->GetDevice(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(system->GetDevice(5), nullptr);
    // The device's monitor and the canvas's name the display the same way.
    ASSERT_NE(mDevice->GetDisplayMonitorW32(), nullptr);
    EXPECT_EQ(mDevice->GetDisplayMonitorW32()->GetHandle(), mCanvas->GetMonitor());
    EXPECT_EQ(system->FindDeviceForCanvas(), 0);
    ASSERT_TRUE(device->SetParameters(Windowed()));
    EXPECT_EQ(listener.events, (std::vector<uint32_t>{0, 1, 2}));
    const cCanvasEvent paint(kCanvasPaint);
    device->HandleNotification(kNotifyCanvasEvent, 0, paint, mCanvas);
    EXPECT_EQ(listener.phases, (std::vector<uint32_t>{0, 1, 2}));

    system->Shutdown();
    system->Release();
}

} // namespace
