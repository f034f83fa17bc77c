#pragma once

// What the graphics layer's tests share: a framework that holds the event
// system and a graphic system double (service 0x85522803) for the whole run,
// and a device double whose answers a test sets.

#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Events/YXBehavior.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "YXFrame/Graphic/YXGraphic4/YXDraw2D.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"
#include "YXFrame/Graphic/YXGraphic4/YXSurface.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace nGraphic4Test {

// The Direct3D object, devices and current index a test gives it.
class cTestGraphicSystem final
    : public nYXEvent::cAbstractBehaviorTypeT<nYXGraphic4::cIGraphicSystemDX, nYXEvent::cRefSingleThreaded>,
      public cIYXSystemService {
public:
    typedef nYXEvent::cAbstractBehaviorTypeT<nYXGraphic4::cIGraphicSystemDX, nYXEvent::cRefSingleThreaded>
        tBehavior;

    bool QueryInterface(uint32_t iid, void** out) override { return tBehavior::QueryInterface(iid, out); }
    uint32_t AddRef() override { return tBehavior::AddRef(); }
    uint32_t Release() override { return tBehavior::Release(); }

    void SetCurrentDevice(int32_t index) override { currentDevice = index; }
    nYXGraphic4::cIPixelFormatsManager* GetPixelFormatsManager() override;
    cIYXUnknown* GetVertexFormatsManager() override { return nullptr; }
    cIYXUnknown* GetVertexDeclarationsManager() override { return nullptr; }
    cIYXUnknown* GetShaderProgramsManager() override { return nullptr; }
    cIYXUnknown* GetImageManipulator() override
    {
        ++imageManipRequests;
        return imageManip;
    }
    int32_t GetCurrentDeviceIndex() override { return currentDevice; }
    int32_t FindDeviceForCanvas() override { return -1; }
    uint32_t GetDeviceCount() override { return static_cast<uint32_t>(devices.size()); }
    nYXGraphic4::cIDevice* GetDevice(uint32_t index) override { return devices.at(index); }
    IDirect3D9* GetD3D(uint32_t deviceType) override { return deviceType == 1 ? direct3D : nullptr; }
    bool SupportsDeviceType(uint32_t deviceType) override { return deviceType == 1 && direct3D; }
    cIYXUnknown* GetVertexDeclarationsManagerDX() override { return nullptr; }
    const PALETTEENTRY* GetAlphaPalette() override { return nullptr; }
    nYXGraphic4::cIDevice* GetNullDevice() override { return nullptr; }
    const char* GetErrorText(HRESULT) override { return nullptr; }

    uint32_t GetServiceID() override { return nYXGraphic4::kServiceID_cGraphicSystemDX; }
    void SetServiceID(uint32_t) override {}
    int32_t GetServicePriority() override { return 1500000; }
    bool IsServiceRunning() override { return true; }
    void SetServiceRunning(bool) override {}
    bool Init() override { return true; }
    bool Shutdown() override { return true; }
    bool OnTick(uint32_t) override { return true; }
    bool OnIdle(int32_t) override { return true; }
    int32_t GetServiceTickPriority() override { return 1500000; }

    IDirect3D9* direct3D = nullptr;
    // What GetImageManipulator answers, and how often it was asked.
    cIYXUnknown* imageManip = nullptr;
    uint32_t imageManipRequests = 0;
    std::vector<nYXGraphic4::cIDevice*> devices;
    int32_t currentDevice = -1;

protected:
    void* FindInterface(uint32_t iid) override;
};

