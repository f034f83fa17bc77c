#pragma once

// Turning log records into text: the log clock that supplies the date, time
// and elapsed-time texts, the table of named format presets, and the text
// formatter that keeps one format per level.
//
// A format is literal text with two-character field tokens ("%r" record
// number, "%D" date, "%t" time, "%e" elapsed, "%c" processor time, "%p"
// second time, "%f" frame, "%C" counter, "%L" level, "%G" group, "%F" file
// and line, "%M" message, "%N" message on one line, "%R" call stack, "%%" a
// percent sign); a backslash before "n" or "t" gives a newline or a tab, so
// formats typed as text can carry both.

#include "YXFrame/Dranny/Base/JBStopwatch.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Diagnostics/YXLogRecord.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>

namespace nYXLog {

constexpr uint32_t kIID_cIYXLogFormatter = 0xcca124b6;

// The time base of one log service and the texts made from it. The texts are
// remade only when a record's time differs from the last one asked for.
class cLogClock {
public:
    // Starts at the wall-clock second given (now when -1) and at the reading
    // of a millisecond stopwatch over the clock given (the process clock when
    // null).
    explicit cLogClock(time_t startSeconds = static_cast<time_t>(-1), nPlatform::Clock* clock = nullptr);

    // Milliseconds since the clock was made: the time of new records.
    int32_t GetMilliseconds() const;

    // Makes the texts for a record time (milliseconds since creation).
    void Update(int32_t time);
    // "%Y/%m/%d" of the wall time of the last update.
    const char* GetDateText() const { return mDateText; }
    // "%H:%M:%S:" of the wall time, then the elapsed time's milliseconds.
    const char* GetTimeText() const { return mTimeText; }
    // The elapsed time in the clock form HH:MM:SS:mmm.
    const char* GetElapsedText() const { return mElapsedText; }

    // The moment the clock was made, as "YYYY.MM.DD" and "HH.MM.SS.000".
    void GetStartStamp(cJBString& date, cJBString& time) const;

    void SetShowDate(bool show) { mShowDate = show; }
    void SetShowTime(bool show) { mShowTime = show; }
    void SetUseUTC(bool useUTC) { mUseUTC = useUTC; }

    // Milliseconds as HH:MM:SS:mmm: hours modulo 24, minutes and seconds
    // modulo 60, milliseconds modulo 1000. The buffer holds 16 characters.
    static void FormatClockForm(int32_t milliseconds, char* buffer, size_t size);

private:
    bool BreakDown(time_t seconds, struct tm& out) const;

    bool mShowDate = true;
    bool mShowTime = true;
    bool mUseUTC = false;
    time_t mStartSeconds;
    int32_t mStartMilliseconds = 0;
    int32_t mLastMilliseconds = 0;
    // The texts start empty; the first update always fills them, also for a
    // record made at time 0.
    bool mHasTexts = false;
    char mDateText[16] = {};
    char mTimeText[16] = {};
    char mElapsedText[16] = {};
    cJBStopwatch mStopwatch;
};

// Preset names to format texts, names matched exactly. One table per log
// service, shared by all its formatters.
class cYXLogFormatterPresets {
public:
    // The twelve built-in presets.
    cYXLogFormatterPresets();

    void Set(const char* name, const char* format);
    // Null when there is no such preset.
    const char* Find(const char* name) const;
    const std::unordered_map<std::string, std::string>& All() const { return mPresets; }

private:
    std::unordered_map<std::string, std::string> mPresets;
};

class cIYXLogFormatter : public cIYXUnknown {
public:
    // Levels 2 to 6 take that preset's format; 7 sets all five; 0 empties
    // all five. An unknown preset or level changes nothing.
    virtual void SetFormat(int32_t level, const char* presetName) = 0;
    // The record's text; empty for a level without a format.
    virtual const cIYXString& Format(const cIYXLogRecord& record) = 0;
    // Writes the console commands that rebuild the formatter.
    virtual bool Dump(cIYXOStream& stream) = 0;
    virtual void SetName(const char* name) = 0;
    virtual const cIYXString& GetName() const = 0;
    // A new formatter with the same formats, presets and clock and an empty
    // name, with no reference held.
    virtual cIYXLogFormatter* Clone() = 0;
    virtual ~cIYXLogFormatter() = default;
};

JB_INTERFACE_ID(cIYXLogFormatter);

class cYXLogFormatterText : public cJBUnknownT<cJBCountOf<cJBUnknown>, cIYXLogFormatter> {
public:
    // Every level starts without a format, on preset "NoPreset". The presets
    // and the clock belong to the service and must outlive the formatter.
    cYXLogFormatterText(cYXLogFormatterPresets* presets, cLogClock* clock);

    void SetFormat(int32_t level, const char* presetName) override;
    const cIYXString& Format(const cIYXLogRecord& record) override;
    bool Dump(cIYXOStream& stream) override;
    void SetName(const char* name) override;
    const cIYXString& GetName() const override { return mName; }
    cIYXLogFormatter* Clone() override;

private:
    // The slot of a level among the five: ERROR, WARNING, ALWAYS, DEBUG,
    // INFO; -1 for the others.
    static int32_t SlotOf(int32_t level);
    void AppendToken(char token, const cIYXLogRecord& record);
    void AppendNumber(int32_t value);
    void AppendClockForm(int32_t milliseconds);
    void AppendCallStack();

    cJBString mName;
    cJBString mFormats[5];
    cJBString mPresetNames[5];
    cJBString mOutput;
    cJBString mNumberText;
    cLogClock* mClock;
    cYXLogFormatterPresets* mPresets;
};

} // namespace nYXLog
