#include "mac/include/Win32Files.h"

#include "testsupport/QmTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// An empty data folder, so the game has its built-in name.
class DataEnvironment : public ::testing::Environment {
public:
    void SetUp() override { setenv("QUILLMOOR_DATA_DIR", nQmTest::MakeTempFolder("data").c_str(), 1); }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new DataEnvironment);

std::string Translated(const char* path, UINT from = 65001, UINT to = 65001)
{
    char out[kPathBufferSize];
    std::strcpy(out, "<untouched>");
    TranslatePath(path, out, from, to);
    return out;
}

std::string Variable(const char* name)
{
    return std::getenv(name);
}

void Touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

} // namespace

TEST(TranslatePath, DrivesAreDroppedAndBackslashesTurned)
{
    const struct {
        const char* windows;
        const char* posix;
    } cases[] = {
        {"C:\\Data\\file.txt", "/Data/file.txt"},
        {"D:\\x:y\\z", "/x:y/z"},
        {"Res\\UI", "Res/UI"},
        {"/already/posix", "/already/posix"},
        {"{kUnknownFolder}\\a", "{kUnknownFolder}/a"},
        {"{kMacVolumeName}NoSuchVolumeHere\\a", "{kMacVolumeName}NoSuchVolumeHere/a"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translated(c.windows), c.posix) << c.windows;
}

TEST(TranslatePath, FolderTokensBecomeTheGamesXDGFolders)
{
    const std::string data = Variable("XDG_DATA_HOME");
    EXPECT_EQ(Translated("{kDocumentsFolderType}\\Saves\\a.sav"), data + "/Quillmoor/Saves/a.sav");
    EXPECT_EQ(Translated("{kApplicationSupportFolderType}\\x"), Variable("XDG_STATE_HOME") + "/Quillmoor/x");
    EXPECT_EQ(Translated("{kPreferencesFolderType}"), Variable("XDG_CONFIG_HOME") + "/Quillmoor");
    EXPECT_EQ(Translated("{kTemporaryFolderType}\\t"), Variable("TMPDIR") + "/Quillmoor/t");
    EXPECT_EQ(Translated("{kSharedUserDataFolderType}\\s"), Variable("XDG_CACHE_HOME") + "/Quillmoor/s");
    EXPECT_EQ(Translated("{kMacAppResources}\\Strings"), Variable("QUILLMOOR_DATA_DIR") + "/Strings");
    // The drive rule applies to what follows the token.
    EXPECT_EQ(Translated("{kDocumentsFolderType}C:\\a"), data + "/Quillmoor/a");
    EXPECT_EQ(std::wstring(kWideFolderTokens[0]), L"{kDocumentsFolderType}");
}

TEST(TranslatePath, CodePagesAreConvertedBeforeThePathIsTakenApart)
{
    EXPECT_EQ(Translated("C:\\caf\x8E", 10000, 65001), "/caf\xC3\xA9");
    EXPECT_EQ(Translated("C:\\caf\xC3\xA9", 65001, 10000), "/caf\x8E");
    // In Shift-JIS the second byte of this character is the byte of "\".
    EXPECT_EQ(Translated("C:\\\x95\x5C\\a", 932, 65001), "/\xE8\xA1\xA8/a");
    EXPECT_EQ(Translated("C:\\\xE3\x81\x82", 65001, 1252), "") << "a name the target cannot hold";
}

TEST(TranslatePath, ALongResultFailsInsteadOfBeingCut)
{
    const std::string fits = "C:" + std::string(1023, 'a');
    EXPECT_EQ(Translated(fits.c_str()).size(), 1023u);
    const std::string tooLong = "C:" + std::string(1024, 'a');
    char out[kPathBufferSize] = "x";
    EXPECT_FALSE(TranslatePath(tooLong.c_str(), out, 65001, 65001));
    EXPECT_STREQ(out, "");

    char same[kPathBufferSize] = "C:\\a";
    EXPECT_FALSE(TranslatePath(same, same, 65001, 65001));
    EXPECT_STREQ(same, "C:\\a");
    EXPECT_FALSE(TranslatePath(nullptr, out, 65001, 65001));
    EXPECT_TRUE(TranslatePathUTF8("C:\\a\\b", out, 65001));
    EXPECT_STREQ(out, "/a/b");
}

TEST(ToWindowsPath, SlashesBecomeBackslashes)
{
    char out[kPathBufferSize];
    ASSERT_TRUE(ToWindowsPath("/home/caf\xC3\xA9/x", out, 65001, 10000));
    EXPECT_STREQ(out, "\\home\\caf\x8E\\x");
    char path[kPathBufferSize] = "/a/b";
    ASSERT_TRUE(ToWindowsPathInPlace(path, 65001, 65001));
    EXPECT_STREQ(path, "\\a\\b");

    // Mac Roman to UTF-8 doubles these bytes: too long for the buffer, so
    // the path stays as it was.
    char grows[kPathBufferSize];
    std::memset(grows, '\x8E', 600);
    grows[600] = '\0';
    EXPECT_FALSE(ToWindowsPathInPlace(grows, 10000, 65001));
    EXPECT_EQ(std::strlen(grows), 600u);
}

TEST(MatchPathCase, FindsPathsWrittenInAnotherCase)
{
    const std::string root = nQmTest::MakeTempFolder();
    ASSERT_EQ(mkdir((root + "/Data").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root + "/Data/Sub").c_str(), 0700), 0);
    Touch(root + "/Data/Sub/File.TXT");

    EXPECT_EQ(MatchPathCase(root + "/data/SUB/file.txt"), root + "/Data/Sub/File.TXT");
    EXPECT_EQ(MatchPathCase(root + "/DATA/sub/New.txt"), root + "/Data/Sub/New.txt") << "new names keep their spelling";
    EXPECT_EQ(MatchPathCase(root + "/missing/Sub/File.TXT"), root + "/missing/Sub/File.TXT");
    EXPECT_EQ(MatchPathCase(root + "/Data/Sub/File.TXT"), root + "/Data/Sub/File.TXT");

    // A cached answer that no longer exists is looked up again.
    ASSERT_EQ(rename((root + "/Data/Sub").c_str(), (root + "/Data/Other").c_str()), 0);
    ASSERT_EQ(mkdir((root + "/Data/sUb").c_str(), 0700), 0);
    EXPECT_EQ(MatchPathCase(root + "/data/SUB"), root + "/Data/sUb");
}
