// The game resource system's segments and group index: which segment the
// search order picks for a key, the data-segment opening run again, folder
// extensions, read-only places, the group cache file and its portable
// paths, deleting a group's file, the names packages carry, key lists,
// product ids, and the records the group index reads.
//
// Each test that makes the system the process's resource manager runs in a
// child process: the service accessors keep the first one they find.

#include "QVCommon/QVPersist/QVPersistSystem.h"

#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "QVCommon/QVPersist/QVPersistDBSegmentDirectoryFiles.h"
#include "QVCommon/QVPersist/QVPersistDBSegmentInfo.h"
#include "QVCommon/QVPersist/QVPersistGroupRecords.h"
#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"
#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Persist/YXPersistMemoryRecord.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace nQVPersistTest;
using nFrameworkTest::Trace;
using Lines = std::vector<std::string>;

namespace {

constexpr uint32_t kGlobalGroup = 0x7fd46cd0;
constexpr uint32_t kLooseType = 0x0a1b2c3d;
constexpr uint32_t kProduct0 = 0x1;
constexpr uint32_t kProduct7 = 0x80;
constexpr uint32_t kObjectMask = 0xf;
constexpr uint32_t kUserMask = 0xf00;

std::string SegHex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

bool Exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// Writes through a record object, whose close tells the system of the key.
void Write(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key, const std::string& text)
{
    cIYXPersistDBRecord* record = nullptr;
    ASSERT_TRUE(segment.CreateNewRecord(key, &record));
    record->WriteBytes(text.data(), uint32_t(text.size()));
    record->Close();
    record->Release();
}

std::string PathOf(cIYXPersistDBSegment* segment)
{
    cJBString path;
    if (segment) {
        segment->GetPath(path);
    }
    return std::string(path.ToChar());
}

// The file name of the segment that holds the key, "-" for none.
std::string Holder(cQVPersistSystem& system, const cYXPersistResourceKey& key)
{
    cIYXPersistDBSegment* segment = nullptr;
    if (!system.FindDBSegment(key, &segment)) {
        return "-";
    }
    std::string path = PathOf(segment);
    segment->Release();
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path.substr(path.rfind('/') + 1);
}

// A folder of loose files holding the records, each under the folder's
// group, with the extension for the type.
void WriteLooseFolder(const std::string& folder, uint32_t group,
                      const std::vector<std::pair<cYXPersistResourceKey, const char*>>& records,
                      const char* extension, uint32_t type)
{
    cJBDirectory::Create(cJBString(folder.c_str()));
    const cJBAutoRefCount<tQVPersistFolderSegment> segment(new tQVPersistFolderSegment());
    segment->SetPath(cJBString(folder.c_str()));
    segment->SetDefaultGroup(group);
    segment->AddExtensionMapping(type, cJBString(extension));
    segment->Init();
    segment->Open(true, true);
    for (const auto& record : records) {
        cIYXPersistDBRecord* written = nullptr;
        ASSERT_TRUE(segment->CreateNewRecord(record.first, &written));
        written->WriteBytes(record.second, uint32_t(std::string(record.second).size()));
        written->Close();
        written->Release();
    }
    segment->Close();
}

// A child with a framework, the application's directory registry and the
// module's classes; products 0 and 7 each get a data folder with
// "Objects/", and the user a data folder.
class cDataScope {
public:
    explicit cDataScope(nQVCommonTest::cFrameworkScope& scope, const std::string& product0Folder = "first")
        : mScope(scope), mApplication(nQVCommonTest::NewApp())
    {
        scope.FrameWork().SetApplication(mApplication);
        YXRootCOMDirector()->AddDirector(QVPersistCOMDirector());
        QVPersistInstallModule();
        // Child processes count folders from where their parent stood: the
        // process id keeps their names apart.
        const std::string process = std::to_string(getpid()) + "-";
        mProduct0 = nQVCommonTest::MakeInstall(product0Folder + process, {"Objects"}) + "/QVData/";
        mProduct7 = nQVCommonTest::MakeInstall("seventh" + process, {"Objects"}) + "/QVData/";
        mUser = FreshPath("User") + "/";
        cJBDirectory::Create(cJBString(mUser.c_str()));
        mApplication->RegisterDirectory(kQVDirProductData, 0, mProduct0.c_str(), false, kProduct0);
        mApplication->RegisterDirectory(kQVDirProductData, 0, mProduct7.c_str(), false, kProduct7);
        mApplication->RegisterDirectory(kQVDirObjects, kQVDirProductData, "Objects/", false, kQVAllProducts);
        mApplication->RegisterDirectory(kQVDirUserData, 0, mUser.c_str(), false, kQVAllProducts);
    }
    ~cDataScope() { mScope.FrameWork().SetApplication(nullptr); }

