#pragma once

// The Win32 file calls: file handles, files and directories by name, and
// the find calls. Every path is a Windows path in UTF-8 (wide calls: 32-bit
// units holding UTF-16) and is translated, and found without regard to
// case, before use; paths handed back are Windows paths.

#include "mac/include/Win32Errors.h"
#include "mac/include/Win32Kernel.h"
#include "mac/include/Win32Threads.h"

#define MAX_PATH 260

#define GENERIC_READ ((DWORD)0x80000000)
#define GENERIC_WRITE ((DWORD)0x40000000)

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFF)
// Reads and writes of a handle made with this flag run in the background.
#define FILE_FLAG_OVERLAPPED 0x40000000
// A hint that the file is read from start to end; accepted and not needed.
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER ((DWORD)0xFFFFFFFF)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_NO_MORE_FILES 18
#define ERROR_WRITE_PROTECT 19
#define ERROR_SHARING_VIOLATION 32
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_DIR_NOT_EMPTY 145
#define ERROR_DIRECTORY 267
#define ERROR_IO_PENDING 997

// The status word of an OVERLAPPED record while its transfer runs, and the
// words it holds when the transfer ends.
#define STATUS_PENDING ((ULONG_PTR)0x00000103)
#define STATUS_END_OF_FILE ((ULONG_PTR)0xC0000011)
#define STATUS_IO_DEVICE_ERROR ((ULONG_PTR)0xC0000185)

// A background transfer. The status word (Internal) reads STATUS_PENDING
// until it ends; then 0 for success, where reaching the end of the file
// after at least one byte counts as success. The event, when given, is an
// EventRecord_Mac: reset when the transfer starts, set when it ends. The
// byte count is not recorded.
typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

typedef struct _WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;
static_assert(sizeof(WIN32_FIND_DATAA) == 320, "the 8-bit find record is 320 bytes");

typedef struct _WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;
static_assert(sizeof(WIN32_FIND_DATAW) == 1140, "the wide find record is 1140 bytes");

// ---- File handles -----------------------------------------------------------------

// access must be exactly GENERIC_READ, GENERIC_WRITE or both. A file that
// does not exist is made by CREATE_NEW, CREATE_ALWAYS and OPEN_ALWAYS when
// its folder exists; an existing one is refused by CREATE_NEW and emptied by
// CREATE_ALWAYS and TRUNCATE_EXISTING. Share mode, security and template
// are ignored. INVALID_HANDLE_VALUE on failure; no last error is set.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Reads at the handle's position and moves it on. TRUE when every byte asked
// for was read, or when the end of the file came after at least one; FALSE
// at the end of the file. On a handle made with FILE_FLAG_OVERLAPPED the
// transfer starts in the background at the record's offset and the call
// answers FALSE with ERROR_IO_PENDING (FALSE without a record).
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
BOOL FlushFileBuffers(HANDLE file);

// Positions are 64-bit. With distanceHigh the distance is (high, low) and
// the high word of the new position is written back; without it the low
// word is sign-extended. Answers the low word of the new position, or
// INVALID_SET_FILE_POINTER with ERROR_NEGATIVE_SEEK (before the start) or
// ERROR_INVALID_PARAMETER (no handle).
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
// The file ends at the handle's position.
BOOL SetEndOfFile(HANDLE file);
// The low word of the size; the high word goes to high when given.
DWORD GetFileSize(HANDLE file, LPDWORD high);

// ---- Files and directories by name ----------------------------------------------------

BOOL DeleteFileA(LPCSTR path);
// FILE_ATTRIBUTE_DIRECTORY, _READONLY (nobody may write it) and _HIDDEN (its
// name begins with "."), or _NORMAL when none applies;
// INVALID_FILE_ATTRIBUTES when the path does not exist.
DWORD GetFileAttributesA(LPCSTR path);
// Only FILE_ATTRIBUTE_READONLY counts: with it (and not NORMAL) nobody may
// write the file any more; without it its owner may.
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);
// Copies a file's contents; an existing destination is replaced unless
// failIfExists. A copy that fails leaves no destination behind.
BOOL CopyFileA(LPCSTR source, LPCSTR destination, BOOL failIfExists);
// Within one folder a rename; across folders a copy (never over an existing
// file) followed by deleting the source. An existing destination fails.
BOOL MoveFileA(LPCSTR source, LPCSTR destination);
// Makes the directory and every missing one above it; an existing
// directory counts as success.
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
// Removes an empty directory; on failure the last error says why
// (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_DIR_NOT_EMPTY,
// ERROR_DIRECTORY, ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT, ...).
BOOL RemoveDirectoryA(LPCSTR path);
BOOL RemoveDirectoryW(LPCWSTR path);

// ---- Directories and volumes -------------------------------------------------------------

// Both answer the length without the terminator when the text fits in size,
// else the size needed (length + 1) and write nothing.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// A path that starts with "\" or "/" is taken as it is; any other follows
// the current directory and a "\". Nothing is resolved.
DWORD GetFullPathNameA(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart);
// The temporary folder with a trailing "\"; 0 when it cannot be found.
DWORD GetTempPathA(DWORD size, LPSTR buffer);
// All four outputs must be given: one sector per cluster, a sector being a
// block of the volume.
BOOL GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                       LPDWORD totalClusters);

// This host has no drives and no Windows folder: each answers 0 and writes
// nothing.
UINT GetDriveTypeA(LPCSTR root);
UINT GetDriveTypeW(LPCWSTR root);
DWORD GetLogicalDriveStringsA(DWORD size, LPSTR buffer);
DWORD GetLogicalDriveStringsW(DWORD size, LPWSTR buffer);
BOOL GetVolumeInformationA(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize, LPDWORD serialNumber,
                           LPDWORD maximumComponentLength, LPDWORD fileSystemFlags, LPSTR fileSystemName,
                           DWORD fileSystemNameSize);
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);

// ---- Find ------------------------------------------------------------------------------------

// Lists a directory at once. The pattern's last component may hold "*" and
// "?", matched without regard to case; a last component of exactly "*" or
// "?" lists "." and ".." first. Names that begin with "." are left out.
// Answers the find handle, or INVALID_HANDLE_VALUE with ERROR_PATH_NOT_FOUND,
// ERROR_FILE_NOT_FOUND, ERROR_INVALID_PARAMETER or (nothing found)
// ERROR_NO_MORE_FILES.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE find);
