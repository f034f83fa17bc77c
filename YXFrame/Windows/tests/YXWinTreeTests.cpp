#include "YXFrame/Windows/tests/WinTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class WinTree : public ::testing::Test {
protected:
    // The manager stops while the windows' trace still exists.
    void TearDown() override { manager->Shutdown(); }

    cJBAutoRefCount<cTraceWin> Make(const std::string& name)
    {
        return cJBAutoRefCount<cTraceWin>(new cTraceWin(manager, name, &trace));
    }

    // The children's names, front first.
    static std::vector<std::string> Order(cYXWin* window)
    {
        std::vector<std::string> names;
        sYXWinChildList* const list = window->LockChildList();
        for (cIYXWin* const child : list->children) {
            names.push_back(cTraceWin::NameOf(child));
        }
        window->UnlockChildList(list);
        return names;
    }

    cJBAutoRefCount<cYXWinMgrW32> manager{new cYXWinMgrW32()};
    std::vector<std::string> trace;
};

// Counts its destructions; its destructor takes and drops a reference.
class cRefDuringDestroyWin : public cYXWin {
public:
    cRefDuringDestroyWin(cIYXWinMgr* manager, int* destructions)
        : cYXWin(manager, nullptr), mDestructions(destructions)
    {
    }
    ~cRefDuringDestroyWin() override
    {
        ++*mDestructions;
        AddRef();
        Release();
    }

private:
    int* mDestructions;
};

class cRecordingProc : public cJBUnknownT<cJBCountPlain, cIYXWinProc> {
public:
    cRecordingProc(std::string name, std::vector<std::string>* trace) : mName(std::move(name)), mTrace(trace) {}
    bool DoWinProcMessage(cIYXWin*, cYXWinMessage* message) override
    {
        mTrace->push_back(mName + " " + std::to_string(message->type));
        if (onMessage) {
            onMessage();
        }
        return consumes;
    }
    bool consumes = false;
    std::function<void()> onMessage;

private:
    std::string mName;
    std::vector<std::string>* mTrace;
};

// Refuses to start.
class cFailingInitWin : public cTraceWin {
public:
    using cTraceWin::cTraceWin;
    bool Init() override { return false; }
};

// Accepts windows whose trace name starts with a given letter.
class cNameFilter : public cIYXWinFilter {
public:
    explicit cNameFilter(char letter) : mLetter(letter) {}
    bool Accept(cIYXWin* window) override { return cTraceWin::NameOf(window)[0] == mLetter; }

private:
    char mLetter;
};

} // namespace

TEST_F(WinTree, NewWindowsAreRegisteredVisibleEnabledAndSerialFromOne)
{
    const auto first = Make("A");
    const auto second = Make("B");
    EXPECT_TRUE(first->IsFlagSet(winflag_visible | winflag_enabled | winflag_moveable | winflag_sortable |
                                 winflag_acceptfocus));
    EXPECT_FALSE(first->IsFlagSet(~0x8903u));
    EXPECT_EQ(1u, first->GetSerial());
    EXPECT_EQ(2u, second->GetSerial());
    EXPECT_TRUE(manager->IsWinValid(first));

    // A second registration is refused and keeps the serial.
    EXPECT_FALSE(manager->RegisterWin(first));
    EXPECT_EQ(1u, first->GetSerial());
    EXPECT_FALSE(manager->RegisterWin(nullptr));
}

TEST_F(WinTree, AnswersItsThreeInterfaceIds)
{
    const auto window = Make("A");
    for (const uint32_t iid : {kIID_cIYXUnknown, kIID_cIYXWin, kIID_cIYXMessageTarget}) {
        void* face = nullptr;
        ASSERT_TRUE(window->QueryInterface(iid, &face)) << std::hex << iid;
        EXPECT_EQ(static_cast<cIYXWin*>(window), static_cast<cIYXWin*>(static_cast<cIYXMessageTarget*>(face)));
        window->Release();
    }
    void* none = nullptr;
    EXPECT_FALSE(window->QueryInterface(kIID_cIYXWinMgr, &none));
}

