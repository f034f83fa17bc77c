// Draws: a frame through a vertex program, transformed vertices drawn one by
// one, textured fixed-function geometry, the GL draw each call makes, the
// checks of indexed draws, the stream and shader setters and the shader
// constants.

#include "mac/d3d9/Buffers_Mac.h"
#include "mac/d3d9/ShaderObjects_Mac.h"
#include "mac/d3d9/tests/D3D9TestSupport.h"
#include "mac/d3d9/tests/ShaderTokenBuilders.h"

#include <cstring>

namespace nD3D9Test {

namespace {

constexpr UINT kWidth = 64;
constexpr UINT kHeight = 48;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kRed = 0xFFFF0000;

// A transformed vertex with a diffuse colour (bytes red, green, blue, alpha).
struct ScreenVertex {
    float x, y, z, rhw;
    uint8_t colour[4];
};
constexpr DWORD kScreenFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// The quad from (16, 12) to (48, 36) as a strip, in red.
const ScreenVertex kQuad[4] = {
    {16, 12, 0.5f, 1, {0xFF, 0, 0, 0xFF}},
    {48, 12, 0.5f, 1, {0xFF, 0, 0, 0xFF}},
    {16, 36, 0.5f, 1, {0xFF, 0, 0, 0xFF}},
    {48, 36, 0.5f, 1, {0xFF, 0, 0, 0xFF}},
};

D3DMATRIX Identity()
{
    D3DMATRIX matrix{};
    for (int index = 0; index < 4; ++index)
        matrix.m[index][index] = 1.0f;
    return matrix;
}

class DrawTest : public D3D9Test {
protected:
    void SetUp() override
    {
        D3D9Test::SetUp();
        ASSERT_EQ(MakeDevice(Windowed(kWidth, kHeight)), D3D_OK);
    }

    void TearDown() override
    {
        if (Device()) {
            Device()->SetStreamSource(0, nullptr, 0, 0);
            Device()->SetStreamSource(1, nullptr, 0, 0);
            Device()->SetIndices(nullptr);
            Device()->SetTexture(0, nullptr);
        }
        mIndices.Reset();
        mVertices.Reset();
        mTexture.Reset();
        D3D9Test::TearDown();
    }

