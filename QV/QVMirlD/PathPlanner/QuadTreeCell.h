#pragma once

// A quad tree cell: a square of a floor level and a node of the search graph
// at once. Its blocking level and cost multiplier come from the rectangles
// that overlap it and are cached until a change marks them stale; a search
// context may let a search pass a blocked cell. The cell also costs straight
// moves inside it and into a neighbouring cell, portal crossings included,
// and picks the point at which a path enters it.

#include "QV/QVMirlD/PathPlanner/AStarGraphNode.h"
#include "QV/QVMirlD/PathPlanner/QuadTreeRect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nPathPlanner {

// Gathers the keys of the blocking rectangles a path passes through.
class cBlockingRectCollector {
public:
    virtual void AddBlockingRect(int32_t kind, int32_t id) = 0;

protected:
    ~cBlockingRectCollector() = default;
};

// Blocking levels: 0 free, 1 passable, 2 and more blocked; this one also
// marks a cell no walkable rectangle covers, a cell not yet computed and a
// parent whose children differ.
constexpr uint32_t kBlockingLevelNone = 19;
// The widest level a cell stores.
constexpr uint32_t kBlockingLevelMost = 31;

class cQuadTreeCell : public cAStarGraphNode {
public:
    typedef std::vector<cQTRect*> tRects;

    cQuadTreeCell(int32_t depth, int32_t column, int32_t row, int32_t level, float size);

    // Cells come from one fixed-size block allocator shared by all trees.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    // A fresh cell: uncomputed (level 19, impassable), uniform, no parent,
    // children or rectangles; the node stands at the centre unless fixed.
    void Initialize(int32_t depth, int32_t column, int32_t row, int32_t level, float size);

    // ---- Costs -----------------------------------------------------------------------

    // Level and cost multiplier from the rectangles, or from child 0 for a
    // uniform parent.
    void RecomputeCost(cPathSearchContext* context);
    // The stored level, after recomputing when stale and applying the
    // context.
    uint32_t GetBlockingLevel(cPathSearchContext* context);
    // The per-search exception: may mark the cell passable for this search
    // and lowers the context's level allowance.
    void ApplySearchContext(cPathSearchContext* context);
    // 0 when the context lets the search pass, else the stored level.
    uint32_t GetEffectiveLevel(cPathSearchContext* context);
    float GetCostMultiplier(cPathSearchContext* context) override;

    bool IsUniform();
    bool HasChildren() const;
    bool HasDynamicRects();
    bool HasPortalRects();
    bool HasPortalSideRects();
    // Child 0's multiplier, down to a cell without children, without context.
    float GetLeafCostMultiplier();

    // The portal of the first portal rectangle of a leaf.
    bool FindPortalRect(cJBAutoRefCount<cPortal>& outPortal, cQTRect*& outRect);
    // The crossing of this cell's portal by the segment from the first point
    // to the second.
    bool FindPortalCrossing(cPathSearchContext* context, float x1, float y1, float x2, float y2, float& outCost,
                            cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide);
    // A straight move between two points of this cell.
    float GetCostToPoint(cPathSearchContext* context, float x1, float y1, float x2, float y2,
                         cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide);
    // A straight move from a point of this cell to a point of other: each
    // cell charges its own share of the segment.
    float GetCostToPointInCell(cPathSearchContext* context, float ax, float ay, float cx, float cy,
                               cQuadTreeCell* other, cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide);
    float GetStepCost(cPathSearchContext* context, cAStarGraphNode* from, const cGoalPoint* reference, float fromX,
                      float fromY, float& outX, float& outY, cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide,
                      bool fixed) override;
    void CollectBlockingRects(cPathSearchContext* context, cBlockingRectCollector* collector);

    cQuadTreeCell* GetCell() override { return this; }
    cQuadTreeCell* GetCostCell() override { return this; }
    void ResetForSearch() override;

    // The stretch of the segment inside the cell's square grown by margin: false
    // when it misses or the stretch is shorter than 0.00001 of the segment.
    bool ClipSegment(float x1, float y1, float x2, float y2, float margin, float& outLength) const;

    // ---- Geometry --------------------------------------------------------------------

    int32_t GetDepth() const { return mDepth; }
    int32_t GetColumn() const { return mColumn; }
    int32_t GetRow() const { return mRow; }
    float GetSize() const { return mSize; }
    float GetLeft() const { return static_cast<float>(mColumn) * mSize; }
    float GetRight() const { return static_cast<float>(mColumn + 1) * mSize; }
    float GetBottom() const { return static_cast<float>(mRow) * mSize; }
    float GetTop() const { return static_cast<float>(mRow + 1) * mSize; }
    float GetCentreX() const { return (static_cast<float>(mColumn) + 0.5f) * mSize; }
    float GetCentreY() const { return (static_cast<float>(mRow) + 0.5f) * mSize; }

    // ---- Tree structure (kept by the tree) ------------------------------------------

    cQuadTreeCell* GetChild(int32_t index) const { return mChildren[index]; }
    void SetChild(int32_t index, cQuadTreeCell* child);
    cQuadTreeCell* GetParentCell() const { return mParentCell; }
    const tRects& GetRects() const { return mRects; }

    // Appends and takes the rectangle's flags at once.
    void AddRectToList(cQTRect* rect);
    // Removes it and marks every cached answer stale.
    void RemoveRectFromList(cQTRect* rect);
    void CopyRectsToChildren();
    // All four children exist and each holds exactly this cell's list.
    bool RectsMatchChildren() const;

    // A change: neighbour links must be rebuilt, answers recomputed.
    void MarkUniformStale();
    void MarkChanged();
    void MarkCostStale();
    void MarkSubtreeChanged();
    bool IsChanged() const;
    void ClearChanged();
    // Records the uniform answer for the link rebuild; a change marks the
    // cell changed, and a cell that stops being uniform its whole subtree.
    void UpdateUniformState();

    float GetStoredCostMultiplier() const { return mCostMultiplier; }

protected:
    ~cQuadTreeCell() override;

private:
    uint32_t GetStoredLevel() const;
    void SetStoredLevel(uint32_t level);
    bool IsCostStale() const;
    // The leaf's walk over its rectangles; answers the level and cost.
    void ComputeLeafCost(cPathSearchContext* context, uint32_t& outLevel, float& outCost);
    // The entry point when stepping in from a neighbouring cell.
    void GetEntryFromCell(const cQuadTreeCell* from, const cGoalPoint* reference, float fromX, float fromY,
                          float& outX, float& outY) const;

    cJBAutoRefCount<cQuadTreeCell> mChildren[4];
    cQuadTreeCell* mParentCell;
    int32_t mColumn;
    int32_t mRow;
    float mSize;
    int32_t mDepth;
    float mCostMultiplier;
    tRects mRects;
    uint32_t mFlags;
};

} // namespace nPathPlanner
