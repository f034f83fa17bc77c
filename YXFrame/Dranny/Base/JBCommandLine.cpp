#include "YXFrame/Dranny/Base/JBCommandLine.h"

#include "YXFrame/Dranny/Base/JBTextInternal.h"

// The program's path as the host names it: the Win32 module-name call gives
// it in Windows form, which the command line must not hold.
#include "platform/PlatformBundle.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Longest program path that JBCmdLineSetProgramPath puts in front.
constexpr size_t kLongestProgramPath = 511;

bool IsSwitchCharacter(char character)
{
    return character == '/' || character == '-' || character == '\\';
}

// White space of the command-line syntax; carriage returns are not.
bool IsCommandLineSpace(char character)
{
    return character == ' ' || character == '\t' || character == '\n';
}

using nJBText::Lowered;

std::string Text(const cIYXString& text)
{
    return std::string(text.Data(), text.Strlen());
}

bool IsQuoteOrApostrophe(char character)
{
    return character == '"' || character == '\'';
}

// The file name of a path: the part after the last backslash, slash or
// colon and before the last dot, lower-cased.
std::string ProgramName(const std::string& path)
{
    const size_t separator = path.find_last_of("\\/:");
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return Lowered(name.data(), name.size());
}

} // namespace

cJBCmdLine::cJBCmdLine(const char* text)
    : mText(text)
{
    Parse(text);
}

cJBCmdLine::cJBCmdLine(const cIYXCmdLine& other)
{
    other.GetCommandLine(mText);
    const uint32_t count = other.GetArgCount();
    mArgs.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
        mArgs.emplace_back(other.GetArg(static_cast<int32_t>(index)));
    }
}

cJBCmdLine::~cJBCmdLine() = default;

void cJBCmdLine::Parse(const char* text)
{
    if (!text) {
        return;
    }
    std::string line(text);
    const size_t first = line.find_first_not_of(" \t\n");
    if (first == std::string::npos) {
        return;
    }
    line = line.substr(first, line.find_last_not_of(" \t\n") - first + 1);

    std::vector<std::string> arguments;
    std::string current;
    uint32_t quotesInCurrent = 0;
    size_t position = 0;
    while (position < line.size()) {
        const char character = line[position];
        if (IsCommandLineSpace(character) && quotesInCurrent % 2 == 0) {
            // The trimmed text never ends in white space, so another
            // argument always follows the run.
            arguments.push_back(current);
            current.clear();
            quotesInCurrent = 0;
            while (position < line.size() && IsCommandLineSpace(line[position])) {
                ++position;
            }
            continue;
        }
        if (character == '"') {
            ++quotesInCurrent;
        }
        current += character;
        ++position;
    }
    arguments.push_back(current);

    for (std::string& argument : arguments) {
        if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"') {
            argument = argument.substr(1, argument.size() - 2);
        }
        mArgs.emplace_back(argument);
    }
}

void cJBCmdLine::RebuildText()
{
    std::string text;
    for (size_t index = 0; index < mArgs.size(); ++index) {
        if (index > 0) {
            text += ' ';
        }
        const std::string arg = Text(mArgs[index]);
        if (arg.find_first_of(" \t\n") != std::string::npos) {
            text += '"' + arg + '"';
        } else {
            text += arg;
        }
    }
    mText = cJBString(text);
}

bool cJBCmdLine::IsValidIndex(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < mArgs.size();
}

uint32_t cJBCmdLine::GetArgCount() const
{
    return static_cast<uint32_t>(mArgs.size());
}

const char* cJBCmdLine::GetArg(int32_t index) const
{
    return GetArgString(index).ToChar();
}

const cIYXString& cJBCmdLine::GetArgString(int32_t index) const
{
    return IsValidIndex(index) ? mArgs[static_cast<size_t>(index)] : mEmpty;
}

bool cJBCmdLine::GetCommandLine(cIYXString& out) const
{
    out = mText;
    return true;
}

