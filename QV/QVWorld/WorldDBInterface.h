#pragma once

// The one interface through which the rest of the game reads and changes
// the world of the loaded lot: its extent, floors (pattern, rotation,
// elevation, visibility), the objects on each tile, the location index of
// objects, tile flags, deck and foundation markers, awnings, the lot text
// and the lot's constants. Coordinates are the lot's; stores are addressed
// relative to the lot minimum and clamped, so operations that do not test
// the bounds read or write the nearest edge element for coordinates outside
// the lot (and nothing at all while a store is empty).
//
// Pattern indices: 0 means no floor, 0xFFFF none or mixed.

#include "QV/QVWorld/WorldCoordinates.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"

#include <cstdint>
#include <set>
#include <vector>

class cIYXPersistDBSegment;

namespace nQVWorld {

class cIWorldTerrain;
class cIWorldRoof;
class cIWorldPool;
class cIWorldCurvedPool;
class cIPartitionManager;
class cIWorldOutsideSupport;

constexpr uint32_t kIID_cIWorldDB = 0x49FF7D6F;

constexpr uint16_t kNoFloorPatternIndex = 0;
constexpr uint16_t kMixedFloorPatternIndex = 0xFFFF;

class cIWorldDB : public cIYXSerializable {
public:
    // Lot extent and life cycle.
    virtual void SetLotBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) = 0;
    virtual void SetLevelRange(int32_t minLevel, int32_t maxLevel) = 0;
    virtual bool Save(cIYXPersistDBSegment* package) = 0;
    virtual bool Load(cIYXPersistDBSegment* package, cIYXUnknown* lot) = 0;
    virtual bool Reset() = 0;
    virtual bool CreateNew(cIYXUnknown* lotSource, cIYXPersistDBSegment* templatePackage, int32_t orientation) = 0;

    // Changes.
    virtual void SetFloorPattern(const cFloorPattern& pattern, const cFloorTile& floorTile) = 0;
    virtual void SetFloorRotation(const uint16_t* code, const cFloorTile& floorTile) = 0;
    virtual void SetFloorPatternQuiet(const cFloorPattern& pattern, const cFloorTile& floorTile) = 0;
    virtual void SetFloorElevation(float elevation, const cVertex& vertex) = 0;
    virtual void SetFloorElevationQuiet(float elevation, const cVertex& vertex) = 0;
    virtual void SetFloorVisibility(uint8_t value, const cFloorTile& floorTile) = 0;
    virtual void AddObjectFootprint(int32_t id, const std::vector<cAARect>& rectangles, int32_t level) = 0;
    virtual void AddObjectAtLocation(int32_t id, const cLocation& location) = 0;
    virtual void RemoveObjectFootprint(int32_t id) = 0;
    virtual bool GetObjectFootprint(int32_t id, std::set<cTile>& tiles) = 0;
    virtual void RemoveObjectAtLocation(int32_t id, const cLocation& location) = 0;
    virtual void SetVertexObject(int32_t id, const cLocation& location) = 0;
    virtual void RemoveVertexObject(int32_t id, const cLocation& location) = 0;
    virtual void SetTileFlag(uint8_t value, const cTile& tile) = 0;
    virtual void SetDeckFoundationMarker(const int32_t* id, const cFloorTile& floorTile) = 0;
    virtual void SetAwning(const int32_t* value, const cTile& tile) = 0;
    virtual void SetAwningTile(const cAwningTile& awning, const cTile& tile) = 0;
    virtual void SetMaxBuildLevel(int32_t level) = 0;
    virtual void SetLotText(const char* text) = 0;
    virtual bool IsLoaded() = 0;

    // The managers, without a reference.
    virtual cIWorldTerrain* GetWorldTerrain() = 0;
    virtual cIWorldRoof* GetWorldRoof() = 0;
    virtual cIWorldPool* GetWorldPool() = 0;
    virtual cIWorldCurvedPool* GetWorldCurvedPool() = 0;
    virtual cIPartitionManager* GetPartitionManager() = 0;

