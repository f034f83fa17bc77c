#pragma once

// The outline font engine's memory object and its error road.
//
// Everything the engine makes for one font (faces, streams, tables, outlines)
// is a block of one FontMemory. Blocks carry a stamped header and two guard
// bytes so that damage is caught when they are resized or freed, and live in
// a fixed table so that the first reported error can release the whole font
// at once: a client drops every handle of a font after any reported error.
//
// Errors travel as a FontError exception from wherever they are raised to the
// public entry point that was called. Only entry points catch it (through
// RunEntryPoint); they store the code in their error out-parameter, release
// the memory object and return null or 0. No exception leaves the engine.

#include <cstddef>
#include <cstdint>

namespace nYXFontEngine {

// Error codes reported through the entry points' out-parameters (0 = none).
enum : int32_t {
    kFontErrorScalerWithoutMemory = 10000,
    kFontErrorNoMatrix = 10001,
    kFontErrorBadResolution = 10002,
    kFontErrorGreyLevel = 10003,
    kFontErrorNoOutline = 10005,
    kFontErrorBadScaler = 10007,
    kFontErrorOutOfMemory = 10008,
    kFontErrorDamagedBlock = 10009,
    kFontErrorBlockTableFull = 10012,
    kFontErrorLiveBlocksOutOfRange = 10013,
    kFontErrorResizeFailed = 10014,
    kFontErrorBlockSlot = 10015,
    kFontErrorNoFreeSlot = 10017,
    kFontErrorUnhealthy = 10019,
    kFontErrorCharMapFormat = 10021,
    kFontErrorCffVersion = 10022,
    kFontErrorReadFailed = 10024,
    kFontErrorBadFont = 10025,
};

constexpr uint32_t kFontMemoryStamp = 0xAB1500FF;
constexpr uint32_t kFontMemoryEndStamp = 0xA5A55A5A;
constexpr uint32_t kFontMemoryHealthy = 0xAA005501;
constexpr uint32_t kFontMemoryFailed = 0x5500AAFF;
constexpr uint32_t kFontBlockStamp = 0xAA53C5AA;
constexpr uint8_t kFontBlockGuard0 = 0x5A;
constexpr uint8_t kFontBlockGuard1 = 0xF0;
constexpr int32_t kFontBlockTableSize = 501;

// The scratch slots: each holds one kind of short-lived buffer, reused from
// glyph to glyph.
enum : int32_t {
    kScratchOutline = 0,       // the GlyphOutline record being loaded
    kScratchPoints = 1,        // that outline's point arrays
    kScratchSubStream = 2,     // the record of a sub-stream opened for one table
    kScratchInstructions = 3,  // the glyph's TrueType instructions
    kScratchScanConverter = 4, // the scan converter's work record
    kScratchBitmap = 5,        // an engine-owned glyph bitmap
    kScratchSpare = 6,
    kScratchSlotCount = 7,
};

struct ScratchSlot {
    void* buffer;
    uint32_t size;
    bool available;
};

struct FontMemory {
    uint32_t stamp;
    int32_t liveBlocks;
    int32_t tableCapacity;
    void** blockTable;  // system blocks (header included); null = free slot
    // Set while a public entry point runs: an error raised below it travels
    // to that entry point.
    bool errorJumpArmed;
    ScratchSlot scratch[kScratchSlotCount];
    int32_t nextSlotHint;
    uint32_t state;
    uint32_t endStamp;
};

// What an engine error carries from where it is raised to the entry point.
struct FontError {
    int32_t code;
};

// Creates a memory object. On failure of the system allocator stores 10008
// in errorOut (when given) and returns null.
FontMemory* CreateFontMemory(int32_t* errorOut);
// Frees the scratch buffers, the block table and the object. Blocks still
// live are not visited: the client destroys its scaler, face and streams
// first. Null is ignored.
void DestroyFontMemory(FontMemory* memory);
// Frees every block still in the table, the table and the object: what an
// entry point does after an error. Null is ignored.
void FreeAllAfterError(FontMemory* memory);

// Marks the memory object failed and sends the code to the entry point.
[[noreturn]] void RaiseFontError(FontMemory* memory, int32_t code);

// A block of size bytes, contents undefined, 16-byte aligned. Raises 10008
// when the system allocator fails, 10012 when 501 blocks are live, 10017
// when no free slot is found.
void* FontAlloc(FontMemory* memory, uint32_t size);
// Resizes a block, keeping its slot. Null returns null. Raises 10009 for a
// damaged header or guard bytes, 10013 when the live count is out of range,
// 10015 when the header's slot does not hold the block, 10014 when the
// system allocator fails (the old block stays valid).
void* FontRealloc(FontMemory* memory, void* pointer, uint32_t newSize);
// Frees a block; null is ignored. Raises 10009 for a damaged header or guard
// bytes and 10015 when the header's slot does not hold the block.
void FontFree(FontMemory* memory, void* pointer);
// The requested size recorded in a block's header.
uint32_t FontBlockSize(const void* pointer);

// The slot's buffer, grown to at least size bytes, marked in use; when the
// slot is already in use, an ordinary block instead. Contents not cleared.
void* GetScratch(FontMemory* memory, uint32_t size, int32_t slot);
// Gives back what GetScratch handed out: the slot's own buffer becomes
// available again, any other pointer is an ordinary block and is freed.
void ReleaseScratch(FontMemory* memory, void* pointer, int32_t slot);
// Frees all seven scratch buffers and resets the slots.
void FreeScratch(FontMemory* memory);

// The error road of a public entry point. It stores 0 in the error
// out-parameter, runs the work and, when an error is raised below it, stores
// the code, releases the whole memory object and returns failed. A call
// without an out-parameter made while another entry point runs (an inner
// use, such as opening a sub-stream while a face is read) arms nothing: its
// errors travel on to that entry point. The memory object must not be null.
template <typename Result, typename Work>
Result RunEntryPoint(FontMemory* memory, int32_t* errorOut, Result failed, Work&& work)
{
    if (errorOut == nullptr && memory->errorJumpArmed) {
        return work();
    }
    if (errorOut != nullptr) {
        *errorOut = 0;
    }
    const bool wasArmed = memory->errorJumpArmed;
    memory->errorJumpArmed = true;
    try {
        Result result = work();
        memory->errorJumpArmed = wasArmed;
        return result;
    } catch (const FontError& error) {
        if (errorOut != nullptr) {
            *errorOut = error.code;
        }
        FreeAllAfterError(memory);
        return failed;
    }
}

template <typename Work>
void RunEntryPoint(FontMemory* memory, int32_t* errorOut, Work&& work)
{
    RunEntryPoint(memory, errorOut, 0, [&] {
        work();
        return 0;
    });
}

}  // namespace nYXFontEngine
