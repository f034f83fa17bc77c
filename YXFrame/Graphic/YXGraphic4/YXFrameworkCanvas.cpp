#include "YXFrame/Graphic/YXGraphic4/YXFrameworkCanvas.h"

#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Events/YXConnectionManager.h"
#include "YXFrame/Dranny/Framework/YXIFrameWork.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicEvents.h"
#include "mac/include/Win32User.h"

#include <cstdlib>
#include <new>

namespace nYXGraphic4 {

namespace {

// SWP_NOZORDER | SWP_NOACTIVATE.
constexpr UINT kCanvasPlaceFlags = 0x14;

// The game window's handle as the canvas last reported it: framework code
// keeps the variable's address.
void*& CanvasWindowHandle()
{
    static void* handle = nullptr;
    return handle;
}

// The service of the id asked for iid, with a reference; null without it.
template <class Interface>
Interface* CanvasService(uint32_t serviceId, uint32_t iid)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    void* service = nullptr;
    if (!frameWork || !frameWork->GetSystemService(serviceId, iid, &service)) {
        return nullptr;
    }
    return static_cast<Interface*>(service);
}

} // namespace

// ---- The messages ----------------------------------------------------------------------

template <class Face, uint32_t FaceId, uint32_t MessageType>
void* cYXCanvasMessageT<Face, FaceId, MessageType>::operator new(size_t size)
{
    void* const block = std::malloc(size);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

template <class Face, uint32_t FaceId, uint32_t MessageType>
bool cYXCanvasMessageT<Face, FaceId, MessageType>::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (iid == kIID_cIYXUnknown || iid == kIID_cIYXMessage2) {
        *out = static_cast<cIYXMessage2*>(this);
    } else if (iid == FaceId) {
        *out = static_cast<Face*>(this);
    } else {
        return false;
    }
    AddRef();
    return true;
}

template <class Face, uint32_t FaceId, uint32_t MessageType>
uint32_t cYXCanvasMessageT<Face, FaceId, MessageType>::Release()
{
    if (mCount <= 1) {
        delete this;
        return 0;
    }
    return --mCount;
}

template <class Face, uint32_t FaceId, uint32_t MessageType>
bool cYXCanvasMessageT<Face, FaceId, MessageType>::Create(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    // A new message of the same class; freed again when it lacks iid.
    cIYXMessage2* made = nullptr;
    if (MessageType == kYXCanvasMessageType) {
        made = new cYXCanvasMessage();
    } else if (MessageType == kYXCanvasMouseMessageType) {
        made = new cYXMouseMessage();
    } else {
        made = new cYXKeyMessage();
    }
    made->AddRef();
    const bool answered = made->QueryInterface(iid, out);
    made->Release();
    if (!answered) {
        *out = nullptr;
    }
    return answered;
}

void cYXMouseMessage::Set(uint32_t kind, int32_t x, int32_t y, uint32_t modifiers, int32_t wheelDelta)
{
    mKind = static_cast<int32_t>(kind);
    mX = x;
    mY = y;
    mModifiers = modifiers;
    mWheelDelta = wheelDelta;
}

void cYXKeyMessage::Set(uint32_t kind, uint32_t key, uint32_t modifiers, uint32_t repeatCount)
{
    mKind = static_cast<int32_t>(kind);
    mKey = key;
    mModifiers = modifiers;
    mRepeatCount = repeatCount;
}

template class cYXCanvasMessageT<cIYXCanvasMessage, kIID_cIYXCanvasMessage, kYXCanvasMessageType>;
template class cYXCanvasMessageT<cIYXMouseMessage, kIID_cIYXMouseMessage, kYXCanvasMouseMessageType>;
template class cYXCanvasMessageT<cIYXKeyMessage, kIID_cIYXKeyMessage, kYXCanvasKeyMessageType>;

// ---- cYXCanvas -------------------------------------------------------------------------

cIYXUnknown* cYXCanvas::Create()
{
    return static_cast<cIYXCanvas*>(new cYXCanvas());
}

