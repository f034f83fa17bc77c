#pragma once

// Test doubles of the window system: the canvas with its events and the
// graphic system that holds it, a window that writes every handler call
// into a shared trace, and the framework a test runs in.

#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"
#include "YXFrame/Graphic/Draw/YXCanvasInterfaces.h"
#include "YXFrame/Graphic/Draw/YXGraphicSystemInterfaces.h"
#include "YXFrame/Graphic/Font/YXFont.h"
#include "YXFrame/Windows/YXWin.h"
#include "YXFrame/Windows/YXWinSoundServices.h"
#include "YXFrame/Windows/YXWinMgrW32.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

// One input event the manager handed to the canvas: the platform message
// code and its two parameters.
struct sInputEvent {
    uint32_t code;
    uintptr_t flags;
    uintptr_t value;

    bool operator==(const sInputEvent& other) const
    {
        return code == other.code && flags == other.flags && value == other.value;
    }
};

// A canvas event as the canvas sends it: a framework message of one of the
// three canvas message types that answers the matching event interface.
class cCanvasEventDouble
    : public cJBUnknownT<cJBCountPlain, cIYXMessage2, cIYXCanvasMessage, cIYXMouseMessage, cIYXKeyMessage> {
public:
    explicit cCanvasEventDouble(uint32_t messageType) : mMessageType(messageType) {}

    bool Create(uint32_t, void**) override { return false; }
    uint32_t GetType() override { return mMessageType; }
    void SetType(uint32_t type) override { mMessageType = type; }
    bool IsType(cIYXMessage2* other) override { return other && other->GetType() == mMessageType; }
    bool TypeLess(cIYXMessage2* other) override { return other && mMessageType < other->GetType(); }

    // One kind for the three faces: the canvas message's kind, the mouse
    // or key message's type.
    void SetKind(uint32_t value) override { kind = value; }
    uint32_t GetKind() override { return kind; }
    void Set(uint32_t value, int32_t xIn, int32_t yIn, uint32_t modifiersIn, int32_t wheelIn) override
    {
        kind = value;
        x = xIn;
        y = yIn;
        modifiers = modifiersIn;
        wheel = wheelIn;
    }
    uint64_t GetPosition() override { return YXMousePosition(x, y); }
    int32_t GetWheelDelta() override { return wheel; }
    uint32_t GetModifiers() override { return modifiers; }
    void Set(uint32_t value, uint32_t keyIn, uint32_t modifiersIn, uint32_t repeatCount) override
    {
        kind = value;
        key = keyIn;
        modifiers = modifiersIn;
        keyData = repeatCount;
    }
    uint32_t GetKey() override { return key; }
    uint32_t GetRepeatCount() override { return keyData; }

    uint32_t kind = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;
    uint32_t modifiers = 0;
    uint32_t key = 0;
    uint32_t keyData = 0;

private:
    uint32_t mMessageType;
};

// The canvas: a rectangle, a query answer, injected input recorded and
// posted to the platform's queue as the platform message it names, and a
// message server whose subscribers the test sends canvas events.
class cCanvasDouble : public cJBUnknownT<cJBCountPlain, cIYXCanvas, cIYXCanvasMessaging> {
public:
    void GetScreenRect(sYXRect* out) override { *out = rect; }
    uint32_t Query() override { return queryAnswer; }
    bool IsConnected() override { return true; }
    bool Close() override { return true; }
    void SetWindowRect(int32_t, int32_t, int32_t, int32_t) override {}
    void RefreshStyle() override {}
    void SetTitle(const cIYXString&) override {}
    int32_t GetMouseX() override { return 0; }
    int32_t GetMouseY() override { return 0; }
    // Records the three words and posts them to the platform's queue.
    bool PostWindowMessage(cIYXUnknown* object) override;
    void* const* GetWindowHandlePointer() override { return &window; }
    cIYXMessageServer2* GetMessageServer() override { return nullptr; }
    bool AddNotification(cIYXMessageTarget2* target, uint32_t type) override;
    bool RemoveNotification(cIYXMessageTarget2* target, uint32_t type) override;

    // Sends the event to every subscriber of its message type.
    void Send(cCanvasEventDouble* event);
    void SendCanvas(uint32_t kind);
    void SendMouse(uint32_t type, int32_t x, int32_t y, uint32_t modifiers, int32_t wheel = 0);
    void SendKey(uint32_t type, uint32_t key, uint32_t modifiers);
    size_t GetSubscriberCount() const { return subscribers.size(); }

    sYXRect rect = {0, 0, 640, 480};
    uint32_t queryAnswer = 77;
    void* window = nullptr;
    std::vector<sInputEvent> inputEvents;
    std::vector<std::pair<cIYXMessageTarget2*, uint32_t>> subscribers;
};

// A graphic system that holds the canvas and counts the visibility calls of
// its own cursor.
class cGraphicSystemDouble : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXGraphicSystem> {
public:
    cGraphicSystemDouble();

