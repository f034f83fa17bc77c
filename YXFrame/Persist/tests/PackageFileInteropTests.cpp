// The package segment against a reader and a writer of the file format that
// share no code with it.

#include "YXFrame/Persist/PackageCompression.h"
#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include "PackageTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

using namespace nPackageTest;

namespace {

tBytes ReadWholeWithAnswer(cYXDBSegmentPackedFile& package, const cYXPersistResourceKey& key, uint32_t& answer)
{
    uint32_t size = 0;
    const uint32_t needed = package.ReadRecord(key, nullptr, size);
    if (needed == kYXPersistDBNoRecordSize) {
        answer = needed;
        return tBytes();
    }
    tBytes bytes(needed);
    size = needed;
    answer = package.ReadRecord(key, bytes.data(), size);
    bytes.resize(size);
    return bytes;
}

} // namespace

TEST(PackageFileInterop, NewPackageHasTheDocumentedLayout)
{
    const std::string path = TempPath("new.package");
    const cYXPersistResourceKey k1 = Key(2, 0x12345678, 1);
    const cYXPersistResourceKey k2 = Key(3, 0x12345678, 1);
    const tBytes text(1000, 'A');
    const tBytes counting = CountingBytes(30);
    {
        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->Open(true, true));
        ASSERT_TRUE(WriteWhole(*package, k1, text));
        ASSERT_TRUE(WriteThroughRecord(*package, k2, counting));
        ASSERT_TRUE(package->Close());
    }

    const tBytes bytes = ReadFileBytes(path);
    PackageFile file;
    ASSERT_TRUE(ParsePackage(bytes, file));
    EXPECT_EQ(217u, file.mFileLength);
    EXPECT_EQ("DBPF", file.Magic());
    EXPECT_EQ(1u, file.mHeader[1]);
    EXPECT_EQ(2u, file.mHeader[2]);
    EXPECT_EQ(7u, file.mHeader[8]);
    EXPECT_EQ(3u, file.IndexCount());
    EXPECT_EQ(157u, file.IndexOffset());
    EXPECT_EQ(60u, file.IndexSize());
    EXPECT_EQ(0u, file.HoleCount());
    EXPECT_EQ(0u, file.HoleOffset());
    EXPECT_EQ(0u, file.HoleSize());
    EXPECT_EQ(1u, file.IndexMinor());

    const FileEntry* const first = file.Find(0x12345678, 1, 2);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(96u, first->mOffset);
    EXPECT_EQ(15u, first->mSize);
    EXPECT_EQ(1000u, file.DirectorySize(0x12345678, 1, 2));
    // The stored bytes are one codec block: its length, 0x10FB, 1000 bytes.
    EXPECT_EQ(15u, GetWord(bytes, 96));
    EXPECT_EQ(0x10, bytes[100]);
    EXPECT_EQ(0xFB, bytes[101]);
    EXPECT_EQ(1000u, (uint32_t(bytes[102]) << 16) | (uint32_t(bytes[103]) << 8) | bytes[104]);

    const FileEntry* const second = file.Find(0x12345678, 1, 3);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(111u, second->mOffset);
    EXPECT_EQ(30u, second->mSize);
    EXPECT_EQ(0u, file.DirectorySize(0x12345678, 1, 3));
    EXPECT_EQ(counting, tBytes(bytes.begin() + 111, bytes.begin() + 141));

    const FileEntry* const directory = file.Find(kDirectoryType, kDirectoryGroup, kDirectoryInstance);
    ASSERT_NE(nullptr, directory);
    EXPECT_EQ(141u, directory->mOffset);
    EXPECT_EQ(16u, directory->mSize);
    EXPECT_EQ(1u, file.mDirectory.size());

    tPackage reopened = MakePackage(path);
    ASSERT_TRUE(reopened->Open(true, false));
    EXPECT_EQ(text, ReadThroughRecord(*reopened, k1));
    EXPECT_EQ(counting, ReadThroughRecord(*reopened, k2));
}

