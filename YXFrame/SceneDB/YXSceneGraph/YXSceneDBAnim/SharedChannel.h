#pragma once

// Shared channels: one animated quantity of an animation (a bone's rotation,
// a morph weight, a material value). A channel has a name with its mirrored
// twin and their name ids, a channel kind (the id of the attribute it
// drives), a channel type, an owner (its animation target) and the name of
// the IK chain it belongs to. The subclasses hold the data and sample it.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/ChannelType.h"

#include <cstdint>

namespace nYXSceneDBAnim {

class cIIKChain;

constexpr uint32_t kIID_cISharedChannel = 0xfb01a840;
constexpr uint32_t kTypeID_cSharedChannel = 0xdb01a847;

// Channel kinds with a name in the attribute table.
constexpr uint32_t kChannelKindBoneOrientation = 0x9b5b3506;
constexpr uint32_t kChannelKindBoneTranslation = 0xfb5b3383;
constexpr uint32_t kChannelKindMorphWeight = 0x69c7eb40;

// Ticks: float milliseconds. "Never ends" as a float tick.
constexpr float kEndlessTicks = 2147483392.0f;

class cISharedChannel : public cIYXPersistSerializableReferent {
public:
    // Resource() answers the owner's resource: null without an owner.
    virtual void SetChannelType(cIChannelType* type, uint32_t kind) = 0;
    // Not counted: the owner holds the channel.
    virtual void SetOwner(cIYXPersistSerializableReferent* owner) = 0;
    virtual void SetName(const char* name) = 0;
    virtual void SetIKChainName(const char* name) = 0;
    virtual void Idle() = 0;
    // Whether every value is the same; the answer is also kept (IsConstant).
    virtual bool TestConstant() = 0;
    virtual void CollapseConstant() = 0;
    virtual void ClearRange(float fromTick, float toTick, float endTick, bool skipEmpty) = 0;
    virtual cIChannelType* GetChannelType() const = 0;
    virtual uint32_t GetKind() const = 0;
    // The value at the tick into out; one hint per element, kept by the
    // caller. False when no value could be written.
    virtual bool Sample(float tick, int32_t* hints, cIChannelData* out) = 0;
    virtual bool SampleCoherent(float tick, int32_t* hints, tCoherenceRecord* records, tQuaternionF* out) = 0;
    virtual const char* GetName() const = 0;
    virtual void GetMirrorName(cIYXString& out) const = 0;
    virtual uint32_t GetNameId() const = 0;
    virtual uint32_t GetMirrorNameId() const = 0;
    virtual const char* GetIKChainName() const = 0;
    // Position of the channel's chain among all chains of the owning
    // resource's targets; -1 when none.
    virtual int32_t IKChainIndex() = 0;
    // Not counted; null when none.
    virtual cIIKChain* FindIKChain() = 0;
    virtual float EndTick() const = 0;
    virtual bool SampleFlag() const = 0;
    virtual bool IsConstant() const = 0;

protected:
    ~cISharedChannel() = default;
};

// The base every channel class builds on, over the class's own interface
// (which derives from cISharedChannel) and the ids it answers besides the
// shared channel's.
template <class Interface, uint32_t... OwnIds>
class cSharedChannel
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<Interface, OwnIds..., kIID_cISharedChannel, kIID_cIYXPersistSerializableReferent,
                                 kIID_cIYXPersistSerializable2, kIID_cIYXUnknown>> {
public:
    cSharedChannel() = default;
    cSharedChannel(const cSharedChannel&) = delete;
    cSharedChannel& operator=(const cSharedChannel&) = delete;

    cIYXPersistResource2* Resource() override { return mOwner ? mOwner->Resource() : nullptr; }
    void SetChannelType(cIChannelType* type, uint32_t kind) override
    {
        mType = type;
        mKind = kind;
    }
    void SetOwner(cIYXPersistSerializableReferent* owner) override { mOwner = owner; }
    void SetName(const char* name) override;
    void SetIKChainName(const char* name) override { mIKChainName.FromChar(name ? name : ""); }
    void Idle() override {}
    cIChannelType* GetChannelType() const override { return mType; }
    uint32_t GetKind() const override { return mKind; }
    const char* GetName() const override { return mName.ToChar(); }
    void GetMirrorName(cIYXString& out) const override { out.FromChar(mMirrorName.ToChar()); }
    uint32_t GetNameId() const override { return mNameId; }
    uint32_t GetMirrorNameId() const override { return mMirrorNameId; }
    const char* GetIKChainName() const override { return mIKChainName.ToChar(); }
    int32_t IKChainIndex() override;
    cIIKChain* FindIKChain() override;
    bool IsConstant() const override { return mConstant; }

    cIYXPersistSerializableReferent* GetOwner() const { return mOwner; }
    void SetConstant(bool constant) { mConstant = constant; }

protected:
    // The shared channel's own record, which every subclass writes after
    // its type record and before its fields.
    void WriteBaseRecord(cIYXPersistWriter& writer);
    // Keeps the stored name ids, recomputes the mirror name, and sets the
    // type last so that the subclass's data exists before its fields are
    // read.
    void ReadBaseRecord(cIYXPersistReader& reader);

private:
    // The chain and its position, walking the owning resource's targets.
    cIIKChain* WalkIKChains(int32_t& index);

    cJBString mName;
    cJBString mMirrorName;
    uint32_t mNameId = 0;
    uint32_t mMirrorNameId = 0;
    cJBAutoRefCount<cIChannelType> mType;
    cIYXPersistSerializableReferent* mOwner = nullptr;
    uint32_t mKind = 0;
    cJBString mIKChainName;
    bool mConstant = false;
};

} // namespace nYXSceneDBAnim
