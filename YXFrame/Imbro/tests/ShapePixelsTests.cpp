#include "YXFrame/Imbro/ShapePixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

typedef std::vector<uint8_t> tBytes;

tBytes Unpack(void (*rule)(uint32_t, uint8_t*), uint32_t value)
{
    tBytes bgra(4);
    rule(value, bgra.data());
    return bgra;
}

TEST(ShapePixels, UnpackRules)
{
    const struct {
        const char* what;
        void (*rule)(uint32_t, uint8_t*);
        uint32_t value;
        tBytes bgra;
    } cases[] = {
        {"a1r5g5b5", unpack_a1r5g5b5, 0x8000 | (31 << 10) | (1 << 5) | 16, {132, 8, 255, 255}},
        {"a1b5g5r5", unpack_a1b5g5r5, (31 << 10) | 2, {255, 0, 16, 0}},
        {"r5g6b5", unpack_r5g6b5, (31 << 11) | (32 << 5) | 1, {8, 130, 255, 255}},
        {"r6g5b5", unpack_r6g5b5, (63 << 10) | (16 << 5), {0, 132, 255, 255}},
        {"a4r4g4b4", unpack_a4r4g4b4, 0x8F10, {0, 17, 255, 136}},
        // The rule e(1, 3) = (255 + 4) / 7 gives 37.
        {"rgb5a3 translucent", unpack_rgb5a3, 0x1000, {0, 0, 0, 37}},
        {"rgb5a3 opaque", unpack_rgb5a3, 0x8000 | (31 << 10), {0, 0, 255, 255}},
        {"a8l8", unpack_a8l8, 0x7F40, {64, 64, 64, 127}},
        {"b5g5r5 zero is transparent black", unpack_b5g5r5_stp, 0, {0, 0, 0, 0}},
        {"b5g5r5 half transparent", unpack_b5g5r5_stp, 0x8000 | 31, {0, 0, 255, 128}},
        {"b5g5r5 opaque", unpack_b5g5r5_stp, 0x0400, {8, 0, 0, 255}},
        {"a6r6g6b6", unpack_a6r6g6b6, (63u << 18) | (32 << 12) | 1, {4, 0, 130, 255}},
        {"a2r10g10b10", unpack_a2r10g10b10, (1u << 30) | (1023u << 20) | 512, {128, 0, 255, 85}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Unpack(c.rule, c.value), c.bgra) << c.what;
    }
}

TEST(ShapePixels, PackRules)
{
    const struct {
        const char* what;
        uint32_t (*rule)(const uint8_t*);
        tBytes bgra;
        uint32_t value;
    } cases[] = {
        {"a1r5g5b5", pack_a1r5g5b5, {8, 16, 255, 128}, 0x8000 | (31 << 10) | (2 << 5) | 1},
        {"a1b5g5r5 rounds alpha", pack_a1b5g5r5, {255, 0, 8, 126}, (31 << 10) | 1},
        {"r5g6b5", pack_r5g6b5, {255, 4, 8, 0}, (1 << 11) | (1 << 5) | 31},
        {"r6g5b5", pack_r6g5b5, {0, 0, 255, 0}, 63u << 10},
        {"b5g5r5 clear below 63", pack_b5g5r5_stp, {255, 255, 255, 62}, 0},
        {"b5g5r5 half", pack_b5g5r5_stp, {0, 0, 255, 190}, 0x8000 | 31},
        {"b5g5r5 opaque black is not transparent", pack_b5g5r5_stp, {0, 0, 0, 255}, 0x0400},
        {"a4r4g4b4 keeps a small alpha", pack_a4r4g4b4, {0, 0, 0, 8}, 0x1000},
        {"a4r4g4b4", pack_a4r4g4b4, {255, 17, 0, 255}, 0xF01F},
        {"a6r6g6b6 keeps a small alpha", pack_a6r6g6b6, {0, 0, 0, 2}, 1u << 18},
        {"a2r10g10b10", pack_a2r10g10b10, {255, 0, 0, 255}, (3u << 30) | 1023},
        {"rgb5a3 opaque above 236", pack_rgb5a3, {0, 0, 255, 237}, 0x8000 | (31 << 10)},
        {"rgb5a3 translucent", pack_rgb5a3, {0, 0, 255, 236}, (6 << 12) | (15 << 8)},
        {"l8", pack_l8, {0, 0, 255, 0}, 76},
        {"a4l4", pack_a4l4, {255, 255, 255, 0x9C}, 0x9F},
        {"a8l8", pack_a8l8, {0, 255, 0, 0x20}, 0x2000 | 150},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rule(c.bgra.data()), c.value) << c.what;
    }
    // An opaque black packed with transparency unpacks near black, opaque.
    const tBytes black = {0, 0, 0, 255};
    EXPECT_EQ(Unpack(unpack_b5g5r5_stp, pack_b5g5r5_stp(black.data())), (tBytes{8, 0, 0, 255}));
}

