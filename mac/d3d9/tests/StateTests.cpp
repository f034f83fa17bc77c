// Render states as GL and GetRenderState see them, texture-stage and sampler
// states, texture bindings, and the stage set-up that turns them into GL
// texture units before a draw.

#include "mac/d3d9/tests/D3D9TestSupport.h"

#include <cstring>

namespace nD3D9Test {

namespace {

GLint IntegerOf(GLenum name)
{
    GLint value[4] = {};
    glGetIntegerv(name, value);
    return value[0];
}

GLint EnvOf(GLenum name)
{
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
    return value;
}

class StateTest : public D3D9Test {
protected:
    void SetUp() override
    {
        D3D9Test::SetUp();
        ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    }

    // Textures hold no reference to their device: they go first.
    void TearDown() override
    {
        mTexture.Reset();
        D3D9Test::TearDown();
    }

    IDirect3DTexture9* MakeTexture(UINT levels)
    {
        EXPECT_EQ(Device()->CreateTexture(4, 4, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, mTexture.Out(), nullptr),
                  D3D_OK);
        return mTexture.Get();
    }

    GLuint NameOf(IDirect3DTexture9* texture) const
    {
        return dynamic_cast<IDirect3DBaseTexture_Mac*>(texture)->glName;
    }

    Held<IDirect3DTexture9> mTexture;
};

TEST_F(StateTest, RenderStatesTakeEffectInGLAtOnce)
{
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
        GLenum query;
        GLint expected;
    } cases[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE, GL_DEPTH_TEST, 1},
        // W-buffering has no GL form: depth testing goes off.
        {D3DRS_ZENABLE, D3DZB_USEW, GL_DEPTH_TEST, 0},
        {D3DRS_CULLMODE, D3DCULL_CW, GL_CULL_FACE, 1},
        {D3DRS_CULLMODE, D3DCULL_CW, GL_FRONT_FACE, GL_CCW},
        {D3DRS_CULLMODE, D3DCULL_CCW, GL_FRONT_FACE, GL_CW},
        {D3DRS_CULLMODE, D3DCULL_NONE, GL_CULL_FACE, 0},
        {D3DRS_ZFUNC, D3DCMP_GREATER, GL_DEPTH_FUNC, GL_GREATER},
        // A comparison GL has no value for leaves the last one.
        {D3DRS_ZFUNC, 9, GL_DEPTH_FUNC, GL_GREATER},
        {D3DRS_SRCBLEND, D3DBLEND_INVSRCALPHA, GL_BLEND_SRC, GL_ONE_MINUS_SRC_ALPHA},
        {D3DRS_SRCBLEND, 12, GL_BLEND_SRC, GL_ONE_MINUS_SRC_ALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_DESTALPHA, GL_BLEND_DST, GL_DST_ALPHA},
        {D3DRS_FILLMODE, D3DFILL_WIREFRAME, GL_POLYGON_MODE, GL_LINE},
        {D3DRS_SHADEMODE, D3DSHADE_FLAT, GL_SHADE_MODEL, GL_FLAT},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD, GL_SHADE_MODEL, GL_SMOOTH},
        {D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT, GL_BLEND_EQUATION, GL_FUNC_REVERSE_SUBTRACT},
        {D3DRS_BLENDOP, 9, GL_BLEND_EQUATION, GL_FUNC_ADD},
        {D3DRS_ALPHABLENDENABLE, TRUE, GL_BLEND, 1},
        {D3DRS_STENCILWRITEMASK, 0x0F, GL_STENCIL_WRITEMASK, 0x0F},
        {D3DRS_FOGVERTEXMODE, D3DFOG_EXP2, GL_FOG_MODE, GL_EXP2},
        {D3DRS_FOGVERTEXMODE, D3DFOG_NONE, GL_FOG_MODE, GL_EXP2},
        {D3DRS_NORMALIZENORMALS, TRUE, GL_NORMALIZE, 1},
    };
    for (const auto& entry : cases) {
        ASSERT_EQ(Device()->SetRenderState(entry.state, entry.value), D3D_OK);
        const GLint actual = entry.query == GL_DEPTH_TEST || entry.query == GL_CULL_FACE || entry.query == GL_BLEND ||
                                     entry.query == GL_NORMALIZE
                                 ? glIsEnabled(entry.query)
                                 : IntegerOf(entry.query);
        EXPECT_EQ(actual, entry.expected) << "state " << entry.state << " value " << entry.value;
    }

    ASSERT_EQ(Device()->SetRenderState(D3DRS_COLORWRITEENABLE, 0x5), D3D_OK);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0], GL_TRUE);
    EXPECT_EQ(mask[1], GL_FALSE);
    EXPECT_EQ(mask[2], GL_TRUE);
    EXPECT_EQ(mask[3], GL_FALSE);

    ASSERT_EQ(Device()->SetRenderState(D3DRS_FOGCOLOR, 0xFF800000u), D3D_OK);
    GLfloat fog[4] = {};
    glGetFloatv(GL_FOG_COLOR, fog);
    EXPECT_FLOAT_EQ(fog[0], 1.0f);
    EXPECT_NEAR(fog[1], 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(fog[3], 0.0f);
}

