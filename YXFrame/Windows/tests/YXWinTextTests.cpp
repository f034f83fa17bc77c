#include "YXFrame/Windows/tests/WinTestSupport.h"

#include "YXFrame/Graphic/Draw/YXDrawSystem.h"
#include "YXFrame/Windows/YXWinCtrlMgr.h"
#include "YXFrame/Windows/YXWinFlatRect.h"
#include "YXFrame/Windows/YXWinText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int32_t> TextRectWords(const sYXRect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Records every message as "type a b".
class cTextParentLogWin : public cYXWin {
public:
    cTextParentLogWin(cIYXWinMgr* manager, std::vector<std::string>* log) : cYXWin(manager, nullptr), mLog(log) {}
    bool DoMessage(cYXMessage* message) override
    {
        mLog->push_back(std::to_string(message->type) + " " + std::to_string(YXWinParam32(message->a)) + " " +
                        std::to_string(YXWinParam32(message->b)));
        return true;
    }

private:
    std::vector<std::string>* mLog;
};

class WinTextAndRects : public ::testing::Test {
protected:
    void TearDown() override { manager->Shutdown(); }

    cJBAutoRefCount<cYXWinMgrW32> manager{new cYXWinMgrW32()};
    cWinFrameworkScope scope{manager};
    cJBAutoRefCount<cFixedFontDouble> font{new cFixedFontDouble()};
};

TEST_F(WinTextAndRects, ANewTextWrapsFillsAndTakesTheFontsColours)
{
    const cJBAutoRefCount<cYXWinText> text(new cYXWinText(manager, nullptr));
    EXPECT_TRUE(text->IsTextFlagSet(kTextFlagWrap));
    EXPECT_TRUE(text->IsBackgroundFill());
    EXPECT_FALSE(text->IsTextFlagSet(kTextFlagForwardToParent | kTextFlagFrame));
    uint8_t marginX = 0;
    uint8_t marginY = 0;
    text->GetMargins(&marginX, &marginY);
    EXPECT_EQ(2, marginX + marginY * 0);
    EXPECT_EQ(2, marginY);
    EXPECT_FALSE(text->IsFlagSet(winflag_acceptfocus));
    uint32_t colour = 0;
    EXPECT_FALSE(text->GetColor(0, &colour));

    text->SetFont(font);
    EXPECT_TRUE(text->IsTextFlagSet(kTextFlagFontColors)) << "unset colours take the font's own";
    text->SetColor(0, 0x00ff00);
    EXPECT_FALSE(text->IsTextFlagSet(kTextFlagFontColors));
    EXPECT_FALSE(text->SetColor(2, 0));
}

TEST_F(WinTextAndRects, AlignmentsAndSizingFollowTheFont)
{
    const cJBAutoRefCount<cYXWinText> text(new cYXWinText(manager, nullptr));
    text->SetFont(font);
    text->SetArea(0, 0, 64, 100);
    // 60 usable pixels hold 10 characters a line: 25 characters make 3.
    text->SetText("abcdefghijklmnopqrstuvwxy");
    EXPECT_FALSE(text->SetAlign(9));
    uint32_t alignment = 99;
    text->GetAlign(&alignment);
    EXPECT_EQ(0u, alignment);
    EXPECT_EQ((std::vector<int32_t>{2, 2, 62, 98}), TextRectWords(text->GetTextRect()));
    EXPECT_TRUE(text->SetAlign(4));
    EXPECT_EQ((std::vector<int32_t>{2, 35, 62, 65}), TextRectWords(text->GetTextRect()));
    EXPECT_TRUE(text->SetAlign(8));
    EXPECT_EQ((std::vector<int32_t>{2, 68, 62, 98}), TextRectWords(text->GetTextRect()));

    EXPECT_TRUE(text->SizeToText(false, false));
    EXPECT_EQ(64, text->GetW());
    EXPECT_EQ(3 * 10 + 4, text->GetH());

    text->SetTextFlag(kTextFlagWrap, false);
    text->SizeToText(false, false);
    EXPECT_EQ(25 * 6 + 4, text->GetW());
    EXPECT_EQ(14, text->GetH());
}

