#pragma once

// Where log records go: the output back ends and the standard-stream
// adapter. A back end takes a record when it is enabled, has a formatter and
// its filter (if any) lets the record through; it then writes the formatted
// text to a stream (the default back end), a file, the debugger, or the main
// window's title. The adapter goes the other way: text written to it becomes
// log messages.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "YXFrame/Dranny/Diagnostics/YXLogFormatter.h"
#include "YXFrame/Dranny/Diagnostics/YXLogRecord.h"

#include <cstdint>

namespace nYXLog {

constexpr uint32_t kIID_cIOutputBackEnd = 0x49b84afb;

class cIOutputBackEnd : public cIYXUnknown {
public:
    // Both true when the back end is enabled, has a formatter, and has no
    // filter or a filter that answers the same question with true.
    virtual bool IsLoggable(const cIYXLogRecord& record) = 0;
    virtual bool Accepts(const cIYXLogRecord& record) = 0;
    virtual void Write(const cIYXLogRecord& record) = 0;
    // The formatter and filter without a reference; null when there is none.
    virtual cIYXLogFormatter* GetFormatter() = 0;
    virtual void SetFormatter(cIYXLogFormatter* formatter) = 0;
    virtual cIYXLogFilter* GetFilter() = 0;
    virtual void SetFilter(cIYXLogFilter* filter) = 0;
    virtual void SetName(const char* name) = 0;
    virtual const cIYXString& GetName() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetSynchronous(bool synchronous) = 0;
    virtual bool IsSynchronous() const = 0;
    virtual void SetFlushInterval(int32_t interval) = 0;
    virtual int32_t GetFlushInterval() const = 0;
    // Counts a write and answers whether the stream is due for a flush.
    virtual bool ShouldFlush() = 0;
    // Writes the console command that restores the back end's settings.
    virtual bool Dump(cIYXOStream& stream) = 0;
    // 0 without a filter; otherwise the filter's level for the group.
    virtual int32_t GetGroupLevel(const char* group) = 0;
    // Work that must happen on the main thread; nothing by default.
    virtual void Update() = 0;
    virtual int32_t GetLastOutputTime() const = 0;
    virtual void SetLastOutputTime(int32_t time) = 0;
    virtual ~cIOutputBackEnd() = default;
};

JB_INTERFACE_ID(cIOutputBackEnd);

// The shared part of every back end. Created disabled; the log service
// enables it when it lists it.
class cOutputBackEnd : public cJBUnknownT<cJBCountPlain, cIOutputBackEnd> {
public:
    cOutputBackEnd();
    cOutputBackEnd(const cOutputBackEnd&) = delete;
    cOutputBackEnd& operator=(const cOutputBackEnd&) = delete;

    bool IsLoggable(const cIYXLogRecord& record) override;
    bool Accepts(const cIYXLogRecord& record) override;
    cIYXLogFormatter* GetFormatter() override { return mFormatter; }
    void SetFormatter(cIYXLogFormatter* formatter) override { mFormatter = formatter; }
    cIYXLogFilter* GetFilter() override { return mFilter; }
    void SetFilter(cIYXLogFilter* filter) override { mFilter = filter; }
    void SetName(const char* name) override { mName.FromChar(name); }
    const cIYXString& GetName() const override { return mName; }
    void SetEnabled(bool enabled) override { mEnabled = enabled; }
    bool IsEnabled() const override { return mEnabled; }
    void SetSynchronous(bool synchronous) override { mSynchronous = synchronous; }
    bool IsSynchronous() const override { return mSynchronous; }
    void SetFlushInterval(int32_t interval) override { mFlushInterval = interval; }
    int32_t GetFlushInterval() const override { return mFlushInterval; }
    // The first write flushes, then every interval-th; an interval of 0 or
    // less (the console passes any number through) flushes every write.
    bool ShouldFlush() override;
    bool Dump(cIYXOStream& stream) override;
    int32_t GetGroupLevel(const char* group) override;
    void Update() override {}
    int32_t GetLastOutputTime() const override { return mLastOutputTime; }
    void SetLastOutputTime(int32_t time) override { mLastOutputTime = time; }

protected:
    cJBAutoRefCount<cIYXOStream> mStream;
    cJBAutoRefCount<cIYXLogFilter> mFilter;
    cJBAutoRefCount<cIYXLogFormatter> mFormatter;
    cJBString mName;
    bool mEnabled = false;
    bool mSynchronous = false;
    int32_t mFlushInterval = 1;
    int32_t mWriteCount = 0;
    int32_t mLastOutputTime = 0;
};

// Writes the formatted text to a stream. A stream write that fails drops the
// stream and disables the back end.
class cDefaultOutputBackEnd : public cOutputBackEnd {
public:
    cDefaultOutputBackEnd(const char* name, cIYXOStream* stream);

    void Write(const cIYXLogRecord& record) override;
};

// Writes to a text file, opened when made or, with openOnFirstEntry, at the
// first record taken. Without append every opening starts the file empty.
class cYXLogFileOutputBackEnd : public cDefaultOutputBackEnd {
public:
    cYXLogFileOutputBackEnd(const char* name, const char* path, bool append, bool openOnFirstEntry);

    void Write(const cIYXLogRecord& record) override;
    // Opens the file again, unless it is open and appended to.
    virtual void Reopen();

private:
    void Open();

    cJBString mPath;
    bool mAppend;
    bool mOpenOnFirstEntry;
};

// Writes only while a debugger is attached, which the debugger check never
// reports here.
class cYXLogDebuggerOutputBackEnd : public cDefaultOutputBackEnd {
public:
    cYXLogDebuggerOutputBackEnd(const char* name, cIYXOStream* stream);

    bool IsLoggable(const cIYXLogRecord& record) override;
    bool Accepts(const cIYXLogRecord& record) override;
};

// Shows the last record in the main window's title. Write may run on any
// thread; Update, on the main thread, puts the text into the title.
class cW32CaptionOutputBackEnd : public cOutputBackEnd {
public:
    // The longest caption shown.
    static constexpr uint32_t kMaxCaption = 80;

    explicit cW32CaptionOutputBackEnd(const char* name);

    void Write(const cIYXLogRecord& record) override;
    void Update() override;

    // The caption waiting for the next Update; empty once shown.
    cJBString GetPendingCaption();

private:
    cJBString mCaption;
    cJBCriticalSection mLock;
};

// An output stream whose text becomes log messages of one group: ERROR with
// the error flag, ALWAYS without. The application installs two as the
// framework's standard output and error streams.
class cJBStdAdapter : public cJBTextOStream {
public:
    cJBStdAdapter(int32_t errorFlag, const char* group);

    // Logs the text as it stands, unformatted; false when there is no log
    // service.
    bool SetString(const char* text) override;
    bool Flush() override;

private:
    int32_t mErrorFlag;
    cJBString mGroup;
};

} // namespace nYXLog
