#include "mac/shell/ShellCommandLine.h"

#include <cstdio>
#include <cstring>

namespace {

// The longest bundle path the line carries, as the path buffer allowed.
constexpr size_t kMaxBundlePathBytes = 1023;

// The argument as it goes into the line: whole, or in double quotes when a
// blank would split it.
std::string QuotedArgument(const char* argument)
{
    const std::string text = argument;
    if (text.find_first_of(" \t") == std::string::npos)
        return text;
    return '"' + text + '"';
}

} // namespace

const char* ShellLanguageName(int language)
{
    switch (language) {
    case kInterfaceLanguageGerman:
        return "German";
    case kInterfaceLanguageFrench:
        return "French";
    case kInterfaceLanguageJapanese:
        return "Japanese";
    case kInterfaceLanguageItalian:
        return "Italian";
    case kInterfaceLanguageSpanish:
        return "Spanish";
    default:
        return "English";
    }
}

std::string BuildShellSwitches(const GameDisplay::Settings& settings, int language)
{
    std::string switches = settings.mode == GameDisplay::kModeWindowed ? " -w" : " -f";
    char number[64];
    // The sizes are 16-bit fields widened with their sign, as the record
    // keeps them.
    std::snprintf(number, sizeof number, " -r%ux%u", static_cast<unsigned>(static_cast<int32_t>(settings.width)),
                  static_cast<unsigned>(static_cast<int32_t>(settings.height)));
    switches += number;
    // The refresh rate is 16.16 fixed point: its whole hertz are the high
    // 16 bits.
    const int32_t hertz = static_cast<int16_t>(static_cast<uint32_t>(settings.refresh) >> 16);
    std::snprintf(number, sizeof number, " -maxHz:%u", static_cast<unsigned>(hertz));
    switches += number;
    switches += " -noExceptionUpload -noShaders";
    switches += " -l:";
    switches += ShellLanguageName(language);
    return switches;
}

sShellCommandLine BuildShellCommandLine(const std::string& bundlePath, int argc, const char* const* argv,
                                        const std::string& switches)
{
    sShellCommandLine line;
    line.buffer = '"' + bundlePath.substr(0, kMaxBundlePathBytes) + '"';
    line.pointerOffset = line.buffer.size();

    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i] || std::strncmp(argv[i], "-psn_", 5) == 0)
            continue;
        tail += ' ';
        tail += QuotedArgument(argv[i]);
    }
    tail += ' ';
    tail += switches;

    if (!tail.empty())
        line.buffer += ' ' + tail;
    if (line.buffer[line.pointerOffset] == ' ')
        ++line.pointerOffset;
    return line;
}
