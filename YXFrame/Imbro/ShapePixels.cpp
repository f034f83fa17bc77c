// Pixel codes of shape-file records: classes, bits per pixel, the unpack
// and pack rules, and the counting routines over record heads.

#include "YXFrame/Imbro/ShapePixels.h"

#include "YXFrame/Imbro/ShapeLz77.h"

#include <cmath>
#include <cstring>

namespace {

bool PixelCodeIn(uint8_t code, const uint8_t* list, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (list[i] == code) {
            return true;
        }
    }
    return false;
}

void ShapeSetPixel(uint8_t* bgra, uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha)
{
    bgra[0] = uint8_t(blue);
    bgra[1] = uint8_t(green);
    bgra[2] = uint8_t(red);
    bgra[3] = uint8_t(alpha);
}

// (c x scale + 128) / 255: an 8-bit channel rounded onto a grid of scale steps.
uint32_t PixelNarrow(uint32_t channel, uint32_t scale)
{
    return (channel * scale + 128) / 255;
}

} // namespace

int32_t shape_code_class(uint8_t code)
{
    const uint8_t c = code & 0x7F;
    if ((c >= 1 && c <= 5) || (c >= 16 && c <= 22) || (c >= 24 && c <= 26) || c == 28 || c == 30 ||
        (c >= 64 && c <= 68) || (c >= 88 && c <= 94) || (c >= 96 && c <= 104) || c == 106 || c == 108 ||
        c == 109 || (c >= 120 && c <= 123) || (c >= 125 && c <= 127)) {
        return kShapeClassBitmap;
    }
    if ((c >= 32 && c <= 36) || (c >= 39 && c <= 42) || (c >= 44 && c <= 46) || (c >= 48 && c <= 51) || c == 56 ||
        c == 57) {
        return kShapeClassPalette;
    }
    switch (c) {
    case kShapeCodePairs:
        return kShapeClassPairs;
    case kShapeCodeComment:
        return kShapeClassComment;
    case kShapeCodeMetalBin:
        return kShapeClassMetalBin;
    case kShapeCodeUserData:
        return kShapeClassUserData;
    default:
        return kShapeClassNone;
    }
}

bool shape_code_known(uint8_t code)
{
    return shape_code_class(code) != kShapeClassNone;
}

int32_t shape_bits_of_code(uint8_t code)
{
    static const uint8_t kFour[] = {1, 16, 24, 64, 88, 121, 122};
    static const uint8_t kFifteen[] = {3, 21, 32, 50, 57, 90, 126};
    static const uint8_t kSixteen[] = {19, 20, 26, 30, 35, 39, 40, 41, 45, 48, 49,
                                       66, 91, 92, 96, 99, 101, 103, 104, 109, 120};
    static const uint8_t kTwentyFour[] = {4, 34, 36, 67, 93, 102, 127};
    static const uint8_t kThirtyTwo[] = {5, 22, 33, 42, 44, 46, 51, 56, 94, 97, 98, 106, 125};
    const uint8_t c = code & 0x7F;
    if (c == 68) {
        return 1;
    }
    if (c == 28 || c == 108) {
        return 12;
    }
    if (PixelCodeIn(c, kFour, sizeof kFour)) {
        return 4;
    }
    if (PixelCodeIn(c, kFifteen, sizeof kFifteen)) {
        return 15;
    }
    if (PixelCodeIn(c, kSixteen, sizeof kSixteen)) {
        return 16;
    }
    if (PixelCodeIn(c, kTwentyFour, sizeof kTwentyFour)) {
        return 24;
    }
    if (PixelCodeIn(c, kThirtyTwo, sizeof kThirtyTwo)) {
        return 32;
    }
    return 8;
}

int32_t shape_code_bits(const uint8_t* record)
{
    return shape_bits_of_code(record[0]);
}

bool shape_code_indexed(uint8_t code)
{
    static const uint8_t kIndexed[] = {1, 2, 16, 17, 18, 24, 25, 64, 65, 68, 88, 89, 100, 121, 122, 123};
    return PixelCodeIn(code & 0x7F, kIndexed, sizeof kIndexed);
}

