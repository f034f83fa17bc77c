#include "YXFrame/Persist/YXDBSegmentDirectoryFiles.h"

#include "YXFrame/Dranny/Base/JBHash.h"

#include "PackageTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

using namespace nPackageTest;

namespace {

constexpr uint32_t kType = 0x12345678;
constexpr uint32_t kGroup = 0x5000;

std::string Text(const tBytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteFileBytes(path, tBytes(text.begin(), text.end()));
}

// A folder segment that keeps its diagnostics.
class cNotingSegment : public cYXDBSegmentDirectoryFiles {
public:
    void ReportError(const char* message) override { mMessages.push_back(message); }
    std::vector<std::string> mMessages;
};

typedef cJBAutoRefCount<cNotingSegment> tSegment;

tSegment MakeSegment(const std::string& folder)
{
    tSegment segment(new cNotingSegment());
    segment->Init();
    segment->SetPath(cJBString(folder.c_str()));
    segment->SetDefaultGroup(kGroup);
    segment->AddExtensionMapping(kType, cJBString("ext"));
    return segment;
}

} // namespace

// ---- The type-to-extension map ---------------------------------------------------------------

TEST(ExtensionMap, LooksUpBothWays)
{
    cJBAutoRefCount<cYXRESIDtoExtensionMap> map(new cYXRESIDtoExtensionMap());
    map->AddMapping(0x12345678, cJBString("abc"));
    map->AddMapping(0x12345678, cJBString("second"));
    const struct {
        const char* extension;
        bool found;
        uint32_t type;
    } cases[] = {
        {"ABC", true, 0x12345678}, {".abc", true, 0x12345678}, {"abcd", false, 0},
        {"0badf00d", true, 0x0badf00d}, {".0BADF00D", true, 0x0badf00d}, {"0badf00", false, 0},
        {"second", true, 0x12345678},
    };
    for (const auto& c : cases) {
        uint32_t type = 7;
        EXPECT_EQ(map->GetTypeForExtension(cJBString(c.extension), type), c.found) << c.extension;
        EXPECT_EQ(type, c.found ? c.type : 7u) << c.extension;
    }
    cJBString extension("untouched");
    EXPECT_TRUE(map->GetExtensionForType(0x12345678, extension));
    EXPECT_STREQ(extension.ToChar(), "abc");
    extension = cJBString("untouched");
    EXPECT_FALSE(map->GetExtensionForType(1, extension));
    EXPECT_STREQ(extension.ToChar(), "untouched");

    cYXRESIDtoExtensionMap copy;
    copy.AddMapping(9, cJBString("gone"));
    copy.CopyFrom(*map);
    EXPECT_EQ(copy.GetCount(), 2u);
    EXPECT_TRUE(copy.GetExtensionForType(0x12345678, extension));
    EXPECT_STREQ(extension.ToChar(), "abc");
}

TEST(ExtensionMap, ConfigurationEntries)
{
    cYXRESIDtoExtensionMap map;
    bool nameHash = false;
    YXLoadExtensionMapEntry(cJBString(" 0x77"), cJBString("  0x1A:PNG:FileNameAsInstanceID , 2b:txt,, 3:late"), 0x77,
                            map, nameHash);
    EXPECT_TRUE(nameHash);
    EXPECT_EQ(map.GetCount(), 2u) << "the empty item ends the list";
    cJBString extension;
    EXPECT_TRUE(map.GetExtensionForType(0x1a, extension));
    EXPECT_STREQ(extension.ToChar(), "png");
    EXPECT_TRUE(map.GetExtensionForType(0x2b, extension));
    EXPECT_STREQ(extension.ToChar(), "txt");

    // Another group's entry is ignored; an item without a colon is type 0.
    YXLoadExtensionMapEntry(cJBString("78"), cJBString("5:dat"), 0x77, map, nameHash);
    YXLoadExtensionMapEntry(cJBString("77"), cJBString("plain"), 0x77, map, nameHash);
    EXPECT_FALSE(map.GetExtensionForType(5, extension));
    EXPECT_TRUE(map.GetExtensionForType(0, extension));
    EXPECT_STREQ(extension.ToChar(), "plain");
}

// ---- The loose-file record ---------------------------------------------------------------------

