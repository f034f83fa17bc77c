#pragma once

// Screen metrics, monitors, system parameters, message boxes, the clipboard
// and a few rectangle and formatting calls. Most answers are fixed or come
// from the game display (the display the game runs on); the clipboard is
// inert.

#include "mac/include/Win32Gdi.h"
#include "mac/include/Win32User.h"

// ---- Screen metrics -------------------------------------------------------------------

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_SWAPBUTTON 23
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CMOUSEBUTTONS 43
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79

// The screen size is the game display's; the virtual screen is the desktop
// of all displays. Unknown indexes answer 0.
int GetSystemMetrics(int index);

// ---- Monitors ------------------------------------------------------------------------------

// A monitor handle is the platform display id.
typedef HANDLE HMONITOR;

#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001
#define CCHDEVICENAME 32

typedef struct tagMONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;

typedef struct tagMONITORINFOEXA {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
    CHAR szDevice[CCHDEVICENAME];
} MONITORINFOEXA;
static_assert(sizeof(MONITORINFO) == 40, "a monitor record is 40 bytes");
static_assert(sizeof(MONITORINFOEXA) == 72, "an extended monitor record is 72 bytes");

// The display that holds most of the window's content; without one, the
// main display (flags 1 or 2) or none (flags 0).
HMONITOR MonitorFromWindow(HWND window, DWORD flags);
// Both rectangles are the display's bounds with right and bottom on its last
// pixel. 0 for a null record or a monitor that names no display.
BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);

// ---- System parameters --------------------------------------------------------------------

#define SPI_GETSCREENSAVETIMEOUT 0x000E
#define SPI_SETSCREENSAVETIMEOUT 0x000F
#define SPI_GETSCREENSAVEACTIVE 0x0010
#define SPI_SETSCREENSAVEACTIVE 0x0011
#define SPI_GETWORKAREA 0x0030
#define SPI_GETFONTSMOOTHING 0x004A
#define SPI_SETFONTSMOOTHING 0x004B
#define SPI_SETMOUSETRAILS 0x005D
#define SPI_GETMOUSETRAILS 0x005E
#define SPI_GETWHEELSCROLLLINES 0x0068
#define SPI_GETSCREENSAVERRUNNING 0x0072
#define SPI_GETCURSORSHADOW 0x101A
#define SPI_SETCURSORSHADOW 0x101B
#define SPI_GETMOUSESONAR 0x101C
#define SPI_SETMOUSESONAR 0x101D
#define SPI_SETFOREGROUNDLOCKTIMEOUT 0x2001

// Fixed answers: the screen saver is off, font smoothing on, three lines per
// wheel notch; the setters change nothing. The work area is the game
// display's rectangle below the menu bar. A query without a place for its
// answer, and any other action, answers FALSE.
BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID data, UINT update);

// ---- Icons, colours, window states ------------------------------------------------------------

// A new placeholder each call; icons are never shown.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);

#define COLOR_GRAYTEXT 17
// 0x808080 for COLOR_GRAYTEXT, 0 for every other index.
DWORD GetSysColor(int index);

// Windows are never minimised or maximised: 0.
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
// Windows have no frame: TRUE, the rectangle unchanged.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);

// ---- Message boxes ----------------------------------------------------------------------------

#define MB_OK 0x00000000
#define MB_OKCANCEL 0x00000001
#define MB_YESNO 0x00000004
#define MB_ICONERROR 0x00000010

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// A stop alert titled caption (the application's name when there is none)
// that explains text, with OK, OK and Cancel, or Yes and No. Full screen,
// the game's mouse and the hidden cursor step aside while it is up. Returns
// the button chosen; 0 (5 for MB_YESNO) when no alert could be shown.
int MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type);

// ---- Clipboard: inert ------------------------------------------------------------------------

// 0: callers never copy or paste.
BOOL OpenClipboard(HWND window);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Stores nothing; null.
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// Records the viewer, which nothing reads; null.
HWND SetClipboardViewer(HWND window);
// Records next; 0.
BOOL ChangeClipboardChain(HWND window, HWND next);

// ---- Rectangles, formatting, case -------------------------------------------------------------

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
// FALSE, with dest zeroed, when the two do not overlap.
BOOL IntersectRect(LPRECT dest, const RECT* first, const RECT* second);

// The C library's printf formatting into buffer, which takes at most 1,024
// bytes with the terminator, as the system call promises; returns the
// length stored.
int wsprintfA(LPSTR buffer, LPCSTR format, ...);

// Leave the text as it is and answer 0.
DWORD CharUpperBuffW(LPWSTR text, DWORD length);
DWORD CharLowerBuffW(LPWSTR text, DWORD length);
