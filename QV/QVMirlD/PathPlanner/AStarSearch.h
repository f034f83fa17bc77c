#pragma once

// The A* search over the planner's graph. It knows no geometry: costs and
// positions come from the nodes and the heuristic in the context. Beyond the
// textbook search it keeps an intrusive sorted open list with a fixed tie
// rule, adds a jitter below 0.01 to each first step into a node, lets cell
// nodes move to the entry point of the step that reached them, takes several
// goals at once with a rule for choosing among those reached, and tightens
// the found path afterwards.
//
// One stamp counter serves every search object in the process: two searches
// must never overlap, on any object or thread.

#include "QV/QVMirlD/PathPlanner/AStarGraphNode.h"
#include "QV/QVMirlD/PathPlanner/PathSearchContext.h"
#include "YXFrame/Dranny/Base/JBRandom.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace nPathPlanner {

// The nodes waiting to be expanded, in ascending order of f, linked through
// the nodes' own previous and next fields.
class cAStarOpenList {
public:
    cAStarOpenList() = default;
    cAStarOpenList(const cAStarOpenList&) = delete;
    cAStarOpenList& operator=(const cAStarOpenList&) = delete;

    // Before the first node whose f is at least the node's: a new node goes
    // before every older node of equal f.
    void Insert(cAStarGraphNode* node);
    // The node with the least f, taken out of the list; null when empty.
    cAStarGraphNode* PopFront();
    // After the node's f decreased: moves it towards the head, behind the
    // nearest node before it whose f is at most its own (to the head when
    // there is none), so it stays behind nodes of equal f.
    void Reposition(cAStarGraphNode* node);
    // Forgets the nodes; they keep their links until their next reset.
    void Clear();

    bool IsEmpty() const { return mHead == nullptr; }
    cAStarGraphNode* GetHead() const { return mHead; }
    cAStarGraphNode* GetTail() const { return mTail; }

private:
    void Unlink(cAStarGraphNode* node);
    void InsertAfter(cAStarGraphNode* before, cAStarGraphNode* node);

    cAStarGraphNode* mHead = nullptr;
    cAStarGraphNode* mTail = nullptr;
};

// Orders held nodes by address; looks them up by plain pointer.
struct cNodeAddressOrder {
    typedef void is_transparent;

    bool operator()(const cAStarGraphNode* a, const cAStarGraphNode* b) const
    {
        return std::less<const cAStarGraphNode*>()(a, b);
    }
};

// Start nodes in a fixed order: by address.
typedef std::set<cJBAutoRefCount<cAStarGraphNode>, cNodeAddressOrder> tStartNodeSet;

typedef std::vector<cJBAutoRefCount<cAStarGraphNode>> tNodePath;

class cAStarSearch {
public:
    // The jitter's generator seed; -1 takes one from the clocks. A seed of 0
    // would also read the clock, at the first draw.
    explicit cAStarSearch(int32_t seed = -1);
    cAStarSearch(const cAStarSearch&) = delete;
    cAStarSearch& operator=(const cAStarSearch&) = delete;
    virtual ~cAStarSearch();

    // Finds a cheapest path from the start nodes to one of goalCount goals
    // (goal nodes carry their index below goalCount). True when a goal was
    // reached: the path then runs from a start node to the chosen goal node
    // and the goal index names it. False with goal index -1 and an empty path
    // when none was; an empty start set answers false and changes nothing.
    bool Search(cPathSearchContext* context, const tStartNodeSet& startNodes, const cGoalPoint& goalPoint,
                uint32_t goalCount);

    // The relaxation step, called by the nodes' Expand for each neighbour;
    // a null parent makes node a start.
    void Visit(cPathSearchContext* context, cAStarGraphNode* node, cAStarGraphNode* parent);

    // The path from the goal node back along the parents to a start node, or
    // to a node without a parent, start first.
    void BuildPath(cAStarGraphNode* goal);

    // Empties the open list and the path.
    void Reset();
    void ClearPath();

    const tNodePath& GetPath() const { return mPath; }
    int32_t GetGoalIndex() const { return mGoalIndex; }
    const cGoalPoint& GetGoalPoint() const { return mGoalPoint; }

    // The stamp of the search running or last run, shared by all searches.
    static uint32_t GetSearchStamp();

private:
    typedef std::set<cJBAutoRefCount<cAStarGraphNode>, cNodeAddressOrder> tNodeSet;

    // Resets a node the running search has not touched yet and stamps it.
    static void StampForSearch(cAStarGraphNode* node);

    void BeginSearch(cPathSearchContext* context, const tStartNodeSet& startNodes, const cGoalPoint& goalPoint);
    // Takes the goal node into its slot; true when it was the last goal.
    bool TakeGoal(cAStarGoalNode* goal, std::vector<cAStarGoalNode*>& slots, cAStarGoalNode*& chosen,
                  uint32_t& reached) const;
    // The f of a node with this g at its current position.
    float EstimateF(cPathSearchContext* context, cAStarGraphNode* node, float g);

    // ---- Path tightening ----------------------------------------------------------
    //
    // Walks the found path from the goal towards the start, trying to replace,
    // insert, skip or move nodes where that lowers the cost, for at most 10
    // passes of at most 4000 steps. Along the walk, child is the node nearer
    // the goal, cur its parent, g2 cur's parent and t g2's parent.

    void TightenPath(cPathSearchContext* context, cAStarGraphNode* goal);
    bool TightenPass(cPathSearchContext* context, cAStarGraphNode* goal);
    // The step from `from` (standing at fromX, fromY) into node, with child's
    // position as the reference point.
    float TightenStepCost(cPathSearchContext* context, cAStarGraphNode* node, cAStarGraphNode* from, float fromX,
                          float fromY, bool fixed, float& outX, float& outY) const;
    // Adds delta to the g of the nodes from the goal up to, not including,
    // upTo.
    static void AddDeltaUpTo(cAStarGraphNode* goal, cAStarGraphNode* upTo, float delta);
    bool InPathSet(cAStarGraphNode* node) const;
    void ForgetPathNode(cAStarGraphNode* node);
    // Rules tried at one step of the walk; each answers whether it changed
    // the path and moves g2 as the change asks.
    bool TryCandidate(cPathSearchContext* context, cAStarGraphNode* goal, cAStarGraphNode* child,
                      cAStarGraphNode* cur, cJBAutoRefCount<cAStarGraphNode>& g2, cAStarGraphNode* candidate);
    bool TrySkipG2(cPathSearchContext* context, cAStarGraphNode* goal, cAStarGraphNode* child,
                   cAStarGraphNode* cur, cJBAutoRefCount<cAStarGraphNode>& g2);
    bool TrySkipG2AndT(cPathSearchContext* context, cAStarGraphNode* goal, cAStarGraphNode* child,
                       cAStarGraphNode* cur, cJBAutoRefCount<cAStarGraphNode>& g2);
    bool TryMoveCur(cPathSearchContext* context, cAStarGraphNode* goal, cAStarGraphNode* child, cAStarGraphNode* cur,
                    cAStarGraphNode* g2);

    cGoalPoint mGoalPoint;
    cAStarOpenList mOpenList;
    tNodePath mPath;
    int32_t mGoalIndex;
    cJBRandom mRandom;
    // The nodes of the path being tightened, from the goal to the first
    // start node; empty outside a tightening.
    tNodeSet mPathSet;
    // Child's position and level: the reference point of every step cost the
    // tightening asks for.
    cGoalPoint mTightenReference;
};

} // namespace nPathPlanner
