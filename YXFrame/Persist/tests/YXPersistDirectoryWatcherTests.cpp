// The directory watcher in a temporary folder: changes reach the target, or
// every listener, through the message server's queue; a stopped watcher
// sends nothing more. Each test runs in a child process, as the message
// server is found once per process and kept.

#include "YXFrame/Persist/YXPersistDirectoryWatcher.h"

#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "testsupport/QmTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using nFrameworkTest::cChildResult;
using nFrameworkTest::RunInChild;
using nFrameworkTest::Trace;

namespace {

// Keeps "<name> <data 1> <path>" of every change message it gets. Its count
// is thread-safe: the reader thread holds it while it posts.
class cChangeRecorder : public cJBUnknownT<cJBCountMT, cIYXMessageTarget2> {
public:
    explicit cChangeRecorder(std::string name) : mName(std::move(name)) {}

    bool DoMessage(cIYXMessage2* message) override
    {
        void* answer = nullptr;
        if (message->GetType() != kMsgYXPersistDirectoryChanged ||
            !message->QueryInterface(kIID_cIYXMessage2Standard, &answer)) {
            return false;
        }
        auto* const standard = static_cast<cIYXMessage2Standard*>(answer);
        void* text = nullptr;
        std::string path;
        if (standard->GetString(kIID_cIYXString, &text)) {
            path = static_cast<cIYXString*>(text)->ToChar();
            static_cast<cIYXString*>(text)->Release();
        }
        mLines.push_back(mName + " " + std::to_string(standard->GetData1()) + " " + path);
        standard->Release();
        return true;
    }

    std::string mName;
    std::vector<std::string> mLines;
};

// A framework with a message server, the process's own for the child.
struct sWatchWorld {
    sWatchWorld()
    {
        YXSetFrameWork(&frameWork);
        server = new cYXMessageServer2();
        frameWork.AddSystemService(server);
    }

    // Delivers posted messages until the condition holds or ten seconds
    // have passed.
    bool DeliverUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            server->ProcessPostedMessages();
            std::this_thread::yield();
        }
        return true;
    }

    cYXFramework frameWork;
    cYXMessageServer2* server = nullptr;
};

cJBAutoRefCount<cYXPersistDirectoryWatcher> StartedWatcher(const std::string& folder, cIYXMessageTarget2* target,
                                                           uint32_t userData)
{
    cJBAutoRefCount<cYXPersistDirectoryWatcher> watcher(new cYXPersistDirectoryWatcher());
    watcher->Init();
    watcher->SetTarget(target);
    watcher->SetUserData(userData);
    watcher->SetPath(folder.c_str(), 24, 1);
    watcher->StartWatching();
    return watcher;
}

void Touch(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

} // namespace