TEST_F(WinTree, LastReleaseDeletesOnceEvenWhenTheDestructorCounts)
{
    int destructions = 0;
    // Never held: the count is 0 when it is released.
    cRefDuringDestroyWin* const window = new cRefDuringDestroyWin(manager, &destructions);
    EXPECT_EQ(0u, window->Release());
    EXPECT_EQ(1, destructions);
    EXPECT_FALSE(manager->IsWinValid(window));
}

TEST_F(WinTree, AddChildPutsItInFrontAndMakesTheParentItsOwner)
{
    const auto parent = Make("P");
    const auto first = Make("S");
    const auto second = Make("D");
    ASSERT_TRUE(parent->AddChild(first));
    ASSERT_TRUE(parent->AddChild(second));
    EXPECT_EQ((std::vector<std::string>{"D", "S"}), Order(parent));
    EXPECT_EQ(static_cast<cIYXWin*>(parent), first->GetParentWin());
    EXPECT_EQ(static_cast<cIYXWin*>(parent), first->GetOwnerWin());
    EXPECT_TRUE(first->IsInitialized());

    // Refused: a child twice, an unregistered window.
    EXPECT_FALSE(parent->AddChild(first));
    const cJBAutoRefCount<cTraceWin> stray(new cTraceWin(nullptr, "X", &trace));
    EXPECT_FALSE(parent->AddChild(stray));
    EXPECT_EQ(2u, parent->GetChildCount());
}

TEST_F(WinTree, OwnerFollowsTheParentOnlyWhenTheParentWasTheOwner)
{
    const auto oldParent = Make("A");
    const auto newParent = Make("B");
    const auto owner = Make("O");
    const auto owned = Make("C1");
    const auto plain = Make("C2");
    owned->SetOwnerWin(owner);
    ASSERT_TRUE(oldParent->AddChild(owned));
    ASSERT_TRUE(oldParent->AddChild(plain));
    EXPECT_EQ(static_cast<cIYXWin*>(owner), owned->GetOwnerWin());

    ASSERT_TRUE(newParent->AddChild(owned));
    ASSERT_TRUE(newParent->AddChild(plain));
    EXPECT_EQ(static_cast<cIYXWin*>(owner), owned->GetOwnerWin());
    EXPECT_EQ(static_cast<cIYXWin*>(newParent), plain->GetOwnerWin());
    EXPECT_EQ(0u, oldParent->GetChildCount());
    EXPECT_EQ((std::vector<std::string>{"C2", "C1"}), Order(newParent));
}

TEST_F(WinTree, AWalkFinishesOnItsOwnListAndFreesItWhenDone)
{
    const auto parent = Make("P");
    ASSERT_TRUE(parent->AddChild(Make("A")));
    bool addedDestroyed = false;
    sYXWinChildList* const walk = parent->LockChildList();
    {
        const auto added = Make("B");
        added->destroyed = &addedDestroyed;
        ASSERT_TRUE(parent->AddChild(added));
    }
    std::vector<std::string> seen;
    for (cIYXWin* const child : walk->children) {
        seen.push_back(cTraceWin::NameOf(child));
    }
    parent->UnlockChildList(walk);
    EXPECT_EQ((std::vector<std::string>{"A"}), seen);
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), Order(parent));

    // A child removed during a walk stays alive until the walk ends.
    cIYXWin* const removed = parent->GetChildByID(0);
    sYXWinChildList* const second = parent->LockChildList();
    ASSERT_TRUE(parent->RemoveChild(removed));
    EXPECT_FALSE(addedDestroyed);
    EXPECT_EQ(1u, parent->GetChildCount());
    parent->UnlockChildList(second);
    EXPECT_TRUE(addedDestroyed);
}

