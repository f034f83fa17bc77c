// The constant table, the fragment linker, the assembler and the loaders of
// shader files from the data folder.

#include "mac/d3d9/ShaderLinker_Mac.h"
#include "mac/d3d9/tests/ShaderFragmentWriter.h"
#include "mac/d3d9/tests/ShaderTokenBuilders.h"
#include "mac/include/D3DX9Shader.h"
#include "mac/include/MacShellServices.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace nD3D9Test;

namespace {

std::vector<DWORD> WordsOf(ID3DXBuffer* buffer)
{
    std::vector<DWORD> words(buffer->GetBufferSize() / 4);
    if (!words.empty())
        std::memcpy(words.data(), buffer->GetBufferPointer(), words.size() * 4);
    return words;
}

DWORD FloatWord(float value)
{
    DWORD word = 0;
    std::memcpy(&word, &value, 4);
    return word;
}

struct LinkerHolder {
    LinkerHolder() { EXPECT_EQ(D3DXCreateFragmentLinker(nullptr, 0, &linker), D3D_OK); }
    ~LinkerHolder() { linker->Release(); }
    ID3DXFragmentLinker* linker = nullptr;
};

std::vector<DWORD> Assemble(const std::string& text, HRESULT expected = D3D_OK)
{
    ID3DXBuffer* buffer = nullptr;
    EXPECT_EQ(D3DXAssembleShader(text.c_str(), static_cast<UINT>(text.size()), nullptr, nullptr, 0, &buffer, nullptr),
              expected)
        << text;
    if (!buffer)
        return {};
    std::vector<DWORD> words = WordsOf(buffer);
    buffer->Release();
    return words;
}

} // namespace

TEST(ConstantTable, DescribesTheTableAfterTheVersionAndChecksHandles)
{
    std::vector<DWORD> stream = {kVS30};
    Append(stream, ConstantTableComment("maker", kVS30, {{"c_world", 4}, {"c_light", 9}}));
    stream.push_back(kEnd);
    ID3DXConstantTable* table = nullptr;
    ASSERT_EQ(D3DXGetShaderConstantTable(stream.data(), &table), D3D_OK);
    D3DXCONSTANTTABLE_DESC desc{};
    ASSERT_EQ(table->GetDesc(&desc), D3D_OK);
    EXPECT_STREQ(desc.Creator, "maker");
    EXPECT_EQ(desc.Version, kVS30);
    EXPECT_EQ(desc.Constants, 2u);

    const D3DXHANDLE second = table->GetConstant(nullptr, 1);
    ASSERT_NE(second, nullptr);
    D3DXCONSTANT_DESC constant{};
    UINT count = 1;
    ASSERT_EQ(table->GetConstantDesc(second, &constant, &count), D3D_OK);
    EXPECT_STREQ(constant.Name, "c_light");
    EXPECT_EQ(constant.RegisterIndex, 9u);
    EXPECT_EQ(constant.Rows, 1u);
    EXPECT_EQ(constant.Columns, 4u);
    EXPECT_EQ(constant.DefaultValue, nullptr);

    EXPECT_EQ(table->GetConstant(nullptr, 2), nullptr);
    EXPECT_EQ(table->GetConstant(second, 0), nullptr);
    EXPECT_EQ(table->GetConstantByName(nullptr, "c_light"), nullptr);
    EXPECT_EQ(table->GetConstantDesc(second + 4, &constant, &count), D3DERR_INVALIDCALL);
    count = 0;
    EXPECT_EQ(table->GetConstantDesc(second, &constant, &count), D3DERR_INVALIDCALL);
    table->Release();

    const std::vector<DWORD> bare = {kVS30, 0x02000001, kEnd};
    EXPECT_EQ(D3DXGetShaderConstantTable(bare.data(), &table), D3DERR_NOTFOUND);
    const std::vector<DWORD> notShader = {0x1234, kEnd};
    EXPECT_EQ(D3DXGetShaderConstantTable(notShader.data(), &table), D3DERR_NOTFOUND);
}

