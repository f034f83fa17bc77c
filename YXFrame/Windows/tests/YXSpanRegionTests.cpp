#include "YXFrame/Windows/YXSpanRegions.h"

#include "WinTestSupport.h"

#include "YXFrame/Graphic/Draw/YXBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

cJBAutoRefCount<cIYXBuffer> MakeSpanBuffer(int32_t width, int32_t height, int32_t code)
{
    cJBAutoRefCount<cIYXBuffer> buffer(static_cast<cIYXBuffer*>(new cYXBuffer()));
    EXPECT_TRUE(buffer->Init(width, height, code, YXBitsPerPixelOfColorType(code)));
    buffer->FillAll(0, nullptr);
    return buffer;
}

// The buffer's rows as text: '#' where the pixel is not 0.
std::vector<std::string> Picture(cIYXBuffer* buffer)
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < buffer->GetHeight(); ++y) {
        std::string row;
        for (int32_t x = 0; x < buffer->GetWidth(); ++x) {
            row += buffer->GetPixel(x, y) != 0 ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

int CountSet(cIYXBuffer* buffer)
{
    int count = 0;
    for (const std::string& row : Picture(buffer)) {
        for (const char c : row) {
            count += c == '#';
        }
    }
    return count;
}

bool SameSpans(const SpanList& a, const SpanList& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].row != b[i].row || a[i].x1 != b[i].x1 || a[i].x2 != b[i].x2) {
            return false;
        }
    }
    return true;
}

TEST(SpanRegions, RectSpansAndPointTests)
{
    SpanList list = {{9, 9, 9}};
    RectSpans(list, sYXRect{0, 0, 0, 5});
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(SpansContainPoint(list, 0, 0));

    RectSpans(list, sYXRect{2, 1, 6, 3});
    EXPECT_TRUE(SameSpans(SpanList{{1, 2, 6}, {2, 2, 6}}, list));

    const SpanList single = {{5, 0, 10}};
    struct sProbe {
        int32_t x;
        int32_t y;
        bool inside;
    };
    for (const sProbe& p : {sProbe{0, 5, true}, sProbe{9, 5, true}, sProbe{10, 5, false}, sProbe{0, 4, false},
                            sProbe{-1, 5, false}, sProbe{3, 6, false}}) {
        EXPECT_EQ(p.inside, SpansContainPoint(single, p.x, p.y)) << p.x << "," << p.y;
    }
    // Several spans on a row and rows after it; the last is found too.
    const SpanList several = {{1, 0, 2}, {1, 4, 6}, {2, 1, 3}, {7, 30, 40}};
    for (const sProbe& p : {sProbe{1, 1, true}, sProbe{2, 1, false}, sProbe{4, 1, true}, sProbe{5, 1, true},
                            sProbe{6, 1, false}, sProbe{0, 2, false}, sProbe{2, 2, true}, sProbe{39, 7, true},
                            sProbe{40, 7, false}, sProbe{35, 8, false}}) {
        EXPECT_EQ(p.inside, SpansContainPoint(several, p.x, p.y)) << p.x << "," << p.y;
    }
}

