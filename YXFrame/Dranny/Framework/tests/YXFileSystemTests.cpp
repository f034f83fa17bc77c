// The file system service: the application's own directories, the settings
// file next to the executable, and the search for a distribution medium.

#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBIniFile.h"
#include "YXFrame/Dranny/Framework/YXApplication.h"
#include "YXFrame/Dranny/Framework/YXFileSystem.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A file system service on a made-up executable and made-up drives.
class cTestFileSystem : public cYXFileSystem {
public:
    std::string modulePath;
    // The drive roots, in order, with their types.
    std::vector<std::pair<std::string, uint32_t>> drives;
    std::map<std::string, std::string> labels;
    // Every drive root whose volume label was asked for, in order.
    std::vector<std::string> labelQueries;

protected:
    size_t nextDrive = 0;

    bool QueryModulePath(std::string& out) override
    {
        out = modulePath;
        return !out.empty();
    }
    bool QueryLogicalDrives(std::string& out) override
    {
        out.clear();
        for (const auto& drive : drives) {
            out.append(drive.first);
            out.push_back('\0');
        }
        nextDrive = 0;
        return !out.empty();
    }
    // The scan asks once per root, in the list's order.
    uint32_t QueryDriveType(const char*) override
    {
        return nextDrive < drives.size() ? drives[nextDrive++].second : 0;
    }
    bool QueryVolumeLabel(const char* root, std::string& out) override
    {
        labelQueries.push_back(root);
        const auto found = labels.find(root);
        if (found == labels.end()) {
            return false;
        }
        out = found->second;
        return true;
    }
};

std::string WithSlash(const std::string& folder)
{
    return folder + "/";
}

class FileSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        appFolder = WithSlash(nQmTest::MakeTempFolder("app"));
        fileSystem = new cTestFileSystem;
        fileSystem->AddRef();
        fileSystem->modulePath = appFolder + "Game.exe";
    }
    void TearDown() override { fileSystem->Release(); }

    void WriteSettings(const char* key, const std::string& value)
    {
        cJBIniFile settings(cJBString(appFolder + "Game.ini"));
        ASSERT_TRUE(settings.SetValue(cJBString("Directories"), cJBString(key), cJBString(value)));
    }

    std::string appFolder;
    cTestFileSystem* fileSystem = nullptr;
};

} // namespace

TEST(FileSystemOfThisProgram, WithoutASettingsFileDataIsTheAppFolderAndPlugInsBelowIt)
{
    cYXFileSystem fileSystem;
    fileSystem.AddRef();
    const std::string appDirectory = fileSystem.GetAppDirectory();
    ASSERT_FALSE(appDirectory.empty());
    EXPECT_EQ('\\', appDirectory.back());
    EXPECT_STREQ("CoreServicesTests", fileSystem.GetAppFileName());
    EXPECT_STREQ("", fileSystem.GetAppExtension());
    // No drive letters here: the drive is a lone separator.
    EXPECT_STREQ("\\", fileSystem.GetAppDrive());
    EXPECT_EQ(appDirectory, fileSystem.GetDataDirectory());
    EXPECT_EQ(appDirectory + "Plugins\\", fileSystem.GetPlugInDirectory());
    // The Windows form names the real folder of the executable.
    EXPECT_TRUE(cJBDirectory::Exists(cJBString(appDirectory)));
}

TEST_F(FileSystem, ApplicationPathSplitsIntoItsParts)
{
    EXPECT_EQ(appFolder, fileSystem->GetAppDirectory());
    EXPECT_STREQ("Game", fileSystem->GetAppFileName());
    EXPECT_STREQ(".exe", fileSystem->GetAppExtension());
    EXPECT_EQ(appFolder + "Plugins\\", fileSystem->GetPlugInDirectory());
    // The plug-in folder the path names is a real folder once made.
    ASSERT_TRUE(cJBDirectory::Create(cJBString(fileSystem->GetPlugInDirectory())));
    EXPECT_TRUE(cJBDirectory::Exists(cJBString(appFolder + "Plugins")));
}

TEST_F(FileSystem, SettingsFileNamesTheDataAndPlugInDirectories)
{
    const std::string elsewhere = WithSlash(nQmTest::MakeTempFolder("plugins"));
    WriteSettings("Data", "Data");
    WriteSettings("PlugIn", elsewhere);
    ASSERT_TRUE(cJBDirectory::Create(cJBString(appFolder + "Data")));

    // A relative directory is joined to the application directory.
    const std::string data = fileSystem->GetDataDirectory();
    EXPECT_EQ(0u, data.find(appFolder));
    EXPECT_NE(std::string::npos, data.find("Data"));
    EXPECT_TRUE(cJBDirectory::Exists(cJBString(data)));
    // An absolute one is used as it stands.
    EXPECT_EQ(elsewhere, fileSystem->GetPlugInDirectory());
}

