#include "QV/QVMirlD/QVObject.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectFunctionTable.h"
#include "QV/QVMirlD/QVObjectModule.h"
#include "QV/QVMirlD/QVObjectSelector.h"
#include "QV/QVMirlD/QVTreeTable.h"
#include "QV/QVMirlD/QVTreeTableEntry.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QV/QVMirlD/tests/QVPeopleTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// An object kind with definition fields, and a tree table and function
// table when asked.
cJBAutoRefCount<cQVObjectSelector> ModuleTestKind(uint32_t guid, const std::map<int32_t, int32_t>& fields = {})
{
    const cJBAutoRefCount<cQVObjectSelector> kind(new cQVObjectSelector());
    const cJBAutoRefCount<cMarloObjectDefinition> definition(new cMarloObjectDefinition());
    definition->SetField(202, static_cast<int32_t>(guid));
    for (const auto& field : fields) {
        definition->SetField(field.first, field.second);
    }
    kind->SetObjectDefinition(definition);
    kind->SetFunctionTable(cJBAutoRefCount<cMarloObjectFunctionTable>(new cMarloObjectFunctionTable()));
    return kind;
}

// A game object of the kind; nothing runs on it here.
class cModuleTestObject : public cQVObject {
public:
    explicit cModuleTestObject(cIQVObjectSelector* kind) : cQVObject(kind, nullptr) {}
    int16_t EvaluateOperand(uint8_t, int16_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    void OnError(int16_t) override {}
};

cJBAutoRefCount<cQVObject> ModuleTestObject(cIQVObjectSelector* kind)
{
    return cJBAutoRefCount<cQVObject>(new cModuleTestObject(kind));
}

struct sModuleWorld {
    sModuleWorld()
    {
        nQVMirlTest::PeopleMessageServer();
        nQVMirlTest::TestGame();
        module->Init();
    }
    ~sModuleWorld() { module->Shutdown(); }

    // Registers count objects of one kind.
    void Fill(int32_t count)
    {
        for (int32_t index = 0; index < count; ++index) {
            module->AddObject(ModuleTestObject(plain), 0);
        }
    }

    cJBAutoRefCount<cQVObjectSelector> plain = ModuleTestKind(0x100);
    cJBAutoRefCount<cMarloObjectModule> module{new cMarloObjectModule()};
};

class cRecordingAggregate : public cJBUnknownT<cJBCountPlain, cIMarloObjectModuleAggregate> {
public:
    bool CreateObject(uint32_t, void**, cIQVObjectSelector*, cQVObject*) override { return false; }
    void ObjectCreated(cQVObject*) override {}
    void ObjectAdded(cQVObject*) override {}
    void ObjectRegistered(cQVObject* object) override { mRegistered.push_back(object->GetObjectID()); }
    void ObjectRemoved(cQVObject*) override {}
    bool Update() override { return false; }

    std::vector<int16_t> mRegistered;
};

} // namespace

TEST(ObjectModule, IdsAreTheLowestFreeSlotAndOnlyInt16IdsRegister)
{
    sModuleWorld world;
    world.Fill(5);
    EXPECT_EQ(world.module->GetObjectSlotCount(), 5);
    EXPECT_EQ(world.module->GetObject(3)->GetObjectID(), 3);
    EXPECT_EQ(world.module->GetObject(3)->GetObjectData(11), 3);

    // An occupied id changes nothing.
    const cJBAutoRefCount<cQVObject> extra = ModuleTestObject(world.plain);
    EXPECT_EQ(world.module->AddObject(extra, 2), 0);
    EXPECT_EQ(world.module->AddObject(extra, 0), 6);

    // Far ids grow both tables; the ids between stay free.
    const cJBAutoRefCount<cQVObject> far = ModuleTestObject(world.plain);
    EXPECT_EQ(world.module->AddObject(far, 200), 200);
    EXPECT_EQ(world.module->GetObjectSlotCount(), 200);
    EXPECT_EQ(world.module->GetObject(150), nullptr);
    EXPECT_EQ(world.module->GetObjectTickCounter(200), -1);
    EXPECT_EQ(world.module->GetObjectTickCounter(150), 0);

    // Ids past int16 fail and keep the table's size.
    for (const int32_t id : {32768, 40000, -1}) {
        EXPECT_EQ(world.module->AddObject(ModuleTestObject(world.plain), id), 0) << id;
    }
    EXPECT_EQ(world.module->GetObjectSlotCount(), 200);
    EXPECT_EQ(world.module->GetObject(0), nullptr);
    EXPECT_EQ(world.module->GetObject(201), nullptr);

    // Newest first in the visiting order.
    EXPECT_EQ(world.module->GetObjectList().front(), static_cast<cQVObject*>(far));
    EXPECT_EQ(world.module->GetObjectList().size(), 7u);
    EXPECT_EQ(world.module->GetObjectsOfGUID(0x100).size(), 7u);
    EXPECT_EQ(world.module->GetFirstObjectOfGUID(0x100), world.module->GetObject(1));
    EXPECT_FALSE(world.module->HasObjectsOfGUID(0x200));
}

