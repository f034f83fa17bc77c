#include "YXFrame/Windows/YXWin.h"

namespace {

bool IsButtonPressForFocus(uint32_t type)
{
    return type == kWinMsgLButtonDown || type == kWinMsgRButtonDown || type == kWinMsgMButtonDown;
}

// Rewrites a and b of a mouse message from screen coordinates into the
// window's own.
void ConvertMouseMessageToLocal(cIYXWin* window, cYXWinMessage* message)
{
    int32_t x = YXWinParamLow16(message->a);
    int32_t y = YXWinParamLow16(message->b);
    window->ScreenToLocal(&x, &y);
    message->a = YXWinParamFromInt(x);
    message->b = YXWinParamFromInt(y);
}

} // namespace

bool cYXWin::DoMessage(cYXMessage* message)
{
    if (!message) {
        return false;
    }
    if (DoWinProcs(message)) {
        return true;
    }
    return DispatchMessage(message);
}

bool cYXWin::DoWinProcs(cYXWinMessage* message)
{
    if (mWinProcs.empty()) {
        return false;
    }
    // Nested dispatches on this window leave the flag set; removals made
    // while it is set wait in the pending list.
    const bool wasDispatching = mDispatchingProcs;
    mDispatchingProcs = true;
    bool consumed = false;
    // By index: a procedure added by a handler is appended and still offered
    // this message.
    for (size_t index = 0; index < mWinProcs.size(); ++index) {
        const cJBAutoRefCount<cIYXWinProc> procedure = mWinProcs[index];
        if (procedure->DoWinProcMessage(AsWin(), message)) {
            consumed = true;
            break;
        }
    }
    mDispatchingProcs = wasDispatching;
    return consumed;
}

bool cYXWin::DispatchMessage(cYXWinMessage* message)
{
    const uint32_t a = YXWinParam32(message->a);
    const uint32_t b = YXWinParam32(message->b);
    switch (message->type) {
    case kWinMsgDestroyWin:
        return DestroyWin(YXWinParamPointer<cIYXWin>(message->a));
    case kWinMsgCommand:
        return OnCommand(a, b);
    case kWinMsgChar:
        return OnChar(static_cast<int8_t>(static_cast<uint8_t>(a & 0xff)));
    case kWinMsgKeyDown:
    case kWinMsgKeyUp: {
        const bool handled = message->type == kWinMsgKeyDown ? OnKeyDown(a, b) : OnKeyUp(a, b);
        if (!handled && mKeyAccelerator) {
            return DoKeyAccelerator(message);
        }
        return handled;
    }
    case kWinMsgLButtonDown:
        return OnLButtonDown(YXWinParamLow16(message->a), YXWinParamLow16(message->b), YXWinParamHigh16(message->c));
    case kWinMsgRButtonDown:
        return OnRButtonDown(YXWinParamLow16(message->a), YXWinParamLow16(message->b), YXWinParamHigh16(message->c));
    case kWinMsgLButtonUp:
        return OnLButtonUp(YXWinParamLow16(message->a), YXWinParamLow16(message->b), YXWinParamHigh16(message->c));
    case kWinMsgRButtonUp:
        return OnRButtonUp(YXWinParamLow16(message->a), YXWinParamLow16(message->b), YXWinParamHigh16(message->c));
    case kWinMsgMouseMove:
        return OnMouseMove(YXWinParamLow16(message->a), YXWinParamLow16(message->b), YXWinParamHigh16(message->c));
    case kWinMsgMouseWheel:
        return OnMouseWheel(static_cast<int32_t>(a), static_cast<int32_t>(b), YXWinParamHigh16(message->c),
                            YXWinParamLow16(message->c));
    case kWinMsgLostFocus:
        return OnLostFocus(YXWinParamPointer<cIYXWin>(message->a));
    case kWinMsgGotFocus:
        return OnGotFocus(YXWinParamPointer<cIYXWin>(message->a));
    case kWinMsgCaptureChanged:
        return OnCaptureChanged(YXWinParamPointer<cIYXWin>(message->a), YXWinParamPointer<cIYXWin>(message->b));
    case kWinMsgMouseEnter:
        return OnMouseEnter(YXWinParamPointer<cIYXWin>(message->a));
    case kWinMsgMouseLeave:
        return OnMouseLeave(YXWinParamPointer<cIYXWin>(message->a));
    case kWinMsgTick:
        return OnTick(a);
    default:
        return false;
    }
}

bool cYXWin::DoKeyAccelerator(cYXWinMessage* message)
{
    return mKeyAccelerator ? mKeyAccelerator->DoAccelerator(message) : false;
}

