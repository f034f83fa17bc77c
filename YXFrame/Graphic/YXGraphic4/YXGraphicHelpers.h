#pragma once

// Free helpers of the graphics layer's users: the choice of a display mode,
// a colour format and a depth-stencil format from what a device offers, and
// the ARGB formats named by a small kind number.

#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnum.h"
#include "YXFrame/Graphic/YXGraphic4/YXDisplayMode.h"
#include "YXFrame/Graphic/YXGraphic4/YXDraw2D.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormat.h"

#include <cstdint>

namespace nYXGraphic4 {

// The ARGB format of a kind: 2 A8, 4 X1R5G5B5, 5 R5G6B5, 6 A1R5G5B5,
// 7 A4R4G4B4, 8 X8R8G8B8, 9 A8R8G8B8; null for any other kind.
const cIPixelFormatARGB* MakePixelFormat(int32_t kind);

// Picks, among the modes at least minWidth x minHeight with format bits and
// refresh rate in their ranges, the smallest area, then the smaller width,
// then more format bits, then fewer unused bits, then the lower refresh.
// False, and out untouched, when no mode qualifies.
bool ChooseDisplayMode(tDisplayModeSequence& modes, uint32_t minWidth, uint32_t minHeight, uint32_t minBits,
                       uint32_t maxBits, int32_t minRefresh, int32_t maxRefresh, cDisplayMode& out);

// The ARGB format with at least minBits and minAlpha that wastes least; null
// when none qualifies.
const cIPixelFormat* ChooseColorFormat(tPixelFormatSequence& formats, uint32_t minBits, int32_t minAlpha);

// The depth-stencil format with at least minDepth and minStencil (and a
// floating-point depth when requireFloat) that has the most depth bits and,
// at equal depth, the fewest stencil bits; floating-point depth wins. Null
// when none qualifies.
const cIPixelFormat* ChooseDepthStencilFormat(tPixelFormatSequence& formats, int32_t minDepth, int32_t minStencil,
                                              bool requireFloat);

// The first format of the sequence that is format or sorts after it; null
// when none does.
const cIPixelFormat* FindFormatNotLess(tPixelFormatSequence& formats, const cIPixelFormat* format);

// As FindFormatNotLess, but answering the last format of the sequence (null
// only for an empty one) when none qualifies.
const cIPixelFormat* FindClosestPixelFormat(tPixelFormatSequence& formats, const cIPixelFormat* format);

// ---- The graphic system and its current device --------------------------------------------

// The graphic system service (0x85522803), looked up once it exists and then
// kept for the run; null while the framework has none.
cIGraphicSystem* GetGraphicSystem();
// The graphic system's current device; null when there is none.
cIDevice* GetActiveGraphicDevice();
// The graphic system's pixel-format manager, kept once found; the layer's
// own manager while there is no graphic system.
cIPixelFormatsManager* GetPixelFormatManager();
// The active device's enumeration; null without a device.
cIDeviceEnum* GetDeviceAdapter();

// The full-screen mode the layer falls back to in its default-mode state;
// all zero (the desktop mode) until someone stores one.
cDisplayMode& DefaultDisplayMode();

// The adapter's current display mode of the active device (all zero
// without a device).
cDisplayMode GetCurrentDisplayMode();

// The largest multisample count up to count (at most 16) that the device
// offers for the formats: count and quality are set to it, and the answer is
// the quality levels (quality + 1 for a count of 1); -1, count 0, when even
// 0 is refused.
int32_t ChooseMultisampleCount(uint32_t& count, uint32_t& quality, cIDevice* device,
                               const cIPixelFormat* displayFormat, const cIPixelFormat* renderFormat);

// Changes the active full-screen device's resolution, falling back to the
// old mode and then to a reset; answers the first request's result.
bool SetFullscreenResolution(uint32_t width, uint32_t height);
// Sets or clears behaviour flags of the active device, with the same
// fall-back.
bool SetDisplayFlags(uint32_t bits, bool on);
// Gives the active full-screen device the smallest mode that holds the game
// window (or the default mode in its default-mode state).
bool FitFullscreenModeToWindow();
// Moves the presentation to device index (-1: the current one) with the new
// settings; on failure the old device comes back with its old settings.
bool ChangeDeviceSettings(int32_t deviceIndex, const cDisplayMode& mode, const cIPixelFormat* backBufferFormat,
                          const cIPixelFormat* depthStencilFormat, uint32_t backBufferCount,
                          uint32_t multisampleType, uint32_t multisampleQuality, uint32_t behaviorFlags);
// The same without changing the mode.
bool ChangeDeviceSettings(int32_t deviceIndex, const cIPixelFormat* backBufferFormat,
                          const cIPixelFormat* depthStencilFormat, uint32_t backBufferCount,
                          uint32_t multisampleType, uint32_t multisampleQuality, uint32_t behaviorFlags);

// ---- The 2-D drawer's images ----------------------------------------------------------------

// The 2-D drawing service's drawer (service 0x89027355), kept once found;
// null while there is none.
cIDraw2D* GetDraw2DManager();

// A counted reference to one image of the 2-D drawer; -1 is no image.
// Without a drawer nothing is counted.
class cDraw2DResourceHandle {
public:
    cDraw2DResourceHandle() = default;
    cDraw2DResourceHandle(const cDraw2DResourceHandle& other);
    // The new reference is added before the old one goes, so assigning a
    // handle to itself keeps its image.
    cDraw2DResourceHandle& operator=(const cDraw2DResourceHandle& other);
    ~cDraw2DResourceHandle() { Clear(); }

    // Takes a reference to id and lets the image held before go.
    void Set(int32_t id);
    bool IsNull() const { return mID == -1; }
    void Clear();
    int32_t GetID() const { return mID; }

private:
    int32_t mID = -1;
};

} // namespace nYXGraphic4
