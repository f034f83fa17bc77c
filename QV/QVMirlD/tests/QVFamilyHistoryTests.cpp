// Household statistics histories: the bound of 256 snapshots, the stored
// form in its current and older layouts, damaged records and the
// tab-separated table.

#include "QV/QVMirlD/QVFamilyHistory.h"

#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace nQVMirlTest;

namespace {

cIQVFamilyHistory::cFamilyStat MakeStat(int16_t lot)
{
    cIQVFamilyHistory::cFamilyStat stat;
    stat.mLot = lot;
    stat.mMembers = 4;
    stat.mAdultMales = 1;
    stat.mKidFemales = 2;
    stat.mObjectsValue = 70000;
    stat.mArchitectureValue = -40000;
    stat.mHouseSquareFeet = 900;
    stat.mIncome = 123456;
    stat.mMiscSpending = -5;
    stat.mFunds = 20000;
    stat.mHighestAspiration = 3000;
    stat.mLowestAspiration = -200;
    stat.mAgingOn = true;
    stat.mOnCommunityLot = true;
    stat.mCheats = {"a", "b"};
    stat.mFriends = 7;
    return stat;
}

tBytes HistoryHeader(uint32_t version, uint32_t count)
{
    tBytes bytes;
    AppendU32(bytes, 0x46414d68);
    AppendU32(bytes, version);
    AppendU32(bytes, 0);
    bytes.push_back(0);
    AppendU32(bytes, count);
    return bytes;
}

std::vector<cIQVFamilyHistory::cFamilyStat> StatsOf(cQVFamilyHistory& history)
{
    std::vector<cIQVFamilyHistory::cFamilyStat> stats;
    history.GetStats(stats);
    return stats;
}

} // namespace

TEST(FamilyHistory, KeepsTheNewest256Snapshots)
{
    cJBAutoRefCount<cQVFamilyHistory> history(new cQVFamilyHistory());
    for (int16_t lot = 1; lot <= 257; ++lot) {
        history->AddStat(MakeStat(lot));
    }
    const std::vector<cIQVFamilyHistory::cFamilyStat> stats = StatsOf(*history);
    ASSERT_EQ(256u, stats.size());
    EXPECT_EQ(2, stats.front().mLot);
    EXPECT_EQ(257, stats.back().mLot);

    // GetStats appends to what the caller holds.
    std::vector<cIQVFamilyHistory::cFamilyStat> more(1);
    history->GetStats(more);
    EXPECT_EQ(257u, more.size());
}

TEST(FamilyHistory, WritesTheCurrentLayoutAndReadsItBack)
{
    cJBAutoRefCount<cQVFamilyHistory> history(new cQVFamilyHistory());
    history->AddStat(MakeStat(5));
    history->AddStat(cIQVFamilyHistory::cFamilyStat());
    cByteOStream out;
    ASSERT_TRUE(history->Write(out));
    const tBytes header = HistoryHeader(86, 2);
    ASSERT_GE(out.mBytes.size(), header.size());
    EXPECT_EQ(header, tBytes(out.mBytes.begin(), out.mBytes.begin() + static_cast<long>(header.size())));
    // 83 bytes a snapshot, plus each cheat's length byte and text.
    EXPECT_EQ(header.size() + 83 + 2 * 2 + 83, out.mBytes.size());

    cJBAutoRefCount<cQVFamilyHistory> copy(new cQVFamilyHistory());
    cByteIStream in(out.mBytes);
    ASSERT_TRUE(copy->Read(in));
    EXPECT_EQ(0u, in.Left());
    const std::vector<cIQVFamilyHistory::cFamilyStat> stats = StatsOf(*copy);
    ASSERT_EQ(2u, stats.size());
    EXPECT_EQ(MakeStat(5), stats[0]);
    EXPECT_EQ(cIQVFamilyHistory::cFamilyStat(), stats[1]);
}

