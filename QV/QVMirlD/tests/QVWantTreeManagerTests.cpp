// The want tree manager: the resource factory of want and goal definitions,
// reload messages, and test trees.

#include "QV/QVMirlD/QVWantTreeManager.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QV/QVMirlD/tests/QVPeopleTestSupport.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetBinary.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetXml.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts the updates the manager asks of the want simulator.
class cWantManagerTestSimulator : public cJBUnknownT<cJBCountPlain, cIQVWantSimulator> {
public:
    cIQVWantDefinition* FindWantDefinition(uint32_t) override { return nullptr; }
    int32_t GetClock() override { return 0; }
    cYXPersistResourceKey GetCategoryPrimaryIcon(int32_t) override { return QVWantIconKey(0); }
    cYXPersistResourceKey GetCategorySecondaryIcon(int32_t) override { return QVWantIconKey(0); }
    void FlushUpdates() override { ++mFlushes; }
    void QueueUpdate(int16_t personId, int32_t updateType) override { mQueued.emplace_back(personId, updateType); }

    int mFlushes = 0;
    std::vector<std::pair<int16_t, int32_t>> mQueued;
};

class cWantManagerTestListener : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2*) override
    {
        ++mReloads;
        return true;
    }

    int mReloads = 0;
};

cJBAutoRefCount<cQVPersistDBRecord> WantManagerRecord(uint32_t type, cYXPropertySetString& properties, bool binary)
{
    cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    record->SetKey(cYXPersistResourceKey(type, 1, 2, 0));
    if (binary) {
        const cJBAutoRefCount<cYXPropertySetSerializerBinaryT<cKeyStringTraitsT>> writer(
            new cYXPropertySetSerializerBinaryT<cKeyStringTraitsT>());
        writer->Write(*record->AsOStream(), properties, true);
    } else {
        const cJBAutoRefCount<cYXPropertySetSerializerXmlT<cKeyStringTraitsT>> writer(
            new cYXPropertySetSerializerXmlT<cKeyStringTraitsT>());
        writer->Write(*record->AsOStream(), properties, false);
    }
    record->AsDBRecord()->SeekAbsolute(0);
    return record;
}

cJBAutoRefCount<cIYXMessage2Standard> WantManagerMessage(uint32_t type)
{
    return nQVMirlTest::PeopleMessage(type, 0, nullptr);
}

} // namespace

TEST(WantTreeManager, TheFactoryMakesAndReadsBothKindsOfDefinition)
{
    nQVMirlTest::TestGame();
    const cJBAutoRefCount<cQVWantTreeManager> manager(new cQVWantTreeManager());
    void* made = nullptr;
    EXPECT_FALSE(manager->CreateInstance(kQVWantTreeType, kIID_cIYXPersistResource, &made, 0, 0));

    cYXPropertySetString properties;
    properties.SetProperty(ibasic_string("id"), AnyUint32(42));
    properties.SetProperty(ibasic_string("score"), AnySint32(15));
    properties.SetProperty(ibasic_string("nodeText"), AnyString("stretch"));
    for (const bool binary : {true, false}) {
        const cJBAutoRefCount<cQVPersistDBRecord> record =
            WantManagerRecord(kQVWantDefinitionType, properties, binary);
        cIQVWantDefinition* want = nullptr;
        ASSERT_TRUE(manager->CreateInstance(record->AsDBRecord(), kIID_cIQVWantDefinition,
                                            reinterpret_cast<void**>(&want), 0, 0))
            << binary;
        const cJBAutoRefCount<cIQVWantDefinition> held(want);
        want->Release();
        EXPECT_EQ(want->GetID(), 42u);
        EXPECT_EQ(want->GetScore(), 15);
    }
    const cJBAutoRefCount<cQVPersistDBRecord> goalRecord = WantManagerRecord(kQVGoalDefinitionType, properties, true);
    cIQVGoalDefinition* goal = nullptr;
    ASSERT_TRUE(manager->CreateInstance(goalRecord->AsDBRecord(), kIID_cIQVGoalDefinition,
                                        reinterpret_cast<void**>(&goal), 0, 0));
    const cJBAutoRefCount<cIQVGoalDefinition> heldGoal(goal);
    goal->Release();
    EXPECT_EQ(goal->GetScore(), 15);

    // A definition writes its property set in the XML form.
    const cJBAutoRefCount<cQVPersistDBRecord> written(new cQVPersistDBRecord());
    written->SetKey(cYXPersistResourceKey(kQVGoalDefinitionType, 1, 3, 0));
    cIYXPersistResource* resource = nullptr;
    ASSERT_TRUE(goal->QueryInterface(kIID_cIYXPersistResource, reinterpret_cast<void**>(&resource)));
    const cJBAutoRefCount<cIYXPersistResource> heldResource(resource);
    resource->Release();
    ASSERT_TRUE(manager->Write(resource, written->AsDBRecord()));
    const std::string text(reinterpret_cast<const char*>(written->GetData()), written->GetDataSize());
    EXPECT_NE(text.find("cYXPropertySetString"), std::string::npos) << text;
}

TEST(WantTreeManager, FolderChangesPostOneReloadThatReloadsOnce)
{
    nQVMirlTest::sTestGame& game = nQVMirlTest::TestGame();
    const cJBAutoRefCount<cWantManagerTestSimulator> simulator(new cWantManagerTestSimulator());
    game.globals->SetWantSimulator(static_cast<cIQVWantSimulator*>(simulator));
    cJBAutoRefCount<nQVMirlTest::cTestPerson> person(new nQVMirlTest::cTestPerson());
    person->mNeighborID = 12;
    game.objects->mPersons.push_back(person);
    const cJBAutoRefCount<cWantManagerTestListener> listener(new cWantManagerTestListener());
    cIYXMessageServer2* const server = nQVMirlTest::PeopleMessageServer();
    server->AddNotification(listener, kMsgQVWantReload);

    const cJBAutoRefCount<cQVWantTreeManager> manager(new cQVWantTreeManager());
    EXPECT_TRUE(manager->DoMessage(WantManagerMessage(kMsgYXPersistDirectoryChanged)));
    EXPECT_TRUE(manager->DoMessage(WantManagerMessage(kMsgYXPersistDirectoryChanged)));
    server->ProcessPostedMessages();
    EXPECT_EQ(listener->mReloads, 1);

    EXPECT_FALSE(manager->DoMessage(WantManagerMessage(kMsgQVWantReload)));
    EXPECT_EQ(simulator->mFlushes, 1);
    EXPECT_EQ(simulator->mQueued, (std::vector<std::pair<int16_t, int32_t>>{{12, 0}}));
    // The reload is handled: the next change posts again.
    EXPECT_TRUE(manager->DoMessage(WantManagerMessage(kMsgYXPersistDirectoryChanged)));
    server->ProcessPostedMessages();
    EXPECT_EQ(listener->mReloads, 2);

    server->RemoveNotification(listener, kMsgQVWantReload);
    manager->Shutdown();
    game.globals->SetWantSimulator(nullptr);
}

TEST(WantTreeManager, AMissingTestTreeEmptiesTheTrees)
{
    nQVMirlTest::TestGame();
    const cJBAutoRefCount<cQVWantTreeManager> manager(new cQVWantTreeManager());
    EXPECT_FALSE(manager->LoadTestTree(5));
    EXPECT_TRUE(manager->GetWantTrees().empty());
    EXPECT_EQ(manager->FindWantDefinition(42), nullptr);
    EXPECT_EQ(manager->FindGoalDefinition(42), nullptr);
}
