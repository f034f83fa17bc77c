// The module director tree: the order in which a lookup through the root
// meets the directors, bound and unbound class ids, the directors that
// modules above the framework provide, and the start steps.

#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Events/YXEventSystem.h"
#include "YXFrame/Dranny/Events/YXInputDeviceMap.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageDirector.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Dranny/Messaging/YXRealtimeDebug.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include "YXFrame/Dranny/Framework/tests/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <vector>

namespace {

constexpr uint32_t kIID_Marker = 0x0B0B0002;

// Answers kIID_Marker with the number of the factory that made it.
class cMarkedObject : public cJBUnknown {
public:
    explicit cMarkedObject(uint32_t maker) : mMaker(maker) {}

    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid != kIID_Marker) {
            return cJBUnknown::QueryInterface(iid, out);
        }
        *out = static_cast<cIYXUnknown*>(this);
        AddRef();
        return true;
    }

    static uint32_t MakerOf(void* answer)
    {
        auto* const object = static_cast<cMarkedObject*>(static_cast<cJBUnknown*>(static_cast<cIYXUnknown*>(answer)));
        const uint32_t maker = object->mMaker;
        object->Release();
        return maker;
    }

    uint32_t mMaker;
};

cIYXUnknown* MakeSceneCameraParserState()
{
    return new cMarkedObject(1);
}

cIYXUnknown* MakeCommonCameraParserState()
{
    return new cMarkedObject(2);
}

cIYXUnknown* MakeTestResourceManager()
{
    return new cMarkedObject(3);
}

void AttachGameTreeOnce()
{
    static const bool attached = [] {
        YXRootCOMDirector()->AddDirector(QVAppFWCOMDirector());
        return true;
    }();
    (void)attached;
}

// The directors a lookup through the root meets, each at its first place.
std::vector<uint32_t> LookupOrder()
{
    std::vector<uint32_t> ids;
    std::set<const cJBCOMDllDirector*> seen;
    for (cJBCOMDllDirector* const director : YXRootCOMDirector()->Children()) {
        if (seen.insert(director).second) {
            ids.push_back(director->GetDirectorID());
        }
    }
    return ids;
}

void* const kUntouched = reinterpret_cast<void*>(0x5A5A);

// A framework that is the process's framework, with its registry started.
struct cFrameworkScope {
    cFrameworkScope()
    {
        YXSetFrameWork(&mFrameWork);
        mFrameWork.GetCOM()->Init();
    }
    ~cFrameworkScope()
    {
        mFrameWork.GetCOM()->Shutdown();
        YXSetFrameWork(nullptr);
    }
    bool HasService(uint32_t serviceId)
    {
        void* out = nullptr;
        if (!mFrameWork.GetSystemService(serviceId, kIID_cIYXSystemService, &out)) {
            return false;
        }
        static_cast<cIYXSystemService*>(out)->Release();
        return true;
    }
    cYXFramework mFrameWork;
};

class cRecordingTarget : public cJBUnknown, public cIYXMessageTarget2 {
public:
    bool QueryInterface(uint32_t iid, void** out) override
    {
        if (iid == kIID_cIYXMessageTarget2) {
            *out = static_cast<cIYXMessageTarget2*>(this);
            AddRef();
            return true;
        }
        return cJBUnknown::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return cJBUnknown::AddRef(); }
    uint32_t Release() override { return cJBUnknown::Release(); }
    bool DoMessage(cIYXMessage2* message) override
    {
        void* out = nullptr;
        if (message->QueryInterface(kIID_cIYXMessage2Standard, &out)) {
            auto* const standard = static_cast<cIYXMessage2Standard*>(out);
            mData.push_back(standard->GetData1());
            standard->Release();
        }
        return true;
    }
    std::vector<uint32_t> mData;
};

cIYXSystemService* gBuiltPersistSystem = nullptr;

cIYXSystemService* BuildTestPersistSystem()
{
    auto* const service = new nFrameworkTest::cTraceService("persist", 0x7E57BEEF, 10);
    service->AddRef();
    gBuiltPersistSystem = service;
    return service;
}

} // namespace

TEST(ModuleDirectors, TheRootMeetsEveryDirectorChildrenFirstInAttachmentOrder)
{
    AttachGameTreeOnce();
    const std::vector<uint32_t> expected = {
        0x252eba2e, // messages
        0xdce48ec2, 0xfd21f3f0, 0x69cfc8f9, 0xdb4ce149, 0xfb50af8f, 0x7d3f4d03, 0xcb8b5e1e, 0xbb50c92d, // scene
        0xc93ef224, // common game services
        0xcde2eefc, // common game UI
        0x3b1e8612, // event system
        0x3b63609c, // graphics device layer
        0x5aa40bd3, 0x0b2ea939, 0x9d309433, // fonts, draw contexts, 2-D drawing
        0xfa2e78c2, 0x9a3559b0, 0x041740ba, 0xa41740d1, 0xcc7e8cd1, 0x63caeeec, // game UI branch
        0xc3caec3b, 0xa431a334, 0x43cac0b9, 0xa4fbe888, // persistence branch
        0x0a5a5504, 0xeb4d03f0, // simulation branch
        0xc93ef224, // path planner
        0xcb6b39f6, // XML parser
        0x0c59fa79, // web service
        0xabe2fc1d, // person creation
        0xcc361e28, // video codec
        0xab27e940, // script language
        0x64ef0af8, // game application
    };
    EXPECT_EQ(expected, LookupOrder());
    // The computational geometry director is attached more than once; the
    // later entries change nothing.
    size_t compGeomEntries = 0;
    for (cJBCOMDllDirector* const director : YXRootCOMDirector()->Children()) {
        compGeomEntries += director == nYXCompGeom::GetDllCOMDirector() ? 1 : 0;
    }
    EXPECT_GT(compGeomEntries, 1u);
}