    cJBAutoRefCount<cQVPersistSystem> StartSystem()
    {
        const cJBAutoRefCount<cQVPersistSystem> system(new cQVPersistSystem());
        system->Init();
        return system;
    }

    nQVCommonTest::cFrameworkScope& mScope;
    cJBAutoRefCount<cQVAppFW> mApplication;
    std::string mProduct0;
    std::string mProduct7;
    std::string mUser;
};

Lines InSegmentChild(const std::function<void(nQVCommonTest::cFrameworkScope&)>& body)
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

} // namespace

TEST(PersistSegments, SearchOrderPicksLooseFilesThenTheLastRegisteredThenTheFirstProduct)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        const cYXPersistResourceKey key(kLooseType, kGlobalGroup, 1, 0);
        {
            cDataScope scope(frame);
            const std::string objects = scope.mProduct0 + "Objects/";
            WritePackage(objects + "a.package", {{key, "a"}});
            WritePackage(objects + "b.package", {{key, "b"}});
            WriteLooseFolder(objects + "global.files", kGlobalGroup, {{key, "loose"}}, "0A1B2C3D", kLooseType);
            const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
            system->OpenDataSegments(kObjectMask, false);
            Trace("with the folder " + Holder(*system, key));
            Trace("folders " + std::to_string(system->GetSegmentCount(2)) + " packages " +
                  std::to_string(system->GetSegmentCount(1)));
            system->Shutdown();
        }
        {
            cDataScope scope(frame);
            const std::string objects = scope.mProduct0 + "Objects/";
            WritePackage(objects + "a.package", {{key, "a"}});
            WritePackage(objects + "b.package", {{key, "b"}});
            const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
            system->OpenDataSegments(kObjectMask, false);
            Trace("packages only " + Holder(*system, key));
            system->Shutdown();
        }
        {
            cDataScope scope(frame);
            WritePackage(scope.mProduct0 + "Objects/zero.package", {{key, "0"}});
            WritePackage(scope.mProduct7 + "Objects/seven.package", {{key, "7"}});
            const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
            system->OpenDataSegments(kObjectMask, false);
            Trace("two products " + Holder(*system, key));
            system->Shutdown();
        }
    });
    EXPECT_EQ((Lines{"with the folder global.files", "folders 1 packages 2", "packages only b.package",
                     "two products zero.package"}),
              trace);
}

TEST(PersistSegments, OpeningTwiceRegistersEachSegmentOnceAndKeepsItsId)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        cDataScope scope(frame);
        const cYXPersistResourceKey key(1, kGlobalGroup, 1, 0);
        WritePackage(scope.mProduct0 + "Objects/one.package", {{key, "1"}});
        WritePackage(scope.mProduct0 + "Objects/two.package", {{key, "2"}});
        const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
        const auto describe = [&](const char* what) {
            std::string line = what;
            for (uint32_t index = 0; index < system->GetDBSegmentCount(); ++index) {
                cIYXPersistDBSegment* const segment = system->GetDBSegment(index);
                const std::string path = PathOf(segment);
                line += " " + path.substr(path.rfind('/') + 1) + "=" + std::to_string(segment->GetSegmentID());
            }
            Trace(line);
        };
        system->OpenDataSegments(0xffff00ff, false);
        describe("first");
        system->OpenDataSegments(0xffff00ff, false);
        describe("second");
        Trace("found in " + Holder(*system, key));
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"first two.package=5001 one.package=5000", "second two.package=5001 one.package=5000",
                     "found in two.package"}),
              trace);
}