TEST_F(WinTextAndRects, ForwardingWindowsHandClicksToTheirParent)
{
    std::vector<std::string> log;
    const cJBAutoRefCount<cTextParentLogWin> parent(new cTextParentLogWin(manager, &log));
    parent->SetArea(0, 0, 200, 200);
    parent->Init();
    const cJBAutoRefCount<cYXWinText> text(new cYXWinText(manager, nullptr));
    text->SetArea(10, 20, 60, 60);
    const cJBAutoRefCount<cYXWinFlatRect> rect(new cYXWinFlatRect(manager, nullptr));
    rect->SetArea(30, 5, 40, 15);
    ASSERT_TRUE(parent->AddChild(text));
    ASSERT_TRUE(parent->AddChild(rect));

    cYXWinMessage click(kWinMsgLButtonDown, 3, 4, YXWinPackMouseFlags(kWinModLeftButton, 0));
    EXPECT_FALSE(text->DoMessage(&click)) << "without forwarding the text consumes nothing";
    EXPECT_TRUE(log.empty());
    text->SetTextFlag(kTextFlagForwardToParent, true);
    EXPECT_TRUE(text->DoMessage(&click));
    EXPECT_TRUE(rect->DoMessage(&click));
    EXPECT_EQ((std::vector<std::string>{"7 13 24", "7 33 9"}), log);
    parent->Shutdown();
}

TEST_F(WinTextAndRects, EdgeSchemesComeFromTheControlManager)
{
    const cJBAutoRefCount<cYXWinFlatRect> rect(new cYXWinFlatRect(manager, nullptr));
    rect->SetEdgeFlags(kFlatEdgeRaised);
    EXPECT_EQ(0x1f, rect->GetEdgeFlags());
    EXPECT_EQ((std::vector<uint32_t>{0xffffffff, 0xffffffff, 0xff000000, 0xff000000}),
              (std::vector<uint32_t>{rect->GetEdgeColor(0), rect->GetEdgeColor(1), rect->GetEdgeColor(2),
                                     rect->GetEdgeColor(3)}));

    const cJBAutoRefCount<cYXWinCtrlMgr> controls(new cYXWinCtrlMgr());
    scope.frameWork.AddSystemService(controls);
    controls->Init();
    rect->SetEdgeFlags(kFlatEdgeRaised);
    EXPECT_EQ((std::vector<uint32_t>{0xffc0c0c0, 0xffc0c0c0, 0xff404040, 0xff404040}),
              (std::vector<uint32_t>{rect->GetEdgeColor(0), rect->GetEdgeColor(1), rect->GetEdgeColor(2),
                                     rect->GetEdgeColor(3)}));
    rect->SetEdgeFlags(kFlatEdgeSunken);
    EXPECT_EQ(0xff404040u, rect->GetEdgeColor(0));
    rect->SetEdgeFlags(kFlatEdgeLeft);
    EXPECT_EQ(kFlatEdgeLeft, rect->GetEdgeFlags());
    EXPECT_EQ(0xff404040u, rect->GetEdgeColor(0)) << "colours stay";
    controls->Shutdown();
    scope.frameWork.RemoveSystemService(controls);
}