TEST(ObjectModule, AFullTableRefusesAnyId)
{
    sModuleWorld world;
    const cJBAutoRefCount<cQVObject> last = ModuleTestObject(world.plain);
    EXPECT_EQ(world.module->AddObject(last, 32767), 32767);
    // Every lower id taken.
    for (int32_t id = 1; id < 32767; ++id) {
        ASSERT_EQ(world.module->AddObject(ModuleTestObject(world.plain), id), id);
    }
    EXPECT_EQ(world.module->AddObject(ModuleTestObject(world.plain), 0), 0);
    EXPECT_EQ(world.module->GetObjectSlotCount(), 32767);
}

TEST(ObjectModule, RunFlagsAndTickCountersStayInsideTheTable)
{
    sModuleWorld world;
    world.Fill(10);
    world.module->SetObjectRunFlag(4, 1, true);
    world.module->SetObjectRunFlag(4, 4, true);
    world.module->SetObjectTickCounter(4, 30);
    EXPECT_TRUE(world.module->TestObjectRunFlag(4, 1));
    EXPECT_TRUE(world.module->TestObjectRunFlag(4, 4));
    EXPECT_FALSE(world.module->TestObjectRunFlag(4, 2));
    EXPECT_EQ(world.module->GetObjectTickCounter(4), 30);
    world.module->SetObjectRunFlag(4, 1, false);
    EXPECT_FALSE(world.module->TestObjectRunFlag(4, 1));
    EXPECT_EQ(world.module->GetObjectTickCounter(4), 30);

    for (const int32_t id : {0, -3, 11, 500}) {
        world.module->SetObjectTickCounter(id, 7);
        world.module->SetObjectRunFlag(id, 1, true);
        EXPECT_FALSE(world.module->TestObjectRunFlag(id, 1)) << id;
        EXPECT_EQ(world.module->GetObjectTickCounter(id), 0) << id;
    }
    EXPECT_EQ(world.module->GetObjectSlotCount(), 10);

    world.module->GetObject(2)->SetObjectFlags(kQVObjectDeletionRequested, true);
    EXPECT_EQ(world.module->GetLiveObject(2), nullptr);
    EXPECT_NE(world.module->GetObject(2), nullptr);
    EXPECT_NE(world.module->GetLiveObject(3), nullptr);
}

