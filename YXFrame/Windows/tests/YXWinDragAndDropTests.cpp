#include "YXFrame/Windows/tests/WinTestSupport.h"

#include "YXFrame/Graphic/Draw/YXDrawClasses.h"
#include "YXFrame/Graphic/Draw/YXDrawSystem.h"
#include "YXFrame/Windows/YXWinDragAndDrop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes "<name> <type>" for each drag notification it receives.
class cDragLogWin : public cYXWin {
public:
    cDragLogWin(cIYXWinMgr* manager, std::string name, std::vector<std::string>* log)
        : cYXWin(manager, nullptr), mName(std::move(name)), mLog(log)
    {
    }
    bool DoMessage(cYXMessage* message) override
    {
        switch (message->type) {
        case kWinMsgDragStarted:
        case kWinMsgDragEntered:
        case kWinMsgDragMoved:
        case kWinMsgDragLeft:
        case kWinMsgDragDropped:
        case kWinMsgDragCancelled: {
            char text[16];
            snprintf(text, sizeof text, "%x", message->type);
            mLog->push_back(mName + " " + text);
            return true;
        }
        default:
            return cYXWin::DoMessage(message);
        }
    }

private:
    std::string mName;
    std::vector<std::string>* mLog;
};

class WinDragAndDrop : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope.reset(new cWinFrameworkScope(manager));
        ASSERT_TRUE(manager->Init());
        scope->GetCanvas()->SendCanvas(0);
        drag = cJBAutoRefCount<cYXWinDragAndDropManager>(new cYXWinDragAndDropManager());
        ASSERT_TRUE(drag->Init());
        source = Add("source", 100, 100, 150, 150);
        windowA = Add("A", 200, 100, 250, 150);
        windowB = Add("B", 300, 100, 350, 150);
        EXPECT_FALSE(drag->RegisterDragSource(source, true));
    }

    void TearDown() override
    {
        drag->Shutdown();
        drag = nullptr;
        manager->Shutdown();
        scope.reset();
    }

    cJBAutoRefCount<cDragLogWin> Add(const std::string& name, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        cJBAutoRefCount<cDragLogWin> window(new cDragLogWin(manager, name, &log));
        window->SetArea(l, t, r, b);
        EXPECT_TRUE(manager->GetMainWin()->AddChild(window));
        return window;
    }

    bool Mouse(uint32_t type, int32_t x, int32_t y)
    {
        cYXWinMessage message(type, YXWinParamFromInt(x), YXWinParamFromInt(y),
                              YXWinPackMouseFlags(kWinModLeftButton, 0));
        return manager->DoMouseMessage(&message);
    }

    // Presses on the source at (105, 105) and moves past the threshold.
    void StartDragging()
    {
        Mouse(kWinMsgLButtonDown, 105, 105);
        Mouse(kWinMsgMouseMove, 109, 105);
        ASSERT_TRUE(drag->IsDragging());
        ASSERT_EQ(manager->GetCaptureWin(), static_cast<cIYXWin*>(drag->GetDragWin()));
        log.clear();
    }

    cJBAutoRefCount<cYXWinMgrW32> manager{new cYXWinMgrW32()};
    std::unique_ptr<cWinFrameworkScope> scope;
    cJBAutoRefCount<cYXWinDragAndDropManager> drag;
    std::vector<std::string> log;
    cJBAutoRefCount<cDragLogWin> source;
    cJBAutoRefCount<cDragLogWin> windowA;
    cJBAutoRefCount<cDragLogWin> windowB;
};

TEST_F(WinDragAndDrop, RegisteringAnswersFalseOnlyTheFirstTime)
{
    EXPECT_TRUE(drag->RegisterDragSource(source, true));
    EXPECT_TRUE(drag->RegisterDragSource(source, false));
    EXPECT_TRUE(drag->RegisterDragSource(source, false));
    windowA->SetID(42);
    EXPECT_FALSE(drag->RegisterDragSourceByID(42, nullptr, true));
    EXPECT_FALSE(drag->RegisterDragSourceByID(43, nullptr, true)) << "no window has the id";

    void* face = nullptr;
    ASSERT_TRUE(drag->QueryInterface(kIID_cIYXWin, &face));
    EXPECT_EQ(static_cast<cIYXWin*>(drag->GetDragWin()), face);
    static_cast<cIYXWin*>(face)->Release();
}

