#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelUniformFrames.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"

#include <algorithm>

namespace nYXSceneDBAnim {

namespace {

constexpr uint32_t kUniformFramesVersion = 5;

// Frame f starts at f x 1000 / 30; the frame of a tick truncates.
float UniformFrameTick(int32_t frame)
{
    return static_cast<float>(frame) * 1000.0f / 30.0f;
}

int32_t UniformFrameOfTick(float tick)
{
    return TruncateToInt(tick * 30.0f / 1000.0f);
}

bool SameBits(float a, float b)
{
    // Exact equality: a NaN is never equal.
    return a == b;
}

} // namespace

cYXPersistTypeInfo cSharedChannelUniformFrames::TypeInfo()
{
    return cYXPersistTypeInfo("cSharedChannelUniformFrames", kCLSID_cSharedChannelUniformFrames,
                              kUniformFramesVersion);
}

void cSharedChannelUniformFrames::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    WriteBaseRecord(writer);
    const uint32_t frameCount = static_cast<uint32_t>(mFrames.size());
    writer.SetUint32(frameCount);
    if (frameCount == 0) {
        return;
    }
    writer.SetUint32(mFrames[0]->GetFlag() ? 1 : 0);
    const int32_t floats = GetChannelType() ? GetChannelType()->NumValueFloats() : 0;
    for (const auto& frame : mFrames) {
        writer.SetFloat32s(frame->GetValues(), static_cast<uint32_t>(floats));
    }
}

void cSharedChannelUniformFrames::ReadFrom(cIYXPersistReader& reader)
{
    reader.GetTypeRecord();
    ReadBaseRecord(reader);
    mFrames.clear();
    const uint32_t frameCount = reader.GetUint32();
    if (frameCount == 0) {
        return;
    }
    cIChannelType* const type = GetChannelType();
    if (!type) {
        return;
    }
    const uint32_t floats = static_cast<uint32_t>(type->NumValueFloats());
    uint64_t left = 0;
    if (RecordBytesLeft(reader, left) && 4 + uint64_t(frameCount) * floats * 4 > left) {
        return;
    }
    const bool flag = reader.GetUint32() != 0;
    cIYXCOM* const registry = YXCOM();
    for (uint32_t index = 0; index < frameCount; ++index) {
        void* answer = nullptr;
        if (!registry || !registry->GetClassObject(kCLSID_cChannelData, kIID_cIChannelData, &answer)) {
            mFrames.clear();
            return;
        }
        const cJBAutoRefCount<cIChannelData> frame = AdoptReference<cIChannelData>(answer);
        frame->SetType(type);
        frame->SetFlag(flag);
        reader.GetFloat32s(frame->GetValues(), floats);
        // Without a size to check against, the count is believed only as far
        // as the data goes.
        if (ReadHasFailed(reader)) {
            reader.MarkDamaged();
            mFrames.clear();
            return;
        }
        mFrames.push_back(frame);
    }
}

bool cSharedChannelUniformFrames::TestConstant()
{
    bool constant = true;
    const int32_t floats = GetChannelType() ? GetChannelType()->NumValueFloats() : 0;
    for (size_t index = 1; index < mFrames.size() && constant; ++index) {
        for (int32_t component = 0; component < floats; ++component) {
            if (!SameBits(mFrames[index]->GetComponent(component), mFrames[0]->GetComponent(component))) {
                constant = false;
                break;
            }
        }
    }
    SetConstant(constant);
    return constant;
}

void cSharedChannelUniformFrames::CollapseConstant()
{
    if (TestConstant() && mFrames.size() > 1) {
        mFrames.resize(1);
    }
}

void cSharedChannelUniformFrames::ClearRange(float fromTick, float toTick, float, bool skipEmpty)
{
    cIChannelType* const type = GetChannelType();
    cIChannelStrategy* const strategy = type ? type->GetStrategy() : nullptr;
    if (!strategy || fromTick > toTick || (skipEmpty && fromTick == toTick)) {
        return;
    }
    const int32_t frameCount = NumFrames();
    int32_t first = UniformFrameOfTick(fromTick);
    const float firstTick = UniformFrameTick(first);
    if (fromTick > firstTick || (fromTick == firstTick && first > 0)) {
        ++first;
    }
    int32_t last = UniformFrameOfTick(toTick);
    const float lastTick = UniformFrameTick(last);
    if (toTick < lastTick || (toTick == lastTick && last < frameCount - 1)) {
        --last;
    }
    if (last < first || first >= frameCount || last < 0) {
        return;
    }
    for (int32_t index = std::max(first, 0); index <= std::min(last, frameCount - 1); ++index) {
        strategy->SetIdentity(mFrames[size_t(index)]);
    }
}

bool cSharedChannelUniformFrames::Sample(float tick, int32_t*, cIChannelData* out)
{
    cIChannelType* const type = GetChannelType();
    if (!out || !out->GetType() || !type || *out->GetType() != *type || mFrames.empty()) {
        return false;
    }
    const int32_t frameCount = NumFrames();
    const cIChannelData* source = nullptr;
    int32_t frame = 0;
    if (tick < 0.0f) {
        source = mFrames[0];
    } else {
        frame = UniformFrameOfTick(tick);
        if (frame >= frameCount - 1) {
            source = mFrames.back();
        }
    }
    if (source) {
        out->SetValues(source->GetValues());
        out->SetFlag(source->GetFlag());
        return true;
    }
    cIChannelStrategy* const strategy = type->GetStrategy();
    if (!strategy) {
        return false;
    }
    const float weight = (UniformFrameTick(frame + 1) - tick) * 30.0f / 1000.0f;
    return strategy->Blend2(out, mFrames[size_t(frame)], weight, mFrames[size_t(frame) + 1], 1.0f - weight, false);
}

float cSharedChannelUniformFrames::EndTick() const
{
    return mFrames.size() > 1 ? UniformFrameTick(NumFrames() - 1) : 0.0f;
}

bool cSharedChannelUniformFrames::SampleFlag() const
{
    return !mFrames.empty() && mFrames[0]->GetFlag();
}

int32_t cSharedChannelUniformFrames::FindFrame(const cIChannelData* frame, int32_t start) const
{
    for (int32_t index = std::max(start, 0); index < NumFrames(); ++index) {
        if (mFrames[size_t(index)] == frame) {
            return index;
        }
    }
    return -1;
}

} // namespace nYXSceneDBAnim
