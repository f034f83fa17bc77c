#include "QV/QVMirlD/PathPlanner/QuadTree.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nPathPlanner {

namespace {

// The walks of three queries keep their frames in a fixed array; trees are
// never this deep in practice (depth follows from the lot size and the
// minimum cell size).
constexpr int32_t kSegmentStackFrames = 16;

// GetSegmentCost counts a little of each neighbouring cell along the way.
constexpr float kSegmentCostMargin = 0.001f;

// Leaves whose multipliers differ by no more than this cost the same.
constexpr float kUniformSegmentTolerance = 0.001f;

// Keeps a batch open for the length of a query: no flush happens while it
// walks the cells.
class cQueryBatch {
public:
    explicit cQueryBatch(cQuadTree& tree) : mTree(tree) { mTree.BeginBatch(); }
    ~cQueryBatch() { mTree.EndBatch(); }
    cQueryBatch(const cQueryBatch&) = delete;
    cQueryBatch& operator=(const cQueryBatch&) = delete;

private:
    cQuadTree& mTree;
};

// Walks the cells below the root, child by child, with a fixed stack: the
// visitor gets every child and answers kEnter to walk into one with
// children. False when the visitor stopped the walk or a push would need a
// seventeenth frame.
enum class eWalkStep { kSkip, kEnter, kStop };

template <class Visit>
bool WalkBelowRoot(cQuadTreeCell* root, Visit visit)
{
    cQuadTree::cLayerStat frames[kSegmentStackFrames];
    int32_t frameCount = 1;
    frames[0].cell = root;
    frames[0].nextChild = 0;
    while (frameCount > 0) {
        cQuadTree::cLayerStat& frame = frames[frameCount - 1];
        if (frame.nextChild >= 4) {
            --frameCount;
            continue;
        }
        cQuadTreeCell* const child = frame.cell->GetChild(frame.nextChild++);
        if (!child) {
            continue;
        }
        const eWalkStep step = visit(child);
        if (step == eWalkStep::kStop) {
            return false;
        }
        if (step == eWalkStep::kEnter) {
            if (frameCount == kSegmentStackFrames) {
                return false;
            }
            frames[frameCount].cell = child;
            frames[frameCount].nextChild = 0;
            ++frameCount;
        }
    }
    return true;
}

} // namespace

// A root without children is the tree's one leaf. The walks look only at the
// root's children, so such a root would read as free and costless even when
// blocked (a fresh tree's root has level 19): the three queries that clip a
// segment take it as their leaf. Pushing a point out keeps to the children.

bool cQuadTree::IsSegmentBlocked(cPathSearchContext* context, float x1, float y1, float x2, float y2, float margin)
{
    const cQueryBatch batch(*this);
    if (!mRoot) {
        return false;
    }
    float length = 0.0f;
    if (!mRoot->HasChildren()) {
        return mRoot->ClipSegment(x1, y1, x2, y2, margin, length) && mRoot->GetEffectiveLevel(context) > 1;
    }
    bool blocked = false;
    const bool completed = WalkBelowRoot(mRoot, [&](cQuadTreeCell* cell) {
        if (!cell->ClipSegment(x1, y1, x2, y2, margin, length)) {
            return eWalkStep::kSkip;
        }
        if (cell->HasChildren()) {
            return eWalkStep::kEnter;
        }
        if (cell->GetEffectiveLevel(context) > 1) {
            blocked = true;
            return eWalkStep::kStop;
        }
        return eWalkStep::kSkip;
    });
    // A walk too deep for its stack answers blocked.
    return blocked || !completed;
}

