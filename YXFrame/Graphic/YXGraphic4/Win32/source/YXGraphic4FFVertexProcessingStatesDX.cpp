// Records of fixed-function vertex processing: fog, lighting, lights,
// material, vertex colours and texture-coordinate generation and transforms.

#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX.h"

#include <cstring>

namespace nYXGraphic4 {

namespace {

uint32_t VertexProcessingFloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Red, green, blue scaled, as 0xRRGGBBFF.
uint32_t VertexProcessingPackOpaque(const cColorRGB& color, float scale)
{
    return (ChannelToByte(color.red * scale) << 24) | (ChannelToByte(color.green * scale) << 16) |
           (ChannelToByte(color.blue * scale) << 8) | 0xFFu;
}

} // namespace

void TranslateFogState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& fog = static_cast<const cFogState&>(record);
    const bool perPixel = fog.mPerPixel != 0;
    const uint32_t indices[] = {kLRSFogEnable,    kLRSRangeFogEnable, kLRSFogColor, kLRSFogTableMode,
                                kLRSFogVertexMode, kLRSFogDensity,    kLRSFogStart, kLRSFogEnd};
    const uint32_t values[] = {fog.mEnabled,
                               fog.mRangeFog,
                               VertexProcessingPackOpaque(fog.mColor, 1.0f),
                               perPixel ? fog.mMode : 0u,
                               perPixel ? 0u : fog.mMode,
                               VertexProcessingFloatBits(fog.mDensity),
                               VertexProcessingFloatBits(fog.mStart),
                               VertexProcessingFloatBits(fog.mEnd)};
    state.SetRenderStates(8, indices, values);
}

void TranslateFFLightingState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& lighting = static_cast<const cFFLightingState&>(record);
    const uint32_t indices[] = {kLRSLighting, kLRSLocalViewer, kLRSNormalizeNormals};
    const uint32_t values[] = {lighting.mLighting, lighting.mLocalViewer, lighting.mNormalizeNormals};
    state.SetRenderStates(3, indices, values);
}

void TranslateFFLight(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& light = static_cast<const cFFLight&>(record);
    static constexpr D3DLIGHTTYPE kLightTypes[] = {D3DLIGHT_DIRECTIONAL, D3DLIGHT_POINT, D3DLIGHT_SPOT};
    // Lights past the record's sixteen, or of no known kind, set nothing.
    if (light.mIndex >= kStateLightCount || light.mKind >= 3) {
        return;
    }
    D3DLIGHT9 d3dLight{};
    d3dLight.Type = kLightTypes[light.mKind];
    d3dLight.Diffuse = nJBGraphic4::RGBToDirect3D(light.mDiffuse);
    d3dLight.Specular = nJBGraphic4::RGBToDirect3D(light.mSpecular);
    d3dLight.Position = D3DVECTOR{light.mPosition[0], light.mPosition[1], light.mPosition[2]};
    d3dLight.Direction = D3DVECTOR{light.mDirection[0], light.mDirection[1], light.mDirection[2]};
    d3dLight.Range = light.mRange;
    d3dLight.Falloff = 1.0f;
    d3dLight.Attenuation0 = light.mConstantAttenuation;
    d3dLight.Attenuation1 = light.mLinearAttenuation;
    d3dLight.Attenuation2 = light.mQuadraticAttenuation;
    d3dLight.Theta = light.mInnerConeAngle;
    d3dLight.Phi = light.mOuterConeAngle;
    state.SetLight(light.mIndex, d3dLight);
}

void TranslateFFEnabledLights(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& lights = static_cast<const cFFEnabledLights&>(record);
    // The ambient colour is scaled by a quarter before it becomes bytes.
    state.SetEnabledLights(lights.mCount, VertexProcessingPackOpaque(lights.mAmbient, 0.25f));
}

void TranslateFFMaterial(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& material = static_cast<const cFFMaterial&>(record);
    D3DMATERIAL9 d3dMaterial{};
    d3dMaterial.Diffuse = nJBGraphic4::ARGBToDirect3D(material.mDiffuse);
    d3dMaterial.Specular = nJBGraphic4::ARGBToDirect3D(material.mSpecular);
    d3dMaterial.Emissive = nJBGraphic4::ARGBToDirect3D(material.mEmissive);
    d3dMaterial.Ambient = D3DCOLORVALUE{4.0f * material.mAmbient.red, 4.0f * material.mAmbient.green,
                                        4.0f * material.mAmbient.blue, 4.0f * material.mAmbient.alpha};
    d3dMaterial.Power = material.mPower;
    state.SetMaterial(d3dMaterial);
}

void TranslateFFPerVertexColorState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& colors = static_cast<const cFFPerVertexColorState&>(record);
    const uint32_t indices[] = {kLRSColorVertex, kLRSAmbientMaterialSource, kLRSDiffuseMaterialSource,
                                kLRSSpecularMaterialSource, kLRSEmissiveMaterialSource};
    const uint32_t values[] = {colors.mUseVertexColors, colors.mAmbientSource, colors.mDiffuseSource,
                               colors.mSpecularSource, colors.mEmissiveSource};
    state.SetRenderStates(5, indices, values);
}

void TranslateFFTextureCoordsSourceState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& source = static_cast<const cFFTextureCoordsSourceState&>(record);
    uint32_t value = source.mSource;
    switch (source.mSource) {
    case kTexCoordCameraSpaceNormal:
        value = D3DTSS_TCI_CAMERASPACENORMAL;
        break;
    case kTexCoordCameraSpacePosition:
        value = D3DTSS_TCI_CAMERASPACEPOSITION;
        break;
    case kTexCoordCameraSpaceReflection:
        value = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
        break;
    default:
        break;
    }
    state.SetTextureStageState(source.GetStage(), kLTSTexCoordIndex, value);
}

void TranslateFFTextureMatrixState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& matrix = static_cast<const cFFTextureMatrixState&>(record);
    float rows[16];
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned column = 0; column < 4; ++column) {
            rows[row * 4 + column] = matrix.mMatrix(row, column);
        }
    }
    state.SetTextureTransform(matrix.GetStage(), rows);
}

void TranslateFFTextureTransformTypeState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& transform = static_cast<const cFFTextureTransformTypeState&>(record);
    const uint32_t projected = transform.mFlag == 1 ? uint32_t{D3DTTFF_PROJECTED} : 0u;
    state.SetTextureStageState(transform.GetStage(), kLTSTextureTransformFlags, transform.mTransformType + projected);
}

void TranslateSpecularAddState(cDeviceStateDX& state, const cStateHeader& record)
{
    state.SetRenderState(kLRSSpecularEnable, static_cast<const cSpecularAddState&>(record).mEnabled);
}

} // namespace nYXGraphic4
