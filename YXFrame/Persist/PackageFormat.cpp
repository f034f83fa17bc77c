#include "YXFrame/Persist/PackageFormat.h"

#include "YXFrame/Dranny/Base/JBHash.h"

#include <cstring>
#include <unordered_set>

namespace {

// Reads little-endian words from a byte span. Reading past the end answers 0
// and puts the reader in error, so a run of reads is checked once at its end.
class cByteReader {
public:
    cByteReader(const uint8_t* bytes, uint32_t byteCount) : mBytes(bytes), mByteCount(byteCount) {}

    uint32_t GetUint32()
    {
        if (Remaining() < 4) {
            mError = true;
            return 0;
        }
        const uint8_t* const at = mBytes + mPosition;
        mPosition += 4;
        return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
    }

    void GetBytes(uint8_t* out, uint32_t count)
    {
        if (Remaining() < count) {
            mError = true;
            std::memset(out, 0, count);
            return;
        }
        std::memcpy(out, mBytes + mPosition, count);
        mPosition += count;
    }

    // Whether count records of recordSize bytes are still there; asked before
    // anything is allocated for them.
    bool HasRecords(uint64_t count, uint32_t recordSize) const { return count * recordSize <= Remaining(); }

    uint32_t Remaining() const { return mByteCount - mPosition; }
    bool HasError() const { return mError; }

private:
    const uint8_t* mBytes;
    uint32_t mByteCount;
    uint32_t mPosition = 0;
    bool mError = false;
};

// Appends little-endian words to a byte vector.
class cByteWriter {
public:
    explicit cByteWriter(std::vector<uint8_t>& bytes) : mBytes(bytes) {}

    void SetUint32(uint32_t value)
    {
        mBytes.push_back(uint8_t(value));
        mBytes.push_back(uint8_t(value >> 8));
        mBytes.push_back(uint8_t(value >> 16));
        mBytes.push_back(uint8_t(value >> 24));
    }

    void SetBytes(const uint8_t* bytes, uint32_t count) { mBytes.insert(mBytes.end(), bytes, bytes + count); }

private:
    std::vector<uint8_t>& mBytes;
};

void PutUint32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 16);
    at[3] = uint8_t(value >> 24);
}

// The marker is kept with its first byte inverted, so that the program's own
// image never holds the marker itself and is never mistaken for a package's
// container; the byte is restored just before a search.
constexpr uint8_t kStoredMarker[kDBPFMarkerSize] = {
    uint8_t(~0x9Du), 0x51, 0x4D, 0x50, 0x4B, 0x1A, 0xC3, 0x07,
    0x6D,            0xF2, 0x29, 0xB4, 0x3E, 0x88, 0x05, 0xE7,
};

constexpr uint32_t kMarkerSearchBlock = 512;

// Reads the header at the base offset and applies the version rules; false
// on a short read.
bool ReadHeaderAt(cIYXFile& file, uint32_t baseOffset, cYXDBPFHeader& header)
{
    uint8_t bytes[kDBPFHeaderSize];
    if (file.SeekToPosition(baseOffset) != baseOffset || !file.Read(bytes, kDBPFHeaderSize)) {
        return false;
    }
    header.Decode(bytes);
    header.ApplyVersionRules();
    return true;
}

// Reads count bytes at the base offset plus offset, provided they lie wholly
// inside the file; nothing is allocated before that is known.
bool ReadTable(cIYXFile& file, uint32_t baseOffset, uint32_t offset, uint64_t count,
               std::vector<uint8_t>& bytes)
{
    const uint32_t fileLength = file.Length();
    if (fileLength == cIYXFile::kNoPosition) {
        return false;
    }
    const uint64_t start = uint64_t(baseOffset) + offset;
    if (start + count > fileLength) {
        return false;
    }
    bytes.resize(size_t(count));
    if (file.SeekToPosition(uint32_t(start)) != start) {
        return false;
    }
    return count == 0 || file.Read(bytes.data(), uint32_t(count));
}

} // namespace

