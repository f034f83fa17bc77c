#include "YXFrame/Graphic/YXGraphic4/YXCanvasW32.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceDX.h"
#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnumDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicEvents.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicSystemDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXGraphic4TestSupport.h"
#include "YXFrame/Dranny/Base/JBTextStream.h"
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
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "YXFrame/Graphic/YXGraphic4/tests/YXDeviceDXTestFixture.h"

namespace {

using namespace nYXGraphic4;
using namespace nGraphic4Test;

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

// ---- The device's recorded state over the emulated device ----------------------

// A texture of the layer over a Direct3D texture, answering the raw texture
// id with it.
class cTestTexture final : public cJBUnknownT<cJBCountPlain, cJBFace<cITextureBase, kIID_cIYXUnknown>> {
public:
    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid == kIID_RawBaseTexture && out) {
            *out = texture;
            return true;
        }
        return cJBUnknownT::QueryInterface(iid, out);
    }
    void Shutdown() override {}
    cIDevice* GetDevice() override { return nullptr; }
    bool HasDeviceObject() override { return true; }
    cIDeviceDX* GetDeviceDX() override { return nullptr; }
    uint32_t GetMemoryUsage() override { return 0; }
    bool SurvivesDeviceLoss() override { return true; }
    bool IsValidForDevice() override { return true; }
    uint32_t SetPriority(uint32_t) override { return 0; }
    void PreLoad() override {}
    uint32_t GetPool() override { return D3DPOOL_MANAGED; }
    uint32_t GetVideoMemoryUsage() override { return 0; }
    uint32_t GetPriority() override { return 0; }
    void SetBalancePriority(float) override {}
    uint32_t GetLevelCount() override { return 1; }
    uint32_t GetWidth(uint32_t) override { return 4; }
    uint32_t GetHeight(uint32_t) override { return 4; }
    const cIPixelFormat* GetPixelFormat() override { return nullptr; }
    uint32_t GetLOD() override { return 0; }
    float GetBalancePriority() override { return 0.0f; }

    IDirect3DBaseTexture9* texture = nullptr;
};

// Keeps the text written to it.
class cStateLogCapture final : public cJBTextOStream {
public:
    bool SetString(const char* text) override
    {
        text_ += text;
        return true;
    }
    bool Flush() override { return true; }

    std::string text_;
};

// The device with its own recorded state, over recording Direct3D objects.
class DeviceStateDX : public DeviceDX {
protected:
    void SetUp() override
    {
        mRecording = new cRecordingDirect3D();
        mRecording->AddRef();
        DeviceDX::SetUp();
        GraphicSystem().direct3D = mRecording;
    }

    void TearDown() override
    {
        DeviceDX::TearDown();
        mRecording->Release();
    }

    // Creates the Direct3D device (with the adapter's texture count replaced
    // when not 0) and answers its recorder.
    cRecordingD3DDevice* Create(DWORD maxTextures = 0)
    {
        mRecording->maxTextures = maxTextures;
        EXPECT_TRUE(mDevice->SetParameters(Windowed()));
        return mRecording->last;
    }

    cDeviceStateDX& State() { return *static_cast<cDeviceStateDX*>(mDevice->GetDeviceState()); }

    static size_t CountOf(const std::vector<std::pair<DWORD, DWORD>>& calls, DWORD state, DWORD value)
    {
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), std::make_pair(state, value)));
    }

    cRecordingDirect3D* mRecording = nullptr;
};

TEST_F(DeviceStateDX, TheSameStateTwiceReachesDirect3DOnceAndCountsOnce)
{
    cRecordingD3DDevice* const d3d = Create();
    ASSERT_NE(d3d, nullptr);
    d3d->ForgetStateCalls();
    const uint32_t before = State().GetStateChangeCount();
    State().ApplyState(cCullModeState(2));
    State().ApplyState(cCullModeState(2));
    EXPECT_EQ(CountOf(d3d->renderStates, D3DRS_CULLMODE, D3DCULL_CCW), 1u);
    EXPECT_EQ(d3d->renderStates.size(), 1u);
    EXPECT_EQ(State().GetStateChangeCount(), before + 1);

    // Records naming a sampler, stage or light past the tables set nothing.
    cFFLight light;
    light.mIndex = 16;
    State().ApplyState(light);
    State().ApplyState(cTextureFilterState(16, 1, 1, 2));
    State().ApplyState(cTextureBlendState(8, 0, 3, 2, 3, 0, 3, 2, 3, 0));
    EXPECT_EQ(State().GetStateChangeCount(), before + 1);
}

