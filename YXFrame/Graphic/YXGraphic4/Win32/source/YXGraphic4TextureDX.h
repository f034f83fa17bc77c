#pragma once

// The layer's textures over Direct3D textures: a 2D texture and a cube
// texture, each showing its levels (and a cube's face levels) as image
// surfaces kept for the texture's whole life and rebound whenever the
// texture is made again.

#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4SurfaceDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnum.h"
#include "YXFrame/Graphic/YXGraphic4/YXTexture.h"
#include "mac/include/Direct3D9.h"

#include <cstdint>

namespace nYXGraphic4 {

constexpr uint32_t kCLSID_cTextureDX = 0xBB892198;
constexpr uint32_t kCLSID_cCubeTextureDX = 0xE944343D;
// Raw ids answered with the Direct3D texture itself, uncounted.
constexpr uint32_t kIID_RawTexture = 0x8B54DA90;
constexpr uint32_t kIID_RawCubeTexture = 0xAB54DAB1;

// A level of a texture: an image surface that its texture binds and unbinds
// and whose flags the texture sets.
class cMipSurfaceDX final : public cImageSurfaceDX {
public:
    // The texture binds and unbinds its levels; a level leaves no resource
    // manager.
    void Shutdown() override {}
    uint32_t GetSurfaceFlags() override { return mFlags; }
    bool IsValidForDevice() override { return false; }
    // A palettised level reads as alpha only.
    const cIPixelFormat* GetPixelFormat() override;

    void SetSurfaceFlags(uint32_t flags) { mFlags = flags; }

protected:
    uint32_t ObjectSize() const override { return sizeof(*this); }

private:
    uint32_t mFlags = 0;
};

// What the two textures share; Faces is 1 or 6, and entry face * 16 + level
// of the level table holds that face's level.
template <class Interface, class tD3DTexture, uint32_t Faces>
class cTextureDXT : public Interface, public cITextureBaseDX {
public:
    static constexpr uint32_t kMaxLevels = 16;

    cTextureDXT() = default;
    cTextureDXT(const cTextureDXT&) = delete;
    cTextureDXT& operator=(const cTextureDXT&) = delete;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return static_cast<uint32_t>(++mRefCount); }
    uint32_t Release() override;

    // cIDeviceResource
    void Shutdown() override;
    cIDevice* GetDevice() override { return mDevice; }
    bool HasDeviceObject() override { return mTexture != nullptr; }
    cIDeviceDX* GetDeviceDX() override { return mDevice; }
    uint32_t GetMemoryUsage() override;
    bool SurvivesDeviceLoss() override { return mTexture && GetPool() != D3DPOOL_DEFAULT; }
    bool IsValidForDevice() override;

    // cIAllocDeviceResource
    uint32_t SetPriority(uint32_t priority) override { return mTexture ? mTexture->SetPriority(priority) : 0; }
    void PreLoad() override
    {
        if (mTexture) {
            mTexture->PreLoad();
        }
    }
    uint32_t GetPool() override;
    uint32_t GetVideoMemoryUsage() override;
    uint32_t GetPriority() override { return mTexture ? mTexture->GetPriority() : 0; }

    // cITextureBase
    void SetBalancePriority(float priority) override;
    uint32_t GetLevelCount() override { return mLevelCount; }
    uint32_t GetWidth(uint32_t level) override;
    uint32_t GetHeight(uint32_t level) override;
    const cIPixelFormat* GetPixelFormat() override;
    uint32_t GetLOD() override;
    float GetBalancePriority() override { return mBalancePriority; }

    // cITextureBaseDX
    cIDeviceDX* DeviceDX() override { return mDevice; }
    IDirect3DBaseTexture9* Direct3DTexture() override { return mTexture; }
    uint32_t GetD3DFormat() override;
    uint32_t GetLevelSize(uint32_t level) override;

protected:
    virtual ~cTextureDXT();

    // How the texture is made and its levels reached.
    virtual HRESULT CreateDirect3D(IDirect3DDevice9* device, uint32_t width, uint32_t height, uint32_t levels,
                                   DWORD usage, D3DFORMAT format, D3DPOOL pool, tD3DTexture** out) = 0;
    virtual HRESULT GetLevelSurface(tD3DTexture* texture, uint32_t face, uint32_t level,
                                    IDirect3DSurface9** out) = 0;
    // Interface id of the kind, raw id of its Direct3D texture and the
    // enumeration's usage for its format check.
    virtual uint32_t KindInterfaceId() const = 0;
    virtual uint32_t KindRawId() const = 0;
    virtual uint32_t KindUsage() const = 0;

