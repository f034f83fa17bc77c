#include "YXFrame/Persist/PackageCompression.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Block layout.
constexpr uint32_t kPrefixSize = 4;
constexpr uint32_t kHeaderSize = 5;
constexpr uint32_t kSizeFieldSize = 3;
constexpr uint8_t kHeaderFlags = 0x10;
constexpr uint8_t kSignatureByte = 0xFB;
constexpr uint8_t kFlagCompressedSize = 0x01;
constexpr uint32_t kSignature = 0x10FB;
constexpr uint32_t kSignatureWithCompressedSize = 0x11FB;

// Commands.
constexpr uint8_t kFirstThreeByteCommand = 0x80;
constexpr uint8_t kFirstFourByteCommand = 0xC0;
constexpr uint8_t kFirstLiteralRun = 0xE0;
constexpr uint8_t kFirstEndCommand = 0xFC;
constexpr uint32_t kMaxLiteralRun = 112;

// Matching.
constexpr uint32_t kHashSlots = 65536;
constexpr uint32_t kLinkSlots = 131072;
constexpr uint32_t kLinkMask = kLinkSlots - 1;
constexpr uint32_t kWindowSize = 131071;
constexpr uint32_t kMaxMatchLength = 1028;

uint32_t ReadBigEndian24(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 16) | (uint32_t(bytes[1]) << 8) | uint32_t(bytes[2]);
}

uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
           (uint32_t(bytes[3]) << 24);
}

// Writes commands and copies literal bytes into the destination.
class cCommandWriter {
public:
    cCommandWriter(const uint8_t* source, uint8_t* output) : mSource(source), mOutput(output) {}

    // Emits literal runs while more than 3 literals are pending, each the
    // largest multiple of 4 not above the pending count, capped at 112. The
    // 0 to 3 bytes left ride on the next copy or end command.
    void FlushLiterals(uint32_t& literalStart, uint32_t& literalCount)
    {
        while (literalCount > 3) {
            uint32_t runLength = literalCount & ~3u;
            if (runLength > kMaxLiteralRun) {
                runLength = kMaxLiteralRun;
            }
            Put(uint8_t(kFirstLiteralRun + runLength / 4 - 1));
            PutLiterals(literalStart, runLength);
            literalStart += runLength;
            literalCount -= runLength;
        }
    }

    // A copy of length bytes from offset + 1 bytes back, in the form of cost
    // commandBytes, carrying the literalCount (0..3) bytes at literalStart.
    void PutCopy(uint32_t commandBytes, uint32_t length, uint32_t offset, uint32_t literalStart,
                 uint32_t literalCount)
    {
        if (commandBytes == 2) {
            Put(uint8_t(((offset >> 8) << 5) | ((length - 3) << 2) | literalCount));
            Put(uint8_t(offset & 0xFF));
        } else if (commandBytes == 3) {
            Put(uint8_t(kFirstThreeByteCommand | (length - 4)));
            Put(uint8_t((literalCount << 6) | (offset >> 8)));
            Put(uint8_t(offset & 0xFF));
        } else {
            Put(uint8_t(kFirstFourByteCommand | ((offset >> 16) << 4) | (((length - 5) >> 8) << 2) |
                        literalCount));
            Put(uint8_t((offset >> 8) & 0xFF));
            Put(uint8_t(offset & 0xFF));
            Put(uint8_t((length - 5) & 0xFF));
        }
        PutLiterals(literalStart, literalCount);
    }

    void PutEnd(uint32_t literalStart, uint32_t literalCount)
    {
        Put(uint8_t(kFirstEndCommand + literalCount));
        PutLiterals(literalStart, literalCount);
    }

    uint32_t Written() const { return mWritten; }

private:
    void Put(uint8_t byte) { mOutput[mWritten++] = byte; }

    void PutLiterals(uint32_t start, uint32_t count)
    {
        if (count > 0) {
            std::memcpy(mOutput + mWritten, mSource + start, count);
            mWritten += count;
        }
    }

