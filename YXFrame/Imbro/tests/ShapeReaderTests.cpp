#include "YXFrame/Imbro/ShapeBlocks.h"
#include "YXFrame/Imbro/ShapeDct.h"
#include "YXFrame/Imbro/ShapeFile.h"
#include "YXFrame/Imbro/ShapeLz77.h"
#include "YXFrame/Imbro/ShapePixels.h"
#include "YXFrame/Imbro/tests/ShapeTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace nShapeTest;

namespace {

tBytes Ramp(size_t count, uint8_t start = 0)
{
    tBytes bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = uint8_t(start + i);
    }
    return bytes;
}

std::string Name(const shape_entry& entry)
{
    return entry.name != nullptr ? entry.name : "";
}

uint32_t Width(const shape_entry& entry)
{
    return shape_get_le(entry.bitmap.bytes + 24, 4);
}

uint32_t Height(const shape_entry& entry)
{
    return shape_get_le(entry.bitmap.bytes + 28, 4);
}

TEST(ShapeReader, MipLevelsBecomeEntriesOfTheirOwn)
{
    // 128x128 8-bit, 8 levels; level k is filled with the byte k.
    tBytes payload;
    for (uint32_t level = 0, size = 128; level < 8; ++level, size /= 2) {
        payload.insert(payload.end(), size * size, uint8_t(level));
    }
    const tBytes file = ShapeFile({{"tree", Chain({BitmapRecord(123, 1 | (7 << 20), 128, 128, payload),
                                                   PaletteRecord(36, 16, Ramp(48)), CommentRecord("bark"),
                                                   PairRecord(3, 4, {{1, 2}, {5, 6}})})}});
    const tDirectory directory = Open(file);
    ASSERT_NE(directory, nullptr);
    ASSERT_EQ(directory->count, 8);
    for (int32_t level = 0; level < 8; ++level) {
        const shape_entry& entry = directory->entries[level];
        char name[16];
        std::snprintf(name, sizeof name, "tree_mm%02d", level);
        EXPECT_EQ(Name(entry), level == 0 ? std::string("tree") : std::string(name));
        EXPECT_EQ(Width(entry), 128u >> level);
        EXPECT_EQ(Height(entry), 128u >> level);
        EXPECT_NE(entry.palette.bytes, nullptr) << level;
        EXPECT_EQ(entry.comment.bytes != nullptr, level == 0) << level;
        EXPECT_EQ(entry.pairs.bytes != nullptr, level == 0) << level;
        const uint32_t side = 128u >> level;
        const tDecoded decoded = Decode(entry, int32_t(side), int32_t(side));
        EXPECT_EQ(decoded.result, 1);
        EXPECT_EQ(decoded.pixels, tBytes(side * side, uint8_t(level))) << level;
    }
    imbro_image_record record = {};
    shape_read_comment(directory.get(), 0, &record);
    EXPECT_STREQ(record.comment, "bark");
    ASSERT_TRUE(shape_read_pairs(directory.get(), 0, &record));
    EXPECT_EQ(record.pair_count, 2);
    EXPECT_EQ(record.table_header[1], 4);
    EXPECT_EQ(record.pairs[1][0], 5);
}

TEST(ShapeReader, PaletteOnlyEntryReadsAsARowOfIndices)
{
    const tDirectory directory = Open(ShapeFile({{"pal", Chain({PaletteRecord(42, 16, Ramp(64))})}}));
    ASSERT_NE(directory, nullptr);
    ASSERT_EQ(directory->count, 1);
    const shape_entry& entry = directory->entries[0];
    EXPECT_EQ(entry.flags & kShapeEntryFromPalette, kShapeEntryFromPalette);
    EXPECT_EQ(Width(entry), 16u);
    EXPECT_EQ(Height(entry), 1u);
    EXPECT_EQ(Decode(entry, 16, 1).pixels, Ramp(16));
}

