// The DCT image coder: an intra picture of 16x16 macroblocks in column
// order, each four luminance and two chrominance 8x8 blocks, DC differences
// and run-level pairs coded with the standard intra tables.

#include "YXFrame/Imbro/ShapeDct.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::atomic<dct_warning_hook> gDctWarningHook{nullptr};

void DctWarn(const char* text)
{
    const dct_warning_hook hook = gDctWarningHook.load();
    if (hook != nullptr) {
        hook(text);
    }
}

// Raster position of each scan position.
const uint8_t kDctZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The default intra quantiser matrix, raster order.
const uint8_t kDctIntraMatrix[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                                     19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                                     22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                                     26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

struct tDctCode {
    uint16_t code;
    uint8_t length;
};

// DC size codes, sizes 0 to 11: luminance, then chrominance.
const tDctCode kDctLumaSizes[12] = {{0x4, 3},  {0x0, 2},  {0x1, 2},  {0x5, 3},   {0x6, 3},   {0xE, 4},
                                    {0x1E, 5}, {0x3E, 6}, {0x7E, 7}, {0xFE, 8}, {0x1FE, 9}, {0x1FF, 9}};
const tDctCode kDctChromaSizes[12] = {{0x0, 2},  {0x1, 2},  {0x2, 2},   {0x6, 3},   {0xE, 4},    {0x1E, 5},
                                      {0x3E, 6}, {0x7E, 7}, {0xFE, 8}, {0x1FE, 9}, {0x3FE, 10}, {0x3FF, 10}};

struct tDctPair {
    uint8_t run;
    uint8_t level;
    uint16_t code; // without the sign bit
    uint8_t length;
};

// Run-level codes of the coefficient table, the sign bit following each.
const tDctPair kDctPairs[] = {
    {0, 1, 0x3, 2},     {1, 1, 0x3, 3},     {0, 2, 0x4, 4},     {2, 1, 0x5, 4},     {0, 3, 0x5, 5},
    {3, 1, 0x7, 5},     {4, 1, 0x6, 5},     {1, 2, 0x6, 6},     {5, 1, 0x7, 6},     {6, 1, 0x5, 6},
    {7, 1, 0x4, 6},     {0, 4, 0x6, 7},     {2, 2, 0x4, 7},     {8, 1, 0x7, 7},     {9, 1, 0x5, 7},
    {0, 5, 0x26, 8},    {0, 6, 0x21, 8},    {1, 3, 0x25, 8},    {3, 2, 0x24, 8},    {10, 1, 0x27, 8},
    {11, 1, 0x23, 8},   {12, 1, 0x22, 8},   {13, 1, 0x20, 8},   {0, 7, 0xA, 10},    {1, 4, 0xC, 10},
    {2, 3, 0xB, 10},    {4, 2, 0xF, 10},    {5, 2, 0x9, 10},    {14, 1, 0xE, 10},   {15, 1, 0xD, 10},
    {16, 1, 0x8, 10},   {0, 8, 0x1D, 12},   {0, 9, 0x18, 12},   {0, 10, 0x13, 12},  {0, 11, 0x10, 12},
    {1, 5, 0x1B, 12},   {2, 4, 0x14, 12},   {3, 3, 0x1C, 12},   {4, 3, 0x12, 12},   {6, 2, 0x1E, 12},
    {7, 2, 0x15, 12},   {8, 2, 0x11, 12},   {17, 1, 0x1F, 12},  {18, 1, 0x1A, 12},  {19, 1, 0x19, 12},
    {20, 1, 0x17, 12},  {21, 1, 0x16, 12},  {0, 12, 0x1A, 13},  {0, 13, 0x19, 13},  {0, 14, 0x18, 13},
    {0, 15, 0x17, 13},  {1, 6, 0x16, 13},   {1, 7, 0x15, 13},   {2, 5, 0x14, 13},   {3, 4, 0x13, 13},
    {5, 3, 0x12, 13},   {9, 2, 0x11, 13},   {10, 2, 0x10, 13},  {22, 1, 0x1F, 13},  {23, 1, 0x1E, 13},
    {24, 1, 0x1D, 13},  {25, 1, 0x1C, 13},  {26, 1, 0x1B, 13},  {0, 16, 0x1F, 14},  {0, 17, 0x1E, 14},
    {0, 18, 0x1D, 14},  {0, 19, 0x1C, 14},  {0, 20, 0x1B, 14},  {0, 21, 0x1A, 14},  {0, 22, 0x19, 14},
    {0, 23, 0x18, 14},  {0, 24, 0x17, 14},  {0, 25, 0x16, 14},  {0, 26, 0x15, 14},  {0, 27, 0x14, 14},
    {0, 28, 0x13, 14},  {0, 29, 0x12, 14},  {0, 30, 0x11, 14},  {0, 31, 0x10, 14},  {0, 32, 0x18, 15},
    {0, 33, 0x17, 15},  {0, 34, 0x16, 15},  {0, 35, 0x15, 15},  {0, 36, 0x14, 15},  {0, 37, 0x13, 15},
    {0, 38, 0x12, 15},  {0, 39, 0x11, 15},  {0, 40, 0x10, 15},  {1, 8, 0x1F, 15},   {1, 9, 0x1E, 15},
    {1, 10, 0x1D, 15},  {1, 11, 0x1C, 15},  {1, 12, 0x1B, 15},  {1, 13, 0x1A, 15},  {1, 14, 0x19, 15},
    {1, 15, 0x13, 16},  {1, 16, 0x12, 16},  {1, 17, 0x11, 16},  {1, 18, 0x10, 16},  {6, 3, 0x14, 16},
    {11, 2, 0x1A, 16},  {12, 2, 0x19, 16},  {13, 2, 0x18, 16},  {14, 2, 0x17, 16},  {15, 2, 0x16, 16},
    {16, 2, 0x15, 16},  {27, 1, 0x1F, 16},  {28, 1, 0x1E, 16},  {29, 1, 0x1D, 16},  {30, 1, 0x1C, 16},
    {31, 1, 0x1B, 16},
};
constexpr size_t kDctPairCount = sizeof kDctPairs / sizeof kDctPairs[0];

constexpr uint32_t kDctEndOfBlock = 0x2; // "10"
constexpr uint32_t kDctEscape = 0x1;     // "000001"
constexpr int kDctEscapeLength = 6;

// ---- Bits ------------------------------------------------------------------------------

class cDctBitWriter {
public:
    cDctBitWriter(uint8_t* out, size_t capacity) : mOut(out), mCapacity(capacity) {}

    void Put(uint32_t value, int count)
    {
        for (int bit = count - 1; bit >= 0; --bit) {
            mPartial = uint32_t(mPartial << 1) | ((value >> bit) & 1);
            if (++mBits == 8) {
                Byte(mPartial);
                mPartial = 0;
                mBits = 0;
            }
        }
    }
    void PadToByte()
    {
        if (mBits != 0) {
            Put(0, 8 - mBits);
        }
    }
    void Byte(uint32_t value)
    {
        if (mLength < mCapacity) {
            mOut[mLength] = uint8_t(value);
        }
        ++mLength;
    }
    size_t Length() const { return mLength; }

private:
    uint8_t* mOut;
    size_t mCapacity;
    size_t mLength = 0;
    uint32_t mPartial = 0;
    int mBits = 0;
};

class cDctBitReader {
public:
    cDctBitReader(const uint8_t* bytes, size_t length, size_t start) : mBytes(bytes), mEnd(length * 8), mAt(start * 8)
    {
    }

    // The next count bits (zeros past the end; Take then fails).
    uint32_t Peek(int count) const
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const size_t at = mAt + size_t(i);
            const uint32_t bit = at < mEnd ? (mBytes[at / 8] >> (7 - at % 8)) & 1 : 0;
            value = (value << 1) | bit;
        }
        return value;
    }
    bool Take(int count, uint32_t* value)
    {
        if (mEnd - mAt < size_t(count) || mAt > mEnd) {
            return false;
        }
        *value = Peek(count);
        mAt += size_t(count);
        return true;
    }
    bool Skip(int count)
    {
        uint32_t ignored = 0;
        return Take(count, &ignored);
    }

