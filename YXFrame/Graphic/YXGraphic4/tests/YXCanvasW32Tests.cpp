#include "YXFrame/Graphic/YXGraphic4/YXCanvasW32.h"
#include "YXFrame/Graphic/YXGraphic4/YXDisplayMonitorW32.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicEvents.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXGraphic4TestSupport.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "mac/include/MacApplicationEvents.h"
#include "mac/input/InputTranslation.h"
#include "platform/PlatformWindow.h"
#include "mac/user/tests/UserTestHooks.h"
#include "platform/tests/PlatformTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace nYXGraphic4;

// Records every notification and request that reaches it; requests get
// the given answer.
class cCanvasListener final
    : public nYXEvent::cAbstractBehaviorTypeT<nYXEvent::cIAbstractBehaviorType, nYXEvent::cRefSingleThreaded> {
public:
    void HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                            nYXEvent::cIAbstractBehaviorType* source) override
    {
        cAbstractBehaviorTypeT::HandleNotification(id, index, event, source);
        if (id == kNotifyCanvasEvent) {
            canvasKinds.push_back(static_cast<const cCanvasEvent&>(event).kind);
        } else if (id == kNotifyMouseEvent) {
            mice.push_back(static_cast<const cMouseEvent&>(event));
        } else if (id == kNotifyKeyEvent) {
            keys.push_back(static_cast<const cKeyEvent&>(event));
        } else if (id == kNotifyPostedMsgEvent) {
            posted.push_back(static_cast<const nYXEvent::cScalarEvent<uint32_t>&>(event).value);
        }
    }

    bool HandleRequest(uint32_t id, uint32_t, const nYXEvent::cIEventHeader&) override
    {
        if (id == kNotifyCanvasCloseEvent) {
            ++closeRequests;
        }
        return acceptClose;
    }

    std::vector<uint32_t> canvasKinds;
    std::vector<cMouseEvent> mice;
    std::vector<cKeyEvent> keys;
    std::vector<uint32_t> posted;
    uint32_t closeRequests = 0;
    bool acceptClose = false;
};

class CanvasW32 : public nGraphic4Test::cGraphic4Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    void SetUp() override
    {
        cGraphic4Test::SetUp();
        mCanvas = static_cast<cCanvasW32*>(static_cast<cICanvasW32*>(cCanvasW32::Create()));
        mCanvas->AddRef();
        ASSERT_TRUE(mCanvas->Init());
        mListener.AddRef();
        for (const uint32_t id : {kNotifyCanvasEvent, kNotifyMouseEvent, kNotifyKeyEvent, kNotifyPostedMsgEvent,
                                  kNotifyCanvasCloseEvent}) {
            mCanvas->ConnectTarget(id, &mListener, id);
        }
    }

    void TearDown() override
    {
        if (cIYXFrameWork* const frameWork = YXFrameWork()) {
            frameWork->RemoveFromTick(mCanvas);
        }
        mCanvas->Release();
        nMacUser::ResetWindowsForTesting();
        nPlatform::SetKeyboardScriptCodePageForTesting(0);
        MSG message{};
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        cGraphic4Test::TearDown();
    }

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return SendMessage(mCanvas->GetHWND(), message, wParam, lParam);
    }

    bool Visible() const { return IsWindowVisible(mCanvas->GetHWND()) != FALSE; }

    cCanvasW32* mCanvas = nullptr;
    cCanvasListener mListener;
};

TEST_F(CanvasW32, InitMakesAHiddenWindowThatPointsAtTheCanvas)
{
    const HWND window = mCanvas->GetHWND();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(GetWindowLongA(window, GWL_USERDATA), reinterpret_cast<LONG_PTR>(mCanvas));
    EXPECT_EQ(GetWindowLongA(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&cCanvasW32::WindowProcedure));
    EXPECT_EQ(mCanvas->GetOptions(), 10u);
    EXPECT_EQ(mCanvas->GetStyle(), 15u);
    // The window is the framework's main window.
    void* face = nullptr;
    ASSERT_TRUE(YXFrameWork()->QueryInterface(kIID_cIYXFrameWorkW32, &face));
    auto* const windows = static_cast<cIYXFrameWorkW32*>(face);
    EXPECT_EQ(windows->GetMainWindow(), window);
    windows->Release();
    // The interfaces the service answers.
    for (const uint32_t iid : {kIID_cICanvas, kIID_cICanvasW32, kIID_cIYXSystemService, kIID_cIYXMessageTarget}) {
        void* out = nullptr;
        ASSERT_TRUE(mCanvas->QueryInterface(iid, &out)) << iid;
        static_cast<cIYXUnknown*>(static_cast<cICanvasW32*>(mCanvas))->Release();
    }
}