TEST_F(FileSystem, PlugInFolderNameCountsUntilThePlugInDirectoryIsWorkedOut)
{
    cJBString name;
    fileSystem->GetPlugInFolderName(name);
    EXPECT_STREQ("Plugins", name.ToChar());
    fileSystem->SetPlugInFolderName(cJBString("Extras"));
    EXPECT_EQ(appFolder + "Extras\\", fileSystem->GetPlugInDirectory());
    fileSystem->SetPlugInFolderName(cJBString("Later"));
    EXPECT_EQ(appFolder + "Extras\\", fileSystem->GetPlugInDirectory());
    fileSystem->GetPlugInFolderName(name);
    EXPECT_STREQ("Later", name.ToChar());
}

TEST_F(FileSystem, SettersKeepOnlyExistingDirectories)
{
    const std::string data = WithSlash(nQmTest::MakeTempFolder("data"));
    EXPECT_TRUE(fileSystem->SetDataDirectory(cJBString(data)));
    EXPECT_EQ(data, fileSystem->GetDataDirectory());

    const std::string missing = appFolder + "Missing/";
    EXPECT_FALSE(fileSystem->SetDataDirectory(cJBString(missing)));
    // The next request works the value out again from the settings.
    EXPECT_EQ(appFolder, fileSystem->GetDataDirectory());

    EXPECT_FALSE(fileSystem->SetPlugInDirectory(cJBString(missing)));
    EXPECT_EQ(appFolder + "Plugins\\", fileSystem->GetPlugInDirectory());
    EXPECT_TRUE(fileSystem->SetPlugInDirectory(cJBString(data)));
    EXPECT_EQ(data, fileSystem->GetPlugInDirectory());
}

TEST_F(FileSystem, SetAppDirectoryCountsAsTheApplicationPath)
{
    const std::string other = WithSlash(nQmTest::MakeTempFolder("other"));
    EXPECT_TRUE(fileSystem->SetAppDirectory(cJBString(other)));
    EXPECT_EQ(other, fileSystem->GetAppDirectory());
    // Never read, so the other parts stay empty.
    EXPECT_STREQ("", fileSystem->GetAppFileName());
    EXPECT_STREQ("", fileSystem->GetAppDrive());
}

TEST_F(FileSystem, MissingAppDirectoryIsWorkedOutAgainFromTheExecutable)
{
    EXPECT_FALSE(fileSystem->SetAppDirectory(cJBString(appFolder + "missing/")));
    EXPECT_EQ(appFolder, fileSystem->GetAppDirectory());
    EXPECT_STREQ("Game", fileSystem->GetAppFileName());
}

TEST_F(FileSystem, WithoutAMediumTheInstalledDirectoriesStandIn)
{
    // No drives at all, then drives but neither recognition option.
    for (const bool withDrives : {false, true}) {
        cTestFileSystem scan;
        scan.AddRef();
        scan.modulePath = fileSystem->modulePath;
        if (withDrives) {
            scan.drives = {{"d:\\", cYXFileSystem::kDriveCDROM}};
        }
        EXPECT_STREQ("\\", scan.GetMediumRoot());
        EXPECT_EQ(appFolder, scan.GetMediumAppDirectory());
        EXPECT_EQ(appFolder, scan.GetMediumDataDirectory());
        EXPECT_EQ(appFolder + "Plugins\\", scan.GetMediumPlugInDirectory());
        EXPECT_FALSE(scan.LocateMedium());
    }
}

TEST_F(FileSystem, OnlyCDROMsAndRemovableDrivesPastBAreTested)
{
    fileSystem->drives = {
        {"A:\\", cYXFileSystem::kDriveRemovable}, {"b:\\", cYXFileSystem::kDriveRemovable},
        {"C:\\", 3},                              {"c:\\", cYXFileSystem::kDriveRemovable},
        {"a:\\", cYXFileSystem::kDriveCDROM},     {"E:\\", cYXFileSystem::kDriveCDROM},
    };
    // A label no drive has: every drive tested is asked for its label.
    fileSystem->SetMediumSearch(true);
    fileSystem->SetMediumVolumeLabel(cJBString("NONE"));
    EXPECT_FALSE(fileSystem->LocateMedium());
    EXPECT_EQ((std::vector<std::string>{"c:\\", "a:\\", "e:\\"}), fileSystem->labelQueries);
}

