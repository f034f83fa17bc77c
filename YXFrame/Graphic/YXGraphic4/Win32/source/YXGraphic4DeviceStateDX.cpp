#include "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX.h"

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Diagnostics/YXDebug.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceEnum.h"
#include "YXFrame/Graphic/YXGraphic4/YXDeviceResource.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace nYXGraphic4 {

namespace {

using nJBGraphic4::ThrowIfFailed;

constexpr uint32_t kStateEmptyStart = 0x7FFFFFFF;
constexpr const char* kStateSourcePath = "YXFrame/Graphic/YXGraphic4/Win32/source/YXGraphic4DeviceStateDX";

// Direct3D render states without a layer index.
constexpr D3DRENDERSTATETYPE kStateClipping = static_cast<D3DRENDERSTATETYPE>(136);
constexpr D3DRENDERSTATETYPE kStateAmbient = static_cast<D3DRENDERSTATETYPE>(139);
constexpr D3DRENDERSTATETYPE kStateScissorEnable = static_cast<D3DRENDERSTATETYPE>(174);

constexpr uint32_t kFloatOne = 0x3F800000;

// Each layer index's Direct3D type and default value.
struct cLayerStateEntry {
    uint32_t type;
    uint32_t value;
};

constexpr cLayerStateEntry kLayerRenderStates[kLayerRenderStateCount] = {
    {16, 1}, // last pixel
    {128, 0}, {129, 0}, {130, 0}, {131, 0}, {132, 0}, {133, 0}, {134, 0}, {135, 0}, // wrap 0-7
    {198, 0}, {199, 0}, {200, 0}, {201, 0}, {202, 0}, {203, 0}, {204, 0}, {205, 0}, // wrap 8-15
    {152, 0},                                                                        // clip planes
    {168, 15}, {190, 15}, {191, 15}, {192, 15},                                      // colour writes
    {194, 0},                                                                        // sRGB writes
    {137, 1}, {142, 1}, {143, 0}, {29, 0},                                           // lighting
    {141, 1}, {147, 0}, {145, 1}, {146, 2}, {148, 0},                                // material sources
    {161, 1}, {162, 0xFFFFFFFF},                                                     // multisampling
    {28, 0}, {34, 0}, {35, 0}, {140, 0}, {36, 0}, {37, kFloatOne}, {38, kFloatOne}, {48, 0}, // fog
    {8, 3}, {9, 2}, {22, 3},                                                         // fill, shade, cull
    {7, 0}, {14, 1}, {23, 4},                                                        // depth
    {15, 0}, {24, 0}, {25, 8},                                                       // alpha test
    {27, 0}, {206, 0}, {193, 0xFFFFFFFF}, {171, 1}, {209, 1}, {19, 2}, {207, 2}, {20, 1}, {208, 1}, // blend
    {60, 0xFFFFFFFF},                                                                // texture factor
    {52, 0}, {185, 0}, {59, 0xFFFFFFFF}, {57, 0}, {58, 0xFFFFFFFF},                  // stencil
    {53, 1}, {186, 1}, {54, 1}, {187, 1}, {55, 1}, {188, 1}, {56, 8}, {189, 8},
    {195, 0}, {175, 0},                                                              // depth bias
    {155, kFloatOne}, {166, kFloatOne}, {156, 0},                                    // points
    {163, 0}, {172, 3}, {173, 1}, {178, kFloatOne}, {179, kFloatOne}, {184, 0},      // tessellation
    {180, 0}, {181, 0}, {182, kFloatOne}, {183, 0},
};

constexpr cLayerStateEntry kLayerStageStates[kLayerStageStateCount] = {
    {1, 1},  {26, 1}, {2, 2},  {3, 1}, {4, 1},  {27, 1}, {5, 2},  {6, 1},  {28, 1},
    {32, 0xFFFFFFFF}, {11, 0}, {24, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {22, 0}, {23, 0},
};

constexpr cLayerStateEntry kLayerSamplerStates[kLayerSamplerStateCount] = {
    {1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 1}, {6, 1}, {7, 0}, {8, 0}, {9, 0}, {10, 1}, {11, 0}, {12, 0}, {13, 256},
};

// The translations by kind.
constexpr tStateTranslation kStateTranslations[kStateTypeCount] = {
    TranslateRenderTargetsState,
    TranslateViewportState,
    TranslateDepthRangeState,
    TranslateClippingState,
    TranslateCullModeState,
    TranslateFillModeState,
    TranslateShadingState,
    TranslateColorWriteEnableState,
    TranslateFogState,
    TranslateFFLightingState,
    TranslateFFLight,
    TranslateFFEnabledLights,
    TranslateFFMaterial,
    TranslateFFPerVertexColorState,
    TranslateFFTextureCoordsSourceState,
    TranslateFFTextureMatrixState,
    TranslateFFTextureTransformTypeState,
    TranslateAlphaBlendState,
    TranslateAlphaTestState,
    TranslateAlphaTestFunction,
    TranslateDepthTestState,
    TranslateDepthTestFunction,
    TranslateStencilState,
    TranslateStencilFunctionState,
    TranslateStencilOperationState,
    TranslateTextureBlendState,
    TranslateColorScalarState,
    TranslateSpecularAddState,
    TranslateTextureAddressingState,
    TranslateTexCoordInterpolationState,
    TranslateTextureFilterState,
    TranslateTextureMipFilterState,
    TranslateScissorTestState,
};

// Which kinds carry a texture stage (14, 15, 16, 25) or a sampler (28, 30,
// 31) index.
bool StateKindHasStage(uint32_t kind)
{
    return kind == 14 || kind == 15 || kind == 16 || kind == 25;
}

bool StateKindHasSampler(uint32_t kind)
{
    return kind == 28 || kind == 30 || kind == 31;
}

D3DMATRIX StateIdentityMatrix()
{
    D3DMATRIX matrix{};
    matrix._11 = matrix._22 = matrix._33 = matrix._44 = 1.0f;
    return matrix;
}

template <class T>
bool StateBitsEqual(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A fraction of a size as a pixel edge: ceil(f * s - 0.5).
LONG StateFractionToPixel(float fraction, uint32_t size)
{
    return static_cast<LONG>(std::ceil(fraction * static_cast<float>(size) - 0.5f));
}

// The Direct3D object behind a layer object, asked with its raw id; null for
// no object or an object that does not answer.
template <class T>
T* StateRawObject(cIYXUnknown* object, uint32_t iid)
{
    void* raw = nullptr;
    if (!object || !object->QueryInterface(iid, &raw)) {
        return nullptr;
    }
    return static_cast<T*>(raw);
}

} // namespace

cDeviceStateDX::cDeviceStateDX(cIDeviceDX* device, cIDeviceEnumDX* enumeration)
    : mDevice(device), mEnumeration(enumeration)
{
    EmptyPending();
}

cDeviceStateDX::~cDeviceStateDX()
{
    ReleaseDefaultSurfaces();
}

cIDeviceState* cDeviceStateDX::Make(cIDeviceDX* device, cIDeviceEnumDX* enumeration)
{
    return new cDeviceStateDX(device, enumeration);
}

cIDevice* cDeviceStateDX::GetDevice()
{
    return mDevice;
}

const cIDevice* cDeviceStateDX::GetDevice() const
{
    return mDevice;
}

cIDeviceEnum* cDeviceStateDX::GetDeviceEnum()
{
    return mEnumeration;
}

const cIDeviceEnum* cDeviceStateDX::GetDeviceEnum() const
{
    return mEnumeration;
}

cIDeviceResourceManager* cDeviceStateDX::GetResourceManager()
{
    return mDevice ? mDevice->GetResourceManager() : nullptr;
}

const cIDeviceResourceManager* cDeviceStateDX::GetResourceManager() const
{
    return mDevice ? static_cast<const cIDevice*>(mDevice)->GetResourceManager() : nullptr;
}

void cDeviceStateDX::EmptyPending()
{
    mTargetsPending = mViewportPending = mScissorPending = false;
    for (cConstantRange& range : mConstantRanges) {
        range = cConstantRange{kStateEmptyStart, 0};
    }
}

bool cDeviceStateDX::HasPendingWork() const
{
    if (mTargetsPending || mViewportPending || mScissorPending) {
        return true;
    }
    for (const cConstantRange& range : mConstantRanges) {
        if (range.end != 0) {
            return true;
        }
    }
    return false;
}

// ---- Filtered setters ------------------------------------------------------------------

void cDeviceStateDX::SetRenderState(uint32_t index, uint32_t value)
{
    if (index >= kLayerRenderStateCount || mRecord.renderStates[index] == value) {
        return;
    }
    mRenderDirty.renderStates[index / 32] |= 1u << (index % 32);
    mRecord.renderStates[index] = value;
    if (mD3DDevice) {
        ThrowIfFailed(
            mD3DDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kLayerRenderStates[index].type), value));
    }
    ++mChangeCount;
}

