#include "YXFrame/Dranny/Base/JBDirectory.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBTextInternal.h"

#include "mac/include/Win32FileIO.h"
#include "mac/include/Win32System.h"

#include <algorithm>
#include <string>

namespace {

constexpr char kWildcardAll[] = "*";

// Folder ids of the special folders: the first asked, and the second asked
// when the first fails or is empty.
struct sSpecialFolderIds {
    uint32_t kind;
    int firstId;
    int secondId;
};
constexpr int kFolderRecycleBin = 10;
constexpr int kFolderDesktop = 0;
constexpr int kFolderFonts = 20;
constexpr sSpecialFolderIds kSpecialFolders[] = {
    {1, kFolderRecycleBin, kFolderDesktop},
    {2, kFolderFonts, kFolderDesktop},
    {4, CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY},
    {5, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_DESKTOPDIRECTORY},
    {6, CSIDL_APPDATA, CSIDL_COMMON_APPDATA},
    {7, CSIDL_COMMON_APPDATA, CSIDL_APPDATA},
    {8, CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS},
    {9, CSIDL_COMMON_DOCUMENTS, CSIDL_PERSONAL},
    {10, CSIDL_MYMUSIC, CSIDL_COMMON_MUSIC},
    {11, CSIDL_COMMON_MUSIC, CSIDL_MYMUSIC},
    {12, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS},
    {13, CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS},
};

using nJBText::IsPathSeparator;

bool EndsWithSeparator(const cJBString& path)
{
    return !path.IsEmpty() && IsPathSeparator(path.Data()[path.Strlen() - 1]);
}

cJBString WithTrailingSeparator(const cJBString& path)
{
    cJBString text = path;
    if (!EndsWithSeparator(text)) {
        text.Append("\\");
    }
    return text;
}

// Wide text of at most capacity units, up to its terminator, as UTF-8.
cJBString FromWide(const WCHAR* text, size_t capacity)
{
    const size_t length = std::find(text, text + capacity, 0) - text;
    cJBString converted;
    JBConvertFromBuffer(text, static_cast<uint32_t>(length), kJBCodePageUTF32, converted);
    return converted;
}

bool IsDotName(const cJBString& name)
{
    return name.IsEqual(".", true);
}

bool IsDotDotName(const cJBString& name)
{
    return name.IsEqual("..", true);
}

} // namespace

// ---- Entries ----------------------------------------------------------------------------

cJBDirectoryEntry::cJBDirectoryEntry(cJBDirectory* owner, const cJBString& name, uint32_t kind)
    : mOwner(owner), mName(name), mKind(kind)
{
}

void cJBDirectoryEntry::GetPath(cJBString& out) const
{
    if (mOwner) {
        out = mOwner->GetPath();
        out.Append(mName);
    } else {
        out = mName;
    }
}

// ---- One platform find ------------------------------------------------------------------

cJBFindContext::cJBFindContext(const cJBString& path, HANDLE handle) : mPath(path), mHandle(handle)
{
}

cJBFindContext* cJBFindContext::FindFirst(const cJBString& path)
{
    WIN32_FIND_DATAW found;
    const HANDLE handle = FindFirstFileW(cJBDirectory::ToWidePath(path).data(), &found);
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    cJBFindContext* const context = new cJBFindContext(path, handle);
    context->TakeMatch(&found);
    return context;
}

bool cJBFindContext::FindNext()
{
    WIN32_FIND_DATAW found;
    if (!FindNextFileW(mHandle, &found)) {
        return false;
    }
    TakeMatch(&found);
    return true;
}

void cJBFindContext::Close()
{
    FindClose(mHandle);
    delete this;
}

void cJBFindContext::TakeMatch(const void* findData)
{
    const WIN32_FIND_DATAW& found = *static_cast<const WIN32_FIND_DATAW*>(findData);
    mIsDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    mName = FromWide(found.cFileName, MAX_PATH);
}

// ---- The listing ------------------------------------------------------------------------

cJBDirectory::cJBDirectory(const cJBString& path, bool scanNow, bool listParent, bool listSelf)
    : mPath(WithTrailingSeparator(path)), mPattern(kWildcardAll), mListParent(listParent),
      mListSelf(listSelf)
{
    if (scanNow) {
        Scan();
    }
}

cJBDirectory::~cJBDirectory() = default;

bool cJBDirectory::SetPath(const cJBString& path, bool scan)
{
    mPath = WithTrailingSeparator(path);
    if (scan) {
        Scan();
    }
    return true;
}

