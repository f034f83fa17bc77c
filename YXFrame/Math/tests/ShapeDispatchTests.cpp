#include "YXFrame/Math/ShapeDispatch.h"

#include "YXFrame/Math/ConvexShapes.h"
#include "YXFrame/Math/TriangleSetShape.h"
#include "YXFrame/Math/tests/GeometryFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace nYXCompGeom;
using namespace nGeometryFixtures;

namespace {

enum eSolidKind { kCuboid, kSphere, kCone, kSet };

// Which kinds of solid can meet at all.
//                                   cuboid sphere cone   set
const bool kCanMeet[4][4] = {/* cuboid */ {true, true, false, true},
                             /* sphere */ {true, true, false, false},
                             /* cone   */ {false, false, false, false},
                             /* set    */ {true, false, false, true}};

// One held bound shape centred on the origin, so that any two of them
// overlap wherever their kinds can meet.
struct cBoundCase
{
    const char* name;
    eSolidKind kind;
    cIBound* shape;
    // Calls the slot of another bound that takes this shape's placed solid;
    // empty for the triangle set, which has no such slot.
    std::function<bool(const cIBound& other, const tShapeAffine& x)> meetPlacedSolid;
};

template <class Shape, class Value>
cBoundCase ConvexCase(const char* name, eSolidKind kind, const Value& value)
{
    Shape* const shape = new Shape();
    shape->AddRef();
    *shape = value;
    return {name, kind, shape,
            [shape](const cIBound& other, const tShapeAffine& x) { return other.IntersectsWith(x, shape->Data()); }};
}

// A square of side 2 centred on the origin in the z = 0 plane.
cBoundCase SetCase()
{
    cTriangleSetShape* const shape = new cTriangleSetShape();
    shape->AddRef();
    Fill(shape->DataRef(), {P3(-1, -1, 0), P3(1, -1, 0), P3(1, 1, 0), P3(-1, 1, 0)}, {{0, 1, 2}, {0, 2, 3}});
    return {"set", kSet, shape, nullptr};
}

} // namespace

TEST(ShapeDispatch, EveryPairOfBoundKindsReachesItsTest)
{
    const tShapeOrthogonal tilt(cQuaternion<F>::FromAngleAxis(V3(0, 0, 1), 0.5f), V3(0, 0, 0));
    const tShapeTranslation centre(V3(0, 0, 0));
    const std::vector<cBoundCase> bounds = {
        ConvexCase<cTranslatedCuboidShape>("translated cuboid", kCuboid,
                                           tTranslatedCuboid{tShapeCuboid{V3(1, 1, 1)}, centre}),
        ConvexCase<cOrientedCuboidShape>("oriented cuboid", kCuboid,
                                         tOrientedCuboid{tShapeCuboid{V3(1, 0.5f, 0.5f)}, tilt}),
        ConvexCase<cTranslatedSphereShape>("sphere", kSphere, tTranslatedSphere{tShapeSphere{1}, centre}),
        ConvexCase<cTranslatedConeShape>("translated cone", kCone, tTranslatedCone{tShapeCone{1, 1}, centre}),
        ConvexCase<cOrientedConeShape>("oriented cone", kCone, tOrientedCone{tShapeCone{1, 1}, tilt}),
        SetCase(),
    };
    // A quarter turn about x stands one set across the other, so two sets
    // cross instead of lying in one plane; every other pair still overlaps.
    const tShapeAffine identity(nYXNumerics::kIdentity);
    const tShapeAffine turn(tShapeOrthogonal(cQuaternion<F>::FromAngleAxis(V3(1, 0, 0), 1.5707964f), V3(0, 0, 0)));
    const tShapeAffine away(V3(5, 0, 0));

    for (const cBoundCase& a : bounds) {
        for (const cBoundCase& b : bounds) {
            SCOPED_TRACE(std::string(a.name) + " against " + b.name);
            const bool expected = kCanMeet[a.kind][b.kind];
            EXPECT_EQ(a.shape->IntersectsWith(identity, *b.shape, turn), expected);
            EXPECT_EQ(a.shape->IntersectsWith(turn, *b.shape, identity), expected);
            EXPECT_EQ(a.shape->IntersectsWith(*b.shape, turn), expected);
            EXPECT_EQ(a.shape->IntersectsWith(turn, *b.shape), expected);
            // Each route applies the transform where it is given.
            EXPECT_FALSE(a.shape->IntersectsWith(identity, *b.shape, away));
            EXPECT_FALSE(a.shape->IntersectsWith(away, *b.shape, identity));
            EXPECT_FALSE(a.shape->IntersectsWith(*b.shape, away));
            EXPECT_FALSE(a.shape->IntersectsWith(away, *b.shape));
            if (b.meetPlacedSolid) {
                EXPECT_EQ(b.meetPlacedSolid(*a.shape, turn), expected);
                EXPECT_FALSE(b.meetPlacedSolid(*a.shape, away));
            }
        }
    }
    for (const cBoundCase& bound : bounds)
        EXPECT_EQ(bound.shape->Release(), 0u);
}
