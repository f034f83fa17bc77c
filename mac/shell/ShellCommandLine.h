#pragma once

// The Windows-style command line the shell hands to the game: the quoted
// bundle path, the player's own arguments and the switches that carry the
// display settings, the option switches and the interface language.

#include "mac/include/GameDisplay.h"

#include <cstddef>
#include <string>

// The language name of an interface language number; English for any
// number without a name.
const char* ShellLanguageName(int language);

// The switches, each behind one blank: " -w" (windowed) or " -f",
// " -r<width>x<height>", " -maxHz:<whole hertz>", " -noExceptionUpload
// -noShaders" and " -l:<language>".
std::string BuildShellSwitches(const GameDisplay::Settings& settings, int language);

struct sShellCommandLine {
    // The whole line: the quoted bundle path, then one blank and the tail
    // when there is one.
    std::string buffer;
    // Where the game's own part begins: just behind the closing quote, and
    // one further when a blank stands there.
    size_t pointerOffset = 0;

    const char* Pointer() const { return buffer.c_str() + pointerOffset; }
};

// Builds the line from the bundle path, the program's arguments (argv[0] is
// the program and is left out, as are the desktop's "-psn_" arguments) and
// the switches. An argument holding a blank or a tab is put in double
// quotes so that it stays one argument.
sShellCommandLine BuildShellCommandLine(const std::string& bundlePath, int argc, const char* const* argv,
                                        const std::string& switches);
