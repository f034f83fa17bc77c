#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectFolder.h"
#include "QV/QVMirlD/QVObjectSaveTypeTable.h"
#include "QV/QVMirlD/QVObjectSelector.h"
#include "QV/QVMirlD/QVObjectTypeAttributes.h"
#include "QV/QVMirlD/QVMissingObject.h"
#include "QV/QVMirlD/tests/QVBehaviorTestDoubles.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QV/QVMirlD/tests/QVPeopleTestSupport.h"
#include "QVCommon/QVCommon/QVGUIDTranslation.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVCatalogResource.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using nQVBehaviorTest::cMemoryObjectFile;
using nQVMirlTest::cByteIStream;
using nQVMirlTest::cByteOStream;
using nQVMirlTest::tBytes;

constexpr uint32_t kFolderTestGroupA = 0x7f00a001;
constexpr uint32_t kFolderTestGroupB = 0x7f00a002;

// The folder with the installed editions set by the test.
class cFolderUnderTest : public cQVObjectFolder {
public:
    uint32_t mInstalled = 0x80;

protected:
    uint32_t InstalledProducts() override { return mInstalled; }
};

// A folder over definitions the resource double serves; shut down, with its
// cached selectors dropped, at the end.
struct sFolderWorld {
    sFolderWorld()
    {
        nQVMirlTest::PeopleMessageServer();
        nQVMirlTest::TestGame();
        resources.mSegment = package;
        game.globals->SetObjectFolder(static_cast<cIQVObjectFolder*>(folder));
    }

    ~sFolderWorld()
    {
        folder->Shutdown();
        game.globals->SetObjectFolder(nullptr);
        tYXPersistResourceKeyList cached;
        resources.GetCachedResourceKeysByType(&cached, kQVObjectSelectorKeyType);
        for (const cYXPersistResourceKey& key : cached) {
            resources.cQVPersistSystem::RemoveCachedResource(key);
        }
    }

    // A definition {OBJD, group, instance} with the GUID, object type and
    // fields; its group is held by the test package.
    cJBAutoRefCount<tQVObjectDefinitionResource> Define(uint32_t group, int16_t instance, uint32_t guid, int32_t type,
                                                         const std::map<int32_t, int32_t>& fields = {},
                                                         const char* name = "kind")
    {
        const cJBAutoRefCount<tQVObjectDefinitionResource> definition(new tQVObjectDefinitionResource());
        definition->SetField(202, static_cast<int32_t>(guid));
        definition->SetField(9, type);
        definition->SetName(name);
        for (const auto& field : fields) {
            definition->SetField(field.first, field.second);
        }
        const cYXPersistResourceKey key(kQVObjectDefinitionType, group, static_cast<uint32_t>(instance), 0);
        definition->SetKey(key);
        resources.mServed[key] = static_cast<cIMarloObjectDefinition*>(definition);
        auto& segments = resources.mGroupSegments[group];
        if (segments.empty()) {
            segments.push_back(package);
        }
        return definition;
    }

    nQVMirlTest::cTestPersistSystem& resources = nQVMirlTest::TestPersistSystem();
    nQVMirlTest::sTestGame& game = nQVMirlTest::TestGame();
    cJBAutoRefCount<cIYXPersistDBSegment> package = nQVMirlTest::NewOpenPackage("kinds.package");
    cJBAutoRefCount<cFolderUnderTest> folder{new cFolderUnderTest()};
};

tBytes FolderTestBytes(std::initializer_list<uint8_t> bytes)
{
    return tBytes(bytes);
}

void PutInt32(tBytes& bytes, int32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    }
}

void PutInt16(tBytes& bytes, int16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
}

// A save-type table record: name area and header of the version.
tBytes TableHeader(uint32_t version)
{
    tBytes bytes(64, 0);
    PutInt32(bytes, static_cast<int32_t>(kQVObjectSaveTypeTableType));
    PutInt32(bytes, static_cast<int32_t>(version));
    PutInt32(bytes, 0);
    return bytes;
}

// One entry of a version-86 table.
void PutEntry86(tBytes& bytes, uint32_t guid, int16_t saveType, int32_t tileKind, int32_t field208,
                int32_t initVersion = 5, int32_t mainVersion = 6)
{
    PutInt32(bytes, static_cast<int32_t>(guid));
    PutInt32(bytes, initVersion);
    PutInt32(bytes, mainVersion);
    PutInt32(bytes, 0);
    PutInt32(bytes, 0);
    PutInt32(bytes, 0);
    PutInt16(bytes, saveType);
    PutInt16(bytes, 4);
    bytes.push_back(1);
    bytes.push_back('x');
    PutInt32(bytes, tileKind);
    PutInt32(bytes, field208);
}

