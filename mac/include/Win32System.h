#pragma once

// Process-level Win32 calls: libraries and modules, special folders, opening
// documents and addresses, error texts, GUIDs, version information and what
// the game asks about the machine. There are no libraries to load here:
// the system library names answer with the program itself, and every other
// library is missing.

#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Errors.h"
#include "mac/include/Win32Types.h"
#include "mac/include/Win32UserTypes.h"

#include <cstdarg>

typedef HANDLE HLOCAL;
typedef INT_PTR (*FARPROC)();

// ---- Libraries and modules -----------------------------------------------------

// "kernel32", "shell32", "user32", "tlhelp32", "rasapi32" and "psapi" (any
// extension, any case) and the program's own path give the program's module;
// every other name gives 0.
HMODULE LoadLibraryW(LPCWSTR name);
HMODULE LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags);
HMODULE LoadLibraryA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// A function or variable of that name that the program or a library it has
// loaded exports; the emulation's own calls are not exported under their
// Win32 names, so looking them up gives 0.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// A null name gives the program's module.
HMODULE GetModuleHandleW(LPCWSTR name);
HMODULE GetModuleHandleA(LPCSTR name);
// The program's path as a Windows path: at most size - 1 bytes and a
// terminator; returns the bytes copied (ERROR_INSUFFICIENT_BUFFER when cut).
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// ---- Version information ------------------------------------------------------------

// The size of the version block of a module's file (0 when it has none).
DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle);
BOOL GetFileVersionInfoA(LPCSTR file, DWORD handle, DWORD size, LPVOID block);
// "\VarFileInfo\Translation" gives the 4-byte language and code page;
// "\StringFileInfo\..." names containing "FileVersion", "ProductVersion",
// "FileDescription", "ProductName", "OriginalFilename" or "LegalCopyright"
// give the texts. value points into the block.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);

// ---- Special folders ------------------------------------------------------------------

#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS 0x000C
#define CSIDL_MYMUSIC 0x000D
#define CSIDL_MYVIDEO 0x000E
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_COMMON_PROGRAMS 0x0017
#define CSIDL_COMMON_DESKTOPDIRECTORY 0x0019
#define CSIDL_APPDATA 0x001A
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_MYPICTURES 0x0027
#define CSIDL_COMMON_DOCUMENTS 0x002E
#define CSIDL_COMMON_MUSIC 0x0035
#define CSIDL_FLAG_CREATE 0x8000

#define MAX_PATH 260

// The folder's Windows path into path (MAX_PATH bytes). E_INVALIDARG for an
// unknown folder id or a null path; 1 when the folder is missing (and not to
// be created) or its path does not fit.
HRESULT SHGetFolderPathA(HWND window, int folder, HANDLE token, DWORD flags, LPSTR path);
// The same as a wide string (MAX_PATH units); E_FAIL when either step fails.
HRESULT SHGetFolderPathW(HWND window, int folder, HANDLE token, DWORD flags, LPWSTR path);
// The same folders, the documents folder for an unknown id; TRUE on success.
BOOL SHGetSpecialFolderPathA(HWND window, LPSTR path, int folder, BOOL create);

// ---- Shell ------------------------------------------------------------------------------

// Opens file (a web address, or a document path) in the desktop's default
// application: 33 on success; 3 when an address failed to open; else a
// negative status.
HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT show);
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();

// ---- Errors -------------------------------------------------------------------------------

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000

// The text of an error: "Win32 error #<id>" with FORMAT_MESSAGE_FROM_SYSTEM,
// else empty. With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer points at a char*
// that receives a block for LocalFree of at least size bytes; otherwise the
// text must fit in the size bytes of buffer (0 and ERROR_INSUFFICIENT_BUFFER
// when it does not). Returns the length of the text stored.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     va_list* arguments);
HLOCAL LocalFree(HLOCAL block);
void OutputDebugStringA(LPCSTR text);

struct _EXCEPTION_POINTERS;
typedef LONG (*LPTOP_LEVEL_EXCEPTION_FILTER)(struct _EXCEPTION_POINTERS* exception);
// Keeps the filter and returns the previous one; the emulation never calls it.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);
BOOL IsBadReadPtr(const void* address, UINT_PTR size);

// ---- GUIDs ----------------------------------------------------------------------------------

typedef LONG RPC_STATUS;
#define RPC_S_OK 0

// A new GUID: 0, or RPC_S_UUID_NO_ADDRESS when it had to be made from the
// clocks alone.
RPC_STATUS UuidCreate(GUID* guid);
HRESULT CoCreateGuid(GUID* guid);
// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in lower case, into a text of
// size wide characters; returns 39, or 0 when size is below 39.
int StringFromGUID2(REFGUID guid, LPWSTR text, int size);

// ---- Machine and process ----------------------------------------------------------------------

typedef struct _SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

typedef struct _MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

// 0x08000105: version 5.1 of the NT line.
DWORD GetVersion();
void GetSystemInfo(LPSYSTEM_INFO info);
void GlobalMemoryStatus(LPMEMORYSTATUS status);

// The machine's name and the user's login name as UTF-8. When size is below
// the length plus one, size receives the length, the last error becomes
// ERROR_BUFFER_OVERFLOW and the result is FALSE; otherwise size receives the
// length (without the terminator).
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);

// The shell gives the command line it built (8-bit text of the host); the
// game reads it back wide.
void SetShellCommandLine(const char* commandLine);
LPWSTR GetCommandLineW();

HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
// For the current process: ends the program at once, abnormally. Otherwise
// FALSE.
BOOL TerminateProcess(HANDLE process, UINT exitCode);

// The emulation keeps no environment of its own: no variable is found.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);

// ---- Input methods -----------------------------------------------------------------------------

// There is no input-method context: every call answers 0.
typedef HANDLE HIMC;
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
BOOL ImmGetOpenStatus(HIMC context);
LONG ImmGetCompositionStringA(HIMC context, DWORD index, LPVOID buffer, DWORD size);
LONG ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD size);
BOOL ImmSetCompositionStringA(HIMC context, DWORD index, LPVOID composition, DWORD compositionSize,
                              LPVOID reading, DWORD readingSize);
BOOL ImmSetCompositionStringW(HIMC context, DWORD index, LPVOID composition, DWORD compositionSize,
                              LPVOID reading, DWORD readingSize);
DWORD ImmGetCandidateListA(HIMC context, DWORD index, LPVOID list, DWORD size);
DWORD ImmGetCandidateListW(HIMC context, DWORD index, LPVOID list, DWORD size);
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
