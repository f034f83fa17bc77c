// Records of the stencil test.

#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX.h"

namespace nYXGraphic4 {

void TranslateStencilState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& stencil = static_cast<const cStencilState&>(record);
    const uint32_t indices[] = {kLRSStencilEnable, kLRSStencilWriteMask};
    const uint32_t values[] = {stencil.mEnabled, stencil.mWriteMask};
    state.SetRenderStates(2, indices, values);
}

void TranslateStencilFunctionState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& function = static_cast<const cStencilFunctionState&>(record);
    const uint32_t indices[] = {kLRSStencilFunc, kLRSStencilRef, kLRSStencilMask};
    const uint32_t values[] = {function.mFunction + 1u, function.mReference, function.mReadMask};
    state.SetRenderStates(3, indices, values);
}

void TranslateStencilOperationState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& operation = static_cast<const cStencilOperationState&>(record);
    const uint32_t indices[] = {kLRSStencilFail, kLRSStencilZFail, kLRSStencilPass};
    const uint32_t values[] = {operation.mOnFail + 1u, operation.mOnDepthFail + 1u, operation.mOnPass + 1u};
    state.SetRenderStates(3, indices, values);
}

} // namespace nYXGraphic4
