#pragma once

// The group data of a neighbourhood group: the records of a primary
// neighbourhood and its sub-neighbourhoods while one of them is played, with
// an index of every lot of the group by lot id. The neighbourhood records
// reach it through their GetGroupData and tell it about added and removed
// lots and about changes.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>

constexpr uint32_t kCLSID_cQVNeighborhoodGroupData = 0xf05f6b60;
constexpr uint32_t kIID_cIQVNeighborhoodGroupData = 0xf05f6b5a;

class cIQVInventory;
class cIQVLotInfo;
class cIQVNeighborhood;
class cIQVNeighborhoodInfo;

class cIQVNeighborhoodGroupData : public cIYXUnknown {
public:
    virtual bool Init(cIQVNeighborhoodInfo* info, cIQVNeighborhood* record) = 0;
    virtual bool Reload(cIQVNeighborhoodInfo* info) = 0;
    virtual bool Unload() = 0;
    virtual bool Save() = 0;
    virtual cIQVNeighborhood* GetCurrentNeighborhood() = 0;
    virtual cIQVNeighborhood* GetPrimaryNeighborhood() = 0;
    virtual void RebuildLotIndex() = 0;
    // Rebuilds the lot index passing over every lot with the id.
    virtual void RebuildLotIndexExcept(int32_t lotId) = 0;
    virtual bool AddLot(int32_t lotId) = 0;
    virtual void RemoveNeighborhood(uint32_t group) = 0;
    virtual void MarkChanged(uint32_t group) = 0;
    virtual void MarkLotChanged(int32_t lotId) = 0;
    virtual cIQVNeighborhood* GetNeighborhoodOfLot(int32_t lotId) = 0;
    virtual cIQVNeighborhood* GetNeighborhood(uint32_t group) = 0;
    // The inventory of the lot through the record that owns it; none when
    // no record of the group owns the lot.
    virtual cIQVInventory* GetLotInventory(int32_t lotId) = 0;
    virtual cIQVLotInfo* GetLotInfo(int32_t lotId) = 0;
    virtual cIQVLotInfo* GetFirstLotInfo() = 0;
    virtual cIQVLotInfo* GetNextLotInfo() = 0;
    virtual int32_t GetNextLotID(int32_t lotId) = 0;

protected:
    ~cIQVNeighborhoodGroupData() = default;
};

JB_INTERFACE_ID(cIQVNeighborhoodGroupData);
