#pragma once

// A headless run of game objects: objects made from the object definitions
// and behaviour trees of one package, run tick by tick against a simulator
// double with a manual clock, and written out as text in a fixed order, so
// that the same package, objects and seed always give the same bytes.

#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nQVHarness {

// One object to make: the GUID of its definition in the package and the
// tree it starts with.
struct sHarnessObject {
    uint32_t guid = 0;
    int16_t startTree = 0;
};

struct sHarnessInput {
    // Holds the definitions ('OBJD') and the trees ('BHAV', instance = tree
    // id); not changed by the run.
    cIYXPersistDBSegment* package = nullptr;
    // Made in this order and given ids 1, 2, ...
    std::vector<sHarnessObject> objects;
    // Seeds the simulator double's number source.
    uint32_t seed = 0;
    int32_t ticks = 0;
};

// Makes the objects, runs every object once per tick in ascending id order
// and answers the dump: per object its id, temps, non-zero data words,
// attributes, pending error and stack report; then the non-zero globals and
// the types of the messages sent during the run. An object whose GUID the
// package lacks is listed as missing and not run.
std::string RunHarness(const sHarnessInput& input);

} // namespace nQVHarness
