#pragma once

// Doubles of the device layer for the shared graphics code's tests: pixel
// formats of three kinds, a device enumeration that reports a capabilities
// record the test fills, a device that hands that enumeration and a
// Direct3D device out, and a graphic system service with a null device.

#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Events/YXBehavior.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnum.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"
#include "mac/include/Direct3D9.h"

#include <cstdint>
#include <stdexcept>

namespace nJBGraphic4Test {

// A pixel format of one kind; not counted. Block-compressed formats answer
// their block interface with 8 or 16 bytes per block.
class cTestPixelFormat final : public nYXGraphic4::cIPixelFormatDXT {
public:
    cTestPixelFormat(uint32_t id, uint32_t kind, uint32_t bitsPerPixel, uint32_t blockBytes = 0)
        : mID(id), mKind(kind), mBitsPerPixel(bitsPerPixel), mBlockBytes(blockBytes)
    {
    }

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (!out) {
            return false;
        }
        if (iid == kIID_cIYXUnknown || iid == nYXGraphic4::kIID_cIPixelFormat || iid == mKind) {
            *out = this;
            return true;
        }
        return false;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    uint32_t GetID() const override { return mID; }
    const char* GetName() const override { return "test format"; }
    uint32_t GetInterfaceID() const override { return mKind; }
    uint32_t GetBitsPerPixel() const override { return mBitsPerPixel; }
    uint32_t GetBlockHeight() const override { return IsBlockCompressed() ? 4 : 1; }
    uint32_t GetBlockWidth() const override { return IsBlockCompressed() ? 4 : 1; }
    uint32_t GetRowBytes(uint32_t width) const override
    {
        return IsBlockCompressed() ? (width + 3) / 4 * mBlockBytes : width * mBitsPerPixel / 8;
    }
    bool Less(const cIPixelFormat* other, bool) const override { return this < other; }
    int32_t GetAlphaBits() const override { return 0; }
    int32_t GetRedBits() const override { return 0; }
    int32_t GetGreenBits() const override { return 0; }
    int32_t GetBlueBits() const override { return 0; }
    int32_t GetDXTNumber() const override { return 1; }
    uint32_t GetBlockBytes() const override { return mBlockBytes; }

private:
    bool IsBlockCompressed() const { return mKind == nYXGraphic4::kIID_cIPixelFormatDXT; }

