#include "mac/shell/FirstRunCopy.h"

#include "mac/shell/StartupChecks.h"
#include "mac/shell/tests/ShellTestHooks.h"
#include "mac/shell/tests/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using nShellTest::Report;
using nShellTest::RunInChild;
using nShellTest::WriteTextFile;

bool Exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// A scratch install with a few of the starting items (the others are
// missing, and left out).
std::string InstallWithUserData()
{
    const std::string root = nShellTest::MakeScratchInstall();
    const std::string source = root + "/QVData/Res/UserData/";
    WriteTextFile(source + "Accessory.cache", "accessories");
    WriteTextFile(source + "Cameras/one.dat", "camera");
    WriteTextFile(source + "Config/Sub/setting.ini", "[a]\n");
    WriteTextFile(source + "Groups.cache", "groups");
    WriteTextFile(source + "Thumbnails/t.png", "png");
    // Not one of the starting items.
    WriteTextFile(source + "Other/x.txt", "x");
    return root;
}

const char* ResultName(eFirstRunCopy result)
{
    switch (result) {
    case eFirstRunCopy::kNotNeeded:
        return "not needed";
    case eFirstRunCopy::kCopied:
        return "copied";
    case eFirstRunCopy::kFailed:
        return "failed";
    case eFirstRunCopy::kInterrupted:
        return "interrupted";
    }
    return "?";
}

// Reports the result and what the user data folder holds.
void CopyAndReport()
{
    Report(ResultName(CopyUserDataOnFirstRun()));
    const std::string folder = FirstRunUserDataFolder();
    for (const char* item : {"", "/Accessory.cache", "/Cameras/one.dat", "/Config/Sub/setting.ini", "/Groups.cache",
                             "/Thumbnails/t.png", "/Other"}) {
        if (Exists(folder + item))
            Report(std::string("has ") + item);
    }
    if (Exists(folder + ".copying"))
        Report("staging left");
}

TEST(ShellFirstRun, FirstStartCopiesTheItemsAndASecondStartNothing)
{
    const std::string root = InstallWithUserData();
    const nShellTest::sChildOutcome outcome = RunInChild(root, [] {
        CheckInstallation();
        CopyAndReport();
        CopyAndReport();
    });
    EXPECT_EQ(outcome.Joined(), "copied\nhas \nhas /Accessory.cache\nhas /Cameras/one.dat\n"
                                "has /Config/Sub/setting.ini\nhas /Groups.cache\nhas /Thumbnails/t.png\n"
                                "not needed\nhas \nhas /Accessory.cache\nhas /Cameras/one.dat\n"
                                "has /Config/Sub/setting.ini\nhas /Groups.cache\nhas /Thumbnails/t.png\n");
}

TEST(ShellFirstRun, InterruptedCopyLeavesNoUserDataAndTheNextStartCopiesEverything)
{
    const std::string root = InstallWithUserData();
    const nShellTest::sChildOutcome outcome = RunInChild(root, [] {
        CheckInstallation();
        SetFirstRunCopyStopForTesting(2);
        CopyAndReport();
        SetFirstRunCopyStopForTesting(-1);
        CopyAndReport();
    });
    EXPECT_EQ(outcome.Joined(), "interrupted\nstaging left\n"
                                "copied\nhas \nhas /Accessory.cache\nhas /Cameras/one.dat\n"
                                "has /Config/Sub/setting.ini\nhas /Groups.cache\nhas /Thumbnails/t.png\n");
}

TEST(ShellFirstRun, FailedCopyWarnsAndLeavesNothingSoTheNextStartTriesAgain)
{
    const std::string root = InstallWithUserData();
    const nShellTest::sChildOutcome outcome = RunInChild(root, [] {
        CheckInstallation();
        SetFirstRunCopyFailureForTesting(1);
        CopyAndReport();
        SetFirstRunCopyFailureForTesting(-1);
        CopyAndReport();
    });
    EXPECT_EQ(outcome.Joined(), "caution: kErrUserDataCopyFailed\nfailed\n"
                                "copied\nhas \nhas /Accessory.cache\nhas /Cameras/one.dat\n"
                                "has /Config/Sub/setting.ini\nhas /Groups.cache\nhas /Thumbnails/t.png\n");
}

} // namespace
