// The writing side of the game resource system: which segment a key is
// saved to, deleting, copying records, committing several segments
// together, the segment lock, and the persist contexts with the table that
// holds them.
//
// Each test that makes the system the process's resource manager runs in a
// child process: the service accessors keep the first one they find.

#include "QVCommon/QVPersist/QVPersistContext.h"
#include "QVCommon/QVPersist/QVPersistSystem.h"

#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "QVCommon/QVPersist/QVPersistDBSegmentDirectoryFiles.h"
#include "QVCommon/QVPersist/QVPersistResourceFactories.h"
#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace nQVPersistTest;
using nFrameworkTest::Trace;
using Lines = std::vector<std::string>;

namespace {

constexpr uint32_t kStringSetType = 0x53545223;  // 'STR#'
constexpr uint32_t kCatalogTextType = 0x43545353; // 'CTSS'
constexpr uint32_t kTextGroup = 0x7e5700a1;
constexpr uint32_t kOtherGroup = 0x7e5700a2;
constexpr uint32_t kPlainType = 0x7e5700b1;

// A resource that tracks its own modified state.
class cTrackedResource
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVPersistResource, kIID_cIQVPersistResource, kIID_cIYXPersistResource>> {
public:
    explicit cTrackedResource(const cYXPersistResourceKey& key, bool modified = false) : mKey(key), mModified(modified)
    {
    }
    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override
    {
        mKey = key;
        return true;
    }
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override { return mKey.mType = type, true; }
    bool SetGroup(uint32_t group) override { return mKey.mGroup = group, true; }
    bool SetInstance(uint32_t instance) override { return mKey.mInstance = instance, true; }
    uint32_t GetRefCount() override { return 1; }
    bool IsModified() override { return mModified; }
    void SetModified(bool modified) override { mModified = modified; }

    cYXPersistResourceKey mKey;
    bool mModified;
};

// A resource without a modified state of its own.
cJBAutoRefCount<cIYXPersistResource> PlainResource(const cYXPersistResourceKey& key)
{
    const cJBAutoRefCount<cYXPersistResource> resource(new cYXPersistResource());
    resource->SetKey(key);
    return cJBAutoRefCount<cIYXPersistResource>(resource);
}

std::string NameOf(cIYXPersistDBSegment* segment)
{
    cJBString path;
    segment->GetPath(path);
    std::string text(path.Data(), path.Strlen());
    while (!text.empty() && text.back() == '/') {
        text.pop_back();
    }
    return text.substr(text.rfind('/') + 1);
}

std::string Best(cQVPersistSystem& system, const cYXPersistResourceKey& key, bool groupOnly)
{
    cIYXPersistDBSegment* segment = nullptr;
    const bool found = groupOnly ? system.GetBestGroupSegmentForKey(key, kIID_cIYXPersistDBSegment,
                                                                    reinterpret_cast<void**>(&segment))
                                 : system.GetBestSegmentForKey(key, kIID_cIYXPersistDBSegment,
                                                               reinterpret_cast<void**>(&segment));
    if (!found) {
        return "-";
    }
    const std::string name = NameOf(segment);
    segment->Release();
    return name;
}

} // namespace

