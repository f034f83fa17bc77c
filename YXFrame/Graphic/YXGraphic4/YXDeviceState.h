#pragma once

// What a device asks of its recorded render state and of the layer surfaces
// that wrap its back buffers and depth-stencil buffer.
//
// Header only and pure virtual: the classes behind them live elsewhere, and
// a device without them skips what it would have asked.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"
#include "mac/include/Direct3D9.h"

#include <cstdint>

class cIYXOStream;

namespace nYXGraphic4 {

constexpr uint32_t kIID_cISurfaceDX = 0x5B71B5CE;
constexpr uint32_t kCLSID_cRenderTargetSurfaceDX = 0x5B75B757;
constexpr uint32_t kCLSID_cDepthStencilSurfaceDX = 0x7B75B73A;

// The groups of recorded state.
enum eStateGroup : uint32_t {
    kStateGroupTexturesAndShaders = 0x01,
    kStateGroupStreams = 0x02,
    kStateGroupShaderConstants = 0x04,
    kStateGroupRenderTargets = 0x08,
    kStateGroupViewport = 0x10,
    kStateGroupTransforms = 0x20,
    kStateGroupLights = 0x40,
    kStateGroupAll = 127,
};

// A surface of the layer.
class cISurface : public cIYXUnknown {
public:
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual const cIPixelFormat* GetPixelFormat() const = 0;

protected:
    ~cISurface() = default;
};

// A surface over a Direct3D surface that it is handed.
class cISurfaceDX : public cIYXUnknown {
public:
    // Takes a reference to the Direct3D surface.
    virtual bool InitDirect(cIDeviceDX* device, IDirect3DSurface9* surface) = 0;
    // No reference is added.
    virtual cISurface* AsISurface() = 0;

protected:
    ~cISurfaceDX() = default;
};

// The colour targets and the depth-stencil surface a clear works on.
struct cRenderTargetsState {
    cISurface* colorTargets[4] = {};
    cISurface* depthStencil = nullptr;
};

// Four float channels.
struct cColorARGB {
    float alpha = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

// A device's recorded render state.
class cIDeviceState : public cIYXUnknown {
public:
    // Sets the groups back to their defaults.
    virtual void ResetToDefaults(uint32_t groups) = 0;
    // Sends what changed in the groups to Direct3D.
    virtual void Flush(uint32_t groups) = 0;
    virtual bool HasPendingWork() const = 0;
    // Lets go of every Direct3D object it holds.
    virtual void ReleaseDeviceObjects() = 0;
    // Binds to a new Direct3D device.
    virtual void RestoreOnDevice(IDirect3DDevice9* d3dDevice) = 0;
    // Makes target render target 0 with the depth-stencil surface, the
    // viewport and scissor covering all of target.
    virtual void SetClearTarget(cISurface* target, cISurface* depthStencil) = 0;
    // Render targets, viewport and scissor are sent again at the next flush.
    virtual void InvalidateTargets() = 0;
    virtual void BeginProcessVertices() = 0;
    virtual void EndProcessVertices() = 0;
    // No reference is added; null when none is set.
    virtual cISurface* GetRenderTarget0() const = 0;
    virtual cISurface* GetDepthStencilSurface() const = 0;
    // Appends the state's statistics.
    virtual void DumpStatistics(cIYXOStream& stream) = 0;

protected:
    ~cIDeviceState() = default;
};

JB_INTERFACE_ID(cISurfaceDX);

} // namespace nYXGraphic4
