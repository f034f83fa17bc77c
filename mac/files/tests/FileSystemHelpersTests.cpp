#include "mac/include/Win32Files.h"

#include "testsupport/QmTestSupport.h"

#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(SplitParentAndLeaf, SplitsAtTheLastSlash)
{
    const std::string root = nQmTest::MakeTempFolder();
    ASSERT_EQ(mkdir((root + "/Folder").c_str(), 0700), 0);
    std::ofstream(root + "/file") << "x";
    ParentAndLeaf record;

    ASSERT_EQ(SplitParentAndLeaf((root + "/folder/new.txt").c_str(), 65001, &record), noErr);
    EXPECT_EQ(record.parent, root + "/Folder");
    EXPECT_EQ(record.leaf, "new.txt");
    ASSERT_EQ(SplitParentAndLeaf((root + "/Folder/").c_str(), 65001, &record), noErr);
    EXPECT_EQ(record.parent, root);
    EXPECT_EQ(record.leaf, "Folder");
    ASSERT_EQ(SplitParentAndLeaf("caf\x8E", 10000, &record), noErr);
    EXPECT_EQ(record.parent, ".");
    EXPECT_EQ(record.leaf, "caf\xC3\xA9");

    EXPECT_EQ(SplitParentAndLeaf((root + "/missing/x").c_str(), 65001, &record), fnfErr);
    EXPECT_EQ(SplitParentAndLeaf((root + "/file/x").c_str(), 65001, &record), paramErr);
    EXPECT_EQ(SplitParentAndLeaf("bad\xFF", 65001, &record), paramErr) << "not UTF-8";
    EXPECT_EQ(SplitParentAndLeaf(nullptr, 65001, &record), paramErr);
}

TEST(SplitParentAndLeaf, WindowsPathsAreTranslatedFirst)
{
    const std::string root = nQmTest::MakeTempFolder();
    std::string windows = "C:" + root + "\\leaf.dat";
    for (char& c : windows) {
        if (c == '/')
            c = '\\';
    }
    ParentAndLeaf record;
    ASSERT_EQ(WindowsSplitParentAndLeaf(windows.c_str(), 65001, &record), noErr);
    EXPECT_EQ(record.parent, root);
    EXPECT_EQ(record.leaf, "leaf.dat");
}

TEST(CreateFileFromRecord, CreatesOnlyNewFiles)
{
    const std::string root = nQmTest::MakeTempFolder();
    const ParentAndLeaf record{root, "made.txt"};
    std::string created;
    ASSERT_EQ(CreateFileFromRecord(&record, &created, 0600), noErr);
    EXPECT_EQ(created, root + "/made.txt");
    struct stat info {};
    ASSERT_EQ(::stat(created.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(CreateFileFromRecord(&record, nullptr, 0), dupFNErr);
    const ParentAndLeaf missing{root + "/none", "x"};
    EXPECT_EQ(CreateFileFromRecord(&missing, nullptr, 0), fnfErr);
}

TEST(SetDefaultFolder, ChangesTheCurrentFolderAndReportsThePreviousOne)
{
    char start[4096];
    ASSERT_TRUE(getcwd(start, sizeof(start)));
    const std::string root = nQmTest::MakeTempFolder();
    std::string previous;
    ASSERT_EQ(SetDefaultFolder(root.c_str(), &previous), noErr);
    EXPECT_EQ(previous, start);
    char now[4096];
    ASSERT_TRUE(getcwd(now, sizeof(now)));
    EXPECT_EQ(std::string(now), root);
    std::ofstream(root + "/file") << "x";
    EXPECT_EQ(SetCurrentFolder((root + "/file").c_str()), paramErr);
    EXPECT_EQ(SetCurrentFolder(start), noErr);
}

TEST(CopyForkData, CopiesEverythingAndTrimsTheDestination)
{
    const std::string root = nQmTest::MakeTempFolder();
    std::string contents;
    for (int i = 0; i < 10000; ++i)
        contents += static_cast<char>('a' + i % 26);
    std::ofstream(root + "/source", std::ios::binary) << contents;
    std::ofstream(root + "/destination", std::ios::binary) << std::string(20000, 'z');
    const int source = open((root + "/source").c_str(), O_RDONLY);
    const int destination = open((root + "/destination").c_str(), O_RDWR);
    ASSERT_GE(source, 0);
    ASSERT_GE(destination, 0);
    std::vector<char> buffer(5000);
    EXPECT_EQ(CopyForkData(source, destination, nullptr, 10), paramErr);
    EXPECT_EQ(CopyForkData(source, destination, buffer.data(), 0), paramErr);
    EXPECT_EQ(CopyForkData(source, destination, buffer.data(), buffer.size()), noErr);
    close(source);
    close(destination);
    std::ifstream copied(root + "/destination", std::ios::binary);
    const std::string result((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>());
    EXPECT_EQ(result, contents);
}

TEST(ExtensionTable, LookupsIgnoreCaseAndZeroesRemove)
{
    uint32_t type = 1;
    uint32_t creator = 1;
    LookupExtension(".none", &type, &creator);
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(creator, 0u);

    RegisterExtension(".TXT", 0x54455854, 0x51554C4C);
    LookupExtension(".txt", &type, &creator);
    EXPECT_EQ(type, 0x54455854u);
    EXPECT_EQ(creator, 0x51554C4Cu);
    RegisterExtension(".Txt", 0x61626364, 0);
    LookupExtension(".TXT", &type, &creator);
    EXPECT_EQ(type, 0x61626364u);
    RegisterExtension(".txt", 0, 0);
    LookupExtension(".TXT", &type, &creator);
    EXPECT_EQ(type, 0u);
}
