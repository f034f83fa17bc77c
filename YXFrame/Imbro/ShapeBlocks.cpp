// Block streams: the header, the decoder and the fast encoder.

#include "YXFrame/Imbro/ShapeBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

uint32_t BlockExpand5(uint32_t value)
{
    return (value * 255 + 16) / 31;
}

uint32_t BlockExpand6(uint32_t value)
{
    return (value * 255 + 32) / 63;
}

// An endpoint to blue, green, red bytes.
void BlockEndpoint(uint32_t value, bool is1555, uint32_t* bgr)
{
    if (is1555) {
        bgr[2] = BlockExpand5(value & 31);
        bgr[1] = BlockExpand5((value >> 5) & 31);
        bgr[0] = BlockExpand5((value >> 10) & 31);
    } else {
        bgr[2] = BlockExpand5((value >> 11) & 31);
        bgr[1] = BlockExpand6((value >> 5) & 63);
        bgr[0] = BlockExpand5(value & 31);
    }
}

void BlockDecodeColour(const uint8_t* in, bool swapped, bool is1555, uint8_t* out)
{
    const uint32_t c0 = swapped ? (uint32_t(in[0]) << 8 | in[1]) : (uint32_t(in[1]) << 8 | in[0]);
    const uint32_t c1 = swapped ? (uint32_t(in[2]) << 8 | in[3]) : (uint32_t(in[3]) << 8 | in[2]);
    uint32_t palette[4][4];
    BlockEndpoint(c0, is1555, palette[0]);
    BlockEndpoint(c1, is1555, palette[1]);
    for (int channel = 0; channel < 3; ++channel) {
        const uint32_t a = palette[0][channel];
        const uint32_t b = palette[1][channel];
        if (c1 < c0) {
            palette[2][channel] = (5 * a + 3 * b) >> 3;
            palette[3][channel] = (3 * a + 5 * b) >> 3;
        } else {
            palette[2][channel] = (a + b) >> 1;
            palette[3][channel] = 0;
        }
    }
    for (int entry = 0; entry < 4; ++entry) {
        palette[entry][3] = 255;
    }
    if (c1 >= c0) {
        palette[3][3] = 0;
    }
    for (int row = 0; row < 4; ++row) {
        const uint32_t bits = in[4 + row];
        for (int x = 0; x < 4; ++x) {
            const uint32_t index = swapped ? (bits >> (6 - 2 * x)) & 3 : (bits >> (2 * x)) & 3;
            uint8_t* pixel = out + (row * 4 + x) * 4;
            for (int channel = 0; channel < 4; ++channel) {
                pixel[channel] = uint8_t(palette[index][channel]);
            }
        }
    }
}

void BlockDecodeExplicitAlpha(const uint8_t* in, uint8_t* out)
{
    for (int row = 0; row < 4; ++row) {
        const uint32_t bits = uint32_t(in[2 * row]) | (uint32_t(in[2 * row + 1]) << 8);
        for (int x = 0; x < 4; ++x) {
            out[(row * 4 + x) * 4 + 3] = uint8_t(((bits >> (4 * x)) & 15) * 17);
        }
    }
}

void BlockDecodeInterpolatedAlpha(const uint8_t* in, uint8_t* out)
{
    uint32_t palette[8];
    block_alpha_palette(in[0], in[1], palette);
    for (int group = 0; group < 2; ++group) {
        const uint8_t* bits = in + 2 + 3 * group;
        const uint32_t word = uint32_t(bits[0]) | (uint32_t(bits[1]) << 8) | (uint32_t(bits[2]) << 16);
        for (int i = 0; i < 8; ++i) {
            out[(group * 8 + i) * 4 + 3] = uint8_t(palette[(word >> (3 * i)) & 7]);
        }
    }
}

