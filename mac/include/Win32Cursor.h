#pragma once

// Cursors: the standard cursors by id, cursors read from .cur and .ani files,
// the current cursor, and hiding and showing it with the display counter.
//
// A cursor handle is the address of a cursor record. Records loaded for an id
// are kept and handed out again for that id; others belong to the caller
// until DestroyCursor. A hidden cursor stays where it is while the mouse
// moves; the game then sees the movement in its mouse messages.

#include "mac/include/Win32User.h"

#include <string>

// A resource id in place of a name.
#define MAKEINTRESOURCEA(id) ((LPSTR)(ULONG_PTR)(WORD)(id))
#define IS_INTRESOURCE(name) ((((ULONG_PTR)(name)) >> 16) == 0)

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)

// The record behind a cursor handle.
struct HICON__ {
    // A standard (theme) cursor number, or kCursorKindNamed for a cursor
    // registered from a file under name.
    int32_t kind;
    std::string name;
    // The id it was loaded for, or -1.
    int32_t resourceId;
};
constexpr int32_t kCursorKindNamed = -1;

// A cursor for an id (a value up to 0xFFFF) or a file of the program's
// "Cursors" folder. Ids may be redirected to files by the "Cursors" entry of
// "Win32 Resource Overrides.plist" in the program's data folder; other ids
// give their standard cursor (the arrow for unknown ones). A file that
// cannot be read gives the arrow.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// A cursor from a .cur or .ani file at a Windows path; the arrow when the
// file cannot be read.
HCURSOR LoadCursorFromFileA(LPCSTR path);
// Makes cursor current (null: an invisible cursor) and returns the cursor
// that was.
HCURSOR SetCursor(HCURSOR cursor);
// Adds one to the display counter (show) or takes one away; the cursor shows
// while the counter is 0 or more. Returns the new counter.
int ShowCursor(BOOL show);
// 0 with last error 87 for null or a handle that is not a cursor.
BOOL DestroyCursor(HCURSOR cursor);

#define CURSOR_SHOWING 0x00000001

typedef struct tagCURSORINFO {
    DWORD cbSize;
    DWORD flags;
    HCURSOR hCursor;
    POINT ptScreenPos;
} CURSORINFO, *PCURSORINFO;

// 0 with last error 87 for null. Makes the arrow current when no cursor is.
BOOL GetCursorInfo(PCURSORINFO info);

// Cursors and icons are never built from resources at run time: null.
HICON CreateIconFromResourceEx(BYTE* bits, DWORD size, BOOL icon, DWORD version, int width, int height,
                               UINT flags);

// ---- The shell's side ------------------------------------------------------------------------

// Calls ShowCursor until the display counter is value; returns the counter
// as it was.
int SetCursorShowCount(int value);
// Puts the counter back to value after the shell's own interface and, when
// the cursor shows, shows the game's current cursor again.
void RestoreCursorShowCount(int value);
// Shows the arrow and the platform's cursor, whatever the counter says (the
// shell does this around its own dialogs).
void InitCursor();
// The display counter; 0 at start.
int GetCursorShowCount();
