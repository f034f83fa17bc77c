#pragma once

// Pixel codes of shape-file records (desktop platform kind): the class and
// bits per pixel of each code, the rules that turn a stored pixel into blue,
// green, red, alpha bytes and back, and the small routines over a record
// head that count palette entries and mip levels and tell a compressed
// payload's kind.
//
// A record head: code byte, 24-bit little-endian flags, next offset, data
// offset, data byte count; bitmap heads go on with hot-spot x and y, width
// and height (little-endian 32-bit words at 16, 20, 24 and 28).

#include <cstddef>
#include <cstdint>

// ---- Codes -----------------------------------------------------------------------------

constexpr int32_t kShapeClassNone = 0;
constexpr int32_t kShapeClassBitmap = 1;
constexpr int32_t kShapeClassPalette = 2;
constexpr int32_t kShapeClassPairs = 3;
constexpr int32_t kShapeClassComment = 4;
constexpr int32_t kShapeClassMetalBin = 8;
// The user-data record: readers know it so that a chain goes on past it.
constexpr int32_t kShapeClassUserData = 16;

constexpr uint8_t kShapeCodeUserData = 107;
constexpr uint8_t kShapeCodeComment = 111;
constexpr uint8_t kShapeCodePairs = 124;
constexpr uint8_t kShapeCodeMetalBin = 105;

// The class of code AND 0x7F.
int32_t shape_code_class(uint8_t code);
bool shape_code_known(uint8_t code);
// Bits per pixel of a code (15-bit codes answer 15).
int32_t shape_bits_of_code(uint8_t code);
// Bits per pixel of the record's code.
int32_t shape_code_bits(const uint8_t* record);
// Bytes per pixel rule: 15-bit codes count 16.
inline int32_t shape_storage_bits(int32_t bits)
{
    return bits == 15 ? 16 : bits;
}
// True for the codes a reader outputs as one index byte per pixel.
bool shape_code_indexed(uint8_t code);

// ---- Record head fields ----------------------------------------------------------------

inline uint32_t shape_get_le(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}
inline void shape_put_le(uint8_t* bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes[i] = uint8_t(value >> (8 * i));
    }
}
inline uint32_t shape_get_be(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}
inline uint32_t shape_record_flags(const uint8_t* record)
{
    return shape_get_le(record + 1, 3);
}
inline int32_t shape_record_word(const uint8_t* record, int offset)
{
    return int32_t(shape_get_le(record + offset, 4));
}
// A hot-spot word: its low 12 bits as a signed number.
inline int32_t shape_hot_spot(uint32_t word)
{
    const int32_t low = int32_t(word & 0xFFF);
    return low >= 2048 ? low - 4096 : low;
}

constexpr uint32_t kShapeFlagCompressed = 0x2;
constexpr uint32_t kShapeFlagCubeMap = 0x100;
constexpr uint32_t kShapeFlagSwizzled = 0x4000;

// ---- Counting --------------------------------------------------------------------------

// Entries of a palette record for a bitmap of the given bits; first gets 0.
int32_t shape_palette_count(const uint8_t* paletteRecord, int32_t* first, int32_t bits);
// Levels the record holds (flags bits 20-23 plus one, when that field is
// neither 0 nor 15 and the width reaches 2 to its power; else 1). A new
// count, when above 0, is written into the field; the answer is the count
// as it was.
int32_t shape_mip_levels(uint8_t* record, int32_t newCount = 0);
int32_t shape_mip_levels_of(const uint8_t* record);

constexpr int32_t kShapeStreamNone = 0;
constexpr int32_t kShapeStreamLz77 = 2;
constexpr int32_t kShapeStreamBlocks = 3;
constexpr int32_t kShapeStreamDct = 4;
// The kind of the record's compressed payload; reads the two bytes at the
// record's data offset, which the caller has checked lie inside it.
int32_t shape_stream_kind(const uint8_t* record);
bool shape_is_stream_kind(const uint8_t* record, int32_t kind);
// The kind the first two payload bytes name (0 for none).
int32_t shape_stream_kind_of_bytes(const uint8_t* payload);

// True for a level name: "mm" and a digit at the start, or (for a length
// above 4) "_mm" and a digit starting at one of the first length positions;
// a length of 0 means the text's length minus 3.
bool shape_is_mip_name(const char* text, int32_t length);

// ---- Pixel rules -----------------------------------------------------------------------

// Expands an n-bit value to 8 bits: (v x 255 + (2^n - 1) / 2 rounded) / (2^n - 1).
uint32_t shape_expand(uint32_t value, int bits);

// Unpack rules: a stored value to blue, green, red, alpha bytes.
void unpack_a1r5g5b5(uint32_t value, uint8_t* bgra);
void unpack_a1b5g5r5(uint32_t value, uint8_t* bgra);
void unpack_r5g6b5(uint32_t value, uint8_t* bgra);
void unpack_r6g5b5(uint32_t value, uint8_t* bgra);
void unpack_a4r4g4b4(uint32_t value, uint8_t* bgra);
void unpack_rgb5a3(uint32_t value, uint8_t* bgra);
void unpack_a8l8(uint32_t value, uint8_t* bgra);
void unpack_b5g5r5_stp(uint32_t value, uint8_t* bgra);
void unpack_a6r6g6b6(uint32_t value, uint8_t* bgra);
void unpack_a2r10g10b10(uint32_t value, uint8_t* bgra);

// Pack rules: blue, green, red, alpha bytes to a stored value.
uint32_t pack_a1r5g5b5(const uint8_t* bgra);
uint32_t pack_a1b5g5r5(const uint8_t* bgra);
uint32_t pack_r5g6b5(const uint8_t* bgra);
uint32_t pack_r6g5b5(const uint8_t* bgra);
uint32_t pack_b5g5r5_stp(const uint8_t* bgra);
uint32_t pack_a4r4g4b4(const uint8_t* bgra);
uint32_t pack_a6r6g6b6(const uint8_t* bgra);
uint32_t pack_a2r10g10b10(const uint8_t* bgra);
uint32_t pack_rgb5a3(const uint8_t* bgra);
// Grey 0.299 R + 0.587 G + 0.114 B, rounded half up.
uint32_t shape_grey(const uint8_t* bgra);
uint32_t pack_l8(const uint8_t* bgra);
uint32_t pack_a4l4(const uint8_t* bgra);
uint32_t pack_a8l8(const uint8_t* bgra);

// The palette code for a written palette from the alpha, red, green and
// blue bit counts; wideRgb is the 0x400000 image flag.
int32_t shape_palette_code(int32_t alphaBits, int32_t redBits, int32_t greenBits, int32_t blueBits, bool wideRgb);

// Converts one stored pixel of a bitmap code into the reader's output form
// (an index byte, or blue, green, red, alpha) and advances the offsets: for
// 4-bit codes the source offset moves every second pixel, for code 68 every
// eighth; pixelIndex counts the pixels of the row. Code 26 has no rule: it
// writes nothing and moves the destination past the pixel.
void shape_unpack_pixel(uint8_t code, size_t* sourceOffset, size_t* destinationOffset, uint8_t* destination,
                        const uint8_t* source, int32_t* pixelIndex);
