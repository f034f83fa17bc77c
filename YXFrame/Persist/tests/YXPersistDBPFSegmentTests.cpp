#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include "PackageTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

using namespace nPackageTest;

namespace {

// A package that can be told to fail one of its writes and that shows its
// lock.
class cProbedPackage : public cYXDBSegmentPackedFile {
public:
    bool WriteAt(const void* buffer, uint32_t offset, uint32_t size) override
    {
        const int call = mWriteCalls++;
        if (call == mFailingWrite) {
            return false;
        }
        return cYXDBSegmentPackedFile::WriteAt(buffer, offset, size);
    }

    uint32_t LockCount() { return mSegmentLock.GetLockCount(); }

    int mWriteCalls = 0;
    int mFailingWrite = -1;
};

typedef cJBAutoRefCount<cProbedPackage> tProbedPackage;

tProbedPackage MakeProbedPackage(const std::string& path)
{
    tProbedPackage package(new cProbedPackage());
    package->Init();
    package->SetPath(cJBString(path.c_str()));
    return package;
}

// Maps keys unchanged and notes how deep the package's lock is held at
// every call.
class cLockWatchingTranslator : public cIYXPersistDBSegmentNamespace {
public:
    bool QueryInterface(uint32_t, void**) override { return false; }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    bool MapKeyToStored(const cYXPersistResourceKey& in, cYXPersistResourceKey& out) override
    {
        Note();
        out = in;
        return true;
    }
    bool MapKeyFromStored(cYXPersistResourceKey& in, cYXPersistResourceKey& out) override
    {
        Note();
        out = in;
        return true;
    }
    uint32_t GetNamespaceGroup() override { return 0; }
    void SetNamespaceGroup(uint32_t) override {}

    void Note()
    {
        ++mCalls;
        mLeastLockCount = std::min(mLeastLockCount, mPackage->LockCount());
    }

    cProbedPackage* mPackage = nullptr;
    int mCalls = 0;
    uint32_t mLeastLockCount = UINT_MAX;
};

// A package file with the records given, made by the package segment.
void MakePackageFile(const std::string& path, const std::vector<std::pair<cYXPersistResourceKey, tBytes>>& records)
{
    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, true));
    for (const auto& record : records) {
        ASSERT_TRUE(WriteWhole(*package, record.first, record.second));
    }
    ASSERT_TRUE(package->Close());
}

} // namespace

TEST(PackageSegment, AnswersItsOwnInterfaceAndTheSegmentOne)
{
    tPackage package = MakePackage(TempPath("a.package"));
    void* face = nullptr;
    ASSERT_TRUE(package->AsDBSegment()->QueryInterface(kIID_cIYXDBSegmentPackedFile, &face));
    EXPECT_EQ(static_cast<cIYXDBSegmentPackedFile*>(package), face);
    static_cast<cIYXDBSegmentPackedFile*>(face)->Release();
    ASSERT_TRUE(package->QueryInterface(kIID_cIYXPersistDBSegment, &face));
    EXPECT_EQ(package->AsDBSegment(), face);
    package->AsDBSegment()->Release();
}

TEST(PackageSegment, OpenRefusesWhatItCannotDo)
{
    const std::string path = TempPath("a.package");
    tPackage package = MakePackage(path);
    EXPECT_FALSE(package->Open(false, false));
    EXPECT_FALSE(package->IsOpen());
    EXPECT_FALSE(package->Open(true, false)) << "no file yet";

    ASSERT_TRUE(package->Open(true, true));
    EXPECT_TRUE(package->IsOpenForWrite());
    EXPECT_FALSE(package->Open(true, true));
    EXPECT_FALSE(package->SetPath(cJBString("elsewhere.package")));
    EXPECT_FALSE(package->SetPackageOffset(12));
    cJBString held;
    package->GetPath(held);
    EXPECT_STREQ(path.c_str(), held.ToChar());
    EXPECT_EQ(0u, package->GetPackageOffset());
    ASSERT_TRUE(package->Close());

    tPackage uninitialised(new cYXDBSegmentPackedFile());
    uninitialised->SetPath(cJBString(path.c_str()));
    EXPECT_FALSE(uninitialised->Open(true, false));
}

