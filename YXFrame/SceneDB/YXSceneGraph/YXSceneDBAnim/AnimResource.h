#pragma once

// The editable animation resource: a scene-graph resource holding the
// animation's targets, its event channel and the numbers the runtime plays
// it by (duration, locomotion values, heading offset, scales), and the links
// by which the animation system's cache chains its resources.

#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimResourceInterfaces.h"

#include <vector>

namespace nYXSceneDBAnim {

constexpr uint32_t kCLSID_cAnimResource = 0xfb00791d;

// The locomotion kind k of a record of version v, in the numbering of the
// present version: the old kinds 11 to 29 became 100 to 118, those from 30
// became 200 and more, and a kind 2 of version 25 or less ends as 270.
uint32_t ConvertLocoKind(uint32_t kind, uint32_t version);

class cAnimResource : public nYXSceneGraph::cSGResource, public virtual cIAnimResource {
public:
    cAnimResource() = default;
    cAnimResource(const cAnimResource&) = delete;
    cAnimResource& operator=(const cAnimResource&) = delete;
    ~cAnimResource() override;

    bool QueryInterface(uint32_t iid, void** out) override;
    uint32_t AddRef() override { return cSGResource::AddRef(); }
    uint32_t Release() override { return cSGResource::Release(); }
    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override;
    void WriteTo(cIYXPersistWriter& writer) override;
    const char* NameSuffix() override { return "_anim"; }
    const char* TypeTag() override { return "5an"; }

    void SetSkeletonName(const char* name) override { mSkeletonName.FromChar(name ? name : ""); }
    void SetProperties(const char* text) override { mProperties.FromChar(text ? text : ""); }
    void SetProperty(const char* name, const char* value) override;
    void SetDuration(float value) override { mDuration = value; }
    void SetHeadingOffset(float value) override { mHeadingOffset = value; }
    void SetLocoKind(uint32_t value) override { mLocoKind = value; }
    void SetStride(float value) override { mStride = value; }
    void SetCyclePhase(float value) override { mCyclePhase = value; }
    void SetTransitionKey(float value) override { mTransitionKey = value; }
    void SetExtraFloat(float value) override { mExtraFloat = value; }
    void SetGroundSpeed(float value) override { mGroundSpeed = value; }
    void SetTurnAngle(float value) override { mTurnAngle = value; }
    void SetScale(float value) override { mScale = value; }
    void SetRootMotionScale(float value) override { mRootMotionScale = value; }
    void SetExtraMode(uint32_t value) override { mExtraMode = value; }
    void SetEventChannel(cIEventChannel* channel) override;
    cIEventChannel* GetEventChannel() override { return mEventChannel; }
    void AddTarget(cIAnimTarget* target) override;
    void RemoveTarget(int32_t index) override;
    cIAnimTarget* GetTarget(int32_t index) override { return mTargets[static_cast<size_t>(index)]; }
    cIAnimTarget* FindTargetOfKind(uint32_t kind, int32_t start) override;
    cIAnimTarget* FindSkeletalTarget(int32_t start) override;
    void SetFirstFlag(bool value) override { mFirstFlag = value; }
    void SetSecondFlag(bool value) override { mSecondFlag = value; }
    void RemoveExcludedChannels() override;
    void SetCacheNext(cIAnimResource* next) override { mCacheNext = next; }
    void SetCachePrev(cIAnimResource* previous) override { mCachePrev = previous; }
    void SetCacheState(bool cached, bool permanent) override;
    tAnimID GetAnimID() override;
    const char* GetSkeletonName() const override { return mSkeletonName.ToChar(); }
    const char* GetProperties() const override { return mProperties.ToChar(); }
    void GetProperty(const char* name, cIYXString& out) const override;
    float GetDuration() const override { return mDuration; }
    float GetHeadingOffset() const override { return mHeadingOffset; }
    uint32_t GetLocoKind() const override { return mLocoKind; }
    float GetStride() const override { return mStride; }
    float GetCyclePhase() const override { return mCyclePhase; }
    float GetTransitionKey() const override { return mTransitionKey; }
    float GetExtraFloat() const override { return mExtraFloat; }
    float GetSidePhase(bool side) const override;
    float GetGroundSpeed() const override { return mGroundSpeed; }
    float GetTurnAngle() const override { return mTurnAngle; }
    float GetScale() const override { return mScale; }
    float GetRootMotionScale() const override { return mRootMotionScale; }
    uint32_t GetExtraMode() const override { return mExtraMode; }
    const cIEventChannel* GetEventChannel() const override { return mEventChannel; }
    const cIAnimTarget* GetTarget(int32_t index) const override { return mTargets[static_cast<size_t>(index)]; }
    const cIAnimTarget* FindTargetOfKind(uint32_t kind, int32_t start) const override;
    const cIAnimTarget* FindSkeletalTarget(int32_t start) const override;
    int32_t IndexOfTarget(const cIAnimTarget* target) const override;
    int32_t NumTargets() const override { return static_cast<int32_t>(mTargets.size()); }
    int32_t CountTargetsOfKind(uint32_t kind) const override;
    int32_t CountSkeletalTargets() const override;
    bool GetFirstFlag() const override { return mFirstFlag; }
    bool GetSecondFlag() const override { return mSecondFlag; }
    bool HasIKTargetOfKind(int32_t kind) const override;
    uint32_t GetCacheSize() const override { return 50; }
    bool IsCached() const override { return (mCacheState & 3u) != 0; }
    bool IsInCache() const override { return (mCacheState & 1u) != 0; }
    bool IsInPermanentCache() const override { return (mCacheState & 2u) != 0; }
    cIAnimResource* GetCacheNext() const override { return mCacheNext; }
    cIAnimResource* GetCachePrev() const override { return mCachePrev; }

private:
    // The resource as the owner its parts point back to.
    cIYXPersistSerializableReferent* AsOwner();
    int32_t TargetIndexOfKind(uint32_t kind, int32_t start) const;
    int32_t SkeletalTargetIndex(int32_t start) const;

    uint32_t mCacheState = 0;
    cJBAutoRefCount<cIAnimResource> mCacheNext;
    cIAnimResource* mCachePrev = nullptr;
    cJBAutoRefCount<cIEventChannel> mEventChannel;
    cJBString mSkeletonName;
    cJBString mProperties;
    float mDuration = 0.0f;
    float mHeadingOffset = 0.0f;
    uint32_t mLocoKind = 0;
    float mStride = 0.0f;
    float mCyclePhase = 0.0f;
    float mTransitionKey = 0.0f;
    float mExtraFloat = 0.0f;
    float mGroundSpeed = 0.0f;
    float mTurnAngle = 0.0f;
    float mScale = 1.0f;
    float mRootMotionScale = -1.0f;
    uint32_t mExtraMode = 0;
    bool mFirstFlag = false;
    bool mSecondFlag = false;
    std::vector<cJBAutoRefCount<cIAnimTarget>> mTargets;
    bool mExclusionPending = true;
};

} // namespace nYXSceneDBAnim
