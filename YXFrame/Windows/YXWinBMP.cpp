#include "YXFrame/Windows/YXWinBMP.h"

#include "YXFrame/Windows/YXBevels.h"

#include <algorithm>

cYXWinBMP::cYXWinBMP() = default;

cYXWinBMP::cYXWinBMP(cIYXWinMgr* manager, cIYXKeyboard* keyboard) : cYXWin(manager, keyboard) {}

cYXWinBMP::~cYXWinBMP()
{
    Shutdown();
}

bool cYXWinBMP::QueryInterface(uint32_t iid, void** out)
{
    if (iid == kIID_cIYXWinBMP && out) {
        *out = static_cast<cIYXWinBMP*>(this);
        AddRef();
        return true;
    }
    return cYXWin::QueryInterface(iid, out);
}

uint32_t cYXWinBMP::AddRef()
{
    return cYXWin::AddRef();
}

uint32_t cYXWinBMP::Release()
{
    return cYXWin::Release();
}

cIYXWin* cYXWinBMP::GetWin()
{
    return AsWin();
}

void cYXWinBMP::FitSourceRect(int32_t width, int32_t height)
{
    mSourceRect = {0, 0, width, height};
    if (mImage) {
        mSourceRect.right = std::min(mSourceRect.right, mImage->GetWidth());
        mSourceRect.bottom = std::min(mSourceRect.bottom, mImage->GetHeight());
    }
}

void cYXWinBMP::SetImage(cIYXBuffer* image)
{
    if (image == mImage) {
        return;
    }
    mImage = image;
    FitSourceRect(GetW(), GetH());
    Invalidate();
}

bool cYXWinBMP::GetImageAs(uint32_t iid, void** out)
{
    return mImage && mImage->QueryInterface(iid, out);
}

void cYXWinBMP::SetDrawOption(bool flag, float value)
{
    mDrawOptionFlag = flag;
    mDrawOptionValue = value;
    Invalidate();
}

void cYXWinBMP::GetDrawOption(bool* flag, float* value)
{
    if (flag) {
        *flag = mDrawOptionFlag;
    }
    if (value) {
        *value = mDrawOptionValue;
    }
}

void cYXWinBMP::SetSourceRect(const sYXRect& rect)
{
    mSourceRect = rect;
    if (mImage) {
        mSourceRect.left = std::max(mSourceRect.left, 0);
        mSourceRect.top = std::max(mSourceRect.top, 0);
        mSourceRect.right = std::min(mSourceRect.right, mImage->GetWidth());
        mSourceRect.bottom = std::min(mSourceRect.bottom, mImage->GetHeight());
    }
}

void cYXWinBMP::GetSourceRect(sYXRect* out)
{
    if (out) {
        *out = mSourceRect;
    }
}

bool cYXWinBMP::IsBmpFlagSet(uint32_t mask)
{
    return (mBmpFlags & mask) != 0;
}

void cYXWinBMP::SetBmpFlag(uint32_t mask, bool on)
{
    mBmpFlags = on ? (mBmpFlags | mask) : (mBmpFlags & ~mask);
}

bool cYXWinBMP::DoMessage(cYXMessage* message)
{
    if (DoWinProcs(message)) {
        return true;
    }
    // The procedures have had the message: the base handling continues
    // with the window's own dispatch.
    switch (message->type) {
    case kWinMsgKeyDown:
    case kWinMsgKeyUp:
    case kWinMsgTick:
        return DispatchMessage(message);
    case kWinMsgLButtonDown:
    case kWinMsgLButtonUp:
    case kWinMsgMouseMove:
        DispatchMessage(message);
        break;
    default:
        break;
    }
    cIYXWin* const parent = GetParentWin();
    if (!IsBmpFlagSet(kBmpFlagForwardToParent) || !parent) {
        return false;
    }
    cYXMessage forwarded = *message;
    if (forwarded.type >= kWinMsgLButtonDown && forwarded.type <= kWinMsgMouseWheel) {
        forwarded.a = YXWinParamFromInt(YXWinParamLow16(forwarded.a) + GetL());
        forwarded.b = YXWinParamFromInt(YXWinParamLow16(forwarded.b) + GetT());
    }
    return parent->DoMessage(&forwarded);
}

bool cYXWinBMP::Init()
{
    if (IsInitialized()) {
        return true;
    }
    FitSourceRect(GetW(), GetH());
    return cYXWin::Init();
}

bool cYXWinBMP::Shutdown()
{
    mImage = nullptr;
    return cYXWin::Shutdown();
}

bool cYXWinBMP::SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return cYXWin::SetArea(left, top, right, bottom);
}

bool cYXWinBMP::ContainsScreenPoint(int32_t x, int32_t y)
{
    if (IsBmpFlagSet(kBmpFlagNeverUnderPointer)) {
        return false;
    }
    return cYXWin::ContainsScreenPoint(x, y);
}

bool cYXWinBMP::Draw()
{
    cIYXDrawContext* const context = GetDrawContext();
    if (!context) {
        return true;
    }
    const sYXRect client = *GetClientArea();
    if (!IsBmpFlagSet(kBmpFlagNoBackground)) {
        context->SetColor(GetFillColorARGB());
        context->FillRect(client);
    }
    if (!mImage) {
        return true;
    }
    const sYXRect source = IsBmpFlagSet(kBmpFlagSourceRect | kBmpFlagSourceRectPlaced) ? mSourceRect
                                                                                        : *mImage->GetRectRef();
    if (IsBmpFlagSet(kBmpFlagNineSlice)) {
        const sYXRect cell = {source.left, source.top, source.right / 3, source.bottom / 3};
        DrawNineSlice(context, mImage, cell, client, true);
        return true;
    }
    sYXRect destination = {client.left, client.top, client.left + (source.right - source.left),
                           client.top + (source.bottom - source.top)};
    if (IsBmpFlagSet(kBmpFlagSourceRectPlaced)) {
        destination.left += source.left;
        destination.right += source.left;
        destination.top += source.top;
        destination.bottom += source.top;
    }
    uint32_t tint = 0xffffffff;
    if (IsFlagSet(winflag_colorkey)) {
        GetTransparentColor(&tint);
    }
    context->SetColor(tint);
    context->StretchImage(mImage, source, destination);
    return true;
}

bool cYXWinBMP::OnKeyDown(uint32_t key, uint32_t modifiers)
{
    return SendWinMessageArgs(GetOwnerWin(), kWinMsgKeyDown, key, modifiers, 0);
}

bool cYXWinBMP::OnKeyUp(uint32_t key, uint32_t modifiers)
{
    return SendWinMessageArgs(GetOwnerWin(), kWinMsgKeyUp, key, modifiers, 0);
}

bool cYXWinBMP::OnLButtonDown(int32_t x, int32_t y, uint32_t)
{
    return SendWinMessageArgs(GetOwnerWin(), kWinMsgBmpButtonDown, YXWinParamFromInt(x), YXWinParamFromInt(y), GetID());
}

bool cYXWinBMP::OnLButtonUp(int32_t x, int32_t y, uint32_t)
{
    return SendWinMessageArgs(GetOwnerWin(), kWinMsgBmpButtonUp, YXWinParamFromInt(x), YXWinParamFromInt(y), GetID());
}

bool cYXWinBMP::OnMouseMove(int32_t x, int32_t y, uint32_t)
{
    return SendWinMessageArgs(GetOwnerWin(), kWinMsgBmpMouseMove, YXWinParamFromInt(x), YXWinParamFromInt(y), GetID());
}
