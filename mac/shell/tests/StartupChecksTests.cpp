#include "mac/shell/StartupChecks.h"

#include "mac/include/Win32Registry.h"
#include "mac/shell/tests/ShellTestSupport.h"
#include "platform/PlatformGestalt.h"
#include "platform/PlatformPreferences.h"
#include "platform/tests/PlatformTestHooks.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

using nShellTest::MakeScratchInstall;
using nShellTest::Report;
using nShellTest::RunInChild;
using nShellTest::WriteInfoPlist;
using nShellTest::WriteTextFile;

TEST(ShellVersionTexts, PackAndFormatVersions)
{
    EXPECT_EQ(PackSystemVersion(10, 4, 11), 0x100411u);
    EXPECT_EQ(PackSystemVersion(10, 3, 9), 0x100309u);
    const struct {
        uint32_t value;
        const char* system;
        const char* media;
    } cases[] = {
        {0x100309, "10.3.9", nullptr},
        {0x100400, "10.4", nullptr},
        {0x100411, "10.4.11", nullptr},
        {0x090203, "9.2.3", nullptr},
        {0x06000000, nullptr, "6.0"},
        {0x06518000, nullptr, "6.5.1"},
        {0x10200000, nullptr, "10.2"},
    };
    for (const auto& c : cases) {
        char text[16];
        if (c.system) {
            FormatVersion(c.value, text);
            EXPECT_STREQ(text, c.system);
        }
        if (c.media) {
            FormatQuickTimeVersion(c.value, text);
            EXPECT_STREQ(text, c.media);
        }
    }
}

TEST(ShellVersionFile, FirstLineWithoutTrailingWhiteSpaceOfAtLeastTwoCharacters)
{
    const struct {
        const char* contents;
        bool read;
        const char* version;
    } cases[] = {
        {"Code CL62820 Data CL62820   \r\nsecond line", true, "Code CL62820 Data CL62820"},
        {"Code CL62820 Data CL62820\n", true, "Code CL62820 Data CL62820"},
        {"Code CL62820 Data CL62820\r", true, "Code CL62820 Data CL62820"},
        {"X", false, ""},
        {"X  \r\n", false, ""},
        {"", false, ""},
        // Only the first 31 characters are read.
        {"0123456789012345678901234567890123456789\n", true, "0123456789012345678901234567890"},
    };
    for (const auto& c : cases) {
        const std::string folder = nQmTest::MakeTempFolder("product");
        WriteTextFile(folder + "/QVData/Sys/Version.sig", c.contents);
        Mirls2::EPInfo info;
        info.folder = folder;
        EXPECT_EQ(ReadProductVersionFile(info), c.read) << c.contents;
        EXPECT_EQ(info.dataVersion, c.version) << c.contents;
    }
    Mirls2::EPInfo missing;
    missing.folder = nQmTest::MakeTempFolder("product");
    EXPECT_FALSE(ReadProductVersionFile(missing));
}

TEST(ShellProductFolder, BundleWithGreatestIndexThenBuildDescribesTheFolder)
{
    const std::string own = nPlatform::CurrentApplicationId();
    const std::string folder = nQmTest::MakeTempFolder("product");
    WriteInfoPlist(folder + "/A/Info.plist", {{"CFBundleIdentifier", own}},
                   {{"QVProductIndex", 0}, {"PelkinBuildNumber", 900}});
    WriteInfoPlist(folder + "/B/Info.plist", {{"CFBundleIdentifier", own}, {"QVProductIndex", "0"}},
                   {{"PelkinBuildNumber", 901}});
    // Another program's bundle counts for nothing, whatever it says.
    WriteInfoPlist(folder + "/C/Info.plist", {{"CFBundleIdentifier", "someone.else"}},
                   {{"QVProductIndex", 5}, {"PelkinBuildNumber", 999}});
    WriteInfoPlist(folder + "/Info.plist", {}, {{"QVProductIndex", 3}});
    Mirls2::EPInfo info;
    ASSERT_TRUE(DescribeProductFolder(folder, info));
    EXPECT_EQ(info.describingItem, "B");
    EXPECT_EQ(info.productIndex, 0);
    EXPECT_EQ(info.buildNumber, 901);

    WriteInfoPlist(folder + "/D/Info.plist", {{"CFBundleIdentifier", own}}, {{"QVProductIndex", 1}});
    ASSERT_TRUE(DescribeProductFolder(folder, info));
    EXPECT_EQ(info.describingItem, "D");
    EXPECT_EQ(info.productIndex, 1);
}

