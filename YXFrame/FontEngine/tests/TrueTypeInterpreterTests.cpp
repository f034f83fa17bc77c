#include "YXFrame/FontEngine/TrueTypeInterpreter.h"

#include "YXFrame/FontEngine/FontScaler.h"
#include "YXFrame/FontEngine/tests/FontTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace nYXFontEngine;
using namespace nYXFontEngineTest;

enum class Program { Font, ControlValue, Glyph };

constexpr int32_t kGlyphPoints = 4;
constexpr int32_t kZonePoints = kGlyphPoints + kPhantomPointCount;

// maxp: 16 points, 4 contours, 16 composite points, 4 composite contours,
// 2 zones, 4 twilight points, 8 storage slots, 4 functions, 2 instruction
// definitions, 32 stack entries (48 more are added when the face is read).
Bytes SmallMaxp(uint16_t maxStorage = 8, uint16_t maxPoints = 16)
{
    return MaxpBytes(0x00010000, 2, {maxPoints, 4, maxPoints, 4, 2, 4, maxStorage, 4, 2, 32, 0, 0, 0});
}

Bytes CvtTable(const std::vector<int16_t>& values)
{
    ByteWriter writer;
    for (const int16_t value : values) {
        writer.I16(value);
    }
    return writer.Get();
}

// A face whose hinting instance is driven directly: programs are run on
// hand-made bytes, glyph programs on a zone of four points and their
// phantoms owned by the test.
class InterpreterTest : public ::testing::Test {
protected:
    void SetUp() override { Open({}); }

    void TearDown() override
    {
        if (opened.memory != nullptr) {
            CloseFace(opened);
        }
    }

    void Open(std::vector<TableData> extraTables, Bytes maxp = SmallMaxp())
    {
        if (opened.memory != nullptr) {
            CloseFace(opened);
        }
        FontLayout layout;
        layout.glyphs = {Bytes{}};
        layout.maxp = std::move(maxp);
        layout.extraTables = std::move(extraTables);
        layout.extraTables.push_back({MakeTag('c', 'v', 't', ' '), CvtTable({100, -200, 300, 400})});
        bytes = BuildFont(layout);
        opened = OpenFace(bytes);
        ASSERT_EQ(opened.error, 0);
        instance = opened.face->hinting;
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(RunGuarded(opened, [&] { SetHintingSize(instance, 12, 12); }), 0);
        ResetPoints();
    }

    void ResetPoints()
    {
        for (int32_t point = 0; point < kZonePoints; ++point) {
            currentX[point] = originalX[point] = point * 64;
            currentY[point] = originalY[point] = 0;
            unscaledX[point] = int16_t(point * 64 * 1000 / (12 * 64));
            unscaledY[point] = 0;
            onCurve[point] = 1;
            touched[point] = 0;
        }
        contourStart = 0;
        contourEnd = kGlyphPoints - 1;
        Zone& zone = instance->zones[1];
        zone = Zone{currentX.data(), currentY.data(), originalX.data(), originalY.data(), unscaledX.data(),
                    unscaledY.data(), onCurve.data(), 1, &contourStart, &contourEnd, touched.data(), kZonePoints};
    }

    int32_t Run(const Bytes& program, Program kind = Program::Glyph)
    {
        instance->inPreProgram = kind == Program::Glyph ? 0 : 1;
        instance->programIndex = kind == Program::Font ? 1 : 0;
        instance->currentState = instance->defaultState;
        const int32_t result = RunProgram(instance->zones, program.data(), program.data() + program.size(), instance);
        instance->programIndex = 0;
        return result;
    }

    // Runs the program followed by WS 0 of its top entry, and answers it.
    int32_t RunForTop(Bytes program, Program kind = Program::Glyph)
    {
        program.insert(program.end(), {0xB0, 0, 0x23, 0x42});
        EXPECT_EQ(Run(program, kind), 0);
        return instance->storage[0];
    }

    Bytes bytes;
    OpenedFace opened;
    HintingInstance* instance = nullptr;
    std::array<int32_t, kZonePoints> currentX{};
    std::array<int32_t, kZonePoints> currentY{};
    std::array<int32_t, kZonePoints> originalX{};
    std::array<int32_t, kZonePoints> originalY{};
    std::array<int16_t, kZonePoints> unscaledX{};
    std::array<int16_t, kZonePoints> unscaledY{};
    std::array<uint8_t, kZonePoints> onCurve{};
    std::array<uint8_t, kZonePoints> touched{};
    int16_t contourStart = 0;
    int16_t contourEnd = 0;
};