TEST_F(WinTree, ZOrderOperations)
{
    const auto root = Make("R");
    const auto parent = Make("P");
    const auto other = Make("Q");
    ASSERT_TRUE(root->AddChild(parent));
    ASSERT_TRUE(root->AddChild(other));
    const auto a = Make("A");
    const auto b = Make("B");
    const auto c = Make("C");
    for (cTraceWin* const child : {static_cast<cTraceWin*>(a), static_cast<cTraceWin*>(b),
                                   static_cast<cTraceWin*>(c)}) {
        ASSERT_TRUE(parent->AddChild(child));
    }
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), Order(parent));
    EXPECT_EQ((std::vector<std::string>{"Q", "P"}), Order(root));

    // Not sortable: refused, yet the parent has come to the front of its
    // own parent.
    a->SetFlag(winflag_sortable, false);
    EXPECT_FALSE(parent->BringChildToFront(a));
    EXPECT_EQ((std::vector<std::string>{"P", "Q"}), Order(root));
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), Order(parent));
    EXPECT_FALSE(parent->SendChildToBack(a));

    EXPECT_TRUE(parent->MoveChildForward(c));
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), Order(parent));
    EXPECT_TRUE(parent->MoveChildForward(a));
    EXPECT_EQ((std::vector<std::string>{"C", "A", "B"}), Order(parent));
    EXPECT_FALSE(parent->MoveChildForward(other));
    EXPECT_TRUE(parent->MoveChildBackward(c));
    EXPECT_EQ((std::vector<std::string>{"A", "C", "B"}), Order(parent));
    EXPECT_TRUE(b->BringToFront());
    EXPECT_EQ((std::vector<std::string>{"B", "A", "C"}), Order(parent));
    EXPECT_TRUE(b->SendToBack());
    EXPECT_EQ((std::vector<std::string>{"A", "C", "B"}), Order(parent));
    EXPECT_TRUE(b->MoveRelativeTo(a, true));
    EXPECT_EQ((std::vector<std::string>{"B", "A", "C"}), Order(parent));
    EXPECT_TRUE(parent->MoveChildRelativeTo(b, c, false));
    EXPECT_EQ((std::vector<std::string>{"A", "C", "B"}), Order(parent));
    EXPECT_FALSE(root->BringToFront());
}

TEST_F(WinTree, LookupsPreferDescendantsAndCount)
{
    const auto root = Make("R");
    const auto child = Make("C");
    const auto grandchild = Make("G");
    root->SetID(7);
    child->SetID(3);
    grandchild->SetID(7);
    ASSERT_TRUE(root->AddChild(child));
    ASSERT_TRUE(child->AddChild(grandchild));

    EXPECT_EQ(static_cast<cIYXWin*>(grandchild), root->GetDescendantByID(7));
    EXPECT_EQ(nullptr, root->GetChildByID(7));
    EXPECT_EQ(static_cast<cIYXWin*>(child), root->GetChildByID(3));
    EXPECT_TRUE(root->HasChildWithID(3));
    EXPECT_EQ(2u, root->GetDescendantCount());
    EXPECT_EQ(2u, root->GetDescendantCountByID(7));
    EXPECT_TRUE(grandchild->IsDescendantOf(root));
    EXPECT_TRUE(root->IsAncestorOf(grandchild));
    EXPECT_FALSE(root->IsDescendantOf(grandchild));

    void* found = nullptr;
    ASSERT_TRUE(root->GetDescendantAsByID(3, kIID_cIYXWin, &found));
    EXPECT_EQ(static_cast<cIYXWin*>(child), static_cast<cIYXWin*>(found));
    child->Release();
    EXPECT_FALSE(root->GetChildAsByID(99, kIID_cIYXWin, &found));

    grandchild->SetHotKey(grandchild->MakeHotKey('K', kWinModControl));
    EXPECT_EQ(0x0002004bu, grandchild->GetHotKey());
    EXPECT_EQ(static_cast<cIYXWin*>(grandchild), child->GetChildByHotKey('K', kWinModControl));
    EXPECT_EQ(nullptr, child->GetChildByHotKey('K', 0));
}

TEST_F(WinTree, CombinedFlagMasksRunNoSideEffects)
{
    const auto owner = Make("O");
    const auto window = Make("W");
    window->SetOwnerWin(owner);
    manager->SetFocusWin(window);
    window->SetFlag(winflag_visible | winflag_enabled, false);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(window->IsEnabled());
    EXPECT_EQ(static_cast<cIYXWin*>(window), manager->GetFocusWin());

    // Hidden alone, it hands the focus to its owner.
    window->Show(true);
    window->Hide();
    EXPECT_EQ(static_cast<cIYXWin*>(owner), manager->GetFocusWin());
}

