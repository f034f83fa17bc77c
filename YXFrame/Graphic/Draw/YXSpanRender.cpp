#include "YXFrame/Graphic/Draw/YXSpanRender.h"

#include "YXFrame/Dranny/Base/JBTextUtil.h"

#include <cstddef>

namespace nYXDrawSoftRender {

namespace {

// ---- Walking a batch ------------------------------------------------------------------

struct sRun {
    uint32_t x0;
    uint32_t y;
    uint32_t count;
};

sRun RunOf(const sSpan& span)
{
    return {span.start & 0xFFFF, span.start >> 16, span.end - span.start};
}

uint8_t* PixelAt(const sBufferDesc& buffer, uint32_t x, uint32_t y, ptrdiff_t pixelBytes)
{
    return static_cast<uint8_t*>(buffer.bits) + static_cast<ptrdiff_t>(y) * buffer.pitch +
           static_cast<ptrdiff_t>(x) * pixelBytes;
}

template <class tPixel>
tPixel* FirstPixel(const sBufferDesc& target, const sRun& run)
{
    return reinterpret_cast<tPixel*>(PixelAt(target, run.x0, run.y, sizeof(tPixel)));
}

// ---- Gradients ------------------------------------------------------------------------
//
// One accumulator per channel in a pre-shifted form, so that a pixel is
// assembled with masks and one shift. Start values are shifted logically,
// steps arithmetically (keeping their sign), once per span: the low bits a
// step loses are lost for the whole span.

struct sChannels {
    uint32_t blue;
    uint32_t green;
    uint32_t red;
    uint32_t alpha;
};

struct sAccumulators {
    sChannels value;
    sChannels step;

    void Advance()
    {
        value.blue += step.blue;
        value.green += step.green;
        value.red += step.red;
        value.alpha += step.alpha;
    }
};

// The channels' values at the span's first pixel, modulo 2^32.
sChannels StartValues(const sGradient& gradient, const sRun& run)
{
    uint32_t start[4] = {};
    for (int channel = 0; channel < 4; ++channel) {
        start[channel] = static_cast<uint32_t>(gradient.base[channel]) +
                         run.x0 * static_cast<uint32_t>(gradient.dx[channel]) +
                         run.y * static_cast<uint32_t>(gradient.dy[channel]);
    }
    return {start[0], start[1], start[2], start[3]};
}

uint32_t Step(int32_t step)
{
    return static_cast<uint32_t>(step);
}

uint32_t StepShiftedRight(int32_t step, int bits)
{
    return static_cast<uint32_t>(step >> bits);
}

// ---- The layouts --------------------------------------------------------------------
//
// Per layout: the weight of a solid blend's alpha, the opaque blend of a
// colour c over a target pixel d, and the gradient accumulators of the fill
// and the blend with the pixel, colour and weight they give.

struct tLayout565 {
    typedef uint16_t tPixel;

    // 0 to 32, full from an alpha of 254.
    static uint32_t SolidWeight(uint32_t alpha) { return (alpha * 0x818180) >> 26; }

    static uint32_t Blend(uint32_t d, uint32_t c, uint32_t w)
    {
        const uint32_t redBlue = (((d & 0xF81F) << 5) + ((c & 0xF81F) - (d & 0xF81F)) * w + 0x8010) & 0x001F03E0;
        const uint32_t green = (((d & 0x07E0) << 5) + ((c & 0x07E0) - (d & 0x07E0)) * w + 0x0200) & 0x0000FC00;
        return (redBlue + green) >> 5;
    }

    static sAccumulators FillStart(const sChannels& start, const sGradient& gradient)
    {
        return {{start.blue >> 3, start.green << 3, start.red << 8, 0},
                {StepShiftedRight(gradient.dx[0], 3), Step(gradient.dx[1]) << 3, Step(gradient.dx[2]) << 8, 0}};
    }

    static uint32_t FillPixel(const sChannels& v)
    {
        return ((v.red & 0xF8000000) + (v.green & 0x07E00000) + (v.blue & 0x001F0000)) >> 16;
    }

    static sAccumulators BlendStart(const sChannels& start, const sGradient& gradient)
    {
        sAccumulators accumulators = FillStart(start, gradient);
        accumulators.value.alpha = start.alpha * 132;
        accumulators.step.alpha = Step(gradient.dx[3]) * 132;
        return accumulators;
    }

