#include "YXFrame/Windows/tests/WinTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool SameRect(const sYXRect& rect, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return rect.left == left && rect.top == top && rect.right == right && rect.bottom == bottom;
}

std::string Describe(const sYXRect& rect)
{
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) +
           ", " + std::to_string(rect.bottom) + ")";
}

#define EXPECT_RECT(rect, l, t, r, b) EXPECT_TRUE(SameRect((rect), l, t, r, b)) << Describe(rect)

class WinGeometry : public ::testing::Test {
protected:
    // The manager stops while the windows' trace still exists.
    void TearDown() override { manager->Shutdown(); }

    cJBAutoRefCount<cTraceWin> Make(const std::string& name, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        cJBAutoRefCount<cTraceWin> window(new cTraceWin(manager, name, &trace));
        window->SetArea(l, t, r, b);
        return window;
    }

    cJBAutoRefCount<cYXWinMgrW32> manager{new cYXWinMgrW32()};
    std::vector<std::string> trace;
};

} // namespace

TEST_F(WinGeometry, SetAreaNeverStoresANegativeSize)
{
    const auto window = Make("W", 50, 20, 10, 5);
    EXPECT_RECT(*window->GetArea(), 50, 20, 50, 20);
    EXPECT_RECT(*window->GetClientArea(), 0, 0, 0, 0);
    window->SetSize(30, 40);
    EXPECT_RECT(*window->GetArea(), 50, 20, 80, 60);
    window->MoveTo(-5, 7);
    EXPECT_RECT(*window->GetArea(), -5, 7, 25, 47);
    window->OffsetBy(5, -7);
    EXPECT_RECT(*window->GetArea(), 0, 0, 30, 40);
    window->SetH(10);
    EXPECT_RECT(*window->GetArea(), 0, 0, 30, 10);
}

TEST_F(WinGeometry, RelativeRightFollowsTheParentsWidth)
{
    const auto parent = Make("P", 0, 0, 400, 300);
    const auto child = Make("C", 0, 0, 0, 0);
    child->SetFlag(winflag_relativeright, true);
    ASSERT_TRUE(parent->AddChild(child));
    child->SetRelativeArea({-60, 10, -10, 30});
    EXPECT_RECT(*child->GetArea(), 340, 10, 390, 30);
    parent->SetW(500);
    EXPECT_RECT(*child->GetArea(), 440, 10, 490, 30);

    // The inverse gives the layout area back.
    child->UpdateRelativeArea();
    EXPECT_RECT(*child->GetRelativeArea(), -60, 10, -10, 30);
}

TEST_F(WinGeometry, WidthAndHeightFlagsBeatRightAndBottom)
{
    const struct {
        uint32_t flags;
        sYXRect expected;
    } cases[] = {
        {winflag_relativewidth, {10, 10, 380, 30}},
        {winflag_relativewidth | winflag_relativeright, {10, 10, 380, 30}},
        {winflag_relativebottom, {10, 210, 30, 230}},
        {winflag_relativeheight, {10, 10, 30, 230}},
        {winflag_relativeheight | winflag_relativebottom, {10, 10, 30, 230}},
    };
    const auto parent = Make("P", 0, 0, 400, 200);
    for (const auto& c : cases) {
        const auto child = Make("C", 0, 0, 0, 0);
        child->SetFlag(c.flags, true);
        ASSERT_TRUE(parent->AddChild(child));
        child->SetRelativeArea({10, 10, c.flags & winflag_relativewidth ? -20 : 30, 30});
        EXPECT_RECT(*child->GetArea(), c.expected.left, c.expected.top, c.expected.right, c.expected.bottom)
            << std::hex << c.flags;
        parent->RemoveChild(child);
    }
}

TEST_F(WinGeometry, AlignWithPlacesAgainstASibling)
{
    ASSERT_TRUE(manager->Init());
    cIYXWin* const main = manager->GetMainWin();
    main->SetArea(0, 0, 640, 480);
    const auto other = Make("O", 100, 50, 300, 150);
    const auto window = Make("W", 0, 0, 50, 20);
    ASSERT_TRUE(main->AddChild(other));
    ASSERT_TRUE(main->AddChild(window));

    const struct {
        uint32_t bits;
        sYXRect expected;
    } cases[] = {
        {0x4 | 0x100, {175, 150, 225, 170}},
        {0x1 | 0x2, {0, 50, 50, 150}},
        {0x1 | 0x10 | 0x100, {100, 50, 300, 150}},
        {0x8 | 0x80, {50, 30, 100, 50}},
        {0x100, {175, 90, 225, 110}},
    };
    for (const auto& c : cases) {
        window->SetArea(0, 0, 50, 20);
        ASSERT_TRUE(window->AlignWith(other, c.bits, 0, 0));
        EXPECT_RECT(*window->GetArea(), c.expected.left, c.expected.top, c.expected.right, c.expected.bottom)
            << std::hex << c.bits;
        EXPECT_TRUE(window->IsAlignedWith(other, c.bits)) << std::hex << c.bits;
    }
    window->SetArea(0, 0, 50, 20);
    window->AlignWith(other, 0x4 | 0x100, 3, -2);
    EXPECT_RECT(*window->GetArea(), 178, 148, 228, 168);
    EXPECT_FALSE(window->IsAlignedWith(other, 0x4));
    EXPECT_FALSE(window->AlignWith(nullptr, 0x4, 0, 0));

    window->SetArea(175, 150, 225, 170);
    EXPECT_EQ(0x4u | 0x100u, window->GetAlignmentWith(other));
}

