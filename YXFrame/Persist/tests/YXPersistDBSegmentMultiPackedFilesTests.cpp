#include "YXFrame/Persist/YXPersistDBSegmentMultiPackedFiles.h"

#include "YXFrame/Persist/YXPersistDBPFSegment.h"

#include "PackageTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

using namespace nPackageTest;

namespace {

void WritePackage(const std::string& path, const std::vector<std::pair<uint32_t, std::string>>& records)
{
    tPackage package = MakePackage(path);
    ASSERT_TRUE(package->Open(true, true));
    for (const auto& record : records) {
        ASSERT_TRUE(package->WriteRecord(Key(record.first), record.second.data(), uint32_t(record.second.size())));
    }
    ASSERT_TRUE(package->Close());
}

std::string Read(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key)
{
    char buffer[64] = {};
    uint32_t size = sizeof(buffer);
    segment.ReadRecord(key, buffer, size);
    return std::string(buffer, size);
}

typedef cJBAutoRefCount<cYXPersistDBSegmentMultiPackedFiles> tMulti;

tMulti MakeMulti(const std::string& folder)
{
    tMulti multi(new cYXPersistDBSegmentMultiPackedFiles());
    multi->Init();
    multi->SetPath(cJBString(folder.c_str()));
    return multi;
}

} // namespace

TEST(MultiPackageSegment, LaterPackageInNameOrderWinsASharedKey)
{
    const std::string folder = nQmTest::MakeTempFolder();
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0777), 0);
    // Written in the opposite order of their names.
    WritePackage(folder + "/sub/c.dat", {{3, "deep"}});
    WritePackage(folder + "/b.dat", {{1, "later"}});
    WritePackage(folder + "/a.dat", {{1, "earlier"}, {2, "only in a"}});
    WritePackage(folder + "/skipped.package", {{9, "not matched"}});

    tMulti multi = MakeMulti(folder);
    EXPECT_FALSE(multi->Open(true, true));
    ASSERT_TRUE(multi->Open(true, false));
    EXPECT_EQ(multi->GetPackageCount(), 3u);
    EXPECT_EQ(Read(*multi, Key(1)), "later");
    EXPECT_EQ(Read(*multi, Key(2)), "only in a");
    EXPECT_EQ(Read(*multi, Key(3)), "deep");
    EXPECT_FALSE(multi->HasRecord(Key(9)));
    EXPECT_EQ(multi->GetRecordCount(nullptr), 3u);
    tYXPersistResourceKeyList keys;
    EXPECT_EQ(multi->GetResourceKeyList(&keys, nullptr), 4u) << "the shared key is listed twice";

    cIYXPersistDBSegment* package = nullptr;
    ASSERT_TRUE(multi->FindPackageForKey(Key(1), &package));
    EXPECT_EQ(package, multi->GetPackage(1));
    package->Release();
    multi->SetPackageForKey(Key(1), nullptr);
    EXPECT_EQ(Read(*multi, Key(1)), "later");
    multi->SetPackageForKey(Key(1), multi->GetPackage(0));
    EXPECT_EQ(Read(*multi, Key(1)), "earlier");

    EXPECT_FALSE(multi->WriteRecord(Key(5), "x", 1));
    EXPECT_FALSE(multi->DeleteRecord(Key(2)));
    cIYXPersistDBRecord* record = nullptr;
    EXPECT_FALSE(multi->CreateNewRecord(Key(5), &record));
    EXPECT_FALSE(multi->SetPath(cJBString("elsewhere")));

    const std::string copy = nQmTest::MakeTempFolder() + "/all.package";
    EXPECT_EQ(multi->CopyRecordsToPackageFile(cJBString(copy.c_str()), nullptr), 4u);
    ASSERT_TRUE(multi->Close());
    tPackage check = MakePackage(copy);
    ASSERT_TRUE(check->Open(true, false));
    EXPECT_EQ(check->GetRecordCount(nullptr), 3u);
    EXPECT_EQ(Read(*check, Key(3)), "deep");
}

TEST(MultiPackageSegment, FolderWithoutPackagesDoesNotOpen)
{
    const std::string folder = nQmTest::MakeTempFolder();
    WritePackage(folder + "/x.package", {{1, "one"}});
    tMulti multi = MakeMulti(folder);
    EXPECT_FALSE(multi->Open(true, false));
    EXPECT_FALSE(multi->IsOpen());
    EXPECT_FALSE(multi->HasRecord(Key(1)));

    multi->SetFilePattern(cJBString("*.package"));
    EXPECT_TRUE(multi->Open(true, false));
    EXPECT_TRUE(multi->HasRecord(Key(1)));
}