    static uint32_t BlendColour(const sChannels& v)
    {
        return (((v.red & 0xF8000000) + (v.blue & 0x001F0000)) >> 16) + ((v.green & 0x07E00000) >> 16);
    }

    static uint32_t BlendWeight(const sChannels& v) { return v.alpha >> 26; }
};

struct tLayout1555 {
    typedef uint16_t tPixel;

    static uint32_t SolidWeight(uint32_t alpha) { return (alpha * 0x818180) >> 26; }

    // The alpha bit of the result is always set.
    static uint32_t Blend(uint32_t d, uint32_t c, uint32_t w)
    {
        const uint32_t redBlue = (((d & 0x7C1F) << 5) + ((c & 0x7C1F) - (d & 0x7C1F)) * w + 0x4010) | 0xFFF07C1F;
        const uint32_t green = (((d & 0x03E0) << 5) + ((c & 0x03E0) - (d & 0x03E0)) * w + 0x0200) | 0xFFFF83FF;
        return ((redBlue & green) >> 5) & 0xFFFF;
    }

    static sAccumulators FillStart(const sChannels& start, const sGradient& gradient)
    {
        return {{start.blue >> 3, start.green << 2, start.red << 7, 0},
                {StepShiftedRight(gradient.dx[0], 3), Step(gradient.dx[1]) << 2, Step(gradient.dx[2]) << 7, 0}};
    }

    static uint32_t FillPixel(const sChannels& v)
    {
        return 0x8000 + (((v.red & 0x7C000000) + (v.green & 0x03E00000) + (v.blue & 0x001F0000)) >> 16);
    }

    static sAccumulators BlendStart(const sChannels& start, const sGradient& gradient)
    {
        sAccumulators accumulators = FillStart(start, gradient);
        accumulators.value.alpha = start.alpha * 132;
        accumulators.step.alpha = Step(gradient.dx[3]) * 132;
        return accumulators;
    }

    static uint32_t BlendColour(const sChannels& v)
    {
        return (((v.red & 0x7C000000) + (v.blue & 0x001F0000)) >> 16) + ((v.green & 0x03E00000) >> 16);
    }

    static uint32_t BlendWeight(const sChannels& v) { return v.alpha >> 26; }
};

struct tLayout4444 {
    typedef uint16_t tPixel;

    // 0 to 16, full from an alpha of 248.
    static uint32_t SolidWeight(uint32_t alpha) { return ((alpha >> 3) + 1) >> 1; }

    // The alpha nibble of the result is always 0xF.
    static uint32_t Blend(uint32_t d, uint32_t c, uint32_t w)
    {
        const uint32_t redBlue = (((d & 0x0F0F) << 4) + ((c & 0x0F0F) - (d & 0x0F0F)) * w + 0x0808) | 0xFFFF0F0F;
        const uint32_t green = (((d & 0x00F0) << 4) + ((c & 0x00F0) - (d & 0x00F0)) * w + 0x0080) | 0xFFFFF0FF;
        return ((redBlue & green) >> 4) & 0xFFFF;
    }

    // The red accumulator carries the opaque alpha nibble above it.
    static sAccumulators FillStart(const sChannels& start, const sGradient& gradient)
    {
        return {{start.blue >> 4, start.green, (start.red << 4) | 0xF0000000, 0},
                {StepShiftedRight(gradient.dx[0], 4), Step(gradient.dx[1]), Step(gradient.dx[2]) << 4, 0}};
    }

    static uint32_t FillPixel(const sChannels& v)
    {
        return ((v.red & 0xFF000000) + (v.green & 0x00F00000) + (v.blue & 0x000F0000)) >> 16;
    }

    static sAccumulators BlendStart(const sChannels& start, const sGradient& gradient)
    {
        return {{start.blue >> 4, start.green, start.red << 4, start.alpha * 136},
                {StepShiftedRight(gradient.dx[0], 4), Step(gradient.dx[1]), Step(gradient.dx[2]) << 4,
                 Step(gradient.dx[3]) * 136}};
    }

    static uint32_t BlendColour(const sChannels& v)
    {
        return (((v.red & 0x0F000000) + (v.blue & 0x000F0000)) >> 16) + ((v.green & 0x00F00000) >> 16);
    }