void cDeviceStateDX::SetRenderStates(uint32_t count, const uint32_t* indices, const uint32_t* values)
{
    for (uint32_t position = 0; position < count; ++position) {
        SetRenderState(indices[position], values[position]);
    }
}

void cDeviceStateDX::SetTextureStageState(uint32_t stage, uint32_t index, uint32_t value)
{
    if (stage >= kStateStageCount || index >= kLayerStageStateCount || mRecord.stageStates[stage][index] == value) {
        return;
    }
    mRenderDirty.stages = static_cast<uint16_t>(mRenderDirty.stages | (1u << stage));
    mRenderDirty.stageStates[stage] |= 1u << index;
    mRecord.stageStates[stage][index] = value;
    if (mD3DDevice) {
        ThrowIfFailed(mD3DDevice->SetTextureStageState(
            stage, static_cast<D3DTEXTURESTAGESTATETYPE>(kLayerStageStates[index].type), value));
    }
    ++mChangeCount;
}

void cDeviceStateDX::SetTextureStageStates(uint32_t stage, uint32_t count, const uint32_t* indices,
                                           const uint32_t* values)
{
    for (uint32_t position = 0; position < count; ++position) {
        SetTextureStageState(stage, indices[position], values[position]);
    }
}

void cDeviceStateDX::SetSamplerStates(uint32_t sampler, uint32_t count, const uint32_t* indices,
                                      const uint32_t* values)
{
    if (sampler >= kStateSamplerCount) {
        return;
    }
    for (uint32_t position = 0; position < count; ++position) {
        const uint32_t index = indices[position];
        const uint32_t value = values[position];
        if (index >= kLayerSamplerStateCount || mRecord.samplerStates[sampler][index] == value) {
            continue;
        }
        mRenderDirty.samplers = static_cast<uint16_t>(mRenderDirty.samplers | (1u << sampler));
        mRenderDirty.samplerStates[sampler] = static_cast<uint16_t>(mRenderDirty.samplerStates[sampler] | (1u << index));
        mRecord.samplerStates[sampler][index] = value;
        if (mD3DDevice) {
            ThrowIfFailed(mD3DDevice->SetSamplerState(
                sampler, static_cast<D3DSAMPLERSTATETYPE>(kLayerSamplerStates[index].type), value));
        }
        ++mChangeCount;
    }
}

void cDeviceStateDX::SetD3DRenderState(D3DRENDERSTATETYPE type, uint32_t value)
{
    if (mD3DDevice) {
        ThrowIfFailed(mD3DDevice->SetRenderState(type, value));
    }
}

void cDeviceStateDX::SetClipping(uint32_t value)
{
    if (mRecord.clipping == value) {
        return;
    }
    mRecord.clipping = value;
    SetD3DRenderState(kStateClipping, value);
    ++mChangeCount;
}

void cDeviceStateDX::SetEnabledLights(uint32_t count, uint32_t ambient)
{
    // Lights beyond the record's storage cannot be enabled.
    count = std::min(count, kStateLightCount);
    const uint32_t previous = mRecord.enabledLights;
    if (count != previous) {
        mRecord.enabledLights = count;
        if (mD3DDevice) {
            for (uint32_t light = previous; light < count; ++light) {
                ThrowIfFailed(mD3DDevice->LightEnable(light, TRUE));
            }
            for (uint32_t light = count; light < previous; ++light) {
                ThrowIfFailed(mD3DDevice->LightEnable(light, FALSE));
            }
        }
        ++mChangeCount;
    }
    if (mRecord.ambient != ambient) {
        mRecord.ambient = ambient;
        SetD3DRenderState(kStateAmbient, ambient);
        ++mChangeCount;
    }
}

void cDeviceStateDX::SetLight(uint32_t index, const D3DLIGHT9& light)
{
    if (index >= kStateLightCount || StateBitsEqual(mRecord.lights[index], light)) {
        return;
    }
    mRecord.lights[index] = light;
    if (mD3DDevice) {
        ThrowIfFailed(mD3DDevice->SetLight(index, &light));
    }
    ++mChangeCount;
}

void cDeviceStateDX::SetMaterial(const D3DMATERIAL9& material)
{
    if (StateBitsEqual(mRecord.material, material)) {
        return;
    }
    mRenderDirty.flags |= kDirtyMaterial;
    mRecord.material = material;
    if (mD3DDevice) {
        ThrowIfFailed(mD3DDevice->SetMaterial(&material));
    }
    ++mChangeCount;
}

void cDeviceStateDX::SetTextureTransform(uint32_t stage, const float matrix[16])
{
    if (stage >= kStateStageCount) {
        return;
    }
    D3DMATRIX d3dMatrix;
    std::memcpy(d3dMatrix.m, matrix, sizeof d3dMatrix.m);
    if (StateBitsEqual(mRecord.textureMatrices[stage], d3dMatrix)) {
        return;
    }
    mRenderDirty.textureMatrices = static_cast<uint8_t>(mRenderDirty.textureMatrices | (1u << stage));
    mRecord.textureMatrices[stage] = d3dMatrix;
    if (mD3DDevice) {
        ThrowIfFailed(
            mD3DDevice->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage), &d3dMatrix));
    }
    ++mChangeCount;
}

void cDeviceStateDX::SetWorldTransform(const tWorldTransform& transform)
{
    D3DMATRIX world{};
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned column = 0; column < 3; ++column) {
            world.m[row][column] = transform.matrix(row, column);
        }
        world.m[3][row] = transform.translation[row];
    }
    world.m[3][3] = 1.0f;
    if (StateBitsEqual(mRecord.world, world)) {
        return;
    }
    mRecord.world = world;
    if (mD3DDevice) {
        ThrowIfFailed(mD3DDevice->SetTransform(D3DTS_WORLD, &world));
    }
    ++mChangeCount;
}

void cDeviceStateDX::SetProjectionTransform(const float matrix[16], bool convert)
{
    D3DMATRIX projection;
    std::memcpy(projection.m, matrix, sizeof projection.m);
    if (convert) {
        // Right-multiplied by the identity with [2][2] = 2 and [2][3] = -1:
        // column 2 doubles and column 3 loses column 2.
        for (unsigned row = 0; row < 4; ++row) {
            const float depth = projection.m[row][2];
            projection.m[row][2] = 2.0f * depth;
            projection.m[row][3] -= depth;
        }
    }
    const bool changed = !StateBitsEqual(mRecord.projection, projection);
    mRecord.projection = projection;
    // Sent every time: callers rely on the projection reaching Direct3D
    // even when it did not change.
    if (mD3DDevice) {
        ThrowIfFailed(mD3DDevice->SetTransform(D3DTS_PROJECTION, &projection));
    }
    if (changed) {
        ++mChangeCount;
    }
}

void cDeviceStateDX::SetTexture(uint32_t sampler, cITextureBase* texture)
{
    if (sampler >= kDeviceStateTextureCount) {
        return;
    }
    IDirect3DBaseTexture9* const d3dTexture = StateRawObject<IDirect3DBaseTexture9>(texture, kIID_RawBaseTexture);
    if (mRecord.textures[sampler] == d3dTexture) {
        return;
    }
    mRenderDirty.textures = static_cast<uint16_t>(mRenderDirty.textures | (1u << sampler));
    mRecord.textures[sampler] = d3dTexture;
    if (mD3DDevice) {
        ThrowIfFailed(mD3DDevice->SetTexture(sampler, d3dTexture));
    }
    ++mChangeCount;
}

