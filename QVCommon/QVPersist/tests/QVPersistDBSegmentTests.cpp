// The game's package segment: its rollback point over the package, key
// translations in both directions (and through the stored index), the
// pass-through record, type codes, and a new package that a rollback leaves
// empty going away.

#include "QVCommon/QVPersist/QVPersistDBSegment.h"

#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Persist/YXPersistResourceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nQVPersistTest;

namespace {

const cYXPersistResourceKey kBefore(0x10, 0x20, 1, 0);
const cYXPersistResourceKey kDuring(0x10, 0x20, 2, 0);
const cYXPersistResourceKey kLarge(0x10, 0x20, 3, 0);

// A game package over a fresh file, open for reading and writing.
struct cOpenPackage {
    explicit cOpenPackage(const std::string& name = "a.package") : path(FreshPath(name))
    {
        segment = NewPackageSegment(path);
        EXPECT_TRUE(segment->Open(true, true));
    }

    cIYXPersistDBSegment& Db() { return *segment->AsDBSegment(); }

    std::string path;
    cJBAutoRefCount<tQVPersistPackageSegment> segment;
};

uint32_t HoleBytes(cIYXDBSegmentPackedFile& package)
{
    uint32_t count = 0;
    uint32_t bytes = 0;
    package.GetHoleStatistics(count, bytes);
    return bytes;
}

} // namespace

TEST(PackageSegmentRollback, WritesBeforeTheRollbackPointSurviveAndLaterOnesGo)
{
    cOpenPackage package;
    ASSERT_TRUE(Put(package.Db(), kBefore, "kept"));
    ASSERT_TRUE(package.segment->BeginRollback());
    EXPECT_TRUE(package.segment->IsRollbackActive());
    ASSERT_TRUE(Put(package.Db(), kDuring, "dropped"));
    EXPECT_EQ("dropped", Get(package.Db(), kDuring));
    EXPECT_FALSE(package.segment->IsUnmodified());

    EXPECT_TRUE(package.segment->Rollback(false));
    EXPECT_FALSE(package.segment->IsRollbackActive());
    EXPECT_EQ("kept", Get(package.Db(), kBefore));
    EXPECT_EQ("-", Get(package.Db(), kDuring));
    package.segment->Close();
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{kBefore}), StoredKeys(package.path));
}

TEST(PackageSegmentRollback, FlushesWaitForTheCommitAndClosingCommits)
{
    cOpenPackage package;
    ASSERT_TRUE(package.segment->BeginRollback());
    ASSERT_TRUE(Put(package.Db(), kDuring, "pending"));
    EXPECT_TRUE(package.Db().Flush());
    EXPECT_TRUE(StoredKeys(package.path).empty()) << "a flush during the rollback writes nothing";

    EXPECT_TRUE(package.segment->CommitRollback());
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{kDuring}), StoredKeys(package.path));
    EXPECT_TRUE(package.segment->IsUnmodified());

    ASSERT_TRUE(package.segment->BeginRollback());
    ASSERT_TRUE(Put(package.Db(), kBefore, "also"));
    package.segment->Close();
    EXPECT_FALSE(package.segment->IsRollbackActive());
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{kBefore, kDuring}), StoredKeys(package.path));
}

TEST(PackageSegmentRollback, RollbackAnswersWithoutAnOpenRollback)
{
    cOpenPackage package;
    EXPECT_FALSE(package.segment->Rollback(false));
    EXPECT_TRUE(package.segment->Rollback(true));
    ASSERT_TRUE(package.segment->BeginRollback());
    EXPECT_TRUE(package.segment->Rollback(true)) << "already committed: nothing to do";
    EXPECT_TRUE(package.segment->IsRollbackActive());
}

