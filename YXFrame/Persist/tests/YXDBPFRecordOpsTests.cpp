#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include "YXFrame/Persist/YXDBPFRecord.h"

#include "PackageTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace nPackageTest;

namespace {

tPackage OpenNewPackage(const std::string& name = "ops.package")
{
    tPackage package = MakePackage(TempPath(name));
    EXPECT_TRUE(package->Open(true, true));
    return package;
}

} // namespace

TEST(PackageRecordOps, RecordsAreCompressedWhenItPays)
{
    const struct {
        const char* name;
        tBytes bytes;
        bool compressed;
    } cases[] = {
        {"49 bytes", tBytes(49, 'A'), false},
        {"50 bytes", tBytes(50, 'A'), true},
        {"50 bytes of noise", NoiseBytes(50), false},
        {"a little gain only", [] {
             tBytes bytes = NoiseBytes(1000, 5);
             bytes.insert(bytes.end(), 150, 'x');
             return bytes;
         }(),
         false},
        {"text", tBytes(5000, 'q'), true},
    };
    tPackage package = OpenNewPackage();
    uint32_t instance = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const cYXPersistResourceKey key = Key(++instance);
        ASSERT_TRUE(WriteWhole(*package, key, test.bytes));
        EXPECT_EQ(test.compressed, package->IsRecordCompressed(key));
        EXPECT_EQ(uint32_t(test.bytes.size()), package->GetRecordSize(key));
        if (test.compressed) {
            EXPECT_GT(0.8 * double(test.bytes.size()), double(package->GetCompressedRecordSize(key)));
        } else {
            EXPECT_EQ(uint32_t(test.bytes.size()), package->GetStoredRecordSize(key));
            EXPECT_EQ(kYXPersistDBNoRecordSize, package->GetCompressedRecordSize(key));
        }
        EXPECT_EQ(test.bytes, ReadThroughRecord(*package, key));
    }
    ASSERT_TRUE(package->Close());
    ASSERT_TRUE(package->Open(true, false));
    EXPECT_EQ(tBytes(5000, 'q'), ReadThroughRecord(*package, Key(5)));
    EXPECT_TRUE(package->VerifyCompressedRecords());
}

TEST(PackageRecordOps, OnlyTheChosenTypesAndGroupsAreCompressedWhenCompressAllIsOff)
{
    tPackage package = OpenNewPackage();
    ASSERT_TRUE(package->SetCompressAll(false));
    EXPECT_FALSE(package->SetCompressType(0x200, true));
    EXPECT_FALSE(package->SetCompressGroup(7, true));
    const tBytes text(400, 't');
    const struct {
        cYXPersistResourceKey key;
        bool compressed;
    } cases[] = {
        {Key(1, 0x100, 1), false},
        {Key(2, 0x200, 1), true},
        {Key(3, 0x100, 7), true},
        {Key(4, 0xE86B1EEF, 7), false},
    };
    for (const auto& test : cases) {
        ASSERT_TRUE(WriteWhole(*package, test.key, text));
        EXPECT_EQ(test.compressed, package->IsRecordCompressed(test.key)) << test.key.mInstance;
    }
    package->SetCompressType(0x200, false);
    ASSERT_TRUE(WriteWhole(*package, Key(5, 0x200, 1), text));
    EXPECT_FALSE(package->IsRecordCompressed(Key(5, 0x200, 1)));
}

TEST(PackageRecordOps, EmptyRecordHasNoStoredBytes)
{
    tPackage package = OpenNewPackage();
    cIYXPersistDBRecord* record = nullptr;
    ASSERT_TRUE(package->CreateNewRecord(Key(1), &record));
    EXPECT_TRUE(package->CloseRecord(record));
    record->Release();
    EXPECT_EQ(0u, package->GetRecordOffset(Key(1)));
    EXPECT_EQ(0u, package->GetStoredRecordSize(Key(1)));
    ASSERT_TRUE(package->OpenRecord(Key(1), &record, 1));
    EXPECT_NE(nullptr, dynamic_cast<cYXDBReadRecordRAM*>(record));
    EXPECT_EQ(0u, record->GetSize());
    package->CloseRecord(record);
    record->Release();
    ASSERT_TRUE(package->Close());
    ASSERT_TRUE(package->Open(true, false));
    EXPECT_TRUE(package->HasRecord(Key(1)));
    EXPECT_EQ(0u, package->GetRecordSize(Key(1)));
}

