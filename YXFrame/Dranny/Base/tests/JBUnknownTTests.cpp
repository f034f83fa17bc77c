#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kIID_cIProbeShape = 0x7e570101;
constexpr uint32_t kIID_cIProbeColour = 0x7e570102;
// A second id the colour face answers, as a face answers its base
// interface's id.
constexpr uint32_t kIID_ProbeTint = 0x7e570103;
constexpr uint32_t kIID_cIProbeLabel = 0x7e570104;
constexpr uint32_t kIID_ProbeClass = 0x7e570105;
constexpr uint32_t kIID_ProbeHelper = 0x7e570106;
constexpr uint32_t kIID_Unanswered = 0x7e5701ff;

class cIProbeShape : public cIYXUnknown {
public:
    virtual int Sides() = 0;

protected:
    ~cIProbeShape() = default;
};

JB_INTERFACE_ID(cIProbeShape);

class cIProbeColour : public cIYXUnknown {
public:
    virtual int Hue() = 0;

protected:
    ~cIProbeColour() = default;
};

class cIProbeLabel : public cIYXUnknown {
public:
    virtual int Label() = 0;

protected:
    ~cIProbeLabel() = default;
};

JB_INTERFACE_ID(cIProbeLabel);

// Two faces, the second answering two ids; counts its destructions.
template <class Policy>
class cFacedProbe
    : public cJBUnknownT<Policy, cIProbeShape, cJBFace<cIProbeColour, kIID_cIProbeColour, kIID_ProbeTint>> {
public:
    explicit cFacedProbe(std::atomic<int>* destroyed) : mDestroyed(destroyed) {}
    cFacedProbe(const cFacedProbe&) = default;
    cFacedProbe& operator=(const cFacedProbe&) = default;
    ~cFacedProbe() override { ++*mDestroyed; }

    int Sides() override { return 3; }
    int Hue() override { return 7; }

private:
    std::atomic<int>* mDestroyed;
};

// Makes, copies and deletes probes of one policy behind one interface, so
// that a table can name the policy.
class cProbeMaker {
public:
    virtual cIProbeShape* Make(std::atomic<int>* destroyed) const = 0;
    virtual cIProbeShape* Copy(cIProbeShape* original) const = 0;
    virtual void Assign(cIProbeShape* target, cIProbeShape* source) const = 0;
    // Deletes an object whatever its count, for objects a test still owns.
    virtual void Destroy(cIProbeShape* object) const = 0;

protected:
    ~cProbeMaker() = default;
};

template <class Policy>
class cProbeMakerT final : public cProbeMaker {
public:
    cIProbeShape* Make(std::atomic<int>* destroyed) const override { return new cFacedProbe<Policy>(destroyed); }
    cIProbeShape* Copy(cIProbeShape* original) const override { return new cFacedProbe<Policy>(Probe(original)); }
    void Assign(cIProbeShape* target, cIProbeShape* source) const override { Probe(target) = Probe(source); }
    void Destroy(cIProbeShape* object) const override { delete &Probe(object); }

private:
    static cFacedProbe<Policy>& Probe(cIProbeShape* object) { return *static_cast<cFacedProbe<Policy>*>(object); }
};

const cProbeMakerT<cJBCountPlain> kPlain;
const cProbeMakerT<cJBCountMT> kMT;
const cProbeMakerT<cJBCountMTToZero> kMTToZero;
const cProbeMakerT<cJBCountStatic> kStatic;
const cProbeMakerT<cJBCountKept> kKept;

// A call made on an object: AddRef ('+') or Release ('-'), the answer it must
// give and whether the object is gone after it.
struct sStep {
    char call;
    uint32_t answer;
    bool gone;
};

struct sPolicyCase {
    const char* name;
    const cProbeMaker* maker;
    // What a second AddRef answers: 2 where there is a count, 1 where not.
    uint32_t secondAddRef;
    // Calls made on a new object, showing where it starts and what ends it.
    std::vector<sStep> script;
};

