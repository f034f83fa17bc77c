// The record operations of the package segment: which record a caller gets,
// how written records are stored (compressed when it pays) and read back,
// whole-record reads and writes, deletion, the stored-byte operations, import
// and export of loose files, the compression directory and the type and
// group counts.
//
// A record's new bytes are always stored before its old entry is removed:
// when the space cannot be had or the write fails, the key keeps the record
// it had and the caller hears of the failure.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Persist/PackageCompression.h"
#include "YXFrame/Persist/YXDBPFRecord.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr uint8_t kRecordModeRead = 1;
constexpr uint8_t kRecordModeWrite = 2;

constexpr uint32_t kImportChunkSize = 16384;
// The longest header of a compressed block: the length prefix, the flags and
// signature bytes, the optional compressed size and the decompressed size.
constexpr uint32_t kBlockHeaderBytes = 12;
constexpr uint32_t kExportChunkSize = 1024;

const cYXPersistResourceKey kCompressionDirectoryResourceKey(kDBPFCompressionDirectoryType,
                                                             kDBPFCompressionDirectoryGroup,
                                                             kDBPFCompressionDirectoryInstance, 0);

cYXDBPFRecordDataInfo MakeInfo(uint32_t offset, uint32_t storedSize, uint32_t decompressedSize)
{
    cYXDBPFRecordDataInfo info;
    info.mOffset = offset;
    info.mSize = storedSize;
    info.mDecompressedSize = decompressedSize & kDBPFDecompressedSizeMask;
    return info;
}

// A buffer that may be large; empty when there is no memory for it.
std::unique_ptr<uint8_t[]> MakeBuffer(uint32_t size)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size_t(size) + 2]());
}

} // namespace

// ---- Index helpers -----------------------------------------------------------------------

const cYXDBPFRecordDataInfo* cYXDBSegmentPackedFile::FindEntry(const cYXPersistResourceKey& key)
{
    if (!mIndex) {
        return nullptr;
    }
    return mIndex->Find(cYXDBPFKeyTGI(key), mMatchAnyInstanceHigh, mFallBackToInstanceHighZero);
}

void cYXDBSegmentPackedFile::MakeIndexModifiable()
{
    if (mIndex && mIndex->IsModifiable()) {
        return;
    }
    std::unique_ptr<cIYXDBPFIndex> index(new cYXDBPFIndexModifiable());
    if (mIndex) {
        // The entries move in memory form; the translator has nothing to do.
        std::vector<cYXDBPFIndexRecordTGI> entries(mIndex->GetEntryCount());
        mIndex->SaveEntries(entries.data(), nullptr);
        index->LoadEntries(entries.data(), uint32_t(entries.size()), nullptr);
    }
    mIndex = std::move(index);
}

bool cYXDBSegmentPackedFile::RemoveOldEntry(const cYXPersistResourceKey& key)
{
    MakeIndexModifiable();
    cYXDBPFRecordDataInfo removed;
    if (!mIndex->Remove(cYXDBPFKeyTGI(key), removed, mMatchAnyInstanceHigh, mFallBackToInstanceHighZero)) {
        return false;
    }
    CountDown(key.mType, key.mGroup);
    // Space written since the last flush is not part of the flushed state
    // and may be reused at once.
    FreeSpace(removed.mOffset, removed.mSize, !removed.IsCommitted());
    mIndexModified = true;
    return true;
}

void cYXDBSegmentPackedFile::ReplaceEntry(const cYXPersistResourceKey& key, const cYXDBPFRecordDataInfo& info)
{
    RemoveOldEntry(key);
    mIndex->Insert(cYXDBPFKeyTGI(key), info);
    CountUp(key.mType, key.mGroup);
    mIndexModified = true;
}

// ---- Compression -------------------------------------------------------------------------

bool cYXDBSegmentPackedFile::ShouldCompress(const cYXPersistResourceKey& key, uint32_t size) const
{
    if (size < kMinCompressSize || size > kMaxCompressSize || key.mType == kDBPFCompressionDirectoryType) {
        return false;
    }
    return mCompressAll || (mCompressTypes && mCompressTypes->count(key.mType) != 0) ||
           (mCompressGroups && mCompressGroups->count(key.mGroup) != 0);
}

