#include "platform/PlatformDisplay.h"

#include "platform/PlatformVideoInternal.h"

#include <cmath>
#include <mutex>

#include <SDL.h>

namespace nPlatform {

namespace {

struct DisplayState {
    std::recursive_mutex lock;
    std::vector<DisplayDescription> displays;
    bool loaded = false;
    bool injected = false;
    bool captured = false;
    bool menuBarVisible = true;
    uint32_t beeps = 0;
};

DisplayState& SharedDisplayState()
{
    // Never destroyed: windows may still ask while the process ends.
    static DisplayState* const state = new DisplayState();
    return *state;
}

int32_t BitsPerPixelOf(uint32_t format)
{
    return SDL_BYTESPERPIXEL(format) == 4 ? 32 : static_cast<int32_t>(SDL_BITSPERPIXEL(format));
}

// The machine's displays as SDL reports them. Without a video driver there
// is one display of 1024 x 768, so the layers above always have a screen.
std::vector<DisplayDescription> ReadSdlDisplays()
{
    std::vector<DisplayDescription> displays;
    if (InitVideo()) {
        const int count = SDL_GetNumVideoDisplays();
        for (int index = 0; index < count; ++index) {
            DisplayDescription display;
            display.id = static_cast<DisplayId>(index + 1);
            display.isMain = index == 0;
            SDL_Rect bounds{};
            SDL_GetDisplayBounds(index, &bounds);
            display.left = bounds.x;
            display.top = bounds.y;
            SDL_DisplayMode current{};
            const bool hasCurrent = SDL_GetCurrentDisplayMode(index, &current) == 0;
            const int modeCount = SDL_GetNumDisplayModes(index);
            for (int modeIndex = 0; modeIndex < modeCount; ++modeIndex) {
                SDL_DisplayMode mode{};
                if (SDL_GetDisplayMode(index, modeIndex, &mode) != 0)
                    continue;
                display.modes.push_back(
                    DisplayMode{mode.w, mode.h, BitsPerPixelOf(mode.format), static_cast<double>(mode.refresh_rate), false});
                if (hasCurrent && mode.w == current.w && mode.h == current.h && mode.format == current.format &&
                    mode.refresh_rate == current.refresh_rate)
                    display.currentMode = display.modes.size() - 1;
            }
            if (display.modes.empty() && hasCurrent) {
                display.modes.push_back(DisplayMode{current.w, current.h, BitsPerPixelOf(current.format),
                                                    static_cast<double>(current.refresh_rate), false});
            }
            if (!display.modes.empty())
                displays.push_back(display);
        }
    }
    if (displays.empty()) {
        DisplayDescription display;
        display.id = 1;
        display.isMain = true;
        display.modes.push_back(DisplayMode{1024, 768, 32, 60.0, false});
        displays.push_back(display);
    }
    return displays;
}

// Callers hold the lock.
std::vector<DisplayDescription>& Displays()
{
    DisplayState& state = SharedDisplayState();
    if (!state.loaded) {
        state.displays = ReadSdlDisplays();
        state.loaded = true;
    }
    return state.displays;
}

DisplayDescription* FindDisplay(DisplayId display)
{
    for (DisplayDescription& description : Displays()) {
        if (description.id == display)
            return &description;
    }
    return nullptr;
}

// How well a mode suits the request; smaller is better. The parts are
// compared in order.
struct ModeFit {
    int depthMiss;
    int sizeMiss;
    int64_t area;
    double refreshMiss;
    int propertyMiss;

    bool BetterThan(const ModeFit& other) const
    {
        if (depthMiss != other.depthMiss)
            return depthMiss < other.depthMiss;
        if (sizeMiss != other.sizeMiss)
            return sizeMiss < other.sizeMiss;
        if (area != other.area)
            return area < other.area;
        if (refreshMiss != other.refreshMiss)
            return refreshMiss < other.refreshMiss;
        return propertyMiss < other.propertyMiss;
    }
};

ModeFit FitOf(const DisplayMode& mode, int32_t depth, int32_t width, int32_t height, double refresh,
              int stretchedProperty)
{
    ModeFit fit{};
    fit.depthMiss = mode.bitsPerPixel == depth ? 0 : (mode.bitsPerPixel > depth ? 1 : 2);
    const bool holds = mode.width >= width && mode.height >= height;
    fit.sizeMiss = holds ? 0 : 1;
    const int64_t area = static_cast<int64_t>(mode.width) * mode.height;
    // A mode that holds the request: the smallest wins. None holds it: the
    // largest comes nearest.
    fit.area = holds ? area : -area;
    fit.refreshMiss = refresh > 0.0 ? std::fabs(mode.refreshRate - refresh) : 0.0;
    fit.propertyMiss = stretchedProperty < 0 ? 0 : (mode.stretched == (stretchedProperty != 0) ? 0 : 1);
    return fit;
}

} // namespace

bool InitVideo()
{
    static std::mutex lock;
    static int started = -1;
    const std::lock_guard<std::mutex> hold(lock);
    if (started < 0)
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? 1 : 0;
    return started == 1;
}

bool DisplaysAreInjected()
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.injected;
}

