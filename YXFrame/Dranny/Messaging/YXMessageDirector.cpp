#include "YXFrame/Dranny/Messaging/YXMessageDirector.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXClassTables.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"

namespace {

// Each factory returns a new object with a count of 0; the director's lookup
// asks it for the wanted interface, which gives the caller the first
// reference.

cIYXUnknown* CreateMessageServer2()
{
    return static_cast<cIYXSystemService*>(new cYXMessageServer2);
}

cIYXUnknown* CreateMessageQueueManager2()
{
    return static_cast<cIYXSystemService*>(new cYXMessageQueueManager2);
}

cIYXUnknown* CreateMessage2Standard()
{
    return static_cast<cIYXMessage2Standard*>(new cJBMessage2Standard);
}

cIYXUnknown* CreateMessage2NetStandard()
{
    return static_cast<cIYXMessage2Standard*>(new cJBMessage2NetStandard);
}

} // namespace

// ---- cYXMessageQueueManager2 ----------------------------------------------------------------------

cYXMessageQueueManager2::cYXMessageQueueManager2()
    : cJBUnknownT(kServiceID_cYXMessageQueueManager2, kServicePriority_cYXMessageQueueManager2,
                       kServicePriority_cYXMessageQueueManager2)
{
}

cYXMessageQueueManager2::~cYXMessageQueueManager2() = default;

bool cYXMessageQueueManager2::GetQueue(uint32_t queueId, cIYXMessageQueue2** out)
{
    cJBLock lock(&mLock);
    const auto found = mQueues.find(queueId);
    if (found == mQueues.end()) {
        *out = nullptr;
        return false;
    }
    *out = found->second;
    (*out)->AddRef();
    return true;
}

bool cYXMessageQueueManager2::CreateQueue(uint32_t queueId)
{
    cJBLock lock(&mLock);
    if (mQueues.count(queueId) != 0) {
        return false;
    }
    mQueues[queueId] = new cYXMessageQueue2;
    return true;
}

bool cYXMessageQueueManager2::AddQueue(uint32_t queueId, cIYXMessageQueue2* queue)
{
    // A null entry would make GetQueue hand out a queue that is not there.
    if (!queue) {
        return false;
    }
    cJBLock lock(&mLock);
    if (mQueues.count(queueId) != 0) {
        return false;
    }
    mQueues[queueId] = queue;
    return true;
}

bool cYXMessageQueueManager2::RemoveQueue(uint32_t queueId)
{
    cJBAutoRefCount<cIYXMessageQueue2> released;
    cJBLock lock(&mLock);
    const auto found = mQueues.find(queueId);
    if (found == mQueues.end()) {
        return false;
    }
    released = found->second;
    mQueues.erase(found);
    return true;
}

bool cYXMessageQueueManager2::RemoveQueueByPointer(cIYXMessageQueue2* queue)
{
    cJBAutoRefCount<cIYXMessageQueue2> released;
    cJBLock lock(&mLock);
    for (auto it = mQueues.begin(); it != mQueues.end(); ++it) {
        if (it->second == queue) {
            released = it->second;
            mQueues.erase(it);
            return true;
        }
    }
    return false;
}

bool cYXMessageQueueManager2::RemoveAllQueues()
{
    tQueueMap released;
    cJBLock lock(&mLock);
    released.swap(mQueues);
    return true;
}

uint32_t cYXMessageQueueManager2::GetQueueCount()
{
    cJBLock lock(&mLock);
    return static_cast<uint32_t>(mQueues.size());
}

// ---- cJBMessageCOMDirector -------------------------------------------------------------------------

cJBMessageCOMDirector::cJBMessageCOMDirector()
{
    YXRegisterClassTable(*this, kClassTable_cJBMessageCOMDirector);
    BindCls(kCLSID_cYXMessageServer2, CreateMessageServer2);
    BindCls(kCLSID_cYXMessageQueueManager2, CreateMessageQueueManager2);
    BindCls(kCLSID_cJBMessage2Standard, CreateMessage2Standard);
    BindCls(kCLSID_cJBMessage2NetStandard, CreateMessage2NetStandard);
}

uint32_t cJBMessageCOMDirector::GetDirectorID()
{
    return kDirectorID;
}

bool cJBMessageCOMDirector::OnStart(cIYXCOM* registry)
{
    cIYXCOM* const classes = registry ? registry : GetCOM();
    cIYXFrameWork* const frameWork = GetFrameWork() ? GetFrameWork() : YXFrameWork();
    if (!classes || !frameWork) {
        return false;
    }
    void* server = nullptr;
    if (!classes->GetClassObject(kCLSID_cYXMessageServer2, kIID_cIYXSystemService, &server)) {
        return false;
    }
    auto* const service = static_cast<cIYXSystemService*>(server);
    const bool added = frameWork->AddSystemService(service);
    service->Release();
    return added;
}

cJBMessageCOMDirector* JBMessageCOMDirector()
{
    static cJBMessageCOMDirector director;
    return &director;
}
