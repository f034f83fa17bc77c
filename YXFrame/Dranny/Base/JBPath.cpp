#include "YXFrame/Dranny/Base/JBPath.h"

#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBTextInternal.h"

#include <string>

namespace {

using nJBText::IsPathSeparator;

bool IsAsciiLetter(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

cJBString NormalizedDrive(const cJBString& drive)
{
    if (drive.IsEmpty()) {
        return drive;
    }
    const char letter = drive.Data()[0];
    const char text[3] = {IsAsciiLetter(letter) ? letter : 'C', ':', '\0'};
    return cJBString(text);
}

cJBString NormalizedDirectory(const cJBString& directory)
{
    if (directory.IsEmpty()) {
        return directory;
    }
    std::string text(directory.Data(), directory.Strlen());
    if (!IsPathSeparator(text.front())) {
        text.insert(text.begin(), '\\');
    }
    if (!IsPathSeparator(text.back())) {
        text.push_back('\\');
    }
    return cJBString(text);
}

cJBString NormalizedExtension(const cJBString& extension)
{
    if (extension.IsEmpty() || extension.Data()[0] == '.') {
        return extension;
    }
    cJBString text(".");
    text.Append(extension);
    return text;
}

// Compares two path texts without case. When they mix separators (one has
// only slashes and the other backslashes, or either has both), both are
// compared with every backslash as a slash.
int32_t CompareBySeparatorRule(const cJBString& a, const cJBString& b)
{
    const auto kindOf = [](const cJBString& text) {
        int kind = 0;
        for (uint32_t index = 0; index < text.Strlen(); ++index) {
            if (text.Data()[index] == '/') {
                kind |= 1;
            } else if (text.Data()[index] == '\\') {
                kind |= 2;
            }
        }
        return kind;
    };
    const int kindA = kindOf(a);
    const int kindB = kindOf(b);
    if (kindA == 0 || kindB == 0 || (kindA == kindB && kindA != 3)) {
        return a.CompareTo(b, false);
    }
    const auto withSlashes = [](const cJBString& text) {
        std::string copy(text.Data(), text.Strlen());
        for (char& character : copy) {
            if (character == '\\') {
                character = '/';
            }
        }
        return cJBString(copy);
    };
    return withSlashes(a).CompareTo(withSlashes(b), false);
}

} // namespace

cJBPath::cJBPath() = default;

cJBPath::cJBPath(const cJBString& path)
{
    SetPath(path);
}

// ---- Whole paths -------------------------------------------------------------------

bool cJBPath::SetPath(const cJBString& path)
{
    cJBFile::MakeFullPath(mFullPath, path);
    cJBFile::SplitPath(mFullPath, &mDrive, &mDirectory, &mName, &mExtension);
    return true;
}

bool cJBPath::SetFullPath(const cJBString& path)
{
    cJBFile::MakeFullPath(mFullPath, path);
    SplitFullPath();
    return true;
}

void cJBPath::SplitFullPath()
{
    if (!mFullPath.IsEmpty()) {
        cJBFile::SplitPath(mFullPath, &mDrive, &mDirectory, &mName, &mExtension);
    }
}

cJBString cJBPath::Compose(uint32_t flags) const
{
    cJBString text;
    if (flags & kDrive) {
        text.Append(NormalizedDrive(mDrive));
    }
    if (flags & kDirectory) {
        text.Append(NormalizedDirectory(mDirectory));
    }
    if (flags & kName) {
        text.Append(mName);
    }
    if (flags & kExtension) {
        text.Append(NormalizedExtension(mExtension));
    }
    return text;
}

const cJBString& cJBPath::BuildPath(uint32_t flags)
{
    mFullPath = Compose(flags);
    return mFullPath;
}

cJBString cJBPath::GetFullPath()
{
    return BuildPath(kAllParts);
}

const char* cJBPath::GetFullPathChars()
{
    return BuildPath(kAllParts).ToChar();
}

cJBString cJBPath::GetNameAndExtension()
{
    return BuildPath(kName | kExtension);
}

cJBString cJBPath::GetDriveAndDirectory()
{
    return BuildPath(kDrive | kDirectory);
}

bool cJBPath::SetNameAndExtension(const cJBString& text)
{
    if (!(text == GetNameAndExtension())) {
        cJBFile::SplitPath(text, nullptr, nullptr, &mName, &mExtension);
    }
    return true;
}

bool cJBPath::SetDriveAndDirectory(const cJBString& text)
{
    if (!(text == GetDriveAndDirectory())) {
        cJBFile::SplitPath(text, &mDrive, &mDirectory, nullptr, nullptr);
    }
    return true;
}

// ---- Parts -------------------------------------------------------------------------

void cJBPath::ParseIfEmpty(cJBString& part, uint32_t which)
{
    if (!part.IsEmpty() || mFullPath.IsEmpty()) {
        return;
    }
    cJBFile::SplitPath(mFullPath, which == kDrive ? &part : nullptr,
                       which == kDirectory ? &part : nullptr, which == kName ? &part : nullptr,
                       which == kExtension ? &part : nullptr);
}

const cJBString& cJBPath::GetNameRef() const
{
    return mName;
}

cJBString cJBPath::GetName()
{
    ParseIfEmpty(mName, kName);
    return mName;
}

bool cJBPath::SetName(const cJBString& text, bool parse)
{
    cJBString name = text;
    if (parse) {
        cJBFile::SplitPath(text, nullptr, nullptr, &name, nullptr);
    }
    if (!(name == mName)) {
        mName = name;
    }
    return true;
}

cJBString cJBPath::GetExtension() const
{
    return NormalizedExtension(mExtension);
}

cJBString cJBPath::GetExtensionParsed()
{
    ParseIfEmpty(mExtension, kExtension);
    return GetExtension();
}

bool cJBPath::SetExtension(const cJBString& text, bool parse)
{
    cJBString extension = text;
    if (parse) {
        cJBFile::SplitPath(text, nullptr, nullptr, nullptr, &extension);
    }
    extension = NormalizedExtension(extension);
    if (!(extension == mExtension)) {
        mExtension = extension;
    }
    return true;
}

cJBString cJBPath::GetDirectory() const
{
    return NormalizedDirectory(mDirectory);
}

cJBString cJBPath::GetDirectoryParsed()
{
    ParseIfEmpty(mDirectory, kDirectory);
    return GetDirectory();
}

bool cJBPath::SetDirectory(const cJBString& text, bool parse)
{
    cJBString directory = text;
    if (parse) {
        cJBFile::SplitPath(text, nullptr, &directory, nullptr, nullptr);
    }
    directory = NormalizedDirectory(directory);
    if (!(directory == mDirectory)) {
        mDirectory = directory;
    }
    return true;
}

cJBString cJBPath::GetDrive() const
{
    return NormalizedDrive(mDrive);
}

cJBString cJBPath::GetDriveParsed()
{
    ParseIfEmpty(mDrive, kDrive);
    return GetDrive();
}

// ---- Comparisons ---------------------------------------------------------------------

int32_t cJBPath::CompareDrives(const cJBPath& other) const
{
    return GetDrive().CompareTo(other.GetDrive(), false);
}

int32_t cJBPath::CompareNames(const cJBPath& other) const
{
    return mName.CompareTo(other.mName, false);
}

int32_t cJBPath::CompareExtensions(const cJBPath& other) const
{
    return GetExtension().CompareTo(other.GetExtension(), false);
}

int32_t cJBPath::CompareDirectories(const cJBPath& other) const
{
    return CompareBySeparatorRule(GetDirectory(), other.GetDirectory());
}

int32_t cJBPath::CompareDriveAndDirectory(const cJBPath& other, bool byParts) const
{
    if (!byParts) {
        return CompareBySeparatorRule(Compose(kDrive | kDirectory),
                                      other.Compose(kDrive | kDirectory));
    }
    const int32_t drives = CompareDrives(other);
    return drives != 0 ? drives : CompareDirectories(other);
}

int32_t cJBPath::Compare(const cJBPath& other, bool byParts) const
{
    if (!byParts) {
        return CompareBySeparatorRule(Compose(kAllParts), other.Compose(kAllParts));
    }
    int32_t result = CompareDrives(other);
    if (result == 0) {
        result = CompareDirectories(other);
    }
    if (result == 0) {
        result = CompareNames(other);
    }
    if (result == 0) {
        result = CompareExtensions(other);
    }
    return result;
}

bool cJBPath::IsEqual(const cJBPath& other) const
{
    return CompareDrives(other) == 0 && CompareDirectories(other) == 0 &&
           CompareNames(other) == 0 && CompareExtensions(other) == 0;
}

// ---- Queries -----------------------------------------------------------------------------

bool cJBPath::IsDirectoryPath() const
{
    return !mDirectory.IsEmpty() && mName.IsEmpty() && mExtension.IsEmpty() &&
           cJBFile::IsFullPath(Compose(kAllParts));
}

bool cJBPath::IsFilePath() const
{
    return !mName.IsEmpty() && cJBFile::IsFullPath(Compose(kAllParts));
}

bool cJBPath::FileExists() const
{
    return cJBFile::Exists(Compose(kAllParts));
}

bool cJBPath::DirectoryExists() const
{
    return DirectoryExists(Compose(kAllParts));
}

bool cJBPath::DirectoryExists(const cJBString& path)
{
    return cJBDirectory::Exists(path);
}

bool cJBPath::Exists() const
{
    return IsFilePath() ? FileExists() : DirectoryExists();
}