void cDeviceStateDX::SetSoftwareProcessing(uint32_t software)
{
    if (mD3DDevice) {
        ThrowIfFailed(mD3DDevice->SetSoftwareVertexProcessing(software ? TRUE : FALSE));
    }
}

void cDeviceStateDX::SetVertexShader(cIYXUnknown* program, bool hardwareProcessing)
{
    const uint32_t software = program ? !hardwareProcessing : !mHardwareTnL;
    if (mRecord.softwareVertexProcessing != software) {
        // Constants recorded for the software path must reach it before the
        // device leaves it.
        if (!software && HasPendingWork()) {
            Flush(0x47);
        }
        mRenderDirty.flags |= kDirtySoftwareProcessing;
        mRecord.softwareVertexProcessing = software;
        SetSoftwareProcessing(software);
        ++mChangeCount;
    }
    IDirect3DVertexShader9* const shader = StateRawObject<IDirect3DVertexShader9>(program, kIID_RawVertexShader);
    if (mRecord.vertexShader != shader) {
        mRenderDirty.flags |= kDirtyVertexShader;
        mRecord.vertexShader = shader;
        if (mD3DDevice) {
            ThrowIfFailed(mD3DDevice->SetVertexShader(shader));
        }
        ++mChangeCount;
    }
}

void cDeviceStateDX::SetPixelShader(cIYXUnknown* program)
{
    IDirect3DPixelShader9* const shader = StateRawObject<IDirect3DPixelShader9>(program, kIID_RawPixelShader);
    if (mRecord.pixelShader == shader) {
        return;
    }
    mRenderDirty.flags |= kDirtyPixelShader;
    mRecord.pixelShader = shader;
    if (mD3DDevice) {
        ThrowIfFailed(mD3DDevice->SetPixelShader(shader));
    }
    ++mChangeCount;
}

void cDeviceStateDX::SetVertexDeclaration(cIYXUnknown* declaration)
{
    IDirect3DVertexDeclaration9* const d3dDeclaration =
        StateRawObject<IDirect3DVertexDeclaration9>(declaration, kIID_RawVertexDeclaration);
    if (mRecord.vertexDeclaration == d3dDeclaration) {
        return;
    }
    mStreamDirty.declaration = 1;
    mRecord.vertexDeclaration = d3dDeclaration;
    if (mD3DDevice) {
        ThrowIfFailed(mD3DDevice->SetVertexDeclaration(d3dDeclaration));
    }
    ++mChangeCount;
}

void cDeviceStateDX::SetStreamSource(uint32_t stream, cIYXUnknown* vertexArray, uint32_t stride, uint32_t offset)
{
    if (stream >= kDeviceStateStreamCount) {
        return;
    }
    IDirect3DVertexBuffer9* const buffer = StateRawObject<IDirect3DVertexBuffer9>(vertexArray, kIID_RawVertexBuffer);
    cDeviceStateStream& recorded = mRecord.streams[stream];
    if (recorded.buffer == buffer && recorded.stride == stride && recorded.offset == offset) {
        return;
    }
    mStreamDirty.streams = static_cast<uint16_t>(mStreamDirty.streams | (1u << stream));
    recorded = cDeviceStateStream{buffer, stride, offset};
    if (mD3DDevice) {
        ThrowIfFailed(mD3DDevice->SetStreamSource(stream, buffer, offset, stride));
    }
    ++mChangeCount;
}

void cDeviceStateDX::SetIndices(cIYXUnknown* indexArray)
{
    IDirect3DIndexBuffer9* const buffer = StateRawObject<IDirect3DIndexBuffer9>(indexArray, kIID_RawIndexBuffer);
    if (mRecord.indices == buffer) {
        return;
    }
    mStreamDirty.indices = 1;
    mRecord.indices = buffer;
    if (mD3DDevice) {
        ThrowIfFailed(mD3DDevice->SetIndices(buffer));
    }
    ++mChangeCount;
}

// ---- Deferred setters ------------------------------------------------------------------

void cDeviceStateDX::SetRenderTargets(const cRenderTargetsState& targets)
{
    bool changed = false;
    for (uint32_t index = 0; index < 4; ++index) {
        cIRenderTarget* const layerTarget = targets.mRenderTargets[index];
        IDirect3DSurface9* const surface = StateRawObject<IDirect3DSurface9>(layerTarget, kIID_RawSurface);
        if (index == 0) {
            mLayerTarget0 = layerTarget;
        }
        if (mRecord.renderTargets[index] == surface) {
            continue;
        }
        mRecord.renderTargets[index] = surface;
        if (index == 0) {
            mRecord.targetWidth = layerTarget ? layerTarget->GetWidth() : 0;
            mRecord.targetHeight = layerTarget ? layerTarget->GetHeight() : 0;
        }
        changed = true;
    }
    mLayerDepthStencil = targets.mDepthStencil;
    IDirect3DSurface9* const depth = StateRawObject<IDirect3DSurface9>(targets.mDepthStencil, kIID_RawSurface);
    if (mRecord.depthStencil != depth) {
        mRecord.depthStencil = depth;
        changed = true;
    }
    if (changed) {
        mTargetsPending = true;
        ++mChangeCount;
    }
}

void cDeviceStateDX::SetViewport(float left, float top, float right, float bottom)
{
    const float viewport[4] = {left, top, right, bottom};
    if (std::memcmp(mRecord.viewport, viewport, sizeof viewport) == 0) {
        return;
    }
    std::memcpy(mRecord.viewport, viewport, sizeof viewport);
    mViewportPending = true;
    ++mChangeCount;
}

void cDeviceStateDX::SetDepthRange(float minimum, float maximum)
{
    if (StateBitsEqual(mRecord.minZ, minimum) && StateBitsEqual(mRecord.maxZ, maximum)) {
        return;
    }
    mRecord.minZ = minimum;
    mRecord.maxZ = maximum;
    mViewportPending = true;
    ++mChangeCount;
}

void cDeviceStateDX::SetScissor(float left, float top, float right, float bottom, uint32_t enable)
{
    const float scissor[4] = {left, top, right, bottom};
    if (std::memcmp(mRecord.scissor, scissor, sizeof scissor) == 0 && mRecord.scissorEnable == enable) {
        return;
    }
    std::memcpy(mRecord.scissor, scissor, sizeof scissor);
    mRecord.scissorEnable = enable;
    mScissorPending = true;
    ++mChangeCount;
}

template <class T>
T* cDeviceStateDX::Reserve(T* storage, uint32_t capacity, uint32_t width, cConstantRange& range, uint32_t start,
                           uint32_t count)
{
    // A range past the storage would have the caller write beyond it.
    if (start > capacity || count > capacity - start) {
        return nullptr;
    }
    range.start = std::min(range.start, start);
    range.end = std::max(range.end, start + count);
    ++mChangeCount;
    return storage + static_cast<size_t>(start) * width;
}

float* cDeviceStateDX::ReserveVertexFloatConstants(uint32_t start, uint32_t count)
{
    return Reserve(mVertexFloats, 1024, 4, mConstantRanges[0], start, count);
}

int32_t* cDeviceStateDX::ReserveVertexIntConstants(uint32_t start, uint32_t count)
{
    return Reserve(mVertexInts, 256, 4, mConstantRanges[1], start, count);
}

BOOL* cDeviceStateDX::ReserveVertexBoolConstants(uint32_t start, uint32_t count)
{
    return Reserve(mVertexBools, 256, 1, mConstantRanges[2], start, count);
}

float* cDeviceStateDX::ReservePixelFloatConstants(uint32_t start, uint32_t count)
{
    return Reserve(mPixelFloats, 224, 4, mConstantRanges[3], start, count);
}

