#pragma once

// Services of the game's UI layouts and scripts: the conditions attached to
// the windows of a layout, the size a layout is chosen for, the key of a
// layout script, the user data folder as a script variable and a
// three-component vector read from an expression.

#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>

namespace nYXCommandParser {
class cBaseParser;
}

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
// value does not parse, or a joining word is neither "and" nor "or"; the
// caller then leaves its window as it was.
bool QVEvaluateUIConditionText(const char* text, bool& result);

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
