#include "YXFrame/Dranny/Diagnostics/YXLogRecord.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace nYXLog {

namespace {

// Whether the word occurs anywhere in the text, compared without regard to
// case.
bool ContainsWord(const char* text, const char* word)
{
    const size_t textLength = std::strlen(text);
    const size_t wordLength = std::strlen(word);
    for (size_t start = 0; start + wordLength <= textLength; ++start) {
        if (strncasecmp(text + start, word, wordLength) == 0) {
            return true;
        }
    }
    return false;
}

bool WriteText(cIYXOStream& stream, const char* text)
{
    return stream.SetString(text);
}

} // namespace

const char* GetLevelName(int32_t level)
{
    switch (level) {
    case kLogLevelNone:
        return "NONE";
    case kLogLevelError:
        return "ERROR";
    case kLogLevelWarning:
        return "WARNING";
    case kLogLevelAlways:
        return "ALWAYS";
    case kLogLevelInfo:
        return "INFO";
    case kLogLevelDebug:
        return "DEBUG";
    case kLogLevelAll:
        return "ALL";
    default:
        return "";
    }
}

int32_t GetLevelFromName(const char* text)
{
    if (!text) {
        return -1;
    }
    // The order matters: "NONE" and "ALL" come last, so a text such as
    // "ALLOC" is only ALL when it names no other level.
    static const struct {
        const char* word;
        int32_t level;
    } kWords[] = {
        {"ERROR", kLogLevelError}, {"WARNING", kLogLevelWarning}, {"ALWAYS", kLogLevelAlways},
        {"INFO", kLogLevelInfo},   {"DEBUG", kLogLevelDebug},     {"NONE", kLogLevelNone},
        {"ALL", kLogLevelAll},
    };
    for (const auto& entry : kWords) {
        if (ContainsWord(text, entry.word)) {
            return entry.level;
        }
    }
    return -1;
}

bool IsAnyGroup(const char* group)
{
    return group && strcasecmp(group, kAnyGroup) == 0;
}

bool IsNoGroup(const char* group)
{
    return group && strcasecmp(group, kNoGroup) == 0;
}

// ---- Record ------------------------------------------------------------------------------

void cYXLogRecord::Set(int32_t level, const char* group, const char* message, uint32_t threadId,
                       int32_t recordNumber, int32_t time, int32_t cpuTime, int32_t counter, int32_t secondTime,
                       int32_t frameNumber, const char* file, int32_t line)
{
    mLevel = level;
    mMessageCopy.FromChar(nullptr);
    mMessage = message;
    mGroupCopy.FromChar(nullptr);
    mGroup = group;
    mThreadId = threadId;
    mRecordNumber = recordNumber;
    mTime = time;
    mCpuTime = cpuTime;
    mCounter = counter;
    mSecondTime = secondTime;
    mFrameNumber = frameNumber;
    mFile = file;
    mLine = line;
}

// ---- Group-level filter -----------------------------------------------------------------

bool cYXLogFilterGroupLevels::IsLoggable(const cIYXLogRecord& record)
{
    return Accepts(record);
}

bool cYXLogFilterGroupLevels::Accepts(const cIYXLogRecord& record)
{
    const int32_t level = record.GetLevel();
    if (level > mAnyGroupLevel) {
        return false;
    }
    return GetGroupLevel(record.GetGroup()) >= level;
}

bool cYXLogFilterGroupLevels::Dump(cIYXOStream& stream)
{
    bool written = WriteText(stream, "logFilter ") && WriteText(stream, mName.ToChar()) && WriteText(stream, "\n");
    const auto levelLine = [&](const char* group, int32_t level) {
        written = WriteText(stream, "logFilterLevel ") && WriteText(stream, mName.ToChar()) &&
                  WriteText(stream, " ") && WriteText(stream, group) && WriteText(stream, " ") &&
                  WriteText(stream, GetLevelName(level)) && WriteText(stream, "\n") && written;
    };
    levelLine(kAnyGroup, mAnyGroupLevel);
    levelLine(kNoGroup, mNoGroupLevel);
    for (const auto& entry : mGroupLevels) {
        levelLine(entry.first.c_str(), entry.second);
    }
    return written;
}

void cYXLogFilterGroupLevels::SetName(const char* name)
{
    mName.FromChar(name);
}

cIYXLogFilter* cYXLogFilterGroupLevels::Clone()
{
    auto* const copy = new cYXLogFilterGroupLevels();
    copy->mAnyGroupLevel = mAnyGroupLevel;
    copy->mNoGroupLevel = mNoGroupLevel;
    copy->mGroupLevels = mGroupLevels;
    return copy;
}

void cYXLogFilterGroupLevels::SetGroupLevel(const char* group, int32_t level)
{
    if (!group) {
        return;
    }
    if (IsAnyGroup(group)) {
        mAnyGroupLevel = level;
    } else if (IsNoGroup(group)) {
        mNoGroupLevel = level;
    } else {
        mGroupLevels[group] = level;
    }
}

int32_t cYXLogFilterGroupLevels::GetGroupLevel(const char* group) const
{
    if (group) {
        const auto found = mGroupLevels.find(group);
        if (found != mGroupLevels.end()) {
            return found->second;
        }
    }
    return mNoGroupLevel;
}

} // namespace nYXLog
