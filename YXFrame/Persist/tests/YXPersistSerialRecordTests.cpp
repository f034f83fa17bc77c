#include "YXFrame/Persist/YXPersistSerialRecord.h"

#include "PersistTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using nPersistTest::BytesOf;
using nPersistTest::cBufferRecord;
using nPersistTest::tBytes;

namespace {

// A record holding the bytes, released at the end of the scope.
struct cRecordHolder {
    explicit cRecordHolder(const tBytes& bytes = tBytes(), uint8_t byteOrder = kYXRecordLittleEndian)
        : record(cBufferRecord::Make(bytes, byteOrder))
    {
    }
    ~cRecordHolder() { record->Release(); }
    cRecordHolder(const cRecordHolder&) = delete;
    cRecordHolder& operator=(const cRecordHolder&) = delete;

    cBufferRecord* operator->() const { return record; }

    // The largest single read the record was asked for.
    uint32_t LargestRead() const
    {
        return record->mReadSizes.empty()
                   ? 0
                   : *std::max_element(record->mReadSizes.begin(), record->mReadSizes.end());
    }

    cBufferRecord* record;
};

tBytes Concat(const tBytes& first, const tBytes& second)
{
    tBytes all = first;
    all.insert(all.end(), second.begin(), second.end());
    return all;
}

std::string ReadStringFrom(const tBytes& bytes, bool* ok = nullptr, uint8_t byteOrder = kYXRecordLittleEndian)
{
    cRecordHolder holder(bytes, byteOrder);
    cJBString text;
    const bool result = holder->ReadString(text);
    if (ok) {
        *ok = result;
    }
    return std::string(text.Data(), text.Strlen());
}

// The variant's own comparison never takes raw bytes as equal.
bool SameValue(const cIYXVariant& first, const cIYXVariant& second)
{
    if (first.GetType() != cIYXVariant::kTypeArray) {
        return first.IsEqual(second);
    }
    return second.GetType() == cIYXVariant::kTypeArray && first.GetCount() == second.GetCount() &&
           std::memcmp(first.RefValVoidArray(), second.RefValVoidArray(), first.GetCount()) == 0;
}

} // namespace

TEST(SerialRecordFields, ByteOrderDecidesHowMultiByteValuesAreStored)
{
    struct {
        uint8_t byteOrder;
        tBytes expected;
    } const cases[] = {
        {kYXRecordLittleEndian, {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xab}},
        {kYXRecordBigEndian, {0x12, 0x34, 0x12, 0x34, 0x56, 0x78, 0xab}},
    };
    for (const auto& testCase : cases) {
        cRecordHolder holder(tBytes(), testCase.byteOrder);
        ASSERT_TRUE(holder->WriteUint16(0x1234));
        ASSERT_TRUE(holder->WriteUint32(0x12345678));
        ASSERT_TRUE(holder->WriteUint8(0xab));
        EXPECT_EQ(testCase.expected, holder->mBytes) << int(testCase.byteOrder);

        holder->SeekAbsolute(0);
        uint16_t shortValue = 0;
        uint32_t longValue = 0;
        uint8_t byteValue = 0;
        EXPECT_TRUE(holder->ReadUint16(shortValue));
        EXPECT_TRUE(holder->ReadUint32(longValue));
        EXPECT_TRUE(holder->ReadUint8(byteValue));
        EXPECT_EQ(0x1234, shortValue);
        EXPECT_EQ(0x12345678u, longValue);
        EXPECT_EQ(0xab, byteValue);
    }
}

