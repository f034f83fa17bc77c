#include "YXFrame/Imbro/ShapeDct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

typedef std::vector<uint8_t> tBytes;

tBytes Encode(const tBytes& pixels, int width, int height, int scale, int alphaBits)
{
    tBytes stream(dct_encoded_bound(width, height, alphaBits));
    stream.resize(dct_encode(stream.data(), stream.size(), pixels.data(), width, height, width * 4, scale,
                             alphaBits));
    return stream;
}

tBytes Solid(int width, int height, uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha = 255)
{
    tBytes pixels;
    for (int i = 0; i < width * height; ++i) {
        pixels.insert(pixels.end(), {blue, green, red, alpha});
    }
    return pixels;
}

// Reads the bits of a stream, most significant first.
class cBits {
public:
    explicit cBits(const tBytes& bytes) : mBytes(bytes) {}
    uint32_t Take(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++mAt) {
            value = (value << 1) | ((mBytes[8 + mAt / 8] >> (7 - mAt % 8)) & 1);
        }
        return value;
    }
    // The DC size by the luminance or chrominance size codes.
    int DcSize(bool luma)
    {
        static const char* const kLuma[] = {"100",     "00",       "01",        "101",
                                            "110",     "1110",     "11110",     "111110",
                                            "1111110", "11111110", "111111110", "111111111"};
        static const char* const kChroma[] = {"00",      "01",       "10",        "110",
                                              "1110",    "11110",    "111110",    "1111110",
                                              "11111110", "111111110", "1111111110", "1111111111"};
        std::string read;
        for (int length = 1; length <= 10; ++length) {
            read += char('0' + Take(1));
            for (int size = 0; size < 12; ++size) {
                if (read == (luma ? kLuma : kChroma)[size]) {
                    return size;
                }
            }
        }
        return -1;
    }

private:
    const tBytes& mBytes;
    size_t mAt = 0;
};

TEST(ShapeDct, OneColourCodesEachBlockAsADcDifferenceAndAnEnd)
{
    const tBytes stream = Encode(Solid(16, 16, 30, 140, 220), 16, 16, 5, 0);
    ASSERT_FALSE(stream.empty());
    EXPECT_EQ(stream[0], 'G');
    EXPECT_EQ(stream[1], 'M');
    EXPECT_EQ(stream[2], 1);
    EXPECT_EQ(stream[3], 1);
    const uint32_t word = stream[4] | (stream[5] << 8) | (stream[6] << 16) | (uint32_t(stream[7]) << 24);
    EXPECT_EQ(word & 0xFFFFF, stream.size());
    EXPECT_EQ((word >> 22) & 31, 5u);
    EXPECT_EQ(word >> 27, 0u);
    EXPECT_EQ(stream.size() % 16, 0u);

    cBits bits(stream);
    EXPECT_EQ(bits.Take(2), 1u); // intra with quantiser
    EXPECT_EQ(bits.Take(5), 5u);
    for (int block = 0; block < 6; ++block) {
        const bool luma = block < 4;
        const int size = bits.DcSize(luma);
        ASSERT_GE(size, 0) << block;
        // Only the first luminance block and the chrominance blocks differ
        // from their predictor.
        if (block == 1 || block == 2 || block == 3) {
            EXPECT_EQ(size, 0) << block;
        } else {
            EXPECT_GT(size, 0) << block;
        }
        bits.Take(size);
        EXPECT_EQ(bits.Take(2), 2u) << "end of block " << block;
    }
}

TEST(ShapeDct, StreamLengthsAndHeaderFields)
{
    const struct {
        int width;
        int height;
        int alphaBits;
        uint8_t across;
        uint8_t down;
    } cases[] = {{17, 5, 0, 2, 1}, {32, 33, 0, 2, 3}, {16, 16, 4, 1, 1}, {20, 16, 8, 2, 1}};
    for (const auto& c : cases) {
        const tBytes stream = Encode(Solid(c.width, c.height, 10, 20, 30, 0xF7), c.width, c.height, 3, c.alphaBits);
        ASSERT_FALSE(stream.empty());
        EXPECT_EQ(stream[2], c.across);
        EXPECT_EQ(stream[3], c.down);
        const uint32_t word = stream[4] | (stream[5] << 8) | (stream[6] << 16) | (uint32_t(stream[7]) << 24);
        EXPECT_EQ(word & 0xFFFFF, stream.size());
        EXPECT_EQ((word >> 27) & 1, c.alphaBits != 0 ? 1u : 0u);
        EXPECT_EQ((word >> 20) & 3, c.alphaBits == 4 ? 1u : 0u);
        // Coded picture, end code and zero padding to 16; then the alpha
        // plane of the padded size and 16 zero bytes.
        const size_t alphaBytes = size_t(c.across * 16 * c.down * 16 * c.alphaBits / 8);
        const size_t pictureEnd = stream.size() - 16 - alphaBytes;
        EXPECT_EQ(pictureEnd % 16, 0u);
        if (c.alphaBits == 4) {
            EXPECT_EQ(stream[pictureEnd], 0xFF); // 0xF7 stored as 0xF, two to a byte
        } else if (c.alphaBits == 8) {
            EXPECT_EQ(stream[pictureEnd], 0xF7);
        }
        EXPECT_EQ(tBytes(stream.end() - 16, stream.end()), tBytes(16, 0));
    }
}

