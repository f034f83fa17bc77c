// The blitter set of ARGB4444 targets.

#include "YXFrame/Graphic/Draw/YXBlitterSetInternal.h"

namespace nYXDrawSoftRender {

template <>
const tBlitRoutine* const cBlitterSet<ARGB4444>::sRenderVtbl[kRowCount] = QM_BLITTER_SET_ROWS(ARGB4444);

} // namespace nYXDrawSoftRender
