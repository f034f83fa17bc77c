// The static helpers of cJBFile that work on a path without an open file:
// existence, size, times, attributes, copying, moving, deleting, empty and
// temporary files, the temporary directory and free disk space. Paths are
// handed to the narrow Win32 file calls in the system code page (UTF-8).

#include "YXFrame/Dranny/Base/JBFile.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBPath.h"

#include "mac/include/Win32FileIO.h"
#include "mac/include/Win32Files.h"
#include "mac/include/Win32Kernel.h"

#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr DWORD kNoAttributes = 0xFFFFFFFF;
// Attribute bits of the platform.
constexpr DWORD kAttributeReadOnly = 0x1;
constexpr DWORD kAttributeHidden = 0x2;
constexpr DWORD kAttributeSystem = 0x4;
constexpr DWORD kAttributeDirectory = 0x10;
constexpr DWORD kAttributeArchive = 0x20;
// Stands alone for "no other attribute".
constexpr DWORD kAttributeNormal = 0x80;

// Temporary names: prefixes are cut to this many bytes, and this many
// candidates are tried before giving up.
constexpr uint32_t kMaxTempPrefixLength = 244;
constexpr int kTempFileAttempts = 10000;

cJBString SystemPath(const cIYXString& path)
{
    cJBString converted;
    JBConvertFromUTF8(path, converted, kJBCodePageSystem);
    return converted;
}

DWORD Attributes(const cJBString& path)
{
    return GetFileAttributesA(SystemPath(path).ToChar());
}

bool HasShortcutExtension(const cJBString& path)
{
    cJBString extension;
    cJBFile::GetExtension(path, extension);
    return extension.IsEqual(".lnk", false);
}

// The platform bits that stand for the attribute flags SetAttributes changes
// and CheckAttributes tests the same way.
struct sFlagBit {
    uint32_t flag;
    DWORD bit;
};
constexpr sFlagBit kPlainFlagBits[] = {
    {cJBFile::kAttrArchive, kAttributeArchive},
    {cJBFile::kAttrHidden, kAttributeHidden},
    {cJBFile::kAttrSystem, kAttributeSystem},
    {cJBFile::kAttrReadOnly, kAttributeReadOnly},
};

// A prefix of at most kMaxTempPrefixLength bytes that ends on a character
// boundary; "JB_" when it is empty.
cJBString TempPrefix(const cIYXString& prefix)
{
    const char* const text = prefix.Data();
    const uint32_t length = prefix.Strlen();
    uint32_t kept = 0;
    while (kept < length) {
        const uint32_t characterLength =
            JBCharByteCount(text + kept, length - kept, kJBCodePageUTF8);
        if (kept + characterLength > kMaxTempPrefixLength) {
            break;
        }
        kept += characterLength;
    }
    return kept == 0 ? cJBString("JB_") : cJBString(text, kept);
}

} // namespace

bool cJBFile::Exists(const cJBString& path)
{
    return Attributes(path) != kNoAttributes;
}

