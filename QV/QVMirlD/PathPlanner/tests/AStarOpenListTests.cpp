// The open list's order shows in the order nodes expand: with no estimate
// and no jitter, f is the cost so far.

#include "QV/QVMirlD/PathPlanner/AStarSearch.h"
#include "QV/QVMirlD/PathPlanner/tests/PathPlannerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace nPathPlanner;
using namespace nPathPlannerTest;

namespace nAStarOpenListTests {

typedef std::vector<const cAStarGraphNode*> tOrder;

// Runs a search from start with no goal, so that every reachable node
// expands, and answers the order.
tOrder ExpansionOrder(cAStarGraphNode* start, tOrder& expanded)
{
    cZeroHeuristic heuristic;
    cPathSearchContext context = MakeContext(&heuristic);
    cAStarSearch search(kNoJitterSeed);
    EXPECT_FALSE(search.Search(&context, StartSet({start}), GoalAt(0.0f, 0.0f), 1));
    return expanded;
}

} // namespace nAStarOpenListTests

using nAStarOpenListTests::ExpansionOrder;
using nAStarOpenListTests::tOrder;

TEST(AStarOpenList, OfNodesWithEqualFTheLastInsertedPopsFirst)
{
    tOrder expanded;
    cJBAutoRefCount<cTableNode> start(new cTableNode(0.0f, 0.0f, &expanded));
    cJBAutoRefCount<cTableNode> first(new cTableNode(1.0f, 0.0f, &expanded));
    cJBAutoRefCount<cTableNode> second(new cTableNode(2.0f, 0.0f, &expanded));
    cJBAutoRefCount<cTableNode> third(new cTableNode(3.0f, 0.0f, &expanded));
    const cUnlinkAtEnd unlink{start, first, second, third};
    cTableNode* const reached[] = {first, second, third};
    for (cTableNode* const node : reached) {
        node->SetCostFrom(start, 1.0f);
        LinkOneWay(start, node);
    }

    EXPECT_EQ(ExpansionOrder(start, expanded), (tOrder{start, third, second, first}));
}

TEST(AStarOpenList, ARepositionedNodeLandsBehindTheNodesOfItsNewF)
{
    const struct {
        const char* name;
        float viaShortcut;
        // Expansion order by name: s start, a shortcut, c and d at f 2,
        // x the node reached again.
        const char* order;
    } cases[] = {
        {"dropping to a shared f it stays behind", 1.0f, "sadcx"},
        {"dropping below every f it goes to the head", 0.5f, "saxdc"},
        {"a higher f leaves it where it was", 3.0f, "sadcx"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        tOrder expanded;
        cJBAutoRefCount<cTableNode> s(new cTableNode(0.0f, 0.0f, &expanded));
        cJBAutoRefCount<cTableNode> a(new cTableNode(1.0f, 0.0f, &expanded));
        cJBAutoRefCount<cTableNode> x(new cTableNode(2.0f, 0.0f, &expanded));
        cJBAutoRefCount<cTableNode> c(new cTableNode(3.0f, 0.0f, &expanded));
        cJBAutoRefCount<cTableNode> d(new cTableNode(4.0f, 0.0f, &expanded));
        const cUnlinkAtEnd unlink{s, a, x, c, d};
        // Inserted as a (1), x (3), c (2), d (2): the list reads a d c x.
        a->SetCostFrom(s, 1.0f);
        x->SetCostFrom(s, 3.0f);
        c->SetCostFrom(s, 2.0f);
        d->SetCostFrom(s, 2.0f);
        cTableNode* const reached[] = {a, x, c, d};
        for (cTableNode* const node : reached) {
            LinkOneWay(s, node);
        }
        x->SetCostFrom(a, entry.viaShortcut);
        LinkOneWay(a, x);

        const tOrder order = ExpansionOrder(s, expanded);
        std::string names;
        for (const cAStarGraphNode* const node : order) {
            names += node == s ? 's' : node == a ? 'a' : node == x ? 'x' : node == c ? 'c' : 'd';
        }
        EXPECT_EQ(names, entry.order);
    }
}

TEST(AStarOpenList, StartsOfEqualFExpandInReverseAddressOrder)
{
    tOrder expanded;
    cJBAutoRefCount<cTableNode> one(new cTableNode(0.0f, 0.0f, &expanded));
    cJBAutoRefCount<cTableNode> two(new cTableNode(1.0f, 0.0f, &expanded));
    cZeroHeuristic heuristic;
    cPathSearchContext context = MakeContext(&heuristic);
    cAStarSearch search(kNoJitterSeed);

    EXPECT_FALSE(search.Search(&context, StartSet({one, two}), GoalAt(0.0f, 0.0f), 1));

    // Visited in address order, each inserted before the equal ones before it.
    const cAStarGraphNode* const lower = std::less<const cAStarGraphNode*>()(one, two) ? one : two;
    const cAStarGraphNode* const higher = lower == one ? two : one;
    EXPECT_EQ(expanded, (tOrder{higher, lower}));
}