// Sum of absolute differences of two 5:6:5 (or 5:5:5) colours in grid units.
int32_t BlockDistance(const int32_t* a, const int32_t* b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

struct tFastColour {
    int32_t channels[3]; // red, green, blue in grid units
    uint32_t packed;
    int32_t count;
};

struct tFastCandidate {
    uint32_t c0 = 0;
    uint32_t c1 = 0;
    uint8_t colourIndex[16] = {};
    int64_t error = -1;
};

uint32_t FastPack(const int32_t* channels, bool is1555)
{
    if (is1555) {
        return uint32_t(channels[0]) | (uint32_t(channels[1]) << 5) | (uint32_t(channels[2]) << 10);
    }
    return (uint32_t(channels[0]) << 11) | (uint32_t(channels[1]) << 5) | uint32_t(channels[2]);
}

int64_t FastError(const int32_t* colour, const int32_t* entry, bool is1555)
{
    const int64_t red = 8 * (colour[0] - entry[0]);
    const int64_t green = (is1555 ? 8 : 4) * (colour[1] - entry[1]);
    const int64_t blue = 8 * (colour[2] - entry[2]);
    return red * red + green * green + blue * blue;
}

// Tries endpoints first and second (indices into colours) with the four-
// or three-colour palette; keeps the candidate when its error is lower.
void FastTryPair(const tFastColour* colours, int colourCount, int first, int second, bool fourColours,
                 bool is1555, tFastCandidate& best)
{
    const int32_t* e0 = colours[first].channels;
    const int32_t* e1 = colours[second].channels;
    int32_t entries[4][3];
    for (int channel = 0; channel < 3; ++channel) {
        const int32_t a = e0[channel];
        const int32_t b = e1[channel];
        entries[0][channel] = a;
        entries[1][channel] = b;
        if (fourColours) {
            entries[2][channel] = ((2 * a + b) * 43690 + 21845) >> 17;
            entries[3][channel] = ((a + 2 * b) * 43690 + 21845) >> 17;
        } else {
            entries[2][channel] = (a + b) >> 1;
            entries[3][channel] = 0;
        }
    }
    tFastCandidate candidate;
    candidate.error = 0;
    for (int i = 0; i < colourCount; ++i) {
        const int32_t* colour = colours[i].channels;
        int index = 0;
        if (fourColours) {
            if (BlockDistance(colour, entries[2]) < BlockDistance(colour, entries[0])) {
                if (BlockDistance(colour, entries[2]) < BlockDistance(colour, entries[3])) {
                    index = 2;
                } else if (BlockDistance(colour, entries[3]) < BlockDistance(colour, entries[1])) {
                    index = 3;
                } else {
                    index = 1;
                }
            }
        } else {
            if (BlockDistance(colour, entries[1]) < BlockDistance(colour, entries[0])) {
                index = 1;
            }
            if (BlockDistance(colour, entries[2]) < BlockDistance(colour, entries[index])) {
                index = 2;
            }
        }
        candidate.colourIndex[i] = uint8_t(index);
        candidate.error += colours[i].count * FastError(colour, entries[index], is1555);
    }
    if (best.error >= 0 && candidate.error >= best.error) {
        return;
    }
    uint32_t c0 = FastPack(e0, is1555);
    uint32_t c1 = FastPack(e1, is1555);
    // The decoder picks the palette by the endpoints' order: four colours
    // need c0 > c1, three colours c0 <= c1.
    if ((fourColours && c0 < c1) || (!fourColours && c0 > c1)) {
        std::swap(c0, c1);
        for (int i = 0; i < colourCount; ++i) {
            uint8_t& index = candidate.colourIndex[i];
            index = fourColours ? uint8_t(index ^ 1) : (index < 2 ? uint8_t(index ^ 1) : index);
        }
    }
    candidate.c0 = c0;
    candidate.c1 = c1;
    best = candidate;
}

void FastInterpolatedAlpha(uint8_t* destination, const uint8_t* block, int insideWidth, int insideHeight)
{
    uint32_t low = 255;
    uint32_t high = 0;
    for (int y = 0; y < insideHeight; ++y) {
        for (int x = 0; x < insideWidth; ++x) {
            const uint32_t alpha = block[(y * 4 + x) * 4 + 3];
            low = std::min(low, alpha);
            high = std::max(high, alpha);
        }
    }
    if (high <= low) {
        high = low;
    }
    uint32_t palette[8];
    const uint32_t a0 = high;
    const uint32_t a1 = high == low ? high : low;
    block_alpha_palette(a0, a1, palette);
    uint64_t bits = 0;
    for (int pixel = 0; pixel < 16; ++pixel) {
        const int x = pixel & 3;
        const int y = pixel >> 2;
        uint32_t chosen = 0;
        if (x < insideWidth && y < insideHeight) {
            const int32_t alpha = block[pixel * 4 + 3];
            int32_t nearest = 1 << 30;
            for (uint32_t entry = 0; entry < 8; ++entry) {
                const int32_t distance = std::abs(alpha - int32_t(palette[entry]));
                if (distance < nearest) {
                    nearest = distance;
                    chosen = entry;
                }
            }
        }
        bits |= uint64_t(chosen) << (3 * pixel);
    }
    destination[0] = uint8_t(a0);
    destination[1] = uint8_t(a1);
    for (int i = 0; i < 6; ++i) {
        destination[2 + i] = uint8_t(bits >> (8 * i));
    }
}

void FastColourBlock(uint8_t* destination, const uint8_t* block, int insideWidth, int insideHeight, bool is1555,
                     bool swapped)
{
    tFastColour colours[16];
    int colourCount = 0;
    uint8_t pixelColour[16] = {};
    bool transparent = false;
    for (int y = 0; y < insideHeight; ++y) {
        for (int x = 0; x < insideWidth; ++x) {
            const uint8_t* pixel = block + (y * 4 + x) * 4;
            const int32_t channels[3] = {pixel[2] >> 3, is1555 ? pixel[1] >> 3 : pixel[1] >> 2, pixel[0] >> 3};
            const uint32_t packed = FastPack(channels, is1555);
            transparent = transparent || pixel[3] < 64;
            int found = 0;
            while (found < colourCount && colours[found].packed != packed) {
                ++found;
            }
            if (found == colourCount) {
                std::memcpy(colours[found].channels, channels, sizeof channels);
                colours[found].packed = packed;
                colours[found].count = 0;
                ++colourCount;
            }
            ++colours[found].count;
            pixelColour[y * 4 + x] = uint8_t(found);
        }
    }
    tFastCandidate best;
    if (colourCount <= 1) {
        best.c0 = best.c1 = colourCount == 1 ? colours[0].packed : 0;
    } else if (colourCount == 2) {
        // Four colours (c0 > c1) when every pixel is opaque, else three.
        FastTryPair(colours, 2, 0, 1, !transparent, is1555, best);
    } else {
        for (int first = 0; first < colourCount; ++first) {
            for (int second = first + 1; second < colourCount; ++second) {
                if (!transparent) {
                    FastTryPair(colours, colourCount, first, second, true, is1555, best);
                }
                FastTryPair(colours, colourCount, first, second, false, is1555, best);
            }
        }
    }
    uint8_t indices[16] = {};
    for (int y = 0; y < insideHeight; ++y) {
        for (int x = 0; x < insideWidth; ++x) {
            indices[y * 4 + x] = colourCount <= 1 ? 0 : best.colourIndex[pixelColour[y * 4 + x]];
        }
    }
    block_write_colour(destination, best.c0, best.c1, indices, swapped);
}

} // namespace