TEST(PackageSegment, EmptyFileBecomesANewPackageOnlyForWriting)
{
    const std::string path = TempPath("empty.package");
    WriteFileBytes(path, tBytes());
    tPackage package = MakePackage(path);
    EXPECT_FALSE(package->Open(true, false));
    package->SetUserVersion(3, 4);
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(package->Close());

    PackageFile file;
    ASSERT_TRUE(ParsePackage(ReadFileBytes(path), file));
    EXPECT_EQ(96u, file.mFileLength);
    EXPECT_EQ("DBPF", file.Magic());
    EXPECT_EQ(3u, file.mHeader[3]);
    EXPECT_EQ(4u, file.mHeader[4]);
    EXPECT_EQ(7u, file.mHeader[8]);
    EXPECT_EQ(1u, file.IndexMinor());
    EXPECT_EQ(0u, file.IndexCount());
    uint32_t major = 0;
    uint32_t minor = 0;
    package->GetFileUserVersion(major, minor);
    EXPECT_EQ(3u, major);
    EXPECT_EQ(4u, minor);
}

TEST(PackageSegment, StrayBytesAfterTheUsedDataAreCutWhenOpenedForWriting)
{
    const std::string path = TempPath("stray.package");
    MakePackageFile(path, {{Key(1), CountingBytes(300)}});
    const tBytes clean = ReadFileBytes(path);
    tBytes stray = clean;
    stray.insert(stray.end(), 100, 0x55);
    WriteFileBytes(path, stray);

    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, false));
    EXPECT_TRUE(package->Close());
    EXPECT_EQ(stray.size(), ReadFileBytes(path).size()) << "reading leaves the file alone";
    ASSERT_TRUE(package->Open(true, true));
    EXPECT_TRUE(package->Close());
    EXPECT_EQ(clean, ReadFileBytes(path));
}

TEST(PackageSegment, PackageInsideAnotherFileKeepsTheBytesBeforeIt)
{
    const std::string path = TempPath("container.bin");
    const tBytes prefix = NoiseBytes(300, 9);
    tBytes contents = prefix;
    uint8_t marker[kDBPFMarkerSize];
    YXDBPFGetPackageMarker(marker);
    contents.insert(contents.end(), marker, marker + kDBPFMarkerSize);
    PackageWriter writer;
    writer.AddRecord(0x100, 1, 1, 0, CountingBytes(40));
    const tBytes package = writer.Finish();
    contents.insert(contents.end(), package.begin(), package.end());
    const size_t packageEnd = contents.size();
    contents.insert(contents.end(), 50, 0x77);
    WriteFileBytes(path, contents);

    tPackage segment = MakePackage(path);
    ASSERT_TRUE(segment->Open(true, true));
    EXPECT_EQ(316u, segment->GetPackageOffset());
    EXPECT_EQ(packageEnd, ReadFileBytes(path).size()) << "cut behind the package, not inside it";
    EXPECT_EQ(CountingBytes(40), ReadThroughRecord(*segment, Key(1, 0x100, 1)));
    ASSERT_TRUE(WriteWhole(*segment, Key(2, 0x100, 1), NoiseBytes(500, 4)));
    ASSERT_TRUE(segment->Close());

    const tBytes after = ReadFileBytes(path);
    ASSERT_GT(after.size(), prefix.size());
    EXPECT_EQ(prefix, tBytes(after.begin(), after.begin() + prefix.size()));
    PackageFile file;
    ASSERT_TRUE(ParsePackage(tBytes(after.begin() + 316, after.end()), file));
    EXPECT_EQ(2u, file.IndexCount());

    tPackage reopened = MakePackage(path);
    ASSERT_TRUE(reopened->Open(true, false));
    EXPECT_EQ(NoiseBytes(500, 4), ReadThroughRecord(*reopened, Key(2, 0x100, 1)));
}

