#include "YXFrame/Windows/tests/WinTestSupport.h"

#include "YXFrame/Graphic/Draw/YXBuffer.h"
#include "YXFrame/Graphic/Draw/YXDrawSystem.h"
#include "YXFrame/Windows/YXToolTipRequest.h"
#include "YXFrame/Windows/YXWinBtn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the command notifications it receives as "code value", in hex.
class cOwnerLogWin : public cYXWin {
public:
    cOwnerLogWin(cIYXWinMgr* manager, std::vector<std::string>* log) : cYXWin(manager, nullptr), mLog(log) {}
    bool OnCommand(uint32_t, uint32_t) override { return true; }
    bool DoMessage(cYXMessage* message) override
    {
        if (message->type == kWinMsgCommand) {
            char text[32];
            snprintf(text, sizeof text, "%x %x", YXWinParam32(message->a), YXWinParam32(message->c));
            mLog->push_back(text);
            return true;
        }
        return cYXWin::DoMessage(message);
    }

private:
    std::vector<std::string>* mLog;
};

cJBAutoRefCount<cIYXBuffer> MakeStrip(int32_t width, int32_t height)
{
    cJBAutoRefCount<cIYXBuffer> buffer(static_cast<cIYXBuffer*>(new cYXBuffer()));
    EXPECT_TRUE(buffer->Init(width, height, kYXColorTypeARGB8888, 32));
    return buffer;
}

class WinButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope.reset(new cWinFrameworkScope(manager));
        scope->frameWork.AddSystemService(sounds);
        ASSERT_TRUE(manager->Init());
        scope->GetCanvas()->SendCanvas(0);
        owner = cJBAutoRefCount<cOwnerLogWin>(new cOwnerLogWin(manager, &notes));
        button = cJBAutoRefCount<cYXWinBtn>(new cYXWinBtn(manager, nullptr));
        button->SetID(0x51);
        button->SetOwnerWin(owner);
        button->SetBtnFlag(kBtnFlagAutoSize, false);
        button->SetArea(100, 100, 150, 130);
        for (uint32_t index = 0; index < 3; ++index) {
            button->SetSound(index, 0x700 + index);
        }
        ASSERT_TRUE(manager->GetMainWin()->AddChild(button));
        notes.clear();
    }

    void TearDown() override
    {
        button = nullptr;
        owner = nullptr;
        manager->Shutdown();
        scope->frameWork.RemoveSystemService(sounds);
        scope.reset();
    }

    bool Mouse(uint32_t type, int32_t x, int32_t y)
    {
        cYXWinMessage message(type, YXWinParamFromInt(x), YXWinParamFromInt(y),
                              YXWinPackMouseFlags(kWinModLeftButton, 0));
        return manager->DoMouseMessage(&message);
    }

    // The owner's notifications other than highlighting, after the
    // manager's next update.
    std::vector<std::string> Notes()
    {
        manager->Update();
        std::vector<std::string> kept;
        for (const std::string& note : notes) {
            if (note.compare(0, 8, "287259f9") != 0) {
                kept.push_back(note);
            }
        }
        return kept;
    }

    cJBAutoRefCount<cYXWinMgrW32> manager{new cYXWinMgrW32()};
    cJBAutoRefCount<cSoundSystemDouble> sounds{new cSoundSystemDouble()};
    std::unique_ptr<cWinFrameworkScope> scope;
    std::vector<std::string> notes;
    cJBAutoRefCount<cOwnerLogWin> owner;
    cJBAutoRefCount<cYXWinBtn> button;
};

TEST_F(WinButton, ANewButtonHasItsDefaults)
{
    const cJBAutoRefCount<cYXWinBtn> fresh(new cYXWinBtn(manager, nullptr));
    for (const uint32_t bit : {kBtnFlagAutoSize, kBtnFlagCaptionShift, kBtnFlagTipAtOnce, kBtnFlagTipStays}) {
        EXPECT_TRUE(fresh->IsBtnFlagSet(bit)) << bit;
    }
    EXPECT_FALSE(fresh->IsBtnFlagSet(~0x6a0u));
    EXPECT_EQ(0xc0c0c0u, fresh->GetFillColorValue());
    EXPECT_FALSE(fresh->IsFlagSet(winflag_sortable));
    uint32_t pixel = 0;
    EXPECT_FALSE(fresh->GetColorPixel(0, &pixel)) << "no colour before a font";
}

