#pragma once

// The displays of the machine and their modes.
//
// Displays are numbered from 1 (0 never names one). They are read from SDL
// on first use; tests give their own list instead. Switching a display's mode
// changes what the display reports at once; a game window that covers a
// captured display is shown full screen in that mode. There is no menu bar:
// hiding and showing it only changes what IsMenuBarVisible answers.

#include "platform/PlatformSurface.h"

#include <cstdint>
#include <vector>

namespace nPlatform {

typedef uint32_t DisplayId;

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 32;
    // Hertz; 0 when the display does not say.
    double refreshRate = 0.0;
    bool stretched = false;

    bool operator==(const DisplayMode& other) const
    {
        return width == other.width && height == other.height && bitsPerPixel == other.bitsPerPixel &&
               refreshRate == other.refreshRate && stretched == other.stretched;
    }
};

struct DisplayDescription {
    DisplayId id = 0;
    // Desktop coordinates of the display's top-left pixel; its size is the
    // current mode's.
    int32_t left = 0;
    int32_t top = 0;
    std::vector<DisplayMode> modes;
    // Index into modes.
    size_t currentMode = 0;
    bool inMirrorSet = false;
    bool isMain = false;
};

// Starts SDL's video (once); false when there is no video driver. The window
// and event calls start it themselves.
bool InitVideo();

// Displays in use, in order.
std::vector<DisplayId> ActiveDisplays();
// The display marked main, else the first; 0 when there is none.
DisplayId MainDisplay();
bool IsDisplayActive(DisplayId display);
bool IsDisplayInMirrorSet(DisplayId display);
// Desktop rectangle of the display; false for an unknown display.
bool GetDisplayBounds(DisplayId display, Bounds* bounds);
// All modes of the display, empty for an unknown one.
std::vector<DisplayMode> GetDisplayModes(DisplayId display);
bool GetCurrentDisplayMode(DisplayId display, DisplayMode* mode);

// The display's mode that suits the parameters best: at the depth, the
// smallest size that holds width x height (else the largest size), then the
// refresh rate nearest to refresh (when refresh > 0), then, when
// stretchedProperty is 0 or 1, a mode whose stretched flag equals it. exact
// tells whether size, depth and the asked refresh and property all match.
// False when the display has no modes.
bool GetBestDisplayMode(DisplayId display, int32_t depth, int32_t width, int32_t height, double refresh,
                        int stretchedProperty, DisplayMode* mode, bool* exact);

// Makes mode (one of the display's modes) current. False when the display
// has no such mode.
bool SwitchDisplayMode(DisplayId display, const DisplayMode& mode);

// Captured displays belong to the game until released.
void CaptureAllDisplays();
void ReleaseAllDisplays();
bool IsDisplayCaptured(DisplayId display);

// The union of the displays' rectangles (the menu bar takes none of it).
Bounds DesktopBounds();

void HideMenuBar();
void ShowMenuBar();
bool IsMenuBarVisible();
int32_t MenuBarHeight();

// The alert sound. It has no output here; the count says how often it
// sounded since the display list was last set.
void Beep();
uint32_t BeepCount();

} // namespace nPlatform
