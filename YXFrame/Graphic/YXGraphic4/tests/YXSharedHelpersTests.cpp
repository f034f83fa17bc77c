// The proportional clip of a scaled copy and the image-manipulation look-up.

#include "YXFrame/Graphic/YXGraphic4/YXSharedHelpers.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXGraphic4TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace nYXGraphic4;

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct sClipCase {
    const char* name;
    RECT source;
    RECT sourceBounds;
    RECT destination;
    RECT destinationBounds;
    bool answer;
    // What the rectangles hold afterwards (unchanged on false).
    RECT clippedSource;
    RECT clippedDestination;
};

TEST(ClipStretchRects, CutsBothRectanglesInProportion)
{
    const sClipCase cases[] = {
        {"source cut by its bounds halves the destination", {0, 0, 100, 100}, {0, 0, 50, 100}, {0, 0, 200, 200},
         {0, 0, 640, 480}, true, {0, 0, 50, 100}, {0, 0, 100, 200}},
        {"carried amounts 1.67 and 3.33 truncate to 1 and 3", {0, 0, 10, 10}, {0, 0, 10, 10}, {-5, 0, 25, 30},
         {0, 0, 20, 20}, true, {1, 0, 9, 7}, {0, 0, 20, 20}},
        {"carried edges of 0.67 truncate to 0", {0, 0, 3, 3}, {1, 1, 3, 3}, {0, 0, 2, 2}, {0, 0, 9, 9}, true,
         {1, 1, 3, 3}, {0, 0, 2, 2}},
        {"a source only touching its bounds passes, then nothing is left", {0, 0, 10, 10}, {10, 0, 20, 10},
         {3, 4, 50, 60}, {0, 0, 100, 100}, false, {0, 0, 10, 10}, {3, 4, 50, 60}},
        {"a destination only touching its bounds is refused", {0, 0, 10, 10}, {0, 0, 100, 100}, {0, 0, 10, 10},
         {10, 0, 20, 10}, false, {0, 0, 10, 10}, {0, 0, 10, 10}},
        {"a source wholly outside is refused", {200, 0, 210, 10}, {0, 0, 100, 100}, {0, 0, 10, 10},
         {0, 0, 100, 100}, false, {200, 0, 210, 10}, {0, 0, 10, 10}},
        {"both inside come back unchanged", {2, 3, 12, 13}, {0, 0, 20, 20}, {1, 1, 31, 21}, {0, 0, 40, 40}, true,
         {2, 3, 12, 13}, {1, 1, 31, 21}},
        {"100 x 1 onto 1 x 1 inside both", {0, 0, 100, 1}, {0, 0, 100, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, true,
         {0, 0, 100, 1}, {0, 0, 1, 1}},
        {"a render target onto an overhanging back buffer rectangle", {0, 0, 64, 48}, {0, 0, 64, 48},
         {-32, -24, 96, 72}, {0, 0, 64, 48}, true, {16, 12, 48, 36}, {0, 0, 64, 48}},
        // Rectangles without area would divide by zero in the carried cuts.
        {"zero-width source", {5, 0, 5, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}, false, {5, 0, 5, 10},
         {0, 0, 10, 10}},
        {"zero-height source", {0, 5, 10, 5}, {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}, false, {0, 5, 10, 5},
         {0, 0, 10, 10}},
        {"zero-width destination", {0, 0, 10, 10}, {0, 0, 10, 10}, {4, 0, 4, 10}, {0, 0, 10, 10}, false,
         {0, 0, 10, 10}, {4, 0, 4, 10}},
        {"zero-height destination", {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 4, 10, 4}, {0, 0, 10, 10}, false,
         {0, 0, 10, 10}, {0, 4, 10, 4}},
        {"inverted source", {10, 0, 0, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}, false, {10, 0, 0, 10},
         {0, 0, 10, 10}},
        {"edges at the ends of the 32-bit range", {INT32_MIN, 0, INT32_MAX, 10}, {0, 0, 10, 10}, {0, 0, 10, 10},
         {0, 0, 10, 10}, false, {INT32_MIN, 0, INT32_MAX, 10}, {0, 0, 10, 10}},
    };
    for (const sClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        RECT source = c.source;
        RECT destination = c.destination;
        EXPECT_EQ(ClipStretchRects(source, c.sourceBounds, destination, c.destinationBounds), c.answer);
        EXPECT_TRUE(SameRect(source, c.clippedSource))
            << source.left << "," << source.top << "," << source.right << "," << source.bottom;
        EXPECT_TRUE(SameRect(destination, c.clippedDestination))
            << destination.left << "," << destination.top << "," << destination.right << "," << destination.bottom;
    }
}

class ImageManip : public nGraphic4Test::cGraphic4Test {};

// The cache lives for the whole run, so one test walks it from empty to set.
TEST_F(ImageManip, AnAnswerIsKeptAndTheServiceAskedNoMore)
{
    nGraphic4Test::cTestGraphicSystem& system = GraphicSystem();
    system.imageManipRequests = 0;
    system.imageManip = nullptr;
    // No object yet: nothing is kept, so the next call asks again.
    EXPECT_EQ(GetImageManip(), nullptr);
    EXPECT_EQ(GetImageManip(), nullptr);
    EXPECT_EQ(system.imageManipRequests, 2u);

    cIYXUnknown* const first = static_cast<cIGraphicSystemDX*>(&system);
    system.imageManip = first;
    EXPECT_EQ(GetImageManip(), first);
    system.imageManip = nullptr;
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(GetImageManip(), first);
    }
    EXPECT_EQ(system.imageManipRequests, 3u);
}

} // namespace
