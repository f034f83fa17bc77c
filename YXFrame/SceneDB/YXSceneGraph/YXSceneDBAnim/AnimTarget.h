#pragma once

// An animation target: the shared channels that drive one skeleton, set of
// face morphs or object, and the IK chains set up on it, under the target's
// name and kind.

#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimResourceInterfaces.h"

#include <vector>

namespace nYXSceneDBAnim {

constexpr uint32_t kCLSID_cAnimTarget = 0xa9de45ba;

class cAnimTarget
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIAnimTarget, kIID_cIYXUnknown, kIID_cIYXPersistSerializable2, kIID_cIAnimTarget,
                                 kIID_cIYXPersistSerializableReferent>> {
public:
    cAnimTarget() = default;
    cAnimTarget(const cAnimTarget&) = delete;
    cAnimTarget& operator=(const cAnimTarget&) = delete;
    ~cAnimTarget() override;

    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override;
    void WriteTo(cIYXPersistWriter& writer) override;
    cIYXPersistResource2* Resource() override;

    void SetOwner(cIYXPersistSerializableReferent* owner) override { mOwner = owner; }
    void SetName(const char* name) override { mName.FromChar(name ? name : ""); }
    void SetKind(uint32_t kind) override { mKind = kind; }
    void AddChannel(cISharedChannel* channel) override;
    void RemoveChannel(int32_t index) override;
    cISharedChannel* GetChannel(int32_t index) override { return mChannels[static_cast<size_t>(index)]; }
    cISharedChannel* FindChannel(const char* name, uint32_t kind) override;
    cISharedChannel* FindChannelById(uint32_t nameId, uint32_t kind) override;
    void AddIKChain(cIIKChain* chain) override;
    void RemoveIKChain(int32_t index) override;
    cIIKChain* GetIKChain(int32_t index) override { return mChains[static_cast<size_t>(index)]; }
    cIIKChain* FindIKChain(const char* name) override;
    cIIKChain* FindIKChainById(uint32_t id) override;
    cIYXPersistSerializableReferent* GetOwner() const override { return mOwner; }
    const char* GetName() const override { return mName.ToChar(); }
    uint32_t GetKind() const override { return mKind; }
    bool IsSkeletal() const override { return mKind >= 1 && mKind <= 6; }
    const cISharedChannel* GetChannel(int32_t index) const override { return mChannels[static_cast<size_t>(index)]; }
    const cISharedChannel* FindChannel(const char* name, uint32_t kind) const override;
    const cISharedChannel* FindChannelById(uint32_t nameId, uint32_t kind) const override;
    int32_t IndexOfChannel(const cISharedChannel* channel) const override;
    int32_t NumChannels() const override { return static_cast<int32_t>(mChannels.size()); }
    bool IsChannelFree(int32_t index) const override;
    bool IsChannelFreeTranslation(int32_t index) const override;
    bool HasIKTargetOfKind(int32_t kind) const override;
    const cIIKChain* GetIKChain(int32_t index) const override { return mChains[static_cast<size_t>(index)]; }
    const cIIKChain* FindIKChain(const char* name) const override;
    const cIIKChain* FindIKChainById(uint32_t id) const override;
    int32_t IndexOfIKChain(const cIIKChain* chain) const override;
    int32_t NumIKChains() const override { return static_cast<int32_t>(mChains.size()); }

private:
    int32_t ChannelIndex(const char* name, uint32_t kind) const;
    int32_t ChannelIndexById(uint32_t nameId, uint32_t kind) const;
    int32_t ChainIndex(const char* name) const;
    int32_t ChainIndexById(uint32_t id) const;

    cIYXPersistSerializableReferent* mOwner = nullptr;
    cJBString mName;
    uint32_t mKind = 0;
    std::vector<cJBAutoRefCount<cISharedChannel>> mChannels;
    std::vector<cJBAutoRefCount<cIIKChain>> mChains;
};

} // namespace nYXSceneDBAnim
