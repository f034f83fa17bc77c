#include "mac/fileio/FileIOInternal.h"

#include "mac/include/Win32Files.h"
#include "mac/include/Win32Locale.h"
#include "platform/PlatformFolders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace nMacFileIO {

bool HostPath(const char* windowsPath, std::string& hostPath)
{
    if (windowsPath == nullptr)
        return false;
    std::string translated;
    if (!TranslatePath(windowsPath, translated))
        return false;
    hostPath = MatchPathCase(translated);
    return true;
}

std::string WindowsPathOf(const std::string& hostPath)
{
    std::string windowsPath = hostPath;
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    return windowsPath;
}

bool IsDirectory(const std::string& hostPath)
{
    struct stat info {};
    return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& hostPath)
{
    const size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? std::string(".") : hostPath.substr(0, slash + 1);
}

FILETIME FileTimeFromUnixSeconds(int64_t seconds)
{
    // File time counts 100-nanosecond units from 1601-01-01.
    constexpr int64_t kUnitsPerSecond = 10'000'000;
    constexpr int64_t kUnitsFrom1601To1970 = 116'444'736'000'000'000;
    const uint64_t units = static_cast<uint64_t>(seconds * kUnitsPerSecond + kUnitsFrom1601To1970);
    FILETIME fileTime;
    fileTime.dwLowDateTime = static_cast<DWORD>(units);
    fileTime.dwHighDateTime = static_cast<DWORD>(units >> 32);
    return fileTime;
}

DWORD CopyOutPath(const std::string& text, DWORD size, LPSTR buffer)
{
    const DWORD length = static_cast<DWORD>(text.size());
    if (buffer == nullptr || length >= size)
        return length + 1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return length;
}

} // namespace nMacFileIO

using nMacFileIO::HostPath;
using nMacFileIO::IsDirectory;