bool cJBDirectory::SetPattern(const cJBString& pattern, bool scan)
{
    mPattern = pattern.IsEmpty() ? cJBString(kWildcardAll) : pattern;
    if (scan) {
        Scan();
    }
    return true;
}

void cJBDirectory::ResetCursor()
{
    mCursorIndex = 0xFFFFFFFF;
    mCursorNode = mEntries.end();
}

bool cJBDirectory::Scan()
{
    mEntries.clear();
    mCount = 0;
    ResetCursor();

    cJBString searched = mPath;
    searched.Append(mPattern);
    cJBFindContext* const context = cJBFindContext::FindFirst(searched);
    if (!context) {
        return false;
    }
    bool metSelf = false;
    bool metParent = false;
    do {
        const cJBString& name = context->GetName();
        const bool isDirectory = context->IsDirectory();
        if (isDirectory && IsDotName(name)) {
            if (!mListSelf || metSelf) {
                metSelf = true;
                continue;
            }
            metSelf = true;
        } else if (isDirectory && IsDotDotName(name)) {
            if (!mListParent || metParent) {
                metParent = true;
                continue;
            }
            metParent = true;
        }
        mEntries.emplace_back(this, name,
                              isDirectory ? cJBDirectoryEntry::kKindDirectory
                                          : cJBDirectoryEntry::kKindFile);
        ++mCount;
    } while (context->FindNext());
    context->Close();

    // A full listing always shows the two navigation entries that were asked
    // for, even where the platform did not report them.
    if (mPattern.IsEqual(kWildcardAll, true)) {
        if (mListParent && !metParent && !ContainsName(cJBString(".."))) {
            mEntries.emplace_front(this, cJBString(".."), cJBDirectoryEntry::kKindDirectory);
            ++mCount;
        }
        if (mListSelf && !metSelf && !ContainsName(cJBString("."))) {
            mEntries.emplace_front(this, cJBString("."), cJBDirectoryEntry::kKindDirectory);
            ++mCount;
        }
    }
    return true;
}

uint32_t cJBDirectory::GetCount() const
{
    return mCount;
}

cJBDirectoryEntry* cJBDirectory::GetEntry(uint32_t index)
{
    if (index >= mCount) {
        return nullptr;
    }
    const bool cursorSet = mCursorIndex != 0xFFFFFFFF;
    if (cursorSet && index == mCursorIndex + 1) {
        ++mCursorNode;
    } else if (cursorSet && mCursorIndex > 0 && index == mCursorIndex - 1) {
        --mCursorNode;
    } else if (!cursorSet || index != mCursorIndex) {
        mCursorNode = mEntries.begin();
        std::advance(mCursorNode, index);
    }
    mCursorIndex = index;
    return &*mCursorNode;
}

bool cJBDirectory::ContainsName(const cJBString& name) const
{
    return std::any_of(mEntries.begin(), mEntries.end(), [&](const cJBDirectoryEntry& entry) {
        return entry.GetName() == name;
    });
}

bool cJBDirectory::GetNames(std::list<cJBString>& out, uint32_t flags)
{
    cJBString searched = mPath;
    searched.Append(mPattern);
    cJBFindContext* const context = cJBFindContext::FindFirst(searched);
    if (!context) {
        return false;
    }
    bool metSelf = false;
    bool metParent = false;
    do {
        const cJBString& name = context->GetName();
        if (!context->IsDirectory()) {
            if (flags & kNamesFiles) {
                out.push_back(name);
            }
            continue;
        }
        if (!(flags & kNamesDirectories)) {
            continue;
        }
        if (IsDotName(name)) {
            if ((flags & kNamesSelf) && !metSelf) {
                out.push_back(name);
            }
            metSelf = true;
        } else if (IsDotDotName(name)) {
            if ((flags & kNamesParent) && !metParent) {
                out.push_back(name);
            }
            metParent = true;
        } else {
            out.push_back(name);
        }
    } while (context->FindNext());
    context->Close();

    if (mPattern.IsEqual(kWildcardAll, true)) {
        if ((flags & kNamesParent) && !metParent) {
            out.push_front(cJBString(".."));
        }
        if ((flags & kNamesSelf) && !metSelf) {
            out.push_front(cJBString("."));
        }
    }
    return true;
}

bool cJBDirectory::GetDirectoryNames(std::list<cJBString>& out, uint32_t flags)
{
    return GetNames(out, (flags & (kNamesSelf | kNamesParent)) | kNamesDirectories);
}

