#pragma once

// The editable animation's parts: IK chains and their targets, animation
// targets (a skeleton, face morphs, an object) with their shared channels and
// chains, and the animation resource that holds the targets and the event
// channel. Owner links run back up (target to chain, chain and channel to
// animation target, animation target and event channel to resource) as plain
// pointers; each part's Resource() asks its owner.
//
// Indexes are int32 and not checked: callers stay below the counts. The
// const overloads are the read-only twins of the others.

#include "YXFrame/Persist/YXPersistStream.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/EventKeys.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannel.h"
#include "YXFrame/SceneDB/YXSceneGraph/source/SGResource.h"

#include <cstdint>

namespace nYXSceneDBAnim {

constexpr uint32_t kIID_cIAnimResource = 0x7b007916;
constexpr uint32_t kIID_cIAnimTarget = 0xa9de45ae;
constexpr uint32_t kIID_cIIKChain = 0x1d55b138;
constexpr uint32_t kIID_cIIKTarget = 0xeb2a8dfb;
constexpr uint32_t kIID_cIIKStrategy = 0xc8ee76bf;

// The weight channel kinds of chains and IK targets.
constexpr uint32_t kChannelKindIKChainWeight = 0xe9c7f1ad;
constexpr uint32_t kChannelKindIKTargetWeight = 0xe9c7f1a6;

// An IK solver. Chains keep theirs as a stored object.
class cIIKStrategy : public cIYXPersistSerializable2 {
protected:
    ~cIIKStrategy() = default;
};

class cIIKChain;

// The goal a chain's limb reaches for: channels or an object. Kind 0 takes
// the goal from the translation channel; kind 1 is an object goal.
class cIIKTarget : public cIYXPersistSerializableReferent {
public:
    // Not counted.
    virtual void SetOwner(cIIKChain* chain) = 0;
    virtual void SetKind(int32_t kind) = 0;
    // Sets the name, its mirrored name and both ids.
    virtual void SetTargetObject(const char* name) = 0;
    // Each sets the name and its id.
    virtual void SetFirstOrientationChannel(const char* name) = 0;
    virtual void SetSecondOrientationChannel(const char* name) = 0;
    virtual void SetTranslationChannel(const char* name) = 0;
    virtual void SetExtraChannel(const char* name) = 0;

    virtual cIIKChain* GetOwner() const = 0;
    virtual int32_t GetKind() const = 0;
    virtual const char* GetTargetObjectName() const = 0;
    virtual const char* GetTargetObjectMirroredName() const = 0;
    virtual const char* GetFirstOrientationChannelName() const = 0;
    virtual const char* GetSecondOrientationChannelName() const = 0;
    virtual const char* GetTranslationChannelName() const = 0;
    virtual const char* GetExtraChannelName() const = 0;
    virtual uint32_t GetTargetObjectId() const = 0;
    virtual uint32_t GetTargetObjectMirroredId() const = 0;
    virtual uint32_t GetFirstOrientationChannelId() const = 0;
    virtual uint32_t GetSecondOrientationChannelId() const = 0;
    virtual uint32_t GetTranslationChannelId() const = 0;
    virtual uint32_t GetExtraChannelId() const = 0;

    // Whether the channel of that name id and kind is one of the target's.
    virtual bool Drives(uint32_t channelId, uint32_t channelKind) const = 0;
    // Whether the target takes its goal from that translation channel.
    virtual bool DrivesFreeTranslation(uint32_t channelId) const = 0;

protected:
    ~cIIKTarget() = default;
};

// A limb the IK bends: its bones (the first bone's id names the chain), the
// solver, the pole (a translation channel and the bone it refers to), a
// weight channel and the targets.
class cIIKChain : public cIYXPersistSerializableReferent {
public:
    // Not counted: the animation target's referent view.
    virtual void SetOwner(cIYXPersistSerializableReferent* owner) = 0;
    // Each sets the name, its mirrored name and both ids.
    virtual void SetFirstBone(const char* name) = 0;
    virtual void SetSecondBone(const char* name) = 0;
    virtual void SetThirdBone(const char* name) = 0;
    // Name and id.
    virtual void SetPoleChannel(const char* name) = 0;
    // Name, id and the mirrored id.
    virtual void SetPoleObject(const char* name) = 0;
    // Name and id.
    virtual void SetExtraChannel(const char* name) = 0;
    // Each stores the id and makes the matching name the id's four bytes in
    // memory order.
    virtual void SetFirstBoneId(uint32_t id) = 0;
    virtual void SetFirstBoneMirroredId(uint32_t id) = 0;
    virtual void SetSecondBoneId(uint32_t id) = 0;
    virtual void SetThirdBoneId(uint32_t id) = 0;
    virtual void SetSecondBoneMirroredId(uint32_t id) = 0;
    virtual void SetThirdBoneMirroredId(uint32_t id) = 0;
    virtual void SetStrategy(cIIKStrategy* strategy) = 0;
    // Appends (counted), then makes the chain the target's owner.
    virtual void AddTarget(cIIKTarget* target) = 0;
    // Clears the target's owner, then drops it.
    virtual void RemoveTarget(int32_t index) = 0;
    virtual cIIKTarget* GetTarget(int32_t index) = 0;
    virtual cIYXPersistSerializableReferent* GetOwner() const = 0;

