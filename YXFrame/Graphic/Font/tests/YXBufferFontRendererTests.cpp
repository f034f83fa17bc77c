#include "YXFrame/Graphic/Font/YXBufferFontRenderer.h"

#include "YXFrame/Graphic/Draw/YXBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct cRendererTarget {
    cRendererTarget(int32_t colorType, int32_t bits, uint32_t fill, int32_t size = 4)
    {
        buffer->Init(size, size, colorType, bits);
        buffer->FillAll(fill, nullptr);
    }

    uint32_t At(int32_t x, int32_t y)
    {
        uint32_t value = 0;
        const int32_t bytes = buffer->GetBytesPerPixel();
        std::memcpy(&value, static_cast<const uint8_t*>(buffer->GetBits()) + y * buffer->GetPitch() + x * bytes,
                    static_cast<size_t>(bytes));
        return value;
    }

    // Draws a glyph of the coverage rows at (left, top).
    void Draw(const std::vector<uint8_t>& coverage, int32_t width, int32_t left, int32_t top, int32_t mode,
              const uint32_t* colour, uint32_t character = 'A', const sYXRect* clip = nullptr)
    {
        const int32_t height = static_cast<int32_t>(coverage.size()) / width;
        cIYXFontRenderer::sGlyphInfo glyph = {left, top, left + width, top + height, coverage.data(), width,
                                              width, height, character};
        ASSERT_TRUE(renderer->BeginDraw(nullptr, buffer, mode));
        EXPECT_TRUE(renderer->DrawGlyphs(nullptr, buffer, &glyph, 1, mode, colour, clip));
        EXPECT_TRUE(renderer->EndDraw(nullptr, buffer, mode));
    }

    cJBAutoRefCount<cIYXBuffer> buffer{new cYXBuffer()};
    cJBAutoRefCount<cIYXFontRenderer> renderer{new cYXBufferFontRenderer()};
};

} // namespace

TEST(YXBufferFontRenderer, BlendModeMixesColourAndPixel)
{
    const struct {
        int32_t colorType;
        int32_t bits;
        uint32_t pixel;
        uint32_t colour;
        uint8_t coverage;
        uint32_t expected;
    } cases[] = {
        // 31/32 of white over black in each 5-6-5 channel, bit 5 cleared.
        {kYXColorTypeRGB565, 16, 0x0000, 0xFFFF, 255, 0xF79E},
        {kYXColorTypeRGB565, 16, 0x1234, 0xFFFF, 0, 0x1234},
        // 5-5-5 layouts clear the top bit; 4-4-4-4 makes the alpha opaque.
        {kYXColorTypeARGB1555, 16, 0x8000, 0x7FFF, 255, 0x7BDE},
        {kYXColorTypeARGB4444, 16, 0x0000, 0x0FFF, 255, 0xFEEE},
        // 32 bits: (colour x v + pixel x (256 - v) + 128) >> 8 per byte.
        {kYXColorTypeARGB8888, 32, 0x00000000, 0xFFFFFFFF, 255, 0xFEFEFEFE},
        {kYXColorTypeARGB8888, 32, 0x12345678, 0xFFFFFFFF, 0, 0x12345678},
        {kYXColorTypeARGB8888, 32, 0x000000FF, 0x0000FF00, 128, 0x00008080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        cRendererTarget target(c.colorType, c.bits, c.pixel);
        target.Draw({c.coverage}, 1, 1, 1, kYXFontAntiAliasBlend, &c.colour);
        EXPECT_EQ(target.At(1, 1), c.expected);
        EXPECT_EQ(target.At(0, 0), c.pixel);
    }
}

TEST(YXBufferFontRenderer, SolidModeDrawsFromHalfCoverage)
{
    for (const int32_t bits : {16, 32}) {
        cRendererTarget target(bits == 16 ? kYXColorTypeRGB565 : kYXColorTypeARGB8888, bits, 0);
        const uint32_t colour = 0xABCD;
        target.Draw({127, 128, 255, 0}, 4, 0, 0, kYXFontAntiAliasNone, &colour);
        EXPECT_EQ(target.At(0, 0), 0u);
        EXPECT_EQ(target.At(1, 0), 0xABCDu);
        EXPECT_EQ(target.At(2, 0), 0xABCDu);
        EXPECT_EQ(target.At(3, 0), 0u);
    }
}

TEST(YXBufferFontRenderer, RampModeReadsHalfTheCoverage)
{
    std::vector<uint32_t> ramp(128);
    for (uint32_t index = 0; index < 128; ++index) {
        ramp[index] = 0x1000 + index;
    }
    cRendererTarget target(kYXColorTypeARGB8888, 32, 7);
    target.Draw({255, 0, 2, 129}, 4, 0, 0, kYXFontAntiAliasRamp, ramp.data());
    EXPECT_EQ(target.At(0, 0), 0x1000u + 127);
    EXPECT_EQ(target.At(1, 0), 7u);
    EXPECT_EQ(target.At(2, 0), 0x1000u + 1);
    EXPECT_EQ(target.At(3, 0), 0x1000u + 64);
}

TEST(YXBufferFontRenderer, ClippingMovesTheSourceAlong)
{
    const uint32_t colour = 0xFFFFFFFF;
    const std::vector<uint8_t> columns = {255, 0, 255, 0, 255, 0};  // 3 wide, 2 high
    // Half left of the buffer: column 1 of the source lands at x = 0.
    cRendererTarget left(kYXColorTypeARGB8888, 32, 0);
    left.Draw(columns, 3, -1, 0, kYXFontAntiAliasNone, &colour);
    EXPECT_EQ(left.At(0, 0), 0u);
    EXPECT_EQ(left.At(1, 0), colour);
    EXPECT_EQ(left.At(0, 1), colour);
    EXPECT_EQ(left.At(1, 1), 0u);
    // Against a clip rectangle.
    cRendererTarget clipped(kYXColorTypeARGB8888, 32, 0);
    const sYXRect clip = {2, 1, 4, 4};
    clipped.Draw(columns, 3, 1, 0, kYXFontAntiAliasNone, &colour, 'A', &clip);
    EXPECT_EQ(clipped.At(1, 0), 0u);
    EXPECT_EQ(clipped.At(2, 1), colour);
    EXPECT_EQ(clipped.At(3, 1), 0u);
    // Wholly outside, and control characters: nothing.
    for (const uint32_t character : {uint32_t('A'), uint32_t(9), uint32_t(10)}) {
        cRendererTarget target(kYXColorTypeARGB8888, 32, 0);
        target.Draw(columns, 3, character == 'A' ? 5 : 0, 0, kYXFontAntiAliasNone, &colour, character);
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 4; ++x) {
                EXPECT_EQ(target.At(x, y), 0u) << character;
            }
        }
    }
}

TEST(YXBufferFontRenderer, BuffersWithoutPixelsCannotBeginDrawing)
{
    cJBAutoRefCount<cIYXBuffer> empty(new cYXBuffer());
    cYXBufferFontRenderer* const renderer = new cYXBufferFontRenderer();
    cJBAutoRefCount<cIYXFontRenderer> held(renderer);
    EXPECT_FALSE(renderer->BeginDraw(nullptr, empty, 1));
    EXPECT_TRUE(renderer->AttachFont(nullptr));
    // The shared blend table: 31 over 0 at 31/32 is 30.
    EXPECT_EQ(cYXBufferFontRenderer::BlendTable()[31 * 1024 + 0 * 32 + 31], 30);
}
