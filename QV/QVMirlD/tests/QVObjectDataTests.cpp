// The game object's data: construction from its kind's definition, object
// arrays, operand resolution by kind, and the Expression primitive.

#include "QV/QVMirlD/QVBehaviorConstants.h"
#include "QV/QVMirlD/QVMarloLanguage.h"
#include "QV/QVMirlD/QVNeighbor.h"
#include "QV/QVMirlD/QVNeighborhood.h"
#include "QV/QVMirlD/QVObject.h"
#include "QV/QVMirlD/QVObjectFunctionTable.h"
#include "QV/QVMirlD/QVObjectSelector.h"

#include "QV/QVMirlD/tests/QVTreeMirlTestDoubles.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace nQVMirlTest;
using namespace nQVThreadTest;

namespace {

constexpr int16_t kDataTestTree = 300;
constexpr int32_t kDataTestSemiGroup = 0x7f00aa01;
constexpr int16_t kDataTestYieldOpcode = 99;

// Finds trees by the names the test gives and records what it was asked.
class cDataTestBehavior : public cTestBehavior {
public:
    int32_t GetSemiGlobalGroup() override { return mSemiGroup; }
    int16_t FindTreeIdByName(const char* name, bool, bool) override
    {
        mAskedNames.push_back(name);
        const auto found = mNamedTrees.find(name);
        return found == mNamedTrees.end() ? 0 : found->second;
    }

    cIMarloLanguage* GetDescriber() override { return mDescriber; }
    bool GetConstants(int16_t id, uint32_t iid, void** out) override
    {
        const auto found = mConstants.find(id);
        return found != mConstants.end() && found->second->QueryInterface(iid, out);
    }

    int32_t mSemiGroup = 0;
    cJBAutoRefCount<cIMarloLanguage> mDescriber;
    std::map<int16_t, cJBAutoRefCount<cQVBehaviorConstants>> mConstants;
    std::map<std::string, int16_t> mNamedTrees;
    std::vector<std::string> mAskedNames;
};

class cDataTestSelector : public cQVObjectSelector {
public:
    cDataTestSelector() { SetObjectDefinition(mDefinition); }
    uint32_t GetGUID() override { return 0x11223344; }
    cIQVObjectSelector* GetSourceObject() override { return mSource; }
    cIQVBehavior* GetBehavior() override { return mBehavior; }
    const char* GetName() override { return "shelf"; }
    int32_t AddUse() override { return ++mUses; }
    int32_t RemoveUse() override { return --mUses; }
    void SetKeepLoaded(bool keep) override { mKept = keep; }

    cJBAutoRefCount<cMarloObjectDefinition> mDefinition{new cMarloObjectDefinition()};
    cJBAutoRefCount<cDataTestBehavior> mBehavior{new cDataTestBehavior()};
    cJBAutoRefCount<cIQVObjectSelector> mSource;
    int mUses = 0;
    bool mKept = false;
};

class cDataTestSlot : public cJBUnknownT<cJBCountPlain, cIQVObjectSlot> {
public:
    explicit cDataTestSlot(int16_t contained) : mContained(contained) {}
    int16_t GetContainedId() override { return mContained; }
    void SetContainedId(int16_t objectId) override { mContained = objectId; }

    int16_t mContained;
};

class cDataTestFolder : public cJBUnknownT<cJBCountPlain, cIQVObjectFolder> {
public:
    cIQVObjectSelector* GetObjectByGUID(uint32_t guid) override
    {
        mAsked.push_back(guid);
        const auto found = mKinds.find(guid);
        return found == mKinds.end() ? nullptr : static_cast<cIQVObjectSelector*>(found->second);
    }
    cIQVObjectSelector* GetMultiTileLead(cIQVObjectSelector* kind) override { return kind; }
    int32_t GetObjectCount() override { return 0; }
    cIQVObjectSelector* GetObjectAt(int32_t) override { return nullptr; }
    cIQVObjectSelector* GetMultiTilePartByIndex(cIQVObjectSelector*, int32_t) override { return nullptr; }
    cIQVObjectSelector* GetMultiTileAnchor(cIQVObjectSelector*) override { return nullptr; }

    std::map<uint32_t, cJBAutoRefCount<cDataTestSelector>> mKinds;
    std::vector<uint32_t> mAsked;
};

class cDataTestModule : public cJBUnknownT<cJBCountPlain, cIQVObjectModule> {
public:
    cIQVObject* GetObjectByID(int16_t) override { return nullptr; }
    void GetObjects(std::vector<cIQVObject*>&) override {}
    void GetPersons(std::vector<cIQVPerson*>&) override {}
    void RefreshMarker(int16_t objectId) override { mRefreshed.push_back(objectId); }

    std::vector<int16_t> mRefreshed;
};

// A game object that may be a person with motives, may narrow the range of
// temp 7, and finds other objects in a table.
class cDataTestObject : public cQVObject {
public:
    cDataTestObject(cIQVObjectSelector* selector, cIQVObjectModule* module) : cQVObject(selector, module) {}

    void OnError(int16_t code) override { mErrors.push_back(code); }
    bool IsPerson() override { return mPerson; }
    float* GetMotiveCell(int32_t index) override { return &mMotives[index]; }
    float GetIlluminationAt(int16_t) override { return mLight; }
    bool AskLotLevelQuery() override { return mLotLevelAnswer; }
    cQVObject* FindObjectByID(int16_t objectId) override
    {
        const auto found = mOthers.find(objectId);
        return found != mOthers.end() ? found->second : cQVObject::FindObjectByID(objectId);
    }
    int16_t ResolveValue(int16_t kind, int16_t index, cValueRef* ref, float** address, int32_t* spare,
                         bool writeProtected, uint8_t recordAccess) override
    {
        const int16_t value = cQVObject::ResolveValue(kind, index, ref, address, spare, writeProtected, recordAccess);
        if (kind == 8 && index == 7 && ref && ref->element) {
            ref->minimum = 0;
            ref->maximum = 100;
        }
        return value;
    }

    // Opcode 99 waits for the next run, so a main tree can end its pass.
    bool DispatchPrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node, int32_t& result) override
    {
        if (node->GetOpcode() == kDataTestYieldOpcode) {
            result = kQVPrimYield;
            return true;
        }
        return cQVObject::DispatchPrimitive(frame, node, result);
    }

    int16_t* GetPersonDataArray() override { return mPerson ? mPersonData : nullptr; }
    cIQVNeighbor* FindNeighborRecord() override { return mNeighbor; }
    void AddContainerSlot(int16_t contained) { ContainerSlots().push_back(new cDataTestSlot(contained)); }
    void* FindInterface(uint32_t iid) override
    {
        if (iid == kIID_cIMarloMTObject && mMultiTilePart) {
            return static_cast<void*>(this);
        }
        return cQVObject::FindInterface(iid);
    }

