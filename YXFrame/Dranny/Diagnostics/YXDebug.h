#pragma once

// Errors, traces and failed assertions, reported with the source file and
// line that reported them. Code makes a cJBStd on the stack with a kind, its
// file and its line, and calls one output operation. The text goes to the log
// service when it runs; otherwise it is written raw: to the framework's
// output or error stream, else to the debug output (standard error, or the
// file named by JBSTD_OUTPUT_FILE_PATH, each line after the prefix in
// JBSTD_OUTPUT_PREFIX). At debug level 2 a failed assertion also stops in a
// dialog that offers to break, continue or silence it.

#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>

class cIYXOStream;

// Records of the older message server sent around the assertion dialog.
constexpr uint32_t kMsgAssertDialogShowing = 0x676885e7;
constexpr uint32_t kMsgAssertDialogClosed = 0xa7688676;

class cJBStd {
public:
    // Bits of the flags byte; the kind is in bits 4 to 7.
    enum : uint32_t {
        kFlagDialog = 0x01,
        kFlagOutput = 0x02,
        kFlagStdOut = 0x04,
        kFlagFileAndLine = 0x08,
    };

    // Answers of Output.
    enum : int32_t {
        kGoOn = 0,
        kBreak = 1,
        kIgnored = 2,
    };

    // Kinds 0, 1, 2 and 6 are assertions (dialog), 3 warnings, 4 and 5
    // traces to the output stream without file and line, 7 information to
    // the output stream; kind 8 and above report at the level they are given.
    cJBStd(int32_t kind, const char* file, int32_t line);

    // Formats into 1024 bytes and calls Output; 0 for a null format.
    JB_PRINTF_FORMAT(2, 3) virtual int32_t OutputF(const char* format, ...);
    // The assertion operation: 0 go on, 1 break, 2 ignored from now on.
    virtual int32_t Output(const char* text);
    // The reporting operation of ordinary code: a message of the group at
    // the level (-1 takes the kind's level). Always 0.
    JB_PRINTF_FORMAT(4, 5) virtual int32_t OutputFormatted(const char* group, int32_t level, const char* format, ...);

    uint32_t GetFlags() const { return mFlags; }
    int32_t GetKind() const { return static_cast<int32_t>(mFlags >> 4); }

    // The debug level kept for the run, as last read from the framework or
    // the environment.
    static int32_t GetStoredDebugLevel();
    static void SetStoredDebugLevel(int32_t level);

    // What stands in for the assertion dialog: it gets the dialog's text,
    // title and style and its answer is the button (3 Abort, 4 Retry, 5
    // Ignore).
    typedef int (*tDialog)(const char* text, const char* title, uint32_t style);

private:
    // Hands the message to the running log service; false when there is
    // none.
    bool PassToLog(const char* group, int32_t level, const char* format, va_list* arguments);
    int32_t ShowDialog(const char* text);
    static void WriteRaw(const char* text, cIYXOStream* stream, const char* file, int32_t line);

    const char* mFile;
    int32_t mLine;
    uint32_t mFlags;
};
