#pragma once

// The room connectivity graph of a lot: which rooms a person can reach from
// a room, through open connections between neighbouring rooms and through
// the portal objects that let the person pass. Built when live mode begins;
// queries mark nodes with a stamp, so none needs clearing.

#include "QV/QVMirlD/QVRoomConnectivityEdge.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

class cMarloObjectModule;
class cQVObject;

namespace nQVWorld {
class cIPartitionManager;
}

constexpr uint32_t kIID_cIMarloObjectRoomConnectivityGraph = 0x9b3648fa;

struct cMarloObjectRoomConnectivityNode {
    std::vector<cMarloObjectRoomConnectivityEdge> edges;
    int16_t room = 0;
    uint32_t visited = 0;
    uint32_t queued = 0;
};

class cIMarloObjectRoomConnectivityGraph : public cIYXUnknown {
public:
    // Every room reachable from the room for the asker, the room included;
    // false with an empty set for room -1 or a room not in the graph.
    virtual bool GetReachableRooms(cQVObject* asker, int16_t room, std::unordered_set<int16_t>& out) = 0;

protected:
    ~cIMarloObjectRoomConnectivityGraph() = default;
};

JB_INTERFACE_ID(cIMarloObjectRoomConnectivityGraph);

class cMarloObjectRoomConnectivityGraph
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIMarloObjectRoomConnectivityGraph, kIID_cIYXUnknown,
                                                kIID_cIMarloObjectRoomConnectivityGraph>> {
public:
    // The module is not counted: it owns the graph.
    explicit cMarloObjectRoomConnectivityGraph(cMarloObjectModule* module) : mModule(module) {}

    bool GetReachableRooms(cQVObject* asker, int16_t room, std::unordered_set<int16_t>& out) override;
    void Clear();
    void Build();

    const std::vector<cMarloObjectRoomConnectivityNode>& GetNodes() const { return mNodes; }
    // Sets the query stamp, so that its wrapping can be reached.
    void SetQueryCounter(uint32_t counter) { mQueryCounter = counter; }

protected:
    // The lot's partition manager, from the world database.
    virtual nQVWorld::cIPartitionManager* PartitionManager();

private:
    // The node index of the room; -1 when the graph does not hold it.
    int32_t NodeOf(int32_t room) const;
    bool PortalPasses(cQVObject* asker, const cMarloObjectRoomConnectivityEdge& edge,
                      const cMarloObjectRoomConnectivityNode& from, const cMarloObjectRoomConnectivityNode& to);

    std::vector<cMarloObjectRoomConnectivityNode> mNodes;
    std::map<int16_t, int32_t> mRoomIndex;
    // Unsigned, so that it wraps without overflow.
    uint32_t mQueryCounter = 0;
    cMarloObjectModule* mModule;
};
