#include "platform/PlatformFolders.h"

#include "testsupport/QmTestSupport.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace nPlatform;

namespace {

// Sets an environment variable for the life of a test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : mName(name)
    {
        const char* old = std::getenv(name);
        mHad = old != nullptr;
        if (old)
            mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (mHad)
            setenv(mName, mOld.c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    const char* mName;
    std::string mOld;
    bool mHad = false;
};

} // namespace

TEST(PlatformFolders, UserFoldersAreTheXDGFolders)
{
    const std::string home = std::getenv("HOME");
    const struct {
        UserFolder folder;
        std::string expected;
    } cases[] = {
        {UserFolder::kDocuments, std::getenv("XDG_DATA_HOME")},
        {UserFolder::kApplicationSupport, std::getenv("XDG_STATE_HOME")},
        {UserFolder::kPreferences, std::getenv("XDG_CONFIG_HOME")},
        {UserFolder::kTemporary, std::getenv("TMPDIR")},
        {UserFolder::kSharedUserData, std::getenv("XDG_CACHE_HOME")},
        {UserFolder::kPictures, home + "/Pictures"},
    };
    for (const auto& c : cases) {
        std::string path;
        EXPECT_TRUE(FindUserFolder(c.folder, true, path));
        EXPECT_EQ(path, c.expected);
    }
}

TEST(PlatformFolders, MissingFoldersAreMadeOnlyWhenAsked)
{
    const std::string base = nQmTest::MakeTempFolder();
    // A relative value is not a valid XDG folder and falls back to the default.
    const ScopedVariable relative("XDG_STATE_HOME", "relative/state");
    const ScopedVariable home("HOME", base.c_str());
    std::string path;
    EXPECT_FALSE(FindUserFolder(UserFolder::kApplicationSupport, false, path));
    EXPECT_EQ(path, "");
    ASSERT_TRUE(FindUserFolder(UserFolder::kApplicationSupport, true, path));
    EXPECT_EQ(path, base + "/.local/state");
    struct stat info {};
    EXPECT_TRUE(stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

TEST(PlatformFolders, TheRootVolumeHasNoName)
{
    std::string path;
    EXPECT_FALSE(FindVolumeMountPoint("", path));
    EXPECT_FALSE(FindVolumeMountPoint("no-such-volume-anywhere", path));
    EXPECT_FALSE(FindVolumeMountPoint("a/b", path));
}
