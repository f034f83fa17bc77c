#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/GLQueries.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct EnumName {
    GLint value;
    const char* name;
};

const EnumName kEnvModes[] = {{0x0BE2, "(GL_BLEND)"},
                              {GL_REPLACE, "(GL_REPLACE)"},
                              {GL_MODULATE, "(GL_MODULATE)"},
                              {GL_DECAL, "(GL_DECAL)"},
                              {GL_COMBINE, "(GL_COMBINE)"}};
const EnumName kColourCombines[] = {{GL_REPLACE, "(GL_REPLACE)"},       {GL_MODULATE, "(GL_MODULATE)"},
                                    {GL_DECAL, "(GL_DECAL)"},           {GL_ADD_SIGNED, "(GL_ADD_SIGNED)"},
                                    {GL_INTERPOLATE, "(GL_INTERPOLATE)"}, {GL_OPERAND1_ALPHA, "(GL_OPERAND1_ALPHA)"},
                                    {GL_DOT3_RGB, "(GL_DOT3_RGB)"}};
const EnumName kSources[] = {{GL_TEXTURE, "(GL_TEXTURE)"},
                             {GL_CONSTANT, "(GL_CONSTANT)"},
                             {GL_PRIMARY_COLOR, "(GL_PRIMARY_COLOR)"},
                             {GL_PREVIOUS, "(GL_PREVIOUS)"}};
const EnumName kAlphaCombines[] = {{GL_ADD, "(GL_ADD)"},
                                   {GL_REPLACE, "(GL_REPLACE)"},
                                   {GL_MODULATE, "(GL_MODULATE)"},
                                   {GL_OPERAND1_ALPHA, "(GL_OPERAND1_ALPHA)"}};
const EnumName kFilters[] = {{GL_NEAREST, "(GL_NEAREST)"},
                             {GL_LINEAR, "(GL_LINEAR)"},
                             {GL_NEAREST_MIPMAP_NEAREST, "(GL_NEAREST_MIPMAP_NEAREST)"},
                             {GL_LINEAR_MIPMAP_NEAREST, "(GL_LINEAR_MIPMAP_NEAREST)"},
                             {GL_NEAREST_MIPMAP_LINEAR, "(GL_NEAREST_MIPMAP_LINEAR)"},
                             {GL_LINEAR_MIPMAP_LINEAR, "(GL_LINEAR_MIPMAP_LINEAR)"}};
const EnumName kWraps[] = {{GL_CLAMP, "(GL_CLAMP)"},
                           {GL_REPEAT, "(GL_REPEAT)"},
                           {GL_CLAMP_TO_BORDER, "(GL_CLAMP_TO_BORDER)"},
                           {GL_CLAMP_TO_EDGE, "(GL_CLAMP_TO_EDGE)"}};
const EnumName kBlendFactors[] = {{GL_ZERO, "(GL_ZERO)"},
                                  {GL_ONE, "(GL_ONE)"},
                                  {GL_SRC_COLOR, "(GL_SRC_COLOR)"},
                                  {GL_ONE_MINUS_SRC_COLOR, "(GL_ONE_MINUS_SRC_COLOR)"},
                                  {GL_SRC_ALPHA, "(GL_SRC_ALPHA)"},
                                  {GL_ONE_MINUS_SRC_ALPHA, "(GL_ONE_MINUS_SRC_ALPHA)"},
                                  {GL_DST_ALPHA, "(GL_DST_ALPHA)"},
                                  {GL_ONE_MINUS_DST_ALPHA, "(GL_ONE_MINUS_DST_ALPHA)"},
                                  {GL_DST_COLOR, "(GL_DST_COLOR)"},
                                  {GL_ONE_MINUS_DST_COLOR, "(GL_ONE_MINUS_DST_COLOR)"},
                                  {GL_SRC_ALPHA_SATURATE, "(GL_SRC_ALPHA_SATURATE)"}};
const char* const kComparisonNames[] = {"GL_NEVER",   "GL_LESS",     "GL_EQUAL",  "GL_LEQUAL",
                                        "GL_GREATER", "GL_NOTEQUAL", "GL_GEQUAL", "GL_ALWAYS"};

