#pragma once

// A general-purpose heap of variable-sized blocks: boundary-tagged chunks in
// size-segregated bins, fast bins for small sizes, large requests mapped
// directly, memory obtained from the platform's virtual memory in segments,
// a table of tunable options, an optional lock (the process-wide critical
// region) and an out-of-memory callback that may free memory and ask for a
// retry.
//
// A chunk starts with two header words: the size of the chunk before it
// (valid only while that one is free) and its own size with three flag bits.
// Blocks keep malloc's 16-byte alignment; a request of n bytes takes a chunk
// of (n + 23) rounded down to a multiple of 16, at least 32.
//
// The state is a plain record: a heap is made ready by JBMemHeapInit, or by
// its first use when it starts zero-filled. Callers may set the callback
// fields directly.

#include <cstddef>
#include <cstdint>

struct JBMemHeap;
struct JBMemHeapChunk;
struct JBMemHeapSegment;
struct JBMemHeapMapping;

// Called when a request cannot be met: (heap, requested bytes, requested
// bytes + 64, user data), with the heap's lock given up. Answering true asks
// the heap to try again, up to the retry limit. A heap with a callback
// obtains no new segments itself: the callback is its way to more memory.
typedef bool (*JBMemHeapOutOfMemoryCallback)(JBMemHeap* heap, size_t requested, size_t requestedWithSlack,
                                             void* userData);

// The options of JBMemHeapSetOption.
enum : uint32_t {
    kJBMemHeapOptionLock = 0,
    kJBMemHeapOptionFlag1 = 1,
    kJBMemHeapOptionGrowth = 2,
    kJBMemHeapOptionReserveSize = 3,
    kJBMemHeapOptionCommitStep = 4,
    kJBMemHeapOptionMaxFast = 5,
    kJBMemHeapOptionTrimThreshold = 6,
    kJBMemHeapOptionTopPad = 7,
    kJBMemHeapOptionMapThreshold = 8,
    kJBMemHeapOptionMaxMapped = 9,
    kJBMemHeapOptionTopDown = 10,
    kJBMemHeapOptionFlag11 = 11,
    kJBMemHeapOptionRetryLimit = 12,
};

// A list head, and the two link words a free chunk keeps at the start of its
// payload: lists are circular, the head standing for both ends.
struct JBMemHeapBin {
    JBMemHeapBin* forward;
    JBMemHeapBin* back;
};

constexpr uint32_t kJBMemHeapFastBinCount = 10;
constexpr uint32_t kJBMemHeapBinCount = 127;

struct JBMemHeap {
    uint8_t initialised;
    // The largest chunk size the fast bins serve; bit 0 is set while any
    // fast bin holds chunks.
    size_t maxFast;
    // One list per chunk size 32, 48, ... 176.
    JBMemHeapChunk* fastBins[kJBMemHeapFastBinCount];
    // Bin 1 is the unsorted list; bins 2 to 63 hold one chunk size each,
    // 16 bytes apart, below 1024; bins 64 to 126 hold ranges of sizes, each
    // kept largest first.
    JBMemHeapBin bins[kJBMemHeapBinCount];
    uint32_t binMap[4];
    // The free chunk at the end of the memory obtained most recently; null
    // before there is any.
    JBMemHeapChunk* top;
    JBMemHeapChunk* lastRemainder;
    JBMemHeapSegment* segments;
    JBMemHeapSegment* currentSegment;
    // Options 2 and 10; options 1 and 11 are kept for the caller alone.
    bool growthAllowed;
    bool topDown;
    size_t option1Flag;
    size_t option11Flag;
    size_t mappedCount;
    size_t mappedBytes;
    size_t maxMapped;
    size_t mapThreshold;
    JBMemHeapMapping* mappedList;
    JBMemHeapOutOfMemoryCallback outOfMemoryCallback;
    void* outOfMemoryUserData;
    uint32_t retryLimit;
    size_t trimThreshold;
    size_t topPad;
    size_t pageSize;
    size_t reserveSize;
    size_t commitStep;
    // Set while the heap locks: every operation then holds the process-wide
    // critical region, lockNesting deep.
    bool locked;
    uint32_t lockNesting;
};

// Clears the state, sets the defaults (lock on, growth allowed, fast bins up
// to the chunk of a 64-byte request, mapping from 128 KiB, reserve 16 MiB,
// commit step 4 MiB, retry limit 256) and, when a region or a size is given,
// adds it as JBMemHeapAddRegion does; false when that fails.
bool JBMemHeapInit(JBMemHeap* heap, void* region, size_t regionSize, uint32_t flag1, uint32_t flag2,
                   uintptr_t user1, uintptr_t user2);

// Adds memory to the heap. A region of at least 64 bytes, its size cut down
// to whole pages, becomes a segment; the heap never releases it, the caller
// does once the heap is destroyed. With no region, a new segment of the size
// rounded up to pages is obtained from the platform. False when the memory
// is too small to hold a segment or cannot be obtained.
bool JBMemHeapAddRegion(JBMemHeap* heap, void* region, size_t regionSize, uint32_t flag1, uint32_t flag2,
                        uintptr_t user1, uintptr_t user2);

// Null for a request too large for any chunk, or when no memory can be had.
void* JBMemHeapAlloc(JBMemHeap* heap, size_t size);
void JBMemHeapFree(JBMemHeap* heap, void* block);
// On failure answers null and leaves the block as it was.
void* JBMemHeapRealloc(JBMemHeap* heap, void* block, size_t size);
// A cleared block of count * size bytes; null when the product overflows.
void* JBMemHeapCalloc(JBMemHeap* heap, size_t count, size_t size);

// Sets one option (the enumeration above). The fast-bin limit refuses a size
// whose chunk has no fast bin and stays as it was.
void JBMemHeapSetOption(JBMemHeap* heap, uint32_t option, size_t value);

// Empties the fast bins into the other bins, merging each chunk with its
// free neighbours.
void JBMemHeapConsolidate(JBMemHeap* heap);

// Would give free memory at the end of segments back to the platform,
// keeping `keep` bytes; answers the bytes released. Segments are obtained
// whole and the platform releases only whole blocks, so nothing can go back
// from a segment's end: the answer is 0.
size_t JBMemHeapTrim(JBMemHeap* heap, size_t keep);

// Releases every mapping and every segment the heap obtained; the heap is
// then as if never initialised.
void JBMemHeapDestroy(JBMemHeap* heap);
