#pragma once

// What the shell's application handlers, the cursor calls and the tests use
// of the input translation beyond the Win32 calls.

#include "mac/include/Win32Input.h"

#include <cstdint>

namespace nPlatform {
struct Event;
} // namespace nPlatform

namespace nMacInput {

// Puts the translation below into the message pump.
void InstallInputTranslation();

// Turns a keyboard or mouse event into a message record (the record's time
// is left as the caller set it); true when a message resulted. Typed text
// gives none here: it goes through PostTypedText.
bool TranslateInputEvent(const nPlatform::Event& event, MSG* msg);

// The key translation alone, for a raw key down, repeat or up of a key that
// is not a modifier.
bool TranslateRawKey(const nPlatform::Event& event, MSG* msg);

// Posts one WM_CHAR per byte of the event's text, in the code page of the
// keyboard's script, to the event's window (else the front-most window with
// a handle), and makes that code page the input code page.
void PostTypedText(const nPlatform::Event& event);

// The Windows code page of the text last typed; 0 until then.
UINT InputCodePage();

// While text input is on, the platform turns raw key downs and repeats into
// text and consumes them; whoever handles text input queues their key
// messages itself, so the pump's translation gives none for them (Escape
// excepted: it never reaches the handlers).
void SetTextInputActive(bool active);
bool IsTextInputActive();

// The input options.
void SetCommandClickIsRightClick(bool on);
bool CommandClickIsRightClick();
// Makes the Command key act as Control, or not; nothing happens when the
// value is the one applied last (off at start).
void ApplyRemapCommandToControl(bool on);
bool RemapCommandToControl();

// The classic modifier word (MAC_MODIFIER_ flags) of platform modifier
// flags.
uint16_t MacModifiersOf(uint16_t platformModifiers);

// The movement added up while the cursor was hidden; the cursor calls clear
// it when they hide the cursor.
void ClearHiddenCursorOffset();

// Keeps a desktop point on the game display while the mouse is clipped to it
// (moving the cursor there when the point was outside).
void ClipGlobalPoint(int32_t* x, int32_t* y);

// ---- Tests ----------------------------------------------------------------------------------

// Forgets every key and button state, the settings, the hidden-cursor offset,
// the input code page, the clip setting and the layout pass.
void ResetInputForTesting();
// Runs the layout pass now, as for the interface language given.
void RunLayoutPassForTesting(int interfaceLanguage);
// The virtual key and scan code a key code gives now.
uint8_t VirtualKeyOfMacKey(int macKey);
uint8_t ScanCodeOfMacKey(int macKey);

} // namespace nMacInput