bool cJBDirectory::GetFileNames(std::list<cJBString>& out)
{
    return GetNames(out, kNamesFiles);
}

bool cJBDirectory::GetFilePathsRecursive(const cJBString& directory, std::list<cJBString>& out,
                                         bool includeTopLevel)
{
    ++mDepth;
    SetPath(directory, true);
    const cJBString levelPath = WithTrailingSeparator(directory);

    if (includeTopLevel || mDepth > 1) {
        std::list<cJBString> files;
        GetFileNames(files);
        for (const cJBString& name : files) {
            cJBString filePath = levelPath;
            filePath.Append(name);
            out.push_back(filePath);
        }
    }

    const cJBString pattern = mPattern;
    mPattern = kWildcardAll;
    std::list<cJBString> subdirectories;
    GetDirectoryNames(subdirectories, 0);
    mPattern = pattern;

    for (const cJBString& name : subdirectories) {
        cJBString subdirectory = levelPath;
        subdirectory.Append(name);
        subdirectory.Append("\\");
        GetFilePathsRecursive(subdirectory, out, includeTopLevel);
    }
    --mDepth;
    return true;
}

// ---- Whole directories ------------------------------------------------------------------

std::vector<WCHAR> cJBDirectory::ToWidePath(const cJBString& path)
{
    // A UTF-8 text never takes more wide units than it has bytes.
    std::vector<WCHAR> wide(path.Strlen() + 1, 0);
    uint32_t length = path.Strlen();
    JBConvertToBuffer(path, wide.data(), length, kJBCodePageUTF32);
    wide[std::min<size_t>(length, path.Strlen())] = 0;
    return wide;
}

bool cJBDirectory::AnyMatch(const cJBString& path)
{
    cJBFindContext* const context = cJBFindContext::FindFirst(path);
    if (!context) {
        return false;
    }
    context->Close();
    return true;
}

bool cJBDirectory::Exists(const cJBString& path)
{
    cJBString searched = WithTrailingSeparator(path);
    searched.Append(kWildcardAll);
    return AnyMatch(searched);
}

bool cJBDirectory::Create(const cJBString& path)
{
    if (path.IsEmpty()) {
        return false;
    }
    const cJBString full = WithTrailingSeparator(path);
    const std::string text(full.Data(), full.Strlen());

    // A network path (\\server\share) keeps its server part whole: the walk
    // starts after its third backslash.
    size_t walkFrom = 0;
    if (text.size() > 2 && text[0] == '\\' && text[1] == '\\' && text[2] != '\\') {
        const size_t third = text.find('\\', 2);
        walkFrom = third == std::string::npos ? text.size() : third + 1;
    }

    std::vector<cJBString> created;
    bool failed = false;
    for (size_t index = walkFrom; index < text.size() && !failed; ++index) {
        if (!IsPathSeparator(text[index])) {
            continue;
        }
        const cJBString level(text.data(), static_cast<uint32_t>(index + 1));
        if (Exists(level)) {
            continue;
        }
        if (CreateDirectoryW(ToWidePath(level).data(), nullptr)) {
            created.push_back(level);
        } else {
            failed = true;
        }
    }
    if (!failed) {
        return true;
    }
    // Deepest first: a level can only go once the level inside it has gone.
    for (auto level = created.rbegin(); level != created.rend(); ++level) {
        RemoveDirectoryW(ToWidePath(*level).data());
    }
    return false;
}

bool cJBDirectory::EnsureExists(const cJBString& path)
{
    return Exists(path) || Create(path);
}

bool cJBDirectory::CopyTree(const cJBString& source, const cJBString& destination, bool overwrite)
{
    cJBString from = source;
    cJBString to = destination;
    cJBFile::NormalizeDirectoryPath(from, '\\');
    cJBFile::NormalizeDirectoryPath(to, '\\');

    cJBDirectory listing(from, true, false, false);
    if (listing.GetCount() > 0) {
        EnsureExists(to);
    }
    bool allCopied = true;
    for (uint32_t index = 0; index < listing.GetCount(); ++index) {
        const cJBDirectoryEntry* const entry = listing.GetEntry(index);
        cJBString entrySource = from;
        entrySource.Append(entry->GetName());
        cJBString entryDestination = to;
        entryDestination.Append(entry->GetName());
        const bool copied = entry->IsDirectory()
                                ? CopyTree(entrySource, entryDestination, overwrite)
                                : cJBFile::Copy(entrySource, entryDestination, overwrite);
        allCopied = allCopied && copied;
    }
    return allCopied;
}

