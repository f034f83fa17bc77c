// Assertions and debug output: the kinds' flags, reports through the log
// service and raw, the debug levels, the assertion dialog and the output
// file named by the environment.

#include "YXFrame/Dranny/Diagnostics/tests/DiagnosticsTestSupport.h"
#include "YXFrame/Dranny/Diagnostics/tests/YXDebugTestHooks.h"

#include "YXFrame/Dranny/Diagnostics/YXDebug.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using nDiagnosticsTest::cCaptureStream;

namespace {

std::vector<std::string> gDialogTexts;
int gDialogAnswer = 4;

int AnswerDialog(const char* text, const char* title, uint32_t style)
{
    gDialogTexts.push_back(std::string(title) + "|" + text);
    EXPECT_EQ(style, 0x42132u);
    return gDialogAnswer;
}

// A framework that is the process's framework for the test, with capturing
// standard streams and the test's dialog.
struct DebugFixture : ::testing::Test {
    DebugFixture()
    {
        YXSetFrameWork(&frameWork);
        frameWork.SetStdStream(0, out);
        frameWork.SetStdStream(1, err);
        gDialogTexts.clear();
        gDialogAnswer = 4;
        JBSetAssertDialogForTesting(&AnswerDialog);
    }
    ~DebugFixture() override
    {
        JBSetAssertDialogForTesting(nullptr);
        YXSetFrameWork(nullptr);
    }

    cYXFramework frameWork;
    cJBAutoRefCount<cCaptureStream> out{new cCaptureStream()};
    cJBAutoRefCount<cCaptureStream> err{new cCaptureStream()};
};

} // namespace

TEST(JBStd, KindsSetTheirFlags)
{
    const struct {
        int32_t kind;
        uint32_t flags;
    } cases[] = {
        {0, 0x0B}, {1, 0x1B}, {2, 0x2B}, {3, 0x3A}, {4, 0x46}, {5, 0x56}, {6, 0x6B}, {7, 0x7E}, {8, 0x8A},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(cJBStd(entry.kind, "a.cpp", 1).GetFlags(), entry.flags) << entry.kind;
    }
}

TEST_F(DebugFixture, ReportGoesToTheRunningLogServiceWithTheObjectsFileAndLine)
{
    nDiagnosticsTest::cServiceScope service;
    cCaptureStream* const capture = service.AddOpenCapture("Out");
    service->AddPreset("Full", "%L %G %F %M|");
    service->SetFormatterPreset("Out", nYXLog::kLogLevelAll, "Full");
    ASSERT_TRUE(frameWork.AddSystemService(&*service));

    EXPECT_EQ(cJBStd(8, "Audio.cpp", 31).OutputFormatted("Audio", 4, "volume %d", 11), 0);
    EXPECT_EQ(capture->mText, "ALWAYS Audio Audio.cpp(31) volume 11|");
    EXPECT_EQ(err->mText, "");

    // A kind's own level when none is given; assertions go to group ASSERT.
    capture->mText.clear();
    frameWork.SetDebugLevel(1);
    cJBStd(3, "Warn.cpp", 5).OutputFormatted("Net", -1, "slow");
    EXPECT_EQ(cJBStd(0, "Check.cpp", 9).Output("x > 0"), 0);
    EXPECT_EQ(capture->mText, "WARNING Net Warn.cpp(5) slow|ERROR ASSERT Check.cpp(9) x > 0|");
    frameWork.RemoveSystemService(&*service);
}

TEST_F(DebugFixture, WithoutALogServiceTheReportIsWrittenRawWithFileAndLine)
{
    cJBStd(8, "Audio.cpp", 31).OutputFormatted("Audio", 4, "volume %d", 11);
    EXPECT_EQ(err->mText, "Audio.cpp (31): volume 11");
    cJBStd(5, "Trace.cpp", 2).OutputFormatted("T", -1, "trace");
    EXPECT_EQ(out->mText, "Trace.cpp (2): trace");
}

