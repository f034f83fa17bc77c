#pragma once

// Fixtures of the file-call tests: a fresh folder, files with given
// contents, and the Windows paths the calls take.

#include "mac/include/Win32FileIO.h"
#include "testsupport/QmTestSupport.h"

#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace nFileIOTest {

// The Windows form of a host path, with a drive as the game writes them.
inline std::string Windows(const std::string& hostPath)
{
    std::string path = "C:" + hostPath;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

inline void WriteFileText(const std::string& hostPath, const std::string& text)
{
    std::ofstream(hostPath, std::ios::binary) << text;
}

inline std::string ReadFileText(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& hostPath)
{
    struct stat info {};
    return stat(hostPath.c_str(), &info) == 0;
}

// Wide text (32-bit units holding UTF-16) of ASCII and Latin-1 text. Reads
// the literal unit by unit: GCC 12 at -O2 misjudges the bounds of a short
// u16string built from one and fails the optimised build.
inline std::wstring Wide(const char16_t* units)
{
    std::wstring wide;
    for (; *units != 0; ++units) {
        wide.push_back(static_cast<wchar_t>(*units));
    }
    return wide;
}

} // namespace nFileIOTest
