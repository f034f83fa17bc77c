// Transforms, texture coordinate generation, lights, material and viewport
// as GL holds them afterwards.

#include "mac/d3d9/tests/D3D9TestSupport.h"

namespace nD3D9Test {

namespace {

class TransformTest : public D3D9Test {
protected:
    void SetUp() override
    {
        D3D9Test::SetUp();
        ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    }

    static D3DMATRIX Counting(float start)
    {
        D3DMATRIX matrix{};
        for (int index = 0; index < 16; ++index)
            matrix.m[index / 4][index % 4] = start + static_cast<float>(index);
        return matrix;
    }

    static D3DMATRIX Translation(float x, float y, float z)
    {
        D3DMATRIX matrix{};
        matrix._11 = matrix._22 = matrix._33 = matrix._44 = 1.0f;
        matrix._41 = x;
        matrix._42 = y;
        matrix._43 = z;
        return matrix;
    }

    static std::vector<float> GLMatrix(GLenum which)
    {
        std::vector<float> values(16);
        glGetFloatv(which, values.data());
        return values;
    }

    static std::vector<float> Values(const D3DMATRIX& matrix) { return {&matrix.m[0][0], &matrix.m[0][0] + 16}; }

    static D3DLIGHT9 Light(D3DLIGHTTYPE type)
    {
        D3DLIGHT9 light{};
        light.Type = type;
        light.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
        light.Direction = {0.0f, 0.0f, 1.0f};
        light.Attenuation0 = 1.0f;
        return light;
    }
};

} // namespace

TEST_F(TransformTest, WorldAndViewMakeTheModelview)
{
    const D3DMATRIX world = Translation(1.0f, 2.0f, 3.0f);
    const D3DMATRIX view = Translation(10.0f, 20.0f, 30.0f);
    ASSERT_EQ(Device()->SetTransform(D3DTS_WORLD, &world), D3D_OK);
    ASSERT_EQ(Device()->SetTransform(D3DTS_VIEW, &view), D3D_OK);
    // world x view of two translations is the sum of them.
    EXPECT_EQ(GLMatrix(GL_MODELVIEW_MATRIX), Values(Translation(11.0f, 22.0f, 33.0f)));
    const D3DMATRIX projection = Counting(1.0f);
    ASSERT_EQ(Device()->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    EXPECT_EQ(GLMatrix(GL_PROJECTION_MATRIX), Values(projection));

    D3DMATRIX out = Counting(100.0f);
    ASSERT_EQ(Device()->GetTransform(D3DTS_WORLD, &out), D3D_OK);
    EXPECT_EQ(Values(out), Values(world));
    ASSERT_EQ(Device()->GetTransform(D3DTS_PROJECTION, &out), D3D_OK);
    EXPECT_EQ(Values(out), Values(projection));
    // Texture and blending matrices are not handed back.
    out = Counting(100.0f);
    ASSERT_EQ(Device()->GetTransform(D3DTS_TEXTURE0, &out), D3D_OK);
    ASSERT_EQ(Device()->GetTransform(D3DTS_WORLDMATRIX(3), &out), D3D_OK);
    EXPECT_EQ(Values(out), Values(Counting(100.0f)));
    ASSERT_EQ(Device()->SetTransform(D3DTS_WORLDMATRIX(3), &projection), D3D_OK);
    EXPECT_EQ(Values(Record()->worldMatrices[3]), Values(projection));
}

TEST_F(TransformTest, PretransformedDrawingKeepsTheMatricesUnderItsIdentity)
{
    IDirect3DDevice_Mac* record = Record();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    record->pretransformedMode[record->context] = 1;
    const D3DMATRIX view = Translation(5.0f, 6.0f, 7.0f);
    ASSERT_EQ(Device()->SetTransform(D3DTS_VIEW, &view), D3D_OK);
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    EXPECT_EQ(GLMatrix(GL_MODELVIEW_MATRIX), Values(identity));
    glPopMatrix();
    EXPECT_EQ(GLMatrix(GL_MODELVIEW_MATRIX), Values(view));
    record->pretransformedMode[record->context] = 0;
}

TEST_F(TransformTest, TextureMatricesApplyOnceAndMoveTwoComponentTranslation)
{
    IDirect3DDevice_Mac* record = Record();
    record->stageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT2;
    const D3DMATRIX matrix = Counting(1.0f);
    GLCallCounter calls;
    ASSERT_EQ(Device()->SetTransform(D3DTS_TEXTURE0, &matrix), D3D_OK);
    EXPECT_EQ(calls.Count("glLoadMatrixf"), 1);
    calls.Clear();
    ASSERT_EQ(Device()->SetTransform(D3DTS_TEXTURE0, &matrix), D3D_OK);
    EXPECT_EQ(calls.Total(), 0);

    record->SelectTextureUnit(0);
    std::vector<float> expected = Values(matrix);
    expected[12] = expected[8];
    expected[13] = expected[9];
    expected[8] = 0.0f;
    expected[9] = 0.0f;
    EXPECT_EQ(GLMatrix(GL_TEXTURE_MATRIX), expected);

    // Without transform flags the texture matrix is the identity.
    record->stageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
    record->ApplyTexCoordState(0);
    EXPECT_EQ(GLMatrix(GL_TEXTURE_MATRIX)[12], 0.0f);
    EXPECT_EQ(GLMatrix(GL_TEXTURE_MATRIX)[0], 1.0f);
}

TEST_F(TransformTest, CameraSpacePositionGeneratesEyeLinearCoordinatesFromTheStage)
{
    IDirect3DDevice_Mac* record = Record();
    record->stageStates[2][D3DTSS_TEXCOORDINDEX] = D3DTSS_TCI_CAMERASPACEPOSITION | 1;
    record->ApplyTexCoordState(2);
    EXPECT_EQ(record->stageTexCoordSet[2], 2u);
    EXPECT_EQ(record->activeUnit, 2u);
    const GLenum coordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
    for (int component = 0; component < 4; ++component) {
        GLint mode = 0;
        glGetTexGeniv(coordinates[component], GL_TEXTURE_GEN_MODE, &mode);
        EXPECT_EQ(mode, static_cast<GLint>(GL_EYE_LINEAR)) << component;
        GLfloat plane[4] = {};
        glGetTexGenfv(coordinates[component], GL_EYE_PLANE, plane);
        for (int entry = 0; entry < 4; ++entry)
            EXPECT_EQ(plane[entry], entry == component ? 1.0f : 0.0f) << component << "," << entry;
    }
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_R));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_Q));

    // Back to the stage's own set without generation.
    record->stageStates[2][D3DTSS_TEXCOORDINDEX] = 1;
    record->arraysDirty = 0;
    record->ApplyTexCoordState(2);
    EXPECT_EQ(record->stageTexCoordSet[2], 1u);
    EXPECT_EQ(record->arraysDirty, 1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));

    record->stageStates[3][D3DTSS_TEXCOORDINDEX] = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
    record->ApplyTexCoordState(3);
    GLint mode = 0;
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, static_cast<GLint>(GL_REFLECTION_MAP));
}