// ---- The header ------------------------------------------------------------------

cYXDBPFHeader cYXDBPFHeader::MakeNew(uint32_t userMajorVersion, uint32_t userMinorVersion)
{
    cYXDBPFHeader header;
    header.mMagic = kDBPFMagic;
    header.mMajorVersion = kDBPFMajorVersion;
    header.mMinorVersion = kDBPFMinorVersion;
    header.mUserMajorVersion = userMajorVersion;
    header.mUserMinorVersion = userMinorVersion;
    header.mIndexMajorVersion = kDBPFNewIndexMajorVersion;
    header.mIndexMinorVersion = kDBPFIndexMinorVersionShort;
    return header;
}

void cYXDBPFHeader::Decode(const uint8_t* bytes)
{
    cByteReader reader(bytes, kDBPFHeaderSize);
    mMagic = reader.GetUint32();
    mMajorVersion = reader.GetUint32();
    mMinorVersion = reader.GetUint32();
    mUserMajorVersion = reader.GetUint32();
    mUserMinorVersion = reader.GetUint32();
    mFlags = reader.GetUint32();
    mCreationDate = reader.GetUint32();
    mModificationDate = reader.GetUint32();
    mIndexMajorVersion = reader.GetUint32();
    mIndexEntryCount = reader.GetUint32();
    mIndexOffset = reader.GetUint32();
    mIndexSize = reader.GetUint32();
    mHoleCount = reader.GetUint32();
    mHoleTableOffset = reader.GetUint32();
    mHoleTableSize = reader.GetUint32();
    mIndexMinorVersion = reader.GetUint32();
    mProductID = reader.GetUint32();
    reader.GetBytes(mReserved, sizeof(mReserved));
}

void cYXDBPFHeader::Encode(uint8_t* bytes) const
{
    const uint32_t fields[] = {
        mMagic,          mMajorVersion,     mMinorVersion,     mUserMajorVersion,  mUserMinorVersion,
        mFlags,          mCreationDate,     mModificationDate, mIndexMajorVersion, mIndexEntryCount,
        mIndexOffset,    mIndexSize,        mHoleCount,        mHoleTableOffset,   mHoleTableSize,
        mIndexMinorVersion, mProductID,
    };
    static_assert(sizeof(fields) + sizeof(mReserved) == kDBPFHeaderSize, "the header is 96 bytes");
    uint8_t* at = bytes;
    for (const uint32_t field : fields) {
        PutUint32(at, field);
        at += 4;
    }
    std::memcpy(at, mReserved, sizeof(mReserved));
}

void cYXDBPFHeader::EncodeForWrite(uint32_t userMinorVersion, uint8_t* bytes) const
{
    Encode(bytes);
    PutUint32(bytes + 0, kDBPFMagic);
    PutUint32(bytes + 4, kDBPFMajorVersion);
    PutUint32(bytes + 8, kDBPFMinorVersion);
    PutUint32(bytes + 16, userMinorVersion);
    PutUint32(bytes + 24, 0);
    PutUint32(bytes + 28, 0);
}

void cYXDBPFHeader::ApplyVersionRules()
{
    const bool before11 = mMajorVersion == 0 || (mMajorVersion == 1 && mMinorVersion == 0);
    const bool before12 = before11 || (mMajorVersion == 1 && mMinorVersion == 1);
    if (before11) {
        mIndexMinorVersion = kDBPFIndexMinorVersionShort;
    }
    if (before12) {
        mProductID = 0;
    }
}

uint32_t cYXDBPFHeader::GetIndexEntrySize() const
{
    return mIndexMinorVersion == kDBPFIndexMinorVersionLong ? kDBPFIndexEntrySizeLong : kDBPFIndexEntrySizeShort;
}

