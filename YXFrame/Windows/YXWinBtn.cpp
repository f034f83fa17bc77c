#include "YXFrame/Windows/YXWinBtn.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"
#include "YXFrame/Windows/YXBevels.h"
#include "YXFrame/Windows/YXToolTipRequest.h"
#include "YXFrame/Windows/YXWinCtrlInterfaces.h"
#include "YXFrame/Windows/YXWinCtrlMgr.h"
#include "YXFrame/Windows/YXWinSoundServices.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kBtnFontPreferred = 0x68963c54;
constexpr uint32_t kBtnImageDefault = 0xe8963ef1;
constexpr uint32_t kBtnKeyEnter = 13;
constexpr uint32_t kBtnKeySpace = 32;
constexpr int32_t kBtnUnbounded = 0x7fffffff;

typedef cYXServicePtr<cIYXWinCtrlMgr, kServiceID_cYXWinCtrlMgr, kIID_cIYXWinCtrlMgr> tBtnControlManager;

// The number of state cells of an image kind's strip.
int32_t BtnCellsOfKind(int32_t kind)
{
    switch (kind) {
    case kBtnImagePush:
    case kBtnImageToggle:
        return 4;
    case kBtnImageCheck:
        return 8;
    default:
        return 1;
    }
}

int32_t BtnPositiveOrUnbounded(int32_t value)
{
    return value > 0 ? value : kBtnUnbounded;
}

} // namespace

cYXWinBtn::cYXWinBtn()
{
    ConstructButton();
}

cYXWinBtn::cYXWinBtn(cIYXWinMgr* manager, cIYXKeyboard* keyboard) : cYXWin(manager, keyboard)
{
    ConstructButton();
}

void cYXWinBtn::ConstructButton()
{
    cYXWin::SetFlag(winflag_sortable, false);
    SetFillColorValue(0xc0c0c0);
    mFlashTimer.reset(new cJBCallbackTimer());
    mFlashTimer->SetCallback(FlashTimerCallback, reinterpret_cast<uintptr_t>(this));
}

cYXWinBtn::~cYXWinBtn()
{
    // The timer goes first: after its destruction no tick can arrive.
    mFlashTimer.reset();
    Shutdown();
}

bool cYXWinBtn::QueryInterface(uint32_t iid, void** out)
{
    if (iid == kIID_cIYXWinBtn && out) {
        *out = static_cast<cIYXWinBtn*>(this);
        AddRef();
        return true;
    }
    return cYXWin::QueryInterface(iid, out);
}

uint32_t cYXWinBtn::AddRef()
{
    return cYXWin::AddRef();
}

uint32_t cYXWinBtn::Release()
{
    return cYXWin::Release();
}

cIYXWin* cYXWinBtn::GetWin()
{
    return AsWin();
}

// ---- Flags and check state ---------------------------------------------------------------

bool cYXWinBtn::IsBtnFlagSet(uint32_t mask)
{
    return (mBtnFlags & mask) != 0;
}

bool cYXWinBtn::SetBtnFlag(uint32_t mask, bool on)
{
    const uint32_t changed = on ? (mBtnFlags | mask) : (mBtnFlags & ~mask);
    if (changed == mBtnFlags) {
        return true;
    }
    mBtnFlags = changed;
    switch (mask) {
    case kBtnFlagChecked:
        PostNotification(kYXBtnNotifyChecked, on ? 1 : 0);
        LayoutNow();
        break;
    case kBtnFlagPressed:
        PostNotification(kYXBtnNotifyPressed, on ? 1 : 0);
        LayoutNow();
        break;
    case kBtnFlagHighlighted:
        PostNotification(kYXBtnNotifyHighlighted, on ? 1 : 0);
        LayoutNow();
        break;
    case kBtnFlagHasCaption:
    case kBtnFlagAutoSize:
    case kBtnFlagMultiLine:
        LayoutNow();
        break;
    case kBtnFlagRedrawOnly:
        Invalidate();
        break;
    default:
        break;
    }
    return true;
}

void cYXWinBtn::Check()
{
    SetBtnFlag(kBtnFlagChecked, true);
}

void cYXWinBtn::Uncheck()
{
    SetBtnFlag(kBtnFlagChecked, false);
}

bool cYXWinBtn::IsChecked()
{
    return IsBtnFlagSet(kBtnFlagChecked);
}

