// ProcessVertices: the interpreter, element decoding and encoding, the
// checks made before any vertex, and a hand-written skinning routine.

#include "mac/d3d9/ShaderObjects_Mac.h"
#include "mac/d3d9/tests/D3D9TestSupport.h"
#include "mac/d3d9/tests/ShaderTokenBuilders.h"

#include <cmath>
#include <limits>

using namespace nD3D9Test;

namespace {

constexpr DWORD kOutput = kTexCoordOut;

DWORD Op(DWORD opcode, DWORD operands)
{
    return opcode | (operands << 24);
}

D3DVERTEXELEMENT9 Element(WORD stream, WORD offset, BYTE type, BYTE usage, BYTE index = 0)
{
    return D3DVERTEXELEMENT9{stream, offset, type, 0, usage, index};
}

class SoftwareVertices : public D3D9Test {
protected:
    void SetUp() override
    {
        D3D9Test::SetUp();
        ASSERT_EQ(MakeDevice(Windowed(64, 64)), D3D_OK);
    }

    void TearDown() override
    {
        Device()->SetVertexShader(nullptr);
        Device()->SetVertexDeclaration(nullptr);
        Device()->SetStreamSource(0, nullptr, 0, 0);
        mHeldBuffers.clear();
        mHeldDeclarations.clear();
        D3D9Test::TearDown();
    }

    // A version 3 stream of the parts; the device's shader on success.
    HRESULT UseShader(const std::vector<std::vector<DWORD>>& parts)
    {
        std::vector<DWORD> tokens = {kVS30};
        for (const auto& part : parts)
            Append(tokens, part);
        tokens.push_back(kEnd);
        Held<IDirect3DVertexShader9> shader;
        const HRESULT made = Device()->CreateVertexShader(tokens.data(), shader.Out());
        if (FAILED(made))
            return made;
        return Device()->SetVertexShader(shader.Get());
    }

    IDirect3DVertexDeclaration9* Declaration(std::vector<D3DVERTEXELEMENT9> elements)
    {
        elements.push_back(D3DVERTEXELEMENT9 D3DDECL_END());
        IDirect3DVertexDeclaration9* declaration = nullptr;
        EXPECT_EQ(Device()->CreateVertexDeclaration(elements.data(), &declaration), D3D_OK);
        mHeldDeclarations.push_back(std::make_unique<Held<IDirect3DVertexDeclaration9>>(declaration));
        return declaration;
    }

    IDirect3DVertexBuffer9* Buffer(const void* data, UINT bytes)
    {
        IDirect3DVertexBuffer9* buffer = nullptr;
        EXPECT_EQ(Device()->CreateVertexBuffer(bytes, 0, 0, D3DPOOL_SYSTEMMEM, &buffer, nullptr), D3D_OK);
        void* bits = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &bits, 0), D3D_OK);
        if (data)
            std::memcpy(bits, data, bytes);
        else
            std::memset(bits, 0xAB, bytes);
        buffer->Unlock();
        mHeldBuffers.push_back(std::make_unique<Held<IDirect3DVertexBuffer9>>(buffer));
        return buffer;
    }

    // Binds input data of stride bytes a vertex on stream 0 with its layout.
    void BindInput(const void* data, UINT bytes, UINT stride, std::vector<D3DVERTEXELEMENT9> elements)
    {
        ASSERT_EQ(Device()->SetVertexDeclaration(Declaration(std::move(elements))), D3D_OK);
        ASSERT_EQ(Device()->SetStreamSource(0, Buffer(data, bytes), 0, stride), D3D_OK);
    }

    template <typename Value>
    static std::vector<Value> Contents(IDirect3DVertexBuffer9* buffer, size_t count)
    {
        void* bits = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &bits, D3DLOCK_READONLY), D3D_OK);
        std::vector<Value> values(count);
        std::memcpy(values.data(), bits, count * sizeof(Value));
        buffer->Unlock();
        return values;
    }

    void SetConstant(UINT index, float x, float y, float z, float w)
    {
        const float values[4] = {x, y, z, w};
        ASSERT_EQ(Device()->SetVertexShaderConstantF(index, values, 1), D3D_OK);
    }

    std::vector<std::unique_ptr<Held<IDirect3DVertexBuffer9>>> mHeldBuffers;
    std::vector<std::unique_ptr<Held<IDirect3DVertexDeclaration9>>> mHeldDeclarations;
};

} // namespace

