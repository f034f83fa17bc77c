#include "QVCommon/QVCommon/QVPatternEntries.h"

#include "QVCommon/QVCommon/QVKeyProperties.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <cstring>

namespace {

// The kind words of the "type" property, for kinds 1 to 6.
const char* const kPatternKindWords[] = {"floor", "wall", "roof", "fence", "dunla", "terrainPaint"};

// A value stored with another type than the one asked counts as absent.
bool PatternReadString(cIYXPropertySetString& properties, const char* key, std::string& out)
{
    AnyString value;
    if (!properties.GetProperty(ibasic_string(key), value)) {
        return false;
    }
    out = value.Text();
    return true;
}

bool PatternReadUint(cIYXPropertySetString& properties, const char* key, uint32_t& out)
{
    AnyUint32 value;
    if (!properties.GetProperty(ibasic_string(key), value)) {
        return false;
    }
    out = value.mValue;
    return true;
}

bool PatternReadFloat(cIYXPropertySetString& properties, const char* key, float& out)
{
    AnyFloat32 value;
    if (!properties.GetProperty(ibasic_string(key), value)) {
        return false;
    }
    out = value.mValue;
    return true;
}

// Reads a number, or sets the value given for an absent one.
void PatternReadUintOr(cIYXPropertySetString& properties, const char* key, uint32_t& out, uint32_t absent)
{
    if (!PatternReadUint(properties, key, out)) {
        out = absent;
    }
}

void PatternWriteString(cIYXPropertySetString& properties, const char* key, const std::string& value)
{
    properties.SetProperty(ibasic_string(key), AnyString(value.c_str()));
}

void PatternWriteUint(cIYXPropertySetString& properties, const char* key, uint32_t value)
{
    properties.SetProperty(ibasic_string(key), AnyUint32(value));
}

void PatternWriteFloat(cIYXPropertySetString& properties, const char* key, float value)
{
    properties.SetProperty(ibasic_string(key), AnyFloat32(value));
}

// The other entry's face of the given type interface, held while copying.
template <class Face>
cJBAutoRefCount<Face> PatternFace(cIQVPatternEntryBase* other, uint32_t iid)
{
    cJBAutoRefCount<Face> face;
    void* answer = nullptr;
    if (other && other->QueryInterface(iid, &answer) && answer) {
        face = static_cast<Face*>(answer);
        static_cast<Face*>(answer)->Release();
    }
    return face;
}

} // namespace

// ---- Common fields ---------------------------------------------------------------------------

cQVPatternBase::cQVPatternBase(ePatternType kind) : mKind(kind) {}

cQVPatternBase::~cQVPatternBase() = default;

bool cQVPatternBase::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVPatternBase::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVPatternBase::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVPatternBase::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

bool cQVPatternBase::WriteToPropertySet(cIYXPropertySetString& properties)
{
    if (mKind >= kPatternTypeFloor && mKind <= kPatternTypeTerrainPaint) {
        PatternWriteString(properties, "type", kPatternKindWords[mKind - 1]);
    }
    PatternWriteString(properties, "name", mName);
    PatternWriteString(properties, "description", mDescription);
    PatternWriteUint(properties, "guid", mGUID);
    PatternWriteUint(properties, "cost", mCost);
    PatternWriteUint(properties, "deprecated", mDeprecated);
    PatternWriteUint(properties, "showincatalog", mShowInCatalog);
    // The format's version, whatever the entry was read with.
    PatternWriteUint(properties, "version", 2);
    PatternWriteFloat(properties, "nicenessmultiplier", mNicenessMultiplier);
    PatternWriteFloat(properties, "crapscore", mCrapScore);
    QVWriteKeyProperties(mKey, "resource", properties);
    QVWriteKeyProperties(mStringSetKey, "stringset", properties);
    WriteKindProperties(properties);
    return true;
}

