#include "YXFrame/FontEngine/FontStream.h"

#include <cstring>

namespace nYXFontEngine {

namespace {

// Memory streams and loaded callback streams (and their sub-streams) read
// straight from data; callback streams read through their cache or, before
// it was first filled, through the callback itself.
bool StreamReadsMemory(const FontStream* stream)
{
    return stream->data != nullptr && stream->data != stream->cache;
}

void CallReadFn(FontStream* stream, void* destination, uint32_t offset, uint32_t count)
{
    if (count == 0) {
        return;
    }
    if (stream->readFn(stream->readContext, destination, offset, int32_t(count)) < 0) {
        RaiseFontError(stream->memory, kFontErrorReadFailed);
    }
}

void RefillCache(FontStream* stream)
{
    const uint32_t remaining = stream->end - stream->position;
    uint32_t request = remaining < 8 ? remaining : 8;
    if (stream->refillHint > 0 && uint32_t(stream->refillHint) > request) {
        request = uint32_t(stream->refillHint);
    }
    if (request > remaining) {
        request = remaining;
    }
    FillCache(stream, request);
}

// Reads one value's bytes (at most 4) and advances the position.
void ReadValueBytes(FontStream* stream, uint8_t* destination, uint32_t count)
{
    if (uint64_t(stream->position) + count > stream->end) {
        RaiseFontError(stream->memory, kFontErrorBadFont);
    }
    if (StreamReadsMemory(stream)) {
        std::memcpy(destination, stream->data + stream->position, count);
    } else if (stream->data == stream->cache) {
        if (stream->position < stream->cacheStart ||
            uint64_t(stream->position - stream->cacheStart) + count > stream->cacheCount) {
            RefillCache(stream);
        }
        std::memcpy(destination, stream->cache + (stream->position - stream->cacheStart), count);
    } else if (count == 1) {
        CallReadFn(stream, &stream->byteBuffer, stream->position, 1);
        destination[0] = stream->byteBuffer;
    } else {
        CallReadFn(stream, destination, stream->position, count);
    }
    stream->position += count;
}

FontStream* NewStream(FontMemory* memory, void* record)
{
    FontStream* stream = static_cast<FontStream*>(record);
    std::memset(stream, 0, sizeof(FontStream));
    stream->memory = memory;
    return stream;
}

}  // namespace

FontStream* OpenCallbackStream(FontMemory* memory, void* readContext, FontReadFn readFn, uint32_t length,
                               int32_t* errorOut)
{
    return RunEntryPoint(memory, errorOut, static_cast<FontStream*>(nullptr), [&] {
        FontStream* stream = NewStream(memory, FontAlloc(memory, sizeof(FontStream)));
        stream->readFn = readFn;
        stream->readContext = readContext;
        stream->end = length;
        stream->kind = kStreamCallback;
        return stream;
    });
}

FontStream* OpenMemoryStream(FontMemory* memory, const void* bytes, uint32_t length, int32_t* errorOut)
{
    return RunEntryPoint(memory, errorOut, static_cast<FontStream*>(nullptr), [&] {
        FontStream* stream = NewStream(memory, FontAlloc(memory, sizeof(FontStream)));
        stream->data = static_cast<const uint8_t*>(bytes);
        stream->end = length;
        stream->kind = kStreamMemory;
        return stream;
    });
}

FontStream* OpenSubStream(FontMemory* memory, FontStream* parent, uint64_t offset, uint64_t length,
                          bool useScratch, int32_t* errorOut)
{
    return RunEntryPoint(memory, errorOut, static_cast<FontStream*>(nullptr), [&] {
        if (uint64_t(parent->base) + offset + length > parent->end || offset > parent->end ||
            length > parent->end) {
            RaiseFontError(memory, kFontErrorBadFont);
        }
        void* record = useScratch ? GetScratch(memory, sizeof(FontStream), kScratchSubStream)
                                  : FontAlloc(memory, sizeof(FontStream));
        FontStream* stream = NewStream(memory, record);
        stream->data = StreamReadsMemory(parent) ? parent->data : nullptr;
        stream->readFn = parent->readFn;
        stream->readContext = parent->readContext;
        stream->base = parent->base + uint32_t(offset);
        stream->position = stream->base;
        stream->end = stream->base + uint32_t(length);
        stream->kind = kStreamSub;
        FillCache(stream, uint32_t(length));
        return stream;
    });
}

void CloseStream(FontStream* stream, int32_t* errorOut)
{
    if (stream == nullptr) {
        return;
    }
    FontMemory* memory = stream->memory;
    RunEntryPoint(memory, errorOut, [&] {
        if (stream->kind == kStreamLoadedCallback) {
            FontFree(memory, const_cast<uint8_t*>(stream->data));
        }
        ReleaseScratch(memory, stream, kScratchSubStream);
    });
}

const uint8_t* GetWholeData(FontStream* stream)
{
    if (stream->readFn != nullptr && !StreamReadsMemory(stream)) {
        // The callback takes a signed count.
        if (stream->end > 0x7FFFFFFF) {
            RaiseFontError(stream->memory, kFontErrorBadFont);
        }
        uint8_t* block = static_cast<uint8_t*>(FontAlloc(stream->memory, stream->end));
        stream->kind = kStreamLoadedCallback;
        stream->data = block;
        CallReadFn(stream, block, 0, stream->end);
    }
    return stream->data + stream->base;
}

uint32_t SeekStream(FontStream* stream, uint64_t offset)
{
    const uint64_t position = uint64_t(stream->base) + offset;
    stream->position = position > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(position);
    if (stream->position < stream->cacheStart) {
        stream->cacheCount = 0;
        stream->cacheStart = 0;
    }
    return stream->position;
}

uint32_t TellStream(const FontStream* stream)
{
    return stream->position - stream->base;
}

uint32_t RewindStream(FontStream* stream)
{
    return SeekStream(stream, 0);
}

uint32_t StreamLength(const FontStream* stream)
{
    return stream->end - stream->base;
}

uint32_t StreamBytesLeft(const FontStream* stream)
{
    return stream->position < stream->end ? stream->end - stream->position : 0;
}

uint8_t ReadByte(FontStream* stream)
{
    uint8_t value = 0;
    ReadValueBytes(stream, &value, 1);
    return value;
}

int16_t ReadI16(FontStream* stream)
{
    uint8_t bytes[2];
    ReadValueBytes(stream, bytes, 2);
    return int16_t(uint16_t((bytes[0] << 8) | bytes[1]));
}

uint16_t ReadU16(FontStream* stream)
{
    const uint16_t high = ReadByte(stream);
    return uint16_t((high << 8) | ReadByte(stream));
}

uint32_t ReadU24(FontStream* stream)
{
    uint8_t bytes[3];
    ReadValueBytes(stream, bytes, 3);
    return (uint32_t(bytes[0]) << 16) | (uint32_t(bytes[1]) << 8) | bytes[2];
}

uint32_t ReadU32(FontStream* stream)
{
    uint8_t bytes[4];
    ReadValueBytes(stream, bytes, 4);
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

uint32_t ReadOffset32(FontStream* stream)
{
    uint32_t value = 0;
    for (int index = 0; index < 4; ++index) {
        value = (value << 8) | ReadByte(stream);
    }
    return value;
}

uint32_t ReadVarUInt(FontStream* stream)
{
    uint32_t value = 0;
    uint32_t shift = 0;
    uint8_t byte = 0;
    do {
        byte = ReadByte(stream);
        if (shift < 32) {
            value |= uint32_t(byte & 0x7F) << shift;
        }
        shift += 7;
    } while ((byte & 0x80) != 0);
    return value;
}

void ReadBytes(FontStream* stream, void* destination, int32_t count)
{
    if (count <= 0) {
        return;
    }
    if (stream->position > stream->end) {
        RaiseFontError(stream->memory, kFontErrorBadFont);
    }
    const uint32_t left = stream->end - stream->position;
    const uint32_t wanted = uint32_t(count);
    const uint32_t available = wanted < left ? wanted : left;
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    if (StreamReadsMemory(stream)) {
        std::memcpy(bytes, stream->data + stream->position, available);
    } else {
        CallReadFn(stream, bytes, stream->position, available);
    }
    std::memset(bytes + available, 0, wanted - available);
    stream->position += available;
}

void FillCache(FontStream* stream, uint32_t request)
{
    if (stream->readFn == nullptr || StreamReadsMemory(stream)) {
        return;
    }
    const uint32_t count = request < kFontStreamCacheSize ? request : kFontStreamCacheSize;
    CallReadFn(stream, stream->cache, stream->position, count);
    stream->data = stream->cache;
    stream->cacheStart = stream->position;
    stream->cacheCount = count;
    stream->refillHint = request >= kFontStreamCacheSize ? int32_t(request - kFontStreamCacheSize) : 0;
}

}  // namespace nYXFontEngine
