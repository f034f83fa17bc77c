// Profilers, attribute caches, name maps and the background opener of the
// game resource system, each in a child process with a started system.

#include "QVCommon/QVPersist/QVPersistAttributeCache.h"
#include "QVCommon/QVPersist/QVPersistDBSegmentDirectoryFiles.h"
#include "QVCommon/QVPersist/QVPersistSystem.h"

#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace nQVPersistTest;
using nFrameworkTest::Trace;
using Lines = std::vector<std::string>;

namespace {

constexpr uint32_t kServiceType = 0x7e575e01;
constexpr uint32_t kServiceGroup = 0x7e575e02;

// Keeps the events it hears, from any thread.
class cRecordingProfiler final : public cIQVPersistSystemProfiler {
public:
    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid != kIID_cIYXUnknown) {
            return false;
        }
        AddRef();
        *out = static_cast<cIYXUnknown*>(this);
        return true;
    }
    uint32_t AddRef() override { return ++mCount; }
    uint32_t Release() override
    {
        const uint32_t left = --mCount;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    void OnPersistEvent(uint32_t code, const cYXPersistResourceKey& key) override
    {
        const std::lock_guard<std::mutex> hold(mMutex);
        mEvents.push_back(std::to_string(code) + (key.mInstance ? ":" + std::to_string(key.mInstance) : ""));
    }
    std::string Events()
    {
        const std::lock_guard<std::mutex> hold(mMutex);
        std::string text;
        for (const std::string& event : mEvents) {
            text += (text.empty() ? "" : " ") + event;
        }
        mEvents.clear();
        return text;
    }

private:
    std::atomic<uint32_t> mCount{0};
    std::mutex mMutex;
    std::vector<std::string> mEvents;
};

// The bytes the writer gives, through an in-memory record.
template <class Writer>
std::string Written(Writer writer)
{
    const cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(cYXPersistResourceKey()));
    writer(*record);
    return std::string(record->Bytes().begin(), record->Bytes().end());
}

// The attribute cache stored in the segment, as "stamp=value" per entry, or
// "-" when there is none and "damaged" when it does not read.
std::string StoredCache(cIYXPersistDBSegment& segment, uint32_t attributeID)
{
    const std::string bytes = Get(segment, cQVPersistAttributeCache::RecordKey(attributeID));
    if (bytes == "-") {
        return bytes;
    }
    const cJBAutoRefCount<cRAMShadowRecord> record(new cRAMShadowRecord(cYXPersistResourceKey()));
    record->Bytes().assign(bytes.begin(), bytes.end());
    cQVPersistAttributeCache cache;
    if (!cache.Read(*record)) {
        return "damaged";
    }
    std::string text = "entries " + std::to_string(cache.Entries().size());
    for (const auto& entry : cache.Entries()) {
        text += " " + std::to_string(entry.first.mInstance) + "=" + std::to_string(entry.second.value->GetValUint32());
    }
    return text;
}

std::string Attribute(cQVPersistSystem& system, uint32_t attributeID, const cYXPersistResourceKey& key)
{
    cIYXVariant* value = nullptr;
    if (!system.GetAttribute(attributeID, key, &value)) {
        return "none";
    }
    const std::string text = std::to_string(value->GetValUint32());
    value->Release();
    return text;
}

std::string NameOf(cQVPersistSystem& system, cIYXPersistDBSegment* segment, const cYXPersistResourceKey& key)
{
    cIYXString* name = nullptr;
    if (!system.GetNameMapString(segment, key, &name)) {
        return "none";
    }
    const std::string text = name->ToChar();
    name->Release();
    return text;
}

} // namespace

