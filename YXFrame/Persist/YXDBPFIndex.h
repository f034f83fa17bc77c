#pragma once

// The in-memory index of a package: for every resource key, where its stored
// bytes lie and how large the record is once decompressed. Three forms trade
// memory against the ability to change:
//
// - cYXDBPFIndexCompressed: read-only and compact (type and group held once
//   per pair, two 16-bit sizes per entry); for packages of 64 entries or more
//   read from their file or from the index cache.
// - cYXDBPFIndexStatic: read-only, one full entry per record in a bucketed
//   array; for smaller packages read from their file or cache.
// - cYXDBPFIndexModifiable: a hash map that accepts inserts and removals; for
//   new packages and for every package from its first change on.
//
// An index knows nothing of the file. It converts between its own form, the
// words of the file's index, the flat 28-byte entries of the index cache and
// the entries of the compression directory; every conversion to or from a
// stored form passes the keys through the segment's key translator when there
// is one. In memory, keys are always in the callers' form.

#include "YXFrame/Persist/PackageFormat.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class cIYXPersistResourceKeyFilter;

// The index of one package. Not counted: the segment owns its one index and
// deletes it.
class cIYXDBPFIndex {
public:
    // Called once per entry, in the index's own order, keys in memory form.
    typedef std::function<void(const cYXDBPFKeyTGI&, const cYXDBPFRecordDataInfo&)> tEntryVisitor;

    virtual ~cIYXDBPFIndex() = default;

    virtual bool IsModifiable() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual uint32_t GetEntryCount() const = 0;
    virtual uint32_t GetTotalStoredSize() const = 0;
    virtual uint32_t GetTotalDecompressedSize() const = 0;
    // The largest offset + stored size; 0 when empty.
    virtual uint32_t GetEndOfData() const = 0;
    // An estimate of the bytes the index takes.
    virtual uint32_t GetMemoryUse() const = 0;
    virtual void GetTypes(std::set<uint32_t>& types) const = 0;
    virtual void GetGroups(std::set<uint32_t>& groups) const = 0;
    // Every key but the compression directory's type, through the filter when
    // one is given; appended to keys in ascending order of their offsets when
    // a vector is given. Answers the number of keys kept.
    virtual uint32_t GetKeyList(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) const = 0;

    // The entry of the key, or a near match that the two options allow: with
    // matchAnyInstanceHigh a key whose instance-high word is 0 also finds an
    // entry that differs only in that word; with fallBackToInstanceHighZero a
    // key whose instance-high word is not 0 also finds the entry whose
    // instance-high word is 0. The compressed index answers a scratch record
    // that the next lookup overwrites.
    virtual const cYXDBPFRecordDataInfo* Find(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                              bool fallBackToInstanceHighZero) = 0;
    // Like Find, and the entry may be changed in place; the compressed index
    // answers null.
    virtual cYXDBPFRecordDataInfo* FindForUpdate(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                                 bool fallBackToInstanceHighZero) = 0;
    // Modifiable only: adds the entry unless the key is there already.
    virtual void Insert(const cYXDBPFKeyTGI& key, const cYXDBPFRecordDataInfo& info) = 0;
    // Modifiable only: finds the entry as Find does, copies it out and
    // removes it.
    virtual bool Remove(const cYXDBPFKeyTGI& key, cYXDBPFRecordDataInfo& removed, bool matchAnyInstanceHigh,
                        bool fallBackToInstanceHighZero) = 0;
    // Exact key only: the decompressed size becomes size, the committed flag
    // stays. An unknown key is ignored (true). False only when the compressed
    // index has no room left to hold the size.
    virtual bool SetDecompressedSize(const cYXDBPFKeyTGI& key, uint32_t size) = 0;
    // Whether every entry with stored bytes lies inside [begin, end).
    virtual bool ValidateRange(uint32_t begin, uint32_t end) const = 0;
    // Whether no entry with stored bytes overlaps [offset, offset + length).
    virtual bool IsRangeFree(uint32_t offset, uint32_t length) const = 0;

