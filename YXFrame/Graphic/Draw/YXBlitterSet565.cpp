// The blitter set of RGB565 targets.

#include "YXFrame/Graphic/Draw/YXBlitterSetInternal.h"

namespace nYXDrawSoftRender {

template <>
const tBlitRoutine* const cBlitterSet<RGB565>::sRenderVtbl[kRowCount] = QM_BLITTER_SET_ROWS(RGB565);

} // namespace nYXDrawSoftRender
