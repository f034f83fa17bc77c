#include "platform/tests/PlatformTestEvents.h"

#include "platform/PlatformWindow.h"

#include <cstdio>

#include <SDL.h>

namespace {

// The platform counts the right-hand modifier keys as their left-hand twins,
// so the left-hand flag stands for each.
SDL_Keymod SdlModifiers(uint16_t modifiers)
{
    int sdl = KMOD_NONE;
    if (modifiers & nPlatform::kModifierShift)
        sdl |= KMOD_LSHIFT;
    if (modifiers & nPlatform::kModifierControl)
        sdl |= KMOD_LCTRL;
    if (modifiers & nPlatform::kModifierOption)
        sdl |= KMOD_LALT;
    if (modifiers & nPlatform::kModifierCommand)
        sdl |= KMOD_LGUI;
    if (modifiers & nPlatform::kModifierCapsLock)
        sdl |= KMOD_CAPS;
    return static_cast<SDL_Keymod>(sdl);
}

uint8_t SdlButton(int button)
{
    switch (button) {
    case nPlatformTest::kButtonLeft:
        return SDL_BUTTON_LEFT;
    case nPlatformTest::kButtonRight:
        return SDL_BUTTON_RIGHT;
    case nPlatformTest::kButtonMiddle:
        return SDL_BUTTON_MIDDLE;
    default:
        return static_cast<uint8_t>(button);
    }
}

bool Push(SDL_Event& event)
{
    return SDL_PushEvent(&event) == 1;
}

} // namespace

namespace nPlatformTest {

bool PushKey(KeyTransition transition, uint32_t key, uint16_t modifiers, bool repeat)
{
    const bool press = transition == kPress;
    SDL_Event event{};
    event.type = press ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = press ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(key);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    event.key.keysym.mod = SdlModifiers(modifiers);
    return Push(event);
}

bool PushButton(bool down, int button, int32_t x, int32_t y, int clicks)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SdlButton(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = static_cast<uint8_t>(clicks);
    event.button.x = x;
    event.button.y = y;
    return Push(event);
}

bool PushMotion(int32_t x, int32_t y, int32_t deltaX, int32_t deltaY)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = deltaX;
    event.motion.yrel = deltaY;
    return Push(event);
}

bool PushWheel(int32_t steps)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = steps;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(event);
}

bool PushTextInput(const std::string& text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof(event.text.text), "%s", text.c_str());
    return Push(event);
}

bool PushQuit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    return Push(event);
}

bool PushFocusLostOfForeignWindow()
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // SDL numbers windows from 1 as it makes them; no test makes this many.
    event.window.windowID = 9999;
    return Push(event);
}

void SetHeldModifiers(uint16_t modifiers)
{
    SDL_SetModState(SdlModifiers(modifiers));
}

std::string KeyName(uint32_t key)
{
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
}

} // namespace nPlatformTest
