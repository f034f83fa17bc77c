#include "mac/include/Win32Files.h"

#include "platform/PlatformBundle.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformText.h"

#include <cstring>

namespace {

struct FolderToken {
    const char* token;
    nPlatform::UserFolder folder;
};

const FolderToken kFolderTokens[] = {
    {"{kDocumentsFolderType}", nPlatform::UserFolder::kDocuments},
    {"{kApplicationSupportFolderType}", nPlatform::UserFolder::kApplicationSupport},
    {"{kPreferencesFolderType}", nPlatform::UserFolder::kPreferences},
    {"{kTemporaryFolderType}", nPlatform::UserFolder::kTemporary},
    {"{kSharedUserDataFolderType}", nPlatform::UserFolder::kSharedUserData},
};
const char kAppResourcesToken[] = "{kMacAppResources}";
const char kVolumeNameToken[] = "{kMacVolumeName}";

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Splits off a leading folder token: the folder it stands for goes to
// prefix and the rest of the path to rest. A token whose folder cannot be
// found, and any unknown text in braces, stays part of the rest.
void ExpandToken(const std::string& path, std::string& prefix, std::string& rest)
{
    prefix.clear();
    rest = path;
    if (path.empty() || path[0] != '{')
        return;
    if (StartsWith(path, kVolumeNameToken)) {
        const size_t nameStart = std::strlen(kVolumeNameToken);
        const size_t nameEnd = path.find_first_of("\\/", nameStart);
        const std::string name = path.substr(nameStart, nameEnd - nameStart);
        std::string mountPoint;
        if (nPlatform::FindVolumeMountPoint(name, mountPoint)) {
            prefix = mountPoint;
            rest = nameEnd == std::string::npos ? std::string() : path.substr(nameEnd);
        }
        return;
    }
    if (StartsWith(path, kAppResourcesToken)) {
        const std::string resources = nPlatform::DataFolder();
        if (!resources.empty()) {
            prefix = resources;
            rest = path.substr(std::strlen(kAppResourcesToken));
        }
        return;
    }
    for (const FolderToken& token : kFolderTokens) {
        if (!StartsWith(path, token.token))
            continue;
        std::string folder;
        if (nPlatform::FindUserFolder(token.folder, true, folder)) {
            prefix = folder + "/" + GetGameNameUTF8();
            rest = path.substr(std::strlen(token.token));
        }
        return;
    }
}

// The UTF-8 translation: token, drive, separators.
bool TranslateUTF8(const std::string& windowsPath, std::string& posixPath)
{
    std::string prefix;
    std::string rest;
    ExpandToken(windowsPath, prefix, rest);
    const size_t colon = rest.find(':');
    if (colon != std::string::npos)
        rest.erase(0, colon + 1);
    for (char& c : rest) {
        if (c == '\\')
            c = '/';
    }
    if (!prefix.empty() && !rest.empty() && rest[0] != '/')
        prefix += '/';
    posixPath = prefix + rest;
    return true;
}

bool ToCodePage(const std::string& utf8, UINT codePage, std::string& converted)
{
    if (codePage == nPlatform::kCodePageUTF8) {
        converted = utf8;
        return true;
    }
    return nPlatform::ConvertText(utf8.data(), utf8.size(), nPlatform::kCodePageUTF8, codePage, converted);
}

bool FromCodePage(const char* text, UINT codePage, std::string& utf8)
{
    if (codePage == nPlatform::kCodePageUTF8) {
        utf8 = text;
        return true;
    }
    return nPlatform::ConvertText(text, std::strlen(text), codePage, nPlatform::kCodePageUTF8, utf8);
}

// Copies a finished path into a buffer of kPathBufferSize bytes, or empties
// the buffer when the path does not fit.
bool Deliver(const std::string& path, char* out)
{
    if (path.size() + 1 > kPathBufferSize) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

const WCHAR* const kWideFolderTokens[] = {
    L"{kDocumentsFolderType}",     L"{kApplicationSupportFolderType}", L"{kPreferencesFolderType}",
    L"{kTemporaryFolderType}",     L"{kSharedUserDataFolderType}",     L"{kMacAppResources}",
    L"{kMacVolumeName}",
};
const size_t kWideFolderTokenCount = sizeof(kWideFolderTokens) / sizeof(kWideFolderTokens[0]);

bool TranslatePath(const char* windowsPath, std::string& posixPath)
{
    posixPath.clear();
    if (!windowsPath)
        return false;
    return TranslateUTF8(windowsPath, posixPath);
}

bool TranslatePath(const char* windowsPath, char* out, UINT fromCodePage, UINT toCodePage)
{
    if (!windowsPath || !out || windowsPath == out)
        return false;
    // The path is brought to UTF-8 before it is taken apart: in some code
    // pages a "\" byte can be the second half of a character.
    std::string utf8;
    std::string translated;
    std::string converted;
    if (!FromCodePage(windowsPath, fromCodePage, utf8) || !TranslateUTF8(utf8, translated) ||
        !ToCodePage(translated, toCodePage, converted)) {
        out[0] = '\0';
        return false;
    }
    return Deliver(converted, out);
}

bool TranslatePathUTF8(const char* windowsPath, char* out, UINT fromCodePage)
{
    return TranslatePath(windowsPath, out, fromCodePage, nPlatform::kCodePageUTF8);
}

bool ToWindowsPath(const char* posixPath, char* out, UINT fromCodePage, UINT toCodePage)
{
    if (!posixPath || !out)
        return false;
    std::string utf8;
    std::string converted;
    if (!FromCodePage(posixPath, fromCodePage, utf8)) {
        out[0] = '\0';
        return false;
    }
    for (char& c : utf8) {
        if (c == '/')
            c = '\\';
    }
    if (!ToCodePage(utf8, toCodePage, converted)) {
        out[0] = '\0';
        return false;
    }
    return Deliver(converted, out);
}

bool ToWindowsPathInPlace(char* path, UINT fromCodePage, UINT toCodePage)
{
    if (!path)
        return false;
    char converted[kPathBufferSize];
    if (!ToWindowsPath(path, converted, fromCodePage, toCodePage))
        return false;
    std::memcpy(path, converted, std::strlen(converted) + 1);
    return true;
}
