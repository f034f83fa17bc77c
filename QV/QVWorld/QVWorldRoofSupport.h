#pragma once

// What the roof shapes and roof builders share: the roof record with its
// extents, the collectors of the walls under the gable ends of roofs and the
// per-roof step that feeds them, the half-tile triangles used to sample roof
// heights, and a few vector and rectangle functions.

#include "QV/QVWorld/WorldFootprints.h"

#include <set>
#include <utility>
#include <vector>

namespace nQVWorld {

class cIWorldDB;

// Roof kinds, as stored in a roof record.
enum : int32_t {
    kRoofHalfGable = 1,
    kRoofHalfHipped = 2,
    kRoofTallGable = 3,
    kRoofGable = 4,
    kRoofHipped = 5,
    kRoofMansard = 6,
    kRoofConical = 7,
    kRoofDome = 8,
    kRoofOctogonal = 9,
    kRoofDiagonalGable = 10,
    kRoofDiagonalTallGable = 11,
    kRoofDiagonalHipped = 12,
    kRoofDiagonalHalfGable = 13,
    kRoofDiagonalHalfHipped = 14,
    kRoofGlassGable = 15,
};

// The record of one roof; the roof shapes derive from it, so it is copied
// only as an object, never as bytes.
struct tRoofObject {
    tRoofObject() = default;
    // The ascending flags follow the corners.
    tRoofObject(int32_t roofId, const cLocation& corner1, const cLocation& corner2, int32_t roofType,
                bool hasOverhang, bool ridgeAlongX, float pitch);
    tRoofObject(const tRoofObject&) = default;
    tRoofObject& operator=(const tRoofObject&) = default;
    virtual ~tRoofObject();

    int32_t roofId = -1;
    cLocation corner1{-1.0f, -1.0f, 0};
    cLocation corner2{-1.0f, -1.0f, 0};
    int32_t roofType = 0;
    bool hasOverhang = false;
    // The gable ends lie at the two x ends of the roof.
    bool ridgeAlongX = false;
    bool xAscending = true;
    bool yAscending = true;
    float pitch = 0.5f;
};

// The larger corner on the axis, plus the overhang where the roof has one
// on that side.
float RoofExtentX(const tRoofObject& roof);
float RoofExtentY(const tRoofObject& roof);

// The corners of a diagonal roof's outline: the reference corner A and the
// corners B and C at the ends of its two diagonal edges. The diagonal roof
// shapes install the source; without one, diagonal roofs add no gable walls.
class cDiagonalRoofCorners {
public:
    virtual ~cDiagonalRoofCorners() = default;
    // Lays a diagonal roof of `kind` out on the record's two corners; false
    // when it cannot.
    virtual bool GetCorners(int32_t kind, const tRoofObject& roof, tVector2& a, tVector2& b, tVector2& c) = 0;
};

// Installs the corner source (not owned); null removes it.
void SetDiagonalRoofCorners(cDiagonalRoofCorners* corners);

// Orders wall locators exactly: the first ends, then the second ends.
struct cWallLocatorLessThan {
    bool operator()(const cWallLocator& a, const cWallLocator& b) const;
};

typedef std::set<cWallLocator, cWallLocatorLessThan> tWallLocatorSet;

// Walks runs of unit segments and adds the segments that carry a gable wall
// (a wall of type 3) to the set. Runs are clipped to the lot: no wall lies
// outside it, and a damaged roof record may ask for billions of segments.
class cAppendWallLocator {
public:
    cAppendWallLocator(tWallLocatorSet& walls, cIWorldDB* database);
    virtual ~cAppendWallLocator();

    cIWorldDB* Database() const { return mDatabase; }

    // `count` unit segments from `start`: direction 6 steps +1 in x, 0 +1
    // in y; any other direction does not move, so every segment is the
    // zero segment at the start.
    void AppendStraightRun(int32_t roofId, int32_t direction, int32_t count, const cLocation& start);
    // Each step is +1 in y, and +1 in x for direction 7, -1 otherwise.
    void AppendDiagonalRun(int32_t roofId, int32_t direction, int32_t count, const cLocation& start);

protected:
    virtual void AppendSegment(int32_t roofId, const cWallLocator& segment);

    tWallLocatorSet& mWalls;
    cIWorldDB* mDatabase;

private:
    void AppendClippedRun(int32_t roofId, float stepX, float stepY, int32_t count, const cLocation& start);
};

// A roof id and the wall locator that was remembered with it.
typedef std::pair<int32_t, cWallLocator> tRoofWallCandidate;

// Whether the candidate stands for this segment of this roof on this level.
bool RoofWallCandidateMatches(const tRoofWallCandidate& candidate, int32_t roofId, int32_t level,
                              const cWallLocator& segment);

// Adds a segment, on the collector's level, when the set does not hold it
// yet and a candidate matches it.
class cAppendValidWallLocator : public cAppendWallLocator {
public:
    cAppendValidWallLocator(tWallLocatorSet& walls, cIWorldDB* database, int32_t level,
                            const std::vector<tRoofWallCandidate>& candidates);

protected:
    void AppendSegment(int32_t roofId, const cWallLocator& segment) override;

private:
    int32_t mLevel;
    const std::vector<tRoofWallCandidate>& mCandidates;
};

// Feeds the collector the runs under the gable ends of the roof with that
// id; nothing when the roof manager has no such roof.
void CollectGableWalls(cAppendWallLocator& collector, int32_t roofId);

// (v.y, -v.x).
tVector2 Perp(const tVector2& v);
// The larger of h / w and w / h, with w and h each taken at least 1.
float RoofRectAspect(const cAARect& rect);
// Orders each axis so that x0 <= x1 and y0 <= y1.
void NormalizeRect(cAARect& rect);

// A triangle for sampling roof heights: edge i runs from corner i to corner
// i + 1 (mod 3), normal i is (edge i.y, -edge i.x).
struct cRoofTriangle {
    tVector2 corners[3];
    tVector2 edges[3];
    tVector2 normals[3];
    float weights[3] = {0.0f, 0.0f, 0.0f};

    // One of the four fixed triangles of a half tile (0 ... 3); false for
    // another index, leaving the triangle as it was.
    bool SetUpHalfTile(int32_t index);
    void SetUp(const tVector2& a, const tVector2& b, const tVector2& c);
};

// Whether the point lies in the triangle (points on an edge do); with
// computeWeights the weights are set for a point inside. A triangle whose
// corners lie on one line contains no point.
bool PointInTriangle(cRoofTriangle& triangle, const tVector2& point, bool computeWeights);

} // namespace nQVWorld
