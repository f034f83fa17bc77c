#pragma once

// The world database service: the building state of the one lot that is
// loaded. It keeps the lot's extent in tiles and levels, the per-tile and
// per-vertex stores (floor patterns and their rotations, floor elevations
// and visibility, tile flags, deck and foundation markers, awnings, the
// objects standing on each tile), the floor pattern name table, the index of
// objects by location, and the managers that own the rest of the lot's
// construction. Everything runs on the main thread; change messages go out
// from inside the changing call.

#include "QV/QVWorld/WorldArrays.h"
#include "QV/QVWorld/WorldDBInterface.h"
#include "QV/QVWorld/WorldManagers.h"
#include "QV/QVWorld/WorldStringMap.h"
#include "QV/QVWorld/WorldVertexLayer.h"
#include "QVCommon/QVCommon/QVStringPool.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace nQVWorld {

constexpr uint32_t kServiceID_cWorldDB = 0x4A037EE3;
constexpr int32_t kServicePriority_cWorldDB = -1000001;
constexpr uint32_t kClassID_cWorldDB = 0x49FF7D76;
constexpr uint32_t kWorldDBVersion = 5;

// Sent by the lot set-up once the lot's objects exist.
constexpr uint32_t kMsgLotObjectsCreated = 173;

// The tunables the service keeps in the property manager.
constexpr uint32_t kPropertyUnevenTilesFloorable = 0x0C02EFCE;
constexpr uint32_t kPropertyMaxTerrainGrade = 0x2C02EFF6;

constexpr float kElevationStep = 0.1875f;
constexpr float kFoundationHeight = 0.75f;

// The upkeep pass over the per-tile object lists that runs on every
// message 173. The pass lives with the lot summaries; until it is set the
// hook does nothing.
typedef void (*tRepairTileObjectListsHook)();
void SetRepairTileObjectListsHook(tRepairTileObjectListsHook hook);

