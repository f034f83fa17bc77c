#include "YXFrame/Imbro/Imbro.h"
#include "YXFrame/Imbro/tests/ImbroTestSupport.h"

#include <gtest/gtest.h>

using nImbroTest::Append;
using nImbroTest::cStreamFile;
using nImbroTest::Get16;
using nImbroTest::Put16;
using nImbroTest::tBytes;
using nImbroTest::tImage;

namespace {

struct tTgaHeader {
    uint8_t mapType;
    uint8_t imageType;
    uint16_t mapFirst;
    uint16_t mapLength;
    uint8_t mapEntryBits;
    uint16_t xOrigin;
    uint16_t yOrigin;
    uint16_t width;
    uint16_t height;
    uint8_t depth;
    uint8_t descriptor;
};

tBytes TgaHeader(const tTgaHeader& header)
{
    tBytes bytes = {0, header.mapType, header.imageType};
    Put16(bytes, header.mapFirst);
    Put16(bytes, header.mapLength);
    bytes.push_back(header.mapEntryBits);
    Put16(bytes, header.xOrigin);
    Put16(bytes, header.yOrigin);
    Put16(bytes, header.width);
    Put16(bytes, header.height);
    bytes.push_back(header.depth);
    bytes.push_back(header.descriptor);
    return bytes;
}

int32_t Score(const tBytes& bytes)
{
    cStreamFile file(bytes);
    imbro_select(kImbroRowTga);
    return imbro_is(file.Stream());
}

} // namespace

TEST(ImbroTga, ScoresFollowTheHeaderRanges)
{
    const struct {
        tTgaHeader header;
        int32_t score;
    } cases[] = {
        {{0, 2, 0, 0, 0, 0, 0, 16, 16, 24, 0}, 100},
        {{0, 10, 0, 0, 0, 0, 0, 4096, 2048, 32, 0}, 100},
        {{0, 2, 0, 0, 0, 0, 0, 5000, 16, 24, 0}, 60},
        {{0, 2, 0, 0, 0, 0, 0, 0, 16, 24, 0}, 60},
        {{0, 3, 0, 0, 0, 0, 3000, 16, 16, 8, 0}, 60},
        {{1, 1, 0, 300, 24, 0, 0, 16, 16, 8, 0}, 60},
        {{2, 2, 0, 0, 0, 0, 0, 16, 16, 24, 0}, 0},
        {{0, 4, 0, 0, 0, 0, 0, 16, 16, 24, 0}, 0},
        {{0, 12, 0, 0, 0, 0, 0, 16, 16, 24, 0}, 0},
        {{0, 2, 0, 0, 0, 0, 0, 16, 16, 12, 0}, 0},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(Score(TgaHeader(example.header)), example.score)
            << int(example.header.imageType) << " " << example.header.width;
    }
    EXPECT_EQ(Score(tBytes(17, 2)), 0);
}

TEST(ImbroTga, OriginSurvivesReadingAndWritingBack)
{
    tBytes bytes = TgaHeader({0, 2, 0, 0, 0, 3, 10, 2, 1, 24, 0});
    Append(bytes, {1, 2, 3, 4, 5, 6});
    cStreamFile file(bytes);
    tImage image;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowTga, file.Stream(), image));
    EXPECT_EQ(image.record->hot_x, 3);
    EXPECT_EQ(image.record->hot_y, -10);
    EXPECT_EQ(image.pixels, (tBytes{1, 2, 3, 255, 4, 5, 6, 255}));

    cStreamFile written;
    ASSERT_TRUE(nImbroTest::WriteImage(kImbroRowTga, written.Stream(), *image.record, image.pixels, image.pitch));
    const tBytes out = written.Bytes();
    EXPECT_EQ(Get16(out, 8), 3u);
    EXPECT_EQ(Get16(out, 10), 10u);
    EXPECT_EQ(out[17] & 0x30, 0);
    EXPECT_EQ(tBytes(out.begin() + 18, out.end()), (tBytes{1, 2, 3, 4, 5, 6}));
}

TEST(ImbroTga, RightToLeftAndTopToBottomRowsArriveInReadingOrder)
{
    tBytes bytes = TgaHeader({0, 3, 0, 0, 0, 0, 0, 3, 2, 8, 0x30});
    Append(bytes, {1, 2, 3, 4, 5, 6});
    cStreamFile file(bytes);
    tImage image;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowTga, file.Stream(), image));
    EXPECT_EQ(image.record->hot_x, 0);
    EXPECT_EQ(image.pixels, (tBytes{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(image.record->palette_count, 256);
    EXPECT_EQ(image.record->palette[200], 0xFFC8C8C8u);
}

TEST(ImbroTga, SixteenBitPixelsReadOpaqueEvenWithAnAttributeBit)
{
    tBytes bytes = TgaHeader({0, 2, 0, 0, 0, 0, 0, 1, 1, 16, 0x01});
    Put16(bytes, 0x7C1F); // red and blue full, alpha bit clear
    cStreamFile file(bytes);
    tImage image;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowTga, file.Stream(), image));
    EXPECT_EQ(image.record->alpha_bits, 0);
    EXPECT_EQ(image.record->source_bits, 15);
    EXPECT_EQ(image.pixels, (tBytes{255, 0, 255, 255}));
}

