#pragma once

// The shared objects every scene uses, as the scene graph sees them: the
// render group manager, the display list, the texture and material managers,
// the material parser and the level-of-detail store. The rendering and
// geometry modules implement them; the scene-graph system creates the ones
// the class registry can make and holds them. The texture and material
// managers and the material parser are installed by their own modules
// through the setters below; until then the accessors answer null, and every
// caller takes null as absent.

#include "YXFrame/Dranny/Events/YXBehavior.h"
#include "YXFrame/Dranny/Events/YXBehaviorAttributes.h"

#include <cstdint>

namespace nYXCommandParser {
class cIBaseParser;
}

namespace nYXSceneGraph {

constexpr uint32_t kCLSID_cRenderGroupManager = 0x4973819d;
constexpr uint32_t kIID_cIRenderGroupManager = 0xc9737f2c;
constexpr uint32_t kCLSID_cDisplayList = 0x49d02f15;
constexpr uint32_t kIID_cIDisplayList = 0x49d02f0b;
constexpr uint32_t kCLSID_cLODLevelsStore = 0x2c674b2c;
constexpr uint32_t kIID_cILODLevelsStore = 0x2c674b25;

// Names of render groups and their indices (at most 32).
class cIRenderGroupManager : public cIYXUnknown {
public:
    // The index of the name; a new name gets the next index while fewer
    // than 32 exist, else 0.
    virtual uint32_t IndexOf(const char* name) = 0;
    // Null for an index without a name.
    virtual const char* NameOf(uint32_t index) = 0;
    virtual uint32_t Count() = 0;

protected:
    ~cIRenderGroupManager() = default;
};

// The shared display list: collects the renderables of each view of a frame
// and draws them.
class cIDisplayList : public nYXEvent::cIAbstractBehaviorType {
public:
    typedef cIDisplayListAttributes cAttributes;

    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual void BeginFrame(uint32_t frameTime) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual uint32_t GetFrameNumber() = 0;

protected:
    ~cIDisplayList() = default;
};

// Texture handles (-1 = none) with a reference count each.
class cITextureManager : public nYXEvent::cIAbstractBehaviorType {
public:
    typedef cITextureManagerAttributes cAttributes;

    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual int32_t TextureHandle(const char* name) = 0;
    virtual void AddRefTexture(int32_t handle) = 0;
    virtual void ReleaseTexture(int32_t handle) = 0;
    // Null for -1 or a handle without a texture.
    virtual cIYXUnknown* Texture(int32_t handle) = 0;
    virtual const char* TextureName(int32_t handle) = 0;

protected:
    ~cITextureManager() = default;
};

// Material handles (-1 = none) with a reference count each.
class cIMaterialManager : public nYXEvent::cIAbstractBehaviorType {
public:
    typedef cIMaterialManagerAttributes cAttributes;

    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    // The per-tick update.
    virtual void Update() = 0;
    virtual int32_t MaterialHandle(const char* name) = 0;
    virtual void AddRefMaterial(int32_t handle) = 0;
    virtual void ReleaseMaterial(int32_t handle) = 0;

protected:
    ~cIMaterialManager() = default;
};

// The level-of-detail tables.
class cILODLevelsStore : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;

protected:
    ~cILODLevelsStore() = default;
};

typedef nYXCommandParser::cIBaseParser* (*tMaterialParserMaker)();

// Each installs a process-wide object (no reference is held: the managers
// live until the process ends) or the maker of the material parser; null
// uninstalls.
void SetTextureManager(cITextureManager* manager);
void SetMaterialManager(cIMaterialManager* manager);
void SetMaterialParserMaker(tMaterialParserMaker maker);

// Null until installed.
cITextureManager* TextureManager();
cIMaterialManager* MaterialManager();
// A new material parser with one reference for the caller; null without a
// maker.
nYXCommandParser::cIBaseParser* MakeMaterialParser();

} // namespace nYXSceneGraph

namespace nJBSceneGraph {

// A texture handle of the texture manager with one reference on it.
class cTextureHandleRef {
public:
    cTextureHandleRef() = default;
    cTextureHandleRef(const cTextureHandleRef& other);
    cTextureHandleRef& operator=(const cTextureHandleRef& other);
    ~cTextureHandleRef();

    void Reset() { mHandle = -1; }
    bool IsNull() const { return mHandle == -1; }
    int32_t Handle() const { return mHandle; }
    // Null for -1 or without a texture manager.
    cIYXUnknown* GetTexture() const;
    void Release();
    // Both construct: a handle held before is not given back.
    void SetName(const char* name);
    void SetHandle(int32_t handle);

private:
    int32_t mHandle = -1;
};

// A material handle of the material manager with one reference on it.
class cMaterialHandleRef {
public:
    cMaterialHandleRef() = default;
    cMaterialHandleRef(const cMaterialHandleRef& other);
    cMaterialHandleRef& operator=(const cMaterialHandleRef& other);
    ~cMaterialHandleRef();

    void Reset() { mHandle = -1; }
    bool IsNull() const { return mHandle == -1; }
    int32_t Handle() const { return mHandle; }
    void Release();
    void SetName(const char* name);
    void SetHandle(int32_t handle);

private:
    int32_t mHandle = -1;
};

} // namespace nJBSceneGraph
