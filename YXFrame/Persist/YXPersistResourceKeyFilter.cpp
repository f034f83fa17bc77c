#include "YXFrame/Persist/YXPersistResourceKeyFilter.h"

cYXPersistResourceKeyFilterByTypes::cYXPersistResourceKeyFilterByTypes() = default;

bool cYXPersistResourceKeyFilterByTypes::IsKeyIncluded(const cYXPersistResourceKey& key)
{
    return mTypes.count(key.mType) != 0;
}

cYXPersistResourceKeyFilterByGroup::cYXPersistResourceKeyFilterByGroup(uint32_t group) : mGroup(group) {}

bool cYXPersistResourceKeyFilterByGroup::IsKeyIncluded(const cYXPersistResourceKey& key)
{
    return key.mGroup == mGroup;
}

cYXPersistResourceKeyFilterByTypeAndGroup::cYXPersistResourceKeyFilterByTypeAndGroup(uint32_t type, uint32_t group)
    : mType(type), mGroup(group)
{
}

bool cYXPersistResourceKeyFilterByTypeAndGroup::IsKeyIncluded(const cYXPersistResourceKey& key)
{
    return key.mType == mType && key.mGroup == mGroup;
}

cSnapshotKeyFilter::cSnapshotKeyFilter() : cYXPersistResourceKeyFilterByType(kYXSnapshotResourceType) {}
