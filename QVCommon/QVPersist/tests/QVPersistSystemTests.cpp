// The game resource system as a service: its group names and ids, the
// release-data check, the string factories' types, the periodic flush, the
// shutdown hook, the background opener at shutdown, the scene graph's use
// of its group names, the segments telling it of written records, and the
// module's classes and service builder.
//
// Each test that makes the system the process's resource manager runs in a
// child process: the service accessors keep the first one they find.

#include "QVCommon/QVPersist/QVPersistSystem.h"

#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "QVCommon/QVPersist/QVPersistDBSegment.h"
#include "QVCommon/QVPersist/QVPersistDBSegmentDirectoryFiles.h"
#include "QVCommon/QVPersist/QVPersistDBSegmentInfo.h"
#include "QVCommon/QVPersist/QVPersistSpeculativeLoader.h"
#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"
#include "YXFrame/Dranny/Base/JBHash.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Persist/YXSceneResourceNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace nQVPersistTest;
using nFrameworkTest::Trace;
using Lines = std::vector<std::string>;

namespace {

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Runs the body in a child with a framework whose class registry is started;
// answers the child's trace, after checking it ended well.
Lines InChild(const std::function<void(nQVCommonTest::cFrameworkScope&)>& body)
{
    const nFrameworkTest::cChildResult result = nFrameworkTest::RunInChild([&] {
        nQVCommonTest::cFrameworkScope scope;
        body(scope);
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(0, result.exitCode);
    return result.trace;
}

// A system with one reference for the test, initialised; the framework then
// holds it too.
cJBAutoRefCount<cQVPersistSystem> StartedSystem(nPlatform::Clock* clock = nullptr)
{
    const cJBAutoRefCount<cQVPersistSystem> system(new cQVPersistSystem(clock));
    system->Init();
    return system;
}

} // namespace

TEST(PersistSystem, GroupNamesGiveNamedOrRunTimeIds)
{
    const Lines trace = InChild([](nQVCommonTest::cFrameworkScope&) {
        const cJBAutoRefCount<cQVPersistSystem> system = StartedSystem();
        for (const char* const name : {"uitext", "UITEXT", "uitext.package", "global", "behavior", "PetGlobals",
                                       "first", "second", "First.package", "Second"}) {
            Trace(std::string(name) + " " + Hex(system->GetGroupIDFromName(name)));
        }
        Trace("cString " + Hex(system->GetGroupIDFromName(cJBString("Behavior.x"))));
        Trace("hash " + Hex(system->HashGroupName("PetGlobals")) + " " + Hex(system->HashGroupName("A.b.C")) + " " +
              Hex(system->HashGroupName("a")));
        Trace("priority " + std::to_string(system->GetServicePriority()));
        system->Shutdown();
    });
    const std::string petGlobals = Hex(kQVNamedGroupBits | JBHashStringCRC24("petglobals", false));
    const std::string a = Hex(kQVNamedGroupBits | JBHashStringCRC24("a", false));
    EXPECT_EQ((Lines{
                  "uitext 7fa7dc7c",
                  "UITEXT 7fa7dc7c",
                  "uitext.package 7fa7dc7c",
                  "global 7fd46cd0",
                  "behavior 7fe59fd0",
                  "PetGlobals " + petGlobals,
                  "first 6f000001",
                  "second 6f000002",
                  "First.package 6f000001",
                  "Second 6f000002",
                  "cString 7fe59fd0",
                  "hash " + petGlobals + " " + a + " " + a,
                  "priority 1750001",
              }),
              trace);
}

TEST(PersistSystem, GroupNamesAskedFromSeveralThreadsGetOneIdEach)
{
    // The background opener asks for and enters group names beside the
    // main thread.
    const cJBAutoRefCount<cQVPersistSystem> system(new cQVPersistSystem());
    constexpr int kThreads = 4;
    // A prime count: every stride below visits every name.
    constexpr int kNames = 53;
    std::vector<std::vector<uint32_t>> ids(kThreads, std::vector<uint32_t>(kNames));
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            for (int index = 0; index < kNames; ++index) {
                // Each thread walks the names in its own order.
                const int name = (index * (thread + 1)) % kNames;
                ids[thread][name] = system->GetGroupIDFromName(("name" + std::to_string(name)).c_str());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<uint32_t> distinct;
    for (int name = 0; name < kNames; ++name) {
        for (int thread = 1; thread < kThreads; ++thread) {
            EXPECT_EQ(ids[0][name], ids[thread][name]) << "name" << name;
        }
        distinct.insert(ids[0][name]);
    }
    EXPECT_EQ(size_t(kNames), distinct.size());
    EXPECT_EQ(kQVDynamicGroupBits | 1, *distinct.begin());
    EXPECT_EQ(kQVDynamicGroupBits | kNames, *distinct.rbegin());
}

TEST(PersistSystem, TheGroupOfASegmentIsTheHashOfItsFileName)
{
    const cJBAutoRefCount<cQVPersistSystem> system(new cQVPersistSystem());
    const cJBAutoRefCount<tQVPersistPackageSegment> segment =
        NewPackageSegment(FreshPath("UIText.package"));
    EXPECT_EQ(0x7fa7dc7cu, system->GetGroupIDForSegment(segment->AsDBSegment()));
    EXPECT_EQ(0u, system->GetGroupIDForSegment(nullptr));
}

TEST(PersistSystem, ReleaseDataIsAVersionFileInAnyProductsSysFolder)
{
    const Lines trace = InChild([](nQVCommonTest::cFrameworkScope& scope) {
        const cJBAutoRefCount<cQVAppFW> application(nQVCommonTest::NewApp());
        scope.FrameWork().SetApplication(application);
        const std::string first = nQVCommonTest::MakeInstall("first", {"Sys"});
        const std::string second = nQVCommonTest::MakeInstall("second", {"Sys"});
        application->RegisterDirectory(kQVDirProductData, 0, (first + "/QVData/").c_str(), false, 1u << 0);
        application->RegisterDirectory(kQVDirProductData, 0, (second + "/QVData/").c_str(), false, 1u << 2);
        application->RegisterDirectory(kQVDirSys, kQVDirProductData, "Sys/", false, kQVAllProducts);

        const cJBAutoRefCount<cQVPersistSystem> without = StartedSystem();
        Trace(std::string("without ") + (without->IsReleaseData() ? "release" : "development"));
        without->Shutdown();

        nQVCommonTest::WriteFile(second + "/QVData/Sys/Version.sig", "");
        const cJBAutoRefCount<cQVPersistSystem> with = StartedSystem();
        Trace(std::string("with ") + (with->IsReleaseData() ? "release" : "development"));
        with->Shutdown();
        scope.FrameWork().SetApplication(nullptr);
    });
    EXPECT_EQ((Lines{"without development", "with release"}), trace);
}

namespace {

// Stands in for the string factory: traces the keys it is asked for.
class cTracingStringFactory
    : public cJBUnknownT<cJBCountMT, cJBFace<cIQVPersistResourceFactory, kIID_cIYXUnknown,
                                             kIID_cIQVPersistResourceFactory, kIID_cIYXPersistResourceFactory>> {
public:
    bool CreateInstance(uint32_t, uint32_t, void**, uint32_t, uint32_t) override { return false; }
    bool CreateInstance(cIYXPersistDBRecord*, uint32_t, void**, uint32_t, uint32_t) override { return false; }
    bool Read(cIYXPersistResource*, cIYXPersistDBRecord*) override { return false; }
    bool Write(cIYXPersistResource*, cIYXPersistDBRecord*) override { return false; }
    bool GetResource(const cYXPersistResourceKey& key, uint32_t, void**, uint32_t, uint32_t) override
    {
        Trace("string factory " + Hex(key.mType) + " " + Hex(key.mInstance));
        return true;
    }
};

class cStringClasses : public cJBCOMDllDirector {
public:
    cStringClasses()
    {
        AddCls(0xdb5cb1ab, []() -> cIYXUnknown* {
            return static_cast<cIQVPersistResourceFactory*>(new cTracingStringFactory());
        });
    }
    uint32_t GetDirectorID() override { return 0x7e57d1e1; }
};

} // namespace

TEST(PersistSystem, StringTypesGoToTheStringFactoryEvenWhenASegmentHoldsTheKey)
{
    const Lines trace = InChild([](nQVCommonTest::cFrameworkScope&) {
        static cStringClasses classes;
        YXRootCOMDirector()->AddDirector(&classes);
        const cYXPersistResourceKey stringKey(kQVResourceTypeString, 0x7fa7dc7c, 5, 0);
        const cYXPersistResourceKey descriptionKey(kQVResourceTypeStringDescription, 0x7fa7dc7c, 6, 0);
        const cJBAutoRefCount<tQVPersistPackageSegment> segment = NewPackageSegment(FreshPath("s.package"));
        segment->Open(true, true);
        Put(*segment->AsDBSegment(), stringKey, "stored");

        const cJBAutoRefCount<cQVPersistSystem> system(new cQVPersistSystem());
        void* out = nullptr;
        const auto answer = [&](const cYXPersistResourceKey& key) {
            return system->GetResource(key, kIID_cIYXPersistResource, &out, 0, 0) ? "answered" : "refused";
        };
        Trace(std::string("before init ") + answer(stringKey));
        system->Init();
        system->RegisterDBSegment(segment->AsDBSegment());
        system->GetResource(stringKey, kIID_cIYXPersistResource, &out, 0, 0);
        system->GetResourceAny(stringKey, kIID_cIYXPersistResource, &out, 0, 0);
        system->GetResource(stringKey, kIID_cIYXPersistResource, &out, 0, 0, segment->AsDBSegment());
        // No description factory was made.
        Trace(std::string("description ") + answer(descriptionKey));
        system->Shutdown();
        Trace(std::string("after shutdown ") + answer(stringKey));
    });
    EXPECT_EQ((Lines{"before init refused", "string factory 2026960b 00000005", "string factory 2026960b 00000005",
                     "string factory 2026960b 00000005", "description refused", "after shutdown refused"}),
              trace);
}

TEST(PersistSystem, TheTickFlushesEverySegmentOnceTheIntervalHasPassed)
{
    const Lines trace = InChild([](nQVCommonTest::cFrameworkScope&) {
        nQVCommonTest::cStepClock clock;
        const cJBAutoRefCount<cQVPersistSystem> system = StartedSystem(&clock);
        const std::string path = FreshPath("tick.package");
        const cJBAutoRefCount<tQVPersistPackageSegment> segment = NewPackageSegment(path);
        segment->Open(true, true);
        system->RegisterDBSegment(segment->AsDBSegment());
        Put(*segment->AsDBSegment(), {1, 2, 3, 0}, "x");

        // The interval counts from Init, then from each such flush.
        const auto tickAfter = [&](uint64_t milliseconds, const char* what) {
            clock.mNow += milliseconds * 1000;
            system->OnTick(1);
            Trace(std::string(what) + " " + std::to_string(StoredKeys(path).size()));
        };
        system->SetFlushInterval(1000);
        Trace("interval " + std::to_string(system->GetFlushInterval()));
        tickAfter(1000, "one second");
        tickAfter(1, "just over");
        Put(*segment->AsDBSegment(), {1, 2, 4, 0}, "y");
        tickAfter(1000, "one second again");
        tickAfter(1, "just over again");
        system->SetFlushInterval(0);
        Put(*segment->AsDBSegment(), {1, 2, 5, 0}, "z");
        tickAfter(60000, "no interval");
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"interval 1000", "one second 0", "just over 1", "one second again 1", "just over again 2",
                     "no interval 2"}),
              trace);
}

TEST(PersistSystem, ShutdownHookFlushesAndGivesUpTheServicesCaches)
{
    const Lines trace = InChild([](nQVCommonTest::cFrameworkScope&) {
        const cJBAutoRefCount<cQVPersistSystem> system = StartedSystem();
        const std::string path = FreshPath("hook.package");
        const cJBAutoRefCount<tQVPersistPackageSegment> segment = NewPackageSegment(path);
        segment->Open(true, true);
        system->RegisterDBSegment(segment->AsDBSegment());
        Put(*segment->AsDBSegment(), {1, 2, 3, 0}, "x");
        // A behaviour tree goes to the person cache.
        const cYXPersistResourceKey treeKey(0x42484156, 1, 1, 0);
        const cJBAutoRefCount<cTestPlain> tree(new cTestPlain());
        system->RegisterResourceWithKey(treeKey, tree);
        Trace(std::string("cached ") + (system->IsResourceCached(treeKey) ? "yes" : "no"));

        system->PreAppShutdown();
        Trace(std::string("cached ") + (system->IsResourceCached(treeKey) ? "yes" : "no"));
        Trace(std::string("stored ") + (StoredKeys(path).empty() ? "no" : "yes"));
        Trace(std::string("shutdown ") + (system->Shutdown() ? "ok" : "failed"));
    });
    EXPECT_EQ((Lines{"cached yes", "cached no", "stored yes", "shutdown ok"}), trace);
}

namespace {

// A system with a background opener that holds the segment lock until the
// system's shutdown has begun.
class cSystemWithOpener : public cQVPersistSystem {
public:
    bool WriteGroupCache() override
    {
        mShutdownBegan = true;
        return false;
    }

    void StartOpener()
    {
        mBackgroundThread = new cJBThread();
        mBackgroundThread->Start(
            [](void* data) -> int {
                auto* const self = static_cast<cSystemWithOpener*>(data);
                const cJBLock lock(&self->mSegmentLock);
                self->mHoldsLock = true;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!self->mShutdownBegan && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::yield();
                }
                self->mFinished = self->mShutdownBegan.load();
                return 0;
            },
            this);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!mHoldsLock && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
    }

    std::atomic<bool> mShutdownBegan{false};
    std::atomic<bool> mHoldsLock{false};
    std::atomic<bool> mFinished{false};
};

} // namespace

TEST(PersistSystem, ShutdownLetsTheBackgroundOpenerFinishFirst)
{
    const Lines trace = InChild([](nQVCommonTest::cFrameworkScope&) {
        const cJBAutoRefCount<cSystemWithOpener> system(new cSystemWithOpener());
        system->Init();
        system->StartOpener();
        Trace(system->mHoldsLock ? "opener holds the segment lock" : "opener did not start");
        // The manager's own shutdown takes the segment lock the opener
        // holds: it returns only because the opener was let finish.
        Trace(std::string("shutdown ") + (system->Shutdown() ? "ok" : "failed"));
        Trace(system->mFinished ? "opener finished" : "opener cut short");
    });
    EXPECT_EQ((Lines{"opener holds the segment lock", "shutdown ok", "opener finished"}), trace);
}

TEST(PersistSystem, SceneNamesTakeTheirGroupsFromTheGroupTable)
{
    const Lines trace = InChild([](nQVCommonTest::cFrameworkScope&) {
        const cJBAutoRefCount<cQVPersistSystem> system = StartedSystem();
        for (const char* const name : {"uitext!a_txtr", "fresh!a_txtr", "*!a_txtr"}) {
            Trace(std::string(name) + " " + Hex(nJBSceneGraph::CreateKeyFromName(name, 0, "fresh").mGroup));
        }
        Trace("fresh " + Hex(system->GetGroupIDFromName("fresh")));
        cJBString written;
        MakeResourceName(written, "a_txtr", 0, "uitext");
        Trace(written.ToChar());
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"uitext!a_txtr 7fa7dc7c", "fresh!a_txtr 6f000001", "*!a_txtr 6f000001", "fresh 6f000001",
                     "#0x7fa7dc7c!a_txtr"}),
              trace);
}

