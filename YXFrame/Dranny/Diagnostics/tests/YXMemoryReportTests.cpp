// The memory report: flag words, per-module accounting with call-stack sites,
// snapshots between reports, the merged and ranked site listings and the
// summary files, and the call-stack writer behind the log's "%R" token.

#include "YXFrame/Dranny/Diagnostics/tests/DiagnosticsTestSupport.h"

#include "YXFrame/Dranny/Diagnostics/YXLogFormatter.h"
#include "YXFrame/Dranny/Diagnostics/YXMemoryReport.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The stack the next captured allocation comes from.
std::vector<uintptr_t> gNextStack;

uint32_t ScriptedCapture(uintptr_t* frames, uint32_t maximum, uint32_t /*skip*/)
{
    uint32_t count = 0;
    for (const uintptr_t frame : gNextStack) {
        if (count < maximum) {
            frames[count++] = frame;
        }
    }
    return count;
}

// Frame 0x100 * n is "Game.cpp(n): Function<n>"; frames from 0x9000 on are
// the heap's own "Heap.cpp(1): operator new".
void ScriptedDescribe(uintptr_t address, cJBString& out)
{
    if (address >= 0x9000) {
        out = "Heap.cpp(1): operator new\n  return malloc(size);";
    } else {
        out.Sprintf("Game.cpp(%d): Function%d", static_cast<int32_t>(address / 0x100),
                    static_cast<int32_t>(address / 0x100));
    }
}

cJBMemoryReport* gExportedReport = nullptr;

struct MemoryReportFixture : ::testing::Test {
    MemoryReportFixture()
    {
        report.RegisterModule("Game", &gameIndex, true, true, 64, nullptr);
        folder = nQmTest::MakeTempFolder("memreport");
    }

    void Allocate(std::vector<uintptr_t> stack, uint32_t size, uint32_t request)
    {
        gNextStack = std::move(stack);
        report.OnAllocate(gameIndex, size, request);
    }

    std::string Path(const char* name) const { return folder + "/" + name; }

    cJBMemoryReport report{&ScriptedCapture, &ScriptedDescribe};
    uint32_t gameIndex = 0;
    std::string folder;
};

} // namespace

// The program's memory report, found by the log formatter's "%R" token.
extern "C" __attribute__((visibility("default"))) cJBMemoryReport* __export__GetMemoryReport()
{
    return gExportedReport;
}

TEST(MemoryReportFlags, WordsSetBitsAndNoneClears)
{
    cJBMemoryReport report;
    const struct {
        const char* text;
        uint32_t flags;
    } cases[] = {
        {"cab;TABD", 0x9},       {"ALL;NONE;CAB", 0x1},         {"bogus;;tab", 0x2},
        {"appall;objects", 0x1FC00}, {"CACD;TACD;AppCAB", 0x430}, {"", 0},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(report.ParseReportFlags(entry.text), entry.flags) << entry.text;
    }
}

