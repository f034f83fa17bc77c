#pragma once

// The exception handler: when the program dies of a fault, it writes a
// plain-text report of when and where the fault happened, what the program
// and the machine are, what the application's listeners add, the registers
// and the call stack. One handler exists per program; it hooks itself into
// the platform's fault handling when made and can be switched off and on.
//
// Beside it: the description of a code address that the memory report uses
// for its call stacks, the stack walker, the terminate handler that routes
// uncaught exceptions into the fault path, and the small debugger queries.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBTextFile.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"

#include <cstdint>
#include <vector>

namespace nPlatform {
class Clock;
struct CrashInfo;
}

// Notifications sent to the listeners, as standard messages with only their
// type set.
constexpr uint32_t kMsgExceptionReportStarting = 0x0b627ad2;
constexpr uint32_t kMsgExceptionReportExtraData = 0x0b627ad4;
constexpr uint32_t kMsgExceptionReportExtraDataEnd = 0x0b627ad5;
constexpr uint32_t kMsgExceptionReportFinished = 0x0b627ad3;

// The name of an exception code ("ACCESS_VIOLATION" for 0xC0000005); the
// system's text for other codes, which is empty here.
const char* JBExceptionCodeName(uint32_t code);

class cJBExceptionHandler {
public:
    // The report sections that can be switched off.
    enum eSection : uint32_t {
        kSectionHeader = 0,
        kSectionCallStack = 1,
        kSectionRegisters = 2,
        kSectionModules = 3,
        kSectionUnused = 4,
        kSectionExtraData = 5,
        kSectionCount = 6,
    };

    // A report file longer than this is not written to again.
    static constexpr uint32_t kMaxReportBytes = 200000;

    // Reports go to the program's folder; the handler becomes the current
    // one and is switched on. The pause after a report is timed on the
    // process clock unless a test hands in its own, which must outlive the
    // handler.
    explicit cJBExceptionHandler(nPlatform::Clock* clock = nullptr);
    cJBExceptionHandler(const cJBExceptionHandler&) = delete;
    cJBExceptionHandler& operator=(const cJBExceptionHandler&) = delete;
    virtual ~cJBExceptionHandler();

    // On puts the handler's fault hook in place and keeps the one it
    // replaces; off puts that one back. True.
    bool Enable(bool enable);
    bool IsEnabled() const { return mInstalled; }
    void SetBaseNames(const char* reportBase, const char* minidumpBase);
    // A folder separator is added when the path does not end in one.
    void SetFolder(const char* path);
    void SetReturnHandled(bool returnHandled) { mReturnHandled = returnHandled; }
    bool GetReturnHandled() const { return mReturnHandled; }
    void SetSectionEnabled(eSection section, bool enabled);
    // The listener is told before and after each report and asked for extra
    // data twice during it; a reference is held.
    void AddListener(cIYXMessageTarget2* listener);
    // For listeners during an extra-data notification: writes "name: value",
    // after a heading the first time in a report.
    void AddExtraData(const char* name, const char* value);

    const cJBString& GetReportPath() const { return mReportPath; }
    const cJBString& GetMinidumpPath() const { return mMinidumpPath; }

    // Writes the report of a fault. Answers true for "handled"; without
    // return handled the process ends here.
    bool WriteReport(const nPlatform::CrashInfo& fault);

    // The handler that the fault hook serves; null when none exists.
    static cJBExceptionHandler* Current();

private:
    static bool FaultHook(const nPlatform::CrashInfo& fault);

    void MakeFileNames();
    void Notify(uint32_t type);
    void WriteTextReport(const nPlatform::CrashInfo& fault);
    void WriteExtraData(uint32_t type);
    void WriteRegisters(const nPlatform::CrashInfo& fault);
    void WriteManualCallStack(const nPlatform::CrashInfo& fault);
    bool WriteLine(const char* text);
    JB_PRINTF_FORMAT(2, 3) bool WriteFormattedLine(const char* format, ...);

    cJBString mFolder;
    cJBString mReportBaseName;
    cJBString mMinidumpBaseName;
    cJBString mReportPath;
    cJBString mMinidumpPath;
    cJBTextFile mReportFile;
    bool mSections[kSectionCount];
    bool mReturnHandled = false;
    bool mInstalled = false;
    bool mExtraDataWritten = false;
    std::vector<cJBAutoRefCount<cIYXMessageTarget2>> mListeners;
    bool (*mPreviousHook)(const nPlatform::CrashInfo&) = nullptr;
    nPlatform::Clock* mClock;
};

// The version lines of the report, each ending in CR LF: the program's path,
// version name, version and debug version, the system version, the memory
// and the configuration. Values that cannot be read leave their line out.
cJBString JBExceptionVersionText();

// The text of one call-stack frame: "unknown.cpp(??): " followed by the
// segment, offset and module of the address, or the symbol when one is
// known. Descriptions are kept per address for the whole run.
void JBDescribeFrame(uintptr_t address, bool fullPath, bool withSourceLine, cJBString& out);

// Captures call stacks for the memory report.
class cJBProcessStackWalker {
public:
    cJBProcessStackWalker();

    // The debugging-help library is never available here: false.
    bool LoadDebugHelp();
    // No processor context can be captured: false.
    bool CaptureContext();
    // The caller's return addresses, without the first skip frames.
    uint32_t CaptureStack(uintptr_t* frames, uint32_t maximum, uint32_t skip);

private:
    [[maybe_unused]] uint32_t mFlag;
};

// Makes an uncaught exception end the program through the fault path, so it
// too writes a report.
void JBInstallTerminateHandler();

// The debugger-presence check: no debugger is ever reported.
bool JBIsDebuggerPresent();
// Formats into 1024 bytes and hands the text to the debugger output; true
// when the text was not empty.
JB_PRINTF_FORMAT(1, 2) bool JBDebugPrintF(const char* format, ...);
