#include "mac/user/UserInternal.h"

#include "mac/display/GameWindowLayer.h"
#include "mac/gdi/GdiDeviceContexts.h"
#include "mac/include/Win32Errors.h"
#include "mac/include/GameDisplay.h"
#include "mac/include/Win32Kernel.h"
#include "mac/include/Win32Threads.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformWindow.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr DWORD kDesktopExStyle = 0xA0;
constexpr UINT kMaxWindowMessageNames = 16383;
constexpr UINT kFirstWindowMessage = 0xC000;
// Indexes of the system words, in their order from the end of the block.
constexpr int kSystemWordIndexes[7] = {GWL_WNDPROC, GWL_HINSTANCE, GWL_HWNDPARENT, GWL_STYLE,
                                       GWL_EXSTYLE, GWL_USERDATA,  GWL_ID};

struct PaintState {
    bool inProgress = false;
    // DC references taken for the paint; EndPaint gives them back.
    HDC_Mac* dc = nullptr;
    int references = 0;
};

struct WindowState {
    std::recursive_mutex lock;
    std::map<std::string, ATOM> classNames;
    // Class of atom n at n - 1.
    std::vector<WNDCLASSEXA> classes;
    std::vector<HWND_Mac*> live;
    HWND_Mac* main = nullptr;
    HWND_Mac* desktop = nullptr;
    HWND_Mac* focus = nullptr;
    HWND_Mac* capture = nullptr;
    PaintState paint;
    std::vector<std::string> messageNames;
};

WindowState& State()
{
    static WindowState* const state = new WindowState();
    return *state;
}

HWND_Mac* Record(HWND window)
{
    return static_cast<HWND_Mac*>(window);
}

bool IsLive(const HWND_Mac* window)
{
    if (!window)
        return false;
    WindowState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return std::find(state.live.begin(), state.live.end(), window) != state.live.end();
}

// The live window with a platform window, else null.
HWND_Mac* LiveWithPlatformWindow(HWND window)
{
    HWND_Mac* record = Record(window);
    return IsLive(record) && record->hasPlatformWindow ? record : nullptr;
}

LONG_PTR* WordOf(HWND_Mac* window, int index)
{
    if (index >= 0) {
        // Whole 32-bit words inside the class's extra bytes only: the block
        // holds nothing beyond them.
        if (index % 4 != 0 || static_cast<size_t>(index / 4) >= window->userWords.size())
            return nullptr;
        return &window->userWords[static_cast<size_t>(index / 4)];
    }
    for (size_t slot = 0; slot < 7; ++slot) {
        if (kSystemWordIndexes[slot] == index)
            return &window->systemWords[slot];
    }
    return nullptr;
}

nPlatform::Bounds GameDisplayBounds()
{
    nPlatform::Bounds bounds;
    nPlatform::GetDisplayBounds(GameDisplay::GetGameDisplayID(), &bounds);
    return bounds;
}

// The shift that brings a span back inside [low, high): by the overflow past
// the high edge, else by the overflow past the low edge.
int32_t ShiftInside(int32_t start, int32_t end, int32_t low, int32_t high)
{
    if (end >= high)
        return high - end;
    if (start < low)
        return low - start;
    return 0;
}

// Tells the game display where its window is, as the display lies below the
// window layer.
class DisplayWindowLayer : public nMacDisplay::GameWindowLayer {
public:
    nPlatform::Window* GameWindow() override
    {
        HWND_Mac* main = nMacUser::MainWindow();
        return main ? main->platformWindow : nullptr;
    }

    void MoveGameWindow(const nPlatform::Bounds& content) override
    {
        HWND_Mac* main = nMacUser::MainWindow();
        if (main)
            MoveWindow(main, content.left, content.top, content.Width(), content.Height(), FALSE);
    }
};

void RegisterWithGameDisplay()
{
    static DisplayWindowLayer layer;
    static std::once_flag once;
    std::call_once(once, [] { nMacDisplay::SetGameWindowLayer(&layer); });
}

// In full screen the game window covers the display.
void FitMainWindow(HWND_Mac* window)
{
    if (window && window == nMacUser::MainWindow() && GameDisplay::IsFullScreen())
        GameDisplay::FitWindow(window->platformWindow);
}

