#include "mac/include/Win32Files.h"

#include "testsupport/QmTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A POSIX path of the sandbox written the Windows way.
std::string AsWindows(const std::string& posix)
{
    std::string windows = "C:" + posix;
    for (char& c : windows) {
        if (c == '/')
            c = '\\';
    }
    return windows;
}

std::string ReadFile(FILE* file)
{
    std::string contents;
    for (int c = fgetc(file); c != EOF; c = fgetc(file))
        contents += static_cast<char>(c);
    return contents;
}

} // namespace

TEST(CRuntimeFiles, OpeningForWritingCreatesTheMissingFolders)
{
    FILE* file = nCRT::fopen("{kTemporaryFolderType}\\a\\b\\c.txt", "w");
    ASSERT_TRUE(file);
    std::fputs("made", file);
    std::fclose(file);
    const std::string base = std::string(std::getenv("TMPDIR")) + "/Quillmoor";
    EXPECT_TRUE(IsFolder(base + "/a"));
    EXPECT_TRUE(IsFolder(base + "/a/b"));
    EXPECT_TRUE(Exists(base + "/a/b/c.txt"));

    EXPECT_EQ(nCRT::fopen("{kTemporaryFolderType}\\x\\y\\z.txt", "r"), nullptr);
    EXPECT_FALSE(Exists(base + "/x")) << "reading creates nothing";
    EXPECT_EQ(nCRT::fopen(nullptr, "r"), nullptr);
}

TEST(CRuntimeFiles, FilesAreFoundWithoutRegardToCase)
{
    const std::string root = nQmTest::MakeTempFolder();
    ASSERT_EQ(mkdir((root + "/Saves").c_str(), 0700), 0);
    std::ofstream(root + "/Saves/Family.sav") << "family";

    FILE* file = nCRT::fopen(AsWindows(root + "/SAVES/family.SAV").c_str(), "r");
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadFile(file), "family");
    std::fclose(file);

    struct stat info {};
    EXPECT_EQ(nCRT::stat(AsWindows(root + "/saves/FAMILY.sav").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 6);
    EXPECT_EQ(nCRT::access(AsWindows(root + "/saves").c_str(), R_OK), 0);
    const std::string from = AsWindows(root + "/saves/family.sav");
    EXPECT_EQ(nCRT::rename(from.c_str(), AsWindows(root + "/Saves/Moved.sav").c_str()), 0);
    EXPECT_TRUE(Exists(root + "/Saves/Moved.sav"));
    EXPECT_EQ(nCRT::remove(AsWindows(root + "/SAVES/moved.sav").c_str()), 0);
    EXPECT_FALSE(Exists(root + "/Saves/Moved.sav"));
    EXPECT_EQ(nCRT::mkdir(AsWindows(root + "/saves/New").c_str(), 0700), 0);
    EXPECT_TRUE(IsFolder(root + "/Saves/New"));
    EXPECT_EQ(nCRT::stat(AsWindows(root + "/nothing").c_str(), &info), -1);
}

TEST(CRuntimeFiles, ChdirTakesThePathAsItIs)
{
    char previous[4096];
    ASSERT_TRUE(getcwd(previous, sizeof(previous)));
    const std::string root = nQmTest::MakeTempFolder();
    EXPECT_EQ(nCRT::chdir(root.c_str()), 0);
    EXPECT_EQ(nCRT::chdir(AsWindows(root).c_str()), -1);
    EXPECT_EQ(nCRT::chdir(previous), 0);
}

TEST(CRuntimeFiles, FgetsEndsLinesAtCRLFAndCRLF)
{
    const std::string path = nQmTest::MakeTempFolder() + "/lines.txt";
    std::ofstream(path, std::ios::binary) << "a\rb\r\nc";
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(file);
    char line[16];
    ASSERT_TRUE(nCRT::fgets(line, sizeof(line), file));
    EXPECT_STREQ(line, "a\n");
    ASSERT_TRUE(nCRT::fgets(line, sizeof(line), file));
    EXPECT_STREQ(line, "b\n");
    ASSERT_TRUE(nCRT::fgets(line, sizeof(line), file));
    EXPECT_STREQ(line, "c");
    EXPECT_EQ(nCRT::fgets(line, sizeof(line), file), nullptr);
    std::fclose(file);
}

TEST(CRuntimeFiles, FgetsStopsAtTheBufferSize)
{
    const std::string path = nQmTest::MakeTempFolder() + "/lines.txt";
    std::ofstream(path, std::ios::binary) << "abc\r\n";
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(file);
    char line[4];
    EXPECT_EQ(nCRT::fgets(line, 0, file), nullptr);
    ASSERT_TRUE(nCRT::fgets(line, 3, file));
    EXPECT_STREQ(line, "ab");
    ASSERT_TRUE(nCRT::fgets(line, 3, file));
    EXPECT_STREQ(line, "c\n");
    EXPECT_EQ(nCRT::fgets(line, 3, file), nullptr);
    std::fclose(file);
}

TEST(MakeDirectories, CreatesEveryMissingLevel)
{
    const std::string root = nQmTest::MakeTempFolder();
    EXPECT_TRUE(MakeDirectories("/"));
    EXPECT_TRUE(MakeDirectories(""));
    EXPECT_FALSE(MakeDirectories(nullptr));
    EXPECT_TRUE(MakeDirectories((root + "/one/two/three/").c_str()));
    EXPECT_TRUE(IsFolder(root + "/one/two/three"));
    EXPECT_TRUE(MakeDirectories((root + "/ONE/two").c_str())) << "an existing folder in another case counts";
    EXPECT_FALSE(IsFolder(root + "/ONE"));
    std::ofstream(root + "/file") << "x";
    EXPECT_FALSE(MakeDirectories((root + "/file/below").c_str()));
}
