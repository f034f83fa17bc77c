#include "mac/include/MacShellServices.h"

#include "platform/PlatformAlert.h"
#include "platform/PlatformPreferences.h"
#include "platform/PlatformPropertyList.h"
#include "testsupport/QmTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <gtest/gtest.h>

using nPlatform::PropertyValue;

namespace {

const char kApplicationId[] = "shell.tests";

void WriteList(const std::string& path, const PropertyValue::Dictionary& entries)
{
    std::string xml;
    ASSERT_TRUE(nPlatform::WritePropertyList(*PropertyValue::MakeDictionary(entries), xml));
    ASSERT_TRUE(nPlatform::WriteFileSafely(path, xml));
}

PropertyValue::Dictionary Strings(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    PropertyValue::Dictionary entries;
    for (const auto& pair : pairs)
        entries[pair.first] = PropertyValue::MakeString(pair.second);
    return entries;
}

// The program's data folder for this test process: an information file and
// two string tables, installed the way the shell installs them at start.
class ShellDataEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::string folder = nQmTest::MakeTempFolder("data");
        WriteList(folder + "/Info.plist", Strings({{"CFBundleDisplayName", "Test Name"},
                                                   {"CFBundleIdentifier", kApplicationId}}));
        WriteList(folder + "/Strings/Mirls2.plist",
                  Strings({{"LANGUAGE", "gERMAN"},
                           {"Both", "from Mirls2"},
                           {"Long", "ab\xC3\xA9"},
                           {"kErrSlow_err", "<<<kGameName>>> needs %d MHz"},
                           {"kErrSlow_explain", "This machine has %d MHz (%s)."}}));
        WriteList(folder + "/Strings/VrelCore.plist", Strings({{"Both", "from VrelCore"}, {"OnlyCore", "core"}}));
        setenv("QUILLMOOR_DATA_DIR", folder.c_str(), 1);
        AddStringTable("VrelCore");
        AddStringTable("Mirls2");
    }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ShellDataEnvironment);

struct Alert {
    nPlatform::AlertKind kind;
    std::string message;
    std::string explanation;
};

class RecordingModalHooks : public AlertModalHooks {
public:
    void BeforeAlert() override { mEvents += "before;"; }
    void AfterAlert() override { mEvents += "after;"; }
    std::string mEvents;
};

} // namespace

TEST(ShellStrings, TablesAreSearchedFrontToBack)
{
    EXPECT_EQ(CopyLocalizedString("OnlyCore"), "core");
    EXPECT_EQ(CopyLocalizedString("Both"), "from Mirls2");
    EXPECT_EQ(CopyLocalizedString("Missing"), "");

    RemoveStringTable("Mirls2");
    EXPECT_EQ(CopyLocalizedString("Both"), "from VrelCore");
    AddStringTable("Mirls2");
}

TEST(ShellStrings, CStringsAreCutBetweenCharacters)
{
    char buffer[8];
    GetLocalizedCString("Long", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "ab\xC3\xA9");
    GetLocalizedCString("Long", buffer, 4);
    EXPECT_STREQ(buffer, "ab") << "half a character is never kept";
    GetLocalizedCString("Missing", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "");
}

TEST(ShellStrings, GameNameAndInterfaceLanguageComeFromTheBundle)
{
    EXPECT_STREQ(GetGameNameUTF8(), "Test Name");
    std::string title = "About <<<kGameName>>>: <<<kGameName>>>";
    ReplaceGameName(title);
    EXPECT_EQ(title, "About Test Name: Test Name");
    EXPECT_EQ(GetInterfaceLanguage(), kInterfaceLanguageGerman);
}

