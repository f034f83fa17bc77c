#include "YXFrame/Dranny/Diagnostics/YXExceptionReport.h"

#include "YXFrame/Dranny/Base/JBDirectory.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBStopwatch.h"
#include "YXFrame/Dranny/Base/JBTextUtil.h"
#include "YXFrame/Dranny/Base/JBVersion.h"
#include "mac/include/MacShellServices.h"
#include "mac/include/Win32System.h"
#include "mac/include/Win32User.h"
// The fault hook, the registers, code locations and stack capture: the Win32
// exception filter and pointer check of mac/ are inert stand-ins, so the
// report reads the faults from the platform itself.
#include "platform/PlatformCrash.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <unordered_map>

namespace {

cJBExceptionHandler* gCurrentHandler = nullptr;

// The folder of the program's executable, ending in a separator.
cJBString ProgramFolder()
{
    cJBString programPath;
    JBGetProgramPath(programPath);
    cJBString folder;
    cJBFile::GetDirectory(programPath, folder);
    if (!folder.IsEmpty() && !folder.EndsWith("\\", 1, true) && !folder.EndsWith("/", 1, true)) {
        folder.Append("\\");
    }
    return folder;
}

struct sCodeName {
    uint32_t code;
    const char* name;
};

const sCodeName kCodeNames[] = {
    {0x80000001, "GUARD_PAGE"},
    {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW"},
};

// The system's text for any other code, from the system library's message
// table; 511 characters at most.
const char* SystemCodeText(uint32_t code)
{
    static thread_local char text[512];
    text[0] = '\0';
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        GetModuleHandleA("NTDLL.DLL"), code, 0, text, sizeof(text) - 1, nullptr);
    text[length < sizeof(text) ? length : sizeof(text) - 1] = '\0';
    return text;
}

} // namespace

const char* JBExceptionCodeName(uint32_t code)
{
    for (const sCodeName& entry : kCodeNames) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return SystemCodeText(code);
}

// ---- The handler -------------------------------------------------------------------------------------

cJBExceptionHandler::cJBExceptionHandler(nPlatform::Clock* clock)
    : mReportBaseName("Exception Report"), mMinidumpBaseName("Minidump"), mClock(clock)
{
    mFolder = ProgramFolder();
    mReportPath = mReportBaseName;
    mReportPath.Append(".txt");
    mMinidumpPath = mMinidumpBaseName;
    mMinidumpPath.Append(".mdmp");
    for (bool& section : mSections) {
        section = true;
    }
    gCurrentHandler = this;
    Enable(true);
}

cJBExceptionHandler::~cJBExceptionHandler()
{
    Enable(false);
    if (gCurrentHandler == this) {
        gCurrentHandler = nullptr;
    }
}

cJBExceptionHandler* cJBExceptionHandler::Current()
{
    return gCurrentHandler;
}

bool cJBExceptionHandler::Enable(bool enable)
{
    if (enable && !mInstalled) {
        mPreviousHook = nPlatform::SetCrashHook(&FaultHook);
        mInstalled = true;
    } else if (!enable && mInstalled) {
        nPlatform::SetCrashHook(mPreviousHook);
        mInstalled = false;
    }
    return true;
}

void cJBExceptionHandler::SetBaseNames(const char* reportBase, const char* minidumpBase)
{
    mReportBaseName = reportBase ? reportBase : "";
    mMinidumpBaseName = minidumpBase ? minidumpBase : "";
}

void cJBExceptionHandler::SetFolder(const char* path)
{
    mFolder = path ? path : "";
    if (!mFolder.EndsWith("\\", 1, true) && !mFolder.EndsWith("/", 1, true)) {
        mFolder.Append("\\");
    }
}

void cJBExceptionHandler::SetSectionEnabled(eSection section, bool enabled)
{
    if (section < kSectionCount) {
        mSections[section] = enabled;
    }
}

void cJBExceptionHandler::AddListener(cIYXMessageTarget2* listener)
{
    if (listener) {
        mListeners.emplace_back(listener);
    }
}

