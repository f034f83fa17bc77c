#include "YXFrame/Windows/YXPixelFormats.h"

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Graphic/Draw/YXBuffer.h"
#include "YXFrame/Graphic/Draw/YXDrawClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

cJBAutoRefCount<cIYXBuffer> MakeFormatBuffer(int32_t width, int32_t height, int32_t code)
{
    cJBAutoRefCount<cIYXBuffer> buffer(static_cast<cIYXBuffer*>(new cYXBuffer()));
    EXPECT_TRUE(buffer->Init(width, height, code, YXBitsPerPixelOfColorType(code)));
    buffer->FillAll(0, nullptr);
    return buffer;
}

void BuildFormatTable(PixelConversionTable table, uint32_t dstCode, uint32_t srcCode)
{
    PixelFormatMasks dst;
    PixelFormatMasks src;
    GetPixelFormatMasks(&dst, dstCode);
    GetPixelFormatMasks(&src, srcCode);
    BuildPixelConversionTable(table, dst, src);
}

TEST(PixelFormats, MasksAndDepthsOfTheCodes)
{
    PixelFormatMasks masks;
    GetPixelFormatMasks(&masks, 5);
    EXPECT_EQ(16u, masks.bitsPerPixel);
    EXPECT_EQ(0xf800u, masks.redMask);
    EXPECT_EQ(0x07e0u, masks.greenMask);
    GetPixelFormatMasks(&masks, 9);
    EXPECT_EQ(0xff000000u, masks.alphaMask);
    GetPixelFormatMasks(&masks, 3);
    EXPECT_EQ(0u, masks.bitsPerPixel | masks.alphaMask | masks.redMask | masks.greenMask | masks.blueMask);

    const cJBAutoRefCount<cIYXBuffer> buffer = MakeFormatBuffer(2, 2, kYXColorTypeARGB4444);
    GetBufferPixelFormatMasks(&masks, buffer);
    EXPECT_EQ(0xf000u, masks.alphaMask);

    const std::vector<std::pair<uint32_t, int32_t>> depths = {{2, 8}, {3, 16}, {7, 16}, {8, 32}, {9, 32}, {1, 0},
                                                              {10, 0}};
    for (const auto& [code, depth] : depths) {
        EXPECT_EQ(depth, PixelFormatBitDepth(code)) << code;
    }
}

TEST(PixelFormats, TableConvertsBetweenFormats)
{
    struct sCase {
        uint32_t from;
        uint32_t to;
        uint32_t pixel;
        uint32_t expected;
    };
    const sCase cases[] = {
        {4, 9, 0x7fff, 0xffffffff}, // the missing alpha is filled
        {4, 9, 0x0000, 0xff000000},
        {9, 5, 0xff00ff00, 0x07e0}, // the alpha byte contributes nothing
        {7, 9, 0xf000, 0xff000000},
        {5, 9, 0x07e0, 0xff00ff00}, // green spread over two source bytes
        {5, 9, 0xf81f, 0xffff00ff},
        {9, 4, 0x80ff8040, 0x7e08},
        {3, 9, 0x1234, 0xffffffff}, // an unknown source gives only the fill
    };
    PixelConversionTable table;
    for (const sCase& c : cases) {
        BuildFormatTable(table, c.to, c.from);
        EXPECT_EQ(c.expected, ConvertPixel(table, c.pixel)) << std::hex << c.from << " " << c.to << " " << c.pixel;
    }
    BuildFormatTable(table, 5, 9);
    EXPECT_EQ(4u, table[1024]);
    EXPECT_EQ(2u, table[1025]);
}

TEST(PixelFormats, ConvertPixelsHonoursPitchesAndSkipsUnsupportedSizes)
{
    PixelConversionTable table;
    BuildFormatTable(table, 9, 5);
    // Two rows of two 565 pixels with a pitch of three pixels; the third is
    // padding that must not be read into the destination.
    const uint16_t source[6] = {0xf800, 0x001f, 0xdead, 0x07e0, 0xffff, 0xbeef};
    uint32_t destination[6];
    std::memset(destination, 0xab, sizeof destination);
    ConvertPixels(table, destination, 12, source, 6, 2, 2);
    EXPECT_EQ(0xffff0000u, destination[0]);
    EXPECT_EQ(0xff0000ffu, destination[1]);
    EXPECT_EQ(0xababababu, destination[2]);
    EXPECT_EQ(0xff00ff00u, destination[3]);
    EXPECT_EQ(0xffffffffu, destination[4]);

    // A 3-byte destination keeps its fourth byte.
    const PixelFormatMasks rgb24 = {24, 0, 0xff0000, 0x00ff00, 0x0000ff};
    PixelFormatMasks rgb565;
    GetPixelFormatMasks(&rgb565, 5);
    EXPECT_EQ(3u, BuildPixelConversionTable(table, rgb24, rgb565));
    uint8_t packed[4] = {0, 0, 0, 0x5a};
    ConvertPixels(table, packed, 3, source, 2, 1, 1);
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00, 0xff, 0x5a}), std::vector<uint8_t>(packed, packed + 4));

    // One-byte pixels on either side convert nothing.
    const PixelFormatMasks oneByte = {8, 0, 0xe0, 0x1c, 0x03};
    PixelFormatMasks argb;
    GetPixelFormatMasks(&argb, 9);
    for (int side = 0; side < 2; ++side) {
        if (side == 0) {
            BuildPixelConversionTable(table, argb, oneByte);
        } else {
            BuildPixelConversionTable(table, oneByte, argb);
        }
        uint32_t untouched[2] = {0x11111111, 0x22222222};
        const uint32_t input[2] = {0xffffffff, 0xffffffff};
        ConvertPixels(table, untouched, 8, input, 8, 2, 1);
        EXPECT_EQ(0x11111111u, untouched[0]);
        EXPECT_EQ(0x22222222u, untouched[1]);
    }
}

