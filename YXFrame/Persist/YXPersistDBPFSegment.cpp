#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Persist/YXDBPFRecord.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"

#include <algorithm>

namespace {

constexpr uint8_t kRecordModeRead = 1;
constexpr uint8_t kRecordModeWrite = 2;

constexpr uint32_t kOpenModeRead = 0x1;
constexpr uint32_t kOpenModeWrite = 0x2;

// Read-only indexes of this many entries or more use the compact form.
constexpr uint32_t kCompressedIndexMinEntries = 64;

const cYXDBPFKeyTGI kCompressionDirectoryKey(kDBPFCompressionDirectoryType, kDBPFCompressionDirectoryGroup,
                                             kDBPFCompressionDirectoryInstance, 0);

uint32_t ClampToWord(uint64_t value)
{
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(value);
}

// A stretch of the package that something claims.
struct sPackageExtent {
    uint32_t mBegin;
    uint64_t mEnd;
};

// Orders the stretches by where they begin: a radix sort on the 32-bit
// start, a byte per pass, skipping bytes all starts share. A package holds
// tens of thousands of records; a comparison sort of their stretches cost
// more than reading the whole index.
void SortExtentsByBegin(std::vector<sPackageExtent>& extents)
{
    std::vector<sPackageExtent> scratch(extents.size());
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        size_t counts[257] = {};
        for (const sPackageExtent& extent : extents) {
            ++counts[((extent.mBegin >> shift) & 0xFF) + 1];
        }
        if (counts[((extents.front().mBegin >> shift) & 0xFF) + 1] == extents.size()) {
            continue;
        }
        for (size_t digit = 1; digit < 257; ++digit) {
            counts[digit] += counts[digit - 1];
        }
        for (const sPackageExtent& extent : extents) {
            scratch[counts[(extent.mBegin >> shift) & 0xFF]++] = extent;
        }
        extents.swap(scratch);
    }
}

size_t HashPackageKey(const cYXDBPFKeyTGI& key)
{
    uint64_t hash = key.mType;
    hash = (hash ^ key.mGroup) * 0x9E3779B97F4A7C15ull;
    hash = (hash ^ key.mInstance) * 0x9E3779B97F4A7C15ull;
    hash = (hash ^ key.mInstanceHigh) * 0x9E3779B97F4A7C15ull;
    return size_t(hash ^ (hash >> 31));
}

// Fills an open-addressed table with the positions of the keys, plus one (0
// marks a free slot); true when two keys are equal. The slots are hashed
// first and loaded a few keys ahead: each lands in a random place of a table
// too large for the caches.
bool FillKeyTable(const std::vector<cYXDBPFKeyTGI>& keys, std::vector<uint32_t>& table)
{
    size_t slots = 16;
    while (slots < keys.size() * 2) {
        slots <<= 1;
    }
    const size_t mask = slots - 1;
    std::vector<uint32_t> homes(keys.size());
    for (size_t position = 0; position < keys.size(); ++position) {
        homes[position] = uint32_t(HashPackageKey(keys[position]) & mask);
    }
    table.assign(slots, 0);
    constexpr size_t kAhead = 16;
    bool duplicate = false;
    for (size_t position = 0; position < keys.size(); ++position) {
        if (position + kAhead < keys.size()) {
            __builtin_prefetch(&table[homes[position + kAhead]]);
        }
        size_t slot = homes[position];
        while (table[slot] != 0) {
            duplicate = duplicate || keys[table[slot] - 1] == keys[position];
            slot = (slot + 1) & mask;
        }
        table[slot] = uint32_t(position + 1);
    }
    return duplicate;
}

// The position of the key among the keys, or keys.size(). Fills the table
// on first use.
size_t FindKeyPosition(const std::vector<cYXDBPFKeyTGI>& keys, std::vector<uint32_t>& table,
                       const cYXDBPFKeyTGI& key)
{
    if (table.empty()) {
        FillKeyTable(keys, table);
    }
    const size_t mask = table.size() - 1;
    for (size_t slot = HashPackageKey(key) & mask; table[slot] != 0; slot = (slot + 1) & mask) {
        if (keys[table[slot] - 1] == key) {
            return table[slot] - 1;
        }
    }
    return keys.size();
}

} // namespace

cYXDBSegmentPackedFile::cYXDBSegmentPackedFile() = default;

cYXDBSegmentPackedFile::~cYXDBSegmentPackedFile()
{
    Shutdown();
}

