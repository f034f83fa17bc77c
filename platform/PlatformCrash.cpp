#include "platform/PlatformCrash.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <signal.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace nPlatform {

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
constexpr size_t kSignalCount = sizeof(kFaultSignals) / sizeof(kFaultSignals[0]);
// Room for the report writer, which formats text and writes a file from
// inside the handler.
constexpr size_t kAlternateStackSize = 256 * 1024;
// An access fault this close to the stack pointer is the stack running out.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

std::atomic<CrashHook> gCrashHook{nullptr};
std::atomic<bool> gInHook{false};
bool gInstalled = false;
struct sigaction gPreviousActions[kSignalCount];
alignas(16) unsigned char gAlternateStack[kAlternateStackSize];

void FillRegisters(const ucontext_t& context, CrashRegisters& out)
{
    const greg_t* const registers = context.uc_mcontext.gregs;
    out.rax = static_cast<uint64_t>(registers[REG_RAX]);
    out.rbx = static_cast<uint64_t>(registers[REG_RBX]);
    out.rcx = static_cast<uint64_t>(registers[REG_RCX]);
    out.rdx = static_cast<uint64_t>(registers[REG_RDX]);
    out.rsi = static_cast<uint64_t>(registers[REG_RSI]);
    out.rdi = static_cast<uint64_t>(registers[REG_RDI]);
    out.rbp = static_cast<uint64_t>(registers[REG_RBP]);
    out.rsp = static_cast<uint64_t>(registers[REG_RSP]);
    out.rip = static_cast<uint64_t>(registers[REG_RIP]);
    out.flags = static_cast<uint64_t>(registers[REG_EFL]);
    // The kernel saves CS, GS and FS packed into one word, low to high.
    const uint64_t segments = static_cast<uint64_t>(registers[REG_CSGSFS]);
    out.cs = static_cast<uint16_t>(segments & 0xFFFF);
    out.gs = static_cast<uint16_t>((segments >> 16) & 0xFFFF);
    out.fs = static_cast<uint16_t>((segments >> 32) & 0xFFFF);
}

void RestorePreviousAction(int signalNumber)
{
    for (size_t index = 0; index < kSignalCount; ++index) {
        if (kFaultSignals[index] == signalNumber) {
            sigaction(signalNumber, &gPreviousActions[index], nullptr);
            return;
        }
    }
}

void OnFaultSignal(int signalNumber, siginfo_t* info, void* rawContext)
{
    const CrashHook hook = gCrashHook.load();
    // A fault inside the hook itself is not handed to it again.
    if (hook && !gInHook.exchange(true)) {
        CrashInfo crash;
        crash.signalNumber = signalNumber;
        crash.dataAddress = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
        if (rawContext) {
            FillRegisters(*static_cast<const ucontext_t*>(rawContext), crash.registers);
            crash.hasRegisters = true;
            crash.address = static_cast<uintptr_t>(crash.registers.rip);
        }
        crash.code = ExceptionCodeForSignal(signalNumber, info ? info->si_code : 0, crash.dataAddress,
                                            static_cast<uintptr_t>(crash.registers.rsp));
        if (hook(crash)) {
            _exit(kHandledCrashExitStatus);
        }
        gInHook.store(false);
    }
    // Not handled: the earlier handling takes over. A fault comes back when
    // the instruction runs again; a signal that was sent is sent again.
    RestorePreviousAction(signalNumber);
    if (!info || info->si_code <= 0) {
        raise(signalNumber);
    }
}

void InstallHandlers()
{
    stack_t alternate = {};
    alternate.ss_sp = gAlternateStack;
    alternate.ss_size = sizeof(gAlternateStack);
    alternate.ss_flags = 0;
    sigaltstack(&alternate, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = &OnFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t index = 0; index < kSignalCount; ++index) {
        sigaction(kFaultSignals[index], &action, &gPreviousActions[index]);
    }
    gInstalled = true;
}

void RemoveHandlers()
{
    for (size_t index = 0; index < kSignalCount; ++index) {
        sigaction(kFaultSignals[index], &gPreviousActions[index], nullptr);
    }
    gInstalled = false;
}

struct SegmentSearch {
    uintptr_t address;
    CodeLocation* out;
    bool found;
};

int VisitModule(struct dl_phdr_info* info, size_t /*size*/, void* data)
{
    auto* const search = static_cast<SegmentSearch*>(data);
    uint32_t loadIndex = 0;
    for (ElfW(Half) index = 0; index < info->dlpi_phnum; ++index) {
        const ElfW(Phdr)& header = info->dlpi_phdr[index];
        if (header.p_type != PT_LOAD) {
            continue;
        }
        ++loadIndex;
        const uintptr_t start = info->dlpi_addr + header.p_vaddr;
        const uintptr_t length = header.p_memsz > header.p_filesz ? header.p_memsz : header.p_filesz;
        if (search->address >= start && search->address < start + length) {
            search->out->section = loadIndex;
            search->out->offset = search->address - start;
            search->out->moduleBase = info->dlpi_addr;
            if (info->dlpi_name && info->dlpi_name[0]) {
                search->out->modulePath = info->dlpi_name;
            }
            search->found = true;
            return 1;
        }
    }
    return 0;
}

} // namespace