TEST(PersistSegments, PackagesUnderProgramFilesAreOpenedReadOnly)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        cDataScope scope(frame, "Program Files");
        WritePackage(scope.mProduct0 + "Objects/installed.package", {{{1, 2, 3, 0}, "x"}});
        WritePackage(scope.mProduct7 + "Objects/other.package", {{{1, 2, 4, 0}, "y"}});
        Trace(scope.mProduct0.find("Program Files") != std::string::npos ? "installed under Program Files"
                                                                          : "not under Program Files");
        const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
        system->OpenDataSegments(kObjectMask, false);
        for (uint32_t index = 0; index < system->GetDBSegmentCount(); ++index) {
            cIYXPersistDBSegment* const segment = system->GetDBSegment(index);
            const std::string path = PathOf(segment);
            Trace(path.substr(path.rfind('/') + 1) + (segment->IsOpenForWrite() ? " writable" : " read-only"));
        }
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"installed under Program Files", "installed.package read-only", "other.package writable"}),
              trace);
}

TEST(PersistSegments, FolderExtensionsBecomeTypes)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        cDataScope scope(frame);
        const std::string folder = scope.mProduct0 + "Objects/texts.files";
        const uint32_t group = 0x7e570001;
        WriteLooseFolder(folder, group, {{{kLooseType, group, 1, 0}, "hex"}}, "0A1B2C3D", kLooseType);
        WriteLooseFolder(folder, group, {{{0x53545223, group, 2, 0}, "strings"}}, "STR_", 0x53545223);
        WriteLooseFolder(folder, group, {{{0x41424344, group, 3, 0}, "code"}}, "ABCD", 0x41424344);
        const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
        system->OpenDataSegments(kObjectMask, false);
        const uint32_t textsGroup = system->GetGroupIDFromName("texts");
        for (const uint32_t type : {kLooseType, 0x53545223u, 0x41424344u}) {
            tYXPersistResourceKeyList keys;
            system->GetKeysOfGroupAndType(keys, textsGroup, type);
            Trace(SegHex(type) + " " + std::to_string(keys.size()));
        }
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"0a1b2c3d 1", "53545223 1", "41424344 1"}), trace);
}

TEST(PersistSegments, GroupCacheFileHoldsPortablePathsAndIsReadBackAtTheNextStart)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        cDataScope scope(frame);
        const std::string objects = scope.mProduct0 + "Objects/";
        WritePackage(objects + "kept.package", {{{1, kGlobalGroup, 1, 0}, "k"}});
        WritePackage(objects + "Changed.package", {{{1, kGlobalGroup, 2, 0}, "c"}});
        WritePackage(scope.mProduct7 + "Objects/seventh.package", {{{1, kGlobalGroup, 3, 0}, "s"}});
        WritePackage(scope.mUser + "mine.package", {{{1, kGlobalGroup, 4, 0}, "m"}});
        {
            const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
            system->OpenDataSegments(kObjectMask | kUserMask, false);
            Trace(std::string("written ") + (system->WriteGroupCache() ? "yes" : "no"));
            system->Shutdown();
        }
        // Read by the framework's package alone, as any other reader would.
        const std::vector<cYXPersistResourceKey> stored = StoredKeys(scope.mUser + "Groups.cache");
        Trace("records " + std::to_string(stored.size()) + " " + SegHex(stored.at(0).mType) + " " +
              std::to_string(stored.at(0).mGroup) + " " + std::to_string(stored.at(0).mInstance) + " " +
              std::to_string(stored.at(0).mInstanceHigh));
        tQVGroupCache written;
        {
            const cJBAutoRefCount<tQVPersistPackageSegment> file = NewPackageSegment(scope.mUser + "Groups.cache");
            file->Open(true, false);
            const cJBAutoRefCount<cRAMShadowRecord> record(new cRAMShadowRecord(kQVGroupCacheRecordKey));
            const std::string body = Get(*file->AsDBSegment(), kQVGroupCacheRecordKey);
            record->Bytes().assign(body.begin(), body.end());
            Trace("version " + std::to_string(uint8_t(body.at(0))));
            QVReadGroupCacheRecord(*record, nullptr, written);
        }
        for (const auto& entry : written) {
            Trace(entry.first);
        }

        // The next run: a cached entry's run-time group becomes its file's
        // name group; a file changed since is listed again.
        const std::string kept = "%GameDataDir%/objects/kept.package";
        const std::string changed = "%GameDataDir%/objects/changed.package";
        written[kept].groups = {0x6f000003};
        written[kept].groupID = 0x6f000003;
        written[changed].groups = {0x7e57cafe};
        written[changed].stamp = 12345;
        {
            const cJBAutoRefCount<tQVPersistPackageSegment> file = NewPackageSegment(scope.mUser + "Groups.cache");
            file->Open(true, true);
            const cJBAutoRefCount<cRAMWriteRecord> record(new cRAMWriteRecord(kQVGroupCacheRecordKey));
            QVWriteGroupCacheRecord(*record, written);
            Put(*file->AsDBSegment(), kQVGroupCacheRecordKey,
                std::string(record->Bytes().begin(), record->Bytes().end()));
            file->Close();
        }
        const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
        system->OpenDataSegments(kObjectMask | kUserMask, false);
        const tQVGroupCache read = system->GetGroupCache();
        const uint32_t keptGroup = system->GetGroupIDFromName("kept");
        Trace(std::string("kept carries its name group ") +
              (read.at(kept).groups == std::vector<uint32_t>{keptGroup} ? "yes" : "no"));
        tQVPersistSegmentList listed;
        system->AppendGroupSegments(0x7e57cafe, listed);
        Trace("stale group listed by " + std::to_string(listed.size()));
        Trace("changed found " + Holder(*system, {1, kGlobalGroup, 2, 0}));
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"written yes", "records 1 51565053 1 1 0", "version 5", "%GameDataDir%/objects/changed.package",
                     "%GameDataDir%/objects/kept.package", "%GameDataDir7%/objects/seventh.package",
                     "%UserDataDir%/mine.package", "kept carries its name group yes", "stale group listed by 0",
                     "changed found Changed.package"}),
              trace);
}

