#include "mac/include/Win32Files.h"

#include "platform/PlatformText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ExtensionEntry {
    std::string extension;
    uint32_t type;
    uint32_t creator;
};

std::recursive_mutex gExtensionLock;
std::vector<ExtensionEntry> gExtensions;

bool EqualIgnoringCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

OSStatus StatusOfErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return fnfErr;
    case EEXIST: return dupFNErr;
    case EINVAL:
    case ENAMETOOLONG: return paramErr;
    default: return ioErr;
    }
}

bool WriteAll(int descriptor, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t written = write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

OSStatus SplitParentAndLeaf(const char* path, UINT codePage, ParentAndLeaf* record)
{
    if (!path || !record)
        return paramErr;
    std::string text;
    if (!nPlatform::ConvertText(path, std::strlen(path), codePage, nPlatform::kCodePageUTF8, text))
        return paramErr;
    if (!text.empty() && text.back() == '/' && text.size() > 1)
        text.pop_back();
    const size_t slash = text.rfind('/');
    std::string parent;
    std::string leaf;
    if (slash == std::string::npos) {
        parent = ".";
        leaf = text;
    } else {
        parent = slash == 0 ? "/" : text.substr(0, slash);
        leaf = text.substr(slash + 1);
    }
    if (leaf.empty())
        return paramErr;
    parent = MatchPathCase(parent);
    struct stat info {};
    if (::stat(parent.c_str(), &info) != 0)
        return fnfErr;
    if (!S_ISDIR(info.st_mode))
        return paramErr;
    record->parent = parent;
    record->leaf = leaf;
    return noErr;
}

OSStatus WindowsSplitParentAndLeaf(const char* path, UINT codePage, ParentAndLeaf* record)
{
    if (!path || !record)
        return paramErr;
    char translated[kPathBufferSize];
    if (!TranslatePathUTF8(path, translated, codePage))
        return paramErr;
    return SplitParentAndLeaf(translated, nPlatform::kCodePageUTF8, record);
}

OSStatus CreateFileFromRecord(const ParentAndLeaf* record, std::string* createdPath, uint16_t mode)
{
    if (!record || record->leaf.empty() || record->leaf.find('/') != std::string::npos)
        return paramErr;
    // File types and creators have no place in this host's file system; the
    // extension table is kept for the callers that ask it.
    const std::string path = record->parent == "/" ? "/" + record->leaf : record->parent + "/" + record->leaf;
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? mode : 0666);
    if (descriptor < 0)
        return StatusOfErrno(errno);
    close(descriptor);
    if (createdPath)
        *createdPath = path;
    return noErr;
}

OSStatus SetDefaultFolder(const char* folder, std::string* previous)
{
    if (!folder)
        return paramErr;
    const std::string path = MatchPathCase(folder);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return paramErr;
    if (previous) {
        char current[4096];
        if (!getcwd(current, sizeof(current)))
            return StatusOfErrno(errno);
        *previous = current;
    }
    return ::chdir(path.c_str()) == 0 ? noErr : StatusOfErrno(errno);
}

OSStatus SetCurrentFolder(const char* folder)
{
    return SetDefaultFolder(folder, nullptr);
}

OSStatus CopyForkData(int source, int destination, void* buffer, size_t bufferSize)
{
    if (!buffer || bufferSize == 0)
        return paramErr;
    struct stat info {};
    if (fstat(source, &info) != 0 || ftruncate(destination, info.st_size) != 0 || lseek(source, 0, SEEK_SET) != 0 ||
        lseek(destination, 0, SEEK_SET) != 0)
        return ioErr;
    // Whole pages are read at a time when the buffer holds more than one.
    size_t chunk = bufferSize;
    if (chunk > 4095 && chunk % 4096 != 0)
        chunk -= chunk % 4096;
    auto* bytes = static_cast<char*>(buffer);
    for (;;) {
        const ssize_t count = read(source, bytes, chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return ioErr;
        if (count == 0)
            return noErr;
        if (!WriteAll(destination, bytes, static_cast<size_t>(count)))
            return ioErr;
    }
}

void LookupExtension(const char* extension, uint32_t* type, uint32_t* creator)
{
    uint32_t foundType = 0;
    uint32_t foundCreator = 0;
    if (extension) {
        const std::lock_guard<std::recursive_mutex> hold(gExtensionLock);
        for (const ExtensionEntry& entry : gExtensions) {
            if (EqualIgnoringCase(entry.extension, extension)) {
                foundType = entry.type;
                foundCreator = entry.creator;
                break;
            }
        }
    }
    if (type)
        *type = foundType;
    if (creator)
        *creator = foundCreator;
}

void RegisterExtension(const char* extension, uint32_t type, uint32_t creator)
{
    if (!extension)
        return;
    const std::lock_guard<std::recursive_mutex> hold(gExtensionLock);
    const auto found = std::find_if(gExtensions.begin(), gExtensions.end(), [&](const ExtensionEntry& entry) {
        return EqualIgnoringCase(entry.extension, extension);
    });
    if (found == gExtensions.end()) {
        gExtensions.push_back({extension, type, creator});
    } else if (type == 0 && creator == 0) {
        gExtensions.erase(found);
    } else {
        found->type = type;
        found->creator = creator;
    }
}
