#include "YXFrame/Math/ConvexShapes.h"

#include "YXFrame/Math/LineTests.h"
#include "YXFrame/Math/SolidTests.h"
#include "YXFrame/Math/TriangleSet.h"

#include <cmath>

namespace nYXCompGeom {

// ---------------------------------------------------------------------------
// Support points.

tShapePoint SupportPoint(const tShapeCuboid& cuboid, const tShapeVector& d)
{
    tShapePoint point;
    for (unsigned axis = 0; axis < 3; ++axis)
        point[axis] = d[axis] < 0 ? -cuboid.halfExtents[axis] : cuboid.halfExtents[axis];
    return point;
}

tShapePoint SupportPoint(const tShapeSphere& sphere, const tShapeVector& d)
{
    // Bit pattern 0x2F03126F.
    const float shortest = 1.1920930e-10f;
    const float length = nYXNumerics::Magnitude(d);
    if (length <= shortest)
        return tShapePoint(sphere.radius, 0, 0);
    return tShapePoint(nYXNumerics::Product(d, sphere.radius / length));
}

tShapePoint SupportPoint(const tShapeCone& cone, const tShapeVector& d)
{
    // The square of the sphere's threshold, bit pattern 0x1E8637BE.
    const float shortest = 1.4210856e-20f;
    const float x = d[0], y = d[1], z = d[2];
    const float q = x * x + y * y;
    const float r = cone.radius;
    const float h = cone.halfHeight;
    // Closer to the axis than the normal of the slanted side: sin^2 of the
    // elevation above sin^2 of the apex half-angle.
    const float height = 2 * h;
    if (z > 0 && z * z > (z * z + q) * r * r / (height * height + r * r))
        return tShapePoint(0, 0, h);
    if (std::fabs(q) <= shortest)
        return tShapePoint(0, 0, -h);
    const float scale = std::sqrt(r * r / q);
    return tShapePoint(x * scale, y * scale, -h);
}

// ---------------------------------------------------------------------------
// Bounding boxes.

namespace {

tShapeBox CentredBox(const tShapePoint& centre, const tShapeVector& halfExtents)
{
    return tShapeBox(centre - halfExtents, centre + halfExtents);
}

tShapeBox LocalBox(const tShapeVector& halfExtents)
{
    return CentredBox(tShapePoint(nYXNumerics::kZero), halfExtents);
}

tShapeVector ConeHalfExtents(const tShapeCone& cone)
{
    return tShapeVector(cone.radius, cone.radius, cone.halfHeight);
}

bool NeedsCorners(const tShapeAffine& placement)
{
    return (placement.flags & (kAffineNonUniformScale | kAffineGeneral)) != 0;
}

} // namespace

tShapeBox BoundingBox(const tShapeCone& cone, const tShapeTranslation& placement)
{
    return CentredBox(tShapePoint(placement.translation), ConeHalfExtents(cone));
}

tShapeBox BoundingBox(const tShapeCone& cone, const tShapeOrthogonal& placement)
{
    return Transform(LocalBox(ConeHalfExtents(cone)), placement);
}

tShapeBox BoundingBox(const tShapeCone& cone, const tShapeAffine& placement)
{
    return Transform(LocalBox(ConeHalfExtents(cone)), placement);
}

tShapeBox BoundingBox(const tShapeCuboid& cuboid, const tShapeTranslation& placement)
{
    return CentredBox(tShapePoint(placement.translation), cuboid.halfExtents);
}

tShapeBox BoundingBox(const tShapeCuboid& cuboid, const tShapeOrthogonal& placement)
{
    const tShapeVector extents = cuboid.halfExtents * nYXNumerics::Abs(placement.RotationMatrix());
    return CentredBox(tShapePoint(placement.translation), extents);
}

tShapeBox BoundingBox(const tShapeCuboid& cuboid, const tShapeAffine& placement)
{
    if (NeedsCorners(placement))
        return Transform(LocalBox(cuboid.halfExtents), placement);
    const tShapeVector extents = cuboid.halfExtents * nYXNumerics::Abs(placement.matrix);
    return CentredBox(tShapePoint(placement.translation), extents);
}

tShapeBox BoundingBox(const tShapeSphere& sphere, const tShapeTranslation& placement)
{
    return CentredBox(tShapePoint(placement.translation), tShapeVector(sphere.radius));
}

tShapeBox BoundingBox(const tShapeSphere& sphere, const tShapeOrthogonal& placement)
{
    return CentredBox(tShapePoint(placement.translation), tShapeVector(sphere.radius));
}

tShapeBox BoundingBox(const tShapeSphere& sphere, const tShapeAffine& placement)
{
    if (NeedsCorners(placement))
        return Transform(LocalBox(tShapeVector(sphere.radius)), placement);
    return CentredBox(tShapePoint(placement.translation), tShapeVector(sphere.radius * placement.GetUniformScale()));
}

// ---------------------------------------------------------------------------
// Sphere pairs.

bool Intersect(const tShapeSphere& first, const tShapeAffine& firstPlacement, const tShapeSphere& second,
               const tShapeAffine& secondPlacement)
{
    const tShapeVector offset = firstPlacement.translation - secondPlacement.translation;
    const float reach =
        first.radius * firstPlacement.GetUniformScale() + second.radius * secondPlacement.GetUniformScale();
    return reach * reach >= nYXNumerics::Dot(offset, offset);
}

bool Intersect(const tShapeCuboid& cuboid, const tShapeAffine& cuboidPlacement, const tShapeSphere& sphere,
               const tShapeAffine& spherePlacement)
{
    const tShapePoint centre(cuboidPlacement.InverseTransformPoint(spherePlacement.translation));
    const float distance = SquaredDistance(centre, cuboid);
    const float cuboidScale = cuboidPlacement.GetUniformScale();
    const float sphereScale = spherePlacement.GetUniformScale();
    return sphere.radius * sphere.radius * (sphereScale * sphereScale) >= cuboidScale * (cuboidScale * distance);
}

// ---------------------------------------------------------------------------
// The pair table of the shapes: the real tests, and false for everything
// with a cone and for a sphere against a triangle set.

namespace {

template <class A, class B>
bool Meets(const A&, const tShapeAffine&, const B&, const tShapeAffine&)
{
    return false;
}

bool Meets(const tShapeCuboid& a, const tShapeAffine& pa, const tShapeCuboid& b, const tShapeAffine& pb)
{
    return Intersect(a, pa, b, pb);
}

bool Meets(const tShapeCuboid& a, const tShapeAffine& pa, const tShapeSphere& b, const tShapeAffine& pb)
{
    return Intersect(a, pa, b, pb);
}

// The cuboid always goes first.
bool Meets(const tShapeSphere& a, const tShapeAffine& pa, const tShapeCuboid& b, const tShapeAffine& pb)
{
    return Intersect(b, pb, a, pa);
}

bool Meets(const tShapeSphere& a, const tShapeAffine& pa, const tShapeSphere& b, const tShapeAffine& pb)
{
    return Intersect(a, pa, b, pb);
}

bool Meets(const tShapeCuboid& a, const tShapeAffine& pa, const tShapeTriangleSet& b, const tShapeAffine& pb)
{
    return Intersect(b, pb, a, pa);
}

} // namespace

// ---------------------------------------------------------------------------
// cConvexT: cloning.

template <class I>
bool cConvexT<I>::Clone(uint32_t iid, void** out) const
{
    return nShapeDetail::CloneShape(*this, iid, out);
}

template <class I>
uint32_t cConvexT<I>::GetShapeType() const
{
    return I::kIID;
}

template <class I>
cConvexT<I>::~cConvexT() = default;

// ---------------------------------------------------------------------------
// Lines. The forwarding slots let the linear shape pick the test of its own
// kind.

template <class I>
bool cConvexT<I>::IntersectsWith(const cILinear3& l) const
{
    return l.IntersectsWith(*this);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeLine& l) const
{
    return nYXCompGeom::Intersects(mValue, l);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeRay& l) const
{
    return nYXCompGeom::Intersects(mValue, l);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeSegment& l) const
{
    return nYXCompGeom::Intersects(mValue, l);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const cILinear3& l) const
{
    return l.IntersectsWith(*this, x);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const tShapeLine& l) const
{
    return nYXCompGeom::Intersects(mValue, x, l);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const tShapeRay& l) const
{
    return nYXCompGeom::Intersects(mValue, x, l);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const tShapeSegment& l) const
{
    return nYXCompGeom::Intersects(mValue, x, l);
}

// ---------------------------------------------------------------------------
// Bounds. The untyped slots hand my shape and placement, typed, to the other
// bound's slot for my kind.

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const cIBound& o, const tShapeAffine& oXf) const
{
    return o.IntersectsWith(oXf, mValue.shape, mValue.transform * x);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const tShapeCuboid& s, const tShapeAffine& sXf) const
{
    return Meets(mValue.shape, mValue.transform * x, s, sXf);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const tShapeSphere& s, const tShapeAffine& sXf) const
{
    return Meets(mValue.shape, mValue.transform * x, s, sXf);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const tShapeCone& s, const tShapeAffine& sXf) const
{
    return Meets(mValue.shape, mValue.transform * x, s, sXf);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const tShapeTriangleSet& s, const tShapeAffine& sXf) const
{
    return Meets(mValue.shape, mValue.transform * x, s, sXf);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const cIBound& o, const tShapeAffine& oXf) const
{
    return o.IntersectsWith(oXf, mValue.shape, ToAffine(mValue.transform));
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeCuboid& s, const tShapeAffine& sXf) const
{
    return Meets(mValue.shape, ToAffine(mValue.transform), s, sXf);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeSphere& s, const tShapeAffine& sXf) const
{
    return Meets(mValue.shape, ToAffine(mValue.transform), s, sXf);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeCone& s, const tShapeAffine& sXf) const
{
    return Meets(mValue.shape, ToAffine(mValue.transform), s, sXf);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeTriangleSet& s, const tShapeAffine& sXf) const
{
    return Meets(mValue.shape, ToAffine(mValue.transform), s, sXf);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const cIBound& o) const
{
    return o.IntersectsWith(mValue.shape, mValue.transform * x);
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const tTranslatedCuboid& c) const
{
    return Meets(mValue.shape, mValue.transform * x, c.shape, ToAffine(c.transform));
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const tOrientedCuboid& c) const
{
    return Meets(mValue.shape, mValue.transform * x, c.shape, ToAffine(c.transform));
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const tTranslatedSphere& c) const
{
    return Meets(mValue.shape, mValue.transform * x, c.shape, ToAffine(c.transform));
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const tTranslatedCone& c) const
{
    return Meets(mValue.shape, mValue.transform * x, c.shape, ToAffine(c.transform));
}

