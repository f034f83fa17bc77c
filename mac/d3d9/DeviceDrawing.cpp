// The device's draws: the per-draw state set-up, the binding of the vertex
// streams to GL's fixed-function arrays or to the vertex program's generic
// attributes, indexed and non-indexed primitives, the draws from the
// caller's memory, and transformed vertices drawn one by one under the
// window projection.

#include "mac/d3d9/Buffers_Mac.h"
#include "mac/d3d9/Device_Mac.h"
#include "mac/d3d9/ShaderObjects_Mac.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// What each entry of attribStream stands for; texture coordinate entries
// follow for GL units 0 to 7.
enum DrawAttribute : uint32_t {
    kAttribPosition = 0,
    kAttribPretransformed = 1,
    kAttribNormal = 2,
    kAttribDiffuse = 3,
    kAttribSpecular = 4,
    kAttribTexCoord0 = 5,
};

// Generic attributes a vertex program can take.
constexpr uint32_t kGenericAttributes = 16;

// The GL mode and the vertex or index count of primitiveCount primitives;
// false for an unknown type or a count GL cannot take.
bool PrimitiveOf(D3DPRIMITIVETYPE type, UINT primitiveCount, GLenum* mode, uint32_t* count)
{
    const uint64_t primitives = primitiveCount;
    uint64_t vertices = 0;
    switch (type) {
    case D3DPT_POINTLIST:
        *mode = GL_POINTS;
        vertices = primitives;
        break;
    case D3DPT_LINELIST:
        *mode = GL_LINES;
        vertices = 2 * primitives;
        break;
    case D3DPT_LINESTRIP:
        *mode = GL_LINE_STRIP;
        vertices = primitives + 1;
        break;
    case D3DPT_TRIANGLELIST:
        *mode = GL_TRIANGLES;
        vertices = 3 * primitives;
        break;
    case D3DPT_TRIANGLESTRIP:
        *mode = GL_TRIANGLE_STRIP;
        vertices = primitives + 2;
        break;
    case D3DPT_TRIANGLEFAN:
        *mode = GL_TRIANGLE_FAN;
        vertices = primitives + 2;
        break;
    default:
        return false;
    }
    if (vertices > static_cast<uint64_t>(std::numeric_limits<GLsizei>::max()))
        return false;
    *count = static_cast<uint32_t>(vertices);
    return true;
}

struct GenericAttribFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};

// How a declaration element type reaches a generic attribute; false for the
// types GL is not given (13 and above).
bool GenericFormatOf(BYTE declarationType, GenericAttribFormat* format)
{
    switch (declarationType) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_FLOAT4:
        *format = {static_cast<GLint>(declarationType - D3DDECLTYPE_FLOAT1 + 1), GL_FLOAT, GL_FALSE};
        return true;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4N:
        // Vertex colours are the bytes red, green, blue, alpha in memory.
        *format = {4, GL_UNSIGNED_BYTE, GL_TRUE};
        return true;
    case D3DDECLTYPE_UBYTE4:
        *format = {4, GL_UNSIGNED_BYTE, GL_FALSE};
        return true;
    case D3DDECLTYPE_SHORT2:
        *format = {2, GL_SHORT, GL_FALSE};
        return true;
    case D3DDECLTYPE_SHORT4:
        *format = {4, GL_SHORT, GL_FALSE};
        return true;
    case D3DDECLTYPE_SHORT2N:
        *format = {2, GL_SHORT, GL_TRUE};
        return true;
    case D3DDECLTYPE_SHORT4N:
        *format = {4, GL_SHORT, GL_TRUE};
        return true;
    case D3DDECLTYPE_USHORT2N:
        *format = {2, GL_UNSIGNED_SHORT, GL_TRUE};
        return true;
    case D3DDECLTYPE_USHORT4N:
        *format = {4, GL_UNSIGNED_SHORT, GL_TRUE};
        return true;
    default:
        return false;
    }
}

IDirect3DVertexBuffer_Mac* VertexBufferOf(IDirect3DVertexBuffer9* buffer)
{
    return buffer ? dynamic_cast<IDirect3DVertexBuffer_Mac*>(buffer) : nullptr;
}

void SwitchClientArray(GLenum array, bool on)
{
    if (on)
        glEnableClientState(array);
    else
        glDisableClientState(array);
}

