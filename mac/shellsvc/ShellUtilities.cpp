#include "mac/include/MacShellServices.h"

#include "platform/PlatformAlert.h"
#include "platform/PlatformGestalt.h"
#include "platform/PlatformText.h"

#include <bitset>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>

namespace {

std::recursive_mutex gShaderLock;
std::string gShaderName;
std::string gMaterialName;

// A URL starts with a scheme (a letter, then letters, digits, "+", "-" or
// ".") and a ":", has something after it, and holds no blanks or control
// characters.
bool IsURL(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() ||
        !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

} // namespace

OSStatus OpenURL(const char* text)
{
    // Text that makes no URL is a failure: reporting success for it would
    // tell the caller that a page opened when nothing happened.
    if (!text || !IsURL(text) || !nPlatform::IsValidUTF8(text, std::strlen(text)))
        return paramErr;
    return nPlatform::LaunchURL(text) == 0 ? noErr : kLaunchFailedErr;
}

bool ConvertCString(const char* source, char* destination, size_t size, UINT fromCodePage, UINT toCodePage)
{
    if (source == destination && fromCodePage == toCodePage)
        return true;
    if (!source || !destination)
        return false;
    std::string converted;
    if (!nPlatform::ConvertText(source, std::strlen(source), fromCodePage, toCodePage, converted) ||
        converted.size() + 1 > size)
        return false;
    std::memcpy(destination, converted.c_str(), converted.size() + 1);
    return true;
}

const char* FindLastOf(const char* text, const char* set)
{
    if (!text || !set)
        return nullptr;
    std::bitset<256> members;
    for (const char* c = set; *c; ++c)
        members.set(static_cast<unsigned char>(*c));
    const char* last = nullptr;
    for (const char* c = text; *c; ++c) {
        if (members.test(static_cast<unsigned char>(*c)))
            last = c;
    }
    return last;
}

BSTR SysAllocStringLen(const WCHAR* text, UINT count)
{
    // The byte count is a 32-bit word.
    if (count > (UINT32_MAX - 8) / sizeof(WCHAR))
        return nullptr;
    const size_t byteCount = count * sizeof(WCHAR);
    auto* block = static_cast<char*>(std::malloc(byteCount + 8));
    if (!block)
        return nullptr;
    const uint32_t storedCount = static_cast<uint32_t>(byteCount);
    std::memcpy(block, &storedCount, sizeof(storedCount));
    auto* characters = reinterpret_cast<WCHAR*>(block + 4);
    if (text)
        std::memcpy(characters, text, byteCount);
    else
        std::memset(characters, 0, byteCount);
    characters[count] = 0;
    return characters;
}

BSTR SysAllocString(const WCHAR* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::wcslen(text);
    if (length > UINT32_MAX)
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(length));
}

bool ClampPointToRect(LONG left, LONG top, LONG width, LONG height, POINT* point)
{
    if (!point)
        return false;
    // Computed in 64 bits: left + width may not fit in a LONG.
    const int64_t right = static_cast<int64_t>(left) + width;
    const int64_t bottom = static_cast<int64_t>(top) + height;
    bool moved = false;
    if (point->x < left) {
        point->x = left;
        moved = true;
    } else if (point->x >= right) {
        point->x = static_cast<LONG>(right - 1);
        moved = true;
    }
    if (point->y < top) {
        point->y = top;
        moved = true;
    } else if (point->y >= bottom) {
        point->y = static_cast<LONG>(bottom - 1);
        moved = true;
    }
    return moved;
}

void SetCurrentShaderName(const char* name)
{
    const std::lock_guard<std::recursive_mutex> hold(gShaderLock);
    gShaderName = name ? name : "";
}

std::string GetCurrentShaderName()
{
    const std::lock_guard<std::recursive_mutex> hold(gShaderLock);
    return gShaderName;
}

void SetCurrentMaterialName(const char* name)
{
    const std::lock_guard<std::recursive_mutex> hold(gShaderLock);
    gMaterialName = name ? name : "";
}

std::string GetCurrentMaterialName()
{
    const std::lock_guard<std::recursive_mutex> hold(gShaderLock);
    return gMaterialName;
}

int PlatformQueryStub()
{
    return 0;
}

uint32_t SystemVersion()
{
    return static_cast<uint32_t>(nPlatform::kHostSystemVersion);
}