int32_t* cDeviceStateDX::ReservePixelIntConstants(uint32_t start, uint32_t count)
{
    return Reserve(mPixelInts, 16, 4, mConstantRanges[4], start, count);
}

BOOL* cDeviceStateDX::ReservePixelBoolConstants(uint32_t start, uint32_t count)
{
    return Reserve(mPixelBools, 16, 1, mConstantRanges[5], start, count);
}

// ---- Records ---------------------------------------------------------------------------

void cDeviceStateDX::ApplyState(const cStateHeader& state)
{
    const uint32_t kind = state.GetStateType();
    if (kind >= kStateTypeCount) {
        return;
    }
    // Material and shader scripts build these records, so their indices may
    // lie past the tables; such a record sets nothing.
    if (StateKindHasStage(kind) &&
        static_cast<const cTextureStageStateHeader&>(state).GetStage() >= kStateStageCount) {
        return;
    }
    if (StateKindHasSampler(kind) &&
        static_cast<const cSamplerStateHeader&>(state).GetSampler() >= kStateSamplerCount) {
        return;
    }
    kStateTranslations[kind](*this, state);
}

bool cDeviceStateDX::ValidateState(const cStateHeader& state, bool hardwareProcessing, bool log)
{
    (void)state;
    if (!mEnumeration || !mEnumeration->GetCaps(hardwareProcessing)) {
        if (log) {
            Report(__LINE__, "Could not get device caps for the requested %s vertex processing mode",
                   hardwareProcessing ? "hardware" : "software");
        }
        return false;
    }
    // The per-kind checks against the capabilities come with the state
    // validation; until then every kind passes.
    return true;
}

bool cDeviceStateDX::CreateStateBlock(uint32_t, cIYXUnknown** out)
{
    if (out) {
        *out = nullptr;
    }
    return false;
}

void cDeviceStateDX::ApplyStateBlock(cIYXUnknown*) {}

// ---- Flush -----------------------------------------------------------------------------

void cDeviceStateDX::Flush(uint32_t groups)
{
    if (!mD3DDevice) {
        return;
    }
    if ((groups & kStateGroupRenderTargets) && mTargetsPending) {
        FlushRenderTargets();
    }
    if ((groups & kStateGroupRenderTargets) && mScissorPending) {
        FlushScissor();
    }
    if ((groups & kStateGroupViewport) && mViewportPending) {
        FlushViewport();
    }
    if (groups & kStateGroupShaderConstants) {
        FlushConstants();
    }
}

void cDeviceStateDX::FlushRenderTargets()
{
    mTargetsPending = false;
    const uint32_t targetCount = std::min<uint32_t>(std::max<uint32_t>(mSimultaneousTargets, 1), 4);
    for (uint32_t index = 0; index < targetCount; ++index) {
        if (mRecord.renderTargets[index] == mAppliedTargets[index]) {
            continue;
        }
        ThrowIfFailed(mD3DDevice->SetRenderTarget(index, mRecord.renderTargets[index]));
        mAppliedTargets[index] = mRecord.renderTargets[index];
        // Direct3D resets the viewport and scissor to the new target.
        mAppliedViewport = D3DVIEWPORT9{0, 0, mRecord.targetWidth, mRecord.targetHeight, 0.0f, 1.0f};
        mAppliedScissor = RECT{0, 0, static_cast<LONG>(mRecord.targetWidth), static_cast<LONG>(mRecord.targetHeight)};
        mViewportPending = true;
        mScissorPending = true;
    }
    if (mRecord.depthStencil != mAppliedDepthStencil) {
        ThrowIfFailed(mD3DDevice->SetDepthStencilSurface(mRecord.depthStencil));
        mAppliedDepthStencil = mRecord.depthStencil;
    }
}

void cDeviceStateDX::FlushScissor()
{
    mScissorPending = false;
    const RECT scissor{StateFractionToPixel(mRecord.scissor[0], mRecord.targetWidth),
                       StateFractionToPixel(mRecord.scissor[1], mRecord.targetHeight),
                       StateFractionToPixel(mRecord.scissor[2], mRecord.targetWidth),
                       StateFractionToPixel(mRecord.scissor[3], mRecord.targetHeight)};
    if (!StateBitsEqual(scissor, mAppliedScissor)) {
        ThrowIfFailed(mD3DDevice->SetScissorRect(&scissor));
        mAppliedScissor = scissor;
    }
    if (mRecord.scissorEnable != mAppliedScissorEnable) {
        ThrowIfFailed(mD3DDevice->SetRenderState(kStateScissorEnable, mRecord.scissorEnable));
        mAppliedScissorEnable = mRecord.scissorEnable;
    }
}

void cDeviceStateDX::FlushViewport()
{
    mViewportPending = false;
    const LONG left = StateFractionToPixel(mRecord.viewport[0], mRecord.targetWidth);
    const LONG top = StateFractionToPixel(mRecord.viewport[1], mRecord.targetHeight);
    const LONG right = StateFractionToPixel(mRecord.viewport[2], mRecord.targetWidth);
    const LONG bottom = StateFractionToPixel(mRecord.viewport[3], mRecord.targetHeight);
    D3DVIEWPORT9 viewport{0, 0, 1, 1, mRecord.minZ, mRecord.maxZ};
    if (left != right && top != bottom) {
        viewport.X = static_cast<DWORD>(left);
        viewport.Y = static_cast<DWORD>(top);
        viewport.Width = static_cast<DWORD>(right - left);
        viewport.Height = static_cast<DWORD>(bottom - top);
    }
    if (!StateBitsEqual(viewport, mAppliedViewport)) {
        ThrowIfFailed(mD3DDevice->SetViewport(&viewport));
        mAppliedViewport = viewport;
    }
}

void cDeviceStateDX::FlushConstants()
{
    cConstantRange* const ranges = mConstantRanges;
    if (ranges[0].end != 0) {
        ThrowIfFailed(mD3DDevice->SetVertexShaderConstantF(ranges[0].start, mVertexFloats + ranges[0].start * 4,
                                                           ranges[0].end - ranges[0].start));
    }
    if (ranges[1].end != 0) {
        ThrowIfFailed(mD3DDevice->SetVertexShaderConstantI(ranges[1].start, mVertexInts + ranges[1].start * 4,
                                                           ranges[1].end - ranges[1].start));
    }
    if (ranges[2].end != 0) {
        ThrowIfFailed(mD3DDevice->SetVertexShaderConstantB(ranges[2].start, mVertexBools + ranges[2].start,
                                                           ranges[2].end - ranges[2].start));
    }
    if (ranges[3].end != 0) {
        ThrowIfFailed(mD3DDevice->SetPixelShaderConstantF(ranges[3].start, mPixelFloats + ranges[3].start * 4,
                                                          ranges[3].end - ranges[3].start));
    }
    if (ranges[4].end != 0) {
        ThrowIfFailed(mD3DDevice->SetPixelShaderConstantI(ranges[4].start, mPixelInts + ranges[4].start * 4,
                                                          ranges[4].end - ranges[4].start));
    }
    if (ranges[5].end != 0) {
        ThrowIfFailed(mD3DDevice->SetPixelShaderConstantB(ranges[5].start, mPixelBools + ranges[5].start,
                                                          ranges[5].end - ranges[5].start));
    }
    for (uint32_t kind = 0; kind < 6; ++kind) {
        ranges[kind] = cConstantRange{kStateEmptyStart, 0};
    }
}

// ---- Defaults --------------------------------------------------------------------------

bool cDeviceStateDX::CreatedWithSoftwareProcessing() const
{
    D3DDEVICE_CREATION_PARAMETERS parameters{};
    ThrowIfFailed(mD3DDevice->GetCreationParameters(&parameters));
    return (parameters.BehaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) != 0;
}

