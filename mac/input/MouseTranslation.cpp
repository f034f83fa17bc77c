#include "mac/input/InputInternal.h"
#include "mac/input/InputState.h"

#include "mac/include/GameDisplay.h"
#include "mac/include/MacShellServices.h"
#include "mac/user/UserMessages.h"
#include "mac/user/UserWindows.h"
#include "platform/PlatformCursor.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformWindow.h"

#include <cstdlib>

namespace nMacInput {

namespace {

// Callers hold the lock.
int32_t ClipMouseSetting(InputState& state)
{
    if (!state.clipMouse)
        state.clipMouse = PrefGetInt("ClipMouse", 0);
    return *state.clipMouse;
}

// Whether the game display is captured, and its bounds.
bool CapturedGameDisplay(nPlatform::Bounds* bounds)
{
    const CGDirectDisplayID display = GameDisplay::GetGameDisplayID();
    return nPlatform::IsDisplayCaptured(display) && nPlatform::GetDisplayBounds(display, bounds);
}

// A desktop point as the message records carry it: relative to the game
// display while it is captured, else local to the current drawing port.
POINT MessagePoint(int32_t x, int32_t y)
{
    nPlatform::Bounds display;
    if (CapturedGameDisplay(&display)) {
        x -= display.left;
        y -= display.top;
    } else if (const nPlatform::Port* port = nPlatform::GetPort()) {
        port->GlobalToLocal(&x, &y);
    }
    return POINT{x, y};
}

HWND MouseTarget(const nPlatform::Event& event)
{
    HWND target = nMacUser::WindowOfPlatformWindow(event.window);
    return target ? target : nMacUser::FrontWindowWithHandle();
}

// The held keys and buttons of a mouse message. Callers hold the lock.
WORD KeyFlags(const InputState& state, uint16_t modifiers, int32_t button)
{
    WORD flags = 0;
    if (modifiers & MAC_MODIFIER_SHIFT)
        flags |= MK_SHIFT;
    if ((modifiers & MAC_MODIFIER_CONTROL) || (state.remapCommandToControl && (modifiers & MAC_MODIFIER_COMMAND)))
        flags |= MK_CONTROL;
    if (button == 1 || button == 2) {
        if (state.buttons & kLeftButton)
            flags |= MK_LBUTTON;
        if (state.buttons & kRightButton)
            flags |= MK_RBUTTON;
    }
    const uint32_t held = nPlatform::GetMouseButtons();
    if (held & (1u << 2))
        flags |= MK_MBUTTON;
    if (held & (1u << 3))
        flags |= MK_XBUTTON1;
    if (held & (1u << 4))
        flags |= MK_XBUTTON2;
    return flags;
}

// A button went down or up. False for buttons the messages have no name for.
// Callers hold the lock.
bool TranslateButton(InputState& state, const nPlatform::Event& event, uint16_t* modifiers, int32_t* button,
                     MSG* msg)
{
    const bool down = event.kind == nPlatform::EventKind::kMouseDown;
    const bool doubleClick = down && event.clickCount >= 2;
    if (*button == 1 && (state.commandClick || (down && (*modifiers & MAC_MODIFIER_COMMAND) &&
                                                state.commandClickIsRightClick))) {
        // A command-click is a right click, to its release, even when
        // Command was let go first.
        *modifiers = static_cast<uint16_t>(*modifiers & ~MAC_MODIFIER_COMMAND);
        *button = 2;
        state.commandClick = down;
    }
    uint32_t flag = 0;
    UINT downMessage = 0;
    UINT doubleMessage = 0;
    UINT upMessage = 0;
    switch (*button) {
    case 1:
        flag = kLeftButton;
        downMessage = WM_LBUTTONDOWN;
        doubleMessage = WM_LBUTTONDBLCLK;
        upMessage = WM_LBUTTONUP;
        break;
    case 2:
        flag = kRightButton;
        downMessage = WM_RBUTTONDOWN;
        doubleMessage = WM_RBUTTONDBLCLK;
        upMessage = WM_RBUTTONUP;
        break;
    case 3:
        flag = kMiddleButton;
        downMessage = WM_MBUTTONDOWN;
        doubleMessage = WM_MBUTTONDBLCLK;
        upMessage = WM_MBUTTONUP;
        break;
    case 4:
    case 5:
        flag = *button == 4 ? kX1Button : kX2Button;
        downMessage = WM_XBUTTONDOWN;
        doubleMessage = WM_XBUTTONDBLCLK;
        upMessage = WM_XBUTTONUP;
        break;
    default:
        return false;
    }
    if (down)
        state.buttons |= flag;
    else
        state.buttons &= ~flag;
    msg->message = down ? (doubleClick ? doubleMessage : downMessage) : upMessage;
    return true;
}

bool TranslateMouse(const nPlatform::Event& event, MSG* msg)
{
    int32_t x = event.x;
    int32_t y = event.y;
    ClipGlobalPoint(&x, &y);
    msg->pt = MessagePoint(x, y);
    msg->hwnd = MouseTarget(event);

    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    uint16_t modifiers = MacModifiersOf(event.modifiers);
    int32_t button = 0;
    int32_t lParamX = msg->pt.x;
    int32_t lParamY = msg->pt.y;
    WORD high = 0;
    switch (event.kind) {
    case nPlatform::EventKind::kMouseDown:
    case nPlatform::EventKind::kMouseUp:
        button = event.button;
        if (!TranslateButton(state, event, &modifiers, &button, msg))
            return false;
        // The side button the message is about, so its release names it
        // too.
        if (button == 4 || button == 5)
            high = button == 4 ? XBUTTON1 : XBUTTON2;
        break;
    case nPlatform::EventKind::kMouseMoved:
        msg->message = WM_MOUSEMOVE;
        // A hidden cursor stays put while the mouse moves: the movement is
        // what the game sees.
        if (!nPlatform::IsCursorVisible()) {
            lParamX += event.deltaX;
            lParamY += event.deltaY;
            state.hiddenOffsetX += event.deltaX;
            state.hiddenOffsetY += event.deltaY;
        }
        break;
    case nPlatform::EventKind::kMouseWheel: {
        if (event.wheelDelta == 0)
            return false;
        int32_t delta = event.wheelDelta;
        // Large steps come from an accelerated wheel: a third of them.
        if (std::abs(delta) > 2)
            delta /= 3;
        msg->message = WM_MOUSEWHEEL;
        high = static_cast<WORD>(delta * WHEEL_DELTA);
        lParamX = x;
        lParamY = y;
        break;
    }
    default:
        return false;
    }
    msg->wParam = static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(KeyFlags(state, modifiers, button), high)));
    msg->lParam = MAKELPARAM(lParamX, lParamY);
    return true;
}