bool cJBDirectory::SetAttributesTree(const cJBString& path, uint32_t flags, bool set)
{
    cJBString directory = path;
    cJBFile::NormalizeDirectoryPath(directory, '\\');
    cJBDirectory listing(directory, true, false, false);
    bool allSet = true;
    for (uint32_t index = 0; index < listing.GetCount(); ++index) {
        const cJBDirectoryEntry* const entry = listing.GetEntry(index);
        cJBString entryPath;
        entry->GetPath(entryPath);
        const bool changed = entry->IsDirectory() ? SetAttributesTree(entryPath, flags, set)
                                                  : cJBFile::SetAttributes(entryPath, flags, set);
        allSet = allSet && changed;
    }
    return allSet;
}

bool cJBDirectory::Remove(const cJBString& path, bool recursive)
{
    const cJBString directory = WithTrailingSeparator(path);
    if (RemoveDirectoryW(ToWidePath(directory).data())) {
        return true;
    }
    if (!recursive) {
        return false;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
        error == ERROR_WRITE_PROTECT || !Exists(directory)) {
        return false;
    }

    cJBDirectory listing(directory, false, false, false);
    std::list<cJBString> subdirectories;
    listing.GetDirectoryNames(subdirectories, 0);
    for (const cJBString& name : subdirectories) {
        cJBString subdirectory = directory;
        subdirectory.Append(name);
        if (!Remove(subdirectory, true)) {
            return false;
        }
    }
    std::list<cJBString> files;
    listing.GetFileNames(files);
    for (const cJBString& name : files) {
        cJBString filePath = directory;
        filePath.Append(name);
        if (!cJBFile::Remove(filePath)) {
            return false;
        }
    }
    return RemoveDirectoryW(ToWidePath(directory).data());
}

bool cJBDirectory::GetSpecialFolder(uint32_t kind, cJBString& out, bool create)
{
    WCHAR folder[MAX_PATH + 1] = {};
    if (kind == kFolderWindows) {
        const UINT length = GetWindowsDirectoryW(folder, MAX_PATH + 1);
        if (length == 0 || length > MAX_PATH) {
            return false;
        }
    } else {
        // The installation folder is read from the game's entry in the
        // registry, which is not kept here: it is never known.
        const auto ids =
            std::find_if(std::begin(kSpecialFolders), std::end(kSpecialFolders),
                         [&](const sSpecialFolderIds& entry) { return entry.kind == kind; });
        if (ids == std::end(kSpecialFolders)) {
            return false;
        }
        const auto ask = [&](int folderId) {
            std::fill(std::begin(folder), std::end(folder), 0);
            const HRESULT result = SHGetFolderPathW(nullptr, folderId, nullptr, 0, folder);
            return result == S_OK && folder[0] != 0;
        };
        if (!ask(ids->firstId) && !ask(ids->secondId)) {
            return false;
        }
    }
    out = WithTrailingSeparator(FromWide(folder, MAX_PATH + 1));
    return create ? EnsureExists(out) : true;
}

bool cJBDirectory::GetDrives(std::list<cJBString>& names, std::list<uint32_t>& kinds)
{
    names.clear();
    kinds.clear();
    const DWORD needed = GetLogicalDriveStringsW(0, nullptr);
    if (needed == 0) {
        return false;
    }
    std::vector<WCHAR> roots(needed + 1, 0);
    const DWORD length = GetLogicalDriveStringsW(needed, roots.data());
    if (length == 0 || length > needed) {
        return false;
    }
    // The roots follow one another, each ended by a terminator.
    const WCHAR* root = roots.data();
    while (*root != 0) {
        const size_t rootLength = std::char_traits<WCHAR>::length(root);
        std::vector<WCHAR> lowered(root, root + rootLength + 1);
        if (lowered[0] <= 96) {
            lowered[0] += 32;
        }
        names.push_back(FromWide(lowered.data(), lowered.size()));
        switch (GetDriveTypeW(root)) {
        case 2:
            kinds.push_back(kDriveRemovable);
            break;
        case 3:
            kinds.push_back(kDriveFixed);
            break;
        case 4:
            kinds.push_back(kDriveRemote);
            break;
        case 5:
            kinds.push_back(kDriveCDROM);
            break;
        case 6:
            kinds.push_back(kDriveRAMDisk);
            break;
        default:
            kinds.push_back(kDriveUnknown);
            break;
        }
        root += rootLength + 1;
    }
    return true;
}
