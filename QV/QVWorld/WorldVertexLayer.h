#pragma once

// The two-way index between exact locations and the ids of the objects
// that stand there: a location holds at most one object and an object at
// most one location. Locations are compared exactly (level, then x, then
// y), without the world tolerance.
//
// Record: u32 class id 0xCB4387A1, u32 version 1, the string "cVertexLayer",
// i32 entry count, then per entry in location order: i32 level, f32 x,
// f32 y, i32 object id.

#include "QV/QVWorld/WorldArrays.h"
#include "QV/QVWorld/WorldCoordinates.h"

#include <cstdint>
#include <map>

namespace nQVWorld {

constexpr uint32_t kClassID_cVertexLayer = 0xCB4387A1;
constexpr uint32_t kIID_cVertexLayer = 0xCB4387A1;

class cVertexLayer : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXSerializable, kIID_cIYXUnknown, kIID_cVertexLayer>> {
public:
    typedef std::map<cLocation, int32_t, cWorldLocationLessThan> tByLocation;

    cVertexLayer() = default;

    // Unlinks the id from its location (when that location still names
    // it), then links it to the location when the location is free; on a
    // taken location the id ends up with none. Locations with a coordinate
    // that is not a number are not indexed.
    void SetVertexObject(int32_t id, const cLocation& location);
    // Unlinks both ways when the location names this id.
    void RemoveVertexObject(int32_t id, const cLocation& location);
    // The id at exactly that location, -1 when none.
    int32_t GetVertexObject(const cLocation& location) const;
    // The id's location; false when it has none.
    bool GetObjectLocation(int32_t id, cLocation& location) const;
    void Clear();

    const tByLocation& Entries() const { return mByLocation; }

    bool Write(cIYXOStream& stream) override;
    // A damaged record fails and leaves the index as it was. Entries are
    // added as by SetVertexObject: a later entry on a taken location is
    // dropped and an id given twice keeps its last location.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return kClassID_cVertexLayer; }

private:
    tByLocation mByLocation;
    std::map<int32_t, cLocation> mById;
};

} // namespace nQVWorld
