#pragma once

// Directory listings, and the whole-tree operations on directories: test,
// create, copy, re-attribute, remove, collect file paths, and locate the
// user's special folders.
//
// Listings come from the platform's wide-character find calls: "." and ".."
// come first for a one-character wildcard pattern, then the folder's items in
// the file system's own order; nothing is sorted.

#include "YXFrame/Dranny/Base/JBString.h"

#include "mac/include/Win32Types.h"

#include <cstdint>
#include <list>
#include <vector>

class cJBDirectory;

// One listed item.
class cJBDirectoryEntry {
public:
    static constexpr uint32_t kKindDirectory = 4;
    static constexpr uint32_t kKindFile = 8;

    cJBDirectoryEntry(cJBDirectory* owner, const cJBString& name, uint32_t kind);

    // The owner's path followed by the name; the name alone without an owner.
    void GetPath(cJBString& out) const;
    const cJBString& GetName() const { return mName; }
    uint32_t GetKind() const { return mKind; }
    bool IsDirectory() const { return mKind == kKindDirectory; }
    bool IsFile() const { return mKind == kKindFile; }

private:
    cJBDirectory* mOwner;
    cJBString mName;
    uint32_t mKind;
};

// One platform find: the current match and the handle that continues it.
class cJBFindContext {
public:
    // A new context on the first match of a path ending in a pattern, or null
    // when nothing matches.
    static cJBFindContext* FindFirst(const cJBString& path);
    // Moves to the next match; false at the end.
    bool FindNext();
    // Closes the handle and frees the context.
    void Close();

    const cJBString& GetName() const { return mName; }
    bool IsDirectory() const { return mIsDirectory; }

private:
    cJBFindContext(const cJBString& path, HANDLE handle);
    ~cJBFindContext() = default;
    // Takes the match out of the platform's find record.
    void TakeMatch(const void* findData);

    cJBString mName;
    bool mIsDirectory = false;
    cJBString mPath;
    HANDLE mHandle;
};

class cJBDirectory {
public:
    // Flags of GetNames.
    static constexpr uint32_t kNamesSelf = 1;
    static constexpr uint32_t kNamesParent = 2;
    static constexpr uint32_t kNamesDirectories = 4;
    static constexpr uint32_t kNamesFiles = 8;

    // Kinds of GetSpecialFolder.
    static constexpr uint32_t kFolderWindows = 0;
    static constexpr uint32_t kFolderInstallation = 3;

    // Drive kinds of GetDrives.
    static constexpr uint32_t kDriveUnknown = 0;
    static constexpr uint32_t kDriveFixed = 1;
    static constexpr uint32_t kDriveRemovable = 2;
    static constexpr uint32_t kDriveCDROM = 3;
    static constexpr uint32_t kDriveRAMDisk = 4;
    static constexpr uint32_t kDriveRemote = 5;

    // The path gets a trailing backslash when it has no separator there; the
    // pattern starts as "*".
    explicit cJBDirectory(const cJBString& path, bool scanNow = true, bool listParent = false,
                          bool listSelf = false);
    cJBDirectory(const cJBDirectory&) = delete;
    cJBDirectory& operator=(const cJBDirectory&) = delete;
    ~cJBDirectory();

    bool SetPath(const cJBString& path, bool scan);
    // An empty pattern means "*".
    bool SetPattern(const cJBString& pattern, bool scan);
    const cJBString& GetPath() const { return mPath; }
    const cJBString& GetPattern() const { return mPattern; }

    // Rebuilds the entries from the path and pattern; false when nothing
    // matches.
    bool Scan();
    uint32_t GetCount() const;
    // Null outside 0..count-1. Stepping to a neighbouring index is cheap.
    cJBDirectoryEntry* GetEntry(uint32_t index);
    bool ContainsName(const cJBString& name) const;

    // Appends the names matching path and pattern, searched afresh (the
    // entries are not used), by the flags above; false when nothing matches.
    bool GetNames(std::list<cJBString>& out, uint32_t flags);
    // Directories only; "." and ".." as flags 1 and 2 ask.
    bool GetDirectoryNames(std::list<cJBString>& out, uint32_t flags);
    bool GetFileNames(std::list<cJBString>& out);

    // Appends the paths of the files matching the pattern in directory (when
    // includeTopLevel) and, recursively, in every subdirectory; a level's
    // files come before its subdirectories'. The object is left on the last
    // directory visited.
    bool GetFilePathsRecursive(const cJBString& directory, std::list<cJBString>& out,
                               bool includeTopLevel);

    // Anything, "." and ".." included, is found in the directory.
    static bool Exists(const cJBString& path);
    // Creates every missing level; on failure the levels this call created
    // are removed again.
    static bool Create(const cJBString& path);
    static bool EnsureExists(const cJBString& path);
    // Copies files and subdirectories; a failure does not stop the walk but
    // shows in the result. An empty or missing source creates nothing.
    static bool CopyTree(const cJBString& source, const cJBString& destination, bool overwrite);
    // cJBFile::SetAttributes on every file below the path.
    static bool SetAttributesTree(const cJBString& path, uint32_t flags, bool set);
    // With recursive, everything inside goes first; the first failure stops.
    static bool Remove(const cJBString& path, bool recursive);
    static bool GetSpecialFolder(uint32_t kind, cJBString& out, bool create);
    static bool GetDrives(std::list<cJBString>& names, std::list<uint32_t>& kinds);

    // The UTF-8 path as NUL-terminated wide text for the wide platform calls.
    static std::vector<WCHAR> ToWidePath(const cJBString& path);

private:
    typedef std::list<cJBDirectoryEntry> tEntries;

    static bool AnyMatch(const cJBString& path);
    void ResetCursor();

    tEntries mEntries;
    uint32_t mCount = 0;
    cJBString mPath;
    cJBString mPattern;
    bool mListParent;
    bool mListSelf;
    uint32_t mDepth = 0;
    uint32_t mCursorIndex = 0xFFFFFFFF;
    tEntries::iterator mCursorNode;
};
