#pragma once

// The resource key: the address of every resource record of the game. The
// base library formats keys as text, so the plain value lives here, below
// the resource manager that gives it its meaning.

#include <cstdint>

struct cYXPersistResourceKey {
    uint32_t mType = 0;
    uint32_t mGroup = 0;
    uint32_t mInstance = 0;
    // The high word of the instance; 0 for most resources.
    uint32_t mInstanceHigh = 0;

    cYXPersistResourceKey() = default;
    cYXPersistResourceKey(uint32_t type, uint32_t group, uint32_t instance, uint32_t instanceHigh = 0)
        : mType(type), mGroup(group), mInstance(instance), mInstanceHigh(instanceHigh)
    {
    }

    bool operator==(const cYXPersistResourceKey& other) const
    {
        return mType == other.mType && mGroup == other.mGroup && mInstance == other.mInstance &&
               mInstanceHigh == other.mInstanceHigh;
    }
    bool operator!=(const cYXPersistResourceKey& other) const { return !(*this == other); }

    // Type, then group, then the instance as one 64-bit number (high word
    // first), all unsigned.
    bool operator<(const cYXPersistResourceKey& other) const
    {
        if (mType != other.mType) {
            return mType < other.mType;
        }
        if (mGroup != other.mGroup) {
            return mGroup < other.mGroup;
        }
        if (mInstanceHigh != other.mInstanceHigh) {
            return mInstanceHigh < other.mInstanceHigh;
        }
        return mInstance < other.mInstance;
    }
};
