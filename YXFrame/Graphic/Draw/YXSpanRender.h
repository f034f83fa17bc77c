#pragma once

// The software span renderers: they write spans of pixels into a buffer the
// render-to-buffer engine holds locked, one class per destination layout.
// Each offers a solid fill, a gradient fill, a solid blend with a constant
// alpha, a gradient blend whose alpha comes from the gradient, and an image
// blit through its layout's blitter set; it also builds the span lists that
// stretched and tiled blits walk.
//
// A renderer never clips, locks or allocates pixels and checks nothing: the
// engine gives it at least one span per batch, spans inside the target with
// end >= start, and sources that cover what the spans read. The renderers
// for the no-alpha colour types write the alpha bits as for the alpha type.
//
// Arithmetic is on unsigned 32-bit words with wrap-around, exactly as each
// layout's accumulators and kernels below shift and mask them; the results
// that look off by one (a borrow from blue lowering red, a gradient blend of
// full alpha stopping one short of white) belong to the definition.

#include "YXFrame/Graphic/Draw/YXBlitterSet.h"
#include "YXFrame/Graphic/Draw/YXSoftRenderTypes.h"

#include <cstdint>
#include <vector>

namespace nYXDrawSoftRender {

class cSpanRenderBase {
public:
    cSpanRenderBase();
    cSpanRenderBase(const cSpanRenderBase&) = delete;
    cSpanRenderBase& operator=(const cSpanRenderBase&) = delete;
    virtual ~cSpanRenderBase();

    // Writes pixel, already in the target layout, to every pixel of the
    // spans (A8 its low byte, the 16-bit layouts its low 16 bits).
    virtual void FillSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel) = 0;
    // Writes the gradient's colour at each pixel, opaque.
    virtual void FillGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                              const sGradient& gradient) = 0;
    // Blends pixel (in the target layout) over each target pixel with the
    // weight of colour's alpha byte, colour being the same colour as
    // ARGB8888. The result is opaque.
    virtual void BlendSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel,
                            uint32_t colour) = 0;
    // Blends the gradient's colour over each target pixel with the weight
    // of the gradient's alpha.
    virtual void BlendGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                               const sGradient& gradient) = 0;
    // Draws the source through the routine of the layout's blitter set at
    // row 2 x sourceIndex + key flag and the column (5 x mode + operation).
    // A stretched or tiled blit walks what MakeStretchSpans or MakeTileSpans
    // last made for the same spans.
    virtual void Blit(const sSpan* spans, uint32_t count, const sBufferDesc& target, const sBufferDesc& source,
                      const sBlitParams& params, uint32_t column) = 0;

    // Fills the renderer's tile spans from the batch: destination at the
    // span's start (targetPixelBytes a pixel), source row
    // (y + offsetY) mod source height, source column (x0 + offsetX) mod
    // source width. The answer stays valid until the next call.
    cTileSpan* MakeTileSpans(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                             const sBufferDesc& source, const sBlitParams& params, uint32_t targetPixelBytes);
    // Fills the renderer's stretch spans: source row
    // (y * stepY + offsetY) >> 16, source column x0 * stepX + offsetX in
    // 16.16. The answer stays valid until the next call.
    cStretchSpan* MakeStretchSpans(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                                   const sBufferDesc& source, const sBlitParams& params, uint32_t targetPixelBytes);

protected:
    void CallBlitter(const tBlitRoutine* const* table, const sSpan* spans, uint32_t count, const sBufferDesc& target,
                     const sBufferDesc& source, const sBlitParams& params, uint32_t column) const;

private:
    // Kept from batch to batch, so a batch allocates only when it has more
    // spans than any before it.
    std::vector<cTileSpan> mTileSpans;
    std::vector<cStretchSpan> mStretchSpans;
};

// Colour type 2.
class cSpanRender8 : public cSpanRenderBase {
public:
    void FillSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel) override;
    void FillGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                      const sGradient& gradient) override;
    // The same as FillSolid: an A8 target has no colour to blend.
    void BlendSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel,
                    uint32_t colour) override;
    // The same as FillGradient.
    void BlendGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                       const sGradient& gradient) override;
    void Blit(const sSpan* spans, uint32_t count, const sBufferDesc& target, const sBufferDesc& source,
              const sBlitParams& params, uint32_t column) override;
};

// Colour type 5.
class cSpanRender565 : public cSpanRenderBase {
public:
    void FillSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel) override;
    void FillGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                      const sGradient& gradient) override;
    void BlendSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel,
                    uint32_t colour) override;
    void BlendGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                       const sGradient& gradient) override;
    void Blit(const sSpan* spans, uint32_t count, const sBufferDesc& target, const sBufferDesc& source,
              const sBlitParams& params, uint32_t column) override;
};

// Colour types 4 and 6.
class cSpanRender1555 : public cSpanRenderBase {
public:
    void FillSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel) override;
    void FillGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                      const sGradient& gradient) override;
    void BlendSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel,
                    uint32_t colour) override;
    void BlendGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                       const sGradient& gradient) override;
    void Blit(const sSpan* spans, uint32_t count, const sBufferDesc& target, const sBufferDesc& source,
              const sBlitParams& params, uint32_t column) override;
};

// Colour type 7.
class cSpanRender4444 : public cSpanRenderBase {
public:
    void FillSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel) override;
    void FillGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                      const sGradient& gradient) override;
    void BlendSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel,
                    uint32_t colour) override;
    void BlendGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                       const sGradient& gradient) override;
    void Blit(const sSpan* spans, uint32_t count, const sBufferDesc& target, const sBufferDesc& source,
              const sBlitParams& params, uint32_t column) override;
};

// Colour types 8 and 9.
class cSpanRender8888 : public cSpanRenderBase {
public:
    void FillSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel) override;
    void FillGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                      const sGradient& gradient) override;
    void BlendSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel,
                    uint32_t colour) override;
    void BlendGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                       const sGradient& gradient) override;
    void Blit(const sSpan* spans, uint32_t count, const sBufferDesc& target, const sBufferDesc& source,
              const sBlitParams& params, uint32_t column) override;
};

} // namespace nYXDrawSoftRender