TEST(PersistSegments, DeletingAUsersGroupLeavesDataPackagesWithAStrayKey)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        cDataScope scope(frame);
        const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
        const uint32_t fooGroup = system->GetGroupIDFromName("Foo");
        const std::string user = scope.mUser + "Foo.package";
        const std::string data = scope.mProduct0 + "Objects/data.package";
        WritePackage(user, {{{1, kQVPersistOwnGroup, 1, 0}, "own"}});
        WritePackage(data, {{{1, fooGroup, 2, 0}, "stray"}, {{1, kGlobalGroup, 3, 0}, "other"}});
        system->OpenDataSegments(kObjectMask | kUserMask, false);
        tQVPersistSegmentList holders;
        system->AppendGroupSegments(fooGroup, holders);
        Trace("holders " + std::to_string(holders.size()));
        // Even with user segments not asked for alone, the data package is
        // not the group's own file.
        Trace(std::string("deleted ") + (system->DeleteGroupOfFile(cJBString(user.c_str()), false) ? "yes" : "no"));
        Trace(std::string("user file ") + (Exists(user) ? "kept" : "gone"));
        Trace(std::string("data file ") + (Exists(data) ? "kept" : "gone"));
        Trace("data still found " + Holder(*system, {1, kGlobalGroup, 3, 0}));
        Trace("own key found " + Holder(*system, {1, fooGroup, 1, 0}));
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"holders 2", "deleted yes", "user file gone", "data file kept", "data still found data.package",
                     "own key found -"}),
              trace);
}

TEST(PersistSegments, NameRecordsOfPackagesNameGroupsWithoutReadingPastTheRecord)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        cDataScope scope(frame);
        // A global record: the name area, a length byte, and a name with no
        // zero after it.
        std::string global(kQVGlobalNameOffset, '\0');
        global += '\x07';
        global += "Shelves";
        WritePackage(scope.mProduct0 + "Objects/catalog.bundle.package",
                     {{{kQVNameRecordType, 0x7e570042, 1, 0}, "Tables"}, {{kQVGlobalRecordType, 1, 1, 0}, global}});
        const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
        system->OpenDataSegments(kObjectMask, false);
        for (const char* const name : {"Tables", "Shelves", "Global", "PersonGlobals"}) {
            const uint32_t group = system->GetGroupIDFromName(name);
            Trace(std::string(name) + (group == system->HashGroupName(name) ? " hashed" : " " + SegHex(group)));
        }
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"Tables 7e570042", "Shelves hashed", "Global hashed", "PersonGlobals hashed"}), trace);
}