uint32_t cJBFile::GetSize(const cJBString& path)
{
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA(SystemPath(path).ToChar(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        return kNoPosition;
    }
    FindClose(find);
    return found.nFileSizeLow;
}

uint32_t cJBFile::GetTime(const cJBString& path, uint32_t kind)
{
    struct ::stat status;
    if (nCRT::stat(SystemPath(path).ToChar(), &status) != 0) {
        return 0;
    }
    switch (kind) {
    case kTimeStatusChange:
        return static_cast<uint32_t>(status.st_ctime);
    case kTimeModification:
        return static_cast<uint32_t>(status.st_mtime);
    case kTimeAccess:
        return static_cast<uint32_t>(status.st_atime);
    default:
        return 0;
    }
}

bool cJBFile::SetTime(const cJBString& path, uint32_t kind, uint32_t time)
{
    struct utimbuf times;
    if (kind == kTimeModification) {
        times.modtime = time;
        times.actime = GetTime(path, kTimeAccess);
    } else if (kind == kTimeAccess) {
        times.actime = time;
        times.modtime = GetTime(path, kTimeModification);
    } else {
        return false;
    }
    // utime takes a host path: the Windows path is translated the way every
    // other file call translates it.
    std::string hostPath;
    if (!TranslatePath(SystemPath(path).ToChar(), hostPath)) {
        return false;
    }
    return utime(MatchPathCase(hostPath).c_str(), &times) == 0;
}

bool cJBFile::Copy(const cJBString& source, const cJBString& destination, bool overwrite)
{
    return CopyFileA(SystemPath(source).ToChar(), SystemPath(destination).ToChar(), !overwrite);
}

bool cJBFile::Move(const cJBString& source, const cJBString& destination)
{
    return MoveFileA(SystemPath(source).ToChar(), SystemPath(destination).ToChar());
}

bool cJBFile::Remove(const cJBString& path)
{
    return DeleteFileA(SystemPath(path).ToChar());
}

bool cJBFile::SetAttributes(const cJBString& path, uint32_t flags, bool set)
{
    if (flags & (kAttrDirectory | kAttrShortcut)) {
        return false;
    }
    const DWORD current = Attributes(path);
    if (current == kNoAttributes) {
        return false;
    }
    DWORD wanted = current & ~kAttributeNormal;
    const auto change = [&](DWORD bit, bool on) { wanted = on ? (wanted | bit) : (wanted & ~bit); };
    if (flags & kAttrWritable) {
        change(kAttributeReadOnly, !set);
    }
    for (const sFlagBit& flagBit : kPlainFlagBits) {
        if (flags & flagBit.flag) {
            change(flagBit.bit, set);
        }
    }
    if (wanted == 0) {
        wanted = kAttributeNormal;
    }
    if (wanted == current) {
        return true;
    }
    return SetFileAttributesA(SystemPath(path).ToChar(), wanted);
}

bool cJBFile::CheckAttributes(const cJBString& path, uint32_t flags)
{
    const DWORD current = Attributes(path);
    if (current == kNoAttributes) {
        return false;
    }
    if ((flags & kAttrWritable) && (current & kAttributeReadOnly)) {
        return false;
    }
    if ((flags & kAttrDirectory) && !(current & kAttributeDirectory)) {
        return false;
    }
    const bool testShortcut = (flags & kAttrShortcut) && !(flags & kAttrSkipShortcutTest);
    if (testShortcut && !HasShortcutExtension(path)) {
        return false;
    }
    for (const sFlagBit& flagBit : kPlainFlagBits) {
        if ((flags & flagBit.flag) && !(current & flagBit.bit)) {
            return false;
        }
    }
    return true;
}

bool cJBFile::CreateEmpty(const cJBString& path, bool truncate)
{
    SECURITY_ATTRIBUTES security = {};
    security.nLength = sizeof security;
    // Cutting the file needs write access: with read access alone the end of
    // file could not be set and an old file would stay as it was.
    const DWORD access = truncate ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_READ;
    const HANDLE handle = CreateFileA(SystemPath(path).ToChar(), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, &security, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool cut = !truncate || SetEndOfFile(handle);
    CloseHandle(handle);
    return cut;
}

bool cJBFile::IsWritable(const cJBString& path)
{
    if (Exists(path)) {
        cJBFile file(path);
        const bool opened = file.Open(kAccessWrite, kOpenExisting, kShareRead);
        file.Close();
        return opened;
    }
    const bool created = CreateEmpty(path, false);
    Remove(path);
    return created;
}

bool cJBFile::GetTempDirectory(cJBString& out)
{
    std::vector<char> buffer(260);
    DWORD length = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length >= buffer.size()) {
        // Too small: the answer is the size needed, terminator included.
        buffer.resize(length);
        length = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length >= buffer.size()) {
            return false;
        }
    }
    if (length == 0) {
        return false;
    }
    return JBConvertToUTF8(cJBString(buffer.data(), length), kJBCodePageSystem, out);
}

bool cJBFile::CreateTempFileIn(const cIYXString& directory, cIYXString& prefix,
                               const cJBString* extension)
{
    int32_t now = static_cast<int32_t>(std::time(nullptr));
    const cJBString suffix = extension ? *extension : cJBString(".tmp");
    const cJBString cutPrefix = TempPrefix(prefix);
    cJBString candidate;
    for (int attempt = 0; attempt < kTempFileAttempts; ++attempt, --now) {
        candidate.Sprintf("%s%s%d%s", directory.ToChar(), cutPrefix.ToChar(), now,
                          suffix.ToChar());
        cJBFile file(candidate);
        if (file.Open(kAccessRead | kAccessWrite, kCreateNew, 0)) {
            file.Close();
            prefix.Copy(candidate);
            return true;
        }
    }
    return false;
}

bool cJBFile::CreateTempFile(cIYXString& prefix, const cJBString* extension)
{
    cJBString directory;
    if (!GetTempDirectory(directory)) {
        return false;
    }
    return CreateTempFileIn(directory, prefix, extension);
}

bool cJBFile::MakeTempFileName(cJBString& name, const cJBString& directory,
                               const cJBString* extension)
{
    if (!cJBDirectory::Exists(directory)) {
        return false;
    }
    const cJBString base = name.IsEmpty() ? cJBString("temp") : name;
    cJBPath path;
    path.SetDirectory(directory, false);
    path.SetName(base, false);
    path.SetExtension(extension ? *extension : cJBString(), false);
    cJBString candidate = base;
    for (uint32_t suffix = 1; Exists(path.GetFullPath()); ++suffix) {
        candidate.Sprintf("%s_%u", base.ToChar(), suffix);
        path.SetName(candidate, false);
    }
    name = candidate;
    return true;
}

uint64_t cJBFile::GetDiskFreeSpace(const cIYXString& path)
{
    // Without drive letters the drive's root would name the root of the
    // whole file system, which need not be the volume the path lies on: the
    // path's own directory names the volume instead (the current directory's
    // when the path has none).
    cJBString directory;
    const bool hasDirectory = GetDirectory(path, directory);
    const cJBString volume = SystemPath(directory);
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD totalClusters = 0;
    if (!GetDiskFreeSpaceA(hasDirectory ? volume.ToChar() : nullptr, &sectorsPerCluster,
                           &bytesPerSector, &freeClusters, &totalClusters)) {
        return 0;
    }
    return static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector * freeClusters;
}

int32_t cJBFile::ResolveShortcut(const cJBString& path, char* /*buffer*/, uint32_t /*bufferSize*/)
{
    // Shortcuts are resolved by the system's component library, which this
    // platform does not have: a shortcut can never be followed.
    return HasShortcutExtension(path) ? -1 : 0;
}