TEST_F(WinTree, HidingKeepsTheFocusWhenTheOwnerIsNotRegistered)
{
    const cJBAutoRefCount<cTraceWin> stray(new cTraceWin(nullptr, "X", &trace));
    const auto window = Make("W");
    window->SetOwnerWin(stray);
    manager->SetFocusWin(window);
    window->Hide();
    EXPECT_EQ(static_cast<cIYXWin*>(window), manager->GetFocusWin());
}

TEST_F(WinTree, DisablingReleasesTheCaptureAndTheFocus)
{
    const auto owner = Make("O");
    const auto window = Make("W");
    window->SetOwnerWin(owner);
    manager->SetFocusWin(window);
    window->SetCapture();
    window->SetFlag(winflag_enabled, false);
    EXPECT_EQ(nullptr, manager->GetCaptureWin());
    EXPECT_EQ(static_cast<cIYXWin*>(owner), manager->GetFocusWin());
}

TEST_F(WinTree, RemovingAnUnregisteredChildLeavesItsCount)
{
    const auto parent = Make("P");
    const auto child = Make("C");
    ASSERT_TRUE(parent->AddChild(child));
    const uint32_t held = child->AddRef() - 1;
    child->Release();
    ASSERT_TRUE(manager->UnregisterWin(child));
    EXPECT_TRUE(parent->RemoveChild(child));
    EXPECT_EQ(0u, parent->GetChildCount());
    EXPECT_EQ(held + 1, child->AddRef());
    child->Release();
    // The list's reference was left with the child: give it back.
    child->Release();
    EXPECT_FALSE(parent->RemoveChild(child));
}

TEST_F(WinTree, DestroyChildShutsDownRemovesAndDeletes)
{
    const auto parent = Make("P");
    bool destroyed = false;
    {
        const auto child = Make("C");
        child->destroyed = &destroyed;
        ASSERT_TRUE(parent->AddChild(child));
    }
    cIYXWin* const child = parent->GetChildByID(0);
    EXPECT_TRUE(parent->DestroyChild(child));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(0u, parent->GetChildCount());
}

TEST_F(WinTree, AttachmentsAreCountedAndEnumeratedByKey)
{
    const auto window = Make("W");
    const auto first = Make("A");
    const auto second = Make("B");
    const uint32_t before = first->AddRef() - 1;
    first->Release();
    ASSERT_TRUE(window->SetAttachment(20, static_cast<cIYXWin*>(first)));
    ASSERT_TRUE(window->SetAttachment(10, static_cast<cIYXWin*>(second)));
    EXPECT_EQ(before + 2, first->AddRef());
    first->Release();

    std::vector<uint32_t> keys;
    window->EnumAttachments(
        [](cIYXWin*, uint32_t key, cIYXUnknown*, void* context) {
            static_cast<std::vector<uint32_t>*>(context)->push_back(key);
            return true;
        },
        &keys);
    EXPECT_EQ((std::vector<uint32_t>{10, 20}), keys);

    ASSERT_TRUE(window->SetAttachment(20, static_cast<cIYXWin*>(second)));
    EXPECT_EQ(before + 1, first->AddRef());
    first->Release();
    ASSERT_TRUE(window->SetAttachment(20, nullptr));
    cIYXUnknown* out = nullptr;
    EXPECT_FALSE(window->GetAttachment(20, &out));
    ASSERT_TRUE(window->GetAttachment(10, &out));
    out->Release();
}