    uint32_t mID;
    uint32_t mKind;
    uint32_t mBitsPerPixel;
    uint32_t mBlockBytes;
};

// The enumeration reports `caps` as the current capabilities; nothing else
// is asked of it.
class cTestDeviceEnum final : public nYXGraphic4::cIDeviceEnumDX {
public:
    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (!out || (iid != kIID_cIYXUnknown && iid != nYXGraphic4::kIID_cIDeviceEnum &&
                     iid != nYXGraphic4::kIID_cIDeviceEnumDX)) {
            return false;
        }
        *out = static_cast<nYXGraphic4::cIDeviceEnumDX*>(this);
        return true;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    nYXGraphic4::cIDevice* GetDevice() override { return nullptr; }
    nYXGraphic4::cIDevice* GetOwningDevice() override { return nullptr; }
    void GetDriverInfo(cJBString*, cJBString*, cJBString*, cJBString*, cJBString*, cJBString*) override {}
    nYXGraphic4::cDisplayMode GetCurrentDisplayMode() override { return nYXGraphic4::cDisplayMode{}; }
    nYXGraphic4::tDisplayModeSequence GetDisplayModes(const nYXGraphic4::cIPixelFormat*) override { Unused(); }
    nYXGraphic4::tPixelFormatSequence GetDisplayFormats() override { Unused(); }
    nYXGraphic4::tPixelFormatSequence GetRenderFormats(uint32_t, const nYXGraphic4::cIPixelFormat*, uint32_t) override
    {
        Unused();
    }
    nYXGraphic4::tPixelFormatSequence GetRenderFormatsForDevice(uint32_t, uint32_t) override { Unused(); }
    bool IsRenderFormatUsable(const nYXGraphic4::cIPixelFormat*, uint32_t, const nYXGraphic4::cIPixelFormat*) override
    {
        return false;
    }
    bool IsRenderFormatUsableForDevice(const nYXGraphic4::cIPixelFormat*, uint32_t) override { return false; }
    nYXGraphic4::tPixelFormatSequence GetDepthStencilFormats(uint32_t, const nYXGraphic4::cIPixelFormat*,
                                                             const nYXGraphic4::cIPixelFormat*) override
    {
        Unused();
    }
    nYXGraphic4::tPixelFormatSequence GetDepthStencilFormatsForDevice(uint32_t,
                                                                      const nYXGraphic4::cIPixelFormat*) override
    {
        Unused();
    }
    bool IsDepthStencilFormatUsable(const nYXGraphic4::cIPixelFormat*, uint32_t, const nYXGraphic4::cIPixelFormat*,
                                    const nYXGraphic4::cIPixelFormat*) override
    {
        return false;
    }
    bool IsDepthStencilFormatUsableForDevice(const nYXGraphic4::cIPixelFormat*, uint32_t,
                                             const nYXGraphic4::cIPixelFormat*) override
    {
        return false;
    }
    int32_t GetMultisampleQualityLevels(uint32_t, const nYXGraphic4::cIPixelFormat*,
                                        const nYXGraphic4::cIPixelFormat*) override
    {
        return -1;
    }
    int32_t GetMultisampleQualityLevelsForDevice(uint32_t, const nYXGraphic4::cIPixelFormat*) override { return -1; }
    bool CanStretchRect(uint32_t, const nYXGraphic4::cSurfaceSize&, const RECT*, const nYXGraphic4::cIPixelFormat*,
                        uint32_t, const nYXGraphic4::cSurfaceSize&, const RECT*,
                        const nYXGraphic4::cIPixelFormat*) override
    {
        return false;
    }
    bool GetCapFlag(uint32_t) override { return false; }
    uint32_t GetCapValue(uint32_t) override { return 0; }
    cYXPropertySetString* GetProperties() override { return nullptr; }

    const D3DCAPS9* GetCurrentCaps() override { return &caps; }
    const D3DCAPS9* GetCaps(bool) override { return &caps; }
    bool GetOptionFlag(uint32_t) override { return false; }
    uint32_t GetOptionValue(uint32_t) override { return 0; }
    void CopyAdapterIdentifier(D3DADAPTER_IDENTIFIER9*) override {}
    uint32_t GetAlphaTextureFormat(uint32_t) override { return 0; }

