// The install records in the emulated registry and the start-up checks that
// read them. Each test works on a registry of its own preferences domain.

#include "QVCommon/QVCommon/QVInstallRecords.h"

#include "QVCommon/QVCommon/QVAppFWLinks.h"
#include "mac/include/Win32Registry.h"
#include "platform/PlatformSystemInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char kAppPaths[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr const char kEditionKey[] = "Software\\Quillmoor\\Edition";

class InstallRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string domain =
            std::string("records.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        RegShutdown();
        ASSERT_EQ(0, RegInitialize(domain.c_str()));
        mSavedLinks = QVAppFWLinks();
    }
    void TearDown() override
    {
        QVAppFWLinks() = mSavedLinks;
        nPlatform::SetRunningProcessCreatorsForTesting(nullptr);
        RegShutdown();
    }

    static HKEY Create(const std::string& path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(0, RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                     &key, nullptr));
        return key;
    }
    static void SetString(const std::string& path, const char* name, const std::string& text)
    {
        EXPECT_EQ(0, RegSetValueExA(Create(path), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                    static_cast<DWORD>(text.size() + 1)));
    }
    static void SetNumber(const std::string& path, const char* name, DWORD value)
    {
        EXPECT_EQ(0, RegSetValueExA(Create(path), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                    sizeof value));
    }
    // An App Paths record of the executable.
    static void Record(const std::string& executable, const std::string& gameRegistry, const std::string& path,
                       DWORD installed)
    {
        const std::string key = kAppPaths + executable;
        SetString(key, "Game Registry", gameRegistry);
        SetString(key, "Path", path);
        SetNumber(key, "Installed", installed);
    }
    static std::string PackList(const char* productKey)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, productKey, 0, KEY_READ, &key) != 0) {
            return "no key";
        }
        char text[1024];
        DWORD size = sizeof text;
        DWORD type = 0;
        if (RegQueryValueExA(key, "EPsInstalled", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != 0) {
            return "no value";
        }
        return text;
    }

    sQVAppFWLinks mSavedLinks;
};

} // namespace

