#include "YXFrame/Persist/YXPersistMemoryRecord.h"

#include "PersistTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using nPersistTest::BytesOf;
using nPersistTest::cMemorySegment;
using nPersistTest::Referenced;
using nPersistTest::tBytes;

namespace {

const cYXPersistResourceKey kRecordKey(0x11, 0x22, 0x33);

cRAMShadowRecord* MakeShadow(const tBytes& bytes)
{
    cRAMShadowRecord* const record = Referenced(new cRAMShadowRecord(kRecordKey));
    record->Bytes() = bytes;
    return record;
}

cPreloadedRecord* MakePreloaded(const tBytes& bytes)
{
    cPreloadedRecord* const record = Referenced(new cPreloadedRecord(kRecordKey));
    uint8_t* const buffer = record->AllocateBuffer(static_cast<uint32_t>(bytes.size()));
    if (!bytes.empty()) {
        std::memcpy(buffer, bytes.data(), bytes.size());
    }
    return record;
}

// The read-only records share their rules: they run the same checks.
void CheckReadOnlyRecord(cYXPersistDBSerialRecord* record)
{
    EXPECT_EQ(kRecordKey, record->GetKey());
    EXPECT_EQ(8u, record->GetSize());
    uint32_t value = 0;
    ASSERT_TRUE(record->ReadUint32(value));
    EXPECT_EQ(0x04030201u, value);
    EXPECT_FALSE(record->HasError());

    // Seeks clamp to the record.
    EXPECT_TRUE(record->SeekRelative(-100));
    EXPECT_EQ(0u, record->GetPosition());
    EXPECT_TRUE(record->SeekAbsolute(100));
    EXPECT_EQ(8u, record->GetPosition());
    EXPECT_TRUE(record->SeekAbsolute(6));

    // A short read copies nothing and sets the error flag.
    uint32_t untouched = 0xaaaaaaaa;
    EXPECT_FALSE(record->ReadBytes(&untouched, 4));
    EXPECT_EQ(0xaaaaaaaau, untouched);
    EXPECT_EQ(6u, record->GetPosition());
    EXPECT_TRUE(record->HasError());

    // Writes and resizing are refused.
    EXPECT_FALSE(record->WriteUint8(1));
    EXPECT_FALSE(record->SetSize(2));
    EXPECT_EQ(8u, record->GetSize());

    // There is no segment to commit to: Close answers false and the record
    // stays readable.
    EXPECT_FALSE(record->Close());
    EXPECT_FALSE(record->Abort());
    record->SeekAbsolute(0);
    uint8_t first = 0;
    EXPECT_TRUE(record->ReadUint8(first));
    EXPECT_EQ(1, first);
}

const tBytes kEightBytes = {1, 2, 3, 4, 5, 6, 7, 8};

} // namespace

TEST(MemoryRecords, ShadowRecordIsReadOnly)
{
    cRAMShadowRecord* const record = MakeShadow(kEightBytes);
    CheckReadOnlyRecord(record);
    EXPECT_EQ(0u, record->Release());
}

TEST(MemoryRecords, PreloadedRecordIsReadOnly)
{
    cPreloadedRecord* const record = MakePreloaded(kEightBytes);
    CheckReadOnlyRecord(record);
    EXPECT_EQ(0u, record->Release());
}

TEST(MemoryRecords, PreloadedRecordAnswersItsOwnInterfaceId)
{
    cPreloadedRecord* const record = MakePreloaded(kEightBytes);
    void* out = nullptr;
    ASSERT_TRUE(record->QueryInterface(kIID_cPreloadedRecord, &out));
    EXPECT_EQ(static_cast<cIYXPersistDBSerialRecord*>(record), out);
    EXPECT_EQ(3u, record->AddRef());
    record->Release();
    record->Release();
    cRAMShadowRecord* const shadow = MakeShadow(kEightBytes);
    EXPECT_FALSE(shadow->QueryInterface(kIID_cPreloadedRecord, &out));
    shadow->Release();
    EXPECT_EQ(0u, record->Release());
}

