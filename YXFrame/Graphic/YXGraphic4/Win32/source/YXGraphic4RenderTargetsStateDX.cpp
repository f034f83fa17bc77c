// The render-target record: the device state records the targets and sends
// them at the next flush.

#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX.h"

namespace nYXGraphic4 {

void TranslateRenderTargetsState(cDeviceStateDX& state, const cStateHeader& record)
{
    state.SetRenderTargets(static_cast<const cRenderTargetsState&>(record));
}

} // namespace nYXGraphic4
