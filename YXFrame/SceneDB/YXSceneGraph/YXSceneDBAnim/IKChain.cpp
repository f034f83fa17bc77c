#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/IKChain.h"

#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimNames.h"

namespace nYXSceneDBAnim {

namespace {

constexpr uint32_t kIKChainVersion = 8;
constexpr uint32_t kIKTargetVersion = 2;
// Chain records before this version hold no pole object.
constexpr uint32_t kIKChainPoleObjectVersion = 8;

// The name and its id.
void SetIKName(const char* name, cJBString& text, uint32_t& id)
{
    text.FromChar(name ? name : "");
    id = HashNameNoCase(text.ToChar());
}

// The name, its mirrored twin and both ids.
void SetMirroredIKName(const char* name, cJBString& text, cJBString& mirrored, uint32_t& id, uint32_t& mirroredId)
{
    SetIKName(name, text, id);
    mirrored = MirrorName(text.ToChar());
    mirroredId = HashNameNoCase(mirrored.ToChar());
}

// The id's four bytes in memory order as the name: the name stops being
// readable text, as a bone known only by its id has no name.
void SetIKIdName(uint32_t id, cJBString& text, uint32_t& storedId)
{
    storedId = id;
    const char bytes[4] = { static_cast<char>(id & 0xff), static_cast<char>((id >> 8) & 0xff),
                            static_cast<char>((id >> 16) & 0xff), static_cast<char>((id >> 24) & 0xff) };
    text.FromChar(bytes, 4);
}

} // namespace

// ---- cIKTarget ----------------------------------------------------------------------------------

void cIKTarget::ReadFrom(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
    mKind = reader.GetSint32();
    reader.GetYXString(mTargetObject);
    mTargetObjectMirrored = MirrorName(mTargetObject.ToChar());
    reader.GetYXString(mFirstOrientation);
    reader.GetYXString(mSecondOrientation);
    reader.GetYXString(mTranslation);
    reader.GetYXString(mExtra);
    mTargetObjectId = reader.GetUint32();
    mTargetObjectMirroredId = reader.GetUint32();
    mFirstOrientationId = reader.GetUint32();
    mSecondOrientationId = reader.GetUint32();
    mTranslationId = reader.GetUint32();
    mExtraId = reader.GetUint32();
}

cYXPersistTypeInfo cIKTarget::TypeInfo()
{
    return cYXPersistTypeInfo("cIKTarget", kCLSID_cIKTarget, kIKTargetVersion);
}

void cIKTarget::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    writer.SetSint32(mKind);
    writer.SetYXString(mTargetObject);
    writer.SetYXString(mFirstOrientation);
    writer.SetYXString(mSecondOrientation);
    writer.SetYXString(mTranslation);
    writer.SetYXString(mExtra);
    writer.SetUint32(mTargetObjectId);
    writer.SetUint32(mTargetObjectMirroredId);
    writer.SetUint32(mFirstOrientationId);
    writer.SetUint32(mSecondOrientationId);
    writer.SetUint32(mTranslationId);
    writer.SetUint32(mExtraId);
}

cIYXPersistResource2* cIKTarget::Resource()
{
    return mOwner ? mOwner->Resource() : nullptr;
}

void cIKTarget::SetTargetObject(const char* name)
{
    SetMirroredIKName(name, mTargetObject, mTargetObjectMirrored, mTargetObjectId, mTargetObjectMirroredId);
}

void cIKTarget::SetFirstOrientationChannel(const char* name)
{
    SetIKName(name, mFirstOrientation, mFirstOrientationId);
}

void cIKTarget::SetSecondOrientationChannel(const char* name)
{
    SetIKName(name, mSecondOrientation, mSecondOrientationId);
}

void cIKTarget::SetTranslationChannel(const char* name)
{
    SetIKName(name, mTranslation, mTranslationId);
}

void cIKTarget::SetExtraChannel(const char* name)
{
    SetIKName(name, mExtra, mExtraId);
}