bool cYXWin::RouteMouseToChildren(cYXWinMessage* message, bool* taken)
{
    *taken = false;
    const int32_t x = YXWinParamLow16(message->a);
    const int32_t y = YXWinParamLow16(message->b);
    const bool isMove = message->type == kWinMsgMouseMove;
    sYXWinChildList* const list = LockChildList();
    for (cIYXWin* const child : list->children) {
        if (child->IsVisible() && !child->IsFlagSet(winflag_ignoremouse) && child->ContainsScreenPoint(x, y) &&
            (isMove || child->IsEnabled())) {
            *taken = true;
            const bool result = child->DoMouseMessage(message);
            UnlockChildList(list);
            return result;
        }
    }
    UnlockChildList(list);
    return false;
}

bool cYXWin::DoMouseMessage(cYXWinMessage* message)
{
    if (!message) {
        return false;
    }
    // 1. The topmost child under the point that is visible, does not ignore
    // the mouse and is enabled (moves reach disabled children too).
    {
        bool taken = false;
        const bool result = RouteMouseToChildren(message, &taken);
        if (taken) {
            return result;
        }
    }
    if (IsFlagSet(winflag_ignoremouse) || !IsVisible()) {
        return false;
    }
    if (IsEnabled()) {
        if (IsButtonPressForFocus(message->type)) {
            BringToFront();
            if (mWinMgr) {
                mWinMgr->SetFocusWin(AsWin());
            }
        }
        ConvertMouseMessageToLocal(AsWin(), message);
        if (message->type == kWinMsgMouseMove) {
            UpdateCursor();
        }
    } else {
        // 4. A disabled window takes moves only, without a cursor update.
        if (message->type != kWinMsgMouseMove) {
            return false;
        }
        ConvertMouseMessageToLocal(AsWin(), message);
    }
    if (mWinMgr) {
        mWinMgr->SetMouseOverWin(AsWin());
    }
    return DoMessage(message);
}

bool cYXWin::UpdateCursor()
{
    cIYXCursorManager* const cursors = GetCursorManager();
    if (!cursors) {
        return false;
    }
    if (!mCursor) {
        constexpr uint32_t kArrowCursorId = 1;
        mCursor = cursors->GetCursor(kArrowCursorId);
    }
    if (!mCursor) {
        return false;
    }
    return cursors->SetCursor(mCursor);
}

void cYXWin::SetCursor(cIYXCursor* cursor, bool applyNow)
{
    mCursor = cursor;
    if (applyNow) {
        UpdateCursor();
    }
}

// ---- Handlers: the base class handles nothing ----------------------------------------------

bool cYXWin::OnChar(int8_t)
{
    return false;
}

bool cYXWin::OnKeyDown(uint32_t, uint32_t)
{
    return false;
}

bool cYXWin::OnKeyUp(uint32_t, uint32_t)
{
    return false;
}

bool cYXWin::OnGotFocus(cIYXWin*)
{
    return false;
}

bool cYXWin::OnLostFocus(cIYXWin*)
{
    return false;
}

bool cYXWin::OnLButtonDown(int32_t, int32_t, uint32_t)
{
    return false;
}

bool cYXWin::OnRButtonDown(int32_t, int32_t, uint32_t)
{
    return false;
}

bool cYXWin::OnLButtonUp(int32_t, int32_t, uint32_t)
{
    return false;
}

bool cYXWin::OnRButtonUp(int32_t, int32_t, uint32_t)
{
    return false;
}

bool cYXWin::OnMouseMove(int32_t, int32_t, uint32_t)
{
    return false;
}

bool cYXWin::OnMouseWheel(int32_t, int32_t, uint32_t, int32_t)
{
    return false;
}

bool cYXWin::OnCaptureChanged(cIYXWin*, cIYXWin*)
{
    return false;
}

bool cYXWin::OnMouseEnter(cIYXWin*)
{
    return false;
}

bool cYXWin::OnMouseLeave(cIYXWin*)
{
    return false;
}

bool cYXWin::OnTick(uint32_t)
{
    return false;
}

bool cYXWin::OnCommand(uint32_t, uint32_t)
{
    return false;
}

// ---- Sending and posting -------------------------------------------------------------------

bool cYXWin::SendWinMessage(cIYXWin* target, cYXWinMessage* message)
{
    return mWinMgr ? mWinMgr->SendWinMessage(target, message) : false;
}

bool cYXWin::SendWinMessageArgs(cIYXWin* target, uint32_t type, uintptr_t a, uintptr_t b, uintptr_t c)
{
    cYXWinMessage message(type, a, b, c);
    return SendWinMessage(target, &message);
}

bool cYXWin::PostWinMessage(cIYXWin* target, const cYXWinMessage* message)
{
    if (mWinMgr && message) {
        mWinMgr->PostWinMessage(target, message);
    }
    return true;
}

bool cYXWin::PostWinMessageArgs(cIYXWin* target, uint32_t type, uintptr_t a, uintptr_t b, uintptr_t c)
{
    const cYXWinMessage message(type, a, b, c);
    return PostWinMessage(target, &message);
}
