#include "mac/fileio/FileIOInternal.h"

#include "mac/include/Win32Locale.h"
#include "platform/PlatformText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace {

struct FindEntry {
    DWORD attributes = 0;
    int64_t creationTime = 0;
    int64_t modificationTime = 0;
    uint64_t size = 0;
    std::string name;
};

// A whole directory listing, read at once; the find handle is its address.
struct FindList {
    std::vector<FindEntry> entries;
    size_t next = 0;
};

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool RestHasWildcard(const char* pattern)
{
    return std::strpbrk(pattern, "*?") != nullptr;
}

// The pattern is lower case; name characters are lowered (A to Z only)
// before they are compared. A name that ends while the rest of the pattern
// still holds a wildcard matches.
bool MatchesFrom(const char* name, const char* pattern)
{
    while (*pattern != '\0') {
        if (*pattern == '*') {
            if (pattern[1] == '\0')
                return true;
            for (const char* rest = name;; ++rest) {
                if (MatchesFrom(rest, pattern + 1))
                    return true;
                if (*rest == '\0')
                    return false;
            }
        }
        if (*name == '\0')
            return RestHasWildcard(pattern);
        if (*pattern != '?' && *pattern != LowerAscii(*name))
            return false;
        ++pattern;
        ++name;
        if (*name == '\0' && *pattern != '\0')
            return RestHasWildcard(pattern);
    }
    return *name == '\0';
}

bool NameMatches(const std::string& name, const std::string& pattern)
{
    return pattern == "*.*" || MatchesFrom(name.c_str(), pattern.c_str());
}

bool EntryOf(const std::string& hostPath, const std::string& name, FindEntry& entry)
{
    struct stat info {};
    if (stat(hostPath.c_str(), &info) != 0 && lstat(hostPath.c_str(), &info) != 0)
        return false;
    entry.name = name;
    entry.attributes = 0;
    if (S_ISDIR(info.st_mode))
        entry.attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((info.st_mode & 0222) == 0)
        entry.attributes |= FILE_ATTRIBUTE_READONLY;
    if (entry.attributes == 0)
        entry.attributes = FILE_ATTRIBUTE_NORMAL;
    entry.creationTime = info.st_ctime;
    entry.modificationTime = info.st_mtime;
    entry.size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
    return true;
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The one node a pattern without wildcards names.
bool ListOneNode(const std::string& hostPath, FindList& list)
{
    struct stat info {};
    if (stat(hostPath.c_str(), &info) != 0) {
        const bool folderMissing = errno == ENOTDIR || !nMacFileIO::IsDirectory(nMacFileIO::FolderOf(hostPath));
        SetLastError(folderMissing ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return false;
    }
    const size_t slash = hostPath.rfind('/');
    const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    FindEntry entry;
    if (!name.empty() && name[0] != '.' && EntryOf(hostPath, name, entry))
        list.entries.push_back(entry);
    return true;
}

bool ListFolder(const std::string& hostPath, FindList& list)
{
    const size_t slash = hostPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : hostPath.substr(0, slash + 1);
    std::string namePattern = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    for (char& c : namePattern)
        c = LowerAscii(c);
    if (!nMacFileIO::IsDirectory(folder)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
    if (directory == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (namePattern == "*" || namePattern == "?") {
        FindEntry entry;
        if (EntryOf(folder, ".", entry))
            list.entries.push_back(entry);
        if (EntryOf(Join(folder, ".."), "..", entry))
            list.entries.push_back(entry);
    }
    while (const dirent* item = readdir(directory.get())) {
        const std::string name = item->d_name;
        if (name.empty() || name[0] == '.' || !NameMatches(name, namePattern))
            continue;
        FindEntry entry;
        if (EntryOf(Join(folder, name), name, entry))
            list.entries.push_back(entry);
    }
    return true;
}

// Reads the listing a pattern (a Windows path in UTF-8) asks for. Null, with
// the last error set, when nothing can be listed or nothing is found.
FindList* BuildFindList(const char* pattern)
{
    std::string hostPath;
    if (!nMacFileIO::HostPath(pattern, hostPath) || hostPath.empty() || hostPath.back() == '/') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto list = std::make_unique<FindList>();
    const bool wildcards = hostPath.find_first_of("*?") != std::string::npos;
    if (!(wildcards ? ListFolder(hostPath, *list) : ListOneNode(hostPath, *list)))
        return nullptr;
    if (list->entries.empty()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return nullptr;
    }
    return list.release();
}

FindList* AsFindList(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return static_cast<FindList*>(handle);
}

template <typename FindData>
void FillCommon(const FindEntry& entry, FindData* data)
{
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = entry.attributes;
    data->ftCreationTime = nMacFileIO::FileTimeFromUnixSeconds(entry.creationTime);
    data->ftLastAccessTime = nMacFileIO::FileTimeFromUnixSeconds(entry.modificationTime);
    data->ftLastWriteTime = data->ftLastAccessTime;
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size);
}

void Fill(const FindEntry& entry, LPWIN32_FIND_DATAA data)
{
    FillCommon(entry, data);
    const size_t length = std::min(entry.name.size(), sizeof data->cFileName - 1);
    std::memcpy(data->cFileName, entry.name.data(), length);
}

void Fill(const FindEntry& entry, LPWIN32_FIND_DATAW data)
{
    FillCommon(entry, data);
    std::u16string units;
    if (!nPlatform::DecodeToUTF16(entry.name.data(), entry.name.size(), nPlatform::kCodePageUTF8, units)) {
        // A name that is not UTF-8 is shown byte for byte.
        units.assign(entry.name.begin(), entry.name.end());
        for (char16_t& unit : units)
            unit = static_cast<char16_t>(unit & 0xFF);
    }
    const size_t length = std::min(units.size(), static_cast<size_t>(MAX_PATH - 1));
    for (size_t i = 0; i < length; ++i)
        data->cFileName[i] = static_cast<WCHAR>(units[i]);
}

template <typename FindData>
HANDLE FindFirst(const char* pattern, FindData* data)
{
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    FindList* const list = BuildFindList(pattern);
    if (list == nullptr)
        return INVALID_HANDLE_VALUE;
    Fill(list->entries[list->next++], data);
    return list;
}

template <typename FindData>
BOOL FindNext(HANDLE handle, FindData* data)
{
    FindList* const list = AsFindList(handle);
    if (list == nullptr)
        return FALSE;
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (list->next >= list->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Fill(list->entries[list->next++], data);
    return TRUE;
}

} // namespace

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    return FindFirst(pattern, data);
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data)
{
    return FindNext(find, data);
}

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    const char* const utf8 = pattern != nullptr ? WideToUTF8(pattern) : nullptr;
    if (utf8 == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string utf8Pattern = utf8;
    return FindFirst(utf8Pattern.c_str(), data);
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data)
{
    return FindNext(find, data);
}

BOOL FindClose(HANDLE find)
{
    FindList* const list = AsFindList(find);
    if (list == nullptr)
        return FALSE;
    delete list;
    return TRUE;
}