TEST_F(DeviceStateDX, ConstantsReservedInTwoRangesAreSentAsOneRangeAtTheFlush)
{
    cRecordingD3DDevice* const d3d = Create();
    ASSERT_NE(d3d, nullptr);
    d3d->ForgetStateCalls();
    float* const upper = State().ReserveVertexFloatConstants(10, 2);
    float* const lower = State().ReserveVertexFloatConstants(4, 2);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(upper - lower, 6 * 4);
    upper[0] = 1.0f;
    EXPECT_TRUE(d3d->vertexFloats.empty());
    EXPECT_TRUE(State().HasPendingWork());

    // Ranges past the storage are refused.
    EXPECT_EQ(State().ReserveVertexFloatConstants(1020, 8), nullptr);
    EXPECT_EQ(State().ReservePixelFloatConstants(224, 1), nullptr);
    EXPECT_EQ(State().ReservePixelBoolConstants(0xFFFFFFFF, 2), nullptr);

    State().Flush(kStateGroupShaderConstants);
    EXPECT_EQ(d3d->vertexFloats, (std::vector<std::pair<UINT, UINT>>{{4, 8}}));
    EXPECT_FALSE(State().HasPendingWork());
}

TEST_F(DeviceStateDX, ScissorAndViewportBecomePixelsOfTheNewRenderTarget)
{
    cRecordingD3DDevice* const d3d = Create();
    ASSERT_NE(d3d, nullptr);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(d3d->CreateRenderTarget(640, 480, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr),
              D3D_OK);
    nGraphic4Test::cTestRenderTarget target;
    target.AddRef();
    target.width = 640;
    target.height = 480;
    target.d3dSurface = surface;

    d3d->ForgetStateCalls();
    State().ApplyState(cRenderTargetsState(&target, nullptr));
    State().ApplyState(cScissorTestState(0.25f, 0.25f, 0.75f, 0.75f, 1));
    State().ApplyState(cViewportState(0.5f, 0.0f, 0.5f, 1.0f));
    // Deferred until the flush.
    EXPECT_TRUE(d3d->scissors.empty());
    EXPECT_TRUE(d3d->viewports.empty());
    State().Flush(kStateGroupAll);

    // The emulated device puts its own scissor and viewport in place when
    // the target changes; the state's come last.
    ASSERT_FALSE(d3d->scissors.empty());
    const RECT scissor = d3d->scissors.back();
    EXPECT_EQ(scissor.left, 160);
    EXPECT_EQ(scissor.top, 120);
    EXPECT_EQ(scissor.right, 480);
    EXPECT_EQ(scissor.bottom, 360);
    EXPECT_EQ(CountOf(d3d->renderStates, D3DRS_SCISSORTESTENABLE, 1), 1u);
    // An empty viewport covers one pixel.
    ASSERT_FALSE(d3d->viewports.empty());
    EXPECT_EQ(d3d->viewports.back().X, 0u);
    EXPECT_EQ(d3d->viewports.back().Width, 1u);
    EXPECT_EQ(d3d->viewports.back().Height, 1u);
    EXPECT_EQ(State().GetRenderTarget0(), &target);

    // The full target again: fractions 0 and 1 give the edges.
    d3d->viewports.clear();
    State().ApplyState(cViewportState(0.0f, 0.0f, 1.0f, 1.0f));
    State().Flush(kStateGroupViewport);
    ASSERT_EQ(d3d->viewports.size(), 1u);
    EXPECT_EQ(d3d->viewports[0].Width, 640u);
    EXPECT_EQ(d3d->viewports[0].Height, 480u);

    State().ResetToDefaults(kStateGroupRenderTargets);
    State().Flush(kStateGroupAll);
    surface->Release();
}

