// The log service: levels, filters by group and level, back ends and their
// configuration, numbering, nesting, cutting of long messages, time-stamped
// file names, the settings dump and the output thread's shutdown.

#include "YXFrame/Dranny/Diagnostics/tests/DiagnosticsTestSupport.h"

#include "YXFrame/Dranny/Diagnostics/YXLogService.h"
#include "platform/tests/PlatformTestClock.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace nYXLog;
using nDiagnosticsTest::cCallbackBackEnd;
using nDiagnosticsTest::cCaptureStream;
using nDiagnosticsTest::cServiceScope;

namespace {

void LogF(cIService& service, const char* group, int32_t level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    service.Log("Game.cpp", 12, group, level, format, &arguments);
    va_end(arguments);
}

// A service whose only back end prints the bare message of every record.
struct MessageOnlyFixture : ::testing::Test {
    MessageOnlyFixture()
    {
        capture = service.AddOpenCapture("Out");
        service->AddPreset("Bare", "%M|");
        service->SetFormatterPreset("Out", kLogLevelAll, "Bare");
    }

    cServiceScope service;
    cCaptureStream* capture = nullptr;
};

} // namespace

TEST(LogLevels, NamesAreFoundAnywhereInTheTextInTheirOrder)
{
    const struct {
        const char* text;
        int32_t level;
    } cases[] = {
        {"warning", 3}, {"Information", 5}, {"ALLOC", 7}, {"", -1}, {"Trace", -1}, {"no error", 2}, {"none", 0},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(GetLevelFromName(entry.text), entry.level) << entry.text;
    }
    EXPECT_EQ(GetLevelFromName(nullptr), -1);
    EXPECT_STREQ(GetLevelName(1), "");
    EXPECT_STREQ(GetLevelName(9), "");
    EXPECT_STREQ(GetLevelName(4), "ALWAYS");
}

TEST(LogFilter, AnyGroupComesFirstAndUnknownGroupsTakeTheNoGroupLevel)
{
    cYXLogFilterGroupLevels filter;
    filter.SetGroupLevel("anygroup", 4);
    filter.SetGroupLevel("Sound", 6);
    cYXLogRecord record;
    record.Set(kLogLevelDebug, "Sound", "", 0, 0, 0, 0, 0, 0, 0, nullptr, 0);
    EXPECT_FALSE(filter.Accepts(record));
    filter.SetGroupLevel("AnyGroup", 7);
    EXPECT_TRUE(filter.Accepts(record));
    EXPECT_TRUE(filter.IsLoggable(record));

    // Group entries match exactly; "sound" has none and NoGroup is NONE.
    record.Set(kLogLevelError, "sound", "", 0, 0, 0, 0, 0, 0, 0, nullptr, 0);
    EXPECT_FALSE(filter.Accepts(record));
    filter.SetGroupLevel("NOGROUP", 2);
    EXPECT_TRUE(filter.Accepts(record));

    cJBAutoRefCount<cIYXLogFilter> copy(filter.Clone());
    EXPECT_TRUE(copy->GetName().IsEmpty());
    EXPECT_TRUE(copy->Accepts(record));
}

TEST(LogService, NewStreamBackEndWritesNothingUntilItsNoGroupLevelIsSet)
{
    cServiceScope service;
    auto* const stream = new cCaptureStream();
    ASSERT_TRUE(service->AddStreamBackEnd("Console", stream));
    EXPECT_FALSE(service->IsLogging("Sound", kLogLevelError));
    LogF(*service, "Sound", kLogLevelError, "lost %d", 1);
    EXPECT_EQ(stream->mText, "");

    EXPECT_TRUE(service->SetBackEndGroupLevel("console", kNoGroup, kLogLevelAll));
    LogF(*service, "Sound", kLogLevelDebug, "found %d", 2);
    EXPECT_NE(stream->mText.find("found 2"), std::string::npos);
    EXPECT_NE(stream->mText.find("DEBUG Sound"), std::string::npos);
}