// ---- Window events ------------------------------------------------------------------------

void QueueFromEvent(HWND window, UINT message, WPARAM wParam)
{
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.time = static_cast<DWORD>(nMacUser::Now());
    nMacUser::QueueMessage(1, msg, false, false);
}

// A window moved or sized by the player stays on the game display: shifted
// back inside, or, when it is larger than the display, put back where it was.
void KeepOnGameDisplay(const nPlatform::Event& event)
{
    const nPlatform::Bounds display = GameDisplayBounds();
    const nPlatform::Bounds& bounds = event.bounds;
    if (nPlatform::BoundsContain(display, bounds))
        return;
    const int32_t dx = ShiftInside(bounds.left, bounds.right, display.left, display.right);
    const int32_t dy = ShiftInside(bounds.top, bounds.bottom, display.top, display.bottom);
    const nPlatform::Bounds shifted{bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy};
    if (nPlatform::BoundsContain(display, shifted))
        nPlatform::SetContentBounds(event.window, shifted);
    else if (!event.previousBounds.IsEmpty())
        nPlatform::SetContentBounds(event.window, event.previousBounds);
}

bool HandleWindowEvent(const nPlatform::Event& event, void* context)
{
    HWND_Mac* window = nMacUser::WindowOfPlatformWindow(event.window);
    if (!window)
        window = static_cast<HWND_Mac*>(context);
    switch (event.kind) {
    case nPlatform::EventKind::kWindowUpdate:
        QueueFromEvent(window, WM_PAINT, 0);
        return true;
    case nPlatform::EventKind::kWindowActivated:
        QueueFromEvent(window, WM_ACTIVATE, WA_ACTIVE);
        return true;
    case nPlatform::EventKind::kWindowDeactivated:
        QueueFromEvent(window, WM_ACTIVATE, WA_INACTIVE);
        return true;
    case nPlatform::EventKind::kWindowBoundsChanged: {
        if (!event.window)
            return false;
        KeepOnGameDisplay(event);
        const nPlatform::Bounds content = nPlatform::GetContentBounds(event.window);
        if (event.resized)
            SendMessage(window, WM_SIZE, 0, MAKELPARAM(content.Width(), content.Height()));
        SendMessage(window, WM_MOVE, 0, MAKELPARAM(content.left, content.top));
        return true;
    }
    case nPlatform::EventKind::kWindowClose:
        PostMessage(window, WM_CLOSE, 0, 0);
        return true;
    default:
        return false;
    }
}

// ---- Creation --------------------------------------------------------------------------------

bool FindClass(LPCSTR className, WNDCLASSEXA* found)
{
    WindowState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const uintptr_t value = reinterpret_cast<uintptr_t>(className);
    if (value <= 0xFFFF) {
        if (value == 0 || value > state.classes.size())
            return false;
        *found = state.classes[value - 1];
        return true;
    }
    const auto entry = state.classNames.find(className);
    if (entry == state.classNames.end())
        return false;
    *found = state.classes[entry->second - 1];
    return true;
}

ATOM RegisterClassRecord(const WNDCLASSEXA& windowClass)
{
    WindowState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const std::string name = windowClass.lpszClassName ? windowClass.lpszClassName : "";
    if (state.classNames.count(name) != 0 || state.classes.size() >= 0xFFFF)
        return 0;
    state.classes.push_back(windowClass);
    const ATOM atom = static_cast<ATOM>(state.classes.size());
    state.classNames[name] = atom;
    return atom;
}

nPlatform::Bounds ContentOf(const HWND_Mac* window)
{
    return window && window->platformWindow ? nPlatform::GetContentBounds(window->platformWindow)
                                            : nPlatform::Bounds{};
}

void FillBlack(nPlatform::Window* window)
{
    nPlatform::Port* port = nPlatform::GetWindowPort(window);
    if (!port)
        return;
    const nPlatform::Colour previous = port->foreground;
    port->foreground = nPlatform::Colour{0, 0, 0};
    nPlatform::FillPortRect(port, port->PortBounds(), nPlatform::kBlackPattern);
    port->foreground = previous;
}