bool cQuadTree::GetSegmentUniformCost(cPathSearchContext* context, float x1, float y1, float x2, float y2,
                                      float margin, float& outMultiplier)
{
    const cQueryBatch batch(*this);
    bool touched = false;
    bool uniform = true;
    float firstMultiplier = kImpassableCost;
    float length = 0.0f;
    // The leaf rule: false ends the walk with a segment that is not uniform.
    const auto takeLeaf = [&](cQuadTreeCell* leaf) {
        if (leaf->GetEffectiveLevel(context) > 1) {
            return false;
        }
        const float multiplier = leaf->GetCostMultiplier(context);
        if (multiplier > kImpassableThreshold) {
            return false;
        }
        if (!touched) {
            touched = true;
            firstMultiplier = multiplier;
            return true;
        }
        return std::fabs(multiplier - firstMultiplier) <= kUniformSegmentTolerance;
    };
    if (mRoot && !mRoot->HasChildren()) {
        uniform = !mRoot->ClipSegment(x1, y1, x2, y2, margin, length) || takeLeaf(mRoot);
    } else if (mRoot) {
        const bool completed = WalkBelowRoot(mRoot, [&](cQuadTreeCell* cell) {
            if (!cell->ClipSegment(x1, y1, x2, y2, margin, length)) {
                return eWalkStep::kSkip;
            }
            if (cell->HasChildren()) {
                return eWalkStep::kEnter;
            }
            if (!takeLeaf(cell)) {
                uniform = false;
                return eWalkStep::kStop;
            }
            return eWalkStep::kSkip;
        });
        uniform = uniform && completed;
    }
    if (!uniform) {
        return false;
    }
    outMultiplier = touched ? firstMultiplier : kImpassableCost;
    return true;
}

float cQuadTree::GetSegmentCost(cPathSearchContext* context, float x1, float y1, float x2, float y2)
{
    const cQueryBatch batch(*this);
    if (!mRoot) {
        return 0.0f;
    }
    float length = 0.0f;
    if (!mRoot->HasChildren()) {
        if (!mRoot->ClipSegment(x1, y1, x2, y2, kSegmentCostMargin, length)) {
            return 0.0f;
        }
        const float multiplier = mRoot->GetCostMultiplier(context);
        return multiplier > kImpassableThreshold ? kImpassableCost : multiplier * length;
    }
    // One frame per level of the tree: a walk that needs more ends with the
    // sum so far.
    std::vector<cLayerStat> frames(static_cast<size_t>(std::max(mDepth, 1)));
    size_t frameCount = 1;
    frames[0].cell = mRoot;
    float sum = 0.0f;
    while (frameCount > 0) {
        cLayerStat& frame = frames[frameCount - 1];
        if (frame.nextChild >= 4) {
            --frameCount;
            continue;
        }
        cQuadTreeCell* const child = frame.cell->GetChild(frame.nextChild++);
        if (!child || !child->ClipSegment(x1, y1, x2, y2, kSegmentCostMargin, length)) {
            continue;
        }
        if (!child->HasChildren() || child->IsUniform()) {
            const float multiplier = child->GetCostMultiplier(context);
            if (multiplier > kImpassableThreshold) {
                return kImpassableCost;
            }
            sum += multiplier * length;
            continue;
        }
        if (frameCount == frames.size()) {
            return sum;
        }
        frames[frameCount].cell = child;
        frames[frameCount].nextChild = 0;
        ++frameCount;
    }
    return sum;
}

bool cQuadTree::PushOutOfBlockedCells(cPathSearchContext* context, float x, float y, float& outX, float& outY,
                                      float clearance)
{
    const cQueryBatch batch(*this);
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    bool pushed = false;
    if (mRoot) {
        const bool completed = WalkBelowRoot(mRoot, [&](cQuadTreeCell* cell) {
            const float reach = cell->GetSize() * 0.5f + clearance;
            const float dx = x - cell->GetCentreX();
            const float dy = y - cell->GetCentreY();
            if (!(std::fabs(dx) < reach && std::fabs(dy) < reach)) {
                return eWalkStep::kSkip;
            }
            if (cell->HasChildren()) {
                return eWalkStep::kEnter;
            }
            if (cell->GetEffectiveLevel(context) <= 1) {
                return eWalkStep::kSkip;
            }
            // Out along the axis on which the point lies furthest from the
            // centre, to reach away from it.
            pushed = true;
            if (dx + dy >= 0.0f) {
                if (dx - dy >= 0.0f) {
                    offsetX = std::max(offsetX, reach - dx);
                } else {
                    offsetY = std::max(offsetY, reach - dy);
                }
            } else if (dx - dy >= 0.0f) {
                offsetY = std::min(offsetY, -(dy + reach));
            } else {
                offsetX = std::min(offsetX, -(dx + reach));
            }
            return eWalkStep::kSkip;
        });
        // A walk too deep for its stack ends with what it gathered.
        pushed = pushed || !completed;
    }
    outX = x + offsetX;
    outY = y + offsetY;
    return pushed;
}

} // namespace nPathPlanner
