#include "YXFrame/Graphic/YXGraphic4/YXCanvasW32.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicEvents.h"
#include "mac/include/MacApplicationEvents.h"
#include "mac/include/Win32Input.h"
#include "mac/include/Win32Locale.h"
#include "mac/include/Win32System.h"
#include "mac/include/Win32Threads.h"
#include "mac/include/Win32UIMisc.h"

#include <algorithm>
#include <cstdlib>

namespace nYXGraphic4 {

namespace {

constexpr const char* kCanvasClassName = "{0xdb637c87}";
// RGB(2, 94, 168).
constexpr COLORREF kCanvasBackground = 2 | (94 << 8) | (168 << 16);
constexpr uint32_t kCanvasStyleMask = 0x80CF0000;
constexpr uint32_t kCanvasExStyleMask = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
constexpr UINT kCanvasFrameChanged = SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED;
constexpr UINT kCanvasPostedMessage = 0x702;
constexpr uint32_t kCanvasMsgKeyDown = 0xbeef787e;
constexpr uint32_t kCanvasMsgQuerySuspend = 0xbeefacae;
constexpr uint32_t kCanvasMsgResume = 0xbeefacaf;
constexpr int kCanvasWheelStep = 120;

int32_t CanvasLowWord(LPARAM value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

int32_t CanvasHighWord(LPARAM value)
{
    return static_cast<int16_t>(static_cast<uint16_t>((value >> 16) & 0xFFFF));
}

bool CanvasKeyDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

// The code page of a keyboard layout's language; 16 when it has none.
uint32_t CanvasCodePageOfLayout(HKL layout)
{
    const LCID language = static_cast<LCID>(reinterpret_cast<uintptr_t>(layout) & 0xFFFF);
    char text[16] = {};
    uint32_t codePage = 0;
    if (GetLocaleInfoA(language, LOCALE_IDEFAULTANSICODEPAGE, text, sizeof(text)) > 0) {
        codePage = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
    }
    return codePage != 0 ? codePage : 16;
}

} // namespace

uint32_t ConvertNativeCursorModifiersToFrameworkModifiers(WPARAM wParam)
{
    uint32_t modifiers = 0;
    if ((wParam & MK_SHIFT) != 0) {
        modifiers |= kModifierShift;
    }
    if ((wParam & MK_CONTROL) != 0) {
        modifiers |= kModifierControl;
    }
    if (CanvasKeyDown(VK_MENU)) {
        modifiers |= kModifierAlt;
    }
    if ((wParam & MK_LBUTTON) != 0) {
        modifiers |= kModifierLeftButton;
    }
    if ((wParam & MK_RBUTTON) != 0) {
        modifiers |= kModifierRightButton;
    }
    if ((wParam & MK_MBUTTON) != 0) {
        modifiers |= kModifierMiddleButton;
    }
    return modifiers;
}

uint32_t ConvertNativekeyboardModifiersToFrameworkModifiers(LPARAM lParam)
{
    uint32_t modifiers = 0;
    const struct {
        int key;
        uint32_t bit;
    } keys[] = {
        {VK_SHIFT, kModifierShift},         {VK_CONTROL, kModifierControl},       {VK_MENU, kModifierAlt},
        {VK_LBUTTON, kModifierLeftButton}, {VK_RBUTTON, kModifierRightButton}, {VK_MBUTTON, kModifierMiddleButton},
    };
    for (const auto& entry : keys) {
        if (CanvasKeyDown(entry.key)) {
            modifiers |= entry.bit;
        }
    }
    return modifiers | (static_cast<uint32_t>(lParam) & kModifierRepeat);
}

cCanvasW32::cCanvasW32() = default;

// The brush is the canvas's alone (the window class has none), so it goes
// with the canvas; the window and its class stay for the process.
cCanvasW32::~cCanvasW32()
{
    if (mBackgroundBrush) {
        DeleteObject(mBackgroundBrush);
    }
}

cIYXUnknown* cCanvasW32::Create()
{
    return static_cast<cICanvasW32*>(new cCanvasW32());
}

void* cCanvasW32::FindInterface(uint32_t iid)
{
    switch (iid) {
    case kIID_cICanvas:
    case kIID_cICanvasW32:
        return static_cast<cICanvasW32*>(this);
    case kIID_cIYXSystemService:
        return static_cast<cIYXSystemService*>(this);
    case kIID_cIYXMessageTarget:
        return static_cast<cIYXMessageTarget*>(this);
    default:
        return tBehavior::FindInterface(iid);
    }
}

// ---- The service ----------------------------------------------------------------------------

bool cCanvasW32::Init()
{
    ReadInputCodePage();
    mBackgroundBrush = CreateSolidBrush(kCanvasBackground);

    // The window class; a second canvas of the process finds it made.
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &cCanvasW32::WindowProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kCanvasClassName;
    mWindowClass = RegisterClassExA(&windowClass);

    // The window, hidden, pointing back at the canvas.
    mWindow = CreateWindowExA(0, kCanvasClassName, nullptr, mWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!mWindow) {
        return false;
    }
    SetWindowLongA(mWindow, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(mWindow, SW_HIDE);
    UpdateWindow(mWindow);

    mSavedRect = GetClientScreenRect();

    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        void* face = nullptr;
        if (frameWork->QueryInterface(kIID_cIYXFrameWorkW32, &face)) {
            auto* const windows = static_cast<cIYXFrameWorkW32*>(face);
            windows->SetMainWindow(mWindow);
            windows->Release();
        }
        frameWork->AddToTick(this);
    }
    SetTimer(mWindow, 0, 2000, nullptr);
    mOptions = 10;
    ReadUserSettings();
    return true;
}

bool cCanvasW32::OnTick(uint32_t)
{
    if ((mOptions & kCanvasOptionRepaintEveryTick) != 0) {
        mPaintPending = true;
        if (mPaintSuspendCount == 0) {
            InvalidateRect(mWindow, nullptr, FALSE);
        }
    }
    return true;
}

void cCanvasW32::ReadInputCodePage()
{
    mInputCodePage = CanvasCodePageOfLayout(GetKeyboardLayout(0));
}

void cCanvasW32::ReadUserSettings()
{
    mCursorShadowValid = SystemParametersInfoA(SPI_GETCURSORSHADOW, 0, &mCursorShadow, 0) != FALSE;
    mMouseTrailsValid = SystemParametersInfoA(SPI_GETMOUSETRAILS, 0, &mMouseTrails, 0) != FALSE;
    mMouseSonarValid = SystemParametersInfoA(SPI_GETMOUSESONAR, 0, &mMouseSonar, 0) != FALSE;
}

// ---- Style, size and position ---------------------------------------------------------------

void cCanvasW32::SetStyle(uint32_t bits)
{
    if (bits != 0xFFFFFFFFu) {
        mStyle = bits;
    }
    uint32_t style = WS_SYSMENU;
    if ((mStyle & kCanvasStyleMinimizeBox) != 0) {
        style |= WS_MINIMIZEBOX;
    }
    if ((mStyle & kCanvasStyleMaximizeBox) != 0) {
        style |= WS_MAXIMIZEBOX;
    }
    if ((mStyle & kCanvasStyleResizable) != 0) {
        style |= WS_THICKFRAME;
    }
    if ((mStyle & kCanvasStyleCaption) != 0) {
        style |= WS_CAPTION;
    }
    const uint32_t exStyle = (mStyle & kCanvasStyleResizable) != 0 ? kCanvasExStyleMask : 0;
    mWindowStyle = style;
    mWindowExStyle = exStyle;
    if (mFullScreen || !mWindow) {
        return;
    }
    const uint32_t current = static_cast<uint32_t>(GetWindowLongA(mWindow, GWL_STYLE));
    const uint32_t currentEx = static_cast<uint32_t>(GetWindowLongA(mWindow, GWL_EXSTYLE));
    if ((current & kCanvasStyleMask) == style && (currentEx & kCanvasExStyleMask) == exStyle) {
        return;
    }
    ApplySavedRect();
    SetWindowLongA(mWindow, GWL_STYLE, static_cast<LONG_PTR>((current & ~kCanvasStyleMask) | style));
    SetWindowLongA(mWindow, GWL_EXSTYLE, static_cast<LONG_PTR>((currentEx & ~kCanvasExStyleMask) | exStyle));
    SetWindowPos(mWindow, HWND_NOTOPMOST, 0, 0, 0, 0, kCanvasFrameChanged);
    ShowWindow(mWindow, SW_SHOWNORMAL);
    SendCanvasEvent(kCanvasStyleChanged);
}

void cCanvasW32::SetTitle(const char* text)
{
    mTitle.FromChar(text);
    cJBString converted;
    if (!JBConvertFromUTF8(mTitle, converted, static_cast<int32_t>(GetACP()))) {
        converted.FromChar(text);
    }
    SetWindowTextA(mWindow, converted.ToChar());
}

void cCanvasW32::SetClientSize(uint32_t width, uint32_t height)
{
    mSavedRect.right = static_cast<LONG>(int64_t{mSavedRect.left} + width);
    mSavedRect.bottom = static_cast<LONG>(int64_t{mSavedRect.top} + height);
    ApplySavedRect();
}

void cCanvasW32::SetMinimumClientSize(uint32_t width, uint32_t height)
{
    mMinimumWidth = width;
    mMinimumHeight = height;
    RECT client{};
    GetClientRect(mWindow, &client);
    const uint32_t currentWidth = static_cast<uint32_t>(std::max<LONG>(client.right - client.left, 0));
    const uint32_t currentHeight = static_cast<uint32_t>(std::max<LONG>(client.bottom - client.top, 0));
    if (currentWidth < width || currentHeight < height) {
        SetClientSize(std::max(currentWidth, width), std::max(currentHeight, height));
    }
}

void cCanvasW32::CenterOnMonitor(cIDisplayMonitor* monitor)
{
    if (!monitor) {
        return;
    }
    const RECT area = monitor->GetRect();
    const int64_t areaWidth = int64_t{area.right} - area.left;
    const int64_t areaHeight = int64_t{area.bottom} - area.top;
    const int64_t savedWidth = int64_t{mSavedRect.right} - mSavedRect.left;
    const int64_t savedHeight = int64_t{mSavedRect.bottom} - mSavedRect.top;
    const int64_t width = savedWidth < areaWidth ? savedWidth : areaWidth - 10;
    const int64_t height = savedHeight < areaHeight ? savedHeight : areaHeight - 10;
    mSavedRect.left = static_cast<LONG>(area.left + (areaWidth - width) / 2);
    mSavedRect.top = static_cast<LONG>(area.top + (areaHeight - height) / 2);
    mSavedRect.right = static_cast<LONG>(mSavedRect.left + width);
    mSavedRect.bottom = static_cast<LONG>(mSavedRect.top + height);
    ApplySavedRect();
}

void cCanvasW32::ApplySavedRect()
{
    if (mFullScreen || !mWindow || IsMinimized() || IsMaximized()) {
        return;
    }
    RECT rect = mSavedRect;
    AdjustWindowRectEx(&rect, mWindowStyle, FALSE, mWindowExStyle);
    MoveWindow(mWindow, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void cCanvasW32::SaveRect()
{
    if (mFullScreen || IsMinimized() || IsMaximized()) {
        return;
    }
    mSavedRect = GetClientScreenRect();
}

RECT cCanvasW32::GetClientScreenRect()
{
    RECT client{};
    GetClientRect(mWindow, &client);
    POINT topLeft{client.left, client.top};
    POINT bottomRight{client.right, client.bottom};
    ClientToScreen(mWindow, &topLeft);
    ClientToScreen(mWindow, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void cCanvasW32::GetMinimumClientSize(uint32_t& width, uint32_t& height)
{
    width = mMinimumWidth;
    height = mMinimumHeight;
}

void cCanvasW32::SetFullScreen(bool fullScreen)
{
    if (fullScreen == mFullScreen) {
        return;
    }
    mFullScreen = fullScreen;
    if (fullScreen) {
        const uint32_t style = static_cast<uint32_t>(GetWindowLongA(mWindow, GWL_STYLE));
        const uint32_t exStyle = static_cast<uint32_t>(GetWindowLongA(mWindow, GWL_EXSTYLE));
        SetWindowLongA(mWindow, GWL_STYLE, static_cast<LONG_PTR>((style & ~kCanvasStyleMask) | WS_POPUP | WS_SYSMENU));
        SetWindowLongA(mWindow, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle & ~kCanvasExStyleMask));
        SetWindowPos(mWindow, HWND_TOPMOST, 0, 0, 0, 0, kCanvasFrameChanged);
        ShowWindow(mWindow, SW_SHOWNORMAL);
        return;
    }
    SetStyle(0xFFFFFFFFu);
    ApplySavedRect();
}

void cCanvasW32::SetOptions(uint32_t bits)
{
    mOptions = bits;
    SetThreadExecutionState((bits & kCanvasOptionAllowSleep) != 0
                                ? ES_CONTINUOUS
                                : ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);
}

HWND cCanvasW32::Activate(bool activate)
{
    return activate ? SetActiveWindow(mWindow) : nullptr;
}

bool cCanvasW32::IsForeground()
{
    return mWindow && GetForegroundWindow() == mWindow;
}

bool cCanvasW32::IsMinimized()
{
    return mWindow && IsIconic(mWindow) != FALSE;
}

bool cCanvasW32::IsMaximized()
{
    return mWindow && IsZoomed(mWindow) != FALSE;
}

HMONITOR cCanvasW32::GetMonitor()
{
    return MonitorFromWindow(mWindow, MONITOR_DEFAULTTONULL);
}

bool cCanvasW32::SetMessageFilter(cIYXWinProcFilterW32* filter, bool add)
{
    const auto found = std::find_if(mFilters.begin(), mFilters.end(),
                                    [filter](const cJBAutoRefCount<cIYXWinProcFilterW32>& held) {
                                        return static_cast<cIYXWinProcFilterW32*>(held) == filter;
                                    });
    if (add && filter && found == mFilters.end()) {
        mFilters.emplace_back(filter);
        return true;
    }
    if (!add && found != mFilters.end()) {
        mFilters.erase(found);
        return true;
    }
    return false;
}

// ---- Painting -------------------------------------------------------------------------------

uint32_t cCanvasW32::BeginPaintSuspend()
{
    if (mPaintSuspendCount == 0 && mPaintPending) {
        ValidateRect(mWindow, nullptr);
    }
    return mPaintSuspendCount++;
}

uint32_t cCanvasW32::EndPaintSuspend()
{
    if (mPaintSuspendCount == 0) {
        return 0;
    }
    if (--mPaintSuspendCount == 0) {
        mPaintPending = true;
        InvalidateRect(mWindow, nullptr, FALSE);
    }
    return mPaintSuspendCount;
}

void cCanvasW32::Invalidate()
{
    mPaintPending = true;
    if (mPaintSuspendCount == 0) {
        InvalidateRect(mWindow, nullptr, FALSE);
        UpdateWindow(mWindow);
    }
}

void cCanvasW32::FillBackground()
{
    if (!mWindow) {
        return;
    }
    HDC const dc = GetDC(mWindow);
    RECT client{};
    GetClientRect(mWindow, &client);
    FillRect(dc, &client, mBackgroundBrush);
    ReleaseDC(mWindow, dc);
}

// ---- Activity -------------------------------------------------------------------------------

void cCanvasW32::SetSuspended(bool suspended)
{
    mSuspended = suspended;
    RecomputeActivity();
}

bool cCanvasW32::IsApplicationActive() const
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    return frameWork && frameWork->IsApplicationActive();
}

void cCanvasW32::RecomputeActivity()
{
    BOOL saverRunning = FALSE;
    SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &saverRunning, 0);
    const bool shown = mWindow && IsIconic(mWindow) == FALSE && IsWindowVisible(mWindow) != FALSE;
    const bool active = saverRunning == FALSE && (shown || (mOptions & kCanvasOptionActiveWhenHidden) != 0) &&
                        !mInSizeMove && !mSuspended;
    if (cIYXFrameWork* const frameWork = YXFrameWork()) {
        frameWork->SetApplicationActive(active);
    }
}

// ---- Events ---------------------------------------------------------------------------------

void cCanvasW32::SendCanvasEvent(uint32_t kind)
{
    const cCanvasEvent event(kind);
    SendNotification(kNotifyCanvasEvent, 0, event);
}

void cCanvasW32::SendSizeMoveEvent(uint32_t flags)
{
    RECT rect{};
    if ((flags & kSizeMoveMinimized) == 0) {
        rect = GetClientScreenRect();
    }
    const cCanvasSizeMoveEvent event(rect.left, rect.top, rect.right, rect.bottom, flags);
    SendNotification(kNotifyCanvasSizeMoveEvent, 0, event);
}

void cCanvasW32::SendMouseEvent(uint32_t kind, int32_t x, int32_t y, uint32_t modifiers, bool doubleClick,
                                int32_t wheelDelta, float wheelAmount)
{
    const cMouseEvent event(kind, x, y, modifiers, doubleClick ? 1 : 0, wheelDelta, wheelAmount);
    SendNotification(kNotifyMouseEvent, 0, event);
}

void cCanvasW32::SendKeyEvent(uint32_t kind, uint32_t key, uint32_t repeatCount, uint32_t modifiers)
{
    const cKeyEvent event(kind, key, repeatCount, modifiers);
    SendNotification(kNotifyKeyEvent, 0, event);
}

void cCanvasW32::PostFrameworkMessage(uint32_t type)
{
    cYXMessageServer2Ptr server;
    if (!server) {
        return;
    }
    void* made = nullptr;
    if (server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made)) {
        auto* const message = static_cast<cIYXMessage2Standard*>(made);
        message->SetType(type);
        server->MessagePost(message, false);
        message->Release();
    }
}

// ---- The window procedure -------------------------------------------------------------------

LRESULT cCanvasW32::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The canvas the window belongs to.
    auto* const canvas = reinterpret_cast<cCanvasW32*>(GetWindowLongA(window, GWL_USERDATA));
    if (!canvas) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // The filters, in order; a copy, as a filter may change the list.
    const std::vector<cJBAutoRefCount<cIYXWinProcFilterW32>> filters = canvas->mFilters;
    for (cIYXWinProcFilterW32* const filter : filters) {
        bool handled = false;
        const LRESULT result = filter->FilterMessage(window, message, wParam, lParam, handled);
        if (handled) {
            return result;
        }
    }
    // The messages.
    return canvas->HandleMessage(window, message, wParam, lParam);
}

LRESULT cCanvasW32::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOVE: {
        SaveRect();
        uint32_t flags = kSizeMoveMoved;
        if (mInSizeMove) {
            flags |= kSizeMoveInteractive;
            mMovedDuringSizeMove = true;
        }
        if (!IsMinimized()) {
            SendSizeMoveEvent(flags);
        }
        return 0;
    }
    case WM_SIZE: {
        if (wParam > 2) {
            return 0;
        }
        uint32_t flags = kSizeMoveSized;
        if (wParam == 1) {
            flags |= kSizeMoveMinimized;
        } else if (wParam == 2) {
            flags |= kSizeMoveMaximized;
        } else if (mInSizeMove) {
            flags |= kSizeMoveInteractive;
            mRestoredDuringSizeMove = true;
        }
        RecomputeActivity();
        SaveRect();
        SendSizeMoveEvent(flags);
        return 0;
    }
    case WM_ACTIVATE: {
        RecomputeActivity();
        const uint32_t state = static_cast<uint32_t>(wParam & 0xFFFF);
        SendCanvasEvent(state == WA_INACTIVE ? kCanvasWindowDeactivated : kCanvasWindowActivated);
        if (state == WA_ACTIVE && ((wParam >> 16) & 0xFFFF) != 0) {
            SendCanvasEvent(kCanvasActivatedMinimized);
        }
        return 0;
    }
    case WM_PAINT: {
        if (!IsForeground() && (mOptions & kCanvasOptionYieldInBackground) != 0) {
            Sleep(15);
        }
        PAINTSTRUCT paint{};
        BeginPaint(window, &paint);
        if (IsApplicationActive() && mPaintPending) {
            if (mPaintSuspendCount != 0) {
                FillBackground();
            } else {
                mPaintPending = false;
                SendCanvasEvent(kCanvasPaint);
            }
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CLOSE: {
        const nYXEvent::cNullEvent request;
        if (!ForwardRequest(kNotifyCanvasCloseEvent, 0, request)) {
            ShowWindow(window, SW_HIDE);
            if (cIYXFrameWork* const frameWork = YXFrameWork()) {
                frameWork->Quit(0);
            }
        }
        return 0;
    }
    case WM_ERASEBKGND:
        if (!IsApplicationActive() && !mFullScreen) {
            FillBackground();
        }
        return 1;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETCURSORSHADOW) {
            mCursorShadowValid = SystemParametersInfoA(SPI_GETCURSORSHADOW, 0, &mCursorShadow, 0) != FALSE;
        } else if (wParam == SPI_SETMOUSESONAR) {
            mMouseSonarValid = SystemParametersInfoA(SPI_GETMOUSESONAR, 0, &mMouseSonar, 0) != FALSE;
        } else if (wParam == SPI_SETMOUSETRAILS) {
            mMouseTrailsValid = SystemParametersInfoA(SPI_GETMOUSETRAILS, 0, &mMouseTrails, 0) != FALSE;
        }
        return 0;
    case WM_ACTIVATEAPP:
        RecomputeActivity();
        SendCanvasEvent(wParam != 0 ? kCanvasApplicationActivated : kCanvasApplicationDeactivated);
        return 0;
    case WM_GETMINMAXINFO: {
        auto* const info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (info) {
            RECT frame = mSavedRect;
            AdjustWindowRectEx(&frame, mWindowStyle, FALSE, mWindowExStyle);
            const int64_t frameWidth = (int64_t{frame.right} - frame.left) - (int64_t{mSavedRect.right} - mSavedRect.left);
            const int64_t frameHeight = (int64_t{frame.bottom} - frame.top) - (int64_t{mSavedRect.bottom} - mSavedRect.top);
            info->ptMinTrackSize.x = static_cast<LONG>(mMinimumWidth + frameWidth);
            info->ptMinTrackSize.y = static_cast<LONG>(mMinimumHeight + frameHeight);
        }
        return 0;
    }
    case WM_INPUTLANGCHANGE:
        mInputCodePage = CanvasCodePageOfLayout(reinterpret_cast<HKL>(lParam));
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_DISPLAYCHANGE:
        SendCanvasEvent(kCanvasDisplayChanged);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!mSuspended) {
            SendKeyEvent(kKeyDown, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam & 0xFFFF),
                         ConvertNativekeyboardModifiersToFrameworkModifiers(lParam));
            PostFrameworkMessage(kCanvasMsgKeyDown);
        }
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (!mSuspended) {
            SendKeyEvent(kKeyUp, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam & 0xFFFF),
                         ConvertNativekeyboardModifiersToFrameworkModifiers(lParam));
        }
        return 0;
    case WM_CHAR:
        if (!mSuspended) {
            HandleCharacter(static_cast<uint8_t>(wParam), static_cast<uint32_t>(lParam & 0xFFFF));
        }
        return 0;
    case WM_TIMER:
        if ((mOptions & kCanvasOptionAllowSleep) == 0) {
            UINT timeout = 0;
            if (SystemParametersInfoA(SPI_GETSCREENSAVETIMEOUT, 0, &timeout, 0) && timeout < 60) {
                SystemParametersInfoA(SPI_SETSCREENSAVETIMEOUT, 60, nullptr, 0);
            }
        }
        RecomputeActivity();
        SendCanvasEvent(kCanvasTimer);
        return 0;
    case WM_SIZING:
        if ((mOptions & kCanvasOptionKeepAspect) != 0) {
            HandleSizing(wParam, reinterpret_cast<RECT*>(lParam));
        }
        return 1;
    case WM_CAPTURECHANGED:
        if (mInSizeMove) {
            EndSizeMove();
        }
        return 0;
    case WM_POWERBROADCAST:
        if (wParam == 0) {
            PostFrameworkMessage(kCanvasMsgQuerySuspend);
        } else if (wParam == 6 || wParam == 7) {
            PostFrameworkMessage(kCanvasMsgResume);
        }
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_ENTERSIZEMOVE:
        mInSizeMove = true;
        RecomputeActivity();
        return 0;
    case WM_EXITSIZEMOVE:
        EndSizeMove();
        return 0;
    case kCanvasPostedMessage: {
        const nYXEvent::cScalarEvent<uint32_t> event(static_cast<uint32_t>(wParam));
        SendNotification(kNotifyPostedMsgEvent, 0, event);
        return 0;
    }
    default:
        if (HandleMouseMessage(message, wParam, lParam)) {
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool cCanvasW32::HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    uint32_t kind = 0;
    bool doubleClick = false;
    switch (message) {
    case WM_MOUSEMOVE:
        kind = kMouseMove;
        break;
    case WM_LBUTTONDBLCLK:
        doubleClick = true;
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        kind = kMouseLeftDown;
        break;
    case WM_RBUTTONDBLCLK:
        doubleClick = true;
        [[fallthrough]];
    case WM_RBUTTONDOWN:
        kind = kMouseRightDown;
        break;
    case WM_MBUTTONDBLCLK:
        doubleClick = true;
        [[fallthrough]];
    case WM_MBUTTONDOWN:
        kind = kMouseMiddleDown;
        break;
    case WM_LBUTTONUP:
        kind = kMouseLeftUp;
        break;
    case WM_RBUTTONUP:
        kind = kMouseRightUp;
        break;
    case WM_MBUTTONUP:
        kind = kMouseMiddleUp;
        break;
    case WM_MOUSEWHEEL:
        kind = kMouseWheel;
        break;
    case WM_MOUSELEAVE:
        kind = kMouseLeftWindow;
        break;
    default:
        return false;
    }
    if (mSuspended) {
        return true;
    }
    int32_t x = CanvasLowWord(lParam);
    int32_t y = CanvasHighWord(lParam);
    int32_t wheelDelta = 0;
    float wheelAmount = 0.0f;
    switch (kind) {
    case kMouseLeftDown:
    case kMouseRightDown:
    case kMouseMiddleDown:
        SetCapture(mWindow);
        break;
    case kMouseLeftUp:
    case kMouseRightUp:
    case kMouseMiddleUp:
        ReleaseCapture();
        break;
    case kMouseWheel: {
        POINT point{x, y};
        ScreenToClient(mWindow, &point);
        x = point.x;
        y = point.y;
        wheelDelta = CanvasHighWord(static_cast<LPARAM>(wParam));
        UINT lines = 1;
        if (!SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) {
            lines = 1;
        }
        wheelAmount = static_cast<float>(wheelDelta) * static_cast<float>(lines) / kCanvasWheelStep;
        break;
    }
    case kMouseLeftWindow:
        // The user's pointer settings come back when the mouse leaves.
        if (mCursorShadowValid) {
            SystemParametersInfoA(SPI_SETCURSORSHADOW, 0, reinterpret_cast<LPVOID>(uintptr_t{mCursorShadow}), 0);
        }
        if (mMouseTrailsValid) {
            SystemParametersInfoA(SPI_SETMOUSETRAILS, mMouseTrails, nullptr, 0);
        }
        if (mMouseSonarValid) {
            SystemParametersInfoA(SPI_SETMOUSESONAR, 0, reinterpret_cast<LPVOID>(uintptr_t{mMouseSonar}), 0);
        }
        x = 0;
        y = 0;
        break;
    default:
        break;
    }
    SendMouseEvent(kind, x, y, ConvertNativeCursorModifiersToFrameworkModifiers(wParam), doubleClick, wheelDelta,
                   wheelAmount);
    return true;
}

