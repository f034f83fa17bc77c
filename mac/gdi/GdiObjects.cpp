#include "mac/gdi/GdiDeviceContexts.h"

#include "platform/PlatformSurface.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// The fields of a Win32 LOGFONT that fonts are made from.
struct LogFont {
    LONG height = 0;
    LONG width = 0;
    LONG weight = 400;
    BYTE italic = 0;
    BYTE underline = 0;
    BYTE charSet = 0;
    std::string faceName;
};

constexpr LONG kBoldWeight = 700;
constexpr BYTE kDefaultCharSet = 1;

RGBColour_Mac ToRGB(const nPlatform::Colour& colour)
{
    return RGBColour_Mac{colour.red, colour.green, colour.blue};
}

nPlatform::Colour ToColour(const RGBColour_Mac& colour)
{
    return nPlatform::Colour{colour.red, colour.green, colour.blue};
}

void CopyPattern(uint8_t* destination, const nPlatform::Pattern& pattern)
{
    std::copy(pattern.begin(), pattern.end(), destination);
}

HFONT_Mac* FontFromLogFont(const LogFont& logFont)
{
    int16_t family = nPlatform::FindFontFamily(logFont.faceName);
    if (family == 0 || family == -1)
        family = nPlatform::kApplicationFontFamily;
    HFONT_Mac* font = new HFONT_Mac();
    font->family = family;
    font->style = 0;
    if (logFont.weight == kBoldWeight)
        font->style |= FONT_STYLE_BOLD;
    if (logFont.italic)
        font->style |= FONT_STYLE_ITALIC;
    if (logFont.underline)
        font->style |= FONT_STYLE_UNDERLINE;
    font->size = static_cast<int16_t>(std::abs(static_cast<int64_t>(logFont.height)));
    font->charSet = logFont.charSet;
    return font;
}

// A DC's default font, described from its port's text settings.
HFONT_Mac* FontFromPort(const nPlatform::Port& port)
{
    const nPlatform::FontMetrics metrics = nPlatform::GetFontMetrics(port.textFont, port.textSize, port.textFace);
    LogFont logFont;
    logFont.height = metrics.ascent * 96 / 72;
    logFont.width = static_cast<LONG>(metrics.widMax * 0.75);
    logFont.weight = port.textFace == nPlatform::kFaceBold ? kBoldWeight : 400;
    logFont.italic = port.textFace == nPlatform::kFaceItalic ? 1 : 0;
    logFont.underline = port.textFace == nPlatform::kFaceUnderline ? 1 : 0;
    logFont.charSet = kDefaultCharSet;
    logFont.faceName = nPlatform::FontFamilyName(port.textFont).substr(0, 31);
    return FontFromLogFont(logFont);
}

HBRUSH_Mac* MakeBrush(const nPlatform::Pattern& pattern, const nPlatform::Colour& colour)
{
    HBRUSH_Mac* brush = new HBRUSH_Mac();
    CopyPattern(brush->pattern, pattern);
    brush->colour = ToRGB(colour);
    return brush;
}

HPEN_Mac* MakePen(int16_t width, const nPlatform::Colour& colour)
{
    HPEN_Mac* pen = new HPEN_Mac();
    pen->width = width;
    pen->colour = ToRGB(colour);
    CopyPattern(pen->pattern, nPlatform::kBlackPattern);
    return pen;
}

HFONT_Mac* MakeStockFont(const char* face)
{
    LogFont logFont;
    logFont.height = 12;
    logFont.weight = 400;
    logFont.charSet = kDefaultCharSet;
    logFont.faceName = face;
    return FontFromLogFont(logFont);
}

const nPlatform::Colour kBlack{0, 0, 0};
const nPlatform::Colour kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// The stock object of an index, made fresh. Brushes paint their pattern in
// black on the port's white background, so each stock brush shows as its
// name says; the pens carry the colour of their name.
HGDIOBJ_Mac* MakeStockObject(int index)
{
    switch (index) {
    case WHITE_BRUSH:
    case NULL_BRUSH:
        return MakeBrush(nPlatform::kWhitePattern, kWhite);
    case LTGRAY_BRUSH:
        return MakeBrush(nPlatform::kLightGrayPattern, kBlack);
    case GRAY_BRUSH:
        return MakeBrush(nPlatform::kGrayPattern, kBlack);
    case DKGRAY_BRUSH:
        return MakeBrush(nPlatform::kDarkGrayPattern, kBlack);
    case BLACK_BRUSH:
        return MakeBrush(nPlatform::kBlackPattern, kBlack);
    case WHITE_PEN:
        return MakePen(1, kWhite);
    case BLACK_PEN:
        return MakePen(1, kBlack);
    case NULL_PEN:
        return MakePen(0, kBlack);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        return MakeStockFont("Monaco");
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT:
        return MakeStockFont("Arial");
    default:
        return nullptr;
    }
}