private:
    const uint8_t* mBytes;
    size_t mEnd;
    size_t mAt;
};

// ---- Transforms ------------------------------------------------------------------------

// cos((2x + 1) u pi / 16) x C(u) / 2, with C(0) = 1 / sqrt(2): the 8-point
// DCT whose 2-D DC term is 8 times the block mean.
struct tDctBasis {
    float weight[8][8];
    tDctBasis()
    {
        for (int u = 0; u < 8; ++u) {
            const double scale = (u == 0 ? std::sqrt(0.5) : 1.0) / 2.0;
            for (int x = 0; x < 8; ++x) {
                weight[u][x] = float(scale * std::cos((2 * x + 1) * u * M_PI / 16.0));
            }
        }
    }
};

const tDctBasis& DctBasis()
{
    static const tDctBasis basis; // built once, thread-safe
    return basis;
}

void DctForward(const float* samples, int32_t* coefficients)
{
    const tDctBasis& basis = DctBasis();
    float rows[64];
    for (int y = 0; y < 8; ++y) {
        for (int u = 0; u < 8; ++u) {
            float sum = 0.0f;
            for (int x = 0; x < 8; ++x) {
                sum += basis.weight[u][x] * samples[y * 8 + x];
            }
            rows[y * 8 + u] = sum;
        }
    }
    for (int u = 0; u < 8; ++u) {
        for (int v = 0; v < 8; ++v) {
            float sum = 0.0f;
            for (int y = 0; y < 8; ++y) {
                sum += basis.weight[v][y] * rows[y * 8 + u];
            }
            coefficients[v * 8 + u] = int32_t(std::trunc(sum + 0.5f));
        }
    }
}

