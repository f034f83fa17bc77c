// The clipboard manager: clipboards by id, one object per data type, the
// change announcements through the older message server, the special ids,
// and the tie of clipboard 0 to the platform, whose clipboard this platform
// cannot open.

#include "YXFrame/Dranny/Messaging/tests/MessagingTestSupport.h"

#include "YXFrame/Dranny/Messaging/YXClipboard.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"
#include "mac/include/Win32User.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace nMessagingTest;

namespace {

std::string TextOf(cIYXClipboard& clipboard)
{
    cJBString text;
    return clipboard.GetText(text) ? std::string(text.ToChar()) : std::string("<none>");
}

cIYXClipboardData* NewData(uint32_t type)
{
    auto* const data = new cYXClipboardManagerClipboardData(type, nullptr);
    data->AddRef();
    return data;
}

class ClipboardManager : public ::testing::Test {
protected:
    // The link window of clipboard 0 is a real, hidden window.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    void SetUp() override
    {
        manager->AddRef();
        ASSERT_TRUE(manager->Init());
    }

    void TearDown() override { manager->Release(); }

    cIYXClipboard& System() { return *manager->GetClipboard(kClipboardIDSystem); }

    // A clipboard of the id, handed to the manager.
    cIYXClipboard* Add(uint32_t id)
    {
        auto* const clipboard = new cYXClipboardManagerClipboard;
        clipboard->SetID(id);
        EXPECT_TRUE(manager->AddClipboard(clipboard));
        return clipboard;
    }

    cYXClipboardManager* const manager = new cYXClipboardManager;
};

// The older message server as the framework's service, with a target that
// records the clipboard announcements.
class ClipboardNotices : public ClipboardManager {
protected:
    void SetUp() override
    {
        ClipboardManager::SetUp();
        ASSERT_TRUE(framework.mFrameWork.AddSystemService(server));
        target->AddRef();
        server->AddNotification(target, kClipboardChangeMessage);
        target->mHandler = [this](cYXMessage* message) { notices.push_back(*message); };
    }

    void TearDown() override
    {
        ClipboardManager::TearDown();
        target->Release();
    }

    // The notices posted so far, delivered.
    std::vector<cYXMessage> Deliver()
    {
        server->ProcessPostedMessages();
        std::vector<cYXMessage> delivered;
        delivered.swap(notices);
        return delivered;
    }

    cFrameworkScope framework;
    cYXMessageServer* const server = new cYXMessageServer;
    cTarget* const target = new cTarget("clipboard", nullptr);
    std::vector<cYXMessage> notices;
};

uintptr_t Address(cIYXClipboard& clipboard)
{
    return reinterpret_cast<uintptr_t>(&clipboard);
}

} // namespace

// ---- The manager ----------------------------------------------------------------------------------

TEST_F(ClipboardManager, StartMakesTheSystemClipboardTiedToThePlatform)
{
    EXPECT_EQ(1u, manager->GetClipboardCount());
    ASSERT_NE(nullptr, manager->GetClipboard(kClipboardIDSystem));
    EXPECT_EQ(kClipboardIDSystem, System().GetID());
    EXPECT_TRUE(manager->Init()) << "a second start changes nothing";
    EXPECT_EQ(1u, manager->GetClipboardCount());

    auto& system = static_cast<cYXClipboardManagerClipboard&>(System());
    cYXClipboardPlatformLink* const link = system.GetPlatformLink();
    ASSERT_NE(nullptr, link) << "an open clipboard 0 is tied to the platform";
    if (link->GetWindow()) {
        EXPECT_EQ(reinterpret_cast<LONG_PTR>(link), GetWindowLongA(link->GetWindow(), GWL_USERDATA));
    }

    system.SetID(7);
    EXPECT_EQ(nullptr, system.GetPlatformLink()) << "only clipboard 0 has the tie";
    system.SetID(kClipboardIDSystem);
    EXPECT_NE(nullptr, system.GetPlatformLink());
}

