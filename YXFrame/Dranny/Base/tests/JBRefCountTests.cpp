#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kIID_Probe = 0x7e570001;

// Counts its own destruction and answers one extra interface id.
class cProbe : public cJBUnknown {
public:
    explicit cProbe(int* destroyed = nullptr) : mDestroyed(destroyed) {}
    ~cProbe() override
    {
        if (mDestroyed) {
            ++*mDestroyed;
        }
    }

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid == kIID_Probe) {
            *out = this;
            AddRef();
            return true;
        }
        return cJBUnknown::QueryInterface(iid, out);
    }

private:
    int* mDestroyed;
};

class cProbeMT : public cJBUnknownMT {
public:
    explicit cProbeMT(std::atomic<int>* destroyed) : mDestroyed(destroyed) {}
    ~cProbeMT() override { ++*mDestroyed; }

private:
    std::atomic<int>* mDestroyed;
};

class cPlainProbe : public cJBRefCount {
public:
    explicit cPlainProbe(int* destroyed) : mDestroyed(destroyed) {}
    ~cPlainProbe() override { ++*mDestroyed; }

private:
    int* mDestroyed;
};

class cPlainProbeMT : public cJBRefCountMT {
public:
    explicit cPlainProbeMT(int* destroyed) : mDestroyed(destroyed) {}
    ~cPlainProbeMT() override { ++*mDestroyed; }

private:
    int* mDestroyed;
};

// An object that owns the only reference to another one.
class cOwner : public cJBUnknown {
public:
    cJBAutoRefCount<cProbe> mOwned;
};

} // namespace

// ---- The counting bases ----------------------------------------------------------