TEST_F(WinGeometry, CentresTruncateTowardZero)
{
    // Edges -3 and 0 have the centre -1, not -2.
    const auto other = Make("O", -3, -3, 0, 0);
    const auto window = Make("W", 10, 10, 12, 12);
    window->AlignWith(other, 0x100, 0, 0);
    EXPECT_RECT(*window->GetArea(), -2, -2, 0, 0);

    const auto wide = Make("V", 0, 0, 4, 4);
    wide->CenterIn({0, 0, 1, 1});
    EXPECT_RECT(*wide->GetArea(), -1, -1, 3, 3);
    EXPECT_FALSE(wide->CenterInRect(nullptr));
}

TEST_F(WinGeometry, FitToChildrenGrowsLeftAndKeepsChildrenInPlace)
{
    const auto parent = Make("P", 100, 100, 200, 200);
    const auto inside = Make("A", 10, 10, 20, 20);
    ASSERT_TRUE(parent->AddChild(inside));
    EXPECT_TRUE(parent->FitToChildren(false, false));
    EXPECT_RECT(*parent->GetArea(), 100, 100, 200, 200);

    const auto left = Make("B", -10, 0, 20, 20);
    ASSERT_TRUE(parent->AddChild(left));
    parent->FitToChildren(false, false);
    EXPECT_RECT(*parent->GetArea(), 90, 100, 200, 200);
    EXPECT_RECT(*left->GetArea(), 0, 0, 30, 20);
    EXPECT_RECT(*left->GetScreenArea(), 90, 100, 120, 120);
    EXPECT_RECT(*inside->GetScreenArea(), 110, 110, 120, 120);
}

TEST_F(WinGeometry, FitRectInsideMovesBackAndReportsWhatDoesNotFit)
{
    const auto window = Make("W", 0, 0, 100, 50);
    const struct {
        sYXRect rect;
        sYXRect expected;
        bool fits;
    } cases[] = {
        {{10, 10, 20, 20}, {10, 10, 20, 20}, true},
        {{-5, -5, 20, 20}, {2, 2, 20, 20}, true},
        {{90, 45, 110, 55}, {78, 38, 98, 48}, true},
        {{0, 0, 150, 10}, {-52, 0, 98, 10}, false},
    };
    for (const auto& c : cases) {
        sYXRect rect = c.rect;
        EXPECT_EQ(c.fits, window->FitRectInside(&rect, 2)) << Describe(c.rect);
        EXPECT_RECT(rect, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
    }
}

TEST_F(WinGeometry, PointTests)
{
    const auto parent = Make("P", 100, 100, 300, 300);
    const auto child = Make("C", 10, 10, 60, 60);
    ASSERT_TRUE(parent->AddChild(child));
    EXPECT_RECT(*child->GetScreenArea(), 110, 110, 160, 160);

    EXPECT_FALSE(child->ContainsLocalPoint(-1, 0));
    EXPECT_TRUE(child->ContainsLocalPoint(0, 0));
    EXPECT_FALSE(child->ContainsLocalPoint(50, 0));
    EXPECT_TRUE(child->ContainsParentPoint(10, 59));
    EXPECT_TRUE(child->ContainsScreenPoint(159, 110));
    EXPECT_FALSE(child->ContainsScreenPoint(160, 110));

    int32_t x = 5;
    int32_t y = 6;
    ASSERT_TRUE(child->LocalToWin(parent, &x, &y));
    EXPECT_EQ(15, x);
    EXPECT_EQ(16, y);
    EXPECT_FALSE(child->LocalToWin(nullptr, &x, &y));

    // A child that ignores the mouse is still found by GetChildAtPoint.
    child->SetFlag(winflag_ignoremouse, true);
    EXPECT_EQ(static_cast<cIYXWin*>(child), parent->GetChildAtPoint(120, 120));
    EXPECT_EQ(static_cast<cIYXWin*>(parent), parent->GetMouseChildAtPoint(120, 120));
    child->Hide();
    EXPECT_EQ(static_cast<cIYXWin*>(parent), parent->GetChildAtPoint(120, 120));
    EXPECT_EQ(nullptr, parent->GetChildAtPoint(99, 120));

    // A container holds only what its visible children hold.
    parent->SetFlag(winflag_container, true);
    EXPECT_FALSE(parent->ContainsScreenPoint(120, 120));
    child->Show(true);
    EXPECT_TRUE(parent->ContainsScreenPoint(120, 120));
    EXPECT_FALSE(parent->ContainsScreenPoint(200, 200));
}
