// The cheat system: lines typed by the player, completion, registration of
// cheats (testing cheats only while they are enabled), the common cheats and
// the start-up cheat files. What cheats log is caught by a back end of a real
// log service.

#include "QVCommon/QVCommon/QVCheatSystem.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Diagnostics/YXLogService.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;
using nYXCommandParser::cCommandT;
using nYXCommandParser::cError;
using nYXCommandParser::cIArguments;
using nYXCommandParser::cNullState;

namespace {

struct sLogEntry {
    std::string group;
    int32_t level;
    std::string message;
};

class cRecordingBackEnd : public nYXLog::cOutputBackEnd {
public:
    explicit cRecordingBackEnd(std::vector<sLogEntry>& entries) : mEntries(entries) {}
    void Write(const nYXLog::cIYXLogRecord& record) override
    {
        mEntries.push_back({record.GetGroup(), record.GetLevel(), record.GetMessage()});
    }

private:
    std::vector<sLogEntry>& mEntries;
};

// A cheat that traces "<name> <arguments>" each time it runs; "fail" throws
// the interpreter's error instead.
class cTraceCheat : public cCommandT<cNullState> {
public:
    cTraceCheat(const char* name, std::vector<std::string>& trace, const char* usage = nullptr, bool* destroyed = nullptr)
        : mName(name), mUsage(usage), mTrace(trace), mDestroyed(destroyed)
    {
    }
    ~cTraceCheat() override
    {
        if (mDestroyed) {
            *mDestroyed = true;
        }
    }

    const char* GetName() override { return mName.c_str(); }
    const char* GetUsage(int32_t) override { return mUsage; }
    void Execute(cIArguments& arguments) override
    {
        if (mName == "fail") {
            throw cError("broken cheat");
        }
        std::string text = mName;
        for (int32_t index = 1; index < arguments.GetArgCount(); ++index) {
            text += " ";
            text += arguments.GetArg(index);
        }
        mTrace.push_back(text);
    }

private:
    std::string mName;
    const char* mUsage;
    std::vector<std::string>& mTrace;
    bool* mDestroyed;
};

// A framework with a log service whose only back end records every entry, a
// property manager and an initialised cheat system.
struct sCheatWorld {
    sCheatWorld()
    {
        log = new nYXLog::cService();
        scope.Add(log);
        log->SetServiceRunning(true);
        log->AddBackEnd("Record", new cRecordingBackEnd(entries));
        log->SetBackEndSynchronous("Record", true);
        log->SetBackEndGroupLevel("Record", nYXLog::kNoGroup, nYXLog::kLogLevelAll);
        properties = new cYXPropertyManager();
        scope.Add(properties);
        cheats = new cQVCheatSystem();
        scope.Add(cheats);
        cheats->Init();
    }
    ~sCheatWorld()
    {
        cheats->Shutdown();
        log->Shutdown();
    }

    void Register(const char* name, const char* usage = nullptr)
    {
        cheats->RegisterCheat(new cTraceCheat(name, trace, usage));
    }

    std::vector<std::string> Messages(const char* group)
    {
        std::vector<std::string> messages;
        for (const sLogEntry& entry : entries) {
            if (entry.group == group) {
                messages.push_back(entry.message);
            }
        }
        return messages;
    }

    cFrameworkScope scope;
    nYXLog::cService* log = nullptr;
    cYXPropertyManager* properties = nullptr;
    cQVCheatSystem* cheats = nullptr;
    std::vector<sLogEntry> entries;
    std::vector<std::string> trace;
};

} // namespace

TEST(CheatSystem, LinesRunWithTheCommandWordsUnderscoresRemovedAndFailuresAreLogged)
{
    sCheatWorld world;
    world.Register("aging");
    world.Register("fail");

    EXPECT_TRUE(world.cheats->ExecuteCheat("AG_ING x_y"));
    EXPECT_TRUE(world.cheats->ExecuteCheat(""));
    EXPECT_TRUE(world.cheats->ExecuteCheat("   "));
    EXPECT_EQ(world.trace, (std::vector<std::string>{"aging x_y"}));
    EXPECT_TRUE(world.entries.empty());

    EXPECT_FALSE(world.cheats->ExecuteCheat("bogus x"));
    ASSERT_EQ(world.entries.size(), 1u);
    EXPECT_EQ(world.entries[0].group, "QVCheatSystem");
    EXPECT_EQ(world.entries[0].level, 2);
    EXPECT_EQ(world.entries[0].message, "ERROR IN CHEAT: Unknown command\n      in command 'bogus x'. "
                                        "OnErrorClearParserTempState called.\n with command bogus x\n");

    EXPECT_FALSE(world.cheats->ExecuteCheat("fail"));
    EXPECT_TRUE(world.cheats->ExecuteCheat("aging 1"));
    EXPECT_EQ(world.trace.back(), "aging 1");
}