    // Replaces the contents with the entries, their keys mapped from the
    // stored form.
    virtual bool LoadEntries(const cYXDBPFIndexRecordTGI* entries, uint32_t count,
                             cIYXPersistDBSegmentNamespace* translator) = 0;
    // Every entry, GetEntryCount of them, keys mapped to the stored form.
    virtual void SaveEntries(cYXDBPFIndexRecordTGI* out, cIYXPersistDBSegmentNamespace* translator) const = 0;
    // Decodes count entries of the file's index words (6 words each for index
    // minor version 2, else 5) and loads them. False when the words are too
    // few.
    virtual bool LoadFromFile(const std::vector<uint32_t>& words, uint32_t count, uint32_t indexMinorVersion,
                              cIYXPersistDBSegmentNamespace* translator) = 0;
    // The file's index words of every entry.
    virtual void SaveToFile(std::vector<uint32_t>& words, uint32_t indexMinorVersion,
                            cIYXPersistDBSegmentNamespace* translator) const = 0;
    // Appends a compression directory entry for every compressed entry.
    virtual void BuildCompressionDirectory(std::vector<uint32_t>& words, uint32_t indexMinorVersion,
                                           cIYXPersistDBSegmentNamespace* translator) const = 0;
    // Modifiable only: sets the committed flag of every entry.
    virtual void MarkAllCommitted() = 0;

    // Every entry in the index's own order, keys in memory form.
    virtual void VisitEntries(const tEntryVisitor& visitor) const = 0;
};

// What the three forms share: everything that can be answered by walking the
// entries in order.
class cYXDBPFIndexBase : public cIYXDBPFIndex {
public:
    uint32_t GetTotalStoredSize() const override;
    uint32_t GetTotalDecompressedSize() const override;
    uint32_t GetEndOfData() const override;
    void GetTypes(std::set<uint32_t>& types) const override;
    void GetGroups(std::set<uint32_t>& groups) const override;
    uint32_t GetKeyList(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) const override;
    bool ValidateRange(uint32_t begin, uint32_t end) const override;
    bool IsRangeFree(uint32_t offset, uint32_t length) const override;
    void SaveEntries(cYXDBPFIndexRecordTGI* out, cIYXPersistDBSegmentNamespace* translator) const override;
    bool LoadFromFile(const std::vector<uint32_t>& words, uint32_t count, uint32_t indexMinorVersion,
                      cIYXPersistDBSegmentNamespace* translator) override;
    void SaveToFile(std::vector<uint32_t>& words, uint32_t indexMinorVersion,
                    cIYXPersistDBSegmentNamespace* translator) const override;
    void BuildCompressionDirectory(std::vector<uint32_t>& words, uint32_t indexMinorVersion,
                                   cIYXPersistDBSegmentNamespace* translator) const override;
};

// Key mappings through an optional translator. Without one the key is used
// as it is; the translator's answer is not looked at.
cYXDBPFKeyTGI YXDBPFMapKeyToStored(const cYXDBPFKeyTGI& key, cIYXPersistDBSegmentNamespace* translator);
cYXDBPFKeyTGI YXDBPFMapKeyFromStored(const cYXDBPFKeyTGI& key, cIYXPersistDBSegmentNamespace* translator);

// Whether the entry key is the lookup key or a near match that the options
// allow.
bool YXDBPFIsNearMatch(const cYXDBPFKeyTGI& entryKey, const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                       bool fallBackToInstanceHighZero);

// ---- The modifiable index ----------------------------------------------------------

class cYXDBPFIndexModifiable : public cYXDBPFIndexBase {
public:
    // The instance word; the map takes it modulo its bucket count.
    struct KeyTGIHash {
        size_t operator()(const cYXDBPFKeyTGI& key) const { return key.mInstance; }
    };

    cYXDBPFIndexModifiable();

