#include "YXFrame/Windows/YXWinText.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Windows/YXBevels.h"
#include "YXFrame/Windows/YXWinCtrlInterfaces.h"
#include "YXFrame/Windows/YXWinCtrlMgr.h"

#include <algorithm>
#include <cstring>

namespace {

typedef cYXServicePtr<cIYXWinCtrlMgr, kServiceID_cYXWinCtrlMgr, kIID_cIYXWinCtrlMgr> tTextControlManager;

// Texts wider than this many line heights wrap when a text is fitted
// without its own line breaks.
constexpr int32_t kTextFitLineHeights = 60;

} // namespace

cYXWinText::cYXWinText()
{
    ConstructText();
}

cYXWinText::cYXWinText(cIYXWinMgr* manager, cIYXKeyboard* keyboard) : cYXWin(manager, keyboard)
{
    ConstructText();
}

void cYXWinText::ConstructText()
{
    cYXWin::SetFlag(winflag_acceptfocus, false);
}

cYXWinText::~cYXWinText()
{
    Shutdown();
}

bool cYXWinText::QueryInterface(uint32_t iid, void** out)
{
    if (iid == kIID_cIYXWinText && out) {
        *out = static_cast<cIYXWinText*>(this);
        AddRef();
        return true;
    }
    return cYXWin::QueryInterface(iid, out);
}

uint32_t cYXWinText::AddRef()
{
    return cYXWin::AddRef();
}

uint32_t cYXWinText::Release()
{
    return cYXWin::Release();
}

cIYXWin* cYXWinText::GetWin()
{
    return AsWin();
}

void cYXWinText::SetText(const char* text)
{
    SetCaption(text);
}

// ---- Flags and colours -------------------------------------------------------------------

bool cYXWinText::IsTextFlagSet(uint32_t mask)
{
    return (mTextFlags & mask) != 0;
}

void cYXWinText::SetTextFlag(uint32_t mask, bool on)
{
    mTextFlags = on ? (mTextFlags | mask) : (mTextFlags & ~mask);
    if (mask == kTextFlagWrap) {
        Layout();
        Invalidate();
    } else if (mask == kTextFlagBackground) {
        // A filled background needs no transparent pixels.
        SetFlag(winflag_pbufftrans, !on);
        SetFlag(winflag_pbufferase, IsFlagSet(winflag_pbufftrans));
        Invalidate();
    }
}

void cYXWinText::SetBackgroundFill(bool on)
{
    SetTextFlag(kTextFlagBackground, on);
}

bool cYXWinText::IsBackgroundFill()
{
    return IsTextFlagSet(kTextFlagBackground);
}

bool cYXWinText::SetColor(uint32_t index, uint32_t colour)
{
    if (index > 1) {
        return false;
    }
    mColors[index] = colour;
    bool fontColours = false;
    if (mFont) {
        fontColours = mColors[0] == (PixelToColor(mFont->GetColor()) & 0x00ffffffu) &&
                      mColors[1] == (PixelToColor(mFont->GetBackgroundColor()) & 0x00ffffffu);
    }
    mTextFlags = fontColours ? (mTextFlags | kTextFlagFontColors) : (mTextFlags & ~kTextFlagFontColors);
    Invalidate();
    return true;
}

bool cYXWinText::GetColor(uint32_t index, uint32_t* out)
{
    if (index > 1 || mColors[index] == kYXTextColorUnset) {
        return false;
    }
    if (out) {
        *out = mColors[index];
    }
    return true;
}

bool cYXWinText::SetColorPixel(uint32_t index, uint32_t pixel)
{
    return SetColor(index, PixelToColor(pixel) & 0x00ffffffu);
}

bool cYXWinText::GetColorPixel(uint32_t index, uint32_t* out)
{
    uint32_t colour = 0;
    if (!GetColor(index, &colour)) {
        return false;
    }
    if (out) {
        *out = ColorToPixel(colour);
    }
    return true;
}

bool cYXWinText::ResetColor(uint32_t index)
{
    if (index > 1 || !mFont) {
        return false;
    }
    return SetColorPixel(index, index == 0 ? mFont->GetColor() : mFont->GetBackgroundColor());
}

bool cYXWinText::SetTextColorPixel(uint32_t pixel)
{
    return SetColorPixel(0, pixel);
}

bool cYXWinText::GetTextColorPixel(uint32_t* out)
{
    return GetColorPixel(0, out);
}

bool cYXWinText::ResetTextColor()
{
    return ResetColor(0);
}

// ---- Font, alignment, margins, frame -----------------------------------------------------