bool cYXDBPFHeader::IsValid(uint32_t fileLength) const
{
    if (mMagic != kDBPFMagic || mMajorVersion > kDBPFMajorVersion || mIndexMinorVersion == 0) {
        return false;
    }
    if (mIndexEntryCount > kDBPFMaxEntryCount || mHoleCount > kDBPFMaxEntryCount) {
        return false;
    }
    if (mIndexOffset >= fileLength || mHoleTableOffset >= fileLength) {
        return false;
    }
    if (uint64_t(mIndexOffset) + mIndexSize > fileLength ||
        uint64_t(mHoleTableOffset) + mHoleTableSize > fileLength) {
        return false;
    }
    return uint64_t(mIndexEntryCount) * GetIndexEntrySize() <= mIndexSize;
}

bool cYXDBPFHeader::IsHoleTableValid(uint32_t fileLength) const
{
    if (mHoleCount == 0) {
        return true;
    }
    const bool offsetFits =
        mHoleTableOffset == 0 || (mHoleTableOffset >= kDBPFHeaderSize && mHoleTableOffset < fileLength);
    return offsetFits && mHoleTableSize / kDBPFHoleEntrySize == mHoleCount;
}

// ---- Byte forms ------------------------------------------------------------------

void YXDBPFWordsFromBytes(const uint8_t* bytes, uint32_t byteCount, std::vector<uint32_t>& words)
{
    cByteReader reader(bytes, byteCount);
    words.resize(byteCount / 4);
    for (uint32_t& word : words) {
        word = reader.GetUint32();
    }
}

void YXDBPFBytesFromWords(const std::vector<uint32_t>& words, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    bytes.reserve(words.size() * 4);
    cByteWriter writer(bytes);
    for (const uint32_t word : words) {
        writer.SetUint32(word);
    }
}

bool YXDBPFDecodeIndexWords(const std::vector<uint32_t>& words, uint32_t entryCount,
                            uint32_t indexMinorVersion, std::vector<cYXDBPFIndexRecordTGI>& entries)
{
    const bool withInstanceHigh = indexMinorVersion == kDBPFIndexMinorVersionLong;
    const uint64_t wordsPerEntry = withInstanceHigh ? 6 : 5;
    if (uint64_t(entryCount) * wordsPerEntry > words.size()) {
        return false;
    }
    entries.clear();
    entries.reserve(entryCount);
    const uint32_t* word = words.data();
    for (uint32_t index = 0; index < entryCount; ++index) {
        cYXDBPFIndexRecordTGI entry;
        entry.mKey.mType = *word++;
        entry.mKey.mGroup = *word++;
        entry.mKey.mInstance = *word++;
        entry.mKey.mInstanceHigh = withInstanceHigh ? *word++ : 0;
        entry.mInfo.mOffset = *word++;
        entry.mInfo.mSize = *word++;
        entry.mInfo.mDecompressedSize = (entry.mInfo.mSize & kDBPFDecompressedSizeMask) | kDBPFCommittedFlag;
        entries.push_back(entry);
    }
    return true;
}

void YXDBPFEncodeIndexWords(const std::vector<cYXDBPFIndexRecordTGI>& entries,
                            uint32_t indexMinorVersion, std::vector<uint32_t>& words)
{
    const bool withInstanceHigh = indexMinorVersion == kDBPFIndexMinorVersionLong;
    words.clear();
    words.reserve(entries.size() * (withInstanceHigh ? 6 : 5));
    for (const cYXDBPFIndexRecordTGI& entry : entries) {
        words.push_back(entry.mKey.mType);
        words.push_back(entry.mKey.mGroup);
        words.push_back(entry.mKey.mInstance);
        if (withInstanceHigh) {
            words.push_back(entry.mKey.mInstanceHigh);
        }
        words.push_back(entry.mInfo.mOffset);
        words.push_back(entry.mInfo.mSize);
    }
}

bool YXDBPFDecodeHoleTable(const uint8_t* bytes, uint32_t byteCount, uint32_t holeCount,
                           std::vector<cYXDBPFHoleEntry>& holes)
{
    cByteReader reader(bytes, byteCount);
    if (!reader.HasRecords(holeCount, kDBPFHoleEntrySize)) {
        return false;
    }
    holes.clear();
    std::unordered_set<uint32_t> offsetsSeen;
    for (uint32_t index = 0; index < holeCount; ++index) {
        cYXDBPFHoleEntry hole;
        hole.mOffset = reader.GetUint32();
        hole.mSize = reader.GetUint32();
        if (offsetsSeen.insert(hole.mOffset).second) {
            holes.push_back(hole);
        }
    }
    return true;
}

