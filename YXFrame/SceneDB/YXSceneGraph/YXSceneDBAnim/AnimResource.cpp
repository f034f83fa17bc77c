#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimResource.h"

#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/NamedValueText.h"

#include <algorithm>
#include <iterator>

namespace nYXSceneDBAnim {

namespace {

constexpr uint32_t kAnimResourceVersion = 29;
constexpr float kAnimPi = 3.14159265358979f;

// Bones and morphs whose channels animations do not play: clothing, hair,
// breathing and finger bones, and the face morphs.
const char* const kExcludedBoneNames[] = {
    "r_longsleeve", "r_shortsleeve", "l_longsleeve", "l_shortsleeve", "r_pantsleg", "r_shorts", "l_pantsleg",
    "l_shorts",     "dress",         "ponytail",     "breathe_trans", "r_thumb0",   "r_thumb1", "r_thumb2",
    "r_index0",     "r_index1",      "r_pinky0",     "r_pinky1",      "l_thumb0",   "l_thumb1", "l_thumb2",
    "l_index0",     "l_index1",      "l_pinky0",     "l_pinky1",      "r_toe",      "l_toe",
};
const char* const kExcludedMorphNames[] = {
    "r_eye",     "l_eye",     "r_brow",    "l_brow",    "r_scrunch", "l_scrunch", "pinch",
    "r_zcorner", "l_zcorner", "r_ycorner", "l_ycorner", "r_xcorner", "l_xcorner", "zt_mouth",
    "zb_mouth",  "y_mouth",   "x_mouth",   "r_growl",   "l_growl",   "x_nose",    "z_nose",
    "y_nose",    "r_cheekpuff", "l_cheekpuff", "t_topgrow",
};
static_assert(std::size(kExcludedBoneNames) == 27, "27 excluded bones");
static_assert(std::size(kExcludedMorphNames) == 25, "25 excluded morphs");

template <size_t N>
bool IsExcludedAnimName(const char* name, const char* const (&names)[N])
{
    const cJBString text(name ? name : "");
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* excluded) { return text.CompareTo(excluded, false) == 0; });
}

// Removes, from the last channel down, those of one of the kinds whose name
// is in the list.
template <size_t N>
void RemoveExcludedFromTarget(cIAnimTarget& target, uint32_t kindA, uint32_t kindB, const char* const (&names)[N])
{
    for (int32_t index = target.NumChannels() - 1; index >= 0; --index) {
        const cISharedChannel* const channel = target.GetChannel(index);
        const uint32_t kind = channel->GetKind();
        if ((kind == kindA || kind == kindB) && IsExcludedAnimName(channel->GetName(), names)) {
            target.RemoveChannel(index);
        }
    }
}

} // namespace

uint32_t ConvertLocoKind(uint32_t kind, uint32_t version)
{
    if (version <= 25 && kind == 2) {
        kind = 100;
    }
    if (version <= 28) {
        if (kind > 29) {
            kind += 170;
        } else if (kind > 10) {
            kind += 89;
        }
    }
    return kind;
}

cAnimResource::~cAnimResource()
{
    mCacheNext = nullptr;
    mCachePrev = nullptr;
    while (!mTargets.empty()) {
        RemoveTarget(0);
    }
    if (mEventChannel) {
        mEventChannel->SetOwner(nullptr);
    }
    mEventChannel = nullptr;
}

bool cAnimResource::QueryInterface(uint32_t iid, void** out)
{
    if (!out) {
        return false;
    }
    // Each id gets the pointer of its own interface: the animation interface
    // reaches the resource interfaces only through a virtual base.
    if (iid == kIID_cIAnimResource) {
        *out = static_cast<cIAnimResource*>(this);
        AddRef();
        return true;
    }
    if (iid == kIID_cIYXPersistSerializable2) {
        *out = static_cast<cIYXPersistSerializable2*>(static_cast<nYXSceneGraph::cISGResource*>(this));
        AddRef();
        return true;
    }
    return cSGResource::QueryInterface(iid, out);
}

cYXPersistTypeInfo cAnimResource::TypeInfo()
{
    return cYXPersistTypeInfo("cAnimResource", kCLSID_cAnimResource, kAnimResourceVersion);
}

