#include "YXFrame/Persist/YXPersistMemoryRecord.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kNoRecordPosition = 0xffffffff;

// Reads of the two read-only records share one rule: all size bytes at the
// position, or nothing and the error flag.
bool ReadFromBytes(const uint8_t* bytes, uint32_t byteCount, uint32_t& position, uint8_t& error, void* buffer,
                   uint32_t size)
{
    if (position > byteCount || size > byteCount - position) {
        error = 1;
        return false;
    }
    if (size > 0) {
        std::memcpy(buffer, bytes + position, size);
    }
    position += size;
    return true;
}

// A position moved by delta and held within [0, size].
uint32_t ClampedMove(uint32_t position, int32_t delta, uint32_t size)
{
    const int64_t moved = static_cast<int64_t>(position) + delta;
    if (moved < 0) {
        return 0;
    }
    if (moved > static_cast<int64_t>(size)) {
        return size;
    }
    return static_cast<uint32_t>(moved);
}

} // namespace

// ---- cRAMShadowRecord ------------------------------------------------------------------------------

cRAMShadowRecord::cRAMShadowRecord(const cYXPersistResourceKey& key)
    : cYXPersistDBSerialRecord(key, nullptr, kYXRecordLittleEndian)
{
}

bool cRAMShadowRecord::ReadBytes(void* buffer, uint32_t size)
{
    return ReadFromBytes(mBytes.data(), GetSize(), mReadPosition, mError, buffer, size);
}

bool cRAMShadowRecord::WriteBytes(const void*, uint32_t)
{
    mError = 1;
    return false;
}

uint32_t cRAMShadowRecord::GetSize()
{
    return static_cast<uint32_t>(mBytes.size());
}

bool cRAMShadowRecord::SetSize(uint32_t)
{
    mError = 1;
    return false;
}

uint32_t cRAMShadowRecord::GetPosition()
{
    return mReadPosition;
}

bool cRAMShadowRecord::SeekAbsolute(uint32_t position)
{
    mReadPosition = std::min(position, GetSize());
    return true;
}

bool cRAMShadowRecord::SeekRelative(int32_t delta)
{
    mReadPosition = ClampedMove(mReadPosition, delta, GetSize());
    return true;
}

bool cRAMShadowRecord::HasError() const
{
    return mError != 0;
}

bool cRAMShadowRecord::Close()
{
    SetDBSegment(nullptr);
    return cYXPersistDBRecord::Close();
}

bool cRAMShadowRecord::Abort()
{
    SetDBSegment(nullptr);
    return cYXPersistDBRecord::Abort();
}

// ---- cPreloadedRecord ------------------------------------------------------------------------------

cPreloadedRecord::cPreloadedRecord(const cYXPersistResourceKey& key)
    : cYXPersistDBSerialRecord(key, nullptr, kYXRecordLittleEndian)
{
}

cPreloadedRecord::~cPreloadedRecord()
{
    delete[] mBuffer;
}

uint8_t* cPreloadedRecord::AllocateBuffer(uint32_t size)
{
    delete[] mBuffer;
    mBuffer = new uint8_t[size > 0 ? size : 1];
    mBufferSize = size;
    mReadPosition = 0;
    mError = 0;
    return mBuffer;
}

void* cPreloadedRecord::FindInterface(uint32_t iid)
{
    if (iid == kIID_cPreloadedRecord) {
        return static_cast<cIYXPersistDBSerialRecord*>(this);
    }
    return cYXPersistDBSerialRecord::FindInterface(iid);
}

bool cPreloadedRecord::ReadBytes(void* buffer, uint32_t size)
{
    return ReadFromBytes(mBuffer, mBufferSize, mReadPosition, mError, buffer, size);
}

bool cPreloadedRecord::WriteBytes(const void*, uint32_t)
{
    mError = 1;
    return false;
}

uint32_t cPreloadedRecord::GetSize()
{
    return mBufferSize;
}

bool cPreloadedRecord::SetSize(uint32_t)
{
    mError = 1;
    return false;
}

uint32_t cPreloadedRecord::GetPosition()
{
    return mReadPosition;
}

bool cPreloadedRecord::SeekAbsolute(uint32_t position)
{
    mReadPosition = std::min(position, mBufferSize);
    return true;
}

bool cPreloadedRecord::SeekRelative(int32_t delta)
{
    mReadPosition = ClampedMove(mReadPosition, delta, mBufferSize);
    return true;
}