    // A vertex buffer holding bytes, set as stream 0 with stride.
    void SetVertices(const void* bytes, UINT length, UINT stride, D3DPOOL pool = D3DPOOL_MANAGED)
    {
        ASSERT_EQ(Device()->CreateVertexBuffer(length, 0, 0, pool, mVertices.Out(), nullptr), D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(mVertices->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, bytes, length);
        ASSERT_EQ(mVertices->Unlock(), D3D_OK);
        ASSERT_EQ(Device()->SetStreamSource(0, mVertices.Get(), 0, stride), D3D_OK);
    }

    void SetIndices(const std::vector<uint16_t>& indices, D3DFORMAT format = D3DFMT_INDEX16)
    {
        const UINT length = static_cast<UINT>(indices.size() * sizeof(uint16_t));
        ASSERT_EQ(Device()->CreateIndexBuffer(length, 0, format, D3DPOOL_MANAGED, mIndices.Out(), nullptr), D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(mIndices->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, indices.data(), length);
        ASSERT_EQ(mIndices->Unlock(), D3D_OK);
        ASSERT_EQ(Device()->SetIndices(mIndices.Get()), D3D_OK);
    }

    std::vector<uint32_t> Pixels() { return ReadBackBuffer(kWidth, kHeight); }

    static uint32_t At(const std::vector<uint32_t>& pixels, UINT x, UINT y) { return pixels[y * kWidth + x]; }

    // The pixels of the colour inside [left, right) x [top, bottom) and
    // nowhere else.
    static void ExpectRectangle(const std::vector<uint32_t>& pixels, UINT left, UINT top, UINT right, UINT bottom,
                                uint32_t inside, uint32_t outside)
    {
        int wrong = 0;
        for (UINT y = 0; y < kHeight; ++y) {
            for (UINT x = 0; x < kWidth; ++x) {
                const bool in = x >= left && x < right && y >= top && y < bottom;
                wrong += At(pixels, x, y) != (in ? inside : outside) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(At(pixels, left, top), inside);
        EXPECT_EQ(At(pixels, right - 1, bottom - 1), inside);
        EXPECT_EQ(At(pixels, right, bottom), outside);
    }

    Held<IDirect3DVertexBuffer9> mVertices;
    Held<IDirect3DIndexBuffer9> mIndices;
    Held<IDirect3DTexture9> mTexture;
};

TEST_F(DrawTest, FirstFrameThroughAVertexProgram)
{
    const std::vector<DWORD> tokens = PositionColourShader();
    Held<IDirect3DVertexShader9> shader;
    ASSERT_EQ(Device()->CreateVertexShader(tokens.data(), shader.Out()), D3D_OK);
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    Held<IDirect3DVertexDeclaration9> declaration;
    ASSERT_EQ(Device()->CreateVertexDeclaration(elements, declaration.Out()), D3D_OK);

    struct Vertex {
        float x, y, z;
        uint8_t colour[4];
    };
    static_assert(sizeof(Vertex) == 16, "three floats and four colour bytes");
    const Vertex triangle[3] = {
        {-0.5f, -0.5f, 0.5f, {0xFF, 0, 0, 0xFF}},
        {0.5f, -0.5f, 0.5f, {0xFF, 0, 0, 0xFF}},
        {0.0f, 0.5f, 0.5f, {0xFF, 0, 0, 0xFF}},
    };
    SetVertices(triangle, sizeof(triangle), sizeof(Vertex));
    ASSERT_EQ(Device()->SetVertexDeclaration(declaration.Get()), D3D_OK);
    ASSERT_EQ(Device()->SetVertexShader(shader.Get()), D3D_OK);
    const D3DMATRIX identity = Identity();
    ASSERT_EQ(Device()->SetVertexShaderConstantF(0, &identity.m[0][0], 4), D3D_OK);

    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FFFF, 1.0f, 0), D3D_OK);
    GLCallCounter calls;
    ASSERT_EQ(Device()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    EXPECT_EQ(calls.Count("glVertexAttribPointerARB"), 2);
    // The first draw sends every constant: all of them were marked when the
    // device was made.
    EXPECT_EQ(calls.Count("glProgramEnvParameter4fvARB"), static_cast<int>(Record()->vsConstantLimit));
    const std::vector<uint32_t> pixels = Pixels();
    EXPECT_EQ(At(pixels, 32, 24), kRed);
    EXPECT_EQ(At(pixels, 2, 2), kBlue);

    // Nothing changed: the attributes stay bound and no constant is sent.
    calls.Clear();
    ASSERT_EQ(Device()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    EXPECT_EQ(calls.Count("glVertexAttribPointerARB"), 0);
    EXPECT_EQ(calls.Count("glProgramEnvParameter4fvARB"), 0);
    EXPECT_EQ(calls.Count("glDrawArrays"), 1);
    // A changed stream binds them again.
    ASSERT_EQ(Device()->SetStreamSource(0, mVertices.Get(), 16, sizeof(Vertex)), D3D_OK);
    calls.Clear();
    ASSERT_EQ(Device()->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3D_OK);
    EXPECT_EQ(calls.Count("glVertexAttribPointerARB"), 2);

    ASSERT_EQ(Device()->SetVertexShader(nullptr), D3D_OK);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
}

TEST_F(DrawTest, AttributesGLDoesNotHaveStayUnbound)
{
    // The colour is named as attribute 20, past GL's sixteen.
    const char program[] = "!!ARBvp1.0\n"
                           "#pragma dcl_position0 0\n"
                           "#pragma dcl_color0 20\n"
                           "MOV result.position, vertex.attrib[0];\n"
                           "END\n";
    Held<IDirect3DVertexShader9> shader;
    ASSERT_EQ(Device()->CreateVertexShader(reinterpret_cast<const DWORD*>(program), shader.Out()), D3D_OK);
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    Held<IDirect3DVertexDeclaration9> declaration;
    ASSERT_EQ(Device()->CreateVertexDeclaration(elements, declaration.Out()), D3D_OK);
    const float vertex[4] = {0, 0, 0, 0};
    SetVertices(vertex, sizeof(vertex), sizeof(vertex));
    Device()->SetVertexDeclaration(declaration.Get());
    Device()->SetVertexShader(shader.Get());
    GLCallCounter calls;
    ASSERT_EQ(Device()->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3D_OK);
    EXPECT_EQ(calls.Count("glVertexAttribPointerARB"), 1);
    Device()->SetVertexShader(nullptr);
}

TEST_F(DrawTest, TransformedQuadCoversItsPixelsUpright)
{
    ASSERT_EQ(Device()->SetFVF(kScreenFVF), D3D_OK);
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FFFF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof(ScreenVertex)), D3D_OK);
    const std::vector<uint32_t> drawn = Pixels();
    ExpectRectangle(drawn, 16, 12, 48, 36, kRed, kBlue);
    // The temporary buffer is gone from stream 0.
    Held<IDirect3DVertexBuffer9> stream;
    UINT offset = 1;
    UINT stride = 1;
    ASSERT_EQ(Device()->GetStreamSource(0, stream.Out(), &offset, &stride), D3D_OK);
    EXPECT_EQ(stream.Get(), nullptr);

    // An index past the vertices given is refused before anything is drawn.
    ScreenVertex green[4];
    std::memcpy(green, kQuad, sizeof(green));
    for (ScreenVertex& vertex : green) {
        vertex.colour[0] = 0;
        vertex.colour[1] = 0xFF;
    }
    const uint16_t indices[4] = {0, 1, 2, 7};
    EXPECT_EQ(Device()->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, 4, 2, indices, D3DFMT_INDEX16, green,
                                               sizeof(ScreenVertex)),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(Pixels(), drawn);
    EXPECT_EQ(Device()->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, 4, 2, indices, D3DFMT_INDEX32, green,
                                               sizeof(ScreenVertex)),
              D3DERR_INVALIDCALL);

    // In range, the same quad is drawn through the indices.
    const uint16_t good[4] = {0, 1, 2, 3};
    ASSERT_EQ(Device()->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, 4, 2, good, D3DFMT_INDEX16, green,
                                               sizeof(ScreenVertex)),
              D3D_OK);
    ExpectRectangle(Pixels(), 16, 12, 48, 36, 0xFF00FF00, kBlue);
}

TEST_F(DrawTest, TransformedVerticesCarryTheirWInTextureCoordinates)
{
    struct Vertex {
        float x, y, z, rhw;
        float u, v;
    };
    const Vertex point = {10, 10, 0.25f, 0.5f, 1.0f, 2.0f};
    ASSERT_EQ(Device()->SetFVF(D3DFVF_XYZRHW | (1 << D3DFVF_TEXCOUNT_SHIFT)), D3D_OK);
    ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof(point)), D3D_OK);
    Record()->SelectTextureUnit(0);
    GLfloat coordinates[4] = {};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coordinates);
    EXPECT_FLOAT_EQ(coordinates[0], 0.5f);
    EXPECT_FLOAT_EQ(coordinates[1], 1.0f);
    EXPECT_FLOAT_EQ(coordinates[2], 0.0f);
    EXPECT_FLOAT_EQ(coordinates[3], 0.5f);
}

