#include "platform/PlatformPreferences.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace nPlatform;

namespace {

ino_t InodeOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

TEST(PlatformPreferences, SynchronizeWritesTheDomainFileUnderTheConfigFolder)
{
    const std::string id = "prefs.write";
    const std::string path = PreferencesFilePath(id);
    EXPECT_EQ(path, std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quillmoor/prefs.write.plist");

    ASSERT_TRUE(PreferencesSetValue(id, "Mode", PropertyValue::MakeInteger(2)));
    EXPECT_EQ(PreferencesCopyValue(id, "Mode")->IntegerValue(), 2);
    EXPECT_EQ(InodeOf(path), 0u) << "nothing is written before synchronising";
    ASSERT_TRUE(PreferencesSynchronize(id));
    const PropertyPtr stored = ReadPropertyListFile(path);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Find("Mode")->IntegerValue(), 2);

    // Without changes nothing is rewritten.
    const ino_t before = InodeOf(path);
    ASSERT_TRUE(PreferencesSynchronize(id));
    EXPECT_EQ(InodeOf(path), before);

    ASSERT_TRUE(PreferencesSetValue(id, "Mode", nullptr));
    ASSERT_TRUE(PreferencesSynchronize(id));
    EXPECT_FALSE(ReadPropertyListFile(path)->Find("Mode"));
}

TEST(PlatformPreferences, AFailedWriteIsReportedAndTheChangeKept)
{
    const std::string id = "prefs.blocked";
    // A folder where the file belongs cannot be replaced by the file.
    ASSERT_TRUE(MakeFolderPath(PreferencesFilePath(id) + "/x"));
    ASSERT_TRUE(PreferencesSetValue(id, "Key", PropertyValue::MakeBoolean(true)));
    EXPECT_FALSE(PreferencesSynchronize(id));
    EXPECT_TRUE(PreferencesCopyValue(id, "Key"));
}

TEST(PlatformPreferences, IdsThatCannotNameAFileAreRefused)
{
    const std::string ids[] = {"", "../escape", "a/b", ".hidden", std::string("a\0b", 3)};
    for (const std::string& id : ids) {
        EXPECT_FALSE(IsValidApplicationId(id));
        EXPECT_FALSE(PreferencesSetValue(id, "k", PropertyValue::MakeBoolean(true)));
        EXPECT_EQ(PreferencesFilePath(id), "");
    }
}
