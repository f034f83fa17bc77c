#include "YXFrame/Windows/tests/WinTestSupport.h"

#include "YXFrame/Windows/YXWinDebugDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

class WinDebugDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        YXResetDebugDisplayShared();
        scope.graphicSystem->makeBuffers = true;
        scope.graphicSystem->screenType = sYXColorType{kYXColorTypeARGB8888, 32};
        scope.frameWork.AddSystemService(service);
        service->Init();
        display = cJBAutoRefCount<cYXWinDebugDisplay>(new cYXWinDebugDisplay());
        display->SetGrowUpward(false);
        display->SetArea(2, 2, 400, 2);
        display->Init();
    }

    void TearDown() override
    {
        display->Shutdown();
        display = nullptr;
        manager->Shutdown();
        service->Shutdown();
        scope.frameWork.RemoveSystemService(service);
        YXResetDebugDisplayShared();
    }

    // Delivers what the service posted.
    void Deliver() { scope.server->ProcessPostedMessages(); }

    std::vector<int32_t> EntryTops()
    {
        std::vector<int32_t> tops;
        for (const auto& entry : display->GetEntries()) {
            tops.push_back(entry->GetT());
        }
        return tops;
    }

    cJBAutoRefCount<cYXWinMgrW32> manager{new cYXWinMgrW32()};
    cWinFrameworkScope scope{manager};
    cJBAutoRefCount<cYXRealtimeDebugDisplay> service{new cYXRealtimeDebugDisplay()};
    cJBAutoRefCount<cYXWinDebugDisplay> display;
    cJBAutoRefCount<cJBString> first{new cJBString("first")};
    cJBAutoRefCount<cJBString> second{new cJBString("second")};
    cJBAutoRefCount<cJBString> third{new cJBString("third")};
    float values[3] = {10.0f, 20.0f, 30.0f};
};

TEST_F(WinDebugDisplay, EntriesStackInTheServicesOrderAndFollowIt)
{
    service->AddTextEntry(first);
    service->AddTextEntry(second);
    service->AddTextEntry(third);
    service->AddGraphEntry(values, 3);
    service->AddValueEntry(values, 3);
    Deliver();
    ASSERT_EQ(4u, display->GetEntries().size()) << "value lists get no window";
    EXPECT_EQ((std::vector<int32_t>{0, 15, 30, 45}), EntryTops());
    EXPECT_EQ(3 * 15 + 4, display->GetH());
    EXPECT_EQ(2, display->GetT()) << "grows downward";
    EXPECT_EQ(384, display->GetEntries()[0]->GetW()) << "no display width: the width before any entry";
    EXPECT_EQ(384, display->GetEntries()[3]->GetW());

    service->RemoveTextEntry(second);
    Deliver();
    EXPECT_EQ((std::vector<int32_t>{0, 15, 30}), EntryTops());
    EXPECT_EQ(2 * 15 + 4, display->GetH());

    service->RemoveTextEntry(first);
    service->RemoveTextEntry(third);
    service->RemoveGraphEntry(values);
    service->Show();
    Deliver();
    service->RemoveValueEntry(values);
    Deliver();
    EXPECT_TRUE(display->GetEntries().empty());
    EXPECT_FALSE(display->IsDisplayShown()) << "an empty list switches the display off";
    EXPECT_FALSE(display->IsVisible());
}

TEST_F(WinDebugDisplay, EscapeHidesAndRTogglesFrames)
{
    service->AddTextEntry(first);
    service->Show();
    Deliver();
    EXPECT_TRUE(display->IsDisplayShown());
    EXPECT_TRUE(display->IsVisible());
    EXPECT_TRUE(display->GetEntries()[0]->OnKeyDown(82, 0)) << "entries hand keys to the display";
    EXPECT_TRUE(YXDebugDisplayShared().frames);
    EXPECT_TRUE(display->OnKeyDown(82, 0));
    EXPECT_FALSE(YXDebugDisplayShared().frames);
    EXPECT_TRUE(display->OnKeyDown(27, 0));
    EXPECT_FALSE(display->IsVisible());
    EXPECT_TRUE(display->IsDisplayShown()) << "escape only hides the window";
    EXPECT_FALSE(display->OnKeyDown(65, 0));
    service->RemoveTextEntry(first);
}

TEST_F(WinDebugDisplay, GraphsRedrawOnlyWhenAValueMovedByMoreThanOne)
{
    service->AddGraphEntry(values, 1);
    service->Show();
    Deliver();
    auto* const graph = dynamic_cast<cYXWinRTDGraphEntry*>(display->GetEntries()[0].operator cYXWinRTDEntry*());
    ASSERT_NE(nullptr, graph);
    display->DrawNow();
    ASSERT_NE(nullptr, graph->GetGraphBuffer());
    EXPECT_EQ(384, graph->GetGraphBuffer()->GetWidth());
    EXPECT_EQ(4, graph->GetGraphBuffer()->GetHeight());
    EXPECT_EQ(1, graph->GetRedrawCount());
    values[0] = 10.6f;
    display->DrawNow();
    EXPECT_EQ(1, graph->GetRedrawCount());
    values[0] = 11.2f;
    display->DrawNow();
    EXPECT_EQ(2, graph->GetRedrawCount()) << "compared with the values last drawn";
    EXPECT_EQ(0xff4da417u, graph->GetGraphBuffer()->GetPixel(10, 0)) << "the first palette colour";
    EXPECT_EQ(YXDebugDisplayShared().black, graph->GetGraphBuffer()->GetPixel(11, 3)) << "black past the bar";

    // Values no bar length can hold: drawn on their first frame, clamped.
    float odd[4] = {std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f, std::numeric_limits<float>::infinity()};
    service->AddGraphEntry(odd, 4);
    Deliver();
    ASSERT_EQ(2u, display->GetEntries().size());
    auto* const oddGraph = dynamic_cast<cYXWinRTDGraphEntry*>(display->GetEntries()[1].operator cYXWinRTDEntry*());
    ASSERT_NE(nullptr, oddGraph);
    display->DrawNow();
    EXPECT_EQ(1, oddGraph->GetRedrawCount());
    service->RemoveGraphEntry(odd);
    Deliver();
    service->RemoveGraphEntry(values);
}

} // namespace