TEST_F(MessageOnlyFixture, ServiceLevelStopsMessagesBeforeAnyBackEnd)
{
    service->SetServiceLevel(kLogLevelWarning);
    LogF(*service, "G", kLogLevelInfo, "info");
    LogF(*service, "G", kLogLevelWarning, "warning");
    EXPECT_EQ(capture->mText, "warning|");
}

TEST_F(MessageOnlyFixture, BackEndNamesAreUniqueWithoutRegardToCase)
{
    EXPECT_FALSE(service->AddStreamBackEnd("OUT", new cCaptureStream()));
    cIOutputBackEnd* found = nullptr;
    ASSERT_TRUE(service->GetBackEnd("oUt", &found));
    EXPECT_TRUE(found->IsEnabled());
    found->Release();
    EXPECT_TRUE(service->RemoveBackEnd("out"));
    EXPECT_FALSE(service->GetBackEnd("Out", &found));
}

TEST_F(MessageOnlyFixture, UnknownFormatterOrFilterNamesSilenceOrOpenTheBackEnd)
{
    service->SetBackEndFormatter("Out", "Missing");
    LogF(*service, "G", kLogLevelError, "gone");
    EXPECT_EQ(capture->mText, "");

    // Back with a formatter, but without a filter every record passes.
    service->AddFormatter("Plain");
    service->SetFormatterPreset("Plain", kLogLevelAll, "Bare");
    service->SetBackEndFormatter("Out", "Plain");
    service->SetBackEndGroupLevel("Out", kNoGroup, kLogLevelNone);
    LogF(*service, "G", kLogLevelError, "filtered");
    service->SetBackEndFilter("Out", "Missing");
    LogF(*service, "G", kLogLevelError, "open");
    EXPECT_EQ(capture->mText, "open|");
}

TEST_F(MessageOnlyFixture, NamedFilterIsSharedByTheBackEndOfThatName)
{
    service->AddFilter("Quiet");
    EXPECT_TRUE(service->SetFilterGroupLevel("Qu*", "Audio", kLogLevelError));
    EXPECT_FALSE(service->SetFilterGroupLevel("Loud*", "Audio", kLogLevelError));
    service->SetBackEndFilter("Out", "quiet");
    LogF(*service, "Audio", kLogLevelWarning, "dropped");
    LogF(*service, "Audio", kLogLevelError, "kept");
    LogF(*service, "Video", kLogLevelError, "no group level");
    EXPECT_EQ(capture->mText, "kept|");
}

TEST_F(MessageOnlyFixture, LongMessagesAreCutTo1024Characters)
{
    const std::string longText(3000, 'x');
    LogF(*service, "G", kLogLevelError, "%s", longText.c_str());
    EXPECT_EQ(capture->mText, std::string(1024, 'x') + "|");

    capture->mText.clear();
    // Without an argument list the text is not formatted.
    service->Log(nullptr, 0, "G", kLogLevelError, "100% raw", nullptr);
    EXPECT_EQ(capture->mText, "100% raw|");
}

TEST(LogService, NestedLogFromABackEndIsDroppedAndRecordNumbersStayConsecutive)
{
    cServiceScope service;
    std::vector<int32_t> numbers;
    cIService* const logger = &*service;
    auto* const backEnd = new cCallbackBackEnd([&](const cIYXLogRecord& record) {
        numbers.push_back(record.GetRecordNumber());
        logger->Log(nullptr, 0, "Inner", kLogLevelError, "from inside", nullptr);
    });
    ASSERT_TRUE(service->AddBackEnd("Echo", backEnd));
    service->SetBackEndGroupLevel("Echo", kNoGroup, kLogLevelAll);
    service->Log(nullptr, 0, "G", kLogLevelError, "one", nullptr);
    service->Log(nullptr, 0, "G", kLogLevelDebug, "two", nullptr);
    // Not logged at all: no number is used up.
    service->SetServiceLevel(kLogLevelError);
    service->Log(nullptr, 0, "G", kLogLevelDebug, "three", nullptr);
    service->Log(nullptr, 0, "G", kLogLevelError, "four", nullptr);
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3}));
}