cIYXPersistDBSegment* cYXDBSegmentPackedFile::AsDBSegment()
{
    return static_cast<cIYXPersistDBSegment*>(this);
}

// ---- Lifecycle ---------------------------------------------------------------------------

bool cYXDBSegmentPackedFile::Init()
{
    mInitialised = true;
    return true;
}

bool cYXDBSegmentPackedFile::Shutdown()
{
    const cJBLock lock(&mSegmentLock);
    if (!mInitialised) {
        return true;
    }
    mInitialised = false;
    if (IsOpen()) {
        CloseUnlocked(true);
    }
    ResetIndexState();
    mCompressTypes.reset();
    mCompressGroups.reset();
    return cYXPersistDBSegment::Shutdown();
}

void cYXDBSegmentPackedFile::Destroy()
{
    if (IsOpen()) {
        Close();
    }
    if (mInitialised) {
        Shutdown();
    }
    delete this;
}

bool cYXDBSegmentPackedFile::SetOpenOnDemand(bool read, bool write)
{
    mOpenOnDemandRead = read;
    mOpenOnDemandWrite = write;
    return true;
}

bool cYXDBSegmentPackedFile::IsOpen()
{
    return (mOpenMode & (kOpenModeRead | kOpenModeWrite)) != 0;
}

bool cYXDBSegmentPackedFile::IsOpenForWrite()
{
    return (mOpenMode & kOpenModeWrite) != 0;
}

bool cYXDBSegmentPackedFile::Open(bool read, bool write)
{
    // Background loaders open, close and revert segments beside the main
    // thread: all of these run under the segment lock.
    const cJBLock lock(&mSegmentLock);
    return OpenUnlocked(read, write);
}

bool cYXDBSegmentPackedFile::OpenUnlocked(bool read, bool write)
{
    if (IsOpen() || mPath.IsEmpty() || !mInitialised || (!read && !write)) {
        return false;
    }
    ResetIndexState();
    mFile.SetPath(mPath);
    const bool opened = write ? mFile.Open(cIYXFile::kAccessRead | cIYXFile::kAccessWrite, cIYXFile::kOpenAlways,
                                           cIYXFile::kShareRead)
                              : mFile.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead);
    if (!opened) {
        mOpenMode = 0;
        return false;
    }
    mOpenMode = write ? (kOpenModeRead | kOpenModeWrite) : kOpenModeRead;

    // An empty file is a new package when it is opened for writing; for
    // reading it fails below as any unreadable file does.
    bool skipCache = false;
    if (mFile.Length() == 0) {
        skipCache = !write || !YXDBPFWriteNewPackage(mFile, mBaseOffset, mUserMajorVersion, mUserMinorVersion, mHeader);
    }
    const bool fromCache = !skipCache && LoadIndexCache();
    if (!fromCache) {
        if (ReadPackage()) {
            mIndexModified = false;
        } else if (mRecreateWhenUnreadable && write &&
                   YXDBPFWriteNewPackage(mFile, mBaseOffset, mUserMajorVersion, mUserMinorVersion, mHeader)) {
            ResetIndexState();
            mIndex.reset(new cYXDBPFIndexModifiable());
            mHolesModified = true;
            mIndexModified = true;
        } else {
            // A package that cannot be read is left as it is, also when it
            // was opened for writing: replacing it would lose a damaged save
            // at the next flush.
            mFile.Close();
            mOpenMode = 0;
            ResetIndexState();
            return false;
        }
    }

    // Whatever lies past the end of the used data was appended after the last
    // flush by a writer that never finished: cut it off. The cut is measured
    // from the base offset, so the bytes before a package that stands inside
    // another file are never touched.
    bool saveCache = !fromCache;
    if (write) {
        const uint32_t endOfUsedData = GetEndOfUsedData();
        if (GetPackageLength() > endOfUsedData) {
            mFile.SetLength(mBaseOffset + endOfUsedData);
            saveCache = true;
        }
    }
    if (saveCache) {
        SaveIndexCache();
    }
    return true;
}

bool cYXDBSegmentPackedFile::OpenOnDemand()
{
    if (IsOpen()) {
        return true;
    }
    if (!mOpenOnDemandRead && !mOpenOnDemandWrite) {
        return false;
    }
    if (OpenUnlocked(mOpenOnDemandRead, mOpenOnDemandWrite)) {
        return true;
    }
    return mOpenOnDemandRead && mOpenOnDemandWrite && OpenUnlocked(true, false);
}

