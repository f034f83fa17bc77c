#pragma once

// The plain texture interface of the graphics layer: a texture base with the
// operations that create it on a device and the surfaces of its levels.
//
// Header only and pure virtual, so that code below the graphics layer can
// include it without linking the layer.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceResource.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"
#include "YXFrame/Graphic/YXGraphic4/YXSurface.h"

#include <cstdint>

namespace nYXGraphic4 {

constexpr uint32_t kIID_cITexture = 0x5B891E1E;

class cITexture : public cITextureBase {
public:
    virtual bool Init(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                      uint32_t levels, float priority, uint32_t kind) = 0;
    virtual bool InitRenderTarget(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                                  uint32_t levels) = 0;
    virtual bool InitDepthStencil(cIDevice* device, uint32_t width, uint32_t height, const cIPixelFormat* format,
                                  uint32_t levels) = 0;
    // The surface of a level, four ways; no reference is added. A texture
    // whose levels are image surfaces may answer the last with that narrower
    // type.
    virtual cISurface* GetISurface(uint32_t level) = 0;
    virtual cISurface* GetSurface(uint32_t level) = 0;
    virtual cILockableSurface* GetLockableSurface(uint32_t level) = 0;
    virtual cILockableSurface* GetImageSurface(uint32_t level) = 0;

protected:
    ~cITexture() = default;
};

constexpr uint32_t kIID_cICubeTexture = 0xE9443438;

// The cube texture: six faces (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z) of one
// level chain.
class cICubeTexture : public cITextureBase {
public:
    virtual bool Init(cIDevice* device, uint32_t edgeLength, const cIPixelFormat* format, uint32_t levels,
                      float priority, uint32_t kind) = 0;
    virtual bool InitRenderTarget(cIDevice* device, uint32_t edgeLength, const cIPixelFormat* format,
                                  uint32_t levels) = 0;
    virtual bool InitDepthStencil(cIDevice* device, uint32_t edgeLength, const cIPixelFormat* format,
                                  uint32_t levels) = 0;
    // The surface of a face's level, four ways; no reference is added.
    virtual cISurface* GetISurface(uint32_t face, uint32_t level) = 0;
    virtual cISurface* GetSurface(uint32_t face, uint32_t level) = 0;
    virtual cILockableSurface* GetLockableSurface(uint32_t face, uint32_t level) = 0;
    virtual cILockableSurface* GetImageSurface(uint32_t face, uint32_t level) = 0;

protected:
    ~cICubeTexture() = default;
};

JB_INTERFACE_ID(cITexture);
JB_INTERFACE_ID(cICubeTexture);

} // namespace nYXGraphic4
