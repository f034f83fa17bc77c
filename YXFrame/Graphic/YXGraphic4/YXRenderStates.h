#pragma once

// The render-state records of the fixed-function and raster state, on the
// record family's bases. Each record is a plain value: callers build one,
// change its public fields if they like, and hand it to the device state,
// which tells the classes apart by their kind (the dispatch key of every
// per-kind table) and keeps translated values, never the record.
//
// Enumerated bytes start at 0 where Direct3D starts at 1 (comparisons, blend
// factors and operations, stencil operations, addressing, filters); the
// translations add the difference.

#include "YXFrame/Dranny/Base/YXRenderStateRecords.h"
#include "YXFrame/Graphic/YXGraphic4/YXColor.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"
#include "mac/include/Direct3D9Types.h"

#include <cstdint>

namespace nYXGraphic4 {

class cIRenderTarget;
class cIDepthStencilSurface;

typedef nYXNumerics::cSqMatrix<4, nYXNumerics::cTypeTraits<float>> tStateMatrix4;

// The number of record kinds; kinds run from 0 to one less.
constexpr uint32_t kStateTypeCount = 33;
// Texture stages and samplers a record may name.
constexpr uint32_t kStateStageCount = 8;
constexpr uint32_t kStateSamplerCount = 16;
// Lights the device state records, and texture-coordinate sets.
constexpr uint32_t kStateLightCount = 16;
constexpr uint32_t kStateTexCoordSetCount = 16;

class cRenderTargetsState;
class cViewportState;
class cDepthRangeState;
class cClippingState;
class cCullModeState;
class cFillModeState;
class cShadingState;
class cColorWriteEnableState;
class cFogState;
class cFFLightingState;
class cFFLight;
class cFFEnabledLights;
class cFFMaterial;
class cFFPerVertexColorState;
class cFFTextureCoordsSourceState;
class cFFTextureMatrixState;
class cAlphaTestState;
class cAlphaTestFunction;
class cStencilState;
class cStencilFunctionState;
class cStencilOperationState;
class cTextureBlendState;
class cSpecularAddState;
class cTextureAddressingState;
class cTexCoordInterpolationState;
class cScissorTestState;

#define YX_STATE_KIND(Class, Kind)                        \
    template <>                                           \
    struct cStateTraits<Class> {                          \
        static constexpr uint8_t kType = Kind;            \
    }

YX_STATE_KIND(cRenderTargetsState, 0);
YX_STATE_KIND(cViewportState, 1);
YX_STATE_KIND(cDepthRangeState, 2);
YX_STATE_KIND(cClippingState, 3);
YX_STATE_KIND(cCullModeState, 4);
YX_STATE_KIND(cFillModeState, 5);
YX_STATE_KIND(cShadingState, 6);
YX_STATE_KIND(cColorWriteEnableState, 7);
YX_STATE_KIND(cFogState, 8);
YX_STATE_KIND(cFFLightingState, 9);
YX_STATE_KIND(cFFLight, 10);
YX_STATE_KIND(cFFEnabledLights, 11);
YX_STATE_KIND(cFFMaterial, 12);
YX_STATE_KIND(cFFPerVertexColorState, 13);
YX_STATE_KIND(cFFTextureCoordsSourceState, 14);
YX_STATE_KIND(cFFTextureMatrixState, 15);
YX_STATE_KIND(cAlphaTestState, 18);
YX_STATE_KIND(cAlphaTestFunction, 19);
YX_STATE_KIND(cStencilState, 22);
YX_STATE_KIND(cStencilFunctionState, 23);
YX_STATE_KIND(cStencilOperationState, 24);
YX_STATE_KIND(cTextureBlendState, 25);
YX_STATE_KIND(cSpecularAddState, 27);
YX_STATE_KIND(cTextureAddressingState, 28);
YX_STATE_KIND(cTexCoordInterpolationState, 29);
YX_STATE_KIND(cScissorTestState, 32);

#undef YX_STATE_KIND

// Colour render targets 0 to 3 and the depth-stencil surface. The pointers
// hold no references: the surfaces must outlive every use of the record.
class cRenderTargetsState : public cStateBase<cRenderTargetsState> {
public:
    cRenderTargetsState(cIRenderTarget* target0, cIDepthStencilSurface* depthStencil)
        : mRenderTargets{target0, nullptr, nullptr, nullptr}, mDepthStencil(depthStencil)
    {
    }
    ~cRenderTargetsState() override;

