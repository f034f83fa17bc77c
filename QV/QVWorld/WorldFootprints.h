#pragma once

// Footprints (axis-aligned rectangles with their bounding rectangle), their
// construction on the eighth-tile grid, the overlap and push-out tests, and
// small value functions over the coordinate types: component-wise near
// equality, the thin constructors of floor tiles, wall locators and wall
// sides, and scaling.
//
// A rectangle (cAARect) is min x, min y, max x, max y; it is empty when min
// is not below max on either axis.

#include "QV/QVWorld/WorldConversions.h"

#include <vector>

namespace nQVWorld {

typedef nYXNumerics::cVector<4, nYXNumerics::cTypeTraits<float>> tVector4;

// Every component near under IsNear (asymmetric, as IsNear is).
bool IsNear(const tPosition& a, const tPosition& b);
bool IsNear(const tVector4& a, const tVector4& b);
bool IsNear(const tQuaternion& a, const tQuaternion& b);

void FloorTileCopy(cFloorTile& out, const cFloorTile& tile);
void MakeWallLocator(cWallLocator& out, const cLocation& from, const cLocation& to);
void MakeWallSide(tWallSide& out, const tWallLocatorTiled& wall, int32_t side);
void Scale2(tVector2& out, const tVector2& v, float k);

bool IsRectEmpty(const cAARect& rect);

// Rectangles and the rectangle that bounds them.
struct cFootprint {
    std::vector<cAARect> rects;
    cAARect bounds{3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f};

    void Clear();
    void Add(const cAARect& rect);
};

bool IsFootprintEmpty(const cFootprint& footprint);
bool CircleTouchesRect(const cAARect& rect, const tVector2& centre, float radius, float margin);
bool CircleTouchesFootprint(const cFootprint& footprint, const tVector2& centre, float radius, float margin);
bool RectsOverlap(const cAARect& a, const cAARect& b, float margin);
bool FootprintsOverlap(const cFootprint& a, const cFootprint& b, float margin);
// Places the template's rectangles (relative to the object's origin) at the
// position turned by the facing, each shrunk onto the eighth-tile grid.
void BuildFootprint(cFootprint& out, const std::vector<cAARect>& footprintTemplate, const tVector2& position,
                    int32_t facing);
// Moves the point out of the rectangles grown by the margin, along the axis
// that needs the shorter move; false when it lies in none.
bool PushOutOfRects(const std::vector<cAARect>& rects, tVector2& point, float margin);

} // namespace nQVWorld
