#include "mac/gdi/GdiDeviceContexts.h"

#include "platform/PlatformSurface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// The screen's port comes from the displays SDL reports: its dummy driver
// gives the same one everywhere.
class DummyVideo : public ::testing::Environment {
public:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};
::testing::Environment* const gDummyVideo = ::testing::AddGlobalTestEnvironment(new DummyVideo);

class DeviceContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPort = nPlatform::CreatePort(1024, 768, 32, 0, 0);
        ASSERT_TRUE(mPort);
        mDC = nMacGdi::NewDeviceContext(mPort.get());
    }
    void TearDown() override { DeleteDC(mDC); }

    std::unique_ptr<nPlatform::Port> mPort;
    HDC mDC = nullptr;
};

TEST_F(DeviceContext, SolidBrushOfColourRefFillsRedIntoThePort)
{
    nPlatform::Port other;
    nPlatform::SetPort(&other);
    HBRUSH brush = CreateSolidBrush(0x0000FF);
    EXPECT_EQ(brush->colour.red, 65535);
    EXPECT_EQ(brush->colour.green, 0);
    EXPECT_EQ(brush->colour.blue, 0);
    const RECT rect{10, 20, 30, 40};
    EXPECT_EQ(FillRect(mDC, &rect, brush), 1);
    EXPECT_EQ(mPort->pixels->ColourAt(10, 20), (nPlatform::Colour{65535, 0, 0}));
    EXPECT_EQ(mPort->pixels->ColourAt(29, 39), (nPlatform::Colour{65535, 0, 0}));
    EXPECT_EQ(mPort->pixels->PixelValue(30, 40), 0u);
    EXPECT_EQ(mPort->pixels->PixelValue(9, 20), 0u);
    // The port's own colour and the current port are as before.
    EXPECT_EQ(mPort->foreground, (nPlatform::Colour{0, 0, 0}));
    EXPECT_EQ(nPlatform::GetPort(), &other);
    nPlatform::SetPort(nullptr);
    EXPECT_EQ(FillRect(mDC, nullptr, brush), 0);
    EXPECT_EQ(FillRect(nullptr, &rect, brush), 0);
    EXPECT_EQ(FillRect(mDC, &rect, nullptr), 0);
    EXPECT_EQ(DeleteObject(brush), 1);
}

TEST_F(DeviceContext, ColourRefComponentsWidenToSixteenBits)
{
    HBRUSH brush = CreateSolidBrush(0x00804001);
    EXPECT_EQ(brush->colour.red, 0x0101);
    EXPECT_EQ(brush->colour.green, 0x4040);
    EXPECT_EQ(brush->colour.blue, 0x8080);
    DeleteObject(brush);
}

TEST_F(DeviceContext, DeviceCapsOfA72DpiPort)
{
    struct Case {
        int index;
        int expected;
    } const cases[] = {
        {HORZSIZE, 361}, {VERTSIZE, 270}, {HORZRES, 1024}, {VERTRES, 768}, {BITSPIXEL, 32},
        {PLANES, 1},     {LOGPIXELSX, 72}, {LOGPIXELSY, 72}, {3, 0},        {1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDeviceCaps(mDC, c.index), c.expected) << c.index;
    EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 0);
}

TEST(GdiScreen, ScreenCapsAreMeasuredOnTheGameWindowWhileItExists)
{
    HDC screen = nMacGdi::GetScreenDC();
    HDC again = nMacGdi::GetScreenDC();
    EXPECT_EQ(screen, again);
    const std::unique_ptr<nPlatform::Port> gameWindow = nPlatform::CreatePort(640, 480, 32, 0, 0);
    nMacGdi::SetGameWindowPort(gameWindow.get());
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
    nMacGdi::SetGameWindowPort(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), nPlatform::ScreenPort()->Width());
    EXPECT_EQ(DeleteDC(again), 1);
    EXPECT_EQ(DeleteDC(screen), 1);
    EXPECT_EQ(DeleteDC(nullptr), 0);
}