bool cYXDBSegmentPackedFile::Compress(const uint8_t* source, uint32_t size, std::vector<uint8_t>& block)
{
    if (size < kMinCompressSize || size > kMaxCompressSize) {
        return false;
    }
    cJBFastCompression3 codec;
    try {
        block.resize(codec.GetMaxCompressedSize(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (size > kFastModeCompressSize) {
        codec.SetFastMode(1);
    }
    uint32_t compressedSize = 0;
    if (!codec.Compress(source, size, block.data(), compressedSize)) {
        return false;
    }
    const float ratio = float(compressedSize) / float(size);
    if (!(ratio < kCompressRatioLimit)) {
        return false;
    }
    block.resize(compressedSize);
    return true;
}

bool cYXDBSegmentPackedFile::ReadCompressedBlock(const cYXDBPFRecordDataInfo& info, std::vector<uint8_t>& block,
                                                 uint32_t& declaredSize)
{
    if (info.mOffset == 0) {
        return false;
    }
    try {
        block.resize(info.mSize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    cJBFastCompression3 codec;
    if (!ReadAt(block.data(), info.mOffset, info.mSize) || !codec.IsValidCompressedData(block.data(), info.mSize)) {
        return false;
    }
    declaredSize = codec.GetDecompressedSize(block.data());
    return true;
}

bool cYXDBSegmentPackedFile::IsDecompressedSizeSound(const cYXDBPFRecordDataInfo& info)
{
    if (!info.IsCompressed()) {
        return true;
    }
    // A block's header states its size in 24 bits, so a larger claim can
    // only be damage; checking it first keeps anything from being read or
    // allocated on the claim's word.
    if (info.GetDecompressedSize() > cJBFastCompression3::kMaxSourceLength || info.mOffset == 0) {
        return false;
    }
    uint8_t header[kBlockHeaderBytes];
    const uint32_t count = std::min<uint32_t>(info.mSize, kBlockHeaderBytes);
    cJBFastCompression3 codec;
    return ReadAt(header, info.mOffset, count) && codec.IsValidCompressedData(header, count) &&
           codec.GetDecompressedSize(header) == info.GetDecompressedSize();
}

bool cYXDBSegmentPackedFile::DecodeBlock(const std::vector<uint8_t>& block, uint8_t* destination,
                                         uint32_t expectedSize)
{
    cJBFastCompression3 codec;
    uint32_t decodedSize = 0;
    return codec.Decompress(block.data(), uint32_t(block.size()), destination, expectedSize, decodedSize) &&
           decodedSize == expectedSize;
}

// ---- Storing -----------------------------------------------------------------------------

bool cYXDBSegmentPackedFile::StoreBytes(const void* bytes, uint32_t size, uint32_t& offset)
{
    if (!AllocateSpace(offset, size)) {
        return false;
    }
    if (!WriteAt(bytes, offset, size)) {
        FreeSpace(offset, size, true);
        return false;
    }
    return true;
}

bool cYXDBSegmentPackedFile::StoreRecord(const cYXPersistResourceKey& key, const uint8_t* bytes, uint32_t size,
                                         bool allowCompression)
{
    if (size == 0) {
        ReplaceEntry(key, MakeInfo(0, 0, 0));
        return true;
    }
    if (allowCompression && ShouldCompress(key, size)) {
        std::vector<uint8_t> block;
        uint32_t offset = 0;
        if (Compress(bytes, size, block) && StoreBytes(block.data(), uint32_t(block.size()), offset)) {
            ReplaceEntry(key, MakeInfo(offset, uint32_t(block.size()), size));
            return true;
        }
    }
    uint32_t offset = 0;
    if (!StoreBytes(bytes, size, offset)) {
        return false;
    }
    ReplaceEntry(key, MakeInfo(offset, size, size));
    return true;
}

bool cYXDBSegmentPackedFile::CommitWriteRecord(cYXDBRecordPackedFile* record)
{
    if (!IsOpenForWrite() || record->GetRecordKind() != kYXDBRecordKindWrite) {
        return false;
    }
    cYXDBWriteRecordPackedFile* const writeRecord = static_cast<cYXDBWriteRecordPackedFile*>(record);
    const cYXPersistResourceKey key = record->GetKey();
    const uint32_t size = writeRecord->GetSize();
    if (size == 0) {
        ReplaceEntry(key, MakeInfo(0, 0, 0));
        return true;
    }
    if (ShouldCompress(key, size)) {
        const std::unique_ptr<uint8_t[]> bytes = MakeBuffer(size);
        std::vector<uint8_t> block;
        uint32_t offset = 0;
        if (bytes && writeRecord->SeekAbsolute(0) && writeRecord->ReadBytes(bytes.get(), size) &&
            Compress(bytes.get(), size, block) && StoreBytes(block.data(), uint32_t(block.size()), offset)) {
            ReplaceEntry(key, MakeInfo(offset, uint32_t(block.size()), size));
            return true;
        }
    }
    uint32_t offset = 0;
    if (!AllocateSpace(offset, size)) {
        return false;
    }
    if (!writeRecord->WriteToSegment(offset, size)) {
        FreeSpace(offset, size, true);
        return false;
    }
    ReplaceEntry(key, MakeInfo(offset, size, size));
    return true;
}

// ---- Open records ------------------------------------------------------------------------

cYXDBRecordPackedFile* cYXDBSegmentPackedFile::FindOpenRecord(const cYXPersistResourceKey& key) const
{
    const tOpenRecords::const_iterator found = mOpenRecords.find(key);
    return found == mOpenRecords.end() ? nullptr : found->second;
}

bool cYXDBSegmentPackedFile::IsKeyOpenForWrite(const cYXPersistResourceKey& key) const
{
    const auto range = mOpenRecords.equal_range(key);
    for (tOpenRecords::const_iterator it = range.first; it != range.second; ++it) {
        if ((it->second->GetOpenMode() & kRecordModeWrite) != 0) {
            return true;
        }
    }
    return false;
}

void cYXDBSegmentPackedFile::AddOpenRecord(cYXDBRecordPackedFile* record, cIYXPersistDBRecord** out)
{
    // One reference for the caller, one for the open records.
    record->AddRef();
    record->AddRef();
    mOpenRecords.emplace(record->GetKey(), record);
    *out = static_cast<cIYXPersistDBRecord*>(record);
}

bool cYXDBSegmentPackedFile::DetachOpenRecord(cIYXPersistDBRecord* record, cYXDBRecordPackedFile*& found)
{
    if (!record) {
        return false;
    }
    const auto range = mOpenRecords.equal_range(record->GetKey());
    for (tOpenRecords::iterator it = range.first; it != range.second; ++it) {
        if (static_cast<cIYXPersistDBRecord*>(it->second) == record) {
            found = it->second;
            mOpenRecords.erase(it);
            return true;
        }
    }
    // The caller may have changed the record's key.
    for (tOpenRecords::iterator it = mOpenRecords.begin(); it != mOpenRecords.end(); ++it) {
        if (static_cast<cIYXPersistDBRecord*>(it->second) == record) {
            found = it->second;
            mOpenRecords.erase(it);
            return true;
        }
    }
    return false;
}

bool cYXDBSegmentPackedFile::EndRecord(cIYXPersistDBRecord* record, bool commit)
{
    const bool open = IsOpen();
    cYXDBRecordPackedFile* found = nullptr;
    if (!DetachOpenRecord(record, found)) {
        return false;
    }
    // A record of a closed segment is still let go of, so neither keeps the
    // other alive; the answer stays false.
    bool result = open;
    if (open && commit && (found->GetOpenMode() & kRecordModeWrite) != 0) {
        result = CommitWriteRecord(found);
    }
    found->ResetRecord();
    found->Release();
    return result;
}

bool cYXDBSegmentPackedFile::DoCloseRecord(cIYXPersistDBRecord* record)
{
    return EndRecord(record, true);
}

bool cYXDBSegmentPackedFile::DoAbortRecord(cIYXPersistDBRecord* record)
{
    return EndRecord(record, false);
}

bool cYXDBSegmentPackedFile::IsRecordOpen(const cYXPersistResourceKey& key)
{
    const cJBLock lock(&mSegmentLock);
    return FindOpenRecord(key) != nullptr;
}

// ---- Segment record operations -------------------------------------------------------------

bool cYXDBSegmentPackedFile::DoHasRecord(const cYXPersistResourceKey& key)
{
    if (!EnsureIndex()) {
        return false;
    }
    return FindEntry(key) != nullptr || FindOpenRecord(key) != nullptr;
}

uint32_t cYXDBSegmentPackedFile::DoGetRecordCount(cIYXPersistResourceKeyFilter* filter)
{
    if (!EnsureIndex()) {
        return 0;
    }
    return filter ? mIndex->GetKeyList(nullptr, filter) : mIndex->GetEntryCount();
}

uint32_t cYXDBSegmentPackedFile::DoGetResourceKeyList(tYXPersistResourceKeyList* keys,
                                                      cIYXPersistResourceKeyFilter* filter)
{
    if (!EnsureIndex()) {
        return 0;
    }
    return mIndex->GetKeyList(keys, filter);
}

uint32_t cYXDBSegmentPackedFile::DoGetRecordSize(const cYXPersistResourceKey& key)
{
    if (!OpenOnDemand()) {
        return kYXPersistDBNoRecordSize;
    }
    if (IsOpenForWrite()) {
        cYXDBRecordPackedFile* const record = FindOpenRecord(key);
        if (record) {
            const uint32_t size = record->GetSize();
            if (size != kYXPersistDBNoRecordSize) {
                return size;
            }
        }
    }
    const cYXDBPFRecordDataInfo* const found = FindEntry(key);
    if (!found) {
        return kYXPersistDBNoRecordSize;
    }
    // Callers allocate what this answers: a compressed record's size is
    // answered only once its block's own header confirms it.
    const cYXDBPFRecordDataInfo info = *found;
    if (!IsDecompressedSizeSound(info)) {
        return kYXPersistDBNoRecordSize;
    }
    return info.IsCompressed() ? info.GetDecompressedSize() : info.mSize;
}

bool cYXDBSegmentPackedFile::DoOpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t mode)
{
    if (!out || !OpenOnDemand()) {
        return false;
    }
    if ((mode & kRecordModeWrite) != 0) {
        return DoOpenRecordForWrite(key, out);
    }
    if ((mode & kRecordModeRead) == 0) {
        return false;
    }

    cYXDBRecordPackedFile* record = nullptr;
    cYXDBRecordPackedFile* const existing = FindOpenRecord(key);
    if (existing) {
        // Readers of one key share what the first one read; a writer is
        // alone.
        if ((existing->GetOpenMode() & kRecordModeWrite) != 0) {
            return false;
        }
        if (existing->GetRecordKind() == kYXDBRecordKindReadRAM) {
            cYXDBReadRecordRAM* const ram = static_cast<cYXDBReadRecordRAM*>(existing);
            if (!ram->GetBlock()) {
                return false;
            }
            record = new cYXDBReadRecordRAM(ram->GetBlock(), ram->GetSize(), key, this);
        } else if (existing->GetRecordKind() == kYXDBRecordKindReadFile) {
            cYXDBReadRecordPackedFile* const fileRecord = static_cast<cYXDBReadRecordPackedFile*>(existing);
            record = new cYXDBReadRecordPackedFile(fileRecord->GetOffset(), fileRecord->GetSize(), key, this);
        } else {
            return false;
        }
        AddOpenRecord(record, out);
        return true;
    }

    const cYXDBPFRecordDataInfo* const found = FindEntry(key);
    if (!found) {
        return false;
    }
    const cYXDBPFRecordDataInfo info = *found;
    if (info.IsCompressed()) {
        // Decoded once into a block that later readers of the key share. The
        // block must declare the size the compression directory gives.
        std::vector<uint8_t> stored;
        uint32_t declaredSize = 0;
        const uint32_t size = info.GetDecompressedSize();
        if (!ReadCompressedBlock(info, stored, declaredSize) || declaredSize != size) {
            return false;
        }
        cYXDBPFRecordBlock* const block = cYXDBPFRecordBlock::Create(size);
        if (!block) {
            return false;
        }
        block->AddRef();
        if (!DecodeBlock(stored, block->Bytes(), size)) {
            block->Release();
            return false;
        }
        record = new cYXDBReadRecordRAM(block, size, key, this);
        block->Release();
    } else if (info.mSize > mSmallRecordLimit) {
        record = new cYXDBReadRecordPackedFile(info.mOffset, info.mSize, key, this);
    } else {
        cYXDBPFRecordBlock* const block = cYXDBPFRecordBlock::Create(info.mSize);
        if (!block) {
            return false;
        }
        block->AddRef();
        if (info.mSize > 0 && !ReadAt(block->Bytes(), info.mOffset, info.mSize)) {
            block->Release();
            return false;
        }
        record = new cYXDBReadRecordRAM(block, info.mSize, key, this);
        block->Release();
    }
    AddOpenRecord(record, out);
    return true;
}

bool cYXDBSegmentPackedFile::DoOpenRecordForWrite(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out)
{
    if (!out || !OpenOnDemand() || !IsOpenForWrite() || FindOpenRecord(key)) {
        return false;
    }
    const cYXDBPFRecordDataInfo* const found = FindEntry(key);
    if (!found) {
        return DoCreateNewRecord(key, out);
    }
    const cYXDBPFRecordDataInfo info = *found;
    cYXDBWriteRecordPackedFile* record = nullptr;
    if (info.IsCompressed()) {
        // For writing the block is decoded to the size it declares itself.
        std::vector<uint8_t> stored;
        std::vector<uint8_t> decoded;
        uint32_t declaredSize = 0;
        if (!ReadCompressedBlock(info, stored, declaredSize)) {
            return false;
        }
        try {
            decoded.resize(declaredSize);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!DecodeBlock(stored, decoded.data(), declaredSize)) {
            return false;
        }
        record = new cYXDBWriteRecordPackedFile(decoded.data(), declaredSize, key, this);
    } else {
        record = new cYXDBWriteRecordPackedFile(cYXDBWriteRecordPackedFile::FromPackage(), info.mOffset, info.mSize,
                                                key, this);
    }
    if (record->HasError()) {
        record->ResetRecord();
        record->Release();
        return false;
    }
    AddOpenRecord(record, out);
    return true;
}

bool cYXDBSegmentPackedFile::DoCreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out)
{
    if (!out || !OpenOnDemand() || !IsOpenForWrite() || FindEntry(key) || FindOpenRecord(key)) {
        return false;
    }
    AddOpenRecord(new cYXDBWriteRecordPackedFile(key, this), out);
    return true;
}

bool cYXDBSegmentPackedFile::DoDeleteRecord(const cYXPersistResourceKey& key)
{
    if (!OpenOnDemand() || !IsOpenForWrite() || FindOpenRecord(key)) {
        return false;
    }
    return RemoveOldEntry(key);
}

uint32_t cYXDBSegmentPackedFile::DoReadRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size)
{
    if (!OpenOnDemand() || (mOpenMode & kRecordModeRead) == 0 || (IsOpenForWrite() && IsKeyOpenForWrite(key))) {
        size = 0;
        return kYXPersistDBNoRecordSize;
    }
    const cYXDBPFRecordDataInfo* const found = FindEntry(key);
    if (!found) {
        size = 0;
        return kYXPersistDBNoRecordSize;
    }
    const cYXDBPFRecordDataInfo info = *found;
    if (!buffer) {
        size = 0;
        return IsDecompressedSizeSound(info) ? info.GetDecompressedSize() : kYXPersistDBNoRecordSize;
    }
    if (info.IsCompressed()) {
        std::vector<uint8_t> stored;
        uint32_t declaredSize = 0;
        const uint32_t expectedSize = info.GetDecompressedSize();
        if (size < expectedSize || !ReadCompressedBlock(info, stored, declaredSize) || declaredSize != expectedSize ||
            !DecodeBlock(stored, static_cast<uint8_t*>(buffer), expectedSize)) {
            size = 0;
            return 0;
        }
        size = expectedSize;
        return expectedSize;
    }
    const uint32_t count = std::min(info.mSize, size);
    if (count > 0 && !ReadAt(buffer, info.mOffset, count)) {
        size = 0;
        return 0;
    }
    size = count;
    return count;
}

bool cYXDBSegmentPackedFile::DoWriteRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size)
{
    if (!OpenOnDemand() || !IsOpenForWrite() || FindOpenRecord(key) || (size > 0 && !buffer)) {
        return false;
    }
    return StoreRecord(key, static_cast<const uint8_t*>(buffer), size, true);
}

bool cYXDBSegmentPackedFile::RewriteCompressionDirectory()
{
    DoDeleteRecord(kCompressionDirectoryResourceKey);
    std::vector<uint32_t> words;
    mIndex->BuildCompressionDirectory(words, mHeader.mIndexMinorVersion, mKeyTranslator);
    if (words.empty()) {
        return true;
    }
    std::vector<uint8_t> bytes;
    YXDBPFBytesFromWords(words, bytes);
    return DoWriteRecord(kCompressionDirectoryResourceKey, bytes.data(), uint32_t(bytes.size()));
}

// ---- Stored bytes --------------------------------------------------------------------------

uint32_t cYXDBSegmentPackedFile::GetStoredRecordSize(const cYXPersistResourceKey& key)
{
    const cJBLock lock(&mSegmentLock);
    const cYXDBPFRecordDataInfo* const info = OpenOnDemand() ? FindEntry(key) : nullptr;
    return info ? info->mSize : kYXPersistDBNoRecordSize;
}

uint32_t cYXDBSegmentPackedFile::ReadStoredRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size)
{
    const cJBLock lock(&mSegmentLock);
    if (!OpenOnDemand() || (mOpenMode & kRecordModeRead) == 0) {
        return kYXPersistDBNoRecordSize;
    }
    if (IsKeyOpenForWrite(key)) {
        size = 0;
        return kYXPersistDBNoRecordSize;
    }
    const cYXDBPFRecordDataInfo* const found = FindEntry(key);
    if (!found) {
        return kYXPersistDBNoRecordSize;
    }
    const cYXDBPFRecordDataInfo info = *found;
    if (!buffer) {
        size = 0;
        return IsDecompressedSizeSound(info) ? info.GetDecompressedSize() : kYXPersistDBNoRecordSize;
    }
    const uint32_t count = std::min(info.mSize, size);
    if (count > 0 && !ReadAt(buffer, info.mOffset, count)) {
        size = 0;
        return 0;
    }
    size = count;
    return count;
}

