// The device's texture stage states, sampler states and textures. They are
// stored when set; before each draw the stage set-up turns them into one GL
// texture unit per stage: its target and binding, the texture's sampling
// parameters and a GL_COMBINE texture environment.

#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/StateBlock_Mac.h"
#include "mac/d3d9/D3DResource_Mac.h"

#include <algorithm>
#include <cstring>

namespace {

// Samplers 0 to 15 are entries 0 to 15; the displacement-map sampler and the
// four vertex samplers (256 to 260) are entries 16 to 20. -1 for the others.
int SamplerSlotOf(DWORD sampler)
{
    if (sampler < 16)
        return static_cast<int>(sampler);
    if (sampler >= D3DDMAPSAMPLER && sampler <= D3DVERTEXTEXTURESAMPLER3)
        return static_cast<int>(sampler - D3DDMAPSAMPLER + 16);
    return -1;
}

// A combiner setting of one of GL_COMBINE's halves; a source or operand of 0
// leaves that GL setting and its shadow as they are.
struct StageCombiner {
    GLenum function;
    GLenum source[3];
    GLenum operand[3];
    GLint scale;
};

GLenum ArgumentSource(DWORD argument)
{
    switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
    case D3DTA_SPECULAR:
        return GL_PRIMARY_COLOR;
    case D3DTA_CURRENT:
        return GL_PREVIOUS;
    case D3DTA_TFACTOR:
        return GL_CONSTANT;
    default:
        return GL_TEXTURE;
    }
}

GLenum ColourOperand(DWORD argument)
{
    GLenum operand = GL_SRC_COLOR;
    if (argument & D3DTA_COMPLEMENT)
        operand += 1;
    if (argument & D3DTA_ALPHAREPLICATE)
        operand += 2;
    return operand;
}

GLenum AlphaOperand(DWORD argument)
{
    return (argument & D3DTA_COMPLEMENT) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
}

bool IsTextureFactor(DWORD argument)
{
    return (argument & D3DTA_SELECTMASK) == D3DTA_TFACTOR;
}

// The combiner of operation over arguments 1, 2 and 0; false for operations
// that have none (the unit then keeps what it had).
bool CombinerOf(DWORD operation, const DWORD arguments[3], bool alpha, StageCombiner* out)
{
    const GLenum a1 = ArgumentSource(arguments[1]);
    const GLenum a2 = ArgumentSource(arguments[2]);
    const GLenum a0 = ArgumentSource(arguments[0]);
    const GLenum o1 = alpha ? AlphaOperand(arguments[1]) : ColourOperand(arguments[1]);
    const GLenum o2 = alpha ? AlphaOperand(arguments[2]) : ColourOperand(arguments[2]);
    // Argument 0 takes only the complement bit.
    const bool complement0 = (arguments[0] & D3DTA_COMPLEMENT) != 0;
    const GLenum o0 = alpha ? (complement0 ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA)
                            : (complement0 ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR);
    auto two = [&](GLenum function, GLint scale) {
        *out = StageCombiner{function, {a1, a2, 0}, {o1, o2, 0}, scale};
    };
    auto interpolate = [&](GLenum third) {
        *out = StageCombiner{GL_INTERPOLATE, {a1, a2, third}, {o1, o2, GL_SRC_ALPHA}, 1};
    };
    switch (operation) {
    case D3DTOP_SELECTARG1:
        *out = StageCombiner{GL_REPLACE, {a1, 0, 0}, {o1, 0, 0}, 1};
        return true;
    case D3DTOP_SELECTARG2:
        *out = StageCombiner{GL_REPLACE, {a2, 0, 0}, {o2, 0, 0}, 1};
        return true;
    case D3DTOP_MODULATE:
        two(GL_MODULATE, 1);
        return true;
    case D3DTOP_MODULATE2X:
        two(GL_MODULATE, 2);
        return true;
    case D3DTOP_MODULATE4X:
        two(GL_MODULATE, 4);
        return true;
    case D3DTOP_ADD:
        two(GL_ADD, 1);
        return true;
    case D3DTOP_ADDSIGNED:
        two(GL_ADD_SIGNED, 1);
        return true;
    case D3DTOP_ADDSIGNED2X:
        two(GL_ADD_SIGNED, 2);
        return true;
    case D3DTOP_SUBTRACT:
        two(GL_SUBTRACT, 1);
        return true;
    case D3DTOP_BLENDDIFFUSEALPHA:
        interpolate(GL_PRIMARY_COLOR);
        return true;
    case D3DTOP_BLENDTEXTUREALPHA:
        interpolate(GL_TEXTURE);
        return true;
    case D3DTOP_BLENDFACTORALPHA:
        interpolate(GL_CONSTANT);
        return true;
    case D3DTOP_BLENDCURRENTALPHA:
        interpolate(GL_PREVIOUS);
        return true;
    case D3DTOP_BLENDTEXTUREALPHAPM:
        // texture + current x (1 - texture alpha).
        *out = StageCombiner{GL_MODULATE_ADD_ATI, {a2, a1, GL_TEXTURE}, {o2, o1, GL_ONE_MINUS_SRC_ALPHA}, 1};
        return true;
    case D3DTOP_DOTPRODUCT3:
        if (alpha)
            return false;
        two(GL_DOT3_RGBA, 1);
        return true;
    case D3DTOP_MULTIPLYADD:
        *out = StageCombiner{GL_MODULATE_ADD_ATI, {a1, a0, a2}, {o1, o0, o2}, 1};
        return true;
    default:
        return false;
    }
}

