#include "YXFrame/Windows/YXWinMgr.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"
#include "YXFrame/Windows/YXCursorManager.h"
#include "YXFrame/Windows/YXWin.h"

#include <algorithm>
#include <utility>

namespace {

// The dispatch of posted messages and the flush of the destroy queue each
// keep one counter for the whole process: a dispatch started from inside a
// handler (a modal loop's framework pass) continues the outer one.
int32_t sPostedRemaining = 0;
bool sFlushRunning = false;

constexpr size_t kLiveBuckets = 100;

} // namespace

cYXWinMgrBase::cYXWinMgrBase(nPlatform::Clock* clock)
    : cJBUnknownT(kServiceID_cYXWinMgr, kServicePriority_cYXWinMgr, kServiceTickPriority_cYXWinMgr),
      mPostSerials(kLiveBuckets), mLiveWins(kLiveBuckets), mTickCursor(mTickSet.end()),
      mClock(cJBStopwatch::kMilliseconds, clock)
{
}

cYXWinMgrBase::~cYXWinMgrBase()
{
    // The held windows go while the manager they unregister from still
    // stands.
    mCaptureWin = nullptr;
    mModalWin = nullptr;
    mMouseOverWin = nullptr;
    mFocusWin = nullptr;
    mMainWin = nullptr;
    mCursorManager = nullptr;
}

// ---- Service -----------------------------------------------------------------------------

bool cYXWinMgrBase::Init()
{
    if (mInitialized) {
        return true;
    }
    mInitialized = true;
    if (!mMainWin) {
        const cJBAutoRefCount<cIYXWin> main(new cYXWin(this, &mKeyboard));
        mMainWin = main;
        mMainWin->Init();
    }
    if (!mFrameWork) {
        mFrameWork = YXFrameWork();
    }
    if (mFrameWork) {
        mFrameWork->AddToTick(static_cast<cIYXSystemService*>(this));
    }
    if (!mCursorManager) {
        void* replacement = nullptr;
        cIYXCOM* const registry = mFrameWork ? mFrameWork->GetCOM() : nullptr;
        if (registry &&
            registry->GetClassObject(kCLSID_cJBCursorManagerReplacement, kIID_cIYXCursorManager, &replacement)) {
            mCursorManager = static_cast<cIYXCursorManager*>(replacement);
            mCursorManager->Release();
        } else {
            mCursorManager = new cJBCursorManager();
        }
    }
    mCursorManager->Init();
    mClock.Restart();
    return true;
}

bool cYXWinMgrBase::Shutdown()
{
    if (!mInitialized) {
        return true;
    }
    mInitialized = false;
    const cJBAutoRefCount<cIYXWin> capture = mCaptureWin;
    const cJBAutoRefCount<cIYXWin> modal = mModalWin;
    const cJBAutoRefCount<cIYXWin> mouseOver = mMouseOverWin;
    const cJBAutoRefCount<cIYXWin> focus = mFocusWin;
    const cJBAutoRefCount<cIYXWin> main = mMainWin;
    mCaptureWin = nullptr;
    mModalWin = nullptr;
    mMouseOverWin = nullptr;
    if (main) {
        main->Shutdown();
    }
    mMainWin = nullptr;
    if (mCursorManager) {
        mCursorManager->Shutdown();
        mCursorManager = nullptr;
    }
    mFocusWin = nullptr;
    if (mFrameWork) {
        mFrameWork->RemoveFromTick(static_cast<cIYXSystemService*>(this));
    }
    return true;
}

bool cYXWinMgrBase::OnTick(uint32_t)
{
    return Update();
}

bool cYXWinMgrBase::Update()
{
    DispatchPostedMessages();
    SendTicks();
    return true;
}

// ---- Main window and drawing -------------------------------------------------------------

cIYXWin* cYXWinMgrBase::GetMainWin()
{
    return mMainWin;
}

void cYXWinMgrBase::StoreMainWin(cIYXWin* window)
{
    mMainWin = window;
}

bool cYXWinMgrBase::GetMainWinAs(uint32_t iid, void** out)
{
    return mMainWin && mMainWin->QueryInterface(iid, out);
}