TEST_F(TransformTest, SpotCutoffComesFromThetaUpToNinetyDegrees)
{
    const struct {
        D3DLIGHTTYPE type;
        float theta;
        float cutoff;
    } cases[] = {
        {D3DLIGHT_SPOT, 2.0f, 90.0f},
        {D3DLIGHT_SPOT, 0.5f, 28.647913f},
        {D3DLIGHT_POINT, 0.5f, 180.0f},
    };
    for (const auto& test : cases) {
        D3DLIGHT9 light = Light(test.type);
        light.Theta = test.theta;
        ASSERT_EQ(Device()->SetLight(0, &light), D3D_OK);
        ASSERT_EQ(Device()->LightEnable(0, TRUE), D3D_OK);
        const GLenum glLight = GL_LIGHT0 + static_cast<GLenum>(Record()->lightSlot[0]);
        GLfloat cutoff = 0.0f;
        glGetLightfv(glLight, GL_SPOT_CUTOFF, &cutoff);
        EXPECT_FLOAT_EQ(cutoff, test.cutoff) << test.theta;
        GLfloat diffuse[4] = {};
        glGetLightfv(glLight, GL_DIFFUSE, diffuse);
        EXPECT_EQ(diffuse[1], 0.5f);
        ASSERT_EQ(Device()->LightEnable(0, FALSE), D3D_OK);
    }
}

TEST_F(TransformTest, DirectionalLightsShineAlongTheirDirectionThroughTheView)
{
    const D3DMATRIX view = Translation(3.0f, 0.0f, 0.0f);
    ASSERT_EQ(Device()->SetTransform(D3DTS_VIEW, &view), D3D_OK);
    D3DLIGHT9 light = Light(D3DLIGHT_DIRECTIONAL);
    light.Direction = {0.0f, -1.0f, 0.0f};
    ASSERT_EQ(Device()->SetLight(4, &light), D3D_OK);
    ASSERT_EQ(Device()->LightEnable(4, TRUE), D3D_OK);
    GLfloat position[4] = {};
    glGetLightfv(GL_LIGHT0 + static_cast<GLenum>(Record()->lightSlot[4]), GL_POSITION, position);
    // A direction is not moved by the view's translation.
    EXPECT_EQ(position[0], 0.0f);
    EXPECT_EQ(position[1], 1.0f);
    EXPECT_EQ(position[3], 0.0f);
}

