#pragma once

// The resource key filters over a key's type and group. The interface, the
// base that includes every key and the filter by one type live with the
// resource bases; these complete the family. Instance words are never
// looked at.

#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <set>

// The resource type of lot snapshot images.
constexpr uint32_t kYXSnapshotResourceType = 0x856ddbac;

// Includes the keys whose type is in the set; an empty set includes none.
class cYXPersistResourceKeyFilterByTypes : public cYXPersistResourceKeyFilter {
public:
    cYXPersistResourceKeyFilterByTypes();

    bool IsKeyIncluded(const cYXPersistResourceKey& key) override;

    // The creator inserts the types directly.
    std::set<uint32_t>& Types() { return mTypes; }

private:
    std::set<uint32_t> mTypes;
};

class cYXPersistResourceKeyFilterByGroup : public cYXPersistResourceKeyFilter {
public:
    explicit cYXPersistResourceKeyFilterByGroup(uint32_t group);

    bool IsKeyIncluded(const cYXPersistResourceKey& key) override;

private:
    uint32_t mGroup;
};

class cYXPersistResourceKeyFilterByTypeAndGroup : public cYXPersistResourceKeyFilter {
public:
    cYXPersistResourceKeyFilterByTypeAndGroup(uint32_t type, uint32_t group);

    bool IsKeyIncluded(const cYXPersistResourceKey& key) override;

private:
    uint32_t mType;
    uint32_t mGroup;
};

// The keys of lot snapshot images.
class cSnapshotKeyFilter : public cYXPersistResourceKeyFilterByType {
public:
    cSnapshotKeyFilter();
};
