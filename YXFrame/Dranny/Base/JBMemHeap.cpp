#include "YXFrame/Dranny/Base/JBMemHeap.h"
#include "YXFrame/Dranny/Base/JBMemHeapInternal.h"

#include "mac/include/Win32Kernel.h"
#include "mac/include/Win32System.h"
#include "platform/PlatformThreadCritical.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

// A chunk: the two header words, then, while it is free, its list links. In
// use, the payload runs from the links on to the end of the chunk and over
// the next chunk's first header word, which matters only while this one is
// free.
struct JBMemHeapChunk {
    size_t previousSize;
    size_t sizeAndFlags;
    JBMemHeapBin links;
};

// The record at the start of a segment. Its chunk area ends with two marker
// chunks that always read as in use, so no chunk merges past the end.
struct JBMemHeapSegment {
    void* base;
    JBMemHeapChunk* chunkStart;
    JBMemHeapChunk* endMarker;
    size_t committed;
    size_t reserved;
    uint32_t kind;
    uint32_t flag1;
    uint32_t flag2;
    uintptr_t user1;
    uintptr_t user2;
    JBMemHeapSegment* next;
    JBMemHeapSegment* previous;
};

// The links of a direct mapping, at its start; the chunk follows.
struct JBMemHeapMapping {
    JBMemHeapMapping* next;
    JBMemHeapMapping* previous;
};

