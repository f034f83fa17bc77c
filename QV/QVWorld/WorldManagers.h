#pragma once

// The interfaces of the managers that own the rest of a lot's construction,
// as far as the world database calls them: terrain and water, roofs, pools,
// curved pools, the partitions (walls and fences) and the outside-support
// tables. The world database makes each by class id when it starts; a
// manager that cannot be made stays null and its calls are skipped. The
// managers themselves live with their own code and add their other
// operations here.

#include "QV/QVWorld/WorldCoordinates.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>
#include <set>

class cIYXPersistDBSegment;

namespace nQVWorld {

struct tRoofObject;

constexpr uint32_t kCLSID_cWorldTerrain = 0x4B58975B;
constexpr uint32_t kIID_cIWorldTerrain = 0xEB589762;
constexpr uint32_t kCLSID_cWorldRoof = 0xAB9406AA;
constexpr uint32_t kIID_cIWorldRoof = 0xAB9406B1;
constexpr uint32_t kCLSID_cWorldPool = 0x0C900FDB;
constexpr uint32_t kIID_cIWorldPool = 0x2C900FE6;
constexpr uint32_t kCLSID_cWorldCurvedPool = 0x916DA14D;
constexpr uint32_t kIID_cIWorldCurvedPool = 0x916DA151;
constexpr uint32_t kCLSID_cPartitionManager = 0x6CA2A642;
constexpr uint32_t kIID_cIPartitionManager = 0x6CA2A64E;
constexpr uint32_t kCLSID_cWorldOutsideSupport = 0xB21F9B20;
constexpr uint32_t kIID_cIWorldOutsideSupport = 0xB21F9B25;

// Terrain and water of the lot. Vertex coordinates are the lot's.
class cIWorldTerrain : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual bool Save(cIYXPersistDBSegment* database) = 0;
    // lot: the lot record, or null.
    virtual bool Load(cIYXPersistDBSegment* database, cIYXUnknown* lot) = 0;
    virtual bool ResetForLot(cIYXUnknown* lotSource) = 0;
    // The lot's tile counts.
    virtual void Resize(int32_t tilesX, int32_t tilesY) = 0;
    // The water level at the vertex lies above the terrain there.
    virtual bool IsUnderWater(int32_t x, int32_t y) = 0;
    // Under water, with a tile of water type 1 (lava), 0 (pond) or 2
    // (swamp) among the four around the vertex.
    virtual bool IsLava(int32_t x, int32_t y) = 0;
    virtual bool IsPond(int32_t x, int32_t y) = 0;
    virtual bool IsSwamp(int32_t x, int32_t y) = 0;
    virtual int32_t GetWaterType(int32_t x, int32_t y) = 0;
    // Stores the tile's water type and announces it.
    virtual void SetWaterType(int32_t x, int32_t y, int32_t type) = 0;
    // Takes the lot's ground texture from the neighbourhood under the lot.
    virtual void ApplyLot(cIYXUnknown* lotInfo) = 0;

protected:
    ~cIWorldTerrain() = default;
};

// The shape shared by roofs, pools and curved pools.
class cIWorldLotPart : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    // Pools call this RemoveAll: every pool goes.
    virtual bool Shutdown() = 0;
    virtual bool Save(cIYXPersistDBSegment* package) = 0;
    virtual bool Load(cIYXPersistDBSegment* package) = 0;
    virtual bool Reset() = 0;

protected:
    ~cIWorldLotPart() = default;
};

class cIWorldRoof : public cIWorldLotPart {
public:
    // The record of the stored roof with that id, inside its shape object
    // and owned by the manager; null when there is none.
    virtual tRoofObject* GetRoof(int32_t id) = 0;

protected:
    ~cIWorldRoof() = default;
};

class cIWorldPool : public cIWorldLotPart {
protected:
    ~cIWorldPool() = default;
};

class cIWorldCurvedPool : public cIWorldLotPart {
protected:
    ~cIWorldCurvedPool() = default;
};

// Walls and fences of the lot in their wall graphs.
class cIPartitionManager : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    virtual bool Save(cIYXPersistDBSegment* database) = 0;
    virtual bool Load(cIYXPersistDBSegment* database) = 0;
    virtual bool Reset() = 0;
    virtual void SetBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) = 0;
    virtual void SetLevelRange(int32_t minLevel, int32_t maxLevel) = 0;
    virtual void AddLevels(int32_t count, bool atTop) = 0;
    virtual void SetTopLevel(int32_t level) = 0;
    // Brings the wall graphs to the world's current bounds.
    virtual void Resize() = 0;
    // The type id of the wall, fence or half wall on the segment (either
    // direction); 301 when only a type-301 partition stands there, 0 when
    // none does. Type 3 is the wall a roof puts under its gable.
    virtual int32_t GetWallType(const cWallLocator& wall) = 0;
    // A wall, fence or half wall stands on the tile's side.
    virtual bool HasWallOrFenceAtTiled(const tWallLocatorTiled& wall) = 0;
    // The partition on the tile's side blocks movement: its type blocks
    // locomotion, or the manager's own blocking test of the side's standard
    // locator answers true.
    virtual bool IsBlockingPartition(const tWallLocatorTiled& wall) = 0;
    // A door (an object of type 8) stands in the partition on the side.
    virtual bool HasDoorAt(const tWallLocatorTiled& wall) = 0;
    // Every partition of the kind (2: the rooms), by id; none by default.
    virtual void GetPartitionsOfKind(int32_t /*kind*/, std::set<int16_t>& out) { out.clear(); }
    // The rooms that neighbour the room; none by default.
    virtual void GetNeighborRooms(int16_t /*room*/, std::set<int16_t>& out) { out.clear(); }

protected:
    ~cIPartitionManager() = default;
};

// The tables of floor sections open to the sky.
class cIWorldOutsideSupport : public cIYXUnknown {
public:
    virtual bool Init() = 0;
    virtual bool Shutdown() = 0;
    // The tables are built again when next asked.
    virtual void Invalidate() = 0;

protected:
    ~cIWorldOutsideSupport() = default;
};

JB_INTERFACE_ID(cIWorldTerrain);
JB_INTERFACE_ID(cIWorldRoof);
JB_INTERFACE_ID(cIWorldPool);
JB_INTERFACE_ID(cIWorldCurvedPool);
JB_INTERFACE_ID(cIPartitionManager);
JB_INTERFACE_ID(cIWorldOutsideSupport);

} // namespace nQVWorld
