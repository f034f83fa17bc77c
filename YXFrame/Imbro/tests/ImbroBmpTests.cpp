#include "YXFrame/Imbro/Imbro.h"
#include "YXFrame/Imbro/tests/ImbroTestSupport.h"

#include <gtest/gtest.h>

using nImbroTest::Append;
using nImbroTest::cStreamFile;
using nImbroTest::Get16;
using nImbroTest::Get32;
using nImbroTest::Put16;
using nImbroTest::Put32;
using nImbroTest::tBytes;
using nImbroTest::tImage;

namespace {

struct tBmpHeader {
    int32_t width;
    int32_t height;
    uint32_t bits;
    uint32_t compression;
    uint32_t colours;
    uint32_t dataOffset;
};

// A file header and a 40-byte header, as a damaged or unusual file has them.
tBytes BmpHeader(const tBmpHeader& header)
{
    tBytes bytes = {'B', 'M'};
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, header.dataOffset);
    Put32(bytes, 40);
    Put32(bytes, uint32_t(header.width));
    Put32(bytes, uint32_t(header.height));
    Put16(bytes, 1);
    Put16(bytes, header.bits);
    Put32(bytes, header.compression);
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, header.colours);
    Put32(bytes, 0);
    return bytes;
}

tBytes Rle8Row(const tBytes& row)
{
    auto record = nImbroTest::NewRecord(int32_t(row.size()), 1, 8, 8);
    record->packing = 1;
    nImbroTest::SetGreyPalette(*record, 2);
    cStreamFile file;
    EXPECT_TRUE(nImbroTest::WriteImage(kImbroRowBmp, file.Stream(), *record, row, int32_t(row.size())));
    const tBytes bytes = file.Bytes();
    return tBytes(bytes.begin() + Get32(bytes, 10), bytes.end());
}

} // namespace

TEST(ImbroBmp, RunLengthRowOfIndicesIsCodedAndReadBack)
{
    auto record = nImbroTest::NewRecord(11, 1, 8, 8);
    record->packing = 1;
    nImbroTest::SetGreyPalette(*record, 8);
    const tBytes indices = {1, 2, 2, 2, 2, 2, 3, 4, 5, 6, 7};
    cStreamFile file;
    ASSERT_TRUE(nImbroTest::WriteImage(kImbroRowBmp, file.Stream(), *record, indices, 11));
    const tBytes bytes = file.Bytes();
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(Get32(bytes, 2), 100u);
    EXPECT_EQ(Get32(bytes, 30), 1u);  // compression
    EXPECT_EQ(Get32(bytes, 10), 86u); // data offset
    EXPECT_EQ(Get32(bytes, 34), 14u); // image size
    EXPECT_EQ(tBytes(bytes.begin() + 86, bytes.end()),
              (tBytes{0x01, 0x01, 0x05, 0x02, 0x00, 0x05, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x00, 0x00}));

    tImage image;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowBmp, file.Stream(), image));
    EXPECT_EQ(image.record->packing, 1);
    EXPECT_EQ(image.record->palette_count, 8);
    EXPECT_EQ(image.record->alpha_bits, 0);
    EXPECT_EQ(image.pixels, indices);
}

TEST(ImbroBmp, RunLengthRowsOfKnownShapes)
{
    tBytes eightDifferent = {1, 2, 3, 4, 5, 6, 7, 8};
    tBytes expectedDifferent = {0, 8};
    Append(expectedDifferent, eightDifferent);
    Append(expectedDifferent, {0, 0});
    EXPECT_EQ(Rle8Row(tBytes(10, 9)), (tBytes{0x0A, 9, 0, 0}));
    EXPECT_EQ(Rle8Row(tBytes(300, 9)), (tBytes{0xFF, 9, 0x2D, 9, 0, 0}));
    EXPECT_EQ(Rle8Row(eightDifferent), expectedDifferent);
    EXPECT_EQ(Rle8Row(tBytes{4, 5}), (tBytes{1, 4, 1, 5, 0, 0}));
}