TEST_F(InstallRecords, AppPathsValuesAreTerminatedInsideTheirBufferAndNeverCut)
{
    const struct {
        size_t pathLength;
        bool read;
    } cases[] = {{12, true}, {259, true}, {260, false}};
    for (const auto& entry : cases) {
        const std::string path(entry.pathLength, 'p');
        Record("Pack.exe", "Software\\Quillmoor\\Pack", path, 1);
        char registry[kQVRecordNameSize];
        char read[kQVRecordNameSize + 1];
        std::memset(read, 'x', sizeof read);
        bool installed = false;
        EXPECT_EQ(entry.read, QVReadAppPaths("Pack.exe", registry, sizeof registry, read, kQVRecordNameSize,
                                             nullptr, 0, &installed))
            << entry.pathLength;
        EXPECT_EQ('x', read[kQVRecordNameSize]) << "nothing is written past the buffer";
        EXPECT_EQ(entry.read ? path : std::string(), std::string(read)) << entry.pathLength;
        EXPECT_STREQ("Software\\Quillmoor\\Pack", registry);
        EXPECT_TRUE(installed);
    }
    char registry[kQVRecordNameSize] = "kept";
    EXPECT_FALSE(QVReadAppPaths("Missing.exe", registry, sizeof registry, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_STREQ("kept", registry);
}

TEST_F(InstallRecords, PackListKeepsFreePositionsAndIsWrittenBack)
{
    Create(kEditionKey);
    std::vector<cJBString> names;
    EXPECT_FALSE(QVReadInstalledPacks(kEditionKey, names, 2));
    EXPECT_EQ(2u, names.size());

    EXPECT_TRUE(QVSetInstalledPack(kEditionKey, "Gamma.exe", 3));
    EXPECT_EQ(",,Gamma.exe", PackList(kEditionKey));
    EXPECT_TRUE(QVSetInstalledPack(kEditionKey, "Alpha.exe", 1));
    EXPECT_EQ("Alpha.exe,,Gamma.exe", PackList(kEditionKey));

    Record("Alpha.exe", "Software\\Quillmoor\\Alpha", "/games/alpha", 1);
    Record("Gamma.exe", "Software\\Quillmoor\\Gamma", "/games/gamma", 0);
    std::vector<cJBString> paths;
    ASSERT_TRUE(QVReadInstalledPackPaths(kEditionKey, paths));
    ASSERT_EQ(3u, paths.size());
    EXPECT_STREQ("/games/alpha", paths[0].ToChar());
    EXPECT_STREQ("", paths[1].ToChar());
    EXPECT_STREQ("", paths[2].ToChar()) << "a pack whose record says it is not installed";

    EXPECT_TRUE(QVSetInstalledPack(kEditionKey, "", 3));
    EXPECT_TRUE(QVSetInstalledPack(kEditionKey, "", 1));
    EXPECT_EQ("no value", PackList(kEditionKey));
    EXPECT_FALSE(QVSetInstalledPack("Software\\Quillmoor\\Nowhere", "A.exe", 1));
}

TEST_F(InstallRecords, NewerProductNeedsANonSPackAtTheEighthPositionOrLater)
{
    const struct {
        const char* list;
        bool newer;
        const char* name;
    } cases[] = {
        {"P0.exe,P1.exe,,P3.exe", false, "P3.exe"},
        {"P0.exe,P1.exe,P2.exe,P3.exe,P4.exe,P5.exe,P6.exe", false, "P6.exe"},
        {"P0.exe,P1.exe,P2.exe,P3.exe,P4.exe,P5.exe,P6.exe,PackXS.exe", false, "P6.exe"},
        {"P0.exe,P1.exe,P2.exe,P3.exe,P4.exe,P5.exe,P6.exe,PackXT.exe", true, "PackXT.exe"},
    };
    Record(kQVEditionExecutable, kEditionKey, "/games/edition", 1);
    for (const auto& entry : cases) {
        SetString(kEditionKey, "EPsInstalled", entry.list);
        cJBString name;
        EXPECT_EQ(entry.newer, QVIsNewerProductInstalled(name)) << entry.list;
        EXPECT_STREQ(entry.name, name.ToChar()) << entry.list;
    }
    cJBString latest;
    EXPECT_TRUE(QVGetLatestPackName(latest));
    EXPECT_STREQ("PackXT.exe", latest.ToChar());
}

TEST_F(InstallRecords, CompanionTextWinsOverMissingFilesAndLaterFailuresOverwriteEarlierTexts)
{
    QVAppFWLinks().loadLocalizedText = [](uint32_t table, uint32_t index, uint32_t group, cJBString& text) {
        if (group != 0x7fa7dc7c) {
            return false;
        }
        const std::string key = std::to_string(table) + "," + std::to_string(index);
        const char* found = key == "205,1"   ? "Companion running"
                            : key == "176,3" ? "Control files missing"
                            : key == "205,3" ? "Data folder missing"
                            : key == "181,9" ? "Install %s's update %n first"
                                             : nullptr;
        if (!found) {
            return false;
        }
        text = cJBString(found);
        return true;
    };
    const std::vector<uint32_t> creators = {0x12345678, kQVCompanionSignature};
    nPlatform::SetRunningProcessCreatorsForTesting(&creators);
    EXPECT_TRUE(QVIsCompanionRunning(kQVCompanionSignature));
    EXPECT_FALSE(QVIsCompanionRunning(0x4e4f4e45));

    cJBString text;
    // No directories are registered here, so the control files and the data
    // folder are both missing.
    EXPECT_FALSE(QVRunStartupChecks(true, text));
    EXPECT_STREQ("Companion running", text.ToChar());
    EXPECT_FALSE(QVRunStartupChecks(false, text));
    EXPECT_STREQ("Data folder missing", text.ToChar());

    Record(kQVEditionExecutable, kEditionKey, "/games/edition", 1);
    SetString(kEditionKey, "EPsInstalled", ",,,,,,,NewPack.exe");
    Record("NewPack.exe", "Software\\Quillmoor\\NewPack", "/games/new", 1);
    SetString("Software\\Quillmoor\\NewPack", "DisplayName", "Quillmoor Harbour");
    EXPECT_FALSE(QVRunStartupChecks(true, text));
    EXPECT_STREQ("Install Quillmoor Harbour's update %n first", text.ToChar())
        << "the stored text is filled in, never used as a format";

    QVAppFWLinks().loadLocalizedText = nullptr;
    SetString(kEditionKey, "EPsInstalled", "");
    EXPECT_FALSE(QVRunStartupChecks(true, text));
    EXPECT_STREQ(QVCompanionFallbackText(0), text.ToChar());
    EXPECT_NE(std::string(QVCompanionFallbackText(0)), QVCompanionFallbackText(3));
}

TEST_F(InstallRecords, EditionDisplayNameComesFromItsProductKey)
{
    cJBString name("Quillmoor");
    QVGetEditionDisplayName(name);
    EXPECT_STREQ("Quillmoor", name.ToChar());
    Record(kQVEditionExecutable, kEditionKey, "/games/edition", 1);
    SetString(kEditionKey, "DisplayName", "Quillmoor Deluxe");
    QVGetEditionDisplayName(name);
    EXPECT_STREQ("Quillmoor Deluxe", name.ToChar());
}