TEST(PackageFileInterop, IndependentlyWrittenPackageReadsBack)
{
    const std::string path = TempPath("written.package");
    const tBytes plain = CountingBytes(100);
    tBytes source;
    for (int repeat = 0; repeat < 40; ++repeat) {
        const std::string line = "a line that repeats itself, ";
        source.insert(source.end(), line.begin(), line.end());
    }
    const tBytes block = MakeLongHeaderBlock(source);
    ASSERT_EQ(0x11, block[4]);

    PackageWriter writer(2);
    writer.AddRecord(0x100, 7, 1, 0, plain);
    const uint32_t gap = writer.AddGap(8);
    writer.AddRecord(0x200, 7, 2, 0xABCD, block);
    writer.AddRecord(0x100, 7, 3, 0, CountingBytes(5, 9));
    writer.AddHole(gap, 8);
    writer.AddDirectoryEntry(0x200, 7, 2, 0xABCD, uint32_t(source.size()));
    WriteFileBytes(path, writer.Finish());

    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, false));
    EXPECT_EQ(2u, package->GetIndexMinorVersion());

    tYXPersistResourceKeyList keys;
    EXPECT_EQ(3u, package->GetResourceKeyList(&keys, nullptr));
    const tYXPersistResourceKeyList expected = {Key(1, 0x100, 7), Key(2, 0x200, 7, 0xABCD), Key(3, 0x100, 7)};
    EXPECT_EQ(expected, keys);
    EXPECT_EQ(4u, package->GetRecordCount(nullptr));

    uint32_t holeCount = 0;
    uint32_t holeBytes = 0;
    ASSERT_TRUE(package->GetHoleStatistics(holeCount, holeBytes));
    EXPECT_EQ(1u, holeCount);
    EXPECT_EQ(8u, holeBytes);

    const cYXPersistResourceKey compressed = Key(2, 0x200, 7, 0xABCD);
    EXPECT_TRUE(package->IsRecordCompressed(compressed));
    EXPECT_EQ(uint32_t(source.size()), package->GetRecordSize(compressed));
    EXPECT_EQ(uint32_t(block.size()), package->GetCompressedRecordSize(compressed));
    EXPECT_EQ(source, ReadThroughRecord(*package, compressed));
    uint32_t answer = 0;
    EXPECT_EQ(source, ReadWholeWithAnswer(*package, compressed, answer));
    EXPECT_EQ(plain, ReadThroughRecord(*package, Key(1, 0x100, 7)));
    EXPECT_EQ(CountingBytes(5, 9), ReadThroughRecord(*package, Key(3, 0x100, 7)));
    EXPECT_TRUE(package->VerifyCompressedRecords());
}

TEST(PackageFileInterop, LargePackageWithItsDirectoryInAnyOrderReadsBack)
{
    // 120 records, every third compressed; the compression directory lists
    // them in the index's order, in reverse, or shuffled. Each compressed
    // record must come back whole, the others as stored.
    const struct {
        const char* mName;
        int mOrder; // 0 index order, 1 reverse, 2 shuffled
    } orders[] = {{"index order", 0}, {"reverse", 1}, {"shuffled", 2}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.mName);
        const std::string path = TempPath("large.package");
        PackageWriter writer(2);
        std::vector<uint32_t> compressed;
        std::vector<tBytes> sources;
        for (uint32_t instance = 0; instance < 120; ++instance) {
            tBytes source;
            for (uint32_t repeat = 0; repeat < 20; ++repeat) {
                const std::string word = "record " + std::to_string(instance) + " ";
                source.insert(source.end(), word.begin(), word.end());
            }
            sources.push_back(source);
            if (instance % 3 == 0) {
                writer.AddRecord(0x300 + instance % 4, 5, instance * 7919, 0, MakeBlock(source));
                compressed.push_back(instance);
            } else {
                writer.AddRecord(0x300 + instance % 4, 5, instance * 7919, 0, CountingBytes(30, uint8_t(instance)));
            }
        }
        if (order.mOrder == 1) {
            std::reverse(compressed.begin(), compressed.end());
        } else if (order.mOrder == 2) {
            for (size_t at = 0; at < compressed.size(); ++at) {
                std::swap(compressed[at], compressed[(at * 17 + 5) % compressed.size()]);
            }
        }
        for (const uint32_t instance : compressed) {
            writer.AddDirectoryEntry(0x300 + instance % 4, 5, instance * 7919, 0, uint32_t(sources[instance].size()));
        }
        WriteFileBytes(path, writer.Finish());

        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->Open(true, false));
        for (uint32_t instance = 0; instance < 120; ++instance) {
            const cYXPersistResourceKey key = Key(instance * 7919, 0x300 + instance % 4, 5);
            EXPECT_EQ(instance % 3 == 0, package->IsRecordCompressed(key)) << instance;
            EXPECT_EQ(instance % 3 == 0 ? sources[instance] : CountingBytes(30, uint8_t(instance)),
                      ReadThroughRecord(*package, key))
                << instance;
        }
    }
}

