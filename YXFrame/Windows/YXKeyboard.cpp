#include "YXFrame/Windows/YXKeyboard.h"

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
