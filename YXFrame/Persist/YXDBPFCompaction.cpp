// Compaction of the package segment and the transfer of records between a
// package segment and another segment.
//
// Compaction copies every record, in file order, into a fresh package built
// beside the old one and then renames the fresh file over the old path in
// one step, so at every moment the path holds either the old package or the
// new one, whole.

#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Persist/PackageFormat.h"

#include "mac/include/Win32Files.h"

#include <functional>
#include <vector>

namespace {

constexpr uint32_t kCompactReadBufferSize = 4096;
constexpr uint32_t kCompactWriteBufferSize = 65536;
constexpr uint32_t kNoCount = 0xFFFFFFFF;

const char kTempFilePrefix[] = "TempDBSegmentPackedFile_";

// Replaces whatever is at destination by source with a single rename.
bool ReplaceFile(const cJBString& source, const cJBString& destination)
{
    return nCRT::rename(source.ToChar(), destination.ToChar()) == 0;
}

} // namespace

bool cYXDBSegmentPackedFile::Compact()
{
    const cJBLock lock(&mSegmentLock);
    if (!OpenOnDemand() || mCompacting) {
        return false;
    }
    mCompacting = true;
    const bool result = CompactUnlocked();
    mCompacting = false;
    return result;
}

bool cYXDBSegmentPackedFile::IsCompactionNeeded()
{
    if (mCompacting || !mOpenRecords.empty() || !OpenOnDemand()) {
        return false;
    }
    const uint32_t length = GetPackageLength();
    uint32_t count = 0;
    uint32_t bytes = 0;
    if (!GetHoleStatistics(count, bytes) || bytes >= length) {
        return false;
    }
    return float(bytes) / float(length - bytes) > mCompactionThreshold;
}

bool cYXDBSegmentPackedFile::CompactUnlocked()
{
    // Pending holes count as holes here but stay pending: until the next
    // flush has written a header that no longer refers to them, the last
    // flushed state still lives there, and a flush that fails half-way must
    // not have overwritten it.
    tHoleSet holes = mAvailableHoles;
    for (const HoleRecord& hole : mPendingHoles) {
        MergeInsert(holes, hole.mOffset, hole.mSize);
    }
    if (holes.empty()) {
        if (mHeader.mHoleTableSize == 0) {
            return true;
        }
        FreeSpace(mHeader.mHoleTableOffset, mHeader.mHoleTableSize, false);
        mHeader.mHoleCount = 0;
        mHeader.mHoleTableOffset = 0;
        mHeader.mHoleTableSize = 0;
        mHeaderDirty = true;
        if (mAvailableHoles.empty() && mPendingHoles.empty()) {
            return true;
        }
    }

    if (!IsOpenForWrite() || !mOpenRecords.empty() || !mIndex) {
        return false;
    }

    if (mIndex->GetEntryCount() == 0) {
        mAvailableHoles.clear();
        mPendingHoles.clear();
        mNextHoles.clear();
        mNextHolesPrepared = false;
        mHeader.mIndexEntryCount = 0;
        mHeader.mIndexOffset = 0;
        mHeader.mIndexSize = 0;
        mHeader.mHoleCount = 0;
        mHeader.mHoleTableOffset = 0;
        mHeader.mHoleTableSize = 0;
        mHeaderDirty = true;
        // Nothing refers to any byte past the header any more.
        mHolesModified = false;
        if (!Flush()) {
            return false;
        }
        mAvailableHoles.clear();
        mPendingHoles.clear();
        mHolesModified = false;
        return mFile.SetLength(mBaseOffset + kDBPFHeaderSize);
    }

    cJBString folder;
    cJBFile::GetDirectory(mPath, folder);
    cJBString tempPath(kTempFilePrefix);
    if (!cJBFile::CreateTempFileIn(folder, tempPath)) {
        return false;
    }
    const bool result = CompactInto(tempPath);
    if (cJBFile::Exists(tempPath)) {
        cJBFile::Remove(tempPath);
    }
    return result;
}

bool cYXDBSegmentPackedFile::CompactInto(const cJBString& tempPath)
{
    cJBAutoRefCount<cYXDBSegmentPackedFile> fresh(new cYXDBSegmentPackedFile());
    bool result = false;
    bool built = fresh->Init() && fresh->SetPath(tempPath);
    if (built) {
        fresh->SetFileBufferSizes(kCompactReadBufferSize, kCompactWriteBufferSize);
        fresh->SetKeyTranslator(mKeyTranslator);
        fresh->SetCompressAll(false);
        built = fresh->Open(true, true);
    }
    if (built) {
        mFile.SetBuffering(kCompactReadBufferSize, kCompactWriteBufferSize);
        // One hole of the whole size, which the records then fill in order,
        // so the new file grows once and is written sequentially.
        uint32_t reserved = 0;
        const uint32_t total = mIndex->GetTotalStoredSize();
        if (total != 0 && fresh->AllocateSpace(reserved, total)) {
            fresh->ReleaseSpace(reserved, total);
        }
        const uint32_t keyCount = mIndex->GetKeyList(nullptr, nullptr);
        const uint32_t copied = CopyRecords(fresh->AsDBSegment(), nullptr, false, true);
        if (copied == keyCount) {
            fresh->SetOptions(kDBPFOptionReuseHoles);
            if (fresh->Close()) {
                fresh->Shutdown();
                const uint32_t options = mOptions;
                mOptions &= ~kDBPFOptionAutoCompact;
                // Flushed first, so a flush that fails leaves the segment
                // open with its changes for the next flush to try again;
                // closing would drop them.
                if (Flush() && CloseUnlocked(true)) {
                    if (mIndexCacheSegment) {
                        mIndexCacheSegment->DeleteRecord(YXDBPFIndexCacheKey(mPath.ToChar()));
                    }
                    // The new file takes the old one's place in one rename:
                    // the path never lacks a whole package. When the rename
                    // fails the old package, just flushed, is opened again.
                    result = ReplaceFile(tempPath, mPath);
                    const bool reopened = OpenUnlocked(true, true);
                    result = result && reopened;
                }
                mOptions = options;
            }
        }
    }
    if (fresh->IsOpen()) {
        fresh->Close();
    }
    mFile.SetBuffering(mFileReadBufferSize, mFileWriteBufferSize);
    fresh->Shutdown();
    return result;
}

