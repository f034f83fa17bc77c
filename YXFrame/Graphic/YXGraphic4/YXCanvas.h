#pragma once

// The canvas service: the game's one top-level window, its style, size and
// painting, and the events its window messages become.
//
// Header only and pure virtual.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Events/YXBehavior.h"
#include "YXFrame/Dranny/Events/YXBehaviorAttributes.h"
#include "YXFrame/Graphic/YXGraphic4/YXDevice.h"
#include "mac/include/Win32User.h"

#include <cstdint>

namespace nYXGraphic4 {

constexpr uint32_t kServiceID_cCanvasW32 = 0xFB6372EE;
constexpr uint32_t kCLSID_cCanvasW32 = 0xBB637286;
constexpr uint32_t kIID_cICanvas = 0x5B637209;
constexpr uint32_t kIID_cICanvasW32 = 0xBB6377FA;
constexpr uint32_t kIID_cIYXWinProcFilterW32 = 0xCAD6CBF0;

// Style bits.
enum eCanvasStyle : uint32_t {
    kCanvasStyleResizable = 1,
    kCanvasStyleMinimizeBox = 2,
    kCanvasStyleMaximizeBox = 4,
    kCanvasStyleCaption = 8,
};

// Option bits.
enum eCanvasOption : uint32_t {
    // Width minus height stays as it was while the user resizes.
    kCanvasOptionKeepAspect = 1,
    // The machine may sleep and the screen saver is left alone.
    kCanvasOptionAllowSleep = 2,
    // Painting in the background first yields 15 ms.
    kCanvasOptionYieldInBackground = 4,
    kCanvasOptionRepaintEveryTick = 8,
    // Collapsed or hidden, the application still counts as active.
    kCanvasOptionActiveWhenHidden = 16,
};

// Sees each message of the game window before the canvas does.
class cIYXWinProcFilterW32 : public cIYXUnknown {
public:
    // Sets handled when the message needs nothing more; the result is then
    // the window procedure's.
    virtual LRESULT FilterMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) = 0;

protected:
    ~cIYXWinProcFilterW32() = default;
};

class cICanvas : public nYXEvent::cIAbstractBehaviorType {
public:
    typedef cICanvasAttributes cAttributes;

    // -1 applies the stored bits again.
    virtual void SetStyle(uint32_t bits) = 0;
    // UTF-8.
    virtual void SetTitle(const char* text) = 0;
    virtual void SetClientSize(uint32_t width, uint32_t height) = 0;
    virtual void SetMinimumClientSize(uint32_t width, uint32_t height) = 0;
    virtual void CenterOnMonitor(cIDisplayMonitor* monitor) = 0;
    virtual void SetOptions(uint32_t bits) = 0;
    // With true brings the window to the front; answers the window active
    // before.
    virtual HWND Activate(bool activate) = 0;
    // Answers the count before.
    virtual uint32_t BeginPaintSuspend() = 0;
    // Answers the count after; 0 without a matching begin.
    virtual uint32_t EndPaintSuspend() = 0;
    virtual void Invalidate() = 0;
    virtual void FillBackground() = 0;
    virtual uint32_t GetStyle() = 0;
    virtual uint32_t GetOptions() = 0;
    virtual void GetTitle(cIYXString& out) = 0;
    // The client area in screen coordinates.
    virtual RECT GetClientScreenRect() = 0;
    virtual void GetMinimumClientSize(uint32_t& width, uint32_t& height) = 0;
    virtual bool IsForeground() = 0;
    virtual bool IsMinimized() = 0;
    virtual bool IsMaximized() = 0;
    virtual bool IsPaintEnabled() = 0;

protected:
    ~cICanvas() = default;
};

class cICanvasW32 : public cICanvas {
public:
    virtual void SetFullScreen(bool fullScreen) = 0;
    // While suspended, input makes no events and the application is
    // inactive.
    virtual void SetSuspended(bool suspended) = 0;
    virtual bool IsFullScreen() = 0;
    virtual HWND GetHWND() = 0;
    virtual uint32_t GetWindowClass() = 0;
    virtual HMONITOR GetMonitor() = 0;
    // Answers true when the list changed.
    virtual bool SetMessageFilter(cIYXWinProcFilterW32* filter, bool add) = 0;

protected:
    ~cICanvasW32() = default;
};

JB_INTERFACE_ID(cIYXWinProcFilterW32);
JB_INTERFACE_ID(cICanvas);
JB_INTERFACE_ID(cICanvasW32);

} // namespace nYXGraphic4