TEST(CheatSystem, UnderscoresGoOnlyBeforeTheFirstBlank)
{
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"a_b_c", "abc"}, {"a_b c_d e_", "ab c_d e_"}, {" _x y", " _x y"}, {"_", ""}, {"", ""},
    };
    for (const auto& entry : cases) {
        EXPECT_STREQ(QVStripCheatUnderscores(entry.line).ToChar(), entry.expected) << entry.line;
    }
}

TEST(CheatSystem, LaterCheatOfOneNameRunsAndBothStayListed)
{
    sCheatWorld world;
    std::vector<std::string> firstTrace;
    world.cheats->RegisterCheat(new cTraceCheat("twin", firstTrace));
    world.Register("Twin");
    EXPECT_TRUE(world.cheats->ExecuteCheat("twin 2"));
    EXPECT_TRUE(firstTrace.empty());
    EXPECT_EQ(world.trace, (std::vector<std::string>{"Twin 2"}));

    std::vector<const char*> names;
    ASSERT_TRUE(world.cheats->FindCommands("tw", &names));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0], "twin");
    EXPECT_STREQ(names[1], "Twin");

    EXPECT_TRUE(world.cheats->UnregisterCheatByName("TWIN"));
    EXPECT_FALSE(world.cheats->UnregisterCheatByName("twin"));
    EXPECT_FALSE(world.cheats->ExecuteCheat("twin"));
}

TEST(CheatSystem, FindCommandsSkipsHiddenCommandsAndKeepsTheRegisteredCase)
{
    sCheatWorld world;
    world.Register("Logo");
    world.Register("lost", "*hidden");
    world.Register("other", "visible");
    std::vector<const char*> names;
    ASSERT_TRUE(world.cheats->FindCommands("LO", &names));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_STREQ(names[0], "Logo");

    names.clear();
    ASSERT_TRUE(world.cheats->FindCommands("", &names));
    EXPECT_EQ(names.size(), 2u);
    EXPECT_FALSE(world.cheats->FindCommands("lo", nullptr));
}

TEST(CheatSystem, AnswersItsOwnInterfacesOnly)
{
    sCheatWorld world;
    for (const uint32_t iid : {kIID_cIQVCheatSystem, kIID_cIYXSystemService, kIID_cIYXUnknown}) {
        void* answer = nullptr;
        ASSERT_TRUE(world.cheats->QueryInterface(iid, &answer)) << std::hex << iid;
        static_cast<cIYXUnknown*>(answer)->Release();
    }
    void* answer = nullptr;
    EXPECT_FALSE(world.cheats->QueryInterface(nYXCommandParser::kIID_cIBaseParser, &answer));

    const cJBAutoRefCount<cIQVCheatSystem> found = GetCheatSystem();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->AsParser(), static_cast<nYXCommandParser::cIBaseParser*>(world.cheats));
}

TEST(CheatSystem, TestingCheatsAreRegisteredOnlyWhileEnabled)
{
    sCheatWorld world;
    bool destroyed = false;
    QVRegisterTestingCheat(new cTraceCheat("tester", world.trace, nullptr, &destroyed));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(world.cheats->CommandExists("tester"));

    world.properties->SetProperty(ibasic_string("testingCheatsEnabled"), AnyBoolean(false));
    destroyed = false;
    QVRegisterTestingCheat(new cTraceCheat("tester", world.trace, nullptr, &destroyed));
    EXPECT_TRUE(destroyed);

    world.properties->SetProperty(ibasic_string("testingCheatsEnabled"), AnyBoolean(true));
    destroyed = false;
    QVRegisterTestingCheat(new cTraceCheat("tester", world.trace, nullptr, &destroyed));
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(world.cheats->ExecuteCheat("tester"));
    QVUnregisterTestingCheat("tester");
    EXPECT_TRUE(destroyed);
}

