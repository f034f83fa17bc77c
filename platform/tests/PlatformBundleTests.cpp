#include "platform/PlatformBundle.h"

#include "testsupport/QmTestSupport.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

using namespace nPlatform;

namespace {

void WriteList(const std::string& path, const PropertyValue::Dictionary& entries)
{
    std::string xml;
    ASSERT_TRUE(WritePropertyList(*PropertyValue::MakeDictionary(entries), xml));
    ASSERT_TRUE(WriteFileSafely(path, xml));
}

} // namespace

TEST(PlatformBundle, InformationAndStringsComeFromTheDataFolder)
{
    const std::string folder = nQmTest::MakeTempFolder("data");
    WriteList(folder + "/Info.plist", {{"CFBundleDisplayName", PropertyValue::MakeString("Shown Name")},
                                       {"QVProductIndex", PropertyValue::MakeInteger(0)}});
    WriteList(folder + "/Strings/Main.plist", {{"Hello", PropertyValue::MakeString("Hallo")},
                                               {"Number", PropertyValue::MakeInteger(1)}});
    setenv("QUILLMOOR_DATA_DIR", (folder + "/").c_str(), 1);

    EXPECT_EQ(DataFolder(), folder);
    EXPECT_EQ(BundleInfoString("CFBundleDisplayName"), "Shown Name");
    EXPECT_EQ(BundleInfoString("QVProductIndex"), "") << "not a string";
    EXPECT_EQ(BundleInfoValue("QVProductIndex")->IntegerValue(), 0);
    EXPECT_FALSE(BundleInfoValue("Missing"));

    std::string text;
    EXPECT_TRUE(LookupLocalizedString("Main", "Hello", text));
    EXPECT_EQ(text, "Hallo");
    EXPECT_FALSE(LookupLocalizedString("Main", "Number", text));
    EXPECT_FALSE(LookupLocalizedString("Main", "Absent", text));
    EXPECT_FALSE(LookupLocalizedString("Other", "Hello", text));
    EXPECT_FALSE(LookupLocalizedString("../Strings/Main", "Hello", text));
    unsetenv("QUILLMOOR_DATA_DIR");
}

TEST(PlatformBundle, ResourcesArePlainFileNamesOfTheDataFolder)
{
    const std::string folder = nQmTest::MakeTempFolder("resources");
    ASSERT_TRUE(WriteFileSafely(folder + "/shader.bin", "x"));
    ASSERT_TRUE(WriteFileSafely(folder + "/.hidden", "x"));
    setenv("QUILLMOOR_DATA_DIR", folder.c_str(), 1);
    EXPECT_EQ(BundleResourcePath("shader.bin"), folder + "/shader.bin");
    for (const std::string& name : std::vector<std::string>{"missing.bin", "", ".hidden", "../resources/shader.bin", "sub/shader.bin",
                                   "a\\b", "c:shader.bin", "x..bin", std::string("shader.bin\0x", 12)})
        EXPECT_EQ(BundleResourcePath(name), "") << name;
    unsetenv("QUILLMOOR_DATA_DIR");
}

TEST(PlatformBundle, TheVersionFactsAreBuiltIn)
{
    EXPECT_STREQ(BuiltInBundleValue("CFBundleName"), "Quillmoor");
    EXPECT_TRUE(BuiltInBundleValue("CFBundleVersion"));
    EXPECT_FALSE(BuiltInBundleValue("CFBundleIdentifier"));
    EXPECT_EQ(ExecutablePath().front(), '/');
}

TEST(PlatformBundle, TheSourceTreesDataFolderIsFoundBesideTheProgram)
{
    const char* const sourceFolder = std::getenv("QM_SOURCE_DIR");
    if (!sourceFolder) {
        GTEST_SKIP() << "QM_SOURCE_DIR names the checkout; CTest sets it";
    }
    const std::string checkedIn = std::string(sourceFolder) + "/data";
    unsetenv("QUILLMOOR_DATA_DIR");
    if (ExecutablePath().rfind(std::string(sourceFolder) + "/", 0) == 0) {
        EXPECT_EQ(DataFolder(), checkedIn);
    } else {
        // A build folder outside the checkout has no data folder above the
        // program: the checked-in one is named instead.
        setenv("QUILLMOOR_DATA_DIR", checkedIn.c_str(), 1);
    }
    EXPECT_EQ(BundleInfoString("CFBundleIdentifier"), "Quillmoor");
    std::string language;
    EXPECT_TRUE(LookupLocalizedString("Mirls2", "LANGUAGE", language));
    EXPECT_EQ(language, "English");
    unsetenv("QUILLMOOR_DATA_DIR");
}
