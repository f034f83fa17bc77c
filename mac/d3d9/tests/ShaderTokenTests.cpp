// Shader token streams: the bounded walk and the translation of version 1
// streams into ARB program text.

#include "mac/d3d9/ShaderTokens.h"
#include "mac/d3d9/tests/ShaderTokenBuilders.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace nD3D9Test {

namespace {

// The translation as a string, "(nothing)" when refused.
std::string Translate(const std::vector<DWORD>& tokens)
{
    char* text = TranslateShaderToARB(tokens.data(), tokens.size());
    if (!text)
        return "(nothing)";
    std::string result(text);
    std::free(text);
    return result;
}

std::vector<DWORD> Stream(std::vector<std::vector<DWORD>> parts, DWORD version = kVS11)
{
    std::vector<DWORD> stream = {version};
    for (const std::vector<DWORD>& part : parts)
        Append(stream, part);
    stream.push_back(kEnd);
    return stream;
}

} // namespace

TEST(ShaderTranslation, TransformAndColourShaderGivesTheExactProgram)
{
    EXPECT_EQ(Translate(PositionColourShader()),
              "!!ARBvp1.0\n"
              "ATTRIB v0 = vertex.attrib[0];\n"
              "ATTRIB v1 = vertex.attrib[1];\n"
              "OUTPUT oD0 = result.color.primary;\n"
              "OUTPUT oPos = result.position;\n"
              "PARAM c[4] = { program.env[0..3] };\n"
              "#pragma dcl_position0 0\n"
              "#pragma dcl_color0 1\n"
              "DP4 oPos.x, v0, c[0];\n"
              "DP4 oPos.y, v0, c[1];\n"
              "DP4 oPos.z, v0, c[2];\n"
              "DP4 oPos.w, v0, c[3];\n"
              "MOV oD0, v1;\n"
              "END\n");
}

TEST(ShaderTranslation, DefinedConstantsAreNamedAndPrintedWithoutTheLocale)
{
    const std::vector<DWORD> stream = Stream({Def(10, 1.0f, 0.5f, 0.0f, 0.0f), {1, Dst(kRaster, 0), Src(kConst, 10)},
                                              {1, Dst(kColourOut, 0), Src(kConst, 11)}});
    const std::string expected = "!!ARBvp1.0\n"
                                 "PARAM  c10 = { 1.000000, 0.500000, 0.000000, 0.000000 };\n"
                                 "OUTPUT oD0 = result.color.primary;\n"
                                 "OUTPUT oPos = result.position;\n"
                                 "PARAM c[12] = { program.env[0..11] };\n"
                                 "MOV oPos, c10;\n"
                                 "MOV oD0, c[11];\n"
                                 "END\n";
    EXPECT_EQ(Translate(stream), expected);
    // A comma-decimal locale changes nothing, if the host has one.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name))
            break;
    }
    EXPECT_EQ(Translate(stream), expected);
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(ShaderTranslation, OperandForms)
{
    const struct {
        std::vector<std::vector<DWORD>> parts;
        const char* line;
    } cases[] = {
        // A move into the address register loads it from one component.
        {{{1, Dst(kAddress, 0, 1), Src(kInput, 0, 0x55)}}, "ARL a0.x, v0.y;\n"},
        // Negation keeps its space before the register.
        {{{2, Dst(kTemp, 1, 0x3), Src(kInput, 0, 0x1B, true), Src(kTemp, 2)}}, "ADD r1.xy,- v0.wzyx, r2;\n"},
        // Scalar sources print one component, x for the identity.
        {{{6, Dst(kTemp, 0, 0x8), Src(kTemp, 1)}}, "RCP r0.w, r1.x;\n"},
        {{{14, Dst(kTemp, 0), Src(kTemp, 1, 0xFF)}}, "EX2 r0, r1.w;\n"},
        // Relative addressing.
        {{{1, Dst(kTemp, 0), Src(kConst, 5) | 0x2000}}, "MOV r0, c[a0.x + 5];\n"},
        {{{79, Dst(kTemp, 0), Src(kTemp, 0)}}, "LOG r0, r0.x;\n"},
        {{{22, Dst(kTemp, 0, 0x7), Src(kInput, 0), Src(kConst, 4)}},
         "DP3 r0.x, v0, c[4];\nDP3 r0.y, v0, c[5];\nDP3 r0.z, v0, c[6];\nDP3 r0.w, v0, c[7];\n"},
        {{{1, Dst(kRaster, 1, 0x1), Src(kTemp, 0)}}, "MOV oFog.x, r0;\n"},
    };
    for (const auto& test : cases) {
        const std::string text = Translate(Stream(test.parts));
        EXPECT_NE(text.find(test.line), std::string::npos) << text;
    }
    EXPECT_NE(Translate(Stream({{1, Dst(kRaster, 1, 0x1), Src(kTemp, 0)}})).find("OUTPUT oFog = result.fogcoord;\n"),
              std::string::npos);
}

