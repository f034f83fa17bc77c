#pragma once

// Pixels that already sit in memory, presented as a lockable surface or a
// texture of the device layer without copying them. Each facade holds an
// object that answers the Direct3D interface of the same kind, so code that
// works on Direct3D surfaces and textures can read and write the block.
//
// The pixel memory belongs to the caller and must outlive these objects;
// nothing here allocates or frees pixels. The usual life: construct, add one
// reference, Init over a block (and add levels), hand to a device-layer
// operation, destroy.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceResource.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"
#include "YXFrame/Graphic/YXGraphic4/YXSurface.h"
#include "YXFrame/Graphic/YXGraphic4/YXTexture.h"
#include "mac/include/Direct3D9.h"

#include <cstdint>
#include <vector>

namespace nJBGraphic4 {

class cMemBlockAsTextureImpl;
class cMemBlockAsTexture;

// Kinds of surface, as the device layer's surface flags.
constexpr int32_t kMemBlockSurfaceKind = 1;
constexpr int32_t kMemBlockLevelKind = 9;

// The Direct3D surface over one block of pixels. The Direct3D objects count
// their own references: their interfaces bring their own root, which the
// shared counting base of the framework's interfaces cannot join.
class cMemBlockAsSurfaceImpl final : public IDirect3DSurface9 {
public:
    // container: the texture object whose level this is (not counted), or
    // null for a stand-alone surface.
    cMemBlockAsSurfaceImpl(void* bits, const nYXGraphic4::cIPixelFormat* format, int32_t width, int32_t height,
                           int32_t pitch, int32_t kind, cMemBlockAsTextureImpl* container);
    cMemBlockAsSurfaceImpl(const cMemBlockAsSurfaceImpl&) = delete;
    cMemBlockAsSurfaceImpl& operator=(const cMemBlockAsSurfaceImpl&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // The graphic system's null device, no reference added;
    // D3DERR_INVALIDCALL with a null out when there is none.
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT SetPrivateData(REFGUID key, const void* data, DWORD size, DWORD flags) override;
    HRESULT GetPrivateData(REFGUID key, void* data, DWORD* size) override;
    HRESULT FreePrivateData(REFGUID key) override;
    DWORD SetPriority(DWORD priority) override;
    DWORD GetPriority() override;
    void PreLoad() override;
    D3DRESOURCETYPE GetType() override;

    // Asks the container (the owning texture object, or the device for a
    // stand-alone surface); without one, D3DERR_INVALIDCALL and a null out.
    HRESULT GetContainer(REFIID iid, void** container) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT ReleaseDC(HDC dc) override;

    int32_t GetKind() const { return mKind; }
    int32_t GetLockCount() const { return mLockCount; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    const nYXGraphic4::cIPixelFormat* GetPixelFormat() const { return mFormat; }
    // The owning texture object is going: the level has no container any
    // more.
    void ForgetContainer() { mContainer = nullptr; }

private:
    ~cMemBlockAsSurfaceImpl() = default;

    int32_t mRefCount = 0;
    int32_t mLockCount = 0;
    int32_t mKind;
    cMemBlockAsTextureImpl* mContainer;
    uint8_t* mBits;
    int32_t mPitch;
    int32_t mWidth;
    int32_t mHeight;
    // Bytes per 4 x 4 block for block-compressed formats, else 0.
    int32_t mBlockBytes = 0;
    const nYXGraphic4::cIPixelFormat* mFormat;
};

// A lockable surface of the device layer over one block of pixels.
class cMemBlockAsSurface
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<nYXGraphic4::cILockableSurface, kIID_cIYXUnknown, nYXGraphic4::kIID_cIAllocDeviceResource,
                                 nYXGraphic4::kIID_cISurface, nYXGraphic4::kIID_cIDeviceResource,
                                 nYXGraphic4::kIID_cILockableSurface>> {
public:
    cMemBlockAsSurface() = default;
    cMemBlockAsSurface(void* bits, const nYXGraphic4::cIPixelFormat* format, int32_t width, int32_t height,
                       int32_t pitch);
    cMemBlockAsSurface(const cMemBlockAsSurface&) = delete;
    cMemBlockAsSurface& operator=(const cMemBlockAsSurface&) = delete;
    ~cMemBlockAsSurface() override;

    // Drops any held block and presents this one.
    void Init(void* bits, const nYXGraphic4::cIPixelFormat* format, int32_t width, int32_t height, int32_t pitch);

    void Shutdown() override;
    nYXGraphic4::cIDevice* GetDevice() override { return nullptr; }
    bool HasDeviceObject() override { return mImpl != nullptr; }
    nYXGraphic4::cIDeviceDX* GetDeviceDX() override { return nullptr; }
    uint32_t GetMemoryUsage() override { return 0; }
    bool SurvivesDeviceLoss() override { return true; }
    bool IsValidForDevice() override { return true; }

    uint32_t SetPriority(uint32_t) override { return 0; }
    void PreLoad() override {}
    uint32_t GetPool() override { return D3DPOOL_SCRATCH; }
    uint32_t GetVideoMemoryUsage() override { return 0; }
    uint32_t GetPriority() override { return 0; }

    // Copies are refused: the block is not a device surface.
    bool CopySurface(nYXGraphic4::cISurface*) override { return false; }
    bool CopyRect(const POINT&, nYXGraphic4::cISurface*, const RECT&) override { return false; }
    bool StretchCopySurface(nYXGraphic4::cISurface*) override { return false; }
    bool StretchCopyRect(const RECT&, nYXGraphic4::cISurface*, const RECT&) override { return false; }
    uint32_t GetSurfaceFlags() override;
    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    const nYXGraphic4::cIPixelFormat* GetPixelFormat() override;
    uint32_t GetMultiSampleType() override { return 0; }
    uint32_t GetMultiSampleQuality() override { return 0; }

    void Lock(nYXGraphic4::cScopedSurfaceLock& out, bool readOnly) override;
    void LockRect(nYXGraphic4::cScopedSurfaceLock& out, int32_t x, int32_t y, int32_t width, int32_t height,
                  bool readOnly) override;
    void Unlock(nYXGraphic4::cScopedSurfaceLock& record) override;
    int32_t GetLockCount() override;

    // Not counted; null before Init.
    cMemBlockAsSurfaceImpl* GetImpl() const { return mImpl; }

protected:
    // The Direct3D surface and resource ids give the held Direct3D surface
    // without a reference, and answer true only when there is one.
    bool QueryOtherInterface(uint32_t iid, void** out) override;

private:
    friend class cMemBlockAsTexture;

    void InitImpl(void* bits, const nYXGraphic4::cIPixelFormat* format, int32_t width, int32_t height,
                  int32_t pitch, int32_t kind, cMemBlockAsTextureImpl* container);
    // Fills the record after a lock of the implementation succeeded.
    void FillLockRecord(nYXGraphic4::cScopedSurfaceLock& out, const D3DLOCKED_RECT& locked, int32_t x, int32_t y,
                        int32_t width, int32_t height);

    cMemBlockAsSurfaceImpl* mImpl = nullptr;
};

// The Direct3D texture whose levels are memory-block surfaces.
class cMemBlockAsTextureImpl final : public IDirect3DTexture9 {
public:
    cMemBlockAsTextureImpl() = default;
    cMemBlockAsTextureImpl(const cMemBlockAsTextureImpl&) = delete;
    cMemBlockAsTextureImpl& operator=(const cMemBlockAsTextureImpl&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT SetPrivateData(REFGUID key, const void* data, DWORD size, DWORD flags) override;
    HRESULT GetPrivateData(REFGUID key, void* data, DWORD* size) override;
    HRESULT FreePrivateData(REFGUID key) override;
    DWORD SetPriority(DWORD priority) override;
    DWORD GetPriority() override;
    void PreLoad() override;
    D3DRESOURCETYPE GetType() override;

    DWORD SetLOD(DWORD lod) override;
    DWORD GetLOD() override;
    DWORD GetLevelCount() override;
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType) override;
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override;
    void GenerateMipSubLevels() override;

    // The level calls answer D3DERR_INVALIDCALL for a level that does not
    // exist.
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT* dirtyRect) override;

    // Takes a reference to the level surface and appends it.
    void AddLevel(cMemBlockAsSurface* level);
    // Null when the level does not exist.
    cMemBlockAsSurface* GetLevel(uint32_t level) const;

private:
    // Levels handed out through GetSurfaceLevel may outlive this object:
    // they are told their container is gone before they are released.
    ~cMemBlockAsTextureImpl();

    cMemBlockAsSurfaceImpl* LevelImpl(UINT level) const;

    int32_t mRefCount = 0;
    std::vector<cMemBlockAsSurface*> mLevels;
};

// A texture of the device layer whose levels are blocks of pixels.
class cMemBlockAsTexture
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<nYXGraphic4::cITexture, kIID_cIYXUnknown, nYXGraphic4::kIID_cIAllocDeviceResource,
                                 nYXGraphic4::kIID_cITexture, nYXGraphic4::kIID_cITextureBase,
                                 nYXGraphic4::kIID_cIDeviceResource>> {
public:
    cMemBlockAsTexture() = default;
    cMemBlockAsTexture(const cMemBlockAsTexture&) = delete;
    cMemBlockAsTexture& operator=(const cMemBlockAsTexture&) = delete;
    ~cMemBlockAsTexture() override;

    // Drops any held levels and presents the block as level 0.
    void Init(void* bits, const nYXGraphic4::cIPixelFormat* format, int32_t width, int32_t height, int32_t pitch);
    // Appends the next level in level 0's format; nothing before Init.
    void AddLevel(void* bits, int32_t width, int32_t height, int32_t pitch);

    void Shutdown() override;
    nYXGraphic4::cIDevice* GetDevice() override { return nullptr; }
    bool HasDeviceObject() override;
    nYXGraphic4::cIDeviceDX* GetDeviceDX() override { return nullptr; }
    uint32_t GetMemoryUsage() override { return 0; }
    bool SurvivesDeviceLoss() override { return true; }
    bool IsValidForDevice() override { return true; }

    uint32_t SetPriority(uint32_t) override { return 0; }
    void PreLoad() override {}
    uint32_t GetPool() override { return D3DPOOL_SCRATCH; }
    uint32_t GetVideoMemoryUsage() override { return 0; }
    uint32_t GetPriority() override { return 0; }

    void SetBalancePriority(float) override {}
    uint32_t GetLevelCount() override;
    uint32_t GetWidth(uint32_t level) override;
    uint32_t GetHeight(uint32_t level) override;
    const nYXGraphic4::cIPixelFormat* GetPixelFormat() override;
    uint32_t GetLOD() override { return 0; }
    float GetBalancePriority() override { return 1.0f; }

    // Creation is refused: the levels are the caller's blocks.
    bool Init(nYXGraphic4::cIDevice*, uint32_t, uint32_t, const nYXGraphic4::cIPixelFormat*, uint32_t, float,
              uint32_t) override
    {
        return false;
    }
    bool InitRenderTarget(nYXGraphic4::cIDevice*, uint32_t, uint32_t, const nYXGraphic4::cIPixelFormat*,
                          uint32_t) override
    {
        return false;
    }
    bool InitDepthStencil(nYXGraphic4::cIDevice*, uint32_t, uint32_t, const nYXGraphic4::cIPixelFormat*,
                          uint32_t) override
    {
        return false;
    }
    // The level's surface, no reference added; null for a level that does
    // not exist.
    nYXGraphic4::cISurface* GetISurface(uint32_t level) override;
    nYXGraphic4::cISurface* GetSurface(uint32_t level) override;
    nYXGraphic4::cILockableSurface* GetLockableSurface(uint32_t level) override;
    nYXGraphic4::cILockableSurface* GetImageSurface(uint32_t level) override;

    // Not counted; null before Init.
    cMemBlockAsTextureImpl* GetImpl() const { return mImpl; }

protected:
    // The Direct3D base texture, texture and resource ids give the held
    // Direct3D texture without a reference, and answer true only when there
    // is one.
    bool QueryOtherInterface(uint32_t iid, void** out) override;

private:
    void AppendLevel(void* bits, const nYXGraphic4::cIPixelFormat* format, int32_t width, int32_t height,
                     int32_t pitch);

    cMemBlockAsTextureImpl* mImpl = nullptr;
};

} // namespace nJBGraphic4
