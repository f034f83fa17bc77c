#pragma once

// The package file format: the 96-byte header, the index in its two entry
// forms, the hole table, the compression directory, the marker that lets a
// package stand inside a larger file, and the index cache record that holds a
// snapshot of a package's header, index and holes in another segment.
//
// Every number is an unsigned 32-bit little-endian word, read and written
// field by field. Offsets inside a package count from the first byte of its
// header (the base offset). Nothing here trusts a count, offset or size read
// from a file: each is checked against the bytes that are really there before
// anything is allocated or read.

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>
#include <vector>

// ---- Constants -------------------------------------------------------------------

constexpr uint32_t kDBPFHeaderSize = 96;
// "DBPF" and "BUSY" as little-endian words. A file that still begins with
// "BUSY" was left in the middle of a write and is not a package.
constexpr uint32_t kDBPFMagic = 0x46504244;
constexpr uint32_t kDBPFBusyMagic = 0x59535542;
// The version every header write puts on the file.
constexpr uint32_t kDBPFMajorVersion = 1;
constexpr uint32_t kDBPFMinorVersion = 2;
// The index major version of a new file.
constexpr uint32_t kDBPFNewIndexMajorVersion = 7;
// The largest index entry count and hole count a header may state.
constexpr uint32_t kDBPFMaxEntryCount = 0x7FFFFFE;

// Index entries: 5 words (no instance-high word) for index minor version 1
// and any other version but 2, 6 words for version 2.
constexpr uint32_t kDBPFIndexMinorVersionShort = 1;
constexpr uint32_t kDBPFIndexMinorVersionLong = 2;
constexpr uint32_t kDBPFIndexEntrySizeShort = 20;
constexpr uint32_t kDBPFIndexEntrySizeLong = 24;
constexpr uint32_t kDBPFHoleEntrySize = 8;
constexpr uint32_t kDBPFCompressionDirectoryEntrySizeShort = 16;
constexpr uint32_t kDBPFCompressionDirectoryEntrySizeLong = 20;

// The compression directory is an ordinary record under this key.
constexpr uint32_t kDBPFCompressionDirectoryType = 0xE86B1EEF;
constexpr uint32_t kDBPFCompressionDirectoryGroup = 0xE86B1EEF;
constexpr uint32_t kDBPFCompressionDirectoryInstance = 0x286B1F03;

// The index cache record.
constexpr uint32_t kDBPFIndexCacheType = 0x086D4A89;
constexpr uint32_t kDBPFIndexCacheVersion = 3;
constexpr uint32_t kDBPFIndexCacheEntrySize = 28;

// The decompressed-size word of an index entry: the size in bits 0-30, the
// committed flag in bit 31.
constexpr uint32_t kDBPFCommittedFlag = 0x80000000;
constexpr uint32_t kDBPFDecompressedSizeMask = 0x7FFFFFFF;

// The marker that precedes a package standing inside another file.
constexpr uint32_t kDBPFMarkerSize = 16;

// ---- Index entries ---------------------------------------------------------------

// A resource key as the package index holds it.
struct cYXDBPFKeyTGI {
    uint32_t mType = 0;
    uint32_t mGroup = 0;
    uint32_t mInstance = 0;
    uint32_t mInstanceHigh = 0;

    cYXDBPFKeyTGI() = default;
    cYXDBPFKeyTGI(uint32_t type, uint32_t group, uint32_t instance, uint32_t instanceHigh = 0)
        : mType(type), mGroup(group), mInstance(instance), mInstanceHigh(instanceHigh)
    {
    }
    explicit cYXDBPFKeyTGI(const cYXPersistResourceKey& key)
        : mType(key.mType), mGroup(key.mGroup), mInstance(key.mInstance), mInstanceHigh(key.mInstanceHigh)
    {
    }

    cYXPersistResourceKey ToResourceKey() const
    {
        return cYXPersistResourceKey(mType, mGroup, mInstance, mInstanceHigh);
    }

    bool operator==(const cYXDBPFKeyTGI& other) const
    {
        return mType == other.mType && mGroup == other.mGroup && mInstance == other.mInstance &&
               mInstanceHigh == other.mInstanceHigh;
    }
    bool operator!=(const cYXDBPFKeyTGI& other) const { return !(*this == other); }
};

// Where a record's stored bytes lie and how large it is once decompressed.
struct cYXDBPFRecordDataInfo {
    // From the package's base offset.
    uint32_t mOffset = 0;
    uint32_t mSize = 0;
    // Decompressed size in bits 0-30, committed flag in bit 31.
    uint32_t mDecompressedSize = 0;

