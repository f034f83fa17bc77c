#include "YXFrame/Persist/YXDBPFRecord.h"

#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The package segment behind a record, held for the length of one access.
class cPackageAccess {
public:
    explicit cPackageAccess(cIYXPersistDBRecord& record)
    {
        void* segment = nullptr;
        if (record.GetDBSegment(kIID_cIYXPersistDBSegment, &segment)) {
            mSegment = static_cast<cIYXPersistDBSegment*>(segment);
        }
    }
    ~cPackageAccess()
    {
        if (mSegment) {
            mSegment->Release();
        }
    }
    cPackageAccess(const cPackageAccess&) = delete;
    cPackageAccess& operator=(const cPackageAccess&) = delete;

    // Only package segments make these records.
    cYXDBSegmentPackedFile* Get() const { return static_cast<cYXDBSegmentPackedFile*>(mSegment); }

private:
    cIYXPersistDBSegment* mSegment = nullptr;
};

constexpr uint8_t kOpenModeRead = 1;
constexpr uint8_t kOpenModeReadWrite = 3;

} // namespace

// Close and Abort of the three records: the segment's close or abort resets
// the record, which drops the record's reference to the segment while the
// segment still holds its lock. The reference taken first keeps the segment
// alive until that call has returned, also when the record held the last one.

// ---- cYXDBPFRecordBlock ----------------------------------------------------------------

cYXDBPFRecordBlock* cYXDBPFRecordBlock::Create(uint32_t size)
{
    void* const memory = ::operator new(sizeof(cYXDBPFRecordBlock) + size_t(size), std::nothrow);
    if (!memory) {
        return nullptr;
    }
    return new (memory) cYXDBPFRecordBlock();
}

void cYXDBPFRecordBlock::AddRef()
{
    mRefCount.Add();
}

void cYXDBPFRecordBlock::Release()
{
    uint32_t left = 0;
    if (mRefCount.Drop(left)) {
        this->~cYXDBPFRecordBlock();
        ::operator delete(static_cast<void*>(this));
    }
}

// ---- cYXDBReadRecordPackedFile -------------------------------------------------------------

cYXDBReadRecordPackedFile::cYXDBReadRecordPackedFile(uint32_t offset, uint32_t size, const cYXPersistResourceKey& key,
                                                     cIYXPersistDBSegment* segment)
    : cYXDBRecordPackedFile(key, segment, kYXDBRecordKindReadFile), mOffset(offset), mSize(size)
{
    SetOpenMode(kOpenModeRead);
}

bool cYXDBReadRecordPackedFile::ReadBytes(void* buffer, uint32_t size)
{
    if (GetOpenMode() == 0 || uint64_t(mPosition) + size > mSize) {
        SetError(1);
        return false;
    }
    const uint32_t buffered = GetBufferedByteCount();
    if (uint64_t(buffered) + kWindowSize >= size) {
        return ReadBuffered(buffer, size);
    }
    // Larger than what the window could give: what it holds, then the rest
    // straight into the caller's buffer.
    uint8_t* const bytes = static_cast<uint8_t*>(buffer);
    if (!ReadBuffered(bytes, buffered)) {
        return false;
    }
    const uint32_t rest = size - buffered;
    if (!ReadFromSegment(bytes + buffered, mOffset + mPosition, rest)) {
        return false;
    }
    mPosition += rest;
    return true;
}

bool cYXDBReadRecordPackedFile::ReadBuffered(void* buffer, uint32_t size)
{
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        if (GetBufferedByteCount() == 0) {
            const uint32_t count = std::min(kWindowSize, mSize - mPosition);
            if (count == 0 || !ReadFromSegment(mWindow, mOffset + mPosition, count)) {
                mWindowStart = kNoWindow;
                mWindowLength = 0;
                SetError(1);
                return false;
            }
            mWindowLength = count;
            mWindowStart = mPosition;
        }
        const uint32_t count = std::min(GetBufferedByteCount(), size);
        std::memcpy(bytes, mWindow + (mPosition - mWindowStart), count);
        mPosition += count;
        bytes += count;
        size -= count;
    }
    return true;
}

uint32_t cYXDBReadRecordPackedFile::GetBufferedByteCount()
{
    if (mWindowLength == 0 || mWindowStart == kNoWindow) {
        return 0;
    }
    if (mPosition < mWindowStart || mPosition - mWindowStart >= mWindowLength) {
        return 0;
    }
    return mWindowStart + mWindowLength - mPosition;
}