std::string FolderText(const cIYXString& text)
{
    return std::string(text.ToChar(), text.Strlen());
}

} // namespace

TEST(ObjectFolder, SemiGlobalNamesComeFromTheRecordAndLengthsAreCutToTheRecord)
{
    const auto record = [](std::initializer_list<uint8_t> tail) {
        tBytes bytes(64, 0xee);
        bytes.insert(bytes.end(), tail);
        return bytes;
    };
    struct sCase {
        tBytes bytes;
        std::string expected;
    };
    const sCase cases[] = {
        {tBytes(64, 0), ""},
        {record({'l', 'i', 'b', 0}), "lib"},
        {record({3, 'a', 'b', 'c', 'd', 'e'}), "abc"},
        // A length of 200 in a 70-byte record: the 5 bytes the record holds.
        {record({200, 'v', 'w', 'x', 'y', 'z'}), "vwxyz"},
    };
    for (const sCase& entry : cases) {
        EXPECT_EQ(QVSemiGlobalNameFromRecord(entry.bytes.data(), entry.bytes.size()), entry.expected);
    }
}

TEST(ObjectFolder, TheFirstListedDefinitionOfAGUIDWinsAndOnlyItIsCached)
{
    sFolderWorld world;
    world.Define(kFolderTestGroupA, 1, 0x1111, 4, {{210, 0x80}}, "first");
    world.Define(kFolderTestGroupB, 1, 0x1111, 4, {{210, 0x80}}, "second");
    world.Define(kFolderTestGroupB, 2, 0, 4, {{210, 0x80}}, "no guid");
    // Editions: a non-character kind needs a shared bit, a character never.
    world.Define(kFolderTestGroupB, 3, 0x2222, 4, {{210, 0x02}}, "other edition");
    world.Define(kFolderTestGroupB, 4, 0x3333, 2, {{210, 0}}, "character");
    nQVMirlTest::cPeopleListening listening({kQVMsgObjectKindsChanged});

    ASSERT_TRUE(world.folder->Init());
    EXPECT_EQ(world.folder->GetGlobalObjectCount(), 2);
    cIQVObjectSelector* const kind = world.folder->GetObjectByGUID(0x1111);
    ASSERT_NE(kind, nullptr);
    EXPECT_STREQ(kind->GetName(), "first");
    EXPECT_EQ(world.folder->GetObjectByGUID(0x2222), nullptr);
    EXPECT_NE(world.folder->GetObjectByGUID(0x3333), nullptr);
    EXPECT_TRUE(world.resources.IsResourceCached(
        cYXPersistResourceKey(kQVObjectSelectorKeyType, kFolderTestGroupA, 1, 0)));
    EXPECT_FALSE(world.resources.IsResourceCached(
        cYXPersistResourceKey(kQVObjectSelectorKeyType, kFolderTestGroupB, 1, 0)));
    EXPECT_EQ(listening.mLog->mSeen, (std::vector<std::string>{"142:0", "142:0"}));

    // The kind has what the game asks of it.
    ASSERT_NE(kind->GetBehavior(), nullptr);
    EXPECT_EQ(kind->GetBehavior()->GetGUID(), 0x1111u);
    ASSERT_NE(kind->GetLanguage(), nullptr);
    EXPECT_EQ(kind->GetLanguage()->GetSelector(), kind);
    EXPECT_EQ(kind->GetInstance(), 1);
    EXPECT_EQ(kind->AsPersistResource()->GetKey(), cYXPersistResourceKey(kQVObjectSelectorKeyType, kFolderTestGroupA, 1, 0));

    // Asked again, the cached kind is handed out and nothing is added.
    std::set<cIQVObjectSelector*> handed;
    EXPECT_FALSE(world.folder->AddObject(kFolderTestGroupA, 1, &handed, false, nullptr));
    EXPECT_EQ(handed, (std::set<cIQVObjectSelector*>{kind}));
}