bool cIKTarget::Drives(uint32_t channelId, uint32_t channelKind) const
{
    switch (channelKind) {
    case kChannelKindBoneOrientation:
        return channelId == mFirstOrientationId || channelId == mSecondOrientationId;
    case kChannelKindBoneTranslation:
        return channelId == mTranslationId;
    case kChannelKindIKTargetWeight:
        return channelId == mExtraId;
    default:
        return false;
    }
}

bool cIKTarget::DrivesFreeTranslation(uint32_t channelId) const
{
    return mKind == 0 && channelId == mTranslationId;
}

// ---- cIKChain -----------------------------------------------------------------------------------

cIKChain::~cIKChain()
{
    mOwner = nullptr;
    mStrategy = nullptr;
    while (!mTargets.empty()) {
        RemoveTarget(0);
    }
}

void cIKChain::ReadFrom(cIYXPersistReader& reader)
{
    const uint32_t version = reader.GetTypeRecord().mVersion;
    mStrategy = nullptr;
    void* strategy = nullptr;
    // Type id 0 stores no strategy; an object of another class is refused
    // unread by the reader.
    reader.GetObject(kIID_cIIKStrategy, &strategy);
    mStrategy = AdoptReference<cIIKStrategy>(strategy);

    ReadChainNames(reader, version);
    mFirstBoneId = HashNameNoCase(mFirstBone.ToChar());
    mFirstBoneMirroredId = HashNameNoCase(mFirstBoneMirrored.ToChar());
    ReadChainIds(reader, version);

    const uint32_t count = reader.GetUint32();
    ReadCountedEntries(reader, count, [&] {
        const cJBAutoRefCount<cIIKTarget> target = ReadRequiredReference<cIIKTarget>(reader, kIID_cIIKTarget);
        if (target) {
            AddTarget(target);
        }
    });
}

void cIKChain::ReadChainNames(cIYXPersistReader& reader, uint32_t version)
{
    reader.GetYXString(mFirstBone);
    mFirstBoneMirrored = MirrorName(mFirstBone.ToChar());
    reader.GetYXString(mSecondBone);
    mSecondBoneMirrored = MirrorName(mSecondBone.ToChar());
    reader.GetYXString(mThirdBone);
    mThirdBoneMirrored = MirrorName(mThirdBone.ToChar());
    reader.GetYXString(mPoleChannel);
    if (version >= kIKChainPoleObjectVersion) {
        reader.GetYXString(mPoleObject);
    } else {
        mPoleObject.FromChar("");
    }
    reader.GetYXString(mExtraChannel);
}

void cIKChain::ReadChainIds(cIYXPersistReader& reader, uint32_t version)
{
    // The stored ids win for the second and third bones, the pole and the
    // extra channel; the mirrored bone ids follow the names.
    mSecondBoneId = reader.GetUint32();
    mThirdBoneId = reader.GetUint32();
    mSecondBoneMirroredId = HashNameNoCase(mSecondBoneMirrored.ToChar());
    mThirdBoneMirroredId = HashNameNoCase(mThirdBoneMirrored.ToChar());
    mPoleChannelId = reader.GetUint32();
    if (version >= kIKChainPoleObjectVersion) {
        mPoleObjectId = reader.GetUint32();
        mPoleObjectMirroredId = reader.GetUint32();
    } else {
        mPoleObjectId = 0;
        mPoleObjectMirroredId = 0;
    }
    mExtraChannelId = reader.GetUint32();
}

cYXPersistTypeInfo cIKChain::TypeInfo()
{
    return cYXPersistTypeInfo("cIKChain", kCLSID_cIKChain, kIKChainVersion);
}

void cIKChain::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    writer.SetObject(mStrategy);
    writer.SetYXString(mFirstBone);
    writer.SetYXString(mSecondBone);
    writer.SetYXString(mThirdBone);
    writer.SetYXString(mPoleChannel);
    writer.SetYXString(mPoleObject);
    writer.SetYXString(mExtraChannel);
    writer.SetUint32(mSecondBoneId);
    writer.SetUint32(mThirdBoneId);
    writer.SetUint32(mPoleChannelId);
    writer.SetUint32(mPoleObjectId);
    writer.SetUint32(mPoleObjectMirroredId);
    writer.SetUint32(mExtraChannelId);
    writer.SetUint32(static_cast<uint32_t>(mTargets.size()));
    for (const auto& target : mTargets) {
        writer.SetReferent(target);
    }
}

