#include "mac/gdi/GdiDeviceContexts.h"

#include "platform/PlatformSurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A BITMAPINFO with room for a colour table.
struct BitmapInfoWithColours {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

class Bitmaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPort = nPlatform::CreatePort(64, 64, 32, 0, 0);
        mDC = nMacGdi::NewDeviceContext(mPort.get());
    }
    void TearDown() override { DeleteDC(mDC); }

    BITMAPINFO* Info(int width, int height, int bitCount)
    {
        std::memset(&mInfo, 0, sizeof(mInfo));
        mInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        mInfo.bmiHeader.biWidth = width;
        mInfo.bmiHeader.biHeight = height;
        mInfo.bmiHeader.biPlanes = 1;
        mInfo.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
        return reinterpret_cast<BITMAPINFO*>(&mInfo);
    }

    std::unique_ptr<nPlatform::Port> mPort;
    HDC mDC = nullptr;
    BitmapInfoWithColours mInfo{};
};

TEST_F(Bitmaps, SetDIBitsWritesTheFirstSourceRowIntoTheBottomRow)
{
    BITMAPINFO* info = Info(2, 2, 32);
    HBITMAP bitmap = CreateDIBitmap(mDC, &info->bmiHeader, 0, nullptr, info, DIB_RGB_COLORS);
    EXPECT_EQ(bitmap, nullptr);
    // Blue, green, red, alpha per pixel.
    const uint8_t bits[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    bitmap = CreateDIBitmap(mDC, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bitmap->pixels, nullptr);
    EXPECT_EQ(bitmap->pixels->PixelValue(0, 1), 0x04030201u);
    EXPECT_EQ(bitmap->pixels->PixelValue(1, 1), 0x08070605u);
    EXPECT_EQ(bitmap->pixels->PixelValue(0, 0), 0x0C0B0A09u);
    EXPECT_EQ(bitmap->pixels->PixelValue(1, 0), 0x100F0E0Du);
    DeleteObject(bitmap);
}

TEST_F(Bitmaps, TwentyFourBitBitmapsKeepDibRowsOfThreeBytePixels)
{
    BITMAPINFO* info = Info(3, 2, 24);
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(mDC, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    ASSERT_NE(pixels, nullptr);
    BITMAP description{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof(description), &description), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(description.bmBitsPixel, 24);
    EXPECT_EQ(description.bmWidthBytes, 12);

    // Source rows are packed (9 bytes), bottom row first; the bitmap's rows
    // are 12 bytes apart, top first, blue-green-red.
    const uint8_t rows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    EXPECT_EQ(SetDIBits(mDC, bitmap, 0, 2, rows, info, DIB_RGB_COLORS), 2);
    const uint8_t* memory = static_cast<const uint8_t*>(pixels);
    EXPECT_EQ(std::vector<uint8_t>(memory, memory + 24),
              (std::vector<uint8_t>{11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));
    EXPECT_EQ(bitmap->pixels->PixelValue(0, 1), 0x030201u);

    std::vector<uint8_t> back(18, 0xEE);
    EXPECT_EQ(GetDIBits(mDC, bitmap, 0, 2, back.data(), info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(back, (std::vector<uint8_t>{11, 12, 13, 14, 15, 16, 17, 18, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    DeleteObject(bitmap);
}

TEST_F(Bitmaps, TwentyFourBitSourcesGetFullAlphaInThirtyTwoBitPixels)
{
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(mDC, Info(3, 1, 32), DIB_RGB_COLORS, &pixels, nullptr, 0);
    ASSERT_NE(bitmap->pixels, nullptr);
    const uint8_t bits[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90};
    EXPECT_EQ(SetDIBits(mDC, bitmap, 0, 1, bits, Info(3, 1, 24), DIB_RGB_COLORS), 1);
    EXPECT_EQ(bitmap->pixels->PixelValue(0, 0), 0xFF302010u);
    EXPECT_EQ(bitmap->pixels->PixelValue(2, 0), 0xFF908070u);
    DeleteObject(bitmap);
}

TEST_F(Bitmaps, StartLineAndLinesOutsideTheBitmapAreSkipped)
{
    BITMAPINFO* info = Info(1, 3, 32);
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(mDC, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    ASSERT_NE(pixels, nullptr);
    const uint32_t rows[] = {0x11111111, 0x22222222, 0x33333333};
    EXPECT_EQ(SetDIBits(mDC, bitmap, 2, 3, rows, info, DIB_RGB_COLORS), 3);
    // Line 2 from the bottom is the top row; the other two lines fall off.
    EXPECT_EQ(bitmap->pixels->PixelValue(0, 0), 0x11111111u);
    EXPECT_EQ(bitmap->pixels->PixelValue(0, 1), 0u);
    EXPECT_EQ(SetDIBits(mDC, nullptr, 0, 1, rows, info, DIB_RGB_COLORS), 0);
    DeleteObject(bitmap);
}

TEST_F(Bitmaps, DibSectionsHaveWordAlignedRowsTopFirstAndAColourTable)
{
    BITMAPINFO* info = Info(5, -2, 8);
    info->bmiHeader.biClrUsed = 2;
    info->bmiColors[1] = RGBQUAD{0xFF, 0x00, 0x80, 0};
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(mDC, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    ASSERT_NE(bitmap->pixels, nullptr);
    EXPECT_EQ(bitmap->pixels->Height(), 2);
    EXPECT_EQ(bitmap->pixels->RowBytes(), 8);
    EXPECT_EQ(pixels, bitmap->pixels->Pixels());
    static_cast<uint8_t*>(pixels)[8] = 1;
    EXPECT_EQ(bitmap->pixels->ColourAt(0, 1), (nPlatform::Colour{0x8080, 0, 0xFFFF}));

    BITMAP description{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof(description), &description), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(description.bmType, 0);
    EXPECT_EQ(description.bmWidth, 5);
    EXPECT_EQ(description.bmHeight, 2);
    EXPECT_EQ(description.bmWidthBytes, 8);
    EXPECT_EQ(description.bmPlanes, 1);
    EXPECT_EQ(description.bmBitsPixel, 8);
    EXPECT_EQ(description.bmBits, pixels);
    EXPECT_EQ(GetObjectA(bitmap, sizeof(description) - 1, &description), 0);
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(GetObjectA(brush, sizeof(description), &description), 0);
    DeleteObject(brush);
    DeleteObject(bitmap);
}

TEST_F(Bitmaps, IndexedRowsRoundTripThroughGetDIBits)
{
    BITMAPINFO* info = Info(4, 2, 8);
    const uint8_t rows[] = {1, 2, 3, 4, 5, 6, 7, 8};
    HBITMAP bitmap = CreateDIBitmap(mDC, &info->bmiHeader, CBM_INIT, rows, info, DIB_RGB_COLORS);
    std::vector<uint8_t> back(8, 0xEE);
    EXPECT_EQ(GetDIBits(mDC, bitmap, 0, 2, back.data(), info, DIB_RGB_COLORS), 1);
    // Read top row first: the second source row.
    EXPECT_EQ(back, (std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));
    BITMAPINFO* other = Info(4, 2, 32);
    EXPECT_EQ(GetDIBits(mDC, bitmap, 0, 2, back.data(), other, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 2, back.data(), info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(mDC, bitmap, 0, 2, nullptr, info, DIB_RGB_COLORS), 0);
    DeleteObject(bitmap);
}

TEST_F(Bitmaps, OneBitRowsOfOddWidthKeepTheirLastByte)
{
    BITMAPINFO* info = Info(9, 1, 1);
    const uint8_t row[] = {0x00, 0x80};
    HBITMAP bitmap = CreateDIBitmap(mDC, &info->bmiHeader, CBM_INIT, row, info, DIB_RGB_COLORS);
    ASSERT_NE(bitmap->pixels, nullptr);
    EXPECT_EQ(bitmap->pixels->PixelValue(8, 0), 1u);
    DeleteObject(bitmap);
}

TEST_F(Bitmaps, CompatibleBitmapsTakeTheDepthOfTheDCsPort)
{
    HBITMAP bitmap = CreateCompatibleBitmap(mDC, 3, 2);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->pixels->Depth(), 32);
    EXPECT_EQ(bitmap->pixels->Width(), 3);
    DeleteObject(bitmap);
    EXPECT_EQ(CreateCompatibleBitmap(mDC, 0, 2), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 3, 2), nullptr);
}

TEST_F(Bitmaps, ABitmapWithoutPixelsTakesTransfersQuietly)
{
    BITMAPINFO* info = Info(0, 2, 32);
    void* pixels = reinterpret_cast<void*>(1);
    HBITMAP bitmap = CreateDIBSection(mDC, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(pixels, nullptr);
    const uint32_t row = 0;
    EXPECT_EQ(SetDIBits(mDC, bitmap, 0, 2, &row, info, DIB_RGB_COLORS), 2);
    DeleteObject(bitmap);
}

} // namespace