TEST(PersistContext, HeldEntriesKeepTheirStateAndGroupsGoTogether)
{
    const cJBAutoRefCount<cQVPersistContext> context(new cQVPersistContext());
    const cYXPersistResourceKey plainKey(kPlainType, kTextGroup, 1);
    const cYXPersistResourceKey trackedKey(kPlainType, kOtherGroup, 2);
    const cJBAutoRefCount<cTrackedResource> tracked(new cTrackedResource(trackedKey, true));

    EXPECT_FALSE(context->AddResource(nullptr, true, 0, 0));
    EXPECT_TRUE(context->AddResource(PlainResource(plainKey), false, 3, 0x5));
    // A second resource under a held key leaves the first entry as it was.
    EXPECT_FALSE(context->AddResource(PlainResource(plainKey), true, 9, 0x9));
    uint32_t flags = 0;
    bool modified = true;
    EXPECT_TRUE(context->GetFlags(plainKey, &flags));
    EXPECT_EQ(0x5u, flags);
    EXPECT_TRUE(context->IsModified(plainKey, &modified));
    EXPECT_FALSE(modified);

    // The resource's own state is taken on and then wins over the entry's.
    EXPECT_TRUE(context->AddResource(tracked, false, 0, 0));
    EXPECT_TRUE(context->IsModified(trackedKey, &modified));
    EXPECT_TRUE(modified);
    tracked->mModified = false;
    EXPECT_TRUE(context->IsModified(trackedKey, &modified));
    EXPECT_FALSE(modified);
    EXPECT_TRUE(context->SetModified(trackedKey, true));
    EXPECT_TRUE(tracked->mModified);

    void* object = nullptr;
    EXPECT_TRUE(context->QueryResource(trackedKey, kIID_cIQVPersistResource, &object));
    static_cast<cIQVPersistResource*>(object)->Release();

    const cYXPersistResourceKey missing(kPlainType, kTextGroup, 99);
    EXPECT_FALSE(context->SetFlags(missing, 1));
    EXPECT_FALSE(context->GetFlags(missing, &flags));
    EXPECT_FALSE(context->IsModified(missing, &modified));
    EXPECT_FALSE(context->SetModified(missing, true));
    EXPECT_FALSE(context->QueryResource(missing, kIID_cIYXPersistResource, &object));

    EXPECT_FALSE(context->RemoveGroup(0x7e5700ff));
    EXPECT_TRUE(context->RemoveGroup(kTextGroup));
    EXPECT_FALSE(context->HasResource(plainKey));
    EXPECT_TRUE(context->HasResource(trackedKey));
    EXPECT_TRUE(context->Clear());
    EXPECT_FALSE(context->HasResource(trackedKey));
}

namespace {

// Records the keys it is asked to save; the key of instance 13 fails.
class cTracingSaveSystem : public cQVPersistSystem {
public:
    bool SaveResourceToSegment(cIYXPersistResource* resource, cIYXPersistDBSegment*) override
    {
        const uint32_t instance = resource->GetInstance();
        Trace("save " + std::to_string(instance));
        return instance != 13;
    }
};

} // namespace

TEST(PersistContext, SavesModifiedEntriesWithinTheMaskLowestPriorityFirst)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        frame.Add(new cTracingSaveSystem());
        const cJBAutoRefCount<cQVPersistContext> context(new cQVPersistContext());
        struct {
            uint32_t instance;
            bool modified;
            int32_t priority;
            uint32_t flags;
        } const entries[] = {
            {5, true, 5, 0x1},         {1, true, -1, 0x3},  {13, true, 2, 0x0},
            {7, false, 0, 0x1},        {8, true, -5, 0x10}, {9, true, -9, 0xffffffff},
        };
        for (const auto& entry : entries) {
            context->AddResource(PlainResource({kPlainType, kTextGroup, entry.instance}), entry.modified,
                                 entry.priority, entry.flags);
        }
        Trace(std::string("modified within 0xf: ") + (context->SaveResources(false, 0xf) ? "all saved" : "failed"));
        bool modified = false;
        context->IsModified({kPlainType, kTextGroup, 5}, &modified);
        Trace(std::string("5 ") + (modified ? "modified" : "saved"));
        context->IsModified({kPlainType, kTextGroup, 13}, &modified);
        Trace(std::string("13 ") + (modified ? "modified" : "saved"));
        Trace(std::string("all within 0x1: ") + (context->SaveResources(true, 0x1) ? "all saved" : "failed"));

        context->ReleaseResources(0xf);
        std::string held = "held";
        for (const auto& entry : entries) {
            if (context->HasResource({kPlainType, kTextGroup, entry.instance})) {
                held += " " + std::to_string(entry.instance);
            }
        }
        Trace(held);
    });
    EXPECT_EQ((Lines{"save 1", "save 13", "save 5", "modified within 0xf: failed", "5 saved", "13 modified",
                     "save 7", "save 13", "save 5", "all within 0x1: failed", "held 8 9"}),
              trace);
}

