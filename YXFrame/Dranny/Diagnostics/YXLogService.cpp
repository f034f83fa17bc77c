#include "YXFrame/Dranny/Diagnostics/YXLogService.h"

#include "YXFrame/Dranny/Base/JBTextUtil.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "mac/include/Win32Kernel.h"
#include "mac/include/Win32System.h"
#include "mac/include/Win32User.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace nYXLog {

namespace {

bool SameName(const cIYXString& name, const char* other)
{
    return other && strcasecmp(name.ToChar(), other) == 0;
}

bool MatchesPattern(const cIYXString& name, const char* pattern)
{
    return pattern && JBWildcardMatch(name.ToChar(), pattern, false);
}

// Writes the format with newlines as backslash-n and tabs as backslash-t,
// so the dumped command reads back as the same format.
bool WriteEscapedFormat(cIYXOStream& stream, const std::string& format)
{
    std::string escaped;
    escaped.reserve(format.size() + 8);
    for (const char character : format) {
        if (character == '\n') {
            escaped += "\\n";
        } else if (character == '\t') {
            escaped += "\\t";
        } else {
            escaped += character;
        }
    }
    return stream.SetString(escaped.c_str());
}

} // namespace

cService::cService(nPlatform::Clock* clock)
    : cJBUnknownT(kServiceID_cService, kServicePriority_cService), mCreatorThread(GetCurrentThreadId()),
      mOutputThread(clock), mClock(static_cast<time_t>(-1), clock)
{
    auto* const formatter = new cYXLogFormatterText(&mPresets, &mClock);
    formatter->SetName("Default");
    formatter->SetFormat(kLogLevelError, "DebugFormat");
    formatter->SetFormat(kLogLevelWarning, "DebugFormat");
    formatter->SetFormat(kLogLevelAlways, "DebugFormatNoFilename");
    formatter->SetFormat(kLogLevelInfo, "DebugFormatNoFilename");
    formatter->SetFormat(kLogLevelDebug, "DebugFormatNoFilename");
    mDefaultFormatter = formatter;
    mFormatters.emplace_back(mDefaultFormatter);

    auto* const filter = new cYXLogFilterGroupLevels();
    filter->SetName("Default");
    mDefaultFilter = filter;
    mFilters.emplace_back(mDefaultFilter);

    mQueue.reserve(200);
    mPool.reserve(kPoolSize);
    for (int32_t index = 0; index < kPoolSize; ++index) {
        auto* const record = new cYXLogRecord();
        record->AddRef();
        mPool.push_back(record);
    }

    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    mProcessorCount = system.dwNumberOfProcessors ? system.dwNumberOfProcessors : 1;

    SetServiceRunning(true);
    // The output thread's reference, given back by Shutdown.
    AddRef();
    mOutputThread.SetName("cYXLogAsynchOutput");
    mOutputThreadStarted = mOutputThread.Start(&OutputThreadMain, this);
    if (!mOutputThreadStarted) {
        RemoveRef();
    }
}

cService::~cService()
{
    StopOutputThread();
    for (cYXLogRecord* record : mQueue) {
        record->Release();
    }
    for (cYXLogRecord* record : mPool) {
        record->Release();
    }
}

// ---- Life cycle -------------------------------------------------------------------------------------

bool cService::Init()
{
    if (!mTickRegistered) {
        if (cIYXFrameWork* const frameWork = YXFrameWork()) {
            frameWork->AddToTick(this);
            mTickRegistered = true;
        }
    }
    return true;
}

bool cService::Shutdown()
{
    const bool threadWasRunning = mOutputThreadStarted;
    StopOutputThread();
    UpdateBackEnds();
    if (mTickRegistered) {
        if (cIYXFrameWork* const frameWork = YXFrameWork()) {
            frameWork->RemoveFromTick(this);
        }
        mTickRegistered = false;
    }
    {
        cJBLock hold(&mListLock);
        mBackEnds.clear();
        mFilters.clear();
        mFormatters.clear();
    }
    // Last, because it may be the final reference.
    if (threadWasRunning) {
        Release();
    }
    return true;
}

