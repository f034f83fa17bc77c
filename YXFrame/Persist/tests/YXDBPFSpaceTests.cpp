#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include "PackageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace nPackageTest;

namespace {

typedef std::vector<std::pair<uint32_t, uint32_t>> tHoles;

tHoles AvailableHoles(cYXDBSegmentPackedFile& package)
{
    cIYXDBSegmentPackedFile::DebugInfo info;
    package.GetDebugInfo(info);
    tHoles holes;
    for (const auto& block : info.mAvailableHoles) {
        holes.emplace_back(block.mOffset, block.mSize);
    }
    return holes;
}

tHoles PendingHoles(cYXDBSegmentPackedFile& package)
{
    cIYXDBSegmentPackedFile::DebugInfo info;
    package.GetDebugInfo(info);
    tHoles holes;
    for (const auto& block : info.mPendingHoles) {
        holes.emplace_back(block.mOffset, block.mSize);
    }
    return holes;
}

// A new package open for writing whose file has grown to 96 + size bytes.
tPackage MakeGrownPackage(const std::string& path, uint32_t size)
{
    tPackage package = MakePackage(path);
    EXPECT_TRUE(package->Open(true, true));
    uint32_t offset = 0;
    EXPECT_TRUE(package->AllocateSpace(offset, size));
    EXPECT_EQ(96u, offset);
    return package;
}

} // namespace

TEST(PackageSpace, FreedNeighboursMergeIntoOneHole)
{
    tPackage package = MakeGrownPackage(TempPath("merge.package"), 1000);
    package->ReleaseSpace(100, 50);
    package->ReleaseSpace(150, 20);
    EXPECT_EQ((tHoles{{100, 70}}), AvailableHoles(*package));
    package->ReleaseSpace(80, 20);
    EXPECT_EQ((tHoles{{80, 90}}), AvailableHoles(*package));
    package->ReleaseSpace(300, 10);
    package->ReleaseSpace(170, 130);
    EXPECT_EQ((tHoles{{80, 230}}), AvailableHoles(*package));
    package->ReleaseSpace(0, 50);
    package->ReleaseSpace(500, 0);
    EXPECT_EQ((tHoles{{80, 230}}), AvailableHoles(*package));

    uint32_t count = 0;
    uint32_t bytes = 0;
    EXPECT_TRUE(package->GetHoleStatistics(count, bytes));
    EXPECT_EQ(1u, count);
    EXPECT_EQ(230u, bytes);
    package->Revert();
    package->Close();
    EXPECT_FALSE(package->GetHoleStatistics(count, bytes));
    EXPECT_EQ(0u, count);
}

TEST(PackageSpace, AllocationTakesTheBestFittingHole)
{
    tPackage package = MakeGrownPackage(TempPath("fit.package"), 1000);
    package->ReleaseSpace(200, 40);
    package->ReleaseSpace(300, 30);
    uint32_t offset = 0;
    ASSERT_TRUE(package->AllocateSpace(offset, 25));
    EXPECT_EQ(300u, offset);
    EXPECT_EQ((tHoles{{200, 40}, {325, 5}}), AvailableHoles(*package));
    ASSERT_TRUE(package->AllocateSpace(offset, 40));
    EXPECT_EQ(200u, offset);
    ASSERT_TRUE(package->AllocateSpace(offset, 6));
    EXPECT_EQ(1096u, offset) << "nothing fits: the file grows";
    EXPECT_EQ(1102u, package->GetFile()->Length());
}

TEST(PackageSpace, HoleAtTheEndGrowsOnlyByWhatItLacks)
{
    tPackage package = MakeGrownPackage(TempPath("end.package"), 1000);
    package->ReleaseSpace(1086, 10);
    uint32_t offset = 0;
    ASSERT_TRUE(package->AllocateSpace(offset, 50));
    EXPECT_EQ(1086u, offset);
    EXPECT_EQ(1136u, package->GetFile()->Length());
    EXPECT_TRUE(AvailableHoles(*package).empty());
}

TEST(PackageSpace, WithoutReuseEverythingIsAppended)
{
    tPackage package = MakeGrownPackage(TempPath("append.package"), 1000);
    ASSERT_TRUE(package->SetOptions(kDBPFOptionDeferReuse));
    package->ReleaseSpace(200, 500);
    uint32_t offset = 0;
    ASSERT_TRUE(package->AllocateSpace(offset, 10));
    EXPECT_EQ(1096u, offset);
    EXPECT_EQ((tHoles{{200, 500}}), AvailableHoles(*package));
}

