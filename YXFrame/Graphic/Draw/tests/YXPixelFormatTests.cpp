#include "YXFrame/Graphic/Draw/YXPixelConvert.h"
#include "YXFrame/Graphic/Draw/YXPixelFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace nYXDrawSoftRender;

TEST(PixelFormat, UnpackWidensEachChannelByRepeatingItsTopBits)
{
    const struct {
        ePixelLayout layout;
        uint32_t pixel;
        uint32_t expected;
    } cases[] = {
        {kLayoutARGB1555, 0x0421, 0x00080808},
        {kLayoutARGB1555, 0x8000, 0xFF000000},
        {kLayoutXRGB1555, 0x0421, 0xFF080808},
        {kLayoutRGB565, 0x07E0, 0xFF00FF00},
        {kLayoutRGB565, 0x0820, 0xFF080400},
        {kLayoutARGB4444, 0x1234, 0x11223344},
        {kLayoutA8, 0x80, 0x80FFFFFF},
        {kLayoutARGB8888, 0x00123456, 0x00123456},
        {kLayoutXRGB8888, 0x00123456, 0xFF123456},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unpack(c.layout, c.pixel), c.expected) << c.layout << " " << std::hex << c.pixel;
    }
}

TEST(PixelFormat, PackKeepsTheTopBitsOfEachChannel)
{
    const struct {
        ePixelLayout layout;
        uint32_t argb;
        uint32_t expected;
    } cases[] = {
        // The alpha bit is the top bit of the alpha byte.
        {kLayoutARGB1555, 0x80FFFFFF, 0xFFFF},
        {kLayoutARGB1555, 0x7FFFFFFF, 0x7FFF},
        {kLayoutRGB565, 0x00FFFFFF, 0xFFFF},
        {kLayoutARGB4444, 0x12345678, 0x1357},
        {kLayoutA8, 0x12345678, 0x12},
        {kLayoutARGB8888, 0x12345678, 0x12345678},
        // The no-alpha layouts are stored with their alpha bits set.
        {kLayoutXRGB1555, 0x00000000, 0x8000},
        {kLayoutXRGB8888, 0x00123456, 0xFF123456},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pack(c.layout, c.argb), c.expected) << c.layout << " " << std::hex << c.argb;
    }
}

TEST(PixelFormat, ConvertIsPackOfUnpackWithItsStatedConsequences)
{
    const struct {
        ePixelLayout source;
        ePixelLayout destination;
        uint32_t pixel;
        uint32_t expected;
    } cases[] = {
        {kLayoutARGB8888, kLayoutRGB565, 0x12345678, 0x32AF},
        {kLayoutXRGB1555, kLayoutARGB1555, 0x1234, 0x9234},
        // The low green bit goes and the alpha bit comes.
        {kLayoutRGB565, kLayoutARGB1555, 0x07E0, 0x83E0},
        {kLayoutRGB565, kLayoutARGB1555, 0x0020, 0x8000},
        // Green widens to (g << 1) | (g >> 4).
        {kLayoutARGB1555, kLayoutRGB565, 0x0200, 0x0420},
        {kLayoutARGB1555, kLayoutRGB565, 0x03E0, 0x07E0},
        // Only the top alpha bit stays; nibbles widen to (n << 1) | (n >> 3).
        {kLayoutARGB4444, kLayoutARGB1555, 0x7999, 0x4E73},
        {kLayoutARGB4444, kLayoutARGB1555, 0x8111, 0x8842},
        {kLayoutRGB565, kLayoutA8, 0x0000, 0xFF},
        {kLayoutXRGB8888, kLayoutA8, 0x00000000, 0xFF},
        {kLayoutA8, kLayoutRGB565, 0x00, 0xFFFF},
        {kLayoutA8, kLayoutARGB4444, 0x80, 0x8FFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convert(c.source, c.destination, c.pixel), c.expected)
            << c.source << " to " << c.destination << " " << std::hex << c.pixel;
    }
}

TEST(PixelFormat, EveryPixelConvertedToItsOwnLayoutIsUnchanged)
{
    for (const ePixelLayout layout : {kLayoutARGB4444, kLayoutARGB1555, kLayoutRGB565}) {
        for (uint32_t pixel = 0; pixel <= 0xFFFF; ++pixel) {
            ASSERT_EQ(convert(layout, layout, pixel), pixel) << layout << " " << std::hex << pixel;
        }
    }
    for (uint32_t pixel = 0; pixel <= 0xFF; ++pixel) {
        ASSERT_EQ(convert(kLayoutA8, kLayoutA8, pixel), pixel);
    }
}

