#include "QV/QVMirlD/PathPlanner/Portal.h"

#include "QV/QVMirlD/PathPlanner/AStarGraphNode.h"
#include "QV/QVMirlD/PathPlanner/PathSearchContext.h"

#include <cmath>

namespace nPathPlanner {

namespace {

// An end node further than this from its side point, in x or y, is moved.
constexpr float kPortalNodeTolerance = 0.001f;

cPortal::cSide MakeSide(float x, float y, int32_t level, float facing, uint32_t anchor,
                        const sPortalUserData& userData)
{
    cPortal::cSide side;
    side.x = x;
    side.y = y;
    side.level = level;
    side.facing = facing;
    side.anchor = anchor;
    side.userData = userData;
    return side;
}

} // namespace

cPortal::cPortal(uint32_t id, uint32_t userValue, float x0, float y0, int32_t level0, float facing0,
                 uint32_t anchor0, const sPortalUserData& userData0, float x1, float y1, int32_t level1,
                 float facing1, uint32_t anchor1, const sPortalUserData& userData1, float crossingCost,
                 uint8_t defaultBlocked, uint8_t kindFlag, tPortalBlockedCallback blockedCallback,
                 tPortalValueCallback valueCallback)
    : mId(id), mUserValue(userValue),
      mSides{MakeSide(x0, y0, level0, facing0, anchor0, userData0),
             MakeSide(x1, y1, level1, facing1, anchor1, userData1)},
      mCrossingCost(crossingCost), mBlocked{defaultBlocked, defaultBlocked}, mBlockedStale{1, 1}, mChanged(1),
      mSideUsed{0, 0}, mBlockedCallback(blockedCallback), mValueCallback(valueCallback),
      mDefaultBlocked(defaultBlocked), mKindFlag(kindFlag)
{
}

cPortal::~cPortal() = default;

void* cPortal::FindInterface(uint32_t iid)
{
    if (iid == kIID_cPortal) {
        return static_cast<cPortal*>(this);
    }
    return cJBUnknownT::FindInterface(iid);
}

int32_t cPortal::GetSideOf(float x, float y) const
{
    const float midX = (mSides[0].x + mSides[1].x) * 0.5f;
    const float midY = (mSides[0].y + mSides[1].y) * 0.5f;
    const float along = (x - midX) * (mSides[1].x - mSides[0].x) + (y - midY) * (mSides[1].y - mSides[0].y);
    return along > 0.0f ? 1 : 0;
}

bool cPortal::IsBlocked(cPathSearchContext* context, int32_t side)
{
    const int32_t from = side & 1;
    const int32_t to = from ^ 1;
    if (mBlockedStale[from] && mBlockedCallback && context && context->owner) {
        mBlocked[from] = mDefaultBlocked;
        mBlockedCallback(&mBlocked[from], &mCrossingCost, mSides[from].userData.word1, mSides[from].userData.word2,
                         mSides[to].userData.word1, mSides[to].userData.word2, context->owner);
        mBlockedStale[from] = 0;
    }
    return mBlocked[from] != 0;
}

void cPortal::MarkBlockedStale()
{
    mBlockedStale[0] = 1;
    mBlockedStale[1] = 1;
}

bool cPortal::GetCrossing(cPathSearchContext* context, float x1, float y1, float x2, float y2, float& outCost,
                          cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide)
{
    const int32_t firstSide = GetSideOf(x1, y1);
    if (firstSide == GetSideOf(x2, y2)) {
        return false;
    }
    if (!IsBlocked(context, firstSide)) {
        outCost = mCrossingCost;
    } else if (context && (context->flags & kSearchFlagPassBlockedPortals)) {
        outCost = kBlockedPortalCost;
    } else {
        outCost = kImpassableCost;
    }
    outPortal = this;
    outSide = firstSide;
    return true;
}

void cPortal::SetSideUsed(int32_t side, bool used)
{
    mSideUsed[side & 1] = used ? 1 : 0;
}

bool cPortal::IsSideUsed(int32_t side) const
{
    return mSideUsed[side & 1] != 0;
}

uint32_t cPortal::QueryValue(const cPathSearchContext* context) const
{
    if (!mValueCallback || !context || !context->owner) {
        return 0;
    }
    uint32_t result = 0;
    mValueCallback(&result, mSides[0].userData.word1, mSides[0].userData.word2, mSides[1].userData.word1,
                   mSides[1].userData.word2, context->owner);
    return result;
}

cAStarPortalNode* cPortal::GetSideNode(int32_t side) const
{
    return mSideNodes[side & 1];
}

void cPortal::SetSideNode(int32_t side, cAStarPortalNode* node)
{
    mSideNodes[side & 1] = node;
}

void cPortal::DetachNodes()
{
    // The end nodes hold the portal: detaching them may drop its last
    // reference but the one kept here.
    const cJBAutoRefCount<cPortal> keepAlive(this);
    for (cJBAutoRefCount<cAStarPortalNode>& node : mSideNodes) {
        if (node) {
            node->Detach();
        }
    }
    for (cJBAutoRefCount<cAStarPortalNode>& node : mSideNodes) {
        node = nullptr;
    }
}

void cPortal::UpdatePositions(cPortalPointFilter* filter)
{
    float points[2][2] = {{mSides[0].x, mSides[0].y}, {mSides[1].x, mSides[1].y}};
    if (filter) {
        for (int32_t side = 0; side < 2; ++side) {
            filter->AdjustPoint(&points[side][0], &points[side][1], mSides[side].facing, &mSides[side].userData);
        }
    }
    bool moved = false;
    for (int32_t side = 0; side < 2; ++side) {
        cAStarPortalNode* const node = mSideNodes[side];
        if (!node) {
            continue;
        }
        const bool differs = std::fabs(node->GetX() - points[side][0]) > kPortalNodeTolerance ||
                             std::fabs(node->GetY() - points[side][1]) > kPortalNodeTolerance;
        if (differs) {
            moved = true;
            if (!node->IsPositionFixed()) {
                node->SetPosition(points[side][0], points[side][1]);
            }
        }
    }
    if (!moved) {
        return;
    }
    for (cJBAutoRefCount<cAStarPortalNode>& node : mSideNodes) {
        if (node) {
            node->UnlinkFromCells();
        }
    }
    mChanged = 1;
}

} // namespace nPathPlanner
