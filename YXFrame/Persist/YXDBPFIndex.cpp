#include "YXFrame/Persist/YXDBPFIndex.h"

#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <algorithm>

namespace {

uint32_t EntryEnd(const cYXDBPFRecordDataInfo& info)
{
    const uint64_t end = uint64_t(info.mOffset) + info.mSize;
    return end > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(end);
}

cYXDBPFIndexRecordTGI MakeRecord(const cYXDBPFKeyTGI& key, const cYXDBPFRecordDataInfo& info)
{
    cYXDBPFIndexRecordTGI record;
    record.mKey = key;
    record.mInfo = info;
    return record;
}

} // namespace

// ---- Key mapping ---------------------------------------------------------------------

cYXDBPFKeyTGI YXDBPFMapKeyToStored(const cYXDBPFKeyTGI& key, cIYXPersistDBSegmentNamespace* translator)
{
    if (!translator) {
        return key;
    }
    const cYXPersistResourceKey in = key.ToResourceKey();
    cYXPersistResourceKey out = in;
    translator->MapKeyToStored(in, out);
    return cYXDBPFKeyTGI(out);
}

cYXDBPFKeyTGI YXDBPFMapKeyFromStored(const cYXDBPFKeyTGI& key, cIYXPersistDBSegmentNamespace* translator)
{
    if (!translator) {
        return key;
    }
    // The translator maps in place: the same key for both arguments.
    cYXPersistResourceKey mapped = key.ToResourceKey();
    translator->MapKeyFromStored(mapped, mapped);
    return cYXDBPFKeyTGI(mapped);
}

bool YXDBPFIsNearMatch(const cYXDBPFKeyTGI& entryKey, const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                       bool fallBackToInstanceHighZero)
{
    if (entryKey.mType != key.mType || entryKey.mGroup != key.mGroup || entryKey.mInstance != key.mInstance) {
        return false;
    }
    if (entryKey.mInstanceHigh == key.mInstanceHigh) {
        return true;
    }
    if (matchAnyInstanceHigh && key.mInstanceHigh == 0) {
        return true;
    }
    return fallBackToInstanceHighZero && key.mInstanceHigh != 0 && entryKey.mInstanceHigh == 0;
}

namespace {

bool AnyNearMatchOption(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh, bool fallBackToInstanceHighZero)
{
    return (matchAnyInstanceHigh && key.mInstanceHigh == 0) ||
           (fallBackToInstanceHighZero && key.mInstanceHigh != 0);
}

} // namespace

// ---- Shared walks ------------------------------------------------------------------------

uint32_t cYXDBPFIndexBase::GetTotalStoredSize() const
{
    uint32_t total = 0;
    VisitEntries([&](const cYXDBPFKeyTGI&, const cYXDBPFRecordDataInfo& info) { total += info.mSize; });
    return total;
}

uint32_t cYXDBPFIndexBase::GetTotalDecompressedSize() const
{
    uint32_t total = 0;
    VisitEntries(
        [&](const cYXDBPFKeyTGI&, const cYXDBPFRecordDataInfo& info) { total += info.GetDecompressedSize(); });
    return total;
}

uint32_t cYXDBPFIndexBase::GetEndOfData() const
{
    uint32_t end = 0;
    VisitEntries(
        [&](const cYXDBPFKeyTGI&, const cYXDBPFRecordDataInfo& info) { end = std::max(end, EntryEnd(info)); });
    return end;
}

void cYXDBPFIndexBase::GetTypes(std::set<uint32_t>& types) const
{
    VisitEntries([&](const cYXDBPFKeyTGI& key, const cYXDBPFRecordDataInfo&) { types.insert(key.mType); });
}

void cYXDBPFIndexBase::GetGroups(std::set<uint32_t>& groups) const
{
    VisitEntries([&](const cYXDBPFKeyTGI& key, const cYXDBPFRecordDataInfo&) { groups.insert(key.mGroup); });
}