bool block_is_stream(const uint8_t* bytes)
{
    const uint32_t id = ((uint32_t(bytes[0]) << 8) | bytes[1]) & ~kBlockIdLongForm;
    return id == kBlockIdColour || id == kBlockIdExplicitAlpha || id == kBlockIdInterpolatedAlpha ||
           id == kBlockIdSwapped;
}

uint32_t block_stream_id(const uint8_t* stream)
{
    return ((uint32_t(stream[0]) << 8) | stream[1]) & ~kBlockIdLongForm;
}

int32_t block_stream_block_bytes(const uint8_t* stream)
{
    const uint32_t id = block_stream_id(stream);
    return (id == kBlockIdExplicitAlpha || id == kBlockIdInterpolatedAlpha) ? 16 : 8;
}

uint64_t block_stream_block_count(const uint8_t* stream)
{
    const bool longForm = (stream[0] & 0x80) != 0;
    uint64_t size = 0;
    for (int i = 0; i < (longForm ? 4 : 3); ++i) {
        size = (size << 8) | stream[2 + i];
    }
    return size / 64;
}

bool block_stream_decode(const uint8_t* stream, size_t streamLength, uint64_t blockCount, uint8_t* blocks)
{
    if (streamLength < 8 || !block_is_stream(stream)) {
        return false;
    }
    const uint32_t id = block_stream_id(stream);
    const uint64_t blockBytes = uint64_t(block_stream_block_bytes(stream));
    if (blockCount > (streamLength - 8) / blockBytes) {
        return false;
    }
    const bool longForm = (stream[0] & 0x80) != 0;
    const uint32_t flags = stream[longForm ? 6 : 5];
    const bool swapped = id == kBlockIdSwapped;
    const bool is1555 = (flags & kBlockFlag1555) != 0;
    const uint8_t* in = stream + 8;
    for (uint64_t block = 0; block < blockCount; ++block, in += blockBytes) {
        uint8_t* out = blocks + block * 64;
        if (blockBytes == 16) {
            BlockDecodeColour(in + 8, false, is1555, out);
            if (id == kBlockIdExplicitAlpha) {
                BlockDecodeExplicitAlpha(in, out);
            } else {
                BlockDecodeInterpolatedAlpha(in, out);
            }
        } else {
            BlockDecodeColour(in, swapped, is1555, out);
        }
        if ((flags & kBlockFlagPremultiplied) != 0) {
            for (int pixel = 0; pixel < 16; ++pixel) {
                uint8_t* bytes = out + pixel * 4;
                const uint32_t alpha = bytes[3];
                if (alpha == 0) {
                    continue;
                }
                for (int channel = 0; channel < 3; ++channel) {
                    // A colour above its alpha is damage; it saturates.
                    bytes[channel] = uint8_t(std::min<uint32_t>(255, (bytes[channel] * 255u + 128) / alpha));
                }
            }
        }
    }
    return true;
}

