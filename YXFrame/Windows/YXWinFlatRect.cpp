#include "YXFrame/Windows/YXWinFlatRect.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "YXFrame/Windows/YXWinCtrlInterfaces.h"

#include <algorithm>

namespace {

constexpr uint32_t kFlatSchemeDark = 0xa8963fad;
constexpr uint32_t kFlatSchemeLight = 0x08963faf;

typedef cYXServicePtr<cIYXGraphicSystem, kYXGraphicSystemServiceID, kIID_cIYXGraphicSystem> tFlatGraphicSystem;

uint32_t FlatOpaque(uint8_t red, uint8_t green, uint8_t blue)
{
    return 0xff000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

} // namespace

cYXWinFlatRect::cYXWinFlatRect() = default;

cYXWinFlatRect::cYXWinFlatRect(cIYXWinMgr* manager, cIYXKeyboard* keyboard) : cYXWin(manager, keyboard) {}

bool cYXWinFlatRect::QueryInterface(uint32_t iid, void** out)
{
    if (iid == kIID_cIYXWinFlatRect && out) {
        *out = static_cast<cIYXWinFlatRect*>(this);
        AddRef();
        return true;
    }
    return cYXWin::QueryInterface(iid, out);
}

uint32_t cYXWinFlatRect::AddRef()
{
    return cYXWin::AddRef();
}

uint32_t cYXWinFlatRect::Release()
{
    return cYXWin::Release();
}

cIYXWin* cYXWinFlatRect::GetWin()
{
    return AsWin();
}

void cYXWinFlatRect::SetFillColorRGB(uint8_t red, uint8_t green, uint8_t blue)
{
    cYXWin::SetFillColorRGB(red, green, blue);
}

void cYXWinFlatRect::GetFillColorRGB(uint8_t* red, uint8_t* green, uint8_t* blue)
{
    cYXWin::GetFillColorRGB(red, green, blue);
}

void cYXWinFlatRect::SetFillColorPixel(uint32_t pixel)
{
    cYXWin::SetFillColorPixel(pixel);
}

uint32_t cYXWinFlatRect::GetFillColorPixel()
{
    return cYXWin::GetFillColorPixel();
}

void cYXWinFlatRect::SetEdgeColorRGB(uint32_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    if (index < 4) {
        mEdgeColors[index] = FlatOpaque(red, green, blue);
    }
}

void cYXWinFlatRect::GetEdgeColorRGB(uint32_t index, uint8_t* red, uint8_t* green, uint8_t* blue)
{
    if (index >= 4) {
        return;
    }
    if (red) {
        *red = static_cast<uint8_t>(mEdgeColors[index] >> 16);
    }
    if (green) {
        *green = static_cast<uint8_t>(mEdgeColors[index] >> 8);
    }
    if (blue) {
        *blue = static_cast<uint8_t>(mEdgeColors[index]);
    }
}

void cYXWinFlatRect::SetAllEdgeColorsRGB(uint8_t red, uint8_t green, uint8_t blue)
{
    for (uint32_t index = 0; index < 4; ++index) {
        SetEdgeColorRGB(index, red, green, blue);
    }
}

void cYXWinFlatRect::SetEdgeFlags(uint8_t flags)
{
    mEdgeFlags = flags;
    if (!(flags & (kFlatEdgeRaised | kFlatEdgeSunken))) {
        return;
    }
    uint8_t dark[3] = {0, 0, 0};
    uint8_t light[3] = {255, 255, 255};
    const cYXServicePtr<cIYXWinCtrlMgr, kServiceID_cYXWinCtrlMgr, kIID_cIYXWinCtrlMgr> controls;
    if (controls) {
        controls->GetColorRGB(kFlatSchemeDark, &dark[0], &dark[1], &dark[2]);
        controls->GetColorRGB(kFlatSchemeLight, &light[0], &light[1], &light[2]);
    }
    const uint32_t darkColour = FlatOpaque(dark[0], dark[1], dark[2]);
    const uint32_t lightColour = FlatOpaque(light[0], light[1], light[2]);
    const bool raised = (flags & kFlatEdgeRaised) != 0;
    const uint32_t first = raised ? lightColour : darkColour;
    const uint32_t second = raised ? darkColour : lightColour;
    mEdgeColors[0] = first;
    mEdgeColors[1] = first;
    mEdgeColors[2] = second;
    mEdgeColors[3] = second;
    mEdgeFlags |= kFlatEdgeLeft | kFlatEdgeTop | kFlatEdgeRight | kFlatEdgeBottom;
}

uint8_t cYXWinFlatRect::GetEdgeFlags()
{
    return mEdgeFlags;
}

bool cYXWinFlatRect::IsEdgeFlagSet(uint8_t mask)
{
    return (mEdgeFlags & mask) != 0;
}

void cYXWinFlatRect::SetAllEdgeColorsPixel(uint32_t pixel)
{
    const tFlatGraphicSystem graphicSystem;
    if (!graphicSystem) {
        return;
    }
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    graphicSystem->PixelToRGB(pixel, &red, &green, &blue);
    SetAllEdgeColorsRGB(red, green, blue);
}

void cYXWinFlatRect::SetEdgeColorsPixel(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom)
{
    const tFlatGraphicSystem graphicSystem;
    if (!graphicSystem) {
        return;
    }
    const uint32_t pixels[4] = {left, top, right, bottom};
    for (uint32_t index = 0; index < 4; ++index) {
        uint8_t red = 0;
        uint8_t green = 0;
        uint8_t blue = 0;
        graphicSystem->PixelToRGB(pixels[index], &red, &green, &blue);
        SetEdgeColorRGB(index, red, green, blue);
    }
}

void cYXWinFlatRect::GetEdgeColorPixels(uint32_t* left, uint32_t* top, uint32_t* right, uint32_t* bottom)
{
    uint32_t* const outs[4] = {left, top, right, bottom};
    const tFlatGraphicSystem graphicSystem;
    for (uint32_t index = 0; index < 4; ++index) {
        uint32_t pixel = 0;
        if (graphicSystem) {
            graphicSystem->MapColor(&pixel, static_cast<uint8_t>(mEdgeColors[index] >> 16),
                                      static_cast<uint8_t>(mEdgeColors[index] >> 8),
                                      static_cast<uint8_t>(mEdgeColors[index]));
        }
        if (outs[index]) {
            *outs[index] = pixel;
        }
    }
}

void cYXWinFlatRect::SetFitMode(uint8_t mode)
{
    mFitMode = mode;
}

uint8_t cYXWinFlatRect::GetFitMode()
{
    return mFitMode;
}

bool cYXWinFlatRect::FitTo(const sYXRect& rect)
{
    if (mFitMode == 0) {
        return true;
    }
    sYXRect area = *GetArea();
    switch (mFitMode) {
    case 1:
    case 2:
    case 6:
        break;
    case 3:
        area.right = rect.right;
        break;
    case 4:
        area.bottom = rect.bottom;
        break;
    case 5:
        area.left = rect.left;
        area.right = rect.right;
        break;
    default:
        return false;
    }
    area.right = std::max(area.right, area.left);
    area.bottom = std::max(area.bottom, area.top);
    SetAreaRect(area);
    return true;
}

bool cYXWinFlatRect::DoMessage(cYXMessage* message)
{
    if (!message) {
        return false;
    }
    if (cYXWin::DoMessage(message)) {
        return true;
    }
    cIYXWin* const parent = GetParentWin();
    if (!parent) {
        return false;
    }
    cYXMessage forwarded = *message;
    if (forwarded.type >= kWinMsgLButtonDown && forwarded.type <= kWinMsgMouseWheel) {
        forwarded.a = YXWinParamFromInt(YXWinParamLow16(forwarded.a) + GetL());
        forwarded.b = YXWinParamFromInt(YXWinParamLow16(forwarded.b) + GetT());
    }
    return parent->DoMessage(&forwarded);
}

bool cYXWinFlatRect::Draw()
{
    cIYXDrawContext* const context = GetDrawContext();
    if (!context) {
        return true;
    }
    const sYXRect client = *GetClientArea();
    if (!IsEdgeFlagSet(kFlatEdgeNoFill)) {
        context->SetColor(GetFillColorARGB());
        context->FillRect(client);
    }
    const int32_t l = client.left;
    const int32_t t = client.top;
    const int32_t r = client.right;
    const int32_t b = client.bottom;
    // One-pixel lines with both ends included, drawn as one-pixel fills:
    // left (l, t)-(l, b - 1), top (l, t)-(r - 1, t), right (r - 1, t)-(r - 1,
    // b - 1), bottom (l, b - 1)-(r - 1, b - 1).
    const struct {
        uint8_t flag;
        sYXRect line;
    } edges[4] = {
        {kFlatEdgeLeft, {l, t, l + 1, b}},
        {kFlatEdgeTop, {l, t, r, t + 1}},
        {kFlatEdgeRight, {r - 1, t, r, b}},
        {kFlatEdgeBottom, {l, b - 1, r, b}},
    };
    for (uint32_t index = 0; index < 4; ++index) {
        if (IsEdgeFlagSet(edges[index].flag)) {
            context->SetColor(mEdgeColors[index]);
            context->FillRect(edges[index].line);
        }
    }
    return true;
}
