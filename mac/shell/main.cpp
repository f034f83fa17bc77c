// The entry point of Quillmoor: the application shell checks the machine
// and the installed data, settles the display and hands the command line to
// the game's Windows entry point.

#include "QV/QVMirlD/QVMirlModule.h"
#include "QV/QVWorld/WorldDB.h"
#include "QVCommon/QVCommon/QVAppFW.h"
#include "QVCommon/QVCommon/QVCommonModule.h"
#include "QVCommon/QVPersist/QVPersistSystem.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "mac/include/Win32User.h"
#include "mac/shell/ShellMain.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

void PrintUsage()
{
    std::printf("Quillmoor, a life-simulation game.\n"
                "Usage: quillmoor [--help] [-name[:value] ...]\n");
}

// Until a screen can ask to quit, nothing ever ends the main loop: this
// service counts the framework's ticks, in which the game application
// ticks too, and asks for the quit once a few have run.
class cStartupTickCounter : public cJBSystemService {
public:
    cStartupTickCounter() : cJBSystemService(kServiceId, 0) { SetServiceRunning(true); }

    bool OnTick(uint32_t) override
    {
        if (++mTicks == kTicksBeforeQuit) {
            if (cIYXFrameWork* const frameWork = YXFrameWork())
                frameWork->Quit(0);
        }
        return true;
    }
    uint32_t Ticks() const { return mTicks; }

private:
    // An id of its own: the framework ticks one service per id.
    static constexpr uint32_t kServiceId = 0x2f6b1c43;
    static constexpr uint32_t kTicksBeforeQuit = 3;
    uint32_t mTicks = 0;
};

// Lives until the process ends, which runs no static destructors.
cStartupTickCounter* gTickCounter = nullptr;
UINT_PTR gTickCounterTimer = 0;

// The first timer message arrives inside the framework's main loop, once
// the game has started: the counter joins the ticked services there.
void StartCountingTicks(HWND, UINT, UINT_PTR, DWORD)
{
    KillTimer(nullptr, gTickCounterTimer);
    cIYXFrameWork* const frameWork = YXFrameWork();
    if (!frameWork || !frameWork->AddToTick(gTickCounter))
        PostQuitMessage(0);
}

// The game's entry point as the shell runs it.
int RunGame(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showMode)
{
    gTickCounter = new cStartupTickCounter;
    gTickCounter->AddRef();
    gTickCounterTimer = SetTimer(nullptr, 0, 0, &StartCountingTicks);
    if (gTickCounterTimer == 0)
        PostQuitMessage(0);
    const int result = WinMain(instance, previousInstance, commandLine, showMode);
    std::printf("Quillmoor ran %u ticks of the game and ends: the screens that would ask it to quit are still "
                "being built.\n",
                gTickCounter->Ticks());
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage();
            std::fflush(stdout);
            _exit(0);
        }
    }

    // The parts of the game built apart from the application hand in their
    // classes before the framework starts.
    QVCommonInstallModule();
    QVPersistInstallModule();
    QVMirlInstallModule();
    nQVWorld::QVWorldInstallModule();

    sShellHooks hooks;
    hooks.winMain = &RunGame;
    const int result = ShellMain(argc, argv, hooks);

    std::fflush(nullptr);
    // The process ends without running static destructors, as the game does:
    // the shell has saved the registry and the preferences.
    _exit(result);
}
