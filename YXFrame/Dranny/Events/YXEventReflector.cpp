#include "YXFrame/Dranny/Events/YXEventReflector.h"

#include <utility>

using namespace nYXEvent;

cYXEventReflector::cYXEventReflector() = default;

cYXEventReflector::~cYXEventReflector() = default;

cIYXUnknown* cYXEventReflector::Create()
{
    return static_cast<cIYXEventReflector*>(new cYXEventReflector);
}

void cYXEventReflector::HandleNotification(uint32_t id, uint32_t index, const cIEventHeader& event,
                                           cIAbstractBehaviorType* source)
{
    SendReflectedMessage(id, index, event);
    tBehavior::HandleNotification(id, index, event, source);
}

bool cYXEventReflector::HandleRequest(uint32_t id, uint32_t index, const cIEventHeader& event)
{
    if (SendReflectedMessage(id, index, event)) {
        return true;
    }
    return ForwardRequest(id, index, event);
}

uint32_t cYXEventReflector::NumAttributes() const
{
    return static_cast<uint32_t>(mAttributes.size());
}

tAttributeIDSequence cYXEventReflector::AttributeIDs() const
{
    std::vector<uint32_t> ids;
    ids.reserve(mAttributes.size());
    for (const cAttributeInfo& attribute : mAttributes) {
        ids.push_back(attribute.id);
    }
    return MakeAttributeIDSequence(std::move(ids));
}

cAttributeInfo cYXEventReflector::AttributeInfo(uint32_t id) const
{
    const cAttributeInfo* const found = FindAttribute(id);
    return found ? *found : cAttributeInfo();
}

void cYXEventReflector::Init()
{
    for (const auto& entry : cIAbstractBehaviorType::cAttributes::Map()) {
        mAttributes.push_back(entry.second);
    }
}

void cYXEventReflector::Shutdown()
{
    if (cIConnectionManager* const manager = ConnectionManager()) {
        manager->DisconnectAll(BehaviorBase());
    }
    mAttributes.clear();
    mMessageTarget = nullptr;
}

void cYXEventReflector::SetMessageTarget(cIYXMessageTarget2* target)
{
    mMessageTarget = target;
}

void cYXEventReflector::Reflect(cIAbstractBehaviorType* source, uint32_t eventID)
{
    if (!source) {
        return;
    }
    const cAttributeInfo declared = source->AttributeInfo(eventID);
    if (declared.id == 0) {
        return;
    }
    if (!FindAttribute(eventID)) {
        mAttributes.push_back(declared.WithDirection(kAttributeInput));
        const cNullEvent updated;
        SendNotification(kEventID_AttributeInfosUpdated, 0, updated);
    }
    source->ConnectTarget(eventID, BehaviorBase(), eventID);
}

const cAttributeInfo* cYXEventReflector::FindAttribute(uint32_t id) const
{
    for (const cAttributeInfo& attribute : mAttributes) {
        if (attribute.id == id) {
            return &attribute;
        }
    }
    return nullptr;
}

bool cYXEventReflector::SendReflectedMessage(uint32_t id, uint32_t index, const cIEventHeader& event)
{
    // The target is held for the length of the call: it may replace itself
    // as the reflector's target while it handles the message.
    const cJBAutoRefCount<cIYXMessageTarget2> target(mMessageTarget);
    if (!target || !FindAttribute(id)) {
        return false;
    }
    const cJBAutoRefCount<cJBMessage2Standard> message(new cJBMessage2Standard);
    message->SetType(kMsgType_ReflectedEvent);
    message->SetData1(id);
    message->SetData2(index);
    message->SetVoid3(const_cast<cIEventHeader*>(&event));
    return target->DoMessage(message);
}
