#include "YXFrame/Dranny/Diagnostics/YXDebug.h"

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Diagnostics/YXLogService.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"
#include "mac/include/Win32System.h"
#include "mac/include/Win32UIMisc.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The message box of an assertion: Abort, Retry and Ignore buttons, the
// exclamation icon, Retry as the default, task-modal and topmost.
constexpr uint32_t kAssertDialogStyle = 0x42132;
constexpr int kAnswerAbort = 3;
constexpr int kAnswerRetry = 4;
constexpr int kAnswerIgnore = 5;

// The log level of each kind up to 7 when the caller gives none.
constexpr int32_t kKindLevels[8] = {2, 2, 2, 3, 6, 5, 2, 5};

constexpr size_t kRawLineLimit = 1024;
constexpr size_t kOutputPathLimit = 511;
constexpr size_t kOutputPrefixLimit = 127;
constexpr size_t kDebugLevelTextLimit = 16;

std::atomic<int32_t> gStoredDebugLevel{0};
std::atomic<cJBStd::tDialog> gDialogForTesting{nullptr};

// Serialises assertion dialogs across threads for the whole run.
cJBCriticalSection& DialogLock()
{
    static cJBCriticalSection* const lock = new cJBCriticalSection();
    return *lock;
}

int RunDialog(const char* text, const char* title)
{
    if (const cJBStd::tDialog dialog = gDialogForTesting.load()) {
        return dialog(text, title, kAssertDialogStyle);
    }
    return MessageBoxA(nullptr, text, title, kAssertDialogStyle);
}

// An environment value of at most limit characters; null when it is unset
// or longer.
const char* EnvironmentValue(const char* name, size_t limit)
{
    const char* const value = std::getenv(name);
    if (!value || std::strlen(value) > limit) {
        return nullptr;
    }
    return value;
}

void SendDialogRecord(uint32_t type)
{
    const cYXServicePtr<cIYXMessageServer, kServiceID_cYXMessageServer, kIID_cIYXMessageServer> server;
    if (server) {
        server->MessageSend(cYXMessage(type, 0, 0, 0));
    }
}

} // namespace

cJBStd::cJBStd(int32_t kind, const char* file, int32_t line) : mFile(file), mLine(line)
{
    mFlags = ((static_cast<uint32_t>(kind) & 0xF) << 4) | kFlagOutput | kFlagFileAndLine;
    switch (kind) {
    case 4:
    case 5:
        mFlags = (mFlags & ~kFlagFileAndLine) | kFlagStdOut;
        break;
    case 7:
        mFlags |= kFlagStdOut;
        break;
    case 0:
    case 1:
    case 2:
    case 6:
        mFlags |= kFlagDialog;
        break;
    default:
        break;
    }
}

int32_t cJBStd::GetStoredDebugLevel()
{
    return gStoredDebugLevel;
}

void cJBStd::SetStoredDebugLevel(int32_t level)
{
    gStoredDebugLevel = level;
}

// Declared for the tests in YXFrame/Dranny/tests/YXDebugTestHooks.h.
void JBSetAssertDialogForTesting(cJBStd::tDialog dialog)
{
    gDialogForTesting = dialog;
}

bool cJBStd::PassToLog(const char* group, int32_t level, const char* format, va_list* arguments)
{
    const cYXServicePtr<nYXLog::cIService, nYXLog::kServiceID_cService, nYXLog::kIID_cIService> log;
    if (!log) {
        return false;
    }
    // The service interface does not tell whether it runs; its system
    // service view does.
    void* answer = nullptr;
    if (!log->QueryInterface(kIID_cIYXSystemService, &answer)) {
        return false;
    }
    auto* const service = static_cast<cIYXSystemService*>(answer);
    const bool running = service->IsServiceRunning();
    service->Release();
    if (!running) {
        return false;
    }
    const int32_t kind = GetKind();
    if (level == -1 && kind <= 7) {
        level = kKindLevels[kind];
    }
    log->Log(mFile, mLine, group, level, format, arguments);
    return true;
}

int32_t cJBStd::OutputFormatted(const char* group, int32_t level, const char* format, ...)
{
    if (!format) {
        return 0;
    }
    try {
        va_list arguments;
        va_start(arguments, format);
        const bool delivered = PassToLog(group, level, format, &arguments);
        va_end(arguments);
        if (delivered) {
            return 0;
        }
        char text[kRawLineLimit] = {};
        va_start(arguments, format);
        vsnprintf(text, sizeof(text), format, arguments);
        va_end(arguments);
        cIYXOStream* stream = nullptr;
        if (cIYXFrameWork* const frameWork = YXFrameWork()) {
            stream = (mFlags & kFlagStdOut) ? frameWork->GetStdOutStream() : frameWork->GetStdErrStream();
        }
        WriteRaw(text, stream, mFile, mLine);
    } catch (...) {
    }
    return 0;
}

