#pragma once

// The nodes of the search graph: quad tree cells (QuadTreeCell.h), start
// nodes, goal nodes and portal nodes. Each node keeps its own counted list of
// neighbours, so every edge the planner makes in both directions is stored on
// both sides, and the two lists keep the two nodes alive: a node goes only
// once its links are removed.
//
// The search state of a node (g, f, state, parent, open-list links) belongs
// to the search whose stamp the node carries; a search that meets a node with
// another stamp resets it first, so nothing clears the graph between
// searches.

#include "QV/QVMirlD/PathPlanner/PathSearchContext.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>
#include <vector>

namespace nPathPlanner {

class cAStarSearch;
class cAStarOpenList;
class cPortal;
class cQuadTreeCell;
struct sPortalUserData;

constexpr uint32_t kIID_cAStarGraphNode = 0xca38442d;
constexpr uint32_t kIID_cAStarStartNode = 0x8dae1299;
constexpr uint32_t kIID_cAStarGoalNode = 0x8dae12a0;
constexpr uint32_t kIID_cAStarPortalNode = 0x8a3930fd;

// Search states of a node.
constexpr uint8_t kNodeNotReached = 0;
constexpr uint8_t kNodeOpen = 1;
constexpr uint8_t kNodeClosed = 2;

// The side a step reports when it crossed no portal.
constexpr int32_t kNoPortalSide = 2;

class cAStarGraphNode : public cJBUnknownT<cJBCountPlain, cIYXUnknown> {
public:
    typedef std::vector<cJBAutoRefCount<cAStarGraphNode>> tNeighbors;

    cAStarGraphNode(float x, float y, int32_t level);
    cAStarGraphNode(const cAStarGraphNode&) = delete;
    cAStarGraphNode& operator=(const cAStarGraphNode&) = delete;

    // Appends the node (the same node may be listed twice).
    virtual void AddNeighbor(cAStarGraphNode* node);
    // The cost of the straight move from this node's cell position to other,
    // which must be a neighbour; impassable without a cell.
    virtual float GetCostTo(cPathSearchContext* context, cAStarGraphNode* other);
    // Every other neighbour drops this node from its list (its first entry of
    // it), then this node's list is emptied.
    virtual void RemoveAllNeighbors();
    // Drops the first entry holding node.
    virtual void RemoveNeighbor(cAStarGraphNode* node);
    virtual bool IsPortalNode() const { return false; }
    virtual bool IsGoalNode() const { return false; }
    virtual bool IsStartNode() const { return false; }
    // Start, goal and portal nodes are terminal; cells are not.
    virtual bool IsTerminalNode() const { return false; }
    virtual bool IsDetached() const { return false; }
    virtual bool IsFreeGoal() const { return false; }
    // Visits every neighbour except the parent, in list order.
    virtual void Expand(cPathSearchContext* context, cAStarSearch* search);
    // The cost of stepping to this node from `from`, which stands at
    // (fromX, fromY), and the point this node takes when the step is taken.
    // A step through a portal reports the portal and the side it left from
    // (kNoPortalSide otherwise). With `fixed` the node keeps its position.
    virtual float GetStepCost(cPathSearchContext* context, cAStarGraphNode* from, const cGoalPoint* reference,
                              float fromX, float fromY, float& outX, float& outY,
                              cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide, bool fixed);
    virtual float GetCostMultiplier(cPathSearchContext* context);
    // The cell this node stands in (a cell is its own), or null.
    virtual cQuadTreeCell* GetCell();
    virtual cQuadTreeCell* GetCostCell();
    // Clears the search state; the position stays (a cell keeps the entry
    // point of the last search that reached it).
    virtual void ResetForSearch();
    virtual void SetLevel(int32_t level) { mLevel = level; }
    virtual int32_t GetLevel() const { return mLevel; }

    // True when node is in this node's neighbour list.
    bool HasNeighbor(const cAStarGraphNode* node) const;
    const tNeighbors& GetNeighbors() const { return mNeighbors; }

    float GetX() const { return mX; }
    float GetY() const { return mY; }
    void SetPosition(float x, float y)
    {
        mX = x;
        mY = y;
    }
    bool IsPositionFixed() const { return mFixedPosition != 0; }
    void SetPositionFixed(bool fixed) { mFixedPosition = fixed ? 1 : 0; }

    float GetG() const { return mG; }
    float GetF() const { return mF; }
    uint8_t GetState() const { return mState; }
    cAStarGraphNode* GetParent() const { return mParent; }
    uint32_t GetSearchStamp() const { return mSearchStamp; }

    // Drops the parent link. A node taken out of the graph must not keep the
    // node it was last reached from alive: parent links left by different
    // searches can point both ways between two nodes, and the pair would
    // keep each other.
    void DropParent();

protected:
    ~cAStarGraphNode() override;
    void* FindInterface(uint32_t iid) override;

    // Makes the list these entries, releasing the old ones afterwards.
    void ReplaceNeighbors(const tNeighbors& neighbors);

private:
    friend class cAStarSearch;
    friend class cAStarOpenList;

    // The list is emptied first and the references go after, so nodes that
    // go with them find a consistent list when they unlink themselves.
    void UnlinkAllNeighbors();