TEST(LooseFileRecord, ModesAndSeeks)
{
    const std::string folder = nQmTest::MakeTempFolder();
    const std::string path = folder + "/one.ext";
    WriteText(path, "old contents");

    {
        cJBAutoRefCount<cYXDBSDFRecord> record(new cYXDBSDFRecord(nullptr));
        EXPECT_FALSE(record->Open(cYXPersistResourceKey(), cJBString(path.c_str()), cIYXPersistDBSDFRecord::kModeCreate));
        EXPECT_EQ(Text(ReadFileBytes(path)), "old contents");
    }
    {
        cJBAutoRefCount<cYXDBSDFRecord> record(new cYXDBSDFRecord(nullptr));
        ASSERT_TRUE(record->Open(cYXPersistResourceKey(), cJBString(path.c_str()), cIYXPersistDBSDFRecord::kModeRead));
        cIYXPersistDBSDFRecord* const face = record;
        EXPECT_EQ(face->GetSize(), 12u);
        EXPECT_FALSE(face->Seek(13, 0));
        EXPECT_TRUE(face->Seek(12, 0));
        EXPECT_TRUE(record->SeekAbsolute(4));
        char bytes[8] = {};
        EXPECT_TRUE(face->ReadBytes(bytes, 8));
        EXPECT_EQ(std::string(bytes, 8), "contents");
        EXPECT_FALSE(face->WriteBytes("x", 1));
        cIYXString* name = nullptr;
        ASSERT_TRUE(face->GetExtension(&name));
        EXPECT_NE(std::string(name->ToChar()).find("ext"), std::string::npos);
        name->Release();
        EXPECT_TRUE(face->Close());
        EXPECT_EQ(face->GetSize(), 0xFFFFFFFFu);
    }
}

TEST(LooseFileRecord, RewriteReplacesTheFileOnlyAtClose)
{
    const std::string folder = nQmTest::MakeTempFolder();
    const std::string path = folder + "/save.ext";
    WriteText(path, "old contents");

    // Aborted half-way: the old contents stay, nothing is left behind.
    {
        cJBAutoRefCount<cYXDBSDFRecord> record(new cYXDBSDFRecord(nullptr));
        cIYXPersistDBSDFRecord* const face = record;
        ASSERT_TRUE(face->Open(cYXPersistResourceKey(), cJBString(path.c_str()), cIYXPersistDBSDFRecord::kModeRewrite));
        EXPECT_EQ(Text(ReadFileBytes(path)), "old contents") << "the target is never truncated in place";
        EXPECT_TRUE(face->WriteBytes("new", 3));
        EXPECT_EQ(face->GetSize(), 3u) << "buffered bytes count";
        EXPECT_FALSE(record->SeekAbsolute(0));
        EXPECT_TRUE(face->Abort());
    }
    EXPECT_EQ(Text(ReadFileBytes(path)), "old contents");
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"save.ext"});

    {
        cJBAutoRefCount<cYXDBSDFRecord> record(new cYXDBSDFRecord(nullptr));
        cIYXPersistDBSDFRecord* const face = record;
        ASSERT_TRUE(face->Open(cYXPersistResourceKey(), cJBString(path.c_str()), cIYXPersistDBSDFRecord::kModeRewrite));
        EXPECT_TRUE(face->WriteBytes("new", 3));
        EXPECT_TRUE(face->Close());
    }
    EXPECT_EQ(Text(ReadFileBytes(path)), "new");
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"save.ext"});

    // A rewrite needs the file; creating needs it absent.
    cJBAutoRefCount<cYXDBSDFRecord> record(new cYXDBSDFRecord(nullptr));
    const std::string missing = folder + "/missing.ext";
    EXPECT_FALSE(record->Open(cYXPersistResourceKey(), cJBString(missing.c_str()), cIYXPersistDBSDFRecord::kModeRewrite));
    EXPECT_TRUE(record->Open(cYXPersistResourceKey(), cJBString(missing.c_str()), cIYXPersistDBSDFRecord::kModeCreate));
    cIYXPersistDBSDFRecord* const face = record;
    EXPECT_TRUE(face->WriteBytes("abc", 3));
    EXPECT_EQ(face->GetSize(), 3u);
    EXPECT_TRUE(face->Close());
    EXPECT_EQ(Text(ReadFileBytes(missing)), "abc");
}

// ---- The folder segment ------------------------------------------------------------------------

