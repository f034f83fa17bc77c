#include "YXFrame/Graphic/Draw/YXBlitterSet.h"
#include "YXFrame/Graphic/Draw/YXBlitterSetInternal.h"

#include "YXFrame/Graphic/Draw/tests/SoftRenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace nYXDrawSoftRender;
using namespace nSoftRenderTest;

namespace {

const ePixelLayout kSourceLayouts[] = {kLayoutARGB4444, kLayoutARGB1555, kLayoutXRGB1555, kLayoutRGB565,
                                       kLayoutARGB8888, kLayoutXRGB8888, kLayoutA8};

int32_t BytesOf(ePixelLayout layout)
{
    switch (layout) {
    case kLayoutA8:
        return 1;
    case kLayoutARGB8888:
    case kLayoutXRGB8888:
        return 4;
    default:
        return 2;
    }
}

// Blits one row of source pixels over one row of target pixels through the
// renderer of the target layout, in the given mode, and answers the target
// row. The one-to-one and tiled walks start at source column params.offsetX.
std::vector<uint32_t> BlitRow(ePixelLayout targetLayout, const std::vector<uint32_t>& targetPixels,
                              ePixelLayout sourceLayout, const std::vector<uint32_t>& sourcePixels, eBlitMode mode,
                              eBlitOperation operation, sBlitParams params)
{
    const sTarget& target = TargetOf(targetLayout);
    const int32_t width = static_cast<int32_t>(targetPixels.size());
    cTestImage targetImage(width, 1, target.pixelBytes);
    for (int32_t x = 0; x < width; ++x) {
        targetImage.Set(x, 0, targetPixels[x]);
    }
    cTestImage sourceImage(static_cast<int32_t>(sourcePixels.size()), 1, BytesOf(sourceLayout));
    for (size_t x = 0; x < sourcePixels.size(); ++x) {
        sourceImage.Set(static_cast<int32_t>(x), 0, sourcePixels[x]);
    }
    params.sourceIndex = sourceLayout;
    const sBufferDesc targetDesc = targetImage.Desc();
    sBufferDesc sourceDesc = sourceImage.Desc();
    const sSpan span = Span(0, 0, static_cast<uint32_t>(width));
    auto renderer = target.make();
    if (mode == kBlitOneToOne) {
        sourceDesc.bits = static_cast<uint8_t*>(sourceDesc.bits) + params.offsetX * BytesOf(sourceLayout);
    } else if (mode == kBlitStretch) {
        renderer->MakeStretchSpans(&span, 1, targetDesc, sourceDesc, params, target.pixelBytes);
    } else {
        renderer->MakeTileSpans(&span, 1, targetDesc, sourceDesc, params, target.pixelBytes);
    }
    renderer->Blit(&span, 1, targetDesc, sourceDesc, params, BlitColumn(mode, operation));
    std::vector<uint32_t> result;
    for (int32_t x = 0; x <= width; ++x) {
        result.push_back(targetImage.Get(x, 0));
    }
    EXPECT_EQ(result.back(), 0u) << "written past the span";
    result.pop_back();
    return result;
}

// Parameters that walk the source one to one in every mode.
sBlitParams Straight(uint32_t colour = 0xFFFFFFFF)
{
    sBlitParams params = {};
    params.stepX = 0x10000;
    params.colour = colour;
    return params;
}

sBlitParams Keyed(uint32_t key)
{
    sBlitParams params = Straight();
    params.keyed = 0x301; // only the low byte counts
    params.colourKey = key;
    return params;
}

uint32_t BlitOne(ePixelLayout targetLayout, uint32_t target, ePixelLayout sourceLayout, uint32_t source,
                 eBlitOperation operation, uint32_t colour)
{
    return BlitRow(targetLayout, {target}, sourceLayout, {source}, kBlitOneToOne, operation, Straight(colour))[0];
}

const eBlitMode kModes[] = {kBlitOneToOne, kBlitStretch, kBlitTile};

} // namespace

