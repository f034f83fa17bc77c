// Want targets, want instances and want histories: equality and matching
// rules, stamps, and the saved forms of every version.

#include "QV/QVMirlD/QVWantHistory.h"
#include "QV/QVMirlD/QVWantInstance.h"
#include "QV/QVMirlD/QVWantNode.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVCommon/QVGlobals.h"

#include <gtest/gtest.h>

#include <map>

using nQVMirlTest::cByteIStream;
using nQVMirlTest::cByteOStream;
using nQVMirlTest::tBytes;

namespace {

class cWantTestDefinition : public cJBUnknownT<cJBCountPlain, cIQVWantDefinition> {
public:
    explicit cWantTestDefinition(uint32_t id) : mID(id) {}

    uint32_t GetID() override { return mID; }
    void GetName(cIYXString& out) override { out.FromChar("want"); }
    void GetCategory(cIYXString& out) override { out.FromChar(""); }
    int32_t GetScore() override { return mScore; }
    int32_t GetInfluence() override { return mInfluence; }
    bool IsFear() override { return false; }
    int32_t GetLevel() override { return 0; }
    cYXPersistResourceKey GetPrimaryIcon() override { return QVWantIconKey(0x100); }
    cYXPersistResourceKey GetSecondaryIcon() override { return QVWantIconKey(0x200); }
    void GetText(int32_t, cIYXString& out) override { out.FromChar(""); }
    void GetCheckTree(cIYXString& out) override { out.FromChar(""); }
    void GetFeedbackTree(cIYXString& out) override { out.FromChar(""); }
    void GetMirlArrayTree(cIYXString& out) override { out.FromChar(""); }
    int32_t GetObjectType() override { return 0; }
    int32_t GetIntegerOperator() override { return mOperator; }
    int32_t GetIntegerMultiplier() override { return 1; }
    uint32_t GetGameVersionFlags() override { return 1; }
    void WriteProperties(cIYXPropertySetString&) override {}
    void ReadProperties(cIYXPropertySetString&) override {}

    uint32_t mID;
    int32_t mScore = 0;
    int32_t mInfluence = 0;
    int32_t mOperator = 0;
};

// Forwards definition lookups to its table and keeps a manual clock.
class cWantTestSimulator : public cJBUnknownT<cJBCountPlain, cIQVWantSimulator> {
public:
    cIQVWantDefinition* FindWantDefinition(uint32_t wantId) override
    {
        const auto found = mDefinitions.find(wantId);
        return found == mDefinitions.end() ? nullptr : static_cast<cIQVWantDefinition*>(found->second);
    }
    int32_t GetClock() override { return mClock; }
    cYXPersistResourceKey GetCategoryPrimaryIcon(int32_t category) override
    {
        return QVWantIconKey(category == 7 ? 0x777 : 0);
    }
    cYXPersistResourceKey GetCategorySecondaryIcon(int32_t) override { return QVWantIconKey(0); }
    void FlushUpdates() override {}
    void QueueUpdate(int16_t, int32_t) override {}

    cWantTestDefinition& Define(uint32_t wantId)
    {
        mDefinitions[wantId] = new cWantTestDefinition(wantId);
        return *mDefinitions[wantId];
    }

    std::map<uint32_t, cJBAutoRefCount<cWantTestDefinition>> mDefinitions;
    int32_t mClock = 0;
};

class cWantTestNode : public cQVWantNode {
public:
    cIQVWantDefinition* GetWantDefinition() override { return mDefinition; }
    int32_t GetScore() override { return 11; }
    int32_t GetInfluence() override { return 12; }
    bool Matches(cIQVWantInstance* instance) override { return instance->GetSubject().value != 99; }

