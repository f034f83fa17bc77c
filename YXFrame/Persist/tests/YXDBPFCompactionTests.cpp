#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include "PackageTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace nPackageTest;

namespace {

tBytes ReadWhole(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key)
{
    uint32_t size = segment.GetRecordSize(key);
    if (size == kYXPersistDBNoRecordSize) {
        return tBytes();
    }
    tBytes bytes(size);
    segment.ReadRecord(key, bytes.data(), size);
    bytes.resize(size);
    return bytes;
}

tBytes StoredBytes(cYXDBSegmentPackedFile& package, const cYXPersistResourceKey& key)
{
    uint32_t size = package.GetStoredRecordSize(key);
    tBytes bytes(size == kYXPersistDBNoRecordSize ? 0 : size);
    package.ReadStoredRecord(key, bytes.data(), size);
    return bytes;
}

struct Folder {
    std::string mPath = nQmTest::MakeTempFolder();
    std::string File(const std::string& name) const { return mPath + "/" + name; }
};

} // namespace

TEST(PackageCompaction, DeletingARecordCompactsAtClose)
{
    const Folder folder;
    const std::string path = folder.File("lot.package");
    const tBytes records[3] = {NoiseBytes(100, 1), NoiseBytes(100, 2), NoiseBytes(100, 3)};
    {
        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->Open(true, true));
        for (uint32_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(WriteWhole(*package, Key(i), records[i]));
        }
        ASSERT_TRUE(package->Close());
    }
    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->SetOptions(kDBPFDefaultOptions | kDBPFOptionAutoCompact));
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(package->DeleteRecord(Key(1)));
    ASSERT_TRUE(package->Close());

    PackageFile file;
    ASSERT_TRUE(ParsePackage(ReadFileBytes(path), file));
    EXPECT_EQ(file.HoleCount(), 0u);
    EXPECT_EQ(file.HoleOffset(), 0u);
    EXPECT_EQ(file.mFileLength, kDBPFHeaderSize + 200 + file.IndexSize());
    EXPECT_EQ(ListFolder(folder.mPath), std::vector<std::string>{"lot.package"});

    ASSERT_TRUE(package->Open(true, false));
    EXPECT_EQ(ReadWhole(*package, Key(0)), records[0]);
    EXPECT_EQ(ReadWhole(*package, Key(2)), records[2]);
    EXPECT_FALSE(package->HasRecord(Key(1)));
}

TEST(PackageCompaction, WithoutTheOptionAFlushKeepsTheHoles)
{
    const Folder folder;
    const std::string path = folder.File("keep.package");
    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->SetOptions(kDBPFOptionReuseHoles | kDBPFOptionDeferReuse));
    ASSERT_TRUE(package->Open(true, true));
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(WriteWhole(*package, Key(i), NoiseBytes(100, i)));
    }
    ASSERT_TRUE(package->Flush());
    ASSERT_TRUE(package->DeleteRecord(Key(1)));
    ASSERT_TRUE(package->Close());
    PackageFile file;
    ASSERT_TRUE(ParsePackage(ReadFileBytes(path), file));
    EXPECT_NE(file.HoleCount(), 0u);
}

TEST(PackageCompaction, CompactRewritesWithoutHolesKeepingCompression)
{
    const Folder folder;
    const std::string path = folder.File("save.package");
    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->SetOptions(kDBPFOptionReuseHoles | kDBPFOptionDeferReuse));
    ASSERT_TRUE(package->Open(true, true));
    const tBytes compressible(3000, 'q');
    ASSERT_TRUE(WriteWhole(*package, Key(1), compressible));
    ASSERT_TRUE(WriteWhole(*package, Key(2), NoiseBytes(700)));
    ASSERT_TRUE(WriteWhole(*package, Key(3), tBytes()));
    ASSERT_TRUE(WriteWhole(*package, Key(4), NoiseBytes(400, 9)));
    ASSERT_TRUE(package->Flush());
    ASSERT_TRUE(package->DeleteRecord(Key(2)));
    ASSERT_TRUE(package->Flush());
    ASSERT_TRUE(package->IsRecordCompressed(Key(1)));
    const tBytes stored = StoredBytes(*package, Key(1));

    ASSERT_TRUE(package->Compact());

    ASSERT_TRUE(package->IsOpenForWrite());
    uint32_t count = 1;
    uint32_t bytes = 1;
    ASSERT_TRUE(package->GetHoleStatistics(count, bytes));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(bytes, 0u);
    EXPECT_TRUE(package->IsRecordCompressed(Key(1)));
    EXPECT_EQ(StoredBytes(*package, Key(1)), stored);
    EXPECT_EQ(ReadWhole(*package, Key(1)), compressible);
    EXPECT_TRUE(package->HasRecord(Key(3)));
    EXPECT_EQ(package->GetRecordSize(Key(3)), 0u);
    EXPECT_EQ(ReadWhole(*package, Key(4)), NoiseBytes(400, 9));
    ASSERT_TRUE(package->Close());

    PackageFile file;
    ASSERT_TRUE(ParsePackage(ReadFileBytes(path), file));
    EXPECT_EQ(file.HoleCount(), 0u);
    EXPECT_NE(file.DirectorySize(0x12345678, 1, 1), 0u);
    EXPECT_EQ(ListFolder(folder.mPath), std::vector<std::string>{"save.package"});
}