namespace nMemHeap {
namespace {

constexpr size_t kWord = sizeof(size_t);
constexpr size_t kHeaderBytes = 2 * kWord;
constexpr size_t kAlignment = 16;
constexpr size_t kMinChunk = 32;
constexpr size_t kPreviousInUse = 1;
constexpr size_t kMapped = 2;
constexpr size_t kInFastBin = 4;
constexpr size_t kFlagBits = kPreviousInUse | kMapped | kInFastBin;
constexpr size_t kFastChunksBit = 1;
constexpr size_t kLargestFastChunk = kMinChunk + kAlignment * (kJBMemHeapFastBinCount - 1);
constexpr size_t kSmallLimit = 1024;
constexpr uint32_t kUnsortedBin = 1;
constexpr size_t kMarkerBytes = 2 * kHeaderBytes;
constexpr size_t kSegmentGranularity = 0x10000;
// A free chunk this large that ends its segment is offered to the trim.
constexpr size_t kTrimCandidate = 0x10000;

// Requests above this answer null: no machine could meet them, and keeping
// them out keeps every later size sum and rounding from wrapping round.
constexpr size_t kMaxRequest = SIZE_MAX / 2;

enum : uint32_t {
    kSegmentAllocatedAtOnce = 1,
    kSegmentCallerRegion = 2,
};

static_assert(sizeof(JBMemHeapChunk) == kMinChunk, "a free chunk holds its header and links");
static_assert(sizeof(JBMemHeapMapping) == kHeaderBytes, "a mapping's links fill one header's room");
static_assert(offsetof(JBMemHeapChunk, links) == kHeaderBytes, "the links open the payload");

// ---- Chunk arithmetic ----------------------------------------------------------------

size_t RequestToChunk(size_t request)
{
    return std::max(kMinChunk, (request + kWord + kAlignment - 1) & ~(kAlignment - 1));
}

size_t RoundUp(size_t value, size_t unit)
{
    return (value + unit - 1) / unit * unit;
}

size_t ChunkSize(const JBMemHeapChunk* chunk)
{
    return chunk->sizeAndFlags & ~kFlagBits;
}

bool PreviousInUse(const JBMemHeapChunk* chunk)
{
    return (chunk->sizeAndFlags & kPreviousInUse) != 0;
}

bool IsMapped(const JBMemHeapChunk* chunk)
{
    return (chunk->sizeAndFlags & kMapped) != 0;
}

JBMemHeapChunk* ChunkAt(void* address, ptrdiff_t offset)
{
    return reinterpret_cast<JBMemHeapChunk*>(static_cast<unsigned char*>(address) + offset);
}

JBMemHeapChunk* NextChunk(JBMemHeapChunk* chunk)
{
    return ChunkAt(chunk, ptrdiff_t(ChunkSize(chunk)));
}

// In use as the chunk after it records it (fast-bin chunks count as in use).
bool InUse(JBMemHeapChunk* chunk)
{
    return PreviousInUse(NextChunk(chunk));
}

void SetHead(JBMemHeapChunk* chunk, size_t sizeAndFlags)
{
    chunk->sizeAndFlags = sizeAndFlags;
}

// Keeps the chunk's own flag that its previous chunk is in use.
void SetSizeKeepingFlag(JBMemHeapChunk* chunk, size_t size)
{
    chunk->sizeAndFlags = size | (chunk->sizeAndFlags & kPreviousInUse);
}

void SetFoot(JBMemHeapChunk* chunk, size_t size)
{
    ChunkAt(chunk, ptrdiff_t(size))->previousSize = size;
}

void MarkInUse(JBMemHeapChunk* chunk, size_t size)
{
    ChunkAt(chunk, ptrdiff_t(size))->sizeAndFlags |= kPreviousInUse;
}

void* BlockOf(JBMemHeapChunk* chunk)
{
    return &chunk->links;
}

JBMemHeapChunk* ChunkOfBlock(void* block)
{
    return ChunkAt(block, -ptrdiff_t(kHeaderBytes));
}

JBMemHeapChunk* ChunkOfLinks(JBMemHeapBin* links)
{
    return ChunkAt(links, -ptrdiff_t(offsetof(JBMemHeapChunk, links)));
}

// ---- Lists and bins --------------------------------------------------------------------

void Unlink(JBMemHeapChunk* chunk)
{
    JBMemHeapBin* const links = &chunk->links;
    links->back->forward = links->forward;
    links->forward->back = links->back;
}

// Puts the chunk between two neighbours of a list.
void LinkBetween(JBMemHeapChunk* chunk, JBMemHeapBin* before, JBMemHeapBin* after)
{
    chunk->links.back = before;
    chunk->links.forward = after;
    before->forward = &chunk->links;
    after->back = &chunk->links;
}

void LinkFirst(JBMemHeapBin* bin, JBMemHeapChunk* chunk)
{
    LinkBetween(chunk, bin, bin->forward);
}

bool IsEmpty(const JBMemHeapBin* bin)
{
    return bin->forward == bin;
}

uint32_t LargeBinIndex(size_t size)
{
    if (size / 128 <= 32)
        return uint32_t(56 + size / 128);
    if (size / 1024 <= 20)
        return uint32_t(91 + size / 1024);
    if (size / 8192 <= 10)
        return uint32_t(110 + size / 8192);
    if (size / 65536 <= 4)
        return uint32_t(119 + size / 65536);
    if (size / 524288 <= 2)
        return uint32_t(124 + size / 524288);
    return kJBMemHeapBinCount - 1;
}

uint32_t BinIndex(size_t size)
{
    return size < kSmallLimit ? uint32_t(size / kAlignment) : LargeBinIndex(size);
}

void MarkBin(JBMemHeap* heap, uint32_t index)
{
    heap->binMap[index / 32] |= 1u << (index % 32);
}

void UnmarkBin(JBMemHeap* heap, uint32_t index)
{
    heap->binMap[index / 32] &= ~(1u << (index % 32));
}

bool BinMarked(const JBMemHeap* heap, uint32_t index)
{
    return (heap->binMap[index / 32] & (1u << (index % 32))) != 0;
}

JBMemHeapBin* Unsorted(JBMemHeap* heap)
{
    return &heap->bins[kUnsortedBin];
}

// Small bins take chunks at the front; large bins stay sorted, largest
// first.
void PlaceInBin(JBMemHeap* heap, JBMemHeapChunk* chunk, size_t size)
{
    const uint32_t index = BinIndex(size);
    JBMemHeapBin* const bin = &heap->bins[index];
    if (size < kSmallLimit) {
        LinkFirst(bin, chunk);
    } else {
        JBMemHeapBin* after = bin->forward;
        while (after != bin && ChunkSize(ChunkOfLinks(after)) > size)
            after = after->forward;
        LinkBetween(chunk, after->back, after);
    }
    MarkBin(heap, index);
}

size_t MaxFast(const JBMemHeap* heap)
{
    return heap->maxFast & ~kFastChunksBit;
}

bool HasFastChunks(const JBMemHeap* heap)
{
    return (heap->maxFast & kFastChunksBit) != 0;
}

uint32_t FastIndex(size_t size)
{
    return uint32_t(size / kAlignment - 2);
}

// ---- State ------------------------------------------------------------------------------

void SetDefaults(JBMemHeap* heap)
{
    *heap = JBMemHeap{};
    heap->pageSize = 4096;
    heap->reserveSize = 16u << 20;
    heap->commitStep = 4u << 20;
    heap->retryLimit = 256;
    heap->growthAllowed = true;

    heap->locked = true;
    heap->maxFast = RequestToChunk(64);
    for (JBMemHeapBin& bin : heap->bins) {
        bin.forward = &bin;
        bin.back = &bin;
    }
    heap->mapThreshold = 128u << 10;
    heap->maxMapped = 65536;
    heap->trimThreshold = 128u << 10;
    heap->topPad = 64u << 10;
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    if (info.dwPageSize != 0)
        heap->pageSize = info.dwPageSize;
    heap->initialised = 1;
}

void EnsureInitialised(JBMemHeap* heap)
{
    if (!heap->initialised)
        SetDefaults(heap);
}

// Holds the heap's lock, when it has one, for the extent of a block.
class HeapLockScope {
public:
    explicit HeapLockScope(JBMemHeap* heap) : mHeap(heap), mHeld(heap->locked)
    {
        if (mHeld) {
            nPlatform::ThreadBeginCritical();
            ++mHeap->lockNesting;
        }
    }

