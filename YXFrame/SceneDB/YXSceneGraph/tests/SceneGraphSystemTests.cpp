#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphSystem.h"
#include "YXFrame/SceneDB/YXSceneGraph/tests/SceneGraphTestSupport.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nYXSceneGraph;
using namespace nSceneGraphTest;

namespace {

class SceneGraphSystemTest : public ::testing::Test {
protected:
    void SetUp() override { SetUpSceneGraph(); }

    void TearDown() override { YXPersistResourceManager()->UnregisterFactory(kCLSID_cSceneGraphFactory); }

    static std::vector<cISceneNode*> NodesOf(cISceneGraphSystem& system)
    {
        std::vector<cISceneNode*> nodes;
        for (tSceneNodeSequence sequence = system.SceneNodes(); !sequence.AtEnd(); sequence.Next()) {
            nodes.push_back(sequence.Current());
        }
        return nodes;
    }
};

} // namespace

TEST_F(SceneGraphSystemTest, DirectorStartMakesTheServiceTheFrameworkAnswers)
{
    ASSERT_TRUE(nYXSceneGraph::GetDllCOMDirector()->OnStart(YXCOM()));
    const cJBAutoRefCount<cISceneGraphSystem> system = GetSceneGraphSystem();
    ASSERT_TRUE(system);
    void* out = nullptr;
    ASSERT_TRUE(system->QueryInterface(kIID_cIYXSystemService, &out));
    auto* const service = static_cast<cIYXSystemService*>(out);
    EXPECT_EQ(kServiceID_SceneGraphSystem, service->GetServiceID());
    EXPECT_EQ(kSceneGraphSystemPriority, service->GetServicePriority());
    EXPECT_EQ(kSceneGraphSystemPriority, service->GetServiceTickPriority());
    YXFrameWork()->RemoveSystemService(service);
    service->Release();
}

TEST_F(SceneGraphSystemTest, InitRegistersTheResourceTypesAndShutdownLetsTheSharedObjectsGo)
{
    EXPECT_EQ(0x25232b11u, kSceneGraphResourceTypes[0]);
    EXPECT_EQ(0xed534136u, kSceneGraphResourceTypes[18]);

    cJBAutoRefCount<cSceneGraphSystem> system(new cSceneGraphSystem());
    ASSERT_NE(nullptr, system->Factory());
    EXPECT_TRUE(system->Init());
    cIYXPersistResourceManager* const manager = YXPersistResourceManager();
    for (const uint32_t type : kSceneGraphResourceTypes) {
        cIYXPersistResourceFactory* factory = nullptr;
        ASSERT_TRUE(manager->FindFactory(type, &factory)) << std::hex << type;
        EXPECT_EQ(static_cast<cIYXPersistResourceFactory*>(SceneGraphFactory()), factory);
        factory->Release();
    }
    EXPECT_EQ(static_cast<cIStringPool*>(StringPool()), system->StringPool());
    EXPECT_NE(kNoStringHandle, StringPool()->Intern("running", true));
    // What the registry cannot make yet stays absent.
    EXPECT_EQ(nullptr, system->DisplayList());
    EXPECT_EQ(nullptr, system->TextureManager());
    EXPECT_EQ(nullptr, system->MaterialManager());
    EXPECT_TRUE(system->OnTick(1));

    EXPECT_TRUE(system->Shutdown());
    EXPECT_EQ(nullptr, system->Factory());
    EXPECT_EQ(nullptr, system->RenderGroupManager());
    EXPECT_EQ(nullptr, system->MaterialParser());
    EXPECT_EQ(nullptr, system->MaterialScriptParser());
    EXPECT_EQ(nullptr, system->LODLevelsStore());
    EXPECT_EQ(kNoStringHandle, StringPool()->Intern("stopped", true));
    StringPool()->Init();
}

TEST_F(SceneGraphSystemTest, SceneNodeSetKeepsEachNodeOnce)
{
    cJBAutoRefCount<cSceneGraphSystem> system(new cSceneGraphSystem());
    EXPECT_TRUE(NodesOf(*system).empty());
    auto* const first = reinterpret_cast<cISceneNode*>(uintptr_t(0x1000));
    auto* const second = reinterpret_cast<cISceneNode*>(uintptr_t(0x2000));
    system->RegisterSceneNode(second);
    system->RegisterSceneNode(first);
    system->RegisterSceneNode(second);
    EXPECT_EQ((std::vector<cISceneNode*>{first, second}), NodesOf(*system));
    EXPECT_EQ(1u, system->UnregisterSceneNode(first));
    EXPECT_EQ(0u, system->UnregisterSceneNode(first));
    EXPECT_EQ((std::vector<cISceneNode*>{second}), NodesOf(*system));
}

TEST_F(SceneGraphSystemTest, InterfacesOfTheSystem)
{
    cJBAutoRefCount<cSceneGraphSystem> system(new cSceneGraphSystem());
    for (const uint32_t iid : {kIID_cISceneGraphSystem, kIID_cISceneGraphSystemPrivate, kIID_cIYXSystemService}) {
        void* out = nullptr;
        ASSERT_TRUE(system->QueryInterface(iid, &out)) << std::hex << iid;
        system->Release();
    }
    void* out = nullptr;
    EXPECT_FALSE(system->QueryInterface(kIID_cISceneGraphFactory, &out));
    EXPECT_FALSE(system->QueryInterface(kIID_cISceneGraphSystem, nullptr));
}
