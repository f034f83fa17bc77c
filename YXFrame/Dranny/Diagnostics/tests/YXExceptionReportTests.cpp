// The exception report: a real fault in a child process writes the report
// file, the sections can be switched off, listeners add extra data, an
// uncaught exception takes the same road, and signals map to the exception
// codes the report prints.

#include "YXFrame/Dranny/Diagnostics/tests/DiagnosticsTestSupport.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"

#include "YXFrame/Dranny/Diagnostics/YXExceptionReport.h"
#include "platform/PlatformCrash.h"
#include "platform/tests/PlatformTestClock.h"

#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Adds two lines of extra data at the first extra-data point, when asked to.
class cExtraDataListener : public cJBUnknownMT, public cIYXMessageTarget2 {
public:
    explicit cExtraDataListener(cJBExceptionHandler* handler, bool addData) : mHandler(handler), mAddData(addData) {}

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid == kIID_cIYXMessageTarget2) {
            *out = static_cast<cIYXMessageTarget2*>(this);
            AddRef();
            return true;
        }
        return cJBUnknownMT::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return cJBUnknownMT::AddRef(); }
    uint32_t Release() override { return cJBUnknownMT::Release(); }

    bool DoMessage(cIYXMessage2* message) override
    {
        nFrameworkTest::Trace("told " + std::to_string(message->GetType()));
        if (mAddData && message->GetType() == kMsgExceptionReportExtraData) {
            mHandler->AddExtraData("HostName", "quillmoor-test");
            mHandler->AddExtraData("Lot Name", "Willow Lane");
        }
        return true;
    }

private:
    cJBExceptionHandler* mHandler;
    bool mAddData;
};

__attribute__((noinline, no_sanitize("undefined"))) void WriteToBadAddress()
{
    int* volatile target = reinterpret_cast<int*>(16);
    *target = 1;
}

struct sReportSetup {
    bool registersOn = true;
    bool listener = false;
    bool listenerAddsData = false;
    bool throwUncaught = false;
};

// The report is written inside the fault signal's handler, where the thread
// sanitizer reports every allocation as a signal-unsafe call; under it the
// children that fault are not run.
#if defined(__SANITIZE_THREAD__)
#define SKIP_FAULTS_UNDER_THREAD_SANITIZER() GTEST_SKIP() << "the report allocates inside the signal handler"
#else
#define SKIP_FAULTS_UNDER_THREAD_SANITIZER() (void)0
#endif

// Runs a child that installs a handler writing into the folder and then
// faults; answers the child's result and the one report file's text.
nFrameworkTest::cChildResult FaultInChild(const std::string& folder, const sReportSetup& setup, std::string& report)
{
    const nFrameworkTest::cChildResult result = nFrameworkTest::RunInChild([&]() {
        // The report may be written on any thread, so every sleep of the
        // pause after it passes at once.
        static nPlatformTest::ManualClock clock;
        clock.RunFree();
        static cJBExceptionHandler handler(&clock);
        handler.SetBaseNames("Mirls2Exception", "Mirls2Exception");
        handler.SetFolder(folder.c_str());
        handler.SetReturnHandled(true);
        handler.SetSectionEnabled(cJBExceptionHandler::kSectionRegisters, setup.registersOn);
        if (setup.listener) {
            handler.AddListener(new cExtraDataListener(&handler, setup.listenerAddsData));
        }
        if (setup.throwUncaught) {
            JBInstallTerminateHandler();
            // An exception that leaves a thread's function is never caught.
            std::thread([] { throw std::runtime_error("nobody catches this"); }).join();
        }
        WriteToBadAddress();
        return 0;
    });
    report.clear();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        report = nDiagnosticsTest::ReadFile(entry.path().string());
        const std::string name = entry.path().filename().string();
        const std::string base = "Mirls2Exception ";
        EXPECT_TRUE(name.size() > base.size() + 4 && name.compare(0, base.size(), base) == 0 &&
                    name.compare(name.size() - 4, 4, ".txt") == 0 &&
                    nDiagnosticsTest::IsStamp(name.substr(base.size(), name.size() - base.size() - 4)))
            << name;
    }
    return result;
}

} // namespace