TEST(ShellProductFolder, OwnInformationFileDescribesAFolderWithoutBundles)
{
    const std::string folder = nQmTest::MakeTempFolder("product");
    Mirls2::EPInfo info;
    EXPECT_FALSE(DescribeProductFolder(folder, info));
    WriteInfoPlist(folder + "/Info.plist", {{"QVProductIndex", "2"}}, {});
    ASSERT_TRUE(DescribeProductFolder(folder, info));
    EXPECT_EQ(info.productIndex, 2);
    EXPECT_EQ(info.describingItem, "Info.plist");
    EXPECT_EQ(info.folder, folder);
}

// What a child sets before it runs the system checks.
struct sMachineCase {
    const char* name;
    std::function<void()> setUp;
    // The alert shown, empty for none.
    const char* alert;
    // Whether start-up went on.
    bool continues;
};

TEST(ShellSystemRequirements, MachineAnswersDecideTheChecks)
{
    using nPlatform::SetGestaltAnswerForTesting;
    const auto version = [](int32_t major, int32_t minor, int32_t fix) {
        return [=]() {
            SetGestaltAnswerForTesting(nPlatform::kGestaltSystemVersionMajor, true, major);
            SetGestaltAnswerForTesting(nPlatform::kGestaltSystemVersionMinor, true, minor);
            SetGestaltAnswerForTesting(nPlatform::kGestaltSystemVersionBugFix, true, fix);
        };
    };
    const auto clock = [](uint32_t megahertz) {
        return [=]() { nPlatform::SetProcessorClockForTesting(&megahertz); };
    };
    const auto freeBytes = [](uint64_t bytes) {
        return [=]() { nPlatform::SetFreeBytesForTesting(&bytes); };
    };
    const sMachineCase cases[] = {
        {"host", [] {}, "", true},
        {"old processor", [] { SetGestaltAnswerForTesting(nPlatform::kGestaltProcessorType, true, 0x102); },
         "stop: kErrInsufficientCPU the slowest processor", false},
        {"499 MHz", clock(499), "caution: kErrInsufficientCPUSpeed 500", true},
        {"500 MHz", clock(500), "", true},
        {"10.3.8", version(10, 3, 8), "stop: kErrInsufficientSystemVersion 10.3.9", false},
        {"10.3.9", version(10, 3, 9), "", true},
        // Without the three parts the packed version comes from 'sysv'.
        {"sysv 0x1038",
         [] {
             SetGestaltAnswerForTesting(nPlatform::kGestaltSystemVersionMajor, false, 0);
             SetGestaltAnswerForTesting(nPlatform::kGestaltSystemVersion, true, 0x1038);
         },
         "stop: kErrInsufficientSystemVersion 10.3.9", false},
        {"no sysv", [] { SetGestaltAnswerForTesting(nPlatform::kGestaltSystemVersion, false, 0); },
         "stop: kErrInsufficientSystemVersion 10.3.9", false},
        {"old media", [] { SetGestaltAnswerForTesting(nPlatform::kGestaltMediaVersion, true, 0x05FFFFFF); },
         "stop: kErrNeedQuickTime 6.0", false},
        {"no JPEG export",
         [] {
             nPlatform::SetMediaComponentForTesting(nPlatform::kComponentImageExporter, nPlatform::kComponentJPEG,
                                                    false);
         },
         "stop: kErrNeedQuickTime 6.0", false},
        // 0x100080000 bytes would be 0x80000 in 32 bits, and refused.
        {"over 4 GiB free", freeBytes(0x100080000ull), "", true},
        {"1 MiB less one", freeBytes(0xFFFFF), "stop: kErrInsufficientHDSpace 1.0", false},
        {"1 MiB", freeBytes(0x100000), "", true},
    };
    for (const sMachineCase& c : cases) {
        const std::string root = MakeScratchInstall();
        const nShellTest::sChildOutcome outcome = RunInChild(root, [&c] {
            c.setUp();
            CheckSystemRequirements();
            Report("build " + std::to_string(ShellMachineFacts().buildNumber));
        });
        EXPECT_EQ(outcome.exitStatus, 0) << c.name;
        EXPECT_EQ(outcome.returned, c.continues) << c.name;
        if (c.alert[0] != '\0') {
            EXPECT_TRUE(outcome.Has(c.alert)) << c.name << "\n" << outcome.Joined();
        } else {
            EXPECT_EQ(outcome.lines.size(), 1u) << c.name << "\n" << outcome.Joined();
        }
        if (c.continues) {
            EXPECT_TRUE(outcome.Has("build 4321")) << c.name << "\n" << outcome.Joined();
        }
    }
}

