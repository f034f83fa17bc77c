#include "YXFrame/Windows/tests/WinTestSupport.h"

#include "YXFrame/Graphic/Draw/YXDrawSystem.h"
#include "YXFrame/Windows/YXWinDrawRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int32_t> DrawRectWords(const sYXRect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

uint32_t gDrawTestNow = 0;

uint32_t DrawTestClock()
{
    return gDrawTestNow;
}

// A window that fills its whole area with one colour and writes its name
// into a shared trace each time it draws.
class cPaintWin : public cYXWin {
public:
    cPaintWin(cIYXWinMgr* manager, std::string name, uint32_t colour, std::vector<std::string>* trace)
        : cYXWin(manager, nullptr), mName(std::move(name)), mColour(colour), mTrace(trace)
    {
    }

    bool Draw() override
    {
        mTrace->push_back(mName);
        if (cIYXDrawContext* const context = GetDrawContext()) {
            context->SetColor(mColour);
            context->FillRect(sYXRect{0, 0, GetW(), GetH()});
        }
        return true;
    }

    void Fade(uint32_t alpha, int32_t duration) { StartFade(alpha, duration); }

private:
    std::string mName;
    uint32_t mColour;
    std::vector<std::string>* mTrace;
};

// Consumes every paint message.
class cPaintingProc : public cJBUnknownT<cJBCountPlain, cIYXWinProc> {
public:
    bool DoWinProcMessage(cIYXWin*, cYXWinMessage* message) override
    {
        if (message->type != kWinMsgPaint) {
            return false;
        }
        ++paints;
        return true;
    }
    int paints = 0;
};

// A framework with a draw system and a 64 x 64 32-bit screen, and a root
// window covering it that draws black.
class WinDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        gDrawTestNow = 1000;
        YXWinSetFadeClock(DrawTestClock);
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
        root = Make("root", 0xff000000);
        root->SetArea(0, 0, 64, 64);
        root->Init();
    }

    void TearDown() override
    {
        root->Shutdown();
        root = nullptr;
        manager->Shutdown();
        scope.graphicSystem->screen = nullptr;
        scope.frameWork.RemoveSystemService(drawSystem);
        drawSystem->Shutdown();
        drawSystem->Release();
        YXWinSetFadeClock(nullptr);
    }

    cJBAutoRefCount<cPaintWin> Make(const std::string& name, uint32_t colour)
    {
        return cJBAutoRefCount<cPaintWin>(new cPaintWin(manager, name, colour, &trace));
    }

    cJBAutoRefCount<cPaintWin> AddPanel(cIYXWin* parent, const std::string& name, uint32_t colour,
                                        const sYXRect& area, uint32_t flags)
    {
        cJBAutoRefCount<cPaintWin> window = Make(name, colour);
        window->SetAreaRect(area);
        for (uint32_t bit = 1; bit != 0; bit <<= 1) {
            if (flags & bit) {
                window->SetFlag(bit, true);
            }
        }
        EXPECT_TRUE(parent->AddChild(window));
        return window;
    }

    uint32_t Screen(int32_t x, int32_t y) { return scope.graphicSystem->screen->GetPixel(x, y); }

    static uint32_t TintAlpha(cIYXWin* window)
    {
        void* answer = nullptr;
        cIYXBuffer* const buffer = window->GetPBuffer();
        if (!buffer || !buffer->QueryInterface(kIID_cIYXBufferShader, &answer)) {
            return 0xffff;
        }
        auto* const shader = static_cast<cIYXBufferShader*>(answer);
        uint8_t r = 0, g = 0, b = 0, a = 0;
        const bool tinted = shader->GetColor(&r, &g, &b, &a);
        shader->Release();
        // An untinted buffer draws as opaque white.
        return tinted ? a : 255;
    }

    cJBAutoRefCount<cYXWinMgrW32> manager{new cYXWinMgrW32()};
    cWinFrameworkScope scope{manager};
    cYXDrawSystem* drawSystem = nullptr;
    std::vector<std::string> trace;
    cJBAutoRefCount<cPaintWin> root;
};

TEST_F(WinDrawing, ABufferedChildOfACleanBufferedParentIsOnlyBlended)
{
    const auto panel = AddPanel(root, "panel", 0xff0000ff, sYXRect{10, 10, 30, 30}, winflag_pbuff);
    const auto inner = AddPanel(panel, "inner", 0xff00ff00, sYXRect{5, 5, 10, 10}, winflag_pbuff);
    ASSERT_NE(panel->GetPBuffer(), nullptr);
    EXPECT_EQ(panel->GetDrawSurface(), panel->GetPBuffer());
    EXPECT_EQ(root->GetDrawSurface(), scope.graphicSystem->screen);

    EXPECT_TRUE(root->DrawNow());
    EXPECT_EQ((std::vector<std::string>{"root", "panel", "inner"}), trace);
    EXPECT_EQ(0xff0000ffu, Screen(12, 12));
    EXPECT_EQ(0xff00ff00u, Screen(16, 16));
    EXPECT_EQ(0xff000000u, Screen(5, 5));

    trace.clear();
    ClearBufferPixels(scope.graphicSystem->screen);
    EXPECT_TRUE(root->DrawNow());
    EXPECT_EQ((std::vector<std::string>{"root"}), trace) << "the clean panel's image is reused";
    EXPECT_EQ(0xff00ff00u, Screen(16, 16));

    trace.clear();
    inner->Invalidate();
    root->DrawNow();
    EXPECT_EQ((std::vector<std::string>{"root", "panel", "inner"}), trace);
}