TEST(CheatSystem, CheatCommandCountsFromZeroAndAnswersTheCommandInterface)
{
    struct cOwnCheat : cIQVCheatSystem::cCheatCommand {
        void Execute(cIArguments&) override {}
        const char* GetName() override { return "own"; }
    };
    sCheatWorld world;
    auto* const cheat = new cOwnCheat();
    cheat->AddRef();
    world.cheats->RegisterCheat(cheat);
    EXPECT_EQ(cheat->GetParser(), static_cast<nYXCommandParser::cIBaseParser*>(world.cheats));
    EXPECT_EQ(cheat->GetUsage(0), nullptr);
    const uint32_t held = cheat->AddRef() - 1;
    cheat->Release();
    void* answer = nullptr;
    ASSERT_TRUE(cheat->QueryInterface(nYXCommandParser::kIID_cICommand, &answer));
    EXPECT_EQ(answer, static_cast<nYXCommandParser::cICommand*>(cheat));
    EXPECT_EQ(cheat->Release(), held);
    EXPECT_FALSE(cheat->QueryInterface(kIID_cIQVCheatSystem, &answer));
    EXPECT_FALSE(cheat->QueryInterface(kIID_cIYXUnknown, nullptr));
    EXPECT_TRUE(world.cheats->UnregisterCheat(cheat));
    EXPECT_EQ(cheat->Release(), 0u);
}

// ---- The common cheats ----------------------------------------------------------------------

TEST(CommonCheats, HelpListsTheVisibleCommandsSortedByName)
{
    sCheatWorld world;
    QVRegisterCommonCheats(world.cheats);
    world.Register("aging", "Ages everyone.");

    ASSERT_TRUE(world.cheats->ExecuteCheat("help"));
    const std::vector<std::string> lines = world.Messages("QVCheatSystem");
    ASSERT_GE(lines.size(), 2u);
    for (size_t index = 1; index < lines.size(); ++index) {
        EXPECT_LE(strcasecmp(lines[index - 1].c_str(), lines[index].c_str()), 0) << lines[index];
    }
    const std::string helpLine = "help                : [wildcard] [-all]  Logs this help output.\n";
    EXPECT_NE(std::find(lines.begin(), lines.end(), helpLine), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "aging               : Ages everyone.\n"), lines.end());
    for (const std::string& line : lines) {
        for (const char* const absent : {"run ", "gameVersion", "perfWin", "metricsReset", "assertResponse", "logFile", "logWindow"}) {
            EXPECT_EQ(line.find(absent), std::string::npos) << line;
        }
    }

    world.entries.clear();
    EXPECT_TRUE(world.cheats->ExecuteCheat("perf_Win -x 1 2"));
    EXPECT_TRUE(world.entries.empty());
}

TEST(CommonCheats, HelpStylesPatternsAndSwitches)
{
    sCheatWorld world;
    QVRegisterCommonCheats(world.cheats);
    const std::string longHelp =
        "help                : help [<nameOrPattern:string>]\n"
        "   Return help for all cheats, or all cheats matching the given pattern, or the\n"
        "   cheat with the given name. Options:\n"
        "   -all\n"
        "      Include the base parser commands as well as cheats.\n";

    EXPECT_TRUE(world.cheats->ExecuteCheat("help HELP"));
    EXPECT_EQ(world.Messages("QVCheatSystem"), (std::vector<std::string>{longHelp}));

    world.entries.clear();
    EXPECT_TRUE(world.cheats->ExecuteCheat("help h?lp -html"));
    EXPECT_EQ(world.Messages("QVCheatSystem"),
              (std::vector<std::string>{"help                : no description\n"}));

    world.entries.clear();
    EXPECT_TRUE(world.cheats->ExecuteCheat("help zzz"));
    EXPECT_TRUE(world.entries.empty());
    EXPECT_FALSE(world.cheats->ExecuteCheat("help zzz -all"));
    ASSERT_EQ(world.entries.size(), 1u);
    EXPECT_NE(world.entries[0].message.find("Unhandled switches:  all"), std::string::npos)
        << world.entries[0].message;

    world.entries.clear();
    EXPECT_FALSE(world.cheats->ExecuteCheat("help a b"));
    ASSERT_EQ(world.entries.size(), 1u);
    EXPECT_NE(world.entries[0].message.find("Expecting at most 1 arguments"), std::string::npos);
}

TEST(CommonCheats, HelpAloneShowsItsLongText)
{
    sCheatWorld world;
    world.cheats->RegisterCheat(new cTraceCheat("placeholder", world.trace, "*hidden"));
    QVRegisterCommonCheats(world.cheats);
    // Every command but help is hidden or unregistered again.
    for (int32_t index = world.cheats->GetCommandCount() - 1; index >= 0; --index) {
        nYXCommandParser::cICommand* const command = world.cheats->GetCommand(index);
        if (!QVIsHiddenCommand(command) && std::string(command->GetName()) != "help") {
            world.cheats->UnregisterCheat(command);
        }
    }
    EXPECT_TRUE(world.cheats->ExecuteCheat("help"));
    const std::vector<std::string> lines = world.Messages("QVCheatSystem");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("help                : help [<nameOrPattern:string>]\n", 0), 0u);
}

