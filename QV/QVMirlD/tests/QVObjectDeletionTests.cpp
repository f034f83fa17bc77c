#include "QV/QVMirlD/QVObject.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectFunctionTable.h"
#include "QV/QVMirlD/QVObjectModule.h"
#include "QV/QVMirlD/QVObjectSelector.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QV/QVMirlD/tests/QVPeopleTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

cJBAutoRefCount<cQVObjectSelector> DeletionKind(int32_t objectType)
{
    const cJBAutoRefCount<cQVObjectSelector> kind(new cQVObjectSelector());
    const cJBAutoRefCount<cMarloObjectDefinition> definition(new cMarloObjectDefinition());
    definition->SetField(9, objectType);
    definition->SetField(202, 0x500 + objectType);
    kind->SetObjectDefinition(definition);
    kind->SetFunctionTable(cJBAutoRefCount<cMarloObjectFunctionTable>(new cMarloObjectFunctionTable()));
    return kind;
}

// An object with a container, held objects and a place in the world that
// the test sets; it records what the module asks of it.
class cDeletionObject : public cQVObject {
public:
    cDeletionObject(cIQVObjectSelector* kind, bool person) : cQVObject(kind, nullptr), mPerson(person) {}
    int16_t EvaluateOperand(uint8_t, int16_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    void OnError(int16_t) override {}
    bool IsPerson() override { return mPerson; }
    cQVObject* GetContainerObject() override { return mContainer; }
    void GetHeldObjectIds(std::vector<int16_t>& out) override { out = mHeld; }
    bool IsInWorld() override { return mInWorld; }
    void LeaveWorld(bool, bool) override
    {
        mInWorld = false;
        ++mLeaves;
    }
    void ForgetObjectID(int16_t objectId) override { mForgotten.push_back(objectId); }

    bool mPerson;
    cQVObject* mContainer = nullptr;
    std::vector<int16_t> mHeld;
    bool mInWorld = true;
    int32_t mLeaves = 0;
    std::vector<int16_t> mForgotten;
};

class cDeletionModule : public cMarloObjectModule {
public:
    std::set<int16_t> mOffLot;

protected:
    bool IsObjectOnLot(cQVObject* object) override { return mOffLot.count(object->GetObjectID()) == 0; }
};

struct sDeletionWorld {
    sDeletionWorld()
    {
        nQVMirlTest::PeopleMessageServer();
        nQVMirlTest::TestGame();
        module->Init();
    }
    ~sDeletionWorld() { module->Shutdown(); }

    cDeletionObject* Add(int32_t objectType = 4, bool person = false)
    {
        const cJBAutoRefCount<cDeletionObject> object(new cDeletionObject(DeletionKind(objectType), person));
        module->AddObject(object, 0);
        return object;
    }

    cJBAutoRefCount<cDeletionModule> module{new cDeletionModule()};
};

} // namespace

TEST(ObjectDeletion, ARequestQueuesOnceAndTheUpdateRemovesAndFreesTheId)
{
    sDeletionWorld world;
    world.Add();
    cDeletionObject* const lamp = world.Add();
    cDeletionObject* const other = world.Add();
    nQVMirlTest::cPeopleListening listening({130, 131});

    world.module->DeleteObject(2, true);
    world.module->DeleteObject(2, true);
    EXPECT_EQ(world.module->GetPendingDeletions(), (std::vector<int16_t>{2}));
    EXPECT_TRUE(lamp->TestObjectFlags(kQVObjectDeletionRequested));
    EXPECT_EQ(lamp->mLeaves, 1);
    EXPECT_EQ(world.module->GetLiveObject(2), nullptr);

    world.module->Update(true);
    EXPECT_EQ(world.module->GetObject(2), lamp);
    EXPECT_TRUE(listening.mLog->mSeen.empty());

    world.module->Update(false);
    EXPECT_EQ(listening.mLog->mSeen, (std::vector<std::string>{"130:2", "131:2"}));
    EXPECT_EQ(world.module->GetObject(2), nullptr);
    EXPECT_EQ(other->mForgotten, (std::vector<int16_t>{2}));
    EXPECT_EQ(world.module->GetObjectList().size(), 2u);
    EXPECT_EQ(world.module->GetObjectsOfGUID(0x504).size(), 2u);
    EXPECT_EQ(world.module->AddObject(cJBAutoRefCount<cDeletionObject>(new cDeletionObject(DeletionKind(4), false)), 0),
              2);
}