void cYXWinBtn::SetChecked(bool on)
{
    SetBtnFlag(kBtnFlagChecked, on);
}

bool cYXWinBtn::GetCheckState()
{
    return IsBtnFlagSet(kBtnFlagChecked);
}

// ---- State image -------------------------------------------------------------------------

int32_t cYXWinBtn::GetImageKind()
{
    return mImageKind;
}

bool cYXWinBtn::SetStateImage(int32_t kind, cIYXBuffer* image, const sYXRect* rect)
{
    if (kind == kBtnImageUnset) {
        return false;
    }
    mImageKind = kind;
    if (kind == kBtnImageNone) {
        mImageLayout = 0;
        return true;
    }
    if (kind < kBtnImagePush || kind > kBtnImageCheck) {
        return false;
    }
    const int32_t cells = BtnCellsOfKind(kind);
    mImageLayout = kind == kBtnImageCheck ? 2 : 1;
    if (kind == kBtnImageCheck) {
        mBtnFlags &= ~kBtnFlagCaptionShift;
    }
    mImage = image;
    bool answer = true;
    if (rect) {
        mStateRect = {rect->left, rect->top, rect->left + (rect->right - rect->left) / cells, rect->bottom};
    } else if (image) {
        mStateRect = {0, 0, image->GetWidth() / cells, image->GetHeight()};
    } else {
        mImageLayout = 0;
        answer = false;
    }
    LayoutNow();
    return answer;
}

void cYXWinBtn::SetImageKind(int32_t kind)
{
    const int32_t cells = BtnCellsOfKind(mImageKind);
    const sYXRect strip = {mStateRect.left, mStateRect.top,
                           mStateRect.left + (mStateRect.right - mStateRect.left) * cells, mStateRect.bottom};
    SetStateImage(kind, mImage, &strip);
    Invalidate();
}

int32_t cYXWinBtn::GetStateImageWidth()
{
    return mStateRect.right - mStateRect.left;
}

int32_t cYXWinBtn::GetStateImageHeight()
{
    return mStateRect.bottom - mStateRect.top;
}

void cYXWinBtn::GetImageRect(sYXRect* out)
{
    if (out) {
        *out = mStateRect;
    }
}

void cYXWinBtn::SetImage(cIYXBuffer* image)
{
    SetStateImage(mImageKind, image, nullptr);
    Invalidate();
}

cIYXBuffer* cYXWinBtn::GetImage()
{
    return mImage;
}

// ---- Caption, font and colours -----------------------------------------------------------

cIYXFont* cYXWinBtn::ControlManagerFont(uint32_t id)
{
    const tBtnControlManager controls;
    return controls ? controls->GetFont(id) : nullptr;
}

void cYXWinBtn::SetFont(cIYXFont* font)
{
    if (font == mFont) {
        return;
    }
    mFont = font;
    if (font) {
        for (uint32_t index = 0; index < 6; ++index) {
            if (mColors[index] == kYXBtnColorUnset) {
                mColors[index] = (index % 2 == 0) ? font->GetColor() : font->GetBackgroundColor();
            }
        }
    }
    LayoutNow();
}

void cYXWinBtn::SetFontID(uint32_t id)
{
    mFontID = id;
    if (IsInitialized() || mFont) {
        SetFont(ControlManagerFont(id != 0 ? id : kYXFontDefault));
    }
}

bool cYXWinBtn::GetFontID(uint32_t* out)
{
    if (out) {
        *out = mFontID;
    }
    return mFontID != 0;
}

void cYXWinBtn::SetColorPixel(uint32_t index, uint32_t pixel)
{
    if (index >= 6 || mColors[index] == pixel) {
        return;
    }
    mColors[index] = pixel;
    Invalidate();
}

bool cYXWinBtn::GetColorPixel(uint32_t index, uint32_t* out)
{
    if (index >= 6 || mColors[index] == kYXBtnColorUnset) {
        return false;
    }
    if (out) {
        *out = mColors[index];
    }
    return true;
}

void cYXWinBtn::SetColorRGB(uint32_t index, uint32_t colour)
{
    SetColorPixel(index, ColorToPixel(colour));
}

bool cYXWinBtn::GetColorRGB(uint32_t index, uint32_t* out)
{
    uint32_t pixel = 0;
    if (!GetColorPixel(index, &pixel)) {
        return false;
    }
    if (out) {
        *out = PixelToColor(pixel);
    }
    return true;
}

