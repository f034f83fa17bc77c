#pragma once

// The node record of the scene system's interval tree: a red-black tree of
// closed intervals, each node also keeping the largest high end below it.

#include <cstdint>

namespace nQVSG {

struct cIntervalTreeNode {
    // A cleared node.
    cIntervalTreeNode() = default;

    // The ends are swapped when high < low, so that low <= high always holds.
    cIntervalTreeNode(int32_t lowIn, int32_t highIn, int32_t valueIn)
        : value(valueIn), low(highIn < lowIn ? highIn : lowIn), high(highIn < lowIn ? lowIn : highIn)
    {
    }

    cIntervalTreeNode* parent = nullptr;
    cIntervalTreeNode* left = nullptr;
    cIntervalTreeNode* right = nullptr;
    // The caller's item index.
    int32_t value = 0;
    // 1 = red.
    int32_t red = 0;
    int32_t low = 0;
    int32_t high = 0;
    // The largest high end in the node's subtree, kept by the tree.
    int32_t maxHigh = 0;
};

} // namespace nQVSG
