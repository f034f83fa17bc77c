#include "YXFrame/Windows/YXWinMgrW32.h"

#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXIFrameWork.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "mac/include/Win32Cursor.h"
#include "mac/include/Win32Input.h"
#include "mac/include/Win32Threads.h"
#include "mac/include/Win32User.h"

namespace {

constexpr size_t kW32SubscriptionCount = 3;

struct sW32InputCode {
    uint32_t type;
    uint32_t code;
};

constexpr sW32InputCode kW32InputCodes[] = {
    {kWinMsgKeyDown, 0x100},     {kWinMsgKeyUp, 0x101},       {kWinMsgLButtonDown, 0x201},
    {kWinMsgRButtonDown, 0x204}, {kWinMsgLButtonUp, 0x202},   {kWinMsgRButtonUp, 0x205},
    {kWinMsgMouseMove, 0x200},   {kWinMsgMouseWheel, 0x20a},  {kWinMsgEndModal, kYXPlatformEndModal},
    {kWinMsgActivateApp, 0x1c},
};

// Asks a canvas message for one of its interfaces; the holder releases it.
template <class Interface>
class cW32MessageFace {
public:
    cW32MessageFace(cIYXMessage2* message, uint32_t iid)
    {
        void* face = nullptr;
        if (message && message->QueryInterface(iid, &face)) {
            mFace = static_cast<Interface*>(face);
        }
    }
    ~cW32MessageFace()
    {
        if (mFace) {
            mFace->Release();
        }
    }
    cW32MessageFace(const cW32MessageFace&) = delete;
    cW32MessageFace& operator=(const cW32MessageFace&) = delete;

    Interface* operator->() const { return mFace; }
    explicit operator bool() const { return mFace != nullptr; }

private:
    Interface* mFace = nullptr;
};

} // namespace

uint32_t YXPlatformInputCode(uint32_t type)
{
    for (const sW32InputCode& entry : kW32InputCodes) {
        if (entry.type == type) {
            return entry.code;
        }
    }
    return 0;
}

uintptr_t YXPlatformMouseFlags(uintptr_t modifiers)
{
    uintptr_t flags = 0;
    if (modifiers & kWinModShift) {
        flags |= 0x4;
    }
    if (modifiers & kWinModControl) {
        flags |= 0x8;
    }
    if (modifiers & kWinModLeftButton) {
        flags |= 0x1;
    }
    if (modifiers & kWinModRightButton) {
        flags |= 0x2;
    }
    if (modifiers & kWinModMiddleButton) {
        flags |= 0x10;
    }
    return flags;
}

cYXWinMgrW32::cYXWinMgrW32(nPlatform::Clock* clock)
    : cYXWinMgrBase(clock), mCanvasTarget(this), mMouseTarget(this), mKeyTarget(this)
{
}

cYXWinMgrW32::~cYXWinMgrW32()
{
    Shutdown();
}

cYXWinMgrW32::sSubscription cYXWinMgrW32::Subscriptions(size_t index)
{
    const sSubscription subscriptions[kW32SubscriptionCount] = {
        {&mCanvasTarget, kYXCanvasMessageType},
        {&mMouseTarget, kYXCanvasMouseMessageType},
        {&mKeyTarget, kYXCanvasKeyMessageType},
    };
    return subscriptions[index];
}

// ---- Service -------------------------------------------------------------------------------

bool cYXWinMgrW32::Init()
{
    if (mStarted) {
        return true;
    }
    cYXWinMgrBase::Init();
    if (!mCanvas) {
        const cYXServicePtr<cIYXGraphicSystem, kYXGraphicSystemServiceID, kIID_cIYXGraphicSystem> graphicSystem;
        mCanvas = graphicSystem ? graphicSystem->GetCanvas() : nullptr;
        void* server = nullptr;
        if (mCanvas && mCanvas->QueryInterface(kIID_cIYXCanvasMessaging, &server)) {
            mCanvasServer = static_cast<cIYXCanvasMessaging*>(server);
            mCanvasServer->Release();
            for (size_t index = 0; index < kW32SubscriptionCount; ++index) {
                const sSubscription subscription = Subscriptions(index);
                mCanvasServer->AddNotification(subscription.target, subscription.type);
            }
        }
    }
    mStarted = true;
    return true;
}