bool cYXDBSegmentPackedFile::EnsureIndex()
{
    if (mIndex) {
        return true;
    }
    if (!IsOpen() && LoadIndexCache()) {
        return true;
    }
    OpenOnDemand();
    return mIndex != nullptr;
}

bool cYXDBSegmentPackedFile::Close()
{
    const cJBLock lock(&mSegmentLock);
    return CloseUnlocked(true);
}

bool cYXDBSegmentPackedFile::CloseUnlocked(bool withFlush)
{
    bool result = true;
    if (IsOpen()) {
        bool changed = false;
        if (IsOpenForWrite()) {
            // Closing a record takes it out of the open records.
            std::vector<cYXDBRecordPackedFile*> records;
            for (const auto& entry : mOpenRecords) {
                records.push_back(entry.second);
            }
            for (cYXDBRecordPackedFile* const record : records) {
                DoCloseRecord(record);
            }
            if (withFlush) {
                changed = IsModified();
                result = Flush();
            }
        }
        mFile.Close();
        mOpenMode = 0;
        // After a failed flush the signature saved is 0, so the record is
        // never trusted.
        if (changed) {
            SaveIndexCache();
        }
    }
    mIndex.reset();
    if (mTypeCounts) {
        mTypeCounts->clear();
        mGroupCounts->clear();
    }
    mAvailableHoles.clear();
    mPendingHoles.clear();
    mNextHoles.clear();
    mNextHolesPrepared = false;
    return result;
}

bool cYXDBSegmentPackedFile::Flush()
{
    Lock();
    bool result = true;
    if (IsOpenForWrite() && IsModified()) {
        result = false;
        if (mIndexModified) {
            mHeader.mIndexMinorVersion = ComputeIndexMinorVersion();
        }
        bool written = !mIndexModified || RewriteCompressionDirectory();
        // A compaction closes the segment, flushing it, and opens it again
        // on the rewritten file, which leaves nothing to write; one that
        // could not start leaves the segment as it was, to be flushed below.
        if (written && (mOptions & kDBPFOptionAutoCompact) != 0 && IsCompactionNeeded()) {
            const bool compacted = Compact();
            if (compacted || !IsOpenForWrite()) {
                mCachedSignature = 0;
                Unlock();
                return compacted;
            }
        }
        // The index and the hole table reach the disk before the header that
        // refers to them: a power loss before the header write leaves the
        // header of the last flush, which still describes what is on disk.
        written = written && WriteIndex() && WriteHoleTable() && mFile.Flush() && mFile.Commit();
        written = written && YXDBPFWriteHeader(mFile, mBaseOffset, mHeader, mUserMinorVersion) && mFile.Flush() &&
                  mFile.Commit();
        if (written) {
            if (mNextHolesPrepared) {
                mAvailableHoles.swap(mNextHoles);
                mNextHoles.clear();
                mPendingHoles.clear();
                mNextHolesPrepared = false;
            }
            mHeaderDirty = false;
            mHolesModified = false;
            mIndexModified = false;
            if (mIndex) {
                mIndex->MarkAllCommitted();
            }
            result = true;
        }
    }
    mCachedSignature = 0;
    Unlock();
    return result;
}

bool cYXDBSegmentPackedFile::Revert()
{
    const cJBLock lock(&mSegmentLock);
    if (!IsModified()) {
        return true;
    }
    // Only deferred reuse guarantees that the last flushed state is still
    // whole on the disk.
    if ((mOptions & kDBPFOptionDeferReuse) == 0) {
        return false;
    }
    const bool read = (mOpenMode & kOpenModeRead) != 0;
    const bool write = (mOpenMode & kOpenModeWrite) != 0;
    CloseUnlocked(false);
    return OpenUnlocked(read, write);
}

uint32_t cYXDBSegmentPackedFile::ComputeIndexMinorVersion() const
{
    if (!mIndex) {
        return kDBPFIndexMinorVersionShort;
    }
    std::vector<cYXDBPFIndexRecordTGI> entries(mIndex->GetEntryCount());
    mIndex->SaveEntries(entries.data(), mKeyTranslator);
    for (const cYXDBPFIndexRecordTGI& entry : entries) {
        if (entry.mKey.mInstanceHigh != 0) {
            return kDBPFIndexMinorVersionLong;
        }
    }
    return kDBPFIndexMinorVersionShort;
}