TEST_F(MemoryReportFixture, DisabledReportWritesNothing)
{
    report.Disable();
    EXPECT_FALSE(report.WriteReport(Path("Mem.txt").c_str(), 0x1, nullptr, 0, 0, 0, 10, false, nullptr, 0));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(MemoryReportFixture, TwoReportsAreNumberedAndTheSecondShowsTheChange)
{
    Allocate({0x100, 0x200}, 1000, 1);
    Allocate({0x100, 0x200}, 3000, 2);
    ASSERT_TRUE(report.WriteReport(Path("Mem.txt").c_str(), 0, nullptr, 0, 0, 0, 10, false, nullptr, 0));
    Allocate({0x300}, 1048576, 3);
    sJBMemoryExtraRow extra;
    extra.name = "Textures";
    extra.bytes = 2097152;
    extra.count = 2;
    ASSERT_TRUE(report.WriteReport(Path("Mem.txt").c_str(), 0, nullptr, 0, 0, 0, 10, false, &extra, 1));
    EXPECT_EQ(extra.previousBytes, 2097152);

    const std::string first = nDiagnosticsTest::ReadFile(Path("MemoryReport1.txt"));
    const std::string second = nDiagnosticsTest::ReadFile(Path("MemoryReport2.txt"));
    const std::string separator = std::string(76, '-') + "\n";
    EXPECT_EQ(first.rfind(separator + "APP\n" + separator +
                              "Module                            Bytes         BytesDelta   Count   BytesAvg         "
                              "BytesStart\n" + separator,
                          0),
              0u);
    // 4000 bytes and two allocations of 36 bytes' bookkeeping.
    EXPECT_NE(first.find("Game                         +0.00388MB         +0.00388MB       2     2000.0"),
              std::string::npos)
        << first;
    EXPECT_NE(second.find("Game                         +1.00392MB         +1.00003MB       3   350858.7"),
              std::string::npos)
        << second;
    EXPECT_NE(second.find("Textures                     +2.00000MB         +2.00000MB       2  1048576.0         "
                          "+0.00000MB"),
              std::string::npos);
    EXPECT_NE(second.find("Memory Allocation Deltas\n"), std::string::npos);
    EXPECT_NE(second.find("MACHINE MEMORY\n"), std::string::npos);
    EXPECT_NE(second.find("Debug Mem Used "), std::string::npos);
}

TEST_F(MemoryReportFixture, ReleaseOlderThanTheSnapshotLeavesTheSitesDeltaAlone)
{
    Allocate({0x100}, 100, 1);
    ASSERT_TRUE(report.WriteReport(Path("Mem.txt").c_str(), 0, nullptr, 0, 0, 0, 10, false, nullptr, 0));
    Allocate({0x100}, 50, 2);
    report.OnFree(gameIndex, 100, 1);
    const cModuleInfo* const module = report.GetModule(gameIndex);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->current.currentBytes, 50);
    ASSERT_EQ(module->holders.size(), 1u);
    const cAllocHolder& site = module->holders.front();
    EXPECT_EQ(site.all.currentBytes, 50);
    EXPECT_EQ(site.all.frees, 1u);
    EXPECT_EQ(site.delta.currentBytes, 50);
    EXPECT_EQ(site.delta.frees, 0u);
    report.OnFree(gameIndex, 50, 2);
    EXPECT_EQ(site.delta.currentBytes, 0);
    EXPECT_EQ(site.delta.frees, 1u);
}

TEST(MemoryReportWriter, SitesThatDifferOnlyInIgnoredFramesMerge)
{
    cAllocHolder a;
    a.stack.count = 3;
    a.stack.frames[0] = 0x9000;
    a.stack.frames[1] = 0x100;
    a.stack.frames[2] = 0x200;
    a.all.allocations = 2;
    a.all.totalBytes = 300;
    a.all.currentBytes = 300;
    a.all.minBytes = 100;
    a.all.maxBytes = 200;
    cAllocHolder b = a;
    b.stack.frames[0] = 0x9100;
    b.all.minBytes = 50;
    b.all.maxBytes = 150;
    b.all.frees = 1;
    cAllocHolder other = a;
    other.stack.frames[2] = 0x300;

    std::vector<cAllocHolder> merged;
    cJBMemoryReportWriter::MergeSites({a, b, other}, {cJBString("heap.cpp*")}, &ScriptedDescribe, merged);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].stack.count, 2);
    EXPECT_EQ(merged[0].stack.frames[0], 0x100u);
    EXPECT_EQ(merged[0].all.allocations, 4u);
    EXPECT_EQ(merged[0].all.frees, 1u);
    EXPECT_EQ(merged[0].all.totalBytes, 600u);
    EXPECT_EQ(merged[0].all.minBytes, 50u);
    EXPECT_EQ(merged[0].all.maxBytes, 200u);

    // Without ignored names nothing merges.
    cJBMemoryReportWriter::MergeSites({a, b, other}, {}, &ScriptedDescribe, merged);
    EXPECT_EQ(merged.size(), 3u);
}

