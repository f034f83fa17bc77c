#pragma once

// What the network library's tests share: a calendar clock they move
// themselves, and files of the sandbox named both ways.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Net/JBNetwork/JBNetClock.h"

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace nJBNetTest {

class cTestClock : public cJBNetClock {
public:
    explicit cTestClock(uint32_t now) : mNow(now) {}
    uint32_t SecondsSince1970() override { return mNow; }

    uint32_t mNow;
};

inline std::string Text(const cJBString& text)
{
    return std::string(text.Data(), text.Strlen());
}

// The game's form of a host path: backslashes for slashes.
inline cJBString GamePath(std::string hostPath)
{
    for (char& character : hostPath) {
        if (character == '/') {
            character = '\\';
        }
    }
    return cJBString(hostPath);
}

// The host's form of a game path: slashes for backslashes.
inline std::string HostPath(std::string gamePath)
{
    for (char& character : gamePath) {
        if (character == '\\') {
            character = '/';
        }
    }
    return gamePath;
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

inline bool HostFileExists(const std::string& hostPath)
{
    struct stat status;
    return stat(hostPath.c_str(), &status) == 0;
}

} // namespace nJBNetTest