// ---- Reading the package -------------------------------------------------------------------

uint32_t cYXDBSegmentPackedFile::GetPackageLength()
{
    const uint32_t fileLength = mFile.IsOpen() ? mFile.Length() : cJBFile::GetSize(mPath);
    if (fileLength == cIYXFile::kNoPosition || fileLength < mBaseOffset) {
        return 0;
    }
    return fileLength - mBaseOffset;
}

uint32_t cYXDBSegmentPackedFile::GetEndOfUsedData() const
{
    uint64_t end = kDBPFHeaderSize;
    if (mIndex) {
        end = std::max<uint64_t>(end, mIndex->GetEndOfData());
    }
    end = std::max(end, uint64_t(mHeader.mIndexOffset) + mHeader.mIndexSize);
    end = std::max(end, uint64_t(mHeader.mHoleTableOffset) + mHeader.mHoleTableSize);
    if (!mAvailableHoles.empty()) {
        end = std::max(end, mAvailableHoles.rbegin()->End());
    }
    return ClampToWord(end);
}

void cYXDBSegmentPackedFile::ResetIndexState()
{
    mIndex.reset();
    if (mTypeCounts) {
        mTypeCounts->clear();
        mGroupCounts->clear();
    }
    mAvailableHoles.clear();
    mPendingHoles.clear();
    mNextHoles.clear();
    mNextHolesPrepared = false;
    mIndexModified = false;
    mHolesModified = false;
    mHeaderDirty = false;
    mCachedSignature = 0;
}

void cYXDBSegmentPackedFile::ReplaceIndex(std::unique_ptr<cIYXDBPFIndex> index)
{
    mIndex = std::move(index);
    if (mTypeCounts) {
        mTypeCounts->clear();
        mGroupCounts->clear();
        CountIndexEntries();
    }
}

std::unique_ptr<cIYXDBPFIndex> cYXDBSegmentPackedFile::MakeReadOnlyIndex(
    const std::vector<cYXDBPFIndexRecordTGI>& entries)
{
    const uint32_t count = uint32_t(entries.size());
    if (count >= kCompressedIndexMinEntries) {
        std::unique_ptr<cIYXDBPFIndex> compressed(new cYXDBPFIndexCompressed());
        if (compressed->LoadEntries(entries.data(), count, mKeyTranslator)) {
            return compressed;
        }
    }
    std::unique_ptr<cIYXDBPFIndex> index(new cYXDBPFIndexStatic());
    index->LoadEntries(entries.data(), count, mKeyTranslator);
    return index;
}

bool cYXDBSegmentPackedFile::IsLayoutSound(const cYXDBPFHeader& header,
                                           const std::vector<cYXDBPFIndexRecordTGI>& entries, const tHoleSet& holes,
                                           uint32_t packageLength) const
{
    // Every stretch the package claims: the header, each record's bytes, the
    // index, the hole table and the holes. No two may overlap, and all must
    // lie inside the package: a package whose index points into its header
    // or hands one stretch to two owners is damaged, and writing to it would
    // destroy more. A stretch past the package's end is damage of the same
    // kind: once that stretch is freed or given out, what is appended at the
    // end lands on it.
    std::vector<sPackageExtent> extents;
    extents.reserve(entries.size() + holes.size() + 3);
    extents.push_back(sPackageExtent{0, kDBPFHeaderSize});
    // Two entries of one key are damage too: a lookup would find either of
    // them, so which bytes a key reads (and whether the compression
    // directory read is the real one) would be chance. Keys compare in the
    // form callers use, as the index will hold them.
    std::vector<cYXDBPFKeyTGI> keys;
    keys.reserve(entries.size());
    for (const cYXDBPFIndexRecordTGI& entry : entries) {
        keys.push_back(YXDBPFMapKeyFromStored(entry.mKey, mKeyTranslator));
        if (entry.mInfo.mSize != 0) {
            extents.push_back(sPackageExtent{entry.mInfo.mOffset, uint64_t(entry.mInfo.mOffset) + entry.mInfo.mSize});
        }
    }
    std::vector<uint32_t> table;
    if (FillKeyTable(keys, table)) {
        return false;
    }
    if (header.mIndexSize != 0) {
        extents.push_back(sPackageExtent{header.mIndexOffset, uint64_t(header.mIndexOffset) + header.mIndexSize});
    }
    if (header.mHoleCount != 0) {
        extents.push_back(sPackageExtent{header.mHoleTableOffset, uint64_t(header.mHoleTableOffset) +
                                                                      uint64_t(header.mHoleCount) * kDBPFHoleEntrySize});
    }
    for (const HoleRecord& hole : holes) {
        if (hole.mSize != 0) {
            extents.push_back(sPackageExtent{hole.mOffset, hole.End()});
        }
    }
    SortExtentsByBegin(extents);
    uint64_t coveredTo = 0;
    for (const sPackageExtent& extent : extents) {
        if (extent.mBegin < coveredTo || extent.mEnd > packageLength) {
            return false;
        }
        coveredTo = extent.mEnd;
    }
    return true;
}