TEST(ShapeReader, SwizzledPixelsReturnToRowOrder)
{
    const tDirectory directory =
        Open(ShapeFile({{"sw", Chain({BitmapRecord(123, 1 | kShapeFlagSwizzled, 4, 4, Ramp(16))})}}));
    ASSERT_NE(directory, nullptr);
    const tBytes pixels = Decode(directory->entries[0], 4, 4).pixels;
    EXPECT_EQ(pixels[1 * 4 + 0], 2); // (0, 1)
    EXPECT_EQ(pixels[1 * 4 + 1], 3); // (1, 1)
    EXPECT_EQ(pixels[0 * 4 + 2], 4); // (2, 0)
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[15], 15);

    // A swizzled 4-bit image moves whole nibbles.
    const tDirectory nibbles =
        Open(ShapeFile({{"sw4", Chain({BitmapRecord(1, 1 | kShapeFlagSwizzled, 4, 2, {0x10, 0x32, 0x54, 0x76})})}}));
    ASSERT_NE(nibbles, nullptr);
    EXPECT_EQ(Decode(nibbles->entries[0], 4, 2).pixels, (tBytes{0, 1, 4, 5, 2, 3, 6, 7}));
}

TEST(ShapeReader, BareBlocksWriteOnlyThePixelsOfTheImage)
{
    // A 5x3 code-96 bitmap: 2 x 1 blocks of solid green.
    tBytes blocks;
    for (int i = 0; i < 2; ++i) {
        blocks.insert(blocks.end(), {0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0});
    }
    const tDirectory directory = Open(ShapeFile({{"dxt", Chain({BitmapRecord(96, 1, 5, 3, blocks)})}}));
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->entries[0].compression, kShapeStreamBlocks);
    const int32_t pitch = 32; // 8 pixels
    const tDecoded decoded = Decode(directory->entries[0], pitch, 4);
    EXPECT_EQ(decoded.result, 1);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const tBytes pixel(decoded.pixels.begin() + y * pitch + x * 4, decoded.pixels.begin() + y * pitch + x * 4 + 4);
            const bool inside = x < 5 && y < 3;
            EXPECT_EQ(pixel, inside ? (tBytes{0, 255, 0, 255}) : tBytes(4, 0xCD)) << x << "," << y;
        }
    }
}

TEST(ShapeReader, SwappedBlocksComeInGroupsOfFourAndReadAlphaFirst)
{
    // Code 30, 8x4: padded to 8x8, four blocks stored as one 2x2 group.
    // Block 0 and 1 of the group are the top row; blocks 2 and 3 are below.
    tBytes blocks;
    const uint8_t tops[4][2] = {{0xF8, 0x00}, {0x00, 0x1F}, {0x07, 0xE0}, {0xFF, 0xFF}};
    for (const auto& top : tops) {
        blocks.insert(blocks.end(), {top[0], top[1], top[0], top[1], 0, 0, 0, 0});
    }
    const tDirectory directory = Open(ShapeFile({{"sw", Chain({BitmapRecord(30, 1, 8, 4, blocks)})}}));
    ASSERT_NE(directory, nullptr);
    const tBytes pixels = Decode(directory->entries[0], 32, 4).pixels;
    // Decoded blue, green, red, alpha read as alpha, red, green, blue.
    EXPECT_EQ(tBytes(pixels.begin(), pixels.begin() + 4), (tBytes{255, 255, 0, 0}));
    EXPECT_EQ(tBytes(pixels.begin() + 16, pixels.begin() + 20), (tBytes{255, 0, 0, 255}));

    // Copied with dimensions padded to 8: a record holding only the two
    // blocks a 4-padded 8x4 image needs is cut short and gives no entry.
    blocks.resize(16);
    const tDirectory cut = Open(ShapeFile({{"cut", {}}, {"sw", BitmapRecord(30, 1, 8, 4, blocks)}}));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->count, 0);
}