TEST_F(ClipboardManager, TextComesBackAndASecondTextReplacesTheFirst)
{
    EXPECT_EQ("<none>", TextOf(System()));
    EXPECT_TRUE(manager->SetText(cJBString("first"), false, kClipboardIDSystem));
    EXPECT_EQ("first", TextOf(System()));
    EXPECT_TRUE(manager->SetText(cJBString("second"), false, kClipboardIDSystem));
    EXPECT_EQ("second", TextOf(System()));
    uint32_t count = 0;
    EXPECT_EQ(1u, System().GetDataTypes(nullptr, &count)) << "one object per type";

    // The platform clipboard cannot be opened, so nothing comes from it.
    cJBString platformText("unchanged");
    auto* const link = static_cast<cYXClipboardManagerClipboard&>(System()).GetPlatformLink();
    ASSERT_NE(nullptr, link);
    EXPECT_FALSE(link->ReadPlatformText(platformText));
    EXPECT_FALSE(link->WritePlatformText(cJBString("out")));
    if (link->GetWindow()) {
        EXPECT_EQ(0, SendMessage(link->GetWindow(), 776, 0, 0));
        EXPECT_EQ("second", TextOf(System())) << "a change notice with no platform text changes nothing";
    }
}

TEST_F(ClipboardManager, ViewerChainFollowsTheWindowThatLeaves)
{
    auto* const link = static_cast<cYXClipboardManagerClipboard&>(System()).GetPlatformLink();
    ASSERT_NE(nullptr, link);
    if (!link->GetWindow()) {
        GTEST_SKIP() << "no window could be made here";
    }
    HWND const next = reinterpret_cast<HWND>(uintptr_t{0x5000});
    EXPECT_EQ(nullptr, link->GetNextViewer());
    // Our next viewer (none) leaves, and the one after it takes its place.
    EXPECT_EQ(0, SendMessage(link->GetWindow(), 781, reinterpret_cast<WPARAM>(link->GetNextViewer()),
                             reinterpret_cast<LPARAM>(next)));
    EXPECT_EQ(next, link->GetNextViewer());
}

TEST_F(ClipboardManager, SpecialIdsReachEveryOrTheFirstClipboard)
{
    cIYXClipboard* const five = Add(5);
    Add(3);
    EXPECT_EQ(kClipboardIDNone, manager->FindDataClipboard(kClipboardDataTypeText));
    EXPECT_TRUE(five->SetText(cJBString("five"), false));
    EXPECT_EQ(5u, manager->FindDataClipboard(kClipboardDataTypeText));
    EXPECT_TRUE(manager->HasData(kClipboardDataTypeText, kClipboardIDAny));
    EXPECT_FALSE(manager->HasData(kClipboardDataTypeText, 3));
    cJBString text;
    EXPECT_TRUE(manager->GetText(text, kClipboardIDAny));
    EXPECT_STREQ("five", text.ToChar());
    EXPECT_FALSE(manager->GetText(text, 99));

    EXPECT_FALSE(manager->SetText(cJBString("all"), false, kClipboardIDAll)) << "all-clipboard changes answer false";
    EXPECT_EQ("all", TextOf(*manager->GetClipboard(3)));
    EXPECT_EQ("all", TextOf(System()));
    cIYXClipboardData* const extra = NewData(0x1111);
    EXPECT_TRUE(manager->SetData(extra, false, 5));
    extra->Release();

    uint32_t types[8] = {};
    uint32_t count = 3;
    EXPECT_EQ(3u, manager->GetDataTypes(types, &count, kClipboardIDAll));
    EXPECT_EQ(0x1111u, types[2]) << "clipboards in ascending id order: 0, 3, then 5's first type";
    count = 0;
    EXPECT_EQ(4u, manager->GetDataTypes(nullptr, &count, kClipboardIDAll));
    count = 8;
    EXPECT_EQ(0u, manager->GetDataTypes(types, &count, 42));
    EXPECT_EQ(0u, count);

    EXPECT_FALSE(manager->ClearData(kClipboardDataTypeText, kClipboardIDAll));
    EXPECT_FALSE(manager->HasData(kClipboardDataTypeText, kClipboardIDAny));
    EXPECT_TRUE(manager->HasData(0x1111, 5));

    cIYXClipboard* listed[2] = {};
    count = 2;
    EXPECT_EQ(2u, manager->GetClipboards(listed, &count));
    EXPECT_EQ(kClipboardIDSystem, listed[0]->GetID());
    EXPECT_EQ(3u, listed[1]->GetID());
    listed[0]->Release();
    listed[1]->Release();
}