TEST_F(WinButton, TheStateCellFollowsTheButtonState)
{
    const auto strip = MakeStrip(200, 30);
    ASSERT_TRUE(button->SetStateImage(kBtnImagePush, strip, nullptr));
    EXPECT_EQ(50, button->GetStateImageWidth());
    EXPECT_EQ(30, button->GetStateImageHeight());
    EXPECT_EQ(50, button->GetStateX());
    button->SetBtnFlag(kBtnFlagHighlighted, true);
    EXPECT_EQ(150, button->GetStateX());
    button->SetBtnFlag(kBtnFlagPressed, true);
    EXPECT_EQ(100, button->GetStateX());
    button->SetFlag(winflag_enabled, false);
    EXPECT_EQ(0, button->GetStateX());

    const auto checks = MakeStrip(160, 20);
    ASSERT_TRUE(button->SetStateImage(kBtnImageCheck, checks, nullptr));
    EXPECT_EQ(7 * 20, button->GetStateX()) << "disabled and unchecked";
    button->SetFlag(winflag_enabled, true);
    button->SetBtnFlag(kBtnFlagPressed, false);
    button->Check();
    EXPECT_EQ(2 * 20, button->GetStateX()) << "checked and hovered";

    EXPECT_FALSE(button->SetStateImage(kBtnImageUnset, strip, nullptr));
    EXPECT_EQ(kBtnImageCheck, button->GetImageKind());
    EXPECT_FALSE(button->SetStateImage(kBtnImagePush, nullptr, nullptr));
    EXPECT_EQ(kBtnImagePush, button->GetImageKind());
    EXPECT_EQ(nullptr, button->GetImage());
}

TEST_F(WinButton, PressAndReleaseInsideClicksWithSoundsAndNotificationsInOrder)
{
    Mouse(kWinMsgLButtonDown, 110, 110);
    EXPECT_EQ(static_cast<cIYXWin*>(button), manager->GetCaptureWin());
    Mouse(kWinMsgLButtonUp, 111, 111);
    EXPECT_EQ((std::vector<uint32_t>{0x700, 0x701, 0x702}), sounds->posted);
    EXPECT_EQ((std::vector<std::string>{"287259f8 1", "287259f8 0", "287259f7 1", "287259f6 1"}), Notes());
    EXPECT_TRUE(button->IsChecked()) << "every click toggles";
    EXPECT_EQ(nullptr, manager->GetCaptureWin());
}

TEST_F(WinButton, PressInsideAndReleaseOutsideDoesNotClick)
{
    Mouse(kWinMsgLButtonDown, 110, 110);
    Mouse(kWinMsgLButtonUp, 300, 300);
    EXPECT_EQ((std::vector<uint32_t>{0x700, 0x701}), sounds->posted);
    EXPECT_EQ((std::vector<std::string>{"287259f8 1", "287259f8 0"}), Notes());
    EXPECT_EQ(nullptr, manager->GetCaptureWin());
}

TEST_F(WinButton, EnterNotifiesAndSpaceClicksThroughASyntheticPress)
{
    EXPECT_TRUE(button->OnKeyDown(13, 0));
    EXPECT_TRUE(sounds->posted.empty());
    EXPECT_EQ((std::vector<std::string>{"287259f6 0"}), Notes());

    notes.clear();
    EXPECT_TRUE(button->OnKeyDown(32, 0));
    EXPECT_TRUE(button->OnKeyDown(32, 0)) << "held: nothing more";
    button->OnKeyUp(32, 0);
    EXPECT_EQ((std::vector<uint32_t>{0x700, 0x701, 0x702}), sounds->posted);
    EXPECT_EQ((std::vector<std::string>{"287259f8 1", "287259f8 0", "287259f7 1", "287259f6 1"}), Notes());
}

TEST_F(WinButton, FlashTicksShowTheHoveredCellAndStopTheTimer)
{
    ASSERT_TRUE(button->SetStateImage(kBtnImagePush, MakeStrip(200, 30), nullptr));
    // A long period: the ticks come from the test, never from the clock.
    button->SetFlash(4, 600000);
    EXPECT_TRUE(button->IsFlashTimerRunning());
    std::vector<int32_t> cells;
    for (int tick = 1; tick <= 5; ++tick) {
        manager->PostWinMessageArgs(button, kWinMsgBtnFlashTick, 0, 0, 0);
        manager->Update();
        cells.push_back(button->GetStateX() / 50);
    }
    EXPECT_EQ((std::vector<int32_t>{1, 3, 1, 3, 1}), cells);
    EXPECT_FALSE(button->IsFlashTimerRunning());
}

TEST_F(WinButton, TheToolTipIsAskedForOnlyWithATipText)
{
    std::vector<sYXToolTipRequest> requests;
    cFunctionTarget target([&](cYXMessage* message) {
        requests.push_back(*reinterpret_cast<sYXToolTipRequest*>(message->a));
    });
    scope->server->AddNotification(&target, kYXMessageShowToolTip);
    button->OnMouseEnter(nullptr);
    button->OnMouseLeave(nullptr);
    EXPECT_TRUE(requests.empty());

    button->SetTipText("Press me");
    button->OnMouseEnter(nullptr);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(0x3u, requests[0].flags);
    EXPECT_EQ((std::vector<int32_t>{100, 100, 150, 130}),
              (std::vector<int32_t>{requests[0].anchor.left, requests[0].anchor.top, requests[0].anchor.right,
                                    requests[0].anchor.bottom}));
    EXPECT_STREQ("Press me", requests[0].text->ToChar());
    scope->server->RemoveNotification(&target, kYXMessageShowToolTip);
}

