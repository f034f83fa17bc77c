// The log-settings commands against a log service double that records what
// it is asked, and the log-settings files in a scratch install with the real
// log service.

#include "QVCommon/QVCommon/QVLogCheats.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/QVCheatSystem.h"
#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

// Records every configuring call as one line; knows the back ends named in
// mBackEnds.
class cRecordingLog : public cJBUnknownT<cJBCountOf<cJBSystemService>, nYXLog::cIService> {
public:
    cRecordingLog() : cJBUnknownT(nYXLog::kServiceID_cService, nYXLog::kServicePriority_cService) {}

    const char* GetLevelName(int32_t level) override { return nYXLog::GetLevelName(level); }
    int32_t GetLevelFromName(const char* text) override { return nYXLog::GetLevelFromName(text); }
    void AddPreset(const char* name, const char* format) override { Note("AddPreset", name, format); }
    void AddFormatter(const char* name) override { Note("AddFormatter", name); }
    void SetFormatterPreset(const char* formatter, int32_t level, const char* preset) override
    {
        Note("SetFormatterPreset", formatter, std::to_string(level), preset);
    }
    void SetServiceLevel(int32_t level) override { Note("SetServiceLevel", std::to_string(level)); }
    bool SetFilterGroupLevel(const char* pattern, const char* group, int32_t level) override
    {
        Note("SetFilterGroupLevel", pattern, group, std::to_string(level));
        return true;
    }
    void AddFilter(const char* name) override { Note("AddFilter", name); }
    bool AddBackEnd(const char*, nYXLog::cIOutputBackEnd*) override { return false; }
    bool GetBackEnd(const char* name, nYXLog::cIOutputBackEnd** out) override
    {
        *out = nullptr;
        return mBackEnds.count(name) != 0;
    }
    bool RemoveBackEnd(const char*) override { return false; }
    void RemoveAllBackEnds() override {}
    void SetBackEndEnabled(const char* name, bool enabled) override
    {
        Note("SetBackEndEnabled", name, enabled ? "true" : "false");
    }
    void SetBackEndFilter(const char* name, const char* filter) override { Note("SetBackEndFilter", name, filter); }
    void SetBackEndFormatter(const char* name, const char* formatter) override
    {
        Note("SetBackEndFormatter", name, formatter);
    }
    void SetBackEndFlushInterval(const char* name, int32_t interval) override
    {
        Note("SetBackEndFlushInterval", name, std::to_string(interval));
    }
    void SetBackEndSynchronous(const char* name, bool synchronous) override
    {
        Note("SetBackEndSynchronous", name, synchronous ? "true" : "false");
    }
    bool SetBackEndGroupLevel(const char* pattern, const char* group, int32_t level) override
    {
        Note("SetBackEndGroupLevel", pattern, group, std::to_string(level));
        return true;
    }
    bool AddStreamBackEnd(const char*, cIYXOStream*) override { return false; }
    bool AddFileBackEnd(const char* name, const char* path, bool append, bool openOnFirstEntry) override
    {
        Note("AddFileBackEnd", name, path, std::string(append ? "append" : "new") + (openOnFirstEntry ? " lazy" : ""));
        return true;
    }
    void TimestampFileName(cIYXString& path) override
    {
        std::string text = path.ToChar();
        text.insert(text.rfind('.'), "_STAMP");
        path.FromChar(text.c_str());
    }
    bool DumpSettings(cIYXOStream&) override
    {
        Note("DumpSettings");
        return true;
    }
    void EnumGroupNames(tGroupNameCallback, void*) override {}
    void SetFrameNumber(int32_t) override {}
    bool IsLogging(const char*, int32_t) override { return true; }
    void Log(const char*, int32_t, const char* group, int32_t level, const char* format, va_list* arguments) override
    {
        char text[2048] = {};
        if (arguments) {
            va_list copy;
            va_copy(copy, *arguments);
            vsnprintf(text, sizeof text, format, copy);
            va_end(copy);
        } else {
            snprintf(text, sizeof text, "%s", format);
        }
        mLogged.push_back(std::string(group) + " " + std::to_string(level) + " " + text);
    }
    void UpdateBackEnds() override {}

