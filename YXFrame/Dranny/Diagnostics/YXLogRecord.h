#pragma once

// What the log service hands around: the log levels and their names, the log
// record (one message with its number, stamps, group and source position),
// and the filters that decide by group and level which records a back end
// takes.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace nYXLog {

constexpr uint32_t kIID_cIYXLogRecord = 0xcca124a1;
constexpr uint32_t kIID_cIYXLogFilter = 0x2ca92615;
constexpr uint32_t kIID_cIYXLogFilterGroupLevels = 0xaca92697;

// A smaller number is more severe. A record passes a threshold when its level
// is less than or equal to the threshold.
enum eLogLevel : int32_t {
    kLogLevelNone = 0,
    kLogLevelError = 2,
    kLogLevelWarning = 3,
    kLogLevelAlways = 4,
    kLogLevelInfo = 5,
    kLogLevelDebug = 6,
    kLogLevelAll = 7,
};

// "NONE", "ERROR", "WARNING", "ALWAYS", "INFO", "DEBUG" or "ALL"; the empty
// text for every other number.
const char* GetLevelName(int32_t level);
// The value of the first of "ERROR", "WARNING", "ALWAYS", "INFO", "DEBUG",
// "NONE", "ALL" that occurs anywhere in the text, compared without regard to
// case; -1 when none does or the text is null.
int32_t GetLevelFromName(const char* text);

// The two group names with a fixed meaning in filters, recognised without
// regard to case: the filter's overall threshold and the threshold of every
// group without an entry of its own.
constexpr const char* kAnyGroup = "AnyGroup";
constexpr const char* kNoGroup = "NoGroup";
bool IsAnyGroup(const char* group);
bool IsNoGroup(const char* group);

class cIYXLogRecord : public cIYXUnknown {
public:
    virtual int32_t GetLevel() const = 0;
    virtual const char* GetMessage() const = 0;
    virtual const char* GetGroup() const = 0;
    // Milliseconds since the log service was made.
    virtual int32_t GetTime() const = 0;
    virtual int32_t GetFrameNumber() const = 0;
    // Process processor time in milliseconds, or 0.
    virtual int32_t GetCpuTime() const = 0;
    virtual int32_t GetCounter() const = 0;
    virtual int32_t GetSecondTime() const = 0;
    virtual int32_t GetRecordNumber() const = 0;
    // Null when the message came without a source position.
    virtual const char* GetFile() const = 0;
    virtual int32_t GetLine() const = 0;
    virtual ~cIYXLogRecord() = default;
};

JB_INTERFACE_ID(cIYXLogRecord);

// The record the service fills for each message. It borrows the message,
// group and file texts from the caller, so it lives no longer than the call
// that made it.
class cYXLogRecord : public cJBUnknownT<cJBCountOf<cJBUnknown>, cIYXLogRecord> {
public:
    cYXLogRecord() = default;

    int32_t GetLevel() const override { return mLevel; }
    const char* GetMessage() const override { return mMessage; }
    const char* GetGroup() const override { return mGroup; }
    int32_t GetTime() const override { return mTime; }
    int32_t GetFrameNumber() const override { return mFrameNumber; }
    int32_t GetCpuTime() const override { return mCpuTime; }
    int32_t GetCounter() const override { return mCounter; }
    int32_t GetSecondTime() const override { return mSecondTime; }
    int32_t GetRecordNumber() const override { return mRecordNumber; }
    const char* GetFile() const override { return mFile; }
    int32_t GetLine() const override { return mLine; }
    uint32_t GetThreadId() const { return mThreadId; }

    // Writes every field; the two copies are emptied.
    void Set(int32_t level, const char* group, const char* message, uint32_t threadId, int32_t recordNumber,
             int32_t time, int32_t cpuTime, int32_t counter, int32_t secondTime, int32_t frameNumber,
             const char* file, int32_t line);

private:
    int32_t mLevel = 0;
    cJBString mMessageCopy;
    const char* mMessage = nullptr;
    cJBString mGroupCopy;
    const char* mGroup = nullptr;
    int32_t mTime = 0;
    int32_t mCpuTime = 0;
    int32_t mCounter = 0;
    int32_t mSecondTime = 0;
    int32_t mFrameNumber = 0;
    int32_t mRecordNumber = 0;
    const char* mFile = nullptr;
    int32_t mLine = 0;
    uint32_t mThreadId = 0;
};

class cIYXLogFilter : public cIYXUnknown {
public:
    // Whether a record like this one would be taken; asked before the
    // message is built.
    virtual bool IsLoggable(const cIYXLogRecord& record) = 0;
    virtual bool Accepts(const cIYXLogRecord& record) = 0;
    // Writes the console commands that rebuild the filter.
    virtual bool Dump(cIYXOStream& stream) = 0;
    virtual void SetName(const char* name) = 0;
    virtual const cIYXString& GetName() const = 0;
    // A new filter with the same settings and an empty name, with no
    // reference held.
    virtual cIYXLogFilter* Clone() = 0;
    virtual ~cIYXLogFilter() = default;
};

JB_INTERFACE_ID(cIYXLogFilter);

class cIYXLogFilterGroupLevels : public cIYXLogFilter {
public:
    // "AnyGroup" sets the overall threshold, "NoGroup" the threshold of
    // groups without an entry; any other text the group's own entry.
    virtual void SetGroupLevel(const char* group, int32_t level) = 0;
    // The group's entry, or the no-group threshold without one.
    virtual int32_t GetGroupLevel(const char* group) const = 0;
};

JB_INTERFACE_ID(cIYXLogFilterGroupLevels);

// A filter by group and level: a record passes when its level is within the
// any-group threshold and within its group's threshold. Group entries are
// matched exactly, case included.
//
// Answers both filter interfaces and kIID_cIYXUnknown.
class cYXLogFilterGroupLevels
    : public cJBUnknownT<cJBCountOf<cJBUnknown>,
                         cJBFace<cIYXLogFilterGroupLevels, kIID_cIYXLogFilter, kIID_cIYXLogFilterGroupLevels>> {
public:
    cYXLogFilterGroupLevels() = default;

    bool IsLoggable(const cIYXLogRecord& record) override;
    bool Accepts(const cIYXLogRecord& record) override;
    bool Dump(cIYXOStream& stream) override;
    void SetName(const char* name) override;
    const cIYXString& GetName() const override { return mName; }
    cIYXLogFilter* Clone() override;
    void SetGroupLevel(const char* group, int32_t level) override;
    int32_t GetGroupLevel(const char* group) const override;

private:
    cJBString mName;
    int32_t mNoGroupLevel = kLogLevelNone;
    int32_t mAnyGroupLevel = kLogLevelAll;
    std::unordered_map<std::string, int32_t> mGroupLevels;
};

} // namespace nYXLog
