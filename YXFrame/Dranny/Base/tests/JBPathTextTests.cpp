#include "YXFrame/Dranny/Base/JBFile.h"

#include "YXFrame/Dranny/Base/tests/BaseTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using namespace nBaseTest;

namespace {

struct sSplit {
    std::string directory;
    std::string name;
    std::string extension;
};

sSplit Split(const std::string& path)
{
    cJBString drive("x");
    cJBString directory;
    cJBString name;
    cJBString extension;
    cJBFile::SplitPath(cJBString(path), &drive, &directory, &name, &extension);
    EXPECT_EQ(Text(drive), "") << path;
    return {Text(directory), Text(name), Text(extension)};
}

} // namespace

// ---- Splitting and composing ----------------------------------------------------

TEST(JBPathText, SplitPathTakesTheLastDotAfterTheLastSeparator)
{
    const struct {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    } cases[] = {
        {"dir\\sub\\photo.old.bmp", "dir\\sub\\", "photo.old", ".bmp"},
        {"a.b\\c", "a.b\\", "c", ""},
        {"a/b.c", "a/", "b", ".c"},
        {"\\x/y\\z", "\\x/y\\", "z", ""},
        {"\\home\\.profile", "\\home\\", "", ".profile"},
        {"name.", "", "name", "."},
        {"dir\\", "dir\\", "", ""},
        {"", "", "", ""},
    };
    for (const auto& test : cases) {
        const sSplit parts = Split(test.path);
        EXPECT_EQ(parts.directory, test.directory) << test.path;
        EXPECT_EQ(parts.name, test.name) << test.path;
        EXPECT_EQ(parts.extension, test.extension) << test.path;
    }
}

TEST(JBPathText, SplitPathIntoBuffersCutsEachPartTo255Bytes)
{
    const std::string longName(300, 'n');
    const std::string path = "\\dir\\" + longName + ".ext";
    char drive[256] = "junk";
    char name[256];
    char extension[256];
    cJBFile::SplitPath(path.c_str(), drive, nullptr, name, extension);
    EXPECT_STREQ(drive, "");
    EXPECT_EQ(std::string(name), std::string(255, 'n'));
    EXPECT_STREQ(extension, ".ext");

    cJBString nameText;
    cJBFile::SplitPath(cJBString(path), nullptr, nullptr, &nameText, nullptr);
    EXPECT_EQ(nameText.Strlen(), 255u);
}

TEST(JBPathText, MakePathAddsOneSeparatorAndOneDot)
{
    const struct {
        const char* directory;
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"x", "y", "z", "x\\y.z"},
        {"x", "y", ".z", "x\\y.z"},
        {"x/", "y", "z", "x/y.z"},
        {"\\pics\\", "shot", "", "\\pics\\shot"},
        {"", "y", "z", "y.z"},
    };
    for (const auto& test : cases) {
        const cJBString directory(test.directory);
        const cJBString name(test.name);
        const cJBString extension(test.extension);
        const cJBString drive("C:");
        cJBString out("old");
        cJBFile::MakePath(out, &drive, &directory, &name, &extension);
        EXPECT_EQ(Text(out), test.expected);
    }
    cJBString out("old");
    const cJBString name("only");
    cJBFile::MakePath(out, nullptr, nullptr, &name, nullptr);
    EXPECT_EQ(Text(out), "only");
}

TEST(JBPathText, PartGettersAnswerWhetherThePartIsThere)
{
    const cJBString path("\\pics\\shot.bmp");
    cJBString out;
    EXPECT_TRUE(cJBFile::GetFileName(path, out, false));
    EXPECT_EQ(Text(out), "shot");
    EXPECT_TRUE(cJBFile::GetFileName(path, out, true));
    EXPECT_EQ(Text(out), "shot.bmp");
    EXPECT_TRUE(cJBFile::GetExtension(path, out));
    EXPECT_EQ(Text(out), ".bmp");
    EXPECT_TRUE(cJBFile::GetDirectory(path, out));
    EXPECT_EQ(Text(out), "\\pics\\");
    EXPECT_FALSE(cJBFile::GetDrive(path, out));
    EXPECT_EQ(Text(out), "");
    EXPECT_FALSE(cJBFile::GetVolumeName(path, out));

    const cJBString bare("\\pics\\");
    EXPECT_FALSE(cJBFile::GetFileName(bare, out, true));
    EXPECT_FALSE(cJBFile::GetExtension(bare, out));
    EXPECT_FALSE(cJBFile::GetDirectory(cJBString("file.txt"), out));
}