    void Note(const std::string& operation, const std::string& a = "", const std::string& b = "",
              const std::string& c = "")
    {
        std::string line = operation;
        for (const std::string* const part : {&a, &b, &c}) {
            if (!part->empty()) {
                line += " " + *part;
            }
        }
        mCalls.push_back(line);
    }

    std::set<std::string> mBackEnds;
    std::vector<std::string> mCalls;
    std::vector<std::string> mLogged;
};

// A cheat system with the log-settings commands over the recording log.
struct sLogCheatWorld {
    sLogCheatWorld()
    {
        log = new cRecordingLog();
        scope.Add(log);
        log->SetServiceRunning(true);
        cheats = new cQVCheatSystem();
        scope.Add(cheats);
        cheats->Init();
        QVRegisterLogCheats(cheats);
        QVLogParserState().logFolder = "/logs/";
    }
    ~sLogCheatWorld()
    {
        cheats->Shutdown();
        QVLogParserState().logService = nullptr;
    }

    bool Run(const char* line)
    {
        log->mCalls.clear();
        log->mLogged.clear();
        return cheats->ExecuteCheat(line);
    }

    cFrameworkScope scope;
    cRecordingLog* log = nullptr;
    cQVCheatSystem* cheats = nullptr;
};

} // namespace

TEST(LogCheats, LevelNamesAreFoundAnywhereInTheArgument)
{
    sLogCheatWorld world;
    const struct {
        const char* line;
        const char* call;
    } cases[] = {
        {"logServiceLevel LOG_DEBUG", "SetServiceLevel 6"},
        {"logServiceLevel infoAndAll", "SetServiceLevel 5"},
        {"logServiceLevel none", "SetServiceLevel 0"},
        {"logFilterLevel f* Sound error", "SetFilterGroupLevel f* Sound 2"},
        {"logReporterLevel r1 QVCheatSystem ALL", "SetBackEndGroupLevel r1 QVCheatSystem 7"},
        {"logFormatterPreset Console Bare WARNING", "SetFormatterPreset Console 3 Bare"},
        {"logPreset Bare %M", "AddPreset Bare %M"},
        {"logFilter f", "AddFilter f"},
        {"log_Formatter F", "AddFormatter F"},
    };
    for (const auto& entry : cases) {
        EXPECT_TRUE(world.Run(entry.line)) << entry.line;
        EXPECT_EQ(world.log->mCalls, (std::vector<std::string>{entry.call})) << entry.line;
    }

    EXPECT_FALSE(world.Run("logServiceLevel warn"));
    EXPECT_TRUE(world.log->mCalls.empty());
    ASSERT_EQ(world.log->mLogged.size(), 1u);
    EXPECT_EQ(world.log->mLogged[0].rfind("QVCheatSystem 2 ERROR IN CHEAT: unknown log level warn", 0), 0u)
        << world.log->mLogged[0];

    EXPECT_FALSE(world.Run("logFilter"));
    EXPECT_FALSE(world.Run("logPreset a b c"));
}

TEST(LogCheats, ReporterPropertiesDisableFirstAndEnableLast)
{
    sLogCheatWorld world;
    world.log->mBackEnds = {"r1"};
    EXPECT_TRUE(world.Run("logReporterProp r1 -enabled false -filter f"));
    EXPECT_EQ(world.log->mCalls, (std::vector<std::string>{"SetBackEndEnabled r1 false", "SetBackEndFilter r1 f"}));

    EXPECT_TRUE(world.Run("logReporterProp r1 -synch 1 -flush 2.6 -formatter F -filter g -enabled true"));
    EXPECT_EQ(world.log->mCalls,
              (std::vector<std::string>{"SetBackEndFilter r1 g", "SetBackEndFormatter r1 F",
                                        "SetBackEndFlushInterval r1 3", "SetBackEndSynchronous r1 true",
                                        "SetBackEndEnabled r1 true"}));

    EXPECT_TRUE(world.Run("logReporterProp nobody -enabled false -filter f"));
    EXPECT_TRUE(world.log->mCalls.empty());
}

