#pragma once

// What the behaviour trees ask of services built above them: the behaviour
// finder that turns a tree id into a tree, and the behaviour-language
// describer. Each face declares only the operations the trees call; the
// services themselves implement them.

#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>

class cIQVBehaviorTree;
class cIQVBehaviorNode;

constexpr uint32_t kIID_cIQVBehavior = 0x7b269499;
constexpr uint32_t kIID_cIMarloLanguage = 0xdb241994;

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