TEST(ShapePixels, CodeClassesAndBits)
{
    const struct {
        uint8_t code;
        int32_t recordClass;
        int32_t bits;
    } cases[] = {
        {68, kShapeClassBitmap, 1},     {1, kShapeClassBitmap, 4},        {0x80 | 122, kShapeClassBitmap, 4},
        {123, kShapeClassBitmap, 8},    {28, kShapeClassBitmap, 12},      {126, kShapeClassBitmap, 15},
        {96, kShapeClassBitmap, 16},    {26, kShapeClassBitmap, 16},      {127, kShapeClassBitmap, 24},
        {97, kShapeClassBitmap, 32},    {33, kShapeClassPalette, 32},     {51, kShapeClassPalette, 32},
        {124, kShapeClassPairs, 8},     {111, kShapeClassComment, 8},     {105, kShapeClassMetalBin, 8},
        {107, kShapeClassUserData, 8},  {0, kShapeClassNone, 8},          {110, kShapeClassNone, 8},
        {95, kShapeClassNone, 8},       {0x80 | 110, kShapeClassNone, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shape_code_class(c.code), c.recordClass) << int(c.code);
        EXPECT_EQ(shape_code_known(c.code), c.recordClass != kShapeClassNone) << int(c.code);
        EXPECT_EQ(shape_bits_of_code(c.code), c.bits) << int(c.code);
    }
}

tBytes Head(uint8_t code, uint32_t flags, uint32_t width, uint32_t height = 1)
{
    tBytes record(48, 0);
    record[0] = code;
    shape_put_le(record.data() + 1, flags, 3);
    shape_put_le(record.data() + 8, 32, 4);
    shape_put_le(record.data() + 24, width, 4);
    shape_put_le(record.data() + 28, height, 4);
    return record;
}

TEST(ShapePixels, CountsOfPaletteEntriesAndLevels)
{
    const struct {
        int32_t entries;
        int32_t bits;
        int32_t count;
    } palettes[] = {{0, 8, 256}, {300, 8, 256}, {-3, 4, 16}, {20, 4, 16}, {16, 8, 16}, {256, 16, 256}};
    for (const auto& c : palettes) {
        const tBytes record = Head(42, 1, uint32_t(c.entries));
        int32_t first = -1;
        EXPECT_EQ(shape_palette_count(record.data(), &first, c.bits), c.count) << c.entries << " " << c.bits;
        EXPECT_EQ(first, 0);
    }
    const struct {
        uint32_t field;
        uint32_t width;
        int32_t levels;
    } levels[] = {{15, 1 << 20, 1}, {0, 128, 1}, {7, 64, 1}, {7, 128, 8}, {1, 2, 2}};
    for (const auto& c : levels) {
        tBytes record = Head(123, 1 | (c.field << 20), c.width, 4);
        EXPECT_EQ(shape_mip_levels_of(record.data()), c.levels) << c.field << " " << c.width;
    }
    tBytes record = Head(123, 0x4001, 128, 128);
    EXPECT_EQ(shape_mip_levels(record.data(), 8), 1);
    EXPECT_EQ(shape_record_flags(record.data()), 0x704001u);
    EXPECT_EQ(shape_mip_levels(record.data()), 8);
}

