#include "YXFrame/Windows/YXFadeTmpWin.h"

#include "YXFrame/Dranny/Base/JBVariant.h"

cYXFadeTmpWin::cYXFadeTmpWin(cIYXWinMgr* manager, cIYXKeyboard* keyboard) : cYXWin(manager, keyboard)
{
    cIYXVariant* const marker = new cJBVariant();
    SetAttachment(kYXWinFadeCopyKey, marker);
    SetFlag(winflag_tick, true);
}

void cYXFadeTmpWin::TakeBuffer(cIYXBuffer* buffer, int32_t fadeOutTime)
{
    // Set without side effects: the buffer comes from the hidden window, so
    // none may be made here.
    SetFlagBitsQuietly(winflag_visible | winflag_fadeeffects | winflag_pbuff | winflag_pbufftrans |
                           winflag_ignoremouse,
                       winflag_pbufferase);
    AdoptPBuffer(buffer);
    UpdateDrawTargetTree();
    StartFade(255, -fadeOutTime);
    Invalidate();
}

bool cYXFadeTmpWin::OnTick(uint32_t)
{
    if (!IsFading()) {
        if (cIYXWinMgr* const manager = GetWinMgr()) {
            manager->DestroyWin(AsWin());
        }
    }
    return true;
}