    static uint32_t BlendWeight(const sChannels& v) { return v.alpha >> 27; }
};

struct tLayout8888 {
    typedef uint32_t tPixel;

    // 0 to 256, full at an alpha of 255.
    static uint32_t SolidWeight(uint32_t alpha) { return alpha + (alpha >> 7); }

    // The alpha byte of the result is always 0xFF.
    static uint32_t Blend(uint32_t d, uint32_t c, uint32_t w)
    {
        const uint32_t redBlue =
            ((d & 0x00FF00FF) + ((((c & 0x00FF00FF) - (d & 0x00FF00FF)) * w + 0x00800080) >> 8)) | 0xFF00FF00;
        const uint32_t green =
            ((d & 0x0000FF00) + ((((c & 0x0000FF00) - (d & 0x0000FF00)) >> 8) * w) + 0x80) | 0xFFFF00FF;
        return redBlue & green;
    }

    // The red accumulator carries the opaque alpha byte above it.
    static sAccumulators FillStart(const sChannels& start, const sGradient& gradient)
    {
        return {{start.blue, start.green, start.red | 0xFF000000, 0},
                {Step(gradient.dx[0]), Step(gradient.dx[1]), Step(gradient.dx[2]), 0}};
    }

    static uint32_t FillPixel(const sChannels& v)
    {
        return (v.red & 0xFFFF0000) + ((v.green >> 8) & 0x0000FF00) + ((v.blue >> 16) & 0x000000FF);
    }

    static sAccumulators BlendStart(const sChannels& start, const sGradient& gradient)
    {
        return {{start.blue, start.green, start.red + 0xFF000000, start.alpha},
                {Step(gradient.dx[0]), Step(gradient.dx[1]), Step(gradient.dx[2]), Step(gradient.dx[3])}};
    }

    static uint32_t BlendColour(const sChannels& v) { return FillPixel(v); }

    // 0 to 255: an alpha of 255.5 still leaves a trace of the target.
    static uint32_t BlendWeight(const sChannels& v) { return v.alpha >> 16; }
};

// Only the alpha channel.
struct tLayout8 {
    typedef uint8_t tPixel;

    static sAccumulators FillStart(const sChannels& start, const sGradient& gradient)
    {
        return {{0, 0, 0, start.alpha}, {0, 0, 0, Step(gradient.dx[3])}};
    }

