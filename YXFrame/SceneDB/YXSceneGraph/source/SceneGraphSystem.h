#pragma once

// The framework system service that brings the scene graph up and down: it
// registers the scene graph's resource types with the scene-graph factory,
// starts the string pool, makes the shared managers, joins the tick list,
// and keeps the set of live scene nodes. Code outside the scene graph finds
// it by service id.

#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Events/YXIterator.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphFactory.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphShared.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/StringPool.h"

#include <cstddef>
#include <cstdint>
#include <set>

namespace nYXCommandParser {
class cIFileParser;
}

namespace nYXSceneGraph {

constexpr uint32_t kServiceID_SceneGraphSystem = 0xe5074b6b;
constexpr int32_t kSceneGraphSystemPriority = 200000;
constexpr uint32_t kCLSID_cSceneGraphSystem = 0x65074b5e;
constexpr uint32_t kIID_cISceneGraphSystem = 0x25074b4d;
constexpr uint32_t kIID_cISceneGraphSystemPrivate = 0x894978cd;

// The resource types the system registers, in registration order.
extern const uint32_t kSceneGraphResourceTypes[19];

class cISceneNode;

typedef cIYXForwardIterator<cISceneNode*, cYXElementByValue<cISceneNode*>> tSceneNodeIterator;
typedef cYXSequence<cIYXIteratorTraits<tSceneNodeIterator>> tSceneNodeSequence;

class cISceneGraphSystem : public cIYXUnknown {
public:
    virtual tSceneNodeSequence SceneNodes() = 0;
    virtual cISceneGraphFactory* Factory() = 0;
    virtual cIMaterialManager* MaterialManager() = 0;
    virtual cITextureManager* TextureManager() = 0;
    virtual cIRenderGroupManager* RenderGroupManager() = 0;
    virtual cIStringPool* StringPool() = 0;
    virtual cIDisplayList* DisplayList() = 0;
    virtual nYXCommandParser::cIFileParser* MaterialScriptParser() = 0;
    virtual nYXCommandParser::cIBaseParser* MaterialParser() = 0;
    virtual cILODLevelsStore* LODLevelsStore() = 0;

protected:
    ~cISceneGraphSystem() = default;
};

class cISceneGraphSystemPrivate : public cISceneGraphSystem {
public:
    // A node already present stays once; no reference is held.
    virtual void RegisterSceneNode(cISceneNode* node) = 0;
    // The number erased, 0 or 1.
    virtual size_t UnregisterSceneNode(cISceneNode* node) = 0;

protected:
    ~cISceneGraphSystemPrivate() = default;
};

class cSceneGraphSystem : public cJBSystemService, public cISceneGraphSystemPrivate {
public:
    cSceneGraphSystem();
    cSceneGraphSystem(const cSceneGraphSystem&) = delete;
    cSceneGraphSystem& operator=(const cSceneGraphSystem&) = delete;
    ~cSceneGraphSystem() override;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return cJBSystemService::AddRef(); }
    uint32_t Release() override { return cJBSystemService::Release(); }

    // Makes what the class registry can, logs each shared object it cannot
    // make and leaves it absent; always true.
    bool Init() override;
    bool Shutdown() override;
    bool OnTick(uint32_t tickCount) override;

    tSceneNodeSequence SceneNodes() override;
    cISceneGraphFactory* Factory() override { return mFactory; }
    cIMaterialManager* MaterialManager() override;
    cITextureManager* TextureManager() override;
    cIRenderGroupManager* RenderGroupManager() override { return mRenderGroupManager; }
    cIStringPool* StringPool() override;
    cIDisplayList* DisplayList() override { return mDisplayList; }
    nYXCommandParser::cIFileParser* MaterialScriptParser() override { return mFileParser; }
    nYXCommandParser::cIBaseParser* MaterialParser() override { return mMaterialParser; }
    cILODLevelsStore* LODLevelsStore() override { return mLODLevelsStore; }
    void RegisterSceneNode(cISceneNode* node) override;
    size_t UnregisterSceneNode(cISceneNode* node) override;

private:
    std::set<cISceneNode*> mSceneNodes;
    cJBAutoRefCount<cISceneGraphFactory> mFactory;
    cJBAutoRefCount<cIRenderGroupManager> mRenderGroupManager;
    cJBAutoRefCount<cIDisplayList> mDisplayList;
    cJBAutoRefCount<nYXCommandParser::cIFileParser> mFileParser;
    cJBAutoRefCount<nYXCommandParser::cIBaseParser> mMaterialParser;
    cJBAutoRefCount<cILODLevelsStore> mLODLevelsStore;
};

// The running system, with a reference; null without a framework or the
// service.
cJBAutoRefCount<cISceneGraphSystem> GetSceneGraphSystem();

// Binds the system, the factory and the two extensions into the scene
// graph's module director; true when every id was in its table.
bool BindSceneGraphClasses();

} // namespace nYXSceneGraph
