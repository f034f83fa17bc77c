#include "platform/PlatformCursor.h"

#include "platform/PlatformDisplay.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class PlatformCursor : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void SetUp() override { nPlatform::ResetCursorsForTesting(); }
    void TearDown() override { nPlatform::ResetCursorsForTesting(); }

    // A 2 x 1 cursor: a red and a blue pixel, the second half transparent.
    static bool RegisterSmall(const std::string& name)
    {
        auto colour = nPlatform::Surface::Create(2, 1, 32);
        auto mask = nPlatform::Surface::Create(2, 1, 8);
        colour->SetPixelValue(0, 0, 0xFFFF0000u);
        colour->SetPixelValue(1, 0, 0xFF0000FFu);
        mask->SetPixelValue(0, 0, 255);
        mask->SetPixelValue(1, 0, 127);
        return nPlatform::RegisterNamedCursor(name, *colour, *mask, 1, 0);
    }
};

TEST_F(PlatformCursor, RegisteredCursorTakesItsAlphaFromTheMask)
{
    ASSERT_TRUE(RegisterSmall("small"));
    nPlatform::CursorImage image;
    ASSERT_TRUE(nPlatform::GetNamedCursorImage("small", &image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.hotX, 1);
    ASSERT_EQ(image.pixels.size(), 2u);
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(image.pixels[1], 0x7F0000FFu);
}

TEST_F(PlatformCursor, IndexedColoursGoThroughTheColourTable)
{
    auto colour = nPlatform::Surface::Create(1, 1, 1);
    auto mask = nPlatform::Surface::Create(1, 1, 8);
    colour->ColourTable()[1] = nPlatform::Colour{0xFFFF, 0, 0};
    colour->SetPixelValue(0, 0, 1);
    mask->SetPixelValue(0, 0, 255);
    ASSERT_TRUE(nPlatform::RegisterNamedCursor("indexed", *colour, *mask, 0, 0));
    nPlatform::CursorImage image;
    ASSERT_TRUE(nPlatform::GetNamedCursorImage("indexed", &image));
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
}

TEST_F(PlatformCursor, MismatchedSurfacesAreRefused)
{
    auto colour = nPlatform::Surface::Create(2, 2, 32);
    auto mask = nPlatform::Surface::Create(2, 1, 8);
    EXPECT_FALSE(nPlatform::RegisterNamedCursor("bad", *colour, *mask, 0, 0));
    EXPECT_FALSE(nPlatform::IsNamedCursorRegistered("bad"));
}

TEST_F(PlatformCursor, LongNamesKeepTheirLast255Bytes)
{
    const std::string tail(255, 'x');
    ASSERT_TRUE(RegisterSmall("prefix-" + tail));
    EXPECT_TRUE(nPlatform::IsNamedCursorRegistered(tail));
    EXPECT_TRUE(nPlatform::IsNamedCursorRegistered("other-prefix-" + tail));
    EXPECT_EQ(nPlatform::CursorNameKey("short"), "short");
}

TEST_F(PlatformCursor, UnregisteringTheCurrentCursorLeavesTheArrow)
{
    ASSERT_TRUE(RegisterSmall("current"));
    ASSERT_TRUE(nPlatform::SetNamedCursor("current"));
    EXPECT_TRUE(nPlatform::GetCurrentCursor().named);
    EXPECT_TRUE(nPlatform::UnregisterNamedCursor("current"));
    EXPECT_FALSE(nPlatform::GetCurrentCursor().named);
    EXPECT_EQ(nPlatform::GetCurrentCursor().theme, nPlatform::kThemeArrowCursor);
    EXPECT_FALSE(nPlatform::UnregisterNamedCursor("current"));
    EXPECT_FALSE(nPlatform::SetNamedCursor("current"));
}

TEST_F(PlatformCursor, ThemeCursorsAndVisibility)
{
    nPlatform::SetThemeCursor(nPlatform::kThemeWatchCursor);
    EXPECT_EQ(nPlatform::GetCurrentCursor().theme, nPlatform::kThemeWatchCursor);
    nPlatform::SetThemeCursor(42);
    EXPECT_EQ(nPlatform::GetCurrentCursor().theme, nPlatform::kThemeArrowCursor);
    nPlatform::HideCursor();
    EXPECT_FALSE(nPlatform::IsCursorVisible());
    nPlatform::ShowCursor();
    EXPECT_TRUE(nPlatform::IsCursorVisible());
}

} // namespace
