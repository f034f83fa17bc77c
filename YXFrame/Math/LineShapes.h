#pragma once

// The linear shape objects: lines, rays and segments as reference-counted
// shapes. Each holds its value inline and answers the tests against the
// bounds with the line tests of its own kind: a segment is tested in the
// solid form (true also when it lies wholly inside a cuboid or cone), a line
// or a ray in the plain form, whatever the caller.

#include "YXFrame/Math/ShapeDispatch.h"
#include "YXFrame/Math/Shapes.h"

#include <cstdint>

namespace nYXCompGeom {

// I is cILine3, cIRay3 or cISegment3. Fields: the value, then the count.
template <class I>
class cLinear3T
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cLinearShapeT<I>, kIID_cIYXUnknown, kIID_cIShape, kIID_cILinear3, I::kIID>>
{
public:
    typedef typename I::tValue tValue;

    // Count 0. The default value is zero until the creator fills it through
    // DataRef.
    cLinear3T() = default;
    explicit cLinear3T(const tValue& value) { this->mValue = value; }
    // A copy is a new object: it starts at 0.
    cLinear3T(const cLinear3T& other) : cLinear3T::cJBUnknownT(other) {}
    // Copies the value and leaves the count.
    cLinear3T& operator=(const cLinear3T& other)
    {
        this->mValue = other.mValue;
        return *this;
    }

    bool Clone(uint32_t iid, void** out) const override;

    void Transform(const tShapeAffine& m) override;
    void Retransform(const tShapeAffine& from, const tShapeAffine& to) override;
    void InverseTransform(const tShapeAffine& m) override;

    // A segment's direction is end - source, not normalised.
    tShapeVector Direction() const override;
    tShapePoint Source() const override;
    // Collinearity under the 32-unit float equality, within the value's
    // range (a ray from its source on, a segment between its ends).
    bool Contains(const tShapePoint& p) const override;
    // Never clamped to the value's range.
    tShapePoint PointFromParam(float t) const override;

    virtual ~cLinear3T();
};

class cLine3 : public cLinear3T<cILine3>
{
public:
    cLine3() = default;
    ~cLine3() override;
};

class cRay3 : public cLinear3T<cIRay3>
{
public:
    cRay3() = default;
    // From `from` towards `to`: direction to - from.
    cRay3(const tShapePoint& from, const tShapePoint& to) : cLinear3T(tShapeRay(from, to)) {}
    cRay3(const tShapePoint& source, const tShapeVector& direction) : cLinear3T(tShapeRay(source, direction)) {}
    explicit cRay3(const tShapeRay& value) : cLinear3T(value) {}
    ~cRay3() override;
};

class cSegment3 : public cLinear3T<cISegment3>
{
public:
    cSegment3() = default;
    cSegment3(const tShapePoint& source, const tShapePoint& end) : cLinear3T(tShapeSegment(source, end)) {}
    ~cSegment3() override;
};

// The factories of the three class ids: a new object with count 0 and a zero
// value, without a reference.
cIYXUnknown* CreateLine3();
cIYXUnknown* CreateRay3();
cIYXUnknown* CreateSegment3();

extern template class cLinearShapeT<cILine3>;
extern template class cLinearShapeT<cIRay3>;
extern template class cLinearShapeT<cISegment3>;
extern template class cLinear3T<cILine3>;
extern template class cLinear3T<cIRay3>;
extern template class cLinear3T<cISegment3>;

} // namespace nYXCompGeom
