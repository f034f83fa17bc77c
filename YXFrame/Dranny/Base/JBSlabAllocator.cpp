#include "YXFrame/Dranny/Base/JBSlabAllocator.h"

#include "mac/include/Win32Kernel.h"

cJBSlabAllocatorLarge::~cJBSlabAllocatorLarge()
{
    Clear();
}

// The platform's blocks start on its 64 KiB allocation granularity, which
// keeps every 16 KiB unit aligned to its size.
void* cJBSlabAllocatorLarge::AllocSlab(uint32_t* /*initialBits*/)
{
    return VirtualAlloc(nullptr, kSlabBytes, MEM_COMMIT, PAGE_READWRITE);
}

void cJBSlabAllocatorLarge::FreeSlab(uint32_t* /*bits*/, void* slab)
{
    VirtualFree(slab, 0, MEM_RELEASE);
}

cJBSlabAllocatorSmall::~cJBSlabAllocatorSmall()
{
    Clear();
}

void* cJBSlabAllocatorSmall::AllocSlab(uint32_t* /*initialBits*/)
{
    return mLarge->Alloc(14);
}

void cJBSlabAllocatorSmall::FreeSlab(uint32_t* /*bits*/, void* slab)
{
    mLarge->Free(slab, 14);
}