TEST(MemoryReportWriter, ListingStopsAtTheMinimumOrOneBeyondTheMaximum)
{
    cModuleInfo module;
    module.name = "Game";
    module.current.currentBytes = 700;
    module.current.allocations = 3;
    std::vector<cAllocHolder> sites(3);
    const int32_t sizes[] = {100, 400, 200};
    std::vector<cAllocHolder*> pointers;
    for (size_t index = 0; index < sites.size(); ++index) {
        sites[index].module = &module;
        sites[index].all.allocations = 1;
        sites[index].all.currentBytes = sizes[index];
        sites[index].all.totalBytes = static_cast<uint64_t>(sizes[index]);
        sites[index].all.id = static_cast<uint32_t>(index + 1);
        sites[index].stack.count = 1;
        sites[index].stack.frames[0] = 0x100 * (index + 1);
        pointers.push_back(&sites[index]);
    }
    cJBMemoryReportWriter::SortSites(pointers, 1);
    EXPECT_EQ(pointers[0]->all.currentBytes, 400);
    EXPECT_EQ(pointers[2]->all.currentBytes, 100);

    cJBMemoryReportWriter::sListing listing;
    listing.kind = 1;
    listing.maxEntries = 0;
    listing.describe = &ScriptedDescribe;
    nDiagnosticsTest::cCaptureStream shortList;
    cJBMemoryReportWriter::WriteListing(shortList, pointers, listing, false);
    EXPECT_EQ(shortList.mText, " #1 Game        +0.00042MB bytes (53% of total, 1 allocations) allocated here:\n"
                               "id: 2, curBytes: 400, min/maxBytes: 0 0, curAlloc: 1, totAlloc: 1, totBytes: 400\n");

    listing.maxEntries = 10;
    listing.minBytes = 200;
    nDiagnosticsTest::cCaptureStream detailed;
    cJBMemoryReportWriter::WriteListing(detailed, pointers, listing, true);
    EXPECT_NE(detailed.mText.find(" #2 Game"), std::string::npos);
    EXPECT_EQ(detailed.mText.find(" #3 Game"), std::string::npos);
    EXPECT_NE(detailed.mText.find("\n 0 Game.cpp(2)\n\n 0  Function2\n\n"), std::string::npos) << detailed.mText;
}

TEST_F(MemoryReportFixture, RankingFilesAndTheShortListInTheMainReport)
{
    Allocate({0x9000, 0x100}, 500, 1);
    Allocate({0x9100, 0x100}, 700, 2);
    Allocate({0x200}, 100, 3);
    const cJBString filters[] = {cJBString("HEAP.CPP*")};
    ASSERT_TRUE(report.WriteReport(Path("Mem.txt").c_str(), report.ParseReportFlags("CAB;AppTAB"), filters, 1, 0, 0,
                                   5, true, nullptr, 0));
    EXPECT_EQ(report.GetFilterChangeCount(), 1u);
    const std::string kindFile = nDiagnosticsTest::ReadFile(Path("Mem_Game_CurrentAllocBytes.txt"));
    EXPECT_EQ(kindFile.rfind("Module: Game\n" + std::string(76, '-') + "\n #1 Game", 0), 0u) << kindFile;
    // The two sites below the heap's frames are one; it keeps the first
    // site's id.
    EXPECT_NE(kindFile.find("id: 1, curBytes: 1200"), std::string::npos);
    EXPECT_FALSE(nDiagnosticsTest::ReadFile(Path("Mem_Game_App_TotalAllocBytes.txt")).empty());
    const std::string summary = nDiagnosticsTest::ReadFile(Path("MemoryReport1.txt"));
    EXPECT_NE(summary.find("Module: Game\n"), std::string::npos);
}

TEST_F(MemoryReportFixture, ModuleWithoutLiveAllocationsAveragesZero)
{
    uint32_t idleIndex = 0;
    report.RegisterModule("Idle", &idleIndex, false, false, 1, nullptr);
    EXPECT_EQ(idleIndex, 1u);
    ASSERT_TRUE(report.WriteReport(Path("Mem.txt").c_str(), 0, nullptr, 0, 0, 0, 0, false, nullptr, 0));
    const std::string summary = nDiagnosticsTest::ReadFile(Path("MemoryReport1.txt"));
    EXPECT_NE(summary.find("Idle                         +0.00000MB         +0.00000MB       0        0.0"),
              std::string::npos)
        << summary;
}

TEST_F(MemoryReportFixture, CallStackTokenWritesOneLinePerFrame)
{
    gNextStack = {0x100, 0x200};
    cJBString text;
    report.WriteCallStack(text, 0, 10, false);
    EXPECT_STREQ(text.ToChar(), "Game.cpp(1): Function1\nGame.cpp(2): Function2\n");

    gExportedReport = &report;
    nYXLog::cYXLogFormatterPresets presets;
    presets.Set("Stack", "%R");
    nYXLog::cLogClock clock;
    nYXLog::cYXLogFormatterText formatter(&presets, &clock);
    formatter.SetFormat(nYXLog::kLogLevelAll, "Stack");
    nYXLog::cYXLogRecord record;
    record.Set(nYXLog::kLogLevelError, "G", "m", 0, 1, 0, 0, 0, 0, 0, nullptr, 0);
    EXPECT_STREQ(formatter.Format(record).ToChar(), "Game.cpp(1): Function1\nGame.cpp(2): Function2\n");
    gExportedReport = nullptr;
    EXPECT_STREQ(formatter.Format(record).ToChar(), "");
}