void cAnimResource::ReadFrom(cIYXPersistReader& reader)
{
    const uint32_t version = reader.GetTypeRecord().mVersion;
    cSGResource::ReadFrom(reader);
    reader.GetYXString(mSkeletonName);
    reader.GetYXString(mProperties);
    mDuration = reader.GetFloat32();
    mHeadingOffset = reader.GetFloat32();
    mLocoKind = ConvertLocoKind(reader.GetUint32(), version);
    mStride = reader.GetFloat32();
    mCyclePhase = reader.GetFloat32();
    mTransitionKey = version > 26 ? reader.GetFloat32() : 0.0f;
    mExtraFloat = version > 27 ? reader.GetFloat32() : 0.0f;
    // The turn angle is stored before the ground speed.
    mTurnAngle = reader.GetFloat32();
    mGroundSpeed = reader.GetFloat32();
    mScale = reader.GetFloat32();
    mRootMotionScale = reader.GetFloat32();
    mExtraMode = reader.GetUint32();
    mFirstFlag = reader.GetUint32() != 0;
    mSecondFlag = reader.GetUint32() != 0;

    // An animation may have no event channel: only that reference may be
    // absent.
    void* channel = nullptr;
    reader.GetReferent(kIID_cIEventChannel, &channel);
    SetEventChannel(AdoptReference<cIEventChannel>(channel));

    const uint32_t count = reader.GetUint32();
    ReadCountedEntries(reader, count, [&] {
        const cJBAutoRefCount<cIAnimTarget> target = ReadRequiredReference<cIAnimTarget>(reader, kIID_cIAnimTarget);
        if (target) {
            AddTarget(target);
        }
    });
}

void cAnimResource::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    cSGResource::WriteTo(writer);
    writer.SetYXString(mSkeletonName);
    writer.SetYXString(mProperties);
    writer.SetFloat32(mDuration);
    writer.SetFloat32(mHeadingOffset);
    writer.SetUint32(mLocoKind);
    writer.SetFloat32(mStride);
    writer.SetFloat32(mCyclePhase);
    writer.SetFloat32(mTransitionKey);
    writer.SetFloat32(mExtraFloat);
    writer.SetFloat32(mTurnAngle);
    writer.SetFloat32(mGroundSpeed);
    writer.SetFloat32(mScale);
    writer.SetFloat32(mRootMotionScale);
    writer.SetUint32(mExtraMode);
    writer.SetUint32(mFirstFlag ? 1 : 0);
    writer.SetUint32(mSecondFlag ? 1 : 0);
    writer.SetReferent(mEventChannel ? mEventChannel->AsSerializableReferent() : nullptr);
    writer.SetUint32(static_cast<uint32_t>(mTargets.size()));
    for (const auto& target : mTargets) {
        writer.SetReferent(target);
    }
}

cIYXPersistSerializableReferent* cAnimResource::AsOwner()
{
    return static_cast<cIYXPersistSerializableReferent*>(static_cast<cIAnimResource*>(this));
}

void cAnimResource::SetProperty(const char* name, const char* value)
{
    mProperties.FromChar(SetNamedValue(mProperties.ToChar(), name, value, false).c_str());
}

void cAnimResource::GetProperty(const char* name, cIYXString& out) const
{
    out.FromChar(GetNamedValue(mProperties.ToChar(), name).c_str());
}

void cAnimResource::SetEventChannel(cIEventChannel* channel)
{
    if (mEventChannel) {
        mEventChannel->SetOwner(nullptr);
    }
    mEventChannel = channel;
    if (mEventChannel) {
        mEventChannel->SetOwner(AsOwner());
    }
}

void cAnimResource::AddTarget(cIAnimTarget* target)
{
    mTargets.emplace_back(target);
    target->SetOwner(AsOwner());
}

void cAnimResource::RemoveTarget(int32_t index)
{
    mTargets[static_cast<size_t>(index)]->SetOwner(nullptr);
    mTargets.erase(mTargets.begin() + index);
}