TEST(ExceptionReport, AccessFaultInAChildWritesTheReportAndEndsAsHandled)
{
    SKIP_FAULTS_UNDER_THREAD_SANITIZER();
    const std::string folder = nQmTest::MakeTempFolder("crash");
    std::string report;
    const auto result = FaultInChild(folder, sReportSetup(), report);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, nPlatform::kHandledCrashExitStatus);
    EXPECT_NE(report.find("Exception code: 0xC0000005 (-1073741819) ACCESS_VIOLATION.\r\n"), std::string::npos)
        << report;
    const char* const expected[] = {
        "Exception time: ",
        "Current thread ID: ",
        "Version information:\r\nApplication/module path: ",
        "Application/module configuration: ReleaseSRT\r\n",
        "Exception module:  DiagnosticsTests.",
        "\r\n\r\nRegisters\r\n   RAX: ",
        "   CS:RIP: ",
        ("DbgHelp.dll load failed. Attempting manual stack walk...\r\nCall stack:\r\n"
         "Address     Frame     Logical addr  Module.\r\n0x"),
        "\r\n\r\nStack data: (RSP is 0x",
        "   Stack data is not readable -- exception during read.\r\n",
        "   Instruction data is not readable -- Unable to get the EIP.\r\n",
    };
    for (const char* text : expected) {
        EXPECT_NE(report.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(report.find("Extra Exception Data"), std::string::npos);
}

TEST(ExceptionReport, SwitchedOffRegistersAndListenersWithAndWithoutExtraData)
{
    SKIP_FAULTS_UNDER_THREAD_SANITIZER();
    std::string report;
    sReportSetup quiet;
    quiet.registersOn = false;
    quiet.listener = true;
    const auto quietResult = FaultInChild(nQmTest::MakeTempFolder("crash"), quiet, report);
    EXPECT_EQ(report.find("\r\nRegisters"), std::string::npos);
    EXPECT_EQ(report.find("Extra Exception Data"), std::string::npos);
    // Told before, twice inside, and after the report, in that order.
    const std::vector<std::string> told = {"told " + std::to_string(kMsgExceptionReportStarting),
                                           "told " + std::to_string(kMsgExceptionReportExtraData),
                                           "told " + std::to_string(kMsgExceptionReportExtraDataEnd),
                                           "told " + std::to_string(kMsgExceptionReportFinished)};
    EXPECT_EQ(quietResult.trace, told);

    sReportSetup talkative;
    talkative.listener = true;
    talkative.listenerAddsData = true;
    FaultInChild(nQmTest::MakeTempFolder("crash"), talkative, report);
    EXPECT_NE(report.find("\r\n\r\nExtra Exception Data:\r\n\r\nHostName: quillmoor-test\r\nLot Name: Willow Lane\r\n"
                          "Extra Exception Data End:\r\n\r\n"),
              std::string::npos)
        << report;
}

TEST(ExceptionReport, UncaughtExceptionEndsThroughTheFaultPath)
{
    SKIP_FAULTS_UNDER_THREAD_SANITIZER();
    std::string report;
    sReportSetup setup;
    setup.throwUncaught = true;
    const auto result = FaultInChild(nQmTest::MakeTempFolder("crash"), setup, report);
    EXPECT_EQ(result.exitCode, nPlatform::kHandledCrashExitStatus);
    EXPECT_NE(report.find("ACCESS_VIOLATION."), std::string::npos);
}

TEST(ExceptionReport, CodeNamesAndSignalCodes)
{
    EXPECT_STREQ(JBExceptionCodeName(0xC00000FD), "STACK_OVERFLOW");
    EXPECT_STREQ(JBExceptionCodeName(0x80000003), "BREAKPOINT");
    EXPECT_STREQ(JBExceptionCodeName(0x12345678), "");

    const struct {
        int signalNumber;
        int signalCode;
        uintptr_t dataAddress;
        uintptr_t stackPointer;
        uint32_t code;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, 16, 0x7ff000000000, 0xC0000005},
        {SIGSEGV, SEGV_MAPERR, 0x7ff000000000 - 64, 0x7ff000000000, 0xC00000FD},
        {SIGBUS, BUS_ADRALN, 3, 0, 0x80000002},
        {SIGILL, ILL_ILLOPC, 0, 0, 0xC000001D},
        {SIGILL, ILL_PRVOPC, 0, 0, 0xC0000096},
        {SIGFPE, FPE_INTDIV, 0, 0, 0xC0000094},
        {SIGFPE, FPE_FLTDIV, 0, 0, 0xC000008E},
        {SIGTRAP, TRAP_BRKPT, 0, 0, 0x80000003},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(nPlatform::ExceptionCodeForSignal(entry.signalNumber, entry.signalCode, entry.dataAddress,
                                                    entry.stackPointer),
                  entry.code)
            << entry.signalNumber << "/" << entry.signalCode;
    }
}

TEST(ExceptionReport, ReadabilityCheckAndFrameDescriptions)
{
    int value = 5;
    EXPECT_TRUE(nPlatform::CanReadMemory(&value, sizeof(value)));
    EXPECT_FALSE(nPlatform::CanReadMemory(reinterpret_cast<const void*>(16), 8));
    EXPECT_FALSE(nPlatform::CanReadMemory(nullptr, 8));

    cJBString text;
    JBDescribeFrame(reinterpret_cast<uintptr_t>(&WriteToBadAddress), false, false, text);
    EXPECT_EQ(std::string(text.ToChar()).rfind("unknown.cpp(?" "?): ", 0), 0u) << text.ToChar();
    EXPECT_TRUE(JBDebugPrintF("%d", 1));
    EXPECT_FALSE(JBDebugPrintF("%s", ""));
    EXPECT_FALSE(JBIsDebuggerPresent());
}
