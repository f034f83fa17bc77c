#pragma once

// The window system's classes that other modules create by class id.

// Binds the factory of the plain window (kCLSID_cYXWin) into the window
// module's director, whose table holds the id unbound until then. A window
// made this way registers with the running window manager service. Called
// once before the framework starts; true when bound.
bool YXBindWinClasses();
