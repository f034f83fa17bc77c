#pragma once

// What the file, directory and find calls of this module share.

#include "mac/include/Win32FileIO.h"

#include <cstdint>
#include <string>

namespace nMacFileIO {

// The host path a Windows path (UTF-8) names: translated, then found without
// regard to case. False for a null path.
bool HostPath(const char* windowsPath, std::string& hostPath);

// A host path as a Windows path: "/" becomes "\".
std::string WindowsPathOf(const std::string& hostPath);

bool IsDirectory(const std::string& hostPath);
// The folder part of a host path: up to and including its last "/", or "."
// when it has none.
std::string FolderOf(const std::string& hostPath);

// Seconds since 1970 as a Win32 file time.
FILETIME FileTimeFromUnixSeconds(int64_t seconds);

// Copies text into a caller's buffer under the rule of the path calls:
// answers the length when it fits in size (terminator included), else
// length + 1 without writing.
DWORD CopyOutPath(const std::string& text, DWORD size, LPSTR buffer);

} // namespace nMacFileIO
