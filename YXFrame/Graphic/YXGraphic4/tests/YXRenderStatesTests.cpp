// Render-state records and their translations. A device state with no
// Direct3D device records what the translations set, so the values are read
// back from its record.

#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXRenderStates.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXGraphic4TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>

namespace {

using namespace nYXGraphic4;

class RenderStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        mState = new cDeviceStateDX(nullptr, nullptr);
        mState->AddRef();
    }
    void TearDown() override { mState->Release(); }

    const cDeviceStateRecord& Record() const { return mState->Record(); }
    uint32_t RenderState(uint32_t index) const { return Record().renderStates[index]; }

    cDeviceStateDX* mState = nullptr;
};

// Stands for the ambient colour, which has no layer index.
constexpr uint32_t kAmbientWord = 0xFFFF;

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST_F(RenderStates, RecordsSetTheirRenderStatesWithTheLayersOffsets)
{
    const struct {
        const char* name;
        std::function<void(cDeviceStateDX&)> apply;
        uint32_t index;
        uint32_t value;
    } cases[] = {
        {"fog per pixel: table mode", [](cDeviceStateDX& s) { s.ApplyState(cFogState(1, 0, 1, 3, {}, 0, 0, 0)); },
         kLRSFogTableMode, 3},
        {"fog per pixel: no vertex mode",
         [](cDeviceStateDX& s) { s.ApplyState(cFogState(1, 0, 1, 3, {}, 0, 0, 0)); }, kLRSFogVertexMode, 0},
        {"vertex fog: no table mode", [](cDeviceStateDX& s) { s.ApplyState(cFogState(1, 0, 0, 3, {}, 0, 0, 0)); },
         kLRSFogTableMode, 0},
        {"vertex fog: vertex mode", [](cDeviceStateDX& s) { s.ApplyState(cFogState(1, 0, 0, 3, {}, 0, 0, 0)); },
         kLRSFogVertexMode, 3},
        {"fog colour opaque", [](cDeviceStateDX& s) { s.ApplyState(cFogState(1, 0, 0, 3, {1.0f, 0.5f, 0}, 0, 0, 0)); },
         kLRSFogColor, 0xFF8000FF},
        {"fog end as float bits", [](cDeviceStateDX& s) { s.ApplyState(cFogState(1, 0, 0, 3, {}, 0, 1.0f, 2.0f)); },
         kLRSFogEnd, FloatBits(2.0f)},
        {"ambient scaled by a quarter",
         [](cDeviceStateDX& s) { s.ApplyState(cFFEnabledLights(0, cColorRGB{4.0f, 2.0f, 0.0f})); }, kAmbientWord,
         0xFF8000FF},
        {"texture factor RRGGBBAA",
         [](cDeviceStateDX& s) {
             cColorARGBPacked color;
             color.mRed = 0x11;
             color.mGreen = 0x22;
             color.mBlue = 0x33;
             color.mAlpha = 0x44;
             s.ApplyState(cColorScalarState(color));
         },
         kLRSTextureFactor, 0x11223344},
        {"wrap of set 9", [](cDeviceStateDX& s) { s.ApplyState(cTexCoordInterpolationState(9, 5)); }, kLRSWrap8 + 1,
         5},
        {"cull counter-clockwise", [](cDeviceStateDX& s) { s.ApplyState(cCullModeState(2)); }, kLRSCullMode,
         D3DCULL_CCW},
        {"fill solid", [](cDeviceStateDX& s) { s.ApplyState(cFillModeState(1)); }, kLRSFillMode, D3DFILL_SOLID},
        {"flat shading", [](cDeviceStateDX& s) { s.ApplyState(cShadingState(0)); }, kLRSShadeMode, D3DSHADE_FLAT},
        {"colour writes of target 3", [](cDeviceStateDX& s) { s.ApplyState(cColorWriteEnableState(7)); },
         kLRSColorWriteEnable + 3, 7},
        {"blend operation plus one", [](cDeviceStateDX& s) { s.ApplyState(cAlphaBlendState(1, 4, 5, 2)); },
         kLRSBlendOp, 3},
        {"alpha function plus one", [](cDeviceStateDX& s) { s.ApplyState(cAlphaTestFunction(6)); }, kLRSAlphaFunc,
         7},
        {"depth write", [](cDeviceStateDX& s) { s.ApplyState(cDepthTestState(0, 1)); }, kLRSZWriteEnable, 1},
        {"stencil pass plus one", [](cDeviceStateDX& s) { s.ApplyState(cStencilOperationState(0, 1, 2)); },
         kLRSStencilPass, 3},
        {"stencil read mask", [](cDeviceStateDX& s) { s.ApplyState(cStencilFunctionState(3, 9, 0xF0)); },
         kLRSStencilMask, 0xF0},
        {"emissive from second colour",
         [](cDeviceStateDX& s) { s.ApplyState(cFFPerVertexColorState(1, 0, 1, 2, 2)); }, kLRSEmissiveMaterialSource,
         2},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        cDeviceStateDX* const state = new cDeviceStateDX(nullptr, nullptr);
        state->AddRef();
        test.apply(*state);
        if (test.index == kAmbientWord) {
            EXPECT_EQ(state->Record().ambient, test.value);
        } else {
            EXPECT_EQ(state->Record().renderStates[test.index], test.value);
        }
        state->Release();
    }
}

