#pragma once

// What the display and window files of the platform layer tell each other.

namespace nPlatform {

// True while a test's display list stands in for SDL's displays.
bool DisplaysAreInjected();

// Puts every window that covers a captured display into full screen in that
// display's mode, and every other window back into a plain window. Called
// after a capture, a release or a mode switch.
void RefreshFullScreenWindows();

} // namespace nPlatform