TEST(SerialRecordFields, EveryWidthRoundTripsInBothByteOrders)
{
    for (const uint8_t byteOrder : {kYXRecordLittleEndian, kYXRecordBigEndian}) {
        cRecordHolder holder(tBytes(), byteOrder);
        ASSERT_TRUE(holder->WriteSint8(-5));
        ASSERT_TRUE(holder->WriteSint16(-1234));
        ASSERT_TRUE(holder->WriteSint32(-123456789));
        ASSERT_TRUE(holder->WriteUint64(0x0102030405060708ull));
        ASSERT_TRUE(holder->WriteSint64(-2));
        ASSERT_TRUE(holder->WriteFloat32(-0.25f));
        ASSERT_TRUE(holder->WriteFloat64(1.5));
        EXPECT_EQ(1u + 2 + 4 + 8 + 8 + 4 + 8, holder->GetSize());
        if (byteOrder == kYXRecordBigEndian) {
            // 1.5 is 0x3FF8000000000000: its top byte comes first.
            EXPECT_EQ(0x3f, holder->mBytes[holder->mBytes.size() - 8]);
        }

        holder->SeekAbsolute(0);
        int8_t s8 = 0;
        int16_t s16 = 0;
        int32_t s32 = 0;
        uint64_t u64 = 0;
        int64_t s64 = 0;
        float f32 = 0;
        double f64 = 0;
        EXPECT_TRUE(holder->ReadSint8(s8) && holder->ReadSint16(s16) && holder->ReadSint32(s32) &&
                    holder->ReadUint64(u64) && holder->ReadSint64(s64) && holder->ReadFloat32(f32) &&
                    holder->ReadFloat64(f64));
        EXPECT_EQ(-5, s8);
        EXPECT_EQ(-1234, s16);
        EXPECT_EQ(-123456789, s32);
        EXPECT_EQ(0x0102030405060708ull, u64);
        EXPECT_EQ(-2, s64);
        EXPECT_EQ(-0.25f, f32);
        EXPECT_EQ(1.5, f64);
        uint8_t past = 0;
        EXPECT_FALSE(holder->ReadUint8(past));
    }
}

TEST(SerialRecordFields, ArraysSwapEveryElementAndUseTheHeapPastTheStackBuffer)
{
    // 300 elements: past the 256 that a swapped write keeps on the stack.
    std::vector<uint16_t> values(300);
    for (size_t index = 0; index < values.size(); ++index) {
        values[index] = static_cast<uint16_t>(0x0100 * index + 7);
    }
    for (const uint8_t byteOrder : {kYXRecordLittleEndian, kYXRecordBigEndian}) {
        cRecordHolder holder(tBytes(), byteOrder);
        ASSERT_TRUE(holder->WriteUint16Array(values.data(), static_cast<uint32_t>(values.size())));
        ASSERT_EQ(600u, holder->GetSize());
        const uint8_t firstByte = byteOrder == kYXRecordBigEndian ? 0x00 : 0x07;
        EXPECT_EQ(firstByte, holder->mBytes[0]);
        holder->SeekAbsolute(0);
        std::vector<uint16_t> read(values.size());
        ASSERT_TRUE(holder->ReadUint16Array(read.data(), static_cast<uint32_t>(read.size())));
        EXPECT_EQ(values, read);
        // One byte operation per array.
        EXPECT_EQ(1u, holder->mReadSizes.size());
    }
}

TEST(SerialRecordFields, ResourceKeysStoreThreeWordsAndKeepTheHighInstance)
{
    cRecordHolder holder;
    ASSERT_TRUE(holder->WriteResKey(cYXPersistResourceKey(1, 2, 3, 4)));
    EXPECT_EQ(12u, holder->GetSize());
    holder->SeekAbsolute(0);
    cYXPersistResourceKey key(9, 9, 9, 77);
    ASSERT_TRUE(holder->ReadResKey(key));
    EXPECT_EQ(cYXPersistResourceKey(1, 2, 3, 77), key);
}

TEST(SerialRecordStrings, WrittenStringsRoundTripInTheCountedForm)
{
    for (const char* text : {"", "hello", "a longer line of text"}) {
        cRecordHolder holder;
        ASSERT_TRUE(holder->WriteString(cJBString(text)));
        EXPECT_EQ(4 + strlen(text), holder->GetSize());
        EXPECT_EQ(strlen(text), holder->mBytes[0]);
        holder->SeekAbsolute(0);
        cJBString read("junk");
        ASSERT_TRUE(holder->ReadString(read));
        EXPECT_STREQ(text, read.ToChar());
    }
}