TEST(MemoryRecords, StreamOverAShadowRecordStopsAtTheErrorFlag)
{
    cRAMShadowRecord* const record = MakeShadow({7, 0});
    cIYXIStream& input = *record;
    uint16_t value = 0;
    EXPECT_TRUE(input.GetUint16(value));
    EXPECT_FALSE(input.HasError());
    EXPECT_FALSE(input.GetUint16(value));
    EXPECT_TRUE(input.HasError());
    record->Release();
}

TEST(MemoryRecords, WriteRecordGrowsReadsBackAndResizes)
{
    cRAMWriteRecord* const record = Referenced(new cRAMWriteRecord(kRecordKey));
    ASSERT_TRUE(record->WriteString(cJBString("abc")));
    ASSERT_TRUE(record->WriteUint16(0x0102));
    EXPECT_EQ(9u, record->GetSize());
    EXPECT_EQ(9u, record->GetPosition());
    const tBytes expected = {3, 0, 0, 0, 'a', 'b', 'c', 2, 1};
    EXPECT_EQ(expected, record->Bytes());

    // It cannot seek, so reading past the end is the only read left.
    EXPECT_FALSE(record->SeekAbsolute(0));
    uint8_t byte = 0;
    EXPECT_FALSE(record->ReadUint8(byte));
    EXPECT_TRUE(record->HasError());

    ASSERT_TRUE(record->SetSize(12));
    const tBytes grown = {3, 0, 0, 0, 'a', 'b', 'c', 2, 1, 0, 0, 0};
    EXPECT_EQ(grown, record->Bytes());
    EXPECT_TRUE(record->ReadUint8(byte));
    EXPECT_EQ(0, byte);
    // Without a segment there is nothing to commit to.
    EXPECT_FALSE(record->Close());
    EXPECT_EQ(0u, record->Release());
}

namespace {

// An adapter over a record of the memory segment, opened for reading and
// writing.
struct cAdapterFixture {
    cAdapterFixture(const tBytes& bytes)
        : segment(Referenced(new cMemorySegment())), adapter(Referenced(new cYXDBSerialRecordAsIYXFile()))
    {
        segment->Put(kRecordKey, bytes);
        cIYXPersistDBRecord* record = nullptr;
        EXPECT_TRUE(segment->OpenRecord(kRecordKey, &record, kYXPersistDBRecordRead | kYXPersistDBRecordWrite));
        void* serial = nullptr;
        EXPECT_TRUE(record->QueryInterface(kIID_cIYXPersistDBSerialRecord, &serial));
        record->Release();
        adapter->SetSerialRecord(static_cast<cIYXPersistDBSerialRecord*>(serial));
        static_cast<cIYXPersistDBSerialRecord*>(serial)->Release();
        file = adapter->AsIYXFile();
    }
    ~cAdapterFixture()
    {
        if (adapter) {
            adapter->Release();
        }
        segment->Release();
    }
    cAdapterFixture(const cAdapterFixture&) = delete;
    cAdapterFixture& operator=(const cAdapterFixture&) = delete;

    cMemorySegment* segment;
    cYXDBSerialRecordAsIYXFile* adapter;
    cIYXFile* file = nullptr;
};

} // namespace

