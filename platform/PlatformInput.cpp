#include "platform/PlatformInputInternal.h"

#include "platform/PlatformDisplay.h"
#include "platform/PlatformWindow.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include <SDL.h>

namespace nPlatform {

namespace {

struct ScancodeKey {
    SDL_Scancode scancode;
    uint8_t macKey;
};

// Physical keys and their key codes. Where two scancodes give one key code
// (the right-hand modifiers, the ISO hash key beside Return), the first one
// listed is what ScancodeForMacKeyCode answers.
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_A, 0x00}, {SDL_SCANCODE_S, 0x01}, {SDL_SCANCODE_D, 0x02}, {SDL_SCANCODE_F, 0x03},
    {SDL_SCANCODE_H, 0x04}, {SDL_SCANCODE_G, 0x05}, {SDL_SCANCODE_Z, 0x06}, {SDL_SCANCODE_X, 0x07},
    {SDL_SCANCODE_C, 0x08}, {SDL_SCANCODE_V, 0x09}, {SDL_SCANCODE_NONUSBACKSLASH, 0x0A},
    {SDL_SCANCODE_B, 0x0B}, {SDL_SCANCODE_Q, 0x0C}, {SDL_SCANCODE_W, 0x0D}, {SDL_SCANCODE_E, 0x0E},
    {SDL_SCANCODE_R, 0x0F}, {SDL_SCANCODE_Y, 0x10}, {SDL_SCANCODE_T, 0x11}, {SDL_SCANCODE_1, 0x12},
    {SDL_SCANCODE_2, 0x13}, {SDL_SCANCODE_3, 0x14}, {SDL_SCANCODE_4, 0x15}, {SDL_SCANCODE_6, 0x16},
    {SDL_SCANCODE_5, 0x17}, {SDL_SCANCODE_EQUALS, 0x18}, {SDL_SCANCODE_9, 0x19}, {SDL_SCANCODE_7, 0x1A},
    {SDL_SCANCODE_MINUS, 0x1B}, {SDL_SCANCODE_8, 0x1C}, {SDL_SCANCODE_0, 0x1D},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1E}, {SDL_SCANCODE_O, 0x1F}, {SDL_SCANCODE_U, 0x20},
    {SDL_SCANCODE_LEFTBRACKET, 0x21}, {SDL_SCANCODE_I, 0x22}, {SDL_SCANCODE_P, 0x23},
    {SDL_SCANCODE_RETURN, 0x24}, {SDL_SCANCODE_L, 0x25}, {SDL_SCANCODE_J, 0x26},
    {SDL_SCANCODE_APOSTROPHE, 0x27}, {SDL_SCANCODE_K, 0x28}, {SDL_SCANCODE_SEMICOLON, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2A}, {SDL_SCANCODE_NONUSHASH, 0x2A}, {SDL_SCANCODE_COMMA, 0x2B},
    {SDL_SCANCODE_SLASH, 0x2C}, {SDL_SCANCODE_N, 0x2D}, {SDL_SCANCODE_M, 0x2E}, {SDL_SCANCODE_PERIOD, 0x2F},
    {SDL_SCANCODE_TAB, 0x30}, {SDL_SCANCODE_SPACE, 0x31}, {SDL_SCANCODE_GRAVE, 0x32},
    {SDL_SCANCODE_BACKSPACE, 0x33}, {SDL_SCANCODE_ESCAPE, 0x35}, {SDL_SCANCODE_LGUI, 0x37},
    {SDL_SCANCODE_RGUI, 0x37}, {SDL_SCANCODE_LSHIFT, 0x38}, {SDL_SCANCODE_RSHIFT, 0x38},
    {SDL_SCANCODE_CAPSLOCK, 0x39}, {SDL_SCANCODE_LALT, 0x3A}, {SDL_SCANCODE_RALT, 0x3A},
    {SDL_SCANCODE_LCTRL, 0x3B}, {SDL_SCANCODE_RCTRL, 0x3B}, {SDL_SCANCODE_F17, 0x40},
    {SDL_SCANCODE_KP_PERIOD, 0x41}, {SDL_SCANCODE_KP_MULTIPLY, 0x43}, {SDL_SCANCODE_KP_PLUS, 0x45},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x47}, {SDL_SCANCODE_VOLUMEUP, 0x48}, {SDL_SCANCODE_VOLUMEDOWN, 0x49},
    {SDL_SCANCODE_MUTE, 0x4A}, {SDL_SCANCODE_KP_DIVIDE, 0x4B}, {SDL_SCANCODE_KP_ENTER, 0x4C},
    {SDL_SCANCODE_KP_MINUS, 0x4E}, {SDL_SCANCODE_F18, 0x4F}, {SDL_SCANCODE_F19, 0x50},
    {SDL_SCANCODE_KP_EQUALS, 0x51}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_1, 0x53},
    {SDL_SCANCODE_KP_2, 0x54}, {SDL_SCANCODE_KP_3, 0x55}, {SDL_SCANCODE_KP_4, 0x56}, {SDL_SCANCODE_KP_5, 0x57},
    {SDL_SCANCODE_KP_6, 0x58}, {SDL_SCANCODE_KP_7, 0x59}, {SDL_SCANCODE_F20, 0x5A}, {SDL_SCANCODE_KP_8, 0x5B},
    {SDL_SCANCODE_KP_9, 0x5C}, {SDL_SCANCODE_INTERNATIONAL3, 0x5D}, {SDL_SCANCODE_INTERNATIONAL1, 0x5E},
    {SDL_SCANCODE_KP_COMMA, 0x5F}, {SDL_SCANCODE_F5, 0x60}, {SDL_SCANCODE_F6, 0x61}, {SDL_SCANCODE_F7, 0x62},
    {SDL_SCANCODE_F3, 0x63}, {SDL_SCANCODE_F8, 0x64}, {SDL_SCANCODE_F9, 0x65}, {SDL_SCANCODE_LANG2, 0x66},
    {SDL_SCANCODE_F11, 0x67}, {SDL_SCANCODE_LANG1, 0x68},
    // The keys a PC keyboard has where the classic one had F13 to F15.
    {SDL_SCANCODE_PRINTSCREEN, 0x69}, {SDL_SCANCODE_F13, 0x69}, {SDL_SCANCODE_F16, 0x6A},
    {SDL_SCANCODE_SCROLLLOCK, 0x6B}, {SDL_SCANCODE_F14, 0x6B}, {SDL_SCANCODE_F10, 0x6D},
    {SDL_SCANCODE_APPLICATION, 0x6E}, {SDL_SCANCODE_F12, 0x6F}, {SDL_SCANCODE_PAUSE, 0x71},
    {SDL_SCANCODE_F15, 0x71},
    // Insert sits where Help was.
    {SDL_SCANCODE_INSERT, 0x72}, {SDL_SCANCODE_HELP, 0x72}, {SDL_SCANCODE_HOME, 0x73},
    {SDL_SCANCODE_PAGEUP, 0x74}, {SDL_SCANCODE_DELETE, 0x75}, {SDL_SCANCODE_F4, 0x76}, {SDL_SCANCODE_END, 0x77},
    {SDL_SCANCODE_F2, 0x78}, {SDL_SCANCODE_PAGEDOWN, 0x79}, {SDL_SCANCODE_F1, 0x7A}, {SDL_SCANCODE_LEFT, 0x7B},
    {SDL_SCANCODE_RIGHT, 0x7C}, {SDL_SCANCODE_DOWN, 0x7D}, {SDL_SCANCODE_UP, 0x7E},
};

