// The device's render states. Each takes effect when it is set, through a GL
// call or through the render-state mirror the draw path reads; the mirror
// also answers GetRenderState.

#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/StateBlock_Mac.h"

#include <cstring>

namespace {

// D3DCMP_NEVER (1) to D3DCMP_ALWAYS (8) are GL_NEVER to GL_ALWAYS in order.
constexpr DWORD kComparisonToGL = 0x1FF;

bool IsComparison(DWORD value)
{
    return value >= D3DCMP_NEVER && value <= D3DCMP_ALWAYS;
}

// The GL blend factor of a D3DBLEND value, 0xFFFFFFFF for none.
constexpr GLenum kNoFactor = 0xFFFFFFFFu;

GLenum BlendFactorOf(DWORD value)
{
    static constexpr GLenum kFactors[] = {GL_ZERO,
                                          GL_ONE,
                                          GL_SRC_COLOR,
                                          GL_ONE_MINUS_SRC_COLOR,
                                          GL_SRC_ALPHA,
                                          GL_ONE_MINUS_SRC_ALPHA,
                                          GL_DST_ALPHA,
                                          GL_ONE_MINUS_DST_ALPHA,
                                          GL_DST_COLOR,
                                          GL_ONE_MINUS_DST_COLOR,
                                          GL_SRC_ALPHA_SATURATE};
    if (value < D3DBLEND_ZERO || value > D3DBLEND_SRCALPHASAT)
        return kNoFactor;
    return kFactors[value - D3DBLEND_ZERO];
}

// The GL stencil operation of a D3DSTENCILOP value; false for values GL has
// none for.
bool StencilOperationOf(DWORD value, GLenum* operation)
{
    switch (value) {
    case D3DSTENCILOP_KEEP:
        *operation = GL_KEEP;
        return true;
    case D3DSTENCILOP_ZERO:
        *operation = GL_ZERO;
        return true;
    case D3DSTENCILOP_REPLACE:
        *operation = GL_REPLACE;
        return true;
    case D3DSTENCILOP_INCRSAT:
    case D3DSTENCILOP_INCR:
        *operation = GL_INCR;
        return true;
    case D3DSTENCILOP_DECRSAT:
    case D3DSTENCILOP_DECR:
        *operation = GL_DECR;
        return true;
    case D3DSTENCILOP_INVERT:
        *operation = GL_INVERT;
        return true;
    default:
        return false;
    }
}

void Switch(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

float FloatOf(DWORD value)
{
    float result = 0.0f;
    std::memcpy(&result, &value, sizeof(result));
    return result;
}

DWORD StateOr(const std::map<uint32_t, uint32_t>& states, uint32_t state, DWORD fallback)
{
    const auto found = states.find(state);
    return found == states.end() ? fallback : found->second;
}

} // namespace

void IDirect3DDevice_Mac::ApplyColourMaterial()
{
    const bool colourVertex = StateOr(renderStates, D3DRS_COLORVERTEX, 0) != 0;
    const bool diffuse = StateOr(renderStates, D3DRS_DIFFUSEMATERIALSOURCE, 0) == D3DMCS_COLOR1;
    const bool ambientSource = StateOr(renderStates, D3DRS_AMBIENTMATERIALSOURCE, 0) == D3DMCS_COLOR1;
    const bool emissive = StateOr(renderStates, D3DRS_EMISSIVEMATERIALSOURCE, 0) == D3DMCS_COLOR1;
    const bool specular = StateOr(renderStates, D3DRS_SPECULARMATERIALSOURCE, 0) == D3DMCS_COLOR1;
    GLenum mode = 0;
    if (diffuse && ambientSource)
        mode = GL_AMBIENT_AND_DIFFUSE;
    else if (diffuse)
        mode = GL_DIFFUSE;
    else if (ambientSource)
        mode = GL_AMBIENT;
    else if (emissive)
        mode = GL_EMISSION;
    else if (specular)
        mode = GL_SPECULAR;
    glDisable(GL_COLOR_MATERIAL);
    if (!colourVertex || mode == 0)
        return;
    glColorMaterial(GL_FRONT, mode);
    glEnable(GL_COLOR_MATERIAL);
}

HRESULT IDirect3DDevice_Mac::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // A state block being recorded takes the change instead of the device.
    if (renderStateMirror.recordingStateBlock) {
        StateChangeRec change;
        change.type = StateChangeRec::kRenderState;
        change.state = state;
        change.value = value;
        RecordStateChange(change);
        return D3D_OK;
    }
    renderStates[state] = value;
    RenderStateMirror& mirror = renderStateMirror;
    switch (state) {
    case D3DRS_ZENABLE:
        // D3DZB_USEW has no GL form: it turns depth testing off.
        mirror.zEnable = value == D3DZB_TRUE ? 1 : 0;
        Switch(GL_DEPTH_TEST, mirror.zEnable != 0);
        break;
    case D3DRS_FILLMODE:
        if (value >= D3DFILL_POINT && value <= D3DFILL_SOLID)
            glPolygonMode(GL_FRONT_AND_BACK, GL_POINT - D3DFILL_POINT + value);
        break;
    case D3DRS_SHADEMODE:
        glShadeModel(value == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
        break;
    case D3DRS_ZWRITEENABLE:
        mirror.zWriteEnable = value != 0 ? 1 : 0;
        glDepthMask(mirror.zWriteEnable);
        break;
    case D3DRS_ALPHATESTENABLE:
        mirror.alphaTestEnable = value != 0 ? 1 : 0;
        Switch(GL_ALPHA_TEST, mirror.alphaTestEnable != 0);
        break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND: {
        const GLenum factor = BlendFactorOf(value);
        if (factor != kNoFactor)
            (state == D3DRS_SRCBLEND ? mirror.srcBlend : mirror.destBlend) = factor;
        glBlendFunc(mirror.srcBlend, mirror.destBlend);
        break;
    }
    case D3DRS_CULLMODE:
        // Direct3D names the faces it removes, GL the faces it keeps.
        if (value == D3DCULL_CW)
            mirror.cullFrontFace = GL_CCW;
        else if (value == D3DCULL_CCW)
            mirror.cullFrontFace = GL_CW;
        else if (value == D3DCULL_NONE)
            mirror.cullFrontFace = 0;
        if (mirror.cullFrontFace != 0) {
            glEnable(GL_CULL_FACE);
            glFrontFace(mirror.cullFrontFace);
        } else {
            glDisable(GL_CULL_FACE);
        }
        break;
    case D3DRS_ZFUNC:
        if (IsComparison(value)) {
            mirror.zFunc = value + kComparisonToGL;
            glDepthFunc(mirror.zFunc);
        }
        break;
    case D3DRS_ALPHAREF:
        mirror.alphaRef = static_cast<float>(value) / 255.0f;
        glAlphaFunc(mirror.alphaFunc, mirror.alphaRef);
        break;
    case D3DRS_ALPHAFUNC:
        if (IsComparison(value)) {
            mirror.alphaFunc = value + kComparisonToGL;
            glAlphaFunc(mirror.alphaFunc, mirror.alphaRef);
        }
        break;
    case D3DRS_DITHERENABLE:
        Switch(GL_DITHER, value != 0);
        break;
    case D3DRS_ALPHABLENDENABLE:
        mirror.alphaBlendEnable = value != 0 ? 1 : 0;
        Switch(GL_BLEND, mirror.alphaBlendEnable != 0);
        break;
    case D3DRS_FOGENABLE:
        mirror.fogEnable = value != 0 ? 1 : 0;
        Switch(GL_FOG, mirror.fogEnable != 0);
        break;
    case D3DRS_SPECULARENABLE: {
        specularEnable = value != 0 ? 1 : 0;
        const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const GLfloat specular[4] = {material.Specular.r, material.Specular.g, material.Specular.b,
                                     material.Specular.a};
        Switch(GL_COLOR_SUM, specularEnable != 0);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specularEnable ? specular : none);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, specularEnable ? material.Power : 0.0f);
        break;
    }
    case D3DRS_FOGCOLOR:
        ColourWordToFloats(value, mirror.fogColor);
        glFogfv(GL_FOG_COLOR, mirror.fogColor);
        break;
    case D3DRS_FOGSTART: {
        float start = FloatOf(value);
        if (start < 0.0f && !NegativeFogStartWorks())
            start = 0.0f;
        glFogf(GL_FOG_START, start);
        break;
    }
    case D3DRS_FOGEND:
        glFogf(GL_FOG_END, FloatOf(value));
        break;
    case D3DRS_FOGDENSITY:
        glFogf(GL_FOG_DENSITY, FloatOf(value));
        break;
    case D3DRS_RANGEFOGENABLE:
        glHint(GL_FOG_HINT, value != 0 ? GL_NICEST : GL_FASTEST);
        break;
    case D3DRS_STENCILENABLE:
        mirror.stencilEnable = value != 0 ? 1 : 0;
        Switch(GL_STENCIL_TEST, mirror.stencilEnable != 0);
        // Off, GL passes everything while the mirror keeps Direct3D's values
        // for the next time the test is turned on.
        if (mirror.stencilEnable) {
            glStencilOp(mirror.stencilFail, mirror.stencilZFail, mirror.stencilPass);
            glStencilFunc(mirror.stencilFunc, mirror.stencilRef, mirror.stencilMask);
        } else {
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            glStencilFunc(GL_ALWAYS, 0, 0);
        }
        break;
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS: {
        GLenum& slot = state == D3DRS_STENCILFAIL    ? mirror.stencilFail
                       : state == D3DRS_STENCILZFAIL ? mirror.stencilZFail
                                                     : mirror.stencilPass;
        StencilOperationOf(value, &slot);
        if (mirror.stencilEnable)
            glStencilOp(mirror.stencilFail, mirror.stencilZFail, mirror.stencilPass);
        break;
    }
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
        if (state == D3DRS_STENCILFUNC && IsComparison(value))
            mirror.stencilFunc = value + kComparisonToGL;
        else if (state == D3DRS_STENCILREF)
            mirror.stencilRef = static_cast<GLint>(value);
        else if (state == D3DRS_STENCILMASK)
            mirror.stencilMask = value;
        if (mirror.stencilEnable)
            glStencilFunc(mirror.stencilFunc, mirror.stencilRef, mirror.stencilMask);
        break;
    case D3DRS_STENCILWRITEMASK:
        mirror.stencilWriteMask = value;
        glStencilMask(value);
        break;
    case D3DRS_TEXTUREFACTOR:
        // The stage set-up loads it where a stage uses it.
        mirror.textureFactor = value;
        break;
    case D3DRS_LIGHTING:
        // The draw path switches GL lighting, which also depends on shaders
        // and transformed vertices.
        mirror.lightingEnable = value != 0 ? 1 : 0;
        break;
    case D3DRS_AMBIENT:
        ambientColor = value;
        ColourWordToFloats(value, ambient);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        break;
    case D3DRS_FOGVERTEXMODE:
        if (value == D3DFOG_EXP)
            glFogi(GL_FOG_MODE, GL_EXP);
        else if (value == D3DFOG_EXP2)
            glFogi(GL_FOG_MODE, GL_EXP2);
        else if (value == D3DFOG_LINEAR)
            glFogi(GL_FOG_MODE, GL_LINEAR);
        break;
    case D3DRS_COLORVERTEX:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
        ApplyColourMaterial();
        break;
    case D3DRS_LOCALVIEWER:
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, value != 0 ? 1 : 0);
        break;
    case D3DRS_NORMALIZENORMALS:
        Switch(GL_NORMALIZE, value != 0);
        break;
    case D3DRS_COLORWRITEENABLE:
        glColorMask((value & 1) ? GL_TRUE : GL_FALSE, (value & 2) ? GL_TRUE : GL_FALSE,
                    (value & 4) ? GL_TRUE : GL_FALSE, (value & 8) ? GL_TRUE : GL_FALSE);
        break;
    case D3DRS_BLENDOP: {
        GLenum equation = GL_FUNC_ADD;
        if (value == D3DBLENDOP_SUBTRACT)
            equation = GL_FUNC_SUBTRACT;
        else if (value == D3DBLENDOP_REVSUBTRACT)
            equation = GL_FUNC_REVERSE_SUBTRACT;
        else if (value == D3DBLENDOP_MIN)
            equation = GL_MIN;
        else if (value == D3DBLENDOP_MAX)
            equation = GL_MAX;
        glBlendEquation(equation);
        break;
    }
    case D3DRS_SCISSORTESTENABLE:
        mirror.scissorTestEnable = value != 0 ? 1 : 0;
        Switch(GL_SCISSOR_TEST, mirror.scissorTestEnable != 0);
        break;
    case D3DRS_CCW_STENCILFAIL:
    case D3DRS_CCW_STENCILZFAIL:
    case D3DRS_CCW_STENCILPASS:
    case D3DRS_CCW_STENCILFUNC:
        // Two-sided stencil has no GL form here; its switch is listed so that
        // the states read back as a set.
        renderStates.emplace(D3DRS_TWOSIDEDSTENCILMODE, 0);
        break;
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA:
        renderStates.emplace(D3DRS_SEPARATEALPHABLENDENABLE, 0);
        break;
    default:
        break;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!value)
        return D3DERR_INVALIDCALL;
    const RenderStateMirror& mirror = renderStateMirror;
    switch (state) {
    case D3DRS_ZENABLE:
        *value = mirror.zEnable;
        break;
    case D3DRS_ZWRITEENABLE:
        *value = mirror.zWriteEnable;
        break;
    case D3DRS_ALPHATESTENABLE:
        *value = mirror.alphaTestEnable;
        break;
    case D3DRS_ALPHABLENDENABLE:
        *value = mirror.alphaBlendEnable;
        break;
    case D3DRS_FOGENABLE:
        *value = mirror.fogEnable;
        break;
    case D3DRS_LIGHTING:
        *value = mirror.lightingEnable;
        break;
    case D3DRS_ZFUNC:
        *value = mirror.zFunc - kComparisonToGL;
        break;
    case D3DRS_ALPHAFUNC:
        *value = mirror.alphaFunc - kComparisonToGL;
        break;
    case D3DRS_ALPHAREF:
        *value = static_cast<DWORD>(255.0f * mirror.alphaRef);
        break;
    case D3DRS_TEXTUREFACTOR:
        *value = mirror.textureFactor;
        break;
    case D3DRS_SRCBLEND:
        // Only the factors the game reads back have an answer; for the others
        // the out value is left as it was.
        switch (mirror.srcBlend) {
        case GL_ZERO:
            *value = D3DBLEND_ZERO;
            break;
        case GL_ONE:
            *value = D3DBLEND_ONE;
            break;
        case GL_SRC_ALPHA:
            *value = D3DBLEND_SRCALPHA;
            break;
        case GL_DST_COLOR:
            *value = D3DBLEND_DESTCOLOR;
            break;
        case GL_ONE_MINUS_DST_COLOR:
            *value = D3DBLEND_INVDESTCOLOR;
            break;
        default:
            break;
        }
        break;
    case D3DRS_DESTBLEND:
        switch (mirror.destBlend) {
        case GL_ZERO:
            *value = D3DBLEND_ZERO;
            break;
        case GL_ONE:
            *value = D3DBLEND_ONE;
            break;
        case GL_SRC_COLOR:
            *value = D3DBLEND_SRCCOLOR;
            break;
        case GL_ONE_MINUS_SRC_COLOR:
            *value = D3DBLEND_INVSRCCOLOR;
            break;
        case GL_ONE_MINUS_SRC_ALPHA:
            *value = D3DBLEND_INVSRCALPHA;
            break;
        case GL_DST_ALPHA:
            *value = D3DBLEND_DESTALPHA;
            break;
        default:
            break;
        }
        break;
    case D3DRS_CULLMODE:
        if (mirror.cullFrontFace == GL_CW)
            *value = D3DCULL_CCW;
        else if (mirror.cullFrontFace == GL_CCW)
            *value = D3DCULL_CW;
        else if (mirror.cullFrontFace == 0)
            *value = D3DCULL_NONE;
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}
