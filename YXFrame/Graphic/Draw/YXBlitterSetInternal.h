#pragma once

// The one template every blitter routine is made from, over destination
// layout, source layout, key, walking mode and operation, and the rows of a
// set's table. Each set's source file instantiates it for its destination
// only, so the five tables compile in parallel.
//
// All arithmetic is on unsigned 32-bit words with wrap-around: a difference
// of masked values is its two's complement, and the packed forms below are
// the definition of the results, not per-channel formulas (red and blue
// share one multiplication, so a borrow from blue can lower red by one).

#include "YXFrame/Graphic/Draw/YXBlitterSet.h"

#include <algorithm>
#include <cstddef>

namespace nYXDrawSoftRender {
namespace nBlitDetail {

// ---- Weights --------------------------------------------------------------------------
//
// The weight of an ARGB8888 value's alpha at the target's precision: 0 to
// 32, 16 or 256, full from an alpha of 0xFF (0x80 gives 17, 9 and 129).

template <class Dst>
constexpr uint32_t Weight(uint32_t value)
{
    return (value >> 24) + (value >> 31);
}

template <>
constexpr uint32_t Weight<RGB565>(uint32_t value)
{
    return (value >> 27) + (value >> 31);
}

template <>
constexpr uint32_t Weight<ARGB1555>(uint32_t value)
{
    return (value >> 27) + (value >> 31);
}

template <>
constexpr uint32_t Weight<ARGB4444>(uint32_t value)
{
    return (value >> 28) + (value >> 31);
}

// ---- Blending over the target --------------------------------------------------------
//
// The source pixel p, already in the target layout, counts as opaque: the
// target's colour moves toward p and its alpha toward full, both by w.

template <class Dst>
uint32_t BlitBlend(uint32_t d, uint32_t p, uint32_t w);

template <>
inline uint32_t BlitBlend<ARGB8888>(uint32_t d, uint32_t p, uint32_t w)
{
    const uint32_t redBlue =
        ((((d & 0x00FF00FF) << 8) + ((p & 0x00FF00FF) - (d & 0x00FF00FF)) * w + 0x00800080) & 0xFF00FF00) >> 8;
    const uint32_t alphaGreen =
        ((d & 0xFF00FF00) + ((((p & 0xFF00FF00) | 0xFF000000) >> 8) - ((d & 0xFF00FF00) >> 8)) * w + 0x00800080) &
        0xFF00FF00;
    return redBlue + alphaGreen;
}

template <>
inline uint32_t BlitBlend<ARGB4444>(uint32_t d, uint32_t p, uint32_t w)
{
    const uint32_t redBlue = ((((d & 0x0F0F) << 4) + ((p & 0x0F0F) - (d & 0x0F0F)) * w + 0x0808) & 0xF0F0) >> 4;
    const uint32_t alphaGreen =
        (((d & 0xF0F0) | 0x0808) + ((((p >> 4) & 0x000F) | 0x0F00) - ((d >> 4) & 0x0F0F)) * w) & 0xF0F0;
    return redBlue + alphaGreen;
}

// The alpha bit of the result is set when the target's was or when w >= 16.
template <>
inline uint32_t BlitBlend<ARGB1555>(uint32_t d, uint32_t p, uint32_t w)
{
    const uint32_t redBlue = ((((d & 0x7C1F) << 5) + ((p & 0x7C1F) - (d & 0x7C1F)) * w + 0x4010) & 0x000F83E0) >> 5;
    const uint32_t alphaGreen =
        (((d & 0x83E0) | 0x4010) + ((((p >> 5) & 0x001F) | 0x0400) - ((d >> 5) & 0x041F)) * w) & 0x83E0;
    return redBlue + alphaGreen;
}

template <>
inline uint32_t BlitBlend<RGB565>(uint32_t d, uint32_t p, uint32_t w)
{
    const uint32_t redBlue = ((((d & 0xF81F) << 5) + ((p & 0xF81F) - (d & 0xF81F)) * w + 0x8010) & 0x001F03E0) >> 5;
    const uint32_t green = (((d & 0x07E0) | 0x0010) + (((p >> 5) & 0x003F) - ((d >> 5) & 0x003F)) * w) & 0x07E0;
    return redBlue + green;
}

// An A8 target gets the alpha an ARGB8888 target gets from the same blend:
// it moves toward full by the weight, whatever the source's alpha, so an
// alpha mask drawn beside a colour target keeps covering what the colour
// target covers.
template <>
inline uint32_t BlitBlend<A8>(uint32_t d, uint32_t, uint32_t w)
{
    return ((d << 8) + (0xFF - d) * w + 0x80) >> 8;
}

// ---- Premultiplied blending ------------------------------------------------------------
//
// Every channel of the target layout, alpha included, becomes
// min(channel maximum, p channel + ((d channel * w') >> bits)) with
// w' = full - a - (a >> (bits - 1)), a the modulated pixel's alpha at the
// weight's precision: an opaque pixel replaces the target, a transparent one
// is added to it.

inline uint32_t AddScaledChannel(uint32_t d, uint32_t p, uint32_t shift, uint32_t maximum, uint32_t scale,
                                 uint32_t bits)
{
    const uint32_t target = (d >> shift) & maximum;
    const uint32_t source = (p >> shift) & maximum;
    return std::min(maximum, source + ((target * scale) >> bits)) << shift;
}

template <class Dst>
uint32_t PremultipliedBlend(uint32_t d, uint32_t p, uint32_t m);

template <>
inline uint32_t PremultipliedBlend<ARGB8888>(uint32_t d, uint32_t p, uint32_t m)
{
    const uint32_t a = m >> 24;
    const uint32_t scale = 256 - a - (a >> 7);
    return AddScaledChannel(d, p, 24, 0xFF, scale, 8) | AddScaledChannel(d, p, 16, 0xFF, scale, 8) |
           AddScaledChannel(d, p, 8, 0xFF, scale, 8) | AddScaledChannel(d, p, 0, 0xFF, scale, 8);
}

template <>
inline uint32_t PremultipliedBlend<ARGB4444>(uint32_t d, uint32_t p, uint32_t m)
{
    const uint32_t a = m >> 28;
    const uint32_t scale = 16 - a - (a >> 3);
    return AddScaledChannel(d, p, 12, 0xF, scale, 4) | AddScaledChannel(d, p, 8, 0xF, scale, 4) |
           AddScaledChannel(d, p, 4, 0xF, scale, 4) | AddScaledChannel(d, p, 0, 0xF, scale, 4);
}

template <>
inline uint32_t PremultipliedBlend<ARGB1555>(uint32_t d, uint32_t p, uint32_t m)
{
    const uint32_t a = m >> 27;
    const uint32_t scale = 32 - a - (a >> 4);
    return AddScaledChannel(d, p, 15, 0x1, scale, 5) | AddScaledChannel(d, p, 10, 0x1F, scale, 5) |
           AddScaledChannel(d, p, 5, 0x1F, scale, 5) | AddScaledChannel(d, p, 0, 0x1F, scale, 5);
}

template <>
inline uint32_t PremultipliedBlend<RGB565>(uint32_t d, uint32_t p, uint32_t m)
{
    const uint32_t a = m >> 27;
    const uint32_t scale = 32 - a - (a >> 4);
    return AddScaledChannel(d, p, 11, 0x1F, scale, 5) | AddScaledChannel(d, p, 5, 0x3F, scale, 5) |
           AddScaledChannel(d, p, 0, 0x1F, scale, 5);
}

template <>
inline uint32_t PremultipliedBlend<A8>(uint32_t d, uint32_t p, uint32_t m)
{
    const uint32_t a = m >> 24;
    return AddScaledChannel(d, p, 0, 0xFF, 256 - a - (a >> 7), 8);
}

// ---- One pixel ------------------------------------------------------------------------

template <class Dst, class Src, uint32_t Operation>
inline uint32_t ApplyOperation(uint32_t d, uint32_t s, uint32_t colour)
{
    if constexpr (Operation == kBlitCopy) {
        return Dst::Pack(Src::Unpack(s));
    } else if constexpr (Operation == kBlitAlpha) {
        return BlitBlend<Dst>(d, Dst::Pack(Src::Unpack(s)), Weight<Dst>(colour));
    } else {
        const uint32_t modulated = modulate(Src::Unpack(s), colour);
        if constexpr (Operation == kBlitModulate) {
            return Dst::Pack(modulated);
        } else if constexpr (Operation == kBlitModulateAlpha) {
            return BlitBlend<Dst>(d, Dst::Pack(modulated), Weight<Dst>(modulated));
        } else {
            return PremultipliedBlend<Dst>(d, Dst::Pack(modulated), modulated);
        }
    }
}

// ---- The routine ----------------------------------------------------------------------

template <class Dst, class Src, bool Keyed, uint32_t Operation>
inline void BlitPixel(typename Dst::tPixel* target, uint32_t source, const sBlitParams& params)
{
    if constexpr (Keyed) {
        // The key compares the raw source bits, before any conversion.
        if ((source & Src::kKeyBits) == params.colourKey) {
            return;
        }
    }
    *target = static_cast<typename Dst::tPixel>(ApplyOperation<Dst, Src, Operation>(*target, source, params.colour));
}

template <class Dst, class Src, bool Keyed, uint32_t Mode, uint32_t Operation>
void BlitRoutine(const void* spans, uint32_t count, const sBufferDesc& target, const sBufferDesc& source,
                 const sBlitParams& params)
{
    typedef typename Dst::tPixel tTargetPixel;
    typedef typename Src::tPixel tSourcePixel;
    for (uint32_t index = 0; index < count; ++index) {
        if constexpr (Mode == kBlitOneToOne) {
            const sSpan& span = static_cast<const sSpan*>(spans)[index];
            const ptrdiff_t x0 = span.start & 0xFFFF;
            const ptrdiff_t y = span.start >> 16;
            auto* const to = reinterpret_cast<tTargetPixel*>(static_cast<uint8_t*>(target.bits) + y * target.pitch) + x0;
            const auto* const from =
                reinterpret_cast<const tSourcePixel*>(static_cast<const uint8_t*>(source.bits) + y * source.pitch) +
                x0;
            const uint32_t pixels = span.end - span.start;
            for (uint32_t pixel = 0; pixel < pixels; ++pixel) {
                BlitPixel<Dst, Src, Keyed, Operation>(to + pixel, from[pixel], params);
            }
        } else if constexpr (Mode == kBlitStretch) {
            const cStretchSpan& span = static_cast<const cStretchSpan*>(spans)[index];
            auto* const to = static_cast<tTargetPixel*>(span.destination);
            const auto* const row = static_cast<const tSourcePixel*>(span.sourceRow);
            uint32_t column = span.column;
            for (uint32_t pixel = 0; pixel < span.count; ++pixel) {
                BlitPixel<Dst, Src, Keyed, Operation>(to + pixel, row[column >> 16], params);
                column += params.stepX;
            }
        } else {
            const cTileSpan& span = static_cast<const cTileSpan*>(spans)[index];
            auto* const to = static_cast<tTargetPixel*>(span.destination);
            const auto* const row = static_cast<const tSourcePixel*>(span.sourceRow);
            const uint32_t width = static_cast<uint32_t>(source.width);
            uint32_t column = span.column;
            for (uint32_t pixel = 0; pixel < span.count; ++pixel) {
                BlitPixel<Dst, Src, Keyed, Operation>(to + pixel, row[column], params);
                if (++column >= width) {
                    column = 0;
                }
            }
        }
    }
}

// One row of a set: the fifteen routines of a source layout and key, by
// column 5 x mode + operation, and a null sixteenth.
template <class Dst, class Src, bool Keyed>
constexpr tBlitRoutine kBlitRow[cBlitterSet<Dst>::kColumnCount] = {
    BlitRoutine<Dst, Src, Keyed, kBlitOneToOne, kBlitCopy>,
    BlitRoutine<Dst, Src, Keyed, kBlitOneToOne, kBlitAlpha>,
    BlitRoutine<Dst, Src, Keyed, kBlitOneToOne, kBlitModulate>,
    BlitRoutine<Dst, Src, Keyed, kBlitOneToOne, kBlitModulateAlpha>,
    BlitRoutine<Dst, Src, Keyed, kBlitOneToOne, kBlitModulatePremultiplied>,
    BlitRoutine<Dst, Src, Keyed, kBlitStretch, kBlitCopy>,
    BlitRoutine<Dst, Src, Keyed, kBlitStretch, kBlitAlpha>,
    BlitRoutine<Dst, Src, Keyed, kBlitStretch, kBlitModulate>,
    BlitRoutine<Dst, Src, Keyed, kBlitStretch, kBlitModulateAlpha>,
    BlitRoutine<Dst, Src, Keyed, kBlitStretch, kBlitModulatePremultiplied>,
    BlitRoutine<Dst, Src, Keyed, kBlitTile, kBlitCopy>,
    BlitRoutine<Dst, Src, Keyed, kBlitTile, kBlitAlpha>,
    BlitRoutine<Dst, Src, Keyed, kBlitTile, kBlitModulate>,
    BlitRoutine<Dst, Src, Keyed, kBlitTile, kBlitModulateAlpha>,
    BlitRoutine<Dst, Src, Keyed, kBlitTile, kBlitModulatePremultiplied>,
    nullptr,
};

} // namespace nBlitDetail
} // namespace nYXDrawSoftRender