TEST(ImbroTga, PacketsCrossingARowEndStayInsideTheRow)
{
    // Three pixels a row: a run of 6 for the bottom row, a raw packet of 5
    // for the top one.
    tBytes bytes = TgaHeader({0, 11, 0, 0, 0, 0, 0, 3, 2, 8, 0});
    Append(bytes, {0x85, 7, 0x04, 1, 2, 3, 4, 5});
    cStreamFile file(bytes);
    tImage image;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowTga, file.Stream(), image));
    ASSERT_EQ(image.pixels.size(), 6u);
    EXPECT_EQ(image.pixels, (tBytes{1, 2, 3, 7, 7, 7}));
}

TEST(ImbroTga, OpaqueGreyPaletteWritesAGreyImageWithoutAMap)
{
    auto record = nImbroTest::NewRecord(3, 1, 8, 8);
    nImbroTest::SetGreyPalette(*record, 4);
    cStreamFile file;
    ASSERT_TRUE(nImbroTest::WriteImage(kImbroRowTga, file.Stream(), *record, tBytes{0, 3, 1}, 3));
    const tBytes bytes = file.Bytes();
    EXPECT_EQ(bytes[1], 0);  // no colour map
    EXPECT_EQ(bytes[2], 3);  // grey
    EXPECT_EQ(tBytes(bytes.begin() + 18, bytes.end()), (tBytes{0, 255, 85}));
}

TEST(ImbroTga, HeadersThatNoRowReaderCanServeGiveNoRecord)
{
    const tTgaHeader cases[] = {
        {0, 2, 0, 0, 0, 0, 0, 0, 4, 24, 0},
        {0, 2, 0, 0, 0, 0, 0, 4, 0, 24, 0},
        {0, 2, 0, 0, 0, 0, 0, 4, 4, 12, 0},
        {0, 1, 0, 0, 0, 0, 0, 4, 4, 4, 0},
        {0, 2, 0, 0, 0, 0, 0, 65535, 65535, 32, 0},
    };
    for (const auto& header : cases) {
        tBytes bytes = TgaHeader(header);
        bytes.resize(bytes.size() + 64);
        cStreamFile file(bytes);
        imbro_select(kImbroRowTga);
        imbro_handle* handle = nullptr;
        ASSERT_EQ(imbro_open(&handle, file.Stream(), nullptr, false), 1);
        imbro_image_record* record = imbro_info(handle, 0);
        EXPECT_EQ(record, nullptr) << header.width << " x " << header.height << " x " << int(header.depth);
        imbro_free(record);
        EXPECT_TRUE(imbro_close(handle));
    }
}

TEST(ImbroTga, ImagesRoundTripPlainAndRunLengthCoded)
{
    const struct {
        int32_t bitsPerPixel;
        int32_t sourceBits;
        int32_t alphaBits;
        int32_t colourBits;
        int32_t packing;
        uint8_t depth;
        uint8_t imageType;
    } cases[] = {
        {32, 32, 8, 8, 0, 32, 2}, {32, 32, 8, 8, 1, 32, 10}, {32, 24, 0, 8, 1, 24, 10},
        {32, 15, 0, 5, 1, 16, 10}, {8, 8, 8, 8, 0, 8, 1},    {8, 8, 0, 8, 1, 8, 9},
    };
    for (const auto& example : cases) {
        const int32_t width = 9;
        const int32_t height = 2;
        auto record = nImbroTest::NewRecord(width, height, example.bitsPerPixel, example.sourceBits);
        record->alpha_bits = example.alphaBits;
        record->red_bits = record->green_bits = record->blue_bits = example.colourBits;
        record->packing = example.packing;
        const int32_t pixelBytes = example.bitsPerPixel / 8;
        if (pixelBytes == 1) {
            record->palette_count = 4;
            for (uint32_t index = 0; index < 4; ++index) {
                record->palette[index] = ((example.alphaBits != 0 ? 0x40u : 0xFFu) << 24) | (index * 0x112233u);
            }
        }
        // Runs of several lengths, so both packet kinds appear.
        const int32_t pattern[] = {0, 0, 0, 1, 2, 2, 3, 1, 1, 3, 3, 3, 3, 0, 1, 2, 3, 0};
        tBytes pixels;
        for (const int32_t value : pattern) {
            if (pixelBytes == 1) {
                pixels.push_back(uint8_t(value));
                continue;
            }
            const uint8_t level = uint8_t(value * 85);
            const uint8_t high = uint8_t(value % 2 == 0 ? 0 : 255);
            pixels.insert(pixels.end(), {high, uint8_t(255 - high), high,
                                         uint8_t(example.alphaBits != 0 ? level : 255)});
        }
        cStreamFile file;
        ASSERT_TRUE(nImbroTest::WriteImage(kImbroRowTga, file.Stream(), *record, pixels, width * pixelBytes));
        const tBytes bytes = file.Bytes();
        EXPECT_EQ(bytes[16], example.depth) << int(example.depth);
        EXPECT_EQ(bytes[2], example.imageType) << int(example.depth);
        tImage image;
        ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowTga, file.Stream(), image));
        EXPECT_EQ(image.pixels, pixels) << int(example.depth) << " packing " << example.packing;
        if (pixelBytes == 1) {
            for (int32_t index = 0; index < 4; ++index) {
                EXPECT_EQ(image.record->palette[index], record->palette[index]) << index;
            }
        }
    }
}
