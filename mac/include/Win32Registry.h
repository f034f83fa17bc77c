#pragma once

// The Win32 registry calls, served from a tree kept in the application's
// preferences under "_Registry". Every change is written back at once. Key
// paths, names and string values are UTF-8.

#include "mac/include/Win32Errors.h"
#include "mac/include/Win32Types.h"

// A key handle: one of the predefined roots, or the address of a key of the
// tree. Handles are borrowed: opening takes nothing and closing releases
// nothing; a handle stays valid while its key is in the tree.
typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

// The predefined roots. Their values are sign-extended, as on 64-bit
// Windows, so no key of the tree can ever have one of them as its address.
#define HKEY_CLASSES_ROOT ((HKEY)(LONG_PTR)(LONG)0x80000000)
#define HKEY_CURRENT_USER ((HKEY)(LONG_PTR)(LONG)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(LONG_PTR)(LONG)0x80000002)
#define HKEY_USERS ((HKEY)(LONG_PTR)(LONG)0x80000003)
#define HKEY_PERFORMANCE_DATA ((HKEY)(LONG_PTR)(LONG)0x80000004)
#define HKEY_CURRENT_CONFIG ((HKEY)(LONG_PTR)(LONG)0x80000005)
#define HKEY_DYN_DATA ((HKEY)(LONG_PTR)(LONG)0x80000006)
#define HKEY_PERFORMANCE_TEXT ((HKEY)(LONG_PTR)(LONG)0x80000050)
#define HKEY_PERFORMANCE_NLSTEXT ((HKEY)(LONG_PTR)(LONG)0x80000060)

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
// The type reported for the name of a subkey.
#define REG_TYPE_SUBKEY 0xFFFFFFFF

#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

// Loads the tree from the preferences of the application id (the running
// application's own when null). 0 on success or when already loaded (the
// first tree and id stay in force); paramErr (-50) for an id that cannot name
// a preferences file; -43 when no tree could be made.
LONG RegInitialize(const char* applicationId);

// Saves the tree, releases it and marks the registry unloaded. A later call
// loads it again.
void RegShutdown();

// The calls below load the registry first when it is not loaded and answer
// ERROR_CANTOPEN when it still is not. A change that cannot be written to the
// preferences file is undone and answers ERROR_REGISTRY_IO_FAILED.

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// securityAttributes is ignored; it takes a SECURITY_ATTRIBUTES pointer.
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                     void* securityAttributes, PHKEY result, LPDWORD disposition);
LONG RegCloseKey(HKEY key);
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
LONG RegDeleteValueA(HKEY key, LPCSTR valueName);
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
