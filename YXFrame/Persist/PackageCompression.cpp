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
constexpr uint32_t kHashSlots = 262144;
constexpr uint32_t kLinkSlots = 131072;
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

void CopyWord64(uint8_t* target, const uint8_t* from)
{
    std::memcpy(target, from, 8);
}

void CopyWord32(uint8_t* target, const uint8_t* from)
{
    std::memcpy(target, from, 4);
}

// Copies count literal bytes (the command's bounds are checked already). A
// last word that overlaps the one before it writes the same bytes again, so
// nothing past the run's end is ever touched.
void CopyLiterals(uint8_t* target, const uint8_t* from, uint32_t count)
{
    if (count >= 8) {
        uint32_t copied = 0;
        for (; copied + 8 < count; copied += 8) {
            CopyWord64(target + copied, from + copied);
        }
        CopyWord64(target + count - 8, from + count - 8);
    } else if (count >= 4) {
        CopyWord32(target, from);
        CopyWord32(target + count - 4, from + count - 4);
    } else {
        for (uint32_t copied = 0; copied < count; ++copied) {
            target[copied] = from[copied];
        }
    }
}

// Repeats length bytes from distance back. When the distance is below the
// length the copy reads bytes it has just written, as if copied one by one.
// Words are copied only when every byte a word reads lies at least a word
// behind the one it writes, so each read sees final output; a last word that
// overlaps the one before it writes the same bytes again.
void CopyMatch(uint8_t* target, uint32_t distance, uint32_t length)
{
    const uint8_t* const from = target - distance;
    if (distance >= 8) {
        if (length >= 8) {
            uint32_t copied = 0;
            for (; copied + 8 < length; copied += 8) {
                CopyWord64(target + copied, from + copied);
            }
            CopyWord64(target + length - 8, from + length - 8);
        } else if (length >= 4) {
            CopyWord32(target, from);
            CopyWord32(target + length - 4, from + length - 4);
        } else {
            std::memcpy(target, from, length);
        }
    } else if (distance == 1) {
        std::memset(target, *from, length);
    } else if (distance >= 4 && length >= 4 && length <= 8) {
        CopyWord32(target, from);
        CopyWord32(target + length - 4, from + length - 4);
    } else if (length >= 16) {
        // A short distance repeats a pattern of that many bytes, which also
        // repeats at every multiple of it. Past the first few bytes (copied
        // one by one) the copy reads from the first multiple of at least a
        // word back.
        const uint32_t wide = distance * ((8 + distance - 1) / distance);
        uint32_t copied = 0;
        for (; copied < wide - distance; ++copied) {
            target[copied] = from[copied];
        }
        const uint8_t* const wideFrom = target - wide;
        for (; copied + 8 < length; copied += 8) {
            CopyWord64(target + copied, wideFrom + copied);
        }
        CopyWord64(target + length - 8, wideFrom + length - 8);
    } else {
        for (uint32_t copied = 0; copied < length; ++copied) {
            target[copied] = from[copied];
        }
    }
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

// Words are read in the host's byte order: they only ever feed hashes of
// prefixes and comparisons for equality.
uint32_t LoadWord32(const uint8_t* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

uint64_t LoadWord64(const uint8_t* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

// The number of leading bytes two stretches share, at most limit. Compares
// eight bytes at a time; the first differing byte is the lowest set byte of
// the difference on a little-endian host and the highest on a big-endian one.
uint32_t CommonLength(const uint8_t* first, const uint8_t* second, uint32_t limit)
{
    uint32_t length = 0;
    while (length + 8 <= limit) {
        const uint64_t difference = LoadWord64(first + length) ^ LoadWord64(second + length);
        if (difference != 0) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            return length + uint32_t(__builtin_clzll(difference)) / 8;
#else
            return length + uint32_t(__builtin_ctzll(difference)) / 8;
#endif
        }
        length += 8;
    }
    while (length < limit && first[length] == second[length]) {
        ++length;
    }
    return length;
}

// The command bytes a copy of length bytes from offset + 1 back costs: the
// smallest command form whose fields hold both.
uint32_t CopyCost(uint32_t offset, uint32_t length)
{
    if (offset <= 1023 && length <= 10) {
        return 2;
    }
    if (offset <= 16383 && length <= 67) {
        return 3;
    }
    return 4;
}

uint32_t ShiftForSlots(uint32_t slots)
{
    uint32_t shift = 32;
    while (slots > 1) {
        slots >>= 1;
        --shift;
    }
    return shift;
}

// Chains of earlier positions that share a hash of their first bytes, newest
// first: heads hold the newest position per hash, links the previous one per
// position. Each entry also holds 8 more bits of the prefix of the position
// it names, so most positions that only share the hash are passed over
// without reading the source at them or a second table. An entry is
// (position + 1) << 8 | tag, 0 for none: positions have 24 bits. Positions
// index links modulo its size, which is at least the window, so a position's
// link stays intact while the position is in reach.
class cPositionChains {
public:
    bool Allocate(uint32_t headSlots, uint32_t linkSlots)
    {
        mHeads.reset(new (std::nothrow) uint32_t[headSlots]());
        mLinks.reset(new (std::nothrow) uint32_t[linkSlots]);
        if (!mHeads || !mLinks) {
            return false;
        }
        // Links are always written before they are read: no clearing.
        mLinkMask = linkSlots - 1;
        mShift = ShiftForSlots(headSlots);
        return true;
    }

    uint32_t Slot(uint32_t prefix) const { return (prefix * 2654435761u) >> mShift; }
    static uint32_t Tag(uint32_t prefix) { return (prefix * 0x85EBCA77u) >> 24; }
    static int32_t PositionOf(uint32_t entry) { return int32_t(entry >> 8) - 1; }
    static uint32_t TagOf(uint32_t entry) { return entry & 0xFF; }
    uint32_t Head(uint32_t prefix) const { return mHeads[Slot(prefix)]; }
    void PrefetchHead(uint32_t prefix) const { __builtin_prefetch(&mHeads[Slot(prefix)]); }
    // The entry of the position entered before the given one with its hash.
    uint32_t Next(int32_t position) const { return mLinks[uint32_t(position) & mLinkMask]; }

    void Insert(uint32_t position, uint32_t prefix)
    {
        const uint32_t slot = Slot(prefix);
        mLinks[position & mLinkMask] = mHeads[slot];
        mHeads[slot] = ((position + 1) << 8) | Tag(prefix);
    }

private:
    std::unique_ptr<uint32_t[]> mHeads;
    std::unique_ptr<uint32_t[]> mLinks;
    uint32_t mLinkMask = 0;
    uint32_t mShift = 32;
};

// The match search of one Compress call.
//
// The coder takes, among all entered positions within the window, the copy
// whose length less its command cost is largest, and of equal ones the
// nearest; nothing when no copy gains over literals. That choice does not
// depend on the order candidates are examined in, so the search may look
// where the best must be first and stop as soon as no remaining candidate
// could win.
//
// A copy of exactly 3 bytes gains something only from at most 1,024 bytes
// back (farther, its command costs 3 bytes). So the main chains link
// positions by their first 4 bytes across the whole window, and small near
// chains link them by their first 3 bytes over the last 1,024 positions
// only; those are walked only when the main chains found nothing better
// than a 3-byte copy could be. Both hold exactly the entered positions that
// have enough bytes left for their prefix.
class cMatchFinder {
public:
    cMatchFinder(const uint8_t* source, uint32_t sourceLength)
        : mSource(source), mSourceLength(sourceLength)
    {
    }

    // Table sizes follow the source: small records do not pay for clearing
    // tables sized for the whole window.
    bool Allocate()
    {
        uint32_t linkSlots = 64;
        while (linkSlots < mSourceLength && linkSlots < kLinkSlots) {
            linkSlots <<= 1;
        }
        const uint32_t headSlots = linkSlots * 2 < kHashSlots ? linkSlots * 2 : kHashSlots;
        const uint32_t nearSlots = linkSlots < kNearSlots ? linkSlots : kNearSlots;
        return mMainChains.Allocate(headSlots, linkSlots) && mNearChains.Allocate(nearSlots * 4, nearSlots);
    }

    // Enters position into the chains of the prefixes the source holds in
    // full from it.
    void Insert(uint32_t position)
    {
        const uint32_t left = mSourceLength - position;
        if (left >= 4) {
            mMainChains.Insert(position, LoadWord32(mSource + position));
        }
        if (left >= 3) {
            mNearChains.Insert(position, ThreeByteKey(position));
        }
    }

    // Enters the positions from first up to end, loading the heads of a few
    // ahead while entering the ones before: each lands in a random place of
    // the table.
    void InsertRange(uint32_t first, uint32_t end)
    {
        constexpr uint32_t kAhead = 24;
        for (uint32_t ahead = first; ahead < end && ahead < first + kAhead; ++ahead) {
            Prefetch(ahead);
        }
        for (uint32_t position = first; position < end; ++position) {
            if (position + kAhead < end) {
                Prefetch(position + kAhead);
            }
            Insert(position);
        }
    }

    // Starts loading the main chains' head for position, which a search or
    // an insertion there will read: that load is the search's first wait.
    void Prefetch(uint32_t position) const
    {
        if (mSourceLength - position >= 4) {
            mMainChains.PrefetchHead(LoadWord32(mSource + position));
        }
    }

    // The best copy at position for at most maxLength bytes. Answers false
    // when nothing beats a literal; otherwise sets the length, the command
    // cost (2, 3 or 4 bytes) and the distance less one.
    bool FindMatch(uint32_t position, uint32_t maxLength, uint32_t& bestLength, uint32_t& bestCost,
                   uint32_t& bestOffset) const
    {
        if (maxLength < 3) {
            return false;
        }
        sCandidateSearch search(mSource, position, maxLength);
        if (maxLength >= 4) {
            search.Walk(mMainChains, LoadWord32(mSource + position), maxLength, kWindowSize);
        }
        search.Walk(mNearChains, ThreeByteKey(position), 3, kNearSlots);
        if (search.mScore <= 0) {
            return false;
        }
        bestLength = search.mLength;
        bestCost = search.mCost;
        bestOffset = search.mOffset;
        return true;
    }

private:
    // The near chains' reach: a 2-byte command reaches 1,024 bytes back.
    static constexpr uint32_t kNearSlots = 1024;

    // The best candidate so far, by score (length less cost), then by
    // nearness. A score of 0 stands for none: a copy must gain something.
    struct sCandidateSearch {
        sCandidateSearch(const uint8_t* source, uint32_t position, uint32_t maxLength)
            : mSource(source), mCurrent(source + position), mPosition(position), mMaxLength(maxLength)
        {
        }

        // Examines the chain of the prefix, newest first, no farther than
        // window bytes back, for copies of at most reach bytes (longer ones
        // were examined already). Stops at the window's edge or once no
        // candidate this far back could win.
        void Walk(const cPositionChains& chains, uint32_t prefix, uint32_t reach, uint32_t window)
        {
            const int32_t windowStart = mPosition > window ? int32_t(mPosition - window) : 0;
            const uint32_t tag = cPositionChains::Tag(prefix);
            for (uint32_t entry = chains.Head(prefix);; entry = chains.Next(cPositionChains::PositionOf(entry))) {
                const int32_t candidate = cPositionChains::PositionOf(entry);
                if (candidate < windowStart) {
                    break;
                }
                if (cPositionChains::TagOf(entry) != tag) {
                    continue;
                }
                const uint32_t offset = mPosition - uint32_t(candidate) - 1;
                // Costs only grow with distance and length only with gain, so
                // what cannot win here cannot win farther back either. A tie
                // wins only nearer.
                const bool nearer = offset < mOffset;
                const int32_t needed = mScore + (nearer ? 0 : 1);
                if (int32_t(reach) - int32_t(CopyCost(offset, reach)) < needed) {
                    break;
                }
                // The shortest copy that could score enough at this distance;
                // farther than the best, it must also be longer than the best.
                uint32_t shortest = uint32_t(needed) + (offset <= 1023 ? 2 : offset <= 16383 ? 3 : 4);
                if (!nearer && shortest <= mLength) {
                    shortest = mLength + 1;
                }
                const uint8_t* const earlier = mSource + candidate;
                if (shortest > mMaxLength || mCurrent[shortest - 1] != earlier[shortest - 1]) {
                    continue;
                }
                const uint32_t length = CommonLength(mCurrent, earlier, mMaxLength);
                if (length < 3) {
                    continue;
                }
                const uint32_t cost = CopyCost(offset, length);
                const int32_t score = int32_t(length) - int32_t(cost);
                if (score >= needed) {
                    mScore = score;
                    mLength = length;
                    mCost = cost;
                    mOffset = offset;
                }
            }
        }

        const uint8_t* mSource;
        const uint8_t* mCurrent;
        uint32_t mPosition;
        uint32_t mMaxLength;
        int32_t mScore = 0;
        uint32_t mLength = 0;
        uint32_t mCost = 0;
        uint32_t mOffset = 0;
    };

    uint32_t ThreeByteKey(uint32_t position) const
    {
        return uint32_t(mSource[position]) | (uint32_t(mSource[position + 1]) << 8) |
               (uint32_t(mSource[position + 2]) << 16);
    }

    const uint8_t* mSource;
    uint32_t mSourceLength;
    cPositionChains mMainChains;
    cPositionChains mNearChains;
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
        uint32_t matchLength = 0;
        uint32_t matchCost = 0;
        uint32_t matchOffset = 0;
        if (remaining > 1) {
            finder.Prefetch(position + 1);
        }
        if (!finder.FindMatch(position, maxLength, matchLength, matchCost, matchOffset)) {
            finder.Insert(position);
            ++literalCount;
            ++position;
            --remaining;
            continue;
        }
        writer.FlushLiterals(literalStart, literalCount);
        writer.PutCopy(matchCost, matchLength, matchOffset, literalStart, literalCount);
        // Fast mode enters only the match's start; otherwise every position
        // the match covers joins its chain.
        finder.Insert(position);
        if (remaining > matchLength) {
            finder.Prefetch(position + matchLength);
        }
        if (!fastMode) {
            finder.InsertRange(position + 1, position + matchLength);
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
            CopyLiterals(output + produced, bytes + position, literalCount);
            position += literalCount;
            produced += literalCount;
        }
        if (copyLength > 0) {
            if (distance > produced) {
                return false;
            }
            CopyMatch(output + produced, distance, copyLength);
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