bool cQVPatternBase::ReadFromPropertySet(cIYXPropertySetString& properties, cIYXUnknown* keyContext)
{
    std::string type;
    if (PatternReadString(properties, "type", type)) {
        for (int32_t kind = kPatternTypeFloor; kind <= kPatternTypeTerrainPaint; ++kind) {
            if (type == kPatternKindWords[kind - 1]) {
                mKind = static_cast<ePatternType>(kind);
            }
        }
    }
    PatternReadString(properties, "name", mName);
    PatternReadString(properties, "description", mDescription);
    PatternReadUint(properties, "guid", mGUID);
    PatternReadUint(properties, "cost", mCost);
    PatternReadUintOr(properties, "deprecated", mDeprecated, 0);
    PatternReadUint(properties, "showincatalog", mShowInCatalog);
    PatternReadUintOr(properties, "version", mVersion, 0);
    if (!PatternReadFloat(properties, "nicenessmultiplier", mNicenessMultiplier)) {
        mNicenessMultiplier = 1.0f;
    }
    if (!PatternReadFloat(properties, "crapscore", mCrapScore)) {
        mCrapScore = 0.0f;
    }
    cYXPersistResourceKey key;
    QVReadKeyProperties(key, "resource", properties, keyContext);
    SetKey(key);
    cYXPersistResourceKey stringSet;
    QVReadKeyProperties(stringSet, "stringset", properties, keyContext);
    SetStringSetKey(stringSet);
    ReadKindProperties(properties);
    return true;
}

void cQVPatternBase::CopyFrom(cIQVPatternEntryBase* other)
{
    if (!other) {
        return;
    }
    SetName(other->GetName());
    mKind = other->GetPatternType();
    SetDescription(other->GetDescription());
    mGUID = other->GetGUID();
    mVersion = other->GetVersion();
    mCost = other->GetCost();
    mNicenessMultiplier = other->GetNicenessMultiplier();
    mCrapScore = other->GetCrapScore();
    mDeprecated = other->GetDeprecated();
    mShowInCatalog = other->GetShowInCatalog();
    SetKey(other->GetKey());
    SetStringSetKey(other->GetStringSetKey());
}

// ---- Floor and wall patterns ------------------------------------------------------------------

cQVProductPatternEntry::cQVProductPatternEntry() : cJBUnknownT(kPatternTypeNone) {}

void cQVProductPatternEntry::WriteKindProperties(cIYXPropertySetString& properties)
{
    PatternWriteString(properties, "material", mMaterial);
    PatternWriteString(properties, "subsort", mSubsort);
    PatternWriteString(properties, "surfacetype", mSurfaceType);
    PatternWriteFloat(properties, "routingcost", mRoutingCost);
    PatternWriteUint(properties, "brightness", mBrightness);
    PatternWriteString(properties, "filename", mFilename);
}

void cQVProductPatternEntry::ReadKindProperties(cIYXPropertySetString& properties)
{
    PatternReadString(properties, "material", mMaterial);
    PatternReadString(properties, "subsort", mSubsort);
    PatternReadString(properties, "surfacetype", mSurfaceType);
    PatternReadFloat(properties, "routingcost", mRoutingCost);
    PatternReadUint(properties, "brightness", mBrightness);
    if (!PatternReadString(properties, "filename", mFilename)) {
        mFilename.clear();
    }
}

void cQVProductPatternEntry::CopyFrom(cIQVPatternEntryBase* other)
{
    cQVPatternBase::CopyFrom(other);
    if (const auto face = PatternFace<cIQVProductPatternEntry>(other, kIID_cIQVProductPatternEntry)) {
        mMaterial = face->GetMaterial();
        mFilename = face->GetFilename();
        mSubsort = face->GetSubsort();
        mSurfaceType = face->GetSurfaceType();
        mBrightness = face->GetBrightness();
        mRoutingCost = face->GetRoutingCost();
    }
}

// ---- Roof patterns ------------------------------------------------------------------------------

cQVRoofPatternEntry::cQVRoofPatternEntry() : cJBUnknownT(kPatternTypeRoof) {}

void cQVRoofPatternEntry::WriteKindProperties(cIYXPropertySetString& properties)
{
    PatternWriteString(properties, "texturetop", mTextureTop);
    PatternWriteString(properties, "texturetopbump", mTextureTopBump);
    PatternWriteString(properties, "textureunder", mTextureUnder);
    PatternWriteString(properties, "textureedges", mTextureEdges);
    PatternWriteString(properties, "texturetrim", mTextureTrim);
    PatternWriteUint(properties, "mayusebump", mMayUseBump);
}