TEST(CommonCheats, RunTakesRootedPathsWithoutDotComponents)
{
    sCheatWorld world;
    QVRegisterCommonCheats(world.cheats);
    world.Register("aging");
    world.Register("fail");
    // The user's data lives below a folder whose name begins with a dot.
    const std::string folder = nQmTest::MakeTempFolder("run") + "/.local/cfg";
    ASSERT_EQ(0, std::system(("mkdir -p '" + folder + "'").c_str()));
    WriteFile(folder + "/a.cheat", "aging 1\nag_ing 2\nfail\naging 3\n");

    EXPECT_FALSE(world.cheats->ExecuteCheat(("run " + folder + "/a.cheat").c_str()));
    EXPECT_EQ(world.trace, (std::vector<std::string>{"aging 1", "aging 2"}));

    const struct {
        std::string path;
        const char* error;
    } refused[] = {
        {"cfg/a.cheat", "Path type not supported: cfg/a.cheat"},
        {folder + "/../cfg/a.cheat", "Path type not supported: "},
        {folder + "/./a.cheat", "Path type not supported: "},
        {folder + "/missing.cheat", "File not found"},
    };
    for (const auto& entry : refused) {
        world.entries.clear();
        EXPECT_FALSE(world.cheats->ExecuteCheat(("run " + entry.path).c_str())) << entry.path;
        ASSERT_EQ(world.entries.size(), 1u) << entry.path;
        EXPECT_NE(world.entries[0].message.find(entry.error), std::string::npos) << world.entries[0].message;
    }

    world.trace.clear();
    EXPECT_TRUE(world.cheats->ExecuteCheat(("run " + folder + "/a.cheat second").c_str()));
    EXPECT_TRUE(world.cheats->ExecuteCheat("run"));
    EXPECT_TRUE(world.trace.empty());
}

TEST(CommonCheats, GameVersionLogsOneLineInItsGroup)
{
    sCheatWorld world;
    QVRegisterCommonCheats(world.cheats);
    EXPECT_TRUE(world.cheats->ExecuteCheat("gameVersion"));
    const std::vector<std::string> lines = world.Messages("GameVersion");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" [ReleaseSRT Configuration "), std::string::npos) << lines[0];
}

TEST(CommonCheats, GraphicsCheatsComeThroughTheHook)
{
    static std::vector<std::string>* hookTrace = nullptr;
    sCheatWorld world;
    hookTrace = &world.trace;
    QVSetGraphicsCheatsHook([](nYXCommandParser::cIBaseParser* parser) {
        parser->RegisterCommand(new cTraceCheat("vsync", *hookTrace));
    });
    QVRegisterCommonCheats(world.cheats);
    QVSetGraphicsCheatsHook(nullptr);
    EXPECT_TRUE(world.cheats->ExecuteCheat("vsync on"));
    EXPECT_EQ(world.trace, (std::vector<std::string>{"vsync on"}));
}

// ---- Start-up files -------------------------------------------------------------------------

TEST(CheatSystem, StartupFilesRunInOrderAndAFailureEndsOnlyItsFile)
{
    const std::string install = MakeInstall("cheats", {"Res"});
    const cChildResult result = RunInChild([&] {
        sCheatWorld world;
        world.scope.AddSwitch("-ep0dir:" + install);
        const cJBAutoRefCount<cQVAppFW> application(NewApp());
        world.scope.FrameWork().SetApplication(application);
        if (!application->RegisterDirectoryTable()) {
            Trace("no layout");
            return 1;
        }
        world.Register("aging");
        world.Register("fail");
        // Without the files nothing runs and nothing is reported.
        QVRunStartupCheats();
        Trace("entries " + std::to_string(world.entries.size()));

        const std::string global = Folder(*application, kQVDirGlobalStartupCheat);
        const std::string user = Folder(*application, kQVDirUserStartupCheat);
        for (const std::string& path : {global, user}) {
            std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str());
        }
        WriteFile(global, "aging 1\naging 2\nfail\naging 4\n");
        WriteFile(user, "aging u\n");
        QVRunStartupCheats();
        for (const std::string& line : world.trace) {
            Trace(line);
        }
        Trace("entries " + std::to_string(world.entries.size()));
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.trace,
              (std::vector<std::string>{"entries 0", "aging 1", "aging 2", "aging u", "entries 1"}));
}