    bool mPerson = false;
    int16_t mPersonData[kQVPersonDataCount] = {};
    cJBAutoRefCount<cIQVNeighbor> mNeighbor;
    bool mMultiTilePart = false;
    float mMotives[kQVMotiveCount] = {};
    float mLight = 0.0f;
    bool mLotLevelAnswer = false;
    std::map<int16_t, cQVObject*> mOthers;
    std::vector<int16_t> mErrors;
};

int16_t DataTestThrown(const std::function<void()>& run)
{
    try {
        run();
    } catch (const cQVBehaviorError& error) {
        return error.code;
    }
    return 0;
}

XPrimParam ExpressionOperands(uint8_t op, uint8_t leftOwner, int16_t leftData, uint8_t rightOwner, int16_t rightData)
{
    XPrimParam operands;
    operands.SetWordAt(0, static_cast<uint16_t>(leftData));
    operands.SetWordAt(2, static_cast<uint16_t>(rightData));
    operands.SetByte(5, op);
    operands.SetByte(6, leftOwner);
    operands.SetByte(7, rightOwner);
    return operands;
}

class QVObjectData : public ::testing::Test {
protected:
    void SetUp() override
    {
        mGame = &TestGame();
        mSelector->mBehavior->AddTree(kDataTestTree, {{kQVOpcodeExpression, kQVNodeReturnTrue, kQVNodeReturnFalse}});
    }

    // A new object of the selector's kind, id 1, running a tree with two
    // parameters and one local.
    cJBAutoRefCount<cDataTestObject> NewObject()
    {
        cJBAutoRefCount<cDataTestObject> object(new cDataTestObject(mSelector, mModule));
        object->SetObjectID(1);
        object->StartTree(mSelector->mBehavior, kDataTestTree, 1);
        cQVTreeStackElem* const frame = object->GetTopFrame();
        frame->SetParamCount(2);
        frame->SetLocalCount(1);
        return object;
    }

    int32_t Expression(cDataTestObject& object, const XPrimParam& operands)
    {
        XPrimParam copy(operands);
        return QVExpressionPrimitive(object, *object.GetTopFrame(), copy);
    }

    sTestGame* mGame = nullptr;
    cJBAutoRefCount<cDataTestSelector> mSelector{new cDataTestSelector()};
    cJBAutoRefCount<cDataTestModule> mModule{new cDataTestModule()};
};

} // namespace

TEST_F(QVObjectData, ConstructionSizesDataFromTheDefinition)
{
    struct {
        int32_t field58;
        int32_t field59;
        int16_t attributes;
        int16_t arrays;
    } const cases[] = {
        {3, 0, 8, 0},
        {20, 300, 20, 256},
        {8, 4, 8, 4},
        // A damaged definition's negative count gives no arrays.
        {-5, -1, 8, 0},
    };
    for (const auto& row : cases) {
        mSelector->mDefinition->SetField(kQVDefinitionFieldAttributeCount, row.field58);
        mSelector->mDefinition->SetField(kQVDefinitionFieldArrayCount, row.field59);
        cJBAutoRefCount<cDataTestObject> object = NewObject();
        EXPECT_EQ(object->GetAttributeCount(), row.attributes) << row.field58;
        EXPECT_EQ(object->GetArrayCount(), row.arrays) << row.field59;
        for (int16_t array = 0; array < object->GetArrayCount(); ++array) {
            ASSERT_EQ(object->GetArrayCursor(array), -1);
            ASSERT_EQ(object->GetArraySize(array), 0);
        }
        for (const int32_t word : {57, 72, 73, 74, 75}) {
            EXPECT_EQ(object->GetObjectData(word), 255) << word;
        }
        EXPECT_EQ(object->GetObjectData(71), 0);
        EXPECT_EQ(object->GetSemiGlobalAttributeCount(), 0);
        EXPECT_EQ(object->GetObjectData(kQVObjectDataSemiGlobalCount), 0);
        EXPECT_EQ(mSelector->mUses, 1);
    }
    EXPECT_EQ(mSelector->mUses, 0);
}

TEST_F(QVObjectData, ReleaseAllDropsWhatTheObjectHoldsOnce)
{
    mSelector->mDefinition->SetField(kQVDefinitionFieldArrayCount, 3);
    cJBAutoRefCount<cDataTestObject> object = NewObject();
    EXPECT_NE(object->GetStringSet(), nullptr);
    EXPECT_NE(object->GetInventoryToken(), nullptr);
    EXPECT_NE(object->GetRelationshipTable(), nullptr);
    EXPECT_EQ(mSelector->mUses, 1);
    object->ReleaseAll();
    EXPECT_EQ(mSelector->mUses, 0);
    EXPECT_EQ(object->GetArrayCount(), 0);
    EXPECT_EQ(object->GetStringSet(), nullptr);
    EXPECT_EQ(object->GetRelationshipTable(), nullptr);
    EXPECT_EQ(object->GetDepth(), 0);
    object = nullptr;
    // Destruction after the release does not release the use again.
    EXPECT_EQ(mSelector->mUses, 0);
}

TEST_F(QVObjectData, SemiGlobalAttributesCountTheGroupLabels)
{
    mSelector->mBehavior->mSemiGroup = kDataTestSemiGroup;
    // A group without label table 256.
    EXPECT_EQ(NewObject()->GetSemiGlobalAttributeCount(), 0);

    cJBAutoRefCount<cQVStringSet> labels(new cQVStringSet());
    for (int32_t index = 1; index <= 3; ++index) {
        labels->SetString(cJBString("label"), index, 0);
    }
    const cYXPersistResourceKey key(0x53545223, kDataTestSemiGroup, 256, 0);
    mGame->simulation->mResources[key] = static_cast<cIQVStringSet*>(static_cast<cQVStringSet*>(labels));
    cJBAutoRefCount<cDataTestObject> object = NewObject();
    EXPECT_EQ(object->GetSemiGlobalAttributeCount(), 3);
    EXPECT_EQ(object->GetObjectData(kQVObjectDataSemiGlobalCount), 3);
    mGame->simulation->mResources.erase(key);
}

