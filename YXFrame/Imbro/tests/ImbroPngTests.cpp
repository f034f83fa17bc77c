#include "YXFrame/Imbro/Imbro.h"
#include "YXFrame/Imbro/tests/ImbroTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>

using nImbroTest::cStreamFile;
using nImbroTest::tBytes;
using nImbroTest::tImage;

namespace {

// Files of kinds the module's own writer never makes, written with libpng.
struct tPngFixture {
    uint32_t width;
    uint32_t height;
    int depth;
    int colourType;
    tBytes rows; // packed as the file stores them
    std::vector<png_color> palette;
    tBytes alphas;
};

void AppendBytes(png_structp png, png_bytep bytes, png_size_t count)
{
    auto* target = static_cast<tBytes*>(png_get_io_ptr(png));
    target->insert(target->end(), bytes, bytes + count);
}

void NoFlush(png_structp) {}

// Holds nothing with a destructor across the jump context.
bool EncodeFixture(const tPngFixture& fixture, png_bytep* rowPointers, tBytes* output)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, output, AppendBytes, NoFlush);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.depth, fixture.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!fixture.palette.empty()) {
        png_set_PLTE(png, info, fixture.palette.data(), int(fixture.palette.size()));
    }
    if (!fixture.alphas.empty()) {
        png_set_tRNS(png, info, fixture.alphas.data(), int(fixture.alphas.size()), nullptr);
    }
    png_write_info(png, info);
    png_write_image(png, rowPointers);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

tBytes Encode(tPngFixture fixture)
{
    const size_t rowBytes = fixture.rows.size() / fixture.height;
    std::vector<png_bytep> rowPointers;
    for (uint32_t row = 0; row < fixture.height; ++row) {
        rowPointers.push_back(fixture.rows.data() + row * rowBytes);
    }
    tBytes output;
    EXPECT_TRUE(EncodeFixture(fixture, rowPointers.data(), &output));
    return output;
}

} // namespace

TEST(ImbroPng, TwoBitGreyReadsAsIndicesWithAGreyPalette)
{
    // The module's own writer makes a 2-bit grey file from a 4-entry grey palette.
    auto record = nImbroTest::NewRecord(5, 2, 8, 2);
    nImbroTest::SetGreyPalette(*record, 4);
    const tBytes indices = {0, 1, 2, 3, 0, 3, 3, 2, 1, 0};
    cStreamFile file;
    ASSERT_TRUE(nImbroTest::WriteImage(kImbroRowPng, file.Stream(), *record, indices, 5));
    const tBytes bytes = file.Bytes();
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[24], 2);  // bit depth
    EXPECT_EQ(bytes[25], 0);  // grey

    tImage image;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowPng, file.Stream(), image));
    EXPECT_EQ(image.record->signature, kImbroSignaturePng);
    EXPECT_EQ(image.record->bits_per_pixel, 8);
    EXPECT_EQ(image.record->source_bits, 2);
    ASSERT_EQ(image.record->palette_count, 4);
    const uint32_t greys[] = {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(image.record->palette[index], greys[index]) << index;
    }
    EXPECT_EQ(image.pixels, indices);
}

TEST(ImbroPng, SixteenBitRgbReadsAsThirtyTwoBitPixels)
{
    tPngFixture fixture{2, 1, 16, PNG_COLOR_TYPE_RGB, {}, {}, {}};
    // Big-endian samples: (0x1234, 0xABCD, 0xFF00), (0x0000, 0x8000, 0xFFFF).
    fixture.rows = {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x00, 0xFF, 0xFF};
    cStreamFile file(Encode(fixture));
    tImage image;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowPng, file.Stream(), image));
    EXPECT_EQ(image.record->bits_per_pixel, 32);
    EXPECT_EQ(image.record->source_bits, 24);
    EXPECT_EQ(image.record->red_bits, 16);
    EXPECT_EQ(image.record->green_bits, 16);
    EXPECT_EQ(image.record->blue_bits, 16);
    EXPECT_EQ(image.record->alpha_bits, 0);
    EXPECT_EQ(image.pixels, (tBytes{0xFF, 0xAB, 0x12, 0xFF, 0xFF, 0x80, 0x00, 0xFF}));
}

TEST(ImbroPng, AShortTransparencyChunkGivesAlphaToItsEntriesOnly)
{
    tPngFixture fixture{3, 1, 8, PNG_COLOR_TYPE_PALETTE, {0, 4, 2}, {}, {0x10, 0x20, 0x30}};
    for (uint8_t index = 0; index < 5; ++index) {
        fixture.palette.push_back(png_color{uint8_t(index * 10), uint8_t(index * 20), uint8_t(index * 30)});
    }
    cStreamFile file(Encode(fixture));
    tImage image;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowPng, file.Stream(), image));
    EXPECT_EQ(image.record->alpha_bits, 8);
    ASSERT_EQ(image.record->palette_count, 5);
    const uint32_t entries[] = {0x10000000, 0x200A141E, 0x3014283C, 0xFF1E3C5A, 0xFF285078};
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(image.record->palette[index], entries[index]) << index;
    }
    EXPECT_EQ(image.pixels, (tBytes{0, 4, 2}));
}

