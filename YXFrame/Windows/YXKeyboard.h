#pragma once

// The keyboard state the window manager embeds: which keys the routed key
// messages report as down, and in which order they were pressed.

#include "YXFrame/Windows/YXWinInterfaces.h"

#include <cstdint>
#include <vector>

class cJBKeyboard : public cIYXKeyboard {
public:
    cJBKeyboard();
    virtual ~cJBKeyboard() = default;

    // Clears every key.
    void Reset() override;
    bool IsKeyDown(uint32_t key) override;
    bool IsKeyDownWithModifiers(uint32_t key, uint32_t modifiers) override;
    // For the left mouse button (key 1) the physical right button is asked
    // when the platform swaps the buttons.
    bool IsKeyDownNow(uint32_t key) override;
    // Shift, control and alt.
    bool IsModifierKey(uint32_t key) override;
    uint32_t GetModifiers() override;
    // Bit 0 of the platform's key state: caps lock on, for example.
    bool IsKeyToggled(uint32_t key) override;
    // A key already down stays where it is in the press order.
    void KeyDown(uint32_t key) override;
    void KeyUp(uint32_t key) override;

    // The keys down, first pressed first.
    const std::vector<uint32_t>& GetKeysDown() const { return mKeysDown; }

private:
    static constexpr uint32_t kKeyCount = 256;
    static constexpr uint32_t kKeyShift = 16;
    static constexpr uint32_t kKeyControl = 17;
    static constexpr uint32_t kKeyAlt = 18;

    std::vector<uint32_t> mKeysDown;
    uint8_t mDown[kKeyCount];
};