int32_t cAnimResource::TargetIndexOfKind(uint32_t kind, int32_t start) const
{
    for (int32_t index = std::max(start, 0); index < NumTargets(); ++index) {
        if (mTargets[static_cast<size_t>(index)]->GetKind() == kind) {
            return index;
        }
    }
    return -1;
}

int32_t cAnimResource::SkeletalTargetIndex(int32_t start) const
{
    for (int32_t index = std::max(start, 0); index < NumTargets(); ++index) {
        if (mTargets[static_cast<size_t>(index)]->IsSkeletal()) {
            return index;
        }
    }
    return -1;
}

cIAnimTarget* cAnimResource::FindTargetOfKind(uint32_t kind, int32_t start)
{
    const int32_t index = TargetIndexOfKind(kind, start);
    return index < 0 ? nullptr : GetTarget(index);
}

cIAnimTarget* cAnimResource::FindSkeletalTarget(int32_t start)
{
    const int32_t index = SkeletalTargetIndex(start);
    return index < 0 ? nullptr : GetTarget(index);
}

const cIAnimTarget* cAnimResource::FindTargetOfKind(uint32_t kind, int32_t start) const
{
    const int32_t index = TargetIndexOfKind(kind, start);
    return index < 0 ? nullptr : GetTarget(index);
}

const cIAnimTarget* cAnimResource::FindSkeletalTarget(int32_t start) const
{
    const int32_t index = SkeletalTargetIndex(start);
    return index < 0 ? nullptr : GetTarget(index);
}

int32_t cAnimResource::IndexOfTarget(const cIAnimTarget* target) const
{
    for (size_t index = 0; index < mTargets.size(); ++index) {
        if (mTargets[index] == target) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

int32_t cAnimResource::CountTargetsOfKind(uint32_t kind) const
{
    return static_cast<int32_t>(std::count_if(mTargets.begin(), mTargets.end(),
                                              [kind](const auto& target) { return target->GetKind() == kind; }));
}

int32_t cAnimResource::CountSkeletalTargets() const
{
    return static_cast<int32_t>(
        std::count_if(mTargets.begin(), mTargets.end(), [](const auto& target) { return target->IsSkeletal(); }));
}

bool cAnimResource::HasIKTargetOfKind(int32_t kind) const
{
    return std::any_of(mTargets.begin(), mTargets.end(),
                       [kind](const auto& target) { return target->HasIKTargetOfKind(kind); });
}

void cAnimResource::RemoveExcludedChannels()
{
    if (!mExclusionPending) {
        return;
    }
    const int32_t count = NumTargets();
    for (int32_t index = 0; index < count; ++index) {
        cIAnimTarget& target = *mTargets[static_cast<size_t>(index)];
        if (target.IsSkeletal()) {
            RemoveExcludedFromTarget(target, kChannelKindBoneTranslation, kChannelKindBoneOrientation,
                                     kExcludedBoneNames);
        } else if (target.GetKind() == 7) {
            RemoveExcludedFromTarget(target, kChannelKindMorphWeight, kChannelKindMorphWeight, kExcludedMorphNames);
        }
    }
    mExclusionPending = false;
}

void cAnimResource::SetCacheState(bool cached, bool permanent)
{
    mCacheState &= ~3u;
    if (cached) {
        mCacheState |= permanent ? 2u : 1u;
    }
}

tAnimID cAnimResource::GetAnimID()
{
    const cYXPersistResourceKey key = GetKey();
    return (static_cast<tAnimID>(key.mInstanceHigh) << 32) | key.mInstance;
}

float cAnimResource::GetSidePhase(bool side) const
{
    const float phase = mCyclePhase;
    // The turn angle's sector of eight; the float comes from a file, so the
    // cast goes through the helper that is defined for NaN and huge values.
    const int32_t sector = TruncateToInt(mTurnAngle * -4.0f / kAnimPi + kAnimPi / 8.0f) & 7;
    const bool condition = (phase == 0.0f && (sector == 2 || sector == 3)) ||
                           (phase == 0.5f && (sector == 1 || sector == 2));
    if (condition == side) {
        return phase;
    }
    const float halfOn = phase + 0.5f;
    return halfOn - static_cast<float>(TruncateToInt(halfOn));
}

} // namespace nYXSceneDBAnim