    ~HeapLockScope()
    {
        if (mHeld) {
            --mHeap->lockNesting;
            nPlatform::ThreadEndCritical();
        }
    }

    HeapLockScope(const HeapLockScope&) = delete;
    HeapLockScope& operator=(const HeapLockScope&) = delete;

private:
    JBMemHeap* mHeap;
    bool mHeld;
};

// Asks the out-of-memory callback for a retry with the lock given up at
// every level this heap holds, so the callback, or another thread, can free
// memory into the heap; the same depth is taken again afterwards.
bool AskForRetry(JBMemHeap* heap, size_t request)
{
    const JBMemHeapOutOfMemoryCallback callback = heap->outOfMemoryCallback;
    void* const userData = heap->outOfMemoryUserData;
    const uint32_t depth = heap->lockNesting;
    heap->lockNesting = 0;
    for (uint32_t level = 0; level < depth; ++level)
        nPlatform::ThreadEndCritical();
    const bool retry = callback(heap, request, request + 64, userData);
    for (uint32_t level = 0; level < depth; ++level)
        nPlatform::ThreadBeginCritical();
    heap->lockNesting += depth;
    return retry;
}

// ---- Freeing ------------------------------------------------------------------------------

// Merges a chunk that is not in a fast bin with its free neighbours and puts
// the result into the unsorted list, or adds it to top. Answers the
// merged chunk.
JBMemHeapChunk* MergeAndPlace(JBMemHeap* heap, JBMemHeapChunk* chunk)
{
    size_t size = ChunkSize(chunk);
    JBMemHeapChunk* const next = ChunkAt(chunk, ptrdiff_t(size));
    if (!PreviousInUse(chunk)) {
        const size_t previousSize = chunk->previousSize;
        chunk = ChunkAt(chunk, -ptrdiff_t(previousSize));
        size += previousSize;
        Unlink(chunk);
    }
    if (next == heap->top) {
        size += ChunkSize(next);
        SetHead(chunk, size | kPreviousInUse);
        heap->top = chunk;
        return chunk;
    }
    if (!InUse(next)) {
        Unlink(next);
        size += ChunkSize(next);
    } else {
        next->sizeAndFlags &= ~kPreviousInUse;
    }
    SetHead(chunk, size | kPreviousInUse);
    SetFoot(chunk, size);
    LinkFirst(Unsorted(heap), chunk);
    return chunk;
}

bool IsLastChunkOfSegment(const JBMemHeap* heap, JBMemHeapChunk* chunk)
{
    JBMemHeapSegment* segment = heap->segments;
    if (!segment)
        return false;
    const uintptr_t address = reinterpret_cast<uintptr_t>(chunk);
    do {
        if (address >= reinterpret_cast<uintptr_t>(segment->chunkStart) &&
            address < reinterpret_cast<uintptr_t>(segment->endMarker))
            return NextChunk(chunk) == segment->endMarker;
        segment = segment->next;
    } while (segment != heap->segments);
    return false;
}

// Nothing can be released in place: see JBMemHeapTrim.
size_t TrimSegments(JBMemHeap*, size_t)
{
    return 0;
}

void ReleaseChunk(JBMemHeap* heap, JBMemHeapChunk* chunk)
{
    const size_t size = ChunkSize(chunk);
    if (size <= MaxFast(heap)) {
        JBMemHeapChunk*& head = heap->fastBins[FastIndex(size)];
        chunk->sizeAndFlags |= kInFastBin;
        chunk->links.forward = head ? &head->links : nullptr;
        head = chunk;
        heap->maxFast |= kFastChunksBit;
        return;
    }
    JBMemHeapChunk* const merged = MergeAndPlace(heap, chunk);
    const size_t mergedSize = ChunkSize(merged);
    if (mergedSize >= kTrimCandidate && mergedSize >= heap->trimThreshold && IsLastChunkOfSegment(heap, merged))
        TrimSegments(heap, heap->topPad);
}

void ReleaseMapping(JBMemHeap* heap, JBMemHeapChunk* chunk)
{
    auto* const mapping = reinterpret_cast<JBMemHeapMapping*>(ChunkAt(chunk, -ptrdiff_t(chunk->previousSize)));
    const size_t length = ChunkSize(chunk) + chunk->previousSize;
    if (mapping->previous)
        mapping->previous->next = mapping->next;
    else
        heap->mappedList = mapping->next;
    if (mapping->next)
        mapping->next->previous = mapping->previous;
    --heap->mappedCount;
    heap->mappedBytes -= length;
    VirtualFree(mapping, 0, MEM_RELEASE);
}

void ConsolidateFastBins(JBMemHeap* heap)
{
    heap->maxFast &= ~kFastChunksBit;
    for (JBMemHeapChunk*& head : heap->fastBins) {
        JBMemHeapChunk* chunk = head;
        head = nullptr;
        while (chunk) {
            JBMemHeapChunk* const following = chunk->links.forward ? ChunkOfLinks(chunk->links.forward) : nullptr;
            chunk->sizeAndFlags &= ~kInFastBin;
            MergeAndPlace(heap, chunk);
            chunk = following;
        }
    }
}

// ---- Segments -----------------------------------------------------------------------------

// Lays a segment out over memory: the record, one free chunk over the rest
// and the two end markers. Null when the memory cannot hold them.
JBMemHeapSegment* MakeSegment(JBMemHeap* heap, void* memory, size_t size, uint32_t kind, uint32_t flag1,
                              uint32_t flag2, uintptr_t user1, uintptr_t user2)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
    const uintptr_t recordStart = RoundUp(start, alignof(JBMemHeapSegment));
    const uintptr_t chunkStart = RoundUp(recordStart + sizeof(JBMemHeapSegment), kAlignment);
    const uintptr_t end = (start + size) & ~uintptr_t(kAlignment - 1);
    if (end < chunkStart || end - chunkStart < kMinChunk + kMarkerBytes)
        return nullptr;
    const size_t area = end - kMarkerBytes - chunkStart;