int32_t shape_palette_count(const uint8_t* paletteRecord, int32_t* first, int32_t bits)
{
    if (first != nullptr) {
        *first = 0;
    }
    const int32_t limit = (bits >= 1 && bits <= 8) ? (1 << bits) : 255;
    const int32_t whole = (bits >= 1 && bits <= 8) ? (1 << bits) : 256;
    int32_t count = shape_record_word(paletteRecord, 24);
    if (count == 0 || count < 0) {
        return whole;
    }
    if (count > 256) {
        count = 256;
    }
    if (count > limit) {
        count = whole;
    }
    return count;
}

int32_t shape_mip_levels_of(const uint8_t* record)
{
    const uint32_t field = (shape_record_flags(record) >> 20) & 0xF;
    if (field == 0 || field == 15) {
        return 1;
    }
    const int64_t width = shape_record_word(record, 24);
    return width >= (int64_t(1) << field) ? int32_t(field) + 1 : 1;
}

int32_t shape_mip_levels(uint8_t* record, int32_t newCount)
{
    const int32_t levels = shape_mip_levels_of(record);
    if (newCount > 0) {
        const uint32_t flags = (shape_record_flags(record) & ~0xF00000u) | ((uint32_t(newCount - 1) & 0xF) << 20);
        shape_put_le(record + 1, flags, 3);
    }
    return levels;
}

int32_t shape_stream_kind_of_bytes(const uint8_t* payload)
{
    const uint32_t id = shape_get_be(payload, 2);
    switch (id) {
    case 0x18FB:
    case 0x1AFB:
    case 0x1CFB:
    case 0x28FB:
    case 0x98FB:
    case 0x9AFB:
    case 0x9CFB:
    case 0xA8FB:
        return kShapeStreamBlocks;
    default:
        break;
    }
    if (lz77_is_stream(payload)) {
        return kShapeStreamLz77;
    }
    return payload[0] == 'G' && payload[1] == 'M' ? kShapeStreamDct : kShapeStreamNone;
}

int32_t shape_stream_kind(const uint8_t* record)
{
    if ((shape_record_flags(record) & kShapeFlagCompressed) == 0) {
        return kShapeStreamNone;
    }
    return shape_stream_kind_of_bytes(record + shape_get_le(record + 8, 4));
}

bool shape_is_stream_kind(const uint8_t* record, int32_t kind)
{
    return shape_stream_kind(record) == kind;
}

bool shape_is_mip_name(const char* text, int32_t length)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const size_t textLength = std::strlen(text);
    if (textLength >= 3 && text[0] == 'm' && text[1] == 'm' && digit(text[2])) {
        return true;
    }
    if (length != 0 && length <= 4) {
        return false;
    }
    const int64_t positions = length == 0 ? int64_t(textLength) - 3 : int64_t(length);
    for (int64_t at = 0; at < positions && size_t(at) + 4 <= textLength; ++at) {
        if (text[at] == '_' && text[at + 1] == 'm' && text[at + 2] == 'm' && digit(text[at + 3])) {
            return true;
        }
    }
    return false;
}

// ---- Pixel rules -----------------------------------------------------------------------

uint32_t shape_expand(uint32_t value, int bits)
{
    const uint32_t top = (1u << bits) - 1;
    return (value * 255 + (top + 1) / 2) / top;
}

void unpack_a1r5g5b5(uint32_t value, uint8_t* bgra)
{
    ShapeSetPixel(bgra, shape_expand(value & 31, 5), shape_expand((value >> 5) & 31, 5), shape_expand((value >> 10) & 31, 5),
             (value & 0x8000) != 0 ? 255 : 0);
}

void unpack_a1b5g5r5(uint32_t value, uint8_t* bgra)
{
    ShapeSetPixel(bgra, shape_expand((value >> 10) & 31, 5), shape_expand((value >> 5) & 31, 5), shape_expand(value & 31, 5),
             (value & 0x8000) != 0 ? 255 : 0);
}

