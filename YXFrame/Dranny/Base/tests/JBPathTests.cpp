#include "YXFrame/Dranny/Base/JBPath.h"

#include "YXFrame/Dranny/Base/tests/BaseTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

using namespace nBaseTest;

namespace {

cJBPath PartsPath(const char* directory, const char* name, const char* extension)
{
    cJBPath path;
    path.SetDirectory(cJBString(directory), false);
    path.SetName(cJBString(name), false);
    path.SetExtension(cJBString(extension), false);
    return path;
}

} // namespace

// ---- Parts and composition ------------------------------------------------------------

TEST(JBPath, PartsAreNormalisedAndComposed)
{
    cJBPath path = PartsPath("\\pics\\", "shot", "bmp");
    EXPECT_EQ(Text(path.GetExtension()), ".bmp");
    EXPECT_EQ(Text(path.GetFullPath()), "\\pics\\shot.bmp");
    EXPECT_STREQ(path.GetFullPathChars(), "\\pics\\shot.bmp");

    path.SetDirectory(cJBString("pics"), false);
    EXPECT_EQ(Text(path.GetDirectory()), "\\pics\\");
    path.SetDirectory(cJBString("a/b"), false);
    EXPECT_EQ(Text(path.GetDirectory()), "\\a/b\\");
    EXPECT_EQ(Text(path.GetDriveAndDirectory()), "\\a/b\\");
    EXPECT_EQ(Text(path.GetNameAndExtension()), "shot.bmp");
}

TEST(JBPath, NoPathCarriesADrive)
{
    cJBPath path(cJBString("\\x\\y.z"));
    EXPECT_EQ(Text(path.GetDrive()), "");
    path.SetDriveAndDirectory(cJBString("\\w\\"));
    EXPECT_EQ(Text(path.GetDriveParsed()), "");
    EXPECT_EQ(Text(path.GetFullPath()), "\\w\\y.z");
}

TEST(JBPath, NameAndExtensionGetterLeavesOnlyThemInTheFullPath)
{
    cJBPath path = PartsPath("\\pics\\", "shot", ".bmp");
    EXPECT_EQ(Text(path.GetNameAndExtension()), "shot.bmp");
    // Splitting the full path now finds no directory.
    path.SplitFullPath();
    EXPECT_EQ(Text(path.GetDirectory()), "");
    EXPECT_EQ(Text(path.GetNameRef()), "shot");
}

TEST(JBPath, SettersParseWhenAsked)
{
    cJBPath path;
    path.SetName(cJBString("\\x\\photo.old.bmp"), true);
    EXPECT_EQ(Text(path.GetNameRef()), "photo.old");
    path.SetExtension(cJBString("\\x\\photo.old.bmp"), true);
    EXPECT_EQ(Text(path.GetExtension()), ".bmp");
    path.SetDirectory(cJBString("\\x\\photo.old.bmp"), true);
    EXPECT_EQ(Text(path.GetDirectory()), "\\x\\");
    EXPECT_EQ(Text(path.GetFullPath()), "\\x\\photo.old.bmp");

    path.SetNameAndExtension(cJBString("other.txt"));
    EXPECT_EQ(Text(path.GetFullPath()), "\\x\\other.txt");
    path.SetDriveAndDirectory(cJBString("\\y\\z\\ignored.name"));
    EXPECT_EQ(Text(path.GetFullPath()), "\\y\\z\\other.txt");
}

TEST(JBPath, ParsingGettersFillEmptyPartsFromTheFullPath)
{
    cJBPath path(cJBString("\\docs\\letter.txt"));
    path.SetName(cJBString(), false);
    path.SetExtension(cJBString(), false);
    path.SetDirectory(cJBString(), false);
    // The full path still holds the text it was set to.
    EXPECT_EQ(Text(path.GetName()), "letter");
    EXPECT_EQ(Text(path.GetExtensionParsed()), ".txt");
    EXPECT_EQ(Text(path.GetDirectoryParsed()), "\\docs\\");
    EXPECT_EQ(Text(path.GetFullPath()), "\\docs\\letter.txt");
}