bool cYXDBSegmentPackedFile::WriteStoredRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size)
{
    const cJBLock lock(&mSegmentLock);
    if (!OpenOnDemand() || !IsOpenForWrite() || FindOpenRecord(key) || (size > 0 && !buffer)) {
        return false;
    }
    return StoreRecord(key, static_cast<const uint8_t*>(buffer), size, false);
}

uint32_t cYXDBSegmentPackedFile::GetRecordOffset(const cYXPersistResourceKey& key)
{
    const cJBLock lock(&mSegmentLock);
    const cYXDBPFRecordDataInfo* const info = OpenOnDemand() ? FindEntry(key) : nullptr;
    return info ? info->mOffset : kYXPersistDBNoRecordSize;
}

bool cYXDBSegmentPackedFile::IsRecordCompressed(const cYXPersistResourceKey& key)
{
    const cJBLock lock(&mSegmentLock);
    const cYXDBPFRecordDataInfo* const info = OpenOnDemand() ? FindEntry(key) : nullptr;
    return info && info->IsCompressed();
}

void cYXDBSegmentPackedFile::SetRecordDecompressedSize(const cYXPersistResourceKey& key, bool compressed,
                                                       uint32_t size)
{
    const cJBLock lock(&mSegmentLock);
    if (!OpenOnDemand() || !mIndex) {
        return;
    }
    cYXDBPFRecordDataInfo* const info =
        mIndex->FindForUpdate(cYXDBPFKeyTGI(key), mMatchAnyInstanceHigh, mFallBackToInstanceHighZero);
    if (!info) {
        return;
    }
    const uint32_t newSize = compressed ? size : info->mSize;
    info->mDecompressedSize = (info->mDecompressedSize & kDBPFCommittedFlag) | (newSize & kDBPFDecompressedSizeMask);
    mIndexModified = true;
}