void YXDBPFEncodeHoleTable(const std::vector<cYXDBPFHoleEntry>& holes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    bytes.reserve(holes.size() * kDBPFHoleEntrySize);
    cByteWriter writer(bytes);
    for (const cYXDBPFHoleEntry& hole : holes) {
        writer.SetUint32(hole.mOffset);
        writer.SetUint32(hole.mSize);
    }
}

void YXDBPFDecodeCompressionDirectory(const uint8_t* bytes, uint32_t byteCount,
                                      uint32_t indexMinorVersion,
                                      std::vector<cYXDBPFCompressionDirectoryEntry>& entries)
{
    const bool withInstanceHigh = indexMinorVersion == kDBPFIndexMinorVersionLong;
    const uint32_t entrySize =
        withInstanceHigh ? kDBPFCompressionDirectoryEntrySizeLong : kDBPFCompressionDirectoryEntrySizeShort;
    const uint32_t entryCount = byteCount / entrySize;
    cByteReader reader(bytes, byteCount);
    entries.clear();
    entries.reserve(entryCount);
    for (uint32_t index = 0; index < entryCount; ++index) {
        cYXDBPFCompressionDirectoryEntry entry;
        entry.mKey.mType = reader.GetUint32();
        entry.mKey.mGroup = reader.GetUint32();
        entry.mKey.mInstance = reader.GetUint32();
        entry.mKey.mInstanceHigh = withInstanceHigh ? reader.GetUint32() : 0;
        entry.mDecompressedSize = reader.GetUint32();
        entries.push_back(entry);
    }
}

void YXDBPFAppendCompressionDirectoryEntry(const cYXDBPFKeyTGI& key, uint32_t decompressedSize,
                                           uint32_t indexMinorVersion, std::vector<uint32_t>& words)
{
    words.push_back(key.mType);
    words.push_back(key.mGroup);
    words.push_back(key.mInstance);
    if (indexMinorVersion == kDBPFIndexMinorVersionLong) {
        words.push_back(key.mInstanceHigh);
    }
    words.push_back(decompressedSize);
}

// ---- The package file ------------------------------------------------------------

void YXDBPFGetPackageMarker(uint8_t* marker)
{
    std::memcpy(marker, kStoredMarker, kDBPFMarkerSize);
    marker[0] = uint8_t(~marker[0]);
}

bool YXDBPFFindPackageMarker(cIYXFile& file, uint32_t& packageOffset)
{
    const bool openedHere = !file.IsOpen();
    if (openedHere &&
        !file.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead)) {
        return false;
    }
    uint8_t marker[kDBPFMarkerSize];
    YXDBPFGetPackageMarker(marker);

    bool found = false;
    const uint32_t fileLength = file.Length();
    if (fileLength != cIYXFile::kNoPosition && fileLength > kDBPFMarkerSize) {
        uint8_t block[kMarkerSearchBlock];
        uint32_t blockPosition = 0;
        while (!found) {
            uint32_t count = kMarkerSearchBlock;
            if (file.SeekToPosition(blockPosition) != blockPosition || !file.ReadWithCount(block, count)) {
                break;
            }
            for (uint32_t at = 0; !found && at + kDBPFMarkerSize <= count; ++at) {
                if (std::memcmp(block + at, marker, kDBPFMarkerSize) != 0) {
                    continue;
                }
                // Only a marker followed by a header counts: the same bytes
                // may occur by chance in whatever the package stands inside.
                const uint32_t candidate = blockPosition + at + kDBPFMarkerSize;
                uint8_t magic[4];
                if (file.SeekToPosition(candidate) == candidate && file.Read(magic, sizeof(magic)) &&
                    std::memcmp(magic, "DBPF", 4) == 0) {
                    packageOffset = candidate;
                    found = true;
                }
            }
            if (count < kMarkerSearchBlock) {
                break;
            }
            // Consecutive blocks overlap by the marker's length, so a marker
            // across a block boundary is seen whole.
            blockPosition += count - kDBPFMarkerSize;
        }
    }
    if (openedHere) {
        file.Close();
    }
    return found;
}

