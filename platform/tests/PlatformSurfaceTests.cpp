#include "platform/PlatformSurface.h"

#include <gtest/gtest.h>

namespace {

using nPlatform::Bounds;
using nPlatform::Colour;
using nPlatform::Surface;

TEST(PlatformSurface, RowsAreWholeWordsAndStartZeroed)
{
    struct Case {
        int32_t width, depth, rowBytes;
    } const cases[] = {{1, 1, 4}, {33, 1, 8}, {3, 8, 4}, {5, 8, 8}, {3, 16, 8}, {3, 24, 12}, {5, 24, 16}, {3, 32, 12}};
    for (const Case& c : cases) {
        const std::unique_ptr<Surface> surface = Surface::Create(c.width, 2, c.depth);
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->RowBytes(), c.rowBytes) << c.width << " at " << c.depth;
        for (size_t index = 0; index < surface->PixelBytes(); ++index)
            ASSERT_EQ(surface->Pixels()[index], 0);
    }
    EXPECT_FALSE(Surface::Create(0, 2, 32));
    EXPECT_FALSE(Surface::Create(2, -1, 32));
    EXPECT_FALSE(Surface::Create(2, 2, 12));
}

TEST(PlatformSurface, ColoursRoundTripAtEachDepth)
{
    for (const int32_t depth : {32, 24, 16, 8, 1}) {
        const std::unique_ptr<Surface> surface = Surface::Create(4, 4, depth);
        ASSERT_TRUE(surface);
        surface->FillPattern(Bounds{1, 1, 3, 3}, nPlatform::kBlackPattern, Colour{0, 0, 0}, Colour{});
        EXPECT_EQ(surface->ColourAt(1, 1), (Colour{0, 0, 0})) << depth;
        surface->FillPattern(Bounds{0, 0, 1, 1}, nPlatform::kWhitePattern, Colour{}, Colour{0xFFFF, 0xFFFF, 0xFFFF});
        EXPECT_EQ(surface->ColourAt(0, 0), (Colour{0xFFFF, 0xFFFF, 0xFFFF})) << depth;
    }
    const std::unique_ptr<Surface> surface = Surface::Create(2, 1, 32);
    surface->FillPattern(Bounds{0, 0, 2, 1}, nPlatform::kBlackPattern, Colour{0xFFFF, 0, 0}, Colour{});
    EXPECT_EQ(surface->PixelValue(0, 0), 0xFFFF0000u);
}

TEST(PlatformSurface, PatternsPaintForegroundOnSetBitsAndFillsAreClipped)
{
    const std::unique_ptr<Surface> surface = Surface::Create(4, 2, 32);
    const Colour red{0xFFFF, 0, 0};
    const Colour blue{0, 0, 0xFFFF};
    surface->FillPattern(Bounds{-5, -5, 50, 50}, nPlatform::kGrayPattern, red, blue);
    EXPECT_EQ(surface->ColourAt(0, 0), red);
    EXPECT_EQ(surface->ColourAt(1, 0), blue);
    EXPECT_EQ(surface->ColourAt(0, 1), blue);
    EXPECT_EQ(surface->ColourAt(1, 1), red);
}

TEST(PlatformSurface, SetRowBytesRefusesRowsTooShort)
{
    const std::unique_ptr<Surface> surface = Surface::Create(3, 2, 8);
    EXPECT_FALSE(surface->SetRowBytes(2));
    EXPECT_TRUE(surface->SetRowBytes(12));
    EXPECT_EQ(surface->RowBytes(), 12);
    EXPECT_EQ(surface->PixelBytes(), 24u);
}

TEST(PlatformSurface, PortsConvertBetweenLocalAndGlobal)
{
    const std::unique_ptr<nPlatform::Port> port = nPlatform::CreatePort(10, 10, 32, 200, 100);
    ASSERT_TRUE(port);
    port->originX = 5;
    int32_t x = 5;
    int32_t y = 0;
    port->LocalToGlobal(&x, &y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
    port->GlobalToLocal(&x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(port->PortBounds(), (Bounds{5, 0, 15, 10}));
    port->foreground = Colour{0, 0xFFFF, 0};
    nPlatform::FillPortRect(port.get(), Bounds{5, 0, 6, 1}, nPlatform::kBlackPattern);
    EXPECT_EQ(port->pixels->ColourAt(0, 0), (Colour{0, 0xFFFF, 0}));
}

TEST(PlatformSurface, FontFamilies)
{
    EXPECT_EQ(nPlatform::FindFontFamily("arial"), nPlatform::FindFontFamily("Arial"));
    EXPECT_GT(nPlatform::FindFontFamily("Monaco"), 0);
    EXPECT_EQ(nPlatform::FindFontFamily("No Such Face"), -1);
    EXPECT_EQ(nPlatform::FontFamilyName(nPlatform::FindFontFamily("Monaco")), "Monaco");
    const nPlatform::FontMetrics metrics = nPlatform::GetFontMetrics(nPlatform::kApplicationFontFamily, 0, 0);
    EXPECT_GT(metrics.ascent, 0);
    EXPECT_GT(metrics.widMax, 0);
}

} // namespace
