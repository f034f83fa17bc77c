#pragma once

// The shape objects' interfaces and their ids.
//
// Shapes are reference-counted objects that hold their value inline. Any
// linear shape meets any bound, and any two bounds meet, through a two-step
// virtual dispatch: the first call lands in the object that knows its own
// concrete value and passes it, typed, to a slot of the other object, which
// then knows both concrete types and calls one test function.
//
// Other code reaches the operations by their position in the table of
// virtual operations, so every interface declares its operations in exactly
// the order below and nothing may be inserted between them. Each interface's
// destructor is protected and not virtual: the implementations declare the
// virtual destructor after the last operation, and objects are destroyed by
// their own Release.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Math/Bounds.h"
#include "YXFrame/Math/Lines.h"
#include "YXFrame/Math/Solids.h"
#include "YXFrame/Math/Transforms.h"

#include <cstdint>

namespace nYXCompGeom {

template <class Traits>
class cTriangleSet;

// ---------------------------------------------------------------------------
// Interface ids. A concrete shape's class id is the id of its own interface.

constexpr uint32_t kIID_cIShape = 0x1CE54FD0;
constexpr uint32_t kIID_cILinear3 = 0xFCE591CB;
constexpr uint32_t kIID_cIBound = 0x5CE57549;
constexpr uint32_t kIID_cIConvex = 0xBD166DD5;
constexpr uint32_t kIID_cILine3 = 0x3CE57CC0;
constexpr uint32_t kIID_cIRay3 = 0x7CE57EFF;
constexpr uint32_t kIID_cISegment3 = 0x3CE57F31;
constexpr uint32_t kIID_cIFrustumShape = 0x0A6E6298;
constexpr uint32_t kIID_cITriangleSetShape = 0xFCFE5320;
constexpr uint32_t kIID_cITranslatedConeShape = 0xBD18B3F9;
constexpr uint32_t kIID_cIOrientedConeShape = 0x7D18B3EB;
constexpr uint32_t kIID_cITranslatedCuboidShape = 0x3CE553FA;
constexpr uint32_t kIID_cIOrientedCuboidShape = 0x7CE6D2E1;
constexpr uint32_t kIID_cITranslatedSphereShape = 0x7CE57A3C;

constexpr uint32_t kCLSID_cLine3 = kIID_cILine3;
constexpr uint32_t kCLSID_cRay3 = kIID_cIRay3;
constexpr uint32_t kCLSID_cSegment3 = kIID_cISegment3;
constexpr uint32_t kCLSID_cFrustumShape = kIID_cIFrustumShape;
constexpr uint32_t kCLSID_cTriangleSetShape = kIID_cITriangleSetShape;
constexpr uint32_t kCLSID_cTranslatedConeShape = kIID_cITranslatedConeShape;
constexpr uint32_t kCLSID_cOrientedConeShape = kIID_cIOrientedConeShape;
constexpr uint32_t kCLSID_cTranslatedCuboidShape = kIID_cITranslatedCuboidShape;
constexpr uint32_t kCLSID_cOrientedCuboidShape = kIID_cIOrientedCuboidShape;
constexpr uint32_t kCLSID_cTranslatedSphereShape = kIID_cITranslatedSphereShape;

// ---------------------------------------------------------------------------
// The values the shapes hold, all single precision.

typedef cTypeTraits<float> tShapeTraits;
typedef cVector<3, tShapeTraits> tShapeVector;
typedef cPoint<3, tShapeTraits> tShapePoint;
typedef cBoundingBox<3, tShapeTraits> tShapeBox;
typedef cAffineTransform<3, tShapeTraits> tShapeAffine;
typedef cOrthogonalTransform<tShapeTraits> tShapeOrthogonal;
typedef cTranslation<3, tShapeTraits> tShapeTranslation;

typedef cLine<3, tShapeTraits> tShapeLine;
typedef cRay<3, tShapeTraits> tShapeRay;
typedef cSegment<3, tShapeTraits> tShapeSegment;
typedef cCuboid<tShapeTraits> tShapeCuboid;
typedef cSphere<tShapeTraits> tShapeSphere;
typedef cCone<tShapeTraits> tShapeCone;
typedef cTriangleSet<tShapeTraits> tShapeTriangleSet;

typedef cConvexSolid<tShapeCuboid, tShapeTranslation> tTranslatedCuboid;
typedef cConvexSolid<tShapeCuboid, tShapeOrthogonal> tOrientedCuboid;
typedef cConvexSolid<tShapeSphere, tShapeTranslation> tTranslatedSphere;
typedef cConvexSolid<tShapeCone, tShapeTranslation> tTranslatedCone;
typedef cConvexSolid<tShapeCone, tShapeOrthogonal> tOrientedCone;

class cILinear3;
class cIBound;

// ---------------------------------------------------------------------------
// The interfaces. Slot numbers count cIYXUnknown's QueryInterface as 0.

class cIShape : public cIYXUnknown
{
public:
    // 3: a copy of this object (count 0), handed out only through its
    // QueryInterface with iid.
    virtual bool Clone(uint32_t iid, void** out) const = 0;
    // 4: the class id of the concrete class.
    virtual uint32_t GetShapeType() const = 0;

protected:
    ~cIShape() = default;
};

// Appends the two accessors of the value V to Base.
template <class V, class Base>
class cIShapeT : public Base
{
public:
    typedef V tValue;