TEST(ShapeReader, PackedYuvRowsKeepTheirPitch)
{
    // 3x2 code 99: rows of two groups (Y0 U Y1 V); grey 128 everywhere but
    // the first pixel of the second row.
    const tBytes payload = {128, 128, 128, 128, 128, 128, 128, 128, 235, 128, 128, 128, 128, 128, 128, 128};
    const tDirectory directory = Open(ShapeFile({{"yuv", Chain({BitmapRecord(99, 1, 3, 2, payload)})}}));
    ASSERT_NE(directory, nullptr);
    const int32_t pitch = 3 * 4 + 12;
    const tBytes pixels = Decode(directory->entries[0], pitch, 2).pixels;
    EXPECT_EQ(tBytes(pixels.begin() + pitch, pixels.begin() + pitch + 4), (tBytes{255, 255, 255, 255}));
    EXPECT_EQ(tBytes(pixels.begin() + 8, pixels.begin() + 12), (tBytes{130, 130, 130, 255}));
    // The padding of each row stays untouched.
    EXPECT_EQ(tBytes(pixels.begin() + 12, pixels.begin() + pitch), tBytes(12, 0xCD));
    EXPECT_EQ(tBytes(pixels.begin() + pitch + 12, pixels.end()), tBytes(12, 0xCD));
}

TEST(ShapeReader, PlanarYuvGivesEachPixelItsOwnLuma)
{
    const tBytes payload = {16, 235, 126, 126, 128, 128};
    const tDirectory directory = Open(ShapeFile({{"yuv", Chain({BitmapRecord(108, 1, 2, 2, payload)})}}));
    ASSERT_NE(directory, nullptr);
    const tBytes pixels = Decode(directory->entries[0], 8, 2).pixels;
    EXPECT_EQ(tBytes(pixels.begin(), pixels.begin() + 4), (tBytes{0, 0, 0, 255}));
    EXPECT_EQ(tBytes(pixels.begin() + 4, pixels.begin() + 8), (tBytes{255, 255, 255, 255}));
    EXPECT_EQ(pixels[8], (255 * 110 + 109) / 219);
}

TEST(ShapeReader, ChainsFollowKnownRecordsOnly)
{
    const struct {
        const char* what;
        tBytes chain;
        bool comment;
    } cases[] = {
        {"a user-data record does not end the chain",
         Chain({BitmapRecord(123, 1, 1, 1, {5}), UserDataRecord(8), CommentRecord("after")}), true},
        {"code 0 ends the chain", Chain({BitmapRecord(123, 1, 1, 1, {5}), BareRecord(0), CommentRecord("after")}),
         false},
        {"code 110 ends the chain",
         Chain({BitmapRecord(123, 1, 1, 1, {5}), BareRecord(110), CommentRecord("after")}), false},
    };
    for (const auto& c : cases) {
        const tDirectory directory = Open(ShapeFile({{"e", c.chain}}));
        ASSERT_NE(directory, nullptr) << c.what;
        ASSERT_EQ(directory->count, 1) << c.what;
        EXPECT_EQ(directory->entries[0].comment.bytes != nullptr, c.comment) << c.what;
    }

    const tDirectory withUserData = Open(ShapeFile({{"e", cases[0].chain}}));
    shape_image_record record = {};
    shape_read_user_data(withUserData.get(), 0, &record);
    EXPECT_EQ(record.user_data_length, 8);
    shape_read_comment(withUserData.get(), 0, &record.common);
    EXPECT_STREQ(record.common.comment, "after");

    // Two comments: the first counts; the total counts both.
    const tBytes twoComments = Chain({BitmapRecord(123, 1, 1, 1, {5}), CommentRecord("one"), CommentRecord("two")});
    const tDirectory first = Open(ShapeFile({{"e", twoComments}}));
    shape_read_comment(first.get(), 0, &record.common);
    EXPECT_STREQ(record.common.comment, "one");
    EXPECT_EQ(first->entries[0].total, 32 + 1 + 20 + 20);

    // A next offset past the file's end stops at the current record.
    tBytes pastEnd = Chain({BitmapRecord(123, 1, 1, 1, {5})});
    PutLe(pastEnd, 4, 0x1000);
    const tDirectory stopped = Open(ShapeFile({{"e", pastEnd}}));
    ASSERT_EQ(stopped->count, 1);
    EXPECT_EQ(Decode(stopped->entries[0], 1, 1).pixels, tBytes{5});
}

