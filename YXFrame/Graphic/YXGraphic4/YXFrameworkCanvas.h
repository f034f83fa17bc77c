#pragma once

// The framework canvas service: it listens to the game window's canvas,
// mouse and key events and to the current device's events, turns each into
// a small framework message and sends it through the message server, where
// the window system's targets receive it. It also shows the game window to
// framework code through the older canvas interfaces.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Events/YXBehavior.h"
#include "YXFrame/Dranny/Events/YXBehaviorAttributes.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Graphic/Draw/YXCanvasInterfaces.h"
#include "YXFrame/Graphic/YXGraphic4/YXCanvas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace nYXGraphic4 {

constexpr uint32_t kCLSID_cYXCanvas = 0x445FABBB;

// What the three canvas messages share: the message type, the kind (-1
// until set) and a plain reference count. Each message lives in a block of
// its own exact size from malloc and goes back with free.
template <class Face, uint32_t FaceId, uint32_t MessageType>
class cYXCanvasMessageT : public cIYXMessage2, public Face {
public:
    static void* operator new(size_t size);
    static void operator delete(void* block) { std::free(block); }

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return ++mCount; }
    // Frees the message when the count was 1 or less.
    uint32_t Release() override;

    bool Create(uint32_t iid, void** out) override;
    uint32_t GetType() override { return mType; }
    void SetType(uint32_t type) override { mType = type; }
    bool IsType(cIYXMessage2* other) override { return other && other->GetType() == mType; }
    bool TypeLess(cIYXMessage2* other) override { return other && mType < other->GetType(); }

    uint32_t GetKind() override { return static_cast<uint32_t>(mKind); }

protected:
    virtual ~cYXCanvasMessageT() = default;

    uint32_t mCount = 0;
    uint32_t mType = MessageType;
    int32_t mKind = -1;
};

// Activation, deactivation, a scene to draw, a device made or reset.
class cYXCanvasMessage final
    : public cYXCanvasMessageT<cIYXCanvasMessage, kIID_cIYXCanvasMessage, kYXCanvasMessageType> {
public:
    void SetKind(uint32_t kind) override { mKind = static_cast<int32_t>(kind); }
};

class cYXMouseMessage final
    : public cYXCanvasMessageT<cIYXMouseMessage, kIID_cIYXMouseMessage, kYXCanvasMouseMessageType> {
public:
    void Set(uint32_t kind, int32_t x, int32_t y, uint32_t modifiers, int32_t wheelDelta) override;
    uint64_t GetPosition() override { return YXMousePosition(mX, mY); }
    int32_t GetWheelDelta() override { return mWheelDelta; }
    uint32_t GetModifiers() override { return mModifiers; }

private:
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWheelDelta = 0;
    uint32_t mModifiers = 0;
};

class cYXKeyMessage final : public cYXCanvasMessageT<cIYXKeyMessage, kIID_cIYXKeyMessage, kYXCanvasKeyMessageType> {
public:
    void Set(uint32_t kind, uint32_t key, uint32_t modifiers, uint32_t repeatCount) override;
    uint32_t GetKey() override { return mKey; }
    uint32_t GetModifiers() override { return mModifiers; }
    uint32_t GetRepeatCount() override { return mRepeatCount; }

private:
    uint32_t mKey = 0;
    uint32_t mModifiers = 0;
    uint32_t mRepeatCount = 0;
};

// The behaviour face of the canvas service, carrying its event attributes.
class cIYXCanvasBehavior : public nYXEvent::cIAbstractBehaviorType {
public:
    typedef cYXCanvasAttributes cAttributes;

protected:
    ~cIYXCanvasBehavior() = default;
};

class cYXCanvas final : public nYXEvent::cAbstractBehaviorTypeT<cIYXCanvasBehavior, nYXEvent::cRefMultiThreaded>,
                        public cIYXCanvas,
                        public cIYXCanvasW32,
                        public cIYXCanvasMessaging,
                        public cIYXSystemService {
public:
    typedef nYXEvent::cAbstractBehaviorTypeT<cIYXCanvasBehavior, nYXEvent::cRefMultiThreaded> tBehavior;

    static constexpr int32_t kPriority = 1499998;

    cYXCanvas() = default;
    cYXCanvas(const cYXCanvas&) = delete;
    cYXCanvas& operator=(const cYXCanvas&) = delete;

    // The class factory: a new canvas with a count of 0.
    static cIYXUnknown* Create();

    bool QueryInterface(uint32_t iid, void** out) override { return tBehavior::QueryInterface(iid, out); }
    uint32_t AddRef() override { return tBehavior::AddRef(); }
    uint32_t Release() override { return tBehavior::Release(); }

    void HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                            nYXEvent::cIAbstractBehaviorType* sender) override;

    // cIYXCanvas
    uint32_t Query() override { return 1; }
    bool IsConnected() override { return mConnected; }
    bool Close() override { return Shutdown(); }
    void SetWindowRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void GetScreenRect(sYXRect* out) override;
    void RefreshStyle() override;
    void SetTitle(const cIYXString& title) override;
    int32_t GetMouseX() override { return mMouseX; }
    int32_t GetMouseY() override { return mMouseY; }
    bool PostWindowMessage(cIYXUnknown* object) override;
    void* const* GetWindowHandlePointer() override;

    // cIYXCanvasW32
    cIYXCanvas* AsCanvas() override { return this; }
    void* GetHWND() override;
    uint16_t GetWindowClass() override;
    bool SetMessageFilter(cIYXWinProcFilterW32* filter, bool add) override;

    // cIYXCanvasMessaging
    cIYXMessageServer2* GetMessageServer() override { return mServer; }
    bool AddNotification(cIYXMessageTarget2* target, uint32_t type) override;
    bool RemoveNotification(cIYXMessageTarget2* target, uint32_t type) override;

    // cIYXSystemService
    uint32_t GetServiceID() override { return mServiceID; }
    void SetServiceID(uint32_t id) override { mServiceID = id; }
    int32_t GetServicePriority() override { return kPriority; }
    bool IsServiceRunning() override { return mRunning; }
    void SetServiceRunning(bool running) override { mRunning = running; }
    bool Init() override;
    bool Shutdown() override;
    bool OnTick(uint32_t) override { return true; }
    bool OnIdle(int32_t) override { return true; }
    int32_t GetServiceTickPriority() override { return kPriority; }

protected:
    void* FindInterface(uint32_t iid) override;

private:
    ~cYXCanvas() override = default;

    // The window canvas's platform face, without a reference; null without
    // one.
    cICanvasW32* CanvasW32();
    // Sends the message once through the server and lets it go.
    void Send(cIYXMessage2* message);
    void SendCanvasMessage(uint32_t kind);

    uint32_t mServiceID = kServiceID_cYXCanvas;
    bool mRunning = false;
    bool mConnected = false;
    int32_t mMouseX = 0;
    int32_t mMouseY = 0;
    cJBAutoRefCount<cICanvas> mCanvas;
    cJBAutoRefCount<cIYXMessageServer2> mServer;
};

} // namespace nYXGraphic4
