#pragma once

// The process-wide allocators: a large slab allocator, a small one on top of
// it, the critical section that callers sharing them hold, and a heap with
// the default options and no memory yet. They are made together, in that
// order, on the first call of any of these, and live as long as the process.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBMemHeap.h"
#include "YXFrame/Dranny/Base/JBSlabAllocator.h"

cJBSlabAllocatorLarge& JBProcessLargeSlabAllocator();
cJBSlabAllocatorSmall& JBProcessSmallSlabAllocator();
cJBCriticalSection& JBProcessAllocatorLock();
JBMemHeap* JBProcessHeap();