void cYXWinBtn::ResetColor(uint32_t index)
{
    if (index < 6) {
        mColors[index] = kYXBtnColorUnset;
    }
}

void cYXWinBtn::SetCaptionAlign(int32_t alignment)
{
    mCaptionAlign = alignment;
    switch (alignment) {
    case 0:
        mFontAlign = 1;
        break;
    case 1:
        mFontAlign = 0;
        break;
    case 2:
        mFontAlign = 2;
        break;
    default:
        break;
    }
    LayoutNow();
}

int32_t cYXWinBtn::GetCaptionAlign()
{
    return mCaptionAlign;
}

void cYXWinBtn::SetCaptionGutters(uint8_t horizontal, uint8_t vertical)
{
    SetCaptionMargins(horizontal, vertical, horizontal, vertical);
}

void cYXWinBtn::GetCaptionGutters(uint8_t* horizontal, uint8_t* vertical)
{
    if (horizontal) {
        *horizontal = mMargins[0];
    }
    if (vertical) {
        *vertical = mMargins[1];
    }
}

void cYXWinBtn::SetCaptionMargins(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom)
{
    mMargins[0] = left;
    mMargins[1] = top;
    mMargins[2] = right;
    mMargins[3] = bottom;
    LayoutNow();
}

void cYXWinBtn::GetCaptionMargins(uint8_t* left, uint8_t* top, uint8_t* right, uint8_t* bottom)
{
    if (left) {
        *left = mMargins[0];
    }
    if (top) {
        *top = mMargins[1];
    }
    if (right) {
        *right = mMargins[2];
    }
    if (bottom) {
        *bottom = mMargins[3];
    }
}

// ---- Sizes -------------------------------------------------------------------------------

bool cYXWinBtn::GetMinSize(int32_t out[4])
{
    MeasureCaption();
    const bool caption = IsBtnFlagSet(kBtnFlagHasCaption) && mFont;
    const int32_t cw = mCaptionW;
    const int32_t ch = mCaptionH;
    const int32_t horizontal = mMargins[0] + mMargins[2];
    const int32_t vertical = mMargins[1] + mMargins[3];
    const int32_t sw = GetStateImageWidth();
    const int32_t sh = GetStateImageHeight();
    int32_t minW = 0;
    int32_t minH = 0;
    int32_t maxW = kBtnUnbounded;
    int32_t maxH = kBtnUnbounded;
    switch (mImageKind) {
    case kBtnImageNone:
        minW = cw + horizontal;
        minH = ch + vertical;
        break;
    case kBtnImagePush:
    case kBtnImageToggle:
        if (caption) {
            minW = IsBtnFlagSet(kBtnFlagMultiLine) ? GetW() : std::max(cw + horizontal, sw);
            minH = std::max(ch + vertical, sh);
        } else {
            minW = sw;
            minH = sh;
        }
        break;
    case kBtnImageCheck:
        if (caption) {
            minW = sw + horizontal + cw;
            minH = std::max(sh, ch + vertical);
        } else {
            minW = sw;
            minH = sh;
            maxW = BtnPositiveOrUnbounded(sw);
        }
        maxH = BtnPositiveOrUnbounded(minH);
        break;
    default:
        if (mImage) {
            minW = caption ? std::max(sw, cw) : sw;
            minH = caption ? std::max(sh, ch) : sh;
        } else if (caption) {
            minW = cw;
            minH = ch;
        } else {
            minW = GetW();
            minH = GetH();
        }
        maxW = BtnPositiveOrUnbounded(minW);
        maxH = BtnPositiveOrUnbounded(minH);
        break;
    }
    out[0] = minW;
    out[1] = minH;
    out[2] = maxW;
    out[3] = maxH;
    return true;
}

void cYXWinBtn::AutoSize()
{
    int32_t size[4] = {0, 0, 0, 0};
    GetMinSize(size);
    if (size[0] != 0 || size[1] != 0) {
        SetSize(size[0], size[1]);
    }
}

// ---- Layout ------------------------------------------------------------------------------