TEST(FolderSegment, NamesAndKeysBothWays)
{
    const std::string folder = nQmTest::MakeTempFolder();
    tSegment segment = MakeSegment(folder);
    ASSERT_TRUE(segment->Open(true, true));

    const struct {
        uint32_t group;
        const char* name;
    } cases[] = {{kGroup, "00001a2b.ext"}, {0x77, "00001a2b00000077.ext"}};
    for (const auto& c : cases) {
        const cYXPersistResourceKey key(kType, c.group, 0x1a2b);
        cIYXPersistDBRecord* record = nullptr;
        ASSERT_TRUE(segment->CreateNewRecord(key, &record)) << c.name;
        ASSERT_TRUE(record->WriteBytes("data", 4));
        ASSERT_TRUE(record->Close());
        record->Release();
        cJBString name;
        ASSERT_TRUE(segment->GetRecordFileName(key, name));
        EXPECT_STREQ(name.ToChar(), c.name);
        EXPECT_EQ(Text(ReadFileBytes(folder + "/" + c.name)), "data");

        cYXPersistResourceKey back;
        std::string text = c.name;
        std::transform(text.begin(), text.end(), text.begin(), ::toupper);
        const std::string stem = text.substr(0, text.rfind('.'));
        ASSERT_TRUE(segment->GetKeyFromFileName(cJBString(stem.c_str()), cJBString("EXT"), back)) << c.name;
        EXPECT_EQ(back, key);
    }

    // Reopened, the folder gives the same keys.
    ASSERT_TRUE(segment->Close());
    segment->AddExtensionMapping(kType, cJBString("ext"));
    ASSERT_TRUE(segment->Open(true, false));
    EXPECT_EQ(segment->GetRecordCount(nullptr), 2u);
    EXPECT_TRUE(segment->HasRecord(cYXPersistResourceKey(kType, 0x77, 0x1a2b)));
    EXPECT_EQ(segment->GetRecordSize(cYXPersistResourceKey(kType, kGroup, 0x1a2b)), 4u);
}

TEST(FolderSegment, NameRules)
{
    const std::string folder = nQmTest::MakeTempFolder();
    tSegment segment = MakeSegment(folder);
    cYXPersistResourceKey key;
    EXPECT_TRUE(segment->GetKeyFromFileName(cJBString("0000002aHello"), cJBString("ext"), key));
    EXPECT_EQ(key, cYXPersistResourceKey(kType, kGroup, 0x2a));
    EXPECT_FALSE(segment->GetKeyFromFileName(cJBString("0000002a"), cJBString("other"), key));
    EXPECT_FALSE(segment->GetKeyFromFileName(cJBString("abcdef1"), cJBString("ext"), key));

    segment->SetFileNameAsInstanceID(true);
    ASSERT_TRUE(segment->GetKeyFromFileName(cJBString("abcdef1"), cJBString("ext"), key));
    EXPECT_EQ(key.mInstance, 0xFF000000u | JBHashStringCRC24("abcdef1", false));

    segment->SetFileNameAsInstanceID(false);
    segment->SetHexNameForms(false, true);
    ASSERT_TRUE(segment->GetKeyFromFileName(cJBString("name_0000002a00000077"), cJBString("ext"), key));
    EXPECT_EQ(key, cYXPersistResourceKey(kType, 0x77, 0x2a));
    ASSERT_TRUE(segment->GetKeyFromFileName(cJBString("name_0000002b"), cJBString("ext"), key));
    EXPECT_EQ(key, cYXPersistResourceKey(kType, kGroup, 0x2b));
}

TEST(FolderSegment, NewKeysAndDuplicates)
{
    const std::string folder = nQmTest::MakeTempFolder();
    for (const char* name : {"00000004.ext", "00000002.ext", "00000001x.ext", "00000001.ext", "notes.txt"}) {
        WriteText(folder + "/" + name, name);
    }
    tSegment segment = MakeSegment(folder);
    ASSERT_TRUE(segment->Open(true, true));
    EXPECT_EQ(segment->GetRecordCount(nullptr), 3u);
    cJBString name;
    ASSERT_TRUE(segment->GetRecordFileName(cYXPersistResourceKey(kType, kGroup, 1), name));
    EXPECT_STREQ(name.ToChar(), "00000001.ext") << "the first name in name order wins";
    ASSERT_EQ(segment->mMessages.size(), 1u);
    EXPECT_NE(segment->mMessages[0].find("Duplicate resource key"), std::string::npos);

    cYXPersistResourceKey key;
    ASSERT_TRUE(segment->GetNewKey(kType, key));
    EXPECT_EQ(key, cYXPersistResourceKey(kType, kGroup, 3));
    ASSERT_TRUE(segment->GetNewKey(kType, key));
    EXPECT_EQ(key, cYXPersistResourceKey(kType, kGroup, 5));
}

