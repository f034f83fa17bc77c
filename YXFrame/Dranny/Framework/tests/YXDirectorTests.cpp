// Module directors: the class table and its two kinds of factory, the child
// directors asked before the own table, attachment of whole subtrees, and the
// director's count, which never deletes.

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kIID_Marker = 0x0B0B0001;

// An object that answers kIID_Marker with the number of the factory that made
// it, and notes its destruction.
class cMarkedObject : public cJBUnknown {
public:
    explicit cMarkedObject(uint32_t maker) : mMaker(maker) {}
    ~cMarkedObject() override { ++sDestroyed; }

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid != kIID_Marker) {
            return cJBUnknown::QueryInterface(iid, out);
        }
        *out = static_cast<cIYXUnknown*>(this);
        AddRef();
        return true;
    }

    static uint32_t MakerOf(void* answer)
    {
        auto* const object = static_cast<cMarkedObject*>(static_cast<cJBUnknown*>(static_cast<cIYXUnknown*>(answer)));
        const uint32_t maker = object->mMaker;
        object->Release();
        return maker;
    }

    static int sDestroyed;
    uint32_t mMaker;
};
int cMarkedObject::sDestroyed = 0;

cIYXUnknown* MakeA()
{
    return new cMarkedObject(1);
}

cIYXUnknown* MakeB()
{
    return new cMarkedObject(2);
}

uint32_t gAskedInterface = 0;

bool MakeWithInterface(uint32_t iid, void** out)
{
    gAskedInterface = iid;
    auto* const object = new cMarkedObject(3);
    object->AddRef();
    const bool answered = object->QueryInterface(iid, out);
    object->Release();
    return answered;
}

class cTestDirector : public cJBCOMDllDirector {
public:
    uint32_t GetDirectorID() override { return 0x7E57D1; }
};

void* const kUntouched = reinterpret_cast<void*>(0x5A5A);

} // namespace

TEST(Director, FreshDirectorIsEmpty)
{
    cTestDirector director;
    cJBString path("not empty");
    EXPECT_TRUE(director.GetLibraryPath(path));
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(0u, director.ClassCount());
    EXPECT_EQ(0u, director.RefCount());
    EXPECT_EQ(nullptr, director.GetCOM());
    EXPECT_EQ(nullptr, director.GetFrameWork());
    EXPECT_TRUE(director.Children().empty());
    EXPECT_EQ(0u, director.ReservedValue());
    EXPECT_TRUE(director.ReservedQuery());
}

TEST(Director, FirstRegistrationOfAClassIdWins)
{
    cTestDirector director;
    director.AddCls(5, MakeA);
    director.AddCls(5, MakeB);
    director.AddClsWithInterface(5, MakeWithInterface);
    EXPECT_EQ(1u, director.ClassCount());
    void* out = nullptr;
    ASSERT_TRUE(director.GetClassObject(5, kIID_Marker, &out));
    EXPECT_EQ(1u, cMarkedObject::MakerOf(out));
}

TEST(Director, InterfaceFactoryReceivesTheInterfaceAskedFor)
{
    cTestDirector director;
    director.AddClsWithInterface(6, MakeWithInterface);
    director.AddCls(6, MakeA);
    void* out = nullptr;
    ASSERT_TRUE(director.GetClassObject(6, kIID_Marker, &out));
    EXPECT_EQ(kIID_Marker, gAskedInterface);
    EXPECT_EQ(3u, cMarkedObject::MakerOf(out));
}

TEST(Director, RefusedInterfaceDestroysTheNewObjectAndLeavesOutAlone)
{
    cTestDirector director;
    director.AddCls(5, MakeA);
    const int destroyedBefore = cMarkedObject::sDestroyed;
    void* out = kUntouched;
    EXPECT_FALSE(director.GetClassObject(5, 0x12345678, &out));
    EXPECT_EQ(kUntouched, out);
    EXPECT_EQ(destroyedBefore + 1, cMarkedObject::sDestroyed);
    EXPECT_FALSE(director.GetClassObject(99, kIID_Marker, &out));
    EXPECT_EQ(kUntouched, out);
}

TEST(Director, ChildrenAreAskedBeforeTheOwnTable)
{
    cTestDirector parent;
    cTestDirector child;
    parent.AddCls(5, MakeB);
    child.AddCls(5, MakeA);
    parent.AddDirector(&child);
    void* out = nullptr;
    ASSERT_TRUE(parent.GetClassObject(5, kIID_Marker, &out));
    EXPECT_EQ(1u, cMarkedObject::MakerOf(out));
}

TEST(Director, ChildWhoseObjectRefusesLetsTheSearchGoOn)
{
    cTestDirector parent;
    cTestDirector child;
    parent.AddClsWithInterface(5, MakeWithInterface);
    child.AddClsWithInterface(5, [](uint32_t, void**) { return false; });
    parent.AddDirector(&child);
    void* out = nullptr;
    ASSERT_TRUE(parent.GetClassObject(5, kIID_Marker, &out));
    EXPECT_EQ(3u, cMarkedObject::MakerOf(out));
}