// A device whose parameters, monitor and answers a test sets, and which
// records the requests made of it.
class cTestDevice final
    : public nYXEvent::cAbstractBehaviorTypeT<nYXGraphic4::cIDeviceDX, nYXEvent::cRefSingleThreaded> {
public:
    nYXGraphic4::cIDeviceEnum* GetDeviceEnum() override { return deviceEnum; }
    nYXGraphic4::cIDeviceResourceManager* GetResourceManager() override { return nullptr; }
    nYXGraphic4::cIDeviceState* GetDeviceState() override { return nullptr; }
    bool SetBehaviorFlags(uint32_t flags) override;
    bool SetParameters(const nYXGraphic4::cDeviceParameters& parameters) override;
    void SetDeviceLost() override { ++resets; }
    void ReleaseDevice() override { ++releases; }
    void ProcessVertices(uint32_t, uint32_t, uint32_t, nYXGraphic4::cIVertexArray*,
                         nYXGraphic4::cIVertexDeclaration*) override
    {
    }
    void Clear(uint32_t, const nYXGraphic4::cColorARGB&, float, uint32_t) override {}
    void ClearRenderTargets(const nYXGraphic4::cRenderTargetsState&, const RECT*, uint32_t,
                            const nYXGraphic4::cColorARGB&, float, uint32_t) override
    {
    }
    void BeginScene() override {}
    void EndScene() override {}
    void DrawPrimitive(uint32_t, uint32_t, uint32_t) override {}
    void DrawIndexedPrimitive(uint32_t, uint32_t, int32_t, uint32_t, uint32_t, uint32_t) override {}
    const nYXGraphic4::cIDeviceEnum* GetDeviceEnum() const override { return deviceEnum; }
    const nYXGraphic4::cIDeviceResourceManager* GetResourceManager() const override { return nullptr; }
    const nYXGraphic4::cIDeviceState* GetDeviceState() const override { return nullptr; }
    nYXGraphic4::cDeviceParameters GetParameters() const override { return parameters; }
    bool HasDevice() const override { return hasDevice; }
    bool IsDeviceReady() const override { return ready; }
    bool IsInScene() const override { return false; }
    bool IsFullScreen() const override { return defaultMode; }
    uint32_t GetBackBufferCount() const override { return 0; }
    nYXGraphic4::cISurface* GetBackBuffer(uint32_t) override { return nullptr; }
    nYXGraphic4::cISurface* GetDepthStencilSurface() override { return nullptr; }
    void GetRenderTargetSize(uint32_t& width, uint32_t& height) const override { width = height = 0; }
    nYXGraphic4::cIDisplayMonitor* GetDisplayMonitor() override { return monitor; }
    void DumpInfo(cIYXOStream*) override {}
    nYXGraphic4::cIDeviceEnumDX* GetDeviceEnumDX() override { return nullptr; }
    void Synchronize() override {}
    const nYXGraphic4::cIDeviceEnumDX* GetDeviceEnumDX() const override { return nullptr; }
    nYXGraphic4::cIDisplayMonitorW32* GetDisplayMonitorW32() override { return nullptr; }
    IDirect3DDevice9* GetD3DDevice() const override { return nullptr; }

    nYXGraphic4::cIDeviceEnum* deviceEnum = nullptr;
    nYXGraphic4::cIDisplayMonitor* monitor = nullptr;
    nYXGraphic4::cDeviceParameters parameters;
    bool hasDevice = true;
    bool ready = true;
    bool defaultMode = false;
    // The answers of SetParameters and SetBehaviorFlags, one per call, then
    // true.
    std::vector<bool> answers;
    std::vector<nYXGraphic4::cDeviceParameters> requests;
    std::vector<uint32_t> flagRequests;
    uint32_t resets = 0;
    uint32_t releases = 0;

private:
    bool NextAnswer();
};

