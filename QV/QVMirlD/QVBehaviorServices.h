#pragma once

// What the behaviour resources ask of services built above them: the
// behaviour finder that turns a tree id into a tree, the behaviour-language
// describer, and the simulation system's cache of behaviour resources. Each
// face declares only the operations these resources call; the services
// themselves implement them.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>

class cIQVBehaviorTree;
class cIQVBehaviorNode;

constexpr uint32_t kIID_cIQVBehavior = 0x7b269499;
constexpr uint32_t kIID_cIMarloLanguage = 0xdb241994;
constexpr uint32_t kServiceID_cIQVMirlSystem = 0xdae3783f;
constexpr uint32_t kIID_cIQVMirlSystem = 0xdae3783e;

// The behaviour finder of one object kind.
class cIQVBehavior : public cIYXUnknown {
public:
    // The tree with that id from the three object files, or null; the caller
    // receives no reference (the resource cache holds the tree).
    virtual cIQVBehaviorTree* FindTree(int16_t id) = 0;

protected:
    ~cIQVBehavior() = default;
};

JB_INTERFACE_ID(cIQVBehavior);

// The behaviour-language describer.
class cIMarloLanguage : public cIYXUnknown {
public:
    // True when the primitive node, as its operands stand, never takes its
    // false exit.
    virtual bool PrimitiveHasTrueExitOnly(cIQVBehaviorNode* node) = 0;

protected:
    ~cIMarloLanguage() = default;
};

JB_INTERFACE_ID(cIMarloLanguage);

// The simulation system.
class cIQVMirlSystem : public cIYXUnknown {
public:
    // A behaviour resource (tree, constants or tree table) by key from the
    // system's cache, loaded into it on a miss; false when there is none.
    virtual bool GetBehaviorResource(const cYXPersistResourceKey& key, uint32_t iid, void** out) = 0;
    // The autonomy tuning values 1000 to 1005 (low, moderate and high
    // attenuation, then the same for visitors) as the bits of 32-bit floats;
    // for any other id out becomes 0 and the answer is false.
    virtual bool GetTuningValue(int32_t id, int32_t* out) = 0;

protected:
    ~cIQVMirlSystem() = default;
};

JB_INTERFACE_ID(cIQVMirlSystem);

// The simulation system, found once and kept; null, and looked for again,
// while there is none.
cIQVMirlSystem* QVSimulationSystem();
