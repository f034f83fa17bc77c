// The game's in-memory record: the header and its name, data sizes and
// positions counted after the header (also for a record cut short inside
// it), aligned strings, growing, and the framework record face.

#include "QVCommon/QVPersist/QVPersistDBRecord.h"

#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace nQVPersistTest;

namespace {

// A new record holding the bytes, with the header size.
cJBAutoRefCount<cQVPersistDBRecord> RecordOf(const std::string& bytes, uint32_t headerSize)
{
    const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    record->SetHeaderSize(headerSize);
    record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return record;
}

std::string NameOf(cQVPersistDBRecord& record)
{
    cJBString name;
    return record.GetName(&name) ? name.ToChar() : "-";
}

std::string Padded(const std::string& text, size_t size)
{
    std::string bytes = text;
    bytes.resize(size, '\0');
    return bytes;
}

} // namespace

TEST(PersistRecord, TheNameComesFromTheHeaderAndTheDataFollowsIt)
{
    const struct {
        const char* what;
        std::string bytes;
        uint32_t headerSize;
        std::string name;
        uint32_t dataSize;
    } cases[] = {
        {"named header", Padded("tenletters", 64) + "data", 64, "tenletters", 4},
        {"name filling the header", std::string(64, 'n') + "d", 64, std::string(64, 'n'), 1},
        {"header starting with NUL", Padded("", 64) + "d", 64, "-", 1},
        {"no header", "abc", 0, "-", 3},
        // Cut short inside its header, as a damaged file gives it: no data,
        // and a name that stops at the end of what is there.
        {"10 bytes of a 64-byte header", "0123456789", 64, "0123456789", 0},
        {"empty", "", 64, "-", 0},
    };
    for (const auto& entry : cases) {
        const cJBAutoRefCount<cQVPersistDBRecord> record = RecordOf(entry.bytes, entry.headerSize);
        EXPECT_EQ(entry.name, NameOf(*record)) << entry.what;
        EXPECT_EQ(entry.dataSize, record->GetDataSize()) << entry.what;
        EXPECT_EQ(entry.dataSize, record->GetSize()) << entry.what;
        EXPECT_EQ(0u, record->GetDataPosition()) << entry.what;
        if (record->GetBuffer()) {
            EXPECT_LE(record->GetData(), record->GetBuffer() + entry.bytes.size()) << entry.what;
        }
    }
}

TEST(PersistRecord, ANameSetWinsOverTheHeaderUntilForgotten)
{
    const cJBAutoRefCount<cQVPersistDBRecord> record = RecordOf(Padded("header", 64), 64);
    const cJBString given("given");
    record->SetName(&given);
    EXPECT_EQ("given", NameOf(*record));
    record->SetName(nullptr);
    EXPECT_EQ("header", NameOf(*record));
}

TEST(PersistRecord, ReadStringMovesToAnEvenOffset)
{
    // The header counts: offsets are from the start of the buffer.
    const cJBAutoRefCount<cQVPersistDBRecord> record = RecordOf(std::string("HHab\0\0cd\0x", 10), 2);
    record->SetDataPosition(0);
    cJBString text;
    ASSERT_TRUE(record->ReadString(&text));
    EXPECT_EQ("ab", std::string(text.ToChar()));
    EXPECT_EQ(6u, record->GetReadPosition()) << "past the NUL is 5: one more";
    ASSERT_TRUE(record->ReadString(&text));
    EXPECT_EQ("cd", std::string(text.ToChar()));
    EXPECT_EQ(10u, record->GetReadPosition());

    // No NUL before the end.
    const cJBAutoRefCount<cQVPersistDBRecord> open = RecordOf("xyz", 0);
    EXPECT_FALSE(open->ReadString(&text));
    EXPECT_TRUE(open->GetError());
    EXPECT_EQ(0u, open->GetReadPosition());
    open->Write("\0", 1);
    EXPECT_TRUE(open->ReadString(&text));
    EXPECT_FALSE(open->GetError());
}

TEST(PersistRecord, DataGrowsZeroedAfterTheHeaderAndWritesAppend)
{
    const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    record->SetHeaderSize(4);
    record->SetDataSize(3);
    EXPECT_EQ(7u, record->GetLength());
    EXPECT_EQ(std::string(7, '\0'), std::string(reinterpret_cast<char*>(record->GetBuffer()), 7));
    EXPECT_EQ(record->GetBuffer() + 4, record->GetData());

    record->SetDataPosition(1);
    EXPECT_EQ(5u, record->GetReadPosition());
    EXPECT_TRUE(record->Write("ab", 2));
    EXPECT_TRUE(record->Fill(0x7f, 2));
    EXPECT_EQ(std::string("\0\0\0ab\x7f\x7f", 7),
              std::string(reinterpret_cast<char*>(record->GetData()), record->GetDataSize()));
    EXPECT_EQ(1u, record->GetDataPosition()) << "writes leave the read position alone";

    EXPECT_TRUE(record->ResizeData(2));
    EXPECT_EQ(2u, record->GetDataSize());
    EXPECT_FALSE(record->ResizeData(0xffffffff)) << "header and data must fit in 32 bits";
    EXPECT_EQ(2u, record->GetDataSize());
}

