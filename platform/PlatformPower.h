#pragma once

// Power sources and the system's sleep notices.
//
// Power sources are the batteries (and uninterruptible supplies) that the
// kernel lists under /sys/class/power_supply. A machine without any has no
// power source, which is a valid answer.
//
// Sleep notices: a handler registered here is asked before the system sleeps
// and told when it sleeps, did not sleep or woke. This host has no source of
// such notices for a program like this one, so none arrive unless a test
// delivers them.

#include <cstdint>
#include <string>
#include <vector>

namespace nPlatform {

// One power source as the system describes it.
struct PowerSourceInfo {
    std::string name;
    bool present = false;
    // "AC Power" while the machine runs on mains power, "Battery Power"
    // while it runs on this source.
    std::string state;
    // Charge as current / max; each only when the source tells it.
    bool hasCurrentCapacity = false;
    int32_t currentCapacity = 0;
    bool hasMaxCapacity = false;
    int32_t maxCapacity = 0;
};

// The power sources, in name order; empty when there are none or the list
// cannot be read.
std::vector<PowerSourceInfo> CopyPowerSources();

// ---- Sleep notices -----------------------------------------------------------------

// The notices, numbered as the classic power notifications were.
constexpr uint32_t kPowerMessageCanSystemSleep = 0xE0000270;
constexpr uint32_t kPowerMessageSystemWillSleep = 0xE0000280;
constexpr uint32_t kPowerMessageSystemWillNotSleep = 0xE0000290;
constexpr uint32_t kPowerMessageSystemHasPoweredOn = 0xE0000300;

enum class PowerAnswer {
    // The notice needs no answer, or the handler gave none.
    kNone,
    kAllow,
    kRefuse,
};

// A handler answers whether the system may go on.
typedef PowerAnswer (*SystemPowerHandler)(uint32_t message, void* context);

// Registers the process's one handler; false when one is registered already.
bool RegisterSystemPowerHandler(SystemPowerHandler handler, void* context);
void UnregisterSystemPowerHandler();

// Hands a notice to the handler and returns its answer (kNone without a
// handler). Tests deliver notices through it.
PowerAnswer DeliverSystemPowerMessage(uint32_t message);

} // namespace nPlatform