TEST_F(DebugFixture, RawLineIsCutOnlyWhenAFileIsPutInFrontOfIt)
{
    frameWork.SetDebugLevel(1);
    const std::string longText(1500, 'y');
    cJBStd(3, "Long.cpp", 8).Output(longText.c_str());
    EXPECT_EQ(err->mText.size(), 1023u);
    EXPECT_EQ(err->mText.substr(0, 16), "Long.cpp (8): yy");
    err->mText.clear();
    // Kind 4 puts no file in front.
    cJBStd(4, "Long.cpp", 8).Output(longText.c_str());
    EXPECT_EQ(out->mText, longText);
}

TEST_F(DebugFixture, DebugLevelZeroDoesNothing)
{
    frameWork.SetDebugLevel(0);
    EXPECT_EQ(cJBStd(0, "a.cpp", 1).Output("nothing"), 0);
    EXPECT_EQ(err->mText, "");
    EXPECT_TRUE(gDialogTexts.empty());
}

TEST_F(DebugFixture, DialogAnswersBreakGoOnOrSilenceTheAssertion)
{
    frameWork.SetDebugLevel(2);
    gDialogAnswer = 3;
    EXPECT_EQ(cJBStd(1, "a.cpp", 10).Output("first"), cJBStd::kBreak);
    gDialogAnswer = 4;
    EXPECT_EQ(cJBStd(1, "a.cpp", 11).Output("second"), cJBStd::kGoOn);

    gDialogAnswer = 5;
    cJBStd site(0, "Site.cpp", 40);
    EXPECT_EQ(site.Output("broken"), cJBStd::kIgnored);
    ASSERT_EQ(gDialogTexts.size(), 3u);
    EXPECT_NE(gDialogTexts[2].find("brokenFailed in Site.cpp at line 40\nAbort to break, Retry to continue, "
                                   "Ignore to remove assert"),
              std::string::npos);
    EXPECT_EQ(gDialogTexts[2].rfind("Assert failed - ", 0), 0u);
    // Silenced from now on: no output, no dialog.
    err->mText.clear();
    EXPECT_EQ(site.Output("broken"), 0);
    EXPECT_EQ(gDialogTexts.size(), 3u);
    EXPECT_EQ(err->mText, "");

    // Warnings never ask.
    EXPECT_EQ(cJBStd(3, "a.cpp", 1).Output("warn"), 0);
    EXPECT_EQ(gDialogTexts.size(), 3u);
}

TEST(JBStd, WithoutAFrameworkTheEnvironmentGivesTheLevelButNeverTwo)
{
    cJBStd::SetStoredDebugLevel(0);
    setenv("YXFRAMEWORK_DEBUG_LEVEL", "2", 1);
    cJBStd(3, "a.cpp", 1).Output("ignored");
    EXPECT_EQ(cJBStd::GetStoredDebugLevel(), 0);
    setenv("YXFRAMEWORK_DEBUG_LEVEL", "1", 1);
    cJBStd(3, "a.cpp", 1).Output("counted");
    EXPECT_EQ(cJBStd::GetStoredDebugLevel(), 1);
    unsetenv("YXFRAMEWORK_DEBUG_LEVEL");
    cJBStd::SetStoredDebugLevel(0);
}

TEST(JBStd, RawOutputGoesToTheFileTheEnvironmentNamesWithItsPrefix)
{
    const std::string path = nQmTest::MakeTempFolder("jbstd") + "/debug.txt";
    setenv("JBSTD_OUTPUT_FILE_PATH", path.c_str(), 1);
    setenv("JBSTD_OUTPUT_PREFIX", "[qm] ", 1);
    cJBStd(8, "Raw.cpp", 3).OutputFormatted("G", 2, "first");
    cJBStd(8, nullptr, 0).OutputFormatted("G", 2, "second");
    unsetenv("JBSTD_OUTPUT_FILE_PATH");
    unsetenv("JBSTD_OUTPUT_PREFIX");
    EXPECT_EQ(nDiagnosticsTest::ReadFile(path), "[qm] Raw.cpp (3): first[qm] second");
}