TEST_F(QVObjectData, ObjectArrayAccessorsRefuseWhatIsNotThere)
{
    mSelector->mDefinition->SetField(kQVDefinitionFieldArrayCount, 2);
    cJBAutoRefCount<cDataTestObject> object = NewObject();
    object->GetArray(0)->assign({4, 5, 6});
    object->SetArrayCursor(0, 1);
    EXPECT_EQ(*object->GetCursorElementPtr(0), 5);
    object->SetCursorElement(0, 9);
    EXPECT_EQ(object->GetArrayElement(0, 1), 9);
    object->SetArrayElement(0, 2, 7);
    EXPECT_EQ(object->GetArrayElement(0, 2), 7);
    for (const int16_t array : {int16_t(-1), int16_t(2), int16_t(-32768)}) {
        EXPECT_EQ(object->GetArray(array), nullptr);
        EXPECT_EQ(object->GetArraySize(array), 0);
        EXPECT_EQ(object->GetArrayElementPtr(array, 0), nullptr);
        EXPECT_EQ(object->GetArrayCursorPtr(array), nullptr);
        EXPECT_EQ(object->GetArrayCursor(array), 0);
        object->SetArrayElement(array, 0, 1);
        object->SetArrayCursor(array, 1);
    }
    EXPECT_EQ(object->GetArrayElementPtr(0, 3), nullptr);
    EXPECT_EQ(object->GetArrayElementPtr(0, -1), nullptr);
    object->SetArrayCursor(0, 3);
    EXPECT_EQ(object->GetCursorElementPtr(0), nullptr);
    object->SetArrayCursor(0, -1);
    EXPECT_EQ(object->GetCursorElementPtr(0), nullptr);
}

TEST_F(QVObjectData, ResolveValueByKind)
{
    mSelector->mDefinition->SetField(kQVDefinitionFieldArrayCount, 1);
    struct sCase {
        const char* name;
        int16_t kind;
        int16_t index;
        std::function<void(cDataTestObject&)> setup;
        int16_t error;
        int16_t value;
        int16_t count;
        bool hasElement;
        bool writeProtected;
    };
    const sCase cases[] = {
        {"literal", 7, -5, nullptr, 0, -5, 0, false, false},
        {"none", -1, 3, nullptr, 0, 0, 0, false, false},
        {"attribute", 0, 0, [](cDataTestObject& o) { o.SetAttribute(0, 12); }, 0, 12, 8, true, false},
        {"attribute past count", 0, 8, nullptr, 6, 0, 0, false, false},
        {"data word", 3, 114, [](cDataTestObject& o) { o.SetObjectData(114, 3); }, 0, 3, 115, true, false},
        {"data word past end", 3, 115, nullptr, 7, 0, 0, false, false},
        {"global", 6, 58, [this](cDataTestObject&) { mGame->simulator->mGlobals[58] = 4; }, 0, 4, 59, true, false},
        {"global 59", 6, 59, nullptr, 63, 0, 0, false, false},
        {"temp", 8, 3, [](cDataTestObject& o) { o.SetTemp(3, -2); }, 0, -2, 8, true, false},
        {"temp past end", 8, 8, nullptr, 2, 0, 0, false, false},
        {"parameter", 9, 1, [](cDataTestObject& o) { o.GetTopFrame()->SetParam(1, 6); }, 0, 6, 2, true, false},
        {"parameter past count", 9, 2, nullptr, 8, 0, 0, false, false},
        {"stack object id", 10, 0, [](cDataTestObject& o) { o.GetTopFrame()->SetStackObjectId(1); }, 0, 1, 1, true,
         false},
        {"stack object id index 1", 10, 1, nullptr, 15, 0, 0, false, false},
        {"temp by temp", 11, 0, [](cDataTestObject& o) { o.SetTemp(0, 2), o.SetTemp(2, 44); }, 0, 44, 8, true, false},
        {"temp by bad temp", 11, 0, [](cDataTestObject& o) { o.SetTemp(0, 8); }, 2, 0, 0, false, false},
        {"local", 25, 0, [](cDataTestObject& o) { o.GetTopFrame()->SetLocal(0, 17); }, 0, 17, 1, true, false},
        {"motive rounds down", 14, 1, [](cDataTestObject& o) { o.mPerson = true, o.mMotives[1] = -2.5f; }, 0, -3, 0,
         false, false},
        {"motive rounds up", 14, 1, [](cDataTestObject& o) { o.mPerson = true, o.mMotives[1] = 2.5f; }, 0, 3, 0, false,
         false},
        {"motive of a NaN", 14, 1,
         [](cDataTestObject& o) { o.mPerson = true, o.mMotives[1] = std::numeric_limits<float>::quiet_NaN(); }, 0, 0, 0,
         false, false},
        {"huge motive saturates", 14, 1, [](cDataTestObject& o) { o.mPerson = true, o.mMotives[1] = 1e30f; }, 0, 32767,
         0, false, false},
        {"motive of a non-person", 14, 1, nullptr, 28, 0, 0, false, false},
        {"motive past end", 14, 16, [](cDataTestObject& o) { o.mPerson = true; }, 26, 0, 0, false, false},
        {"light 0.2", 23, 0, [](cDataTestObject& o) { o.mLight = 0.2f; }, 0, 0, 0, false, false},
        {"light 0.375", 23, 0, [](cDataTestObject& o) { o.mLight = 0.375f; }, 0, 50, 0, false, false},
        {"light 0.6", 23, 0, [](cDataTestObject& o) { o.mLight = 0.6f; }, 0, 100, 0, false, false},
        {"unknown room query", 23, 8, nullptr, 41, 0, 0, false, false},
        {"job data", 33, 0, nullptr, 58, 0, 0, false, false},
        {"person kind 12", 12, 0, nullptr, 9, 0, 0, false, false},
        {"person kind 18", 18, 0, nullptr, 9, 0, 0, false, false},
        {"person kind 27", 27, 0, nullptr, 9, 0, 0, false, false},
        {"unknown kind", 99, 0, nullptr, 9, 0, 0, false, false},
        {"stack object's attribute without one", 1, 0, [](cDataTestObject& o) { o.GetTopFrame()->SetStackObjectId(5); },
         10, 0, 0, false, false},
        {"inventory field past end", 39, 8, nullptr, 86, 0, 0, false, false},
        {"array cursor", 41, 0, nullptr, 0, -1, 1, true, false},
        {"array past count", 41, 1, nullptr, 108, 0, 0, false, false},
        {"element at cursor -1", 43, 0, nullptr, 109, 0, 0, false, false},
        {"element at cursor", 43, 0, [](cDataTestObject& o) { o.GetArray(0)->assign({3, 8}), o.SetArrayCursor(0, 1); },
         0, 8, 2, true, false},
        {"element at temp 0", 45, 0, [](cDataTestObject& o) { o.GetArray(0)->assign({3, 8}), o.SetTemp(0, 0); }, 0, 3, 2,
         true, false},
        {"protected attribute", 0, 1, [](cDataTestObject& o) { o.SetAttribute(1, 9); }, 0, 9, 0, false, true},
        {"protected temp", 8, 1, [](cDataTestObject& o) { o.SetTemp(1, 9); }, 0, 9, 8, true, true},
    };
    for (const sCase& row : cases) {
        cJBAutoRefCount<cDataTestObject> object = NewObject();
        if (row.setup) {
            row.setup(*object);
        }
        cQVObject::cValueRef ref;
        float* address = reinterpret_cast<float*>(&ref);
        int16_t value = 0;
        const int16_t error = DataTestThrown(
            [&] { value = object->ResolveValue(row.kind, row.index, &ref, &address, nullptr, row.writeProtected, 0); });
        EXPECT_EQ(error, row.error) << row.name;
        if (row.error == 0) {
            EXPECT_EQ(value, row.value) << row.name;
            EXPECT_EQ(ref.count, row.count) << row.name;
            EXPECT_EQ(ref.element != nullptr, row.hasElement) << row.name;
            EXPECT_EQ(address != nullptr, row.kind == 14) << row.name;
        }
    }
    mGame->simulator->mGlobals[58] = 0;
}