TEST(PersistSystem, SceneNamesFromSeveralThreadsShareTheGroupTable)
{
    const Lines trace = InChild([](nQVCommonTest::cFrameworkScope&) {
        const cJBAutoRefCount<cQVPersistSystem> system = StartedSystem();
        constexpr int kThreads = 4;
        std::vector<uint32_t> groups(kThreads);
        std::vector<std::thread> threads;
        for (int thread = 0; thread < kThreads; ++thread) {
            threads.emplace_back([&groups, thread] {
                groups[thread] = nJBSceneGraph::CreateKeyFromName("shared!a_txtr", 0, nullptr).mGroup;
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (const uint32_t group : groups) {
            Trace(Hex(group));
        }
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"6f000001", "6f000001", "6f000001", "6f000001"}), trace);
}

namespace {

class cSystemNotingWrites : public cQVPersistSystem {
public:
    bool NoteRecordWritten(cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key, bool checkGroup) override
    {
        Trace("written " + Hex(key.mInstance) + (segment == mExpected ? " in the segment" : " elsewhere") +
              (checkGroup ? " checked" : ""));
        return true;
    }

    cIYXPersistDBSegment* mExpected = nullptr;
};

} // namespace

TEST(PersistSystem, PackagesTellTheSystemOfRecordsClosedAfterWriting)
{
    const Lines trace = InChild([](nQVCommonTest::cFrameworkScope&) {
        const cJBAutoRefCount<cSystemNotingWrites> system(new cSystemNotingWrites());
        system->Init();
        const cJBAutoRefCount<tQVPersistPackageSegment> segment = NewPackageSegment(FreshPath("w.package"));
        segment->Open(true, true);
        cIYXPersistDBSegment& db = *segment->AsDBSegment();
        system->mExpected = &db;

        cIYXPersistDBRecord* record = nullptr;
        db.CreateNewRecord({1, 2, 7, 0}, &record);
        record->WriteBytes("abc", 3);
        record->Close();
        record->Release();
        db.OpenRecord({1, 2, 7, 0}, &record, kYXPersistDBRecordRead);
        record->Close();
        record->Release();
        Trace("read closed");
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"written 00000007 in the segment checked", "read closed"}), trace);
}

TEST(PersistSystem, MadeRecordsAreGameRecords)
{
    const cJBAutoRefCount<cQVPersistSystem> system(new cQVPersistSystem());
    void* out = nullptr;
    ASSERT_TRUE(system->CreatePersistRecord(kIID_cIQVPersistDBRecord, &out));
    auto* const record = static_cast<cIQVPersistDBRecord*>(out);
    record->AsOStream()->SetUint16(0x0102);
    EXPECT_EQ(0x02, record->GetBuffer()[0]) << "little-endian";
    record->Release();
    out = nullptr;
    EXPECT_FALSE(system->CreatePersistRecord(0x7e57ffff, &out));
    EXPECT_EQ(nullptr, out);
}

TEST(PersistSystem, AnswersAsEachOfItsFaces)
{
    const cJBAutoRefCount<cQVPersistSystem> system(new cQVPersistSystem());
    const struct {
        uint32_t iid;
        void* expected;
    } cases[] = {
        {kIID_cIQVPersistSystem, static_cast<cIQVPersistSystem*>(system)},
        {kIID_cIYXFrameWorkHooks, static_cast<cIYXFrameWorkHooks*>(system)},
        {nJBSceneGraph::kIID_cGroupNameTranslationProvider,
         static_cast<nJBSceneGraph::cGroupNameTranslationProvider*>(system)},
        {kIID_cIYXPersistResourceManager, static_cast<cIYXPersistResourceManager*>(system)},
        {kIID_cIYXSystemService, static_cast<cIYXSystemService*>(system)},
    };
    for (const auto& entry : cases) {
        void* face = nullptr;
        ASSERT_TRUE(system->QueryInterface(entry.iid, &face)) << std::hex << entry.iid;
        EXPECT_EQ(entry.expected, face) << std::hex << entry.iid;
        system->Release();
    }
    EXPECT_EQ(system->GetResourceManager(), static_cast<cIYXPersistResourceManager*>(system));
}

namespace {

// Stands in for the speculative loader: traces what the system asks of it.
class cTracingLoader : public cJBUnknownT<cJBCountMT, cIQVPersistSpeculativeLoader> {
public:
    bool Start() override { return Note("Start"); }
    bool Stop() override { return Note("Stop"); }
    bool Request(const cYXPersistResourceKey& key, bool keep, bool loadDependencies, uint32_t priority,
                 uint32_t lifetime, uint32_t handOverLifetime) override
    {
        Trace("Request " + Hex(key.mInstance) + (keep ? " keep" : "") + (loadDependencies ? " dependencies" : "") +
              " priority " + std::to_string(priority) + " lifetime " + std::to_string(lifetime) + " hand-over " +
              std::to_string(handOverLifetime));
        return false;
    }
    bool Cancel(const cYXPersistResourceKey&) override { return Note("Cancel"); }
    bool IsKnown(const cYXPersistResourceKey&) override { return Note("IsKnown"); }
    bool IsInFlight(const cYXPersistResourceKey&) override { return Note("IsInFlight"); }
    bool GetResource(const cYXPersistResourceKey&, uint32_t, void**, uint32_t, uint32_t, bool*) override
    {
        return Note("GetResource");
    }
    bool Update() override { return Note("Update"); }
    bool Clear() override { return Note("Clear"); }
    bool GetStatistics(uint32_t&, uint32_t&, uint32_t&, uint32_t&) override { return Note("GetStatistics"); }

private:
    static bool Note(const char* operation)
    {
        Trace(std::string("loader ") + operation);
        return true;
    }
};

class cLoaderClass : public cJBCOMDllDirector {
public:
    cLoaderClass()
    {
        AddCls(kCLSID_cQVPersistSpeculativeLoader,
               []() -> cIYXUnknown* { return static_cast<cIQVPersistSpeculativeLoader*>(new cTracingLoader()); });
    }
    uint32_t GetDirectorID() override { return 0x7e57d1e2; }
};

} // namespace

TEST(PersistSystem, TheSpeculativeLoaderRunsFromStartToTheShutdownHook)
{
    const Lines trace = InChild([](nQVCommonTest::cFrameworkScope&) {
        const cYXPersistResourceKey key(1, 2, 3, 0);
        const cJBAutoRefCount<cQVPersistSystem> without = StartedSystem();
        bool prefetched = true;
        void* out = nullptr;
        without->GetResourceSpeculative(key, kIID_cIYXPersistResource, &out, &prefetched);
        const bool done = without->RequestSpeculativeLoad(key, 1, 2, false, false);
        const bool known = without->IsSpeculativeLoadKnown(key) || without->IsSpeculativeLoadInFlight(key);
        Trace(std::string("without a loader: ") + (done ? "done" : "refused") + (known ? " known" : " unknown") +
              (prefetched ? " prefetched" : " loaded"));
        without->Shutdown();

        static cLoaderClass loaderClass;
        YXRootCOMDirector()->AddDirector(&loaderClass);
        const cJBAutoRefCount<cQVPersistSystem> system = StartedSystem();
        system->OnTick(1);
        system->RequestSpeculativeLoad(key, 3, 500, true, false);
        system->IsSpeculativeLoadKnown(key);
        system->ClearSpeculativeLoads();
        system->PreAppShutdown();
        system->OnTick(2);
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"without a loader: done unknown loaded", "loader Start", "loader Update",
                     "Request 00000003 keep priority 3 lifetime 500 hand-over 500", "loader IsKnown", "loader Clear",
                     "loader Stop"}),
              trace);
}