    // Writing through it changes the shape.
    virtual V& DataRef() = 0;
    virtual const V& Data() const = 0;

protected:
    ~cIShapeT() = default;
};

class cILinear3 : public cIShape
{
public:
    // 5-7: the value moved in place. Retransform re-expresses it: every
    // point p becomes to(from^-1(p)).
    virtual void Transform(const tShapeAffine& m) = 0;
    virtual void Retransform(const tShapeAffine& from, const tShapeAffine& to) = 0;
    virtual void InverseTransform(const tShapeAffine& m) = 0;

    // 8: forwards to the bound's slot 10, 11 or 12 with (bXf, my value).
    virtual bool IntersectsWith(const cIBound& b, const tShapeAffine& bXf) const = 0;
    // 9-12.
    virtual bool IntersectsWith(const tShapeCuboid& s, const tShapeAffine& sXf) const = 0;
    virtual bool IntersectsWith(const tShapeSphere& s, const tShapeAffine& sXf) const = 0;
    virtual bool IntersectsWith(const tShapeCone& s, const tShapeAffine& sXf) const = 0;
    virtual bool IntersectsWith(const tShapeTriangleSet& s, const tShapeAffine& sXf) const = 0;
    // 13: forwards to the bound's slot 6, 7 or 8 with (my value).
    virtual bool IntersectsWith(const cIBound& b) const = 0;
    // 14-18: each solid at its own placement.
    virtual bool IntersectsWith(const tTranslatedCuboid& c) const = 0;
    virtual bool IntersectsWith(const tOrientedCuboid& c) const = 0;
    virtual bool IntersectsWith(const tTranslatedSphere& c) const = 0;
    virtual bool IntersectsWith(const tTranslatedCone& c) const = 0;
    virtual bool IntersectsWith(const tOrientedCone& c) const = 0;

    // 19: forwards to the bound's slot 34, 35 or 36 with (t, bXf, my value).
    virtual bool SurfaceIntersection(float* t, const cIBound& b, const tShapeAffine& bXf) const = 0;
    // 20-23.
    virtual bool SurfaceIntersection(float* t, const tShapeCuboid& s, const tShapeAffine& sXf) const = 0;
    virtual bool SurfaceIntersection(float* t, const tShapeSphere& s, const tShapeAffine& sXf) const = 0;
    virtual bool SurfaceIntersection(float* t, const tShapeCone& s, const tShapeAffine& sXf) const = 0;
    virtual bool SurfaceIntersection(float* t, const tShapeTriangleSet& s, const tShapeAffine& sXf) const = 0;
    // 24: forwards to the bound's slot 30, 31 or 32 with (t, my value).
    virtual bool SurfaceIntersection(float* t, const cIBound& b) const = 0;
    // 25-29.
    virtual bool SurfaceIntersection(float* t, const tTranslatedCuboid& c) const = 0;
    virtual bool SurfaceIntersection(float* t, const tOrientedCuboid& c) const = 0;
    virtual bool SurfaceIntersection(float* t, const tTranslatedSphere& c) const = 0;
    virtual bool SurfaceIntersection(float* t, const tTranslatedCone& c) const = 0;
    virtual bool SurfaceIntersection(float* t, const tOrientedCone& c) const = 0;