    cJBAutoRefCount<cIQVWantDefinition> mDefinition;
};

WantTarget WantTestSubject(int32_t kind, int32_t subject, int32_t value)
{
    WantTarget target;
    InitWantTarget(target);
    target.kind = kind;
    target.subject = subject;
    target.value = value;
    return target;
}

cJBAutoRefCount<cQVWantInstance> WantTestInstance(int32_t kind, int32_t subject, int32_t count, uint32_t wantId = 0x2a,
                                                  int16_t personId = 5)
{
    return cJBAutoRefCount<cQVWantInstance>(
        new cQVWantInstance(personId, wantId, WantTestSubject(kind, subject, count), nullptr, nullptr));
}

class QVWants : public ::testing::Test {
protected:
    void SetUp() override
    {
        mGame = &nQVMirlTest::TestGame();
        mGame->globals->SetWantSimulator(static_cast<cIQVWantSimulator*>(mSimulator));
    }
    void TearDown() override { mGame->globals->SetWantSimulator(nullptr); }

    nQVMirlTest::sTestGame* mGame = nullptr;
    cJBAutoRefCount<cWantTestSimulator> mSimulator{new cWantTestSimulator()};
};

} // namespace

TEST(WantTarget, EqualityFollowsTheKind)
{
    struct {
        const char* name;
        WantTarget a;
        WantTarget b;
        bool equal;
    } const cases[] = {
        {"kind 0 ignores the subject", {0, 1, 5}, {0, 2, 5}, true},
        {"kind 0 compares values", {0, 1, 5}, {0, 1, 6}, false},
        {"kind 1 keeps the low 16 bits", {1, 0x10003, 5}, {1, 0x20003, 5}, true},
        {"kind 2 keeps all 32 bits", {2, 0x10003, 5}, {2, 0x20003, 5}, false},
        {"values keep 16 bits", {2, 9, 0x10005}, {2, 9, 5}, true},
        {"kinds differ", {2, 9, 5}, {3, 9, 5}, false},
        {"kind 7 is never equal", {7, 9, 5}, {7, 9, 5}, false},
        {"a negative kind is never equal", {-1, 0, 0}, {-1, 0, 0}, false},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(WantTargetsEqual(row.a, row.b), row.equal) << row.name;
    }
}

TEST_F(QVWants, InstancesWriteVersionTenAndReadEveryOlderForm)
{
    cJBAutoRefCount<cQVWantInstance> instance = WantTestInstance(0, 0, 3);
    instance->SetStamp(100);
    instance->SetScore(10);
    cByteOStream out;
    ASSERT_TRUE(instance->Write(out));
    EXPECT_EQ(out.mBytes, (tBytes{0x0a, 0, 0, 0, 5, 0, 0x2a, 0, 0, 0, 0, 3, 0, 0x64, 0, 0, 0,
                                  0x0a, 0, 0, 0, 0, 0, 0, 0, 0}));

    // A badge GUID round-trips at version 10.
    cJBAutoRefCount<cQVWantInstance> badge = WantTestInstance(6, static_cast<int32_t>(0x905fdbb5), 2);
    badge->SetLocked(true);
    cByteOStream badgeOut;
    ASSERT_TRUE(badge->Write(badgeOut));
    EXPECT_EQ(badgeOut.mBytes.size(), 30u);
    cJBAutoRefCount<cQVWantInstance> back(new cQVWantInstance());
    cByteIStream badgeIn(badgeOut.mBytes);
    ASSERT_TRUE(back->Read(badgeIn));
    EXPECT_TRUE(back->IsSame(badge));
    EXPECT_EQ(back->GetSubjectGUID(), 0x905fdbb5u);
    EXPECT_EQ(back->GetBadgeRank(), 2);
    EXPECT_TRUE(back->IsLocked());

    // Older forms: version 9 names a badge by its code; version 3 keeps half
    // the stamp and no score, which then comes from the definition.
    mSimulator->Define(0x2a).mScore = 40;
    tBytes version9;
    nQVMirlTest::AppendU32(version9, 9);
    nQVMirlTest::AppendU16(version9, 5);
    nQVMirlTest::AppendU32(version9, 0x2a);
    version9.push_back(6);
    nQVMirlTest::AppendU16(version9, 3);
    nQVMirlTest::AppendU16(version9, 4);
    for (const uint32_t word : {7u, 8u, 9u}) {
        nQVMirlTest::AppendU32(version9, word);
    }
    version9.push_back(0);
    cByteIStream in9(version9);
    cJBAutoRefCount<cQVWantInstance> old9(new cQVWantInstance());
    ASSERT_TRUE(old9->Read(in9));
    EXPECT_EQ(old9->GetSubjectGUID(), 0x505fdbc6u);
    EXPECT_EQ(old9->GetBadgeRank(), 4);
    EXPECT_EQ(old9->GetStamp(), 7);
    EXPECT_EQ(old9->GetScore(), 8);
    EXPECT_EQ(old9->GetInfluence(), 9);
    EXPECT_EQ(in9.Left(), 0u);

    tBytes version3;
    nQVMirlTest::AppendU32(version3, 3);
    nQVMirlTest::AppendU16(version3, 5);
    nQVMirlTest::AppendU32(version3, 0x2a);
    version3.push_back(0);
    nQVMirlTest::AppendU32(version3, 50);
    cByteIStream in3(version3);
    cJBAutoRefCount<cQVWantInstance> old3(new cQVWantInstance());
    ASSERT_TRUE(old3->Read(in3));
    EXPECT_EQ(old3->GetStamp(), 100);
    EXPECT_EQ(old3->GetScore(), 40);
    EXPECT_EQ(in3.Left(), 0u);

    // A later version, and a record cut short, fail.
    tBytes version11;
    nQVMirlTest::AppendU32(version11, 11);
    cByteIStream in11(version11);
    EXPECT_FALSE(cJBAutoRefCount<cQVWantInstance>(new cQVWantInstance())->Read(in11));
    cByteIStream cut(tBytes(out.mBytes.begin(), out.mBytes.end() - 1));
    EXPECT_FALSE(cJBAutoRefCount<cQVWantInstance>(new cQVWantInstance())->Read(cut));
}