TEST_F(StateTest, GetRenderStateAnswersFromTheMirror)
{
    const DWORD kUntouched = 0xDEADBEEF;
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
        HRESULT result;
        DWORD expected;
    } cases[] = {
        {D3DRS_CULLMODE, D3DCULL_CW, D3D_OK, D3DCULL_CW},
        {D3DRS_CULLMODE, D3DCULL_NONE, D3D_OK, D3DCULL_NONE},
        {D3DRS_ZENABLE, D3DZB_USEW, D3D_OK, 0},
        {D3DRS_ZFUNC, D3DCMP_LESS, D3D_OK, D3DCMP_LESS},
        {D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL, D3D_OK, D3DCMP_NOTEQUAL},
        {D3DRS_ALPHAREF, 255, D3D_OK, 255},
        {D3DRS_LIGHTING, 7, D3D_OK, 1},
        {D3DRS_TEXTUREFACTOR, 0x12345678, D3D_OK, 0x12345678},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, D3D_OK, D3DBLEND_INVSRCALPHA},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, D3D_OK, D3DBLEND_SRCALPHA},
        // Factors outside the read-back lists leave the out value alone.
        {D3DRS_SRCBLEND, D3DBLEND_INVSRCALPHA, D3D_OK, kUntouched},
        {D3DRS_DESTBLEND, D3DBLEND_SRCALPHASAT, D3D_OK, kUntouched},
        // States the mirror does not keep have no answer.
        {D3DRS_FOGSTART, 0, D3DERR_INVALIDCALL, kUntouched},
        {D3DRS_STENCILREF, 3, D3DERR_INVALIDCALL, kUntouched},
    };
    for (const auto& entry : cases) {
        ASSERT_EQ(Device()->SetRenderState(entry.state, entry.value), D3D_OK);
        DWORD out = kUntouched;
        EXPECT_EQ(Device()->GetRenderState(entry.state, &out), entry.result) << entry.state;
        EXPECT_EQ(out, entry.expected) << "state " << entry.state << " value " << entry.value;
    }
    EXPECT_EQ(Device()->GetRenderState(D3DRS_ZENABLE, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(StateTest, StencilStatesWaitInTheMirrorWhileTheTestIsOff)
{
    ASSERT_EQ(Device()->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_LESS), D3D_OK);
    ASSERT_EQ(Device()->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_REPLACE), D3D_OK);
    ASSERT_EQ(Device()->SetRenderState(D3DRS_STENCILREF, 5), D3D_OK);
    EXPECT_EQ(IntegerOf(GL_STENCIL_FUNC), static_cast<GLint>(GL_ALWAYS));
    EXPECT_EQ(IntegerOf(GL_STENCIL_FAIL), static_cast<GLint>(GL_KEEP));

    ASSERT_EQ(Device()->SetRenderState(D3DRS_STENCILENABLE, TRUE), D3D_OK);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_EQ(IntegerOf(GL_STENCIL_FUNC), static_cast<GLint>(GL_LESS));
    EXPECT_EQ(IntegerOf(GL_STENCIL_FAIL), static_cast<GLint>(GL_REPLACE));
    EXPECT_EQ(IntegerOf(GL_STENCIL_REF), 5);

    // Off, GL passes everything but the mirror keeps the values.
    ASSERT_EQ(Device()->SetRenderState(D3DRS_STENCILENABLE, FALSE), D3D_OK);
    EXPECT_EQ(IntegerOf(GL_STENCIL_FUNC), static_cast<GLint>(GL_ALWAYS));
    EXPECT_EQ(IntegerOf(GL_STENCIL_FAIL), static_cast<GLint>(GL_KEEP));
    EXPECT_EQ(Record()->renderStateMirror.stencilFunc, static_cast<GLenum>(GL_LESS));
    EXPECT_EQ(Record()->renderStateMirror.stencilRef, 5);
}