struct InputState {
    std::recursive_mutex lock;
    std::optional<LiveInputForTesting> live;
    std::optional<KeyboardLayoutForTesting> layout;
    uint32_t scriptCodePage = 0;
    bool coupled = true;
};

InputState& SharedInputState()
{
    static InputState* const state = new InputState();
    return *state;
}

// The language of the player's locale, as the C library's variables name it.
std::string LocaleLanguage()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && value[0])
            return value;
    }
    return std::string();
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

uint32_t ScriptCodePageOfLocale(const std::string& locale)
{
    struct LanguageScript {
        const char* prefix;
        uint32_t codePage;
    };
    // Longer prefixes first: the Chinese of Taiwan and Hong Kong is written
    // in traditional characters, the rest in simplified ones.
    static const LanguageScript kScripts[] = {
        {"ja", 10001}, {"zh_TW", 10002}, {"zh_HK", 10002}, {"ko", 10003}, {"ar", 10004}, {"fa", 10004},
        {"he", 10005}, {"el", 10006}, {"ru", 10007}, {"uk", 10007}, {"be", 10007}, {"bg", 10007},
        {"mk", 10007}, {"zh", 10008}, {"th", 10021},
    };
    for (const LanguageScript& script : kScripts) {
        if (StartsWith(locale, script.prefix))
            return script.codePage;
    }
    return 10000;
}

// A character SDL names for a key, 0 when the key types none.
char32_t CharacterOfKeycode(SDL_Keycode keycode)
{
    if (keycode < 0x20 || keycode == 0x7F || (keycode & SDLK_SCANCODE_MASK) != 0 || keycode > 0x10FFFF)
        return 0;
    return static_cast<char32_t>(keycode);
}

} // namespace

int MacKeyCodeForScancode(uint32_t scancode)
{
    for (const ScancodeKey& entry : kScancodeKeys) {
        if (static_cast<uint32_t>(entry.scancode) == scancode)
            return entry.macKey;
    }
    return kNoMacKey;
}

uint32_t ScancodeForMacKeyCode(int macKey)
{
    for (const ScancodeKey& entry : kScancodeKeys) {
        if (entry.macKey == macKey)
            return static_cast<uint32_t>(entry.scancode);
    }
    return 0;
}

