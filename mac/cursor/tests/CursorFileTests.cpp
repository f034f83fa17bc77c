#include "mac/cursor/CursorInternal.h"
#include "mac/cursor/tests/CursorFileBuilder.h"
#include "mac/cursor/tests/CursorTestHooks.h"

#include "platform/PlatformCursor.h"
#include "platform/PlatformPropertyList.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using nMacCursorTest::ByteWriter;
using nMacCursorTest::CursorFile;
using nMacCursorTest::CursorImageShape;

class CursorFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void SetUp() override { nMacCursor::ResetCursorsForTesting(); }
    void TearDown() override { nMacCursor::ResetCursorsForTesting(); }

    static nPlatform::CursorImage Registered(const std::vector<uint8_t>& data)
    {
        nPlatform::CursorImage image;
        EXPECT_TRUE(nMacCursor::RegisterCursorData(data, "test"));
        EXPECT_TRUE(nPlatform::GetNamedCursorImage("test", &image));
        return image;
    }

    static CursorImageShape Solid(uint16_t bitCount, uint32_t value)
    {
        CursorImageShape shape;
        shape.bitCount = bitCount;
        shape.pixel = [value](int32_t, int32_t) { return value; };
        return shape;
    }
};

TEST_F(CursorFiles, DeepestImageWinsAndKeepsItsHotSpot)
{
    CursorImageShape mono = Solid(1, 1);
    mono.colours = {0x000000, 0xFFFFFF};
    CursorImageShape deep = Solid(32, 0xFF00FF00u);
    deep.hotX = 1;
    deep.hotY = 1;
    const nPlatform::CursorImage image = Registered(CursorFile({mono, deep}));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.hotX, 1);
    EXPECT_EQ(image.hotY, 1);
    EXPECT_EQ(image.pixels[0], 0xFF00FF00u);
}

TEST_F(CursorFiles, MaskMakesPixelsOpaqueInvertingOrTransparent)
{
    CursorImageShape shape;
    shape.width = 3;
    shape.height = 2;
    shape.bitCount = 1;
    shape.colours = {0x000000, 0xFFFFFF};
    // Top row: white opaque, white inverting, black transparent.
    shape.pixel = [](int32_t x, int32_t y) { return y == 0 && x < 2 ? 1u : 0u; };
    shape.maskBit = [](int32_t x, int32_t y) { return y == 0 && x > 0; };
    const nPlatform::CursorImage image = Registered(CursorFile({shape}));
    ASSERT_EQ(image.pixels.size(), 6u);
    EXPECT_EQ(image.pixels[0], 0xFFFFFFFFu);
    // The system's inverting pixel shows black, half transparent.
    EXPECT_EQ(image.pixels[1], 0x7F000000u);
    EXPECT_EQ(image.pixels[2] >> 24, 0u);
    // The bottom row: opaque black.
    EXPECT_EQ(image.pixels[3], 0xFF000000u);
}

TEST_F(CursorFiles, IndexedAndTrueColourImagesKeepTheirColours)
{
    CursorImageShape indexed = Solid(8, 2);
    indexed.colours = {0x000000, 0x00FF00, 0x0000FF};
    EXPECT_EQ(Registered(CursorFile({indexed})).pixels[3], 0xFF0000FFu);
    nMacCursor::ResetCursorsForTesting();
    CursorImageShape wide = Solid(24, 0xFF8000);
    wide.width = 3;
    EXPECT_EQ(Registered(CursorFile({wide})).pixels[5], 0xFFFF8000u);
}

TEST_F(CursorFiles, AnimatedCursorUsesItsFirstFrame)
{
    const std::vector<uint8_t> red = CursorFile({Solid(32, 0xFFFF0000u)});
    const std::vector<uint8_t> blue = CursorFile({Solid(32, 0xFF0000FFu)});
    EXPECT_EQ(Registered(nMacCursorTest::AnimatedCursorFile({red, blue})).pixels[0], 0xFFFF0000u);
}

TEST_F(CursorFiles, FileWithoutImagesRegistersNothing)
{
    EXPECT_TRUE(nMacCursor::RegisterCursorData(CursorFile({}), "empty"));
    EXPECT_FALSE(nPlatform::IsNamedCursorRegistered("empty"));
}

