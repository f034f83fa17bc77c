#include "mac/input/InputInternal.h"
#include "mac/input/InputState.h"

#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Locale.h"
#include "mac/user/UserWindows.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformWindow.h"

#include <cstring>
#include <vector>

namespace nMacInput {

namespace {

// Key code -> virtual key, as the keyboard layout pass finds them before it
// runs. The keypad and function keys keep these entries whatever the layout.
constexpr uint8_t kInitialVirtualKeys[128] = {
    0x41, 0x53, 0x44, 0x46, 0x48, 0x47, 0x5A, 0x58, 0x43, 0x56, 0x00, 0x42, 0x51, 0x57, 0x45, 0x52,
    0x59, 0x54, 0x31, 0x32, 0x33, 0x34, 0x36, 0x35, 0xBB, 0x39, 0x37, 0xBD, 0x38, 0x30, 0xDD, 0x4F,
    0x55, 0xDB, 0x49, 0x50, 0x0D, 0x4C, 0x4A, 0xDE, 0x4B, 0xBA, 0xDC, 0xBC, 0xBF, 0x4E, 0x4D, 0xBE,
    0x09, 0x20, 0xC0, 0x08, 0x00, 0x1B, 0x00, 0x00, 0x10, 0x14, 0x12, 0x11, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x6E, 0x00, 0x6A, 0x00, 0x6B, 0x00, 0x90, 0x00, 0x00, 0x00, 0x6F, 0x0D, 0x00, 0x6D, 0x00,
    0x00, 0xBB, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x00, 0x68, 0x69, 0x00, 0x00, 0x00,
    0x74, 0x75, 0x76, 0x72, 0x77, 0x78, 0x00, 0x7A, 0x00, 0x2C, 0x00, 0x91, 0x00, 0x79, 0x00, 0x7B,
    0x00, 0x13, 0x2D, 0x24, 0x21, 0x2E, 0x73, 0x23, 0x71, 0x22, 0x70, 0x25, 0x27, 0x28, 0x26, 0x00,
};

// Key code -> PC scan code; bit 7 marks an extended key.
constexpr uint8_t kInitialScanCodes[128] = {
    0x1E, 0x1F, 0x20, 0x21, 0x23, 0x22, 0x2C, 0x2D, 0x2E, 0x2F, 0x00, 0x30, 0x10, 0x11, 0x12, 0x13,
    0x15, 0x14, 0x02, 0x03, 0x04, 0x05, 0x07, 0x06, 0x0D, 0x0A, 0x08, 0x0C, 0x09, 0x0B, 0x1B, 0x18,
    0x16, 0x1A, 0x17, 0x19, 0x1C, 0x26, 0x24, 0x28, 0x25, 0x27, 0x2B, 0x33, 0x35, 0x31, 0x32, 0x34,
    0x0F, 0x39, 0x29, 0x0E, 0x00, 0x01, 0x00, 0x00, 0x2A, 0x3A, 0x38, 0x1D, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x53, 0x00, 0x37, 0x00, 0x4E, 0x00, 0xC5, 0x00, 0x00, 0x00, 0xB5, 0x9C, 0x00, 0x4A, 0x00,
    0x00, 0x8D, 0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x00, 0x48, 0x49, 0x00, 0x00, 0x00,
    0x3F, 0x40, 0x41, 0x3D, 0x42, 0x43, 0x00, 0x57, 0x00, 0xB7, 0x00, 0x46, 0x00, 0x44, 0x00, 0x58,
    0x00, 0x45, 0xD2, 0xC7, 0xC9, 0xD3, 0x3E, 0xCF, 0x3C, 0xD1, 0x3B, 0xCB, 0xCD, 0xD0, 0xC8, 0x00,
};

constexpr int kCommandKey = 0x37;
constexpr int kShiftKey = 0x38;
constexpr int kCapsLockKey = 0x39;
constexpr int kOptionKey = 0x3A;
constexpr int kControlKey = 0x3B;
constexpr uint8_t kControlScanCode = 0x1D;

// The keys whose layout characters may decide their virtual key.
constexpr int kLastLayoutKeyForSymbols = 70;

constexpr SHORT kKeyDown = static_cast<SHORT>(0x8000);

// Callers hold the lock. A later key code wins, so VK_RETURN goes back to
// keypad Enter.
void RebuildKeyCodes(InputState& state)
{
    state.keyCodes.fill(kNoKeyCode);
    for (int key = 0; key < 127; ++key) {
        if (state.virtualKeys[key] != 0)
            state.keyCodes[state.virtualKeys[key]] = static_cast<int16_t>(key);
    }
}

bool IsDigit(char32_t character)
{
    return character >= U'0' && character <= U'9';
}

bool IsOneOf(char32_t character, const char* set)
{
    return character != 0 && character < 0x80 && std::strchr(set, static_cast<int>(character)) != nullptr;
}

// The virtual key the interface language gives a symbol key; 0 when none of
// its rules applies.
uint8_t SymbolKeyOfLanguage(int language, char32_t unshifted, char32_t shifted)
{
    switch (language) {
    case kInterfaceLanguageEnglish:
        // '+', ',', '-' and '.' sit 0x90 below their OEM virtual keys.
        if (IsOneOf(unshifted, "+,-."))
            return static_cast<uint8_t>(unshifted + 0x90);
        if (IsOneOf(shifted, "+,-."))
            return static_cast<uint8_t>(shifted + 0x90);
        return 0;
    case kInterfaceLanguageGerman:
        switch (unshifted) {
        case U'-':
            return 0xDB;
        case U'+':
            return 0xDD;
        case U',':
            return 0xBC;
        case U'.':
            return 0xBE;
        default:
            return 0;
        }
    case kInterfaceLanguageFrench: {
        const struct {
            char32_t symbol;
            uint8_t virtualKey;
        } kFrench[] = {{U'+', 0xBB}, {U',', 0xBE}, {U'-', 0xDF}, {U'.', 0xBF}};
        for (const auto& rule : kFrench) {
            if (unshifted == rule.symbol || shifted == rule.symbol)
                return rule.virtualKey;
        }
        return 0;
    }
    default:
        return 0;
    }
}

void SetRemapEntries(InputState& state, bool on)
{
    state.virtualKeys[kCommandKey] = on ? VK_CONTROL : 0;
    state.scanCodes[kCommandKey] = on ? kControlScanCode : 0;
    state.virtualKeys[kControlKey] = on ? 0 : VK_CONTROL;
    state.scanCodes[kControlKey] = on ? 0 : kControlScanCode;
}

// The tables as they are before any layout pass, with the remapping of the
// Command key applied. Callers hold the lock.
void LoadInitialTables(InputState& state)
{
    std::memcpy(state.virtualKeys.data(), kInitialVirtualKeys, sizeof(kInitialVirtualKeys));
    std::memcpy(state.scanCodes.data(), kInitialScanCodes, sizeof(kInitialScanCodes));
    if (state.remapCommandToControl)
        SetRemapEntries(state, true);
    RebuildKeyCodes(state);
}

// Callers hold the lock.
void RunLayoutPass(InputState& state, int language)
{
    LoadInitialTables(state);
    for (int key = 0; key < 128; ++key) {
        const nPlatform::KeyCharacters characters = nPlatform::GetKeyCharacters(key);
        const char32_t unshifted = characters.unshifted;
        const char32_t shifted = characters.shifted;
        if (key <= kLastLayoutKeyForSymbols) {
            if (IsDigit(unshifted)) {
                state.virtualKeys[key] = static_cast<uint8_t>(unshifted);
                continue;
            }
            if (IsDigit(shifted)) {
                state.virtualKeys[key] = static_cast<uint8_t>(shifted);
                continue;
            }
            const uint8_t symbol = SymbolKeyOfLanguage(language, unshifted, shifted);
            if (symbol != 0) {
                state.virtualKeys[key] = symbol;
                continue;
            }
        }
        if (shifted >= U'A' && shifted <= U'Z')
            state.virtualKeys[key] = static_cast<uint8_t>(shifted);
    }
    state.layoutDone = true;
    RebuildKeyCodes(state);
}

// The key message's lParam: repeat count, scan code bits and, for a release,
// the previous-state and transition bits.
LPARAM KeyLParam(uint8_t scanCode, bool repeat, bool up)
{
    DWORD lParam = repeat ? 1u : 0u;
    lParam |= static_cast<DWORD>(scanCode & 0x7F) << 16;
    if (scanCode & 0x80)
        lParam |= 1u << 24;
    if (up)
        lParam |= 0xC0000000u;
    return static_cast<LPARAM>(lParam);
}

HWND KeyTarget()
{
    HWND focus = GetFocus();
    return focus ? focus : nMacUser::FrontWindowWithHandle();
}

// The character field of a key message: the platform's character byte,
// widened as a signed byte.
uint32_t CharacterField(uint32_t character)
{
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(character & 0xFF)));
}