TEST(ModuleDirectors, OwnTablesHoldTheirClassCounts)
{
    const struct {
        cJBCOMDllDirector* director;
        size_t classes;
    } cases[] = {
        { QVAppFWCOMDirector(), 8 },
        { QVUICOMDirector(), 242 },
        { QVMirlCOMDirector(), 80 },
        { nQVSG::GetDllCOMDirector(), 77 },
        { nYXSceneGraph::GetDllCOMDirector(), 73 },
        { nYXSceneDBAnim::GetDllCOMDirector(), 64 },
        { QVCommonCOMDirector(), 25 },
        { YXWinCOMDirector(), 33 },
        { QVPersistCOMDirector(), 16 },
        { nYXGraphic4::GetDllCOMDirector(), 14 },
        { JBMessageCOMDirector(), 4 },
        { YXWexelCOMDirector(), 4 },
    };
    for (const auto& directorCase : cases) {
        EXPECT_EQ(directorCase.classes, directorCase.director->ClassCount()) << std::hex << directorCase.director->GetDirectorID();
    }
}

TEST(ModuleDirectors, UnboundIdCannotCreateAndTheSearchGoesOnToTheNextDirector)
{
    AttachGameTreeOnce();
    constexpr uint32_t kCameraParserState = 0xcb12bac8;
    void* out = kUntouched;
    EXPECT_FALSE(YXRootCOMDirector()->GetClassObject(0x854450ff, kIID_cIYXUnknown, &out)) << "an unbound game UI id";
    EXPECT_FALSE(YXRootCOMDirector()->GetClassObject(kCameraParserState, kIID_Marker, &out));
    EXPECT_EQ(kUntouched, out);

    // Only the common services' class is bound: the scene graph's unbound
    // entry, met first, lets the search go on to it.
    ASSERT_TRUE(QVCommonCOMDirector()->BindCls(kCameraParserState, MakeCommonCameraParserState));
    ASSERT_TRUE(YXRootCOMDirector()->GetClassObject(kCameraParserState, kIID_Marker, &out));
    EXPECT_EQ(2u, cMarkedObject::MakerOf(out));

    // Once the scene graph binds its own, it wins through the root; the
    // common services' director alone still makes its own class.
    ASSERT_TRUE(nQVSG::GetDllCOMDirector()->BindCls(kCameraParserState, MakeSceneCameraParserState));
    ASSERT_TRUE(YXRootCOMDirector()->GetClassObject(kCameraParserState, kIID_Marker, &out));
    EXPECT_EQ(1u, cMarkedObject::MakerOf(out));
    ASSERT_TRUE(QVCommonCOMDirector()->GetClassObject(kCameraParserState, kIID_Marker, &out));
    EXPECT_EQ(2u, cMarkedObject::MakerOf(out));

    // An interface the first object refuses lets the search go on as well.
    out = kUntouched;
    EXPECT_FALSE(YXRootCOMDirector()->GetClassObject(kCameraParserState, 0x0BADF00D, &out));
}

TEST(ModuleDirectors, FrameworkClassesOfTheTreeAreBound)
{
    AttachGameTreeOnce();
    const struct {
        uint32_t classId;
        uint32_t iid;
    } bound[] = {
        { kCLSID_cJBFile, kIID_cIYXUnknown },
        { kCLSID_cJBLanguageManager, kIID_cIYXSystemService },
        { kCLSID_cYXMessageServer, kIID_cIYXSystemService },
        { kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard },
        { nYXEvent::kCLSID_cEventSystemService, kIID_cIYXSystemService },
        { nYXEvent::kCLSID_cInputDeviceMap, nYXEvent::kIID_cIInputDeviceMap },
        { nYXEvent::kCLSID_cYXEventReflector, kIID_cIYXUnknown },
    };
    for (const auto& entry : bound) {
        void* out = nullptr;
        ASSERT_TRUE(YXRootCOMDirector()->GetClassObject(entry.classId, entry.iid, &out)) << std::hex << entry.classId;
        static_cast<cIYXUnknown*>(out)->Release();
    }
    // The command parser and the resource manager live in modules above this
    // one; without them their tables answer "cannot create".
    void* out = kUntouched;
    EXPECT_FALSE(YXRootCOMDirector()->GetClassObject(0xeaaad987, kIID_cIYXUnknown, &out));
    EXPECT_FALSE(YXRootCOMDirector()->GetClassObject(0x656b8f27, kIID_cIYXUnknown, &out));
    EXPECT_EQ(kUntouched, out);
}

