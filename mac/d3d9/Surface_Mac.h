#pragma once

// IDirect3DSurface9 of the emulation: a stand-alone image in system memory,
// a render target (a GL colour buffer of the device's context), or a view of
// one level of a texture or one face level of a cube texture. Render targets
// that render for a texture copy their buffer into it.

#include "mac/d3d9/D3DResource_Mac.h"

#include <cstdint>

class IDirect3DTextureCommon_Mac;

class IDirect3DSurface_Mac : public ResourceInterface_Mac<IDirect3DSurface9, IDirect3DResource_Mac> {
public:
    // Kinds: the resource type of the container a view shows.
    static constexpr uint32_t kStandAlone = 1;
    static constexpr uint32_t kTextureLevel = 3;
    static constexpr uint32_t kCubeFaceLevel = 5;

    IDirect3DSurface_Mac();
    ~IDirect3DSurface_Mac() override;

    // Stores what the surface is; a render target (usage exactly
    // D3DUSAGE_RENDERTARGET) takes the next render-target GL buffer and the
    // back buffer's size as its buffer size, and gives its container GL
    // storage. Always D3D_OK.
    HRESULT Init(IDirect3DDevice_Mac* owner, uint32_t surfaceKind, DWORD surfaceUsage,
                 IDirect3DBaseTexture_Mac* surfaceContainer, D3DFORMAT surfaceFormat, UINT surfaceWidth,
                 UINT surfaceHeight, UINT surfaceLevel);
    void SetPool(D3DPOOL surfacePool) { pool = surfacePool; }
    void SetFace(D3DCUBEMAP_FACES surfaceFace) { face = surfaceFace; }
    // Makes the surface's GL buffer the draw and read buffer when it is not.
    HRESULT SelectBuffer();
    // Copies the render target's pixels into level 0 of its container,
    // turned upside down so that texture row 0 is the buffer's top row.
    void CopyToContainer();
    // While texture is set, the surface is that texture's render-target
    // surface: it holds no reference to it, and its AddRef and Release count
    // the texture, which holds the surface's own one reference. Null makes
    // the surface count on its own again (the texture is going).
    void ShareCountWith(IDirect3DTextureCommon_Mac* texture);

    ULONG AddRef() override;
    ULONG Release() override;

    // IUnknown: the object, or the surface interface.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    // The device with a reference; 0 and nothing for null out.
    HRESULT GetDevice(IDirect3DDevice9** out) override;
    D3DRESOURCETYPE GetType() override;

    HRESULT GetContainer(REFIID riid, void** out) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT ReleaseDC(HDC dc) override;

    uint32_t kind = kStandAlone;
    DWORD usage = D3DUSAGE_DYNAMIC;
    // Holds a reference.
    IDirect3DBaseTexture_Mac* container = nullptr;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    // 0 for views, which take their size from the container.
    UINT width = 0;
    UINT height = 0;
    // A stand-alone surface's image (malloc), made at its first lock.
    uint8_t* image = nullptr;
    // The GL colour buffer a render target renders into; 0 for others.
    GLenum glBuffer = 0;
    // The size of that buffer; its height is the origin of every vertical
    // flip between Direct3D's rows and GL's.
    UINT bufferWidth = 0;
    UINT bufferHeight = 0;
    UINT level = 0;
    D3DCUBEMAP_FACES face = D3DCUBEMAP_FACE_POSITIVE_X;
    // Set while a lock refreshes the image from GL.
    uint8_t readingBack = 0;
    // The texture whose count this surface shares, or null.
    IDirect3DTextureCommon_Mac* countOwner = nullptr;
};
