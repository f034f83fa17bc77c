#pragma once

// Font data input: big-endian readers over a client's bytes in memory or
// over a client read callback, with a small cache for callback streams.

#include "YXFrame/FontEngine/FontMemory.h"

#include <cstdint>

namespace nYXFontEngine {

// Reads count bytes at an absolute offset into destination; a negative
// result means failure.
using FontReadFn = int32_t (*)(void* context, void* destination, uint32_t offset, int32_t count);

constexpr uint32_t kFontStreamCacheSize = 512;

enum : uint8_t {
    kStreamLoadedCallback = 1,  // a callback stream whose whole data is in a block it owns
    kStreamSub = 2,
    kStreamMemory = 3,
    kStreamCallback = 4,
};

struct FontStream {
    // The whole data when it is in memory (indexed by absolute offset); the
    // cache once a callback stream has filled it; otherwise null.
    const uint8_t* data;
    FontReadFn readFn;
    void* readContext;
    uint8_t byteBuffer;
    uint8_t cache[kFontStreamCacheSize];
    int32_t refillHint;
    uint32_t cacheCount;
    uint32_t cacheStart;
    uint32_t position;
    uint32_t end;
    uint32_t base;
    uint8_t kind;
    FontMemory* memory;
    uint8_t decrypted;
};

// Entry points (each reports through errorOut; see RunEntryPoint).
FontStream* OpenCallbackStream(FontMemory* memory, void* readContext, FontReadFn readFn, uint32_t length,
                               int32_t* errorOut);
// Reads the client's bytes in place: they are neither copied nor owned.
FontStream* OpenMemoryStream(FontMemory* memory, const void* bytes, uint32_t length, int32_t* errorOut);
// A window of length bytes starting offset bytes after the parent's base.
// The window must lie inside the parent (10025 otherwise). Its record comes
// from scratch slot 2 when useScratch is set.
FontStream* OpenSubStream(FontMemory* memory, FontStream* parent, uint64_t offset, uint64_t length,
                          bool useScratch, int32_t* errorOut);
// Null is ignored. Frees loaded data; a scratch-slot record is only given
// back to its slot.
void CloseStream(FontStream* stream, int32_t* errorOut);

// The stream's bytes from its base on, loading a callback stream's whole
// data into a block first.
const uint8_t* GetWholeData(FontStream* stream);

// Positions are relative to the stream's base. A position past the end is
// allowed; reading there fails.
// The sum is taken in 64 bits: an offset from a file never wraps around to
// the start; a position beyond 4 GiB stays at the last position.
uint32_t SeekStream(FontStream* stream, uint64_t offset);
uint32_t TellStream(const FontStream* stream);
uint32_t RewindStream(FontStream* stream);
uint32_t StreamLength(const FontStream* stream);
// Bytes between the position and the end (0 when past it).
uint32_t StreamBytesLeft(const FontStream* stream);

// Big-endian readers. Each advances the position by its width and raises
// 10025 when its bytes pass the end, 10024 when the callback fails.
uint8_t ReadByte(FontStream* stream);
int16_t ReadI16(FontStream* stream);
uint16_t ReadU16(FontStream* stream);
uint32_t ReadU24(FontStream* stream);
uint32_t ReadU32(FontStream* stream);
uint32_t ReadOffset32(FontStream* stream);
// 7 bits a byte, least significant group first, while the top bit is set.
// Bits beyond 32 are dropped.
uint32_t ReadVarUInt(FontStream* stream);
// Reads count bytes; past the end only the bytes left are read and the rest
// of the destination is zero-filled. Raises 10025 only when the position is
// already past the end.
void ReadBytes(FontStream* stream, void* destination, int32_t count);

// Fills the cache of a callback stream with up to 512 bytes at the position.
void FillCache(FontStream* stream, uint32_t request);

}  // namespace nYXFontEngine