// Writes the label with the value and the value's name, when it has one.
template <size_t Count>
void WriteNamed(FILE* out, const char* label, GLint value, const EnumName (&names)[Count])
{
    std::fprintf(out, "%s0x%04X ", label, static_cast<unsigned>(value));
    for (const EnumName& entry : names) {
        if (entry.value == value) {
            std::fputs(entry.name, out);
            break;
        }
    }
    std::fputs("\n", out);
}

GLint TexEnv(GLenum name)
{
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
    return value;
}

GLint TexParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}


void WriteMatrix(FILE* out, const float* values)
{
    for (int row = 0; row < 4; ++row)
        std::fprintf(out, "     %6.1f %6.1f %6.1f %6.1f\n", values[row * 4], values[row * 4 + 1], values[row * 4 + 2],
                     values[row * 4 + 3]);
}

void WriteUnit(FILE* out, int unit)
{
    std::fprintf(out, "Stage[%d]---------------\n", unit);
    const bool enabled = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    std::fprintf(out, "   Enabled: %i\n", enabled ? 1 : 0);
    std::fprintf(out, "   Bound Texture: %i\n", GLIntegerOf(GL_TEXTURE_BINDING_2D));
    if (!enabled)
        return;
    const GLint mode = TexEnv(GL_TEXTURE_ENV_MODE);
    WriteNamed(out, "   Texture Env Mode: ", mode, kEnvModes);
    if (mode == static_cast<GLint>(GL_COMBINE)) {
        WriteNamed(out, "   Color Combine Op: ", TexEnv(GL_COMBINE_RGB), kColourCombines);
        WriteNamed(out, "   Color Arg 0: ", TexEnv(GL_SOURCE0_RGB), kSources);
        WriteNamed(out, "   Color Arg 1: ", TexEnv(GL_SOURCE1_RGB), kSources);
        WriteNamed(out, "   Alpha Combine Op: ", TexEnv(GL_COMBINE_ALPHA), kAlphaCombines);
        std::fprintf(out, "   Alpha Arg 0: 0x%04X \n", static_cast<unsigned>(TexEnv(GL_SOURCE0_ALPHA)));
        std::fprintf(out, "   Alpha Arg 1: 0x%04X \n", static_cast<unsigned>(TexEnv(GL_SOURCE1_ALPHA)));
    }
    GLfloat colour[4] = {};
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
    std::fprintf(out, "   Const color: %f %f %f %f\n", colour[0], colour[1], colour[2], colour[3]);
    WriteNamed(out, "   Texture Min Filter: ", TexParameter(GL_TEXTURE_MIN_FILTER), kFilters);
    WriteNamed(out, "   Texture Mag Filter: ", TexParameter(GL_TEXTURE_MAG_FILTER), kFilters);
    WriteNamed(out, "   Texture Wrap S: ", TexParameter(GL_TEXTURE_WRAP_S), kWraps);
    WriteNamed(out, "   Texture Wrap T: ", TexParameter(GL_TEXTURE_WRAP_T), kWraps);
    const struct {
        GLenum capability;
        const char* line;
    } generation[] = {{GL_TEXTURE_GEN_S, "   GL_TEXTURE_GEN_S enabled\n"},
                      {GL_TEXTURE_GEN_T, "   GL_TEXTURE_GEN_T enabled\n"},
                      {GL_TEXTURE_GEN_Q, "   GL_TEXTURE_GEN_Q enabled\n"},
                      {GL_TEXTURE_GEN_R, "   GL_TEXTURE_GEN_R enabled\n"}};
    for (const auto& entry : generation) {
        if (glIsEnabled(entry.capability))
            std::fputs(entry.line, out);
    }
    GLfloat matrix[16] = {};
    glGetFloatv(GL_TEXTURE_MATRIX, matrix);
    std::fputs("   Texture matrix:\n", out);
    WriteMatrix(out, matrix);
}

// Bytes of an element type the dump reads; 0 for the types it skips.
size_t ElementSize(BYTE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
        return 4;
    case D3DDECLTYPE_FLOAT2:
        return 8;
    case D3DDECLTYPE_FLOAT3:
        return 12;
    case D3DDECLTYPE_FLOAT4:
        return 16;
    default:
        return 0;
    }
}

} // namespace

