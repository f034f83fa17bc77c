#include "mac/include/Win32System.h"

#include "mac/include/Win32Files.h"
#include "mac/include/Win32Kernel.h"
#include "platform/PlatformAlert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const INT_PTR kShellSuccess = 33;
const INT_PTR kShellAddressFailed = 3;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> gExceptionFilter{nullptr};

HINSTANCE ShellResult(INT_PTR result)
{
    return reinterpret_cast<HINSTANCE>(result);
}

// A path as the path of a file URL: bytes outside the unreserved set and
// "/" are percent-encoded.
std::string FileURL(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
                           byte == '/';
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    return url;
}

} // namespace

HINSTANCE ShellExecuteA(HWND /*window*/, LPCSTR /*operation*/, LPCSTR file, LPCSTR /*parameters*/,
                        LPCSTR /*directory*/, INT /*show*/)
{
    if (!file)
        return ShellResult(paramErr);
    if (std::strstr(file, "://"))
        return ShellResult(OpenURL(file) == noErr ? kShellSuccess : kShellAddressFailed);
    std::string path;
    if (!TranslatePath(file, path) || path.empty())
        return ShellResult(paramErr);
    path = MatchPathCase(path);
    if (path[0] != '/') {
        char current[4096];
        if (!getcwd(current, sizeof(current)))
            return ShellResult(kServiceFailedErr);
        path = std::string(current) + "/" + path;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return ShellResult(fnfErr);
    return ShellResult(nPlatform::LaunchURL(FileURL(path)) == 0 ? kShellSuccess : kLaunchFailedErr);
}

HRESULT CoInitialize(LPVOID /*reserved*/)
{
    return S_OK;
}

void CoUninitialize()
{
}

DWORD FormatMessageA(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD /*languageId*/, LPSTR buffer, DWORD size,
                     va_list* /*arguments*/)
{
    char text[64] = "";
    if (flags & FORMAT_MESSAGE_FROM_SYSTEM)
        std::snprintf(text, sizeof(text), "Win32 error #%d", static_cast<int>(messageId));
    const size_t length = std::strlen(text);
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // size is the least the block must hold.
        const size_t blockSize = length + 1 > size ? length + 1 : size;
        auto* block = static_cast<char*>(std::malloc(blockSize));
        if (!block) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        std::memcpy(block, text, length + 1);
        *reinterpret_cast<char**>(buffer) = block;
        return static_cast<DWORD>(length);
    }
    // The text goes into the caller's buffer only when it fits there whole.
    if (length + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text, length + 1);
    return static_cast<DWORD>(length);
}

HLOCAL LocalFree(HLOCAL block)
{
    std::free(block);
    return nullptr;
}

void OutputDebugStringA(LPCSTR /*text*/)
{
}

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    return gExceptionFilter.exchange(filter);
}

BOOL IsBadReadPtr(const void* /*address*/, UINT_PTR /*size*/)
{
    return FALSE;
}
