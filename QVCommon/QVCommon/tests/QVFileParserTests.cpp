// The script file parser with the real directory watcher, in a temporary
// folder: one watcher per folder, a rewritten file marks the parser changed
// through the message server's queue, and Reparse parses every input again
// and announces it. Each test runs in a child process, since the message
// server is found once per process and kept.

#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Persist/YXPersistDirectoryWatcher.h"
#include "YXFrame/Persist/YXResManCOMDirector.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserDirector.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserFileParser.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace nQVCommonTest;
using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;
using nYXCommandParser::cBaseParser;
using nYXCommandParser::cCommandT;
using nYXCommandParser::cIArguments;
using nYXCommandParser::cIFileParser;
using nYXCommandParser::cNullState;

namespace {

int gWatchersMade = 0;

cIYXUnknown* NewCountedWatcher()
{
    ++gWatchersMade;
    return static_cast<cIYXPersistDirectoryWatcher*>(new cYXPersistDirectoryWatcher());
}

// "note <word>" traces the word.
class cNoteCommand : public cCommandT<cNullState> {
public:
    const char* GetName() override { return "note"; }
    void Execute(cIArguments& arguments) override { Trace(std::string("note ") + arguments.GetArg(1)); }
};

class cNoteParser : public cBaseParser {
public:
    bool Init(bool caseSensitive) override
    {
        const bool initialised = cBaseParser::Init(caseSensitive);
        RegisterCommand(new cNoteCommand());
        return initialised;
    }
    void OnParseComplete() override { nFrameworkTest::Trace("complete"); }
};

// Traces the type of every message it gets.
class cTypeRecorder : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override
    {
        Trace("message " + Hex(message->GetType()));
        return true;
    }
};

// Delivers posted messages until the condition holds or ten seconds pass.
bool DeliverUntil(cIYXMessageServer2* server, const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        server->ProcessPostedMessages();
        std::this_thread::yield();
    }
    return true;
}

// A framework whose class registry makes file parsers and counted watchers,
// with a message server; runs the body in a child and answers its trace.
std::vector<std::string> RunWithFileParser(const std::function<void(cIFileParser&, cYXMessageServer2&)>& body)
{
    const cChildResult result = RunInChild([&] {
        cFrameworkScope scope;
        YXRootCOMDirector()->AddDirector(YXResManCOMDirector());
        YXRootCOMDirector()->AddDirector(nYXCommandParser::GetDllCOMDirector());
        YXResManCOMDirector()->BindCls(kCLSID_cYXPersistDirectoryWatcher, NewCountedWatcher);
        auto* const server = new cYXMessageServer2();
        scope.Add(server);
        const cJBAutoRefCount<cTypeRecorder> listener(new cTypeRecorder());
        server->AddNotification(listener, nYXCommandParser::kMsgFileParserReparsed);

        void* made = nullptr;
        if (!scope.FrameWork().GetCOM()->GetClassObject(nYXCommandParser::kCLSID_cFileParser,
                                                       nYXCommandParser::kIID_cIFileParser, &made)) {
            Trace("no file parser");
            return 1;
        }
        cJBAutoRefCount<cIFileParser> parser(static_cast<cIFileParser*>(made));
        parser->Release();
        parser->Init();
        body(*parser, *server);
        parser->Shutdown();
        server->RemoveNotification(listener, nYXCommandParser::kMsgFileParserReparsed);
        return 0;
    });
    EXPECT_TRUE(result.exited);
    return result.trace;
}

} // namespace

TEST(FileParser, OneWatcherPerFolderAndAChangeMarksTheParserChanged)
{
    const std::string folder = nQmTest::MakeTempFolder("parse");
    WriteFile(folder + "/a.txt", "note a\n");
    WriteFile(folder + "/b.txt", "note b\n");
    const std::vector<std::string> trace = RunWithFileParser([&](cIFileParser& parser, cYXMessageServer2& server) {
        Trace(parser.SetParser(new cNoteParser(), false) ? "parser set" : "parser refused");
        parser.AddFile((folder + "/a.txt").c_str(), nYXCommandParser::kFileParserRequired |
                                                         nYXCommandParser::kFileParserWatchFolder);
        parser.AddFile((folder + "/b.txt").c_str(), nYXCommandParser::kFileParserWatchFolder);
        Trace("watchers " + std::to_string(gWatchersMade));
        Trace(parser.IsChanged() ? "changed" : "unchanged");
        Trace(parser.Reparse() ? "parsed" : "failed");
        Trace(parser.IsChanged() ? "changed" : "unchanged");

        WriteFile(folder + "/b.txt", "note b2\n");
        Trace(DeliverUntil(&server, [&] { return parser.IsChanged(); }) ? "changed" : "no change seen");
        Trace(parser.Reparse() ? "parsed" : "failed");
    });
    EXPECT_EQ(trace, (std::vector<std::string>{"parser set", "watchers 1", "changed", "note a", "note b", "complete",
                                               "message 4b3bc675", "parsed", "unchanged", "changed", "note a",
                                               "note b2", "complete", "message 4b3bc675", "parsed"}));
}

TEST(FileParser, FailingRequiredFileSkipsTheCompletionButStillAnnounces)
{
    const std::string folder = nQmTest::MakeTempFolder("parse");
    WriteFile(folder + "/good.txt", "note good\n");
    WriteFile(folder + "/bad.txt", "bogus\n");
    const std::vector<std::string> trace = RunWithFileParser([&](cIFileParser& parser, cYXMessageServer2&) {
        parser.SetParser(new cNoteParser(), false);
        parser.AddFile((folder + "/bad.txt").c_str(), 0);
        parser.AddFile((folder + "/good.txt").c_str(), nYXCommandParser::kFileParserRequired);
        Trace(parser.Reparse() ? "optional failure: true" : "optional failure: false");
        parser.AddFile((folder + "/missing.txt").c_str(), nYXCommandParser::kFileParserRequired);
        Trace(parser.Reparse() ? "required failure: true" : "required failure: false");

        Trace(parser.SetParser(nullptr, false) ? "null taken" : "null refused");
        Trace(parser.GetParser() ? "parser kept" : "no parser");
        parser.SetChanged(true);
        Trace(parser.Reparse() ? "true" : "false");
        Trace(parser.IsChanged() ? "changed" : "unchanged");
    });
    EXPECT_EQ(trace, (std::vector<std::string>{"note good", "complete", "message 4b3bc675", "optional failure: true",
                                               "note good", "message 4b3bc675", "required failure: false",
                                               "null refused", "no parser", "true", "unchanged"}));
}