TEST_F(QVObjectData, ResolveValueReachesTheStackObjectAndRefreshesMarkers)
{
    cJBAutoRefCount<cDataTestObject> object = NewObject();
    cJBAutoRefCount<cDataTestObject> other = NewObject();
    other->SetObjectID(5);
    other->SetObjectData(25, 7);
    other->SetAttribute(2, 31);
    other->SetTemp(4, 12);
    object->mOthers[5] = static_cast<cDataTestObject*>(other);
    object->GetTopFrame()->SetStackObjectId(5);
    object->GetTopFrame()->SetParam(0, 2);

    EXPECT_EQ(object->ResolveValue(3, 25, nullptr, nullptr, nullptr, false, 0), 0);
    EXPECT_EQ(object->ResolveValue(4, 25, nullptr, nullptr, nullptr, false, 0), 7);
    EXPECT_EQ(mModule->mRefreshed, (std::vector<int16_t>{1, 5}));
    EXPECT_EQ(object->ResolveValue(1, 2, nullptr, nullptr, nullptr, false, 0), 31);
    EXPECT_EQ(object->ResolveValue(13, 4, nullptr, nullptr, nullptr, false, 0), 12);
    // Kind 22: the stack object's attribute named by a parameter; the
    // reference counts the parameters.
    cQVObject::cValueRef ref;
    EXPECT_EQ(object->ResolveValue(22, 0, &ref, nullptr, nullptr, false, 0), 31);
    EXPECT_EQ(ref.count, 2);
    ASSERT_NE(ref.element, nullptr);
    *ref.element = 32;
    EXPECT_EQ(other->GetAttribute(2), 32);
    object->GetTopFrame()->SetParam(0, -1);
    EXPECT_EQ(object->ResolveValue(22, 0, &ref, nullptr, nullptr, false, 0), 0);
    EXPECT_EQ(ref.element, nullptr);
    object->GetTopFrame()->SetParam(0, 8);
    EXPECT_EQ(DataTestThrown([&] { object->ResolveValue(22, 0, &ref, nullptr, nullptr, false, 0); }), 6);
    // Motives of a stack object that is no person.
    EXPECT_EQ(DataTestThrown([&] { object->ResolveValue(15, 0, nullptr, nullptr, nullptr, false, 0); }), 28);
    object->GetTopFrame()->SetStackObjectId(6);
    EXPECT_EQ(DataTestThrown([&] { object->ResolveValue(15, 0, nullptr, nullptr, nullptr, false, 0); }), 21);
    EXPECT_EQ(DataTestThrown([&] { object->ResolveValue(22, 0, nullptr, nullptr, nullptr, false, 0); }), 10);
}

TEST_F(QVObjectData, ResolveValueReadsSlotsPersonDataAndDefinitions)
{
    mSelector->mDefinition->SetField(12, 77);
    mSelector->mDefinition->SetField(3, 41);
    cJBAutoRefCount<cMarloObjectFunctionTable> functions(new cMarloObjectFunctionTable());
    functions->GetEntry(4)->SetTreeB(4100);
    mSelector->SetFunctionTable(functions);
    cJBAutoRefCount<cDataTestSelector> source(new cDataTestSelector());
    source->mDefinition->SetField(12, 88);
    mSelector->mSource = static_cast<cIQVObjectSelector*>(static_cast<cDataTestSelector*>(source));

    struct sCase {
        const char* name;
        int16_t kind;
        int16_t index;
        std::function<void(cDataTestObject& self, cDataTestObject& other)> setup;
        int16_t error;
        int16_t value;
        int16_t count;
        bool hasElement;
    };
    const auto person = [](cDataTestObject&, cDataTestObject& other) {
        other.mPerson = true;
        other.mPersonData[200] = 61;
        other.mPersonData[3] = 62;
    };
    const auto noStackObject = [](cDataTestObject& self, cDataTestObject&) { self.GetTopFrame()->SetStackObjectId(9); };
    const sCase cases[] = {
        {"stack object's slot", 16, 1, nullptr, 0, 33, 0, false},
        {"stack object's slot past the last", 16, 2, nullptr, 27, 0, 0, false},
        {"stack object's slot without one", 16, 0, noStackObject, 21, 0, 0, false},
        {"my slot", 20, 0, nullptr, 0, 7, 0, false},
        {"my negative slot", 20, -1, nullptr, 27, 0, 0, false},
        {"my slot by temp", 48, 2, [](cDataTestObject& self, cDataTestObject&) { self.SetTemp(2, 0); }, 0, 7, 0, false},
        {"my slot by a temp past 7", 48, 8, nullptr, 2, 0, 0, false},
        {"stack object's slot by temp", 49, 1, [](cDataTestObject& self, cDataTestObject&) { self.SetTemp(1, 1); }, 0,
         33, 0, false},
        {"slot temp checked before the stack object", 49, 9, noStackObject, 2, 0, 0, false},
        {"person data", 19, 200, person, 0, 61, kQVPersonDataCount, true},
        {"person data past 200 checked first", 19, 201, noStackObject, 33, 0, 0, false},
        {"person data of a non-person", 19, 3, nullptr, 28, 0, 0, false},
        {"person data without a stack object", 19, 3, noStackObject, 21, 0, 0, false},
        {"person data by temp", 31, 4,
         [&](cDataTestObject& self, cDataTestObject& other) { person(self, other), self.SetTemp(4, 3); }, 0, 62,
         kQVPersonDataCount, true},
        {"person data by a temp past 200", 31, 4,
         [&](cDataTestObject& self, cDataTestObject& other) { person(self, other), self.SetTemp(4, 201); }, 33, 0, 0,
         false},
        {"definition field", 21, 12, nullptr, 0, 77, 1, true},
        {"definition field 108", 21, 108, nullptr, 35, 0, 0, false},
        {"definition field without a stack object", 21, 12, noStackObject, 10, 0, 0, false},
        {"definition field of a single-tile object", 51, 12, nullptr, 0, 77, 1, true},
        {"definition field of a multi-tile part", 51, 12,
         [](cDataTestObject&, cDataTestObject& other) { other.mMultiTilePart = true; }, 0, 88, 1, true},
        {"function with a tree", 35, 4, nullptr, 0, 1, 0, false},
        {"function without a tree", 35, 5, nullptr, 0, 0, 0, false},
        {"function without a stack object", 35, 4, noStackObject, 10, 0, 0, false},
        {"my definition array", 36, 3, nullptr, 0, 41, kQVDefinitionFieldCount, true},
        {"my definition array past its count", 36, kQVDefinitionFieldCount, nullptr, 64, 0, 0, false},
        {"stack object's definition array", 37, 12, nullptr, 0, 77, kQVDefinitionFieldCount, true},
    };
    for (const sCase& row : cases) {
        cJBAutoRefCount<cDataTestObject> object = NewObject();
        cJBAutoRefCount<cDataTestObject> other = NewObject();
        other->SetObjectID(5);
        other->AddContainerSlot(0);
        other->AddContainerSlot(33);
        object->AddContainerSlot(7);
        object->mOthers[5] = static_cast<cDataTestObject*>(other);
        object->GetTopFrame()->SetStackObjectId(5);
        if (row.setup) {
            row.setup(*object, *other);
        }
        cQVObject::cValueRef ref;
        int16_t value = 0;
        const int16_t error =
            DataTestThrown([&] { value = object->ResolveValue(row.kind, row.index, &ref, nullptr, nullptr, false, 0); });
        EXPECT_EQ(error, row.error) << row.name;
        if (row.error == 0) {
            EXPECT_EQ(value, row.value) << row.name;
            EXPECT_EQ(ref.count, row.count) << row.name;
            EXPECT_EQ(ref.element != nullptr, row.hasElement) << row.name;
        }
    }
    // A definition field's reference writes the definition itself.
    cJBAutoRefCount<cDataTestObject> object = NewObject();
    object->GetTopFrame()->SetStackObjectId(1);
    cQVObject::cValueRef ref;
    object->ResolveValue(21, 12, &ref, nullptr, nullptr, false, 0);
    ASSERT_NE(ref.element, nullptr);
    *ref.element = 90;
    EXPECT_EQ(mSelector->mDefinition->GetField16(12), 90);
    mSelector->mSource = nullptr;
}

