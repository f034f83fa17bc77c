#pragma once

// What the resource-layer tests share: a seekable in-memory serial record of
// either byte order, and a database segment that keeps its records in
// memory, with counters of what was done to it.

#include "YXFrame/Persist/YXPersistDBSegment.h"
#include "YXFrame/Persist/YXPersistSerialRecord.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nPersistTest {

typedef std::vector<uint8_t> tBytes;

tBytes BytesOf(const std::string& text);

// Takes a reference to a new counted object, so the test's single Release
// deletes it.
template <class T>
T* Referenced(T* object)
{
    object->AddRef();
    return object;
}

// A serial record over a byte vector that reads, writes, resizes and seeks.
class cBufferRecord : public cYXPersistDBSerialRecord {
public:
    cBufferRecord(const cYXPersistResourceKey& key, cIYXPersistDBSegment* segment, uint8_t byteOrder,
                  const tBytes& bytes = tBytes());
    // A little-endian record without a segment.
    static cBufferRecord* Make(const tBytes& bytes = tBytes(), uint8_t byteOrder = kYXRecordLittleEndian);

    bool ReadBytes(void* buffer, uint32_t size) override;
    bool WriteBytes(const void* buffer, uint32_t size) override;
    uint32_t GetSize() override;
    bool SetSize(uint32_t size) override;
    uint32_t GetPosition() override;
    bool SeekAbsolute(uint32_t position) override;
    bool SeekRelative(int32_t delta) override;

    tBytes mBytes;
    uint32_t mPosition = 0;
    // Every ReadBytes request size, to see that nothing huge was asked for.
    std::vector<uint32_t> mReadSizes;
};

// A segment of records held in memory. Opened records are copies; closing a
// record opened for writing stores its bytes, aborting drops them.
class cMemorySegment : public cYXPersistDBSegment {
public:
    cMemorySegment();
    ~cMemorySegment() override;

    bool Init() override;
    bool Open(bool read, bool write) override;
    bool SetOpenOnDemand(bool read, bool write) override;
    bool IsOpen() override;
    bool IsOpenForWrite() override;
    bool Close() override;
    bool Flush() override;
    bool GetPath(cIYXString& out) override;
    bool SetPath(const cIYXString& path) override;
    uint32_t GetSegmentID() override;
    bool SetSegmentID(const uint32_t& id) override;
    void Destroy() override;

    void Put(const cYXPersistResourceKey& key, const tBytes& bytes);

    std::map<cYXPersistResourceKey, tBytes> mRecords;
    uint32_t mSegmentID = 0;
    int mCloseRecordCalls = 0;
    int mAbortRecordCalls = 0;
    int mFlushCalls = 0;
    int mCloseCalls = 0;
    int mShutdownCalls = 0;
    bool mFlushResult = true;
    bool mCloseRecordResult = true;
    // Where Destroy reports the count it saw and that it ran.
    uint32_t* mCountSeenByDestroy = nullptr;
    int* mDestroyCalls = nullptr;

    uint32_t Count() const { return GetRefCount(); }
    uint32_t LockCount() { return mSegmentLock.GetLockCount(); }

    bool Shutdown() override;

protected:
    bool DoHasRecord(const cYXPersistResourceKey& key) override;
    uint32_t DoGetRecordSize(const cYXPersistResourceKey& key) override;
    bool DoOpenRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out, uint32_t mode) override;
    bool DoCreateNewRecord(const cYXPersistResourceKey& key, cIYXPersistDBRecord** out) override;
    bool DoCloseRecord(cIYXPersistDBRecord* record) override;
    bool DoAbortRecord(cIYXPersistDBRecord* record) override;
    bool DoDeleteRecord(const cYXPersistResourceKey& key) override;
    uint32_t DoReadRecord(const cYXPersistResourceKey& key, void* buffer, uint32_t& size) override;
    bool DoWriteRecord(const cYXPersistResourceKey& key, const void* buffer, uint32_t size) override;
    uint32_t DoGetRecordCount(cIYXPersistResourceKeyFilter* filter) override;
    uint32_t DoGetResourceKeyList(tYXPersistResourceKeyList* keys, cIYXPersistResourceKeyFilter* filter) override;

private:
    bool mOpen = true;
};

} // namespace nPersistTest
