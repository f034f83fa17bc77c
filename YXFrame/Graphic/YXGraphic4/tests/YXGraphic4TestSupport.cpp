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

// Made once and kept for the whole run: the behaviour template and the
// helpers keep what they found in it.
cYXFramework& Graphic4FrameWork()
{
    static cYXFramework frameWork;
    static const bool servicesAdded = [] {
        static cTestGraphicSystem* const system = new cTestGraphicSystem;
        return frameWork.AddSystemService(new nYXEvent::cEventSystemService) &&
               frameWork.AddSystemService(system);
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

} // namespace nGraphic4Test
