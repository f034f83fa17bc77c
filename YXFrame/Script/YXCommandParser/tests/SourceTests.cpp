#include "ParserTestSupport.h"

#include "testsupport/QmTestSupport.h"

#include <sys/stat.h>

using namespace nParserTest;

namespace {

std::string MakeFolder(const std::string& path)
{
    mkdir(path.c_str(), 0755);
    return path;
}

} // namespace

TEST(RootedPath, RefusesRelativePathsAndDotComponents)
{
    struct {
        const char* path;
        bool expected;
    } const cases[] = {
        {"/home/user/script.txt", true},
        {"\\Config\\global.cheat", true},
        {"/home/user/.local/share/Quillmoor/a.txt", true},
        {"/folder/.hidden", true},
        {"/folder/..name/x", true},
        {"/", true},
        {"relative/path.txt", false},
        {"C:\\data\\x.txt", false},
        {"", false},
        {"/folder/../escape.txt", false},
        {"/folder/./x.txt", false},
        {"\\folder\\..\\x", false},
        {"/folder/..", false},
        {"/.", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(IsRootedPathWithoutDots(test.path), test.expected) << test.path;
    }
    EXPECT_FALSE(IsRootedPathWithoutDots(nullptr));
}

TEST(FileSource, ReadsWholeFilesWithATerminator)
{
    const std::string folder = nQmTest::MakeTempFolder();
    const std::string path = folder + "/data.txt";
    {
        std::ofstream file(path, std::ios::binary);
        file << "abc";
    }
    cJBAutoRefCount<cIParserSource> source = new cFileSource();
    std::vector<char> bytes;
    ASSERT_TRUE(source->Read(path.c_str(), bytes));
    EXPECT_EQ(bytes, (std::vector<char>{'a', 'b', 'c', '\0'}));
    EXPECT_TRUE(source->Exists(path.c_str()));
    EXPECT_FALSE(source->Read((folder + "/missing.txt").c_str(), bytes));
    EXPECT_FALSE(source->Exists((folder + "/missing.txt").c_str()));
    EXPECT_TRUE(source->IsPathSupported(path.c_str()));
    EXPECT_FALSE(source->IsPathSupported("data.txt"));
    cJBString relative;
    source->MakeRelativePath("other.txt", path.c_str(), relative);
    EXPECT_TRUE(relative.EndsWith("other.txt", 9, true));
    EXPECT_TRUE(relative.BeginsWith(folder.c_str(), static_cast<uint32_t>(folder.size()), true));
    cJBString fileSystemPath;
    EXPECT_TRUE(source->GetFileSystemPath(path.c_str(), fileSystemPath));
    EXPECT_STREQ(fileSystemPath.ToChar(), path.c_str());
}

TEST_F(ParserTest, ScriptsUnderDotFoldersParse)
{
    const std::string folder = MakeFolder(nQmTest::MakeTempFolder() + "/.config");
    const std::string path = folder + "/start.txt";
    WriteFile(path, "echo dot\n");
    mParser->ParseFile(path.c_str(), 0);
    EXPECT_EQ(mLog, (std::vector<std::string>{"dot"}));
}

TEST_F(ParserTest, MissingAndUnsupportedFiles)
{
    const std::string missing = nQmTest::MakeTempFolder() + "/missing.txt";
    EXPECT_NO_THROW(mParser->ParseFile(missing.c_str(), kParseMissingFileIsNoError));
    try {
        mParser->ParseFile(missing.c_str(), 0);
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "File not found");
    }
    try {
        mParser->ParseFile("relative.txt", 0);
        FAIL();
    } catch (const cError& error) {
        EXPECT_STREQ(error.GetText(), "Path type not supported: relative.txt");
        EXPECT_STREQ(mParser->GetErrorText(), "Path type not supported: relative.txt");
    }
}

TEST_F(ParserTest, IncludesAreRelativeToTheIncludingFile)
{
    const std::string top = nQmTest::MakeTempFolder();
    const std::string sub = MakeFolder(top + "/sub");
    WriteFile(top + "/main.txt", "echo main\ninclude sub/first.txt\necho back\n");
    WriteFile(sub + "/first.txt", "echo first\ninclude second.txt\n");
    WriteFile(sub + "/second.txt", "echo second\n");
    mParser->ParseFile((top + "/main.txt").c_str(), 0);
    EXPECT_EQ(mLog, (std::vector<std::string>{"main", "first", "second", "back"}));
    // The including file's name is restored after each include.
    EXPECT_EQ(mEcho->lineNumbers.back(), 3);
}

TEST_F(ParserTest, ParseFilesParsesEveryMatchAndReportsFailuresTogether)
{
    const std::string folder = nQmTest::MakeTempFolder();
    WriteFile(folder + "/a.cfg", "echo a\n");
    WriteFile(folder + "/b.cfg", "bad_b\n");
    WriteFile(folder + "/c.cfg", "bad_c\n");
    WriteFile(folder + "/skip.txt", "echo never\n");
    try {
        mParser->ParseFiles((folder + "/*.cfg").c_str(), 0);
        FAIL();
    } catch (const cError& error) {
        const std::string text = error.GetText();
        EXPECT_EQ(text.find("Errors parsing files!\n"), 0u);
        EXPECT_NE(text.find("b.cfg\n\t"), std::string::npos);
        EXPECT_NE(text.find("c.cfg\n\t"), std::string::npos);
        EXPECT_NE(text.find("Unknown command"), std::string::npos);
    }
    EXPECT_EQ(mLog, (std::vector<std::string>{"a"}));
}

TEST_F(ParserTest, ParseFilesSearchesSubfoldersOnRequest)
{
    const std::string folder = nQmTest::MakeTempFolder();
    const std::string nested = MakeFolder(MakeFolder(folder + "/one") + "/two");
    WriteFile(folder + "/top.cfg", "echo top\n");
    WriteFile(nested + "/deep.cfg", "echo deep\n");
    mParser->ParseFiles((folder + "/*.cfg").c_str(), 0);
    EXPECT_EQ(mLog, (std::vector<std::string>{"top"}));
    mLog.clear();
    mParser->ParseFiles((folder + "/*.cfg").c_str(), kParseSubfolders);
    EXPECT_EQ(mLog, (std::vector<std::string>{"top", "deep"}));
    mLog.clear();
    EXPECT_NO_THROW(mParser->ParseFiles((folder + "/*.none").c_str(), kParseSubfolders));
    EXPECT_TRUE(mLog.empty());
}

TEST_F(ParserTest, ReplacingTheSourceKeepsOneInstalled)
{
    cJBAutoRefCount<cIParserSource> source = new cFileSource();
    mParser->SetParserSource(source);
    EXPECT_EQ(mParser->GetParserSource(), static_cast<cIParserSource*>(source));
    mParser->SetParserSource(nullptr);
    EXPECT_NE(mParser->GetParserSource(), nullptr);
    EXPECT_NE(mParser->GetParserSource(), static_cast<cIParserSource*>(source));
}