TEST_F(InterpreterTest, ArithmeticAndInformationPushTheirResults)
{
    const struct {
        const char* name;
        Bytes program;
        int32_t expected;
    } cases[] = {
        {"DIV -1 by 2", {0xB8, 0xFF, 0xFF, 0xB0, 0x02, 0x62}, -32},
        {"MUL 96 by 96", {0xB1, 96, 96, 0x63}, 144},
        {"ODD of 95", {0xB0, 95, 0x56}, 1},
        {"EVEN of 96", {0xB0, 96, 0x57}, 1},
        {"GETINFO 7", {0xB0, 7, 0x88}, 1},
        {"SUB wraps", {0xB8, 0x80, 0x00, 0xB0, 0x01, 0x61}, -32769},
        {"MPPEM", {0x4B}, 12},
        {"CINDEX 2", {0xB2, 5, 6, 2, 0x25}, 5},
        {"MINDEX 3 brings the deepest up", {0xB3, 7, 8, 9, 3, 0x26}, 7},
        {"ROLL brings the third up", {0xB2, 1, 2, 3, 0x8A}, 1},
        {"RCVT reads the scaled value", {0xB0, 2, 0x45}, 230},
        {"RCVT out of the table reads entry 0", {0xB0, 9, 0x45}, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunForTop(c.program), c.expected);
    }
}

TEST_F(InterpreterTest, StorageIndexOutsideTheTableUsesTheLastSlot)
{
    // WS with index -1 then RS with index 100: both reach slot 7.
    EXPECT_EQ(RunForTop({0xB8, 0xFF, 0xFF, 0xB0, 42, 0x42, 0xB0, 100, 0x43}), 42);
    EXPECT_EQ(instance->storage[7], 42);
}

TEST_F(InterpreterTest, SkippedBlocksHonourNestingAndInlineData)
{
    const struct {
        const char* name;
        Bytes program;
        int32_t expected;
    } cases[] = {
        // IF 0 { IF ELSE EIF  ELSE push 7 EIF }: resumes after the outer ELSE.
        {"nested IF", {0xB0, 0, 0x58, 0x58, 0xB0, 1, 0x1B, 0xB0, 2, 0x59, 0x1B, 0xB0, 7, 0x59}, 7},
        // PUSHW 0x5959 inside the skipped part does not end the skip.
        {"PUSHW data", {0xB0, 0, 0x58, 0xB8, 0x59, 0x59, 0x1B, 0xB0, 9, 0x59}, 9},
        {"MDRP and MIRP carry no data", {0xB0, 0, 0x58, 0xC0, 0xE0, 0x1B, 0xB0, 5, 0x59}, 5},
        {"true IF skips the ELSE part", {0xB0, 1, 0x58, 0xB0, 3, 0x1B, 0xB0, 4, 0x59}, 3},
        {"JROF jumps on zero", {0xB1, 3, 0, 0x79, 0xB0, 1, 0xB0, 6}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunForTop(c.program), c.expected);
    }
}

TEST_F(InterpreterTest, ScanTypeCodes)
{
    ASSERT_EQ(Run({0xB0, 2, 0x8D}), 0);
    EXPECT_EQ(instance->currentState.scanType, 0);
    ASSERT_EQ(Run({0xB0, 8, 0x8D}), 0);
    EXPECT_EQ(instance->currentState.scanType, 3);
    ASSERT_EQ(Run({0xB0, 0, 0x8D}), 0);
    EXPECT_EQ(instance->currentState.scanType, 5);
}

TEST_F(InterpreterTest, InstructionDefinitionsLastOneRun)
{
    // IDEF 0x93 { PUSHB 5 } in the font program, then the opcode runs it.
    EXPECT_EQ(RunForTop({0xB0, 0x93, 0x89, 0xB0, 5, 0x2D, 0x93}, Program::Font), 5);
    EXPECT_EQ(Run({0x93}), kInterpreterError);
}

TEST_F(InterpreterTest, FunctionsDefinedByTheFontProgramServeLaterPrograms)
{
    const Bytes fontProgram = {0xB0, 1, 0x2C, 0xB0, 33, 0x2D};
    Open({{MakeTag('f', 'p', 'g', 'm'), fontProgram}});
    EXPECT_EQ(RunForTop({0xB0, 1, 0x2B}), 33);
    // LOOPCALL runs the body count times.
    EXPECT_EQ(RunForTop({0xB1, 3, 1, 0x2A, 0x24}), 3);
}

