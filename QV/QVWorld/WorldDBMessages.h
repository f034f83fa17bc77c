#pragma once

// The change records of the world and the message types that carry them.
// A record is reference-counted (count 0 when made): its sender adds a
// reference, attaches it to a standard message (which takes its own),
// sends or posts the message and gives its reference back; the record dies
// with its last holder. A before/after pair shares one message and one
// record, re-typed in between. Listeners ask the message's object for the
// record's interface id and read the fields directly.

#include "QV/QVWorld/WorldCoordinates.h"
#include "QVCommon/QVCommon/QVStringPool.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>
#include <vector>

class cIYXMessageServer2;

namespace nQVWorld {

// ---- Message types ---------------------------------------------------------------------------

constexpr uint32_t kMsgFloorPatternChanging = 0x2B4CF327;
constexpr uint32_t kMsgFloorPatternChanged = 0xEC2A657E;
constexpr uint32_t kMsgFloorElevationChanging = 0x0B4CF016;
// Posted: delivered at the message server's next pass.
constexpr uint32_t kMsgFloorElevationChanged = 0xAB4CF0B5;
constexpr uint32_t kMsgTerrainElevationChanged = 0xCB6AFC7C;
constexpr uint32_t kMsgFloorVisibilityChanged = 0x2B4CF334;
constexpr uint32_t kMsgWorldLevelsChanged = 0x2B4D1900;
constexpr uint32_t kMsgWorldObjectsPlaced = 0x6B4D074C;
constexpr uint32_t kMsgFloorPatternsMissing = 0x6B4D075F;
constexpr uint32_t kMsgFloorElevationsMissing = 0x8B4D0768;
constexpr uint32_t kMsgTileFlagsMissing = 0x8B4D076C;
constexpr uint32_t kMsgTerrainRectElevationChanged = 0x4BA817C2;
constexpr uint32_t kMsgAwningsChanged = 0xF057C9AB;
constexpr uint32_t kMsgSupportAdded = 0x2C706877;
constexpr uint32_t kMsgSupportRemoved = 0x6C7063AF;

// ---- Records ------------------------------------------------------------------------------------

// The base of every change record: answers kIID_cIYXUnknown, and each
// record its own id, with the record itself. The count is not locked: the
// world changes on the main thread.
class cWorldDBMessageData : public cJBUnknownT<cJBCountPlain, cJBFace<cIYXUnknown, kIID_cIYXUnknown>> {
    typedef cJBUnknownT<cJBCountPlain, cJBFace<cIYXUnknown, kIID_cIYXUnknown>> tBase;

public:
    cWorldDBMessageData() = default;

protected:
    ~cWorldDBMessageData() override = default;
    // Answers the record's own id as well as the base's.
    void* AnswerRecord(uint32_t iid, uint32_t recordIid)
    {
        return iid == recordIid ? static_cast<cIYXUnknown*>(this) : tBase::FindInterface(iid);
    }
};

constexpr uint32_t kIID_cFloorPatternChange = 0x6AB81938;
constexpr uint32_t kIID_cFloorElevationChange = 0x6AB8193D;
constexpr uint32_t kIID_cFloorVisibilityChange = 0x0ABAA824;
constexpr uint32_t kIID_cTerrainElevationChange = 0x6B6AFDD1;
constexpr uint32_t kIID_cTerrainRectElevationChange = 0x2BA81065;
constexpr uint32_t kIID_cAwningUpdateData = 0xF057CC9E;
constexpr uint32_t kIID_cSupportChanged = 0x6C7065AC;

// The new pattern of a floor tile. The record holds its own pool reference
// to the pattern's name, so a listener that keeps the record never holds a
// freed text.
class cFloorPatternChange : public cWorldDBMessageData {
public:
    cFloorPatternChange(cIQVStringPool* pool, const cFloorPattern& pattern, const cFloorTile& floorTile);

    cFloorPattern pattern;
    cFloorTile floorTile;

protected:
    ~cFloorPatternChange() override;
    void* FindInterface(uint32_t iid) override;

private:
    cJBAutoRefCount<cIQVStringPool> mPool;
};

class cFloorElevationChange : public cWorldDBMessageData {
public:
    cFloorElevationChange(float elevation, const cVertex& vertex) : elevation(elevation), vertex(vertex) {}

    float elevation;
    cVertex vertex;

protected:
    void* FindInterface(uint32_t iid) override;
};

class cFloorVisibilityChange : public cWorldDBMessageData {
public:
    explicit cFloorVisibilityChange(const cFloorTile& floorTile) : floorTile(floorTile) {}

    cFloorTile floorTile;

protected:
    void* FindInterface(uint32_t iid) override;
};

class cTerrainElevationChange : public cWorldDBMessageData {
public:
    cTerrainElevationChange(int32_t x, int32_t y, float elevation) : x(x), y(y), elevation(elevation) {}

    int32_t x;
    int32_t y;
    float elevation;

protected:
    void* FindInterface(uint32_t iid) override;
};

// A vertex rectangle, both ends inclusive.
class cTerrainRectElevationChange : public cWorldDBMessageData {
public:
    cTerrainRectElevationChange(int32_t x0, int32_t y0, int32_t x1, int32_t y1) : x0(x0), y0(y0), x1(x1), y1(y1) {}

    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;

protected:
    void* FindInterface(uint32_t iid) override;
};

class cAwningUpdateData : public cWorldDBMessageData {
public:
    explicit cAwningUpdateData(const std::vector<cTile>& tiles) : tiles(tiles) {}

    std::vector<cTile> tiles;

protected:
    void* FindInterface(uint32_t iid) override;
};

// A support placed or removed: source 1 an object, 2 a roof; the floor tile
// one level above the support (sections 15); value -1 when removed or for a
// roof, else the supporting object's 16-bit value, widened.
class cSupportChanged : public cWorldDBMessageData {
public:
    cSupportChanged(bool removed, int32_t source, const cFloorTile& floorTile, int32_t value)
        : removed(removed ? 1 : 0), source(source), floorTile(floorTile), value(value)
    {
    }

    int32_t removed;
    int32_t source;
    cFloorTile floorTile;
    int32_t value;

protected:
    void* FindInterface(uint32_t iid) override;
};

// ---- Sending -----------------------------------------------------------------------------------

// How a message goes out.
enum class eWorldMessageDelivery { kSend, kPost };

// One standard message carrying a record (or none): made once, then sent
// or posted under one type after another, and let go with the object.
class cWorldChangeMessage {
public:
    // The record may be null; the message holds a reference to it.
    cWorldChangeMessage(cIYXMessageServer2* server, cWorldDBMessageData* record);
    ~cWorldChangeMessage();
    cWorldChangeMessage(const cWorldChangeMessage&) = delete;
    cWorldChangeMessage& operator=(const cWorldChangeMessage&) = delete;

    // Gives the message the type and delivers it; nothing without a server.
    void Deliver(uint32_t type, eWorldMessageDelivery delivery = eWorldMessageDelivery::kSend);

private:
    cIYXMessageServer2* mServer;
    cIYXUnknown* mMessage = nullptr;
};

} // namespace nQVWorld
