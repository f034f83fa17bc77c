#include "YXFrame/Dranny/Base/JBSparseMatrix.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace nJBSparseMatrixTests {

// Counts the destructions of its instances.
struct Tracked {
    explicit Tracked(int* destroyed_) : destroyed(destroyed_) {}
    ~Tracked() { ++*destroyed; }
    int* destroyed;
};

} // namespace nJBSparseMatrixTests

using nJBSparseMatrixTests::Tracked;

TEST(JBSparseMatrix, ACellIsCountedOnceAndGivesItsOldValueWhenOverwritten)
{
    cJBSparseMatrix<uint32_t> matrix;
    EXPECT_EQ(matrix.GetCellCount(), 0u);
    EXPECT_TRUE(matrix.Set(1, 2, 10, nullptr));
    uint32_t old = 0;
    EXPECT_TRUE(matrix.Set(1, 2, 20, &old));
    EXPECT_EQ(old, 10u);
    // Overwritten without asking for the old value, it is stored all the same.
    EXPECT_TRUE(matrix.Set(1, 2, 30, nullptr));
    EXPECT_TRUE(matrix.Set(1, 2, 40, &old));
    EXPECT_EQ(old, 30u);
    EXPECT_EQ(matrix.GetCellCount(), 1u);

    // Another cell of the row, and a cell of another row at the same x.
    EXPECT_TRUE(matrix.Set(2, 2, 1, nullptr));
    EXPECT_TRUE(matrix.Set(1, 3, 1, &old));
    EXPECT_EQ(old, 30u);
    EXPECT_EQ(matrix.GetCellCount(), 3u);
}

TEST(JBSparseMatrix, ANewMatrixTakesEveryCoordinateButTheMostNegative)
{
    const struct {
        int32_t x;
        int32_t y;
        bool taken;
    } cases[] = {
        {INT32_MAX, INT32_MAX, true},
        {INT32_MIN + 1, INT32_MIN + 1, true},
        {0, 0, true},
        {INT32_MIN, 0, false},
        {0, INT32_MIN, false},
        {INT32_MIN, INT32_MIN, false},
    };
    cJBSparseMatrix<int> matrix;
    uint32_t expectedCount = 0;
    for (const auto& entry : cases) {
        SCOPED_TRACE(::testing::Message() << entry.x << ", " << entry.y);
        EXPECT_EQ(matrix.Set(entry.x, entry.y, 5, nullptr), entry.taken);
        expectedCount += entry.taken ? 1 : 0;
        EXPECT_EQ(matrix.GetCellCount(), expectedCount);
    }
    // A refused cell leaves the old-value slot alone.
    int old = -1;
    EXPECT_FALSE(matrix.Set(INT32_MIN, INT32_MAX, 6, &old));
    EXPECT_EQ(old, -1);
}

TEST(JBUnknownAutoPtr, AnOwningHolderDeletesItsObjectWithItself)
{
    int destroyed = 0;
    auto* const holder = new cJBUnknownAutoPtr<Tracked>(new Tracked(&destroyed), true);
    EXPECT_EQ(holder->AddRef(), 1u);
    EXPECT_EQ(holder->AddRef(), 2u);
    EXPECT_EQ(holder->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(holder->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(JBUnknownAutoPtr, AHolderThatDoesNotOwnLeavesItsObjectAlive)
{
    int destroyed = 0;
    Tracked kept(&destroyed);
    auto* const holder = new cJBUnknownAutoPtr<Tracked>(&kept, false);
    EXPECT_EQ(holder->Get(), &kept);
    holder->AddRef();
    EXPECT_EQ(holder->Release(), 0u);
    EXPECT_EQ(destroyed, 0);
}

TEST(JBUnknownAutoPtr, ReleaseAtACountOfZeroDestroysTheHolder)
{
    int destroyed = 0;
    auto* const holder = new cJBUnknownAutoPtr<Tracked>(new Tracked(&destroyed), true);
    EXPECT_EQ(holder->Release(), 0u);
    EXPECT_EQ(destroyed, 1);

    // An owning holder of nothing goes quietly.
    auto* const empty = new cJBUnknownAutoPtr<Tracked>(nullptr, true);
    EXPECT_EQ(empty->Get(), nullptr);
    EXPECT_EQ(empty->Release(), 0u);
}

TEST(JBUnknownAutoPtr, AnswersOnlyTheRootInterface)
{
    int destroyed = 0;
    auto* const holder = new cJBUnknownAutoPtr<Tracked>(new Tracked(&destroyed), true);
    void* answer = nullptr;
    EXPECT_FALSE(holder->QueryInterface(2, &answer));
    EXPECT_EQ(answer, nullptr);
    EXPECT_FALSE(holder->QueryInterface(kIID_cIYXUnknown, nullptr));
    ASSERT_TRUE(holder->QueryInterface(kIID_cIYXUnknown, &answer));
    EXPECT_EQ(answer, static_cast<cIYXUnknown*>(holder));
    EXPECT_EQ(holder->AddRef(), 2u);
    holder->Release();
    holder->Release();
    EXPECT_EQ(destroyed, 1);
}
