#pragma once

// Kernel handles, the COM base, memory, interlocked counters, time
// conversions and C runtime string routines.

#include "mac/include/Win32Types.h"

// ---- Kernel handles -------------------------------------------------------

// The base of every emulated kernel object. A Win32 HANDLE value is the
// address of such an object; 0 and INVALID_HANDLE_VALUE never are.
class HANDLE_Mac {
public:
    HANDLE_Mac() = default;
    HANDLE_Mac(const HANDLE_Mac&) = delete;
    HANDLE_Mac& operator=(const HANDLE_Mac&) = delete;

    // Waits for the object; timeout in milliseconds, INFINITE for none.
    // Returns WAIT_OBJECT_0, WAIT_ABANDONED or WAIT_TIMEOUT.
    virtual DWORD Wait(DWORD timeout);
    // A second query that answers 0; kept for the object's layout only.
    virtual DWORD Query();
    // Gives one reference back and destroys the object when it held the
    // last one. Always returns 1. Counted here rather than by the base
    // library's cJBUnknownT, which this layer sits below: a handle is born
    // with its creator's reference and answers as Win32 does.
    virtual DWORD Release();
    virtual ~HANDLE_Mac();

    int32_t RefCount() const { return mRefCount; }

private:
    int32_t mRefCount = 1;
};

BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD timeout);

// ---- Last error ------------------------------------------------------------

// The last Win32 error code of the calling thread.
DWORD GetLastError();
void SetLastError(DWORD error);

// ---- The COM base ------------------------------------------------------------

// Our declaration of the Windows root interface.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// The root interface's id.
extern const IID IID_IUnknown;

// Interface ids compare byte for byte.
bool IsEqualGUID(REFGUID a, REFGUID b);

// The reference-counting base of the emulated COM objects. The count starts
// at 0; whoever creates an object calls AddRef once before handing it out.
class IUnknown_Mac : public IUnknown {
public:
    IUnknown_Mac() = default;
    IUnknown_Mac(const IUnknown_Mac&) = delete;
    IUnknown_Mac& operator=(const IUnknown_Mac&) = delete;

    // Counted here rather than by the base library's cJBUnknownT, which this
    // layer sits below: Win32 objects are asked for GUIDs and destroyed on
    // the step from 1 to 0.
    HRESULT QueryInterface(REFIID iid, void** out) override = 0;
    ULONG AddRef() override;
    // Destroys the object when the count was 1; returns the new count.
    ULONG Release() override;
    virtual ~IUnknown_Mac();

    int32_t RefCount() const { return mRefCount; }

private:
    int32_t mRefCount = 0;
};

// ---- Interlocked counters -----------------------------------------------------

LONG InterlockedIncrement(volatile LONG* value);
LONG InterlockedDecrement(volatile LONG* value);
LONG InterlockedExchangeAdd(volatile LONG* value, LONG delta);
LONG InterlockedExchange(volatile LONG* value, LONG newValue);
// Pointer-sized: the slot holds a whole pointer on this 64-bit platform.
void* InterlockedExchangePointer(void* volatile* slot, void* value);

// ---- Virtual memory, heap and global memory ---------------------------------

#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_EXECUTE 0x10
#define PAGE_EXECUTE_READ 0x20
#define PAGE_EXECUTE_READWRITE 0x40
#define MEM_COMMIT 0x1000
#define MEM_RESERVE 0x2000
#define MEM_RELEASE 0x8000
#define MEM_TOP_DOWN 0x100000
#define HEAP_ZERO_MEMORY 0x00000008
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040

typedef HANDLE HGLOBAL;

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protection);
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
SIZE_T VirtualQuery(LPCVOID address, void* buffer, SIZE_T length);

HANDLE GetProcessHeap();
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T size);
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);

HGLOBAL GlobalAlloc(UINT flags, SIZE_T size);
LPVOID GlobalLock(HGLOBAL handle);
BOOL GlobalUnlock(HGLOBAL handle);
SIZE_T GlobalSize(HGLOBAL handle);
HGLOBAL GlobalFree(HGLOBAL handle);

// ---- Times ----------------------------------------------------------------------

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL GetProcessTimes(HANDLE process, LPFILETIME creation, LPFILETIME exit, LPFILETIME kernel,
                     LPFILETIME user);

// ---- C runtime strings -----------------------------------------------------------

int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
char* _strupr(char* text);
char* _strlwr(char* text);
char* _itoa(int value, char* buffer, int radix);
int lstrlenA(LPCSTR text);
int lstrlenW(LPCWSTR text);
int lstrcmpiA(LPCSTR a, LPCSTR b);
LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int count);