void cYXWinBtn::MeasureCaption()
{
    if (!mFont) {
        cIYXFont* found = mFontID != 0 ? ControlManagerFont(mFontID) : nullptr;
        if (!found) {
            found = ControlManagerFont(kBtnFontPreferred);
        }
        if (!found) {
            found = ControlManagerFont(kYXFontDefault);
        }
        mFont = found;
    }
    mCaptionW = 0;
    mCaptionH = 0;
    if (!mFont || !IsBtnFlagSet(kBtnFlagHasCaption)) {
        return;
    }
    const cJBString* const caption = GetCaption();
    const char* const text = caption->ToChar();
    const uint32_t length = caption->Strlen();
    if (IsBtnFlagSet(kBtnFlagMultiLine)) {
        int32_t available = GetW() - mMargins[0] - mMargins[2];
        if (mImageKind == kBtnImageCheck) {
            available -= GetStateImageWidth();
        }
        const uint32_t width = static_cast<uint32_t>(std::max(available, 0));
        const uint32_t lines = mFont->CountLines(text, length, width);
        mCaptionH = static_cast<int32_t>(lines) * mFont->GetLineHeight();
        if (lines <= 1) {
            mCaptionW = mFont->GetTextWidth(text, length);
        } else {
            sYXRect wrapped = {0, 0, static_cast<int32_t>(width), 0};
            mFont->CalcTextRect(text, length, wrapped, true, false);
            mCaptionW = wrapped.right - wrapped.left;
        }
        return;
    }
    sYXRect measured = {0, 0, 0, 0};
    mFont->GetTextExtent(text, length, &measured);
    mCaptionW = measured.right - measured.left;
    mCaptionH = measured.bottom - measured.top;
}

int32_t cYXWinBtn::ChooseStateCell()
{
    const bool disabled = !IsEnabled();
    const bool flashOdd = (mFlashCounter & 1) != 0;
    const bool pressed = IsBtnFlagSet(kBtnFlagPressed);
    const bool highlighted = IsBtnFlagSet(kBtnFlagHighlighted);
    const bool checked = IsChecked();
    switch (mImageLayout) {
    case 1:
        if (disabled) {
            return 0;
        }
        if (flashOdd) {
            return 3;
        }
        if (pressed) {
            return 2;
        }
        if (mImageKind == kBtnImageToggle && checked) {
            return 2;
        }
        return highlighted ? 3 : 1;
    case 2:
        if (disabled) {
            return checked ? 6 : 7;
        }
        if (flashOdd) {
            return checked ? 2 : 3;
        }
        if (pressed) {
            return checked ? 4 : 5;
        }
        if (highlighted) {
            return checked ? 2 : 3;
        }
        return checked ? 0 : 1;
    case 3:
        if (disabled) {
            return 0;
        }
        if (flashOdd) {
            return 1;
        }
        return pressed ? 2 : 1;
    case 4:
        if (disabled) {
            return 0;
        }
        if (pressed && !flashOdd) {
            return 2;
        }
        return checked ? 3 : 1;
    default:
        return 0;
    }
}

void cYXWinBtn::PlaceCaption(const sYXRect& box)
{
    const int32_t boxW = box.right - box.left;
    const int32_t boxH = box.bottom - box.top;
    switch (mCaptionAlign) {
    case 1:
        mCaptionX = box.left;
        break;
    case 2:
        mCaptionX = box.right - mCaptionW;
        break;
    case 0:
        mCaptionX = box.left + (boxW - mCaptionW) / 2;
        break;
    default:
        mCaptionX = 0;
        mCaptionY = 0;
        return;
    }
    mCaptionY = box.top + (boxH - mCaptionH) / 2;
}

void cYXWinBtn::Layout(int32_t width, int32_t height)
{
    Invalidate();
    MeasureCaption();
    mStateX = mStateRect.left + ChooseStateCell() * GetStateImageWidth();
    const bool caption = IsBtnFlagSet(kBtnFlagHasCaption);
    const sYXRect inside = {mMargins[0], mMargins[1], width - mMargins[2], height - mMargins[3]};
    const int32_t stateW = GetStateImageWidth();
    const int32_t stateH = GetStateImageHeight();
    switch (mImageLayout) {
    case 0:
        if (caption) {
            PlaceCaption(sYXRect{mMargins[0], mMargins[1], GetW() - mMargins[2], GetH() - mMargins[3]});
        }
        break;
    case 1:
        mImageX = 0;
        mImageY = 0;
        if (caption) {
            PlaceCaption(inside);
        }
        break;
    case 3:
        mImageX = 0;
        mImageY = (height - stateH) / 2;
        if (caption) {
            PlaceCaption(sYXRect{mMargins[0], mMargins[1], GetW() - mMargins[2], GetH() - mMargins[3]});
        }
        break;
    case 2:
    case 4: {
        mImageY = (height - stateH) / 2;
        sYXRect box;
        if (mCaptionAlign == 0 || mCaptionAlign == 2) {
            mImageX = 0;
            box = {stateW + mMargins[0], mMargins[1], stateW + mMargins[0] + mCaptionW, mMargins[1] + mCaptionH};
        } else if (mCaptionAlign == 1) {
            mImageX = width - stateW;
            box = {mMargins[0], mMargins[1], mMargins[0] + mCaptionW, mMargins[1] + mCaptionH};
        } else {
            return;
        }
        if (caption) {
            PlaceCaption(box);
        }
        break;
    }
    default:
        break;
    }
}