TEST(Director, AttachingCopiesTheWholeSubtreeMembersBeforeTheirRoot)
{
    cTestDirector parent;
    cTestDirector child;
    cTestDirector grandchild;
    cTestDirector greatGrandchild;
    greatGrandchild.AddCls(40, MakeA);
    grandchild.AddCls(30, MakeA);
    child.AddCls(20, MakeA);
    parent.AddCls(10, MakeA);
    grandchild.AddDirector(&greatGrandchild);
    child.AddDirector(&grandchild);
    parent.AddDirector(&child);

    const std::vector<cJBCOMDllDirector*> expectedChild = {&greatGrandchild, &grandchild};
    EXPECT_EQ(expectedChild, child.Children());
    // The grandchild's list is attached again with it, so the deepest
    // director appears twice; the first occurrence wins every lookup.
    const std::vector<cJBCOMDllDirector*> expectedParent = {&greatGrandchild, &greatGrandchild, &grandchild, &child};
    EXPECT_EQ(expectedParent, parent.Children());

    void* out = nullptr;
    ASSERT_TRUE(parent.GetClassObject(40, kIID_Marker, &out));
    cMarkedObject::MakerOf(out);

    std::vector<uint32_t> reported;
    parent.EnumClassObjects(
        [](uint32_t classId, uint32_t version, void* context) {
            EXPECT_EQ(0u, version);
            static_cast<std::vector<uint32_t>*>(context)->push_back(classId);
            return true;
        },
        &reported);
    // Every director reports its children's classes before its own, so the
    // deeper classes come once for each list they stand in.
    const std::vector<uint32_t> expectedIds = {40, 40, 40, 30, 40, 40, 30, 20, 10};
    EXPECT_EQ(expectedIds, reported);
}

TEST(Director, InitializeComStoresTheRegistryAndPassesItDown)
{
    cYXCOM registry;
    cTestDirector parent;
    cTestDirector child;
    EXPECT_FALSE(parent.InitializeCOM(nullptr, cJBString("lost")));
    cJBString path;
    parent.GetLibraryPath(path);
    EXPECT_TRUE(path.IsEmpty());

    parent.AddDirector(&child);
    ASSERT_TRUE(parent.InitializeCOM(&registry, cJBString("C:\\Games\\Quillmoor.exe")));
    EXPECT_EQ(&registry, parent.GetCOM());
    EXPECT_EQ(&registry, child.GetCOM());
    child.GetLibraryPath(path);
    EXPECT_STREQ("C:\\Games\\Quillmoor.exe", path.ToChar());

    // A director attached later gets the parent's registry and path.
    cTestDirector late;
    parent.AddDirector(&late);
    EXPECT_EQ(&registry, late.GetCOM());
    late.GetLibraryPath(path);
    EXPECT_STREQ("C:\\Games\\Quillmoor.exe", path.ToChar());
}

TEST(Director, CountNeverDeletesAndViewsShareIt)
{
    cTestDirector director;
    EXPECT_EQ(0u, director.Release());
    EXPECT_EQ(0u, director.RemoveRef());
    void* out = nullptr;
    ASSERT_TRUE(director.QueryInterface(kIID_cIYXFrameWorkHooks, &out));
    auto* const hooks = static_cast<cIYXFrameWorkHooks*>(out);
    EXPECT_EQ(1u, director.RefCount());
    EXPECT_TRUE(hooks->PreFrameWorkInit());
    EXPECT_TRUE(hooks->AbortiveQuit());
    EXPECT_EQ(0u, hooks->Release());
    ASSERT_TRUE(director.QueryInterface(kIID_cIYXCOMDirector, &out));
    EXPECT_EQ(static_cast<cIYXCOMDirector*>(&director), out);
    ASSERT_TRUE(director.QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_EQ(2u, director.RefCount());
    EXPECT_FALSE(director.QueryInterface(0x12345678, &out));
    director.AddCls(5, MakeA);
    ASSERT_TRUE(director.GetClassObject(5, kIID_Marker, &out));
    cMarkedObject::MakerOf(out);
}

TEST(Director, ReferencedDirectorCannotBeUnloaded)
{
    struct {
        uint32_t ownReferences;
        uint32_t childReferences;
        bool canUnload;
    } const cases[] = {
        {0, 0, true},
        {1, 0, false},
        {0, 1, false},
        {2, 1, false},
    };
    for (const auto& entry : cases) {
        cTestDirector parent;
        cTestDirector child;
        parent.AddDirector(&child);
        for (uint32_t i = 0; i < entry.ownReferences; ++i) {
            parent.AddRef();
        }
        for (uint32_t i = 0; i < entry.childReferences; ++i) {
            child.AddRef();
        }
        EXPECT_EQ(entry.canUnload, parent.CanUnloadNow()) << entry.ownReferences << " " << entry.childReferences;
    }
}

TEST(Director, RootDirectorHasItsIdAndNoClasses)
{
    cYXCOMDirector* const root = YXRootCOMDirector();
    EXPECT_EQ(root, YXRootCOMDirector());
    EXPECT_EQ(0xa3cad79au, root->GetDirectorID());
    EXPECT_EQ(0u, root->ClassCount());
    // No framework in this process: the root has none to take.
    EXPECT_FALSE(root->TakeGlobalFrameWork());
    EXPECT_EQ(0x445FABBBu, GetCanvasClassID());
}
