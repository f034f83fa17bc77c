#pragma once

// The Direct3D device of one display adapter: it chooses the display mode
// and the back-buffer and depth-stencil formats, creates or resets the
// Direct3D device, keeps the back buffers and the depth-stencil buffer as
// layer surfaces, counts nested scenes, passes draws and clears on after
// flushing pending state, runs the render pass when the game window paints,
// and recovers lost devices.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceState.h"
#include "mac/include/Direct3D9.h"

#include <cstdint>

namespace nYXGraphic4 {

class cDeviceEnumDX;
class cDeviceResourceManagerDX;

// Asked for with QueryInterface, it answers the Direct3D device itself.
constexpr uint32_t kIID_IDirect3DDevice9Raw = 0x4B536705;

class cDeviceDX final : public nYXEvent::cAbstractBehaviorTypeT<cIDeviceDX, nYXEvent::cRefMultiThreaded> {
public:
    typedef nYXEvent::cAbstractBehaviorTypeT<cIDeviceDX, nYXEvent::cRefMultiThreaded> tBehavior;

    // Makes the recorded render state of a device (cDeviceStateDX unless a
    // test puts its own); null leaves the device without one.
    typedef cIDeviceState* (*tDeviceStateMaker)(cIDeviceDX* device, cIDeviceEnumDX* enumeration);
    // Waits the given milliseconds.
    typedef void (*tSleeper)(uint32_t milliseconds);

    cDeviceDX() = default;
    cDeviceDX(const cDeviceDX&) = delete;
    cDeviceDX& operator=(const cDeviceDX&) = delete;

    static void SetDeviceStateMaker(tDeviceStateMaker maker);
    // Null goes back to the system's Sleep.
    static void SetSleeper(tSleeper sleeper);
    // The graphic system's device maker: a new device bound to the adapter
    // with a count of 0, or null when it cannot bind.
    static cIDevice* Make(uint32_t adapter);

    // Binds the device to an adapter and makes its companions; false when
    // any of that fails.
    bool Init(uint32_t adapter);

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return tBehavior::AddRef(); }
    uint32_t Release() override { return tBehavior::Release(); }
    void HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                            nYXEvent::cIAbstractBehaviorType* sender) override;

    // cIDevice
    cIDeviceEnum* GetDeviceEnum() override;
    cIDeviceResourceManager* GetResourceManager() override;
    cIDeviceState* GetDeviceState() override { return mDeviceState; }
    bool SetBehaviorFlags(uint32_t flags) override;
    bool SetParameters(const cDeviceParameters& parameters) override;
    void SetDeviceLost() override;
    void ReleaseDevice() override;
    void ProcessVertices(uint32_t sourceStart, uint32_t destinationIndex, uint32_t vertexCount,
                         cIVertexArray* destination, cIVertexDeclaration* declaration) override;
    void Clear(uint32_t flags, const cColorARGB& color, float z, uint32_t stencil) override;
    void ClearRenderTargets(const cRenderTargetsState& targets, const RECT* rect, uint32_t flags,
                            const cColorARGB& color, float z, uint32_t stencil) override;
    void BeginScene() override;
    void EndScene() override;
    void DrawPrimitive(uint32_t primitiveType, uint32_t primitiveCount, uint32_t startVertex) override;
    void DrawIndexedPrimitive(uint32_t primitiveType, uint32_t primitiveCount, int32_t baseVertexIndex,
                              uint32_t minVertexIndex, uint32_t vertexCount, uint32_t startIndex) override;
    const cIDeviceEnum* GetDeviceEnum() const override;
    const cIDeviceResourceManager* GetResourceManager() const override;
    const cIDeviceState* GetDeviceState() const override { return mDeviceState; }
    cDeviceParameters GetParameters() const override { return mParameters; }
    bool HasDevice() const override { return mD3DDevice != nullptr || mLost; }
    bool IsDeviceReady() const override { return mD3DDevice != nullptr && !mFailed && !mResetting; }
    bool IsInScene() const override { return IsDeviceReady() && mSceneDepth != 0; }
    bool IsFullScreen() const override { return IsDeviceReady() && mFullScreen; }
    uint32_t GetBackBufferCount() const override { return mBackBufferCount; }
    cISurface* GetBackBuffer(uint32_t index) override;
    cISurface* GetDepthStencilSurface() override;
    void GetRenderTargetSize(uint32_t& width, uint32_t& height) const override;
    cIDisplayMonitor* GetDisplayMonitor() override;
    void DumpInfo(cIYXOStream* stream) override;

    // cIDeviceDX
    cIDeviceEnumDX* GetDeviceEnumDX() override;
    // Nothing to wait for here.
    void Synchronize() override {}
    const cIDeviceEnumDX* GetDeviceEnumDX() const override;
    cIDisplayMonitorW32* GetDisplayMonitorW32() override { return mDisplayMonitor; }
    IDirect3DDevice9* GetD3DDevice() const override { return mD3DDevice; }

    // The lost flag alone, as recovery sees it.
    bool IsLost() const { return mLost; }

