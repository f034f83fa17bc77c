#include "mac/appevents/AppEventsInternal.h"

#include "mac/include/MacShellServices.h"
#include "mac/include/Win32User.h"
#include "mac/user/UserWindows.h"
#include "platform/PlatformPower.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// The sources the queries look at, and how long their answer is kept.
constexpr size_t kMaxPowerSources = 10;
constexpr uint64_t kPowerCacheMs = 2000;

enum PowerSourceState : int {
    kStateUnknown = -1,
    kStateAC = 0,
    kStateBattery = 1,
    kStateOffLine = 2,
};

struct PowerSource {
    bool present = false;
    int state = kStateUnknown;
    int32_t charge = 0;
};

struct PowerState {
    std::recursive_mutex lock;
    bool sleepQuery = false;
    bool haveSources = false;
    uint64_t readAt = 0;
    std::vector<PowerSource> sources;
};

PowerState& SharedPowerState()
{
    static PowerState* const state = new PowerState();
    return *state;
}

std::atomic<uint64_t (*)()> gPowerClock{nullptr};

uint64_t PowerNow()
{
    uint64_t (*const clock)() = gPowerClock.load();
    return clock ? clock() : GetTickCountMs();
}

LRESULT Broadcast(WPARAM event)
{
    return SendMessage(nMacUser::MainWindow(), WM_POWERBROADCAST, event, 0);
}

nPlatform::PowerAnswer AnswerOf(LRESULT reply)
{
    return reply == BROADCAST_QUERY_DENY ? nPlatform::PowerAnswer::kRefuse : nPlatform::PowerAnswer::kAllow;
}

nPlatform::PowerAnswer HandleSleepNotice(uint32_t message, void*)
{
    PowerState& state = SharedPowerState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    const bool haveMain = nMacUser::MainWindow() != nullptr;
    switch (message) {
    case nPlatform::kPowerMessageCanSystemSleep: {
        if (!haveMain)
            return nPlatform::PowerAnswer::kAllow;
        const LRESULT reply = Broadcast(PBT_APMQUERYSUSPEND);
        state.sleepQuery = true;
        return AnswerOf(reply);
    }
    case nPlatform::kPowerMessageSystemWillSleep: {
        if (!haveMain)
            return nPlatform::PowerAnswer::kAllow;
        if (state.sleepQuery) {
            Broadcast(PBT_APMSUSPEND);
            return nPlatform::PowerAnswer::kAllow;
        }
        // A sleep nobody asked about: the game is asked now, and told of
        // the sleep unless it refuses.
        const LRESULT reply = Broadcast(PBT_APMQUERYSUSPEND);
        if (reply != BROADCAST_QUERY_DENY)
            Broadcast(PBT_APMSUSPEND);
        state.sleepQuery = false;
        return AnswerOf(reply);
    }
    case nPlatform::kPowerMessageSystemWillNotSleep:
        state.sleepQuery = false;
        Broadcast(PBT_APMQUERYSUSPENDFAILED);
        return nPlatform::PowerAnswer::kNone;
    case nPlatform::kPowerMessageSystemHasPoweredOn:
        state.sleepQuery = false;
        Broadcast(PBT_APMRESUMESUSPEND);
        return nPlatform::PowerAnswer::kNone;
    default:
        return nPlatform::PowerAnswer::kNone;
    }
}

int StateOf(const std::string& text)
{
    if (text == "AC Power")
        return kStateAC;
    if (text == "Battery Power")
        return kStateBattery;
    if (text == "Off Line")
        return kStateOffLine;
    return kStateUnknown;
}

// The first ten sources, read again once the cached answer is two seconds
// old. Callers hold the lock.
const std::vector<PowerSource>& Sources(PowerState& state)
{
    const uint64_t now = PowerNow();
    if (state.haveSources && now - state.readAt < kPowerCacheMs)
        return state.sources;
    state.sources.clear();
    for (const nPlatform::PowerSourceInfo& info : nPlatform::CopyPowerSources()) {
        if (state.sources.size() == kMaxPowerSources)
            break;
        PowerSource source;
        source.present = info.present;
        source.state = StateOf(info.state);
        const int64_t current = info.hasCurrentCapacity ? info.currentCapacity : 0;
        int64_t maximum = info.hasMaxCapacity ? info.maxCapacity : 100;
        if (maximum == 0)
            maximum = 100;
        source.charge = static_cast<int32_t>(current * 100 / maximum);
        state.sources.push_back(source);
    }
    state.haveSources = true;
    state.readAt = now;
    return state.sources;
}

bool IsOnLine(const PowerSource& source)
{
    return source.state == kStateAC || source.state == kStateBattery;
}

} // namespace

namespace nMacAppEvents {

void RegisterSleepNotices()
{
    nPlatform::RegisterSystemPowerHandler(&HandleSleepNotice, nullptr);
}

// Declared for the tests in mac/appevents/tests/AppEventsTestHooks.h.
void SetPowerClockForTesting(uint64_t (*clock)())
{
    gPowerClock.store(clock);
    PowerState& state = SharedPowerState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    state.haveSources = false;
    state.sleepQuery = false;
}

} // namespace nMacAppEvents

bool GetBatteryLevel(unsigned* percent)
{
    PowerState& state = SharedPowerState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    int64_t total = 0;
    bool found = false;
    for (const PowerSource& source : Sources(state)) {
        if (source.present && IsOnLine(source)) {
            total += source.charge;
            found = true;
        }
    }
    if (percent)
        *percent = found ? static_cast<unsigned>(std::clamp<int64_t>(total, 0, 100)) : 100u;
    return found;
}

int GetPowerState()
{
    PowerState& state = SharedPowerState();
    const std::lock_guard<std::recursive_mutex> hold(state.lock);
    for (const PowerSource& source : Sources(state)) {
        if (IsOnLine(source))
            return source.state;
    }
    return kStateAC;
}
