#include "mac/include/Win32System.h"

#include "mac/include/Win32Kernel.h"
#include "mac/include/Win32Locale.h"
#include "platform/PlatformBundle.h"
#include "platform/PlatformText.h"

#include <cstring>
#include <strings.h>

namespace {

// What GetFileVersionInfoA fills and VerQueryValueA points into.
struct VersionBlock {
    HMODULE module;
    char description[256];
    char legalNotice[256];
    char productName[256];
    char fileName[256];
    char version[32];
    DWORD translation;
};

const char kStringPrefix[] = "\\StringFileInfo\\";
const char kTranslation[] = "\\VarFileInfo\\Translation";

bool HasVersion(HMODULE module)
{
    return module && nPlatform::BuiltInBundleValue("CFBundleVersion");
}

BOOL Fail(LPVOID* value, UINT* length)
{
    if (value)
        *value = nullptr;
    if (length)
        *length = 0;
    return FALSE;
}

// Copies a built-in text into a field of the block, cut between characters.
bool FillField(const char* key, char* field, size_t fieldSize)
{
    const char* text = nPlatform::BuiltInBundleValue(key);
    if (!text)
        return false;
    const size_t length = nPlatform::UTF8PrefixLength(text, std::strlen(text), fieldSize - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
    return true;
}

} // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle)
{
    if (!file || !handle) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *handle = 0;
    return HasVersion(GetModuleHandleA(file)) ? static_cast<DWORD>(sizeof(VersionBlock)) : 0;
}

BOOL GetFileVersionInfoA(LPCSTR file, DWORD /*handle*/, DWORD size, LPVOID block)
{
    if (!file || !block) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (size < sizeof(VersionBlock))
        return FALSE;
    auto* version = static_cast<VersionBlock*>(block);
    std::memset(version, 0, sizeof(VersionBlock));
    version->module = GetModuleHandleA(file);
    return HasVersion(version->module) ? TRUE : FALSE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length)
{
    if (!block || !subBlock || !value)
        return Fail(value, length);
    // The block is the caller's own, filled by GetFileVersionInfoA.
    auto* version = static_cast<VersionBlock*>(const_cast<void*>(block));
    if (strcasecmp(subBlock, kTranslation) == 0) {
        version->translation = static_cast<DWORD>(GetUserDefaultLangID()) | (GetACP() << 16);
        *value = &version->translation;
        if (length)
            *length = sizeof(version->translation);
        return TRUE;
    }
    if (strncasecmp(subBlock, kStringPrefix, sizeof(kStringPrefix) - 1) != 0)
        return Fail(value, length);
    const struct {
        const char* name;
        const char* key;
        char* field;
        size_t size;
    } fields[] = {
        {"FileVersion", "CFBundleVersion", version->version, sizeof(version->version)},
        {"ProductVersion", "CFBundleVersion", version->version, sizeof(version->version)},
        {"FileDescription", "CFBundleName", version->description, sizeof(version->description)},
        {"ProductName", "CFBundleName", version->productName, sizeof(version->productName)},
        {"OriginalFilename", "CFBundleExecutable", version->fileName, sizeof(version->fileName)},
        {"LegalCopyright", "LegalCopyright", version->legalNotice, sizeof(version->legalNotice)},
    };
    for (const auto& field : fields) {
        if (!std::strstr(subBlock, field.name))
            continue;
        if (!FillField(field.key, field.field, field.size))
            return Fail(value, length);
        *value = field.field;
        if (length)
            *length = static_cast<UINT>(field.size);
        return TRUE;
    }
    return Fail(value, length);
}
