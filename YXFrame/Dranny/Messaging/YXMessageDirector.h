#pragma once

// The message module's director, which makes the message server, the
// message queue manager and the two standard message classes creatable by
// class id, and the queue manager: a service that keeps message queues under
// 32-bit queue ids for components that want queues of their own.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <cstdint>
#include <map>

constexpr uint32_t kIID_cIYXMessageQueueManager2 = 0x652294bc;
constexpr uint32_t kServiceID_cYXMessageQueueManager2 = 0x64fa8434;
constexpr int32_t kServicePriority_cYXMessageQueueManager2 = 5000000;
constexpr uint32_t kCLSID_cYXMessageQueueManager2 = 0x452294df;

class cIYXMessageQueueManager2 : public cIYXUnknown {
public:
    // The queue with a reference added; false and null for an unused id.
    virtual bool GetQueue(uint32_t queueId, cIYXMessageQueue2** out) = 0;
    // A new queue under the id; false when the id is in use.
    virtual bool CreateQueue(uint32_t queueId) = 0;
    // Stores the queue under the id; false when the id is in use or the
    // queue is null.
    virtual bool AddQueue(uint32_t queueId, cIYXMessageQueue2* queue) = 0;
    virtual bool RemoveQueue(uint32_t queueId) = 0;
    // Removes the entry of lowest id that holds the queue; others holding
    // it stay.
    virtual bool RemoveQueueByPointer(cIYXMessageQueue2* queue) = 0;
    virtual bool RemoveAllQueues() = 0;
    virtual uint32_t GetQueueCount() = 0;

protected:
    ~cIYXMessageQueueManager2() = default;
};

JB_INTERFACE_ID(cIYXMessageQueueManager2);

// Never put in the tick list: Init and Shutdown do nothing.
class cYXMessageQueueManager2 : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIYXMessageQueueManager2> {
public:
    cYXMessageQueueManager2();
    ~cYXMessageQueueManager2() override;

    bool GetQueue(uint32_t queueId, cIYXMessageQueue2** out) override;
    bool CreateQueue(uint32_t queueId) override;
    bool AddQueue(uint32_t queueId, cIYXMessageQueue2* queue) override;
    bool RemoveQueue(uint32_t queueId) override;
    bool RemoveQueueByPointer(cIYXMessageQueue2* queue) override;
    bool RemoveAllQueues() override;
    uint32_t GetQueueCount() override;

private:
    typedef std::map<uint32_t, cJBAutoRefCount<cIYXMessageQueue2>> tQueueMap;

    cJBCriticalSection mLock;
    tQueueMap mQueues;
};

class cJBMessageCOMDirector : public cJBCOMDllDirector {
public:
    static constexpr uint32_t kDirectorID = 0x252eba2e;

    // Registers the message server, the queue manager, the standard message
    // and the net standard message, in that order.
    cJBMessageCOMDirector();

    uint32_t GetDirectorID() override;
    // Creates the message server through the class registry and adds it to
    // the framework as a system service.
    bool OnStart(cIYXCOM* registry) override;
};

// The message module's director, built on the first call.
cJBMessageCOMDirector* JBMessageCOMDirector();
