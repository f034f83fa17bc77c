#pragma once

// What the built-in commands' source files share.

#include "YXFrame/Script/YXCommandParser/YXCommandParserArguments.h"

namespace nYXCommandParser {
namespace nDetail {

// A command that takes no arguments accepts its own word alone, no switch
// either; anything more throws "Wrong number of arguments".
void RequireNoArguments(cIArguments& arguments);

} // namespace nDetail
} // namespace nYXCommandParser
