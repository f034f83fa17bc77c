#pragma once

// What the behaviour resources ask of services built above them: the
// behaviour finder that turns a tree id into a tree, the behaviour-language
// describer, and the simulation system's cache of behaviour resources. Each
// face declares only the operations these resources call; the services
// themselves implement them.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResourceKey.h"

#include <cstdint>
#include <string>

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
    // The resource group that holds the tree of an id; the interpreter keys
    // its cache of tree results with it. 0 when the finder has no group.
    virtual uint32_t GetTreeGroup(int16_t /*id*/) { return 0; }
    // A text that names the tree of an id, for reports; empty by default.
    virtual void DescribeTree(int16_t /*id*/, std::string& out) { out.clear(); }
    // The name of the resource that holds the tree of an id; false when the
    // finder knows no source record for it.
    virtual bool GetTreeOrigin(int16_t /*id*/, std::string& out)
    {
        out.clear();
        return false;
    }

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

protected:
    ~cIQVMirlSystem() = default;
};

JB_INTERFACE_ID(cIQVMirlSystem);

// The simulation system, found once and kept; null, and looked for again,
// while there is none.
cIQVMirlSystem* QVSimulationSystem();