TEST(PackageSegment, UnreadablePackageOpenedForWritingIsRefused)
{
    const std::string path = TempPath("damaged.package");
    tBytes damaged = NoiseBytes(700, 5);
    damaged[0] = 'D';
    WriteFileBytes(path, damaged);

    tPackage package = MakePackage(path);
    EXPECT_FALSE(package->Open(true, true));
    EXPECT_FALSE(package->IsOpen());
    EXPECT_FALSE(package->WriteRecord(Key(1), "x", 1));
    EXPECT_EQ(damaged, ReadFileBytes(path)) << "the damaged file stays as it was";

    // A caller whose packages can be made again may ask for the old way.
    package->SetRecreateWhenUnreadable(true);
    ASSERT_TRUE(package->Open(true, true));
    EXPECT_EQ(0u, package->GetRecordCount(nullptr));
    ASSERT_TRUE(package->Close());
    EXPECT_EQ(96u, ReadFileBytes(path).size());
}

TEST(PackageSegment, OverlappingLayoutsAreRejectedAsDamaged)
{
    struct Case {
        const char* name;
        FileEntry extra;
        FileHole hole;
        bool sound;
    };
    // The sound layout: records at 96 (40 bytes) and 136 (40 bytes), index
    // at 176.
    const Case cases[] = {
        {"sound", {0x300, 1, 9, 0, 0, 0}, {0, 0}, true},
        {"entry over another", {0x300, 1, 9, 0, 120, 20}, {0, 0}, false},
        {"entry over the header", {0x300, 1, 9, 0, 50, 10}, {0, 0}, false},
        {"entry past the end", {0x300, 1, 9, 0, 236, 4000}, {0, 0}, false},
        {"hole over a record", {0x300, 1, 9, 0, 0, 0}, {130, 8}, false},
        {"hole over the index", {0x300, 1, 9, 0, 0, 0}, {180, 4}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string path = TempPath("layout.package");
        PackageWriter writer;
        writer.AddRecord(0x100, 1, 1, 0, CountingBytes(40));
        writer.AddRecord(0x100, 1, 2, 0, CountingBytes(40, 7));
        writer.AddEntry(test.extra);
        if (test.hole.mSize != 0) {
            writer.AddHole(test.hole.mOffset, test.hole.mSize);
        }
        const tBytes bytes = writer.Finish();
        WriteFileBytes(path, bytes);

        for (const bool write : {false, true}) {
            tPackage package = MakePackage(path);
            EXPECT_EQ(test.sound, package->Open(true, write)) << (write ? "write" : "read");
            package->Close();
        }
        if (!test.sound) {
            EXPECT_EQ(bytes, ReadFileBytes(path));
        }
    }
}

TEST(PackageSegment, IndexCacheAnswersWithoutOpeningTheFile)
{
    const std::string folder = nQmTest::MakeTempFolder();
    const std::string path = folder + "/data.package";
    MakePackageFile(path, {{Key(1), CountingBytes(100)}, {Key(2), tBytes(2000, 'q')}});
    tPackage cache = MakePackage(folder + "/cache.package");
    ASSERT_TRUE(cache->Open(true, true));

    {
        tPackage first = MakePackage(path);
        first->SetIndexCacheSegment(cache->AsDBSegment());
        ASSERT_TRUE(first->Open(true, false));
        ASSERT_TRUE(first->Close());
    }
    EXPECT_TRUE(cache->HasRecord(YXDBPFIndexCacheKey(path.c_str())));
    {
        tPackage cached = MakePackage(path);
        cached->SetIndexCacheSegment(cache->AsDBSegment());
        EXPECT_TRUE(cached->HasRecord(Key(1)));
        EXPECT_TRUE(cached->HasRecord(Key(2)));
        EXPECT_EQ(3u, cached->GetRecordCount(nullptr));
        EXPECT_FALSE(cached->IsOpen());
    }

    // Any change of the file makes the cache stale.
    {
        tPackage writer = MakePackage(path);
        ASSERT_TRUE(writer->Open(true, true));
        ASSERT_TRUE(WriteWhole(*writer, Key(3), CountingBytes(77)));
        ASSERT_TRUE(writer->Close());
    }
    tPackage stale = MakePackage(path);
    stale->SetIndexCacheSegment(cache->AsDBSegment());
    EXPECT_FALSE(stale->HasRecord(Key(3))) << "closed, and not allowed to open";
    stale->SetOpenOnDemand(true, false);
    EXPECT_TRUE(stale->HasRecord(Key(3)));
    EXPECT_TRUE(stale->IsOpen());
    EXPECT_TRUE(stale->Close());
    cache->Close();
}

TEST(PackageSegment, RecordCountIncludesTheCompressionDirectoryButTheKeyListDoesNot)
{
    const std::string path = TempPath("count.package");
    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(WriteWhole(*package, Key(1), tBytes(500, 'a')));
    ASSERT_TRUE(WriteWhole(*package, Key(2), CountingBytes(20)));
    ASSERT_TRUE(package->Flush());
    EXPECT_EQ(3u, package->GetRecordCount(nullptr));
    tYXPersistResourceKeyList keys;
    EXPECT_EQ(2u, package->GetResourceKeyList(&keys, nullptr));
    EXPECT_EQ(2u, keys.size());
}

TEST(PackageSegment, RevertBringsBackTheLastFlushedState)
{
    const std::string path = TempPath("revert.package");
    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(800, 1)));
    ASSERT_TRUE(WriteWhole(*package, Key(2), NoiseBytes(300, 2)));
    ASSERT_TRUE(package->Flush());
    const tBytes flushed = ReadFileBytes(path);
    EXPECT_TRUE(package->Revert()) << "nothing to revert";

    ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(900, 3)));
    ASSERT_TRUE(package->DeleteRecord(Key(2)));
    ASSERT_TRUE(WriteWhole(*package, Key(3), NoiseBytes(100, 4)));
    package->SetProductID(0x10042);
    EXPECT_TRUE(package->IsModified());
    ASSERT_TRUE(package->Revert());
    EXPECT_TRUE(package->IsOpenForWrite());
    EXPECT_FALSE(package->IsModified());
    EXPECT_EQ(NoiseBytes(800, 1), ReadThroughRecord(*package, Key(1)));
    EXPECT_EQ(NoiseBytes(300, 2), ReadThroughRecord(*package, Key(2)));
    EXPECT_FALSE(package->HasRecord(Key(3)));
    EXPECT_EQ(0u, package->GetProductID());
    EXPECT_EQ(flushed, ReadFileBytes(path));

    ASSERT_TRUE(package->SetOptions(kDBPFOptionReuseHoles));
    ASSERT_TRUE(WriteWhole(*package, Key(3), NoiseBytes(100, 4)));
    EXPECT_FALSE(package->Revert());
    EXPECT_TRUE(package->HasRecord(Key(3))) << "the changes are kept";
}