std::string RegistryString(const char* keyPath, const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != 0)
        return "(no key)";
    char buffer[300] = {};
    DWORD type = 0;
    DWORD size = sizeof buffer;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != 0)
        return "(no value)";
    if (type == REG_DWORD)
        return std::to_string(*reinterpret_cast<const DWORD*>(buffer));
    // Strings are stored with their terminating zero.
    return size > 0 && buffer[size - 1] == '\0' ? std::string(buffer) : "(not terminated)";
}

TEST(ShellInstallation, ChecksPassAndRebuildTheProductRecords)
{
    const std::string root = MakeScratchInstall("Code CL62820 Data CL62820   \r\n");
    const nShellTest::sChildOutcome outcome = RunInChild(root, [] {
        HKEY stale = nullptr;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\UX GAMES\\Gone", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &stale, nullptr);
        CheckInstallation();
        const char* const appPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Strann.exe";
        for (const char* name : {"", "Path", "Game Registry", "Installed", "Restart"})
            Report(std::string(name) + "=" + RegistryString(appPaths, name));
        Report("DisplayName=" + RegistryString("SOFTWARE\\UX GAMES\\Quillmoor", "DisplayName"));
        Report("Gone=" + RegistryString("SOFTWARE\\UX GAMES\\Gone", "x"));
    });
    EXPECT_TRUE(outcome.returned) << outcome.Joined();
    EXPECT_TRUE(outcome.Has("=" + root + "/data")) << outcome.Joined();
    EXPECT_TRUE(outcome.Has("Path=" + root));
    EXPECT_TRUE(outcome.Has("Game Registry=SOFTWARE\\UX GAMES\\Quillmoor"));
    EXPECT_TRUE(outcome.Has("Installed=1"));
    EXPECT_TRUE(outcome.Has("Restart=0"));
    EXPECT_TRUE(outcome.Has("DisplayName=Quillmoor"));
    EXPECT_TRUE(outcome.Has("Gone=(no key)"));
}

TEST(ShellInstallation, DamagedOrNewerInstallsEndTheStart)
{
    const struct {
        const char* name;
        const char* versionLine;
        std::function<void(const std::string& root)> setUp;
        const char* alert;
    } cases[] = {
        {"one-character version", "X", [](const std::string&) {}, "stop: kErrDataInvalid"},
        {"other data version", "Code CL1 Data CL1\n", [](const std::string&) {},
         "stop: kErrWrongDataVersion Code CL62820 Data CL62820|Code CL1 Data CL1"},
        {"no game data", "Code CL62820 Data CL62820\n",
         [](const std::string& root) { std::filesystem::remove_all(root + "/QVData"); }, "stop: kErrGameDataMissing"},
        {"newer expansion", "Code CL62820 Data CL62820\n",
         [](const std::string& root) {
             const std::string expansion = root + "/Expansion Packs.localized/Next";
             WriteInfoPlist(expansion + "/Info.plist", {}, {{"QVProductIndex", 1}});
             WriteTextFile(expansion + "/QVData/Sys/Version.sig", "Code CL62820 Data CL62820\n");
         },
         "stop: kErrOldApplication"},
        {"expansion without version file", "Code CL62820 Data CL62820\n",
         [](const std::string& root) {
             const std::string expansion = root + "/Expansion Packs.localized/Broken";
             WriteInfoPlist(expansion + "/Info.plist", {}, {{"QVProductIndex", 0}});
             mkdir((expansion + "/QVData").c_str(), 0700);
         },
         "stop: kErrResNotFound"},
    };
    for (const auto& c : cases) {
        const std::string root = MakeScratchInstall(c.versionLine);
        c.setUp(root);
        const nShellTest::sChildOutcome outcome = RunInChild(root, [] { CheckInstallation(); });
        EXPECT_EQ(outcome.exitStatus, 0) << c.name;
        EXPECT_FALSE(outcome.returned) << c.name;
        EXPECT_TRUE(outcome.Has(c.alert)) << c.name << "\n" << outcome.Joined();
    }

    // An expansion folder without readable game data is skipped.
    const std::string root = MakeScratchInstall();
    WriteInfoPlist(root + "/Expansion Packs.localized/Empty/Info.plist", {}, {{"QVProductIndex", 1}});
    const nShellTest::sChildOutcome outcome = RunInChild(root, [] { CheckInstallation(); });
    EXPECT_TRUE(outcome.returned) << outcome.Joined();
}

} // namespace