bool cYXDBReadRecordPackedFile::ReadFromSegment(void* buffer, uint32_t offset, uint32_t size)
{
    const cPackageAccess package(*this);
    if (!package.Get() || !package.Get()->ReadAt(buffer, offset, size)) {
        SetError(1);
        return false;
    }
    return true;
}

bool cYXDBReadRecordPackedFile::WriteBytes(const void*, uint32_t)
{
    return false;
}

uint32_t cYXDBReadRecordPackedFile::GetSize()
{
    return mSize;
}

bool cYXDBReadRecordPackedFile::SetSize(uint32_t)
{
    return false;
}

uint32_t cYXDBReadRecordPackedFile::GetPosition()
{
    return mPosition;
}

bool cYXDBReadRecordPackedFile::SeekAbsolute(uint32_t position)
{
    if (GetOpenMode() == 0 || position >= mSize) {
        return false;
    }
    mPosition = position;
    return true;
}

bool cYXDBReadRecordPackedFile::SeekRelative(int32_t delta)
{
    return SeekAbsolute(mPosition + uint32_t(delta));
}

bool cYXDBReadRecordPackedFile::ResetRecord()
{
    SetOpenMode(0);
    SetDBSegment(nullptr);
    mPosition = 0;
    mWindowStart = kNoWindow;
    mWindowLength = 0;
    return true;
}

bool cYXDBReadRecordPackedFile::Close()
{
    const cJBAutoRefCount<cIYXPersistDBSegment> keepSegment(GetSegmentPointer());
    return cYXDBRecordPackedFile::Close();
}

bool cYXDBReadRecordPackedFile::Abort()
{
    const cJBAutoRefCount<cIYXPersistDBSegment> keepSegment(GetSegmentPointer());
    return cYXDBRecordPackedFile::Abort();
}

// ---- cYXDBReadRecordRAM --------------------------------------------------------------------

cYXDBReadRecordRAM::cYXDBReadRecordRAM(cYXDBPFRecordBlock* block, uint32_t size, const cYXPersistResourceKey& key,
                                       cIYXPersistDBSegment* segment)
    : cYXDBRecordPackedFile(key, segment, kYXDBRecordKindReadRAM), mBlock(block), mSize(size)
{
    mBlock->AddRef();
    SetOpenMode(kOpenModeRead);
}

cYXDBReadRecordRAM::~cYXDBReadRecordRAM()
{
    if (mBlock) {
        mBlock->Release();
    }
}

bool cYXDBReadRecordRAM::ReadBytes(void* buffer, uint32_t size)
{
    if (GetOpenMode() == 0 || uint64_t(mPosition) + size > mSize) {
        return false;
    }
    if (size > 0) {
        std::memcpy(buffer, mBlock->Bytes() + mPosition, size);
    }
    mPosition += size;
    return true;
}

bool cYXDBReadRecordRAM::WriteBytes(const void* buffer, uint32_t size)
{
    if (GetOpenMode() == 0 || uint64_t(mPosition) + size > mSize) {
        return false;
    }
    if (size > 0) {
        std::memcpy(mBlock->Bytes() + mPosition, buffer, size);
    }
    mPosition += size;
    return true;
}

uint32_t cYXDBReadRecordRAM::GetSize()
{
    return mSize;
}

bool cYXDBReadRecordRAM::SetSize(uint32_t)
{
    return false;
}

uint32_t cYXDBReadRecordRAM::GetPosition()
{
    return mPosition;
}

bool cYXDBReadRecordRAM::SeekAbsolute(uint32_t position)
{
    if (GetOpenMode() == 0 || position >= mSize) {
        return false;
    }
    mPosition = position;
    return true;
}

bool cYXDBReadRecordRAM::SeekRelative(int32_t delta)
{
    const int64_t position = int64_t(mPosition) + delta;
    if (GetOpenMode() == 0 || position < 0 || position >= int64_t(mSize)) {
        return false;
    }
    mPosition = uint32_t(position);
    return true;
}

bool cYXDBReadRecordRAM::ResetRecord()
{
    SetOpenMode(0);
    SetDBSegment(nullptr);
    if (mBlock) {
        mBlock->Release();
        mBlock = nullptr;
    }
    mPosition = 0;
    return true;
}

bool cYXDBReadRecordRAM::Close()
{
    const cJBAutoRefCount<cIYXPersistDBSegment> keepSegment(GetSegmentPointer());
    return cYXDBRecordPackedFile::Close();
}

