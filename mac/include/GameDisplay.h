#pragma once

// The screen the game draws on: the display state (none, full screen or
// windowed), display mode switches and display capture for full screen, the
// game window's place in windowed play, stepping aside around modal
// interface, the resolutions and refresh rates the preferences offer, and the
// display settings kept in the application's preferences.

#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Types.h"

#include <cstdint>
#include <vector>

namespace nPlatform {
struct Port;
struct Window;
} // namespace nPlatform

typedef uint32_t CGDirectDisplayID;
// A 16-bit status: 0 success, paramErr for a bad state or mode, -1 when no
// display mode could be switched to.
typedef int16_t OSErr;

// A 16-bit rectangle of the platform.
struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Class ids of the display-list render strategy and its state, under which
// the game's module director registers their factories.
constexpr uint32_t kDisplayListDynamicRenderStrategyClassId = 0x0BF07804;
constexpr uint32_t kDisplayListDynamicRenderStrategyStateClassId = 0x6D548978;

namespace GameDisplay {

enum : int32_t {
    kModeNone = 0,
    kModeFullScreen = 1,
    kModeWindowed = 2,
};

// A window position that has not been set.
constexpr int32_t kPositionUnset = INT32_MIN;

// In full screen without capture, cover the desktop with the backdrop window.
constexpr uint32_t kFlagBackdrop = 0x1;
// In windowed mode, keep the window where it is.
constexpr uint32_t kFlagKeepPosition = 0x2;
// The mode is a stretched mode.
constexpr uint32_t kResFlagStretched = 0x1;

// The display settings record; the live display state has the same layout.
struct Settings {
    int32_t mode;
    // 0: the preferred display.
    CGDirectDisplayID display;
    int16_t width;
    int16_t height;
    int16_t depth;
    // 16.16 fixed point hertz; 0 means any.
    int32_t refresh;
    // The window's content position relative to its display's top-left.
    int32_t windowX;
    int32_t windowY;
    uint32_t flags;
    uint32_t resFlags;
};

// The windowed defaults every caller in the shell reads the settings with:
// windowed 800 x 600 x 32 on the preferred display, position unset.
Settings WindowedDefaults();

// A resolution, ordered by width, height, the stretched flag and depth.
struct Res {
    int32_t width;
    int32_t height;
    int32_t depth;
    uint32_t stretched;
};
bool operator<(const Res& a, const Res& b);

// Whether a mode may be offered.
typedef bool (*ResolutionFilter)(CGDirectDisplayID display, int32_t width, int32_t height, int32_t depth,
                                 int32_t refresh, bool stretched);

// Copies the live state, after refreshing the windowed position.
void GetState(Settings* state);
bool IsFullScreen();
bool IsWindowed();
// The game window (the main window of the window layer); null before it
// exists.
nPlatform::Window* GetGameWindow();
// The port over the captured display in full screen, else null.
nPlatform::Port* GetFullScreenPort();

// The display to use by default: the main display, or, when it mirrors
// others, the mirrored display with the smallest screen.
CGDirectDisplayID GetMainDisplayID();
// The live display if set, else the preferred display if active, else the
// main display.
CGDirectDisplayID GetGameDisplayID();
bool IsDisplayActive(CGDirectDisplayID display);
// Full screen: the display's bounds. Windowed with a shown game window: its
// content size at (0, 0). Otherwise an empty rectangle and false.
bool GetGameBounds(Rect* bounds);

// Applies a whole record.
OSErr SetMode(const Settings& settings);
OSErr SetModeFromValues(int32_t mode, CGDirectDisplayID display, int16_t width, int16_t height, int16_t depth,
                        int32_t refresh, int32_t windowX, int32_t windowY, uint32_t flags, uint32_t resFlags);
// Changes only the mode and keeps the other live values.
OSErr SwitchState(int32_t mode);

// A nested pair around modal interface: the outermost suspend gives the
// displays back to the desktop, its resume takes them again.
void Suspend();
void Resume();

// In full screen, makes the window's content the display's bounds.
void FitWindow(nPlatform::Window* window);

// Whether entering full screen captures all displays (initially true).
void SetCaptureAll(bool captureAll);
// The filter used wherever none is passed; initially none, which accepts
// every mode.
void SetDefaultFilter(ResolutionFilter filter);

// Reads the ten display preferences; missing ones take the defaults from the
// record, or the readers' own defaults when none is given.
void ReadSettings(Settings* settings, const Settings* defaults);
// Writes the ten display preferences and saves them; false when they could
// not be saved.
bool WriteSettings(const Settings& settings);

// The resolutions of a display (0: the main display; -1: a fixed list that
// does not depend on any display) that the filter accepts, in Res order and
// without duplicates. Returns the count; fills out when it is not null.
int GetResolutions(CGDirectDisplayID display, Res* out, ResolutionFilter filter);
// The distinct non-zero refresh rates (16.16) of one resolution, ascending.
int GetRefreshRates(CGDirectDisplayID display, int32_t width, int32_t height, std::vector<int32_t>* rates,
                    ResolutionFilter filter);

// Set when full screen comes back after the application was reactivated; the
// Direct3D device takes it to rebuild its resources.
void SetResumeFlag();
bool TakeResumeFlag();

} // namespace GameDisplay

// The shell's filter: depth 32, width 800..2048 and height 600..2048, not
// stretched.
bool DefaultResolutionFilter(CGDirectDisplayID display, int32_t width, int32_t height, int32_t depth,
                             int32_t refresh, bool stretched);

// True when the game window exists and is shown but collapsed or not visible.
bool IsGameWindowHidden();

// The "Mirls2DirtyRects" option (default true).
bool GetDirtyRectsPreference();

// The render strategy's dirty-rectangle switch, initially true.
bool GetDirtyRectsEnabled();
void SetDirtyRectsEnabled(bool enabled);

// Whether the GL context has a second auxiliary buffer, initially false: the
// Direct3D device keeps it equal to its wish for one, and the scene renderer
// reads it as its antialiasing support.
bool GetAuxBufferFlag();
void SetAuxBufferFlag(bool flag);

// Asks the dirty-rectangle render strategy for one full refresh; the strategy
// takes the request.
void RequestFullRedraw();
bool TakeFullRedrawRequest();

// Stores a resolution chosen in the game: windowed, or full screen at the
// refresh rate in whole hertz.
void StoreGameDisplaySettings(int width, int height, int hertz, bool windowed);