class cWorldDB : public cJBUnknownT<cJBCountOf<cJBSystemService>,
                                    cJBFace<cIWorldDB, kIID_cIWorldDB, kIID_cIYXSerializable>, cIYXMessageTarget2> {
public:
    // Four 16-bit pattern indices, element i for section bit 1 << i.
    struct cFloorPatternStorageTile {
        uint16_t index[4] = {0, 0, 0, 0};

        friend bool operator==(const cFloorPatternStorageTile& a, const cFloorPatternStorageTile& b);
        friend bool WriteWorldElement(cIYXOStream& stream, const cFloorPatternStorageTile& tile);
        friend bool ReadWorldElement(cIYXIStream& stream, cFloorPatternStorageTile& tile);
    };

    // Four 4-bit rotation codes, section bit 1 << i in bits 4i ... 4i + 3.
    struct cFloorPatternRotationTile {
        uint16_t word = 0x1111;

        friend bool WriteWorldElement(cIYXOStream& stream, const cFloorPatternRotationTile& tile);
        friend bool ReadWorldElement(cIYXIStream& stream, cFloorPatternRotationTile& tile);
    };

    // One byte per section, nonzero when its floor is visible.
    struct cFloorVisibilityTile {
        uint8_t visible[4] = {1, 1, 1, 1};

        friend bool WriteWorldElement(cIYXOStream& stream, const cFloorVisibilityTile& tile);
        friend bool ReadWorldElement(cIYXIStream& stream, cFloorVisibilityTile& tile);
    };

    // One marker id per section, -1 for none.
    struct cDeckFoundationMarkerTile {
        int32_t marker[4] = {-1, -1, -1, -1};

        friend bool WriteWorldElement(cIYXOStream& stream, const cDeckFoundationMarkerTile& tile);
        friend bool ReadWorldElement(cIYXIStream& stream, cDeckFoundationMarkerTile& tile);
    };

    typedef std::vector<int32_t> tObjectList;
    typedef cStringMap<unsigned short> tPatternNames;

    cWorldDB();
    ~cWorldDB() override;

    // ---- The service --------------------------------------------------------------------------
    bool Init() override;
    bool Shutdown() override;
    bool DoMessage(cIYXMessage2* message) override;

    // ---- cIYXSerializable: the header record --------------------------------------------------
    bool Write(cIYXOStream& stream) override;
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kClassID_cWorldDB; }

    // ---- cIWorldDB ----------------------------------------------------------------------------
    void SetLotBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) override;
    void SetLevelRange(int32_t minLevel, int32_t maxLevel) override;
    bool Save(cIYXPersistDBSegment* package) override;
    bool Load(cIYXPersistDBSegment* package, cIYXUnknown* lot) override;
    bool Reset() override;
    bool CreateNew(cIYXUnknown* lotSource, cIYXPersistDBSegment* templatePackage, int32_t orientation) override;

    void SetFloorPattern(const cFloorPattern& pattern, const cFloorTile& floorTile) override;
    void SetFloorRotation(const uint16_t* code, const cFloorTile& floorTile) override;
    void SetFloorPatternQuiet(const cFloorPattern& pattern, const cFloorTile& floorTile) override;
    void SetFloorElevation(float elevation, const cVertex& vertex) override;
    void SetFloorElevationQuiet(float elevation, const cVertex& vertex) override;
    void SetFloorVisibility(uint8_t value, const cFloorTile& floorTile) override;
    void AddObjectFootprint(int32_t id, const std::vector<cAARect>& rectangles, int32_t level) override;
    void AddObjectAtLocation(int32_t id, const cLocation& location) override;
    void RemoveObjectFootprint(int32_t id) override;
    bool GetObjectFootprint(int32_t id, std::set<cTile>& tiles) override;
    void RemoveObjectAtLocation(int32_t id, const cLocation& location) override;
    void SetVertexObject(int32_t id, const cLocation& location) override;
    void RemoveVertexObject(int32_t id, const cLocation& location) override;
    void SetTileFlag(uint8_t value, const cTile& tile) override;
    void SetDeckFoundationMarker(const int32_t* id, const cFloorTile& floorTile) override;
    void SetAwning(const int32_t* value, const cTile& tile) override;
    void SetAwningTile(const cAwningTile& awning, const cTile& tile) override;
    void SetMaxBuildLevel(int32_t level) override;
    void SetLotText(const char* text) override;
    bool IsLoaded() override { return mLoaded; }

    cIWorldTerrain* GetWorldTerrain() override { return mTerrain; }
    cIWorldRoof* GetWorldRoof() override { return mRoofs; }
    cIWorldPool* GetWorldPool() override { return mPools; }
    cIWorldCurvedPool* GetWorldCurvedPool() override { return mCurvedPools; }
    cIPartitionManager* GetPartitionManager() override { return mPartitions; }

    cFloorPattern GetEmptyFloorPattern() override { return cFloorPattern(); }
    cFloorPattern GetFloorPattern(const cFloorTile& floorTile) override;
    uint16_t GetFloorRotation(const cFloorTile& floorTile) override;
    void GetFloorPatternNames(std::set<cFloorPattern>* names) override;
    bool HasFloorPatternName(const cFloorPattern& pattern) override;
    bool GetFloorVisibility(const cFloorTile& floorTile, uint8_t* mask) override;
    bool HasFloorAll(const cFloorTile& floorTile, uint8_t sections, bool visibleOnly) override;
    bool HasFloorAny(const cFloorTile& floorTile, uint8_t sections, bool visibleOnly) override;
    bool HasFloorAllOrGround(const cFloorTile& floorTile, uint8_t sections, bool visibleOnly) override;
    bool HasFloorAnyOrGround(const cFloorTile& floorTile, uint8_t sections, bool visibleOnly) override;
    bool IsVertexUnderWater(const cVertex& vertex) override;
    bool IsVertexLava(const cVertex& vertex) override;
    bool IsVertexPond(const cVertex& vertex) override;
    bool IsVertexSwamp(const cVertex& vertex) override;
    bool GetTileFlag(const cTile& tile) override;
    int32_t GetDeckFoundationMarker(const cFloorTile& floorTile) override;
    int32_t GetAwning(const cTile& tile) override;
    cAwningTile GetAwningTile(const cTile& tile) override;
    bool IsFloorPatternEmpty(const cTile& tile, uint8_t sections) override;
    float GetFloorElevation(const cVertex& vertex) override;
    float GetTerrainElevation(int32_t x, int32_t y) override;
    float GetGroundFloorElevation(int32_t x, int32_t y) override;
    int32_t GetWaterType(int32_t x, int32_t y) override;
    void SetWaterType(int32_t x, int32_t y, int32_t type) override;

    int32_t GetObjectCount(const cTile& tile) override;
    int32_t FindObjectIndex(int32_t id, const cTile& tile, bool footprint) override;
    int32_t GetObjectId(int32_t index, const cTile& tile, bool footprint) override;
    int32_t GetVertexObject(const cLocation& location) override;

    bool IsInLotXY(float x, float y) override;
    bool IsTileInLot(const cTile& tile) override;
    bool IsVertexInLot(const cVertex& vertex) override;
    bool IsLocationInLot(const cLocation& location) override;
    bool IsInsideLotXY(float x, float y) override;
    bool IsTileInsideLot(const cTile& tile) override;
    float GetWorldMinX() override { return static_cast<float>(mMinX) * kTileSize; }
    float GetWorldMinY() override { return static_cast<float>(mMinY) * kTileSize; }
    float GetWorldMaxX() override { return static_cast<float>(static_cast<int64_t>(mMaxX) + 1) * kTileSize; }
    float GetWorldMaxY() override { return static_cast<float>(static_cast<int64_t>(mMaxY) + 1) * kTileSize; }
    float GetWorldWidth() override { return GetWorldMaxX() - GetWorldMinX(); }
    float GetWorldDepth() override { return GetWorldMaxY() - GetWorldMinY(); }
    int32_t GetMinTileX() override { return mMinX; }
    int32_t GetMinTileY() override { return mMinY; }
    int32_t GetMaxTileX() override { return mMaxX; }
    int32_t GetMaxTileY() override { return mMaxY; }
    int32_t GetTileCountX() override { return CountOf(mMinX, mMaxX); }
    int32_t GetTileCountY() override { return CountOf(mMinY, mMaxY); }
    float GetTileSize() override { return kTileSize; }
    int32_t GetMinLevel() override { return mMinLevel; }
    int32_t GetMaxLevel() override { return mMaxLevel; }
    int32_t GetLevelCount() override { return CountOf(mMinLevel, mMaxLevel); }

    float GetMaxElevation() override { return GetElevationStep() * 150.0f; }
    float GetMinElevation() override { return GetElevationStep() * -150.0f; }
    float GetMaxTerrainSlope() override { return static_cast<float>(mMaxTerrainGrade) * GetElevationStep(); }
    float GetElevationStep() override { return mElevationStep; }
    float GetLevelHeight() override { return kLevelHeight; }
    float GetFoundationHeight() override { return kFoundationHeight; }
    bool GetUnevenTilesFloorable() override { return mUnevenTilesFloorable; }
    int32_t GetMaxBuildLevel() override { return mMaxBuildLevel; }
    bool GetLotText(cJBString& text) override;
    cIWorldOutsideSupport* GetOutsideSupport() override { return mOutsideSupport; }

    // ---- The implementation's own operations --------------------------------------------------
    void SetFloorPatternIndex(uint16_t index, const cFloorTile& floorTile);
    // The common index of the selected sections; 0xFFFF when they differ or
    // none is selected.
    uint16_t GetFloorPatternIndex(const cFloorTile& floorTile);

    // The stores and tables, for the readers and writers of the lot's
    // records and for inspection.
    const c3DArray<cFloorPatternStorageTile>& FloorPatterns() const { return *mFloorPatterns; }
    const c3DArray<cFloorPatternRotationTile>& FloorRotations() const { return *mFloorRotations; }
    const c3DArray<float>& FloorElevations() const { return *mFloorElevations; }
    const c3DArray<cFloorVisibilityTile>& FloorVisibility() const { return *mFloorVisibility; }
    const c3DArray<uint8_t>& TileFlags() const { return *mTileFlags; }
    const c3DArray<tObjectList>& ObjectLists() const { return *mObjectLists; }
    const c3DArray<cDeckFoundationMarkerTile>& DeckFoundationMarkers() const { return *mDeckFoundationMarkers; }
    const c3DArray<cAwningTile>& Awnings() const { return *mAwnings; }
    tPatternNames& FloorPatternNames() { return *mFloorPatternNames; }
    const cVertexLayer& VertexObjects() const { return *mVertexObjects; }
    cIQVStringPool* StringPool() const { return mStringPool; }
    bool IsInitialised() const { return mInitialised; }
    bool AreObjectsPlaced() const { return mObjectsPlaced; }
    // Whether the lot's world is complete; set by the load and new-lot
    // sequences, which change the stores silently while it is clear.
    void SetLoaded(bool loaded) { mLoaded = loaded; }

