#include "QV/QVMirlD/PathPlanner/QuadTreeCell.h"

#include "QV/QVMirlD/PathPlanner/Portal.h"
#include "YXFrame/Dranny/Base/JBMemory.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace nPathPlanner {

namespace {

// The cell's flag word.
constexpr uint32_t kCellDynamicStale = 0x01;
constexpr uint32_t kCellHasDynamic = 0x02;
constexpr uint32_t kCellPortalSideStale = 0x04;
constexpr uint32_t kCellHasPortalSide = 0x08;
constexpr uint32_t kCellHasPortal = 0x10;
constexpr uint32_t kCellPortalStale = 0x20;
constexpr uint32_t kCellCostStale = 0x40;
constexpr uint32_t kCellChanged = 0x80;
constexpr uint32_t kCellUniform = 0x100;
constexpr uint32_t kCellUniformStale = 0x200;
constexpr uint32_t kCellUniformSeen = 0x400;
constexpr uint32_t kCellPassable = 0x800;
constexpr uint32_t kCellLevelShift = 12;
constexpr uint32_t kCellLevelMask = 0x1F000;

// Children of a uniform parent may differ this much in cost multiplier.
constexpr float kUniformCostTolerance = 0.01f;
// Entry points keep this far inside a cell and from the ends of its edge.
constexpr float kEntryInset = 0.01f;
// Below this difference in y (or x) the line to the reference point is
// taken as parallel to the entry line.
constexpr float kEntryParallel = 0.0001f;
// A clipped stretch shorter than this fraction of its segment counts as none.
constexpr float kClipShortest = 0.00001f;

// Costs of a blocked cell that a search passes by exception.
constexpr float kPassedCellCostMost = 1000.0f;

cJBFastFixedAllocator2<sizeof(cQuadTreeCell)>& CellAllocator()
{
    static cJBFastFixedAllocator2<sizeof(cQuadTreeCell)> allocator;
    return allocator;
}

cJBAutoRefCount<cPortal> PortalOfRect(const cQTRect* rect)
{
    cJBAutoRefCount<cPortal> portal;
    void* found = nullptr;
    if (rect->userObject && rect->userObject->QueryInterface(kIID_cPortal, &found)) {
        cPortal* const answer = static_cast<cPortal*>(found);
        portal = answer;
        answer->Release();
    }
    return portal;
}

float CellDistance(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// The multiplier of a blocked cell a search passes, by its level.
float PassedCellMultiplier(uint32_t level)
{
    if (level <= 5) {
        return 1.0f;
    }
    if (level <= 7) {
        return 2.0f;
    }
    if (level <= 11) {
        return 3.0f;
    }
    return 4.0f;
}

// The value clamped into [low, high]; the low end wins when the range is
// empty.
float ClampLowWins(float value, float low, float high)
{
    return std::max(std::min(value, high), low);
}

} // namespace

void cQTRect::RefreshCache(const cPathSearchContext* context)
{
    if (cacheValid) {
        return;
    }
    int32_t answerLevel = level;
    float answerCost = cost;
    if (callback && context && context->owner) {
        callback(&answerLevel, &answerCost, userObject, context->owner);
    }
    cachedLevel = answerLevel;
    cachedCost = answerCost;
    cacheValid = true;
}

// ---- Construction ----------------------------------------------------------------

void* cQuadTreeCell::operator new(size_t size)
{
    void* const block = size == sizeof(cQuadTreeCell) ? CellAllocator().Allocate() : JBMalloc(size);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

void cQuadTreeCell::operator delete(void* block)
{
    // Every block came from the allocator's heap, whichever path made it.
    CellAllocator().Free(block);
}

cQuadTreeCell::cQuadTreeCell(int32_t depth, int32_t column, int32_t row, int32_t level, float size)
    : cAStarGraphNode(0.0f, 0.0f, level), mParentCell(nullptr), mColumn(0), mRow(0), mSize(0.0f), mDepth(0),
      mCostMultiplier(kImpassableCost), mFlags(0)
{
    Initialize(depth, column, row, level, size);
}

cQuadTreeCell::~cQuadTreeCell() = default;

void cQuadTreeCell::Initialize(int32_t depth, int32_t column, int32_t row, int32_t level, float size)
{
    mCostMultiplier = kImpassableCost;
    mDepth = depth;
    mColumn = column;
    mRow = row;
    mSize = size;
    SetLevel(level);
    mFlags = kCellUniform | (kBlockingLevelNone << kCellLevelShift);
    mParentCell = nullptr;
    if (!IsPositionFixed()) {
        SetPosition(GetCentreX(), GetCentreY());
    }
    for (cJBAutoRefCount<cQuadTreeCell>& child : mChildren) {
        child = nullptr;
    }
    mRects.clear();
}

// ---- Cached answers --------------------------------------------------------------

uint32_t cQuadTreeCell::GetStoredLevel() const
{
    return (mFlags & kCellLevelMask) >> kCellLevelShift;
}

void cQuadTreeCell::SetStoredLevel(uint32_t level)
{
    mFlags = (mFlags & ~kCellLevelMask) | ((std::min(level, kBlockingLevelMost) << kCellLevelShift) & kCellLevelMask);
}

bool cQuadTreeCell::IsCostStale() const
{
    return (mFlags & kCellCostStale) != 0;
}

bool cQuadTreeCell::HasChildren() const
{
    return mChildren[0] || mChildren[1] || mChildren[2] || mChildren[3];
}

bool cQuadTreeCell::HasDynamicRects()
{
    if (mFlags & kCellDynamicStale) {
        const bool any = std::any_of(mRects.begin(), mRects.end(), [](const cQTRect* rect) { return rect->callback; });
        mFlags = any ? (mFlags | kCellHasDynamic) : (mFlags & ~kCellHasDynamic);
        mFlags &= ~kCellDynamicStale;
    }
    return (mFlags & kCellHasDynamic) != 0;
}

bool cQuadTreeCell::HasPortalRects()
{
    if (mFlags & kCellPortalStale) {
        const bool any = std::any_of(mRects.begin(), mRects.end(),
                                     [](const cQTRect* rect) { return rect->kind == kRectKindPortal; });
        mFlags = any ? (mFlags | kCellHasPortal) : (mFlags & ~kCellHasPortal);
        mFlags &= ~kCellPortalStale;
    }
    return (mFlags & kCellHasPortal) != 0;
}

bool cQuadTreeCell::HasPortalSideRects()
{
    if (mFlags & kCellPortalSideStale) {
        const bool any = std::any_of(mRects.begin(), mRects.end(),
                                     [](const cQTRect* rect) { return rect->kind == kRectKindPortalSide; });
        mFlags = any ? (mFlags | kCellHasPortalSide) : (mFlags & ~kCellHasPortalSide);
        mFlags &= ~kCellPortalSideStale;
    }
    return (mFlags & kCellHasPortalSide) != 0;
}

bool cQuadTreeCell::IsUniform()
{
    if (mFlags & kCellUniformStale) {
        bool uniform = true;
        if (HasChildren()) {
            for (const cJBAutoRefCount<cQuadTreeCell>& child : mChildren) {
                if (!child || child->HasDynamicRects() || child->HasPortalRects() || child->HasPortalSideRects() ||
                    !child->IsUniform()) {
                    uniform = false;
                    break;
                }
            }
            if (uniform) {
                const uint32_t level = mChildren[0]->GetBlockingLevel(nullptr);
                const float multiplier = mChildren[0]->GetLeafCostMultiplier();
                for (int32_t index = 1; index < 4 && uniform; ++index) {
                    uniform = mChildren[index]->GetBlockingLevel(nullptr) == level &&
                              std::fabs(mChildren[index]->GetLeafCostMultiplier() - multiplier) <=
                                  kUniformCostTolerance;
                }
            }
        }
        mFlags = uniform ? (mFlags | kCellUniform) : (mFlags & ~kCellUniform);
        mFlags &= ~kCellUniformStale;
    }
    return (mFlags & kCellUniform) != 0;
}

float cQuadTreeCell::GetLeafCostMultiplier()
{
    cQuadTreeCell* cell = this;
    while (cell->HasChildren() && cell->mChildren[0]) {
        cell = cell->mChildren[0];
    }
    return cell->GetCostMultiplier(nullptr);
}

// ---- Level and cost --------------------------------------------------------------

void cQuadTreeCell::ComputeLeafCost(cPathSearchContext* context, uint32_t& outLevel, float& outCost)
{
    int32_t level = 0;
    float cost = 1.0f;
    bool walkable = false;
    bool portal = false;
    bool portalSide = false;
    const float centreX = GetCentreX();
    const float centreY = GetCentreY();
    for (size_t index = 0; index < mRects.size(); ++index) {
        cQTRect* const rect = mRects[index];
        if (rect->kind == kRectKindPortal && !portal) {
            // From the first portal rectangle on, the portal decides passage
            // here: the walk starts again ignoring every blocking rectangle.
            portal = true;
            level = 0;
            cost = 1.0f;
            index = static_cast<size_t>(-1);
            continue;
        }
        if (rect->flags & kRectFlagWalkable) {
            walkable = true;
        }
        if (rect->kind == kRectKindPortalSide) {
            portalSide = true;
            const cJBAutoRefCount<cPortal> sidePortal = PortalOfRect(rect);
            if (sidePortal && sidePortal->IsSideUsed(sidePortal->GetSideOf(centreX, centreY))) {
                level = std::max(level, rect->level);
                cost = std::max(cost, rect->cost);
            }
            continue;
        }
        if (rect->kind == kRectKindPortal) {
            continue;
        }
        int32_t rectLevel = rect->level;
        float rectCost = rect->cost;
        if (rect->callback) {
            rect->RefreshCache(context);
            rectLevel = rect->cachedLevel;
            rectCost = rect->cachedCost;
        }
        if (!(portal && rectLevel > 1)) {
            level = std::max(level, rectLevel);
            cost = std::max(cost, rectCost);
        }
    }
    mFlags = portal ? (mFlags | kCellHasPortal) : (mFlags & ~kCellHasPortal);
    mFlags = portalSide ? (mFlags | kCellHasPortalSide) : (mFlags & ~kCellHasPortalSide);
    mFlags &= ~(kCellPortalStale | kCellPortalSideStale);

    // Rectangle levels are 32-bit and come from callers, while a cell keeps
    // five bits: a level above 31 stays at 31, still blocked, instead of
    // wrapping to a free or passable one.
    outLevel = walkable ? static_cast<uint32_t>(std::min<int32_t>(level, kBlockingLevelMost)) : kBlockingLevelNone;
    outCost = outLevel > 1 ? kImpassableCost : cost;
}

void cQuadTreeCell::RecomputeCost(cPathSearchContext* context)
{
    mFlags &= ~(kCellHasPortal | kCellHasPortalSide);
    uint32_t level = kBlockingLevelNone;
    float cost = kImpassableCost;
    if (HasChildren()) {
        if (IsUniform()) {
            // Child 0's own answers, not the ones this context makes of
            // them: the parent caches what it stores, and a search that may
            // pass blocked cells must not leave the parent free for the
            // searches after it. The context applies to the parent itself
            // when it is read, with the same result for this search.
            cQuadTreeCell* const child = mChildren[0];
            level = child->GetBlockingLevel(context);
            cost = child->GetStoredCostMultiplier();
        }
    } else {
        ComputeLeafCost(context, level, cost);
    }
    SetStoredLevel(level);
    mCostMultiplier = cost;
    mFlags &= ~kCellCostStale;
}

void cQuadTreeCell::ApplySearchContext(cPathSearchContext* context)
{
    mFlags &= ~kCellPassable;
    if (!context) {
        return;
    }
    const uint32_t level = GetStoredLevel();
    if (context->levelAllowance > 1 && context->levelAllowance >= level) {
        context->levelAllowance = level;
        if (level > 1) {
            mFlags |= kCellPassable;
        }
        return;
    }
    if (context->flags & kSearchFlagsPassLevels) {
        const uint32_t flag = PassFlagForLevel(level);
        if (flag && (context->flags & flag)) {
            mFlags |= kCellPassable;
        }
    }
}

uint32_t cQuadTreeCell::GetBlockingLevel(cPathSearchContext* context)
{
    if (IsCostStale()) {
        RecomputeCost(context);
    }
    ApplySearchContext(context);
    return GetStoredLevel();
}

uint32_t cQuadTreeCell::GetEffectiveLevel(cPathSearchContext* context)
{
    const uint32_t level = GetBlockingLevel(context);
    return (mFlags & kCellPassable) ? 0 : level;
}

float cQuadTreeCell::GetCostMultiplier(cPathSearchContext* context)
{
    const uint32_t level = GetBlockingLevel(context);
    if (mFlags & kCellPassable) {
        if (context->flags & kSearchFlagPassedCellsCostMost) {
            return kPassedCellCostMost;
        }
        if (context->flags & kSearchFlagPassedCellsCostOne) {
            return 1.0f;
        }
        return PassedCellMultiplier(level);
    }
    if (context && (context->flags & kSearchFlagFreeCellsCostOne) && level == 0) {
        return 1.0f;
    }
    return mCostMultiplier;
}

void cQuadTreeCell::ResetForSearch()
{
    cAStarGraphNode::ResetForSearch();
    mFlags &= ~kCellPassable;
}

// ---- Portals ---------------------------------------------------------------------

bool cQuadTreeCell::FindPortalRect(cJBAutoRefCount<cPortal>& outPortal, cQTRect*& outRect)
{
    if (HasChildren() || !HasPortalRects()) {
        return false;
    }
    for (cQTRect* const rect : mRects) {
        if (rect->kind != kRectKindPortal) {
            continue;
        }
        const cJBAutoRefCount<cPortal> portal = PortalOfRect(rect);
        if (!portal) {
            return false;
        }
        outPortal = portal;
        outRect = rect;
        return true;
    }
    return false;
}

bool cQuadTreeCell::FindPortalCrossing(cPathSearchContext* context, float x1, float y1, float x2, float y2,
                                       float& outCost, cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide)
{
    cJBAutoRefCount<cPortal> portal;
    cQTRect* rect = nullptr;
    if (!FindPortalRect(portal, rect)) {
        return false;
    }
    return portal->GetCrossing(context, x1, y1, x2, y2, outCost, outPortal, outSide);
}

// ---- Moves -----------------------------------------------------------------------

float cQuadTreeCell::GetCostToPoint(cPathSearchContext* context, float x1, float y1, float x2, float y2,
                                    cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide)
{
    const float multiplier = GetCostMultiplier(context);
    if (multiplier > kImpassableThreshold) {
        return kImpassableCost;
    }
    const float distance = CellDistance(x1, y1, x2, y2);
    if (HasPortalRects()) {
        float crossingCost = 0.0f;
        cJBAutoRefCount<cPortal> portal;
        int32_t side = kNoPortalSide;
        if (FindPortalCrossing(context, x1, y1, x2, y2, crossingCost, portal, side)) {
            if (crossingCost > kImpassableThreshold) {
                return kImpassableCost;
            }
            outPortal = portal;
            outSide = side;
            return crossingCost + multiplier * distance;
        }
    }
    return multiplier * distance;
}

float cQuadTreeCell::GetCostToPointInCell(cPathSearchContext* context, float ax, float ay, float cx, float cy,
                                          cQuadTreeCell* other, cJBAutoRefCount<cPortal>& outPortal,
                                          int32_t& outSide)
{
    const float otherMultiplier = other->GetCostMultiplier(context);
    const float ownMultiplier = GetCostMultiplier(context);
    if (otherMultiplier > kImpassableThreshold || ownMultiplier > kImpassableThreshold) {
        return kImpassableCost;
    }
    // The share of the segment that lies in this cell, measured from a to
    // where it enters the other cell.
    float ownShare = 0.0f;
    if (other != this) {
        if ((ax > other->GetRight() || ax < other->GetLeft()) && ax != cx) {
            const float edge = ax > other->GetRight() ? other->GetRight() : other->GetLeft();
            ownShare = (ax - edge) / (ax - cx);
        } else if ((ay > other->GetTop() || ay < other->GetBottom()) && ay != cy) {
            const float edge = ay > other->GetTop() ? other->GetTop() : other->GetBottom();
            ownShare = (ay - edge) / (ay - cy);
        }
        ownShare = std::max(0.0f, std::min(ownShare, 1.0f));
    }
    const float otherShare = 1.0f - ownShare;
    const float cost = (otherShare * otherMultiplier + ownShare * ownMultiplier) * CellDistance(ax, ay, cx, cy);

    float crossingCost = 0.0f;
    cJBAutoRefCount<cPortal> portal;
    int32_t side = kNoPortalSide;
    const bool crossed =
        (HasPortalRects() && FindPortalCrossing(context, cx, cy, ax, ay, crossingCost, portal, side)) ||
        (other->HasPortalRects() && other->FindPortalCrossing(context, cx, cy, ax, ay, crossingCost, portal, side));
    if (!crossed) {
        return cost;
    }
    if (crossingCost > kImpassableThreshold) {
        return kImpassableCost;
    }
    outPortal = portal;
    outSide = side;
    return cost + crossingCost;
}

void cQuadTreeCell::GetEntryFromCell(const cQuadTreeCell* from, const cGoalPoint* reference, float fromX,
                                     float fromY, float& outX, float& outY) const
{
    const float verticalGap = std::max(from->GetBottom() - GetTop(), GetBottom() - from->GetTop());
    const float horizontalGap = std::max(from->GetLeft() - GetRight(), GetLeft() - from->GetRight());
    if (verticalGap >= horizontalGap) {
        // Stacked in y: enter across the shared horizontal edge.
        const float entryY = from->GetCentreY() < GetBottom() ? GetBottom() + kEntryInset : GetTop() - kEntryInset;
        const float low = std::max(GetLeft(), from->GetLeft()) + kEntryInset;
        const float high = std::min(GetRight(), from->GetRight()) - kEntryInset;
        float entryX = reference->x;
        if ((reference->y - entryY) * (from->GetCentreY() - entryY) <= 0.0f &&
            std::fabs(reference->y - fromY) > kEntryParallel) {
            entryX = fromX + (entryY - fromY) * (reference->x - fromX) / (reference->y - fromY);
        }
        outX = ClampLowWins(entryX, low, high);
        outY = entryY;
        return;
    }
    // Side by side in x: enter across the shared vertical edge.
    const float entryX = from->GetCentreX() < GetLeft() ? GetLeft() + kEntryInset : GetRight() - kEntryInset;
    const float low = std::max(GetBottom(), from->GetBottom()) + kEntryInset;
    const float high = std::min(GetTop(), from->GetTop()) - kEntryInset;
    float entryY = reference->y;
    if ((reference->x - entryX) * (from->GetCentreX() - entryX) <= 0.0f &&
        std::fabs(reference->x - fromX) > kEntryParallel) {
        entryY = fromY + (entryX - fromX) * (reference->y - fromY) / (reference->x - fromX);
    }
    outX = entryX;
    outY = ClampLowWins(entryY, low, high);
}

float cQuadTreeCell::GetStepCost(cPathSearchContext* context, cAStarGraphNode* from, const cGoalPoint* reference,
                                 float fromX, float fromY, float& outX, float& outY,
                                 cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide, bool fixed)
{
    if (!from) {
        outX = GetX();
        outY = GetY();
        return 0.0f;
    }
    if (from->IsTerminalNode()) {
        outX = fixed ? GetX() : std::max(GetLeft(), std::min(fromX, GetRight()));
        outY = fixed ? GetY() : std::max(GetBottom(), std::min(fromY, GetTop()));
        return GetCostToPoint(context, outX, outY, fromX, fromY, outPortal, outSide);
    }
    if (cQuadTreeCell* const fromCell = from->GetCell()) {
        if (fixed) {
            outX = GetX();
            outY = GetY();
        } else {
            GetEntryFromCell(fromCell, reference, fromX, fromY, outX, outY);
        }
        return GetCostToPointInCell(context, outX, outY, fromX, fromY, fromCell, outPortal, outSide);
    }
    outX = fixed ? GetX() : GetCentreX();
    outY = fixed ? GetY() : GetCentreY();
    return GetCostToPoint(context, outX, outY, fromX, fromY, outPortal, outSide);
}

void cQuadTreeCell::CollectBlockingRects(cPathSearchContext* context, cBlockingRectCollector* collector)
{
    if (HasChildren()) {
        if (IsUniform() && mChildren[0]) {
            mChildren[0]->CollectBlockingRects(context, collector);
        }
        return;
    }
    if (HasPortalRects() || mRects.empty()) {
        return;
    }
    for (cQTRect* const rect : mRects) {
        int32_t level = rect->level;
        if (rect->callback) {
            rect->RefreshCache(context);
            level = rect->cachedLevel;
        }
        if (level >= 2) {
            collector->AddBlockingRect(static_cast<int32_t>(rect->kind), static_cast<int32_t>(rect->id));
        }
    }
}

// ---- Segments --------------------------------------------------------------------

bool cQuadTreeCell::ClipSegment(float x1, float y1, float x2, float y2, float margin, float& outLength) const
{
    const float left = GetLeft() - margin;
    const float right = GetRight() + margin;
    const float bottom = GetBottom() - margin;
    const float top = GetTop() + margin;
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    float enter = 0.0f;
    float leave = 1.0f;

    // Edges in the order left, right, bottom, top; the inside lies above the
    // line for left and bottom, below it for right and top. Both ends on or
    // beyond a line miss; a crossing narrows the interval of t.
    struct cEdge {
        float start;
        float end;
        float line;
        bool insideAbove;
    };
    const cEdge edges[4] = {
        {x1, x2, left, true},
        {x1, x2, right, false},
        {y1, y2, bottom, true},
        {y1, y2, top, false},
    };
    for (const cEdge& edge : edges) {
        const bool startOut = edge.insideAbove ? edge.start <= edge.line : edge.start >= edge.line;
        const bool endOut = edge.insideAbove ? edge.end <= edge.line : edge.end >= edge.line;
        if (startOut && endOut) {
            return false;
        }
        const bool startBeyond = edge.insideAbove ? edge.start < edge.line : edge.start > edge.line;
        const bool endBeyond = edge.insideAbove ? edge.end < edge.line : edge.end > edge.line;
        if (startBeyond) {
            enter = std::max(enter, (edge.line - edge.start) / (edge.end - edge.start));
        } else if (endBeyond) {
            leave = std::min(leave, (edge.line - edge.start) / (edge.end - edge.start));
        }
        if (enter > leave) {
            return false;
        }
    }
    if (leave - enter < kClipShortest) {
        return false;
    }
    outLength = (leave - enter) * std::sqrt(dx * dx + dy * dy);
    return true;
}

// ---- Tree structure --------------------------------------------------------------

void cQuadTreeCell::SetChild(int32_t index, cQuadTreeCell* child)
{
    mChildren[index] = child;
    if (child) {
        child->mParentCell = this;
    }
}

void cQuadTreeCell::AddRectToList(cQTRect* rect)
{
    mRects.push_back(rect);
    mFlags |= kCellCostStale;
    if (rect->callback) {
        mFlags |= kCellHasDynamic;
    }
    if (rect->kind == kRectKindPortal) {
        mFlags |= kCellHasPortal;
    }
    if (rect->kind == kRectKindPortalSide) {
        mFlags |= kCellHasPortalSide;
    }
}

void cQuadTreeCell::RemoveRectFromList(cQTRect* rect)
{
    mRects.erase(std::remove(mRects.begin(), mRects.end(), rect), mRects.end());
    mFlags |= kCellDynamicStale | kCellPortalSideStale | kCellPortalStale | kCellCostStale;
}

void cQuadTreeCell::CopyRectsToChildren()
{
    for (cJBAutoRefCount<cQuadTreeCell>& child : mChildren) {
        if (!child) {
            continue;
        }
        for (cQTRect* const rect : mRects) {
            child->AddRectToList(rect);
        }
    }
}

bool cQuadTreeCell::RectsMatchChildren() const
{
    for (const cJBAutoRefCount<cQuadTreeCell>& child : mChildren) {
        if (!child || child->mRects != mRects) {
            return false;
        }
    }
    return true;
}

void cQuadTreeCell::MarkUniformStale()
{
    mFlags |= kCellUniformStale;
}

void cQuadTreeCell::MarkChanged()
{
    mFlags |= kCellChanged;
}

void cQuadTreeCell::MarkCostStale()
{
    mFlags |= kCellCostStale;
}

void cQuadTreeCell::MarkSubtreeChanged()
{
    MarkChanged();
    for (cJBAutoRefCount<cQuadTreeCell>& child : mChildren) {
        if (child) {
            child->MarkSubtreeChanged();
        }
    }
}

bool cQuadTreeCell::IsChanged() const
{
    return (mFlags & kCellChanged) != 0;
}

void cQuadTreeCell::ClearChanged()
{
    mFlags &= ~kCellChanged;
}

void cQuadTreeCell::UpdateUniformState()
{
    const bool uniform = IsUniform();
    const bool seen = (mFlags & kCellUniformSeen) != 0;
    if (uniform == seen) {
        return;
    }
    mFlags = uniform ? (mFlags | kCellUniformSeen) : (mFlags & ~kCellUniformSeen);
    MarkChanged();
    if (seen && !uniform) {
        MarkSubtreeChanged();
    }
}

} // namespace nPathPlanner