uint32_t cYXDBSegmentPackedFile::GetCompressedRecordSize(const cYXPersistResourceKey& key)
{
    const cJBLock lock(&mSegmentLock);
    const cYXDBPFRecordDataInfo* const info = OpenOnDemand() ? FindEntry(key) : nullptr;
    return info && info->IsCompressed() ? info->mSize : kYXPersistDBNoRecordSize;
}

bool cYXDBSegmentPackedFile::IsRecordCommitted(const cYXPersistResourceKey& key)
{
    const cJBLock lock(&mSegmentLock);
    const cYXDBPFRecordDataInfo* const info = OpenOnDemand() ? FindEntry(key) : nullptr;
    return info && info->IsCommitted();
}

// ---- Compression settings ------------------------------------------------------------------

bool cYXDBSegmentPackedFile::SetCompressAll(bool compressAll)
{
    const cJBLock lock(&mSegmentLock);
    mCompressAll = compressAll;
    return true;
}

namespace {

void SetInSet(std::unique_ptr<std::unordered_set<uint32_t>>& set, uint32_t value, bool on)
{
    if (on) {
        if (!set) {
            set.reset(new std::unordered_set<uint32_t>());
        }
        set->insert(value);
        return;
    }
    if (set) {
        set->erase(value);
        if (set->empty()) {
            set.reset();
        }
    }
}

} // namespace

