#include "YXFrame/FontEngine/GlyphOutline.h"
#include "YXFrame/FontEngine/ScanConverter.h"
#include "YXFrame/FontEngine/tests/FontTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace nYXFontEngine;
using namespace nYXFontEngineTest;

struct Pt {
    int32_t x;
    int32_t y;
    bool on = true;
};
using Contour = std::vector<Pt>;

// An axis-aligned rectangle, counter-clockwise unless reversed.
Contour Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool reversed = false)
{
    Contour contour{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (reversed) {
        std::swap(contour[1], contour[3]);
    }
    return contour;
}

struct Options {
    uint8_t grey = 0;
    uint8_t curveKind = kCurveQuadratic;
    bool rowDropout = false;
    bool columnDropout = false;
    bool fullGreyRange = false;
    bool extraLeftColumn = false;
    bool metricsOnly = false;
    const uint8_t* greyTable = nullptr;
    BitmapAllocFn allocFn = nullptr;
    void* allocContext = nullptr;
};

// What the renderer left, copied out before the converter is destroyed.
struct Result {
    int32_t leftPixel = 0;
    int32_t rightPixel = 0;
    int32_t bottomRow = 0;
    int32_t topRow = 0;
    int32_t leftEdge = 0;
    int32_t topEdge = 0;
    int32_t rowBytes = 0;
    bool bitmapOwned = false;
    bool rowDropoutUsed = false;
    bool columnDropoutUsed = false;
    uint8_t grey = 0;
    const uint8_t* bitmapPointer = nullptr;
    std::vector<uint8_t> bitmap;

    // Pixel k of row r, in pixel coordinates.
    int32_t At(int32_t k, int32_t r) const
    {
        const size_t line = size_t(topRow - 1 - r) * size_t(rowBytes);
        const int32_t column = k - leftPixel;
        if (grey != 0) {
            return bitmap[line + size_t(column)];
        }
        return (bitmap[line + size_t(column >> 3)] >> (7 - (column & 7))) & 1;
    }
    // Every set (or non-zero) pixel.
    std::set<std::pair<int32_t, int32_t>> Pixels() const
    {
        std::set<std::pair<int32_t, int32_t>> pixels;
        for (int32_t r = bottomRow; r < topRow; ++r) {
            for (int32_t k = leftPixel; k < rightPixel; ++k) {
                if (At(k, r) != 0) {
                    pixels.insert({k, r});
                }
            }
        }
        return pixels;
    }
};

class ScanConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int32_t error = 0;
        memory = CreateFontMemory(&error);
        ASSERT_NE(memory, nullptr);
    }
    void TearDown() override { DestroyFontMemory(memory); }

    Result Render(const std::vector<Contour>& contours, const Options& options = {})
    {
        std::vector<int32_t> xs;
        std::vector<int32_t> ys;
        std::vector<uint8_t> onCurve;
        std::vector<int16_t> starts;
        std::vector<int16_t> ends;
        for (const Contour& contour : contours) {
            starts.push_back(int16_t(xs.size()));
            for (const Pt& point : contour) {
                xs.push_back(point.x);
                ys.push_back(point.y);
                onCurve.push_back(point.on ? 1 : 0);
            }
            ends.push_back(int16_t(xs.size() - 1));
        }
        Result result;
        const int32_t error = RunGuarded(memory, [&] {
            ScanConverter* sc = CreateScanConverter(
                memory, int32_t(starts.size()), starts.data(), ends.data(), xs.data(), ys.data(), onCurve.data(),
                options.grey, options.curveKind, options.rowDropout, options.columnDropout, false, false, 0);
            RenderScanConverter(sc, options.metricsOnly, options.allocFn, options.allocContext,
                                options.fullGreyRange, options.greyTable, options.extraLeftColumn);
            result.leftPixel = sc->leftPixel;
            result.rightPixel = sc->rightPixel;
            result.bottomRow = sc->bottomRow;
            result.topRow = sc->topRow;
            result.leftEdge = sc->leftEdge;
            result.topEdge = sc->topEdge;
            result.rowBytes = sc->rowBytes;
            result.bitmapOwned = sc->bitmapOwned;
            result.rowDropoutUsed = sc->rowDropoutUsed;
            result.columnDropoutUsed = sc->columnDropoutUsed;
            result.grey = options.grey;
            result.bitmapPointer = sc->bitmap;
            if (sc->bitmap != nullptr) {
                result.bitmap.assign(sc->bitmap,
                                     sc->bitmap + size_t(sc->rowBytes) * size_t(sc->topRow - sc->bottomRow));
            }
            if (sc->bitmapOwned) {
                ReleaseScratch(memory, sc->bitmap, kScratchBitmap);
            }
            DestroyScanConverter(sc);
        });
        EXPECT_EQ(error, 0);
        return result;
    }

    FontMemory* memory = nullptr;
};

