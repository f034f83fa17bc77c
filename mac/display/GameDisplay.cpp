#include "mac/include/GameDisplay.h"

#include "mac/display/GameWindowLayer.h"
#include "platform/PlatformAGL.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformWindow.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>

namespace {

using GameDisplay::Settings;

constexpr OSErr kNoModeErr = -1;

struct SuspendRecord {
    int depth = 0;
    bool haveMode = false;
    nPlatform::DisplayMode mode;
    bool captured = false;
    bool menuBarShown = false;
    // The GL context taken off its full-screen drawable, and that drawable.
    AGLContext context = nullptr;
    AGLDrawable drawable = nullptr;
};

struct DisplayState {
    std::recursive_mutex lock;
    Settings live{GameDisplay::kModeNone, 0, 0, 0, 0, 0, GameDisplay::kPositionUnset,
                  GameDisplay::kPositionUnset, GameDisplay::kFlagBackdrop, 0};
    std::unique_ptr<nPlatform::Port> fullScreenPort;
    nPlatform::Window* backdrop = nullptr;
    bool haveDesktopMode = false;
    nPlatform::DisplayMode desktopMode;
    CGDirectDisplayID desktopModeDisplay = 0;
    bool captureAll = true;
    SuspendRecord suspend;
    GameDisplay::ResolutionFilter defaultFilter = nullptr;
    nMacDisplay::GameWindowLayer* windowLayer = nullptr;
};

DisplayState& State()
{
    static DisplayState* const state = new DisplayState();
    return *state;
}

std::atomic<bool> gDirtyRectsEnabled{true};
std::atomic<bool> gAuxBufferFlag{false};
std::atomic<bool> gResumeFlag{false};
std::atomic<bool> gFullRedrawRequest{false};

nPlatform::Window* GameWindow()
{
    DisplayState& state = State();
    return state.windowLayer ? state.windowLayer->GameWindow() : nullptr;
}

nPlatform::Window* ShownGameWindow()
{
    nPlatform::Window* window = GameWindow();
    return window && nPlatform::IsWindowVisible(window) ? window : nullptr;
}

nPlatform::Port* GameWindowPort()
{
    return nPlatform::GetWindowPort(GameWindow());
}

nPlatform::Bounds DisplayBounds(CGDirectDisplayID display)
{
    nPlatform::Bounds bounds;
    nPlatform::GetDisplayBounds(display, &bounds);
    return bounds;
}

Rect ToRect(const nPlatform::Bounds& bounds)
{
    return Rect{static_cast<int16_t>(bounds.top), static_cast<int16_t>(bounds.left),
                static_cast<int16_t>(bounds.bottom), static_cast<int16_t>(bounds.right)};
}

int32_t ToFixed(double hertz)
{
    return static_cast<int32_t>(hertz * 65536.0);
}

double FromFixed(int32_t refresh)
{
    return refresh / 65536.0;
}

// Keeps the live windowed position: the game window's content top-left
// relative to its display.
void RefreshWindowPosition()
{
    DisplayState& state = State();
    if (state.live.mode != GameDisplay::kModeWindowed)
        return;
    nPlatform::Window* window = GameWindow();
    if (!window)
        return;
    const nPlatform::Bounds content = nPlatform::GetContentBounds(window);
    const nPlatform::Bounds display = DisplayBounds(state.live.display);
    state.live.windowX = content.left - display.left;
    state.live.windowY = content.top - display.top;
}

// Display 0 means the preferred display; one that is not active is replaced
// by the main display.
CGDirectDisplayID ResolveDisplay(CGDirectDisplayID display)
{
    if (display == 0)
        display = static_cast<CGDirectDisplayID>(PrefGetInt("GameDisplayID", static_cast<int32_t>(GameDisplay::GetMainDisplayID())));
    if (!nPlatform::IsDisplayActive(display))
        display = GameDisplay::GetMainDisplayID();
    return display;
}

bool SameSettings(const Settings& a, const Settings& b)
{
    if (a.mode != b.mode)
        return false;
    switch (a.mode) {
    case GameDisplay::kModeNone:
        return true;
    case GameDisplay::kModeFullScreen:
        return a.display == b.display && a.width == b.width && a.height == b.height && a.depth == b.depth &&
               a.refresh == b.refresh && a.resFlags == b.resFlags && a.flags == b.flags;
    case GameDisplay::kModeWindowed:
        return a.display == b.display && a.width == b.width && a.height == b.height && a.depth == b.depth &&
               a.windowX == b.windowX && a.windowY == b.windowY && a.flags == b.flags;
    default:
        return false;
    }
}

// Spreads the backdrop window over the whole desktop while the game display
// is not captured.
void CoverDesktop()
{
    DisplayState& state = State();
    if (!state.backdrop || nPlatform::IsDisplayCaptured(GameDisplay::GetGameDisplayID()))
        return;
    nPlatform::SetContentBounds(state.backdrop, nPlatform::DesktopBounds());
    nPlatform::Port* port = nPlatform::GetWindowPort(state.backdrop);
    if (port) {
        port->foreground = nPlatform::Colour{0, 0, 0};
        nPlatform::FillPortRect(port, port->PortBounds(), nPlatform::kBlackPattern);
    }
}

void ShowBackdropBehind()
{
    DisplayState& state = State();
    CoverDesktop();
    nPlatform::SendBehind(state.backdrop);
    nPlatform::ShowWindow(state.backdrop);
}

// Takes the current GL context off its drawable once GL has finished with it.
void DetachCurrentContext()
{
    AGLContext context = aglGetCurrentContext();
    if (!context)
        return;
    glFinish();
    aglSetDrawable(context, nullptr);
}

void DisposeFullScreenPort()
{
    DisplayState& state = State();
    if (!state.fullScreenPort)
        return;
    AGLContext context = aglGetCurrentContext();
    if (context && aglGetDrawable(context) == state.fullScreenPort.get())
        DetachCurrentContext();
    nPlatform::SetPort(GameWindowPort());
    state.fullScreenPort.reset();
}

void MakeFullScreenPort(CGDirectDisplayID display)
{
    DisplayState& state = State();
    DisposeFullScreenPort();
    const nPlatform::Bounds bounds = DisplayBounds(display);
    state.fullScreenPort = nPlatform::CreatePort(bounds.Width(), bounds.Height(), 32, bounds.left, bounds.top);
    // Local coordinates of the port are those of the display on the desktop.
    if (state.fullScreenPort && (bounds.left != 0 || bounds.top != 0)) {
        state.fullScreenPort->originX = bounds.left;
        state.fullScreenPort->originY = bounds.top;
    }
}

// Gives the displays back to the desktop: the desktop mode, the capture, the
// menu bar. Status of the switch back to the desktop mode.
OSErr RestoreDesktop(CGDirectDisplayID display)
{
    DisplayState& state = State();
    DetachCurrentContext();
    nPlatform::SetPort(GameWindowPort());
    state.fullScreenPort.reset();
    OSErr status = 0;
    if (state.haveDesktopMode) {
        if (!nPlatform::SwitchDisplayMode(state.desktopModeDisplay, state.desktopMode))
            status = kNoModeErr;
        state.haveDesktopMode = false;
    }
    state.live.mode = GameDisplay::kModeNone;
    if (!nPlatform::IsDisplayCaptured(display)) {
        nPlatform::HideWindow(state.backdrop);
    } else if (state.captureAll) {
        nPlatform::ReleaseAllDisplays();
    }
    nPlatform::ShowMenuBar();
    return status;
}

OSErr LeaveFullScreen()
{
    DisplayState& state = State();
    if (state.live.mode != GameDisplay::kModeFullScreen)
        return paramErr;
    return RestoreDesktop(state.live.display);
}

bool ChooseFullScreenMode(CGDirectDisplayID display, int32_t width, int32_t height, int32_t depth, int32_t refresh,
                          uint32_t resFlags, nPlatform::DisplayMode* mode)
{
    bool exact = false;
    if (resFlags != 0) {
        const int property = (resFlags & GameDisplay::kResFlagStretched) ? 1 : -1;
        if (nPlatform::GetBestDisplayMode(display, depth, width, height, FromFixed(refresh), property, mode, &exact) &&
            exact)
            return true;
    }
    if (refresh != 0 &&
        nPlatform::GetBestDisplayMode(display, depth, width, height, FromFixed(refresh), -1, mode, &exact))
        return true;
    return nPlatform::GetBestDisplayMode(display, depth, width, height, 0.0, -1, mode, &exact);
}

OSErr EnterFullScreen(CGDirectDisplayID display, int32_t width, int32_t height, int32_t depth, int32_t refresh,
                      bool backdrop, uint32_t resFlags)
{
    DisplayState& state = State();
    const int32_t previousMode = state.live.mode;
    if (PrefGetBool("Mirls2PreferStretched", true))
        resFlags |= GameDisplay::kResFlagStretched;
    else
        resFlags &= ~GameDisplay::kResFlagStretched;
    display = ResolveDisplay(display);

    nPlatform::DisplayMode mode;
    const bool chosen = ChooseFullScreenMode(display, width, height, depth, refresh, resFlags, &mode);

    if (!state.haveDesktopMode && nPlatform::GetCurrentDisplayMode(display, &state.desktopMode)) {
        state.haveDesktopMode = true;
        state.desktopModeDisplay = display;
    }
    if (!nPlatform::IsDisplayCaptured(display) && state.captureAll)
        nPlatform::CaptureAllDisplays();
    nPlatform::HideMenuBar();

    bool switched = chosen && nPlatform::SwitchDisplayMode(display, mode);
    if (!switched && refresh != 0) {
        bool exact = false;
        switched = nPlatform::GetBestDisplayMode(display, depth, width, height, 0.0, -1, &mode, &exact) &&
                   nPlatform::SwitchDisplayMode(display, mode);
    }
    if (!switched) {
        // Whatever state the game was in, the displays go back to the
        // desktop: a capture left behind would keep the player's screen.
        RestoreDesktop(display);
        return kNoModeErr;
    }

    const bool captured = nPlatform::IsDisplayCaptured(display);
    if (captured)
        MakeFullScreenPort(display);

    state.live.mode = GameDisplay::kModeFullScreen;
    state.live.display = display;
    state.live.width = static_cast<int16_t>(mode.width);
    state.live.height = static_cast<int16_t>(mode.height);
    state.live.depth = static_cast<int16_t>(mode.bitsPerPixel);
    state.live.refresh = ToFixed(mode.refreshRate);
    state.live.resFlags = mode.stretched ? GameDisplay::kResFlagStretched : 0;

    if (!captured) {
        if (previousMode != GameDisplay::kModeFullScreen) {
            if (backdrop) {
                if (!state.backdrop) {
                    state.backdrop = nPlatform::CreateWindow(nPlatform::Bounds{0, 0, 100, 100},
                                                             nPlatform::WindowKind::kPlain, false);
                    if (!state.backdrop) {
                        LeaveFullScreen();
                        return 0;
                    }
                }
                state.live.flags |= GameDisplay::kFlagBackdrop;
                ShowBackdropBehind();
            } else {
                state.live.flags &= ~GameDisplay::kFlagBackdrop;
            }
        } else if (backdrop && state.backdrop) {
            ShowBackdropBehind();
        }
    }

    if (ShownGameWindow() && state.windowLayer)
        state.windowLayer->MoveGameWindow(DisplayBounds(display));
    if (AGLContext context = aglGetCurrentContext()) {
        if (captured && state.fullScreenPort)
            aglSetDrawable(context, state.fullScreenPort.get());
        else
            aglUpdateContext(context);
    }
    nPlatform::SetPort(captured && state.fullScreenPort ? state.fullScreenPort.get() : GameWindowPort());
    return 0;
}

OSErr EnterWindowed(CGDirectDisplayID display, int32_t width, int32_t height, int32_t depth, int32_t x, int32_t y,
                    bool keepPosition)
{
    DisplayState& state = State();
    if (state.live.mode == GameDisplay::kModeWindowed)
        return paramErr;
    display = ResolveDisplay(display);

    nPlatform::DisplayMode current;
    if (nPlatform::GetCurrentDisplayMode(display, &current) && current.bitsPerPixel != depth) {
        nPlatform::DisplayMode deeper;
        bool exact = false;
        if (nPlatform::GetBestDisplayMode(display, depth, current.width, current.height, current.refreshRate, -1,
                                          &deeper, &exact) &&
            exact)
            nPlatform::SwitchDisplayMode(display, deeper);
    }

    nPlatform::Window* window = ShownGameWindow();
    if (!window) {
        state.live.mode = GameDisplay::kModeWindowed;
        state.live.display = display;
        state.live.width = static_cast<int16_t>(width);
        state.live.height = static_cast<int16_t>(height);
        state.live.depth = static_cast<int16_t>(depth);
        state.live.windowX = x;
        state.live.windowY = y;
        return 0;
    }

    const nPlatform::Bounds screen = DisplayBounds(display);
    nPlatform::Bounds content;
    if (keepPosition) {
        const nPlatform::Bounds now = nPlatform::GetContentBounds(window);
        content = nPlatform::Bounds{now.left, now.top, now.left + width, now.top + height};
    } else if (x == GameDisplay::kPositionUnset || y == GameDisplay::kPositionUnset) {
        const int32_t left = screen.left + (screen.Width() - width) / 2;
        const int32_t top = screen.top + (screen.Height() - height) / 2;
        content = nPlatform::Bounds{left, top, left + width, top + height};
    } else {
        content = nPlatform::Bounds{screen.left + x, screen.top + y, screen.left + x + width, screen.top + y + height};
    }
    if (state.windowLayer)
        state.windowLayer->MoveGameWindow(content);
    const nPlatform::Bounds placed = nPlatform::GetContentBounds(window);
    state.live.windowX = placed.left - screen.left;
    state.live.windowY = placed.top - screen.top;
    state.live.mode = GameDisplay::kModeWindowed;
    state.live.display = display;
    state.live.width = static_cast<int16_t>(width);
    state.live.height = static_cast<int16_t>(height);
    state.live.depth = static_cast<int16_t>(depth);
    if (AGLContext context = aglGetCurrentContext()) {
        aglSetDrawable(context, nPlatform::GetWindowPort(window));
        aglUpdateContext(context);
    }
    nPlatform::SetPort(nPlatform::GetWindowPort(window));
    return 0;
}

// The largest width and height among a display's 32-bit modes.
void LargestModeSize(CGDirectDisplayID display, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    for (const nPlatform::DisplayMode& mode : nPlatform::GetDisplayModes(display)) {
        if (mode.bitsPerPixel != 32)
            continue;
        *width = std::max(*width, mode.width);
        *height = std::max(*height, mode.height);
    }
}

const GameDisplay::Res kFixedResolutions[] = {
    {640, 480, 32, 0},   {800, 600, 32, 0},   {1024, 768, 32, 0},  {1152, 768, 32, 0},
    {1280, 854, 32, 0},  {1280, 960, 32, 0},  {1280, 1024, 32, 0}, {1440, 900, 32, 0},
};

constexpr CGDirectDisplayID kNoParticularDisplay = static_cast<CGDirectDisplayID>(-1);

bool Accepts(GameDisplay::ResolutionFilter filter, CGDirectDisplayID display, int32_t width, int32_t height,
             int32_t refresh, bool stretched)
{
    return !filter || filter(display, width, height, 32, refresh, stretched);
}

} // namespace

