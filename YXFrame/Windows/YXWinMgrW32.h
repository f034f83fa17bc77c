#pragma once

// cYXWinMgrW32: the window manager the program runs. It binds the manager
// base to the platform: the canvas's canvas, mouse and key messages become
// window messages, the main window is sized to the canvas, synthetic input
// goes into the platform's event queue through the canvas, the system
// cursor is moved and shown, and modal windows run a nested platform event
// loop.

#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Graphic/Draw/YXCanvasInterfaces.h"
#include "YXFrame/Windows/YXWinMgr.h"

#include <cstdint>
#include <set>

constexpr uint32_t kCLSID_cYXWinMgrW32 = 0x84174448;

// The platform message that carries the end of a modal loop: wParam is the
// window, lParam the result.
constexpr uint32_t kYXPlatformEndModal = 0x700;

// The platform message code of a window message type, 0 for types without
// one.
uint32_t YXPlatformInputCode(uint32_t type);
// The platform's button-state bits of a mouse message's modifier bits (alt
// has none).
uintptr_t YXPlatformMouseFlags(uintptr_t modifiers);

class cYXWinMgrW32 : public cYXWinMgrBase {
public:
    explicit cYXWinMgrW32(nPlatform::Clock* clock = nullptr);
    ~cYXWinMgrW32() override;

    // Sizes a new main window to the canvas, starts it and gives it the
    // focus; the current main window changes nothing.
    bool SetMainWin(cIYXWin* window) override;
    // Hands {platform code, flags, value} to the canvas; false without one.
    bool SendInputEvent(uint32_t type, uintptr_t flags, uintptr_t value) override;
    uint32_t QueryCanvas() override;
    cIYXUnknown* GetCanvas() override;
    bool ShowCursor(bool show) override;
    void SetCursorPos(int32_t x, int32_t y) override;

    // Once: the base's start, then the canvas and its message server, to
    // whose three message types the targets subscribe.
    bool Init() override;
    bool Shutdown() override;
    // Runs framework passes and the platform's queue until the window's end
    // message (its result), a quit message (quitResult, the quit left in
    // the queue) or the window's destruction (failResult).
    uint32_t RunModalLoop(cIYXWin* window, cIYXFrameWork* frameWork, uint32_t failResult,
                          uint32_t quitResult) override;

    // The three receivers of the canvas's messages. They live inside the
    // manager: they answer no interface and count nothing.
    class cTargetBase : public cIYXMessageTarget2 {
    public:
        explicit cTargetBase(cYXWinMgrW32* manager) : mManager(manager) {}
        bool QueryInterface(uint32_t, void**) override { return false; }
        uint32_t AddRef() override { return 1; }
        uint32_t Release() override { return 1; }

    protected:
        ~cTargetBase() = default;
        cYXWinMgrW32* const mManager;
    };

    class cCanvasMessageTarget : public cTargetBase {
    public:
        using cTargetBase::cTargetBase;
        bool DoMessage(cIYXMessage2* message) override;
    };

    class cMouseMessageTarget : public cTargetBase {
    public:
        using cTargetBase::cTargetBase;
        // True whatever the routing answered.
        bool DoMessage(cIYXMessage2* message) override;
    };

    class cKeyMessageTarget : public cTargetBase {
    public:
        using cTargetBase::cTargetBase;
        bool DoMessage(cIYXMessage2* message) override;
    };

    cIYXMessageTarget2* GetCanvasTarget() { return &mCanvasTarget; }
    cIYXMessageTarget2* GetMouseTarget() { return &mMouseTarget; }
    cIYXMessageTarget2* GetKeyTarget() { return &mKeyTarget; }

private:
    struct sSubscription {
        cIYXMessageTarget2* target;
        uint32_t type;
    };

    void OnCanvasMessage(uint32_t kind);
    // The main window takes the canvas's size.
    void FitMainWinToCanvas();
    // False once the window is unregistered, waits for its deferred
    // destruction or, started before the loop, was shut down: nothing can
    // end its loop any more.
    bool IsModalWinLive(cIYXWin* window, bool startedInitialized);
    sSubscription Subscriptions(size_t index);

    // No operation fills it; kept for the windows of the platform half.
    std::set<cIYXWin*> mPlatformWins;
    cCanvasMessageTarget mCanvasTarget;
    cMouseMessageTarget mMouseTarget;
    cKeyMessageTarget mKeyTarget;
    cJBAutoRefCount<cIYXCanvas> mCanvas;
    cJBAutoRefCount<cIYXCanvasMessaging> mCanvasServer;
    bool mStarted = false;
};
