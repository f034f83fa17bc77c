#pragma once

// Layer surfaces over Direct3D surfaces: offscreen images, depth-stencil
// surfaces, render targets and lockable render targets. One class template
// carries what all kinds share (size, format, memory, the device-resource
// protocol, copies between surfaces); the lockable kinds add locks handed out
// as cScopedSurfaceLock records.

#include "YXFrame/Graphic/YXGraphic4/YXDeviceState.h"
#include "YXFrame/Graphic/YXGraphic4/YXSurface.h"
#include "mac/include/Direct3D9.h"

#include <cstdint>

namespace nYXGraphic4 {

// The description of a Direct3D surface; throws cD3DException on failure.
D3DSURFACE_DESC DescribeSurfaceDX(IDirect3DSurface9* surface);

// Samples per pixel of a multisampling type and quality.
uint32_t SurfaceSampleCount(uint32_t type, uint32_t quality);

// Copies a rectangle of source to a point of destination by whichever
// Direct3D path the two surfaces' pools allow; see the surface copies.
bool CopySurfaceRect(cISurface* source, const RECT& sourceRect, cISurface* destination, const POINT& point);

template <class T>
class cSurfaceDX : public T, public cISurfaceDX {
public:
    cSurfaceDX() = default;
    cSurfaceDX(const cSurfaceDX&) = delete;
    cSurfaceDX& operator=(const cSurfaceDX&) = delete;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return static_cast<uint32_t>(++mRefCount); }
    uint32_t Release() override;

    // cIDeviceResource
    void Shutdown() override;
    cIDevice* GetDevice() override;
    bool HasDeviceObject() override { return mSurface != nullptr; }
    cIDeviceDX* GetDeviceDX() override { return mDevice; }
    uint32_t GetMemoryUsage() override;
    bool SurvivesDeviceLoss() override;
    bool IsValidForDevice() override { return false; }

    // cIAllocDeviceResource
    uint32_t SetPriority(uint32_t priority) override { return mSurface ? mSurface->SetPriority(priority) : 0; }
    void PreLoad() override
    {
        if (mSurface) {
            mSurface->PreLoad();
        }
    }
    uint32_t GetPool() override;
    uint32_t GetVideoMemoryUsage() override;
    uint32_t GetPriority() override { return mSurface ? mSurface->GetPriority() : 0; }

    // cISurface
    bool CopySurface(cISurface* source) override;
    bool CopyRect(const POINT& destination, cISurface* source, const RECT& sourceRect) override;
    bool StretchCopySurface(cISurface* source) override;
    bool StretchCopyRect(const RECT& destinationRect, cISurface* source, const RECT& sourceRect) override;
    uint32_t GetWidth() override { return mWidth; }
    uint32_t GetHeight() override { return mHeight; }
    const cIPixelFormat* GetPixelFormat() override;
    uint32_t GetMultiSampleType() override;
    uint32_t GetMultiSampleQuality() override;

    // cISurfaceDX
    cISurface* AsISurface() override { return this; }
    bool InitDirect(cIDeviceDX* device, IDirect3DSurface9* surface) override;
    cIDeviceDX* DeviceDX() override { return mDevice; }
    const cISurface* AsISurface() const override { return this; }
    IDirect3DSurface9* Direct3DSurface() const override { return mSurface; }

    // Stores the device and the surface (counted); caches the surface's size,
    // or 0 without one.
    void SetDeviceAndSurfacePtr(cIDeviceDX* device, IDirect3DSurface9* surface);

protected:
    virtual ~cSurfaceDX();

    // The kind's own interface id.
    virtual uint32_t KindInterfaceId() const = 0;
    // The size of the whole object, for its memory figure.
    virtual uint32_t ObjectSize() const = 0;
    virtual bool IsLockableKind() const { return false; }
    // The device-ready test and the device's Direct3D interface, held by the
    // caller; null when the device cannot create now.
    static cIDeviceDX* ReadyDeviceDX(cIDevice* device);
    // The answer of a creation: D3DERR_INVALIDCALL throws, other failures
    // answer false, success adopts the surface.
    bool FinishCreation(cIDeviceDX* device, HRESULT result, IDirect3DSurface9* surface);

    int32_t mRefCount = 0;
    cIDeviceDX* mDevice = nullptr;
    uint16_t mWidth = 0;
    uint16_t mHeight = 0;
    IDirect3DSurface9* mSurface = nullptr;
};

template <class T>
class cLockableSurfaceDX : public cSurfaceDX<T> {
public:
    void Lock(cScopedSurfaceLock& out, bool readOnly) override;
    void LockRect(cScopedSurfaceLock& out, int32_t x, int32_t y, int32_t width, int32_t height,
                  bool readOnly) override;
    void Unlock(cScopedSurfaceLock& record) override;
    int32_t GetLockCount() override { return mLockCount; }

protected:
    bool IsLockableKind() const override { return true; }
    void LockArea(cScopedSurfaceLock& out, const RECT* area, const D3DSURFACE_DESC& description, bool readOnly);

    int32_t mLockCount = 0;
};

class cImageSurfaceDX : public cLockableSurfaceDX<cIImageSurface> {
public:
    static cIYXUnknown* Create();

    bool Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
              uint32_t kind) override;
    uint32_t GetSurfaceFlags() override { return kSurfaceLockable; }
    bool IsValidForDevice() override;

protected:
    uint32_t KindInterfaceId() const override { return kIID_cIImageSurface; }
    uint32_t ObjectSize() const override { return sizeof(*this); }
};

class cDepthStencilSurfaceDX final : public cSurfaceDX<cIDepthStencilSurface> {
public:
    static cIYXUnknown* Create();

    bool Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
              uint32_t multiSampleType, uint32_t multiSampleQuality) override;
    uint32_t GetSurfaceFlags() override { return kSurfaceDepthStencil; }

protected:
    uint32_t KindInterfaceId() const override { return kIID_cIDepthStencilSurface; }
    uint32_t ObjectSize() const override { return sizeof(*this); }
};

class cRenderTargetDX final : public cSurfaceDX<cIRenderTarget> {
public:
    static cIYXUnknown* Create();

    bool Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
              uint32_t multiSampleType, uint32_t multiSampleQuality) override;
    uint32_t GetSurfaceFlags() override { return kSurfaceRenderTarget; }

protected:
    uint32_t KindInterfaceId() const override { return kIID_cIRenderTarget; }
    uint32_t ObjectSize() const override { return sizeof(*this); }
};

class cLockableRenderTargetDX final : public cLockableSurfaceDX<cILockableRenderTarget> {
public:
    static cIYXUnknown* Create();

    bool Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format) override;
    uint32_t GetSurfaceFlags() override { return kSurfaceLockable | kSurfaceRenderTarget; }

protected:
    uint32_t KindInterfaceId() const override { return kIID_cILockableRenderTarget; }
    uint32_t ObjectSize() const override { return sizeof(*this); }
};

extern template class cSurfaceDX<cIImageSurface>;
extern template class cSurfaceDX<cIDepthStencilSurface>;
extern template class cSurfaceDX<cIRenderTarget>;
extern template class cSurfaceDX<cILockableRenderTarget>;
extern template class cLockableSurfaceDX<cIImageSurface>;
extern template class cLockableSurfaceDX<cILockableRenderTarget>;

} // namespace nYXGraphic4