void cJBExceptionHandler::AddExtraData(const char* name, const char* value)
{
    if (!mExtraDataWritten) {
        WriteLine("\r\nExtra Exception Data:\r\n");
        mExtraDataWritten = true;
    }
    WriteFormattedLine("%s: %s", name ? name : "", value ? value : "");
}

bool cJBExceptionHandler::FaultHook(const nPlatform::CrashInfo& fault)
{
    cJBExceptionHandler* const handler = Current();
    if (!handler) {
        return false;
    }
    return handler->WriteReport(fault);
}

void cJBExceptionHandler::MakeFileNames()
{
    cJBString folder = mFolder;
    if (!cJBDirectory::Exists(folder)) {
        cJBDirectory::Create(folder);
    }
    if (!cJBDirectory::Exists(folder)) {
        folder = ProgramFolder();
    }
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    const auto makePath = [&](cJBString& out, const cJBString& base, const char* extension) {
        out.Sprintf("%s%s %04u.%02u.%02u %02u.%02u.%02u%s", folder.ToChar(), base.ToChar(), now.wYear, now.wMonth,
                    now.wDay, now.wHour, now.wMinute, now.wSecond, extension);
    };
    makePath(mReportPath, mReportBaseName, ".txt");
    makePath(mMinidumpPath, mMinidumpBaseName, ".mdmp");
}

void cJBExceptionHandler::Notify(uint32_t type)
{
    // A copy: a listener may add listeners while it is told.
    const std::vector<cJBAutoRefCount<cIYXMessageTarget2>> listeners = mListeners;
    for (const auto& listener : listeners) {
        try {
            cJBAutoRefCount<cJBMessage2Standard> message(new cJBMessage2Standard());
            message->SetType(type);
            listener->DoMessage(message);
        } catch (...) {
        }
    }
}

bool cJBExceptionHandler::WriteReport(const nPlatform::CrashInfo& fault)
{
    // A fault inside the report is not caught by this hook again.
    nPlatform::SetCrashHook(mPreviousHook);
    MakeFileNames();
    Notify(kMsgExceptionReportStarting);
    // The debugging-help library that writes minidumps never loads here.
    WriteTextReport(fault);
    Notify(kMsgExceptionReportFinished);
    nPlatform::SetCrashHook(&FaultHook);
    cJBStopwatch(cJBStopwatch::kMilliseconds, mClock).WaitFor(1000);
    if (mReturnHandled) {
        return true;
    }
    nPlatform::SetCrashHook(nullptr);
    mInstalled = false;
    TerminateProcess(GetCurrentProcess(), fault.code);
    return false;
}

bool cJBExceptionHandler::WriteLine(const char* text)
{
    return mReportFile.IsOpen() && mReportFile.WriteLine(cJBString(text ? text : ""));
}

bool cJBExceptionHandler::WriteFormattedLine(const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return WriteLine(text);
}

void cJBExceptionHandler::WriteExtraData(uint32_t type)
{
    mReportFile.Flush();
    mExtraDataWritten = false;
    Notify(type);
    if (mExtraDataWritten) {
        WriteLine("Extra Exception Data End:\r\n");
    }
}

void cJBExceptionHandler::WriteRegisters(const nPlatform::CrashInfo& fault)
{
    const nPlatform::CrashRegisters& r = fault.registers;
    WriteLine("\r\nRegisters");
    WriteFormattedLine("   RAX: %016" PRIx64 "\r\n   RBX: %016" PRIx64 "\r\n   RCX: %016" PRIx64
                       "\r\n   RDX: %016" PRIx64 "\r\n   RSI: %016" PRIx64 "\r\n   RDI: %016" PRIx64,
                       r.rax, r.rbx, r.rcx, r.rdx, r.rsi, r.rdi);
    WriteFormattedLine("   CS:RIP: %04x:%016" PRIx64, r.cs, r.rip);
    WriteFormattedLine("   SS:RSP: %04x:%016" PRIx64 "  RBP:%016" PRIx64, r.ss, r.rsp, r.rbp);
    WriteFormattedLine("   DS:%04x  ES:%04x  FS:%04x  GS:%04x", r.ds, r.es, r.fs, r.gs);
    WriteFormattedLine("   Flags: %08x", static_cast<uint32_t>(r.flags));
}