TEST(ShapePixels, StreamKindsAndMipNames)
{
    const struct {
        uint8_t first;
        uint8_t second;
        uint32_t flags;
        int32_t kind;
    } kinds[] = {{0x10, 0xFB, 2, kShapeStreamLz77},   {0x91, 0xFB, 2, kShapeStreamLz77},
                 {0x1A, 0xFB, 2, kShapeStreamBlocks}, {0xA8, 0xFB, 2, kShapeStreamBlocks},
                 {'G', 'M', 2, kShapeStreamDct},      {'G', 'M', 0, kShapeStreamNone},
                 {0x12, 0xFB, 2, kShapeStreamNone}};
    for (const auto& c : kinds) {
        tBytes record = Head(120, c.flags, 4, 4);
        record[32] = c.first;
        record[33] = c.second;
        EXPECT_EQ(shape_stream_kind(record.data()), c.kind) << int(c.first);
        EXPECT_TRUE(shape_is_stream_kind(record.data(), c.kind));
    }
    const struct {
        const char* text;
        int32_t length;
        bool level;
    } names[] = {{"tree_mm01", 0, true},  {"mm3", 0, true},     {"tree_mmx", 0, false}, {"mmap", 0, false},
                 {"a_mm1", 4, false},     {"mm1x", 4, true},    {"a_mm1", 5, true},     {"abcdef_mm1", 3, false}, {"abcdef_mm1", 7, true},
                 {"abcdef_mm1", 5, false}, {"tree", 0, false}};
    for (const auto& c : names) {
        EXPECT_EQ(shape_is_mip_name(c.text, c.length), c.level) << c.text << " " << c.length;
    }
}

TEST(ShapePixels, PaletteCodeChoice)
{
    const struct {
        int32_t a, r, g, b;
        bool wide;
        int32_t code;
    } cases[] = {
        {0, 5, 5, 5, false, 45}, {1, 5, 6, 5, false, 41}, {0, 8, 8, 8, false, 36}, {8, 8, 8, 8, false, 42},
        {0, 5, 7, 5, false, 36}, {0, 6, 6, 6, true, 34},  {2, 5, 6, 6, true, 34},  {0, 7, 8, 8, true, 36},
        {0, 9, 8, 8, true, 42},  {4, 5, 6, 5, true, 44},  {4, 5, 5, 5, true, 46},  {4, 6, 5, 5, true, 42},
        {0, 5, 5, 5, true, 45},  {3, 5, 5, 6, true, 42},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shape_palette_code(c.a, c.r, c.g, c.b, c.wide), c.code)
            << c.a << c.r << c.g << c.b << " wide " << c.wide;
    }
}

TEST(ShapePixels, UnpackPixelWalksEachLayout)
{
    const struct {
        uint8_t code;
        tBytes stored;
        int pixels;
        tBytes output;
    } cases[] = {
        {1, {0x21, 0x43}, 4, {1, 2, 3, 4}},
        {16, {0x21, 0x43}, 4, {2, 1, 4, 3}},
        {68, {0xA0}, 4, {1, 0, 1, 0}},
        {123, {7, 9}, 2, {7, 9}},
        {120, {0x00, 0xF8}, 1, {0, 0, 255, 255}},
        {91, {0xF8, 0x00}, 1, {0, 0, 255, 255}},
        {90, {0x80, 0x1F}, 1, {255, 0, 0, 255}},
        {101, {90, 200}, 1, {90, 90, 90, 200}},
        {4, {1, 2, 3}, 1, {3, 2, 1, 255}},
        {127, {1, 2, 3}, 1, {1, 2, 3, 255}},
        {5, {1, 2, 3, 4}, 1, {3, 2, 1, 4}},
        {22, {1, 2, 3, 4}, 1, {4, 3, 2, 1}},
        {125, {1, 2, 3, 4}, 1, {1, 2, 3, 4}},
        {19, {0x80, 0x10}, 1, {16, 16, 16, 128}},
        // No rule: the destination keeps what it held.
        {26, {0x12, 0x34}, 1, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const auto& c : cases) {
        tBytes output(c.output.size(), 0xEE);
        size_t source = 0;
        size_t destination = 0;
        int32_t index = 0;
        for (int i = 0; i < c.pixels; ++i) {
            shape_unpack_pixel(c.code, &source, &destination, output.data(), c.stored.data(), &index);
        }
        EXPECT_EQ(output, c.output) << int(c.code);
        EXPECT_EQ(destination, c.output.size()) << int(c.code);
        EXPECT_EQ(source, c.code == 68 ? 0u : c.stored.size()) << int(c.code);
    }
}

} // namespace