void IDirect3DDevice_Mac::DumpGLState(FILE* out)
{
    const uint32_t previousUnit = activeUnit;
    for (int unit = 0; unit < 2; ++unit) {
        SelectTextureUnit(static_cast<uint32_t>(unit));
        WriteUnit(out, unit);
    }
    SelectTextureUnit(previousUnit);

    if (glIsEnabled(GL_BLEND)) {
        std::fputs("Blending Enabled--------\n", out);
        WriteNamed(out, "   Source: ", GLIntegerOf(GL_BLEND_SRC), kBlendFactors);
        WriteNamed(out, "   Dest:  ", GLIntegerOf(GL_BLEND_DST), kBlendFactors);
    }
    if (glIsEnabled(GL_ALPHA_TEST)) {
        std::fputs("Alpha Test Enabled--------\n", out);
        GLfloat reference = 0.0f;
        glGetFloatv(GL_ALPHA_TEST_REF, &reference);
        std::fprintf(out, "   Ref: %f\n", reference);
        const GLint function = GLIntegerOf(GL_ALPHA_TEST_FUNC);
        std::fputs("   Function: ", out);
        if (function >= static_cast<GLint>(GL_NEVER) && function <= static_cast<GLint>(GL_ALWAYS))
            std::fputs(kComparisonNames[function - static_cast<GLint>(GL_NEVER)], out);
        std::fputs("\n", out);
    }

    GLfloat matrix[16] = {};
    std::fputs("ModelView matrix:\n", out);
    if (vertexShader) {
        // A vertex shader takes its transform from the first four constants.
        for (int row = 0; row < 4; ++row)
            std::copy_n(vsConstants[row], 4, matrix + row * 4);
    } else {
        glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    }
    WriteMatrix(out, matrix);
    std::fputs("Projection matrix:\n", out);
    glGetFloatv(GL_PROJECTION_MATRIX, matrix);
    WriteMatrix(out, matrix);
    if (glIsEnabled(GL_LIGHTING)) {
        std::fputs("Lighting Enabled--------\n", out);
        GLfloat ambientColour[4] = {};
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambientColour);
        std::fprintf(out, "   Ambient: %f %f %f %f\n", ambientColour[0], ambientColour[1], ambientColour[2],
                     ambientColour[3]);
    }
}

void IDirect3DDevice_Mac::DumpVertices(const void* vertices, uint32_t count, FILE* out)
{
    if (!vertexDeclaration || !vertices)
        return;
    UINT elementCount = 0;
    if (FAILED(vertexDeclaration->GetDeclaration(nullptr, &elementCount)) || elementCount == 0)
        return;
    std::vector<D3DVERTEXELEMENT9> elements(elementCount);
    if (FAILED(vertexDeclaration->GetDeclaration(elements.data(), &elementCount)))
        return;
    // A vertex spans stream 0's stride, or without one the declaration's
    // elements.
    size_t stride = streamStride[0];
    if (stride == 0) {
        for (const D3DVERTEXELEMENT9& element : elements) {
            if (element.Stream != 0xFF)
                stride = std::max(stride, static_cast<size_t>(element.Offset) + ElementSize(element.Type));
        }
    }
    const uint8_t* base = static_cast<const uint8_t*>(vertices);
    for (uint32_t index = 0; index < count; ++index) {
        std::fprintf(out, "Vert %u\n", index);
        const uint8_t* vertex = base + stride * index;
        for (const D3DVERTEXELEMENT9& element : elements) {
            if (element.Stream == 0xFF)
                break;
            const uint8_t* field = vertex + element.Offset;
            float values[4] = {};
            std::memcpy(values, field, ElementSize(element.Type));
            switch (element.Type) {
            case D3DDECLTYPE_FLOAT1:
                std::fprintf(out, "%f\n", values[0]);
                break;
            case D3DDECLTYPE_FLOAT2:
                std::fprintf(out, "%f %f\n", values[0], values[1]);
                break;
            case D3DDECLTYPE_FLOAT3:
                std::fprintf(out, "%f %f %f\n", values[0], values[1], values[2]);
                break;
            case D3DDECLTYPE_FLOAT4:
                std::fprintf(out, "%f %f %f %f\n", values[0], values[1], values[2], values[3]);
                break;
            case D3DDECLTYPE_D3DCOLOR:
                std::fprintf(out, "%x %x %x %x\n", field[0], field[1], field[2], field[3]);
                break;
            default:
                break;
            }
        }
    }
}