void block_alpha_palette(uint32_t a0, uint32_t a1, uint32_t* palette)
{
    palette[0] = a0;
    palette[1] = a1;
    if (a0 > a1) {
        for (uint32_t i = 1; i <= 6; ++i) {
            palette[1 + i] = ((7 - i) * a0 + i * a1 + 3) / 7;
        }
    } else {
        for (uint32_t i = 1; i <= 4; ++i) {
            palette[1 + i] = ((5 - i) * a0 + i * a1 + 2) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
}

size_t block_encoded_length(int32_t width, int32_t height, int32_t alphaRequest)
{
    const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
    const bool withAlpha = (alphaRequest & (kBlockAlphaExplicit | kBlockAlphaInterpolated)) != 0;
    return 8 + blocks * (withAlpha ? 16 : 8);
}

void block_write_header(uint8_t* destination, uint64_t blockCount, int32_t alphaRequest)
{
    uint32_t id = kBlockIdColour;
    uint32_t flags = 0;
    if ((alphaRequest & kBlockAlphaExplicit) != 0) {
        id = kBlockIdExplicitAlpha;
        flags = kBlockFlagExplicitAlpha;
    } else if ((alphaRequest & kBlockAlphaInterpolated) != 0) {
        id = kBlockIdInterpolatedAlpha;
    } else if ((alphaRequest & kBlockRequestSwapped) != 0) {
        id = kBlockIdSwapped;
    }
    if ((alphaRequest & kBlockRequest1555) != 0) {
        flags |= kBlockFlag1555;
    }
    const uint64_t size = blockCount * 64;
    std::memset(destination, 0, 8);
    if (size > kBlockLongFormFrom) {
        id |= kBlockIdLongForm;
        destination[0] = uint8_t(id >> 8);
        destination[1] = uint8_t(id);
        for (int i = 0; i < 4; ++i) {
            destination[2 + i] = uint8_t(size >> (24 - 8 * i));
        }
        destination[6] = uint8_t(flags);
    } else {
        destination[0] = uint8_t(id >> 8);
        destination[1] = uint8_t(id);
        for (int i = 0; i < 3; ++i) {
            destination[2 + i] = uint8_t(size >> (16 - 8 * i));
        }
        destination[5] = uint8_t(flags);
    }
}

void block_write_explicit_alpha(uint8_t* destination, const uint8_t* block, int insideWidth, int insideHeight)
{
    for (int row = 0; row < 4; ++row) {
        uint32_t bits = 0;
        for (int x = 0; x < 4; ++x) {
            if (x < insideWidth && row < insideHeight) {
                bits |= ((uint32_t(block[(row * 4 + x) * 4 + 3]) * 15 + 128) / 255) << (4 * x);
            }
        }
        destination[2 * row] = uint8_t(bits);
        destination[2 * row + 1] = uint8_t(bits >> 8);
    }
}

void block_write_colour(uint8_t* destination, uint32_t c0, uint32_t c1, const uint8_t* indices, bool swapped)
{
    if (swapped) {
        destination[0] = uint8_t(c0 >> 8);
        destination[1] = uint8_t(c0);
        destination[2] = uint8_t(c1 >> 8);
        destination[3] = uint8_t(c1);
    } else {
        destination[0] = uint8_t(c0);
        destination[1] = uint8_t(c0 >> 8);
        destination[2] = uint8_t(c1);
        destination[3] = uint8_t(c1 >> 8);
    }
    for (int row = 0; row < 4; ++row) {
        uint32_t bits = 0;
        for (int x = 0; x < 4; ++x) {
            const uint32_t index = indices[row * 4 + x] & 3;
            bits |= swapped ? index << (6 - 2 * x) : index << (2 * x);
        }
        destination[4 + row] = uint8_t(bits);
    }
}

size_t block_encode_fast(uint8_t* destination, const uint8_t* blocks, int32_t width, int32_t height,
                         int32_t alphaRequest)
{
    const int32_t across = (width + 3) / 4;
    const int32_t down = (height + 3) / 4;
    const uint64_t blockCount = uint64_t(across) * uint64_t(down);
    block_write_header(destination, blockCount, alphaRequest);
    const bool explicitAlpha = (alphaRequest & kBlockAlphaExplicit) != 0;
    const bool interpolatedAlpha = !explicitAlpha && (alphaRequest & kBlockAlphaInterpolated) != 0;
    const bool is1555 = (alphaRequest & kBlockRequest1555) != 0;
    const bool swapped = !explicitAlpha && !interpolatedAlpha && (alphaRequest & kBlockRequestSwapped) != 0;
    uint8_t* out = destination + 8;
    for (int32_t by = 0; by < down; ++by) {
        for (int32_t bx = 0; bx < across; ++bx) {
            const uint8_t* block = blocks + (uint64_t(by) * uint64_t(across) + uint64_t(bx)) * 64;
            const int insideWidth = std::min(4, width - bx * 4);
            const int insideHeight = std::min(4, height - by * 4);
            if (explicitAlpha) {
                block_write_explicit_alpha(out, block, insideWidth, insideHeight);
                out += 8;
            } else if (interpolatedAlpha) {
                FastInterpolatedAlpha(out, block, insideWidth, insideHeight);
                out += 8;
            }
            FastColourBlock(out, block, insideWidth, insideHeight, is1555, swapped);
            out += 8;
        }
    }
    return size_t(out - destination);
}
