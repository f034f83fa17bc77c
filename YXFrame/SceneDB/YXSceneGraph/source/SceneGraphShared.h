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
#include "YXFrame/Math/Bounds.h"
#include "YXFrame/Math/Transforms.h"

#include <cstdint>

namespace nYXCommandParser {
class cIBaseParser;
}

namespace nYXSceneGraph {

typedef nYXCompGeom::cAffineTransform<3, nYXNumerics::cTypeTraits<float>> tAffineTransform;
typedef nYXCompGeom::cOrthogonalTransform<nYXNumerics::cTypeTraits<float>> tOrthogonalTransform;
typedef nYXCompGeom::cBoundingBox<3, nYXNumerics::cTypeTraits<float>> tBoundingBox;
typedef nYXNumerics::cSqMatrix<4, nYXNumerics::cTypeTraits<float>> tMatrix4;

// Declared by the layers and the rendering modules that own them.
class cIViewerRefNodeBase;
class cIRenderableNode;
class cILightRefNode;
class cILight;
class cIGeometryRender;
class cIDisplayListRenderStrategy;
// The context of one view in progress, made by the display list; its first
// field is the display list. The draw context the geometry operations get
// (cRenderContext) is the same object seen by the renderer.
class cRenderContextEx;
class cRenderContext;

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

// A part's render groups and render group id, in place of its renderable's.
struct cRenderGroupOverride {
    uint32_t mGroups = 0;
    uint32_t mID = 0;
};

// The shared display list: collects the renderables of each view of a frame
// and draws them. Per frame BeginFrame; per viewer render BeginScene, any
// number of BeginView, the registrations of one traversal and EndView (which
// may nest through sub-viewers), then EndScene. AddGeometryParts and
// AddLight are valid only while EndView asks the registered nodes to add
// themselves.
class cIDisplayList : public nYXEvent::cIAbstractBehaviorType {
public:
    typedef cIDisplayListAttributes cAttributes;

    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual void BeginFrame(uint32_t frameTime) = 0;
    virtual uint32_t AllocateGlobalPartIndices(uint32_t count) = 0;
    virtual uint32_t ReallocateGlobalPartIndices(uint32_t first, uint32_t oldCount, uint32_t newCount) = 0;
    virtual void FreeGlobalPartIndices(uint32_t first, uint32_t count) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    // Origin, size and depth range are relative (0..1) pairs.
    virtual cRenderContextEx* BeginView(cIViewerRefNodeBase* viewer, const float origin[2], const float size[2],
                                        const float depthRange[2], const tAffineTransform& camera,
                                        const tMatrix4& projection, const tMatrix4& viewport,
                                        uint8_t projectionFlag) = 0;
    virtual void EndView(uint32_t rectangleCount, const int32_t* rectangleMaterials,
                         uint32_t firstRectanglePartIndex) = 0;
    virtual void AddRenderable(cIRenderableNode* node, const tAffineTransform& modelToCamera,
                               const tBoundingBox& bound, uint8_t clip) = 0;
    virtual void AddLightRefNode(cILightRefNode* node, uint8_t clip) = 0;
    virtual void AddSubViewer(cIViewerRefNodeBase* viewer, uint8_t clip) = 0;
    // One material handle per part; the other arrays may be null.
    virtual void AddGeometryParts(cIGeometryRender* geometry, uint32_t flags, const int32_t* materialHandles,
                                  const uint32_t* attributeData, const uint32_t* morphData,
                                  const cRenderGroupOverride* renderGroups, const tOrthogonalTransform* bonePoses,
                                  uint32_t firstGlobalPartIndex) = 0;
    virtual void AddGeometryPart(cIGeometryRender* geometry, int32_t materialHandle, cRenderContextEx* context,
                                 uint32_t globalPartIndex) = 0;
    virtual void AddLight(cILight* light, const tAffineTransform& lightToCamera) = 0;
    virtual void SetMaxViewNesting(uint32_t count) = 0;
    // Null installs a new default strategy.
    virtual void SetDefaultRenderStrategy(cIDisplayListRenderStrategy* strategy) = 0;
    virtual void SetDynamicBufferSizes(uint32_t vertexKiB, uint32_t indexKiB) = 0;
    virtual void DumpFrames(const char* fileName, uint32_t count) = 0;
    // Parts drawn, lights considered, parts with reused lights, lights
    // selected anew, shader changes, passes drawn.
    virtual void GetStatistics(bool reset, uint32_t out[6]) = 0;
    virtual void SetCameraToLightClip(const tMatrix4& matrix) = 0;
    virtual void SetSunLightDir(const float direction[3]) = 0;
    virtual void SetCursorTerrainPosition(const float position[3]) = 0;
    virtual bool IsInScene() = 0;
    virtual bool IsInView() = 0;
    virtual uint32_t GetGlobalPartIndexCount() = 0;
    virtual cIDisplayListRenderStrategy* GetDefaultRenderStrategy() = 0;
    virtual uint32_t GetFrameNumber() = 0;
    virtual void GetDynamicBufferSizes(uint32_t& vertexKiB, uint32_t& indexKiB) = 0;
    virtual const tMatrix4* GetCameraToLightClip() = 0;
    virtual const float* GetSunLightDir() = 0;
    virtual const float* GetCursorTerrainPosition() = 0;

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
