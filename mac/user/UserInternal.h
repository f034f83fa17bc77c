#pragma once

// What the message queues, the windows and the input translation of the
// user-interface calls use of each other, and what their tests reach.

#include "mac/include/Win32User.h"

#include <cstdint>

namespace nPlatform {
struct Event;
struct Window;
} // namespace nPlatform

namespace nMacUser {

// ---- Queues --------------------------------------------------------------------------

// Queues a record on a thread (1: the calling thread; an id without a thread
// object: the main thread): a second WM_PAINT of a window overwrites the
// first, a second WM_TIMER of a window and id is dropped, and a WM_MOUSEMOVE
// is followed by its WM_SETCURSOR.
void QueueMessage(DWORD threadId, const MSG& msg, bool posted, bool sent);
// Appends a record to the calling thread's queue as it is.
void AppendMessage(const MSG& msg);
// Builds a record with the tick count and the mouse position and queues it on
// the thread as posted; sent when the thread is not the caller. Returns 1.
BOOL PostMessageToThread(DWORD threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes every record of the window (every record for null) out of the
// calling thread's queue.
void RemoveWindowMessages(HWND window);

// The millisecond clock of messages and timers.
uint64_t Now();
// Replaces that clock (tests drive it); null puts the tick count back.
void SetClockForTesting(uint64_t (*clock)());
// Frees every timer.
void KillAllTimersForTesting();

// Turns a keyboard, mouse or text event into a message record; true when a
// message resulted. The input translation installs it; without one, input
// events give no message.
typedef bool (*InputEventTranslator)(const nPlatform::Event& event, MSG* msg);
void SetInputEventTranslator(InputEventTranslator translator);

// ---- Windows --------------------------------------------------------------------------

bool IsLiveWindow(const HWND_Mac* window);
// The first window made other than the desktop window, until it goes.
HWND_Mac* MainWindow();
// The window of a platform window, null when it has none.
HWND_Mac* WindowOfPlatformWindow(nPlatform::Window* window);
// The front-most visible window that has a handle.
HWND_Mac* FrontWindowWithHandle();
// Destroys every window, the desktop window too, and forgets the focus, the
// capture, a paint in progress and the registered classes and message names.
void ResetWindowsForTesting();

} // namespace nMacUser
