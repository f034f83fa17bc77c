#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphSystem.h"

#include "YXFrame/Dranny/Diagnostics/YXDebug.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Modules/YXModuleDirectors.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/Extension.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/GeometryDataContainer.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserFileParser.h"

#include <cstdlib>
#include <new>

namespace nYXSceneGraph {

const uint32_t kSceneGraphResourceTypes[19] = {
    0x25232b11, // cSceneNode
    0xe519c933, // cResourceNode
    0xfc6eb1f7, // cShape
    0xc9c81b9b, // cAmbientLight
    0xc9c81ba3, // cDirectionalLight
    0xc9c81ba9, // cPointLight
    0xc9c81bad, // cSpotLight
    0xbca76ddc, // cViewer_LEGACY
    0x7ba3838c, // cGeometryNode
    kCLSID_cGeometryDataContainer,
    0x9bffc10d, // cIndexedMeshBuilder
    0xdcdda078, // cCompactorBuilder
    0x1cfeceb8, // cBoundingVolumeBuilder
    0x5d054225, // cTangentSpaceBuilder
    0x5ce7e026, // cProcessDeformationsBuilder
    0xac689a41, // cAlphaSortBuilder
    0x49596978, // cMaterialDefinition
    0x1c4a276c, // cImageData
    0xed534136, // cLevelInfo
};

namespace {

// A position in the system's scene-node set. Iterators live on the C heap.
class cSceneNodeIterator : public cJBUnknownT<cJBCountPlain, cJBFace<tSceneNodeIterator, kIID_cIYXUnknown>> {
public:
    typedef std::set<cISceneNode*>::const_iterator tPosition;

    static void* operator new(size_t size)
    {
        void* const memory = std::malloc(size);
        if (!memory) {
            throw std::bad_alloc();
        }
        return memory;
    }
    static void operator delete(void* memory) { std::free(memory); }

    explicit cSceneNodeIterator(tPosition position) : mPosition(position) {}

    tSceneNodeIterator* Clone() const override { return new cSceneNodeIterator(mPosition); }
    bool IsEqual(const cIYXIterator<cISceneNode*, cYXElementByValue<cISceneNode*>>& other) const override
    {
        return mPosition == static_cast<const cSceneNodeIterator&>(other).mPosition;
    }
    cISceneNode* Current() const override { return *mPosition; }
    void Next() override { ++mPosition; }

private:
    tPosition mPosition;
};

template <class T>
cJBAutoRefCount<T> MakeSharedObject(uint32_t classId, uint32_t iid, const char* what)
{
    cJBAutoRefCount<T> made;
    void* object = nullptr;
    cIYXCOM* const registry = YXCOM();
    if (registry && registry->GetClassObject(classId, iid, &object) && object) {
        made = static_cast<T*>(object);
        static_cast<T*>(object)->Release();
    } else {
        cJBStd(3, __FILE__, __LINE__)
            .OutputFormatted("SceneGraph", -1, "No %s (class 0x%08x): the scene graph runs without it", what,
                             classId);
    }
    return made;
}

cIYXFrameWork* SceneGraphFrameWork()
{
    return YXFrameWork();
}

} // namespace

cSceneGraphSystem::cSceneGraphSystem() : cJBSystemService(kServiceID_SceneGraphSystem, kSceneGraphSystemPriority)
{
    mFactory = SceneGraphFactory();
}

cSceneGraphSystem::~cSceneGraphSystem()
{
    mLODLevelsStore = nullptr;
    mMaterialParser = nullptr;
    mFileParser = nullptr;
    mDisplayList = nullptr;
    mRenderGroupManager = nullptr;
    mFactory = nullptr;
    mSceneNodes.clear();
}

bool cSceneGraphSystem::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    if (iid == kIID_cISceneGraphSystem || iid == kIID_cISceneGraphSystemPrivate) {
        *out = static_cast<cISceneGraphSystemPrivate*>(this);
        AddRef();
        return true;
    }
    return cJBSystemService::QueryInterface(iid, out);
}

bool cSceneGraphSystem::Init()
{
    if (mFactory) {
        for (const uint32_t type : kSceneGraphResourceTypes) {
            mFactory->RegisterResourceType(type);
        }
    }
    nYXSceneGraph::StringPool()->Init();

    mRenderGroupManager = nullptr;
    mRenderGroupManager = MakeSharedObject<cIRenderGroupManager>(kCLSID_cRenderGroupManager,
                                                                 kIID_cIRenderGroupManager, "render group manager");
    mMaterialParser = nullptr;
    if (nYXCommandParser::cIBaseParser* const parser = MakeMaterialParser()) {
        mMaterialParser = parser;
        parser->Release();
    } else {
        cJBStd(3, __FILE__, __LINE__)
            .OutputFormatted("SceneGraph", -1, "No material parser: material scripts are not read");
    }
    mFileParser = nullptr;
    mFileParser = MakeSharedObject<nYXCommandParser::cIFileParser>(
        nYXCommandParser::kCLSID_cFileParser, nYXCommandParser::kIID_cIFileParser, "material script parser");

    if (cITextureManager* const textures = nYXSceneGraph::TextureManager()) {
        textures->Init();
    }
    if (cIMaterialManager* const materials = nYXSceneGraph::MaterialManager()) {
        materials->Init();
    }

    mDisplayList = nullptr;
    mDisplayList = MakeSharedObject<cIDisplayList>(kCLSID_cDisplayList, kIID_cIDisplayList, "display list");
    if (mDisplayList) {
        mDisplayList->Init();
    }

    if (mFileParser) {
        mFileParser->Init();
        if (mMaterialParser) {
            mFileParser->SetParser(mMaterialParser, true);
        }
    }

    mLODLevelsStore = nullptr;
    mLODLevelsStore =
        MakeSharedObject<cILODLevelsStore>(kCLSID_cLODLevelsStore, kIID_cILODLevelsStore, "level-of-detail store");
    if (mLODLevelsStore) {
        mLODLevelsStore->Init();
    }

    if (cIYXFrameWork* const frameWork = SceneGraphFrameWork()) {
        frameWork->AddToTick(this);
    }
    return true;
}