// Binds the stream's buffer object as GL_ARRAY_BUFFER, or none for a buffer
// that has only its system copy.
void BindArrayBuffer(const IDirect3DDevice_Mac& device, const IDirect3DVertexBuffer_Mac* buffer)
{
    if (buffer->glBuffer != 0)
        glBindBufferARB(GL_ARRAY_BUFFER, buffer->glBuffer);
    else if (device.useVBO)
        glBindBufferARB(GL_ARRAY_BUFFER, 0);
}

// Where vertex baseVertex of the stream starts: an offset into the buffer
// object, or an address in the system copy (which also takes the stream
// offset). Kept as an integer, since GL takes buffer offsets as pointers.
uintptr_t StreamBase(const IDirect3DDevice_Mac& device, uint32_t stream, const IDirect3DVertexBuffer_Mac* buffer,
                     int32_t baseVertex)
{
    const int64_t firstByte = static_cast<int64_t>(device.streamStride[stream]) * baseVertex;
    uintptr_t base = static_cast<uintptr_t>(firstByte);
    if (buffer->glBuffer == 0)
        base += reinterpret_cast<uintptr_t>(buffer->systemCopy) + device.streamOffset[stream];
    return base;
}

const GLvoid* AsPointer(uintptr_t value)
{
    return reinterpret_cast<const GLvoid*>(value);
}

// The colour untransformed vertices without a diffuse colour take: with
// lighting and vertex colours on, the first material colour (diffuse,
// ambient, emissive, specular) whose source is the vertex colour; else white.
void CurrentColourOf(const IDirect3DDevice_Mac& device, GLfloat colour[4])
{
    const auto stateOf = [&device](uint32_t state) {
        const auto found = device.renderStates.find(state);
        return found == device.renderStates.end() ? 0u : found->second;
    };
    colour[0] = colour[1] = colour[2] = colour[3] = 1.0f;
    if (!device.renderStateMirror.lightingEnable || stateOf(D3DRS_COLORVERTEX) == 0)
        return;
    const struct {
        uint32_t state;
        const D3DCOLORVALUE* value;
    } sources[] = {
        {D3DRS_DIFFUSEMATERIALSOURCE, &device.material.Diffuse},
        {D3DRS_AMBIENTMATERIALSOURCE, &device.material.Ambient},
        {D3DRS_EMISSIVEMATERIALSOURCE, &device.material.Emissive},
        {D3DRS_SPECULARMATERIALSOURCE, &device.material.Specular},
    };
    for (const auto& source : sources) {
        if (stateOf(source.state) == D3DMCS_COLOR1) {
            colour[0] = source.value->r;
            colour[1] = source.value->g;
            colour[2] = source.value->b;
            colour[3] = source.value->a;
            return;
        }
    }
}

// For BindVertexArrays: the elements of the draw's declaration as the
// vertex program's generic attributes, found through its input bindings.
void BindShaderAttributes(IDirect3DDevice_Mac& device, const IDirect3DVertexShader_Mac& shader,
                          const IDirect3DVertexDeclaration_Mac& declaration,
                          IDirect3DVertexBuffer_Mac* const buffers[2], int32_t baseVertex)
{
    bool used[kGenericAttributes] = {};
    for (const D3DVERTEXELEMENT9& element : declaration.elements) {
        if (element.Stream == 0xFF)
            break;
        if (element.Stream > 1 || !buffers[element.Stream])
            continue;
        GenericAttribFormat format{};
        if (!GenericFormatOf(element.Type, &format))
            continue;
        const auto binding = shader.inputBindings.find(ShaderAttribBinding{element.Usage, element.UsageIndex, 0});
        // A program text may name an attribute GL does not have; it stays
        // unbound rather than reaching past the attribute table.
        if (binding == shader.inputBindings.end() || binding->reg >= kGenericAttributes)
            continue;
        const uint32_t attribute = binding->reg;
        used[attribute] = true;
        const IDirect3DVertexBuffer_Mac* const buffer = buffers[element.Stream];
        const GLsizei stride = static_cast<GLsizei>(device.streamStride[element.Stream]);
        BindArrayBuffer(device, buffer);
        const GLvoid* const pointer =
            AsPointer(StreamBase(device, element.Stream, buffer, baseVertex) + element.Offset);
        glVertexAttribPointerARB(attribute, format.size, format.type, format.normalized, stride, pointer);
        if (attribute == 0 && buffer->aliasPosition) {
            glVertexPointer(format.size, format.type, stride, pointer);
            glEnableClientState(GL_VERTEX_ARRAY);
        }
    }
    for (uint32_t attribute = 0; attribute < kGenericAttributes; ++attribute) {
        if (used[attribute])
            glEnableVertexAttribArrayARB(attribute);
        else
            glDisableVertexAttribArrayARB(attribute);
    }
}