    auto* const first = reinterpret_cast<JBMemHeapChunk*>(chunkStart);
    first->previousSize = 0;
    // Nothing lies before the area: the flag keeps the first chunk from
    // merging backwards.
    SetHead(first, area | kPreviousInUse);
    JBMemHeapChunk* const marker = ChunkAt(first, ptrdiff_t(area));
    marker->previousSize = 0;
    SetHead(marker, kHeaderBytes | kPreviousInUse);
    JBMemHeapChunk* const closing = ChunkAt(marker, ptrdiff_t(kHeaderBytes));
    closing->previousSize = 0;
    SetHead(closing, kHeaderBytes | kPreviousInUse);

    auto* const segment = new (reinterpret_cast<void*>(recordStart)) JBMemHeapSegment();
    segment->base = memory;
    segment->chunkStart = first;
    segment->endMarker = marker;
    segment->committed = size;
    segment->reserved = size;
    segment->kind = kind;
    segment->flag1 = flag1;
    segment->flag2 = flag2;
    segment->user1 = user1;
    segment->user2 = user2;
    if (heap->segments) {
        JBMemHeapSegment* const last = heap->segments->previous;
        segment->previous = last;
        segment->next = heap->segments;
        last->next = segment;
        heap->segments->previous = segment;
    } else {
        segment->previous = segment;
        segment->next = segment;
        heap->segments = segment;
    }
    heap->currentSegment = segment;
    return segment;
}

// The new segment's chunk becomes top; the old top, which ends its own
// segment, becomes an ordinary free chunk.
void AdoptSegment(JBMemHeap* heap, JBMemHeapSegment* segment)
{
    JBMemHeapChunk* const oldTop = heap->top;
    heap->top = segment->chunkStart;
    if (!oldTop)
        return;
    const size_t size = ChunkSize(oldTop);
    JBMemHeapChunk* const marker = ChunkAt(oldTop, ptrdiff_t(size));
    marker->sizeAndFlags &= ~kPreviousInUse;
    marker->previousSize = size;
    LinkFirst(Unsorted(heap), oldTop);
}

// A new segment from the platform, large enough for a chunk of the size with
// room for top to stay. The platform maps every request afresh and releases
// only whole blocks, so reserving first and committing later would hand out
// memory it never gave: the segment is obtained committed, all at once.
bool ObtainSegment(JBMemHeap* heap, size_t chunkSize)
{
    const size_t overhead = sizeof(JBMemHeapSegment) + kAlignment + kMarkerBytes;
    const size_t needed = chunkSize + kMinChunk + overhead;
    const size_t reserve = RoundUp(std::max(needed, heap->reserveSize), kSegmentGranularity);
    const size_t commit = std::min(RoundUp(std::max(needed, heap->commitStep), heap->pageSize), reserve);
    void* const memory = VirtualAlloc(nullptr, commit, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!memory)
        return false;
    JBMemHeapSegment* const segment = MakeSegment(heap, memory, commit, kSegmentAllocatedAtOnce, 0, 0, 0, 0);
    if (!segment) {
        VirtualFree(memory, 0, MEM_RELEASE);
        return false;
    }
    AdoptSegment(heap, segment);
    return true;
}

// ---- Allocation ---------------------------------------------------------------------------

// Cuts a free chunk, already out of its list, to the size; a rest of at
// least a minimum chunk goes to the unsorted list (and, for a small request,
// becomes the last remainder).
void* SplitFreeChunk(JBMemHeap* heap, JBMemHeapChunk* chunk, size_t size, bool smallRequest)
{
    const size_t chunkSize = ChunkSize(chunk);
    const size_t restSize = chunkSize - size;
    if (restSize < kMinChunk) {
        MarkInUse(chunk, chunkSize);
        return BlockOf(chunk);
    }
    SetSizeKeepingFlag(chunk, size);
    JBMemHeapChunk* const rest = ChunkAt(chunk, ptrdiff_t(size));
    SetHead(rest, restSize | kPreviousInUse);
    SetFoot(rest, restSize);
    LinkFirst(Unsorted(heap), rest);
    if (smallRequest)
        heap->lastRemainder = rest;
    return BlockOf(chunk);
}

// Sorts the unsorted list into the bins, last chunk first, returning an
// exact fit or, for a small request, a cut of the last remainder when it
// is the only unsorted chunk.
void* SortUnsorted(JBMemHeap* heap, size_t size, bool smallRequest)
{
    JBMemHeapBin* const unsorted = Unsorted(heap);
    while (!IsEmpty(unsorted)) {
        JBMemHeapChunk* const chunk = ChunkOfLinks(unsorted->back);
        const size_t chunkSize = ChunkSize(chunk);
        if (smallRequest && chunk->links.back == unsorted && chunk == heap->lastRemainder &&
            chunkSize > size + kMinChunk) {
            Unlink(chunk);
            return SplitFreeChunk(heap, chunk, size, true);
        }
        Unlink(chunk);
        if (chunkSize == size) {
            MarkInUse(chunk, chunkSize);
            return BlockOf(chunk);
        }
        PlaceInBin(heap, chunk, chunkSize);
    }
    return nullptr;
}

// The smallest chunk of the request's own large bin that is big enough.
void* TakeFromLargeBin(JBMemHeap* heap, uint32_t index, size_t size)
{
    JBMemHeapBin* const bin = &heap->bins[index];
    if (IsEmpty(bin) || ChunkSize(ChunkOfLinks(bin->forward)) < size)
        return nullptr;
    JBMemHeapBin* links = bin->back;
    while (ChunkSize(ChunkOfLinks(links)) < size)
        links = links->back;
    JBMemHeapChunk* const chunk = ChunkOfLinks(links);
    Unlink(chunk);
    return SplitFreeChunk(heap, chunk, size, false);
}

// The last chunk of the next marked bin up that is not empty: every chunk
// there is larger than the request.
void* TakeFromLargerBin(JBMemHeap* heap, uint32_t index, size_t size, bool smallRequest)
{
    for (uint32_t candidate = index + 1; candidate < kJBMemHeapBinCount; ++candidate) {
        if (!BinMarked(heap, candidate))
            continue;
        JBMemHeapBin* const bin = &heap->bins[candidate];
        if (IsEmpty(bin)) {
            UnmarkBin(heap, candidate);
            continue;
        }
        JBMemHeapChunk* const chunk = ChunkOfLinks(bin->back);
        Unlink(chunk);
        return SplitFreeChunk(heap, chunk, size, smallRequest);
    }
    return nullptr;
}

void* SplitTop(JBMemHeap* heap, size_t size)
{
    JBMemHeapChunk* const top = heap->top;
    if (!top || ChunkSize(top) < size + kMinChunk)
        return nullptr;
    JBMemHeapChunk* const rest = ChunkAt(top, ptrdiff_t(size));
    SetHead(rest, (ChunkSize(top) - size) | kPreviousInUse);
    SetSizeKeepingFlag(top, size);
    heap->top = rest;
    return BlockOf(top);
}

void* MapChunk(JBMemHeap* heap, size_t size)
{
    const size_t length = RoundUp(size + 2 * kHeaderBytes, heap->pageSize);
    const DWORD type = MEM_RESERVE | MEM_COMMIT | (heap->topDown ? MEM_TOP_DOWN : 0);
    void* const memory = VirtualAlloc(nullptr, length, type, PAGE_READWRITE);
    if (!memory)
        return nullptr;
    auto* const mapping = static_cast<JBMemHeapMapping*>(memory);
    mapping->previous = nullptr;
    mapping->next = heap->mappedList;
    if (heap->mappedList)
        heap->mappedList->previous = mapping;
    heap->mappedList = mapping;
    ++heap->mappedCount;
    heap->mappedBytes += length;

    JBMemHeapChunk* const chunk = ChunkAt(memory, ptrdiff_t(sizeof(JBMemHeapMapping)));
    chunk->previousSize = sizeof(JBMemHeapMapping);
    SetHead(chunk, (length - sizeof(JBMemHeapMapping)) | kMapped);
    return BlockOf(chunk);
}

// One attempt, without the out-of-memory callback: fast bins,
// the exact small bin, the unsorted list, the bins, top, a direct mapping,
// a new segment.
void* AllocateChunk(JBMemHeap* heap, size_t size)
{
    if (size <= MaxFast(heap)) {
        JBMemHeapChunk*& head = heap->fastBins[FastIndex(size)];
        if (JBMemHeapChunk* const chunk = head) {
            head = chunk->links.forward ? ChunkOfLinks(chunk->links.forward) : nullptr;
            chunk->sizeAndFlags &= ~kInFastBin;
            return BlockOf(chunk);
        }
    }

    const bool smallRequest = size < kSmallLimit;
    const uint32_t index = BinIndex(size);
    if (smallRequest) {
        JBMemHeapBin* const bin = &heap->bins[index];
        if (!IsEmpty(bin)) {
            JBMemHeapChunk* const chunk = ChunkOfLinks(bin->back);
            Unlink(chunk);
            MarkInUse(chunk, size);
            return BlockOf(chunk);
        }
    } else if (HasFastChunks(heap)) {
        ConsolidateFastBins(heap);
    }

    for (;;) {
        if (void* const block = SortUnsorted(heap, size, smallRequest))
            return block;
        if (!smallRequest)
            if (void* const block = TakeFromLargeBin(heap, index, size))
                return block;
        if (void* const block = TakeFromLargerBin(heap, index, size, smallRequest))
            return block;
        if (void* const block = SplitTop(heap, size))
            return block;
        if (!HasFastChunks(heap))
            break;
        ConsolidateFastBins(heap);
    }

    if (heap->growthAllowed && size >= heap->mapThreshold && heap->mappedCount < heap->maxMapped)
        if (void* const block = MapChunk(heap, size))
            return block;
    // A heap with an out-of-memory callback grows only through it.
    if (heap->growthAllowed && !heap->outOfMemoryCallback && ObtainSegment(heap, size))
        return SplitTop(heap, size);
    return nullptr;
}

void* Allocate(JBMemHeap* heap, size_t request)
{
    if (request > kMaxRequest)
        return nullptr;
    const size_t size = RequestToChunk(request);
    for (uint32_t attempts = 0;; ++attempts) {
        if (void* const block = AllocateChunk(heap, size))
            return block;
        if (!heap->outOfMemoryCallback || attempts >= heap->retryLimit)
            return nullptr;
        if (!AskForRetry(heap, request))
            return nullptr;
    }
}

void Release(JBMemHeap* heap, void* block)
{
    JBMemHeapChunk* const chunk = ChunkOfBlock(block);
    if (IsMapped(chunk))
        ReleaseMapping(heap, chunk);
    else
        ReleaseChunk(heap, chunk);
}

// Moves the block to a new one of the request's size: the old payload is
// copied and the old block freed. Null, with the block untouched, when no
// new block can be had.
void* MoveBlock(JBMemHeap* heap, void* block, size_t request, size_t payload)
{
    void* const moved = Allocate(heap, request);
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, std::min(payload, request));
    Release(heap, block);
    return moved;
}