struct SharedObjects {
    std::recursive_mutex lock;
    std::array<HGDIOBJ_Mac*, DEFAULT_GUI_FONT + 1> stock{};
    HDC_Mac* displayDC = nullptr;
    HDC_Mac* screenDC = nullptr;
    nPlatform::Port* gameWindowPort = nullptr;
};

SharedObjects& Shared()
{
    // Kept for the life of the process: stock objects and the shared DCs are
    // never destroyed.
    static SharedObjects* const shared = new SharedObjects();
    return *shared;
}

// Anything below this is a small number cast to a handle (a system colour
// index, say), never an object of ours.
bool IsObjectAddress(const void* object)
{
    return reinterpret_cast<uintptr_t>(object) >= 0x10000;
}

} // namespace

// ---- Objects ------------------------------------------------------------------------

HGDIOBJ_Mac::~HGDIOBJ_Mac() = default;

void HGDIOBJ_Mac::Release()
{
    if (mRefCount <= 1) {
        delete this;
        return;
    }
    --mRefCount;
}

HGDIOBJ_Mac* HBRUSH_Mac::SelectInto(HDC_Mac* dc)
{
    HBRUSH_Mac* previous = dc->selectedBrush;
    if (!previous) {
        if (!dc->ownBrush)
            dc->ownBrush = MakeBrush(dc->port->penPattern, dc->port->foreground);
        previous = dc->ownBrush;
    }
    dc->selectedBrush = this;
    return previous;
}

HGDIOBJ_Mac* HPEN_Mac::SelectInto(HDC_Mac* dc)
{
    HPEN_Mac* previous = dc->selectedPen;
    if (!previous) {
        if (!dc->ownPen) {
            dc->ownPen = MakePen(dc->port->penWidth, dc->port->foreground);
            CopyPattern(dc->ownPen->pattern, dc->port->penPattern);
        }
        previous = dc->ownPen;
    }
    dc->selectedPen = this;
    return previous;
}

HGDIOBJ_Mac* HFONT_Mac::SelectInto(HDC_Mac* dc)
{
    HFONT_Mac* previous = dc->selectedFont;
    if (!previous) {
        if (!dc->ownFont)
            dc->ownFont = FontFromPort(*dc->port);
        previous = dc->ownFont;
    }
    dc->selectedFont = this;
    dc->port->textFont = family;
    dc->port->textFace = style;
    dc->port->textSize = size;
    return previous;
}

HBITMAP_Mac::~HBITMAP_Mac()
{
    delete pixels;
}

HGDIOBJ_Mac* HBITMAP_Mac::SelectInto(HDC_Mac*)
{
    return nullptr;
}

// ---- Device contexts ------------------------------------------------------------

HDC_Mac::HDC_Mac(nPlatform::Port* drawPort)
    : port(drawPort ? drawPort : nPlatform::ScreenPort())
{
}

HDC_Mac::~HDC_Mac()
{
    if (ownFont)
        ownFont->Release();
    if (ownBrush)
        ownBrush->Release();
    // The pen is the DC's own as much as the font and the brush are; keeping
    // it would lose it for good.
    if (ownPen)
        ownPen->Release();
}

void HDC_Mac::Release()
{
    if (mRefCount <= 1) {
        delete this;
        return;
    }
    --mRefCount;
}