bool cYXDBSegmentPackedFile::ReadIndexEntries(std::vector<cYXDBPFIndexRecordTGI>& entries)
{
    entries.clear();
    if (mHeader.mIndexEntryCount == 0) {
        return true;
    }
    std::vector<uint32_t> words;
    return YXDBPFReadIndexWords(mFile, mBaseOffset, mHeader, words) &&
           YXDBPFDecodeIndexWords(words, mHeader.mIndexEntryCount, mHeader.mIndexMinorVersion, entries);
}

bool cYXDBSegmentPackedFile::ReadPackage()
{
    uint32_t baseOffset = mBaseOffset;
    const bool headerRead = YXDBPFReadHeader(mFile, baseOffset, mHeader);
    mBaseOffset = baseOffset;
    if (!headerRead) {
        return false;
    }
    mHeaderDirty = false;

    std::vector<cYXDBPFIndexRecordTGI> entries;
    std::vector<cYXDBPFHoleEntry> holeEntries;
    if (!ReadIndexEntries(entries) || !YXDBPFReadHoleTable(mFile, mBaseOffset, mHeader, mLenient, holeEntries)) {
        return false;
    }
    tHoleSet holes;
    for (const cYXDBPFHoleEntry& hole : holeEntries) {
        holes.insert(HoleRecord(hole.mOffset, hole.mSize));
    }
    // The layout is checked before the compression directory is read: its
    // entry is only trusted to lie inside the package once it has passed.
    if (!IsLayoutSound(mHeader, entries, holes, GetPackageLength()) || !ApplyCompressionDirectory(entries)) {
        return false;
    }
    // The sizes go in before the index is built, so a read-only index is
    // built once and never searched per directory entry.
    if (entries.empty()) {
        ReplaceIndex(std::unique_ptr<cIYXDBPFIndex>(new cYXDBPFIndexModifiable()));
    } else {
        ReplaceIndex(MakeReadOnlyIndex(entries));
    }
    mIndexModified = false;
    mAvailableHoles.swap(holes);
    mPendingHoles.clear();
    mHolesModified = false;
    return true;
}

bool cYXDBSegmentPackedFile::ApplyCompressionDirectory(std::vector<cYXDBPFIndexRecordTGI>& entries)
{
    // Keys compare in the form callers use, as the index would compare them.
    std::vector<cYXDBPFKeyTGI> keys;
    keys.reserve(entries.size());
    const cYXDBPFIndexRecordTGI* directory = nullptr;
    for (const cYXDBPFIndexRecordTGI& entry : entries) {
        keys.push_back(YXDBPFMapKeyFromStored(entry.mKey, mKeyTranslator));
        if (!directory && keys.back() == kCompressionDirectoryKey) {
            directory = &entry;
        }
    }
    if (!directory || directory->mInfo.mSize == 0) {
        return true;
    }
    const cYXDBPFRecordDataInfo info = directory->mInfo;
    std::vector<uint8_t> bytes(info.mSize);
    const uint64_t position = uint64_t(mBaseOffset) + info.mOffset;
    if (position > 0xFFFFFFFFu || mFile.SeekToPosition(uint32_t(position)) != position ||
        !mFile.Read(bytes.data(), info.mSize)) {
        return false;
    }
    std::vector<cYXDBPFCompressionDirectoryEntry> sizes;
    YXDBPFDecodeCompressionDirectory(bytes.data(), info.mSize, mHeader.mIndexMinorVersion, sizes);

    // The directory is written in the index's order, so each entry is
    // usually the one after the previous one's; a table of positions by key
    // is built only for a directory that strays from that order.
    std::vector<uint32_t> table;
    size_t next = 0;
    for (const cYXDBPFCompressionDirectoryEntry& entry : sizes) {
        const cYXDBPFKeyTGI key = YXDBPFMapKeyFromStored(entry.mKey, mKeyTranslator);
        size_t found = next < keys.size() && keys[next] == key ? next : FindKeyPosition(keys, table, key);
        if (found == keys.size()) {
            continue;
        }
        next = found + 1;
        cYXDBPFRecordDataInfo& target = entries[found].mInfo;
        // Only a size above the stored size marks a record compressed.
        if (entry.mDecompressedSize <= target.mSize) {
            continue;
        }
        // The size word has 31 bits. A larger claim still marks the record
        // compressed, with a size no block can state, so the record reads as
        // damaged rather than as its compressed bytes.
        const uint32_t decompressedSize = std::min(entry.mDecompressedSize, kDBPFDecompressedSizeMask);
        target.mDecompressedSize = (target.mDecompressedSize & kDBPFCommittedFlag) | decompressedSize;
    }
    return true;
}