TEST(LogService, BackEndThatThrowsDoesNotStopTheOthers)
{
    cServiceScope service;
    auto* const thrower = new cCallbackBackEnd([](const cIYXLogRecord&) { throw std::runtime_error("broken"); });
    ASSERT_TRUE(service->AddBackEnd("Broken", thrower));
    service->SetBackEndGroupLevel("Broken", kNoGroup, kLogLevelAll);
    cCaptureStream* const capture = service.AddOpenCapture("Out");
    service->Log(nullptr, 0, "G", kLogLevelError, "still here", nullptr);
    EXPECT_NE(capture->mText.find("still here"), std::string::npos);
}

TEST_F(MessageOnlyFixture, StreamThatFailsDisablesItsBackEnd)
{
    capture->mFailWrites = true;
    LogF(*service, "G", kLogLevelError, "lost");
    cIOutputBackEnd* found = nullptr;
    ASSERT_TRUE(service->GetBackEnd("Out", &found));
    EXPECT_FALSE(found->IsEnabled());
    found->Release();
}

TEST(LogBackEnd, FlushesOnTheFirstWriteThenEveryIntervalAndAlwaysForIntervalZero)
{
    const struct {
        int32_t interval;
        std::vector<int> flushedAfter;
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7}},
        {3, {1, 1, 1, 2, 2, 2, 3}},
        {0, {1, 2, 3, 4, 5, 6, 7}},
        {-2, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& entry : cases) {
        cServiceScope service;
        cCaptureStream* const capture = service.AddOpenCapture("Out");
        service->SetBackEndFlushInterval("Out", entry.interval);
        std::vector<int> flushed;
        for (size_t write = 0; write < entry.flushedAfter.size(); ++write) {
            service->Log(nullptr, 0, "G", kLogLevelError, "x", nullptr);
            flushed.push_back(capture->mFlushes);
        }
        EXPECT_EQ(flushed, entry.flushedAfter) << "interval " << entry.interval;
    }
}

TEST(LogBackEnd, FileBackEndOpensOnFirstEntryAndReopenStartsTheFileAgain)
{
    const std::string folder = nQmTest::MakeTempFolder("logfile");
    const std::string path = folder + "/Game.log";
    cServiceScope service;
    auto* const file = new cYXLogFileOutputBackEnd("File", path.c_str(), false, true);
    ASSERT_TRUE(service->AddBackEnd("File", file));
    service->SetBackEndGroupLevel("File", kNoGroup, kLogLevelAll);
    service->AddPreset("Bare", "%M\n");
    service->SetFormatterPreset("File", kLogLevelAll, "Bare");
    EXPECT_EQ(nDiagnosticsTest::ReadFile(path), "");

    service->Log(nullptr, 0, "G", kLogLevelError, "first", nullptr);
    service->Log(nullptr, 0, "G", kLogLevelError, "second", nullptr);
    EXPECT_EQ(nDiagnosticsTest::ReadFile(path), "first\nsecond\n");

    file->Reopen();
    service->Log(nullptr, 0, "G", kLogLevelError, "third", nullptr);
    EXPECT_EQ(nDiagnosticsTest::ReadFile(path), "third\n");

    // Appending keeps what is there.
    EXPECT_TRUE(service->AddFileBackEnd("More", path.c_str(), true, false));
    service->SetBackEndGroupLevel("More", kNoGroup, kLogLevelAll);
    service->SetFormatterPreset("More", kLogLevelAll, "Bare");
    service->SetBackEndEnabled("File", false);
    service->Log(nullptr, 0, "G", kLogLevelError, "fourth", nullptr);
    EXPECT_EQ(nDiagnosticsTest::ReadFile(path), "third\nfourth\n");
}

