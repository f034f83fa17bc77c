#include "YXFrame/Math/ConvexShapes.h"

#include "YXFrame/Math/LineTests.h"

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
// cConvexT: cloning.

template <class I>
bool cConvexT<I>::Clone(uint32_t iid, void** out) const
{
    return nShapeDetail::CloneShape(*this, iid, out);
}

template <class I>
cConvexT<I>::~cConvexT() = default;

// ---------------------------------------------------------------------------
// Boxes and support points.

template <class I>
tShapeBox cConvexT<I>::BoundingBox() const
{
    return nYXCompGeom::BoundingBox(this->mValue.shape, this->mValue.transform);
}

template <class I>
tShapeBox cConvexT<I>::BoundingBox(const tShapeOrthogonal& x) const
{
    return nYXCompGeom::BoundingBox(this->mValue.shape, this->mValue.transform * x);
}

template <class I>
tShapeBox cConvexT<I>::BoundingBox(const tShapeAffine& x) const
{
    return nYXCompGeom::BoundingBox(this->mValue.shape, this->mValue.transform * x);
}

template <class I>
tShapePoint cConvexT<I>::SupportPoint(const tShapeVector& d) const
{
    return nYXCompGeom::SupportPoint(this->mValue.shape, this->mValue.transform, d);
}

template <class I>
tShapePoint cConvexT<I>::SupportPoint(const tShapeOrthogonal& x, const tShapeVector& d) const
{
    return nYXCompGeom::SupportPoint(this->mValue.shape, this->mValue.transform * x, d);
}

template <class I>
tShapePoint cConvexT<I>::SupportPoint(const tShapeAffine& x, const tShapeVector& d) const
{
    return nYXCompGeom::SupportPoint(this->mValue.shape, this->mValue.transform * x, d);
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