TEST(PixelFormat, ModulateRoundsEachChannelProductAndDarkensWhiteByOneStep)
{
    EXPECT_EQ(modulate(0xFF808080, 0x80FFFFFF), 0x80808080u);
    EXPECT_EQ(modulate(0xFFFFFFFF, 0xFFFFFFFF), 0xFEFEFEFEu);
    EXPECT_EQ(modulate(0x12345678, 0x00000000), 0u);

    // The packed products never carry from one channel into the next: every
    // channel is (v * k + 128) >> 8 on its own.
    const uint32_t samples[] = {0, 1, 2, 127, 128, 129, 200, 254, 255};
    for (const uint32_t v : samples) {
        for (const uint32_t k : samples) {
            const uint32_t channel = (v * k + 128) >> 8;
            const uint32_t value = (v << 24) | (k << 16) | (v << 8) | k;
            const uint32_t colour = (k << 24) | (v << 16) | (k << 8) | v;
            EXPECT_EQ(modulate(value, colour), channel * 0x01010101u) << v << " x " << k;
        }
    }
}

// ---- Rectangle conversion --------------------------------------------------------------

TEST(ConvertPixels, OnlyTheSixteenAndThirtyTwoBitTypesTakePart)
{
    uint16_t destination[2] = {0x1111, 0x1111};
    const uint16_t source[2] = {0xFFFF, 0xFFFF};
    for (const int32_t other : {0, 1, 2, 3, 10}) {
        EXPECT_FALSE(ConvertPixels(destination, 4, other, source, 4, 5, 2, 1, nullptr)) << other;
        EXPECT_FALSE(ConvertPixels(destination, 4, 5, source, 4, other, 2, 1, nullptr)) << other;
    }
    EXPECT_EQ(destination[0], 0x1111);
    EXPECT_EQ(destination[1], 0x1111);
    EXPECT_TRUE(ConvertPixels(destination, 4, 5, source, 4, 5, 0, 1, nullptr));
    EXPECT_EQ(destination[0], 0x1111);
}

TEST(ConvertPixels, NoAlphaDestinationsGetTheirAlphaBitsSet)
{
    const uint32_t source[2] = {0x00112233, 0x7F000000};
    uint32_t wide[2] = {};
    ASSERT_TRUE(ConvertPixels(wide, 8, 8, source, 8, 9, 2, 1, nullptr));
    EXPECT_EQ(wide[0], 0xFF112233u);
    EXPECT_EQ(wide[1], 0xFF000000u);

    uint16_t narrow[2] = {};
    ASSERT_TRUE(ConvertPixels(narrow, 4, 4, source, 8, 9, 2, 1, nullptr));
    EXPECT_EQ(narrow[0], 0x8000 | (0x11 >> 3) << 10 | (0x22 >> 3) << 5 | (0x33 >> 3));
    EXPECT_EQ(narrow[1], 0x8000);
}

TEST(ConvertPixels, KeyedPixelsAreSkippedUnderTheSourceKeyMask)
{
    // ARGB4444 compares the colour bits only, whatever the alpha.
    const uint16_t source[3] = {0x0ABC, 0xFABC, 0x0ABD};
    uint16_t destination[3] = {0x1111, 0x1111, 0x1111};
    const uint32_t key = 0x3ABC;
    ASSERT_TRUE(ConvertPixels(destination, 6, 7, source, 6, 7, 3, 1, &key));
    EXPECT_EQ(destination[0], 0x1111);
    EXPECT_EQ(destination[1], 0x1111);
    EXPECT_EQ(destination[2], 0x0ABD);
}

TEST(ConvertPixels, OverlappingRectanglesInOneBufferCopyAsIfThroughACopy)
{
    // A 4 x 4 RGB565 image with every pixel distinct, moved by one pixel in
    // each direction within its own memory.
    const int32_t pitch = 4 * 2;
    const struct {
        int dx;
        int dy;
    } moves[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}};
    for (const auto& move : moves) {
        std::vector<uint16_t> pixels(16);
        for (int i = 0; i < 16; ++i) {
            pixels[i] = static_cast<uint16_t>(100 + i);
        }
        const std::vector<uint16_t> before = pixels;
        const int sourceX = move.dx < 0 ? 1 : 0;
        const int sourceY = move.dy < 0 ? 1 : 0;
        const int width = 4 - (move.dx != 0 ? 1 : 0);
        const int height = 4 - (move.dy != 0 ? 1 : 0);
        uint16_t* const from = &pixels[sourceY * 4 + sourceX];
        uint16_t* const to = &pixels[(sourceY + move.dy) * 4 + sourceX + move.dx];
        ASSERT_TRUE(ConvertPixels(to, pitch, 5, from, pitch, 5, width, height, nullptr));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                EXPECT_EQ(pixels[(sourceY + move.dy + y) * 4 + sourceX + move.dx + x],
                          before[(sourceY + y) * 4 + sourceX + x])
                    << "move " << move.dx << "," << move.dy << " at " << x << "," << y;
            }
        }
    }
}
