#pragma once

// The command parser module's director: it makes the module's creatable
// classes known to the class registry. The framework scene graph's director
// attaches it as a child.

#include "YXFrame/Dranny/Framework/YXDirector.h"

#include <cstdint>

namespace nYXCommandParser {

class cDllCOMDirector : public cJBCOMDllDirector {
public:
    static constexpr uint32_t kDirectorID = 0x69CFC8F9;

    // Registers the interpreter under kCLSID_cBaseParser and the file
    // parser under kCLSID_cFileParser.
    cDllCOMDirector();

    uint32_t GetDirectorID() override;
};

// The module's director, built on the first call.
cDllCOMDirector* GetDllCOMDirector();

} // namespace nYXCommandParser