TEST(ShaderTranslation, TextureOutputsGetTheirMissingComponents)
{
    const std::string partial = Translate(Stream({{1, Dst(kTexCoordOut, 2, 0x3), Src(kInput, 0)}}));
    EXPECT_NE(partial.find("OUTPUT oT2 = result.texcoord[2];\n"), std::string::npos);
    EXPECT_NE(partial.find("MOV oT2.xy, v0;\nMOV oT2.w, 1.0;\nMOV oT2.z, 0.0;\nEND\n"), std::string::npos) << partial;
    const std::string whole = Translate(Stream({{1, Dst(kTexCoordOut, 0), Src(kInput, 0)}}));
    EXPECT_EQ(whole.find("MOV oT0.w"), std::string::npos);
    EXPECT_EQ(whole.find("MOV oT0.z"), std::string::npos);
}

TEST(ShaderTranslation, OnlyVersionAndEndGiveAnEmptyProgram)
{
    EXPECT_EQ(Translate({kVS11, kEnd}), "!!ARBvp1.0\nEND\n");
    EXPECT_EQ(Translate({0xFFFF0104, kEnd}), "!!ARBfp1.0\nEND\n");
    // A comment is skipped whole, whatever it holds.
    EXPECT_EQ(Translate({kVS11, 0x0002FFFE, 0x12345678, kEnd, kEnd}), "!!ARBvp1.0\nEND\n");
}

TEST(ShaderTranslation, StreamsWithoutAnARBFormGiveNothing)
{
    const std::vector<DWORD> refused[] = {
        PositionColourShader(kVS20),
        PositionColourShader(kVS30),
        // lrp, flow control and texture instructions.
        Stream({{18, Dst(kTemp, 0), Src(kTemp, 1), Src(kTemp, 2), Src(kTemp, 3)}}),
        Stream({{40, Src(14, 0)}, {43}}),
        Stream({{66, Dst(kTemp, 0), Src(10, 0)}}, 0xFFFF0104),
        // Register types without a row: 31, 11 and 16.
        Stream({{1, Dst(kTemp, 0), Src(31, 0)}}),
        Stream({{1, Dst(kTemp, 0), Src(11, 0)}}),
        Stream({{1, Dst(16, 0), Src(kTemp, 0)}}),
        // A raster output beyond point size.
        Stream({{1, Dst(kRaster, 3), Src(kTemp, 0)}}),
        // Not a version token; the opposite byte order.
        {0x00000101, kEnd},
        {0x0101FEFF, 0x01000000, 0xFFFF0000},
    };
    for (const std::vector<DWORD>& stream : refused)
        EXPECT_EQ(Translate(stream), "(nothing)") << std::hex << stream[0] << " " << stream[1];
    EXPECT_EQ(TranslateShaderToARB(nullptr, 4), nullptr);
}

TEST(ShaderTranslation, WalksStopAtTheEndOfTheBuffer)
{
    // Each stream's last part reaches past its count: nothing is read there.
    const std::vector<DWORD> cut[] = {
        {kVS11},
        {kVS11, 1, Dst(kTemp, 0)},
        {kVS11, 20, Dst(kRaster, 0), Src(kInput, 0)},
        {kVS11, 81, Dst(kConst, 0), 0, 0},
        {kVS11, 31, 0x80000000u},
        // A comment longer than what is left.
        {kVS11, 0x0010FFFE, kEnd},
    };
    for (const std::vector<DWORD>& stream : cut) {
        const std::vector<DWORD> exact(stream);
        EXPECT_EQ(TranslateShaderToARB(exact.data(), exact.size()), nullptr) << exact.size();
        EXPECT_EQ(FindShaderEnd(exact.data(), exact.size()), exact.size());
    }
    const std::vector<DWORD> whole = PositionColourShader();
    EXPECT_EQ(FindShaderEnd(whole.data(), whole.size()), whole.size() - 1);
    // A comment holding the end token's value does not end the stream.
    const std::vector<DWORD> commented = {kVS11, 0x0001FFFE, kEnd, kEnd};
    EXPECT_EQ(FindShaderEnd(commented.data(), commented.size()), 3u);
}

} // namespace nD3D9Test
