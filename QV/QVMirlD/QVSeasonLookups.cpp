#include "QV/QVMirlD/QVSeasonLookups.h"

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QV/QVMirlD/QVGameUIHelpers.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"

bool GetDefaultSeasonDays(int32_t season, int16_t& out)
{
    // The definition, its table and the entry are looked up in one go; a
    // negative season or one past the table is not found.
    int16_t days = 0;
    if (season >= 0 && GetObjectConstant(kSeasonLengthObjectGUID, kQVSeasonLengthTable, season, days)) {
        out = days;
        return true;
    }
    out = kQVDefaultSeasonDays;
    return false;
}

bool GetSeasonOfQuadrant(int32_t quadrant, int32_t& out)
{
    // The neighbourhood's table has four quadrants; any other index is not
    // found rather than read outside it.
    if (quadrant < 0 || quadrant > 3) {
        return false;
    }
    cIQVGlobals* const globals = QVFamilyGlobals();
    const cJBAutoRefCount<cIQVCurrentNeighborhoodSource> manager =
        YXCOM_Interface<cIYXUnknown, cIQVCurrentNeighborhoodSource>(
            globals ? globals->GetNeighborhoodManager() : nullptr, kIID_cIQVCurrentNeighborhoodSource);
    if (!manager) {
        return false;
    }
    cIYXUnknown* const current = manager->GetCurrentNeighborhood();
    if (!current) {
        return false;
    }
    const cJBAutoRefCount<cIQVNeighborhoodSeasons> seasons =
        YXCOM_Interface<cIYXUnknown, cIQVNeighborhoodSeasons>(current, kIID_cIQVNeighborhoodSeasons);
    current->Release();
    if (!seasons) {
        return false;
    }
    out = seasons->GetSeasonOfQuadrant(quadrant);
    return true;
}
