#include "platform/PlatformWindow.h"

#include "platform/PlatformDisplay.h"
#include "platform/PlatformVideoInternal.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include <SDL.h>

namespace nPlatform {

struct Window {
    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;
    WindowKind kind = WindowKind::kDocument;
    Bounds content;
    bool visible = false;
    std::string title;
    void* property = nullptr;
    EventHandler handler = nullptr;
    void* handlerContext = nullptr;
    std::unique_ptr<Port> port;
    // Local coordinates; empty when nothing needs drawing.
    Bounds update;
    // The update region grew since the last update event.
    bool updatePending = false;
    bool fullScreen = false;
};

namespace {

struct ApplicationHandler {
    EventHandler handler;
    void* context;
};

struct WindowState {
    std::recursive_mutex lock;
    // Front to back.
    std::vector<Window*> order;
    std::deque<Event> injected;
    std::vector<ApplicationHandler> applicationHandlers;
};

WindowState& SharedWindowState()
{
    static WindowState* const state = new WindowState();
    return *state;
}

// Callers hold the lock.
Window* FindBySdlId(uint32_t sdlId)
{
    for (Window* window : SharedWindowState().order) {
        if (window->sdlId == sdlId)
            return window;
    }
    return nullptr;
}

void AddToUpdate(Window* window, const Bounds& area)
{
    if (!window->port)
        return;
    const Bounds clipped = IntersectBounds(area, window->port->PortBounds());
    if (clipped.IsEmpty())
        return;
    const Bounds grown = UnionBounds(window->update, clipped);
    if (grown != window->update) {
        window->update = grown;
        window->updatePending = true;
    }
}

// Whether a captured display has exactly the window's content rectangle.
bool CoveredDisplay(const Window* window, DisplayId* display)
{
    for (const DisplayId id : ActiveDisplays()) {
        Bounds bounds;
        if (IsDisplayCaptured(id) && GetDisplayBounds(id, &bounds) && bounds == window->content) {
            *display = id;
            return true;
        }
    }
    return false;
}

// Callers hold the lock.
void SyncFullScreen(Window* window)
{
    if (!window->sdl || DisplaysAreInjected())
        return;
    DisplayId display = 0;
    if (CoveredDisplay(window, &display)) {
        DisplayMode mode;
        if (GetCurrentDisplayMode(display, &mode)) {
            SDL_DisplayMode wanted{};
            wanted.w = mode.width;
            wanted.h = mode.height;
            wanted.refresh_rate = static_cast<int>(mode.refreshRate + 0.5);
            SDL_SetWindowDisplayMode(window->sdl, &wanted);
        }
        if (!window->fullScreen)
            window->fullScreen = SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN) == 0;
    } else if (window->fullScreen) {
        SDL_SetWindowFullscreen(window->sdl, 0);
        window->fullScreen = false;
        SDL_SetWindowPosition(window->sdl, window->content.left, window->content.top);
        SDL_SetWindowSize(window->sdl, window->content.Width(), window->content.Height());
    }
}

uint16_t ModifiersOf(uint16_t sdlModifiers)
{
    uint16_t modifiers = 0;
    if (sdlModifiers & KMOD_SHIFT)
        modifiers |= kModifierShift;
    if (sdlModifiers & KMOD_CTRL)
        modifiers |= kModifierControl;
    if (sdlModifiers & KMOD_ALT)
        modifiers |= kModifierOption;
    if (sdlModifiers & KMOD_GUI)
        modifiers |= kModifierCommand;
    if (sdlModifiers & KMOD_CAPS)
        modifiers |= kModifierCapsLock;
    return modifiers;
}

int32_t ButtonOf(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 3;
    default:
        return sdlButton;
    }
}

// Callers hold the lock. Window-relative SDL coordinates to the desktop.
void PlaceOnDesktop(const Window* window, int32_t x, int32_t y, Event* event)
{
    event->x = window ? window->content.left + x : x;
    event->y = window ? window->content.top + y : y;
}

