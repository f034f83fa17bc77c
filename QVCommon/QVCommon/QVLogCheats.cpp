#include "QVCommon/QVCommon/QVLogCheats.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVAppFWInternal.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "YXFrame/Dranny/Base/YXExceptionBase.h"
#include "YXFrame/Dranny/Diagnostics/YXDebug.h"

#include <vector>

using nYXCommandParser::cCommandT;
using nYXCommandParser::cError;
using nYXCommandParser::cIArguments;
using nYXCommandParser::cIBaseParser;

namespace {

// The base of the eleven commands: hidden from listings, switches they do
// not take are ignored.
class cLogSettingsCommand : public cCommandT<cYXLogParserState> {
public:
    cLogSettingsCommand(const char* name, const char* usage) : mName(name), mUsage(usage) {}

    const char* GetName() override { return mName; }
    const char* GetUsage(int32_t) override { return mUsage; }

protected:
    nYXLog::cIService& Log()
    {
        if (!mState || !mState->logService) {
            throw cError("no log service");
        }
        return *mState->logService;
    }

    int32_t Level(const char* text)
    {
        const int32_t level = Log().GetLevelFromName(text);
        if (level == -1) {
            throw cError("unknown log level %s", text);
        }
        return level;
    }

    // The switch's value as a boolean expression; the fallback when absent.
    bool BoolSwitch(cIArguments& arguments, const char* name, bool fallback)
    {
        const char* const* const value = arguments.GetSwitchArgsExact(name, 1);
        return value ? mParser->EvaluateBool(value[0]) : fallback;
    }

    // A name that does not begin at the root, or that holds a "." or ".."
    // component, is put behind the log folder. Folders whose names begin
    // with a dot (the user's data lives under one) stay as they are.
    cJBString InLogFolder(const char* name)
    {
        if (IsRootedPathWithoutDots(name)) {
            return cJBString(name);
        }
        cJBString path(mState ? mState->logFolder.ToChar() : "");
        path.Append(name);
        return path;
    }

    bool HasBackEnd(const char* name)
    {
        cIOutputBackEndHolder holder;
        return Log().GetBackEnd(name, &holder.backEnd);
    }

private:
    struct cIOutputBackEndHolder {
        nYXLog::cIOutputBackEnd* backEnd = nullptr;
        ~cIOutputBackEndHolder()
        {
            if (backEnd) {
                backEnd->Release();
            }
        }
    };

