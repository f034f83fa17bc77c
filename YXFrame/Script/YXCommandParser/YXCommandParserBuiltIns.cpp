#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

namespace nYXCommandParser {

// Init registers the built-in commands and functions through these two, in
// their fixed order, before a subclass adds its own.

void cBaseParser::RegisterBuiltInCommands() {}

void cBaseParser::RegisterBuiltInFunctions() {}

} // namespace nYXCommandParser