bool cYXDBSegmentPackedFile::SetCompressType(uint32_t type, bool on)
{
    const cJBLock lock(&mSegmentLock);
    SetInSet(mCompressTypes, type, on);
    return false;
}

bool cYXDBSegmentPackedFile::SetCompressGroup(uint32_t group, bool on)
{
    const cJBLock lock(&mSegmentLock);
    SetInSet(mCompressGroups, group, on);
    return false;
}

bool cYXDBSegmentPackedFile::VerifyCompressedRecords()
{
    const cJBLock lock(&mSegmentLock);
    if (!OpenOnDemand() || !mIndex) {
        return false;
    }
    tYXPersistResourceKeyList keys;
    mIndex->GetKeyList(&keys, nullptr);
    for (const cYXPersistResourceKey& key : keys) {
        const cYXDBPFRecordDataInfo* const info = FindEntry(key);
        if (!info || !info->IsCompressed()) {
            continue;
        }
        cIYXPersistDBRecord* record = nullptr;
        if (!DoOpenRecord(key, &record, kRecordModeRead)) {
            return false;
        }
        record->Close();
        record->Release();
    }
    return true;
}

// ---- Loose files -------------------------------------------------------------------------

bool cYXDBSegmentPackedFile::WriteRecordFromFile(const cYXPersistResourceKey& key, const cIYXString& path)
{
    const cJBLock lock(&mSegmentLock);
    if (!OpenOnDemand() || !IsOpenForWrite() || FindOpenRecord(key)) {
        return false;
    }
    cJBFile file(path);
    if (!file.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead)) {
        return false;
    }
    const uint32_t size = file.Length();
    if (size == 0 || size == cIYXFile::kNoPosition) {
        return false;
    }
    if (ShouldCompress(key, size)) {
        const std::unique_ptr<uint8_t[]> bytes = MakeBuffer(size);
        std::vector<uint8_t> block;
        uint32_t offset = 0;
        if (bytes && file.SeekToPosition(0) == 0 && file.Read(bytes.get(), size) &&
            Compress(bytes.get(), size, block) && StoreBytes(block.data(), uint32_t(block.size()), offset)) {
            ReplaceEntry(key, MakeInfo(offset, uint32_t(block.size()), size));
            return true;
        }
    }
    uint32_t offset = 0;
    if (!AllocateSpace(offset, size)) {
        return false;
    }
    std::vector<uint8_t> chunk(kImportChunkSize);
    bool copied = file.SeekToPosition(0) == 0;
    for (uint32_t done = 0; copied && done < size;) {
        const uint32_t count = std::min(kImportChunkSize, size - done);
        copied = file.Read(chunk.data(), count) && WriteAt(chunk.data(), offset + done, count);
        done += count;
    }
    if (!copied) {
        FreeSpace(offset, size, true);
        return false;
    }
    ReplaceEntry(key, MakeInfo(offset, size, size));
    return true;
}