// ---- Window operations -------------------------------------------------------------------

void cYXWinBtn::SetCaption(const char* text)
{
    cYXWin::SetCaption(text);
    mBtnFlags = (text && text[0] != '\0') ? (mBtnFlags | kBtnFlagHasCaption) : (mBtnFlags & ~kBtnFlagHasCaption);
    LayoutNow();
}

void cYXWinBtn::SetHotKey(uint32_t hotKey)
{
    cYXWin::SetHotKey(hotKey);
    const cJBString caption(GetCaption()->ToChar());
    SetCaption(caption.ToChar());
}

bool cYXWinBtn::SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    right = std::max(right, left);
    bottom = std::max(bottom, top);
    const bool answer = cYXWin::SetArea(left, top, right, bottom);
    Layout(GetW(), GetH());
    return answer;
}

uint32_t cYXWinBtn::SetFlag(uint32_t mask, bool on)
{
    const bool wasSet = IsFlagSet(mask);
    const uint32_t flags = cYXWin::SetFlag(mask, on);
    if (mask == winflag_enabled && wasSet != on) {
        LayoutNow();
        Invalidate();
    }
    return flags;
}

bool cYXWinBtn::Init()
{
    if (IsInitialized()) {
        return true;
    }
    cYXWin::Init();
    const tBtnControlManager controls;
    if (IsBtnFlagSet(kBtnFlagHasCaption) && !mFont && controls) {
        SetFont(controls->GetFont(mFontID != 0 ? mFontID : kYXFontDefault));
    }
    if (mImageKind == kBtnImageUnset) {
        cIYXBuffer* const image = controls ? controls->GetImage(kBtnImageDefault) : nullptr;
        if (image) {
            const sYXRect whole = *image->GetRectRef();
            SetStateImage(kBtnImagePush, image, &whole);
        } else {
            SetStateImage(kBtnImagePush, nullptr, nullptr);
        }
    }
    if (IsBtnFlagSet(kBtnFlagAutoSize)) {
        AutoSize();
    }
    return true;
}

bool cYXWinBtn::Shutdown()
{
    if (!IsInitialized()) {
        return true;
    }
    if (mFlashTimer && mFlashTimer->IsRunning()) {
        mFlashTimer->Stop();
    }
    HideTip();
    Hide();
    mImage = nullptr;
    mFont = nullptr;
    cYXWin::Shutdown();
    return true;
}

