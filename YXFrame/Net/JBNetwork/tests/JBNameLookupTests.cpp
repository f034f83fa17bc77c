#include "YXFrame/Net/JBNetwork/JBNameLookup.h"

#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Net/JBNetwork/tests/JBNetworkTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kLookupStart = 1700000000;
const uint32_t kResolvedAddress = 0x0100007F;

// The system resolver as the tests see it: it counts its calls, knows one
// name, and can be held shut so that workers stay busy.
struct sFakeResolver {
    std::mutex lock;
    std::condition_variable changed;
    bool shut = false;
    uint32_t calls = 0;

    uint32_t Calls()
    {
        std::lock_guard<std::mutex> hold(lock);
        return calls;
    }
};

sFakeResolver gFakeResolver;

bool FakeResolve(const char* hostName, uint32_t& address)
{
    std::unique_lock<std::mutex> hold(gFakeResolver.lock);
    ++gFakeResolver.calls;
    gFakeResolver.changed.notify_all();
    gFakeResolver.changed.wait(hold, [] { return !gFakeResolver.shut; });
    if (std::string(hostName) == "unknown.invalid") {
        return false;
    }
    address = kResolvedAddress;
    return true;
}

class cAnswerTarget : public cJBUnknownT<cJBCountMT, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override
    {
        auto* const standard = static_cast<cIYXMessage2Standard*>(message);
        const auto* const name = static_cast<const cJBString*>(standard->GetVoid3());
        std::lock_guard<std::mutex> hold(mLock);
        mAnswers.push_back({standard->GetType(), standard->GetData1(), standard->GetData2(), nJBNetTest::Text(*name)});
        mArrived.notify_all();
        return true;
    }

    struct sAnswer {
        uint32_t type;
        uint32_t requestId;
        uint32_t address;
        std::string hostName;
    };

    // Waits, with a generous deadline, for the answers.
    std::vector<sAnswer> WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> hold(mLock);
        mArrived.wait_for(hold, std::chrono::seconds(20), [&] { return mAnswers.size() >= count; });
        return mAnswers;
    }

private:
    std::mutex mLock;
    std::condition_variable mArrived;
    std::vector<sAnswer> mAnswers;
};

class JBNameLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cJBNameLookup::SetResolver(&FakeResolve);
        cJBNameLookup::SetClock(&mClock);
        cJBNameLookup::ClearCache();
        {
            std::lock_guard<std::mutex> hold(gFakeResolver.lock);
            gFakeResolver.calls = 0;
        }
        mLookup->AddRef();
        mLookup->Init();
    }

    void TearDown() override
    {
        // The workers end first: they release the lookup object when they
        // answer, and its count is a plain one.
        cJBNameLookup::StopWorkers(20);
        EXPECT_EQ(cJBNameLookup::StopWorkers(-1), 0u);
        mLookup->Release();
        cJBNameLookup::SetResolver(nullptr);
        cJBNameLookup::SetClock(nullptr);
    }

    nJBNetTest::cTestClock mClock{kLookupStart};
    cJBNameLookup* mLookup = new cJBNameLookup();
};

TEST_F(JBNameLookupTest, DottedAddressesAnswerAtOnce)
{
    uint32_t address = 0;
    uint32_t first = 0;
    EXPECT_EQ(mLookup->LookupText("10.1.2.3", &first, nullptr, &address), cJBNameLookup::kLookupResolved);
    EXPECT_EQ(address, 0x0302010Au);
    uint32_t second = 0;
    EXPECT_EQ(mLookup->LookupText("0.0.0.0", &second, nullptr, &address), cJBNameLookup::kLookupFailed);
    EXPECT_EQ(second, first + 1);
    cJBNameLookup::CacheEntry entry;
    EXPECT_FALSE(cJBNameLookup::FindCached(cJBString("10.1.2.3"), entry));
    EXPECT_EQ(gFakeResolver.Calls(), 0u);
}

TEST_F(JBNameLookupTest, TheCacheIgnoresCaseAndExpires)
{
    uint32_t address = 0;
    uint32_t first = 0;
    uint32_t second = 0;
    EXPECT_EQ(mLookup->LookupText("LOCALHOST", &first, nullptr, &address), cJBNameLookup::kLookupResolved);
    EXPECT_EQ(address, kResolvedAddress);
    EXPECT_EQ(mLookup->LookupText("localhost", &second, nullptr, &address), cJBNameLookup::kLookupResolved);
    EXPECT_EQ(gFakeResolver.Calls(), 1u);
    EXPECT_EQ(second, first + 1);

    mClock.mNow = kLookupStart + 1799;
    EXPECT_EQ(mLookup->LookupText("localhost", nullptr, nullptr, &address), cJBNameLookup::kLookupResolved);
    EXPECT_EQ(gFakeResolver.Calls(), 1u);
    mClock.mNow = kLookupStart + 1800;
    EXPECT_EQ(mLookup->LookupText("localhost", nullptr, nullptr, &address), cJBNameLookup::kLookupResolved);
    EXPECT_EQ(gFakeResolver.Calls(), 2u);

    // A failed system lookup takes no id and caches nothing.
    uint32_t failed = 77;
    EXPECT_EQ(mLookup->LookupText("unknown.invalid", &failed, nullptr, &address), cJBNameLookup::kLookupFailed);
    EXPECT_EQ(failed, 77u);
    EXPECT_EQ(address, 0u);
    uint32_t next = 0;
    mLookup->LookupText("localhost", &next, nullptr, &address);
    EXPECT_EQ(next, second + 3);
}

TEST_F(JBNameLookupTest, QueuedLookupsAnswerOnWorkersAndCanBeCancelled)
{
    cAnswerTarget* const target = new cAnswerTarget();
    target->AddRef();
    {
        std::lock_guard<std::mutex> hold(gFakeResolver.lock);
        gFakeResolver.shut = true;
    }
    uint32_t ids[4] = {};
    const char* const names[4] = {"a.example", "b.example", "unknown.invalid", "d.example"};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(mLookup->LookupText(names[index], &ids[index], target, nullptr), cJBNameLookup::kLookupQueued);
    }
    // Three workers take three requests; the fourth waits and can go.
    {
        std::unique_lock<std::mutex> hold(gFakeResolver.lock);
        ASSERT_TRUE(gFakeResolver.changed.wait_for(hold, std::chrono::seconds(20),
                                                   [] { return gFakeResolver.calls >= 3; }));
    }
    EXPECT_TRUE(cJBNameLookup::CancelRequest(ids[3]));
    EXPECT_FALSE(cJBNameLookup::CancelRequest(ids[3]));
    EXPECT_FALSE(cJBNameLookup::CancelRequest(ids[0]));
    {
        std::lock_guard<std::mutex> hold(gFakeResolver.lock);
        gFakeResolver.shut = false;
    }
    gFakeResolver.changed.notify_all();

    std::vector<cAnswerTarget::sAnswer> answers = target->WaitFor(3);
    ASSERT_EQ(answers.size(), 3u);
    for (const auto& answer : answers) {
        EXPECT_EQ(answer.type, kMsgNameLookupDone);
        EXPECT_EQ(answer.address, answer.hostName == "unknown.invalid" ? 0u : kResolvedAddress);
    }
    cJBNameLookup::CacheEntry entry;
    EXPECT_TRUE(cJBNameLookup::FindCached(cJBString("A.example"), entry));
    EXPECT_FALSE(cJBNameLookup::FindCached(cJBString("unknown.invalid"), entry));
    EXPECT_GE(cJBNameLookup::StopWorkers(20), 1u);
    EXPECT_EQ(target->Release(), 0u);
}

} // namespace