int32_t cJBCmdLine::FindArg(const cIYXString& text, bool caseSensitive) const
{
    const std::string wanted = caseSensitive ? Text(text) : Lowered(text);
    for (size_t index = 0; index < mArgs.size(); ++index) {
        const std::string arg = caseSensitive ? Text(mArgs[index]) : Lowered(mArgs[index]);
        if (arg == wanted) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

int32_t cJBCmdLine::FindArgContaining(const cIYXString& text, bool caseSensitive) const
{
    const std::string wanted = caseSensitive ? Text(text) : Lowered(text);
    for (size_t index = 0; index < mArgs.size(); ++index) {
        const std::string arg = caseSensitive ? Text(mArgs[index]) : Lowered(mArgs[index]);
        if (arg.find(wanted) != std::string::npos) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

int32_t cJBCmdLine::FindSwitch(const cIYXString& name, int32_t start) const
{
    const std::string wanted = Lowered(name);
    for (size_t index = static_cast<size_t>(std::max(start, 0)); index < mArgs.size(); ++index) {
        const std::string arg = Lowered(mArgs[index]);
        if (arg.size() == wanted.size() + 1 && IsSwitchCharacter(arg[0]) &&
            arg.compare(1, std::string::npos, wanted) == 0) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

bool cJBCmdLine::GetSwitchValue(const cIYXString& name, cIYXString& out, bool stripQuotes) const
{
    if (name.IsEmpty()) {
        return false;
    }
    const std::string wanted = Lowered(name);
    for (const cJBString& argument : mArgs) {
        const std::string arg = Text(argument);
        if (arg.size() < wanted.size() + 3 || !IsSwitchCharacter(arg[0]) || arg[wanted.size() + 1] != ':' ||
            Lowered(arg.data() + 1, wanted.size()) != wanted) {
            continue;
        }
        std::string value = arg.substr(wanted.size() + 2);
        if (stripQuotes && IsQuoteOrApostrophe(value.front()) && IsQuoteOrApostrophe(value.back())) {
            value = value.size() < 2 ? std::string() : value.substr(1, value.size() - 2);
        }
        out.FromChar(value.data(), static_cast<uint32_t>(value.size()));
        return true;
    }
    return false;
}

bool cJBCmdLine::IsSwitchPresent(const cIYXString& name) const
{
    cJBString scratch;
    return FindSwitch(name, 0) >= 0 || GetSwitchValue(name, scratch, true);
}

namespace {

// Letters match in either case; any other character matches itself.
bool IsLetterMatch(char character, char letter)
{
    return std::tolower(static_cast<unsigned char>(character)) == std::tolower(static_cast<unsigned char>(letter));
}

} // namespace

int32_t cJBCmdLine::FindSwitch(char letter, int32_t start) const
{
    for (size_t index = static_cast<size_t>(std::max(start, 0)); index < mArgs.size(); ++index) {
        const cJBString& arg = mArgs[index];
        if (arg.Strlen() == 2 && IsSwitchCharacter(arg.Data()[0]) && IsLetterMatch(arg.Data()[1], letter)) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

bool cJBCmdLine::GetSwitchValue(char letter, cIYXString& out, bool stripQuotes) const
{
    for (const cJBString& argument : mArgs) {
        const std::string arg = Text(argument);
        if (arg.size() < 2 || !IsSwitchCharacter(arg[0]) || !IsLetterMatch(arg[1], letter)) {
            continue;
        }
        std::string value = arg.substr(2);
        if (stripQuotes && arg.size() > 3 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        out.FromChar(value.data(), static_cast<uint32_t>(value.size()));
        return true;
    }
    return false;
}

bool cJBCmdLine::InsertArg(const cIYXString& arg, int32_t index)
{
    size_t position = 0;
    if (!mArgs.empty() && index > 0) {
        position = std::min(static_cast<size_t>(index), mArgs.size());
    }
    mArgs.insert(mArgs.begin() + static_cast<std::ptrdiff_t>(position), cJBString(arg));
    RebuildText();
    return true;
}

bool cJBCmdLine::RemoveArg(int32_t index)
{
    if (index < 0) {
        return false;
    }
    if (!mArgs.empty()) {
        const size_t position = std::min(static_cast<size_t>(index), mArgs.size() - 1);
        mArgs.erase(mArgs.begin() + static_cast<std::ptrdiff_t>(position));
    }
    RebuildText();
    return true;
}

void JBCmdLineSetProgramPath(cIYXCmdLine& cmdLine, const cIYXString* path)
{
    const std::string fullPath = path ? Text(*path) : nPlatform::ExecutablePath();
    const cJBString programPath(fullPath.substr(0, kLongestProgramPath));

    if (cmdLine.GetArgCount() > 0 && ProgramName(cmdLine.GetArg(0)) == ProgramName(Text(programPath))) {
        cmdLine.RemoveArg(0);
        cmdLine.InsertArg(programPath, 0);
    } else if (!programPath.IsEmpty()) {
        cmdLine.InsertArg(programPath, 0);
    }
}