using PixelSet = std::set<std::pair<int32_t, int32_t>>;

TEST_F(ScanConverterTest, OnePixelSquareSetsExactlyItsPixel)
{
    const Result result = Render({Rect(64, 64, 128, 128)});
    EXPECT_EQ(result.Pixels(), (PixelSet{{1, 1}}));
    EXPECT_EQ(result.leftPixel, 1);
    EXPECT_EQ(result.bottomRow, 1);
    EXPECT_EQ(result.topRow, 2);
    EXPECT_EQ(result.topEdge, 160);
    EXPECT_EQ(result.leftEdge, 64);
    EXPECT_EQ(result.rowBytes, 1);
    EXPECT_TRUE(result.bitmapOwned);
}

TEST_F(ScanConverterTest, RowsComeFromTheTopAndBitSevenIsLeftmost)
{
    // An L: the bottom row full (pixels 0..9), the rows above only pixel 0.
    const Result result =
        Render({{{0, 0}, {640, 0}, {640, 64}, {64, 64}, {64, 192}, {0, 192}}});
    ASSERT_EQ(result.rowBytes, 2);  // 11 pixels wide: 10 and the column of the right edge
    ASSERT_EQ(result.topRow - result.bottomRow, 3);
    const std::vector<uint8_t> expected{0x80, 0x00, 0x80, 0x00, 0xFF, 0xC0};
    EXPECT_EQ(result.bitmap, expected);
}

TEST_F(ScanConverterTest, SpanEndsOnPixelCentresIncludeThosePixels)
{
    // A triangle whose slanted edge meets row 0's centre at x = 96 and row
    // 1's at x = 32: both centres count as inside.
    const Result result = Render({{{0, 0}, {128, 0}, {0, 128}}});
    EXPECT_EQ(result.Pixels(), (PixelSet{{0, 0}, {1, 0}, {0, 1}}));
}

