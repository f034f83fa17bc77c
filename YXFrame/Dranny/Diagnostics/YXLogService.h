#pragma once

// The log service: the one place diagnostic text goes. Code logs a message
// under a group name at a level; the service numbers and stamps it into a
// record and hands the record to every output back end that takes it. It
// also keeps the configuration that decides who takes what: named filters,
// named formatters built from presets, and named back ends. The console's
// log commands build that configuration at run time, and DumpSettings writes
// it back as those commands.
//
// The service works from the moment it is made, before the framework
// initialises it. Every back end is written on the thread that logs, under
// the service's list lock, so formatting and writing never overlap.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBThread.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Diagnostics/YXLogFormatter.h"
#include "YXFrame/Dranny/Diagnostics/YXLogOutputs.h"
#include "YXFrame/Dranny/Diagnostics/YXLogRecord.h"

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace nYXLog {

constexpr uint32_t kServiceID_cService = 0x09b69c4e;
constexpr uint32_t kIID_cIService = 0x09b69c46;
constexpr int32_t kServicePriority_cService = 8999999;

class cIService : public cIYXUnknown {
public:
    virtual const char* GetLevelName(int32_t level) = 0;
    virtual int32_t GetLevelFromName(const char* text) = 0;
    // Sets a preset's format, adding the preset when new; a null format does
    // nothing.
    virtual void AddPreset(const char* name, const char* format) = 0;
    // A new text formatter of that name with every level on "NoPreset",
    // unless one has the name.
    virtual void AddFormatter(const char* name) = 0;
    virtual void SetFormatterPreset(const char* formatterName, int32_t level, const char* presetName) = 0;
    virtual void SetServiceLevel(int32_t level) = 0;
    // Sets the group's level in every group-level filter whose name matches
    // the pattern; true when one matched.
    virtual bool SetFilterGroupLevel(const char* filterPattern, const char* group, int32_t level) = 0;
    virtual void AddFilter(const char* name) = 0;
    // Lists the back end under the name, giving it the filter and formatter
    // of that name (copies of the defaults when there are none) unless it
    // has its own; false when the name is taken.
    virtual bool AddBackEnd(const char* name, cIOutputBackEnd* backEnd) = 0;
    virtual bool GetBackEnd(const char* name, cIOutputBackEnd** out) = 0;
    virtual bool RemoveBackEnd(const char* name) = 0;
    virtual void RemoveAllBackEnds() = 0;
    virtual void SetBackEndEnabled(const char* name, bool enabled) = 0;
    // The filter or formatter of that name; none when no such one exists
    // (no formatter silences the back end).
    virtual void SetBackEndFilter(const char* name, const char* filterName) = 0;
    virtual void SetBackEndFormatter(const char* name, const char* formatterName) = 0;
    virtual void SetBackEndFlushInterval(const char* name, int32_t interval) = 0;
    virtual void SetBackEndSynchronous(const char* name, bool synchronous) = 0;
    // Sets the group's level in the filter of every back end whose name
    // matches the pattern; true when a back end's name matched.
    virtual bool SetBackEndGroupLevel(const char* backEndPattern, const char* group, int32_t level) = 0;
    virtual bool AddStreamBackEnd(const char* name, cIYXOStream* stream) = 0;
    virtual bool AddFileBackEnd(const char* name, const char* path, bool append, bool openOnFirstEntry) = 0;
    // Puts the service's start date and time before the path's extension.
    virtual void TimestampFileName(cIYXString& path) = 0;
    virtual bool DumpSettings(cIYXOStream& stream) = 0;
    typedef void (*tGroupNameCallback)(void* context, const char* name);
    virtual void EnumGroupNames(tGroupNameCallback callback, void* context) = 0;
    virtual void SetFrameNumber(int32_t frameNumber) = 0;
    // Whether any back end would take a message of the group and level.
    virtual bool IsLogging(const char* group, int32_t level) = 0;
    // Logs a message. With an argument list the format is formatted with it
    // (the message keeps at most 1024 characters); without one the format is
    // the message as it stands.
    virtual void Log(const char* file, int32_t line, const char* group, int32_t level, const char* format,
                     va_list* arguments) = 0;
    virtual void UpdateBackEnds() = 0;

protected:
    ~cIService() = default;
};

JB_INTERFACE_ID(cIService);

class cService : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIService> {
public:
    // The longest formatted message.
    static constexpr uint32_t kMessageLimit = 1024;
    static constexpr int32_t kPoolSize = 100;

    // The service runs at once and holds a reference to itself for its
    // output thread until Shutdown. The clock, of the records' times and of
    // the output thread's waits, is the process clock unless a test gives its
    // own, which must outlive the service.
    explicit cService(nPlatform::Clock* clock = nullptr);
    ~cService() override;

    // Registers for ticks once.
    bool Init() override;
    // Stops the output thread, updates the back ends, lets go of the
    // thread's reference, leaves the tick list and empties the lists.
    bool Shutdown() override;
    // The tick count becomes the frame number; the back ends are updated.
    bool OnTick(uint32_t tickCount) override;

    const char* GetLevelName(int32_t level) override;
    int32_t GetLevelFromName(const char* text) override;
    void AddPreset(const char* name, const char* format) override;
    void AddFormatter(const char* name) override;
    void SetFormatterPreset(const char* formatterName, int32_t level, const char* presetName) override;
    void SetServiceLevel(int32_t level) override;
    bool SetFilterGroupLevel(const char* filterPattern, const char* group, int32_t level) override;
    void AddFilter(const char* name) override;
    bool AddBackEnd(const char* name, cIOutputBackEnd* backEnd) override;
    bool GetBackEnd(const char* name, cIOutputBackEnd** out) override;
    bool RemoveBackEnd(const char* name) override;
    void RemoveAllBackEnds() override;
    void SetBackEndEnabled(const char* name, bool enabled) override;
    void SetBackEndFilter(const char* name, const char* filterName) override;
    void SetBackEndFormatter(const char* name, const char* formatterName) override;
    void SetBackEndFlushInterval(const char* name, int32_t interval) override;
    void SetBackEndSynchronous(const char* name, bool synchronous) override;
    bool SetBackEndGroupLevel(const char* backEndPattern, const char* group, int32_t level) override;
    bool AddStreamBackEnd(const char* name, cIYXOStream* stream) override;
    bool AddFileBackEnd(const char* name, const char* path, bool append, bool openOnFirstEntry) override;
    void TimestampFileName(cIYXString& path) override;
    bool DumpSettings(cIYXOStream& stream) override;
    void EnumGroupNames(tGroupNameCallback callback, void* context) override;
    void SetFrameNumber(int32_t frameNumber) override;
    bool IsLogging(const char* group, int32_t level) override;
    void Log(const char* file, int32_t line, const char* group, int32_t level, const char* format,
             va_list* arguments) override;
    void UpdateBackEnds() override;

    // The service's clock, shared by its formatters.
    cLogClock& GetClock() { return mClock; }

private:
    typedef cJBAutoRefCount<cIOutputBackEnd> tBackEndRef;
    typedef cJBAutoRefCount<cIYXLogFilter> tFilterRef;
    typedef cJBAutoRefCount<cIYXLogFormatter> tFormatterRef;

    static int OutputThreadMain(void* data);
    void RunOutputThread();
    // Writes the queued records to the back ends that are not synchronous.
    void DrainQueue();
    void StopOutputThread();

    void RecordGroupName(const char* group);
    // The first of each by name, compared without regard to case; null when
    // none has it. The callers hold the list lock where it matters.
    cIOutputBackEnd* FindBackEnd(const char* name);
    cIYXLogFilter* FindFilter(const char* name);
    cIYXLogFormatter* FindFormatter(const char* name);
    // The process's processor time in milliseconds, spread over the
    // processors; 0 when unknown.
    int32_t CpuTimeMilliseconds() const;
    // Formats the message into the stack buffer or, when it does not fit,
    // into a heap buffer that the caller frees; answers the text.
    const char* BuildMessage(char* stackBuffer, const char* format, va_list* arguments, char*& heapBuffer);

    bool mTickRegistered = false;
    std::atomic<int32_t> mServiceLevel{kLogLevelAll};
    std::unordered_set<std::string> mGroupNames;
    cJBCriticalSection mGroupNameLock;
    std::vector<tBackEndRef> mBackEnds;
    std::vector<tFilterRef> mFilters;
    std::vector<tFormatterRef> mFormatters;
    tFormatterRef mDefaultFormatter;
    tFilterRef mDefaultFilter;
    cJBCriticalSection mListLock;
    uint32_t mCreatorThread;
    std::atomic<uint32_t> mOutputThreadId{0};

    // The hand-off to the output thread. A condition with a predicate over
    // the queue and the keep-running flag loses no wake-up: a Shutdown that
    // comes before the thread first waits is still seen. A plain mutex, as a
    // condition needs; it guards only the queue and the flag.
    std::mutex mQueueMutex;
    std::condition_variable mQueueChanged;
    std::vector<cYXLogRecord*> mQueue;
    bool mKeepRunning = true;
    cJBThread mOutputThread;
    bool mOutputThreadStarted = false;

    std::vector<cYXLogRecord*> mPool;
    cJBCriticalSection mPoolLock;
    std::atomic<int32_t> mFrameNumber{0};
    std::map<uint32_t, uint32_t> mDepths;
    cJBCriticalSection mDepthLock;
    cLogClock mClock;
    uint32_t mProcessorCount = 1;
    std::atomic<int32_t> mRecordCounter{0};
    bool mCollectGroupNames = true;
    cYXLogFormatterPresets mPresets;
};

} // namespace nYXLog