// For BindVertexArrays: which stream gives each fixed-function
// attribute, then the arrays. Answers whether the vertices are transformed.
bool BindFixedFunctionArrays(IDirect3DDevice_Mac& device, IDirect3DVertexBuffer_Mac* const buffers[2],
                             int32_t baseVertex)
{
    const uint32_t units = std::min(device.textureUnitCount, kTextureStages);
    uintptr_t bases[2] = {};
    std::fill(std::begin(device.attribStream), std::end(device.attribStream), -1);
    for (uint32_t stream = 0; stream < 2; ++stream) {
        const IDirect3DVertexBuffer_Mac* const buffer = buffers[stream];
        if (!buffer)
            continue;
        bases[stream] = StreamBase(device, stream, buffer, baseVertex);
        const VertexStreamLayout& layout = buffer->layout;
        const int32_t offsets[] = {layout.position, layout.pretransformedPosition, layout.normal, layout.diffuse,
                                   layout.specular};
        // Stream 1 wins over stream 0.
        for (uint32_t attribute = 0; attribute < kAttribTexCoord0; ++attribute) {
            if (offsets[attribute] >= 0)
                device.attribStream[attribute] = static_cast<int32_t>(stream);
        }
        for (uint32_t unit = 0; unit < units; ++unit) {
            const uint32_t set = device.stageTexCoordSet[unit];
            if (set < 8 && layout.texCoord[set] >= 0)
                device.attribStream[kAttribTexCoord0 + unit] = static_cast<int32_t>(stream);
        }
    }
    const bool pretransformed = device.attribStream[kAttribPretransformed] >= 0;
    if (!pretransformed)
        device.shaderArraysBound = 0;

    // The array of an attribute, when the vertices are not transformed and a
    // stream gives it: binds that stream's buffer and answers the pointer.
    const auto arrayOf = [&](uint32_t attribute, int32_t VertexStreamLayout::*field, const GLvoid** pointer,
                             GLsizei* stride) {
        const int32_t stream = device.attribStream[attribute];
        if (pretransformed || stream < 0)
            return false;
        const IDirect3DVertexBuffer_Mac* const buffer = buffers[stream];
        BindArrayBuffer(device, buffer);
        *pointer = AsPointer(bases[stream] + static_cast<uintptr_t>(buffer->layout.*field));
        *stride = static_cast<GLsizei>(device.streamStride[stream]);
        return true;
    };
    const GLvoid* pointer = nullptr;
    GLsizei stride = 0;

    const bool position = arrayOf(kAttribPosition, &VertexStreamLayout::position, &pointer, &stride);
    if (position)
        glVertexPointer(3, GL_FLOAT, stride, pointer);
    SwitchClientArray(GL_VERTEX_ARRAY, position);

    const bool normal = arrayOf(kAttribNormal, &VertexStreamLayout::normal, &pointer, &stride);
    if (normal)
        glNormalPointer(GL_FLOAT, stride, pointer);
    SwitchClientArray(GL_NORMAL_ARRAY, normal);

    const bool diffuse = arrayOf(kAttribDiffuse, &VertexStreamLayout::diffuse, &pointer, &stride);
    if (diffuse) {
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, pointer);
        glEnableClientState(GL_COLOR_ARRAY);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        GLfloat colour[4];
        CurrentColourOf(device, colour);
        glColor4fv(colour);
    }

    const bool specular = arrayOf(kAttribSpecular, &VertexStreamLayout::specular, &pointer, &stride);
    if (specular) {
        glSecondaryColorPointer(3, GL_UNSIGNED_BYTE, stride, pointer);
        glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
    } else {
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        glSecondaryColor3f(0.0f, 0.0f, 0.0f);
    }

    for (uint32_t unit = 0; unit < units; ++unit) {
        const int32_t stream = device.attribStream[kAttribTexCoord0 + unit];
        if (!pretransformed && stream >= 0) {
            const IDirect3DVertexBuffer_Mac* const buffer = buffers[stream];
            const uint32_t set = device.stageTexCoordSet[unit];
            BindArrayBuffer(device, buffer);
            device.SelectTextureUnit(unit);
            glTexCoordPointer(buffer->layout.texCoordCount[set], GL_FLOAT,
                              static_cast<GLsizei>(device.streamStride[stream]),
                              AsPointer(bases[stream] + static_cast<uintptr_t>(buffer->layout.texCoord[set])));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        } else if (device.stageActive[unit]) {
            device.SelectTextureUnit(unit);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoord4f(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    return pretransformed;
}

float ReadFloat(const uint8_t* bytes)
{
    float value = 0.0f;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

} // namespace

// ---- The per-draw set-up -----------------------------------------------------------------

bool IDirect3DDevice_Mac::InputIsPretransformed() const
{
    if (vertexDeclaration) {
        const auto* declaration = dynamic_cast<const IDirect3DVertexDeclaration_Mac*>(vertexDeclaration);
        return declaration && declaration->hasTransformedPosition;
    }
    if (fvf != 0)
        return (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    const IDirect3DVertexBuffer_Mac* const buffer = VertexBufferOf(streamBuffer[0]);
    return buffer && buffer->vertexDeclaration && buffer->vertexDeclaration->hasTransformedPosition;
}

void IDirect3DDevice_Mac::PrepareDrawState()
{
    // The texture stages.
    SetUpTextureStages();
    // GL lighting lights only untransformed fixed-function vertices.
    const bool lighting =
        renderStateMirror.lightingEnable && !vertexShader && !pixelShader && !InputIsPretransformed();
    if (lighting != (renderStateMirror.glLightingOn != 0)) {
        if (lighting)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
        renderStateMirror.glLightingOn = lighting ? 1 : 0;
    }
    // The vertex constants changed since the last draw.
    if (vertexShader)
        UploadDirtyVSConstants();
}

HRESULT IDirect3DDevice_Mac::BindVertexArrays(int32_t baseVertex, bool* pretransformed)
{
    // Each stream's layout for the FVF or the declaration.
    IDirect3DVertexDeclaration_Mac* const declaration =
        vertexDeclaration ? dynamic_cast<IDirect3DVertexDeclaration_Mac*>(vertexDeclaration) : nullptr;
    IDirect3DVertexBuffer_Mac* buffers[2] = {};
    const IDirect3DVertexDeclaration_Mac* drawDeclaration = nullptr;
    for (uint32_t stream = 0; stream < 2; ++stream) {
        buffers[stream] = VertexBufferOf(streamBuffer[stream]);
        if (!buffers[stream])
            continue;
        if (buffers[stream]->UpdateLayout(fvf, declaration, stream))
            arraysDirty = 1;
        if (buffers[stream]->vertexDeclaration)
            drawDeclaration = buffers[stream]->vertexDeclaration;
    }
    if (arraysDirty) {
        arraysDirty = 0;
        shaderArraysBound = 0;
    }
    // Nothing to draw from.
    if (!drawDeclaration)
        return D3DERR_INVALIDCALL;

    // A vertex program keeps its attributes until something changes.
    const IDirect3DVertexShader_Mac* const shader =
        vertexShader ? dynamic_cast<const IDirect3DVertexShader_Mac*>(vertexShader) : nullptr;
    if (shader) {
        *pretransformed = false;
        if (shaderArraysBound)
            return D3D_OK;
        shaderArraysBound = 1;
        BindShaderAttributes(*this, *shader, *drawDeclaration, buffers, baseVertex);
        return D3D_OK;
    }
    // The fixed-function arrays, on every draw.
    *pretransformed = BindFixedFunctionArrays(*this, buffers, baseVertex);
    return D3D_OK;
}

void IDirect3DDevice_Mac::SetPretransformedMode(bool on)
{
    uint8_t& mode = pretransformedMode[context];
    if ((mode != 0) == on)
        return;
    mode = on ? 1 : 0;
    glMatrixMode(GL_MODELVIEW);
    if (on) {
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadMatrixf(&windowOrtho.m[0][0]);
    } else {
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
    }
    glMatrixMode(GL_MODELVIEW);
}

// ---- Transformed vertices ------------------------------------------------------------------

HRESULT IDirect3DDevice_Mac::DrawPretransformed(GLenum mode, uint32_t count, int64_t firstVertex,
                                                const uint16_t* indices, int64_t lockVertex, uint32_t vertexCount)
{
    const uint32_t units = std::min(textureUnitCount, kTextureStages);
    // What each attribute reads of a vertex, in bytes from its offset.
    const auto bytesRead = [this](uint32_t attribute, const VertexStreamLayout& layout, uint32_t unit) -> int64_t {
        switch (attribute) {
        case kAttribPretransformed:
            return layout.pretransformedPosition + 16;
        case kAttribNormal:
            return layout.normal + 12;
        case kAttribDiffuse:
        case kAttribSpecular:
            return (attribute == kAttribDiffuse ? layout.diffuse : layout.specular) + 4;
        default: {
            const uint32_t set = stageTexCoordSet[unit];
            return layout.texCoord[set] + 4 * std::min<int64_t>(std::max(layout.texCoordCount[set], 1), 2);
        }
        }
    };

    // Each stream that gives an attribute is locked once, read-only, over the
    // vertices the draw uses; the reads of its last vertex must stay inside
    // the buffer.
    IDirect3DVertexBuffer_Mac* locked[2] = {};
    const uint8_t* data[2] = {};
    HRESULT result = D3D_OK;
    for (uint32_t stream = 0; stream < 2 && SUCCEEDED(result); ++stream) {
        IDirect3DVertexBuffer_Mac* const buffer = VertexBufferOf(streamBuffer[stream]);
        int64_t furthest = 0;
        for (uint32_t attribute = kAttribPretransformed; attribute < kAttribTexCoord0 + units; ++attribute) {
            if (attribStream[attribute] != static_cast<int32_t>(stream))
                continue;
            const uint32_t unit = attribute >= kAttribTexCoord0 ? attribute - kAttribTexCoord0 : 0;
            furthest = std::max(furthest, bytesRead(attribute, buffer->layout, unit));
        }
        if (furthest == 0)
            continue;
        const uint64_t stride = streamStride[stream];
        const uint64_t lockOffset = stride * static_cast<uint64_t>(lockVertex);
        const uint64_t lockSize = stride * vertexCount;
        const uint64_t lastRead = lockOffset + stride * (vertexCount - 1) + static_cast<uint64_t>(furthest);
        void* pointer = nullptr;
        if (lockVertex < 0 || vertexCount == 0 || lastRead > buffer->length ||
            lockOffset + lockSize > buffer->length ||
            FAILED(buffer->Lock(static_cast<UINT>(lockOffset), static_cast<UINT>(lockSize), &pointer,
                                D3DLOCK_READONLY))) {
            result = D3DERR_INVALIDCALL;
            break;
        }
        locked[stream] = buffer;
        data[stream] = static_cast<const uint8_t*>(pointer);
    }

    if (SUCCEEDED(result)) {
        // A vertex's attribute: its bytes in the locked range of its stream.
        const auto attributeBytes = [&](uint32_t attribute, int64_t vertex, int32_t offset) {
            const uint32_t stream = static_cast<uint32_t>(attribStream[attribute]);
            return data[stream] + static_cast<size_t>(vertex - lockVertex) * streamStride[stream] +
                   static_cast<size_t>(offset);
        };
        const auto layoutOf = [&](uint32_t attribute) -> const VertexStreamLayout& {
            return VertexBufferOf(streamBuffer[attribStream[attribute]])->layout;
        };
        glBegin(mode);
        for (uint32_t n = 0; n < count; ++n) {
            const int64_t vertex = firstVertex + (indices ? int64_t{indices[n]} : int64_t{n});
            if (attribStream[kAttribNormal] >= 0) {
                GLfloat normal[3];
                std::memcpy(normal, attributeBytes(kAttribNormal, vertex, layoutOf(kAttribNormal).normal),
                            sizeof(normal));
                glNormal3fv(normal);
            }
            if (attribStream[kAttribDiffuse] >= 0)
                glColor4ubv(attributeBytes(kAttribDiffuse, vertex, layoutOf(kAttribDiffuse).diffuse));
            if (attribStream[kAttribSpecular] >= 0)
                glSecondaryColor3ubv(attributeBytes(kAttribSpecular, vertex, layoutOf(kAttribSpecular).specular));
            const uint8_t* const position = attributeBytes(
                kAttribPretransformed, vertex, layoutOf(kAttribPretransformed).pretransformedPosition);
            // The fourth value is the reciprocal of w: coordinates carry it
            // so that GL's division by q undoes it.
            const float w = ReadFloat(position + 12);
            for (uint32_t unit = 0; unit < units; ++unit) {
                const uint32_t attribute = kAttribTexCoord0 + unit;
                if (attribStream[attribute] < 0)
                    continue;
                const VertexStreamLayout& layout = layoutOf(attribute);
                const uint32_t set = stageTexCoordSet[unit];
                const uint8_t* const coordinates = attributeBytes(attribute, vertex, layout.texCoord[set]);
                const float s = ReadFloat(coordinates);
                const float t = layout.texCoordCount[set] >= 2 ? ReadFloat(coordinates + 4) : 0.0f;
                glMultiTexCoord4fARB(GL_TEXTURE0 + unit, s * w, t * w, 0.0f, w);
            }
            // Direct3D's depth grows away from the viewer, the window
            // projection's towards it.
            glVertex3f(ReadFloat(position), ReadFloat(position + 4), -ReadFloat(position + 8));
        }
        glEnd();
    }
    for (IDirect3DVertexBuffer_Mac* buffer : locked) {
        if (buffer)
            buffer->Unlock();
    }
    return result;
}

// ---- Draws ------------------------------------------------------------------------------

HRESULT IDirect3DDevice_Mac::DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount)
{
    // Nothing to draw.
    if (primitiveCount == 0)
        return D3D_OK;
    // The first vertex goes into the array pointers, which take it signed.
    if (startVertex > static_cast<UINT>(std::numeric_limits<int32_t>::max()))
        return D3DERR_INVALIDCALL;
    // The arrays move with the first vertex.
    const int32_t firstVertex = static_cast<int32_t>(startVertex);
    if (firstVertex != arrayBaseVertex) {
        arraysDirty = 1;
        arrayBaseVertex = firstVertex;
    }
    // State and arrays.
    PrepareDrawState();
    bool pretransformed = false;
    const HRESULT bound = BindVertexArrays(firstVertex, &pretransformed);
    if (FAILED(bound))
        return bound;
    // Indices, if any, come from memory.
    if (useVBO)
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The primitives.
    GLenum mode = 0;
    uint32_t count = 0;
    if (!PrimitiveOf(primitiveType, primitiveCount, &mode, &count))
        return D3DERR_INVALIDCALL;
    // The draw; the first vertex is already in the pointers.
    SetPretransformedMode(pretransformed);
    if (pretransformed)
        return DrawPretransformed(mode, count, firstVertex, nullptr, firstVertex, count);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex,
                                                  UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                                  UINT primitiveCount)
{
    // 16-bit indices only.
    if (!indexBuffer || numVertices == 0 || indexBuffer->format != D3DFMT_INDEX16)
        return D3DERR_INVALIDCALL;
    GLenum mode = 0;
    uint32_t count = 0;
    if (!PrimitiveOf(primitiveType, primitiveCount, &mode, &count))
        return D3DERR_INVALIDCALL;
    // The indices drawn must lie inside the index buffer, and the vertex
    // range must be one GL can name.
    if ((uint64_t{startIndex} + count) * sizeof(uint16_t) > indexBuffer->length ||
        uint64_t{minVertexIndex} + numVertices > uint64_t{std::numeric_limits<uint32_t>::max()} + 1)
        return D3DERR_INVALIDCALL;

    // State and arrays.
    if (baseVertexIndex != arrayBaseVertex) {
        arraysDirty = 1;
        arrayBaseVertex = baseVertexIndex;
    }
    PrepareDrawState();
    bool pretransformed = false;
    const HRESULT bound = BindVertexArrays(baseVertexIndex, &pretransformed);
    if (FAILED(bound))
        return bound;

    // The indices, from the index buffer's memory.
    const uint16_t* const indices = reinterpret_cast<const uint16_t*>(indexBuffer->memory) + startIndex;
    if (pretransformed) {
        // Transformed vertices are read from the locked range on the
        // processor: an index outside it would read outside the buffer.
        for (uint32_t n = 0; n < count; ++n) {
            if (indices[n] < minVertexIndex || indices[n] - uint64_t{minVertexIndex} >= numVertices)
                return D3DERR_INVALIDCALL;
        }
    } else if (useVBO) {
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    // The draw.
    SetPretransformedMode(pretransformed);
    if (pretransformed)
        return DrawPretransformed(mode, count, baseVertexIndex, indices, int64_t{baseVertexIndex} + minVertexIndex,
                                  numVertices);
    if (minVertexIndex != 0)
        glDrawRangeElements(mode, minVertexIndex, minVertexIndex + numVertices - 1, static_cast<GLsizei>(count),
                            GL_UNSIGNED_SHORT, indices);
    else
        glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, indices);
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                                             const void* vertexStreamZeroData, UINT vertexStreamZeroStride)
{
    GLenum mode = 0;
    uint32_t count = 0;
    if (!PrimitiveOf(primitiveType, primitiveCount, &mode, &count))
        return D3DERR_INVALIDCALL;
    const uint64_t bytes = uint64_t{count} * vertexStreamZeroStride;
    if (bytes > std::numeric_limits<UINT>::max() || (!vertexStreamZeroData && bytes != 0))
        return D3DERR_INVALIDCALL;

    IDirect3DVertexBuffer9* buffer = nullptr;
    HRESULT result = CreateVertexBuffer(static_cast<UINT>(bytes), 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr);
    void* data = nullptr;
    if (SUCCEEDED(result))
        result = buffer->Lock(0, 0, &data, 0);
    if (SUCCEEDED(result)) {
        if (bytes != 0)
            std::memcpy(data, vertexStreamZeroData, static_cast<size_t>(bytes));
        result = buffer->Unlock();
    }
    if (SUCCEEDED(result))
        result = SetStreamSource(0, buffer, 0, vertexStreamZeroStride);
    if (SUCCEEDED(result))
        result = DrawPrimitive(primitiveType, 0, primitiveCount);
    SetStreamSource(0, nullptr, 0, 0);
    if (buffer)
        buffer->Release();
    return result;
}

HRESULT IDirect3DDevice_Mac::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT minVertexIndex,
                                                    UINT numVertices, UINT primitiveCount, const void* indexData,
                                                    D3DFORMAT indexDataFormat, const void* vertexStreamZeroData,
                                                    UINT vertexStreamZeroStride)
{
    GLenum mode = 0;
    uint32_t count = 0;
    if (indexDataFormat != D3DFMT_INDEX16 || !PrimitiveOf(primitiveType, primitiveCount, &mode, &count))
        return D3DERR_INVALIDCALL;
    const uint64_t stride = vertexStreamZeroStride;
    const uint64_t vertexBytes = stride * (uint64_t{minVertexIndex} + numVertices);
    const uint64_t usedOffset = stride * minVertexIndex;
    const uint64_t usedBytes = stride * numVertices;
    const uint64_t indexBytes = uint64_t{count} * sizeof(uint16_t);
    if (vertexBytes > std::numeric_limits<UINT>::max() || indexBytes > std::numeric_limits<UINT>::max() ||
        (!vertexStreamZeroData && usedBytes != 0) || (!indexData && indexBytes != 0))
        return D3DERR_INVALIDCALL;

    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    HRESULT result = CreateVertexBuffer(static_cast<UINT>(vertexBytes), 0, 0, D3DPOOL_DEFAULT, &vertices, nullptr);
    void* data = nullptr;
    // Only the vertices the indices may use are copied, to where they lie.
    if (SUCCEEDED(result))
        result = vertices->Lock(static_cast<UINT>(usedOffset), static_cast<UINT>(usedBytes), &data, 0);
    if (SUCCEEDED(result)) {
        if (usedBytes != 0)
            std::memcpy(data, static_cast<const uint8_t*>(vertexStreamZeroData) + usedOffset,
                        static_cast<size_t>(usedBytes));
        result = vertices->Unlock();
    }
    if (SUCCEEDED(result))
        result = CreateIndexBuffer(static_cast<UINT>(indexBytes), 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices,
                                   nullptr);
    if (SUCCEEDED(result))
        result = indices->Lock(0, 0, &data, 0);
    if (SUCCEEDED(result)) {
        if (indexBytes != 0)
            std::memcpy(data, indexData, static_cast<size_t>(indexBytes));
        result = indices->Unlock();
    }
    if (SUCCEEDED(result))
        result = SetIndices(indices);
    if (SUCCEEDED(result))
        result = SetStreamSource(0, vertices, 0, vertexStreamZeroStride);
    if (SUCCEEDED(result))
        result = DrawIndexedPrimitive(primitiveType, 0, minVertexIndex, numVertices, 0, primitiveCount);
    SetIndices(nullptr);
    SetStreamSource(0, nullptr, 0, 0);
    if (indices)
        indices->Release();
    if (vertices)
        vertices->Release();
    return result;
}
