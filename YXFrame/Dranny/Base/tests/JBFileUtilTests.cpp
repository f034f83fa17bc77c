#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"

#include "YXFrame/Dranny/Base/tests/BaseTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <string>

using namespace nBaseTest;

namespace {

size_t FileCount(const cJBString& directory)
{
    std::list<cJBString> names;
    cJBDirectory(directory, false).GetFileNames(names);
    return names.size();
}

class JBFileUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFolder = nQmTest::MakeTempFolder("util");
        mDirectory = cJBString(WindowsPath(mFolder) + "\\");
    }

    std::string HostPath(const std::string& name) const { return mFolder + "/" + name; }
    cJBString Path(const std::string& name) const { return cJBString(WindowsPath(HostPath(name))); }

    std::string mFolder;
    cJBString mDirectory;
};

} // namespace

// ---- Existence, size and attributes --------------------------------------------------------

TEST_F(JBFileUtilTest, ExistsAndSizeOfFilesAndDirectories)
{
    WriteHostFile(HostPath("five.bin"), "12345");
    EXPECT_TRUE(cJBFile::Exists(Path("five.bin")));
    EXPECT_EQ(cJBFile::GetSize(Path("five.bin")), 5u);
    EXPECT_TRUE(cJBFile::Exists(mDirectory));
    EXPECT_FALSE(cJBFile::Exists(Path("missing.bin")));
    EXPECT_EQ(cJBFile::GetSize(Path("missing.bin")), 0xFFFFFFFFu);
}