TEST(PackageRecordOps, WholeRecordReads)
{
    tPackage package = OpenNewPackage();
    const tBytes text(1000, 'w');
    const tBytes plain = CountingBytes(40);
    ASSERT_TRUE(WriteWhole(*package, Key(1), text));
    ASSERT_TRUE(WriteWhole(*package, Key(2), plain));

    uint32_t size = 77;
    EXPECT_EQ(1000u, package->ReadRecord(Key(1), nullptr, size));
    EXPECT_EQ(0u, size);
    tBytes buffer(999);
    size = 999;
    EXPECT_EQ(0u, package->ReadRecord(Key(1), buffer.data(), size)) << "too small for the decompressed record";
    buffer.resize(1000);
    size = 1000;
    EXPECT_EQ(1000u, package->ReadRecord(Key(1), buffer.data(), size));
    EXPECT_EQ(text, buffer);

    size = 10;
    EXPECT_EQ(10u, package->ReadRecord(Key(2), buffer.data(), size)) << "a plain record is cut to the buffer";
    EXPECT_EQ(tBytes(plain.begin(), plain.begin() + 10), tBytes(buffer.begin(), buffer.begin() + 10));
    size = 10;
    EXPECT_EQ(kYXPersistDBNoRecordSize, package->ReadRecord(Key(3), buffer.data(), size));
    EXPECT_EQ(0u, size);
}

TEST(PackageRecordOps, OpenRecordsExcludeWritersAndDeletion)
{
    tPackage package = OpenNewPackage();
    ASSERT_TRUE(WriteWhole(*package, Key(1), CountingBytes(40)));
    cIYXPersistDBRecord* reader = nullptr;
    cIYXPersistDBRecord* other = nullptr;
    ASSERT_TRUE(package->OpenRecord(Key(1), &reader, 1));
    EXPECT_TRUE(package->IsRecordOpen(Key(1)));
    EXPECT_FALSE(package->OpenRecord(Key(1), &other, 2));
    EXPECT_FALSE(package->DeleteRecord(Key(1)));
    EXPECT_FALSE(WriteWhole(*package, Key(1), CountingBytes(4)));
    EXPECT_FALSE(package->CreateNewRecord(Key(1), &other));
    EXPECT_TRUE(package->CloseRecord(reader));
    EXPECT_FALSE(package->CloseRecord(reader)) << "ended once";
    reader->Release();

    cIYXPersistDBRecord* writer = nullptr;
    ASSERT_TRUE(package->OpenRecord(Key(1), &writer, 2));
    EXPECT_FALSE(package->OpenRecord(Key(1), &other, 1));
    uint32_t size = 40;
    tBytes buffer(40);
    EXPECT_EQ(kYXPersistDBNoRecordSize, package->ReadRecord(Key(1), buffer.data(), size));
    ASSERT_TRUE(writer->WriteBytes("new", 3));
    EXPECT_EQ(40u, package->GetRecordSize(Key(1)));
    EXPECT_TRUE(package->AbortRecord(writer));
    writer->Release();
    EXPECT_EQ(CountingBytes(40), ReadThroughRecord(*package, Key(1)));

    EXPECT_TRUE(package->DeleteRecord(Key(1)));
    EXPECT_FALSE(package->HasRecord(Key(1)));
    EXPECT_FALSE(package->DeleteRecord(Key(1)));
}

TEST(PackageRecordOps, ReadersOfACompressedRecordShareItsDecodedBlock)
{
    tPackage package = OpenNewPackage();
    ASSERT_TRUE(WriteWhole(*package, Key(1), tBytes(3000, 'c')));
    ASSERT_TRUE(WriteWhole(*package, Key(2), NoiseBytes(3000)));
    cIYXPersistDBRecord* records[4] = {};
    ASSERT_TRUE(package->OpenRecord(Key(1), &records[0], 1));
    ASSERT_TRUE(package->OpenRecord(Key(1), &records[1], 1));
    ASSERT_TRUE(package->OpenRecord(Key(2), &records[2], 1));
    ASSERT_TRUE(package->OpenRecord(Key(2), &records[3], 1));
    EXPECT_EQ(dynamic_cast<cYXDBReadRecordRAM*>(records[0])->GetBlock(),
              dynamic_cast<cYXDBReadRecordRAM*>(records[1])->GetBlock());
    EXPECT_NE(nullptr, dynamic_cast<cYXDBReadRecordPackedFile*>(records[2]));
    EXPECT_NE(nullptr, dynamic_cast<cYXDBReadRecordPackedFile*>(records[3]));
    for (cIYXPersistDBRecord* const record : records) {
        EXPECT_TRUE(record->Close());
        record->Release();
    }
}

