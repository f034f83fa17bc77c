#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimTarget.h"

#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"

namespace nYXSceneDBAnim {

namespace {

constexpr uint32_t kAnimTargetVersion = 3;

bool TargetNameEqualNoCase(const char* left, const char* right)
{
    return cJBString(left ? left : "").CompareTo(right ? right : "", false) == 0;
}

} // namespace

cAnimTarget::~cAnimTarget()
{
    // The channels and chains may outlive the target in other holders: they
    // must not keep a pointer to it.
    for (const auto& channel : mChannels) {
        channel->SetOwner(nullptr);
    }
    for (const auto& chain : mChains) {
        chain->SetOwner(nullptr);
    }
}

void cAnimTarget::ReadFrom(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
    reader.GetYXString(mName);
    mKind = reader.GetUint32();
    // A reference that resolves to nothing, or to something that is not a
    // channel or chain, is skipped and marks the record damaged.
    const uint32_t channelCount = reader.GetUint32();
    ReadCountedEntries(reader, channelCount, [&] {
        const cJBAutoRefCount<cISharedChannel> channel =
            ReadRequiredReference<cISharedChannel>(reader, kIID_cISharedChannel);
        if (channel) {
            AddChannel(channel);
        }
    });
    if (ReadHasFailed(reader)) {
        return;
    }
    const uint32_t chainCount = reader.GetUint32();
    ReadCountedEntries(reader, chainCount, [&] {
        const cJBAutoRefCount<cIIKChain> chain = ReadRequiredReference<cIIKChain>(reader, kIID_cIIKChain);
        if (chain) {
            AddIKChain(chain);
        }
    });
}

cYXPersistTypeInfo cAnimTarget::TypeInfo()
{
    return cYXPersistTypeInfo("cAnimTarget", kCLSID_cAnimTarget, kAnimTargetVersion);
}

void cAnimTarget::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    writer.SetYXString(mName);
    writer.SetUint32(mKind);
    writer.SetUint32(static_cast<uint32_t>(mChannels.size()));
    for (const auto& channel : mChannels) {
        writer.SetReferent(channel);
    }
    writer.SetUint32(static_cast<uint32_t>(mChains.size()));
    for (const auto& chain : mChains) {
        writer.SetReferent(chain);
    }
}

cIYXPersistResource2* cAnimTarget::Resource()
{
    return mOwner ? mOwner->Resource() : nullptr;
}

void cAnimTarget::AddChannel(cISharedChannel* channel)
{
    mChannels.emplace_back(channel);
    channel->SetOwner(this);
}

void cAnimTarget::RemoveChannel(int32_t index)
{
    mChannels[static_cast<size_t>(index)]->SetOwner(nullptr);
    mChannels.erase(mChannels.begin() + index);
}

int32_t cAnimTarget::ChannelIndex(const char* name, uint32_t kind) const
{
    for (size_t index = 0; index < mChannels.size(); ++index) {
        if (mChannels[index]->GetKind() == kind && TargetNameEqualNoCase(mChannels[index]->GetName(), name)) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

int32_t cAnimTarget::ChannelIndexById(uint32_t nameId, uint32_t kind) const
{
    for (size_t index = 0; index < mChannels.size(); ++index) {
        if (mChannels[index]->GetNameId() == nameId && mChannels[index]->GetKind() == kind) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

cISharedChannel* cAnimTarget::FindChannel(const char* name, uint32_t kind)
{
    const int32_t index = ChannelIndex(name, kind);
    return index < 0 ? nullptr : GetChannel(index);
}

cISharedChannel* cAnimTarget::FindChannelById(uint32_t nameId, uint32_t kind)
{
    const int32_t index = ChannelIndexById(nameId, kind);
    return index < 0 ? nullptr : GetChannel(index);
}

const cISharedChannel* cAnimTarget::FindChannel(const char* name, uint32_t kind) const
{
    const int32_t index = ChannelIndex(name, kind);
    return index < 0 ? nullptr : GetChannel(index);
}

const cISharedChannel* cAnimTarget::FindChannelById(uint32_t nameId, uint32_t kind) const
{
    const int32_t index = ChannelIndexById(nameId, kind);
    return index < 0 ? nullptr : GetChannel(index);
}

int32_t cAnimTarget::IndexOfChannel(const cISharedChannel* channel) const
{
    for (size_t index = 0; index < mChannels.size(); ++index) {
        if (mChannels[index] == channel) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

void cAnimTarget::AddIKChain(cIIKChain* chain)
{
    mChains.emplace_back(chain);
    chain->SetOwner(this);
}

void cAnimTarget::RemoveIKChain(int32_t index)
{
    mChains[static_cast<size_t>(index)]->SetOwner(nullptr);
    mChains.erase(mChains.begin() + index);
}

int32_t cAnimTarget::ChainIndex(const char* name) const
{
    for (size_t index = 0; index < mChains.size(); ++index) {
        if (TargetNameEqualNoCase(mChains[index]->GetFirstBoneName(), name)) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

int32_t cAnimTarget::ChainIndexById(uint32_t id) const
{
    for (size_t index = 0; index < mChains.size(); ++index) {
        if (mChains[index]->GetFirstBoneId() == id) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

cIIKChain* cAnimTarget::FindIKChain(const char* name)
{
    const int32_t index = ChainIndex(name);
    return index < 0 ? nullptr : GetIKChain(index);
}

cIIKChain* cAnimTarget::FindIKChainById(uint32_t id)
{
    const int32_t index = ChainIndexById(id);
    return index < 0 ? nullptr : GetIKChain(index);
}

const cIIKChain* cAnimTarget::FindIKChain(const char* name) const
{
    const int32_t index = ChainIndex(name);
    return index < 0 ? nullptr : GetIKChain(index);
}

const cIIKChain* cAnimTarget::FindIKChainById(uint32_t id) const
{
    const int32_t index = ChainIndexById(id);
    return index < 0 ? nullptr : GetIKChain(index);
}

int32_t cAnimTarget::IndexOfIKChain(const cIIKChain* chain) const
{
    for (size_t index = 0; index < mChains.size(); ++index) {
        if (mChains[index] == chain) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

bool cAnimTarget::IsChannelFree(int32_t index) const
{
    const cISharedChannel* const channel = GetChannel(index);
    for (const auto& chain : mChains) {
        if (chain->Drives(channel->GetNameId(), channel->GetKind())) {
            return false;
        }
    }
    return true;
}

bool cAnimTarget::IsChannelFreeTranslation(int32_t index) const
{
    const uint32_t nameId = GetChannel(index)->GetNameId();
    for (const auto& chain : mChains) {
        if (chain->DrivesFreeTranslation(nameId)) {
            return true;
        }
    }
    return false;
}

bool cAnimTarget::HasIKTargetOfKind(int32_t kind) const
{
    for (const auto& chain : mChains) {
        if (chain->HasTargetOfKind(kind)) {
            return true;
        }
    }
    return false;
}

} // namespace nYXSceneDBAnim
