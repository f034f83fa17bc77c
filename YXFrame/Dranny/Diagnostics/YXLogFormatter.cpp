#include "YXFrame/Dranny/Diagnostics/YXLogFormatter.h"

#include "YXFrame/Dranny/Diagnostics/YXMemoryReport.h"

#include <cstdio>
#include <cstring>

namespace nYXLog {

namespace {

constexpr const char* kNoPreset = "NoPreset";

} // namespace

// ---- Clock --------------------------------------------------------------------------------

cLogClock::cLogClock(time_t startSeconds, nPlatform::Clock* clock)
    : mStartSeconds(startSeconds == static_cast<time_t>(-1) ? time(nullptr) : startSeconds),
      mStopwatch(cJBStopwatch::kMilliseconds, clock)
{
    mStopwatch.Start();
    mStartMilliseconds = static_cast<int32_t>(mStopwatch.GetElapsed());
}

int32_t cLogClock::GetMilliseconds() const
{
    return static_cast<int32_t>(mStopwatch.GetElapsed());
}

bool cLogClock::BreakDown(time_t seconds, struct tm& out) const
{
    return mUseUTC ? gmtime_r(&seconds, &out) != nullptr : localtime_r(&seconds, &out) != nullptr;
}

void cLogClock::FormatClockForm(int32_t milliseconds, char* buffer, size_t size)
{
    // Times before the start cannot come from this clock; they read as 0.
    const uint32_t value = milliseconds < 0 ? 0u : static_cast<uint32_t>(milliseconds);
    const uint32_t seconds = value / 1000;
    snprintf(buffer, size, "%02u:%02u:%02u:%03u", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60,
             value % 1000);
}

void cLogClock::Update(int32_t time)
{
    if (mHasTexts && time == mLastMilliseconds) {
        return;
    }
    mHasTexts = true;
    mLastMilliseconds = time;
    const int32_t elapsed = time - mStartMilliseconds;
    const time_t wallTime = mStartSeconds + elapsed / 1000;
    struct tm parts = {};
    const bool brokenDown = BreakDown(wallTime, parts);
    if (mShowDate) {
        if (!brokenDown || strftime(mDateText, sizeof(mDateText), "%Y/%m/%d", &parts) == 0) {
            mDateText[0] = '\0';
        }
    }
    if (mShowTime) {
        char clockPart[10] = {};
        if (!brokenDown || strftime(clockPart, sizeof(clockPart), "%H:%M:%S:", &parts) == 0) {
            clockPart[0] = '\0';
        }
        const uint32_t milliseconds = elapsed < 0 ? 0u : static_cast<uint32_t>(elapsed) % 1000;
        snprintf(mTimeText, sizeof(mTimeText), "%s%03u", clockPart, milliseconds);
        FormatClockForm(elapsed, mElapsedText, sizeof(mElapsedText));
    }
}

void cLogClock::GetStartStamp(cJBString& date, cJBString& time) const
{
    struct tm parts = {};
    char dateText[16] = {};
    char timeText[16] = {};
    if (BreakDown(mStartSeconds, parts)) {
        strftime(dateText, sizeof(dateText), "%Y.%m.%d", &parts);
        strftime(timeText, sizeof(timeText), "%H.%M.%S", &parts);
    }
    date = dateText;
    time = timeText;
    time.Append(".000");
}

// ---- Presets ------------------------------------------------------------------------------

cYXLogFormatterPresets::cYXLogFormatterPresets()
{
    mPresets = {
        {"AllTokens", "recordnum %r, date %D, time %t, elapsed %e, cputime %c, framenum %f, level %L, group %G, "
                      "fileline %F, message %M, message(single line) %N"},
        {"NoPreset", ""},
        {"OldDebug", "%L: %G\n%M\n"},
        {"OldTimestampOn", "%t %G: %M\n"},
        {"OldTimestampOff", "%G: %M\n"},
        {"DebugFormat", "#%r %t %f %L %G\n%F\n%M\n"},
        {"DebugFormatNoFilename", "#%r %t %f %L %G\n%M\n"},
        {"ServerFormat", "#%r %D %t %f\n%L %G\n%F\n%M\n"},
        {"ServerFormatNoFilename", "#%r %D %t %f\n%L %G\n%M\n"},
        {"SingleLine", "#%r %t %c %f %L %G %N\n"},
        {"ShortTitle", "%L %G %N\n"},
        {"MessageOnly", "%M\n"},
    };
}

void cYXLogFormatterPresets::Set(const char* name, const char* format)
{
    if (name && format) {
        mPresets[name] = format;
    }
}

const char* cYXLogFormatterPresets::Find(const char* name) const
{
    if (!name) {
        return nullptr;
    }
    const auto found = mPresets.find(name);
    return found == mPresets.end() ? nullptr : found->second.c_str();
}

// ---- Text formatter ------------------------------------------------------------------------

cYXLogFormatterText::cYXLogFormatterText(cYXLogFormatterPresets* presets, cLogClock* clock)
    : mClock(clock), mPresets(presets)
{
    for (cJBString& presetName : mPresetNames) {
        presetName = kNoPreset;
    }
}

int32_t cYXLogFormatterText::SlotOf(int32_t level)
{
    switch (level) {
    case kLogLevelError:
        return 0;
    case kLogLevelWarning:
        return 1;
    case kLogLevelAlways:
        return 2;
    case kLogLevelDebug:
        return 3;
    case kLogLevelInfo:
        return 4;
    default:
        return -1;
    }
}

void cYXLogFormatterText::SetFormat(int32_t level, const char* presetName)
{
    const char* const format = mPresets ? mPresets->Find(presetName) : nullptr;
    if (!format) {
        return;
    }
    if (level == kLogLevelAll) {
        for (int32_t slot = 0; slot < 5; ++slot) {
            mFormats[slot] = format;
            mPresetNames[slot] = presetName;
        }
    } else if (level == kLogLevelNone) {
        for (int32_t slot = 0; slot < 5; ++slot) {
            mFormats[slot].FromChar(nullptr);
            mPresetNames[slot] = kNoPreset;
        }
    } else {
        const int32_t slot = SlotOf(level);
        if (slot >= 0) {
            mFormats[slot] = format;
            mPresetNames[slot] = presetName;
        }
    }
}

void cYXLogFormatterText::AppendNumber(int32_t value)
{
    mNumberText.Sprintf("%d", value);
    mOutput.Append(mNumberText);
}

void cYXLogFormatterText::AppendClockForm(int32_t milliseconds)
{
    char text[16];
    cLogClock::FormatClockForm(milliseconds, text, sizeof(text));
    mOutput.Append(text);
}

void cYXLogFormatterText::AppendCallStack()
{
    // The memory report's stack writer is reached only through the program's
    // exported lookup; without it the token writes nothing.
    cJBMemoryReport* const report = JBGetMemoryReport();
    if (!report) {
        return;
    }
    report->WriteCallStack(mNumberText, 9, 57, false);
    mOutput.Append(mNumberText);
}

void cYXLogFormatterText::AppendToken(char token, const cIYXLogRecord& record)
{
    switch (token) {
    case '%':
        mOutput.Append("%");
        break;
    case 'r':
        AppendNumber(record.GetRecordNumber());
        break;
    case 'D':
        if (mClock) {
            mClock->Update(record.GetTime());
            mOutput.Append(mClock->GetDateText());
        }
        break;
    case 't':
        if (mClock) {
            mClock->Update(record.GetTime());
            mOutput.Append(mClock->GetTimeText());
        }
        break;
    case 'e':
        if (mClock) {
            mClock->Update(record.GetTime());
            mOutput.Append(mClock->GetElapsedText());
        }
        break;
    case 'c':
        AppendClockForm(record.GetCpuTime());
        break;
    case 'p':
        AppendClockForm(record.GetSecondTime());
        break;
    case 'f':
        AppendNumber(record.GetFrameNumber());
        break;
    case 'C':
        AppendNumber(record.GetCounter());
        break;
    case 'L':
        mOutput.Append(GetLevelName(record.GetLevel()));
        break;
    case 'G':
        if (record.GetGroup()) {
            mOutput.Append(record.GetGroup());
        }
        break;
    case 'F':
        if (record.GetFile()) {
            mOutput.Append(record.GetFile());
            mOutput.Append("(");
            AppendNumber(record.GetLine());
            mOutput.Append(")");
        }
        break;
    case 'M':
        if (const char* const message = record.GetMessage()) {
            size_t length = std::strlen(message);
            if (length > 0 && message[length - 1] == '\n') {
                --length;
            }
            mOutput.Append(message, static_cast<uint32_t>(length));
        }
        break;
    case 'N':
        if (const char* const message = record.GetMessage()) {
            const uint32_t start = mOutput.Strlen();
            mOutput.Append(message);
            for (uint32_t index = start; index < mOutput.Strlen(); ++index) {
                if (mOutput.Data()[index] == '\n') {
                    mOutput.Replace(index, " ", 1);
                }
            }
        }
        break;
    case 'R':
        AppendCallStack();
        break;
    default:
        break;
    }
}

const cIYXString& cYXLogFormatterText::Format(const cIYXLogRecord& record)
{
    mOutput.FromChar(nullptr);
    const int32_t slot = SlotOf(record.GetLevel());
    if (slot < 0) {
        return mOutput;
    }
    const char* const format = mFormats[slot].ToChar();
    for (const char* cursor = format; *cursor; ++cursor) {
        if (*cursor == '%') {
            if (!cursor[1]) {
                break;
            }
            ++cursor;
            AppendToken(*cursor, record);
        } else if (*cursor == '\\') {
            if (!cursor[1]) {
                break;
            }
            ++cursor;
            const char escaped = *cursor == 'n' ? '\n' : *cursor == 't' ? '\t' : *cursor;
            mOutput.Append(&escaped, 1);
        } else {
            mOutput.Append(cursor, 1);
        }
    }
    return mOutput;
}

bool cYXLogFormatterText::Dump(cIYXOStream& stream)
{
    bool written = stream.SetString("logFormatter ") && stream.SetString(mName.ToChar()) && stream.SetString("\n");
    static const int32_t kDumpOrder[] = {kLogLevelDebug, kLogLevelInfo, kLogLevelAlways, kLogLevelWarning,
                                         kLogLevelError};
    for (const int32_t level : kDumpOrder) {
        const int32_t slot = SlotOf(level);
        written = stream.SetString("logFormatterPreset ") && stream.SetString(mName.ToChar()) &&
                  stream.SetString(" ") && stream.SetString(mPresetNames[slot].ToChar()) &&
                  stream.SetString(" ") && stream.SetString(GetLevelName(level)) && stream.SetString("\n") &&
                  written;
    }
    return written;
}

void cYXLogFormatterText::SetName(const char* name)
{
    mName.FromChar(name);
}

cIYXLogFormatter* cYXLogFormatterText::Clone()
{
    auto* const copy = new cYXLogFormatterText(mPresets, mClock);
    for (int32_t slot = 0; slot < 5; ++slot) {
        copy->mFormats[slot] = mFormats[slot];
        copy->mPresetNames[slot] = mPresetNames[slot];
    }
    return copy;
}

} // namespace nYXLog
