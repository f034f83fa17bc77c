#pragma once

// What a channel needs of the animation resource that owns it: the resource
// walks its targets, a target its IK chains, and a chain is known by its
// first bone's name. The resource, target and chain classes answer these.

#include "YXFrame/Persist/YXPersistStream.h"

#include <cstdint>

namespace nYXSceneDBAnim {

constexpr uint32_t kIID_cIAnimResource = 0x7b007916;
constexpr uint32_t kIID_cIAnimTarget = 0xa9de45ae;
constexpr uint32_t kIID_cIIKChain = 0x1d55b138;

class cIIKChain : public cIYXPersistSerializableReferent {
public:
    // The name by which the chain is known.
    virtual const char* GetFirstBoneName() const = 0;

protected:
    ~cIIKChain() = default;
};

class cIAnimTarget : public cIYXPersistSerializableReferent {
public:
    // Not counted.
    virtual cIIKChain* GetIKChain(int32_t index) const = 0;
    virtual int32_t NumIKChains() const = 0;

protected:
    ~cIAnimTarget() = default;
};

class cIAnimResource : public cIYXUnknown {
public:
    // Not counted.
    virtual cIAnimTarget* GetTarget(int32_t index) const = 0;
    virtual int32_t NumTargets() const = 0;

protected:
    ~cIAnimResource() = default;
};

} // namespace nYXSceneDBAnim
