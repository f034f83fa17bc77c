#include "platform/PlatformPower.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include <dirent.h>

namespace nPlatform {

namespace {

const char* const kPowerSupplyFolder = "/sys/class/power_supply";

struct PowerState {
    std::recursive_mutex lock;
    std::string folder;
    SystemPowerHandler handler = nullptr;
    void* context = nullptr;
};

PowerState& SharedPowerState()
{
    static PowerState* const state = new PowerState();
    return *state;
}

// The first line of a small attribute file; false when it cannot be read.
bool ReadAttribute(const std::string& path, std::string& value)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::getline(file, value);
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' '))
        value.pop_back();
    return !file.bad();
}

bool ReadNumber(const std::string& path, int64_t& number)
{
    std::string text;
    if (!ReadAttribute(path, text) || text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return false;
    number = value;
    return true;
}

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

std::vector<std::string> EntryNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return names;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (!name.empty() && name[0] != '.')
            names.push_back(name);
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// Mains power is on when a mains supply says it is online.
bool MainsOnline(const std::string& folder, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        std::string type;
        int64_t online = 0;
        if (ReadAttribute(folder + "/" + name + "/type", type) && type == "Mains" &&
            ReadNumber(folder + "/" + name + "/online", online) && online != 0)
            return true;
    }
    return false;
}

} // namespace

std::vector<PowerSourceInfo> CopyPowerSources()
{
    std::string folder;
    {
        PowerState& state = SharedPowerState();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        folder = state.folder.empty() ? kPowerSupplyFolder : state.folder;
    }
    std::vector<PowerSourceInfo> sources;
    const std::vector<std::string> names = EntryNames(folder);
    const bool mains = MainsOnline(folder, names);
    for (const std::string& name : names) {
        const std::string base = folder + "/" + name + "/";
        std::string type;
        if (!ReadAttribute(base + "type", type) || (type != "Battery" && type != "UPS"))
            continue;
        PowerSourceInfo source;
        source.name = name;
        int64_t present = 1;
        ReadNumber(base + "present", present);
        source.present = present != 0;
        std::string status;
        ReadAttribute(base + "status", status);
        // A source that is discharging carries the machine; one that charges,
        // is full or waits does so on mains power. Without a status the
        // mains supply decides.
        bool onBattery = status == "Discharging";
        if (status.empty() || status == "Unknown")
            onBattery = !mains;
        source.state = onBattery ? "Battery Power" : "AC Power";
        int64_t now = 0;
        int64_t full = 0;
        if ((ReadNumber(base + "energy_now", now) && ReadNumber(base + "energy_full", full)) ||
            (ReadNumber(base + "charge_now", now) && ReadNumber(base + "charge_full", full))) {
            source.hasCurrentCapacity = true;
            source.currentCapacity = ClampToInt32(now);
            source.hasMaxCapacity = true;
            source.maxCapacity = ClampToInt32(full);
        } else if (ReadNumber(base + "capacity", now)) {
            source.hasCurrentCapacity = true;
            source.currentCapacity = ClampToInt32(now);
            source.hasMaxCapacity = true;
            source.maxCapacity = 100;
        }
        sources.push_back(source);
    }
    return sources;
}

// Declared for the tests in platform/tests/PlatformTestHooks.h.
void SetPowerSupplyFolderForTesting(const std::string& folder)
{
    PowerState& state = SharedPowerState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.folder = folder;
}

bool RegisterSystemPowerHandler(SystemPowerHandler handler, void* context)
{
    PowerState& state = SharedPowerState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    if (state.handler)
        return false;
    state.handler = handler;
    state.context = context;
    return true;
}

void UnregisterSystemPowerHandler()
{
    PowerState& state = SharedPowerState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.handler = nullptr;
    state.context = nullptr;
}

PowerAnswer DeliverSystemPowerMessage(uint32_t message)
{
    SystemPowerHandler handler;
    void* context;
    {
        PowerState& state = SharedPowerState();
        const std::lock_guard<std::recursive_mutex> hold(state.lock);
        handler = state.handler;
        context = state.context;
    }
    return handler ? handler(message, context) : PowerAnswer::kNone;
}

} // namespace nPlatform