TEST(PackageRecordOps, FailedStoreKeepsTheOldRecord)
{
    const std::string path = TempPath("failing.package");
    cJBAutoRefCount<cFailingPackage> package(new cFailingPackage());
    package->Init();
    package->SetPath(cJBString(path.c_str()));
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(300, 1)));
    ASSERT_TRUE(WriteWhole(*package, Key(2), tBytes(300, 'k')));

    package->mFailWrites = true;
    EXPECT_FALSE(WriteWhole(*package, Key(1), NoiseBytes(300, 2)));
    EXPECT_FALSE(WriteWhole(*package, Key(2), tBytes(900, 'm')));
    EXPECT_FALSE(WriteThroughRecord(*package, Key(1), NoiseBytes(200, 3))) << "the close reports the failure";
    EXPECT_FALSE(package->WriteStoredRecord(Key(1), "abc", 3));
    const std::string loose = TempPath("loose.bin");
    WriteFileBytes(loose, NoiseBytes(100, 4));
    EXPECT_FALSE(package->WriteRecordFromFile(Key(1), cJBString(loose.c_str())));
    EXPECT_FALSE(package->IsRecordOpen(Key(1)));

    package->mFailWrites = false;
    EXPECT_EQ(NoiseBytes(300, 1), ReadThroughRecord(*package, Key(1)));
    EXPECT_EQ(tBytes(300, 'k'), ReadThroughRecord(*package, Key(2)));
    uint32_t holes = 0;
    uint32_t holeBytes = 0;
    ASSERT_TRUE(package->GetHoleStatistics(holes, holeBytes));
    EXPECT_LT(0u, holeBytes) << "the space of the failed writes is free again";
    ASSERT_TRUE(package->Close());
    ASSERT_TRUE(package->Open(true, false));
    EXPECT_EQ(NoiseBytes(300, 1), ReadThroughRecord(*package, Key(1)));
}

TEST(PackageRecordOps, LooseFilesComeInAndGoOut)
{
    const std::string folder = nQmTest::MakeTempFolder();
    tPackage package = OpenNewPackage();
    ASSERT_TRUE(WriteWhole(*package, Key(1), CountingBytes(60)));

    const std::string empty = folder + "/empty.bin";
    WriteFileBytes(empty, tBytes());
    EXPECT_FALSE(package->WriteRecordFromFile(Key(1), cJBString(empty.c_str())));
    EXPECT_FALSE(package->WriteRecordFromFile(Key(1), cJBString((folder + "/missing.bin").c_str())));
    EXPECT_EQ(CountingBytes(60), ReadThroughRecord(*package, Key(1))) << "untouched";

    const std::string text = folder + "/text.bin";
    WriteFileBytes(text, tBytes(40000, 'f'));
    ASSERT_TRUE(package->WriteRecordFromFile(Key(1), cJBString(text.c_str())));
    EXPECT_TRUE(package->IsRecordCompressed(Key(1)));
    const std::string noise = folder + "/noise.bin";
    WriteFileBytes(noise, NoiseBytes(40000, 6));
    ASSERT_TRUE(package->WriteRecordFromFile(Key(2), cJBString(noise.c_str())));
    EXPECT_FALSE(package->IsRecordCompressed(Key(2)));

    const std::string exported = folder + "/out/one.bin";
    ASSERT_TRUE(package->ExportRecordToFile(Key(1), cJBString(exported.c_str())));
    EXPECT_EQ(tBytes(40000, 'f'), ReadFileBytes(exported));
    ASSERT_TRUE(package->ExportRecordToFile(Key(2), cJBString((folder + "/two.bin").c_str())));
    EXPECT_EQ(NoiseBytes(40000, 6), ReadFileBytes(folder + "/two.bin"));
    EXPECT_FALSE(package->ExportRecordToFile(Key(3), cJBString((folder + "/three.bin").c_str())));
}