void cQVRoofPatternEntry::ReadKindProperties(cIYXPropertySetString& properties)
{
    PatternReadString(properties, "texturetop", mTextureTop);
    PatternReadString(properties, "texturetopbump", mTextureTopBump);
    PatternReadString(properties, "textureunder", mTextureUnder);
    PatternReadString(properties, "textureedges", mTextureEdges);
    PatternReadString(properties, "texturetrim", mTextureTrim);
    PatternReadUint(properties, "mayusebump", mMayUseBump);
}

void cQVRoofPatternEntry::CopyFrom(cIQVPatternEntryBase* other)
{
    cQVPatternBase::CopyFrom(other);
    if (const auto face = PatternFace<cIQVRoofPatternEntry>(other, kIID_cIQVRoofPatternEntry)) {
        mMayUseBump = face->GetMayUseBump();
        mTextureTop = face->GetTextureTop();
        mTextureTopBump = face->GetTextureTopBump();
        mTextureUnder = face->GetTextureUnder();
        mTextureEdges = face->GetTextureEdges();
        mTextureTrim = face->GetTextureTrim();
    }
}

// ---- Fences -------------------------------------------------------------------------------------

cQVFenceEntry::cQVFenceEntry() : cJBUnknownT(kPatternTypeFence) {}

void cQVFenceEntry::WriteKindProperties(cIYXPropertySetString& properties)
{
    PatternWriteString(properties, "rail", mRail);
    PatternWriteString(properties, "diagrail", mDiagRail);
    PatternWriteString(properties, "post", mPost);
    PatternWriteFloat(properties, "height", mHeight);
    PatternWriteUint(properties, "maywalkover", mMayWalkOver);
    PatternWriteUint(properties, "posttilespacing", mPostTileSpacing);
    PatternWriteUint(properties, "ishalfwall", mIsHalfWall);
    PatternWriteUint(properties, "bearsload", mBearsLoad);
    PatternWriteUint(properties, "noshadow", mNoShadow);
    PatternWriteUint(properties, "isgreenhouse", mIsGreenhouse);
}

void cQVFenceEntry::ReadKindProperties(cIYXPropertySetString& properties)
{
    PatternReadString(properties, "rail", mRail);
    PatternReadString(properties, "diagrail", mDiagRail);
    PatternReadString(properties, "post", mPost);
    PatternReadFloat(properties, "height", mHeight);
    PatternReadUintOr(properties, "maywalkover", mMayWalkOver, 0);
    PatternReadUintOr(properties, "posttilespacing", mPostTileSpacing, 1);
    PatternReadUintOr(properties, "ishalfwall", mIsHalfWall, 0);
    PatternReadUintOr(properties, "bearsload", mBearsLoad, 0);
    PatternReadUintOr(properties, "noshadow", mNoShadow, 0);
    PatternReadUintOr(properties, "isgreenhouse", mIsGreenhouse, 0);
}

void cQVFenceEntry::CopyFrom(cIQVPatternEntryBase* other)
{
    cQVPatternBase::CopyFrom(other);
    if (const auto face = PatternFace<cIQVFenceEntry>(other, kIID_cIQVFenceEntry)) {
        mRail = face->GetRail();
        mDiagRail = face->GetDiagRail();
        mPost = face->GetPost();
        mHeight = face->GetHeight();
        mMayWalkOver = face->GetMayWalkOver();
        mPostTileSpacing = face->GetPostTileSpacing();
        mIsHalfWall = face->GetIsHalfWall();
        mBearsLoad = face->GetBearsLoad();
        mNoShadow = face->GetNoShadow();
        mIsGreenhouse = face->GetIsGreenhouse();
    }
}

// ---- Neighbourhood objects ----------------------------------------------------------------------

cQVDunlaEntry::cQVDunlaEntry() : cJBUnknownT(kPatternTypeDunla) {}