uint32_t cYXDBPFIndexBase::GetKeyList(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) const
{
    std::vector<std::pair<uint32_t, cYXPersistResourceKey>> kept;
    VisitEntries([&](const cYXDBPFKeyTGI& key, const cYXDBPFRecordDataInfo& info) {
        // The compression directory is the package's own bookkeeping.
        if (key.mType == kDBPFCompressionDirectoryType) {
            return;
        }
        const cYXPersistResourceKey resourceKey = key.ToResourceKey();
        if (filter && !filter->IsKeyIncluded(resourceKey)) {
            return;
        }
        kept.emplace_back(info.mOffset, resourceKey);
    });
    if (keys) {
        std::stable_sort(kept.begin(), kept.end(),
                         [](const std::pair<uint32_t, cYXPersistResourceKey>& left,
                            const std::pair<uint32_t, cYXPersistResourceKey>& right) {
                             return left.first < right.first;
                         });
        keys->reserve(keys->size() + kept.size());
        for (const auto& entry : kept) {
            keys->push_back(entry.second);
        }
    }
    return uint32_t(kept.size());
}

bool cYXDBPFIndexBase::ValidateRange(uint32_t begin, uint32_t end) const
{
    bool inside = true;
    VisitEntries([&](const cYXDBPFKeyTGI&, const cYXDBPFRecordDataInfo& info) {
        if (info.mSize == 0) {
            return;
        }
        if (!(info.mOffset - begin < end - begin && end - info.mOffset >= info.mSize)) {
            inside = false;
        }
    });
    return inside;
}

bool cYXDBPFIndexBase::IsRangeFree(uint32_t offset, uint32_t length) const
{
    if (length == 0) {
        return true;
    }
    const uint64_t rangeEnd = uint64_t(offset) + length;
    bool free = true;
    VisitEntries([&](const cYXDBPFKeyTGI&, const cYXDBPFRecordDataInfo& info) {
        if (info.mSize == 0) {
            return;
        }
        const uint64_t entryEnd = uint64_t(info.mOffset) + info.mSize;
        if (info.mOffset < rangeEnd && offset < entryEnd) {
            free = false;
        }
    });
    return free;
}

void cYXDBPFIndexBase::SaveEntries(cYXDBPFIndexRecordTGI* out, cIYXPersistDBSegmentNamespace* translator) const
{
    VisitEntries([&](const cYXDBPFKeyTGI& key, const cYXDBPFRecordDataInfo& info) {
        *out++ = MakeRecord(YXDBPFMapKeyToStored(key, translator), info);
    });
}

bool cYXDBPFIndexBase::LoadFromFile(const std::vector<uint32_t>& words, uint32_t count, uint32_t indexMinorVersion,
                                    cIYXPersistDBSegmentNamespace* translator)
{
    std::vector<cYXDBPFIndexRecordTGI> entries;
    if (!YXDBPFDecodeIndexWords(words, count, indexMinorVersion, entries)) {
        return false;
    }
    return LoadEntries(entries.data(), uint32_t(entries.size()), translator);
}

void cYXDBPFIndexBase::SaveToFile(std::vector<uint32_t>& words, uint32_t indexMinorVersion,
                                  cIYXPersistDBSegmentNamespace* translator) const
{
    std::vector<cYXDBPFIndexRecordTGI> entries(GetEntryCount());
    SaveEntries(entries.data(), translator);
    YXDBPFEncodeIndexWords(entries, indexMinorVersion, words);
}

void cYXDBPFIndexBase::BuildCompressionDirectory(std::vector<uint32_t>& words, uint32_t indexMinorVersion,
                                                 cIYXPersistDBSegmentNamespace* translator) const
{
    words.reserve(words.size() + 64);
    VisitEntries([&](const cYXDBPFKeyTGI& key, const cYXDBPFRecordDataInfo& info) {
        if (info.IsCompressed()) {
            YXDBPFAppendCompressionDirectoryEntry(YXDBPFMapKeyToStored(key, translator), info.GetDecompressedSize(),
                                                  indexMinorVersion, words);
        }
    });
}

// ---- cYXDBPFIndexModifiable ------------------------------------------------------------------

cYXDBPFIndexModifiable::cYXDBPFIndexModifiable() : mEntries(100) {}

bool cYXDBPFIndexModifiable::IsModifiable() const
{
    return true;
}

bool cYXDBPFIndexModifiable::IsEmpty() const
{
    return mEntries.empty();
}

uint32_t cYXDBPFIndexModifiable::GetEntryCount() const
{
    return uint32_t(mEntries.size());
}

uint32_t cYXDBPFIndexModifiable::GetMemoryUse() const
{
    return 32 * GetEntryCount() + 24;
}