    const char* mName;
    const char* mUsage;
};

class cLogFileCheat : public cLogSettingsCommand {
public:
    cLogFileCheat()
        : cLogSettingsCommand("logFile", "*reporterName filename [-timestampFilename bool] [-append bool] "
                                         "[-openOnFirstEntry bool] - Creates a log file")
    {
    }
    void Execute(cIArguments& arguments) override
    {
        const char* const* const values = arguments.GetArgsExact(2);
        if (HasBackEnd(values[0])) {
            return;
        }
        cJBString fileName(values[1]);
        if (BoolSwitch(arguments, "timestamp", false)) {
            Log().TimestampFileName(fileName);
        }
        const bool append = BoolSwitch(arguments, "append", false);
        const bool openOnFirstEntry = BoolSwitch(arguments, "openOnFirstEntry", false);
        const cJBString path = InLogFolder(fileName.ToChar());
        Log().AddFileBackEnd(values[0], path.ToChar(), append, openOnFirstEntry);
    }
};

class cLogFilterCheat : public cLogSettingsCommand {
public:
    cLogFilterCheat() : cLogSettingsCommand("logFilter", "*filterName - Create New Log filter") {}
    void Execute(cIArguments& arguments) override { Log().AddFilter(arguments.GetArgsExact(1)[0]); }
};

class cLogFilterLevelCheat : public cLogSettingsCommand {
public:
    cLogFilterLevelCheat()
        : cLogSettingsCommand("logFilterLevel", "*filterName groupString level - add a group string to the filter")
    {
    }
    void Execute(cIArguments& arguments) override
    {
        const char* const* const values = arguments.GetArgsExact(3);
        Log().SetFilterGroupLevel(values[0], values[1], Level(values[2]));
    }
};

class cLogFormatterCheat : public cLogSettingsCommand {
public:
    cLogFormatterCheat() : cLogSettingsCommand("logFormatter", "*formatterName - create a log formatter") {}
    void Execute(cIArguments& arguments) override { Log().AddFormatter(arguments.GetArgsExact(1)[0]); }
};

class cLogFormatterPresetCheat : public cLogSettingsCommand {
public:
    cLogFormatterPresetCheat()
        : cLogSettingsCommand("logFormatterPreset",
                              "*formatterName presetName level - set the preset for a formatter level")
    {
    }
    void Execute(cIArguments& arguments) override
    {
        const char* const* const values = arguments.GetArgsExact(3);
        Log().SetFormatterPreset(values[0], Level(values[2]), values[1]);
    }
};

class cLogPresetCheat : public cLogSettingsCommand {
public:
    cLogPresetCheat()
        : cLogSettingsCommand("logPreset", "*presetName presetTokens - set the preset for a formatter level")
    {
    }
    void Execute(cIArguments& arguments) override
    {
        const char* const* const values = arguments.GetArgsExact(2);
        Log().AddPreset(values[0], values[1]);
    }
};

class cLogServiceLevelCheat : public cLogSettingsCommand {
public:
    cLogServiceLevelCheat()
        : cLogSettingsCommand("logServiceLevel",
                              "*level - global logging level, defaults to all, affects all reporters")
    {
    }
    void Execute(cIArguments& arguments) override { Log().SetServiceLevel(Level(arguments.GetArgsExact(1)[0])); }
};

class cLogReporterLevelCheat : public cLogSettingsCommand {
public:
    cLogReporterLevelCheat()
        : cLogSettingsCommand("logReporterLevel",
                              "*reporterName groupString level - add a group string to filter of a reporter")
    {
    }
    void Execute(cIArguments& arguments) override
    {
        const char* const* const values = arguments.GetArgsExact(3);
        Log().SetBackEndGroupLevel(values[0], values[1], Level(values[2]));
    }
};

class cLogReporterPropCheat : public cLogSettingsCommand {
public:
    cLogReporterPropCheat()
        : cLogSettingsCommand("logReporterProp", "*reporterName [-enabled bool] [-filter name] [-formatter name] "
                                                 "[-flush interval] [-synch bool]- set reporter props")
    {
    }
    void Execute(cIArguments& arguments) override
    {
        const char* const name = arguments.GetArgsExact(1)[0];
        const char* const* const enabledValue = arguments.GetSwitchArgsExact("enabled", 1);
        const bool hasEnabled = enabledValue != nullptr;
        const bool enabled = hasEnabled && mParser->EvaluateBool(enabledValue[0]);
        const char* const* const filter = arguments.GetSwitchArgsExact("filter", 1);
        const char* const* const formatter = arguments.GetSwitchArgsExact("formatter", 1);
        const char* const* const flushValue = arguments.GetSwitchArgsExact("flush", 1);
        const int32_t flush = flushValue ? mParser->EvaluateInt(flushValue[0]) : 0;
        const char* const* const synchValue = arguments.GetSwitchArgsExact("synch", 1);
        const bool synch = synchValue && mParser->EvaluateBool(synchValue[0]);
        if (!HasBackEnd(name)) {
            return;
        }
        nYXLog::cIService& log = Log();
        // Disabled before anything changes and enabled only once all is set,
        // so the reporter never writes with half its settings.
        if (hasEnabled && !enabled) {
            log.SetBackEndEnabled(name, false);
        }
        if (filter) {
            log.SetBackEndFilter(name, filter[0]);
        }
        if (formatter) {
            log.SetBackEndFormatter(name, formatter[0]);
        }
        if (flushValue) {
            log.SetBackEndFlushInterval(name, flush);
        }
        if (synchValue) {
            log.SetBackEndSynchronous(name, synch);
        }
        if (hasEnabled && enabled) {
            log.SetBackEndEnabled(name, true);
        }
    }
};

class cLogSettingsDumpCheat : public cLogSettingsCommand {
public:
    cLogSettingsDumpCheat()
        : cLogSettingsCommand("logSettings", "*filename - dump a list of the log configuration to the file.")
    {
    }
    void Execute(cIArguments& arguments) override
    {
        const cJBString path = InLogFolder(arguments.GetArgsExact(1)[0]);
        nYXLog::cIService& log = Log();
        const cJBAutoRefCount<cJBOFStream> stream(new cJBOFStream(path));
        log.DumpSettings(*stream);
    }
};

class cLogWindowCheat : public cLogSettingsCommand {
public:
    cLogWindowCheat() : cLogSettingsCommand("logWindow", "*reporterName - Create new log reporter window") {}
    void Execute(cIArguments& arguments) override
    {
        arguments.GetArgsExact(1);
        // Window reporters come from the log-window service, which this
        // system does not have: without it the command does nothing.
    }
};

// Registers the eleven commands, in their order, bound to the shared state.
void RegisterLogSettingsCommands(cIBaseParser* parser)
{
    nYXCommandParser::cICommand* const commands[] = {
        new cLogFileCheat(),          new cLogFilterCheat(),        new cLogFilterLevelCheat(),
        new cLogFormatterCheat(),     new cLogFormatterPresetCheat(), new cLogPresetCheat(),
        new cLogServiceLevelCheat(),  new cLogReporterLevelCheat(), new cLogReporterPropCheat(),
        new cLogSettingsDumpCheat(),  new cLogWindowCheat(),
    };
    parser->SetState(&QVLogParserState());
    for (nYXCommandParser::cICommand* const command : commands) {
        const cJBAutoRefCount<nYXCommandParser::cICommand> held(command);
        parser->RegisterCommand(command);
    }
    parser->SetState(nullptr);
}

void RunLogSettingsFile(const cJBString& path)
{
    QVRefreshLogParserState();
    try {
        QVLogSettingsParser()->ParseFile(path.ToChar(), 0);
    } catch (const cIYXExceptionBase& error) {
        cJBStd(8, "QVCheatSystem", 0).OutputFormatted("QVCheatSystem", 2, "%s", error.GetText());
    }
}

// Runs the first file of that name in the folders; false when none exists.
bool RunFirstLogSettingsFile(const std::vector<cJBString>& folders, const char* name)
{
    for (const cJBString& folder : folders) {
        cJBString path(folder);
        path.Append(name);
        if (cJBFile::Exists(path)) {
            RunLogSettingsFile(path);
            return true;
        }
    }
    return false;
}

} // namespace