bool YXDBPFReadHeader(cIYXFile& file, uint32_t& baseOffset, cYXDBPFHeader& header)
{
    const uint32_t fileLength = file.Length();
    if (fileLength == cIYXFile::kNoPosition) {
        return false;
    }
    if (!ReadHeaderAt(file, baseOffset, header)) {
        return false;
    }
    if (header.IsValid(fileLength)) {
        return true;
    }
    // Not a package where it was expected: it may stand inside a larger file
    // behind the marker. One retry there; its failure is final.
    uint32_t packageOffset = 0;
    if (!YXDBPFFindPackageMarker(file, packageOffset)) {
        baseOffset = 0;
        return false;
    }
    baseOffset = packageOffset;
    return ReadHeaderAt(file, baseOffset, header) && header.IsValid(fileLength);
}

bool YXDBPFWriteHeader(cIYXFile& file, uint32_t baseOffset, const cYXDBPFHeader& header,
                       uint32_t userMinorVersion)
{
    uint8_t bytes[kDBPFHeaderSize];
    header.EncodeForWrite(userMinorVersion, bytes);
    return file.SeekToPosition(baseOffset) == baseOffset && file.Write(bytes, kDBPFHeaderSize);
}

bool YXDBPFWriteNewPackage(cIYXFile& file, uint32_t baseOffset, uint32_t userMajorVersion,
                           uint32_t userMinorVersion, cYXDBPFHeader& header)
{
    if (uint64_t(baseOffset) + kDBPFHeaderSize > cIYXFile::kNoPosition) {
        return false;
    }
    const cYXDBPFHeader newHeader = cYXDBPFHeader::MakeNew(userMajorVersion, userMinorVersion);
    if (!YXDBPFWriteHeader(file, baseOffset, newHeader, userMinorVersion) ||
        !file.SetLength(baseOffset + kDBPFHeaderSize)) {
        return false;
    }
    header = newHeader;
    return true;
}

bool YXDBPFReadIndexWords(cIYXFile& file, uint32_t baseOffset, const cYXDBPFHeader& header,
                          std::vector<uint32_t>& words)
{
    if (header.mIndexEntryCount == 0) {
        words.clear();
        return true;
    }
    std::vector<uint8_t> bytes;
    const uint64_t byteCount = uint64_t(header.mIndexEntryCount) * header.GetIndexEntrySize();
    if (!ReadTable(file, baseOffset, header.mIndexOffset, byteCount, bytes)) {
        return false;
    }
    YXDBPFWordsFromBytes(bytes.data(), uint32_t(bytes.size()), words);
    return true;
}

bool YXDBPFReadHoleTable(cIYXFile& file, uint32_t baseOffset, const cYXDBPFHeader& header,
                         bool lenient, std::vector<cYXDBPFHoleEntry>& holes)
{
    if (header.mHoleCount == 0) {
        holes.clear();
        return true;
    }
    const uint32_t fileLength = file.Length();
    if (fileLength == cIYXFile::kNoPosition) {
        return false;
    }
    if (!lenient && !header.IsHoleTableValid(fileLength)) {
        return false;
    }
    std::vector<uint8_t> bytes;
    const uint64_t byteCount = uint64_t(header.mHoleCount) * kDBPFHoleEntrySize;
    if (!ReadTable(file, baseOffset, header.mHoleTableOffset, byteCount, bytes)) {
        return false;
    }
    return YXDBPFDecodeHoleTable(bytes.data(), uint32_t(bytes.size()), header.mHoleCount, holes);
}

