#include "YXFrame/Graphic/JBGraphic4Common/JBTexturePage.h"

namespace nJBGraphic4 {

void cPage::Clear()
{
    mCount = 0;
    mFreeArea = 0;
    mNodes.clear();
    mFreeNodes.clear();
}

int32_t cPage::Reset(int32_t width, int32_t height)
{
    mFreeArea = width * height;
    return NewNode(0, 0, width, height, -1);
}

int32_t cPage::Allocate(int32_t width, int32_t height)
{
    if (mNodes.empty()) {
        return -1;
    }
    const int32_t node = Insert(0, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (node != -1) {
        ++mCount;
        mFreeArea -= width * height;
    }
    return node;
}

void cPage::Free(int32_t node)
{
    cNode& freed = mNodes[static_cast<size_t>(node)];
    freed.used = false;
    --mCount;
    mFreeArea += (freed.right - freed.left) * (freed.bottom - freed.top);

    int32_t parent = freed.parent;
    while (parent != -1) {
        cNode& p = mNodes[static_cast<size_t>(parent)];
        const int32_t a = p.child0;
        const int32_t b = p.child1;
        if (!IsFreeLeaf(a) || !IsFreeLeaf(b)) {
            break;
        }
        p.child0 = -1;
        p.child1 = -1;
        mFreeNodes.push_back(a);
        mFreeNodes.push_back(b);
        parent = p.parent;
    }
}

bool cPage::IsFreeLeaf(int32_t node) const
{
    const cNode& n = mNodes[static_cast<size_t>(node)];
    return n.child0 == -1 && n.child1 == -1 && !n.used;
}

int32_t cPage::NewNode(int32_t left, int32_t top, int32_t width, int32_t height, int32_t parent)
{
    int32_t index;
    if (!mFreeNodes.empty()) {
        index = mFreeNodes.back();
        mFreeNodes.pop_back();
    } else {
        index = static_cast<int32_t>(mNodes.size());
        mNodes.emplace_back();
    }
    // A reused node is always an unused leaf: its children and used flag stay.
    cNode& node = mNodes[static_cast<size_t>(index)];
    node.left = left;
    node.top = top;
    node.right = left + width;
    node.bottom = top + height;
    node.parent = parent;
    return index;
}

int32_t cPage::Insert(int32_t node, uint32_t width, uint32_t height)
{
    for (;;) {
        // The array may grow in NewNode: the record is looked up again by
        // index on every pass rather than held.
        const cNode& n = mNodes[static_cast<size_t>(node)];
        const uint32_t nodeWidth = static_cast<uint32_t>(n.right - n.left);
        const uint32_t nodeHeight = static_cast<uint32_t>(n.bottom - n.top);
        if (nodeWidth < width || nodeHeight < height) {
            return -1;
        }
        if (n.child0 != -1) {
            const int32_t found = Insert(n.child0, width, height);
            if (found != -1) {
                return found;
            }
            node = mNodes[static_cast<size_t>(node)].child1;
            continue;
        }
        if (n.used) {
            return -1;
        }
        if (nodeWidth == width && nodeHeight == height) {
            mNodes[static_cast<size_t>(node)].used = true;
            return node;
        }
        const int32_t left = n.left;
        const int32_t top = n.top;
        const int32_t w = static_cast<int32_t>(width);
        const int32_t h = static_cast<int32_t>(height);
        const int32_t spareWidth = static_cast<int32_t>(nodeWidth - width);
        const int32_t spareHeight = static_cast<int32_t>(nodeHeight - height);
        int32_t child0;
        int32_t child1;
        if (nodeHeight - height < nodeWidth - width) {
            // Less room below than beside: cut vertically.
            child0 = NewNode(left, top, w, static_cast<int32_t>(nodeHeight), node);
            child1 = NewNode(left + w, top, spareWidth, static_cast<int32_t>(nodeHeight), node);
        } else {
            child0 = NewNode(left, top, static_cast<int32_t>(nodeWidth), h, node);
            child1 = NewNode(left, top + h, static_cast<int32_t>(nodeWidth), spareHeight, node);
        }
        cNode& split = mNodes[static_cast<size_t>(node)];
        split.child0 = child0;
        split.child1 = child1;
        node = child0;
    }
}

} // namespace nJBGraphic4