TEST(PackageRecordOps, StoredBytesCopyACompressedRecordAsItIs)
{
    tPackage source = OpenNewPackage("source.package");
    tPackage destination = OpenNewPackage("destination.package");
    const tBytes text(6000, 's');
    ASSERT_TRUE(WriteWhole(*source, Key(1), text));
    ASSERT_TRUE(source->IsRecordCompressed(Key(1)));

    const uint32_t storedSize = source->GetStoredRecordSize(Key(1));
    tBytes stored(storedSize);
    uint32_t size = storedSize;
    ASSERT_EQ(storedSize, source->ReadStoredRecord(Key(1), stored.data(), size));
    ASSERT_TRUE(destination->WriteStoredRecord(Key(1), stored.data(), storedSize));
    EXPECT_FALSE(destination->IsRecordCompressed(Key(1)));
    destination->SetRecordDecompressedSize(Key(1), true, source->GetRecordSize(Key(1)));
    EXPECT_TRUE(destination->IsRecordCompressed(Key(1)));
    EXPECT_EQ(text, ReadThroughRecord(*destination, Key(1)));
    ASSERT_TRUE(destination->Close());
    ASSERT_TRUE(destination->Open(true, false));
    EXPECT_EQ(text, ReadThroughRecord(*destination, Key(1)));
    EXPECT_FALSE(destination->IsRecordCommitted(Key(9)));
    EXPECT_TRUE(destination->IsRecordCommitted(Key(1)));
}

TEST(PackageRecordOps, TypeAndGroupCountsFollowEveryChange)
{
    tPackage package = OpenNewPackage();
    package->SetTrackTypesAndGroups(true);
    uint32_t instance = 0;
    const auto write = [&](uint32_t type, uint32_t group) {
        ++instance;
        return WriteWhole(*package, Key(instance % 5, type, group), CountingBytes(20 + instance));
    };
    ASSERT_TRUE(write(1, 10));
    ASSERT_TRUE(write(1, 10));
    ASSERT_TRUE(write(2, 10));
    ASSERT_TRUE(write(3, 11));
    ASSERT_TRUE(write(3, 12));
    ASSERT_TRUE(write(1, 12));
    ASSERT_TRUE(WriteWhole(*package, Key(4, 3, 11), CountingBytes(9))) << "a replacement";
    ASSERT_TRUE(package->DeleteRecord(Key(2, 1, 10)));
    ASSERT_TRUE(package->DeleteRecord(Key(3, 2, 10)));
    const uint32_t trackedTypes = package->GetTypeCount();
    const uint32_t trackedGroups = package->GetGroupCount();
    package->SetTrackTypesAndGroups(false);
    EXPECT_EQ(package->GetTypeCount(), trackedTypes);
    EXPECT_EQ(package->GetGroupCount(), trackedGroups);
    EXPECT_EQ(2u, trackedTypes);
    package->SetTrackTypesAndGroups(true);
    EXPECT_EQ(trackedTypes, package->GetTypeCount());
}

TEST(PackageRecordOps, RecordAsFileReadsTheRecord)
{
    tPackage package = OpenNewPackage();
    ASSERT_TRUE(WriteWhole(*package, Key(1), CountingBytes(80)));
    cIYXPersistDBRecord* record = nullptr;
    ASSERT_TRUE(package->OpenRecord(Key(1), &record, 1));
    cIYXFile* file = nullptr;
    ASSERT_TRUE(package->CreateFileForRecord(record, &file));
    EXPECT_EQ(80u, file->Length());
    tBytes read(80);
    EXPECT_TRUE(file->Read(read.data(), 80));
    EXPECT_EQ(CountingBytes(80), read);
    file->Release();
    EXPECT_TRUE(package->CloseRecord(record));
    record->Release();
}

TEST(PackageRecordOps, RecordsOutliveTheirPackageSafely)
{
    const std::string path = TempPath("outlive.package");
    cIYXPersistDBRecord* writer = nullptr;
    {
        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->Open(true, true));
        ASSERT_TRUE(package->CreateNewRecord(Key(1), &writer));
    }
    // The record holds the last reference: its close commits, then lets the
    // package go once the package's lock is left.
    ASSERT_TRUE(writer->WriteBytes("kept", 4));
    EXPECT_TRUE(writer->Close());
    writer->Release();

    cIYXPersistDBRecord* reader = nullptr;
    {
        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->Open(true, false));
        ASSERT_TRUE(package->OpenRecord(Key(1), &reader, 1));
        ASSERT_TRUE(package->Close());
        EXPECT_FALSE(package->HasRecord(Key(1)));
    }
    // Ended on a closed package: false, and neither keeps the other alive.
    EXPECT_FALSE(reader->Close());
    reader->Release();

    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, false));
    EXPECT_EQ((tBytes{'k', 'e', 'p', 't'}), ReadThroughRecord(*package, Key(1)));
}