TEST_F(StateTest, ColourMaterialFollowsTheVertexColourSources)
{
    const struct {
        DWORD colourVertex;
        DWORD diffuse;
        DWORD ambient;
        DWORD emissive;
        bool enabled;
        GLenum mode;
    } cases[] = {
        {1, D3DMCS_COLOR1, D3DMCS_COLOR1, D3DMCS_MATERIAL, true, GL_AMBIENT_AND_DIFFUSE},
        {1, D3DMCS_COLOR1, D3DMCS_COLOR2, D3DMCS_MATERIAL, true, GL_DIFFUSE},
        {1, D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_COLOR1, true, GL_EMISSION},
        {1, D3DMCS_COLOR2, D3DMCS_MATERIAL, D3DMCS_MATERIAL, false, 0},
        {0, D3DMCS_COLOR1, D3DMCS_COLOR1, D3DMCS_COLOR1, false, 0},
    };
    for (const auto& entry : cases) {
        Device()->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, entry.diffuse);
        Device()->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, entry.ambient);
        Device()->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, entry.emissive);
        Device()->SetRenderState(D3DRS_COLORVERTEX, entry.colourVertex);
        EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL) != 0, entry.enabled);
        if (entry.enabled) {
            EXPECT_EQ(IntegerOf(GL_COLOR_MATERIAL_PARAMETER), static_cast<GLint>(entry.mode));
        }
    }
}

TEST_F(StateTest, StatesSetWhileRecordingChangeNothing)
{
    IDirect3DTexture9* texture = MakeTexture(1);
    Record()->renderStateMirror.recordingStateBlock = 1;
    EXPECT_EQ(Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), D3D_OK);
    EXPECT_EQ(Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD), D3D_OK);
    EXPECT_EQ(Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
    EXPECT_EQ(Device()->SetTexture(0, texture), D3D_OK);
    // Ranges are still checked.
    EXPECT_EQ(Device()->SetTexture(16, texture), D3DERR_INVALIDCALL);
    Record()->renderStateMirror.recordingStateBlock = 0;

    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Record()->renderStates.count(D3DRS_CULLMODE), 0u);
    DWORD value = 0;
    EXPECT_EQ(Device()->GetTextureStageState(0, D3DTSS_COLOROP, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(Device()->GetSamplerState(0, D3DSAMP_MAGFILTER, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    Held<IDirect3DBaseTexture9> bound;
    EXPECT_EQ(Device()->GetTexture(0, bound.Out()), D3D_OK);
    EXPECT_EQ(bound.Get(), nullptr);
}

TEST_F(StateTest, StateOnlyRenderStatesListTheirSwitch)
{
    ASSERT_EQ(Device()->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_EQUAL), D3D_OK);
    ASSERT_EQ(Device()->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_MAX), D3D_OK);
    const auto& states = Record()->renderStates;
    ASSERT_EQ(states.count(D3DRS_TWOSIDEDSTENCILMODE), 1u);
    EXPECT_EQ(states.at(D3DRS_TWOSIDEDSTENCILMODE), 0u);
    ASSERT_EQ(states.count(D3DRS_SEPARATEALPHABLENDENABLE), 1u);
    // A switch the caller set keeps its value.
    ASSERT_EQ(Device()->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE), D3D_OK);
    ASSERT_EQ(Device()->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP), D3D_OK);
    EXPECT_EQ(states.at(D3DRS_TWOSIDEDSTENCILMODE), 1u);
}