    // 30-33.
    virtual tShapeVector Direction() const = 0;
    virtual tShapePoint Source() const = 0;
    virtual bool Contains(const tShapePoint& p) const = 0;
    virtual tShapePoint PointFromParam(float t) const = 0;

protected:
    ~cILinear3() = default;
};

// "My value" is the bound's own shape value, "my placement" its own
// transform as an affine one (the identity for a triangle set), and "my
// placement composed with x" that placement followed by x.
class cIBound : public cIShape
{
public:
    // 5: returns l's slot 13 with (this).
    virtual bool IntersectsWith(const cILinear3& l) const = 0;
    // 6-8: the line test of my value at my placement.
    virtual bool IntersectsWith(const tShapeLine& l) const = 0;
    virtual bool IntersectsWith(const tShapeRay& l) const = 0;
    virtual bool IntersectsWith(const tShapeSegment& l) const = 0;
    // 9: returns l's slot 8 with (this, x).
    virtual bool IntersectsWith(const tShapeAffine& x, const cILinear3& l) const = 0;
    // 10-12: at my placement composed with x.
    virtual bool IntersectsWith(const tShapeAffine& x, const tShapeLine& l) const = 0;
    virtual bool IntersectsWith(const tShapeAffine& x, const tShapeRay& l) const = 0;
    virtual bool IntersectsWith(const tShapeAffine& x, const tShapeSegment& l) const = 0;
    // 13: o's typed slot for my kind (14-17) with (oXf, my value, my
    // placement composed with x).
    virtual bool IntersectsWith(const tShapeAffine& x, const cIBound& o, const tShapeAffine& oXf) const = 0;
    // 14-17: my value at my placement composed with x against s at sXf.
    virtual bool IntersectsWith(const tShapeAffine& x, const tShapeCuboid& s, const tShapeAffine& sXf) const = 0;
    virtual bool IntersectsWith(const tShapeAffine& x, const tShapeSphere& s, const tShapeAffine& sXf) const = 0;
    virtual bool IntersectsWith(const tShapeAffine& x, const tShapeCone& s, const tShapeAffine& sXf) const = 0;
    virtual bool IntersectsWith(const tShapeAffine& x, const tShapeTriangleSet& s, const tShapeAffine& sXf) const = 0;
    // 18: o's typed slot for my kind (14-17) with (oXf, my value, my
    // placement).
    virtual bool IntersectsWith(const cIBound& o, const tShapeAffine& oXf) const = 0;
    // 19-22: my value at my placement against s at sXf.
    virtual bool IntersectsWith(const tShapeCuboid& s, const tShapeAffine& sXf) const = 0;
    virtual bool IntersectsWith(const tShapeSphere& s, const tShapeAffine& sXf) const = 0;
    virtual bool IntersectsWith(const tShapeCone& s, const tShapeAffine& sXf) const = 0;
    virtual bool IntersectsWith(const tShapeTriangleSet& s, const tShapeAffine& sXf) const = 0;
    // 23: o's slot 19-22 for my kind with (my value, my placement composed
    // with x).
    virtual bool IntersectsWith(const tShapeAffine& x, const cIBound& o) const = 0;
    // 24-28: my value at my placement composed with x against the solid at
    // its own placement.
    virtual bool IntersectsWith(const tShapeAffine& x, const tTranslatedCuboid& c) const = 0;
    virtual bool IntersectsWith(const tShapeAffine& x, const tOrientedCuboid& c) const = 0;
    virtual bool IntersectsWith(const tShapeAffine& x, const tTranslatedSphere& c) const = 0;
    virtual bool IntersectsWith(const tShapeAffine& x, const tTranslatedCone& c) const = 0;
    virtual bool IntersectsWith(const tShapeAffine& x, const tOrientedCone& c) const = 0;