TEST(ModuleDirectors, ProvidingADirectorIsRefusedOnceTheTreeHoldsOne)
{
    AttachGameTreeOnce();
    const tYXModuleDirectorAccessor accessor = [] { return static_cast<cJBCOMDllDirector*>(QVWebCOMDirector()); };
    EXPECT_FALSE(YXProvideModuleDirector(kClassTable_cYXResManCOMDirector, accessor));
    EXPECT_FALSE(YXProvideModuleDirector(kClassTable_nYXCommandParser_cDllCOMDirector, accessor));
    EXPECT_FALSE(YXProvideModuleDirector(kClassTable_cQVUICOMDirector, accessor)) << "the framework keeps that one";
}

// Runs body in a freshly started copy of the test program, where no
// director has been built yet, and expects it to answer 0.
static void ExpectInFreshProcess(int (*body)())
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(body()), ::testing::ExitedWithCode(0), "");
}

static int ProvidedDirectorBody()
{
    {
        class cTestResManDirector : public cJBCOMDllDirector {
        public:
            cTestResManDirector()
            {
                YXRegisterClassTable(*this, kClassTable_cYXResManCOMDirector);
                BindCls(0x656b8f27, MakeTestResourceManager);
            }
            uint32_t GetDirectorID() override { return 0xc3caec3b; }
        };
        static cTestResManDirector provided;
        if (!YXProvideModuleDirector(kClassTable_cYXResManCOMDirector, [] { return static_cast<cJBCOMDllDirector*>(&provided); })) {
            return 1;
        }
        YXRootCOMDirector()->AddDirector(QVAppFWCOMDirector());
        void* out = nullptr;
        if (!YXRootCOMDirector()->GetClassObject(0x656b8f27, kIID_Marker, &out) || cMarkedObject::MakerOf(out) != 3) {
            return 2;
        }
        const auto& children = QVPersistCOMDirector()->Children();
        return children.empty() || children.front() != &provided ? 3 : 0;
    }
}

TEST(ModuleDirectors, AProvidedDirectorTakesItsPlaceInTheTree)
{
    ExpectInFreshProcess(ProvidedDirectorBody);
}

static int StartStepsBody()
{
    {
        cFrameworkScope framework;
        YXRootCOMDirector()->AddDirector(QVAppFWCOMDirector());
        QVPersistCOMDirector()->SetServiceBuilder(BuildTestPersistSystem);
        if (!QVAppFWCOMDirector()->OnStart(framework.mFrameWork.GetCOM())) {
            return 1;
        }
        const uint32_t expected[] = {
            kServiceID_cJBLanguageManager,
            kServiceID_cYXMessageServer,
            kServiceID_cYXMessageServer2,
            nYXEvent::kServiceID_cEventSystemService,
            kServiceID_cYXRealtimeDebugDisplay,
            0x7E57BEEF,
        };
        int missing = 0;
        for (const uint32_t serviceId : expected) {
            missing += framework.HasService(serviceId) ? 0 : 1;
        }
        if (missing != 0 || !gBuiltPersistSystem) {
            return 10 + missing;
        }
        return 0;
    }
}

TEST(ModuleDirectors, StartStepsCreateTheServicesTheRegistryCanMake)
{
    ExpectInFreshProcess(StartStepsBody);
}

TEST(ModuleDirectors, GameUIPostAppInitPostsTheLivePictureInPictureSetting)
{
    for (const int setting : { -1, 0, 1 }) {
        SCOPED_TRACE(setting);
        const nFrameworkTest::cChildResult result = nFrameworkTest::RunInChild([setting] {
            cFrameworkScope framework;
            YXRootCOMDirector()->AddDirector(QVAppFWCOMDirector());
            auto* const messages = new cYXMessageServer2();
            framework.mFrameWork.AddSystemService(messages);
            if (setting >= 0) {
                auto* const properties = new cYXPropertyManager();
                properties->SetProperty(ibasic_string("livePIP"), AnyBoolean(setting == 1));
                framework.mFrameWork.AddSystemService(properties);
            }
            // Kept past the framework's end: the child ends without
            // destructors.
            auto* const target = new cRecordingTarget();
            target->AddRef();
            messages->AddNotification(target, cQVUICOMDirector::kMessageType_LivePIP);
            QVUICOMDirector()->PostAppInit();
            if (!target->mData.empty()) {
                return 1; // posted, not sent
            }
            messages->ProcessPostedMessages();
            if (target->mData.size() != 1) {
                return 2;
            }
            return target->mData[0] == (setting == 1 ? 1u : 0u) ? 0 : 3;
        });
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(0, result.exitCode);
    }
}