TEST(ShapeReader, CompressedPayloads)
{
    // LZ77: a 16x16 8-bit image compressed as a stream.
    tBytes plain(256);
    for (size_t i = 0; i < plain.size(); ++i) {
        plain[i] = uint8_t((i / 16) * 3);
    }
    tBytes stream(lz77_bound(plain.size()));
    stream.resize(lz77_compress(stream.data(), plain.data(), plain.size()));
    tBytes encoded(dct_encoded_bound(20, 20, 0));
    tBytes solid;
    for (int i = 0; i < 400; ++i) {
        solid.insert(solid.end(), {40, 80, 160, 255});
    }
    encoded.resize(dct_encode(encoded.data(), encoded.size(), solid.data(), 20, 20, 80, 2, 0));
    tBytes blockStream = {0x18, 0xFB, 0, 0, 64, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};

    const tDirectory directory = Open(ShapeFile({{"lz", Chain({BitmapRecord(123, 3, 16, 16, stream)})},
                                                 {"gm", Chain({BitmapRecord(125, 3, 20, 20, encoded)})},
                                                 {"bs", Chain({BitmapRecord(120, 3, 4, 4, blockStream)})}}));
    ASSERT_NE(directory, nullptr);
    ASSERT_EQ(directory->count, 3);
    EXPECT_EQ(directory->entries[0].compression, kShapeStreamLz77);
    EXPECT_EQ(Decode(directory->entries[0], 16, 16).pixels, plain);

    EXPECT_EQ(directory->entries[1].compression, kShapeStreamDct);
    const tBytes picture = Decode(directory->entries[1], 80, 20).pixels;
    for (size_t i = 0; i < picture.size(); ++i) {
        EXPECT_LE(std::abs(int(picture[i]) - int(solid[i])), 5) << i;
    }

    EXPECT_EQ(directory->entries[2].compression, kShapeStreamBlocks);
    EXPECT_EQ(directory->entries[2].flags & kShapeEntryBlockStream, kShapeEntryBlockStream);
    const tBytes blockPixels = Decode(directory->entries[2], 16, 4).pixels;
    EXPECT_EQ(tBytes(blockPixels.begin(), blockPixels.begin() + 4), (tBytes{0, 0, 255, 255}));
}

TEST(ShapeReader, CubeMapsWithLevelsBecomeLevelMajor)
{
    // 2x12 (six 2x2 faces), 2 levels by the flags: stored face by face,
    // level 0 (4 bytes) then level 1 (1 byte); 8-bit pixels hold face x 10 + level.
    tBytes payload;
    for (uint8_t face = 0; face < 6; ++face) {
        payload.insert(payload.end(), 4, uint8_t(face * 10));
        payload.push_back(uint8_t(face * 10 + 1));
    }
    const tDirectory directory =
        Open(ShapeFile({{"cube", Chain({BitmapRecord(123, 1 | kShapeFlagCubeMap | (1 << 20), 2, 12, payload)})}}));
    ASSERT_NE(directory, nullptr);
    ASSERT_EQ(directory->count, 2);
    tBytes level0;
    for (uint8_t face = 0; face < 6; ++face) {
        level0.insert(level0.end(), 4, uint8_t(face * 10));
    }
    EXPECT_EQ(Decode(directory->entries[0], 2, 12).pixels, level0);
    EXPECT_EQ(Decode(directory->entries[1], 1, 6).pixels, (tBytes{1, 11, 21, 31, 41, 51}));

    // With one level by the flags, bits 12-15 of the hot-spot y word give
    // the count; a record whose length holds only the first level stays as
    // stored.
    const tDirectory byHotSpot =
        Open(ShapeFile({{"cube", Chain({BitmapRecord(123, 1 | kShapeFlagCubeMap, 2, 12, payload, 1 << 12)})}}));
    ASSERT_NE(byHotSpot, nullptr);
    ASSERT_EQ(byHotSpot->count, 1);
    const shape_entry& entry = byHotSpot->entries[0];
    EXPECT_EQ(tBytes(entry.bitmap.bytes + 32, entry.bitmap.bytes + 56), tBytes(payload.begin(), payload.begin() + 24));
}