// Releases a window's record once its platform window is gone.
void ReleaseRecord(HWND_Mac* window)
{
    WindowState& state = State();
    {
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        state.live.erase(std::remove(state.live.begin(), state.live.end(), window), state.live.end());
        if (state.main == window) {
            state.main = nullptr;
            nMacGdi::SetGameWindowPort(nullptr);
        }
        if (state.capture == window)
            state.capture = nullptr;
    }
    nMacUser::RemoveWindowMessages(window);
    if (window->dc) {
        // A DC somebody still holds outlives the window's port: it draws on
        // the screen's from now on.
        window->dc->port = nPlatform::ScreenPort();
        window->dc->Release();
    }
    delete window;
}

} // namespace

namespace nMacUser {

bool IsLiveWindow(const HWND_Mac* window)
{
    return IsLive(window);
}

HWND_Mac* MainWindow()
{
    WindowState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.main;
}

HWND_Mac* WindowOfPlatformWindow(nPlatform::Window* window)
{
    if (!window)
        return nullptr;
    void* property = nPlatform::GetWindowProperty(window);
    // While the game display is captured, a window of the platform's own
    // stands for the game's front window.
    if (!property && nPlatform::IsDisplayCaptured(GameDisplay::GetGameDisplayID()))
        property = nPlatform::GetWindowProperty(nPlatform::FrontWindowWithProperty());
    HWND_Mac* record = static_cast<HWND_Mac*>(property);
    return IsLive(record) ? record : nullptr;
}

HWND_Mac* FrontWindowWithHandle()
{
    return WindowOfPlatformWindow(nPlatform::FrontWindowWithProperty());
}

// Declared for the tests in mac/user/tests/UserTestHooks.h.
void ResetWindowsForTesting()
{
    WindowState& state = State();
    std::vector<HWND_Mac*> windows;
    {
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        windows = state.live;
        state.desktop = nullptr;
    }
    for (HWND_Mac* window : windows) {
        nPlatform::DisposeWindow(window->platformWindow);
        ReleaseRecord(window);
    }
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.classNames.clear();
    state.classes.clear();
    state.focus = nullptr;
    state.capture = nullptr;
    state.main = nullptr;
    if (state.paint.dc) {
        for (int reference = 0; reference < state.paint.references; ++reference)
            state.paint.dc->Release();
    }
    state.paint = PaintState{};
    state.messageNames.clear();
}

} // namespace nMacUser

// ---- Classes -------------------------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return RegisterClassRecord(*windowClass);
}

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXA record{};
    record.style = windowClass->style;
    record.lpfnWndProc = windowClass->lpfnWndProc;
    record.cbClsExtra = windowClass->cbClsExtra;
    record.cbWndExtra = windowClass->cbWndExtra;
    record.hInstance = windowClass->hInstance;
    record.hIcon = windowClass->hIcon;
    record.hCursor = windowClass->hCursor;
    record.hbrBackground = windowClass->hbrBackground;
    record.lpszMenuName = windowClass->lpszMenuName;
    record.lpszClassName = windowClass->lpszClassName;
    return RegisterClassRecord(record);
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR, WNDCLASSA*)
{
    return 0;
}

