#pragma once

// A shared channel keyed per element: each element of the channel type has
// its own sorted list of keys, joined by cubic Hermite segments. Tangents
// are slopes per segment (the segment's parameter runs from 0 to 1), not per
// tick. Two keys at one tick are a step: the first holds the value arriving
// at the tick, the second the value leaving it, and a search lands on the
// second.
//
// The tools here (snapping to the frame grid, fitting cubic spans and the
// optimiser) use the grid whose frame f starts at tick
// (float)(int)(f x 33.333332 + 0.16666667): 0, 33, 66, 100, ...

#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/SharedChannel.h"

#include <vector>

namespace nYXSceneDBAnim {

constexpr uint32_t kCLSID_cSharedChannelCubicKeys = 0x5d35d710;
constexpr uint32_t kIID_cISharedChannelCubicKeys = 0x7d35d70a;

struct cKeyFrame {
    float tick;
    float data;
    float inTangent;
    float outTangent;
};
static_assert(sizeof(cKeyFrame) == 16, "a key is four floats");

// Element and key indices are not checked: callers stay inside the lists.
// Searches take a hint per element, kept by the caller; it only shortens the
// walk and never changes a result.
class cISharedChannelCubicKeys : public cISharedChannel {
public:
    virtual void ReserveKeys(int32_t count, int32_t element) = 0;
    // With replaceStep, a key at the tick of a step already at the end
    // replaces the step's second key.
    virtual void AppendKey(float tick, float data, float inTangent, float outTangent, int32_t element,
                           bool replaceStep) = 0;
    virtual void InsertKey(float tick, float data, float inTangent, float outTangent, int32_t element,
                           bool replaceStep) = 0;
    virtual void RemoveKey(int32_t key, int32_t element) = 0;
    virtual void ClearKeys(int32_t element) = 0;
    virtual void ClearAllKeys() = 0;
    virtual void SetKeyTick(float value, int32_t key, int32_t element) = 0;
    virtual void SetKeyData(float value, int32_t key, int32_t element) = 0;
    virtual void SetKeyInTangent(float value, int32_t key, int32_t element) = 0;
    virtual void SetKeyOutTangent(float value, int32_t key, int32_t element) = 0;
    virtual void SetSampleFlag(bool flag) = 0;
    virtual void MarkDiscontinuous() = 0;
    // The discontinuities channel lists jumps in its element 0: tick = jump
    // tick, inTangent = hold-start tick.
    virtual void Optimize(bool removeFlat, bool resample, cISharedChannelCubicKeys* discontinuities) = 0;
    virtual void SnapTicks(int32_t frameTicks) = 0;
    virtual void FitCubicSpan(int32_t key, int32_t element) = 0;
    virtual int32_t KeyCapacity(int32_t element) const = 0;
    virtual float KeyTick(int32_t key, int32_t element) const = 0;
    virtual float KeyData(int32_t key, int32_t element) const = 0;
    virtual float KeyInTangent(int32_t key, int32_t element) const = 0;
    virtual float KeyOutTangent(int32_t key, int32_t element) const = 0;
    virtual float GetKey(int32_t key, int32_t element, float& data, float& inTangent, float& outTangent) const = 0;
    // The last key at or before the tick; -1 before the first or for none.
    virtual int32_t FindKey(float tick, uint32_t hint, int32_t element) const = 0;
    virtual bool FindKeyRange(float tickA, float tickB, uint32_t hint, int32_t element, int32_t& indexA,
                              int32_t& indexB) const = 0;
    virtual int32_t NumKeys(int32_t element) const = 0;
    virtual bool IsDiscontinuous() const = 0;
    // The values at tickA and tickB, never across a step that tickRef does
    // not cross.
    virtual void EvaluateBracket(float tickA, float tickB, int32_t tickRef, int32_t& hint, int32_t element,
                                 float& valueA, float& valueB) const = 0;
    // True when the tick lies inside the keys' range.
    virtual bool EvaluateValue(float tick, int32_t& hint, int32_t element, float& value) const = 0;
    virtual bool Evaluate(float tick, int32_t& hint, int32_t element, float& value, float& slope) const = 0;

protected:
    ~cISharedChannelCubicKeys() = default;
};

class cSharedChannelCubicKeys : public cSharedChannel<cISharedChannelCubicKeys, kIID_cISharedChannelCubicKeys> {
public:
    // Key counts beyond the record's bytes leave the channel without keys.
    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override;
    void WriteTo(cIYXPersistWriter& writer) override;
    // One empty key list per element of the type; a second type replaces
    // the lists.
    void SetChannelType(cIChannelType* type, uint32_t kind) override;
    bool TestConstant() override;
    void CollapseConstant() override;
    void ClearRange(float fromTick, float toTick, float endTick, bool skipEmpty) override;
    bool Sample(float tick, int32_t* hints, cIChannelData* out) override;
    bool SampleCoherent(float tick, int32_t* hints, tCoherenceRecord* records, tQuaternionF* out) override;
    float EndTick() const override { return mEndTick; }
    bool SampleFlag() const override { return mSampleFlag; }