TEST(ShapeReader, ChunkForm)
{
    tBytes file = {'F', 'n', 't', 'F', 0, 0, 0, 0};
    tBytes chunk = {'S', 'h', 'p', 'F', 0, 0, 0, 0};
    const tBytes record = Chain({BitmapRecord(123, 1, 2, 1, {7, 8})});
    chunk.insert(chunk.end(), record.begin(), record.end());
    PutLe(chunk, 4, uint32_t(chunk.size()));
    // The "FntF" chunk at the start points at its first record with the word at 48.
    tBytes lead(64, 0);
    std::memcpy(lead.data(), "FntF", 4);
    PutLe(lead, 4, uint32_t(lead.size() + record.size()));
    PutLe(lead, 48, 64);
    file = lead;
    file.insert(file.end(), record.begin(), record.end());
    file.insert(file.end(), chunk.begin(), chunk.end());
    const tDirectory directory = Open(file);
    ASSERT_NE(directory, nullptr);
    ASSERT_EQ(directory->count, 2);
    EXPECT_EQ(Name(directory->entries[0]), "");
    EXPECT_EQ(Decode(directory->entries[0], 2, 1).pixels, (tBytes{7, 8}));
    EXPECT_EQ(Decode(directory->entries[1], 2, 1).pixels, (tBytes{7, 8}));

    // A chunk whose length would not move on ends the scan.
    tBytes stuck = {'F', 'n', 't', 'F', 0, 0, 0, 0};
    stuck.resize(64, 0);
    const tDirectory none = Open(stuck);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count, 0);
}

TEST(ShapeReader, RecordLengths)
{
    const tBytes blockStream = {0x18, 0xFB, 0, 0, 64, 0, 0, 0};
    const struct {
        const char* what;
        tBytes record;
        int64_t length;
    } cases[] = {
        {"block stream 4x4", BitmapRecord(120, 3, 4, 4, blockStream), 32 + 16 + 8},
        {"bare code 96 4x4", BitmapRecord(96, 1, 4, 4, tBytes(8)), 32 + 16},
        {"bare code 30 is padded to 8", BitmapRecord(30, 1, 4, 4, tBytes(32)), 32 + 32},
        {"15-bit code counts 16", BitmapRecord(126, 1, 3, 2, tBytes(12)), 32 + 12},
        {"4-bit rows round up", BitmapRecord(1, 1, 3, 2, tBytes(4)), 32 + 4},
        {"palette of 0 entries holds 256", PaletteRecord(42, 0, tBytes(1024)), 32 + 1024},
        {"palette of 300 entries holds 256", PaletteRecord(36, 300, tBytes(768)), 32 + 768},
        {"two-plane palette", PaletteRecord(51, 10, tBytes(52)), 32 + 32 + 20},
        {"pair table", PairRecord(0, 0, {{1, 2}, {3, 4}, {5, 6}}), 32 + 24},
        {"comment", CommentRecord("abc"), 16 + 4},
        {"metal bin keeps its head", MetalBinRecord(), 16},
        {"user data", UserDataRecord(20), 48},
        {"unknown code", BareRecord(110), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shape_record_rule_length(c.record.data(), c.record.size()), c.length) << c.what;
    }
}

