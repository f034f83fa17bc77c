// The drawing side of cYXWin as far as the tree and the geometry call it.
// Windows do not draw yet: every hook succeeds and changes nothing.

#include "YXFrame/Windows/YXWin.h"

bool cYXWin::Draw()
{
    return true;
}

bool cYXWin::DrawNow()
{
    return true;
}

bool cYXWin::UpdateDrawTarget()
{
    return true;
}

bool cYXWin::UpdateDrawTargetTree()
{
    return true;
}

bool cYXWin::UpdateDrawArea()
{
    return true;
}

bool cYXWin::UpdateDrawAreaTree()
{
    return true;
}

bool cYXWin::SetPBuffer(bool)
{
    return true;
}

bool cYXWin::IsPixelTransparent(int32_t, int32_t)
{
    return false;
}

void cYXWin::StartFade(uint32_t, int32_t) {}

void cYXWin::UpdateSubtreeBuffers() {}

void cYXWin::UpdateBufferTransparency() {}
