#pragma once

// The graphics layer's device over the emulated Direct3D: a fixture with one
// adapter on one display, the game window's canvas at a 64 x 48 client size
// and Mesa's software GL, and recording stand-ins of the Direct3D object and
// device for the tests that count what reaches Direct3D.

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

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace nGraphic4Test {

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

inline std::vector<uint32_t>& Pauses()
{
    static std::vector<uint32_t> pauses;
    return pauses;
}

inline void RecordPause(uint32_t milliseconds)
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
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override
    {
        const HRESULT result = IDirect3DDevice_Mac::GetDeviceCaps(caps);
        if (SUCCEEDED(result) && caps && maxTextures) {
            caps->MaxSimultaneousTextures = maxTextures;
        }
        return result;
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        renderStates.push_back({state, value});
        return IDirect3DDevice_Mac::SetRenderState(state, value);
    }
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override
    {
        vertexFloats.push_back({start, count});
        return IDirect3DDevice_Mac::SetVertexShaderConstantF(start, data, count);
    }
    HRESULT SetScissorRect(const RECT* rect) override
    {
        scissors.push_back(*rect);
        return IDirect3DDevice_Mac::SetScissorRect(rect);
    }
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override
    {
        viewports.push_back(*viewport);
        return IDirect3DDevice_Mac::SetViewport(viewport);
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override
    {
        transforms.push_back(state);
        return IDirect3DDevice_Mac::SetTransform(state, matrix);
    }
    HRESULT LightEnable(DWORD index, BOOL enable) override
    {
        lightEnables.push_back({index, enable});
        return IDirect3DDevice_Mac::LightEnable(index, enable);
    }
    HRESULT GetRenderTargetData(IDirect3DSurface9* source, IDirect3DSurface9* destination) override
    {
        ++renderTargetReads;
        return IDirect3DDevice_Mac::GetRenderTargetData(source, destination);
    }
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override
    {
        ++offscreenCreations;
        if (offscreenFailure != D3D_OK) {
            return offscreenFailure;
        }
        return IDirect3DDevice_Mac::CreateOffscreenPlainSurface(width, height, format, pool, surface, shared);
    }
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                        const RECT* destinationRect, D3DTEXTUREFILTERTYPE filter) override
    {
        if (sourceRect && destinationRect) {
            stretches.push_back({*sourceRect, *destinationRect});
        }
        return IDirect3DDevice_Mac::StretchRect(source, sourceRect, destination, destinationRect, filter);
    }
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override
    {
        if (textureFailure != D3D_OK) {
            return textureFailure;
        }
        return IDirect3DDevice_Mac::CreateTexture(width, height, levels, usage, format, pool, texture, shared);
    }
    HRESULT ValidateDevice(DWORD* passes) override
    {
        ++validations;
        return IDirect3DDevice_Mac::ValidateDevice(passes);
    }

    // Empties what the state calls recorded.
    void ForgetStateCalls()
    {
        renderStates.clear();
        vertexFloats.clear();
        scissors.clear();
        viewports.clear();
        transforms.clear();
        lightEnables.clear();
    }

    // Replaces the adapter's texture count when not 0.
    DWORD maxTextures = 0;
    std::vector<std::pair<DWORD, DWORD>> renderStates;
    std::vector<std::pair<UINT, UINT>> vertexFloats;
    std::vector<RECT> scissors;
    std::vector<D3DVIEWPORT9> viewports;
    std::vector<DWORD> transforms;
    std::vector<std::pair<DWORD, BOOL>> lightEnables;
    uint32_t validations = 0;
    uint32_t renderTargetReads = 0;
    uint32_t offscreenCreations = 0;
    // What offscreen surface creations answer instead of making one.
    HRESULT offscreenFailure = D3D_OK;
    // What texture creations answer instead of making one.
    HRESULT textureFailure = D3D_OK;
    std::vector<DWORD> clears;
    // The source and destination rectangles of each stretch.
    std::vector<std::pair<RECT, RECT>> stretches;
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
        made->maxTextures = maxTextures;
        const HRESULT result = made->InitDevice(this, adapter, type, window, behaviorFlags, parameters);
        if (FAILED(result)) {
            made->Release();
            return result;
        }
        last = made;
        *device = made;
        return D3D_OK;
    }

    // Given to the devices it makes.
    DWORD maxTextures = 0;
    uint32_t creates = 0;
    std::vector<D3DPRESENT_PARAMETERS> sent;
    cRecordingD3DDevice* last = nullptr;
};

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

} // namespace nGraphic4Test