cYXDBPFIndexModifiable::tEntryMap::iterator cYXDBPFIndexModifiable::Lookup(const cYXDBPFKeyTGI& key,
                                                                           bool matchAnyInstanceHigh,
                                                                           bool fallBackToInstanceHighZero)
{
    const tEntryMap::iterator exact = mEntries.find(key);
    if (exact != mEntries.end() || !AnyNearMatchOption(key, matchAnyInstanceHigh, fallBackToInstanceHighZero)) {
        return exact;
    }
    for (tEntryMap::iterator it = mEntries.begin(); it != mEntries.end(); ++it) {
        if (YXDBPFIsNearMatch(it->first, key, matchAnyInstanceHigh, fallBackToInstanceHighZero)) {
            return it;
        }
    }
    return mEntries.end();
}

const cYXDBPFRecordDataInfo* cYXDBPFIndexModifiable::Find(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                                          bool fallBackToInstanceHighZero)
{
    return FindForUpdate(key, matchAnyInstanceHigh, fallBackToInstanceHighZero);
}

cYXDBPFRecordDataInfo* cYXDBPFIndexModifiable::FindForUpdate(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                                             bool fallBackToInstanceHighZero)
{
    const tEntryMap::iterator found = Lookup(key, matchAnyInstanceHigh, fallBackToInstanceHighZero);
    return found == mEntries.end() ? nullptr : &found->second;
}

void cYXDBPFIndexModifiable::Insert(const cYXDBPFKeyTGI& key, const cYXDBPFRecordDataInfo& info)
{
    mEntries.emplace(key, info);
}

bool cYXDBPFIndexModifiable::Remove(const cYXDBPFKeyTGI& key, cYXDBPFRecordDataInfo& removed,
                                    bool matchAnyInstanceHigh, bool fallBackToInstanceHighZero)
{
    const tEntryMap::iterator found = Lookup(key, matchAnyInstanceHigh, fallBackToInstanceHighZero);
    if (found == mEntries.end()) {
        return false;
    }
    removed = found->second;
    mEntries.erase(found);
    return true;
}

bool cYXDBPFIndexModifiable::SetDecompressedSize(const cYXDBPFKeyTGI& key, uint32_t size)
{
    const tEntryMap::iterator found = mEntries.find(key);
    if (found != mEntries.end()) {
        uint32_t& word = found->second.mDecompressedSize;
        word = (word & kDBPFCommittedFlag) | (size & kDBPFDecompressedSizeMask);
    }
    return true;
}

bool cYXDBPFIndexModifiable::LoadEntries(const cYXDBPFIndexRecordTGI* entries, uint32_t count,
                                         cIYXPersistDBSegmentNamespace* translator)
{
    mEntries.clear();
    for (uint32_t index = 0; index < count; ++index) {
        Insert(YXDBPFMapKeyFromStored(entries[index].mKey, translator), entries[index].mInfo);
    }
    return true;
}

void cYXDBPFIndexModifiable::MarkAllCommitted()
{
    for (auto& entry : mEntries) {
        entry.second.mDecompressedSize |= kDBPFCommittedFlag;
    }
}

void cYXDBPFIndexModifiable::VisitEntries(const tEntryVisitor& visitor) const
{
    for (const auto& entry : mEntries) {
        visitor(entry.first, entry.second);
    }
}

// ---- cYXDBPFIndexStatic ------------------------------------------------------------------

uint32_t cYXDBPFIndexStatic::BucketOf(const cYXDBPFKeyTGI& key, uint32_t bucketCount)
{
    return (key.mType + key.mGroup + key.mInstance) % bucketCount;
}

bool cYXDBPFIndexStatic::IndexPairTGISortByHash::operator()(const tIndexPair& left, const tIndexPair& right) const
{
    return BucketOf(left.first, mBucketCount) < BucketOf(right.first, mBucketCount);
}

bool cYXDBPFIndexStatic::IsModifiable() const
{
    return false;
}

bool cYXDBPFIndexStatic::IsEmpty() const
{
    return mEntries.empty();
}

uint32_t cYXDBPFIndexStatic::GetEntryCount() const
{
    return uint32_t(mEntries.size());
}

uint32_t cYXDBPFIndexStatic::GetMemoryUse() const
{
    return 4 * (7 * GetEntryCount() + mBucketCount + 1) + 32;
}