bool cPreloadedRecord::HasError() const
{
    return mError != 0;
}

bool cPreloadedRecord::Close()
{
    SetDBSegment(nullptr);
    return cYXPersistDBRecord::Close();
}

bool cPreloadedRecord::Abort()
{
    SetDBSegment(nullptr);
    return cYXPersistDBRecord::Abort();
}

// ---- cRAMWriteRecord -------------------------------------------------------------------------------

cRAMWriteRecord::cRAMWriteRecord(const cYXPersistResourceKey& key)
    : cYXPersistDBSerialRecord(key, nullptr, kYXRecordLittleEndian)
{
}

bool cRAMWriteRecord::ReadBytes(void* buffer, uint32_t size)
{
    return ReadFromBytes(mBytes.data(), GetSize(), mPosition, mError, buffer, size);
}

bool cRAMWriteRecord::WriteBytes(const void* buffer, uint32_t size)
{
    if (size == 0) {
        return true;
    }
    const uint64_t end = static_cast<uint64_t>(mPosition) + size;
    if (end > 0xffffffffu) {
        mError = 1;
        return false;
    }
    if (end > mBytes.size()) {
        mBytes.resize(static_cast<size_t>(end));
    }
    std::memcpy(mBytes.data() + mPosition, buffer, size);
    mPosition = static_cast<uint32_t>(end);
    return true;
}

uint32_t cRAMWriteRecord::GetSize()
{
    return static_cast<uint32_t>(mBytes.size());
}

bool cRAMWriteRecord::SetSize(uint32_t size)
{
    mBytes.resize(size);
    return true;
}

uint32_t cRAMWriteRecord::GetPosition()
{
    return mPosition;
}

bool cRAMWriteRecord::HasError() const
{
    return mError != 0;
}

// ---- cYXDBSerialRecordAsIYXFile --------------------------------------------------------------------

cYXDBSerialRecordAsIYXFile::cYXDBSerialRecordAsIYXFile() = default;

cYXDBSerialRecordAsIYXFile::cYXDBSerialRecordAsIYXFile(cIYXPersistDBSerialRecord* record)
{
    SetSerialRecord(record);
}

cYXDBSerialRecordAsIYXFile::~cYXDBSerialRecordAsIYXFile()
{
    if (mRecord) {
        mRecord->GetDBRecord()->Close();
        mRecord->Release();
        mRecord = nullptr;
    }
}

void cYXDBSerialRecordAsIYXFile::FinalRelease()
{
    // An uncommitted write is left to the record's own release.
    SetSerialRecord(nullptr);
    cJBUnknownT::FinalRelease();
}

bool cYXDBSerialRecordAsIYXFile::SetSerialRecord(cIYXPersistDBSerialRecord* record)
{
    if (record) {
        record->AddRef();
    }
    cIYXPersistDBSerialRecord* const previous = mRecord;
    mRecord = record;
    if (previous) {
        previous->Release();
    }
    return true;
}

cIYXPersistDBSerialRecord* cYXDBSerialRecordAsIYXFile::GetSerialRecord()
{
    return mRecord;
}

cIYXFile* cYXDBSerialRecordAsIYXFile::AsIYXFile()
{
    return this;
}

bool cYXDBSerialRecordAsIYXFile::Open(uint32_t, uint32_t, uint32_t)
{
    return false;
}

bool cYXDBSerialRecordAsIYXFile::IsOpen() const
{
    return mRecord != nullptr;
}

bool cYXDBSerialRecordAsIYXFile::Close()
{
    if (!mRecord) {
        return false;
    }
    mRecord->GetDBRecord()->Close();
    SetSerialRecord(nullptr);
    return true;
}

uint32_t cYXDBSerialRecordAsIYXFile::Position()
{
    return mRecord ? mRecord->GetPosition() : kNoRecordPosition;
}

uint32_t cYXDBSerialRecordAsIYXFile::Length()
{
    return mRecord ? mRecord->GetSize() : 0;
}

bool cYXDBSerialRecordAsIYXFile::SetLength(uint32_t length)
{
    return mRecord ? mRecord->SetSize(length) : false;
}

uint32_t cYXDBSerialRecordAsIYXFile::SeekToBegin()
{
    if (!mRecord) {
        return kNoRecordPosition;
    }
    return mRecord->SeekAbsolute(0) ? 0 : kNoRecordPosition;
}

