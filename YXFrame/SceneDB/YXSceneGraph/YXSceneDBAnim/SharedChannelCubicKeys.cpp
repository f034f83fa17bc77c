#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannelCubicKeys.h"

#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimCommon.h"

#include <algorithm>

namespace nYXSceneDBAnim {

namespace {

constexpr uint32_t kCubicKeysVersion = 3;
// Older records carry no discontinuity byte.
constexpr uint32_t kFirstVersionWithDiscontinuity = 3;
constexpr uint32_t kKeyBytes = 16;

// 1000 / 30 in single precision, and the rounding offset of the grid.
constexpr float kGridTicksPerFrame = 33.333332f;
constexpr float kGridOffset = 0.16666667f;

float GridFrameTick(int32_t frame)
{
    return static_cast<float>(TruncateToInt(static_cast<float>(frame) * kGridTicksPerFrame + kGridOffset));
}

int32_t FrameOfTick(float tick)
{
    return TruncateToInt(tick * 30.0f / 1000.0f);
}

float HermiteValue(float p0, float m0, float p1, float m1, float s)
{
    return (((2.0f * p0 - 2.0f * p1 + m0 + m1) * s + (-3.0f * p0 + 3.0f * p1 - 2.0f * m0 - m1)) * s + m0) * s + p0;
}

float HermiteSlope(float p0, float m0, float p1, float m1, float s)
{
    return ((6.0f * p0 - 6.0f * p1 + 3.0f * m0 + 3.0f * m1) * s + (-6.0f * p0 + 6.0f * p1 - 4.0f * m0 - 2.0f * m1)) * s +
           m0;
}

// The value at tick of the segment that starts at keys[index]: the segment
// runs to the next key when the tick lies after the key and a next key
// exists, else it is the key alone.
float ValueFromKey(const std::vector<cKeyFrame>& keys, int32_t index, float tick)
{
    const cKeyFrame& start = keys[size_t(index)];
    const cKeyFrame& end =
        (tick > start.tick && size_t(index) + 1 < keys.size()) ? keys[size_t(index) + 1] : start;
    const float s = end.tick > start.tick ? (tick - start.tick) / (end.tick - start.tick) : 0.0f;
    return HermiteValue(start.data, start.outTangent, end.data, end.inTangent, s);
}

} // namespace

// ---- The saved record -----------------------------------------------------------------------

cYXPersistTypeInfo cSharedChannelCubicKeys::TypeInfo()
{
    return cYXPersistTypeInfo("cSharedChannelCubicKeys", kCLSID_cSharedChannelCubicKeys, kCubicKeysVersion);
}

void cSharedChannelCubicKeys::WriteTo(cIYXPersistWriter& writer)
{
    writer.SetTypeRecord(TypeInfo());
    WriteBaseRecord(writer);
    writer.SetUint8(mSampleFlag ? 1 : 0);
    writer.SetUint8(mDiscontinuous ? 1 : 0);
    if (!GetChannelType()) {
        return;
    }
    for (const tKeyList& keys : mKeyLists) {
        writer.SetUint32(static_cast<uint32_t>(keys.size()));
        for (const cKeyFrame& key : keys) {
            writer.SetFloat32(key.tick);
            writer.SetFloat32(key.data);
            writer.SetFloat32(key.inTangent);
            writer.SetFloat32(key.outTangent);
        }
    }
}

void cSharedChannelCubicKeys::ReadFrom(cIYXPersistReader& reader)
{
    const cYXPersistTypeInfo info = reader.GetTypeRecord();
    ReadBaseRecord(reader);
    mSampleFlag = reader.GetUint8() != 0;
    mDiscontinuous = info.mVersion >= kFirstVersionWithDiscontinuity ? reader.GetUint8() != 0 : false;
    if (!GetChannelType()) {
        return;
    }
    for (int32_t element = 0; element < static_cast<int32_t>(mKeyLists.size()); ++element) {
        const uint32_t count = reader.GetUint32();
        uint64_t left = 0;
        const bool knowsLeft = RecordBytesLeft(reader, left);
        if (ReadHasFailed(reader) || (knowsLeft && uint64_t(count) * kKeyBytes > left)) {
            reader.MarkDamaged();
            ClearAllKeys();
            return;
        }
        if (knowsLeft) {
            ReserveKeys(static_cast<int32_t>(count), element);
        }
        for (uint32_t index = 0; index < count; ++index) {
            float fields[4];
            reader.GetFloat32s(fields, 4);
            // Without a size to check against, the count is believed only as
            // far as the data goes.
            if (ReadHasFailed(reader)) {
                reader.MarkDamaged();
                ClearAllKeys();
                return;
            }
            // A stored run of three or more keys at one tick keeps its first
            // and its last.
            AppendKey(fields[0], fields[1], fields[2], fields[3], element, true);
        }
    }
}

// ---- The shared-channel operations ----------------------------------------------------------

void cSharedChannelCubicKeys::SetChannelType(cIChannelType* type, uint32_t kind)
{
    cSharedChannel::SetChannelType(type, kind);
    mKeyLists.assign(type ? static_cast<size_t>(type->NumElements()) : 0, tKeyList());
    mEndTick = 0.0f;
}

bool cSharedChannelCubicKeys::TestConstant()
{
    bool constant = true;
    for (const tKeyList& keys : mKeyLists) {
        if (keys.empty()) {
            continue;
        }
        const cKeyFrame& first = keys.front();
        bool elementConstant = first.inTangent == 0.0f && first.outTangent == 0.0f;
        for (size_t index = 1; index < keys.size() && elementConstant; ++index) {
            elementConstant = keys[index].data == first.data && keys[index].inTangent == 0.0f &&
                              keys[index].outTangent == 0.0f;
        }
        constant = constant && elementConstant;
    }
    SetConstant(constant);
    return constant;
}

void cSharedChannelCubicKeys::CollapseConstant()
{
    TestConstant();
    for (int32_t element = 0; element < static_cast<int32_t>(mKeyLists.size()); ++element) {
        const tKeyList& keys = mKeyLists[size_t(element)];
        bool elementConstant = keys.empty() || (keys.front().inTangent == 0.0f && keys.front().outTangent == 0.0f);
        for (size_t index = 1; index < keys.size() && elementConstant; ++index) {
            elementConstant = keys[index].data == keys.front().data && keys[index].inTangent == 0.0f &&
                              keys[index].outTangent == 0.0f;
        }
        if (!elementConstant) {
            continue;
        }
        for (int32_t key = NumKeys(element) - 1; key >= 1; --key) {
            RemoveKey(key, element);
        }
    }
}

void cSharedChannelCubicKeys::ClearRange(float fromTick, float toTick, float endTick, bool skipEmpty)
{
    cIChannelType* const type = GetChannelType();
    if (type && type->GetStrategy()) {
        type->GetStrategy()->ZeroSpan(this, fromTick, toTick, endTick, skipEmpty);
    }
}

bool cSharedChannelCubicKeys::Sample(float tick, int32_t* hints, cIChannelData* out)
{
    cIChannelType* const type = GetChannelType();
    if (!type || !type->GetStrategy()) {
        return false;
    }
    return type->GetStrategy()->Sample(tick, hints, out, this);
}

bool cSharedChannelCubicKeys::SampleCoherent(float tick, int32_t* hints, tCoherenceRecord* records,
                                             tQuaternionF* out)
{
    cIChannelType* const type = GetChannelType();
    if (!type || !type->GetStrategy()) {
        return false;
    }
    return type->GetStrategy()->SampleCoherent(tick, hints, records, out, this);
}

// ---- Editing --------------------------------------------------------------------------------

void cSharedChannelCubicKeys::ReserveKeys(int32_t count, int32_t element)
{
    if (count > 0) {
        mKeyLists[size_t(element)].reserve(size_t(count));
    }
}

void cSharedChannelCubicKeys::AppendKey(float tick, float data, float inTangent, float outTangent, int32_t element,
                                        bool replaceStep)
{
    tKeyList& keys = mKeyLists[size_t(element)];
    if (replaceStep && keys.size() >= 2 && keys[keys.size() - 2].tick == tick) {
        keys.pop_back();
    }
    keys.push_back(cKeyFrame{ tick, data, inTangent, outTangent });
    mEndTick = std::max(mEndTick, tick);
}

void cSharedChannelCubicKeys::InsertKey(float tick, float data, float inTangent, float outTangent, int32_t element,
                                        bool replaceStep)
{
    tKeyList& keys = mKeyLists[size_t(element)];
    auto position = std::upper_bound(keys.begin(), keys.end(), tick,
                                     [](float value, const cKeyFrame& key) { return value < key.tick; });
    if (replaceStep && position - keys.begin() >= 2 && (position - 2)->tick == tick) {
        position = keys.erase(position - 1);
    }
    keys.insert(position, cKeyFrame{ tick, data, inTangent, outTangent });
    mEndTick = std::max(mEndTick, tick);
}

void cSharedChannelCubicKeys::RemoveKey(int32_t key, int32_t element)
{
    tKeyList& keys = mKeyLists[size_t(element)];
    const float tick = keys[size_t(key)].tick;
    keys.erase(keys.begin() + key);
    if (tick == mEndTick) {
        RecomputeEndTick();
    }
}

void cSharedChannelCubicKeys::ClearKeys(int32_t element)
{
    mKeyLists[size_t(element)].clear();
    RecomputeEndTick();
}

void cSharedChannelCubicKeys::ClearAllKeys()
{
    for (tKeyList& keys : mKeyLists) {
        keys.clear();
    }
    mEndTick = 0.0f;
}

void cSharedChannelCubicKeys::RecomputeEndTick()
{
    mEndTick = 0.0f;
    for (const tKeyList& keys : mKeyLists) {
        if (!keys.empty()) {
            mEndTick = std::max(mEndTick, keys.back().tick);
        }
    }
}

// ---- Queries and searches -------------------------------------------------------------------

int32_t cSharedChannelCubicKeys::KeyCapacity(int32_t element) const
{
    return size_t(element) < mKeyLists.size() ? static_cast<int32_t>(mKeyLists[size_t(element)].capacity()) : 0;
}

int32_t cSharedChannelCubicKeys::NumKeys(int32_t element) const
{
    return size_t(element) < mKeyLists.size() ? static_cast<int32_t>(mKeyLists[size_t(element)].size()) : 0;
}

float cSharedChannelCubicKeys::GetKey(int32_t key, int32_t element, float& data, float& inTangent,
                                      float& outTangent) const
{
    const cKeyFrame& frame = Key(key, element);
    data = frame.data;
    inTangent = frame.inTangent;
    outTangent = frame.outTangent;
    return frame.tick;
}

int32_t cSharedChannelCubicKeys::FindKey(float tick, uint32_t hint, int32_t element) const
{
    const int32_t count = NumKeys(element);
    if (count == 0) {
        return -1;
    }
    const tKeyList& keys = mKeyLists[size_t(element)];
    // Compared as unsigned: a negative hint starts at the last key.
    const int32_t start = hint < uint32_t(count) ? int32_t(hint) : count - 1;
    if (tick >= keys[size_t(start)].tick) {
        int32_t index = start + 1;
        while (index < count && keys[size_t(index)].tick <= tick) {
            ++index;
        }
        return index - 1;
    }
    for (int32_t index = start - 1; index >= 0; --index) {
        if (keys[size_t(index)].tick <= tick) {
            return index;
        }
    }
    return -1;
}

bool cSharedChannelCubicKeys::FindKeyRange(float tickA, float tickB, uint32_t hint, int32_t element,
                                           int32_t& indexA, int32_t& indexB) const
{
    const int32_t count = NumKeys(element);
    if (count == 0) {
        indexA = -1;
        indexB = -1;
        return false;
    }
    const tKeyList& keys = mKeyLists[size_t(element)];
    indexA = FindKey(tickA, hint, element);
    int32_t index = indexA + 1;
    while (index < count && keys[size_t(index)].tick <= tickB) {
        ++index;
    }
    indexB = index - 1;
    return true;
}

// ---- Evaluation -----------------------------------------------------------------------------

bool cSharedChannelCubicKeys::Evaluate(float tick, int32_t& hint, int32_t element, float& value, float& slope) const
{
    const int32_t count = NumKeys(element);
    // An element without keys has nothing to hold: 0, flat, outside.
    if (count == 0) {
        value = 0.0f;
        slope = 0.0f;
        return false;
    }
    const tKeyList& keys = mKeyLists[size_t(element)];
    const int32_t index = FindKey(tick, uint32_t(hint), element);
    if (index == -1) {
        value = keys.front().data;
        slope = keys.front().outTangent;
        hint = 0;
        return false;
    }
    if (index >= count - 1) {
        value = keys.back().data;
        slope = keys.back().inTangent;
        hint = count - 1;
        return false;
    }
    const cKeyFrame& start = keys[size_t(index)];
    const cKeyFrame& end = keys[size_t(index) + 1];
    const float s = end.tick > start.tick ? (tick - start.tick) / (end.tick - start.tick) : 0.0f;
    value = HermiteValue(start.data, start.outTangent, end.data, end.inTangent, s);
    slope = HermiteSlope(start.data, start.outTangent, end.data, end.inTangent, s);
    hint = index;
    return true;
}

bool cSharedChannelCubicKeys::EvaluateValue(float tick, int32_t& hint, int32_t element, float& value) const
{
    float slope = 0.0f;
    return Evaluate(tick, hint, element, value, slope);
}

void cSharedChannelCubicKeys::EvaluateBracket(float tickA, float tickB, int32_t tickRef, int32_t& hint,
                                              int32_t element, float& valueA, float& valueB) const
{
    const int32_t count = NumKeys(element);
    if (count == 0) {
        valueA = 0.0f;
        valueB = 0.0f;
        return;
    }
    const tKeyList& keys = mKeyLists[size_t(element)];
    int32_t indexA = -1;
    int32_t indexB = -1;
    FindKeyRange(tickA, tickB, uint32_t(hint), element, indexA, indexB);
    hint = std::max(indexA, 0);
    if (indexA >= count - 1) {
        valueA = valueB = keys.back().data;
        return;
    }
    if (indexB == -1) {
        valueA = valueB = keys.front().data;
        return;
    }
    indexA = std::max(indexA, 0);
    // A sample on the far side of a step that tickRef does not cross is
    // replaced by the value on tickRef's side of it.
    const float reference = static_cast<float>(tickRef);
    for (int32_t index = indexA; index < indexB; ++index) {
        const float stepTick = keys[size_t(index)].tick;
        if (keys[size_t(index) + 1].tick != stepTick) {
            continue;
        }
        if (reference >= stepTick) {
            indexA = index + 1;
            tickA = stepTick;
        } else {
            indexB = index;
            tickB = stepTick;
            break;
        }
    }
    valueA = ValueFromKey(keys, indexA, tickA);
    valueB = ValueFromKey(keys, indexB, tickB);
}

// ---- Tools ----------------------------------------------------------------------------------

void cSharedChannelCubicKeys::SnapTicks(int32_t frameTicks)
{
    for (tKeyList& keys : mKeyLists) {
        float comparison = 0.0f;
        for (cKeyFrame& key : keys) {
            // The remainder keeps the sign of the tick.
            const int32_t remainder = TruncateToInt(key.tick) % 100;
            const bool candidate = remainder == 67 || (frameTicks != 33 && remainder == 34);
            if (candidate && key.tick - 1.0f != comparison) {
                key.tick -= 1.0f;
                comparison = 0.0f;
            } else {
                comparison = key.tick;
            }
        }
    }
}

void cSharedChannelCubicKeys::FitCubicSpan(int32_t key, int32_t element)
{
    tKeyList& keys = mKeyLists[size_t(element)];
    const cKeyFrame& k0 = keys[size_t(key)];
    const cKeyFrame& k1 = keys[size_t(key) + 1];
    const cKeyFrame& k2 = keys[size_t(key) + 2];
    const float span = keys[size_t(key) + 3].tick - k0.tick;
    const float u1 = (k1.tick - k0.tick) / span;
    const float u2 = (k2.tick - k0.tick) / span;
    const float y3 = keys[size_t(key) + 3].data;
    const float d01 = (k1.data - k0.data) / u1;
    const float d12 = (k2.data - k1.data) / (u2 - u1);
    const float d012 = (d12 - d01) / u2;
    const float d0123 = ((y3 - k2.data) / (1.0f - u2) - d12) / (1.0f - u1) - d012;
    keys[size_t(key)].outTangent = d01 - u1 * d012 + u1 * u2 * d0123;
    keys[size_t(key) + 3].inTangent = d01 + (2.0f - u1) * d012 + (3.0f - 2.0f * (u1 + u2) + u1 * u2) * d0123;
}

void cSharedChannelCubicKeys::ApplyDiscontinuities(cISharedChannelCubicKeys* discontinuities, int32_t element)
{
    if (!discontinuities) {
        return;
    }
    int32_t hint = 0;
    for (int32_t record = 0; record < discontinuities->NumKeys(0); ++record) {
        const float jumpTick = discontinuities->KeyTick(record, 0);
        const float holdTick = discontinuities->KeyInTangent(record, 0);
        const float jumpValue = discontinuities->KeyData(record, 0);
        const float holdValue = discontinuities->KeyOutTangent(record, 0);
        int32_t index = FindKey(jumpTick, uint32_t(hint), element);
        if (index == -1) {
            continue;
        }
        hint = index;
        while (index >= 0 && KeyTick(index, element) >= holdTick) {
            RemoveKey(index, element);
            --index;
        }
        float previous = holdValue;
        if (index >= 0) {
            previous = KeyData(index, element);
            SetKeyOutTangent(holdValue - previous, index, element);
        }
        float next = jumpValue;
        if (index + 1 < NumKeys(element)) {
            next = KeyData(index + 1, element);
            SetKeyInTangent(next - jumpValue, index + 1, element);
        }
        InsertKey(holdTick, holdValue, holdValue - previous, 0.0f, element, true);
        InsertKey(jumpTick, holdValue, 0.0f, 0.0f, element, true);
        InsertKey(jumpTick, jumpValue, 0.0f, next - jumpValue, element, true);
        mDiscontinuous = true;
    }
}

void cSharedChannelCubicKeys::Optimize(bool removeFlat, bool resample, cISharedChannelCubicKeys* discontinuities)
{
    for (int32_t element = 0; element < static_cast<int32_t>(mKeyLists.size()); ++element) {
        if (discontinuities) {
            // The same record channel serves every element in turn: its
            // values are this element's at the jump and hold ticks.
            for (int32_t record = 0; record < discontinuities->NumKeys(0); ++record) {
                int32_t hint = 0;
                float jumpValue = 0.0f;
                float holdValue = 0.0f;
                EvaluateValue(discontinuities->KeyTick(record, 0), hint, element, jumpValue);
                EvaluateValue(discontinuities->KeyInTangent(record, 0), hint, element, holdValue);
                discontinuities->SetKeyData(jumpValue, record, 0);
                discontinuities->SetKeyOutTangent(holdValue, record, 0);
            }
            ApplyDiscontinuities(discontinuities, element);
        }
        if (resample && NumKeys(element) > 2) {
            ResampleElement(element, discontinuities);
        }
        if (removeFlat) {
            RemoveFlatKeys(element);
        }
    }
}

void cSharedChannelCubicKeys::ResampleElement(int32_t element, cISharedChannelCubicKeys* discontinuities)
{
    const tKeyList& keys = mKeyLists[size_t(element)];
    const float firstTick = keys.front().tick;
    const float lastTick = keys.back().tick;
    int64_t first = FrameOfTick(firstTick);
    if (GridFrameTick(int32_t(first)) > firstTick) {
        --first;
    }
    int64_t last = FrameOfTick(lastTick);
    if (lastTick > GridFrameTick(int32_t(last))) {
        ++last;
    }
    const int64_t frames = last - first + 1;
    // The key count bounds the frame count here, so what is sampled below
    // stays within about three times the keys already held.
    if (frames <= 3 || keys.size() < static_cast<uint64_t>(static_cast<double>(frames) * 0.33)) {
        return;
    }

    std::vector<float> values(static_cast<size_t>(frames));
    int32_t hint = 0;
    for (int64_t frame = 0; frame < frames; ++frame) {
        EvaluateValue(GridFrameTick(int32_t(first + frame)), hint, element, values[size_t(frame)]);
    }
    tKeyList resampled(static_cast<size_t>(frames));
    for (size_t frame = 0; frame < resampled.size(); ++frame) {
        cKeyFrame& key = resampled[frame];
        key.tick = GridFrameTick(int32_t(first + int64_t(frame)));
        key.data = values[frame];
        key.inTangent = frame > 0 ? values[frame] - values[frame - 1] : 0.0f;
        key.outTangent = frame + 1 < resampled.size() ? values[frame + 1] - values[frame] : 0.0f;
    }
    mKeyLists[size_t(element)] = resampled;

    // Every third key starts a fitted cubic span up to g; the keys after g
    // keep their difference tangents.
    const int32_t spanEnd = static_cast<int32_t>((frames - 1) / 3 * 3);
    for (int32_t key = 0; key < spanEnd; key += 3) {
        FitCubicSpan(key, element);
    }
    tKeyList kept;
    const tKeyList& fitted = mKeyLists[size_t(element)];
    for (int32_t key = 0; key < static_cast<int32_t>(fitted.size()); ++key) {
        if (key > spanEnd || key % 3 == 0) {
            kept.push_back(fitted[size_t(key)]);
        }
    }
    mKeyLists[size_t(element)] = kept;
    RecomputeEndTick();
    mDiscontinuous = false;
    if (discontinuities) {
        ApplyDiscontinuities(discontinuities, element);
    }
}

void cSharedChannelCubicKeys::RemoveFlatKeys(int32_t element)
{
    if (NumKeys(element) == 0) {
        return;
    }
    float keptData = KeyData(0, element);
    float keptOut = KeyOutTangent(0, element);
    int32_t index = 1;
    while (index < NumKeys(element)) {
        const cKeyFrame key = Key(index, element);
        const bool isLast = index == NumKeys(element) - 1;
        const bool flatAfter =
            isLast || (KeyData(index + 1, element) == key.data && KeyInTangent(index + 1, element) == 0.0f);
        if (key.data == keptData && keptOut == 0.0f && key.inTangent == 0.0f && key.outTangent == 0.0f &&
            flatAfter) {
            RemoveKey(index, element);
            continue;
        }
        keptData = key.data;
        keptOut = key.outTangent;
        ++index;
    }
    if (NumKeys(element) >= 2 && KeyData(0, element) == KeyData(1, element) && KeyOutTangent(0, element) == 0.0f &&
        KeyInTangent(1, element) == 0.0f) {
        RemoveKey(0, element);
    }
}

} // namespace nYXSceneDBAnim