TEST(GdiDisplayDC, CreateDCAcceptsTheDisplayDriverOrADriverNamedAsItsDevice)
{
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    const int32_t references = display->RefCount();
    HDC same = CreateDCA("Printer", "Printer", nullptr, nullptr);
    EXPECT_EQ(same, display);
    EXPECT_EQ(display->RefCount(), references + 1);
    EXPECT_EQ(CreateDCA("DISPLAYS", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateDCA("display", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateDCA("Printer", "Plotter", nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateDCA(nullptr, nullptr, nullptr, nullptr), nullptr);
    DeleteDC(same);
    DeleteDC(display);
    EXPECT_GE(display->RefCount(), 1);
}

TEST(GdiStockObjects, FontsBrushesPensAndGaps)
{
    HGDIOBJ first = GetStockObject(DEFAULT_GUI_FONT);
    const int32_t references = first->RefCount();
    HGDIOBJ second = GetStockObject(DEFAULT_GUI_FONT);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->RefCount(), references + 1);
    HFONT font = dynamic_cast<HFONT>(first);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->family, nPlatform::FindFontFamily("Arial"));
    EXPECT_EQ(font->size, 12);
    EXPECT_EQ(font->style, 0);
    HFONT fixed = dynamic_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->family, nPlatform::FindFontFamily("Monaco"));
    EXPECT_EQ(GetStockObject(OEM_FIXED_FONT), GetStockObject(OEM_FIXED_FONT));
    EXPECT_NE(dynamic_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), nullptr);
    HPEN nullPen = dynamic_cast<HPEN>(GetStockObject(NULL_PEN));
    ASSERT_NE(nullPen, nullptr);
    EXPECT_EQ(nullPen->width, 0);
    for (const int gap : {-1, 9, 15, 18, 100})
        EXPECT_EQ(GetStockObject(gap), nullptr) << gap;
    // Releasing every reference handed out leaves the module's own.
    DeleteObject(first);
    DeleteObject(second);
    EXPECT_GE(GetStockObject(DEFAULT_GUI_FONT)->RefCount(), 2);
}

TEST_F(DeviceContext, SelectingReturnsThePreviousObjectStartingWithTheDCsOwn)
{
    mPort->foreground = nPlatform::Colour{1, 2, 3};
    HBRUSH red = CreateSolidBrush(0x0000FF);
    HBRUSH blue = CreateSolidBrush(0xFF0000);
    HGDIOBJ own = SelectObject(mDC, red);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own, mDC->ownBrush);
    EXPECT_EQ(mDC->ownBrush->colour.blue, 3);
    EXPECT_EQ(SelectObject(mDC, blue), red);
    EXPECT_EQ(SelectObject(mDC, own), blue);

    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    HGDIOBJ ownFont = SelectObject(mDC, font);
    EXPECT_EQ(ownFont, mDC->ownFont);
    EXPECT_EQ(mPort->textFont, nPlatform::FindFontFamily("Arial"));
    EXPECT_EQ(mPort->textSize, 12);
    EXPECT_EQ(SelectObject(mDC, ownFont), font);

    HGDIOBJ ownPen = SelectObject(mDC, GetStockObject(BLACK_PEN));
    EXPECT_EQ(ownPen, mDC->ownPen);

    EXPECT_EQ(SelectObject(nullptr, red), nullptr);
    EXPECT_EQ(SelectObject(mDC, nullptr), nullptr);
    DeleteObject(red);
    DeleteObject(blue);
    EXPECT_EQ(DeleteObject(nullptr), 0);
}

TEST_F(DeviceContext, TheDefaultFontDescribesThePortsText)
{
    mPort->textFont = nPlatform::FindFontFamily("Monaco");
    mPort->textSize = 12;
    mPort->textFace = nPlatform::kFaceBold;
    SelectObject(mDC, GetStockObject(SYSTEM_FONT));
    HFONT own = mDC->ownFont;
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->family, nPlatform::FindFontFamily("Monaco"));
    EXPECT_EQ(own->style, FONT_STYLE_BOLD);
    const nPlatform::FontMetrics metrics = nPlatform::GetFontMetrics(own->family, 12, nPlatform::kFaceBold);
    EXPECT_EQ(own->size, metrics.ascent * 96 / 72);
    EXPECT_EQ(own->charSet, 1);
}

TEST_F(DeviceContext, SelectingABitmapChangesNothing)
{
    HBITMAP bitmap = CreateCompatibleBitmap(mDC, 4, 4);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(SelectObject(mDC, bitmap), nullptr);
    EXPECT_EQ(mDC->selectedBrush, nullptr);
    EXPECT_EQ(mDC->selectedFont, nullptr);
    EXPECT_EQ(mDC->selectedPen, nullptr);
    EXPECT_EQ(mDC->ownBrush, nullptr);
    DeleteObject(bitmap);
}

TEST(GdiIcons, AreNotSupported)
{
    EXPECT_EQ(LoadImageA(nullptr, "arrow", 2, 0, 0, 0), nullptr);
    ICONINFO info{};
    EXPECT_EQ(GetIconInfo(nullptr, &info), FALSE);
    EXPECT_EQ(CreateIconIndirect(&info), nullptr);
}

} // namespace