    static uint32_t FillPixel(const sChannels& v) { return (v.alpha >> 16) & 0xFF; }
};

// ---- The operations over a layout -------------------------------------------------------

template <class Layout>
void FillGradientSpans(const sSpan* spans, uint32_t count, const sBufferDesc& target, const sGradient& gradient)
{
    typedef typename Layout::tPixel tPixel;
    for (uint32_t index = 0; index < count; ++index) {
        const sRun run = RunOf(spans[index]);
        tPixel* const pixels = FirstPixel<tPixel>(target, run);
        sAccumulators accumulators = Layout::FillStart(StartValues(gradient, run), gradient);
        for (uint32_t pixel = 0; pixel < run.count; ++pixel) {
            pixels[pixel] = static_cast<tPixel>(Layout::FillPixel(accumulators.value));
            accumulators.Advance();
        }
    }
}

template <class Layout>
void BlendSolidSpans(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel, uint32_t colour)
{
    typedef typename Layout::tPixel tPixel;
    const uint32_t weight = Layout::SolidWeight(colour >> 24);
    const uint32_t colourPixel = static_cast<tPixel>(pixel);
    for (uint32_t index = 0; index < count; ++index) {
        const sRun run = RunOf(spans[index]);
        tPixel* const pixels = FirstPixel<tPixel>(target, run);
        for (uint32_t column = 0; column < run.count; ++column) {
            pixels[column] = static_cast<tPixel>(Layout::Blend(pixels[column], colourPixel, weight));
        }
    }
}

template <class Layout>
void BlendGradientSpans(const sSpan* spans, uint32_t count, const sBufferDesc& target, const sGradient& gradient)
{
    typedef typename Layout::tPixel tPixel;
    for (uint32_t index = 0; index < count; ++index) {
        const sRun run = RunOf(spans[index]);
        tPixel* const pixels = FirstPixel<tPixel>(target, run);
        sAccumulators accumulators = Layout::BlendStart(StartValues(gradient, run), gradient);
        for (uint32_t pixel = 0; pixel < run.count; ++pixel) {
            const sChannels& value = accumulators.value;
            pixels[pixel] = static_cast<tPixel>(
                Layout::Blend(pixels[pixel], Layout::BlendColour(value), Layout::BlendWeight(value)));
            accumulators.Advance();
        }
    }
}

void FillSpans8(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel)
{
    for (uint32_t index = 0; index < count; ++index) {
        const sRun run = RunOf(spans[index]);
        JBMemSet(FirstPixel<uint8_t>(target, run), pixel, run.count);
    }
}

void FillSpans16(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel)
{
    for (uint32_t index = 0; index < count; ++index) {
        const sRun run = RunOf(spans[index]);
        JBFillShorts(FirstPixel<uint16_t>(target, run), static_cast<uint16_t>(pixel), run.count);
    }
}

void FillSpans32(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel)
{
    for (uint32_t index = 0; index < count; ++index) {
        const sRun run = RunOf(spans[index]);
        JBFillWords(FirstPixel<uint32_t>(target, run), pixel, run.count);
    }
}

} // namespace

// ---- cSpanRenderBase ---------------------------------------------------------------------

cSpanRenderBase::cSpanRenderBase() = default;

cSpanRenderBase::~cSpanRenderBase() = default;

cTileSpan* cSpanRenderBase::MakeTileSpans(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                                          const sBufferDesc& source, const sBlitParams& params,
                                          uint32_t targetPixelBytes)
{
    mTileSpans.resize(count);
    const uint32_t sourceWidth = static_cast<uint32_t>(source.width);
    const uint32_t sourceHeight = static_cast<uint32_t>(source.height);
    for (uint32_t index = 0; index < count; ++index) {
        const sRun run = RunOf(spans[index]);
        cTileSpan& tile = mTileSpans[index];
        tile.destination = PixelAt(target, run.x0, run.y, targetPixelBytes);
        tile.sourceRow = PixelAt(source, 0, (run.y + params.offsetY) % sourceHeight, 0);
        tile.column = (run.x0 + params.offsetX) % sourceWidth;
        tile.count = run.count;
    }
    return mTileSpans.data();
}

cStretchSpan* cSpanRenderBase::MakeStretchSpans(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                                                const sBufferDesc& source, const sBlitParams& params,
                                                uint32_t targetPixelBytes)
{
    mStretchSpans.resize(count);
    for (uint32_t index = 0; index < count; ++index) {
        const sRun run = RunOf(spans[index]);
        cStretchSpan& stretch = mStretchSpans[index];
        stretch.destination = PixelAt(target, run.x0, run.y, targetPixelBytes);
        stretch.sourceRow = PixelAt(source, 0, (run.y * params.stepY + params.offsetY) >> 16, 0);
        stretch.count = run.count;
        stretch.column = run.x0 * params.stepX + params.offsetX;
    }
    return mStretchSpans.data();
}

void cSpanRenderBase::CallBlitter(const tBlitRoutine* const* table, const sSpan* spans, uint32_t count,
                                  const sBufferDesc& target, const sBufferDesc& source, const sBlitParams& params,
                                  uint32_t column) const
{
    const tBlitRoutine routine = table[2 * params.sourceIndex + (params.keyed & 0xFF)][column];
    const void* walked = spans;
    switch (column / kBlitOperationCount) {
    case kBlitStretch:
        walked = mStretchSpans.data();
        break;
    case kBlitTile:
        walked = mTileSpans.data();
        break;
    default:
        break;
    }
    routine(walked, count, target, source, params);
}

// ---- A8 --------------------------------------------------------------------------------

void cSpanRender8::FillSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel)
{
    FillSpans8(spans, count, target, pixel);
}

void cSpanRender8::FillGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                                const sGradient& gradient)
{
    FillGradientSpans<tLayout8>(spans, count, target, gradient);
}

void cSpanRender8::BlendSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel,
                              uint32_t)
{
    FillSpans8(spans, count, target, pixel);
}

void cSpanRender8::BlendGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                                 const sGradient& gradient)
{
    FillGradientSpans<tLayout8>(spans, count, target, gradient);
}

