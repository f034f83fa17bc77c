#pragma once

// The free space of one floor level: a quad tree of cells over the level's
// square area, fed with rectangles (walkable floor, obstacles with a blocking
// level and a cost, portal areas). The tree subdivides only where rectangles
// cut cells, merges cells again when rectangles go, and keeps the neighbour
// links between its leaf cells, which form the graph of the search. It also
// answers segment queries: is a segment blocked, does it cross cells of one
// cost only, what does it cost, and how far must a point move to keep clear
// of blocked cells.

#include "QV/QVMirlD/PathPlanner/QuadTreeCell.h"
#include "QV/QVMirlD/PathPlanner/QuadTreeRect.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace nPathPlanner {

constexpr uint32_t kIID_cIQuadTree = 0x5cd6bfe7;
// Answered with the object itself by the planner and by its trees.
constexpr uint32_t kIID_cPathPlannerObject = 0xbcd6bfec;

class cIQuadTree : public cIYXUnknown {
public:
    // One entry of the cell rectangle map: a cell's square and what a search
    // without context would read of it.
    struct cBasicRect {
        float left = 0.0f;
        float bottom = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float cost = 0.0f;
        int32_t level = 0;
        uint8_t dynamic = 0;
        uint8_t spare = 0;
    };
    typedef std::map<cQuadTreeCell*, cBasicRect> tCellRects;

    virtual const tCellRects& GetCellRects() = 0;
    // With the map on, one entry per leaf (and, with expand off, one per
    // uniform parent instead of its subtree). Any change of mode also drops
    // every pending change.
    virtual void SetCellRectMode(bool on, bool expandUniform) = 0;
    // Kept for the planner; nothing in the tree reads it.
    virtual void SetStampValue(uint32_t value) = 0;

protected:
    ~cIQuadTree() = default;
};

