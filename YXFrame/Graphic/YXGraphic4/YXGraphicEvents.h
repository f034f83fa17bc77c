#pragma once

// The event bodies of the graphics layer, the notification ids they travel
// on and the meaning of their kinds and flags. The window canvas sends the
// canvas, size-and-move, close, mouse, key and posted-message events; the
// devices send the device and render-scene events; the graphic system sends
// the current device's events again under its own ids.

#include "YXFrame/Dranny/Events/YXEvent.h"

#include <cstdint>

namespace nYXGraphic4 {

// ---- Notification ids ------------------------------------------------------------------

constexpr uint32_t kNotifyCanvasEvent = 0x1b637474;
constexpr uint32_t kNotifyCanvasSizeMoveEvent = 0x3b6decd1;
// A request: a target that accepts it keeps the window open.
constexpr uint32_t kNotifyCanvasCloseEvent = 0xed016522;
constexpr uint32_t kNotifyMouseEvent = 0x1b637482;
constexpr uint32_t kNotifyKeyEvent = 0x5b63748b;
constexpr uint32_t kNotifyPostedMsgEvent = 0x278fdc1f;
constexpr uint32_t kNotifyDeviceEvent = 0x9b6c3e15;
constexpr uint32_t kNotifyDeviceRenderSceneEvent = 0xeb573db7;
constexpr uint32_t kNotifyCurrentDeviceEvent = 0xca7ccbbc;
constexpr uint32_t kNotifyCurrentDeviceRenderSceneEvent = 0x2b5745f8;
constexpr uint32_t kNotifyDevicesChanged = 0x1bf6e8a1;

// ---- Kinds and flags -------------------------------------------------------------------

enum eCanvasEventKind : uint32_t {
    kCanvasWindowActivated = 1,
    kCanvasWindowDeactivated = 2,
    kCanvasPaint = 3,
    kCanvasStyleChanged = 4,
    kCanvasApplicationActivated = 5,
    kCanvasApplicationDeactivated = 6,
    kCanvasTimer = 7,
    kCanvasDisplayChanged = 8,
    kCanvasActivatedMinimized = 9,
};

enum eCanvasSizeMoveFlags : uint32_t {
    kSizeMoveMoved = 1,
    kSizeMoveSized = 2,
    kSizeMoveMaximized = 4,
    // The rectangle is then all zero.
    kSizeMoveMinimized = 8,
    kSizeMoveInteractive = 0x10,
    kSizeMoveInteractiveEnded = 0x20,
};

enum eMouseEventKind : uint32_t {
    kMouseLeftDown = 7,
    kMouseRightDown = 8,
    kMouseMiddleDown = 9,
    kMouseLeftUp = 10,
    kMouseRightUp = 11,
    kMouseMiddleUp = 12,
    kMouseMove = 13,
    kMouseWheel = 14,
    kMouseLeftWindow = 20,
};

enum eKeyEventKind : uint32_t {
    // The key is one byte of UTF-8 text.
    kKeyCharacter = 4,
    // The key is a virtual key code.
    kKeyDown = 5,
    kKeyUp = 6,
};

enum eInputModifiers : uint32_t {
    kModifierShift = 1,
    kModifierControl = 2,
    kModifierAlt = 4,
    kModifierLeftButton = 16,
    kModifierRightButton = 32,
    kModifierMiddleButton = 64,
    kModifierRepeat = 0x40000000,
};

// Device kinds the layer's listeners rely on.
enum eDeviceEventKind : uint32_t {
    kDeviceBeforeCreateOrReset = 0,
    kDeviceCreatedOrReset = 1,
    kDeviceReleased = 3,
};

constexpr uint32_t kRenderSceneBegin = 1;

// ---- Bodies ----------------------------------------------------------------------------

class cCanvasEvent : public nYXEvent::cEventBodyBase<cCanvasEvent> {
public:
    static constexpr uint32_t kEventType = 0x7b637514;
    static constexpr uint32_t kDataSize = 4;

    cCanvasEvent() {}
    explicit cCanvasEvent(uint32_t kindIn) : kind(kindIn) {}

    uint32_t kind;
};

class cCanvasSizeMoveEvent : public nYXEvent::cEventBodyBase<cCanvasSizeMoveEvent> {
public:
    static constexpr uint32_t kEventType = 0xfb6dec65;
    static constexpr uint32_t kDataSize = 20;

    cCanvasSizeMoveEvent() {}
    cCanvasSizeMoveEvent(int32_t leftIn, int32_t topIn, int32_t rightIn, int32_t bottomIn, uint32_t flagsIn)
        : left(leftIn), top(topIn), right(rightIn), bottom(bottomIn), flags(flagsIn)
    {
    }

    // The client area in screen coordinates.
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    uint32_t flags;
};

class cMouseEvent : public nYXEvent::cEventBodyBase<cMouseEvent> {
public:
    static constexpr uint32_t kEventType = 0xfb637610;
    static constexpr uint32_t kDataSize = 28;

    cMouseEvent() {}
    cMouseEvent(uint32_t kindIn, int32_t xIn, int32_t yIn, uint32_t modifiersIn, uint32_t doubleClickIn,
                int32_t wheelDeltaIn, float wheelAmountIn)
        : kind(kindIn),
          x(xIn),
          y(yIn),
          modifiers(modifiersIn),
          doubleClick(doubleClickIn),
          wheelDelta(wheelDeltaIn),
          wheelAmount(wheelAmountIn)
    {
    }

    uint32_t kind;
    // Client coordinates.
    int32_t x;
    int32_t y;
    uint32_t modifiers;
    // 0 or 1.
    uint32_t doubleClick;
    int32_t wheelDelta;
    float wheelAmount;
};

class cKeyEvent : public nYXEvent::cEventBodyBase<cKeyEvent> {
public:
    static constexpr uint32_t kEventType = 0x1b6377b0;
    static constexpr uint32_t kDataSize = 16;

    cKeyEvent() {}
    cKeyEvent(uint32_t kindIn, uint32_t keyIn, uint32_t repeatCountIn, uint32_t modifiersIn)
        : kind(kindIn), key(keyIn), repeatCount(repeatCountIn), modifiers(modifiersIn)
    {
    }

    uint32_t kind;
    uint32_t key;
    uint32_t repeatCount;
    uint32_t modifiers;
};

class cDeviceEvent : public nYXEvent::cEventBodyBase<cDeviceEvent> {
public:
    static constexpr uint32_t kEventType = 0x3b6c3e0a;
    static constexpr uint32_t kDataSize = 4;

    cDeviceEvent() {}
    explicit cDeviceEvent(uint32_t kindIn) : kind(kindIn) {}

    uint32_t kind;
};

class cDeviceRenderSceneEvent : public nYXEvent::cEventBodyBase<cDeviceRenderSceneEvent> {
public:
    static constexpr uint32_t kEventType = 0xcb573da1;
    static constexpr uint32_t kDataSize = 4;

    cDeviceRenderSceneEvent() {}
    explicit cDeviceRenderSceneEvent(uint32_t kindIn) : kind(kindIn) {}

    uint32_t kind;
};

} // namespace nYXGraphic4