TEST_F(CanvasW32, StyleChangesOnlyWhenTheBitsDiffer)
{
    mCanvas->SetStyle(15);
    const HWND window = mCanvas->GetHWND();
    EXPECT_EQ(static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE)) & 0x80CF0000u, 0xCF0000u);
    EXPECT_EQ(static_cast<uint32_t>(GetWindowLongA(window, GWL_EXSTYLE)) & 0x300u, 0x300u);
    // Showing the window activates it first.
    EXPECT_EQ(mListener.canvasKinds, (std::vector<uint32_t>{kCanvasWindowActivated, kCanvasStyleChanged}));
    EXPECT_TRUE(Visible());

    mCanvas->SetStyle(15);
    EXPECT_EQ(mListener.canvasKinds.size(), 2u);

    // Without the resizable bit the frame and the edges go.
    mCanvas->SetStyle(kCanvasStyleCaption);
    EXPECT_EQ(static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE)) & 0x80CF0000u, 0xC80000u);
    EXPECT_EQ(static_cast<uint32_t>(GetWindowLongA(window, GWL_EXSTYLE)) & 0x300u, 0u);

    // Full screen takes the popup style; leaving it puts the style back.
    mCanvas->SetFullScreen(true);
    EXPECT_EQ(static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE)) & 0x80CF0000u, 0x80080000u);
    mCanvas->SetStyle(15);
    EXPECT_EQ(static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE)) & 0x80CF0000u, 0x80080000u);
    mCanvas->SetFullScreen(false);
    EXPECT_EQ(static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE)) & 0x80CF0000u, 0xCF0000u);
}

TEST_F(CanvasW32, MouseMessagesBecomeMouseEvents)
{
    Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16, 0);
    Send(WM_LBUTTONDOWN, MK_SHIFT | MK_LBUTTON, MAKELPARAM(10, 20));
    Send(WM_LBUTTONDBLCLK, 0, MAKELPARAM(-5, 7));
    Send(WM_RBUTTONUP, MK_RBUTTON | MK_CONTROL, 0);
    ASSERT_EQ(mListener.mice.size(), 4u);
    EXPECT_EQ(mListener.mice[0].kind, kMouseWheel);
    EXPECT_EQ(mListener.mice[0].wheelDelta, -120);
    EXPECT_EQ(mListener.mice[0].wheelAmount, -3.0f);
    EXPECT_EQ(mListener.mice[1].kind, kMouseLeftDown);
    EXPECT_EQ(mListener.mice[1].modifiers, 17u);
    EXPECT_EQ(mListener.mice[1].x, 10);
    EXPECT_EQ(mListener.mice[1].y, 20);
    EXPECT_EQ(mListener.mice[1].doubleClick, 0u);
    // Coordinates are signed 16-bit halves.
    EXPECT_EQ(mListener.mice[2].x, -5);
    EXPECT_EQ(mListener.mice[2].doubleClick, 1u);
    EXPECT_EQ(mListener.mice[3].kind, kMouseRightUp);
    EXPECT_EQ(mListener.mice[3].modifiers, static_cast<uint32_t>(kModifierRightButton | kModifierControl));

    // A suspended canvas consumes input without events.
    mCanvas->SetSuspended(true);
    Send(WM_MOUSEMOVE, 0, 0);
    Send(WM_KEYDOWN, 'A', 1);
    EXPECT_EQ(mListener.mice.size(), 4u);
    EXPECT_TRUE(mListener.keys.empty());
}