TEST(ObjectFolder, GlobRecordsGiveKindsTheirSemiGlobalLibrary)
{
    sFolderWorld world;
    tBytes named(64, 0);
    named.insert(named.end(), {'s', 'h', 'a', 'r', 'e', 'd', 0});
    nQVMirlTest::Store(*world.package, cYXPersistResourceKey(kQVSemiGlobalRecordType, kFolderTestGroupA, 1, 0), named);
    nQVMirlTest::Store(*world.package, cYXPersistResourceKey(kQVSemiGlobalRecordType, kFolderTestGroupB, 1, 0),
                       tBytes(64, 0));
    world.Define(kFolderTestGroupA, 1, 0x10, 2);
    world.Define(kFolderTestGroupA, 2, 0x11, 2);
    world.Define(kFolderTestGroupB, 1, 0x12, 2);

    ASSERT_TRUE(world.folder->Init());
    EXPECT_EQ(world.folder->GetSemiGlobalCount(), 1);
    ASSERT_NE(world.folder->GetSemiGlobalAt(0), nullptr);
    EXPECT_STREQ(world.folder->GetSemiGlobalAt(0)->GetName(), "shared");
    EXPECT_EQ(world.folder->GetSemiGlobalAt(1), nullptr);
    EXPECT_EQ(world.folder->GetObjectByGUID(0x10)->GetSemiGlobalIndex(), 0);
    EXPECT_EQ(world.folder->GetObjectByGUID(0x11)->GetSemiGlobalIndex(), 0);
    EXPECT_NE(world.folder->GetObjectByGUID(0x11)->GetSemiGlobalGroup(), 0);
    EXPECT_EQ(world.folder->GetObjectByGUID(0x12)->GetSemiGlobalIndex(), -1);
}

TEST(ObjectFolder, QueriesFindKindsByIndexNameBehaviourAndTile)
{
    sFolderWorld world;
    world.Define(kFolderTestGroupA, 1, 0x20, 2, {}, "Lamp");
    world.Define(kFolderTestGroupA, 2, 0x21, 2, {{10, 7}, {11, -1}}, "desk lead");
    world.Define(kFolderTestGroupA, 3, 0x22, 2, {{10, 7}, {11, 0x0001}}, "desk part a");
    world.Define(kFolderTestGroupA, 4, 0x23, 2, {{10, 7}, {11, 0x0100}, {63, 1}}, "desk part b");
    world.Define(kFolderTestGroupB, 1, 0x24, 2, {{10, 7}, {11, 0x0001}}, "other group");

    EXPECT_EQ(world.folder->GetObjectAt(0), nullptr);
    ASSERT_TRUE(world.folder->Init());
    ASSERT_EQ(world.folder->GetObjectCount(), 5);
    EXPECT_EQ(world.folder->GetObjectAt(-1), nullptr);
    EXPECT_EQ(world.folder->GetObjectAt(5), nullptr);
    cIQVObjectSelector* const lamp = world.folder->GetObjectByName("LAMP");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(world.folder->GetObjectAt(0), lamp);
    EXPECT_EQ(world.folder->GetObjectByBehavior(lamp->GetBehavior()), lamp);
    EXPECT_EQ(world.folder->GetObjectByName("lam"), nullptr);

    cIQVObjectSelector* const lead = world.folder->GetObjectByGUID(0x21);
    cIQVObjectSelector* const partA = world.folder->GetObjectByGUID(0x22);
    cIQVObjectSelector* const partB = world.folder->GetObjectByGUID(0x23);
    EXPECT_EQ(world.folder->GetMultiTileLead(lamp), lamp);
    EXPECT_EQ(world.folder->GetMultiTilePart(lamp, 0, 0, 0), nullptr);
    EXPECT_EQ(world.folder->GetMultiTileLead(partB), lead);
    EXPECT_EQ(world.folder->GetMultiTilePart(lead, 0, 1, 0), partA);
    EXPECT_EQ(world.folder->GetMultiTilePart(lead, 1, 0, 0), partB);
    EXPECT_EQ(world.folder->GetMultiTilePart(lead, 1, 0, 1), nullptr);
    EXPECT_EQ(world.folder->GetMultiTilePart(lead, -1, 0, 0), nullptr);
    EXPECT_EQ(world.folder->GetMultiTileAnchor(lead), partB);
    EXPECT_EQ(world.folder->GetMultiTilePartByIndex(lead, 0), partA);
    EXPECT_EQ(world.folder->GetMultiTilePartByIndex(lead, 1), partB);
    EXPECT_EQ(world.folder->GetMultiTilePartByIndex(lead, 2), nullptr);

    std::set<cIQVObjectSelector*> bySegment{lamp};
    world.folder->CollectObjectsBySegment(0x1234, bySegment);
    EXPECT_TRUE(bySegment.empty());
}