bool cYXDBReadRecordRAM::Abort()
{
    const cJBAutoRefCount<cIYXPersistDBSegment> keepSegment(GetSegmentPointer());
    return cYXDBRecordPackedFile::Abort();
}

// ---- cYXDBWriteRecordPackedFile ------------------------------------------------------------

cYXDBWriteRecordPackedFile::cYXDBWriteRecordPackedFile(const cYXPersistResourceKey& key,
                                                       cIYXPersistDBSegment* segment)
    : cYXDBRecordPackedFile(key, segment, kYXDBRecordKindWrite)
{
    mData.reserve(128);
    SetOpenMode(kOpenModeReadWrite);
}

cYXDBWriteRecordPackedFile::cYXDBWriteRecordPackedFile(const void* bytes, uint32_t length,
                                                       const cYXPersistResourceKey& key,
                                                       cIYXPersistDBSegment* segment)
    : cYXDBWriteRecordPackedFile(key, segment)
{
    const uint8_t* const source = static_cast<const uint8_t*>(bytes);
    try {
        mData.assign(source, source + length);
    } catch (const std::bad_alloc&) {
        SetError(1);
    }
}

cYXDBWriteRecordPackedFile::cYXDBWriteRecordPackedFile(FromPackage, uint32_t offset, uint32_t size,
                                                       const cYXPersistResourceKey& key,
                                                       cIYXPersistDBSegment* segment)
    : cYXDBWriteRecordPackedFile(key, segment)
{
    if (!FillFromPackage(offset, size)) {
        SetError(1);
    }
}

cYXDBWriteRecordPackedFile::~cYXDBWriteRecordPackedFile()
{
    DropSpillFile();
}

cJBFile* cYXDBWriteRecordPackedFile::MakeSpillFile()
{
    cJBString path;
    path.Sprintf("Record_%08x_", GetKey().mType);
    if (!cJBFile::CreateTempFile(path)) {
        return nullptr;
    }
    cJBFile* const file = new cJBFile(path);
    if (!file->Open(cIYXFile::kAccessRead | cIYXFile::kAccessWrite, cIYXFile::kOpenAlways, cIYXFile::kShareRead)) {
        cJBFile::Remove(path);
        delete file;
        return nullptr;
    }
    return file;
}

void cYXDBWriteRecordPackedFile::DropSpillFile()
{
    if (!mSpillFile) {
        return;
    }
    // Remove closes the file before deleting it.
    mSpillFile->Remove();
    delete mSpillFile;
    mSpillFile = nullptr;
}