TEST_F(InterpreterTest, RoundingFunctions)
{
    const struct {
        const char* name;
        uint8_t selector;
        int32_t distance;
        int32_t expected;
    } cases[] = {
        {"RTG", 0x18, -31, 0},   {"RTG", 0x18, -32, -64}, {"RTHG", 0x19, 10, 32}, {"RTHG", 0x19, -10, -32},
        {"RUTG", 0x7C, 1, 64},   {"RDTG", 0x7D, 63, 0},   {"ROFF", 0x7A, 63, 63}, {"RTDG", 0x3D, 17, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t distance = uint16_t(c.distance);
        EXPECT_EQ(RunForTop({c.selector, 0xB8, uint8_t(distance >> 8), uint8_t(distance), 0x68}), c.expected);
    }
    const struct {
        int32_t distance;
        int32_t expected;
    } superCases[] = {{31, 0}, {32, 64}};
    for (const auto& c : superCases) {
        EXPECT_EQ(RunForTop({0xB0, 0x48, 0x76, 0xB0, uint8_t(c.distance), 0x68}), c.expected);
    }
    // The reserved 45° period leaves the distance as it is.
    EXPECT_EQ(RunForTop({0xB0, 0xC0, 0x77, 0xB0, 0x40, 0x68}), 64);
}

TEST_F(InterpreterTest, AlignPointsMeetHalfWay)
{
    const struct {
        int32_t apart;
        int32_t firstMove;
        int32_t secondMove;
    } cases[] = {{192, 96, -96}, {1, 0, -1}};
    for (const auto& c : cases) {
        ResetPoints();
        currentX[1] = c.apart;
        ASSERT_EQ(Run({0xB1, 0, 1, 0x27}), 0);
        EXPECT_EQ(currentX[0], c.firstMove);
        EXPECT_EQ(currentX[1], c.apart + c.secondMove);
    }
}

TEST_F(InterpreterTest, DeltaAppliesOnlyTheCurrentPpem)
{
    // Pairs deepest first: (0x2F, point 1), (0x3F, point 2), (0x3B, point 3).
    EXPECT_EQ(RunForTop({0xB6, 0x2F, 1, 0x3F, 2, 0x3B, 3, 3, 0x5D, 0x24}), 0);
    EXPECT_EQ(currentX[1], 64);
    EXPECT_EQ(currentX[2], 128 + 64);
    EXPECT_EQ(currentX[3], 192 + 32);
}

TEST_F(InterpreterTest, MdapRoundsAndTouches)
{
    currentX[0] = 100;
    ASSERT_EQ(Run({0xB0, 0x00, 0x2F}), 0);
    EXPECT_EQ(currentX[0], 128);
    EXPECT_EQ(touched[0], kTouchedX);
}

TEST_F(InterpreterTest, InterpolationFollowsTouchedPoints)
{
    // MDAP[0] on 0, then move point 3 by one pixel with SHPIX; IUP[x]
    // spreads the move over points 1 and 2 in proportion.
    ASSERT_EQ(Run({0xB0, 0, 0x2E, 0xB1, 3, 64, 0x38, 0x31}), 0);
    EXPECT_EQ(currentX[0], 0);
    EXPECT_EQ(currentX[3], 256);
    EXPECT_NEAR(currentX[1], 85, 1);
    EXPECT_NEAR(currentX[2], 171, 1);
}

TEST_F(InterpreterTest, HostileProgramsStopWithAnError)
{
    const struct {
        const char* name;
        Bytes program;
        Program kind;
    } cases[] = {
        {"a function calling itself", {0xB0, 0, 0x2C, 0xB0, 0, 0x2B, 0x2D, 0xB0, 0, 0x2B}, Program::Font},
        {"JMPR back to the start", {0xB8, 0xFF, 0xFD, 0x1C}, Program::Glyph},
        {"LOOPCALL of an empty function forever",
         {0xB0, 0, 0x2C, 0x2D, 0xB8, 0x7F, 0xFF, 0xB0, 0, 0x2A, 0xB8, 0xFF, 0xF7, 0x1C},
         Program::Font},
        {"IUP forever", {0x31, 0xB8, 0xFF, 0xFC, 0x1C}, Program::Glyph},
        {"POP on an empty stack", {0x21}, Program::Glyph},
        {"NPUSHB past the end", {0x40, 5, 1}, Program::Glyph},
        {"DIV by 0", {0xB0, 1, 0xB0, 0, 0x62}, Program::Glyph},
        {"IF without EIF", {0xB0, 0, 0x58}, Program::Glyph},
        {"SZP0 2", {0xB0, 2, 0x13}, Program::Glyph},
        {"FDEF in a glyph program", {0xB0, 0, 0x2C, 0x2D}, Program::Glyph},
        {"ENDF outside a body", {0x2D}, Program::Glyph},
        {"opcode 0x7B", {0x7B}, Program::Glyph},
        {"undefined opcode", {0x92}, Program::Glyph},
        {"point outside the zone", {0xB0, 200, 0x2F}, Program::Glyph},
        {"call of an undefined function", {0xB0, 3, 0x2B}, Program::Glyph},
        {"function number beyond the table", {0xB0, 9, 0x2C, 0x2D}, Program::Font},
        {"control value write outside", {0xB1, 9, 1, 0x44}, Program::Glyph},
        {"stack overflow", {0xB0, 1, 0x20, 0xB8, 0xFF, 0xFC, 0x1C}, Program::Glyph},
        {"ROLL on two entries", {0xB1, 1, 2, 0x8A}, Program::Glyph},
        {"CINDEX beyond the depth", {0xB1, 1, 5, 0x25}, Program::Glyph},
        {"DELTAP with too few pairs", {0xB1, 1, 4, 0x5D}, Program::Glyph},
        {"IDEF beyond the table", {0xB0, 0x91, 0x89, 0x2D, 0xB0, 0x92, 0x89, 0x2D, 0xB0, 0x93, 0x89, 0x2D},
         Program::Font},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.program, c.kind), kInterpreterError);
        // The next program runs normally.
        EXPECT_EQ(RunForTop({0xB0, 11}), 11);
    }
}