TEST_F(WinTree, ProceduresSeeMessagesFirstAndLeaveOnlyAfterTheDispatch)
{
    const auto window = Make("W");
    const cJBAutoRefCount<cRecordingProc> first(new cRecordingProc("first", &trace));
    const cJBAutoRefCount<cRecordingProc> second(new cRecordingProc("second", &trace));
    const cJBAutoRefCount<cRecordingProc> late(new cRecordingProc("late", &trace));
    window->AddWinProc(first);
    window->AddWinProc(second);
    // The first removes the second and adds a third while it is called.
    first->onMessage = [&] {
        window->RemoveWinProc(second);
        window->AddWinProc(late);
        first->onMessage = nullptr;
    };
    cYXWinMessage message(kWinMsgCommand, 1, 2, 0);
    EXPECT_FALSE(window->DoMessage(&message));
    EXPECT_EQ((std::vector<std::string>{"first 3", "second 3", "late 3", "W Command 1 2"}), trace);

    // The removed procedure is still asked until the window paints.
    trace.clear();
    late->consumes = true;
    EXPECT_TRUE(window->DoMessage(&message));
    EXPECT_EQ((std::vector<std::string>{"first 3", "second 3", "late 3"}), trace);
    EXPECT_FALSE(window->RemoveWinProc(nullptr));

    // Outside a dispatch removal is at once; Shutdown drops every one.
    EXPECT_TRUE(window->RemoveWinProc(first));
    EXPECT_FALSE(window->RemoveWinProc(first));
    window->Init();
    window->Shutdown();
    trace.clear();
    window->DoMessage(&message);
    EXPECT_EQ((std::vector<std::string>{"W Command 1 2"}), trace);
}

TEST_F(WinTree, AChildThatFailsToStartIsNotAdded)
{
    const auto parent = Make("P");
    const cJBAutoRefCount<cFailingInitWin> child(new cFailingInitWin(manager, "F", &trace));
    EXPECT_FALSE(parent->AddChild(child));
    EXPECT_EQ(nullptr, child->GetParentWin());
    EXPECT_EQ(0u, parent->GetChildCount());
}

TEST_F(WinTree, EnumChildrenVisitsEveryChildThatHasTheInterface)
{
    const auto parent = Make("P");
    ASSERT_TRUE(parent->AddChild(Make("A")));
    ASSERT_TRUE(parent->AddChild(Make("B")));
    struct sVisits {
        std::vector<std::string> names;
        bool answer;
    } visits{{}, true};
    const tYXEnumChildrenCallback callback = [](cIYXWin*, uint32_t, void* child, void* context) {
        sVisits* const out = static_cast<sVisits*>(context);
        out->names.push_back(cTraceWin::NameOf(static_cast<cIYXWin*>(child)));
        return out->answer;
    };
    EXPECT_TRUE(parent->EnumChildren(kIID_cIYXWin, callback, &visits));
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), visits.names);
    // Every child is visited even when the callback says false.
    visits = {{}, false};
    EXPECT_FALSE(parent->EnumChildren(kIID_cIYXWin, callback, &visits));
    EXPECT_EQ(2u, visits.names.size());
    // Children without the interface are skipped.
    visits = {{}, true};
    EXPECT_TRUE(parent->EnumChildren(kIID_cIYXWinMgr, callback, &visits));
    EXPECT_TRUE(visits.names.empty());
    EXPECT_FALSE(parent->EnumChildren(kIID_cIYXWin, nullptr, nullptr));
}

TEST_F(WinTree, FilterLookupsAndVisibilityInTheTree)
{
    const auto root = Make("R");
    const auto child = Make("A");
    const auto grandchild = Make("B");
    ASSERT_TRUE(root->AddChild(child));
    ASSERT_TRUE(child->AddChild(grandchild));
    cNameFilter byB('B');
    cNameFilter byR('R');
    EXPECT_EQ(static_cast<cIYXWin*>(grandchild), root->GetDescendantByFilter(&byB));
    EXPECT_EQ(nullptr, root->GetChildByFilter(&byB));
    EXPECT_EQ(static_cast<cIYXWin*>(root), root->GetDescendantByFilter(&byR));
    EXPECT_EQ(1u, root->GetDescendantCountByFilter(&byR));
    EXPECT_EQ(0u, root->GetChildCountByFilter(&byR));

    EXPECT_TRUE(grandchild->IsShownInTree());
    child->Hide();
    EXPECT_TRUE(grandchild->IsVisible());
    EXPECT_FALSE(grandchild->IsShownInTree());
}