TEST(SerialRecordStrings, ReaderTakesEveryStoredForm)
{
    const tBytes utf16 = {0x03, 0x00, 0x00, 0x10, 'a', 0x00, 0xe9, 0x00, 'z', 0x00};
    const tBytes utf16BigEndian = {0x10, 0x00, 0x00, 0x03, 0x00, 'a', 0x00, 0xe9, 0x00, 'z'};
    // A counted 8-bit string whose second byte is 0 is taken as UTF-16.
    const tBytes zeroSecondByte = {0x04, 0x00, 0x00, 0x00, 'h', 0x00, 'i', 0x00};
    struct {
        const char* name;
        tBytes bytes;
        uint8_t byteOrder;
        const char* expected;
    } const cases[] = {
        {"counted", Concat({5, 0, 0, 0}, BytesOf("hello")), kYXRecordLittleEndian, "hello"},
        {"stream 7-bit form", Concat({0x05}, BytesOf("hello")), kYXRecordLittleEndian, "hello"},
        {"plain text", BytesOf("hello"), kYXRecordLittleEndian, "hello"},
        {"two bytes", BytesOf("ab"), kYXRecordLittleEndian, "ab"},
        {"UTF-16", utf16, kYXRecordLittleEndian, "a\xc3\xa9z"},
        {"UTF-16 big-endian", utf16BigEndian, kYXRecordBigEndian, "a\xc3\xa9z"},
        {"8-bit with second byte 0", zeroSecondByte, kYXRecordLittleEndian, "hi"},
    };
    for (const auto& testCase : cases) {
        bool ok = false;
        EXPECT_EQ(testCase.expected, ReadStringFrom(testCase.bytes, &ok, testCase.byteOrder)) << testCase.name;
        EXPECT_TRUE(ok) << testCase.name;
    }
}

TEST(SerialRecordStrings, SevenBitCountLongerThanOneByte)
{
    tBytes bytes = {0x82, 0x01};
    const std::string text(130, 'q');
    bytes.insert(bytes.end(), text.begin(), text.end());
    bool ok = false;
    EXPECT_EQ(text, ReadStringFrom(bytes, &ok));
    EXPECT_TRUE(ok);
}

TEST(SerialRecordStrings, CountAbove200000CharactersIsRefusedAfterTheCount)
{
    cRecordHolder holder(Concat({0x41, 0x0d, 0x03, 0x00}, tBytes(16, 'x')));
    cJBString text;
    EXPECT_FALSE(holder->ReadString(text));
    EXPECT_EQ(4u, holder->GetPosition());
}

TEST(SerialRecordStrings, DamagedCountsAreBoundedByTheBytesLeft)
{
    struct {
        const char* name;
        tBytes bytes;
    } const cases[] = {
        // A 7-bit count of 4095 (the largest that does not look like raw
        // text) over three bytes.
        {"7-bit", Concat({0xff, 0x1f}, BytesOf("abc"))},
        // A counted 8-bit string of 150000 characters with 3 bytes behind it.
        {"counted", Concat({0xf0, 0x49, 0x02, 0x00}, BytesOf("abc"))},
        // A UTF-16 string of 100000 characters with 4 bytes behind it.
        {"UTF-16", Concat({0xa0, 0x86, 0x01, 0x10}, {'a', 0, 'b', 0})},
    };
    for (const auto& testCase : cases) {
        cRecordHolder holder(testCase.bytes);
        cJBString text;
        EXPECT_FALSE(holder->ReadString(text)) << testCase.name;
        EXPECT_LE(holder.LargestRead(), testCase.bytes.size()) << testCase.name;
    }
}

