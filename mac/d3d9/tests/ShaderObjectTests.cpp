// Vertex declarations, vertex shaders (ARB text, translated tokens,
// replacements, software streams) and pixel shaders; the stream hash, the
// software check and the bindings they carry.

#include "mac/d3d9/ShaderObjects_Mac.h"
#include "mac/d3d9/tests/D3D9TestSupport.h"
#include "mac/d3d9/tests/ShaderTokenBuilders.h"

namespace nD3D9Test {

namespace {

class ShaderObjectTest : public D3D9Test {
protected:
    void SetUp() override
    {
        D3D9Test::SetUp();
        ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    }

    // Bad programs in these tests name no identifiers: the GL's parser
    // loses the copy it makes of an unknown name when a program fails.
    HRESULT MakeVertexShader(const void* source, Held<IDirect3DVertexShader9>* out)
    {
        return Device()->CreateVertexShader(static_cast<const DWORD*>(source), out->Out());
    }

    static IDirect3DVertexShader_Mac* ShaderOf(const Held<IDirect3DVertexShader9>& shader)
    {
        return dynamic_cast<IDirect3DVertexShader_Mac*>(shader.Get());
    }
};

// A vs_3_0 stream of the instructions the processor runs: dcl of an input
// and an output, def, mov, mad, m4x4, mova, each with its length field.
std::vector<DWORD> SoftwareStream(DWORD extraOpcode = 0, DWORD extraOperands = 0)
{
    std::vector<DWORD> stream = {kVS30};
    Append(stream, Dcl(0, 0, kInput, 0));
    Append(stream, Dcl(3, 0, kInput, 2));
    Append(stream, Dcl(0, 0, kTexCoordOut, 0));
    Append(stream, Def(20, 1.0f, 0.0f, 0.0f, 1.0f));
    Append(stream, {0x03000014, Dst(kTexCoordOut, 0), Src(kInput, 0), Src(kConst, 0)});
    Append(stream, {0x04000004, Dst(kTemp, 0), Src(kInput, 2), Src(kConst, 4), Src(kConst, 20)});
    Append(stream, {0x0200002E, Dst(kAddress, 0, 1), Src(kTemp, 0)});
    if (extraOpcode != 0) {
        stream.push_back(extraOpcode | (extraOperands << 24));
        for (DWORD operand = 0; operand < extraOperands; ++operand)
            stream.push_back(Src(kTemp, operand));
    }
    stream.push_back(kEnd);
    return stream;
}

} // namespace

TEST_F(ShaderObjectTest, DeclarationsKeepTheirElementsAndMarker)
{
    const D3DVERTEXELEMENT9 onlyEnd[] = {D3DDECL_END()};
    Held<IDirect3DVertexDeclaration9> empty;
    ASSERT_EQ(Device()->CreateVertexDeclaration(onlyEnd, empty.Out()), D3D_OK);
    UINT count = 0;
    ASSERT_EQ(empty->GetDeclaration(nullptr, &count), D3D_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(empty->GetDeclaration(nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(dynamic_cast<IDirect3DVertexDeclaration_Mac*>(empty.Get())->GetVertexSize(), 0u);

    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        {0, 20, D3DDECLTYPE_SHORT4, 0, D3DDECLUSAGE_TEXCOORD, 1},
        D3DDECL_END(),
        // Never read: the marker ends the list.
        {7, 7, D3DDECLTYPE_FLOAT1, 0, 0, 0},
    };
    Held<IDirect3DVertexDeclaration9> declaration;
    ASSERT_EQ(Device()->CreateVertexDeclaration(elements, declaration.Out()), D3D_OK);
    D3DVERTEXELEMENT9 copied[5] = {};
    ASSERT_EQ(declaration->GetDeclaration(copied, &count), D3D_OK);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(copied[2].Offset, 20);
    EXPECT_EQ(copied[3].Stream, 0xFF);
    const auto* record = dynamic_cast<IDirect3DVertexDeclaration_Mac*>(declaration.Get());
    EXPECT_EQ(record->hasTransformedPosition, 1);
    EXPECT_EQ(record->GetVertexSize(), 28u);

    // Without a marker within the longest declaration there is, nothing is
    // made.
    std::vector<D3DVERTEXELEMENT9> endless(IDirect3DVertexDeclaration_Mac::kMaxElements + 1,
                                           D3DVERTEXELEMENT9{0, 0, D3DDECLTYPE_FLOAT1, 0, 0, 0});
    EXPECT_EQ(Device()->CreateVertexDeclaration(endless.data(), declaration.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(declaration.Get(), nullptr);
}

TEST_F(ShaderObjectTest, TranslatedShadersCompileAndShareTheirProgram)
{
    const std::vector<DWORD> stream = PositionColourShader();
    Held<IDirect3DVertexShader9> first;
    Held<IDirect3DVertexShader9> second;
    ASSERT_EQ(MakeVertexShader(stream.data(), &first), D3D_OK);
    ASSERT_EQ(MakeVertexShader(stream.data(), &second), D3D_OK);
    EXPECT_NE(ShaderOf(first)->program, 0u);
    EXPECT_EQ(ShaderOf(first)->program, ShaderOf(second)->program);
    EXPECT_EQ(ShaderOf(first)->isSoftware, 0);
    const ShaderAttribBindingSet& bindings = ShaderOf(first)->inputBindings;
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings.begin()->usage, 0u);
    EXPECT_EQ(bindings.begin()->reg, 0u);
    EXPECT_EQ(std::next(bindings.begin())->usage, 10u);
    EXPECT_EQ(std::next(bindings.begin())->reg, 1u);

    // The same program as text is the same cache entry.
    char* text = TranslateShaderToARB(stream.data(), stream.size());
    ASSERT_NE(text, nullptr);
    Held<IDirect3DVertexShader9> fromText;
    EXPECT_EQ(MakeVertexShader(text, &fromText), D3D_OK);
    EXPECT_EQ(ShaderOf(fromText)->program, ShaderOf(first)->program);
    std::free(text);

    // The shaders leave the program to the device.
    const GLuint program = ShaderOf(first)->program;
    first.Reset();
    second.Reset();
    fromText.Reset();
    Held<IDirect3DVertexShader9> again;
    ASSERT_EQ(MakeVertexShader(stream.data(), &again), D3D_OK);
    EXPECT_EQ(ShaderOf(again)->program, program);
}

TEST_F(ShaderObjectTest, VertexShaderSourcesThatAreRefused)
{
    Held<IDirect3DVertexShader9> shader;
    EXPECT_EQ(MakeVertexShader("vs_1_1\nmov oPos, v0\n", &shader), D3DERR_INVALIDCALL);
    EXPECT_EQ(MakeVertexShader(nullptr, &shader), D3DERR_INVALIDCALL);
    EXPECT_EQ(MakeVertexShader("!!ARBvp1.0\nMOV result.position;\nEND\n", &shader), D3DERR_INVALIDCALL);
    const DWORD notVersion[] = {0x00000101, kEnd};
    EXPECT_EQ(MakeVertexShader(notVersion, &shader), D3DERR_INVALIDCALL);
    const DWORD swapped[] = {0x0101FEFF, 0x0000FFFF, 0xFFFF0000};
    EXPECT_EQ(MakeVertexShader(swapped, &shader), D3DERR_INVALIDCALL);
    // vs_2_0 is not translated and its hash has no replacement.
    const std::vector<DWORD> version2 = PositionColourShader(kVS20);
    EXPECT_EQ(MakeVertexShader(version2.data(), &shader), D3DERR_INVALIDCALL);
    // vs_3_0 with an instruction the processor does not run (lrp).
    const std::vector<DWORD> withLrp = SoftwareStream(18, 4);
    EXPECT_EQ(MakeVertexShader(withLrp.data(), &shader), D3DERR_INVALIDCALL);
    EXPECT_EQ(shader.Get(), nullptr);
}

TEST_F(ShaderObjectTest, Version3StreamsBecomeSoftwareShaders)
{
    const std::vector<DWORD> stream = SoftwareStream();
    Held<IDirect3DVertexShader9> shader;
    ASSERT_EQ(MakeVertexShader(stream.data(), &shader), D3D_OK);
    IDirect3DVertexShader_Mac* record = ShaderOf(shader);
    EXPECT_EQ(record->isSoftware, 1);
    EXPECT_EQ(record->program, 0u);
    EXPECT_EQ(record->hash, ComputeShaderHash(stream.data(), stream.size()));
    ASSERT_EQ(record->tokens.GetBufferSize(), stream.size() * 4);
    EXPECT_EQ(std::memcmp(record->tokens.GetBufferPointer(), stream.data(), stream.size() * 4), 0);
    ASSERT_EQ(record->inputBindings.size(), 2u);
    EXPECT_EQ(std::next(record->inputBindings.begin())->usage, 3u);
    EXPECT_EQ(std::next(record->inputBindings.begin())->reg, 2u);
    ASSERT_EQ(record->outputBindings.size(), 1u);
    EXPECT_EQ(record->outputBindings.begin()->reg, 0u);

    DWORD untouched = 0x5A5A5A5A;
    UINT size = 77;
    EXPECT_EQ(shader->GetFunction(&untouched, &size), D3D_OK);
    EXPECT_EQ(untouched, 0x5A5A5A5Au);
    EXPECT_EQ(size, 77u);
}

TEST(ShaderStreams, SoftwareWalksStayInsideTheStream)
{
    const std::vector<DWORD> stream = SoftwareStream();
    EXPECT_TRUE(CanRunInSoftware(stream.data(), stream.size()));
    // Every shorter count cuts the stream before its end token.
    for (size_t count = 0; count < stream.size(); ++count) {
        const std::vector<DWORD> cut(stream.begin(), stream.begin() + count);
        EXPECT_FALSE(CanRunInSoftware(cut.data(), cut.size())) << count;
    }
    // An instruction whose length field reaches past the end.
    std::vector<DWORD> overlong = {kVS30, 0x0F000001, Dst(kTemp, 0), kEnd};
    EXPECT_FALSE(CanRunInSoftware(overlong.data(), overlong.size()));
    EXPECT_FALSE(CanRunInSoftware(PositionColourShader().data(), PositionColourShader().size()));

    ShaderAttribBindingSet inputs;
    ShaderAttribBindingSet outputs;
    const DWORD pixel[] = {0xFFFF0300, kEnd};
    EXPECT_EQ(CollectDclBindings(pixel, 2, &inputs, &outputs), 4u);
    EXPECT_EQ(CollectDclBindings(stream.data(), stream.size(), &inputs, &outputs), stream.size() * 4);
}

TEST(ShaderStreams, HashCoversTheWordsBeforeTheEndToken)
{
    const std::vector<DWORD> stream = PositionColourShader();
    const uint32_t hash = ComputeShaderHash(stream.data(), stream.size());
    for (size_t index = 0; index + 1 < stream.size(); ++index) {
        std::vector<DWORD> changed = stream;
        changed[index] ^= 0x100;
        EXPECT_NE(ComputeShaderHash(changed.data(), changed.size()), hash) << index;
    }
    std::vector<DWORD> trailing = stream;
    trailing.push_back(0x12345678);
    trailing.push_back(kEnd);
    EXPECT_EQ(ComputeShaderHash(trailing.data(), trailing.size()), hash);
    // Version and end alone: the seed folded with the version word.
    const DWORD bare[] = {kVS11, kEnd};
    const uint32_t seed = 0x4E67C6A7u;
    EXPECT_EQ(ComputeShaderHash(bare, 2), seed ^ ((seed << 5) + kVS11 + (seed >> 2)));
}

namespace {

uint32_t Fold(const std::vector<DWORD>& words)
{
    uint32_t hash = 0x4E67C6A7u;
    for (const DWORD word : words)
        hash ^= (hash << 5) + word + (hash >> 2);
    return hash;
}

// A vs_3_0 stream whose comment holds a constant table with one record:
// name "ab" and type information inside the comment when the offsets are 40
// and 44 (from the table header at word 3).
std::vector<DWORD> WithConstantTable(DWORD count, DWORD nameOffset, DWORD typeOffset)
{
    return {kVS30,      0x000FFFFE, 0x11111111, 28,         0,          0x0300,     count,      28,         nameOffset,
            0x00050002, 0x00000001, typeOffset, 0,          0x00006261, 0x00030002, 0x00040001, 0x00010000, kEnd};
}

} // namespace

TEST(ShaderStreams, HashExchangesTheConstantTableFieldsInsideItsComment)
{
    const std::vector<DWORD> stream = WithConstantTable(1, 40, 44);
    std::vector<DWORD> expected(stream.begin(), stream.end() - 1);
    expected[2] = 0x43544142;
    expected[9] = 0x00020005;
    expected[10] = 0x00010000;
    expected[13] = 0x61620000;
    expected[14] = 0x00020003;
    expected[15] = 0x00010004;
    expected[16] = 0x00000001;
    EXPECT_EQ(ComputeShaderHash(stream.data(), stream.size()), Fold(expected));

    // Offsets and counts reaching past the comment touch nothing there.
    const std::vector<DWORD> reaching = WithConstantTable(1000000, 0xFFFFFFF0u, 0x7FFFFFF0u);
    std::vector<DWORD> untouched(reaching.begin(), reaching.end() - 1);
    untouched[2] = 0x43544142;
    untouched[9] = 0x00020005;
    untouched[10] = 0x00010000;
    EXPECT_EQ(ComputeShaderHash(reaching.data(), reaching.size()), Fold(untouched));
}

TEST(ShaderStreams, PragmasBindUsagesToAttributes)
{
    ShaderAttribBindingSet bindings;
    ParseDclPragmas("!!ARBvp1.0\n"
                    "#pragma dcl_texcoord1 3\n"
                    "#pragma dcl_unknown0 4\n"
                    "#pragma dcl_normal 5\n"
                    "#pragma dcl_texcoord1 9\n"
                    "  #pragma dcl_color0 6\n"
                    "#pragma dcl_fog0   12\n"
                    "END\n",
                    &bindings);
    ASSERT_EQ(bindings.size(), 2u);
    const ShaderAttribBinding texcoord = *bindings.begin();
    EXPECT_EQ(texcoord.usage, 5u);
    EXPECT_EQ(texcoord.usageIndex, 1u);
    // The first binding of a usage and index stays.
    EXPECT_EQ(texcoord.reg, 3u);
    EXPECT_EQ(std::next(bindings.begin())->usage, 11u);
    EXPECT_EQ(std::next(bindings.begin())->reg, 12u);
}

TEST_F(ShaderObjectTest, ReplacementProgramsCompileWithTheirBindings)
{
    const struct {
        uint32_t hash;
        size_t inputs;
    } cases[] = {{0x0EFC024Eu, 3}, {0x88D497D4u, 5}};
    for (const auto& test : cases) {
        const char* text = GetReplacementProgram(test.hash);
        ASSERT_NE(text, nullptr);
        Held<IDirect3DVertexShader9> shader;
        ASSERT_EQ(MakeVertexShader(text, &shader), D3D_OK) << ShaderOf(shader);
        EXPECT_EQ(ShaderOf(shader)->inputBindings.size(), test.inputs);
    }
    EXPECT_EQ(GetReplacementProgram(0x12345678u), nullptr);
}

TEST_F(ShaderObjectTest, PixelShadersTakeFragmentProgramText)
{
    Held<IDirect3DPixelShader9> shader;
    const char valid[] = "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n";
    ASSERT_EQ(Device()->CreatePixelShader(reinterpret_cast<const DWORD*>(valid), shader.Out()), D3D_OK);
    EXPECT_NE(dynamic_cast<IDirect3DPixelShader_Mac*>(shader.Get())->program, 0u);
    Held<IDirect3DDevice9> owner;
    ASSERT_EQ(shader->GetDevice(owner.Out()), D3D_OK);
    EXPECT_EQ(owner.Get(), Device());
    EXPECT_EQ(shader->GetDevice(nullptr), D3DERR_INVALIDCALL);

    const char invalid[] = "!!ARBfp1.0\nMOV result.color;\nEND\n";
    EXPECT_EQ(Device()->CreatePixelShader(reinterpret_cast<const DWORD*>(invalid), shader.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(shader.Get(), nullptr);
    EXPECT_EQ(Device()->CreatePixelShader(nullptr, shader.Out()), D3DERR_INVALIDCALL);
    // Token streams are not taken.
    const std::vector<DWORD> tokens = {0xFFFF0101, kEnd};
    EXPECT_EQ(Device()->CreatePixelShader(tokens.data(), shader.Out()), D3DERR_INVALIDCALL);
}

} // namespace nD3D9Test
