#pragma once

// Render-state records: small objects that name one kind of device state and
// carry its values. Drawing code builds one (usually on the stack) and hands
// it to the graphics device, which tells the records apart by their kind,
// applies them, and copies them into state blocks through CloneInto.
//
// Every record starts with the header: the kind (unsigned 8-bit) and the size
// of the whole record in bytes (unsigned 16-bit). The size is the record
// class's sizeof, because CloneInto copy-constructs the whole C++ object into
// storage sized from the header; a smaller figure would let a copy run past
// its storage.

#include "YXFrame/Dranny/Base/YXColorPacked.h"

#include <cstdint>
#include <new>

namespace nYXGraphic4 {

class cStateHeader {
public:
    cStateHeader(const cStateHeader&) = default;
    cStateHeader& operator=(const cStateHeader&) = delete;
    virtual ~cStateHeader() = default;

    // Constructs a copy of the record at destination, which must have room
    // for the record's C++ object; nothing for a null destination.
    virtual void CloneInto(void* destination) const = 0;

    uint8_t GetStateType() const { return mStateType; }
    uint16_t GetStateSize() const { return mStateSize; }

protected:
    cStateHeader(uint8_t stateType, uint16_t stateSize) : mStateType(stateType), mStateSize(stateSize) {}

private:
    uint8_t mStateType;
    uint16_t mStateSize;
};

// A header with the sampler index.
class cSamplerStateHeader : public cStateHeader {
public:
    uint32_t GetSampler() const { return mSampler; }

protected:
    cSamplerStateHeader(uint8_t stateType, uint16_t stateSize, uint32_t sampler)
        : cStateHeader(stateType, stateSize), mSampler(sampler)
    {
    }

private:
    uint32_t mSampler;
};

// A header with the texture stage index.
class cTextureStageStateHeader : public cStateHeader {
public:
    uint32_t GetStage() const { return mStage; }

protected:
    cTextureStageStateHeader(uint8_t stateType, uint16_t stateSize, uint32_t stage)
        : cStateHeader(stateType, stateSize), mStage(stage)
    {
    }

private:
    uint32_t mStage;
};

// The kind of each record class.
template <class T>
struct cStateTraits;

// The size a record of class T reports. Called from the bases' constructors,
// where T is complete.
template <class T>
uint16_t StateRecordSize()
{
    static_assert(sizeof(T) <= 0xFFFF, "a record's size must fit the header's 16 bits");
    return static_cast<uint16_t>(sizeof(T));
}

template <class T>
class cStateBase : public cStateHeader {
public:
    void CloneInto(void* destination) const override
    {
        if (destination) {
            new (destination) T(static_cast<const T&>(*this));
        }
    }

protected:
    cStateBase() : cStateHeader(cStateTraits<T>::kType, StateRecordSize<T>()) {}
    cStateBase(const cStateBase&) = default;
};

template <class T>
class cSamplerStateBase : public cSamplerStateHeader {
public:
    void CloneInto(void* destination) const override
    {
        if (destination) {
            new (destination) T(static_cast<const T&>(*this));
        }
    }

protected:
    explicit cSamplerStateBase(uint32_t sampler)
        : cSamplerStateHeader(cStateTraits<T>::kType, StateRecordSize<T>(), sampler)
    {
    }
    cSamplerStateBase(const cSamplerStateBase&) = default;
};

template <class T>
class cTextureStageStateBase : public cTextureStageStateHeader {
public:
    void CloneInto(void* destination) const override
    {
        if (destination) {
            new (destination) T(static_cast<const T&>(*this));
        }
    }

protected:
    explicit cTextureStageStateBase(uint32_t stage)
        : cTextureStageStateHeader(cStateTraits<T>::kType, StateRecordSize<T>(), stage)
    {
    }
    cTextureStageStateBase(const cTextureStageStateBase&) = default;
};

class cDepthTestState;
class cDepthTestFunction;
class cTextureFilterState;
class cTextureMipFilterState;
class cColorScalarState;
class cAlphaBlendState;
class cFFTextureTransformTypeState;

template <>
struct cStateTraits<cFFTextureTransformTypeState> {
    static constexpr uint8_t kType = 16;
};
template <>
struct cStateTraits<cAlphaBlendState> {
    static constexpr uint8_t kType = 17;
};
template <>
struct cStateTraits<cDepthTestState> {
    static constexpr uint8_t kType = 20;
};
template <>
struct cStateTraits<cDepthTestFunction> {
    static constexpr uint8_t kType = 21;
};
template <>
struct cStateTraits<cColorScalarState> {
    static constexpr uint8_t kType = 26;
};
template <>
struct cStateTraits<cTextureFilterState> {
    static constexpr uint8_t kType = 30;
};
template <>
struct cStateTraits<cTextureMipFilterState> {
    static constexpr uint8_t kType = 31;
};

// Depth testing on or off and depth writes on or off; the device applies
// the two switches as its device states 45 and 46, in that order.
class cDepthTestState : public cStateBase<cDepthTestState> {
public:
    cDepthTestState(uint8_t firstSwitch, uint8_t secondSwitch) : mFirstSwitch(firstSwitch), mSecondSwitch(secondSwitch) {}
    ~cDepthTestState() override;