cDeviceStateDX::cModeCounts cDeviceStateDX::ModeCounts() const
{
    const bool software = mD3DDevice && mD3DDevice->GetSoftwareVertexProcessing();
    cIDeviceEnumDX* const enumeration = mEnumeration;
    auto value = [enumeration](uint32_t index) { return enumeration ? enumeration->GetCapValue(index) : 0u; };
    cModeCounts counts{};
    counts.streams = std::min(software ? value(11) : value(10), kDeviceStateStreamCount);
    counts.vertexFloats = std::min(software ? value(17) : value(16), 1024u);
    counts.vertexInts = std::min(software ? value(19) : value(18), 256u);
    counts.vertexBools = std::min(software ? value(21) : value(20), 256u);
    counts.pixelFloats = std::min(value(22), 224u);
    counts.pixelInts = std::min(value(23), 16u);
    counts.pixelBools = std::min(value(24), 16u);
    counts.lights = std::min(software ? value(26) : value(25), kStateLightCount);
    return counts;
}

uint32_t cDeviceStateDX::ModeLightCount() const
{
    return ModeCounts().lights;
}

void cDeviceStateDX::FillRecordFromTables()
{
    for (uint32_t index = 0; index < kLayerRenderStateCount; ++index) {
        mRecord.renderStates[index] = kLayerRenderStates[index].value;
    }
    for (uint32_t stage = 0; stage < kStateStageCount; ++stage) {
        for (uint32_t index = 0; index < kLayerStageStateCount; ++index) {
            mRecord.stageStates[stage][index] = kLayerStageStates[index].value;
        }
        mRecord.stageStates[stage][kLTSTexCoordIndex] = stage;
    }
    mRecord.stageStates[0][kLTSColorOp] = D3DTOP_MODULATE;
    mRecord.stageStates[0][kLTSAlphaOp] = D3DTOP_SELECTARG1;
    for (uint32_t sampler = 0; sampler < kStateSamplerCount; ++sampler) {
        for (uint32_t index = 0; index < kLayerSamplerStateCount; ++index) {
            mRecord.samplerStates[sampler][index] = kLayerSamplerStates[index].value;
        }
    }
    for (D3DMATRIX& matrix : mRecord.textureMatrices) {
        matrix = StateIdentityMatrix();
    }
    mRecord.projection = StateIdentityMatrix();
    mRecord.world = StateIdentityMatrix();
}

void cDeviceStateDX::ApplyDefaultStates()
{
    ApplyState(cRenderTargetsState(nullptr, nullptr));
    ApplyState(cViewportState(0.0f, 0.0f, 1.0f, 1.0f));
    ApplyState(cDepthRangeState(0.0f, 1.0f));
    ApplyState(cClippingState(1));
    ApplyState(cCullModeState(1));
    ApplyState(cFillModeState(1));
    ApplyState(cShadingState(1));
    ApplyState(cColorWriteEnableState(15));
    ApplyState(cFogState(0, 1, 0, 0, cColorRGB{}, 0.0f, 1.0f, 2.0f));
    ApplyState(cFFLightingState(1, 1, 0));
    ApplyState(cFFEnabledLights(0, cColorRGB{}));
    ApplyState(cFFMaterial(cColorARGB{1.0f, 1.0f, 1.0f, 1.0f}, cColorARGB{1.0f, 1.0f, 1.0f, 1.0f},
                           cColorARGB{1.0f, 0.0f, 0.0f, 0.0f}, cColorARGB{1.0f, 0.0f, 0.0f, 0.0f}, 0.0f));
    ApplyState(cFFPerVertexColorState(1, 0, 1, 2, 0));
    tStateMatrix4 identity(nYXNumerics::kIdentity);
    for (uint32_t stage = 0; stage < kStateStageCount; ++stage) {
        ApplyState(cFFTextureCoordsSourceState(stage));
        ApplyState(cFFTextureMatrixState(stage, identity));
        ApplyState(cFFTextureTransformTypeState(stage, 0, 0));
    }
    ApplyState(cAlphaBlendState(0, 1, 0, 0));
    ApplyState(cAlphaTestState(0, 0));
    ApplyState(cAlphaTestFunction(7));
    ApplyState(cDepthTestState(1, 1));
    ApplyState(cDepthTestFunction(3));
    ApplyState(cStencilState(0, 0xFFFFFFFF));
    ApplyState(cStencilFunctionState(7, 0, 0xFFFFFFFF));
    ApplyState(cStencilOperationState(0, 0, 0));
    for (uint32_t stage = 0; stage < kStateStageCount; ++stage) {
        ApplyState(cTextureBlendState(stage, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    }
    ApplyState(cColorScalarState(uint32_t{0}));
    ApplyState(cSpecularAddState(0));
    for (uint32_t sampler = 0; sampler < kStateSamplerCount; ++sampler) {
        ApplyState(cTextureAddressingState(sampler, 0, 0, 0));
        ApplyState(cTexCoordInterpolationState(static_cast<uint8_t>(sampler), 0));
        ApplyState(cTextureFilterState(sampler, 0, 0, 1));
        ApplyState(cTextureMipFilterState(sampler, 0, 0.0f));
    }
    ApplyState(cScissorTestState(0.0f, 0.0f, 1.0f, 1.0f, 0));
    const uint32_t lightCount = ModeLightCount();
    for (uint32_t index = 0; index < lightCount; ++index) {
        cFFLight light;
        light.mIndex = index;
        ApplyState(light);
    }
}

void cDeviceStateDX::SendDefaults()
{
    const cDeviceStateRecord& defaults = mDefaults;
    for (uint32_t index = 0; index < kLayerRenderStateCount; ++index) {
        ThrowIfFailed(mD3DDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kLayerRenderStates[index].type),
                                                 defaults.renderStates[index]));
    }
    // Render states the layer never changes, put in a known state.
    static constexpr cLayerStateEntry kFixedStates[] = {
        {26, 0}, {151, 0}, {154, kFloatOne}, {157, 0}, {158, kFloatOne}, {159, 0}, {160, 0}, {167, 0}, {170, 0}, {176, 0},
    };
    for (const cLayerStateEntry& entry : kFixedStates) {
        ThrowIfFailed(mD3DDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(entry.type), entry.value));
    }
    ThrowIfFailed(mD3DDevice->SetRenderState(kStateClipping, defaults.clipping));
    ThrowIfFailed(mD3DDevice->SetRenderState(kStateAmbient, defaults.ambient));
    for (uint32_t stage = 0; stage < kStateStageCount; ++stage) {
        for (uint32_t index = 0; index < kLayerStageStateCount; ++index) {
            ThrowIfFailed(mD3DDevice->SetTextureStageState(
                stage, static_cast<D3DTEXTURESTAGESTATETYPE>(kLayerStageStates[index].type),
                defaults.stageStates[stage][index]));
        }
    }
    for (uint32_t sampler = 0; sampler < kStateSamplerCount; ++sampler) {
        for (uint32_t index = 0; index < kLayerSamplerStateCount; ++index) {
            ThrowIfFailed(mD3DDevice->SetSamplerState(
                sampler, static_cast<D3DSAMPLERSTATETYPE>(kLayerSamplerStates[index].type),
                defaults.samplerStates[sampler][index]));
        }
    }
    for (uint32_t sampler = 0; sampler < kDeviceStateTextureCount; ++sampler) {
        ThrowIfFailed(mD3DDevice->SetTexture(sampler, defaults.textures[sampler]));
    }
    for (uint32_t sampler = D3DDMAPSAMPLER; sampler <= D3DVERTEXTEXTURESAMPLER3; ++sampler) {
        ThrowIfFailed(mD3DDevice->SetTexture(sampler, nullptr));
    }
    ThrowIfFailed(mD3DDevice->SetNPatchMode(0.0f));
    ThrowIfFailed(mD3DDevice->SetVertexShader(defaults.vertexShader));
    ThrowIfFailed(mD3DDevice->SetPixelShader(defaults.pixelShader));
    ThrowIfFailed(mD3DDevice->SetMaterial(&defaults.material));
    ThrowIfFailed(mD3DDevice->SetVertexDeclaration(defaults.vertexDeclaration));
    const cModeCounts counts = ModeCounts();
    const bool streamFrequencies = mEnumeration && mEnumeration->GetCapValue(4) >= 3;
    for (uint32_t stream = 0; stream < counts.streams; ++stream) {
        const cDeviceStateStream& recorded = defaults.streams[stream];
        ThrowIfFailed(mD3DDevice->SetStreamSource(stream, recorded.buffer, recorded.offset, recorded.stride));
        if (streamFrequencies) {
            ThrowIfFailed(mD3DDevice->SetStreamSourceFreq(stream, 1));
        }
    }
    ThrowIfFailed(mD3DDevice->SetIndices(defaults.indices));
    for (uint32_t stage = 0; stage < kStateStageCount; ++stage) {
        ThrowIfFailed(mD3DDevice->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage),
                                               &defaults.textureMatrices[stage]));
    }
    const D3DMATRIX identity = StateIdentityMatrix();
    ThrowIfFailed(mD3DDevice->SetTransform(D3DTS_VIEW, &identity));
    ThrowIfFailed(mD3DDevice->SetTransform(D3DTS_PROJECTION, &identity));
    ThrowIfFailed(mD3DDevice->SetTransform(D3DTS_WORLD, &identity));
    for (uint32_t light = 0; light < counts.lights; ++light) {
        ThrowIfFailed(mD3DDevice->SetLight(light, &defaults.lights[light]));
        ThrowIfFailed(mD3DDevice->LightEnable(light, FALSE));
    }
}