TEST(PersistSaving, RatingsFollowTheTypeCodesAndTiesGoToPackages)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        cQVPersistSystem& system = *scope.mSystem;
        const cJBAutoRefCount<tQVPersistPackageSegment> strings =
            scope.Package("strings.package", {{{kStringSetType, kTextGroup, 301}, "s"}});
        // The codes a string package gets when it is opened.
        strings->SetTypeCode(kStringSetType, 2);
        strings->SetTypeCode(kCatalogTextType, 3);
        strings->SetTypeCode(0xffffffff, 0);
        const cJBAutoRefCount<tQVPersistPackageSegment> plain =
            scope.Package("plain.package", {{{kPlainType, kTextGroup, 1}, "p"}});

        struct {
            const char* name;
            cIYXPersistDBSegment* segment;
            cYXPersistResourceKey key;
        } const cases[] = {
            {"string set 301", strings, {kStringSetType, kTextGroup, 301}},
            {"string set 147", strings, {kStringSetType, kTextGroup, 147}},
            {"string set 5", strings, {kStringSetType, kTextGroup, 5}},
            {"catalog text", strings, {kCatalogTextType, kTextGroup, 5}},
            {"other type", strings, {kPlainType, kTextGroup, 5}},
            {"other group", strings, {kStringSetType, kOtherGroup, 301}},
            {"no codes, held", plain, {kPlainType, kTextGroup, 1}},
            {"no codes, new", plain, {kPlainType, kTextGroup, 2}},
        };
        for (const auto& entry : cases) {
            Trace(std::string(entry.name) + " " + std::to_string(system.RateSegmentForKey(entry.segment, entry.key)));
        }
        Trace("best for 301 " + Best(system, {kStringSetType, kTextGroup, 301}, true));
        Trace("best for 5 " + Best(system, {kStringSetType, kTextGroup, 5}, true));

        // With no segment holding the group every segment rates 0: a folder
        // searched first loses to the first package in search order.
        const std::string folderPath = scope.mFolder + "loose/";
        cJBDirectory::Create(cJBString(folderPath.c_str()));
        const cJBAutoRefCount<tQVPersistFolderSegment> folder(new tQVPersistFolderSegment());
        folder->SetPath(cJBString(folderPath.c_str()));
        folder->Init();
        folder->Open(true, true);
        system.RegisterDBSegment(folder);
        Trace("best for a new group " + Best(system, {kPlainType, kOtherGroup, 1}, false));
        Trace("best of the new group's list " + Best(system, {kPlainType, kOtherGroup, 1}, true));
    });
    EXPECT_EQ((Lines{"string set 301 3", "string set 147 3", "string set 5 0", "catalog text 3", "other type 0",
                     "other group 0", "no codes, held 4", "no codes, new 1", "best for 301 strings.package",
                     "best for 5 plain.package", "best for a new group plain.package",
                     "best of the new group's list -"}),
              trace);
}