bool cService::OnTick(uint32_t tickCount)
{
    mFrameNumber = static_cast<int32_t>(tickCount);
    UpdateBackEnds();
    return true;
}

// ---- Output thread ------------------------------------------------------------------------------------

int cService::OutputThreadMain(void* data)
{
    static_cast<cService*>(data)->RunOutputThread();
    return 0;
}

void cService::RunOutputThread()
{
    mOutputThreadId = GetCurrentThreadId();
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(mQueueMutex);
            mQueueChanged.wait(hold, [this] { return !mKeepRunning || !mQueue.empty(); });
            if (mQueue.empty() && !mKeepRunning) {
                return;
            }
        }
        DrainQueue();
    }
}

void cService::DrainQueue()
{
    std::vector<cYXLogRecord*> records;
    {
        std::lock_guard<std::mutex> hold(mQueueMutex);
        records.swap(mQueue);
    }
    for (cYXLogRecord* record : records) {
        {
            cJBLock hold(&mListLock);
            for (const tBackEndRef& backEnd : mBackEnds) {
                try {
                    if (!backEnd->IsSynchronous() && backEnd->Accepts(*record)) {
                        backEnd->Write(*record);
                    }
                } catch (...) {
                }
            }
        }
        cJBLock hold(&mPoolLock);
        mPool.push_back(record);
    }
}

void cService::StopOutputThread()
{
    if (!mOutputThreadStarted) {
        return;
    }
    {
        std::lock_guard<std::mutex> hold(mQueueMutex);
        mKeepRunning = false;
    }
    mQueueChanged.notify_all();
    mOutputThread.Join(cJBThreadSignal::kWaitForever);
    mOutputThreadStarted = false;
}

// ---- Levels and configuration ---------------------------------------------------------------------------

const char* cService::GetLevelName(int32_t level)
{
    return nYXLog::GetLevelName(level);
}

int32_t cService::GetLevelFromName(const char* text)
{
    return nYXLog::GetLevelFromName(text);
}

void cService::AddPreset(const char* name, const char* format)
{
    mPresets.Set(name, format);
}

void cService::AddFormatter(const char* name)
{
    cJBLock hold(&mListLock);
    if (!name || FindFormatter(name)) {
        return;
    }
    auto* const formatter = new cYXLogFormatterText(&mPresets, &mClock);
    formatter->SetName(name);
    mFormatters.emplace_back(formatter);
}

void cService::SetFormatterPreset(const char* formatterName, int32_t level, const char* presetName)
{
    cJBLock hold(&mListLock);
    if (cIYXLogFormatter* const formatter = FindFormatter(formatterName)) {
        formatter->SetFormat(level, presetName);
    }
}

void cService::SetServiceLevel(int32_t level)
{
    mServiceLevel = level;
}

bool cService::SetFilterGroupLevel(const char* filterPattern, const char* group, int32_t level)
{
    RecordGroupName(group);
    bool matched = false;
    cJBLock hold(&mListLock);
    for (const tFilterRef& filter : mFilters) {
        if (!MatchesPattern(filter->GetName(), filterPattern)) {
            continue;
        }
        void* answer = nullptr;
        if (filter->QueryInterface(kIID_cIYXLogFilterGroupLevels, &answer)) {
            auto* const levels = static_cast<cIYXLogFilterGroupLevels*>(answer);
            levels->SetGroupLevel(group, level);
            levels->Release();
            matched = true;
        }
    }
    return matched;
}

void cService::AddFilter(const char* name)
{
    cJBLock hold(&mListLock);
    if (!name || FindFilter(name)) {
        return;
    }
    auto* const filter = new cYXLogFilterGroupLevels();
    filter->SetName(name);
    mFilters.emplace_back(filter);
}

// ---- Back ends ---------------------------------------------------------------------------------------