cYXDBPFIndexStatic::tIndexPair* cYXDBPFIndexStatic::Lookup(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                                           bool fallBackToInstanceHighZero)
{
    const uint32_t bucket = BucketOf(key, mBucketCount);
    tIndexPair* nearMatch = nullptr;
    for (uint32_t position = mBuckets[bucket]; position < mBuckets[bucket + 1]; ++position) {
        tIndexPair& entry = mEntries[position];
        if (entry.first == key) {
            return &entry;
        }
        if (YXDBPFIsNearMatch(entry.first, key, matchAnyInstanceHigh, fallBackToInstanceHighZero)) {
            nearMatch = &entry;
        }
    }
    return nearMatch;
}

const cYXDBPFRecordDataInfo* cYXDBPFIndexStatic::Find(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                                      bool fallBackToInstanceHighZero)
{
    return FindForUpdate(key, matchAnyInstanceHigh, fallBackToInstanceHighZero);
}

cYXDBPFRecordDataInfo* cYXDBPFIndexStatic::FindForUpdate(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                                         bool fallBackToInstanceHighZero)
{
    tIndexPair* const found = Lookup(key, matchAnyInstanceHigh, fallBackToInstanceHighZero);
    return found ? &found->second : nullptr;
}

void cYXDBPFIndexStatic::Insert(const cYXDBPFKeyTGI&, const cYXDBPFRecordDataInfo&) {}

bool cYXDBPFIndexStatic::Remove(const cYXDBPFKeyTGI&, cYXDBPFRecordDataInfo&, bool, bool)
{
    return false;
}

bool cYXDBPFIndexStatic::SetDecompressedSize(const cYXDBPFKeyTGI& key, uint32_t size)
{
    tIndexPair* const found = Lookup(key, false, false);
    if (found) {
        uint32_t& word = found->second.mDecompressedSize;
        word = (word & kDBPFCommittedFlag) | (size & kDBPFDecompressedSizeMask);
    }
    return true;
}

bool cYXDBPFIndexStatic::LoadEntries(const cYXDBPFIndexRecordTGI* entries, uint32_t count,
                                     cIYXPersistDBSegmentNamespace* translator)
{
    mEntries.clear();
    mEntries.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
        mEntries.emplace_back(YXDBPFMapKeyFromStored(entries[index].mKey, translator), entries[index].mInfo);
    }
    mBucketCount = (count / 6) * 6 + 1;
    std::sort(mEntries.begin(), mEntries.end(), IndexPairTGISortByHash{mBucketCount});

    // Position b is the first entry whose bucket is b or more.
    mBuckets.assign(size_t(mBucketCount) + 1, 0);
    uint32_t nextUnset = 0;
    for (uint32_t position = 0; position < count; ++position) {
        const uint32_t bucket = BucketOf(mEntries[position].first, mBucketCount);
        while (nextUnset <= bucket) {
            mBuckets[nextUnset++] = position;
        }
    }
    while (nextUnset <= mBucketCount) {
        mBuckets[nextUnset++] = count;
    }
    return true;
}

void cYXDBPFIndexStatic::MarkAllCommitted() {}

void cYXDBPFIndexStatic::VisitEntries(const tEntryVisitor& visitor) const
{
    for (const tIndexPair& entry : mEntries) {
        visitor(entry.first, entry.second);
    }
}

// ---- cYXDBPFIndexCompressed ----------------------------------------------------------------

namespace {

// The (type, group) pairs met while loading a compressed index, found by an
// open-addressed table of pair numbers kept at most half full.
class cCompressedIndexPairs {
public:
    struct sPair {
        uint32_t mType;
        uint32_t mGroup;
        uint32_t mCount;
        uint32_t mStart;
    };

    // The number of the pair, appended to pairs when new.
    uint32_t FindOrAdd(std::vector<sPair>& pairs, uint32_t type, uint32_t group)
    {
        size_t slot = Home(type, group);
        while (mTable[slot] != 0) {
            const sPair& pair = pairs[mTable[slot] - 1];
            if (pair.mType == type && pair.mGroup == group) {
                return mTable[slot] - 1;
            }
            slot = (slot + 1) & (mTable.size() - 1);
        }
        pairs.push_back(sPair{type, group, 0, 0});
        mTable[slot] = uint32_t(pairs.size());
        if (pairs.size() * 2 > mTable.size()) {
            mTable.assign(mTable.size() * 2, 0);
            for (uint32_t pair = 0; pair < pairs.size(); ++pair) {
                size_t free = Home(pairs[pair].mType, pairs[pair].mGroup);
                while (mTable[free] != 0) {
                    free = (free + 1) & (mTable.size() - 1);
                }
                mTable[free] = pair + 1;
            }
        }
        return uint32_t(pairs.size()) - 1;
    }

private:
    size_t Home(uint32_t type, uint32_t group) const
    {
        const uint64_t hash = ((uint64_t(type) << 32) | group) * 0x9E3779B97F4A7C15ull;
        return size_t(hash >> 32) & (mTable.size() - 1);
    }