TEST_F(QVWants, StoredInstancesMatchEventsByKind)
{
    cWantTestDefinition& want = mSimulator->Define(0x2a);
    struct {
        const char* name;
        int32_t op;
        WantTarget stored;
        WantTarget event;
        bool matches;
    } const cases[] = {
        {"count below the stored one", 2, {0, 0, 5}, {0, 0, 3}, true},
        {"count equal to the stored one", 2, {0, 0, 5}, {0, 0, 5}, false},
        {"count above the stored one", 2, {0, 0, 5}, {0, 0, 7}, false},
        {"skill at any level", 2, {4, 9, 0}, {4, 9, 6}, true},
        {"another skill", 0, {4, 9, 0}, {4, 10, 6}, false},
        {"skill at its level", 0, {4, 9, 3}, {4, 9, 3}, true},
        {"skill at another level", 0, {4, 9, 3}, {4, 9, 2}, false},
        {"any person", 1, {1, 0, 0}, {1, 44, 0}, true},
        {"another person", 1, {1, 43, 0}, {1, 44, 0}, false},
        {"object without a GUID", 1, {2, 0x1234, 0}, {2, 0, 0}, true},
        {"a category event of the category", 2, {3, 7, 5}, {3, 7, 9}, true},
        {"a category event of another category", 0, {3, 7, 5}, {3, 8, 5}, false},
        {"an object of an unknown kind", 0, {3, 7, 5}, {2, 0x1234, 5}, false},
        {"a badge of that rank", 0, {6, 0x10, 2}, {6, 0x10, 2}, true},
    };
    for (const auto& row : cases) {
        want.mOperator = row.op;
        const cJBAutoRefCount<cQVWantInstance> stored = WantTestInstance(row.stored.kind, row.stored.subject,
                                                                         row.stored.value);
        const cJBAutoRefCount<cQVWantInstance> event = WantTestInstance(row.event.kind, row.event.subject,
                                                                        row.event.value);
        EXPECT_EQ(stored->Matches(event), row.matches) << row.name;
    }
    // Another person's event, or a want without a definition, never matches.
    const cJBAutoRefCount<cQVWantInstance> stored = WantTestInstance(0, 0, 5);
    EXPECT_FALSE(stored->Matches(WantTestInstance(0, 0, 3, 0x2a, 6)));
    EXPECT_FALSE(WantTestInstance(0, 0, 5, 0x2b)->Matches(WantTestInstance(0, 0, 3, 0x2b)));

    // A refinement fills in a value or a count left 0.
    EXPECT_TRUE(WantTestInstance(4, 0, 0)->IsRefinedBy(WantTestInstance(4, 9, 0)));
    EXPECT_TRUE(WantTestInstance(4, 9, 0)->IsRefinedBy(WantTestInstance(4, 9, 2)));
    EXPECT_FALSE(WantTestInstance(4, 9, 2)->IsRefinedBy(WantTestInstance(4, 9, 2)));
    EXPECT_FALSE(WantTestInstance(0, 0, 0)->IsRefinedBy(WantTestInstance(0, 9, 0)));
}