void* ReallocateMapped(JBMemHeap* heap, void* block, size_t request, size_t size)
{
    JBMemHeapChunk* const chunk = ChunkOfBlock(block);
    if (ChunkSize(chunk) >= size + kWord)
        return block;
    return MoveBlock(heap, block, request, ChunkSize(chunk) - kHeaderBytes);
}

void* Reallocate(JBMemHeap* heap, void* block, size_t request)
{
    if (request > kMaxRequest)
        return nullptr;
    const size_t size = RequestToChunk(request);
    JBMemHeapChunk* const chunk = ChunkOfBlock(block);
    if (IsMapped(chunk))
        return ReallocateMapped(heap, block, request, size);

    const size_t oldSize = ChunkSize(chunk);
    size_t newSize = oldSize;
    if (oldSize < size) {
        JBMemHeapChunk* const next = ChunkAt(chunk, ptrdiff_t(oldSize));
        if (next == heap->top && oldSize + ChunkSize(next) >= size + kMinChunk) {
            const size_t total = oldSize + ChunkSize(next);
            SetSizeKeepingFlag(chunk, size);
            heap->top = ChunkAt(chunk, ptrdiff_t(size));
            SetHead(heap->top, (total - size) | kPreviousInUse);
            return block;
        }
        if (next != heap->top && !InUse(next) && oldSize + ChunkSize(next) >= size) {
            Unlink(next);
            newSize = oldSize + ChunkSize(next);
        } else {
            return MoveBlock(heap, block, request, oldSize - kWord);
        }
    }

    if (newSize - size >= kMinChunk) {
        SetSizeKeepingFlag(chunk, size);
        JBMemHeapChunk* const rest = ChunkAt(chunk, ptrdiff_t(size));
        SetHead(rest, (newSize - size) | kPreviousInUse);
        MarkInUse(rest, newSize - size);
        ReleaseChunk(heap, rest);
    } else {
        SetSizeKeepingFlag(chunk, newSize);
        MarkInUse(chunk, newSize);
    }
    return block;
}

