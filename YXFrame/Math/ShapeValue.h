#pragma once

// The value a shape object holds, with its accessors and class id, written
// once for every kind of shape. It only overrides operations of the
// interface, so the table of virtual operations stays the interface's.

#include "YXFrame/Math/Shapes.h"

#include <cstdint>

namespace nYXCompGeom {

// The value of the shape of interface I, its accessors and its class id.
// Fields: the value; the implementation puts its count after it.
template <class I>
class cShapeValueT : public I
{
public:
    typedef typename I::tValue tValue;

    uint32_t GetShapeType() const override { return I::kIID; }
    tValue& DataRef() override { return mValue; }
    const tValue& Data() const override { return mValue; }

protected:
    // The value starts zeroed (an empty set, an identity rotation) until the
    // creator fills it.
    cShapeValueT() : mValue() {}
    explicit cShapeValueT(const tValue& value) : mValue(value) {}
    cShapeValueT(const cShapeValueT& other) : I(), mValue(other.mValue) {}
    cShapeValueT& operator=(const cShapeValueT& other)
    {
        mValue = other.mValue;
        return *this;
    }
    ~cShapeValueT() = default;

    tValue mValue;
};

} // namespace nYXCompGeom