TEST(ImbroPng, FourBitGreyWriteKeepsTheIndicesAsSamples)
{
    auto record = nImbroTest::NewRecord(16, 1, 8, 4);
    nImbroTest::SetGreyPalette(*record, 16);
    tBytes indices;
    for (uint8_t index = 0; index < 16; ++index) {
        indices.push_back(uint8_t(15 - index));
    }
    cStreamFile file;
    ASSERT_TRUE(nImbroTest::WriteImage(kImbroRowPng, file.Stream(), *record, indices, 16));
    const tBytes bytes = file.Bytes();
    EXPECT_EQ(bytes[24], 4);
    EXPECT_EQ(bytes[25], 0);
    tImage image;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowPng, file.Stream(), image));
    EXPECT_EQ(image.record->source_bits, 4);
    EXPECT_EQ(image.pixels, indices);
}

TEST(ImbroPng, ColouredAndTranslucentImagesRoundTrip)
{
    // RGBA pixels; and an 8-bit record with a coloured palette and alpha,
    // which becomes a palette file with a transparency chunk.
    auto rgba = nImbroTest::NewRecord(2, 2, 32, 32);
    rgba->alpha_bits = 8;
    rgba->dpi = 72.0f;
    const tBytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    cStreamFile rgbaFile;
    ASSERT_TRUE(nImbroTest::WriteImage(kImbroRowPng, rgbaFile.Stream(), *rgba, pixels, 8));
    tImage rgbaImage;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowPng, rgbaFile.Stream(), rgbaImage));
    EXPECT_EQ(rgbaImage.record->alpha_bits, 8);
    EXPECT_EQ(rgbaImage.record->source_bits, 32);
    EXPECT_NEAR(rgbaImage.record->dpi, 72.0f, 0.05f);
    EXPECT_EQ(rgbaImage.pixels, pixels);

    auto paletted = nImbroTest::NewRecord(3, 1, 8, 8);
    paletted->palette_count = 3;
    paletted->palette[0] = 0x80FF0000;
    paletted->palette[1] = 0xFF00FF00;
    paletted->palette[2] = 0x000000FF;
    paletted->alpha_bits = 8;
    cStreamFile palettedFile;
    ASSERT_TRUE(nImbroTest::WriteImage(kImbroRowPng, palettedFile.Stream(), *paletted, tBytes{2, 1, 0}, 3));
    tImage palettedImage;
    ASSERT_TRUE(nImbroTest::ReadImage(kImbroRowPng, palettedFile.Stream(), palettedImage));
    ASSERT_EQ(palettedImage.record->palette_count, 3);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(palettedImage.record->palette[index], paletted->palette[index]) << index;
    }
    EXPECT_EQ(palettedImage.pixels, (tBytes{2, 1, 0}));
}

TEST(ImbroPng, ASecondWriteOnOneHandleFailsWithoutTouchingTheStream)
{
    auto record = nImbroTest::NewRecord(1, 1, 32, 24);
    const tBytes pixel = {1, 2, 3, 255};
    cStreamFile file;
    imbro_select(kImbroRowPng);
    imbro_handle* handle = nullptr;
    ASSERT_EQ(imbro_wopen(&handle, file.Stream(), 1), 1);
    ASSERT_TRUE(imbro_write(handle, record.get(), pixel.data(), 4));
    const tBytes first = file.Bytes();
    EXPECT_FALSE(imbro_write(handle, record.get(), pixel.data(), 4));
    EXPECT_EQ(file.Bytes(), first);
    EXPECT_TRUE(imbro_wclose(handle));
}

TEST(ImbroPng, DamagedFilesFailWithoutAHandleOrPixels)
{
    auto record = nImbroTest::NewRecord(4, 4, 32, 24);
    const tBytes pixels(64, 0x5A);
    cStreamFile whole;
    ASSERT_TRUE(nImbroTest::WriteImage(kImbroRowPng, whole.Stream(), *record, pixels, 16));
    const tBytes bytes = whole.Bytes();

    // Cut inside the header: open fails and hands out no handle.
    cStreamFile header(tBytes(bytes.begin(), bytes.begin() + 20));
    imbro_select(kImbroRowPng);
    imbro_handle* handle = nullptr;
    EXPECT_EQ(imbro_open(&handle, header.Stream(), nullptr, false), 0);
    EXPECT_EQ(handle, nullptr);

    // Cut inside the image data: the header reads, the pixels do not.
    cStreamFile data(tBytes(bytes.begin(), bytes.end() - 20));
    tImage image;
    EXPECT_FALSE(nImbroTest::ReadImage(kImbroRowPng, data.Stream(), image));
    ASSERT_TRUE(image.record);
    EXPECT_EQ(image.record->width, 4);
}