// A modifier key went down or up: the first of Shift, Command, Option and
// Control whose flag changed gives the message. When none changed (caps lock
// alone) there is no message: a WM_NULL record would never leave the queue,
// as no range a peek asks for admits message 0.
bool TranslateModifierChange(const nPlatform::Event& event, MSG* msg)
{
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    EnsureLayout(state);
    const uint16_t modifiers = MacModifiersOf(event.modifiers);
    state.keysDown.set(kShiftKey, (modifiers & MAC_MODIFIER_SHIFT) != 0);
    state.keysDown.set(kCommandKey, (modifiers & MAC_MODIFIER_COMMAND) != 0);
    state.keysDown.set(kOptionKey, (modifiers & MAC_MODIFIER_OPTION) != 0);
    state.keysDown.set(kControlKey, (modifiers & MAC_MODIFIER_CONTROL) != 0);

    const struct {
        uint16_t flag;
        int key;
        bool system;
    } kOrder[] = {
        {MAC_MODIFIER_SHIFT, kShiftKey, false},
        {MAC_MODIFIER_COMMAND, kCommandKey, false},
        {MAC_MODIFIER_OPTION, kOptionKey, true},
        {MAC_MODIFIER_CONTROL, kControlKey, false},
    };
    msg->hwnd = KeyTarget();
    msg->message = WM_NULL;
    msg->event.message = 0;
    msg->event.modifiers = modifiers;
    const uint16_t previous = state.previousModifiers;
    state.previousModifiers = modifiers;
    for (const auto& entry : kOrder) {
        if ((modifiers & entry.flag) == (previous & entry.flag))
            continue;
        const bool down = (modifiers & entry.flag) != 0;
        if (entry.system)
            msg->message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
        else
            msg->message = down ? WM_KEYDOWN : WM_KEYUP;
        msg->wParam = state.virtualKeys[entry.key];
        msg->lParam = KeyLParam(state.scanCodes[entry.key], false, !down);
        return true;
    }
    return false;
}

} // namespace