TEST(PackageSegmentRollback, BeginningAgainMovesTheRollbackPoint)
{
    cOpenPackage package;
    ASSERT_TRUE(package.segment->BeginRollback());
    ASSERT_TRUE(Put(package.Db(), kBefore, "first"));
    ASSERT_TRUE(package.segment->BeginRollback());
    ASSERT_TRUE(Put(package.Db(), kDuring, "second"));
    EXPECT_TRUE(package.segment->Rollback(false));
    EXPECT_EQ("first", Get(package.Db(), kBefore));
    EXPECT_EQ("-", Get(package.Db(), kDuring));
}

TEST(PackageSegmentRollback, CompactionAskedForDuringARollbackWaitsForACommit)
{
    cOpenPackage package;
    // Automatic compaction stays out of the way; freed space is still
    // reused only after the next flush, which rollbacks need.
    package.segment->SetCompactionThreshold(1000.0f);
    ASSERT_TRUE(Put(package.Db(), kBefore, "small"));
    ASSERT_TRUE(Put(package.Db(), kLarge, std::string(4000, 'x')));
    ASSERT_TRUE(package.Db().Flush());
    ASSERT_TRUE(package.Db().DeleteRecord(kLarge));
    ASSERT_TRUE(package.Db().Flush());
    const uint32_t holes = HoleBytes(*package.segment);
    ASSERT_GT(holes, 0u);

    ASSERT_TRUE(package.segment->BeginRollback());
    EXPECT_TRUE(package.segment->Compact());
    EXPECT_EQ(holes, HoleBytes(*package.segment));
    // A rollback keeps the request for a later commit.
    EXPECT_TRUE(package.segment->Rollback(false));
    EXPECT_EQ(holes, HoleBytes(*package.segment));

    ASSERT_TRUE(package.segment->BeginRollback());
    EXPECT_TRUE(package.segment->CommitRollback());
    EXPECT_EQ(0u, HoleBytes(*package.segment));
    EXPECT_EQ("small", Get(package.Db(), kBefore));
}

