#include "YXFrame/Script/YXCommandParser/YXCommandParserSource.h"

#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBPath.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

#include <list>
#include <string>

bool IsRootedPathWithoutDots(const char* path)
{
    if (!path || (path[0] != '\\' && path[0] != '/')) {
        return false;
    }
    // Walks the components between separators; only a component that is
    // exactly "." or ".." is refused, so folders such as ".local" pass.
    const char* component = path + 1;
    for (;;) {
        const char* end = component;
        while (*end != '\0' && *end != '\\' && *end != '/') {
            ++end;
        }
        const size_t length = static_cast<size_t>(end - component);
        if ((length == 1 && component[0] == '.') || (length == 2 && component[0] == '.' && component[1] == '.')) {
            return false;
        }
        if (*end == '\0') {
            return true;
        }
        component = end + 1;
    }
}

namespace nYXCommandParser {

// ---- cFileSource ------------------------------------------------------------------------

bool cFileSource::IsPathSupported(const char* path)
{
    if (!path) {
        return false;
    }
    std::string windowsForm(path);
    for (char& character : windowsForm) {
        if (character == '/') {
            character = '\\';
        }
    }
    return IsRootedPathWithoutDots(windowsForm.c_str());
}

bool cFileSource::Exists(const char* path)
{
    return path && cJBFile::Exists(cJBString(path));
}

bool cFileSource::Read(const char* path, std::vector<char>& bytes)
{
    if (!path) {
        return false;
    }
    cJBFile file(path);
    constexpr uint32_t kShareAll = 7;
    if (!file.Open(cJBFile::kAccessRead, cJBFile::kOpenExisting, kShareAll)) {
        return false;
    }
    const uint32_t length = file.Length();
    if (length == cJBFile::kNoPosition) {
        file.Close();
        return false;
    }
    bytes.assign(static_cast<size_t>(length) + 1, '\0');
    const bool complete = length == 0 || file.Read(bytes.data(), length);
    file.Close();
    return complete;
}

void cFileSource::MakeRelativePath(const char* name, const char* referencePath, cIYXString& out)
{
    cJBPath reference{cJBString(referencePath ? referencePath : "")};
    cJBString result = reference.GetDriveAndDirectory();
    result.Append(name ? name : "");
    out = result;
}

bool cFileSource::GetFileSystemPath(const char* path, cIYXString& out)
{
    out.FromChar(path);
    return true;
}

// ---- Parsing files -------------------------------------------------------------------------

void cBaseParser::ParseFile(const char* name, uint32_t flags)
{
    if (!name) {
        name = "";
    }
    // Held for the call: a script may install another source.
    const cJBAutoRefCount<cIParserSource> source(mParserSource);
    cJBString path(name);
    if (flags & kParseRelativeToSource) {
        source->MakeRelativePath(name, mSourceName.ToChar(), path);
    }
    if (!source->IsPathSupported(path.ToChar())) {
        mErrorText.Sprintf("Path type not supported: %s", name);
        throw cError(cError::kComposed, mErrorText.ToChar());
    }
    std::vector<char> bytes;
    if (!source->Read(path.ToChar(), bytes)) {
        if (flags & kParseMissingFileIsNoError) {
            return;
        }
        throw cError("File not found");
    }
    ParseBuffer(bytes.data(), static_cast<int32_t>(bytes.size() - 1), path.ToChar());
}

void cBaseParser::ParseFiles(const char* pattern, uint32_t flags)
{
    if (!pattern) {
        pattern = "";
    }
    cJBString path(pattern);
    if (flags & kParseRelativeToSource) {
        const cJBAutoRefCount<cIParserSource> source(mParserSource);
        source->MakeRelativePath(pattern, mSourceName.ToChar(), path);
    }
    cJBPath split(path);
    const cJBString directoryPath = split.GetDriveAndDirectory();
    const cJBString wildcard = split.GetNameAndExtension();

    cJBDirectory directory(directoryPath, false, false, false);
    directory.SetPattern(wildcard, false);
    const bool recursive = (flags & kParseSubfolders) != 0;
    std::list<cJBString> entries;
    if (recursive) {
        directory.GetFilePathsRecursive(directoryPath, entries, true);
    } else {
        directory.GetFileNames(entries);
    }

    // Every file is parsed whatever fails; the failures are reported
    // together at the end.
    std::string collected;
    for (const cJBString& entry : entries) {
        cJBString filePath(entry);
        if (!recursive) {
            filePath = directoryPath;
            filePath.Append(entry);
        }
        try {
            ParseFile(filePath.ToChar(), flags & ~kParseRelativeToSource);
        } catch (const cIYXExceptionBase& error) {
            if (collected.empty()) {
                collected = "Errors parsing files!\n";
            }
            collected += std::string("\n") + filePath.ToChar() + "\n\t" + error.GetText();
        } catch (...) {
            if (collected.empty()) {
                collected = "Errors parsing files!\n";
            }
            collected += std::string("\n") + filePath.ToChar() + "\n\tUnknown exception";
        }
    }
    if (!collected.empty()) {
        throw cError(cError::kComposed, collected);
    }
}

} // namespace nYXCommandParser
