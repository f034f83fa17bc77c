// The blitter set of ARGB8888 targets.

#include "YXFrame/Graphic/Draw/YXBlitterSetInternal.h"

namespace nYXDrawSoftRender {

template <>
const tBlitRoutine* const cBlitterSet<ARGB8888>::sRenderVtbl[kRowCount] = QM_BLITTER_SET_ROWS(ARGB8888);

} // namespace nYXDrawSoftRender