uint32_t cYXDBSerialRecordAsIYXFile::SeekToEnd()
{
    if (!mRecord) {
        return kNoRecordPosition;
    }
    const uint32_t size = mRecord->GetSize();
    if (size != 0 && mRecord->SeekAbsolute(size)) {
        return size;
    }
    return kNoRecordPosition;
}

uint32_t cYXDBSerialRecordAsIYXFile::SeekToRelativePosition(int32_t delta)
{
    if (!mRecord || !mRecord->SeekRelative(delta)) {
        return kNoRecordPosition;
    }
    return mRecord->GetPosition();
}

uint32_t cYXDBSerialRecordAsIYXFile::SeekToPosition(uint32_t position)
{
    if (!mRecord || !mRecord->SeekAbsolute(position)) {
        return kNoRecordPosition;
    }
    return position;
}

uint32_t cYXDBSerialRecordAsIYXFile::Seek(int32_t offset, uint32_t origin)
{
    if (!mRecord) {
        return kNoRecordPosition;
    }
    switch (origin) {
    case kSeekBegin:
        return SeekToPosition(static_cast<uint32_t>(offset));
    case kSeekCurrent:
        return SeekToRelativePosition(offset);
    case kSeekEnd: {
        const uint32_t size = mRecord->GetSize();
        if (size == 0) {
            return kNoRecordPosition;
        }
        const int64_t target = static_cast<int64_t>(size) + offset;
        if (target < 0 || target > 0xffffffffLL) {
            return kNoRecordPosition;
        }
        return SeekToPosition(static_cast<uint32_t>(target));
    }
    default:
        return kNoRecordPosition;
    }
}

bool cYXDBSerialRecordAsIYXFile::Read(void* buffer, uint32_t size)
{
    return mRecord ? mRecord->ReadBytes(buffer, size) : false;
}

bool cYXDBSerialRecordAsIYXFile::ReadWithCount(void* buffer, uint32_t& count)
{
    if (!mRecord) {
        return false;
    }
    const uint32_t size = mRecord->GetSize();
    const uint32_t position = mRecord->GetPosition();
    const uint32_t left = position < size ? size - position : 0;
    if (count > left) {
        count = left;
    }
    return mRecord->ReadBytes(buffer, count);
}

bool cYXDBSerialRecordAsIYXFile::Write(const void* buffer, uint32_t size)
{
    return mRecord ? mRecord->WriteBytes(buffer, size) : false;
}

bool cYXDBSerialRecordAsIYXFile::WriteWithCount(const void* buffer, uint32_t& count)
{
    if (!mRecord) {
        return false;
    }
    if (!mRecord->WriteBytes(buffer, count)) {
        count = 0;
    }
    return true;
}

bool cYXDBSerialRecordAsIYXFile::Flush()
{
    return true;
}

bool cYXDBSerialRecordAsIYXFile::Commit()
{
    return true;
}

bool cYXDBSerialRecordAsIYXFile::Remove()
{
    return false;
}

bool cYXDBSerialRecordAsIYXFile::Rename(const cIYXString&)
{
    return false;
}

bool cYXDBSerialRecordAsIYXFile::Exists() const
{
    return mRecord != nullptr;
}

bool cYXDBSerialRecordAsIYXFile::CopyFrom(const cIYXString&, bool)
{
    return false;
}

bool cYXDBSerialRecordAsIYXFile::CopyFrom(const cIYXFile&, bool)
{
    return false;
}

void cYXDBSerialRecordAsIYXFile::GetPath(cIYXString&) const
{
}

const cJBString& cYXDBSerialRecordAsIYXFile::GetPathString() const
{
    static const cJBString emptyPath;
    return emptyPath;
}

const char* cYXDBSerialRecordAsIYXFile::GetPathChars() const
{
    return nullptr;
}

void cYXDBSerialRecordAsIYXFile::SetPath(const cIYXString&)
{
}

void cYXDBSerialRecordAsIYXFile::SetPath(const char*)
{
}

bool cYXDBSerialRecordAsIYXFile::GetOpenModes(uint32_t& access, uint32_t& creation, uint32_t& share) const
{
    creation = kOpenAlways;
    share = kShareRead;
    if (!mRecord) {
        access = 0;
        return false;
    }
    access = mRecord->GetDBRecord()->GetOpenMode();
    return true;
}

void cYXDBSerialRecordAsIYXFile::GetBufferSizes(uint32_t&, uint32_t&) const
{
}

bool cYXDBSerialRecordAsIYXFile::SetBuffering(uint32_t, uint32_t)
{
    return true;
}