TEST(DirectoryWatcher, EveryChangeReachesTheTargetWithPathAndUserData)
{
    const std::string folder = nQmTest::MakeTempFolder("watch");
    const cChildResult result = RunInChild([&] {
        sWatchWorld world;
        const cJBAutoRefCount<cChangeRecorder> target(new cChangeRecorder("T"));
        const cJBAutoRefCount<cYXPersistDirectoryWatcher> watcher = StartedWatcher(folder, target, 7);
        Trace(watcher->IsWatching() ? "watching" : "idle");
        Touch(folder + "/a.txt", "one");
        if (!world.DeliverUntil([&] { return !target->mLines.empty(); })) {
            Trace("no message");
        }
        const size_t afterFirst = target->mLines.size();
        Touch(folder + "/b.txt", "two");
        if (!world.DeliverUntil([&] { return target->mLines.size() > afterFirst; })) {
            Trace("no second message");
        }
        bool same = true;
        for (const std::string& line : target->mLines) {
            same = same && line == "T 7 " + folder;
        }
        Trace(same ? "all alike" : "differ: " + target->mLines.front());
        // Nothing waits in the queue after the reader stopped.
        watcher->Shutdown();
        Trace(watcher->IsWatching() ? "watching" : "idle");
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.trace, (std::vector<std::string>{"watching", "all alike", "idle"}));
}

TEST(DirectoryWatcher, WithoutTargetEveryListenerGetsTheMessage)
{
    const std::string folder = nQmTest::MakeTempFolder("watch");
    const cChildResult result = RunInChild([&] {
        sWatchWorld world;
        const cJBAutoRefCount<cChangeRecorder> first(new cChangeRecorder("A"));
        const cJBAutoRefCount<cChangeRecorder> second(new cChangeRecorder("B"));
        world.server->AddNotification(first, kMsgYXPersistDirectoryChanged);
        world.server->AddNotification(second, kMsgYXPersistDirectoryChanged);
        const cJBAutoRefCount<cYXPersistDirectoryWatcher> watcher = StartedWatcher(folder, nullptr, 3);
        Touch(folder + "/c.txt", "x");
        const bool both =
            world.DeliverUntil([&] { return !first->mLines.empty() && !second->mLines.empty(); });
        Trace(both ? "both" : "missing");
        Trace(first->mLines.empty() ? "-" : first->mLines.front());
        watcher->Shutdown();
        world.server->RemoveNotification(first, kMsgYXPersistDirectoryChanged);
        world.server->RemoveNotification(second, kMsgYXPersistDirectoryChanged);
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.trace, (std::vector<std::string>{"both", "A 3 " + folder}));
}

TEST(DirectoryWatcher, NoMessageLeavesAfterStopWatching)
{
    const std::string stopped = nQmTest::MakeTempFolder("watch");
    const std::string control = nQmTest::MakeTempFolder("watch");
    const cChildResult result = RunInChild([&] {
        sWatchWorld world;
        const cJBAutoRefCount<cChangeRecorder> target(new cChangeRecorder("T"));
        const cJBAutoRefCount<cYXPersistDirectoryWatcher> watcher = StartedWatcher(stopped, target, 1);
        const cJBAutoRefCount<cYXPersistDirectoryWatcher> other = StartedWatcher(control, target, 2);
        // A change read before the stop may still wait in the queue: it left
        // before StopWatching returned.
        Touch(stopped + "/d.txt", "x");
        watcher->StopWatching();
        world.server->ProcessPostedMessages();
        target->mLines.clear();
        Touch(stopped + "/e.txt", "y");
        Touch(control + "/f.txt", "z");
        world.DeliverUntil([&] { return !target->mLines.empty(); });
        bool onlyControl = !target->mLines.empty();
        for (const std::string& line : target->mLines) {
            onlyControl = onlyControl && line == "T 2 " + control;
        }
        Trace(onlyControl ? "only the running watcher" : "stopped watcher sent");
        other->Shutdown();
        return 0;
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.trace, (std::vector<std::string>{"only the running watcher"}));
}

TEST(DirectoryWatcher, PathFilterAndTargetRules)
{
    const std::string folder = nQmTest::MakeTempFolder("watch");
    const cJBAutoRefCount<cChangeRecorder> target(new cChangeRecorder("T"));
    cYXPersistDirectoryWatcher* const watcher = new cYXPersistDirectoryWatcher();
    watcher->AddRef();
    // Never started: Shutdown succeeds and lets the target go.
    watcher->SetTarget(target);
    EXPECT_EQ(target->AddRef(), 3u);
    target->Release();
    EXPECT_TRUE(watcher->Shutdown());
    EXPECT_EQ(target->AddRef(), 2u);
    target->Release();

    watcher->SetPath((folder + "/missing").c_str(), 24, 1);
    EXPECT_FALSE(watcher->StartWatching());
    EXPECT_FALSE(watcher->IsWatching());

    watcher->SetPath(folder.c_str(), 5, 6);
    ASSERT_TRUE(watcher->StartWatching());
    watcher->SetPath("/elsewhere", 8, 9);
    cJBString path;
    EXPECT_FALSE(watcher->GetPath(path));
    EXPECT_EQ(std::string(path.ToChar()), folder);
    EXPECT_EQ(watcher->GetFilter(), 5u);
    EXPECT_EQ(watcher->GetFlag(), 6u);
    EXPECT_TRUE(watcher->StopWatching());
    EXPECT_TRUE(watcher->StopWatching());

    void* answer = nullptr;
    EXPECT_TRUE(watcher->QueryInterface(kIID_cIYXPersistDirectoryWatcher, &answer));
    watcher->Release();
    EXPECT_EQ(watcher->Release(), 0u);
}