TEST(PackageSegmentRollback, ANewPackageLeftEmptyByARollbackIsRemoved)
{
    const nFrameworkTest::cChildResult result = nFrameworkTest::RunInChild([] {
        cYXFramework frameWork;
        YXSetFrameWork(&frameWork);
        cYXPersistResourceManager* const manager = new cYXPersistResourceManager();
        manager->AddRef();
        frameWork.AddSystemService(manager);

        int failures = 0;
        for (const bool withEarlierRecord : {false, true}) {
            cOpenPackage package(withEarlierRecord ? "kept.package" : "new.package");
            if (withEarlierRecord) {
                Put(package.Db(), kBefore, "kept");
            }
            manager->RegisterDBSegment(package.segment->AsDBSegment());
            package.segment->SetRemoveIfEmpty(true);
            package.segment->BeginRollback();
            Put(package.Db(), kDuring, "dropped");
            const bool rolledBack = package.segment->Rollback(false);
            const bool onDisk = cJBFile::Exists(cJBString(package.path.c_str()));
            const bool registered = manager->IsDBSegmentRegistered(package.segment->AsDBSegment());
            nFrameworkTest::Trace(std::string(withEarlierRecord ? "kept" : "new") + (rolledBack ? " rolled back" : "") +
                                  (onDisk ? " on disk" : "") + (registered ? " registered" : "") +
                                  (package.segment->IsOpen() ? " open" : ""));
            manager->UnregisterDBSegment(package.segment->AsDBSegment());
        }
        frameWork.RemoveSystemService(manager);
        manager->Release();
        YXSetFrameWork(nullptr);
        return failures;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(0, result.exitCode);
    EXPECT_EQ((std::vector<std::string>{"new rolled back", "kept rolled back on disk registered open"}),
              result.trace);
}

TEST(PackageSegmentKeys, TranslationsMapBetweenStoredAndRunTimeGroups)
{
    cOpenPackage package;
    package.segment->AddLoadKeyTranslation(new cQVKeyXlate(kQVPersistOwnGroup, 0x12345678));
    const struct {
        cYXPersistResourceKey in;
        bool applies;
        cYXPersistResourceKey expected;
    } cases[] = {
        {{1, kQVPersistOwnGroup, 2, 3}, true, {1, 0x12345678, 2, 3}},
        {{1, 0x55, 2, 3}, false, {1, 0x55, 2, 3}},
    };
    for (const auto& entry : cases) {
        cYXPersistResourceKey out(9, 9, 9, 9);
        EXPECT_EQ(entry.applies, package.segment->TranslateKeyForLoad(entry.in, &out)) << entry.in;
        EXPECT_EQ(entry.expected, out) << entry.in;
    }
    // Nothing in the save direction.
    cYXPersistResourceKey out;
    EXPECT_FALSE(package.segment->TranslateKeyForSave({1, kQVPersistOwnGroup, 2, 3}, &out));
    EXPECT_EQ(cYXPersistResourceKey(1, kQVPersistOwnGroup, 2, 3), out);
}

TEST(PackageSegmentKeys, TheTranslationAddedLastDecides)
{
    cOpenPackage package;
    package.segment->AddLoadKeyTranslation(new cQVKeyXlate(kQVPersistOwnGroup, 0x111));
    package.segment->AddLoadKeyTranslation(new cQVKeyXlate(kQVPersistOwnGroup, 0x222));
    cYXPersistResourceKey key(1, kQVPersistOwnGroup, 2, 3);
    EXPECT_TRUE(package.segment->TranslateKeyForLoad(key, &key));
    EXPECT_EQ(0x222u, key.mGroup);
}

TEST(PackageSegmentKeys, StoredKeysOfTheOwnGroupUseThePlaceholderAndCloseForgetsTheTranslations)
{
    const std::string path = FreshPath("own.package");
    const cYXPersistResourceKey storedOld(7, kQVPersistOwnGroup, 1, 0);
    const cYXPersistResourceKey storedAlternate(7, kQVPersistOwnGroupAlternate, 3, 0);
    WritePackage(path, {{storedOld, "old"}, {storedAlternate, "alternate"}});
    constexpr uint32_t kOwnGroup = 0x7f000042;

    const cJBAutoRefCount<tQVPersistPackageSegment> segment = NewPackageSegment(path);
    // As the game resource system adds them, before the package opens.
    segment->AddLoadKeyTranslation(new cQVKeyXlate(kQVPersistOwnGroup, kOwnGroup));
    segment->AddSaveKeyTranslation(new cQVKeyXlate(kOwnGroup, kQVPersistOwnGroup));
    segment->AddLoadKeyTranslation(new cQVKeyXlate(kQVPersistOwnGroupAlternate, kOwnGroup));
    ASSERT_TRUE(segment->Open(true, true));
    cIYXPersistDBSegment& db = *segment->AsDBSegment();
    EXPECT_EQ("old", Get(db, {7, kOwnGroup, 1, 0}));
    EXPECT_EQ("alternate", Get(db, {7, kOwnGroup, 3, 0}));
    EXPECT_EQ("-", Get(db, storedOld));

    // Written after the last flush: the close stores it, translated, and
    // the whole index with it, the alternate placeholder giving way.
    ASSERT_TRUE(Put(db, {7, kOwnGroup, 2, 0}, "new"));
    ASSERT_TRUE(segment->Close());
    const std::vector<cYXPersistResourceKey> stored{storedOld, {7, kQVPersistOwnGroup, 2, 0},
                                                    {7, kQVPersistOwnGroup, 3, 0}};
    EXPECT_EQ(stored, StoredKeys(path));

    cYXPersistResourceKey out;
    EXPECT_FALSE(segment->TranslateKeyForLoad(storedOld, &out)) << "closing empties the lists";
    EXPECT_FALSE(segment->TranslateKeyForSave({7, kOwnGroup, 2, 0}, &out));
}

TEST(PackageSegmentKeys, APackageWithThePassThroughRecordKeepsEveryKey)
{
    const std::string path = FreshPath("through.package");
    WritePackage(path, {{{kQVPersistPassThroughType, 0, 0, 0}, ""}, {{7, kQVPersistOwnGroup, 1, 0}, "x"}});
    const cJBAutoRefCount<tQVPersistPackageSegment> segment = NewPackageSegment(path);
    ASSERT_TRUE(segment->Open(true, false));
    segment->AddLoadKeyTranslation(new cQVKeyXlate(kQVPersistOwnGroup, 0x12345678));
    for (const cYXPersistResourceKey& key : {cYXPersistResourceKey(1, kQVPersistOwnGroup, 2, 3),
                                             cYXPersistResourceKey(1, 0x55, 2, 3)}) {
        cYXPersistResourceKey out;
        EXPECT_TRUE(segment->TranslateKeyForLoad(key, &out)) << key;
        EXPECT_EQ(key, out);
        EXPECT_TRUE(segment->TranslateKeyForSave(key, &out)) << key;
        EXPECT_EQ(key, out);
    }
}

TEST(PackageSegmentAttributes, TypeCodesAndKeptNumbers)
{
    cOpenPackage package;
    tQVPersistPackageSegment& segment = *package.segment;
    EXPECT_EQ(-1, segment.GetTypeCode(0x53545223));
    EXPECT_TRUE(segment.SetTypeCode(0x53545223, 2));
    EXPECT_TRUE(segment.SetTypeCode(0x53545223, 3));
    EXPECT_EQ(3, segment.GetTypeCode(0x53545223));
    EXPECT_TRUE(segment.SetTypeCode(0x53545223, -1));
    EXPECT_FALSE(segment.SetTypeCode(0x53545223, -1)) << "nothing left to remove";
    EXPECT_EQ(-1, segment.GetTypeCode(0x53545223));

    segment.SetGroupID(0x7f001234);
    segment.SetSegmentKind(1);
    segment.SetNamespaceGroup(0xffffffff);
    segment.SetTypeCode(0xffffffff, 0);
    segment.Close();
    // Only the translations go with a close.
    EXPECT_EQ(0x7f001234u, segment.GetGroupID());
    EXPECT_EQ(1u, segment.GetSegmentKind());
    EXPECT_EQ(0, segment.GetTypeCode(0xffffffff));
    cIYXPersistDBSegmentNamespace* space = nullptr;
    ASSERT_TRUE(segment.AsDBSegment()->GetKeyTranslator(&space));
    EXPECT_EQ(0xffffffffu, space->GetNamespaceGroup()) << "the base segment reaches the same namespace";
    space->Release();
}

TEST(PackageSegmentAttributes, EveryFaceIsTheOneSegment)
{
    const cJBAutoRefCount<tQVPersistPackageSegment> segment = NewPackageSegment(FreshPath("faces.package"));
    const uint32_t ids[] = {kIID_cIQVPersistDBSegment, kIID_cIYXPersistDBSegmentNamespace,
                            kIID_cIQVPersistDBSegmentWithRollback, kIID_cIYXPersistDBSegment,
                            kIID_cIYXDBSegmentPackedFile};
    for (const uint32_t iid : ids) {
        void* face = nullptr;
        ASSERT_TRUE(segment->QueryInterface(iid, &face)) << std::hex << iid;
        // Each face leads back to the same segment.
        cIYXUnknown* const unknown = static_cast<cIYXUnknown*>(face);
        void* back = nullptr;
        ASSERT_TRUE(unknown->QueryInterface(kIID_cIYXPersistDBSegment, &back));
        EXPECT_EQ(static_cast<void*>(segment->AsDBSegment()), back) << std::hex << iid;
        static_cast<cIYXUnknown*>(back)->Release();
        unknown->Release();
    }
    EXPECT_EQ(segment->AsDBSegment(), segment->GetDBSegment());
}
