// The framework canvas: graphics events become framework messages through
// the message server; the window is reachable through the older canvas
// interfaces.

#include "YXFrame/Graphic/YXGraphic4/YXFrameworkCanvas.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXDeviceDXTestFixture.h"
#include "mac/include/Win32Input.h"

#include <gtest/gtest.h>

namespace {

using namespace nYXGraphic4;
using namespace nGraphic4Test;

// A message number the window does not use itself.
constexpr UINT kCanvasTestMessage = 0x0405;

// What reached a target of the three message types.
struct sCanvasHeard {
    uint32_t type;
    uint32_t kind;
    int32_t x;
    int32_t y;
    uint32_t modifiers;
    uint32_t key;

    bool operator==(const sCanvasHeard& other) const
    {
        return type == other.type && kind == other.kind && x == other.x && y == other.y &&
               modifiers == other.modifiers && key == other.key;
    }
};

class cCanvasListener final : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override
    {
        sCanvasHeard entry = {message->GetType(), 0, 0, 0, 0, 0};
        void* face = nullptr;
        if (message->QueryInterface(kIID_cIYXMouseMessage, &face)) {
            auto* const mouse = static_cast<cIYXMouseMessage*>(face);
            entry.kind = mouse->GetKind();
            entry.x = YXMousePositionX(mouse->GetPosition());
            entry.y = YXMousePositionY(mouse->GetPosition());
            entry.modifiers = mouse->GetModifiers();
            mouse->Release();
        } else if (message->QueryInterface(kIID_cIYXKeyMessage, &face)) {
            auto* const key = static_cast<cIYXKeyMessage*>(face);
            entry.kind = key->GetKind();
            entry.key = key->GetKey();
            entry.modifiers = key->GetModifiers();
            key->Release();
        } else if (message->QueryInterface(kIID_cIYXCanvasMessage, &face)) {
            auto* const canvas = static_cast<cIYXCanvasMessage*>(face);
            entry.kind = canvas->GetKind();
            canvas->Release();
        }
        heard.push_back(entry);
        return true;
    }

    std::vector<sCanvasHeard> heard;
};

class FrameworkCanvas : public DeviceDX {
protected:
    void SetUp() override
    {
        DeviceDX::SetUp();
        mServer = new cYXMessageServer2();
        mServer->AddRef();
        ASSERT_TRUE(YXFrameWork()->AddSystemService(mServer));
        mCanvasService = static_cast<cYXCanvas*>(static_cast<cIYXCanvas*>(cYXCanvas::Create()));
        static_cast<cIYXCanvas*>(mCanvasService)->AddRef();
        mListener.AddRef();
        for (const uint32_t type : {kYXCanvasMessageType, kYXCanvasMouseMessageType, kYXCanvasKeyMessageType}) {
            mServer->AddNotification(&mListener, type);
        }
    }

    void TearDown() override
    {
        mCanvasService->Shutdown();
        static_cast<cIYXCanvas*>(mCanvasService)->Release();
        for (const uint32_t type : {kYXCanvasMessageType, kYXCanvasMouseMessageType, kYXCanvasKeyMessageType}) {
            mServer->RemoveNotification(&mListener, type);
        }
        YXFrameWork()->RemoveSystemService(mServer);
        mServer->Release();
        DeviceDX::TearDown();
    }

    template <class Event>
    void Deliver(uint32_t id, const Event& event)
    {
        mCanvasService->HandleNotification(id, 0, event, nullptr);
    }

    std::vector<uint32_t> KindsHeard() const
    {
        std::vector<uint32_t> kinds;
        for (const sCanvasHeard& entry : mListener.heard) {
            kinds.push_back(entry.kind);
        }
        return kinds;
    }

    cYXMessageServer2* mServer = nullptr;
    cYXCanvas* mCanvasService = nullptr;
    cCanvasListener mListener;
};

TEST_F(FrameworkCanvas, ClicksOnTheWindowBecomeMouseMessages)
{
    ASSERT_TRUE(mCanvasService->Init());
    EXPECT_TRUE(mCanvasService->IsConnected());
    const HWND window = mCanvas->GetHWND();
    SendMessage(window, WM_LBUTTONDOWN, MK_SHIFT | MK_LBUTTON, MAKELPARAM(5, 7));
    SendMessage(window, WM_LBUTTONDOWN, MK_SHIFT | MK_LBUTTON, MAKELPARAM(5, 7));
    const sCanvasHeard click = {kYXCanvasMouseMessageType, 7, 5, 7, 17, 0};
    EXPECT_EQ(mListener.heard, (std::vector<sCanvasHeard>{click, click}));
    EXPECT_EQ(mCanvasService->GetMouseX(), 5);
    EXPECT_EQ(mCanvasService->GetMouseY(), 7);
}