// Declared for the tests in platform/tests/PlatformTestHooks.h.
void SetDisplaysForTesting(const std::vector<DisplayDescription>& displays)
{
    DisplayState& state = SharedDisplayState();
    {
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        state.injected = !displays.empty();
        state.displays = displays;
        state.loaded = state.injected;
        state.captured = false;
        state.menuBarVisible = true;
        state.beeps = 0;
    }
    RefreshFullScreenWindows();
}

std::vector<DisplayId> ActiveDisplays()
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    std::vector<DisplayId> ids;
    for (const DisplayDescription& display : Displays())
        ids.push_back(display.id);
    return ids;
}

DisplayId MainDisplay()
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const std::vector<DisplayDescription>& displays = Displays();
    for (const DisplayDescription& display : displays) {
        if (display.isMain)
            return display.id;
    }
    return displays.empty() ? 0 : displays.front().id;
}

bool IsDisplayActive(DisplayId display)
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return display != 0 && FindDisplay(display) != nullptr;
}

bool IsDisplayInMirrorSet(DisplayId display)
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const DisplayDescription* description = FindDisplay(display);
    return description && description->inMirrorSet;
}

bool GetDisplayBounds(DisplayId display, Bounds* bounds)
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const DisplayDescription* description = FindDisplay(display);
    if (!description || description->modes.empty())
        return false;
    const DisplayMode& mode = description->modes[description->currentMode];
    *bounds = Bounds{description->left, description->top, description->left + mode.width,
                     description->top + mode.height};
    return true;
}

std::vector<DisplayMode> GetDisplayModes(DisplayId display)
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const DisplayDescription* description = FindDisplay(display);
    return description ? description->modes : std::vector<DisplayMode>{};
}

bool GetCurrentDisplayMode(DisplayId display, DisplayMode* mode)
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const DisplayDescription* description = FindDisplay(display);
    if (!description || description->modes.empty())
        return false;
    *mode = description->modes[description->currentMode];
    return true;
}

bool GetBestDisplayMode(DisplayId display, int32_t depth, int32_t width, int32_t height, double refresh,
                        int stretchedProperty, DisplayMode* mode, bool* exact)
{
    const std::vector<DisplayMode> modes = GetDisplayModes(display);
    if (modes.empty())
        return false;
    const DisplayMode* best = nullptr;
    ModeFit bestFit{};
    for (const DisplayMode& candidate : modes) {
        const ModeFit fit = FitOf(candidate, depth, width, height, refresh, stretchedProperty);
        if (!best || fit.BetterThan(bestFit)) {
            best = &candidate;
            bestFit = fit;
        }
    }
    *mode = *best;
    if (exact) {
        *exact = best->width == width && best->height == height && best->bitsPerPixel == depth &&
                 (refresh <= 0.0 || std::lround(best->refreshRate) == std::lround(refresh)) &&
                 bestFit.propertyMiss == 0;
    }
    return true;
}

bool SwitchDisplayMode(DisplayId display, const DisplayMode& mode)
{
    DisplayState& state = SharedDisplayState();
    {
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        DisplayDescription* description = FindDisplay(display);
        if (!description)
            return false;
        size_t index = 0;
        while (index < description->modes.size() && !(description->modes[index] == mode))
            ++index;
        if (index == description->modes.size())
            return false;
        description->currentMode = index;
    }
    RefreshFullScreenWindows();
    return true;
}

void CaptureAllDisplays()
{
    DisplayState& state = SharedDisplayState();
    {
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        state.captured = true;
    }
    RefreshFullScreenWindows();
}

void ReleaseAllDisplays()
{
    DisplayState& state = SharedDisplayState();
    {
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        state.captured = false;
    }
    RefreshFullScreenWindows();
}

bool IsDisplayCaptured(DisplayId display)
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.captured && FindDisplay(display) != nullptr;
}

Bounds DesktopBounds()
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    Bounds desktop;
    for (const DisplayDescription& display : Displays()) {
        Bounds bounds;
        if (GetDisplayBounds(display.id, &bounds))
            desktop = UnionBounds(desktop, bounds);
    }
    return desktop;
}

void HideMenuBar()
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.menuBarVisible = false;
}

void ShowMenuBar()
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.menuBarVisible = true;
}

bool IsMenuBarVisible()
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.menuBarVisible;
}

int32_t MenuBarHeight()
{
    return 0;
}

void Beep()
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    ++state.beeps;
}

uint32_t BeepCount()
{
    DisplayState& state = SharedDisplayState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.beeps;
}

} // namespace nPlatform