protected:
    void* FindInterface(uint32_t iid) override;

private:
    static constexpr uint32_t kMaxBackBuffers = 3;

    ~cDeviceDX() override;

    // The mode and formats a creation or reset works with.
    struct cWorkingSetup {
        cDisplayMode mode;
        bool desktop = true;
        const cIPixelFormat* displayFormat = nullptr;
        const cIPixelFormat* backBufferFormat = nullptr;
        const cIPixelFormat* depthStencilFormat = nullptr;
        uint32_t deviceType = D3DDEVTYPE_HAL;
    };

    bool CreateOrReset();
    bool ChooseSetup(cWorkingSetup& setup);
    bool ChooseDisplayModeFor(cWorkingSetup& setup);
    D3DPRESENT_PARAMETERS BuildPresentParameters(const cWorkingSetup& setup);
    uint32_t CreationFlags();
    HRESULT ResetDirect3D(const cWorkingSetup& setup, D3DPRESENT_PARAMETERS& present);
    HRESULT CreateDirect3D(const cWorkingSetup& setup, D3DPRESENT_PARAMETERS& present);
    // Halves what a failed creation or reset asked for: multisampling
    // first, then the extra back buffers; false when nothing is left.
    static bool ReduceRequest(D3DPRESENT_PARAMETERS& present);
    void MarkFailedAndDropObjects();
    void MakeSurfaces(const D3DPRESENT_PARAMETERS& present);
    void ClearAndShowNewBuffers(const D3DPRESENT_PARAMETERS& present);
    void ReleaseSurfaces();
    void ReleaseD3DDevice();
    void SendDeviceEvent(uint32_t kind);
    void RenderPass(uint32_t kind);
    void HandleResize(const nYXEvent::cIEventHeader& event);
    void Pause();
    // The depth and stencil bits a clear may keep for a depth-stencil
    // surface (or none).
    static uint32_t ClearFlagsFor(uint32_t flags, cISurface* depthStencil);

    cDeviceParameters mParameters;
    uint32_t mAdapter = 0;
    IDirect3DDevice9* mD3DDevice = nullptr;
    cDeviceEnumDX* mDeviceEnum = nullptr;
    cDeviceResourceManagerDX* mResourceManager = nullptr;
    cIDeviceState* mDeviceState = nullptr;
    cIDisplayMonitorW32* mDisplayMonitor = nullptr;
    uint32_t mBackBufferCount = 0;
    cISurfaceDX* mBackBuffers[kMaxBackBuffers] = {};
    cISurfaceDX* mDepthStencil = nullptr;
    int32_t mSceneDepth = 0;
    bool mFullScreen = false;
    bool mLost = false;
    bool mFailed = false;
    bool mResetting = false;
};

// A Direct3D colour word, 0xRRGGBBAA, from four float channels.
uint32_t PackClearColor(const cColorARGB& color);

} // namespace nYXGraphic4
