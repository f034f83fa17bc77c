#pragma once

// One edge of the room connectivity graph: a plain connection between
// neighbouring rooms, or an edge that a portal object (a door and the like)
// describes for one direction it can be passed in.

#include <cstdint>

struct cMarloObjectRoomConnectivityEdge {
    // Rooms as the portal gives them; node indexes once in the graph.
    int32_t from = 0;
    int32_t to = 0;
    // The portal object's id; 0 for a plain connection.
    int32_t portal = 0;
    // The id the graph passed when it asked the portal for its edges.
    int16_t owner = 0;
    // The portal parts on the two sides.
    int16_t fromPart = 0;
    int16_t toPart = 0;
    // Levels of the two sides plus 1.
    int16_t fromLevel = 1;
    int16_t toLevel = 1;
    // Routing-slot values of the two sides.
    int16_t fromSlot = 0;
    int16_t toSlot = 0;
    int16_t fromPart2 = 0;
    int16_t toPart2 = 0;
};
