#pragma once

// What one display adapter can do: its identification, its full-screen
// display modes, its capabilities and the format checks that decide which
// pixel formats a device may use.
//
// Header only and pure virtual, so that code below the graphics layer can
// include it without linking the layer.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "YXFrame/Graphic/YXGraphic4/YXDisplayMode.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"
#include "mac/include/Direct3D9.h"

#include <cstdint>

namespace nYXGraphic4 {

constexpr uint32_t kIID_cIDeviceEnum = 0x6C02C311;
constexpr uint32_t kIID_cIDeviceEnumDX = 0xC9DA7E9F;

// What a surface or texture is for; each kind is a Direct3D usage and
// resource type.
enum eUsageKind : uint32_t {
    kUsageBackBuffer = 0,
    kUsagePlainSurface = 1,
    kUsageBlendedRenderTargetSurface = 2,
    kUsageRenderTargetSurface = 3,
    kUsageTexture = 4,
    kUsageVolumeTexture = 5,
    kUsageCubeTexture = 6,
    kUsageBlendedRenderTargetTexture = 7,
    kUsageRenderTargetTexture = 8,
    kUsageBlendedRenderTargetCubeTexture = 9,
    kUsageRenderTargetCubeTexture = 10,
    kUsageDepthStencilSurface = 11,
    kUsageDepthStencilTexture = 12,
    kUsageDepthStencilCubeTexture = 13,
};

// Positions of the capability flags.
enum eCapFlag : uint32_t {
    kCapHardwareVertexProcessing = 0,
    kCapSoftwareVertexProcessing = 1,
    kCapHardwareVertexShaders = 2,
    kCapSoftwareVertexShaders = 3,
    kCapHardwareUByte4 = 4,
    kCapSoftwareUByte4 = 5,
    kCapCubeTextures = 6,
    kCapPureDevice = 7,
    kCapAlphaPalettes = 8,
    kCapNonPowerOfTwoTextures = 9,
    kCapConditionalNonPowerOfTwoTextures = 10,
    kCapFlagCount = 11,
};

constexpr uint32_t kCapValueCount = 27;

// The size of a surface in pixels.
struct cSurfaceSize {
    uint32_t width = 0;
    uint32_t height = 0;
};
constexpr uint32_t kOptionFlagCount = 7;

class cIDeviceEnum : public cIYXUnknown {
public:
    // The owning device (both forms answer it).
    virtual cIDevice* GetDevice() = 0;
    virtual cIDevice* GetOwningDevice() = 0;
    // Each non-null output is set.
    virtual void GetDriverInfo(cJBString* name, cJBString* version, cJBString* driver, cJBString* versionText,
                               cJBString* description, cJBString* ids) = 0;
    // Throws nJBGraphic4::cD3DException when Direct3D cannot tell.
    virtual cDisplayMode GetCurrentDisplayMode() = 0;
    // All modes for a null format, else those of that format.
    virtual tDisplayModeSequence GetDisplayModes(const cIPixelFormat* format) = 0;
    virtual tPixelFormatSequence GetDisplayFormats() = 0;
    virtual tPixelFormatSequence GetRenderFormats(uint32_t usageKind, const cIPixelFormat* displayFormat,
                                                  uint32_t kindFilter) = 0;
    virtual tPixelFormatSequence GetRenderFormatsForDevice(uint32_t usageKind, uint32_t kindFilter) = 0;
    virtual bool IsRenderFormatUsable(const cIPixelFormat* format, uint32_t usageKind,
                                      const cIPixelFormat* displayFormat) = 0;
    virtual bool IsRenderFormatUsableForDevice(const cIPixelFormat* format, uint32_t usageKind) = 0;
    virtual tPixelFormatSequence GetDepthStencilFormats(uint32_t usageKind, const cIPixelFormat* displayFormat,
                                                        const cIPixelFormat* renderFormat) = 0;
    virtual tPixelFormatSequence GetDepthStencilFormatsForDevice(uint32_t usageKind,
                                                                 const cIPixelFormat* renderFormat) = 0;
    virtual bool IsDepthStencilFormatUsable(const cIPixelFormat* depthFormat, uint32_t usageKind,
                                            const cIPixelFormat* displayFormat,
                                            const cIPixelFormat* renderFormat) = 0;
    virtual bool IsDepthStencilFormatUsableForDevice(const cIPixelFormat* depthFormat, uint32_t usageKind,
                                                     const cIPixelFormat* renderFormat) = 0;
    // -1 when the sample type is not offered.
    virtual int32_t GetMultisampleQualityLevels(uint32_t sampleType, const cIPixelFormat* displayFormat,
                                                const cIPixelFormat* renderFormat) = 0;
    virtual int32_t GetMultisampleQualityLevelsForDevice(uint32_t sampleType, const cIPixelFormat* renderFormat) = 0;
    virtual bool CanStretchRect(uint32_t srcKind, const cSurfaceSize& srcSize, const RECT* srcRect,
                                const cIPixelFormat* srcFormat, uint32_t dstKind, const cSurfaceSize& dstSize,
                                const RECT* dstRect, const cIPixelFormat* dstFormat) = 0;
    virtual bool GetCapFlag(uint32_t position) = 0;
    virtual uint32_t GetCapValue(uint32_t index) = 0;
    virtual cYXPropertySetString* GetProperties() = 0;

protected:
    ~cIDeviceEnum() = default;
};

class cIDeviceEnumDX : public cIDeviceEnum {
public:
    // The software caps while the Direct3D device processes vertices in
    // software, else the hardware caps.
    virtual const D3DCAPS9* GetCurrentCaps() = 0;
    // Null when that record has not been read.
    virtual const D3DCAPS9* GetCaps(bool hardware) = 0;
    virtual bool GetOptionFlag(uint32_t position) = 0;
    virtual uint32_t GetOptionValue(uint32_t index) = 0;
    virtual void CopyAdapterIdentifier(D3DADAPTER_IDENTIFIER9* out) = 0;
    // D3DFMT_A8, else D3DFMT_P8 with alpha palettes, else 0.
    virtual uint32_t GetAlphaTextureFormat(uint32_t usageKind) = 0;

protected:
    ~cIDeviceEnumDX() = default;
};

JB_INTERFACE_ID(cIDeviceEnum);
JB_INTERFACE_ID(cIDeviceEnumDX);

} // namespace nYXGraphic4