// ---- Windows -------------------------------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    RegisterWithGameDisplay();

    // The class, if any.
    WNDCLASSEXA windowClass{};
    if (className && !FindClass(className, &windowClass))
        return nullptr;
    const bool isDesktop = !className && exStyle == kDesktopExStyle;
    const bool isChild = (style & WS_CHILD) != 0;
    HWND_Mac* const parentRecord = IsLive(Record(parent)) ? Record(parent) : nullptr;

    // The initial rectangle, in the platform's 16-bit coordinates.
    const bool defaultPosition = x == CW_USEDEFAULT;
    int32_t left = defaultPosition ? 0 : static_cast<int16_t>(x);
    int32_t top = defaultPosition ? 0 : static_cast<int16_t>(y);
    int32_t right = static_cast<int16_t>(static_cast<int64_t>(left) + width);
    int32_t bottom = static_cast<int16_t>(static_cast<int64_t>(top) + height);
    const nPlatform::Bounds display = GameDisplayBounds();
    if (width == CW_USEDEFAULT && !isChild) {
        right = display.Width();
        bottom = display.Height();
    }
    const int32_t contentWidth = right - left;
    const int32_t contentHeight = bottom - top;

    // Children sit in their parent, other windows on the game display.
    if (isChild) {
        const nPlatform::Bounds parentContent = ContentOf(parentRecord);
        left += parentContent.left;
        top += parentContent.top;
    } else if (!isDesktop) {
        if (defaultPosition) {
            left = display.left + (display.Width() - contentWidth) / 2;
            top = display.top + (display.Height() - contentHeight) / 2;
        } else {
            left += display.left;
            top += display.top;
        }
    }
    nPlatform::Bounds content{left, top, left + contentWidth, top + contentHeight};

    // The platform window.
    const bool plain = isChild || (style & WS_POPUP) != 0;
    nPlatform::Window* platformWindow =
        nPlatform::CreateWindow(content, plain ? nPlatform::WindowKind::kPlain : nPlatform::WindowKind::kDocument,
                                !plain && (style & WS_THICKFRAME) != 0);
    if (!platformWindow)
        return nullptr;
    nPlatform::SetWindowTitle(platformWindow, windowName ? windowName : "");
    FillBlack(platformWindow);

    // Top-level windows stay on the game display.
    if (!isChild && !isDesktop) {
        if (GameDisplay::IsFullScreen())
            nPlatform::SetContentBounds(platformWindow, display);
        content = nPlatform::GetContentBounds(platformWindow);
        if (!nPlatform::BoundsContain(display, content)) {
            const int32_t dx = ShiftInside(content.left, content.right, display.left, display.right);
            const int32_t dy = ShiftInside(content.top, content.bottom, display.top, display.bottom);
            nPlatform::SetContentBounds(platformWindow, nPlatform::Bounds{content.left + dx, content.top + dy,
                                                                          content.right + dx, content.bottom + dy});
        }
    }

    if (style & WS_VISIBLE)
        nPlatform::ShowWindow(platformWindow);

    // The record.
    HWND_Mac* window = new HWND_Mac();
    window->platformWindow = platformWindow;
    window->port = nPlatform::GetWindowPort(platformWindow);
    const int extraBytes = std::max(windowClass.cbWndExtra, 0);
    window->userWords.assign(static_cast<size_t>(extraBytes) / 4, 0);
    window->windowDataSize = static_cast<uint32_t>(extraBytes) + 32;
    window->systemWords[0] = reinterpret_cast<LONG_PTR>(windowClass.lpfnWndProc);
    window->systemWords[1] = reinterpret_cast<LONG_PTR>(windowClass.hInstance);
    window->systemWords[3] = static_cast<LONG_PTR>(windowClass.style);
    window->dc = nMacGdi::NewDeviceContext(window->port);
    window->parent = parentRecord;
    window->ownerThreadId = ThreadHANDLE::CurrentThreadId();
    window->hasPlatformWindow = 1;
    window->isChild = isChild ? 1 : 0;
    bool isMain = false;
    {
        WindowState& state = State();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        state.live.push_back(window);
        if (!state.main && !isDesktop) {
            state.main = window;
            isMain = true;
        }
    }
    nPlatform::SetWindowProperty(platformWindow, window);
    nPlatform::SetWindowEventHandler(platformWindow, &HandleWindowEvent, window);

    // The game window's port is the one drawing starts in.
    if (isMain) {
        nMacGdi::SetGameWindowPort(window->port);
        nPlatform::SetPort(window->port);
    }

    window->systemWords[4] = static_cast<LONG_PTR>(exStyle);
    const nPlatform::Bounds finalContent = nPlatform::GetContentBounds(platformWindow);
    CREATESTRUCTA create{param,
                         instance,
                         menu,
                         parent,
                         finalContent.Height(),
                         finalContent.Width(),
                         y,
                         x,
                         static_cast<LONG>(style),
                         windowName,
                         className,
                         exStyle};
    SendMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    return window;
}

