#include "QV/QVWorld/WorldDBMessages.h"

#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

namespace nQVWorld {

cFloorPatternChange::cFloorPatternChange(cIQVStringPool* pool, const cFloorPattern& pattern, const cFloorTile& floorTile)
    : floorTile(floorTile), mPool(pool)
{
    this->pattern.name = pool && pattern.name ? pool->Intern(pattern.name) : nullptr;
}

cFloorPatternChange::~cFloorPatternChange()
{
    if (mPool && pattern.name) {
        mPool->ReleaseText(pattern.name);
    }
}

void* cFloorPatternChange::FindInterface(uint32_t iid)
{
    return AnswerRecord(iid, kIID_cFloorPatternChange);
}

void* cFloorElevationChange::FindInterface(uint32_t iid)
{
    return AnswerRecord(iid, kIID_cFloorElevationChange);
}

void* cFloorVisibilityChange::FindInterface(uint32_t iid)
{
    return AnswerRecord(iid, kIID_cFloorVisibilityChange);
}

void* cTerrainElevationChange::FindInterface(uint32_t iid)
{
    return AnswerRecord(iid, kIID_cTerrainElevationChange);
}

void* cTerrainRectElevationChange::FindInterface(uint32_t iid)
{
    return AnswerRecord(iid, kIID_cTerrainRectElevationChange);
}

void* cAwningUpdateData::FindInterface(uint32_t iid)
{
    return AnswerRecord(iid, kIID_cAwningUpdateData);
}

void* cSupportChanged::FindInterface(uint32_t iid)
{
    return AnswerRecord(iid, kIID_cSupportChanged);
}

cWorldChangeMessage::cWorldChangeMessage(cIYXMessageServer2* server, cWorldDBMessageData* record) : mServer(server)
{
    // The sender's own reference keeps the record alive while it is
    // attached; it goes back at the end of this constructor, leaving the
    // message's.
    const cJBAutoRefCount<cWorldDBMessageData> held(record);
    if (!mServer) {
        return;
    }
    auto* const message = new cJBMessage2Standard();
    message->AddRef();
    if (record) {
        message->SetIYXUnknown(record);
    }
    mMessage = static_cast<cIYXMessage2Standard*>(message);
}

cWorldChangeMessage::~cWorldChangeMessage()
{
    if (mMessage) {
        mMessage->Release();
    }
}

void cWorldChangeMessage::Deliver(uint32_t type, eWorldMessageDelivery delivery)
{
    if (!mServer || !mMessage) {
        return;
    }
    auto* const message = static_cast<cIYXMessage2Standard*>(mMessage);
    message->SetType(type);
    if (delivery == eWorldMessageDelivery::kPost) {
        mServer->MessagePost(message, false);
    } else {
        mServer->MessageSend(message);
    }
}

} // namespace nQVWorld

