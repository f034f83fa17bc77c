#include "mac/fileio/tests/FileIOTestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

using namespace nFileIOTest;

namespace {

struct FilesByName : testing::Test {
    const std::string folder = nQmTest::MakeTempFolder("byname");

    std::string Host(const char* name) const { return folder + "/" + name; }
    std::string Path(const char* name) const { return Windows(Host(name)); }
};

} // namespace

TEST_F(FilesByName, AttributesOfFilesAndDirectories)
{
    WriteFileText(Host("plain.txt"), "x");
    WriteFileText(Host(".secret"), "x");
    mkdir(Host("Folder").c_str(), 0777);
    EXPECT_EQ(GetFileAttributesA(Path("plain.txt").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(Path("PLAIN.TXT").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(Path(".secret").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetFileAttributesA(Path("folder").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA(Path("missing").c_str()), INVALID_FILE_ATTRIBUTES);

    EXPECT_EQ(SetFileAttributesA(Path("plain.txt").c_str(), FILE_ATTRIBUTE_READONLY), TRUE);
    EXPECT_EQ(GetFileAttributesA(Path("plain.txt").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(SetFileAttributesA(Path("plain.txt").c_str(), FILE_ATTRIBUTE_NORMAL), TRUE);
    EXPECT_EQ(GetFileAttributesA(Path("plain.txt").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(SetFileAttributesA(Path("missing").c_str(), FILE_ATTRIBUTE_NORMAL), FALSE);
}

TEST_F(FilesByName, DeleteRemovesOnlyFiles)
{
    WriteFileText(Host("a.txt"), "x");
    mkdir(Host("dir").c_str(), 0777);
    EXPECT_EQ(DeleteFileA(Path("A.txt").c_str()), TRUE);
    EXPECT_FALSE(Exists(Host("a.txt")));
    EXPECT_EQ(DeleteFileA(Path("a.txt").c_str()), FALSE);
    EXPECT_EQ(DeleteFileA(Path("dir").c_str()), FALSE);
}

TEST_F(FilesByName, CopyReplacesOnlyWhenAllowed)
{
    std::string contents(40000, '\0');
    for (size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<char>(i * 7);
    WriteFileText(Host("source"), contents);
    EXPECT_EQ(CopyFileA(Path("source").c_str(), Path("copy").c_str(), TRUE), TRUE);
    EXPECT_EQ(ReadFileText(Host("copy")), contents);

    WriteFileText(Host("other"), "keep me");
    EXPECT_EQ(CopyFileA(Path("source").c_str(), Path("other").c_str(), TRUE), FALSE);
    EXPECT_EQ(ReadFileText(Host("other")), "keep me");
    EXPECT_EQ(CopyFileA(Path("source").c_str(), Path("other").c_str(), FALSE), TRUE);
    EXPECT_EQ(ReadFileText(Host("other")), contents);

    mkdir(Host("dir").c_str(), 0777);
    EXPECT_EQ(CopyFileA(Path("dir").c_str(), Path("fromDir").c_str(), FALSE), FALSE);
    EXPECT_EQ(CopyFileA(Path("source").c_str(), Path("dir").c_str(), FALSE), FALSE);
    EXPECT_EQ(CopyFileA(Path("missing").c_str(), Path("x").c_str(), FALSE), FALSE);
    EXPECT_FALSE(Exists(Host("x")));
}

TEST_F(FilesByName, MoveRenamesWithinAFolderAndCopiesAcross)
{
    mkdir(Host("one").c_str(), 0777);
    mkdir(Host("two").c_str(), 0777);
    WriteFileText(Host("one/a"), "a");
    EXPECT_EQ(MoveFileA(Path("one/a").c_str(), Path("one/b").c_str()), TRUE);
    EXPECT_FALSE(Exists(Host("one/a")));
    EXPECT_EQ(ReadFileText(Host("one/b")), "a");

    EXPECT_EQ(MoveFileA(Path("one/b").c_str(), Path("two/c").c_str()), TRUE);
    EXPECT_FALSE(Exists(Host("one/b")));
    EXPECT_EQ(ReadFileText(Host("two/c")), "a");

    WriteFileText(Host("one/d"), "d");
    WriteFileText(Host("two/e"), "e");
    EXPECT_EQ(MoveFileA(Path("one/d").c_str(), Path("two/e").c_str()), FALSE);
    EXPECT_EQ(MoveFileA(Path("two/c").c_str(), Path("two/e").c_str()), FALSE);
    EXPECT_EQ(ReadFileText(Host("one/d")), "d");
    EXPECT_EQ(ReadFileText(Host("two/e")), "e");
    EXPECT_EQ(MoveFileA(Path("one/missing").c_str(), Path("one/f").c_str()), FALSE);
}

TEST_F(FilesByName, CreateDirectoryMakesEveryMissingLevel)
{
    EXPECT_EQ(CreateDirectoryA(Path("a/b/c").c_str(), nullptr), TRUE);
    EXPECT_EQ(GetFileAttributesA(Path("a/b/c").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(CreateDirectoryA(Path("a/b").c_str(), nullptr), TRUE);

    WriteFileText(Host("file"), "x");
    EXPECT_EQ(CreateDirectoryA(Path("file").c_str(), nullptr), FALSE);

    const std::wstring wide = Wide(u"caf\u00e9");
    const std::string prefix = Path("");
    const std::wstring widePath = std::wstring(prefix.begin(), prefix.end()) + wide;
    EXPECT_EQ(CreateDirectoryW(widePath.c_str(), nullptr), TRUE);
    EXPECT_TRUE(Exists(Host("caf\xC3\xA9")));
}

TEST_F(FilesByName, RemoveDirectoryRemovesEmptyDirectoriesAndSaysWhyNot)
{
    mkdir(Host("empty").c_str(), 0777);
    mkdir(Host("full").c_str(), 0777);
    WriteFileText(Host("full/x"), "x");
    WriteFileText(Host("file"), "x");

    EXPECT_EQ(RemoveDirectoryA(Path("Empty").c_str()), TRUE);
    EXPECT_FALSE(Exists(Host("empty")));

    const struct {
        const char* name;
        DWORD error;
    } failures[] = {
        {"full", ERROR_DIR_NOT_EMPTY},
        {"missing", ERROR_FILE_NOT_FOUND},
        {"missing/deeper", ERROR_PATH_NOT_FOUND},
        {"file", ERROR_DIRECTORY},
    };
    for (const auto& failure : failures) {
        SetLastError(0);
        EXPECT_EQ(RemoveDirectoryA(Path(failure.name).c_str()), FALSE) << failure.name;
        EXPECT_EQ(GetLastError(), failure.error) << failure.name;
    }

    mkdir(Host("wide").c_str(), 0777);
    const std::string withSeparator = Path("wide") + "\\";
    const std::wstring wide(withSeparator.begin(), withSeparator.end());
    EXPECT_EQ(RemoveDirectoryW(wide.c_str()), TRUE);
    EXPECT_FALSE(Exists(Host("wide")));
}

TEST_F(FilesByName, CurrentDirectoryAndFullPaths)
{
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(".", resolved), nullptr);
    std::string expected = resolved;
    for (char& c : expected) {
        if (c == '/')
            c = '\\';
    }

    char buffer[PATH_MAX] = {};
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), expected.size());
    EXPECT_EQ(buffer, expected);
    char small[4] = {'z', 'z', 'z', 0};
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), expected.size() + 1);
    EXPECT_STREQ(small, "zzz");

    LPSTR filePart = nullptr;
    const std::string full = expected + "\\x.txt";
    EXPECT_EQ(GetFullPathNameA("x.txt", sizeof buffer, buffer, &filePart), full.size());
    EXPECT_EQ(buffer, full);
    EXPECT_STREQ(filePart, "x.txt");
    EXPECT_EQ(GetFullPathNameA("\\a\\..\\b.dat", sizeof buffer, buffer, &filePart), 11u);
    EXPECT_STREQ(buffer, "\\a\\..\\b.dat");
    EXPECT_STREQ(filePart, "b.dat");
    EXPECT_EQ(GetFullPathNameA("x.txt", 3, small, nullptr), full.size() + 1);

    ASSERT_EQ(chdir(previous), 0);
}

TEST_F(FilesByName, TempPathIsTheTemporaryFolderWithASeparator)
{
    char buffer[PATH_MAX] = {};
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    ASSERT_GT(length, 1u);
    EXPECT_EQ(buffer[length - 1], '\\');
    std::string expected = std::getenv("TMPDIR");
    for (char& c : expected) {
        if (c == '/')
            c = '\\';
    }
    if (expected.back() != '\\')
        expected += '\\';
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(GetTempPathA(1, buffer), length + 1);
}

TEST_F(FilesByName, DiskFreeSpaceNeedsEveryOutput)
{
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD totalClusters = 0;
    EXPECT_EQ(GetDiskFreeSpaceA(Path("").c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                                &totalClusters),
              TRUE);
    EXPECT_EQ(sectorsPerCluster, 1u);
    EXPECT_GT(bytesPerSector, 0u);
    EXPECT_GT(totalClusters, 0u);
    EXPECT_LE(freeClusters, totalClusters);
    EXPECT_EQ(GetDiskFreeSpaceA(nullptr, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters), TRUE);

    SetLastError(0);
    EXPECT_EQ(GetDiskFreeSpaceA(nullptr, &sectorsPerCluster, nullptr, &freeClusters, &totalClusters), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(FilesByName, ThereAreNoDrivesAndNoWindowsFolder)
{
    char buffer[8] = {'z', 0};
    WCHAR wide[8] = {'z', 0};
    EXPECT_EQ(GetDriveTypeA("C:\\"), 0u);
    EXPECT_EQ(GetLogicalDriveStringsA(sizeof buffer, buffer), 0u);
    EXPECT_EQ(GetLogicalDriveStringsW(8, wide), 0u);
    EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetWindowsDirectoryW(wide, 8), 0u);
    EXPECT_EQ(GetVolumeInformationA("C:\\", buffer, sizeof buffer, nullptr, nullptr, nullptr, nullptr, 0), FALSE);
    EXPECT_EQ(buffer[0], 'z');
    EXPECT_EQ(wide[0], static_cast<WCHAR>('z'));
}

TEST_F(FilesByName, RemoveDirectoryOnALinkToAFolderRemovesOnlyTheLink)
{
    mkdir(Host("target").c_str(), 0777);
    WriteFileText(Host("target/keep.txt"), "x");
    ASSERT_EQ(symlink(Host("target").c_str(), Host("link").c_str()), 0);

    EXPECT_EQ(RemoveDirectoryA((Path("link") + "\\").c_str()), TRUE);
    EXPECT_FALSE(Exists(Host("link")));
    EXPECT_TRUE(Exists(Host("target/keep.txt")));
}
