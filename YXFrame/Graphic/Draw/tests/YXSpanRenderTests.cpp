#include "YXFrame/Graphic/Draw/YXSpanRender.h"

#include "YXFrame/Graphic/Draw/tests/SoftRenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace nYXDrawSoftRender;
using namespace nSoftRenderTest;

namespace {

// A constant gradient of the colour with the engine's rounding bias.
sGradient ConstantGradient(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha)
{
    sGradient gradient = {};
    const uint32_t channels[4] = {blue, green, red, alpha};
    for (int channel = 0; channel < 4; ++channel) {
        gradient.base[channel] = static_cast<int32_t>((channels[channel] << 16) + 0x8000);
    }
    return gradient;
}

// The value of layout's channel of the given shift and width in a pixel.
uint32_t Field(uint32_t pixel, int shift, int bits)
{
    return (pixel >> shift) & ((1u << bits) - 1);
}

} // namespace

TEST(SpanRender, FillGradientWritesTheConstantColourOpaqueInEveryLayout)
{
    const struct {
        ePixelLayout layout;
        uint32_t expected;
    } cases[] = {
        {kLayoutRGB565, 0xC408},
        {kLayoutARGB1555, 0xE208},
        {kLayoutARGB4444, 0xFC84},
        {kLayoutARGB8888, 0xFFC08040},
        {kLayoutA8, 0x20},
    };
    for (const auto& c : cases) {
        const sTarget& target = TargetOf(c.layout);
        cTestImage image(4, 1, target.pixelBytes);
        const sSpan span = Span(0, 0, 3);
        target.make()->FillGradient(&span, 1, image.Desc(), ConstantGradient(0x40, 0x80, 0xC0, 0x20));
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(image.Get(x, 0), c.expected) << target.name << " at " << x;
        }
        EXPECT_EQ(image.Get(3, 0), 0u) << target.name;
    }
}

TEST(SpanRender, EachSpanStartsItsGradientFromItsOwnColumnAndRow)
{
    sGradient gradient = ConstantGradient(0, 0, 0, 0);
    gradient.dx[0] = 0x10000;  // blue rises by 1 a column
    gradient.dy[0] = 0x100000; // and by 16 a row
    gradient.dx[2] = 0x20000;  // red by 2 a column
    cTestImage image(8, 3, 4);
    const sSpan spans[] = {Span(2, 1, 4), Span(0, 5, 8), Span(1, 3, 3)};
    cSpanRender8888 renderer;
    renderer.FillGradient(spans, 3, image.Desc(), gradient);
    const struct {
        int32_t x;
        int32_t y;
    } drawn[] = {{1, 2}, {2, 2}, {3, 2}, {5, 0}, {6, 0}, {7, 0}};
    for (const auto& at : drawn) {
        const uint32_t blue = static_cast<uint32_t>(at.x + 16 * at.y);
        const uint32_t red = static_cast<uint32_t>(2 * at.x);
        EXPECT_EQ(image.Get(at.x, at.y), 0xFF000000 | (red << 16) | blue) << at.x << "," << at.y;
    }
    EXPECT_EQ(image.Get(3, 1), 0u) << "an empty span writes nothing";
    EXPECT_EQ(image.Get(0, 2), 0u);
    EXPECT_EQ(image.Get(4, 2), 0u);
}

TEST(SpanRender, GradientStepsFallAsWellAsRiseAndLoseTheirLowBitsForTheWholeSpan)
{
    // Blue falls by 8 a pixel from 0xF8.
    sGradient falling = ConstantGradient(0xF8, 0, 0, 0);
    falling.dx[0] = -0x80000;
    // Blue starts just below 16 and rises by 7 / 65536 a pixel, a step the
    // 16-bit layouts shift to nothing: their blue never moves.
    sGradient creeping = {};
    creeping.base[0] = 0xFFFF8;
    creeping.dx[0] = 7;
    const struct {
        ePixelLayout layout;
        int blueBits;
        uint32_t falling[4];
        uint32_t creepingFirst;
        uint32_t creepingLast;
    } cases[] = {
        {kLayoutRGB565, 5, {31, 30, 29, 28}, 1, 1},
        {kLayoutARGB1555, 5, {31, 30, 29, 28}, 1, 1},
        {kLayoutARGB4444, 4, {15, 15, 14, 14}, 0, 0},
        {kLayoutARGB8888, 8, {0xF8, 0xF0, 0xE8, 0xE0}, 0x0F, 0x10},
    };
    for (const auto& c : cases) {
        const sTarget& target = TargetOf(c.layout);
        cTestImage image(100, 2, target.pixelBytes);
        const sSpan spans[] = {Span(0, 0, 4), Span(1, 0, 100)};
        auto renderer = target.make();
        renderer->FillGradient(&spans[0], 1, image.Desc(), falling);
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(Field(image.Get(x, 0), 0, c.blueBits), c.falling[x]) << target.name << " at " << x;
        }
        renderer->FillGradient(&spans[1], 1, image.Desc(), creeping);
        EXPECT_EQ(Field(image.Get(0, 1), 0, c.blueBits), c.creepingFirst) << target.name;
        EXPECT_EQ(Field(image.Get(99, 1), 0, c.blueBits), c.creepingLast) << target.name;
    }
}

