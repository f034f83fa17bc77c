#include "YXFrame/Graphic/YXGraphic4/tests/YXGraphic4TestSupport.h"

#include "YXFrame/Dranny/Events/YXEventSystem.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Graphic/YXGraphic4/YXPixelFormats.h"

namespace nGraphic4Test {

using namespace nYXGraphic4;

cIPixelFormatsManager* cTestGraphicSystem::GetPixelFormatsManager()
{
    return GetPixelFormatsManagerDX();
}

void* cTestGraphicSystem::FindInterface(uint32_t iid)
{
    switch (iid) {
    case kIID_cIGraphicSystem:
    case kIID_cIGraphicSystemDX:
        return static_cast<cIGraphicSystemDX*>(this);
    case kIID_cIYXSystemService:
        return static_cast<cIYXSystemService*>(this);
    default:
        return tBehavior::FindInterface(iid);
    }
}

bool cTestDevice::NextAnswer()
{
    if (answers.empty()) {
        return true;
    }
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

bool cTestDevice::SetBehaviorFlags(uint32_t flags)
{
    flagRequests.push_back(flags);
    const bool answer = NextAnswer();
    if (answer) {
        parameters.behaviorFlags = flags;
    }
    return answer;
}

bool cTestDevice::SetParameters(const cDeviceParameters& requested)
{
    requests.push_back(requested);
    const bool answer = NextAnswer();
    if (answer) {
        parameters = requested;
    }
    return answer;
}

namespace {

// The 2-D drawing service: its drawer and nothing more.
class cTestDraw2DService final : public cIDraw2DSystemService {
public:
    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (!out || (iid != kIID_cIYXUnknown && iid != kIID_cIYXSystemService && iid != kIID_cIDraw2DSystemService)) {
            return false;
        }
        *out = static_cast<cIDraw2DSystemService*>(this);
        return true;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetServiceID() override { return kServiceID_cDraw2DSystemService; }
    void SetServiceID(uint32_t) override {}
    int32_t GetServicePriority() override { return 1499999; }
    bool IsServiceRunning() override { return true; }
    void SetServiceRunning(bool) override {}
    bool Init() override { return true; }
    bool Shutdown() override { return true; }
    bool OnTick(uint32_t) override { return true; }
    bool OnIdle(int32_t) override { return true; }
    int32_t GetServiceTickPriority() override { return 1499999; }
    cIDraw2D* GetDraw2D() override { return &drawer; }

    cTestDraw2D drawer;
};

cTestDraw2DService& Draw2DService()
{
    static cTestDraw2DService* const service = [] {
        auto* const made = new cTestDraw2DService;
        made->drawer.AddRef();
        return made;
    }();
    return *service;
}

// Made once and kept for the whole run: the behaviour template and the
// helpers keep what they found in it.
cYXFramework& Graphic4FrameWork()
{
    static cYXFramework frameWork;
    static const bool servicesAdded = [] {
        static cTestGraphicSystem* const system = new cTestGraphicSystem;
        return frameWork.AddSystemService(new nYXEvent::cEventSystemService) &&
               frameWork.AddSystemService(system) && frameWork.AddSystemService(&Draw2DService());
    }();
    EXPECT_TRUE(servicesAdded);
    return frameWork;
}

} // namespace

void cGraphic4Test::SetUp()
{
    YXSetFrameWork(&Graphic4FrameWork());
    cTestGraphicSystem& system = GraphicSystem();
    system.direct3D = nullptr;
    system.devices.clear();
    system.currentDevice = -1;
    Draw2D().references.clear();
    Draw2D().calls.clear();
}

void cGraphic4Test::TearDown()
{
    cTestGraphicSystem& system = GraphicSystem();
    system.direct3D = nullptr;
    system.devices.clear();
    system.currentDevice = -1;
    YXSetFrameWork(nullptr);
}

cTestGraphicSystem& cGraphic4Test::GraphicSystem()
{
    void* service = nullptr;
    EXPECT_TRUE(Graphic4FrameWork().GetSystemService(kServiceID_cGraphicSystemDX, kIID_cIGraphicSystemDX, &service));
    auto* const system = static_cast<cTestGraphicSystem*>(static_cast<cIGraphicSystemDX*>(service));
    system->Release();
    return *system;
}

cTestDraw2D& cGraphic4Test::Draw2D()
{
    return Draw2DService().drawer;
}

} // namespace nGraphic4Test