bool cYXWinBtn::Draw()
{
    cIYXDrawContext* const context = GetDrawContext();
    const sYXRect client = *GetClientArea();
    const bool pressed = IsBtnFlagSet(kBtnFlagPressed);
    const int32_t stateW = GetStateImageWidth();
    const int32_t stateH = GetStateImageHeight();
    if (mImage) {
        if (context) {
            const bool stretch = (!IsBtnFlagSet(kBtnFlagAutoSize) || IsBtnFlagSet(kBtnFlagHasCaption)) &&
                                 (client.right - client.left) != stateW && mImageKind != kBtnImageCheck;
            context->SetColor(0xffffffff);
            if (stretch) {
                const sYXRect cell = {mStateX, mStateRect.top, mStateX + stateW / 3, mStateRect.top + stateH / 3};
                DrawNineSlice(context, mImage, cell, client, true);
            } else {
                const sYXRect source = {mStateX, mStateRect.top, mStateX + stateW, mStateRect.top + stateH};
                const sYXRect destination = {client.left + mImageX, client.top + mImageY,
                                             client.left + mImageX + stateW, client.top + mImageY + stateH};
                context->StretchImage(mImage, source, destination);
            }
        }
    } else if (!IsBtnFlagSet(kBtnFlagNoBevel) && context) {
        bool raised = true;
        if (mImageKind == kBtnImagePush) {
            raised = !pressed;
        } else if (mImageKind == kBtnImageToggle || mImageKind == kBtnImageCheck) {
            raised = !pressed && !IsChecked();
        }
        DrawBevel(context, client, GetFillColorValue(), raised, 1);
        if (IsBtnFlagSet(kBtnFlagHighlighted)) {
            DrawFrameRect(context, sYXRect{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1},
                          0xffffffff, 1);
        }
    }
    cIYXBuffer* const surface = GetDrawSurface();
    if (IsBtnFlagSet(kBtnFlagHasCaption) && mFont && surface) {
        if (context) {
            // The font writes into the surface itself: what the context
            // drew so far must be there first.
            context->Flush();
        }
        const uint32_t* pair = &mColors[4];
        if (IsEnabled()) {
            pair = IsBtnFlagSet(kBtnFlagHighlighted) ? &mColors[2] : &mColors[0];
        }
        const int32_t shift = (IsBtnFlagSet(kBtnFlagCaptionShift) && pressed) ? 1 : 0;
        const sYXRect origin = *GetDrawArea();
        const sYXRect clip = {origin.left + client.left, origin.top + client.top, origin.left + client.right,
                              origin.top + client.bottom};
        const cJBString* const caption = GetCaption();
        if (IsBtnFlagSet(kBtnFlagMultiLine)) {
            const sYXRect box = {origin.left + mMargins[0] + shift,
                                 origin.top + std::max(mCaptionY + shift, client.top),
                                 origin.left + GetW() - mMargins[2] + shift,
                                 origin.top + mCaptionY + mCaptionH + shift};
            mFont->DrawTextRect(surface, box, caption->ToChar(), caption->Strlen(), mFontAlign, pair[0], pair[1],
                                &clip, nullptr);
        } else {
            mFont->DrawText(surface, origin.left + client.left + mCaptionX + shift,
                            origin.top + client.top + mCaptionY + shift, caption->ToChar(), caption->Strlen(),
                            pair[0], pair[1], &clip, nullptr);
        }
    }
    return true;
}

// ---- Notifications, sounds, tool tip -----------------------------------------------------

void cYXWinBtn::PostNotification(uint32_t code, uint32_t value)
{
    PostWinMessageArgs(GetOwnerWin(), kWinMsgCommand, code, GetID(), value);
}

void cYXWinBtn::NotifyClicked()
{
    PostNotification(kYXBtnNotifyClicked, IsChecked() ? 1 : 0);
}

void cYXWinBtn::NotifyRightClicked()
{
    PostNotification(kYXBtnNotifyRightClicked, 0);
}

void cYXWinBtn::PlaySound(uint32_t index)
{
    if (index < 3) {
        YXWinPlaySound(mSounds[index]);
    }
}

void cYXWinBtn::SetSound(uint32_t index, uint32_t soundId)
{
    if (index < 3) {
        mSounds[index] = soundId;
    }
}

uint32_t cYXWinBtn::GetSound(uint32_t index)
{
    return index < 3 ? mSounds[index] : 0;
}

void cYXWinBtn::SetTipText(const char* text)
{
    if (text && text[0] != '\0') {
        mTipText = cJBString(text);
        mBtnFlags |= kBtnFlagHasTip;
        return;
    }
    mBtnFlags &= ~kBtnFlagHasTip;
    ClearTipText();
}

void cYXWinBtn::GetTipText(cIYXString* out)
{
    if (out) {
        out->Copy(mTipText);
    }
}

void cYXWinBtn::ClearTipText()
{
    HideTip();
    mTipText = cJBString("");
}

void cYXWinBtn::SetTipFlags(uint32_t flags)
{
    mTipFlags = flags;
}

uint32_t cYXWinBtn::GetTipFlags()
{
    return mTipFlags;
}

void cYXWinBtn::SetTipOffsets(int16_t x, int16_t y)
{
    mTipOffsetX = x;
    mTipOffsetY = y;
}

void cYXWinBtn::GetTipOffsets(int16_t* x, int16_t* y)
{
    if (x) {
        *x = mTipOffsetX;
    }
    if (y) {
        *y = mTipOffsetY;
    }
}