TEST(PersistSaving, SavingDeletingAndCopyingRecords)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        cQVPersistSystem& system = *scope.mSystem;
        const cYXPersistResourceKey key(kPlainType, kTextGroup, 1);
        const cJBAutoRefCount<tQVPersistPackageSegment> first = scope.Package("first.package", {{key, "one"}});
        const cJBAutoRefCount<tQVPersistPackageSegment> second =
            scope.Package("second.package", {{{kPlainType, kOtherGroup, 1}, "x"}});

        // Between packages the stored bytes move; a missing record copies
        // nothing.
        const std::string big(5000, 'b');
        Put(*first, {kPlainType, kTextGroup, 2}, big);
        const bool small = system.CopyRecord(key, first, {kPlainType, kOtherGroup, 7}, second);
        const bool large = system.CopyRecord({kPlainType, kTextGroup, 2}, first, {kPlainType, kOtherGroup, 8}, second);
        const bool missing = system.CopyRecord({kPlainType, kTextGroup, 3}, first, {kPlainType, kOtherGroup, 9}, second);
        Trace(std::string("package copies ") + (small ? "yes" : "no") + (large ? " yes" : " no") +
              (missing ? " yes" : " no") + ", " + Get(*second, {kPlainType, kOtherGroup, 7}) + ", big " +
              (Get(*second, {kPlainType, kOtherGroup, 8}) == big ? "equal" : "differs"));

        // Into a folder the copy goes through records, around the inline
        // buffer's size.
        const std::string folderPath = scope.mFolder + "copies/";
        cJBDirectory::Create(cJBString(folderPath.c_str()));
        const cJBAutoRefCount<tQVPersistFolderSegment> folder(new tQVPersistFolderSegment());
        folder->SetPath(cJBString(folderPath.c_str()));
        folder->SetDefaultGroup(kOtherGroup);
        folder->AddExtensionMapping(kPlainType, cJBString("plain"));
        folder->Init();
        folder->Open(true, true);
        std::string line = "folder copies";
        for (const uint32_t size : {0u, 2047u, 2048u}) {
            const std::string text(size, 'f');
            Put(*first, {kPlainType, kTextGroup, 100 + size}, text);
            const cYXPersistResourceKey to(kPlainType, kOtherGroup, 100 + size);
            const bool copied = system.CopyRecord({kPlainType, kTextGroup, 100 + size}, first, to, folder);
            line += " " + std::to_string(size) + (copied && Get(*folder, to) == text ? " equal" : " wrong");
        }
        Trace(line);

        // All of a segment, under keys the mapper gives.
        const cJBAutoRefCount<cQVPersistGroupIDTranslation> mapper(new cQVPersistGroupIDTranslation());
        mapper->AddGroupMapping(kTextGroup, 0x7e5700c1);
        const cJBAutoRefCount<tQVPersistPackageSegment> third = scope.Package("third.package", {});
        const bool all = system.CopySegmentRecords(third, first, mapper, nullptr);
        Trace(std::string("segment copy ") + (all ? "done " : "failed ") + Get(*third, {kPlainType, 0x7e5700c1, 1}));

        // Deleting takes the record out of its holder; a key nobody holds
        // is no failure.
        const bool deleted = system.DeleteResource(key);
        const bool deletedAgain = system.DeleteResource(key);
        Trace(std::string("deleted ") + (deleted && deletedAgain ? "twice" : "not") + ", record " + Get(*first, key));

        // Saving picks the group's best writable segment.
        AttachTestClasses();
        system.RegisterFactory(kCLSID_cQVResourceFactoryForIYXSerializable, kCLSID_TestNumber, nullptr);
        const cJBAutoRefCount<cTestNumber> number(new cTestNumber());
        number->mNumber = 42;
        number->SetKey({kCLSID_TestNumber, kOtherGroup, 5});
        Trace(std::string("saved ") + (system.SaveResourceToSegment(number, nullptr) ? "yes" : "no"));
        cIYXPersistDBSegment* holder = nullptr;
        Trace("found in " + (system.FindDBSegment(number->GetKey(), &holder) ? NameOf(holder) : std::string("none")));
        if (holder) {
            holder->Release();
            holder = nullptr;
        }
        const cJBAutoRefCount<cTestNumber> stray(new cTestNumber());
        stray->SetKey({kCLSID_TestNumber, 0x7e5700d1, 5});
        Trace(std::string("no writable segment ") + (system.SaveResourceToSegment(stray, nullptr) ? "saved" : "refused"));
        // Saved into a segment named by the caller, a key of a group new to
        // that segment is found there at once.
        const bool strayed = system.SaveResourceToSegment(stray, second);
        Trace(std::string("into a named segment ") + (strayed ? "saved" : "refused") + ", found in " +
              (system.FindDBSegment(stray->GetKey(), &holder) ? NameOf(holder) : std::string("none")));
        if (holder) {
            holder->Release();
            holder = nullptr;
        }
    });
    EXPECT_EQ((Lines{"package copies yes yes no, one, big equal", "folder copies 0 equal 2047 equal 2048 equal",
                     "segment copy done one", "deleted twice, record -", "saved yes", "found in second.package",
                     "no writable segment refused",
                     "into a named segment saved, found in second.package"}),
              trace);
}

namespace {

// A package whose commit always fails, writing nothing.
class cFailingCommitPackage : public tQVPersistPackageSegment {
public:
    bool CommitRollback() override { return false; }
};

} // namespace