void cCanvasW32::EndSizeMove()
{
    if (!mInSizeMove) {
        return;
    }
    uint32_t flags = kSizeMoveInteractiveEnded;
    if (mRestoredDuringSizeMove) {
        flags |= kSizeMoveSized;
    }
    if (mMovedDuringSizeMove) {
        flags |= kSizeMoveMoved;
    }
    mInSizeMove = false;
    mRestoredDuringSizeMove = false;
    mMovedDuringSizeMove = false;
    SaveRect();
    RecomputeActivity();
    SendSizeMoveEvent(flags);
}

void cCanvasW32::HandleCharacter(uint8_t byte, uint32_t repeatCount)
{
    if (const UINT typed = GetInputCodePage()) {
        mInputCodePage = typed;
    }
    const int32_t codePage = static_cast<int32_t>(mInputCodePage);
    if (codePage == JBGetStringCodePage()) {
        SendKeyEvent(kKeyCharacter, byte, repeatCount, 0);
        return;
    }
    const char character = static_cast<char>(byte);
    if (mCharacterBuffer.IsEmpty()) {
        mBytesNeeded = JBTrailByteCount(byte, codePage) + 1;
    }
    mCharacterBuffer.Append(&character, 1);
    if (mCharacterBuffer.Strlen() < mBytesNeeded) {
        return;
    }
    JBConvertToUTF8(mCharacterBuffer, codePage, mConvertedCharacters);
    const char* const text = mConvertedCharacters.Data();
    const uint32_t length = mConvertedCharacters.Strlen();
    for (uint32_t index = 0; index < length; ++index) {
        SendKeyEvent(kKeyCharacter, static_cast<uint8_t>(text[index]), repeatCount, 0);
    }
    mCharacterBuffer.FromChar(nullptr);
    mConvertedCharacters.FromChar(nullptr);
    mBytesNeeded = 0;
}

void cCanvasW32::HandleSizing(WPARAM edge, RECT* proposed)
{
    if (!proposed) {
        return;
    }
    RECT current{};
    GetWindowRect(mWindow, &current);
    switch (edge) {
    case WMSZ_LEFT:
        proposed->top = proposed->left + (current.top - current.left);
        break;
    case WMSZ_RIGHT:
        proposed->bottom = proposed->right + (current.bottom - current.right);
        break;
    case WMSZ_TOP:
    case WMSZ_TOPLEFT:
        proposed->left = current.left + (proposed->top - current.top);
        break;
    case WMSZ_TOPRIGHT:
        proposed->right = current.right + (current.top - proposed->top);
        break;
    case WMSZ_BOTTOM:
    case WMSZ_BOTTOMRIGHT:
        proposed->right = current.right + (proposed->bottom - current.bottom);
        break;
    case WMSZ_BOTTOMLEFT:
        proposed->left = current.left - (proposed->bottom - current.bottom);
        break;
    default:
        break;
    }
}

} // namespace nYXGraphic4
