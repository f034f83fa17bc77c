#include "platform/PlatformApplication.h"

#include "platform/PlatformDisplay.h"
#include "platform/PlatformWindow.h"

#include <deque>
#include <mutex>

#include <SDL.h>

namespace nPlatform {

namespace {

struct Note {
    enum Kind { kFocusGained, kFocusLost, kMinimised, kChange } kind;
    // The window that lost the focus.
    uint32_t windowId;
    ApplicationChange change;
};

struct ApplicationState {
    std::recursive_mutex lock;
    std::deque<Note> notes;
    bool active = true;
    bool watching = false;
    // The SDL event type that announces a change noted by the watch.
    Uint32 announceType = 0;
};

ApplicationState& SharedApplicationState()
{
    static ApplicationState* const state = new ApplicationState();
    return *state;
}

void AddNote(const Note& note)
{
    ApplicationState& state = SharedApplicationState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.notes.push_back(note);
}

// The watch runs inside SDL's own event delivery, maybe while the window
// layer's poll holds its lock: it announces through SDL's queue, which the
// window layer turns into an event without a window, and takes no lock of
// the window layer.
void AnnounceThroughSdl()
{
    Uint32 type = 0;
    {
        ApplicationState& state = SharedApplicationState();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        type = state.announceType;
    }
    if (type == 0)
        return;
    SDL_Event announce{};
    announce.type = type;
    SDL_PushEvent(&announce);
}

// Runs as SDL queues each event, possibly inside the window layer's poll:
// it only notes what happened. Whether a lost focus went to another of our
// windows is known only once SDL has moved the focus, so that is decided
// when the change is taken.
int WatchEvent(void*, SDL_Event* event)
{
    if (event->type != SDL_WINDOWEVENT)
        return 1;
    switch (event->window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        AddNote(Note{Note::kFocusGained, event->window.windowID, ApplicationChange::kNone});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        AddNote(Note{Note::kFocusLost, event->window.windowID, ApplicationChange::kNone});
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        AddNote(Note{Note::kMinimised, event->window.windowID, ApplicationChange::kNone});
        break;
    default:
        return 1;
    }
    AnnounceThroughSdl();
    return 1;
}

// The window that has the keyboard focus, 0 for none (SDL numbers windows
// from 1).
uint32_t KeyboardFocusWindowId()
{
    SDL_Window* focus = InitVideo() ? SDL_GetKeyboardFocus() : nullptr;
    return focus ? SDL_GetWindowID(focus) : 0;
}

// Held only while the watch is set up, never by the watch itself.
std::mutex& WatchSetUpLock()
{
    static std::mutex* const lock = new std::mutex();
    return *lock;
}

} // namespace

// No call into SDL is made while the state's lock is held: SDL runs the watch
// under its own event-watch lock and the watch takes the state's lock, so
// holding ours while SDL takes its own would invert the order of the two.
bool WatchApplicationChanges()
{
    ApplicationState& state = SharedApplicationState();
    const std::lock_guard<std::mutex> setUp(WatchSetUpLock());
    {
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (state.watching)
            return true;
    }
    if (!InitVideo())
        return false;
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1))
        return false;
    {
        // Set before the watch can run, which reads it.
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        state.announceType = type;
    }
    SDL_AddEventWatch(&WatchEvent, nullptr);
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.watching = true;
    return true;
}

ApplicationChange TakeApplicationChange()
{
    ApplicationState& state = SharedApplicationState();
    // Whether a lost focus went to another of our windows is asked of SDL,
    // which may not be called under the state's lock: a note that needs the
    // answer stays queued until the focus has been asked without the lock.
    bool focusKnown = false;
    uint32_t focusWindowId = 0;
    for (;;) {
        {
            const std::lock_guard<std::recursive_mutex> hold(state.lock);
            while (!state.notes.empty()) {
                const Note note = state.notes.front();
                if (note.kind == Note::kFocusLost && state.active && !focusKnown)
                    break;
                state.notes.pop_front();
                switch (note.kind) {
                case Note::kFocusGained:
                    if (!state.active) {
                        state.active = true;
                        return ApplicationChange::kActivated;
                    }
                    break;
                case Note::kFocusLost:
                    if (state.active && (focusWindowId == 0 || focusWindowId == note.windowId)) {
                        state.active = false;
                        return ApplicationChange::kDeactivated;
                    }
                    break;
                case Note::kMinimised:
                    return ApplicationChange::kHidden;
                case Note::kChange:
                    if (note.change == ApplicationChange::kActivated) {
                        if (state.active)
                            break;
                        state.active = true;
                    } else if (note.change == ApplicationChange::kDeactivated) {
                        if (!state.active)
                            break;
                        state.active = false;
                    }
                    return note.change;
                }
            }
            if (state.notes.empty())
                return ApplicationChange::kNone;
        }
        focusWindowId = KeyboardFocusWindowId();
        focusKnown = true;
    }
}

bool IsApplicationActive()
{
    ApplicationState& state = SharedApplicationState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.active;
}

void PostApplicationChange(ApplicationChange change)
{
    if (change == ApplicationChange::kNone)
        return;
    AddNote(Note{Note::kChange, 0, change});
    Event announce;
    announce.kind = EventKind::kOther;
    PostEvent(announce);
}

// Declared for the tests in platform/tests/PlatformTestHooks.h.
void ResetApplicationChangesForTesting()
{
    ApplicationState& state = SharedApplicationState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.notes.clear();
    state.active = true;
}

} // namespace nPlatform