    virtual const char* GetFirstBoneName() const = 0;
    virtual const char* GetFirstBoneMirroredName() const = 0;
    virtual const char* GetSecondBoneName() const = 0;
    virtual const char* GetSecondBoneMirroredName() const = 0;
    virtual const char* GetThirdBoneName() const = 0;
    virtual const char* GetThirdBoneMirroredName() const = 0;
    virtual const char* GetPoleChannelName() const = 0;
    virtual const char* GetPoleObjectName() const = 0;
    virtual const char* GetExtraChannelName() const = 0;
    virtual uint32_t GetFirstBoneId() const = 0;
    virtual uint32_t GetFirstBoneMirroredId() const = 0;
    virtual uint32_t GetSecondBoneId() const = 0;
    virtual uint32_t GetThirdBoneId() const = 0;
    virtual uint32_t GetSecondBoneMirroredId() const = 0;
    virtual uint32_t GetThirdBoneMirroredId() const = 0;
    virtual uint32_t GetPoleChannelId() const = 0;
    virtual uint32_t GetPoleObjectId() const = 0;
    virtual uint32_t GetPoleObjectMirroredId() const = 0;
    virtual uint32_t GetExtraChannelId() const = 0;
    virtual cIIKStrategy* GetStrategy() const = 0;

    virtual const cIIKTarget* GetTarget(int32_t index) const = 0;
    virtual int32_t FindTarget(const cIIKTarget* target) const = 0;
    virtual int32_t GetNumTargets() const = 0;

