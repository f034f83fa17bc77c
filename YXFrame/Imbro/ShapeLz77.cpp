// The shape-file LZ77 codec: a greedy compressor over hash chains and a
// decompressor that stays inside the room and the stream it is given.

#include "YXFrame/Imbro/ShapeLz77.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kLz77HeadEntries = 65536;
constexpr size_t kLz77ChainEntries = 131072;
constexpr size_t kLz77ChainMask = kLz77ChainEntries - 1;
constexpr size_t kLz77FarthestBack = 131071;
constexpr size_t kLz77LongestMatch = 1028;
constexpr size_t kLz77LongRunLiterals = 112;
constexpr size_t kLz77LongSizeFrom = 16777216;

uint32_t Lz77ReadBigEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

uint32_t Lz77Hash(const uint8_t* at)
{
    return ((uint32_t(at[0]) << 8) | at[2]) ^ (uint32_t(at[1]) << 4);
}

// Bytes of the command that codes a match; the command form follows from it.
size_t Lz77MatchCost(size_t distance, size_t length)
{
    const size_t back = distance - 1;
    if (back < 1024 && length <= 10) {
        return 2;
    }
    if ((back < 1024 || back < 16384) && length <= 67) {
        return 3;
    }
    return 4;
}

class cLz77Writer {
public:
    explicit cLz77Writer(uint8_t* out) : mOut(out) {}

    size_t Length() const { return mLength; }
    void Byte(uint32_t value) { mOut[mLength++] = uint8_t(value); }
    void Bytes(const uint8_t* bytes, size_t count)
    {
        if (count == 0) {
            return;
        }
        std::memcpy(mOut + mLength, bytes, count);
        mLength += count;
    }

    // Writes literal runs of multiples of four (at most 112 each) until
    // fewer than four literals are pending; returns how many remain.
    size_t FlushRuns(const uint8_t* literals, size_t count)
    {
        while (count >= 4) {
            const size_t run = std::min(count & ~size_t(3), kLz77LongRunLiterals);
            Byte(0xE0 + uint32_t(run / 4 - 1));
            Bytes(literals, run);
            literals += run;
            count -= run;
        }
        return count;
    }

    void Match(size_t literalCount, const uint8_t* literals, size_t distance, size_t length)
    {
        const uint32_t back = uint32_t(distance - 1);
        const uint32_t literalBits = uint32_t(literalCount);
        switch (Lz77MatchCost(distance, length)) {
        case 2:
            Byte(((back >> 3) & 0x60) | (uint32_t(length - 3) << 2) | literalBits);
            Byte(back & 0xFF);
            break;
        case 3:
            Byte(0x80 | uint32_t(length - 4));
            Byte((literalBits << 6) | (back >> 8));
            Byte(back & 0xFF);
            break;
        default:
            Byte(0xC0 | ((back >> 12) & 0x10) | ((uint32_t(length - 5) >> 6) & 0x0C) | literalBits);
            Byte((back >> 8) & 0xFF);
            Byte(back & 0xFF);
            Byte(uint32_t(length - 5) & 0xFF);
            break;
        }
        Bytes(literals, literalCount);
    }

private:
    uint8_t* mOut;
    size_t mLength = 0;
};

} // namespace

bool lz77_is_stream(const uint8_t* bytes)
{
    const uint32_t id = Lz77ReadBigEndian(bytes, 2);
    return id == 0x10FB || id == 0x11FB || id == 0x90FB || id == 0x91FB;
}

// Header length and uncompressed size, or false when the header is not there.
static bool Lz77ReadHeader(const uint8_t* stream, size_t streamLength, size_t* headerLength, uint32_t* size)
{
    if (streamLength < 2 || !lz77_is_stream(stream)) {
        return false;
    }
    const uint32_t id = Lz77ReadBigEndian(stream, 2);
    const int sizeBytes = (id & 0x8000) != 0 ? 4 : 3;
    size_t at = 2;
    if ((id & 0x0100) != 0) {
        at += size_t(sizeBytes);
    }
    if (streamLength < at + size_t(sizeBytes)) {
        return false;
    }
    *size = Lz77ReadBigEndian(stream + at, sizeBytes);
    *headerLength = at + size_t(sizeBytes);
    return true;
}

int64_t lz77_stream_size(const uint8_t* stream, size_t streamLength)
{
    size_t headerLength = 0;
    uint32_t size = 0;
    return Lz77ReadHeader(stream, streamLength, &headerLength, &size) ? int64_t(size) : -1;
}