TEST(FamilyHistory, ReadsOlderLayouts)
{
    // One snapshot per version, written field by field as that version
    // stored it: values 16-bit up to version 40, spending 16-bit at version
    // 0, no scores, options or cheats before version 78.
    struct sCase {
        uint32_t version;
        bool wideValues;
        bool wideSpending;
    };
    const sCase cases[] = {{0, false, false}, {40, false, true}, {41, true, true}, {77, true, true}};
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.version);
        tBytes bytes = HistoryHeader(test.version, 1);
        for (uint16_t value = 1; value <= 8; ++value) {
            AppendU16(bytes, value);
        }
        for (const int32_t value : {-3, 50000}) {
            if (test.wideValues) {
                AppendU32(bytes, static_cast<uint32_t>(value));
            } else {
                AppendU16(bytes, static_cast<uint16_t>(value));
            }
        }
        AppendU16(bytes, 900);
        AppendU16(bytes, 30);
        for (int reserved = 0; reserved < 5; ++reserved) {
            AppendU16(bytes, 0xffff);
        }
        for (int32_t spending = -1; spending >= -6; --spending) {
            if (test.wideSpending) {
                AppendU32(bytes, static_cast<uint32_t>(spending));
            } else {
                AppendU16(bytes, static_cast<uint16_t>(spending));
            }
        }
        AppendU32(bytes, 70000);
        AppendU32(bytes, 80000);
        AppendU16(bytes, 12);

        cJBAutoRefCount<cQVFamilyHistory> history(new cQVFamilyHistory());
        cByteIStream in(bytes);
        ASSERT_TRUE(history->Read(in));
        EXPECT_EQ(0u, in.Left());
        const std::vector<cIQVFamilyHistory::cFamilyStat> stats = StatsOf(*history);
        ASSERT_EQ(1u, stats.size());
        const cIQVFamilyHistory::cFamilyStat& stat = stats[0];
        EXPECT_EQ(1, stat.mLot);
        EXPECT_EQ(8, stat.mObjects);
        EXPECT_EQ(-3, stat.mObjectsValue);
        EXPECT_EQ(test.wideValues ? 50000 : static_cast<int16_t>(50000), stat.mArchitectureValue);
        EXPECT_EQ(30, stat.mHouseSize);
        EXPECT_EQ(-1, stat.mIncome);
        EXPECT_EQ(-6, stat.mMiscSpending);
        EXPECT_EQ(70000, stat.mArchitectureSpending);
        EXPECT_EQ(80000, stat.mFunds);
        EXPECT_EQ(12, stat.mFriends);
        EXPECT_EQ(0, stat.mHighestAspiration);
        EXPECT_FALSE(stat.mAgingOn);
        EXPECT_TRUE(stat.mCheats.empty());
    }
}

TEST(FamilyHistory, DamagedRecordsFailAndKeepWholeSnapshots)
{
    // A huge count over an empty body fails at once.
    {
        cJBAutoRefCount<cQVFamilyHistory> history(new cQVFamilyHistory());
        cByteIStream in(HistoryHeader(86, 0xffffffff));
        EXPECT_FALSE(history->Read(in));
        EXPECT_TRUE(StatsOf(*history).empty());
    }
    // A cheat count of 0xFFFFFFFF in the second snapshot keeps the first.
    {
        cJBAutoRefCount<cQVFamilyHistory> source(new cQVFamilyHistory());
        source->AddStat(MakeStat(1));
        source->AddStat(cIQVFamilyHistory::cFamilyStat());
        cByteOStream out;
        source->Write(out);
        tBytes bytes = out.mBytes;
        bytes.resize(bytes.size() - 4);
        AppendU32(bytes, 0xffffffff);
        cJBAutoRefCount<cQVFamilyHistory> history(new cQVFamilyHistory());
        cByteIStream in(bytes);
        EXPECT_FALSE(history->Read(in));
        const std::vector<cIQVFamilyHistory::cFamilyStat> stats = StatsOf(*history);
        ASSERT_EQ(1u, stats.size());
        EXPECT_EQ(MakeStat(1), stats[0]);
    }
}

TEST(FamilyHistory, DumpsATabSeparatedTable)
{
    cJBAutoRefCount<cQVFamilyHistory> history(new cQVFamilyHistory());
    history->AddStat(MakeStat(5));
    const std::string path = nQmTest::MakeTempFolder("history") + "/stats.txt";
    ASSERT_TRUE(history->DumpToFile(cJBString(path.c_str())));

    std::ifstream file(path);
    std::string header;
    std::string row;
    ASSERT_TRUE(std::getline(file, header));
    ASSERT_TRUE(std::getline(file, row));
    EXPECT_EQ(0u, header.find("Lot#\t#Members\t#Adult Males\t"));
    EXPECT_NE(std::string::npos, header.find("\t$Funds\t#Friends\tMax Aspiration Score\t"));
    EXPECT_EQ(header.size() - std::string("On Community Lot\tCheats Used\t").size(), header.find("On Community Lot"));
    EXPECT_EQ(0u, row.find("5\t4\t1\t0\t0\t2\t0\t0\t70000\t-40000\t900\t0\t123456\t"));
    EXPECT_NE(std::string::npos, row.find("\t20000\t7\t3000\t-200\t1\t0\t1\ta. b. \t"));
    EXPECT_EQ(row.size() - std::string("a. b. \t").size(), row.find("a. b. \t"));

    // A folder cannot be opened as the file.
    EXPECT_FALSE(history->DumpToFile(cJBString(nQmTest::MakeTempFolder("history").c_str())));
}