BOOL DestroyWindow(HWND handle)
{
    HWND_Mac* window = Record(handle);
    if (!IsLive(window))
        return 0;
    WindowState& state = State();
    {
        // The desktop window lives as long as the process: GetDesktopWindow
        // hands it out again.
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (window == state.desktop)
            return 0;
    }
    SendMessage(window, WM_DESTROY, 0, 0);
    SendMessage(window, WM_NCDESTROY, 0, 0);
    if (!IsLive(window))
        return 1;
    nPlatform::DisposeWindow(window->platformWindow);
    window->platformWindow = nullptr;
    window->hasPlatformWindow = 0;
    if (GetFocus() == window)
        SetFocus(nullptr);
    ReleaseRecord(window);
    return 1;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND_Mac* record = Record(window);
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE) {
            SetFocus(window);
            if (IsLive(record))
                record->active = 1;
            return 0;
        }
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (window && GetFocus() == window)
                SetFocus(nullptr);
            if (IsLive(record))
                record->active = 0;
            return 0;
        }
        return 1;
    case WM_PAINT:
        BeginPaint(window, nullptr);
        EndPaint(window, nullptr);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (position) {
            SendMessage(window, WM_SIZE, 0, MAKELPARAM(position->cx, position->cy));
            SendMessage(window, WM_MOVE, 0, MAKELPARAM(position->x, position->y));
        }
        return 0;
    }
    case WM_TIMER: {
        const TIMERPROC procedure = reinterpret_cast<TIMERPROC>(lParam);
        if (procedure)
            procedure(window, WM_TIMER, wParam, static_cast<DWORD>(nMacUser::Now()));
        return 0;
    }
    default:
        return 1;
    }
}

BOOL IsWindow(HWND window)
{
    return IsLive(Record(window)) ? 1 : 0;
}

BOOL IsWindowVisible(HWND window)
{
    HWND_Mac* record = LiveWithPlatformWindow(window);
    return record && nPlatform::IsWindowVisible(record->platformWindow) ? 1 : 0;
}

LONG_PTR GetWindowLongA(HWND window, int index)
{
    HWND_Mac* record = Record(window);
    if (!IsLive(record))
        return 0;
    const LONG_PTR* word = WordOf(record, index);
    return word ? *word : 0;
}

LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value)
{
    HWND_Mac* record = Record(window);
    if (!IsLive(record))
        return 0;
    LONG_PTR* word = WordOf(record, index);
    if (!word)
        return 0;
    const LONG_PTR previous = *word;
    *word = value;
    return previous;
}

HWND GetAncestor(HWND window, UINT kind)
{
    HWND_Mac* desktop = Record(GetDesktopWindow());
    HWND_Mac* record = Record(window);
    if (!record || record == desktop || !IsLive(record))
        return nullptr;
    if (kind == GA_PARENT)
        return record->parent;
    if (kind == GA_ROOTOWNER) {
        // A parent that is gone ends the walk: its record is freed.
        while (record->parent && IsLive(record->parent))
            record = record->parent;
        return record;
    }
    return nullptr;
}