TEST(BlitterSet, EveryTableHasFourteenRowsOfFifteenRoutinesWithTheAlphaRowsShared)
{
    const tBlitRoutine* const* const tables[] = {
        cBlitterSet<A8>::sRenderVtbl,       cBlitterSet<RGB565>::sRenderVtbl,   cBlitterSet<ARGB1555>::sRenderVtbl,
        cBlitterSet<ARGB4444>::sRenderVtbl, cBlitterSet<ARGB8888>::sRenderVtbl,
    };
    for (const tBlitRoutine* const* table : tables) {
        for (uint32_t row = 0; row < 14; ++row) {
            ASSERT_NE(table[row], nullptr) << row;
            for (uint32_t column = 0; column < 15; ++column) {
                EXPECT_NE(table[row][column], nullptr) << row << "," << column;
            }
            EXPECT_EQ(table[row][15], nullptr) << row;
        }
        for (uint32_t row = 14; row < 32; ++row) {
            EXPECT_EQ(table[row], nullptr) << row;
        }
        EXPECT_EQ(table[12], table[13]);
        EXPECT_NE(table[10], table[11]);
    }
}

TEST(BlitterSet, CopyWritesTheConvertedSourceForEveryLayoutPairAndMode)
{
    const uint32_t samples[] = {0x12345678, 0x80FF00FF, 0x7F00FF00, 0x00000000, 0xFFFFFFFF, 0x0F1E2D3C};
    for (const sTarget& target : Targets()) {
        for (const ePixelLayout sourceLayout : kSourceLayouts) {
            const uint32_t pixelMask = BytesOf(sourceLayout) == 4 ? 0xFFFFFFFF : (1u << (8 * BytesOf(sourceLayout))) - 1;
            std::vector<uint32_t> source;
            std::vector<uint32_t> expected;
            for (const uint32_t sample : samples) {
                source.push_back(sample & pixelMask);
                expected.push_back(convert(sourceLayout, target.layout, sample & pixelMask));
            }
            for (const eBlitMode mode : kModes) {
                const std::vector<uint32_t> unkeyed(source.size(), 0x55);
                EXPECT_EQ(BlitRow(target.layout, unkeyed, sourceLayout, source, mode, kBlitCopy, Straight()), expected)
                    << target.name << " from " << sourceLayout << " mode " << mode;
            }
        }
    }
}

TEST(BlitterSet, CopyConvertsTheStatedPixels)
{
    const struct {
        ePixelLayout target;
        ePixelLayout source;
        uint32_t pixel;
        uint32_t expected;
    } cases[] = {
        {kLayoutRGB565, kLayoutARGB8888, 0x12345678, 0x32AF},
        {kLayoutARGB1555, kLayoutARGB8888, 0x12345678, 0x194F},
        {kLayoutARGB4444, kLayoutARGB8888, 0x12345678, 0x1357},
        {kLayoutA8, kLayoutARGB8888, 0x12345678, 0x12},
        {kLayoutARGB8888, kLayoutXRGB8888, 0x12345678, 0xFF345678},
        {kLayoutRGB565, kLayoutA8, 0x80, 0xFFFF},
        {kLayoutARGB1555, kLayoutA8, 0x80, 0xFFFF},
        {kLayoutARGB4444, kLayoutA8, 0x80, 0x8FFF},
        {kLayoutARGB8888, kLayoutA8, 0x80, 0x80FFFFFF},
        {kLayoutA8, kLayoutA8, 0x80, 0x80},
        // An A8 target takes the source's alpha: opaque for layouts without.
        {kLayoutA8, kLayoutRGB565, 0x0000, 0xFF},
        {kLayoutA8, kLayoutXRGB1555, 0x0000, 0xFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlitOne(c.target, 0x55, c.source, c.pixel, kBlitCopy, 0xFFFFFFFF), c.expected)
            << c.target << " from " << c.source;
    }
}

TEST(BlitterSet, KeyedRowsSkipSourcePixelsWhoseKeyBitsMatch)
{
    const struct {
        ePixelLayout source;
        uint32_t key;
        std::vector<uint32_t> pixels;
        std::vector<bool> skipped;
    } cases[] = {
        // Colour bits only: the alpha does not count.
        {kLayoutARGB4444, 0x0ABC, {0x0ABC, 0xFABC, 0x0ABD}, {true, true, false}},
        {kLayoutARGB1555, 0x7C00, {0x7C00, 0xFC00, 0x7C01}, {true, true, false}},
        {kLayoutXRGB1555, 0x001F, {0x801F, 0x001F, 0x003F}, {true, true, false}},
        // All sixteen bits.
        {kLayoutRGB565, 0xF800, {0xF800, 0xF801, 0x7800}, {true, false, false}},
        {kLayoutARGB8888, 0x123456, {0xFF123456, 0x00123456, 0x00123457}, {true, true, false}},
        {kLayoutXRGB8888, 0x123456, {0x00123456, 0x80123456, 0x00223456}, {true, true, false}},
    };
    for (const auto& c : cases) {
        for (const eBlitMode mode : kModes) {
            const std::vector<uint32_t> before(c.pixels.size(), 0x5555);
            const std::vector<uint32_t> after =
                BlitRow(kLayoutRGB565, before, c.source, c.pixels, mode, kBlitCopy, Keyed(c.key));
            for (size_t x = 0; x < c.pixels.size(); ++x) {
                const uint32_t expected = c.skipped[x] ? 0x5555 : convert(c.source, kLayoutRGB565, c.pixels[x]);
                EXPECT_EQ(after[x], expected) << c.source << " mode " << mode << " pixel " << x;
            }
        }
    }
}