namespace nMacDisplay {

void SetGameWindowLayer(GameWindowLayer* layer)
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.windowLayer = layer;
}

// Declared for the tests in mac/display/tests/GameDisplayTestHooks.h.
void ResetGameDisplayForTesting()
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (state.live.mode == GameDisplay::kModeFullScreen)
        LeaveFullScreen();
    if (nPlatform::GetPort() == state.fullScreenPort.get())
        nPlatform::SetPort(nullptr);
    state.fullScreenPort.reset();
    if (state.backdrop) {
        nPlatform::DisposeWindow(state.backdrop);
        state.backdrop = nullptr;
    }
    state.live = Settings{GameDisplay::kModeNone, 0, 0, 0, 0, 0, GameDisplay::kPositionUnset,
                          GameDisplay::kPositionUnset, GameDisplay::kFlagBackdrop, 0};
    state.haveDesktopMode = false;
    state.captureAll = true;
    state.suspend = SuspendRecord{};
    state.defaultFilter = nullptr;
}

} // namespace nMacDisplay

namespace GameDisplay {

Settings WindowedDefaults()
{
    return Settings{kModeWindowed, 0, 800, 600, 32, 0, kPositionUnset, kPositionUnset, kFlagBackdrop, 0};
}

bool operator<(const Res& a, const Res& b)
{
    if (a.width != b.width)
        return a.width < b.width;
    if (a.height != b.height)
        return a.height < b.height;
    if (a.stretched != b.stretched)
        return a.stretched < b.stretched;
    return a.depth < b.depth;
}

void GetState(Settings* out)
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    RefreshWindowPosition();
    *out = state.live;
}