uint32_t cYXDBSegmentPackedFile::CopyRecords(cIYXPersistDBSegment* other, cIYXPersistResourceKeyFilter* filter,
                                             bool fromOther, bool keepSource)
{
    if (!other) {
        return 0;
    }
    // Both segments' locks are taken in the order of their addresses (and
    // this segment's is not taken before that), so two copies in opposite
    // directions between the same two segments cannot each hold one lock
    // while waiting for the other.
    cIYXPersistDBSegment* const self = AsDBSegment();
    cIYXPersistDBSegment* const first = std::less<cIYXPersistDBSegment*>()(self, other) ? self : other;
    cIYXPersistDBSegment* const second = first == self ? other : self;
    first->Lock();
    second->Lock();

    tYXPersistResourceKeyList keys;
    if (fromOther) {
        other->GetResourceKeyList(&keys, filter);
    } else {
        DoGetResourceKeyList(&keys, filter);
    }
    uint32_t count = 0;
    for (const cYXPersistResourceKey& key : keys) {
        if (TransferRecord(other, key, fromOther, keepSource)) {
            ++count;
        }
    }

    second->Unlock();
    first->Unlock();
    return count;
}

bool cYXDBSegmentPackedFile::TransferRecord(cIYXPersistDBSegment* other, const cYXPersistResourceKey& key,
                                            bool fromOther, bool keepSource)
{
    cIYXPersistDBSegment* const source = fromOther ? other : AsDBSegment();
    cIYXPersistDBSegment* const destination = fromOther ? AsDBSegment() : other;
    if (!source->HasRecord(key)) {
        return false;
    }

    cIYXDBSegmentPackedFile* otherPackage = nullptr;
    if (other->QueryInterface(kIID_cIYXDBSegmentPackedFile, reinterpret_cast<void**>(&otherPackage)) &&
        otherPackage) {
        cJBAutoRefCount<cIYXDBSegmentPackedFile> held;
        held = otherPackage;
        otherPackage->Release();
        cIYXDBSegmentPackedFile* const sourcePackage = fromOther ? otherPackage : this;
        cIYXDBSegmentPackedFile* const destinationPackage = fromOther ? this : otherPackage;
        if (sourcePackage->IsRecordCompressed(key)) {
            // The compressed block travels as it is stored.
            uint32_t size = sourcePackage->GetStoredRecordSize(key);
            // A record whose size cannot be believed is damaged: copying its
            // block would hand the damage on.
            const uint32_t decompressed = source->GetRecordSize(key);
            if (size == kYXPersistDBNoRecordSize || decompressed == kYXPersistDBNoRecordSize) {
                return false;
            }
            std::vector<uint8_t> bytes(size);
            if (sourcePackage->ReadStoredRecord(key, bytes.data(), size) == kYXPersistDBNoRecordSize ||
                size != bytes.size() || !destinationPackage->WriteStoredRecord(key, bytes.data(), size)) {
                return false;
            }
            destinationPackage->SetRecordDecompressedSize(key, true, decompressed);
            if (!keepSource) {
                source->DeleteRecord(key);
            }
            return true;
        }
    }

    uint32_t size = source->GetRecordSize(key);
    if (size == kYXPersistDBNoRecordSize) {
        return false;
    }
    std::vector<uint8_t> bytes(size);
    const uint32_t wanted = size;
    if (source->ReadRecord(key, bytes.data(), size) == kYXPersistDBNoRecordSize || size != wanted ||
        !destination->WriteRecord(key, bytes.data(), size)) {
        return false;
    }
    if (!keepSource) {
        source->DeleteRecord(key);
    }
    return true;
}

uint32_t cYXDBSegmentPackedFile::CopyRecordsWithPackageFile(const cIYXString& path,
                                                            cIYXPersistResourceKeyFilter* filter, bool fromOther,
                                                            bool keepSource)
{
    const cJBLock lock(&mSegmentLock);
    cJBAutoRefCount<cYXDBSegmentPackedFile> package(new cYXDBSegmentPackedFile());
    if (!package->Init()) {
        return kNoCount;
    }
    uint32_t count = kNoCount;
    if (package->SetPath(path) && package->Open(true, !(fromOther && keepSource))) {
        count = CopyRecords(package->AsDBSegment(), filter, fromOther, keepSource);
        package->Close();
    }
    package->Shutdown();
    return count;
}