void* cYXCanvas::FindInterface(uint32_t iid)
{
    switch (iid) {
    case kIID_cIYXCanvas:
        return static_cast<cIYXCanvas*>(this);
    case kIID_cIYXCanvasW32:
        return static_cast<cIYXCanvasW32*>(this);
    case kIID_cIYXCanvasMessaging:
        return static_cast<cIYXCanvasMessaging*>(this);
    case kIID_cIYXSystemService:
        return static_cast<cIYXSystemService*>(this);
    default:
        return tBehavior::FindInterface(iid);
    }
}

bool cYXCanvas::Init()
{
    mServer = nullptr;
    cIYXMessageServer2* const server =
        CanvasService<cIYXMessageServer2>(kServiceID_cYXMessageServer2, kIID_cIYXMessageServer2);
    if (!server) {
        return false;
    }
    mServer = server;
    server->Release();

    cICanvas* const canvas = CanvasService<cICanvas>(kServiceID_cCanvasW32, kIID_cICanvas);
    if (!canvas) {
        Shutdown();
        return false;
    }
    mCanvas = canvas;
    canvas->Release();

    cIGraphicSystem* const system = CanvasService<cIGraphicSystem>(kServiceID_cGraphicSystemDX, kIID_cIGraphicSystem);
    if (!system) {
        Shutdown();
        return false;
    }

    mConnected = true;
    for (const uint32_t id : {kNotifyCurrentDeviceEvent, kNotifyCurrentDeviceRenderSceneEvent}) {
        system->ConnectTarget(id, BehaviorBase(), id);
    }
    system->Release();
    for (const uint32_t id : {kNotifyCanvasEvent, kNotifyMouseEvent, kNotifyKeyEvent}) {
        mCanvas->ConnectTarget(id, BehaviorBase(), id);
    }
    return true;
}

bool cYXCanvas::Shutdown()
{
    mConnected = false;
    if (nYXEvent::cIConnectionManager* const manager = ConnectionManager()) {
        manager->DisconnectAll(BehaviorBase());
    }
    mCanvas = nullptr;
    mServer = nullptr;
    return true;
}

cICanvasW32* cYXCanvas::CanvasW32()
{
    void* face = nullptr;
    if (!mCanvas || !mCanvas->QueryInterface(kIID_cICanvasW32, &face)) {
        return nullptr;
    }
    cICanvasW32* const canvas = static_cast<cICanvasW32*>(face);
    canvas->Release();
    return canvas;
}

void cYXCanvas::SetWindowRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (cICanvasW32* const canvas = CanvasW32()) {
        SetWindowPos(canvas->GetHWND(), nullptr, left, top, right - left, bottom - top, kCanvasPlaceFlags);
    }
}

void cYXCanvas::GetScreenRect(sYXRect* out)
{
    if (!out) {
        return;
    }
    const RECT rect = mCanvas ? mCanvas->GetClientScreenRect() : RECT{0, 0, 0, 0};
    *out = sYXRect{rect.left, rect.top, rect.right, rect.bottom};
}

void cYXCanvas::RefreshStyle()
{
    if (mCanvas) {
        mCanvas->SetStyle(0xFFFFFFFFu);
    }
}

void cYXCanvas::SetTitle(const cIYXString& title)
{
    if (mCanvas) {
        mCanvas->SetTitle(title.ToChar());
    }
}

bool cYXCanvas::PostWindowMessage(cIYXUnknown* object)
{
    void* face = nullptr;
    if (!object || !object->QueryInterface(kIID_cIYXVariant, &face)) {
        return false;
    }
    cIYXVariant* const variant = static_cast<cIYXVariant*>(face);
    const uint16_t type = variant->GetType();
    const bool enough = variant->GetCount() > 2;
    uint64_t words[3] = {0, 0, 0};
    bool held = false;
    if (enough && type == (cIYXVariant::kTypeArray | cIYXVariant::kTypeUint32)) {
        const uint32_t* const values = static_cast<const uint32_t*>(variant->ValVoidPtr());
        words[0] = values[0];
        words[1] = values[1];
        words[2] = values[2];
        held = true;
    } else if (enough && type == (cIYXVariant::kTypeArray | cIYXVariant::kTypeUint64)) {
        // Pointer-sized parameters travel as 64-bit words so that a pointer
        // is not cut in half.
        const uint64_t* const values = static_cast<const uint64_t*>(variant->ValVoidPtr());
        words[0] = values[0];
        words[1] = values[1];
        words[2] = values[2];
        held = true;
    }
    variant->Release();
    cICanvasW32* const canvas = CanvasW32();
    if (!held || !canvas) {
        return false;
    }
    return PostMessage(canvas->GetHWND(), static_cast<UINT>(words[0]), static_cast<WPARAM>(words[1]),
                       static_cast<LPARAM>(words[2])) != 0;
}

