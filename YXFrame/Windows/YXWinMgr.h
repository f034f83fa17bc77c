#pragma once

// cYXWinMgrBase: the window manager service without its platform half. It
// keeps the live windows, the main, modal, capture, focus and mouse-over
// windows (each holding one reference), the queue of posted window messages,
// the windows that want ticks, the windows whose destruction waits for the
// end of a broadcast, the message filters and the modal loop. A platform
// subclass supplies SetMainWin, SendInputEvent, QueryCanvas, GetCanvas and
// RunModalLoop.
//
// The posted records, the tick set, the destroy queue and the modal results
// hold no references. Each keeps the serial that the window carried beside
// its pointer, and an entry counts only while a live window at that address
// carries that serial: a window built later at a dead window's address never
// receives the dead window's messages, ticks, destruction or modal result.
//
// Threads: only PostWinMessage and PostWinMessageArgs may be called from
// other threads (under the queue lock). Everything else, delivery included,
// runs on the thread that runs the framework loop.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBStopwatch.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Windows/YXKeyboard.h"
#include "YXFrame/Windows/YXWinInterfaces.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class cIYXFrameWork;

namespace nPlatform {
class Clock;
}

constexpr uint32_t kServiceID_cYXWinMgr = 0xa417445e;
constexpr int32_t kServicePriority_cYXWinMgr = 1250000;
constexpr int32_t kServiceTickPriority_cYXWinMgr = 5000001;

// Framework messages of the modal loop and the message box.
constexpr uint32_t kYXMessageWinModalBegin = 0x62ba7b42;
constexpr uint32_t kYXMessageWinModalEnd = 0x62ba7b43;
constexpr uint32_t kYXMessageWinMsgBoxRequest = 0x62ba7b44;

// What DoModal answers when it cannot run, and when the program is asked to
// quit during the loop.
constexpr uint32_t kYXModalFailed = 0x80000000;
constexpr uint32_t kYXModalQuit = 0x80000001;

class cYXWinMgrBase : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXWinMgr> {
public:
    // The hash of the live set: the pointer value shifted right by 2 bits.
    struct tIYXWinPtrHash {
        size_t operator()(const cIYXWin* window) const { return reinterpret_cast<uintptr_t>(window) >> 2; }
    };

    // A posted record: the target (null for every live window), the serial
    // it carried when the record was posted, and the message by value.
    struct MessageTargetInfo {
        cIYXWin* target;
        uint32_t serial;
        cYXWinMessage message;
    };

    // The settings of the manager, fixed at construction.
    struct sOptions {
        bool captureReplaceable = true;
        bool mouseOverOutsideModal = false;
        bool modalReleasesCapture = true;
        bool modalShows = true;
        bool modalToFront = true;
        bool modalAlwaysDetach = false;
        bool modalDetachIfAttached = true;
    };

    // The clock times the ticks; null runs on the process clock.
    explicit cYXWinMgrBase(nPlatform::Clock* clock = nullptr);
    cYXWinMgrBase(const cYXWinMgrBase&) = delete;
    cYXWinMgrBase& operator=(const cYXWinMgrBase&) = delete;
    ~cYXWinMgrBase() override;

    // ---- cIYXWinMgr ----------------------------------------------------------
    cIYXWin* GetMainWin() override;
    bool GetMainWinAs(uint32_t iid, void** out) override;
    void DrawMainWinNow() override;
    bool SendMouseEvent(uint32_t type, int32_t x, int32_t y, uint32_t flags) override;
    bool SendKeyEvent(uint32_t type, uintptr_t a, uintptr_t b) override;
    bool SendWinMessage(cIYXWin* window, cYXWinMessage* message) override;
    bool SendWinMessageArgs(cIYXWin* window, uint32_t type, uintptr_t a, uintptr_t b, uintptr_t c) override;
    void PostWinMessage(cIYXWin* window, const cYXWinMessage* message) override;
    void PostWinMessageArgs(cIYXWin* window, uint32_t type, uintptr_t a, uintptr_t b, uintptr_t c) override;
    void DispatchPostedMessages() override;
    bool DoMouseMessage(cYXWinMessage* message) override;
    bool DoKeyMessage(cYXWinMessage* message) override;
    bool RegisterWin(cIYXWin* window) override;
    bool UnregisterWin(cIYXWin* window) override;
    void ForgetWin(cIYXWin* window) override;
    bool DestroyWin(cIYXWin* window) override;
    bool IsWinValid(cIYXWin* window) override;
    cIYXWin* GetWinAtPoint(int32_t x, int32_t y) override;
    bool SetMouseOverWin(cIYXWin* window) override;
    cIYXWin* GetMouseOverWin() override;
    void AddTickWin(cIYXWin* window) override;
    void RemoveTickWin(cIYXWin* window) override;
    cIYXWin* GetCaptureWin() override;
    bool SetCaptureWin(cIYXWin* window) override;
    bool ReleaseCaptureWin(cIYXWin* window) override;
    // The graphic system's own cursor; false without a graphic system.
    bool ShowCursor(bool show) override;
    cIYXCursorManager* GetCursorManager() override;
    void GetCursorPos(int32_t* x, int32_t* y) override;
    bool GetCursorPosInWin(cIYXWin* window, int32_t* x, int32_t* y) override;
    // Records the position as the last mouse position.
    void SetCursorPos(int32_t x, int32_t y) override;
    cIYXWin* GetFocusWin() override;
    cIYXWin* SetFocusWin(cIYXWin* window) override;
    cIYXKeyboard* GetKeyboard() override;
    void AddMessageFilter(cIYXWinMessageFilter* filter) override;
    void RemoveMessageFilter(cIYXWinMessageFilter* filter) override;
    uint32_t DoModal(cIYXWin* window) override;
    bool IsInModal() override;
    int32_t GetModalDepth() override;
    int32_t MessageBox(const char* text, const char* caption, uint32_t style) override;
    bool Reserved1() override;
    bool Reserved2() override;
    bool Reserved3() override;
    void Reserved4() override;
    bool Reserved5() override;
    void Reserved6() override;
    bool Reserved7() override;
    void Reserved8() override;
    void Reserved9() override;

