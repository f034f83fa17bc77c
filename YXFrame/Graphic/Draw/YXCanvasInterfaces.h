#pragma once

// What the window system asks of the canvas, the game's drawing surface on
// the screen: its rectangle, a query, the injection of synthetic input into
// the platform's event queue, and the message server through which it sends
// its canvas, mouse and key messages. The canvas belongs to the graphics
// layer; the window system reaches it through the graphic system.
//
// Header only and pure virtual.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Graphic/Draw/YXDrawTypes.h"

#include <cstdint>

constexpr uint32_t kServiceID_cYXCanvas = 0xa3460deb;
constexpr uint32_t kIID_cIYXCanvas = 0x66b217a1;
constexpr uint32_t kIID_cIYXCanvasMessaging = 0x3ac7a210;
constexpr uint32_t kIID_cIYXCanvasMessage = 0xda1062fa;
constexpr uint32_t kIID_cIYXMouseMessage = 0x1a0c615f;
constexpr uint32_t kIID_cIYXKeyMessage = 0x1a104742;

// The message types the canvas sends on.
constexpr uint32_t kYXCanvasMessageType = 0x1a10630a;
constexpr uint32_t kYXCanvasMouseMessageType = 0xfa0c6390;
constexpr uint32_t kYXCanvasKeyMessageType = 0x7a104750;

// A synthetic input event: a platform message code and its two parameters.
// The parameters are pointer-sized because the end of a modal loop carries a
// window pointer in flags.
struct sYXCanvasInput {
    uint32_t code;
    uintptr_t flags;
    uintptr_t value;
};

class cIYXCanvas : public cIYXUnknown {
public:
    // Left, top, right, bottom.
    virtual void GetRect(sYXRect* out) = 0;
    virtual uint32_t Query() = 0;
    // Puts the event into the platform's event queue; false when it cannot.
    virtual bool InjectInput(const sYXCanvasInput& input) = 0;

protected:
    ~cIYXCanvas() = default;
};

JB_INTERFACE_ID(cIYXCanvas);

// The canvas's message server.
class cIYXCanvasMessaging : public cIYXUnknown {
public:
    virtual bool AddNotification(cIYXMessageTarget2* target, uint32_t type) = 0;
    virtual bool RemoveNotification(cIYXMessageTarget2* target, uint32_t type) = 0;

protected:
    ~cIYXCanvasMessaging() = default;
};

JB_INTERFACE_ID(cIYXCanvasMessaging);

// Kinds of canvas messages; 0, 5 and 7 each report a change of the canvas's
// size, 1 and 6 concern nobody outside the graphics layer.
enum : uint32_t {
    kYXCanvasActivated = 2,
    kYXCanvasDeactivated = 3,
    kYXCanvasNeedsPaint = 4,
};

inline bool YXCanvasKindIsSizeChange(uint32_t kind)
{
    return kind == 0 || kind == 5 || kind == 7;
}

class cIYXCanvasMessage : public cIYXUnknown {
public:
    // 0 to 7.
    virtual uint32_t GetKind() = 0;

protected:
    ~cIYXCanvasMessage() = default;
};

JB_INTERFACE_ID(cIYXCanvasMessage);

// The events are also framework messages (cIYXMessage2), whose GetType is
// the message type the canvas sends on; the event's own type has its own
// name.

// A mouse event of the canvas: the window message types 7 to 14 and 20, the
// position on the canvas, the wheel delta in platform units and the
// framework's modifier bits.
class cIYXMouseMessage : public cIYXUnknown {
public:
    virtual uint32_t GetMouseType() = 0;
    virtual int32_t GetX() = 0;
    virtual int32_t GetY() = 0;
    virtual int32_t GetWheelDelta() = 0;
    virtual uint32_t GetModifiers() = 0;

protected:
    ~cIYXMouseMessage() = default;
};

JB_INTERFACE_ID(cIYXMouseMessage);

// A key event of the canvas: type 4 (character), 5 (press) or 6 (release),
// the key code (the character for type 4), the framework's modifier bits
// (0x40000000 added for an auto-repeat) and the platform's key data word.
class cIYXKeyMessage : public cIYXUnknown {
public:
    virtual uint32_t GetKeyType() = 0;
    virtual uint32_t GetKeyCode() = 0;
    virtual uint32_t GetModifiers() = 0;
    virtual uint32_t GetKeyData() = 0;

protected:
    ~cIYXKeyMessage() = default;
};

JB_INTERFACE_ID(cIYXKeyMessage);