    // Floors.
    virtual cFloorPattern GetEmptyFloorPattern() = 0;
    virtual cFloorPattern GetFloorPattern(const cFloorTile& floorTile) = 0;
    virtual uint16_t GetFloorRotation(const cFloorTile& floorTile) = 0;
    virtual void GetFloorPatternNames(std::set<cFloorPattern>* names) = 0;
    virtual bool HasFloorPatternName(const cFloorPattern& pattern) = 0;
    virtual bool GetFloorVisibility(const cFloorTile& floorTile, uint8_t* mask) = 0;
    virtual bool HasFloorAll(const cFloorTile& floorTile, uint8_t sections, bool visibleOnly) = 0;
    virtual bool HasFloorAny(const cFloorTile& floorTile, uint8_t sections, bool visibleOnly) = 0;
    virtual bool HasFloorAllOrGround(const cFloorTile& floorTile, uint8_t sections, bool visibleOnly) = 0;
    virtual bool HasFloorAnyOrGround(const cFloorTile& floorTile, uint8_t sections, bool visibleOnly) = 0;
    virtual bool IsVertexUnderWater(const cVertex& vertex) = 0;
    virtual bool IsVertexLava(const cVertex& vertex) = 0;
    virtual bool IsVertexPond(const cVertex& vertex) = 0;
    virtual bool IsVertexSwamp(const cVertex& vertex) = 0;
    virtual bool GetTileFlag(const cTile& tile) = 0;
    virtual int32_t GetDeckFoundationMarker(const cFloorTile& floorTile) = 0;
    virtual int32_t GetAwning(const cTile& tile) = 0;
    virtual cAwningTile GetAwningTile(const cTile& tile) = 0;
    virtual bool IsFloorPatternEmpty(const cTile& tile, uint8_t sections) = 0;
    virtual float GetFloorElevation(const cVertex& vertex) = 0;
    virtual float GetTerrainElevation(int32_t x, int32_t y) = 0;
    virtual float GetGroundFloorElevation(int32_t x, int32_t y) = 0;
    virtual int32_t GetWaterType(int32_t x, int32_t y) = 0;
    virtual void SetWaterType(int32_t x, int32_t y, int32_t type) = 0;

    // Objects.
    virtual int32_t GetObjectCount(const cTile& tile) = 0;
    virtual int32_t FindObjectIndex(int32_t id, const cTile& tile, bool footprint) = 0;
    virtual int32_t GetObjectId(int32_t index, const cTile& tile, bool footprint) = 0;
    virtual int32_t GetVertexObject(const cLocation& location) = 0;

    // Bounds.
    virtual bool IsInLotXY(float x, float y) = 0;
    virtual bool IsTileInLot(const cTile& tile) = 0;
    virtual bool IsVertexInLot(const cVertex& vertex) = 0;
    virtual bool IsLocationInLot(const cLocation& location) = 0;
    virtual bool IsInsideLotXY(float x, float y) = 0;
    virtual bool IsTileInsideLot(const cTile& tile) = 0;
    virtual float GetWorldMinX() = 0;
    virtual float GetWorldMinY() = 0;
    virtual float GetWorldMaxX() = 0;
    virtual float GetWorldMaxY() = 0;
    virtual float GetWorldWidth() = 0;
    virtual float GetWorldDepth() = 0;
    virtual int32_t GetMinTileX() = 0;
    virtual int32_t GetMinTileY() = 0;
    virtual int32_t GetMaxTileX() = 0;
    virtual int32_t GetMaxTileY() = 0;
    virtual int32_t GetTileCountX() = 0;
    virtual int32_t GetTileCountY() = 0;
    virtual float GetTileSize() = 0;
    virtual int32_t GetMinLevel() = 0;
    virtual int32_t GetMaxLevel() = 0;
    virtual int32_t GetLevelCount() = 0;

    // Constants.
    virtual float GetMaxElevation() = 0;
    virtual float GetMinElevation() = 0;
    virtual float GetMaxTerrainSlope() = 0;
    virtual float GetElevationStep() = 0;
    virtual float GetLevelHeight() = 0;
    virtual float GetFoundationHeight() = 0;
    virtual bool GetUnevenTilesFloorable() = 0;
    virtual int32_t GetMaxBuildLevel() = 0;
    virtual bool GetLotText(cJBString& text) = 0;
    virtual cIWorldOutsideSupport* GetOutsideSupport() = 0;

protected:
    ~cIWorldDB() = default;
};

JB_INTERFACE_ID(cIWorldDB);

// The world database service as cIWorldDB, found once in the framework and
// kept; no reference is added for the caller. Null while there is none.
cIWorldDB* WorldDB();

} // namespace nQVWorld
