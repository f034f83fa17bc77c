#pragma once

// What the other user-interface modules use of the message queues beyond the
// Win32 calls: queueing a record as the pump does, the clock of messages and
// timers, and the hook through which the input translation turns platform
// events into messages.

#include "mac/include/Win32User.h"

#include <cstdint>

namespace nPlatform {
struct Event;
} // namespace nPlatform

namespace nMacUser {

// Queues a record on a thread (1: the calling thread; an id without a thread
// object: the main thread): a second WM_PAINT of a window overwrites the
// first, a second WM_TIMER of a window and id is dropped, and a WM_MOUSEMOVE
// is followed by its WM_SETCURSOR.
void QueueMessage(DWORD threadId, const MSG& msg, bool posted, bool sent);
// Takes every record of the window (every record for null) out of the
// calling thread's queue.
void RemoveWindowMessages(HWND window);

// The millisecond clock of messages and timers.
uint64_t Now();

// Turns a keyboard, mouse or text event into a message record; true when a
// message resulted. The input translation installs it; without one, input
// events give no message.
typedef bool (*InputEventTranslator)(const nPlatform::Event& event, MSG* msg);
void SetInputEventTranslator(InputEventTranslator translator);

} // namespace nMacUser