TEST_F(JBFileUtilTest, CheckAttributesTestsEveryFlagAsked)
{
    WriteHostFile(HostPath("plain.txt"), "x");
    WriteHostFile(HostPath("link.lnk"), "x");
    const struct {
        cJBString path;
        uint32_t flags;
        bool expected;
    } cases[] = {
        {Path("missing"), cJBFile::kAttrDirectory, false},
        {mDirectory, cJBFile::kAttrDirectory, true},
        {Path("plain.txt"), cJBFile::kAttrDirectory, false},
        {Path("plain.txt"), cJBFile::kAttrWritable, true},
        {Path("plain.txt"), cJBFile::kAttrReadOnly, false},
        {Path("plain.txt"), cJBFile::kAttrShortcut, false},
        {Path("plain.txt"), cJBFile::kAttrShortcut | cJBFile::kAttrSkipShortcutTest, true},
        {Path("link.lnk"), cJBFile::kAttrShortcut, true},
        {Path("plain.txt"), cJBFile::kAttrHidden, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(cJBFile::CheckAttributes(test.path, test.flags), test.expected)
            << test.path.ToChar() << " flags " << test.flags;
    }
}

TEST_F(JBFileUtilTest, SetAttributesTogglesReadOnly)
{
    WriteHostFile(HostPath("lock.txt"), "x");
    const cJBString path = Path("lock.txt");
    // Already writable: nothing to write, still true.
    EXPECT_TRUE(cJBFile::SetAttributes(path, cJBFile::kAttrWritable, true));
    EXPECT_FALSE(cJBFile::SetAttributes(path, cJBFile::kAttrDirectory, true));
    EXPECT_FALSE(cJBFile::SetAttributes(path, cJBFile::kAttrShortcut, true));
    EXPECT_FALSE(cJBFile::SetAttributes(Path("missing"), cJBFile::kAttrWritable, true));

    ASSERT_TRUE(cJBFile::SetAttributes(path, cJBFile::kAttrReadOnly, true));
    EXPECT_TRUE(cJBFile::CheckAttributes(path, cJBFile::kAttrReadOnly));
    EXPECT_FALSE(cJBFile::CheckAttributes(path, cJBFile::kAttrWritable));
    ASSERT_TRUE(cJBFile::SetAttributes(path, cJBFile::kAttrWritable, true));
    EXPECT_TRUE(cJBFile::CheckAttributes(path, cJBFile::kAttrWritable));
    ASSERT_TRUE(cJBFile::SetAttributes(path, cJBFile::kAttrWritable, false));
    EXPECT_TRUE(cJBFile::CheckAttributes(path, cJBFile::kAttrReadOnly));
    ASSERT_TRUE(cJBFile::SetAttributes(path, cJBFile::kAttrReadOnly, false));
}

// ---- Times ---------------------------------------------------------------------------------

TEST_F(JBFileUtilTest, SetTimeChangesOneTimeAndKeepsTheOther)
{
    WriteHostFile(HostPath("times.txt"), "x");
    const cJBString path = Path("times.txt");
    ASSERT_TRUE(cJBFile::SetTime(path, cJBFile::kTimeAccess, 1000000000));
    ASSERT_TRUE(cJBFile::SetTime(path, cJBFile::kTimeModification, 1200000000));
    EXPECT_EQ(cJBFile::GetTime(path, cJBFile::kTimeModification), 1200000000u);
    EXPECT_EQ(cJBFile::GetTime(path, cJBFile::kTimeAccess), 1000000000u);
    ASSERT_TRUE(cJBFile::SetTime(path, cJBFile::kTimeAccess, 1100000000));
    EXPECT_EQ(cJBFile::GetTime(path, cJBFile::kTimeModification), 1200000000u);
    EXPECT_NE(cJBFile::GetTime(path, cJBFile::kTimeStatusChange), 0u);

    EXPECT_FALSE(cJBFile::SetTime(path, cJBFile::kTimeStatusChange, 5));
    EXPECT_EQ(cJBFile::GetTime(path, 4), 0u);
    EXPECT_EQ(cJBFile::GetTime(Path("missing"), cJBFile::kTimeModification), 0u);
    EXPECT_FALSE(cJBFile::SetTime(Path("missing"), cJBFile::kTimeModification, 5));
}

// ---- Copy, move, remove -----------------------------------------------------------------------

TEST_F(JBFileUtilTest, CopyMoveAndRemove)
{
    WriteHostFile(HostPath("a.txt"), "first");
    WriteHostFile(HostPath("b.txt"), "second");
    EXPECT_FALSE(cJBFile::Copy(Path("a.txt"), Path("b.txt"), false));
    EXPECT_EQ(ReadHostFile(HostPath("b.txt")), "second");
    EXPECT_TRUE(cJBFile::Copy(Path("a.txt"), Path("b.txt"), true));
    EXPECT_EQ(ReadHostFile(HostPath("b.txt")), "first");

    EXPECT_TRUE(cJBFile::Move(Path("b.txt"), Path("c.txt")));
    EXPECT_FALSE(HostExists(HostPath("b.txt")));
    EXPECT_EQ(ReadHostFile(HostPath("c.txt")), "first");

    EXPECT_TRUE(cJBFile::Remove(Path("c.txt")));
    EXPECT_FALSE(cJBFile::Remove(Path("c.txt")));
}

// ---- Empty files and writability -----------------------------------------------------------------

TEST_F(JBFileUtilTest, CreateEmptyMakesMissingFilesAndCutsOnRequest)
{
    EXPECT_TRUE(cJBFile::CreateEmpty(Path("new.txt"), false));
    EXPECT_TRUE(HostExists(HostPath("new.txt")));
    EXPECT_EQ(cJBFile::GetSize(Path("new.txt")), 0u);

    WriteHostFile(HostPath("kept.txt"), "contents");
    EXPECT_TRUE(cJBFile::CreateEmpty(Path("kept.txt"), false));
    EXPECT_EQ(ReadHostFile(HostPath("kept.txt")), "contents");
    EXPECT_TRUE(cJBFile::CreateEmpty(Path("kept.txt"), true));
    EXPECT_EQ(ReadHostFile(HostPath("kept.txt")), "");

    EXPECT_FALSE(cJBFile::CreateEmpty(Path("missing\\x.txt"), false));
}

TEST_F(JBFileUtilTest, IsWritableLeavesNothingBehind)
{
    WriteHostFile(HostPath("there.txt"), "keep");
    EXPECT_TRUE(cJBFile::IsWritable(Path("there.txt")));
    EXPECT_EQ(ReadHostFile(HostPath("there.txt")), "keep");

    EXPECT_TRUE(cJBFile::IsWritable(Path("probe.txt")));
    EXPECT_FALSE(HostExists(HostPath("probe.txt")));

    EXPECT_FALSE(cJBFile::IsWritable(Path("missing\\probe.txt")));
    EXPECT_FALSE(HostExists(HostPath("missing")));
}

// ---- Temporary files and names -------------------------------------------------------------------

TEST_F(JBFileUtilTest, TempDirectoryEndsWithASeparatorAndExists)
{
    cJBString directory;
    ASSERT_TRUE(cJBFile::GetTempDirectory(directory));
    ASSERT_FALSE(directory.IsEmpty());
    const char last = directory.Data()[directory.Strlen() - 1];
    EXPECT_TRUE(last == '\\' || last == '/');
    EXPECT_TRUE(cJBDirectory::Exists(directory));
}

TEST_F(JBFileUtilTest, CreateTempFileInCountsDownFromTheCurrentTime)
{
    // The names for the seconds around now are taken, so the first free name
    // lies just below them whether or not the clock ticks meanwhile.
    const long now = static_cast<long>(std::time(nullptr));
    for (long taken = now - 2; taken <= now + 2; ++taken) {
        WriteHostFile(HostPath("JB_" + std::to_string(taken) + ".tmp"), "");
    }
    cJBString made;
    ASSERT_TRUE(cJBFile::CreateTempFileIn(mDirectory, made));
    EXPECT_EQ(std::string(made.ToChar()),
              std::string(mDirectory.ToChar()) + "JB_" + std::to_string(now - 3) + ".tmp");
    EXPECT_TRUE(cJBFile::Exists(made));
    EXPECT_EQ(cJBFile::GetSize(made), 0u);

    cJBString named("shot");
    const cJBString extension(".bmp");
    ASSERT_TRUE(cJBFile::CreateTempFileIn(mDirectory, named, &extension));
    const std::string path = named.ToChar();
    EXPECT_EQ(path.compare(0, mDirectory.Strlen() + 4, std::string(mDirectory.ToChar()) + "shot"), 0);
    EXPECT_EQ(path.substr(path.size() - 4), ".bmp");
    EXPECT_TRUE(cJBFile::Exists(named));
}

TEST_F(JBFileUtilTest, TempPrefixIsCutOnACharacterBoundary)
{
    const cJBString noExtension("");
    const struct {
        std::string prefix;
        size_t kept;
    } cases[] = {
        {std::string(300, 'a'), 244},
        // A two-byte character over byte 244 goes whole.
        {std::string(243, 'a') + "\xc3\xa9" + "zzz", 243},
    };
    for (const auto& test : cases) {
        cJBString prefix(test.prefix);
        ASSERT_TRUE(cJBFile::CreateTempFileIn(mDirectory, prefix, &noExtension));
        const std::string name = std::string(prefix.ToChar()).substr(mDirectory.Strlen());
        EXPECT_EQ(name.substr(0, test.kept), test.prefix.substr(0, test.kept));
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(name[test.kept]))) << name;
    }
}

