#include "QV/QVWorld/QVWorldRoofSupport.h"

#include "QV/QVWorld/WorldDBInterface.h"
#include "QV/QVWorld/WorldManagers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nQVWorld {

namespace {

cDiagonalRoofCorners* gDiagonalRoofCorners = nullptr;

constexpr float kRoofSqrtTwo = 1.4142135f;

// Which gable ends each roof kind has: both straight ends, both ends of a
// diagonal layout, one straight end, one diagonal end. Kinds not listed have
// none.
struct sRoofKindGables {
    int32_t kind;
    bool bothEnds;
    bool diagonalBothEnds;
    bool singleEnd;
    bool diagonalSingleEnd;
};

constexpr sRoofKindGables kRoofKindGables[] = {
    {kRoofHalfGable, true, false, true, false},
    {kRoofHalfHipped, false, false, true, false},
    {kRoofTallGable, true, false, false, false},
    {kRoofGable, true, false, false, false},
    {kRoofDiagonalGable, false, true, false, false},
    {kRoofDiagonalTallGable, false, true, false, false},
    {kRoofDiagonalHalfGable, false, true, false, true},
    {kRoofDiagonalHalfHipped, false, false, false, true},
};

const sRoofKindGables* RoofGablesOfKind(int32_t kind)
{
    for (const sRoofKindGables& entry : kRoofKindGables) {
        if (entry.kind == kind) {
            return &entry;
        }
    }
    return nullptr;
}

// The number of unit segments over a length: the nearest integer, halves to
// even; NaN and negative lengths give none, huge ones the largest count.
int32_t RoofRunCount(float length)
{
    const double rounded = std::nearbyint(static_cast<double>(length));
    if (!(rounded > 0.0)) {
        return 0;
    }
    return rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(rounded);
}

float RoofCornerDistance(const tVector2& from, const tVector2& to)
{
    const float dx = to[0] - from[0];
    const float dy = to[1] - from[1];
    return std::sqrt(dx * dx + dy * dy);
}

// Narrows the steps [first, last] of a run to those whose segment, from
// start + i * step to start + (i + 1) * step on one axis, lies within
// [low, high].
void RoofClipRunAxis(double start, double step, double low, double high, double& first, double& last)
{
    if (step > 0.0) {
        first = std::max(first, std::ceil(low - start));
        last = std::min(last, std::floor(high - start - 1.0));
    } else if (step < 0.0) {
        first = std::max(first, std::ceil(start - high));
        last = std::min(last, std::floor(start - low - 1.0));
    } else if (start < low || start > high) {
        last = first - 1.0;
    }
}

float RoofSquaredLength(const tVector2& v)
{
    return v[0] * v[0] + v[1] * v[1];
}

float RoofDot(const tVector2& a, const tVector2& b)
{
    return a[0] * b[0] + a[1] * b[1];
}

} // namespace

tRoofObject::tRoofObject(int32_t roofId, const cLocation& corner1, const cLocation& corner2, int32_t roofType,
                         bool hasOverhang, bool ridgeAlongX, float pitch)
    : roofId(roofId),
      corner1(corner1),
      corner2(corner2),
      roofType(roofType),
      hasOverhang(hasOverhang),
      ridgeAlongX(ridgeAlongX),
      xAscending(corner2.x - corner1.x >= 0.0f),
      yAscending(corner2.y - corner1.y >= 0.0f),
      pitch(pitch)
{
}

tRoofObject::~tRoofObject() = default;

float RoofExtentX(const tRoofObject& roof)
{
    const float extent = std::max(roof.corner1.x, roof.corner2.x);
    // A half roof whose open end lies on the high x side has no overhang
    // there.
    const bool noOverhang = (roof.roofType == kRoofHalfGable && !roof.ridgeAlongX && roof.xAscending) ||
                            (roof.roofType == kRoofHalfHipped && roof.ridgeAlongX && roof.xAscending);
    return roof.hasOverhang && !noOverhang ? extent + 0.5f : extent;
}

float RoofExtentY(const tRoofObject& roof)
{
    const float extent = std::max(roof.corner1.y, roof.corner2.y);
    const bool noOverhang = (roof.roofType == kRoofHalfGable && roof.ridgeAlongX && roof.yAscending) ||
                            (roof.roofType == kRoofHalfHipped && !roof.ridgeAlongX && roof.yAscending);
    return roof.hasOverhang && !noOverhang ? extent + 0.5f : extent;
}

void SetDiagonalRoofCorners(cDiagonalRoofCorners* corners)
{
    gDiagonalRoofCorners = corners;
}

bool cWallLocatorLessThan::operator()(const cWallLocator& a, const cWallLocator& b) const
{
    const cWorldLocationLessThan less;
    if (less(a.from, b.from)) {
        return true;
    }
    if (less(b.from, a.from)) {
        return false;
    }
    return less(a.to, b.to);
}

cAppendWallLocator::cAppendWallLocator(tWallLocatorSet& walls, cIWorldDB* database)
    : mWalls(walls), mDatabase(database)
{
}

