#include "YXFrame/Math/ShapeFactories.h"

#include "YXFrame/Math/ConvexShapes.h"
#include "YXFrame/Math/Frustum.h"
#include "YXFrame/Math/LineShapes.h"
#include "YXFrame/Math/TriangleSetShape.h"

namespace nYXCompGeom {

const cShapeFactory kShapeFactories[kShapeFactoryCount] = {
    {kCLSID_cLine3, CreateLine3},
    {kCLSID_cRay3, CreateRay3},
    {kCLSID_cSegment3, CreateSegment3},
    {kCLSID_cTranslatedCuboidShape, CreateTranslatedCuboidShape},
    {kCLSID_cOrientedCuboidShape, CreateOrientedCuboidShape},
    {kCLSID_cTranslatedSphereShape, CreateTranslatedSphereShape},
    {kCLSID_cTranslatedConeShape, CreateTranslatedConeShape},
    {kCLSID_cOrientedConeShape, CreateOrientedConeShape},
    {kCLSID_cTriangleSetShape, CreateTriangleSetShape},
    {kCLSID_cFrustumShape, CreateFrustumShape},
};

} // namespace nYXCompGeom