InputState& State()
{
    static InputState* const state = [] {
        InputState* fresh = new InputState();
        LoadInitialTables(*fresh);
        return fresh;
    }();
    return *state;
}

void EnsureLayout(InputState& state)
{
    if (!state.layoutDone)
        RunLayoutPass(state, GetInterfaceLanguage());
}

uint16_t MacModifiersOf(uint16_t platformModifiers)
{
    uint16_t modifiers = 0;
    if (platformModifiers & nPlatform::kModifierCommand)
        modifiers |= MAC_MODIFIER_COMMAND;
    if (platformModifiers & nPlatform::kModifierShift)
        modifiers |= MAC_MODIFIER_SHIFT;
    if (platformModifiers & nPlatform::kModifierCapsLock)
        modifiers |= MAC_MODIFIER_CAPS_LOCK;
    if (platformModifiers & nPlatform::kModifierOption)
        modifiers |= MAC_MODIFIER_OPTION;
    if (platformModifiers & nPlatform::kModifierControl)
        modifiers |= MAC_MODIFIER_CONTROL;
    return modifiers;
}

bool TranslateRawKey(const nPlatform::Event& event, MSG* msg)
{
    const int key = nPlatform::MacKeyCodeForScancode(event.scancode);
    if (key < 0 || key > 127 || nPlatform::IsModifierMacKey(key))
        return false;
    const bool up = event.kind == nPlatform::EventKind::kKeyUp;
    const bool repeat = event.kind == nPlatform::EventKind::kKeyRepeat;
    if (!up && !repeat && event.kind != nPlatform::EventKind::kKeyDown)
        return false;

    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    EnsureLayout(state);
    const uint8_t virtualKey = state.virtualKeys[key];
    const bool system = virtualKey == VK_F10 || virtualKey == VK_MENU;
    if (up)
        msg->message = system ? WM_SYSKEYUP : WM_KEYUP;
    else
        msg->message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg->hwnd = KeyTarget();
    msg->wParam = virtualKey;
    msg->lParam = KeyLParam(state.scanCodes[key], repeat, up);
    state.keysDown.set(static_cast<size_t>(key), !up);
    msg->event.message = CharacterField(event.character);
    msg->event.modifiers = MacModifiersOf(event.modifiers);
    return true;
}

bool TranslateKeyEvent(const nPlatform::Event& event, MSG* msg)
{
    const int key = nPlatform::MacKeyCodeForScancode(event.scancode);
    if (key < 0)
        return false;
    if (!nPlatform::IsModifierMacKey(key))
        return TranslateRawKey(event, msg);
    // Modifier keys report a change of the modifier flags, never a raw key
    // of their own, so a held one does not repeat.
    if (event.kind == nPlatform::EventKind::kKeyRepeat)
        return false;
    return TranslateModifierChange(event, msg);
}