cYXLogParserState& QVLogParserState()
{
    // Made on first use, not while the process initialises its statics, and
    // kept to the end: commands of both interpreters point at it.
    static cYXLogParserState* const state = new cYXLogParserState();
    return *state;
}

void QVRefreshLogParserState()
{
    cYXLogParserState& state = QVLogParserState();
    state.logService = nullptr;
    // The framework keeps the service, so the plain pointer stays good.
    if (const cJBAutoRefCount<nYXLog::cIService> log =
            QVFindService<nYXLog::cIService>(nYXLog::kServiceID_cService, nYXLog::kIID_cIService)) {
        state.logService = log;
    }
    state.logWindowService = nullptr;
    cJBString folder;
    if (QVGetDirectory(kQVDirLogs, folder)) {
        state.logFolder = folder;
    }
}

cIBaseParser* QVLogSettingsParser()
{
    static nYXCommandParser::cBaseParser* const parser = [] {
        auto* const made = new nYXCommandParser::cBaseParser();
        made->AddRef();
        made->Init(false);
        RegisterLogSettingsCommands(made);
        return made;
    }();
    return parser;
}

void QVLoadLogSettings()
{
    std::vector<cJBString> folders;
    QVGetDirectoryList(kQVDirDataConfig, folders);
    RunFirstLogSettingsFile(folders, "LogSettings.cheat");
    RunFirstLogSettingsFile(folders, "UserLogSettings.cheat");
}

void QVRegisterLogCheats(cIBaseParser* parser)
{
    if (!parser) {
        return;
    }
    QVRefreshLogParserState();
    RegisterLogSettingsCommands(parser);
}