    uint32_t GetDecompressedSize() const { return mDecompressedSize & kDBPFDecompressedSizeMask; }
    bool IsCommitted() const { return (mDecompressedSize & kDBPFCommittedFlag) != 0; }
    // A record is stored compressed exactly when its stored bytes are fewer
    // than its decompressed size.
    bool IsCompressed() const { return mSize < GetDecompressedSize(); }
};

// The flat 28-byte entry of the index cache record.
struct cYXDBPFIndexRecordTGI {
    cYXDBPFKeyTGI mKey;
    cYXDBPFRecordDataInfo mInfo;
};

// An unused stretch of the package.
struct cYXDBPFHoleEntry {
    uint32_t mOffset = 0;
    uint32_t mSize = 0;
};

// One entry of the compression directory.
struct cYXDBPFCompressionDirectoryEntry {
    cYXDBPFKeyTGI mKey;
    uint32_t mDecompressedSize = 0;
};

// ---- The header ------------------------------------------------------------------

struct cYXDBPFHeader {
    uint32_t mMagic = 0;
    uint32_t mMajorVersion = 0;
    uint32_t mMinorVersion = 0;
    uint32_t mUserMajorVersion = 0;
    uint32_t mUserMinorVersion = 0;
    uint32_t mFlags = 0;
    uint32_t mCreationDate = 0;
    uint32_t mModificationDate = 0;
    uint32_t mIndexMajorVersion = 0;
    uint32_t mIndexEntryCount = 0;
    uint32_t mIndexOffset = 0;
    uint32_t mIndexSize = 0;
    uint32_t mHoleCount = 0;
    uint32_t mHoleTableOffset = 0;
    uint32_t mHoleTableSize = 0;
    uint32_t mIndexMinorVersion = 0;
    // Callers store 0x10000 OR'ed with a 16-bit product id.
    uint32_t mProductID = 0;
    uint8_t mReserved[28] = {};

    // The header of a new, empty package: version 1.2, the given user
    // version, no index, no holes, index version 7.1.
    static cYXDBPFHeader MakeNew(uint32_t userMajorVersion, uint32_t userMinorVersion);

    // The 96 bytes as stored, field by field; no rules applied.
    void Decode(const uint8_t* bytes);
    // The 96 bytes of the header as held.
    void Encode(uint8_t* bytes) const;
    // The 96 bytes a header write puts on the file: the header as held with
    // "DBPF", version 1.2, the given user minor version and both dates 0.
    // The held header keeps its own values.
    void EncodeForWrite(uint32_t userMinorVersion, uint8_t* bytes) const;

    // Applied right after reading: files of version 0.x and 1.0 have index
    // minor version 1 whatever they hold; files up to 1.1 have no product id.
    void ApplyVersionRules();

    // 24 bytes for index minor version 2, 20 for any other.
    uint32_t GetIndexEntrySize() const;

    // The header checks against the length of the whole file: magic "DBPF",
    // major version at most 1, both counts at most kDBPFMaxEntryCount, both
    // offsets below the file's length, both offset + size sums (64-bit)
    // within it, index minor version not 0, and the entries the count states
    // within the index size. The index may be larger than its entries (the
    // reader reads only count × entry size bytes of it), but a count beyond
    // the size would make the reader allocate and read what the size never
    // covered.
    bool IsValid(uint32_t fileLength) const;

    // The hole table's own check: with holes, the table offset is 0 or lies
    // in [96, fileLength), and the table size / 8 equals the hole count.
    // Always true without holes.
    bool IsHoleTableValid(uint32_t fileLength) const;
};

// ---- Byte forms ------------------------------------------------------------------

// Little-endian words from bytes: byteCount / 4 of them; trailing bytes are
// ignored.
void YXDBPFWordsFromBytes(const uint8_t* bytes, uint32_t byteCount, std::vector<uint32_t>& words);
void YXDBPFBytesFromWords(const std::vector<uint32_t>& words, std::vector<uint8_t>& bytes);

// Decodes entryCount file index entries from their words (6 per entry for
// index minor version 2, 5 for any other, instance-high then 0). Each entry
// comes out committed with its decompressed size equal to its stored size.
// False, with entries untouched, when the words are too few.
bool YXDBPFDecodeIndexWords(const std::vector<uint32_t>& words, uint32_t entryCount,
                            uint32_t indexMinorVersion, std::vector<cYXDBPFIndexRecordTGI>& entries);
// Replaces words with the file form of the entries: type, group, instance,
// instance-high (version 2 only), offset, stored size.
void YXDBPFEncodeIndexWords(const std::vector<cYXDBPFIndexRecordTGI>& entries,
                            uint32_t indexMinorVersion, std::vector<uint32_t>& words);