bool cYXDBSegmentPackedFile::ExportRecordToFile(const cYXPersistResourceKey& key, const cIYXString& path)
{
    const cJBLock lock(&mSegmentLock);
    const uint32_t size = DoGetRecordSize(key);
    if (size == kYXPersistDBNoRecordSize) {
        return false;
    }
    cJBString directory;
    if (cJBFile::GetDirectory(path, directory) && !cJBDirectory::Exists(directory)) {
        cJBDirectory::Create(directory);
    }
    const cJBString filePath(path);
    cJBFile file(filePath);
    if (!file.Open(cIYXFile::kAccessWrite, cIYXFile::kOpenAlways, cIYXFile::kShareRead)) {
        cJBFile::Remove(filePath);
        return false;
    }
    cIYXPersistDBRecord* record = nullptr;
    if (!OpenRecord(key, &record, kRecordModeRead)) {
        file.Close();
        cJBFile::Remove(filePath);
        return false;
    }
    bool copied = file.SetLength(0) && file.SeekToPosition(0) == 0;
    std::vector<uint8_t> chunk(kExportChunkSize);
    for (uint32_t done = 0; copied && done < size;) {
        const uint32_t count = std::min(kExportChunkSize, size - done);
        copied = record->ReadBytes(chunk.data(), count) && file.Write(chunk.data(), count);
        done += count;
    }
    copied = file.Close() && copied;
    CloseRecord(record);
    record->Release();
    if (!copied) {
        cJBFile::Remove(filePath);
        return false;
    }
    return true;
}

