#pragma once

// Helpers the base library's tests share: reading the library's strings as
// standard ones, and spelling and touching host files from outside the
// library, so a test sees what reached the disk without the code under test.

#include "YXFrame/Dranny/Base/JBString.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

namespace nBaseTest {

inline std::string Text(const cIYXString& text)
{
    return std::string(text.Data(), text.Strlen());
}

// The Windows form of a host path, as the game spells paths.
inline std::string WindowsPath(std::string path)
{
    for (char& character : path) {
        if (character == '/') {
            character = '\\';
        }
    }
    return path;
}

inline void WriteHostFile(const std::string& hostPath, const std::string& contents)
{
    std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
    file << contents;
}

inline std::string ReadHostFile(const std::string& hostPath)
{
    std::ifstream file(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline bool HostExists(const std::string& hostPath)
{
    struct stat status;
    return ::stat(hostPath.c_str(), &status) == 0;
}

} // namespace nBaseTest