TEST(ConstantTable, OffsetsFromTheStreamStayInsideTheCopy)
{
    std::vector<DWORD> comment = ConstantTableComment("maker", kVS30, {{"c_world", 4}});
    // Header words start at index 2 of the comment, the record at byte 28.
    std::vector<DWORD> badName = comment;
    badName[2 + 7] = 0x7FFFFFF0;
    std::vector<DWORD> badType = comment;
    badType[2 + 7 + 3] = 0xFFFFFFF0;
    std::vector<DWORD> badDefault = comment;
    badDefault[2 + 7 + 4] = 0x10000;
    for (const std::vector<DWORD>* damaged : {&badName, &badType, &badDefault}) {
        std::vector<DWORD> stream = {kVS30};
        Append(stream, *damaged);
        stream.push_back(kEnd);
        ID3DXConstantTable* table = nullptr;
        ASSERT_EQ(D3DXGetShaderConstantTable(stream.data(), &table), D3D_OK);
        D3DXCONSTANT_DESC constant{};
        UINT count = 1;
        EXPECT_EQ(table->GetConstantDesc(table->GetConstant(nullptr, 0), &constant, &count), D3DERR_INVALIDCALL);
        table->Release();
    }

    // A comment that claims more words than the stream holds is copied only
    // as far as the stream goes; the records beyond it are not handed out.
    std::vector<DWORD> stream = {kVS30};
    Append(stream, comment);
    stream[1] = CommentToken(4000);
    stream.resize(1 + 2 + 8);
    ID3DXConstantTable* table = nullptr;
    ASSERT_EQ(D3DXGetShaderConstantTableSized(stream.data(), static_cast<UINT>(stream.size() * 4), &table), D3D_OK);
    EXPECT_EQ(table->GetConstant(nullptr, 0), nullptr);
    table->Release();
}