TEST_F(WinDragAndDrop, AMoveOfMoreThanThreePixelsStartsTheDrag)
{
    Mouse(kWinMsgLButtonDown, 105, 105);
    ASSERT_TRUE(drag->IsDragging());
    EXPECT_TRUE(drag->GetDragInfo()->pending);
    EXPECT_EQ(5, drag->GetDragInfo()->grabX);
    Mouse(kWinMsgMouseMove, 108, 102);
    EXPECT_TRUE(drag->GetDragInfo()->pending);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(nullptr, manager->GetCaptureWin());

    Mouse(kWinMsgMouseMove, 109, 105);
    EXPECT_FALSE(drag->GetDragInfo()->pending);
    EXPECT_EQ((std::vector<std::string>{"source ac0fe76d"}), log);
    EXPECT_EQ(manager->GetCaptureWin(), static_cast<cIYXWin*>(drag->GetDragWin()));
    EXPECT_EQ(manager->GetMainWin(), drag->GetDragWin()->GetParentWin());
    EXPECT_EQ(105, drag->GetDragWin()->GetL());
}

TEST_F(WinDragAndDrop, APressAndReleaseWithoutMovingEndsTheArmedDragQuietly)
{
    Mouse(kWinMsgLButtonDown, 105, 105);
    Mouse(kWinMsgLButtonUp, 105, 105);
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_TRUE(log.empty());
}

TEST_F(WinDragAndDrop, MovingFromOneTargetToAnotherLeavesEntersAndMoves)
{
    StartDragging();
    Mouse(kWinMsgMouseMove, 220, 120);
    EXPECT_EQ((std::vector<std::string>{"A ac085f43", "source ac085f43", "A ac085f47", "source ac085f47"}), log);
    EXPECT_EQ(220, drag->GetDragInfo()->pointerX);
    log.clear();
    Mouse(kWinMsgMouseMove, 320, 120);
    EXPECT_EQ((std::vector<std::string>{"A 6c085f45", "source 6c085f45", "B ac085f43", "source ac085f43",
                                        "B ac085f47", "source ac085f47"}),
              log);

    log.clear();
    Mouse(kWinMsgRButtonUp, 320, 120);
    EXPECT_TRUE(drag->IsDragging()) << "the other button does not drop";
    Mouse(kWinMsgLButtonUp, 320, 120);
    EXPECT_EQ((std::vector<std::string>{"B 8c085f48", "source 8c085f48"}), log);
    EXPECT_FALSE(drag->IsDragging());
}

TEST_F(WinDragAndDrop, EscapeCancelsAndReleasesTheCapture)
{
    StartDragging();
    Mouse(kWinMsgMouseMove, 220, 120);
    log.clear();
    cYXWinMessage escape(kWinMsgKeyDown, 27, 0, 0);
    manager->DoKeyMessage(&escape);
    EXPECT_EQ((std::vector<std::string>{"A 8c0a1fcc", "source 8c0a1fcc"}), log);
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_EQ(nullptr, manager->GetCaptureWin());
}

TEST_F(WinDragAndDrop, ASourceCollapsedDuringTheDragKeepsTheGrabUnscaled)
{
    StartDragging();
    source->SetSize(0, 0);
    Mouse(kWinMsgMouseMove, 400, 300);
    // The grab point (5, 5), unscaled, lies under the pointer.
    EXPECT_EQ(395, drag->GetDragWin()->GetL());
    EXPECT_EQ(295, drag->GetDragWin()->GetT());
    EXPECT_EQ(400, drag->GetDragInfo()->pointerX);
}

TEST_F(WinDragAndDrop, ASourceWithoutAPixelBufferStillGetsAPicture)
{
    ASSERT_TRUE(YXBindDrawClasses());
    cYXDrawSystem* const drawSystem = new cYXDrawSystem();
    drawSystem->AddRef();
    scope->frameWork.AddSystemService(drawSystem);
    drawSystem->Init();
    scope->graphicSystem->makeBuffers = true;
    scope->graphicSystem->screenType = sYXColorType{kYXColorTypeARGB8888, 32};

    ASSERT_EQ(nullptr, source->GetPBuffer());
    StartDragging();
    EXPECT_NE(nullptr, source->GetPBuffer()) << "given a buffer for its picture";
    Mouse(kWinMsgMouseMove, 120, 120);
    ASSERT_NE(nullptr, drag->GetDragInfo()->image1);
    EXPECT_EQ(50, drag->GetDragInfo()->image1->GetWidth());
    EXPECT_EQ(50, drag->GetDragWin()->GetW()) << "the drag window takes the picture's size";
    EXPECT_FALSE(source->IsFlagSet(winflag_pbuff));
    EXPECT_EQ(nullptr, source->GetPBuffer()) << "the saved state comes back";

    drag->CancelDrag();
    scope->frameWork.RemoveSystemService(drawSystem);
    drawSystem->Shutdown();
    drawSystem->Release();
}

} // namespace