cIYXPersistResource2* cIKChain::Resource()
{
    return mOwner ? mOwner->Resource() : nullptr;
}

void cIKChain::SetFirstBone(const char* name)
{
    SetMirroredIKName(name, mFirstBone, mFirstBoneMirrored, mFirstBoneId, mFirstBoneMirroredId);
}

void cIKChain::SetSecondBone(const char* name)
{
    SetMirroredIKName(name, mSecondBone, mSecondBoneMirrored, mSecondBoneId, mSecondBoneMirroredId);
}

void cIKChain::SetThirdBone(const char* name)
{
    SetMirroredIKName(name, mThirdBone, mThirdBoneMirrored, mThirdBoneId, mThirdBoneMirroredId);
}

void cIKChain::SetPoleChannel(const char* name)
{
    SetIKName(name, mPoleChannel, mPoleChannelId);
}

void cIKChain::SetPoleObject(const char* name)
{
    SetIKName(name, mPoleObject, mPoleObjectId);
    mPoleObjectMirroredId = HashNameNoCase(MirrorName(mPoleObject.ToChar()).ToChar());
}

void cIKChain::SetExtraChannel(const char* name)
{
    SetIKName(name, mExtraChannel, mExtraChannelId);
}

void cIKChain::SetFirstBoneId(uint32_t id)
{
    SetIKIdName(id, mFirstBone, mFirstBoneId);
}

void cIKChain::SetFirstBoneMirroredId(uint32_t id)
{
    SetIKIdName(id, mFirstBoneMirrored, mFirstBoneMirroredId);
}

void cIKChain::SetSecondBoneId(uint32_t id)
{
    SetIKIdName(id, mSecondBone, mSecondBoneId);
}

void cIKChain::SetThirdBoneId(uint32_t id)
{
    SetIKIdName(id, mThirdBone, mThirdBoneId);
}

void cIKChain::SetSecondBoneMirroredId(uint32_t id)
{
    SetIKIdName(id, mSecondBoneMirrored, mSecondBoneMirroredId);
}

void cIKChain::SetThirdBoneMirroredId(uint32_t id)
{
    SetIKIdName(id, mThirdBoneMirrored, mThirdBoneMirroredId);
}

void cIKChain::AddTarget(cIIKTarget* target)
{
    mTargets.emplace_back(target);
    target->SetOwner(this);
}

void cIKChain::RemoveTarget(int32_t index)
{
    mTargets[static_cast<size_t>(index)]->SetOwner(nullptr);
    mTargets.erase(mTargets.begin() + index);
}

int32_t cIKChain::FindTarget(const cIIKTarget* target) const
{
    for (size_t index = 0; index < mTargets.size(); ++index) {
        if (mTargets[index] == target) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

bool cIKChain::Drives(uint32_t channelId, uint32_t channelKind) const
{
    if ((channelKind == kChannelKindBoneTranslation && channelId == mPoleChannelId) ||
        (channelKind == kChannelKindIKChainWeight && channelId == mExtraChannelId)) {
        return true;
    }
    for (const auto& target : mTargets) {
        if (target->Drives(channelId, channelKind)) {
            return true;
        }
    }
    return false;
}

bool cIKChain::DrivesFreeTranslation(uint32_t channelId) const
{
    if (mPoleObjectId == 0 && channelId == mPoleChannelId) {
        return true;
    }
    for (const auto& target : mTargets) {
        if (target->DrivesFreeTranslation(channelId)) {
            return true;
        }
    }
    return false;
}

bool cIKChain::HasTargetOfKind(int32_t kind) const
{
    if (kind == 1 && mPoleObjectId != 0) {
        return true;
    }
    for (const auto& target : mTargets) {
        if (target->GetKind() == kind) {
            return true;
        }
    }
    return false;
}

} // namespace nYXSceneDBAnim