TEST(FragmentLinker, LinkingRenumbersSharedRegistersAndWritesTheTable)
{
    const FragmentEntry first{"skin",
                             kVS30,
                             {{"v_TEXCOORD1", 0, 0, {}}, {"r_shared", 0, 0, {}},
                              {"c_world", 3, 4 * 10, {FloatWord(1), FloatWord(2), FloatWord(3), FloatWord(4)}}},
                             {0x02000001, Dst(kTemp, 0), Src(kInput, 0), 0x03000002, Dst(kTemp, 0), Src(kTemp, 0),
                              Src(kConst, 3)}};
    const FragmentEntry second{"light",
                              kVS30,
                              {{"v_TEXCOORD1", 2, 0, {}}, {"r_shared", 5, 0, {}}, {"r_other", 6, 0, {}}},
                              {0x03000005, Dst(kTemp, 6), Src(kTemp, 5), Src(kInput, 2)}};
    const std::vector<DWORD> file = FragmentFileWords({first, second});
    LinkerHolder holder;
    ID3DXFragmentLinker* linker = holder.linker;
    ASSERT_EQ(linker->AddFragments(file.data(), static_cast<DWORD>(file.size() * 4)), D3D_OK);
    ASSERT_EQ(linker->GetNumberOfFragments(), 2u);
    EXPECT_EQ(linker->GetFragmentHandleByName("light"), linker->GetFragmentHandleByIndex(1));
    EXPECT_EQ(linker->GetFragmentHandleByIndex(2), nullptr);
    D3DXFRAGMENT_DESC desc{};
    ASSERT_EQ(linker->GetFragmentDesc(linker->GetFragmentHandleByIndex(0), &desc), D3D_OK);
    EXPECT_STREQ(desc.Name, "skin");
    EXPECT_EQ(desc.Target, kVS30);
    EXPECT_EQ(linker->GetFragmentDesc(nullptr, &desc), D3DERR_INVALIDCALL);

    const D3DXHANDLE handles[] = {linker->GetFragmentHandleByIndex(0), linker->GetFragmentHandleByIndex(1)};
    ID3DXBuffer* linked = nullptr;
    ASSERT_EQ(linker->LinkShader("vs_3_0", 0, handles, 2, &linked, nullptr), D3D_OK);
    const std::vector<DWORD> words = WordsOf(linked);
    EXPECT_EQ(words[0], kVS30);
    ASSERT_EQ(words[1] & 0xFFFF, 0xFFFEu);
    const size_t afterTable = 2 + (words[1] >> 16);
    const std::vector<DWORD> tail(words.begin() + static_cast<long>(afterTable), words.end());
    const std::vector<DWORD> expected = {
        // One input for both fragments' TEXCOORD1.
        0x0200001F, 0x80010005, 0x90000000,
        // The constant's definition at its linked number.
        0x05000051, 0xA000000A, FloatWord(1), FloatWord(2), FloatWord(3), FloatWord(4),
        // First fragment: r0 and v0, constant 3 became 10.
        0x02000001, Dst(kTemp, 0), Src(kInput, 0), 0x03000002, Dst(kTemp, 0), Src(kTemp, 0), Src(kConst, 10),
        // Second: its other temporary is r1, the shared ones r0 and v0.
        0x03000005, Dst(kTemp, 1), Src(kTemp, 0), Src(kInput, 0), kEnd};
    EXPECT_EQ(tail, expected);

    ID3DXConstantTable* table = nullptr;
    ASSERT_EQ(D3DXGetShaderConstantTable(words.data(), &table), D3D_OK);
    D3DXCONSTANTTABLE_DESC tableDesc{};
    ASSERT_EQ(table->GetDesc(&tableDesc), D3D_OK);
    EXPECT_STREQ(tableDesc.Creator, "");
    EXPECT_EQ(tableDesc.Version, kVS30);
    ASSERT_EQ(tableDesc.Constants, 1u);
    D3DXCONSTANT_DESC constant{};
    UINT count = 1;
    ASSERT_EQ(table->GetConstantDesc(table->GetConstant(nullptr, 0), &constant, &count), D3D_OK);
    EXPECT_STREQ(constant.Name, "c_world");
    EXPECT_EQ(constant.RegisterIndex, 10u);
    EXPECT_EQ(constant.Bytes, 16u);
    table->Release();
    linked->Release();

    EXPECT_EQ(linker->LinkShader(nullptr, 0, handles, 0, &linked, nullptr), D3DERR_INVALIDCALL);
    const D3DXHANDLE stranger[] = {reinterpret_cast<D3DXHANDLE>(7)};
    EXPECT_EQ(linker->LinkShader(nullptr, 0, stranger, 1, &linked, nullptr), D3DERR_INVALIDCALL);
}

TEST(FragmentLinker, DefaultRunsBecomeOneFourWordDefinitionPerRegister)
{
    const FragmentEntry fragment{"pose",
                                kVS30,
                                {{"c_pose", 0, 4 * 20, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 4},
                                 {"i_count", 0, 4 * 2, {9, 10}, 1, 2}},
                                {}};
    const std::vector<DWORD> file = FragmentFileWords({fragment});
    LinkerHolder holder;
    ASSERT_EQ(holder.linker->AddFragments(file.data(), static_cast<DWORD>(file.size() * 4)), D3D_OK);
    const D3DXHANDLE handle = holder.linker->GetFragmentHandleByIndex(0);
    ID3DXBuffer* linked = nullptr;
    ASSERT_EQ(holder.linker->LinkShader(nullptr, 0, &handle, 1, &linked, nullptr), D3D_OK);
    const std::vector<DWORD> words = WordsOf(linked);
    linked->Release();
    const std::vector<DWORD> tail(words.begin() + static_cast<long>(2 + (words[1] >> 16)), words.end());
    const std::vector<DWORD> expected = {0x05000051, 0xA0000014, 1,  2,  3, 4, 0x05000051, 0xA0000015, 5, 6, 7, 8,
                                         0x05000030, 0xA0000002, 9,  10, 0, 0, kEnd};
    EXPECT_EQ(tail, expected);
}