TEST(PersistSegments, KeyListsProductIdsAndReopenedPackagesKeepTheirOwnGroupKeys)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        cDataScope scope(frame);
        const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
        const uint32_t group = 0x7e570077;
        const auto open = [&](const char* name, uint32_t product) {
            void* out = nullptr;
            const cJBAutoRefCount<cQVPersistDBSegmentInfo> info(new cQVPersistDBSegmentInfo());
            info->Set(kQVSegmentKindUser, cJBString(scope.mUser.c_str()), cJBString(name), kQVStoragePackage, true);
            info->SetProductID(int32_t(product));
            info->SetFlags(kQVSegmentInfoStampProductID, true);
            system->OpenSegmentFromInfo(kIID_cIYXPersistDBSegment, &out, info);
            const cJBAutoRefCount<cIYXPersistDBSegment> segment(static_cast<cIYXPersistDBSegment*>(out));
            static_cast<cIYXPersistDBSegment*>(out)->Release();
            return segment;
        };
        const cJBAutoRefCount<cIYXPersistDBSegment> first = open("first", 3);
        const cJBAutoRefCount<cIYXPersistDBSegment> second = open("second", 3);
        Write(*first, {1, group, 1, 0}, "1");
        Write(*second, {1, group, 1, 0}, "1 again");
        Write(*second, {1, group, 2, 0}, "2");
        tYXPersistResourceKeyList keys;
        Trace("keys " + std::to_string(system->GetKeysOfGroup(keys, group)));
        Trace("product " + std::to_string(system->GetProductIDForGroup(group)));
        const cJBAutoRefCount<cIYXPersistDBSegment> third = open("third", 4);
        Write(*third, {1, group, 3, 0}, "3");
        system->GetKeysOfGroup(keys, group);
        Trace("mixed products " + SegHex(system->GetProductIDForGroup(group)));

        // A record of the package's own group, stored under the placeholder
        // group, still resolves after the package is opened again.
        const uint32_t firstGroup = system->GetGroupIDFromName("first");
        Write(*first, {5, firstGroup, 9, 0}, "own");
        first->Flush();
        for (const cYXPersistResourceKey& key : StoredKeys(scope.mUser + "first.package")) {
            if (key.mType == 5) {
                Trace("stored under " + SegHex(key.mGroup));
            }
        }
        first->Close();
        Trace(std::string("writable ") + (system->MakeSegmentWritable(first) ? "yes" : "no"));
        system->OpenSegment(kIID_cIYXPersistDBSegment, nullptr, kQVSegmentKindUser, scope.mUser.c_str(), "first",
                            kQVStoragePackage, true);
        Trace("own key after reopening " + Get(*first, {5, firstGroup, 9, 0}));
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"keys 2", "product 3", "mixed products 0000ffff", "stored under ffffffff", "writable yes",
                     "own key after reopening own"}),
              trace);
}

TEST(PersistSegments, SceneFoldersInAPackageOnlyPlaceBecomePackages)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        cDataScope scope(frame);
        const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
        system->OpenSegment(kIID_cIYXPersistDBSegment, nullptr, kQVSegmentKindUser, scope.mUser.c_str(), "scene",
                            kQVStorageSceneGraphFolder, false);
        const std::string made = scope.mUser + "scene";
        struct stat status;
        const bool found = stat(made.c_str(), &status) == 0;
        Trace(!found ? "nothing made" : S_ISDIR(status.st_mode) ? "a folder" : "a package file");
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"a package file"}), trace);
}

TEST(PersistGroupRecords, NameTextsEndAtTheFirstZeroOrTheRecordsEnd)
{
    const struct {
        std::string bytes;
        size_t offset;
        const char* text;
    } texts[] = {
        {std::string("name\0rest", 9), 0, "name"},
        {"unterminated", 0, "unterminated"},
        {"abc", 3, ""},
        {"abc", 7, ""},
    };
    for (const auto& entry : texts) {
        EXPECT_EQ(entry.text, QVRecordText(reinterpret_cast<const uint8_t*>(entry.bytes.data()), entry.bytes.size(),
                                           entry.offset))
            << entry.bytes;
    }
    const std::string area(kQVGlobalNameOffset, '\0');
    const struct {
        std::string bytes;
        const char* name;
    } globals[] = {
        {area + std::string("Name\0", 5), "Name"},
        {area + "\x04Name", "Name"},
        {area, ""},
        {area + "X", ""},
    };
    for (const auto& entry : globals) {
        EXPECT_EQ(entry.name, QVGlobalRecordGroupName(reinterpret_cast<const uint8_t*>(entry.bytes.data()),
                                                      entry.bytes.size()));
    }
}

