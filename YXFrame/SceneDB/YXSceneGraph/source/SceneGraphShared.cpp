#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphShared.h"

#include <atomic>

namespace nYXSceneGraph {

namespace {

std::atomic<cITextureManager*> gInstalledTextureManager{nullptr};
std::atomic<cIMaterialManager*> gInstalledMaterialManager{nullptr};
std::atomic<tMaterialParserMaker> gMaterialParserMaker{nullptr};

} // namespace

void SetTextureManager(cITextureManager* manager)
{
    gInstalledTextureManager.store(manager);
}

void SetMaterialManager(cIMaterialManager* manager)
{
    gInstalledMaterialManager.store(manager);
}

void SetMaterialParserMaker(tMaterialParserMaker maker)
{
    gMaterialParserMaker.store(maker);
}

cITextureManager* TextureManager()
{
    return gInstalledTextureManager.load();
}

cIMaterialManager* MaterialManager()
{
    return gInstalledMaterialManager.load();
}

nYXCommandParser::cIBaseParser* MakeMaterialParser()
{
    const tMaterialParserMaker maker = gMaterialParserMaker.load();
    return maker ? maker() : nullptr;
}

} // namespace nYXSceneGraph

namespace nJBSceneGraph {

using nYXSceneGraph::MaterialManager;
using nYXSceneGraph::TextureManager;

namespace {

void AddRefTextureHandle(int32_t handle)
{
    if (handle != -1) {
        if (nYXSceneGraph::cITextureManager* const manager = TextureManager()) {
            manager->AddRefTexture(handle);
        }
    }
}

void ReleaseTextureHandle(int32_t handle)
{
    if (handle != -1) {
        if (nYXSceneGraph::cITextureManager* const manager = TextureManager()) {
            manager->ReleaseTexture(handle);
        }
    }
}

void AddRefMaterialHandle(int32_t handle)
{
    if (handle != -1) {
        if (nYXSceneGraph::cIMaterialManager* const manager = MaterialManager()) {
            manager->AddRefMaterial(handle);
        }
    }
}

void ReleaseMaterialHandle(int32_t handle)
{
    if (handle != -1) {
        if (nYXSceneGraph::cIMaterialManager* const manager = MaterialManager()) {
            manager->ReleaseMaterial(handle);
        }
    }
}

} // namespace

cTextureHandleRef::cTextureHandleRef(const cTextureHandleRef& other) : mHandle(other.mHandle)
{
    AddRefTextureHandle(mHandle);
}

cTextureHandleRef& cTextureHandleRef::operator=(const cTextureHandleRef& other)
{
    const int32_t handle = other.mHandle;
    AddRefTextureHandle(handle);
    ReleaseTextureHandle(mHandle);
    mHandle = handle;
    return *this;
}

cTextureHandleRef::~cTextureHandleRef()
{
    ReleaseTextureHandle(mHandle);
}

cIYXUnknown* cTextureHandleRef::GetTexture() const
{
    nYXSceneGraph::cITextureManager* const manager = TextureManager();
    return (manager && mHandle != -1) ? manager->Texture(mHandle) : nullptr;
}

void cTextureHandleRef::Release()
{
    ReleaseTextureHandle(mHandle);
    mHandle = -1;
}

void cTextureHandleRef::SetName(const char* name)
{
    nYXSceneGraph::cITextureManager* const manager = TextureManager();
    SetHandle(manager && name ? manager->TextureHandle(name) : -1);
}

void cTextureHandleRef::SetHandle(int32_t handle)
{
    mHandle = handle;
    AddRefTextureHandle(handle);
}

cMaterialHandleRef::cMaterialHandleRef(const cMaterialHandleRef& other) : mHandle(other.mHandle)
{
    AddRefMaterialHandle(mHandle);
}

cMaterialHandleRef& cMaterialHandleRef::operator=(const cMaterialHandleRef& other)
{
    const int32_t handle = other.mHandle;
    AddRefMaterialHandle(handle);
    ReleaseMaterialHandle(mHandle);
    mHandle = handle;
    return *this;
}

cMaterialHandleRef::~cMaterialHandleRef()
{
    ReleaseMaterialHandle(mHandle);
}

void cMaterialHandleRef::Release()
{
    ReleaseMaterialHandle(mHandle);
    mHandle = -1;
}

void cMaterialHandleRef::SetName(const char* name)
{
    nYXSceneGraph::cIMaterialManager* const manager = MaterialManager();
    SetHandle(manager && name ? manager->MaterialHandle(name) : -1);
}

void cMaterialHandleRef::SetHandle(int32_t handle)
{
    mHandle = handle;
    AddRefMaterialHandle(handle);
}

} // namespace nJBSceneGraph
