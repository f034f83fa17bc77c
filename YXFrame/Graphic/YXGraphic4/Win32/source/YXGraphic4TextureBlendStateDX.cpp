// Records of the texture-stage blend and the texture factor colour.

#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX.h"

#include <iterator>

namespace nYXGraphic4 {

namespace {

// The layer's stage operations in Direct3D's numbering.
constexpr uint32_t kBlendStageOperations[] = {
    1,  // disable
    2,  // select argument 1
    3,  // select argument 2
    4,  // modulate
    5,  // modulate 2x
    6,  // modulate 4x
    7,  // add
    8,  // add signed
    9,  // add signed 2x
    11, // add smooth
    10, // subtract
    16, // blend by current alpha
    12, // blend by diffuse alpha
    13, // blend by texture alpha
    14, // blend by factor alpha
    18, // modulate alpha, add colour
    20, // modulate inverse alpha, add colour
    19, // modulate colour, add alpha
    21, // modulate inverse colour, add alpha
    22, // bump environment map
    23, // bump environment map with luminance
    24, // dot product
    25, // multiply-add
    26, // linear interpolation
};

// Operations past the table disable the stage rather than reach Direct3D
// as values it does not know.
uint32_t BlendStageOperation(uint8_t operation)
{
    return operation < std::size(kBlendStageOperations) ? kBlendStageOperations[operation] : D3DTOP_DISABLE;
}

} // namespace

void TranslateTextureBlendState(cDeviceStateDX& state, const cStateHeader& record)
{
    const auto& blend = static_cast<const cTextureBlendState&>(record);
    const uint32_t indices[] = {kLTSResultArg, kLTSColorOp,  kLTSColorArg0, kLTSColorArg1, kLTSColorArg2,
                                kLTSAlphaOp,   kLTSAlphaArg0, kLTSAlphaArg1, kLTSAlphaArg2};
    const uint32_t values[] = {ConvertArgToDirectX(blend.mResultArgument),
                               BlendStageOperation(blend.mColorOperation),
                               ConvertArgToDirectX(blend.mColorArgument0),
                               ConvertArgToDirectX(blend.mColorArgument1),
                               ConvertArgToDirectX(blend.mColorArgument2),
                               BlendStageOperation(blend.mAlphaOperation),
                               ConvertArgToDirectX(blend.mAlphaArgument0),
                               ConvertArgToDirectX(blend.mAlphaArgument1),
                               ConvertArgToDirectX(blend.mAlphaArgument2)};
    state.SetTextureStageStates(blend.GetStage(), 9, indices, values);
}

void TranslateColorScalarState(cDeviceStateDX& state, const cStateHeader& record)
{
    // Held as 0xAARRGGBB; colour render states travel as 0xRRGGBBAA.
    const uint32_t argb = static_cast<const cColorScalarState&>(record).mColor;
    state.SetRenderState(kLRSTextureFactor, (argb << 8) | (argb >> 24));
}

} // namespace nYXGraphic4