bool IsFullScreen()
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.live.mode == kModeFullScreen;
}

bool IsWindowed()
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.live.mode == kModeWindowed;
}

nPlatform::Window* GetGameWindow()
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return GameWindow();
}

nPlatform::Port* GetFullScreenPort()
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.fullScreenPort.get();
}

CGDirectDisplayID GetMainDisplayID()
{
    const CGDirectDisplayID main = nPlatform::MainDisplay();
    if (!nPlatform::IsDisplayInMirrorSet(main))
        return main;
    // Among the mirrored displays the one with the smallest screen, so the
    // game fits every mirror.
    CGDirectDisplayID best = 0;
    int32_t bestWidth = 0;
    int32_t bestHeight = 0;
    for (const CGDirectDisplayID display : nPlatform::ActiveDisplays()) {
        if (!nPlatform::IsDisplayInMirrorSet(display))
            continue;
        int32_t width = 0;
        int32_t height = 0;
        LargestModeSize(display, &width, &height);
        // A display without 32-bit modes cannot show the game: it is never
        // taken, neither first nor as a smaller one.
        if (width == 0 || height == 0)
            continue;
        if (best == 0 || width < bestWidth || height < bestHeight) {
            best = display;
            bestWidth = width;
            bestHeight = height;
        }
    }
    return best != 0 ? best : main;
}