bool cYXWinMgrW32::Shutdown()
{
    if (!mStarted) {
        return true;
    }
    mCanvas = nullptr;
    if (mCanvasServer) {
        for (size_t index = 0; index < kW32SubscriptionCount; ++index) {
            const sSubscription subscription = Subscriptions(index);
            mCanvasServer->RemoveNotification(subscription.target, subscription.type);
        }
        mCanvasServer = nullptr;
    }
    cYXWinMgrBase::Shutdown();
    mStarted = false;
    return true;
}

// ---- Main window and canvas ------------------------------------------------------------------

bool cYXWinMgrW32::SetMainWin(cIYXWin* window)
{
    if (window == GetMainWin()) {
        return true;
    }
    if (IsInitialized()) {
        if (cIYXWin* const capture = GetCaptureWin()) {
            ReleaseCaptureWin(capture);
        }
    }
    StoreMainWin(window);
    if (IsInitialized() && window) {
        const cJBAutoRefCount<cIYXWin> main = window;
        FitMainWinToCanvas();
        main->Init();
        SetFocusWin(main);
    }
    return true;
}

void cYXWinMgrW32::FitMainWinToCanvas()
{
    cIYXWin* const main = GetMainWin();
    if (!mCanvas || !main) {
        return;
    }
    sYXRect rect = {0, 0, 0, 0};
    mCanvas->GetScreenRect(&rect);
    main->SetArea(0, 0, rect.right - rect.left, rect.bottom - rect.top);
}

uint32_t cYXWinMgrW32::QueryCanvas()
{
    return mCanvas ? mCanvas->Query() : 0;
}

cIYXUnknown* cYXWinMgrW32::GetCanvas()
{
    return mCanvas;
}

// ---- Input going out -----------------------------------------------------------------------

bool cYXWinMgrW32::SendInputEvent(uint32_t type, uintptr_t flags, uintptr_t value)
{
    const bool mouse = type >= kWinMsgLButtonDown && type <= kWinMsgMouseWheel;
    if (!mCanvas) {
        return false;
    }
    // Three 64-bit words, so that a pointer in the flags (the end of a modal
    // loop carries its window) reaches the platform whole.
    const uint64_t words[3] = {YXPlatformInputCode(type), mouse ? YXPlatformMouseFlags(flags) : flags, value};
    const cJBAutoRefCount<cIYXVariant> input = new cJBVariant(words, sizeof words, cIYXVariant::kTypeUint64);
    const cJBAutoRefCount<cIYXCanvas> canvas = mCanvas;
    return canvas->PostWindowMessage(input);
}

// ---- Cursor ----------------------------------------------------------------------------------

bool cYXWinMgrW32::ShowCursor(bool show)
{
    ::ShowCursor(show ? TRUE : FALSE);
    return cYXWinMgrBase::ShowCursor(show);
}

void cYXWinMgrW32::SetCursorPos(int32_t x, int32_t y)
{
    cYXWinMgrBase::SetCursorPos(x, y);
    cIYXFrameWork* const frameWork = YXFrameWork();
    void* face = nullptr;
    if (!frameWork || !frameWork->QueryInterface(kIID_cIYXFrameWorkW32, &face)) {
        return;
    }
    cIYXFrameWorkW32* const application = static_cast<cIYXFrameWorkW32*>(face);
    const HWND window = application->GetMainWindow();
    application->Release();
    if (!window) {
        return;
    }
    POINT point = {x, y};
    if (ClientToScreen(window, &point)) {
        ::SetCursorPos(point.x, point.y);
    }
}