TEST(PackageCompaction, CompactCases)
{
    const Folder folder;
    // Nothing to do: the file stays as it is.
    {
        const std::string path = folder.File("tidy.package");
        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->Open(true, true));
        ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(64)));
        ASSERT_TRUE(package->Close());
        const tBytes before = ReadFileBytes(path);
        ASSERT_TRUE(package->Open(true, true));
        EXPECT_TRUE(package->Compact());
        ASSERT_TRUE(package->Close());
        EXPECT_EQ(ReadFileBytes(path), before);
    }
    // Everything deleted: cut to the header.
    {
        const std::string path = folder.File("emptied.package");
        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->SetOptions(kDBPFOptionReuseHoles | kDBPFOptionDeferReuse));
        ASSERT_TRUE(package->Open(true, true));
        ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(300)));
        ASSERT_TRUE(WriteWhole(*package, Key(2), NoiseBytes(300, 4)));
        ASSERT_TRUE(package->Flush());
        ASSERT_TRUE(package->DeleteRecord(Key(1)));
        ASSERT_TRUE(package->DeleteRecord(Key(2)));
        EXPECT_TRUE(package->Compact());
        ASSERT_TRUE(package->Close());
        EXPECT_EQ(ReadFileBytes(path).size(), kDBPFHeaderSize);
        ASSERT_TRUE(package->Open(true, false));
        EXPECT_EQ(package->GetRecordCount(nullptr), 0u);
    }
    // A record open, a closed segment, a read-only segment: refused.
    {
        const std::string path = folder.File("busy.package");
        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->Open(true, true));
        ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(300)));
        ASSERT_TRUE(WriteWhole(*package, Key(2), NoiseBytes(300, 4)));
        ASSERT_TRUE(package->Flush());
        ASSERT_TRUE(package->DeleteRecord(Key(1)));
        cIYXPersistDBRecord* record = nullptr;
        ASSERT_TRUE(package->OpenRecord(Key(2), &record, 1));
        EXPECT_FALSE(package->Compact());
        package->CloseRecord(record);
        record->Release();
        ASSERT_TRUE(package->Close());
        EXPECT_FALSE(package->Compact());
    }
}

TEST(PackageCompaction, ReadOnlyPackageWithHolesIsNotCompacted)
{
    const Folder folder;
    const std::string path = folder.File("ro.package");
    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->SetOptions(kDBPFOptionReuseHoles | kDBPFOptionDeferReuse));
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(300)));
    ASSERT_TRUE(WriteWhole(*package, Key(2), NoiseBytes(300, 4)));
    ASSERT_TRUE(package->Flush());
    ASSERT_TRUE(package->DeleteRecord(Key(1)));
    ASSERT_TRUE(package->Close());
    const tBytes before = ReadFileBytes(path);
    ASSERT_TRUE(package->Open(true, false));
    EXPECT_FALSE(package->Compact());
    ASSERT_TRUE(package->Close());
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST(PackageTransfer, MoveAndCopyBetweenPackages)
{
    const Folder folder;
    tPackage source = MakePackage(folder.File("a.package"));
    tPackage target = MakePackage(folder.File("b.package"));
    ASSERT_TRUE(source->Open(true, true));
    ASSERT_TRUE(target->Open(true, true));
    const tBytes compressible(2000, 'z');
    ASSERT_TRUE(WriteWhole(*source, Key(1), compressible));
    ASSERT_TRUE(WriteWhole(*source, Key(2), NoiseBytes(120)));
    ASSERT_TRUE(WriteWhole(*source, Key(3), tBytes()));
    ASSERT_TRUE(source->IsRecordCompressed(Key(1)));
    const tBytes stored = StoredBytes(*source, Key(1));

    // The target does not compress on its own: the block arrives as it was.
    ASSERT_TRUE(target->SetCompressAll(false));
    EXPECT_EQ(source->CopyRecords(target->AsDBSegment(), nullptr, false, true), 3u);
    EXPECT_EQ(source->GetRecordCount(nullptr), 3u);
    EXPECT_TRUE(target->IsRecordCompressed(Key(1)));
    EXPECT_EQ(StoredBytes(*target, Key(1)), stored);
    EXPECT_EQ(ReadWhole(*target, Key(1)), compressible);
    EXPECT_EQ(ReadWhole(*target, Key(2)), NoiseBytes(120));
    EXPECT_TRUE(target->HasRecord(Key(3)));

    // A move back from the other segment empties it.
    ASSERT_TRUE(source->DeleteRecord(Key(2)));
    EXPECT_EQ(source->CopyRecords(target->AsDBSegment(), nullptr, true, false), 3u);
    EXPECT_EQ(target->GetRecordCount(nullptr), 0u);
    EXPECT_EQ(ReadWhole(*source, Key(2)), NoiseBytes(120));
    EXPECT_EQ(StoredBytes(*source, Key(1)), stored);

    // The compression directory stays the package's own.
    ASSERT_TRUE(target->Close());
    ASSERT_TRUE(source->Close());
    PackageFile file;
    ASSERT_TRUE(ParsePackage(ReadFileBytes(folder.File("b.package")), file));
    EXPECT_TRUE(file.mEntries.empty());
    ASSERT_TRUE(ParsePackage(ReadFileBytes(folder.File("a.package")), file));
    EXPECT_NE(file.DirectorySize(0x12345678, 1, 1), 0u);
}

