#include "YXFrame/Dranny/Messaging/JBNotificationHelp.h"

#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"

namespace {

// Calls the operation for every id when both the server and the target
// answer their interfaces.
bool ForEachMessage(const std::set<uint32_t>& messages, cIYXUnknown* serverObject, cIYXUnknown* targetObject,
                    bool (cIYXMessageServer::*operation)(cIYXMessageTarget*, uint32_t))
{
    cJBAutoRefCount<cIYXMessageServer> server;
    if (serverObject) {
        server = YXCOM_Interface<cIYXUnknown, cIYXMessageServer>(serverObject, kIID_cIYXMessageServer);
    } else {
        // Fetched for the call rather than kept: the framework's server is
        // the one of the framework there is now.
        const cYXMessageServerPtr current;
        server = static_cast<cIYXMessageServer*>(current);
    }
    const cJBAutoRefCount<cIYXMessageTarget> target =
        YXCOM_Interface<cIYXUnknown, cIYXMessageTarget>(targetObject, kIID_cIYXMessageTarget);
    if (!server || !target) {
        return false;
    }
    for (const uint32_t messageId : messages) {
        (static_cast<cIYXMessageServer*>(server)->*operation)(target, messageId);
    }
    return true;
}

} // namespace

namespace nJBSTD {

bool cNotificationHelp::AddMessage(uint32_t messageId)
{
    return mMessages.insert(messageId).second;
}

bool cNotificationHelp1::RegisterAll(cIYXUnknown* server, cIYXUnknown* target)
{
    return ForEachMessage(GetMessages(), server, target, &cIYXMessageServer::AddNotification);
}

bool cNotificationHelp1::UnregisterAll(cIYXUnknown* server, cIYXUnknown* target)
{
    return ForEachMessage(GetMessages(), server, target, &cIYXMessageServer::RemoveNotification);
}

} // namespace nJBSTD
