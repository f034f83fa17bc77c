#include "platform/PlatformGestalt.h"

#include "platform/PlatformSystemInfo.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace nPlatform {

// Declared for the tests in platform/tests/PlatformTestHooks.h; the system
// information answers them.
void SetProcessorClockForTesting(const uint32_t* megahertz);
void SetFreeBytesForTesting(const uint64_t* bytes);

namespace {

// A passing processor type: above the slowest one the game refuses.
constexpr int32_t kHostProcessorType = 0x10d;
// The media library version answered: 7.0, above the 6.0 the game needs.
constexpr int32_t kHostMediaVersion = 0x07000000;

struct TestAnswers {
    // Selector -> (answered, value).
    std::map<uint32_t, std::pair<bool, int32_t>> selectors;
    std::map<std::pair<uint32_t, uint32_t>, bool> components;
    bool cardSet = false;
    uint32_t cardVendor = 0;
    uint32_t cardDevice = 0;
};

std::recursive_mutex gAnswersLock;
TestAnswers gTestAnswers;

bool HostAnswer(uint32_t selector, int32_t* value)
{
    switch (selector) {
    case kGestaltProcessorType:
        *value = kHostProcessorType;
        return true;
    case kGestaltProcessorClockMHz: {
        const uint32_t megahertz = ProcessorMHz();
        *value = static_cast<int32_t>(megahertz);
        return megahertz != 0;
    }
    case kGestaltSystemVersion:
        *value = kHostSystemVersion;
        return true;
    case kGestaltSystemVersionMajor:
        *value = (kHostSystemVersion >> 8) / 16 * 10 + (kHostSystemVersion >> 8) % 16;
        return true;
    case kGestaltSystemVersionMinor:
        *value = (kHostSystemVersion >> 4) & 0xF;
        return true;
    case kGestaltSystemVersionBugFix:
        *value = kHostSystemVersion & 0xF;
        return true;
    case kGestaltMediaVersion:
        *value = kHostMediaVersion;
        return true;
    default:
        return false;
    }
}

} // namespace

int16_t Gestalt(uint32_t selector, int32_t* response)
{
    int32_t value = 0;
    bool answered = false;
    {
        const std::lock_guard<std::recursive_mutex> hold(gAnswersLock);
        const auto found = gTestAnswers.selectors.find(selector);
        if (found != gTestAnswers.selectors.end()) {
            answered = found->second.first;
            value = found->second.second;
        } else {
            answered = HostAnswer(selector, &value);
        }
    }
    if (!answered)
        return kGestaltUndefinedSelector;
    if (response)
        *response = value;
    return 0;
}

bool HasMediaComponent(uint32_t type, uint32_t subtype)
{
    {
        const std::lock_guard<std::recursive_mutex> hold(gAnswersLock);
        const auto found = gTestAnswers.components.find({type, subtype});
        if (found != gTestAnswers.components.end())
            return found->second;
    }
    return (type == kComponentSoundDecoder && subtype == kComponentMP3) ||
           (type == kComponentImageImporter && subtype == kComponentJPEG) ||
           (type == kComponentImageExporter && subtype == kComponentJPEG);
}

bool GraphicsCardIds(uint32_t, uint32_t* vendorId, uint32_t* deviceId)
{
    const std::lock_guard<std::recursive_mutex> hold(gAnswersLock);
    if (!gTestAnswers.cardSet)
        return false;
    if (vendorId)
        *vendorId = gTestAnswers.cardVendor;
    if (deviceId)
        *deviceId = gTestAnswers.cardDevice;
    return true;
}

// Declared for the tests in platform/tests/PlatformTestHooks.h.
void SetGestaltAnswerForTesting(uint32_t selector, bool answered, int32_t value)
{
    const std::lock_guard<std::recursive_mutex> hold(gAnswersLock);
    gTestAnswers.selectors[selector] = {answered, value};
}

void SetMediaComponentForTesting(uint32_t type, uint32_t subtype, bool present)
{
    const std::lock_guard<std::recursive_mutex> hold(gAnswersLock);
    gTestAnswers.components[{type, subtype}] = present;
}

void SetGraphicsCardIdsForTesting(uint32_t vendorId, uint32_t deviceId)
{
    const std::lock_guard<std::recursive_mutex> hold(gAnswersLock);
    gTestAnswers.cardSet = true;
    gTestAnswers.cardVendor = vendorId;
    gTestAnswers.cardDevice = deviceId;
}

void ResetMachineAnswersForTesting()
{
    {
        const std::lock_guard<std::recursive_mutex> hold(gAnswersLock);
        gTestAnswers = TestAnswers();
    }
    SetProcessorClockForTesting(nullptr);
    SetFreeBytesForTesting(nullptr);
}

} // namespace nPlatform