TEST(PackageTransfer, WithAPackageFile)
{
    const Folder folder;
    tPackage package = MakePackage(folder.File("main.package"));
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(80)));
    ASSERT_TRUE(WriteWhole(*package, Key(2), tBytes(500, 'k')));

    const cJBString created(folder.File("new.package").c_str());
    EXPECT_EQ(package->CopyRecordsWithPackageFile(created, nullptr, false, true), 2u);
    tPackage check = MakePackage(folder.File("new.package"));
    ASSERT_TRUE(check->Open(true, false));
    EXPECT_EQ(ReadWhole(*check, Key(2)), tBytes(500, 'k'));
    ASSERT_TRUE(check->Close());

    // Reading from a file that is not there sets nothing up.
    const cJBString missing(folder.File("missing.package").c_str());
    EXPECT_EQ(package->CopyRecordsWithPackageFile(missing, nullptr, true, true), 0xFFFFFFFFu);
    EXPECT_TRUE(ReadFileBytes(folder.File("missing.package")).empty());
}

TEST(PackageTransfer, OppositeCopiesOnTwoThreadsBothFinish)
{
    const Folder folder;
    tPackage left = MakePackage(folder.File("left.package"));
    tPackage right = MakePackage(folder.File("right.package"));
    ASSERT_TRUE(left->Open(true, true));
    ASSERT_TRUE(right->Open(true, true));
    for (uint32_t i = 0; i < 8; ++i) {
        ASSERT_TRUE(WriteWhole(*left, Key(i), NoiseBytes(64, i)));
        ASSERT_TRUE(WriteWhole(*right, Key(100 + i), NoiseBytes(64, 100 + i)));
    }
    std::thread one([&] {
        for (int round = 0; round < 50; ++round) {
            left->CopyRecords(right->AsDBSegment(), nullptr, false, true);
        }
    });
    std::thread two([&] {
        for (int round = 0; round < 50; ++round) {
            left->CopyRecords(right->AsDBSegment(), nullptr, true, true);
            right->CopyRecords(left->AsDBSegment(), nullptr, false, true);
        }
    });
    one.join();
    two.join();
    EXPECT_EQ(left->GetRecordCount(nullptr), 16u);
    EXPECT_EQ(right->GetRecordCount(nullptr), 16u);
}

namespace {

// A package whose own file writes can be made to fail.

} // namespace

TEST(PackageCompaction, FailedFlushDuringCompactionKeepsTheChangesAndTheFlushedState)
{
    const Folder folder;
    const std::string path = folder.File("fragile.package");
    cJBAutoRefCount<cFailingPackage> package(new cFailingPackage());
    package->Init();
    package->SetPath(cJBString(path.c_str()));
    ASSERT_TRUE(package->Open(true, true));
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(WriteWhole(*package, Key(i), NoiseBytes(300, i)));
    }
    ASSERT_TRUE(package->Flush());
    ASSERT_TRUE(package->DeleteRecord(Key(0)));
    ASSERT_TRUE(package->DeleteRecord(Key(1)));

    package->mFailWrites = true;
    EXPECT_FALSE(package->Flush());
    EXPECT_TRUE(package->IsOpenForWrite());
    EXPECT_TRUE(package->IsModified());
    EXPECT_EQ(ListFolder(folder.mPath), std::vector<std::string>{"fragile.package"});
    {
        tPackage reader = MakePackage(path);
        ASSERT_TRUE(reader->Open(true, false));
        EXPECT_EQ(ReadWhole(*reader, Key(0)), NoiseBytes(300, 0)) << "the last flushed state";
        EXPECT_EQ(ReadWhole(*reader, Key(1)), NoiseBytes(300, 1));
    }

    package->mFailWrites = false;
    ASSERT_TRUE(package->Flush());
    EXPECT_FALSE(package->HasRecord(Key(0)));
    EXPECT_EQ(ReadWhole(*package, Key(2)), NoiseBytes(300, 2));
    ASSERT_TRUE(package->Close());
    PackageFile file;
    ASSERT_TRUE(ParsePackage(ReadFileBytes(path), file));
    EXPECT_EQ(file.HoleCount(), 0u);
    EXPECT_EQ(file.mFileLength, kDBPFHeaderSize + 300 + file.IndexSize());
}