CGDirectDisplayID GetGameDisplayID()
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (state.live.display != 0)
        return state.live.display;
    const CGDirectDisplayID main = GetMainDisplayID();
    const CGDirectDisplayID preferred =
        static_cast<CGDirectDisplayID>(PrefGetInt("GameDisplayID", static_cast<int32_t>(main)));
    return nPlatform::IsDisplayActive(preferred) ? preferred : main;
}

bool IsDisplayActive(CGDirectDisplayID display)
{
    return nPlatform::IsDisplayActive(display);
}

bool GetGameBounds(Rect* bounds)
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (state.live.mode == kModeFullScreen) {
        *bounds = ToRect(DisplayBounds(state.live.display));
        return true;
    }
    nPlatform::Window* window = ShownGameWindow();
    if (state.live.mode == kModeWindowed && window) {
        const nPlatform::Bounds content = nPlatform::GetContentBounds(window);
        *bounds = ToRect(nPlatform::Bounds{0, 0, content.Width(), content.Height()});
        return true;
    }
    *bounds = Rect{0, 0, 0, 0};
    return false;
}

OSErr SetMode(const Settings& settings)
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (SameSettings(settings, state.live))
        return 0;

    switch (state.live.mode) {
    case kModeWindowed:
        RefreshWindowPosition();
        state.live.mode = kModeNone;
        break;
    case kModeFullScreen:
        if (settings.mode != kModeFullScreen) {
            const OSErr status = LeaveFullScreen();
            if (status != 0)
                return status;
        }
        break;
    case kModeNone:
        break;
    default:
        return paramErr;
    }

    switch (settings.mode) {
    case kModeFullScreen: {
        const OSErr status = EnterFullScreen(settings.display, settings.width, settings.height, settings.depth,
                                             settings.refresh, (settings.flags & kFlagBackdrop) != 0, settings.resFlags);
        state.live.windowX = settings.windowX;
        state.live.windowY = settings.windowY;
        return status;
    }
    case kModeWindowed: {
        const OSErr status = EnterWindowed(settings.display, settings.width, settings.height, settings.depth,
                                           settings.windowX, settings.windowY, (settings.flags & kFlagKeepPosition) != 0);
        state.live.refresh = settings.refresh;
        state.live.resFlags = settings.resFlags;
        return status;
    }
    case kModeNone:
        return 0;
    default:
        return paramErr;
    }
}