namespace nMacGdi {

HDC_Mac* NewDeviceContext(nPlatform::Port* port)
{
    return new HDC_Mac(port);
}

HDC_Mac* GetScreenDC()
{
    SharedObjects& shared = Shared();
    const std::lock_guard<std::recursive_mutex> hold(shared.lock);
    if (!shared.screenDC)
        shared.screenDC = new HDC_Mac(nPlatform::ScreenPort());
    shared.screenDC->AddRef();
    return shared.screenDC;
}

void SetGameWindowPort(nPlatform::Port* port)
{
    SharedObjects& shared = Shared();
    const std::lock_guard<std::recursive_mutex> hold(shared.lock);
    shared.gameWindowPort = port;
}

nPlatform::Port* GetGameWindowPort()
{
    SharedObjects& shared = Shared();
    const std::lock_guard<std::recursive_mutex> hold(shared.lock);
    return shared.gameWindowPort;
}

} // namespace nMacGdi

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const void*)
{
    if (!driver)
        return nullptr;
    // The name is compared with its terminator, so "DISPLAYS" is refused.
    const bool display = std::strncmp(driver, "DISPLAY", 8) == 0;
    if (!display && !(device && std::strcmp(driver, device) == 0))
        return nullptr;
    SharedObjects& shared = Shared();
    const std::lock_guard<std::recursive_mutex> hold(shared.lock);
    if (!shared.displayDC)
        shared.displayDC = new HDC_Mac(nPlatform::ScreenPort());
    shared.displayDC->AddRef();
    return shared.displayDC;
}

BOOL DeleteDC(HDC dc)
{
    if (!dc)
        return 0;
    dc->Release();
    return 1;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!dc)
        return 0;
    const nPlatform::Port* port = dc->port;
    nPlatform::Port* const gameWindowPort = nMacGdi::GetGameWindowPort();
    if (port == nPlatform::ScreenPort() && gameWindowPort)
        port = gameWindowPort;
    const double horizontalResolution = port->pixels ? port->pixels->HorizontalResolution() : 72.0;
    const double verticalResolution = port->pixels ? port->pixels->VerticalResolution() : 72.0;
    switch (index) {
    case HORZSIZE:
        return static_cast<int>(port->Width() / horizontalResolution * 25.4);
    case VERTSIZE:
        return static_cast<int>(port->Height() / verticalResolution * 25.4);
    case HORZRES:
        return port->Width();
    case VERTRES:
        return port->Height();
    case BITSPIXEL:
        return port->Depth();
    case PLANES:
        return 1;
    case LOGPIXELSX:
        return static_cast<int>(horizontalResolution);
    case LOGPIXELSY:
        return static_cast<int>(verticalResolution);
    default:
        return 0;
    }
}

HGDIOBJ GetStockObject(int index)
{
    if (index < 0 || index > DEFAULT_GUI_FONT)
        return nullptr;
    SharedObjects& shared = Shared();
    const std::lock_guard<std::recursive_mutex> hold(shared.lock);
    HGDIOBJ_Mac*& slot = shared.stock[static_cast<size_t>(index)];
    if (!slot) {
        // The module's own reference keeps it for good.
        slot = MakeStockObject(index);
        if (!slot)
            return nullptr;
    }
    slot->AddRef();
    return slot;
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    HBRUSH_Mac* brush = new HBRUSH_Mac();
    CopyPattern(brush->pattern, nPlatform::kBlackPattern);
    brush->colour.red = static_cast<uint16_t>((colour & 0xFF) * 257);
    brush->colour.green = static_cast<uint16_t>(((colour >> 8) & 0xFF) * 257);
    brush->colour.blue = static_cast<uint16_t>(((colour >> 16) & 0xFF) * 257);
    return brush;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (!dc || !IsObjectAddress(object))
        return nullptr;
    return object->SelectInto(dc);
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!IsObjectAddress(object))
        return 0;
    object->Release();
    return 1;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (!dc || !rect || !IsObjectAddress(brush))
        return 0;
    nPlatform::Port* const port = dc->port;
    nPlatform::Port* const previousPort = nPlatform::GetPort();
    nPlatform::SetPort(port);
    const nPlatform::Colour previousForeground = port->foreground;
    port->foreground = ToColour(brush->colour);
    nPlatform::Pattern pattern;
    std::copy(std::begin(brush->pattern), std::end(brush->pattern), pattern.begin());
    nPlatform::FillPortRect(port, nPlatform::Bounds{rect->left, rect->top, rect->right, rect->bottom}, pattern);
    port->foreground = previousForeground;
    nPlatform::SetPort(previousPort);
    return 1;
}

HANDLE LoadImageA(HINSTANCE, LPCSTR, UINT, int, int, UINT)
{
    return nullptr;
}

BOOL GetIconInfo(HICON, ICONINFO*)
{
    return FALSE;
}

HICON CreateIconIndirect(ICONINFO*)
{
    return nullptr;
}