TEST(PersistSaving, AFailedCommitLeavesEveryPackageAsItWas)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        cQVPersistSystem& system = *scope.mSystem;
        const cYXPersistResourceKey oldKey(kPlainType, kTextGroup, 1);
        const cYXPersistResourceKey newKey(kPlainType, kTextGroup, 2);
        const cJBAutoRefCount<tQVPersistPackageSegment> first = scope.Package("first.package", {{oldKey, "old"}});
        const std::string secondPath = scope.mFolder + "second.package";
        WritePackage(secondPath, {{oldKey, "old two"}});
        const cJBAutoRefCount<cFailingCommitPackage> second(new cFailingCommitPackage());
        second->Init();
        second->SetPath(cJBString(secondPath.c_str()));
        second->Open(true, true);
        system.RegisterDBSegment(second);
        const std::string firstBefore = nQVCommonTest::ReadFile(scope.mFolder + "first.package");
        const std::string secondBefore = nQVCommonTest::ReadFile(secondPath);

        const tQVPersistSegmentList both = {first, second};
        Trace(std::string("begun ") + (system.BeginRollbacks(both) ? "yes" : "no"));
        Put(*first, newKey, "new");
        Put(*first, oldKey, "changed");
        Put(*second, newKey, "new two");
        Trace(std::string("committed ") + (system.CommitSegments(both, true) ? "yes" : "no"));
        Trace(std::string("files ") +
              (nQVCommonTest::ReadFile(scope.mFolder + "first.package") == firstBefore ? "same" : "changed") + " " +
              (nQVCommonTest::ReadFile(secondPath) == secondBefore ? "same" : "changed"));
        Trace("first reads " + Get(*first, oldKey) + " " + Get(*first, newKey) + ", writable " +
              (first->IsOpenForWrite() ? "yes" : "no") + "; second reads " + Get(*second, oldKey) + " " +
              Get(*second, newKey));

        // Without a failure the commit stands.
        const tQVPersistSegmentList one = {first};
        system.BeginRollbacks(one);
        Put(*first, newKey, "kept");
        // Each call is made in its own statement: the operands of one
        // expression may run in any order, and a rollback run before the
        // commit would throw the write away.
        const bool committedAlone = system.CommitSegments(one, true);
        const bool rolledBack = system.RollBackSegments(one);
        Trace(std::string("committed alone ") + (committedAlone ? "yes" : "no") + ", rolled back " +
              (rolledBack ? "nothing open" : "failed"));
        // What was committed is in the file: another segment over it reads
        // the record.
        const cJBAutoRefCount<tQVPersistPackageSegment> reader = NewPackageSegment(scope.mFolder + "first.package");
        reader->Open(true, false);
        Trace("the file holds " + Get(*reader, newKey));
    });
    EXPECT_EQ((Lines{"begun yes", "committed no", "files same same", "first reads old -, writable yes; second reads old two -",
                     "committed alone yes, rolled back nothing open", "the file holds kept"}),
              trace);
}

TEST(PersistSaving, SegmentLockComesInPairs)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        cQVPersistSystem& system = *scope.mSystem;
        const bool first = system.LockSegments();
        const bool second = system.LockSegments();
        const bool stillHeld = system.UnlockSegments();
        const bool freed = system.UnlockSegments();
        Trace(std::string(first && second ? "locked twice" : "refused") + ", first unlock " +
              (stillHeld ? "frees" : "holds") + ", second " + (freed ? "frees" : "holds"));
    });
    EXPECT_EQ((Lines{"locked twice, first unlock holds, second frees"}), trace);
}

TEST(PersistSaving, ContextsAreHeldByIdAndLetGoOfAnUnregisteredFilesGroup)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        cQVPersistSystem& system = *scope.mSystem;
        const std::string folder = scope.mFolder + "elsewhere/";
        cJBDirectory::Create(cJBString(folder.c_str()));
        const uint32_t looseGroup = system.GetGroupIDFromName("loose");
        const cYXPersistResourceKey looseKey(kPlainType, looseGroup, 1);
        const cYXPersistResourceKey otherKey(kPlainType, kOtherGroup, 1);
        WritePackage(folder + "Loose.package", {{looseKey, "l"}});
        system.OpenPackageFile(cJBString((folder + "Loose.package").c_str()));

        const cJBAutoRefCount<cQVPersistContext> context(new cQVPersistContext());
        context->AddResource(PlainResource(looseKey), false, 0, 0);
        context->AddResource(PlainResource(otherKey), false, 0, 0);
        system.SetPersistContext(0x5058ffb2, context);
        Trace(std::string("stored ") + (system.GetPersistContext(0x5058ffb2) == context ? "same" : "other") +
              ", unknown id " + (system.GetPersistContext(7) ? "found" : "none"));
        system.UnregisterSegmentsUnderPath(cJBString(folder.c_str()));
        Trace(std::string("after unregistering: loose ") + (context->HasResource(looseKey) ? "held" : "gone") +
              ", other " + (context->HasResource(otherKey) ? "held" : "gone"));
        system.SetPersistContext(0x5058ffb2, nullptr);
        Trace(std::string("cleared ") + (system.GetPersistContext(0x5058ffb2) ? "found" : "none"));
    });
    EXPECT_EQ((Lines{"stored same, unknown id none", "after unregistering: loose gone, other held", "cleared none"}),
              trace);
}