int32_t DctClip(int32_t value)
{
    return std::min(255, std::max(-256, value));
}

// The integer inverse transform, rows then columns.
constexpr int32_t kDctW1 = 2841;
constexpr int32_t kDctW2 = 2676;
constexpr int32_t kDctW3 = 2408;
constexpr int32_t kDctW5 = 1609;
constexpr int32_t kDctW6 = 1108;
constexpr int32_t kDctW7 = 565;

void DctInverseRow(int32_t* b)
{
    int32_t x1 = b[4] * 2048;
    int32_t x2 = b[6];
    int32_t x3 = b[2];
    int32_t x4 = b[1];
    int32_t x5 = b[7];
    int32_t x6 = b[5];
    int32_t x7 = b[3];
    if ((x1 | x2 | x3 | x4 | x5 | x6 | x7) == 0) {
        const int32_t value = b[0] * 8;
        for (int i = 0; i < 8; ++i) {
            b[i] = value;
        }
        return;
    }
    int32_t x0 = b[0] * 2048 + 128;
    int32_t x8 = kDctW7 * (x4 + x5);
    x4 = x8 + (kDctW1 - kDctW7) * x4;
    x5 = x8 - (kDctW1 + kDctW7) * x5;
    x8 = kDctW3 * (x6 + x7);
    x6 = x8 - (kDctW3 - kDctW5) * x6;
    x7 = x8 - (kDctW3 + kDctW5) * x7;
    x8 = x0 + x1;
    x0 -= x1;
    x1 = kDctW6 * (x3 + x2);
    x2 = x1 - (kDctW2 + kDctW6) * x2;
    x3 = x1 + (kDctW2 - kDctW6) * x3;
    x1 = x4 + x6;
    x4 -= x6;
    x6 = x5 + x7;
    x5 -= x7;
    x7 = x8 + x3;
    x8 -= x3;
    x3 = x0 + x2;
    x0 -= x2;
    x2 = (181 * (x4 + x5) + 128) >> 8;
    x4 = (181 * (x4 - x5) + 128) >> 8;
    b[0] = (x7 + x1) >> 8;
    b[1] = (x3 + x2) >> 8;
    b[2] = (x0 + x4) >> 8;
    b[3] = (x8 + x6) >> 8;
    b[4] = (x8 - x6) >> 8;
    b[5] = (x0 - x4) >> 8;
    b[6] = (x3 - x2) >> 8;
    b[7] = (x7 - x1) >> 8;
}

