#pragma once

// Keyboard and mouse input as the game's window code reads it: the key and
// mouse messages the message pump delivers, key state queries and the cursor
// position.
//
// Key messages carry a virtual key in wParam and, in lParam, the repeat
// count (low word), the PC scan code (bits 16-22), the extended-key bit (24)
// and, for a release, bits 30 and 31. Mouse messages carry the point in
// lParam and the held keys and buttons (MK_ flags) in the low word of
// wParam. Character messages (WM_CHAR) come only from typed text, one per
// byte in the code page of the keyboard's script.

#include "mac/include/Win32User.h"

// ---- Messages --------------------------------------------------------------------------

#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D

// One notch of the wheel.
#define WHEEL_DELTA 120

// Held keys and buttons of a mouse message.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define MK_XBUTTON1 0x0020
#define MK_XBUTTON2 0x0040

// The high word of wParam of the WM_XBUTTON messages.
#define XBUTTON1 0x0001
#define XBUTTON2 0x0002

// ---- Virtual keys ------------------------------------------------------------------------

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F10 0x79
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_8 0xDF

// ---- Key state and the cursor position -----------------------------------------------------

// The state of a key as of the key and mouse messages made so far: bit 15
// set (the value 0xFFFF8000 once widened) while it is down. Caps lock reads
// 1 when its state is on (the messages never set it), num lock always 1.
SHORT GetKeyState(int virtualKey);
// The state of a key on the hardware now, the same way.
SHORT GetAsyncKeyState(int virtualKey);

// The mouse on the desktop (plus the movement while the cursor is hidden),
// kept on the game display when the mouse is clipped to it. Returns 1.
BOOL GetCursorPos(LPPOINT point);
// Moves the cursor. When it did not get there, a WM_MOUSEMOVE for the window
// under the point is queued instead. Returns 1.
BOOL SetCursorPos(int x, int y);