HWND GetDesktopWindow()
{
    WindowState& state = State();
    {
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (state.desktop)
            return state.desktop;
    }
    const nPlatform::Bounds display = GameDisplayBounds();
    HWND desktop = CreateWindowExA(kDesktopExStyle, nullptr, "", WS_DISABLED, display.left, display.top,
                                   display.Width(), display.Height(), nullptr, nullptr, nullptr, nullptr);
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.desktop = Record(desktop);
    return desktop;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    HWND_Mac* record = LiveWithPlatformWindow(window);
    if (!record || !text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return nPlatform::SetWindowTitle(record->platformWindow, text) ? 1 : 0;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    HWND_Mac* record = Record(window);
    if (!rect || !IsLive(record) || !record->port) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *rect = RECT{0, 0, record->port->Width(), record->port->Height()};
    return 1;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    HWND_Mac* record = LiveWithPlatformWindow(window);
    if (!rect || !record) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const nPlatform::Bounds content = nPlatform::GetContentBounds(record->platformWindow);
    *rect = RECT{content.left, content.top, content.right, content.bottom};
    return 1;
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    HWND_Mac* record = Record(window);
    if (!IsLive(record) || !record->port || !point)
        return 0;
    record->port->LocalToGlobal(&point->x, &point->y);
    return 1;
}

BOOL ScreenToClient(HWND window, LPPOINT point)
{
    HWND_Mac* record = Record(window);
    if (!IsLive(record) || !record->port || !point)
        return 0;
    record->port->GlobalToLocal(&point->x, &point->y);
    return 1;
}

HDC GetDC(HWND window)
{
    if (!window)
        return nMacGdi::GetScreenDC();
    HWND_Mac* record = Record(window);
    if (!IsLive(record) || !record->dc)
        return nullptr;
    record->dc->AddRef();
    return record->dc;
}

int ReleaseDC(HWND, HDC dc)
{
    if (!dc)
        return 0;
    dc->Release();
    return 1;
}

BOOL ShowWindow(HWND window, int command)
{
    HWND_Mac* record = LiveWithPlatformWindow(window);
    if (!record)
        return 0;
    const BOOL wasVisible = nPlatform::IsWindowVisible(record->platformWindow) ? 1 : 0;
    switch (command) {
    case SW_HIDE:
        nPlatform::HideWindow(record->platformWindow);
        if (record->active) {
            record->active = 0;
            SendMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
        }
        break;
    case SW_SHOWNORMAL:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMAXIMIZED:
    case SW_SHOW:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        nPlatform::ShowWindow(record->platformWindow);
        FitMainWindow(record);
        if (!record->active) {
            record->active = 1;
            SendMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
        }
        SetFocus(window);
        break;
    case SW_SHOWNOACTIVATE:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWNA:
    case SW_FORCEMINIMIZE:
        nPlatform::ShowWindow(record->platformWindow);
        FitMainWindow(record);
        break;
    default:
        break;
    }
    return wasVisible;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    HWND_Mac* record = LiveWithPlatformWindow(window);
    if (!record)
        return 0;
    if (record->isChild) {
        const nPlatform::Bounds parentContent = ContentOf(record->parent);
        x += parentContent.left;
        y += parentContent.top;
    }
    nPlatform::SetContentBounds(record->platformWindow, nPlatform::Bounds{x, y, x + width, y + height});
    WINDOWPOS position{window, nullptr, x, y, width, height, 0};
    SendMessage(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    if (repaint)
        SendMessage(window, WM_PAINT, 0, 0);
    FitMainWindow(LiveWithPlatformWindow(window));
    return 1;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    HWND_Mac* record = LiveWithPlatformWindow(window);
    if (!record)
        return 0;
    if (record->isChild) {
        const nPlatform::Bounds parentContent = ContentOf(record->parent);
        x += parentContent.left;
        y += parentContent.top;
    }
    nPlatform::Bounds content = nPlatform::GetContentBounds(record->platformWindow);
    const bool move = !(flags & SWP_NOMOVE);
    const bool size = !(flags & SWP_NOSIZE);
    if (move)
        content = nPlatform::Bounds{x, y, x + content.Width(), y + content.Height()};
    if (size)
        content = nPlatform::Bounds{content.left, content.top, content.left + width, content.top + height};
    nPlatform::SetContentBounds(record->platformWindow, content);
    if (move)
        SendMessage(window, WM_MOVE, 0, MAKELPARAM(x, y));
    if (size && IsLive(record))
        SendMessage(window, WM_SIZE, 0, MAKELPARAM(width, height));
    if (!IsLive(record))
        return 1;
    // The z-order follows insertAfter whatever the flags say.
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
        nPlatform::SelectWindow(record->platformWindow);
    else if (insertAfter == HWND_BOTTOM)
        nPlatform::SendBehind(record->platformWindow);
    FitMainWindow(record);
    return 1;
}

HWND SetFocus(HWND window)
{
    HWND_Mac* record = Record(window);
    if (record && !IsLive(record))
        return nullptr;
    WindowState& state = State();
    HWND_Mac* previous = nullptr;
    {
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        previous = state.focus;
        if (previous == record)
            return previous;
        state.focus = record;
    }
    if (previous)
        SendMessage(previous, WM_KILLFOCUS, 0, 0);
    if (record) {
        SendMessage(record, WM_SETFOCUS, 0, 0);
        SetActiveWindow(record);
    }
    return previous;
}

HWND GetFocus()
{
    WindowState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.focus;
}

HWND SetActiveWindow(HWND window)
{
    HWND_Mac* current = nMacUser::FrontWindowWithHandle();
    HWND_Mac* record = LiveWithPlatformWindow(window);
    if (!record || record == current)
        return current;
    if (current)
        SendMessage(current, WM_ACTIVATE, WA_INACTIVE, 0);
    if (IsLive(record) && record->platformWindow)
        nPlatform::SelectWindow(record->platformWindow);
    SendMessage(record, WM_ACTIVATE, WA_ACTIVE, 0);
    return current;
}

HWND GetForegroundWindow()
{
    return nMacUser::FrontWindowWithHandle();
}

HWND SetCapture(HWND window)
{
    WindowState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    HWND_Mac* previous = state.capture;
    state.capture = Record(window);
    return previous;
}

BOOL ReleaseCapture()
{
    WindowState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const bool wasSet = state.capture != nullptr;
    state.capture = nullptr;
    return wasSet ? TRUE : FALSE;
}

UINT RegisterWindowMessageA(LPCSTR name)
{
    if (!name)
        return 0;
    WindowState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (state.messageNames.size() >= kMaxWindowMessageNames)
        return 0;
    const auto found = std::find(state.messageNames.begin(), state.messageNames.end(), name);
    if (found != state.messageNames.end())
        return kFirstWindowMessage + static_cast<UINT>(found - state.messageNames.begin());
    state.messageNames.push_back(name);
    return kFirstWindowMessage + static_cast<UINT>(state.messageNames.size() - 1);
}

// ---- Painting ---------------------------------------------------------------------------------------

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (!window)
        return nullptr;
    WindowState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (state.paint.inProgress)
        return nullptr;
    state.paint = PaintState{};
    state.paint.inProgress = true;
    HWND_Mac* record = LiveWithPlatformWindow(window);
    if (!record || !record->dc)
        return nullptr;
    nPlatform::BeginUpdate(record->platformWindow);
    HDC_Mac* dc = record->dc;
    state.paint.dc = dc;
    if (paint) {
        *paint = PAINTSTRUCT{};
        paint->hdc = dc;
        paint->fErase = 0;
        const nPlatform::Bounds visible = record->port->VisibleBounds();
        paint->rcPaint = RECT{visible.left, visible.top, visible.right, visible.bottom};
        dc->AddRef();
        ++state.paint.references;
    }
    dc->AddRef();
    ++state.paint.references;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT*)
{
    WindowState& state = State();
    PaintState finished;
    {
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (!state.paint.inProgress)
            return 1;
        finished = state.paint;
        state.paint = PaintState{};
    }
    HWND_Mac* record = LiveWithPlatformWindow(window);
    if (record) {
        nPlatform::EndUpdate(record->platformWindow);
        nPlatform::ValidateWindowRect(record->platformWindow, record->port->PortBounds());
    }
    // The references BeginPaint took for the paint go back with it; kept,
    // they would keep the window's DC alive after the window.
    for (int reference = 0; reference < finished.references; ++reference)
        finished.dc->Release();
    return 1;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL)
{
    HWND_Mac* record = LiveWithPlatformWindow(window);
    if (!record)
        return 0;
    const nPlatform::Bounds area =
        rect ? nPlatform::Bounds{rect->left, rect->top, rect->right, rect->bottom} : record->port->PortBounds();
    nPlatform::InvalidateWindowRect(record->platformWindow, area);
    return 1;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    HWND_Mac* record = LiveWithPlatformWindow(window);
    if (!record)
        return 0;
    const nPlatform::Bounds area =
        rect ? nPlatform::Bounds{rect->left, rect->top, rect->right, rect->bottom} : record->port->PortBounds();
    nPlatform::ValidateWindowRect(record->platformWindow, area);
    return 1;
}

BOOL UpdateWindow(HWND window)
{
    HWND_Mac* record = LiveWithPlatformWindow(window);
    if (!record)
        return 0;
    if (!nPlatform::GetUpdateBounds(record->platformWindow).IsEmpty())
        SendMessage(window, WM_PAINT, 0, 0);
    return 1;
}
