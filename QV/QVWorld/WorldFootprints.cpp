#include "QV/QVWorld/WorldFootprints.h"

#include <algorithm>
#include <cmath>

namespace nQVWorld {

namespace {

// Shrinks one axis of a placed rectangle onto the eighth-tile grid, keeping
// a short range at least an eighth of a tile (less the two insets) long.
void FootprintSnapAxis(float& low, float& high)
{
    const float snappedLow = std::max(std::floor(low * 8.0f + 0.5f) / 8.0f + 0.01f, low);
    float snappedHigh = std::min(std::ceil(high * 8.0f - 0.5f) / 8.0f - 0.01f, high);
    if (low < high && snappedHigh - snappedLow < 0.0625f) {
        snappedHigh = snappedLow + 0.125f - 0.02f;
    }
    low = snappedLow;
    high = snappedHigh;
}

// The move along one axis that takes p out of [low - margin, high + margin]
// on the side of the range's centre where p lies; dPush keeps the largest
// move outward in each direction over all rectangles.
void FootprintPushAxis(float p, float low, float high, float margin, float& dPush)
{
    const float centre = (low + high) * 0.5f;
    if (p > centre) {
        if (p < high + margin) {
            dPush = std::max(dPush, (high + margin + 0.0001f) - p);
        }
    } else if (p >= low - margin) {
        dPush = std::min(dPush, (low - margin - 0.0001f) - p);
    }
}

} // namespace

bool IsNear(const tPosition& a, const tPosition& b)
{
    return IsNear(a[0], b[0]) && IsNear(a[1], b[1]) && IsNear(a[2], b[2]);
}

bool IsNear(const tVector4& a, const tVector4& b)
{
    return IsNear(a[0], b[0]) && IsNear(a[1], b[1]) && IsNear(a[2], b[2]) && IsNear(a[3], b[3]);
}

bool IsNear(const tQuaternion& a, const tQuaternion& b)
{
    return IsNear(a.x, b.x) && IsNear(a.y, b.y) && IsNear(a.z, b.z) && IsNear(a.w, b.w);
}

void FloorTileCopy(cFloorTile& out, const cFloorTile& tile)
{
    out = cFloorTile(tile.tile, tile.sections);
}

void MakeWallLocator(cWallLocator& out, const cLocation& from, const cLocation& to)
{
    out = cWallLocator(from, to);
}

void MakeWallSide(tWallSide& out, const tWallLocatorTiled& wall, int32_t side)
{
    out = tWallSide(wall, side);
}

void Scale2(tVector2& out, const tVector2& v, float k)
{
    out = tVector2(k * v[0], k * v[1]);
}

bool IsRectEmpty(const cAARect& rect)
{
    return !(rect.x0 < rect.x1) || !(rect.y0 < rect.y1);
}

void cFootprint::Clear()
{
    rects.clear();
    bounds = cAARect(3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
}

void cFootprint::Add(const cAARect& rect)
{
    rects.push_back(rect);
    bounds.x0 = std::min(bounds.x0, rect.x0);
    bounds.y0 = std::min(bounds.y0, rect.y0);
    bounds.x1 = std::max(bounds.x1, rect.x1);
    bounds.y1 = std::max(bounds.y1, rect.y1);
}

bool IsFootprintEmpty(const cFootprint& footprint)
{
    return std::all_of(footprint.rects.begin(), footprint.rects.end(), IsRectEmpty);
}

bool CircleTouchesRect(const cAARect& rect, const tVector2& centre, float radius, float margin)
{
    if (IsRectEmpty(rect) || !(radius > 0.0f)) {
        return false;
    }
    const float minX = rect.x0 - margin;
    const float minY = rect.y0 - margin;
    const float maxX = rect.x1 + margin;
    const float maxY = rect.y1 + margin;
    const float cx = centre[0];
    const float cy = centre[1];
    if (cx + radius < minX || cx - radius > maxX || cy + radius < minY || cy - radius > maxY) {
        return false;
    }
    if ((cx >= minX && cx <= maxX) || (cy >= minY && cy <= maxY)) {
        return true;
    }
    const float dx = std::min(std::fabs(cx - minX), std::fabs(cx - maxX));
    const float dy = std::min(std::fabs(cy - minY), std::fabs(cy - maxY));
    return radius * radius > dx * dx + dy * dy;
}

bool CircleTouchesFootprint(const cFootprint& footprint, const tVector2& centre, float radius, float margin)
{
    if (!CircleTouchesRect(footprint.bounds, centre, radius, margin)) {
        return false;
    }
    return std::any_of(footprint.rects.begin(), footprint.rects.end(),
                       [&](const cAARect& rect) { return CircleTouchesRect(rect, centre, radius, margin); });
}

bool RectsOverlap(const cAARect& a, const cAARect& b, float margin)
{
    if (IsRectEmpty(a) || IsRectEmpty(b)) {
        return false;
    }
    return b.x0 < a.x1 + margin && b.x1 > a.x0 - margin && b.y0 < a.y1 + margin && b.y1 > a.y0 - margin;
}

bool FootprintsOverlap(const cFootprint& a, const cFootprint& b, float margin)
{
    if (!RectsOverlap(a.bounds, b.bounds, margin)) {
        return false;
    }
    for (const cAARect& first : a.rects) {
        for (const cAARect& second : b.rects) {
            if (RectsOverlap(first, second, margin)) {
                return true;
            }
        }
    }
    return false;
}

void BuildFootprint(cFootprint& out, const std::vector<cAARect>& footprintTemplate, const tVector2& position,
                    int32_t facing)
{
    out.Clear();
    const float x = position[0];
    const float y = position[1];
    const int32_t turn = ((facing % 8) + 8) % 8;
    for (const cAARect& part : footprintTemplate) {
        const float l = part.x0;
        const float t = part.y0;
        const float r = part.x1;
        const float b = part.y1;
        cAARect placed;
        switch (turn / 2) {
        case 0:
            placed = cAARect(x + l, y + t, x + r, y + b);
            break;
        case 1:
            placed = cAARect(x - b, y + l, x - t, y + r);
            break;
        case 2:
            placed = cAARect(x - r, y - b, x - l, y - t);
            break;
        default:
            placed = cAARect(x + t, y - r, x + b, y - l);
            break;
        }
        FootprintSnapAxis(placed.x0, placed.x1);
        FootprintSnapAxis(placed.y0, placed.y1);
        out.Add(placed);
    }
}

bool PushOutOfRects(const std::vector<cAARect>& rects, tVector2& point, float margin)
{
    float dx = 0.0f;
    float dy = 0.0f;
    const float px = point[0];
    const float py = point[1];
    for (const cAARect& rect : rects) {
        const bool inside = px >= rect.x0 - margin && px <= rect.x1 + margin && py >= rect.y0 - margin &&
                            py <= rect.y1 + margin;
        if (!inside) {
            continue;
        }
        FootprintPushAxis(px, rect.x0, rect.x1, margin, dx);
        FootprintPushAxis(py, rect.y0, rect.y1, margin, dy);
    }
    if (dx == 0.0f && dy == 0.0f) {
        return false;
    }
    const float reach = margin + 0.0002f;
    if (std::fabs(dy) <= std::fabs(dx) && std::fabs(dx) >= reach) {
        point[1] = py + dy;
    } else if (std::fabs(dy) > std::fabs(dx) && std::fabs(dy) >= reach) {
        point[0] = px + dx;
    } else {
        point[0] = px + dx;
        point[1] = py + dy;
    }
    return true;
}

} // namespace nQVWorld
