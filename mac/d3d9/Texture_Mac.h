#pragma once

// The emulation's textures: IDirect3DTexture9 over one GL 2D texture,
// IDirect3DCubeTexture9 over one GL cube map and IDirect3DVolumeTexture9
// over one GL 3D texture. Their contents live in system-memory level
// images: a lock hands out a pointer into a level image and the unlock sends
// the whole level to GL. Render-target textures and cubes receive their
// pixels by copies from the GL buffer of their render-target surface.

#include "mac/d3d9/D3DResource_Mac.h"

#include <array>
#include <cstdint>
#include <vector>

class IDirect3DSurface_Mac;
struct D3DFormatInfo;

// Sets the level range GL samples after level of a texture with levelCount
// levels was sent: level 0 opens the whole chain, another level ends the
// range there.
void SetUploadedLevelRange(GLenum target, uint32_t level, uint32_t levelCount);

// What the texture kinds share beyond the base record: the render-target
// surface kept in the private data.
class IDirect3DTextureCommon_Mac : public IDirect3DBaseTexture_Mac {
public:
    ~IDirect3DTextureCommon_Mac() override;

    // The render-target surface stored under IID_IDirect3DSurface9, or null.
    IDirect3DSurface_Mac* RenderTargetSurface();
    // Stores surface (holding the one reference it was made with) as the
    // render-target surface. From then on the surface counts with the
    // texture: a reference to either keeps both, and the texture's last
    // Release destroys both.
    void AdoptRenderTargetSurface(IDirect3DSurface_Mac* surface);

protected:
    // Frees the GL name, the render-target surface and the level images; the
    // leaf's destructor calls it while the object is still whole.
    void ReleaseTextureResources();
    bool IsRenderTarget() const { return usage == D3DUSAGE_RENDERTARGET; }
    // When this render-target texture's surface draws into GL_BACK, copies
    // the back buffer into the texture first.
    void CopyBackBufferIfRenderTarget();
};

class IDirect3DTexture_Mac
    : public BaseTextureInterface_Mac<IDirect3DTexture9, IDirect3DTextureCommon_Mac> {
public:
    IDirect3DTexture_Mac() = default;
    ~IDirect3DTexture_Mac() override;

    // Makes the GL name and the empty level table. Always GL_TEXTURE_2D:
    // Direct3D's coordinates are normalised, which a rectangle texture's are
    // not, and GL takes every size in 2D.
    HRESULT Init(IDirect3DDevice_Mac* owner, UINT textureWidth, UINT textureHeight, UINT levels, DWORD textureUsage,
                 D3DFORMAT textureFormat, D3DPOOL texturePool);

    // IUnknown: the object, the base-texture interface or the texture
    // interface.
    HRESULT QueryInterface(REFIID iid, void** out) override;

    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT* dirtyRect) override;
    void BindForSampling() override;

    // Sends level's image to GL: in place when subImage, else respecified.
    void UploadLevel(uint32_t level, const uint8_t* image, bool subImage);

private:
    void UploadCompressedLevel(const D3DFormatInfo& info, uint32_t level, const uint8_t* image, bool subImage);
    void UploadPalettedLevel(uint32_t level, const uint8_t* image, bool subImage);
    UINT LevelWidth(uint32_t level) const;
    UINT LevelHeight(uint32_t level) const;
};

class IDirect3DCubeTexture_Mac
    : public BaseTextureInterface_Mac<IDirect3DCubeTexture9, IDirect3DTextureCommon_Mac> {
public:
    // The current face target before any GetCubeMapSurface.
    static constexpr GLenum kNoFace = 0xFFFFFFFFu;

    IDirect3DCubeTexture_Mac();
    ~IDirect3DCubeTexture_Mac() override;

    HRESULT Init(IDirect3DDevice_Mac* owner, UINT edge, UINT levels, DWORD textureUsage, D3DFORMAT textureFormat,
                 D3DPOOL texturePool);

    HRESULT QueryInterface(REFIID iid, void** out) override;

    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES faceType, UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES faceType, UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES faceType, UINT level) override;
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES faceType, const RECT* dirtyRect) override;
    void BindForSampling() override;
    // Copies from the render target go to the current face; none before the
    // first GetCubeMapSurface.
    GLenum CopyTarget() const override { return currentFaceTarget; }

    // Sends a face level's image to GL, always respecifying it.
    void UploadLevel(uint32_t faceIndex, uint32_t level, const uint8_t* image);

    // One level-image table per face, in D3DCUBEMAP_FACES order.
    std::array<std::vector<uint8_t*>, 6> faceImages;
    UINT edgeLength = 0;
    GLenum currentFaceTarget = kNoFace;

private:
    UINT LevelEdge(uint32_t level) const;
};

class IDirect3DVolumeTexture_Mac
    : public BaseTextureInterface_Mac<IDirect3DVolumeTexture9, IDirect3DTextureCommon_Mac> {
public:
    IDirect3DVolumeTexture_Mac();
    ~IDirect3DVolumeTexture_Mac() override;

    // The level count is taken as given: 0 makes a texture without levels.
    HRESULT Init(IDirect3DDevice_Mac* owner, UINT textureWidth, UINT textureHeight, UINT textureDepth, UINT levels,
                 DWORD textureUsage, D3DFORMAT textureFormat, D3DPOOL texturePool);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    // Volumes report no type, one level and no level of detail.
    D3DRESOURCETYPE GetType() override;
    DWORD SetLOD(DWORD newLod) override;
    DWORD GetLOD() override;
    DWORD GetLevelCount() override;

    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
    HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume) override;
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* lockedVolume, const D3DBOX* box, DWORD flags) override;
    HRESULT UnlockBox(UINT level) override;
    HRESULT AddDirtyBox(const D3DBOX* dirtyBox) override;
    void BindForSampling() override;

    void UploadLevel(uint32_t level, const uint8_t* image);

    UINT depth = 0;

private:
    // The level's width, height and depth.
    void LevelSize(uint32_t level, UINT* levelWidth, UINT* levelHeight, UINT* levelDepth) const;
};
