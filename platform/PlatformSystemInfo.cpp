#include "platform/PlatformSystemInfo.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace nPlatform {

namespace {

// The clock of one "cpu MHz" line of /proc/cpuinfo, rounded to whole MHz.
uint32_t MegahertzOfLine(const std::string& line)
{
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return 0;
    size_t start = line.find_first_not_of(" \t", colon + 1);
    if (start == std::string::npos)
        return 0;
    double megahertz = 0.0;
    const auto result = std::from_chars(line.data() + start, line.data() + line.size(), megahertz);
    if (result.ec != std::errc() || megahertz <= 0.0 || megahertz > 1.0e6)
        return 0;
    return static_cast<uint32_t>(megahertz + 0.5);
}

} // namespace

bool ComputerName(std::string& name)
{
    char buffer[256] = {};
    if (gethostname(buffer, sizeof(buffer) - 1) != 0)
        return false;
    name = buffer;
    return !name.empty();
}

bool UserShortName(std::string& name)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        found->pw_name[0]) {
        name = found->pw_name;
        return true;
    }
    const char* user = std::getenv("USER");
    if (user && user[0]) {
        name = user;
        return true;
    }
    return false;
}

uint64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

uint64_t LogicalMemoryBytes()
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return PhysicalMemoryBytes();
    const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    return (static_cast<uint64_t>(info.totalram) + static_cast<uint64_t>(info.totalswap)) * unit;
}

uint32_t ProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<uint32_t>(count) : 1u;
}

namespace {

// The cpufreq limit of the first processor, for machines whose cpuinfo has
// no clock.
uint32_t CpufreqLimitMHz()
{
    std::ifstream limit("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    uint64_t kilohertz = 0;
    if (limit >> kilohertz)
        return static_cast<uint32_t>((kilohertz + 500) / 1000);
    return 0;
}

bool gProcessorClockOverridden = false;
uint32_t gProcessorClockOverride = 0;
bool gFreeBytesOverridden = false;
uint64_t gFreeBytesOverride = 0;

} // namespace

// Declared for the tests in platform/tests/PlatformTestHooks.h.
void SetProcessorClockForTesting(const uint32_t* megahertz)
{
    gProcessorClockOverridden = megahertz != nullptr;
    gProcessorClockOverride = megahertz ? *megahertz : 0;
}

void SetFreeBytesForTesting(const uint64_t* bytes)
{
    gFreeBytesOverridden = bytes != nullptr;
    gFreeBytesOverride = bytes ? *bytes : 0;
}

bool ReadProcessorClockMHz(uint32_t* megahertz)
{
    uint32_t clock = 0;
    if (gProcessorClockOverridden) {
        clock = gProcessorClockOverride;
    } else {
        std::ifstream cpuinfo("/proc/cpuinfo");
        std::string line;
        while (std::getline(cpuinfo, line)) {
            if (line.compare(0, 7, "cpu MHz") == 0) {
                const uint32_t lineClock = MegahertzOfLine(line);
                if (lineClock != 0)
                    clock = lineClock;
            }
        }
        if (clock == 0)
            clock = CpufreqLimitMHz();
    }
    if (clock == 0)
        return false;
    if (megahertz)
        *megahertz = clock;
    return true;
}

uint32_t ProcessorMHz()
{
    uint32_t fastest = 0;
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.compare(0, 7, "cpu MHz") == 0) {
            const uint32_t megahertz = MegahertzOfLine(line);
            if (megahertz > fastest)
                fastest = megahertz;
        }
    }
    if (fastest != 0)
        return fastest;
    // Machines whose cpuinfo has no clock still report the frequency limits.
    return CpufreqLimitMHz();
}

bool FreeBytesOnVolume(const std::string& path, uint64_t& bytes)
{
    if (gFreeBytesOverridden) {
        bytes = gFreeBytesOverride;
        return true;
    }
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0)
        return false;
    bytes = static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
    return true;
}

uint32_t ProcessId()
{
    return static_cast<uint32_t>(getpid());
}

bool NewUUID(uint8_t bytes[16])
{
    size_t filled = 0;
    while (filled < 16) {
        const ssize_t count = getrandom(bytes + filled, 16 - filled, 0);
        if (count <= 0)
            return false;
        filled += static_cast<size_t>(count);
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // the standard variant
    return true;
}

void* FindLoadedSymbol(const char* name)
{
    return name ? dlsym(RTLD_DEFAULT, name) : nullptr;
}

void AbortProcess()
{
    std::abort();
}

namespace {
const std::vector<uint32_t>* gInjectedProcessCreators = nullptr;
} // namespace

std::vector<uint32_t> RunningProcessCreators()
{
    return gInjectedProcessCreators ? *gInjectedProcessCreators : std::vector<uint32_t>();
}

void SetRunningProcessCreatorsForTesting(const std::vector<uint32_t>* creators)
{
    gInjectedProcessCreators = creators;
}

} // namespace nPlatform