TEST(ImbroBmp, RunsLongerThanTheRowStayInsideTheCallersRows)
{
    // Four pixels wide: a run of 200, then an absolute run of 255.
    tBytes bytes = BmpHeader({4, 2, 8, 1, 2, 0});
    Append(bytes, {0, 0, 0, 0, 255, 255, 255, 0});
    const uint32_t dataOffset = uint32_t(bytes.size());
    Append(bytes, {200, 7, 0, 0});
    Append(bytes, {0, 255});
    for (int index = 0; index < 256; ++index) {
        bytes.push_back(uint8_t(index < 255 ? 1 + index / 64 : 0));
    }
    Append(bytes, {0, 0, 0, 1});
    bytes[10] = uint8_t(dataOffset);
    cStreamFile file(bytes);
    tImage image;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowBmp, file.Stream(), image));
    ASSERT_EQ(image.pixels.size(), 8u);
    // Rows are stored bottom first.
    EXPECT_EQ(image.pixels, (tBytes{1, 1, 1, 1, 7, 7, 7, 7}));
}

TEST(ImbroBmp, AbsoluteRunOfWidePixelsIsTakenWhole)
{
    // A 32-bit file marked run-length coded: its absolute run of 255 pixels
    // stores 1020 bytes, all taken before the next row starts.
    tBytes bytes = BmpHeader({2, 2, 32, 1, 0, 54});
    Append(bytes, {0, 255});
    for (int index = 0; index < 255; ++index) {
        Put32(bytes, 0x00102030);
    }
    Append(bytes, {0, 0, 0, 0, 2, 9, 0, 0});
    cStreamFile file(bytes);
    tImage image;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowBmp, file.Stream(), image));
    EXPECT_EQ(tBytes(image.pixels.begin() + 8, image.pixels.end()),
              (tBytes{0x30, 0x20, 0x10, 0xFF, 0x30, 0x20, 0x10, 0xFF}));
}

TEST(ImbroBmp, HeadersThatNoRowReaderCanServeGiveNoRecord)
{
    const tBmpHeader cases[] = {
        {0, 1, 8, 0, 0, 0},
        {-4, 1, 8, 0, 0, 0},
        {1, 0, 8, 0, 0, 0},
        {1, int32_t(0x80000000), 8, 0, 0, 0},
        {int32_t(0x80000000), 1, 8, 0, 0, 0},
        {65536, 65536, 24, 0, 0, 0},
        {1, 1, 2, 0, 0, 0},
        {1, 1, 12, 0, 0, 0},
        {1, 1, 64, 0, 0, 0},
    };
    for (const auto& header : cases) {
        tBytes bytes = BmpHeader(header);
        bytes.resize(bytes.size() + 64);
        cStreamFile file(bytes);
        imbro_select(kImbroRowBmp);
        imbro_handle* handle = nullptr;
        ASSERT_EQ(imbro_open(&handle, file.Stream(), nullptr, false), 1);
        imbro_image_record* record = imbro_info(handle, 0);
        EXPECT_EQ(record, nullptr) << header.width << " x " << header.height << " x " << header.bits;
        imbro_free(record);
        EXPECT_TRUE(imbro_close(handle));
    }
}

TEST(ImbroBmp, TopDownFileWithZeroAlphaBytesReadsOpaqueFromTheTop)
{
    // Two rows stored top first, a palette whose fourth bytes are all 0, and
    // a data offset of 0, so the rows are found at the default place.
    tBytes bytes = BmpHeader({2, -2, 8, 0, 2, 0});
    Append(bytes, {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0});
    Append(bytes, {1, 0, 0, 0, 0, 1, 0, 0});
    cStreamFile file(bytes);
    tImage image;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowBmp, file.Stream(), image));
    EXPECT_EQ(image.record->alpha_bits, 0);
    EXPECT_EQ(image.record->palette[0], 0xFF302010u);
    EXPECT_EQ(image.record->palette[1], 0xFF605040u);
    EXPECT_EQ(image.pixels, (tBytes{1, 0, 0, 1}));
}

TEST(ImbroBmp, BitFieldChannelWithoutAMaskReadsAsZero)
{
    tBytes bytes = BmpHeader({1, 1, 32, 3, 0, 0});
    Append(bytes, {0, 0, 0, 0});        // red: no mask
    Put32(bytes, 0x0000FF00);           // green
    Put32(bytes, 0x000000FF);           // blue
    Put32(bytes, 0x00FF8040);           // the pixel
    cStreamFile file(bytes);
    tImage image;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowBmp, file.Stream(), image));
    EXPECT_EQ(image.record->format_word, 3);
    EXPECT_EQ(image.record->red_bits, 0);
    EXPECT_EQ(image.pixels, (tBytes{0x40, 0x80, 0x00, 0xFF}));
}

