#include "QVCommon/QVPersist/QVPersistGameStateLinks.h"

#include "QVCommon/QVCommon/QVGameStateLinks.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVPersistContext.h"
#include "QVCommon/QVPersist/QVPersistDBSegment.h"

namespace {

void GameStateSetPersistContext(uint32_t id, cIYXUnknown* context)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    void* answer = nullptr;
    if (!system) {
        return;
    }
    if (!context) {
        system->SetPersistContext(id, nullptr);
        return;
    }
    if (context->QueryInterface(kIID_cIQVPersistContext, &answer) && answer) {
        const cJBAutoRefCount<cIQVPersistContext> held(static_cast<cIQVPersistContext*>(answer));
        held->Release();
        system->SetPersistContext(id, held);
    }
}

cIYXUnknown* GameStateGetPersistContext(uint32_t id)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    return system ? system->GetPersistContext(id) : nullptr;
}

uint32_t GameStateGroupIDFromName(const char* name)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    return system && name ? system->GetGroupIDFromName(name) : 0;
}

bool GameStateGetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    return system && system->GetResource(key, iid, out, 0, 0);
}

bool GameStateSaveResource(cIYXPersistResource* resource, cIYXPersistDBSegment* segment)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    return system && system->SaveResourceToSegment(resource, segment);
}

bool GameStateSegmentGroup(cIYXPersistDBSegment* segment, uint32_t& group)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    if (!system || !segment) {
        return false;
    }
    group = system->GetGroupIDForSegment(segment);
    return true;
}

cIYXPersistDBSegment* GameStateDBSegmentOf(cIYXUnknown* package)
{
    void* answer = nullptr;
    if (!package || !package->QueryInterface(kIID_cIQVPersistDBSegment, &answer) || !answer) {
        return nullptr;
    }
    cIQVPersistDBSegment* const face = static_cast<cIQVPersistDBSegment*>(answer);
    cIYXPersistDBSegment* const segment = face->GetDBSegment();
    // The package keeps its segment; the caller holds the package.
    face->Release();
    return segment;
}

void GameStateStartBackgroundWork()
{
    if (cIQVPersistSystem* const system = QVPersistSystem()) {
        system->OpenResourcesInBackground();
    }
}

} // namespace

void QVPersistInstallGameStateLinks()
{
    sQVGameStateLinks& links = QVGameStateLinks();
    links.setPersistContext = GameStateSetPersistContext;
    links.getPersistContext = GameStateGetPersistContext;
    links.groupIDFromName = GameStateGroupIDFromName;
    links.getResource = GameStateGetResource;
    links.saveResource = GameStateSaveResource;
    links.segmentGroup = GameStateSegmentGroup;
    links.dbSegmentOf = GameStateDBSegmentOf;
    links.startBackgroundWork = GameStateStartBackgroundWork;
}
