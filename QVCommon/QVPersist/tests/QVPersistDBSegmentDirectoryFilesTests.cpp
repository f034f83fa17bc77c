// The game's folder segment: changes made during a rollback live in the
// overlay folder until a commit copies them in, a rollback leaves the folder
// as it was, and the game's attributes of a folder.

#include "QVCommon/QVPersist/QVPersistDBSegmentDirectoryFiles.h"

#include "QVCommon/QVPersist/tests/QVPersistTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace nQVPersistTest;

namespace {

constexpr uint32_t kType = 0x1000;
constexpr uint32_t kGroup = 0x7FD46CD0;
const cYXPersistResourceKey kFirst(kType, kGroup, 1, 0);
const cYXPersistResourceKey kSecond(kType, kGroup, 2, 0);
const cYXPersistResourceKey kThird(kType, kGroup, 3, 0);
const cYXPersistResourceKey kDirectoryRecord(kQVPersistCompressedDirectoryType, kGroup, 4, 0);

typedef cJBAutoRefCount<tQVPersistFolderSegment> tFolder;

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* const dir = opendir(folder.c_str());
    while (dirent* const entry = dir ? readdir(dir) : nullptr) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    if (dir) {
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return "-";
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Writes the text as the whole record, through a record object: a folder
// has no whole-buffer write.
bool PutRecord(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key, const std::string& text)
{
    cIYXPersistDBRecord* record = nullptr;
    const bool opened = segment.HasRecord(key) ? segment.OpenRecord(key, &record, kYXPersistDBRecordWrite)
                                               : segment.CreateNewRecord(key, &record);
    if (!opened) {
        return false;
    }
    const uint32_t size = static_cast<uint32_t>(text.size());
    const bool written = record->WriteBytes(text.data(), size) && record->SetSize(size);
    const bool closed = record->Close();
    record->Release();
    return written && closed;
}

std::vector<cYXPersistResourceKey> Keys(cIYXPersistDBSegment& segment)
{
    tYXPersistResourceKeyList keys;
    segment.GetResourceKeyList(&keys, nullptr);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A game folder segment over a fresh folder holding the first three keys'
// records ("one", "two", "three"), open for reading and writing.
struct cFolderFixture {
    cFolderFixture() : folder(FreshPath("objects.files"))
    {
        mkdir(folder.c_str(), 0755);
        segment = OpenFolder();
        EXPECT_TRUE(PutRecord(Db(), kFirst, "one"));
        EXPECT_TRUE(PutRecord(Db(), kSecond, "two"));
        EXPECT_TRUE(PutRecord(Db(), kThird, "three"));
    }

    tFolder OpenFolder() const
    {
        tFolder opened(new tQVPersistFolderSegment());
        opened->Init();
        opened->SetPath(cJBString(folder.c_str()));
        opened->SetDefaultGroup(kGroup);
        opened->AddExtensionMapping(kType, cJBString("dat"));
        opened->AddExtensionMapping(kQVPersistCompressedDirectoryType, cJBString("dir"));
        EXPECT_TRUE(opened->Open(true, true));
        return opened;
    }

    cIYXPersistDBSegment& Db() { return *segment->AsIYXPersistDBSegment(); }
    cIQVPersistDBSegmentWithRollback& Rollback() { return *segment; }

    // The record's file as it stands in the folder itself.
    std::string OnDisk(const cYXPersistResourceKey& key)
    {
        cJBString path;
        segment->GetRecordPath(key, path);
        std::string text(path.ToChar());
        std::replace(text.begin(), text.end(), '\\', '/');
        return ReadFile(text);
    }

    bool HasOverlayFolder() const
    {
        const std::vector<std::string> names = ListFolder(folder);
        return std::find(names.begin(), names.end(), ".0") != names.end();
    }

    std::string folder;
    tFolder segment;
};

} // namespace

TEST(FolderSegment, RecordsWrittenDuringARollbackReachTheFolderOnlyAtTheCommit)
{
    cFolderFixture fixture;
    ASSERT_TRUE(fixture.Rollback().BeginRollback());
    EXPECT_TRUE(fixture.Rollback().IsRollbackActive());
    EXPECT_TRUE(fixture.HasOverlayFolder());

    // Rewriting a folder record gives exactly what was written, as without
    // a rollback.
    EXPECT_TRUE(PutRecord(fixture.Db(), kFirst, "1"));
    const cYXPersistResourceKey added(kType, kGroup, 9, 0);
    EXPECT_TRUE(PutRecord(fixture.Db(), added, "nine"));

    EXPECT_EQ("1", Get(fixture.Db(), kFirst));
    EXPECT_EQ("nine", Get(fixture.Db(), added));
    EXPECT_EQ("one", fixture.OnDisk(kFirst));
    EXPECT_EQ("-", fixture.OnDisk(added));
    EXPECT_FALSE(fixture.Rollback().IsUnmodified());

    EXPECT_TRUE(fixture.Rollback().CommitRollback());
    EXPECT_FALSE(fixture.Rollback().IsRollbackActive());
    EXPECT_FALSE(fixture.HasOverlayFolder());
    EXPECT_EQ("1", fixture.OnDisk(kFirst));
    EXPECT_EQ("nine", fixture.OnDisk(added));
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{kFirst, kSecond, kThird, added}), Keys(fixture.Db()));
}

