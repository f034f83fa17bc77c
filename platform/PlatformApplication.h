#pragma once

// Changes of the application as a whole: it becomes active (one of its
// windows gains the keyboard focus) or inactive (none of them has it any
// more), or it is hidden (one of its windows is minimised).
//
// SDL reports these per window, and the window layer takes those reports for
// its own messages. Once watching has started, every change is also noted
// here and announced by an event of kind kOther without a window, so that
// the application's event handlers run and can take the change.

#include <cstdint>

namespace nPlatform {

enum class ApplicationChange {
    kNone,
    kActivated,
    kDeactivated,
    kHidden,
};

// Starts watching (once); false when there is no video.
bool WatchApplicationChanges();

// Takes the oldest change not yet taken; kNone when there is none. A
// window that loses the focus to another of the application's windows is no
// change, nor is an activation of an application that is active.
ApplicationChange TakeApplicationChange();

// Whether the application is active, as of the changes taken. Active at
// start.
bool IsApplicationActive();

// Notes a change as the watch does (tests use it), with the event that
// announces it put ahead of SDL's.
void PostApplicationChange(ApplicationChange change);

} // namespace nPlatform
