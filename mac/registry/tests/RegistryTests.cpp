#include "mac/include/Win32Registry.h"

#include "platform/PlatformPreferences.h"
#include "platform/PlatformPropertyList.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using nPlatform::PropertyPtr;
using nPlatform::PropertyValue;

namespace {

ino_t InodeOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Each test works on a registry of its own preferences domain.
class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDomain = std::string("reg.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        RegShutdown();
        ASSERT_EQ(RegInitialize(mDomain.c_str()), 0);
    }
    void TearDown() override { RegShutdown(); }

    std::string FilePath() const { return nPlatform::PreferencesFilePath(mDomain); }

    // The stored tree, read back from the preferences file.
    PropertyPtr StoredTree() const
    {
        const PropertyPtr file = nPlatform::ReadPropertyListFile(FilePath());
        return file ? file->Find("_Registry") : nullptr;
    }

    HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition), 0);
        return key;
    }

    LONG SetString(HKEY key, const char* name, const char* text)
    {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              static_cast<DWORD>(std::strlen(text) + 1));
    }

    std::string mDomain;
};

} // namespace

TEST_F(Registry, AKeyCreatedInOneProcessIsFoundInTheNextWithoutRegardToCase)
{
    const std::string domain = "reg.persisted";
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        RegShutdown();
        bool ok = RegInitialize(domain.c_str()) == 0;
        HKEY key = nullptr;
        ok = ok && RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\foo", 0, nullptr, 0, 0, nullptr, &key, nullptr) == 0;
        const DWORD one = 1;
        ok = ok && RegSetValueExA(key, "Installed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4) == 0;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // This process has never read that domain: what it finds came from the disk.
    RegShutdown();
    ASSERT_EQ(RegInitialize(domain.c_str()), 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Foo", 0, KEY_READ, &key), 0);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    ASSERT_EQ(RegQueryValueExA(key, "INSTALLED", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), 0);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(value, 1u);

    // The stored names keep the spelling of their first writer.
    const PropertyPtr file = nPlatform::ReadPropertyListFile(nPlatform::PreferencesFilePath(domain));
    const PropertyPtr software = file->Find("_Registry")->Find("HKEY_LOCAL_MACHINE")->Find("SOFTWARE");
    ASSERT_TRUE(software);
    EXPECT_TRUE(software->Find("foo"));
}

TEST_F(Registry, StringsAreMeasuredAndCopiedWithTheirTerminator)
{
    const HKEY key = Create(HKEY_CURRENT_USER, "Software\\Game");
    ASSERT_EQ(SetString(key, "Path", "/data/caf\xC3\xA9"), 0);

    DWORD size = 0;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, nullptr, &size), 0);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 12u);

    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    size = 11;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(buffer[0], '#') << "nothing is written when the text does not fit";
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), 0);
    EXPECT_STREQ(buffer, "/data/caf\xC3\xA9");
}

TEST_F(Registry, WritingHonoursTheTypeAndTheSize)
{
    const HKEY key = Create(HKEY_CURRENT_USER, "Types");
    const char text[] = "abcdef";
    // A string ends at the given size even without a terminator.
    ASSERT_EQ(RegSetValueExA(key, "Short", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 3), 0);
    char read[8] = {};
    DWORD size = sizeof(read);
    ASSERT_EQ(RegQueryValueExA(key, "Short", nullptr, nullptr, reinterpret_cast<BYTE*>(read), &size), 0);
    EXPECT_STREQ(read, "abc");

    const BYTE bytes[] = {0, 1, 2, 0xFF};
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_BINARY, bytes, sizeof(bytes)), 0);
    BYTE back[4] = {};
    DWORD type = 0;
    size = sizeof(back);
    ASSERT_EQ(RegQueryValueExA(key, "(Default)", nullptr, &type, back, &size), 0);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);

    const DWORD number = 7;
    EXPECT_EQ(RegSetValueExA(key, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text), 7), ERROR_CANTOPEN);
    EXPECT_EQ(RegSetValueExA(key, "Narrow", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 2),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(key, "Bad", 0, REG_SZ, reinterpret_cast<const BYTE*>("\xFF\xFE"), 3), ERROR_CANTOPEN);
    EXPECT_EQ(RegSetValueExA(key, "Null", 0, REG_DWORD, nullptr, 4), ERROR_CANTOPEN);
    for (const char* name : {"Expand", "Narrow", "Bad", "Null"})
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr), ERROR_CANTOPEN) << name;
}

