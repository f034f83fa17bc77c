#include "mac/include/Win32Locale.h"

#include "mac/include/Win32Kernel.h"
#include "platform/PlatformText.h"

#include <cstring>
#include <cwchar>
#include <new>
#include <string>

namespace {

const size_t kUTF8BufferSize = 1024;

// The code page a Win32 code page number stands for on this host.
UINT ResolveCodePage(UINT codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP: return GetACP();
    case CP_MACCP: return nPlatform::kCodePageMacRoman;
    default: return codePage;
    }
}

int FailConversion(DWORD error)
{
    SetLastError(error);
    return 0;
}

// Units above 0xFFFF cannot be UTF-16 code units: they become U+FFFD.
std::u16string WideToUTF16(const WCHAR* wide, size_t count)
{
    std::u16string units;
    units.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto unit = static_cast<uint32_t>(wide[i]);
        units += unit > 0xFFFF ? u'\uFFFD' : static_cast<char16_t>(unit);
    }
    return units;
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, LPCSTR text, int length, LPWSTR wide, int wideLength)
{
    if (!text || length == 0)
        return FailConversion(ERROR_INVALID_PARAMETER);
    size_t byteCount = length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    const bool terminated = text[byteCount - 1] == '\0';
    if (terminated)
        --byteCount;
    std::u16string units;
    if (!nPlatform::DecodeToUTF16(text, byteCount, ResolveCodePage(codePage), units))
        return FailConversion(ERROR_NO_UNICODE_TRANSLATION);
    const size_t needed = units.size() + (terminated ? 1 : 0);
    if (needed > INT32_MAX)
        return FailConversion(ERROR_INVALID_PARAMETER);
    if (wideLength == 0)
        return static_cast<int>(needed);
    if (!wide || wideLength < 0)
        return FailConversion(ERROR_INVALID_PARAMETER);
    const size_t room = static_cast<size_t>(wideLength);
    for (size_t i = 0; i < units.size() && i < room; ++i)
        wide[i] = static_cast<WCHAR>(units[i]);
    if (needed > room)
        return FailConversion(ERROR_INSUFFICIENT_BUFFER);
    if (terminated)
        wide[units.size()] = 0;
    return static_cast<int>(needed);
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR wide, int length, LPSTR text, int textLength,
                        LPCSTR defaultChar, LPBOOL /*usedDefault*/)
{
    if (!wide || length == 0)
        return FailConversion(ERROR_INVALID_PARAMETER);
    const size_t count = length < 0 ? std::wcslen(wide) + 1 : static_cast<size_t>(length);
    // Each unit is narrowed to its low 16 bits.
    std::u16string units(count, u'\0');
    for (size_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(static_cast<uint32_t>(wide[i]) & 0xFFFF);
    const char replacement = defaultChar ? defaultChar[0] : '\0';
    std::string bytes;
    switch (nPlatform::EncodeFromUTF16(units.data(), units.size(), ResolveCodePage(codePage), replacement, bytes)) {
    case nPlatform::EncodeResult::kOk: break;
    case nPlatform::EncodeResult::kUnmappable:
        if (bytes.empty())
            return FailConversion(ERROR_NO_UNICODE_TRANSLATION);
        break;
    case nPlatform::EncodeResult::kFailed: return FailConversion(ERROR_NO_UNICODE_TRANSLATION);
    }
    if (bytes.size() > INT32_MAX)
        return FailConversion(ERROR_INVALID_PARAMETER);
    const int needed = static_cast<int>(bytes.size());
    if (textLength < needed) {
        if (textLength == 0)
            return needed;
        return FailConversion(ERROR_INSUFFICIENT_BUFFER);
    }
    if (!text)
        return FailConversion(ERROR_INVALID_PARAMETER);
    std::memcpy(text, bytes.data(), bytes.size());
    return needed;
}

OSStatus WideToEncodedText(char* buffer, const WCHAR* wide, UINT bufferSize, UINT* needed, UINT codePage)
{
    if (!wide || (!buffer && bufferSize != 0))
        return paramErr;
    try {
        const std::u16string units = WideToUTF16(wide, std::wcslen(wide));
        std::string bytes;
        if (nPlatform::EncodeFromUTF16(units.data(), units.size(), ResolveCodePage(codePage), 0, bytes) !=
            nPlatform::EncodeResult::kOk)
            return kTextConversionErr;
        if (bytes.size() >= UINT32_MAX)
            return kBufferTooSmallErr;
        const UINT size = static_cast<UINT>(bytes.size() + 1);
        if (needed)
            *needed = size;
        if (size > bufferSize)
            return kBufferTooSmallErr;
        std::memcpy(buffer, bytes.c_str(), size);
        return noErr;
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
}

OSStatus EncodedTextToWide(WCHAR* buffer, const char* text, UINT bufferSize, UINT* needed, UINT codePage)
{
    if (!text || (!buffer && bufferSize != 0))
        return paramErr;
    const size_t length = std::strlen(text);
    // At most one UTF-16 unit per byte, each stored in 4 bytes, and the zero unit.
    const uint64_t largest = 4u * static_cast<uint64_t>(length) + 4u;
    if (largest > UINT32_MAX)
        return kBufferTooSmallErr;
    if (needed)
        *needed = static_cast<UINT>(largest);
    if (!buffer)
        return noErr;
    if (bufferSize < largest)
        return kBufferTooSmallErr;
    std::u16string units;
    if (!nPlatform::DecodeToUTF16(text, length, ResolveCodePage(codePage), units))
        return kTextConversionErr;
    for (size_t i = 0; i < units.size(); ++i)
        buffer[i] = static_cast<WCHAR>(units[i]);
    buffer[units.size()] = 0;
    if (needed)
        *needed = static_cast<UINT>(4u * units.size() + 4u);
    return noErr;
}

bool PlatformTextToWide(const char* text, WCHAR* wide, size_t capacity)
{
    if (!text || !wide)
        return false;
    std::u16string units;
    if (!nPlatform::DecodeToUTF16(text, std::strlen(text), nPlatform::kSystemCodePage, units) ||
        units.size() + 1 > capacity)
        return false;
    for (size_t i = 0; i < units.size(); ++i)
        wide[i] = static_cast<WCHAR>(units[i]);
    wide[units.size()] = 0;
    return true;
}

bool UTF16ToWide(const uint16_t* units, WCHAR* wide, size_t capacity)
{
    if (!units || !wide)
        return false;
    size_t count = 0;
    while (units[count] != 0)
        ++count;
    if (count + 1 > capacity)
        return false;
    for (size_t i = 0; i <= count; ++i)
        wide[i] = static_cast<WCHAR>(units[i]);
    return true;
}

const char* WideToUTF8(const WCHAR* wide)
{
    // One buffer per thread: file names are converted on the loader threads
    // as well as the main thread.
    thread_local char buffer[kUTF8BufferSize];
    if (!wide)
        return nullptr;
    const std::u16string units = WideToUTF16(wide, std::wcslen(wide));
    std::string bytes;
    if (nPlatform::EncodeFromUTF16(units.data(), units.size(), nPlatform::kCodePageUTF8, 0, bytes) !=
            nPlatform::EncodeResult::kOk ||
        bytes.size() + 1 > sizeof(buffer))
        return nullptr;
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
    return buffer;
}