TEST(SpanRegions, UnionJoinsTouchingAndOverlappingSpansOfDifferentLists)
{
    struct sCase {
        SpanList a;
        SpanList b;
        SpanList expected;
    };
    const sCase cases[] = {
        {{{0, 0, 5}}, {{0, 5, 8}}, {{0, 0, 8}}},
        {{{0, 0, 5}}, {{1, 0, 5}}, {{0, 0, 5}, {1, 0, 5}}},
        {{{0, 0, 3}, {0, 3, 6}}, {}, {{0, 0, 3}, {0, 3, 6}}},             // same list: kept apart
        {{{0, 0, 3}, {0, 5, 9}}, {{0, 2, 6}}, {{0, 0, 9}}},               // b bridges a's two spans
        {{{0, 4, 6}}, {{0, 0, 2}, {2, 1, 2}}, {{0, 0, 2}, {0, 4, 6}, {2, 1, 2}}},
        {{{3, 0, 10}}, {{3, 2, 4}}, {{3, 0, 10}}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const sCase& c = cases[i];
        SpanList out = {{99, 0, 1}};
        UnionSpans(out, c.a, c.b);
        EXPECT_TRUE(SameSpans(c.expected, out)) << "case " << i;
    }
}

TEST(SpanRegions, OpaqueSpansFollowTheColourKey)
{
    const cJBAutoRefCount<cIYXBuffer> keyed = MakeSpanBuffer(4, 3, kYXColorTypeARGB8888);
    keyed->FillAll(0xff00ff00, nullptr);
    keyed->SetColorKey(0xff00ff00);
    SpanList list;
    OpaqueSpansFromColorKey(list, keyed);
    EXPECT_TRUE(list.empty());

    keyed->SetPixel(0, 1, 0xff000000);
    keyed->SetPixel(2, 1, 0xff000000);
    keyed->SetPixel(3, 1, 0xff000001);
    keyed->SetPixel(3, 2, 0xff000000);
    OpaqueSpansFromColorKey(list, keyed);
    EXPECT_TRUE(SameSpans(SpanList{{1, 0, 1}, {1, 2, 4}, {2, 3, 4}}, list));
    EXPECT_FALSE(keyed->IsLocked());

    // 16-bit pixels compare against the key's low 16 bits.
    const cJBAutoRefCount<cIYXBuffer> small = MakeSpanBuffer(3, 1, kYXColorTypeRGB565);
    small->SetPixel(1, 0, 0x1234);
    small->SetColorKey(0x0000);
    OpaqueSpansFromColorKey(list, small);
    EXPECT_TRUE(SameSpans(SpanList{{0, 1, 2}}, list));

    const cJBAutoRefCount<cIYXBuffer> plain = MakeSpanBuffer(5, 2, kYXColorTypeRGB565);
    OpaqueSpansFromColorKey(list, plain);
    EXPECT_TRUE(SameSpans(SpanList{{0, 0, 5}, {1, 0, 5}}, list));
}

TEST(SpanRegions, FillEllipseFillsTheInscribedDiscWithInclusiveEdges)
{
    const cJBAutoRefCount<cIYXBuffer> buffer = MakeSpanBuffer(16, 16, kYXColorTypeRGB565);
    FillEllipse(buffer, 0, 0, 9, 9, 0xffff);
    const std::vector<std::string> expected = {
        "...####.........", ".########.......", ".########.......", "##########......",
        "##########......", "##########......", "##########......", ".########.......",
        ".########.......", "...####.........", "................", "................",
        "................", "................", "................", "................",
    };
    EXPECT_EQ(expected, Picture(buffer));
    EXPECT_EQ(80, CountSet(buffer));
    EXPECT_FALSE(buffer->IsLocked());

    // Clipped at the buffer's edges: the part inside is that of the whole
    // ellipse.
    const cJBAutoRefCount<cIYXBuffer> clipped = MakeSpanBuffer(6, 6, kYXColorTypeRGB565);
    FillEllipse(clipped, -4, -4, 5, 5, 0xffff);
    std::vector<std::string> window;
    for (size_t y = 4; y < 10; ++y) {
        window.push_back(expected[y].substr(4, 6));
    }
    EXPECT_EQ(window, Picture(clipped));
}

TEST(SpanRegions, FillTriangleFillsWhicheverWayThePointsTurn)
{
    const cJBAutoRefCount<cIYXBuffer> clockwise = MakeSpanBuffer(8, 8, kYXColorTypeRGB565);
    const cJBAutoRefCount<cIYXBuffer> counter = MakeSpanBuffer(8, 8, kYXColorTypeRGB565);
    FillTriangle(clockwise, 0, 0, 8, 0, 0, 8, 0xffff);
    FillTriangle(counter, 0, 0, 0, 8, 8, 0, 0xffff);
    EXPECT_EQ(Picture(clockwise), Picture(counter));
    // Pixels whose centres lie inside: 7 + 6 + ... + 1.
    EXPECT_EQ("#######.", Picture(clockwise)[0]);
    EXPECT_EQ("#.......", Picture(clockwise)[6]);
    EXPECT_EQ(28, CountSet(clockwise));
}

TEST(SpanRegions, DrawFrameDrawsFourLinesInsideTheRectangle)
{
    const cJBAutoRefCount<cIYXBuffer> buffer = MakeSpanBuffer(6, 5, kYXColorTypeRGB565);
    ASSERT_TRUE(buffer->Lock(0x8001));
    EXPECT_TRUE(DrawFrame(buffer, sYXRect{1, 0, 6, 4}, 0xffff, 1));
    buffer->Unlock(0x8001);
    EXPECT_EQ((std::vector<std::string>{".#####", ".#...#", ".#...#", ".#####", "......"}), Picture(buffer));
}

TEST(SpanRegions, DrawCircle16)
{
    const cJBAutoRefCount<cIYXBuffer> buffer = MakeSpanBuffer(11, 11, kYXColorTypeRGB565);
    EXPECT_FALSE(DrawCircle16(buffer, 0, 0, 10, 0, 0xffff, 0));
    EXPECT_FALSE(DrawCircle16(buffer, 0, 0, 5000, 0, 0xffff, 1));
    EXPECT_EQ(0, CountSet(buffer));

    // Thickness 1: the circle's outline, symmetric, centre and inside empty.
    ASSERT_TRUE(DrawCircle16(buffer, 0, 0, 10, 12345, 0xffff, 1));
    const std::vector<std::string> ring = Picture(buffer);
    EXPECT_EQ('#', ring[5][0]);
    EXPECT_EQ('#', ring[5][10]);
    EXPECT_EQ('#', ring[0][5]);
    EXPECT_EQ('#', ring[10][5]);
    EXPECT_EQ('.', ring[5][5]);
    for (int32_t y = 0; y < 11; ++y) {
        EXPECT_EQ(ring[static_cast<size_t>(y)], std::string(ring[static_cast<size_t>(y)].rbegin(),
                                                             ring[static_cast<size_t>(y)].rend()));
        EXPECT_EQ(ring[static_cast<size_t>(y)], ring[static_cast<size_t>(10 - y)]);
    }

    // A thick ring keeps a hole; a thickness at least the radius fills the
    // disc like FillEllipse.
    const cJBAutoRefCount<cIYXBuffer> thick = MakeSpanBuffer(11, 11, kYXColorTypeRGB565);
    ASSERT_TRUE(DrawCircle16(thick, 0, 0, 10, 0, 0xffff, 2));
    EXPECT_EQ('.', Picture(thick)[5][5]);
    EXPECT_EQ('#', Picture(thick)[5][1]);
    EXPECT_GT(CountSet(thick), CountSet(buffer));

    const cJBAutoRefCount<cIYXBuffer> disc = MakeSpanBuffer(11, 11, kYXColorTypeRGB565);
    const cJBAutoRefCount<cIYXBuffer> ellipse = MakeSpanBuffer(11, 11, kYXColorTypeRGB565);
    ASSERT_TRUE(DrawCircle16(disc, 0, 0, 10, 0, 0xffff, 5));
    FillEllipse(ellipse, 0, 0, 10, 10, 0xffff);
    EXPECT_EQ(Picture(ellipse), Picture(disc));

    // Partly outside: the pixels inside are those of the same circle drawn
    // whole, and nothing is written outside (the sanitizer guards that).
    for (const int32_t thickness : {1, 3}) {
        const cJBAutoRefCount<cIYXBuffer> whole = MakeSpanBuffer(11, 11, kYXColorTypeRGB565);
        const cJBAutoRefCount<cIYXBuffer> part = MakeSpanBuffer(6, 6, kYXColorTypeRGB565);
        ASSERT_TRUE(DrawCircle16(whole, 0, 0, 10, 0, 0xffff, thickness));
        ASSERT_TRUE(DrawCircle16(part, -5, -5, 5, 0, 0xffff, thickness));
        const std::vector<std::string> wholeRows = Picture(whole);
        std::vector<std::string> window;
        for (size_t y = 5; y < 11; ++y) {
            window.push_back(wholeRows[y].substr(5, 6));
        }
        EXPECT_EQ(window, Picture(part)) << thickness;
    }
}

TEST(SpanRegions, SetOwnerRecursiveReachesEveryWindowBelow)
{
    std::vector<std::string> trace;
    const cJBAutoRefCount<cYXWinMgrW32> manager(new cYXWinMgrW32());
    {
        const cJBAutoRefCount<cTraceWin> top(new cTraceWin(manager, "T", &trace));
        const cJBAutoRefCount<cTraceWin> child(new cTraceWin(manager, "C", &trace));
        const cJBAutoRefCount<cTraceWin> grandchild(new cTraceWin(manager, "G", &trace));
        const cJBAutoRefCount<cTraceWin> owner(new cTraceWin(manager, "O", &trace));
        ASSERT_TRUE(top->AddChild(child));
        ASSERT_TRUE(child->AddChild(grandchild));
        EXPECT_TRUE(SetOwnerRecursive(nullptr, 0, static_cast<cIYXWin*>(top), static_cast<cIYXWin*>(owner)));
        EXPECT_EQ(static_cast<cIYXWin*>(owner), top->GetOwnerWin());
        EXPECT_EQ(static_cast<cIYXWin*>(owner), child->GetOwnerWin());
        EXPECT_EQ(static_cast<cIYXWin*>(owner), grandchild->GetOwnerWin());
        top->RemoveChild(child);
        child->RemoveChild(grandchild);
    }
    manager->Shutdown();
}

} // namespace
