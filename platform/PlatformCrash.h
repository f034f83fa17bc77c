#pragma once

// Fatal faults of the process and what can be learned about code addresses:
// a hook called when the program dies of a fault signal (run on an alternate
// stack, so a stack overflow still reaches it), with the fault described by
// the exception code the game's reports print and the processor's
// registers; a safe readability test for memory; the module, segment and
// symbol of a code address; and the current call stack.

#include <cstddef>
#include <cstdint>
#include <string>

namespace nPlatform {

// Exception codes of the reports.
constexpr uint32_t kCodeGuardPage = 0x80000001;
constexpr uint32_t kCodeDatatypeMisalignment = 0x80000002;
constexpr uint32_t kCodeBreakpoint = 0x80000003;
constexpr uint32_t kCodeSingleStep = 0x80000004;
constexpr uint32_t kCodeAccessViolation = 0xC0000005;
constexpr uint32_t kCodeInPageError = 0xC0000006;
constexpr uint32_t kCodeIllegalInstruction = 0xC000001D;
constexpr uint32_t kCodeArrayBoundsExceeded = 0xC000008C;
constexpr uint32_t kCodeFloatDivideByZero = 0xC000008E;
constexpr uint32_t kCodeFloatInexactResult = 0xC000008F;
constexpr uint32_t kCodeFloatInvalidOperation = 0xC0000090;
constexpr uint32_t kCodeFloatOverflow = 0xC0000091;
constexpr uint32_t kCodeFloatUnderflow = 0xC0000093;
constexpr uint32_t kCodeIntegerDivideByZero = 0xC0000094;
constexpr uint32_t kCodeIntegerOverflow = 0xC0000095;
constexpr uint32_t kCodePrivilegedInstruction = 0xC0000096;
constexpr uint32_t kCodeStackOverflow = 0xC00000FD;

// The x86-64 registers at the fault. Segment registers the kernel does not
// save read 0.
struct CrashRegisters {
    uint64_t rax = 0;
    uint64_t rbx = 0;
    uint64_t rcx = 0;
    uint64_t rdx = 0;
    uint64_t rsi = 0;
    uint64_t rdi = 0;
    uint64_t rbp = 0;
    uint64_t rsp = 0;
    uint64_t rip = 0;
    uint64_t flags = 0;
    uint16_t cs = 0;
    uint16_t ss = 0;
    uint16_t ds = 0;
    uint16_t es = 0;
    uint16_t fs = 0;
    uint16_t gs = 0;
};

struct CrashInfo {
    int signalNumber = 0;
    // The exception code the signal stands for.
    uint32_t code = 0;
    // The faulting instruction.
    uintptr_t address = 0;
    // The memory address the fault was about, when the signal tells one.
    uintptr_t dataAddress = 0;
    bool hasRegisters = false;
    CrashRegisters registers;
};

// Called on the faulting thread. Answering true ends the process at once
// with exit status kHandledCrashExitStatus; answering false lets the fault
// take its default course (the process dies of the signal).
typedef bool (*CrashHook)(const CrashInfo& info);
constexpr int kHandledCrashExitStatus = 3;

// Sets the hook and answers the one it replaces. The fault signals (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGTRAP) are caught while a hook is set; a null
// hook gives them their earlier handling back. The calling thread gets the
// alternate signal stack.
CrashHook SetCrashHook(CrashHook hook);

// The exception code of a fault signal with its signal code; the stack
// pointer tells an overflow of the stack from other access faults.
uint32_t ExceptionCodeForSignal(int signalNumber, int signalCode, uintptr_t dataAddress, uintptr_t stackPointer);

// True when the size bytes at the address can be read without a fault.
bool CanReadMemory(const void* address, size_t size);

struct CodeLocation {
    // The file name of the module, without its folder; empty when unknown.
    std::string moduleName;
    std::string modulePath;
    uintptr_t moduleBase = 0;
    // The loadable segment holding the address, counted from 1, and the
    // offset from its start; both 0 when none holds it.
    uint32_t section = 0;
    uintptr_t offset = 0;
    // The nearest exported symbol, when there is one.
    std::string symbol;
    uintptr_t symbolAddress = 0;
};

// False when no loaded module holds the address.
bool LocateCode(uintptr_t address, CodeLocation& out);

// The return addresses of the calling thread, innermost first, without the
// first skip frames; answers how many were stored.
size_t CaptureCallStack(uintptr_t* frames, size_t maximum, size_t skip);

} // namespace nPlatform
