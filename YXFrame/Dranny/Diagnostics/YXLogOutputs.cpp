#include "YXFrame/Dranny/Diagnostics/YXLogOutputs.h"

#include "YXFrame/Dranny/Diagnostics/YXExceptionReport.h"
#include "YXFrame/Dranny/Diagnostics/YXLogService.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "mac/include/Win32User.h"

#include <cstdio>

namespace nYXLog {

// ---- Back end base ----------------------------------------------------------------------------

cOutputBackEnd::cOutputBackEnd() = default;

bool cOutputBackEnd::IsLoggable(const cIYXLogRecord& record)
{
    if (!mEnabled || !mFormatter) {
        return false;
    }
    return !mFilter || mFilter->IsLoggable(record);
}

bool cOutputBackEnd::Accepts(const cIYXLogRecord& record)
{
    if (!mEnabled || !mFormatter) {
        return false;
    }
    return !mFilter || mFilter->Accepts(record);
}

bool cOutputBackEnd::ShouldFlush()
{
    const int32_t count = mWriteCount++;
    // An interval of 0 would divide by zero; it and negative intervals mean
    // "flush every write".
    if (mFlushInterval <= 0) {
        return true;
    }
    return count % mFlushInterval == 0;
}

bool cOutputBackEnd::Dump(cIYXOStream& stream)
{
    const auto nameOrQuotes = [](const cIYXString* name) {
        return name && !name->IsEmpty() ? name->ToChar() : "\"\"";
    };
    char flush[16];
    snprintf(flush, sizeof(flush), "%d", mFlushInterval);
    const char* const texts[] = {
        "logReporterProp ",
        mName.ToChar(),
        " -formatter ",
        nameOrQuotes(mFormatter ? &mFormatter->GetName() : nullptr),
        " -filter ",
        nameOrQuotes(mFilter ? &mFilter->GetName() : nullptr),
        " -flush ",
        flush,
        " -synch ",
        mSynchronous ? "true" : "false",
        " -enabled ",
        mEnabled ? "true" : "false",
        "\n",
    };
    bool written = true;
    for (const char* text : texts) {
        written = stream.SetString(text) && written;
    }
    return written;
}

int32_t cOutputBackEnd::GetGroupLevel(const char* group)
{
    if (!mFilter) {
        return 0;
    }
    void* answer = nullptr;
    if (!mFilter->QueryInterface(kIID_cIYXLogFilterGroupLevels, &answer)) {
        return 0;
    }
    auto* const levels = static_cast<cIYXLogFilterGroupLevels*>(answer);
    const int32_t level = levels->GetGroupLevel(group);
    levels->Release();
    return level;
}

// ---- Default back end ---------------------------------------------------------------------------

cDefaultOutputBackEnd::cDefaultOutputBackEnd(const char* name, cIYXOStream* stream)
{
    SetName(name);
    mStream = stream;
}

void cDefaultOutputBackEnd::Write(const cIYXLogRecord& record)
{
    if (!mStream || !mFormatter) {
        return;
    }
    const cIYXString& text = mFormatter->Format(record);
    if (!mStream->SetString(text.ToChar())) {
        mStream = nullptr;
        mEnabled = false;
        return;
    }
    if (ShouldFlush()) {
        mStream->Flush();
    }
}

// ---- File back end --------------------------------------------------------------------------------

cYXLogFileOutputBackEnd::cYXLogFileOutputBackEnd(const char* name, const char* path, bool append,
                                                 bool openOnFirstEntry)
    : cDefaultOutputBackEnd(name, nullptr), mPath(path), mAppend(append), mOpenOnFirstEntry(openOnFirstEntry)
{
    if (!mOpenOnFirstEntry) {
        Open();
    }
}

void cYXLogFileOutputBackEnd::Open()
{
    mStream = new cJBOFStream(mPath, false, true, false, mAppend);
}

void cYXLogFileOutputBackEnd::Write(const cIYXLogRecord& record)
{
    if (mOpenOnFirstEntry && !mStream) {
        Open();
    }
    cDefaultOutputBackEnd::Write(record);
}

void cYXLogFileOutputBackEnd::Reopen()
{
    if (mAppend && mStream) {
        return;
    }
    // The old stream closes its file before the new one opens it.
    mStream = nullptr;
    Open();
}

// ---- Debugger back end ------------------------------------------------------------------------------

cYXLogDebuggerOutputBackEnd::cYXLogDebuggerOutputBackEnd(const char* name, cIYXOStream* stream)
    : cDefaultOutputBackEnd(name, stream)
{
}

bool cYXLogDebuggerOutputBackEnd::IsLoggable(const cIYXLogRecord& record)
{
    return JBIsDebuggerPresent() && cDefaultOutputBackEnd::IsLoggable(record);
}

bool cYXLogDebuggerOutputBackEnd::Accepts(const cIYXLogRecord& record)
{
    return JBIsDebuggerPresent() && cDefaultOutputBackEnd::Accepts(record);
}

// ---- Caption back end --------------------------------------------------------------------------------

cW32CaptionOutputBackEnd::cW32CaptionOutputBackEnd(const char* name)
{
    SetName(name);
}

void cW32CaptionOutputBackEnd::Write(const cIYXLogRecord& record)
{
    if (!mFormatter) {
        return;
    }
    const cIYXString& text = mFormatter->Format(record);
    cJBLock hold(&mLock);
    const uint32_t length = text.Strlen() < kMaxCaption ? text.Strlen() : kMaxCaption;
    mCaption.FromChar(text.Data(), length);
    for (uint32_t index = 0; index < mCaption.Strlen(); ++index) {
        if (mCaption.Data()[index] == '\n') {
            mCaption.Replace(index, " ", 1);
        }
    }
}

void cW32CaptionOutputBackEnd::Update()
{
    cJBLock hold(&mLock);
    if (mCaption.IsEmpty()) {
        return;
    }
    cIYXFrameWork* const frameWork = YXFrameWork();
    if (!frameWork) {
        return;
    }
    void* answer = nullptr;
    if (!frameWork->QueryInterface(kIID_cIYXFrameWorkW32, &answer) || !answer) {
        return;
    }
    auto* const windowView = static_cast<cIYXFrameWorkW32*>(answer);
    const HWND window = windowView->GetMainWindow();
    windowView->Release();
    // Without a window the caption waits for the next update.
    if (window && IsWindow(window)) {
        SetWindowTextA(window, mCaption.ToChar());
        mCaption.FromChar(nullptr);
    }
}

cJBString cW32CaptionOutputBackEnd::GetPendingCaption()
{
    cJBLock hold(&mLock);
    return mCaption;
}

// ---- Standard-stream adapter ------------------------------------------------------------------------

cJBStdAdapter::cJBStdAdapter(int32_t errorFlag, const char* group) : mErrorFlag(errorFlag), mGroup(group)
{
}

bool cJBStdAdapter::SetString(const char* text)
{
    const cYXServicePtr<cIService, kServiceID_cService, kIID_cIService> service;
    if (!service) {
        return false;
    }
    service->Log(nullptr, 0, mGroup.ToChar(), mErrorFlag ? kLogLevelError : kLogLevelAlways, text, nullptr);
    return true;
}

bool cJBStdAdapter::Flush()
{
    return true;
}

} // namespace nYXLog
