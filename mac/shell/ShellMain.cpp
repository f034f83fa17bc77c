#include "mac/shell/ShellMain.h"

#include "mac/glservices/GLServices.h"
#include "mac/include/GameDisplay.h"
#include "mac/include/MacApplicationEvents.h"
#include "mac/include/MacShellServices.h"
#include "mac/include/Win32Cursor.h"
#include "mac/include/Win32Files.h"
#include "mac/include/Win32Registry.h"
#include "mac/include/Win32System.h"
#include "mac/include/Win32Threads.h"
#include "mac/shell/FirstRunCopy.h"
#include "mac/shell/PrefsDialog.h"
#include "mac/shell/ShellCommandLine.h"
#include "mac/shell/StartupChecks.h"

#include <cstdlib>
#include <ctime>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kShowWindowNormal = 5;

bool gCommandClickDefault = false;
bool gPlatformInitialised = false;
// The game keeps pointers into the line while it runs.
sShellCommandLine gShellCommandLine;

// As many open files as the system lets the process have.
void RaiseOpenFileLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

void InitialisePlatform()
{
    if (gPlatformInitialised)
        return;
    // a. The thread that gets here first is the main thread.
    ThreadHANDLE::Main();
    // b.
    if (ShellBundlePath().empty())
        FatalAlert("kErrFatalErrorNotCaught");
    // c.
    AddStringTable("VrelCore");
    // d.
    SetCommandClickIsRightClick(PrefGetBool("CommandClickIsRightClick", gCommandClickDefault));
    // e.
    SetRemapCommandToControl(PrefGetBool("RemapCommandToControl", false));
    // f.
    RaiseOpenFileLimit();
    // g.
    gPlatformInitialised = true;
}

// The extensions the game's files carry, with no type or creator.
void RegisterFileExtensions()
{
    static const char* const kExtensions[] = {".txt", ".tmp",     ".xml", ".ini",  ".jpg",   ".cache", ".php",
                                              ".package", ".png", ".fenk", ".grell", ".inf", ".log"};
    for (const char* extension : kExtensions)
        RegisterExtension(extension, 0, 0);
}

void TearDownPlatform()
{
    if (!gPlatformInitialised)
        return;
    RemoveStringTable("VrelCore");
    InitCursor();
    RegShutdown();
    gPlatformInitialised = false;
}

} // namespace

int ShellMain(int argc, const char* const* argv, const sShellHooks& hooks)
{
    gCommandClickDefault = true;
    InitialisePlatform();
    // The platform's event queue starts empty: there is no older queue
    // to flush.
    InitCursor();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The game's name is read once and kept from here on.
    GetGameNameUTF8();
    RegInitialize(nullptr);
    AddStringTable("Mirls2");
    RegisterFileExtensions();
    // There is no menu bar to install.
    BringProcessToFront();
    SetInstallFolderAsCurrent();
    CheckSystemRequirements();
    PrefSetInt("PelkinBuildNumber", ShellMachineFacts().buildNumber);
    PrefSynchronize();
    // Before the first-run copy, which reads the install path from the
    // records written here.
    CheckInstallation();
    CopyUserDataOnFirstRun();
    if (!StartupDisplayOptions())
        _exit(0);
    JapaneseInputWarning();
    ClearPrefsStartupFlag();
    GameDisplay::Settings settings;
    const GameDisplay::Settings defaults = GameDisplay::WindowedDefaults();
    GameDisplay::ReadSettings(&settings, &defaults);
    gShellCommandLine = BuildShellCommandLine(ShellBundlePath(), argc, argv,
                                              BuildShellSwitches(settings, GetInterfaceLanguage()));
    SetShellCommandLine(gShellCommandLine.buffer.c_str());
    SetTextInputHandler(true);
    GameDisplay::SetCaptureAll(true);
    // The screenshot key saves the picture of the game's back buffer.
    InstallScreenshotCapture();

    // The game runs inside this one call; the application's handlers
    // (and, out of a window, the full-screen suspend handlers) are installed
    // just before it.
    int result = 0;
    if (hooks.winMain) {
        InstallApplicationHandlers();
        result = hooks.winMain(nullptr, nullptr, const_cast<LPSTR>(gShellCommandLine.Pointer()), kShowWindowNormal);
    }

    GameDisplay::SwitchState(GameDisplay::kModeNone);
    TearDownPlatform();
    PrefSynchronize();
    return result;
}
