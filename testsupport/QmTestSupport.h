#pragma once

#include <string>

namespace nQmTest {

// The private folder this test process runs in: HOME, the XDG folders and
// TMPDIR all point below it, so no test touches the user's real files.
const std::string& SandboxFolder();

// A fresh, empty folder below the sandbox, unique for each call.
std::string MakeTempFolder(const std::string& hint = "t");

} // namespace nQmTest