TEST_F(Registry, SubkeysAndValuesShareOneNameSpace)
{
    const HKEY key = Create(HKEY_CURRENT_USER, "Shared\\Child");
    (void)key;
    const HKEY parent = Create(HKEY_CURRENT_USER, "Shared");
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(parent, "child", nullptr, &type, nullptr, nullptr), ERROR_CANTOPEN);
    EXPECT_EQ(type, static_cast<DWORD>(REG_TYPE_SUBKEY));

    // Deleting a value never takes a subkey with it.
    EXPECT_EQ(RegDeleteValueA(parent, "Child"), 0);
    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExA(parent, "Child", 0, 0, &opened), 0);

    // A value written under the subkey's name replaces the subkey, keeping
    // the first spelling; a key created under a value's name replaces it.
    ASSERT_EQ(SetString(parent, "CHILD", "now a value"), 0);
    EXPECT_EQ(RegOpenKeyExA(parent, "Child", 0, 0, &opened), ERROR_CANTOPEN);
    EXPECT_TRUE(StoredTree()->Find("HKEY_CURRENT_USER")->Find("Shared")->Find("Child"));
    DWORD disposition = 0;
    Create(parent, "child\\grandchild", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_EQ(RegQueryValueExA(parent, "Child", nullptr, &type, nullptr, nullptr), ERROR_CANTOPEN);
    EXPECT_EQ(type, static_cast<DWORD>(REG_TYPE_SUBKEY));
}

TEST_F(Registry, CreatingSavesOnlyWhatIsNew)
{
    DWORD disposition = 0;
    Create(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\\\UX GAMES\\Quillmoor\\", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_TRUE(StoredTree()->Find("HKEY_LOCAL_MACHINE")->Find("SOFTWARE")->Find("UX GAMES")->Find("Quillmoor"))
        << "empty components are skipped and the new keys are stored at once";

    const ino_t before = InodeOf(FilePath());
    Create(HKEY_LOCAL_MACHINE, "software\\ux games", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(InodeOf(FilePath()), before) << "an existing key does not rewrite the preferences";
}

TEST_F(Registry, RootsThatHoldNothingGiveNullKeys)
{
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "Thing", 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    EXPECT_EQ(key, nullptr);
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_CANTOPEN);
    EXPECT_EQ(RegOpenKeyExA(HKEY_USERS, nullptr, 0, 0, &key), ERROR_CANTOPEN);
    EXPECT_EQ(RegDeleteValueA(HKEY_CLASSES_ROOT, "v"), ERROR_CANTOPEN);
}

TEST_F(Registry, OpeningNeedsAnOutputAndAnExistingKey)
{
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, 0, nullptr), ERROR_INVALID_ADDRESS);
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Missing\\Key", 0, 0, &key), ERROR_CANTOPEN);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, nullptr, 0, 0, &key), 0);
    EXPECT_NE(key, nullptr);
    EXPECT_EQ(RegCloseKey(key), 0);
}