    // 29: returns l's slot 24 with (t, this).
    virtual bool SurfaceIntersection(float* t, const cILinear3& l) const = 0;
    // 30-32: the first crossing parameter of the line with my value at my
    // placement.
    virtual bool SurfaceIntersection(float* t, const tShapeLine& l) const = 0;
    virtual bool SurfaceIntersection(float* t, const tShapeRay& l) const = 0;
    virtual bool SurfaceIntersection(float* t, const tShapeSegment& l) const = 0;
    // 33: returns l's slot 19 with (t, this, x).
    virtual bool SurfaceIntersection(float* t, const tShapeAffine& x, const cILinear3& l) const = 0;
    // 34-36: at my placement composed with x.
    virtual bool SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeLine& l) const = 0;
    virtual bool SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeRay& l) const = 0;
    virtual bool SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeSegment& l) const = 0;

    // 37-39: the axis-aligned box of my value at my placement, or at my
    // placement composed with x.
    virtual tShapeBox BoundingBox() const = 0;
    virtual tShapeBox BoundingBox(const tShapeOrthogonal& x) const = 0;
    virtual tShapeBox BoundingBox(const tShapeAffine& x) const = 0;

protected:
    ~cIBound() = default;
};

class cIConvex : public cIBound
{
public:
    // 40-42: the point of the solid farthest along d (d need not be
    // normalised), at my placement or at my placement composed with x.
    virtual tShapePoint SupportPoint(const tShapeVector& d) const = 0;
    virtual tShapePoint SupportPoint(const tShapeOrthogonal& x, const tShapeVector& d) const = 0;
    virtual tShapePoint SupportPoint(const tShapeAffine& x, const tShapeVector& d) const = 0;

protected:
    ~cIConvex() = default;
};

// ---------------------------------------------------------------------------
// The concrete interfaces: each adds the value accessors of its value type.

class cILine3 : public cIShapeT<tShapeLine, cILinear3>
{
public:
    static constexpr uint32_t kIID = kIID_cILine3;

protected:
    ~cILine3() = default;
};

class cIRay3 : public cIShapeT<tShapeRay, cILinear3>
{
public:
    static constexpr uint32_t kIID = kIID_cIRay3;

protected:
    ~cIRay3() = default;
};

class cISegment3 : public cIShapeT<tShapeSegment, cILinear3>
{
public:
    static constexpr uint32_t kIID = kIID_cISegment3;

protected:
    ~cISegment3() = default;
};

class cITriangleSetShape : public cIShapeT<tShapeTriangleSet, cIBound>
{
public:
    static constexpr uint32_t kIID = kIID_cITriangleSetShape;

protected:
    ~cITriangleSetShape() = default;
};

class cITranslatedConeShape : public cIShapeT<tTranslatedCone, cIConvex>
{
public:
    static constexpr uint32_t kIID = kIID_cITranslatedConeShape;

protected:
    ~cITranslatedConeShape() = default;
};

class cIOrientedConeShape : public cIShapeT<tOrientedCone, cIConvex>
{
public:
    static constexpr uint32_t kIID = kIID_cIOrientedConeShape;

protected:
    ~cIOrientedConeShape() = default;
};

class cITranslatedCuboidShape : public cIShapeT<tTranslatedCuboid, cIConvex>
{
public:
    static constexpr uint32_t kIID = kIID_cITranslatedCuboidShape;

protected:
    ~cITranslatedCuboidShape() = default;
};

class cIOrientedCuboidShape : public cIShapeT<tOrientedCuboid, cIConvex>
{
public:
    static constexpr uint32_t kIID = kIID_cIOrientedCuboidShape;

protected:
    ~cIOrientedCuboidShape() = default;
};

class cITranslatedSphereShape : public cIShapeT<tTranslatedSphere, cIConvex>
{
public:
    static constexpr uint32_t kIID = kIID_cITranslatedSphereShape;

protected:
    ~cITranslatedSphereShape() = default;
};

// ---------------------------------------------------------------------------
// What the implementations share.

namespace nShapeDetail {

// The copy is handed out only through its own query; when that fails,
// nothing refers to it and it goes.
template <class Object>
bool CloneShape(const Object& original, uint32_t iid, void** out)
{
    Object* const copy = new Object();
    copy->DataRef() = original.Data();
    if (copy->QueryInterface(iid, out))
        return true;
    delete copy;
    return false;
}

} // namespace nShapeDetail

} // namespace nYXCompGeom