TEST_F(StateTest, StageAndSamplerStateRanges)
{
    const struct {
        DWORD sampler;
        HRESULT expected;
    } samplers[] = {
        {0, D3D_OK},       {15, D3D_OK},  {16, D3DERR_INVALIDCALL}, {255, D3DERR_INVALIDCALL},
        {256, D3D_OK},     {260, D3D_OK}, {261, D3DERR_INVALIDCALL},
    };
    for (const auto& entry : samplers) {
        EXPECT_EQ(Device()->SetSamplerState(entry.sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), entry.expected)
            << entry.sampler;
        EXPECT_EQ(Device()->SetTexture(entry.sampler, nullptr), entry.expected) << entry.sampler;
        DWORD value = 0;
        EXPECT_EQ(Device()->GetSamplerState(entry.sampler, D3DSAMP_ADDRESSU, &value), entry.expected);
    }

    // The first vertex sampler is its own entry, not sampler 1.
    ASSERT_EQ(Device()->SetSamplerState(D3DVERTEXTEXTURESAMPLER0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
    DWORD value = 0;
    ASSERT_EQ(Device()->GetSamplerState(1, D3DSAMP_MAGFILTER, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    EXPECT_EQ(Record()->samplerStates[17][D3DSAMP_MAGFILTER], static_cast<DWORD>(D3DTEXF_LINEAR));

    EXPECT_EQ(Device()->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_ADD), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->GetTextureStageState(8, D3DTSS_COLOROP, &value), D3DERR_INVALIDCALL);
    // Types past the table are accepted and ignored.
    EXPECT_EQ(Device()->SetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(33), 1), D3D_OK);
    EXPECT_EQ(Device()->GetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(33), &value),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->SetTextureStageState(7, D3DTSS_ALPHAOP, D3DTOP_ADD), D3D_OK);
    ASSERT_EQ(Device()->GetTextureStageState(7, D3DTSS_ALPHAOP, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_ADD));
}

TEST_F(StateTest, TexturesAreHeldAndPixelSamplersBoundAtOnce)
{
    IDirect3DTexture9* texture = MakeTexture(1);
    ASSERT_EQ(Device()->SetTexture(1, texture), D3D_OK);
    Record()->SelectTextureUnit(1);
    EXPECT_EQ(static_cast<GLuint>(IntegerOf(GL_TEXTURE_BINDING_2D)), NameOf(texture));

    // A vertex sampler's texture stays alive after its owner lets it go.
    ASSERT_EQ(Device()->SetTexture(D3DVERTEXTEXTURESAMPLER1, texture), D3D_OK);
    mTexture.Reset();
    IDirect3DBaseTexture9* back = nullptr;
    ASSERT_EQ(Device()->GetTexture(D3DVERTEXTEXTURESAMPLER1, &back), D3D_OK);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLevelCount(), 1u);
    EXPECT_EQ(back->GetType(), D3DRTYPE_TEXTURE);

    // Clearing the entries lets the texture go with the last reference.
    ASSERT_EQ(Device()->SetTexture(D3DVERTEXTEXTURESAMPLER1, nullptr), D3D_OK);
    ASSERT_EQ(Device()->SetTexture(1, nullptr), D3D_OK);
    EXPECT_EQ(back->Release(), 0u);
    EXPECT_EQ(Device()->GetTexture(16, &back), D3DERR_INVALIDCALL);
}

TEST_F(StateTest, SamplerStatesBecomeTheTexturesParameters)
{
    IDirect3DTexture9* texture = MakeTexture(3);
    ASSERT_EQ(Device()->SetTexture(0, texture), D3D_OK);
    Device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    Device()->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    Device()->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    Device()->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    Device()->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 1);
    Record()->SetUpTextureStages();
    Record()->SelectTextureUnit(0);

    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, static_cast<GLint>(GL_LINEAR_MIPMAP_NEAREST));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, static_cast<GLint>(GL_LINEAR));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, static_cast<GLint>(GL_CLAMP_TO_EDGE));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, static_cast<GLint>(Record()->hasMirroredRepeat ? GL_MIRRORED_REPEAT : GL_REPEAT));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, &value);
    EXPECT_EQ(value, 1);

    // Without the mirrored-repeat extension, mirroring wraps.
    Record()->hasMirroredRepeat = 0;
    Device()->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    Record()->SetUpTextureStages();
    Record()->SelectTextureUnit(0);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, static_cast<GLint>(GL_REPEAT));
}