TEST(FragmentLinker, DamagedFilesKeepTheFragmentsBeforeTheDamage)
{
    const FragmentEntry good{"good", kVS30, {{"r_a", 0, 0, {}}}, {0x02000001, Dst(kTemp, 0), Src(kTemp, 0)}};
    const FragmentEntry other{"other", kVS30, {}, {}};
    const std::vector<DWORD> file = FragmentFileWords({good, other});

    LinkerHolder empty;
    const DWORD endOnly = 0x0000FFFF;
    EXPECT_EQ(empty.linker->AddFragments(&endOnly, 4), D3D_OK);
    EXPECT_EQ(empty.linker->GetNumberOfFragments(), 0u);

    // The second record's name offset points past the file.
    std::vector<DWORD> badName = file;
    const size_t secondRecord = 1 + FragmentRecordWords(good).size();
    badName[secondRecord + 2] = 0x00100000;
    LinkerHolder holder;
    holder.linker->AddFragments(badName.data(), static_cast<DWORD>(badName.size() * 4));
    EXPECT_EQ(holder.linker->GetNumberOfFragments(), 1u);

    // Every cut of the file reads at most what lies inside it.
    for (size_t bytes = 0; bytes < file.size() * 4; ++bytes) {
        std::vector<uint8_t> cut(bytes + 1);
        std::memcpy(cut.data(), file.data(), bytes);
        LinkerHolder each;
        each.linker->AddFragments(reinterpret_cast<const DWORD*>(cut.data()), static_cast<DWORD>(bytes));
        EXPECT_LE(each.linker->GetNumberOfFragments(), 2u);
    }
}