TEST_F(ScanConverterTest, OverlapFollowsTheNonZeroWindingRule)
{
    const struct {
        bool secondReversed;
        PixelSet expected;
    } cases[] = {
        {false, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {true, {{0, 0}, {1, 0}, {3, 0}, {4, 0}}},
    };
    for (const auto& c : cases) {
        const Result result = Render({Rect(0, 0, 192, 64), Rect(128, 0, 320, 64, c.secondReversed)});
        EXPECT_EQ(result.Pixels(), c.expected) << "reversed " << c.secondReversed;
    }
}

TEST_F(ScanConverterTest, HorizontalEdgesMakeNoRowCrossingsAndVerticalOnesNoColumnCrossings)
{
    const struct {
        Contour contour;
        bool rowsEmpty;
        bool columnsEmpty;
    } cases[] = {
        {{{0, 100}, {300, 100}}, true, false},
        {{{100, 0}, {100, 300}}, false, true},
    };
    for (const auto& c : cases) {
        const int16_t start = 0;
        const int16_t end = 1;
        const int32_t xs[] = {c.contour[0].x, c.contour[1].x};
        const int32_t ys[] = {c.contour[0].y, c.contour[1].y};
        const uint8_t on[] = {1, 1};
        bool rowsEmpty = true;
        bool columnsEmpty = true;
        ASSERT_EQ(RunGuarded(memory,
                             [&] {
                                 ScanConverter* sc = CreateScanConverter(memory, 1, &start, &end, xs, ys, on, 0,
                                                                         kCurveQuadratic, false, true, false,
                                                                         false, 0);
                                 for (int32_t row = 0; row <= sc->lastRow - sc->firstRow; ++row) {
                                     rowsEmpty = rowsEmpty && sc->rowHeads[row] == nullptr;
                                 }
                                 for (int32_t column = 0; column <= sc->lastColumn - sc->firstColumn; ++column) {
                                     columnsEmpty = columnsEmpty && sc->columnHeads[column] == nullptr;
                                 }
                                 DestroyScanConverter(sc);
                             }),
                  0);
        EXPECT_EQ(rowsEmpty, c.rowsEmpty);
        EXPECT_EQ(columnsEmpty, c.columnsEmpty);
    }
}

TEST_F(ScanConverterTest, ThinStemBetweenPixelCentresNeedsRowDropout)
{
    // 20 units wide between the centres at 96 and 160, six rows tall.
    const Contour stem = Rect(100, 0, 120, 384);
    const Result without = Render({stem});
    EXPECT_TRUE(without.Pixels().empty());
    EXPECT_FALSE(without.rowDropoutUsed);

    Options options;
    options.rowDropout = true;
    const Result with = Render({stem}, options);
    EXPECT_EQ(with.Pixels(), (PixelSet{{1, 1}, {1, 2}, {1, 3}, {1, 4}}));
    EXPECT_TRUE(with.rowDropoutUsed);
}

TEST_F(ScanConverterTest, DropoutOnAPixelEdgeChoosesThePixelNearerTheGlyphCentre)
{
    // Stems centred exactly on the edge x = 128, one on each side of a wide
    // bar that sets the glyph's centre.
    const struct {
        Contour bar;
        int32_t expectedPixel;
    } cases[] = {
        {Rect(640, 0, 704, 384), 2},   // centre to the right
        {Rect(-448, 0, -384, 384), 1}, // centre to the left
    };
    for (const auto& c : cases) {
        Options options;
        options.rowDropout = true;
        const Result result = Render({Rect(118, 0, 138, 384), c.bar}, options);
        EXPECT_EQ(result.At(c.expectedPixel, 2), 1) << c.expectedPixel;
        EXPECT_EQ(result.At(3 - c.expectedPixel, 2), 0) << c.expectedPixel;
    }
}

TEST_F(ScanConverterTest, ThinBarBetweenRowCentresNeedsColumnDropout)
{
    const Contour bar = Rect(0, 100, 384, 120);
    Options options;
    options.columnDropout = true;
    const Result result = Render({bar}, options);
    EXPECT_EQ(result.Pixels(), (PixelSet{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_TRUE(result.columnDropoutUsed);
    EXPECT_FALSE(result.rowDropoutUsed);
}

TEST_F(ScanConverterTest, DropoutLeavesAlreadyCoveredSpansAlone)
{
    Options options;
    options.rowDropout = true;
    options.columnDropout = true;
    const Result result = Render({Rect(0, 0, 256, 256)}, options);
    EXPECT_EQ(result.Pixels().size(), 16u);
    EXPECT_FALSE(result.rowDropoutUsed);
    EXPECT_FALSE(result.columnDropoutUsed);
}

TEST_F(ScanConverterTest, GreyCoverageAndItsRanges)
{
    const uint8_t* noTable = nullptr;
    std::vector<uint8_t> table(127);
    for (size_t index = 0; index < table.size(); ++index) {
        table[index] = uint8_t(200 - index);
    }
    const struct {
        bool fullGreyRange;
        const uint8_t* greyTable;
        int32_t full;
        int32_t empty;
    } cases[] = {
        {false, noTable, 126, 0},
        {true, noTable, 255, 0},
        {false, table.data(), 74, 200},
    };
    for (const auto& c : cases) {
        Options options;
        options.grey = 3;
        options.fullGreyRange = c.fullGreyRange;
        options.greyTable = c.greyTable;
        const Result result = Render({Rect(0, 0, 192, 192)}, options);
        EXPECT_EQ(result.rowBytes, result.rightPixel - result.leftPixel);
        EXPECT_EQ(result.At(1, 1), c.full);
        // The column to the right of the edge at 192 covers nothing.
        EXPECT_EQ(result.At(3, 1), c.empty);
    }
}

TEST_F(ScanConverterTest, GreyEdgesBlendRowAndColumnCoverage)
{
    Options options;
    options.grey = 3;
    // Right edge at 160: row coverage of pixel 2 is 32 × 2 = 64; its column
    // (centre 160) misses the edge, so the row estimate stands.
    const Result half = Render({Rect(0, 0, 160, 192)}, options);
    EXPECT_EQ(half.At(2, 1), 62);  // the edge on the centre is moved to 159
    // A bar too thin to cross a row centre still shows through its columns.
    const Result bar = Render({Rect(0, 100, 192, 120)}, options);
    EXPECT_GT(bar.At(1, 1), 0);
    EXPECT_LT(bar.At(1, 1), 126);
}

TEST_F(ScanConverterTest, ExtraLeftColumnWidensTheBitmapWithAnEmptyColumn)
{
    const Result plain = Render({Rect(64, 0, 320, 128)});
    Options options;
    options.extraLeftColumn = true;
    const Result wide = Render({Rect(64, 0, 320, 128)}, options);
    EXPECT_EQ(wide.rightPixel - wide.leftPixel, plain.rightPixel - plain.leftPixel + 1);
    EXPECT_EQ(wide.leftEdge, plain.leftEdge - 64);
    EXPECT_EQ(wide.Pixels(), plain.Pixels());
    for (int32_t r = wide.bottomRow; r < wide.topRow; ++r) {
        EXPECT_EQ(wide.At(wide.leftPixel, r), 0);
    }
}

TEST_F(ScanConverterTest, OutlineMissingEveryCentreHasNoExtentAndNoBitmap)
{
    const Result result = Render({Rect(2, 2, 20, 20)});
    EXPECT_EQ(result.rightPixel - result.leftPixel, 0);
    EXPECT_EQ(result.topRow - result.bottomRow, 0);
    EXPECT_EQ(result.rowBytes, 0);
    EXPECT_EQ(result.bitmapPointer, nullptr);
    const Result none = Render({});
    EXPECT_EQ(none.bitmapPointer, nullptr);
}

TEST_F(ScanConverterTest, MetricsOnlyGivesBoundsWithoutBitmap)
{
    Options options;
    options.metricsOnly = true;
    const Result result = Render({Rect(64, 64, 256, 128)}, options);
    EXPECT_EQ(result.leftPixel, 1);
    EXPECT_EQ(result.rightPixel, 5);
    EXPECT_EQ(result.bitmapPointer, nullptr);
}

struct ClientBuffer {
    std::vector<uint8_t> bytes;
    int32_t asked = -1;
    bool refuse = false;
};

void* ClientAlloc(void* context, int32_t byteCount)
{
    auto* buffer = static_cast<ClientBuffer*>(context);
    buffer->asked = byteCount;
    if (buffer->refuse) {
        return nullptr;
    }
    buffer->bytes.assign(size_t(byteCount), 0xEE);
    return buffer->bytes.data();
}

TEST_F(ScanConverterTest, ClientAllocatorGetsTheBitmapUnlessItRefuses)
{
    for (const bool refuse : {false, true}) {
        ClientBuffer buffer;
        buffer.refuse = refuse;
        Options options;
        options.allocFn = ClientAlloc;
        options.allocContext = &buffer;
        const Result result = Render({Rect(64, 64, 128, 128)}, options);
        EXPECT_EQ(buffer.asked, 1);
        EXPECT_EQ(result.bitmapOwned, refuse);
        EXPECT_EQ(result.bitmapPointer == buffer.bytes.data(), !refuse);
        EXPECT_EQ(result.Pixels(), (PixelSet{{1, 1}}));
    }
}

TEST_F(ScanConverterTest, ImpliedOnCurvePointsMatchExplicitOnes)
{
    // Four off-curve corners imply on-curve midpoints; the same curve with
    // those midpoints written out, starting anywhere, draws the same.
    const Contour implied{{0, 0, false}, {512, 0, false}, {512, 512, false}, {0, 512, false}};
    const Contour explicitFirst{{256, 0},   {512, 0, false}, {512, 256}, {512, 512, false},
                                {256, 512}, {0, 512, false}, {0, 256},   {0, 0, false}};
    const Contour explicitLast{{512, 0, false}, {512, 256}, {512, 512, false}, {256, 512},
                               {0, 512, false}, {0, 256},   {0, 0, false},     {256, 0}};
    const Result reference = Render({explicitFirst});
    EXPECT_EQ(Render({implied}).Pixels(), reference.Pixels());
    EXPECT_EQ(Render({explicitLast}).Pixels(), reference.Pixels());
    // The corners are cut: the curve is not the square.
    EXPECT_EQ(reference.At(0, 0), 0);
    EXPECT_EQ(reference.At(4, 4), 1);
    EXPECT_LT(reference.Pixels().size(), 64u);
}

TEST_F(ScanConverterTest, CubicCurvesAreWalkedFromTheFirstOnCurvePoint)
{
    Options options;
    options.curveKind = kCurveCubic;
    // Straight cubic edges whose control points lie on the square's sides
    // draw the square; the contour starts with control points.
    const Contour straight{{64, 0, false}, {128, 0, false}, {192, 0},  {192, 192},
                           {0, 192},       {0, 0}};
    EXPECT_EQ(Render({straight}, options).Pixels(), Render({Rect(0, 0, 192, 192)}).Pixels());
    // A round cubic shape is symmetric about both axes.
    const Contour round{{256, 0},        {397, 0, false},   {512, 115, false}, {512, 256},
                        {512, 397, false}, {397, 512, false}, {256, 512},        {115, 512, false},
                        {0, 397, false},   {0, 256},          {0, 115, false},   {115, 0, false}};
    const Result circle = Render({round}, options);
    EXPECT_EQ(circle.At(0, 0), 0);
    EXPECT_EQ(circle.At(4, 4), 1);
    for (const auto& pixel : circle.Pixels()) {
        EXPECT_EQ(circle.At(7 - pixel.first, pixel.second), 1) << pixel.first << "," << pixel.second;
        EXPECT_EQ(circle.At(pixel.first, 7 - pixel.second), 1) << pixel.first << "," << pixel.second;
    }
}

TEST_F(ScanConverterTest, TallOutlinesUseFurtherPoolsAndAllocatedLists)
{
    // 3000 rows of two crossings each pass the inline pool and list heads.
    const Result result = Render({Rect(0, 0, 128, 3000 * 64)});
    EXPECT_EQ(result.topRow - result.bottomRow, 3000);
    EXPECT_EQ(result.Pixels().size(), 6000u);
}

TEST_F(ScanConverterTest, LargeOutlinesComputeCrossingsWithoutOverflow)
{
    // A triangle 1000 pixels on each side: row r is 1000 - r pixels wide,
    // within the 16.16 path's rounding of one unit.
    const Result result = Render({{{0, 0}, {64000, 0}, {0, 64000}}});
    for (const int32_t r : {0, 1, 500, 998}) {
        int32_t width = 0;
        while (width < result.rightPixel - result.leftPixel && result.At(width, r) != 0) {
            ++width;
        }
        EXPECT_GE(width, 999 - r) << r;
        EXPECT_LE(width, 1000 - r) << r;
    }
}

}  // namespace