TEST_F(WinTextAndRects, FitModesAdoptTheirEdges)
{
    const cJBAutoRefCount<cYXWinFlatRect> rect(new cYXWinFlatRect(manager, nullptr));
    rect->SetArea(10, 20, 30, 40);
    EXPECT_TRUE(rect->FitTo(sYXRect{0, 0, 99, 99})) << "mode 0 keeps the area";
    EXPECT_EQ((std::vector<int32_t>{10, 20, 30, 40}), TextRectWords(*rect->GetArea()));
    rect->SetFitMode(4);
    EXPECT_TRUE(rect->FitTo(sYXRect{0, 0, 99, 55}));
    EXPECT_EQ((std::vector<int32_t>{10, 20, 30, 55}), TextRectWords(*rect->GetArea()));
    EXPECT_TRUE(rect->FitTo(sYXRect{0, 0, 99, 5}));
    EXPECT_EQ(0, rect->GetH()) << "a bottom above the top leaves no height";
    rect->SetFitMode(5);
    EXPECT_TRUE(rect->FitTo(sYXRect{1, 0, 7, 0}));
    EXPECT_EQ((std::vector<int32_t>{1, 20, 7, 20}), TextRectWords(*rect->GetArea()));
    rect->SetFitMode(9);
    EXPECT_FALSE(rect->FitTo(sYXRect{0, 0, 1, 1}));
}

// Drawing onto a 32-bit screen.
class WinTextAndRectsDrawing : public WinTextAndRects {
protected:
    void SetUp() override
    {
        drawSystem = new cYXDrawSystem();
        drawSystem->AddRef();
        scope.frameWork.AddSystemService(drawSystem);
        drawSystem->Init();
        scope.graphicSystem->makeBuffers = true;
        scope.graphicSystem->screenType = sYXColorType{kYXColorTypeARGB8888, 32};
        cIYXBuffer* screen = nullptr;
        ASSERT_TRUE(drawSystem->CreateDrawContextBuffer(&screen, 64, 64, kYXColorTypeARGB8888));
        scope.graphicSystem->screen = screen;
        screen->Release();
        ClearBufferPixels(screen);
    }

    void TearDown() override
    {
        manager->Shutdown();
        scope.graphicSystem->screen = nullptr;
        scope.frameWork.RemoveSystemService(drawSystem);
        drawSystem->Shutdown();
        drawSystem->Release();
    }

    uint32_t Screen(int32_t x, int32_t y) { return scope.graphicSystem->screen->GetPixel(x, y); }

    cYXDrawSystem* drawSystem = nullptr;
};

TEST_F(WinTextAndRectsDrawing, AFlatRectangleFillsAndDrawsItsChosenEdges)
{
    const cJBAutoRefCount<cYXWinFlatRect> rect(new cYXWinFlatRect(manager, nullptr));
    rect->SetArea(4, 4, 14, 14);
    rect->SetFillColorRGB(0, 0, 255);
    rect->Init();
    rect->DrawNow();
    EXPECT_EQ(0xff0000ffu, Screen(4, 4)) << "no edge by default";
    EXPECT_EQ(0xff0000ffu, Screen(13, 13));

    rect->SetAllEdgeColorsRGB(255, 0, 0);
    rect->SetEdgeFlags(kFlatEdgeLeft);
    rect->DrawNow();
    EXPECT_EQ(0xffff0000u, Screen(4, 4));
    EXPECT_EQ(0xffff0000u, Screen(4, 13));
    EXPECT_EQ(0xff0000ffu, Screen(5, 4)) << "only the left edge";
    EXPECT_EQ(0xff0000ffu, Screen(13, 13));
    rect->Shutdown();
}

TEST_F(WinTextAndRectsDrawing, TextDrawsItsBackgroundTextAndFrame)
{
    const cJBAutoRefCount<cYXWinText> text(new cYXWinText(manager, nullptr));
    text->SetArea(10, 10, 40, 30);
    text->SetFillColorValue(0x00ff00);
    text->Init();
    text->SetFont(font);
    text->SetText("Hi");
    text->SetFrame(true, 0xffff0000);
    text->DrawNow();
    EXPECT_EQ(0xffff0000u, Screen(10, 10)) << "frame";
    EXPECT_EQ(0xff00ff00u, Screen(12, 12)) << "background";
    // Wrapped into the text rect, in screen coordinates, with the font's
    // own colours.
    EXPECT_EQ((std::vector<std::string>{"rect 12 12 38 28 0 8000000"}), font->draws);
    text->Shutdown();
}

} // namespace
