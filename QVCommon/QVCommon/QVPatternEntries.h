#pragma once

// Build mode's patterns: floor and wall patterns, roof patterns, fences,
// neighbourhood objects and terrain paints. Each is a persistent resource
// whose record body is a string-keyed property set; the entry classes here
// are what such a record becomes, and they write themselves into a property
// set and read themselves back with fixed keys, value types and defaults.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"

#include <cstdint>
#include <string>

constexpr uint32_t kIID_cIQVPatternEntryBase = 0xac8ce8f0;

constexpr uint32_t kQVProductPatternType = 0xcca8e925;
constexpr uint32_t kQVRoofPatternType = 0xaca8ea06;
constexpr uint32_t kQVFenceType = 0x2cb230b8;
constexpr uint32_t kQVDunlaType = 0x6d619378;
constexpr uint32_t kQVTerrainPaintType = 0x4dcadb7e;

constexpr uint32_t kIID_cIQVProductPatternEntry = 0xcca8e918;
constexpr uint32_t kIID_cIQVRoofPatternEntry = 0xaca8ea02;
constexpr uint32_t kIID_cIQVFenceEntry = 0x2cb230aa;
constexpr uint32_t kIID_cIQVDunlaEntry = 0x6d619371;
constexpr uint32_t kIID_cIQVTerrainPaintEntry = 0x4dcadb79;

enum ePatternType : int32_t {
    kPatternTypeNone = 0,
    kPatternTypeFloor = 1,
    kPatternTypeWall = 2,
    kPatternTypeRoof = 3,
    kPatternTypeFence = 4,
    kPatternTypeDunla = 5,
    kPatternTypeTerrainPaint = 6,
};

class cIQVPatternEntryBase : public cIYXPersistResource {
public:
    virtual cYXPersistResourceKey GetStringSetKey() = 0;
    virtual ePatternType GetPatternType() = 0;
    virtual const char* GetName() = 0;
    virtual const char* GetDescription() = 0;
    virtual float GetNicenessMultiplier() = 0;
    virtual float GetCrapScore() = 0;
    virtual uint32_t GetGUID() = 0;
    virtual uint32_t GetVersion() = 0;
    virtual uint32_t GetDeprecated() = 0;
    virtual uint32_t GetShowInCatalog() = 0;
    virtual uint32_t GetCost() = 0;
    virtual bool WriteToPropertySet(cIYXPropertySetString& properties) = 0;
    // The key context is handed to the resource-key reader, which uses it to
    // turn a stored portable group back into a package's local group; it may
    // be null.
    virtual bool ReadFromPropertySet(cIYXPropertySetString& properties, cIYXUnknown* keyContext) = 0;

protected:
    ~cIQVPatternEntryBase() = default;
};

JB_INTERFACE_ID(cIQVPatternEntryBase);

class cIQVProductPatternEntry : public cIYXUnknown {
public:
    virtual cIQVPatternEntryBase* GetPatternEntryBase() = 0;
    virtual const char* GetMaterial() = 0;
    virtual const char* GetFilename() = 0;
    virtual const char* GetSubsort() = 0;
    virtual const char* GetSurfaceType() = 0;
    virtual uint32_t GetBrightness() = 0;
    virtual float GetRoutingCost() = 0;

protected:
    ~cIQVProductPatternEntry() = default;
};

JB_INTERFACE_ID(cIQVProductPatternEntry);

class cIQVRoofPatternEntry : public cIYXUnknown {
public:
    virtual cIQVPatternEntryBase* GetPatternEntryBase() = 0;
    virtual uint32_t GetMayUseBump() = 0;
    virtual const char* GetTextureTop() = 0;
    virtual const char* GetTextureTopBump() = 0;
    virtual const char* GetTextureUnder() = 0;
    virtual const char* GetTextureEdges() = 0;
    virtual const char* GetTextureTrim() = 0;

protected:
    ~cIQVRoofPatternEntry() = default;
};

JB_INTERFACE_ID(cIQVRoofPatternEntry);

class cIQVFenceEntry : public cIYXUnknown {
public:
    virtual cIQVPatternEntryBase* GetPatternEntryBase() = 0;
    virtual const char* GetRail() = 0;
    virtual const char* GetDiagRail() = 0;
    virtual const char* GetPost() = 0;
    virtual float GetHeight() = 0;
    virtual uint32_t GetMayWalkOver() = 0;
    virtual uint32_t GetPostTileSpacing() = 0;
    virtual uint32_t GetIsHalfWall() = 0;
    virtual uint32_t GetBearsLoad() = 0;
    virtual uint32_t GetNoShadow() = 0;
    virtual uint32_t GetIsGreenhouse() = 0;

protected:
    ~cIQVFenceEntry() = default;
};

JB_INTERFACE_ID(cIQVFenceEntry);