void PostTypedText(const nPlatform::Event& event)
{
    HWND target = nMacUser::WindowOfPlatformWindow(event.window);
    if (!target)
        target = nMacUser::FrontWindowWithHandle();
    const UINT codePage = WindowsCodePageFromMac(nPlatform::KeyboardScriptCodePage());
    {
        InputState& state = State();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        state.inputCodePage = codePage;
    }
    if (event.text.empty() || event.text.size() > INT32_MAX / 4)
        return;
    const int length = static_cast<int>(event.text.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, event.text.data(), length, nullptr, 0);
    if (units <= 0)
        return;
    std::vector<WCHAR> wide(static_cast<size_t>(units));
    if (MultiByteToWideChar(CP_UTF8, 0, event.text.data(), length, wide.data(), units) != units)
        return;
    // Each UTF-16 unit takes at most 4 bytes in any code page; the encoding
    // stops before the first character the code page lacks.
    std::vector<char> bytes(static_cast<size_t>(units) * 4);
    const int count = WideCharToMultiByte(codePage, 0, wide.data(), units, bytes.data(),
                                          static_cast<int>(bytes.size()), nullptr, nullptr);
    for (int index = 0; index < count; ++index)
        PostMessage(target, WM_CHAR, static_cast<uint8_t>(bytes[static_cast<size_t>(index)]), 0);
}

UINT InputCodePage()
{
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.inputCodePage;
}

void SetTextInputActive(bool active)
{
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.textInputActive = active;
}

bool IsTextInputActive()
{
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.textInputActive;
}

void SetCommandClickIsRightClick(bool on)
{
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.commandClickIsRightClick = on;
}

bool CommandClickIsRightClick()
{
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.commandClickIsRightClick;
}

void ApplyRemapCommandToControl(bool on)
{
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (state.remapCommandToControl == on)
        return;
    EnsureLayout(state);
    state.remapCommandToControl = on;
    SetRemapEntries(state, on);
    RebuildKeyCodes(state);
}

bool RemapCommandToControl()
{
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.remapCommandToControl;
}

// Declared for the tests in mac/input/tests/InputTestHooks.h.
void RunLayoutPassForTesting(int interfaceLanguage)
{
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    RunLayoutPass(state, interfaceLanguage);
}

// Declared for the tests in mac/input/tests/InputTestHooks.h.
uint8_t VirtualKeyOfMacKey(int macKey)
{
    if (macKey < 0 || macKey > 127)
        return 0;
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    EnsureLayout(state);
    return state.virtualKeys[macKey];
}

// Declared for the tests in mac/input/tests/InputTestHooks.h.
uint8_t ScanCodeOfMacKey(int macKey)
{
    if (macKey < 0 || macKey > 127)
        return 0;
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    return state.scanCodes[macKey];
}

} // namespace nMacInput

SHORT GetKeyState(int virtualKey)
{
    using namespace nMacInput;
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    switch (virtualKey) {
    case VK_LBUTTON:
        return (state.buttons & kLeftButton) ? kKeyDown : 0;
    case VK_RBUTTON:
        return (state.buttons & kRightButton) ? kKeyDown : 0;
    case VK_MBUTTON:
        return (state.buttons & kMiddleButton) ? kKeyDown : 0;
    case VK_XBUTTON1:
        return (state.buttons & kX1Button) ? kKeyDown : 0;
    case VK_XBUTTON2:
        return (state.buttons & kX2Button) ? kKeyDown : 0;
    case VK_CAPITAL:
        return state.keysDown.test(kCapsLockKey) ? 1 : 0;
    case VK_NUMLOCK:
        return 1;
    default:
        break;
    }
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    EnsureLayout(state);
    // A virtual key that no key gives is never down.
    const int16_t key = state.keyCodes[static_cast<size_t>(virtualKey)];
    return key != kNoKeyCode && state.keysDown.test(static_cast<size_t>(key)) ? kKeyDown : 0;
}

SHORT GetAsyncKeyState(int virtualKey)
{
    using namespace nMacInput;
    switch (virtualKey) {
    case VK_LBUTTON:
        return (nPlatform::GetMouseButtons() & kLeftButton) ? kKeyDown : 0;
    case VK_CAPITAL:
        return nPlatform::IsCapsLockOn() ? 1 : 0;
    case VK_NUMLOCK:
        return 1;
    default:
        break;
    }
    InputState& state = State();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (virtualKey == VK_RBUTTON)
        return (state.buttons & kRightButton) ? kKeyDown : 0;
    if (virtualKey == VK_MBUTTON)
        return (state.buttons & kMiddleButton) ? kKeyDown : 0;
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    const nPlatform::KeyMap keys = nPlatform::GetKeyMap();
    // A command-click in progress is a right click, not a control-click.
    if (virtualKey == VK_CONTROL && state.remapCommandToControl && state.commandClickIsRightClick &&
        keys.test(kCommandKey) && (nPlatform::GetMouseButtons() & kLeftButton) != 0)
        return 0;
    EnsureLayout(state);
    const int16_t key = state.keyCodes[static_cast<size_t>(virtualKey)];
    return key != kNoKeyCode && keys.test(static_cast<size_t>(key)) ? kKeyDown : 0;
}
