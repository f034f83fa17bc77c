#pragma once

// What the heap's own tests ask of it beyond the public calls.

#include "YXFrame/Dranny/Base/JBMemHeap.h"

// Whether the block's chunk is the last one of its segment's chunk area;
// false for a block that lies in none of the heap's segments.
bool JBMemHeapIsLastChunkOfSegment(JBMemHeap* heap, const void* block);
