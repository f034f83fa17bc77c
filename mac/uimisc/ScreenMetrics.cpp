#include "mac/uimisc/UIMiscInternal.h"

#include "mac/include/GameDisplay.h"
#include "mac/user/UserWindows.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformWindow.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int kScrollBarSize = 16;
constexpr int kDoubleClickSize = 4;
constexpr int kMouseButtons = 3;
constexpr DWORD kGrayText = 0x808080;

// The record behind an icon handle. Icons are never shown; each call makes
// one and none is ever freed, so the program's handles stay valid for good.
struct IconPlaceholder {
    HINSTANCE instance;
    int value;
};

struct IconList {
    std::recursive_mutex lock;
    std::vector<std::unique_ptr<IconPlaceholder>> icons;
};

IconList& Icons()
{
    static IconList* const list = new IconList();
    return *list;
}

nPlatform::Bounds GameDisplayBounds()
{
    nPlatform::Bounds bounds;
    nPlatform::GetDisplayBounds(GameDisplay::GetGameDisplayID(), &bounds);
    return bounds;
}

nPlatform::DisplayId DisplayOfMonitor(HMONITOR monitor)
{
    return static_cast<nPlatform::DisplayId>(reinterpret_cast<uintptr_t>(monitor));
}

HMONITOR MonitorOfDisplay(nPlatform::DisplayId display)
{
    return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(display));
}

RECT ToLastPixelRect(const nPlatform::Bounds& bounds)
{
    return RECT{bounds.left, bounds.top, bounds.right - 1, bounds.bottom - 1};
}

// Stores a 32-bit answer; false when there is no place for it.
BOOL Store(LPVOID data, UINT value)
{
    if (!data)
        return FALSE;
    *static_cast<UINT*>(data) = value;
    return TRUE;
}

} // namespace

namespace nMacUIMisc {

RECT WorkAreaOf(const nPlatform::Bounds& bounds, int32_t menuBarHeight)
{
    RECT area{bounds.left, bounds.top, bounds.right, bounds.bottom};
    // Only the display at the desktop's origin carries the menu bar; any
    // other keeps its whole rectangle, one below it included.
    if (bounds.left == 0 && bounds.top == 0)
        area.top = std::min(menuBarHeight, bounds.bottom);
    return area;
}

} // namespace nMacUIMisc

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return GameDisplayBounds().Width();
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
        return GameDisplayBounds().Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CXSMICON:
    case SM_CYSMICON:
        return kScrollBarSize;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return kDoubleClickSize;
    case SM_CMOUSEBUTTONS:
        return kMouseButtons;
    case SM_XVIRTUALSCREEN:
        return nPlatform::DesktopBounds().left;
    case SM_YVIRTUALSCREEN:
        return nPlatform::DesktopBounds().top;
    case SM_CXVIRTUALSCREEN:
        return nPlatform::DesktopBounds().Width();
    case SM_CYVIRTUALSCREEN:
        return nPlatform::DesktopBounds().Height();
    default:
        return 0;
    }
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags)
{
    nPlatform::DisplayId answer = 0;
    if (flags == MONITOR_DEFAULTTOPRIMARY || flags == MONITOR_DEFAULTTONEAREST)
        answer = nPlatform::MainDisplay();
    const HWND_Mac* record = static_cast<const HWND_Mac*>(window);
    if (record && nMacUser::IsLiveWindow(record) && record->platformWindow) {
        const nPlatform::Bounds content = nPlatform::GetContentBounds(record->platformWindow);
        int64_t largest = 0;
        for (const nPlatform::DisplayId display : nPlatform::ActiveDisplays()) {
            nPlatform::Bounds bounds;
            if (!nPlatform::GetDisplayBounds(display, &bounds))
                continue;
            const nPlatform::Bounds overlap = nPlatform::IntersectBounds(content, bounds);
            const int64_t area = static_cast<int64_t>(overlap.Width()) * overlap.Height();
            if (area > largest) {
                largest = area;
                answer = display;
            }
        }
    }
    return MonitorOfDisplay(answer);
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info)
{
    if (!info)
        return 0;
    const nPlatform::DisplayId display = DisplayOfMonitor(monitor);
    nPlatform::Bounds bounds;
    // A monitor that names no display has nothing to tell.
    if (display == 0 || !nPlatform::GetDisplayBounds(display, &bounds))
        return 0;
    info->rcMonitor = ToLastPixelRect(bounds);
    info->rcWork = info->rcMonitor;
    info->dwFlags = display == nPlatform::MainDisplay() ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXA)) {
        MONITORINFOEXA* extended = reinterpret_cast<MONITORINFOEXA*>(info);
        std::snprintf(extended->szDevice, sizeof(extended->szDevice), "Disp#%08x", display);
    }
    return 1;
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID data, UINT)
{
    switch (action) {
    case SPI_GETSCREENSAVETIMEOUT:
    case SPI_GETSCREENSAVERRUNNING:
        return Store(data, 0);
    case SPI_GETSCREENSAVEACTIVE:
    case SPI_GETFONTSMOOTHING:
        return Store(data, 1);
    case SPI_GETWHEELSCROLLLINES:
        return Store(data, 3);
    case SPI_GETWORKAREA: {
        nPlatform::Bounds bounds;
        if (!data || !nPlatform::GetDisplayBounds(GameDisplay::GetGameDisplayID(), &bounds))
            return FALSE;
        *static_cast<RECT*>(data) = nMacUIMisc::WorkAreaOf(bounds, nPlatform::MenuBarHeight());
        return TRUE;
    }
    case SPI_SETSCREENSAVETIMEOUT:
    case SPI_SETSCREENSAVEACTIVE:
    case SPI_SETFONTSMOOTHING:
    case SPI_SETMOUSETRAILS:
    case SPI_GETMOUSETRAILS:
    case SPI_GETCURSORSHADOW:
    case SPI_SETCURSORSHADOW:
    case SPI_GETMOUSESONAR:
    case SPI_SETMOUSESONAR:
    case SPI_SETFOREGROUNDLOCKTIMEOUT:
        return TRUE;
    default:
        return FALSE;
    }
}

HICON LoadIconA(HINSTANCE instance, LPCSTR)
{
    IconList& list = Icons();
    const std::lock_guard<std::recursive_mutex> hold(list.lock);
    list.icons.push_back(std::make_unique<IconPlaceholder>(IconPlaceholder{instance, 1}));
    return list.icons.back().get();
}

DWORD GetSysColor(int index)
{
    return index == COLOR_GRAYTEXT ? kGrayText : 0;
}

BOOL IsIconic(HWND)
{
    return 0;
}

BOOL IsZoomed(HWND)
{
    return 0;
}

BOOL AdjustWindowRectEx(LPRECT, DWORD, BOOL, DWORD)
{
    return TRUE;
}