CrashHook SetCrashHook(CrashHook hook)
{
    const CrashHook previous = gCrashHook.exchange(hook);
    if (hook && !gInstalled) {
        InstallHandlers();
    } else if (!hook && gInstalled) {
        RemoveHandlers();
    }
    return previous;
}

uint32_t ExceptionCodeForSignal(int signalNumber, int signalCode, uintptr_t dataAddress, uintptr_t stackPointer)
{
    switch (signalNumber) {
    case SIGSEGV: {
        const uintptr_t distance =
            dataAddress > stackPointer ? dataAddress - stackPointer : stackPointer - dataAddress;
        if (stackPointer != 0 && dataAddress != 0 && distance < kStackOverflowReach && signalCode == SEGV_MAPERR) {
            return kCodeStackOverflow;
        }
        return kCodeAccessViolation;
    }
    case SIGBUS:
        return signalCode == BUS_ADRALN ? kCodeDatatypeMisalignment : kCodeInPageError;
    case SIGILL:
        return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? kCodePrivilegedInstruction
                                                                    : kCodeIllegalInstruction;
    case SIGFPE:
        switch (signalCode) {
        case FPE_INTDIV:
            return kCodeIntegerDivideByZero;
        case FPE_INTOVF:
            return kCodeIntegerOverflow;
        case FPE_FLTDIV:
            return kCodeFloatDivideByZero;
        case FPE_FLTOVF:
            return kCodeFloatOverflow;
        case FPE_FLTUND:
            return kCodeFloatUnderflow;
        case FPE_FLTRES:
            return kCodeFloatInexactResult;
        case FPE_FLTSUB:
            return kCodeArrayBoundsExceeded;
        default:
            return kCodeFloatInvalidOperation;
        }
    case SIGTRAP:
        return signalCode == TRAP_TRACE ? kCodeSingleStep : kCodeBreakpoint;
    default:
        return kCodeAccessViolation;
    }
}

bool CanReadMemory(const void* address, size_t size)
{
    if (!address) {
        return false;
    }
    if (size == 0) {
        return true;
    }
    // The kernel copies the bytes for us and reports a fault as an error
    // instead of raising it.
    unsigned char buffer[256];
    const auto* cursor = static_cast<const unsigned char*>(address);
    size_t left = size;
    while (left > 0) {
        const size_t chunk = left < sizeof(buffer) ? left : sizeof(buffer);
        struct iovec local = {buffer, chunk};
        struct iovec remote = {const_cast<unsigned char*>(cursor), chunk};
        const ssize_t copied = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        if (copied != static_cast<ssize_t>(chunk)) {
            return false;
        }
        cursor += chunk;
        left -= chunk;
    }
    return true;
}

bool LocateCode(uintptr_t address, CodeLocation& out)
{
    out = CodeLocation();
    SegmentSearch search = {address, &out, false};
    dl_iterate_phdr(&VisitModule, &search);
    Dl_info info = {};
    if (dladdr(reinterpret_cast<void*>(address), &info)) {
        if (info.dli_fname && info.dli_fname[0]) {
            out.modulePath = info.dli_fname;
        }
        if (!search.found) {
            out.moduleBase = reinterpret_cast<uintptr_t>(info.dli_fbase);
        }
        if (info.dli_sname) {
            out.symbol = info.dli_sname;
            out.symbolAddress = reinterpret_cast<uintptr_t>(info.dli_saddr);
        }
        search.found = true;
    }
    if (out.modulePath.empty() && search.found) {
        // The main program's own entry carries no name.
        char path[4096];
        const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
        if (length > 0) {
            out.modulePath.assign(path, static_cast<size_t>(length));
        }
    }
    const size_t slash = out.modulePath.rfind('/');
    out.moduleName = slash == std::string::npos ? out.modulePath : out.modulePath.substr(slash + 1);
    return search.found;
}

size_t CaptureCallStack(uintptr_t* frames, size_t maximum, size_t skip)
{
    if (!frames || maximum == 0) {
        return 0;
    }
    // One more for this function's own frame.
    std::vector<void*> raw(maximum + skip + 1);
    const int captured = backtrace(raw.data(), static_cast<int>(raw.size()));
    size_t stored = 0;
    for (int index = static_cast<int>(skip) + 1; index < captured && stored < maximum; ++index) {
        frames[stored++] = reinterpret_cast<uintptr_t>(raw[static_cast<size_t>(index)]);
    }
    return stored;
}

} // namespace nPlatform