    bool IsModifiable() const override;
    bool IsEmpty() const override;
    uint32_t GetEntryCount() const override;
    // 32 bytes per entry and 24.
    uint32_t GetMemoryUse() const override;
    // The exact key by hash; a near match by a scan in iteration order, the
    // first one found.
    const cYXDBPFRecordDataInfo* Find(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                      bool fallBackToInstanceHighZero) override;
    cYXDBPFRecordDataInfo* FindForUpdate(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                         bool fallBackToInstanceHighZero) override;
    void Insert(const cYXDBPFKeyTGI& key, const cYXDBPFRecordDataInfo& info) override;
    bool Remove(const cYXDBPFKeyTGI& key, cYXDBPFRecordDataInfo& removed, bool matchAnyInstanceHigh,
                bool fallBackToInstanceHighZero) override;
    bool SetDecompressedSize(const cYXDBPFKeyTGI& key, uint32_t size) override;
    bool LoadEntries(const cYXDBPFIndexRecordTGI* entries, uint32_t count,
                     cIYXPersistDBSegmentNamespace* translator) override;
    void MarkAllCommitted() override;
    void VisitEntries(const tEntryVisitor& visitor) const override;

private:
    typedef std::unordered_map<cYXDBPFKeyTGI, cYXDBPFRecordDataInfo, KeyTGIHash> tEntryMap;

    tEntryMap::iterator Lookup(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                               bool fallBackToInstanceHighZero);

    tEntryMap mEntries;
};

// ---- The static index --------------------------------------------------------------

class cYXDBPFIndexStatic : public cYXDBPFIndexBase {
public:
    typedef std::pair<cYXDBPFKeyTGI, cYXDBPFRecordDataInfo> tIndexPair;

    // Orders entries by their bucket.
    struct IndexPairTGISortByHash {
        uint32_t mBucketCount;
        bool operator()(const tIndexPair& left, const tIndexPair& right) const;
    };

    bool IsModifiable() const override;
    bool IsEmpty() const override;
    uint32_t GetEntryCount() const override;
    // 4 * (7 * count + M + 1) + 32.
    uint32_t GetMemoryUse() const override;
    // Scans the key's bucket: an exact match at once, otherwise the last near
    // match of the bucket.
    const cYXDBPFRecordDataInfo* Find(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                      bool fallBackToInstanceHighZero) override;
    cYXDBPFRecordDataInfo* FindForUpdate(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                         bool fallBackToInstanceHighZero) override;
    void Insert(const cYXDBPFKeyTGI& key, const cYXDBPFRecordDataInfo& info) override;
    bool Remove(const cYXDBPFKeyTGI& key, cYXDBPFRecordDataInfo& removed, bool matchAnyInstanceHigh,
                bool fallBackToInstanceHighZero) override;
    bool SetDecompressedSize(const cYXDBPFKeyTGI& key, uint32_t size) override;
    bool LoadEntries(const cYXDBPFIndexRecordTGI* entries, uint32_t count,
                     cIYXPersistDBSegmentNamespace* translator) override;
    void MarkAllCommitted() override;
    void VisitEntries(const tEntryVisitor& visitor) const override;

    // M: (count / 6) * 6 + 1.
    uint32_t GetBucketCount() const { return mBucketCount; }

    static uint32_t BucketOf(const cYXDBPFKeyTGI& key, uint32_t bucketCount);

private:
    tIndexPair* Lookup(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh, bool fallBackToInstanceHighZero);

    std::vector<tIndexPair> mEntries;
    uint32_t mBucketCount = 1;
    // M + 1 positions: the entries of bucket b lie in [mBuckets[b], mBuckets[b + 1]).
    std::vector<uint32_t> mBuckets{0, 0};
};

// ---- The compressed index ----------------------------------------------------------