TEST(PersistRecord, ValuesAreLittleEndianBothWays)
{
    const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    record->AsOStream()->SetUint32(0x11223344);
    EXPECT_EQ(std::string("\x44\x33\x22\x11", 4), std::string(reinterpret_cast<char*>(record->GetBuffer()), 4));
    uint32_t value = 0;
    ASSERT_TRUE(record->AsIStream()->GetUint32(value));
    EXPECT_EQ(0x11223344u, value);
    // Once there is a buffer the byte order stays.
    record->SetLittleEndian(false);
    record->AsOStream()->SetUint16(0x0102);
    EXPECT_EQ(std::string("\x02\x01", 2), std::string(reinterpret_cast<char*>(record->GetBuffer()) + 4, 2));
}

TEST(PersistRecord, AsAFrameworkRecord)
{
    const cJBAutoRefCount<cQVPersistDBRecord> record = RecordOf("HHabcd", 2);
    cIYXPersistDBRecord& db = *record->AsDBRecord();
    EXPECT_EQ(3, db.GetOpenMode());
    EXPECT_EQ(4u, db.GetSize());
    EXPECT_FALSE(db.SetSize(1)) << "the size changes only through the game face";
    EXPECT_EQ(4u, db.GetSize());

    EXPECT_TRUE(db.SeekAbsolute(1));
    char bytes[2] = {};
    ASSERT_TRUE(db.ReadBytes(bytes, 2));
    EXPECT_EQ("bc", std::string(bytes, 2));
    EXPECT_EQ(3u, db.GetPosition());
    EXPECT_TRUE(db.SeekRelative(-10));
    EXPECT_EQ(0u, db.GetPosition()) << "a move before the data stops at its start";
    EXPECT_FALSE(db.ReadBytes(bytes, 8));
    EXPECT_TRUE(record->GetError());

    const cYXPersistResourceKey key(1, 2, 3, 4);
    db.SetKey(key);
    EXPECT_EQ(key, record->GetKey());

    db.SetStateFlags(0x5, true);
    EXPECT_TRUE(db.TestStateFlags(0x4));
    EXPECT_FALSE(db.TestStateFlags(0x6));
    db.SetStateFlags(0x4, false);
    EXPECT_TRUE(db.TestStateFlags(0x1));
    EXPECT_FALSE(db.TestStateFlags(0x4));

    void* segment = &db;
    EXPECT_FALSE(db.GetDBSegment(kIID_cIYXPersistDBSegment, &segment));
    EXPECT_EQ(nullptr, segment);

    EXPECT_TRUE(db.Close());
    EXPECT_EQ(0u, db.GetSize());
    EXPECT_EQ(nullptr, record->GetBuffer());
    EXPECT_EQ(key, record->GetKey()) << "emptying keeps the key";
}

TEST(PersistRecord, HandsItsSegmentOnByInterface)
{
    const cJBAutoRefCount<tQVPersistPackageSegment> segment = NewPackageSegment(FreshPath("r.package"));
    const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    record->SetDBSegment(segment->AsDBSegment());
    void* face = nullptr;
    ASSERT_TRUE(record->GetDBSegment(kIID_cIQVPersistDBSegment, &face));
    EXPECT_EQ(static_cast<cIQVPersistDBSegment*>(segment), face);
    static_cast<cIQVPersistDBSegment*>(face)->Release();
    record->SetDBSegment(nullptr);
}

TEST(PersistRecord, EveryFaceIsTheOneRecord)
{
    const cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    const struct {
        uint32_t iid;
        void* expected;
    } cases[] = {
        {kIID_cIQVPersistDBRecord, static_cast<cIQVPersistDBRecord*>(record)},
        {kIID_cIYXPersistDBRecord, record->AsDBRecord()},
        {kIID_cIYXIStream, record->AsIStream()},
        {kIID_cIYXOStream, record->AsOStream()},
        {kIID_cIYXSerializableStream, record->AsSerializableStream()},
    };
    for (const auto& entry : cases) {
        void* face = nullptr;
        ASSERT_TRUE(record->QueryInterface(entry.iid, &face)) << std::hex << entry.iid;
        EXPECT_EQ(entry.expected, face) << std::hex << entry.iid;
        static_cast<cIYXUnknown*>(face)->Release();
    }
}