    cIRenderTarget* mRenderTargets[4];
    cIDepthStencilSurface* mDepthStencil;
};

// The viewport as fractions of render target 0's width and height.
class cViewportState : public cStateBase<cViewportState> {
public:
    cViewportState(float left, float top, float right, float bottom)
        : mLeft(left), mTop(top), mRight(right), mBottom(bottom)
    {
    }
    ~cViewportState() override;

    float mLeft;
    float mTop;
    float mRight;
    float mBottom;
};

class cDepthRangeState : public cStateBase<cDepthRangeState> {
public:
    cDepthRangeState(float minimum, float maximum) : mMinimum(minimum), mMaximum(maximum) {}
    ~cDepthRangeState() override;

    float mMinimum;
    float mMaximum;
};

class cClippingState : public cStateBase<cClippingState> {
public:
    explicit cClippingState(uint8_t clipping) : mClipping(clipping) {}
    ~cClippingState() override;

    uint8_t mClipping;
};

// 0 none, 1 clockwise, 2 counter-clockwise.
class cCullModeState : public cStateBase<cCullModeState> {
public:
    explicit cCullModeState(uint8_t mode) : mMode(mode) {}
    ~cCullModeState() override;

    uint8_t mMode;
};

// 0 wireframe, 1 solid.
class cFillModeState : public cStateBase<cFillModeState> {
public:
    explicit cFillModeState(uint8_t mode) : mMode(mode) {}
    ~cFillModeState() override;

    uint8_t mMode;
};

// Smooth (Gouraud) when set, flat otherwise.
class cShadingState : public cStateBase<cShadingState> {
public:
    explicit cShadingState(uint8_t smooth) : mSmooth(smooth) {}
    ~cShadingState() override;

    uint8_t mSmooth;
};

// One write mask per render target: bit 0 red, 1 green, 2 blue, 3 alpha.
class cColorWriteEnableState : public cStateBase<cColorWriteEnableState> {
public:
    explicit cColorWriteEnableState(uint8_t mask) : mMasks{mask, mask, mask, mask} {}
    ~cColorWriteEnableState() override;

    uint8_t mMasks[4];
};

// Per-pixel fog selects table fog, otherwise vertex fog. Modes: 0 none,
// 1 exponential, 2 exponential squared, 3 linear.
class cFogState : public cStateBase<cFogState> {
public:
    cFogState(uint8_t enabled, uint8_t rangeFog, uint8_t perPixel, uint8_t mode, const cColorRGB& color,
              float density, float start, float end)
        : mEnabled(enabled),
          mRangeFog(rangeFog),
          mPerPixel(perPixel),
          mMode(mode),
          mColor(color),
          mDensity(density),
          mStart(start),
          mEnd(end)
    {
    }
    ~cFogState() override;

    uint8_t mEnabled;
    uint8_t mRangeFog;
    uint8_t mPerPixel;
    uint8_t mMode;
    cColorRGB mColor;
    float mDensity;
    float mStart;
    float mEnd;
};

class cFFLightingState : public cStateBase<cFFLightingState> {
public:
    cFFLightingState(uint8_t lighting, uint8_t localViewer, uint8_t normalizeNormals)
        : mLighting(lighting), mLocalViewer(localViewer), mNormalizeNormals(normalizeNormals)
    {
    }
    ~cFFLightingState() override;

    uint8_t mLighting;
    uint8_t mLocalViewer;
    uint8_t mNormalizeNormals;
};

// One light. Kinds: 0 directional, 1 point, 2 spot. Made with defaults
// (light 0, directional down negative z, black, range 1); callers then set
// the fields.
class cFFLight : public cStateBase<cFFLight> {
public:
    cFFLight() = default;
    ~cFFLight() override;

    uint32_t mIndex = 0;
    uint32_t mKind = 0;
    float mPosition[3] = {0.0f, 0.0f, 0.0f};
    float mDirection[3] = {0.0f, 0.0f, -1.0f};
    cColorRGB mDiffuse;
    cColorRGB mSpecular;
    float mConstantAttenuation = 0.0f;
    float mLinearAttenuation = 0.0f;
    float mQuadraticAttenuation = 0.0f;
    float mInnerConeAngle = 0.0f;
    float mOuterConeAngle = 0.0f;
    float mRange = 1.0f;
};

// Lights 0 to count - 1 on, the rest off, and the ambient light.
class cFFEnabledLights : public cStateBase<cFFEnabledLights> {
public:
    cFFEnabledLights(uint32_t count, const cColorRGB& ambient) : mCount(count), mAmbient(ambient) {}
    ~cFFEnabledLights() override;