TEST(PackageSpace, HoleAtTheEndIsCutOffAtTheFlush)
{
    const std::string path = TempPath("cut.package");
    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(300, 1)));
    ASSERT_TRUE(package->Flush());
    const size_t flushedLength = ReadFileBytes(path).size();

    // Written and deleted before a flush: the space is free at once.
    ASSERT_TRUE(WriteWhole(*package, Key(2), NoiseBytes(700, 2)));
    ASSERT_TRUE(package->DeleteRecord(Key(2)));
    EXPECT_EQ((tHoles{{uint32_t(flushedLength), 700}}), AvailableHoles(*package));
    ASSERT_TRUE(package->Flush());
    ASSERT_TRUE(package->Close());

    PackageFile file;
    const tBytes bytes = ReadFileBytes(path);
    ASSERT_TRUE(ParsePackage(bytes, file));
    for (const FileHole& hole : file.mHoles) {
        EXPECT_LT(uint64_t(hole.mOffset) + hole.mSize, bytes.size());
    }
    EXPECT_GT(flushedLength + 700, bytes.size());
}

TEST(PackageSpace, DeferredReuseKeepsTheFlushedStateUntilTheNextFlush)
{
    const std::string path = TempPath("defer.package");
    tPackage package = MakePackage(path);
    // Compaction at the flush would move the records.
    ASSERT_TRUE(package->SetOptions(kDBPFDefaultOptions & ~kDBPFOptionAutoCompact));
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(500, 1)));
    ASSERT_TRUE(package->Flush());
    const uint32_t flushedOffset = package->GetRecordOffset(Key(1));
    EXPECT_TRUE(package->IsRecordCommitted(Key(1)));

    ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(500, 2)));
    const uint32_t firstReplacement = package->GetRecordOffset(Key(1));
    EXPECT_FALSE(package->IsRecordCommitted(Key(1)));
    EXPECT_EQ((tHoles{{flushedOffset, 500}}), PendingHoles(*package)) << "not for reuse yet";

    // The new bytes are stored before the old ones are let go of, so the
    // first replacement's space comes free for the replacement after next.
    ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(500, 3)));
    EXPECT_EQ((tHoles{{firstReplacement, 500}}), AvailableHoles(*package));
    ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(500, 4)));
    EXPECT_EQ(firstReplacement, package->GetRecordOffset(Key(1)));
    EXPECT_NE(flushedOffset, package->GetRecordOffset(Key(1)));

    ASSERT_TRUE(package->Flush());
    EXPECT_TRUE(PendingHoles(*package).empty());
    uint32_t offset = 0;
    ASSERT_TRUE(package->AllocateSpace(offset, 500));
    EXPECT_EQ(flushedOffset, offset) << "reusable after the flush";
}

TEST(PackageSpace, InProgressMarkerStandsUntilTheHeaderIsWritten)
{
    const std::string path = TempPath("busy.package");
    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, true));
    ASSERT_TRUE(package->SetOptions(kDBPFOptionReuseHoles | kDBPFOptionInProgressMarker | kDBPFOptionDeferReuse));
    ASSERT_TRUE(WriteWhole(*package, Key(1), NoiseBytes(200, 1)));
    ASSERT_TRUE(package->Flush());
    ASSERT_TRUE(package->GetFile()->Flush());

    ASSERT_TRUE(WriteWhole(*package, Key(2), NoiseBytes(200, 2)));
    ASSERT_TRUE(package->GetFile()->Flush());
    PackageFile file;
    ASSERT_TRUE(ParsePackage(ReadFileBytes(path), file));
    EXPECT_EQ("BUSY", file.Magic());
    tPackage reader = MakePackage(path);
    EXPECT_FALSE(reader->Open(true, false));

    ASSERT_TRUE(package->Flush());
    ASSERT_TRUE(ParsePackage(ReadFileBytes(path), file));
    EXPECT_EQ("DBPF", file.Magic());
    ASSERT_TRUE(reader->Open(true, false));
    EXPECT_EQ(NoiseBytes(200, 2), ReadThroughRecord(*reader, Key(2)));
}