void DctInverseColumn(int32_t* b)
{
    int32_t x1 = b[8 * 4] * 256;
    int32_t x2 = b[8 * 6];
    int32_t x3 = b[8 * 2];
    int32_t x4 = b[8 * 1];
    int32_t x5 = b[8 * 7];
    int32_t x6 = b[8 * 5];
    int32_t x7 = b[8 * 3];
    if ((x1 | x2 | x3 | x4 | x5 | x6 | x7) == 0) {
        const int32_t value = DctClip((b[0] + 32) >> 6);
        for (int i = 0; i < 8; ++i) {
            b[8 * i] = value;
        }
        return;
    }
    int32_t x0 = b[0] * 256 + 8192;
    int32_t x8 = kDctW7 * (x4 + x5) + 4;
    x4 = (x8 + (kDctW1 - kDctW7) * x4) >> 3;
    x5 = (x8 - (kDctW1 + kDctW7) * x5) >> 3;
    x8 = kDctW3 * (x6 + x7) + 4;
    x6 = (x8 - (kDctW3 - kDctW5) * x6) >> 3;
    x7 = (x8 - (kDctW3 + kDctW5) * x7) >> 3;
    x8 = x0 + x1;
    x0 -= x1;
    x1 = kDctW6 * (x3 + x2) + 4;
    x2 = (x1 - (kDctW2 + kDctW6) * x2) >> 3;
    x3 = (x1 + (kDctW2 - kDctW6) * x3) >> 3;
    x1 = x4 + x6;
    x4 -= x6;
    x6 = x5 + x7;
    x5 -= x7;
    x7 = x8 + x3;
    x8 -= x3;
    x3 = x0 + x2;
    x0 -= x2;
    x2 = (181 * (x4 + x5) + 128) >> 8;
    x4 = (181 * (x4 - x5) + 128) >> 8;
    b[8 * 0] = DctClip((x7 + x1) >> 14);
    b[8 * 1] = DctClip((x3 + x2) >> 14);
    b[8 * 2] = DctClip((x0 + x4) >> 14);
    b[8 * 3] = DctClip((x8 + x6) >> 14);
    b[8 * 4] = DctClip((x8 - x6) >> 14);
    b[8 * 5] = DctClip((x0 - x4) >> 14);
    b[8 * 6] = DctClip((x3 - x2) >> 14);
    b[8 * 7] = DctClip((x7 - x1) >> 14);
}

void DctInverse(int32_t* block)
{
    for (int row = 0; row < 8; ++row) {
        DctInverseRow(block + 8 * row);
    }
    for (int column = 0; column < 8; ++column) {
        DctInverseColumn(block + column);
    }
}

// ---- Encoding --------------------------------------------------------------------------

int32_t DctSizeOf(int32_t magnitude)
{
    int32_t size = 0;
    while (magnitude != 0) {
        ++size;
        magnitude >>= 1;
    }
    return size;
}

void DctPutDc(cDctBitWriter& bits, int32_t difference, bool luma)
{
    if (difference < -255 || difference > 255) {
        char text[96];
        std::snprintf(text, sizeof text, "warning:: DC value out of range (%d)\n", difference);
        DctWarn(text);
        difference = difference < 0 ? -255 : 255;
    }
    const int32_t size = DctSizeOf(difference < 0 ? -difference : difference);
    const tDctCode& code = luma ? kDctLumaSizes[size] : kDctChromaSizes[size];
    bits.Put(code.code, code.length);
    if (size != 0) {
        const int32_t value = difference < 0 ? difference + (1 << size) - 1 : difference;
        bits.Put(uint32_t(value), size);
    }
}