class cIQVDunlaEntry : public cIYXUnknown {
public:
    virtual cIQVPatternEntryBase* GetPatternEntryBase() = 0;
    virtual const char* GetModelName() = 0;
    virtual uint32_t GetAllowedInLot() = 0;
    virtual uint32_t GetRemoveOnLotPlop() = 0;
    virtual uint32_t GetPlacementSurface() = 0;
    virtual uint32_t GetAllowedOnRoad() = 0;
    virtual const char* GetSort() = 0;
    virtual uint32_t GetThumbnailGroupID() = 0;
    virtual uint32_t GetThumbnailInstanceID() = 0;

protected:
    ~cIQVDunlaEntry() = default;
};

JB_INTERFACE_ID(cIQVDunlaEntry);

class cIQVTerrainPaintEntry : public cIYXUnknown {
public:
    virtual cIQVPatternEntryBase* GetPatternEntryBase() = 0;
    virtual const char* GetTextureName() = 0;
    virtual const char* GetSoundSuffix() = 0;
    virtual uint32_t GetBrushWidth() = 0;

protected:
    ~cIQVTerrainPaintEntry() = default;
};

JB_INTERFACE_ID(cIQVTerrainPaintEntry);

// The fields every pattern has, their properties, and the resource face.
// Counted plainly: a Release that finds 0 or 1 destroys the entry.
class cQVPatternBase
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVPatternEntryBase, kIID_cIYXUnknown, kIID_cIYXPersistResource,
                                                kIID_cIQVPatternEntryBase>> {
public:
    explicit cQVPatternBase(ePatternType kind);
    ~cQVPatternBase() override;

    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override { return RefCount(); }

    cYXPersistResourceKey GetStringSetKey() override { return mStringSetKey; }
    ePatternType GetPatternType() override { return mKind; }
    const char* GetName() override { return mName.c_str(); }
    const char* GetDescription() override { return mDescription.c_str(); }
    float GetNicenessMultiplier() override { return mNicenessMultiplier; }
    float GetCrapScore() override { return mCrapScore; }
    uint32_t GetGUID() override { return mGUID; }
    uint32_t GetVersion() override { return mVersion; }
    uint32_t GetDeprecated() override { return mDeprecated; }
    uint32_t GetShowInCatalog() override { return mShowInCatalog; }
    uint32_t GetCost() override { return mCost; }
    bool WriteToPropertySet(cIYXPropertySetString& properties) override;
    bool ReadFromPropertySet(cIYXPropertySetString& properties, cIYXUnknown* keyContext) override;

    // Copies the common fields through the other entry's getters; each kind
    // then copies its own fields when the other answers its type interface.
    virtual void CopyFrom(cIQVPatternEntryBase* other);
    void SetStringSetKey(const cYXPersistResourceKey& key) { mStringSetKey = key; }
    // A null text clears.
    void SetName(const char* name) { mName = name ? name : ""; }
    void SetDescription(const char* description) { mDescription = description ? description : ""; }

protected:
    // The kind-specific properties, after the common ones.
    virtual void WriteKindProperties(cIYXPropertySetString&) {}
    virtual void ReadKindProperties(cIYXPropertySetString&) {}

    ePatternType mKind;
    std::string mName;
    std::string mDescription;
    uint32_t mGUID = 0;
    uint32_t mVersion = 0;
    uint32_t mCost = 0;
    uint32_t mDeprecated = 0;
    uint32_t mShowInCatalog = 1;
    float mNicenessMultiplier = 1.0f;
    float mCrapScore = 0.0f;
    cYXPersistResourceKey mKey;
    cYXPersistResourceKey mStringSetKey;
};

// Floor and wall patterns: kind 0 until a "type" property says "floor" or
// "wall".
class cQVProductPatternEntry : public cJBUnknownT<cJBCountOf<cQVPatternBase>, cJBFace<cIQVProductPatternEntry, kIID_cIQVProductPatternEntry>> {
public:
    cQVProductPatternEntry();

    cIQVPatternEntryBase* GetPatternEntryBase() override { return this; }
    const char* GetMaterial() override { return mMaterial.c_str(); }
    const char* GetFilename() override { return mFilename.c_str(); }
    const char* GetSubsort() override { return mSubsort.c_str(); }
    const char* GetSurfaceType() override { return mSurfaceType.c_str(); }
    uint32_t GetBrightness() override { return mBrightness; }
    float GetRoutingCost() override { return mRoutingCost; }
    void CopyFrom(cIQVPatternEntryBase* other) override;

    std::string mMaterial;
    std::string mSurfaceType;
    std::string mSubsort;
    std::string mFilename;
    uint32_t mBrightness = 0;
    float mRoutingCost = 0.0f;

protected:
    void WriteKindProperties(cIYXPropertySetString& properties) override;
    void ReadKindProperties(cIYXPropertySetString& properties) override;
};

class cQVRoofPatternEntry : public cJBUnknownT<cJBCountOf<cQVPatternBase>, cJBFace<cIQVRoofPatternEntry, kIID_cIQVRoofPatternEntry>> {
public:
    cQVRoofPatternEntry();

