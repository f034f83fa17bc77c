#include "YXFrame/Dranny/Base/JBProcessAllocators.h"

namespace {

struct ProcessAllocators {
    ProcessAllocators() : small(&large) { JBMemHeapInit(&heap, nullptr, 0, 1, 0, 0, 0); }

    cJBSlabAllocatorLarge large;
    cJBSlabAllocatorSmall small;
    cJBCriticalSection lock;
    JBMemHeap heap;
};

ProcessAllocators& Allocators()
{
    // Never destroyed: the process ends without running destructors, and
    // blocks may still be in use then.
    static ProcessAllocators* const allocators = new ProcessAllocators;
    return *allocators;
}

} // namespace

cJBSlabAllocatorLarge& JBProcessLargeSlabAllocator()
{
    return Allocators().large;
}

cJBSlabAllocatorSmall& JBProcessSmallSlabAllocator()
{
    return Allocators().small;
}

cJBCriticalSection& JBProcessAllocatorLock()
{
    return Allocators().lock;
}

JBMemHeap* JBProcessHeap()
{
    return &Allocators().heap;
}