TEST_F(SoftwareVertices, WithoutASoftwareShaderTheDestinationIsUntouched)
{
    IDirect3DVertexBuffer9* destination = Buffer(nullptr, 16);
    IDirect3DVertexDeclaration9* layout = Declaration({Element(0, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION)});
    EXPECT_EQ(Device()->ProcessVertices(0, 0, 1, destination, layout, 0), D3D_OK);
    const std::vector<DWORD> hardware = {kVS11, 1, Dst(kRaster, 0), Src(kInput, 0), kEnd};
    Held<IDirect3DVertexShader9> shader;
    ASSERT_EQ(Device()->CreateVertexShader(hardware.data(), shader.Out()), D3D_OK);
    ASSERT_EQ(Device()->SetVertexShader(shader.Get()), D3D_OK);
    EXPECT_EQ(Device()->ProcessVertices(0, 0, 1, destination, layout, 0), D3D_OK);
    EXPECT_EQ(Contents<uint8_t>(destination, 16), std::vector<uint8_t>(16, 0xAB));
}

TEST_F(SoftwareVertices, RelativeConstantsTruncateTheAddressAndStayInRange)
{
    ASSERT_EQ(UseShader({Dcl(D3DDECLUSAGE_POSITION, 0, kInput, 0), Dcl(D3DDECLUSAGE_POSITION, 0, kOutput, 0),
                         {Op(46, 2), Dst(kAddress, 0, 1), Src(kInput, 0, 0x00)},
                         {Op(1, 3), Dst(kOutput, 0), Src(kConst, 3) | 0x2000, 0x80000000u | TypeBits(kAddress)}}),
              D3D_OK);
    for (UINT index = 3; index < 8; ++index)
        SetConstant(index, static_cast<float>(index), 0, 0, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float input[][4] = {{2.7f, 0, 0, 0}, {-5.0f, 0, 0, 0}, {1.9f, 0, 0, 0}, {nan, 0, 0, 0}, {9000.0f, 0, 0, 0}};
    BindInput(input, sizeof(input), 16, {Element(0, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION)});
    IDirect3DVertexBuffer9* destination = Buffer(nullptr, 5 * 16);
    ASSERT_EQ(Device()->ProcessVertices(0, 0, 5, destination,
                                        Declaration({Element(0, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION)}), 0),
              D3D_OK);
    const std::vector<float> out = Contents<float>(destination, 5 * 4);
    EXPECT_EQ(out[0], 5.0f) << "2.7 selects n + 2";
    EXPECT_EQ(out[4], 3.0f) << "-5 at n = 3 falls back to n";
    EXPECT_EQ(out[8], 4.0f) << "1.9 selects n + 1";
    EXPECT_EQ(out[12], 3.0f);
    EXPECT_EQ(out[16], 3.0f);
}

TEST_F(SoftwareVertices, InputsDecodeAndRegistersCarryFromVertexToVertex)
{
    ASSERT_EQ(UseShader({Dcl(D3DDECLUSAGE_POSITION, 0, kInput, 0), Dcl(D3DDECLUSAGE_POSITION, 0, kOutput, 0),
                         Dcl(D3DDECLUSAGE_TEXCOORD, 0, kOutput, 1),
                         {Op(1, 2), Dst(kOutput, 0), Src(kInput, 0)},
                         {Op(2, 3), Dst(kTemp, 0), Src(kTemp, 0), Src(kConst, 0)},
                         {Op(1, 2), Dst(kOutput, 1, 1), Src(kTemp, 0)}}),
              D3D_OK);
    SetConstant(0, 1, 1, 1, 1);
    const uint16_t input[2][2] = {{65535, 0}, {0, 65535}};
    BindInput(input, sizeof(input), 4, {Element(0, 0, D3DDECLTYPE_USHORT2N, D3DDECLUSAGE_POSITION)});
    IDirect3DVertexBuffer9* destination = Buffer(nullptr, 2 * 32);
    ASSERT_EQ(Device()->ProcessVertices(0, 0, 2, destination,
                                        Declaration({Element(0, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION),
                                                     Element(0, 16, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD)}),
                                        0),
              D3D_OK);
    const std::vector<float> out = Contents<float>(destination, 16);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 4), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(out.begin() + 4, out.begin() + 8), (std::vector<float>{1, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>(out.begin() + 8, out.begin() + 12), (std::vector<float>{0, 1, 0, 1}));
    // Only x of o1 is written: the temporary counts on, the rest stays.
    EXPECT_EQ(std::vector<float>(out.begin() + 12, out.begin() + 16), (std::vector<float>{2, 0, 0, 0}));
}

TEST_F(SoftwareVertices, EncodingsSaturateAndNaNBecomesZero)
{
    ASSERT_EQ(UseShader({Dcl(D3DDECLUSAGE_POSITION, 0, kInput, 0), Dcl(D3DDECLUSAGE_POSITION, 0, kOutput, 0),
                         {Op(1, 2), Dst(kOutput, 0), Src(kInput, 0)}}),
              D3D_OK);
    const float input[4] = {1e9f, -1e9f, std::numeric_limits<float>::quiet_NaN(), 2.5f};
    BindInput(input, sizeof(input), 16, {Element(0, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION)});
    const struct {
        BYTE type;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {D3DDECLTYPE_UBYTE4, {255, 0, 0, 2}},
        {D3DDECLTYPE_SHORT2, {0xFF, 0x7F, 0x00, 0x80}},
        {D3DDECLTYPE_USHORT2N, {0xFF, 0xFF, 0x00, 0x00}},
        {D3DDECLTYPE_D3DCOLOR, {255, 0, 0, 255}},
    };
    for (const auto& testCase : cases) {
        IDirect3DVertexBuffer9* destination = Buffer(nullptr, 8);
        ASSERT_EQ(Device()->ProcessVertices(0, 0, 1, destination,
                                            Declaration({Element(0, 0, testCase.type, D3DDECLUSAGE_POSITION)}), 0),
                  D3D_OK);
        EXPECT_EQ(Contents<uint8_t>(destination, 4), testCase.bytes) << int{testCase.type};
    }
}

TEST_F(SoftwareVertices, RegistersOutsideTheirFilesAreRefusedBeforeAnyVertex)
{
    const float input[4] = {1, 2, 3, 4};
    const std::vector<std::vector<std::vector<DWORD>>> shaders = {
        {Dcl(D3DDECLUSAGE_POSITION, 0, kOutput, 0), Def(0, 1, 1, 1, 1)},
        {Dcl(D3DDECLUSAGE_POSITION, 0, kOutput, 0), Def(2000, 1, 1, 1, 1)},
        {Dcl(D3DDECLUSAGE_POSITION, 0, kOutput, 0), {Op(1, 2), Dst(kOutput, 0), Src(kInput, 20)}},
        {Dcl(D3DDECLUSAGE_POSITION, 0, kOutput, 0), {Op(20, 3), Dst(kOutput, 0), Src(kInput, 0), Src(kConst, 1022)}},
    };
    // The first: a definition into temporary 40.
    std::vector<std::vector<std::vector<DWORD>>> refused = shaders;
    refused[0][1][1] = Dst(kTemp, 40);
    for (size_t index = 0; index < refused.size(); ++index) {
        ASSERT_EQ(UseShader(refused[index]), D3D_OK) << index;
        BindInput(input, sizeof(input), 16, {Element(0, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION)});
        IDirect3DVertexBuffer9* destination = Buffer(nullptr, 16);
        EXPECT_EQ(Device()->ProcessVertices(0, 0, 1, destination,
                                            Declaration({Element(0, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION)}),
                                            0),
                  D3DERR_INVALIDCALL)
            << index;
        EXPECT_EQ(Contents<uint8_t>(destination, 16), std::vector<uint8_t>(16, 0xAB)) << index;
    }

    // Inputs come from streams 0 and 1 only, and lie inside their vertex.
    ASSERT_EQ(UseShader({Dcl(D3DDECLUSAGE_POSITION, 0, kInput, 0), Dcl(D3DDECLUSAGE_POSITION, 0, kOutput, 0),
                         {Op(1, 2), Dst(kOutput, 0), Src(kInput, 0)}}),
              D3D_OK);
    IDirect3DVertexDeclaration9* output = Declaration({Element(0, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION)});
    for (const D3DVERTEXELEMENT9& element :
         {Element(2, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION), Element(0, 8, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION)}) {
        BindInput(input, sizeof(input), 16, {element});
        IDirect3DVertexBuffer9* destination = Buffer(nullptr, 16);
        EXPECT_EQ(Device()->ProcessVertices(0, 0, 1, destination, output, 0), D3DERR_INVALIDCALL);
    }
    // A source range past the stream's buffer is refused by its lock.
    BindInput(input, sizeof(input), 16, {Element(0, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION)});
    IDirect3DVertexBuffer9* destination = Buffer(nullptr, 32);
    EXPECT_EQ(Device()->ProcessVertices(0, 0, 2, destination, output, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(Contents<uint8_t>(destination, 32), std::vector<uint8_t>(32, 0xAB));
}

TEST_F(SoftwareVertices, KnownSkinningShadersRunTheirRoutine)
{
    // A one-bone skinning shader: position v1, normal v0, bone index v2.x,
    // passing v3 through.
    IDirect3DVertexShader_Mac* shader = new IDirect3DVertexShader_Mac;
    shader->AddRef();
    shader->device = Record();
    shader->isSoftware = 1;
    shader->hash = 0x2DC2358E;
    shader->inputBindings = {{D3DDECLUSAGE_NORMAL, 0, 0}, {D3DDECLUSAGE_POSITION, 0, 1},
                             {D3DDECLUSAGE_BLENDINDICES, 0, 2}, {D3DDECLUSAGE_TEXCOORD, 0, 3}};
    shader->outputBindings = {{D3DDECLUSAGE_POSITION, 0, 0}, {D3DDECLUSAGE_NORMAL, 0, 1},
                              {D3DDECLUSAGE_TEXCOORD, 0, 2}};
    BYTE* tokens = new BYTE[8];
    const DWORD words[2] = {kVS30, kEnd};
    std::memcpy(tokens, words, 8);
    shader->tokens.SetData(tokens, 8);
    ASSERT_EQ(Device()->SetVertexShader(shader), D3D_OK);
    shader->Release();

    // Bone 1 moves x by 10.
    SetConstant(93, 1, 0, 0, 10);
    SetConstant(94, 0, 1, 0, 0);
    SetConstant(95, 0, 0, 1, 0);
    const float input[2][16] = {
        {0, 1, 0, 0, 1, 2, 3, 1, 1, 0, 0, 0, 0.5f, 0.25f, 0, 0},
        // A bone index far outside the constants reads zeros.
        {0, 1, 0, 0, 1, 2, 3, 1, 400, 0, 0, 0, 0, 0, 0, 0},
    };
    BindInput(input, sizeof(input), 64,
              {Element(0, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_NORMAL),
               Element(0, 16, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION),
               Element(0, 32, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDINDICES),
               Element(0, 48, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD)});
    IDirect3DVertexBuffer9* destination = Buffer(nullptr, 2 * 40);
    ASSERT_EQ(Device()->ProcessVertices(0, 0, 2, destination,
                                        Declaration({Element(0, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION),
                                                     Element(0, 16, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
                                                     Element(0, 28, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD)}),
                                        0),
              D3D_OK);
    const std::vector<float> out = Contents<float>(destination, 20);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 10),
              (std::vector<float>{11, 2, 3, 1, 0, 1, 0, 0.5f, 0.25f, 0}));
    EXPECT_EQ(std::vector<float>(out.begin() + 10, out.begin() + 14), (std::vector<float>{0, 0, 0, 1}));
}
