#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphSystem.h"
#include "YXFrame/SceneDB/YXSceneGraph/tests/SceneGraphTestSupport.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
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
    FactoryRegistrations().clear();
    EXPECT_TRUE(system->Init());
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    for (const uint32_t type : kSceneGraphResourceTypes) {
        expected.emplace_back(kCLSID_cSceneGraphFactory, type);
    }
    EXPECT_EQ(expected, FactoryRegistrations());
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

namespace {

std::vector<std::string>& ManagerCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class cFakeTextureManager : public nYXEvent::cAbstractBehaviorTypeT<cITextureManager, nYXEvent::cRefSingleThreaded> {
public:
    bool Init() override { ManagerCalls().push_back("texture init"); return true; }
    bool Shutdown() override { ManagerCalls().push_back("texture shutdown"); return true; }
    int32_t TextureHandle(const char* name) override { return std::string(name) == "wall" ? 3 : -1; }
    void AddRefTexture(int32_t handle) override { ++mCounts[handle]; }
    void ReleaseTexture(int32_t handle) override { --mCounts[handle]; }
    cIYXUnknown* Texture(int32_t handle) override { return handle == 3 ? this : nullptr; }
    const char* TextureName(int32_t handle) override { return handle == 3 ? "wall" : nullptr; }

    std::map<int32_t, int> mCounts;
};

class cFakeMaterialManager
    : public nYXEvent::cAbstractBehaviorTypeT<cIMaterialManager, nYXEvent::cRefSingleThreaded> {
public:
    bool Init() override { ManagerCalls().push_back("material init"); return true; }
    bool Shutdown() override { ManagerCalls().push_back("material shutdown"); return true; }
    void Update() override { ManagerCalls().push_back("material update"); }
    int32_t MaterialHandle(const char* name) override { return std::string(name) == "brick" ? 8 : -1; }
    void AddRefMaterial(int32_t handle) override { ++mCounts[handle]; }
    void ReleaseMaterial(int32_t handle) override { --mCounts[handle]; }

    std::map<int32_t, int> mCounts;
};

} // namespace

TEST_F(SceneGraphSystemTest, InstalledManagersStartStopTickAndCountTheirHandles)
{
    cJBAutoRefCount<cFakeTextureManager> textures(new cFakeTextureManager());
    cJBAutoRefCount<cFakeMaterialManager> materials(new cFakeMaterialManager());
    SetTextureManager(textures);
    SetMaterialManager(materials);
    ManagerCalls().clear();

    cJBAutoRefCount<cSceneGraphSystem> system(new cSceneGraphSystem());
    system->Init();
    EXPECT_EQ(static_cast<cITextureManager*>(textures), system->TextureManager());
    EXPECT_EQ(static_cast<cIMaterialManager*>(materials), system->MaterialManager());
    system->OnTick(1);
    {
        nJBSceneGraph::cTextureHandleRef wall;
        wall.SetName("wall");
        nJBSceneGraph::cTextureHandleRef copy(wall);
        EXPECT_EQ(2, textures->mCounts[3]);
        EXPECT_EQ(static_cast<cIYXUnknown*>(static_cast<cITextureManager*>(textures)), copy.GetTexture());
        const nJBSceneGraph::cTextureHandleRef& itself = copy;
        copy = itself;
        wall.Release();
        EXPECT_TRUE(wall.IsNull());
        EXPECT_EQ(nullptr, wall.GetTexture());

        nJBSceneGraph::cMaterialHandleRef brick;
        brick.SetName("brick");
        nJBSceneGraph::cMaterialHandleRef other;
        other = brick;
        EXPECT_EQ(2, materials->mCounts[8]);
    }
    EXPECT_EQ(0, textures->mCounts[3]);
    EXPECT_EQ(0, materials->mCounts[8]);
    system->Shutdown();
    EXPECT_EQ((std::vector<std::string>{"texture init", "material init", "material update", "material shutdown",
                                        "texture shutdown"}),
              ManagerCalls());

    SetTextureManager(nullptr);
    SetMaterialManager(nullptr);
    StringPool()->Init();
    nJBSceneGraph::cTextureHandleRef absent;
    absent.SetName("wall");
    EXPECT_TRUE(absent.IsNull());
}
