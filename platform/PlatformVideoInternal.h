#pragma once

// What the display, window and GL context files of the platform layer tell
// each other.

struct SDL_Window;

namespace nPlatform {

struct Port;

// True while a test's display list stands in for SDL's displays.
bool DisplaysAreInjected();

// Puts every window that covers a captured display into full screen in that
// display's mode, and every other window back into a plain window. Called
// after a capture, a release or a mode switch.
void RefreshFullScreenWindows();

// Whether windows are made to hold GL contexts: the video driver shows real
// windows (not SDL's dummy or offscreen driver, where GL contexts are
// surfaceless).
bool WindowsHoldGL();

// The SDL window of the window whose port this is; null for other ports.
SDL_Window* SdlWindowOfPort(const Port* port);
// The SDL window of the front-most visible window; null when none is shown.
SDL_Window* FrontSdlWindow();

} // namespace nPlatform