bool cService::AddBackEnd(const char* name, cIOutputBackEnd* backEnd)
{
    if (!name || !backEnd) {
        return false;
    }
    // Keeps a back end that arrives without a holder alive if it is refused.
    const tBackEndRef held(backEnd);
    cJBLock hold(&mListLock);
    if (FindBackEnd(name)) {
        return false;
    }
    cIYXLogFilter* filter = backEnd->GetFilter();
    if (!filter) {
        filter = FindFilter(name);
    }
    if (!filter) {
        filter = mDefaultFilter->Clone();
        filter->SetName(name);
        mFilters.emplace_back(filter);
    }
    cIYXLogFormatter* formatter = backEnd->GetFormatter();
    if (!formatter) {
        formatter = FindFormatter(name);
    }
    if (!formatter) {
        formatter = mDefaultFormatter->Clone();
        formatter->SetName(name);
        mFormatters.emplace_back(formatter);
    }
    backEnd->SetName(name);
    backEnd->SetFormatter(formatter);
    backEnd->SetFilter(filter);
    backEnd->SetEnabled(true);
    mBackEnds.emplace_back(backEnd);
    return true;
}

bool cService::GetBackEnd(const char* name, cIOutputBackEnd** out)
{
    cJBLock hold(&mListLock);
    cIOutputBackEnd* const backEnd = FindBackEnd(name);
    if (!backEnd) {
        return false;
    }
    void* answer = nullptr;
    if (!backEnd->QueryInterface(kIID_cIOutputBackEnd, &answer)) {
        return false;
    }
    *out = static_cast<cIOutputBackEnd*>(answer);
    return true;
}

bool cService::RemoveBackEnd(const char* name)
{
    cJBLock hold(&mListLock);
    for (auto entry = mBackEnds.begin(); entry != mBackEnds.end(); ++entry) {
        if (SameName((*entry)->GetName(), name)) {
            mBackEnds.erase(entry);
            return true;
        }
    }
    return false;
}

void cService::RemoveAllBackEnds()
{
    cJBLock hold(&mListLock);
    mBackEnds.clear();
}

// The property operations are configuration calls of the main thread; they
// still take the list lock, so a back end never changes under a thread that
// is writing to it.

void cService::SetBackEndEnabled(const char* name, bool enabled)
{
    cJBLock hold(&mListLock);
    if (cIOutputBackEnd* const backEnd = FindBackEnd(name)) {
        backEnd->SetEnabled(enabled);
    }
}

void cService::SetBackEndFilter(const char* name, const char* filterName)
{
    cJBLock hold(&mListLock);
    if (cIOutputBackEnd* const backEnd = FindBackEnd(name)) {
        backEnd->SetFilter(FindFilter(filterName));
    }
}

void cService::SetBackEndFormatter(const char* name, const char* formatterName)
{
    cJBLock hold(&mListLock);
    if (cIOutputBackEnd* const backEnd = FindBackEnd(name)) {
        backEnd->SetFormatter(FindFormatter(formatterName));
    }
}

void cService::SetBackEndFlushInterval(const char* name, int32_t interval)
{
    cJBLock hold(&mListLock);
    if (cIOutputBackEnd* const backEnd = FindBackEnd(name)) {
        backEnd->SetFlushInterval(interval);
    }
}

void cService::SetBackEndSynchronous(const char* name, bool synchronous)
{
    cJBLock hold(&mListLock);
    if (cIOutputBackEnd* const backEnd = FindBackEnd(name)) {
        backEnd->SetSynchronous(synchronous);
    }
}

bool cService::SetBackEndGroupLevel(const char* backEndPattern, const char* group, int32_t level)
{
    RecordGroupName(group);
    bool matched = false;
    cJBLock hold(&mListLock);
    for (const tBackEndRef& backEnd : mBackEnds) {
        if (!MatchesPattern(backEnd->GetName(), backEndPattern)) {
            continue;
        }
        matched = true;
        cIYXLogFilter* const filter = backEnd->GetFilter();
        void* answer = nullptr;
        if (filter && filter->QueryInterface(kIID_cIYXLogFilterGroupLevels, &answer)) {
            auto* const levels = static_cast<cIYXLogFilterGroupLevels*>(answer);
            levels->SetGroupLevel(group, level);
            levels->Release();
        }
    }
    return matched;
}

bool cService::AddStreamBackEnd(const char* name, cIYXOStream* stream)
{
    return AddBackEnd(name, new cDefaultOutputBackEnd(name, stream));
}

