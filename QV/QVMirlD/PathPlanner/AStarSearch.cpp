#include "QV/QVMirlD/PathPlanner/AStarSearch.h"

#include "QV/QVMirlD/PathPlanner/Portal.h"
#include "QV/QVMirlD/PathPlanner/QuadTreeCell.h"

#include <algorithm>

namespace nPathPlanner {

namespace {

// The stamp of the running or last search, for every search object of the
// process. 32 bits: a node last touched a whole cycle of the counter earlier
// would carry the current value and escape its reset, keeping open-list
// links into nodes that may be gone.
uint32_t gSearchStamp = 0;

// A first step into a node costs up to this much more, so that equal paths
// do not always resolve the same way.
constexpr double kStepJitter = 0.01;

// A tightening change is taken only when it saves more than this.
constexpr float kTightenSaving = 0.00001f;
constexpr int kTightenPasses = 10;
constexpr int kTightenSteps = 4000;

} // namespace

// Declared for the tests in tests/PathPlannerTestHooks.h.
void SetSearchStampForTesting(uint32_t stamp)
{
    gSearchStamp = stamp;
}

// ---- cAStarOpenList --------------------------------------------------------------

void cAStarOpenList::Insert(cAStarGraphNode* node)
{
    cAStarGraphNode* at = mHead;
    while (at && at->mF < node->mF) {
        at = at->mNext;
    }
    if (!at) {
        InsertAfter(mTail, node);
        return;
    }
    InsertAfter(at->mPrevious, node);
}

cAStarGraphNode* cAStarOpenList::PopFront()
{
    cAStarGraphNode* const node = mHead;
    if (node) {
        Unlink(node);
    }
    return node;
}

void cAStarOpenList::Reposition(cAStarGraphNode* node)
{
    if (node == mHead) {
        return;
    }
    cAStarGraphNode* behind = node->mPrevious;
    while (behind && node->mF < behind->mF) {
        behind = behind->mPrevious;
    }
    // A node whose predecessor already has an f at most its own stays; so
    // does a node that is not in the list (no predecessor, not the head).
    if (behind == node->mPrevious) {
        return;
    }
    Unlink(node);
    InsertAfter(behind, node);
}

void cAStarOpenList::Clear()
{
    mHead = nullptr;
    mTail = nullptr;
}

void cAStarOpenList::Unlink(cAStarGraphNode* node)
{
    if (node->mPrevious) {
        node->mPrevious->mNext = node->mNext;
    } else {
        mHead = node->mNext;
    }
    if (node->mNext) {
        node->mNext->mPrevious = node->mPrevious;
    } else {
        mTail = node->mPrevious;
    }
    node->mPrevious = nullptr;
    node->mNext = nullptr;
}

// A null `before` puts the node at the head.
void cAStarOpenList::InsertAfter(cAStarGraphNode* before, cAStarGraphNode* node)
{
    cAStarGraphNode* const after = before ? before->mNext : mHead;
    node->mPrevious = before;
    node->mNext = after;
    if (before) {
        before->mNext = node;
    } else {
        mHead = node;
    }
    if (after) {
        after->mPrevious = node;
    } else {
        mTail = node;
    }
}

// ---- cAStarSearch ----------------------------------------------------------------

cAStarSearch::cAStarSearch(int32_t seed) : mGoalIndex(0), mRandom(seed) {}

cAStarSearch::~cAStarSearch()
{
    Reset();
}

uint32_t cAStarSearch::GetSearchStamp()
{
    return gSearchStamp;
}

void cAStarSearch::StampForSearch(cAStarGraphNode* node)
{
    if (node->mSearchStamp != gSearchStamp) {
        node->ResetForSearch();
        node->mSearchStamp = gSearchStamp;
    }
}

void cAStarSearch::Reset()
{
    mOpenList.Clear();
    ClearPath();
}

void cAStarSearch::ClearPath()
{
    // The references go after the vector is empty: a node that goes with
    // them may run code that looks at the path.
    tNodePath previous;
    previous.swap(mPath);
}

float cAStarSearch::EstimateF(cPathSearchContext* context, cAStarGraphNode* node, float g)
{
    float estimate = 0.0f;
    if (context && context->heuristic) {
        estimate = context->heuristic->Estimate(node->mX, node->mY, static_cast<float>(node->mLevel), g, &mGoalPoint);
    }
    if (cQuadTreeCell* const cell = node->GetCell()) {
        return g + cell->GetCostMultiplier(context) * estimate;
    }
    return g + estimate;
}

void cAStarSearch::Visit(cPathSearchContext* context, cAStarGraphNode* node, cAStarGraphNode* parent)
{
    if (!node) {
        return;
    }
    StampForSearch(node);
    if (node->mState == kNodeNotReached) {
        if (parent) {
            cJBAutoRefCount<cPortal> portal;
            int32_t side = kNoPortalSide;
            float x = node->mX;
            float y = node->mY;
            float cost = node->GetStepCost(context, parent, &mGoalPoint, parent->mX, parent->mY, x, y, portal, side,
                                           node->IsPositionFixed());
            if (IsImpassableStep(cost)) {
                return;
            }
            cost += static_cast<float>(mRandom.RandomDouble(0.0, kStepJitter));
            if (portal && (side == 0 || side == 1)) {
                portal->SetSideUsed(1 - side, true);
            }
            node->mParent = parent;
            if (!node->IsPositionFixed()) {
                node->SetPosition(x, y);
            }
            node->mG = cost + parent->mG;
        } else {
            node->mParent = nullptr;
            node->mG = 0.0f;
        }
        node->mF = EstimateF(context, node, node->mG);
        node->mState = kNodeOpen;
        mOpenList.Insert(node);
        return;
    }
    if (node->mState != kNodeOpen || !parent) {
        return;
    }
    cJBAutoRefCount<cPortal> portal;
    int32_t side = kNoPortalSide;
    float x = node->mX;
    float y = node->mY;
    const float cost = node->GetStepCost(context, parent, &mGoalPoint, parent->mX, parent->mY, x, y, portal, side,
                                         node->IsPositionFixed());
    if (IsImpassableStep(cost)) {
        return;
    }
    const float g = cost + parent->mG;
    // Estimated where the node stands now, before any move.
    const float f = EstimateF(context, node, g);
    if (!(f < node->mF)) {
        return;
    }
    node->mParent = parent;
    if (!node->IsPositionFixed()) {
        node->SetPosition(x, y);
    }
    node->mG = g;
    node->mF = f;
    if (portal && (side == 0 || side == 1)) {
        portal->SetSideUsed(1 - side, true);
    }
    mOpenList.Reposition(node);
}

void cAStarSearch::BeginSearch(cPathSearchContext* context, const tStartNodeSet& startNodes,
                               const cGoalPoint& goalPoint)
{
    ++gSearchStamp;
    mGoalPoint = goalPoint;
    mOpenList.Clear();
    ClearPath();
    for (cAStarGraphNode* const start : startNodes) {
        Visit(context, start, nullptr);
    }
}

bool cAStarSearch::TakeGoal(cAStarGoalNode* goal, std::vector<cAStarGoalNode*>& slots, cAStarGoalNode*& chosen,
                            uint32_t& reached) const
{
    const int32_t index = goal->GetGoalIndex();
    // A goal node of another search's numbering is no goal of this one.
    if (index < 0 || static_cast<size_t>(index) >= slots.size() || slots[index]) {
        return false;
    }
    slots[index] = goal;
    if (!chosen || goal->GetPriority() > chosen->GetPriority() ||
        (goal->GetPriority() == chosen->GetPriority() && chosen->mG > goal->mG)) {
        chosen = goal;
    }
    ++reached;
    return reached == slots.size();
}

bool cAStarSearch::Search(cPathSearchContext* context, const tStartNodeSet& startNodes, const cGoalPoint& goalPoint,
                          uint32_t goalCount)
{
    if (startNodes.empty()) {
        return false;
    }
    BeginSearch(context, startNodes, goalPoint);

    std::vector<cAStarGoalNode*> slots(goalCount, nullptr);
    cAStarGoalNode* chosen = nullptr;
    uint32_t reached = 0;
    while (!mOpenList.IsEmpty()) {
        // Held while it expands: a visit may run callbacks.
        const cJBAutoRefCount<cAStarGraphNode> node = mOpenList.PopFront();
        cAStarGraphNode* const current = node;
        current->mState = kNodeClosed;
        if (current->IsGoalNode() && TakeGoal(static_cast<cAStarGoalNode*>(current), slots, chosen, reached)) {
            break;
        }
        current->Expand(context, this);
    }

    if (!chosen) {
        mGoalIndex = -1;
        ClearPath();
        return false;
    }
    TightenPath(context, chosen);
    mGoalIndex = chosen->GetGoalIndex();
    BuildPath(chosen);
    return true;
}

void cAStarSearch::BuildPath(cAStarGraphNode* goal)
{
    ClearPath();
    for (cAStarGraphNode* node = goal; node; node = node->mParent) {
        mPath.push_back(node);
        if (node->IsStartNode()) {
            break;
        }
    }
    std::reverse(mPath.begin(), mPath.end());
}

// ---- Path tightening -------------------------------------------------------------

bool cAStarSearch::InPathSet(cAStarGraphNode* node) const
{
    return mPathSet.find(node) != mPathSet.end();
}

void cAStarSearch::ForgetPathNode(cAStarGraphNode* node)
{
    const tNodeSet::iterator entry = mPathSet.find(node);
    if (entry != mPathSet.end()) {
        mPathSet.erase(entry);
    }
}

float cAStarSearch::TightenStepCost(cPathSearchContext* context, cAStarGraphNode* node, cAStarGraphNode* from,
                                    float fromX, float fromY, bool fixed, float& outX, float& outY) const
{
    cJBAutoRefCount<cPortal> portal;
    int32_t side = kNoPortalSide;
    outX = node->mX;
    outY = node->mY;
    return node->GetStepCost(context, from, &mTightenReference, fromX, fromY, outX, outY, portal, side, fixed);
}

void cAStarSearch::AddDeltaUpTo(cAStarGraphNode* goal, cAStarGraphNode* upTo, float delta)
{
    for (cAStarGraphNode* node = goal; node && node != upTo; node = node->mParent) {
        node->mG += delta;
    }
}

namespace {

void MoveUnlessFixed(cAStarGraphNode* node, float x, float y)
{
    if (!node->IsPositionFixed()) {
        node->SetPosition(x, y);
    }
}

} // namespace

bool cAStarSearch::TryCandidate(cPathSearchContext* context, cAStarGraphNode* goal, cAStarGraphNode* child,
                                cAStarGraphNode* cur, cJBAutoRefCount<cAStarGraphNode>& g2,
                                cAStarGraphNode* candidate)
{
    const cJBAutoRefCount<cAStarGraphNode> u = candidate;
    StampForSearch(u);
    float ux = 0.0f, uy = 0.0f, curX = 0.0f, curY = 0.0f, childX = 0.0f, childY = 0.0f;

    // Replace g2 by u: t -> u -> cur.
    const cJBAutoRefCount<cAStarGraphNode> t = g2->mParent;
    if (t && u->HasNeighbor(t) && !g2->IsTerminalNode()) {
        const float toU = TightenStepCost(context, u, t, t->mX, t->mY, u->IsPositionFixed(), ux, uy);
        const float toCur = TightenStepCost(context, cur, u, ux, uy, cur->IsPositionFixed(), curX, curY);
        const float toChild = TightenStepCost(context, child, cur, curX, curY, true, childX, childY);
        const float delta = toU + toCur + toChild - (child->mG - t->mG);
        if (delta < -kTightenSaving) {
            u->mParent = t;
            u->mG = t->mG + toU;
            MoveUnlessFixed(u, ux, uy);
            cur->mParent = u;
            cur->mG = u->mG + toCur;
            MoveUnlessFixed(cur, curX, curY);
            child->mG = cur->mG + toChild;
            AddDeltaUpTo(goal, child, delta);
            g2->mParent = nullptr;
            ForgetPathNode(g2);
            mPathSet.insert(u);
            g2 = u;
            return true;
        }
    }

    // Insert u between g2 and cur.
    if (u->HasNeighbor(g2)) {
        const float toU = TightenStepCost(context, u, g2, g2->mX, g2->mY, u->IsPositionFixed(), ux, uy);
        const float toCur = TightenStepCost(context, cur, u, ux, uy, cur->IsPositionFixed(), curX, curY);
        const float toChild = TightenStepCost(context, child, cur, curX, curY, true, childX, childY);
        const float delta = toU + toCur + toChild - (child->mG - g2->mG);
        if (delta < -kTightenSaving) {
            u->mParent = g2;
            u->mG = g2->mG + toU;
            MoveUnlessFixed(u, ux, uy);
            cur->mParent = u;
            cur->mG = u->mG + toCur;
            MoveUnlessFixed(cur, curX, curY);
            child->mG = cur->mG + toChild;
            AddDeltaUpTo(goal, child, delta);
            mPathSet.insert(u);
            g2 = u;
            return true;
        }
    }
    return false;
}

bool cAStarSearch::TrySkipG2(cPathSearchContext* context, cAStarGraphNode* goal, cAStarGraphNode* child,
                             cAStarGraphNode* cur, cJBAutoRefCount<cAStarGraphNode>& g2)
{
    const cJBAutoRefCount<cAStarGraphNode> t = g2->mParent;
    if (!t || !cur->HasNeighbor(t) || g2->IsTerminalNode()) {
        return false;
    }
    float curX = 0.0f, curY = 0.0f, childX = 0.0f, childY = 0.0f;
    const float toCur = TightenStepCost(context, cur, t, t->mX, t->mY, false, curX, curY);
    if (cur->IsPositionFixed()) {
        curX = cur->mX;
        curY = cur->mY;
    }
    // Cur may move, so the step on to child is costed again from where cur
    // ends up, as the other rules do. Taking only the step into cur would
    // count a move that shortens that step and lengthens the next as a
    // saving, and leave the path's g below its real cost.
    const float toChild = TightenStepCost(context, child, cur, curX, curY, true, childX, childY);
    const float delta = toCur + toChild - (child->mG - t->mG);
    if (!(delta < -kTightenSaving)) {
        return false;
    }
    cur->mParent = t;
    cur->mG = toCur + t->mG;
    MoveUnlessFixed(cur, curX, curY);
    child->mG = cur->mG + toChild;
    g2->mParent = nullptr;
    ForgetPathNode(g2);
    AddDeltaUpTo(goal, child, delta);
    g2 = t;
    return true;
}

bool cAStarSearch::TrySkipG2AndT(cPathSearchContext* context, cAStarGraphNode* goal, cAStarGraphNode* child,
                                 cAStarGraphNode* cur, cJBAutoRefCount<cAStarGraphNode>& g2)
{
    const cJBAutoRefCount<cAStarGraphNode> t = g2->mParent;
    const cJBAutoRefCount<cAStarGraphNode> v = t ? t->mParent : nullptr;
    if (!t || !v || t->IsTerminalNode() || !cur->HasNeighbor(v)) {
        return false;
    }
    float curX = 0.0f, curY = 0.0f, childX = 0.0f, childY = 0.0f;
    const float toCur = TightenStepCost(context, cur, v, v->mX, v->mY, cur->IsPositionFixed(), curX, curY);
    const float toChild = TightenStepCost(context, child, cur, curX, curY, true, childX, childY);
    const float delta = toCur + toChild - (child->mG - v->mG);
    if (!(delta < -kTightenSaving)) {
        return false;
    }
    cur->mParent = v;
    cur->mG = v->mG + toCur;
    MoveUnlessFixed(cur, curX, curY);
    child->mG = cur->mG + toChild;
    AddDeltaUpTo(goal, child, delta);
    g2->mParent = nullptr;
    t->mParent = nullptr;
    ForgetPathNode(g2);
    ForgetPathNode(t);
    g2 = v;
    return true;
}

bool cAStarSearch::TryMoveCur(cPathSearchContext* context, cAStarGraphNode* goal, cAStarGraphNode* child,
                              cAStarGraphNode* cur, cAStarGraphNode* g2)
{
    if (!g2 || cur->IsTerminalNode() || cur->IsPositionFixed()) {
        return false;
    }
    float curX = 0.0f, curY = 0.0f, childX = 0.0f, childY = 0.0f;
    const float toCur = TightenStepCost(context, cur, g2, g2->mX, g2->mY, false, curX, curY);
    const float toChild = TightenStepCost(context, child, cur, curX, curY, true, childX, childY);
    const float delta = toCur + toChild - (child->mG - g2->mG);
    if (!(delta < -kTightenSaving)) {
        return false;
    }
    cur->SetPosition(curX, curY);
    cur->mG = g2->mG + toCur;
    child->mG = cur->mG + toChild;
    AddDeltaUpTo(goal, child, delta);
    return true;
}

bool cAStarSearch::TightenPass(cPathSearchContext* context, cAStarGraphNode* goal)
{
    bool improved = false;
    cJBAutoRefCount<cAStarGraphNode> child = goal;
    cJBAutoRefCount<cAStarGraphNode> cur = goal->mParent;
    for (int step = 0; step < kTightenSteps && cur && !cur->IsStartNode(); ++step) {
        cJBAutoRefCount<cAStarGraphNode> g2 = cur->mParent;
        if (!g2) {
            break;
        }
        mTightenReference.x = child->mX;
        mTightenReference.y = child->mY;
        mTightenReference.level = child->mLevel;

        // The candidates from the end of cur's list backwards; the list is
        // copied because taking a change does not touch it, but the visits
        // of the step costs may run callbacks.
        const cAStarGraphNode::tNeighbors candidates = cur->GetNeighbors();
        for (size_t index = candidates.size(); index-- > 0;) {
            cAStarGraphNode* const u = candidates[index];
            if (!u || u == child || u == g2 || u->IsTerminalNode() || InPathSet(u)) {
                continue;
            }
            if (TryCandidate(context, goal, child, cur, g2, u)) {
                improved = true;
                break;
            }
        }

        improved = TrySkipG2(context, goal, child, cur, g2) || improved;
        improved = TrySkipG2AndT(context, goal, child, cur, g2) || improved;
        improved = TryMoveCur(context, goal, child, cur, g2) || improved;

        child = cur;
        cur = g2;
    }
    return improved;
}

void cAStarSearch::TightenPath(cPathSearchContext* context, cAStarGraphNode* goal)
{
    mPathSet.clear();
    for (cAStarGraphNode* node = goal; node; node = node->mParent) {
        mPathSet.insert(node);
        if (node->IsStartNode()) {
            break;
        }
    }
    for (int pass = 0; pass < kTightenPasses && goal->mParent; ++pass) {
        if (!TightenPass(context, goal)) {
            break;
        }
    }
    mPathSet.clear();
}

} // namespace nPathPlanner