void DctPutPair(cDctBitWriter& bits, int32_t run, int32_t level)
{
    if (run > 63 || level == 0 || level > 255 || level < -255) {
        char text[96];
        std::snprintf(text, sizeof text, "warning:: AC value out of range (run=%d, signed_level=%d)\n", run, level);
        DctWarn(text);
        run = std::min(run, 63);
        level = level < 0 ? -255 : 255;
    }
    const int32_t magnitude = level < 0 ? -level : level;
    for (size_t i = 0; i < kDctPairCount; ++i) {
        if (kDctPairs[i].run == run && kDctPairs[i].level == magnitude) {
            bits.Put(kDctPairs[i].code, kDctPairs[i].length);
            bits.Put(level < 0 ? 1 : 0, 1);
            return;
        }
    }
    bits.Put(kDctEscape, kDctEscapeLength);
    bits.Put(uint32_t(run), 6);
    if (level >= -127 && level <= 127) {
        bits.Put(uint32_t(level) & 0xFF, 8);
    } else if (level > 0) {
        bits.Put(0x00, 8);
        bits.Put(uint32_t(level), 8);
    } else {
        bits.Put(0x80, 8);
        bits.Put(uint32_t(level) & 0xFF, 8);
    }
}

void DctCodeBlock(cDctBitWriter& bits, const float* samples, int32_t scale, int32_t& predictor, bool luma)
{
    int32_t coefficients[64];
    DctForward(samples, coefficients);
    const int32_t dc = coefficients[0];
    const int32_t dcLevel = dc >= 0 ? (dc + 4) / 8 : -((-dc + 4) / 8);
    int32_t difference = dcLevel - predictor;
    DctPutDc(bits, difference, luma);
    difference = std::min(255, std::max(-255, difference));
    predictor += difference;
    int32_t run = 0;
    for (int scan = 1; scan < 64; ++scan) {
        const int32_t raster = kDctZigzag[scan];
        const int32_t c = coefficients[raster];
        const int32_t weight = kDctIntraMatrix[raster];
        const int32_t x = (32 * (c < 0 ? -c : c) + weight / 2) / weight;
        int32_t level = (x + (6 * scale + 2) / 4) / (4 * scale);
        level = std::min(level, 255);
        if (level == 0) {
            ++run;
            continue;
        }
        DctPutPair(bits, run, c < 0 ? -level : level);
        run = 0;
    }
    bits.Put(kDctEndOfBlock, 2);
}

struct tDctPixelSource {
    const uint8_t* pixels;
    int32_t width;
    int32_t height;
    int32_t pitch;
    // The nearest pixel inside the image.
    const uint8_t* At(int32_t x, int32_t y) const
    {
        x = std::min(x, width - 1);
        y = std::min(y, height - 1);
        return pixels + int64_t(y) * pitch + int64_t(x) * 4;
    }
};

