#pragma once

// A crossing between two points, each on its own floor level: a door, a
// stair, a gap in a fence. Each side has a point, a facing, an anchor and two
// words of the owner's data; the crossing has a cost and a blocked test that
// a callback answers once per side and search.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>

namespace nPathPlanner {

class cAStarPortalNode;
struct cPathSearchContext;

constexpr uint32_t kIID_cPortal = 0xabfb0f11;

// The owner's two words for one side of a portal. They are handed to the
// callbacks as words and never stand for a pointer.
struct sPortalUserData {
    uint32_t word1 = 0;
    uint32_t word2 = 0;
};

// Answers whether the crossing that leaves from one side is blocked: the
// callback may set *answer (non-zero: blocked) and change *crossingCost. It
// gets the leaving side's words, then the other side's, then the owner.
typedef void (*tPortalBlockedCallback)(uint8_t* answer, float* crossingCost, uint32_t fromWord1,
                                       uint32_t fromWord2, uint32_t toWord1, uint32_t toWord2, void* owner);

// Answers a 32-bit value for the portal in *result: side 0's words, side 1's
// words, then the owner of the asking search.
typedef void (*tPortalValueCallback)(uint32_t* result, uint32_t side0Word1, uint32_t side0Word2,
                                     uint32_t side1Word1, uint32_t side1Word2, void* owner);

// Moves the point a portal side shows to the search (for instance back from
// a door by the walker's reach). Belongs to the planner's caller.
class cPortalPointFilter {
public:
    // Called once per search, before the portals are refreshed.
    virtual void Prepare(void* owner) = 0;
    // May change *x and *y; gets the side's facing and its owner's words.
    virtual void AdjustPoint(float* x, float* y, float facing, sPortalUserData* userData) = 0;

protected:
    ~cPortalPointFilter() = default;
};

class cPortal : public cJBUnknownT<cJBCountPlain, cIYXUnknown> {
public:
    // One side of the crossing.
    struct cSide {
        float x = 0.0f;
        float y = 0.0f;
        int32_t level = 0;
        float facing = 0.0f;
        // 0: the side's end node is linked into the cells by position; any
        // other value names a node the planner shares among portals.
        uint32_t anchor = 0;
        sPortalUserData userData;
    };

    // Both end nodes start null; both cached blocked answers start as the
    // default answer and stale; the portal starts changed.
    cPortal(uint32_t id, uint32_t userValue, float x0, float y0, int32_t level0, float facing0, uint32_t anchor0,
            const sPortalUserData& userData0, float x1, float y1, int32_t level1, float facing1, uint32_t anchor1,
            const sPortalUserData& userData1, float crossingCost, uint8_t defaultBlocked, uint8_t kindFlag,
            tPortalBlockedCallback blockedCallback, tPortalValueCallback valueCallback);
    cPortal(const cPortal&) = delete;
    cPortal& operator=(const cPortal&) = delete;

    // 1 when (x, y) lies beyond the midpoint of the two side points in the
    // direction from side 0 to side 1, else 0 (the midpoint itself is 0).
    int32_t GetSideOf(float x, float y) const;

    // Whether the crossing that leaves from side (0 or 1) is blocked. A stale
    // answer is asked again of the callback when there is one and the
    // context has an owner; otherwise the cached answer stands.
    bool IsBlocked(cPathSearchContext* context, int32_t side);
    void MarkBlockedStale();

    // When the segment from (x1, y1) to (x2, y2) goes from one side to the
    // other: true, with the crossing's cost for the context (the portal's
    // cost, or for a blocked crossing 5000 with flag 0x200 and impassable
    // without), this portal and the side the segment starts on.
    bool GetCrossing(cPathSearchContext* context, float x1, float y1, float x2, float y2, float& outCost,
                     cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide);

    void SetSideUsed(int32_t side, bool used);
    bool IsSideUsed(int32_t side) const;

    // Non-zero: the portal may be crossed from side 0 to side 1 only.
    uint8_t GetKindFlag() const { return mKindFlag; }

    // The value callback's answer for the context's owner; 0 without a
    // callback, a context or an owner.
    uint32_t QueryValue(const cPathSearchContext* context) const;

    // Detaches both end nodes from the graph and drops them.
    void DetachNodes();

    // Moves each end node to its side point, as the filter (may be null)
    // adjusts it, unless the node's position is fixed. When either node was
    // more than 0.001 away in x or y, both nodes drop their links to cells
    // and the portal is marked changed, so the planner links them again.
    void UpdatePositions(cPortalPointFilter* filter);

    uint32_t GetId() const { return mId; }
    uint32_t GetUserValue() const { return mUserValue; }
    const cSide& GetSide(int32_t side) const { return mSides[side & 1]; }
    sPortalUserData* GetUserData(int32_t side) { return &mSides[side & 1].userData; }
    float GetCrossingCost() const { return mCrossingCost; }

    cAStarPortalNode* GetSideNode(int32_t side) const;
    void SetSideNode(int32_t side, cAStarPortalNode* node);

    bool IsChanged() const { return mChanged != 0; }
    void SetChanged(bool changed) { mChanged = changed ? 1 : 0; }

protected:
    ~cPortal() override;
    void* FindInterface(uint32_t iid) override;

private:
    uint32_t mId;
    uint32_t mUserValue;
    cSide mSides[2];
    cJBAutoRefCount<cAStarPortalNode> mSideNodes[2];
    float mCrossingCost;
    uint8_t mBlocked[2];
    uint8_t mBlockedStale[2];
    uint8_t mChanged;
    uint8_t mSideUsed[2];
    tPortalBlockedCallback mBlockedCallback;
    tPortalValueCallback mValueCallback;
    uint8_t mDefaultBlocked;
    uint8_t mKindFlag;
};

} // namespace nPathPlanner
