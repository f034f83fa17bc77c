// Space management of the package segment: the holes of unused space, the
// best-fit allocator, deferred reuse, the in-progress marker and the
// rewriting of the index and the hole table at a flush.

#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include <iterator>

namespace {

// Files are limited to 2 GB less one byte.
constexpr uint64_t kLargestFileLength = 0x7FFFFFFF;

const uint8_t kBusyMarker[4] = {'B', 'U', 'S', 'Y'};

} // namespace

void cYXDBSegmentPackedFile::MergeInsert(tHoleSet& holes, uint32_t offset, uint32_t size)
{
    // Joins the stretch with the holes that touch it on either side, so no
    // two holes of one set ever touch.
    uint64_t mergedSize = size;
    tHoleSet::iterator after = holes.lower_bound(HoleRecord(offset, 0));
    if (after != holes.end() && after->mOffset == uint64_t(offset) + size) {
        mergedSize += after->mSize;
        after = holes.erase(after);
    }
    if (after != holes.begin()) {
        const tHoleSet::iterator before = std::prev(after);
        if (before->End() == offset) {
            offset = before->mOffset;
            mergedSize += before->mSize;
            holes.erase(before);
        }
    }
    holes.insert(HoleRecord(offset, uint32_t(mergedSize)));
}

void cYXDBSegmentPackedFile::FreeSpace(uint32_t offset, uint32_t size, bool atOnce)
{
    // Offset 0 is the header, which is never freed.
    if (offset == 0 || size == 0) {
        return;
    }
    // Deferred, the space stays as the last flush left it until the next
    // flush has written an index that no longer refers to it.
    const bool deferred = (mOptions & kDBPFOptionDeferReuse) != 0 && !atOnce;
    MergeInsert(deferred ? mPendingHoles : mAvailableHoles, offset, size);
    mHolesModified = true;
}

bool cYXDBSegmentPackedFile::Allocate(uint32_t& offset, uint32_t size)
{
    if (!IsOpenForWrite()) {
        return false;
    }
    // Offsets are counted from the base offset, so the length that matters
    // is the package's, not the whole file's.
    const uint32_t length = GetPackageLength();

    if ((mOptions & kDBPFOptionReuseHoles) != 0) {
        tHoleSet::iterator best = mAvailableHoles.end();
        for (tHoleSet::iterator hole = mAvailableHoles.begin(); hole != mAvailableHoles.end();) {
            if (hole->mOffset >= length || hole->End() > length) {
                hole = mAvailableHoles.erase(hole);
                mHolesModified = true;
                continue;
            }
            if (hole->mSize >= size && (best == mAvailableHoles.end() || hole->mSize < best->mSize)) {
                best = hole;
            }
            ++hole;
        }
        if (best != mAvailableHoles.end()) {
            const HoleRecord taken = *best;
            mAvailableHoles.erase(best);
            if (taken.mSize > size) {
                mAvailableHoles.insert(HoleRecord(taken.mOffset + size, taken.mSize - size));
            }
            mHolesModified = true;
            offset = taken.mOffset;
            return true;
        }
        // A hole at the end of the file only needs the file to grow by what
        // it lacks.
        if (!mAvailableHoles.empty()) {
            const HoleRecord last = *mAvailableHoles.rbegin();
            const uint64_t newLength = uint64_t(mBaseOffset) + length + size - last.mSize;
            if (last.End() == length && newLength <= kLargestFileLength && mFile.SetLength(uint32_t(newLength))) {
                mAvailableHoles.erase(std::prev(mAvailableHoles.end()));
                // The hole may be listed in the table on the file: the table
                // must be written again.
                mHolesModified = true;
                offset = last.mOffset;
                return true;
            }
        }
    }

    const uint64_t newLength = uint64_t(mBaseOffset) + length + size;
    if (newLength > kLargestFileLength || !mFile.SetLength(uint32_t(newLength))) {
        return false;
    }
    offset = length;
    return true;
}

void cYXDBSegmentPackedFile::MarkInProgress()
{
    if (!mHeaderDirty) {
        // Until the next header write the file is marked as being written;
        // the result is not checked, the marker only warns readers.
        WriteAt(kBusyMarker, 0, sizeof(kBusyMarker));
        mHeaderDirty = true;
    }
    if (mHeader.mHoleTableSize != 0) {
        FreeSpace(mHeader.mHoleTableOffset, mHeader.mHoleTableSize, true);
        mHeader.mHoleCount = 0;
        mHeader.mHoleTableOffset = 0;
        mHeader.mHoleTableSize = 0;
        mHeaderDirty = true;
        mHolesModified = true;
    }
    if (mHeader.mIndexSize != 0) {
        FreeSpace(mHeader.mIndexOffset, mHeader.mIndexSize, true);
        mHeader.mIndexEntryCount = 0;
        mHeader.mIndexOffset = 0;
        mHeader.mIndexSize = 0;
        mHeaderDirty = true;
        mIndexModified = true;
    }
}

bool cYXDBSegmentPackedFile::AllocateSpace(uint32_t& offset, uint32_t size)
{
    const uint32_t inProgressOptions = kDBPFOptionReuseHoles | kDBPFOptionInProgressMarker;
    if ((mOptions & inProgressOptions) == inProgressOptions) {
        MarkInProgress();
    }
    return Allocate(offset, size);
}

bool cYXDBSegmentPackedFile::ReleaseSpace(uint32_t offset, uint32_t size)
{
    FreeSpace(offset, size, true);
    return true;
}