void DctCodeMacroblock(cDctBitWriter& bits, const tDctPixelSource& source, int32_t left, int32_t top, int32_t scale,
                       int32_t* predictors)
{
    float luma[4][64];
    float chroma[2][64];
    int32_t blueDiff[16][16];
    int32_t redDiff[16][16];
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const uint8_t* pixel = source.At(left + x, top + y);
            const float blue = pixel[0];
            const float green = pixel[1];
            const float red = pixel[2];
            const float grey = 0.299f * red + 0.587f * green + 0.114f * blue;
            luma[(y / 8) * 2 + x / 8][(y % 8) * 8 + x % 8] =
                std::trunc(grey * 0.85546875f + 16.5f - 128.0f + 0.5f);
            blueDiff[y][x] = int32_t(std::trunc((blue - grey) * 0.564334f * 0.875f + 0.5f));
            redDiff[y][x] = int32_t(std::trunc((red - grey) * 0.713267f * 0.875f + 0.5f));
        }
    }
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const int32_t blueSum = blueDiff[2 * y][2 * x] + blueDiff[2 * y][2 * x + 1] + blueDiff[2 * y + 1][2 * x] +
                                    blueDiff[2 * y + 1][2 * x + 1];
            const int32_t redSum = redDiff[2 * y][2 * x] + redDiff[2 * y][2 * x + 1] + redDiff[2 * y + 1][2 * x] +
                                   redDiff[2 * y + 1][2 * x + 1];
            chroma[0][y * 8 + x] = std::floor(float(blueSum) / 4.0f + 0.5f);
            chroma[1][y * 8 + x] = std::floor(float(redSum) / 4.0f + 0.5f);
        }
    }
    for (int block = 0; block < 4; ++block) {
        DctCodeBlock(bits, luma[block], scale, predictors[0], true);
    }
    DctCodeBlock(bits, chroma[0], scale, predictors[1], false);
    DctCodeBlock(bits, chroma[1], scale, predictors[2], false);
}

// ---- Decoding --------------------------------------------------------------------------

bool DctTakeDc(cDctBitReader& bits, bool luma, int32_t* difference)
{
    const tDctCode* table = luma ? kDctLumaSizes : kDctChromaSizes;
    for (int32_t size = 0; size < 12; ++size) {
        if (bits.Peek(table[size].length) == table[size].code) {
            if (!bits.Skip(table[size].length)) {
                return false;
            }
            if (size == 0) {
                *difference = 0;
                return true;
            }
            uint32_t value = 0;
            if (!bits.Take(size, &value)) {
                return false;
            }
            const int32_t signedValue = int32_t(value);
            *difference = (value >> (size - 1)) != 0 ? signedValue : signedValue - (1 << size) + 1;
            return true;
        }
    }
    return false;
}

// One run-level pair, or the end of the block (run -1).
bool DctTakePair(cDctBitReader& bits, int32_t* run, int32_t* level)
{
    if (bits.Peek(2) == kDctEndOfBlock) {
        *run = -1;
        return bits.Skip(2);
    }
    if (bits.Peek(kDctEscapeLength) == kDctEscape) {
        uint32_t escapedRun = 0;
        uint32_t first = 0;
        if (!bits.Skip(kDctEscapeLength) || !bits.Take(6, &escapedRun) || !bits.Take(8, &first)) {
            return false;
        }
        *run = int32_t(escapedRun);
        uint32_t second = 0;
        if (first == 0x00) {
            if (!bits.Take(8, &second)) {
                return false;
            }
            *level = int32_t(second);
        } else if (first == 0x80) {
            if (!bits.Take(8, &second)) {
                return false;
            }
            *level = int32_t(second) - 256;
        } else {
            *level = first >= 128 ? int32_t(first) - 256 : int32_t(first);
        }
        return *level != 0;
    }
    for (size_t i = 0; i < kDctPairCount; ++i) {
        const tDctPair& pair = kDctPairs[i];
        if (bits.Peek(pair.length) == pair.code) {
            uint32_t sign = 0;
            if (!bits.Skip(pair.length) || !bits.Take(1, &sign)) {
                return false;
            }
            *run = pair.run;
            *level = sign != 0 ? -int32_t(pair.level) : int32_t(pair.level);
            return true;
        }
    }
    return false;
}

bool DctDecodeBlock(cDctBitReader& bits, bool luma, int32_t scale, int32_t& predictor, int32_t* block)
{
    std::fill(block, block + 64, 0);
    int32_t difference = 0;
    if (!DctTakeDc(bits, luma, &difference)) {
        return false;
    }
    predictor += difference;
    block[0] = predictor * 8;
    int32_t index = 0;
    for (;;) {
        int32_t run = 0;
        int32_t level = 0;
        if (!DctTakePair(bits, &run, &level)) {
            return false;
        }
        if (run < 0) {
            break;
        }
        index += run + 1;
        if (index > 63) {
            return false;
        }
        const int32_t raster = kDctZigzag[index];
        const int32_t magnitude = (scale * (level < 0 ? -level : level) * kDctIntraMatrix[raster]) >> 3;
        block[raster] = level < 0 ? -std::min(magnitude, 2048) : std::min(magnitude, 2047);
    }
    DctInverse(block);
    return true;
}

