// DXT decompression on the processor: the colour and alpha palettes, the
// clipping of edge blocks and the refusal of short input.

#include "mac/d3d9/DXTDecompress.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace nDXTTest {

struct FreeImage {
    void operator()(void* image) const { std::free(image); }
};
template <typename Texel>
using Image = std::unique_ptr<Texel[], FreeImage>;

// A colour block: two RGB565 end points and one index for every texel.
std::vector<uint8_t> ColourBlock(uint16_t colour0, uint16_t colour1, uint8_t indexByte)
{
    return {static_cast<uint8_t>(colour0 & 0xFF), static_cast<uint8_t>(colour0 >> 8),
            static_cast<uint8_t>(colour1 & 0xFF), static_cast<uint8_t>(colour1 >> 8),
            indexByte,                            indexByte,
            indexByte,                            indexByte};
}

// A DXT5 alpha block whose sixteen texels all take one index.
std::vector<uint8_t> AlphaBlock(uint8_t alpha0, uint8_t alpha1, uint32_t index)
{
    uint64_t indices = 0;
    for (int texel = 0; texel < 16; ++texel)
        indices |= static_cast<uint64_t>(index) << (3 * texel);
    std::vector<uint8_t> block = {alpha0, alpha1};
    for (int byte = 0; byte < 6; ++byte)
        block.push_back(static_cast<uint8_t>(indices >> (8 * byte)));
    return block;
}

uint32_t Red(uint32_t texel)
{
    return (texel >> 16) & 0xFF;
}

uint32_t Blue(uint32_t texel)
{
    return texel & 0xFF;
}

TEST(DXTDecompress, FourColourBlocksBlendTheEndPointsInThirds)
{
    uint32_t palette[4];
    BuildColorPalette(ColourBlock(0xF800, 0x001F, 0).data(), palette, true);
    EXPECT_EQ(palette[0], 0xFFF80000u);
    EXPECT_EQ(palette[1], 0xFF0000F8u);
    EXPECT_EQ(Red(palette[2]), 165u);
    EXPECT_EQ(Blue(palette[2]), 82u);
    EXPECT_EQ(Red(palette[3]), 82u);
    EXPECT_EQ(Blue(palette[3]), 165u);
    EXPECT_EQ(palette[2] >> 24, 255u);
    EXPECT_EQ(palette[3] >> 24, 255u);

    // Outside DXT1 the order of the end points does not matter.
    BuildColorPalette(ColourBlock(0x001F, 0xF800, 0).data(), palette, false);
    EXPECT_EQ(Red(palette[2]), 82u);
    EXPECT_EQ(palette[3] >> 24, 255u);
}

TEST(DXTDecompress, EqualDXT1EndPointsGiveTheTransparentFourthColour)
{
    uint32_t palette[4];
    BuildColorPalette(ColourBlock(0x07E0, 0x07E0, 0).data(), palette, true);
    EXPECT_EQ(palette[2], 0xFF00FC00u);
    EXPECT_EQ(palette[3], 0x00286028u);

    // Every index 3: one 4 x 4 block of the transparent texel.
    const std::vector<uint8_t> block = ColourBlock(0x1234, 0x1234, 0xFF);
    Image<uint16_t> image(DecompressDXT1ToA1R5G5B5(block.data(), block.size(), 4, 4));
    ASSERT_NE(image, nullptr);
    for (int texel = 0; texel < 16; ++texel)
        EXPECT_EQ(image[texel], 0x1585u) << texel;

    // A first end point above the second keeps four opaque colours.
    const std::vector<uint8_t> opaque = ColourBlock(0xF800, 0x001F, 0x00);
    image.reset(DecompressDXT1ToA1R5G5B5(opaque.data(), opaque.size(), 4, 4));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image[0], 0xFC00u);
}

TEST(DXTDecompress, InterpolatedAlphaInSeventhsOrFifths)
{
    const struct {
        uint8_t alpha0, alpha1;
        uint32_t index;
        uint32_t expected;
    } cases[] = {
        {255, 0, 0, 255}, {255, 0, 1, 0},   {255, 0, 2, 218}, {255, 0, 7, 36},
        {0, 255, 2, 51},  {0, 255, 5, 204}, {0, 255, 6, 0},   {0, 255, 7, 255},
        {10, 10, 3, 10},
    };
    for (const auto& test : cases) {
        uint32_t texels[16];
        std::fill(std::begin(texels), std::end(texels), 0x00123456u);
        DecodeAlpha3BitLinear(texels, AlphaBlock(test.alpha0, test.alpha1, test.index).data(), 4, 4, 4, 0x00FFFFFF);
        EXPECT_EQ(texels[0] >> 24, test.expected)
            << int(test.alpha0) << " " << int(test.alpha1) << " " << test.index;
        EXPECT_EQ(texels[15], texels[0]);
        EXPECT_EQ(texels[9] & 0x00FFFFFFu, 0x00123456u);
    }
}