TEST(LogBackEnd, DebuggerBackEndNeverWrites)
{
    cServiceScope service;
    auto* const stream = new cCaptureStream();
    ASSERT_TRUE(service->AddBackEnd("Debugger", new cYXLogDebuggerOutputBackEnd("Debugger", stream)));
    service->SetBackEndGroupLevel("Debugger", kNoGroup, kLogLevelAll);
    service->Log(nullptr, 0, "G", kLogLevelError, "hidden", nullptr);
    EXPECT_EQ(stream->mText, "");
}

TEST(LogBackEnd, CaptionKeepsTheFirst80CharactersOnOneLineUntilAWindowExists)
{
    cServiceScope service;
    auto* const caption = new cW32CaptionOutputBackEnd("AppTitleBar");
    ASSERT_TRUE(service->AddBackEnd("AppTitleBar", caption));
    service->SetBackEndGroupLevel("AppTitleBar", kNoGroup, kLogLevelAll);
    service->AddPreset("Bare", "%M");
    service->SetFormatterPreset("AppTitleBar", kLogLevelAll, "Bare");
    const std::string message = "line one\n" + std::string(200, 'c');
    service->Log(nullptr, 0, "G", kLogLevelError, message.c_str(), nullptr);
    service->UpdateBackEnds();
    const cJBString pending = caption->GetPendingCaption();
    EXPECT_EQ(std::string(pending.ToChar()), ("line one " + std::string(200, 'c')).substr(0, 80));
}

TEST(LogService, TimestampFileNameInsertsTheStartStampBeforeTheExtension)
{
    cServiceScope service;
    const struct {
        const char* path;
        const char* base;
        const char* ending;
    } cases[] = {
        {"Game.log", "Game ", ".000.log"},
        {"Logs/Load.txt", "Logs/Load ", ".000.txt"},
        {"Plain", "Plain ", ".000."},
    };
    for (const auto& entry : cases) {
        cJBString path(entry.path);
        service->TimestampFileName(path);
        const std::string text = path.ToChar();
        const std::string base = entry.base;
        const std::string ending = entry.ending;
        ASSERT_GT(text.size(), base.size() + ending.size()) << text;
        EXPECT_EQ(text.substr(0, base.size()), base);
        EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
        EXPECT_TRUE(nDiagnosticsTest::IsStamp(text.substr(base.size(), text.size() - base.size() - ending.size())))
            << text;
    }
}

TEST_F(MessageOnlyFixture, DumpSettingsWritesTheCommandsThatRebuildTheConfiguration)
{
    service->AddFilter("Extra");
    service->SetFilterGroupLevel("Extra", "Audio", kLogLevelWarning);
    service->SetBackEndFlushInterval("Out", 4);
    cCaptureStream dump;
    EXPECT_TRUE(service->DumpSettings(dump));
    const std::string& text = dump.mText;
    const char* const expectedLines[] = {
        "\n# Group Names --------------\n\n",
        "# Audio\n",
        "logPreset DebugFormat \"#%r %t %f %L %G\\n%F\\n%M\\n\"\n",
        "logPreset Bare \"%M|\"\n",
        "logFormatter Default\n",
        "logFormatterPreset Default DebugFormatNoFilename DEBUG\n",
        "logFormatterPreset Default DebugFormat ERROR\n",
        "logFormatterPreset Out Bare INFO\n",
        "logFilter Extra\n",
        "logFilterLevel Extra AnyGroup ALL\n",
        "logFilterLevel Extra NoGroup NONE\n",
        "logFilterLevel Extra Audio WARNING\n",
        "logFilterLevel Out NoGroup ALL\n",
        ("\n# Reporters --------------\n\n"
         "logReporterProp Out -formatter Out -filter Out -flush 4 -synch false -enabled true\n"),
    };
    for (const char* line : expectedLines) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // The special group names are never recorded.
    EXPECT_EQ(text.find("# NoGroup"), std::string::npos);
}