TEST(ObjectModule, IndexesFollowFunctionTablesAndAdvertisements)
{
    sModuleWorld world;
    const cJBAutoRefCount<cQVObjectSelector> lamp = ModuleTestKind(0x300, {{9, 13}});
    static_cast<cIMarloObjectFunctionTable*>(lamp->GetFunctionTable())->GetEntry(15)->SetTreeA(0x1000);
    static_cast<cIMarloObjectFunctionTable*>(lamp->GetFunctionTable())->GetEntry(53)->SetTreeB(0x1001);
    static_cast<cIMarloObjectFunctionTable*>(lamp->GetFunctionTable())->GetEntry(2)->SetTreeB(0x1002);
    const cJBAutoRefCount<cQVTreeTable> table(new cQVTreeTable());
    table->Init(kQVAdMotives);
    table->AddEntry(0x1000, 0);
    table->AddEntry(0x1001, 0);
    table->GetEntryAt(0)->SetAd(3, 1, cQVTreeTableAd(0, 10, 0), false);
    table->GetEntryAt(1)->SetAd(3, 1, cQVTreeTableAd(0, 20, 0), false);
    table->GetEntryAt(1)->SetAd(5, 1, cQVTreeTableAd(0, 20, 0), false);
    lamp->SetTreeTable(table);

    world.Fill(1);
    const cJBAutoRefCount<cQVObject> object = ModuleTestObject(lamp);
    ASSERT_EQ(world.module->AddObject(object, 0), 2);

    EXPECT_EQ(world.module->GetObjectsWithFunction(15).count(object), 1u);
    EXPECT_EQ(world.module->GetObjectsWithFunction(53).count(object), 1u);
    EXPECT_EQ(world.module->GetObjectsWithFunction(2).count(object), 0u);
    EXPECT_TRUE(world.module->GetObjectsWithFunction(99).empty());
    ASSERT_EQ(world.module->GetType13Or18Objects().size(), 1u);

    std::vector<const std::vector<sQVObjectWithAds>*> ranges;
    EXPECT_EQ(world.module->GetObjectsWithAds(uint16_t((1 << 3) | (1 << 5)), 1, ranges), 2);
    ASSERT_EQ(ranges.size(), 2u);
    ASSERT_EQ(ranges[0]->size(), 1u);
    EXPECT_EQ(ranges[0]->front().entries, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(ranges[1]->front().entries, (std::vector<int32_t>{1}));
    int32_t counts[kQVAdMotives];
    world.module->GetAdCounts(1, counts);
    EXPECT_EQ(counts[3], 1);
    EXPECT_EQ(counts[4], 0);

    // A person kind outside the table leaves the caller's vector as it was.
    EXPECT_EQ(world.module->GetObjectsWithAds(0xffff, 15, ranges), 0);
    EXPECT_EQ(ranges.size(), 2u);
}

TEST(ObjectModule, GroupsAggregatesAndInterfaces)
{
    sModuleWorld world;
    for (int32_t expected : {0, 1, 2, 3}) {
        EXPECT_EQ(world.module->NewObjectGroup(), expected);
    }
    world.module->DeleteObjectGroup(2);
    EXPECT_EQ(world.module->GetObjectGroup(2), nullptr);
    EXPECT_EQ(world.module->NewObjectGroup(), 2);
    EXPECT_EQ(world.module->NewObjectGroup(), 4);

    const cJBAutoRefCount<cRecordingAggregate> first(new cRecordingAggregate());
    const cJBAutoRefCount<cRecordingAggregate> second(new cRecordingAggregate());
    EXPECT_TRUE(world.module->AddAggregate(0xfa5896fa, first));
    EXPECT_FALSE(world.module->AddAggregate(0xfa5896fa, second));
    world.Fill(2);
    EXPECT_EQ(first->mRegistered, (std::vector<int16_t>{1, 2}));
    EXPECT_TRUE(second->mRegistered.empty());
    void* face = nullptr;
    EXPECT_TRUE(world.module->QueryAggregate(0xfa5896fa, kIID_cIMarloObjectModuleAggregate, &face));
    static_cast<cIMarloObjectModuleAggregate*>(face)->Release();
    EXPECT_TRUE(world.module->RemoveAggregate(0xfa5896fa));
    EXPECT_FALSE(world.module->RemoveAggregate(0xfa5896fa));

    // A second Init keeps the table.
    world.module->Init();
    EXPECT_EQ(world.module->GetObjectSlotCount(), 2);

    void* target = nullptr;
    ASSERT_TRUE(world.module->QueryInterface(kIID_cIMarloObjectModuleTarget, &target));
    EXPECT_EQ(target, static_cast<void*>(static_cast<cIYXMessageTarget2*>(world.module)));
    static_cast<cIYXMessageTarget2*>(target)->Release();
    void* unknown = nullptr;
    ASSERT_TRUE(world.module->QueryInterface(kIID_cIYXUnknown, &unknown));
    EXPECT_EQ(unknown, static_cast<void*>(static_cast<cIYXMessageTarget2*>(world.module)));
    static_cast<cIYXMessageTarget2*>(unknown)->Release();
    void* module = nullptr;
    ASSERT_TRUE(world.module->QueryInterface(kIID_cIMarloObjectModule, &module));
    static_cast<cIMarloObjectModule*>(module)->Release();
    void* other = nullptr;
    EXPECT_FALSE(world.module->QueryInterface(0x12345678, &other));
    EXPECT_EQ(world.module->GetClassID(), kCLSID_cMarloObjectModule);
}
