#include "mac/include/Win32Kernel.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/mman.h>

namespace {

bool IsAlignedTo(const volatile void* address, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(address) % alignment == 0;
}

// Counters that are not on a 4-byte boundary get a plain read-modify-write.
// They are copied byte-wise, since a misaligned load is not allowed here.
LONG ReadPlain(volatile LONG* value)
{
    LONG result;
    std::memcpy(&result, const_cast<const LONG*>(value), sizeof(result));
    return result;
}

void WritePlain(volatile LONG* value, LONG newValue)
{
    std::memcpy(const_cast<LONG*>(value), &newValue, sizeof(newValue));
}

// Adds with 32-bit wrap-around, as the counters' atomic add does.
LONG WrappingAdd(LONG value, LONG delta)
{
    return static_cast<LONG>(static_cast<uint32_t>(value) + static_cast<uint32_t>(delta));
}

} // namespace

// ---- Interlocked counters -----------------------------------------------------

LONG InterlockedExchangeAdd(volatile LONG* value, LONG delta)
{
    if (IsAlignedTo(value, sizeof(LONG)))
        return __atomic_fetch_add(value, delta, __ATOMIC_SEQ_CST);
    const LONG before = ReadPlain(value);
    WritePlain(value, WrappingAdd(before, delta));
    return before;
}

LONG InterlockedIncrement(volatile LONG* value)
{
    return WrappingAdd(InterlockedExchangeAdd(value, 1), 1);
}

LONG InterlockedDecrement(volatile LONG* value)
{
    return WrappingAdd(InterlockedExchangeAdd(value, -1), -1);
}

LONG InterlockedExchange(volatile LONG* value, LONG newValue)
{
    if (!IsAlignedTo(value, sizeof(LONG))) {
        const LONG before = ReadPlain(value);
        WritePlain(value, newValue);
        return before;
    }
    LONG before = __atomic_load_n(value, __ATOMIC_SEQ_CST);
    // A failed swap refreshes `before` with the value now in place.
    while (!__atomic_compare_exchange_n(value, &before, newValue, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST)) {
    }
    return before;
}

void* InterlockedExchangePointer(void* volatile* slot, void* value)
{
    // The slot holds a whole 8-byte pointer: it is atomic only on an 8-byte
    // boundary.
    if (!IsAlignedTo(slot, sizeof(void*))) {
        void* before;
        std::memcpy(&before, const_cast<void* const*>(slot), sizeof(before));
        std::memcpy(const_cast<void**>(slot), &value, sizeof(value));
        return before;
    }
    void* before = __atomic_load_n(slot, __ATOMIC_SEQ_CST);
    while (!__atomic_compare_exchange_n(slot, &before, value, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST)) {
    }
    return before;
}

// ---- Virtual memory -------------------------------------------------------------

