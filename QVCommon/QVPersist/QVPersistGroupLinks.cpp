#include "QVCommon/QVPersist/QVPersistGroupLinks.h"

#include "QVCommon/QVCommon/QVAppFWLinks.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVPersistDBSegment.h"
#include "QVCommon/QVPersist/QVPersistKeyTranslation.h"

namespace {

// The package among the group's segments that owns the group: the portable
// group is the one of its file name. A group no open package owns stays.
uint32_t PortableGroupOfLocal(uint32_t localGroup)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system) {
        return localGroup;
    }
    tQVPersistSegmentList segments;
    system->AppendGroupSegments(localGroup, segments);
    for (cIYXPersistDBSegment* const segment : segments) {
        void* answer = nullptr;
        if (!segment || !segment->QueryInterface(kIID_cIQVPersistDBSegment, &answer) || !answer) {
            continue;
        }
        const cJBAutoRefCount<cIQVPersistDBSegment> package(static_cast<cIQVPersistDBSegment*>(answer));
        package->Release();
        if (package->GetGroupID() == localGroup) {
            return system->GetGroupIDForSegment(segment);
        }
    }
    return localGroup;
}

bool LocalGroupOfPackage(cIYXUnknown* owner, uint32_t storedGroup, uint32_t& localGroup)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    void* answer = nullptr;
    if (!system || !owner || !owner->QueryInterface(kIID_cIQVPersistDBSegment, &answer) || !answer) {
        return false;
    }
    const cJBAutoRefCount<cIQVPersistDBSegment> package(static_cast<cIQVPersistDBSegment*>(answer));
    package->Release();
    cIYXPersistDBSegment* const segment = package->GetDBSegment();
    const uint32_t ownGroup = package->GetGroupID();
    // A package whose group is still the placeholder has none to give back.
    if (!segment || ownGroup == kQVPersistOwnGroup) {
        return false;
    }
    if (storedGroup != kQVPersistOwnGroup && storedGroup != system->GetGroupIDForSegment(segment)) {
        return false;
    }
    localGroup = ownGroup;
    return true;
}

} // namespace

void QVPersistInstallGroupLinks()
{
    QVAppFWLinks().portableGroupOf = PortableGroupOfLocal;
    QVAppFWLinks().packageLocalGroup = LocalGroupOfPackage;
}
