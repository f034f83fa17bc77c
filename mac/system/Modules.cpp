#include "mac/include/Win32System.h"

#include "mac/include/Win32Files.h"
#include "mac/include/Win32Kernel.h"
#include "mac/include/Win32Locale.h"
#include "platform/PlatformBundle.h"
#include "platform/PlatformSystemInfo.h"

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace {

// The program's one module. Its address is the module handle; it is never
// released.
struct MainModule {
    char marker;
};
MainModule gMainModule;

HMODULE MainModuleHandle()
{
    return &gMainModule;
}

const wchar_t* const kSystemLibraries[] = {L"kernel32", L"shell32", L"user32", L"tlhelp32", L"rasapi32", L"psapi"};

bool EqualIgnoringCase(const std::wstring& a, const wchar_t* b)
{
    if (a.size() != std::wcslen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

bool NamesTheProgram(const char* utf8Name)
{
    std::string translated;
    if (!TranslatePath(utf8Name, translated) || translated.empty())
        return false;
    const std::string& program = nPlatform::ExecutablePath();
    return !program.empty() && MatchPathCase(translated) == program;
}

} // namespace

HMODULE LoadLibraryW(LPCWSTR name)
{
    if (!name)
        return nullptr;
    std::wstring base = name;
    const size_t dot = base.rfind(L'.');
    if (dot != std::wstring::npos)
        base.resize(dot);
    for (const wchar_t* library : kSystemLibraries) {
        if (EqualIgnoringCase(base, library))
            return MainModuleHandle();
    }
    const char* utf8 = WideToUTF8(name);
    return utf8 && NamesTheProgram(utf8) ? MainModuleHandle() : nullptr;
}

HMODULE LoadLibraryExA(LPCSTR name, HANDLE /*file*/, DWORD /*flags*/)
{
    if (!name)
        return nullptr;
    std::vector<WCHAR> wide(std::strlen(name) + 1);
    if (!PlatformTextToWide(name, wide.data(), wide.size()))
        return nullptr;
    return LoadLibraryW(wide.data());
}

HMODULE LoadLibraryA(LPCSTR name)
{
    return LoadLibraryExA(name, nullptr, 0);
}

BOOL FreeLibrary(HMODULE module)
{
    // Only the program's own module can be loaded, and it is never released.
    return module ? TRUE : FALSE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    // Names below 0x10000 are ordinals, which no module here has.
    if (!module || reinterpret_cast<uintptr_t>(name) < 0x10000)
        return nullptr;
    const size_t kLongestName = 1022;
    if (std::strlen(name) > kLongestName)
        return nullptr;
    return reinterpret_cast<FARPROC>(nPlatform::FindLoadedSymbol(name));
}

HMODULE GetModuleHandleW(LPCWSTR name)
{
    return name ? LoadLibraryW(name) : MainModuleHandle();
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    if (!name)
        return MainModuleHandle();
    std::vector<WCHAR> wide(std::strlen(name) + 1);
    if (!PlatformTextToWide(name, wide.data(), wide.size()))
        return nullptr;
    return GetModuleHandleW(wide.data());
}

DWORD GetModuleFileNameA(HMODULE /*module*/, LPSTR buffer, DWORD size)
{
    std::string path = nPlatform::ExecutablePath();
    if (path.empty() || size == 0 || !buffer)
        return 0;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    const size_t copied = path.size() < size ? path.size() : size - 1;
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    if (copied < path.size())
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<DWORD>(copied);
}