TEST_F(RenderStates, StageAndSamplerRecordsSetTheirOwnStageOrSampler)
{
    mState->ApplyState(cFFTextureCoordsSourceState(1, kTexCoordCameraSpacePosition));
    mState->ApplyState(cFFTextureCoordsSourceState(2, 3));
    mState->ApplyState(cFFTextureTransformTypeState(3, 2, 1));
    mState->ApplyState(cFFTextureTransformTypeState(4, 2, 2));
    mState->ApplyState(cTextureBlendState(5, 0x21, 3, 2, 3, 0x15, 23, 1, 2, 0));
    mState->ApplyState(cTextureAddressingState(6, 2, 3, 4));
    mState->ApplyState(cTextureFilterState(7, 1, 2, 8));
    mState->ApplyState(cTextureMipFilterState(15, 2, 0.5f));

    EXPECT_EQ(Record().stageStates[1][kLTSTexCoordIndex], 0x20000u);
    EXPECT_EQ(Record().stageStates[2][kLTSTexCoordIndex], 3u);
    EXPECT_EQ(Record().stageStates[3][kLTSTextureTransformFlags], 0x102u);
    EXPECT_EQ(Record().stageStates[4][kLTSTextureTransformFlags], 2u);
    // Result: temporary with alpha replicated; modulate; texture, diffuse,
    // and the complemented factor; linear interpolation of current.
    EXPECT_EQ(Record().stageStates[5][kLTSResultArg], 0x25u);
    EXPECT_EQ(Record().stageStates[5][kLTSColorOp], 4u);
    EXPECT_EQ(Record().stageStates[5][kLTSColorArg1], uint32_t{D3DTA_TEXTURE});
    EXPECT_EQ(Record().stageStates[5][kLTSColorArg2], uint32_t{D3DTA_DIFFUSE});
    EXPECT_EQ(Record().stageStates[5][kLTSColorArg0], 0x13u);
    EXPECT_EQ(Record().stageStates[5][kLTSAlphaOp], 26u);
    EXPECT_EQ(Record().stageStates[5][kLTSAlphaArg0], uint32_t{D3DTA_CURRENT});
    EXPECT_EQ(Record().samplerStates[6][kLSSAddressW], 5u);
    EXPECT_EQ(Record().samplerStates[7][kLSSMagFilter], 2u);
    EXPECT_EQ(Record().samplerStates[7][kLSSMinFilter], 3u);
    EXPECT_EQ(Record().samplerStates[7][kLSSMaxAnisotropy], 8u);
    EXPECT_EQ(Record().samplerStates[15][kLSSMipFilter], 2u);
    EXPECT_EQ(Record().samplerStates[15][kLSSMipMapLodBias], FloatBits(0.5f));
}

TEST_F(RenderStates, ADefaultLightIsDirectionalDownNegativeZWithFalloffOne)
{
    mState->ApplyState(cFFLight());
    const D3DLIGHT9& light = Record().lights[0];
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Direction.z, -1.0f);
    EXPECT_EQ(light.Direction.x, 0.0f);
    EXPECT_EQ(light.Diffuse.r, 0.0f);
    EXPECT_EQ(light.Specular.b, 0.0f);
    EXPECT_EQ(light.Ambient.a, 0.0f);
    EXPECT_EQ(light.Range, 1.0f);
    EXPECT_EQ(light.Falloff, 1.0f);
}