OSErr SetModeFromValues(int32_t mode, CGDirectDisplayID display, int16_t width, int16_t height, int16_t depth,
                        int32_t refresh, int32_t windowX, int32_t windowY, uint32_t flags, uint32_t resFlags)
{
    return SetMode(Settings{mode, display, width, height, depth, refresh, windowX, windowY, flags, resFlags});
}

OSErr SwitchState(int32_t mode)
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (mode == state.live.mode)
        return 0;
    if (state.live.mode == kModeNone)
        return paramErr;
    if (mode == kModeFullScreen) {
        nPlatform::DisplayMode best;
        bool exact = false;
        if (!nPlatform::GetBestDisplayMode(GetGameDisplayID(), state.live.depth, state.live.width, state.live.height,
                                           0.0, -1, &best, &exact) ||
            !exact) {
            nPlatform::Beep();
            return paramErr;
        }
    }
    RefreshWindowPosition();
    Settings settings = state.live;
    settings.mode = mode;
    return SetMode(settings);
}

void Suspend()
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    SuspendRecord& suspend = state.suspend;
    if (++suspend.depth != 1 || (state.live.mode != kModeNone && state.live.mode != kModeFullScreen))
        return;
    const CGDirectDisplayID display = GetGameDisplayID();
    suspend.haveMode = nPlatform::GetCurrentDisplayMode(display, &suspend.mode);
    suspend.captured = nPlatform::IsDisplayCaptured(display);
    // A context drawing on the captured display lets go of it; resume gives
    // it back its drawable.
    if (AGLContext context = aglGetCurrentContext()) {
        GLint fullScreen[4] = {};
        aglGetInteger(context, AGL_FULLSCREEN, fullScreen);
        if (fullScreen[0] != 0 || (state.live.mode == kModeFullScreen && suspend.captured)) {
            suspend.drawable = aglGetDrawable(context);
            if (suspend.drawable) {
                suspend.context = context;
                glFinish();
                aglSetDrawable(context, nullptr);
                if (state.live.mode == kModeFullScreen)
                    CoverDesktop();
            }
        }
    }
    if (suspend.captured) {
        DisposeFullScreenPort();
        if (state.haveDesktopMode)
            nPlatform::SwitchDisplayMode(state.desktopModeDisplay, state.desktopMode);
        nPlatform::ReleaseAllDisplays();
    }
    suspend.menuBarShown = false;
    if (!nPlatform::IsMenuBarVisible()) {
        suspend.menuBarShown = true;
        nPlatform::ShowMenuBar();
    }
}