TEST_F(QVObjectData, ResolveValueReadsConstantsThroughTheDescriber)
{
    cJBAutoRefCount<cMarloLanguage> describer(new cMarloLanguage());
    mSelector->mBehavior->mDescriber = static_cast<cIMarloLanguage*>(describer);
    cJBAutoRefCount<cQVBehaviorConstants> constants(new cQVBehaviorConstants());
    for (int32_t entry = 0; entry < 5; ++entry) {
        constants->SetValue(entry, 10 + entry);
    }
    constants->SetValue(5, -300);
    mSelector->mBehavior->mConstants[4097] = constants;
    // Kind 26: scope 0 (trees from 4096), tree offset 1, entry 5; kind 47:
    // the same tree, entry from temp 2.
    constexpr int16_t kConstantEntry5 = (1 << 7) | 5;
    constexpr int16_t kConstantByTemp2 = (1 << 3) | 2;
    struct {
        const char* name;
        int16_t kind;
        int16_t index;
        int16_t temp2;
        int16_t error;
        int16_t value;
    } const cases[] = {
        {"entry", 26, kConstantEntry5, 0, 0, -300},
        {"entry past the table", 26, (1 << 7) | 6, 0, 46, 0},
        {"table the behaviour lacks", 26, (2 << 7) | 0, 0, 46, 0},
        {"scope that decodes to nothing", 26, 3 << 13, 0, 46, 0},
        {"entry from a temp", 47, kConstantByTemp2, 5, 0, -300},
        {"negative entry from a temp", 47, kConstantByTemp2, -1, 46, 0},
    };
    for (const auto& row : cases) {
        cJBAutoRefCount<cDataTestObject> object = NewObject();
        object->SetTemp(2, row.temp2);
        cQVObject::cValueRef ref;
        int16_t value = 0;
        const int16_t error =
            DataTestThrown([&] { value = object->ResolveValue(row.kind, row.index, &ref, nullptr, nullptr, false, 0); });
        EXPECT_EQ(error, row.error) << row.name;
        EXPECT_EQ(value, row.value) << row.name;
        EXPECT_EQ(ref.element, nullptr) << row.name;
    }
}

namespace {

class cDataTestNeighborManager : public cTestNeighborManager {
public:
    int32_t GetNeighborData(int16_t neighborId, int16_t field, int32_t*) override
    {
        mAsked.emplace_back(neighborId, field);
        return 70000 + field;
    }
    std::vector<std::pair<int16_t, int16_t>> mAsked;
};

} // namespace

TEST_F(QVObjectData, ResolveValueAsksTheNeighbourhoodAndNeighbourRecords)
{
    cJBAutoRefCount<cDataTestNeighborManager> neighbors(new cDataTestNeighborManager());
    mGame->globals->SetNeighborManager(static_cast<cIQVNeighborManager*>(neighbors));
    cJBAutoRefCount<cQVNeighborhood> neighborhood(new cQVNeighborhood());
    neighborhood->SetSetting(15, 23);
    mGame->globals->SetNeighborhood(static_cast<cIQVNeighborhood*>(neighborhood));

    cJBAutoRefCount<cDataTestObject> object = NewObject();
    cJBAutoRefCount<cDataTestObject> other = NewObject();
    other->SetObjectID(5);
    object->mOthers[5] = static_cast<cDataTestObject*>(other);
    object->GetTopFrame()->SetStackObjectId(5);

    // Kind 24: the neighbour manager's query about the stack object's id,
    // cut to 16 bits.
    EXPECT_EQ(object->ResolveValue(24, 3, nullptr, nullptr, nullptr, false, 0), static_cast<int16_t>(70003));
    EXPECT_EQ(neighbors->mAsked, (std::vector<std::pair<int16_t, int16_t>>{{5, 3}}));

    // Kind 34: neighbourhood data 1 to 15, written through the reference.
    cQVObject::cValueRef ref;
    EXPECT_EQ(object->ResolveValue(34, 15, &ref, nullptr, nullptr, true, 0), 23);
    ASSERT_NE(ref.element, nullptr);
    *ref.element = 24;
    EXPECT_EQ(*neighborhood->GetSettingRef(15), 24);
    for (const int16_t index : {int16_t(0), int16_t(16)}) {
        EXPECT_EQ(DataTestThrown([&] { object->ResolveValue(34, index, nullptr, nullptr, nullptr, false, 0); }), 60);
    }

    // Kinds 32 and 38: the stack object's neighbour record.
    EXPECT_EQ(DataTestThrown([&] { object->ResolveValue(32, 0, nullptr, nullptr, nullptr, false, 0); }), 55);
    EXPECT_EQ(DataTestThrown([&] { object->ResolveValue(38, 0, nullptr, nullptr, nullptr, false, 0); }), 55);
    cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
    record->SetPersonData(7, 44);
    cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(0x600d));
    definition->mFields[9] = 2;
    record->SetObjectDefinition(definition);
    other->mNeighbor = static_cast<cIQVNeighbor*>(record);
    EXPECT_EQ(object->ResolveValue(32, 7, &ref, nullptr, nullptr, false, 1), 44);
    EXPECT_EQ(ref.count, kQVPersonDataCount);
    EXPECT_EQ(DataTestThrown([&] { object->ResolveValue(32, 201, nullptr, nullptr, nullptr, false, 0); }), 33);
    EXPECT_EQ(object->ResolveValue(38, 9, nullptr, nullptr, nullptr, false, 0), 2);
    definition->mHasData = false;
    EXPECT_EQ(DataTestThrown([&] { object->ResolveValue(38, 9, nullptr, nullptr, nullptr, false, 0); }), 35);
    other->mNeighbor = nullptr;
}

