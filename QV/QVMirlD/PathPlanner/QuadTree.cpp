#include "QV/QVMirlD/PathPlanner/QuadTree.h"

#include <algorithm>
#include <cmath>

namespace nPathPlanner {

namespace {

// A removal also visits cells a rectangle only touches, so that a rectangle
// stored on either side of an edge by rounding is found there.
constexpr float kRemoveTolerance = 0.000625f;

// Nodes are linked with the cells at their position and this far away
// diagonally, so that a node on an edge or corner reaches every cell there.
constexpr float kNodeLinkOffset = 1.0f / 16.0f;

// Columns and rows stay exact in float up to this many cells across.
constexpr float kMostCellsAcross = 16777216.0f;

constexpr uint32_t kMostRectKind = 0xFFFF;

bool RectOverlapsSquare(const cQTRect* rect, float left, float bottom, float right, float top, float tolerance)
{
    return std::max(rect->left, left) < std::min(rect->right, right) + tolerance &&
           std::max(rect->bottom, bottom) < std::min(rect->top, top) + tolerance;
}

bool RectOverlapsCell(const cQTRect* rect, const cQuadTreeCell* cell, float tolerance)
{
    return RectOverlapsSquare(rect, cell->GetLeft(), cell->GetBottom(), cell->GetRight(), cell->GetTop(), tolerance);
}

bool RectCoversCell(const cQTRect* rect, const cQuadTreeCell* cell)
{
    return rect->left <= cell->GetLeft() && rect->right >= cell->GetRight() && rect->bottom <= cell->GetBottom() &&
           rect->top >= cell->GetTop();
}

bool RectOverlapsAllQuarters(const cQTRect* rect, const cQuadTreeCell* cell)
{
    const float midX = cell->GetCentreX();
    const float midY = cell->GetCentreY();
    return RectOverlapsSquare(rect, cell->GetLeft(), cell->GetBottom(), midX, midY, 0.0f) &&
           RectOverlapsSquare(rect, midX, cell->GetBottom(), cell->GetRight(), midY, 0.0f) &&
           RectOverlapsSquare(rect, cell->GetLeft(), midY, midX, cell->GetTop(), 0.0f) &&
           RectOverlapsSquare(rect, midX, midY, cell->GetRight(), cell->GetTop(), 0.0f);
}

void LinkMutually(cAStarGraphNode* a, cAStarGraphNode* b)
{
    if (!a->HasNeighbor(b)) {
        a->AddNeighbor(b);
    }
    if (!b->HasNeighbor(a)) {
        b->AddNeighbor(a);
    }
}

void UnlinkCellsBelow(cQuadTreeCell* cell)
{
    for (int32_t index = 0; index < 4; ++index) {
        if (cQuadTreeCell* const child = cell->GetChild(index)) {
            child->RemoveAllNeighbors();
            UnlinkCellsBelow(child);
        }
    }
}

// A neighbour reference as a child's neighbour: its own child when it is a
// parent that does not stand as one cell.
cQuadTreeCell* NeighbourChild(cQuadTreeCell* neighbour, int32_t index)
{
    if (neighbour && neighbour->HasChildren() && !neighbour->IsUniform()) {
        return neighbour->GetChild(index);
    }
    return neighbour;
}

} // namespace

cQuadTree::cQuadTree()
    : mLeft(-1.0f), mRight(-1.0f), mBottom(-1.0f), mTop(-1.0f), mMinimumCellSize(-1.0f), mDepth(0), mLevel(0),
      mBatchDepth(0), mCellRectMode(false), mExpandUniform(true), mStampValue(0), mPlanner(nullptr),
      mTreeValue(1.0f)
{
}

cQuadTree::~cQuadTree()
{
    if (mRoot) {
        ReleaseSubtree(mRoot);
        mRoot = nullptr;
    }
    mCellRects.clear();
    mDynamicCells.clear();
    mPortalSideCells.clear();
    mDynamicRects.clear();
    mPendingAdditions.clear();
    mPendingRemovals.clear();
    mRectIndex.clear();
    mCellPool.clear();
}

// ---- Set-up ----------------------------------------------------------------------

bool cQuadTree::Init(float left, float bottom, float width, float height, float minimumCellSize, int32_t level)
{
    const bool finite = std::isfinite(left) && std::isfinite(bottom) && std::isfinite(width) &&
                        std::isfinite(height) && std::isfinite(minimumCellSize);
    if (!finite || !(width > 0.0f) || !(height > 0.0f) || !(minimumCellSize > 0.0f)) {
        return false;
    }
    const float cellsX = std::ceil(width / minimumCellSize);
    const float cellsY = std::ceil(height / minimumCellSize);
    if (!(cellsX <= kMostCellsAcross) || !(cellsY <= kMostCellsAcross)) {
        return false;
    }
    const double log2 = std::log(2.0);
    const int32_t levelsX =
        static_cast<int32_t>(std::ceil(static_cast<float>(std::log(static_cast<double>(cellsX)) / log2))) + 1;
    const int32_t levelsY =
        static_cast<int32_t>(std::ceil(static_cast<float>(std::log(static_cast<double>(cellsY)) / log2))) + 1;
    ReplaceRoot(left, bottom, width, height, minimumCellSize, level, std::max(levelsX, levelsY));
    return true;
}

bool cQuadTree::Init(cIYXUnknown* planner, float left, float bottom, float width, float height,
                     float minimumCellSize, float treeValue, int32_t level)
{
    if (!Init(left, bottom, width, height, minimumCellSize, level)) {
        return false;
    }
    // Not held: the planner owns the tree.
    mPlanner = planner;
    mTreeValue = treeValue;
    return true;
}

void cQuadTree::ReplaceRoot(float left, float bottom, float width, float height, float minimumCellSize,
                            int32_t level, int32_t depth)
{
    mLeft = left;
    mRight = left + width;
    mBottom = bottom;
    mTop = bottom + height;
    mMinimumCellSize = minimumCellSize;
    mLevel = level;
    mDepth = depth;
    if (mRoot) {
        ReleaseSubtree(mRoot);
        mRoot = nullptr;
    }
    mDynamicCells.clear();
    mPortalSideCells.clear();
    mCellRects.clear();
    mRoot = AcquireCell(0, 0, 0, std::ldexp(minimumCellSize, depth - 1));
    if (mCellRectMode) {
        UpdateCellRect(mRoot);
    }
}

cJBAutoRefCount<cQuadTreeCell> cQuadTree::AcquireCell(int32_t depth, int32_t column, int32_t row, float size)
{
    if (mCellPool.empty()) {
        return cJBAutoRefCount<cQuadTreeCell>(new cQuadTreeCell(depth, column, row, mLevel, size));
    }
    const cJBAutoRefCount<cQuadTreeCell> cell = mCellPool.back();
    mCellPool.pop_back();
    cell->Initialize(depth, column, row, mLevel, size);
    return cell;
}

// ---- Structure -------------------------------------------------------------------

void cQuadTree::MarkCellChanging(cQuadTreeCell* cell)
{
    cell->MarkUniformStale();
    cell->MarkChanged();
    cell->RemoveAllNeighbors();
    cell->MarkCostStale();
}

void cQuadTree::Subdivide(cQuadTreeCell* cell)
{
    static const int32_t kChildOffsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    MarkCellChanging(cell);
    for (int32_t index = 0; index < 4; ++index) {
        const cJBAutoRefCount<cQuadTreeCell> child =
            AcquireCell(cell->GetDepth() + 1, 2 * cell->GetColumn() + kChildOffsets[index][0],
                        2 * cell->GetRow() + kChildOffsets[index][1], cell->GetSize() * 0.5f);
        cell->SetChild(index, child);
        child->MarkUniformStale();
        child->MarkChanged();
        child->MarkCostStale();
    }
    cell->CopyRectsToChildren();
    if (cell->HasDynamicRects()) {
        mDynamicCells.erase(cell);
        for (int32_t index = 0; index < 4; ++index) {
            if (cell->GetChild(index)->HasDynamicRects()) {
                mDynamicCells.insert(cell->GetChild(index));
            }
        }
    }
    if (cell->HasPortalSideRects()) {
        mPortalSideCells.erase(cell);
        for (int32_t index = 0; index < 4; ++index) {
            if (cell->GetChild(index)->HasPortalSideRects()) {
                mPortalSideCells.insert(cell->GetChild(index));
            }
        }
    }
    if (mCellRectMode) {
        mCellRects.erase(cell);
        for (int32_t index = 0; index < 4; ++index) {
            UpdateCellRect(cell->GetChild(index));
        }
    }
}

bool cQuadTree::InsertRectInChildren(cQTRect* rect, cQuadTreeCell* cell)
{
    bool taken = false;
    for (int32_t index = 0; index < 4; ++index) {
        taken = InsertRectInCell(rect, cell->GetChild(index)) || taken;
    }
    return taken;
}

bool cQuadTree::InsertRectInCell(cQTRect* rect, cQuadTreeCell* cell)
{
    if (!cell || !RectOverlapsCell(rect, cell, 0.0f)) {
        return false;
    }
    MarkCellChanging(cell);
    if (cell->HasChildren()) {
        return InsertRectInChildren(rect, cell);
    }
    // A leaf keeps a rectangle that covers it, and so does a finest cell; a
    // cell one level above the finest keeps one that reaches into all four
    // quarters, since splitting it would store the rectangle four times.
    const int32_t depth = cell->GetDepth();
    if (RectCoversCell(rect, cell) || depth >= mDepth - 1 ||
        (depth == mDepth - 2 && RectOverlapsAllQuarters(rect, cell))) {
        cell->AddRectToList(rect);
        if (rect->callback) {
            mDynamicCells.insert(cell);
        }
        if (rect->kind == kRectKindPortalSide) {
            mPortalSideCells.insert(cell);
        }
        if (mCellRectMode) {
            UpdateCellRect(cell);
        }
        return true;
    }
    Subdivide(cell);
    return InsertRectInChildren(rect, cell);
}

bool cQuadTree::InsertRect(const cRectKey& key, std::unique_ptr<cQTRect> rect)
{
    if (!InsertRectInCell(rect.get(), mRoot)) {
        return false;
    }
    if (rect->callback) {
        mDynamicRects.insert(rect.get());
    }
    mRectIndex.emplace(key, std::move(rect));
    return true;
}

bool cQuadTree::RemoveRectFromCell(cQTRect* rect, cQuadTreeCell* cell)
{
    if (!cell || !RectOverlapsCell(rect, cell, kRemoveTolerance)) {
        return false;
    }
    const bool hadDynamic = cell->HasDynamicRects();
    cell->RemoveRectFromList(rect);
    if (hadDynamic && !cell->HasDynamicRects()) {
        mDynamicCells.erase(cell);
    }
    if (rect->kind == kRectKindPortalSide && !cell->HasPortalSideRects()) {
        mPortalSideCells.erase(cell);
    }
    MarkCellChanging(cell);
    if (cell->HasChildren()) {
        bool grandchildren = false;
        for (int32_t index = 0; index < 4; ++index) {
            cQuadTreeCell* const child = cell->GetChild(index);
            RemoveRectFromCell(rect, child);
            grandchildren = grandchildren || (child && child->HasChildren());
        }
        if (!grandchildren && cell->RectsMatchChildren()) {
            MergeChildren(cell);
        }
        return true;
    }
    if (mCellRectMode) {
        UpdateCellRect(cell);
    }
    return true;
}

void cQuadTree::MergeChildren(cQuadTreeCell* cell)
{
    cell->MarkChanged();
    cell->MarkUniformStale();
    cell->RemoveAllNeighbors();
    cell->MarkCostStale();
    for (int32_t index = 0; index < 4; ++index) {
        const cJBAutoRefCount<cQuadTreeCell> child = cell->GetChild(index);
        if (!child) {
            continue;
        }
        child->RemoveAllNeighbors();
        if (mCellRectMode) {
            mCellRects.erase(child);
        }
        mDynamicCells.erase(child);
        mPortalSideCells.erase(child);
        ReleaseSubtree(child);
        cell->SetChild(index, nullptr);
    }
    if (mCellRectMode) {
        UpdateCellRect(cell);
    }
    if (cell->HasDynamicRects()) {
        mDynamicCells.insert(cell);
    }
    if (cell->HasPortalSideRects()) {
        mPortalSideCells.insert(cell);
    }
}

void cQuadTree::ReleaseSubtree(cQuadTreeCell* cell)
{
    const cJBAutoRefCount<cQuadTreeCell> keepAlive(cell);
    cell->RemoveAllNeighbors();
    cell->DropParent();
    for (int32_t index = 0; index < 4; ++index) {
        if (cQuadTreeCell* const child = cell->GetChild(index)) {
            ReleaseSubtree(child);
            cell->SetChild(index, nullptr);
        }
    }
    mCellPool.push_back(cell);
}

// ---- Rectangles ------------------------------------------------------------------

bool cQuadTree::AddRect(float left, float bottom, float right, float top, float cost, int32_t level, uint32_t kind,
                        uint32_t id, tRectCallback callback, cIYXUnknown* userObject, uint16_t flags)
{
    // The key's kind is the rectangle's 16-bit kind: a wider one could not
    // be told from the portal kinds.
    if (!mRoot || kind > kMostRectKind) {
        return false;
    }
    std::unique_ptr<cQTRect> rect(new cQTRect);
    rect->left = left;
    rect->bottom = bottom;
    rect->right = right;
    rect->top = top;
    rect->cost = cost;
    rect->level = level;
    rect->kind = static_cast<uint16_t>(kind);
    rect->flags = flags;
    rect->id = id;
    rect->callback = callback;
    rect->userObject = userObject;
    const cRectKey key{kind, id};
    if (mBatchDepth == 0) {
        FlushPending();
        return InsertRect(key, std::move(rect));
    }
    mPendingAdditions.emplace(key, std::move(rect));
    return true;
}

bool cQuadTree::RemoveRects(uint32_t kind, uint32_t id)
{
    const cRectKey key{kind, id};
    if (mBatchDepth == 0) {
        FlushPending();
        return RemoveRectsByKey(key);
    }
    const auto pending = mPendingAdditions.equal_range(key);
    const bool removedPending = pending.first != pending.second;
    mPendingAdditions.erase(pending.first, pending.second);
    if (mPendingRemovals.insert(key).second && !removedPending) {
        return mRectIndex.count(key) > 0;
    }
    return removedPending;
}

uint32_t cQuadTree::CountRects(uint32_t kind, uint32_t id) const
{
    const cRectKey key{kind, id};
    const size_t inserted = mPendingRemovals.count(key) ? 0 : mRectIndex.count(key);
    return static_cast<uint32_t>(inserted + mPendingAdditions.count(key));
}

bool cQuadTree::RemoveRectsByKey(const cRectKey& key)
{
    const auto range = mRectIndex.equal_range(key);
    if (range.first == range.second) {
        return false;
    }
    for (auto entry = range.first; entry != range.second; ++entry) {
        cQTRect* const rect = entry->second.get();
        RemoveRectFromCell(rect, mRoot);
        if (rect->callback) {
            mDynamicRects.erase(rect);
        }
    }
    mRectIndex.erase(range.first, range.second);
    return true;
}

void cQuadTree::FlushPending()
{
    if (mPendingRemovals.empty() && mPendingAdditions.empty()) {
        return;
    }
    for (const cRectKey& key : mPendingRemovals) {
        RemoveRectsByKey(key);
    }
    // A pending addition replaces every inserted rectangle of its key.
    for (const auto& entry : mPendingAdditions) {
        RemoveRectsByKey(entry.first);
    }
    mPendingRemovals.clear();
    tRectIndex additions;
    additions.swap(mPendingAdditions);
    for (auto& entry : additions) {
        InsertRect(entry.first, std::move(entry.second));
    }
}

void cQuadTree::BeginBatch()
{
    if (mBatchDepth == 0) {
        FlushPending();
    }
    ++mBatchDepth;
}

void cQuadTree::EndBatch()
{
    if (mBatchDepth > 0) {
        --mBatchDepth;
    }
}

// ---- Links -----------------------------------------------------------------------

void cQuadTree::LinkCells()
{
    if (mRoot) {
        LinkCell(mRoot, nullptr, nullptr, nullptr, nullptr);
    }
}

void cQuadTree::LinkCell(cQuadTreeCell* cell, cQuadTreeCell* xPlus, cQuadTreeCell* yPlus, cQuadTreeCell* xMinus,
                         cQuadTreeCell* yMinus)
{
    cell->UpdateUniformState();
    if (!cell->IsChanged()) {
        return;
    }
    if (!cell->HasChildren() || cell->IsUniform()) {
        UnlinkCellsBelow(cell);
        LinkToNeighbour(cell, xPlus, 0, 2);
        LinkToNeighbour(cell, yPlus, 0, 1);
        LinkToNeighbour(cell, xMinus, 1, 3);
        LinkToNeighbour(cell, yMinus, 2, 3);
    } else {
        cell->RemoveAllNeighbors();
        cQuadTreeCell* const child0 = cell->GetChild(0);
        cQuadTreeCell* const child1 = cell->GetChild(1);
        cQuadTreeCell* const child2 = cell->GetChild(2);
        cQuadTreeCell* const child3 = cell->GetChild(3);
        if (child0) {
            LinkCell(child0, child1, child2, NeighbourChild(xMinus, 1), NeighbourChild(yMinus, 2));
        }
        if (child1) {
            LinkCell(child1, NeighbourChild(xPlus, 0), child3, child0, NeighbourChild(yMinus, 3));
        }
        if (child2) {
            LinkCell(child2, child3, NeighbourChild(yPlus, 0), NeighbourChild(xMinus, 3), child0);
        }
        if (child3) {
            LinkCell(child3, NeighbourChild(xPlus, 2), NeighbourChild(yPlus, 1), child2, child1);
        }
    }
    cell->ClearChanged();
}

void cQuadTree::LinkToNeighbour(cQuadTreeCell* cell, cQuadTreeCell* neighbour, int32_t firstChild,
                                int32_t secondChild)
{
    while (neighbour) {
        if (!neighbour->HasChildren() || neighbour->IsUniform()) {
            LinkMutually(cell, neighbour);
            return;
        }
        LinkToNeighbour(cell, neighbour->GetChild(firstChild), firstChild, secondChild);
        neighbour = neighbour->GetChild(secondChild);
    }
}

cQuadTreeCell* cQuadTree::FindLeaf(float x, float y)
{
    if (!mRoot || !(x >= mLeft && x <= mRight && y >= mBottom && y <= mTop)) {
        return nullptr;
    }
    cQuadTreeCell* cell = mRoot;
    while (!cell->IsUniform()) {
        const float half = cell->GetSize() * 0.5f;
        const int32_t index = 2 * (y >= cell->GetBottom() + half ? 1 : 0) + (x >= cell->GetLeft() + half ? 1 : 0);
        cQuadTreeCell* const child = cell->GetChild(index);
        if (!child) {
            break;
        }
        cell = child;
    }
    return cell;
}

bool cQuadTree::LinkNodeToCells(cAStarGraphNode* node)
{
    static const float kOffsets[5][2] = {{0.0f, 0.0f},
                                         {-kNodeLinkOffset, -kNodeLinkOffset},
                                         {kNodeLinkOffset, -kNodeLinkOffset},
                                         {-kNodeLinkOffset, kNodeLinkOffset},
                                         {kNodeLinkOffset, kNodeLinkOffset}};
    bool added = false;
    for (const auto& offset : kOffsets) {
        cQuadTreeCell* const cell = FindLeaf(node->GetX() + offset[0], node->GetY() + offset[1]);
        if (!cell) {
            continue;
        }
        if (!cell->HasNeighbor(node)) {
            cell->AddNeighbor(node);
            added = true;
        }
        if (!node->HasNeighbor(cell)) {
            node->AddNeighbor(cell);
            added = true;
        }
    }
    return added;
}

// ---- Refreshing ------------------------------------------------------------------

void cQuadTree::InvalidateDynamicRects()
{
    if (mBatchDepth == 0) {
        FlushPending();
    }
    for (cQTRect* const rect : mDynamicRects) {
        rect->cacheValid = false;
    }
    for (cQuadTreeCell* const cell : mDynamicCells) {
        cell->MarkCostStale();
    }
}

void cQuadTree::InvalidatePortalSideCells()
{
    if (mBatchDepth == 0) {
        FlushPending();
    }
    for (cQuadTreeCell* const cell : mPortalSideCells) {
        cell->MarkCostStale();
    }
}

void cQuadTree::RefreshCells()
{
    if (mRoot) {
        RefreshSubtree(mRoot);
    }
}

void cQuadTree::RefreshSubtree(cQuadTreeCell* cell)
{
    cell->HasDynamicRects();
    if (cell->IsUniform()) {
        cell->GetCostMultiplier(nullptr);
    }
    for (int32_t index = 0; index < 4; ++index) {
        if (cQuadTreeCell* const child = cell->GetChild(index)) {
            RefreshSubtree(child);
        }
    }
}

// ---- The cell rectangle map ------------------------------------------------------

const cIQuadTree::tCellRects& cQuadTree::GetCellRects()
{
    return mCellRects;
}

void cQuadTree::SetCellRectMode(bool on, bool expandUniform)
{
    if (on == mCellRectMode && expandUniform == mExpandUniform) {
        return;
    }
    mCellRects.clear();
    mPendingAdditions.clear();
    mPendingRemovals.clear();
    mCellRectMode = on;
    mExpandUniform = expandUniform;
    if (on && mRoot) {
        AddCellRectsFrom(mRoot);
    }
}

void cQuadTree::AddCellRectsFrom(cQuadTreeCell* cell)
{
    if (!cell->HasChildren() || (!mExpandUniform && cell->IsUniform())) {
        UpdateCellRect(cell);
        return;
    }
    for (int32_t index = 0; index < 4; ++index) {
        if (cQuadTreeCell* const child = cell->GetChild(index)) {
            AddCellRectsFrom(child);
        }
    }
}

void cQuadTree::UpdateCellRect(cQuadTreeCell* cell)
{
    cBasicRect& entry = mCellRects[cell];
    entry.left = cell->GetLeft();
    entry.bottom = cell->GetBottom();
    entry.right = cell->GetRight();
    entry.top = cell->GetTop();
    entry.cost = cell->GetCostMultiplier(nullptr);
    entry.level = static_cast<int32_t>(cell->GetEffectiveLevel(nullptr));
    entry.dynamic = cell->HasDynamicRects() ? 1 : 0;
    entry.spare = 0;
}

void cQuadTree::SetStampValue(uint32_t value)
{
    mStampValue = value;
}

} // namespace nPathPlanner