    // Pair numbers plus one; 0 marks a free slot.
    std::vector<uint32_t> mTable = std::vector<uint32_t>(64, 0);
};

} // namespace

bool cYXDBPFIndexCompressed::IndexSortByInstance::operator()(const IndexEntry& left, const IndexEntry& right) const
{
    if (left.mInstanceHigh != right.mInstanceHigh) {
        return left.mInstanceHigh < right.mInstanceHigh;
    }
    return left.mInstance < right.mInstance;
}

bool cYXDBPFIndexCompressed::IsModifiable() const
{
    return false;
}

bool cYXDBPFIndexCompressed::IsEmpty() const
{
    return mEntries.empty();
}

uint32_t cYXDBPFIndexCompressed::GetEntryCount() const
{
    return uint32_t(mEntries.size());
}

uint32_t cYXDBPFIndexCompressed::GetMemoryUse() const
{
    return 8 * (GetOverflowCount() + 2 * (GetEntryCount() + mPairCount + 1)) + 56;
}

void cYXDBPFIndexCompressed::Clear()
{
    mEntries.clear();
    mOverflow.clear();
    mTypeGroups.assign(1, TypeGroupEntry());
    mPairCount = 0;
    mPairCountInverse = 0;
}

bool cYXDBPFIndexCompressed::SetSizes(IndexEntry& entry, uint32_t storedSize, uint32_t decompressedSize)
{
    decompressedSize &= kDBPFDecompressedSizeMask;
    if (storedSize <= kLargestInlineSize && decompressedSize <= kLargestInlineSize) {
        entry.mStoredSize = uint16_t(storedSize);
        entry.mDecompressedSize = uint16_t(decompressedSize);
        return true;
    }
    if (mOverflow.size() >= kMaxOverflowPairs) {
        return false;
    }
    entry.mStoredSize = kOverflowMarker;
    entry.mDecompressedSize = uint16_t(mOverflow.size());
    mOverflow.emplace_back(storedSize, decompressedSize);
    return true;
}

void cYXDBPFIndexCompressed::FillInfo(const IndexEntry& entry, cYXDBPFRecordDataInfo& info) const
{
    info.mOffset = entry.mOffset;
    if (entry.mStoredSize == kOverflowMarker) {
        const std::pair<uint32_t, uint32_t>& sizes = mOverflow[entry.mDecompressedSize];
        info.mSize = sizes.first;
        info.mDecompressedSize = sizes.second | kDBPFCommittedFlag;
    } else {
        info.mSize = entry.mStoredSize;
        info.mDecompressedSize = uint32_t(entry.mDecompressedSize) | kDBPFCommittedFlag;
    }
}

