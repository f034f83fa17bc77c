#pragma once

// A path held as its drive, directory, name and extension, with a composed
// full path, so that one part can be replaced and the whole read back.
//
// The parts read back normalised: the drive is empty or a letter and ":"; the
// directory is empty or begins and ends with a separator; the extension is
// empty or begins with ".". The full path doubles as the output buffer of
// composition: BuildPath and the getters built on it overwrite it.

#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

class cJBPath {
public:
    // Parts chosen by BuildPath.
    static constexpr uint32_t kDrive = 1;
    static constexpr uint32_t kDirectory = 2;
    static constexpr uint32_t kName = 4;
    static constexpr uint32_t kExtension = 8;
    static constexpr uint32_t kAllParts = kDrive | kDirectory | kName | kExtension;

    cJBPath();
    explicit cJBPath(const cJBString& path);

    // The full path resolved against the current directory (kept as it was
    // when resolving fails), then all four parts taken from it.
    bool SetPath(const cJBString& path);
    // The same, taking the parts only when the full path is not empty.
    bool SetFullPath(const cJBString& path);
    // Takes the four parts from the full path when it is not empty.
    void SplitFullPath();

    // Composes the parts chosen by flags into the full path.
    const cJBString& BuildPath(uint32_t flags);
    cJBString GetFullPath();
    const char* GetFullPathChars();
    cJBString GetNameAndExtension();
    cJBString GetDriveAndDirectory();
    bool SetNameAndExtension(const cJBString& text);
    bool SetDriveAndDirectory(const cJBString& text);

    // Each setter answers true; with parse the value is split as a path and
    // only the relevant part is taken from it.
    const cJBString& GetNameRef() const;
    // Parsed from the full path when empty.
    cJBString GetName();
    bool SetName(const cJBString& text, bool parse);
    cJBString GetExtension() const;
    cJBString GetExtensionParsed();
    bool SetExtension(const cJBString& text, bool parse);
    cJBString GetDirectory() const;
    cJBString GetDirectoryParsed();
    bool SetDirectory(const cJBString& text, bool parse);
    cJBString GetDrive() const;
    cJBString GetDriveParsed();

    // Comparisons answer < 0, 0 or > 0 and ignore case. Where two whole
    // texts are compared, separators count as equal when the texts mix them.
    int32_t CompareDrives(const cJBPath& other) const;
    int32_t CompareNames(const cJBPath& other) const;
    int32_t CompareExtensions(const cJBPath& other) const;
    int32_t CompareDirectories(const cJBPath& other) const;
    int32_t CompareDriveAndDirectory(const cJBPath& other, bool byParts) const;
    int32_t Compare(const cJBPath& other, bool byParts) const;
    bool IsEqual(const cJBPath& other) const;

    bool IsDirectoryPath() const;
    bool IsFilePath() const;
    bool FileExists() const;
    bool DirectoryExists() const;
    static bool DirectoryExists(const cJBString& path);
    bool Exists() const;

private:
    // The parts chosen by flags, composed without touching the full path.
    cJBString Compose(uint32_t flags) const;
    // Fills the part from the full path when the part is empty and the full
    // path is not.
    void ParseIfEmpty(cJBString& part, uint32_t which);

    cJBString mDrive;
    cJBString mDirectory;
    cJBString mName;
    cJBString mExtension;
    cJBString mFullPath;
};