void cYXWinMgrBase::DrawMainWinNow()
{
    // Nothing to draw without a main window.
    if (mDrawingEnabled && mMainWin) {
        mMainWin->DrawNow();
    }
}

void cYXWinMgrBase::InvalidateAll()
{
    const std::vector<cIYXWin*> windows(mLiveWins.begin(), mLiveWins.end());
    for (cIYXWin* const window : windows) {
        if (IsWinValid(window)) {
            window->InvalidateSelf();
        }
    }
}

// ---- Input events --------------------------------------------------------------------------

bool cYXWinMgrBase::SendMouseEvent(uint32_t type, int32_t x, int32_t y, uint32_t flags)
{
    // Packed unsigned: shifting a negative y would be undefined.
    const uint32_t position = (static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xffff);
    return SendInputEvent(type, flags, position);
}

bool cYXWinMgrBase::SendKeyEvent(uint32_t type, uintptr_t a, uintptr_t b)
{
    return SendInputEvent(type, a, b);
}

bool cYXWinMgrBase::EndModal(cIYXWin* window, uint32_t result)
{
    return SendInputEvent(kWinMsgEndModal, YXWinPointerParam(window), result);
}

// ---- Live windows ----------------------------------------------------------------------------

bool cYXWinMgrBase::RegisterWin(cIYXWin* window)
{
    if (!window || mLiveWins.count(window) != 0) {
        return false;
    }
    if (window->GetSerial() == 0) {
        window->SetSerial(mNextSerial++);
    }
    mLiveWins.insert(window);
    cJBLock lock(&mQueueLock);
    mPostSerials[window] = window->GetSerial();
    return true;
}

bool cYXWinMgrBase::UnregisterWin(cIYXWin* window)
{
    if (mLiveWins.erase(window) == 0) {
        return false;
    }
    cJBLock lock(&mQueueLock);
    mPostSerials.erase(window);
    return true;
}

bool cYXWinMgrBase::IsWinValid(cIYXWin* window)
{
    return window && mLiveWins.count(window) != 0;
}

bool cYXWinMgrBase::IsLiveEntry(cIYXWin* window, uint32_t serial)
{
    return IsWinValid(window) && window->GetSerial() == serial;
}

uint32_t cYXWinMgrBase::PostSerialOf(cIYXWin* window)
{
    const auto entry = mPostSerials.find(window);
    return entry == mPostSerials.end() ? 0 : entry->second;
}

// ---- Sending and posting ---------------------------------------------------------------------

bool cYXWinMgrBase::SendWinMessage(cIYXWin* window, cYXWinMessage* message)
{
    if (!message || !IsWinValid(window)) {
        return false;
    }
    return window->DoMessage(message);
}

bool cYXWinMgrBase::SendWinMessageArgs(cIYXWin* window, uint32_t type, uintptr_t a, uintptr_t b, uintptr_t c)
{
    cYXWinMessage message(type, a, b, c);
    return SendWinMessage(window, &message);
}

void cYXWinMgrBase::PostWinMessage(cIYXWin* window, const cYXWinMessage* message)
{
    if (!message) {
        return;
    }
    cJBLock lock(&mQueueLock);
    // The serial comes from the manager's own record, never from the
    // window: the poster may be another thread. A window that is not live
    // gets serial 0, which no live window carries, so its record is dropped.
    mPosted.push_back({window, window ? PostSerialOf(window) : 0, *message});
}

void cYXWinMgrBase::PostWinMessageArgs(cIYXWin* window, uint32_t type, uintptr_t a, uintptr_t b, uintptr_t c)
{
    const cYXWinMessage message(type, a, b, c);
    PostWinMessage(window, &message);
}

void cYXWinMgrBase::DispatchPostedMessages()
{
    // 1. A fresh dispatch counts what is queued now; a nested one continues.
    if (sPostedRemaining <= 0) {
        cJBLock lock(&mQueueLock);
        sPostedRemaining = static_cast<int32_t>(std::min<size_t>(mPosted.size(), INT32_MAX));
    }
    // 2. One record at a time, taken under the lock and delivered outside it.
    while (sPostedRemaining-- > 0) {
        MessageTargetInfo info;
        {
            cJBLock lock(&mQueueLock);
            if (mPosted.empty()) {
                sPostedRemaining = 0;
                break;
            }
            info = mPosted.front();
            mPosted.pop_front();
        }
        if (!info.target) {
            DeliverBroadcast(info.message);
        } else if (IsLiveEntry(info.target, info.serial)) {
            info.target->DoMessage(&info.message);
        }
    }
}