TEST_F(DrawTest, TransformedDepthKeepsItsOrder)
{
    // Depth cleared to 0.7, nearer passes: a quad at depth 0.3 is drawn over
    // it, one at 0.9 is not, whatever the window projection does to z.
    ASSERT_EQ(Device()->SetFVF(kScreenFVF), D3D_OK);
    ASSERT_EQ(Device()->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE), D3D_OK);
    ASSERT_EQ(Device()->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS), D3D_OK);
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x0000FFFF, 0.7f, 0), D3D_OK);
    for (const float depth : {0.9f, 0.3f}) {
        ScreenVertex quad[4];
        std::memcpy(quad, kQuad, sizeof(quad));
        for (ScreenVertex& vertex : quad) {
            vertex.z = depth;
            vertex.colour[2] = depth > 0.5f ? 0xFF : 0;
        }
        ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
    }
    ExpectRectangle(Pixels(), 16, 12, 48, 36, kRed, kBlue);
}

TEST_F(DrawTest, TexturedFixedFunctionStrip)
{
    ASSERT_EQ(Device()->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, mTexture.Out(), nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(mTexture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const uint32_t rows[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
    for (int row = 0; row < 2; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, rows[row], sizeof(rows[row]));
    ASSERT_EQ(mTexture->UnlockRect(0), D3D_OK);
    ASSERT_EQ(Device()->SetTexture(0, mTexture.Get()), D3D_OK);

    const D3DMATRIX identity = Identity();
    for (const D3DTRANSFORMSTATETYPE state : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION})
        ASSERT_EQ(Device()->SetTransform(state, &identity), D3D_OK);
    struct Vertex {
        float x, y, z;
        uint8_t colour[4];
        float u, v;
    };
    const Vertex strip[4] = {
        {-1, 1, 0.5f, {0xFF, 0xFF, 0xFF, 0xFF}, 0, 0},
        {1, 1, 0.5f, {0xFF, 0xFF, 0xFF, 0xFF}, 1, 0},
        {-1, -1, 0.5f, {0xFF, 0xFF, 0xFF, 0xFF}, 0, 1},
        {1, -1, 0.5f, {0xFF, 0xFF, 0xFF, 0xFF}, 1, 1},
    };
    SetVertices(strip, sizeof(strip), sizeof(Vertex));
    ASSERT_EQ(Device()->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | (1 << D3DFVF_TEXCOUNT_SHIFT)), D3D_OK);
    ASSERT_EQ(Device()->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    const std::vector<uint32_t> pixels = Pixels();
    EXPECT_EQ(At(pixels, 16, 12), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 48, 12), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 16, 36), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 48, 36), 0xFFFFFFFFu);
}

