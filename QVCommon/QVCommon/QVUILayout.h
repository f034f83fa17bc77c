#pragma once

// Services of the game's UI layouts and scripts: the conditions attached to
// the windows of a layout, the size a layout is chosen for, the key of a
// layout script, the user data folder as a script variable and a
// three-component vector read from an expression.

#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>

class cIYXWin;

namespace nYXCommandParser {
class cBaseParser;
}

// The condition texts a layout attaches to its windows, by attachment key.
// Existence: false removes the window from its parent after loading.
constexpr uint32_t kQVUIConditionExists = 0x030000f2;
// The window's visible flag := the result.
constexpr uint32_t kQVUIConditionVisible = 0x030000f0;
// The window's enabled flag := the result.
constexpr uint32_t kQVUIConditionEnabled = 0x030000f1;
// Not a condition: its text is sent with the window in
// kQVMsgRunWindowScript.
constexpr uint32_t kQVUIAnnouncement = 0x030000f3;

// Sent with an announcement's text in the string slot and the window in the
// object slot.
constexpr uint32_t kQVMsgRunWindowScript = 0x0f70f296;

// The message sent for a condition that names a property the property
// manager does not hold: data 1 starts at 0, the string slot holds the
// name and the object slot the value text as a string object. A target
// that finds the comparison true sets data 1 to a value other than 0.
constexpr uint32_t kQVMsgUIConditionTest = 0x8e9dce8e;

// The default group of the UI layout scripts.
constexpr uint32_t kQVUIScriptGroup = 0xa99d8a11;

// Evaluates a condition text into result: comparisons "name=value" and
// "name!=value" joined strictly left to right by "and" and "or". False,
// when a comparison names a property of a type that cannot be compared, a
// value does not parse, or a joining word is neither "and" nor "or"; result
// then stays as it was, and the caller leaves its window as it was.
bool QVEvaluateUIConditionText(const char* text, bool& result);

// Evaluates the window's condition under the attachment key into result.
// False, result unchanged, when the window has no such text; false also
// when the text cannot be evaluated (see QVEvaluateUIConditionText).
bool QVEvaluateUICondition(uint32_t propertyId, cIYXWin* window, bool& result);

// Sets the window's visible and enabled flags from its conditions and sends
// its announcement. True when anything was applied or sent.
bool QVApplyUIConditions(cIYXWin* window);

// The size of the window manager's main window, by the rule below; kept for
// the rest of the run once a main window was measured. Without one, 800 x
// 600.
void QVGetUILayoutSize(uint32_t& width, uint32_t& height);

// Ends the modal loop of the dialog window with the result (1 for OK, 0 for
// Cancel) through the window manager.
void QVEndModalDialog(cIYXWin* window, uint32_t result);

// A layout size below 1024 x 768 in either direction counts as 800 x 600.
void QVNormalizeUILayoutSize(uint32_t& width, uint32_t& height);

// The group of a layout variant made for the size: the decimal digits of
// width and height, four each, read as one hexadecimal number (1280 x 1024
// gives 0x12801024).
uint32_t QVUILayoutVariantGroup(uint32_t width, uint32_t height);

// The key of a layout script: type 0, the default group, the instance. With
// the size variant asked for, the variant's group when the resource manager
// has a resource under that key.
cYXPersistResourceKey QVUIScriptKey(uint32_t instance, bool useSizeVariant, uint32_t width, uint32_t height);

// The parser's variable "USER_DATA" := the user data folder, when it
// resolves.
void QVSetUserDataVariable(nYXCommandParser::cBaseParser& parser);

// True, with the three components in out, when the text evaluates (without
// variables) to a three-component vector.
bool QVParseVector3(const char* text, float out[3]);
