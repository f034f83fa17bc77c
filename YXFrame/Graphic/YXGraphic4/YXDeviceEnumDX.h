#pragma once

// The enumeration of one Direct3D adapter, owned by its device: the adapter's
// identification and full-screen modes, its capabilities with hardware and
// software vertex processing, the capability tables in the layer's own terms,
// the driver workarounds read from a property set, and the format checks.

#include "YXFrame/Dranny/Base/JBRefCountedT.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnum.h"

#include <cstdint>
#include <set>
#include <vector>

class cIYXString;

namespace nYXGraphic4 {

// Pixel format first (the formats' own order), then width, height and
// refresh rate ascending, then pixel aspect.
struct cLessDisplayMode {
    bool operator()(const cDisplayMode& a, const cDisplayMode& b) const;
};

typedef std::set<cDisplayMode, cLessDisplayMode> tDisplayModeSet;

// A walk over a vector of modes that the iterator and its clones share.
class cDisplayModeIterator final
    : public cJBUnknownT<cJBCountPlain, cJBFace<tDisplayModeIterator, kIID_cIYXUnknown>> {
public:
    typedef cJBRefCountedT<std::vector<cDisplayMode>> tModes;

    // Holds a reference to modes.
    cDisplayModeIterator(tModes* modes, size_t position);
    cDisplayModeIterator(const cDisplayModeIterator&) = delete;
    cDisplayModeIterator& operator=(const cDisplayModeIterator&) = delete;

    cDisplayModeIterator* Clone() const override;
    // The same vector at the same position.
    bool IsEqual(const cIYXIterator<cDisplayMode, cYXElementByValue<cDisplayMode>>& other) const override;
    // The all-zero mode past the end.
    cDisplayMode Current() const override;
    // Stands still at the end and at the start.
    void Next() override;
    void Prev() override;

    // A sequence over all of a vector.
    static tDisplayModeSequence MakeSequence(std::vector<cDisplayMode>&& modes);

private:
    ~cDisplayModeIterator() override;

    tModes* mModes;
    size_t mPosition;
};

class cDeviceEnumDX final : public cJBUnknownT<cJBCountPlain, cJBFace<cIDeviceEnumDX, kIID_cIYXUnknown,
                                                                      kIID_cIDeviceEnum, kIID_cIDeviceEnumDX>> {
public:
    // Reads the adapter's identifier and video memory through the graphic
    // system's hardware Direct3D object; throws nJBGraphic4::cD3DException
    // when the identifier cannot be read.
    cDeviceEnumDX(uint32_t adapter, cIDevice* device);
    cDeviceEnumDX(const cDeviceEnumDX&) = delete;
    cDeviceEnumDX& operator=(const cDeviceEnumDX&) = delete;

    // Takes the capabilities afresh for a Direct3D device (or none) and the
    // device's behaviour flags; answers the device type in use.
    uint32_t Refresh(IDirect3DDevice9* d3dDevice, uint32_t behaviorFlags);
    // Appends the adapter's description to text.
    void DumpInfo(cIYXString& text);

    // The adapter's video memory rounded to the nearest 8 MB.
    uint32_t GetVideoMemory() const { return mVideoMemory; }
    uint32_t GetDeviceType() const { return mDeviceType; }

    cIDevice* GetDevice() override { return mDevice; }
    cIDevice* GetOwningDevice() override { return mDevice; }
    void GetDriverInfo(cJBString* name, cJBString* version, cJBString* driver, cJBString* versionText,
                       cJBString* description, cJBString* ids) override;
    cDisplayMode GetCurrentDisplayMode() override;
    tDisplayModeSequence GetDisplayModes(const cIPixelFormat* format) override;
    tPixelFormatSequence GetDisplayFormats() override;
    tPixelFormatSequence GetRenderFormats(uint32_t usageKind, const cIPixelFormat* displayFormat,
                                          uint32_t kindFilter) override;
    tPixelFormatSequence GetRenderFormatsForDevice(uint32_t usageKind, uint32_t kindFilter) override;
    bool IsRenderFormatUsable(const cIPixelFormat* format, uint32_t usageKind,
                              const cIPixelFormat* displayFormat) override;
    bool IsRenderFormatUsableForDevice(const cIPixelFormat* format, uint32_t usageKind) override;
    tPixelFormatSequence GetDepthStencilFormats(uint32_t usageKind, const cIPixelFormat* displayFormat,
                                                const cIPixelFormat* renderFormat) override;
    tPixelFormatSequence GetDepthStencilFormatsForDevice(uint32_t usageKind,
                                                         const cIPixelFormat* renderFormat) override;
    bool IsDepthStencilFormatUsable(const cIPixelFormat* depthFormat, uint32_t usageKind,
                                    const cIPixelFormat* displayFormat, const cIPixelFormat* renderFormat) override;
    bool IsDepthStencilFormatUsableForDevice(const cIPixelFormat* depthFormat, uint32_t usageKind,
                                             const cIPixelFormat* renderFormat) override;
    int32_t GetMultisampleQualityLevels(uint32_t sampleType, const cIPixelFormat* displayFormat,
                                        const cIPixelFormat* renderFormat) override;
    int32_t GetMultisampleQualityLevelsForDevice(uint32_t sampleType, const cIPixelFormat* renderFormat) override;
    bool CanStretchRect(uint32_t srcKind, const cSurfaceSize& srcSize, const RECT* srcRect,
                        const cIPixelFormat* srcFormat, uint32_t dstKind, const cSurfaceSize& dstSize,
                        const RECT* dstRect, const cIPixelFormat* dstFormat) override;
    bool GetCapFlag(uint32_t position) override;
    uint32_t GetCapValue(uint32_t index) override;
    cYXPropertySetString* GetProperties() override { return &mProperties; }

    const D3DCAPS9* GetCurrentCaps() override;
    const D3DCAPS9* GetCaps(bool hardware) override;
    bool GetOptionFlag(uint32_t position) override;
    uint32_t GetOptionValue(uint32_t index) override;
    void CopyAdapterIdentifier(D3DADAPTER_IDENTIFIER9* out) override;
    uint32_t GetAlphaTextureFormat(uint32_t usageKind) override;

private:
    ~cDeviceEnumDX() override;

    // The graphic system's Direct3D object for the type in use; null when
    // there is none.
    IDirect3D9* Direct3D() const;
    bool PropertyBool(const char* key, bool fallback);
    uint32_t PropertyUint32(const char* key, uint32_t fallback);
    // The Direct3D code of a display format, the desktop format standing for
    // the current display mode's.
    uint32_t DisplayCode(const cIPixelFormat* displayFormat);
    // The display format the device runs on.
    const cIPixelFormat* DeviceDisplayFormat();
    void EnumerateDisplayModes();
    void ReadCapsWithDevice(IDirect3DDevice9* d3dDevice);
    void ReadCapsWithoutDevice();
    void FillCapTables(const D3DCAPS9& caps);
    void ReadOptions();
    bool CheckFormat(uint32_t displayCode, uint32_t usage, uint32_t resourceType, uint32_t format);

    uint32_t mAdapter;
    cIDevice* mDevice;
    uint32_t mVideoMemory = 0;
    D3DADAPTER_IDENTIFIER9 mIdentifier{};
    uint32_t mDeviceType = 1;
    IDirect3DDevice9* mD3DDevice = nullptr;
    D3DCAPS9 mHardwareCaps{};
    D3DCAPS9 mSoftwareCaps{};
    bool mHardwareCapsValid = false;
    bool mSoftwareCapsValid = false;
    // The caps the last refresh read, whichever record they went to.
    D3DCAPS9 mLastCaps{};
    cYXPropertySetString mProperties;
    tDisplayModeSet mDisplayModes;
    bool mCapFlags[kCapFlagCount] = {};
    uint32_t mCapValues[kCapValueCount] = {};
    bool mOptionFlags[kOptionFlagCount] = {};
    uint32_t mOptionValue = 0;
    bool mForceSoftwareVertexProcessing = false;
    bool mStreamOffsetSupported = false;
    bool mWindowedFormatConversion = false;
    bool mMultisampleLevelsEnumerated = false;
    bool mClearProjectedTextureCap = false;
};

// The adapter's video memory rounded to the nearest multiple of 8 MB, in 64
// bits and at most the largest such multiple a 32-bit count holds.
uint32_t RoundVideoMemory(uint32_t bytes);

} // namespace nYXGraphic4