// Callers hold the lock.
void TranslateWindowEvent(const SDL_WindowEvent& sdl, Event* event)
{
    Window* window = FindBySdlId(sdl.windowID);
    event->window = window;
    if (!window)
        return;
    switch (sdl.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        AddToUpdate(window, window->port ? window->port->PortBounds() : Bounds{});
        window->updatePending = false;
        event->kind = EventKind::kWindowUpdate;
        return;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        event->kind = EventKind::kWindowActivated;
        return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        event->kind = EventKind::kWindowDeactivated;
        return;
    case SDL_WINDOWEVENT_CLOSE:
        event->kind = EventKind::kWindowClose;
        return;
    case SDL_WINDOWEVENT_MOVED: {
        // SDL echoes the moves we make ourselves; only the player's count.
        if (window->fullScreen || (sdl.data1 == window->content.left && sdl.data2 == window->content.top))
            return;
        event->previousBounds = window->content;
        window->content = Bounds{sdl.data1, sdl.data2, sdl.data1 + window->content.Width(),
                                 sdl.data2 + window->content.Height()};
        if (window->port) {
            window->port->globalLeft = window->content.left;
            window->port->globalTop = window->content.top;
        }
        event->bounds = window->content;
        event->kind = EventKind::kWindowBoundsChanged;
        return;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        if (window->fullScreen || (sdl.data1 == window->content.Width() && sdl.data2 == window->content.Height()))
            return;
        event->previousBounds = window->content;
        window->content.right = window->content.left + sdl.data1;
        window->content.bottom = window->content.top + sdl.data2;
        if (window->port)
            window->port->Resize(sdl.data1, sdl.data2);
        event->bounds = window->content;
        event->resized = true;
        event->kind = EventKind::kWindowBoundsChanged;
        return;
    }
    default:
        return;
    }
}

// Callers hold the lock. Leaves kOther for events of no use above.
void TranslateSdlEvent(const SDL_Event& sdl, Event* event)
{
    event->kind = EventKind::kOther;
    switch (sdl.type) {
    case SDL_QUIT:
        event->kind = EventKind::kApplicationQuit;
        return;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(sdl.window, event);
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event->window = FindBySdlId(sdl.key.windowID);
        event->kind = sdl.type == SDL_KEYUP ? EventKind::kKeyUp
                                            : (sdl.key.repeat ? EventKind::kKeyRepeat : EventKind::kKeyDown);
        event->scancode = static_cast<uint32_t>(sdl.key.keysym.scancode);
        event->character = sdl.key.keysym.sym >= 0 && sdl.key.keysym.sym < 0x80
                               ? static_cast<uint32_t>(sdl.key.keysym.sym)
                               : 0;
        event->modifiers = ModifiersOf(sdl.key.keysym.mod);
        return;
    case SDL_TEXTINPUT:
        event->window = FindBySdlId(sdl.text.windowID);
        event->kind = EventKind::kTextInput;
        event->text = sdl.text.text;
        event->modifiers = ModifiersOf(static_cast<uint16_t>(SDL_GetModState()));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event->window = FindBySdlId(sdl.button.windowID);
        event->kind = sdl.type == SDL_MOUSEBUTTONDOWN ? EventKind::kMouseDown : EventKind::kMouseUp;
        event->button = ButtonOf(sdl.button.button);
        event->clickCount = sdl.button.clicks;
        PlaceOnDesktop(event->window, sdl.button.x, sdl.button.y, event);
        event->modifiers = ModifiersOf(static_cast<uint16_t>(SDL_GetModState()));
        return;
    case SDL_MOUSEMOTION:
        event->window = FindBySdlId(sdl.motion.windowID);
        event->kind = EventKind::kMouseMoved;
        PlaceOnDesktop(event->window, sdl.motion.x, sdl.motion.y, event);
        event->deltaX = sdl.motion.xrel;
        event->deltaY = sdl.motion.yrel;
        event->modifiers = ModifiersOf(static_cast<uint16_t>(SDL_GetModState()));
        return;
    case SDL_MOUSEWHEEL: {
        event->window = FindBySdlId(sdl.wheel.windowID);
        event->kind = EventKind::kMouseWheel;
        const int32_t steps = sdl.wheel.y;
        event->wheelDelta = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps;
        int globalX = 0;
        int globalY = 0;
        SDL_GetGlobalMouseState(&globalX, &globalY);
        event->x = globalX;
        event->y = globalY;
        event->modifiers = ModifiersOf(static_cast<uint16_t>(SDL_GetModState()));
        return;
    }
    default:
        return;
    }
}

// Callers hold the lock.
bool TakePendingUpdate(Event* event)
{
    for (Window* window : SharedWindowState().order) {
        if (window->visible && window->updatePending && !window->update.IsEmpty()) {
            window->updatePending = false;
            event->kind = EventKind::kWindowUpdate;
            event->window = window;
            return true;
        }
    }
    return false;
}

} // namespace