TEST_F(DeviceStateDX, AnUnchangedProjectionIsSentWithoutCountingAndAResetAlwaysSendsIt)
{
    cRecordingD3DDevice* const d3d = Create();
    ASSERT_NE(d3d, nullptr);
    d3d->ForgetStateCalls();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const uint32_t before = State().GetStateChangeCount();
    State().SetProjectionTransform(identity, false);
    EXPECT_EQ(d3d->transforms, (std::vector<DWORD>{D3DTS_PROJECTION}));
    EXPECT_EQ(State().GetStateChangeCount(), before);

    // Converting maps depth from [-1, 1] to [0, 1]: column 2 doubles and
    // column 3 loses it.
    State().SetProjectionTransform(identity, true);
    EXPECT_EQ(State().Record().projection.m[2][2], 2.0f);
    EXPECT_EQ(State().Record().projection.m[2][3], -1.0f);
    EXPECT_EQ(State().GetStateChangeCount(), before + 1);

    d3d->ForgetStateCalls();
    State().ResetToDefaults(kStateGroupTransforms);
    EXPECT_EQ(std::count(d3d->transforms.begin(), d3d->transforms.end(), DWORD{D3DTS_PROJECTION}), 1);
    d3d->ForgetStateCalls();
    State().ResetToDefaults(kStateGroupTransforms);
    EXPECT_EQ(std::count(d3d->transforms.begin(), d3d->transforms.end(), DWORD{D3DTS_PROJECTION}), 1);
}

TEST_F(DeviceStateDX, FewerEnabledLightsDisableOnlyTheLightsPastTheNewCount)
{
    cRecordingD3DDevice* const d3d = Create();
    ASSERT_NE(d3d, nullptr);
    State().ApplyState(cFFEnabledLights(5, cColorRGB{}));
    d3d->ForgetStateCalls();
    State().ApplyState(cFFEnabledLights(3, cColorRGB{}));
    EXPECT_EQ(d3d->lightEnables, (std::vector<std::pair<DWORD, BOOL>>{{3, FALSE}, {4, FALSE}}));
}

TEST_F(DeviceStateDX, ValidationCountsTexturesAndSkipsTheDirect3DCheckWhenConfigured)
{
    cRecordingD3DDevice* const d3d = Create(2);
    ASSERT_NE(d3d, nullptr);
    cJBAutoRefCount<cStateLogCapture> log(new cStateLogCapture());
    YXFrameWork()->SetStdStream(1, &*log);

    cTestTexture textures[3];
    for (cTestTexture& texture : textures) {
        texture.AddRef();
        IDirect3DTexture9* made = nullptr;
        ASSERT_EQ(d3d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made, nullptr), D3D_OK);
        texture.texture = made;
    }
    for (uint32_t sampler = 0; sampler < 3; ++sampler) {
        State().SetTexture(sampler, &textures[sampler]);
    }
    EXPECT_FALSE(State().ValidateDevice(true));
    EXPECT_NE(log->text_.find("Too many textures\n"), std::string::npos);
    EXPECT_EQ(d3d->validations, 0u);

    // Two textures pass; the configured skip leaves Direct3D unasked.
    State().SetTexture(2, nullptr);
    auto* const enumeration = static_cast<cDeviceEnumDX*>(mDevice->GetDeviceEnumDX());
    enumeration->GetProperties()->SetProperty(ibasic_string("skipValidateDevice"), AnyBoolean(true));
    enumeration->Refresh(d3d, 0);
    EXPECT_TRUE(State().ValidateDevice(true));
    EXPECT_EQ(d3d->validations, 0u);
    enumeration->GetProperties()->SetProperty(ibasic_string("skipValidateDevice"), AnyBoolean(false));
    enumeration->Refresh(d3d, 0);
    State().ValidateDevice(false);
    EXPECT_EQ(d3d->validations, 1u);

    State().ResetToDefaults(kStateGroupTexturesAndShaders);
    for (cTestTexture& texture : textures) {
        texture.texture->Release();
    }
    YXFrameWork()->SetStdStream(1, nullptr);
}

} // namespace