void cYXWinText::SetFont(cIYXFont* font)
{
    if (font == mFont) {
        return;
    }
    mFont = font;
    if (font) {
        if (mColors[0] == kYXTextColorUnset) {
            mColors[0] = PixelToColor(font->GetColor()) & 0x00ffffffu;
        }
        if (mColors[1] == kYXTextColorUnset) {
            mColors[1] = PixelToColor(font->GetBackgroundColor()) & 0x00ffffffu;
        }
    }
    SetColor(0, mColors[0]);
    SetColor(1, mColors[1]);
    Layout();
    Invalidate();
}

void cYXWinText::SetFontID(uint32_t id)
{
    mFontID = id;
    if (!IsInitialized()) {
        return;
    }
    const tTextControlManager controls;
    if (cIYXFont* const font = controls ? controls->GetFont(id != 0 ? id : kYXFontDefault) : nullptr) {
        SetFont(font);
    }
}

bool cYXWinText::GetFontID(uint32_t* out)
{
    if (out) {
        *out = mFontID;
    }
    return mFontID != 0;
}

bool cYXWinText::SetAlign(uint32_t alignment)
{
    if (alignment == mAlign) {
        return true;
    }
    if (alignment > 8) {
        return false;
    }
    mAlign = alignment;
    mFontAlign = static_cast<int32_t>(alignment / 3);
    Layout();
    Invalidate();
    return true;
}

void cYXWinText::GetAlign(uint32_t* out)
{
    if (out) {
        *out = mAlign;
    }
}

void cYXWinText::SetMargins(uint8_t x, uint8_t y)
{
    mMarginX = x;
    mMarginY = y;
    Layout();
}

void cYXWinText::GetMargins(uint8_t* x, uint8_t* y)
{
    if (x) {
        *x = mMarginX;
    }
    if (y) {
        *y = mMarginY;
    }
}

void cYXWinText::SetSparePair(uint8_t first, uint8_t second)
{
    mSpare[0] = first;
    mSpare[1] = second;
}

void cYXWinText::GetSparePair(uint8_t* first, uint8_t* second)
{
    if (first) {
        *first = mSpare[0];
    }
    if (second) {
        *second = mSpare[1];
    }
}

void cYXWinText::SetFrame(bool on, uint32_t colour)
{
    mTextFlags = on ? (mTextFlags | kTextFlagFrame) : (mTextFlags & ~kTextFlagFrame);
    mFrameColor = colour;
}

void cYXWinText::GetFrame(bool* on, uint32_t* colour)
{
    if (on) {
        *on = IsTextFlagSet(kTextFlagFrame);
    }
    if (colour) {
        *colour = mFrameColor;
    }
}

// ---- Measuring and layout ----------------------------------------------------------------

sYXRect cYXWinText::MeasureText(bool fit, bool useLineBreaks)
{
    if (!mFont) {
        return sYXRect{0, 0, 1, 1};
    }
    const cJBString* const caption = GetCaption();
    const char* const text = caption->ToChar();
    const uint32_t length = caption->Strlen();
    if (!IsTextFlagSet(kTextFlagWrap)) {
        sYXRect measured = {0, 0, 0, 0};
        mFont->GetTextExtent(text, length, &measured);
        return measured;
    }
    const int32_t lineHeight = mFont->GetLineHeight();
    if (!fit) {
        const int32_t width = std::max(GetW() - 2 * mMarginX, 1);
        const uint32_t lines = mFont->CountLines(text, length, static_cast<uint32_t>(width));
        return sYXRect{0, 0, width, static_cast<int32_t>(lines) * lineHeight};
    }
    if (useLineBreaks) {
        int32_t widest = 0;
        uint32_t start = 0;
        for (uint32_t index = 0; index <= length; ++index) {
            if (index == length || text[index] == '\n') {
                widest = std::max(widest, mFont->GetTextWidth(text + start, index - start));
                start = index + 1;
            }
        }
        const uint32_t lines = mFont->CountLines(text, length, static_cast<uint32_t>(std::max(widest, 0)));
        return sYXRect{0, 0, widest, static_cast<int32_t>(lines) * lineHeight};
    }
    const int32_t limit = kTextFitLineHeights * lineHeight;
    const uint32_t lines = mFont->CountLines(text, length, static_cast<uint32_t>(std::max(limit, 0)));
    const int32_t width = lines > 1 ? limit : std::min(limit, mFont->GetTextWidth(text, length));
    return sYXRect{0, 0, width, static_cast<int32_t>(lines) * lineHeight};
}

bool cYXWinText::SizeToText(bool fit, bool useLineBreaks)
{
    const sYXRect measured = MeasureText(fit, useLineBreaks);
    return SetSize(measured.right - measured.left + 2 * mMarginX, measured.bottom - measured.top + 2 * mMarginY);
}

