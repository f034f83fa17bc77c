#include "YXFrame/Windows/YXKeyboard.h"

#include "mac/include/Win32Input.h"
#include "mac/include/Win32UIMisc.h"

#include <algorithm>
#include <cstring>

cJBKeyboard::cJBKeyboard()
{
    Reset();
}

void cJBKeyboard::Reset()
{
    std::memset(mDown, 0, sizeof(mDown));
    mKeysDown.clear();
}

bool cJBKeyboard::IsKeyDown(uint32_t key)
{
    return key < kKeyCount && mDown[key] != 0;
}

bool cJBKeyboard::IsKeyDownWithModifiers(uint32_t key, uint32_t modifiers)
{
    return IsKeyDown(key) && GetModifiers() == modifiers;
}

bool cJBKeyboard::IsKeyDownNow(uint32_t key)
{
    constexpr uint32_t kLeftButton = 1;
    constexpr uint32_t kRightButton = 2;
    if (key == kLeftButton && GetSystemMetrics(SM_SWAPBUTTON) != 0) {
        key = kRightButton;
    }
    return (static_cast<uint16_t>(GetAsyncKeyState(static_cast<int>(key))) & 0x8000) != 0;
}

bool cJBKeyboard::IsModifierKey(uint32_t key)
{
    return key == kKeyShift || key == kKeyControl || key == kKeyAlt;
}

uint32_t cJBKeyboard::GetModifiers()
{
    uint32_t modifiers = 0;
    if (IsKeyDown(kKeyShift)) {
        modifiers |= kWinModShift;
    }
    if (IsKeyDown(kKeyControl)) {
        modifiers |= kWinModControl;
    }
    if (IsKeyDown(kKeyAlt)) {
        modifiers |= kWinModAlt;
    }
    return modifiers;
}

bool cJBKeyboard::IsKeyToggled(uint32_t key)
{
    return (GetKeyState(static_cast<int>(key)) & 1) != 0;
}

void cJBKeyboard::KeyDown(uint32_t key)
{
    if (key >= kKeyCount || mDown[key] != 0) {
        return;
    }
    mDown[key] = 1;
    mKeysDown.push_back(key);
}

void cJBKeyboard::KeyUp(uint32_t key)
{
    if (key >= kKeyCount || mDown[key] == 0) {
        return;
    }
    mDown[key] = 0;
    mKeysDown.erase(std::find(mKeysDown.begin(), mKeysDown.end(), key));
}