TEST(PersistSystem, TheModuleBindsItsClassesAndBuildsTheService)
{
    const Lines trace = InChild([](nQVCommonTest::cFrameworkScope& scope) {
        YXRootCOMDirector()->AddDirector(QVPersistCOMDirector());
        QVPersistInstallModule();
        const struct {
            const char* name;
            uint32_t classId;
            uint32_t iid;
        } classes[] = {
            {"record", kCLSID_cQVPersistDBRecord, kIID_cIQVPersistDBRecord},
            {"package", kCLSID_tQVPersistPackageSegment, kIID_cIQVPersistDBSegment},
            {"folder", kCLSID_tQVPersistFolderSegment, kIID_cIQVPersistDBSegmentWithRollback},
            {"description", kCLSID_cQVPersistDBSegmentInfo, kIID_cIQVPersistDBSegmentInfo},
            {"group translation", kCLSID_cQVPersistGroupIDTranslation, kIID_cIQVPersistKeyTranslation},
            {"serialisable factory", kCLSID_cQVResourceFactoryForIYXSerializable, kIID_cIYXPersistResourceFactory},
            {"persist context", kCLSID_cQVPersistContext, kIID_cIQVPersistContext},
        };
        for (const auto& entry : classes) {
            void* object = nullptr;
            const bool made = YXCOM()->GetClassObject(entry.classId, entry.iid, &object);
            Trace(std::string(entry.name) + (made ? " made" : " missing"));
            if (made) {
                static_cast<cIYXUnknown*>(object)->Release();
            }
        }
        QVPersistCOMDirector()->OnStart(scope.FrameWork().GetCOM());
        cIQVPersistSystem* const system = QVPersistSystem();
        Trace(std::string("service ") + (system ? "found" : "missing"));
        if (!system) {
            return;
        }
        // Its Init registers the serialisable factory for the behaviour
        // types; a type whose factory class is not bound gets none.
        cIYXPersistResourceManager* const manager = system->GetResourceManager();
        static_cast<cQVPersistSystem*>(manager)->Init();
        for (const uint32_t type : {0x42484156u, 0x4f424a44u, 0x54544142u}) {
            cIYXPersistResourceFactory* factory = nullptr;
            const bool found = manager->FindFactory(type, &factory);
            Trace(Hex(type) + (found ? " has a factory" : " has none"));
            if (factory) {
                factory->Release();
            }
        }
        static_cast<cQVPersistSystem*>(manager)->Shutdown();
    });
    EXPECT_EQ((Lines{"record made", "package made", "folder made", "description made", "group translation made",
                     "serialisable factory made", "persist context made", "service found", "42484156 has a factory",
                     "4f424a44 has a factory", "54544142 has none"}),
              trace);
}