TEST_F(InterpreterTest, StorageWithoutSlotsIsAnError)
{
    Open({}, SmallMaxp(0));
    EXPECT_EQ(Run({0xB1, 0, 1, 0x42}), kInterpreterError);
    EXPECT_EQ(Run({0xB0, 0, 0x43}), kInterpreterError);
}

TEST_F(InterpreterTest, DamagedDispatchBlockIsReported)
{
    instance->dispatch->directions[1][1] = 0;
    EXPECT_EQ(Run({0xB0, 1}), kInterpreterDispatchDamaged);
    FillDispatchTable(instance);
    EXPECT_EQ(Run({0xB0, 1}), 0);
}

TEST_F(InterpreterTest, TinySizesRunNoGlyphProgram)
{
    ASSERT_EQ(RunGuarded(opened, [&] { SetHintingSize(instance, 1, 1); }), 0);
    EXPECT_EQ(Run({0x21}), 0);
    ASSERT_EQ(RunGuarded(opened, [&] { SetHintingSize(instance, 12, 1); }), 0);
    EXPECT_EQ(Run({0x21}), 0);
    EXPECT_EQ(Run({0x21}, Program::Font), kInterpreterError);
}

TEST_F(InterpreterTest, UnequalSizesKeepControlValuesAtTheLargerPpem)
{
    ASSERT_EQ(RunGuarded(opened, [&] { SetHintingSize(instance, 12, 18); }), 0);
    EXPECT_EQ(instance->ppem, 18);
    EXPECT_EQ(instance->square, 0);
    EXPECT_EQ(instance->ratioX, 0xAAAA);
    EXPECT_EQ(instance->ratioY, 0x10000);
    EXPECT_EQ(instance->cvt[0], 115);  // 100 units at 18 ppem, 1000 per em
}

// Control value program: counts its runs in storage slot 0 and sets the
// minimum distance to 0.
const Bytes kCountingControlProgram = {0xB0, 0, 0x43, 0xB0, 1, 0x60, 0xB0, 0, 0x23, 0x42, 0xB0, 0, 0x1A};

TEST_F(InterpreterTest, ControlValueProgramRunsOncePerSizeAndSetsTheGlyphState)
{
    Open({{MakeTag('p', 'r', 'e', 'p'), kCountingControlProgram}});
    EXPECT_EQ(instance->storage[0], 1);
    ASSERT_EQ(RunGuarded(opened, [&] { SetHintingSize(instance, 12, 12); }), 0);
    EXPECT_EQ(instance->storage[0], 1);
    ASSERT_EQ(RunGuarded(opened, [&] { SetHintingSize(instance, 13, 13); }), 0);
    EXPECT_EQ(instance->storage[0], 2);
    EXPECT_EQ(instance->defaultState.minimumDistance, 0);
}

