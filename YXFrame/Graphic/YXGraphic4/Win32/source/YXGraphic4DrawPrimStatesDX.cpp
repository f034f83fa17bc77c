// Records of rasterisation: viewport, depth range, clipping, culling, fill,
// shading, colour writes and the scissor test.

#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX.h"

namespace nYXGraphic4 {

void TranslateViewportState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& viewport = static_cast<const cViewportState&>(record);
    state.SetViewport(viewport.mLeft, viewport.mTop, viewport.mRight, viewport.mBottom);
}

void TranslateDepthRangeState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& range = static_cast<const cDepthRangeState&>(record);
    state.SetDepthRange(range.mMinimum, range.mMaximum);
}

void TranslateClippingState(cDeviceStateDX& state, const cStateHeader& record)
{
    state.SetClipping(static_cast<const cClippingState&>(record).mClipping);
}

void TranslateCullModeState(cDeviceStateDX& state, const cStateHeader& record)
{
    state.SetRenderState(kLRSCullMode, static_cast<const cCullModeState&>(record).mMode + 1u);
}

void TranslateFillModeState(cDeviceStateDX& state, const cStateHeader& record)
{
    state.SetRenderState(kLRSFillMode, static_cast<const cFillModeState&>(record).mMode + 2u);
}

void TranslateShadingState(cDeviceStateDX& state, const cStateHeader& record)
{
    const bool smooth = static_cast<const cShadingState&>(record).mSmooth != 0;
    state.SetRenderState(kLRSShadeMode, smooth ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
}

void TranslateColorWriteEnableState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& masks = static_cast<const cColorWriteEnableState&>(record).mMasks;
    const uint32_t indices[] = {kLRSColorWriteEnable, kLRSColorWriteEnable + 1, kLRSColorWriteEnable + 2,
                                kLRSColorWriteEnable + 3};
    const uint32_t values[] = {masks[0], masks[1], masks[2], masks[3]};
    state.SetRenderStates(4, indices, values);
}

void TranslateScissorTestState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& scissor = static_cast<const cScissorTestState&>(record);
    state.SetScissor(scissor.mLeft, scissor.mTop, scissor.mRight, scissor.mBottom, scissor.mEnabled);
}

} // namespace nYXGraphic4
