#include "QV/QVMirlD/QVRoomConnectivityGraph.h"

#include "QV/QVMirlD/QVObject.h"
#include "QV/QVMirlD/QVObjectFunctionTable.h"
#include "QV/QVMirlD/QVObjectModule.h"
#include "QV/QVWorld/WorldDBInterface.h"
#include "QV/QVWorld/WorldManagers.h"

#include <deque>
#include <set>

namespace {

constexpr int32_t kRoomPartitionKind = 2;
constexpr int32_t kRoomPortalFunction = 15;
constexpr int32_t kRoomNoPortalFunction = 26;
constexpr int32_t kRoomPortalField = 29;
constexpr int32_t kRoomDoorFlagsField = 22;
constexpr int16_t kRoomDoorAsksFlag = 4;

cIMarloObjectFunctionTable* RoomFunctions(cQVObject* object)
{
    cIQVObjectSelector* const kind = object ? object->GetObjectSelector() : nullptr;
    return kind ? kind->GetFunctionTable() : nullptr;
}

} // namespace

nQVWorld::cIPartitionManager* cMarloObjectRoomConnectivityGraph::PartitionManager()
{
    nQVWorld::cIWorldDB* const world = nQVWorld::WorldDB();
    return world ? world->GetPartitionManager() : nullptr;
}

void cMarloObjectRoomConnectivityGraph::Clear()
{
    mNodes.clear();
    mRoomIndex.clear();
}

int32_t cMarloObjectRoomConnectivityGraph::NodeOf(int32_t room) const
{
    const auto found = mRoomIndex.find(static_cast<int16_t>(room));
    return room >= -32768 && room <= 32767 && found != mRoomIndex.end() ? found->second : -1;
}

void cMarloObjectRoomConnectivityGraph::Build()
{
    Clear();
    nQVWorld::cIPartitionManager* const partitions = PartitionManager();
    std::set<int16_t> rooms;
    if (partitions) {
        partitions->GetPartitionsOfKind(kRoomPartitionKind, rooms);
    }
    rooms.insert(0);
    mNodes.resize(rooms.size());
    int32_t index = 0;
    for (const int16_t room : rooms) {
        mNodes[static_cast<size_t>(index)].room = room;
        mRoomIndex[room] = index++;
    }

    // A neighbour the graph does not hold is left out: entering it as node
    // 0 would join the room to room 0 and all that room 0 reaches.
    for (const int16_t room : rooms) {
        if (room == -1 || !partitions) {
            continue;
        }
        std::set<int16_t> neighbors;
        partitions->GetNeighborRooms(room, neighbors);
        for (const int16_t neighbor : neighbors) {
            const int32_t target = NodeOf(neighbor);
            if (neighbor == -1 || target < 0) {
                continue;
            }
            cMarloObjectRoomConnectivityEdge edge;
            edge.from = NodeOf(room);
            edge.to = target;
            mNodes[static_cast<size_t>(edge.from)].edges.push_back(edge);
        }
    }

    if (!mModule) {
        return;
    }
    const std::unordered_set<cQVObject*> portals = mModule->GetObjectsWithFunction(kRoomPortalFunction);
    for (cQVObject* const portal : portals) {
        cIMarloObjectFunctionTable* const functions = RoomFunctions(portal);
        if (portal->GetObjectData(kRoomPortalField) == -1 ||
            (functions && functions->GetTreeB(kRoomNoPortalFunction) != 0)) {
            continue;
        }
        std::vector<cMarloObjectRoomConnectivityEdge> edges;
        portal->GetPortalEdges(portal->GetObjectID(), edges);
        for (cMarloObjectRoomConnectivityEdge edge : edges) {
            const int32_t from = NodeOf(edge.from);
            const int32_t to = NodeOf(edge.to);
            if (from < 0 || to < 0) {
                continue;
            }
            edge.from = from;
            edge.to = to;
            mNodes[static_cast<size_t>(from)].edges.push_back(edge);
        }
    }
}

bool cMarloObjectRoomConnectivityGraph::PortalPasses(cQVObject* asker, const cMarloObjectRoomConnectivityEdge& edge,
                                                     const cMarloObjectRoomConnectivityNode& from,
                                                     const cMarloObjectRoomConnectivityNode& to)
{
    cQVObject* const portal = mModule ? mModule->GetObject(edge.portal) : nullptr;
    if (!portal) {
        return false;
    }
    if ((portal->GetObjectData(kRoomDoorFlagsField) & kRoomDoorAsksFlag) == 0) {
        return true;
    }
    cQVObject* const part = mModule->GetObject(edge.fromPart);
    cIMarloObjectFunctionTable* const functions = RoomFunctions(part);
    if (!part || !asker || !functions) {
        return false;
    }
    const int16_t params[9] = {from.room,       to.room,        edge.fromLevel, edge.toLevel, edge.fromPart2,
                               edge.toPart2,    edge.fromSlot,  edge.toSlot,    1};
    return asker->RunCheckTree(part, functions->GetTreeA(kRoomPortalFunction), params);
}

bool cMarloObjectRoomConnectivityGraph::GetReachableRooms(cQVObject* asker, int16_t room,
                                                          std::unordered_set<int16_t>& out)
{
    out.clear();
    const int32_t start = room == -1 ? -1 : NodeOf(room);
    if (start < 0) {
        return false;
    }
    // A new stamp; when the counter wraps every node's stamps start over,
    // and 0, which every node then holds, is not used as a stamp.
    ++mQueryCounter;
    if (mQueryCounter == 0) {
        for (cMarloObjectRoomConnectivityNode& node : mNodes) {
            node.visited = 0;
            node.queued = 0;
        }
        mQueryCounter = 1;
    }
    const uint32_t stamp = mQueryCounter;

    std::deque<int32_t> queue{start};
    while (!queue.empty()) {
        cMarloObjectRoomConnectivityNode& node = mNodes[static_cast<size_t>(queue.front())];
        queue.pop_front();
        if (node.visited == stamp) {
            continue;
        }
        node.visited = stamp;
        node.queued = stamp;
        out.insert(node.room);
        for (auto edge = node.edges.rbegin(); edge != node.edges.rend(); ++edge) {
            cMarloObjectRoomConnectivityNode& target = mNodes[static_cast<size_t>(edge->to)];
            if (target.queued == stamp) {
                continue;
            }
            if (edge->portal != 0 && !PortalPasses(asker, *edge, node, target)) {
                continue;
            }
            target.queued = stamp;
            queue.push_back(edge->to);
        }
    }
    return true;
}
