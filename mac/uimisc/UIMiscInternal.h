#pragma once

// What the tests of the user-interface calls reach beyond the Win32 calls.

#include "mac/include/Win32UIMisc.h"

#include "platform/PlatformSurface.h"

namespace nMacUIMisc {

// The work area of a display whose desktop rectangle is bounds, with a menu
// bar of that height across the top of the display at the desktop's origin.
RECT WorkAreaOf(const nPlatform::Bounds& bounds, int32_t menuBarHeight);

// The window SetClipboardViewer and ChangeClipboardChain recorded last.
HWND RecordedClipboardViewer();

} // namespace nMacUIMisc
