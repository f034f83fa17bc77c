#pragma once

// The start-up of the program: prepares the platform and the Win32 layer,
// checks the machine and the installed data, copies the user data on the
// first run, settles the display settings, builds the command line and
// runs the game's Windows entry point; then gives the display back and
// saves what must reach the disk.

#include "mac/include/Win32Types.h"
#include "mac/include/Win32UserTypes.h"

typedef int (*tShellWinMain)(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showMode);

struct sShellHooks {
    // The game's entry point; tests put their own in its place.
    tShellWinMain winMain = nullptr;
};

// Runs the start-up and the game; answers the game's result. The fatal
// checks end the process with status 0 through their alerts, as does a
// cancelled start-up preferences dialog, without saving anything.
int ShellMain(int argc, const char* const* argv, const sShellHooks& hooks);