TEST(SpanRender, BlendSolidWithAlphaZeroKeepsTheColourAndMakesThePixelOpaque)
{
    const struct {
        ePixelLayout layout;
        uint32_t before;
        uint32_t after;
    } cases[] = {
        {kLayoutARGB1555, 0x1234, 0x9234},
        {kLayoutARGB4444, 0x0123, 0xF123},
        {kLayoutARGB8888, 0x00112233, 0xFF112233},
        {kLayoutRGB565, 0x1234, 0x1234},
    };
    for (const auto& c : cases) {
        const sTarget& target = TargetOf(c.layout);
        cTestImage image(1, 1, target.pixelBytes);
        image.Set(0, 0, c.before);
        const sSpan span = Span(0, 0, 1);
        target.make()->BlendSolid(&span, 1, image.Desc(), pack(c.layout, 0xFFFFFFFF), 0x00FFFFFF);
        EXPECT_EQ(image.Get(0, 0), c.after) << target.name;
    }
}

TEST(SpanRender, BlendSolidWeightsReachFullCoverageWhereEachLayoutSays)
{
    // White over black: full weight gives white, one step less does not.
    const struct {
        ePixelLayout layout;
        uint32_t alpha;
        uint32_t expected;
    } cases[] = {
        {kLayoutRGB565, 0x80, 0x8410},
        {kLayoutRGB565, 254, 0xFFFF},
        {kLayoutRGB565, 253, 0xF7BE},
        {kLayoutARGB1555, 254, 0xFFFF},
        {kLayoutARGB1555, 253, 0xFBDE},
        {kLayoutARGB4444, 248, 0xFFFF},
        {kLayoutARGB4444, 247, 0xFEEE},
        {kLayoutARGB8888, 255, 0xFFFFFFFF},
        {kLayoutARGB8888, 254, 0xFFFEFEFE},
    };
    for (const auto& c : cases) {
        const sTarget& target = TargetOf(c.layout);
        cTestImage image(1, 1, target.pixelBytes);
        const sSpan span = Span(0, 0, 1);
        target.make()->BlendSolid(&span, 1, image.Desc(), pack(c.layout, 0xFFFFFFFF), (c.alpha << 24) | 0xFFFFFF);
        EXPECT_EQ(image.Get(0, 0), c.expected) << target.name << " alpha " << c.alpha;
    }
}

TEST(SpanRender, BlendGradientTakesItsWeightFromTheGradientsAlpha)
{
    // White over black. A gradient alpha of 255.5 still leaves ARGB8888 one
    // step short of white.
    sGradient full = ConstantGradient(0xFF, 0xFF, 0xFF, 0xFF);
    sGradient half = ConstantGradient(0xFF, 0xFF, 0xFF, 0x80);
    const struct {
        ePixelLayout layout;
        uint32_t overFull;
        uint32_t overHalf;
    } cases[] = {
        {kLayoutRGB565, 0xFFFF, 0x8410},
        {kLayoutARGB1555, 0xFFFF, 0xC210},
        {kLayoutARGB4444, 0xFFFF, 0xF888},
        {kLayoutARGB8888, 0xFFFEFEFE, 0xFF808080},
    };
    for (const auto& c : cases) {
        const sTarget& target = TargetOf(c.layout);
        cTestImage image(2, 1, target.pixelBytes);
        const sSpan first = Span(0, 0, 1);
        const sSpan second = Span(0, 1, 2);
        auto renderer = target.make();
        renderer->BlendGradient(&first, 1, image.Desc(), full);
        renderer->BlendGradient(&second, 1, image.Desc(), half);
        EXPECT_EQ(image.Get(0, 0), c.overFull) << target.name;
        EXPECT_EQ(image.Get(1, 0), c.overHalf) << target.name;
    }
}

TEST(SpanRender, AnAlphaTargetBlendsExactlyAsItFills)
{
    cTestImage image(3, 2, 1);
    image.Fill(0x11);
    cSpanRender8 renderer;
    const sSpan row0 = Span(0, 0, 3);
    renderer.BlendSolid(&row0, 1, image.Desc(), 0x1234, 0x00FFFFFF);
    sGradient rising = ConstantGradient(0, 0, 0, 0x40);
    rising.dx[3] = 0x10000;
    const sSpan row1 = Span(1, 0, 3);
    renderer.BlendGradient(&row1, 1, image.Desc(), rising);
    for (int32_t x = 0; x < 3; ++x) {
        EXPECT_EQ(image.Get(x, 0), 0x34u) << x;
        EXPECT_EQ(image.Get(x, 1), static_cast<uint32_t>(0x40 + x)) << x;
    }
}

