#include "mac/include/Win32Kernel.h"

#include <cstring>

DWORD HANDLE_Mac::Wait(DWORD /*timeout*/)
{
    return WAIT_OBJECT_0;
}

DWORD HANDLE_Mac::Query()
{
    return 0;
}

DWORD HANDLE_Mac::Release()
{
    if (mRefCount-- == 1)
        delete this;
    return 1;
}

HANDLE_Mac::~HANDLE_Mac() = default;

static bool IsObjectHandle(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

BOOL CloseHandle(HANDLE handle)
{
    if (!IsObjectHandle(handle))
        return TRUE;
    return static_cast<BOOL>(static_cast<HANDLE_Mac*>(handle)->Release());
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeout)
{
    if (handle == nullptr)
        return WAIT_OBJECT_0;
    return static_cast<HANDLE_Mac*>(handle)->Wait(timeout);
}

namespace {
// One word per thread: our threads are preemptive, so a process-wide word
// would let one thread read another's error.
thread_local DWORD tLastError = 0;
} // namespace

DWORD GetLastError()
{
    return tLastError;
}

void SetLastError(DWORD error)
{
    tLastError = error;
}

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof(a.Data4)) == 0;
}

ULONG IUnknown_Mac::AddRef()
{
    return static_cast<ULONG>(++mRefCount);
}

ULONG IUnknown_Mac::Release()
{
    const int32_t newCount = --mRefCount;
    if (newCount + 1 == 1)
        delete this;
    return static_cast<ULONG>(newCount);
}

IUnknown_Mac::~IUnknown_Mac() = default;