    void ReserveKeys(int32_t count, int32_t element) override;
    void AppendKey(float tick, float data, float inTangent, float outTangent, int32_t element,
                   bool replaceStep) override;
    void InsertKey(float tick, float data, float inTangent, float outTangent, int32_t element,
                   bool replaceStep) override;
    void RemoveKey(int32_t key, int32_t element) override;
    void ClearKeys(int32_t element) override;
    void ClearAllKeys() override;
    void SetKeyTick(float value, int32_t key, int32_t element) override { Key(key, element).tick = value; }
    void SetKeyData(float value, int32_t key, int32_t element) override { Key(key, element).data = value; }
    void SetKeyInTangent(float value, int32_t key, int32_t element) override { Key(key, element).inTangent = value; }
    void SetKeyOutTangent(float value, int32_t key, int32_t element) override { Key(key, element).outTangent = value; }
    void SetSampleFlag(bool flag) override { mSampleFlag = flag; }
    void MarkDiscontinuous() override { mDiscontinuous = true; }
    void Optimize(bool removeFlat, bool resample, cISharedChannelCubicKeys* discontinuities) override;
    void SnapTicks(int32_t frameTicks) override;
    void FitCubicSpan(int32_t key, int32_t element) override;
    int32_t KeyCapacity(int32_t element) const override;
    float KeyTick(int32_t key, int32_t element) const override { return Key(key, element).tick; }
    float KeyData(int32_t key, int32_t element) const override { return Key(key, element).data; }
    float KeyInTangent(int32_t key, int32_t element) const override { return Key(key, element).inTangent; }
    float KeyOutTangent(int32_t key, int32_t element) const override { return Key(key, element).outTangent; }
    float GetKey(int32_t key, int32_t element, float& data, float& inTangent, float& outTangent) const override;
    int32_t FindKey(float tick, uint32_t hint, int32_t element) const override;
    bool FindKeyRange(float tickA, float tickB, uint32_t hint, int32_t element, int32_t& indexA,
                      int32_t& indexB) const override;
    int32_t NumKeys(int32_t element) const override;
    bool IsDiscontinuous() const override { return mDiscontinuous; }
    void EvaluateBracket(float tickA, float tickB, int32_t tickRef, int32_t& hint, int32_t element, float& valueA,
                         float& valueB) const override;
    bool EvaluateValue(float tick, int32_t& hint, int32_t element, float& value) const override;
    bool Evaluate(float tick, int32_t& hint, int32_t element, float& value, float& slope) const override;

    // Turns every jump record of the channel's element 0 into a clean step
    // in the element: a straight run to the hold value, a flat hold, the
    // step, a straight run on.
    void ApplyDiscontinuities(cISharedChannelCubicKeys* discontinuities, int32_t element);

private:
    typedef std::vector<cKeyFrame> tKeyList;

    cKeyFrame& Key(int32_t key, int32_t element) { return mKeyLists[size_t(element)][size_t(key)]; }
    const cKeyFrame& Key(int32_t key, int32_t element) const { return mKeyLists[size_t(element)][size_t(key)]; }
    void RecomputeEndTick();
    void ResampleElement(int32_t element, cISharedChannelCubicKeys* discontinuities);
    void RemoveFlatKeys(int32_t element);

    float mEndTick = 0.0f;
    bool mSampleFlag = true;
    bool mDiscontinuous = false;
    std::vector<tKeyList> mKeyLists;
};

} // namespace nYXSceneDBAnim
