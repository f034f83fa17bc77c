#include "YXFrame/Graphic/YXGraphic4/YXRenderStates.h"

#include <cmath>
#include <iterator>

namespace nYXGraphic4 {

// The records own nothing; their destructors are defined here so each
// record's virtual table has one home.
cRenderTargetsState::~cRenderTargetsState() = default;
cViewportState::~cViewportState() = default;
cDepthRangeState::~cDepthRangeState() = default;
cClippingState::~cClippingState() = default;
cCullModeState::~cCullModeState() = default;
cFillModeState::~cFillModeState() = default;
cShadingState::~cShadingState() = default;
cColorWriteEnableState::~cColorWriteEnableState() = default;
cFogState::~cFogState() = default;
cFFLightingState::~cFFLightingState() = default;
cFFLight::~cFFLight() = default;
cFFEnabledLights::~cFFEnabledLights() = default;
cFFMaterial::~cFFMaterial() = default;
cFFPerVertexColorState::~cFFPerVertexColorState() = default;
cFFTextureCoordsSourceState::~cFFTextureCoordsSourceState() = default;
cFFTextureMatrixState::~cFFTextureMatrixState() = default;
cAlphaTestState::~cAlphaTestState() = default;
cAlphaTestFunction::~cAlphaTestFunction() = default;
cStencilState::~cStencilState() = default;
cStencilFunctionState::~cStencilFunctionState() = default;
cStencilOperationState::~cStencilOperationState() = default;
cTextureBlendState::~cTextureBlendState() = default;
cSpecularAddState::~cSpecularAddState() = default;
cTextureAddressingState::~cTextureAddressingState() = default;
cTexCoordInterpolationState::~cTexCoordInterpolationState() = default;
cScissorTestState::~cScissorTestState() = default;

uint32_t ChannelToByte(float channel)
{
    const float scaled = std::round(channel * 256.0f);
    // NaN fails both comparisons and becomes 0.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

uint32_t ConvertArgToDirectX(uint8_t argument)
{
    static constexpr uint32_t kSources[] = {D3DTA_CURRENT, D3DTA_TEMP, D3DTA_TEXTURE,
                                            D3DTA_DIFFUSE, D3DTA_SPECULAR, D3DTA_TFACTOR};
    const uint32_t selector = argument & 0x0Fu;
    const uint32_t modifiers = argument & 0xF0u;
    // Selectors past the table keep their own value, as Direct3D reads the
    // low nibble as a source itself.
    const uint32_t source = selector < std::size(kSources) ? kSources[selector] : selector;
    return modifiers | source;
}

} // namespace nYXGraphic4

namespace nJBGraphic4 {

D3DCOLORVALUE RGBToDirect3D(const nYXGraphic4::cColorRGB& color)
{
    return D3DCOLORVALUE{color.red, color.green, color.blue, 0.0f};
}

D3DCOLORVALUE ARGBToDirect3D(const nYXGraphic4::cColorARGB& color)
{
    return D3DCOLORVALUE{color.red, color.green, color.blue, color.alpha};
}

} // namespace nJBGraphic4