TEST(FolderSegment, RollbackLeavesTheFolderAsItWasAndRemovesTheOverlay)
{
    cFolderFixture fixture;
    const std::vector<std::string> before = ListFolder(fixture.folder);
    ASSERT_TRUE(fixture.Rollback().BeginRollback());
    EXPECT_TRUE(PutRecord(fixture.Db(), kFirst, "changed"));
    EXPECT_TRUE(PutRecord(fixture.Db(), cYXPersistResourceKey(kType, kGroup, 9, 0), "nine"));
    EXPECT_TRUE(fixture.Db().DeleteRecord(kThird));

    EXPECT_TRUE(fixture.Rollback().Rollback(false));
    EXPECT_FALSE(fixture.Rollback().IsRollbackActive());
    EXPECT_EQ(before, ListFolder(fixture.folder));
    EXPECT_EQ("one", Get(fixture.Db(), kFirst));
    EXPECT_EQ("three", Get(fixture.Db(), kThird));
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{kFirst, kSecond, kThird}), Keys(fixture.Db()));
    // Nothing is open any more.
    EXPECT_FALSE(fixture.Rollback().Rollback(false));
}

TEST(FolderSegment, AKeyDeletedDuringARollbackIsHiddenUntilItEnds)
{
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        cFolderFixture fixture;
        ASSERT_TRUE(fixture.Rollback().BeginRollback());
        EXPECT_TRUE(fixture.Db().DeleteRecord(kSecond));
        EXPECT_FALSE(fixture.Db().DeleteRecord(kSecond));
        EXPECT_TRUE(fixture.Rollback().IsUnmodified());

        EXPECT_FALSE(fixture.Db().HasRecord(kSecond));
        EXPECT_EQ("-", Get(fixture.Db(), kSecond));
        cIYXPersistDBRecord* record = nullptr;
        EXPECT_FALSE(fixture.Db().OpenRecord(kSecond, &record, kYXPersistDBRecordRead));
        EXPECT_EQ((std::vector<cYXPersistResourceKey>{kFirst, kThird}), Keys(fixture.Db()));
        EXPECT_EQ(2u, fixture.Db().GetRecordCount(nullptr));
        EXPECT_EQ("two", fixture.OnDisk(kSecond));

        if (commit) {
            EXPECT_TRUE(fixture.Rollback().CommitRollback());
            EXPECT_EQ("-", fixture.OnDisk(kSecond));
            EXPECT_FALSE(fixture.Db().HasRecord(kSecond));
        } else {
            EXPECT_TRUE(fixture.Rollback().Rollback(false));
            EXPECT_EQ("two", Get(fixture.Db(), kSecond));
        }
    }
}