TEST(JBRefCount, NewObjectStartsAtZeroAndOneReleaseDestroysIt)
{
    int destroyed = 0;
    cProbe* const probe = new cProbe(&destroyed);
    EXPECT_EQ(probe->RefCount(), 0u);
    EXPECT_EQ(probe->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(JBRefCount, ReleaseDestroysOnlyWhenTheCountIsOneOrLess)
{
    int destroyed = 0;
    cProbe* const probe = new cProbe(&destroyed);
    EXPECT_EQ(probe->AddRef(), 1u);
    EXPECT_EQ(probe->AddRef(), 2u);
    EXPECT_EQ(probe->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(probe->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(JBRefCount, PlainCountFollowsTheSameRule)
{
    int destroyed = 0;
    cPlainProbe* const fresh = new cPlainProbe(&destroyed);
    EXPECT_EQ(fresh->Release(), 0u);
    EXPECT_EQ(destroyed, 1);

    cPlainProbe* const held = new cPlainProbe(&destroyed);
    held->AddRef();
    held->AddRef();
    EXPECT_EQ(held->Release(), 1u);
    EXPECT_EQ(held->RefCount(), 1u);
    EXPECT_EQ(held->Release(), 0u);
    EXPECT_EQ(destroyed, 2);
}

TEST(JBRefCount, RemoveRefNeverDestroys)
{
    int destroyed = 0;
    cProbe* const probe = new cProbe(&destroyed);
    EXPECT_EQ(probe->RemoveRef(), 0u);
    EXPECT_EQ(probe->RefCount(), 0u);
    probe->AddRef();
    EXPECT_EQ(probe->RemoveRef(), 0u);
    EXPECT_EQ(destroyed, 0);
    probe->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(JBRefCount, CopyOfACountedObjectIsANewObject)
{
    cProbe original;
    original.AddRef();
    original.AddRef();
    const cProbe copy(original);
    EXPECT_EQ(copy.RefCount(), 0u);
    cProbe target;
    target.AddRef();
    target = original;
    EXPECT_EQ(target.RefCount(), 1u);
}

TEST(JBRefCount, QueryInterfaceAnswersOnlyTheRoot)
{
    int destroyed = 0;
    cJBAutoRefCount<cProbe> probe(new cProbe(&destroyed));

    void* out = &destroyed;
    EXPECT_FALSE(probe->cJBUnknown::QueryInterface(2, &out));
    EXPECT_EQ(out, &destroyed);

    ASSERT_TRUE(probe->QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_EQ(out, static_cast<cIYXUnknown*>(probe));
    EXPECT_EQ(probe->RefCount(), 2u);
    static_cast<cIYXUnknown*>(out)->Release();
}

TEST(JBRefCountMT, OneReleaseDestroysAFreshObject)
{
    int destroyed = 0;
    cPlainProbeMT* const probe = new cPlainProbeMT(&destroyed);
    EXPECT_EQ(probe->AddRef(), 1u);
    EXPECT_EQ(probe->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(JBRefCountMT, ReleaseAtZeroWrapsTheCountAndDestroysNothing)
{
    int destroyed = 0;
    cPlainProbeMT* const probe = new cPlainProbeMT(&destroyed);
    EXPECT_EQ(probe->Release(), 0xFFFFFFFFu);
    EXPECT_EQ(destroyed, 0);
    // Back to 0, then one reference, whose release is the 1 -> 0 step.
    EXPECT_EQ(probe->AddRef(), 0u);
    EXPECT_EQ(probe->AddRef(), 1u);
    EXPECT_EQ(probe->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(JBUnknownMT, KeepsTheZeroOrOneRule)
{
    std::atomic<int> destroyed{0};
    cProbeMT* const fresh = new cProbeMT(&destroyed);
    EXPECT_EQ(fresh->Release(), 0u);
    EXPECT_EQ(destroyed.load(), 1);

    cProbeMT* const held = new cProbeMT(&destroyed);
    held->AddRef();
    held->AddRef();
    EXPECT_EQ(held->RemoveRef(), 1u);
    EXPECT_EQ(held->Release(), 0u);
    EXPECT_EQ(destroyed.load(), 2);
}

TEST(JBUnknownMT, ConcurrentReleasesDestroyExactlyOnce)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<int> destroyed{0};
        cProbeMT* const probe = new cProbeMT(&destroyed);
        for (int holder = 0; holder < kThreads; ++holder) {
            probe->AddRef();
        }
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int holder = 0; holder < kThreads; ++holder) {
            threads.emplace_back([&] {
                while (!go.load()) {
                }
                probe->AddRef();
                probe->Release();
                probe->Release();
            });
        }
        go = true;
        for (std::thread& thread : threads) {
            thread.join();
        }
        ASSERT_EQ(destroyed.load(), 1) << "round " << round;
    }
}

TEST(JBAtomic, AddReturnsTheNewValueAndExchangeTheOldPointer)
{
    uint32_t word = 5;
    EXPECT_EQ(JBAtomicAdd(&word, 3), 8u);
    EXPECT_EQ(JBAtomicAdd(&word, -8), 0u);
    EXPECT_EQ(JBAtomicAdd(&word, -1), 0xFFFFFFFFu);

    int first = 0;
    int second = 0;
    void* slot = &first;
    EXPECT_EQ(JBAtomicExchange(&slot, &second), &first);
    EXPECT_EQ(slot, &second);
}

// ---- The smart pointer -------------------------------------------------------------

TEST(JBAutoRefCount, HoldsOneReferenceWhileNotNull)
{
    int destroyed = 0;
    cProbe* const probe = new cProbe(&destroyed);
    {
        cJBAutoRefCount<cProbe> first(probe);
        EXPECT_EQ(probe->RefCount(), 1u);
        {
            const cJBAutoRefCount<cProbe> second(first);
            EXPECT_EQ(probe->RefCount(), 2u);
        }
        EXPECT_EQ(probe->RefCount(), 1u);
        cJBAutoRefCount<cProbe> empty;
        EXPECT_FALSE(empty);
        empty = first;
        EXPECT_EQ(probe->RefCount(), 2u);
        empty = nullptr;
        EXPECT_EQ(probe->RefCount(), 1u);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(JBAutoRefCount, AssigningTheHeldPointerChangesNothing)
{
    int destroyed = 0;
    cJBAutoRefCount<cProbe> held(new cProbe(&destroyed));
    held->AddRef();
    held = static_cast<cProbe*>(held);
    EXPECT_EQ(held->RefCount(), 2u);
    // Through a second name, so the self-assignment is not flagged as a slip.
    const cJBAutoRefCount<cProbe>& sameHolder = held;
    held = sameHolder;
    EXPECT_EQ(held->RefCount(), 2u);
    held->RemoveRef();
}

TEST(JBAutoRefCount, AddsTheNewReferenceBeforeReleasingTheOld)
{
    int destroyed = 0;
    cOwner* const owner = new cOwner;
    owner->mOwned = new cProbe(&destroyed);

    cJBAutoRefCount<cIYXUnknown> holder(owner);
    // The probe is reachable only through the owner, which this assignment
    // destroys: releasing first would destroy the probe before it is held.
    holder = static_cast<cProbe*>(owner->mOwned);
    EXPECT_EQ(destroyed, 0);
    holder = nullptr;
    EXPECT_EQ(destroyed, 1);
}

// ---- The list of interface pointers --------------------------------------------------

namespace {

class cJBUnknownListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int index = 0; index < 3; ++index) {
            mProbes[index] = new cProbe(&mDestroyed);
        }
        mList = new cJBUnknownList;
    }

    // The probes, in list order, that the list yields for iid 1.
    static std::vector<cIYXUnknown*> Elements(cIYXUnknownList& list)
    {
        std::vector<cIYXUnknown*> elements;
        for (uint32_t index = 0; index < list.Count(); ++index) {
            void* out = nullptr;
            if (list.GetAt(index, kIID_cIYXUnknown, &out)) {
                static_cast<cIYXUnknown*>(out)->Release();
            }
            elements.push_back(static_cast<cIYXUnknown*>(out));
        }
        return elements;
    }

    int mDestroyed = 0;
    cJBAutoRefCount<cProbe> mProbes[3];
    cJBAutoRefCount<cJBUnknownList> mList;
};

class cRecordingVisitor : public cJBUnknown, public cIYXUnknownEnumerator {
public:
    bool QueryInterface(uint32_t iid, void** out) override { return cJBUnknown::QueryInterface(iid, out); }
    uint32_t AddRef() override { return cJBUnknown::AddRef(); }
    uint32_t Release() override { return cJBUnknown::Release(); }

    bool Visit(cIYXUnknown* element, uint32_t context1, uint32_t context2) override
    {
        mVisited.push_back(element);
        mContexts.push_back(context1 * 1000 + context2);
        if (mListToClear) {
            mListToClear->Clear();
        }
        return true;
    }

    std::vector<cIYXUnknown*> mVisited;
    std::vector<uint32_t> mContexts;
    cIYXUnknownList* mListToClear = nullptr;
};

} // namespace

TEST_F(cJBUnknownListTest, KeepsOrderAndOneReferencePerElement)
{
    mList->Add(mProbes[1]);
    mList->Add(mProbes[2]);
    mList->AddFront(mProbes[0]);
    EXPECT_EQ(mList->Count(), 3u);
    EXPECT_EQ(Elements(*mList),
              (std::vector<cIYXUnknown*>{mProbes[0], mProbes[1], mProbes[2]}));
    EXPECT_EQ(mProbes[0]->RefCount(), 2u);

    mList = nullptr;
    EXPECT_EQ(mProbes[0]->RefCount(), 1u);
    EXPECT_EQ(mDestroyed, 0);
}

TEST_F(cJBUnknownListTest, GetAtAnswersFalseFromCountOnAndForNullElements)
{
    mList->Add(mProbes[0]);
    mList->Add(nullptr);
    EXPECT_EQ(mList->Count(), 2u);
    void* out = nullptr;
    EXPECT_FALSE(mList->GetAt(2, kIID_cIYXUnknown, &out));
    EXPECT_FALSE(mList->GetAt(1, kIID_cIYXUnknown, &out));
    EXPECT_FALSE(mList->GetLast(kIID_cIYXUnknown, &out));
    ASSERT_TRUE(mList->GetAt(0, kIID_Probe, &out));
    EXPECT_EQ(out, static_cast<cProbe*>(mProbes[0]));
    static_cast<cProbe*>(out)->Release();
}

TEST_F(cJBUnknownListTest, PopRemovesOnlyWhenTheElementAnswers)
{
    void* out = nullptr;
    EXPECT_FALSE(mList->PopFront(kIID_cIYXUnknown, &out));
    EXPECT_FALSE(mList->GetFirst(kIID_cIYXUnknown, &out));

    mList->Add(mProbes[0]);
    mList->Add(mProbes[1]);
    EXPECT_FALSE(mList->PopFront(0x12345678, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(mList->Count(), 2u);

    ASSERT_TRUE(mList->PopBack(kIID_Probe, &out));
    EXPECT_EQ(out, static_cast<cProbe*>(mProbes[1]));
    EXPECT_EQ(mList->Count(), 1u);
    // The list's reference went, the popped one came to the caller.
    EXPECT_EQ(mProbes[1]->RefCount(), 2u);
    static_cast<cProbe*>(out)->Release();

    ASSERT_TRUE(mList->PopFront(kIID_cIYXUnknown, &out));
    static_cast<cIYXUnknown*>(out)->Release();
    EXPECT_EQ(mList->Count(), 0u);
    EXPECT_EQ(mProbes[0]->RefCount(), 1u);
}

TEST_F(cJBUnknownListTest, BulkCopiesKeepTheOtherListsOrder)
{
    mList->Add(mProbes[2]);
    cJBAutoRefCount<cJBUnknownList> other(new cJBUnknownList);
    other->Add(mProbes[0]);
    other->Add(mProbes[1]);

    mList->AddListFront(other);
    EXPECT_EQ(Elements(*mList),
              (std::vector<cIYXUnknown*>{mProbes[0], mProbes[1], mProbes[2]}));
    mList->AddList(other);
    EXPECT_EQ(Elements(*mList), (std::vector<cIYXUnknown*>{mProbes[0], mProbes[1], mProbes[2],
                                                           mProbes[0], mProbes[1]}));
    EXPECT_EQ(mProbes[0]->RefCount(), 4u);

    mList->Assign(other);
    EXPECT_EQ(Elements(*mList), (std::vector<cIYXUnknown*>{mProbes[0], mProbes[1]}));
    EXPECT_EQ(mProbes[2]->RefCount(), 1u);
}

TEST_F(cJBUnknownListTest, AssigningAListToItselfEmptiesIt)
{
    mList->Add(mProbes[0]);
    mList->Add(mProbes[1]);
    EXPECT_TRUE(mList->Assign(mList));
    EXPECT_EQ(mList->Count(), 0u);
    EXPECT_EQ(mProbes[0]->RefCount(), 1u);
}

TEST_F(cJBUnknownListTest, CloneHoldsOneReferenceForTheCaller)
{
    mList->Add(mProbes[0]);
    mList->Add(mProbes[1]);
    cIYXUnknownList* clone = nullptr;
    ASSERT_TRUE(mList->Clone(&clone));
    EXPECT_EQ(Elements(*clone), Elements(*mList));
    EXPECT_EQ(clone->AddRef(), 2u);
    clone->Release();
    EXPECT_EQ(clone->Release(), 0u);
    EXPECT_EQ(mProbes[0]->RefCount(), 2u);
}

TEST_F(cJBUnknownListTest, QueryInterfaceAnswersTheListIds)
{
    void* out = nullptr;
    ASSERT_TRUE(mList->QueryInterface(kIID_cIYXUnknownList, &out));
    EXPECT_EQ(out, static_cast<cIYXUnknownList*>(mList));
    ASSERT_TRUE(mList->QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_EQ(mList->Release(), 2u);
    EXPECT_EQ(mList->Release(), 1u);
    EXPECT_FALSE(mList->QueryInterface(kIID_cIYXUnknownList + 1, &out));
}

TEST_F(cJBUnknownListTest, EnumerateVisitsEveryElementInOrder)
{
    mList->Add(mProbes[0]);
    mList->Add(nullptr);
    mList->Add(mProbes[2]);
    cRecordingVisitor visitor;
    EXPECT_TRUE(mList->Enumerate(&visitor, 7, 9));
    EXPECT_EQ(visitor.mVisited, (std::vector<cIYXUnknown*>{mProbes[0], nullptr, mProbes[2]}));
    EXPECT_EQ(visitor.mContexts, (std::vector<uint32_t>{7009, 7009, 7009}));
}

TEST_F(cJBUnknownListTest, AVisitorMayChangeTheListWhileItIsEnumerated)
{
    // Only the list holds the elements, so clearing it mid-way must not
    // destroy an element that is still to be visited.
    mList->Add(new cProbe(&mDestroyed));
    mList->Add(new cProbe(&mDestroyed));
    cRecordingVisitor visitor;
    visitor.mListToClear = mList;
    EXPECT_TRUE(mList->Enumerate(&visitor, 0, 0));
    EXPECT_EQ(visitor.mVisited.size(), 2u);
    EXPECT_EQ(mList->Count(), 0u);
    EXPECT_EQ(mDestroyed, 2);
}