class cQuadTree
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQuadTree, kIID_cIYXUnknown, kIID_cIQuadTree, kIID_cPathPlannerObject>> {
public:
    // One frame of a segment query's walk: a cell and the next child to look
    // at.
    struct cLayerStat {
        cQuadTreeCell* cell = nullptr;
        int32_t nextChild = 0;
    };

    cQuadTree();
    cQuadTree(const cQuadTree&) = delete;
    cQuadTree& operator=(const cQuadTree&) = delete;

    // Makes a single root cell over the area: depth is the number of cell
    // sizes from the root down to the minimum cell size, the root's size the
    // minimum size times 2^(depth - 1). Cells stand on the lot's grid from
    // (0, 0); the bounds only limit FindLeaf. False, changing nothing, for a
    // size that is not positive and finite or an area of more than 2^24
    // minimum cells across.
    bool Init(float left, float bottom, float width, float height, float minimumCellSize, int32_t level);
    // The same, remembering the planner and its tree value, which no
    // operation of the tree reads.
    bool Init(cIYXUnknown* planner, float left, float bottom, float width, float height, float minimumCellSize,
              float treeValue, int32_t level);

    // Adds a rectangle under the key (kind, id): at once outside a batch
    // (false when it overlaps no cell), at the next flush inside one (true).
    // False, keeping nothing, without a root or for a kind above 0xFFFF.
    bool AddRect(float left, float bottom, float right, float top, float cost, int32_t level, uint32_t kind,
                 uint32_t id, tRectCallback callback, cIYXUnknown* userObject, uint16_t flags);
    // Removes every rectangle of the key, at once outside a batch, at the
    // next flush inside one. True when anything was or will be removed.
    bool RemoveRects(uint32_t kind, uint32_t id);
    // The inserted rectangles of the key (none while the open batch removes
    // it) plus the pending additions of the key.
    uint32_t CountRects(uint32_t kind, uint32_t id) const;

    // A batch holds back changes until the next flush, which every operation
    // that reads or changes the tree outside a batch runs first.
    void BeginBatch();
    void EndBatch();

    // Rebuilds the neighbour links of the cells marked changed.
    void LinkCells();
    // Refreshes every cell's dynamic flag and every uniform cell's cost.
    void RefreshCells();
    // The callbacks' answers go stale; the cells holding their rectangles
    // recompute.
    void InvalidateDynamicRects();
    void InvalidatePortalSideCells();

    // The leaf (or uniform parent) holding the point; null outside the
    // bounds. A point on a midline belongs to the higher child.
    cQuadTreeCell* FindLeaf(float x, float y);
    // Links the node both ways with the cells at its position and 1/16 away
    // diagonally; true when a link was added.
    bool LinkNodeToCells(cAStarGraphNode* node);

    const tCellRects& GetCellRects() override;
    void SetCellRectMode(bool on, bool expandUniform) override;
    void SetStampValue(uint32_t value) override;
    uint32_t GetStampValue() const { return mStampValue; }

    // ---- Segment queries ----------------------------------------------------------
    //
    // Each reads cells through the context like a search does, runs a flush
    // first when no batch is open and keeps a batch open while it walks.
    // Without children the root is the one leaf the queries see.

    // True when a leaf the segment passes (within margin) is blocked for the
    // context, or the walk runs deeper than 16 levels.
    bool IsSegmentBlocked(cPathSearchContext* context, float x1, float y1, float x2, float y2, float margin);
    // True when every leaf the segment passes is open and all share one
    // multiplier (within 0.001), which is then written: impassable when the
    // segment touches no leaf.
    bool GetSegmentUniformCost(cPathSearchContext* context, float x1, float y1, float x2, float y2, float margin,
                               float& outMultiplier);
    // The sum of each leaf's multiplier times the length inside it (margin
    // 0.001); impassable as soon as one leaf is.
    float GetSegmentCost(cPathSearchContext* context, float x1, float y1, float x2, float y2);
    // Moves the point out of the blocked leaves within reach (half a cell
    // plus the clearance) along each leaf's dominant axis. True when a
    // blocked leaf was near.
    bool PushOutOfBlockedCells(cPathSearchContext* context, float x, float y, float& outX, float& outY,
                               float clearance);

    // ---- Inspection ---------------------------------------------------------------

    cQuadTreeCell* GetRoot() const { return mRoot; }
    int32_t GetDepth() const { return mDepth; }
    int32_t GetLevel() const { return mLevel; }
    float GetMinimumCellSize() const { return mMinimumCellSize; }
    float GetLeft() const { return mLeft; }
    float GetRight() const { return mRight; }
    float GetBottom() const { return mBottom; }
    float GetTop() const { return mTop; }
    int32_t GetBatchDepth() const { return mBatchDepth; }
    size_t GetPooledCellCount() const { return mCellPool.size(); }
    cIYXUnknown* GetPlanner() const { return mPlanner; }
    float GetTreeValue() const { return mTreeValue; }

protected:
    ~cQuadTree() override;

private:
    typedef std::multimap<cRectKey, std::unique_ptr<cQTRect>, cRectKeyCmp> tRectIndex;
    typedef std::set<cQuadTreeCell*> tCellSet;

    cJBAutoRefCount<cQuadTreeCell> AcquireCell(int32_t depth, int32_t column, int32_t row, float size);
    // Marks a cell whose rectangles change: answers stale, links removed.
    void MarkCellChanging(cQuadTreeCell* cell);
    void Subdivide(cQuadTreeCell* cell);
    bool InsertRectInCell(cQTRect* rect, cQuadTreeCell* cell);
    bool InsertRectInChildren(cQTRect* rect, cQuadTreeCell* cell);
    bool InsertRect(const cRectKey& key, std::unique_ptr<cQTRect> rect);
    bool RemoveRectsByKey(const cRectKey& key);
    bool RemoveRectFromCell(cQTRect* rect, cQuadTreeCell* cell);
    void MergeChildren(cQuadTreeCell* cell);
    void ReleaseSubtree(cQuadTreeCell* cell);
    void FlushPending();
    void LinkCell(cQuadTreeCell* cell, cQuadTreeCell* xPlus, cQuadTreeCell* yPlus, cQuadTreeCell* xMinus,
                  cQuadTreeCell* yMinus);
    void LinkToNeighbour(cQuadTreeCell* cell, cQuadTreeCell* neighbour, int32_t firstChild, int32_t secondChild);
    void RefreshSubtree(cQuadTreeCell* cell);
    void AddCellRectsFrom(cQuadTreeCell* cell);
    void UpdateCellRect(cQuadTreeCell* cell);
    // The area and the root of a fresh Init; the old root's cells go to the
    // pool.
    void ReplaceRoot(float left, float bottom, float width, float height, float minimumCellSize, int32_t level,
                     int32_t depth);

    cJBAutoRefCount<cQuadTreeCell> mRoot;
    tCellSet mDynamicCells;
    tCellSet mPortalSideCells;
    std::set<cQTRect*> mDynamicRects;
    float mLeft;
    float mRight;
    float mBottom;
    float mTop;
    float mMinimumCellSize;
    int32_t mDepth;
    tRectIndex mRectIndex;
    int32_t mLevel;
    int32_t mBatchDepth;
    tRectIndex mPendingAdditions;
    std::set<cRectKey, cRectKeyCmp> mPendingRemovals;
    bool mCellRectMode;
    bool mExpandUniform;
    tCellRects mCellRects;
    uint32_t mStampValue;
    std::vector<cJBAutoRefCount<cQuadTreeCell>> mCellPool;
    cIYXUnknown* mPlanner;
    float mTreeValue;
};

} // namespace nPathPlanner
