#include "platform/PlatformPropertyList.h"

#include "testsupport/QmTestSupport.h"

#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace nPlatform;

namespace {

PropertyPtr SampleTree()
{
    PropertyValue::Dictionary inner;
    inner["Count"] = PropertyValue::MakeInteger(-2147483648LL);
    inner["Big"] = PropertyValue::MakeInteger(1LL << 40);
    inner["Ratio"] = PropertyValue::MakeReal(0.1);
    PropertyValue::Dictionary root;
    root["Name & <Title>"] = PropertyValue::MakeString("line one\r\nline \"two\" caf\xC3\xA9");
    root["Bytes"] = PropertyValue::MakeData(std::string("\0\1\2\xFF\xFE", 5));
    root["Flags"] = PropertyValue::MakeArray({PropertyValue::MakeBoolean(true), PropertyValue::MakeBoolean(false)});
    root["Inner"] = PropertyValue::MakeDictionary(inner);
    root["Empty"] = PropertyValue::MakeDictionary({});
    return PropertyValue::MakeDictionary(root);
}

} // namespace

TEST(PlatformPropertyList, EveryKindSurvivesWritingAndReading)
{
    const PropertyPtr tree = SampleTree();
    std::string xml;
    ASSERT_TRUE(WritePropertyList(*tree, xml));
    const PropertyPtr read = ParsePropertyList(xml);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->Equals(*tree)) << xml;
    EXPECT_EQ(read->Find("Bytes")->Text().size(), 5u);
}

TEST(PlatformPropertyList, TextThatIsNotAPropertyListIsRefused)
{
    const char* const bad[] = {
        "",
        "not xml",
        "<plist><dict><key>a</key></dict></plist>",                 // a key without a value
        "<plist><array><key>a</key></array></plist>",               // a key outside a dictionary
        "<plist><dict><string>a</string></dict></plist>",           // a value without a key
        "<plist><integer>12x</integer></plist>",
        "<plist><integer>99999999999999999999</integer></plist>",
        "<plist><data>@@@</data></plist>",
        "<plist><date>2004-01-01</date></plist>",
        "<plist><string>a</string><string>b</string></plist>",      // two roots
        "<plist><string>a</string>",                               // unterminated
    };
    for (const char* text : bad)
        EXPECT_FALSE(ParsePropertyList(text)) << text;
}

TEST(PlatformPropertyList, TextXMLCannotCarryIsNotWritten)
{
    std::string xml;
    EXPECT_FALSE(WritePropertyList(*PropertyValue::MakeString("bell\x07"), xml));
    EXPECT_FALSE(WritePropertyList(*PropertyValue::MakeString("\xFF"), xml));
    PropertyValue::Dictionary entries;
    entries["bad\x01key"] = PropertyValue::MakeBoolean(true);
    EXPECT_FALSE(WritePropertyList(*PropertyValue::MakeDictionary(entries), xml));
    // The same bytes are fine as data.
    EXPECT_TRUE(WritePropertyList(*PropertyValue::MakeData("bell\x07"), xml));
}

TEST(PlatformPropertyList, SafeWriteReplacesTheFileOrLeavesItAlone)
{
    const std::string folder = nQmTest::MakeTempFolder();
    const std::string path = folder + "/deeper/file.txt";
    ASSERT_TRUE(WriteFileSafely(path, "first"));
    ASSERT_TRUE(WriteFileSafely(path, "second"));
    std::ifstream read(path);
    std::string contents;
    std::getline(read, contents);
    EXPECT_EQ(contents, "second");

    // A folder in the file's place cannot be replaced: the write fails and
    // leaves no temporary file behind.
    const std::string blocked = folder + "/blocked";
    ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((blocked + "/inside").c_str(), 0700), 0);
    EXPECT_FALSE(WriteFileSafely(blocked, "data"));
    struct stat info {};
    EXPECT_TRUE(stat(blocked.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}
