#pragma once

// The window system's classes that other modules create by class id.

// Binds the factories of the window system's classes into the directors
// whose tables hold their ids unbound until then: the plain window, the
// bitmap window, the button, the text window, the flat rectangle, the
// debug display, the drag and drop manager, the control manager and the
// key accelerator table (the window module's director), the platform
// window manager (the platform window director) and the window-procedure
// manager (the common director). A plain window made this way registers
// with the running window manager service. Called once before the
// framework starts; true when every class is bound.
bool YXBindWinClasses();