void ReleaseEverything(JBMemHeap* heap)
{
    JBMemHeapMapping* mapping = heap->mappedList;
    while (mapping) {
        JBMemHeapMapping* const next = mapping->next;
        VirtualFree(mapping, 0, MEM_RELEASE);
        mapping = next;
    }
    JBMemHeapSegment* segment = heap->segments;
    while (segment) {
        JBMemHeapSegment* const next = segment->next == heap->segments ? nullptr : segment->next;
        // A caller's region stays the caller's to release.
        if (segment->kind == kSegmentAllocatedAtOnce)
            VirtualFree(segment->base, 0, MEM_RELEASE);
        segment = next;
    }
}

} // namespace
} // namespace nMemHeap


bool JBMemHeapInit(JBMemHeap* heap, void* region, size_t regionSize, uint32_t flag1, uint32_t flag2,
                   uintptr_t user1, uintptr_t user2)
{
    nMemHeap::SetDefaults(heap);
    if (region || regionSize != 0)
        return JBMemHeapAddRegion(heap, region, regionSize, flag1, flag2, user1, user2);
    return true;
}

bool JBMemHeapAddRegion(JBMemHeap* heap, void* region, size_t regionSize, uint32_t flag1, uint32_t flag2,
                        uintptr_t user1, uintptr_t user2)
{
    nMemHeap::EnsureInitialised(heap);
    const nMemHeap::HeapLockScope lock(heap);
    if (region) {
        if (regionSize < 64)
            return false;
        const size_t usable = regionSize / heap->pageSize * heap->pageSize;
        JBMemHeapSegment* const segment =
            nMemHeap::MakeSegment(heap, region, usable, nMemHeap::kSegmentCallerRegion, flag1, flag2, user1, user2);
        if (!segment)
            return false;
        nMemHeap::AdoptSegment(heap, segment);
        return true;
    }
    if (regionSize == 0 || regionSize > nMemHeap::kMaxRequest)
        return false;
    const size_t length = nMemHeap::RoundUp(regionSize, heap->pageSize);
    void* const memory = VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!memory)
        return false;
    JBMemHeapSegment* const segment =
        nMemHeap::MakeSegment(heap, memory, length, nMemHeap::kSegmentAllocatedAtOnce, flag1, flag2, user1, user2);
    if (!segment) {
        VirtualFree(memory, 0, MEM_RELEASE);
        return false;
    }
    nMemHeap::AdoptSegment(heap, segment);
    return true;
}