bool cYXDBPFIndexCompressed::LoadEntries(const cYXDBPFIndexRecordTGI* entries, uint32_t count,
                                         cIYXPersistDBSegmentNamespace* translator)
{
    Clear();

    // Each (type, group) pair in order of first appearance, and the pair of
    // every entry. Entries are then gathered pair by pair into one array
    // (keeping their order within a pair) rather than into a vector per
    // pair: a package has tens of thousands of entries and few pairs.
    std::vector<cCompressedIndexPairs::sPair> pairs;
    std::vector<uint32_t> pairOfEntry(count);
    std::vector<IndexEntry> loaded(count);
    cCompressedIndexPairs pairTable;
    for (uint32_t index = 0; index < count; ++index) {
        const cYXDBPFKeyTGI key = YXDBPFMapKeyFromStored(entries[index].mKey, translator);
        const cYXDBPFRecordDataInfo& info = entries[index].mInfo;
        IndexEntry& entry = loaded[index];
        entry.mInstance = key.mInstance;
        entry.mInstanceHigh = key.mInstanceHigh;
        entry.mOffset = info.mOffset;
        if (!SetSizes(entry, info.mSize, info.GetDecompressedSize())) {
            Clear();
            return false;
        }
        const uint32_t pair = pairTable.FindOrAdd(pairs, key.mType, key.mGroup);
        ++pairs[pair].mCount;
        pairOfEntry[index] = pair;
    }
    std::vector<IndexEntry> grouped(count);
    {
        uint32_t start = 0;
        for (cCompressedIndexPairs::sPair& pair : pairs) {
            pair.mStart = start;
            start += pair.mCount;
        }
        std::vector<uint32_t> next(pairs.size());
        for (size_t pair = 0; pair < pairs.size(); ++pair) {
            next[pair] = pairs[pair].mStart;
        }
        for (uint32_t index = 0; index < count; ++index) {
            grouped[next[pairOfEntry[index]]++] = loaded[index];
        }
    }

    const uint32_t pairCount = uint32_t(pairs.size());
    mPairCount = pairCount;
    mPairCountInverse = pairCount == 0 ? 0 : ~uint64_t(0) / pairCount + 1;
    mTypeGroups.assign(size_t(pairCount) + 1, TypeGroupEntry());
    if (pairCount == 0) {
        return true;
    }

    // Pairs by hash bucket. A bucket's list keeps the pair that heads its
    // chain (its last pair) until the end; pairs beyond that one move to the
    // slots of empty buckets, so every pair gets a slot of its own.
    std::vector<std::vector<uint32_t>> buckets(pairCount);
    for (uint32_t pair = 0; pair < pairCount; ++pair) {
        buckets[(pairs[pair].mType + pairs[pair].mGroup) % pairCount].push_back(pair);
    }

    mEntries.reserve(count);
    uint32_t cursor = 0;
    for (uint32_t slot = 0; slot < pairCount; ++slot) {
        uint32_t pair = 0;
        if (!buckets[slot].empty()) {
            pair = buckets[slot].back();
        } else {
            while (cursor < pairCount && buckets[cursor].size() < 2) {
                ++cursor;
            }
            if (cursor == pairCount) {
                // Cannot happen: the pairs outnumber the slots filled so far
                // by exactly the number of empty buckets still ahead.
                Clear();
                return false;
            }
            pair = buckets[cursor].front();
            buckets[cursor].erase(buckets[cursor].begin());
            TypeGroupEntry& head = mTypeGroups[cursor];
            mTypeGroups[slot].mNext = head.mNext;
            head.mNext = int32_t(slot);
        }
        TypeGroupEntry& entry = mTypeGroups[slot];
        entry.mType = pairs[pair].mType;
        entry.mGroup = pairs[pair].mGroup;
        entry.mFirst = uint32_t(mEntries.size());
        const auto first = grouped.begin() + pairs[pair].mStart;
        const auto last = first + pairs[pair].mCount;
        std::sort(first, last, IndexSortByInstance());
        mEntries.insert(mEntries.end(), first, last);
    }
    mTypeGroups[pairCount].mFirst = uint32_t(mEntries.size());
    return true;
}

int32_t cYXDBPFIndexCompressed::FindSlot(uint32_t type, uint32_t group) const
{
    if (mPairCount == 0) {
        return -1;
    }
    const uint64_t fraction = mPairCountInverse * uint32_t(type + group);
    int32_t slot = int32_t((static_cast<unsigned __int128>(fraction) * mPairCount) >> 64);
    while (slot >= 0) {
        const TypeGroupEntry& entry = mTypeGroups[size_t(slot)];
        if (entry.mType == type && entry.mGroup == group) {
            return slot;
        }
        slot = entry.mNext;
    }
    return -1;
}

