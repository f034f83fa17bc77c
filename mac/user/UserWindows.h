#pragma once

// What the other user-interface modules use of the window records beyond the
// Win32 calls: which window is the main one, which is in front, and the
// window of a platform window.

#include "mac/include/Win32User.h"

namespace nPlatform {
struct Window;
} // namespace nPlatform

namespace nMacUser {

bool IsLiveWindow(const HWND_Mac* window);
// The first window made other than the desktop window, until it goes.
HWND_Mac* MainWindow();
// The window of a platform window, null when it has none.
HWND_Mac* WindowOfPlatformWindow(nPlatform::Window* window);
// The front-most visible window that has a handle.
HWND_Mac* FrontWindowWithHandle();

} // namespace nMacUser
