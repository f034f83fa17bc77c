#include "YXFrame/Graphic/JBGraphic4Common/JBTexturePage.h"

#include <gtest/gtest.h>

#include <vector>

using nJBGraphic4::cPage;

namespace {

void ExpectRect(const cPage& page, int32_t node, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const cPage::cNode& n = page.GetNode(node);
    EXPECT_EQ(n.left, left) << node;
    EXPECT_EQ(n.top, top) << node;
    EXPECT_EQ(n.right, right) << node;
    EXPECT_EQ(n.bottom, bottom) << node;
}

} // namespace

TEST(TexturePage, AllocatesFirstFitAndMergesFreedSiblingsBack)
{
    cPage page;
    ASSERT_EQ(page.Reset(256, 256), 0);
    const int32_t first = page.Allocate(64, 32);
    EXPECT_EQ(first, 3);
    ExpectRect(page, 1, 0, 0, 256, 32);
    ExpectRect(page, 2, 0, 32, 256, 256);
    ExpectRect(page, 3, 0, 0, 64, 32);
    ExpectRect(page, 4, 64, 0, 256, 32);
    EXPECT_EQ(page.GetNodes().size(), 5u);
    EXPECT_EQ(page.GetCount(), 1);
    EXPECT_EQ(page.GetFreeArea(), 63488);

    const int32_t second = page.Allocate(64, 32);
    EXPECT_EQ(second, 5);
    ExpectRect(page, 5, 64, 0, 128, 32);
    EXPECT_EQ(page.GetNodes().size(), 7u);
    const int32_t third = page.Allocate(256, 224);
    EXPECT_EQ(third, 2);

    // No room: nothing changes.
    const std::vector<cPage::cNode> before = page.GetNodes();
    EXPECT_EQ(page.Allocate(200, 200), -1);
    EXPECT_EQ(page.GetNodes().size(), before.size());
    EXPECT_EQ(page.GetCount(), 3);

    page.Free(first);
    EXPECT_TRUE(page.GetFreeNodes().empty());
    page.Free(second);
    EXPECT_EQ(page.GetFreeNodes(), (std::vector<int32_t>{5, 6, 3, 4}));
    page.Free(third);
    EXPECT_EQ(page.GetFreeNodes(), (std::vector<int32_t>{5, 6, 3, 4, 1, 2}));
    EXPECT_EQ(page.GetNode(0).child0, -1);
    EXPECT_EQ(page.GetCount(), 0);
    EXPECT_EQ(page.GetFreeArea(), 65536);
    EXPECT_EQ(page.Allocate(256, 256), 0);
    EXPECT_EQ(page.GetFreeArea(), 0);

    // Freed indices are reused last in, first out once the root splits again.
    page.Free(0);
    EXPECT_EQ(page.Allocate(64, 32), 4); // root halves 2 and 1, then 4 and 3
    EXPECT_EQ(page.GetNodes().size(), 7u);
}

TEST(TexturePage, EqualLeftoverCutsHorizontallyFirst)
{
    cPage page;
    page.Reset(100, 100);
    EXPECT_EQ(page.Allocate(40, 40), 3);
    ExpectRect(page, 1, 0, 0, 100, 40);
    ExpectRect(page, 2, 0, 40, 100, 100);
    ExpectRect(page, 3, 0, 0, 40, 40);
    ExpectRect(page, 4, 40, 0, 100, 40);
}

TEST(TexturePage, FullPageAndOversizedOrNegativeRequestsFail)
{
    cPage page;
    page.Reset(128, 128);
    EXPECT_EQ(page.Allocate(128, 64), 1);
    const int32_t a = page.Allocate(64, 64);
    const int32_t b = page.Allocate(64, 64);
    ExpectRect(page, a, 0, 64, 64, 128);
    ExpectRect(page, b, 64, 64, 128, 128);
    EXPECT_EQ(page.Allocate(1, 1), -1);

    cPage fresh;
    fresh.Reset(64, 64);
    // Sizes compare unsigned: a negative request is larger than any page.
    const struct {
        int32_t width, height;
    } refused[] = {{65, 1}, {1, 65}, {-1, 1}, {1, -1}};
    for (const auto& r : refused) {
        EXPECT_EQ(fresh.Allocate(r.width, r.height), -1) << r.width << " x " << r.height;
    }
    EXPECT_EQ(fresh.GetNodes().size(), 1u);
    EXPECT_EQ(cPage().Allocate(1, 1), -1);
}

TEST(TexturePage, CopyIsIndependentAndClearEmpties)
{
    cPage page;
    page.Reset(64, 64);
    const int32_t node = page.Allocate(16, 16);
    cPage copy = page;
    page.Free(node);
    EXPECT_EQ(copy.GetCount(), 1);
    EXPECT_TRUE(copy.GetNode(node).used);
    EXPECT_EQ(copy.Allocate(16, 16), 5);
    // The original merged back to its root and reuses the freed indices.
    EXPECT_EQ(page.Allocate(16, 16), 4);

    copy.Clear();
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(copy.GetFreeArea(), 0);
    EXPECT_TRUE(copy.GetNodes().empty());
    EXPECT_EQ(copy.Reset(32, 32), 0);
}