TEST(ObjectFolder, RemovingAKindTellsTheGameUncachesItAndStripsIt)
{
    sFolderWorld world;
    world.Define(kFolderTestGroupA, 1, 0x30, 2);
    world.Define(kFolderTestGroupA, 2, 0x31, 2);
    ASSERT_TRUE(world.folder->Init());
    const cJBAutoRefCount<cIQVObjectSelector> kind(world.folder->GetObjectByGUID(0x30));
    nQVMirlTest::cPeopleListening listening({kQVMsgObjectKindRemoved, kQVMsgObjectKindsChanged});

    ASSERT_TRUE(world.folder->RemoveObject(kind));
    EXPECT_EQ(listening.mLog->mSeen, (std::vector<std::string>{"168:48", "142:0"}));
    EXPECT_EQ(world.folder->GetObjectByGUID(0x30), nullptr);
    EXPECT_EQ(world.folder->GetGlobalObjectCount(), 1);
    ASSERT_FALSE(world.resources.mForgotten.empty());
    EXPECT_EQ(world.resources.mForgotten.back(), cYXPersistResourceKey(kQVObjectSelectorKeyType, kFolderTestGroupA, 1, 0));
    EXPECT_EQ(kind->GetObjectDefinition(), nullptr);
    EXPECT_EQ(kind->GetBehavior(), nullptr);
    EXPECT_FALSE(world.folder->RemoveObject(kind));
}

TEST(ObjectFolder, SavedTableHoldsEachKindInUseAndReadsBackUnchanged)
{
    sFolderWorld world;
    world.Define(kFolderTestGroupA, 1, 0x12345678, 4, {{210, 0x80}}, "chair");
    world.Define(kFolderTestGroupA, 2, 0x55, 4, {{210, 0x80}}, "unused");
    ASSERT_TRUE(world.folder->Init());
    cIQVObjectSelector* const chair = world.folder->GetObjectByGUID(0x12345678);
    chair->SetInitTreeVersion(5);
    chair->SetMainTreeVersion(6);
    const cJBAutoRefCount<cQVCatalogResource> catalog(new cQVCatalogResource());
    cJBString chairName("Chair");
    catalog->SetName(&chairName);
    chair->SetCatalogResource(catalog);
    chair->AddUse();

    const cJBAutoRefCount<cMemoryObjectFile> lot(new cMemoryObjectFile());
    ASSERT_TRUE(world.folder->SaveSaveTypes(lot));
    const tBytes& stored = lot->mBodies[{kQVObjectSaveTypeTableType, 0}];
    ASSERT_EQ(stored.size(), 64u + 58u);
    const tBytes expected = FolderTestBytes({
        0x74, 0x6A, 0x62, 0x6F, 0x56, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12,
        0x05, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x05, 'C',  'h',  'a',  'i',  'r',  0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    });
    EXPECT_EQ(tBytes(stored.begin() + 64, stored.end()), expected);
    EXPECT_EQ(world.folder->GetObjectBySaveType(1), chair);
    EXPECT_EQ(world.folder->GetObjectBySaveType(0), nullptr);
    EXPECT_EQ(world.folder->GetObjectBySaveType(2), nullptr);
    EXPECT_EQ(world.folder->GetObjectByGUID(0x55)->GetSaveType(), 0);

    world.folder->ClearSaveTypes();
    EXPECT_EQ(chair->GetSaveType(), 0);
    EXPECT_TRUE(world.folder->LoadSaveTypes(lot));
    EXPECT_EQ(chair->GetSaveType(), 1);
    EXPECT_FALSE(chair->IsDefinitionChanged());
    EXPECT_FALSE(world.folder->HasMissingObjects());

    // A behaviour reference is the kind's save type; 0 names nothing.
    cByteOStream out;
    ASSERT_TRUE(world.folder->WriteBehaviorRef(out, chair->GetBehavior()));
    EXPECT_EQ(out.mBytes, FolderTestBytes({1, 0}));
    for (const auto& reference : std::vector<std::pair<tBytes, bool>>{{{1, 0}, true}, {{0, 0}, false}, {{2, 0}, false}}) {
        cByteIStream in(reference.first);
        in.SetUserData(new cJBVariant(uint32_t(86)));
        cIQVBehavior* found = reinterpret_cast<cIQVBehavior*>(1);
        EXPECT_TRUE(world.folder->ReadBehaviorRef(in, &found));
        EXPECT_EQ(found, reference.second ? chair->GetBehavior() : nullptr);
    }
}

