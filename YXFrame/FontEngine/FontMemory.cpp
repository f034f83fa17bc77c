#include "YXFrame/FontEngine/FontMemory.h"

#include <cstdlib>
#include <cstring>

namespace nYXFontEngine {

namespace {

// Sits in front of the caller's bytes. Its size keeps the returned pointer
// on the 16-byte alignment the system allocator gives.
struct BlockHeader {
    uint32_t stamp;
    uint32_t size;
    int32_t slot;
    uint32_t unused;
};
static_assert(sizeof(BlockHeader) == 16, "block header keeps 16-byte alignment");

constexpr size_t kGuardSize = 2;

BlockHeader* HeaderOf(const void* pointer)
{
    return reinterpret_cast<BlockHeader*>(static_cast<uint8_t*>(const_cast<void*>(pointer)) -
                                          sizeof(BlockHeader));
}

void* UserBytesOf(void* block)
{
    return static_cast<uint8_t*>(block) + sizeof(BlockHeader);
}

void WriteGuards(BlockHeader* header)
{
    uint8_t* guard = reinterpret_cast<uint8_t*>(header) + sizeof(BlockHeader) + header->size;
    guard[0] = kFontBlockGuard0;
    guard[1] = kFontBlockGuard1;
}

bool BlockIntact(const BlockHeader* header)
{
    if (header->stamp != kFontBlockStamp) {
        return false;
    }
    const uint8_t* guard = reinterpret_cast<const uint8_t*>(header) + sizeof(BlockHeader) + header->size;
    return guard[0] == kFontBlockGuard0 && guard[1] == kFontBlockGuard1;
}

// Checks the block and that the slot its header names holds it.
BlockHeader* CheckedHeader(FontMemory* memory, void* pointer)
{
    BlockHeader* header = HeaderOf(pointer);
    if (!BlockIntact(header)) {
        RaiseFontError(memory, kFontErrorDamagedBlock);
    }
    if (header->slot < 0 || header->slot >= kFontBlockTableSize ||
        memory->blockTable[header->slot] != header) {
        RaiseFontError(memory, kFontErrorBlockSlot);
    }
    return header;
}

}  // namespace

FontMemory* CreateFontMemory(int32_t* errorOut)
{
    if (errorOut != nullptr) {
        *errorOut = 0;
    }
    FontMemory* memory = static_cast<FontMemory*>(std::malloc(sizeof(FontMemory)));
    void** table = static_cast<void**>(std::calloc(kFontBlockTableSize, sizeof(void*)));
    if (memory == nullptr || table == nullptr) {
        std::free(memory);
        std::free(table);
        if (errorOut != nullptr) {
            *errorOut = kFontErrorOutOfMemory;
        }
        return nullptr;
    }
    memory->stamp = kFontMemoryStamp;
    memory->liveBlocks = 0;
    memory->tableCapacity = kFontBlockTableSize;
    memory->blockTable = table;
    memory->errorJumpArmed = false;
    for (ScratchSlot& slot : memory->scratch) {
        slot = ScratchSlot{nullptr, 0, true};
    }
    memory->nextSlotHint = 0;
    memory->state = kFontMemoryHealthy;
    memory->endStamp = kFontMemoryEndStamp;
    return memory;
}

void DestroyFontMemory(FontMemory* memory)
{
    if (memory == nullptr) {
        return;
    }
    FreeScratch(memory);
    std::free(memory->blockTable);
    std::free(memory);
}

void FreeAllAfterError(FontMemory* memory)
{
    if (memory == nullptr) {
        return;
    }
    for (int32_t index = 0; index < kFontBlockTableSize; ++index) {
        std::free(memory->blockTable[index]);
    }
    std::free(memory->blockTable);
    std::free(memory);
}

void RaiseFontError(FontMemory* memory, int32_t code)
{
    if (memory != nullptr) {
        memory->state = kFontMemoryFailed;
    }
    throw FontError{code};
}

void* FontAlloc(FontMemory* memory, uint32_t size)
{
    void* block = std::malloc(sizeof(BlockHeader) + size_t(size) + kGuardSize);
    if (block == nullptr) {
        RaiseFontError(memory, kFontErrorOutOfMemory);
    }
    BlockHeader* header = static_cast<BlockHeader*>(block);
    header->stamp = kFontBlockStamp;
    header->size = size;
    header->slot = -1;
    header->unused = 0;
    WriteGuards(header);
    // The block is not in the table yet: free it before raising, or nothing
    // would release it.
    if (memory->liveBlocks >= memory->tableCapacity) {
        std::free(block);
        RaiseFontError(memory, kFontErrorBlockTableFull);
    }
    int32_t index = memory->nextSlotHint;
    bool found = false;
    for (int32_t tries = 0; tries < kFontBlockTableSize; ++tries) {
        if (memory->blockTable[index] == nullptr) {
            found = true;
            break;
        }
        index = (index + 1) % kFontBlockTableSize;
    }
    memory->nextSlotHint = index;
    if (!found) {
        std::free(block);
        RaiseFontError(memory, kFontErrorNoFreeSlot);
    }
    memory->blockTable[index] = block;
    header->slot = index;
    ++memory->liveBlocks;
    return UserBytesOf(block);
}

void* FontRealloc(FontMemory* memory, void* pointer, uint32_t newSize)
{
    if (pointer == nullptr) {
        return nullptr;
    }
    BlockHeader* header = HeaderOf(pointer);
    if (!BlockIntact(header)) {
        RaiseFontError(memory, kFontErrorDamagedBlock);
    }
    if (memory->liveBlocks < 1 || memory->liveBlocks > kFontBlockTableSize) {
        RaiseFontError(memory, kFontErrorLiveBlocksOutOfRange);
    }
    // The slot is checked before resizing: once the system has moved the
    // block, a wrong slot could no longer be mended and the table would keep
    // a pointer to freed memory.
    CheckedHeader(memory, pointer);
    const int32_t slot = header->slot;
    void* block = std::realloc(header, sizeof(BlockHeader) + size_t(newSize) + kGuardSize);
    if (block == nullptr) {
        RaiseFontError(memory, kFontErrorResizeFailed);
    }
    header = static_cast<BlockHeader*>(block);
    header->size = newSize;
    WriteGuards(header);
    memory->blockTable[slot] = block;
    return UserBytesOf(block);
}

void FontFree(FontMemory* memory, void* pointer)
{
    if (pointer == nullptr) {
        return;
    }
    BlockHeader* header = CheckedHeader(memory, pointer);
    memory->blockTable[header->slot] = nullptr;
    --memory->liveBlocks;
    std::free(header);
}

uint32_t FontBlockSize(const void* pointer)
{
    return HeaderOf(pointer)->size;
}

void* GetScratch(FontMemory* memory, uint32_t size, int32_t slot)
{
    ScratchSlot& scratch = memory->scratch[slot];
    if (!scratch.available) {
        return FontAlloc(memory, size);
    }
    if (scratch.buffer == nullptr || scratch.size < size) {
        void* old = scratch.buffer;
        scratch.buffer = nullptr;
        scratch.size = 0;
        FontFree(memory, old);
        scratch.buffer = FontAlloc(memory, size);
        scratch.size = size;
    }
    scratch.available = false;
    return scratch.buffer;
}

void ReleaseScratch(FontMemory* memory, void* pointer, int32_t slot)
{
    if (pointer == nullptr) {
        return;
    }
    ScratchSlot& scratch = memory->scratch[slot];
    if (pointer == scratch.buffer) {
        scratch.available = true;
    } else {
        FontFree(memory, pointer);
    }
}

void FreeScratch(FontMemory* memory)
{
    for (ScratchSlot& scratch : memory->scratch) {
        void* buffer = scratch.buffer;
        scratch = ScratchSlot{nullptr, 0, true};
        FontFree(memory, buffer);
    }
}

}  // namespace nYXFontEngine
