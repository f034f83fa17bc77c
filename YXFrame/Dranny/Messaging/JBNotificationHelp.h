#pragma once

// A set of message ids that registers one target with the older message
// server for every id it holds: a window or panel fills the set once, calls
// RegisterAll when it starts listening and UnregisterAll when it stops.
// Destroying the set unregisters nothing, so its owner unregisters first.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>
#include <set>

namespace nJBSTD {

// The ordered set of unique 32-bit message ids.
class cNotificationHelp {
public:
    // Inserts the id; true when it was not there yet.
    bool AddMessage(uint32_t messageId);
    const std::set<uint32_t>& GetMessages() const { return mMessages; }

private:
    std::set<uint32_t> mMessages;
};

class cNotificationHelp1 : public cNotificationHelp {
public:
    cNotificationHelp1() = default;
    virtual ~cNotificationHelp1() = default;

    // The server is asked for the older message server interface, a null
    // server standing for the framework's own; the target is asked for the
    // older message-target interface. With both, the target is registered
    // for every id of the set in ascending order and the answer is true;
    // otherwise nothing is registered and the answer is false.
    virtual bool RegisterAll(cIYXUnknown* server, cIYXUnknown* target);
    // The same with the registrations removed.
    virtual bool UnregisterAll(cIYXUnknown* server, cIYXUnknown* target);
};

} // namespace nJBSTD
