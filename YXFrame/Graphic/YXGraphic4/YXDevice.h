#pragma once

// The interfaces of the graphics layer's devices, their adapters' monitors,
// the graphic system that owns them, and the layer's Direct3D exception.
//
// Header only and pure virtual: the classes behind them live higher up (or
// in tests as doubles), and code below the layer includes this without
// linking it.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXExceptionBase.h"
#include "YXFrame/Dranny/Events/YXBehavior.h"
#include "YXFrame/Dranny/Events/YXBehaviorAttributes.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/YXGraphic4/YXDisplayMode.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"
#include "mac/include/Direct3D9.h"
#include "mac/include/Win32UIMisc.h"

#include <cstdint>
#include <cstdio>
#include <string>

class cIYXOStream;

namespace nYXGraphic4 {

class cIDeviceEnum;
class cIDeviceEnumDX;
class cIPixelFormatsManager;
// Declared by the Parts that build them.
class cIDeviceResourceManager;
class cIDeviceState;
class cIVertexArray;
class cIVertexDeclaration;
class cISurface;
struct cColorARGB;
class cRenderTargetsState;

constexpr uint32_t kServiceID_cGraphicSystemDX = 0x85522803;
constexpr uint32_t kIID_cIGraphicSystem = 0xA55227BB;
constexpr uint32_t kIID_cIGraphicSystemDX = 0xC55289BA;
constexpr uint32_t kIID_cIDevice = 0xE553B633;
constexpr uint32_t kIID_cIDeviceDX = 0x0553B7CF;
constexpr uint32_t kIID_cIDisplayMonitor = 0xFA12B663;
constexpr uint32_t kIID_cIDisplayMonitorW32 = 0xFB64C519;

// Behaviour flags of a device's parameters.
constexpr uint32_t kDeviceFlagVSync = 0x01;
constexpr uint32_t kDeviceFlagNoHardwareVertexProcessing = 0x02;
constexpr uint32_t kDeviceFlagMixedVertexProcessing = 0x04;
constexpr uint32_t kDeviceFlagReferenceDevice = 0x08;
constexpr uint32_t kDeviceFlagSoftwareDevice = 0x10;
constexpr uint32_t kDeviceFlagSynchronizeAfterPresent = 0x20;
constexpr uint32_t kDeviceFlagCopySwapEffect = 0x40;

// What a device was, or is to be, set up with; copied as a whole.
struct cDeviceParameters {
    // All zero: windowed on the desktop mode; anything else: full screen.
    cDisplayMode displayMode;
    // Null lets the device choose.
    const cIPixelFormat* backBufferFormat = nullptr;
    const cIPixelFormat* depthStencilFormat = nullptr;
    uint32_t backBufferCount = 1;
    uint32_t multisampleType = 0;
    uint32_t multisampleQuality = 0;
    uint32_t behaviorFlags = 0;
};

// One display monitor: its name, desktop rectangle and pixel aspect.
class cIDisplayMonitor : public cIYXUnknown {
public:
    virtual const char* GetName() const = 0;
    virtual RECT GetRect() const = 0;
    // 0 when the monitor does not report one.
    virtual float GetPixelAspect() const = 0;

protected:
    ~cIDisplayMonitor() = default;
};

class cIDisplayMonitorW32 : public cIDisplayMonitor {
public:
    virtual void Init(HMONITOR monitor) = 0;
    virtual HMONITOR GetHandle() const = 0;

protected:
    ~cIDisplayMonitorW32() = default;
};

// One display adapter's device: it owns the Direct3D device and reports
// what happens to it through "DeviceEvent" and "DeviceRenderSceneEvent".
class cIDevice : public nYXEvent::cIAbstractBehaviorType {
public:
    typedef cIDeviceAttributes cAttributes;

    // The adapter's enumeration; no reference is added.
    virtual cIDeviceEnum* GetDeviceEnum() = 0;
    virtual cIDeviceResourceManager* GetResourceManager() = 0;
    virtual cIDeviceState* GetDeviceState() = 0;
    virtual bool SetBehaviorFlags(uint32_t flags) = 0;
    virtual bool SetParameters(const cDeviceParameters& parameters) = 0;
    virtual void SetDeviceLost() = 0;
    virtual void ReleaseDevice() = 0;
    virtual void ProcessVertices(uint32_t sourceStart, uint32_t destinationIndex, uint32_t vertexCount,
                                 cIVertexArray* destination, cIVertexDeclaration* declaration) = 0;
    virtual void Clear(uint32_t flags, const cColorARGB& color, float z, uint32_t stencil) = 0;
    virtual void ClearRenderTargets(const cRenderTargetsState& targets, const RECT* rect, uint32_t flags,
                                    const cColorARGB& color, float z, uint32_t stencil) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void DrawPrimitive(uint32_t primitiveType, uint32_t primitiveCount, uint32_t startVertex) = 0;
    virtual void DrawIndexedPrimitive(uint32_t primitiveType, uint32_t primitiveCount, int32_t baseVertexIndex,
                                      uint32_t minVertexIndex, uint32_t vertexCount, uint32_t startIndex) = 0;
    virtual const cIDeviceEnum* GetDeviceEnum() const = 0;
    virtual const cIDeviceResourceManager* GetResourceManager() const = 0;
    virtual const cIDeviceState* GetDeviceState() const = 0;
    virtual cDeviceParameters GetParameters() const = 0;
    // A Direct3D device exists, or the device is lost.
    virtual bool HasDevice() const = 0;
    // A Direct3D device exists and is neither failed nor being reset.
    virtual bool IsDeviceReady() const = 0;
    virtual bool IsInScene() const = 0;
    virtual bool IsFullScreen() const = 0;
    virtual uint32_t GetBackBufferCount() const = 0;
    virtual cISurface* GetBackBuffer(uint32_t index) = 0;
    virtual cISurface* GetDepthStencilSurface() = 0;
    virtual void GetRenderTargetSize(uint32_t& width, uint32_t& height) const = 0;
    virtual cIDisplayMonitor* GetDisplayMonitor() = 0;
    virtual void DumpInfo(cIYXOStream* stream) = 0;

protected:
    ~cIDevice() = default;
};

class cIDeviceDX : public cIDevice {
public:
    virtual cIDeviceEnumDX* GetDeviceEnumDX() = 0;
    // Called before the device is reset or released.
    virtual void Synchronize() = 0;
    virtual const cIDeviceEnumDX* GetDeviceEnumDX() const = 0;
    virtual cIDisplayMonitorW32* GetDisplayMonitorW32() = 0;
    // No reference is added.
    virtual IDirect3DDevice9* GetD3DDevice() const = 0;

protected:
    ~cIDeviceDX() = default;
};

// The root of the device layer: one device per adapter, the current one,
// and the layer's process-wide managers.
class cIGraphicSystem : public nYXEvent::cIAbstractBehaviorType {
public:
    typedef cIGraphicSystemAttributes cAttributes;