void unpack_r5g6b5(uint32_t value, uint8_t* bgra)
{
    ShapeSetPixel(bgra, shape_expand(value & 31, 5), shape_expand((value >> 5) & 63, 6), shape_expand((value >> 11) & 31, 5),
             255);
}

void unpack_r6g5b5(uint32_t value, uint8_t* bgra)
{
    ShapeSetPixel(bgra, shape_expand(value & 31, 5), shape_expand((value >> 5) & 31, 5), shape_expand((value >> 10) & 63, 6),
             255);
}

void unpack_a4r4g4b4(uint32_t value, uint8_t* bgra)
{
    ShapeSetPixel(bgra, shape_expand(value & 15, 4), shape_expand((value >> 4) & 15, 4), shape_expand((value >> 8) & 15, 4),
             shape_expand((value >> 12) & 15, 4));
}

void unpack_rgb5a3(uint32_t value, uint8_t* bgra)
{
    if ((value & 0x8000) != 0) {
        ShapeSetPixel(bgra, shape_expand(value & 31, 5), shape_expand((value >> 5) & 31, 5),
                 shape_expand((value >> 10) & 31, 5), 255);
    } else {
        ShapeSetPixel(bgra, shape_expand(value & 15, 4), shape_expand((value >> 4) & 15, 4),
                 shape_expand((value >> 8) & 15, 4), shape_expand((value >> 12) & 7, 3));
    }
}

void unpack_a8l8(uint32_t value, uint8_t* bgra)
{
    const uint32_t grey = value & 0xFF;
    ShapeSetPixel(bgra, grey, grey, grey, (value >> 8) & 0xFF);
}

void unpack_b5g5r5_stp(uint32_t value, uint8_t* bgra)
{
    if (value == 0) {
        ShapeSetPixel(bgra, 0, 0, 0, 0);
        return;
    }
    ShapeSetPixel(bgra, shape_expand((value >> 10) & 31, 5), shape_expand((value >> 5) & 31, 5), shape_expand(value & 31, 5),
             (value & 0x8000) != 0 ? 128 : 255);
}

void unpack_a6r6g6b6(uint32_t value, uint8_t* bgra)
{
    ShapeSetPixel(bgra, shape_expand(value & 63, 6), shape_expand((value >> 6) & 63, 6), shape_expand((value >> 12) & 63, 6),
             shape_expand((value >> 18) & 63, 6));
}

void unpack_a2r10g10b10(uint32_t value, uint8_t* bgra)
{
    ShapeSetPixel(bgra, shape_expand(value & 1023, 10), shape_expand((value >> 10) & 1023, 10),
             shape_expand((value >> 20) & 1023, 10), shape_expand((value >> 30) & 3, 2));
}

uint32_t pack_a1r5g5b5(const uint8_t* bgra)
{
    return (uint32_t(bgra[3] >> 7) << 15) | (uint32_t(bgra[2] >> 3) << 10) | (uint32_t(bgra[1] >> 3) << 5) |
           uint32_t(bgra[0] >> 3);
}

uint32_t pack_a1b5g5r5(const uint8_t* bgra)
{
    return (((uint32_t(bgra[3]) + 128) / 255) << 15) | (uint32_t(bgra[0] >> 3) << 10) | (uint32_t(bgra[1] >> 3) << 5) |
           uint32_t(bgra[2] >> 3);
}

uint32_t pack_r5g6b5(const uint8_t* bgra)
{
    return (uint32_t(bgra[2] >> 3) << 11) | (uint32_t(bgra[1] >> 2) << 5) | uint32_t(bgra[0] >> 3);
}

uint32_t pack_r6g5b5(const uint8_t* bgra)
{
    return (uint32_t(bgra[2] >> 2) << 10) | (uint32_t(bgra[1] >> 3) << 5) | uint32_t(bgra[0] >> 3);
}