TEST_F(CanvasW32, KeyMessagesCarryTheRepeatCountAndTheAlreadyDownBit)
{
    Send(WM_KEYDOWN, 'A', 0x40000003);
    Send(WM_KEYUP, 'A', 1);
    ASSERT_EQ(mListener.keys.size(), 2u);
    EXPECT_EQ(mListener.keys[0].kind, kKeyDown);
    EXPECT_EQ(mListener.keys[0].key, static_cast<uint32_t>('A'));
    EXPECT_EQ(mListener.keys[0].repeatCount, 3u);
    EXPECT_EQ(mListener.keys[0].modifiers & kModifierRepeat, static_cast<uint32_t>(kModifierRepeat));
    EXPECT_EQ(mListener.keys[1].kind, kKeyUp);
    EXPECT_EQ(mListener.keys[1].modifiers & kModifierRepeat, 0u);
}

TEST_F(CanvasW32, ADoubleByteCharacterIsSentAsItsUTF8BytesAfterItsSecondByte)
{
    // The player types in code page 932.
    nPlatform::SetKeyboardScriptCodePageForTesting(10001);
    nPlatform::Event typed;
    typed.kind = nPlatform::EventKind::kTextInput;
    nMacInput::PostTypedText(typed);

    Send(WM_CHAR, 0x83, 1);
    EXPECT_TRUE(mListener.keys.empty());
    Send(WM_CHAR, 0x65, 1);
    ASSERT_EQ(mListener.keys.size(), 3u);
    const uint32_t bytes[] = {0xE3, 0x83, 0x86};
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(mListener.keys[index].kind, kKeyCharacter);
        EXPECT_EQ(mListener.keys[index].key, bytes[index]);
        EXPECT_EQ(mListener.keys[index].repeatCount, 1u);
    }
    // A single-byte character then goes out at once.
    Send(WM_CHAR, 'a', 1);
    ASSERT_EQ(mListener.keys.size(), 4u);
    EXPECT_EQ(mListener.keys[3].key, static_cast<uint32_t>('a'));
}

TEST_F(CanvasW32, CloseHidesAndQuitsUnlessATargetKeepsTheWindow)
{
    mCanvas->SetStyle(15);
    ASSERT_TRUE(Visible());
    mListener.acceptClose = true;
    Send(WM_CLOSE, 0, 0);
    EXPECT_EQ(mListener.closeRequests, 1u);
    EXPECT_TRUE(Visible());
    MSG message{};
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));

    mListener.acceptClose = false;
    Send(WM_CLOSE, 0, 0);
    EXPECT_FALSE(Visible());
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(CanvasW32, PaintSuspensionNests)
{
    EXPECT_EQ(mCanvas->EndPaintSuspend(), 0u);
    EXPECT_TRUE(mCanvas->IsPaintEnabled());
    EXPECT_EQ(mCanvas->BeginPaintSuspend(), 0u);
    EXPECT_EQ(mCanvas->BeginPaintSuspend(), 1u);
    EXPECT_EQ(mCanvas->EndPaintSuspend(), 1u);
    EXPECT_FALSE(mCanvas->IsPaintEnabled());
    EXPECT_EQ(mCanvas->EndPaintSuspend(), 0u);
    EXPECT_TRUE(mCanvas->IsPaintEnabled());

    // The pending paint goes out as one paint event when the window paints.
    YXFrameWork()->SetApplicationActive(true);
    Send(WM_PAINT, 0, 0);
    Send(WM_PAINT, 0, 0);
    EXPECT_EQ(mListener.canvasKinds, (std::vector<uint32_t>{kCanvasPaint}));
}

TEST_F(CanvasW32, OtherMessagesBecomeCanvasEvents)
{
    Send(WM_ACTIVATE, WA_ACTIVE | (1 << 16), 0);
    Send(WM_ACTIVATE, WA_INACTIVE, 0);
    Send(WM_ACTIVATEAPP, 1, 0);
    Send(WM_ACTIVATEAPP, 0, 0);
    Send(WM_TIMER, 0, 0);
    Send(WM_DISPLAYCHANGE, 0, 0);
    Send(0x702, 77, 0);
    EXPECT_EQ(mListener.canvasKinds,
              (std::vector<uint32_t>{kCanvasWindowActivated, kCanvasActivatedMinimized, kCanvasWindowDeactivated,
                                     kCanvasApplicationActivated, kCanvasApplicationDeactivated, kCanvasTimer,
                                     kCanvasDisplayChanged}));
    EXPECT_EQ(mListener.posted, (std::vector<uint32_t>{77}));
}