void Resume()
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    SuspendRecord& suspend = state.suspend;
    if (suspend.depth == 0)
        return;
    if (--suspend.depth != 0 || (state.live.mode != kModeNone && state.live.mode != kModeFullScreen))
        return;
    if (suspend.menuBarShown) {
        nPlatform::HideMenuBar();
        suspend.menuBarShown = false;
    }
    if (suspend.captured) {
        const CGDirectDisplayID display = GetGameDisplayID();
        nPlatform::CaptureAllDisplays();
        if (suspend.haveMode && state.haveDesktopMode)
            nPlatform::SwitchDisplayMode(display, suspend.mode);
        if (state.live.mode == kModeFullScreen)
            MakeFullScreenPort(display);
    }
    // The remembered drawable was the full-screen port made anew above.
    if (suspend.context && state.live.mode == kModeFullScreen && state.fullScreenPort)
        aglSetDrawable(suspend.context, state.fullScreenPort.get());
    suspend.context = nullptr;
    suspend.drawable = nullptr;
    suspend.haveMode = false;
    suspend.captured = false;
}

void FitWindow(nPlatform::Window* window)
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (!window || state.live.mode != kModeFullScreen)
        return;
    const nPlatform::Bounds display = DisplayBounds(state.live.display);
    if (nPlatform::GetContentBounds(window) == display)
        return;
    // The game window moves through the window layer so that its record
    // follows; other windows move on the platform alone.
    if (window == GameWindow() && state.windowLayer)
        state.windowLayer->MoveGameWindow(display);
    else
        nPlatform::SetContentBounds(window, display);
}