TEST(ShaderAssembler, StatementsAssembleToTokens)
{
    const struct {
        const char* text;
        std::vector<DWORD> tokens;
    } cases[] = {
        {"vs_1_1", {0xFFFE0101, kEnd}},
        {"vs_2_x", {0xFFFE0201, kEnd}},
        {"vs_1_x", {0xFFFE0102, kEnd}},
        {"m4x4 oPos, v0, c4", {20, 0xC00F0000, 0x90E40000, 0xA0E40004}},
        {"vs_1_1 mov r1.xy c[5+a0.x]", {0xFFFE0101, 1, 0x80030001, 0xA0E42005, kEnd}},
        {"vs_2_0 mov r1 c[5+a0.x]", {0xFFFE0200, 1, 0x800F0001, 0xA0E42005, 0x80000000, kEnd}},
        {"mov r1, c[a0.x+5]", {1, 0x800F0001, 0xA0E42000}},
        {"nop\nmov r0 -v1.yzx", {0, 1, 0x800F0000, 0x91090001}},
        {"add r0 ; a comment, v9\n v1 / another\n - v2", {2, 0x800F0000, 0x90E40001, 0x91E40002}},
        {"dcl_texcoord1 v3", {31, 0x80010005, 0x900F0003}},
        {"dcl_2d s0", {31, 0x90000000, 0xA00F0800}},
        {"setp_gt p0 r1", {94 | (1 << 16), 0xB00F1000}},
        {"mov oT0.x, q0", {1, 0xE0010000, 0xF0E41800}},
        {"frobnicate r0", {}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(Assemble(testCase.text), testCase.tokens) << testCase.text;
}

TEST(ShaderAssembler, ProgramTextPixelShadersAndDefinitions)
{
    const std::string program = "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n";
    ID3DXBuffer* buffer = nullptr;
    ASSERT_EQ(D3DXAssembleShader(program.c_str(), static_cast<UINT>(program.size()), nullptr, nullptr, 0, &buffer,
                                 nullptr),
              D3D_OK);
    ASSERT_EQ(buffer->GetBufferSize(), program.size() + 1);
    EXPECT_EQ(std::memcmp(buffer->GetBufferPointer(), program.c_str(), program.size() + 1), 0);
    buffer->Release();

    EXPECT_TRUE(Assemble("ps_1_1\ntex t0", D3DERR_NOTAVAILABLE).empty());

    // Values are read the same way whatever the locale, if the host has a
    // comma-decimal one.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE"}) {
        if (std::setlocale(LC_NUMERIC, name))
            break;
    }
    const std::vector<DWORD> tokens = Assemble("def c0, 1.5, 0, -2, 0");
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(tokens, (std::vector<DWORD>{81, 0xA00F0000, 0x3FC00000, 0, 0xC0000000, 0}));
}

class ShaderFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* temporary = std::getenv("TMPDIR");
        mFolder = std::string(temporary ? temporary : "/tmp") + "/shaderdata";
        mkdir(mFolder.c_str(), 0700);
        setenv("QUILLMOOR_DATA_DIR", mFolder.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("QUILLMOOR_DATA_DIR");
        SetCurrentMaterialName(nullptr);
    }

    void Write(const std::string& name, const std::vector<DWORD>& words) const
    {
        FILE* file = std::fopen((mFolder + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(words.data(), 4, words.size(), file);
        std::fclose(file);
    }

    std::string mFolder;
};

TEST_F(ShaderFiles, CompiledShadersComeFromTheMaterialsFile)
{
    std::vector<DWORD> stream = {kVS30};
    Append(stream, ConstantTableComment("maker", kVS30, {{"c_world", 4}}));
    stream.push_back(kEnd);
    Write("m.bin", stream);
    SetCurrentMaterialName("m");

    ID3DXConstantTable* table = nullptr;
    ASSERT_EQ(D3DXCompileShader(nullptr, 0, nullptr, nullptr, "main", "vs_3_0", 0, nullptr, nullptr, &table), D3D_OK);
    D3DXCONSTANTTABLE_DESC desc{};
    ASSERT_EQ(table->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Constants, 1u);
    table->Release();

    ID3DXBuffer* shader = nullptr;
    ASSERT_EQ(D3DXCompileShader(nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0, &shader, nullptr, nullptr),
              D3D_OK);
    EXPECT_EQ(WordsOf(shader), stream);
    shader->Release();

    for (const char* name : {"../m", "missing", "", ".bin"}) {
        SetCurrentMaterialName(name);
        EXPECT_EQ(D3DXCompileShader(nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0, &shader, nullptr, &table),
                  D3DXERR_INVALIDDATA)
            << name;
    }
}

TEST_F(ShaderFiles, GatheredFragmentsAreTheFileWhole)
{
    ID3DXBuffer* gathered = nullptr;
    EXPECT_EQ(D3DXGatherFragments(nullptr, 0, nullptr, nullptr, 0, &gathered, nullptr), D3DXERR_INVALIDDATA);
    const std::vector<DWORD> file = FragmentFileWords({{"one", kVS30, {}, {}}});
    Write("gatherfragments.bin", file);
    ID3DXBuffer* errors = reinterpret_cast<ID3DXBuffer*>(&gathered);
    ASSERT_EQ(D3DXGatherFragments(nullptr, 0, nullptr, nullptr, 0, &gathered, &errors), D3D_OK);
    EXPECT_EQ(errors, nullptr);
    EXPECT_EQ(WordsOf(gathered), file);
    gathered->Release();
}

TEST(ShaderErrors, ErrorTextNamesTheCode)
{
    EXPECT_STREQ(GetD3DErrorText(D3DERR_INVALIDCALL), "DirectX9 error: -2005530516\n");
    EXPECT_STREQ(GetD3DErrorText(0), "DirectX9 error: 0\n");
}
