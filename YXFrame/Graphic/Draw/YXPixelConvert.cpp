#include "YXFrame/Graphic/Draw/YXPixelConvert.h"

#include "YXFrame/Graphic/Draw/YXDrawTypes.h"
#include "YXFrame/Graphic/Draw/YXPixelFormat.h"

#include <algorithm>
#include <cstddef>

namespace nYXDrawSoftRender {
namespace {

typedef void (*tRowConverter)(uint8_t* dst, const uint8_t* src, int32_t width, const uint32_t* colorKey,
                              bool backwards);

// One row, left to right, or right to left when the destination overlaps the
// source further right in the same memory.
template <class Dst, class Src>
void ConvertRow(uint8_t* dst, const uint8_t* src, int32_t width, const uint32_t* colorKey, bool backwards)
{
    auto* const to = reinterpret_cast<typename Dst::tPixel*>(dst);
    const auto* const from = reinterpret_cast<const typename Src::tPixel*>(src);
    const uint32_t key = colorKey ? (*colorKey & Src::kKeyBits) : 0;
    for (int32_t done = 0; done < width; ++done) {
        const int32_t x = backwards ? width - 1 - done : done;
        const uint32_t pixel = from[x];
        if (colorKey && (pixel & Src::kKeyBits) == key) {
            continue;
        }
        to[x] = static_cast<typename Dst::tPixel>(Dst::Pack(Src::Unpack(pixel)));
    }
}

// The layouts of colour types 4 to 9, in that order.
#define QM_CONVERT_ROW_FOR(Dst)                                                                                        \
    {                                                                                                                  \
        ConvertRow<Dst, XRGB1555>, ConvertRow<Dst, RGB565>, ConvertRow<Dst, ARGB1555>, ConvertRow<Dst, ARGB4444>,      \
            ConvertRow<Dst, XRGB8888>, ConvertRow<Dst, ARGB8888>                                                       \
    }

// Indexed by destination type - 4, then source type - 4.
const tRowConverter kRowConverters[6][6] = {
    QM_CONVERT_ROW_FOR(XRGB1555), QM_CONVERT_ROW_FOR(RGB565),   QM_CONVERT_ROW_FOR(ARGB1555),
    QM_CONVERT_ROW_FOR(ARGB4444), QM_CONVERT_ROW_FOR(XRGB8888), QM_CONVERT_ROW_FOR(ARGB8888),
};

#undef QM_CONVERT_ROW_FOR

} // namespace
} // namespace nYXDrawSoftRender

namespace {

bool IsConvertibleType(int32_t colorType)
{
    return colorType >= kYXColorTypeXRGB1555 && colorType <= kYXColorTypeARGB8888;
}

ptrdiff_t BytesPerPixelOfType(int32_t colorType)
{
    return colorType >= kYXColorTypeXRGB8888 ? 4 : 2;
}

// The lowest and one past the highest address a rectangle's pixels use.
void RectangleExtent(const uint8_t* first, ptrdiff_t pitch, int32_t width, int32_t height, ptrdiff_t pixelBytes,
                     uintptr_t* low, uintptr_t* high)
{
    const uintptr_t firstRow = reinterpret_cast<uintptr_t>(first);
    const uintptr_t lastRow = firstRow + static_cast<uintptr_t>(static_cast<ptrdiff_t>(height - 1) * pitch);
    *low = std::min(firstRow, lastRow);
    *high = std::max(firstRow, lastRow) + static_cast<uintptr_t>(width * pixelBytes);
}

} // namespace

bool ConvertPixels(void* dst, int32_t dstPitch, int32_t dstType, const void* src, int32_t srcPitch, int32_t srcType,
                   int32_t width, int32_t height, const uint32_t* colorKey)
{
    if (!IsConvertibleType(dstType) || !IsConvertibleType(srcType)) {
        return false;
    }
    if (width <= 0 || height <= 0) {
        return true;
    }
    const nYXDrawSoftRender::tRowConverter convertRow = nYXDrawSoftRender::kRowConverters[dstType - kYXColorTypeXRGB1555][srcType - kYXColorTypeXRGB1555];
    auto* const to = static_cast<uint8_t*>(dst);
    const auto* const from = static_cast<const uint8_t*>(src);

    uintptr_t dstLow = 0;
    uintptr_t dstHigh = 0;
    uintptr_t srcLow = 0;
    uintptr_t srcHigh = 0;
    RectangleExtent(to, dstPitch, width, height, BytesPerPixelOfType(dstType), &dstLow, &dstHigh);
    RectangleExtent(from, srcPitch, width, height, BytesPerPixelOfType(srcType), &srcLow, &srcHigh);
    // A destination above the source in the same memory is written from its
    // end back, rows last to first and pixels right to left, as a backward
    // memory move is, so every source pixel is read before anything lands on
    // it.
    const bool overlaps = dstLow < srcHigh && srcLow < dstHigh;
    const bool backwards = overlaps && reinterpret_cast<uintptr_t>(to) > reinterpret_cast<uintptr_t>(from);

    for (int32_t done = 0; done < height; ++done) {
        const int32_t row = backwards ? height - 1 - done : done;
        convertRow(to + static_cast<ptrdiff_t>(row) * dstPitch, from + static_cast<ptrdiff_t>(row) * srcPitch, width,
                   colorKey, backwards);
    }
    return true;
}