TEST(DXTDecompress, ExplicitAlphaNibblesFromTheLowestUp)
{
    // Row 0: nibbles 0, 1, 2, 15 from the left; the other rows 8.
    const uint8_t block[16] = {0x10, 0xF2, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88,
                               0x00, 0xF8, 0x00, 0xF8, 0x00, 0x00, 0x00, 0x00};
    Image<uint32_t> image(DecompressDXT3ToBGRA8(block, sizeof(block), 4, 4));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image[0], 0x00F80000u);
    EXPECT_EQ(image[1] >> 24, 17u);
    EXPECT_EQ(image[2] >> 24, 34u);
    EXPECT_EQ(image[3] >> 24, 255u);
    EXPECT_EQ(image[4] >> 24, 136u);
}

TEST(DXTDecompress, EdgeBlocksWriteOnlyTheTexelsInsideTheImage)
{
    // A 6 x 6 DXT5 image: four blocks, each a colour of its own.
    std::vector<uint8_t> image;
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (const uint16_t colour : colours) {
        const std::vector<uint8_t> alpha = AlphaBlock(200, 100, 0);
        const std::vector<uint8_t> colourBlock = ColourBlock(colour, 0, 0);
        image.insert(image.end(), alpha.begin(), alpha.end());
        image.insert(image.end(), colourBlock.begin(), colourBlock.end());
    }
    // The output holds exactly 36 texels: a write beyond them is a fault the
    // address sanitizer reports.
    Image<uint32_t> texels(DecompressDXT5ToBGRA8(image.data(), image.size(), 6, 6));
    ASSERT_NE(texels, nullptr);
    const auto at = [&texels](int x, int y) { return texels[static_cast<size_t>(y) * 6 + x]; };
    EXPECT_EQ(at(3, 3), 0xC8F80000u);
    EXPECT_EQ(at(4, 0), 0xC800FC00u);
    EXPECT_EQ(at(5, 3), 0xC800FC00u);
    EXPECT_EQ(at(0, 4), 0xC80000F8u);
    EXPECT_EQ(at(5, 5), 0xC8F8FCF8u);
    EXPECT_EQ(at(4, 4), at(5, 5));

    // A 2 x 2 DXT3 image is one block of which the top-left corner shows.
    const uint8_t small[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x1F, 0, 0, 0, 0, 0, 0, 0};
    Image<uint32_t> corner(DecompressDXT3ToBGRA8(small, sizeof(small), 2, 2));
    ASSERT_NE(corner, nullptr);
    for (int texel = 0; texel < 4; ++texel)
        EXPECT_EQ(corner[texel], 0xFF0000F8u);
}

TEST(DXTDecompress, ShortInputIsRefused)
{
    const std::vector<uint8_t> dxt1(ColourBlock(1, 2, 0));
    // 6 x 6 needs four DXT1 blocks: 32 bytes.
    std::vector<uint8_t> four;
    for (int block = 0; block < 4; ++block)
        four.insert(four.end(), dxt1.begin(), dxt1.end());
    Image<uint16_t> whole(DecompressDXT1ToA1R5G5B5(four.data(), four.size(), 6, 6));
    EXPECT_NE(whole, nullptr);
    EXPECT_EQ(DecompressDXT1ToA1R5G5B5(four.data(), four.size() - 1, 6, 6), nullptr);
    EXPECT_EQ(DecompressDXT3ToBGRA8(four.data(), four.size(), 6, 6), nullptr);
    EXPECT_EQ(DecompressDXT5ToBGRA8(four.data(), 31, 4, 8), nullptr);
    EXPECT_EQ(DecompressDXT5ToBGRA8(nullptr, 16, 4, 4), nullptr);
    // Sizes that would overflow 32 bits are counted in full.
    EXPECT_EQ(DecompressDXT5ToBGRA8(four.data(), four.size(), 0x40000, 0x40000), nullptr);
}

} // namespace nDXTTest