bool cYXDBSegmentPackedFile::GetHoleStatistics(uint32_t& count, uint32_t& bytes)
{
    count = 0;
    bytes = 0;
    if (!IsOpen()) {
        return false;
    }
    count = uint32_t(mAvailableHoles.size() + mPendingHoles.size());
    for (const HoleRecord& hole : mAvailableHoles) {
        bytes += hole.mSize;
    }
    for (const HoleRecord& hole : mPendingHoles) {
        bytes += hole.mSize;
    }
    return true;
}

bool cYXDBSegmentPackedFile::WriteIndex()
{
    if (!IsOpenForWrite() || !mIndexModified || !mIndex) {
        return true;
    }
    mHeaderDirty = true;
    const uint64_t newSize = uint64_t(mHeader.GetIndexEntrySize()) * mIndex->GetEntryCount();
    if (newSize == 0) {
        FreeSpace(mHeader.mIndexOffset, mHeader.mIndexSize, false);
        mHeader.mIndexEntryCount = 0;
        mHeader.mIndexOffset = 0;
        mHeader.mIndexSize = 0;
        return true;
    }
    if (newSize > kLargestFileLength) {
        return false;
    }
    // With deferred reuse the index always moves, so the one the last
    // flushed header refers to stays whole until the new header is written.
    if (newSize != mHeader.mIndexSize || (mOptions & kDBPFOptionDeferReuse) != 0) {
        FreeSpace(mHeader.mIndexOffset, mHeader.mIndexSize, false);
        mHeader.mIndexEntryCount = 0;
        mHeader.mIndexOffset = 0;
        mHeader.mIndexSize = 0;
        if (!Allocate(mHeader.mIndexOffset, uint32_t(newSize))) {
            mHeader.mIndexOffset = 0;
            mHeader.mIndexSize = 0;
            return false;
        }
    }
    mHeader.mIndexEntryCount = mIndex->GetEntryCount();
    mHeader.mIndexSize = uint32_t(newSize);
    std::vector<uint32_t> words;
    mIndex->SaveToFile(words, mHeader.mIndexMinorVersion, mKeyTranslator);
    std::vector<uint8_t> bytes;
    YXDBPFBytesFromWords(words, bytes);
    if (!WriteAt(bytes.data(), mHeader.mIndexOffset, uint32_t(bytes.size()))) {
        if (mHeader.mIndexOffset != 0) {
            FreeSpace(mHeader.mIndexOffset, uint32_t(newSize), true);
        }
        mHeader.mIndexEntryCount = 0;
        mHeader.mIndexOffset = 0;
        mHeader.mIndexSize = 0;
        return false;
    }
    return true;
}

bool cYXDBSegmentPackedFile::WriteHoleTable()
{
    mNextHolesPrepared = false;
    if (!IsOpenForWrite() || !mHolesModified) {
        return true;
    }
    mHeaderDirty = true;

    // A hole at the end of the file is given back by cutting the file.
    if (!mAvailableHoles.empty()) {
        const HoleRecord last = *mAvailableHoles.rbegin();
        if (last.End() >= GetPackageLength()) {
            mFile.SetLength(mBaseOffset + last.mOffset);
            mAvailableHoles.erase(std::prev(mAvailableHoles.end()));
        }
    }

    bool allocated = true;
    const uint64_t needed = uint64_t(mAvailableHoles.size() + mPendingHoles.size()) * kDBPFHoleEntrySize;
    if (needed != mHeader.mHoleTableSize || (mOptions & kDBPFOptionDeferReuse) != 0) {
        if (mHeader.mHoleTableSize != 0) {
            // The old table's space becomes a hole itself, which is why the
            // holes are counted again below.
            FreeSpace(mHeader.mHoleTableOffset, mHeader.mHoleTableSize, false);
        }
        mHeader.mHoleCount = 0;
        mHeader.mHoleTableOffset = 0;
        mHeader.mHoleTableSize = 0;
        const uint64_t holeCount = mAvailableHoles.size() + mPendingHoles.size();
        if (holeCount != 0) {
            const uint64_t tableSize = holeCount * kDBPFHoleEntrySize;
            allocated = tableSize <= kLargestFileLength && Allocate(mHeader.mHoleTableOffset, uint32_t(tableSize));
            mHeader.mHoleTableSize = allocated ? uint32_t(tableSize) : 0;
        }
    }

    mNextHoles = mAvailableHoles;
    for (const HoleRecord& hole : mPendingHoles) {
        MergeInsert(mNextHoles, hole.mOffset, hole.mSize);
    }
    mNextHolesPrepared = true;

    if (!allocated || mNextHoles.empty()) {
        mHeader.mHoleCount = 0;
        mHeader.mHoleTableOffset = 0;
        mHeader.mHoleTableSize = 0;
        return allocated;
    }
    // The merged table may be shorter than the space allocated for it; the
    // rest of that space is not listed.
    mHeader.mHoleCount = uint32_t(mNextHoles.size());
    mHeader.mHoleTableSize = mHeader.mHoleCount * kDBPFHoleEntrySize;
    std::vector<cYXDBPFHoleEntry> entries;
    entries.reserve(mNextHoles.size());
    for (const HoleRecord& hole : mNextHoles) {
        entries.push_back(cYXDBPFHoleEntry{hole.mOffset, hole.mSize});
    }
    std::vector<uint8_t> bytes;
    YXDBPFEncodeHoleTable(entries, bytes);
    return WriteAt(bytes.data(), mHeader.mHoleTableOffset, uint32_t(bytes.size()));
}
