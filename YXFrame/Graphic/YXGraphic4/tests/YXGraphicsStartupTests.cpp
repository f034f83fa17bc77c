// The graphics services started together the way the program starts them:
// the module directors create them, the framework initialises them in their
// band, and repaint requests become render passes, swaps and canvas
// messages. Headless, on the emulated Direct3D over Mesa's software GL.

#include "YXFrame/Dranny/Events/YXEventSystem.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/Graphic/YXGraphic4/YXCanvasW32.h"
#include "YXFrame/Graphic/YXGraphic4/YXFrameworkCanvas.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicSystem.h"
#include "YXFrame/Graphic/YXGraphic4/YXGraphicSystemDX.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"
#include "YXFrame/Graphic/YXGraphic4/tests/YXDeviceDXTestFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace nYXGraphic4;
using namespace nGraphic4Test;

// A class registry that makes the graphics module's classes through their
// two directors, as the program's registry reaches them through the root
// director.
class cDirectorRegistry final : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXCOM, kIID_cIYXUnknown, kIID_cIYXCOM>> {
public:
    bool GetClassObject(uint32_t classId, uint32_t iid, void** out) override
    {
        return GetDllCOMDirector()->GetClassObject(classId, iid, out) ||
               GetDraw2DDLLCOMDirector()->GetClassObject(classId, iid, out);
    }
    cIYXFrameWork* GetFrameWork() override { return YXFrameWork(); }
    bool AddLibrary(const cIYXString&) override { return false; }
    void FreeUnusedLibraries() override {}
    bool NewUniqueID(uint32_t*) override { return false; }
    bool NewUniqueIDs(uint32_t*, uint32_t) override { return false; }
    bool Init() override { return true; }
    void Shutdown() override {}
    void SetServiceRunning(bool) override {}
    uint32_t GetLibraries(cIYXCOMLibrary**, uint32_t* count) override { return *count = 0; }
    void EnumLibraries(tYXEnumLibrariesCallback, void*) override {}
};

// Counts the canvas messages of one kind that reach a registered target.
class cCanvasMessageCounter final : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override
    {
        void* face = nullptr;
        if (message->GetType() == kYXCanvasMessageType && message->QueryInterface(kIID_cIYXCanvasMessage, &face)) {
            kinds.push_back(static_cast<cIYXCanvasMessage*>(face)->GetKind());
            static_cast<cIYXCanvasMessage*>(face)->Release();
        }
        return true;
    }

    std::vector<uint32_t> kinds;
};

// The framework the services start in. Its band start initialises its class
// registry, which the root director then keeps handing out, so the
// framework stays for the whole run.
cYXFramework& StartupWorld()
{
    static cYXFramework* const world = new cYXFramework();
    return *world;
}

class GraphicsStartup : public cGraphic4Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        nPlatform::UseSoftwareGLForTesting();
    }

    void SetUp() override
    {
        cGraphic4Test::SetUp();
        nPlatform::DisplayDescription display;
        display.id = 1;
        display.isMain = true;
        display.modes = {{1024, 768, 32, 60.0, false}, {800, 600, 32, 60.0, false}};
        nPlatform::SetDisplaysForTesting({display});
        nMacDisplay::ResetGameDisplayForTesting();
        nPlatform::ResetGLStateForTesting();
        cDeviceDX::SetSleeper(&RecordPause);
        BindGraphic4Classes();
        // The services run in a framework of their own, which shares the
        // event system with the tests' framework.
        mShared = static_cast<cYXFramework*>(YXFrameWork());
        void* events = nullptr;
        ASSERT_TRUE(mShared->GetSystemService(nYXEvent::kServiceID_cEventSystemService, kIID_cIYXSystemService,
                                              &events));
        mEvents = static_cast<cIYXSystemService*>(events);
        ASSERT_TRUE(mWorld.AddSystemService(mEvents));
        mServer = new cYXMessageServer2();
        mServer->AddRef();
        ASSERT_TRUE(mWorld.AddSystemService(mServer));
        YXSetFrameWork(&mWorld);
        mRegistry.AddRef();
        mCounter.AddRef();
    }

    void TearDown() override
    {
        mWorld.ShutdownFrameWorkServices();
        for (const uint32_t id : {kServiceID_cYXCanvas, kYXGraphicSystemServiceID, kServiceID_cGraphicSystemDX,
                                  kServiceID_cCanvasW32}) {
            void* service = nullptr;
            if (mWorld.GetSystemService(id, kIID_cIYXSystemService, &service)) {
                auto* const held = static_cast<cIYXSystemService*>(service);
                mWorld.RemoveFromTick(held);
                mWorld.RemoveSystemService(held);
                held->Release();
            }
        }
        mServer->RemoveNotification(&mCounter, kYXCanvasMessageType);
        mWorld.RemoveSystemService(mServer);
        mWorld.RemoveSystemService(mEvents);
        mServer->Release();
        mEvents->Release();
        YXSetFrameWork(mShared);
        cDeviceDX::SetSleeper(nullptr);
        nMacUser::ResetWindowsForTesting();
        nMacDisplay::ResetGameDisplayForTesting();
        nPlatform::ResetGLStateForTesting();
        nPlatform::SetDisplaysForTesting({});
        cGraphic4Test::TearDown();
    }

    template <class Interface>
    Interface* Service(uint32_t serviceId, uint32_t iid)
    {
        void* service = nullptr;
        if (!mWorld.GetSystemService(serviceId, iid, &service)) {
            return nullptr;
        }
        auto* const found = static_cast<Interface*>(service);
        found->Release();
        return found;
    }

    // The directors make the four services; the graphic system is
    // configured before the band starts.
    void Start(uint32_t width)
    {
        ASSERT_TRUE(GetDllCOMDirector()->OnStart(&mRegistry));
        ASSERT_TRUE(GetDraw2DDLLCOMDirector()->OnStart(&mRegistry));
        cIYXGraphicSystem* const system = Service<cIYXGraphicSystem>(kYXGraphicSystemServiceID, kIID_cIYXGraphicSystem);
        ASSERT_NE(system, nullptr);
        sYXGraphicConfiguration configuration = {};
        configuration.width = width;
        configuration.height = 48;
        configuration.minBitsPerPixel = 32;
        system->SetConfiguration(configuration);
        system->SetWindowed(true);
        ASSERT_NE(Service<cIYXCanvas>(kServiceID_cYXCanvas, kIID_cIYXCanvas), nullptr);
        mServer->AddNotification(&mCounter, kYXCanvasMessageType);
        ASSERT_TRUE(mWorld.InitFrameWorkServices());
    }

    cYXFramework* mShared = nullptr;
    cYXFramework& mWorld = StartupWorld();
    cIYXSystemService* mEvents = nullptr;
    cYXMessageServer2* mServer = nullptr;
    cDirectorRegistry mRegistry;
    cCanvasMessageCounter mCounter;
};