cAppendWallLocator::~cAppendWallLocator() = default;

void cAppendWallLocator::AppendStraightRun(int32_t roofId, int32_t direction, int32_t count, const cLocation& start)
{
    const float stepX = direction == 6 ? 1.0f : 0.0f;
    const float stepY = direction == 0 ? 1.0f : 0.0f;
    AppendClippedRun(roofId, stepX, stepY, count, start);
}

void cAppendWallLocator::AppendDiagonalRun(int32_t roofId, int32_t direction, int32_t count, const cLocation& start)
{
    AppendClippedRun(roofId, direction == 7 ? 1.0f : -1.0f, 1.0f, count, start);
}

void cAppendWallLocator::AppendClippedRun(int32_t roofId, float stepX, float stepY, int32_t count,
                                          const cLocation& start)
{
    if (!mDatabase || count <= 0 || !std::isfinite(start.x) || !std::isfinite(start.y)) {
        return;
    }
    double first = 0.0;
    // A run that does not move repeats one segment: once is enough.
    double last = (stepX == 0.0f && stepY == 0.0f) ? 0.0 : static_cast<double>(count) - 1.0;
    RoofClipRunAxis(start.x, stepX, mDatabase->GetWorldMinX(), mDatabase->GetWorldMaxX(), first, last);
    RoofClipRunAxis(start.y, stepY, mDatabase->GetWorldMinY(), mDatabase->GetWorldMaxY(), first, last);
    for (double step = first; step <= last; step += 1.0) {
        const cLocation from(static_cast<float>(start.x + step * stepX), static_cast<float>(start.y + step * stepY),
                             start.level);
        const cLocation to(static_cast<float>(start.x + (step + 1.0) * stepX),
                           static_cast<float>(start.y + (step + 1.0) * stepY), start.level);
        AppendSegment(roofId, cWallLocator(from, to));
    }
}

void cAppendWallLocator::AppendSegment(int32_t, const cWallLocator& segment)
{
    cIPartitionManager* const partitions = mDatabase ? mDatabase->GetPartitionManager() : nullptr;
    if (partitions && partitions->GetWallType(segment) == 3) {
        mWalls.insert(segment);
    }
}

bool RoofWallCandidateMatches(const tRoofWallCandidate& candidate, int32_t roofId, int32_t level,
                              const cWallLocator& segment)
{
    const cWallLocator& wall = candidate.second;
    return candidate.first == roofId && wall.from.level == level && wall.to.level == level &&
           IsNear(wall.from.x, segment.from.x) && IsNear(wall.from.y, segment.from.y) &&
           IsNear(wall.to.x, segment.to.x) && IsNear(wall.to.y, segment.to.y);
}

cAppendValidWallLocator::cAppendValidWallLocator(tWallLocatorSet& walls, cIWorldDB* database, int32_t level,
                                                 const std::vector<tRoofWallCandidate>& candidates)
    : cAppendWallLocator(walls, database), mLevel(level), mCandidates(candidates)
{
}

void cAppendValidWallLocator::AppendSegment(int32_t roofId, const cWallLocator& segment)
{
    const cWallLocator onLevel(cLocation(segment.from.x, segment.from.y, mLevel),
                               cLocation(segment.to.x, segment.to.y, mLevel));
    if (mWalls.count(onLevel) != 0) {
        return;
    }
    for (const tRoofWallCandidate& candidate : mCandidates) {
        if (RoofWallCandidateMatches(candidate, roofId, mLevel, onLevel)) {
            mWalls.insert(onLevel);
            return;
        }
    }
}