TEST(SerialRecordVariants, ValuesRoundTripWithTheirTags)
{
    const uint32_t counts[] = {1, 2, 3};
    const char16_t wide[] = {u'x', u'\u20ac'};
    struct {
        const char* name;
        cJBVariant value;
        uint32_t tag;
    } const cases[] = {
        {"empty", cJBVariant(), 0},
        {"bool", cJBVariant(true), 11},
        {"u8", cJBVariant(uint8_t(200)), 1},
        {"s8", cJBVariant(int8_t(-3)), 5},
        {"u16", cJBVariant(uint16_t(0xbeef)), 2},
        {"s16", cJBVariant(int16_t(-300)), 6},
        {"u32", cJBVariant(uint32_t(0xdeadbeef)), 3},
        {"s32", cJBVariant(int32_t(-70000)), 7},
        {"u64", cJBVariant(uint64_t(1) << 40), 4},
        {"s64", cJBVariant(-(int64_t(1) << 40)), 8},
        {"f32", cJBVariant(2.5f), 9},
        {"f64", cJBVariant(-1.0 / 3.0), 10},
        {"string", cJBVariant(cJBString("text")), 0x800c},
        {"raw bytes", cJBVariant("\x01\x02\x03", 3, 0x8000), 0x8000},
        {"u32 array", cJBVariant(counts, sizeof(counts), cIYXVariant::kTypeUint32), 0x8003},
        {"16-bit characters", cJBVariant(wide, sizeof(wide), cIYXVariant::kTypeWChar), 0x8010},
        {"8-bit characters", cJBVariant("abc"), 0x8011},
    };
    for (const uint8_t byteOrder : {kYXRecordLittleEndian, kYXRecordBigEndian}) {
        for (const auto& testCase : cases) {
            cRecordHolder holder(tBytes(), byteOrder);
            ASSERT_TRUE(holder->WriteVariant(testCase.value)) << testCase.name;
            holder->SeekAbsolute(0);
            uint32_t tag = 0;
            ASSERT_TRUE(holder->ReadUint32(tag));
            EXPECT_EQ(testCase.tag, tag) << testCase.name;
            holder->SeekAbsolute(0);
            cIYXVariant* read = nullptr;
            ASSERT_TRUE(holder->ReadVariant(&read)) << testCase.name;
            EXPECT_EQ(testCase.value.GetType(), read->GetType()) << testCase.name;
            EXPECT_TRUE(SameValue(*read, testCase.value)) << testCase.name;
            EXPECT_EQ(holder->GetSize(), holder->GetPosition()) << testCase.name;
            read->Release();
        }
    }
}

TEST(SerialRecordVariants, BoolArraysAndSingleCharactersRoundTrip)
{
    const bool flags[] = {true, false, true};
    cJBVariant boolArray;
    boolArray.SetValBoolArray(flags, 3);
    cJBVariant wide;
    wide.SetValWChar(u'\u00e9');
    cJBVariant narrow;
    narrow.SetValChar('k');
    for (const cJBVariant* value : {&boolArray, &wide, &narrow}) {
        cRecordHolder holder;
        ASSERT_TRUE(holder->WriteVariant(*value));
        holder->SeekAbsolute(0);
        cIYXVariant* read = nullptr;
        ASSERT_TRUE(holder->ReadVariant(&read));
        EXPECT_EQ(value->GetType(), read->GetType());
        EXPECT_TRUE(read->IsEqual(*value));
        read->Release();
    }
}

TEST(SerialRecordVariants, PointersAreRefusedAfterTheTag)
{
    int target = 0;
    cRecordHolder holder;
    EXPECT_FALSE(holder->WriteVariant(cJBVariant(static_cast<void*>(&target))));
    EXPECT_EQ(tBytes({18, 0, 0, 0}), holder->mBytes);
    holder->SeekAbsolute(0);
    cIYXVariant* read = reinterpret_cast<cIYXVariant*>(0x1);
    EXPECT_FALSE(holder->ReadVariant(&read));
    EXPECT_EQ(reinterpret_cast<cIYXVariant*>(0x1), read);
}

TEST(SerialRecordVariants, DamagedArrayCountsAreBoundedByTheBytesLeft)
{
    for (const uint32_t tag : {0x8000u, 0x8003u, 0x8004u, 0x800bu, 0x8010u, 0x8011u}) {
        cRecordHolder holder;
        holder->WriteUint32(tag);
        holder->WriteUint32(0x20000000);
        holder->WriteUint32(7);
        holder->SeekAbsolute(0);
        cIYXVariant* read = nullptr;
        EXPECT_FALSE(holder->ReadVariant(&read)) << std::hex << tag;
        EXPECT_LE(holder.LargestRead(), 12u) << std::hex << tag;
    }
}

TEST(SerialRecordVariants, UnknownTagsAndShortValuesGiveFalse)
{
    const tBytes cases[] = {
        {0x63, 0, 0, 0},
        {0x7f, 0x80, 0, 0, 0, 0, 0, 0},
        {3, 0, 0, 0, 1, 2},
        {0, 0},
    };
    for (const tBytes& bytes : cases) {
        cRecordHolder holder(bytes);
        cIYXVariant* read = nullptr;
        EXPECT_FALSE(holder->ReadVariant(&read));
    }
}

