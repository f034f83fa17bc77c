#include "YXFrame/Dranny/Events/YXBehavior.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"

namespace nYXEvent {

const tAttributeMap& cIABTRoot::cAttributes::Map()
{
    static const tAttributeMap empty;
    return empty;
}

cIAbstractBehaviorType::cAttributes::cAttributes()
{
    RegisterAttribute(kAttributeInfo_ConnectionChanged.id, kAttributeInfo_ConnectionChanged);
    RegisterAttribute(kAttributeInfo_AttributeInfosUpdated.id, kAttributeInfo_AttributeInfosUpdated);
}

cIConnectionManager* FindConnectionManager()
{
    const cYXServicePtr<cIEventSystemService, kServiceID_cEventSystemService, kIID_cIEventSystemService> service;
    return service ? service->GetConnectionManager() : nullptr;
}

} // namespace nYXEvent
