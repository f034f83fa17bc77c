#pragma once

// What the window layer (and the tests) use of the GDI module beyond the
// Win32 calls: device contexts over the platform's ports, the shared screen
// DC, and the game window's port that screen measurements follow.

#include "mac/include/Win32Gdi.h"

namespace nPlatform {
struct Port;
}

namespace nMacGdi {

// A new DC over port (null: the screen's port) holding one reference.
HDC_Mac* NewDeviceContext(nPlatform::Port* port);

// The shared screen DC, made on first use over the screen's port, with one
// more reference for the caller. The module keeps one reference for good.
HDC_Mac* GetScreenDC();

// The game window's port, which device capabilities of the screen are
// measured on while it exists. The window layer sets and clears it.
void SetGameWindowPort(nPlatform::Port* port);
nPlatform::Port* GetGameWindowPort();

} // namespace nMacGdi