void cSpanRender8::Blit(const sSpan* spans, uint32_t count, const sBufferDesc& target, const sBufferDesc& source,
                        const sBlitParams& params, uint32_t column)
{
    CallBlitter(cBlitterSet<A8>::sRenderVtbl, spans, count, target, source, params, column);
}

// ---- RGB565 ------------------------------------------------------------------------------

void cSpanRender565::FillSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel)
{
    FillSpans16(spans, count, target, pixel);
}

void cSpanRender565::FillGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                                  const sGradient& gradient)
{
    FillGradientSpans<tLayout565>(spans, count, target, gradient);
}

void cSpanRender565::BlendSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel,
                                uint32_t colour)
{
    BlendSolidSpans<tLayout565>(spans, count, target, pixel, colour);
}

void cSpanRender565::BlendGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                                   const sGradient& gradient)
{
    BlendGradientSpans<tLayout565>(spans, count, target, gradient);
}

void cSpanRender565::Blit(const sSpan* spans, uint32_t count, const sBufferDesc& target, const sBufferDesc& source,
                          const sBlitParams& params, uint32_t column)
{
    CallBlitter(cBlitterSet<RGB565>::sRenderVtbl, spans, count, target, source, params, column);
}

// ---- ARGB1555 ----------------------------------------------------------------------------

void cSpanRender1555::FillSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel)
{
    FillSpans16(spans, count, target, pixel);
}

void cSpanRender1555::FillGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                                   const sGradient& gradient)
{
    FillGradientSpans<tLayout1555>(spans, count, target, gradient);
}

void cSpanRender1555::BlendSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel,
                                 uint32_t colour)
{
    BlendSolidSpans<tLayout1555>(spans, count, target, pixel, colour);
}

void cSpanRender1555::BlendGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                                    const sGradient& gradient)
{
    BlendGradientSpans<tLayout1555>(spans, count, target, gradient);
}

void cSpanRender1555::Blit(const sSpan* spans, uint32_t count, const sBufferDesc& target, const sBufferDesc& source,
                           const sBlitParams& params, uint32_t column)
{
    CallBlitter(cBlitterSet<ARGB1555>::sRenderVtbl, spans, count, target, source, params, column);
}

// ---- ARGB4444 ----------------------------------------------------------------------------

void cSpanRender4444::FillSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel)
{
    FillSpans16(spans, count, target, pixel);
}

void cSpanRender4444::FillGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                                   const sGradient& gradient)
{
    FillGradientSpans<tLayout4444>(spans, count, target, gradient);
}

void cSpanRender4444::BlendSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel,
                                 uint32_t colour)
{
    BlendSolidSpans<tLayout4444>(spans, count, target, pixel, colour);
}

void cSpanRender4444::BlendGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                                    const sGradient& gradient)
{
    BlendGradientSpans<tLayout4444>(spans, count, target, gradient);
}

void cSpanRender4444::Blit(const sSpan* spans, uint32_t count, const sBufferDesc& target, const sBufferDesc& source,
                           const sBlitParams& params, uint32_t column)
{
    CallBlitter(cBlitterSet<ARGB4444>::sRenderVtbl, spans, count, target, source, params, column);
}

// ---- ARGB8888 ----------------------------------------------------------------------------

void cSpanRender8888::FillSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel)
{
    FillSpans32(spans, count, target, pixel);
}

void cSpanRender8888::FillGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                                   const sGradient& gradient)
{
    FillGradientSpans<tLayout8888>(spans, count, target, gradient);
}

void cSpanRender8888::BlendSolid(const sSpan* spans, uint32_t count, const sBufferDesc& target, uint32_t pixel,
                                 uint32_t colour)
{
    BlendSolidSpans<tLayout8888>(spans, count, target, pixel, colour);
}

void cSpanRender8888::BlendGradient(const sSpan* spans, uint32_t count, const sBufferDesc& target,
                                    const sGradient& gradient)
{
    BlendGradientSpans<tLayout8888>(spans, count, target, gradient);
}

void cSpanRender8888::Blit(const sSpan* spans, uint32_t count, const sBufferDesc& target, const sBufferDesc& source,
                           const sBlitParams& params, uint32_t column)
{
    CallBlitter(cBlitterSet<ARGB8888>::sRenderVtbl, spans, count, target, source, params, column);
}

} // namespace nYXDrawSoftRender