// Macroblock stuffing and escape codes, which may come between macroblocks.
void DctSkipFill(cDctBitReader& bits)
{
    for (;;) {
        const uint32_t code = bits.Peek(11);
        if ((code != 0x00F && code != 0x008) || !bits.Skip(11)) {
            return;
        }
    }
}

bool DctMacroblockHeader(cDctBitReader& bits, bool first, int32_t* scale)
{
    DctSkipFill(bits);
    uint32_t bit = 0;
    if (!first && (!bits.Take(1, &bit) || bit != 1)) {
        return false; // only an address increment of 1 is coded
    }
    if (!bits.Take(1, &bit)) {
        return false;
    }
    if (bit == 1) {
        return !first; // a later macroblock may keep the scale
    }
    uint32_t quant = 0;
    if (!bits.Take(1, &bit) || bit != 1 || !bits.Take(5, &quant) || quant == 0) {
        return false;
    }
    *scale = int32_t(quant);
    return true;
}

uint8_t DctToByte(int64_t value)
{
    const int64_t rounded = (value + 32768) >> 16;
    return uint8_t(std::min<int64_t>(255, std::max<int64_t>(0, rounded)));
}

void DctStoreMacroblock(const int32_t blocks[6][64], uint8_t* pixels, int64_t stride, int64_t left, int64_t top)
{
    for (int32_t y = 0; y < 16; ++y) {
        uint8_t* row = pixels + (top + y) * stride + left * 4;
        for (int32_t x = 0; x < 16; ++x) {
            const int64_t luma = blocks[(y / 8) * 2 + x / 8][(y % 8) * 8 + x % 8] + 128;
            const int64_t blue = blocks[4][(y / 2) * 8 + x / 2];
            const int64_t red = blocks[5][(y / 2) * 8 + x / 2];
            const int64_t scaled = 76284 * (luma - 16);
            uint8_t* pixel = row + x * 4;
            pixel[0] = DctToByte(scaled + 132252 * blue);
            pixel[1] = DctToByte(scaled - 25625 * blue - 53281 * red);
            pixel[2] = DctToByte(scaled + 104595 * red);
            pixel[3] = 255;
        }
    }
}

} // namespace

void dct_set_warning_hook(dct_warning_hook hook)
{
    gDctWarningHook.store(hook);
}

uint32_t dct_stream_length(const uint8_t* stream)
{
    const uint32_t word =
        uint32_t(stream[4]) | (uint32_t(stream[5]) << 8) | (uint32_t(stream[6]) << 16) | (uint32_t(stream[7]) << 24);
    return word & 0xFFFFF;
}

size_t dct_encoded_bound(int32_t width, int32_t height, int32_t alphaBits)
{
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const size_t paddedWidth = size_t(width + 15) & ~size_t(15);
    const size_t paddedHeight = size_t(height + 15) & ~size_t(15);
    const size_t macroblocks = paddedWidth / 16 * (paddedHeight / 16);
    // Every coefficient at most an escape of 28 bits, plus DC, end of block
    // and macroblock headers.
    const size_t picture = macroblocks * (6 * (63 * 28 + 30) + 16) / 8 + 1;
    const size_t alpha = alphaBits == 0 ? 0 : paddedWidth * paddedHeight * size_t(alphaBits) / 8;
    return 8 + picture + 4 + 15 + alpha + 16;
}