class cYXDBPFIndexCompressed : public cYXDBPFIndexBase {
public:
    // Both size fields hold 0xFFFF / an overflow slot when either size is
    // above 0xFFFE.
    struct IndexEntry {
        uint32_t mInstance = 0;
        uint32_t mInstanceHigh = 0;
        uint32_t mOffset = 0;
        uint16_t mStoredSize = 0;
        uint16_t mDecompressedSize = 0;
    };

    // One (type, group) pair; its entries lie from mFirst up to the next
    // slot's mFirst. mNext chains slots of the same hash, -1 at the end.
    struct TypeGroupEntry {
        uint32_t mType = 0;
        uint32_t mGroup = 0;
        uint32_t mFirst = 0;
        int32_t mNext = -1;
    };

    // Orders a pair's entries by (instance-high, instance), unsigned.
    struct IndexSortByInstance {
        bool operator()(const IndexEntry& left, const IndexEntry& right) const;
    };

    // The overflow table holds at most this many pairs: an entry refers to
    // its pair through its 16-bit decompressed-size field.
    static constexpr uint32_t kMaxOverflowPairs = 0x10000;
    static constexpr uint16_t kOverflowMarker = 0xFFFF;
    static constexpr uint32_t kLargestInlineSize = 0xFFFE;

    bool IsModifiable() const override;
    bool IsEmpty() const override;
    uint32_t GetEntryCount() const override;
    // 8 * (overflow pairs + 2 * (count + n + 1)) + 56.
    uint32_t GetMemoryUse() const override;
    // Follows the hash chain to the key's pair and binary-searches its
    // entries; near matches come from a scan of that pair's entries.
    const cYXDBPFRecordDataInfo* Find(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                      bool fallBackToInstanceHighZero) override;
    cYXDBPFRecordDataInfo* FindForUpdate(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                         bool fallBackToInstanceHighZero) override;
    void Insert(const cYXDBPFKeyTGI& key, const cYXDBPFRecordDataInfo& info) override;
    bool Remove(const cYXDBPFKeyTGI& key, cYXDBPFRecordDataInfo& removed, bool matchAnyInstanceHigh,
                bool fallBackToInstanceHighZero) override;
    // False, changing nothing, when a size above 0xFFFE needs an overflow
    // pair and the table is full.
    bool SetDecompressedSize(const cYXDBPFKeyTGI& key, uint32_t size) override;
    // Refuses (false, index emptied) entries that would need more overflow
    // pairs than an entry can refer to; the segment then uses a static index.
    bool LoadEntries(const cYXDBPFIndexRecordTGI* entries, uint32_t count,
                     cIYXPersistDBSegmentNamespace* translator) override;
    void MarkAllCommitted() override;
    void VisitEntries(const tEntryVisitor& visitor) const override;

    uint32_t GetPairCount() const { return mPairCount; }
    uint32_t GetOverflowCount() const { return uint32_t(mOverflow.size()); }

private:
    void Clear();
    // The slot of the key's (type, group) pair, or -1.
    int32_t FindSlot(uint32_t type, uint32_t group) const;
    // Position of the key's exact entry in the slot's entries, or -1.
    int64_t FindExact(int32_t slot, const cYXDBPFKeyTGI& key) const;
    void FillInfo(const IndexEntry& entry, cYXDBPFRecordDataInfo& info) const;
    // Sets the entry's two size fields, through the overflow table when
    // needed; false when the table is full.
    bool SetSizes(IndexEntry& entry, uint32_t storedSize, uint32_t decompressedSize);

    std::vector<IndexEntry> mEntries;
    // (stored size, decompressed size).
    std::vector<std::pair<uint32_t, uint32_t>> mOverflow;
    // mPairCount + 1 slots; the last holds only mFirst = the entry count.
    std::vector<TypeGroupEntry> mTypeGroups{TypeGroupEntry()};
    uint32_t mPairCount = 0;
    // 2^64 / mPairCount rounded up: the hash of a pair is taken modulo the
    // pair count by two multiplications instead of a division.
    uint64_t mPairCountInverse = 0;
    cYXDBPFRecordDataInfo mScratch;
};