void cJBExceptionHandler::WriteManualCallStack(const nPlatform::CrashInfo& fault)
{
    WriteLine("Call stack:");
    WriteLine("Address     Frame     Logical addr  Module.");
    uintptr_t address = fault.address;
    uintptr_t frame = static_cast<uintptr_t>(fault.registers.rbp);
    // The frame chain: the return address sits just above each saved frame
    // pointer, which points at the caller's. The walk stops at a pointer
    // that is misaligned, does not climb, or cannot be read.
    for (int frameCount = 0; frameCount < 500; ++frameCount) {
        nPlatform::CodeLocation location;
        nPlatform::LocateCode(address, location);
        WriteFormattedLine("0x%08" PRIxPTR "  0x%08" PRIxPTR "  0x%04x:0x%08" PRIxPTR " %s.", address, frame,
                           location.section, location.offset, location.moduleName.c_str());
        uintptr_t words[2] = {0, 0};
        if (!nPlatform::CanReadMemory(reinterpret_cast<const void*>(frame), sizeof(words))) {
            break;
        }
        std::memcpy(words, reinterpret_cast<const void*>(frame), sizeof(words));
        const uintptr_t nextFrame = words[0];
        if (nextFrame % sizeof(uintptr_t) != 0 || nextFrame <= frame) {
            break;
        }
        address = words[1];
        frame = nextFrame;
    }
}

void cJBExceptionHandler::WriteTextReport(const nPlatform::CrashInfo& fault)
{
    mReportFile.Close();
    mReportFile.SetPath(mReportPath);
    if (!mReportFile.Open(cJBFile::kAccessRead | cJBFile::kAccessWrite, cJBFile::kOpenAlways,
                          cJBFile::kShareRead)) {
        return;
    }
    if (mReportFile.Length() > kMaxReportBytes) {
        mReportFile.Close();
        nPlatform::SetCrashHook(nullptr);
        TerminateProcess(GetCurrentProcess(), fault.code);
        return;
    }
    mReportFile.SeekToEnd();

    if (mSections[kSectionHeader]) {
        SYSTEMTIME now = {};
        GetLocalTime(&now);
        WriteFormattedLine("Exception time: %02d/%02d/%d, at %02d:%02d:%02d.", now.wMonth, now.wDay, now.wYear,
                           now.wHour, now.wMinute, now.wSecond);
        WriteFormattedLine("Exception code: 0x%08X (%d) %s.", fault.code, static_cast<int32_t>(fault.code),
                           JBExceptionCodeName(fault.code));
        const uint32_t threadId = GetCurrentThreadId();
        WriteFormattedLine("Current thread ID: %u (0x%08x).", threadId, threadId);
        WriteLine("Version information:");
        WriteLine(JBExceptionVersionText().ToChar());
    }
    if (mSections[kSectionExtraData]) {
        WriteExtraData(kMsgExceptionReportExtraData);
    }
    nPlatform::CodeLocation location;
    nPlatform::LocateCode(fault.address, location);
    if (mSections[kSectionHeader]) {
        WriteFormattedLine("Exception module:  %s.", location.moduleName.c_str());
        WriteFormattedLine("Exception address: 0x%08" PRIxPTR ". Section:Offset: 0x%02x:0x%08" PRIxPTR ".",
                           fault.address, location.section, location.offset);
    }
    if (mSections[kSectionRegisters]) {
        WriteRegisters(fault);
    }
    if (mSections[kSectionCallStack]) {
        // Without the debugging-help library there is neither a module list
        // nor a symbolic stack.
        WriteLine("DbgHelp.dll load failed. Attempting manual stack walk...");
        WriteManualCallStack(fault);
        WriteFormattedLine("\r\nStack data: (RSP is 0x%08" PRIx64 ")", fault.registers.rsp);
        WriteLine("   Stack data is not readable -- exception during read.");
        WriteLine("   Instruction data is not readable -- Unable to get the EIP.");
    }
    if (mSections[kSectionExtraData]) {
        WriteExtraData(kMsgExceptionReportExtraDataEnd);
    }
    mReportFile.Flush();
    mReportFile.Close();
}

