#pragma once

// What the message queues and the windows of the user-interface calls use of
// each other beyond what the other modules see.

#include "mac/user/UserMessages.h"
#include "mac/user/UserWindows.h"

namespace nMacUser {

// Appends a record to the calling thread's queue as it is.
void AppendMessage(const MSG& msg);
// Builds a record with the tick count and the mouse position and queues it on
// the thread as posted; sent when the thread is not the caller. Returns 1.
BOOL PostMessageToThread(DWORD threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace nMacUser
