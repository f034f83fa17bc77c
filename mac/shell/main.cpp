// The entry point of Quillmoor. The application shell that prepares the
// platform and shows the preferences is not built yet: the program hands its
// own arguments to the game's Windows entry point as the command line.

#include "QV/QVMirlD/QVMirlModule.h"
#include "QV/QVWorld/WorldDB.h"
#include "QVCommon/QVCommon/QVAppFW.h"
#include "QVCommon/QVCommon/QVCommonModule.h"
#include "QVCommon/QVPersist/QVPersistSystem.h"
#include "mac/include/Win32System.h"
#include "mac/include/Win32User.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char kGameName[] = "Quillmoor";

void PrintUsage()
{
    std::printf("%s, a life-simulation game.\n"
                "Usage: quillmoor [--help] [-name[:value] ...]\n",
                kGameName);
}

// The arguments joined by blanks, those with blanks in double quotes.
std::string CommandLineOf(int argc, char** argv)
{
    std::string text;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!text.empty()) {
            text += ' ';
        }
        if (argument.find_first_of(" \t") != std::string::npos) {
            text += '"' + argument + '"';
        } else {
            text += argument;
        }
    }
    return text;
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

    std::printf("%s\n", kGameName);
    std::printf("The game starts its services and lays out its folders, then ends: the game state\n"
                "controller and the screens it moves between are still being built, and nothing\n"
                "else would ever ask the main loop to end.\n");
    std::fflush(stdout);

    // The parts of the game built apart from the application hand in their
    // classes before the framework starts.
    QVCommonInstallModule();
    QVPersistInstallModule();
    QVMirlInstallModule();
    nQVWorld::QVWorldInstallModule();
    SetShellCommandLine(CommandLineOf(argc, argv).c_str());
    // Until a screen can ask to quit, the quit is asked for up front: the
    // main loop ends at its first pass and the game shuts down.
    PostQuitMessage(0);
    const int exitCode = WinMain(nullptr, nullptr, nullptr, 0);

    std::fflush(nullptr);
    // The process ends without running static destructors, as the game does.
    _exit(exitCode);
}
