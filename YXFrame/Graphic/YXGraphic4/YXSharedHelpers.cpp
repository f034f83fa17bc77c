#include "YXFrame/Graphic/YXGraphic4/YXSharedHelpers.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace nYXGraphic4 {

namespace {

// The difference of two 32-bit edges, formed exactly and then rounded to
// single precision.
float ClipDifference(int32_t a, int32_t b)
{
    return static_cast<float>(int64_t{a} - int64_t{b});
}

// Truncation toward zero of a value that the clip keeps within the 32-bit
// range of its rectangles; the 64-bit step keeps the conversion defined at
// the range's edge.
int64_t ClipTruncate(float value)
{
    return static_cast<int64_t>(value);
}

int32_t ClipToEdge(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Each product is rounded to single precision before its division; the
// volatile stores keep the compiler from fusing it with what follows.
float ClipScaled(float a, float b, float divisor)
{
    volatile float product = a * b;
    volatile float quotient = product / divisor;
    return quotient;
}

} // namespace

bool ClipStretchRects(RECT& source, const RECT& sourceBounds, RECT& destination, const RECT& destinationBounds)
{
    const RECT& s = source;
    const RECT& sb = sourceBounds;
    const RECT& d = destination;
    const RECT& db = destinationBounds;
    // The proportional cuts divide by each rectangle's size, so an empty or
    // inverted rectangle would divide by zero (or flip the cuts) before the
    // emptiness test; such a copy shows nothing.
    const int64_t sourceWidth = int64_t{s.right} - s.left;
    const int64_t sourceHeight = int64_t{s.bottom} - s.top;
    const int64_t destinationWidth = int64_t{d.right} - d.left;
    const int64_t destinationHeight = int64_t{d.bottom} - d.top;
    if (sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0) {
        return false;
    }

    // Overlap of the source; sharing an edge passes.
    if (sb.right < s.left || s.right < sb.left || s.top > sb.bottom || s.bottom < sb.top) {
        return false;
    }

    // The source clipped to its bounds.
    const int32_t left = std::max(s.left, sb.left);
    const int32_t top = std::max(s.top, sb.top);
    const int32_t right = std::min(s.right, sb.right);
    const int32_t bottom = std::min(s.bottom, sb.bottom);

    // The source's cuts carried to the destination.
    const float sw = static_cast<float>(sourceWidth);
    const float sh = static_cast<float>(sourceHeight);
    const float dw = static_cast<float>(destinationWidth);
    const float dh = static_cast<float>(destinationHeight);
    const float dLeft = static_cast<float>(d.left) + ClipScaled(ClipDifference(left, s.left), dw, sw);
    const float dTop = static_cast<float>(d.top) + ClipScaled(ClipDifference(top, s.top), dh, sh);
    const float dRight = static_cast<float>(d.right) - ClipScaled(dw, ClipDifference(s.right, right), sw);
    const float dBottom = static_cast<float>(d.bottom) - ClipScaled(dh, ClipDifference(s.bottom, bottom), sh);

    // Overlap of the moved destination with its bounds.
    const float boundsLeft = static_cast<float>(db.left);
    const float boundsTop = static_cast<float>(db.top);
    const float boundsRight = static_cast<float>(db.right);
    const float boundsBottom = static_cast<float>(db.bottom);
    if (dLeft >= boundsRight || boundsLeft >= dRight || dTop >= boundsBottom || boundsTop >= dBottom) {
        return false;
    }

    // The destination clipped to its bounds.
    const float cLeft = std::max(dLeft, boundsLeft);
    const float cTop = std::max(dTop, boundsTop);
    const float cRight = std::min(dRight, boundsRight);
    const float cBottom = std::min(dBottom, boundsBottom);

    // The destination's cuts carried back to the source.
    const int64_t newLeft = left + ClipTruncate(ClipScaled(cLeft - dLeft, sw, dw));
    const int64_t newTop = top + ClipTruncate(ClipScaled(cTop - dTop, sh, dh));
    const int64_t newRight = right - ClipTruncate(ClipScaled(sw, dRight - cRight, dw));
    const int64_t newBottom = bottom - ClipTruncate(ClipScaled(sh, dBottom - cBottom, dh));

    // Less than one pixel left in either direction.
    if (newRight - newLeft <= 0 || newBottom - newTop <= 0 || cRight - cLeft < 1.0f || cBottom - cTop < 1.0f) {
        return false;
    }

    source = RECT{ClipToEdge(newLeft), ClipToEdge(newTop), ClipToEdge(newRight), ClipToEdge(newBottom)};
    destination = RECT{ClipToEdge(ClipTruncate(cLeft)), ClipToEdge(ClipTruncate(cTop)), ClipToEdge(ClipTruncate(cRight)),
                       ClipToEdge(ClipTruncate(cBottom))};
    return true;
}

namespace {

// Filled by the first call that finds an object; every filling call stores
// the same process-wide object, so racing first calls agree.
std::atomic<cIYXUnknown*>& ImageManipCache()
{
    static std::atomic<cIYXUnknown*> cache{nullptr};
    return cache;
}

} // namespace

cIYXUnknown* GetImageManip()
{
    if (cIYXUnknown* const cached = ImageManipCache().load()) {
        return cached;
    }
    // The look-up's reference to the service is given back when the holder
    // goes, also when the service's answer throws.
    const cYXServicePtr<cIGraphicSystem, kServiceID_cGraphicSystemDX, kIID_cIGraphicSystem> system;
    if (!system) {
        return nullptr;
    }
    cIYXUnknown* const manip = system->GetImageManipulator();
    if (manip) {
        ImageManipCache().store(manip);
    }
    return manip;
}

} // namespace nYXGraphic4
