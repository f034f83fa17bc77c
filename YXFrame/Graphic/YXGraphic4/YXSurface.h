#pragma once

// The surface interfaces of the graphics layer and the lock record that a
// lockable surface fills.
//
// Header only and pure virtual, so that code below the graphics layer can
// include it without linking the layer.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceResource.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"
#include "mac/include/Win32UIMisc.h"

#include <cstdint>

namespace nYXGraphic4 {

constexpr uint32_t kIID_cISurface = 0x9B71BF9D;
constexpr uint32_t kIID_cILockableSurface = 0xDB75B6E9;
constexpr uint32_t kIID_cIImageSurface = 0x1B75B70B;
constexpr uint32_t kIID_cILockableRenderTarget = 0x4DEE64CF;
constexpr uint32_t kIID_cIDepthStencilSurface = 0xFB75B72B;
constexpr uint32_t kIID_cIRenderTarget = 0xBB75B749;

// Bits of GetSurfaceFlags.
constexpr uint32_t kSurfaceLockable = 1;
constexpr uint32_t kSurfaceDepthStencil = 2;
constexpr uint32_t kSurfaceRenderTarget = 4;
constexpr uint32_t kSurfaceTextureLevel = 8;

class cIDevice;

class cILockableSurface;

class cISurface : public cIAllocDeviceResource {
public:
    // The copies answer false when the surfaces cannot be copied between.
    virtual bool CopySurface(cISurface* source) = 0;
    virtual bool CopyRect(const POINT& destination, cISurface* source, const RECT& sourceRect) = 0;
    virtual bool StretchCopySurface(cISurface* source) = 0;
    virtual bool StretchCopyRect(const RECT& destinationRect, cISurface* source, const RECT& sourceRect) = 0;
    // Bits: 1 lockable, 2 depth-stencil, 4 render target, 8 level of a texture.
    virtual uint32_t GetSurfaceFlags() = 0;
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    virtual const cIPixelFormat* GetPixelFormat() = 0;
    virtual uint32_t GetMultiSampleType() = 0;
    virtual uint32_t GetMultiSampleQuality() = 0;

protected:
    ~cISurface() = default;
};

// A locked rectangle of a surface. The record holds a reference to the
// surface while it holds the lock, and gives the lock back when it goes.
class cScopedSurfaceLock {
public:
    cScopedSurfaceLock() = default;
    cScopedSurfaceLock(const cScopedSurfaceLock&) = delete;
    cScopedSurfaceLock& operator=(const cScopedSurfaceLock&) = delete;
    inline ~cScopedSurfaceLock();

    // Takes a reference to the locking surface, dropping any held one.
    inline void SetSurface(cILockableSurface* surface);
    // Drops the surface reference and empties the record; the rectangle
    // gets four equal edges.
    inline void Clear();

    cILockableSurface* surface = nullptr;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    uint8_t* bits = nullptr;
    // Bytes from one row of blocks to the next.
    int32_t pitch = 0;
    // Bytes of pixel data in one row of blocks of the rectangle.
    int32_t rowBytes = 0;
    // Rows of blocks, at least 1.
    int32_t rowCount = 0;
};

class cILockableSurface : public cISurface {
public:
    virtual void Lock(cScopedSurfaceLock& out, bool readOnly) = 0;
    virtual void LockRect(cScopedSurfaceLock& out, int32_t x, int32_t y, int32_t width, int32_t height,
                          bool readOnly) = 0;
    // Gives the record's lock back and empties the record.
    virtual void Unlock(cScopedSurfaceLock& record) = 0;
    virtual int32_t GetLockCount() = 0;

protected:
    ~cILockableSurface() = default;
};

class cIDepthStencilSurface : public cISurface {
public:
    virtual bool Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                      uint32_t multiSampleType, uint32_t multiSampleQuality) = 0;

protected:
    ~cIDepthStencilSurface() = default;
};

class cIRenderTarget : public cISurface {
public:
    virtual bool Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                      uint32_t multiSampleType, uint32_t multiSampleQuality) = 0;

protected:
    ~cIRenderTarget() = default;
};

// Kinds: 0 video memory, 1 system memory, 2 scratch, 3 system memory when
// the adapter takes the format, otherwise scratch.
class cIImageSurface : public cILockableSurface {
public:
    virtual bool Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                      uint32_t kind) = 0;

protected:
    ~cIImageSurface() = default;
};

class cILockableRenderTarget : public cILockableSurface {
public:
    virtual bool Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format) = 0;

protected:
    ~cILockableRenderTarget() = default;
};

cScopedSurfaceLock::~cScopedSurfaceLock()
{
    if (surface) {
        surface->Unlock(*this);
    }
    Clear();
}

void cScopedSurfaceLock::SetSurface(cILockableSurface* newSurface)
{
    if (newSurface) {
        newSurface->AddRef();
    }
    cILockableSurface* const old = surface;
    surface = newSurface;
    if (old) {
        old->Release();
    }
}

void cScopedSurfaceLock::Clear()
{
    cILockableSurface* const old = surface;
    surface = nullptr;
    left = top = right = bottom = 0;
    bits = nullptr;
    pitch = rowBytes = rowCount = 0;
    if (old) {
        old->Release();
    }
}

JB_INTERFACE_ID(cISurface);
JB_INTERFACE_ID(cILockableSurface);
JB_INTERFACE_ID(cIDepthStencilSurface);
JB_INTERFACE_ID(cIRenderTarget);
JB_INTERFACE_ID(cIImageSurface);
JB_INTERFACE_ID(cILockableRenderTarget);

} // namespace nYXGraphic4
