#include "QVCommon/QVCommon/QVPatternEntries.h"

#include "QVCommon/QVCommon/QVAppFWLinks.h"

#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string StringOf(cYXPropertySetString& properties, const char* key)
{
    AnyString value;
    return properties.GetProperty(ibasic_string(key), value) ? value.Text() : "-";
}

uint32_t NumberOf(cYXPropertySetString& properties, const char* key)
{
    AnyUint32 value;
    return properties.GetProperty(ibasic_string(key), value) ? value.mValue : 0xdeadbeef;
}

template <class Entry>
cJBAutoRefCount<Entry> NewEntry()
{
    return cJBAutoRefCount<Entry>(new Entry());
}

} // namespace

TEST(PatternEntries, EachTypeMakesItsEntryWithItsPresets)
{
    const struct {
        uint32_t type;
        uint32_t typeInterface;
        ePatternType kind;
    } cases[] = {
        {kQVProductPatternType, kIID_cIQVProductPatternEntry, kPatternTypeNone},
        {kQVRoofPatternType, kIID_cIQVRoofPatternEntry, kPatternTypeRoof},
        {kQVFenceType, kIID_cIQVFenceEntry, kPatternTypeFence},
        {kQVDunlaType, kIID_cIQVDunlaEntry, kPatternTypeDunla},
        {kQVTerrainPaintType, kIID_cIQVTerrainPaintEntry, kPatternTypeTerrainPaint},
    };
    for (const auto& item : cases) {
        const cJBAutoRefCount<cQVPatternBase> entry(QVNewPatternEntry(item.type));
        ASSERT_TRUE(entry) << item.type;
        EXPECT_EQ(item.kind, entry->GetPatternType());
        EXPECT_EQ(1u, entry->GetShowInCatalog());
        EXPECT_EQ(1.0f, entry->GetNicenessMultiplier());
        void* primary = nullptr;
        for (const uint32_t iid : {kIID_cIYXUnknown, kIID_cIYXPersistResource, kIID_cIQVPatternEntryBase}) {
            ASSERT_TRUE(entry->QueryInterface(iid, &primary));
            EXPECT_EQ(static_cast<cIQVPatternEntryBase*>(static_cast<cQVPatternBase*>(entry)), primary) << iid;
            entry->Release();
        }
        void* face = nullptr;
        ASSERT_TRUE(entry->QueryInterface(item.typeInterface, &face));
        EXPECT_NE(primary, face);
        entry->Release();
        EXPECT_FALSE(entry->QueryInterface(0x12345678, &face));
        EXPECT_EQ(1u, entry->GetRefCount());
    }
    EXPECT_EQ(nullptr, QVNewPatternEntry(0x1234));
    EXPECT_EQ(3u, NewEntry<cQVTerrainPaintEntry>()->GetBrushWidth());
    EXPECT_EQ(1u, NewEntry<cQVRoofPatternEntry>()->GetMayUseBump());
    EXPECT_EQ(1u, NewEntry<cQVFenceEntry>()->GetPostTileSpacing());
}

TEST(PatternEntries, WrittenPropertiesAndTheirKeys)
{
    const auto fence = NewEntry<cQVFenceEntry>();
    fence->SetName("Picket");
    fence->mRail = "rail model";
    fence->mPostTileSpacing = 2;
    fence->mHeight = 1.5f;
    fence->SetKey(cYXPersistResourceKey(kQVFenceType, 0x7f000001, 9));
    cYXPropertySetString properties;
    ASSERT_TRUE(fence->WriteToPropertySet(properties));
    EXPECT_EQ("fence", StringOf(properties, "type"));
    EXPECT_EQ(2u, NumberOf(properties, "version"));
    EXPECT_EQ(2u, NumberOf(properties, "PostTileSpacing"));
    EXPECT_EQ(kQVFenceType, NumberOf(properties, "resourcerestypeid"));
    EXPECT_EQ(9u, NumberOf(properties, "resourceid"));
    EXPECT_EQ(0u, NumberOf(properties, "stringsetid"));

    const auto paint = NewEntry<cQVTerrainPaintEntry>();
    paint->mTextureName = "grass";
    cYXPropertySetString paintProperties;
    paint->WriteToPropertySet(paintProperties);
    EXPECT_EQ("grass", StringOf(paintProperties, "texturetname"));
    EXPECT_EQ("terrainPaint", StringOf(paintProperties, "type"));

    // Kind 0 writes no "type" and reads back as kind 0.
    const auto none = NewEntry<cQVProductPatternEntry>();
    cYXPropertySetString noneProperties;
    none->WriteToPropertySet(noneProperties);
    EXPECT_FALSE(noneProperties.HasProperty(ibasic_string("type")));
    const auto reread = NewEntry<cQVProductPatternEntry>();
    reread->ReadFromPropertySet(noneProperties, nullptr);
    EXPECT_EQ(kPatternTypeNone, reread->GetPatternType());
    EXPECT_EQ(2u, reread->GetVersion());
}