TEST_F(DrawTest, StreamOffsetsMoveOnlySystemMemoryArrays)
{
    struct Vertex {
        float x, y, z;
        uint8_t colour[4];
    };
    // A red quad over the left half, then a green one over the right half.
    const Vertex quads[8] = {
        {-1, 1, 0, {0xFF, 0, 0, 0xFF}}, {0, 1, 0, {0xFF, 0, 0, 0xFF}},
        {-1, -1, 0, {0xFF, 0, 0, 0xFF}}, {0, -1, 0, {0xFF, 0, 0, 0xFF}},
        {0, 1, 0, {0, 0xFF, 0, 0xFF}},  {1, 1, 0, {0, 0xFF, 0, 0xFF}},
        {0, -1, 0, {0, 0xFF, 0, 0xFF}}, {1, -1, 0, {0, 0xFF, 0, 0xFF}},
    };
    const struct {
        D3DPOOL pool;
        UINT redPixels;
        UINT greenPixels;
    } cases[] = {
        // A buffer object's arrays start at its beginning whatever the offset.
        {D3DPOOL_MANAGED, kWidth / 2 * kHeight, 0},
        {D3DPOOL_SYSTEMMEM, 0, kWidth / 2 * kHeight},
    };
    for (const auto& entry : cases) {
        // Transforms set while transformed vertices are drawn go under the
        // window projection and hold for the next draw.
        ASSERT_EQ(Device()->SetFVF(kScreenFVF), D3D_OK);
        ASSERT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof(ScreenVertex)), D3D_OK);
        const D3DMATRIX identity = Identity();
        for (const D3DTRANSFORMSTATETYPE state : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION})
            ASSERT_EQ(Device()->SetTransform(state, &identity), D3D_OK);
        ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FFFF, 1.0f, 0), D3D_OK);

        SetVertices(quads, sizeof(quads), sizeof(Vertex), entry.pool);
        ASSERT_EQ(Device()->SetStreamSource(0, mVertices.Get(), 4 * sizeof(Vertex), sizeof(Vertex)), D3D_OK);
        ASSERT_EQ(Device()->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
        ASSERT_EQ(Device()->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        const std::vector<uint32_t> pixels = Pixels();
        UINT red = 0;
        UINT green = 0;
        for (const uint32_t pixel : pixels) {
            red += pixel == kRed ? 1 : 0;
            green += pixel == 0xFF00FF00 ? 1 : 0;
        }
        EXPECT_EQ(red, entry.redPixels) << entry.pool;
        EXPECT_EQ(green, entry.greenPixels) << entry.pool;
    }
}