TEST(ObjectDeletion, WhatLiesInAContainerBeingDeletedIsLeftAlone)
{
    sDeletionWorld world;
    cDeletionObject* const box = world.Add();
    cDeletionObject* const cup = world.Add();
    cup->mContainer = box;
    box->mHeld = {2};
    world.module->DeleteObject(1, true);
    EXPECT_TRUE(cup->TestObjectFlags(kQVObjectDeletionRequested));
    world.module->DeleteObject(2, true);
    EXPECT_EQ(world.module->GetPendingDeletions(), (std::vector<int16_t>{1}));

    // Destroying the box destroys what it holds.
    world.module->ProcessPendingDeletions();
    EXPECT_EQ(world.module->GetObject(1), nullptr);
    EXPECT_EQ(world.module->GetObject(2), nullptr);
}

TEST(ObjectDeletion, IdleDeletionsWaitForTheObjectToBeFree)
{
    sDeletionWorld world;
    cDeletionObject* const chair = world.Add();
    cDeletionObject* const bench = world.Add();
    chair->SetObjectData(62, 2);
    bench->SetObjectData(62, 1);
    world.module->DeleteObjectWhenIdle(1);
    world.module->DeleteObjectWhenIdle(2);
    EXPECT_EQ(world.module->GetIdleDeletions(), (std::vector<int16_t>{1, 2}));
    EXPECT_TRUE(world.module->GetPendingDeletions().empty());

    world.module->ProcessIdleDeletions();
    EXPECT_EQ(world.module->GetIdleDeletions().size(), 2u);

    chair->SetObjectData(62, 0);
    bench->SetObjectData(62, 0);
    // The bench's in-use mark was taken away meanwhile: its deletion is dropped.
    bench->SetObjectFlags2(1, false);
    world.module->ProcessIdleDeletions();
    EXPECT_TRUE(world.module->GetIdleDeletions().empty());
    EXPECT_EQ(world.module->GetPendingDeletions(), (std::vector<int16_t>{1}));
    EXPECT_FALSE(bench->TestObjectFlags(kQVObjectDeletionRequested));
}

TEST(ObjectDeletion, HeldPersonsStayOnlyWithPlaceholdersAndCharacters)
{
    sDeletionWorld world;
    cDeletionObject* const stand = world.Add(17);
    cDeletionObject* const kept = world.Add(2, true);
    cDeletionObject* const table = world.Add(4);
    world.Add(2, true);
    world.Add(4);
    stand->mHeld = {2};
    kept->mContainer = stand;
    table->mHeld = {4, 5, 0};

    world.module->DestroyObject(1);
    EXPECT_EQ(world.module->GetObject(1), nullptr);
    EXPECT_EQ(world.module->GetObject(2), kept);
    EXPECT_EQ(kept->mLeaves, 1);

    world.module->DestroyObject(3);
    EXPECT_EQ(world.module->GetObject(4), nullptr);
    EXPECT_EQ(world.module->GetObject(5), nullptr);
    EXPECT_EQ(world.module->GetObjectList().size(), 1u);
}

TEST(ObjectDeletion, RemovingEveryObjectTellsEachOnceAndEndsWithOneNotice)
{
    sDeletionWorld world;
    world.Add();
    world.Add();
    world.Add(2, true);
    nQVMirlTest::cPeopleListening listening({130, 131, 132});
    world.module->DeleteObject(1, true);
    world.module->RemoveAllObjects();
    EXPECT_EQ(listening.mLog->mSeen, (std::vector<std::string>{"130:3", "130:2", "130:1", "132:0"}));
    EXPECT_TRUE(world.module->GetObjectList().empty());
    EXPECT_TRUE(world.module->GetPendingDeletions().empty());
    EXPECT_EQ(world.module->GetObject(1), nullptr);
}

TEST(ObjectDeletion, ObjectsOffTheLotGoWithWhatTheyHoldWhereverItLies)
{
    sDeletionWorld world;
    for (int32_t index = 0; index < 6; ++index) {
        world.Add();
    }
    // 6 and 5 are off the lot; 6 holds 4 and 5, 5 holds 1.
    static_cast<cDeletionObject*>(world.module->GetObject(6))->mHeld = {4, 5};
    static_cast<cDeletionObject*>(world.module->GetObject(5))->mHeld = {1};
    world.module->mOffLot = {5, 6};
    world.module->DestroyObjectsOffLot();
    for (const int32_t id : {1, 4, 5, 6}) {
        EXPECT_EQ(world.module->GetObject(id), nullptr) << id;
    }
    EXPECT_NE(world.module->GetObject(2), nullptr);
    EXPECT_NE(world.module->GetObject(3), nullptr);
    EXPECT_EQ(world.module->GetObjectList().size(), 2u);
}
