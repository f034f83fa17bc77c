#include "mac/include/Win32Files.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// The POSIX path that a Windows path names on this host.
bool HostPath(const char* path, std::string& hostPath)
{
    if (!path) {
        errno = EINVAL;
        return false;
    }
    std::string translated;
    TranslatePath(path, translated);
    hostPath = MatchPathCase(translated);
    return true;
}

} // namespace

namespace nCRT {

FILE* fopen(const char* path, const char* mode)
{
    std::string hostPath;
    if (!mode || !HostPath(path, hostPath))
        return nullptr;
    FILE* file = ::fopen(hostPath.c_str(), mode);
    if (file || (!std::strchr(mode, 'w') && !std::strchr(mode, 'a')))
        return file;
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return nullptr;
    if (!MakeDirectories(hostPath.substr(0, slash).c_str()))
        return nullptr;
    return ::fopen(MatchPathCase(hostPath).c_str(), mode);
}

int mkdir(const char* path, uint16_t mode)
{
    std::string hostPath;
    return HostPath(path, hostPath) ? ::mkdir(hostPath.c_str(), mode) : -1;
}

int remove(const char* path)
{
    std::string hostPath;
    return HostPath(path, hostPath) ? ::remove(hostPath.c_str()) : -1;
}

int rename(const char* from, const char* to)
{
    std::string hostFrom;
    std::string hostTo;
    return HostPath(from, hostFrom) && HostPath(to, hostTo) ? ::rename(hostFrom.c_str(), hostTo.c_str()) : -1;
}

int access(const char* path, int mode)
{
    std::string hostPath;
    return HostPath(path, hostPath) ? ::access(hostPath.c_str(), mode) : -1;
}

int stat(const char* path, struct ::stat* buffer)
{
    std::string hostPath;
    if (!buffer) {
        errno = EFAULT;
        return -1;
    }
    return HostPath(path, hostPath) ? ::stat(hostPath.c_str(), buffer) : -1;
}

int chdir(const char* path)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    return ::chdir(path);
}

char* fgets(char* buffer, int size, FILE* file)
{
    if (!buffer || !file || size - 1 < 0)
        return nullptr;
    int count = 0;
    bool endOfFile = false;
    while (count < size - 1) {
        int c = getc(file);
        if (c == EOF) {
            endOfFile = true;
            break;
        }
        if (c == '\r') {
            // CR LF is one line end; a lone CR is one too.
            const int next = getc(file);
            if (next != '\n' && next != EOF)
                ungetc(next, file);
            c = '\n';
        }
        buffer[count++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (count == 0 && endOfFile)
        return nullptr;
    buffer[count] = '\0';
    return buffer;
}

} // namespace nCRT