    // No check and no event.
    virtual void SetCurrentDevice(int32_t index) = 0;
    virtual cIPixelFormatsManager* GetPixelFormatsManager() = 0;
    virtual cIYXUnknown* GetVertexFormatsManager() = 0;
    virtual cIYXUnknown* GetVertexDeclarationsManager() = 0;
    virtual cIYXUnknown* GetShaderProgramsManager() = 0;
    virtual cIYXUnknown* GetImageManipulator() = 0;
    // -1 when there is none.
    virtual int32_t GetCurrentDeviceIndex() = 0;
    // The device whose monitor shows the game window, -1 when none.
    virtual int32_t FindDeviceForCanvas() = 0;
    virtual uint32_t GetDeviceCount() = 0;
    // No reference is added; index must be below the count.
    virtual cIDevice* GetDevice(uint32_t index) = 0;

protected:
    ~cIGraphicSystem() = default;
};

class cIGraphicSystemDX : public cIGraphicSystem {
public:
    // The Direct3D object for a supported type 1 or 2, else null; no
    // reference is added.
    virtual IDirect3D9* GetD3D(uint32_t deviceType) = 0;
    virtual bool SupportsDeviceType(uint32_t deviceType) = 0;
    virtual cIYXUnknown* GetVertexDeclarationsManagerDX() = 0;
    virtual const PALETTEENTRY* GetAlphaPalette() = 0;
    virtual cIDevice* GetNullDevice() = 0;
    // Null when the result has no text.
    virtual const char* GetErrorText(HRESULT result) = 0;

protected:
    ~cIGraphicSystemDX() = default;
};

// A failure of the device layer itself.
class cError : public cIYXExceptionBase {
public:
    enum eCode : uint32_t {
        kInternalDriverError = 0,
        kDirect3DCreateFailure = 1,
        kNoAdapters = 2,
    };

    explicit cError(uint32_t code) : mCode(code) {}

    uint32_t GetCode() const { return mCode; }

    // The code's name; "UNKNOWN" for a code without one.
    const char* GetText() const override
    {
        switch (mCode) {
        case kInternalDriverError:
            return "kInternalDriverError";
        case kDirect3DCreateFailure:
            return "kDirect3DCreateFailure";
        case kNoAdapters:
            return "kNoAdapters";
        default:
            return "UNKNOWN";
        }
    }

private:
    uint32_t mCode;
};

JB_INTERFACE_ID(cIDisplayMonitor);
JB_INTERFACE_ID(cIDisplayMonitorW32);
JB_INTERFACE_ID(cIDevice);
JB_INTERFACE_ID(cIDeviceDX);
JB_INTERFACE_ID(cIGraphicSystem);
JB_INTERFACE_ID(cIGraphicSystemDX);

} // namespace nYXGraphic4

namespace nJBGraphic4 {

// A Direct3D call answered a failure (a negative result) that the layer
// cannot take as an ordinary "no".
class cD3DException : public cIYXExceptionBase {
public:
    explicit cD3DException(HRESULT result) : mResult(result) {}

    HRESULT GetResult() const { return mResult; }

    // The graphic system's text for the result, read when first asked.
    const char* GetText() const override
    {
        if (mText.empty()) {
            cYXServicePtr<nYXGraphic4::cIGraphicSystemDX, nYXGraphic4::kServiceID_cGraphicSystemDX,
                          nYXGraphic4::kIID_cIGraphicSystemDX>
                system;
            const char* const text = system ? system->GetErrorText(mResult) : nullptr;
            mText = text ? text : "unknown Direct3D error";
        }
        return mText.c_str();
    }

private:
    HRESULT mResult;
    mutable std::string mText;
};

// Throws a failed (negative) result; D3D_OK and other positive answers pass.
inline void ThrowIfFailed(HRESULT result)
{
    if (result < 0) {
        throw cD3DException(result);
    }
}

} // namespace nJBGraphic4