    // Plain memory buffers when makeBuffers is set.
    bool CreateBuffer(cIYXBuffer** out) override;
    sYXColorType GetScreenColorType() override { return screenType; }
    cIYXBuffer* GetScreenSurface() override { return screen; }
    // Pixels are 0x00RRGGBB.
    void MapColor(uint32_t* out, uint8_t red, uint8_t green, uint8_t blue) override;
    bool UnmapColor(uint32_t, uint8_t* red, uint8_t* green, uint8_t* blue) override;
    void PixelToRGB(uint32_t pixel, uint8_t* red, uint8_t* green, uint8_t* blue) override;
    cIYXCanvas* GetCanvas() override { return canvas; }
    bool ShowCursor(bool show) override;

    cJBAutoRefCount<cCanvasDouble> canvas;
    std::vector<bool> cursorShows;
    bool makeBuffers = false;
    sYXColorType screenType = {0, 32};
    cJBAutoRefCount<cIYXBuffer> screen;
};

// A receiver of older framework messages that runs a function.
class cFunctionTarget : public cJBUnknownT<cJBCountStatic, cIYXMessageTarget> {
public:
    explicit cFunctionTarget(std::function<void(cYXMessage*)> function) : mFunction(std::move(function)) {}
    bool DoMessage(cYXMessage* message) override
    {
        mFunction(message);
        return false;
    }

private:
    std::function<void(cYXMessage*)> mFunction;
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
// message server, a graphic system with a canvas and the given window
// manager as services. The platform's queue starts empty.
class cWinFrameworkScope {
public:
    // With startRegistry the framework's class registry is started, so
    // classes bound in the module directors are made through it.
    explicit cWinFrameworkScope(cYXWinMgrBase* manager, bool startRegistry = false);
    ~cWinFrameworkScope();
    cWinFrameworkScope(const cWinFrameworkScope&) = delete;
    cWinFrameworkScope& operator=(const cWinFrameworkScope&) = delete;

    cCanvasDouble* GetCanvas() { return graphicSystem->canvas; }

    cYXFramework frameWork;
    cJBAutoRefCount<cYXMessageServer> server;
    cJBAutoRefCount<cGraphicSystemDouble> graphicSystem;
    cYXWinMgrBase* manager;
    bool registryStarted;
};

// Empties the calling thread's platform message queue.
void DrainPlatformQueue();

// Sets every byte of a 32-bit buffer's pixels to 0, written straight into
// its memory: a fill through a draw context makes its colour opaque.
void ClearBufferPixels(cIYXBuffer* buffer);

// A font of fixed metrics: every character 6 pixels wide, lines 10 high,
// text wrapped at whole characters; its own colours 0x111111 and 0x222222.
// It draws nothing and records where it was asked to draw.
class cFixedFontDouble : public cYXFont {
public:
    static constexpr int32_t kCharWidth = 6;
    static constexpr int32_t kLineHeight = 10;

    uint32_t GetColor() override { return 0x111111; }
    uint32_t GetBackgroundColor() override { return 0x222222; }
    int32_t GetLineHeight() override { return kLineHeight; }
    int32_t GetHeight() override { return kLineHeight; }
    uint32_t CountLines(const void* text, uint32_t length, uint32_t width) override;
    void CalcTextRect(const void* text, uint32_t length, sYXRect& rect, bool wrap, bool keepWidth) override;
    int32_t GetTextExtent(const void* text, uint32_t length, sYXRect* out) override;
    int32_t GetTextWidth(const void* text, uint32_t length) override;
    bool DrawText(cIYXBuffer* target, int32_t x, int32_t y, const void* text, uint32_t length, uint32_t colour,
                  uint32_t background, const sYXRect* clip, sYXPoint* pen) override;
    bool DrawTextRect(cIYXBuffer* target, const sYXRect& rect, const void* text, uint32_t length, int32_t alignment,
                      uint32_t colour, uint32_t background, const sYXRect* clip, sYXPoint* pen) override;

    // "x y colour" per DrawText, "rect l t r b alignment colour" per
    // DrawTextRect.
    std::vector<std::string> draws;
};

constexpr uint32_t kIID_cISoundEventDouble = 0x5b523ba4;

// A sound event: the sound id it carries.
class cISoundEventDouble : public cIYXUnknown {
public:
    virtual uint32_t GetSoundId() = 0;

protected:
    ~cISoundEventDouble() = default;
};

JB_INTERFACE_ID(cISoundEventDouble);

// The sound system service, recording the sound ids of the posted events.
class cSoundSystemDouble : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXSndSys> {
public:
    cSoundSystemDouble();
    bool CreateEvent(uint32_t command, uint32_t iid, void** out, uint32_t data1, uint32_t data2, uint32_t data3,
                     uint32_t data4) override;
    void PostEvent(cIYXUnknown* event) override;

    std::vector<uint32_t> posted;
};