uint32_t pack_b5g5r5_stp(const uint8_t* bgra)
{
    const uint32_t alpha = bgra[3];
    if (alpha <= 62) {
        return 0;
    }
    const uint32_t value = (uint32_t(bgra[0] >> 3) << 10) | (uint32_t(bgra[1] >> 3) << 5) | uint32_t(bgra[2] >> 3);
    if (alpha <= 190) {
        return value | 0x8000;
    }
    // An opaque black would read back as transparent.
    return value == 0 ? 0x0400 : value;
}

uint32_t pack_a4r4g4b4(const uint8_t* bgra)
{
    uint32_t alpha = PixelNarrow(bgra[3], 15);
    if (bgra[3] != 0 && alpha == 0) {
        alpha = 1;
    }
    return (alpha << 12) | (PixelNarrow(bgra[2], 15) << 8) | (PixelNarrow(bgra[1], 15) << 4) | PixelNarrow(bgra[0], 15);
}

uint32_t pack_a6r6g6b6(const uint8_t* bgra)
{
    uint32_t alpha = PixelNarrow(bgra[3], 63);
    if (bgra[3] != 0 && alpha == 0) {
        alpha = 1;
    }
    return (alpha << 18) | (PixelNarrow(bgra[2], 63) << 12) | (PixelNarrow(bgra[1], 63) << 6) |
           PixelNarrow(bgra[0], 63);
}

uint32_t pack_a2r10g10b10(const uint8_t* bgra)
{
    return (PixelNarrow(bgra[3], 3) << 30) | (PixelNarrow(bgra[2], 1023) << 20) | (PixelNarrow(bgra[1], 1023) << 10) |
           PixelNarrow(bgra[0], 1023);
}

uint32_t pack_rgb5a3(const uint8_t* bgra)
{
    if (bgra[3] > 236) {
        return 0x8000 | (uint32_t(bgra[2] >> 3) << 10) | (uint32_t(bgra[1] >> 3) << 5) | uint32_t(bgra[0] >> 3);
    }
    return (PixelNarrow(bgra[3], 7) << 12) | (PixelNarrow(bgra[2], 15) << 8) | (PixelNarrow(bgra[1], 15) << 4) |
           PixelNarrow(bgra[0], 15);
}

uint32_t shape_grey(const uint8_t* bgra)
{
    return uint32_t(std::floor(0.299 * bgra[2] + 0.587 * bgra[1] + 0.114 * bgra[0] + 0.5));
}

uint32_t pack_l8(const uint8_t* bgra)
{
    return shape_grey(bgra);
}

uint32_t pack_a4l4(const uint8_t* bgra)
{
    return (uint32_t(bgra[3]) & 0xF0) | (shape_grey(bgra) >> 4);
}

uint32_t pack_a8l8(const uint8_t* bgra)
{
    return (uint32_t(bgra[3]) << 8) | shape_grey(bgra);
}

int32_t shape_palette_code(int32_t a, int32_t r, int32_t g, int32_t b, bool wideRgb)
{
    if (!wideRgb) {
        if (a <= 2 && r <= 5) {
            if (g > 5) {
                if (g <= 6 && b <= 5) {
                    return 41;
                }
            } else if (b <= 5) {
                return 45;
            }
        }
        return (a > 0 || r > 8 || g > 8 || b > 8) ? 42 : 36;
    }
    if (a <= 2) {
        if (r <= 5) {
            if (g <= 6) {
                if (g == 6 && b <= 5) {
                    return 41;
                }
                if (g <= 5 && b <= 5) {
                    return 45;
                }
                if (b <= 6) {
                    return 34;
                }
                if (b <= 8) {
                    return 36;
                }
            } else if (g <= 8 && b <= 8) {
                return 36;
            }
        } else if (r == 6) {
            if (g <= 6) {
                if (b <= 6) {
                    return 34;
                }
                if (b <= 8) {
                    return 36;
                }
            } else if (g <= 8 && b <= 8) {
                return 36;
            }
        } else if (r <= 8) {
            if (g <= 8 && b <= 8) {
                return 36;
            }
        } else {
            return 42;
        }
    }
    if (r > 5) {
        return 42;
    }
    if (g > 5) {
        return (g == 6 && b <= 5) ? 44 : 42;
    }
    return b <= 5 ? 46 : 42;
}