bool IsModifierMacKey(int macKey)
{
    return macKey == 0x37 || macKey == 0x38 || macKey == 0x39 || macKey == 0x3A || macKey == 0x3B;
}

KeyMap GetKeyMap()
{
    {
        InputState& state = SharedInputState();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (state.live)
            return state.live->keys;
    }
    KeyMap keys;
    if (!InitVideo())
        return keys;
    int count = 0;
    const Uint8* held = SDL_GetKeyboardState(&count);
    for (const ScancodeKey& entry : kScancodeKeys) {
        if (static_cast<int>(entry.scancode) < count && held[entry.scancode])
            keys.set(entry.macKey);
    }
    return keys;
}

bool IsCapsLockOn()
{
    {
        InputState& state = SharedInputState();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (state.live)
            return state.live->capsLock;
    }
    return InitVideo() && (SDL_GetModState() & KMOD_CAPS) != 0;
}

uint32_t GetMouseButtons()
{
    {
        InputState& state = SharedInputState();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (state.live)
            return state.live->buttons;
    }
    if (!InitVideo())
        return 0;
    const Uint32 held = SDL_GetGlobalMouseState(nullptr, nullptr);
    uint32_t buttons = 0;
    if (held & SDL_BUTTON_LMASK)
        buttons |= 1u << 0;
    if (held & SDL_BUTTON_RMASK)
        buttons |= 1u << 1;
    if (held & SDL_BUTTON_MMASK)
        buttons |= 1u << 2;
    if (held & SDL_BUTTON_X1MASK)
        buttons |= 1u << 3;
    if (held & SDL_BUTTON_X2MASK)
        buttons |= 1u << 4;
    return buttons;
}

void GetMouseLocation(int32_t* x, int32_t* y)
{
    {
        InputState& state = SharedInputState();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (state.live) {
            *x = state.live->mouseX;
            *y = state.live->mouseY;
            return;
        }
    }
    GetGlobalMouse(x, y);
}

void WarpMouse(int32_t x, int32_t y)
{
    {
        InputState& state = SharedInputState();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (state.live) {
            if (state.live->warpMovesMouse) {
                state.live->mouseX = x;
                state.live->mouseY = y;
            }
            return;
        }
    }
    if (InitVideo())
        SDL_WarpMouseGlobal(x, y);
}

// Declared for the tests in platform/tests/PlatformTestHooks.h.
void SetLiveInputForTesting(const LiveInputForTesting* live)
{
    InputState& state = SharedInputState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (live)
        state.live = *live;
    else
        state.live.reset();
}

// Declared for the tests in platform/tests/PlatformTestHooks.h.
bool GetLiveInputForTesting(LiveInputForTesting* live)
{
    InputState& state = SharedInputState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (!state.live)
        return false;
    *live = *state.live;
    return true;
}

void SetMouseCoupled(bool coupled)
{
    InputState& state = SharedInputState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (state.coupled == coupled)
        return;
    state.coupled = coupled;
    // The video drivers without relative mode (the dummy one) refuse; the
    // state above is still what the layers above asked for.
    if (InitVideo())
        SDL_SetRelativeMouseMode(coupled ? SDL_FALSE : SDL_TRUE);
}

bool IsMouseCoupled()
{
    InputState& state = SharedInputState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.coupled;
}

KeyCharacters GetKeyCharacters(int macKey)
{
    if (macKey < 0 || macKey > 127)
        return KeyCharacters{};
    {
        InputState& state = SharedInputState();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (state.layout)
            return state.layout->keys[macKey];
    }
    const uint32_t scancode = ScancodeForMacKeyCode(macKey);
    if (scancode == 0 || !InitVideo())
        return KeyCharacters{};
    KeyCharacters characters;
    characters.unshifted = CharacterOfKeycode(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
    // SDL names only the unshifted character of a key; of the shifted ones
    // only the capital letters can be told from it.
    if (characters.unshifted >= U'a' && characters.unshifted <= U'z')
        characters.shifted = characters.unshifted - U'a' + U'A';
    return characters;
}

// Declared for the tests in platform/tests/PlatformTestHooks.h.
void SetKeyboardLayoutForTesting(const KeyboardLayoutForTesting* layout)
{
    InputState& state = SharedInputState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (layout)
        state.layout = *layout;
    else
        state.layout.reset();
}

uint32_t KeyboardScriptCodePage()
{
    {
        InputState& state = SharedInputState();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        if (state.scriptCodePage != 0)
            return state.scriptCodePage;
    }
    return ScriptCodePageOfLocale(LocaleLanguage());
}

// Declared for the tests in platform/tests/PlatformTestHooks.h.
void SetKeyboardScriptCodePageForTesting(uint32_t codePage)
{
    InputState& state = SharedInputState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.scriptCodePage = codePage;
}

void EnableTextInput(bool enable)
{
    if (!InitVideo())
        return;
    if (enable)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

} // namespace nPlatform
