#pragma once

// The window, module and point types that the shell, the shell calls and
// the user-interface calls share.

#include "mac/include/Win32Types.h"

// Window and module handles are pointer-sized; the records behind them
// belong to the window layer and the module calls.
typedef HANDLE HWND;
typedef HANDLE HMODULE;
typedef HANDLE HINSTANCE;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;