TEST(PackageSegment, FlushThatFailsLeavesTheHeaderOnDiskAsItWas)
{
    const std::string path = TempPath("failing.package");
    tProbedPackage package = MakeProbedPackage(path);
    // Compaction at the flush would move the records.
    ASSERT_TRUE(package->SetOptions(kDBPFDefaultOptions & ~kDBPFOptionAutoCompact));
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(400, 1)));
    ASSERT_TRUE(WriteWhole(*package, Key(2), NoiseBytes(400, 2)));
    ASSERT_TRUE(package->Flush());
    const tBytes headerBefore = ReadFileBytes(path);

    // Replacing a record frees space, so the next flush writes the record,
    // the index and then the hole table, whose write fails.
    ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(400, 3)));
    package->mFailingWrite = package->mWriteCalls + 1;
    EXPECT_FALSE(package->Flush());
    EXPECT_TRUE(package->IsModified());
    const tBytes after = ReadFileBytes(path);
    EXPECT_EQ(tBytes(headerBefore.begin(), headerBefore.begin() + 96), tBytes(after.begin(), after.begin() + 96));

    tPackage reader = MakePackage(path);
    ASSERT_TRUE(reader->Open(true, false));
    EXPECT_EQ(NoiseBytes(400, 1), ReadThroughRecord(*reader, Key(1))) << "the last flushed state";
    reader->Close();

    EXPECT_TRUE(package->Flush()) << "the next flush tries again";
    EXPECT_EQ(NoiseBytes(400, 3), ReadThroughRecord(*package, Key(1)));
    ASSERT_TRUE(package->Close());
    ASSERT_TRUE(reader->Open(true, false));
    EXPECT_EQ(NoiseBytes(400, 3), ReadThroughRecord(*reader, Key(1)));
}