TEST_F(InterpreterTest, MinimumDistanceOfTheControlValueProgramHoldsInGlyphPrograms)
{
    // MDRP[min] of point 0 from itself: the minimum distance moves it.
    const Bytes glyphProgram = {0xB0, 0, 0xC8};
    ASSERT_EQ(Run(glyphProgram), 0);
    EXPECT_EQ(currentX[0], 64);
    Open({{MakeTag('p', 'r', 'e', 'p'), kCountingControlProgram}});
    ASSERT_EQ(Run(glyphProgram), 0);
    EXPECT_EQ(currentX[0], 0);
}

TEST_F(InterpreterTest, InterpolationBetweenEqualUnscaledCoordinatesShiftsRigidly)
{
    unscaledX = {50, 50, 50, 50, 0, 0, 0, 0};
    // Touch point 0 in place and move point 2 by half a pixel: points 1
    // and 3 follow the touched point after them.
    ASSERT_EQ(Run({0xB0, 0, 0x2E, 0xB1, 2, 32, 0x38, 0x31}), 0);
    EXPECT_EQ(currentX[1], 64 + 32);
    EXPECT_EQ(currentX[3], 192);
}

// A font whose glyph 1 is a square with the given instructions.
Bytes HintedFont(const Bytes& instructions, Bytes maxp = SmallMaxp())
{
    FontLayout layout;
    layout.glyphs = {Bytes{}, SimpleGlyph({{{10, 0, true}, {400, 0, true}, {400, 400, true}, {10, 400, true}}},
                                         instructions)};
    layout.advances = {500, 520};
    layout.bearings = {0, -5};
    layout.maxp = std::move(maxp);
    return BuildFont(layout);
}

struct HintedScaler {
    explicit HintedScaler(const Bytes& fontBytes) : bytes(fontBytes)
    {
        opened = OpenFace(bytes);
        int32_t error = 0;
        scaler = CreateScaler(opened.memory, opened.face, &error);
        EXPECT_EQ(error, 0);
    }
    ~HintedScaler()
    {
        if (opened.memory != nullptr) {
            int32_t error = 0;
            DestroyScaler(scaler, &error);
            CloseFace(opened);
        }
    }
    int32_t Render(int32_t points, uint32_t glyph, uint32_t flags)
    {
        const Fixed matrix[4] = {points << 16, 0, 0, points << 16};
        int32_t error = 0;
        SetTransform(scaler, true, 72, 72, matrix, true, &error);
        if (error == 0) {
            RenderGlyph(scaler, glyph, 0, 0, 0, flags, &error);
        }
        return error;
    }
    Bytes bytes;
    OpenedFace opened;
    FontScaler* scaler = nullptr;
};

TEST(HintGlyphTest, PhantomsAreRoundedBeforeTheProgramRuns)
{
    // 1000 units per em at 20 ppem: phantom 1 lies 15 units (0.3 pixels)
    // left of the outline and the advance of 520 units is 10.4 pixels. The
    // program reads phantom 1's current x and the unrounded advance.
    HintedScaler hinted(HintedFont({0xB1, 4, 5, 0x46, 0x23, 0x46, 0x28}));
    HintingInstance* instance = hinted.opened.face->hinting;
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(hinted.Render(20, 1, kRenderGlyphIndex | kRenderKeepOutline | kRenderHint), 0);
    GlyphOutline* outline = hinted.scaler->currentOutline;
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(instance->stack[0], 640);  // phantom 2
    EXPECT_EQ(instance->stack[1], 0);    // phantom 1
    EXPECT_EQ(instance->stack[2], 685 - 19);
    EXPECT_EQ(outline->scaledX[5] - outline->scaledX[4], 640);
}

TEST(HintGlyphTest, GlyphWithMorePointsThanMaxpClaimsIsLeftUnhinted)
{
    // maxp allows 2 points; the glyph has 4. Its program would move point 0.
    HintedScaler hinted(HintedFont({0xB1, 0, 64, 0x38}, SmallMaxp(8, 2)));
    ASSERT_EQ(hinted.Render(20, 1, kRenderGlyphIndex | kRenderKeepOutline | kRenderHint), 0);
    GlyphOutline* outline = hinted.scaler->currentOutline;
    ASSERT_NE(outline, nullptr);
    HintedScaler unhinted(HintedFont({}, SmallMaxp(8, 2)));
    ASSERT_EQ(unhinted.Render(20, 1, kRenderGlyphIndex | kRenderKeepOutline), 0);
    EXPECT_EQ(outline->scaledX[0], unhinted.scaler->currentOutline->scaledX[0]);
}