    uint32_t mCount;
    cColorRGB mAmbient;
};

class cFFMaterial : public cStateBase<cFFMaterial> {
public:
    cFFMaterial(const cColorARGB& ambient, const cColorARGB& diffuse, const cColorARGB& specular,
                const cColorARGB& emissive, float power)
        : mAmbient(ambient), mDiffuse(diffuse), mSpecular(specular), mEmissive(emissive), mPower(power)
    {
    }
    ~cFFMaterial() override;

    cColorARGB mAmbient;
    cColorARGB mDiffuse;
    cColorARGB mSpecular;
    cColorARGB mEmissive;
    float mPower;
};

// Sources: 0 material, 1 first vertex colour, 2 second vertex colour.
class cFFPerVertexColorState : public cStateBase<cFFPerVertexColorState> {
public:
    cFFPerVertexColorState(uint8_t useVertexColors, uint8_t ambientSource, uint8_t diffuseSource,
                           uint8_t specularSource, uint8_t emissiveSource)
        : mUseVertexColors(useVertexColors),
          mAmbientSource(ambientSource),
          mDiffuseSource(diffuseSource),
          mSpecularSource(specularSource),
          mEmissiveSource(emissiveSource)
    {
    }
    ~cFFPerVertexColorState() override;

    uint8_t mUseVertexColors;
    uint8_t mAmbientSource;
    uint8_t mDiffuseSource;
    uint8_t mSpecularSource;
    uint8_t mEmissiveSource;
};

// The texture-coordinate sources beyond the vertex's own sets.
enum eTexCoordSource : uint32_t {
    kTexCoordCameraSpaceNormal = 256,
    kTexCoordCameraSpacePosition = 257,
    kTexCoordCameraSpaceReflection = 258,
};

// 0 to 7 a coordinate set of the vertex, or one of eTexCoordSource.
class cFFTextureCoordsSourceState : public cTextureStageStateBase<cFFTextureCoordsSourceState> {
public:
    cFFTextureCoordsSourceState(uint32_t stage, uint32_t source) : cTextureStageStateBase(stage), mSource(source) {}
    // The stage's own coordinate set.
    explicit cFFTextureCoordsSourceState(uint32_t stage) : cTextureStageStateBase(stage), mSource(stage) {}
    ~cFFTextureCoordsSourceState() override;

    uint32_t mSource;
};

class cFFTextureMatrixState : public cTextureStageStateBase<cFFTextureMatrixState> {
public:
    cFFTextureMatrixState(uint32_t stage, const tStateMatrix4& matrix) : cTextureStageStateBase(stage), mMatrix(matrix)
    {
    }
    ~cFFTextureMatrixState() override;

    tStateMatrix4 mMatrix;
};

class cAlphaTestState : public cStateBase<cAlphaTestState> {
public:
    cAlphaTestState(uint8_t enabled, uint8_t reference) : mEnabled(enabled), mReference(reference) {}
    ~cAlphaTestState() override;

    uint8_t mEnabled;
    uint8_t mReference;
};

class cAlphaTestFunction : public cStateBase<cAlphaTestFunction> {
public:
    explicit cAlphaTestFunction(uint8_t function) : mFunction(function) {}
    ~cAlphaTestFunction() override;

    uint8_t mFunction;
};

class cStencilState : public cStateBase<cStencilState> {
public:
    cStencilState(uint8_t enabled, uint32_t writeMask) : mEnabled(enabled), mWriteMask(writeMask) {}
    ~cStencilState() override;

    uint8_t mEnabled;
    uint32_t mWriteMask;
};

class cStencilFunctionState : public cStateBase<cStencilFunctionState> {
public:
    cStencilFunctionState(uint8_t function, uint32_t reference, uint32_t readMask)
        : mFunction(function), mReference(reference), mReadMask(readMask)
    {
    }
    ~cStencilFunctionState() override;