TEST(SerialRecordFaces, EveryFaceSharesOneCount)
{
    cBufferRecord* const record = cBufferRecord::Make();
    const uint32_t faces[] = {kIID_cIYXUnknown, kIID_cIYXPersistDBRecord, kIID_cIYXPersistDBSerialRecord,
                              kIID_cIYXOStream, kIID_cIYXIStream};
    std::vector<void*> pointers;
    for (const uint32_t iid : faces) {
        void* out = nullptr;
        ASSERT_TRUE(record->QueryInterface(iid, &out));
        pointers.push_back(out);
    }
    EXPECT_EQ(7u, record->AddRef());
    record->Release();
    static_cast<cIYXOStream*>(pointers[3])->Release();
    static_cast<cIYXIStream*>(pointers[4])->Release();
    static_cast<cIYXPersistDBRecord*>(pointers[1])->Release();
    static_cast<cIYXPersistDBSerialRecord*>(pointers[2])->Release();
    static_cast<cIYXPersistDBSerialRecord*>(pointers[0])->Release();
    EXPECT_EQ(static_cast<cIYXPersistDBRecord*>(record), record->GetDBRecord());
    EXPECT_EQ(0u, record->Release());
}

TEST(SerialRecordFaces, StreamsWriteCountedStringsAndReadEitherForm)
{
    cRecordHolder holder;
    cIYXOStream& output = holder->GetOStream();
    ASSERT_TRUE(output.SetYXString(cJBString("abc")));
    ASSERT_TRUE(output.SetString("de"));
    ASSERT_TRUE(output.SetUint16(0x0102));
    EXPECT_EQ(Concat(Concat({3, 0, 0, 0}, BytesOf("abc")), Concat({2, 0, 0, 0}, BytesOf("de"))),
              tBytes(holder->mBytes.begin(), holder->mBytes.end() - 2));

    holder->SeekAbsolute(0);
    cIYXIStream& input = *holder.record;
    cJBString text;
    ASSERT_TRUE(input.GetYXString(text));
    EXPECT_STREQ("abc", text.ToChar());
    ASSERT_TRUE(input.Skip(6u));
    uint16_t value = 0;
    ASSERT_TRUE(input.GetUint16(value));
    EXPECT_EQ(0x0102, value);
    char buffer[8];
    EXPECT_FALSE(input.GetString(buffer, sizeof(buffer)));
    EXPECT_FALSE(input.HasError());
}

TEST(SerialRecordFaces, BaseSerialRecordCannotSeek)
{
    struct cNoSeek : cYXPersistDBSerialRecord {
        cNoSeek() : cYXPersistDBSerialRecord(nullptr, kYXRecordLittleEndian) {}
        bool ReadBytes(void*, uint32_t) override { return false; }
        bool WriteBytes(const void*, uint32_t) override { return true; }
        uint32_t GetSize() override { return 0; }
        bool SetSize(uint32_t) override { return false; }
        uint32_t GetPosition() override { return 0; }
    };
    const cJBAutoRefCount<cNoSeek> record(new cNoSeek());
    EXPECT_FALSE(record->SeekAbsolute(0));
    EXPECT_FALSE(record->SeekRelative(1));
    EXPECT_FALSE(record->Skip(int32_t(1)));
    EXPECT_FALSE(record->HasError());
    EXPECT_FALSE(record->ReadCString(nullptr, 0));
}

TEST(SerialRecordFaces, PackageRecordBaseReportsItsErrorFlagToTheStreams)
{
    struct cPackageRecord : cYXDBRecordPackedFile {
        cPackageRecord() : cYXDBRecordPackedFile(cYXPersistResourceKey(1, 2, 3), nullptr, 7) {}
        bool ResetRecord() override { return true; }
        bool ReadBytes(void*, uint32_t) override { return false; }
        bool WriteBytes(const void*, uint32_t) override { return false; }
        uint32_t GetSize() override { return 0; }
        bool SetSize(uint32_t) override { return false; }
        uint32_t GetPosition() override { return 0; }
    };
    const cJBAutoRefCount<cPackageRecord> record(new cPackageRecord());
    EXPECT_EQ(7u, record->GetRecordKind());
    EXPECT_TRUE(record->IsLittleEndianRecord());
    const cIYXIStream& input = *record;
    EXPECT_FALSE(input.HasError());
    record->SetError(1);
    EXPECT_TRUE(input.HasError());
    EXPECT_TRUE(static_cast<const cIYXOStream&>(*record).HasError());
}
