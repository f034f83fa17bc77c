#include "PersistTestSupport.h"

#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <algorithm>
#include <cstring>

namespace nPersistTest {

tBytes BytesOf(const std::string& text)
{
    return tBytes(text.begin(), text.end());
}

// ---- cBufferRecord ---------------------------------------------------------------------------------

cBufferRecord::cBufferRecord(const cYXPersistResourceKey& key, cIYXPersistDBSegment* segment, uint8_t byteOrder,
                             const tBytes& bytes)
    : cYXPersistDBSerialRecord(key, segment, byteOrder), mBytes(bytes)
{
}

cBufferRecord* cBufferRecord::Make(const tBytes& bytes, uint8_t byteOrder)
{
    cBufferRecord* const record = new cBufferRecord(cYXPersistResourceKey(), nullptr, byteOrder, bytes);
    record->AddRef();
    return record;
}

bool cBufferRecord::ReadBytes(void* buffer, uint32_t size)
{
    mReadSizes.push_back(size);
    if (mPosition > mBytes.size() || size > mBytes.size() - mPosition) {
        return false;
    }
    if (size > 0) {
        std::memcpy(buffer, mBytes.data() + mPosition, size);
    }
    mPosition += size;
    return true;
}

bool cBufferRecord::WriteBytes(const void* buffer, uint32_t size)
{
    if (size == 0) {
        return true;
    }
    if (mPosition + size > mBytes.size()) {
        mBytes.resize(mPosition + size);
    }
    std::memcpy(mBytes.data() + mPosition, buffer, size);
    mPosition += size;
    return true;
}

uint32_t cBufferRecord::GetSize()
{
    return static_cast<uint32_t>(mBytes.size());
}

bool cBufferRecord::SetSize(uint32_t size)
{
    mBytes.resize(size);
    mPosition = std::min(mPosition, size);
    return true;
}

uint32_t cBufferRecord::GetPosition()
{
    return mPosition;
}

bool cBufferRecord::SeekAbsolute(uint32_t position)
{
    if (position > mBytes.size()) {
        return false;
    }
    mPosition = position;
    return true;
}

bool cBufferRecord::SeekRelative(int32_t delta)
{
    const int64_t target = static_cast<int64_t>(mPosition) + delta;
    if (target < 0 || target > static_cast<int64_t>(mBytes.size())) {
        return false;
    }
    mPosition = static_cast<uint32_t>(target);
    return true;
}

// ---- cMemorySegment --------------------------------------------------------------------------------

cMemorySegment::cMemorySegment() = default;

cMemorySegment::~cMemorySegment() = default;

bool cMemorySegment::Init()
{
    return true;
}

bool cMemorySegment::Shutdown()
{
    ++mShutdownCalls;
    return cYXPersistDBSegment::Shutdown();
}

bool cMemorySegment::Open(bool, bool)
{
    mOpen = true;
    return true;
}

bool cMemorySegment::SetOpenOnDemand(bool, bool)
{
    return true;
}

bool cMemorySegment::IsOpen()
{
    return mOpen;
}

bool cMemorySegment::IsOpenForWrite()
{
    return mOpen;
}

bool cMemorySegment::Close()
{
    ++mCloseCalls;
    mOpen = false;
    return true;
}

bool cMemorySegment::Flush()
{
    ++mFlushCalls;
    return mFlushResult;
}

bool cMemorySegment::GetPath(cIYXString&)
{
    return false;
}

bool cMemorySegment::SetPath(const cIYXString&)
{
    return false;
}

uint32_t cMemorySegment::GetSegmentID()
{
    return mSegmentID;
}

bool cMemorySegment::SetSegmentID(const uint32_t& id)
{
    mSegmentID = id;
    return true;
}

void cMemorySegment::Destroy()
{
    if (mCountSeenByDestroy) {
        *mCountSeenByDestroy = GetRefCount();
    }
    if (mDestroyCalls) {
        ++*mDestroyCalls;
    }
    cYXPersistDBSegment::Destroy();
}

void cMemorySegment::Put(const cYXPersistResourceKey& key, const tBytes& bytes)
{
    mRecords[key] = bytes;
}

bool cMemorySegment::DoHasRecord(const cYXPersistResourceKey& key)
{
    return mRecords.count(key) != 0;
}

uint32_t cMemorySegment::DoGetRecordSize(const cYXPersistResourceKey& key)
{
    const auto found = mRecords.find(key);
    return found == mRecords.end() ? kYXPersistDBNoRecordSize : static_cast<uint32_t>(found->second.size());
}

bool cMemorySegment::DoOpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t mode)
{
    const auto found = mRecords.find(key);
    if (found == mRecords.end()) {
        return false;
    }
    cBufferRecord* const record = new cBufferRecord(key, this, kYXRecordLittleEndian, found->second);
    record->SetOpenMode(static_cast<uint8_t>(mode));
    record->AddRef();
    *out = static_cast<cIYXPersistDBSerialRecord*>(record)->GetDBRecord();
    return true;
}

bool cMemorySegment::DoCreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out)
{
    cBufferRecord* const record = new cBufferRecord(key, this, kYXRecordLittleEndian);
    record->SetOpenMode(kYXPersistDBRecordWrite);
    record->AddRef();
    *out = static_cast<cIYXPersistDBSerialRecord*>(record)->GetDBRecord();
    return true;
}

bool cMemorySegment::DoCloseRecord(cIYXPersistDBRecord* record)
{
    ++mCloseRecordCalls;
    if (record->GetOpenMode() & kYXPersistDBRecordWrite) {
        void* serial = nullptr;
        if (record->QueryInterface(kIID_cIYXPersistDBSerialRecord, &serial)) {
            cBufferRecord* const buffer =
                static_cast<cBufferRecord*>(static_cast<cIYXPersistDBSerialRecord*>(serial));
            mRecords[record->GetKey()] = buffer->mBytes;
            buffer->Release();
        }
    }
    return mCloseRecordResult;
}

bool cMemorySegment::DoAbortRecord(cIYXPersistDBRecord*)
{
    ++mAbortRecordCalls;
    return true;
}

bool cMemorySegment::DoDeleteRecord(const cYXPersistResourceKey& key)
{
    return mRecords.erase(key) != 0;
}

uint32_t cMemorySegment::DoReadRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size)
{
    const auto found = mRecords.find(key);
    if (found == mRecords.end()) {
        return 0;
    }
    const uint32_t recordSize = static_cast<uint32_t>(found->second.size());
    if (buffer && size >= recordSize && recordSize > 0) {
        std::memcpy(buffer, found->second.data(), recordSize);
    }
    size = recordSize;
    return recordSize;
}

bool cMemorySegment::DoWriteRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size)
{
    const uint8_t* const bytes = static_cast<const uint8_t*>(buffer);
    mRecords[key] = tBytes(bytes, bytes + size);
    return true;
}

uint32_t cMemorySegment::DoGetRecordCount(cIYXPersistResourceKeyFilter* filter)
{
    return DoGetResourceKeyList(nullptr, filter);
}

uint32_t cMemorySegment::DoGetResourceKeyList(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter)
{
    uint32_t count = 0;
    for (const auto& entry : mRecords) {
        if (filter && !filter->IsKeyIncluded(entry.first)) {
            continue;
        }
        if (keys) {
            keys->push_back(entry.first);
        }
        ++count;
    }
    return count;
}

} // namespace nPersistTest