TEST(RecordAsFile, ReadsWritesAndSeeksThroughTheRecord)
{
    cAdapterFixture fixture(tBytes(120, 'r'));
    cIYXFile& file = *fixture.file;
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Exists());
    EXPECT_EQ(120u, file.Length());
    EXPECT_EQ(120u, file.SeekToEnd());
    EXPECT_EQ(90u, file.SeekToPosition(90));
    char buffer[100];
    uint32_t count = 100;
    EXPECT_TRUE(file.ReadWithCount(buffer, count));
    EXPECT_EQ(30u, count);
    EXPECT_EQ(120u, file.Position());
    EXPECT_EQ(100u, file.Seek(-20, cIYXFile::kSeekEnd));
    EXPECT_EQ(95u, file.Seek(-5, cIYXFile::kSeekCurrent));
    EXPECT_EQ(0xffffffffu, file.Seek(0, 7));
    EXPECT_EQ(0u, file.SeekToBegin());
    EXPECT_TRUE(file.Write("ab", 2));
    uint32_t written = 3;
    EXPECT_TRUE(file.WriteWithCount("cde", written));
    EXPECT_EQ(3u, written);
    uint32_t access = 0;
    uint32_t creation = 0;
    uint32_t share = 0;
    EXPECT_TRUE(file.GetOpenModes(access, creation, share));
    EXPECT_EQ(3u, access);
    EXPECT_EQ(3u, creation);
    EXPECT_EQ(1u, share);
    EXPECT_FALSE(file.Open(1, 2, 1));
    EXPECT_FALSE(file.Remove());
    EXPECT_EQ(nullptr, file.GetPathChars());
    EXPECT_TRUE(file.GetPathString().IsEmpty());

    // Closing commits the record to its segment and empties the adapter.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(1, fixture.segment->mCloseRecordCalls);
    EXPECT_EQ(BytesOf("abcde"), tBytes(fixture.segment->mRecords[kRecordKey].begin(),
                                       fixture.segment->mRecords[kRecordKey].begin() + 5));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Close());
}

TEST(RecordAsFile, WithoutARecordEveryOperationFails)
{
    cYXDBSerialRecordAsIYXFile* const adapter = Referenced(new cYXDBSerialRecordAsIYXFile());
    cIYXFile& file = *adapter->AsIYXFile();
    char buffer[4];
    uint32_t count = 4;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(0xffffffffu, file.Position());
    EXPECT_EQ(0u, file.Length());
    EXPECT_FALSE(file.SetLength(4));
    EXPECT_EQ(0xffffffffu, file.SeekToBegin());
    EXPECT_EQ(0xffffffffu, file.SeekToEnd());
    EXPECT_EQ(0xffffffffu, file.Seek(0, cIYXFile::kSeekBegin));
    EXPECT_FALSE(file.Read(buffer, 1));
    EXPECT_FALSE(file.ReadWithCount(buffer, count));
    EXPECT_FALSE(file.Write(buffer, 1));
    EXPECT_FALSE(file.WriteWithCount(buffer, count));
    uint32_t access = 9;
    uint32_t creation = 0;
    uint32_t share = 0;
    EXPECT_FALSE(file.GetOpenModes(access, creation, share));
    EXPECT_EQ(0u, access);
    EXPECT_EQ(3u, creation);
    EXPECT_EQ(1u, share);
    void* out = nullptr;
    ASSERT_TRUE(adapter->QueryInterface(kIID_cIYXFile, &out));
    EXPECT_EQ(&file, out);
    adapter->Release();
    EXPECT_EQ(0u, adapter->Release());
}

TEST(RecordAsFile, EndSeeksOnAnEmptyRecordFail)
{
    cAdapterFixture fixture{tBytes()};
    EXPECT_EQ(0xffffffffu, fixture.file->SeekToEnd());
    EXPECT_EQ(0xffffffffu, fixture.file->Seek(0, cIYXFile::kSeekEnd));
}

TEST(RecordAsFile, LastReleaseLeavesTheRecordUncommitted)
{
    cAdapterFixture fixture(BytesOf("old"));
    fixture.file->Write("new", 3);
    fixture.adapter->Release();
    fixture.adapter = nullptr;
    EXPECT_EQ(0, fixture.segment->mCloseRecordCalls);
    EXPECT_EQ(BytesOf("old"), fixture.segment->mRecords[kRecordKey]);
}

TEST(RecordAsFile, DeletingWhileHoldingARecordClosesIt)
{
    cAdapterFixture fixture(BytesOf("old"));
    fixture.file->Write("new", 3);
    delete fixture.adapter;
    fixture.adapter = nullptr;
    EXPECT_EQ(1, fixture.segment->mCloseRecordCalls);
    EXPECT_EQ(BytesOf("new"), fixture.segment->mRecords[kRecordKey]);
}