TEST_F(GraphicsStartup, TheGameWindowRepaintsEveryTick)
{
    Start(64);
    auto* const canvas = Service<cICanvasW32>(kServiceID_cCanvasW32, kIID_cICanvasW32);
    ASSERT_NE(canvas, nullptr);
    cJBString title;
    canvas->GetTitle(title);
    EXPECT_STREQ(title.ToChar(), "YXGraphic4 App");
    const RECT client = canvas->GetClientScreenRect();
    EXPECT_EQ(client.right - client.left, 64);
    EXPECT_EQ(client.bottom - client.top, 48);

    auto* const system = Service<cIYXGraphicSystem>(kYXGraphicSystemServiceID, kIID_cIYXGraphicSystem);
    cIYXBuffer* const screen = system->GetScreenBuffer();
    EXPECT_EQ(screen->GetColorType().colorType, 9);
    EXPECT_EQ(screen->GetColorType().bitsPerPixel, 32);
    sYXRect rect = {};
    screen->GetRect(&rect);
    EXPECT_EQ((std::vector<int32_t>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<int32_t>{0, 0, 64, 48}));
    EXPECT_TRUE(screen->IsInitialized());

    auto* const devices = Service<cIGraphicSystem>(kServiceID_cGraphicSystemDX, kIID_cIGraphicSystem);
    ASSERT_NE(devices, nullptr);
    cDeviceListener phases;
    phases.AddRef();
    devices->ConnectTarget(kNotifyCurrentDeviceRenderSceneEvent, &phases, kNotifyCurrentDeviceRenderSceneEvent);
    devices->ConnectTarget(kNotifyCurrentDeviceEvent, &phases, kNotifyCurrentDeviceEvent);
    mCounter.kinds.clear();
    for (int tick = 0; tick < 10; ++tick) {
        SCOPED_TRACE(tick);
        phases.phases.clear();
        mCounter.kinds.clear();
        const uint32_t swaps = nPlatform::SwapCountForTesting();
        // What the game application's tick asks of the window canvas.
        canvas->Invalidate();
        EXPECT_EQ(phases.phases, (std::vector<uint32_t>{0, 1, 2}));
        EXPECT_EQ(mCounter.kinds, (std::vector<uint32_t>{4}));
        EXPECT_EQ(nPlatform::SwapCountForTesting(), swaps + 1);
    }

    // A larger window: the device is reset and the screen follows.
    mCounter.kinds.clear();
    canvas->SetClientSize(80, 60);
    canvas->Invalidate();
    EXPECT_NE(std::find(mCounter.kinds.begin(), mCounter.kinds.end(), 5u), mCounter.kinds.end());
    screen->GetRect(&rect);
    EXPECT_EQ((std::vector<int32_t>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<int32_t>{0, 0, 80, 60}));
    EXPECT_TRUE(screen->IsInitialized());
    devices->DisconnectTarget(kNotifyCurrentDeviceRenderSceneEvent, &phases, kNotifyCurrentDeviceRenderSceneEvent);
    devices->DisconnectTarget(kNotifyCurrentDeviceEvent, &phases, kNotifyCurrentDeviceEvent);
}

} // namespace
