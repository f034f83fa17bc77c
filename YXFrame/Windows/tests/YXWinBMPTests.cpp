#include "YXFrame/Windows/tests/WinTestSupport.h"

#include "YXFrame/Graphic/Draw/YXBuffer.h"
#include "YXFrame/Graphic/Draw/YXDrawContext.h"
#include "YXFrame/Graphic/Draw/YXDrawSystem.h"
#include "YXFrame/Windows/YXWinBMP.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int32_t> BmpRectWords(const sYXRect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

cJBAutoRefCount<cIYXBuffer> MakeBitmapTestImage(int32_t width, int32_t height)
{
    cJBAutoRefCount<cIYXBuffer> buffer(static_cast<cIYXBuffer*>(new cYXBuffer()));
    EXPECT_TRUE(buffer->Init(width, height, kYXColorTypeARGB8888, 32));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            buffer->SetPixel(x, y, 0xff000000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y));
        }
    }
    return buffer;
}

// A window that records its messages as "type a b c".
class cMessageLogWin : public cYXWin {
public:
    cMessageLogWin(cIYXWinMgr* manager, std::vector<std::string>* log) : cYXWin(manager, nullptr), mLog(log) {}
    bool DoMessage(cYXMessage* message) override
    {
        mLog->push_back(std::to_string(message->type) + " " + std::to_string(YXWinParam32(message->a)) + " " +
                        std::to_string(YXWinParam32(message->b)) + " " + std::to_string(YXWinParam32(message->c)));
        return true;
    }

private:
    std::vector<std::string>* mLog;
};

class WinBMP : public ::testing::Test {
protected:
    void TearDown() override { manager->Shutdown(); }

    cJBAutoRefCount<cYXWinBMP> MakeBitmap()
    {
        return cJBAutoRefCount<cYXWinBMP>(new cYXWinBMP(manager, nullptr));
    }

    cJBAutoRefCount<cYXWinMgrW32> manager{new cYXWinMgrW32()};
    cWinFrameworkScope scope{manager};
};

TEST_F(WinBMP, SourceRectIsFittedAndCutToTheImage)
{
    const auto window = MakeBitmap();
    window->SetArea(0, 0, 40, 100);
    window->Init();
    window->SetImage(MakeBitmapTestImage(64, 32));
    sYXRect source{};
    window->GetSourceRect(&source);
    EXPECT_EQ((std::vector<int32_t>{0, 0, 40, 32}), BmpRectWords(source));

    window->SetSourceRect(sYXRect{-5, -5, 1000, 1000});
    window->GetSourceRect(&source);
    EXPECT_EQ((std::vector<int32_t>{0, 0, 64, 32}), BmpRectWords(source));

    EXPECT_TRUE(window->IsBmpFlagSet(kBmpFlagNoBackground));
    EXPECT_TRUE(window->IsBmpFlagSet(kBmpFlagSourceRect));
    EXPECT_FALSE(window->IsBmpFlagSet(kBmpFlagForwardToParent));
    window->SetBmpFlag(kBmpFlagNeverUnderPointer, true);
    EXPECT_FALSE(window->ContainsScreenPoint(1, 1));

    void* face = nullptr;
    ASSERT_TRUE(window->QueryInterface(kIID_cIYXWinBMP, &face));
    EXPECT_EQ(static_cast<cIYXWin*>(window), static_cast<cIYXWinBMP*>(face)->GetWin());
    static_cast<cIYXWinBMP*>(face)->Release();
    window->Shutdown();
}

TEST_F(WinBMP, AForwardingBitmapTellsItsOwnerThenItsParent)
{
    std::vector<std::string> ownerLog;
    std::vector<std::string> parentLog;
    const cJBAutoRefCount<cMessageLogWin> owner(new cMessageLogWin(manager, &ownerLog));
    const cJBAutoRefCount<cMessageLogWin> parent(new cMessageLogWin(manager, &parentLog));
    parent->SetArea(0, 0, 200, 200);
    parent->Init();
    const auto window = MakeBitmap();
    window->SetArea(10, 20, 60, 60);
    window->SetID(77);
    window->SetOwnerWin(owner);
    window->SetBmpFlag(kBmpFlagForwardToParent, true);
    ASSERT_TRUE(parent->AddChild(window));

    cYXWinMessage click(kWinMsgLButtonDown, 3, 4, YXWinPackMouseFlags(kWinModLeftButton, 0));
    EXPECT_TRUE(window->DoMessage(&click));
    EXPECT_EQ((std::vector<std::string>{"1754355221 3 4 77"}), ownerLog);
    EXPECT_EQ((std::vector<std::string>{"7 13 24 1048576"}), parentLog);

    // Without forwarding the message stops at the window.
    window->SetBmpFlag(kBmpFlagForwardToParent, false);
    EXPECT_FALSE(window->DoMessage(&click));
    EXPECT_EQ(1u, parentLog.size());
    parent->Shutdown();
}

// Drawing onto a 32-bit screen through the window tree.
class WinBMPDrawing : public WinBMP {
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
        ASSERT_TRUE(drawSystem->CreateDrawContextBuffer(&screen, 128, 64, kYXColorTypeARGB8888));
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

TEST_F(WinBMPDrawing, AnImageLargerThanTheWindowShowsItsTopLeftWithoutBackground)
{
    const auto window = MakeBitmap();
    window->SetArea(2, 3, 12, 9);
    window->Init();
    window->SetImage(MakeBitmapTestImage(40, 40));
    window->DrawNow();
    EXPECT_EQ(0xff000000u, Screen(2, 3));
    EXPECT_EQ(0xff000905u, Screen(11, 8));
    EXPECT_EQ(0u, Screen(12, 8)) << "nothing beyond the window";

    window->SetBmpFlag(kBmpFlagNoBackground, false);
    window->SetFillColorValue(0x123456);
    window->SetImage(MakeBitmapTestImage(4, 4));
    window->Invalidate();
    window->DrawNow();
    EXPECT_EQ(0xff000303u, Screen(5, 6));
    EXPECT_EQ(0xff123456u, Screen(6, 7)) << "filled where the image does not reach";
    window->Shutdown();
}

TEST_F(WinBMPDrawing, NineSliceStretchesTheEdgesAndKeepsTheCorners)
{
    const auto window = MakeBitmap();
    window->SetArea(0, 0, 100, 40);
    window->Init();
    window->SetBmpFlag(kBmpFlagNineSlice, true);
    window->SetImage(MakeBitmapTestImage(30, 30));
    window->SetSourceRect(sYXRect{0, 0, 30, 30});
    window->DrawNow();
    EXPECT_EQ(0xff000000u, Screen(0, 0));
    EXPECT_EQ(0xff000909u, Screen(9, 9));
    EXPECT_EQ(0xff001d1du, Screen(99, 39)) << "bottom-right corner unscaled";
    EXPECT_EQ(0xff001000u, Screen(16, 0)) << "top edge repeats the middle cell";
    EXPECT_EQ(0xff001000u, Screen(26, 0));
    window->Shutdown();
}

} // namespace