    const uint8_t* mSource;
    uint8_t* mOutput;
    uint32_t mWritten = 0;
};

// The hash chains of one Compress call: for every 3-byte prefix the newest
// position that starts with it, and for every position the previous one with
// the same hash.
class cMatchFinder {
public:
    cMatchFinder(const uint8_t* source, uint32_t sourceLength)
        : mSource(source), mSourceLength(sourceLength)
    {
    }

    bool Allocate()
    {
        mHeads.reset(new (std::nothrow) int32_t[kHashSlots]);
        mLinks.reset(new (std::nothrow) int32_t[kLinkSlots]);
        if (!mHeads || !mLinks) {
            return false;
        }
        for (uint32_t slot = 0; slot < kHashSlots; ++slot) {
            mHeads[slot] = -1;
        }
        // Links are always written before they are read: no clearing.
        return true;
    }

    // Near the end of the source fewer than three bytes remain; the missing
    // ones count as 0. No match is taken at those positions, so their hash
    // never changes the output.
    uint32_t Hash(uint32_t position) const
    {
        const uint32_t first = mSource[position];
        const uint32_t second = position + 1 < mSourceLength ? mSource[position + 1] : 0;
        const uint32_t third = position + 2 < mSourceLength ? mSource[position + 2] : 0;
        return ((first << 8) | third) ^ (second << 4);
    }

    void Insert(uint32_t position, uint32_t hash)
    {
        mLinks[position & kLinkMask] = mHeads[hash];
        mHeads[hash] = int32_t(position);
    }

    // The best match at position for at most maxLength bytes, searched from
    // the newest candidate to the oldest within the window. A candidate is
    // taken only when its length less its command cost beats the best so
    // far, so ties keep the nearer one. Answers false when nothing beats a
    // literal; otherwise sets the length, the command cost (2, 3 or 4 bytes)
    // and the distance less one.
    bool FindMatch(uint32_t position, uint32_t hash, uint32_t maxLength, uint32_t& bestLength,
                   uint32_t& bestCost, uint32_t& bestOffset) const
    {
        const int64_t windowStart = position > kWindowSize ? int64_t(position - kWindowSize) : 0;
        const uint8_t* const current = mSource + position;
        bestLength = 2;
        bestCost = 2;
        bestOffset = 0;
        for (int64_t candidate = mHeads[hash]; candidate >= windowStart;
             candidate = mLinks[uint32_t(candidate) & kLinkMask]) {
            const uint8_t* const earlier = mSource + candidate;
            // One comparison at the best length rejects most candidates.
            if (bestLength >= maxLength || current[bestLength] != earlier[bestLength]) {
                continue;
            }
            uint32_t length = 0;
            while (length < maxLength && current[length] == earlier[length]) {
                ++length;
            }
            if (length <= bestLength) {
                continue;
            }
            const uint32_t offset = position - uint32_t(candidate) - 1;
            uint32_t cost = 4;
            if (offset <= 1023 && length <= 10) {
                cost = 2;
            } else if (offset <= 16383 && length <= 67) {
                cost = 3;
            }
            if (int64_t(length) - cost > int64_t(bestLength) - bestCost) {
                bestLength = length;
                bestCost = cost;
                bestOffset = offset;
                // Once the best is as long as a match can be here, every
                // older candidate fails the quick test: stop walking.
                if (length >= maxLength) {
                    break;
                }
            }
        }
        return bestLength > bestCost;
    }

private:
    const uint8_t* mSource;
    uint32_t mSourceLength;
    std::unique_ptr<int32_t[]> mHeads;
    std::unique_ptr<int32_t[]> mLinks;
};

} // namespace

cJBFastCompression3::~cJBFastCompression3() = default;

