#include "YXFrame/Windows/tests/WinTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class WinMessages : public ::testing::Test {
protected:
    // The manager stops while the windows' trace still exists.
    void TearDown() override { manager->Shutdown(); }

    void SetUp() override
    {
        ASSERT_TRUE(manager->Init());
        main = Make("M");
        main->SetArea(0, 0, 640, 480);
        manager->SetMainWin(main);
        trace.clear();
    }

    cJBAutoRefCount<cTraceWin> Make(const std::string& name)
    {
        return cJBAutoRefCount<cTraceWin>(new cTraceWin(manager, name, &trace));
    }

    cJBAutoRefCount<cTraceWin> MakeChild(cYXWin* parent, const std::string& name, int32_t l, int32_t t, int32_t r,
                                         int32_t b)
    {
        cJBAutoRefCount<cTraceWin> window = Make(name);
        window->SetArea(l, t, r, b);
        EXPECT_TRUE(parent->AddChild(window));
        return window;
    }

    static cIYXWin* Front(cYXWin* window)
    {
        sYXWinChildList* const list = window->LockChildList();
        cIYXWin* const front = list->children.empty() ? nullptr : list->children.front();
        window->UnlockChildList(list);
        return front;
    }

    // The trace lines of one window.
    Lines Of(const std::string& name) const
    {
        Lines lines;
        for (const std::string& line : trace) {
            if (line.compare(0, name.size() + 1, name + " ") == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    cJBAutoRefCount<cYXWinMgrW32> manager{new cYXWinMgrW32()};
    std::vector<std::string> trace;
    cJBAutoRefCount<cTraceWin> main;
};

// Answers every key message with a fixed result and records what it saw.
class cFakeAccelerator : public cJBUnknownT<cJBCountPlain, cIYXWinKeyAccelerator> {
public:
    bool Init() override { return true; }
    bool Shutdown() override { return true; }
    bool AddAcceleratorCode(uint32_t, uint32_t) override { return false; }
    bool AddAccelerator(uint32_t, const cYXWinMessage&) override { return false; }
    bool RemoveAccelerator(uint32_t) override { return false; }
    bool HasAccelerator(uint32_t, bool, bool) override { return false; }
    bool GetAcceleratorCode(const cYXWinMessage*, uint32_t*) override { return false; }
    bool GetAccelerator(const cYXWinMessage*, cYXWinMessage*) override { return false; }
    bool LookupKeyCode(uint32_t, uint32_t, bool, uint32_t*) override { return false; }
    bool LookupKey(uint32_t, uint32_t, bool, cYXWinMessage*) override { return false; }
    uint32_t FindKeysForCode(uint32_t, const uint32_t**, uint32_t*) override { return 0; }
    bool DoAccelerator(const cYXWinMessage* keyMessage) override
    {
        seen.push_back(keyMessage->type);
        return answer;
    }

    std::vector<uint32_t> seen;
    bool answer = true;
};

// Records the type of every message it is asked about, and the type of the
// key message that a preview or unhandled record carries.
class cRecordingFilter : public cJBUnknownT<cJBCountPlain, cIYXWinMessageFilter> {
public:
    bool FilterWinMessage(cIYXWin* window, cYXWinMessage* message) override
    {
        seen.push_back(std::to_string(message->type) + "/" + std::to_string(message->b) +
                       (window ? " window" : ""));
        return consumes.count(message->type) != 0;
    }

    std::vector<std::string> seen;
    std::set<uint32_t> consumes;
};

} // namespace

TEST_F(WinMessages, DispatchUnpacksTheParameters)
{
    const struct {
        cYXWinMessage message;
        const char* expected;
    } cases[] = {
        {{kWinMsgMouseWheel, 30, 40, 0x0001FF88}, "M Wheel 30 40 0x1 -120"},
        {{kWinMsgLButtonDown, 0xFFFB, 10, 0x00100000}, "M LDown -5 10 0x10"},
        {{kWinMsgRButtonDown, 0x12345, 0xFFFF, 0x00220000}, "M RDown 9029 -1 0x22"},
        {{kWinMsgMouseMove, 1, 2, 0xFFFF0000}, "M Move 1 2 0xffff"},
        {{kWinMsgChar, 0x1E9, 0, 0}, "M Char -23"},
        {{kWinMsgKeyDown, 65, 0x40000001, 0}, "M KeyDown 65 1073741825"},
        {{kWinMsgCommand, 0x287259f6, 12, 1}, "M Command 678582774 12"},
        {{kWinMsgTick, 1500, 0, 0}, "M Tick 1500"},
    };
    for (const auto& c : cases) {
        trace.clear();
        cYXWinMessage message = c.message;
        EXPECT_FALSE(main->DispatchMessage(&message));
        EXPECT_EQ(Lines{c.expected}, trace);
    }

    // Types without a handler reach nobody.
    for (const uint32_t type : std::initializer_list<uint32_t>{0u, 2u, kWinMsgMButtonDown, kWinMsgEndModal, 21u, kWinMsgPaint, 29u,
                                kWinMsgActivateApp}) {
        trace.clear();
        cYXWinMessage message(type, 1, 2, 3);
        EXPECT_FALSE(main->DoMessage(&message)) << type;
        EXPECT_TRUE(trace.empty()) << type;
    }
}

TEST_F(WinMessages, AnUnhandledKeyGoesToTheSameWindowsAccelerator)
{
    const cJBAutoRefCount<cFakeAccelerator> table(new cFakeAccelerator());
    main->SetKeyAccelerator(table);
    cYXWinMessage down(kWinMsgKeyDown, 27, 0, 0);
    EXPECT_TRUE(main->DoMessage(&down));
    EXPECT_EQ((std::vector<uint32_t>{kWinMsgKeyDown}), table->seen);

    // A handled key never reaches the table.
    main->consume.insert(kWinMsgKeyUp);
    cYXWinMessage up(kWinMsgKeyUp, 27, 0, 0);
    EXPECT_TRUE(main->DoMessage(&up));
    EXPECT_EQ(1u, table->seen.size());

    main->SetKeyAccelerator(nullptr);
    EXPECT_FALSE(main->DoMessage(&down));
}

TEST_F(WinMessages, APressGoesToTheTopmostEnabledChildUnderThePointer)
{
    const auto panel = MakeChild(main, "P", 100, 100, 300, 300);
    const auto sibling = MakeChild(panel, "S", 0, 0, 100, 100);
    const auto disabled = MakeChild(panel, "D", 0, 0, 100, 100);
    const auto other = MakeChild(main, "Q", 400, 0, 500, 100);
    disabled->SetFlag(winflag_enabled, false);
    panel->SendToBack();
    trace.clear();

    cYXWinMessage press(kWinMsgLButtonDown, 150, 150, 0x00100000);
    EXPECT_FALSE(manager->DoMouseMessage(&press));
    EXPECT_EQ((Lines{"S GotFocus M", "S Enter null", "S LDown 50 50 0x10"}), Of("S"));
    EXPECT_TRUE(Of("D").empty());
    EXPECT_EQ((Lines{"M LostFocus S"}), Of("M"));
    // The press brought S to the front of P, and P to the front of M.
    EXPECT_EQ(static_cast<cIYXWin*>(sibling), Front(panel));
    EXPECT_EQ(static_cast<cIYXWin*>(panel), Front(main));
    EXPECT_EQ(static_cast<cIYXWin*>(sibling), manager->GetFocusWin());
    EXPECT_EQ(static_cast<cIYXWin*>(sibling), manager->GetMouseOverWin());
    // The caller's record now holds S's coordinates.
    EXPECT_EQ(50u, press.a);

    // Enabled and in front again, D takes it.
    disabled->SetFlag(winflag_enabled, true);
    panel->BringChildToFront(disabled);
    trace.clear();
    cYXWinMessage again(kWinMsgLButtonDown, 150, 150, 0x00100000);
    manager->DoMouseMessage(&again);
    EXPECT_EQ((Lines{"D GotFocus S", "D Enter S", "D LDown 50 50 0x10"}), Of("D"));
    EXPECT_EQ((Lines{"S LostFocus D", "S Leave D"}), Of("S"));
    EXPECT_TRUE(Of("Q").empty());
}

TEST_F(WinMessages, ADisabledWindowTakesMovesWithoutACursorUpdateAndClicksFallThrough)
{
    const auto panel = MakeChild(main, "P", 100, 100, 300, 300);
    const auto child = MakeChild(panel, "C", 0, 0, 100, 100);
    child->SetFlag(winflag_enabled, false);
    trace.clear();

    cYXWinMessage move(kWinMsgMouseMove, 110, 120, 0);
    manager->DoMouseMessage(&move);
    EXPECT_EQ((Lines{"C Enter null", "C Move 10 20 0x0"}), Of("C"));

    // The click goes to the parent, which comes to the front and takes the
    // focus.
    trace.clear();
    cYXWinMessage press(kWinMsgRButtonDown, 110, 120, 0x00200000);
    manager->DoMouseMessage(&press);
    EXPECT_EQ((Lines{"C Leave P"}), Of("C"));
    EXPECT_EQ((Lines{"P GotFocus M", "P Enter C", "P RDown 10 20 0x20"}), Of("P"));

    // An enabled window updates its cursor on a move.
    trace.clear();
    cYXWinMessage moveOnPanel(kWinMsgMouseMove, 250, 250, 0);
    manager->DoMouseMessage(&moveOnPanel);
    EXPECT_EQ((Lines{"P Cursor", "P Move 150 150 0x0"}), Of("P"));
}

TEST_F(WinMessages, IgnoreMouseHidesASubtreeFromRouting)
{
    const auto panel = MakeChild(main, "P", 100, 100, 300, 300);
    const auto child = MakeChild(panel, "C", 0, 0, 100, 100);
    panel->SetFlag(winflag_ignoremouse, true);
    trace.clear();
    cYXWinMessage press(kWinMsgLButtonDown, 150, 150, 0);
    manager->DoMouseMessage(&press);
    EXPECT_TRUE(Of("P").empty());
    EXPECT_TRUE(Of("C").empty());
    EXPECT_EQ((Lines{"M Enter null", "M LDown 150 150 0x0"}), Of("M"));
}

TEST_F(WinMessages, AMiddlePressFocusesAndRaisesWithoutAHandler)
{
    const auto first = MakeChild(main, "A", 0, 0, 100, 100);
    const auto second = MakeChild(main, "B", 200, 0, 300, 100);
    trace.clear();
    cYXWinMessage press(kWinMsgMButtonDown, 10, 10, 0x00400000);
    EXPECT_FALSE(manager->DoMouseMessage(&press));
    EXPECT_EQ(static_cast<cIYXWin*>(first), manager->GetFocusWin());
    EXPECT_EQ(static_cast<cIYXWin*>(first), Front(main));
    EXPECT_NE(static_cast<cIYXWin*>(second), Front(main));
}

TEST_F(WinMessages, KeysArePreviewedThenDeliveredThenClimbUnhandled)
{
    const auto panel = MakeChild(main, "P", 0, 0, 100, 100);
    const auto edit = MakeChild(panel, "E", 0, 0, 10, 10);
    const cJBAutoRefCount<cRecordingFilter> filter(new cRecordingFilter());
    manager->AddMessageFilter(filter);
    manager->AddMessageFilter(filter);
    manager->SetFocusWin(edit);
    trace.clear();

    std::vector<std::string> previews;
    for (cTraceWin* const window : {static_cast<cTraceWin*>(edit), static_cast<cTraceWin*>(panel),
                                    static_cast<cTraceWin*>(main)}) {
        window->onMessage = [&previews, window](cYXMessage* message) {
            if (message->type == kWinMsgKeyPreview || message->type == kWinMsgKeyUnhandled) {
                previews.push_back(window->name + " " + std::to_string(message->type));
            }
        };
    }
    cYXWinMessage key(kWinMsgKeyDown, 65, 0, 0);
    EXPECT_FALSE(manager->DoKeyMessage(&key));
    EXPECT_EQ((std::vector<std::string>{"26/5", "27/5"}), filter->seen);
    EXPECT_EQ((std::vector<std::string>{"E 26", "P 26", "M 26", "E 27", "P 27", "M 27"}), previews);
    EXPECT_EQ((Lines{"E KeyDown 65 0"}), trace);
    EXPECT_TRUE(manager->GetKeyboard()->IsKeyDown(65));

    // A window on the way up that takes the unhandled record ends it.
    previews.clear();
    filter->seen.clear();
    trace.clear();
    panel->swallow.insert(kWinMsgKeyUnhandled);
    cYXWinMessage up(kWinMsgKeyUp, 65, 0, 0);
    EXPECT_TRUE(manager->DoKeyMessage(&up));
    EXPECT_EQ((std::vector<std::string>{"26/6"}), filter->seen);
    EXPECT_EQ((std::vector<std::string>{"E 26", "P 26", "M 26", "E 27", "P 27"}), previews);
    EXPECT_EQ((Lines{"E KeyUp 65 0", "P swallow 27"}), trace);
    EXPECT_FALSE(manager->GetKeyboard()->IsKeyDown(65));

    // A preview consumed by a filter keeps the key from everyone.
    filter->consumes.insert(kWinMsgKeyPreview);
    trace.clear();
    EXPECT_TRUE(manager->DoKeyMessage(&key));
    EXPECT_TRUE(trace.empty());
    manager->RemoveMessageFilter(filter);
}

TEST_F(WinMessages, KeysGoToTheMainWindowOrNowhereWhenTheFocusIsDisabled)
{
    const auto edit = MakeChild(main, "E", 0, 0, 10, 10);
    const cJBAutoRefCount<cRecordingFilter> filter(new cRecordingFilter());
    manager->AddMessageFilter(filter);
    manager->SetFocusWin(edit);
    // A combined mask changes the bits without moving the focus away.
    edit->SetFlag(winflag_enabled | winflag_moveable, false);
    EXPECT_EQ(static_cast<cIYXWin*>(edit), manager->GetFocusWin());
    trace.clear();
    cYXWinMessage key(kWinMsgKeyDown, 13, 0, 0);
    manager->DoKeyMessage(&key);
    EXPECT_EQ((Lines{"M KeyDown 13 0"}), trace);

    main->SetFlag(winflag_enabled, false);
    trace.clear();
    filter->seen.clear();
    EXPECT_FALSE(manager->DoKeyMessage(&key));
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(filter->seen.empty());
}

TEST_F(WinMessages, FocusNeedsARegisteredWindowThatAcceptsIt)
{
    const auto window = MakeChild(main, "W", 0, 0, 10, 10);
    window->SetFlag(winflag_acceptfocus, false);
    trace.clear();
    EXPECT_EQ(static_cast<cIYXWin*>(main), manager->SetFocusWin(window));
    EXPECT_EQ(static_cast<cIYXWin*>(main), manager->SetFocusWin(nullptr));
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(window->SetFocusTo(nullptr));
}

TEST_F(WinMessages, SendingToAnUnknownWindowCallsNothing)
{
    const cJBAutoRefCount<cTraceWin> stray(new cTraceWin(nullptr, "X", &trace));
    EXPECT_FALSE(main->SendWinMessageArgs(stray, kWinMsgCommand, 1, 2, 0));
    EXPECT_FALSE(main->SendWinMessageArgs(nullptr, kWinMsgCommand, 1, 2, 0));
    EXPECT_TRUE(trace.empty());
    main->consume.insert(kWinMsgCommand);
    EXPECT_TRUE(main->SendWinMessageArgs(main, kWinMsgCommand, 1, 2, 0));
}
