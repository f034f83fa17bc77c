#pragma once

// The blitter sets: for each destination layout, one routine for every
// source layout, colour key, walking mode and per-pixel operation, so that
// the choice is made once per batch and no pixel chooses among them. The
// span renderer of a layout reads its set's table.
//
// The table sRenderVtbl has 32 rows of 16 routines: row = 2 x source layout
// (ePixelLayout) + key flag, rows 0 to 13 used (the two A8 rows are the same
// unkeyed row, A8 having no key) and 14 to 31 null; column = 5 x mode +
// operation, columns 0 to 14 used and 15 null.

#include "YXFrame/Graphic/Draw/YXPixelFormat.h"
#include "YXFrame/Graphic/Draw/YXSoftRenderTypes.h"

#include <cstdint>

namespace nYXDrawSoftRender {

enum eBlitMode : uint32_t {
    // The batch's own spans; the source bits are moved so that equal
    // coordinates match.
    kBlitOneToOne = 0,
    // cStretchSpan entries.
    kBlitStretch = 1,
    // cTileSpan entries.
    kBlitTile = 2,
};

enum eBlitOperation : uint32_t {
    // The source pixel in the target layout.
    kBlitCopy = 0,
    // The source pixel blended over the target with the constant alpha.
    kBlitAlpha = 1,
    // The source pixel multiplied by the colour, alpha included, written
    // without blending.
    kBlitModulate = 2,
    // The modulated pixel blended over the target with its own alpha.
    kBlitModulateAlpha = 3,
    // The modulated pixel added over the target scaled by one minus its
    // alpha, saturating.
    kBlitModulatePremultiplied = 4,
};

constexpr uint32_t kBlitOperationCount = 5;

constexpr uint32_t BlitColumn(eBlitMode mode, eBlitOperation operation)
{
    return kBlitOperationCount * mode + operation;
}

// Walks count spans (sSpan, cStretchSpan or cTileSpan by mode) and writes
// the target. The routines check nothing: spans and source coordinates lie
// inside the buffers, and a tiled source is at least one pixel wide.
typedef void (*tBlitRoutine)(const void* spans, uint32_t count, const sBufferDesc& target,
                             const sBufferDesc& source, const sBlitParams& params);

template <class Layout>
class cBlitterSet {
public:
    static constexpr uint32_t kRowCount = 32;
    static constexpr uint32_t kColumnCount = 16;

    static const tBlitRoutine* const sRenderVtbl[kRowCount];
};

// Each set's table is built in a source file of its own.
template <>
const tBlitRoutine* const cBlitterSet<A8>::sRenderVtbl[kRowCount];
template <>
const tBlitRoutine* const cBlitterSet<RGB565>::sRenderVtbl[kRowCount];
template <>
const tBlitRoutine* const cBlitterSet<ARGB1555>::sRenderVtbl[kRowCount];
template <>
const tBlitRoutine* const cBlitterSet<ARGB4444>::sRenderVtbl[kRowCount];
template <>
const tBlitRoutine* const cBlitterSet<ARGB8888>::sRenderVtbl[kRowCount];

} // namespace nYXDrawSoftRender