TEST(ShellAlerts, CautionAlertFormatsBothTextsAndStepsAroundTheDisplay)
{
    std::vector<Alert> alerts;
    nPlatform::SetAlertHook([&](nPlatform::AlertKind kind, const std::string& message, const std::string& explanation) {
        alerts.push_back({kind, message, explanation});
    });
    RecordingModalHooks hooks;
    SetAlertModalHooks(&hooks);
    CautionAlert("kErrSlow", 500, "slow");
    CautionAlert("kErrUnknown", 1);
    SetAlertModalHooks(nullptr);
    nPlatform::SetAlertHook(nullptr);

    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].kind, nPlatform::AlertKind::kCaution);
    EXPECT_EQ(alerts[0].message, "Test Name needs 500 MHz");
    EXPECT_EQ(alerts[0].explanation, "This machine has 500 MHz (slow).");
    // Missing texts give empty ones; the alert is still shown.
    EXPECT_EQ(alerts[1].message, "");
    EXPECT_EQ(hooks.mEvents, "before;after;before;after;");
}

TEST(ShellAlertsDeathTest, FatalAlertShowsAStopAlertAndEndsWithStatusZero)
{
    EXPECT_EXIT(
        {
            nPlatform::SetAlertHook([](nPlatform::AlertKind kind, const std::string& message, const std::string&) {
                if (kind == nPlatform::AlertKind::kStop && message == "Test Name needs 7 MHz")
                    std::fputs("stop alert shown", stderr);
            });
            FatalAlert("kErrSlow", 7, "x");
        },
        ::testing::ExitedWithCode(0), "stop alert shown");
}

TEST(ShellPreferences, ReadersFallBackToTheDefault)
{
    nPlatform::PreferencesSetValue(kApplicationId, "Text", PropertyValue::MakeString("not a number"));
    nPlatform::PreferencesSetValue(kApplicationId, "Huge", PropertyValue::MakeInteger(1LL << 40));
    nPlatform::PreferencesSetValue(kApplicationId, "Flag", PropertyValue::MakeData("1"));
    EXPECT_EQ(PrefGetInt("Absent", 42), 42);
    EXPECT_EQ(PrefGetInt("Text", 42), 42);
    EXPECT_EQ(PrefGetInt("Huge", 42), 42);
    EXPECT_TRUE(PrefGetBool("Text", true));
    EXPECT_FALSE(PrefGetBool("Flag", false));
}

TEST(ShellPreferences, ValuesRoundTripAndReachTheFile)
{
    PrefSetBool("ClipMouse", true);
    PrefSetShort("GameDisplayDepth", -32);
    PrefSetInt("PelkinBuildNumber", 123456);
    nPlatform::PreferencesSetValue(kApplicationId, "Wide", PropertyValue::MakeInteger(0x12345));
    nPlatform::PreferencesSetValue(kApplicationId, "Numeric", PropertyValue::MakeString(" 17 "));
    nPlatform::PreferencesSetValue(kApplicationId, "Yes", PropertyValue::MakeString("YES"));

    EXPECT_TRUE(PrefGetBool("ClipMouse", false));
    EXPECT_EQ(PrefGetShort("GameDisplayDepth", 0), -32);
    EXPECT_EQ(PrefGetInt("PelkinBuildNumber", 0), 123456);
    EXPECT_EQ(PrefGetShort("Wide", 0), 0x2345) << "cut to 16 bits";
    EXPECT_EQ(PrefGetInt("Numeric", 0), 17);
    EXPECT_TRUE(PrefGetBool("Yes", false));

    ASSERT_TRUE(PrefSynchronize());
    const nPlatform::PropertyPtr stored =
        nPlatform::ReadPropertyListFile(nPlatform::PreferencesFilePath(kApplicationId));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->Find("ClipMouse")->BooleanValue());
    EXPECT_EQ(stored->Find("PelkinBuildNumber")->IntegerValue(), 123456);
}

TEST(ShellClock, TickCountsFromProcessStartAndTimesAreTheCalendar)
{
    const uint64_t first = GetTickCountMs();
    // Small right after start: counted from the process, not the host's boot.
    EXPECT_LT(first, 60u * 60u * 1000u);
    EXPECT_GE(GetTickCountMs(), first);
    uint64_t ticks = 0;
    EXPECT_EQ(ReadHostClock(&ticks), ticks);

    const std::time_t now = std::time(nullptr);
    std::tm universal{};
    gmtime_r(&now, &universal);
    SYSTEMTIME system{};
    GetSystemTime(&system);
    EXPECT_EQ(system.wYear, universal.tm_year + 1900);
    EXPECT_EQ(system.wMonth, universal.tm_mon + 1);
    EXPECT_LE(system.wDayOfWeek, 6);
    EXPECT_EQ(system.wMilliseconds, 0);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_GE(local.wYear, 2024);
}

