#include "QV/QVMirlD/PathPlanner/AStarGraphNode.h"

#include "QV/QVMirlD/PathPlanner/AStarSearch.h"
#include "QV/QVMirlD/PathPlanner/Portal.h"
#include "QV/QVMirlD/PathPlanner/QuadTreeCell.h"

#include <algorithm>
#include <cmath>

namespace nPathPlanner {

namespace {

constexpr size_t kReservedNeighbors = 8;
constexpr float kPi = 3.1415927f;

float NodeDistance(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

cJBAutoRefCount<cAStarPortalNode> AsPortalNode(cAStarGraphNode* node)
{
    cJBAutoRefCount<cAStarPortalNode> portalNode;
    void* found = nullptr;
    if (node && node->QueryInterface(kIID_cAStarPortalNode, &found)) {
        cAStarPortalNode* const answer = static_cast<cAStarPortalNode*>(found);
        portalNode = answer;
        answer->Release();
    }
    return portalNode;
}

// ---- cAStarGraphNode -------------------------------------------------------------

cAStarGraphNode::cAStarGraphNode(float x, float y, int32_t level)
    : mG(0.0f), mF(0.0f), mX(x), mY(y), mLevel(level), mSearchStamp(0), mState(kNodeNotReached),
      mFixedPosition(0), mPrevious(nullptr), mNext(nullptr)
{
    mNeighbors.reserve(kReservedNeighbors);
}

cAStarGraphNode::~cAStarGraphNode()
{
    UnlinkAllNeighbors();
    mG = 0.0f;
    mF = 0.0f;
    mState = kNodeNotReached;
    mPrevious = nullptr;
    mNext = nullptr;
    mParent = nullptr;
}

void* cAStarGraphNode::FindInterface(uint32_t iid)
{
    if (iid == kIID_cAStarGraphNode) {
        return static_cast<cAStarGraphNode*>(this);
    }
    return cJBUnknownT::FindInterface(iid);
}

void cAStarGraphNode::AddNeighbor(cAStarGraphNode* node)
{
    mNeighbors.push_back(node);
}

bool cAStarGraphNode::HasNeighbor(const cAStarGraphNode* node) const
{
    for (const cAStarGraphNode* const neighbor : mNeighbors) {
        if (neighbor == node) {
            return true;
        }
    }
    return false;
}

float cAStarGraphNode::GetCostTo(cPathSearchContext* context, cAStarGraphNode* other)
{
    cQuadTreeCell* const cell = GetCell();
    if (!cell || !HasNeighbor(other)) {
        return kImpassableCost;
    }
    cJBAutoRefCount<cPortal> portal;
    int32_t side = kNoPortalSide;
    if (other->IsPortalNode()) {
        return cell->GetCostToPoint(context, cell->GetX(), cell->GetY(), other->GetX(), other->GetY(), portal, side);
    }
    if (cQuadTreeCell* const otherCell = other->GetCostCell()) {
        return cell->GetCostToPointInCell(context, cell->GetX(), cell->GetY(), otherCell->GetX(), otherCell->GetY(),
                                          otherCell, portal, side);
    }
    return kImpassableCost;
}

void cAStarGraphNode::UnlinkAllNeighbors()
{
    // The copy holds every neighbour while they drop this node.
    tNeighbors neighbors;
    neighbors.swap(mNeighbors);
    for (cAStarGraphNode* const neighbor : neighbors) {
        if (neighbor && neighbor != this) {
            neighbor->RemoveNeighbor(this);
        }
    }
}

void cAStarGraphNode::RemoveAllNeighbors()
{
    // The neighbours may hold the only references to this node.
    const cJBAutoRefCount<cAStarGraphNode> keepAlive(this);
    UnlinkAllNeighbors();
}

void cAStarGraphNode::RemoveNeighbor(cAStarGraphNode* node)
{
    for (tNeighbors::iterator entry = mNeighbors.begin(); entry != mNeighbors.end(); ++entry) {
        if (*entry == node) {
            // The reference goes after the list is whole again: the node may
            // go with it and unlink itself from this list.
            const cJBAutoRefCount<cAStarGraphNode> removed = *entry;
            mNeighbors.erase(entry);
            return;
        }
    }
}

void cAStarGraphNode::ReplaceNeighbors(const tNeighbors& neighbors)
{
    tNeighbors previous(neighbors);
    previous.swap(mNeighbors);
}

void cAStarGraphNode::Expand(cPathSearchContext* context, cAStarSearch* search)
{
    // By index, holding each neighbour: a visit may run callbacks.
    for (size_t index = 0; index < mNeighbors.size(); ++index) {
        const cJBAutoRefCount<cAStarGraphNode> neighbor = mNeighbors[index];
        if (neighbor != mParent) {
            search->Visit(context, neighbor, this);
        }
    }
}

float cAStarGraphNode::GetStepCost(cPathSearchContext*, cAStarGraphNode* from, const cGoalPoint*, float fromX,
                                   float fromY, float& outX, float& outY, cJBAutoRefCount<cPortal>&, int32_t&, bool)
{
    outX = mX;
    outY = mY;
    if (!from) {
        return 0.0f;
    }
    return NodeDistance(fromX, fromY, mX, mY);
}

float cAStarGraphNode::GetCostMultiplier(cPathSearchContext*)
{
    return 1.0f;
}

cQuadTreeCell* cAStarGraphNode::GetCell()
{
    return nullptr;
}

cQuadTreeCell* cAStarGraphNode::GetCostCell()
{
    return nullptr;
}

void cAStarGraphNode::ResetForSearch()
{
    mG = 0.0f;
    mF = 0.0f;
    mState = kNodeNotReached;
    mParent = nullptr;
    mPrevious = nullptr;
    mNext = nullptr;
}

void cAStarGraphNode::DropParent()
{
    mParent = nullptr;
}

// ---- cAStarStartNode -------------------------------------------------------------

cAStarStartNode::cAStarStartNode(float x, float y, int32_t level)
    : cAStarGraphNode(x, y, level), mCell(nullptr), mDirection(kNoFacing), mFactor(1.0f)
{
    SetPositionFixed(true);
}

void* cAStarStartNode::FindInterface(uint32_t iid)
{
    if (iid == kIID_cAStarStartNode) {
        return static_cast<cAStarStartNode*>(this);
    }
    return cAStarGraphNode::FindInterface(iid);
}

// ---- cAStarGoalNode --------------------------------------------------------------

cAStarGoalNode::cAStarGoalNode(float x, float y, int32_t level, int32_t goalIndex, float priority)
    : cAStarGraphNode(x, y, level), mCell(nullptr), mRecordedStamp(0), mPriority(priority), mGoalIndex(goalIndex),
      mRecorded(0), mStale(0)
{
}

void* cAStarGoalNode::FindInterface(uint32_t iid)
{
    if (iid == kIID_cAStarGoalNode) {
        return static_cast<cAStarGoalNode*>(this);
    }
    return cAStarGraphNode::FindInterface(iid);
}

float cAStarGoalNode::GetStepCost(cPathSearchContext* context, cAStarGraphNode* from, const cGoalPoint*,
                                  float fromX, float fromY, float& outX, float& outY,
                                  cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide, bool)
{
    outX = GetX();
    outY = GetY();
    if (mStale) {
        return kImpassableCost;
    }
    if (from && mCell) {
        return mCell->GetCostToPoint(context, fromX, fromY, GetX(), GetY(), outPortal, outSide);
    }
    return 0.0f;
}

void cAStarGoalNode::ResetForSearch()
{
    cAStarGraphNode::ResetForSearch();
    // The reset runs before the node takes the new stamp: the first one
    // records the stamp the node had, and any later search finds a different
    // one.
    if (!mRecorded) {
        mRecordedStamp = GetSearchStamp();
        mRecorded = 1;
    } else if (mRecordedStamp != GetSearchStamp()) {
        mStale = 1;
    }
}

// ---- cAStarPortalNode ------------------------------------------------------------

cAStarPortalNode::cAStarPortalNode(float x, float y, int32_t level, cPortal* portal, int32_t side)
    : cAStarGraphNode(x, y, level), mPortal(portal), mSide(side)
{
}

cAStarPortalNode::~cAStarPortalNode() = default;

void* cAStarPortalNode::FindInterface(uint32_t iid)
{
    if (iid == kIID_cAStarPortalNode) {
        return static_cast<cAStarPortalNode*>(this);
    }
    return cAStarGraphNode::FindInterface(iid);
}

cPortal* cAStarPortalNode::GetPortal() const
{
    return mPortal;
}

bool cAStarPortalNode::IsDetached() const
{
    return mPortal == nullptr;
}

bool cAStarPortalNode::IsOtherEnd(const cAStarGraphNode* node) const
{
    return mPortal && node && node != this &&
           (node == mPortal->GetSideNode(0) || node == mPortal->GetSideNode(1));
}

void cAStarPortalNode::MarkPortalChanged()
{
    if (mPortal) {
        mPortal->SetChanged(true);
    }
}

float cAStarPortalNode::GetCostTo(cPathSearchContext* context, cAStarGraphNode* other)
{
    if (mPortal && other && (other == mPortal->GetSideNode(0) || other == mPortal->GetSideNode(1))) {
        if (mPortal->IsBlocked(context, mSide)) {
            return kImpassableCost;
        }
        return mPortal->GetCrossingCost();
    }
    if (!mPortal) {
        return 0.0f;
    }
    return cAStarGraphNode::GetCostTo(context, other);
}

void cAStarPortalNode::RemoveAllNeighbors()
{
    const cJBAutoRefCount<cAStarPortalNode> keepAlive(this);
    cAStarGraphNode::RemoveAllNeighbors();
    MarkPortalChanged();
}

void cAStarPortalNode::RemoveNeighbor(cAStarGraphNode* node)
{
    cAStarGraphNode::RemoveNeighbor(node);
    MarkPortalChanged();
}

void cAStarPortalNode::Expand(cPathSearchContext* context, cAStarSearch* search)
{
    for (size_t index = 0; index < GetNeighbors().size(); ++index) {
        const cJBAutoRefCount<cAStarGraphNode> neighbor = GetNeighbors()[index];
        if (neighbor == GetParent()) {
            continue;
        }
        const cJBAutoRefCount<cAStarPortalNode> portalNode = AsPortalNode(neighbor);
        const bool crossing = portalNode && mPortal && portalNode->GetPortal() == mPortal;
        if (crossing && IsBlockedFromHere(context) &&
            !(context && (context->flags & kSearchFlagPassBlockedPortals))) {
            continue;
        }
        search->Visit(context, neighbor, this);
    }
}

float cAStarPortalNode::GetStepCost(cPathSearchContext* context, cAStarGraphNode* from, const cGoalPoint*,
                                    float fromX, float fromY, float& outX, float& outY,
                                    cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide, bool)
{
    outX = GetX();
    outY = GetY();
    if (!mPortal || !from) {
        return 0.0f;
    }
    if (const cJBAutoRefCount<cAStarPortalNode> fromPortalNode = AsPortalNode(from)) {
        if (IsOtherEnd(from)) {
            // The crossing leaves from the other node's side.
            const int32_t leavingSide = mSide == 0 ? 1 : 0;
            if (mPortal->IsBlocked(context, leavingSide)) {
                return context && (context->flags & kSearchFlagPassBlockedPortals) ? kBlockedPortalCost
                                                                                   : kImpassableCost;
            }
            return mPortal->GetCrossingCost();
        }
        if (!fromPortalNode->GetPortal()) {
            return 0.0f;
        }
    }
    if (cQuadTreeCell* const fromCell = from->GetCell()) {
        return fromCell->GetCostToPoint(context, fromX, fromY, GetX(), GetY(), outPortal, outSide);
    }
    if (from->IsFreeGoal()) {
        return 0.0f;
    }
    return NodeDistance(fromX, fromY, GetX(), GetY()) * from->GetCostMultiplier(context);
}

void cAStarPortalNode::UnlinkFromCells()
{
    const cJBAutoRefCount<cAStarPortalNode> keepAlive(this);
    const tNeighbors neighbors = GetNeighbors();
    tNeighbors kept;
    std::vector<cAStarGraphNode*> dropped;
    for (cAStarGraphNode* const neighbor : neighbors) {
        const bool keep = !neighbor || neighbor == this || neighbor->IsDetached() ||
                          (mPortal && (neighbor == mPortal->GetSideNode(0) || neighbor == mPortal->GetSideNode(1)));
        if (keep) {
            kept.push_back(neighbor);
        } else {
            dropped.push_back(neighbor);
        }
    }
    for (cAStarGraphNode* const neighbor : dropped) {
        neighbor->RemoveNeighbor(this);
    }
    ReplaceNeighbors(kept);
    MarkPortalChanged();
}

sPortalUserData* cAStarPortalNode::GetUserData() const
{
    return mPortal ? mPortal->GetUserData(mSide) : nullptr;
}

bool cAStarPortalNode::IsBlockedFromHere(cPathSearchContext* context) const
{
    return mPortal && mPortal->IsBlocked(context, mSide);
}

float cAStarPortalNode::GetFacing() const
{
    if (!mPortal) {
        return kNoFacing;
    }
    float facing = mPortal->GetSide(mSide).facing;
    if (IsOtherEnd(GetParent())) {
        facing += kPi;
    }
    return facing;
}

void cAStarPortalNode::Detach()
{
    const cJBAutoRefCount<cAStarPortalNode> keepAlive(this);
    RemoveAllNeighbors();
    DropParent();
    mPortal = nullptr;
}

} // namespace nPathPlanner