void cYXWinText::Layout()
{
    if (GetCaption()->IsEmpty()) {
        return;
    }
    const int32_t width = GetW();
    const int32_t height = GetH();
    switch (mAlign % 3) {
    case 0:
        mTextRect = {mMarginX, mMarginY, width - mMarginX, height - mMarginY};
        break;
    case 1: {
        const sYXRect measured = MeasureText(false, false);
        const int32_t h = measured.bottom - measured.top;
        const int32_t y = (height - h) / 2;
        mTextRect = {mMarginX, y, width - mMarginX, y + h};
        break;
    }
    default: {
        const sYXRect measured = MeasureText(false, false);
        const int32_t h = measured.bottom - measured.top;
        const int32_t y = height - h - mMarginY;
        mTextRect = {mMarginX, y, width - mMarginX, y + h};
        break;
    }
    }
}

// ---- Window operations -------------------------------------------------------------------

bool cYXWinText::Init()
{
    if (IsInitialized()) {
        return true;
    }
    cYXWin::Init();
    const tTextControlManager controls;
    if (!mFont && controls) {
        cIYXFont* font = controls->GetFont(mFontID != 0 ? mFontID : kYXFontDefault);
        if (!font) {
            font = controls->GetFont(kYXFontDefault);
        }
        if (font) {
            SetFont(font);
        }
    }
    return true;
}

bool cYXWinText::Shutdown()
{
    if (!IsInitialized()) {
        return true;
    }
    mFont = nullptr;
    return cYXWin::Shutdown();
}

bool cYXWinText::SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int32_t oldW = GetW();
    const int32_t oldH = GetH();
    const bool answer = cYXWin::SetArea(left, top, right, bottom);
    if (GetW() != oldW || GetH() != oldH) {
        Layout();
    }
    return answer;
}

void cYXWinText::SetCaption(const char* text)
{
    cYXWin::SetCaption(text);
    Layout();
    Invalidate();
}

void cYXWinText::SetFillColorPixel(uint32_t pixel)
{
    cYXWin::SetFillColorPixel(pixel);
    Invalidate();
}

bool cYXWinText::Draw()
{
    cIYXDrawContext* const context = GetDrawContext();
    const sYXRect client = *GetClientArea();
    if (IsTextFlagSet(kTextFlagBackground) && context) {
        context->SetColor(GetFillColorARGB());
        context->FillRect(client);
    }
    const cJBString* const caption = GetCaption();
    cIYXBuffer* const surface = GetDrawSurface();
    if (mFont && !caption->IsEmpty() && surface) {
        if (context) {
            // The font writes into the surface itself.
            context->Flush();
        }
        uint32_t colour = 0x8000000;
        uint32_t background = 0x8000000;
        if (!IsTextFlagSet(kTextFlagFontColors)) {
            colour = ColorToPixel(mColors[0]);
            background = ColorToPixel(mColors[1]);
        }
        const sYXRect origin = *GetDrawArea();
        const sYXRect box = {origin.left + client.left + mTextRect.left, origin.top + client.top + mTextRect.top,
                             origin.left + client.left + mTextRect.right, origin.top + client.top + mTextRect.bottom};
        const sYXRect clip = {origin.left + client.left, origin.top + client.top, origin.left + client.right,
                              origin.top + client.bottom};
        mFont->DrawTextRect(surface, box, caption->ToChar(), caption->Strlen(), mFontAlign, colour, background, &clip,
                            nullptr);
    }
    if (IsTextFlagSet(kTextFlagFrame) && context) {
        DrawFrameRect(context, client, mFrameColor, 1);
    }
    return true;
}

bool cYXWinText::OnKeyDown(uint32_t key, uint32_t modifiers)
{
    return SendWinMessageArgs(GetOwnerWin(), kWinMsgKeyDown, key, modifiers, 0);
}

bool cYXWinText::OnKeyUp(uint32_t key, uint32_t modifiers)
{
    return SendWinMessageArgs(GetOwnerWin(), kWinMsgKeyUp, key, modifiers, 0);
}

bool cYXWinText::DoMessage(cYXMessage* message)
{
    if (!message) {
        return false;
    }
    if (message->type == kWinMsgKeyDown || message->type == kWinMsgKeyUp) {
        return cYXWin::DoMessage(message);
    }
    cIYXWin* const parent = GetParentWin();
    if (!IsTextFlagSet(kTextFlagForwardToParent) || !parent) {
        return false;
    }
    cYXMessage forwarded = *message;
    if (forwarded.type >= kWinMsgLButtonDown && forwarded.type <= kWinMsgMouseWheel) {
        forwarded.a = YXWinParamFromInt(YXWinParamLow16(forwarded.a) + GetL());
        forwarded.b = YXWinParamFromInt(YXWinParamLow16(forwarded.b) + GetT());
    }
    return parent->DoMessage(&forwarded);
}