    // Kinds 0 default pool, 1 system memory, 2 managed; other kinds are
    // refused.
    bool InitPlain(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format, uint32_t levels,
                   float priority, uint32_t kind);
    // usage is D3DUSAGE_RENDERTARGET or D3DUSAGE_DEPTHSTENCIL.
    bool InitTarget(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format, uint32_t levels,
                    DWORD usage);
    // Entry face * 16 + level, or null outside the faces and the levels in
    // use.
    cMipSurfaceDX* LevelSurface(uint32_t face, uint32_t level) const;

private:
    // Creates the Direct3D texture and binds the levels; false, with nothing
    // changed, for the soft failures of creation.
    bool Create(cIDeviceDX* device, uint32_t width, uint32_t height, uint32_t levels, DWORD usage, D3DFORMAT format,
                D3DPOOL pool, uint32_t levelFlags, float priority);
    D3DSURFACE_DESC LevelDescription(uint32_t level) const;
    // Bytes of one face's level, from its description.
    uint64_t LevelBytes(uint32_t level) const;

    int32_t mRefCount = 0;
    float mBalancePriority = 1.0f;
    cIDeviceDX* mDevice = nullptr;
    tD3DTexture* mTexture = nullptr;
    uint32_t mLevelCount = 0;
    cMipSurfaceDX* mLevels[Faces * kMaxLevels] = {};
};

class cTextureDX final : public cTextureDXT<cITexture, IDirect3DTexture9, 1> {
public:
    static cIYXUnknown* Create();

    bool Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format, uint32_t levels,
              float priority, uint32_t kind) override;
    bool InitRenderTarget(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                          uint32_t levels) override;
    bool InitDepthStencil(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                          uint32_t levels) override;
    // Null for a level at or past the level count.
    cISurface* GetISurface(uint32_t level) override { return LevelSurface(0, level); }
    cISurface* GetSurface(uint32_t level) override { return LevelSurface(0, level); }
    cILockableSurface* GetLockableSurface(uint32_t level) override { return LevelSurface(0, level); }
    cILockableSurface* GetImageSurface(uint32_t level) override { return LevelSurface(0, level); }

protected:
    HRESULT CreateDirect3D(IDirect3DDevice9* device, uint32_t width, uint32_t height, uint32_t levels, DWORD usage,
                           D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** out) override;
    HRESULT GetLevelSurface(IDirect3DTexture9* texture, uint32_t face, uint32_t level,
                            IDirect3DSurface9** out) override;
    uint32_t KindInterfaceId() const override { return kIID_cITexture; }
    uint32_t KindRawId() const override { return kIID_RawTexture; }
    uint32_t KindUsage() const override { return kUsageTexture; }
};

class cCubeTextureDX final : public cTextureDXT<cICubeTexture, IDirect3DCubeTexture9, 6> {
public:
    static cIYXUnknown* Create();

    bool Init(cIDevice* device, uint32_t edgeLength, const cIPixelFormat* format, uint32_t levels, float priority,
              uint32_t kind) override;
    bool InitRenderTarget(cIDevice* device, uint32_t edgeLength, const cIPixelFormat* format,
                          uint32_t levels) override;
    bool InitDepthStencil(cIDevice* device, uint32_t edgeLength, const cIPixelFormat* format,
                          uint32_t levels) override;
    // Null for a face outside 0 to 5 or a level at or past the level count.
    cISurface* GetISurface(uint32_t face, uint32_t level) override { return LevelSurface(face, level); }
    cISurface* GetSurface(uint32_t face, uint32_t level) override { return LevelSurface(face, level); }
    cILockableSurface* GetLockableSurface(uint32_t face, uint32_t level) override { return LevelSurface(face, level); }
    cILockableSurface* GetImageSurface(uint32_t face, uint32_t level) override { return LevelSurface(face, level); }

protected:
    HRESULT CreateDirect3D(IDirect3DDevice9* device, uint32_t width, uint32_t height, uint32_t levels, DWORD usage,
                           D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** out) override;
    HRESULT GetLevelSurface(IDirect3DCubeTexture9* texture, uint32_t face, uint32_t level,
                            IDirect3DSurface9** out) override;
    uint32_t KindInterfaceId() const override { return kIID_cICubeTexture; }
    uint32_t KindRawId() const override { return kIID_RawCubeTexture; }
    uint32_t KindUsage() const override { return kUsageCubeTexture; }
};

extern template class cTextureDXT<cITexture, IDirect3DTexture9, 1>;
extern template class cTextureDXT<cICubeTexture, IDirect3DCubeTexture9, 6>;

} // namespace nYXGraphic4
