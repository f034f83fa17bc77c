#pragma once

// The event reflector: a behaviour that turns the events it receives into
// standard messages for one message target, so that code which works with
// messages can listen to behaviours. It is set up with Init, then
// SetMessageTarget, then Reflect for each output of interest, and taken down
// with Shutdown before its last release.
//
// The reflected-event message (type kMsgType_ReflectedEvent) carries the
// event id in data 1, the index in data 2 and the address of the event in
// data 3. The event lives only for the DoMessage call: a target that keeps
// the message must copy the event during the call.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Events/YXBehavior.h"
#include "YXFrame/Dranny/Events/YXEvent.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kIID_cIYXEventReflector = 0xAD6C43F1;
constexpr uint32_t kMsgType_ReflectedEvent = 0xED6C1159;

class cIYXEventReflector : public cIYXUnknown {
public:
    // Lists the attributes every behaviour has ("ConnectionChanged", then
    // "AttributeInfosUpdated"); a second call lists them again.
    virtual void Init() = 0;
    // Removes every connection of the reflector, empties its attribute list
    // and lets the message target go.
    virtual void Shutdown() = 0;
    // Holds the new target (null allowed) and lets the old one go.
    virtual void SetMessageTarget(cIYXMessageTarget2* target) = 0;
    // Listens to one output of a behaviour. Nothing happens when the source
    // does not declare the event id. Reflecting the same output twice makes
    // two connections, so its events then arrive twice.
    virtual void Reflect(nYXEvent::cIAbstractBehaviorType* source, uint32_t eventID) = 0;

protected:
    ~cIYXEventReflector() = default;
};

JB_INTERFACE_ID(cIYXEventReflector);

// kIID_cIYXEventReflector gives the reflector part; other ids are the
// behaviour's.
class cYXEventReflector
    : public cJBUnknownT<cJBCountOf<nYXEvent::cAbstractBehaviorTypeT<nYXEvent::cIAbstractBehaviorType,
                                                                     nYXEvent::cRefSingleThreaded>>,
                         cIYXEventReflector> {
public:
    typedef nYXEvent::cAbstractBehaviorTypeT<nYXEvent::cIAbstractBehaviorType, nYXEvent::cRefSingleThreaded>
        tBehavior;

    cYXEventReflector();
    ~cYXEventReflector() override;

    // The class factory: a new reflector with a count of 0, as its
    // cIYXEventReflector part.
    static cIYXUnknown* Create();

    // A listed event id is sent to the target as a message; every
    // notification then goes to the behaviour base as well.
    void HandleNotification(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event,
                            nYXEvent::cIAbstractBehaviorType* source) override;
    // A request the target handles stops here; any other is passed on
    // through the reflector's own output of the same id.
    bool HandleRequest(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event) override;
    uint32_t NumAttributes() const override;
    // The listed ids in the order they were listed.
    nYXEvent::tAttributeIDSequence AttributeIDs() const override;
    // The first listed record with the id, or the null record.
    nYXEvent::cAttributeInfo AttributeInfo(uint32_t id) const override;

    void Init() override;
    void Shutdown() override;
    void SetMessageTarget(cIYXMessageTarget2* target) override;
    void Reflect(nYXEvent::cIAbstractBehaviorType* source, uint32_t eventID) override;

private:
    const nYXEvent::cAttributeInfo* FindAttribute(uint32_t id) const;
    // Sends the reflected-event message when the id is listed and a target
    // is set; answers the target's answer, false when nothing was sent.
    bool SendReflectedMessage(uint32_t id, uint32_t index, const nYXEvent::cIEventHeader& event);

    cJBAutoRefCount<cIYXMessageTarget2> mMessageTarget;
    std::vector<nYXEvent::cAttributeInfo> mAttributes;
};