// ---- Type and group counts -------------------------------------------------------------------

void cYXDBSegmentPackedFile::CountUp(uint32_t type, uint32_t group)
{
    if (!mTypeCounts) {
        return;
    }
    ++(*mTypeCounts)[type];
    ++(*mGroupCounts)[group];
}

void cYXDBSegmentPackedFile::CountDown(uint32_t type, uint32_t group)
{
    if (!mTypeCounts) {
        return;
    }
    for (const auto& counted : {std::make_pair(mTypeCounts.get(), type), std::make_pair(mGroupCounts.get(), group)}) {
        const tCountMap::iterator found = counted.first->find(counted.second);
        if (found == counted.first->end()) {
            continue;
        }
        if (found->second < 2) {
            counted.first->erase(found);
        } else {
            --found->second;
        }
    }
}

void cYXDBSegmentPackedFile::CountIndexEntries()
{
    if (!mIndex || !mTypeCounts) {
        return;
    }
    mIndex->VisitEntries(
        [this](const cYXDBPFKeyTGI& key, const cYXDBPFRecordDataInfo&) { CountUp(key.mType, key.mGroup); });
}

void cYXDBSegmentPackedFile::SetTrackTypesAndGroups(bool track)
{
    const cJBLock lock(&mSegmentLock);
    if (track == mTrackTypesAndGroups) {
        return;
    }
    mTrackTypesAndGroups = track;
    mTypeCounts.reset();
    mGroupCounts.reset();
    if (track) {
        mTypeCounts.reset(new tCountMap());
        mGroupCounts.reset(new tCountMap());
        CountIndexEntries();
    }
}

uint32_t cYXDBSegmentPackedFile::GetTypeCount()
{
    const cJBLock lock(&mSegmentLock);
    if (mTypeCounts) {
        return uint32_t(mTypeCounts->size());
    }
    std::set<uint32_t> types;
    if (mIndex) {
        mIndex->GetTypes(types);
    }
    for (const auto& entry : mOpenRecords) {
        types.insert(entry.first.mType);
    }
    return uint32_t(types.size());
}

uint32_t cYXDBSegmentPackedFile::GetGroupCount()
{
    const cJBLock lock(&mSegmentLock);
    if (mGroupCounts) {
        return uint32_t(mGroupCounts->size());
    }
    std::set<uint32_t> groups;
    if (mIndex) {
        mIndex->GetGroups(groups);
    }
    for (const auto& entry : mOpenRecords) {
        groups.insert(entry.first.mGroup);
    }
    return uint32_t(groups.size());
}