namespace {

// What VirtualAlloc handed out: each block's size and protection, keyed by
// its address. Blocks are only ever released whole.
struct VirtualBlocks {
    std::recursive_mutex lock;
    std::map<uintptr_t, SIZE_T> sizes;
    std::map<uintptr_t, DWORD> protections;
};

VirtualBlocks& Blocks()
{
    // Never destroyed: allocators may still release blocks while static
    // objects are torn down at exit, and the records must outlive them.
    static VirtualBlocks* const blocks = new VirtualBlocks;
    return *blocks;
}

int HostAccess(DWORD protection)
{
    switch (protection) {
    case PAGE_READONLY:
        return PROT_READ;
    case PAGE_READWRITE:
        return PROT_READ | PROT_WRITE;
    case PAGE_EXECUTE:
        return PROT_EXEC;
    case PAGE_EXECUTE_READ:
        return PROT_EXEC | PROT_READ;
    case PAGE_EXECUTE_READWRITE:
        return PROT_EXEC | PROT_READ | PROT_WRITE;
    default:
        return PROT_NONE;
    }
}

// The allocation granularity GetSystemInfo reports. Blocks start on it:
// callers that carve a block into units aligned to their size rely on it.
constexpr SIZE_T kAllocationGranularity = 0x10000;
constexpr SIZE_T kMappingPage = 4096;

// Maps size bytes starting on the allocation granularity. An anonymous
// mapping is only page-aligned, so the mapping is made larger by the
// granularity less a page and the excess on both sides is unmapped again:
// what stays is exactly the block, so its size record stays exact.
void* MapAligned(void* hint, SIZE_T size, int access)
{
    const SIZE_T slack = kAllocationGranularity - kMappingPage;
    if (size == 0 || size > SIZE_MAX - slack)
        return nullptr;
    void* const mapping = mmap(hint, size + slack, access, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapping);
    const uintptr_t aligned = (start + kAllocationGranularity - 1) & ~(kAllocationGranularity - 1);
    const SIZE_T head = aligned - start;
    if (head != 0)
        munmap(mapping, head);
    // The end of the block rounded up to a page: mmap mapped whole pages.
    const uintptr_t blockEnd = aligned + ((size + kMappingPage - 1) & ~(kMappingPage - 1));
    const uintptr_t mappingEnd = start + ((size + slack + kMappingPage - 1) & ~(kMappingPage - 1));
    if (mappingEnd > blockEnd)
        munmap(reinterpret_cast<void*>(blockEnd), mappingEnd - blockEnd);
    return reinterpret_cast<void*>(aligned);
}

} // namespace

// Reserving and committing both map fresh memory: committing part of a
// reserved block makes a block of its own.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD /*allocationType*/, DWORD protection)
{
    const int access = HostAccess(protection);
    void* const block = MapAligned(address, size, access);
    if (!block)
        return nullptr;
    if (mprotect(block, size, access) != 0) {
        munmap(block, size);
        return nullptr;
    }
    VirtualBlocks& blocks = Blocks();
    const std::lock_guard<std::recursive_mutex> guard(blocks.lock);
    const uintptr_t key = reinterpret_cast<uintptr_t>(block);
    blocks.sizes[key] = size;
    blocks.protections[key] = protection;
    return block;
}

BOOL VirtualFree(LPVOID address, SIZE_T /*size*/, DWORD /*freeType*/)
{
    VirtualBlocks& blocks = Blocks();
    const std::lock_guard<std::recursive_mutex> guard(blocks.lock);
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    const auto sizeRecord = blocks.sizes.find(key);
    if (sizeRecord != blocks.sizes.end() && munmap(address, sizeRecord->second) == 0) {
        blocks.sizes.erase(sizeRecord);
        return TRUE;
    }
    blocks.protections.erase(key);
    return FALSE;
}

SIZE_T VirtualQuery(LPCVOID /*address*/, void* /*buffer*/, SIZE_T /*length*/)
{
    return 0;
}

// ---- Heap and global memory ------------------------------------------------------

HANDLE GetProcessHeap()
{
    return INVALID_HANDLE_VALUE;
}

LPVOID HeapAlloc(HANDLE /*heap*/, DWORD flags, SIZE_T size)
{
    if ((flags & HEAP_ZERO_MEMORY) != 0)
        return std::calloc(1, size);
    return std::malloc(size);
}

// Answers 0 whatever happens: the base library's heap calls expect it.
BOOL HeapFree(HANDLE /*heap*/, DWORD /*flags*/, LPVOID block)
{
    std::free(block);
    return FALSE;
}

// A global block is a plain fixed block that is its own handle; the flags
// (movable, zero-filled) have no effect.
HGLOBAL GlobalAlloc(UINT /*flags*/, SIZE_T size)
{
    return std::malloc(size);
}

LPVOID GlobalLock(HGLOBAL handle)
{
    return handle;
}

BOOL GlobalUnlock(HGLOBAL /*handle*/)
{
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL /*handle*/)
{
    return 0;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    std::free(handle);
    return nullptr;
}
