#pragma once

// What the shell's application handlers and the cursor calls use of the
// input translation beyond the Win32 calls: installing it in the message
// pump, the key translation and typed text the text-input handler queues
// itself, the input options, and the hidden cursor's movement.

#include "mac/include/Win32Input.h"

#include <cstdint>

namespace nPlatform {
struct Event;
} // namespace nPlatform

namespace nMacInput {

// Puts the translation into the message pump.
void InstallInputTranslation();

// The key translation alone, for a raw key down, repeat or up of a key that
// is not a modifier; true when a message resulted (the record's time is left
// as the caller set it).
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

} // namespace nMacInput