TEST(ObjectFolder, OlderTablesMarkKindsChanged)
{
    sFolderWorld world;
    world.Define(kFolderTestGroupA, 1, 0x40, 4, {{210, 0x80}});
    world.Define(kFolderTestGroupA, 2, 0x41, 2);
    world.Define(kFolderTestGroupA, 3, 0x42, 17);
    ASSERT_TRUE(world.folder->Init());
    for (const uint32_t guid : {0x40u, 0x41u, 0x42u}) {
        world.folder->GetObjectByGUID(guid)->SetInitTreeVersion(0);
        world.folder->GetObjectByGUID(guid)->SetMainTreeVersion(0);
    }

    // Version 70: no semi-global count stored, so every kind changed.
    tBytes seventy = TableHeader(70);
    int16_t saveType = 1;
    for (const uint32_t guid : {0x40u, 0x41u}) {
        PutInt32(seventy, static_cast<int32_t>(guid));
        PutInt32(seventy, 0);
        PutInt32(seventy, 0);
        PutInt32(seventy, 0);
        PutInt32(seventy, 0);
        PutInt16(seventy, saveType++);
        PutInt16(seventy, 4);
        seventy.insert(seventy.end(), {1, 'k'});
    }
    PutInt32(seventy, 0);
    ObjectSaveTypeTable table(*world.folder, nullptr);
    table.AddRef();
    cByteIStream seventyIn(seventy);
    ASSERT_TRUE(table.Read(seventyIn));
    EXPECT_TRUE(world.folder->GetObjectByGUID(0x40)->IsDefinitionChanged());
    EXPECT_TRUE(world.folder->GetObjectByGUID(0x41)->IsDefinitionChanged());
    EXPECT_EQ(world.folder->GetObjectByGUID(0x41)->GetSaveType(), 2);

    // Version 0: only character kinds changed; names are text padded to an
    // even offset.
    tBytes zero = TableHeader(0);
    saveType = 1;
    for (const uint32_t guid : {0x40u, 0x41u, 0x42u}) {
        PutInt32(zero, static_cast<int32_t>(guid));
        PutInt16(zero, saveType++);
        zero.insert(zero.end(), {'a', 'b', 0, 0});
    }
    PutInt32(zero, 0);
    cByteIStream zeroIn(zero);
    ASSERT_TRUE(table.Read(zeroIn));
    EXPECT_FALSE(world.folder->GetObjectByGUID(0x40)->IsDefinitionChanged());
    EXPECT_TRUE(world.folder->GetObjectByGUID(0x41)->IsDefinitionChanged());
    EXPECT_TRUE(world.folder->GetObjectByGUID(0x42)->IsDefinitionChanged());
    EXPECT_EQ(world.folder->GetObjectByGUID(0x42)->GetSaveType(), 3);
}

TEST(ObjectFolder, MissingAndReshapedKindsBecomeMissingObjectsThroughTheTranslation)
{
    sFolderWorld world;
    world.Define(kFolderTestGroupA, 1, 0xA0, 4, {{210, 0x80}, {10, 3}, {11, 0x0101}});
    world.Define(kFolderTestGroupA, 2, 0xC0, 4, {{210, 0x80}});
    ASSERT_TRUE(world.folder->Init());

    tBytes bytes = TableHeader(86);
    PutEntry86(bytes, 0xA0, 1, 0, 0x999); // saved single-tile, multi-tile now
    PutEntry86(bytes, 0xB0, 2, 0, 0x777); // no such kind
    PutEntry86(bytes, 0xA1, 3, 0, 0);     // translated A1 -> B1 -> C0
    PutInt32(bytes, 0);
    const cJBAutoRefCount<GUIDTranslation> translation(new GUIDTranslation());
    translation->AddTranslation(0xA1, 0xB1);
    translation->AddTranslation(0xB1, 0xC0);
    ObjectSaveTypeTable table(*world.folder, translation);
    table.AddRef();
    cByteIStream in(bytes);
    ASSERT_TRUE(table.Read(in));

    EXPECT_EQ(world.folder->GetObjectByGUID(0xA0)->GetSaveType(), 0);
    EXPECT_EQ(world.folder->GetObjectByGUID(0xC0)->GetSaveType(), 3);
    ASSERT_EQ(world.folder->MissingObjects().size(), 2u);
    cIQVMissingObject* const reshaped = world.folder->GetMissingObjectBySaveType(1);
    ASSERT_NE(reshaped, nullptr);
    EXPECT_EQ(reshaped->GetReplacementGUID(), kQVPlaceholderObjectGUID);
    cIQVMissingObject* const absent = world.folder->GetMissingObjectBySaveType(2);
    ASSERT_NE(absent, nullptr);
    EXPECT_EQ(absent->GetGuid(), 0xB0u);
    EXPECT_EQ(absent->GetReplacementGUID(), 0x777u);
    cJBString name;
    absent->GetName(name);
    EXPECT_EQ(FolderText(name), "x");
    EXPECT_TRUE(world.folder->HasMissingObjects());
}