void* JBMemHeapAlloc(JBMemHeap* heap, size_t size)
{
    nMemHeap::EnsureInitialised(heap);
    const nMemHeap::HeapLockScope lock(heap);
    return nMemHeap::Allocate(heap, size);
}

void JBMemHeapFree(JBMemHeap* heap, void* block)
{
    if (!block)
        return;
    nMemHeap::EnsureInitialised(heap);
    const nMemHeap::HeapLockScope lock(heap);
    nMemHeap::Release(heap, block);
}

void* JBMemHeapRealloc(JBMemHeap* heap, void* block, size_t size)
{
    nMemHeap::EnsureInitialised(heap);
    const nMemHeap::HeapLockScope lock(heap);
    if (!block)
        return nMemHeap::Allocate(heap, size);
    return nMemHeap::Reallocate(heap, block, size);
}

void* JBMemHeapCalloc(JBMemHeap* heap, size_t count, size_t size)
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes))
        return nullptr;
    nMemHeap::EnsureInitialised(heap);
    const nMemHeap::HeapLockScope lock(heap);
    void* const block = nMemHeap::Allocate(heap, bytes);
    if (block) {
        JBMemHeapChunk* const chunk = nMemHeap::ChunkOfBlock(block);
        // A fresh mapping is zero already.
        if (!nMemHeap::IsMapped(chunk))
            std::memset(block, 0, nMemHeap::ChunkSize(chunk) - nMemHeap::kWord);
    }
    return block;
}

