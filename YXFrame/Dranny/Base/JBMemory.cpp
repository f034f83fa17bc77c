#include "YXFrame/Dranny/Base/JBMemory.h"

#include "mac/include/Win32Kernel.h"

#include <cstdlib>

void* JBMalloc(size_t size)
{
    return std::malloc(size);
}

void JBFree(void* block)
{
    std::free(block);
}

void* JBRealloc(void* block, size_t size)
{
    return std::realloc(block, size);
}

void* JBHeapAlloc(size_t size)
{
    return HeapAlloc(GetProcessHeap(), 0, size);
}

bool JBHeapFree(void* block)
{
    return HeapFree(GetProcessHeap(), 0, block) != FALSE;
}
