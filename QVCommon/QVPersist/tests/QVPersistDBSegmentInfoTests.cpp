// Segment descriptions: what a file's place says about its segment (user
// or game data, the product), what its extension says about its storage,
// and the flags.

#include "QVCommon/QVPersist/QVPersistDBSegmentInfo.h"

#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace nQVCommonTest;

namespace {

// The directory registry of a game with products 0 and 2 installed.
class SegmentInfo : public ::testing::Test {
protected:
    SegmentInfo() : application(NewApp())
    {
        scope.FrameWork().SetApplication(application);
        application->RegisterDirectory(kQVDirUserData, 0, "/home/player/Quill/", false, kQVAllProducts);
        application->RegisterDirectory(kQVDirSharedData, 0, "/srv/AllUsersData/", false, kQVAllProducts);
        application->RegisterDirectory(kQVDirProductData, 0, "/games/base/QVData/", false, 1u << 0);
        application->RegisterDirectory(kQVDirProductData, 0, "/games/second/QVData/", false, 1u << 2);
    }
    ~SegmentInfo() override { scope.FrameWork().SetApplication(nullptr); }

    cFrameworkScope scope;
    const cJBAutoRefCount<cQVAppFW> application;
    const cJBAutoRefCount<cQVPersistDBSegmentInfo> info{new cQVPersistDBSegmentInfo()};
};

} // namespace

TEST_F(SegmentInfo, AFilesPlaceGivesItsSegmentKindAndProduct)
{
    const struct {
        const char* path;
        uint32_t segmentKind;
        int32_t productID;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/home/player/Quill/Neighborhoods/N001.package", 1, 0, "/home/player/Quill/Neighborhoods/", "N001"},
        // Without regard to case, with either separator.
        {"\\HOME\\player\\quill\\x.package", 1, 0, "\\HOME\\player\\quill\\", "x"},
        {"/games/second/QVData/Res/Sound/a.package", 2, 3, "/games/second/QVData/Res/Sound/", "a"},
        {"/games/base/QVData/b.package", 2, 1, "/games/base/QVData/", "b"},
        {"/srv/AllUsersData/c.package", 2, 0, "/srv/AllUsersData/", "c"},
        {"/elsewhere/d.package", 2, 0xffff, "/elsewhere/", "d"},
    };
    for (const auto& entry : cases) {
        info->SetFromFilePath(cJBString(entry.path));
        EXPECT_EQ(entry.segmentKind, info->GetSegmentKind()) << entry.path;
        EXPECT_EQ(entry.productID, info->GetProductID()) << entry.path;
        EXPECT_EQ(std::string(entry.folder), info->GetPath().ToChar()) << entry.path;
        EXPECT_EQ(std::string(entry.name), info->GetName().ToChar()) << entry.path;
        EXPECT_EQ(1, info->GetStorageKind()) << entry.path;
        EXPECT_TRUE(info->HasFlags(1)) << entry.path;
    }
}

TEST_F(SegmentInfo, TheExtensionDecidesWhetherItIsAPackage)
{
    const struct {
        std::string path;
        int32_t storageKind;
        bool addExtension;
    } cases[] = {
        {"/home/player/Quill/a.PACKAGE", 1, true},
        {"/home/player/Quill/a.dat", 0, false},
        {"/home/player/Quill/Objects.files/", 2, true},
        // A folder that exists, named without a separator at its end.
        {nQmTest::MakeTempFolder("plain"), 2, true},
    };
    for (const auto& entry : cases) {
        const cJBAutoRefCount<cQVPersistDBSegmentInfo> fresh(new cQVPersistDBSegmentInfo());
        fresh->SetFromFilePath(cJBString(entry.path.c_str()));
        EXPECT_EQ(entry.storageKind, fresh->GetStorageKind()) << entry.path;
        EXPECT_EQ(entry.addExtension, fresh->HasFlags(1)) << entry.path;
    }
}

TEST_F(SegmentInfo, SetTakesTheKindAsGivenAndDerivesTheProduct)
{
    info->SetProductID(5);
    info->Set(1, "", "name", 1, true);
    EXPECT_EQ(0xffff, info->GetProductID()) << "an empty path belongs to no product";
    EXPECT_EQ(1u, info->GetSegmentKind());

    info->Set(1, "/games/second/QVData/", "name", 2, false);
    EXPECT_EQ(1u, info->GetSegmentKind()) << "the kind is not decided from the path";
    EXPECT_EQ(3, info->GetProductID());
    EXPECT_EQ(2, info->GetStorageKind());
    EXPECT_EQ(std::string("name"), info->GetName().ToChar());
    EXPECT_FALSE(info->HasFlags(1));
}

TEST_F(SegmentInfo, Flags)
{
    EXPECT_EQ(1u, info->GetFlags());
    EXPECT_FALSE(info->HasFlags(3));
    info->SetFlags(2, true);
    EXPECT_TRUE(info->HasFlags(3));
    info->SetFlags(2, false);
    EXPECT_EQ(1u, info->GetFlags());
}

TEST_F(SegmentInfo, AnswersItsInterface)
{
    void* face = nullptr;
    ASSERT_TRUE(info->QueryInterface(kIID_cIQVPersistDBSegmentInfo, &face));
    EXPECT_EQ(static_cast<cIQVPersistDBSegmentInfo*>(info), face);
    static_cast<cIYXUnknown*>(face)->Release();
    EXPECT_FALSE(info->QueryInterface(kIID_cIQVPersistDBSegmentInfo, nullptr));
}