template <class I>
bool cConvexT<I>::IntersectsWith(const tShapeAffine& x, const tOrientedCone& c) const
{
    return Meets(mValue.shape, mValue.transform * x, c.shape, ToAffine(c.transform));
}

// ---------------------------------------------------------------------------
// First crossings.

template <class I>
bool cConvexT<I>::SurfaceIntersection(float* t, const cILinear3& l) const
{
    return l.SurfaceIntersection(t, *this);
}

template <class I>
bool cConvexT<I>::SurfaceIntersection(float* t, const tShapeLine& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, mValue, l);
}

template <class I>
bool cConvexT<I>::SurfaceIntersection(float* t, const tShapeRay& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, mValue, l);
}

template <class I>
bool cConvexT<I>::SurfaceIntersection(float* t, const tShapeSegment& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, mValue, l);
}

template <class I>
bool cConvexT<I>::SurfaceIntersection(float* t, const tShapeAffine& x, const cILinear3& l) const
{
    return l.SurfaceIntersection(t, *this, x);
}

template <class I>
bool cConvexT<I>::SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeLine& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, mValue, x, l);
}

template <class I>
bool cConvexT<I>::SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeRay& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, mValue, x, l);
}

template <class I>
bool cConvexT<I>::SurfaceIntersection(float* t, const tShapeAffine& x, const tShapeSegment& l) const
{
    return nYXCompGeom::SurfaceIntersection(t, mValue, x, l);
}

