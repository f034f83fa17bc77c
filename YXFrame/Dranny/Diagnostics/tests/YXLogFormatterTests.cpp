// The log formatter and clock: presets, field tokens, escapes, the date and
// time texts, and the standard-stream adapter.

#include "YXFrame/Dranny/Diagnostics/tests/DiagnosticsTestSupport.h"

#include "YXFrame/Dranny/Diagnostics/YXLogFormatter.h"
#include "YXFrame/Dranny/Diagnostics/YXLogOutputs.h"
#include "platform/tests/PlatformTestClock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

using namespace nYXLog;

namespace {

time_t LocalSeconds(int year, int month, int day, int hour, int minute, int second)
{
    struct tm parts = {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return mktime(&parts);
}

struct FormatterFixture : ::testing::Test {
    FormatterFixture() : clock(LocalSeconds(2006, 3, 1, 14, 5, 9), &fakeClock), formatter(&presets, &clock)
    {
        formatter.AddRef();
    }
    ~FormatterFixture() override { formatter.RemoveRef(); }

    std::string Format(const char* format, int32_t level, const char* message, const char* file = nullptr)
    {
        presets.Set("Test", format);
        formatter.SetFormat(kLogLevelAll, "Test");
        cYXLogRecord record;
        record.Set(level, "Sound", message, 0, 12, 0, 3723004, 7, 61001, 345, file, 77);
        return formatter.Format(record).ToChar();
    }

    nPlatformTest::ManualClock fakeClock;
    cYXLogFormatterPresets presets;
    cLogClock clock;
    cYXLogFormatterText formatter;
};

} // namespace

TEST_F(FormatterFixture, DebugFormatNoFilenameDoesNotDoubleTheMessagesNewline)
{
    formatter.SetFormat(kLogLevelAll, "DebugFormatNoFilename");
    cYXLogRecord record;
    record.Set(kLogLevelWarning, "Sound", "late\n", 0, 12, 0, 0, 0, 0, 345, "Game.cpp", 3);
    EXPECT_STREQ(formatter.Format(record).ToChar(), "#12 14:05:09:000 345 WARNING Sound\nlate\n");
}

TEST_F(FormatterFixture, TokensAndEscapesGiveTheirTexts)
{
    const struct {
        const char* format;
        const char* message;
        const char* file;
        const char* expected;
    } cases[] = {
        {"%N", "two\nlines", nullptr, "two lines"},
        {"[%F]", "m", nullptr, "[]"},
        {"%F", "m", "Game.cpp", "Game.cpp(77)"},
        {"a%qb", "m", nullptr, "ab"},
        {"100%%", "m", nullptr, "100%"},
        {"end%", "m", nullptr, "end"},
        {"%c %p %C %f %r", "m", nullptr, "01:02:03:004 00:01:01:001 7 345 12"},
        {"%L/%G", "m", nullptr, "ERROR/Sound"},
        {"a\\nb\\tc\\\\d\\qe\\", "m", nullptr, "a\nb\tc\\dqe"},
        {"%D %e", "m", nullptr, "2006/03/01 00:00:00:000"},
        {"%R", "m", nullptr, ""},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(Format(entry.format, kLogLevelError, entry.message, entry.file), entry.expected) << entry.format;
    }
}

TEST_F(FormatterFixture, SetFormatByLevelPresetAndNone)
{
    formatter.SetFormat(kLogLevelAll, "MessageOnly");
    formatter.SetFormat(kLogLevelError, "NoPreset");
    cYXLogRecord record;
    record.Set(kLogLevelError, "G", "hello", 0, 1, 0, 0, 0, 0, 0, nullptr, 0);
    EXPECT_STREQ(formatter.Format(record).ToChar(), "");
    record.Set(kLogLevelDebug, "G", "hello", 0, 1, 0, 0, 0, 0, 0, nullptr, 0);
    EXPECT_STREQ(formatter.Format(record).ToChar(), "hello\n");

    // An unknown preset changes nothing; levels outside 2 to 6 format empty.
    formatter.SetFormat(kLogLevelDebug, "Missing");
    EXPECT_STREQ(formatter.Format(record).ToChar(), "hello\n");
    record.Set(kLogLevelAll, "G", "hello", 0, 1, 0, 0, 0, 0, 0, nullptr, 0);
    EXPECT_STREQ(formatter.Format(record).ToChar(), "");

    formatter.SetFormat(kLogLevelNone, "MessageOnly");
    record.Set(kLogLevelDebug, "G", "hello", 0, 1, 0, 0, 0, 0, 0, nullptr, 0);
    EXPECT_STREQ(formatter.Format(record).ToChar(), "");
}

TEST(LogClock, TimeTextCountsMillisecondsFromTheStartSecondAndTheDateRollsOver)
{
    nPlatformTest::ManualClock fakeClock;
    cLogClock clock(LocalSeconds(2006, 3, 1, 23, 59, 59), &fakeClock);
    clock.Update(0);
    EXPECT_STREQ(clock.GetDateText(), "2006/03/01");
    EXPECT_STREQ(clock.GetTimeText(), "23:59:59:000");
    clock.Update(1500);
    EXPECT_STREQ(clock.GetDateText(), "2006/03/02");
    EXPECT_STREQ(clock.GetTimeText(), "00:00:00:500");
    EXPECT_STREQ(clock.GetElapsedText(), "00:00:01:500");

    fakeClock.AdvanceMilliseconds(2500);
    EXPECT_EQ(clock.GetMilliseconds(), 2500);
    cJBString date;
    cJBString time;
    clock.GetStartStamp(date, time);
    EXPECT_STREQ(date.ToChar(), "2006.03.01");
    EXPECT_STREQ(time.ToChar(), "23.59.59.000");
}

TEST(LogStdAdapter, TextBecomesALogMessageOfItsGroup)
{
    nDiagnosticsTest::cCaptureStream* capture = nullptr;
    cYXFramework frameWork;
    YXSetFrameWork(&frameWork);
    {
        nDiagnosticsTest::cServiceScope service;
        capture = service.AddOpenCapture("Out");
        service->AddPreset("Short", "%L %G %M|");
        service->SetFormatterPreset("Out", kLogLevelAll, "Short");
        ASSERT_TRUE(frameWork.AddSystemService(&*service));

        cJBAutoRefCount<cJBStdAdapter> errors(new cJBStdAdapter(1, "StdErr"));
        cJBAutoRefCount<cJBStdAdapter> output(new cJBStdAdapter(0, "StdOut"));
        EXPECT_TRUE(errors->SetString("bad %d"));
        EXPECT_TRUE(output->SetSint32(42));
        EXPECT_EQ(capture->mText, "ERROR StdErr bad %d|ALWAYS StdOut 42|");
        frameWork.RemoveSystemService(&*service);
    }
    YXSetFrameWork(nullptr);
    cJBAutoRefCount<cJBStdAdapter> orphan(new cJBStdAdapter(0, "StdOut"));
    EXPECT_FALSE(orphan->SetString("nobody listens"));
}