// The fourteen used rows of a set's table, by source layout (ePixelLayout
// order) and key; the rows after them are null.
#define QM_BLITTER_SET_ROWS(Dst)                                                                                       \
    {                                                                                                                  \
        nBlitDetail::kBlitRow<Dst, ARGB4444, false>, nBlitDetail::kBlitRow<Dst, ARGB4444, true>,                       \
            nBlitDetail::kBlitRow<Dst, ARGB1555, false>, nBlitDetail::kBlitRow<Dst, ARGB1555, true>,                   \
            nBlitDetail::kBlitRow<Dst, XRGB1555, false>, nBlitDetail::kBlitRow<Dst, XRGB1555, true>,                   \
            nBlitDetail::kBlitRow<Dst, RGB565, false>, nBlitDetail::kBlitRow<Dst, RGB565, true>,                       \
            nBlitDetail::kBlitRow<Dst, ARGB8888, false>, nBlitDetail::kBlitRow<Dst, ARGB8888, true>,                   \
            nBlitDetail::kBlitRow<Dst, XRGB8888, false>, nBlitDetail::kBlitRow<Dst, XRGB8888, true>,                   \
            nBlitDetail::kBlitRow<Dst, A8, false>, nBlitDetail::kBlitRow<Dst, A8, false>,                              \
    }