// ---- The index cache -------------------------------------------------------------------------

bool cYXDBSegmentPackedFile::CanUseIndexCache() const
{
    // The cache record does not hold the base offset: a package inside
    // another file is always read from its file.
    return mIndexCacheSegment != nullptr && mBaseOffset == 0 && !mPath.IsEmpty();
}

bool cYXDBSegmentPackedFile::LoadIndexCache()
{
    if (!CanUseIndexCache()) {
        return false;
    }
    const cYXPersistResourceKey key = YXDBPFIndexCacheKey(mPath.ToChar());
    cIYXPersistDBRecord* record = nullptr;
    if (!mIndexCacheSegment->OpenRecord(key, &record, kRecordModeRead) || !record) {
        return false;
    }
    std::vector<uint8_t> bytes(record->GetSize());
    const bool read = bytes.empty() || record->ReadBytes(bytes.data(), uint32_t(bytes.size()));
    record->Close();
    record->Release();

    cYXDBPFIndexCacheRecord cache;
    if (!read || !cache.Decode(bytes.data(), uint32_t(bytes.size()))) {
        return false;
    }
    const uint32_t fileLength = mFile.IsOpen() ? mFile.Length() : cJBFile::GetSize(mPath);
    if (fileLength == cIYXFile::kNoPosition || !cache.IsTrusted(DoGetSegmentStamp(), fileLength)) {
        return false;
    }
    tHoleSet holes;
    for (const cYXDBPFHoleEntry& hole : cache.mHoles) {
        holes.insert(HoleRecord(hole.mOffset, hole.mSize));
    }
    if (!IsLayoutSound(cache.mHeader, cache.mEntries, holes, fileLength)) {
        return false;
    }
    std::unique_ptr<cIYXDBPFIndex> index = MakeReadOnlyIndex(cache.mEntries);
    mBaseOffset = 0;
    mHeader = cache.mHeader;
    mHeaderDirty = false;
    ReplaceIndex(std::move(index));
    mIndexModified = false;
    mAvailableHoles.swap(holes);
    mPendingHoles.clear();
    mHolesModified = false;
    mCachedSignature = cache.mSignature;
    return true;
}

void cYXDBSegmentPackedFile::SaveIndexCache()
{
    if (!CanUseIndexCache() || !mIndex) {
        return;
    }
    cYXDBPFIndexCacheRecord cache;
    cache.mSignature = DoGetSegmentStamp();
    cache.mHeader = mHeader;
    cache.mEntries.resize(mIndex->GetEntryCount());
    mIndex->SaveEntries(cache.mEntries.data(), mKeyTranslator);
    for (const HoleRecord& hole : mAvailableHoles) {
        cache.mHoles.push_back(cYXDBPFHoleEntry{hole.mOffset, hole.mSize});
    }
    std::vector<uint8_t> bytes;
    cache.Encode(bytes);

    const cYXPersistResourceKey key = YXDBPFIndexCacheKey(mPath.ToChar());
    cIYXPersistDBRecord* record = nullptr;
    if (!mIndexCacheSegment->OpenRecord(key, &record, kRecordModeWrite) || !record) {
        return;
    }
    if (record->SetSize(0) && record->WriteBytes(bytes.data(), uint32_t(bytes.size()))) {
        record->Close();
    } else {
        record->Abort();
    }
    record->Release();
}