TEST_F(QVObjectData, TheGameObjectAnswersItsOwnInterfacesWithItself)
{
    cJBAutoRefCount<cDataTestObject> object = NewObject();
    cQVObject* const self = object;
    for (const uint32_t iid : {kIID_cIQVObject, kIID_cIYXSerializable, kIID_cQVObjectSelf}) {
        void* face = nullptr;
        const uint32_t before = object->AddRef();
        ASSERT_TRUE(object->QueryInterface(iid, &face)) << std::hex << iid;
        EXPECT_EQ(object->Release(), before) << "one reference added";
        object->Release();
        cQVObject* const back = iid == kIID_cIQVObject ? static_cast<cQVObject*>(static_cast<cIQVObject*>(face))
                                : iid == kIID_cIYXSerializable
                                    ? static_cast<cQVObject*>(static_cast<cIYXSerializable*>(face))
                                    : static_cast<cQVObject*>(face);
        EXPECT_EQ(back, self) << std::hex << iid;
    }
    // Other ids go to the behaviour object.
    void* face = nullptr;
    ASSERT_TRUE(object->QueryInterface(kIID_cIMarloObject, &face));
    EXPECT_EQ(static_cast<cIMarloObject*>(face)->GetBehaviorObject(), static_cast<cMarloObject*>(self));
    static_cast<cIMarloObject*>(face)->Release();

    // Through the game object interface the object is the same object.
    cIQVObject* const game = self;
    game->SetObjectData(41, 6);
    EXPECT_EQ(object->GetObjectData(41), 6);
    EXPECT_EQ(game->GetObjectID(), 1);
    EXPECT_EQ(static_cast<cIYXSerializable*>(self)->GetClassID(), kQVObjectSaveClassID);
    cByteOStream out;
    EXPECT_FALSE(static_cast<cIYXSerializable*>(self)->Write(out));
}

TEST_F(QVObjectData, FieldsStartAsTheObjectModuleExpects)
{
    mSelector->mDefinition->SetField(45, 12);
    cJBAutoRefCount<cDataTestObject> object = NewObject();
    EXPECT_EQ(object->GetPersistInt(), -1);
    EXPECT_EQ(object->GetLevel(), 1);
    EXPECT_TRUE(object->IsRunnable());
    int32_t pending = 5;
    EXPECT_FALSE(object->GetPendingValue(pending));
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(object->GetContainerSlotCount(), 0);
    EXPECT_EQ(object->GetContainerSlot(0), nullptr);
    EXPECT_EQ(object->GetDataTables(), nullptr);
    object->SetRunnable(false);
    EXPECT_FALSE(object->IsRunnable());
}

TEST_F(QVObjectData, RecordsRunNamedAndPrivateTreesAtOnce)
{
    // temp 0 := parameter 0 + 1.
    mSelector->mBehavior->AddTree(kDataTestTree + 3,
                                  {{kQVOpcodeExpression, 1, kQVNodeReturnFalse, {{5, 5}, {6, 8}, {7, 9}}},
                                   {kQVOpcodeExpression, kQVNodeReturnTrue, kQVNodeReturnFalse,
                                    {{2, 1}, {5, 3}, {6, 8}, {7, 7}}}},
                                  1);
    mSelector->mBehavior->mNamedTrees["count on"] = kDataTestTree + 3;
    cJBAutoRefCount<cDataTestObject> object = NewObject();
    cIQVObject* const game = static_cast<cQVObject*>(object);
    int16_t temp0 = 0;
    EXPECT_TRUE(game->RunFunctionByName("count on", 41, temp0));
    EXPECT_EQ(temp0, 42);
    EXPECT_FALSE(game->RunFunctionByName("missing", 41, temp0));
    EXPECT_TRUE(game->RunPrivateTree(kDataTestTree + 3, {9, 8}));
    EXPECT_EQ(object->GetTemp(0), 10);
    EXPECT_EQ(object->GetDepth(), 1);
}

TEST_F(QVObjectData, ExpressionComputesComparesAndStores)
{
    // Left is temp 0 (or temp 7, whose range is 0..100); right a literal.
    struct sCase {
        const char* name;
        uint8_t op;
        int16_t leftTemp;
        int16_t left;
        int16_t right;
        int32_t result;
        int16_t error;
        int16_t stored;
    };
    const sCase cases[] = {
        {"wraps", 3, 0, 32767, 1, 1, 0, -32768},
        {"out of range", 3, 7, 100, 1, 0, 20, 100},
        {"clamped before arithmetic", 4, 7, 150, 10, 1, 0, 90},
        {"divides toward zero", 7, 0, -7, 2, 1, 0, -3},
        {"divide by zero", 7, 0, 5, 0, 0, 38, 5},
        {"remainder of magnitudes", 12, 0, -7, -3, 1, 0, 1},
        {"remainder by zero", 12, 0, -7, 0, 0, 38, -7},
        {"test flag 16", 8, 0, -32768, 16, 1, 0, -32768},
        {"test clear flag 16", 8, 0, 32767, 16, 0, 0, 32767},
        {"set flag 16", 9, 0, 0, 16, 1, 0, -32768},
        {"clear flag 16", 10, 0, -1, 16, 1, 0, 32767},
        {"test flag 0", 8, 0, 1, 0, 0, 13, 1},
        {"set flag 17", 9, 0, 1, 17, 0, 13, 1},
        {"clear flag 0", 10, 0, 1, 0, 0, 13, 1},
        {"abs of the lowest", 20, 0, 5, -32768, 1, 0, -32768},
        {"abs", 20, 0, 5, -9, 1, 0, 9},
        {"bad operator", 22, 0, 5, 1, 0, 1, 5},
        {"increment then less", 11, 0, 4, 6, 1, 0, 5},
        {"decrement then greater", 17, 0, 4, 3, 0, 0, 3},
        {"and", 13, 0, 6, 3, 1, 0, 2},
        {"or", 18, 0, 6, 3, 1, 0, 7},
        {"xor", 19, 0, 6, 3, 1, 0, 5},
        {"greater", 0, 0, 6, 3, 1, 0, 6},
        {"less or equal", 15, 0, 6, 3, 0, 0, 6},
        {"not equal", 16, 0, 6, 6, 0, 0, 6},
        {"less than 137 without the lot-level service", 1, 0, 137, 200, 1, 0, 137},
    };
    for (const sCase& row : cases) {
        cJBAutoRefCount<cDataTestObject> object = NewObject();
        object->SetTemp(row.leftTemp, row.left);
        int32_t result = -1;
        const int16_t error =
            DataTestThrown([&] { result = Expression(*object, ExpressionOperands(row.op, 8, row.leftTemp, 7, row.right)); });
        EXPECT_EQ(error, row.error) << row.name;
        if (row.error == 0) {
            EXPECT_EQ(result, row.result) << row.name;
        }
        EXPECT_EQ(object->GetTemp(row.leftTemp), row.stored) << row.name;
    }

    // The lot-level service's yes makes 137 never less.
    cJBAutoRefCount<cDataTestObject> object = NewObject();
    object->SetTemp(0, 137);
    object->mLotLevelAnswer = true;
    EXPECT_EQ(Expression(*object, ExpressionOperands(1, 8, 0, 7, 200)), kQVPrimFalse);
    object->SetTemp(0, 136);
    EXPECT_EQ(Expression(*object, ExpressionOperands(1, 8, 0, 7, 200)), kQVPrimTrue);
}