TEST_F(RenderStates, MaterialAmbientIsFourTimesAndColoursAreReordered)
{
    mState->ApplyState(cFFMaterial(cColorARGB{1.0f, 0.5f, 0.5f, 0.5f}, cColorARGB{0.25f, 1.0f, 0.5f, 0.0f},
                                   cColorARGB{}, cColorARGB{}, 8.0f));
    const D3DMATERIAL9& material = Record().material;
    EXPECT_EQ(material.Ambient.r, 2.0f);
    EXPECT_EQ(material.Ambient.g, 2.0f);
    EXPECT_EQ(material.Ambient.b, 2.0f);
    EXPECT_EQ(material.Ambient.a, 4.0f);
    EXPECT_EQ(material.Diffuse.r, 1.0f);
    EXPECT_EQ(material.Diffuse.g, 0.5f);
    EXPECT_EQ(material.Diffuse.a, 0.25f);
    EXPECT_EQ(material.Power, 8.0f);
}

TEST_F(RenderStates, RecordsNamingAStageSamplerLightOrSetPastTheTablesSetNothing)
{
    const uint32_t before = mState->GetStateChangeCount();
    mState->ApplyState(cTextureFilterState(16, 1, 1, 4));
    mState->ApplyState(cTextureBlendState(8, 1, 1, 1, 1, 1, 1, 1, 1, 1));
    mState->ApplyState(cFFTextureTransformTypeState(0xFFFFFFFF, 2, 1));
    cFFLight light;
    light.mIndex = 16;
    mState->ApplyState(light);
    mState->ApplyState(cTexCoordInterpolationState(16, 1));
    EXPECT_EQ(mState->GetStateChangeCount(), before);

    // The enabled-light count stops at the sixteen lights recorded.
    mState->ApplyState(cFFEnabledLights(40, cColorRGB{}));
    EXPECT_EQ(Record().enabledLights, kStateLightCount);
}

TEST(RenderStateValues, ColourConversions)
{
    const struct {
        float channel;
        uint32_t byte;
    } bytes[] = {{1.0f, 255}, {0.5f, 128}, {0.0f, 0}, {-1.0f, 0}, {2.0f, 255}, {1.0f / 256.0f, 1}};
    for (const auto& test : bytes) {
        EXPECT_EQ(ChannelToByte(test.channel), test.byte) << test.channel;
    }
    const struct {
        uint8_t argument;
        uint32_t value;
    } arguments[] = {{0, D3DTA_CURRENT},     {1, D3DTA_TEMP},      {2, D3DTA_TEXTURE},
                     {3, D3DTA_DIFFUSE},     {4, D3DTA_SPECULAR},  {5, D3DTA_TFACTOR},
                     {0x12, 0x10 | D3DTA_TEXTURE}, {0x25, 0x20 | D3DTA_TFACTOR}};
    for (const auto& test : arguments) {
        EXPECT_EQ(ConvertArgToDirectX(test.argument), test.value) << int{test.argument};
    }
    const D3DCOLORVALUE rgb = nJBGraphic4::RGBToDirect3D(cColorRGB{0.1f, 0.2f, 0.3f});
    EXPECT_EQ(rgb.r, 0.1f);
    EXPECT_EQ(rgb.b, 0.3f);
    EXPECT_EQ(rgb.a, 0.0f);
    const D3DCOLORVALUE argb = nJBGraphic4::ARGBToDirect3D(cColorARGB{0.9f, 0.1f, 0.2f, 0.3f});
    EXPECT_EQ(argb.r, 0.1f);
    EXPECT_EQ(argb.a, 0.9f);
}