TEST_F(TransformTest, LightsShareTheGLLights)
{
    IDirect3DDevice_Mac* record = Record();
    ASSERT_EQ(record->glLightCount, 8u);
    const D3DLIGHT9 light = Light(D3DLIGHT_POINT);
    EXPECT_EQ(Device()->LightEnable(20, TRUE), D3DERR_INVALIDCALL);
    for (DWORD index = 0; index < 9; ++index)
        ASSERT_EQ(Device()->SetLight(index * 10, &light), D3D_OK);
    for (DWORD index = 0; index < 8; ++index)
        ASSERT_EQ(Device()->LightEnable(index * 10, TRUE), D3D_OK);
    EXPECT_EQ(Device()->LightEnable(80, TRUE), D3DERR_INVALIDCALL);
    // Enabling twice is no second GL light.
    EXPECT_EQ(Device()->LightEnable(0, TRUE), D3D_OK);

    ASSERT_EQ(Device()->LightEnable(30, FALSE), D3D_OK);
    EXPECT_EQ(record->lightSlot[30], ~3);
    EXPECT_EQ(record->glLightOwner[3], ~30);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + 3));
    BOOL enabled = TRUE;
    ASSERT_EQ(Device()->GetLightEnable(30, &enabled), D3D_OK);
    EXPECT_EQ(enabled, FALSE);

    // A disabled light still loaded comes back without an upload.
    GLCallCounter calls;
    ASSERT_EQ(Device()->LightEnable(30, TRUE), D3D_OK);
    EXPECT_EQ(calls.Count("glLightfv"), 0);
    EXPECT_EQ(record->lightSlot[30], 3);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + 3));

    // The ninth takes a disabled light's GL light; that light looks for a
    // free one when enabled again.
    ASSERT_EQ(Device()->LightEnable(30, FALSE), D3D_OK);
    ASSERT_EQ(Device()->LightEnable(80, TRUE), D3D_OK);
    EXPECT_EQ(record->lightSlot[80], 3);
    EXPECT_EQ(Device()->LightEnable(30, TRUE), D3DERR_INVALIDCALL);
    ASSERT_EQ(Device()->LightEnable(70, FALSE), D3D_OK);
    calls.Clear();
    ASSERT_EQ(Device()->LightEnable(30, TRUE), D3D_OK);
    EXPECT_EQ(record->lightSlot[30], 7);
    EXPECT_GT(calls.Count("glLightfv"), 0);
    EXPECT_EQ(record->lightSlot[70], ~7);
    ASSERT_EQ(Device()->GetLightEnable(70, &enabled), D3D_OK);
    EXPECT_EQ(enabled, FALSE);

    // Setting a light that is not enabled forgets its GL light.
    ASSERT_EQ(Device()->SetLight(70, &light), D3D_OK);
    EXPECT_EQ(record->lightSlot[70], kNoLight);

    D3DLIGHT9 out{};
    EXPECT_EQ(Device()->GetLight(21, &out), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->GetLight(kLightSlots, &out), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->LightEnable(kLightSlots, TRUE), D3DERR_INVALIDCALL);
    ASSERT_EQ(Device()->GetLight(10, &out), D3D_OK);
    EXPECT_EQ(out.Type, D3DLIGHT_POINT);
}

TEST_F(TransformTest, ViewportCountsRowsFromTheBottomOfTheTarget)
{
    const D3DVIEWPORT9 viewport{8, 4, 32, 16, 0.25f, 0.75f};
    ASSERT_EQ(Device()->SetViewport(&viewport), D3D_OK);
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(box[0], 8);
    EXPECT_EQ(box[1], 28);
    EXPECT_EQ(box[2], 32);
    EXPECT_EQ(box[3], 16);
    GLfloat range[2] = {};
    glGetFloatv(GL_DEPTH_RANGE, range);
    EXPECT_EQ(range[0], 0.25f);
    EXPECT_EQ(range[1], 0.75f);
    D3DVIEWPORT9 out{};
    ASSERT_EQ(Device()->GetViewport(&out), D3D_OK);
    EXPECT_EQ(out.Y, 4u);
    EXPECT_EQ(Device()->SetViewport(nullptr), D3DERR_INVALIDCALL);
}

TEST_F(TransformTest, MaterialSpecularNeedsSpecularEnabledAndPower)
{
    D3DMATERIAL9 material{};
    material.Diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    material.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Power = 8.0f;
    ASSERT_EQ(Device()->SetMaterial(&material), D3D_OK);
    GLfloat values[4] = {};
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, values);
    EXPECT_EQ(values[1], 0.25f);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, values);
    EXPECT_EQ(values[0], 0.0f);

    Record()->specularEnable = 1;
    ASSERT_EQ(Device()->SetMaterial(&material), D3D_OK);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, values);
    EXPECT_EQ(values[0], 1.0f);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, values);
    EXPECT_EQ(values[0], 8.0f);
    D3DMATERIAL9 out{};
    ASSERT_EQ(Device()->GetMaterial(&out), D3D_OK);
    EXPECT_EQ(out.Power, 8.0f);

    const float plane[4] = {2.5f, 1.0f, 1.0f, 1.0f};
    float back[4] = {};
    ASSERT_EQ(Device()->SetClipPlane(3, plane), D3D_OK);
    ASSERT_EQ(Device()->GetClipPlane(0, back), D3D_OK);
    EXPECT_EQ(back[0], 2.5f);
}

} // namespace nD3D9Test