TEST(SpanRender, EveryOperationWritesExactlyItsSpansAndNothingForAnEmptyOne)
{
    const sGradient gradient = ConstantGradient(0x40, 0x80, 0xC0, 0xFF);
    for (const sTarget& target : Targets()) {
        auto renderer = target.make();
        // 40 pixels: longer than the run the 16-bit fill stores two at a time.
        const sSpan spans[] = {Span(0, 3, 43), Span(1, 5, 5)};
        for (int operation = 0; operation < 4; ++operation) {
            cTestImage image(46, 2, target.pixelBytes);
            const sBufferDesc desc = image.Desc();
            switch (operation) {
            case 0:
                renderer->FillSolid(spans, 2, desc, 0xFFFFFFFF);
                break;
            case 1:
                renderer->FillGradient(spans, 2, desc, gradient);
                break;
            case 2:
                renderer->BlendSolid(spans, 2, desc, 0xFFFFFFFF, 0xFFFFFFFF);
                break;
            default:
                renderer->BlendGradient(spans, 2, desc, gradient);
                break;
            }
            for (int32_t x = 0; x <= 46; ++x) {
                const bool inside = x >= 3 && x < 43;
                EXPECT_EQ(image.Get(x, 0) != 0, inside) << target.name << " operation " << operation << " at " << x;
                EXPECT_EQ(image.Get(x, 1), 0u) << target.name << " operation " << operation << " at " << x;
            }
        }
    }
}

// ---- Span lists of tiled and stretched images ----------------------------------------------

TEST(SpanRender, TileSpansWrapRowsAndColumnsAndKeepTheirArray)
{
    cTestImage targetImage(16, 8, 2);
    cTestImage source(7, 4, 4);
    const sBufferDesc target = targetImage.Desc();
    const sBufferDesc sourceDesc = source.Desc();
    sBlitParams params = {};
    params.offsetX = 3;
    params.offsetY = 1;
    const sSpan spans[] = {Span(6, 5, 9), Span(2, 0, 16)};
    cSpanRender565 renderer;
    cTileSpan* const tiles = renderer.MakeTileSpans(spans, 2, target, sourceDesc, params, 2);
    EXPECT_EQ(tiles[0].destination, static_cast<uint8_t*>(target.bits) + 6 * target.pitch + 5 * 2);
    EXPECT_EQ(tiles[0].sourceRow, static_cast<uint8_t*>(sourceDesc.bits) + 3 * sourceDesc.pitch);
    EXPECT_EQ(tiles[0].column, 1u);
    EXPECT_EQ(tiles[0].count, 4u);
    EXPECT_EQ(tiles[1].sourceRow, static_cast<uint8_t*>(sourceDesc.bits) + 3 * sourceDesc.pitch);
    EXPECT_EQ(tiles[1].column, 3u);
    EXPECT_EQ(tiles[1].count, 16u);
    // A smaller batch reuses the array.
    EXPECT_EQ(renderer.MakeTileSpans(spans, 1, target, sourceDesc, params, 2), tiles);
}

TEST(SpanRender, StretchSpansStepRowsAndColumnsInSixteenDotSixteen)
{
    cTestImage targetImage(8, 4, 4);
    cTestImage source(8, 4, 4);
    const sBufferDesc target = targetImage.Desc();
    const sBufferDesc sourceDesc = source.Desc();
    sBlitParams params = {};
    params.stepY = 0x8000;
    params.stepX = 0x18000;
    params.offsetX = 0x4000;
    const sSpan spans[] = {Span(0, 2, 5), Span(1, 0, 8), Span(2, 0, 8)};
    cSpanRender8888 renderer;
    cStretchSpan* const stretches = renderer.MakeStretchSpans(spans, 3, target, sourceDesc, params, 4);
    const auto* const sourceBits = static_cast<uint8_t*>(sourceDesc.bits);
    EXPECT_EQ(stretches[0].sourceRow, sourceBits);
    EXPECT_EQ(stretches[1].sourceRow, sourceBits);
    EXPECT_EQ(stretches[2].sourceRow, sourceBits + sourceDesc.pitch);
    EXPECT_EQ(stretches[0].destination, static_cast<uint8_t*>(target.bits) + 2 * 4);
    EXPECT_EQ(stretches[0].column, 0x34000u);
    EXPECT_EQ(stretches[0].count, 3u);
    EXPECT_EQ(stretches[1].column, 0x4000u);
}