TEST(FolderSegment, CreatingADeletedKeyBringsItBackAndDeletingAnOverlayOnlyKeyAnswersFalse)
{
    cFolderFixture fixture;
    ASSERT_TRUE(fixture.Rollback().BeginRollback());
    EXPECT_TRUE(fixture.Db().DeleteRecord(kFirst));
    EXPECT_TRUE(fixture.Db().DeleteRecord(kSecond));
    EXPECT_TRUE(PutRecord(fixture.Db(), kFirst, "again"));
    EXPECT_EQ("again", Get(fixture.Db(), kFirst));
    EXPECT_FALSE(fixture.Db().HasRecord(kSecond));

    const cYXPersistResourceKey added(kType, kGroup, 9, 0);
    EXPECT_TRUE(PutRecord(fixture.Db(), added, "nine"));
    EXPECT_FALSE(fixture.Db().DeleteRecord(added));
    EXPECT_FALSE(fixture.Db().HasRecord(added));

    EXPECT_TRUE(fixture.Rollback().CommitRollback());
    EXPECT_EQ("again", fixture.OnDisk(kFirst));
    EXPECT_EQ("-", fixture.OnDisk(kSecond));
    EXPECT_EQ("-", fixture.OnDisk(added));
}

TEST(FolderSegment, AnOverlayLeftByAnEndedProcessIsEmptiedBeforeTheNextRollback)
{
    cFolderFixture fixture;
    // What a process killed during a rollback leaves: a changed record and
    // a new one in the overlay folder.
    const std::string overlay = fixture.folder + "/.0";
    mkdir(overlay.c_str(), 0755);
    {
        const cJBAutoRefCount<cYXDBSegmentDirectoryFiles> left(new cYXDBSegmentDirectoryFiles());
        left->Init();
        left->SetPath(cJBString(overlay.c_str()));
        left->AddExtensionMapping(kType, cJBString("dat"));
        ASSERT_TRUE(left->Open(true, true));
        EXPECT_TRUE(PutRecord(*left->AsIYXPersistDBSegment(), kFirst, "stale"));
        EXPECT_TRUE(PutRecord(*left->AsIYXPersistDBSegment(), cYXPersistResourceKey(kType, kGroup, 9, 0), "stale"));
        left->Close();
    }
    ASSERT_EQ(2u, ListFolder(overlay).size());

    ASSERT_TRUE(fixture.Rollback().BeginRollback());
    EXPECT_TRUE(fixture.Rollback().IsUnmodified());
    EXPECT_EQ("one", Get(fixture.Db(), kFirst));
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{kFirst, kSecond, kThird}), Keys(fixture.Db()));
    EXPECT_TRUE(fixture.Rollback().CommitRollback());
    EXPECT_EQ("one", fixture.OnDisk(kFirst));
    EXPECT_EQ((std::vector<cYXPersistResourceKey>{kFirst, kSecond, kThird}), Keys(fixture.Db()));
    EXPECT_FALSE(fixture.HasOverlayFolder());
}

TEST(FolderSegment, ACommitThatCannotCopyARecordFailsAndKeepsTheRollbackOpen)
{
    cFolderFixture fixture;
    ASSERT_TRUE(fixture.Rollback().BeginRollback());
    EXPECT_TRUE(fixture.Db().DeleteRecord(kThird));
    // A record still open for writing cannot be read for the copy.
    cIYXPersistDBRecord* record = nullptr;
    ASSERT_TRUE(fixture.Db().CreateNewRecord(kSecond, &record));
    EXPECT_TRUE(record->WriteBytes("TWO", 3));

    EXPECT_FALSE(fixture.Rollback().CommitRollback());
    EXPECT_TRUE(fixture.Rollback().IsRollbackActive());
    EXPECT_TRUE(fixture.HasOverlayFolder());
    EXPECT_EQ("two", fixture.OnDisk(kSecond));

    EXPECT_TRUE(record->Close());
    record->Release();
    EXPECT_TRUE(fixture.Rollback().CommitRollback());
    EXPECT_EQ("TWO", fixture.OnDisk(kSecond));
    EXPECT_EQ("-", fixture.OnDisk(kThird));
    EXPECT_FALSE(fixture.HasOverlayFolder());
}