// ---------------------------------------------------------------------------
// Boxes and support points.

template <class I>
tShapeBox cConvexT<I>::BoundingBox() const
{
    return nYXCompGeom::BoundingBox(mValue.shape, mValue.transform);
}

template <class I>
tShapeBox cConvexT<I>::BoundingBox(const tShapeOrthogonal& x) const
{
    return nYXCompGeom::BoundingBox(mValue.shape, mValue.transform * x);
}

template <class I>
tShapeBox cConvexT<I>::BoundingBox(const tShapeAffine& x) const
{
    return nYXCompGeom::BoundingBox(mValue.shape, mValue.transform * x);
}

template <class I>
tShapePoint cConvexT<I>::SupportPoint(const tShapeVector& d) const
{
    return nYXCompGeom::SupportPoint(mValue.shape, mValue.transform, d);
}

template <class I>
tShapePoint cConvexT<I>::SupportPoint(const tShapeOrthogonal& x, const tShapeVector& d) const
{
    return nYXCompGeom::SupportPoint(mValue.shape, mValue.transform * x, d);
}

template <class I>
tShapePoint cConvexT<I>::SupportPoint(const tShapeAffine& x, const tShapeVector& d) const
{
    return nYXCompGeom::SupportPoint(mValue.shape, mValue.transform * x, d);
}

template class cConvexT<cITranslatedConeShape>;
template class cConvexT<cIOrientedConeShape>;
template class cConvexT<cITranslatedCuboidShape>;
template class cConvexT<cIOrientedCuboidShape>;
template class cConvexT<cITranslatedSphereShape>;

// ---------------------------------------------------------------------------
// The concrete classes and their factories.

cTranslatedConeShape::~cTranslatedConeShape() = default;
cOrientedConeShape::~cOrientedConeShape() = default;
cOrientedCuboidShape::~cOrientedCuboidShape() = default;
cTranslatedSphereShape::~cTranslatedSphereShape() = default;
cTranslatedCuboidShape::~cTranslatedCuboidShape() = default;

cTranslatedCuboidShape::cTranslatedCuboidShape(const tShapeVector& size, const tShapeVector& centre)
    : cConvexT(tTranslatedCuboid{tShapeCuboid{size / 2.0f}, tShapeTranslation(centre)})
{
}

cIYXUnknown* CreateTranslatedConeShape()
{
    return new cTranslatedConeShape();
}

cIYXUnknown* CreateOrientedConeShape()
{
    return new cOrientedConeShape();
}

cIYXUnknown* CreateTranslatedCuboidShape()
{
    return new cTranslatedCuboidShape();
}

cIYXUnknown* CreateOrientedCuboidShape()
{
    return new cOrientedCuboidShape();
}

cIYXUnknown* CreateTranslatedSphereShape()
{
    return new cTranslatedSphereShape();
}

} // namespace nYXCompGeom