bool cSceneGraphSystem::Shutdown()
{
    if (cIYXFrameWork* const frameWork = SceneGraphFrameWork()) {
        frameWork->RemoveFromTick(this);
    }
    // Cached scene resources nobody else holds go while their managers are
    // still there.
    if (cIYXPersistResourceManager* const manager = YXPersistResourceManager()) {
        manager->PurgeCaches();
    }
    if (mDisplayList) {
        mDisplayList->Shutdown();
        mDisplayList = nullptr;
    }
    if (cIMaterialManager* const materials = nYXSceneGraph::MaterialManager()) {
        materials->Shutdown();
    }
    if (cITextureManager* const textures = nYXSceneGraph::TextureManager()) {
        textures->Shutdown();
    }
    mFactory = nullptr;
    mRenderGroupManager = nullptr;
    if (mFileParser) {
        mFileParser->Shutdown();
        mFileParser = nullptr;
    }
    mMaterialParser = nullptr;
    if (mLODLevelsStore) {
        mLODLevelsStore->Shutdown();
        mLODLevelsStore = nullptr;
    }
    nYXSceneGraph::StringPool()->Shutdown();
    return true;
}

bool cSceneGraphSystem::OnTick(uint32_t)
{
    if (cIMaterialManager* const materials = nYXSceneGraph::MaterialManager()) {
        materials->Update();
    }
    return true;
}

tSceneNodeSequence cSceneGraphSystem::SceneNodes()
{
    cJBAutoRefCount<cSceneNodeIterator> begin(new cSceneNodeIterator(mSceneNodes.begin()));
    cJBAutoRefCount<cSceneNodeIterator> end(new cSceneNodeIterator(mSceneNodes.end()));
    return tSceneNodeSequence(begin, end);
}

cIMaterialManager* cSceneGraphSystem::MaterialManager()
{
    return nYXSceneGraph::MaterialManager();
}

cITextureManager* cSceneGraphSystem::TextureManager()
{
    return nYXSceneGraph::TextureManager();
}

cIStringPool* cSceneGraphSystem::StringPool()
{
    return nYXSceneGraph::StringPool();
}

void cSceneGraphSystem::RegisterSceneNode(cISceneNode* node)
{
    mSceneNodes.insert(node);
}

size_t cSceneGraphSystem::UnregisterSceneNode(cISceneNode* node)
{
    return mSceneNodes.erase(node);
}

cJBAutoRefCount<cISceneGraphSystem> GetSceneGraphSystem()
{
    cJBAutoRefCount<cISceneGraphSystem> system;
    cIYXFrameWork* const frameWork = YXFrameWork();
    void* found = nullptr;
    if (frameWork && frameWork->GetSystemService(kServiceID_SceneGraphSystem, kIID_cISceneGraphSystem, &found) &&
        found) {
        system = static_cast<cISceneGraphSystem*>(found);
        static_cast<cISceneGraphSystem*>(found)->Release();
    }
    return system;
}

namespace {

cIYXUnknown* NewSceneGraphSystem()
{
    return static_cast<cIYXSystemService*>(new cSceneGraphSystem());
}

cIYXUnknown* SharedSceneGraphFactory()
{
    return static_cast<cISceneGraphFactory*>(SceneGraphFactory());
}

cIYXUnknown* NewTagExtension()
{
    return static_cast<cIExtension*>(new cTagExtension());
}

cIYXUnknown* NewSkinExtension()
{
    return static_cast<cIExtension*>(new cSkinExtension());
}

} // namespace

bool BindSceneGraphClasses()
{
    cDllCOMDirector* const director = GetDllCOMDirector();
    bool bound = true;
    bound = director->BindCls(kCLSID_cSceneGraphSystem, NewSceneGraphSystem) && bound;
    bound = director->BindCls(kCLSID_cSceneGraphFactory, SharedSceneGraphFactory) && bound;
    bound = director->BindCls(kCLSID_cTagExtension, NewTagExtension) && bound;
    bound = director->BindCls(kCLSID_cSkinExtension, NewSkinExtension) && bound;
    return bound;
}

} // namespace nYXSceneGraph