void cYXWinMgrBase::DeliverBroadcast(const cYXWinMessage& message)
{
    BeginMessageProcessing();
    // Handlers may create and destroy windows: the walk goes over the windows
    // live when it began and skips those that are gone since.
    std::vector<sWinEntry> windows;
    windows.reserve(mLiveWins.size());
    for (cIYXWin* const window : mLiveWins) {
        windows.push_back({window, window->GetSerial()});
    }
    for (const sWinEntry& entry : windows) {
        if (IsLiveEntry(entry.window, entry.serial)) {
            cYXWinMessage copy = message;
            entry.window->DoMessage(&copy);
        }
    }
    EndMessageProcessing();
}

// ---- Destruction -----------------------------------------------------------------------------

int32_t cYXWinMgrBase::BeginMessageProcessing()
{
    return ++mProcessingDepth;
}

int32_t cYXWinMgrBase::EndMessageProcessing()
{
    if (mProcessingDepth <= 0) {
        mProcessingDepth = 0;
        return 0;
    }
    --mProcessingDepth;
    if (mProcessingDepth == 0) {
        FlushDestroyQueue();
    }
    return mProcessingDepth;
}

bool cYXWinMgrBase::FlushDestroyQueue()
{
    if (sFlushRunning) {
        return false;
    }
    sFlushRunning = true;
    if (mProcessingDepth <= 0) {
        std::vector<sWinEntry> queued;
        queued.swap(mDestroyQueue);
        for (const sWinEntry& entry : queued) {
            if (IsLiveEntry(entry.window, entry.serial)) {
                DestroyWinNow(entry.window);
            }
        }
    }
    sFlushRunning = false;
    return true;
}

bool cYXWinMgrBase::IsDestroyQueued(cIYXWin* window)
{
    if (!IsWinValid(window)) {
        return false;
    }
    for (const sWinEntry& entry : mDestroyQueue) {
        if (IsLiveEntry(entry.window, entry.serial) &&
            (entry.window == window || window->IsDescendantOf(entry.window))) {
            return true;
        }
    }
    return false;
}

bool cYXWinMgrBase::DestroyWin(cIYXWin* window)
{
    if (mProcessingDepth > 0) {
        // A window that is not live has nothing left to destroy later.
        if (IsWinValid(window) && !IsDestroyQueued(window)) {
            mDestroyQueue.push_back({window, window->GetSerial()});
        }
        return true;
    }
    return DestroyWinNow(window);
}

bool cYXWinMgrBase::DestroyWinNow(cIYXWin* window)
{
    const bool live = IsWinValid(window);
    ForgetWin(window);
    if (!live) {
        return false;
    }
    cIYXWin* const parent = window->GetParentWin();
    if (IsWinValid(parent)) {
        return parent->DestroyChild(window);
    }
    const cJBAutoRefCount<cIYXWin> hold(window);
    window->Shutdown();
    return true;
}

void cYXWinMgrBase::ForgetWin(cIYXWin* window)
{
    const bool live = IsWinValid(window);
    // 1. The capture, when the window or its subtree holds it.
    if (IsWinValid(mCaptureWin) && (mCaptureWin == window || mCaptureWin->IsDescendantOf(window))) {
        ReleaseCaptureWin(mCaptureWin);
    }
    // 2. The focus moves to the owner, else to the main window.
    if (!IsWinValid(mFocusWin)) {
        SetFocusWin(mMainWin);
    } else if (mFocusWin == window || mFocusWin->IsDescendantOf(window)) {
        cIYXWin* const owner = live ? window->GetOwnerWin() : nullptr;
        SetFocusWin(owner ? owner : static_cast<cIYXWin*>(mMainWin));
    }
    // 3. The mouse-over window is cleared without a message.
    if (mMouseOverWin && (!IsWinValid(mMouseOverWin) || mMouseOverWin == window ||
                          mMouseOverWin->IsDescendantOf(window))) {
        mMouseOverWin = nullptr;
    }
}

// ---- Routing -----------------------------------------------------------------------------------