TEST(PixelFormats, CopyBufferConvertedCopiesTheOverlap)
{
    const cJBAutoRefCount<cIYXBuffer> source = MakeFormatBuffer(3, 2, kYXColorTypeRGB565);
    const cJBAutoRefCount<cIYXBuffer> target = MakeFormatBuffer(2, 3, kYXColorTypeARGB8888);
    source->FillAll(0x001f, nullptr);
    PixelConversionTable table;
    BuildFormatTable(table, 9, 5);
    ASSERT_TRUE(CopyBufferConverted(table, target, source));
    EXPECT_EQ(0xff0000ffu, target->GetPixel(1, 1));
    EXPECT_EQ(0u, target->GetPixel(0, 2)) << "below the source's height";
    EXPECT_FALSE(source->IsLocked());
    EXPECT_FALSE(target->IsLocked());

    const cJBAutoRefCount<cIYXBuffer> empty(static_cast<cIYXBuffer*>(new cYXBuffer()));
    EXPECT_FALSE(CopyBufferConverted(table, target, empty));
    EXPECT_FALSE(CopyBufferConverted(table, empty, source));
    EXPECT_FALSE(source->IsLocked());
}

TEST(PixelFormats, ConvertBufferFormatKeepsPixelsAndKeyColour)
{
    ASSERT_TRUE(YXBindDrawClasses());
    const cJBAutoRefCount<cIYXBuffer> buffer = MakeFormatBuffer(4, 3, kYXColorTypeRGB565);
    buffer->FillAll(0x07e0, nullptr);
    buffer->SetPixel(2, 1, 0xf81f);
    buffer->SetColorKey(0xf81f);

    // The format it already has: nothing changes.
    const int32_t modifications = buffer->GetModificationCount();
    EXPECT_TRUE(ConvertBufferFormat(buffer, kYXColorTypeRGB565));
    EXPECT_EQ(modifications, buffer->GetModificationCount());

    ASSERT_TRUE(ConvertBufferFormat(buffer, kYXColorTypeARGB8888));
    EXPECT_EQ(kYXColorTypeARGB8888, buffer->GetColorType().colorType);
    EXPECT_EQ(32, buffer->GetBitsPerPixel());
    EXPECT_EQ(4, buffer->GetWidth());
    EXPECT_EQ(3, buffer->GetHeight());
    EXPECT_EQ(0xff00ff00u, buffer->GetPixel(0, 0));
    EXPECT_EQ(0xffff00ffu, buffer->GetPixel(2, 1));
    uint32_t key = 0;
    ASSERT_TRUE(buffer->GetColorKey(&key));
    EXPECT_EQ(buffer->MapRGB(0xff, 0x00, 0xff), key);
    EXPECT_TRUE(buffer->IsColorKeyPixel(2, 1));
    EXPECT_FALSE(buffer->IsColorKeyPixel(0, 0));
}

// A buffer whose pixels can never be locked.
class cUnlockableBuffer : public cYXBuffer {
public:
    bool Lock(uint32_t) override { return false; }
};

cIYXUnknown* CreateUnlockableBuffer()
{
    return static_cast<cIYXBuffer*>(new cUnlockableBuffer());
}

TEST(PixelFormats, ConvertBufferFormatLosesNothingWhenTheCopyCannotBeLocked)
{
    const cJBAutoRefCount<cIYXBuffer> buffer = MakeFormatBuffer(2, 2, kYXColorTypeRGB565);
    buffer->SetPixel(1, 1, 0x1234);
    buffer->SetColorKey(0x1234);
    ASSERT_TRUE(YXDrawCOMDirector()->BindCls(kCLSID_cYXBuffer, CreateUnlockableBuffer));
    const bool converted = ConvertBufferFormat(buffer, kYXColorTypeARGB8888);
    ASSERT_TRUE(YXBindDrawClasses());

    EXPECT_FALSE(converted);
    EXPECT_EQ(kYXColorTypeRGB565, buffer->GetColorType().colorType);
    EXPECT_EQ(0x1234u, buffer->GetPixel(1, 1));
    uint32_t key = 0;
    ASSERT_TRUE(buffer->GetColorKey(&key));
    EXPECT_EQ(0x1234u, key);
}

} // namespace

namespace {

TEST(PixelFormats, ConvertBufferFormatAnswersFalseWhenTheNewPixelsCannotBeLocked)
{
    ASSERT_TRUE(YXBindDrawClasses());
    // The temporary copy locks; the buffer itself never does, so its
    // re-created pixels cannot be filled.
    const cJBAutoRefCount<cIYXBuffer> buffer(static_cast<cIYXBuffer*>(new cUnlockableBuffer()));
    ASSERT_TRUE(buffer->Init(2, 2, kYXColorTypeRGB565, 16));
    EXPECT_FALSE(ConvertBufferFormat(buffer, kYXColorTypeARGB8888));
}

} // namespace