uint32_t cYXDBSegmentPackedFile::DoGetSegmentStamp()
{
    if (IsModified()) {
        return 0;
    }
    if (mCachedSignature == 0) {
        const uint32_t fileLength = mFile.IsOpen() ? mFile.Length() : cJBFile::GetSize(mPath);
        mCachedSignature =
            YXDBPFPackageSignature(fileLength, cJBFile::GetTime(mPath, cJBFile::kTimeModification));
    }
    return mCachedSignature;
}

bool cYXDBSegmentPackedFile::DoGetRecordStamp(const cYXPersistResourceKey& key, uint32_t& out)
{
    if (!DoHasRecord(key)) {
        return false;
    }
    out = DoGetSegmentStamp();
    return true;
}

// ---- File access -----------------------------------------------------------------------------

bool cYXDBSegmentPackedFile::SeekTo(uint32_t offset)
{
    const cJBLock lock(&mSegmentLock);
    if (!OpenOnDemand()) {
        return false;
    }
    const uint64_t position = uint64_t(mBaseOffset) + offset;
    return position < 0xFFFFFFFFu && mFile.SeekToPosition(uint32_t(position)) == position;
}

bool cYXDBSegmentPackedFile::ReadAt(void* buffer, uint32_t offset, uint32_t size)
{
    const cJBLock lock(&mSegmentLock);
    return SeekTo(offset) && (size == 0 || mFile.Read(buffer, size));
}

bool cYXDBSegmentPackedFile::ReadAtWithCount(void* buffer, uint32_t offset, uint32_t& count)
{
    const cJBLock lock(&mSegmentLock);
    if (!SeekTo(offset)) {
        count = 0;
        return false;
    }
    return mFile.ReadWithCount(buffer, count);
}

bool cYXDBSegmentPackedFile::WriteAt(const void* buffer, uint32_t offset, uint32_t size)
{
    const cJBLock lock(&mSegmentLock);
    return SeekTo(offset) && IsOpenForWrite() && (size == 0 || mFile.Write(buffer, size));
}

// ---- Settings and state ------------------------------------------------------------------------

uint32_t cYXDBSegmentPackedFile::GetPackageOffset()
{
    return mBaseOffset;
}

bool cYXDBSegmentPackedFile::SetPackageOffset(uint32_t offset)
{
    const cJBLock lock(&mSegmentLock);
    if (IsOpen()) {
        return false;
    }
    // An index loaded from the cache belonged to the package where it was.
    ResetIndexState();
    mBaseOffset = offset;
    return true;
}

bool cYXDBSegmentPackedFile::GetPath(cIYXString& out)
{
    out.Copy(mPath);
    return true;
}

bool cYXDBSegmentPackedFile::SetPath(const cIYXString& path)
{
    const cJBLock lock(&mSegmentLock);
    if (IsOpen()) {
        return false;
    }
    ResetIndexState();
    mPath.Copy(path);
    return true;
}

void cYXDBSegmentPackedFile::GetFileUserVersion(uint32_t& major, uint32_t& minor)
{
    const cJBLock lock(&mSegmentLock);
    major = mHeader.mUserMajorVersion;
    minor = mHeader.mUserMinorVersion;
}

void cYXDBSegmentPackedFile::GetUserVersion(uint32_t& major, uint32_t& minor)
{
    const cJBLock lock(&mSegmentLock);
    major = mUserMajorVersion;
    minor = mUserMinorVersion;
}

void cYXDBSegmentPackedFile::SetUserVersion(uint32_t major, uint32_t minor)
{
    const cJBLock lock(&mSegmentLock);
    mUserMajorVersion = major;
    mUserMinorVersion = minor;
}

bool cYXDBSegmentPackedFile::GetFileDates(uint32_t& created, uint32_t& modified)
{
    const cJBLock lock(&mSegmentLock);
    if (!OpenOnDemand()) {
        return false;
    }
    created = mHeader.mCreationDate;
    modified = mHeader.mModificationDate;
    return true;
}

bool cYXDBSegmentPackedFile::SetFileBufferSizes(uint32_t readSize, uint32_t writeSize)
{
    const cJBLock lock(&mSegmentLock);
    if (!mFile.SetBuffering(readSize, writeSize)) {
        return false;
    }
    mFileReadBufferSize = readSize;
    mFileWriteBufferSize = writeSize;
    return true;
}