const sPolicyCase kPolicyCases[] = {
    {"PlainReleasedFresh", &kPlain, 2, {{'-', 0, true}}},
    {"PlainHeld", &kPlain, 2, {{'+', 1, false}, {'+', 2, false}, {'-', 1, false}, {'-', 0, true}}},
    {"MTReleasedFresh", &kMT, 2, {{'-', 0, true}}},
    {"MTHeld", &kMT, 2, {{'+', 1, false}, {'+', 2, false}, {'-', 1, false}, {'-', 0, true}}},
    // Releasing at 0 wraps; only the step from 1 to 0 destroys.
    {"MTToZeroReleasedFresh",
     &kMTToZero,
     2,
     {{'-', 0xFFFFFFFFu, false}, {'+', 0, false}, {'+', 1, false}, {'-', 0, true}}},
    {"MTToZeroHeld", &kMTToZero, 2, {{'+', 1, false}, {'+', 2, false}, {'-', 1, false}, {'-', 0, true}}},
    {"Static", &kStatic, 1, {{'+', 1, false}, {'+', 1, false}, {'-', 1, false}, {'-', 1, false}, {'-', 1, false}}},
    {"Kept",
     &kKept,
     2,
     {{'+', 1, false}, {'+', 2, false}, {'-', 1, false}, {'-', 0, false}, {'-', 0, false}, {'+', 1, false}}},
};

void PrintTo(const sPolicyCase& policyCase, std::ostream* stream)
{
    *stream << policyCase.name;
}

class JBUnknownTPolicy : public ::testing::TestWithParam<sPolicyCase> {
protected:
    const cProbeMaker& Maker() const { return *GetParam().maker; }

    // Deletes what Release left alive.
    void DestroyIfAlive(cIProbeShape* object, const std::atomic<int>& destroyed) const
    {
        if (destroyed.load() == 0) {
            Maker().Destroy(object);
        }
    }
};

} // namespace

TEST_P(JBUnknownTPolicy, CountFollowsThePolicysRule)
{
    std::atomic<int> destroyed{0};
    cIProbeShape* const object = Maker().Make(&destroyed);
    int step = 0;
    for (const sStep& expected : GetParam().script) {
        const uint32_t answer = expected.call == '+' ? object->AddRef() : object->Release();
        EXPECT_EQ(answer, expected.answer) << "step " << step;
        ASSERT_EQ(destroyed.load(), expected.gone ? 1 : 0) << "step " << step;
        ++step;
    }
    DestroyIfAlive(object, destroyed);
}

TEST_P(JBUnknownTPolicy, QueryInterfaceAnswersEachFaceAndAddsAReference)
{
    std::atomic<int> destroyed{0};
    cIProbeShape* const object = Maker().Make(&destroyed);
    const uint32_t held = object->AddRef();
    void* colourFace = nullptr;
    ASSERT_TRUE(object->QueryInterface(kIID_cIProbeColour, &colourFace));
    object->Release();
    EXPECT_NE(colourFace, static_cast<void*>(object));
    EXPECT_EQ(static_cast<cIProbeColour*>(colourFace)->Hue(), 7);

    const struct {
        uint32_t iid;
        void* face;
    } answers[] = {
        {kIID_cIProbeShape, object},
        // The first face answers the root's id.
        {kIID_cIYXUnknown, object},
        {kIID_cIProbeColour, colourFace},
        {kIID_ProbeTint, colourFace},
    };
    for (const auto& answer : answers) {
        void* out = nullptr;
        ASSERT_TRUE(object->QueryInterface(answer.iid, &out)) << std::hex << answer.iid;
        EXPECT_EQ(out, answer.face) << std::hex << answer.iid;
        // The query's reference is the one this Release gives back.
        EXPECT_EQ(object->Release(), held) << std::hex << answer.iid;
    }
    EXPECT_EQ(destroyed.load(), 0);
    object->Release();
    DestroyIfAlive(object, destroyed);
}