void SetCaptureAll(bool captureAll)
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.captureAll = captureAll;
}

void SetDefaultFilter(ResolutionFilter filter)
{
    DisplayState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.defaultFilter = filter;
}

void ReadSettings(Settings* settings, const Settings* defaults)
{
    const Settings fallback{kModeFullScreen, 0, 800, 600, 32, 0, kPositionUnset, kPositionUnset, kFlagBackdrop, 0};
    const Settings& base = defaults ? *defaults : fallback;
    settings->mode = PrefGetInt("GameDisplayMode", base.mode);
    settings->display = static_cast<CGDirectDisplayID>(PrefGetInt("GameDisplayID", static_cast<int32_t>(base.display)));
    settings->width = PrefGetShort("GameDisplayWidth", base.width);
    settings->height = PrefGetShort("GameDisplayHeight", base.height);
    settings->depth = PrefGetShort("GameDisplayDepth", base.depth);
    settings->refresh = PrefGetInt("GameDisplayFrequency", base.refresh);
    settings->windowX = PrefGetInt("GameDisplayWindowLocX", base.windowX);
    settings->windowY = PrefGetInt("GameDisplayWindowLocY", base.windowY);
    settings->flags = static_cast<uint32_t>(PrefGetInt("GameDisplayFlags", static_cast<int32_t>(base.flags)));
    settings->resFlags = static_cast<uint32_t>(PrefGetInt("GameDisplayResFlags", static_cast<int32_t>(base.resFlags)));
}

bool WriteSettings(const Settings& settings)
{
    PrefSetInt("GameDisplayMode", settings.mode);
    PrefSetInt("GameDisplayID", static_cast<int32_t>(settings.display));
    PrefSetShort("GameDisplayWidth", settings.width);
    PrefSetShort("GameDisplayHeight", settings.height);
    PrefSetShort("GameDisplayDepth", settings.depth);
    PrefSetInt("GameDisplayFrequency", settings.refresh);
    PrefSetInt("GameDisplayWindowLocX", settings.windowX);
    PrefSetInt("GameDisplayWindowLocY", settings.windowY);
    PrefSetInt("GameDisplayFlags", static_cast<int32_t>(settings.flags));
    PrefSetInt("GameDisplayResFlags", static_cast<int32_t>(settings.resFlags));
    return PrefSynchronize();
}

