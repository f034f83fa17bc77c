// Resource keys written to and read from three properties of a property
// set, with groups of the local range stored in their portable form.

#include "QVCommon/QVCommon/QVKeyProperties.h"

#include "QVCommon/QVCommon/tests/QVCommonTestSupport.h"

#include <gtest/gtest.h>

using namespace nQVCommonTest;

namespace {

constexpr uint32_t kKeyPropsLocalGroup = 0x6f000003;
constexpr uint32_t kKeyPropsPortableGroup = 0x7f123456;

// The game resource system's answers for one package: its local group
// 0x6f000003 is portable group 0x7f123456.
uint32_t TestPortableGroupOf(uint32_t localGroup)
{
    return localGroup == kKeyPropsLocalGroup ? kKeyPropsPortableGroup : localGroup;
}

int gPackageLookups = 0;

bool TestPackageLocalGroup(cIYXUnknown* owner, uint32_t storedGroup, uint32_t& localGroup)
{
    ++gPackageLookups;
    if (!owner || (storedGroup != kKeyPropsPortableGroup && storedGroup != 0xffffffff)) {
        return false;
    }
    localGroup = kKeyPropsLocalGroup;
    return true;
}

uint32_t StoredKeyField(cIYXPropertySetString& properties, const char* name)
{
    AnyUint32 value(0xdeadbeef);
    properties.GetProperty(ibasic_string(name), value);
    return value.mValue;
}

} // namespace

TEST(KeyProperties, LocalGroupIsWrittenAsItsPortableGroup)
{
    cFrameworkScope scope;
    const cJBAutoRefCount<cYXPropertySetString> properties(new cYXPropertySetString());

    // Without the game resource system the group is written as it is.
    EXPECT_TRUE(QVWriteKeyProperties(cYXPersistResourceKey(0x11, kKeyPropsLocalGroup, 0x22), "thumb", *properties));
    EXPECT_EQ(kKeyPropsLocalGroup, StoredKeyField(*properties, "thumbgroupid"));

    QVAppFWLinks().portableGroupOf = TestPortableGroupOf;
    EXPECT_TRUE(QVWriteKeyProperties(cYXPersistResourceKey(0x11, kKeyPropsLocalGroup, 0x22, 0x33), "thumb", *properties));
    EXPECT_EQ(0x11u, StoredKeyField(*properties, "thumbrestypeid"));
    EXPECT_EQ(kKeyPropsPortableGroup, StoredKeyField(*properties, "THUMBGROUPID"));
    EXPECT_EQ(0x22u, StoredKeyField(*properties, "thumbid"));
    EXPECT_EQ(3u, properties->GetPropertyCount());

    const uint32_t unchanged[] = {0x6effffff, 0x70000000, 0x7f000001, 0xffffffff};
    for (const uint32_t group : unchanged) {
        EXPECT_TRUE(QVWriteKeyProperties(cYXPersistResourceKey(1, group, 2), "", *properties));
        EXPECT_EQ(group, StoredKeyField(*properties, "groupid"));
    }
}

TEST(KeyProperties, ReadSetsThePresentFieldsAndTurnsTheOwnersPortableGroupBack)
{
    cFrameworkScope scope;
    QVAppFWLinks().packageLocalGroup = TestPackageLocalGroup;
    // Any object stands for the package: the double decides.
    const cJBAutoRefCount<cJBString> ownerObject(new cJBString("package"));
    cIYXUnknown* const owner = static_cast<cIYXString*>(ownerObject);

    const cJBAutoRefCount<cYXPropertySetString> properties(new cYXPropertySetString());
    properties->SetProperty(ibasic_string("iconid"), AnyUint32(0x44));
    cYXPersistResourceKey key(1, 2, 3, 4);
    EXPECT_TRUE(QVReadKeyProperties(key, "icon", *properties, owner));
    EXPECT_EQ(cYXPersistResourceKey(1, 2, 0x44, 4), key);

    const struct {
        uint32_t stored;
        bool withOwner;
        uint32_t expected;
    } cases[] = {
        {kKeyPropsPortableGroup, true, kKeyPropsLocalGroup},
        {0xffffffff, true, kKeyPropsLocalGroup},
        {0x7f999999, true, 0x7f999999},  // another package's group
        {kKeyPropsPortableGroup, false, kKeyPropsPortableGroup},
        {0x7effffff, true, 0x7effffff},  // not portable: never looked up
        {0x00001234, true, 0x00001234},
    };
    for (const auto& entry : cases) {
        properties->SetProperty(ibasic_string("iconrestypeid"), AnyUint32(0x55));
        properties->SetProperty(ibasic_string("icongroupid"), AnyUint32(entry.stored));
        gPackageLookups = 0;
        cYXPersistResourceKey read;
        EXPECT_TRUE(QVReadKeyProperties(read, "icon", *properties, entry.withOwner ? owner : nullptr));
        EXPECT_EQ(cYXPersistResourceKey(0x55, entry.expected, 0x44), read) << std::hex << entry.stored;
        if (entry.stored <= 0x7effffff) {
            EXPECT_EQ(0, gPackageLookups);
        }
    }

    // A value stored with another type is not a key field.
    properties->RemoveAllProperties();
    properties->SetProperty(ibasic_string("icongroupid"), AnySint32(7));
    cYXPersistResourceKey kept(1, 2, 3);
    EXPECT_TRUE(QVReadKeyProperties(kept, "icon", *properties, owner));
    EXPECT_EQ(cYXPersistResourceKey(1, 2, 3), kept);
}