TEST(ImbroBmp, ImagesRoundTripInEveryStoredDepth)
{
    const struct {
        int32_t bitsPerPixel;
        int32_t sourceBits;
        int32_t formatWord;
        int32_t packing;
        int32_t alphaBits;
        int32_t colourBits;
        uint32_t storedBits;
        int32_t readSourceBits;
    } cases[] = {
        {8, 1, 0, 0, 0, 8, 1, 1},   {8, 4, 0, 0, 0, 8, 4, 4},   {8, 8, 0, 0, 0, 8, 8, 8},
        {8, 8, 0, 1, 0, 8, 8, 8},   {32, 24, 0, 0, 0, 8, 24, 24}, {32, 32, 2, 0, 8, 8, 32, 32},
        {32, 15, 0, 0, 0, 5, 16, 15}, {32, 16, 3, 0, 0, 5, 16, 16}, {32, 24, 3, 0, 0, 8, 24, 24},
        {32, 16, 2, 0, 0, 5, 16, 16},
    };
    for (const auto& example : cases) {
        const int32_t width = 5;
        const int32_t height = 3;
        auto record = nImbroTest::NewRecord(width, height, example.bitsPerPixel, example.sourceBits);
        record->format_word = example.formatWord;
        record->packing = example.packing;
        record->alpha_bits = example.alphaBits;
        record->red_bits = record->green_bits = record->blue_bits = example.colourBits;
        const int32_t pixelBytes = example.bitsPerPixel / 8;
        tBytes pixels(size_t(width * height * pixelBytes));
        const int32_t colours = example.bitsPerPixel == 8 ? (1 << example.sourceBits) : 0;
        nImbroTest::SetGreyPalette(*record, colours);
        for (size_t index = 0; index < pixels.size(); ++index) {
            // Values every depth keeps exactly: indices in range, channels 0 or 255.
            pixels[index] = pixelBytes == 1 ? uint8_t((index * 7 + index / 5) % size_t(colours))
                                            : ((index * 5 + index / 3) % 2 == 0 ? 0 : 255);
            if (pixelBytes == 4 && index % 4 == 3 && example.alphaBits == 0) {
                pixels[index] = 255;
            }
        }
        cStreamFile file;
        ASSERT_TRUE(nImbroTest::WriteImage(kImbroRowBmp, file.Stream(), *record, pixels, width * pixelBytes))
            << example.sourceBits << "/" << example.formatWord;
        const tBytes bytes = file.Bytes();
        EXPECT_EQ(Get16(bytes, 28), example.storedBits) << example.sourceBits << "/" << example.formatWord;
        tImage image;
        ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowBmp, file.Stream(), image));
        EXPECT_EQ(image.record->source_bits, example.readSourceBits);
        EXPECT_EQ(image.pixels, pixels) << example.sourceBits << "/" << example.formatWord;
    }
}

TEST(ImbroBmp, ResolutionIsStoredWhenTheHeaderCanHoldIt)
{
    const struct {
        float dpi;
        uint32_t perMetre;
    } cases[] = {{72.0f, 2835}, {-1.0f, uint32_t(-38)}, {-1e10f, 0}, {1e30f, 0}};
    for (const auto& example : cases) {
        auto record = nImbroTest::NewRecord(1, 1, 32, 24);
        record->dpi = example.dpi;
        cStreamFile file;
        ASSERT_TRUE(nImbroTest::WriteImage(kImbroRowBmp, file.Stream(), *record, tBytes(4, 0), 4));
        EXPECT_EQ(Get32(file.Bytes(), 38), example.perMetre) << example.dpi;
    }
}

TEST(ImbroBmp, TruncatedPixelDataIsAFailedRead)
{
    auto record = nImbroTest::NewRecord(4, 4, 32, 24);
    const tBytes pixels(64, 0x33);
    cStreamFile whole;
    ASSERT_TRUE(nImbroTest::WriteImage(kImbroRowBmp, whole.Stream(), *record, pixels, 16));
    tBytes bytes = whole.Bytes();
    bytes.resize(bytes.size() - 5);
    cStreamFile cut(bytes);
    tImage image;
    EXPECT_FALSE(nImbroTest::ReadImage(kImbroRowBmp, cut.Stream(), image));
}