TEST_F(WinDrawing, AConsumedPaintMessageSuppressesTheWindowAndItsChildren)
{
    const auto panel = AddPanel(root, "panel", 0xff0000ff, sYXRect{10, 10, 30, 30}, 0);
    AddPanel(panel, "inner", 0xff00ff00, sYXRect{5, 5, 10, 10}, 0);
    const cJBAutoRefCount<cPaintingProc> procedure(new cPaintingProc());
    panel->AddWinProc(procedure);

    root->DrawNow();
    EXPECT_EQ((std::vector<std::string>{"root"}), trace);
    EXPECT_EQ(1, procedure->paints);
    EXPECT_EQ(0xff000000u, Screen(16, 16));
}

TEST_F(WinDrawing, DelayedChildOfABufferedPanelIsDrawnLastOnTheScreen)
{
    const auto panel = AddPanel(root, "panel", 0xff0000ff, sYXRect{10, 10, 40, 40}, winflag_pbuff);
    const auto delayed = AddPanel(panel, "delayed", 0xffff0000, sYXRect{2, 2, 6, 6}, winflag_delayedplot);
    AddPanel(panel, "plain", 0xff00ff00, sYXRect{20, 20, 25, 25}, 0);
    EXPECT_EQ(delayed->GetDrawSurface(), scope.graphicSystem->screen);
    EXPECT_EQ((std::vector<int32_t>{12, 12, 16, 16}), DrawRectWords(*delayed->GetSurfaceRect()));

    root->DrawNow();
    EXPECT_EQ((std::vector<std::string>{"root", "panel", "plain", "delayed"}), trace);
    EXPECT_EQ(0xffff0000u, Screen(13, 13)) << "drawn over the blended panel";
    EXPECT_EQ(0xff00ff00u, Screen(31, 31));
}

TEST_F(WinDrawing, AnOwnBufferOfADelayedWindowIsNeverBlended)
{
    const auto delayed = AddPanel(root, "delayed", 0xffff0000, sYXRect{2, 2, 6, 6}, winflag_delayedplot | winflag_pbuff);
    ASSERT_NE(delayed->GetPBuffer(), nullptr);
    root->DrawNow();
    EXPECT_EQ(0xff000000u, Screen(3, 3));
}

TEST_F(WinDrawing, FadesFollowTheClockAndEndOutsideTheAlphaRange)
{
    struct sCase {
        uint32_t startAlpha;
        int32_t duration;
        uint32_t elapsed;
        uint32_t alpha;
        bool fading;
    };
    const sCase cases[] = {
        {0, 500, 250, 127, true},    {0, 500, 500, 255, true},  {0, 500, 501, 255, true},
        {0, 500, 502, 255, false},   {255, -500, 500, 0, true}, {255, -500, 501, 0, false},
    };
    const auto window = AddPanel(root, "fader", 0xff0000ff, sYXRect{0, 0, 8, 8}, winflag_pbuff | winflag_fadeeffects);
    for (const sCase& c : cases) {
        gDrawTestNow = 5000;
        window->Fade(c.startAlpha, c.duration);
        EXPECT_EQ(c.startAlpha, TintAlpha(window));
        gDrawTestNow = 5000 + c.elapsed;
        window->StepFade();
        EXPECT_EQ(c.alpha, TintAlpha(window)) << c.duration << " at " << c.elapsed;
        EXPECT_EQ(c.fading, window->IsFading()) << c.duration << " at " << c.elapsed;
    }
}