void shape_unpack_pixel(uint8_t code, size_t* sourceOffset, size_t* destinationOffset, uint8_t* destination,
                        const uint8_t* source, int32_t* pixelIndex)
{
    const uint8_t c = code & 0x7F;
    const uint8_t* in = source + *sourceOffset;
    uint8_t* out = destination + *destinationOffset;
    const int32_t index = *pixelIndex;
    ++*pixelIndex;
    size_t sourceStep = 0;
    size_t destinationStep = 4;
    switch (c) {
    case 1:
    case 64:
    case 121:
        out[0] = (index & 1) == 0 ? (in[0] & 15) : (in[0] >> 4);
        sourceStep = (index & 1);
        destinationStep = 1;
        break;
    case 16:
    case 24:
    case 88:
    case 122:
        out[0] = (index & 1) == 0 ? (in[0] >> 4) : (in[0] & 15);
        sourceStep = (index & 1);
        destinationStep = 1;
        break;
    case 68:
        out[0] = (in[0] >> (7 - (index & 7))) & 1;
        sourceStep = (index & 7) == 7 ? 1 : 0;
        destinationStep = 1;
        break;
    case 3:
        unpack_a1b5g5r5(shape_get_le(in, 2), out);
        sourceStep = 2;
        break;
    case 126:
        unpack_a1r5g5b5(shape_get_le(in, 2), out);
        sourceStep = 2;
        break;
    case 90:
        unpack_a1r5g5b5(shape_get_be(in, 2), out);
        sourceStep = 2;
        break;
    case 120:
        unpack_r5g6b5(shape_get_le(in, 2), out);
        sourceStep = 2;
        break;
    case 20:
    case 91:
        unpack_r5g6b5(shape_get_be(in, 2), out);
        sourceStep = 2;
        break;
    case 103:
        unpack_r6g5b5(shape_get_le(in, 2), out);
        sourceStep = 2;
        break;
    case 109:
        unpack_a4r4g4b4(shape_get_le(in, 2), out);
        sourceStep = 2;
        break;
    case 92:
        unpack_a4r4g4b4(shape_get_be(in, 2), out);
        sourceStep = 2;
        break;
    case 21:
        unpack_rgb5a3(shape_get_be(in, 2), out);
        sourceStep = 2;
        break;
    case 19:
        unpack_a8l8(shape_get_be(in, 2), out);
        sourceStep = 2;
        break;
    case 101:
        ShapeSetPixel(out, in[0], in[0], in[0], in[1]);
        sourceStep = 2;
        break;
    case 66:
        unpack_b5g5r5_stp(shape_get_le(in, 2), out);
        sourceStep = 2;
        break;
    case 26:
        // No rule: the pixel stays as it was.
        sourceStep = 2;
        break;
    case 4:
    case 67:
    case 93:
        ShapeSetPixel(out, in[2], in[1], in[0], 255);
        sourceStep = 3;
        break;
    case 127:
        ShapeSetPixel(out, in[0], in[1], in[2], 255);
        sourceStep = 3;
        break;
    case 102:
        unpack_a6r6g6b6(shape_get_le(in, 3), out);
        sourceStep = 3;
        break;
    case 5:
        ShapeSetPixel(out, in[2], in[1], in[0], in[3]);
        sourceStep = 4;
        break;
    case 22:
    case 94:
        ShapeSetPixel(out, in[3], in[2], in[1], in[0]);
        sourceStep = 4;
        break;
    case 125:
        ShapeSetPixel(out, in[0], in[1], in[2], in[3]);
        sourceStep = 4;
        break;
    case 106:
        unpack_a2r10g10b10(shape_get_le(in, 4), out);
        sourceStep = 4;
        break;
    default:
        // The 8-bit index codes.
        out[0] = in[0];
        sourceStep = 1;
        destinationStep = 1;
        break;
    }
    *sourceOffset += sourceStep;
    *destinationOffset += destinationStep;
}
