#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"

#include "YXFrame/Dranny/Base/tests/BaseTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace nBaseTest;

namespace {

bool HostIsDirectory(const std::string& hostPath)
{
    struct stat status;
    return ::stat(hostPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<std::string> Names(const std::list<cJBString>& list)
{
    std::vector<std::string> names;
    for (const cJBString& name : list) {
        names.emplace_back(name.ToChar());
    }
    return names;
}

std::set<std::string> NameSet(const std::list<cJBString>& list)
{
    const std::vector<std::string> names = Names(list);
    return std::set<std::string>(names.begin(), names.end());
}

// A name no file system accepts as one component.
const std::string kOverlongName(300, 'n');

class JBDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override { mFolder = nQmTest::MakeTempFolder("dir"); }

    std::string HostPath(const std::string& relative) const { return mFolder + "/" + relative; }
    // The folder, or a path below it, in Windows form.
    cJBString Path(const std::string& relative = "") const
    {
        return cJBString(WindowsPath(relative.empty() ? mFolder + "\\" : HostPath(relative)));
    }
    void MakeFile(const std::string& relative, const std::string& contents = "x") const
    {
        std::ofstream(HostPath(relative), std::ios::binary) << contents;
    }
    void MakeFolder(const std::string& relative) const { ::mkdir(HostPath(relative).c_str(), 0777); }

    std::string mFolder;
};

} // namespace

// ---- Listings ---------------------------------------------------------------------------------

TEST_F(JBDirectoryTest, EmptyDirectoryListsOnlyTheNavigationEntriesAskedFor)
{
    cJBDirectory both(Path(), true, true, true);
    ASSERT_EQ(both.GetCount(), 2u);
    EXPECT_STREQ(both.GetEntry(0)->GetName().ToChar(), ".");
    EXPECT_STREQ(both.GetEntry(1)->GetName().ToChar(), "..");
    EXPECT_TRUE(both.GetEntry(0)->IsDirectory());

    cJBDirectory neither(Path(), false, false, false);
    EXPECT_TRUE(neither.Scan());
    EXPECT_EQ(neither.GetCount(), 0u);
    EXPECT_EQ(neither.GetEntry(0), nullptr);

    cJBDirectory parentOnly(Path(), true, true, false);
    ASSERT_EQ(parentOnly.GetCount(), 1u);
    EXPECT_STREQ(parentOnly.GetEntry(0)->GetName().ToChar(), "..");
}

TEST_F(JBDirectoryTest, EntriesKnowTheirKindAndPath)
{
    MakeFile("a.txt");
    MakeFile("b.dat");
    MakeFolder("sub");
    cJBDirectory listing(Path());
    ASSERT_EQ(listing.GetCount(), 3u);
    EXPECT_EQ(listing.GetEntry(3), nullptr);

    std::set<std::string> seen;
    for (uint32_t index = 0; index < listing.GetCount(); ++index) {
        const cJBDirectoryEntry* const entry = listing.GetEntry(index);
        ASSERT_NE(entry, nullptr);
        const std::string name = entry->GetName().ToChar();
        seen.insert(name);
        EXPECT_EQ(entry->GetKind(), name == "sub" ? cJBDirectoryEntry::kKindDirectory
                                                  : cJBDirectoryEntry::kKindFile);
        cJBString path;
        entry->GetPath(path);
        EXPECT_EQ(std::string(path.ToChar()), std::string(Path().ToChar()) + name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a.txt", "b.dat", "sub"}));
    EXPECT_TRUE(listing.ContainsName(cJBString("sub")));
    EXPECT_FALSE(listing.ContainsName(cJBString("SUB")));

    // Stepping forward, back and jumping all reach the same entries.
    const cJBDirectoryEntry* walked[3];
    for (uint32_t index = 0; index < 3; ++index) {
        walked[index] = listing.GetEntry(index);
    }
    EXPECT_EQ(listing.GetEntry(1), walked[1]);
    EXPECT_EQ(listing.GetEntry(0), walked[0]);
    EXPECT_EQ(listing.GetEntry(2), walked[2]);
    EXPECT_EQ(listing.GetEntry(2), walked[2]);
    EXPECT_EQ(listing.GetEntry(1), walked[1]);

    cJBDirectoryEntry loose(nullptr, cJBString("alone"), cJBDirectoryEntry::kKindFile);
    cJBString path;
    loose.GetPath(path);
    EXPECT_STREQ(path.ToChar(), "alone");
}

TEST_F(JBDirectoryTest, PatternsSelectAndAnEmptyPatternMeansAll)
{
    MakeFile("one.txt");
    MakeFile("two.TXT");
    MakeFile("three.bin");
    cJBDirectory listing(Path(), false);
    listing.SetPattern(cJBString("*.txt"), true);
    EXPECT_EQ(listing.GetCount(), 2u);
    listing.SetPattern(cJBString(""), false);
    EXPECT_STREQ(listing.GetPattern().ToChar(), "*");
    listing.Scan();
    EXPECT_EQ(listing.GetCount(), 3u);

    // The path gets its separator.
    cJBDirectory bare(cJBString(WindowsPath(mFolder)), true);
    EXPECT_EQ(bare.GetCount(), 3u);
    EXPECT_EQ(std::string(bare.GetPath().ToChar()), WindowsPath(mFolder) + "\\");
}

TEST_F(JBDirectoryTest, GetNamesSearchesAfreshByKind)
{
    MakeFile("b");
    MakeFile("a");
    MakeFolder("dir");
    cJBDirectory listing(Path(), false);

    std::list<cJBString> files;
    ASSERT_TRUE(listing.GetFileNames(files));
    EXPECT_EQ(NameSet(files), (std::set<std::string>{"a", "b"}));

    std::list<cJBString> directories;
    ASSERT_TRUE(listing.GetDirectoryNames(directories, 0));
    EXPECT_EQ(Names(directories), (std::vector<std::string>{"dir"}));

    std::list<cJBString> withNavigation;
    ASSERT_TRUE(listing.GetDirectoryNames(withNavigation, 3));
    EXPECT_EQ(Names(withNavigation), (std::vector<std::string>{".", "..", "dir"}));

    std::list<cJBString> everything;
    ASSERT_TRUE(listing.GetNames(everything, cJBDirectory::kNamesFiles | cJBDirectory::kNamesDirectories));
    EXPECT_EQ(NameSet(everything), (std::set<std::string>{"a", "b", "dir"}));

    cJBDirectory missing(Path("missing"), false);
    std::list<cJBString> none;
    EXPECT_FALSE(missing.GetFileNames(none));
    EXPECT_TRUE(none.empty());
}

TEST_F(JBDirectoryTest, NamesOutsideAsciiSurviveTheWideCalls)
{
    const std::string name = "caf\xc3\xa9 \xe6\x97\xa5.txt";
    MakeFile(name);
    cJBDirectory listing(Path());
    ASSERT_EQ(listing.GetCount(), 1u);
    EXPECT_EQ(std::string(listing.GetEntry(0)->GetName().ToChar()), name);
    EXPECT_TRUE(cJBDirectory::Exists(Path()));
}

TEST_F(JBDirectoryTest, FilePathsRecursiveListsEachLevelsFilesFirst)
{
    MakeFile("top.txt");
    MakeFolder("sub");
    MakeFile("sub/inner.txt");
    MakeFile("sub/inner.bin");
    MakeFolder("sub/deeper");
    MakeFile("sub/deeper/deep.txt");

    cJBDirectory walker(Path(), false);
    walker.SetPattern(cJBString("*.txt"), false);
    std::list<cJBString> paths;
    ASSERT_TRUE(walker.GetFilePathsRecursive(Path(), paths, false));
    const std::string root = Path().ToChar();
    EXPECT_EQ(Names(paths), (std::vector<std::string>{root + "sub\\inner.txt",
                                                      root + "sub\\deeper\\deep.txt"}));

    std::list<cJBString> withTop;
    ASSERT_TRUE(walker.GetFilePathsRecursive(cJBString(WindowsPath(mFolder)), withTop, true));
    EXPECT_EQ(Names(withTop), (std::vector<std::string>{root + "top.txt", root + "sub\\inner.txt",
                                                        root + "sub\\deeper\\deep.txt"}));
    // The walker is left on the last directory it visited, pattern kept.
    EXPECT_EQ(std::string(walker.GetPath().ToChar()), root + "sub\\deeper\\");
    EXPECT_STREQ(walker.GetPattern().ToChar(), "*.txt");
}

// ---- Existence and creation -----------------------------------------------------------------

TEST_F(JBDirectoryTest, ExistsNeedsADirectory)
{
    MakeFile("file.txt");
    EXPECT_TRUE(cJBDirectory::Exists(Path()));
    EXPECT_TRUE(cJBDirectory::Exists(cJBString(WindowsPath(mFolder))));
    EXPECT_FALSE(cJBDirectory::Exists(Path("file.txt")));
    EXPECT_FALSE(cJBDirectory::Exists(Path("missing")));
}

TEST_F(JBDirectoryTest, CreateMakesEveryMissingLevel)
{
    ASSERT_TRUE(cJBDirectory::Create(Path("one\\two")));
    EXPECT_TRUE(HostIsDirectory(HostPath("one/two")));
    EXPECT_TRUE(cJBDirectory::Create(Path("one\\two\\")));
    EXPECT_TRUE(cJBDirectory::EnsureExists(Path("one/two/three/")));
    EXPECT_TRUE(HostIsDirectory(HostPath("one/two/three")));
    EXPECT_FALSE(cJBDirectory::Create(cJBString()));
}

TEST_F(JBDirectoryTest, FailedCreateRemovesTheLevelsItMade)
{
    // Two and three levels below an existing directory, the last of which
    // cannot be made: everything this call created goes again.
    EXPECT_FALSE(cJBDirectory::Create(Path("first\\" + kOverlongName)));
    EXPECT_FALSE(HostExists(HostPath("first")));

    EXPECT_FALSE(cJBDirectory::Create(Path("a\\b\\" + kOverlongName + "\\c")));
    EXPECT_FALSE(HostExists(HostPath("a")));

    // Levels that were there before stay.
    MakeFolder("kept");
    EXPECT_FALSE(cJBDirectory::EnsureExists(Path("kept\\new\\" + kOverlongName)));
    EXPECT_TRUE(HostIsDirectory(HostPath("kept")));
    EXPECT_FALSE(HostExists(HostPath("kept/new")));
}

// ---- Tree operations --------------------------------------------------------------------------

TEST_F(JBDirectoryTest, CopyTreeCopiesFilesAndSubdirectories)
{
    MakeFolder("source");
    MakeFile("source/a.txt", "alpha");
    MakeFolder("source/nested");
    MakeFile("source/nested/b.txt", "beta");
    ASSERT_TRUE(cJBDirectory::CopyTree(Path("source"), Path("target/deep"), false));
    std::ifstream copied(HostPath("target/deep/nested/b.txt"));
    std::string text;
    copied >> text;
    EXPECT_EQ(text, "beta");
    EXPECT_TRUE(HostExists(HostPath("target/deep/a.txt")));

    // Without overwriting, an existing file fails the copy but the rest goes on.
    MakeFile("source/c.txt", "gamma");
    EXPECT_FALSE(cJBDirectory::CopyTree(Path("source"), Path("target/deep"), false));
    EXPECT_TRUE(HostExists(HostPath("target/deep/c.txt")));
    EXPECT_TRUE(cJBDirectory::CopyTree(Path("source"), Path("target/deep"), true));
}

TEST_F(JBDirectoryTest, CopyTreeOfAnEmptySourceCreatesNothing)
{
    MakeFolder("empty");
    EXPECT_TRUE(cJBDirectory::CopyTree(Path("empty"), Path("copy"), false));
    EXPECT_FALSE(HostExists(HostPath("copy")));
    EXPECT_TRUE(cJBDirectory::CopyTree(Path("missing"), Path("copy"), false));
    EXPECT_FALSE(HostExists(HostPath("copy")));
}

TEST_F(JBDirectoryTest, SetAttributesTreeReachesEveryFile)
{
    MakeFolder("tree");
    MakeFile("tree/top.txt");
    MakeFolder("tree/sub");
    MakeFile("tree/sub/low.txt");
    ASSERT_TRUE(cJBDirectory::SetAttributesTree(Path("tree"), cJBFile::kAttrReadOnly, true));
    EXPECT_TRUE(cJBFile::CheckAttributes(Path("tree/top.txt"), cJBFile::kAttrReadOnly));
    EXPECT_TRUE(cJBFile::CheckAttributes(Path("tree/sub/low.txt"), cJBFile::kAttrReadOnly));
    EXPECT_FALSE(cJBFile::CheckAttributes(Path("tree/sub"), cJBFile::kAttrReadOnly));
    ASSERT_TRUE(cJBDirectory::SetAttributesTree(Path("tree"), cJBFile::kAttrWritable, true));
    EXPECT_TRUE(cJBFile::CheckAttributes(Path("tree/sub/low.txt"), cJBFile::kAttrWritable));
    EXPECT_FALSE(cJBDirectory::SetAttributesTree(Path("tree"), cJBFile::kAttrDirectory, true));
}

TEST_F(JBDirectoryTest, RemoveTakesATreeOnlyWhenRecursive)
{
    MakeFolder("doomed");
    MakeFile("doomed/file.txt");
    MakeFolder("doomed/inner");
    MakeFile("doomed/inner/more.txt");
    EXPECT_FALSE(cJBDirectory::Remove(Path("doomed"), false));
    EXPECT_TRUE(HostIsDirectory(HostPath("doomed")));
    EXPECT_TRUE(cJBDirectory::Remove(Path("doomed"), true));
    EXPECT_FALSE(HostExists(HostPath("doomed")));

    MakeFolder("empty");
    EXPECT_TRUE(cJBDirectory::Remove(Path("empty"), false));
    EXPECT_FALSE(HostExists(HostPath("empty")));
    EXPECT_FALSE(cJBDirectory::Remove(Path("missing"), true));
}

// ---- Special folders and drives ------------------------------------------------------------------

TEST(JBDirectory, SpecialFoldersEndWithASeparator)
{
    cJBString documents;
    ASSERT_TRUE(cJBDirectory::GetSpecialFolder(8, documents, true));
    ASSERT_FALSE(documents.IsEmpty());
    EXPECT_EQ(documents.Data()[documents.Strlen() - 1], '\\');
    EXPECT_TRUE(cJBDirectory::Exists(documents));

    cJBString out;
    for (const uint32_t kind : {0u, 3u, 14u, 99u}) {
        EXPECT_FALSE(cJBDirectory::GetSpecialFolder(kind, out, false)) << kind;
    }
}

TEST(JBDirectory, ThereAreNoDrivesHere)
{
    std::list<cJBString> names = {cJBString("stale")};
    std::list<uint32_t> kinds = {7};
    EXPECT_FALSE(cJBDirectory::GetDrives(names, kinds));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(kinds.empty());
}

TEST(JBDirectory, WidePathsAreTerminated)
{
    const std::vector<WCHAR> wide = cJBDirectory::ToWidePath(cJBString("\\a\xc3\xa9"));
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide[0], L'\\');
    EXPECT_EQ(wide[2], static_cast<WCHAR>(0xE9));
    EXPECT_EQ(wide[3], 0);
}