protected:
    void* FindInterface(uint32_t iid) override;

private:
    static int32_t CountOf(int32_t minimum, int32_t maximum);
    // Store coordinates: relative to the lot minimum (clamping, not
    // wrapping, where the difference leaves 32 bits).
    static int32_t Relative(int32_t value, int32_t minimum);
    int32_t RelX(int32_t x) const { return Relative(x, mMinX); }
    int32_t RelY(int32_t y) const { return Relative(y, mMinY); }
    int32_t RelLevel(int32_t level) const { return Relative(level, mMinLevel); }
    bool IsLevelInRange(int32_t level) const { return level >= mMinLevel && level <= mMaxLevel; }
    // The tile of a location (its coordinates rounded down).
    static cTile TileOfLocation(const cLocation& location);

    // Whether every selected section already holds the pattern (a change
    // to it would change nothing).
    bool HoldsFloorPattern(const cFloorPattern& pattern, const cFloorTile& floorTile);
    void CreateStores();
    void CreateManagers();
    void ShutdownManagers();
    void RegisterTunables();
    void WithdrawTunables();
    void ReadTunable(cIYXMessage2* message);
    void AddLevelsToWorld(int32_t count, bool atTop);
    void CopyNewLevels(int32_t count, bool atTop, int32_t oldLevels);
    // Whether a relative tile lies inside the lot's tile and level counts.
    bool IsRelativeTileInLot(const cTile& tile) const;
    void AddIdToTile(const cTile& relative, int32_t entry);
    void RemoveIdFromTile(const cTile& relative, int32_t entry);

    int32_t mMinX = 0;
    int32_t mMinY = 0;
    int32_t mMinLevel = 0;
    int32_t mMaxX = -1;
    int32_t mMaxY = -1;
    int32_t mMaxLevel = 0;
    int32_t mMaxBuildLevel = 4;
    uint32_t mMaxTerrainGrade = 5;
    float mElevationStep = kElevationStep;
    bool mUnevenTilesFloorable = true;
    cJBMessageTypeSet mMessageTypes;
    bool mInitialised = false;
    bool mLoaded = false;
    cJBString mLotText;
    bool mHasLotText = false;

    cJBAutoRefCount<cIWorldTerrain> mTerrain;
    cJBAutoRefCount<cIWorldRoof> mRoofs;
    cJBAutoRefCount<cIWorldPool> mPools;
    cJBAutoRefCount<cIWorldCurvedPool> mCurvedPools;
    cJBAutoRefCount<cIPartitionManager> mPartitions;
    cJBAutoRefCount<cIWorldOutsideSupport> mOutsideSupport;

    cJBAutoRefCount<c3DArray<cFloorPatternStorageTile>> mFloorPatterns;
    cJBAutoRefCount<c3DArray<cFloorPatternRotationTile>> mFloorRotations;
    cJBAutoRefCount<c3DArray<float>> mFloorElevations;
    cJBAutoRefCount<c3DArray<cFloorVisibilityTile>> mFloorVisibility;
    cJBAutoRefCount<c3DArray<uint8_t>> mTileFlags;
    cJBAutoRefCount<c3DArray<tObjectList>> mObjectLists;
    bool mObjectsPlaced = false;
    std::map<int32_t, std::set<cTile>> mObjectTiles;
    cJBAutoRefCount<cIQVStringPool> mStringPool;
    cJBAutoRefCount<tPatternNames> mFloorPatternNames;
    cJBAutoRefCount<cVertexLayer> mVertexObjects;
    cJBAutoRefCount<c3DArray<cDeckFoundationMarkerTile>> mDeckFoundationMarkers;
    cJBAutoRefCount<c3DArray<cAwningTile>> mAwnings;

    // Found in the framework at Init and let go at Shutdown.
    cJBAutoRefCount<cIYXMessageServer2> mMessageServer;
    cJBAutoRefCount<cIYXPropertyManagerString> mPropertyManager;
};

// Makes the service (one reference for the caller); the game's start-up
// adds it through the application's links.
cIYXSystemService* BuildWorldDatabase();
// Hands the service's builder to the game application; called before
// WinMain.
void QVWorldInstallModule();

} // namespace nQVWorld