TEST_F(CanvasW32, SizingKeepsWidthMinusHeight)
{
    mCanvas->SetOptions(mCanvas->GetOptions() | kCanvasOptionKeepAspect);
    RECT current{};
    GetWindowRect(mCanvas->GetHWND(), &current);
    RECT proposed = current;
    proposed.bottom += 30;
    EXPECT_EQ(Send(WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposed)), 1);
    EXPECT_EQ(proposed.right - proposed.left - (proposed.bottom - proposed.top),
              current.right - current.left - (current.bottom - current.top));
}

TEST_F(CanvasW32, CenteringOnASmallerMonitorLeavesTenPixels)
{
    class cMonitor final : public cJBUnknownT<cJBCountStatic, cIDisplayMonitor> {
    public:
        const char* GetName() const override { return "Disp#1"; }
        RECT GetRect() const override { return RECT{100, 0, 740, 480}; }
        float GetPixelAspect() const override { return 0.0f; }
    } monitor;
    mCanvas->SetClientSize(1000, 300);
    mCanvas->CenterOnMonitor(&monitor);
    const RECT rect = mCanvas->GetClientScreenRect();
    EXPECT_EQ(rect.right - rect.left, 630);
    EXPECT_EQ(rect.left, 105);
    EXPECT_EQ(rect.bottom - rect.top, 300);
    EXPECT_EQ(rect.top, 90);
}

TEST_F(CanvasW32, FiltersSeeMessagesFirstAndAreHeldOnce)
{
    class cFilter final : public cJBUnknownT<cJBCountPlain, cIYXWinProcFilterW32> {
    public:
        LRESULT FilterMessage(HWND, UINT message, WPARAM, LPARAM, bool& handled) override
        {
            handled = message == WM_MOUSEMOVE;
            return handled ? 42 : 0;
        }
    };
    cFilter* const filter = new cFilter;
    filter->AddRef();
    EXPECT_TRUE(mCanvas->SetMessageFilter(filter, true));
    EXPECT_FALSE(mCanvas->SetMessageFilter(filter, true));
    EXPECT_EQ(Send(WM_MOUSEMOVE, 0, 0), 42);
    EXPECT_TRUE(mListener.mice.empty());
    Send(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(mListener.mice.size(), 1u);
    EXPECT_TRUE(mCanvas->SetMessageFilter(filter, false));
    EXPECT_FALSE(mCanvas->SetMessageFilter(filter, false));
    EXPECT_EQ(filter->Release(), 0u);
}

} // namespace

namespace {

TEST_F(CanvasW32, MonitorsDescribeTheirDisplayOrAnUnknownOne)
{
    cDisplayMonitorW32* const monitor =
        static_cast<cDisplayMonitorW32*>(static_cast<cIDisplayMonitorW32*>(cDisplayMonitorW32::Create()));
    monitor->AddRef();
    monitor->Init(nullptr);
    EXPECT_STREQ(monitor->GetName(), "UNKNOWN");
    const RECT unknown = monitor->GetRect();
    EXPECT_EQ(unknown.right, 800);
    EXPECT_EQ(unknown.bottom, 600);
    EXPECT_EQ(monitor->GetPixelAspect(), 0.0f);

    const HMONITOR main = MonitorFromWindow(mCanvas->GetHWND(), 1);
    ASSERT_NE(main, nullptr);
    monitor->Init(main);
    EXPECT_EQ(monitor->GetHandle(), main);
    EXPECT_EQ(std::string(monitor->GetName()).rfind("Disp#", 0), 0u) << monitor->GetName();
    const RECT display = monitor->GetRect();
    EXPECT_GT(display.right, display.left);
    for (const uint32_t iid : {kIID_cIYXUnknown, kIID_cIDisplayMonitor, kIID_cIDisplayMonitorW32}) {
        void* out = nullptr;
        ASSERT_TRUE(monitor->QueryInterface(iid, &out)) << iid;
        monitor->Release();
    }
    EXPECT_EQ(monitor->Release(), 0u);
}

} // namespace