TEST(PersistServices, ProfilersHearLoadsOpensLookupsAndTrimsUntilRemoved)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        const cJBAutoRefCount<cRecordingProfiler> kept(new cRecordingProfiler());
        {
            cSavingScope scope(frame);
            cQVPersistSystem& system = *scope.mSystem;
            const cJBAutoRefCount<cRecordingProfiler> profiler(new cRecordingProfiler());
            system.AddProfiler(profiler);
            Trace("added: " + profiler->Events());
            system.AddProfiler(kept);
            kept->Events();

            void* out = nullptr;
            system.GetResource({kServiceType, kServiceGroup, 4}, kIID_cIYXPersistResource, &out, 0, 0);
            Trace("get: " + profiler->Events());
            cIYXPersistDBRecord* record = nullptr;
            system.OpenDBRecord({kServiceType, kServiceGroup, 5}, &record, false);
            Trace("open: " + profiler->Events());
            system.TrimCaches();
            system.AgeCaches();
            Trace("trim and age: " + profiler->Events());

            system.RemoveProfiler(profiler);
            system.TrimCaches();
            Trace("removed: " + profiler->Events());
            kept->Events();
        }
        Trace("shutdown: " + kept->Events());
    });
    EXPECT_EQ((Lines{"added: 0", "get: 6:4 8:4 2:4 3:4", "open: 4:5 5:5", "trim and age: 9 10 9 10",
                     "removed: 1", "shutdown: 1"}),
              trace);
}

TEST(PersistServices, AttributesFollowTheStampOfTheirResource)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        cQVPersistSystem& system = *scope.mSystem;
        const cYXPersistResourceKey key(kServiceType, kServiceGroup, 1);
        const cYXPersistResourceKey absent(kServiceType, kServiceGroup, 2);
        const cJBAutoRefCount<tQVPersistPackageSegment> data = scope.Package("data.package", {{key, "one"}});
        const cJBAutoRefCount<tQVPersistPackageSegment> cache = scope.Package("cache.package", {});

        Trace("no cache segment: " + Attribute(system, 7, key));
        system.SetCacheDBSegment(cache);
        system.SetAttribute(7, key, cJBVariant(uint32_t(42)));
        system.SetAttribute(8, absent, cJBVariant(uint32_t(5)));
        Trace("set: " + Attribute(system, 7, key) + " " + Attribute(system, 8, absent));
        system.OnTick(0);
        Trace("stored 7: " + StoredCache(*cache, 7));
        Trace("stored 8: " + StoredCache(*cache, 8));

        // The package rewritten: another stamp, so the value is stale.
        Put(*data, key, std::string(400, 'z'));
        data->Flush();
        Trace("after rewrite: " + Attribute(system, 7, key));
        system.OnTick(0);
        Trace("stored 7: " + StoredCache(*cache, 7));

    });
    EXPECT_EQ((Lines{"no cache segment: none", "set: 42 none", "stored 7: entries 1 1=42", "stored 8: -",
                     "after rewrite: none", "stored 7: entries 0"}),
              trace);
}

TEST(PersistServices, ADamagedAttributeCacheIsEmptiedAndWrittenAgain)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        cQVPersistSystem& system = *scope.mSystem;
        const cYXPersistResourceKey key(kServiceType, kServiceGroup, 1);
        scope.Package("data.package", {{key, "one"}});
        const std::string oneEntry = Written([&](cIYXPersistDBSerialRecord& record) {
            cQVPersistAttributeCache stored;
            stored.Set(key, cJBVariant(uint32_t(8)), 1);
            stored.Write(record);
        });
        struct {
            const char* name;
            std::string bytes;
        } const cases[] = {
            {"version 2", std::string("\2\0\0\0\0\0\0\0", 8)},
            {"count past the data", oneEntry.substr(0, 4) + std::string("\x50\0\0\0", 4) + oneEntry.substr(8)},
            {"cut short", oneEntry.substr(0, oneEntry.size() - 2)},
        };
        uint32_t attribute = 20;
        std::vector<cJBAutoRefCount<tQVPersistPackageSegment>> caches;
        for (const auto& entry : cases) {
            caches.push_back(scope.Package("cache" + std::to_string(attribute) + ".package",
                                           {{cQVPersistAttributeCache::RecordKey(attribute), entry.bytes}}));
            system.SetCacheDBSegment(caches.back());
            Trace(std::string(entry.name) + ": " + Attribute(system, attribute, key));
            system.OnTick(0);
            Trace(std::string(entry.name) + " stored: " + StoredCache(*caches.back(), attribute));
            ++attribute;
        }
    });
    EXPECT_EQ((Lines{"version 2: none", "version 2 stored: entries 0", "count past the data: none",
                     "count past the data stored: entries 0", "cut short: none", "cut short stored: entries 0"}),
              trace);
}

