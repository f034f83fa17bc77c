#include "QV/QVMirlD/QVGameStatePlaceLinks.h"

#include "QV/QVMirlD/QVLotInfo.h"
#include "QV/QVMirlD/QVNeighborhoodInfo.h"
#include "QVCommon/QVCommon/QVGameStateLinks.h"

namespace {

// The record face the object answers; null for none. The caller holds the
// object, so no reference is kept.
template <class T>
T* PlaceFace(cIYXUnknown* object, uint32_t iid)
{
    void* answer = nullptr;
    if (!object || !object->QueryInterface(iid, &answer) || !answer) {
        return nullptr;
    }
    T* const face = static_cast<T*>(answer);
    face->Release();
    return face;
}

int32_t PlaceLotID(cIYXUnknown* lot)
{
    cIQVLotInfo* const info = PlaceFace<cIQVLotInfo>(lot, kIID_cIQVLotInfo);
    return info ? info->GetLotID() : -1;
}

void PlaceSetLotID(cIYXUnknown* lot, int32_t id)
{
    if (cIQVLotInfo* const info = PlaceFace<cIQVLotInfo>(lot, kIID_cIQVLotInfo)) {
        info->SetLotID(id);
    }
}

bool PlaceLotName(cIYXUnknown* lot, cJBString& out)
{
    cIQVLotInfo* const info = PlaceFace<cIQVLotInfo>(lot, kIID_cIQVLotInfo);
    if (!info) {
        return false;
    }
    out = cJBString(info->GetName().ToChar());
    return true;
}

int32_t PlaceLotType(cIYXUnknown* lot)
{
    cIQVLotInfo* const info = PlaceFace<cIQVLotInfo>(lot, kIID_cIQVLotInfo);
    cIQVBaseLotInfo* const base = info ? info->GetBaseLotInfo() : nullptr;
    return base ? static_cast<int32_t>(base->GetLotType()) : -1;
}

bool PlaceLotPackageName(cIYXUnknown* lot, cJBString& out)
{
    cIQVLotInfo* const info = PlaceFace<cIQVLotInfo>(lot, kIID_cIQVLotInfo);
    if (!info) {
        return false;
    }
    out = cJBString(info->GetGroupName().ToChar());
    return true;
}

void PlaceSetNeighborhoodID(cIYXUnknown* neighborhood, int32_t id)
{
    if (cIQVNeighborhoodInfo* const info = PlaceFace<cIQVNeighborhoodInfo>(neighborhood, kIID_cIQVNeighborhoodInfo)) {
        info->SetID(id);
    }
}

bool PlaceNeighborhoodNames(cIYXUnknown* neighborhood, cJBString& name, cJBString& folder)
{
    cIQVNeighborhoodInfo* const info = PlaceFace<cIQVNeighborhoodInfo>(neighborhood, kIID_cIQVNeighborhoodInfo);
    if (!info) {
        return false;
    }
    name = info->GetDisplayName();
    folder = info->GetGroupName();
    return true;
}

} // namespace

void QVMirlInstallGameStatePlaceLinks()
{
    sQVGameStateLinks& links = QVGameStateLinks();
    links.lotID = PlaceLotID;
    links.setLotID = PlaceSetLotID;
    links.lotName = PlaceLotName;
    links.lotType = PlaceLotType;
    links.lotPackageName = PlaceLotPackageName;
    links.setNeighborhoodID = PlaceSetNeighborhoodID;
    links.neighborhoodNames = PlaceNeighborhoodNames;
}