TEST(ShapeReader, HostileFilesStayInsideTheirBuffers)
{
    const tBytes good = BitmapRecord(123, 1, 2, 2, {1, 2, 3, 4});
    // LZ77 stream that announces far more than 257 x its bytes.
    tBytes lzHuge = BitmapRecord(123, 3, 4096, 4096, {0x10, 0xFB, 0xFF, 0xFF, 0xFF, 0xFC});
    // LZ77 stream with a back-reference before the output's start.
    tBytes lzBack = BitmapRecord(123, 3, 4, 4, {0x10, 0xFB, 0, 0, 16, 0x05, 0x08, 0x41, 0xFC});
    // A plain record that runs past the file's end.
    tBytes longRecord = BitmapRecord(125, 1, 64, 64, tBytes(64));
    // A DCT stream with more macroblocks than the record's grid.
    tBytes solid(32 * 32 * 4, 90);
    tBytes gm(dct_encoded_bound(32, 32, 0));
    gm.resize(dct_encode(gm.data(), gm.size(), solid.data(), 32, 32, 128, 3, 0));

    const struct {
        const char* what;
        tBytes file;
        bool opens;
    } cases[] = {
        {"LZ77 payload that claims more than its record", ShapeFile({{"a", lzHuge}, {"b", good}}), true},
        {"back-reference before the start", ShapeFile({{"a", lzBack}, {"b", good}}), true},
        {"record past the end", ShapeFile({{"a", longRecord}, {"b", good}}), true},
    };
    for (const auto& c : cases) {
        const tDirectory directory = Open(c.file);
        ASSERT_EQ(directory != nullptr, c.opens) << c.what;
        ASSERT_EQ(directory->count, 1) << c.what;
        EXPECT_EQ(Name(directory->entries[0]), "b") << c.what;
    }

    // A name that runs past the end, and an entry count of 0x7FFFFFFF.
    tBytes noEnd = ShapeFile({{"name", Chain({good})}});
    noEnd.resize(16 + 8 + 2);
    EXPECT_EQ(Open(noEnd), nullptr);
    tBytes manyEntries = ShapeFile({{"a", Chain({good})}});
    PutBe(manyEntries, 8, 0x7FFFFFFF);
    EXPECT_EQ(Open(manyEntries), nullptr);
    tBytes shortFile = {'S', 'h', 'p', 'F'};
    EXPECT_EQ(Open(shortFile), nullptr);

    // A GM stream of 2x2 macroblocks in a 16x16 record: the decode fails
    // and the destination stays as it was.
    const tDirectory gmDirectory = Open(ShapeFile({{"gm", Chain({BitmapRecord(125, 3, 16, 16, gm)})}}));
    ASSERT_NE(gmDirectory, nullptr);
    const tDecoded decoded = Decode(gmDirectory->entries[0], 64, 16);
    EXPECT_EQ(decoded.result, 0);
    EXPECT_EQ(decoded.pixels, tBytes(64 * 16, 0xCD));

    // A block stream record whose blocks stop short of its image.
    const tBytes shortBlocks = {0x1A, 0xFB, 0, 1, 0, 0, 0, 0, 1, 2, 3};
    const tDirectory blockDirectory = Open(ShapeFile({{"bs", Chain({BitmapRecord(120, 3, 64, 64, shortBlocks)})}}));
    ASSERT_NE(blockDirectory, nullptr);
    const tDecoded blocks = Decode(blockDirectory->entries[0], 256, 64);
    EXPECT_EQ(blocks.result, 0);
    EXPECT_EQ(blocks.pixels, tBytes(256 * 64, 0xCD));
}

TEST(ShapeReader, EmptyDirectoryOpens)
{
    const tDirectory directory = Open(ShapeFile({}));
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->count, 0);
}

} // namespace
