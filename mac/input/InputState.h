#pragma once

// The state the key and mouse translation share. Platform events arrive on
// the main thread, but the key state may be asked for from any thread: every
// access holds the lock.

#include "mac/include/Win32User.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <mutex>
#include <optional>

namespace nPlatform {
struct Event;
} // namespace nPlatform

namespace nMacInput {

// Mouse-button flags, as set by the down and up messages.
constexpr uint32_t kLeftButton = 1u << 0;
constexpr uint32_t kRightButton = 1u << 1;
constexpr uint32_t kMiddleButton = 1u << 2;
constexpr uint32_t kX1Button = 1u << 3;
constexpr uint32_t kX2Button = 1u << 4;

// A virtual key that no key code gives.
constexpr int16_t kNoKeyCode = -1;

struct InputState {
    std::recursive_mutex lock;

    // Key code -> virtual key (0 none) and PC scan code (bit 7: extended).
    std::array<uint8_t, 128> virtualKeys{};
    std::array<uint8_t, 128> scanCodes{};
    // Virtual key -> the key code that gives it, kNoKeyCode when none does.
    std::array<int16_t, 256> keyCodes{};
    bool layoutDone = false;

    // Keys down as last seen in a translated event.
    std::bitset<128> keysDown;
    uint32_t buttons = 0;
    // The classic modifier word of the last modifier change.
    uint16_t previousModifiers = 0;
    bool commandClick = false;
    int32_t hiddenOffsetX = 0;
    int32_t hiddenOffsetY = 0;
    UINT inputCodePage = 0;

    bool commandClickIsRightClick = true;
    bool remapCommandToControl = false;
    bool textInputActive = false;
    // Read from the preferences on first use.
    std::optional<int32_t> clipMouse;
};

// The one state, tables filled with their initial contents.
InputState& State();

// Runs the layout pass when it has not run yet. Callers hold the lock.
void EnsureLayout(InputState& state);

// Key translation: raw keys and modifier changes.
bool TranslateKeyEvent(const nPlatform::Event& event, MSG* msg);

} // namespace nMacInput
