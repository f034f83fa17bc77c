// Records of the depth test.

#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX.h"

namespace nYXGraphic4 {

void TranslateDepthTestState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& depth = static_cast<const cDepthTestState&>(record);
    const uint32_t indices[] = {kLRSZEnable, kLRSZWriteEnable};
    const uint32_t values[] = {depth.mFirstSwitch, depth.mSecondSwitch};
    state.SetRenderStates(2, indices, values);
}

void TranslateDepthTestFunction(cDeviceStateDX& state, const cStateHeader& record)
{
    state.SetRenderState(kLRSZFunc, static_cast<const cDepthTestFunction&>(record).mFunction + 1u);
}

} // namespace nYXGraphic4
