#pragma once

// The recorded Direct3D state of one device. Every value the layer sets is
// compared with the record first, so repeated values never reach the
// emulated device; render targets, scissor, viewport and shader constants are
// recorded and sent in one pass by Flush. The record is split in seven groups,
// each with defaults captured at the first binding, to which ResetToDefaults
// sets it back by comparison.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceState.h"
#include "mac/include/Direct3D9.h"

#include <cstdint>

namespace nYXGraphic4 {

class cIDeviceEnumDX;

constexpr uint32_t kLayerRenderStateCount = 89;
constexpr uint32_t kLayerStageStateCount = 18;
constexpr uint32_t kLayerSamplerStateCount = 13;
constexpr uint32_t kDeviceStateTextureCount = 16;
constexpr uint32_t kDeviceStateStreamCount = 16;

// Layer render-state indices the translations use.
enum eLayerRenderState : uint32_t {
    kLRSLastPixel = 0,
    kLRSWrap0 = 1,
    kLRSWrap8 = 9,
    kLRSColorWriteEnable = 18,
    kLRSLighting = 23,
    kLRSLocalViewer = 24,
    kLRSNormalizeNormals = 25,
    kLRSSpecularEnable = 26,
    kLRSColorVertex = 27,
    kLRSAmbientMaterialSource = 28,
    kLRSDiffuseMaterialSource = 29,
    kLRSSpecularMaterialSource = 30,
    kLRSEmissiveMaterialSource = 31,
    kLRSFogEnable = 34,
    kLRSFogColor = 35,
    kLRSFogTableMode = 36,
    kLRSFogVertexMode = 37,
    kLRSFogStart = 38,
    kLRSFogEnd = 39,
    kLRSFogDensity = 40,
    kLRSRangeFogEnable = 41,
    kLRSFillMode = 42,
    kLRSShadeMode = 43,
    kLRSCullMode = 44,
    kLRSZEnable = 45,
    kLRSZWriteEnable = 46,
    kLRSZFunc = 47,
    kLRSAlphaTestEnable = 48,
    kLRSAlphaRef = 49,
    kLRSAlphaFunc = 50,
    kLRSAlphaBlendEnable = 51,
    kLRSBlendOp = 54,
    kLRSSrcBlend = 56,
    kLRSDestBlend = 58,
    kLRSTextureFactor = 60,
    kLRSStencilEnable = 61,
    kLRSStencilWriteMask = 63,
    kLRSStencilRef = 64,
    kLRSStencilMask = 65,
    kLRSStencilFail = 66,
    kLRSStencilZFail = 68,
    kLRSStencilPass = 70,
    kLRSStencilFunc = 72,
};

// Layer texture-stage-state indices.
enum eLayerStageState : uint32_t {
    kLTSColorOp = 0,
    kLTSColorArg0 = 1,
    kLTSColorArg1 = 2,
    kLTSColorArg2 = 3,
    kLTSAlphaOp = 4,
    kLTSAlphaArg0 = 5,
    kLTSAlphaArg1 = 6,
    kLTSAlphaArg2 = 7,
    kLTSResultArg = 8,
    kLTSTexCoordIndex = 10,
    kLTSTextureTransformFlags = 11,
};

// Layer sampler-state indices.
enum eLayerSamplerState : uint32_t {
    kLSSAddressU = 0,
    kLSSAddressV = 1,
    kLSSAddressW = 2,
    kLSSMagFilter = 4,
    kLSSMinFilter = 5,
    kLSSMipFilter = 6,
    kLSSMipMapLodBias = 7,
    kLSSMaxAnisotropy = 9,
};

// One vertex stream as recorded.
struct cDeviceStateStream {
    IDirect3DVertexBuffer9* buffer;
    uint32_t stride;
    uint32_t offset;
};

// The recorded values, in the order of the 32-bit record the state blocks
// share; object slots are pointer-sized and hold no references.
struct cDeviceStateRecord {
    IDirect3DBaseTexture9* textures[kDeviceStateTextureCount];
    uint32_t softwareVertexProcessing;
    IDirect3DVertexShader9* vertexShader;
    IDirect3DPixelShader9* pixelShader;
    uint32_t renderStates[kLayerRenderStateCount];
    uint32_t stageStates[kStateStageCount][kLayerStageStateCount];
    uint32_t samplerStates[kStateSamplerCount][kLayerSamplerStateCount];
    D3DMATRIX textureMatrices[kStateStageCount];
    D3DMATERIAL9 material;
    IDirect3DVertexDeclaration9* vertexDeclaration;
    cDeviceStateStream streams[kDeviceStateStreamCount];
    IDirect3DIndexBuffer9* indices;
    IDirect3DSurface9* renderTargets[4];
    IDirect3DSurface9* depthStencil;
    uint32_t targetWidth;
    uint32_t targetHeight;
    float scissor[4];
    uint32_t scissorEnable;
    float viewport[4];
    float minZ;
    float maxZ;
    uint32_t clipping;
    D3DMATRIX projection;
    D3DMATRIX world;
    uint32_t ambient;
    uint32_t enabledLights;
    D3DLIGHT9 lights[kStateLightCount];
};

// Which render-group values setters changed since the current render state
// block was applied; laid out as the 21 words of a block's mask header.
struct cRenderDirtyMasks {
    uint32_t renderStates[3];
    uint16_t stages;
    uint16_t samplers;
    uint16_t textures;
    uint8_t textureMatrices;
    uint8_t flags;
    uint32_t stageStates[kStateStageCount];
    uint16_t samplerStates[kStateSamplerCount];
};
static_assert(sizeof(cRenderDirtyMasks) == 21 * 4, "the render dirty masks keep the block's 21-word layout");

// Bits of cRenderDirtyMasks::flags.
enum : uint8_t {
    kDirtyMaterial = 0x01,
    kDirtySoftwareProcessing = 0x02,
    kDirtyVertexShader = 0x04,
    kDirtyPixelShader = 0x08,
};

struct cStreamDirtyWord {
    uint16_t streams;
    uint8_t declaration;
    uint8_t indices;
};

class cDeviceStateDX final
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIDeviceState, kIID_cIYXUnknown, kIID_cIDeviceState>> {
public:
    cDeviceStateDX(cIDeviceDX* device, cIDeviceEnumDX* enumeration);
    cDeviceStateDX(const cDeviceStateDX&) = delete;
    cDeviceStateDX& operator=(const cDeviceStateDX&) = delete;

    // The device's maker of its state.
    static cIDeviceState* Make(cIDeviceDX* device, cIDeviceEnumDX* enumeration);

    // cIDeviceState
    cIDevice* GetDevice() override;
    cIDeviceEnum* GetDeviceEnum() override;
    cIDeviceResourceManager* GetResourceManager() override;
    void ResetToDefaults(uint32_t groups) override;
    bool CreateStateBlock(uint32_t groups, cIYXUnknown** out) override;
    void ApplyStateBlock(cIYXUnknown* block) override;
    void ApplyState(const cStateHeader& state) override;
    void SetTexture(uint32_t sampler, cITextureBase* texture) override;
    void SetVertexShader(cIYXUnknown* program, bool hardwareProcessing) override;
    void SetPixelShader(cIYXUnknown* program) override;
    void SetVertexDeclaration(cIYXUnknown* declaration) override;
    void SetStreamSource(uint32_t stream, cIYXUnknown* vertexArray, uint32_t stride, uint32_t offset) override;
    void SetIndices(cIYXUnknown* indexArray) override;
    float* ReserveVertexFloatConstants(uint32_t start, uint32_t count) override;
    int32_t* ReserveVertexIntConstants(uint32_t start, uint32_t count) override;
    BOOL* ReserveVertexBoolConstants(uint32_t start, uint32_t count) override;
    float* ReservePixelFloatConstants(uint32_t start, uint32_t count) override;
    int32_t* ReservePixelIntConstants(uint32_t start, uint32_t count) override;
    BOOL* ReservePixelBoolConstants(uint32_t start, uint32_t count) override;
    void SetProjectionTransform(const float matrix[16], bool convert) override;
    void SetWorldTransform(const tWorldTransform& transform) override;
    bool IsStateUsable() override { return true; }
    bool ValidateDevice(bool log) override;
    const cIDevice* GetDevice() const override;
    const cIDeviceEnum* GetDeviceEnum() const override;
    const cIDeviceResourceManager* GetResourceManager() const override;
    bool ValidateState(const cStateHeader& state, bool hardwareProcessing, bool log) override;
    uint32_t GetStateChangeCount() const override { return mChangeCount; }

    void Flush(uint32_t groups) override;
    bool HasPendingWork() const override;
    void ReleaseDeviceObjects() override;
    void RestoreOnDevice(IDirect3DDevice9* d3dDevice) override;
    void SetClearTarget(cISurface* target, cISurface* depthStencil) override;
    void InvalidateTargets() override;
    void BeginProcessVertices() override;
    void EndProcessVertices() override;
    cISurface* GetRenderTarget0() const override { return mLayerTarget0; }
    cISurface* GetDepthStencilSurface() const override { return mLayerDepthStencil; }
    void DumpStatistics(cIYXOStream& stream) override;

    // The filtered setters the translations call.
    void SetRenderState(uint32_t index, uint32_t value);
    void SetRenderStates(uint32_t count, const uint32_t* indices, const uint32_t* values);
    void SetTextureStageState(uint32_t stage, uint32_t index, uint32_t value);
    void SetTextureStageStates(uint32_t stage, uint32_t count, const uint32_t* indices, const uint32_t* values);
    void SetSamplerStates(uint32_t sampler, uint32_t count, const uint32_t* indices, const uint32_t* values);
    void SetRenderTargets(const cRenderTargetsState& targets);
    void SetViewport(float left, float top, float right, float bottom);
    void SetDepthRange(float minimum, float maximum);
    void SetScissor(float left, float top, float right, float bottom, uint32_t enable);
    void SetClipping(uint32_t value);
    // The count is capped at the lights the record holds.
    void SetEnabledLights(uint32_t count, uint32_t ambient);
    void SetLight(uint32_t index, const D3DLIGHT9& light);
    void SetMaterial(const D3DMATERIAL9& material);
    void SetTextureTransform(uint32_t stage, const float matrix[16]);

    // The lights a device may hold in the vertex-processing mode now set.
    uint32_t ModeLightCount() const;
    const cDeviceStateRecord& Record() const { return mRecord; }
    const cRenderDirtyMasks& RenderDirty() const { return mRenderDirty; }
    IDirect3DDevice9* D3DDevice() const { return mD3DDevice; }

private:
    ~cDeviceStateDX() override;

    // A pending range of shader constants: [start, end), start 0x7fffffff
    // and end 0 when empty.
    struct cConstantRange {
        uint32_t start;
        uint32_t end;
    };

    // What the vertex-processing mode now set allows.
    struct cModeCounts {
        uint32_t streams;
        uint32_t vertexFloats;
        uint32_t vertexInts;
        uint32_t vertexBools;
        uint32_t pixelFloats;
        uint32_t pixelInts;
        uint32_t pixelBools;
        uint32_t lights;
    };

    void ReleaseDefaultSurfaces();
    void EmptyPending();
    void FillRecordFromTables();
    void ApplyDefaultStates();
    void SendDefaults();
    cModeCounts ModeCounts() const;
    bool CreatedWithSoftwareProcessing() const;
    void SetD3DRenderState(D3DRENDERSTATETYPE type, uint32_t value);
    void SetSoftwareProcessing(uint32_t software);
    void FlushRenderTargets();
    void FlushScissor();
    void FlushViewport();
    void FlushConstants();
    void ResetRenderGroup();
    void ResetStreamGroup();
    void ResetConstantGroup(const cModeCounts& counts);
    void ResetLightGroup(const cModeCounts& counts);
    template <class T>
    T* Reserve(T* storage, uint32_t capacity, uint32_t width, cConstantRange& range, uint32_t start, uint32_t count);
    bool ValidateTextures(const D3DCAPS9& caps, bool log);
    bool ValidateStreams(const D3DCAPS9& caps, bool software, bool& stop, bool log);
    void Report(int32_t line, const char* format, ...);

    cIDeviceDX* mDevice;
    cIDeviceEnumDX* mEnumeration;
    IDirect3DDevice9* mD3DDevice = nullptr;
    bool mDefaultsCaptured = false;
    bool mHardwareTnL = false;
    uint8_t mSimultaneousTargets = 1;
    uint32_t mChangeCount = 0;
    cRenderDirtyMasks mRenderDirty{};
    cStreamDirtyWord mStreamDirty{};
    bool mTargetsPending = false;
    bool mViewportPending = false;
    bool mScissorPending = false;
    // Vertex float, integer, boolean, then pixel float, integer, boolean.
    cConstantRange mConstantRanges[6];
    cDeviceStateRecord mRecord{};
    float mVertexFloats[1024 * 4] = {};
    int32_t mVertexInts[256 * 4] = {};
    BOOL mVertexBools[256] = {};
    float mPixelFloats[224 * 4] = {};
    int32_t mPixelInts[16 * 4] = {};
    BOOL mPixelBools[16] = {};
    // What Direct3D has now for the deferred values.
    IDirect3DSurface9* mAppliedTargets[4] = {};
    IDirect3DSurface9* mAppliedDepthStencil = nullptr;
    D3DVIEWPORT9 mAppliedViewport{};
    RECT mAppliedScissor{};
    uint32_t mAppliedScissorEnable = 0;
    cDeviceStateRecord mDefaults{};
    // The layer surfaces behind render target 0 and the depth-stencil
    // surface, for the device's clears and sizes; not counted.
    cISurface* mLayerTarget0 = nullptr;
    cISurface* mLayerDepthStencil = nullptr;
    // Back buffer 0 and the automatic depth-stencil surface of the bound
    // Direct3D device, counted.
    IDirect3DSurface9* mHeldBackBuffer = nullptr;
    IDirect3DSurface9* mHeldDepthStencil = nullptr;
};

// Translates one render-state record against a device state; the kind has
// been checked to lie below kStateTypeCount and the stage or sampler index
// inside its range.
typedef void (*tStateTranslation)(cDeviceStateDX& state, const cStateHeader& record);

// The translations, by kind, each in the file of its group.
void TranslateRenderTargetsState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateViewportState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateDepthRangeState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateClippingState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateCullModeState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateFillModeState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateShadingState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateColorWriteEnableState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateFogState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateFFLightingState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateFFLight(cDeviceStateDX& state, const cStateHeader& record);
void TranslateFFEnabledLights(cDeviceStateDX& state, const cStateHeader& record);
void TranslateFFMaterial(cDeviceStateDX& state, const cStateHeader& record);
void TranslateFFPerVertexColorState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateFFTextureCoordsSourceState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateFFTextureMatrixState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateFFTextureTransformTypeState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateAlphaBlendState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateAlphaTestState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateAlphaTestFunction(cDeviceStateDX& state, const cStateHeader& record);
void TranslateDepthTestState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateDepthTestFunction(cDeviceStateDX& state, const cStateHeader& record);
void TranslateStencilState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateStencilFunctionState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateStencilOperationState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateTextureBlendState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateColorScalarState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateSpecularAddState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateTextureAddressingState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateTexCoordInterpolationState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateTextureFilterState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateTextureMipFilterState(cDeviceStateDX& state, const cStateHeader& record);
void TranslateScissorTestState(cDeviceStateDX& state, const cStateHeader& record);

} // namespace nYXGraphic4
