#include "YXFrame/Imbro/ShapeBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

typedef std::vector<uint8_t> tBytes;

tBytes StreamHeader(uint32_t id, uint32_t blocks, uint8_t flags = 0)
{
    const uint32_t size = blocks * 64;
    return {uint8_t(id >> 8), uint8_t(id), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size), flags, 0, 0};
}

tBytes ColourBlock(uint32_t c0, uint32_t c1, uint8_t rowBits)
{
    return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), rowBits, rowBits, rowBits, rowBits};
}

tBytes DecodeOne(const tBytes& stream)
{
    tBytes pixels(64, 0xEE);
    EXPECT_TRUE(block_stream_decode(stream.data(), stream.size(), block_stream_block_count(stream.data()),
                                    pixels.data()));
    return pixels;
}

tBytes Pixel(const tBytes& pixels, int index)
{
    return tBytes(pixels.begin() + index * 4, pixels.begin() + index * 4 + 4);
}

TEST(ShapeBlocks, FourColourBlocksUseFiveEighthsAndThreeEighths)
{
    // Row bits 0b11100100: pixels 0..3 take indices 0, 1, 2, 3.
    tBytes stream = StreamHeader(kBlockIdColour, 1);
    const tBytes block = ColourBlock(0xF800, 0x001F, 0xE4);
    stream.insert(stream.end(), block.begin(), block.end());
    const tBytes pixels = DecodeOne(stream);
    EXPECT_EQ(Pixel(pixels, 0), (tBytes{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(pixels, 1), (tBytes{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(pixels, 2), (tBytes{95, 0, 159, 255}));
    EXPECT_EQ(Pixel(pixels, 3), (tBytes{159, 0, 95, 255}));
}

TEST(ShapeBlocks, EqualEndpointsGiveThreeColoursAndTransparentBlack)
{
    tBytes stream = StreamHeader(kBlockIdColour, 1);
    const tBytes block = ColourBlock(0x07E0, 0x07E0, 0xE4);
    stream.insert(stream.end(), block.begin(), block.end());
    const tBytes pixels = DecodeOne(stream);
    EXPECT_EQ(Pixel(pixels, 0), (tBytes{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(pixels, 1), (tBytes{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(pixels, 2), (tBytes{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(pixels, 3), (tBytes{0, 0, 0, 0}));
}

TEST(ShapeBlocks, HeaderFlagsChangeEndpointsAndColours)
{
    // 1:5:5:5 endpoints keep red in bits 0-4.
    tBytes stream = StreamHeader(kBlockIdColour, 1, kBlockFlag1555);
    tBytes block = ColourBlock(0x001F, 0x0000, 0x00);
    stream.insert(stream.end(), block.begin(), block.end());
    EXPECT_EQ(Pixel(DecodeOne(stream), 5), (tBytes{0, 0, 255, 255}));

    // Premultiplied colours are divided by alpha: (64 x 255 + 128) / 128.
    stream = StreamHeader(kBlockIdExplicitAlpha, 1, kBlockFlagPremultiplied);
    const tBytes alpha(8, 0x88); // every pixel alpha 8 x 17 = 136
    stream.insert(stream.end(), alpha.begin(), alpha.end());
    // Grey 64: 5-bit 8 expands to 66, 6-bit 16 to 65; with alpha 136.
    block = ColourBlock((8 << 11) | (16 << 5) | 8, (8 << 11) | (16 << 5) | 8, 0x00);
    stream.insert(stream.end(), block.begin(), block.end());
    const tBytes pixel = Pixel(DecodeOne(stream), 0);
    EXPECT_EQ(pixel[0], (66 * 255 + 128) / 136);
    EXPECT_EQ(pixel[1], (65 * 255 + 128) / 136);
    EXPECT_EQ(pixel[3], 136);
}

TEST(ShapeBlocks, PremultipliedGreyOfHalfAlphaDoublesItsColour)
{
    // Index 3 of endpoints 9:17:9 and 7:15:7 is (3 x 74 + 5 x 58) >> 3 = 64
    // for blue and red and (3 x 69 + 5 x 61) >> 3 = 64 for green; the
    // interpolated alpha block gives every pixel 128.
    tBytes stream = StreamHeader(kBlockIdInterpolatedAlpha, 1, kBlockFlagPremultiplied);
    const tBytes alpha = {128, 128, 0, 0, 0, 0, 0, 0};
    stream.insert(stream.end(), alpha.begin(), alpha.end());
    const tBytes block = ColourBlock((9 << 11) | (17 << 5) | 9, (7 << 11) | (15 << 5) | 7, 0xFF);
    stream.insert(stream.end(), block.begin(), block.end());
    EXPECT_EQ(Pixel(DecodeOne(stream), 0), (tBytes{128, 128, 128, 128}));

    // Without the flag the same block stays at 64.
    stream[5] = 0;
    EXPECT_EQ(Pixel(DecodeOne(stream), 0), (tBytes{64, 64, 64, 128}));

    // A colour above its alpha saturates instead of wrapping.
    stream[5] = kBlockFlagPremultiplied;
    stream[8] = stream[9] = 16;
    EXPECT_EQ(Pixel(DecodeOne(stream), 0), (tBytes{255, 255, 255, 16}));
}

TEST(ShapeBlocks, AlphaBlocks)
{
    // Explicit alpha: pixel x of a row in bits 4x to 4x+3, times 17.
    tBytes stream = StreamHeader(kBlockIdExplicitAlpha, 1);
    const tBytes explicitAlpha = {0x10, 0xF2, 0, 0, 0, 0, 0, 0};
    stream.insert(stream.end(), explicitAlpha.begin(), explicitAlpha.end());
    const tBytes colour = ColourBlock(0xFFFF, 0x0000, 0);
    stream.insert(stream.end(), colour.begin(), colour.end());
    tBytes pixels = DecodeOne(stream);
    EXPECT_EQ(pixels[0 * 4 + 3], 0);
    EXPECT_EQ(pixels[1 * 4 + 3], 17);
    EXPECT_EQ(pixels[2 * 4 + 3], 2 * 17);
    EXPECT_EQ(pixels[3 * 4 + 3], 255);

    // Interpolated alpha with a0 = a1 = 0: index 6 is 0 and index 7 is 255.
    stream = StreamHeader(kBlockIdInterpolatedAlpha, 1);
    // Index bits 6-8 (pixel 2) and 9-11 (pixel 3) are 0b111.
    const tBytes interpolated = {0, 0, 0xC0, 0x0F, 0, 0, 0, 0};
    stream.insert(stream.end(), interpolated.begin(), interpolated.end());
    stream.insert(stream.end(), colour.begin(), colour.end());
    pixels = DecodeOne(stream);
    EXPECT_EQ(pixels[2 * 4 + 3], 255);
    EXPECT_EQ(pixels[3 * 4 + 3], 255);
    EXPECT_EQ(pixels[0 * 4 + 3], 0);

    // Eight-value ramp: a0 = 200 > a1 = 60, index 2 is (6 x 200 + 60 + 3) / 7.
    uint32_t palette[8];
    block_alpha_palette(200, 60, palette);
    EXPECT_EQ(palette[2], (6u * 200 + 60 + 3) / 7);
    EXPECT_EQ(palette[7], (200u + 6 * 60 + 3) / 7);
    block_alpha_palette(60, 200, palette);
    EXPECT_EQ(palette[2], (4u * 60 + 200 + 2) / 5);
    EXPECT_EQ(palette[6], 0u);
    EXPECT_EQ(palette[7], 255u);
}

TEST(ShapeBlocks, SwappedVariantReadsBigEndianEndpointsAndReversedRows)
{
    tBytes stream = StreamHeader(kBlockIdSwapped, 1);
    // c0 = 0xF800 big-endian, c1 = 0x001F; row bits 0b00011011: x = 0 takes
    // bits 6-7 (0), x = 3 takes bits 0-1 (3).
    const tBytes block = {0xF8, 0x00, 0x00, 0x1F, 0x1B, 0x1B, 0x1B, 0x1B};
    stream.insert(stream.end(), block.begin(), block.end());
    const tBytes pixels = DecodeOne(stream);
    EXPECT_EQ(Pixel(pixels, 0), (tBytes{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(pixels, 1), (tBytes{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(pixels, 2), (tBytes{95, 0, 159, 255}));
}

TEST(ShapeBlocks, ShortStreamsLeaveTheBlocksUntouched)
{
    tBytes stream = StreamHeader(kBlockIdExplicitAlpha, 2);
    stream.resize(8 + 16 + 15);
    tBytes pixels(128, 0xEE);
    EXPECT_FALSE(block_stream_decode(stream.data(), stream.size(), 2, pixels.data()));
    EXPECT_EQ(pixels, tBytes(128, 0xEE));
    EXPECT_FALSE(block_stream_decode(stream.data(), 7, 0, pixels.data()));
}

// Cuts a width x height BGRA image into 4x4 blocks, outside pixels zero.
tBytes ToBlocks(const tBytes& image, int width, int height)
{
    const int across = (width + 3) / 4;
    const int down = (height + 3) / 4;
    tBytes blocks(size_t(across * down) * 64, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t block = size_t((y / 4) * across + x / 4);
            for (int c = 0; c < 4; ++c) {
                blocks[block * 64 + size_t(((y % 4) * 4 + x % 4) * 4 + c)] = image[size_t((y * width + x) * 4 + c)];
            }
        }
    }
    return blocks;
}

tBytes FromBlocks(const tBytes& blocks, int width, int height)
{
    const int across = (width + 3) / 4;
    tBytes image(size_t(width * height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t block = size_t((y / 4) * across + x / 4);
            for (int c = 0; c < 4; ++c) {
                image[size_t((y * width + x) * 4 + c)] = blocks[block * 64 + size_t(((y % 4) * 4 + x % 4) * 4 + c)];
            }
        }
    }
    return image;
}

typedef size_t (*tEncoder)(uint8_t*, const uint8_t*, int32_t, int32_t, int32_t);

tBytes RoundTrip(tEncoder encoder, const tBytes& image, int width, int height, int32_t request, size_t* length)
{
    const tBytes blocks = ToBlocks(image, width, height);
    tBytes stream(block_encoded_length(width, height, request));
    *length = encoder(stream.data(), blocks.data(), width, height, request);
    tBytes decoded(blocks.size());
    EXPECT_TRUE(block_stream_decode(stream.data(), *length, block_stream_block_count(stream.data()), decoded.data()));
    return FromBlocks(decoded, width, height);
}

TEST(ShapeBlocks, FastEncoderKeepsTwoColoursExactly)
{
    // Red left half, blue right half.
    tBytes image;
    for (int i = 0; i < 16; ++i) {
        const bool red = (i % 4) < 2;
        image.insert(image.end(), {uint8_t(red ? 0 : 255), 0, uint8_t(red ? 255 : 0), 255});
    }
    const tBytes blocks = ToBlocks(image, 4, 4);
    tBytes stream(block_encoded_length(4, 4, 0));
    ASSERT_EQ(block_encode_fast(stream.data(), blocks.data(), 4, 4, 0), 16u);
    EXPECT_EQ(stream[0], 0x18);
    EXPECT_EQ(stream[1], 0xFB);
    EXPECT_EQ(stream[8] | (stream[9] << 8), 0xF800);
    EXPECT_EQ(stream[10] | (stream[11] << 8), 0x001F);
    size_t length = 0;
    EXPECT_EQ(RoundTrip(block_encode_fast, image, 4, 4, 0, &length), image);
}

// Sum of squared colour differences per pixel.
double MeanSquaredError(const tBytes& a, const tBytes& b, bool withAlpha)
{
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!withAlpha && i % 4 == 3) {
            continue;
        }
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
        ++count;
    }
    return sum / double(count);
}

tBytes GradientImage(int width, int height, bool alpha)
{
    std::mt19937 random(3);
    tBytes image;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Colours along one line through colour space, with a little
            // noise: what a block's four-entry palette can follow.
            const int t = x * 5 + y * 9;
            image.push_back(uint8_t(t));
            image.push_back(uint8_t(255 - t / 2));
            image.push_back(uint8_t(40 + t / 3 + int(random() % 5)));
            image.push_back(alpha ? uint8_t((x * 16 + y * 3) & 0xFF) : 255);
        }
    }
    return image;
}

TEST(ShapeBlocks, EncodersStayWithinErrorBounds)
{
    const struct {
        const char* what;
        tEncoder encoder;
        int32_t request;
        bool alpha;
        double colourBound;
        double alphaBound;
    } cases[] = {
        {"fast, colour", block_encode_fast, kBlockAlphaNone, false, 40.0, 0.0},
        {"quality, colour", block_encode_quality, kBlockAlphaNone, false, 20.0, 0.0},
        {"quality, explicit alpha", block_encode_quality, kBlockAlphaExplicit, true, 20.0, 25.0},
        {"quality, interpolated alpha", block_encode_quality, kBlockAlphaInterpolated, true, 20.0, 25.0},
        {"fast, interpolated alpha", block_encode_fast, kBlockAlphaInterpolated, true, 40.0, 60.0},
        {"quality, 1:5:5:5 endpoints", block_encode_quality, kBlockRequest1555, false, 30.0, 0.0},
    };
    const int width = 23;
    const int height = 13;
    for (const auto& c : cases) {
        const tBytes image = GradientImage(width, height, c.alpha);
        size_t length = 0;
        const tBytes back = RoundTrip(c.encoder, image, width, height, c.request, &length);
        EXPECT_EQ(length, block_encoded_length(width, height, c.request)) << c.what;
        EXPECT_LT(MeanSquaredError(image, back, false), c.colourBound) << c.what;
        if (c.alpha) {
            double alphaError = 0;
            for (size_t i = 3; i < image.size(); i += 4) {
                const double d = double(image[i]) - double(back[i]);
                alphaError += d * d;
            }
            EXPECT_LT(alphaError / double(width * height), c.alphaBound) << c.what;
        }
    }
}

TEST(ShapeBlocks, QualityEncoderHitsSingleColoursAndTransparency)
{
    // A single grey off the 5:6:5 grid comes back within a step.
    tBytes image;
    for (int i = 0; i < 16; ++i) {
        image.insert(image.end(), {100, 100, 100, 255});
    }
    size_t length = 0;
    tBytes back = RoundTrip(block_encode_quality, image, 4, 4, kBlockAlphaNone, &length);
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_LE(std::abs(int(back[i]) - int(image[i])), 2) << i;
    }
    // One-bit transparency: transparent pixels decode with alpha 0.
    image.clear();
    for (int i = 0; i < 16; ++i) {
        image.insert(image.end(), {0, uint8_t(i * 16), 200, uint8_t(i % 3 == 0 ? 0 : 255)});
    }
    back = RoundTrip(block_encode_quality, image, 4, 4, kBlockAlphaOneBit, &length);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(back[size_t(i * 4 + 3)], i % 3 == 0 ? 0 : 255) << i;
    }
}

TEST(ShapeBlocks, EdgeBlocksUseOnlyPixelsInsideTheImage)
{
    // A 5x3 image: two blocks; the pixels outside are black in the block
    // array but must not pull the colours of the inside ones.
    tBytes image;
    for (int i = 0; i < 15; ++i) {
        image.insert(image.end(), {200, 180, 40, 255});
    }
    const struct {
        tEncoder encoder;
        double bound; // the fast encoder truncates to the grid
    } cases[] = {{block_encode_fast, 20.0}, {block_encode_quality, 6.0}};
    for (const auto& c : cases) {
        size_t length = 0;
        const tBytes back = RoundTrip(c.encoder, image, 5, 3, kBlockAlphaNone, &length);
        EXPECT_EQ(length, 8u + 2 * 8);
        EXPECT_LT(MeanSquaredError(image, back, false), c.bound);
    }
}

TEST(ShapeBlocks, LongFormAboveSixteenMillionBytes)
{
    tBytes header(8);
    block_write_header(header.data(), 250001, kBlockAlphaExplicit); // 16,000,064 bytes
    EXPECT_EQ(header[0], 0x9A);
    EXPECT_EQ(header[1], 0xFB);
    EXPECT_EQ(block_stream_block_count(header.data()), 250001u);
    EXPECT_EQ(header[6], kBlockFlagExplicitAlpha);
    block_write_header(header.data(), 250000, kBlockAlphaNone);
    EXPECT_EQ(header[0], 0x18);
    EXPECT_EQ(block_stream_block_count(header.data()), 250000u);
}

} // namespace