TEST_F(QVObjectData, ExpressionOnMotiveFloats)
{
    struct {
        uint8_t op;
        float motive;
        int16_t right;
        int32_t result;
        float after;
    } const cases[] = {
        {11, 49.6f, 51, 1, 50.6f},
        {11, 49.9f, 50, 0, 50.9f},
        {3, 90.0f, 30, 1, 100.0f},
        {4, -90.0f, 30, 1, -100.0f},
        {5, 0.0f, 12, 1, 12.0f},
        {17, 10.5f, 9, 0, 9.5f},
    };
    for (const auto& row : cases) {
        cJBAutoRefCount<cDataTestObject> object = NewObject();
        object->mPerson = true;
        object->mMotives[2] = row.motive;
        EXPECT_EQ(Expression(*object, ExpressionOperands(row.op, 14, 2, 7, row.right)), row.result) << int(row.op);
        EXPECT_FLOAT_EQ(object->mMotives[2], row.after) << int(row.op);
    }
    cJBAutoRefCount<cDataTestObject> object = NewObject();
    object->mPerson = true;
    // A damaged motive stays NaN and compares as 0.
    object->mMotives[2] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Expression(*object, ExpressionOperands(11, 14, 2, 7, 1)), kQVPrimTrue);
    EXPECT_TRUE(std::isnan(object->mMotives[2]));
    object->mMotives[2] = 1e30f;
    EXPECT_EQ(Expression(*object, ExpressionOperands(11, 14, 2, 7, 1)), kQVPrimFalse);
    // Bit operators need a 16-bit cell.
    EXPECT_EQ(DataTestThrown([&] { Expression(*object, ExpressionOperands(13, 14, 2, 7, 1)); }), 19);
}

TEST_F(QVObjectData, ExpressionUnderWriteProtection)
{
    cJBAutoRefCount<cDataTestObject> object = NewObject();
    object->GetTopFrame()->SetWriteProtect(1);
    object->SetAttribute(0, 5);
    // Comparisons read; stores into the object's data are refused.
    EXPECT_EQ(Expression(*object, ExpressionOperands(2, 0, 0, 7, 5)), kQVPrimTrue);
    EXPECT_EQ(DataTestThrown([&] { Expression(*object, ExpressionOperands(5, 0, 0, 7, 9)); }), 19);
    EXPECT_EQ(object->GetAttribute(0), 5);
    // The frame's own values stay writable.
    EXPECT_EQ(Expression(*object, ExpressionOperands(5, 8, 1, 7, 9)), kQVPrimTrue);
    EXPECT_EQ(object->GetTemp(1), 9);
}

TEST_F(QVObjectData, ExpressionCopiesThirtyTwoBitValues)
{
    cJBAutoRefCount<cDataTestObject> object = NewObject();
    object->SetTemp(4, 0x1234);
    object->SetTemp(5, 0x5678);
    EXPECT_EQ(Expression(*object, ExpressionOperands(21, 8, 0, 8, 4)), kQVPrimTrue);
    EXPECT_EQ(object->GetTemp(0), 0x1234);
    EXPECT_EQ(object->GetTemp(1), 0x5678);
    // The second element of the range-narrowed temp 7 is out of the array.
    EXPECT_EQ(DataTestThrown([&] { Expression(*object, ExpressionOperands(21, 8, 7, 8, 4)); }), 19);
    EXPECT_EQ(DataTestThrown([&] { Expression(*object, ExpressionOperands(21, 8, 0, 8, 7)); }), 120);
    EXPECT_EQ(DataTestThrown([&] { Expression(*object, ExpressionOperands(21, 8, 0, 7, 4)); }), 120);
}

TEST_F(QVObjectData, TreesRunExpressionsThroughTheDispatcher)
{
    // temp 0 := 5; temp 0 *= 3; data 41 := temp 0.
    mSelector->mBehavior->AddTree(kDataTestTree + 1,
                                  {{kQVOpcodeExpression, 1, kQVNodeReturnFalse, {{2, 5}, {5, 5}, {6, 8}, {7, 7}}},
                                   {kQVOpcodeExpression, 2, kQVNodeReturnFalse, {{2, 3}, {5, 6}, {6, 8}, {7, 7}}},
                                   {kQVOpcodeExpression, 3, kQVNodeReturnFalse, {{0, 41}, {5, 5}, {6, 3}, {7, 8}}},
                                   {kDataTestYieldOpcode, 3, 3}});
    cJBAutoRefCount<cDataTestObject> object(new cDataTestObject(mSelector, mModule));
    object->SetObjectID(1);
    object->StartTree(mSelector->mBehavior, kDataTestTree + 1, 1);
    object->Run(0, true, true);
    EXPECT_EQ(object->GetErrorCode(), 0);
    EXPECT_EQ(object->GetTemp(0), 15);
    EXPECT_EQ(object->GetObjectData(41), 15);
}