void cYXWinBtn::SetTipColorRGB(uint32_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    if (index < 3) {
        mTipColors[index] = static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
    }
}

void cYXWinBtn::GetTipColorRGB(uint32_t index, uint8_t* red, uint8_t* green, uint8_t* blue)
{
    if (index >= 3) {
        return;
    }
    if (red) {
        *red = static_cast<uint8_t>(mTipColors[index] >> 16);
    }
    if (green) {
        *green = static_cast<uint8_t>(mTipColors[index] >> 8);
    }
    if (blue) {
        *blue = static_cast<uint8_t>(mTipColors[index]);
    }
}

void cYXWinBtn::ShowTip()
{
    if (!IsBtnFlagSet(kBtnFlagHasTip) || mTipText.IsEmpty()) {
        return;
    }
    sYXToolTipRequest request;
    request.flags = mTipFlags;
    if (IsBtnFlagSet(kBtnFlagTipAtOnce)) {
        request.flags |= kYXToolTipShowAtOnce;
    }
    if (IsBtnFlagSet(kBtnFlagTipStays)) {
        request.flags |= kYXToolTipStayShown;
    }
    request.text = &mTipText;
    if (request.flags & kYXToolTipAtPoint) {
        int32_t x = mTipOffsetX;
        int32_t y = mTipOffsetY;
        LocalToScreen(&x, &y);
        request.anchor = {x, y, x, y};
    } else {
        request.anchor = *GetScreenArea();
    }
    std::copy(mTipColors, mTipColors + 3, request.colours);
    const cYXMessageServerPtr server;
    if (server) {
        server->MessageSend(cYXMessage(kYXMessageShowToolTip, reinterpret_cast<uintptr_t>(&request), 0, 0));
        mTipID = request.tipId;
    }
}

void cYXWinBtn::HideTip()
{
    const cYXMessageServerPtr server;
    if (server) {
        server->MessageSend(cYXMessage(kYXMessageHideToolTip, mTipID, 0, 0));
    }
}

// ---- Flashing ----------------------------------------------------------------------------

void cYXWinBtn::FlashTimerCallback(uintptr_t data)
{
    // On the callback thread: only the post, which the manager guards.
    auto* const button = reinterpret_cast<cYXWinBtn*>(data);
    if (cIYXWinMgr* const manager = button->GetWinMgr()) {
        manager->PostWinMessageArgs(button->AsWin(), kWinMsgBtnFlashTick, 0, 0, 0);
    }
}

bool cYXWinBtn::IsFlashTimerRunning()
{
    return mFlashTimer && mFlashTimer->IsRunning();
}

void cYXWinBtn::SetFlash(int32_t count, uint32_t periodMs)
{
    if (mFlashTimer->IsRunning()) {
        mFlashTimer->Stop();
    }
    mFlashCounter = count;
    LayoutNow();
    mFlashTimer->Start(periodMs, nullptr);
}

void cYXWinBtn::OnFlashTick()
{
    LayoutNow();
    if (mFlashCounter == -1) {
        mFlashCounter = -2;
    } else if (mFlashCounter == -2) {
        mFlashCounter = -1;
    } else if (mFlashCounter == 0) {
        if (mFlashTimer->IsRunning()) {
            mFlashTimer->Stop();
        }
    } else {
        --mFlashCounter;
    }
}

bool cYXWinBtn::DoMessage(cYXMessage* message)
{
    if (message && message->type == kWinMsgBtnFlashTick) {
        OnFlashTick();
        return true;
    }
    return cYXWin::DoMessage(message);
}

// ---- Input -------------------------------------------------------------------------------

bool cYXWinBtn::OnLButtonDown(int32_t, int32_t, uint32_t)
{
    if (IsBtnFlagSet(kBtnFlagPressed)) {
        return true;
    }
    PlaySound(kBtnSoundPress);
    SetCapture();
    HideTip();
    SetBtnFlag(kBtnFlagPressed, true);
    if (IsBtnFlagSet(kBtnFlagActOnPress) && !IsBtnFlagSet(kBtnFlagRightClicks)) {
        PlaySound(kBtnSoundClick);
        SetBtnFlag(kBtnFlagChecked, !IsChecked());
        NotifyClicked();
    }
    Invalidate();
    return true;
}