cIYXWin* cYXWinMgrBase::GetWinAtPoint(int32_t x, int32_t y)
{
    return mMainWin ? mMainWin->GetChildAtPoint(x, y) : nullptr;
}

void cYXWinMgrBase::ConvertToWin(cIYXWin* window, cYXWinMessage* message)
{
    int32_t x = YXWinParamLow16(message->a);
    int32_t y = YXWinParamLow16(message->b);
    window->ScreenToLocal(&x, &y);
    message->a = YXWinParamFromInt(x);
    message->b = YXWinParamFromInt(y);
}

bool cYXWinMgrBase::DoMouseMessage(cYXWinMessage* message)
{
    if (!message) {
        return false;
    }
    // 1. The pointer left the canvas.
    if (message->type == kWinMsgMouseLeave) {
        if (!mCaptureWin) {
            SetMouseOverWin(nullptr);
        }
        return true;
    }
    // 2. The last position, in screen coordinates.
    const int32_t x = YXWinParamLow16(message->a);
    const int32_t y = YXWinParamLow16(message->b);
    mLastMouseX = x;
    mLastMouseY = y;
    mLastMouseFlags = YXWinParamHigh16(message->c);
    // 3. The capture window takes everything, directly.
    if (mCaptureWin) {
        const cJBAutoRefCount<cIYXWin> capture = mCaptureWin;
        if (message->type == kWinMsgMouseMove) {
            ConvertToWin(capture, message);
            SetMouseOverWin(capture);
            return capture->DoMessage(message);
        }
        if (!capture->IsEnabled()) {
            if (mMainWin) {
                SetMouseOverWin(mMainWin->GetChildAtPoint(x, y));
            }
            return false;
        }
        ConvertToWin(capture, message);
        if (message->type == kWinMsgLButtonDown || message->type == kWinMsgRButtonDown) {
            capture->BringToFront();
            SetFocusWin(capture);
        }
        SetMouseOverWin(capture);
        return capture->DoMessage(message);
    }
    // 4. A running modal window takes what falls inside it.
    if (mModalWin) {
        const cJBAutoRefCount<cIYXWin> modal = mModalWin;
        if (modal->ContainsScreenPoint(x, y) && modal->IsVisible() &&
            (message->type == kWinMsgMouseMove || modal->IsEnabled())) {
            return modal->DoMouseMessage(message);
        }
        if (mOptions.mouseOverOutsideModal && mMainWin) {
            SetMouseOverWin(mMainWin->GetChildAtPoint(x, y));
        }
        return false;
    }
    // 5. Down the tree from the main window.
    if (!mMainWin) {
        return false;
    }
    const cJBAutoRefCount<cIYXWin> main = mMainWin;
    return main->DoMouseMessage(message);
}

bool cYXWinMgrBase::DoKeyMessage(cYXWinMessage* message)
{
    if (!message) {
        return false;
    }
    // 1. The keyboard state.
    if (message->type == kWinMsgKeyDown) {
        mKeyboard.KeyDown(YXWinParam32(message->a));
    } else if (message->type == kWinMsgKeyUp) {
        mKeyboard.KeyUp(YXWinParam32(message->a));
    }
    // 2. The enabled focus window, else the enabled main window.
    cIYXWin* chosen = nullptr;
    if (mFocusWin && mFocusWin->IsEnabled()) {
        chosen = mFocusWin;
    } else if (mMainWin && mMainWin->IsEnabled()) {
        chosen = mMainWin;
    }
    if (!chosen) {
        return false;
    }
    const cJBAutoRefCount<cIYXWin> target = chosen;
    // 3. The preview: filters, then the target and its ancestors.
    cYXWinMessage preview(kWinMsgKeyPreview, YXWinPointerParam(chosen), message->type, YXWinPointerParam(message));
    if (DoMessageFilters(&preview)) {
        return true;
    }
    for (cIYXWin* window = chosen; window; window = window->GetParentWin()) {
        if (window->DoMessage(&preview)) {
            return true;
        }
    }
    // 4. The key message itself.
    if (chosen->DoMessage(message)) {
        return true;
    }
    // 5. Unhandled: up the chain to the modal window or the root, then the
    // filters.
    cYXWinMessage unhandled(kWinMsgKeyUnhandled, YXWinPointerParam(chosen), message->type, YXWinPointerParam(message));
    for (cIYXWin* window = chosen; window; window = window->GetParentWin()) {
        if (window->DoMessage(&unhandled)) {
            return true;
        }
        if (window == mModalWin) {
            break;
        }
    }
    return DoMessageFilters(&unhandled);
}