void cDeviceStateDX::RestoreOnDevice(IDirect3DDevice9* d3dDevice)
{
    // Binding: the device, the adapter's abilities and the processing mode
    // the device was made with.
    mD3DDevice = d3dDevice;
    if (!mD3DDevice) {
        return;
    }
    mHardwareTnL = mEnumeration && mEnumeration->GetCapFlag(kCapHardwareVertexProcessing);
    mSimultaneousTargets = static_cast<uint8_t>(mEnumeration ? std::max(mEnumeration->GetCapValue(1), 1u) : 1u);
    const bool createdSoftware = CreatedWithSoftwareProcessing();
    ThrowIfFailed(mD3DDevice->SetSoftwareVertexProcessing(createdSoftware ? TRUE : FALSE));

    // The first binding captures the defaults: the index tables' values,
    // then every kind's default record applied over them.
    if (!mDefaultsCaptured) {
        FillRecordFromTables();
        ApplyDefaultStates();
        mDefaults = mRecord;
        mDefaultsCaptured = true;
    }

    // Every binding refreshes the defaults that follow the Direct3D device.
    mDefaults.softwareVertexProcessing = createdSoftware ? 1 : 0;
    IDirect3DSwapChain9* swapChain = nullptr;
    if (SUCCEEDED(mD3DDevice->GetSwapChain(0, &swapChain)) && swapChain) {
        D3DPRESENT_PARAMETERS present{};
        const HRESULT result = swapChain->GetPresentParameters(&present);
        swapChain->Release();
        ThrowIfFailed(result);
        mDefaults.renderStates[kLRSZEnable] = present.EnableAutoDepthStencil ? 1 : 0;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    ThrowIfFailed(mD3DDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer));
    D3DSURFACE_DESC description{};
    const HRESULT described = backBuffer ? backBuffer->GetDesc(&description) : D3DERR_INVALIDCALL;
    IDirect3DSurface9* depthStencil = nullptr;
    // No automatic depth-stencil surface answers not found: none is bound.
    (void)mD3DDevice->GetDepthStencilSurface(&depthStencil);
    // The record keeps raw pointers. These two are held here until the
    // device is released, so that a default put back after the targets
    // changed never names a surface Direct3D has already let go.
    ReleaseDefaultSurfaces();
    mHeldBackBuffer = backBuffer;
    mHeldDepthStencil = depthStencil;
    ThrowIfFailed(described);
    mDefaults.renderTargets[0] = backBuffer;
    for (uint32_t index = 1; index < 4; ++index) {
        mDefaults.renderTargets[index] = nullptr;
    }
    mDefaults.depthStencil = depthStencil;
    mDefaults.targetWidth = description.Width;
    mDefaults.targetHeight = description.Height;
    mLayerTarget0 = mDevice ? mDevice->GetBackBuffer(0) : nullptr;
    mLayerDepthStencil = mDevice ? mDevice->GetDepthStencilSurface() : nullptr;

    EmptyPending();
    std::fill(std::begin(mAppliedTargets), std::end(mAppliedTargets), nullptr);
    mAppliedTargets[0] = backBuffer;
    mAppliedDepthStencil = depthStencil;
    mAppliedViewport = D3DVIEWPORT9{0, 0, description.Width, description.Height, 0.0f, 1.0f};
    mAppliedScissor = RECT{0, 0, static_cast<LONG>(description.Width), static_cast<LONG>(description.Height)};
    mAppliedScissorEnable = 0;

    // Direct3D gets every default, then the record is brought to them.
    SendDefaults();
    mRecord = mDefaults;
    ResetToDefaults(kStateGroupAll);
    Flush(kStateGroupAll);

    if (mEnumeration && mEnumeration->GetCapFlag(kCapAlphaPalettes)) {
        cYXServicePtr<cIGraphicSystemDX, kServiceID_cGraphicSystemDX, kIID_cIGraphicSystemDX> system;
        const PALETTEENTRY* const palette = system ? system->GetAlphaPalette() : nullptr;
        if (palette) {
            ThrowIfFailed(mD3DDevice->SetPaletteEntries(0, palette));
            ThrowIfFailed(mD3DDevice->SetCurrentTexturePalette(0));
        }
    }
}

void cDeviceStateDX::ReleaseDefaultSurfaces()
{
    if (mHeldBackBuffer) {
        mHeldBackBuffer->Release();
        mHeldBackBuffer = nullptr;
    }
    if (mHeldDepthStencil) {
        mHeldDepthStencil->Release();
        mHeldDepthStencil = nullptr;
    }
}

void cDeviceStateDX::ReleaseDeviceObjects()
{
    ReleaseDefaultSurfaces();
    mD3DDevice = nullptr;
}

// ---- Reset to defaults -----------------------------------------------------------------

void cDeviceStateDX::ResetRenderGroup()
{
    for (uint32_t sampler = 0; sampler < kDeviceStateTextureCount; ++sampler) {
        if (mRecord.textures[sampler]) {
            mRecord.textures[sampler] = nullptr;
            ThrowIfFailed(mD3DDevice->SetTexture(sampler, nullptr));
        }
    }
    mRecord.softwareVertexProcessing = mDefaults.softwareVertexProcessing;
    if (mRecord.vertexShader) {
        mRecord.vertexShader = nullptr;
        ThrowIfFailed(mD3DDevice->SetVertexShader(nullptr));
    }
    if (mRecord.pixelShader) {
        mRecord.pixelShader = nullptr;
        ThrowIfFailed(mD3DDevice->SetPixelShader(nullptr));
    }
    for (uint32_t index = 0; index < kLayerRenderStateCount; ++index) {
        if (mRecord.renderStates[index] != mDefaults.renderStates[index]) {
            mRecord.renderStates[index] = mDefaults.renderStates[index];
            ThrowIfFailed(mD3DDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kLayerRenderStates[index].type),
                                                     mRecord.renderStates[index]));
        }
    }
    for (uint32_t stage = 0; stage < kStateStageCount; ++stage) {
        for (uint32_t index = 0; index < kLayerStageStateCount; ++index) {
            if (mRecord.stageStates[stage][index] != mDefaults.stageStates[stage][index]) {
                mRecord.stageStates[stage][index] = mDefaults.stageStates[stage][index];
                ThrowIfFailed(mD3DDevice->SetTextureStageState(
                    stage, static_cast<D3DTEXTURESTAGESTATETYPE>(kLayerStageStates[index].type),
                    mRecord.stageStates[stage][index]));
            }
        }
    }
    for (uint32_t sampler = 0; sampler < kStateSamplerCount; ++sampler) {
        for (uint32_t index = 0; index < kLayerSamplerStateCount; ++index) {
            if (mRecord.samplerStates[sampler][index] != mDefaults.samplerStates[sampler][index]) {
                mRecord.samplerStates[sampler][index] = mDefaults.samplerStates[sampler][index];
                ThrowIfFailed(mD3DDevice->SetSamplerState(
                    sampler, static_cast<D3DSAMPLERSTATETYPE>(kLayerSamplerStates[index].type),
                    mRecord.samplerStates[sampler][index]));
            }
        }
    }
    for (uint32_t stage = 0; stage < kStateStageCount; ++stage) {
        if (!StateBitsEqual(mRecord.textureMatrices[stage], mDefaults.textureMatrices[stage])) {
            mRecord.textureMatrices[stage] = mDefaults.textureMatrices[stage];
            ThrowIfFailed(mD3DDevice->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage),
                                                   &mRecord.textureMatrices[stage]));
        }
    }
    if (!StateBitsEqual(mRecord.material, mDefaults.material)) {
        mRecord.material = mDefaults.material;
        ThrowIfFailed(mD3DDevice->SetMaterial(&mRecord.material));
    }
    mRenderDirty = cRenderDirtyMasks{};
}