TEST(PatternEntries, ReadingAppliesEachPropertysAbsentRule)
{
    const auto floor = NewEntry<cQVProductPatternEntry>();
    floor->mMaterial = "kept material";
    floor->mFilename = "old file";
    floor->SetName("kept name");
    cYXPropertySetString deprecated;
    deprecated.SetProperty(ibasic_string("deprecated"), AnyUint32(1));
    floor->ReadFromPropertySet(deprecated, nullptr);
    ASSERT_EQ(1u, floor->GetDeprecated());
    floor->mFilename = "old file";
    cYXPropertySetString properties;
    properties.SetProperty(ibasic_string("type"), AnyString("Floor"));
    properties.SetProperty(ibasic_string("guid"), AnyString("12"));
    ASSERT_TRUE(floor->ReadFromPropertySet(properties, nullptr));
    EXPECT_EQ(kPatternTypeNone, floor->GetPatternType());
    EXPECT_STREQ("kept material", floor->GetMaterial());
    EXPECT_STREQ("", floor->GetFilename());
    EXPECT_STREQ("kept name", floor->GetName());
    EXPECT_EQ(0u, floor->GetGUID());
    EXPECT_EQ(0u, floor->GetDeprecated());
    EXPECT_EQ(0u, floor->GetVersion());

    properties.SetProperty(ibasic_string("TYPE"), AnyString("wall"));
    floor->ReadFromPropertySet(properties, nullptr);
    EXPECT_EQ(kPatternTypeWall, floor->GetPatternType());

    const auto fence = NewEntry<cQVFenceEntry>();
    fence->mPostTileSpacing = 4;
    fence->mIsHalfWall = 1;
    fence->mHeight = 2.0f;
    cYXPropertySetString empty;
    fence->ReadFromPropertySet(empty, nullptr);
    EXPECT_EQ(1u, fence->GetPostTileSpacing());
    EXPECT_EQ(0u, fence->GetIsHalfWall());
    EXPECT_EQ(2.0f, fence->GetHeight());

    const auto dunla = NewEntry<cQVDunlaEntry>();
    cYXPropertySetString dunlaProperties;
    dunlaProperties.SetProperty(ibasic_string("placementsurface"), AnyUint32(5));
    dunla->ReadFromPropertySet(dunlaProperties, nullptr);
    EXPECT_EQ(5u, dunla->GetPlacementSurface());
}

TEST(PatternEntries, EveryKindSurvivesWritingReadingAndCopying)
{
    const auto roof = NewEntry<cQVRoofPatternEntry>();
    roof->SetName("Slate");
    roof->SetDescription("grey");
    roof->mTextureTrim = "trim";
    roof->mMayUseBump = 0;
    roof->SetStringSetKey(cYXPersistResourceKey(0x53545223, 0x7f000002, 3));
    cYXPropertySetString properties;
    roof->WriteToPropertySet(properties);
    const auto read = NewEntry<cQVRoofPatternEntry>();
    read->ReadFromPropertySet(properties, nullptr);
    EXPECT_STREQ("Slate", read->GetName());
    EXPECT_STREQ("grey", read->GetDescription());
    EXPECT_STREQ("trim", read->GetTextureTrim());
    EXPECT_EQ(0u, read->GetMayUseBump());
    EXPECT_EQ(3u, read->GetStringSetKey().mInstance);

    const auto dunla = NewEntry<cQVDunlaEntry>();
    dunla->mModelName = "bench";
    dunla->mAllowedOnRoad = 7;
    dunla->mThumbnailInstanceID = 11;
    const auto copy = NewEntry<cQVDunlaEntry>();
    copy->CopyFrom(dunla);
    EXPECT_STREQ("bench", copy->GetModelName());
    EXPECT_EQ(7u, copy->GetAllowedOnRoad());
    EXPECT_EQ(11u, copy->GetThumbnailInstanceID());

    // An entry of another kind copies only the common fields.
    const auto fence = NewEntry<cQVFenceEntry>();
    fence->mRail = "kept";
    fence->CopyFrom(roof);
    EXPECT_STREQ("Slate", fence->GetName());
    EXPECT_EQ(kPatternTypeRoof, fence->GetPatternType());
    EXPECT_STREQ("kept", fence->GetRail());
}

namespace {

constexpr uint32_t kPatternLocalGroup = 0x6f000002;
constexpr uint32_t kPatternPortableGroup = 0x7f123456;

uint32_t PatternPortableGroupOf(uint32_t localGroup)
{
    return localGroup == kPatternLocalGroup ? kPatternPortableGroup : localGroup;
}

bool PatternPackageLocalGroup(cIYXUnknown* owner, uint32_t storedGroup, uint32_t& localGroup)
{
    if (!owner || storedGroup != kPatternPortableGroup) {
        return false;
    }
    localGroup = kPatternLocalGroup;
    return true;
}

} // namespace

TEST(PatternEntries, LocalGroupsAreStoredPortableAndReadBackThroughTheKeyContext)
{
    const sQVAppFWLinks saved = QVAppFWLinks();
    QVAppFWLinks().portableGroupOf = PatternPortableGroupOf;
    QVAppFWLinks().packageLocalGroup = PatternPackageLocalGroup;
    const auto roof = NewEntry<cQVRoofPatternEntry>();
    roof->SetStringSetKey(cYXPersistResourceKey(0x53545223, kPatternLocalGroup, 4));
    cYXPropertySetString properties;
    roof->WriteToPropertySet(properties);
    EXPECT_EQ(kPatternPortableGroup, NumberOf(properties, "stringsetgroupid"));

    const cJBAutoRefCount<cJBString> package(new cJBString("package"));
    const auto read = NewEntry<cQVRoofPatternEntry>();
    read->ReadFromPropertySet(properties, static_cast<cIYXString*>(package));
    EXPECT_EQ(kPatternLocalGroup, read->GetStringSetKey().mGroup);
    const auto withoutContext = NewEntry<cQVRoofPatternEntry>();
    withoutContext->ReadFromPropertySet(properties, nullptr);
    EXPECT_EQ(kPatternPortableGroup, withoutContext->GetStringSetKey().mGroup);
    QVAppFWLinks() = saved;
}
