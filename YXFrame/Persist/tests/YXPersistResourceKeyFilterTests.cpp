#include "YXFrame/Persist/YXPersistResourceKeyFilter.h"

#include <gtest/gtest.h>

namespace {

struct cFilterCase {
    const char* name;
    cIYXPersistResourceKeyFilter* filter;
    cYXPersistResourceKey key;
    bool included;
};

} // namespace

TEST(ResourceKeyFilters, DecideByTypeAndGroupOnly)
{
    cYXPersistResourceKeyFilterByTypes* const byTypes = new cYXPersistResourceKeyFilterByTypes();
    byTypes->Types().insert(7);
    byTypes->Types().insert(9);
    const cJBAutoRefCount<cIYXPersistResourceKeyFilter> filters[] = {
        new cYXPersistResourceKeyFilter(),
        new cYXPersistResourceKeyFilterByType(7),
        byTypes,
        new cYXPersistResourceKeyFilterByTypes(),
        new cYXPersistResourceKeyFilterByGroup(3),
        new cYXPersistResourceKeyFilterByTypeAndGroup(7, 3),
        new cSnapshotKeyFilter(),
    };
    const cFilterCase cases[] = {
        {"base", filters[0], {1, 2, 3, 4}, true},
        {"type match", filters[1], {7, 99, 5, 6}, true},
        {"type miss", filters[1], {8, 3, 0, 0}, false},
        {"types match", filters[2], {9, 0, 0, 0}, true},
        {"types miss", filters[2], {8, 0, 0, 0}, false},
        {"empty types", filters[3], {7, 0, 0, 0}, false},
        {"group match", filters[4], {1, 3, 8, 8}, true},
        {"group miss", filters[4], {1, 4, 3, 3}, false},
        {"type and group", filters[5], {7, 3, 0, 0}, true},
        {"type in another group", filters[5], {7, 4, 0, 0}, false},
        {"group with another type", filters[5], {8, 3, 0, 0}, false},
        {"snapshot", filters[6], {0x856ddbac, 1, 2, 3}, true},
        {"not a snapshot", filters[6], {0x856ddbad, 1, 2, 3}, false},
    };
    for (const cFilterCase& testCase : cases) {
        EXPECT_EQ(testCase.included, testCase.filter->IsKeyIncluded(testCase.key)) << testCase.name;
    }
}

TEST(ResourceKeyFilters, ReleasingTheOnlyReferenceDeletes)
{
    cYXPersistResourceKeyFilterByGroup* const filter = new cYXPersistResourceKeyFilterByGroup(1);
    EXPECT_EQ(1u, filter->AddRef());
    void* out = nullptr;
    ASSERT_TRUE(filter->QueryInterface(kIID_cIYXPersistResourceKeyFilter, &out));
    static_cast<cIYXPersistResourceKeyFilter*>(out)->Release();
    // Under AddressSanitizer a filter that survived this release would be
    // reported as a leak.
    EXPECT_EQ(0u, filter->Release());
}