// A 2-D drawer that only counts the references of its images.
class cTestDraw2D final
    : public nYXEvent::cAbstractBehaviorTypeT<nYXGraphic4::cIDraw2D, nYXEvent::cRefSingleThreaded> {
public:
    void SetBrush(nYXGraphic4::cIBrush*) override {}
    void PushCoordSpace(int32_t, int32_t, const RECT&, bool, float) override {}
    void PushOrigin(int32_t, int32_t, bool, float) override {}
    void PushClipRect(const RECT&, bool, float) override {}
    void PopCoordSpace() override {}
    void DrawLine(int32_t, int32_t, int32_t, int32_t, float) override {}
    void FillRect(int32_t, int32_t, int32_t, int32_t) override {}
    void FillTriangle(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void FillQuad(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void SetImageBlendMode(uint32_t, float) override {}
    void DrawImage(int32_t, int32_t, int32_t) override {}
    void DrawImagePart(int32_t, int32_t, int32_t, const RECT&) override {}
    void DrawImageStretched(const RECT&, int32_t) override {}
    void DrawImagePartStretched(const RECT&, int32_t, const RECT&) override {}
    int32_t CreateImage(uint32_t, uint32_t, uint32_t, uint32_t) override { return -1; }
    void SetImagePixels(int32_t, const void*, const nYXGraphic4::cIPixelFormat*, uint32_t, uint32_t, uint32_t,
                        const nYXGraphic4::cColorARGBPacked*) override
    {
    }
    void RepackImages() override {}
    void Update() override {}
    void AddRefImage(int32_t image) override
    {
        ++references[image];
        calls.push_back(image);
    }
    void ReleaseImage(int32_t image) override
    {
        --references[image];
        calls.push_back(-image - 100);
    }
    void SetBaseState() override {}
    bool LockGeometry(uint32_t, uint32_t, float**, uint32_t**, float**, uint16_t**) override { return false; }
    void DrawGeometry() override {}
    uint32_t GetCoordSpaceDepth() override { return 0; }
    POINT GetOrigin() override { return POINT{}; }
    RECT GetClipRect() override { return RECT{}; }
    nYXGraphic4::cIBrush* GetBrush() override { return nullptr; }
    void GetImageInfo(int32_t, uint32_t& width, uint32_t& height, const nYXGraphic4::cIPixelFormat*& format) override
    {
        width = height = 0;
        format = nullptr;
    }

    // Image to its count of references.
    std::map<int32_t, int32_t> references;
    // AddRefImage (id) and ReleaseImage (as -id - 100), in order.
    std::vector<int32_t> calls;
};

// A layer surface of a set size and format over a Direct3D surface (or
// none), answering the raw surface id with it; copies and locks do nothing.
template <class Interface, uint32_t InterfaceId>
class cTestSurfaceT final
    : public cJBUnknownT<cJBCountPlain, cJBFace<Interface, kIID_cIYXUnknown, nYXGraphic4::kIID_cISurface, InterfaceId>> {
public:
    typedef cJBUnknownT<cJBCountPlain, cJBFace<Interface, kIID_cIYXUnknown, nYXGraphic4::kIID_cISurface, InterfaceId>>
        tBase;

    bool QueryInterface(uint32_t iid, void** out) override
    {
        // The Direct3D surface itself, without a reference.
        if (iid == 0x4A5A7223 && out && d3dSurface) {
            *out = d3dSurface;
            return true;
        }
        return tBase::QueryInterface(iid, out);
    }
    void Shutdown() override {}
    nYXGraphic4::cIDevice* GetDevice() override { return nullptr; }
    bool HasDeviceObject() override { return d3dSurface != nullptr; }
    nYXGraphic4::cIDeviceDX* GetDeviceDX() override { return nullptr; }
    uint32_t GetMemoryUsage() override { return 0; }
    bool SurvivesDeviceLoss() override { return true; }
    bool IsValidForDevice() override { return false; }
    uint32_t SetPriority(uint32_t) override { return 0; }
    void PreLoad() override {}
    uint32_t GetPool() override { return 0; }
    uint32_t GetVideoMemoryUsage() override { return 0; }
    uint32_t GetPriority() override { return 0; }
    bool CopySurface(nYXGraphic4::cISurface*) override { return false; }
    bool CopyRect(const POINT&, nYXGraphic4::cISurface*, const RECT&) override { return false; }
    bool StretchCopySurface(nYXGraphic4::cISurface*) override { return false; }
    bool StretchCopyRect(const RECT&, nYXGraphic4::cISurface*, const RECT&) override { return false; }
    uint32_t GetSurfaceFlags() override { return 0; }
    uint32_t GetWidth() override { return width; }
    uint32_t GetHeight() override { return height; }
    const nYXGraphic4::cIPixelFormat* GetPixelFormat() override { return format; }
    uint32_t GetMultiSampleType() override { return 0; }
    uint32_t GetMultiSampleQuality() override { return 0; }
    bool Init(nYXGraphic4::cIDevice*, uint32_t, uint32_t, const nYXGraphic4::cIPixelFormat*, uint32_t,
              uint32_t) override
    {
        return false;
    }

    uint32_t width = 64;
    uint32_t height = 48;
    const nYXGraphic4::cIPixelFormat* format = nullptr;
    IDirect3DSurface9* d3dSurface = nullptr;
};

typedef cTestSurfaceT<nYXGraphic4::cIRenderTarget, nYXGraphic4::kIID_cIRenderTarget> cTestRenderTarget;
typedef cTestSurfaceT<nYXGraphic4::cIDepthStencilSurface, nYXGraphic4::kIID_cIDepthStencilSurface>
    cTestDepthStencilSurface;

// The process's framework holds the event system service and the graphic
// system double for each test; the double starts empty.
class cGraphic4Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static cTestGraphicSystem& GraphicSystem();
    // The drawer of the 2-D drawing service double; emptied for each test.
    static cTestDraw2D& Draw2D();
};

} // namespace nGraphic4Test