TEST(PersistGroupRecords, CacheReaderStopsAtDamageAndKeepsWholeEntries)
{
    tQVGroupCache cache;
    cache["%GameDataDir%/a.package"] = {7, 0x7f000001, {0x6f000009, 0x7f000001}};
    cache["%GameDataDir%/b.package"] = {1, 0, {2}};
    cache["%UserDataDir%/c.package"] = {9, 0, {3, 4}};
    const cJBAutoRefCount<cRAMWriteRecord> written(new cRAMWriteRecord(kQVGroupCacheRecordKey));
    ASSERT_TRUE(QVWriteGroupCacheRecord(*written, cache));
    const std::vector<uint8_t> whole = written->Bytes();
    const auto nameGroup = [](const std::string& path) { return path == "%GameDataDir%/a.package" ? 0x7f00000au : 0u; };

    const auto read = [&](std::vector<uint8_t> bytes, tQVGroupCache& into) {
        const cJBAutoRefCount<cRAMShadowRecord> record(new cRAMShadowRecord(kQVGroupCacheRecordKey));
        record->Bytes() = std::move(bytes);
        return QVReadGroupCacheRecord(*record, nameGroup, into);
    };
    tQVGroupCache back;
    ASSERT_TRUE(read(whole, back));
    // Stamp 1 is dropped; the dynamic group becomes the name group.
    ASSERT_EQ(2u, back.size());
    EXPECT_EQ((std::vector<uint32_t>{0x7f000001, 0x7f00000a}), back.at("%GameDataDir%/a.package").groups);
    EXPECT_EQ((std::vector<uint32_t>{3, 4}), back.at("%UserDataDir%/c.package").groups);

    std::vector<uint8_t> otherVersion = whole;
    otherVersion[0] = 4;
    std::vector<uint8_t> hugeCount = whole;
    hugeCount[7] = 0x7f;
    std::vector<uint8_t> hugeGroups = whole;
    // The first entry's group count, after its path and two words.
    hugeGroups[8 + 4 + 23 + 8 + 3] = 0x7f;
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 3);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t entries;
    } damaged[] = {
        {"other version", otherVersion, 0},
        {"count beyond the bytes", hugeCount, 0},
        {"groups beyond the bytes", hugeGroups, 0},
        {"cut short", cut, 1},
        {"empty", {}, 0},
    };
    for (const auto& entry : damaged) {
        tQVGroupCache into;
        EXPECT_FALSE(read(entry.bytes, into)) << entry.what;
        EXPECT_EQ(entry.entries, into.size()) << entry.what;
    }
}

namespace {

// A system that sees the given neighbourhood loaded.
class cSystemInNeighborhood : public cQVPersistSystem {
public:
    explicit cSystemInNeighborhood(bool loaded) : mLoaded(loaded) {}

protected:
    bool GetLoadedNeighborhoodID(uint32_t& out) override
    {
        out = 0xa;
        return mLoaded;
    }

private:
    bool mLoaded;
};

// The file names of the registered segments, sorted.
std::string RegisteredNames(cQVPersistSystem& system)
{
    std::vector<std::string> names;
    for (uint32_t index = 0; index < system.GetDBSegmentCount(); ++index) {
        std::string path = PathOf(system.GetDBSegment(index));
        while (!path.empty() && path.back() == '/') {
            path.pop_back();
        }
        names.push_back(path.substr(path.rfind('/') + 1));
    }
    std::sort(names.begin(), names.end());
    std::string line;
    for (const std::string& name : names) {
        line += (line.empty() ? "" : " ") + name;
    }
    return line.empty() ? "none" : line;
}

} // namespace