void RefreshFullScreenWindows()
{
    WindowState& state = SharedWindowState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    for (Window* window : state.order)
        SyncFullScreen(window);
}

Window* CreateWindow(const Bounds& content, WindowKind kind, bool resizable)
{
    if (!InitVideo())
        return nullptr;
    const int width = std::max(content.Width(), 1);
    const int height = std::max(content.Height(), 1);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (kind == WindowKind::kPlain)
        flags |= SDL_WINDOW_BORDERLESS;
    if (resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    // A GL context shows its image in the window it draws into.
    if (WindowsHoldGL())
        flags |= SDL_WINDOW_OPENGL;
    SDL_Window* sdl = SDL_CreateWindow("", content.left, content.top, width, height, flags);
    if (!sdl)
        return nullptr;
    std::unique_ptr<Port> port = CreatePort(width, height, 32, content.left, content.top);
    if (!port) {
        SDL_DestroyWindow(sdl);
        return nullptr;
    }
    Window* window = new Window();
    window->sdl = sdl;
    window->sdlId = SDL_GetWindowID(sdl);
    window->kind = kind;
    window->content = Bounds{content.left, content.top, content.left + width, content.top + height};
    window->port = std::move(port);
    WindowState& state = SharedWindowState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.order.insert(state.order.begin(), window);
    SyncFullScreen(window);
    return window;
}

void DisposeWindow(Window* window)
{
    if (!window)
        return;
    WindowState& state = SharedWindowState();
    {
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        state.order.erase(std::remove(state.order.begin(), state.order.end(), window), state.order.end());
        // Injected events must not point at a window that is gone.
        for (Event& event : state.injected) {
            if (event.window == window)
                event.window = nullptr;
        }
        if (GetPort() == window->port.get())
            SetPort(nullptr);
    }
    if (window->sdl)
        SDL_DestroyWindow(window->sdl);
    delete window;
}

bool SetWindowTitle(Window* window, const std::string& title)
{
    if (!window)
        return false;
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    window->title = title;
    SDL_SetWindowTitle(window->sdl, title.c_str());
    return true;
}

std::string GetWindowTitle(const Window* window)
{
    if (!window)
        return std::string();
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    return window->title;
}

void ShowWindow(Window* window)
{
    if (!window)
        return;
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    if (window->visible)
        return;
    window->visible = true;
    SDL_ShowWindow(window->sdl);
    // A window that appears needs all of its content drawn.
    if (window->port)
        AddToUpdate(window, window->port->PortBounds());
}

void HideWindow(Window* window)
{
    if (!window)
        return;
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    if (!window->visible)
        return;
    window->visible = false;
    SDL_HideWindow(window->sdl);
}

bool IsWindowVisible(const Window* window)
{
    if (!window)
        return false;
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    return window->visible;
}

bool IsWindowCollapsed(const Window* window)
{
    if (!window)
        return false;
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

void SelectWindow(Window* window)
{
    if (!window)
        return;
    WindowState& state = SharedWindowState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const auto found = std::find(state.order.begin(), state.order.end(), window);
    if (found == state.order.end())
        return;
    state.order.erase(found);
    state.order.insert(state.order.begin(), window);
    if (window->visible)
        SDL_RaiseWindow(window->sdl);
}

void SendBehind(Window* window)
{
    if (!window)
        return;
    WindowState& state = SharedWindowState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const auto found = std::find(state.order.begin(), state.order.end(), window);
    if (found == state.order.end())
        return;
    state.order.erase(found);
    state.order.push_back(window);
}

Window* FrontWindow()
{
    WindowState& state = SharedWindowState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    for (Window* window : state.order) {
        if (window->visible)
            return window;
    }
    return nullptr;
}

Window* FrontWindowWithProperty()
{
    WindowState& state = SharedWindowState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    for (Window* window : state.order) {
        if (window->visible && window->property)
            return window;
    }
    return nullptr;
}

Bounds GetContentBounds(const Window* window)
{
    if (!window)
        return Bounds{};
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    return window->content;
}

void SetContentBounds(Window* window, const Bounds& content)
{
    if (!window)
        return;
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    const int32_t width = std::max(content.Width(), 1);
    const int32_t height = std::max(content.Height(), 1);
    const bool resized = width != window->content.Width() || height != window->content.Height();
    window->content = Bounds{content.left, content.top, content.left + width, content.top + height};
    if (window->port) {
        window->port->globalLeft = content.left;
        window->port->globalTop = content.top;
        if (resized) {
            window->port->Resize(width, height);
            window->update = Bounds{};
            AddToUpdate(window, window->port->PortBounds());
        }
    }
    if (!window->fullScreen) {
        SDL_SetWindowPosition(window->sdl, content.left, content.top);
        if (resized)
            SDL_SetWindowSize(window->sdl, width, height);
    }
    SyncFullScreen(window);
}

void SetWindowProperty(Window* window, void* value)
{
    if (!window)
        return;
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    window->property = value;
}

void* GetWindowProperty(const Window* window)
{
    if (!window)
        return nullptr;
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    return window->property;
}

SDL_Window* SdlWindowOfPort(const Port* port)
{
    if (!port)
        return nullptr;
    WindowState& state = SharedWindowState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    for (const Window* window : state.order) {
        if (window->port.get() == port)
            return window->sdl;
    }
    return nullptr;
}

SDL_Window* FrontSdlWindow()
{
    WindowState& state = SharedWindowState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    for (const Window* window : state.order) {
        if (window->visible)
            return window->sdl;
    }
    return nullptr;
}

Port* GetWindowPort(Window* window)
{
    return window ? window->port.get() : nullptr;
}

void InvalidateWindowRect(Window* window, const Bounds& area)
{
    if (!window)
        return;
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    AddToUpdate(window, area);
}

void ValidateWindowRect(Window* window, const Bounds& area)
{
    if (!window)
        return;
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    // The region is kept as a rectangle: it empties only when the validated
    // area covers all of it.
    if (BoundsContain(area, window->update)) {
        window->update = Bounds{};
        window->updatePending = false;
    }
}

Bounds GetUpdateBounds(const Window* window)
{
    if (!window)
        return Bounds{};
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    return window->update;
}

void BeginUpdate(Window* window)
{
    (void)window;
}

void EndUpdate(Window* window)
{
    if (!window)
        return;
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    window->update = Bounds{};
    window->updatePending = false;
}

void GetGlobalMouse(int32_t* x, int32_t* y)
{
    int globalX = 0;
    int globalY = 0;
    if (InitVideo())
        SDL_GetGlobalMouseState(&globalX, &globalY);
    *x = globalX;
    *y = globalY;
}

bool PollEvent(Event* event)
{
    WindowState& state = SharedWindowState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    *event = Event{};
    if (!state.injected.empty()) {
        *event = std::move(state.injected.front());
        state.injected.pop_front();
        return true;
    }
    SDL_Event sdl;
    if (InitVideo() && SDL_PollEvent(&sdl) == 1) {
        TranslateSdlEvent(sdl, event);
        return true;
    }
    return TakePendingUpdate(event);
}

void PostEvent(const Event& event)
{
    WindowState& state = SharedWindowState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.injected.push_back(event);
}

void SetWindowEventHandler(Window* window, EventHandler handler, void* context)
{
    if (!window)
        return;
    const std::lock_guard<std::recursive_mutex> hold(SharedWindowState().lock);
    window->handler = handler;
    window->handlerContext = context;
}

void AddApplicationEventHandler(EventHandler handler, void* context)
{
    WindowState& state = SharedWindowState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.applicationHandlers.push_back(ApplicationHandler{handler, context});
}

void RemoveApplicationEventHandler(EventHandler handler, void* context)
{
    WindowState& state = SharedWindowState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    auto& handlers = state.applicationHandlers;
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [handler, context](const ApplicationHandler& entry) {
                                      return entry.handler == handler && entry.context == context;
                                  }),
                   handlers.end());
}

bool DispatchEvent(const Event& event)
{
    EventHandler windowHandler = nullptr;
    void* windowContext = nullptr;
    std::vector<ApplicationHandler> handlers;
    {
        WindowState& state = SharedWindowState();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (event.window && std::find(state.order.begin(), state.order.end(), event.window) != state.order.end()) {
            windowHandler = event.window->handler;
            windowContext = event.window->handlerContext;
        }
        // Handlers may add or remove handlers: run a copy.
        handlers = state.applicationHandlers;
    }
    if (windowHandler && windowHandler(event, windowContext))
        return true;
    for (auto entry = handlers.rbegin(); entry != handlers.rend(); ++entry) {
        if (entry->handler(event, entry->context))
            return true;
    }
    return false;
}

} // namespace nPlatform