TEST_F(QVWants, ScoresStateAndIconsComeFromTheNodeAndTheDefinition)
{
    cWantTestDefinition& want = mSimulator->Define(0x2a);
    want.mScore = 30;
    want.mInfluence = -4;
    EXPECT_EQ(WantTestInstance(0, 0, 1)->GetScore(), 30);
    EXPECT_EQ(WantTestInstance(0, 0, 1)->GetInfluence(), -4);
    cJBAutoRefCount<cWantTestNode> node(new cWantTestNode());
    const cJBAutoRefCount<cQVWantInstance> fromNode(
        new cQVWantInstance(5, 0x2a, WantTestSubject(0, 0, 1), node, nullptr));
    EXPECT_EQ(fromNode->GetScore(), 11);
    EXPECT_EQ(fromNode->GetInfluence(), 12);

    cJBAutoRefCount<cQVWantInstance> instance = WantTestInstance(0, 0, 1);
    for (const int32_t state : {1, 2, 0}) {
        instance->SetCheckState(state);
        EXPECT_EQ(instance->GetCheckState(), state);
    }
    instance->SetCheckState(1);
    instance->SetCheckState(7);
    EXPECT_EQ(instance->GetCheckState(), 1);

    struct {
        const char* name;
        WantTarget subject;
        uint32_t primary;
        uint32_t secondary;
    } const icons[] = {
        {"no subject needed", {0, 0, 0}, 0x100, 0x200},
        {"a person not named", {1, 0, 0}, 0x100, 0},
        {"a skill level", {4, 9, 3}, 0x100, 0xc0050415},
        {"a career level 20", {5, 0x30, 20}, 0x100, 0xc0050455},
        {"a level without an icon", {5, 0x30, 11}, 0x100, 0x200},
        {"a category with its own icon", {3, 7, 0}, 0x777, 0x200},
    };
    for (const auto& row : icons) {
        const cJBAutoRefCount<cQVWantInstance> shown =
            WantTestInstance(row.subject.kind, row.subject.subject, row.subject.value);
        EXPECT_EQ(shown->GetPrimaryIcon(), QVWantIconKey(row.primary)) << row.name;
        EXPECT_EQ(shown->GetSecondaryIcon(), QVWantIconKey(row.secondary)) << row.name;
    }
    EXPECT_EQ(WantTestInstance(0, 0, 1, 0x77)->GetPrimaryIcon(), QVWantIconKey(0));
}

