// The blitter set of A8 targets.

#include "YXFrame/Graphic/Draw/YXBlitterSetInternal.h"

namespace nYXDrawSoftRender {

template <>
const tBlitRoutine* const cBlitterSet<A8>::sRenderVtbl[kRowCount] = QM_BLITTER_SET_ROWS(A8);

} // namespace nYXDrawSoftRender