TEST(PersistSegments, OtherNeighbourhoodsArePassedOverWhileOneIsLoaded)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        cDataScope scope(frame);
        const std::string neighborhoods = scope.mUser + "Neighborhoods/";
        for (const char* const folder : {"0000000A", "0000000B"}) {
            cJBDirectory::Create(cJBString((neighborhoods + folder).c_str()));
        }
        WritePackage(neighborhoods + "0000000A/own.package", {{{1, 2, 1, 0}, "a"}});
        WritePackage(neighborhoods + "0000000B/other.package", {{{1, 2, 2, 0}, "b"}});
        WritePackage(neighborhoods + "loose.package", {{{1, 2, 3, 0}, "c"}});
        WritePackage(scope.mUser + "mine.package", {{{1, 2, 4, 0}, "d"}});
        for (const bool loaded : {true, false}) {
            const cJBAutoRefCount<cSystemInNeighborhood> system(new cSystemInNeighborhood(loaded));
            system->Init();
            system->OpenDataSegments(kUserMask, false);
            Trace(std::string(loaded ? "loaded: " : "none loaded: ") + RegisteredNames(*system));
            system->Shutdown();
        }
    });
    EXPECT_EQ((Lines{"loaded: mine.package own.package",
                     "none loaded: loose.package mine.package other.package own.package"}),
              trace);
}

TEST(PersistSegments, SceneFolderNamesCountOnlyWhereTheScanDoesNotRecurse)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        cDataScope scope(frame);
        scope.mApplication->RegisterDirectory(kQVDirMaterials, kQVDirProductData, "Materials/", false, kProduct0);
        for (const char* const folder : {"Objects", "Thumbnails", "plain", "x.sgfiles"}) {
            cJBDirectory::Create(cJBString((scope.mProduct0 + "Materials/" + folder).c_str()));
            cJBDirectory::Create(cJBString((scope.mUser + folder).c_str()));
        }
        WritePackage(scope.mUser + "Objects/inner.package", {{{1, 2, 1, 0}, "a"}});
        WritePackage(scope.mProduct0 + "Materials/plain/deep.package", {{{1, 2, 2, 0}, "b"}});
        const struct {
            const char* what;
            uint32_t mask;
        } scans[] = {{"materials", 0xf0}, {"user data", kUserMask}};
        for (const auto& scan : scans) {
            const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
            system->OpenDataSegments(scan.mask, false);
            Trace(std::string(scan.what) + ": scene folders " + std::to_string(system->GetSegmentCount(3)) +
                  " packages " + std::to_string(system->GetSegmentCount(1)));
            system->Shutdown();
        }
    });
    EXPECT_EQ((Lines{"materials: scene folders 3 packages 0", "user data: scene folders 2 packages 1"}), trace);
}

TEST(PersistSegments, SinglePackagesAndFoldersOpenByPathAndGoAgain)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        cDataScope scope(frame);
        const std::string elsewhere = FreshPath("Elsewhere") + "/";
        cJBDirectory::Create(cJBString(elsewhere.c_str()));
        const std::string loose = elsewhere + "Loose.package";
        WritePackage(loose, {{{1, kQVPersistOwnGroup, 1, 0}, "own"}});
        nQVCommonTest::WriteFile(elsewhere + "notes.txt", "text");
        const std::string folder = elsewhere + "more/";
        cJBDirectory::Create(cJBString(folder.c_str()));
        WritePackage(folder + "extra.package", {{{1, 0x7e570011, 2, 0}, "x"}, {{1, 0x7e570012, 3, 0}, "y"}});

        const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
        const auto opened = [&](const std::string& path) {
            return system->OpenPackageFile(cJBString(path.c_str())) ? "opened" : "refused";
        };
        const std::string first = opened(loose);
        const std::string again = opened(loose);
        Trace("package " + first + ", again " + again + ", segments " + std::to_string(system->GetDBSegmentCount()));
        Trace(std::string("missing ") + opened(elsewhere + "gone.package"));
        Trace(std::string("text ") + opened(elsewhere + "notes.txt"));
        const uint32_t looseGroup = system->GetGroupIDFromName("loose");
        Trace("own key in " + Holder(*system, {1, looseGroup, 1, 0}));
        const auto has = [&](const std::string& path, const char* name, int32_t kind) {
            return system->HasSegmentAtPath(cJBString(path.c_str()), name, kind) ? "yes" : "no";
        };
        Trace(std::string("at path ") + has(loose, "Loose", kQVStoragePackage) + ", any path " +
              has("", "Loose", kQVStorageDecideWhenOpening) + ", as a folder " + has(loose, "Loose", kQVStorageFolder) +
              ", other path " + has(elsewhere + "x.package", "Loose", kQVStoragePackage));

        std::set<uint32_t> groups;
        Trace(std::string("no folder ") + (system->OpenFolderSegments(cJBString(""), groups) ? "opened" : "refused"));
        const bool scanned = system->OpenFolderSegments(cJBString(folder.c_str()), groups);
        std::string line = std::string("folder ") + (scanned ? "opened" : "refused");
        for (const uint32_t group : groups) {
            line += " " + SegHex(group);
        }
        Trace(line);

        system->UnregisterSegmentsUnderPath(cJBString(folder.c_str()));
        Trace("after unregistering the folder " + RegisteredNames(*system));
        system->CloseAllSegments();
        Trace("after closing all " + RegisteredNames(*system) + ", own key in " +
              Holder(*system, {1, looseGroup, 1, 0}));
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"package opened, again opened, segments 1", "missing refused", "text refused",
                     "own key in Loose.package", "at path yes, any path yes, as a folder no, other path no",
                     "no folder refused", "folder opened 7e570011 7e570012",
                     "after unregistering the folder Loose.package", "after closing all none, own key in -"}),
              trace);
}