int GetResolutions(CGDirectDisplayID display, Res* out, ResolutionFilter filter)
{
    if (!filter) {
        DisplayState& state = State();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        filter = state.defaultFilter;
    }
    std::set<Res> resolutions;
    if (display == kNoParticularDisplay) {
        for (const Res& res : kFixedResolutions) {
            if (Accepts(filter, display, res.width, res.height, 0, res.stretched != 0))
                resolutions.insert(res);
        }
    } else {
        const CGDirectDisplayID asked = display == 0 ? GetMainDisplayID() : display;
        for (const nPlatform::DisplayMode& mode : nPlatform::GetDisplayModes(asked)) {
            if (mode.bitsPerPixel != 32)
                continue;
            if (Accepts(filter, asked, mode.width, mode.height, 0, mode.stretched))
                resolutions.insert(Res{mode.width, mode.height, 32, mode.stretched ? 1u : 0u});
        }
    }
    if (out)
        std::copy(resolutions.begin(), resolutions.end(), out);
    return static_cast<int>(resolutions.size());
}

int GetRefreshRates(CGDirectDisplayID display, int32_t width, int32_t height, std::vector<int32_t>* rates,
                    ResolutionFilter filter)
{
    if (!filter) {
        DisplayState& state = State();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        filter = state.defaultFilter;
    }
    const CGDirectDisplayID asked = display == 0 ? GetMainDisplayID() : display;
    std::vector<int32_t> found;
    for (const nPlatform::DisplayMode& mode : nPlatform::GetDisplayModes(asked)) {
        if (mode.bitsPerPixel != 32 || mode.width != width || mode.height != height)
            continue;
        const int32_t refresh = ToFixed(mode.refreshRate);
        if (Accepts(filter, asked, width, height, refresh, mode.stretched))
            found.push_back(refresh);
    }
    found.erase(std::remove(found.begin(), found.end(), 0), found.end());
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    if (rates)
        *rates = found;
    return static_cast<int>(found.size());
}

void SetResumeFlag()
{
    gResumeFlag.store(true);
}

bool TakeResumeFlag()
{
    return gResumeFlag.exchange(false);
}

} // namespace GameDisplay

bool DefaultResolutionFilter(CGDirectDisplayID, int32_t width, int32_t height, int32_t depth, int32_t, bool stretched)
{
    return depth == 32 && width >= 800 && width <= 2048 && height >= 600 && height <= 2048 && !stretched;
}

bool IsGameWindowHidden()
{
    const std::lock_guard<std::recursive_mutex> hold(State().lock);
    nPlatform::Window* window = GameWindow();
    return window && nPlatform::IsWindowVisible(window) && nPlatform::IsWindowCollapsed(window);
}

bool GetDirtyRectsPreference()
{
    return PrefGetBool("Mirls2DirtyRects", true);
}

bool GetDirtyRectsEnabled()
{
    return gDirtyRectsEnabled.load();
}

void SetDirtyRectsEnabled(bool enabled)
{
    gDirtyRectsEnabled.store(enabled);
}

bool GetAuxBufferFlag()
{
    return gAuxBufferFlag.load();
}

void SetAuxBufferFlag(bool flag)
{
    gAuxBufferFlag.store(flag);
}

void RequestFullRedraw()
{
    gFullRedrawRequest.store(true);
}

bool TakeFullRedrawRequest()
{
    return gFullRedrawRequest.exchange(false);
}

void StoreGameDisplaySettings(int width, int height, int hertz, bool windowed)
{
    const GameDisplay::Settings defaults = GameDisplay::WindowedDefaults();
    GameDisplay::Settings settings;
    GameDisplay::ReadSettings(&settings, &defaults);
    settings.width = static_cast<int16_t>(width);
    settings.height = static_cast<int16_t>(height);
    settings.mode = windowed ? GameDisplay::kModeWindowed : GameDisplay::kModeFullScreen;
    if (!windowed)
        settings.refresh = static_cast<int32_t>(static_cast<uint32_t>(hertz) << 16);
    GameDisplay::WriteSettings(settings);
}