void cQVDunlaEntry::WriteKindProperties(cIYXPropertySetString& properties)
{
    PatternWriteString(properties, "modelname", mModelName);
    PatternWriteUint(properties, "placementsurface", mPlacementSurface);
    PatternWriteUint(properties, "allowedinlot", mAllowedInLot);
    PatternWriteUint(properties, "removeonlotplop", mRemoveOnLotPlop);
    PatternWriteUint(properties, "allowedonroad", mAllowedOnRoad);
    PatternWriteString(properties, "sort", mSort);
    PatternWriteUint(properties, "thumbnailgroupid", mThumbnailGroupID);
    PatternWriteUint(properties, "thumbnailinstanceid", mThumbnailInstanceID);
}

void cQVDunlaEntry::ReadKindProperties(cIYXPropertySetString& properties)
{
    PatternReadString(properties, "modelname", mModelName);
    // Keys match without regard to case: this is the property written as
    // "placementsurface".
    PatternReadUint(properties, "placementSurface", mPlacementSurface);
    PatternReadUint(properties, "allowedinlot", mAllowedInLot);
    PatternReadUint(properties, "removeonlotplop", mRemoveOnLotPlop);
    PatternReadUintOr(properties, "allowedonroad", mAllowedOnRoad, 0);
    PatternReadString(properties, "sort", mSort);
    PatternReadUint(properties, "thumbnailgroupid", mThumbnailGroupID);
    PatternReadUint(properties, "thumbnailinstanceid", mThumbnailInstanceID);
}

void cQVDunlaEntry::CopyFrom(cIQVPatternEntryBase* other)
{
    cQVPatternBase::CopyFrom(other);
    if (const auto face = PatternFace<cIQVDunlaEntry>(other, kIID_cIQVDunlaEntry)) {
        mModelName = face->GetModelName();
        mAllowedInLot = face->GetAllowedInLot();
        mRemoveOnLotPlop = face->GetRemoveOnLotPlop();
        mPlacementSurface = face->GetPlacementSurface();
        mAllowedOnRoad = face->GetAllowedOnRoad();
        mSort = face->GetSort();
        mThumbnailGroupID = face->GetThumbnailGroupID();
        mThumbnailInstanceID = face->GetThumbnailInstanceID();
    }
}

// ---- Terrain paints -----------------------------------------------------------------------------

cQVTerrainPaintEntry::cQVTerrainPaintEntry() : cJBUnknownT(kPatternTypeTerrainPaint) {}

void cQVTerrainPaintEntry::WriteKindProperties(cIYXPropertySetString& properties)
{
    // "texturetname" is the stored key's spelling; records depend on it.
    PatternWriteString(properties, "texturetname", mTextureName);
    PatternWriteString(properties, "soundsuffix", mSoundSuffix);
    PatternWriteUint(properties, "brushwidth", mBrushWidth);
}

void cQVTerrainPaintEntry::ReadKindProperties(cIYXPropertySetString& properties)
{
    PatternReadString(properties, "texturetname", mTextureName);
    PatternReadString(properties, "soundsuffix", mSoundSuffix);
    PatternReadUint(properties, "brushwidth", mBrushWidth);
}

void cQVTerrainPaintEntry::CopyFrom(cIQVPatternEntryBase* other)
{
    cQVPatternBase::CopyFrom(other);
    if (const auto face = PatternFace<cIQVTerrainPaintEntry>(other, kIID_cIQVTerrainPaintEntry)) {
        mTextureName = face->GetTextureName();
        mSoundSuffix = face->GetSoundSuffix();
        mBrushWidth = face->GetBrushWidth();
    }
}

// ---- Creation by type -------------------------------------------------------------------------

cQVPatternBase* QVNewPatternEntry(uint32_t resourceType)
{
    switch (resourceType) {
    case kQVProductPatternType:
        return new cQVProductPatternEntry();
    case kQVRoofPatternType:
        return new cQVRoofPatternEntry();
    case kQVFenceType:
        return new cQVFenceEntry();
    case kQVDunlaType:
        return new cQVDunlaEntry();
    case kQVTerrainPaintType:
        return new cQVTerrainPaintEntry();
    default:
        return nullptr;
    }
}
