#pragma once

// Test doubles of the window system: a window manager whose platform half
// records input events and runs its modal loop over a script, and a window
// that writes every handler call into a shared trace.

#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"
#include "YXFrame/Windows/YXWin.h"
#include "YXFrame/Windows/YXWinMgr.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

// One input event the manager handed to the platform.
struct sInputEvent {
    uint32_t type;
    uintptr_t a;
    uintptr_t b;

    bool operator==(const sInputEvent& other) const { return type == other.type && a == other.a && b == other.b; }
};

// An event that the scripted modal loop takes from its input, in order:
// the end of a window's modal loop, a quit request, or something the test
// does during a pass (a handler's work).
struct sLoopEvent {
    enum eKind { kEnd, kQuit, kAction };
    eKind kind;
    cIYXWin* window;
    uint32_t result;
    std::function<void()> action;

    static sLoopEvent End(cIYXWin* window, uint32_t result) { return {kEnd, window, result, nullptr}; }
    static sLoopEvent Quit() { return {kQuit, nullptr, 0, nullptr}; }
    static sLoopEvent Do(std::function<void()> action) { return {kAction, nullptr, 0, std::move(action)}; }
};

class cTestWinMgr : public cYXWinMgrBase {
public:
    explicit cTestWinMgr(nPlatform::Clock* clock = nullptr) : cYXWinMgrBase(clock) {}

    // Stores the window as the main window, starts it and gives it the
    // focus, as the platform half does.
    bool SetMainWin(cIYXWin* window) override;
    // Recorded; an end-of-modal-loop event (type 15) also joins the loop's
    // input, as the platform's event queue would carry it back.
    bool SendInputEvent(uint32_t type, uintptr_t a, uintptr_t b) override;
    uint32_t QueryCanvas() override { return 0; }
    cIYXUnknown* GetCanvas() override { return nullptr; }
    // Each pass takes the next input event: the end event of this window
    // returns its result, one of another window is stored with
    // SetModalResult, a quit request is put back for the outer loop and
    // yields quitResult. An empty input ends the loop with failResult.
    uint32_t RunModalLoop(cIYXWin* window, cIYXFrameWork* frameWork, uint32_t failResult,
                          uint32_t quitResult) override;

    std::vector<sInputEvent> inputEvents;
    std::deque<sLoopEvent> loopInput;
};

// A window that appends "<name> <handler> <arguments>" to a shared trace for
// every handler call, and consumes the message types in consume.
class cTraceWin : public cYXWin {
public:
    cTraceWin(cIYXWinMgr* manager, std::string name, std::vector<std::string>* trace);
    ~cTraceWin() override;

    bool OnChar(int8_t character) override;
    bool OnKeyDown(uint32_t key, uint32_t modifiers) override;
    bool OnKeyUp(uint32_t key, uint32_t modifiers) override;
    bool OnGotFocus(cIYXWin* previous) override;
    bool OnLostFocus(cIYXWin* next) override;
    bool OnLButtonDown(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnRButtonDown(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnLButtonUp(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnMouseMove(int32_t x, int32_t y, uint32_t modifiers) override;
    bool OnMouseWheel(int32_t x, int32_t y, uint32_t modifiers, int32_t delta) override;
    bool OnCaptureChanged(cIYXWin* previous, cIYXWin* next) override;
    bool OnMouseEnter(cIYXWin* previous) override;
    bool OnMouseLeave(cIYXWin* next) override;
    bool OnTick(uint32_t milliseconds) override;
    bool OnCommand(uint32_t code, uint32_t senderId) override;
    bool DoMessage(cYXMessage* message) override;
    bool UpdateCursor() override;

    // The name of a window for the trace: a trace window's own, "null", or
    // "?".
    static std::string NameOf(cIYXWin* window);

    std::string name;
    std::vector<std::string>* trace;
    std::set<uint32_t> consume;
    // Message types that DoMessage takes at once, recording "swallow".
    std::set<uint32_t> swallow;
    // Runs at the start of every DoMessage, before the window handles it.
    std::function<void(cYXMessage*)> onMessage;
    // Set by the destructor when given.
    bool* destroyed = nullptr;

private:
    bool Record(uint32_t type, const std::string& text);
};

// The process's framework for the life of the object, with an older
// message server and the given window manager as services.
class cWinFrameworkScope {
public:
    explicit cWinFrameworkScope(cYXWinMgrBase* manager);
    ~cWinFrameworkScope();
    cWinFrameworkScope(const cWinFrameworkScope&) = delete;
    cWinFrameworkScope& operator=(const cWinFrameworkScope&) = delete;

    cYXFramework frameWork;
    cJBAutoRefCount<cYXMessageServer> server;
    cYXWinMgrBase* manager;
};
