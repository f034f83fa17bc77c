#pragma once

// cYXFadeTmpWin: the copy a hidden window with fade effects leaves behind.
// It shows the hidden window's last image, fades it out, and asks the window
// manager to destroy it once the fade has ended.

#include "YXFrame/Windows/YXWin.h"

class cYXFadeTmpWin : public cYXWin {
public:
    // Marks itself as a fading copy and asks for ticks.
    cYXFadeTmpWin(cIYXWinMgr* manager, cIYXKeyboard* keyboard);

    // Takes the buffer (with a reference), shows it ignoring the mouse and
    // fades it from 255 to nothing over fadeOutTime milliseconds.
    void TakeBuffer(cIYXBuffer* buffer, int32_t fadeOutTime);

    bool OnTick(uint32_t milliseconds) override;
};