TEST(PersistServices, NameMapsAreReadLazilyWrittenAndFolderNamesWin)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        cQVPersistSystem& system = *scope.mSystem;
        tQVNameMap names;
        names[{kServiceGroup, 1}] = new cJBString("Armchair");
        const std::string good = Written([&](cIYXPersistDBSerialRecord& record) { QVWriteNameMap(record, names); });
        names[{kServiceGroup, 2}] = new cJBString("Footstool");
        // The count promises three entries; the second is cut short.
        std::string damaged = Written([&](cIYXPersistDBSerialRecord& record) { QVWriteNameMap(record, names); });
        damaged[0] = 3;
        damaged.resize(damaged.size() - 3);

        const cYXPersistResourceKey chair(kServiceType, kServiceGroup, 1);
        const cYXPersistResourceKey stool(kServiceType, kServiceGroup, 2);
        const cJBAutoRefCount<tQVPersistPackageSegment> named = scope.Package(
            "named.package", {{{kQVNameMapType, kQVNameMapGroup, kServiceType}, good}, {chair, "c"}});
        const cJBAutoRefCount<tQVPersistPackageSegment> broken =
            scope.Package("broken.package", {{{kQVNameMapType, kQVNameMapGroup, kServiceType}, damaged}});
        Trace("named: " + NameOf(system, named, chair) + ", " + NameOf(system, named, stool));
        Trace("broken: " + NameOf(system, broken, chair) + ", " + NameOf(system, broken, stool));

        Trace(std::string("nothing to write: ") + (system.WriteNameMaps(scope.Package("other.package", {})) ? "true" : "false"));
        system.SetNameMapString(named, stool, cJBString("Ottoman"));
        Trace(std::string("write: ") + (system.WriteNameMaps(named) ? "true" : "false"));
        const std::string stored = Get(*named, {kQVNameMapType, kQVNameMapGroup, kServiceType, 0});
        const cJBAutoRefCount<cRAMShadowRecord> record(new cRAMShadowRecord(cYXPersistResourceKey()));
        record->Bytes().assign(stored.begin(), stored.end());
        tQVNameMap reread;
        const bool read = QVReadNameMap(*record, reread);
        std::string text = read ? "stored:" : "unreadable:";
        for (const auto& entry : reread) {
            text += " " + std::to_string(entry.first.second) + "=" + entry.second->ToChar();
        }
        Trace(text);

        // A folder answers with the record's file name, whatever its names
        // say.
        const std::string folderPath = scope.mFolder + "loose/";
        cJBDirectory::Create(cJBString(folderPath.c_str()));
        const cJBAutoRefCount<tQVPersistFolderSegment> folder(new tQVPersistFolderSegment());
        folder->Init();
        folder->SetPath(cJBString(folderPath.c_str()));
        folder->SetDefaultGroup(kServiceGroup);
        folder->AddExtensionMapping(kServiceType, cJBString("dat"));
        folder->Open(true, true);
        // A folder has no whole-buffer write: the record is written through
        // a record object.
        cIYXPersistDBRecord* made = nullptr;
        if (folder->AsIYXPersistDBSegment()->CreateNewRecord(chair, &made) && made) {
            made->WriteBytes("x", 1);
            made->Close();
            made->Release();
        }
        system.SetNameMapString(folder->AsIYXPersistDBSegment(), chair, cJBString("Sofa"));
        cJBString fileName;
        folder->GetRecordFileName(chair, fileName);
        const std::string file = fileName.ToChar();
        const std::string name = NameOf(system, folder->AsIYXPersistDBSegment(), chair);
        Trace("folder: " + (file.size() > 4 && name + ".dat" == file ? std::string("file name without extension")
                                                                     : name + " for " + file));
    });
    EXPECT_EQ((Lines{"named: Armchair, none", "broken: Armchair, none", "nothing to write: true", "write: true",
                     "stored: 1=Armchair 2=Ottoman", "folder: file name without extension"}),
              trace);
}

