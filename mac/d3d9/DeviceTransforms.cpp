// The device's fixed-function geometry state on GL's matrix stacks, lights
// and material: transforms, texture coordinate generation, up to
// kLightSlots lights shared out over the GL lights, the material, the
// viewport and the clip plane.
//
// Matrices go to GL as their 16 floats unchanged: GL reads Direct3D's
// row-vector matrices as column-major ones, so GL's view . world is
// Direct3D's world x view.

#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/Surface_Mac.h"

#include <algorithm>
#include <cstring>

namespace {

// Radians to degrees as the cutoff has always been computed.
constexpr float kDegreesPerRadian = 57.295826f;
constexpr float kMaxSpotCutoff = 90.0f;
constexpr float kPointCutoff = 180.0f;

const GLfloat* Floats(const D3DMATRIX& matrix)
{
    return &matrix.m[0][0];
}

void ColourFloats(const D3DCOLORVALUE& colour, GLfloat out[4])
{
    out[0] = colour.r;
    out[1] = colour.g;
    out[2] = colour.b;
    out[3] = colour.a;
}

} // namespace

// ---- Transforms ------------------------------------------------------------------------

HRESULT IDirect3DDevice_Mac::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix)
        return D3D_OK;
    const auto mode = pretransformedMode.find(context);
    // While pretransformed drawing holds an identity pushed on the stack,
    // the matrix goes under it.
    const bool pretransformed = mode != pretransformedMode.end() && mode->second != 0;
    const DWORD value = static_cast<DWORD>(state);
    if (value == D3DTS_WORLD || value == D3DTS_VIEW) {
        (value == D3DTS_WORLD ? world : view) = *matrix;
        glMatrixMode(GL_MODELVIEW);
        if (pretransformed)
            glPopMatrix();
        glLoadMatrixf(Floats(view));
        glMultMatrixf(Floats(world));
        if (pretransformed) {
            glPushMatrix();
            glLoadIdentity();
        }
    } else if (value == D3DTS_PROJECTION) {
        projection = *matrix;
        glMatrixMode(GL_PROJECTION);
        if (pretransformed)
            glPopMatrix();
        glLoadMatrixf(Floats(projection));
        if (pretransformed) {
            glPushMatrix();
            glLoadMatrixf(Floats(windowOrtho));
        }
    } else if (value >= D3DTS_TEXTURE0 && value < D3DTS_TEXTURE0 + kTextureStages) {
        const uint32_t stage = value - D3DTS_TEXTURE0;
        const bool changed = std::memcmp(&textureMatrices[stage], matrix, sizeof(D3DMATRIX)) != 0;
        textureMatrices[stage] = *matrix;
        if (changed && stage < textureUnitCount)
            ApplyTexCoordState(stage);
    } else if (value > D3DTS_WORLD && value < D3DTS_WORLD + kWorldMatrices) {
        // Vertex blending has no GL form here: the matrices are only kept.
        worldMatrices[value - D3DTS_WORLD] = *matrix;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix)
        return D3D_OK;
    switch (static_cast<DWORD>(state)) {
    case D3DTS_VIEW:
        *matrix = view;
        break;
    case D3DTS_PROJECTION:
        *matrix = projection;
        break;
    case D3DTS_WORLD:
        *matrix = world;
        break;
    default:
        break;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::MultiplyTransform(D3DTRANSFORMSTATETYPE /*state*/, const D3DMATRIX* /*matrix*/)
{
    return D3D_OK;
}

void IDirect3DDevice_Mac::ApplyTexCoordState(uint32_t stage)
{
    if (stage >= kTextureStages)
        return;
    SelectTextureUnit(stage);
    TextureUnitShadow& shadow = unitShadow[activeUnit];
    const DWORD index = stageStates[stage][D3DTSS_TEXCOORDINDEX];
    const DWORD flags = stageStates[stage][D3DTSS_TEXTURETRANSFORMFLAGS];

    GLenum generation = 0;
    switch (index & 0xFFFF0000u) {
    case D3DTSS_TCI_CAMERASPACENORMAL:
        generation = GL_NORMAL_MAP;
        break;
    case D3DTSS_TCI_CAMERASPACEPOSITION:
        generation = GL_EYE_LINEAR;
        break;
    case D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR:
        generation = GL_REFLECTION_MAP;
        break;
    default:
        break;
    }
    // Generated coordinates take the stage's own set.
    const uint32_t coordinateSet = generation != 0 ? stage : (index & 0xFFFF);
    if (coordinateSet != stageTexCoordSet[stage]) {
        stageTexCoordSet[stage] = coordinateSet;
        arraysDirty = 1;
    }

    const GLenum coordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
    for (uint32_t component = 0; component < 3; ++component) {
        if (generation != 0 && shadow.genMode[component] != generation) {
            glTexGeni(coordinates[component], GL_TEXTURE_GEN_MODE, static_cast<GLint>(generation));
            shadow.genMode[component] = generation;
        }
        SetUnitEnable(shadow, GL_TEXTURE_GEN_S + component, generation != 0);
    }
    if (generation == GL_EYE_LINEAR && shadow.genMode[3] != generation) {
        glTexGeni(GL_Q, GL_TEXTURE_GEN_MODE, static_cast<GLint>(generation));
        shadow.genMode[3] = generation;
    }
    SetUnitEnable(shadow, GL_TEXTURE_GEN_Q, false);

    glMatrixMode(GL_TEXTURE);
    if (flags == D3DTTFF_DISABLE) {
        glLoadIdentity();
    } else if ((flags & 0xFF) == D3DTTFF_COUNT2) {
        // Two-component coordinates take their translation from the third
        // row in Direct3D and from the fourth in GL.
        D3DMATRIX moved = textureMatrices[stage];
        moved.m[3][0] = moved.m[2][0];
        moved.m[3][1] = moved.m[2][1];
        moved.m[2][0] = 0.0f;
        moved.m[2][1] = 0.0f;
        glLoadMatrixf(Floats(moved));
    } else {
        glLoadMatrixf(Floats(textureMatrices[stage]));
    }

    glMatrixMode(GL_MODELVIEW);
    if (generation == GL_EYE_LINEAR) {
        // Eye planes are taken through the modelview in force: under the
        // identity they give the eye-space position itself.
        glPushMatrix();
        glLoadIdentity();
        for (uint32_t component = 0; component < 4; ++component) {
            GLfloat plane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            plane[component] = 1.0f;
            glTexGenfv(coordinates[component], GL_EYE_PLANE, plane);
        }
        glPopMatrix();
    }
}

// ---- Viewport, material and clip plane -------------------------------------------------

HRESULT IDirect3DDevice_Mac::SetViewport(const D3DVIEWPORT9* newViewport)
{
    if (!newViewport)
        return D3DERR_INVALIDCALL;
    viewport = *newViewport;
    // GL counts rows from the bottom of the render target's buffer.
    const int64_t bufferHeight = renderTarget ? renderTarget->bufferHeight : presentParameters.BackBufferHeight;
    const int64_t bottom = bufferHeight - static_cast<int64_t>(viewport.Height) - static_cast<int64_t>(viewport.Y);
    glViewport(static_cast<GLint>(viewport.X), static_cast<GLint>(bottom), static_cast<GLsizei>(viewport.Width),
               static_cast<GLsizei>(viewport.Height));
    glDepthRange(viewport.MinZ, viewport.MaxZ);
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetViewport(D3DVIEWPORT9* out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetMaterial(const D3DMATERIAL9* newMaterial)
{
    if (!newMaterial)
        return D3DERR_INVALIDCALL;
    material = *newMaterial;
    GLfloat colour[4];
    ColourFloats(material.Diffuse, colour);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
    ColourFloats(material.Ambient, colour);
    glMaterialfv(GL_FRONT, GL_AMBIENT, colour);
    ColourFloats(material.Emissive, colour);
    glMaterialfv(GL_FRONT, GL_EMISSION, colour);
    if (specularEnable && material.Power > 0.0f) {
        ColourFloats(material.Specular, colour);
        glMaterialfv(GL_FRONT, GL_SPECULAR, colour);
        glMaterialf(GL_FRONT, GL_SHININESS, material.Power);
    } else {
        const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glMaterialfv(GL_FRONT, GL_SPECULAR, none);
        glMaterialf(GL_FRONT, GL_SHININESS, 0.0f);
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetMaterial(D3DMATERIAL9* out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = material;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::SetClipPlane(DWORD /*index*/, const float* plane)
{
    // User clip planes have no GL effect here: only the first coefficient
    // is kept, for whatever index.
    if (plane)
        clipPlaneValue = plane[0];
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetClipPlane(DWORD /*index*/, float* plane)
{
    if (plane)
        plane[0] = clipPlaneValue;
    return D3D_OK;
}

// ---- Lights ----------------------------------------------------------------------------
//
// lightSlot[i] is kNoLight without a GL light, g when light i is enabled in
// GL light g, and ~g when it is disabled but still loaded there;
// glLightOwner[g] is kNoLight, i, or ~i alike. A GL light whose owner is
// negative may be taken by any light.

HRESULT IDirect3DDevice_Mac::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (index >= kLightSlots || !light)
        return D3DERR_INVALIDCALL;
    lights[index] = *light;
    if (lightSlot[index] >= 0)
        UploadLight(index);
    else
        lightSlot[index] = kNoLight;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::GetLight(DWORD index, D3DLIGHT9* light)
{
    if (index >= kLightSlots || !light || lights[index].Type == 0)
        return D3DERR_INVALIDCALL;
    *light = lights[index];
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::LightEnable(DWORD index, BOOL enable)
{
    if (index >= kLightSlots)
        return D3DERR_INVALIDCALL;
    const int32_t slot = lightSlot[index];
    if (!enable) {
        if (slot >= 0) {
            glDisable(GL_LIGHT0 + static_cast<GLenum>(slot));
            lightSlot[index] = ~slot;
            glLightOwner[slot] = ~glLightOwner[slot];
        }
        return D3D_OK;
    }
    if (lights[index].Type == 0)
        return D3DERR_INVALIDCALL;
    if (slot >= 0)
        return D3D_OK;
    const int32_t owner = static_cast<int32_t>(index);
    if (slot != kNoLight) {
        const int32_t loaded = ~slot;
        if (loaded >= 0 && static_cast<uint32_t>(loaded) < kGLLights && glLightOwner[loaded] == ~owner) {
            // Still loaded where it was: enabled again as it stands.
            lightSlot[index] = loaded;
            glLightOwner[loaded] = owner;
            glEnable(GL_LIGHT0 + static_cast<GLenum>(loaded));
            return D3D_OK;
        }
    }
    for (uint32_t glLight = 0; glLight < glLightCount; ++glLight) {
        if (glLightOwner[glLight] != owner && glLightOwner[glLight] >= 0)
            continue;
        glLightOwner[glLight] = owner;
        lightSlot[index] = static_cast<int32_t>(glLight);
        UploadLight(index);
        glEnable(GL_LIGHT0 + glLight);
        return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice_Mac::GetLightEnable(DWORD index, BOOL* enable)
{
    if (index >= kLightSlots || !enable)
        return D3DERR_INVALIDCALL;
    *enable = lightSlot[index] >= 0 ? 1 : 0;
    return D3D_OK;
}

void IDirect3DDevice_Mac::UploadLight(uint32_t index)
{
    if (index >= kLightSlots || lightSlot[index] < 0)
        return;
    const D3DLIGHT9& light = lights[index];
    const GLenum glLight = GL_LIGHT0 + static_cast<GLenum>(lightSlot[index]);
    // Positions and directions are in world space: GL takes them through
    // the modelview, which is the view alone here.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(Floats(view));
    GLfloat colour[4];
    ColourFloats(light.Diffuse, colour);
    glLightfv(glLight, GL_DIFFUSE, colour);
    ColourFloats(light.Specular, colour);
    glLightfv(glLight, GL_SPECULAR, colour);
    ColourFloats(light.Ambient, colour);
    glLightfv(glLight, GL_AMBIENT, colour);
    const GLfloat position[4] = {light.Position.x, light.Position.y, light.Position.z, 1.0f};
    switch (light.Type) {
    case D3DLIGHT_SPOT: {
        const GLfloat direction[3] = {light.Direction.x, light.Direction.y, light.Direction.z};
        glLightfv(glLight, GL_POSITION, position);
        glLightfv(glLight, GL_SPOT_DIRECTION, direction);
        glLightf(glLight, GL_SPOT_EXPONENT, 0.0f);
        glLightf(glLight, GL_SPOT_CUTOFF, std::min(light.Theta * kDegreesPerRadian, kMaxSpotCutoff));
        glLightf(glLight, GL_CONSTANT_ATTENUATION, light.Attenuation0);
        glLightf(glLight, GL_LINEAR_ATTENUATION, light.Attenuation1);
        glLightf(glLight, GL_QUADRATIC_ATTENUATION, light.Attenuation2);
        break;
    }
    case D3DLIGHT_DIRECTIONAL: {
        const GLfloat towards[4] = {-light.Direction.x, -light.Direction.y, -light.Direction.z, 0.0f};
        glLightfv(glLight, GL_POSITION, towards);
        break;
    }
    case D3DLIGHT_POINT: {
        const GLfloat down[3] = {0.0f, 0.0f, -1.0f};
        glLightfv(glLight, GL_POSITION, position);
        glLightfv(glLight, GL_SPOT_DIRECTION, down);
        glLightf(glLight, GL_CONSTANT_ATTENUATION, light.Attenuation0);
        glLightf(glLight, GL_LINEAR_ATTENUATION, light.Attenuation1);
        glLightf(glLight, GL_QUADRATIC_ATTENUATION, light.Attenuation2);
        glLightf(glLight, GL_SPOT_EXPONENT, 0.0f);
        glLightf(glLight, GL_SPOT_CUTOFF, kPointCutoff);
        break;
    }
    default:
        break;
    }
    glPopMatrix();
}
