#pragma once

// The root of the device layer as a framework service: the Direct3D object,
// one device per adapter, the current device, and the current device's
// events passed on as the system's own. It also moves the presentation to
// the adapter whose monitor shows the game window, and rebuilds its devices
// when the desktop's display configuration changes.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Graphic/YXGraphic4/YXCanvas.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "mac/include/D3DX9Shader.h"
#include "mac/include/Win32Gdi.h"

#include <cstdint>
#include <vector>

namespace nYXGraphic4 {

constexpr uint32_t kCLSID_cGraphicSystemDX = 0x855227CD;

class cGraphicSystemDX final : public nYXEvent::cAbstractBehaviorTypeT<cIGraphicSystemDX, nYXEvent::cRefMultiThreaded>,
                               public cIYXSystemService {
public:
    typedef nYXEvent::cAbstractBehaviorTypeT<cIGraphicSystemDX, nYXEvent::cRefMultiThreaded> tBehavior;

    // Makes the device of an adapter and binds it to the adapter; answers
    // it with a count of 0, or null when it cannot bind.
    typedef cIDevice* (*tDeviceMaker)(uint32_t adapter);

    cGraphicSystemDX();
    cGraphicSystemDX(const cGraphicSystemDX&) = delete;
    cGraphicSystemDX& operator=(const cGraphicSystemDX&) = delete;

    // The class factory: a new system with a count of 0.
    static cIYXUnknown* Create();
    // How the system makes its devices (cDeviceDX::Make unless set);
    // null makes none.
    static void SetDeviceMaker(tDeviceMaker maker);

    bool QueryInterface(uint32_t iid, void** out) override { return tBehavior::QueryInterface(iid, out); }
    uint32_t AddRef() override { return tBehavior::AddRef(); }
    uint32_t Release() override { return tBehavior::Release(); }

    void HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                            nYXEvent::cIAbstractBehaviorType* sender) override;

    // cIGraphicSystem
    void SetCurrentDevice(int32_t index) override { mCurrentDevice = index; }
    cIPixelFormatsManager* GetPixelFormatsManager() override;
    cIYXUnknown* GetVertexFormatsManager() override { return nullptr; }
    cIYXUnknown* GetVertexDeclarationsManager() override { return nullptr; }
    cIYXUnknown* GetShaderProgramsManager() override { return nullptr; }
    cIYXUnknown* GetImageManipulator() override { return nullptr; }
    int32_t GetCurrentDeviceIndex() override { return mCurrentDevice; }
    int32_t FindDeviceForCanvas() override;
    uint32_t GetDeviceCount() override { return static_cast<uint32_t>(mDevices.size()); }
    // Null for an index outside the devices.
    cIDevice* GetDevice(uint32_t index) override;

    // cIGraphicSystemDX
    IDirect3D9* GetD3D(uint32_t deviceType) override;
    bool SupportsDeviceType(uint32_t deviceType) override;
    cIYXUnknown* GetVertexDeclarationsManagerDX() override { return nullptr; }
    const PALETTEENTRY* GetAlphaPalette() override { return mAlphaPalette; }
    cIDevice* GetNullDevice() override { return nullptr; }
    const char* GetErrorText(HRESULT result) override { return GetD3DErrorText(result); }

    // cIYXSystemService
    uint32_t GetServiceID() override { return mServiceID; }
    void SetServiceID(uint32_t id) override { mServiceID = id; }
    int32_t GetServicePriority() override { return kPriority; }
    bool IsServiceRunning() override { return mRunning; }
    void SetServiceRunning(bool running) override { mRunning = running; }
    // Throws cError when there is no Direct3D object or no usable adapter.
    bool Init() override;
    bool Shutdown() override;
    bool OnTick(uint32_t) override { return true; }
    bool OnIdle(int32_t) override { return true; }
    int32_t GetServiceTickPriority() override { return kPriority; }

protected:
    void* FindInterface(uint32_t iid) override;

private:
    static constexpr int32_t kPriority = 1500000;

    ~cGraphicSystemDX() override;

    void CreateDevices();
    void ReleaseDevices();
    void HandleDisplayChange();
    void HandleSizeMove(const nYXEvent::cIEventHeader& event);
    // Releases the device, stores the parameters and marks it lost, so that
    // its recovery makes it again with them.
    static void RestartDevice(cIDevice& device, const cDeviceParameters& parameters);
    cIDevice* CurrentDevice();
    void ConnectCanvas(nYXEvent::cIAbstractBehaviorType* target, bool connect);

    uint32_t mServiceID = kServiceID_cGraphicSystemDX;
    bool mRunning = false;
    bool mReferenceRasterizer = false;
    IDirect3D9* mDirect3D = nullptr;
    // Entry i: red, green and blue 0, flags i.
    PALETTEENTRY mAlphaPalette[256];
    std::vector<cJBAutoRefCount<cIDevice>> mDevices;
    // Carry a full-screen device's parameters across a rebuild.
    bool mRestorePending = false;
    cDeviceParameters mSavedParameters;
    int32_t mCurrentDevice = -1;
};

} // namespace nYXGraphic4
