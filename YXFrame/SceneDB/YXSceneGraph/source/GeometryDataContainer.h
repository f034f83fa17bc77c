#pragma once

// The geometry data container as the scene graph's geometry code uses it:
// mesh components made of element arrays (positions, normals, texture
// coordinates, bone weights, morph deltas) reached through index maps,
// primitives that index a component's vertices, bones with their bind
// transforms and bounds, and morph targets. The geometry module implements
// it as a scene-graph resource of its own.

#include "YXFrame/Dranny/Events/YXIterator.h"
#include "YXFrame/Math/Numerics/VectorMatrix.h"
#include "YXFrame/Math/Shapes.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/SceneGraphShared.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/StringPool.h"

#include <cstdint>

namespace nYXSceneGraph {

class cISGResource;

constexpr uint32_t kCLSID_cGeometryDataContainer = 0xac4f8687;
constexpr uint32_t kIID_cIGeometryDataContainer = 0x5bafb147;

// Element kinds the deformation builder turns into vertex elements.
constexpr uint32_t kElementKindBoneWeights = 0x5c4afc5c;
constexpr uint32_t kElementKindMorphPositionDeltas = 0x1c4afc56;
constexpr uint32_t kElementKindMorphNormalDeltas = 0x7c4dee82;

typedef nYXNumerics::cVector<2, nYXNumerics::cTypeTraits<float>> tVector2;
typedef nYXNumerics::cVector<3, nYXNumerics::cTypeTraits<float>> tVector3;
typedef nYXNumerics::cVector<4, nYXNumerics::cTypeTraits<float>> tVector4;

template <class T>
using tGeometrySequence = cYXSequence<cIYXIteratorTraits<cIYXForwardIterator<T, cYXElementByValue<T>>>>;

// A mesh component: its number, its element arrays and its vertex count.
struct cMeshComponentInfo {
    uint32_t mNumber = 0;
    uint32_t mElementArrayCount = 0;
    uint32_t mVertexCount = 0;
};

// An element array of a component. Data kinds: 0 to 3 one to four floats, 4
// a 32-bit value. Index maps: 0 position, 1 normal, 2 attribute map of the
// component, 3 one value per vertex.
struct cElementArrayInfo {
    uint32_t mNumber = 0;
    uint32_t mValueCount = 0;
    uint32_t mKind = 0;
    uint8_t mUsageIndex = 0;
    uint32_t mDataKind = 0;
    uint32_t mIndexMap = 0;
};

// A primitive: type 0 line list, 2 triangle list (others are not drawn).
struct cPrimitiveInfo {
    uint32_t mReserved = 0;
    uint32_t mType = 0;
    uint32_t mIndexCount = 0;
    uint32_t mMeshComponent = 0;
    uint32_t mPartWord = 0;
    nJBSceneGraph::cStringHandleRef mSubsetName;
    uint32_t mPaletteCount = 0;
};

class cIGeometryDataContainer : public cIYXUnknown {
public:
    // Its face as a scene-graph resource (name, suffix, key, type record).
    virtual cISGResource* AsResource() = 0;
    // Marks the data changed since it was loaded.
    virtual void SetModified(bool modified) = 0;

    virtual uint32_t MeshComponentCount() = 0;
    virtual cMeshComponentInfo MeshComponentInfo(uint32_t component) = 0;
    virtual cElementArrayInfo ComponentElementArray(uint32_t component, uint32_t array) = 0;
    // The values of an element array in vertex order, one form per data kind.
    virtual tGeometrySequence<float> ElementValues1(uint32_t component, uint32_t array) = 0;
    virtual tGeometrySequence<tVector2> ElementValues2(uint32_t component, uint32_t array) = 0;
    virtual tGeometrySequence<tVector3> ElementValues3(uint32_t component, uint32_t array) = 0;
    virtual tGeometrySequence<tVector4> ElementValues4(uint32_t component, uint32_t array) = 0;
    virtual tGeometrySequence<uint32_t> ElementValuesPacked(uint32_t component, uint32_t array) = 0;

    virtual uint32_t PrimitiveCount() = 0;
    virtual cPrimitiveInfo PrimitiveInfo(uint32_t primitive) = 0;
    virtual tGeometrySequence<uint16_t> PrimitiveIndices(uint32_t primitive) = 0;
    virtual tGeometrySequence<uint16_t> PrimitivePalette(uint32_t primitive) = 0;

    virtual uint32_t BoneCount() = 0;
    virtual tOrthogonalTransform BoneTransform(uint32_t bone) = 0;
    virtual uint32_t MorphTargetCount() = 0;
    virtual const char* MorphTargetGroup(uint32_t target) = 0;
    virtual const char* MorphTargetChannel(uint32_t target) = 0;
    // The bound of the whole geometry, and of one bone; null when there is
    // none. No reference is added.
    virtual nYXCompGeom::cIBound* WholeBound() = 0;
    virtual nYXCompGeom::cIBound* BoneBound(uint32_t bone) = 0;
    // Does nothing.
    virtual void CheckIntegrity() = 0;

    // Building the data.
    virtual uint32_t AddElementArray(uint32_t kind, uint8_t usageIndex, uint32_t dataKind, uint32_t indexMap) = 0;
    // With sparse indices the data holds one value per listed index only.
    virtual void SetElementArrayData(uint32_t array, uint32_t count, const void* data, uint32_t byteSize,
                                     const uint16_t* sparseIndices, uint32_t sparseCount) = 0;
    virtual uint32_t AddMeshComponent() = 0;
    virtual void SetMeshComponentVertexCount(uint32_t component, uint32_t count) = 0;
    virtual void AttachElementArray(uint32_t component, uint32_t array) = 0;
    // Map 0, 1 or 2 of a component: 16-bit value indices per vertex.
    virtual void SetMeshComponentIndexMap(uint32_t component, uint32_t map, const uint16_t* indices,
                                          uint32_t count) = 0;
    virtual void ReservePrimitives(uint32_t count) = 0;
    virtual uint32_t AddPrimitive(uint32_t type, const char* subsetName, uint32_t meshComponent,
                                  uint32_t partWord) = 0;
    virtual void SetPrimitiveIndices(uint32_t primitive, const uint16_t* indices, uint32_t count) = 0;
    virtual void AddBone(const tOrthogonalTransform& bindTransform) = 0;
    virtual void AddMorphTarget(const char* group, const char* channel) = 0;

protected:
    ~cIGeometryDataContainer() = default;
};

} // namespace nYXSceneGraph