    D3DCAPS9 caps{};

private:
    [[noreturn]] static void Unused() { throw std::logic_error("not asked of the test enumeration"); }
};

// A device that answers its enumeration and its Direct3D device and nothing
// more.
class cTestDevice final
    : public nYXEvent::cAbstractBehaviorTypeT<nYXGraphic4::cIDeviceDX, nYXEvent::cRefSingleThreaded> {
public:
    nYXGraphic4::cIDeviceEnum* GetDeviceEnum() override { return deviceEnum; }
    nYXGraphic4::cIDeviceResourceManager* GetResourceManager() override { return nullptr; }
    nYXGraphic4::cIDeviceState* GetDeviceState() override { return nullptr; }
    bool SetBehaviorFlags(uint32_t) override { return false; }
    bool SetParameters(const nYXGraphic4::cDeviceParameters&) override { return false; }
    void SetDeviceLost() override {}
    void ReleaseDevice() override {}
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
    nYXGraphic4::cDeviceParameters GetParameters() const override { return nYXGraphic4::cDeviceParameters{}; }
    bool HasDevice() const override { return true; }
    bool IsDeviceReady() const override { return true; }
    bool IsInScene() const override { return false; }
    bool IsFullScreen() const override { return false; }
    uint32_t GetBackBufferCount() const override { return 0; }
    nYXGraphic4::cISurface* GetBackBuffer(uint32_t) override { return nullptr; }
    nYXGraphic4::cISurface* GetDepthStencilSurface() override { return nullptr; }
    void GetRenderTargetSize(uint32_t& width, uint32_t& height) const override { width = height = 0; }
    nYXGraphic4::cIDisplayMonitor* GetDisplayMonitor() override { return nullptr; }
    void DumpInfo(cIYXOStream*) override {}
    nYXGraphic4::cIDeviceEnumDX* GetDeviceEnumDX() override { return nullptr; }
    void Synchronize() override {}
    const nYXGraphic4::cIDeviceEnumDX* GetDeviceEnumDX() const override { return nullptr; }
    nYXGraphic4::cIDisplayMonitorW32* GetDisplayMonitorW32() override { return nullptr; }
    IDirect3DDevice9* GetD3DDevice() const override { return direct3DDevice; }

    nYXGraphic4::cIDeviceEnum* deviceEnum = nullptr;
    IDirect3DDevice9* direct3DDevice = nullptr;

protected:
    void* FindInterface(uint32_t iid) override
    {
        if (iid == nYXGraphic4::kIID_cIDevice || iid == nYXGraphic4::kIID_cIDeviceDX) {
            return static_cast<nYXGraphic4::cIDeviceDX*>(this);
        }
        return cAbstractBehaviorTypeT::FindInterface(iid);
    }
};

// The graphic system service as far as its null device; nullDevice is the
// test's to set.
class cTestGraphicSystem final
    : public nYXEvent::cAbstractBehaviorTypeT<nYXGraphic4::cIGraphicSystemDX, nYXEvent::cRefSingleThreaded>,
      public cIYXSystemService {
public:
    typedef nYXEvent::cAbstractBehaviorTypeT<nYXGraphic4::cIGraphicSystemDX, nYXEvent::cRefSingleThreaded>
        tBehavior;

    bool QueryInterface(uint32_t iid, void** out) override { return tBehavior::QueryInterface(iid, out); }
    uint32_t AddRef() override { return tBehavior::AddRef(); }
    uint32_t Release() override { return tBehavior::Release(); }

    void SetCurrentDevice(int32_t) override {}
    nYXGraphic4::cIPixelFormatsManager* GetPixelFormatsManager() override { return nullptr; }
    cIYXUnknown* GetVertexFormatsManager() override { return nullptr; }
    cIYXUnknown* GetVertexDeclarationsManager() override { return nullptr; }
    cIYXUnknown* GetShaderProgramsManager() override { return nullptr; }
    cIYXUnknown* GetImageManipulator() override { return nullptr; }
    int32_t GetCurrentDeviceIndex() override { return -1; }
    int32_t FindDeviceForCanvas() override { return -1; }
    uint32_t GetDeviceCount() override { return 0; }
    nYXGraphic4::cIDevice* GetDevice(uint32_t) override { return nullptr; }
    IDirect3D9* GetD3D(uint32_t) override { return nullptr; }
    bool SupportsDeviceType(uint32_t) override { return false; }
    cIYXUnknown* GetVertexDeclarationsManagerDX() override { return nullptr; }
    const PALETTEENTRY* GetAlphaPalette() override { return nullptr; }
    nYXGraphic4::cIDevice* GetNullDevice() override { return nullDevice; }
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

    nYXGraphic4::cIDevice* nullDevice = nullptr;

protected:
    void* FindInterface(uint32_t iid) override
    {
        switch (iid) {
        case nYXGraphic4::kIID_cIGraphicSystem:
        case nYXGraphic4::kIID_cIGraphicSystemDX:
            return static_cast<nYXGraphic4::cIGraphicSystemDX*>(this);
        case kIID_cIYXSystemService:
            return static_cast<cIYXSystemService*>(this);
        default:
            return tBehavior::FindInterface(iid);
        }
    }
};

} // namespace nJBGraphic4Test
