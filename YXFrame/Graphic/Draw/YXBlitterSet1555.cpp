// The blitter set of ARGB1555 targets.

#include "YXFrame/Graphic/Draw/YXBlitterSetInternal.h"

namespace nYXDrawSoftRender {

template <>
const tBlitRoutine* const cBlitterSet<ARGB1555>::sRenderVtbl[kRowCount] = QM_BLITTER_SET_ROWS(ARGB1555);

} // namespace nYXDrawSoftRender