    float mG;
    float mF;
    float mX;
    float mY;
    int32_t mLevel;
    cJBAutoRefCount<cAStarGraphNode> mParent;
    tNeighbors mNeighbors;
    // 32 bits: a narrower stamp comes round to a node's old value after that
    // many searches, and the node then keeps stale links and states.
    uint32_t mSearchStamp;
    uint8_t mState;
    uint8_t mFixedPosition;
    cAStarGraphNode* mPrevious;
    cAStarGraphNode* mNext;
};

// Where a search starts: a fixed point, linked with the cell that holds it.
class cAStarStartNode : public cAStarGraphNode {
public:
    cAStarStartNode(float x, float y, int32_t level);

    bool IsStartNode() const override { return true; }
    bool IsTerminalNode() const override { return true; }
    cQuadTreeCell* GetCell() override { return mCell; }
    cQuadTreeCell* GetCostCell() override { return mCell; }

    // The cell is not held: the planner keeps the tree alive around a search.
    void SetCell(cQuadTreeCell* cell) { mCell = cell; }
    float GetDirection() const { return mDirection; }
    void SetDirection(float direction) { mDirection = direction; }
    float GetFactor() const { return mFactor; }
    void SetFactor(float factor) { mFactor = factor; }

protected:
    void* FindInterface(uint32_t iid) override;

private:
    cQuadTreeCell* mCell;
    float mDirection;
    float mFactor;
};

// One goal of one search. A goal node serves a single search: after the first
// search that reaches it, it goes stale and can no longer be reached, so goal
// nodes left linked into the graph are ignored by later searches.
class cAStarGoalNode : public cAStarGraphNode {
public:
    cAStarGoalNode(float x, float y, int32_t level, int32_t goalIndex, float priority);

    bool IsGoalNode() const override { return true; }
    bool IsTerminalNode() const override { return true; }
    bool IsFreeGoal() const override { return mCell == nullptr; }
    // The goal never moves; impassable once stale; through its cell when it
    // has one, else free.
    float GetStepCost(cPathSearchContext* context, cAStarGraphNode* from, const cGoalPoint* reference, float fromX,
                      float fromY, float& outX, float& outY, cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide,
                      bool fixed) override;
    cQuadTreeCell* GetCell() override { return mCell; }
    cQuadTreeCell* GetCostCell() override { return mCell; }
    void ResetForSearch() override;
    virtual float GetPriority() const { return mPriority; }
    virtual int32_t GetGoalIndex() const { return mGoalIndex; }

    void SetCell(cQuadTreeCell* cell) { mCell = cell; }
    bool IsStale() const { return mStale != 0; }

protected:
    void* FindInterface(uint32_t iid) override;

private:
    cQuadTreeCell* mCell;
    // Compared with the node's stamp, so as wide as it.
    uint32_t mRecordedStamp;
    float mPriority;
    int32_t mGoalIndex;
    uint8_t mRecorded;
    uint8_t mStale;
};

// One end of a portal. The two ends of a portal are neighbours of each other
// (one way only for a one-way portal); stepping from one to the other is the
// crossing. A portal node without a portal is a node the planner shares
// among portals, starts and goals.
class cAStarPortalNode : public cAStarGraphNode {
public:
    cAStarPortalNode(float x, float y, int32_t level, cPortal* portal, int32_t side);

    float GetCostTo(cPathSearchContext* context, cAStarGraphNode* other) override;
    // Both also mark the portal changed: its end nodes must be linked again.
    void RemoveAllNeighbors() override;
    void RemoveNeighbor(cAStarGraphNode* node) override;
    bool IsPortalNode() const override { return true; }
    bool IsTerminalNode() const override { return true; }
    bool IsDetached() const override;
    // A blocked crossing to the other end is not taken unless the context
    // lets blocked portals through.
    void Expand(cPathSearchContext* context, cAStarSearch* search) override;
    float GetStepCost(cPathSearchContext* context, cAStarGraphNode* from, const cGoalPoint* reference, float fromX,
                      float fromY, float& outX, float& outY, cJBAutoRefCount<cPortal>& outPortal, int32_t& outSide,
                      bool fixed) override;
    // Drops every link except to null entries, itself, detached nodes and the
    // portal's two end nodes, and marks the portal changed.
    virtual void UnlinkFromCells();

    cPortal* GetPortal() const;
    int32_t GetSide() const { return mSide; }
    // The portal's words for this node's side; null without a portal.
    sPortalUserData* GetUserData() const;
    bool IsBlockedFromHere(cPathSearchContext* context) const;
    // The facing of this node's side, turned by pi when the node was reached
    // by crossing its portal; kNoFacing without a portal.
    float GetFacing() const;
    // Removes every link, drops the parent and the portal.
    void Detach();

protected:
    ~cAStarPortalNode() override;
    void* FindInterface(uint32_t iid) override;

private:
    // The portal's other end node when node is it.
    bool IsOtherEnd(const cAStarGraphNode* node) const;
    void MarkPortalChanged();

    cJBAutoRefCount<cPortal> mPortal;
    int32_t mSide;
};

// The node as a portal node, asked through its interface; null when it is
// none. The answer holds its own reference.
cJBAutoRefCount<cAStarPortalNode> AsPortalNode(cAStarGraphNode* node);

} // namespace nPathPlanner
