#include "mac/shell/ShellMain.h"

#include "mac/include/MacShellServices.h"
#include "mac/include/Win32System.h"
#include "mac/shell/FirstRunCopy.h"
#include "mac/shell/tests/ShellTestSupport.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformPreferences.h"
#include "platform/PlatformPropertyList.h"
#include "platform/tests/PlatformTestEvents.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using nShellTest::Report;
using nShellTest::RunInChild;

// The USB usage number of the right arrow key.
constexpr uint32_t kKeyRightArrow = 0x4F;

// The game's entry point as the tests see it: reports what it was given.
int ReportingWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showMode)
{
    Report(std::string("game: ") + (instance || previous ? "handles" : "no handles") + " show " +
           std::to_string(showMode));
    Report(std::string("pointer: ") + commandLine);
    std::string whole;
    for (const WCHAR* wide = GetCommandLineW(); *wide; ++wide)
        whole += static_cast<char>(*wide);
    Report("line: " + whole);
    return 7;
}

int RunShell(const std::vector<const char*>& arguments)
{
    sShellHooks hooks;
    hooks.winMain = &ReportingWinMain;
    return ShellMain(static_cast<int>(arguments.size()), arguments.data(), hooks);
}

// The stored preferences of the scratch install, read from the disk.
nPlatform::PropertyPtr StoredPreferences(const std::string& root)
{
    const std::string path = root + "/home/.config/Quillmoor/" + nShellTest::ScratchIdentifier(root) + ".plist";
    return nPlatform::ReadPropertyListFile(path);
}

TEST(ShellMain, StartsTheGameWithTheCommandLineAndSavesOnTheWayOut)
{
    const std::string root = nShellTest::MakeScratchInstall();
    const nShellTest::sChildOutcome outcome = RunInChild(root, [] {
        Report("result " + std::to_string(RunShell({"quillmoor", "a", "-psn_0_12345", "b"})));
    });
    EXPECT_TRUE(outcome.returned) << outcome.Joined();
    const std::string switches = " -w -r800x600 -maxHz:0 -noExceptionUpload -noShaders -l:English";
    EXPECT_EQ(outcome.Joined(), "game: no handles show 5\n"
                                "pointer:  a b " + switches + "\n"
                                "line: \"" + root + "/data\"  a b " + switches + "\n"
                                "result 7\n");

    const nPlatform::PropertyPtr stored = StoredPreferences(root);
    ASSERT_TRUE(stored);
    const nPlatform::PropertyPtr build = stored->Find("PelkinBuildNumber");
    ASSERT_TRUE(build);
    EXPECT_EQ(build->IntegerValue(), 4321);
    const nPlatform::PropertyPtr registry = stored->Find("_Registry");
    ASSERT_TRUE(registry);
    EXPECT_TRUE(registry->Find("HKEY_LOCAL_MACHINE"));
}

TEST(ShellMain, CancelledStartUpDialogEndsWithoutTheGameAndLeavesTheRegistry)
{
    const std::string root = nShellTest::MakeScratchInstall();
    // A first start records the installation.
    ASSERT_TRUE(RunInChild(root, [] { RunShell({"quillmoor"}); }).returned);
    const nPlatform::PropertyPtr before = StoredPreferences(root);
    ASSERT_TRUE(before && before->Find("_Registry"));

    const nShellTest::sChildOutcome outcome = RunInChild(root, [] {
        PrefSetBool("PrefsDialogAlways", true);
        PrefSynchronize();
        // The player presses Escape in the dialog.
        nPlatform::InitVideo();
        nPlatformTest::PushKey(nPlatformTest::kPress, nPlatformTest::kKeyEscape, nPlatformTest::kNoModifiers);
        RunShell({"quillmoor"});
    });
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_FALSE(outcome.returned);
    EXPECT_TRUE(outcome.lines.empty()) << outcome.Joined();
    const nPlatform::PropertyPtr after = StoredPreferences(root);
    ASSERT_TRUE(after && after->Find("_Registry"));
    EXPECT_TRUE(after->Find("_Registry")->Equals(*before->Find("_Registry")));
}

TEST(ShellMain, AcceptedStartUpDialogStoresTheChoice)
{
    const std::string root = nShellTest::MakeScratchInstall();
    const nShellTest::sChildOutcome outcome = RunInChild(root, [] {
        PrefSetBool("PrefsDialogAlways", true);
        // Not the first start: the keys go to the dialog.
        nPlatform::MakeFolderPath(FirstRunUserDataFolder());
        // Full screen, then OK.
        nPlatform::InitVideo();
        nPlatformTest::PushKey(nPlatformTest::kPress, kKeyRightArrow, nPlatformTest::kNoModifiers);
        nPlatformTest::PushKey(nPlatformTest::kPress, nPlatformTest::kKeyReturn, nPlatformTest::kNoModifiers);
        RunShell({"quillmoor"});
    });
    EXPECT_TRUE(outcome.returned) << outcome.Joined();
    ASSERT_FALSE(outcome.lines.empty());
    EXPECT_EQ(outcome.lines[1].compare(0, 14, "pointer:   -f "), 0) << outcome.Joined();
}

// The program itself against the repository's minimal install, with a
// private home and the dummy drivers.
TEST(ShellProgram, PassesEveryCheckAgainstTheRepositoryInstall)
{
    const std::string home = nQmTest::MakeTempFolder("home");
    const std::string output = home + "/output.txt";
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("HOME", home.c_str(), 1);
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                                     "QUILLMOOR_DATA_DIR"})
            unsetenv(variable);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string redirect = output;
        if (!freopen(redirect.c_str(), "w", stdout) || !freopen(redirect.c_str(), "a", stderr))
            _exit(90);
        execl(QM_QUILLMOOR_PATH, QM_QUILLMOOR_PATH, static_cast<char*>(nullptr));
        _exit(91);
    }
    // A program that never ends is killed at a generous deadline, so that
    // it does not outlive the test.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool ended = false;
    while (!ended) {
        const pid_t waited = waitpid(child, &status, WNOHANG);
        ASSERT_GE(waited, 0);
        ended = waited == child;
        if (!ended && std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "quillmoor did not end";
        }
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string text;
    if (FILE* file = std::fopen(output.c_str(), "r")) {
        char buffer[4096];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, count);
        std::fclose(file);
    }
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    // No alert stopped it, and the game application ticked inside WinMain.
    EXPECT_NE(text.find("Quillmoor ran 3 ticks of the game"), std::string::npos) << text;
    // The first start copied the starting user data.
    struct stat info {};
    EXPECT_EQ(stat((home + "/.local/share/Korvane/Quillmoor").c_str(), &info), 0) << text;
}

} // namespace