void JBMemHeapSetOption(JBMemHeap* heap, uint32_t option, size_t value)
{
    nMemHeap::EnsureInitialised(heap);
    if (option == kJBMemHeapOptionLock) {
        heap->locked = value != 0;
        return;
    }
    const nMemHeap::HeapLockScope lock(heap);
    const size_t bounded = std::min(value, nMemHeap::kMaxRequest);
    switch (option) {
    case kJBMemHeapOptionFlag1:
        heap->option1Flag = value;
        break;
    case kJBMemHeapOptionGrowth:
        heap->growthAllowed = value != 0;
        break;
    case kJBMemHeapOptionReserveSize:
        heap->reserveSize = value == 0 ? size_t(16) << 20 : std::max(nMemHeap::RoundUp(bounded, heap->pageSize), heap->pageSize);
        break;
    case kJBMemHeapOptionCommitStep: {
        const size_t step = value == 0 ? size_t(4) << 20 : std::max(nMemHeap::RoundUp(bounded, heap->pageSize), heap->pageSize);
        heap->commitStep = std::min(step, heap->reserveSize);
        break;
    }
    case kJBMemHeapOptionMaxFast:
        // There are fast bins only up to the largest fast chunk: a larger
        // limit would index past them.
        if (value > nMemHeap::kMaxRequest || nMemHeap::RequestToChunk(value) > nMemHeap::kLargestFastChunk)
            break;
        nMemHeap::ConsolidateFastBins(heap);
        heap->maxFast = value == 0 ? nMemHeap::kMinChunk / 2 : nMemHeap::RequestToChunk(value);
        break;
    case kJBMemHeapOptionTrimThreshold:
        heap->trimThreshold = value;
        break;
    case kJBMemHeapOptionTopPad:
        heap->topPad = value;
        break;
    case kJBMemHeapOptionMapThreshold:
        heap->mapThreshold = value;
        break;
    case kJBMemHeapOptionMaxMapped:
        heap->maxMapped = value;
        break;
    case kJBMemHeapOptionTopDown:
        heap->topDown = value != 0;
        break;
    case kJBMemHeapOptionFlag11:
        heap->option11Flag = value;
        break;
    case kJBMemHeapOptionRetryLimit:
        heap->retryLimit = uint32_t(std::min<size_t>(value, UINT32_MAX));
        break;
    default:
        break;
    }
}

void JBMemHeapConsolidate(JBMemHeap* heap)
{
    if (!heap->initialised) {
        nMemHeap::SetDefaults(heap);
        return;
    }
    const nMemHeap::HeapLockScope lock(heap);
    nMemHeap::ConsolidateFastBins(heap);
}

size_t JBMemHeapTrim(JBMemHeap* heap, size_t keep)
{
    nMemHeap::EnsureInitialised(heap);
    const nMemHeap::HeapLockScope lock(heap);
    return nMemHeap::TrimSegments(heap, keep);
}

void JBMemHeapDestroy(JBMemHeap* heap)
{
    if (!heap->initialised)
        return;
    {
        const nMemHeap::HeapLockScope lock(heap);
        nMemHeap::ReleaseEverything(heap);
    }
    *heap = JBMemHeap{};
}

bool JBMemHeapIsLastChunkOfSegment(JBMemHeap* heap, const void* block)
{
    nMemHeap::EnsureInitialised(heap);
    const nMemHeap::HeapLockScope lock(heap);
    return nMemHeap::IsLastChunkOfSegment(heap, nMemHeap::ChunkOfBlock(const_cast<void*>(block)));
}