TEST_F(CursorFiles, SizesAndOffsetsOutsideTheDataAreRefused)
{
    const std::vector<uint8_t> good = CursorFile({Solid(32, 0xFFFFFFFFu)});
    const auto withU32 = [&good](size_t offset, uint32_t value) {
        std::vector<uint8_t> data = good;
        for (int index = 0; index < 4; ++index)
            data[offset + index] = static_cast<uint8_t>(value >> (8 * index));
        return data;
    };
    const auto withU16 = [&good](size_t offset, uint16_t value) {
        std::vector<uint8_t> data = good;
        data[offset] = static_cast<uint8_t>(value);
        data[offset + 1] = static_cast<uint8_t>(value >> 8);
        return data;
    };
    // The image starts at 22: header fields at 22 + their offset.
    std::vector<uint8_t> truncated = good;
    truncated.pop_back();
    const std::vector<uint8_t> frame = CursorFile({Solid(32, 0xFF000000u)});
    std::vector<uint8_t> animation = nMacCursorTest::AnimatedCursorFile({frame});
    std::vector<uint8_t> frameTooLong = animation;
    // The icon chunk's size is the last size field before the frame.
    const size_t iconSize = animation.size() - frame.size() - 4;
    for (int index = 0; index < 4; ++index)
        frameTooLong[iconSize + index] = 0xFF;
    std::vector<uint8_t> notIcon = animation;
    notIcon[iconSize - 4] = 'x';
    std::vector<uint8_t> riffTooLong = animation;
    riffTooLong[4] = 0xFF;
    riffTooLong[7] = 0x7F;

    const struct {
        const char* what;
        std::vector<uint8_t> data;
    } cases[] = {
        {"empty", {}},
        {"header cut short", {0, 0, 2, 0}},
        {"more images than entries", withU16(4, 3)},
        {"65535 images", withU16(4, 0xFFFF)},
        {"image offset past the end", withU32(18, 0x7FFFFFF0u)},
        {"image size past the end", withU32(14, static_cast<uint32_t>(good.size()))},
        {"image size below a header", withU32(14, 12)},
        {"header size too small", withU32(22, 12)},
        {"header size past the image", withU32(22, 0x10000)},
        {"zero width", withU32(26, 0)},
        {"huge width", withU32(26, 0x40000000u)},
        {"negative height", withU32(30, 0xFFFFFFFCu)},
        {"height of one row for both bitmaps", withU32(30, 1)},
        {"two bits per pixel", withU16(36, 2)},
        {"compressed", withU32(38, 3)},
        {"too many colours", withU32(54, 100000)},
        {"colour table past the image", withU32(54, 200)},
        {"mask cut short", truncated},
        {"frame longer than its list", frameTooLong},
        {"frame that is no icon", notIcon},
        {"form longer than the file", riffTooLong},
        {"form without frames", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'C', 'O', 'N'}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(nMacCursor::RegisterCursorData(c.data, c.what)) << c.what;
        EXPECT_FALSE(nPlatform::IsNamedCursorRegistered(c.what)) << c.what;
    }
    EXPECT_TRUE(nMacCursor::RegisterCursorData(good, "good"));
    EXPECT_TRUE(nMacCursor::RegisterCursorData(animation, "animation"));
}

TEST_F(CursorFiles, UnreadableFileFailsAndRegisteredNameNeedsNoFile)
{
    const std::string folder = nQmTest::MakeTempFolder("cursor");
    EXPECT_FALSE(nMacCursor::RegisterCursorFile(folder + "/missing.cur", "missing"));
    const std::string path = folder + "/arrow.cur";
    ByteWriter out;
    out.Bytes(CursorFile({Solid(32, 0xFF123456u)}));
    ASSERT_TRUE(nPlatform::WriteFileSafely(path, std::string(out.Data().begin(), out.Data().end())));
    EXPECT_TRUE(nMacCursor::RegisterCursorFile(path, "arrow"));
    // Registered once: the name alone is enough afterwards.
    EXPECT_TRUE(nMacCursor::RegisterCursorFile(folder + "/missing.cur", "arrow"));
}

} // namespace