// Decodes holeCount entries; entries whose offset was already seen are
// dropped. False, with holes untouched, when fewer than holeCount * 8 bytes
// are given.
bool YXDBPFDecodeHoleTable(const uint8_t* bytes, uint32_t byteCount, uint32_t holeCount,
                           std::vector<cYXDBPFHoleEntry>& holes);
void YXDBPFEncodeHoleTable(const std::vector<cYXDBPFHoleEntry>& holes, std::vector<uint8_t>& bytes);

// The compression directory record's entries, as many as fit whole in the
// bytes (16 bytes each, or 20 with index minor version 2); a trailing partial
// entry is ignored.
void YXDBPFDecodeCompressionDirectory(const uint8_t* bytes, uint32_t byteCount,
                                      uint32_t indexMinorVersion,
                                      std::vector<cYXDBPFCompressionDirectoryEntry>& entries);
// Appends one entry in file form: type, group, instance, instance-high
// (version 2 only), decompressed size.
void YXDBPFAppendCompressionDirectoryEntry(const cYXDBPFKeyTGI& key, uint32_t decompressedSize,
                                           uint32_t indexMinorVersion, std::vector<uint32_t>& words);

// ---- The package file ------------------------------------------------------------

// The 16 marker bytes.
void YXDBPFGetPackageMarker(uint8_t* marker);

// Searches the file for the marker followed by "DBPF" and answers the offset
// just after the marker. Opens the file for reading when it is closed and
// closes it again afterwards.
bool YXDBPFFindPackageMarker(cIYXFile& file, uint32_t& packageOffset);

// Reads the header at the base offset of the open file, applies the version
// rules and checks it. A header that fails its checks starts a search for the
// marker: found, the base offset moves just after it and the header is read
// there once more; not found, the base offset becomes 0. False when no valid
// header was read.
bool YXDBPFReadHeader(cIYXFile& file, uint32_t& baseOffset, cYXDBPFHeader& header);

// Writes the header's file form (EncodeForWrite) at the base offset.
bool YXDBPFWriteHeader(cIYXFile& file, uint32_t baseOffset, const cYXDBPFHeader& header,
                       uint32_t userMinorVersion);

// Makes the open file a new, empty package at the base offset: writes a new
// header and cuts the file just after it. header receives the new header.
bool YXDBPFWriteNewPackage(cIYXFile& file, uint32_t baseOffset, uint32_t userMajorVersion,
                           uint32_t userMinorVersion, cYXDBPFHeader& header);

// Reads the index words that the header describes (none for 0 entries).
// False, before anything is allocated, when they do not lie wholly inside the
// file.
bool YXDBPFReadIndexWords(cIYXFile& file, uint32_t baseOffset, const cYXDBPFHeader& header,
                          std::vector<uint32_t>& words);

// Reads the hole table that the header describes (nothing without holes).
// The table's check runs first and refuses it unless lenient is set; in every
// case the table must lie wholly inside the file before anything is
// allocated or read.
bool YXDBPFReadHoleTable(cIYXFile& file, uint32_t baseOffset, const cYXDBPFHeader& header,
                         bool lenient, std::vector<cYXDBPFHoleEntry>& holes);

// ---- The index cache record ------------------------------------------------------

// The key of a package's index cache record: the CRC-32 of its path,
// lower-cased, as instance.
cYXPersistResourceKey YXDBPFIndexCacheKey(const char* packagePath);

// A package's signature: file length * 65,536 + modification time in
// seconds, modulo 2^32.
uint32_t YXDBPFPackageSignature(uint32_t fileLength, uint32_t modificationTime);

struct cYXDBPFIndexCacheRecord {
    uint32_t mVersion = kDBPFIndexCacheVersion;
    uint32_t mSignature = 0;
    // The package header as the segment holds it.
    cYXDBPFHeader mHeader;
    // As many as the header's index entry count, keys in their stored form.
    std::vector<cYXDBPFIndexRecordTGI> mEntries;
    std::vector<cYXDBPFHoleEntry> mHoles;

    // Version, signature, header, the 28-byte entries, the hole count and the
    // holes. The committed flag is set in every entry written.
    void Encode(std::vector<uint8_t>& bytes) const;
    // The reverse; every entry read is committed. False when the bytes end
    // before the counts they state are satisfied.
    bool Decode(const uint8_t* bytes, uint32_t byteCount);
    // Whether the record may stand in for reading the package: version 3, a
    // signature that is not 0 and equals the package's current one, a header
    // that passes its checks against the package file's length, and a hole
    // table that passes its check.
    bool IsTrusted(uint32_t currentSignature, uint32_t fileLength) const;
};