bool cService::AddFileBackEnd(const char* name, const char* path, bool append, bool openOnFirstEntry)
{
    if (!path) {
        return false;
    }
    return AddBackEnd(name, new cYXLogFileOutputBackEnd(name, path, append, openOnFirstEntry));
}

cIOutputBackEnd* cService::FindBackEnd(const char* name)
{
    for (const tBackEndRef& backEnd : mBackEnds) {
        if (SameName(backEnd->GetName(), name)) {
            return backEnd;
        }
    }
    return nullptr;
}

cIYXLogFilter* cService::FindFilter(const char* name)
{
    for (const tFilterRef& filter : mFilters) {
        if (SameName(filter->GetName(), name)) {
            return filter;
        }
    }
    return nullptr;
}

cIYXLogFormatter* cService::FindFormatter(const char* name)
{
    for (const tFormatterRef& formatter : mFormatters) {
        if (SameName(formatter->GetName(), name)) {
            return formatter;
        }
    }
    return nullptr;
}

void cService::UpdateBackEnds()
{
    cJBLock hold(&mListLock);
    for (const tBackEndRef& backEnd : mBackEnds) {
        try {
            backEnd->Update();
        } catch (...) {
        }
    }
}

// ---- Names, stamps and the settings dump ------------------------------------------------------------

void cService::RecordGroupName(const char* group)
{
    if (!group || IsNoGroup(group) || IsAnyGroup(group)) {
        return;
    }
    cJBLock hold(&mGroupNameLock);
    mGroupNames.emplace(group);
}

void cService::EnumGroupNames(tGroupNameCallback callback, void* context)
{
    if (!callback) {
        return;
    }
    cJBLock hold(&mGroupNameLock);
    for (const std::string& name : mGroupNames) {
        callback(context, name.c_str());
    }
}

void cService::TimestampFileName(cIYXString& path)
{
    cJBString date;
    cJBString time;
    mClock.GetStartStamp(date, time);
    const cJBString original(path);
    const uint32_t dot = original.RFind(".", 0xFFFFFFFF, true);
    cJBString result;
    if (dot == 0xFFFFFFFF) {
        result = original;
        result.Append(" ").Append(date).Append(" ").Append(time).Append(".");
    } else {
        result = original.Left(dot);
        result.Append(" ").Append(date).Append(" ").Append(time).Append(".");
        result.Append(original.ToChar() + dot + 1);
    }
    path.Copy(result);
}

bool cService::DumpSettings(cIYXOStream& stream)
{
    bool written = stream.SetString("\n# Group Names --------------\n\n");
    {
        cJBLock hold(&mGroupNameLock);
        for (const std::string& name : mGroupNames) {
            written = stream.SetString("# ") && stream.SetString(name.c_str()) && stream.SetString("\n") && written;
        }
    }
    written = stream.SetString("\n# Presets --------------\n\n") && written;
    for (const auto& preset : mPresets.All()) {
        written = stream.SetString("logPreset ") && stream.SetString(preset.first.c_str()) &&
                  stream.SetString(" \"") && WriteEscapedFormat(stream, preset.second) &&
                  stream.SetString("\"\n") && written;
    }
    cJBLock hold(&mListLock);
    written = stream.SetString("\n# Formatters --------------\n\n") && written;
    for (const tFormatterRef& formatter : mFormatters) {
        written = formatter->Dump(stream) && written;
    }
    written = stream.SetString("\n# Filters --------------\n\n") && written;
    for (const tFilterRef& filter : mFilters) {
        written = filter->Dump(stream) && written;
    }
    written = stream.SetString("\n# Reporters --------------\n\n") && written;
    for (const tBackEndRef& backEnd : mBackEnds) {
        written = backEnd->Dump(stream) && written;
    }
    return written;
}

void cService::SetFrameNumber(int32_t frameNumber)
{
    mFrameNumber = frameNumber;
}

// ---- Logging --------------------------------------------------------------------------------------------

bool cService::IsLogging(const char* group, int32_t level)
{
    if (level > mServiceLevel) {
        return false;
    }
    cYXLogRecord probe;
    probe.Set(level, group, nullptr, 0, 0, 0, 0, 0, 0, 0, nullptr, 0);
    cJBLock hold(&mListLock);
    for (const tBackEndRef& backEnd : mBackEnds) {
        try {
            if (backEnd->IsLoggable(probe)) {
                return true;
            }
        } catch (...) {
        }
    }
    return false;
}

