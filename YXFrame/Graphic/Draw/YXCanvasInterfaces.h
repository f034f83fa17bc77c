#pragma once

// The framework canvas, the game's drawing surface on the screen as framework
// code sees it: its rectangle, posting platform messages to the game window,
// and the message server through which it sends its canvas, mouse and key
// messages. The canvas belongs to the graphics layer; the window system
// reaches it through the graphic system.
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

class cIYXString;

namespace nYXGraphic4 {
class cIYXWinProcFilterW32;
} // namespace nYXGraphic4

constexpr uint32_t kIID_cIYXCanvasW32 = 0xe46397db;

// The game window as framework code sees it.
class cIYXCanvas : public cIYXUnknown {
public:
    // Answers 1.
    virtual uint32_t Query() = 0;
    // Between a successful start and the canvas's shut-down.
    virtual bool IsConnected() = 0;
    virtual bool Close() = 0;
    // Places the window's outer rectangle.
    virtual void SetWindowRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    // The client area in screen coordinates: left, top, right, bottom.
    virtual void GetScreenRect(sYXRect* out) = 0;
    // Applies the window's style again.
    virtual void RefreshStyle() = 0;
    virtual void SetTitle(const cIYXString& title) = 0;
    // Where the latest mouse event happened, in client coordinates.
    virtual int32_t GetMouseX() = 0;
    virtual int32_t GetMouseY() = 0;
    // Posts a platform message to the game window. The object is a variant
    // holding at least three words (message, wParam, lParam): an array of
    // unsigned 32-bit values, or of unsigned 64-bit values, which carry
    // pointer-sized parameters whole. False for any other object or when
    // nothing was posted.
    virtual bool PostWindowMessage(cIYXUnknown* object) = 0;
    // The address of the one process-wide variable that holds the game
    // window's handle.
    virtual void* const* GetWindowHandlePointer() = 0;

protected:
    ~cIYXCanvas() = default;
};

JB_INTERFACE_ID(cIYXCanvas);

// The game window's platform face, passed on to the window canvas.
class cIYXCanvasW32 : public cIYXUnknown {
public:
    // No reference added.
    virtual cIYXCanvas* AsCanvas() = 0;
    virtual void* GetHWND() = 0;
    virtual uint16_t GetWindowClass() = 0;
    // True when the list of filters changed.
    virtual bool SetMessageFilter(nYXGraphic4::cIYXWinProcFilterW32* filter, bool add) = 0;

protected:
    ~cIYXCanvasW32() = default;
};

JB_INTERFACE_ID(cIYXCanvasW32);

class cIYXMessageServer2;

// The message server the canvas sends its messages through; its targets
// are registered there for the three message types.
class cIYXCanvasMessaging : public cIYXUnknown {
public:
    // No reference added; null while the canvas has none.
    virtual cIYXMessageServer2* GetMessageServer() = 0;
    // Registration with that server; false without one.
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

// The messages are framework messages (cIYXMessage2) too, whose GetType is
// the message type the canvas sends on.

class cIYXCanvasMessage : public cIYXUnknown {
public:
    virtual void SetKind(uint32_t kind) = 0;
    // 0 to 7.
    virtual uint32_t GetKind() = 0;

protected:
    ~cIYXCanvasMessage() = default;
};

JB_INTERFACE_ID(cIYXCanvasMessage);

// A mouse event of the canvas: the window message types 7 to 14 and 20, the
// position on the canvas, the wheel delta in platform units and the
// framework's modifier bits.
class cIYXMouseMessage : public cIYXUnknown {
public:
    virtual void Set(uint32_t kind, int32_t x, int32_t y, uint32_t modifiers, int32_t wheelDelta) = 0;
    virtual uint32_t GetKind() = 0;
    // x in the low 32 bits, y in the high 32 bits.
    virtual uint64_t GetPosition() = 0;
    virtual int32_t GetWheelDelta() = 0;
    virtual uint32_t GetModifiers() = 0;

protected:
    ~cIYXMouseMessage() = default;
};

JB_INTERFACE_ID(cIYXMouseMessage);

inline int32_t YXMousePositionX(uint64_t position)
{
    return static_cast<int32_t>(static_cast<uint32_t>(position));
}

inline int32_t YXMousePositionY(uint64_t position)
{
    return static_cast<int32_t>(static_cast<uint32_t>(position >> 32));
}

inline uint64_t YXMousePosition(int32_t x, int32_t y)
{
    return uint64_t{static_cast<uint32_t>(x)} | (uint64_t{static_cast<uint32_t>(y)} << 32);
}

// A key event of the canvas: kind 4 (character), 5 (press) or 6 (release),
// the key code (the character for kind 4), the framework's modifier bits
// (0x40000000 added for an auto-repeat) and the repeat count.
class cIYXKeyMessage : public cIYXUnknown {
public:
    virtual void Set(uint32_t kind, uint32_t key, uint32_t modifiers, uint32_t repeatCount) = 0;
    virtual uint32_t GetKind() = 0;
    virtual uint32_t GetKey() = 0;
    virtual uint32_t GetModifiers() = 0;
    virtual uint32_t GetRepeatCount() = 0;

protected:
    ~cIYXKeyMessage() = default;
};

JB_INTERFACE_ID(cIYXKeyMessage);
