#pragma once

// IK chains and IK targets as saved with an animation resource. Every name
// is kept with its name id; bone and target-object names keep their
// mirrored twins for mirrored playback.

#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimResourceInterfaces.h"

#include <vector>

namespace nYXSceneDBAnim {

constexpr uint32_t kCLSID_cIKChain = 0x7d55b13e;
constexpr uint32_t kCLSID_cIKTarget = 0xeb2a8e03;

class cIKTarget
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIIKTarget, kIID_cIYXUnknown, kIID_cIIKTarget, kIID_cIYXPersistSerializableReferent,
                                 kIID_cIYXPersistSerializable2>> {
public:
    cIKTarget() = default;
    cIKTarget(const cIKTarget&) = delete;
    cIKTarget& operator=(const cIKTarget&) = delete;

    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override;
    void WriteTo(cIYXPersistWriter& writer) override;
    cIYXPersistResource2* Resource() override;

    void SetOwner(cIIKChain* chain) override { mOwner = chain; }
    void SetKind(int32_t kind) override { mKind = kind; }
    void SetTargetObject(const char* name) override;
    void SetFirstOrientationChannel(const char* name) override;
    void SetSecondOrientationChannel(const char* name) override;
    void SetTranslationChannel(const char* name) override;
    void SetExtraChannel(const char* name) override;

    cIIKChain* GetOwner() const override { return mOwner; }
    int32_t GetKind() const override { return mKind; }
    const char* GetTargetObjectName() const override { return mTargetObject.ToChar(); }
    const char* GetTargetObjectMirroredName() const override { return mTargetObjectMirrored.ToChar(); }
    const char* GetFirstOrientationChannelName() const override { return mFirstOrientation.ToChar(); }
    const char* GetSecondOrientationChannelName() const override { return mSecondOrientation.ToChar(); }
    const char* GetTranslationChannelName() const override { return mTranslation.ToChar(); }
    const char* GetExtraChannelName() const override { return mExtra.ToChar(); }
    uint32_t GetTargetObjectId() const override { return mTargetObjectId; }
    uint32_t GetTargetObjectMirroredId() const override { return mTargetObjectMirroredId; }
    uint32_t GetFirstOrientationChannelId() const override { return mFirstOrientationId; }
    uint32_t GetSecondOrientationChannelId() const override { return mSecondOrientationId; }
    uint32_t GetTranslationChannelId() const override { return mTranslationId; }
    uint32_t GetExtraChannelId() const override { return mExtraId; }

    bool Drives(uint32_t channelId, uint32_t channelKind) const override;
    bool DrivesFreeTranslation(uint32_t channelId) const override;

private:
    cIIKChain* mOwner = nullptr;
    int32_t mKind = 0;
    cJBString mTargetObject;
    cJBString mTargetObjectMirrored;
    cJBString mFirstOrientation;
    cJBString mSecondOrientation;
    cJBString mTranslation;
    cJBString mExtra;
    uint32_t mTargetObjectId = 0;
    uint32_t mTargetObjectMirroredId = 0;
    uint32_t mFirstOrientationId = 0;
    uint32_t mSecondOrientationId = 0;
    uint32_t mTranslationId = 0;
    uint32_t mExtraId = 0;
};

class cIKChain
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIIKChain, kIID_cIYXUnknown, kIID_cIIKChain, kIID_cIYXPersistSerializableReferent,
                                 kIID_cIYXPersistSerializable2>> {
public:
    cIKChain() = default;
    cIKChain(const cIKChain&) = delete;
    cIKChain& operator=(const cIKChain&) = delete;
    ~cIKChain() override;

    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override;
    void WriteTo(cIYXPersistWriter& writer) override;
    cIYXPersistResource2* Resource() override;

    void SetOwner(cIYXPersistSerializableReferent* owner) override { mOwner = owner; }
    void SetFirstBone(const char* name) override;
    void SetSecondBone(const char* name) override;
    void SetThirdBone(const char* name) override;
    void SetPoleChannel(const char* name) override;
    void SetPoleObject(const char* name) override;
    void SetExtraChannel(const char* name) override;
    void SetFirstBoneId(uint32_t id) override;
    void SetFirstBoneMirroredId(uint32_t id) override;
    void SetSecondBoneId(uint32_t id) override;
    void SetThirdBoneId(uint32_t id) override;
    void SetSecondBoneMirroredId(uint32_t id) override;
    void SetThirdBoneMirroredId(uint32_t id) override;
    void SetStrategy(cIIKStrategy* strategy) override { mStrategy = strategy; }
    void AddTarget(cIIKTarget* target) override;
    void RemoveTarget(int32_t index) override;
    cIIKTarget* GetTarget(int32_t index) override { return mTargets[static_cast<size_t>(index)]; }
    cIYXPersistSerializableReferent* GetOwner() const override { return mOwner; }

    const char* GetFirstBoneName() const override { return mFirstBone.ToChar(); }
    const char* GetFirstBoneMirroredName() const override { return mFirstBoneMirrored.ToChar(); }
    const char* GetSecondBoneName() const override { return mSecondBone.ToChar(); }
    const char* GetSecondBoneMirroredName() const override { return mSecondBoneMirrored.ToChar(); }
    const char* GetThirdBoneName() const override { return mThirdBone.ToChar(); }
    const char* GetThirdBoneMirroredName() const override { return mThirdBoneMirrored.ToChar(); }
    const char* GetPoleChannelName() const override { return mPoleChannel.ToChar(); }
    const char* GetPoleObjectName() const override { return mPoleObject.ToChar(); }
    const char* GetExtraChannelName() const override { return mExtraChannel.ToChar(); }
    uint32_t GetFirstBoneId() const override { return mFirstBoneId; }
    uint32_t GetFirstBoneMirroredId() const override { return mFirstBoneMirroredId; }
    uint32_t GetSecondBoneId() const override { return mSecondBoneId; }
    uint32_t GetThirdBoneId() const override { return mThirdBoneId; }
    uint32_t GetSecondBoneMirroredId() const override { return mSecondBoneMirroredId; }
    uint32_t GetThirdBoneMirroredId() const override { return mThirdBoneMirroredId; }
    uint32_t GetPoleChannelId() const override { return mPoleChannelId; }
    uint32_t GetPoleObjectId() const override { return mPoleObjectId; }
    uint32_t GetPoleObjectMirroredId() const override { return mPoleObjectMirroredId; }
    uint32_t GetExtraChannelId() const override { return mExtraChannelId; }
    cIIKStrategy* GetStrategy() const override { return mStrategy; }

    const cIIKTarget* GetTarget(int32_t index) const override { return mTargets[static_cast<size_t>(index)]; }
    int32_t FindTarget(const cIIKTarget* target) const override;
    int32_t GetNumTargets() const override { return static_cast<int32_t>(mTargets.size()); }

    bool Drives(uint32_t channelId, uint32_t channelKind) const override;
    bool DrivesFreeTranslation(uint32_t channelId) const override;
    bool HasTargetOfKind(int32_t kind) const override;

private:
    // The read of the names, then of the ids, as the record holds them.
    void ReadChainNames(cIYXPersistReader& reader, uint32_t version);
    void ReadChainIds(cIYXPersistReader& reader, uint32_t version);

    cIYXPersistSerializableReferent* mOwner = nullptr;
    cJBAutoRefCount<cIIKStrategy> mStrategy;
    cJBString mFirstBone;
    cJBString mFirstBoneMirrored;
    cJBString mSecondBone;
    cJBString mSecondBoneMirrored;
    cJBString mThirdBone;
    cJBString mThirdBoneMirrored;
    cJBString mPoleChannel;
    cJBString mPoleObject;
    cJBString mExtraChannel;
    std::vector<cJBAutoRefCount<cIIKTarget>> mTargets;
    uint32_t mFirstBoneId = 0;
    uint32_t mFirstBoneMirroredId = 0;
    uint32_t mSecondBoneId = 0;
    uint32_t mThirdBoneId = 0;
    uint32_t mSecondBoneMirroredId = 0;
    uint32_t mThirdBoneMirroredId = 0;
    uint32_t mPoleChannelId = 0;
    uint32_t mPoleObjectId = 0;
    uint32_t mPoleObjectMirroredId = 0;
    uint32_t mExtraChannelId = 0;
};

} // namespace nYXSceneDBAnim
