#pragma once

// Windows, window classes, window messages, message queues, timers and the
// message pump.
//
// A window handle is the address of an HWND_Mac; each window owns one
// platform window. Every thread has one message queue (held by its thread
// object); PeekMessage takes at most one platform event per call, turns it
// into a message, and hands out queued messages in this order: sent, posted,
// input, WM_PAINT, timers, WM_QUIT.

#include "mac/include/Win32Gdi.h"
#include "mac/include/Win32Types.h"
#include "mac/include/Win32UserTypes.h"

#include <array>
#include <vector>

namespace nPlatform {
struct Port;
struct Window;
} // namespace nPlatform

// ---- Messages -------------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SETTINGCHANGE 0x001A
#define WM_SETCURSOR 0x0020
#define WM_GETMINMAXINFO 0x0024
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_INPUTLANGCHANGE 0x0051
#define WM_DISPLAYCHANGE 0x007E
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_SIZING 0x0214
#define WM_CAPTURECHANGED 0x0215
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_MOUSELEAVE 0x02A3

// The edge WM_SIZING drags.
#define WMSZ_LEFT 1
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_TOPLEFT 4
#define WMSZ_TOPRIGHT 5
#define WMSZ_BOTTOM 6
#define WMSZ_BOTTOMLEFT 7
#define WMSZ_BOTTOMRIGHT 8

// What WM_GETMINMAXINFO fills.
typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO;

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define HTCLIENT 1

#define MAKELPARAM(low, high) ((LPARAM)(DWORD)MAKELONG(low, high))

// The emulation's message record: the Win32 MSG followed by the platform
// event record that key messages fill.
struct MacEventRecord_Mac {
    uint16_t what;
    // The character of a key message (a signed byte widened).
    uint32_t message;
    uint32_t when;
    int16_t whereV;
    int16_t whereH;
    // Modifier flags of a key message.
    uint16_t modifiers;
};

struct MSG_Mac_t {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // The tick count when the message was made.
    DWORD time;
    POINT pt;
    MacEventRecord_Mac event;
};
typedef MSG_Mac_t MSG;
typedef MSG_Mac_t* LPMSG;

// Modifier flags of MacEventRecord_Mac::modifiers.
#define MAC_MODIFIER_COMMAND 0x0100
#define MAC_MODIFIER_SHIFT 0x0200
#define MAC_MODIFIER_CAPS_LOCK 0x0400
#define MAC_MODIFIER_OPTION 0x0800
#define MAC_MODIFIER_CONTROL 0x1000

typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
typedef void (*TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD time);

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Pumps one platform event, then looks in the calling thread's queue for a
// message in first..last (0..0: all); the window argument is ignored. With
// nothing queued that fits, a due timer of the calling thread may be offered.
// 1 when msg was filled. A null msg still pumps and answers 0.
BOOL PeekMessage(LPMSG msg, HWND window, UINT first, UINT last, UINT flags);
// Peeks (no removal) until something is there. Never sleeps.
BOOL WaitMessage();
// 1 for the key messages; posts nothing.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure of the message's window (the main window for a
// thread message); 0 when there is no live window with a procedure.
LRESULT DispatchMessage(const MSG* msg);
// Calls the window's procedure at once; 0 for a window that is not live or
// has no procedure.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts to the calling thread's queue. Returns 1.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT to the calling thread; the code is not carried.
void PostQuitMessage(int exitCode);

// Ten timers for the whole process. With a window: replaces that window's
// timer of the same id and returns the id (1 for id 0). Without: returns the
// timer's number 1..10. 0 when all ten are in use.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC procedure);
// With a window, by id; without, by the number SetTimer gave.
BOOL KillTimer(HWND window, UINT_PTR id);

DWORD GetCurrentThreadId();

// ---- Window classes --------------------------------------------------------------------

typedef WORD ATOM;
typedef HANDLE HMENU;
typedef HANDLE HCURSOR;

typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA;

typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA;

// The class's atom; 0 for a name already registered, and 0 with last error
// 87 for null.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
ATOM RegisterClassA(const WNDCLASSA* windowClass);
// Always 0: callers then register the class.
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* windowClass);

// ---- Windows ----------------------------------------------------------------------------

#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CAPTION 0x00C00000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_CLIENTEDGE 0x00000200u
#define CS_DBLCLKS 0x0008
#define CW_USEDEFAULT ((int)0x80000000)

#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)

typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA;

typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT;

// The record behind a window handle.
class HWND_Mac {
public:
    // The platform window's drawing port.
    nPlatform::Port* port = nullptr;
    nPlatform::Window* platformWindow = nullptr;
    // The class's extra bytes: each 32-bit word of them is a pointer-sized
    // slot here, addressed by its byte offset.
    std::vector<LONG_PTR> userWords;
    // The words of the negative indexes, in the order of kSystemWordIndexes.
    std::array<LONG_PTR, 7> systemWords{};
    // Extra bytes + 32, as the window data block of the 32-bit system.
    uint32_t windowDataSize = 0;
    // The window's own DC; the window holds one reference.
    HDC_Mac* dc = nullptr;
    HWND_Mac* parent = nullptr;
    // The thread that made the window.
    DWORD ownerThreadId = 0;
    uint8_t hasPlatformWindow = 0;
    uint8_t isChild = 0;
    uint8_t active = 0;
};

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// 0 for a window that is not live and for the desktop window.
BOOL DestroyWindow(HWND window);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND window);
// Shown on the screen (a hidden window, or one without a platform window, is not).
BOOL IsWindowVisible(HWND window);

// A word of the window data: a byte offset into the class's extra bytes, or
// one of the GWL_ indexes. Anything else, and a window that is not live,
// reads 0 and stores nothing. The words are pointer-sized.
LONG_PTR GetWindowLongA(HWND window, int index);
// Returns the previous word.
LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value);

#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3
HWND GetAncestor(HWND window, UINT kind);
HWND GetDesktopWindow();

BOOL SetWindowTextA(HWND window, LPCSTR text);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);

// The window's DC (the shared screen DC for null) with one more reference.
HDC GetDC(HWND window);
// Gives up one reference of dc: 0 for null, else 1.
int ReleaseDC(HWND window, HDC dc);

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11

// Returns whether the window was visible.
BOOL ShowWindow(HWND window, int command);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_FRAMECHANGED 0x0020
#define HWND_TOP ((HWND)(intptr_t)0)
#define HWND_BOTTOM ((HWND)(intptr_t)1)
#define HWND_TOPMOST ((HWND)(intptr_t)-1)
#define HWND_NOTOPMOST ((HWND)(intptr_t)-2)
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);

HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetForegroundWindow();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();

// 0xC000 + the name's place among the names registered; 0 once 16,383 are.
UINT RegisterWindowMessageA(LPCSTR name);

// One paint at a time in the whole program.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL UpdateWindow(HWND window);