TEST(PersistSegments, OpeningOnAnotherThreadWhileKeysAreLookedUp)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        cDataScope scope(frame);
        const cYXPersistResourceKey key(1, kGlobalGroup, 1, 0);
        for (int index = 0; index < 8; ++index) {
            WritePackage(scope.mProduct0 + "Objects/p" + std::to_string(index) + ".package", {{key, "x"}});
        }
        const cJBAutoRefCount<cQVPersistSystem> system = scope.StartSystem();
        std::atomic<bool> done{false};
        std::thread opener([&] {
            for (int run = 0; run < 4; ++run) {
                system->OpenDataSegments(kObjectMask, run == 2);
            }
            done = true;
        });
        int lookups = 0;
        while (!done || lookups == 0) {
            tYXPersistResourceKeyList keys;
            system->GetKeysOfGroup(keys, kGlobalGroup);
            Holder(*system, key);
            ++lookups;
        }
        opener.join();
        Trace("found in " + Holder(*system, key) + ", segments " + std::to_string(system->GetDBSegmentCount()));
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"found in p7.package, segments 8"}), trace);
}

namespace {

// Sees its packages as read-only until told otherwise: a file the tests
// cannot make unwritable for the user they run as.
class cSystemWithReadOnlyFiles : public cQVPersistSystem {
public:
    bool IsSegmentWritable(cIYXPersistDBSegment* segment) override
    {
        return !mReadOnly && cQVPersistSystem::IsSegmentWritable(segment);
    }

    bool mReadOnly = false;
};

} // namespace

TEST(PersistSegments, MakingAPackageWritableKeepsItsOwnGroupKeysResolving)
{
    const Lines trace = InSegmentChild([](nQVCommonTest::cFrameworkScope& frame) {
        cDataScope scope(frame);
        const std::string path = scope.mUser + "Mine.package";
        WritePackage(path, {{{5, kQVPersistOwnGroup, 9, 0}, "own"}});
        const cJBAutoRefCount<cSystemWithReadOnlyFiles> system(new cSystemWithReadOnlyFiles());
        system->Init();
        system->OpenDataSegments(kUserMask, false);
        const cYXPersistResourceKey key(5, system->GetGroupIDFromName("Mine"), 9, 0);
        cIYXPersistDBSegment* segment = nullptr;
        ASSERT_TRUE(system->FindDBSegment(key, &segment));
        const cJBAutoRefCount<cIYXPersistDBSegment> held(segment);
        segment->Release();
        system->mReadOnly = true;
        Trace(std::string("made writable ") + (system->MakeSegmentWritable(held) ? "yes" : "no"));
        Trace("own key " + Get(*held, key));
        system->Shutdown();
    });
    EXPECT_EQ((Lines{"made writable yes", "own key own"}), trace);
}