TEST(HintGlyphTest, GlyphProgramMovesTheRenderedOutline)
{
    // SHPIX point 0 by one pixel in x. Point 0 lies 10 units (12.8/64
    // pixel, scaled to 13) right of the origin, and phantom 1, rounded
    // before the program runs, is the origin.
    HintedScaler hinted(HintedFont({0xB1, 0, 64, 0x38}));
    ASSERT_EQ(hinted.Render(20, 1, kRenderGlyphIndex | kRenderKeepOutline | kRenderHint), 0);
    EXPECT_EQ(hinted.scaler->currentOutline->scaledX[0], 13 + 64);
}

TEST(HintGlyphTest, CompositeInstructionsRunOnTheMergedOutline)
{
    FontLayout layout;
    layout.glyphs = {Bytes{}, SimpleGlyph({{{10, 0, true}, {400, 0, true}, {400, 400, true}, {10, 400, true}}}),
                   CompositeGlyph({{kComponentArgsAreOffsets | kComponentHasInstructions, 1, 0, 0, {}}},
                                  {0xB1, 0, 64, 0x38})};
    layout.advances = {500, 520, 520};
    layout.bearings = {0, 10, 10};
    layout.maxp = MaxpBytes(0x00010000, 3, {16, 4, 16, 4, 2, 4, 8, 4, 2, 32, 0, 1, 1});
    HintedScaler hinted(BuildFont(layout));
    ASSERT_EQ(hinted.Render(20, 2, kRenderGlyphIndex | kRenderKeepOutline | kRenderHint), 0);
    EXPECT_EQ(hinted.scaler->currentOutline->scaledX[0], 13 + 64);
}

TEST(SystemFontHintingTest, ProgramsOfTheSystemFontRunCleanly)
{
    const Bytes font = ReadSystemFont();
    if (font.empty()) {
        GTEST_SKIP() << "no system font";
    }
    HintedScaler hinted(font);
    HintingInstance* instance = hinted.opened.face->hinting;
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->cvtCount, 255);
    EXPECT_EQ(instance->programLength[1], 171);
    EXPECT_EQ(instance->programLength[0], 1384);
    const uint8_t* fontProgram = instance->programBase[1];
    instance->inPreProgram = 1;
    instance->programIndex = 1;
    EXPECT_EQ(RunProgram(instance->zones, fontProgram, fontProgram + instance->programLength[1], instance), 0);
    instance->programIndex = 0;

    const Fixed matrix[4] = {12 << 16, 0, 0, 12 << 16};
    int32_t error = 0;
    SetTransform(hinted.scaler, true, 72, 72, matrix, true, &error);
    ASSERT_EQ(error, 0);
    const uint8_t* controlProgram = instance->programBase[0];
    instance->currentState = DefaultGraphicsState();
    instance->inPreProgram = 1;
    EXPECT_EQ(RunProgram(instance->zones, controlProgram, controlProgram + instance->programLength[0], instance), 0);
    // Each glyph program runs while the glyph is drawn, and once more on
    // the kept outline to see its result.
    for (uint32_t code = 0x21; code <= 0x7E; ++code) {
        SCOPED_TRACE(code);
        RenderGlyph(hinted.scaler, code, 0, 0, 0, 0x8A | kRenderKeepOutline, &error);
        ASSERT_EQ(error, 0);
        GlyphOutline* outline = hinted.scaler->currentOutline;
        ASSERT_NE(outline, nullptr);
        if (outline->contourCount > 0 && outline->instructionLength > 0) {
            EXPECT_EQ(HintGlyph(instance, outline), 0);
        }
    }
}

TEST(SystemFontHintingTest, BelowTheLowestRecommendedSizeHintingIsSkipped)
{
    const Bytes font = ReadSystemFont();
    if (font.empty()) {
        GTEST_SKIP() << "no system font";
    }
    std::vector<std::vector<uint8_t>> bitmaps;
    for (const uint32_t flags : {0x8Au, 0x0Au}) {
        HintedScaler scaler(font);
        ASSERT_EQ(scaler.Render(7, 36, flags | kRenderGlyphIndex), 0);
        const FontScaler* s = scaler.scaler;
        bitmaps.emplace_back(s->bitmap, s->bitmap + size_t(s->rowBytes) * size_t(s->bitmapHeight));
    }
    EXPECT_EQ(bitmaps[0], bitmaps[1]);
}

}  // namespace