void* const* cYXCanvas::GetWindowHandlePointer()
{
    CanvasWindowHandle() = GetHWND();
    return &CanvasWindowHandle();
}

void* cYXCanvas::GetHWND()
{
    cICanvasW32* const canvas = CanvasW32();
    return canvas ? canvas->GetHWND() : nullptr;
}

uint16_t cYXCanvas::GetWindowClass()
{
    cICanvasW32* const canvas = CanvasW32();
    return canvas ? static_cast<uint16_t>(canvas->GetWindowClass()) : 0;
}

bool cYXCanvas::SetMessageFilter(cIYXWinProcFilterW32* filter, bool add)
{
    cICanvasW32* const canvas = CanvasW32();
    return canvas && canvas->SetMessageFilter(filter, add);
}

bool cYXCanvas::AddNotification(cIYXMessageTarget2* target, uint32_t type)
{
    return mServer && mServer->AddNotification(target, type);
}

bool cYXCanvas::RemoveNotification(cIYXMessageTarget2* target, uint32_t type)
{
    return mServer && mServer->RemoveNotification(target, type);
}

void cYXCanvas::Send(cIYXMessage2* message)
{
    message->AddRef();
    if (mServer) {
        mServer->MessageSend(message);
    }
    message->Release();
}

void cYXCanvas::SendCanvasMessage(uint32_t kind)
{
    cYXCanvasMessage* const message = new cYXCanvasMessage();
    message->SetKind(kind);
    Send(message);
}

void cYXCanvas::HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                                   nYXEvent::cIAbstractBehaviorType* sender)
{
    tBehavior::HandleNotification(id, index, event, sender);
    switch (id) {
    case kNotifyCanvasEvent:
        if (event.EventType() == cCanvasEvent::kEventType) {
            switch (static_cast<const cCanvasEvent&>(event).kind) {
            case 0:
                SendCanvasMessage(1);
                break;
            case kCanvasWindowActivated:
            case kCanvasApplicationActivated:
                SendCanvasMessage(kYXCanvasActivated);
                break;
            case kCanvasWindowDeactivated:
            case kCanvasApplicationDeactivated:
                SendCanvasMessage(kYXCanvasDeactivated);
                break;
            default:
                break;
            }
        }
        break;
    case kNotifyMouseEvent:
        if (event.EventType() == cMouseEvent::kEventType) {
            // The double-click flag and the float wheel amount stay behind.
            const cMouseEvent& mouse = static_cast<const cMouseEvent&>(event);
            mMouseX = mouse.x;
            mMouseY = mouse.y;
            cYXMouseMessage* const message = new cYXMouseMessage();
            message->Set(mouse.kind, mouse.x, mouse.y, mouse.modifiers, mouse.wheelDelta);
            Send(message);
        }
        break;
    case kNotifyKeyEvent:
        if (event.EventType() == cKeyEvent::kEventType) {
            const cKeyEvent& key = static_cast<const cKeyEvent&>(event);
            if (key.kind == kKeyCharacter || key.kind == kKeyDown || key.kind == kKeyUp) {
                cYXKeyMessage* const message = new cYXKeyMessage();
                message->Set(key.kind, key.key, key.modifiers, key.repeatCount);
                Send(message);
            }
        }
        break;
    case kNotifyCurrentDeviceRenderSceneEvent:
        if (event.EventType() == cDeviceRenderSceneEvent::kEventType &&
            static_cast<const cDeviceRenderSceneEvent&>(event).kind == kRenderSceneBegin) {
            SendCanvasMessage(kYXCanvasNeedsPaint);
        }
        break;
    case kNotifyCurrentDeviceEvent:
        if (event.EventType() == cDeviceEvent::kEventType &&
            static_cast<const cDeviceEvent&>(event).kind == kDeviceCreatedOrReset) {
            SendCanvasMessage(5);
        }
        break;
    default:
        break;
    }
}

} // namespace nYXGraphic4