void CollectGableWalls(cAppendWallLocator& collector, int32_t roofId)
{
    cIWorldDB* const database = collector.Database();
    cIWorldRoof* const roofs = database ? database->GetWorldRoof() : nullptr;
    const tRoofObject* const roof = roofs ? roofs->GetRoof(roofId) : nullptr;
    if (!roof) {
        return;
    }
    const sRoofKindGables* const gables = RoofGablesOfKind(roof->roofType);
    if (!gables) {
        return;
    }
    const int32_t kind = roof->roofType;
    const int32_t level = roof->corner1.level;
    const float x0 = std::min(roof->corner1.x, roof->corner2.x);
    const float x1 = std::max(roof->corner1.x, roof->corner2.x);
    const float y0 = std::min(roof->corner1.y, roof->corner2.y);
    const float y1 = std::max(roof->corner1.y, roof->corner2.y);
    const int32_t alongY = RoofRunCount(y1 - y0);
    const int32_t alongX = RoofRunCount(x1 - x0);
    auto at = [level](float x, float y) { return cLocation(x, y, level); };
    auto atCorner = [level](const tVector2& corner) { return cLocation(corner[0], corner[1], level); };

    // Both gable ends of a straight roof.
    if (gables->bothEnds) {
        if (roof->ridgeAlongX) {
            collector.AppendStraightRun(roofId, 0, alongY, at(x0, y0));
            collector.AppendStraightRun(roofId, 0, alongY, at(x1, y0));
        } else {
            collector.AppendStraightRun(roofId, 6, alongX, at(x0, y0));
            collector.AppendStraightRun(roofId, 6, alongX, at(x0, y1));
        }
    }

    tVector2 a, b, c;
    // Both ends of a diagonal gable roof laid out on the two corners.
    if (gables->diagonalBothEnds && gDiagonalRoofCorners &&
        gDiagonalRoofCorners->GetCorners(kRoofDiagonalGable, *roof, a, b, c)) {
        if (roof->ridgeAlongX) {
            const int32_t count = RoofRunCount(RoofCornerDistance(a, b) / kRoofSqrtTwo);
            collector.AppendDiagonalRun(roofId, 1, count, atCorner(a));
            collector.AppendDiagonalRun(roofId, 1, count, atCorner(c));
        } else {
            const int32_t count = RoofRunCount(RoofCornerDistance(a, c) / kRoofSqrtTwo);
            collector.AppendDiagonalRun(roofId, 7, count, atCorner(a));
            collector.AppendDiagonalRun(roofId, 7, count, atCorner(b));
        }
    }

    // The one gable end of a straight half roof.
    if (gables->singleEnd) {
        if ((kind == kRoofHalfHipped) == roof->ridgeAlongX) {
            collector.AppendStraightRun(roofId, 0, alongY, at(roof->xAscending ? x1 : x0, y0));
        } else {
            collector.AppendStraightRun(roofId, 6, alongX, at(x0, roof->yAscending ? y1 : y0));
        }
    }

    // The one gable end of a diagonal half roof.
    if (gables->diagonalSingleEnd && gDiagonalRoofCorners && gDiagonalRoofCorners->GetCorners(kind, *roof, a, b, c)) {
        const int32_t alongB = RoofRunCount(RoofCornerDistance(a, b) / kRoofSqrtTwo);
        const int32_t alongC = RoofRunCount(RoofCornerDistance(a, c) / kRoofSqrtTwo);
        const bool runsAlongB = (kind == kRoofDiagonalHalfHipped) == roof->ridgeAlongX;
        if (runsAlongB) {
            collector.AppendDiagonalRun(roofId, 1, alongB, atCorner(roof->xAscending ? c : a));
        } else {
            collector.AppendDiagonalRun(roofId, 7, alongC, atCorner(roof->yAscending ? b : a));
        }
    }
}

tVector2 Perp(const tVector2& v)
{
    return tVector2(v[1], -v[0]);
}

float RoofRectAspect(const cAARect& rect)
{
    const float width = std::max(rect.x1 - rect.x0, 1.0f);
    const float height = std::max(rect.y1 - rect.y0, 1.0f);
    return std::max(height / width, width / height);
}

void NormalizeRect(cAARect& rect)
{
    if (rect.x0 > rect.x1) {
        std::swap(rect.x0, rect.x1);
    }
    if (rect.y0 > rect.y1) {
        std::swap(rect.y0, rect.y1);
    }
}

bool cRoofTriangle::SetUpHalfTile(int32_t index)
{
    static const float kHalfTileCorners[4][3][2] = {
        {{0.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.5f}},
        {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.5f}},
        {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}},
        {{0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.5f}},
    };
    if (index < 0 || index > 3) {
        return false;
    }
    const float(&points)[3][2] = kHalfTileCorners[index];
    SetUp(tVector2(points[0][0], points[0][1]), tVector2(points[1][0], points[1][1]),
          tVector2(points[2][0], points[2][1]));
    return true;
}

void cRoofTriangle::SetUp(const tVector2& a, const tVector2& b, const tVector2& c)
{
    corners[0] = a;
    corners[1] = b;
    corners[2] = c;
    for (int i = 0; i < 3; ++i) {
        const tVector2& next = corners[(i + 1) % 3];
        edges[i] = tVector2(next[0] - corners[i][0], next[1] - corners[i][1]);
        normals[i] = Perp(edges[i]);
    }
}

bool PointInTriangle(cRoofTriangle& triangle, const tVector2& point, bool computeWeights)
{
    float denominators[3];
    for (int i = 0; i < 3; ++i) {
        denominators[i] = RoofDot(triangle.normals[(i + 1) % 3], triangle.edges[i]);
        // Corners on one line (or a corner repeated) make a triangle without
        // area, whose weights would divide by zero.
        if (denominators[i] == 0.0f || RoofSquaredLength(triangle.edges[i]) == 0.0f) {
            return false;
        }
    }
    float d[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = RoofDot(tVector2(point[0] - triangle.corners[i][0], point[1] - triangle.corners[i][1]),
                       triangle.normals[i]);
        if (d[i] > 0.0f && !IsNear(d[i], 0.0f)) {
            return false;
        }
    }
    if (computeWeights) {
        for (int i = 0; i < 3; ++i) {
            triangle.weights[i] = -d[(i + 1) % 3] / denominators[i];
        }
    }
    return true;
}

} // namespace nQVWorld