TEST(FolderSegment, ClosingDuringARollbackCommitsIt)
{
    cFolderFixture fixture;
    ASSERT_TRUE(fixture.Rollback().BeginRollback());
    EXPECT_TRUE(PutRecord(fixture.Db(), kFirst, "kept"));
    EXPECT_TRUE(fixture.Db().Close());
    EXPECT_FALSE(fixture.Rollback().IsRollbackActive());
    EXPECT_FALSE(fixture.HasOverlayFolder());

    const tFolder reopened = fixture.OpenFolder();
    EXPECT_EQ("kept", Get(*reopened->AsIYXPersistDBSegment(), kFirst));
}

TEST(FolderSegment, CompressedDirectoryRecordsBypassTheOverlay)
{
    cFolderFixture fixture;
    ASSERT_TRUE(fixture.Rollback().BeginRollback());
    EXPECT_TRUE(PutRecord(fixture.Db(), kDirectoryRecord, "index"));
    EXPECT_EQ("index", fixture.OnDisk(kDirectoryRecord));
    EXPECT_TRUE(fixture.Rollback().IsUnmodified());
    EXPECT_TRUE(fixture.Rollback().Rollback(false));
    EXPECT_EQ("index", Get(fixture.Db(), kDirectoryRecord));
}

TEST(FolderSegment, KeepsNoKeyTranslationsAndAnswersTheGameInterfaces)
{
    cFolderFixture fixture;
    cIQVPersistDBSegment& game = *fixture.segment;
    EXPECT_EQ(fixture.segment->AsIYXPersistDBSegment(), game.GetDBSegment());
    EXPECT_EQ(kGroup, game.GetGroupID());
    game.SetGroupID(0x1234);
    EXPECT_EQ(0x1234u, fixture.segment->GetDefaultGroup());

    cJBAutoRefCount<cIQVPersistKeyTranslation> translation(new cQVPersistGroupIDTranslation());
    game.AddLoadKeyTranslation(translation);
    cYXPersistResourceKey out;
    EXPECT_FALSE(game.TranslateKeyForLoad(kFirst, &out));
    EXPECT_EQ(kFirst, out);
    EXPECT_FALSE(game.TranslateKeyForSave(kSecond, &out));
    EXPECT_EQ(kSecond, out);

    EXPECT_EQ(-1, game.GetTypeCode(kType));
    EXPECT_TRUE(game.SetTypeCode(kType, 7));
    EXPECT_EQ(7, game.GetTypeCode(kType));
    EXPECT_TRUE(game.SetTypeCode(kType, -1));
    EXPECT_FALSE(game.SetTypeCode(kType, -1));

    const struct {
        uint32_t iid;
        bool answered;
    } interfaces[] = {
        {kIID_cIQVPersistDBSegment, true},
        {kIID_cIQVPersistDBSegmentWithRollback, true},
        {kIID_cIYXPersistDBSegmentDirectoryFiles, true},
        {kIID_cIYXPersistDBSegment, true},
        {kIID_cIYXPersistDBSegmentNamespace, false},
    };
    for (const auto& entry : interfaces) {
        void* object = nullptr;
        EXPECT_EQ(entry.answered, fixture.segment->QueryInterface(entry.iid, &object)) << std::hex << entry.iid;
        if (object) {
            static_cast<cIYXUnknown*>(object)->Release();
        }
    }
}
