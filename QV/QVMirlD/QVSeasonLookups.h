#pragma once

// Season look-ups shared by the lot and neighbourhood records: the standard
// number of days of a season, tuned as behaviour constants of one global
// object definition, and the season of a quadrant of the neighbourhood being
// played. The neighbourhood manager and its current neighbourhood are reached
// through the game globals and the two narrow interfaces below; a missing
// one means "not found".

#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>

// The object definition whose behaviour constants table holds the standard
// season lengths, entry i for season i.
constexpr uint32_t kSeasonLengthObjectGUID = 0x322e8b61;
constexpr uint32_t kQVSeasonLengthTable = 0x1016;
constexpr int16_t kQVDefaultSeasonDays = 5;

// What the season look-up asks of the neighbourhood manager.
constexpr uint32_t kIID_cIQVCurrentNeighborhoodSource = 0xcc8a6a63;

class cIQVCurrentNeighborhoodSource : public cIYXUnknown {
public:
    // The neighbourhood being played, reference added; null when none.
    virtual cIYXUnknown* GetCurrentNeighborhood() = 0;

protected:
    ~cIQVCurrentNeighborhoodSource() = default;
};

JB_INTERFACE_ID(cIQVCurrentNeighborhoodSource);

// What the season look-up asks of a neighbourhood.
constexpr uint32_t kIID_cIQVNeighborhoodSeasons = 0x4e474249;

class cIQVNeighborhoodSeasons : public cIYXUnknown {
public:
    virtual int32_t GetSeasonOfQuadrant(int32_t quadrant) = 0;

protected:
    ~cIQVNeighborhoodSeasons() = default;
};

JB_INTERFACE_ID(cIQVNeighborhoodSeasons);

// The standard length of the season; 5 and false when the definition, its
// table or the entry is missing (a negative season included).
bool GetDefaultSeasonDays(int32_t season, int16_t& out);

// The current neighbourhood's season of the quadrant; false, out untouched,
// without a manager, a current neighbourhood, or for a quadrant outside 0-3.
bool GetSeasonOfQuadrant(int32_t quadrant, int32_t& out);

// The names the lot and live-mode code use for the same look-ups.
inline bool QVGetSeasonDaysStandard(int32_t season, int16_t& out)
{
    return GetDefaultSeasonDays(season, out);
}

inline bool QVGetSeasonForQuadrant(int32_t quadrant, int32_t& out)
{
    return GetSeasonOfQuadrant(quadrant, out);
}
