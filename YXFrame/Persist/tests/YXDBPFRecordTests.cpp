#include "YXFrame/Persist/YXDBPFRecord.h"

#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include "PackageTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace nPackageTest;

namespace {

// A package that notes every read of its file.
class cCountingPackage : public cYXDBSegmentPackedFile {
public:
    bool ReadAt(void* buffer, uint32_t offset, uint32_t size) override
    {
        mReadSizes.push_back(size);
        return cYXDBSegmentPackedFile::ReadAt(buffer, offset, size);
    }

    std::vector<uint32_t> mReadSizes;
};

typedef cJBAutoRefCount<cCountingPackage> tCountingPackage;

// A package holding one uncompressed record of the given bytes under Key(1).
tCountingPackage MakePackageWith(const tBytes& bytes, bool write = false)
{
    const std::string path = nQmTest::MakeTempFolder() + "/records.package";
    {
        tPackage writer = MakePackage(path);
        EXPECT_TRUE(writer->Open(true, true));
        EXPECT_TRUE(writer->SetCompressAll(false));
        EXPECT_TRUE(writer->WriteRecord(Key(1), bytes.data(), uint32_t(bytes.size())));
        EXPECT_TRUE(writer->Close());
    }
    tCountingPackage package(new cCountingPackage());
    package->Init();
    package->SetPath(cJBString(path.c_str()));
    EXPECT_TRUE(package->Open(true, write));
    EXPECT_TRUE(package->SetCompressAll(false));
    return package;
}

// The spill files of records of type 0x12345678 in the temporary folder.
std::vector<std::string> SpillFiles()
{
    std::vector<std::string> names;
    const char* const folder = std::getenv("TMPDIR");
    if (!folder) {
        return names;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Record_12345678_", 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

} // namespace

TEST(PackageRecords, FileRecordServesSmallReadsFromItsWindow)
{
    const tBytes bytes = NoiseBytes(10000, 3);
    tCountingPackage package = MakePackageWith(bytes);
    cIYXPersistDBRecord* record = nullptr;
    ASSERT_TRUE(package->OpenRecord(Key(1), &record, 1));
    cYXDBReadRecordPackedFile* const fileRecord = dynamic_cast<cYXDBReadRecordPackedFile*>(record);
    ASSERT_NE(nullptr, fileRecord);
    EXPECT_EQ(kYXDBRecordKindReadFile, fileRecord->GetRecordKind());

    package->mReadSizes.clear();
    tBytes read(10000);
    for (uint32_t at = 0; at < 10000; at += 100) {
        ASSERT_TRUE(record->ReadBytes(read.data() + at, 100));
    }
    EXPECT_EQ(bytes, read);
    EXPECT_EQ((std::vector<uint32_t>{4096, 4096, 1808}), package->mReadSizes);

    EXPECT_FALSE(record->ReadBytes(read.data(), 1)) << "at the end";
    EXPECT_TRUE(fileRecord->HasError());
    package->CloseRecord(record);
    record->Release();
}

TEST(PackageRecords, LargeReadGoesStraightToTheCallersBuffer)
{
    const tBytes bytes = NoiseBytes(10000, 4);
    tCountingPackage package = MakePackageWith(bytes);
    cIYXPersistDBRecord* record = nullptr;
    ASSERT_TRUE(package->OpenRecord(Key(1), &record, 1));
    package->mReadSizes.clear();
    tBytes read(9000);
    ASSERT_TRUE(record->ReadBytes(read.data(), 9000));
    EXPECT_EQ(tBytes(bytes.begin(), bytes.begin() + 9000), read);
    EXPECT_EQ(std::vector<uint32_t>{9000}, package->mReadSizes);

    // What the window holds is used first, the rest is read directly.
    ASSERT_TRUE(record->SeekAbsolute(0));
    ASSERT_TRUE(record->ReadBytes(read.data(), 10));
    package->mReadSizes.clear();
    ASSERT_TRUE(record->ReadBytes(read.data(), 9000));
    EXPECT_EQ(tBytes(bytes.begin() + 10, bytes.begin() + 9010), read);
    EXPECT_EQ(std::vector<uint32_t>{9000 - 4086}, package->mReadSizes);

    EXPECT_FALSE(record->SeekAbsolute(10000));
    EXPECT_TRUE(record->SeekAbsolute(9999));
    EXPECT_FALSE(record->SeekRelative(1));
    EXPECT_TRUE(record->SeekRelative(-9999));
    EXPECT_FALSE(record->WriteBytes("x", 1));
    EXPECT_FALSE(record->SetSize(5));
    package->CloseRecord(record);
    EXPECT_FALSE(record->ReadBytes(read.data(), 1)) << "a reset record answers nothing";
    record->Release();
}

TEST(PackageRecords, RAMRecordReadsAndWritesWithinItsSize)
{
    cYXDBPFRecordBlock* const block = cYXDBPFRecordBlock::Create(10);
    ASSERT_NE(nullptr, block);
    block->AddRef();
    cYXDBReadRecordRAM* const record = new cYXDBReadRecordRAM(block, 10, Key(1), nullptr);
    record->AddRef();
    block->Release();
    EXPECT_EQ(1u, block->GetRefCount());

    const tBytes ten = CountingBytes(10, 40);
    EXPECT_TRUE(record->WriteBytes(ten.data(), 10));
    EXPECT_TRUE(record->SeekAbsolute(0));
    tBytes read(11);
    EXPECT_FALSE(record->ReadBytes(read.data(), 11));
    EXPECT_TRUE(record->ReadBytes(read.data(), 10));
    EXPECT_EQ(ten, tBytes(read.begin(), read.begin() + 10));
    EXPECT_FALSE(record->SeekAbsolute(10));
    EXPECT_TRUE(record->SeekRelative(-10));
    EXPECT_FALSE(record->SeekRelative(-1));
    EXPECT_FALSE(record->SetSize(20));
    EXPECT_EQ(kYXDBRecordKindReadRAM, record->GetRecordKind());
    record->Release();
}

TEST(PackageRecords, ReadersOfOneSmallRecordShareOneBlock)
{
    tCountingPackage package = MakePackageWith(CountingBytes(100));
    cIYXPersistDBRecord* first = nullptr;
    cIYXPersistDBRecord* second = nullptr;
    package->mReadSizes.clear();
    ASSERT_TRUE(package->OpenRecord(Key(1), &first, 1));
    ASSERT_TRUE(package->OpenRecord(Key(1), &second, 1));
    EXPECT_EQ(std::vector<uint32_t>{100}, package->mReadSizes) << "read once";
    cYXDBReadRecordRAM* const firstRAM = dynamic_cast<cYXDBReadRecordRAM*>(first);
    cYXDBReadRecordRAM* const secondRAM = dynamic_cast<cYXDBReadRecordRAM*>(second);
    ASSERT_NE(nullptr, firstRAM);
    ASSERT_NE(nullptr, secondRAM);
    EXPECT_EQ(firstRAM->GetBlock(), secondRAM->GetBlock());
    EXPECT_EQ(2u, firstRAM->GetBlock()->GetRefCount());

    ASSERT_TRUE(first->WriteBytes("\xFF", 1));
    uint8_t seen = 0;
    ASSERT_TRUE(second->ReadBytes(&seen, 1));
    EXPECT_EQ(0xFF, seen);
    EXPECT_TRUE(first->Close());
    first->Release();
    EXPECT_EQ(1u, secondRAM->GetBlock()->GetRefCount());
    EXPECT_TRUE(second->Close());
    second->Release();
}

TEST(PackageRecords, WriteRecordSeeksAndGrows)
{
    cYXDBWriteRecordPackedFile* const record = new cYXDBWriteRecordPackedFile(Key(1), nullptr);
    record->AddRef();
    EXPECT_EQ(kYXDBRecordKindWrite, record->GetRecordKind());
    EXPECT_EQ(3, record->GetOpenMode());
    EXPECT_FALSE(record->SeekRelative(-1));
    ASSERT_TRUE(record->WriteBytes("abcdef", 6));
    EXPECT_TRUE(record->SeekAbsolute(6)) << "the end is a place to write";
    ASSERT_TRUE(record->WriteBytes("gh", 2));
    EXPECT_EQ(8u, record->GetSize());
    EXPECT_TRUE(record->SeekAbsolute(10));
    ASSERT_TRUE(record->WriteBytes("z", 1));
    ASSERT_TRUE(record->SeekAbsolute(0));
    tBytes read(11);
    ASSERT_TRUE(record->ReadBytes(read.data(), 11));
    EXPECT_EQ((tBytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0, 0, 'z'}), read);
    EXPECT_FALSE(record->ReadBytes(read.data(), 1));
    ASSERT_TRUE(record->SetSize(3));
    EXPECT_EQ(3u, record->GetSize());
    EXPECT_TRUE(record->SeekRelative(-3));
    EXPECT_FALSE(record->WriteToSegment(96, 3)) << "no segment";
    record->ResetRecord();
    EXPECT_FALSE(record->WriteBytes("a", 1));
    record->Release();
}

TEST(PackageRecords, LargeWriteMovesIntoATemporaryFile)
{
    const std::string path = nQmTest::MakeTempFolder() + "/large.package";
    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(package->SetCompressAll(false));
    const tBytes chunk = NoiseBytes(1000, 8);
    ASSERT_TRUE(SpillFiles().empty());

    for (const bool keep : {false, true}) {
        cIYXPersistDBRecord* record = nullptr;
        ASSERT_TRUE(package->OpenRecord(Key(1), &record, 2));
        cYXDBWriteRecordPackedFile* const writeRecord = dynamic_cast<cYXDBWriteRecordPackedFile*>(record);
        ASSERT_NE(nullptr, writeRecord);
        for (uint32_t written = 0; written < 2500000; written += 1000) {
            ASSERT_TRUE(record->WriteBytes(chunk.data(), 1000));
            EXPECT_EQ(written + 1000 >= 2000000, writeRecord->IsSpilled()) << written;
        }
        EXPECT_EQ(2500000u, record->GetSize());
        EXPECT_EQ(1u, SpillFiles().size());
        if (keep) {
            EXPECT_TRUE(package->CloseRecord(record));
        } else {
            EXPECT_TRUE(package->AbortRecord(record));
            EXPECT_FALSE(package->HasRecord(Key(1)));
        }
        EXPECT_TRUE(SpillFiles().empty()) << "the record's file goes with it";
        record->Release();
    }

    EXPECT_EQ(2500000u, package->GetRecordSize(Key(1)));
    const tBytes stored = ReadThroughRecord(*package, Key(1));
    ASSERT_EQ(2500000u, stored.size());
    EXPECT_EQ(chunk, tBytes(stored.end() - 1000, stored.end()));

    // Opened for writing, a stored record this large is copied into a file
    // at once.
    cIYXPersistDBRecord* record = nullptr;
    ASSERT_TRUE(package->OpenRecord(Key(1), &record, 2));
    EXPECT_TRUE(dynamic_cast<cYXDBWriteRecordPackedFile*>(record)->IsSpilled());
    EXPECT_EQ(2500000u, record->GetSize());
    ASSERT_TRUE(record->SeekAbsolute(2499000));
    ASSERT_TRUE(record->WriteBytes(CountingBytes(1000).data(), 1000));
    EXPECT_TRUE(package->CloseRecord(record));
    record->Release();
    const tBytes changed = ReadThroughRecord(*package, Key(1));
    EXPECT_EQ(CountingBytes(1000), tBytes(changed.end() - 1000, changed.end()));
    EXPECT_EQ(tBytes(stored.begin(), stored.begin() + 1000), tBytes(changed.begin(), changed.begin() + 1000));
    EXPECT_TRUE(SpillFiles().empty());
}

TEST(PackageRecords, WriteThatStartsTheSpillLandsAtThePosition)
{
    cYXDBWriteRecordPackedFile* const record = new cYXDBWriteRecordPackedFile(Key(1), nullptr);
    record->AddRef();
    const tBytes head = NoiseBytes(1990000, 1);
    ASSERT_TRUE(record->WriteBytes(head.data(), uint32_t(head.size())));
    EXPECT_FALSE(record->IsSpilled());
    ASSERT_TRUE(record->SeekAbsolute(1000000));
    const tBytes tail = NoiseBytes(1500000, 2);
    ASSERT_TRUE(record->WriteBytes(tail.data(), uint32_t(tail.size())));
    EXPECT_TRUE(record->IsSpilled());
    EXPECT_EQ(2500000u, record->GetSize());
    EXPECT_EQ(2500000u, record->GetPosition());
    ASSERT_TRUE(record->SeekAbsolute(999999));
    tBytes read(2);
    ASSERT_TRUE(record->ReadBytes(read.data(), 2));
    EXPECT_EQ(head[999999], read[0]);
    EXPECT_EQ(tail[0], read[1]);
    record->ResetRecord();
    EXPECT_TRUE(SpillFiles().empty());
    record->Release();
}