bool cYXWinMgrBase::DoMessageFilters(cYXWinMessage* message)
{
    // A filter may add or remove filters: the walk goes over a copy.
    const std::vector<cJBAutoRefCount<cIYXWinMessageFilter>> filters = mFilters;
    for (const cJBAutoRefCount<cIYXWinMessageFilter>& filter : filters) {
        if (filter->FilterWinMessage(nullptr, message)) {
            return true;
        }
    }
    return false;
}

void cYXWinMgrBase::AddMessageFilter(cIYXWinMessageFilter* filter)
{
    if (!filter || std::find(mFilters.begin(), mFilters.end(), filter) != mFilters.end()) {
        return;
    }
    mFilters.emplace_back(filter);
}

void cYXWinMgrBase::RemoveMessageFilter(cIYXWinMessageFilter* filter)
{
    const auto entry = std::find(mFilters.begin(), mFilters.end(), filter);
    if (entry != mFilters.end()) {
        const cJBAutoRefCount<cIYXWinMessageFilter> removed = *entry;
        mFilters.erase(entry);
    }
}

// ---- Mouse-over, capture, focus -------------------------------------------------------------

cIYXWin* cYXWinMgrBase::GetMouseOverWin()
{
    return mMouseOverWin;
}

bool cYXWinMgrBase::SetMouseOverWin(cIYXWin* window)
{
    if (window == mMouseOverWin) {
        return false;
    }
    if (mMouseOverWin && !IsWinValid(mMouseOverWin)) {
        mMouseOverWin = nullptr;
    }
    const cJBAutoRefCount<cIYXWin> next = IsWinValid(window) ? window : nullptr;
    const cJBAutoRefCount<cIYXWin> previous = mMouseOverWin;
    if (previous) {
        cYXWinMessage leave(kWinMsgMouseLeave, YXWinPointerParam(static_cast<cIYXWin*>(next)), 0, 0);
        previous->DoMessage(&leave);
    }
    if (next) {
        cYXWinMessage enter(kWinMsgMouseEnter, YXWinPointerParam(static_cast<cIYXWin*>(previous)), 0, 0);
        next->DoMessage(&enter);
    }
    mMouseOverWin = next;
    return true;
}

cIYXWin* cYXWinMgrBase::GetCaptureWin()
{
    return mCaptureWin;
}

bool cYXWinMgrBase::SetCaptureWin(cIYXWin* window)
{
    if (window == mCaptureWin || (mCaptureWin && !mOptions.captureReplaceable)) {
        return true;
    }
    const cJBAutoRefCount<cIYXWin> previous = mCaptureWin;
    mCaptureWin = window;
    const uintptr_t previousParam = YXWinPointerParam(static_cast<cIYXWin*>(previous));
    const uintptr_t nextParam = YXWinPointerParam(window);
    if (previous) {
        SendWinMessageArgs(previous, kWinMsgCaptureChanged, previousParam, nextParam, 0);
    }
    if (mCaptureWin) {
        const cJBAutoRefCount<cIYXWin> current = mCaptureWin;
        SendWinMessageArgs(current, kWinMsgCaptureChanged, previousParam, nextParam, 0);
    }
    return true;
}

bool cYXWinMgrBase::ReleaseCaptureWin(cIYXWin* window)
{
    if (!window || window != mCaptureWin) {
        return false;
    }
    SetCaptureWin(nullptr);
    SendMouseEvent(kWinMsgMouseMove, mLastMouseX, mLastMouseY, mLastMouseFlags);
    return true;
}

cIYXWin* cYXWinMgrBase::GetFocusWin()
{
    return mFocusWin;
}