TEST_P(JBUnknownTPolicy, QueryInterfaceRefusesOtherIdsWithoutAReference)
{
    std::atomic<int> destroyed{0};
    cIProbeShape* const object = Maker().Make(&destroyed);
    object->AddRef();
    int marker = 0;
    void* out = &marker;
    EXPECT_FALSE(object->QueryInterface(kIID_Unanswered, &out));
    EXPECT_EQ(out, &marker);
    EXPECT_FALSE(object->QueryInterface(kIID_cIProbeShape, nullptr));
    EXPECT_EQ(object->AddRef(), GetParam().secondAddRef);
    object->Release();
    object->Release();
    DestroyIfAlive(object, destroyed);
}

TEST_P(JBUnknownTPolicy, CopyStartsAFreshCountAndAssignmentKeepsTheTargets)
{
    std::atomic<int> destroyed{0};
    cIProbeShape* const original = Maker().Make(&destroyed);
    original->AddRef();
    original->AddRef();

    cIProbeShape* const copy = Maker().Copy(original);
    EXPECT_EQ(copy->AddRef(), 1u);
    EXPECT_EQ(copy->AddRef(), GetParam().secondAddRef);

    cIProbeShape* const target = Maker().Make(&destroyed);
    target->AddRef();
    Maker().Assign(target, original);
    EXPECT_EQ(target->AddRef(), GetParam().secondAddRef);

    for (cIProbeShape* const object : {original, copy, target}) {
        Maker().Destroy(object);
    }
    EXPECT_EQ(destroyed.load(), 3);
}

INSTANTIATE_TEST_SUITE_P(Policies, JBUnknownTPolicy, ::testing::ValuesIn(kPolicyCases),
                         [](const ::testing::TestParamInfo<sPolicyCase>& info) { return info.param.name; });

// ---- Thread-safe policies ------------------------------------------------------------

namespace {

struct sThreadedCase {
    const char* name;
    const cProbeMaker* maker;
    // Whether the last Release ends the object.
    bool destroys;
};

void PrintTo(const sThreadedCase& threadedCase, std::ostream* stream)
{
    *stream << threadedCase.name;
}

class JBUnknownTThreaded : public ::testing::TestWithParam<sThreadedCase> {};

} // namespace

TEST_P(JBUnknownTThreaded, ConcurrentAddRefAndReleaseKeepTheCount)
{
    constexpr int kThreads = 8;
    constexpr int kPairs = 2000;
    constexpr int kRounds = 20;
    const sThreadedCase& param = GetParam();
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<int> destroyed{0};
        cIProbeShape* const object = param.maker->Make(&destroyed);
        // One reference per thread, each given back as the thread's last
        // call, so the threads race for the release that ends the object.
        for (int thread = 0; thread < kThreads; ++thread) {
            object->AddRef();
        }
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int thread = 0; thread < kThreads; ++thread) {
            threads.emplace_back([&] {
                while (!go.load()) {
                }
                for (int pair = 0; pair < kPairs; ++pair) {
                    object->AddRef();
                    object->Release();
                }
                object->Release();
            });
        }
        go = true;
        for (std::thread& thread : threads) {
            thread.join();
        }
        if (param.destroys) {
            ASSERT_EQ(destroyed.load(), 1) << "round " << round;
        } else {
            ASSERT_EQ(destroyed.load(), 0) << "round " << round;
            // Every reference came back: the count is at 0 again.
            EXPECT_EQ(object->AddRef(), 1u) << "round " << round;
            param.maker->Destroy(object);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Policies, JBUnknownTThreaded,
                         ::testing::Values(sThreadedCase{"MT", &kMT, true},
                                           sThreadedCase{"MTToZero", &kMTToZero, true},
                                           sThreadedCase{"Kept", &kKept, false}),
                         [](const ::testing::TestParamInfo<sThreadedCase>& info) { return info.param.name; });