int32_t cService::CpuTimeMilliseconds() const
{
    FILETIME creation = {};
    FILETIME exit = {};
    FILETIME kernel = {};
    FILETIME user = {};
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
        return 0;
    }
    const auto toTicks = [](const FILETIME& time) {
        return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // Kernel and user times are in 100-nanosecond units.
    const uint64_t ticks = toTicks(kernel) + toTicks(user);
    return static_cast<int32_t>(ticks / (static_cast<uint64_t>(mProcessorCount) * 10000u));
}

const char* cService::BuildMessage(char* stackBuffer, const char* format, va_list* arguments, char*& heapBuffer)
{
    heapBuffer = nullptr;
    if (!format) {
        return "";
    }
    if (!arguments) {
        return format;
    }
    const auto formatInto = [&](char* buffer, size_t size) {
        va_list copy;
        va_copy(copy, *arguments);
        const int length = vsnprintf(buffer, size, format, copy);
        va_end(copy);
        return length;
    };
    std::memset(stackBuffer, 0, kMessageLimit);
    const int length = formatInto(stackBuffer, kMessageLimit);
    if (length >= 0 && static_cast<uint32_t>(length) < kMessageLimit) {
        return stackBuffer;
    }
    if (length >= 0) {
        // Too long: the message keeps its first 1024 characters.
        heapBuffer = static_cast<char*>(std::calloc(kMessageLimit + 1, 1));
        if (!heapBuffer) {
            return stackBuffer;
        }
        formatInto(heapBuffer, kMessageLimit + 1);
        return heapBuffer;
    }
    // A formatting error: larger buffers, at most six tries.
    size_t size = 2048;
    for (int attempt = 0; attempt < 6; ++attempt, size *= 2) {
        std::free(heapBuffer);
        heapBuffer = static_cast<char*>(std::calloc(size, 1));
        if (!heapBuffer) {
            return stackBuffer;
        }
        if (formatInto(heapBuffer, size) >= 0) {
            break;
        }
    }
    return heapBuffer;
}

void cService::Log(const char* file, int32_t line, const char* group, int32_t level, const char* format,
                   va_list* arguments)
{
    if (!IsServiceRunning()) {
        return;
    }
    if (mCollectGroupNames && group) {
        cJBLock hold(&mGroupNameLock);
        mGroupNames.emplace(group);
    }
    if (!IsLogging(group, level)) {
        return;
    }
    const uint32_t thread = GetCurrentThreadId();
    if (thread == mOutputThreadId) {
        return;
    }
    uint32_t* depth = nullptr;
    {
        // Map nodes stay where they are, so the thread's own count can be
        // used after the lock is given back.
        cJBLock hold(&mDepthLock);
        depth = &mDepths[thread];
    }
    const uint32_t previousDepth = (*depth)++;
    // A Log call made from inside Log on the same thread (a back end that
    // logs) is dropped, so it can neither recurse nor deadlock.
    if (previousDepth < 1) {
        const int32_t recordNumber = ++mRecordCounter;
        char stackBuffer[kMessageLimit];
        char* heapBuffer = nullptr;
        const char* const message = BuildMessage(stackBuffer, format, arguments, heapBuffer);
        const int32_t cpuTime = CpuTimeMilliseconds();
        const int32_t frameNumber = mFrameNumber;
        const int32_t time = mClock.GetMilliseconds();
        cYXLogRecord record;
        record.Set(level, group, message, thread, recordNumber, time, cpuTime, 0, 0, frameNumber, file, line);
        {
            cJBLock hold(&mListLock);
            for (const tBackEndRef& backEnd : mBackEnds) {
                try {
                    if (backEnd->Accepts(record)) {
                        backEnd->SetLastOutputTime(record.GetTime());
                        backEnd->Write(record);
                    }
                } catch (...) {
                }
            }
        }
        std::free(heapBuffer);
        if (thread == mCreatorThread) {
            UpdateBackEnds();
        }
    }
    --(*depth);
}

} // namespace nYXLog