bool cYXDBSegmentPackedFile::SetOptions(uint32_t options)
{
    const cJBLock lock(&mSegmentLock);
    mOptions = options;
    return true;
}

void cYXDBSegmentPackedFile::SetCompactionThreshold(float threshold)
{
    mCompactionThreshold = threshold;
}

void cYXDBSegmentPackedFile::SetLenient(bool lenient)
{
    mLenient = lenient;
}

void cYXDBSegmentPackedFile::SetRecreateWhenUnreadable(bool recreate)
{
    mRecreateWhenUnreadable = recreate;
}

cIYXFile* cYXDBSegmentPackedFile::GetFile()
{
    return &mFile;
}

bool cYXDBSegmentPackedFile::IsModified()
{
    return mIndexModified || mHeaderDirty || mHolesModified;
}

uint32_t cYXDBSegmentPackedFile::GetProductID()
{
    return mHeader.mProductID;
}

void cYXDBSegmentPackedFile::SetProductID(uint32_t productID)
{
    const cJBLock lock(&mSegmentLock);
    if (mHeader.mProductID != productID) {
        mHeader.mProductID = productID;
        mHeaderDirty = true;
    }
}

uint32_t cYXDBSegmentPackedFile::GetIndexMinorVersion()
{
    return mHeader.mIndexMinorVersion;
}

uint32_t cYXDBSegmentPackedFile::QueryReserved()
{
    return 0;
}

void cYXDBSegmentPackedFile::SetMatchAnyInstanceHigh(bool on)
{
    mMatchAnyInstanceHigh = on;
}

void cYXDBSegmentPackedFile::SetFallBackToInstanceHighZero(bool on)
{
    mFallBackToInstanceHighZero = on;
}

uint32_t cYXDBSegmentPackedFile::GetSegmentID()
{
    return mSegmentID;
}

bool cYXDBSegmentPackedFile::SetSegmentID(const uint32_t& id)
{
    mSegmentID = id;
    return true;
}

bool cYXDBSegmentPackedFile::CreateFileForRecord(cIYXPersistDBRecord* record, cIYXFile** out)
{
    const cJBLock lock(&mSegmentLock);
    void* serial = nullptr;
    if (!record || !out || !record->QueryInterface(kIID_cIYXPersistDBSerialRecord, &serial)) {
        return false;
    }
    cYXDBSerialRecordAsIYXFile* const adapter =
        new cYXDBSerialRecordAsIYXFile(static_cast<cIYXPersistDBSerialRecord*>(serial));
    static_cast<cIYXPersistDBSerialRecord*>(serial)->Release();
    *out = adapter->AsIYXFile();
    (*out)->AddRef();
    return true;
}

void cYXDBSegmentPackedFile::GetDebugInfo(DebugInfo& info)
{
    const cJBLock lock(&mSegmentLock);
    info = DebugInfo();
    info.mFileLength = mFile.IsOpen() ? mFile.Length() : cJBFile::GetSize(mPath);
    info.mHeaderOffset = 0;
    info.mHeaderSize = kDBPFHeaderSize;
    info.mIndexOffset = mHeader.mIndexOffset;
    info.mIndexSize = mHeader.mIndexSize;
    info.mHoleTableOffset = mHeader.mHoleTableOffset;
    info.mHoleTableSize = mHeader.mHoleTableSize;
    if (mIndex) {
        info.mTotalStoredBytes = mIndex->GetTotalStoredSize();
        info.mTotalDecompressedBytes = mIndex->GetTotalDecompressedSize();
        const cYXDBPFRecordDataInfo* const directory = mIndex->Find(kCompressionDirectoryKey, false, false);
        if (directory) {
            info.mCompressionDirectoryOffset = directory->mOffset;
            info.mCompressionDirectorySize = directory->mSize;
            info.mTotalStoredBytes -= directory->mSize;
            info.mTotalDecompressedBytes -= directory->GetDecompressedSize();
        }
    }
    for (const HoleRecord& hole : mAvailableHoles) {
        info.mAvailableHoles.push_back(DebugBlock{hole.mOffset, hole.mSize});
        info.mAvailableHoleBytes += hole.mSize;
    }
    for (const HoleRecord& hole : mPendingHoles) {
        info.mPendingHoles.push_back(DebugBlock{hole.mOffset, hole.mSize});
        info.mPendingHoleBytes += hole.mSize;
    }
}