TEST_F(DrawTest, VertexCountsOfThePrimitiveTypes)
{
    // Transformed vertices are sent one by one, so their count shows.
    ScreenVertex vertices[8] = {};
    SetVertices(vertices, sizeof(vertices), sizeof(ScreenVertex));
    ASSERT_EQ(Device()->SetFVF(kScreenFVF), D3D_OK);
    const struct {
        D3DPRIMITIVETYPE type;
        UINT primitives;
        int vertices;
    } cases[] = {
        {D3DPT_POINTLIST, 3, 3},    {D3DPT_LINELIST, 2, 4},     {D3DPT_LINESTRIP, 2, 3},
        {D3DPT_TRIANGLELIST, 2, 6}, {D3DPT_TRIANGLESTRIP, 5, 7}, {D3DPT_TRIANGLEFAN, 3, 5},
    };
    for (const auto& entry : cases) {
        GLCallCounter calls;
        ASSERT_EQ(Device()->DrawPrimitive(entry.type, 0, entry.primitives), D3D_OK) << entry.type;
        EXPECT_EQ(calls.Count("glVertex3f"), entry.vertices) << entry.type;
    }
    GLCallCounter calls;
    EXPECT_EQ(Device()->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(7), 0, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(calls.Count("glBegin"), 0);
    // No primitives: nothing happens at all.
    calls.Clear();
    EXPECT_EQ(Device()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0), D3D_OK);
    EXPECT_EQ(calls.Total(), 0);
    // Vertices past the end of the buffer are refused.
    EXPECT_EQ(Device()->DrawPrimitive(D3DPT_TRIANGLELIST, 4, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(calls.Count("glBegin"), 0);
}

TEST_F(DrawTest, IndexedDrawsNameTheirVertexRange)
{
    const float vertices[32][3] = {};
    SetVertices(vertices, sizeof(vertices), 12);
    ASSERT_EQ(Device()->SetFVF(D3DFVF_XYZ), D3D_OK);
    std::vector<uint16_t> indices(12);
    for (size_t index = 0; index < indices.size(); ++index)
        indices[index] = static_cast<uint16_t>(10 + index);
    SetIndices(indices);

    const struct {
        UINT minIndex;
        UINT numVertices;
        UINT startIndex;
        UINT primitives;
        HRESULT result;
        int rangeDraws;
        int plainDraws;
    } cases[] = {
        {10, 20, 0, 4, D3D_OK, 1, 0},
        {0, 30, 0, 4, D3D_OK, 0, 1},
        // The last index drawn is the buffer's last.
        {10, 20, 9, 1, D3D_OK, 1, 0},
        // Indices past the end of the index buffer.
        {10, 20, 10, 1, D3DERR_INVALIDCALL, 0, 0},
        {10, 20, 0xFFFFFFFFu, 1, D3DERR_INVALIDCALL, 0, 0},
        {10, 0, 0, 1, D3DERR_INVALIDCALL, 0, 0},
    };
    for (const auto& entry : cases) {
        GLCallCounter calls;
        EXPECT_EQ(Device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, entry.minIndex, entry.numVertices,
                                                 entry.startIndex, entry.primitives),
                  entry.result)
            << entry.minIndex << " " << entry.startIndex;
        EXPECT_EQ(calls.Count("glDrawRangeElements"), entry.rangeDraws);
        EXPECT_EQ(calls.Count("glDrawElements"), entry.plainDraws);
    }

    SetIndices(indices, D3DFMT_INDEX32);
    EXPECT_EQ(Device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 30, 0, 1), D3DERR_INVALIDCALL);
    ASSERT_EQ(Device()->SetIndices(nullptr), D3D_OK);
    EXPECT_EQ(Device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 30, 0, 1), D3DERR_INVALIDCALL);
}