// Sets one texture-environment value unless the shadow holds it already.
template <typename Value>
void SetEnvValue(GLenum name, Value* shadowValue, Value value)
{
    if (*shadowValue == value)
        return;
    glTexEnvi(GL_TEXTURE_ENV, name, static_cast<GLint>(value));
    *shadowValue = value;
}

void ApplyCombiner(TextureUnitShadow& shadow, bool alpha, const StageCombiner& combiner)
{
    static constexpr GLenum kRGBSources[3] = {GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB};
    static constexpr GLenum kAlphaSources[3] = {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA};
    static constexpr GLenum kRGBOperands[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    static constexpr GLenum kAlphaOperands[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    SetEnvValue(alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, alpha ? &shadow.combineAlpha : &shadow.combineRGB,
                combiner.function);
    for (int index = 0; index < 3; ++index) {
        if (combiner.source[index] != 0)
            SetEnvValue(alpha ? kAlphaSources[index] : kRGBSources[index],
                        alpha ? &shadow.sourceAlpha[index] : &shadow.sourceRGB[index], combiner.source[index]);
        if (combiner.operand[index] != 0)
            SetEnvValue(alpha ? kAlphaOperands[index] : kRGBOperands[index],
                        alpha ? &shadow.operandAlpha[index] : &shadow.operandRGB[index], combiner.operand[index]);
    }
    SetEnvValue(alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, alpha ? &shadow.alphaScale : &shadow.rgbScale, combiner.scale);
}

// Whether a stage operation over these arguments reads the texture factor.
bool UsesTextureFactor(DWORD operation, const DWORD arguments[3])
{
    if (operation == D3DTOP_DISABLE)
        return false;
    return IsTextureFactor(arguments[1]) || IsTextureFactor(arguments[2]) || operation == D3DTOP_BLENDFACTORALPHA ||
           (operation == D3DTOP_MULTIPLYADD && IsTextureFactor(arguments[0]));
}

GLenum WrapModeOf(DWORD address, bool hasMirroredRepeat)
{
    switch (address) {
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRROR:
        return hasMirroredRepeat ? GL_MIRRORED_REPEAT : GL_REPEAT;
    default:
        return GL_REPEAT;
    }
}

void SetTextureParameter(GLenum target, GLenum name, GLenum* cached, GLenum value)
{
    if (*cached == value)
        return;
    glTexParameteri(target, name, static_cast<GLint>(value));
    *cached = value;
}

} // namespace

// ---- Stage and sampler states ------------------------------------------------------------

HRESULT IDirect3DDevice_Mac::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kTextureStages)
        return D3DERR_INVALIDCALL;
    if (renderStateMirror.recordingStateBlock) {
        StateChangeRec change;
        change.type = StateChangeRec::kTextureStageState;
        change.state = type;
        change.unit = stage;
        change.value = value;
        RecordStateChange(change);
        return D3D_OK;
    }
    if (type >= kStageStateSlots)
        return D3D_OK;
    const bool changed = stageStates[stage][type] != value;
    stageStates[stage][type] = value;
    if (changed && stage < textureUnitCount &&
        (type == D3DTSS_TEXCOORDINDEX || type == D3DTSS_TEXTURETRANSFORMFLAGS))
        ApplyTexCoordState(stage);
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kTextureStages || type >= kStageStateSlots || !value)
        return D3DERR_INVALIDCALL;
    *value = stageStates[stage][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    const int slot = SamplerSlotOf(sampler);
    if (slot < 0)
        return D3DERR_INVALIDCALL;
    if (renderStateMirror.recordingStateBlock) {
        StateChangeRec change;
        change.type = StateChangeRec::kSamplerState;
        change.state = type;
        change.unit = sampler;
        change.value = value;
        RecordStateChange(change);
        return D3D_OK;
    }
    if (type < kSamplerStateSlots)
        samplerStates[slot][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    const int slot = SamplerSlotOf(sampler);
    if (slot < 0 || type >= kSamplerStateSlots || !value)
        return D3DERR_INVALIDCALL;
    *value = samplerStates[slot][type];
    return D3D_OK;
}

// ---- Textures ----------------------------------------------------------------------------

HRESULT IDirect3DDevice_Mac::SetTexture(DWORD sampler, IDirect3DBaseTexture9* texture)
{
    const int slot = SamplerSlotOf(sampler);
    if (slot < 0)
        return D3DERR_INVALIDCALL;
    if (renderStateMirror.recordingStateBlock) {
        StateChangeRec change;
        change.type = StateChangeRec::kTexture;
        change.unit = sampler;
        change.texture = texture;
        RecordStateChange(change);
        return D3D_OK;
    }
    // A texture that is not this emulation's cannot be sampled: the entry is
    // cleared.
    IDirect3DBaseTexture_Mac* const record = texture ? dynamic_cast<IDirect3DBaseTexture_Mac*>(texture) : nullptr;
    // The vertex samplers' entries hold a reference as well, so that what
    // GetTexture hands out later is still alive; they are never bound.
    if (record)
        record->AddRef();
    if (textures[slot])
        textures[slot]->Release();
    textures[slot] = record;
    if (record && slot < 16 && static_cast<uint32_t>(slot) < textureUnitCount) {
        SelectTextureUnit(static_cast<uint32_t>(slot));
        record->BindForSampling();
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetTexture(DWORD sampler, IDirect3DBaseTexture9** texture)
{
    const int slot = SamplerSlotOf(sampler);
    if (slot < 0 || !texture)
        return D3DERR_INVALIDCALL;
    *texture = textures[slot] ? dynamic_cast<IDirect3DBaseTexture9*>(textures[slot]) : nullptr;
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

// ---- The stage set-up of a draw ------------------------------------------------------------

void IDirect3DDevice_Mac::SetUpTextureStages()
{
    const uint32_t units = std::min(textureUnitCount, kTextureStages);
    for (uint32_t unit = 0; unit < units; ++unit) {
        // The stage is active when it combines anything, or when a pixel
        // shader samples its texture.
        SelectTextureUnit(unit);
        TextureUnitShadow& shadow = unitShadow[unit];
        IDirect3DBaseTexture_Mac* const texture = textures[unit];
        const DWORD* const stage = stageStates[unit];
        const DWORD colourOp = stage[D3DTSS_COLOROP];
        const DWORD alphaOp = stage[D3DTSS_ALPHAOP];
        const bool active = colourOp != D3DTOP_DISABLE || alphaOp != D3DTOP_DISABLE || (texture && pixelShader);
        stageActive[unit] = active ? 1 : 0;

        // Inactive: no target.
        if (!active) {
            for (const GLenum target : kShadowTargets)
                SetUnitEnable(shadow, target, false);
            continue;
        }

        // The texture's target, or the white texture when there is none.
        const GLenum target = texture ? texture->glTarget : GL_TEXTURE_2D;
        const GLuint name = texture ? texture->glName : WhiteTextureName();
        for (const GLenum other : kShadowTargets)
            SetUnitEnable(shadow, other, other == target);
        if (texture)
            texture->BindForSampling();
        BindUnitTexture(target, name, true);

        // The sampler's states as the texture's parameters.
        if (texture)
            ApplySamplerStates(unit, texture);

        // The combiner.
        ApplyStageCombiner(unit);
    }
}

void IDirect3DDevice_Mac::ApplySamplerStates(uint32_t unit, IDirect3DBaseTexture_Mac* texture)
{
    TextureUnitShadow& shadow = unitShadow[unit];
    const DWORD* const sampler = samplerStates[unit];
    const GLenum target = texture->glTarget;
    TextureSamplerCache& cache = texture->samplerCache;

    if (hasLodBias) {
        float bias = 0.0f;
        std::memcpy(&bias, &sampler[D3DSAMP_MIPMAPLODBIAS], sizeof(bias));
        if (bias != shadow.lodBias) {
            glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, bias);
            shadow.lodBias = bias;
        }
    }

    const GLenum magnification = sampler[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
    const bool nearestBase = sampler[D3DSAMP_MINFILTER] == D3DTEXF_POINT;
    GLenum minification = nearestBase ? GL_NEAREST : GL_LINEAR;
    if (texture->levelCount > 1) {
        if (sampler[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
            minification = nearestBase ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
        else if (sampler[D3DSAMP_MIPFILTER] == D3DTEXF_LINEAR)
            minification = nearestBase ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    }
    const bool anisotropic =
        sampler[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || sampler[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
    const float anisotropy = anisotropic ? static_cast<float>(sampler[D3DSAMP_MAXANISOTROPY]) : 1.0f;

    SetTextureParameter(target, GL_TEXTURE_MAG_FILTER, &cache.magFilter, magnification);
    SetTextureParameter(target, GL_TEXTURE_MIN_FILTER, &cache.minFilter, minification);
    if (hasAnisotropic && cache.maxAnisotropy != anisotropy) {
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
        cache.maxAnisotropy = anisotropy;
    }
    const DWORD baseLevel = std::max<DWORD>(texture->GetLOD(), sampler[D3DSAMP_MAXMIPLEVEL]);
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(baseLevel));

    SetTextureParameter(target, GL_TEXTURE_WRAP_S, &cache.wrapS,
                        WrapModeOf(sampler[D3DSAMP_ADDRESSU], hasMirroredRepeat != 0));
    SetTextureParameter(target, GL_TEXTURE_WRAP_T, &cache.wrapT,
                        WrapModeOf(sampler[D3DSAMP_ADDRESSV], hasMirroredRepeat != 0));
    if (target == GL_TEXTURE_3D || target == GL_TEXTURE_CUBE_MAP)
        SetTextureParameter(target, GL_TEXTURE_WRAP_R, &cache.wrapR,
                            WrapModeOf(sampler[D3DSAMP_ADDRESSW], hasMirroredRepeat != 0));
}

void IDirect3DDevice_Mac::ApplyStageCombiner(uint32_t unit)
{
    TextureUnitShadow& shadow = unitShadow[unit];
    const DWORD* const stage = stageStates[unit];
    const DWORD colourOp = stage[D3DTSS_COLOROP];
    const DWORD alphaOp = stage[D3DTSS_ALPHAOP];

    // A stage active only through a pixel shader modulates.
    if (colourOp == D3DTOP_DISABLE && alphaOp == D3DTOP_DISABLE) {
        SetEnvValue(GL_TEXTURE_ENV_MODE, &shadow.envMode, GL_MODULATE);
        return;
    }
    SetEnvValue(GL_TEXTURE_ENV_MODE, &shadow.envMode, GL_COMBINE);

    // Colour; a disabled half passes the previous stage's value on.
    const DWORD colourArguments[3] = {stage[D3DTSS_COLORARG0], stage[D3DTSS_COLORARG1], stage[D3DTSS_COLORARG2]};
    const DWORD alphaArguments[3] = {stage[D3DTSS_ALPHAARG0], stage[D3DTSS_ALPHAARG1], stage[D3DTSS_ALPHAARG2]};
    StageCombiner combiner{};
    if (colourOp == D3DTOP_DISABLE) {
        ApplyCombiner(shadow, false, StageCombiner{GL_REPLACE, {GL_PREVIOUS, 0, 0}, {GL_SRC_COLOR, 0, 0}, 1});
    } else {
        if (alphaOp == D3DTOP_DISABLE)
            ApplyCombiner(shadow, true, StageCombiner{GL_REPLACE, {GL_PREVIOUS, 0, 0}, {GL_SRC_ALPHA, 0, 0}, 1});
        if (CombinerOf(colourOp, colourArguments, false, &combiner))
            ApplyCombiner(shadow, false, combiner);
    }

    // Alpha.
    if (alphaOp != D3DTOP_DISABLE && CombinerOf(alphaOp, alphaArguments, true, &combiner))
        ApplyCombiner(shadow, true, combiner);

    // The texture factor as the unit's constant colour, where a half
    // reads it.
    const D3DCOLOR factor = renderStateMirror.textureFactor;
    const bool usesFactor = UsesTextureFactor(colourOp, colourArguments) || UsesTextureFactor(alphaOp, alphaArguments);
    if (usesFactor && shadow.envColor != factor) {
        GLfloat colour[4];
        ColourWordToFloats(factor, colour);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
        shadow.envColor = factor;
    }
}