TEST_F(FrameworkCanvas, EventKindsMapOntoMessageKinds)
{
    ASSERT_TRUE(mCanvasService->Init());
    // Canvas events: 0 -> 1, activations -> 2, deactivations -> 3, the rest
    // nothing.
    for (uint32_t kind = 0; kind <= 9; ++kind) {
        Deliver(kNotifyCanvasEvent, cCanvasEvent(kind));
    }
    EXPECT_EQ(KindsHeard(), (std::vector<uint32_t>{1, 2, 3, 2, 3}));
    mListener.heard.clear();
    // Only characters, presses and releases are keys.
    for (uint32_t kind = 0; kind <= 10; ++kind) {
        Deliver(kNotifyKeyEvent, cKeyEvent(kind, 'a', 1, 2));
    }
    EXPECT_EQ(KindsHeard(), (std::vector<uint32_t>{4, 5, 6}));
    EXPECT_EQ(mListener.heard[0].type, kYXCanvasKeyMessageType);
    EXPECT_EQ(mListener.heard[0].modifiers, 2u);
    mListener.heard.clear();
    // The scene's begin asks for painting; a created device is kind 5.
    for (uint32_t phase = 0; phase <= 2; ++phase) {
        Deliver(kNotifyCurrentDeviceRenderSceneEvent, cDeviceRenderSceneEvent(phase));
    }
    for (uint32_t kind = 0; kind <= 4; ++kind) {
        Deliver(kNotifyCurrentDeviceEvent, cDeviceEvent(kind));
    }
    EXPECT_EQ(KindsHeard(), (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(mListener.heard[0].type, kYXCanvasMessageType);
}

TEST_F(FrameworkCanvas, PostingTakesAVariantOfThreeWords)
{
    ASSERT_TRUE(mCanvasService->Init());
    const HWND window = mCanvas->GetHWND();
    // Another object, or too few words, posts nothing.
    EXPECT_FALSE(mCanvasService->PostWindowMessage(&mListener));
    const uint32_t two[2] = {kCanvasTestMessage, 1};
    const cJBAutoRefCount<cIYXVariant> shortVariant = new cJBVariant(two, sizeof two, cIYXVariant::kTypeUint32);
    EXPECT_FALSE(mCanvasService->PostWindowMessage(shortVariant));

    const uint64_t words[3] = {kCanvasTestMessage, 0x123456789ull, 42};
    const cJBAutoRefCount<cIYXVariant> wide = new cJBVariant(words, sizeof words, cIYXVariant::kTypeUint64);
    EXPECT_TRUE(mCanvasService->PostWindowMessage(wide));
    MSG message{};
    ASSERT_TRUE(PeekMessage(&message, window, kCanvasTestMessage, kCanvasTestMessage, PM_REMOVE));
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(0x123456789ull));
    EXPECT_EQ(message.lParam, 42);
    EXPECT_EQ(*mCanvasService->GetWindowHandlePointer(), static_cast<void*>(window));
}

TEST_F(FrameworkCanvas, WithoutTheDeviceSystemItStaysDisconnectedAndHoldsNothing)
{
    cYXFramework bare;
    ASSERT_TRUE(bare.AddSystemService(mServer));
    ASSERT_TRUE(bare.AddSystemService(mCanvas));
    cYXFramework* const shared = static_cast<cYXFramework*>(YXFrameWork());
    YXSetFrameWork(&bare);
    EXPECT_FALSE(mCanvasService->Init());
    YXSetFrameWork(shared);
    bare.RemoveSystemService(mCanvas);
    bare.RemoveSystemService(mServer);
    EXPECT_FALSE(mCanvasService->IsConnected());
    EXPECT_EQ(mCanvasService->GetMessageServer(), nullptr);
    EXPECT_EQ(mCanvasService->GetHWND(), nullptr);
}

TEST(CanvasMessages, EachMessageAnswersItsOwnFacesAndMakesItsKind)
{
    const cJBAutoRefCount<cIYXMessage2> mouse = static_cast<cIYXMessage2*>(new cYXMouseMessage());
    EXPECT_EQ(mouse->GetType(), kYXCanvasMouseMessageType);
    void* face = nullptr;
    EXPECT_FALSE(mouse->QueryInterface(kIID_cIYXKeyMessage, &face));
    ASSERT_TRUE(mouse->QueryInterface(kIID_cIYXMouseMessage, &face));
    auto* const asMouse = static_cast<cIYXMouseMessage*>(face);
    EXPECT_EQ(asMouse->GetKind(), 0xFFFFFFFFu);
    asMouse->Set(7, -3, 9, 17, -120);
    EXPECT_EQ(YXMousePositionX(asMouse->GetPosition()), -3);
    EXPECT_EQ(YXMousePositionY(asMouse->GetPosition()), 9);
    EXPECT_EQ(asMouse->GetWheelDelta(), -120);
    asMouse->Release();

    void* made = nullptr;
    ASSERT_TRUE(mouse->Create(kIID_cIYXMouseMessage, &made));
    static_cast<cIYXMouseMessage*>(made)->Release();
    EXPECT_FALSE(mouse->Create(kIID_cIYXKeyMessage, &made));
    EXPECT_EQ(made, nullptr);

    const cJBAutoRefCount<cIYXMessage2> key = static_cast<cIYXMessage2*>(new cYXKeyMessage());
    EXPECT_TRUE(key->TypeLess(mouse));
    EXPECT_FALSE(key->IsType(mouse));
}

} // namespace