TEST(PersistServices, TheBackgroundOpenerRunsOnceAtATime)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        cQVPersistSystem& system = *scope.mSystem;
        // The opener waits for the segment lock held here.
        system.LockSegments();
        const bool first = system.OpenResourcesInBackground();
        const bool second = system.OpenResourcesInBackground();
        system.UnlockSegments();
        Trace(std::string("first ") + (first ? "true" : "false") + ", second " + (second ? "true" : "false"));
        system.WaitForBackgroundOpen();
        Trace(std::string("again after it ended: ") + (system.OpenResourcesInBackground() ? "true" : "false"));
        system.WaitForBackgroundOpen();
    });
    EXPECT_EQ((Lines{"first true, second true", "again after it ended: true"}), trace);
}

TEST(PersistServices, AttributeLookupsAndEventsUnderTheSegmentLockDoNotDeadlock)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        cQVPersistSystem& system = *scope.mSystem;
        const cYXPersistResourceKey key(kServiceType, kServiceGroup, 1);
        scope.Package("data.package", {{key, "one"}});
        system.SetCacheDBSegment(scope.Package("cache.package", {}));
        system.SetAttribute(7, key, cJBVariant(uint32_t(1)));
        const cJBAutoRefCount<cRecordingProfiler> profiler(new cRecordingProfiler());
        system.AddProfiler(profiler);

        std::atomic<int> finished{0};
        std::thread lookups([&] {
            for (int round = 0; round < 300; ++round) {
                cIYXVariant* value = nullptr;
                if (system.GetAttribute(7, key, &value)) {
                    value->Release();
                }
            }
            ++finished;
        });
        std::thread events([&] {
            for (int round = 0; round < 300; ++round) {
                system.LockSegments();
                system.NotifyProfilers(kQVProfilerOpenBegin, key);
                system.UnlockSegments();
            }
            ++finished;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (finished < 2) {
            if (std::chrono::steady_clock::now() > deadline) {
                Trace("deadlocked");
                _exit(3);
            }
            std::this_thread::yield();
        }
        lookups.join();
        events.join();
        Trace("both finished");
    });
    EXPECT_EQ((Lines{"both finished"}), trace);
}

TEST(PersistServices, SpeculativeRequestsGoThroughTheLoaderTheSystemStarted)
{
    const Lines trace = InSavingChild([](nQVCommonTest::cFrameworkScope& frame) {
        cSavingScope scope(frame);
        cQVPersistSystem& system = *scope.mSystem;
        AttachTestClasses();
        system.RegisterFactory(kCLSID_cQVResourceFactoryForIYXSerializable, kCLSID_TestNumber, nullptr);
        const cYXPersistResourceKey key(kCLSID_TestNumber, kServiceGroup, 3);
        scope.Package("numbers.package", {{key, std::string("\x2a\0\0\0", 4)}});

        system.RequestSpeculativeLoad(key, 1, 60000, true, false);
        // The tick hands over what the loader's thread has read.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!system.IsSpeculativeLoadKnown(key) && std::chrono::steady_clock::now() < deadline) {
            system.OnTick(0);
            std::this_thread::yield();
        }
        void* out = nullptr;
        bool prefetched = false;
        const bool got = system.GetResourceSpeculative(key, kIID_cIYXPersistResource, &out, &prefetched);
        Trace(std::string(got ? "got " : "none ") + (prefetched ? "prefetched" : "loaded"));
        if (got) {
            static_cast<cIYXPersistResource*>(out)->Release();
        }
        Trace(std::string("in flight after: ") + (system.IsSpeculativeLoadInFlight(key) ? "yes" : "no"));
    });
    EXPECT_EQ((Lines{"got prefetched", "in flight after: no"}), trace);
}
