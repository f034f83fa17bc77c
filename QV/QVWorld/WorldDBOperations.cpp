// The operations of the world database on its stores: floors, objects on
// tiles, the location index, tile flags, markers, awnings, the lot text and
// the bounds tests.

#include "QV/QVWorld/WorldDB.h"

#include "QV/QVWorld/WorldDBMessages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <strings.h>

namespace nQVWorld {

namespace {

constexpr uint8_t kAllSections = 15;

// The sections of a mask, in bit order 1, 2, 4, 8, by store position.
template <class Visit>
void ForEachSection(uint8_t sections, Visit visit)
{
    for (int position = 0; position < 4; ++position) {
        if (sections & (1u << position)) {
            visit(position);
        }
    }
}

// The id as it stands in a tile's list for a footprint, computed without
// the overflow of negating the smallest id.
int32_t FootprintEntryOf(int32_t id)
{
    return static_cast<int32_t>(0u - static_cast<uint32_t>(id));
}

// A coordinate rounded down to a tile number; values beyond the 32-bit
// range stay at its ends, and one that is not a number lands far outside
// every lot.
int32_t TileNumberOf(float value)
{
    if (std::isnan(value)) {
        return std::numeric_limits<int32_t>::min();
    }
    const double rounded = std::floor(static_cast<double>(value));
    return static_cast<int32_t>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

} // namespace

cTile cWorldDB::TileOfLocation(const cLocation& location)
{
    return cTile(TileNumberOf(location.x), TileNumberOf(location.y), location.level);
}

// ---- Bounds tests ------------------------------------------------------------------------------

bool cWorldDB::IsInLotXY(float x, float y)
{
    return GetWorldMinX() <= x && x <= GetWorldMaxX() && GetWorldMinY() <= y && y <= GetWorldMaxY();
}

bool cWorldDB::IsTileInLot(const cTile& tile)
{
    return mMinX <= tile.x && tile.x <= mMaxX && mMinY <= tile.y && tile.y <= mMaxY && IsLevelInRange(tile.level);
}

bool cWorldDB::IsVertexInLot(const cVertex& vertex)
{
    if (mMinX >= mMaxX || mMinY >= mMaxY) {
        return false;
    }
    return mMinX <= vertex.x && vertex.x <= static_cast<int64_t>(mMaxX) + 1 && mMinY <= vertex.y &&
           vertex.y <= static_cast<int64_t>(mMaxY) + 1 && IsLevelInRange(vertex.level);
}

bool cWorldDB::IsLocationInLot(const cLocation& location)
{
    return IsInLotXY(location.x, location.y) && IsLevelInRange(location.level);
}

bool cWorldDB::IsInsideLotXY(float x, float y)
{
    return GetWorldMinX() + kTileSize <= x && x <= GetWorldMaxX() - kTileSize && GetWorldMinY() + kTileSize <= y &&
           y <= GetWorldMaxY() - kTileSize;
}

bool cWorldDB::IsTileInsideLot(const cTile& tile)
{
    return mMinX < tile.x && tile.x < mMaxX && mMinY < tile.y && tile.y < mMaxY && IsLevelInRange(tile.level);
}

bool cWorldDB::IsRelativeTileInLot(const cTile& tile) const
{
    return tile.x >= 0 && tile.x < CountOf(mMinX, mMaxX) && tile.y >= 0 && tile.y < CountOf(mMinY, mMaxY) &&
           tile.level >= 0 && tile.level < CountOf(mMinLevel, mMaxLevel);
}

// ---- Floor patterns ----------------------------------------------------------------------------

uint16_t cWorldDB::GetFloorPatternIndex(const cFloorTile& floorTile)
{
    const cTile& tile = floorTile.tile;
    const cFloorPatternStorageTile& stored = mFloorPatterns->Get(RelX(tile.x), RelY(tile.y), RelLevel(tile.level));
    bool found = false;
    uint16_t common = kMixedFloorPatternIndex;
    bool mixed = false;
    ForEachSection(floorTile.sections, [&](int position) {
        if (!found) {
            common = stored.index[position];
            found = true;
        } else if (stored.index[position] != common) {
            mixed = true;
        }
    });
    return found && !mixed ? common : kMixedFloorPatternIndex;
}

void cWorldDB::SetFloorPatternIndex(uint16_t index, const cFloorTile& floorTile)
{
    const cTile& tile = floorTile.tile;
    cFloorPatternStorageTile* const stored = mFloorPatterns->At(RelX(tile.x), RelY(tile.y), RelLevel(tile.level));
    if (!stored) {
        return;
    }
    ForEachSection(floorTile.sections, [&](int position) { stored->index[position] = index; });
}

cFloorPattern cWorldDB::GetFloorPattern(const cFloorTile& floorTile)
{
    const uint16_t index = GetFloorPatternIndex(floorTile);
    if (index == kMixedFloorPatternIndex) {
        return cFloorPattern();
    }
    return cFloorPattern(mFloorPatternNames->NameOf(index));
}

bool cWorldDB::HoldsFloorPattern(const cFloorPattern& pattern, const cFloorTile& floorTile)
{
    if ((floorTile.sections & kAllSections) == 0) {
        return true;
    }
    // A mixed tile reads as no pattern, but it does not hold "no floor":
    // taking the floor away from it must reach every section.
    const uint16_t index = GetFloorPatternIndex(floorTile);
    if (index == kMixedFloorPatternIndex) {
        return false;
    }
    if (!pattern.name) {
        return index == kNoFloorPatternIndex;
    }
    const char* const name = mFloorPatternNames->NameOf(index);
    return name && cFloorPattern(name) == pattern;
}

void cWorldDB::SetFloorPatternQuiet(const cFloorPattern& pattern, const cFloorTile& floorTile)
{
    if (HoldsFloorPattern(pattern, floorTile)) {
        return;
    }
    const cTile& tile = floorTile.tile;
    const cFloorPatternStorageTile stored = mFloorPatterns->Get(RelX(tile.x), RelY(tile.y), RelLevel(tile.level));
    if (!mFloorPatterns->At(RelX(tile.x), RelY(tile.y), RelLevel(tile.level))) {
        // An empty store holds no section, so no reference may be counted
        // for one.
        return;
    }
    // Each section that holds a pattern holds one reference to its name: the
    // new name gains one per section before the old loses one, so a name
    // that is both stays in the table throughout.
    ForEachSection(floorTile.sections, [&](int position) {
        mFloorPatternNames->AddRef(pattern.name);
        mFloorPatternNames->Release(mFloorPatternNames->NameOf(stored.index[position]));
    });
    const uint16_t index = mFloorPatternNames->IndexOf(pattern.name);
    SetFloorPatternIndex(index == tPatternNames::kNoIndex ? kNoFloorPatternIndex : index, floorTile);
}

void cWorldDB::SetFloorPattern(const cFloorPattern& pattern, const cFloorTile& floorTile)
{
    if (HoldsFloorPattern(pattern, floorTile)) {
        return;
    }
    if (!mLoaded) {
        SetFloorPatternQuiet(pattern, floorTile);
        return;
    }
    cWorldChangeMessage message(mMessageServer, new cFloorPatternChange(mStringPool, pattern, floorTile));
    message.Deliver(kMsgFloorPatternChanging);
    SetFloorPatternQuiet(pattern, floorTile);
    message.Deliver(kMsgFloorPatternChanged);
}

void cWorldDB::GetFloorPatternNames(std::set<cFloorPattern>* names)
{
    if (!names) {
        return;
    }
    for (const auto& entry : mFloorPatternNames->Entries()) {
        names->insert(cFloorPattern(entry.first));
    }
}

bool cWorldDB::HasFloorPatternName(const cFloorPattern& pattern)
{
    return mFloorPatternNames->IndexOf(pattern.name) != tPatternNames::kNoIndex;
}

bool cWorldDB::IsFloorPatternEmpty(const cTile& tile, uint8_t sections)
{
    return GetFloorPattern(cFloorTile(tile, sections)) == GetEmptyFloorPattern();
}

// ---- Floor rotations ---------------------------------------------------------------------------

uint16_t cWorldDB::GetFloorRotation(const cFloorTile& floorTile)
{
    const cTile& tile = floorTile.tile;
    const uint16_t word = mFloorRotations->Get(RelX(tile.x), RelY(tile.y), RelLevel(tile.level)).word;
    uint16_t kept = 0;
    bool mixed = false;
    ForEachSection(floorTile.sections, [&](int position) {
        const uint16_t code = (word >> (4 * position)) & 15u;
        if (kept != 0 && code != kept) {
            mixed = true;
        } else {
            kept = code;
        }
    });
    // Mixed codes and an all-zero selection both read as 1.
    return mixed || kept == 0 ? 1 : kept;
}

void cWorldDB::SetFloorRotation(const uint16_t* code, const cFloorTile& floorTile)
{
    if (!code || GetFloorRotation(floorTile) == *code) {
        return;
    }
    const cTile& tile = floorTile.tile;
    cFloorPatternRotationTile* const stored = mFloorRotations->At(RelX(tile.x), RelY(tile.y), RelLevel(tile.level));
    if (!stored) {
        return;
    }
    ForEachSection(floorTile.sections, [&](int position) {
        const unsigned shift = 4u * static_cast<unsigned>(position);
        stored->word = static_cast<uint16_t>((stored->word & ~(15u << shift)) | ((*code & 15u) << shift));
    });
}

// ---- Floor elevations --------------------------------------------------------------------------

float cWorldDB::GetFloorElevation(const cVertex& vertex)
{
    return mFloorElevations->Get(RelX(vertex.x), RelY(vertex.y), RelLevel(vertex.level));
}

void cWorldDB::SetFloorElevationQuiet(float elevation, const cVertex& vertex)
{
    if (IsVertexInLot(vertex)) {
        mFloorElevations->Set(RelX(vertex.x), RelY(vertex.y), RelLevel(vertex.level), elevation);
    }
}

void cWorldDB::SetFloorElevation(float elevation, const cVertex& vertex)
{
    if (!IsVertexInLot(vertex)) {
        return;
    }
    if (!mLoaded) {
        SetFloorElevationQuiet(elevation, vertex);
        return;
    }
    cWorldChangeMessage message(mMessageServer, new cFloorElevationChange(elevation, vertex));
    message.Deliver(kMsgFloorElevationChanging);
    SetFloorElevationQuiet(elevation, vertex);
    message.Deliver(kMsgFloorElevationChanged, eWorldMessageDelivery::kPost);
    if (vertex.level == 0) {
        cWorldChangeMessage(mMessageServer, new cTerrainElevationChange(vertex.x, vertex.y, elevation))
            .Deliver(kMsgTerrainElevationChanged);
    }
}

float cWorldDB::GetGroundFloorElevation(int32_t x, int32_t y)
{
    const int64_t clampedX = std::clamp<int64_t>(x, mMinX, static_cast<int64_t>(mMaxX) + 1);
    const int64_t clampedY = std::clamp<int64_t>(y, mMinY, static_cast<int64_t>(mMaxY) + 1);
    return mFloorElevations->Get(static_cast<int32_t>(clampedX - mMinX), static_cast<int32_t>(clampedY - mMinY),
                                 RelLevel(0));
}

float cWorldDB::GetTerrainElevation(int32_t x, int32_t y)
{
    // The terrain's height at a vertex is the floor elevation of level 0
    // there: the terrain keeps only water, and the ground is the ground
    // floor.
    return GetGroundFloorElevation(x, y);
}

// ---- Floor visibility and floor tests ----------------------------------------------------------

void cWorldDB::SetFloorVisibility(uint8_t value, const cFloorTile& floorTile)
{
    const cTile& tile = floorTile.tile;
    if (!IsTileInLot(tile)) {
        return;
    }
    if (cFloorVisibilityTile* const stored = mFloorVisibility->At(RelX(tile.x), RelY(tile.y), RelLevel(tile.level))) {
        ForEachSection(floorTile.sections, [&](int position) { stored->visible[position] = value; });
    }
    if (mLoaded) {
        cWorldChangeMessage(mMessageServer, new cFloorVisibilityChange(floorTile)).Deliver(kMsgFloorVisibilityChanged);
    }
}

bool cWorldDB::GetFloorVisibility(const cFloorTile& floorTile, uint8_t* mask)
{
    const cTile& tile = floorTile.tile;
    const cFloorVisibilityTile& stored = mFloorVisibility->Get(RelX(tile.x), RelY(tile.y), RelLevel(tile.level));
    uint8_t visible = 0;
    ForEachSection(floorTile.sections, [&](int position) {
        if (stored.visible[position] != 0) {
            visible |= static_cast<uint8_t>(1u << position);
        }
    });
    if (mask) {
        *mask = visible;
    }
    return visible != 0;
}

bool cWorldDB::HasFloorAll(const cFloorTile& floorTile, uint8_t sections, bool visibleOnly)
{
    const cTile& tile = floorTile.tile;
    const cFloorPatternStorageTile& patterns = mFloorPatterns->Get(RelX(tile.x), RelY(tile.y), RelLevel(tile.level));
    const cFloorVisibilityTile& visibility = mFloorVisibility->Get(RelX(tile.x), RelY(tile.y), RelLevel(tile.level));
    bool all = true;
    ForEachSection(sections, [&](int position) {
        if (patterns.index[position] == kNoFloorPatternIndex || (visibleOnly && visibility.visible[position] == 0)) {
            all = false;
        }
    });
    return all;
}

bool cWorldDB::HasFloorAny(const cFloorTile& floorTile, uint8_t sections, bool)
{
    const cTile& tile = floorTile.tile;
    const cFloorPatternStorageTile& patterns = mFloorPatterns->Get(RelX(tile.x), RelY(tile.y), RelLevel(tile.level));
    bool any = false;
    ForEachSection(sections, [&](int position) { any = any || patterns.index[position] != kNoFloorPatternIndex; });
    return any;
}

bool cWorldDB::HasFloorAllOrGround(const cFloorTile& floorTile, uint8_t sections, bool visibleOnly)
{
    return floorTile.tile.level == 0 || HasFloorAll(floorTile, sections, visibleOnly);
}

bool cWorldDB::HasFloorAnyOrGround(const cFloorTile& floorTile, uint8_t sections, bool visibleOnly)
{
    return floorTile.tile.level == 0 || HasFloorAny(floorTile, sections, visibleOnly);
}

// ---- Water -------------------------------------------------------------------------------------

bool cWorldDB::IsVertexUnderWater(const cVertex& vertex)
{
    return vertex.level == 0 && mTerrain && IsVertexInLot(vertex) && mTerrain->IsUnderWater(vertex.x, vertex.y);
}

bool cWorldDB::IsVertexLava(const cVertex& vertex)
{
    return vertex.level == 0 && mTerrain && IsVertexInLot(vertex) && mTerrain->IsLava(vertex.x, vertex.y);
}

bool cWorldDB::IsVertexPond(const cVertex& vertex)
{
    return vertex.level == 0 && mTerrain && IsVertexInLot(vertex) && mTerrain->IsPond(vertex.x, vertex.y);
}

bool cWorldDB::IsVertexSwamp(const cVertex& vertex)
{
    return vertex.level == 0 && mTerrain && IsVertexInLot(vertex) && mTerrain->IsSwamp(vertex.x, vertex.y);
}

int32_t cWorldDB::GetWaterType(int32_t x, int32_t y)
{
    if (!mTerrain) {
        return 0;
    }
    return mTerrain->GetWaterType(static_cast<int32_t>(std::clamp<int64_t>(x, mMinX, static_cast<int64_t>(mMaxX) + 1)),
                                  static_cast<int32_t>(std::clamp<int64_t>(y, mMinY, static_cast<int64_t>(mMaxY) + 1)));
}

void cWorldDB::SetWaterType(int32_t x, int32_t y, int32_t type)
{
    if (!mTerrain) {
        return;
    }
    mTerrain->SetWaterType(static_cast<int32_t>(std::clamp<int64_t>(x, mMinX, static_cast<int64_t>(mMaxX) + 1)),
                           static_cast<int32_t>(std::clamp<int64_t>(y, mMinY, static_cast<int64_t>(mMaxY) + 1)), type);
}

// ---- Tile flags, markers, awnings --------------------------------------------------------------

void cWorldDB::SetTileFlag(uint8_t value, const cTile& tile)
{
    if (IsTileInLot(tile)) {
        mTileFlags->Set(RelX(tile.x), RelY(tile.y), RelLevel(tile.level), value);
    }
}

bool cWorldDB::GetTileFlag(const cTile& tile)
{
    return mTileFlags->Get(RelX(tile.x), RelY(tile.y), RelLevel(tile.level)) != 0;
}

void cWorldDB::SetDeckFoundationMarker(const int32_t* id, const cFloorTile& floorTile)
{
    const cTile& tile = floorTile.tile;
    cDeckFoundationMarkerTile* const stored =
        mDeckFoundationMarkers->At(RelX(tile.x), RelY(tile.y), RelLevel(tile.level));
    if (!id || !stored) {
        return;
    }
    ForEachSection(floorTile.sections, [&](int position) { stored->marker[position] = *id; });
}

int32_t cWorldDB::GetDeckFoundationMarker(const cFloorTile& floorTile)
{
    const cTile& tile = floorTile.tile;
    if (tile.level >= mMaxLevel || !IsTileInLot(tile)) {
        return -1;
    }
    const cDeckFoundationMarkerTile& stored =
        mDeckFoundationMarkers->Get(RelX(tile.x), RelY(tile.y), RelLevel(tile.level));
    bool found = false;
    bool mixed = false;
    int32_t common = -1;
    ForEachSection(floorTile.sections, [&](int position) {
        if (!found) {
            common = stored.marker[position];
            found = true;
        } else if (stored.marker[position] != common) {
            mixed = true;
        }
    });
    return found && !mixed ? common : -1;
}

void cWorldDB::SetAwning(const int32_t* value, const cTile& tile)
{
    if (value) {
        SetAwningTile(cAwningTile(*value, -1), tile);
    }
}

void cWorldDB::SetAwningTile(const cAwningTile& awning, const cTile& tile)
{
    if (tile.level <= mMaxLevel && IsTileInLot(tile)) {
        mAwnings->Set(RelX(tile.x), RelY(tile.y), RelLevel(tile.level), awning);
    }
}

int32_t cWorldDB::GetAwning(const cTile& tile)
{
    return GetAwningTile(tile).first;
}

cAwningTile cWorldDB::GetAwningTile(const cTile& tile)
{
    if (tile.level > mMaxLevel || !IsTileInLot(tile) || RelLevel(tile.level) >= mAwnings->SizeLevels()) {
        return cAwningTile();
    }
    return mAwnings->Get(RelX(tile.x), RelY(tile.y), RelLevel(tile.level));
}

// ---- Lot text and build level ------------------------------------------------------------------

void cWorldDB::SetMaxBuildLevel(int32_t level)
{
    mMaxBuildLevel = level > 4 ? level : 4;
}

void cWorldDB::SetLotText(const char* text)
{
    if (!text || text[0] == 0) {
        return;
    }
    if (strcasecmp(text, "clear") == 0) {
        mLotText = cJBString("");
        mHasLotText = false;
        return;
    }
    mLotText = cJBString(text);
    mHasLotText = true;
}

bool cWorldDB::GetLotText(cJBString& text)
{
    if (!mHasLotText || mLotText.Strlen() == 0) {
        return false;
    }
    text = mLotText;
    return true;
}

// ---- Objects on tiles --------------------------------------------------------------------------

void cWorldDB::AddIdToTile(const cTile& relative, int32_t entry)
{
    if (tObjectList* const list = mObjectLists->At(relative.x, relative.y, relative.level)) {
        list->push_back(entry);
    }
}

void cWorldDB::RemoveIdFromTile(const cTile& relative, int32_t entry)
{
    tObjectList* const list = mObjectLists->At(relative.x, relative.y, relative.level);
    if (!list) {
        return;
    }
    const auto found = std::find(list->begin(), list->end(), entry);
    if (found != list->end()) {
        list->erase(found);
    }
}

void cWorldDB::AddObjectAtLocation(int32_t id, const cLocation& location)
{
    const cTile tile = TileOfLocation(location);
    if (IsTileInLot(tile)) {
        AddIdToTile(cTile(RelX(tile.x), RelY(tile.y), RelLevel(tile.level)), id);
    }
}

void cWorldDB::RemoveObjectAtLocation(int32_t id, const cLocation& location)
{
    const cTile tile = TileOfLocation(location);
    if (IsTileInLot(tile)) {
        RemoveIdFromTile(cTile(RelX(tile.x), RelY(tile.y), RelLevel(tile.level)), id);
    }
}

void cWorldDB::AddObjectFootprint(int32_t id, const std::vector<cAARect>& rectangles, int32_t level)
{
    const auto existing = mObjectTiles.find(id);
    if (existing != mObjectTiles.end() && !existing->second.empty()) {
        RemoveObjectFootprint(id);
    }
    if (!IsLevelInRange(level)) {
        return;
    }
    std::set<cTile> tiles;
    const int64_t lastX = static_cast<int64_t>(mMaxX) + 1;
    const int64_t lastY = static_cast<int64_t>(mMaxY) + 1;
    for (const cAARect& rectangle : rectangles) {
        // A far edge exactly on a tile boundary includes the tile beyond it.
        const int64_t fromX = std::max<int64_t>(mMinX, TileNumberOf(rectangle.x0));
        const int64_t toX = std::min<int64_t>(lastX, TileNumberOf(rectangle.x1));
        const int64_t fromY = std::max<int64_t>(mMinY, TileNumberOf(rectangle.y0));
        const int64_t toY = std::min<int64_t>(lastY, TileNumberOf(rectangle.y1));
        for (int64_t x = fromX; x <= toX; ++x) {
            for (int64_t y = fromY; y <= toY; ++y) {
                tiles.insert(cTile(static_cast<int32_t>(x - mMinX), static_cast<int32_t>(y - mMinY), RelLevel(level)));
            }
        }
    }
    if (tiles.empty()) {
        return;
    }
    for (const cTile& tile : tiles) {
        if (IsRelativeTileInLot(tile)) {
            AddIdToTile(tile, FootprintEntryOf(id));
        }
    }
    mObjectTiles[id] = tiles;
}

void cWorldDB::RemoveObjectFootprint(int32_t id)
{
    const auto found = mObjectTiles.find(id);
    if (found == mObjectTiles.end()) {
        return;
    }
    for (const cTile& tile : found->second) {
        if (IsRelativeTileInLot(tile)) {
            RemoveIdFromTile(tile, FootprintEntryOf(id));
        }
    }
    mObjectTiles.erase(found);
}

bool cWorldDB::GetObjectFootprint(int32_t id, std::set<cTile>& tiles)
{
    tiles.clear();
    const auto found = mObjectTiles.find(id);
    if (found != mObjectTiles.end()) {
        tiles = found->second;
    }
    return !tiles.empty();
}

int32_t cWorldDB::GetObjectCount(const cTile& tile)
{
    if (!IsTileInLot(tile)) {
        return 0;
    }
    return static_cast<int32_t>(mObjectLists->Get(RelX(tile.x), RelY(tile.y), RelLevel(tile.level)).size());
}

int32_t cWorldDB::FindObjectIndex(int32_t id, const cTile& tile, bool footprint)
{
    const tObjectList& list = mObjectLists->Get(RelX(tile.x), RelY(tile.y), RelLevel(tile.level));
    for (size_t position = 0; position < list.size(); ++position) {
        const int32_t entry = list[position];
        if (entry == id || (footprint && entry < 0 && entry == FootprintEntryOf(id))) {
            return static_cast<int32_t>(position);
        }
    }
    return -1;
}

int32_t cWorldDB::GetObjectId(int32_t index, const cTile& tile, bool footprint)
{
    if (index < 0 || index >= GetObjectCount(tile)) {
        return 0;
    }
    const int32_t entry = mObjectLists->Get(RelX(tile.x), RelY(tile.y), RelLevel(tile.level))[static_cast<size_t>(index)];
    if (entry >= 0) {
        return entry;
    }
    return footprint ? FootprintEntryOf(entry) : 0;
}

// ---- Objects by location -----------------------------------------------------------------------

void cWorldDB::SetVertexObject(int32_t id, const cLocation& location)
{
    mVertexObjects->SetVertexObject(id, location);
}

void cWorldDB::RemoveVertexObject(int32_t id, const cLocation& location)
{
    mVertexObjects->RemoveVertexObject(id, location);
}

int32_t cWorldDB::GetVertexObject(const cLocation& location)
{
    return mVertexObjects->GetVertexObject(location);
}

} // namespace nQVWorld