TEST_F(WinDrawing, HidingADrawnFadingWindowLeavesACopyThatGoesAfterTheFade)
{
    const auto window = AddPanel(root, "fader", 0xff0000ff, sYXRect{4, 4, 20, 20},
                                 winflag_pbuff | winflag_fadeeffects | winflag_pbufferase);
    const auto front = AddPanel(root, "front", 0xff00ff00, sYXRect{40, 40, 50, 50}, 0);
    front->BringToFront();
    root->DrawNow();
    ASSERT_TRUE(window->IsFlagSet(winflag_bufferdrawn));
    cIYXBuffer* const image = window->GetPBuffer();

    window->Hide();
    EXPECT_EQ(nullptr, window->GetPBuffer());
    ASSERT_EQ(3u, root->GetChildCount());
    sYXWinChildList* const list = root->LockChildList();
    std::vector<cIYXWin*> order(list->children.begin(), list->children.end());
    root->UnlockChildList(list);
    cIYXWin* const copy = order[2];
    EXPECT_EQ(static_cast<cIYXWin*>(window), order[1]) << "the copy sits just behind the window";
    EXPECT_EQ(image, copy->GetPBuffer());
    EXPECT_TRUE(copy->IsFlagSet(winflag_ignoremouse));
    EXPECT_FALSE(copy->IsFlagSet(winflag_pbufferase));
    EXPECT_TRUE(copy->IsFading());
    EXPECT_EQ((std::vector<int32_t>{4, 4, 20, 20}), DrawRectWords(*copy->GetArea()));

    gDrawTestNow += 400;
    manager->Update();
    EXPECT_EQ(3u, root->GetChildCount());
    gDrawTestNow += 101;
    root->DrawNow();
    manager->Update();
    manager->Update();
    EXPECT_EQ(2u, root->GetChildCount()) << "the copy is destroyed once its fade has ended";

    // Shown and hidden again before any frame: nothing was drawn, so no copy.
    window->Show(true);
    window->Hide();
    EXPECT_EQ(2u, root->GetChildCount());
}

TEST_F(WinDrawing, BufferCreationAndTransparentPixels)
{
    const auto window = AddPanel(root, "w", 0xff0000ff, sYXRect{0, 0, 8, 8}, 0);
    EXPECT_FALSE(window->CreatePBuffer(0, 5));
    EXPECT_EQ(nullptr, window->GetPBuffer());
    EXPECT_TRUE(window->CreatePBuffer(4, 4));
    ASSERT_NE(nullptr, window->GetPBuffer());
    EXPECT_FALSE(window->CreatePBuffer(0, 0));
    EXPECT_EQ(nullptr, window->GetPBuffer());

    window->SetFlag(winflag_pbuff, true);
    cIYXBuffer* const buffer = window->GetPBuffer();
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(kYXColorTypeARGB8888, buffer->GetColorType().colorType);
    // Written straight into the pixels: drawing through the context makes
    // its colours opaque.
    ASSERT_TRUE(buffer->Lock(0x8001));
    auto* const row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(buffer->GetBits()) + buffer->GetPitch());
    row[1] = 0x00ffffff;
    row[2] = 0x01000000;
    buffer->Unlock(0x8001);
    EXPECT_FALSE(window->IsPixelTransparent(1, 1)) << "format 9 without key needs premultiplied alpha";
    window->SetFlag(winflag_premulalpha, true);
    EXPECT_TRUE(window->IsPixelTransparent(1, 1));
    EXPECT_FALSE(window->IsPixelTransparent(2, 1));

    window->SetFlag(winflag_pbufftrans, true);
    EXPECT_TRUE(buffer->HasColorKey());
    window->SetFlag(winflag_pbufftrans, false);
    EXPECT_FALSE(buffer->HasColorKey());

    window->SetFlag(winflag_pbuff, false);
    EXPECT_EQ(nullptr, window->GetPBuffer());
}

TEST_F(WinDrawing, HidingAnAncestorFreesTheBuffersBelowIt)
{
    const auto panel = AddPanel(root, "panel", 0xff0000ff, sYXRect{10, 10, 40, 40}, 0);
    const auto inner = AddPanel(panel, "inner", 0xff00ff00, sYXRect{5, 5, 10, 10}, winflag_pbuff);
    ASSERT_NE(nullptr, inner->GetPBuffer());
    EXPECT_EQ((std::vector<int32_t>{0, 0, 5, 5}), DrawRectWords(*inner->GetDrawArea()));
    panel->Hide();
    EXPECT_EQ(nullptr, inner->GetPBuffer());
    panel->Show(true);
    EXPECT_NE(nullptr, inner->GetPBuffer());
    inner->SetSize(7, 3);
    EXPECT_EQ(7, inner->GetPBuffer()->GetWidth());
}

TEST_F(WinDrawing, FillColoursAndPixelsOfTheScreenFormat)
{
    const auto window = AddPanel(root, "w", 0xff0000ff, sYXRect{0, 0, 8, 8}, 0);
    window->SetFillColorRGB(0x12, 0x34, 0x56);
    EXPECT_EQ(0x123456u, window->GetFillColorValue());
    EXPECT_EQ(0xff123456u, window->GetFillColorARGB());
    EXPECT_EQ(0x123456u, window->GetFillColorPixel());
    window->SetFillColorPixel(0xabcdef);
    EXPECT_EQ(0xabcdefu, window->GetFillColorValue());
    EXPECT_EQ(0xff102030u, window->PixelToColor(window->ColorToPixel(0x102030)));
}

} // namespace