    uint8_t mFirstSwitch;
    uint8_t mSecondSwitch;
};

// The depth comparison function, in the device layer's numbering.
class cDepthTestFunction : public cStateBase<cDepthTestFunction> {
public:
    explicit cDepthTestFunction(uint8_t function) : mFunction(function) {}
    ~cDepthTestFunction() override;

    uint8_t mFunction;
};

class cTextureFilterState : public cSamplerStateBase<cTextureFilterState> {
public:
    cTextureFilterState(uint32_t sampler, uint8_t firstFilter, uint8_t secondFilter, uint32_t value)
        : cSamplerStateBase(sampler), mFirstFilter(firstFilter), mSecondFilter(secondFilter), mValue(value)
    {
    }
    ~cTextureFilterState() override;

    uint8_t mFirstFilter;
    uint8_t mSecondFilter;
    uint32_t mValue;
};

// The mip filter of a sampler (0 none, 1 point, 2 linear: the Direct3D value
// itself) and its level-of-detail bias.
class cTextureMipFilterState : public cSamplerStateBase<cTextureMipFilterState> {
public:
    cTextureMipFilterState(uint32_t sampler, uint8_t mipFilter, float bias)
        : cSamplerStateBase(sampler), mMipFilter(mipFilter), mBias(bias)
    {
    }
    ~cTextureMipFilterState() override;

    uint8_t mMipFilter;
    float mBias;
};

// The constant colour factor of the fixed-function colour stage, 0xAARRGGBB.
class cColorScalarState : public cStateBase<cColorScalarState> {
public:
    explicit cColorScalarState(const uint32_t& color) : mColor(color) {}
    explicit cColorScalarState(const cColorARGBPacked& color) : mColor(color.ToARGB()) {}
    ~cColorScalarState() override;

    uint32_t mColor;
};

class cAlphaBlendState : public cStateBase<cAlphaBlendState> {
public:
    cAlphaBlendState(uint8_t enabled, uint8_t sourceFactor, uint8_t destinationFactor, uint8_t operation)
        : mEnabled(enabled), mSourceFactor(sourceFactor), mDestinationFactor(destinationFactor), mOperation(operation)
    {
    }
    ~cAlphaBlendState() override;

    uint8_t mEnabled;
    uint8_t mSourceFactor;
    uint8_t mDestinationFactor;
    uint8_t mOperation;
};

class cFFTextureTransformTypeState : public cTextureStageStateBase<cFFTextureTransformTypeState> {
public:
    cFFTextureTransformTypeState(uint32_t stage, uint8_t transformType, uint8_t flag)
        : cTextureStageStateBase(stage), mTransformType(transformType), mFlag(flag)
    {
    }
    ~cFFTextureTransformTypeState() override;

    uint8_t mTransformType;
    uint8_t mFlag;
};

} // namespace nYXGraphic4
