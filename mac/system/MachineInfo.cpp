#include "mac/include/Win32System.h"

#include "mac/include/Win32Kernel.h"
#include "mac/include/Win32Locale.h"
#include "platform/PlatformSystemInfo.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::recursive_mutex gCommandLineLock;
std::vector<WCHAR> gCommandLine(1, 0);

// Fills a name the way GetComputerNameA and GetUserNameA answer.
BOOL CopyName(bool found, const std::string& name, LPSTR buffer, LPDWORD size)
{
    if (!size || !found)
        return FALSE;
    if (name.size() >= UINT32_MAX)
        return FALSE;
    const auto length = static_cast<DWORD>(name.size());
    if (*size < length + 1) {
        *size = length;
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = length;
    return TRUE;
}

} // namespace

DWORD GetVersion()
{
    return 0x08000105;
}

void GetSystemInfo(LPSYSTEM_INFO info)
{
    if (!info)
        return;
    std::memset(info, 0, sizeof(*info));
    info->wProcessorArchitecture = 0;
    info->dwPageSize = 4096;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x10000));
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x7FFEFFFF));
    info->dwActiveProcessorMask = 1;
    info->dwNumberOfProcessors = 1;
    info->dwProcessorType = 586;
    info->dwAllocationGranularity = 0x10000;
    info->wProcessorLevel = 6;
    info->wProcessorRevision = 0x0803;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status)
{
    if (!status)
        return;
    const uint64_t physical = nPlatform::PhysicalMemoryBytes();
    const uint64_t logical = nPlatform::LogicalMemoryBytes();
    status->dwLength = sizeof(MEMORYSTATUS);
    status->dwMemoryLoad = 50;
    status->dwTotalPhys = physical;
    status->dwAvailPhys = physical / 2;
    status->dwTotalPageFile = logical;
    status->dwAvailPageFile = logical / 2;
    status->dwTotalVirtual = logical;
    status->dwAvailVirtual = logical / 2;
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size)
{
    std::string name;
    const bool found = nPlatform::ComputerName(name);
    return CopyName(found, name, buffer, size);
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size)
{
    std::string name;
    const bool found = nPlatform::UserShortName(name);
    return CopyName(found, name, buffer, size);
}

void SetShellCommandLine(const char* commandLine)
{
    const char* text = commandLine ? commandLine : "";
    std::vector<WCHAR> wide(std::strlen(text) + 1);
    if (!PlatformTextToWide(text, wide.data(), wide.size()))
        wide.assign(1, 0);
    const std::lock_guard<std::recursive_mutex> hold(gCommandLineLock);
    gCommandLine.swap(wide);
}

LPWSTR GetCommandLineW()
{
    const std::lock_guard<std::recursive_mutex> hold(gCommandLineLock);
    return gCommandLine.data();
}

HANDLE GetCurrentProcess()
{
    return INVALID_HANDLE_VALUE;
}

DWORD GetCurrentProcessId()
{
    return nPlatform::ProcessId();
}

BOOL TerminateProcess(HANDLE process, UINT /*exitCode*/)
{
    // The pseudo handle of the current process, in its pointer-sized or its
    // 32-bit form.
    if (process == INVALID_HANDLE_VALUE || reinterpret_cast<uintptr_t>(process) == 0xFFFFFFFFu)
        nPlatform::AbortProcess();
    return FALSE;
}

DWORD GetEnvironmentVariableA(LPCSTR /*name*/, LPSTR /*buffer*/, DWORD /*size*/)
{
    return 0;
}

HIMC ImmGetContext(HWND /*window*/)
{
    return nullptr;
}

BOOL ImmReleaseContext(HWND /*window*/, HIMC /*context*/)
{
    return FALSE;
}

BOOL ImmGetOpenStatus(HIMC /*context*/)
{
    return FALSE;
}

LONG ImmGetCompositionStringA(HIMC /*context*/, DWORD /*index*/, LPVOID /*buffer*/, DWORD /*size*/)
{
    return 0;
}

LONG ImmGetCompositionStringW(HIMC /*context*/, DWORD /*index*/, LPVOID /*buffer*/, DWORD /*size*/)
{
    return 0;
}

BOOL ImmSetCompositionStringA(HIMC /*context*/, DWORD /*index*/, LPVOID /*composition*/, DWORD /*compositionSize*/,
                              LPVOID /*reading*/, DWORD /*readingSize*/)
{
    return FALSE;
}

BOOL ImmSetCompositionStringW(HIMC /*context*/, DWORD /*index*/, LPVOID /*composition*/, DWORD /*compositionSize*/,
                              LPVOID /*reading*/, DWORD /*readingSize*/)
{
    return FALSE;
}

DWORD ImmGetCandidateListA(HIMC /*context*/, DWORD /*index*/, LPVOID /*list*/, DWORD /*size*/)
{
    return 0;
}

DWORD ImmGetCandidateListW(HIMC /*context*/, DWORD /*index*/, LPVOID /*list*/, DWORD /*size*/)
{
    return 0;
}

BOOL ImmNotifyIME(HIMC /*context*/, DWORD /*action*/, DWORD /*index*/, DWORD /*value*/)
{
    return FALSE;
}
