#pragma once

// The recorded render state of a device: the only way the graphics layer
// sets Direct3D state. Setters compare with what they recorded and call
// Direct3D only on a change; render targets, scissor, viewport and shader
// constants wait for the next flush.
//
// Header only and pure virtual: the class behind it lives in Win32/source,
// and a device without one skips what it would have asked.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Graphic/YXGraphic4/YXColor.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"
#include "YXFrame/Graphic/YXGraphic4/YXRenderStates.h"
#include "YXFrame/Graphic/YXGraphic4/YXSurface.h"
#include "YXFrame/Math/Transforms.h"
#include "mac/include/Direct3D9.h"

#include <cstdint>

class cIYXOStream;

namespace nYXGraphic4 {

class cIDeviceResourceManager;
class cITextureBase;

typedef nYXCompGeom::cAffineTransform<3, nYXNumerics::cTypeTraits<float>> tWorldTransform;

constexpr uint32_t kIID_cIDeviceState = 0x9B81AED2;
constexpr uint32_t kIID_cISurfaceDX = 0x5B71B5CE;
// The layer's surface classes.
constexpr uint32_t kCLSID_cImageSurfaceDX = 0x3B75B71B;
constexpr uint32_t kCLSID_cDepthStencilSurfaceDX = 0x7B75B73A;
constexpr uint32_t kCLSID_cRenderTargetSurfaceDX = 0x5B75B757;
constexpr uint32_t kCLSID_cLockableRenderTargetDX = 0x4DEE64D7;

// Interface ids through which the device state reaches the Direct3D objects
// behind layer objects; each answers the raw pointer without a reference.
constexpr uint32_t kIID_RawVertexShader = 0x09B1B574;
constexpr uint32_t kIID_RawPixelShader = 0xCC433307;
constexpr uint32_t kIID_RawVertexDeclaration = 0x8B448B4C;
constexpr uint32_t kIID_RawVertexBuffer = 0x0998D7E9;
constexpr uint32_t kIID_RawIndexBuffer = 0x4998D917;
constexpr uint32_t kIID_RawBaseTexture = 0x0998DBD2;
constexpr uint32_t kIID_RawSurface = 0x4A5A7223;
constexpr uint32_t kIID_RawResource = 0xCB60E61D;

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

// A layer surface over a Direct3D surface.
class cISurfaceDX : public cIYXUnknown {
public:
    // No reference is added.
    virtual cISurface* AsISurface() = 0;
    // Adopts a Direct3D surface made elsewhere (a reference is taken) and
    // registers it with the device's resources.
    virtual bool InitDirect(cIDeviceDX* device, IDirect3DSurface9* surface) = 0;
    virtual cIDeviceDX* DeviceDX() = 0;
    virtual const cISurface* AsISurface() const = 0;
    // No reference is added.
    virtual IDirect3DSurface9* Direct3DSurface() const = 0;

protected:
    ~cISurfaceDX() = default;
};

class cIDeviceState : public cIYXUnknown {
public:
    virtual cIDevice* GetDevice() = 0;
    virtual cIDeviceEnum* GetDeviceEnum() = 0;
    virtual cIDeviceResourceManager* GetResourceManager() = 0;
    // Sets the groups back to the defaults captured at the first binding.
    virtual void ResetToDefaults(uint32_t groups) = 0;
    // Captured state blocks; without them no block is made.
    virtual bool CreateStateBlock(uint32_t groups, cIYXUnknown** out) = 0;
    virtual void ApplyStateBlock(cIYXUnknown* block) = 0;
    // Translates a render-state record by its kind.
    virtual void ApplyState(const cStateHeader& state) = 0;
    // Null unbinds.
    virtual void SetTexture(uint32_t sampler, cITextureBase* texture) = 0;
    // The program (or null) and whether it runs with hardware vertex
    // processing; without a program the adapter's transform-and-lighting
    // flag decides.
    virtual void SetVertexShader(cIYXUnknown* program, bool hardwareProcessing) = 0;
    virtual void SetPixelShader(cIYXUnknown* program) = 0;
    virtual void SetVertexDeclaration(cIYXUnknown* declaration) = 0;
    virtual void SetStreamSource(uint32_t stream, cIYXUnknown* vertexArray, uint32_t stride, uint32_t offset) = 0;
    virtual void SetIndices(cIYXUnknown* indexArray) = 0;
    // Storage at the start register for the caller to fill; the range is
    // sent at the next flush. Null when the range passes the storage.
    virtual float* ReserveVertexFloatConstants(uint32_t start, uint32_t count) = 0;
    virtual int32_t* ReserveVertexIntConstants(uint32_t start, uint32_t count) = 0;
    virtual BOOL* ReserveVertexBoolConstants(uint32_t start, uint32_t count) = 0;
    virtual float* ReservePixelFloatConstants(uint32_t start, uint32_t count) = 0;
    virtual int32_t* ReservePixelIntConstants(uint32_t start, uint32_t count) = 0;
    virtual BOOL* ReservePixelBoolConstants(uint32_t start, uint32_t count) = 0;
    // Row-major; convert maps the depth range from [-1, 1] to [0, 1].
    virtual void SetProjectionTransform(const float matrix[16], bool convert) = 0;
    virtual void SetWorldTransform(const tWorldTransform& transform) = 0;
    virtual bool IsStateUsable() = 0;
    // Checks the whole recorded state against the device; with log, writes
    // what fails.
    virtual bool ValidateDevice(bool log) = 0;
    virtual const cIDevice* GetDevice() const = 0;
    virtual const cIDeviceEnum* GetDeviceEnum() const = 0;
    virtual const cIDeviceResourceManager* GetResourceManager() const = 0;
    virtual bool ValidateState(const cStateHeader& state, bool hardwareProcessing, bool log) = 0;
    virtual uint32_t GetStateChangeCount() const = 0;

    // What the device asks of its state.
    // Sends what waits in the groups to Direct3D.
    virtual void Flush(uint32_t groups) = 0;
    virtual bool HasPendingWork() const = 0;
    // Lets go of the Direct3D device; recorded values stay.
    virtual void ReleaseDeviceObjects() = 0;
    // Binds to a new or reset Direct3D device.
    virtual void RestoreOnDevice(IDirect3DDevice9* d3dDevice) = 0;
    // Makes target render target 0 with the depth-stencil surface, the
    // viewport and scissor covering all of target.
    virtual void SetClearTarget(cISurface* target, cISurface* depthStencil) = 0;
    // Render targets, viewport and scissor are sent again at the next flush.
    virtual void InvalidateTargets() = 0;
    virtual void BeginProcessVertices() = 0;
    virtual void EndProcessVertices() = 0;
    // The layer surfaces last recorded; no reference is added; null when none
    // is known.
    virtual cISurface* GetRenderTarget0() const = 0;
    virtual cISurface* GetDepthStencilSurface() const = 0;
    // Appends the state's statistics.
    virtual void DumpStatistics(cIYXOStream& stream) = 0;

protected:
    ~cIDeviceState() = default;
};

JB_INTERFACE_ID(cISurfaceDX);
JB_INTERFACE_ID(cIDeviceState);

} // namespace nYXGraphic4