    uint8_t mFunction;
    uint32_t mReference;
    uint32_t mReadMask;
};

class cStencilOperationState : public cStateBase<cStencilOperationState> {
public:
    cStencilOperationState(uint8_t onFail, uint8_t onDepthFail, uint8_t onPass)
        : mOnFail(onFail), mOnDepthFail(onDepthFail), mOnPass(onPass)
    {
    }
    ~cStencilOperationState() override;

    uint8_t mOnFail;
    uint8_t mOnDepthFail;
    uint8_t mOnPass;
};

// The blend set-up of one texture stage: operations in the layer's own
// numbering, arguments as ConvertArgToDirectX reads them.
class cTextureBlendState : public cTextureStageStateBase<cTextureBlendState> {
public:
    cTextureBlendState(uint32_t stage, uint8_t resultArgument, uint8_t colorOperation, uint8_t colorArgument1,
                       uint8_t colorArgument2, uint8_t colorArgument0, uint8_t alphaOperation, uint8_t alphaArgument1,
                       uint8_t alphaArgument2, uint8_t alphaArgument0)
        : cTextureStageStateBase(stage),
          mResultArgument(resultArgument),
          mColorOperation(colorOperation),
          mColorArgument1(colorArgument1),
          mColorArgument2(colorArgument2),
          mColorArgument0(colorArgument0),
          mAlphaOperation(alphaOperation),
          mAlphaArgument1(alphaArgument1),
          mAlphaArgument2(alphaArgument2),
          mAlphaArgument0(alphaArgument0)
    {
    }
    ~cTextureBlendState() override;

    uint8_t mResultArgument;
    uint8_t mColorOperation;
    uint8_t mColorArgument1;
    uint8_t mColorArgument2;
    uint8_t mColorArgument0;
    uint8_t mAlphaOperation;
    uint8_t mAlphaArgument1;
    uint8_t mAlphaArgument2;
    uint8_t mAlphaArgument0;
};

class cSpecularAddState : public cStateBase<cSpecularAddState> {
public:
    explicit cSpecularAddState(uint8_t enabled) : mEnabled(enabled) {}
    ~cSpecularAddState() override;

    uint8_t mEnabled;
};

// 0 wrap, 1 mirror, 2 clamp, 3 border, 4 mirror once.
class cTextureAddressingState : public cSamplerStateBase<cTextureAddressingState> {
public:
    cTextureAddressingState(uint32_t sampler, uint8_t addressU, uint8_t addressV, uint8_t addressW)
        : cSamplerStateBase(sampler), mAddressU(addressU), mAddressV(addressV), mAddressW(addressW)
    {
    }
    ~cTextureAddressingState() override;

    uint8_t mAddressU;
    uint8_t mAddressV;
    uint8_t mAddressW;
};

// Bits 0 to 3 wrap coordinates 0 to 3 of one texture-coordinate set.
class cTexCoordInterpolationState : public cStateBase<cTexCoordInterpolationState> {
public:
    cTexCoordInterpolationState(uint8_t coordinateSet, uint8_t wrapFlags)
        : mCoordinateSet(coordinateSet), mWrapFlags(wrapFlags)
    {
    }
    ~cTexCoordInterpolationState() override;

    uint8_t mCoordinateSet;
    uint8_t mWrapFlags;
};

// The scissor rectangle as fractions of render target 0's size.
class cScissorTestState : public cStateBase<cScissorTestState> {
public:
    cScissorTestState(float left, float top, float right, float bottom, uint8_t enabled)
        : mLeft(left), mTop(top), mRight(right), mBottom(bottom), mEnabled(enabled)
    {
    }
    ~cScissorTestState() override;

    float mLeft;
    float mTop;
    float mRight;
    float mBottom;
    uint8_t mEnabled;
};

// A float channel as a byte: clamp(round(x * 256), 0, 255).
uint32_t ChannelToByte(float channel);

// The Direct3D argument for a texture-stage argument byte: the modifier
// nibble passes through, the low nibble picks the source (0 current,
// 1 temporary, 2 texture, 3 diffuse, 4 specular, 5 factor).
uint32_t ConvertArgToDirectX(uint8_t argument);

} // namespace nYXGraphic4

namespace nJBGraphic4 {

// Red, green, blue and alpha 0.
D3DCOLORVALUE RGBToDirect3D(const nYXGraphic4::cColorRGB& color);
// Alpha, red, green, blue reordered to red, green, blue, alpha.
D3DCOLORVALUE ARGBToDirect3D(const nYXGraphic4::cColorARGB& color);

} // namespace nJBGraphic4
