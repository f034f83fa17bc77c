#pragma once

// Shared helpers of the logging and diagnostics tests: a text stream that
// keeps what is written to it, a log service that shuts itself down with
// the test, and the back ends the tests watch.

#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "YXFrame/Dranny/Diagnostics/YXLogService.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "platform/tests/PlatformTestClock.h"

#include <functional>
#include <string>

namespace nDiagnosticsTest {

// Keeps every text written and counts the flushes; writes fail once
// failWrites is set.
class cCaptureStream : public cJBTextOStream {
public:
    bool SetString(const char* text) override;
    bool Flush() override;

    std::string mText;
    int mFlushes = 0;
    bool mFailWrites = false;
};

// A log service for one test: made on construction and shut down (and so
// released) with the scope. It runs on a clock of the scope's own, so the
// shutdown's wait for the output thread passes at once.
class cServiceScope {
public:
    cServiceScope();
    ~cServiceScope();
    cServiceScope(const cServiceScope&) = delete;
    cServiceScope& operator=(const cServiceScope&) = delete;

    nYXLog::cService* operator->() const { return mService; }
    nYXLog::cService& operator*() const { return *mService; }

    // Lists a capturing stream back end under the name with every group at
    // ALL; answers the stream.
    cCaptureStream* AddOpenCapture(const char* name);

private:
    nPlatformTest::ManualClock mClock;
    nYXLog::cService* mService;
};

// A back end that runs a function for every record it writes.
class cCallbackBackEnd : public nYXLog::cOutputBackEnd {
public:
    explicit cCallbackBackEnd(std::function<void(const nYXLog::cIYXLogRecord&)> onWrite)
        : mOnWrite(std::move(onWrite))
    {
    }
    void Write(const nYXLog::cIYXLogRecord& record) override { mOnWrite(record); }

private:
    std::function<void(const nYXLog::cIYXLogRecord&)> mOnWrite;
};

// Whether the text is a date and time stamp "YYYY.MM.DD HH.MM.SS".
bool IsStamp(const std::string& text);

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

} // namespace nDiagnosticsTest