namespace {

constexpr uint32_t kDataTestGlobalNames = 0x7fd46cd0;

// CallNamedTree operands: flags, name index, mode.
XPrimParam NamedCallOperands(uint16_t flags, uint8_t nameIndex, uint8_t mode)
{
    XPrimParam operands;
    operands.SetWordAt(2, flags);
    operands.SetByte(4, nameIndex);
    operands.SetByte(5, mode);
    return operands;
}

class QVObjectNamedCall : public QVObjectData {
protected:
    void SetUp() override
    {
        QVObjectData::SetUp();
        mNames->Put(259, kQVCurrentLanguage, "wave \t ");
        mNames->Put(3, kQVCurrentLanguage, "nod");
        mGame->simulation->mResources[mNamesKey] = static_cast<cIQVStringSet*>(static_cast<cTestStringSet*>(mNames));
        // The called tree records its four arguments in temps 0 to 3 and
        // returns true.
        std::vector<sNode> nodes;
        for (uint8_t arg = 0; arg < 4; ++arg) {
            const uint16_t next = arg == 3 ? kQVNodeReturnTrue : static_cast<uint16_t>(arg + 1);
            nodes.push_back({kQVOpcodeExpression, next, kQVNodeReturnFalse, {{0, arg}, {2, arg}, {5, 5}, {6, 8}, {7, 9}}});
        }
        mSelector->mBehavior->AddTree(kDataTestTree + 2, nodes, 4);
        mSelector->mBehavior->mNamedTrees["wave"] = kDataTestTree + 2;
        mObject = NewObject();
        mObject->GetTopFrame()->SetStackObjectId(1);
    }
    void TearDown() override
    {
        mGame->simulation->mResources.erase(mNamesKey);
        mGame->globals->SetObjectFolder(nullptr);
    }

    int32_t Call(const XPrimParam& operands, cQVTreeStackElem* frame = nullptr)
    {
        XPrimParam copy(operands);
        return mObject->CallNamedTree(frame ? *frame : *mObject->GetTopFrame(), copy);
    }

    cYXPersistResourceKey mNamesKey{0x53545223, kDataTestGlobalNames, 303, 0};
    cJBAutoRefCount<cTestStringSet> mNames{new cTestStringSet()};
    cJBAutoRefCount<cDataTestObject> mObject;
};

} // namespace

TEST_F(QVObjectNamedCall, PushedTreeComesBackToTheCallingNode)
{
    // Flag 0x40 adds 256 to the index; the name's trailing blanks go.
    const XPrimParam operands = NamedCallOperands(0x01 | 0x40 | 0x20, 3, 2);
    mObject->GetTopFrame()->SetParams(2, std::vector<int16_t>{7, 8}.data());
    cQVTreeStackElem* const caller = mObject->GetTopFrame();
    EXPECT_EQ(Call(operands), kQVPrimContinue);
    EXPECT_EQ(mSelector->mBehavior->mAskedNames, std::vector<std::string>{"wave"});
    ASSERT_EQ(mObject->GetDepth(), 2);
    EXPECT_TRUE(caller->IsReentry());
    EXPECT_EQ(mObject->GetTopFrame()->GetStackObjectId(), 1);
    // Two parameters pass two and two zeros.
    for (int32_t arg = 0; arg < 4; ++arg) {
        EXPECT_EQ(mObject->GetTopFrame()->GetParam(arg), arg < 2 ? 7 + arg : 0) << arg;
    }
    mObject->SetLastTarget(kQVNodeReturnTrue);
    EXPECT_EQ(Call(operands, caller), kQVPrimTrue);
    mObject->SetLastTarget(kQVNodeReturnFalse);
    EXPECT_EQ(Call(operands, caller), kQVPrimFalse);
}

TEST_F(QVObjectNamedCall, CallerParametersPassAtMostFour)
{
    const int16_t params[6] = {1, 2, 3, 4, 5, 6};
    mObject->GetTopFrame()->SetParamCount(6);
    mObject->GetTopFrame()->SetParams(6, params);
    // Mode 0 runs the tree at once on this object.
    EXPECT_EQ(Call(NamedCallOperands(0x01 | 0x40 | 0x20, 3, 0)), kQVPrimTrue);
    EXPECT_EQ(mObject->GetDepth(), 1);
    for (int32_t temp = 0; temp < 4; ++temp) {
        EXPECT_EQ(mObject->GetTemp(temp), temp + 1) << temp;
    }
}

TEST_F(QVObjectNamedCall, ResolvedArgumentsAndMissingNamesOrTrees)
{
    XPrimParam operands = NamedCallOperands(0x01 | 0x40 | 0x10, 3, 0);
    // (literal 11), (temp 5), (literal -4).
    operands.SetByte(6, 7);
    operands.SetWordAt(7, 11);
    operands.SetByte(9, 8);
    operands.SetWordAt(10, 5);
    operands.SetByte(12, 7);
    operands.SetWordAt(13, static_cast<uint16_t>(-4));
    mObject->SetTemp(5, 21);
    EXPECT_EQ(Call(operands), kQVPrimTrue);
    EXPECT_EQ(mObject->GetTemp(0), 11);
    EXPECT_EQ(mObject->GetTemp(1), 21);
    EXPECT_EQ(mObject->GetTemp(2), -4);
    EXPECT_EQ(mObject->GetTemp(3), 0);

    // Entry 3 names a tree the behaviour lacks; entry 4 is empty.
    EXPECT_EQ(Call(NamedCallOperands(0x01, 3, 0)), kQVPrimFalse);
    EXPECT_EQ(Call(NamedCallOperands(0x01, 4, 0)), kQVPrimFalse);
    EXPECT_EQ(DataTestThrown([&] { Call(NamedCallOperands(0x01 | 0x40, 3, 4)); }), 44);
    mObject->GetTopFrame()->SetStackObjectId(9);
    EXPECT_EQ(DataTestThrown([&] { Call(NamedCallOperands(0x01 | 0x40, 3, 2)); }), 21);
}

TEST_F(QVObjectNamedCall, GuidModeFindsTheKindFromTwoTemps)
{
    cJBAutoRefCount<cDataTestFolder> folder(new cDataTestFolder());
    mGame->globals->SetObjectFolder(static_cast<cIQVObjectFolder*>(folder));
    mObject->SetTemp(0, 0x1234);
    mObject->SetTemp(1, 0x5678);
    EXPECT_EQ(DataTestThrown([&] { Call(NamedCallOperands(0x01 | 0x40, 3, 3)); }), 122);
    EXPECT_EQ(folder->mAsked, std::vector<uint32_t>{0x56781234});

    folder->mKinds[0x56781234] = mSelector;
    EXPECT_EQ(Call(NamedCallOperands(0x01 | 0x40, 3, 3)), kQVPrimContinue);
    EXPECT_TRUE(mSelector->mKept);
    EXPECT_EQ(mObject->GetDepth(), 2);
    EXPECT_EQ(mModule->mRefreshed, std::vector<int16_t>{1});
}

TEST_F(QVObjectNamedCall, RunTreeWithTempsCanKeepTheTemps)
{
    int16_t args[256] = {5, 6, 7, 8};
    for (const bool keep : {false, true}) {
        mObject->SetTemp(0, 0);
        EXPECT_TRUE(mObject->RunTreeWithTemps(mSelector->mBehavior, 1, kDataTestTree + 2, args, 0, 0, keep));
        EXPECT_EQ(mObject->GetTemp(0), keep ? 0 : 5) << keep;
    }
}