// ---- Version text ---------------------------------------------------------------------------------------

cJBString JBExceptionVersionText()
{
    cJBVersion version;
    cJBString text;
    cJBString value;
    const auto addLine = [&](const char* label, const cJBString& lineValue) {
        text.Append(label);
        text.Append(lineValue);
        text.Append("\r\n");
    };
    if (version.GetProgramPath(value)) {
        addLine("Application/module path: ", value);
    }
    if (version.GetFileDescription(value)) {
        addLine("Application/module version name: ", value);
    }
    if (version.GetFileVersion(value)) {
        addLine("Application/module version: ", value);
    }
    if (version.GetDebugVersion(value) && !value.IsEmpty()) {
        addLine("Application/module debug version: ", value);
    }
    if (version.GetOSVersionString(value) && !value.IsEmpty()) {
        addLine("System version: ", value);
    }
    uint32_t totalMB = 0;
    uint32_t freeMB = 0;
    if (JBGetMemorySizeMB(totalMB, freeMB)) {
        value.Sprintf("%u Megabytes total, %u Megabytes free.", totalMB, freeMB);
        addLine("System memory: ", value);
    }
    addLine("Application/module configuration: ", cJBString("ReleaseSRT"));
    return text;
}

// ---- Frame descriptions ------------------------------------------------------------------------------------

void JBDescribeFrame(uintptr_t address, bool fullPath, bool withSourceLine, cJBString& out)
{
    static std::mutex cacheLock;
    static std::unordered_map<uintptr_t, std::string> cache;
    {
        std::lock_guard<std::mutex> hold(cacheLock);
        const auto found = cache.find(address);
        if (found != cache.end()) {
            out = found->second.c_str();
            return;
        }
    }
    // No source positions are known here, so the path and source-line
    // choices make no difference.
    (void)fullPath;
    (void)withSourceLine;
    nPlatform::CodeLocation location;
    nPlatform::LocateCode(address, location);
    if (!location.symbol.empty()) {
        out.Sprintf("unknown.cpp(?" "?): %s", location.symbol.c_str());
    } else {
        out.Sprintf("unknown.cpp(?" "?): 0x%04x:0x%08" PRIxPTR " %s", location.section, location.offset,
                    location.moduleName.c_str());
    }
    std::lock_guard<std::mutex> hold(cacheLock);
    cache.emplace(address, std::string(out.Data(), out.Strlen()));
}

// ---- Stack walker ---------------------------------------------------------------------------------------------

cJBProcessStackWalker::cJBProcessStackWalker() : mFlag(1)
{
}

bool cJBProcessStackWalker::LoadDebugHelp()
{
    return false;
}

bool cJBProcessStackWalker::CaptureContext()
{
    return false;
}

uint32_t cJBProcessStackWalker::CaptureStack(uintptr_t* frames, uint32_t maximum, uint32_t skip)
{
    // One more to skip: this function's own frame.
    return static_cast<uint32_t>(nPlatform::CaptureCallStack(frames, maximum, skip + 1));
}

// ---- Terminate handler and debugger queries ---------------------------------------------------------------------

namespace {

// Raises an access fault by writing to address 0, so the fault hook writes
// its report. The pointer is read at run time so the store is not folded
// away, and the store itself is volatile: a plain store that nothing reads
// before _Exit is dead to the optimiser, which removed it, and the process
// then ended with status 3 and no report. The sanitizer's null check is off
// for this one store.
__attribute__((no_sanitize("undefined"))) void RaiseAccessFault()
{
    volatile int* volatile target = nullptr;
    *target = 0;
}

[[noreturn]] void TerminateThroughFault()
{
    RaiseAccessFault();
    // The fault handling ended the process; if it somehow came back, end it
    // here.
    _Exit(3);
}

} // namespace

void JBInstallTerminateHandler()
{
    std::set_terminate(&TerminateThroughFault);
}

bool JBIsDebuggerPresent()
{
    return false;
}

bool JBDebugPrintF(const char* format, ...)
{
    if (!format) {
        return false;
    }
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    OutputDebugStringA(text);
    return text[0] != '\0';
}