TEST(RenderStateRecords, EveryClassReportsItsKindAndSizeof)
{
    nGraphic4Test::cTestRenderTarget target;
    const tStateMatrix4 identity(nYXNumerics::kIdentity);
    const struct {
        std::unique_ptr<cStateHeader> record;
        uint8_t kind;
        size_t size;
    } cases[] = {
        {std::make_unique<cRenderTargetsState>(&target, nullptr), 0, sizeof(cRenderTargetsState)},
        {std::make_unique<cViewportState>(0, 0, 1, 1), 1, sizeof(cViewportState)},
        {std::make_unique<cDepthRangeState>(0, 1), 2, sizeof(cDepthRangeState)},
        {std::make_unique<cClippingState>(1), 3, sizeof(cClippingState)},
        {std::make_unique<cCullModeState>(1), 4, sizeof(cCullModeState)},
        {std::make_unique<cFillModeState>(1), 5, sizeof(cFillModeState)},
        {std::make_unique<cShadingState>(1), 6, sizeof(cShadingState)},
        {std::make_unique<cColorWriteEnableState>(15), 7, sizeof(cColorWriteEnableState)},
        {std::make_unique<cFogState>(0, 0, 0, 0, cColorRGB{}, 0, 0, 0), 8, sizeof(cFogState)},
        {std::make_unique<cFFLightingState>(1, 1, 0), 9, sizeof(cFFLightingState)},
        {std::make_unique<cFFLight>(), 10, sizeof(cFFLight)},
        {std::make_unique<cFFEnabledLights>(0, cColorRGB{}), 11, sizeof(cFFEnabledLights)},
        {std::make_unique<cFFMaterial>(cColorARGB{}, cColorARGB{}, cColorARGB{}, cColorARGB{}, 0), 12,
         sizeof(cFFMaterial)},
        {std::make_unique<cFFPerVertexColorState>(1, 0, 1, 2, 0), 13, sizeof(cFFPerVertexColorState)},
        {std::make_unique<cFFTextureCoordsSourceState>(2), 14, sizeof(cFFTextureCoordsSourceState)},
        {std::make_unique<cFFTextureMatrixState>(0, identity), 15, sizeof(cFFTextureMatrixState)},
        {std::make_unique<cFFTextureTransformTypeState>(0, 0, 0), 16, sizeof(cFFTextureTransformTypeState)},
        {std::make_unique<cAlphaBlendState>(0, 1, 0, 0), 17, sizeof(cAlphaBlendState)},
        {std::make_unique<cAlphaTestState>(0, 0), 18, sizeof(cAlphaTestState)},
        {std::make_unique<cAlphaTestFunction>(7), 19, sizeof(cAlphaTestFunction)},
        {std::make_unique<cDepthTestState>(1, 1), 20, sizeof(cDepthTestState)},
        {std::make_unique<cDepthTestFunction>(3), 21, sizeof(cDepthTestFunction)},
        {std::make_unique<cStencilState>(0, 0xFFFFFFFF), 22, sizeof(cStencilState)},
        {std::make_unique<cStencilFunctionState>(7, 0, 0xFFFFFFFF), 23, sizeof(cStencilFunctionState)},
        {std::make_unique<cStencilOperationState>(0, 0, 0), 24, sizeof(cStencilOperationState)},
        {std::make_unique<cTextureBlendState>(0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 25, sizeof(cTextureBlendState)},
        {std::make_unique<cColorScalarState>(uint32_t{0}), 26, sizeof(cColorScalarState)},
        {std::make_unique<cSpecularAddState>(0), 27, sizeof(cSpecularAddState)},
        {std::make_unique<cTextureAddressingState>(0, 0, 0, 0), 28, sizeof(cTextureAddressingState)},
        {std::make_unique<cTexCoordInterpolationState>(0, 0), 29, sizeof(cTexCoordInterpolationState)},
        {std::make_unique<cTextureFilterState>(0, 0, 0, 1), 30, sizeof(cTextureFilterState)},
        {std::make_unique<cTextureMipFilterState>(0, 0, 0.0f), 31, sizeof(cTextureMipFilterState)},
        {std::make_unique<cScissorTestState>(0, 0, 1, 1, 0), 32, sizeof(cScissorTestState)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(int{test.kind});
        EXPECT_EQ(test.record->GetStateType(), test.kind);
        EXPECT_EQ(static_cast<size_t>(test.record->GetStateSize()), test.size);
        // A copy into storage of the header's size holds the whole record.
        std::unique_ptr<unsigned char[]> storage(new unsigned char[test.record->GetStateSize()]);
        test.record->CloneInto(storage.get());
        auto* const copy = std::launder(reinterpret_cast<cStateHeader*>(storage.get()));
        EXPECT_EQ(copy->GetStateType(), test.kind);
        copy->~cStateHeader();
        test.record->CloneInto(nullptr);
    }
}

TEST(RenderStateRecords, RenderTargetRecordsHoldNoReferences)
{
    nGraphic4Test::cTestRenderTarget target;
    nGraphic4Test::cTestDepthStencilSurface depth;
    target.AddRef();
    depth.AddRef();
    {
        const cRenderTargetsState record(&target, &depth);
        const cRenderTargetsState copy(record);
        EXPECT_EQ(copy.mRenderTargets[0], &target);
        EXPECT_EQ(copy.mRenderTargets[1], nullptr);
        EXPECT_EQ(copy.mDepthStencil, &depth);
        alignas(cRenderTargetsState) unsigned char storage[sizeof(cRenderTargetsState)];
        record.CloneInto(storage);
        std::launder(reinterpret_cast<cRenderTargetsState*>(storage))->~cRenderTargetsState();
    }
    EXPECT_EQ(target.AddRef(), 2u);
    EXPECT_EQ(depth.AddRef(), 2u);
}

} // namespace
