// Records of alpha blending and the alpha test.

#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX.h"

namespace nYXGraphic4 {

void TranslateAlphaBlendState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& blend = static_cast<const cAlphaBlendState&>(record);
    const uint32_t indices[] = {kLRSAlphaBlendEnable, kLRSSrcBlend, kLRSDestBlend, kLRSBlendOp};
    const uint32_t values[] = {blend.mEnabled, blend.mSourceFactor + 1u, blend.mDestinationFactor + 1u,
                               blend.mOperation + 1u};
    state.SetRenderStates(4, indices, values);
}

void TranslateAlphaTestState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& test = static_cast<const cAlphaTestState&>(record);
    const uint32_t indices[] = {kLRSAlphaTestEnable, kLRSAlphaRef};
    const uint32_t values[] = {test.mEnabled, test.mReference};
    state.SetRenderStates(2, indices, values);
}

void TranslateAlphaTestFunction(cDeviceStateDX& state, const cStateHeader& record)
{
    state.SetRenderState(kLRSAlphaFunc, static_cast<const cAlphaTestFunction&>(record).mFunction + 1u);
}

} // namespace nYXGraphic4
