#pragma once

// The log-settings commands: eleven commands that build the log service's
// configuration (filters, formatters, presets and reporters) from text. They
// run in a private interpreter that reads the log-settings files at start,
// and in the cheat system, so the console takes them too. Both sets work on
// one shared state.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Diagnostics/YXLogService.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

#include <cstdint>

// The state the log-settings commands work on: the log service and the log
// folder, refreshed before each file runs and when the commands are
// registered into another interpreter.
struct cYXLogParserState : nYXCommandParser::cState {
    static constexpr uint32_t kStateKind = 0x2d4a3f03;

    cYXLogParserState() { stateKind = kStateKind; }

    // Not owned: the framework keeps the service.
    nYXLog::cIService* logService = nullptr;
    // The log-window service; no service answers its id in this system.
    cIYXUnknown* logWindowService = nullptr;
    // "Logs/" in the user's data folder, with its trailing separator.
    cJBString logFolder;
};

// The process's shared state, made on first use and kept to the end.
cYXLogParserState& QVLogParserState();
// Looks the log service and the log folder up again.
void QVRefreshLogParserState();
// The interpreter that reads the log-settings files, made on first use with
// the eleven commands and kept to the end.
nYXCommandParser::cIBaseParser* QVLogSettingsParser();

// Runs the first "LogSettings.cheat", then the first "UserLogSettings.cheat",
// of the installed products' "Config/" folders. An error is logged and ends
// that file.
void QVLoadLogSettings();
// Refreshes the state and registers a second set of the eleven commands,
// bound to the same state, into the interpreter.
void QVRegisterLogCheats(nYXCommandParser::cIBaseParser* parser);