namespace {

// The medium is a temporary folder reached through a drive-letter root.
class FileSystemMedium : public FileSystem {
protected:
    void SetUp() override
    {
        FileSystem::SetUp();
        mediumFolder = WithSlash(nQmTest::MakeTempFolder("medium"));
        mediumRoot = "d:" + mediumFolder;
        fileSystem->drives = {{mediumRoot, cYXFileSystem::kDriveCDROM}};
    }

    std::string mediumFolder;
    std::string mediumRoot;
};

} // namespace

TEST_F(FileSystemMedium, DirectoryFileOnTheMediumNamesItsDirectories)
{
    cJBIniFile settings(cJBString(mediumFolder + "Kelvo.ini"));
    ASSERT_TRUE(settings.SetValue(cJBString("Quillmoor"), cJBString("App"), cJBString("Program\\")));
    ASSERT_TRUE(settings.SetValue(cJBString("Quillmoor"), cJBString("Data"), cJBString("Content\\")));
    fileSystem->SetMediumUseIniFile(true);

    // Without an application name the file is of no use.
    EXPECT_FALSE(fileSystem->LocateMedium());

    cYXFramework frameWork;
    YXSetFrameWork(&frameWork);
    auto* const application = new cYXApp(0x1234, "Quillmoor");
    application->AddRef();
    frameWork.SetApplication(application);
    EXPECT_TRUE(fileSystem->LocateMedium());
    EXPECT_EQ(mediumRoot, fileSystem->GetMediumRoot());
    EXPECT_EQ(mediumRoot + "Program\\", fileSystem->GetMediumAppDirectory());
    EXPECT_EQ(mediumRoot + "Content\\", fileSystem->GetMediumDataDirectory());
    frameWork.SetApplication(nullptr);
    YXSetFrameWork(nullptr);
    application->Release();
}

TEST_F(FileSystemMedium, MarkerFileMakesItsFolderEveryMediumDirectory)
{
    ASSERT_TRUE(cJBDirectory::Create(cJBString(mediumFolder + "Setup")));
    ASSERT_TRUE(cJBFile::CreateEmpty(cJBString(mediumFolder + "Setup/marker.txt"), true));
    fileSystem->SetMediumSearch(true);
    fileSystem->SetMediumMarkerPath(cJBString("Setup\\missing.txt"));
    EXPECT_FALSE(fileSystem->LocateMedium());

    fileSystem->SetMediumMarkerPath(cJBString("Setup\\marker.txt"));
    EXPECT_TRUE(fileSystem->LocateMedium());
    const std::string setup = mediumRoot + "Setup\\";
    EXPECT_EQ(setup, fileSystem->GetMediumAppDirectory());
    EXPECT_EQ(setup, fileSystem->GetMediumDataDirectory());
    EXPECT_EQ(setup, fileSystem->GetMediumPlugInDirectory());
}

TEST_F(FileSystemMedium, VolumeLabelMatchesWithoutCase)
{
    fileSystem->SetMediumSearch(true);
    fileSystem->SetMediumVolumeLabel(cJBString("QUILL_DISC"));
    EXPECT_FALSE(fileSystem->LocateMedium());
    fileSystem->labels[mediumRoot] = "Quill_Disc";
    EXPECT_TRUE(fileSystem->LocateMedium());
    EXPECT_EQ(mediumRoot, fileSystem->GetMediumRoot());
}

TEST_F(FileSystemMedium, CopyOfTheExecutableMarksTheMedium)
{
    fileSystem->SetMediumSearch(true);
    EXPECT_FALSE(fileSystem->LocateMedium());

    ASSERT_TRUE(cJBDirectory::Create(cJBString(mediumFolder + "Install/Bin")));
    ASSERT_TRUE(cJBFile::CreateEmpty(cJBString(mediumFolder + "Install/Bin/Game.exe"), true));
    EXPECT_TRUE(fileSystem->LocateMedium());
    const std::string appDirectory = fileSystem->GetMediumAppDirectory();
    EXPECT_NE(std::string::npos, appDirectory.find("Install"));
    EXPECT_NE(std::string::npos, appDirectory.find("Bin"));
    EXPECT_EQ(appFolder, fileSystem->GetMediumDataDirectory());
    EXPECT_EQ(appFolder + "Plugins\\", fileSystem->GetMediumPlugInDirectory());
}
