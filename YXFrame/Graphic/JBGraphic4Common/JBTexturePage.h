#pragma once

// Packs rectangles into one texture page of fixed size. The page is a binary
// tree of rectangles, each split along one line (a guillotine cut); a request
// gets a rectangle of exactly its size from the first leaf, depth first, that
// is large enough, and freed siblings merge back into their parent.
//
// The page knows nothing of textures: callers own the texture the page
// describes and copy pixels into the rectangle of the node they were given.
// Nodes refer to each other by index, so a page is a plain value that can be
// copied when the array of pages holding it grows.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nJBGraphic4 {

class cPage {
public:
    struct cNode {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
        int32_t parent = -1;
        int32_t child0 = -1;
        int32_t child1 = -1;
        bool used = false;
    };

    cPage() = default;

    // Empties the page; every node index becomes invalid.
    void Clear();
    // Makes the root of an empty page and answers its index (0).
    int32_t Reset(int32_t width, int32_t height);
    // The index of the node holding a width x height rectangle, or -1 when the
    // page has no room (the page is then unchanged).
    int32_t Allocate(int32_t width, int32_t height);
    // Gives back a rectangle that Allocate handed out and that was not freed
    // since; siblings that are both free merge into their parent.
    void Free(int32_t node);

    int32_t GetCount() const { return mCount; }
    int32_t GetFreeArea() const { return mFreeArea; }
    const std::vector<cNode>& GetNodes() const { return mNodes; }
    const cNode& GetNode(int32_t index) const { return mNodes[static_cast<size_t>(index)]; }
    // Bottom to top: the last is reused first.
    const std::vector<int32_t>& GetFreeNodes() const { return mFreeNodes; }

private:
    int32_t NewNode(int32_t left, int32_t top, int32_t width, int32_t height, int32_t parent);
    int32_t Insert(int32_t node, uint32_t width, uint32_t height);
    bool IsFreeLeaf(int32_t node) const;

    int32_t mCount = 0;
    int32_t mFreeArea = 0;
    std::vector<cNode> mNodes;
    std::vector<int32_t> mFreeNodes;
};

} // namespace nJBGraphic4