int64_t cYXDBPFIndexCompressed::FindExact(int32_t slot, const cYXDBPFKeyTGI& key) const
{
    const uint32_t first = mTypeGroups[size_t(slot)].mFirst;
    const uint32_t end = mTypeGroups[size_t(slot) + 1].mFirst;
    if (first == end) {
        return -1;
    }
    // A pair's entries are sorted by (instance-high, instance): one 64-bit
    // number. Instances are mostly hashes or counters, spread evenly, so the
    // search starts where the number falls between the pair's first and last
    // and widens from there; a pair of a few hundred entries then costs a
    // cache line or two instead of a miss per halving. Uneven numbers only
    // cost the widening: at most twice the halvings.
    const auto order = [](const IndexEntry& entry) {
        return (uint64_t(entry.mInstanceHigh) << 32) | entry.mInstance;
    };
    const uint64_t wanted = (uint64_t(key.mInstanceHigh) << 32) | key.mInstance;
    const IndexEntry* const entries = mEntries.data() + first;
    const uint32_t count = end - first;
    const uint64_t lowest = order(entries[0]);
    const uint64_t highest = order(entries[count - 1]);
    if (wanted <= lowest || wanted >= highest) {
        const uint32_t edge = wanted <= lowest ? 0 : count - 1;
        return order(entries[edge]) == wanted ? int64_t(first + edge) : -1;
    }
    uint32_t guess = uint32_t(double(wanted - lowest) / double(highest - lowest) * double(count - 1));
    guess = guess < count - 1 ? guess : count - 2;

    // The first entry not below the wanted number lies in [low, high).
    uint32_t low = 0;
    uint32_t high = count;
    if (order(entries[guess]) < wanted) {
        uint32_t step = 1;
        low = guess + 1;
        while (low + step - 1 < count && order(entries[low + step - 1]) < wanted) {
            low += step;
            step *= 2;
        }
        high = low + step - 1 < count ? low + step : count;
    } else {
        uint32_t step = 1;
        high = guess + 1;
        while (high > step && order(entries[high - step - 1]) >= wanted) {
            high -= step;
            step *= 2;
        }
        low = high > step ? high - step : 0;
    }
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (order(entries[middle]) < wanted) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < count && order(entries[low]) == wanted ? int64_t(first + low) : -1;
}

const cYXDBPFRecordDataInfo* cYXDBPFIndexCompressed::Find(const cYXDBPFKeyTGI& key, bool matchAnyInstanceHigh,
                                                          bool fallBackToInstanceHighZero)
{
    const int32_t slot = FindSlot(key.mType, key.mGroup);
    if (slot < 0) {
        return nullptr;
    }
    const int64_t exact = FindExact(slot, key);
    if (exact >= 0) {
        FillInfo(mEntries[size_t(exact)], mScratch);
        return &mScratch;
    }
    if (!AnyNearMatchOption(key, matchAnyInstanceHigh, fallBackToInstanceHighZero)) {
        return nullptr;
    }
    const TypeGroupEntry& pair = mTypeGroups[size_t(slot)];
    for (uint32_t position = pair.mFirst; position < mTypeGroups[size_t(slot) + 1].mFirst; ++position) {
        const IndexEntry& entry = mEntries[position];
        const cYXDBPFKeyTGI entryKey(pair.mType, pair.mGroup, entry.mInstance, entry.mInstanceHigh);
        if (YXDBPFIsNearMatch(entryKey, key, matchAnyInstanceHigh, fallBackToInstanceHighZero)) {
            FillInfo(entry, mScratch);
            return &mScratch;
        }
    }
    return nullptr;
}

cYXDBPFRecordDataInfo* cYXDBPFIndexCompressed::FindForUpdate(const cYXDBPFKeyTGI&, bool, bool)
{
    return nullptr;
}

void cYXDBPFIndexCompressed::Insert(const cYXDBPFKeyTGI&, const cYXDBPFRecordDataInfo&) {}

bool cYXDBPFIndexCompressed::Remove(const cYXDBPFKeyTGI&, cYXDBPFRecordDataInfo&, bool, bool)
{
    return false;
}

bool cYXDBPFIndexCompressed::SetDecompressedSize(const cYXDBPFKeyTGI& key, uint32_t size)
{
    const int32_t slot = FindSlot(key.mType, key.mGroup);
    const int64_t position = slot < 0 ? -1 : FindExact(slot, key);
    if (position < 0) {
        return true;
    }
    IndexEntry& entry = mEntries[size_t(position)];
    size &= kDBPFDecompressedSizeMask;
    if (entry.mStoredSize == kOverflowMarker) {
        mOverflow[entry.mDecompressedSize].second = size;
        return true;
    }
    return SetSizes(entry, entry.mStoredSize, size);
}

void cYXDBPFIndexCompressed::MarkAllCommitted() {}

void cYXDBPFIndexCompressed::VisitEntries(const tEntryVisitor& visitor) const
{
    cYXDBPFRecordDataInfo info;
    for (uint32_t slot = 0; slot < mPairCount; ++slot) {
        const TypeGroupEntry& pair = mTypeGroups[slot];
        for (uint32_t position = pair.mFirst; position < mTypeGroups[slot + 1].mFirst; ++position) {
            const IndexEntry& entry = mEntries[position];
            FillInfo(entry, info);
            visitor(cYXDBPFKeyTGI(pair.mType, pair.mGroup, entry.mInstance, entry.mInstanceHigh), info);
        }
    }
}
