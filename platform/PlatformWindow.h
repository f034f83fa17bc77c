#pragma once

// Windows on SDL2 and the events that come from them.
//
// A window has a content rectangle in desktop coordinates, a drawing port of
// that size, a visibility, a place in the front-to-back order, an update
// region (kept as its bounding rectangle) and one property slot that the
// layer above uses to find its own record. The platform's own state is the
// truth: SDL is told of every change, and what SDL reports back comes in as
// events.
//
// Events: each PollEvent takes at most one event: a test's injected event, or
// one SDL event, or, when neither is pending, one update event for a visible
// window whose update region has grown since it was last reported.

#include "platform/PlatformSurface.h"

#include <cstdint>
#include <string>

namespace nPlatform {

struct Window;

enum class WindowKind {
    // No title bar.
    kPlain,
    // Title bar with close and collapse boxes.
    kDocument,
};

// Null when SDL cannot make the window. New windows are hidden and in front
// of the others; the port is 32-bit.
Window* CreateWindow(const Bounds& content, WindowKind kind, bool resizable);
void DisposeWindow(Window* window);

// Sets the title from UTF-8 text; false when the window is null.
bool SetWindowTitle(Window* window, const std::string& title);
std::string GetWindowTitle(const Window* window);

void ShowWindow(Window* window);
void HideWindow(Window* window);
bool IsWindowVisible(const Window* window);
// Collapsed into the dock or task bar.
bool IsWindowCollapsed(const Window* window);

// Brings the window to the front of all windows and asks for its focus.
void SelectWindow(Window* window);
// Puts the window behind all others.
void SendBehind(Window* window);
// The front-most visible window, null when none is.
Window* FrontWindow();
// The front-most visible window whose property is set.
Window* FrontWindowWithProperty();

Bounds GetContentBounds(const Window* window);
// Moves and sizes the content; the port gets pixels of the new size when the
// size changes.
void SetContentBounds(Window* window, const Bounds& content);

// The slot for the layer above.
void SetWindowProperty(Window* window, void* value);
void* GetWindowProperty(const Window* window);

Port* GetWindowPort(Window* window);

// Update region, in the port's local coordinates, clipped to the port.
void InvalidateWindowRect(Window* window, const Bounds& area);
void ValidateWindowRect(Window* window, const Bounds& area);
Bounds GetUpdateBounds(const Window* window);
// Drawing between the two is meant to be clipped to the update region; the
// region is empty after EndUpdate.
void BeginUpdate(Window* window);
void EndUpdate(Window* window);

// The mouse on the desktop.
void GetGlobalMouse(int32_t* x, int32_t* y);

// ---- Events -----------------------------------------------------------------------

enum class EventKind {
    kNone,
    // Taken from SDL but of no use to the layers above.
    kOther,
    kWindowUpdate,
    kWindowActivated,
    kWindowDeactivated,
    // The player moved or sized the window: bounds is the new content,
    // previousBounds the content before; resized tells whether the size
    // changed.
    kWindowBoundsChanged,
    kWindowClose,
    kApplicationQuit,
    kKeyDown,
    kKeyRepeat,
    kKeyUp,
    kMouseDown,
    kMouseUp,
    kMouseMoved,
    kMouseWheel,
    kTextInput,
};

// Modifier flags of input events.
constexpr uint16_t kModifierShift = 0x0001;
constexpr uint16_t kModifierControl = 0x0002;
constexpr uint16_t kModifierOption = 0x0004;
constexpr uint16_t kModifierCommand = 0x0008;
constexpr uint16_t kModifierCapsLock = 0x0010;

struct Event {
    EventKind kind = EventKind::kNone;
    // The window the event concerns; null when none of ours.
    Window* window = nullptr;

    Bounds bounds;
    Bounds previousBounds;
    bool resized = false;

    // Keys: the USB usage number of the key, the character it types without
    // modifiers (0 when none) and the modifiers held.
    uint32_t scancode = 0;
    uint32_t character = 0;
    uint16_t modifiers = 0;

    // Mouse: button 1 left, 2 right, 3 middle, 4 and 5 the side buttons;
    // position on the desktop; movement; wheel steps (positive away from the
    // player).
    int32_t button = 0;
    int32_t clickCount = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t deltaX = 0;
    int32_t deltaY = 0;
    int32_t wheelDelta = 0;

    // UTF-8 text of a text-input event.
    std::string text;
};

// Takes one pending event without waiting; false when none is pending.
bool PollEvent(Event* event);

// Puts an event ahead of SDL's for the next PollEvent (tests use it).
void PostEvent(const Event& event);

// An event handler answers whether it handled the event.
typedef bool (*EventHandler)(const Event& event, void* context);

// The window's handler; null removes it.
void SetWindowEventHandler(Window* window, EventHandler handler, void* context);
// Application handlers see every event the window's handler left; the one
// added last runs first.
void AddApplicationEventHandler(EventHandler handler, void* context);
void RemoveApplicationEventHandler(EventHandler handler, void* context);

// Runs the event's window handler, then the application handlers, until one
// handles it. False when none did.
bool DispatchEvent(const Event& event);

} // namespace nPlatform
