#pragma once

// A containment slot of a game object: a place on the object that can hold
// another object, named by that object's id. The game object keeps its
// containment slots in order and the behaviour language reads the id held
// in slot i.

#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>

constexpr uint32_t kIID_cIQVObjectSlot = 0xfba4da4d;

class cIQVObjectSlot : public cIYXUnknown {
public:
    // The id of the object the slot holds; 0 when it is empty.
    virtual int16_t GetContainedId() = 0;
    virtual void SetContainedId(int16_t objectId) = 0;

protected:
    ~cIQVObjectSlot() = default;
};

JB_INTERFACE_ID(cIQVObjectSlot);
