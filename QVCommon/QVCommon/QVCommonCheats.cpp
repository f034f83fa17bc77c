// The game-independent cheats every install has: running a cheat file,
// listing help and reporting the game's version, with placeholder names for
// diagnostics that exist in name only.

#include "QVCommon/QVCommon/QVCheatSystem.h"
#include "QVCommon/QVCommon/QVLogCheats.h"

#include "YXFrame/Dranny/Base/JBTextUtil.h"
#include "YXFrame/Dranny/Base/JBVersion.h"
#include "YXFrame/Dranny/Diagnostics/YXDebug.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserPropertyCommands.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

using nYXCommandParser::cCommandT;
using nYXCommandParser::cError;
using nYXCommandParser::cIArguments;
using nYXCommandParser::cIBaseParser;
using nYXCommandParser::cICommand;
using nYXCommandParser::cNullState;

namespace {

constexpr int32_t kCommonCheatLogLevelAlways = 4;

tQVRegisterGraphicsCheats gRegisterGraphicsCheats = nullptr;

class cRunCheat : public cCommandT<cNullState> {
public:
    const char* GetName() override { return "run"; }
    const char* GetUsage(int32_t) override
    {
        return "*[absolutePath] Execute all cheats, line by line, in the specified file.";
    }

    void Execute(cIArguments& arguments) override
    {
        if (arguments.GetArgCount() != 2) {
            return;
        }
        const char* const path = arguments.GetArg(1);
        // Only rooted paths without "." or ".." components: a path may not
        // climb out of the folder it names, while folders whose names begin
        // with a dot (the user's data lives under one) are fine.
        if (!IsRootedPathWithoutDots(path)) {
            throw cError("Path type not supported: %s", path);
        }
        mParser->ParseFile(path, 0);
    }
};

class cHelpCheat : public cCommandT<cNullState> {
public:
    const char* GetName() override { return "help"; }

    const char* GetUsage(int32_t style) override
    {
        switch (style) {
        case 1:
            return "help [<nameOrPattern:string>]\n"
                   "   Return help for all cheats, or all cheats matching the given pattern, or the\n"
                   "   cheat with the given name. Options:\n"
                   "   -all\n"
                   "      Include the base parser commands as well as cheats.";
        case 2:
            return nullptr;
        default:
            return "[wildcard] [-all]  Logs this help output.";
        }
    }

    bool RejectsUnhandledSwitches() override { return true; }

    void Execute(cIArguments& arguments) override
    {
        uint32_t positionalCount = 0;
        const char* const* const positional = arguments.GetArgs(&positionalCount, 0, 1);
        const char* const pattern = positionalCount == 1 ? positional[0] : nullptr;

        std::vector<cICommand*> selected = SelectCommands(pattern);
        if (selected.empty()) {
            return;
        }

        int32_t style = arguments.HasSwitch("all") ? 1 : 0;
        if (selected.size() == 1) {
            style = 1;
        }
        if (arguments.HasSwitch("html")) {
            style = 2;
        }

        std::stable_sort(selected.begin(), selected.end(), [](cICommand* a, cICommand* b) {
            return strcasecmp(a->GetName(), b->GetName()) < 0;
        });
        for (cICommand* const command : selected) {
            const char* const usage = command->GetUsage(style);
            cJBStd(8, "QVCheatSystem", 0)
                .OutputFormatted("QVCheatSystem", kCommonCheatLogLevelAlways, "%-20s: %s\n", command->GetName(),
                                 usage ? usage : "no description");
        }
    }

private:
    std::vector<cICommand*> SelectCommands(const char* pattern)
    {
        std::vector<cICommand*> selected;
        const int32_t count = mParser->GetCommandCount();
        for (int32_t index = 0; index < count; ++index) {
            cICommand* const command = mParser->GetCommand(index);
            if (!command || QVIsHiddenCommand(command)) {
                continue;
            }
            if (pattern && !JBWildcardMatch(command->GetName(), pattern, false)) {
                continue;
            }
            selected.push_back(command);
        }
        return selected;
    }
};

class cGameVersionCheat : public cCommandT<cNullState> {
public:
    const char* GetName() override { return "gameVersion"; }
    const char* GetUsage(int32_t) override { return "*Outputs the version of the Game."; }

    void Execute(cIArguments&) override
    {
        cJBVersion version;
        cJBString description;
        cJBString fileVersion;
        cJBString debugVersion;
        version.GetFileDescription(description);
        version.GetFileVersion(fileVersion);
        version.GetDebugVersion(debugVersion);
        cJBStd(8, "QVCheatSystem", 0)
            .OutputFormatted("GameVersion", kCommonCheatLogLevelAlways, "%s v%s [%s Configuration %s]\n",
                             description.ToChar(), fileVersion.ToChar(), "ReleaseSRT", debugVersion.ToChar());
    }
};

// Registers the command and lets the interpreter's reference keep it.
void RegisterOwnedCheat(cIBaseParser* parser, cICommand* command)
{
    const cJBAutoRefCount<cICommand> held(command);
    parser->RegisterCommand(command);
}

const char* const kCommonPlaceholderNames[] = {"assertResponse", "argSpecTest", "PITextCvt"};

const char* const kDiagnosticPlaceholderNames[] = {
    "metricsReset",        "metricsReport",   "metricsReportHtml",    "perfWin",
    "perfLog",             "perfLogPeaks",    "perfLogStats",         "perfCollect",
    "perfReset",           "perfScopeAutoDisable", "perfLogLongFrames", "perfScopeDisable",
    "perfScopeEnable",     "perfScopeVTuneDisable", "perfScopeVTuneEnable",
};

} // namespace

void QVSetGraphicsCheatsHook(tQVRegisterGraphicsCheats hook)
{
    gRegisterGraphicsCheats = hook;
}

void QVRegisterCommonCheats(cIBaseParser* parser)
{
    if (!parser) {
        return;
    }
    RegisterOwnedCheat(parser, new cRunCheat());
    RegisterOwnedCheat(parser, new cHelpCheat());
    RegisterOwnedCheat(parser, new cGameVersionCheat());
    for (const char* const name : kCommonPlaceholderNames) {
        RegisterOwnedCheat(parser, new cCommandStub(name));
    }
    for (const char* const name : kDiagnosticPlaceholderNames) {
        RegisterOwnedCheat(parser, new cCommandStub(name));
    }
    nYXCommandParser::RegisterDefaultPropertyCommands(parser);
    QVRegisterLogCheats(parser);
    if (gRegisterGraphicsCheats) {
        gRegisterGraphicsCheats(parser);
    }
}