TEST_F(JBFileUtilTest, CreateTempFileUsesTheTemporaryDirectory)
{
    cJBString made("qm");
    ASSERT_TRUE(cJBFile::CreateTempFile(made));
    cJBString directory;
    ASSERT_TRUE(cJBFile::GetTempDirectory(directory));
    EXPECT_EQ(std::string(made.ToChar()).compare(0, directory.Strlen(), directory.ToChar()), 0);
    EXPECT_TRUE(cJBFile::Exists(made));
    EXPECT_TRUE(cJBFile::Remove(made));
}

TEST_F(JBFileUtilTest, MakeTempFileNameSkipsTakenNamesAndCreatesNothing)
{
    WriteHostFile(HostPath("shot.bmp"), "");
    WriteHostFile(HostPath("shot_1.bmp"), "");
    const cJBString extension(".bmp");
    cJBString name("shot");
    ASSERT_TRUE(cJBFile::MakeTempFileName(name, mDirectory, &extension));
    EXPECT_STREQ(name.ToChar(), "shot_2");
    EXPECT_EQ(FileCount(mDirectory), 2u);

    cJBString fresh("fresh");
    ASSERT_TRUE(cJBFile::MakeTempFileName(fresh, mDirectory, &extension));
    EXPECT_STREQ(fresh.ToChar(), "fresh");

    cJBString empty;
    ASSERT_TRUE(cJBFile::MakeTempFileName(empty, mDirectory));
    EXPECT_STREQ(empty.ToChar(), "temp");

    cJBString unchanged("shot");
    EXPECT_FALSE(cJBFile::MakeTempFileName(unchanged, Path("missing\\"), &extension));
    EXPECT_STREQ(unchanged.ToChar(), "shot");
}

// ---- Volumes and shortcuts ----------------------------------------------------------------------

TEST_F(JBFileUtilTest, DiskFreeSpaceOfThePathsVolume)
{
    WriteHostFile(HostPath("any.txt"), "x");
    EXPECT_GT(cJBFile::GetDiskFreeSpace(Path("any.txt")), 0u);
    EXPECT_GT(cJBFile::GetDiskFreeSpace(cJBString("relative.txt")), 0u);
    EXPECT_EQ(cJBFile::GetDiskFreeSpace(Path("missing\\deeper\\x.txt")), 0u);
}

TEST(JBFileUtil, ShortcutsCanNeverBeResolvedHere)
{
    char target[261];
    EXPECT_EQ(cJBFile::ResolveShortcut(cJBString("\\a\\game.LNK"), target, sizeof target), -1);
    EXPECT_EQ(cJBFile::ResolveShortcut(cJBString("\\a\\game.exe"), target, sizeof target), 0);
    EXPECT_EQ(cJBFile::ResolveShortcut(cJBString("\\a\\noextension"), target, sizeof target), 0);
}