TEST_F(WinButton, CaptionsAreMeasuredAndPlacedByTheirAlignment)
{
    const cJBAutoRefCount<cFixedFontDouble> font(new cFixedFontDouble());
    button->SetFont(font);
    uint32_t pixel = 0;
    ASSERT_TRUE(button->GetColorPixel(2, &pixel));
    EXPECT_EQ(0x111111u, pixel) << "unset colours take the font's";
    button->SetCaption("OK");
    ASSERT_TRUE(button->SetStateImage(kBtnImagePush, MakeStrip(200, 30), nullptr));
    EXPECT_EQ((50 - 12) / 2, button->GetCaptionX());
    EXPECT_EQ((30 - 10) / 2, button->GetCaptionY());
    button->SetCaptionAlign(1);
    button->SetCaptionMargins(4, 0, 0, 0);
    EXPECT_EQ(4, button->GetCaptionX());

    int32_t size[4] = {};
    button->GetMinSize(size);
    EXPECT_EQ((std::vector<int32_t>{50, 30, 0x7fffffff, 0x7fffffff}), std::vector<int32_t>(size, size + 4));
    button->SetCaption("A much longer caption");
    button->GetMinSize(size);
    EXPECT_EQ(21 * 6 + 4, size[0]);
    button->SetBtnFlag(kBtnFlagHasCaption, false);
    EXPECT_FALSE(button->IsBtnFlagSet(kBtnFlagHasCaption));
    button->SetCaption("");
    EXPECT_FALSE(button->IsBtnFlagSet(kBtnFlagHasCaption));
}

} // namespace

namespace {

// A button drawn onto a 32-bit screen.
class WinButtonDrawing : public WinButton {
protected:
    void SetUp() override
    {
        WinButton::SetUp();
        drawSystem = new cYXDrawSystem();
        drawSystem->AddRef();
        scope->frameWork.AddSystemService(drawSystem);
        drawSystem->Init();
        scope->graphicSystem->makeBuffers = true;
        scope->graphicSystem->screenType = sYXColorType{kYXColorTypeARGB8888, 32};
        cIYXBuffer* screen = nullptr;
        ASSERT_TRUE(drawSystem->CreateDrawContextBuffer(&screen, 200, 200, kYXColorTypeARGB8888));
        scope->graphicSystem->screen = screen;
        screen->Release();
        manager->GetMainWin()->UpdateDrawTargetTree();
    }

    void TearDown() override
    {
        button = nullptr;
        owner = nullptr;
        manager->Shutdown();
        scope->graphicSystem->screen = nullptr;
        scope->frameWork.RemoveSystemService(drawSystem);
        drawSystem->Shutdown();
        drawSystem->Release();
        WinButton::TearDown();
    }

    uint32_t Screen(int32_t x, int32_t y) { return scope->graphicSystem->screen->GetPixel(x, y); }

    cYXDrawSystem* drawSystem = nullptr;
};

TEST_F(WinButtonDrawing, TheCurrentStateCellOrABevelIsDrawn)
{
    // Four 50 x 30 cells, each one colour.
    const auto strip = MakeStrip(200, 30);
    const uint32_t cellColours[4] = {0xff101010, 0xff202020, 0xff303030, 0xff404040};
    for (int32_t cell = 0; cell < 4; ++cell) {
        strip->FillRect(cellColours[cell], cell * 50, 0, cell * 50 + 50, 30, nullptr);
    }
    ASSERT_TRUE(button->SetStateImage(kBtnImagePush, strip, nullptr));
    manager->GetMainWin()->DrawNow();
    EXPECT_EQ(cellColours[1], Screen(100, 100));
    EXPECT_EQ(cellColours[1], Screen(149, 129));
    button->SetBtnFlag(kBtnFlagHighlighted, true);
    manager->GetMainWin()->DrawNow();
    EXPECT_EQ(cellColours[3], Screen(120, 110));

    // Without an image: a raised bevel of the fill colour, and a pressed
    // push button sinks.
    button->SetBtnFlag(kBtnFlagHighlighted, false);
    button->SetStateImage(kBtnImagePush, nullptr, nullptr);
    manager->GetMainWin()->DrawNow();
    EXPECT_EQ(0xfff8f8f8u, Screen(100, 100));
    EXPECT_EQ(0xffc0c0c0u, Screen(120, 110));
    button->SetBtnFlag(kBtnFlagPressed, true);
    manager->GetMainWin()->DrawNow();
    EXPECT_EQ(0xff888888u, Screen(100, 100));
}

} // namespace