TEST(PackageSegment, OpenCloseShutdownAndRevertHoldTheLock)
{
    const std::string folder = nQmTest::MakeTempFolder();
    const std::string path = folder + "/locked.package";
    MakePackageFile(path, {{Key(1), CountingBytes(100)}});
    tPackage cache = MakePackage(folder + "/cache.package");
    ASSERT_TRUE(cache->Open(true, true));

    tProbedPackage package = MakeProbedPackage(path);
    cLockWatchingTranslator translator;
    translator.mPackage = package;
    package->SetKeyTranslator(&translator);
    package->SetIndexCacheSegment(cache->AsDBSegment());

    // Open maps the keys it reads, Close the keys of the index cache it
    // saves after the file is closed, Revert and Shutdown through both.
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(WriteWhole(*package, Key(2), CountingBytes(10)));
    ASSERT_TRUE(package->Revert());
    ASSERT_TRUE(WriteWhole(*package, Key(3), CountingBytes(10)));
    ASSERT_TRUE(package->Close());
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(WriteWhole(*package, Key(4), CountingBytes(10)));
    ASSERT_TRUE(package->Shutdown());
    EXPECT_LT(5, translator.mCalls);
    EXPECT_LE(1u, translator.mLeastLockCount);
    EXPECT_EQ(0u, package->LockCount());
    cache->Close();
}

TEST(PackageSegment, ReleasingAnOpenPackageFlushesIt)
{
    const std::string path = TempPath("released.package");
    {
        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->Open(true, true));
        ASSERT_TRUE(WriteWhole(*package, Key(1), CountingBytes(60)));
    }
    tPackage reopened = MakePackage(path);
    ASSERT_TRUE(reopened->Open(true, false));
    EXPECT_EQ(CountingBytes(60), ReadThroughRecord(*reopened, Key(1)));
}

TEST(PackageSegment, IndexMinorVersionFollowsTheInstanceHighWords)
{
    const std::string path = TempPath("minor.package");
    PackageWriter writer(2);
    writer.AddRecord(0x100, 1, 1, 0, CountingBytes(30));
    WriteFileBytes(path, writer.Finish());

    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, true));
    EXPECT_EQ(2u, package->GetIndexMinorVersion());
    package->SetProductID(0x10001);
    ASSERT_TRUE(package->Flush());
    EXPECT_EQ(2u, package->GetIndexMinorVersion()) << "the index was not rewritten";
    ASSERT_TRUE(WriteWhole(*package, Key(2, 0x100, 1), CountingBytes(10)));
    ASSERT_TRUE(package->Flush());
    EXPECT_EQ(1u, package->GetIndexMinorVersion());
    ASSERT_TRUE(WriteWhole(*package, Key(3, 0x100, 1, 9), CountingBytes(10)));
    ASSERT_TRUE(package->Close());

    PackageFile file;
    ASSERT_TRUE(ParsePackage(ReadFileBytes(path), file));
    EXPECT_EQ(2u, file.IndexMinor());
    EXPECT_EQ(0x10001u, file.mHeader[16]);
    EXPECT_NE(nullptr, file.Find(0x100, 1, 3, 9));
}

TEST(PackageSegment, ReadersOnOtherThreadsSurviveCloses)
{
    const std::string path = TempPath("shared.package");
    MakePackageFile(path, {{Key(1), NoiseBytes(2000, 1)}, {Key(2), tBytes(3000, 'r')}});
    tPackage package = MakePackage(path);
    package->SetOpenOnDemand(true, false);

    // A background loader reads while the main thread closes the package
    // again and again; every read opens it on demand under the lock.
    std::atomic<int> failures{0};
    std::thread loader([&] {
        for (int round = 0; round < 200; ++round) {
            uint32_t answer = 0;
            tBytes buffer(3000);
            uint32_t size = uint32_t(buffer.size());
            answer = package->ReadRecord(Key(round % 2 + 1), buffer.data(), size);
            if (answer != (round % 2 == 0 ? 2000u : 3000u)) {
                ++failures;
            }
        }
    });
    for (int round = 0; round < 200; ++round) {
        package->Close();
    }
    loader.join();
    EXPECT_EQ(0, failures.load());
}