TEST(PackageFileInterop, UnreadablePackagesFailCleanlyForReading)
{
    struct Case {
        const char* name;
        uint32_t magic;
        uint32_t indexCountWord;
        uint32_t indexSizeWord;
    };
    const Case cases[] = {
        {"write in progress", 0x59535542, 1, 20},
        {"huge index count, size 0", 0x46504244, 0x7FFFFFE, 0},
        {"index count above the limit", 0x46504244, 0x7FFFFFF, 20},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string path = TempPath("bad.package");
        PackageWriter writer;
        writer.AddRecord(0x100, 1, 1, 0, CountingBytes(40));
        writer.mMagic = test.magic;
        tBytes bytes = writer.Finish();
        PutWord(bytes, 36, test.indexCountWord);
        PutWord(bytes, 44, test.indexSizeWord);
        WriteFileBytes(path, bytes);

        tPackage package = MakePackage(path);
        EXPECT_FALSE(package->Open(true, false));
        EXPECT_FALSE(package->IsOpen());
        EXPECT_FALSE(package->HasRecord(Key(1, 0x100, 1)));
        EXPECT_EQ(bytes, ReadFileBytes(path));
    }
}

TEST(PackageFileInterop, BlockThatDisagreesWithTheDirectoryFailsAloneButThePackageOpens)
{
    const std::string path = TempPath("mismatch.package");
    const tBytes source(600, 'x');
    PackageWriter writer;
    writer.AddRecord(0x100, 1, 1, 0, MakeBlock(source));
    writer.AddRecord(0x100, 1, 2, 0, CountingBytes(64));
    writer.AddRecord(0x100, 1, 3, 0, MakeBlock(source));
    writer.AddDirectoryEntry(0x100, 1, 1, 0, 700);
    // A size no block can declare: refused before anything that large is
    // allocated.
    writer.AddDirectoryEntry(0x100, 1, 3, 0, 0x7FFFFFF0);
    WriteFileBytes(path, writer.Finish());

    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, false));
    EXPECT_TRUE(package->IsRecordCompressed(Key(1, 0x100, 1)));
    bool ok = true;
    EXPECT_TRUE(ReadThroughRecord(*package, Key(1, 0x100, 1), &ok).empty());
    EXPECT_FALSE(ok);
    tBytes buffer(1000);
    uint32_t size = uint32_t(buffer.size());
    EXPECT_EQ(0u, package->ReadRecord(Key(1, 0x100, 1), buffer.data(), size));
    EXPECT_EQ(kYXPersistDBNoRecordSize, package->GetRecordSize(Key(3, 0x100, 1)));
    EXPECT_TRUE(ReadThroughRecord(*package, Key(3, 0x100, 1), &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(package->VerifyCompressedRecords());
    EXPECT_EQ(CountingBytes(64), ReadThroughRecord(*package, Key(2, 0x100, 1)));
}

TEST(PackageFileInterop, ProcessKilledBetweenFlushesLeavesTheLastFlushedState)
{
    const std::string path = TempPath("killed.package");
    const tBytes firstVersion = NoiseBytes(3000, 1);
    const tBytes kept = CountingBytes(200);
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        // No destructor or flush runs here: the process ends as a crash
        // would end it.
        cYXDBSegmentPackedFile* const package = new cYXDBSegmentPackedFile();
        package->AddRef();
        bool ok = package->Init() && package->SetPath(cJBString(path.c_str())) && package->Open(true, true) &&
                  WriteWhole(*package, Key(1), firstVersion) && WriteWhole(*package, Key(2), kept) &&
                  WriteWhole(*package, Key(4), tBytes(5000, 'z')) && package->Flush();
        ok = ok && WriteWhole(*package, Key(1), NoiseBytes(2500, 2)) && package->DeleteRecord(Key(2)) &&
             WriteWhole(*package, Key(3), NoiseBytes(9000, 3)) && package->DeleteRecord(Key(4)) &&
             WriteWhole(*package, Key(5), NoiseBytes(4000, 4));
        // The unflushed changes reach the file, as they would once buffers
        // fill up; only the final flush is missing.
        ok = ok && package->GetFile()->Flush();
        _exit(ok ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(0, WEXITSTATUS(status));

    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "reopened for writing" : "reopened for reading");
        tPackage package = MakePackage(path);
        ASSERT_TRUE(package->Open(true, write));
        EXPECT_EQ(firstVersion, ReadThroughRecord(*package, Key(1)));
        EXPECT_EQ(kept, ReadThroughRecord(*package, Key(2)));
        EXPECT_EQ(tBytes(5000, 'z'), ReadThroughRecord(*package, Key(4)));
        EXPECT_FALSE(package->HasRecord(Key(3)));
        EXPECT_FALSE(package->HasRecord(Key(5)));
        ASSERT_TRUE(package->Close());
    }
    PackageFile file;
    const tBytes bytes = ReadFileBytes(path);
    ASSERT_TRUE(ParsePackage(bytes, file));
    EXPECT_EQ(uint64_t(file.IndexOffset()) + file.IndexSize(), bytes.size());
}
