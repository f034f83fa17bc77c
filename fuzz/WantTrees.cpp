// Want-tree documents holding any text. Whatever the document, loading must
// end with every node either in a registered tree or released, and a tree
// may be cleared afterwards.

#include "QV/QVMirlD/QVWantTreeLoader.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cQVWantTrees trees;
    QVLoadWantTreeDocument(reinterpret_cast<const char*>(data), size, trees);
    for (const auto& entry : trees.GetRoots()) {
        nFuzz::Require(entry.second->GetDepth() == 0, "a root has no parent");
    }
    trees.ClearAll();
    nFuzz::Require(trees.GetRoots().empty(), "clearing forgets every root");
    return 0;
}