bool cJBFastCompression3::Compress(const void* source, uint32_t sourceLength, void* destination,
                                   uint32_t& outLength)
{
    outLength = 0;
    if (sourceLength > kMaxSourceLength) {
        return false;
    }
    const uint8_t* const bytes = static_cast<const uint8_t*>(source);
    uint8_t* const block = static_cast<uint8_t*>(destination);

    // Header: flags, signature, source length as 24 bits big-endian. The
    // length prefix is filled in at the end.
    block[kPrefixSize + 0] = kHeaderFlags;
    block[kPrefixSize + 1] = kSignatureByte;
    block[kPrefixSize + 2] = uint8_t(sourceLength >> 16);
    block[kPrefixSize + 3] = uint8_t(sourceLength >> 8);
    block[kPrefixSize + 4] = uint8_t(sourceLength);

    cMatchFinder finder(bytes, sourceLength);
    if (!finder.Allocate()) {
        return false;
    }
    const bool fastMode = (mFastMode & 1) != 0;
    cCommandWriter writer(bytes, block + kPrefixSize + kHeaderSize);

    uint32_t position = 0;
    uint32_t remaining = sourceLength;
    uint32_t literalStart = 0;
    uint32_t literalCount = 0;
    while (remaining > 0) {
        const uint32_t maxLength = remaining <= kMaxMatchLength ? remaining : kMaxMatchLength;
        const uint32_t hash = finder.Hash(position);
        uint32_t matchLength = 0;
        uint32_t matchCost = 0;
        uint32_t matchOffset = 0;
        if (!finder.FindMatch(position, hash, maxLength, matchLength, matchCost, matchOffset)) {
            finder.Insert(position, hash);
            ++literalCount;
            ++position;
            --remaining;
            continue;
        }
        writer.FlushLiterals(literalStart, literalCount);
        writer.PutCopy(matchCost, matchLength, matchOffset, literalStart, literalCount);
        // Fast mode enters only the match's start; otherwise every position
        // the match covers joins its chain.
        finder.Insert(position, hash);
        if (!fastMode) {
            for (uint32_t covered = position + 1; covered < position + matchLength; ++covered) {
                finder.Insert(covered, finder.Hash(covered));
            }
        }
        position += matchLength;
        remaining -= matchLength;
        literalStart = position;
        literalCount = 0;
    }
    writer.FlushLiterals(literalStart, literalCount);
    writer.PutEnd(literalStart, literalCount);

    const uint32_t blockLength = kPrefixSize + kHeaderSize + writer.Written();
    block[0] = uint8_t(blockLength);
    block[1] = uint8_t(blockLength >> 8);
    block[2] = uint8_t(blockLength >> 16);
    block[3] = uint8_t(blockLength >> 24);
    outLength = blockLength;
    return true;
}

