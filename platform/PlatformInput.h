#pragma once

// The keyboard and the mouse as the layers above see them.
//
// Keys are named by the classic desktop key codes (0x00-0x7F: 0x00 is the A
// key, 0x24 Return, 0x35 Escape, 0x37 Command, 0x38 Shift, 0x39 Caps Lock,
// 0x3A Option, 0x3B Control, 0x7A F1 ...), whatever keyboard the player has.
// SDL reports physical keys by their USB usage numbers (SDL scancodes); the
// Command key is SDL's GUI key and Option is Alt. The right-hand modifier keys
// count as their left-hand twins.
//
// The live state (keys held, buttons held, the mouse position) comes from SDL
// unless a test has put its own in place.

#include <bitset>
#include <cstdint>
#include <string>

namespace nPlatform {

// No key code.
constexpr int kNoMacKey = -1;

// The key code of an SDL scancode, kNoMacKey when the key has none.
int MacKeyCodeForScancode(uint32_t scancode);
// The SDL scancode of a key code (the first one that gives it), 0 when none.
uint32_t ScancodeForMacKeyCode(int macKey);

// Whether the key code is one of the modifier keys: Command, Shift, Caps
// Lock, Option, Control.
bool IsModifierMacKey(int macKey);

// ---- Live state ---------------------------------------------------------------------

typedef std::bitset<128> KeyMap;

// The keys held now, by key code.
KeyMap GetKeyMap();
// Whether caps lock is on.
bool IsCapsLockOn();
// Buttons held now: bit 0 the first (left) button, bit 1 the second (right),
// bit 2 the third, bits 3 and 4 the side buttons.
uint32_t GetMouseButtons();
// The mouse on the desktop.
void GetMouseLocation(int32_t* x, int32_t* y);
// Moves the cursor to a point of the desktop.
void WarpMouse(int32_t x, int32_t y);

// ---- Cursor and mouse coupling ------------------------------------------------------

// Coupled, the cursor follows the mouse. Decoupled, the cursor stays put and
// the mouse reports only movement (SDL's relative mouse mode). Coupled at
// start.
void SetMouseCoupled(bool coupled);
bool IsMouseCoupled();

// ---- Keyboard layout and text --------------------------------------------------------

// The characters a key types on the player's keyboard layout without and
// with Shift; 0 when it types none (or more than one).
struct KeyCharacters {
    char32_t unshifted = 0;
    char32_t shifted = 0;
};
KeyCharacters GetKeyCharacters(int macKey);

// The classic code page of the keyboard's script (10000 Roman, 10001
// Japanese, 10002 traditional Chinese, 10003 Korean, 10004 Arabic, 10005
// Hebrew, 10006 Greek, 10007 Cyrillic, 10008 simplified Chinese, 10021
// Thai), taken from the language of the player's locale. Text typed on the
// keyboard is in that script.
uint32_t KeyboardScriptCodePage();

// Starts or stops the delivery of typed text (text-input events).
void EnableTextInput(bool enable);

} // namespace nPlatform