TEST_F(Registry, DeletingAKeyRemovesItsWholeTree)
{
    const HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Strann.exe");
    ASSERT_EQ(SetString(key, "Path", "/games"), 0);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "software\\microsoft\\windows\\currentversion\\app paths"), 0);
    HKEY opened = nullptr;
    const char appPaths[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, appPaths, 0, 0, &opened), ERROR_CANTOPEN);
    EXPECT_FALSE(StoredTree()->Find("HKEY_LOCAL_MACHINE")->Find("Software")->Find("Microsoft")->Find("Windows")
                     ->Find("CurrentVersion")->Find("App Paths"));
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\UX GAMES"), ERROR_CANTOPEN);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, nullptr), ERROR_CANTOPEN);

    ASSERT_EQ(SetString(HKEY_LOCAL_MACHINE, "Gone", "x"), 0);
    EXPECT_EQ(RegDeleteValueA(HKEY_LOCAL_MACHINE, "gone"), 0);
    EXPECT_EQ(RegDeleteValueA(HKEY_LOCAL_MACHINE, "gone"), 0) << "an absent value is no error";
    EXPECT_FALSE(StoredTree()->Find("HKEY_LOCAL_MACHINE")->Find("Gone"));
}

TEST_F(Registry, AStoredTreeThatIsNotADictionaryIsReplaced)
{
    RegShutdown();
    const std::string domain = "reg.damaged";
    nPlatform::PreferencesSetValue(domain, "_Registry", PropertyValue::MakeString("junk"));
    ASSERT_TRUE(nPlatform::PreferencesSynchronize(domain));
    ASSERT_EQ(RegInitialize(domain.c_str()), 0);
    const PropertyPtr tree =
        nPlatform::ReadPropertyListFile(nPlatform::PreferencesFilePath(domain))->Find("_Registry");
    ASSERT_TRUE(tree && tree->Is(PropertyValue::Kind::kDictionary));
    EXPECT_TRUE(tree->Find("HKEY_LOCAL_MACHINE"));
    EXPECT_TRUE(tree->Find("HKEY_CURRENT_USER"));
}

TEST_F(Registry, TheFirstLoadStaysInForceAndAnUnloadedRegistryLoadsItself)
{
    EXPECT_EQ(RegInitialize("reg.second"), 0);
    Create(HKEY_CURRENT_USER, "FirstDomain");
    EXPECT_TRUE(StoredTree()->Find("HKEY_CURRENT_USER")->Find("FirstDomain"));
    EXPECT_EQ(RegInitialize("../bad"), 0) << "already loaded";

    RegShutdown();
    EXPECT_EQ(RegInitialize("../bad"), -50);
    // The first call after a shutdown loads the application's own domain.
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Lazy", 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    const PropertyPtr file =
        nPlatform::ReadPropertyListFile(nPlatform::PreferencesFilePath(nPlatform::CurrentApplicationId()));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->Find("_Registry")->Find("HKEY_CURRENT_USER")->Find("Lazy"));
}

TEST_F(Registry, AChangeThatCannotReachTheDiskIsUndoneAndReported)
{
    const HKEY key = Create(HKEY_CURRENT_USER, "Kept");
    ASSERT_EQ(SetString(key, "Value", "old"), 0);
    // A folder in the place of the preferences file makes every save fail.
    ASSERT_EQ(rename(FilePath().c_str(), (FilePath() + ".moved").c_str()), 0);
    ASSERT_EQ(mkdir(FilePath().c_str(), 0700), 0);
    ASSERT_EQ(mkdir((FilePath() + "/inside").c_str(), 0700), 0);

    EXPECT_EQ(SetString(key, "Value", "new"), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(SetString(key, "Other", "new"), ERROR_REGISTRY_IO_FAILED);
    HKEY created = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegCreateKeyExA(key, "New\\Deeper", 0, nullptr, 0, 0, nullptr, &created, nullptr),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Kept"), ERROR_REGISTRY_IO_FAILED);

    char read[8] = {};
    DWORD size = sizeof(read);
    EXPECT_EQ(RegQueryValueExA(key, "Value", nullptr, nullptr, reinterpret_cast<BYTE*>(read), &size), 0);
    EXPECT_STREQ(read, "old");
    EXPECT_EQ(RegQueryValueExA(key, "Other", nullptr, nullptr, nullptr, nullptr), ERROR_CANTOPEN);
    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExA(key, "New", 0, 0, &opened), ERROR_CANTOPEN);

    rmdir((FilePath() + "/inside").c_str());
    rmdir(FilePath().c_str());
}