int32_t cJBStd::OutputF(const char* format, ...)
{
    if (!format) {
        return 0;
    }
    char text[kRawLineLimit] = {};
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return Output(text);
}

int32_t cJBStd::Output(const char* text)
{
    if (!(mFlags & (kFlagOutput | kFlagDialog)) || !text) {
        return 0;
    }
    try {
        const char* const rawFile = (mFlags & kFlagFileAndLine) ? mFile : nullptr;
        cIYXFrameWork* const frameWork = YXFrameWork();
        if (frameWork) {
            gStoredDebugLevel = frameWork->GetDebugLevel();
        } else if (const char* const levelText =
                       EnvironmentValue("YXFRAMEWORK_DEBUG_LEVEL", kDebugLevelTextLimit - 1)) {
            // Level 2 (the dialogs) cannot be switched on from the
            // environment.
            const int32_t level = static_cast<int32_t>(std::atoi(levelText));
            if (levelText[0] && level != 2) {
                gStoredDebugLevel = level;
            }
        }
        const int32_t debugLevel = gStoredDebugLevel;
        if (debugLevel <= 0) {
            return 0;
        }
        const bool dialogDue = debugLevel == 2 && (mFlags & kFlagDialog);
        if (mFlags & kFlagOutput) {
            if (!PassToLog("ASSERT", -1, text, nullptr)) {
                cIYXOStream* stream = nullptr;
                if (frameWork) {
                    const bool toStdOut = (mFlags & kFlagOutput) && (mFlags & kFlagStdOut);
                    stream = toStdOut ? frameWork->GetStdOutStream() : frameWork->GetStdErrStream();
                }
                WriteRaw(text, stream, rawFile, mLine);
            }
        }
        if (!dialogDue) {
            return 0;
        }
        int answer = 0;
        if (!frameWork) {
            answer = ShowDialog(text);
        } else {
            const cJBLock hold(&DialogLock());
            SendDialogRecord(kMsgAssertDialogShowing);
            answer = ShowDialog(text);
            SendDialogRecord(kMsgAssertDialogClosed);
        }
        if (answer == kAnswerAbort) {
            return kBreak;
        }
        if (answer == kAnswerIgnore) {
            mFlags &= ~(kFlagOutput | kFlagDialog);
            return kIgnored;
        }
        return kGoOn;
    } catch (...) {
        return 0;
    }
}

int32_t cJBStd::ShowDialog(const char* text)
{
    char message[2048];
    if (mFile) {
        snprintf(message, sizeof(message),
                 "%sFailed in %s at line %d\nAbort to break, Retry to continue, Ignore to remove assert", text,
                 mFile, mLine);
    } else {
        snprintf(message, sizeof(message), "%sFailed\nAbort to break, Retry to continue, Ignore to remove assert",
                 text);
    }
    char title[512] = "Assert failed";
    char programPath[260] = {};
    if (GetModuleFileNameA(nullptr, programPath, sizeof(programPath)) > 0) {
        const char* name = programPath;
        for (const char* cursor = programPath; *cursor; ++cursor) {
            if (*cursor == '\\' || *cursor == '/') {
                name = cursor + 1;
            }
        }
        snprintf(title, sizeof(title), "Assert failed - %s (process id: %d)", name,
                 static_cast<int32_t>(GetCurrentProcessId()));
    }
    const int answer = RunDialog(message, title);
    return answer == kAnswerAbort || answer == kAnswerRetry || answer == kAnswerIgnore ? answer : kAnswerRetry;
}

void cJBStd::WriteRaw(const char* text, cIYXOStream* stream, const char* file, int32_t line)
{
    char withPosition[kRawLineLimit];
    const char* output = text;
    if (file) {
        snprintf(withPosition, sizeof(withPosition), "%s (%d): %s", file, line, text);
        output = withPosition;
    }
    if (stream && stream->SetString(output)) {
        return;
    }
    // The debug output: standard error, unless the environment names a file
    // to take it instead.
    const char* const path = EnvironmentValue("JBSTD_OUTPUT_FILE_PATH", kOutputPathLimit);
    if (!path || !path[0]) {
        fputs(output, stderr);
        return;
    }
    FILE* const outputFile = fopen(path, "ab");
    if (!outputFile) {
        return;
    }
    const char* const prefix = EnvironmentValue("JBSTD_OUTPUT_PREFIX", kOutputPrefixLimit);
    if (prefix && prefix[0]) {
        fputs(prefix, outputFile);
    }
    fputs(output, outputFile);
    fclose(outputFile);
}