TEST(JBPath, SetPathResolvesAgainstTheCurrentDirectory)
{
    cJBPath path;
    ASSERT_TRUE(path.SetPath(cJBString("\\a\\.\\b\\c.txt")));
    EXPECT_EQ(Text(path.GetDirectory()), "\\a\\b\\");
    EXPECT_EQ(Text(path.GetNameRef()), "c");
    EXPECT_EQ(Text(path.GetExtension()), ".txt");

    char current[600];
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    std::string expected = WindowsPath(current);
    if (expected.back() != '\\') {
        expected += '\\';
    }
    ASSERT_TRUE(path.SetPath(cJBString("file.dat")));
    EXPECT_EQ(Text(path.GetFullPath()), expected + "file.dat");

    // A path that cannot be resolved leaves the full path as it was.
    cJBPath kept(cJBString("\\kept\\x.y"));
    kept.SetPath(cJBString("C:\\.."));
    EXPECT_EQ(Text(kept.GetDirectory()), "\\kept\\");
    EXPECT_EQ(Text(kept.GetNameRef()), "x");
}

// ---- Comparisons ---------------------------------------------------------------------

TEST(JBPath, ComparisonsIgnoreCaseAndMixedSeparators)
{
    cJBPath backslashes(cJBString("\\A\\b.txt"));
    cJBPath slashes(cJBString("/a/B.TXT"));
    EXPECT_EQ(backslashes.Compare(slashes, false), 0);
    EXPECT_EQ(backslashes.Compare(slashes, true), 0);
    EXPECT_TRUE(backslashes.IsEqual(slashes));
    EXPECT_EQ(backslashes.CompareDriveAndDirectory(slashes, false), 0);

    const cJBPath first = PartsPath("\\a\\", "x", ".txt");
    const cJBPath second = PartsPath("\\b\\", "x", ".txt");
    EXPECT_LT(first.Compare(second, true), 0);
    EXPECT_GT(second.CompareDirectories(first), 0);
    EXPECT_EQ(first.CompareNames(second), 0);
    EXPECT_FALSE(first.IsEqual(second));

    const cJBPath longer = PartsPath("\\a\\", "xy", ".txt");
    EXPECT_LT(first.CompareNames(longer), 0);
    EXPECT_LT(PartsPath("\\a\\", "x", ".bmp").CompareExtensions(first), 0);
}

// ---- Queries on the file system ---------------------------------------------------------

TEST(JBPath, QueriesTellFilesFromDirectories)
{
    const std::string folder = nQmTest::MakeTempFolder("path");
    std::ofstream(folder + "/there.txt") << "x";
    const std::string windowsFolder = WindowsPath(folder) + "\\";

    const cJBPath file{cJBString(windowsFolder + "there.txt")};
    EXPECT_TRUE(file.IsFilePath());
    EXPECT_FALSE(file.IsDirectoryPath());
    EXPECT_TRUE(file.FileExists());
    EXPECT_TRUE(file.Exists());

    const cJBPath directory{cJBString(windowsFolder)};
    EXPECT_TRUE(directory.IsDirectoryPath());
    EXPECT_FALSE(directory.IsFilePath());
    EXPECT_TRUE(directory.DirectoryExists());
    EXPECT_TRUE(directory.Exists());
    EXPECT_TRUE(cJBPath::DirectoryExists(cJBString(windowsFolder)));

    cJBPath missing(cJBString(windowsFolder + "gone\\"));
    EXPECT_FALSE(missing.Exists());
    cJBPath missingFile(cJBString(windowsFolder + "gone.txt"));
    EXPECT_FALSE(missingFile.Exists());

    // A path that is not absolute is neither.
    const cJBPath relative = PartsPath("", "name", ".txt");
    EXPECT_FALSE(relative.IsFilePath());
}