namespace {

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string LeafOf(const std::string& hostPath)
{
    const std::string path = WithoutTrailingSlashes(hostPath);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why a directory could not be removed, as a Win32 error.
DWORD RemoveDirectoryError(int error, const std::string& hostPath)
{
    const std::string path = WithoutTrailingSlashes(hostPath);
    switch (error) {
    case ENOENT:
        return IsDirectory(nMacFileIO::FolderOf(path)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR: {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND;
    }
    case ENOTEMPTY:
    case EEXIST:
        return ERROR_DIR_NOT_EMPTY;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EBUSY:
        return ERROR_SHARING_VIOLATION;
    case EINVAL:
    case ENAMETOOLONG:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

// Copies one host file onto another path; a copy that fails removes what
// it made.
bool CopyHostFile(const std::string& source, const std::string& destination, bool failIfExists)
{
    struct stat sourceInfo {};
    if (stat(source.c_str(), &sourceInfo) != 0 || S_ISDIR(sourceInfo.st_mode))
        return false;
    struct stat destinationInfo {};
    if (stat(destination.c_str(), &destinationInfo) == 0) {
        if (S_ISDIR(destinationInfo.st_mode) || failIfExists)
            return false;
        if (unlink(destination.c_str()) != 0)
            return false;
    }
    const int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return false;
    const int to = open(destination.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (to < 0) {
        close(from);
        return false;
    }
    std::vector<uint8_t> buffer(16384);
    bool copied = CopyForkData(from, to, buffer.data(), buffer.size()) == noErr;
    close(from);
    copied = close(to) == 0 && copied;
    if (!copied)
        unlink(destination.c_str());
    return copied;
}

// The folder that holds a path, resolved, so two spellings of one folder
// compare equal.
bool ResolvedFolder(const std::string& hostPath, std::string& folder)
{
    char resolved[PATH_MAX];
    if (realpath(nMacFileIO::FolderOf(WithoutTrailingSlashes(hostPath)).c_str(), resolved) == nullptr)
        return false;
    folder = resolved;
    return true;
}

std::string WideToUTF8Path(LPCWSTR path)
{
    if (path == nullptr)
        return std::string();
    const char* const utf8 = WideToUTF8(path);
    return utf8 != nullptr ? std::string(utf8) : std::string();
}

} // namespace

BOOL DeleteFileA(LPCSTR path)
{
    std::string hostPath;
    return HostPath(path, hostPath) && unlink(hostPath.c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributesA(LPCSTR path)
{
    std::string hostPath;
    struct stat info {};
    if (!HostPath(path, hostPath) || stat(hostPath.c_str(), &info) != 0)
        return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((info.st_mode & 0222) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    const std::string leaf = LeafOf(hostPath);
    if (leaf.size() > 1 && leaf[0] == '.' && leaf != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes)
{
    std::string hostPath;
    struct stat info {};
    if (!HostPath(path, hostPath) || stat(hostPath.c_str(), &info) != 0)
        return FALSE;
    const bool readOnly = attributes != FILE_ATTRIBUTE_NORMAL && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    const mode_t mode = readOnly ? (info.st_mode & 07555) : ((info.st_mode & 07777) | S_IWUSR);
    return chmod(hostPath.c_str(), mode) == 0 ? TRUE : FALSE;
}

BOOL CopyFileA(LPCSTR source, LPCSTR destination, BOOL failIfExists)
{
    std::string from;
    std::string to;
    if (!HostPath(source, from) || !HostPath(destination, to))
        return FALSE;
    return CopyHostFile(from, to, failIfExists != FALSE) ? TRUE : FALSE;
}

BOOL MoveFileA(LPCSTR source, LPCSTR destination)
{
    std::string from;
    std::string to;
    std::string fromFolder;
    std::string toFolder;
    if (!HostPath(source, from) || !HostPath(destination, to) || !ResolvedFolder(from, fromFolder) ||
        !ResolvedFolder(to, toFolder))
        return FALSE;
    if (fromFolder != toFolder) {
        if (!CopyHostFile(from, to, true))
            return FALSE;
        unlink(from.c_str());
        return TRUE;
    }
    // A rename within one folder never replaces another file; renaming a
    // file onto itself (another spelling of its name) is allowed.
    struct stat fromInfo {};
    struct stat toInfo {};
    if (lstat(from.c_str(), &fromInfo) != 0)
        return FALSE;
    if (lstat(to.c_str(), &toInfo) == 0 && (toInfo.st_dev != fromInfo.st_dev || toInfo.st_ino != fromInfo.st_ino))
        return FALSE;
    return rename(from.c_str(), to.c_str()) == 0 ? TRUE : FALSE;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES /*security*/)
{
    std::string hostPath;
    if (!HostPath(path, hostPath))
        return FALSE;
    // A file of that name is not a directory, even though making the
    // directory then reports "exists".
    return MakeDirectories(hostPath.c_str()) && IsDirectory(hostPath) ? TRUE : FALSE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    const std::string utf8 = WideToUTF8Path(path);
    return utf8.empty() ? FALSE : CreateDirectoryA(utf8.c_str(), security);
}

// Removes the directory when it is empty. Every failure sets the last error,
// so callers that look at it (to tell a missing directory from a full one)
// never read a stale word.
BOOL RemoveDirectoryA(LPCSTR path)
{
    std::string hostPath;
    if (!HostPath(path, hostPath) || hostPath.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A link to a folder is removed as the link itself, never through it:
    // a recursive removal that went on into the linked folder would delete
    // files that live elsewhere.
    const std::string linkPath = WithoutTrailingSlashes(hostPath);
    struct stat linkInfo {};
    if (lstat(linkPath.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
        struct stat targetInfo {};
        if (stat(linkPath.c_str(), &targetInfo) == 0 && S_ISDIR(targetInfo.st_mode)) {
            if (unlink(linkPath.c_str()) != 0) {
                SetLastError(RemoveDirectoryError(errno, hostPath));
                return FALSE;
            }
            return TRUE;
        }
    }
    if (rmdir(hostPath.c_str()) != 0) {
        SetLastError(RemoveDirectoryError(errno, hostPath));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    const std::string utf8 = WideToUTF8Path(path);
    if (utf8.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return RemoveDirectoryA(utf8.c_str());
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    char current[PATH_MAX];
    if (getcwd(current, sizeof current) == nullptr)
        return 0;
    return nMacFileIO::CopyOutPath(nMacFileIO::WindowsPathOf(current), size, buffer);
}

DWORD GetFullPathNameA(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string fullPath;
    if (path[0] == '/' || path[0] == '\\') {
        fullPath = path;
    } else {
        char current[PATH_MAX];
        if (getcwd(current, sizeof current) == nullptr)
            return 0;
        fullPath = nMacFileIO::WindowsPathOf(current) + "\\" + path;
    }
    const DWORD length = nMacFileIO::CopyOutPath(fullPath, size, buffer);
    if (length == fullPath.size() && filePart != nullptr) {
        const size_t separator = fullPath.find_last_of("\\/");
        *filePart = buffer + (separator == std::string::npos ? 0 : separator + 1);
    }
    return length;
}

DWORD GetTempPathA(DWORD size, LPSTR buffer)
{
    std::string folder;
    if (!nPlatform::FindUserFolder(nPlatform::UserFolder::kTemporary, true, folder))
        return 0;
    return nMacFileIO::CopyOutPath(nMacFileIO::WindowsPathOf(folder + "/"), size, buffer);
}

BOOL GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                       LPDWORD totalClusters)
{
    std::string hostPath = ".";
    struct statvfs volume {};
    if (sectorsPerCluster == nullptr || bytesPerSector == nullptr || freeClusters == nullptr ||
        totalClusters == nullptr || (root != nullptr && !HostPath(root, hostPath)) ||
        statvfs(hostPath.c_str(), &volume) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto clamped = [](uint64_t value) { return static_cast<DWORD>(std::min<uint64_t>(value, 0xFFFFFFFF)); };
    *sectorsPerCluster = 1;
    *bytesPerSector = clamped(volume.f_frsize);
    *freeClusters = clamped(volume.f_bavail);
    *totalClusters = clamped(volume.f_blocks);
    return TRUE;
}

UINT GetDriveTypeA(LPCSTR /*root*/)
{
    return 0;
}

UINT GetDriveTypeW(LPCWSTR /*root*/)
{
    return 0;
}

DWORD GetLogicalDriveStringsA(DWORD /*size*/, LPSTR /*buffer*/)
{
    return 0;
}

DWORD GetLogicalDriveStringsW(DWORD /*size*/, LPWSTR /*buffer*/)
{
    return 0;
}

BOOL GetVolumeInformationA(LPCSTR /*root*/, LPSTR /*volumeName*/, DWORD /*volumeNameSize*/,
                           LPDWORD /*serialNumber*/, LPDWORD /*maximumComponentLength*/,
                           LPDWORD /*fileSystemFlags*/, LPSTR /*fileSystemName*/, DWORD /*fileSystemNameSize*/)
{
    return FALSE;
}

UINT GetWindowsDirectoryA(LPSTR /*buffer*/, UINT /*size*/)
{
    return 0;
}

UINT GetWindowsDirectoryW(LPWSTR /*buffer*/, UINT /*size*/)
{
    return 0;
}