TEST_F(StateTest, StageOperationsBecomeCombiners)
{
    // D3DTOP_MODULATE2X of the texture and the texture factor.
    Device()->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80402010u);
    Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    Device()->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    Record()->SetUpTextureStages();
    Record()->SelectTextureUnit(0);
    EXPECT_EQ(EnvOf(GL_TEXTURE_ENV_MODE), static_cast<GLint>(GL_COMBINE));
    EXPECT_EQ(EnvOf(GL_COMBINE_RGB), static_cast<GLint>(GL_MODULATE));
    EXPECT_EQ(EnvOf(GL_RGB_SCALE), 2);
    EXPECT_EQ(EnvOf(GL_SOURCE0_RGB), static_cast<GLint>(GL_TEXTURE));
    EXPECT_EQ(EnvOf(GL_SOURCE1_RGB), static_cast<GLint>(GL_CONSTANT));
    GLfloat constant[4] = {};
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    EXPECT_NEAR(constant[0], 128.0f / 255.0f, 1e-6);
    EXPECT_NEAR(constant[1], 64.0f / 255.0f, 1e-6);
    EXPECT_NEAR(constant[3], 16.0f / 255.0f, 1e-6);
    EXPECT_EQ(Record()->unitShadow[0].envColor, 0x80402010u);

    // An operation without a GL form keeps the previous combiner.
    Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADDSMOOTH);
    Record()->SetUpTextureStages();
    Record()->SelectTextureUnit(0);
    EXPECT_EQ(EnvOf(GL_COMBINE_RGB), static_cast<GLint>(GL_MODULATE));
    EXPECT_EQ(EnvOf(GL_RGB_SCALE), 2);

    // The premultiplied blend takes its arguments the other way round, with
    // a complemented and alpha-replicated first argument.
    Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHAPM);
    Device()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE);
    Device()->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    Record()->SetUpTextureStages();
    Record()->SelectTextureUnit(0);
    EXPECT_EQ(EnvOf(GL_COMBINE_RGB), static_cast<GLint>(GL_MODULATE_ADD_ATI));
    EXPECT_EQ(EnvOf(GL_SOURCE0_RGB), static_cast<GLint>(GL_PREVIOUS));
    EXPECT_EQ(EnvOf(GL_SOURCE1_RGB), static_cast<GLint>(GL_PRIMARY_COLOR));
    EXPECT_EQ(EnvOf(GL_SOURCE2_RGB), static_cast<GLint>(GL_TEXTURE));
    EXPECT_EQ(EnvOf(GL_OPERAND1_RGB), static_cast<GLint>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(EnvOf(GL_OPERAND2_RGB), static_cast<GLint>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(EnvOf(GL_RGB_SCALE), 1);
    // The disabled alpha half passes the previous alpha on.
    EXPECT_EQ(EnvOf(GL_COMBINE_ALPHA), static_cast<GLint>(GL_REPLACE));
    EXPECT_EQ(EnvOf(GL_SOURCE0_ALPHA), static_cast<GLint>(GL_PREVIOUS));
}

TEST_F(StateTest, StagesAreActiveWhenTheyCombineOrAPixelShaderSamples)
{
    IDirect3DTexture9* texture = MakeTexture(1);
    // Stage 0 combines; stage 1 is off by default.
    Record()->SetUpTextureStages();
    EXPECT_EQ(Record()->stageActive[0], 1);
    EXPECT_EQ(Record()->stageActive[1], 0);
    Record()->SelectTextureUnit(0);
    // Without a texture the stage samples the white texture.
    EXPECT_EQ(static_cast<GLuint>(IntegerOf(GL_TEXTURE_BINDING_2D)), WhiteTextureName());
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    Record()->SelectTextureUnit(1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // Both operations off, a texture and a pixel shader: sampled, modulated.
    const char program[] = "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n";
    Held<IDirect3DPixelShader9> shader;
    ASSERT_EQ(Device()->CreatePixelShader(reinterpret_cast<const DWORD*>(program), shader.Out()), D3D_OK);
    ASSERT_EQ(Device()->SetPixelShader(shader.Get()), D3D_OK);
    ASSERT_EQ(Device()->SetTexture(1, texture), D3D_OK);
    Record()->SetUpTextureStages();
    EXPECT_EQ(Record()->stageActive[1], 1);
    Record()->SelectTextureUnit(1);
    EXPECT_EQ(EnvOf(GL_TEXTURE_ENV_MODE), static_cast<GLint>(GL_MODULATE));
    EXPECT_EQ(static_cast<GLuint>(IntegerOf(GL_TEXTURE_BINDING_2D)), NameOf(texture));
    ASSERT_EQ(Device()->SetPixelShader(nullptr), D3D_OK);
}

} // namespace

} // namespace nD3D9Test
