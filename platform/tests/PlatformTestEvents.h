#pragma once

// Input as the player's hardware gives it, for the tests of the layers above
// the platform: each call puts an SDL event in SDL's queue, where PollEvent
// takes it, so the platform's own translation runs as it does in the game.
// Keys are named by their USB usage numbers (what Event::scancode holds),
// buttons as Event::button numbers them and modifiers by the kModifier flags
// of PlatformWindow.h, so that no test outside the platform names SDL.

#include <cstdint>
#include <string>

namespace nPlatformTest {

// USB usage numbers of the keys the tests press.
constexpr uint32_t kKeyA = 0x04;
constexpr uint32_t kKeyB = 0x05;
constexpr uint32_t kKey3 = 0x20;
constexpr uint32_t kKeyReturn = 0x28;
constexpr uint32_t kKeyEscape = 0x29;
constexpr uint32_t kKeyCapsLock = 0x39;
constexpr uint32_t kKeyF10 = 0x43;
constexpr uint32_t kKeyPrintScreen = 0x46;
constexpr uint32_t kKeyInsert = 0x49;
constexpr uint32_t kKeyUp = 0x52;
constexpr uint32_t kKeyKeypadEnter = 0x58;
constexpr uint32_t kKeyLeftControl = 0xE0;
constexpr uint32_t kKeyLeftShift = 0xE1;
constexpr uint32_t kKeyLeftOption = 0xE2;
constexpr uint32_t kKeyLeftCommand = 0xE3;

constexpr uint16_t kNoModifiers = 0;

// Mouse buttons, numbered as the platform's events number them.
constexpr int kButtonLeft = 1;
constexpr int kButtonRight = 2;
constexpr int kButtonMiddle = 3;
constexpr int kButtonSide1 = 4;
constexpr int kButtonSide2 = 5;

enum KeyTransition { kPress, kRelease };

// A key event with the modifiers held as it happens; repeat marks a press
// that the key's auto-repeat gives. The key's character is the one the
// keyboard gives it. False when SDL refuses the event.
bool PushKey(KeyTransition transition, uint32_t key, uint16_t modifiers, bool repeat = false);

// Mouse events of no window, at a desktop point; they take their modifiers
// from the held modifiers (SetHeldModifiers).
bool PushButton(bool down, int button, int32_t x, int32_t y, int clicks = 1);
bool PushMotion(int32_t x, int32_t y, int32_t deltaX, int32_t deltaY);
// Steps away from the player are positive.
bool PushWheel(int32_t steps);

// Typed text (UTF-8, at most 31 bytes).
bool PushTextInput(const std::string& text);

// The player asks the application to quit.
bool PushQuit();

// A window that is not one of the platform's loses the focus.
bool PushFocusLostOfForeignWindow();

// The modifiers the keyboard holds now, as mouse and text events read them.
void SetHeldModifiers(uint16_t modifiers);

// The key's name, for the tests' failure messages.
std::string KeyName(uint32_t key);

} // namespace nPlatformTest
