#pragma once

// The canvas service over a Win32 window: it makes the game's window, keeps
// its style, size and position, holds painting back on request, and turns
// the window's messages into canvas, size-and-move, mouse, key, close and
// posted-message events. It also tells the framework whether the
// application is active.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"
#include "YXFrame/Graphic/YXGraphic4/YXCanvas.h"
#include "mac/include/Win32Gdi.h"

#include <cstdint>
#include <vector>

namespace nYXGraphic4 {

class cCanvasW32 final : public nYXEvent::cAbstractBehaviorTypeT<cICanvasW32, nYXEvent::cRefMultiThreaded>,
                         public cIYXSystemService,
                         public cIYXMessageTarget {
public:
    typedef nYXEvent::cAbstractBehaviorTypeT<cICanvasW32, nYXEvent::cRefMultiThreaded> tBehavior;

    cCanvasW32();
    cCanvasW32(const cCanvasW32&) = delete;
    cCanvasW32& operator=(const cCanvasW32&) = delete;

    // The class factory: a new canvas with a count of 0.
    static cIYXUnknown* Create();

    // The window procedure of the canvas's window class.
    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool QueryInterface(uint32_t iid, void** out) override { return tBehavior::QueryInterface(iid, out); }
    uint32_t AddRef() override { return tBehavior::AddRef(); }
    uint32_t Release() override { return tBehavior::Release(); }

    // cICanvas
    void SetStyle(uint32_t bits) override;
    void SetTitle(const char* text) override;
    void SetClientSize(uint32_t width, uint32_t height) override;
    void SetMinimumClientSize(uint32_t width, uint32_t height) override;
    void CenterOnMonitor(cIDisplayMonitor* monitor) override;
    void SetOptions(uint32_t bits) override;
    HWND Activate(bool activate) override;
    uint32_t BeginPaintSuspend() override;
    uint32_t EndPaintSuspend() override;
    void Invalidate() override;
    void FillBackground() override;
    uint32_t GetStyle() override { return mStyle; }
    uint32_t GetOptions() override { return mOptions; }
    void GetTitle(cIYXString& out) override { out.FromChar(mTitle.ToChar()); }
    RECT GetClientScreenRect() override;
    void GetMinimumClientSize(uint32_t& width, uint32_t& height) override;
    bool IsForeground() override;
    bool IsMinimized() override;
    bool IsMaximized() override;
    bool IsPaintEnabled() override { return mPaintSuspendCount == 0; }

    // cICanvasW32
    void SetFullScreen(bool fullScreen) override;
    void SetSuspended(bool suspended) override;
    bool IsFullScreen() override { return mFullScreen; }
    HWND GetHWND() override { return mWindow; }
    uint32_t GetWindowClass() override { return mWindowClass; }
    HMONITOR GetMonitor() override;
    bool SetMessageFilter(cIYXWinProcFilterW32* filter, bool add) override;

    // cIYXSystemService
    uint32_t GetServiceID() override { return mServiceID; }
    void SetServiceID(uint32_t id) override { mServiceID = id; }
    int32_t GetServicePriority() override { return kPriority; }
    bool IsServiceRunning() override { return mRunning; }
    void SetServiceRunning(bool running) override { mRunning = running; }
    bool Init() override;
    bool Shutdown() override { return true; }
    bool OnTick(uint32_t tickCount) override;
    bool OnIdle(int32_t) override { return true; }
    int32_t GetServiceTickPriority() override { return kPriority; }

    // cIYXMessageTarget
    bool DoMessage(cYXMessage*) override { return true; }

    // The window's messages; the procedure hands them here.
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void* FindInterface(uint32_t iid) override;

private:
    static constexpr int32_t kPriority = 1500002;

    ~cCanvasW32() override;

    void ApplySavedRect();
    void SaveRect();
    void RecomputeActivity();
    bool IsApplicationActive() const;
    void SendCanvasEvent(uint32_t kind);
    void SendSizeMoveEvent(uint32_t flags);
    void SendMouseEvent(uint32_t kind, int32_t x, int32_t y, uint32_t modifiers, bool doubleClick,
                        int32_t wheelDelta, float wheelAmount);
    void SendKeyEvent(uint32_t kind, uint32_t key, uint32_t repeatCount, uint32_t modifiers);
    void PostFrameworkMessage(uint32_t type);
    void ReadInputCodePage();
    void ReadUserSettings();
    void HandleCharacter(uint8_t byte, uint32_t repeatCount);
    void HandleSizing(WPARAM edge, RECT* proposed);
    bool HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void EndSizeMove();

    uint32_t mStyle = 15;
    uint32_t mOptions = 10;
    bool mFullScreen = false;
    bool mSuspended = false;
    bool mInSizeMove = false;
    bool mRestoredDuringSizeMove = false;
    bool mMovedDuringSizeMove = false;
    bool mPaintPending = false;
    // The bytes of a multi-byte character not yet complete.
    cJBString mCharacterBuffer;
    uint32_t mBytesNeeded = 0;
    cJBString mConvertedCharacters;
    uint32_t mPaintSuspendCount = 0;
    cJBString mTitle;
    uint32_t mMinimumWidth = 0;
    uint32_t mMinimumHeight = 0;
    // The windowed position to come back to, in screen coordinates.
    RECT mSavedRect{};
    uint32_t mWindowClass = 0;
    HWND mWindow = nullptr;
    HBRUSH mBackgroundBrush = nullptr;
    uint32_t mWindowStyle = 0xC80000;
    uint32_t mWindowExStyle = 0;
    uint32_t mInputCodePage = 0;
    // The user's pointer settings, put back when the mouse leaves.
    uint32_t mCursorShadow = 0;
    bool mCursorShadowValid = false;
    uint32_t mMouseTrails = 0;
    bool mMouseTrailsValid = false;
    uint32_t mMouseSonar = 0;
    bool mMouseSonarValid = false;
    uint32_t mServiceID = kServiceID_cCanvasW32;
    bool mRunning = false;
    std::vector<cJBAutoRefCount<cIYXWinProcFilterW32>> mFilters;
};

// The framework modifier bits of a mouse message's MK_ bits (alt from the
// keyboard's state).
uint32_t ConvertNativeCursorModifiersToFrameworkModifiers(WPARAM wParam);
// The framework modifier bits of the keyboard's state, with the
// already-down bit of a key message's lParam.
uint32_t ConvertNativekeyboardModifiersToFrameworkModifiers(LPARAM lParam);

} // namespace nYXGraphic4