int64_t lz77_decompress(uint8_t* destination, size_t capacity, const uint8_t* stream, size_t streamLength,
                        size_t* consumed)
{
    size_t in = 0;
    uint32_t size = 0;
    if (!Lz77ReadHeader(stream, streamLength, &in, &size)) {
        return -1;
    }
    size_t out = 0;
    for (;;) {
        if (in >= streamLength) {
            return -1;
        }
        const uint32_t b = stream[in];
        size_t commandLength = 1;
        size_t literals = 0;
        size_t matchLength = 0;
        size_t distance = 0;
        bool last = false;
        if (b < 0x80) {
            commandLength = 2;
        } else if (b < 0xC0) {
            commandLength = 3;
        } else if (b < 0xE0) {
            commandLength = 4;
        }
        if (streamLength - in < commandLength) {
            return -1;
        }
        const uint8_t* command = stream + in;
        if (b < 0x80) {
            literals = b & 3;
            matchLength = ((b >> 2) & 7) + 3;
            distance = ((b & 0x60) << 3) + command[1] + 1;
        } else if (b < 0xC0) {
            literals = command[1] >> 6;
            matchLength = (b & 0x3F) + 4;
            distance = (((command[1] & 0x3F) << 8) | command[2]) + 1;
        } else if (b < 0xE0) {
            literals = b & 3;
            matchLength = ((b & 0x0C) << 6) + command[3] + 5;
            distance = (((b & 0x10) << 12) | (uint32_t(command[1]) << 8) | command[2]) + 1;
        } else if (b < 0xFC) {
            literals = ((b & 0x1F) + 1) * 4;
        } else {
            literals = b & 3;
            last = true;
        }
        in += commandLength;
        if (streamLength - in < literals || capacity - out < literals) {
            return -1;
        }
        if (literals != 0) {
            std::memcpy(destination + out, stream + in, literals);
        }
        in += literals;
        out += literals;
        if (last) {
            break;
        }
        if (matchLength != 0) {
            if (distance > out || capacity - out < matchLength) {
                return -1;
            }
            // Byte by byte: the source may overlap the bytes being written.
            for (size_t i = 0; i < matchLength; ++i, ++out) {
                destination[out] = destination[out - distance];
            }
        }
    }
    if (consumed != nullptr) {
        *consumed = in;
    }
    return int64_t(size);
}

size_t lz77_bound(size_t length)
{
    return length + length / kLz77LongRunLiterals + 16;
}

size_t lz77_compress(uint8_t* destination, const uint8_t* source, size_t length)
{
    cLz77Writer writer(destination);
    if (length < kLz77LongSizeFrom) {
        writer.Byte(0x10);
        writer.Byte(0xFB);
        writer.Byte(uint32_t(length >> 16));
    } else {
        writer.Byte(0x90);
        writer.Byte(0xFB);
        writer.Byte(uint32_t(length >> 24));
        writer.Byte(uint32_t(length >> 16));
    }
    writer.Byte(uint32_t(length >> 8));
    writer.Byte(uint32_t(length));

    std::unique_ptr<int32_t[]> heads(new (std::nothrow) int32_t[kLz77HeadEntries]);
    std::unique_ptr<int32_t[]> chain(new (std::nothrow) int32_t[kLz77ChainEntries]);
    if (heads == nullptr || chain == nullptr) {
        return writer.Length();
    }
    std::fill(heads.get(), heads.get() + kLz77HeadEntries, -1);
    std::fill(chain.get(), chain.get() + kLz77ChainEntries, -1);
    auto enter = [&](size_t position) {
        const uint32_t hash = Lz77Hash(source + position);
        chain[position & kLz77ChainMask] = heads[hash];
        heads[hash] = int32_t(position);
    };

    size_t literalStart = 0; // first pending literal
    size_t position = 0;
    // Matches stop four bytes short of the end, so the last four bytes
    // always leave as literals.
    while (length - position >= 4) {
        const size_t longest = std::min(kLz77LongestMatch, length - position - 4);
        size_t bestLength = 0;
        size_t bestDistance = 0;
        size_t bestCost = 0;
        for (int32_t candidate = heads[Lz77Hash(source + position)];
             candidate >= 0 && position - size_t(candidate) <= kLz77FarthestBack;
             candidate = chain[size_t(candidate) & kLz77ChainMask]) {
            const uint8_t* earlier = source + candidate;
            const uint8_t* here = source + position;
            if (bestLength >= longest || earlier[bestLength] != here[bestLength]) {
                continue;
            }
            size_t matched = 0;
            while (matched < longest && earlier[matched] == here[matched]) {
                ++matched;
            }
            const size_t distance = position - size_t(candidate);
            const size_t cost = Lz77MatchCost(distance, matched);
            if (int64_t(matched) - int64_t(cost) > int64_t(bestLength) - int64_t(bestCost)) {
                bestLength = matched;
                bestDistance = distance;
                bestCost = cost;
                if (matched > 1027) {
                    break;
                }
            }
        }
        if (bestLength > bestCost) {
            const size_t left =
                writer.FlushRuns(source + literalStart, position - literalStart);
            writer.Match(left, source + position - left, bestDistance, bestLength);
            for (size_t covered = 0; covered < bestLength; ++covered) {
                enter(position + covered);
            }
            position += bestLength;
            literalStart = position;
        } else {
            enter(position);
            ++position;
        }
    }
    const size_t left = writer.FlushRuns(source + literalStart, length - literalStart);
    writer.Byte(0xFC | uint32_t(left));
    writer.Bytes(source + length - left, left);
    return writer.Length();
}