// ---- Input coming in -----------------------------------------------------------------------

bool cYXWinMgrW32::cMouseMessageTarget::DoMessage(cIYXMessage2* message)
{
    const cW32MessageFace<cIYXMouseMessage> mouse(message, kIID_cIYXMouseMessage);
    if (!mouse) {
        return false;
    }
    const uint64_t position = mouse->GetPosition();
    cYXWinMessage windowMessage(mouse->GetKind(), YXWinParamFromInt(YXMousePositionX(position)),
                                YXWinParamFromInt(YXMousePositionY(position)),
                                YXWinPackMouseFlags(mouse->GetModifiers(), mouse->GetWheelDelta()));
    mManager->DoMouseMessage(&windowMessage);
    return true;
}

bool cYXWinMgrW32::cKeyMessageTarget::DoMessage(cIYXMessage2* message)
{
    const cW32MessageFace<cIYXKeyMessage> key(message, kIID_cIYXKeyMessage);
    if (!key) {
        return false;
    }
    cYXWinMessage windowMessage(key->GetKind(), key->GetKey(), key->GetModifiers(), key->GetRepeatCount());
    mManager->DoKeyMessage(&windowMessage);
    return true;
}

bool cYXWinMgrW32::cCanvasMessageTarget::DoMessage(cIYXMessage2* message)
{
    const cW32MessageFace<cIYXCanvasMessage> canvasMessage(message, kIID_cIYXCanvasMessage);
    if (!canvasMessage) {
        return false;
    }
    mManager->OnCanvasMessage(canvasMessage->GetKind());
    return true;
}

void cYXWinMgrW32::OnCanvasMessage(uint32_t kind)
{
    if (YXCanvasKindIsSizeChange(kind)) {
        FitMainWinToCanvas();
        return;
    }
    switch (kind) {
    case kYXCanvasActivated:
        PostWinMessageArgs(nullptr, kWinMsgActivateApp, 1, 0, 0);
        break;
    case kYXCanvasDeactivated:
        // The capture goes before anyone hears of the deactivation.
        SetCaptureWin(nullptr);
        PostWinMessageArgs(nullptr, kWinMsgActivateApp, 0, 0, 0);
        break;
    case kYXCanvasNeedsPaint:
        DrawMainWinNow();
        break;
    default:
        break;
    }
}

// ---- Modal loop ------------------------------------------------------------------------------

bool cYXWinMgrW32::IsModalWinLive(cIYXWin* window, bool startedInitialized)
{
    // The loop holds the window, so a destroyed window stays registered
    // until the loop lets go of it: its shutdown is what shows.
    return IsWinValid(window) && !IsDestroyQueued(window) &&
           (!startedInitialized || window->IsFlagSet(winflag_initialized));
}

uint32_t cYXWinMgrW32::RunModalLoop(cIYXWin* window, cIYXFrameWork* frameWork, uint32_t failResult,
                                    uint32_t quitResult)
{
    const bool startedInitialized = window && window->IsFlagSet(winflag_initialized);
    for (uint32_t pass = 0;; ++pass) {
        // A window destroyed or shut down without an end message would leave
        // the loop spinning until the program quits.
        if (!IsModalWinLive(window, startedInitialized)) {
            return failResult;
        }
        if (frameWork) {
            frameWork->OnIdle();
        }
        if (pass % 4 == 0) {
            Sleep(0);
        }
        MSG message{};
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // The quit stays for the loop outside.
                PostMessage(message.hwnd, WM_QUIT, message.wParam, message.lParam);
                return quitResult;
            }
            if (message.message == kYXPlatformEndModal) {
                cIYXWin* const ended = YXWinParamPointer<cIYXWin>(message.wParam);
                const uint32_t result = static_cast<uint32_t>(message.lParam);
                if (ended == window) {
                    return result;
                }
                SetModalResult(ended, result);
                continue;
            }
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
}