TEST(ObjectFolder, ACutTableFailsAtOnceKeepingWhatWasRead)
{
    sFolderWorld world;
    world.Define(kFolderTestGroupA, 1, 0xD0, 4, {{210, 0x80}});
    world.Define(kFolderTestGroupA, 2, 0xD1, 4, {{210, 0x80}});
    ASSERT_TRUE(world.folder->Init());
    tBytes bytes = TableHeader(86);
    PutEntry86(bytes, 0xD0, 4, 0, 0);
    tBytes cutInEntry = bytes;
    PutEntry86(cutInEntry, 0xD1, 5, 0, 0);
    cutInEntry.resize(cutInEntry.size() - 3);

    ObjectSaveTypeTable table(*world.folder, nullptr);
    table.AddRef();
    for (const tBytes& cut : {bytes, cutInEntry}) {
        world.folder->GetObjectByGUID(0xD0)->SetSaveType(0);
        cByteIStream in(cut);
        EXPECT_FALSE(table.Read(in));
        EXPECT_EQ(world.folder->GetObjectByGUID(0xD0)->GetSaveType(), 4);
        EXPECT_EQ(world.folder->GetObjectByGUID(0xD1)->GetSaveType(), 0);
    }
}

TEST(ObjectFolder, TypeAttributesAreRegisteredAndReadThroughTheSelector)
{
    sFolderWorld world;
    const cJBAutoRefCount<cQVObjectTypeAttributeManager> manager(new cQVObjectTypeAttributeManager());
    world.game.globals->SetAttributeTableRegistry(static_cast<cIQVObjectTypeAttributeManager*>(manager));
    world.Define(kFolderTestGroupA, 1, 0xE0, 2, {{90, 3}});
    world.Define(kFolderTestGroupA, 2, 0xE1, 2);
    ASSERT_TRUE(world.folder->Init());

    cIQVObjectSelector* const kind = world.folder->GetObjectByGUID(0xE0);
    EXPECT_EQ(kind->GetTypeAttributeCount(), 3);
    ASSERT_NE(kind->GetTypeAttributeValues(), nullptr);
    EXPECT_EQ(world.folder->GetObjectByGUID(0xE1)->GetTypeAttributeCount(), 0);
    EXPECT_EQ(world.folder->GetObjectByGUID(0xE1)->GetTypeAttributeValues(), nullptr);

    const cJBAutoRefCount<cQVObjectTypeAttributeManager> other(new cQVObjectTypeAttributeManager());
    world.folder->RegisterTypeAttributes(other);
    ASSERT_NE(other->Find(0xE0), nullptr);
    EXPECT_EQ(other->Find(0xE0)->GetCount(), 3);
    EXPECT_EQ(other->Find(0xE1), nullptr);
    world.game.globals->SetAttributeTableRegistry(nullptr);
}

TEST(ObjectFolder, TemplateVersionsCountUpAndSaveOnlyForTemplates)
{
    sFolderWorld world;
    world.Define(kFolderTestGroupA, 1, 0xF0, 16, {{44, 2}});
    world.Define(kFolderTestGroupA, 2, 0xF1, 2, {{44, 2}});
    ASSERT_TRUE(world.folder->Init());
    world.resources.mSaved.clear();

    world.folder->GetObjectByGUID(0xF0)->IncrementTemplateVersion();
    world.folder->GetObjectByGUID(0xF1)->IncrementTemplateVersion();
    EXPECT_EQ(world.folder->GetObjectByGUID(0xF0)->GetObjectDefinition()->GetFieldValue(44), 3);
    EXPECT_EQ(world.folder->GetObjectByGUID(0xF1)->GetObjectDefinition()->GetFieldValue(44), 2);
    EXPECT_EQ(world.resources.mSaved,
              (std::vector<cYXPersistResourceKey>{cYXPersistResourceKey(kQVObjectDefinitionType, kFolderTestGroupA, 1, 0)}));
}