TEST(BlitterSet, AlphaBlendsTheOpaqueSourceWithTheConstantAlphasWeight)
{
    const struct {
        ePixelLayout target;
        uint32_t before;
        ePixelLayout source;
        uint32_t pixel;
        uint32_t colour;
        uint32_t expected;
    } cases[] = {
        // Weight 129: the source's own alpha does not count, the target's rises.
        {kLayoutARGB8888, 0x00000000, kLayoutARGB8888, 0x00FFFFFF, 0x80FFFFFF, 0x80808080},
        {kLayoutARGB8888, 0x00000000, kLayoutARGB8888, 0x00FFFFFF, 0xFF000000, 0xFFFFFFFF},
        {kLayoutARGB8888, 0x12345678, kLayoutARGB8888, 0xFFFFFFFF, 0x00FFFFFF, 0x12345678},
        // Weights 17 and 15 of 32, and 9 of 16.
        {kLayoutARGB1555, 0x0000, kLayoutARGB1555, 0x7FFF, 0x80FFFFFF, 0xC210},
        {kLayoutARGB1555, 0x0000, kLayoutARGB1555, 0x7FFF, 0x7FFFFFFF, 0x3DEF},
        {kLayoutARGB1555, 0x0000, kLayoutARGB1555, 0x7FFF, 0xFF000000, 0xFFFF},
        {kLayoutRGB565, 0x0000, kLayoutRGB565, 0xFFFF, 0x80FFFFFF, 0x8430},
        {kLayoutRGB565, 0x0000, kLayoutRGB565, 0xFFFF, 0xFF000000, 0xFFFF},
        {kLayoutARGB4444, 0x0000, kLayoutARGB4444, 0x0FFF, 0x80FFFFFF, 0x8888},
        {kLayoutARGB4444, 0x0000, kLayoutARGB4444, 0x0FFF, 0xFF000000, 0xFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlitOne(c.target, c.before, c.source, c.pixel, kBlitAlpha, c.colour), c.expected)
            << c.target << " colour " << std::hex << c.colour;
    }
}

TEST(BlitterSet, ModulateMultipliesEveryChannelAndWritesWithoutBlending)
{
    EXPECT_EQ(BlitOne(kLayoutARGB8888, 0x12345678, kLayoutARGB8888, 0xFFFFFFFF, kBlitModulate, 0xFFFFFFFF),
              0xFEFEFEFEu);
    EXPECT_EQ(BlitOne(kLayoutARGB8888, 0x12345678, kLayoutARGB8888, 0xFF808080, kBlitModulate, 0x80FFFFFF),
              0x80808080u);
    EXPECT_EQ(BlitOne(kLayoutARGB4444, 0x1234, kLayoutXRGB8888, 0x00FFFFFF, kBlitModulate, 0x80FF0000), 0x8F00u);
    // Modulate-alpha blends the modulated pixel with its own alpha: here
    // 0x80, weight 129 of 256.
    EXPECT_EQ(BlitOne(kLayoutARGB8888, 0x00000000, kLayoutARGB8888, 0xFFFFFFFF, kBlitModulateAlpha, 0x81FFFFFF),
              0x80808080u);
}

