#pragma once

// Channel types, the strategies they hand out, and channel data: what one
// value of an animation channel is and how it travels.
//
// Every channel of the module carries values of one channel type, which says
// how many floats one value has (Dimension), how many separately keyed
// elements a keyed channel stores (NumElements) and which strategy samples,
// blends and clears its values. Each channel-type class exists once: its
// factory hands out the one instance, so types compare by identity. Channel
// data is one value of a type: its floats and a flag that travels with it.

#include "YXFrame/Persist/YXPersistStream.h"

#include <cstdint>
#include <vector>

namespace nYXNumerics {
template <class Traits>
class cQuaternion;
template <class T>
struct cTypeTraits;
} // namespace nYXNumerics

namespace nYXSceneDBAnim {

class cIChannelData;
class cISharedChannel;
class cISharedChannelCubicKeys;
// The temporal-coherency record that rotation sampling keeps between frames.
struct tCoherenceRecord;

typedef nYXNumerics::cQuaternion<nYXNumerics::cTypeTraits<float>> tQuaternionF;

constexpr uint32_t kIID_cIChannelStrategy = 0xdb0170e7;
constexpr uint32_t kIID_cIChannelType = 0x5b016a10;
constexpr uint32_t kIID_cIChannelTypeF1 = 0xfc16343d;
constexpr uint32_t kIID_cIChannelTypeF2 = 0x6d41b6f4;
constexpr uint32_t kIID_cIChannelTypeF3 = 0xfb071a39;
constexpr uint32_t kIID_cIChannelTypeF4 = 0xfb115a99;
constexpr uint32_t kIID_cIChannelTypeXYZ = 0xbb0aff2f;
constexpr uint32_t kIID_cIChannelTypeQ = 0x1b115b28;
constexpr uint32_t kIID_cIChannelData = 0xbb017251;

constexpr uint32_t kCLSID_cChannelTypeF1 = 0x3c163443;
constexpr uint32_t kCLSID_cChannelTypeF2 = 0x6d41b703;
constexpr uint32_t kCLSID_cChannelTypeF3 = 0x9b071a30;
constexpr uint32_t kCLSID_cChannelTypeF4 = 0x1b115a91;
constexpr uint32_t kCLSID_cChannelTypeXYZ = 0x5b0aff38;
constexpr uint32_t kCLSID_cChannelTypeQ = 0x1b115b24;
constexpr uint32_t kCLSID_cChannelStrategy = 0xdbd60b2f;
constexpr uint32_t kCLSID_cChannelStrategyXYZ = 0x3b11af68;
constexpr uint32_t kCLSID_cChannelStrategyQ = 0x9b11af6f;
constexpr uint32_t kCLSID_cChannelData = 0x3b071a5b;

// Samples channels of a family of types into channel data and combines
// channel data. Every combining operation hands the output the flag of any
// input with a weight above 0 that carries it.
class cIChannelStrategy : public cIYXUnknown {
public:
    virtual bool WeightedSum(cIChannelData* out, int32_t count, cIChannelData* const* data,
                             const float* weights) = 0;
    virtual bool Blend2(cIChannelData* out, cIChannelData* a, float weightA, cIChannelData* b, float weightB,
                        bool normalise) = 0;
    virtual bool WeightedAverage(cIChannelData* out, int32_t count, cIChannelData* const* data,
                                 const float* weights, bool normalise) = 0;
    virtual bool Invert(cIChannelData* out, cIChannelData* in) = 0;
    virtual void SetIdentity(cIChannelData* out) = 0;
    // Every element of the channel at the tick, one hint per element.
    virtual bool Sample(float tick, int32_t* hints, cIChannelData* out, cISharedChannel* channel) = 0;
    virtual bool SampleCoherent(float tick, int32_t* hints, tCoherenceRecord* records, tQuaternionF* out,
                                cISharedChannel* channel) = 0;
    // Clears the keys of a cubic-key channel inside a tick range.
    virtual bool ZeroSpan(cISharedChannelCubicKeys* channel, float fromTick, float toTick, float endTick,
                          bool skipEmpty) = 0;

protected:
    ~cIChannelStrategy() = default;
};

class cIChannelType : public cIYXPersistSerializable2 {
public:
    // Floats in one value.
    virtual int32_t Dimension() const = 0;
    virtual int32_t NumValueFloats() const = 0;
    // Bytes in one value.
    virtual int32_t ValueSize() const = 0;
    // Keyed elements of a channel of the type.
    virtual int32_t NumElements() const = 0;
    // Not counted.
    virtual cIChannelStrategy* GetStrategy() const = 0;

protected:
    ~cIChannelType() = default;
};

// The interfaces of the six classes add nothing to the type's own: they
// tell the classes apart.
class cIChannelTypeF1 : public cIChannelType {
protected:
    ~cIChannelTypeF1() = default;
};
class cIChannelTypeF2 : public cIChannelType {
protected:
    ~cIChannelTypeF2() = default;
};
class cIChannelTypeF3 : public cIChannelType {
protected:
    ~cIChannelTypeF3() = default;
};
class cIChannelTypeF4 : public cIChannelType {
protected:
    ~cIChannelTypeF4() = default;
};
class cIChannelTypeXYZ : public cIChannelTypeF3 {
protected:
    ~cIChannelTypeXYZ() = default;
};
class cIChannelTypeQ : public cIChannelTypeF4 {
protected:
    ~cIChannelTypeQ() = default;
};

// The same object, or the same number of floats sampled by the same
// strategy. The rotation type is therefore not the F4 type, nor the position
// type the F3 type.
bool operator==(const cIChannelType& a, const cIChannelType& b);
inline bool operator!=(const cIChannelType& a, const cIChannelType& b)
{
    return !(a == b);
}

class cIChannelData : public cIYXPersistSerializable2 {
public:
    // Holds the type and gives the value Dimension zeros; a new type replaces
    // the values.
    virtual void SetType(cIChannelType* type) = 0;
    virtual float* GetValues() = 0;
    // Copies ValueSize bytes; a type must have been set.
    virtual void SetValues(const float* values) = 0;
    virtual void SetComponent(float value, int32_t index) = 0;
    virtual void SetFlag(bool flag) = 0;
    virtual cIChannelType* GetType() const = 0;
    virtual const float* GetValues() const = 0;
    virtual float GetComponent(int32_t index) const = 0;
    virtual bool GetFlag() const = 0;

protected:
    ~cIChannelData() = default;
};

// What one channel-type class is: its size, its saved records and its
// strategy. The position and rotation types also write the record of the
// F3 or F4 type they extend.
struct tChannelTypeDesc {
    int32_t dimension;
    int32_t numElements;
    const char* name;
    uint32_t classId;
    // The extended type's record; null for the four F types.
    const char* baseName;
    uint32_t baseClassId;
    uint32_t strategyClassId;
};

// The implementation every channel-type class shares, over the class's own
// interface and the ids it answers.
template <class Interface, uint32_t... OwnIds>
class cChannelTypeT
    : public cJBUnknownT<cJBCountKept, cJBFace<Interface, OwnIds..., kIID_cIChannelType,
                                               kIID_cIYXPersistSerializable2, kIID_cIYXUnknown>> {
public:
    explicit cChannelTypeT(const tChannelTypeDesc& desc);
    cChannelTypeT(const cChannelTypeT&) = delete;
    cChannelTypeT& operator=(const cChannelTypeT&) = delete;

    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override;
    void WriteTo(cIYXPersistWriter& writer) override;
    int32_t Dimension() const override { return mDesc.dimension; }
    int32_t NumValueFloats() const override { return Dimension(); }
    int32_t ValueSize() const override { return 4 * NumValueFloats(); }
    int32_t NumElements() const override { return mDesc.numElements; }
    cIChannelStrategy* GetStrategy() const override { return mStrategy; }

    void SetStrategy(cIChannelStrategy* strategy) { mStrategy = strategy; }

private:
    const tChannelTypeDesc& mDesc;
    cJBAutoRefCount<cIChannelStrategy> mStrategy;
};

typedef cChannelTypeT<cIChannelTypeF1, kIID_cIChannelTypeF1> cChannelTypeF1;
typedef cChannelTypeT<cIChannelTypeF2, kIID_cIChannelTypeF2> cChannelTypeF2;
typedef cChannelTypeT<cIChannelTypeF3, kIID_cIChannelTypeF3> cChannelTypeF3;
typedef cChannelTypeT<cIChannelTypeF4, kIID_cIChannelTypeF4> cChannelTypeF4;
typedef cChannelTypeT<cIChannelTypeXYZ, kIID_cIChannelTypeXYZ, kIID_cIChannelTypeF3> cChannelTypeXYZ;
typedef cChannelTypeT<cIChannelTypeQ, kIID_cIChannelTypeQ, kIID_cIChannelTypeF4> cChannelTypeQ;

// The one instance of each class, made on first use (thread-safely: packed
// animations are read on the resource system's background loader) and kept
// for the life of the process. Not counted.
cIChannelType* ChannelTypeF1();
cIChannelType* ChannelTypeF2();
cIChannelType* ChannelTypeF3();
cIChannelType* ChannelTypeF4();
cIChannelType* ChannelTypeXYZ();
cIChannelType* ChannelTypeQ();

class cChannelData
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIChannelData, kIID_cIYXUnknown, kIID_cIYXPersistSerializable2,
                                                kIID_cIChannelData>> {
public:
    cChannelData() = default;
    cChannelData(const cChannelData&) = delete;
    cChannelData& operator=(const cChannelData&) = delete;

    // A record whose type is missing or whose float count is not its type's
    // leaves the object without a type or values: that is a failed read.
    void ReadFrom(cIYXPersistReader& reader) override;
    cYXPersistTypeInfo TypeInfo() override;
    void WriteTo(cIYXPersistWriter& writer) override;
    void SetType(cIChannelType* type) override;
    float* GetValues() override { return mValues.data(); }
    void SetValues(const float* values) override;
    void SetComponent(float value, int32_t index) override { mValues[static_cast<size_t>(index)] = value; }
    void SetFlag(bool flag) override { mFlag = flag; }
    cIChannelType* GetType() const override { return mType; }
    const float* GetValues() const override { return mValues.data(); }
    float GetComponent(int32_t index) const override { return mValues[static_cast<size_t>(index)]; }
    bool GetFlag() const override { return mFlag; }

private:
    cJBAutoRefCount<cIChannelType> mType;
    std::vector<float> mValues;
    bool mFlag = true;
};

} // namespace nYXSceneDBAnim