// ---- The index cache record ------------------------------------------------------

cYXPersistResourceKey YXDBPFIndexCacheKey(const char* packagePath)
{
    return cYXPersistResourceKey(kDBPFIndexCacheType, 0, JBHashStringCRC32(packagePath, true), 0);
}

uint32_t YXDBPFPackageSignature(uint32_t fileLength, uint32_t modificationTime)
{
    return fileLength * 65536u + modificationTime;
}

void cYXDBPFIndexCacheRecord::Encode(std::vector<uint8_t>& bytes) const
{
    bytes.clear();
    bytes.reserve(8 + kDBPFHeaderSize + mEntries.size() * kDBPFIndexCacheEntrySize + 4 +
                  mHoles.size() * kDBPFHoleEntrySize);
    cByteWriter writer(bytes);
    writer.SetUint32(mVersion);
    writer.SetUint32(mSignature);
    uint8_t header[kDBPFHeaderSize];
    mHeader.Encode(header);
    writer.SetBytes(header, kDBPFHeaderSize);
    for (const cYXDBPFIndexRecordTGI& entry : mEntries) {
        writer.SetUint32(entry.mKey.mType);
        writer.SetUint32(entry.mKey.mGroup);
        writer.SetUint32(entry.mKey.mInstance);
        writer.SetUint32(entry.mKey.mInstanceHigh);
        writer.SetUint32(entry.mInfo.mOffset);
        writer.SetUint32(entry.mInfo.mSize);
        writer.SetUint32(entry.mInfo.mDecompressedSize | kDBPFCommittedFlag);
    }
    writer.SetUint32(uint32_t(mHoles.size()));
    for (const cYXDBPFHoleEntry& hole : mHoles) {
        writer.SetUint32(hole.mOffset);
        writer.SetUint32(hole.mSize);
    }
}

bool cYXDBPFIndexCacheRecord::Decode(const uint8_t* bytes, uint32_t byteCount)
{
    cByteReader reader(bytes, byteCount);
    mVersion = reader.GetUint32();
    mSignature = reader.GetUint32();
    uint8_t header[kDBPFHeaderSize];
    reader.GetBytes(header, kDBPFHeaderSize);
    if (reader.HasError()) {
        return false;
    }
    mHeader.Decode(header);

    const uint32_t entryCount = mHeader.mIndexEntryCount;
    if (!reader.HasRecords(entryCount, kDBPFIndexCacheEntrySize)) {
        return false;
    }
    mEntries.clear();
    mEntries.reserve(entryCount);
    for (uint32_t index = 0; index < entryCount; ++index) {
        cYXDBPFIndexRecordTGI entry;
        entry.mKey.mType = reader.GetUint32();
        entry.mKey.mGroup = reader.GetUint32();
        entry.mKey.mInstance = reader.GetUint32();
        entry.mKey.mInstanceHigh = reader.GetUint32();
        entry.mInfo.mOffset = reader.GetUint32();
        entry.mInfo.mSize = reader.GetUint32();
        entry.mInfo.mDecompressedSize = reader.GetUint32() | kDBPFCommittedFlag;
        mEntries.push_back(entry);
    }

    const uint32_t holeCount = reader.GetUint32();
    if (reader.HasError() || !reader.HasRecords(holeCount, kDBPFHoleEntrySize)) {
        return false;
    }
    mHoles.clear();
    mHoles.reserve(holeCount);
    for (uint32_t index = 0; index < holeCount; ++index) {
        cYXDBPFHoleEntry hole;
        hole.mOffset = reader.GetUint32();
        hole.mSize = reader.GetUint32();
        mHoles.push_back(hole);
    }
    return !reader.HasError();
}

bool cYXDBPFIndexCacheRecord::IsTrusted(uint32_t currentSignature, uint32_t fileLength) const
{
    return mVersion == kDBPFIndexCacheVersion && mSignature != 0 && mSignature == currentSignature &&
           mHeader.IsValid(fileLength) && mHeader.IsHoleTableValid(fileLength);
}