    // ---- The service -----------------------------------------------------------
    bool Init() override;
    bool Shutdown() override;
    bool OnTick(uint32_t tickCount) override;

    // ---- Added by the class ------------------------------------------------------
    bool Update();
    bool EndModal(cIYXWin* window, uint32_t result);
    void InvalidateAll();
    bool DestroyWinNow(cIYXWin* window);
    bool FlushDestroyQueue();
    bool IsDestroyQueued(cIYXWin* window);
    int32_t BeginMessageProcessing();
    int32_t EndMessageProcessing();
    void SendTicks();
    bool DoMessageFilters(cYXWinMessage* message);
    void SetModalResult(cIYXWin* window, uint32_t result);
    virtual uint32_t RunModalLoop(cIYXWin* window, cIYXFrameWork* frameWork, uint32_t failResult,
                                  uint32_t quitResult) = 0;

protected:
    // Makes window the main window (the platform half sizes and starts it).
    void StoreMainWin(cIYXWin* window);
    bool IsInitialized() const { return mInitialized; }

private:
    // A window pointer with the serial it carried when it was recorded.
    struct sWinEntry {
        cIYXWin* window;
        uint32_t serial;
    };

    struct sModalResult {
        cIYXWin* window;
        uint32_t result;
    };

    // True while a live window at that address carries that serial.
    bool IsLiveEntry(cIYXWin* window, uint32_t serial);
    // The serial a live window registered with, read under the queue lock;
    // 0 for a window that is not live.
    uint32_t PostSerialOf(cIYXWin* window);
    void DeliverBroadcast(const cYXWinMessage& message);
    // Rewrites a and b of a mouse message into the window's coordinates.
    static void ConvertToWin(cIYXWin* window, cYXWinMessage* message);

    // The posted queue, guarded by the queue lock, with the serials of the
    // live windows as posting reads them.
    std::list<MessageTargetInfo> mPosted;
    std::unordered_map<cIYXWin*, uint32_t, tIYXWinPtrHash> mPostSerials;
    cJBCriticalSection mQueueLock;

    bool mInitialized = false;
    cJBAutoRefCount<cIYXWin> mCaptureWin;
    cJBAutoRefCount<cIYXWin> mFocusWin;
    cJBAutoRefCount<cIYXWin> mModalWin;
    cJBAutoRefCount<cIYXWin> mMouseOverWin;
    cJBAutoRefCount<cIYXWin> mMainWin;
    std::unordered_set<cIYXWin*, tIYXWinPtrHash> mLiveWins;
    cIYXFrameWork* mFrameWork = nullptr;
    cJBKeyboard mKeyboard;
    cJBAutoRefCount<cIYXCursorManager> mCursorManager;
    int32_t mLastMouseX = 0;
    int32_t mLastMouseY = 0;
    uint32_t mLastMouseFlags = 0;
    int32_t mModalDepth = 0;
    bool mDrawingEnabled = true;
    int32_t mProcessingDepth = 0;
    std::vector<sWinEntry> mDestroyQueue;
    uint32_t mNextSerial = 1;
    // Keyed by the window's serial.
    std::map<uint32_t, sModalResult> mModalResults;
    std::vector<cJBAutoRefCount<cIYXWinMessageFilter>> mFilters;
    // Ordered by serial, so by age.
    std::map<uint32_t, cIYXWin*> mTickSet;
    std::map<uint32_t, cIYXWin*>::iterator mTickCursor;
    cJBStopwatch mClock;
    const sOptions mOptions;
};