size_t dct_encode(uint8_t* destination, size_t capacity, const uint8_t* pixels, int32_t width, int32_t height,
                  int32_t pitch, int32_t scale, int32_t alphaBits)
{
    if (width <= 0 || height <= 0 || scale < 1 || scale > 17 || (alphaBits != 0 && alphaBits != 4 && alphaBits != 8) ||
        capacity < dct_encoded_bound(width, height, alphaBits)) {
        return 0;
    }
    const int32_t across = (width + 15) >> 4;
    const int32_t down = (height + 15) >> 4;
    const tDctPixelSource source = {pixels, width, height, pitch};
    cDctBitWriter bits(destination, capacity);
    for (int i = 0; i < 8; ++i) {
        bits.Byte(0);
    }
    int32_t predictors[3] = {0, 0, 0};
    for (int32_t column = 0; column < across; ++column) {
        for (int32_t row = 0; row < down; ++row) {
            if (column == 0 && row == 0) {
                bits.Put(0x1, 2);
                bits.Put(uint32_t(scale), 5);
            } else {
                bits.Put(0x3, 2);
            }
            DctCodeMacroblock(bits, source, column * 16, row * 16, scale, predictors);
        }
    }
    bits.PadToByte();
    bits.Put(0x00000134, 32);
    while (bits.Length() % 16 != 0) {
        bits.Byte(0);
    }
    if (alphaBits != 0) {
        for (int32_t y = 0; y < down * 16; ++y) {
            for (int32_t x = 0; x < across * 16; ++x) {
                const uint32_t alpha = source.At(x, y)[3];
                bits.Put(alphaBits == 4 ? alpha >> 4 : alpha, alphaBits);
            }
        }
        bits.PadToByte();
    }
    for (int i = 0; i < 16; ++i) {
        bits.Byte(0);
    }
    const size_t length = bits.Length();
    // The header keeps the length in 20 bits.
    if (length > 0xFFFFF) {
        return 0;
    }
    const uint32_t word = uint32_t(length) | (alphaBits == 4 ? 1u << 20 : 0) | (uint32_t(scale) << 22) |
                          (alphaBits != 0 ? 1u << 27 : 0);
    destination[0] = 'G';
    destination[1] = 'M';
    destination[2] = uint8_t(across);
    destination[3] = uint8_t(down);
    for (int i = 0; i < 4; ++i) {
        destination[4 + i] = uint8_t(word >> (8 * i));
    }
    return length;
}

bool dct_decode(const uint8_t* stream, size_t streamLength, int32_t width, int32_t height, uint8_t* pixels)
{
    if (streamLength < 8 || stream[0] != 'G' || stream[1] != 'M' || width <= 0 || height <= 0) {
        return false;
    }
    const int64_t across = (int64_t(width) + 15) >> 4;
    const int64_t down = (int64_t(height) + 15) >> 4;
    if (stream[2] != uint8_t(across) || stream[3] != uint8_t(down)) {
        return false;
    }
    const size_t declared = dct_stream_length(stream);
    const size_t end = (declared >= 8 && declared < streamLength) ? declared : streamLength;
    // A macroblock takes more than three bytes: a grid the stream cannot
    // hold is refused before its pixels are allocated.
    if (across * down * 3 > int64_t(end)) {
        return false;
    }
    const int64_t stride = across * 16 * 4;
    std::vector<uint8_t> decoded(size_t(stride * down * 16));
    cDctBitReader bits(stream, end, 8);
    int32_t predictors[3] = {0, 0, 0};
    int32_t scale = 0;
    int32_t blocks[6][64];
    for (int64_t column = 0; column < across; ++column) {
        for (int64_t row = 0; row < down; ++row) {
            if (!DctMacroblockHeader(bits, column == 0 && row == 0, &scale)) {
                return false;
            }
            for (int block = 0; block < 6; ++block) {
                const bool luma = block < 4;
                int32_t& predictor = luma ? predictors[0] : predictors[block - 3];
                if (!DctDecodeBlock(bits, luma, scale, predictor, blocks[block])) {
                    return false;
                }
            }
            DctStoreMacroblock(blocks, decoded.data(), stride, column * 16, row * 16);
        }
    }
    std::memcpy(pixels, decoded.data(), decoded.size());
    return true;
}
