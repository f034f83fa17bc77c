#pragma once

// Where the interpreter's script files come from. The interpreter never
// opens files itself: it asks a replaceable source whether a path is one it
// can read, for the whole text, and how a name is made relative to the file
// being parsed. The default source reads plain files.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <vector>

// True when the path begins with a backslash or a slash and none of its
// components is "." or "..": the path cannot climb out of the folder it
// names. Folder and file names that merely begin with a dot are allowed.
bool IsRootedPathWithoutDots(const char* path);

namespace nYXCommandParser {

constexpr uint32_t kIID_cIParserSource = 0x4D8241BD;

class cIParserSource : public cIYXUnknown {
public:
    // ParseFile refuses paths for which this is false.
    virtual bool IsPathSupported(const char* path) = 0;
    virtual bool Exists(const char* path) = 0;
    // The whole file into the vector, followed by one NUL byte.
    virtual bool Read(const char* path, std::vector<char>& bytes) = 0;
    // The directory part of the reference path followed by the name.
    virtual void MakeRelativePath(const char* name, const char* referencePath, cIYXString& out) = 0;
    // A path usable with the file system, when the source has one.
    virtual bool GetFileSystemPath(const char* path, cIYXString& out) = 0;

protected:
    ~cIParserSource() = default;
};

JB_INTERFACE_ID(cIParserSource);

// Reads plain files by their paths.
class cFileSource : public cJBUnknownT<cJBCountPlain, cIParserSource> {
public:
    // Only rooted paths without "." or ".." components.
    bool IsPathSupported(const char* path) override;
    bool Exists(const char* path) override;
    // True only when the file opened and every byte was read.
    bool Read(const char* path, std::vector<char>& bytes) override;
    void MakeRelativePath(const char* name, const char* referencePath, cIYXString& out) override;
    // The path unchanged.
    bool GetFileSystemPath(const char* path, cIYXString& out) override;
};

} // namespace nYXCommandParser