bool cYXDBWriteRecordPackedFile::FillFromPackage(uint32_t offset, uint32_t size)
{
    if (size == 0) {
        return true;
    }
    const cPackageAccess package(*this);
    if (!package.Get()) {
        return false;
    }
    if (size > kSpillSize && !mSpillAttempted) {
        mSpillAttempted = true;
        mSpillFile = MakeSpillFile();
        if (mSpillFile) {
            std::vector<uint8_t> chunk(kCopyChunkSize);
            bool copied = true;
            for (uint32_t done = 0; copied && done < size;) {
                const uint32_t count = std::min(kCopyChunkSize, size - done);
                copied = package.Get()->ReadAt(chunk.data(), offset + done, count) &&
                         mSpillFile->Write(chunk.data(), count);
                done += count;
            }
            if (copied && mSpillFile->SeekToPosition(0) == 0) {
                return true;
            }
            DropSpillFile();
        }
    }
    try {
        mData.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return package.Get()->ReadAt(mData.data(), offset, size);
}

bool cYXDBWriteRecordPackedFile::SpillWith(const void* buffer, uint32_t size)
{
    cJBFile* const file = MakeSpillFile();
    if (!file) {
        return false;
    }
    const uint32_t dataSize = uint32_t(mData.size());
    // The new bytes go where the record's position is, as in memory: behind
    // a stretch of zeros when the position lies past the end.
    bool written = file->SeekToPosition(0) == 0 && file->SetLength(0) &&
                   (dataSize == 0 || file->Write(mData.data(), dataSize));
    if (written && mPosition > dataSize) {
        written = file->SetLength(mPosition);
    }
    written = written && file->SeekToPosition(mPosition) == mPosition && file->Write(buffer, size);
    if (!written) {
        file->Remove();
        delete file;
        return false;
    }
    mSpillFile = file;
    std::vector<uint8_t>().swap(mData);
    mPosition = 0;
    return true;
}

bool cYXDBWriteRecordPackedFile::ReadBytes(void* buffer, uint32_t size)
{
    if (GetOpenMode() == 0) {
        return false;
    }
    if (mSpillFile) {
        return mSpillFile->Read(buffer, size);
    }
    if (uint64_t(mPosition) + size > mData.size()) {
        return false;
    }
    if (size > 0) {
        std::memcpy(buffer, mData.data() + mPosition, size);
    }
    mPosition += size;
    return true;
}

bool cYXDBWriteRecordPackedFile::WriteBytes(const void* buffer, uint32_t size)
{
    if (GetOpenMode() == 0) {
        return false;
    }
    if (mSpillFile) {
        return mSpillFile->Write(buffer, size);
    }
    const uint64_t end = uint64_t(mPosition) + size;
    if (end >= kSpillSize && !mSpillAttempted) {
        mSpillAttempted = true;
        if (SpillWith(buffer, size)) {
            return true;
        }
    }
    if (end > 0xFFFFFFFFu) {
        return false;
    }
    const uint8_t* const bytes = static_cast<const uint8_t*>(buffer);
    try {
        if (mPosition == mData.size() && size <= 63) {
            mData.insert(mData.end(), bytes, bytes + size);
        } else {
            if (mData.size() < end) {
                mData.resize(size_t(end));
            }
            if (size > 0) {
                std::memcpy(mData.data() + mPosition, bytes, size);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    mPosition = uint32_t(end);
    return true;
}

uint32_t cYXDBWriteRecordPackedFile::GetSize()
{
    return mSpillFile ? mSpillFile->Length() : uint32_t(mData.size());
}

bool cYXDBWriteRecordPackedFile::SetSize(uint32_t size)
{
    if (GetOpenMode() == 0) {
        return false;
    }
    if (mSpillFile) {
        return mSpillFile->SetLength(size);
    }
    try {
        mData.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

uint32_t cYXDBWriteRecordPackedFile::GetPosition()
{
    return mSpillFile ? mSpillFile->Position() : mPosition;
}

bool cYXDBWriteRecordPackedFile::SeekAbsolute(uint32_t position)
{
    if (GetOpenMode() == 0) {
        return false;
    }
    if (mSpillFile) {
        return mSpillFile->SeekToPosition(position) == position;
    }
    mPosition = position;
    return true;
}

bool cYXDBWriteRecordPackedFile::SeekRelative(int32_t delta)
{
    const int64_t position = int64_t(GetPosition()) + delta;
    if (position < 0 || position > int64_t(0xFFFFFFFFu)) {
        return false;
    }
    return SeekAbsolute(uint32_t(position));
}

bool cYXDBWriteRecordPackedFile::ResetRecord()
{
    SetOpenMode(0);
    SetDBSegment(nullptr);
    DropSpillFile();
    std::vector<uint8_t>().swap(mData);
    mPosition = 0;
    mSpillAttempted = false;
    return true;
}

bool cYXDBWriteRecordPackedFile::WriteToSegment(uint32_t offset, uint32_t size)
{
    if (GetOpenMode() == 0) {
        return false;
    }
    const cPackageAccess package(*this);
    if (!package.Get()) {
        return false;
    }
    if (!mSpillFile) {
        size = std::min(size, uint32_t(mData.size()));
        return package.Get()->WriteAt(mData.data(), offset, size);
    }
    const uint32_t position = mSpillFile->Position();
    bool written = mSpillFile->SeekToPosition(0) == 0;
    std::vector<uint8_t> chunk(kCopyChunkSize);
    for (uint32_t done = 0; written && done < size;) {
        const uint32_t count = std::min(kCopyChunkSize, size - done);
        written = mSpillFile->Read(chunk.data(), count) && package.Get()->WriteAt(chunk.data(), offset + done, count);
        done += count;
    }
    mSpillFile->SeekToPosition(position);
    return written;
}

bool cYXDBWriteRecordPackedFile::Close()
{
    const cJBAutoRefCount<cIYXPersistDBSegment> keepSegment(GetSegmentPointer());
    return cYXDBRecordPackedFile::Close();
}

bool cYXDBWriteRecordPackedFile::Abort()
{
    const cJBAutoRefCount<cIYXPersistDBSegment> keepSegment(GetSegmentPointer());
    return cYXDBRecordPackedFile::Abort();
}