void cDeviceStateDX::ResetStreamGroup()
{
    if (mRecord.vertexDeclaration) {
        mRecord.vertexDeclaration = nullptr;
        ThrowIfFailed(mD3DDevice->SetVertexDeclaration(nullptr));
    }
    const uint32_t streamCount = ModeCounts().streams;
    for (uint32_t stream = 0; stream < streamCount; ++stream) {
        cDeviceStateStream& recorded = mRecord.streams[stream];
        if (recorded.buffer || recorded.stride || recorded.offset) {
            recorded = cDeviceStateStream{nullptr, 0, 0};
            ThrowIfFailed(mD3DDevice->SetStreamSource(stream, nullptr, 0, 0));
        }
    }
    if (mRecord.indices) {
        mRecord.indices = nullptr;
        ThrowIfFailed(mD3DDevice->SetIndices(nullptr));
    }
    mStreamDirty = cStreamDirtyWord{};
}

void cDeviceStateDX::ResetConstantGroup(const cModeCounts& counts)
{
    std::fill(mVertexFloats, mVertexFloats + counts.vertexFloats * 4, 0.0f);
    std::fill(mVertexInts, mVertexInts + counts.vertexInts * 4, 0);
    std::fill(mVertexBools, mVertexBools + counts.vertexBools, 0);
    std::fill(mPixelFloats, mPixelFloats + counts.pixelFloats * 4, 0.0f);
    std::fill(mPixelInts, mPixelInts + counts.pixelInts * 4, 0);
    std::fill(mPixelBools, mPixelBools + counts.pixelBools, 0);
    auto pendFrom0 = [](cConstantRange& range, uint32_t count) {
        range = count ? cConstantRange{0, count} : cConstantRange{kStateEmptyStart, 0};
    };
    pendFrom0(mConstantRanges[0], counts.vertexFloats);
    mConstantRanges[1] = cConstantRange{kStateEmptyStart, 0};
    mConstantRanges[2] = cConstantRange{kStateEmptyStart, 0};
    pendFrom0(mConstantRanges[3], counts.pixelFloats);
    pendFrom0(mConstantRanges[4], counts.pixelInts);
    pendFrom0(mConstantRanges[5], counts.pixelBools);
}

void cDeviceStateDX::ResetLightGroup(const cModeCounts& counts)
{
    mRecord.enabledLights = 0;
    if (mRecord.ambient != mDefaults.ambient) {
        mRecord.ambient = mDefaults.ambient;
        ThrowIfFailed(mD3DDevice->SetRenderState(kStateAmbient, mRecord.ambient));
    }
    for (uint32_t light = 0; light < counts.lights; ++light) {
        if (!StateBitsEqual(mRecord.lights[light], mDefaults.lights[light])) {
            mRecord.lights[light] = mDefaults.lights[light];
            ThrowIfFailed(mD3DDevice->SetLight(light, &mRecord.lights[light]));
        }
        ThrowIfFailed(mD3DDevice->LightEnable(light, FALSE));
    }
}

void cDeviceStateDX::ResetToDefaults(uint32_t groups)
{
    if (!mD3DDevice) {
        return;
    }
    const BOOL wasSoftware = mD3DDevice->GetSoftwareVertexProcessing();
    if (groups & (kStateGroupStreams | kStateGroupShaderConstants | kStateGroupLights)) {
        ThrowIfFailed(mD3DDevice->SetSoftwareVertexProcessing(CreatedWithSoftwareProcessing() ? TRUE : FALSE));
    }
    const cModeCounts counts = ModeCounts();
    if (groups & kStateGroupTexturesAndShaders) {
        ResetRenderGroup();
    }
    if (groups & kStateGroupStreams) {
        ResetStreamGroup();
    }
    if (groups & kStateGroupShaderConstants) {
        ResetConstantGroup(counts);
    }
    if (groups & kStateGroupRenderTargets) {
        std::copy(std::begin(mDefaults.renderTargets), std::end(mDefaults.renderTargets),
                  std::begin(mRecord.renderTargets));
        mRecord.depthStencil = mDefaults.depthStencil;
        mRecord.targetWidth = mDefaults.targetWidth;
        mRecord.targetHeight = mDefaults.targetHeight;
        mLayerTarget0 = mDevice ? mDevice->GetBackBuffer(0) : nullptr;
        mLayerDepthStencil = mDevice ? mDevice->GetDepthStencilSurface() : nullptr;
        mTargetsPending = true;
        std::copy(std::begin(mDefaults.scissor), std::end(mDefaults.scissor), std::begin(mRecord.scissor));
        mRecord.scissorEnable = mDefaults.scissorEnable;
        mScissorPending = true;
    }
    if (groups & kStateGroupViewport) {
        std::copy(std::begin(mDefaults.viewport), std::end(mDefaults.viewport), std::begin(mRecord.viewport));
        mRecord.minZ = mDefaults.minZ;
        mRecord.maxZ = mDefaults.maxZ;
        mViewportPending = true;
        if (mRecord.clipping != mDefaults.clipping) {
            mRecord.clipping = mDefaults.clipping;
            ThrowIfFailed(mD3DDevice->SetRenderState(kStateClipping, mRecord.clipping));
        }
    }
    if (groups & kStateGroupTransforms) {
        mRecord.projection = mDefaults.projection;
        ThrowIfFailed(mD3DDevice->SetTransform(D3DTS_PROJECTION, &mRecord.projection));
        if (!StateBitsEqual(mRecord.world, mDefaults.world)) {
            mRecord.world = mDefaults.world;
            ThrowIfFailed(mD3DDevice->SetTransform(D3DTS_WORLD, &mRecord.world));
        }
    }
    if (groups & kStateGroupLights) {
        ResetLightGroup(counts);
    }
    const BOOL wanted = (groups & kStateGroupTexturesAndShaders) ? (mRecord.softwareVertexProcessing ? TRUE : FALSE)
                                                                  : wasSoftware;
    if (wanted != mD3DDevice->GetSoftwareVertexProcessing()) {
        if (mD3DDevice->GetSoftwareVertexProcessing() && HasPendingWork()) {
            Flush(0x47);
        }
        ThrowIfFailed(mD3DDevice->SetSoftwareVertexProcessing(wanted));
    }
    ++mChangeCount;
}

// ---- Device operations -----------------------------------------------------------------