// ---- Normalising and resolving ---------------------------------------------------

TEST(JBPathText, NormalizeDirectoryPathUnifiesSeparatorsAndEndsWithOne)
{
    const struct {
        const char* path;
        char separator;
        const char* expected;
    } cases[] = {
        {"a/b", '\\', "a\\b\\"},
        {"a\\b/", '/', "a/b/"},
        {"a\\b\\", '\\', "a\\b\\"},
        {"", '\\', "\\"},
    };
    for (const auto& test : cases) {
        cJBString path(test.path);
        cJBFile::NormalizeDirectoryPath(path, test.separator);
        EXPECT_EQ(Text(path), test.expected) << test.path;
    }
}

TEST(JBPathText, IsFullPathNeedsALeadingSeparatorAndNoDotSegment)
{
    const struct {
        const char* path;
        bool expected;
    } cases[] = {
        {"\\a\\b", true},       {"/a/b.txt", true},  {"\\a\\.\\b", false}, {"\\a\\.hidden", false},
        {"/a/../b", false},     {"a\\b", false},     {"", false},          {"C:\\a", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(cJBFile::IsFullPath(test.path), test.expected) << test.path;
        EXPECT_EQ(cJBFile::IsFullPath(cJBString(test.path)), test.expected) << test.path;
    }
    EXPECT_FALSE(cJBFile::IsFullPath(static_cast<const char*>(nullptr)));
}

TEST(JBPathText, MakeFullPathResolvesDotSegmentsAgainstABase)
{
    const struct {
        const char* base;
        const char* path;
        const char* expected;
    } cases[] = {
        {"\\Users\\me\\", "docs\\..\\a.txt", "\\Users\\me\\a.txt"},
        {"\\Users\\me\\", ".\\x\\", "\\Users\\me\\x\\"},
        {"\\Users\\me", "a/./b", "\\Users\\me\\a/b"},
        {"\\Users\\me\\", "x\\..", "\\Users\\me"},
        {"\\Users\\me\\", "..\\..\\..\\up.txt", "\\up.txt"},
        {"\\", "..", "\\"},
        {"", "a\\..\\b", "b"},
        {"", "a\\..\\..\\b", "..\\b"},
        {"C:\\", "x\\..\\", "C:\\"},
    };
    for (const auto& test : cases) {
        const cJBString base(test.base);
        cJBString out;
        ASSERT_TRUE(cJBFile::MakeFullPath(out, cJBString(test.path), &base)) << test.path;
        EXPECT_EQ(Text(out), test.expected) << test.base << " + " << test.path;
    }
}

TEST(JBPathText, MakeFullPathFailsAboveADriveRootAndForOverlongResults)
{
    const cJBString base("\\Users\\me\\");
    cJBString out("untouched");
    EXPECT_FALSE(cJBFile::MakeFullPath(out, cJBString("C:\\.."), &base));
    EXPECT_EQ(Text(out), "untouched");

    // The resolver accepts at most 520 bytes of joined text.
    const std::string fits(520 - base.Strlen(), 'a');
    EXPECT_TRUE(cJBFile::MakeFullPath(out, cJBString(fits), &base));
    EXPECT_EQ(out.Strlen(), 520u);
    EXPECT_FALSE(cJBFile::MakeFullPath(out, cJBString(fits + "a"), &base));
}

TEST(JBPathText, MakeFullPathWithoutBaseUsesTheRootOrTheCurrentDirectory)
{
    cJBString out;
    ASSERT_TRUE(cJBFile::MakeFullPath(out, cJBString("\\already\\full.txt")));
    EXPECT_EQ(Text(out), "\\already\\full.txt");

    ASSERT_TRUE(cJBFile::MakeFullPath(out, cJBString("/a/./b\\..\\c")));
    EXPECT_EQ(Text(out), "\\a/c");

    char current[600];
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    std::string expected(current);
    for (char& character : expected) {
        if (character == '/') {
            character = '\\';
        }
    }
    if (expected.back() != '\\') {
        expected += '\\';
    }
    ASSERT_TRUE(cJBFile::MakeFullPath(out, cJBString("sub\\.\\f.txt")));
    EXPECT_EQ(Text(out), expected + "sub\\f.txt");
}

// ---- Prefixes, components and names ------------------------------------------------

TEST(JBPathText, IsPathPrefixMatchesWholeComponentsWithoutCase)
{
    const struct {
        const char* prefix;
        const char* path;
        bool expected;
    } cases[] = {
        {"\\a\\b", "\\a\\b\\c", true}, {"\\a\\b", "\\A\\B", true},    {"\\a\\b", "\\a\\bc", false},
        {"/a/b/", "\\a\\b\\c", true},  {"\\a\\b\\", "\\a\\bc", false}, {"\\a\\b\\c", "\\a\\b", false},
        {"", "\\anything", true},      {"\\x", "\\a", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(cJBFile::IsPathPrefix(test.prefix, test.path), test.expected)
            << test.prefix << " / " << test.path;
    }
}

TEST(JBPathText, SplitComponentsFillsFromTheEnd)
{
    cJBFile::tComponent entries[8];
    uint32_t count = 8;
    ASSERT_TRUE(cJBFile::SplitComponents("\\a\\bb\\c", entries, count));
    ASSERT_EQ(count, 3u);
    EXPECT_STREQ(entries[0], "c\\");
    EXPECT_STREQ(entries[1], "bb\\");
    EXPECT_STREQ(entries[2], "a\\");

    count = 2;
    ASSERT_TRUE(cJBFile::SplitComponents("\\a\\bb\\c", entries, count));
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(entries[0], "c\\");
    EXPECT_STREQ(entries[1], "\\a\\bb\\");

    // A trailing separator ends the last component and keeps its kind.
    count = 8;
    ASSERT_TRUE(cJBFile::SplitComponents("x/y/", entries, count));
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(entries[0], "y/");
    EXPECT_STREQ(entries[1], "x/");
}

TEST(JBPathText, SplitComponentsRefusesEmptyAndOverlongComponents)
{
    cJBFile::tComponent entries[8];
    const std::string tooLong = "\\a\\" + std::string(255, 'x') + "\\b";
    const std::string longest = "\\a\\" + std::string(254, 'x') + "\\b";
    const struct {
        std::string path;
        bool expected;
    } cases[] = {
        {"\\a\\\\b", false}, {"", false}, {tooLong, false}, {longest, true},
    };
    for (const auto& test : cases) {
        uint32_t count = 8;
        EXPECT_EQ(cJBFile::SplitComponents(test.path.c_str(), entries, count), test.expected);
        EXPECT_EQ(count, test.expected ? 3u : 0u);
    }
}

TEST(JBPathText, FileNameCharactersExcludeTheNineReservedOnes)
{
    for (const char reserved : std::string("\"*/:<>?\\|")) {
        EXPECT_FALSE(cJBFile::IsValidFileNameChar(reserved)) << reserved;
    }
    for (const char allowed : std::string("-_. aZ9~\xc3")) {
        EXPECT_TRUE(cJBFile::IsValidFileNameChar(allowed)) << allowed;
    }
}

TEST(JBPathText, SortNamesOrdersByTheStringsBytes)
{
    std::list<cJBString> names = {"b.txt", "B.txt", "a", "ab", "a.txt"};
    cJBFile::SortNames(names);
    std::vector<std::string> sorted;
    for (const cJBString& name : names) {
        sorted.push_back(Text(name));
    }
    EXPECT_EQ(sorted, (std::vector<std::string>{"B.txt", "a", "a.txt", "ab", "b.txt"}));
}
