#pragma once

// The rectangles a quad tree holds: walkable floor, obstacles with a blocking
// level and a cost, and the areas around portals. Many rectangles may share
// one key (kind, id); they are added, replaced and removed together.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>

namespace nPathPlanner {

struct cPathSearchContext;

// Kinds with a meaning of their own; every other kind is an ordinary
// obstacle or floor rectangle.
constexpr uint32_t kRectKindPortal = 0;     // the user object is the portal
constexpr uint32_t kRectKindPortalSide = 1; // counts only on a side a search used

// Rectangle flag: the rectangle is floor that can be walked on.
constexpr uint16_t kRectFlagWalkable = 0x1;

// Computes a rectangle's level and cost on demand: both start as the
// rectangle's own and the callback may change them. Called with the owner of
// the search that reads the rectangle.
typedef void (*tRectCallback)(int32_t* level, float* cost, cIYXUnknown* userObject, void* owner);

// A plain record owned by its tree; cells hold plain pointers to it.
struct cQTRect {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float reserved = 0.0f;
    float cost = 1.0f;
    // 0 free, 1 passable, 2 and more blocked.
    int32_t level = 0;
    uint16_t kind = 0;
    uint16_t flags = 0;
    uint32_t id = 0;
    tRectCallback callback = nullptr;
    // For the portal kinds it answers kIID_cPortal.
    cJBAutoRefCount<cIYXUnknown> userObject;
    bool cacheValid = false;
    float cachedCost = 0.0f;
    int32_t cachedLevel = 0;

    // Fills the cache when it is not valid: the rectangle's own level and
    // cost, as the callback changes them when the context has an owner.
    void RefreshCache(const cPathSearchContext* context);
};

struct cRectKey {
    uint32_t kind = 0;
    uint32_t id = 0;
};

// Orders keys by kind, then by id.
struct cRectKeyCmp {
    bool operator()(const cRectKey& a, const cRectKey& b) const
    {
        return a.kind != b.kind ? a.kind < b.kind : a.id < b.id;
    }
};

} // namespace nPathPlanner
