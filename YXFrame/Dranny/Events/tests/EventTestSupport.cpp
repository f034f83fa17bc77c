#include "YXFrame/Dranny/Events/tests/EventTestSupport.h"

#include "YXFrame/Dranny/Events/YXEventSystem.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"

namespace nEventTest {

namespace {

cYXFramework& EventFrameWork()
{
    // Made once and kept for the whole run: the behaviour template keeps the
    // connection manager it found, and the manager lives as long.
    static cYXFramework frameWork;
    static const bool serviceAdded = frameWork.AddSystemService(new nYXEvent::cEventSystemService);
    EXPECT_TRUE(serviceAdded);
    return frameWork;
}

} // namespace

void cEventSystemTest::SetUp()
{
    YXSetFrameWork(&EventFrameWork());
}

void cEventSystemTest::TearDown()
{
    EXPECT_EQ(0u, Manager().OutputTableSize()) << "a test left connections behind";
    EXPECT_EQ(0u, Manager().InputTableSize()) << "a test left connections behind";
    YXSetFrameWork(nullptr);
}

nYXEvent::cConnectionManager& cEventSystemTest::Manager()
{
    void* service = nullptr;
    EXPECT_TRUE(EventFrameWork().GetSystemService(nYXEvent::kServiceID_cEventSystemService,
                                                  nYXEvent::kIID_cIEventSystemService, &service));
    auto* const events = static_cast<nYXEvent::cIEventSystemService*>(service);
    auto* const manager = static_cast<nYXEvent::cConnectionManager*>(events->GetConnectionManager());
    events->Release();
    return *manager;
}

} // namespace nEventTest