TEST(FolderSegment, OpenRecordsGuardReadsWritesAndDeletes)
{
    const std::string folder = nQmTest::MakeTempFolder();
    WriteText(folder + "/00000001.ext", "first");
    tSegment segment = MakeSegment(folder);
    ASSERT_TRUE(segment->Open(true, true));
    const cYXPersistResourceKey key(kType, kGroup, 1);

    cIYXPersistDBRecord* writer = nullptr;
    ASSERT_TRUE(segment->OpenRecord(key, &writer, kYXPersistDBRecordWrite));
    cIYXPersistDBRecord* reader = nullptr;
    EXPECT_FALSE(segment->OpenRecord(key, &reader, kYXPersistDBRecordRead));
    uint32_t size = 5;
    char buffer[8] = {};
    EXPECT_EQ(segment->ReadRecord(key, buffer, size), 0xFFFFFFFFu);
    EXPECT_FALSE(segment->DeleteRecord(key));
    ASSERT_TRUE(writer->WriteBytes("second", 6));
    EXPECT_EQ(segment->GetRecordSize(key), 6u);
    ASSERT_TRUE(writer->Abort());
    writer->Release();
    EXPECT_EQ(Text(ReadFileBytes(folder + "/00000001.ext")), "first");

    cIYXPersistDBRecord* other = nullptr;
    ASSERT_TRUE(segment->OpenRecord(key, &reader, kYXPersistDBRecordRead));
    ASSERT_TRUE(segment->OpenRecord(key, &other, kYXPersistDBRecordRead));
    EXPECT_FALSE(segment->DeleteRecord(key));
    EXPECT_EQ(Text(ReadFileBytes(folder + "/00000001.ext")), "first");
    ASSERT_TRUE(reader->Close());
    ASSERT_TRUE(other->Close());
    reader->Release();
    other->Release();

    size = 8;
    EXPECT_EQ(segment->ReadRecord(key, buffer, size), 5u);
    EXPECT_EQ(std::string(buffer, size), "first");
    EXPECT_TRUE(segment->DeleteRecord(key));
    EXPECT_TRUE(ListFolder(folder).empty());
    EXPECT_FALSE(segment->WriteRecord(key, "x", 1));
}

TEST(FolderSegment, MissingFolderRefreshAndWatching)
{
    const std::string folder = nQmTest::MakeTempFolder();
    tSegment missing = MakeSegment(folder + "/absent");
    EXPECT_FALSE(missing->Open(true, false));
    EXPECT_TRUE(missing->IsOpen());
    EXPECT_EQ(missing->GetRecordCount(nullptr), 0u);

    tSegment segment = MakeSegment(folder);
    ASSERT_TRUE(segment->Open(true, false));
    WriteText(folder + "/00000009.ext", "late");
    EXPECT_FALSE(segment->Refresh()) << "a segment with no records adds nothing";
    EXPECT_EQ(segment->GetRecordCount(nullptr), 0u);

    WriteText(folder + "/00000001.ext", "one");
    ASSERT_TRUE(segment->Close());
    segment->AddExtensionMapping(kType, cJBString("ext"));
    ASSERT_TRUE(segment->Open(true, false));
    EXPECT_EQ(segment->GetRecordCount(nullptr), 2u);
    WriteText(folder + "/00000003.ext", "three");
    ASSERT_EQ(remove((folder + "/00000009.ext").c_str()), 0);
    EXPECT_TRUE(segment->Refresh());
    EXPECT_TRUE(segment->HasRecord(cYXPersistResourceKey(kType, kGroup, 3)));
    EXPECT_FALSE(segment->HasRecord(cYXPersistResourceKey(kType, kGroup, 9)));

    EXPECT_TRUE(segment->SetWatching(false, 5));
    EXPECT_EQ(segment->GetWatchSeconds(), 15u);
}

TEST(FolderSegment, KeyListCacheSkipsTheListingOfAnUnchangedFolder)
{
    const std::string folder = nQmTest::MakeTempFolder();
    const std::string cacheFolder = nQmTest::MakeTempFolder();
    WriteText(folder + "/00000001.ext", "one");
    tPackage cache = MakePackage(cacheFolder + "/cache.package");
    ASSERT_TRUE(cache->Open(true, true));

    tSegment segment = MakeSegment(folder);
    segment->SetIndexCacheSegment(cache->AsDBSegment());
    ASSERT_TRUE(segment->Open(true, false));
    EXPECT_EQ(segment->GetRecordCount(nullptr), 1u);
    ASSERT_TRUE(segment->Close());

    // The cache answers while the folder's time is unchanged, so a file
    // slipped in without touching the time is not seen.
    struct stat before {};
    ASSERT_EQ(stat(folder.c_str(), &before), 0);
    WriteText(folder + "/00000002.ext", "two");
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
    segment->AddExtensionMapping(kType, cJBString("ext"));
    ASSERT_TRUE(segment->Open(true, false));
    EXPECT_EQ(segment->GetRecordCount(nullptr), 1u);
    cJBString name;
    ASSERT_TRUE(segment->GetRecordFileName(cYXPersistResourceKey(kType, kGroup, 1), name));
    EXPECT_STREQ(name.ToChar(), "00000001.ext");
    segment->SetIndexCacheSegment(nullptr);
    ASSERT_TRUE(segment->Close());
    segment->Shutdown();
}