TEST_F(ClipboardManager, AddingUnderATakenIdClosesAndReleasesTheOldClipboard)
{
    cIYXClipboard* const old = Add(4);
    old->AddRef();
    old->SetText(cJBString("old"), false);
    cIYXClipboard* const replacement = Add(4);
    EXPECT_EQ(replacement, manager->GetClipboard(4));
    EXPECT_FALSE(old->HasData(kClipboardDataTypeText)) << "closing emptied it";
    EXPECT_EQ(0u, old->Release()) << "the manager let go of it";

    EXPECT_TRUE(manager->AddClipboard(replacement)) << "adding the stored clipboard again keeps it alive";
    EXPECT_EQ(replacement, manager->GetClipboard(4));
    EXPECT_TRUE(manager->RemoveClipboard(replacement));
    EXPECT_FALSE(manager->RemoveClipboard(replacement));
    EXPECT_FALSE(manager->RemoveClipboardID(4));
}

TEST_F(ClipboardManager, ShutdownAndTheLastReleaseEmptyTheManager)
{
    Add(8);
    EXPECT_TRUE(manager->Shutdown());
    EXPECT_EQ(0u, manager->GetClipboardCount());
    EXPECT_TRUE(manager->Init()) << "a stopped manager can start again";
    EXPECT_EQ(1u, manager->GetClipboardCount());
}

TEST(ClipboardData, HandsOutItsPayload)
{
    auto* const text = new cJBString("payload");
    auto* const data = new cYXClipboardManagerClipboardData(kClipboardDataTypeText, text);
    data->AddRef();
    EXPECT_EQ(static_cast<cIYXUnknown*>(text), data->GetObject());
    void* out = nullptr;
    ASSERT_TRUE(data->QueryObject(kIID_cIYXString, &out));
    static_cast<cIYXString*>(out)->Release();
    EXPECT_EQ(0u, data->Release());

    cIYXClipboardData* const empty = NewData(1);
    EXPECT_FALSE(empty->QueryObject(kIID_cIYXUnknown, &out));
    EXPECT_EQ(0u, empty->Release());
}

// ---- Announcements ------------------------------------------------------------------------------------

TEST_F(ClipboardNotices, DataChangesArePostedOnceEach)
{
    cIYXClipboard& system = System();
    system.SetNotify(true);

    EXPECT_TRUE(system.SetData(nullptr, true));
    EXPECT_TRUE(Deliver().empty()) << "clearing an empty clipboard changes nothing";
    EXPECT_EQ(0u, system.GetChangeCount());

    cIYXClipboardData* const other = NewData(0x2222);
    system.SetData(other, false);
    EXPECT_EQ(1u, Deliver().size());
    system.SetText(cJBString("text"), false);
    const std::vector<cYXMessage> added = Deliver();
    ASSERT_EQ(1u, added.size()) << "adding beside other data is one change";
    EXPECT_EQ(cYXMessage(kClipboardChangeMessage, Address(system), kClipboardIDSystem, kClipboardDataTypeText),
              added[0]);
    system.SetText(cJBString("again"), false);
    EXPECT_EQ(1u, Deliver().size()) << "the replaced object's notice is held back";

    EXPECT_TRUE(system.SetData(nullptr, true));
    const std::vector<cYXMessage> cleared = Deliver();
    ASSERT_EQ(1u, cleared.size());
    EXPECT_EQ(kClipboardDataTypeAll, cleared[0].c);
    EXPECT_FALSE(system.HasData(0x2222));

    system.SetNotify(false);
    system.SetData(other, false);
    EXPECT_TRUE(Deliver().empty());
    other->Release();
}

TEST_F(ClipboardNotices, OpeningAndClosingAreSentAtOnce)
{
    auto* const clipboard = new cYXClipboardManagerClipboard;
    clipboard->AddRef();
    clipboard->SetID(6);
    clipboard->SetNotify(true);
    EXPECT_TRUE(clipboard->Open());
    ASSERT_EQ(1u, notices.size()) << "sent, not posted";
    EXPECT_EQ(cYXMessage(kClipboardChangeMessage, Address(*clipboard), 6, 1), notices[0]);
    EXPECT_TRUE(clipboard->Open());
    EXPECT_EQ(1u, notices.size()) << "an open clipboard opens once";

    clipboard->SetText(cJBString("bye"), false);
    Deliver();
    EXPECT_TRUE(clipboard->Close());
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(0u, notices[0].c);
    notices.clear();
    const std::vector<cYXMessage> posted = Deliver();
    ASSERT_EQ(1u, posted.size()) << "closing cleared the data";
    EXPECT_EQ(kClipboardDataTypeAll, posted[0].c);
    clipboard->Release();
}