cIYXWin* cYXWinMgrBase::SetFocusWin(cIYXWin* window)
{
    if (window == mFocusWin || !IsWinValid(window) || !window->IsFlagSet(winflag_acceptfocus)) {
        return mFocusWin;
    }
    const cJBAutoRefCount<cIYXWin> previous = mFocusWin;
    const cJBAutoRefCount<cIYXWin> next = window;
    if (previous) {
        SendWinMessageArgs(previous, kWinMsgLostFocus, YXWinPointerParam(window), 0, 0);
    }
    mFocusWin = window;
    SendWinMessageArgs(window, kWinMsgGotFocus, YXWinPointerParam(static_cast<cIYXWin*>(previous)), 0, 0);
    return mFocusWin;
}

cIYXKeyboard* cYXWinMgrBase::GetKeyboard()
{
    return &mKeyboard;
}

// ---- Cursor ----------------------------------------------------------------------------------

bool cYXWinMgrBase::ShowCursor(bool show)
{
    const cYXServicePtr<cIYXGraphicSystem, kYXGraphicSystemServiceID, kIID_cIYXGraphicSystem> graphicSystem;
    return graphicSystem && graphicSystem->ShowCursor(show);
}

cIYXCursorManager* cYXWinMgrBase::GetCursorManager()
{
    return mCursorManager;
}

void cYXWinMgrBase::GetCursorPos(int32_t* x, int32_t* y)
{
    if (x) {
        *x = mLastMouseX;
    }
    if (y) {
        *y = mLastMouseY;
    }
}

bool cYXWinMgrBase::GetCursorPosInWin(cIYXWin* window, int32_t* x, int32_t* y)
{
    if (!window) {
        return false;
    }
    GetCursorPos(x, y);
    return window->ScreenToLocal(x, y);
}

void cYXWinMgrBase::SetCursorPos(int32_t x, int32_t y)
{
    mLastMouseX = x;
    mLastMouseY = y;
}

// ---- Ticks -----------------------------------------------------------------------------------

void cYXWinMgrBase::AddTickWin(cIYXWin* window)
{
    if (IsWinValid(window)) {
        mTickSet.emplace(window->GetSerial(), window);
    }
}

void cYXWinMgrBase::RemoveTickWin(cIYXWin* window)
{
    const auto entry = std::find_if(mTickSet.begin(), mTickSet.end(),
                                    [window](const std::pair<const uint32_t, cIYXWin*>& held) {
                                        return held.second == window;
                                    });
    if (entry == mTickSet.end()) {
        return;
    }
    if (mTickCursor == entry) {
        ++mTickCursor;
    }
    mTickSet.erase(entry);
}

void cYXWinMgrBase::SendTicks()
{
    if (mTickSet.empty()) {
        return;
    }
    const uint32_t now = mClock.GetElapsed();
    mTickCursor = mTickSet.begin();
    while (mTickCursor != mTickSet.end()) {
        const uint32_t serial = mTickCursor->first;
        cIYXWin* const window = mTickCursor->second;
        ++mTickCursor;
        if (IsLiveEntry(window, serial)) {
            SendWinMessageArgs(window, kWinMsgTick, now, 0, 0);
        }
    }
}

// ---- Modal loop ------------------------------------------------------------------------------

void cYXWinMgrBase::SetModalResult(cIYXWin* window, uint32_t result)
{
    if (IsWinValid(window)) {
        mModalResults[window->GetSerial()] = {window, result};
    }
}

bool cYXWinMgrBase::IsInModal()
{
    return mModalDepth != 0;
}

int32_t cYXWinMgrBase::GetModalDepth()
{
    return mModalDepth;
}