TEST(ShapeDct, DecodesCloseToTheImage)
{
    const int width = 37;
    const int height = 21;
    tBytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.insert(pixels.end(), {uint8_t(x * 6), uint8_t(y * 10 + 20), uint8_t(200 - x * 3 - y), 9});
        }
    }
    const struct {
        int scale;
        double bound;
    } cases[] = {{1, 20.0}, {9, 35.0}}; // mostly the 2x2 chroma of a steep colour ramp
    for (const auto& c : cases) {
        const tBytes stream = Encode(pixels, width, height, c.scale, 0);
        const int paddedWidth = 48;
        tBytes decoded(size_t(paddedWidth * 32 * 4));
        ASSERT_TRUE(dct_decode(stream.data(), stream.size(), width, height, decoded.data()));
        double squared = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int channel = 0; channel < 3; ++channel) {
                    const double d = double(pixels[size_t((y * width + x) * 4 + channel)]) -
                                     double(decoded[size_t((y * paddedWidth + x) * 4 + channel)]);
                    squared += d * d;
                }
                EXPECT_EQ(decoded[size_t((y * paddedWidth + x) * 4 + 3)], 255);
            }
        }
        EXPECT_LT(squared / (width * height * 3), c.bound) << c.scale;
    }
}

TEST(ShapeDct, RefusesStreamsThatDoNotFitTheImage)
{
    const tBytes stream = Encode(Solid(32, 32, 90, 90, 90), 32, 32, 4, 0);
    tBytes decoded(32 * 32 * 4, 0xAB);
    const struct {
        const char* what;
        int width;
        int height;
        size_t length;
    } cases[] = {
        {"more macroblocks than the record", 48, 32, stream.size()},
        {"fewer macroblocks than the record", 16, 32, stream.size()},
        {"bits run out", 32, 32, 12},
        {"header only", 32, 32, 8},
    };
    for (const auto& c : cases) {
        tBytes target(size_t(((c.width + 15) & ~15) * ((c.height + 15) & ~15) * 4), 0xAB);
        EXPECT_FALSE(dct_decode(stream.data(), c.length, c.width, c.height, target.data())) << c.what;
        EXPECT_EQ(target, tBytes(target.size(), 0xAB)) << c.what;
    }
    // A run that carries the coefficient index past 63: an escape with run
    // 63 after the DC of the first block.
    tBytes bad = {'G', 'M', 1, 1, 0, 0, 0, 0};
    // "01" + scale 00001, DC size 0 ("100"), escape "000001", run 111111,
    // level 00000001.
    const char* bitsText = "0100001" "100" "000001" "111111" "00000001";
    uint32_t partial = 0;
    int count = 0;
    for (const char* at = bitsText; *at != '\0'; ++at) {
        partial = (partial << 1) | uint32_t(*at - '0');
        if (++count == 8) {
            bad.push_back(uint8_t(partial));
            partial = 0;
            count = 0;
        }
    }
    bad.push_back(uint8_t(partial << (8 - count)));
    bad.resize(64, 0);
    tBytes target(16 * 16 * 4, 0xAB);
    EXPECT_FALSE(dct_decode(bad.data(), bad.size(), 16, 16, target.data()));
    EXPECT_EQ(target, tBytes(target.size(), 0xAB));
}

TEST(ShapeDct, EncoderRefusesWhatItCannotCode)
{
    const tBytes pixels = Solid(16, 16, 1, 2, 3);
    tBytes stream(dct_encoded_bound(16, 16, 0));
    const struct {
        const char* what;
        int scale;
        int alphaBits;
        size_t capacity;
    } cases[] = {{"scale 0", 0, 0, stream.size()},
                 {"scale 18", 18, 0, stream.size()},
                 {"alpha of 5 bits", 3, 5, stream.size()},
                 {"too little room", 3, 0, stream.size() - 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(dct_encode(stream.data(), c.capacity, pixels.data(), 16, 16, 64, c.scale, c.alphaBits), 0u)
            << c.what;
    }
}

} // namespace