bool cYXWinBtn::OnRButtonDown(int32_t, int32_t, uint32_t)
{
    if (IsBtnFlagSet(kBtnFlagPressed)) {
        return true;
    }
    PlaySound(kBtnSoundPress);
    SetCapture();
    HideTip();
    SetBtnFlag(kBtnFlagPressed, true);
    if (IsBtnFlagSet(kBtnFlagActOnPress)) {
        if (IsBtnFlagSet(kBtnFlagRightClicks)) {
            PlaySound(kBtnSoundClick);
            SetBtnFlag(kBtnFlagChecked, !IsChecked());
            NotifyClicked();
        } else {
            NotifyRightClicked();
        }
    }
    Invalidate();
    return true;
}

void cYXWinBtn::ButtonUp(int32_t x, int32_t y, bool clicks)
{
    const bool wasPressed = IsBtnFlagSet(kBtnFlagPressed);
    if (wasPressed) {
        PlaySound(kBtnSoundRelease);
        SetBtnFlag(kBtnFlagPressed, false);
    }
    if (HasCapture()) {
        if (!IsBtnFlagSet(kBtnFlagActOnPress) && ContainsLocalPoint(x, y) && wasPressed) {
            if (clicks) {
                PlaySound(kBtnSoundClick);
                SetBtnFlag(kBtnFlagChecked, !IsChecked());
                NotifyClicked();
            } else {
                NotifyRightClicked();
            }
        }
        ReleaseCapture();
    }
    if (wasPressed) {
        Invalidate();
    }
}

bool cYXWinBtn::OnLButtonUp(int32_t x, int32_t y, uint32_t)
{
    ButtonUp(x, y, true);
    return true;
}

bool cYXWinBtn::OnRButtonUp(int32_t x, int32_t y, uint32_t)
{
    ButtonUp(x, y, IsBtnFlagSet(kBtnFlagRightClicks));
    return true;
}

bool cYXWinBtn::OnMouseMove(int32_t x, int32_t y, uint32_t)
{
    if (!IsBtnFlagSet(kBtnFlagPressedWhileInside) || !HasCapture()) {
        return true;
    }
    const bool inside = ContainsLocalPoint(x, y);
    if (IsBtnFlagSet(kBtnFlagPressed) && !inside) {
        SetBtnFlag(kBtnFlagPressed, false);
    } else if (!IsBtnFlagSet(kBtnFlagPressed) && inside) {
        SetBtnFlag(kBtnFlagPressed, true);
    }
    return true;
}

bool cYXWinBtn::OnMouseEnter(cIYXWin*)
{
    if (IsBtnFlagSet(kBtnFlagPressed)) {
        return true;
    }
    SetBtnFlag(kBtnFlagHighlighted, true);
    ShowTip();
    return true;
}

bool cYXWinBtn::OnMouseLeave(cIYXWin*)
{
    SetBtnFlag(kBtnFlagHighlighted, false);
    HideTip();
    return true;
}

bool cYXWinBtn::OnCaptureChanged(cIYXWin*, cIYXWin* next)
{
    if (next != AsWin()) {
        SetBtnFlag(kBtnFlagHighlighted, false);
        SetBtnFlag(kBtnFlagPressed, false);
        HideTip();
    }
    return true;
}

bool cYXWinBtn::OnKeyDown(uint32_t key, uint32_t modifiers)
{
    if (key == kBtnKeyEnter) {
        NotifyClicked();
        return true;
    }
    if (key == kBtnKeySpace) {
        if (IsBtnFlagSet(kBtnFlagSpaceHeld)) {
            return true;
        }
        SetBtnFlag(kBtnFlagSpaceHeld, true);
        SendWinMessageArgs(AsWin(), kWinMsgLButtonDown, 1, 1, modifiers);
        return true;
    }
    return SendWinMessageArgs(GetOwnerWin(), kWinMsgKeyDown, key, modifiers, 0);
}

bool cYXWinBtn::OnKeyUp(uint32_t key, uint32_t modifiers)
{
    if (key == kBtnKeySpace) {
        SetBtnFlag(kBtnFlagSpaceHeld, false);
        return SendWinMessageArgs(AsWin(), kWinMsgLButtonUp, 1, 1, modifiers);
    }
    return SendWinMessageArgs(GetOwnerWin(), kWinMsgKeyUp, key, modifiers, 0);
}