TEST(LogService, EnumGroupNamesVisitsEveryGroupLogged)
{
    cServiceScope service;
    service->Log(nullptr, 0, "Physics", kLogLevelError, "unseen", nullptr);
    std::vector<std::string> names;
    service->EnumGroupNames(
        [](void* context, const char* name) { static_cast<std::vector<std::string>*>(context)->push_back(name); },
        &names);
    EXPECT_EQ(names, std::vector<std::string>{"Physics"});
}

TEST(LogService, ShutdownRightAfterCreationEndsTheOutputThread)
{
    // The wake-up used to be lost when it came before the thread waited, and
    // Shutdown then waited for the thread forever.
    for (int round = 0; round < 5; ++round) {
        nPlatformTest::ManualClock clock;
        auto* const service = new cService(&clock);
        service->AddRef();
        EXPECT_TRUE(service->Shutdown());
        EXPECT_EQ(service->Release(), 0u);
    }
}

TEST(LogService, ShutdownEmptiesTheListsAndLoggingGoesOnSafely)
{
    cServiceScope service;
    cCaptureStream* const capture = service.AddOpenCapture("Out");
    capture->AddRef();
    service->Shutdown();
    service->Log(nullptr, 0, "G", kLogLevelError, "after", nullptr);
    EXPECT_EQ(capture->mText, "");
    cIOutputBackEnd* found = nullptr;
    EXPECT_FALSE(service->GetBackEnd("Out", &found));
    capture->Release();
}

TEST(LogService, ThreadsLoggingAtOnceGetEveryNumberOnce)
{
    cServiceScope service;
    std::vector<int32_t> numbers;
    auto* const backEnd =
        new cCallbackBackEnd([&](const cIYXLogRecord& record) { numbers.push_back(record.GetRecordNumber()); });
    ASSERT_TRUE(service->AddBackEnd("Count", backEnd));
    service->SetBackEndGroupLevel("Count", kNoGroup, kLogLevelAll);
    const auto logMany = [&] {
        for (int index = 0; index < 200; ++index) {
            LogF(*service, "Worker", kLogLevelInfo, "message %d", index);
        }
    };
    std::thread first(logMany);
    std::thread second(logMany);
    first.join();
    second.join();
    // Every back end call happens under the service's list lock, so the
    // plain vector needs no lock of its own.
    std::sort(numbers.begin(), numbers.end());
    ASSERT_EQ(numbers.size(), 400u);
    for (size_t index = 0; index < numbers.size(); ++index) {
        EXPECT_EQ(numbers[index], static_cast<int32_t>(index + 1));
    }
}

TEST(LogService, InitJoinsTheTickListWhoseCountBecomesTheFrameNumber)
{
    cYXFramework frameWork;
    YXSetFrameWork(&frameWork);
    {
        cServiceScope service;
        cCaptureStream* const capture = service.AddOpenCapture("Out");
        service->AddPreset("Frame", "%f|");
        service->SetFormatterPreset("Out", kLogLevelAll, "Frame");
        ASSERT_TRUE(frameWork.AddSystemService(&*service));
        EXPECT_TRUE(service->Init());
        EXPECT_TRUE(service->Init());
        frameWork.EnableTick(true);
        frameWork.OnTick(41);
        service->Log(nullptr, 0, "G", kLogLevelError, "m", nullptr);
        service->SetFrameNumber(7);
        service->Log(nullptr, 0, "G", kLogLevelError, "m", nullptr);
        EXPECT_EQ(capture->mText, "41|7|");
        // Shutdown leaves the tick list: later ticks do not reach it.
        service->Shutdown();
        frameWork.OnTick(42);
        frameWork.RemoveSystemService(&*service);
    }
    YXSetFrameWork(nullptr);
}