void cDeviceStateDX::SetClearTarget(cISurface* target, cISurface* depthStencil)
{
    if (!mD3DDevice) {
        return;
    }
    IDirect3DSurface9* const surface = StateRawObject<IDirect3DSurface9>(target, kIID_RawSurface);
    IDirect3DSurface9* const depth = StateRawObject<IDirect3DSurface9>(depthStencil, kIID_RawSurface);
    const uint32_t width = target ? target->GetWidth() : 0;
    const uint32_t height = target ? target->GetHeight() : 0;
    mAppliedViewport = D3DVIEWPORT9{0, 0, width, height, mAppliedViewport.MinZ, mAppliedViewport.MaxZ};
    mAppliedScissor = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    if (surface == mAppliedTargets[0]) {
        ThrowIfFailed(mD3DDevice->SetViewport(&mAppliedViewport));
        ThrowIfFailed(mD3DDevice->SetScissorRect(&mAppliedScissor));
    } else {
        ThrowIfFailed(mD3DDevice->SetRenderTarget(0, surface));
        mAppliedTargets[0] = surface;
    }
    for (uint32_t index = 1; index < 4; ++index) {
        if (mAppliedTargets[index]) {
            ThrowIfFailed(mD3DDevice->SetRenderTarget(index, nullptr));
            mAppliedTargets[index] = nullptr;
        }
    }
    if (depth != mAppliedDepthStencil) {
        ThrowIfFailed(mD3DDevice->SetDepthStencilSurface(depth));
        mAppliedDepthStencil = depth;
    }
}

void cDeviceStateDX::InvalidateTargets()
{
    mTargetsPending = true;
    mViewportPending = true;
    mScissorPending = true;
}

void cDeviceStateDX::BeginProcessVertices()
{
    if (!mD3DDevice) {
        return;
    }
    Flush(kStateGroupTexturesAndShaders | kStateGroupStreams | kStateGroupShaderConstants);
    for (uint32_t stage = 0; stage < kStateStageCount; ++stage) {
        if (mRecord.stageStates[stage][kLTSTexCoordIndex] != stage) {
            ThrowIfFailed(mD3DDevice->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage));
        }
        if (mRecord.stageStates[stage][kLTSTextureTransformFlags] != 0) {
            ThrowIfFailed(mD3DDevice->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, 0));
        }
    }
    if (mRecord.clipping) {
        ThrowIfFailed(mD3DDevice->SetRenderState(kStateClipping, 0));
    }
}

void cDeviceStateDX::EndProcessVertices()
{
    if (!mD3DDevice) {
        return;
    }
    for (uint32_t stage = 0; stage < kStateStageCount; ++stage) {
        if (mRecord.stageStates[stage][kLTSTexCoordIndex] != stage) {
            ThrowIfFailed(mD3DDevice->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX,
                                                           mRecord.stageStates[stage][kLTSTexCoordIndex]));
        }
        if (mRecord.stageStates[stage][kLTSTextureTransformFlags] != 0) {
            ThrowIfFailed(mD3DDevice->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS,
                                                           mRecord.stageStates[stage][kLTSTextureTransformFlags]));
        }
    }
    if (mRecord.clipping) {
        ThrowIfFailed(mD3DDevice->SetRenderState(kStateClipping, mRecord.clipping));
    }
}

void cDeviceStateDX::DumpStatistics(cIYXOStream& stream)
{
    // No state blocks exist yet: a count of 0 is taken as 1 for the averages.
    const uint32_t blockCount = 0;
    const double divisor = blockCount ? blockCount : 1;
    char text[160];
    const int length = std::snprintf(text, sizeof text,
                                     "State block count: %u\nState blocks alloc size: %.1fKB, avg: %.1fbytes, avg "
                                     "state changes: %.1f\n",
                                     blockCount, 0.0 / 1024.0, 0.0 / divisor, 0.0 / divisor);
    if (length > 0) {
        stream.SetVoid(text, static_cast<uint32_t>(std::min<size_t>(static_cast<size_t>(length), sizeof text - 1)));
    }
}

// ---- Validation ------------------------------------------------------------------------

void cDeviceStateDX::Report(int32_t line, const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    cJBStd(8, kStateSourcePath, line).OutputFormatted("Shader validation", 4, "%s", text);
}

bool cDeviceStateDX::ValidateTextures(const D3DCAPS9& caps, bool log)
{
    bool valid = true;
    uint32_t boundCount = 0;
    for (IDirect3DBaseTexture9* const texture : mRecord.textures) {
        if (!texture) {
            continue;
        }
        ++boundCount;
        const D3DRESOURCETYPE type = texture->GetType();
        if (type == D3DRTYPE_CUBETEXTURE) {
            if (!(caps.TextureCaps & 0x00000800)) {
                if (log) {
                    Report(__LINE__, "Cube textures are not supported\n");
                }
                valid = false;
            }
        } else if (type == D3DRTYPE_VOLUMETEXTURE) {
            if (!(caps.TextureCaps & 0x00002000)) {
                if (log) {
                    Report(__LINE__, "Volume textures are not supported\n");
                }
                valid = false;
            }
        } else if (type != D3DRTYPE_TEXTURE) {
            return false;
        }
    }
    if (!mRecord.pixelShader && boundCount > caps.MaxSimultaneousTextures) {
        if (log) {
            Report(__LINE__, "Too many textures\n");
        }
        valid = false;
    }
    return valid;
}

bool cDeviceStateDX::ValidateStreams(const D3DCAPS9& caps, bool software, bool& stop, bool log)
{
    bool valid = true;
    uint32_t streamCount = 0;
    uint32_t largestStride = 0;
    bool anyOffset = false;
    for (uint32_t stream = 0; stream < kDeviceStateStreamCount; ++stream) {
        const cDeviceStateStream& recorded = mRecord.streams[stream];
        if (!recorded.buffer) {
            continue;
        }
        ++streamCount;
        largestStride = std::max(largestStride, recorded.stride);
        anyOffset = anyOffset || recorded.offset != 0;
        if (software) {
            D3DVERTEXBUFFER_DESC description{};
            ThrowIfFailed(recorded.buffer->GetDesc(&description));
            if (!(description.Usage & D3DUSAGE_SOFTWAREPROCESSING)) {
                if (log) {
                    Report(__LINE__, "Vertex buffer at stream %d does not support sw vp\n", static_cast<int>(stream));
                }
                valid = false;
            }
        }
    }
    const uint32_t streamOffsetCap = 0x00000001; // D3DDEVCAPS2_STREAMOFFSET
    if (streamCount > std::max<uint32_t>(caps.MaxStreams, 1) || largestStride > caps.MaxStreamStride ||
        (anyOffset && !(caps.DevCaps2 & streamOffsetCap))) {
        if (log) {
            Report(__LINE__,
                   "Too many vertex streams, stream stride too large or stream offset not supported\n");
        }
        valid = false;
    }
    if (software && mRecord.indices) {
        D3DINDEXBUFFER_DESC description{};
        ThrowIfFailed(mRecord.indices->GetDesc(&description));
        if (!(description.Usage & D3DUSAGE_SOFTWAREPROCESSING)) {
            if (log) {
                Report(__LINE__, "Index buffer does not support sw vp\n");
            }
            stop = true;
            return false;
        }
    }
    return valid;
}

bool cDeviceStateDX::ValidateDevice(bool log)
{
    if (!mD3DDevice) {
        return false;
    }
    Flush(kStateGroupAll);
    const bool software = mD3DDevice->GetSoftwareVertexProcessing() != FALSE;
    const D3DCAPS9* const caps = mEnumeration ? mEnumeration->GetCaps(!software) : nullptr;
    if (!caps) {
        if (log) {
            Report(__LINE__, "Could not get device caps for the requested %s vertex processing mode",
                   software ? "software" : "hardware");
        }
        return false;
    }
    // The per-kind checks of the recorded state come with the state
    // validation; until then every kind passes.
    bool valid = true;
    if (!ValidateTextures(*caps, log)) {
        valid = false;
    }
    bool stop = false;
    if (!ValidateStreams(*caps, software, stop, log)) {
        valid = false;
    }
    if (stop || !valid) {
        return false;
    }
    if (mEnumeration->GetOptionFlag(1)) { // "skipValidateDevice"
        return true;
    }
    DWORD passes = 0;
    const HRESULT result = mD3DDevice->ValidateDevice(&passes);
    if (result != D3D_OK) {
        if (log) {
            Report(__LINE__, "ValidateDevice() failed with %s\n", nJBGraphic4::cD3DException(result).GetText());
        }
        return false;
    }
    return true;
}

} // namespace nYXGraphic4
