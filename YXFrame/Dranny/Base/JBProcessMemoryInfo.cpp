#include "YXFrame/Dranny/Base/JBProcessMemoryInfo.h"

#include "mac/include/Win32Kernel.h"
#include "mac/include/Win32System.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The counters the system's process-memory query fills, in its order.
struct sProcessMemoryCounters {
    DWORD size;
    DWORD pageFaultCount;
    SIZE_T peakWorkingSetSize;
    SIZE_T workingSetSize;
    SIZE_T quotaPeakPagedPoolUsage;
    SIZE_T quotaPagedPoolUsage;
    SIZE_T quotaPeakNonPagedPoolUsage;
    SIZE_T quotaNonPagedPoolUsage;
    SIZE_T pagefileUsage;
    SIZE_T peakPagefileUsage;
};

// One region of the address space as the memory-region query describes it.
struct sMemoryRegion {
    void* baseAddress;
    void* allocationBase;
    DWORD allocationProtect;
    SIZE_T regionSize;
    DWORD state;
    DWORD protect;
    DWORD type;
};

constexpr DWORD kRegionCommitted = 0x1000;
constexpr DWORD kRegionPrivate = 0x20000;

typedef BOOL (*tMemoryQuery)(HANDLE process, sProcessMemoryCounters* counters, DWORD size);

// Private committed memory, counted region by region: what the process
// itself has taken from the page file.
BOOL BuiltInMemoryQuery(HANDLE, sProcessMemoryCounters* counters, DWORD size)
{
    if (!counters || size < sizeof(sProcessMemoryCounters)) {
        return FALSE;
    }
    std::memset(counters, 0, sizeof *counters);
    counters->size = static_cast<DWORD>(sizeof *counters);

    SYSTEM_INFO system;
    std::memset(&system, 0, sizeof system);
    GetSystemInfo(&system);
    auto address = reinterpret_cast<uintptr_t>(system.lpMinimumApplicationAddress);
    const auto highest = reinterpret_cast<uintptr_t>(system.lpMaximumApplicationAddress);
    SIZE_T privateBytes = 0;
    while (address < highest) {
        sMemoryRegion region;
        std::memset(&region, 0, sizeof region);
        if (VirtualQuery(reinterpret_cast<LPCVOID>(address), &region, sizeof region) == 0 ||
            region.regionSize == 0) {
            break;
        }
        if (region.state == kRegionCommitted && region.type == kRegionPrivate) {
            privateBytes += region.regionSize;
        }
        const uintptr_t next = reinterpret_cast<uintptr_t>(region.baseAddress) + region.regionSize;
        // A region that does not move the walk forward would hold it for ever.
        if (next <= address) {
            break;
        }
        address = next;
    }
    counters->pagefileUsage = privateBytes;
    return TRUE;
}

// The system's query when its library has it, otherwise the built-in one;
// looked up once.
tMemoryQuery MemoryQuery()
{
    static const tMemoryQuery query = [] {
        if (const HMODULE library = LoadLibraryA("psapi.dll")) {
            if (const FARPROC found = GetProcAddress(library, "GetProcessMemoryInfo")) {
                // Through the generic function type: the library's entry has
                // the query's own signature.
                return reinterpret_cast<tMemoryQuery>(reinterpret_cast<void (*)()>(found));
            }
        }
        return &BuiltInMemoryQuery;
    }();
    return query;
}

// Counters of the 64-bit query are sizes; the values are 32-bit and stop at
// their largest rather than wrap.
uint32_t Clamp(SIZE_T value)
{
    return static_cast<uint32_t>(std::min<SIZE_T>(value, std::numeric_limits<uint32_t>::max()));
}

} // namespace

cJBProcessMemoryInfo::cJBProcessMemoryInfo() = default;

cJBProcessMemoryInfo::~cJBProcessMemoryInfo() = default;

bool cJBProcessMemoryInfo::Refresh(cJBProcessMemoryInfo* copy)
{
    sProcessMemoryCounters counters;
    std::memset(&counters, 0, sizeof counters);
    counters.size = static_cast<DWORD>(sizeof counters);
    if (!MemoryQuery()(GetCurrentProcess(), &counters, static_cast<DWORD>(sizeof counters))) {
        return false;
    }
    mWorkingSet = Clamp(counters.workingSetSize);
    mPeakWorkingSet = Clamp(counters.peakWorkingSetSize);
    mPrivateBytes = Clamp(counters.pagefileUsage);
    mPeakPrivateBytes = Clamp(counters.peakPagefileUsage);
    mPageFaults = counters.pageFaultCount;
    if (copy) {
        *copy = *this;
    }
    return true;
}

uint32_t cJBProcessMemoryInfo::GetWorkingSet()
{
    if (mWorkingSet == 0) {
        Refresh();
    }
    return mWorkingSet;
}

uint32_t cJBProcessMemoryInfo::GetPeakWorkingSet()
{
    if (mPeakWorkingSet == 0) {
        Refresh();
    }
    return mPeakWorkingSet;
}

uint32_t cJBProcessMemoryInfo::GetPrivateBytes()
{
    if (mPrivateBytes == 0) {
        Refresh();
    }
    return mPrivateBytes;
}

uint32_t cJBProcessMemoryInfo::GetPeakPrivateBytes()
{
    if (mPeakPrivateBytes == 0) {
        Refresh();
    }
    return mPeakPrivateBytes;
}

uint32_t cJBProcessMemoryInfo::GetPageFaults()
{
    if (mPageFaults == 0) {
        Refresh();
    }
    return mPageFaults;
}