// The window whose content holds a desktop point: the front-most window with
// a handle, else the main window, when either holds it.
HWND WindowUnderPoint(int32_t x, int32_t y)
{
    for (HWND_Mac* window : {nMacUser::FrontWindowWithHandle(), nMacUser::MainWindow()}) {
        if (!window || !window->platformWindow || !nPlatform::IsWindowVisible(window->platformWindow))
            continue;
        const nPlatform::Bounds content = nPlatform::GetContentBounds(window->platformWindow);
        if (x >= content.left && x < content.right && y >= content.top && y < content.bottom)
            return window;
    }
    return nullptr;
}

bool IsConsumedByTextInput(const nPlatform::Event& event)
{
    if (event.kind != nPlatform::EventKind::kKeyDown && event.kind != nPlatform::EventKind::kKeyRepeat)
        return false;
    if (!IsTextInputActive() || nPlatform::IsModifierMacKey(nPlatform::MacKeyCodeForScancode(event.scancode)))
        return false;
    // An Escape down skips the handlers on its way to the pump's translation.
    return event.kind == nPlatform::EventKind::kKeyRepeat || event.character != 27;
}

} // namespace

void InstallInputTranslation()
{
    nMacUser::SetInputEventTranslator(&TranslateInputEvent);
}

bool TranslateInputEvent(const nPlatform::Event& event, MSG* msg)
{
    switch (event.kind) {
    case nPlatform::EventKind::kKeyDown:
    case nPlatform::EventKind::kKeyRepeat:
    case nPlatform::EventKind::kKeyUp:
        if (IsConsumedByTextInput(event))
            return false;
        return TranslateKeyEvent(event, msg);
    case nPlatform::EventKind::kMouseDown:
    case nPlatform::EventKind::kMouseUp:
    case nPlatform::EventKind::kMouseMoved:
    case nPlatform::EventKind::kMouseWheel:
        return TranslateMouse(event, msg);
    default:
        return false;
    }
}

void ClearHiddenCursorOffset()
{
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.hiddenOffsetX = 0;
    state.hiddenOffsetY = 0;
}

void ClipGlobalPoint(int32_t* x, int32_t* y)
{
    {
        InputState& state = State();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (ClipMouseSetting(state) <= 0)
            return;
    }
    nPlatform::Bounds display;
    if (!CapturedGameDisplay(&display))
        return;
    POINT point{*x, *y};
    if (!ClampPointToRect(display.left, display.top, display.Width(), display.Height(), &point))
        return;
    *x = point.x;
    *y = point.y;
    nPlatform::WarpMouse(point.x, point.y);
}

// Declared for the tests in mac/input/tests/InputTestHooks.h.
void ResetInputForTesting()
{
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    ApplyRemapCommandToControl(false);
    state.layoutDone = false;
    state.keysDown.reset();
    state.buttons = 0;
    state.previousModifiers = 0;
    state.commandClick = false;
    state.hiddenOffsetX = 0;
    state.hiddenOffsetY = 0;
    state.inputCodePage = 0;
    state.commandClickIsRightClick = true;
    state.textInputActive = false;
    state.clipMouse.reset();
}

} // namespace nMacInput

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return 0;
    int32_t x = 0;
    int32_t y = 0;
    nPlatform::GetMouseLocation(&x, &y);
    if (!nPlatform::IsCursorVisible()) {
        nMacInput::InputState& state = nMacInput::State();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        x += state.hiddenOffsetX;
        y += state.hiddenOffsetY;
    }
    nMacInput::ClipGlobalPoint(&x, &y);
    point->x = x;
    point->y = y;
    return 1;
}

BOOL SetCursorPos(int x, int y)
{
    using nMacInput::WindowUnderPoint;
    nPlatform::WarpMouse(x, y);
    nMacInput::ClearHiddenCursorOffset();
    int32_t nowX = 0;
    int32_t nowY = 0;
    nPlatform::GetMouseLocation(&nowX, &nowY);
    if (nowX == x && nowY == y)
        return 1;
    // The cursor did not get there (a display that cannot move it): the
    // game still hears of the move.
    MSG msg{};
    msg.hwnd = WindowUnderPoint(x, y);
    msg.message = WM_MOUSEMOVE;
    {
        nMacInput::InputState& state = nMacInput::State();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (state.buttons & nMacInput::kLeftButton)
            msg.wParam |= MK_LBUTTON;
        if (state.buttons & nMacInput::kRightButton)
            msg.wParam |= MK_RBUTTON;
    }
    msg.lParam = MAKELPARAM(x, y);
    msg.time = static_cast<DWORD>(nMacUser::Now());
    nMacUser::QueueMessage(1, msg, false, false);
    return 1;
}