    cIQVPatternEntryBase* GetPatternEntryBase() override { return this; }
    uint32_t GetMayUseBump() override { return mMayUseBump; }
    const char* GetTextureTop() override { return mTextureTop.c_str(); }
    const char* GetTextureTopBump() override { return mTextureTopBump.c_str(); }
    const char* GetTextureUnder() override { return mTextureUnder.c_str(); }
    const char* GetTextureEdges() override { return mTextureEdges.c_str(); }
    const char* GetTextureTrim() override { return mTextureTrim.c_str(); }
    void CopyFrom(cIQVPatternEntryBase* other) override;

    std::string mTextureTop;
    std::string mTextureTopBump;
    std::string mTextureUnder;
    std::string mTextureEdges;
    std::string mTextureTrim;
    uint32_t mMayUseBump = 1;

protected:
    void WriteKindProperties(cIYXPropertySetString& properties) override;
    void ReadKindProperties(cIYXPropertySetString& properties) override;
};

class cQVFenceEntry : public cJBUnknownT<cJBCountOf<cQVPatternBase>, cJBFace<cIQVFenceEntry, kIID_cIQVFenceEntry>> {
public:
    cQVFenceEntry();

    cIQVPatternEntryBase* GetPatternEntryBase() override { return this; }
    const char* GetRail() override { return mRail.c_str(); }
    const char* GetDiagRail() override { return mDiagRail.c_str(); }
    const char* GetPost() override { return mPost.c_str(); }
    float GetHeight() override { return mHeight; }
    uint32_t GetMayWalkOver() override { return mMayWalkOver; }
    uint32_t GetPostTileSpacing() override { return mPostTileSpacing; }
    uint32_t GetIsHalfWall() override { return mIsHalfWall; }
    uint32_t GetBearsLoad() override { return mBearsLoad; }
    uint32_t GetNoShadow() override { return mNoShadow; }
    uint32_t GetIsGreenhouse() override { return mIsGreenhouse; }
    void CopyFrom(cIQVPatternEntryBase* other) override;

    std::string mRail;
    std::string mDiagRail;
    std::string mPost;
    uint32_t mMayWalkOver = 0;
    uint32_t mIsHalfWall = 0;
    uint32_t mPostTileSpacing = 1;
    uint32_t mBearsLoad = 0;
    uint32_t mNoShadow = 0;
    uint32_t mIsGreenhouse = 0;
    float mHeight = 0.0f;

protected:
    void WriteKindProperties(cIYXPropertySetString& properties) override;
    void ReadKindProperties(cIYXPropertySetString& properties) override;
};

// A neighbourhood object.
class cQVDunlaEntry : public cJBUnknownT<cJBCountOf<cQVPatternBase>, cJBFace<cIQVDunlaEntry, kIID_cIQVDunlaEntry>> {
public:
    cQVDunlaEntry();

    cIQVPatternEntryBase* GetPatternEntryBase() override { return this; }
    const char* GetModelName() override { return mModelName.c_str(); }
    uint32_t GetAllowedInLot() override { return mAllowedInLot; }
    uint32_t GetRemoveOnLotPlop() override { return mRemoveOnLotPlop; }
    uint32_t GetPlacementSurface() override { return mPlacementSurface; }
    uint32_t GetAllowedOnRoad() override { return mAllowedOnRoad; }
    const char* GetSort() override { return mSort.c_str(); }
    uint32_t GetThumbnailGroupID() override { return mThumbnailGroupID; }
    uint32_t GetThumbnailInstanceID() override { return mThumbnailInstanceID; }
    void CopyFrom(cIQVPatternEntryBase* other) override;

    std::string mModelName;
    std::string mSort;
    uint32_t mPlacementSurface = 0;
    uint32_t mAllowedInLot = 0;
    uint32_t mAllowedOnRoad = 0;
    uint32_t mRemoveOnLotPlop = 0;
    uint32_t mThumbnailGroupID = 0;
    uint32_t mThumbnailInstanceID = 0;

protected:
    void WriteKindProperties(cIYXPropertySetString& properties) override;
    void ReadKindProperties(cIYXPropertySetString& properties) override;
};

class cQVTerrainPaintEntry : public cJBUnknownT<cJBCountOf<cQVPatternBase>, cJBFace<cIQVTerrainPaintEntry, kIID_cIQVTerrainPaintEntry>> {
public:
    cQVTerrainPaintEntry();

    cIQVPatternEntryBase* GetPatternEntryBase() override { return this; }
    const char* GetTextureName() override { return mTextureName.c_str(); }
    const char* GetSoundSuffix() override { return mSoundSuffix.c_str(); }
    uint32_t GetBrushWidth() override { return mBrushWidth; }
    void CopyFrom(cIQVPatternEntryBase* other) override;

    std::string mTextureName;
    std::string mSoundSuffix;
    uint32_t mBrushWidth = 3;

protected:
    void WriteKindProperties(cIYXPropertySetString& properties) override;
    void ReadKindProperties(cIYXPropertySetString& properties) override;
};

// A new, empty entry of the class that the resource type names; null for
// any other type. The reference is the caller's.
cQVPatternBase* QVNewPatternEntry(uint32_t resourceType);