TEST(BlitterSet, PremultipliedAddsTheModulatedPixelOverTheScaledTarget)
{
    // The blend itself, for modulated pixels as given.
    EXPECT_EQ(nBlitDetail::PremultipliedBlend<ARGB8888>(0x40404040, 0x00102030, 0x00102030), 0x40506070u);
    EXPECT_EQ(nBlitDetail::PremultipliedBlend<ARGB8888>(0xFFFFFFFF, 0x00102030, 0x00102030), 0xFFFFFFFFu);
    EXPECT_EQ(nBlitDetail::PremultipliedBlend<ARGB8888>(0x40404040, 0xFF102030, 0xFF102030), 0xFF102030u);
    // Through a routine: modulating by white keeps 0x00102030.
    EXPECT_EQ(BlitOne(kLayoutARGB8888, 0x40404040, kLayoutARGB8888, 0x00102030, kBlitModulatePremultiplied,
                      0xFFFFFFFF),
              0x40506070u);

    // In every layout an opaque modulated pixel replaces the target and a
    // transparent one is added to it, saturating.
    for (const sTarget& target : Targets()) {
        const uint32_t white = pack(target.layout, 0xFFFFFFFF);
        const uint32_t black = 0;
        const auto blit = [&](uint32_t before, uint32_t pixel) {
            return BlitOne(target.layout, before, kLayoutARGB8888, pixel, kBlitModulatePremultiplied, 0xFFFFFFFF);
        };
        EXPECT_EQ(blit(white, 0xFF000000), pack(target.layout, 0xFE000000)) << target.name;
        EXPECT_EQ(blit(black, 0x00808080), pack(target.layout, 0x00808080)) << target.name;
        EXPECT_EQ(blit(white, 0x00808080), white) << target.name;
    }
}

TEST(BlitterSet, AnAlphaTargetBlendsItsAlphaAsAColourTargetWould)
{
    // Copy and modulate write the alpha; premultiplied adds it over the
    // scaled target.
    EXPECT_EQ(BlitOne(kLayoutA8, 0x33, kLayoutARGB8888, 0x80FFFFFF, kBlitModulate, 0x80FFFFFF), 0x40u);
    EXPECT_EQ(BlitOne(kLayoutA8, 0x80, kLayoutARGB8888, 0x80FFFFFF, kBlitModulatePremultiplied, 0x80FFFFFF),
              0x40u + ((0x80u * (256 - 0x40)) >> 8));
    EXPECT_EQ(BlitOne(kLayoutA8, 0xF0, kLayoutA8, 0x80, kBlitModulatePremultiplied, 0xFFFFFFFF),
              0x80u + ((0xF0u * (256 - 0x80 - 1)) >> 8));

    // The blends move the alpha toward full by the weight, as the alpha of an
    // ARGB8888 target under the same blit.
    for (const eBlitOperation operation : {kBlitAlpha, kBlitModulateAlpha}) {
        for (const uint32_t before : {0x00u, 0x40u, 0x80u, 0xFFu}) {
            for (const uint32_t colour : {0x00FFFFFFu, 0x40FFFFFFu, 0x80FFFFFFu, 0xC0FFFFFFu, 0xFFFFFFFFu}) {
                const uint32_t wide =
                    BlitOne(kLayoutARGB8888, before << 24, kLayoutARGB8888, 0xFFFFFFFF, operation, colour);
                const uint32_t alpha = BlitOne(kLayoutA8, before, kLayoutARGB8888, 0xFFFFFFFF, operation, colour);
                EXPECT_EQ(alpha, wide >> 24) << operation << " " << before << " " << std::hex << colour;
            }
        }
    }
}

TEST(BlitterSet, StretchStepsTheSourceColumnInSixteenDotSixteen)
{
    const std::vector<uint32_t> columns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    sBlitParams params = Straight();
    params.stepX = 0xC000;
    params.offsetX = 0x18000;
    const std::vector<uint32_t> read =
        BlitRow(kLayoutA8, std::vector<uint32_t>(8, 0xEE), kLayoutA8, columns, kBlitStretch, kBlitCopy, params);
    EXPECT_EQ(read, std::vector<uint32_t>({1, 2, 3, 3, 4, 5, 6, 6}));
}

TEST(BlitterSet, TileWrapsTheSourceColumnAtTheSourceWidth)
{
    const std::vector<uint32_t> columns = {0, 1, 2, 3, 4, 5, 6};
    sBlitParams params = Straight();
    params.offsetX = 5;
    const std::vector<uint32_t> read =
        BlitRow(kLayoutA8, std::vector<uint32_t>(10, 0xEE), kLayoutA8, columns, kBlitTile, kBlitCopy, params);
    EXPECT_EQ(read, std::vector<uint32_t>({5, 6, 0, 1, 2, 3, 4, 5, 6, 0}));
}