uint32_t cYXWinMgrBase::DoModal(cIYXWin* window)
{
    // 1. The window, a place to show it and the older message server.
    if (!IsWinValid(window)) {
        return kYXModalFailed;
    }
    cIYXWin* const parent = window->GetParentWin();
    if (!IsWinValid(parent) && !IsWinValid(mMainWin)) {
        return kYXModalFailed;
    }
    const cYXMessageServerPtr server;
    if (!server) {
        return kYXModalFailed;
    }
    const cJBAutoRefCount<cIYXWin> oldFocus = mFocusWin;
    const cJBAutoRefCount<cIYXWin> previousModal = mModalWin;
    const bool hadLiveParent = IsWinValid(parent);
    const cJBAutoRefCount<cIYXWin> hold = window;
    const uintptr_t windowParam = YXWinPointerParam(window);
    server->MessageSend(cYXMessage(kYXMessageWinModalBegin, window->GetID(), windowParam,
                                   YXWinParamFromInt(mModalDepth)));
    uint32_t result = kYXModalFailed;
    if (!parent && !mMainWin->AddChild(window)) {
        server->MessageSend(cYXMessage(kYXMessageWinModalEnd, window->GetID(), windowParam,
                                       YXWinParamFromInt(mModalDepth)));
        return result;
    }
    SetFocusWin(window);
    if (mOptions.modalReleasesCapture && mCaptureWin != window) {
        SetCaptureWin(nullptr);
    }
    if (mOptions.modalShows) {
        window->Show(true);
    }
    if (mOptions.modalToFront) {
        window->BringToFront();
    }
    mModalWin = window;
    window->SetFlag(winflag_modal, true);
    ++mModalDepth;
    result = RunModalLoop(window, mFrameWork, kYXModalFailed, kYXModalQuit);
    --mModalDepth;
    window->SetFlag(winflag_modal, false);
    mModalWin = previousModal;
    // 9. An end request that arrived for the outer loop is replayed now.
    if (previousModal && IsWinValid(previousModal)) {
        const auto stored = mModalResults.find(previousModal->GetSerial());
        if (stored != mModalResults.end() && stored->second.window == previousModal) {
            const uint32_t storedResult = stored->second.result;
            mModalResults.erase(stored);
            EndModal(previousModal, storedResult);
        }
    }
    if (mOptions.modalAlwaysDetach || (mOptions.modalDetachIfAttached && !hadLiveParent)) {
        if (cIYXWin* const attachedTo = window->GetParentWin()) {
            attachedTo->RemoveChild(window);
        }
    }
    if (IsWinValid(oldFocus) && !window->IsAncestorOf(oldFocus)) {
        SetFocusWin(oldFocus);
    } else if (IsWinValid(mModalWin) && !window->IsAncestorOf(mModalWin)) {
        SetFocusWin(mModalWin);
    }
    if (mFrameWork) {
        mFrameWork->OnIdle();
    }
    server->MessageSend(cYXMessage(kYXMessageWinModalEnd, window->GetID(), windowParam,
                                   YXWinParamFromInt(mModalDepth)));
    return result;
}

int32_t cYXWinMgrBase::MessageBox(const char* text, const char* caption, uint32_t style)
{
    cIYXWinMsgBox* box = nullptr;
    // A handler of the request may supply its own box.
    const cYXMessageServer2Ptr server2;
    if (server2) {
        const cJBAutoRefCount<cJBMessage2Standard> request(new cJBMessage2Standard());
        request->SetType(kYXMessageWinMsgBoxRequest);
        request->SetData1(kIID_cIYXWinMsgBox);
        request->SetVoid2(&box);
        server2->MessageSend(request);
    }
    if (!box) {
        cIYXCOM* const registry = mFrameWork ? mFrameWork->GetCOM() : nullptr;
        void* created = nullptr;
        if (registry && registry->GetClassObject(kCLSID_cYXWinMsgBox, kIID_cIYXWinMsgBox, &created)) {
            box = static_cast<cIYXWinMsgBox*>(created);
        }
    }
    if (!box) {
        return -1;
    }
    const cJBAutoRefCount<cIYXWinMsgBox> held(box);
    box->Release();
    cIYXWin* const window = box->Setup(text, caption, style) ? box->GetWin() : nullptr;
    if (!window) {
        return -1;
    }
    const uint32_t result = DoModal(window);
    window->Shutdown();
    return static_cast<int32_t>(result);
}

// ---- Reserved --------------------------------------------------------------------------------

bool cYXWinMgrBase::Reserved1()
{
    return false;
}

bool cYXWinMgrBase::Reserved2()
{
    return false;
}

bool cYXWinMgrBase::Reserved3()
{
    return false;
}

void cYXWinMgrBase::Reserved4() {}

bool cYXWinMgrBase::Reserved5()
{
    return false;
}

void cYXWinMgrBase::Reserved6() {}

bool cYXWinMgrBase::Reserved7()
{
    return false;
}

void cYXWinMgrBase::Reserved8() {}

void cYXWinMgrBase::Reserved9() {}