TEST(LogCheats, LogFilePathsAndExistingReporters)
{
    sLogCheatWorld world;
    world.log->mBackEnds = {"taken"};
    const struct {
        const char* line;
        const char* call;
    } cases[] = {
        {"logFile r t.log", "AddFileBackEnd r /logs/t.log new"},
        {"logFile r /home/u/.x/t.log -append true", "AddFileBackEnd r /home/u/.x/t.log append"},
        {"logFile r /a/../t.log", "AddFileBackEnd r /logs//a/../t.log new"},
        {"logFile r /a/./t.log -openOnFirstEntry 1", "AddFileBackEnd r /logs//a/./t.log new lazy"},
        {"logFile r t.log -timestamp true", "AddFileBackEnd r /logs/t_STAMP.log new"},
        {"logFile r t.log -timestampFilename true", "AddFileBackEnd r /logs/t.log new"},
        {"logSettings s.txt", "DumpSettings"},
    };
    // The settings listing goes to a real file behind the log folder.
    QVLogParserState().logFolder = (nQmTest::MakeTempFolder("logs") + "/").c_str();
    const std::string folder = QVLogParserState().logFolder.ToChar();
    for (const auto& entry : cases) {
        EXPECT_TRUE(world.Run(entry.line)) << entry.line;
        std::string expected = entry.call;
        const size_t logs = expected.find("/logs/");
        if (logs != std::string::npos) {
            expected.replace(logs, 6, folder);
        }
        EXPECT_EQ(world.log->mCalls, (std::vector<std::string>{expected})) << entry.line;
    }
    EXPECT_TRUE(world.Run("logFile taken other.log -append true"));
    EXPECT_TRUE(world.log->mCalls.empty());
    EXPECT_TRUE(world.Run("logWindow w"));
    EXPECT_TRUE(world.log->mCalls.empty());

    std::vector<const char*> names;
    world.cheats->FindCommands("log", &names);
    EXPECT_TRUE(names.empty());
}

TEST(LogCheats, OnlyTheFirstSettingsFileRunsAndItsReporterWritesIntoTheLogsFolder)
{
    const std::string base = MakeInstall("base", {"Res", "Res/Config"});
    const std::string edition = MakeInstall("edition", {"Res", "Res/Config"});
    const cChildResult result = RunInChild([&] {
        cFrameworkScope scope;
        scope.AddSwitch("-ep0dir:" + base);
        scope.AddSwitch("-ep7dir:" + edition);
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        scope.FrameWork().SetApplication(application);
        if (!application->RegisterDirectoryTable()) {
            Trace("no layout");
            return 1;
        }
        auto* const log = new nYXLog::cService();
        scope.Add(log);
        log->SetServiceRunning(true);
        auto* const cheats = new cQVCheatSystem();
        scope.Add(cheats);
        cheats->Init();

        const std::vector<std::string> configs = Folders(*application, kQVDirDataConfig);
        if (configs.size() != 2) {
            Trace("config folders " + std::to_string(configs.size()));
            return 1;
        }
        WriteFile(configs[0] + "LogSettings.cheat", "logFile r1 t.log\nlogReporterLevel r1 QVCheatSystem ALL\n");
        WriteFile(configs[1] + "LogSettings.cheat", "logFile r2 u.log\n");
        WriteFile(configs[1] + "UserLogSettings.cheat", "logFile r3 v.log\nbogus\nlogFile r4 w.log\n");
        QVLoadLogSettings();
        for (const char* const name : {"r1", "r2", "r3", "r4"}) {
            nYXLog::cIOutputBackEnd* backEnd = nullptr;
            const bool found = log->GetBackEnd(name, &backEnd);
            if (backEnd) {
                backEnd->Release();
            }
            Trace(std::string(name) + (found ? " made" : " absent"));
        }
        cheats->ExecuteCheat("nosuchcheat 1");
        cheats->Shutdown();
        log->Shutdown();
        const std::string logs = Folder(*application, kQVDirLogs);
        const std::string text = ReadFile(logs + "t.log");
        Trace(text.find("ERROR IN CHEAT: Unknown command") != std::string::npos ? "logged" : "not logged: " + text);
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.trace, (std::vector<std::string>{"r1 made", "r2 absent", "r3 made", "r4 absent", "logged"}));
}