bool cJBFastCompression3::Decompress(const void* block, uint32_t blockLength, void* destination,
                                     uint32_t capacity, uint32_t& outLength)
{
    const uint8_t* const bytes = static_cast<const uint8_t*>(block);
    uint8_t* const output = static_cast<uint8_t*>(destination);

    // Header: flags and signature, the optional compressed size, the
    // decompressed size. The signature itself is IsValidCompressedData's
    // business.
    uint64_t position = kPrefixSize + 2;
    if (blockLength < position) {
        return false;
    }
    if (bytes[kPrefixSize] & kFlagCompressedSize) {
        position += kSizeFieldSize;
    }
    if (position + kSizeFieldSize > blockLength) {
        return false;
    }
    const uint32_t declaredSize = ReadBigEndian24(bytes + position);
    position += kSizeFieldSize;

    uint64_t produced = 0;
    for (;;) {
        if (position >= blockLength) {
            return false;
        }
        const uint8_t b0 = bytes[position];
        uint32_t commandBytes = 1;
        uint32_t literalCount = 0;
        uint32_t copyLength = 0;
        uint32_t distance = 0;
        bool end = false;
        if (b0 < kFirstThreeByteCommand) {
            commandBytes = 2;
        } else if (b0 < kFirstFourByteCommand) {
            commandBytes = 3;
        } else if (b0 < kFirstLiteralRun) {
            commandBytes = 4;
        }
        if (position + commandBytes > blockLength) {
            return false;
        }
        const uint8_t* const command = bytes + position;
        if (b0 < kFirstThreeByteCommand) {
            literalCount = b0 & 0x03;
            copyLength = ((b0 >> 2) & 0x07) + 3;
            distance = ((b0 >> 5) & 0x03) * 256 + command[1] + 1;
        } else if (b0 < kFirstFourByteCommand) {
            literalCount = command[1] >> 6;
            copyLength = (b0 & 0x3F) + 4;
            distance = (command[1] & 0x3F) * 256 + command[2] + 1;
        } else if (b0 < kFirstLiteralRun) {
            literalCount = b0 & 0x03;
            copyLength = ((b0 >> 2) & 0x03) * 256 + command[3] + 5;
            distance = ((b0 >> 4) & 0x01) * 65536 + command[1] * 256 + command[2] + 1;
        } else if (b0 < kFirstEndCommand) {
            literalCount = ((b0 & 0x1F) + 1) * 4;
        } else {
            literalCount = b0 & 0x03;
            end = true;
        }
        position += commandBytes;

        if (produced + literalCount + copyLength > capacity) {
            return false;
        }
        if (position + literalCount > blockLength) {
            return false;
        }
        if (literalCount > 0) {
            std::memcpy(output + produced, bytes + position, literalCount);
            position += literalCount;
            produced += literalCount;
        }
        if (copyLength > 0) {
            if (distance > produced) {
                return false;
            }
            // Byte by byte: when the distance is below the length the copy
            // repeats the bytes it has just written.
            uint8_t* target = output + produced;
            const uint8_t* from = target - distance;
            for (uint32_t copied = 0; copied < copyLength; ++copied) {
                target[copied] = from[copied];
            }
            produced += copyLength;
        }
        if (end) {
            break;
        }
    }

    // A stream that stops short (or runs long) of the declared size would
    // hand the caller bytes it never wrote.
    if (produced != declaredSize) {
        return false;
    }
    outLength = declaredSize;
    return true;
}

uint32_t cJBFastCompression3::GetMaxCompressedSize(uint32_t sourceLength)
{
    return sourceLength * 15 / 10 + 1024;
}

uint32_t cJBFastCompression3::GetCompressedSize(const void* block)
{
    return ReadLittleEndian32(static_cast<const uint8_t*>(block));
}

uint32_t cJBFastCompression3::GetDecompressedSize(const void* block)
{
    const uint8_t* const header = static_cast<const uint8_t*>(block) + kPrefixSize;
    const uint32_t signature = (uint32_t(header[0]) << 8) | header[1];
    return ReadBigEndian24(header + (signature == kSignature ? 2 : 5));
}

void cJBFastCompression3::GetVersion(cIYXString& version)
{
    version.FromChar("0.90");
}

void cJBFastCompression3::SetFastMode(uint8_t fastMode)
{
    mFastMode = fastMode;
}

bool cJBFastCompression3::IsValidCompressedData(const void* block, uint32_t blockLength)
{
    if (blockLength <= 6) {
        return false;
    }
    const uint8_t* const bytes = static_cast<const uint8_t*>(block);
    const uint32_t signature = (uint32_t(bytes[kPrefixSize]) << 8) | bytes[kPrefixSize + 1];
    uint32_t headerEnd = 0;
    if (signature == kSignature) {
        headerEnd = kPrefixSize + kHeaderSize;
    } else if (signature == kSignatureWithCompressedSize) {
        headerEnd = kPrefixSize + kHeaderSize + kSizeFieldSize;
    } else {
        return false;
    }
    if (headerEnd > blockLength) {
        return false;
    }
    return GetCompressedSize(block) <= kMaxValidSize && GetDecompressedSize(block) <= kMaxValidSize;
}