TEST_F(QVWants, HistoryStampsFollowTheClock)
{
    cQVWantAchievementHistory history;
    mSimulator->mClock = 1000;
    history.ResetClock();
    EXPECT_EQ(history.NextStamp(), 1);
    EXPECT_EQ(history.NextStamp(), 2);
    mSimulator->mClock += 100;
    EXPECT_EQ(history.NextStamp(), 102);
    EXPECT_EQ(history.AdvanceCounter(), 102);

    // A stamped instance moves the counter and keeps its stamp.
    history.SetCounter(10);
    cJBAutoRefCount<cQVWantInstance> stamped = WantTestInstance(0, 0, 1);
    stamped->SetStamp(500);
    history.Add(stamped);
    EXPECT_EQ(history.GetCounter(), 500);
    EXPECT_EQ(stamped->GetStamp(), 500);
    cJBAutoRefCount<cQVWantInstance> fresh = WantTestInstance(0, 0, 2);
    history.Add(fresh);
    EXPECT_EQ(fresh->GetStamp(), 501);

    // Lookups skip expired instances; a node adds its own acceptance.
    mSimulator->Define(0x2a);
    cJBAutoRefCount<cWantTestNode> node(new cWantTestNode());
    node->mDefinition = static_cast<cIQVWantDefinition*>(static_cast<cWantTestDefinition*>(mSimulator->mDefinitions[0x2a]));
    cJBAutoRefCount<cQVWantInstance> refused = WantTestInstance(0, 0, 99);
    history.Add(refused);
    fresh->SetExpired(true);
    tQVWantInstanceList found;
    history.FindMatching(node, found);
    EXPECT_EQ(found.size(), 1u);
    found.clear();
    history.FindByWantID(0x2a, found);
    EXPECT_EQ(found.size(), 2u);
    found.clear();
    history.CollectAll(found, true);
    EXPECT_EQ(found.size(), 3u);
}

TEST_F(QVWants, HistoriesSaveTheirEntriesAndReadWhatTheRecordHolds)
{
    // An entry made by a lookup is saved with no instances.
    cQVWantAchievementHistory empty;
    tQVWantInstanceList none;
    empty.FindByWantID(42, none);
    cByteOStream out;
    ASSERT_TRUE(empty.Write(out));
    EXPECT_EQ(out.mBytes, (tBytes{2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x2a, 0, 0, 0, 0, 0, 0, 0}));

    // A version-1 record's counter follows its stamps; an instance of an
    // unknown want is dropped.
    mSimulator->Define(0x2a);
    const auto instanceBytes = [](uint32_t wantId, int32_t stamp) {
        cJBAutoRefCount<cQVWantInstance> instance = WantTestInstance(0, 0, 1, wantId);
        instance->SetStamp(stamp);
        cByteOStream bytes;
        instance->Write(bytes);
        return bytes.mBytes;
    };
    tBytes version1;
    nQVMirlTest::AppendU32(version1, 1);
    nQVMirlTest::AppendU32(version1, 2);
    for (const uint32_t wantId : {0x2au, 0x2bu}) {
        nQVMirlTest::AppendU32(version1, wantId);
        nQVMirlTest::AppendU32(version1, 2);
        for (const int32_t stamp : {40, 70}) {
            const tBytes bytes = instanceBytes(wantId, wantId == 0x2a ? stamp : stamp + 100);
            version1.insert(version1.end(), bytes.begin(), bytes.end());
        }
    }
    cQVWantAchievementHistory history;
    cByteIStream in(version1);
    ASSERT_TRUE(history.Read(in));
    EXPECT_EQ(history.GetCounter(), 70);
    tQVWantInstanceList all;
    history.CollectAll(all, true);
    EXPECT_EQ(all.size(), 2u);

    // A record that claims every entry there could be but ends after one
    // instance keeps that instance and answers false.
    tBytes cut;
    nQVMirlTest::AppendU32(cut, 2);
    nQVMirlTest::AppendU32(cut, 0);
    nQVMirlTest::AppendU32(cut, 0xffffffff);
    nQVMirlTest::AppendU32(cut, 0x2a);
    nQVMirlTest::AppendU32(cut, 0xffffffff);
    const tBytes one = instanceBytes(0x2a, 5);
    cut.insert(cut.end(), one.begin(), one.end());
    cQVWantAchievementHistory damaged;
    cByteIStream cutIn(cut);
    EXPECT_FALSE(damaged.Read(cutIn));
    all.clear();
    damaged.CollectAll(all, true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->GetStamp(), 5);

    // A later version changes nothing.
    tBytes version3;
    nQVMirlTest::AppendU32(version3, 3);
    cByteIStream in3(version3);
    EXPECT_FALSE(damaged.Read(in3));
    all.clear();
    damaged.CollectAll(all, true);
    EXPECT_EQ(all.size(), 1u);
}