// ---- What a class adds ------------------------------------------------------------------

namespace {

typedef cFacedProbe<cJBCountPlain> tPlainProbe;

// Adds a face to a counted class and answers more through the hooks: a
// class id with its shape face, kIID_cIYXUnknown refused, a helper object's
// interface, and a teardown before it goes.
class cExtendedProbe : public cJBUnknownT<cJBCountOf<tPlainProbe>, cIProbeLabel> {
public:
    typedef cJBUnknownT<cJBCountOf<tPlainProbe>, cIProbeLabel> tBase;

    cExtendedProbe(std::atomic<int>* destroyed, cIProbeShape* helper, std::vector<uint32_t>* teardownCounts)
        : tBase(destroyed), mHelper(helper), mTeardownCounts(teardownCounts)
    {
    }

    int Label() override { return 11; }

protected:
    void* FindInterface(uint32_t iid) override
    {
        if (iid == kIID_ProbeClass) {
            return static_cast<cIProbeShape*>(this);
        }
        if (iid == kIID_cIYXUnknown) {
            return nullptr;
        }
        return tBase::FindInterface(iid);
    }

    bool QueryOtherInterface(uint32_t iid, void** out) override
    {
        return iid == kIID_ProbeHelper && mHelper->QueryInterface(kIID_cIProbeShape, out);
    }

    void FinalRelease() override
    {
        mTeardownCounts->push_back(RefCount());
        tBase::FinalRelease();
    }

private:
    cIProbeShape* mHelper;
    std::vector<uint32_t>* mTeardownCounts;
};

} // namespace

TEST(JBUnknownT, AClassAddsFacesAndAnswersThroughItsHooksWithOneCount)
{
    std::atomic<int> destroyed{0};
    std::atomic<int> helperDestroyed{0};
    cIProbeShape* const helper = new tPlainProbe(&helperDestroyed);
    helper->AddRef();
    std::vector<uint32_t> teardownCounts;
    cExtendedProbe* const object = new cExtendedProbe(&destroyed, helper, &teardownCounts);
    cIProbeLabel* const label = object;
    cIProbeShape* const shape = object;
    EXPECT_EQ(label->AddRef(), 1u);
    // Every face counts on the one count.
    EXPECT_EQ(shape->AddRef(), 2u);
    EXPECT_EQ(label->Release(), 1u);

    const struct {
        uint32_t iid;
        void* face;
    } answers[] = {
        {kIID_cIProbeLabel, label},
        // The base's faces, and the class id its hook adds.
        {kIID_cIProbeShape, shape},
        {kIID_ProbeTint, static_cast<cIProbeColour*>(object)},
        {kIID_ProbeClass, shape},
    };
    for (const auto& answer : answers) {
        void* out = nullptr;
        ASSERT_TRUE(label->QueryInterface(answer.iid, &out)) << std::hex << answer.iid;
        EXPECT_EQ(out, answer.face) << std::hex << answer.iid;
        EXPECT_EQ(label->Release(), 1u) << std::hex << answer.iid;
    }

    void* out = nullptr;
    EXPECT_FALSE(label->QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_EQ(out, nullptr);

    // The helper answers with a reference of its own.
    ASSERT_TRUE(label->QueryInterface(kIID_ProbeHelper, &out));
    EXPECT_EQ(out, static_cast<void*>(helper));
    EXPECT_EQ(helper->Release(), 1u);
    EXPECT_EQ(label->AddRef(), 2u);
    label->Release();

    EXPECT_TRUE(teardownCounts.empty());
    EXPECT_EQ(label->Release(), 0u);
    EXPECT_EQ(destroyed.load(), 1);
    // Torn down once, at the count that ended it.
    EXPECT_EQ(teardownCounts, (std::vector<uint32_t>{1}));
    helper->Release();
    EXPECT_EQ(helperDestroyed.load(), 1);
}