    // The chain's own pole and weight channels first, then its targets.
    virtual bool Drives(uint32_t channelId, uint32_t channelKind) const = 0;
    virtual bool DrivesFreeTranslation(uint32_t channelId) const = 0;
    virtual bool HasTargetOfKind(int32_t kind) const = 0;

protected:
    ~cIIKChain() = default;
};

// One animated thing: the shared channels that drive it and the IK chains
// set up on it. Kinds 1 to 6 are skeletons; kind 7 holds morph weights.
class cIAnimTarget : public cIYXPersistSerializableReferent {
public:
    // Not counted: the resource's referent view.
    virtual void SetOwner(cIYXPersistSerializableReferent* owner) = 0;
    virtual void SetName(const char* name) = 0;
    virtual void SetKind(uint32_t kind) = 0;
    // Appends (counted), then makes the target the channel's owner.
    virtual void AddChannel(cISharedChannel* channel) = 0;
    // Clears the channel's owner, then drops it.
    virtual void RemoveChannel(int32_t index) = 0;
    virtual cISharedChannel* GetChannel(int32_t index) = 0;
    // By name without regard to case, and kind.
    virtual cISharedChannel* FindChannel(const char* name, uint32_t kind) = 0;
    virtual cISharedChannel* FindChannelById(uint32_t nameId, uint32_t kind) = 0;
    virtual void AddIKChain(cIIKChain* chain) = 0;
    virtual void RemoveIKChain(int32_t index) = 0;
    virtual cIIKChain* GetIKChain(int32_t index) = 0;
    // By first bone name without regard to case.
    virtual cIIKChain* FindIKChain(const char* name) = 0;
    virtual cIIKChain* FindIKChainById(uint32_t id) = 0;
    virtual cIYXPersistSerializableReferent* GetOwner() const = 0;
    virtual const char* GetName() const = 0;
    virtual uint32_t GetKind() const = 0;
    virtual bool IsSkeletal() const = 0;
    virtual const cISharedChannel* GetChannel(int32_t index) const = 0;
    virtual const cISharedChannel* FindChannel(const char* name, uint32_t kind) const = 0;
    virtual const cISharedChannel* FindChannelById(uint32_t nameId, uint32_t kind) const = 0;
    virtual int32_t IndexOfChannel(const cISharedChannel* channel) const = 0;
    virtual int32_t NumChannels() const = 0;
    // False when an IK chain of the target drives the channel.
    virtual bool IsChannelFree(int32_t index) const = 0;
    // True when an IK chain takes its goal from the channel as a translation.
    virtual bool IsChannelFreeTranslation(int32_t index) const = 0;
    virtual bool HasIKTargetOfKind(int32_t kind) const = 0;
    virtual const cIIKChain* GetIKChain(int32_t index) const = 0;
    virtual const cIIKChain* FindIKChain(const char* name) const = 0;
    virtual const cIIKChain* FindIKChainById(uint32_t id) const = 0;
    virtual int32_t IndexOfIKChain(const cIIKChain* chain) const = 0;
    virtual int32_t NumIKChains() const = 0;

protected:
    ~cIAnimTarget() = default;
};

typedef uint64_t tAnimID;

// The editable animation: a scene-graph resource holding targets, an event
// channel and the numbers the runtime plays it by.
class cIAnimResource : public virtual nYXSceneGraph::cISGResource {
public:
    virtual void SetSkeletonName(const char* name) = 0;
    // Null empties the properties.
    virtual void SetProperties(const char* text) = 0;
    virtual void SetProperty(const char* name, const char* value) = 0;
    virtual void SetDuration(float value) = 0;
    virtual void SetHeadingOffset(float value) = 0;
    virtual void SetLocoKind(uint32_t value) = 0;
    virtual void SetStride(float value) = 0;
    virtual void SetCyclePhase(float value) = 0;
    virtual void SetTransitionKey(float value) = 0;
    virtual void SetExtraFloat(float value) = 0;
    virtual void SetGroundSpeed(float value) = 0;
    virtual void SetTurnAngle(float value) = 0;
    virtual void SetScale(float value) = 0;
    virtual void SetRootMotionScale(float value) = 0;
    virtual void SetExtraMode(uint32_t value) = 0;
    // The old channel's owner is cleared, the new one's set to this resource.
    virtual void SetEventChannel(cIEventChannel* channel) = 0;
    virtual cIEventChannel* GetEventChannel() = 0;
    // Appends (counted), then makes the resource the target's owner.
    virtual void AddTarget(cIAnimTarget* target) = 0;
    virtual void RemoveTarget(int32_t index) = 0;
    virtual cIAnimTarget* GetTarget(int32_t index) = 0;
    virtual cIAnimTarget* FindTargetOfKind(uint32_t kind, int32_t start) = 0;
    virtual cIAnimTarget* FindSkeletalTarget(int32_t start) = 0;
    virtual void SetFirstFlag(bool value) = 0;
    virtual void SetSecondFlag(bool value) = 0;
    // Removes the channels of excluded bones and morphs, once.
    virtual void RemoveExcludedChannels() = 0;
    virtual void SetCacheNext(cIAnimResource* next) = 0;
    virtual void SetCachePrev(cIAnimResource* previous) = 0;
    virtual void SetCacheState(bool cached, bool permanent) = 0;
    // The key's instance word (low) and high instance word (high).
    virtual tAnimID GetAnimID() = 0;
    virtual const char* GetSkeletonName() const = 0;
    virtual const char* GetProperties() const = 0;
    virtual void GetProperty(const char* name, cIYXString& out) const = 0;
    virtual float GetDuration() const = 0;
    virtual float GetHeadingOffset() const = 0;
    virtual uint32_t GetLocoKind() const = 0;
    virtual float GetStride() const = 0;
    virtual float GetCyclePhase() const = 0;
    virtual float GetTransitionKey() const = 0;
    virtual float GetExtraFloat() const = 0;
    // The cycle phase seen from the side asked: the phase itself or half a
    // cycle on, by the turn angle's sector.
    virtual float GetSidePhase(bool side) const = 0;
    virtual float GetGroundSpeed() const = 0;
    virtual float GetTurnAngle() const = 0;
    virtual float GetScale() const = 0;
    virtual float GetRootMotionScale() const = 0;
    virtual uint32_t GetExtraMode() const = 0;
    virtual const cIEventChannel* GetEventChannel() const = 0;
    virtual const cIAnimTarget* GetTarget(int32_t index) const = 0;
    virtual const cIAnimTarget* FindTargetOfKind(uint32_t kind, int32_t start) const = 0;
    virtual const cIAnimTarget* FindSkeletalTarget(int32_t start) const = 0;
    virtual int32_t IndexOfTarget(const cIAnimTarget* target) const = 0;
    virtual int32_t NumTargets() const = 0;
    virtual int32_t CountTargetsOfKind(uint32_t kind) const = 0;
    virtual int32_t CountSkeletalTargets() const = 0;
    virtual bool GetFirstFlag() const = 0;
    virtual bool GetSecondFlag() const = 0;
    virtual bool HasIKTargetOfKind(int32_t kind) const = 0;
    // The weight, in kilobytes, the cache counts for an editable resource.
    virtual uint32_t GetCacheSize() const = 0;
    virtual bool IsCached() const = 0;
    virtual bool IsInCache() const = 0;
    virtual bool IsInPermanentCache() const = 0;
    virtual cIAnimResource* GetCacheNext() const = 0;
    virtual cIAnimResource* GetCachePrev() const = 0;

protected:
    ~cIAnimResource() = default;
};

} // namespace nYXSceneDBAnim