TEST(ShellURLs, OnlyURLsAreHandedToTheDesktop)
{
    std::vector<std::string> opened;
    int launchResult = 0;
    nPlatform::SetLaunchHook([&](const std::string& url) {
        opened.push_back(url);
        return launchResult;
    });
    EXPECT_EQ(OpenURL("https://example.org/a?b=c"), noErr);
    EXPECT_EQ(OpenURL("not a url"), paramErr);
    EXPECT_EQ(OpenURL("://missing-scheme"), paramErr);
    EXPECT_EQ(OpenURL(nullptr), paramErr);
    launchResult = -1;
    EXPECT_EQ(OpenURL("file:///tmp/x.txt"), kLaunchFailedErr);
    nPlatform::SetLaunchHook(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a?b=c", "file:///tmp/x.txt"}));
}

TEST(ShellText, ConvertCStringConvertsOrRefuses)
{
    char buffer[8] = "same";
    EXPECT_TRUE(ConvertCString(buffer, buffer, sizeof(buffer), 65001, 65001));
    EXPECT_TRUE(ConvertCString("caf\xC3\xA9", buffer, sizeof(buffer), 65001, 10000));
    EXPECT_STREQ(buffer, "caf\x8E");
    EXPECT_FALSE(ConvertCString("caf\xC3\xA9", buffer, 4, 65001, 10000)) << "no room for the terminator";
    EXPECT_FALSE(ConvertCString("\xE3\x81\x82", buffer, sizeof(buffer), 65001, 1252));
}

TEST(ShellText, FindLastOfFindsTheLastMember)
{
    const char path[] = "a/b\\c.d";
    EXPECT_EQ(FindLastOf(path, "/\\"), path + 3);
    EXPECT_EQ(FindLastOf(path, "x"), nullptr);
}

TEST(ShellText, CountedWideStrings)
{
    BSTR zeroed = SysAllocStringLen(nullptr, 3);
    ASSERT_TRUE(zeroed);
    uint32_t byteCount = 0;
    std::memcpy(&byteCount, reinterpret_cast<char*>(zeroed) - 4, 4);
    EXPECT_EQ(byteCount, 12u);
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(zeroed[i], 0);
    BSTR copied = SysAllocString(L"abc");
    ASSERT_TRUE(copied);
    EXPECT_EQ(std::wstring(copied), L"abc");
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    // The counted form has no release call of its own; the block starts at the count.
    std::free(reinterpret_cast<char*>(zeroed) - 4);
    std::free(reinterpret_cast<char*>(copied) - 4);
}

TEST(ShellGeometry, ClampPointToRect)
{
    const struct {
        POINT in;
        POINT out;
        bool moved;
    } cases[] = {
        {{640, 10}, {639, 10}, true},
        {{-5, 500}, {0, 479}, true},
        {{320, 240}, {320, 240}, false},
        {{639, 479}, {639, 479}, false},
    };
    for (const auto& c : cases) {
        POINT point = c.in;
        EXPECT_EQ(ClampPointToRect(0, 0, 640, 480, &point), c.moved);
        EXPECT_EQ(point.x, c.out.x);
        EXPECT_EQ(point.y, c.out.y);
    }
}

TEST(ShellMisc, ShaderNameAndQueryStub)
{
    SetCurrentShaderName("Water");
    EXPECT_EQ(GetCurrentShaderName(), "Water");
    SetCurrentShaderName(nullptr);
    EXPECT_EQ(GetCurrentShaderName(), "");
    EXPECT_EQ(PlatformQueryStub(), 0);
}