TEST_F(DrawTest, DrawsNeedAStreamWithALayout)
{
    EXPECT_EQ(Device()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    const float vertices[3][3] = {};
    // A buffer made without an FVF and drawn without one has no layout.
    SetVertices(vertices, sizeof(vertices), 12);
    EXPECT_EQ(Device()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    ASSERT_EQ(Device()->SetFVF(D3DFVF_XYZ), D3D_OK);
    EXPECT_EQ(Device()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
}

TEST_F(DrawTest, StreamIndexAndLayoutSetters)
{
    const float vertices[3][3] = {};
    SetVertices(vertices, sizeof(vertices), 12);
    ASSERT_EQ(Device()->SetStreamSource(0, mVertices.Get(), 8, 12), D3D_OK);
    Held<IDirect3DVertexBuffer9> stream;
    UINT offset = 99;
    UINT stride = 0;
    ASSERT_EQ(Device()->GetStreamSource(0, stream.Out(), &offset, &stride), D3D_OK);
    EXPECT_EQ(stream.Get(), mVertices.Get());
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(stride, 12u);
    EXPECT_EQ(Device()->SetStreamSource(2, mVertices.Get(), 0, 12), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device()->GetStreamSource(0, stream.Out(), &offset, nullptr), D3DERR_INVALIDCALL);

    Held<IDirect3DIndexBuffer9> indices;
    ASSERT_EQ(Device()->GetIndices(indices.Out()), D3D_OK);
    EXPECT_EQ(indices.Get(), nullptr);

    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    Held<IDirect3DVertexDeclaration9> declaration;
    ASSERT_EQ(Device()->CreateVertexDeclaration(elements, declaration.Out()), D3D_OK);
    ASSERT_EQ(Device()->SetFVF(D3DFVF_XYZ), D3D_OK);
    ASSERT_EQ(Device()->SetVertexDeclaration(declaration.Get()), D3D_OK);
    DWORD fvf = 1;
    ASSERT_EQ(Device()->GetFVF(&fvf), D3D_OK);
    EXPECT_EQ(fvf, 0u);
    Held<IDirect3DVertexDeclaration9> current;
    ASSERT_EQ(Device()->GetVertexDeclaration(current.Out()), D3D_OK);
    EXPECT_EQ(current.Get(), declaration.Get());
    // An FVF replaces the declaration.
    ASSERT_EQ(Device()->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL), D3D_OK);
    ASSERT_EQ(Device()->GetVertexDeclaration(current.Out()), D3D_OK);
    EXPECT_EQ(current.Get(), nullptr);
}

TEST_F(DrawTest, ShaderConstantsStayInsideTheirTables)
{
    // Vertex constants reach GL at the next draw, merged into ranges.
    Record()->dirtyVSConstantRanges = {{0, 4}, {10, 12}};
    Record()->MarkVSConstantsDirty(4, 8);
    using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(Record()->dirtyVSConstantRanges, (Ranges{{10, 12}, {0, 8}}));

    std::vector<float> values(4 * 8);
    for (size_t index = 0; index < values.size(); ++index)
        values[index] = static_cast<float>(index + 1);
    Record()->dirtyVSConstantRanges.clear();
    const uint32_t limit = Record()->vsConstantLimit;
    ASSERT_GT(limit, 4u);
    ASSERT_EQ(Device()->SetVertexShaderConstantF(kShaderConstants - 4, values.data(), 8), D3D_OK);
    EXPECT_EQ(Record()->vsConstants[kShaderConstants - 1][3], 16.0f);
    ASSERT_EQ(Device()->SetVertexShaderConstantF(limit - 2, values.data(), 8), D3D_OK);
    EXPECT_EQ(Record()->dirtyVSConstantRanges, (Ranges{{limit - 2, limit}}));

    // Pixel constants go to GL when they change, and are read back only
    // from the table.
    GLCallCounter calls;
    ASSERT_EQ(Device()->SetPixelShaderConstantF(kShaderConstants - 2, values.data(), 8), D3D_OK);
    ASSERT_EQ(Device()->SetPixelShaderConstantF(kShaderConstants - 2, values.data(), 8), D3D_OK);
    EXPECT_EQ(calls.Count("glProgramEnvParameter4fvARB"), 2);
    std::vector<float> out(4 * 8, -1.0f);
    ASSERT_EQ(Device()->GetPixelShaderConstantF(kShaderConstants - 2, out.data(), 8), D3D_OK);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[7], 8.0f);
    EXPECT_EQ(out[8], -1.0f);
    EXPECT_EQ(out.back(), -1.0f);
}

} // namespace

} // namespace nD3D9Test
