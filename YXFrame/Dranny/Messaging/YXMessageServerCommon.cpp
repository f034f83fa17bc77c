#include "YXFrame/Dranny/Messaging/YXMessageServerCommon.h"

#include "YXFrame/Dranny/Framework/YXFramework.h"

#include <chrono>

// ---- cYXMessageQueueWake --------------------------------------------------------------------

void cYXMessageQueueWake::Pushed()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mPushCount;
    }
    mWake.notify_one();
}

uint64_t cYXMessageQueueWake::PushCount()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPushCount;
}

void cYXMessageQueueWake::WaitForPush(uint64_t seen, uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(mMutex);
    mWake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this, seen] { return mPushCount != seen; });
}

// ---- The framework's tick --------------------------------------------------------------------

bool YXMessageServerJoinTick(cIYXSystemService* server)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    return frameWork && frameWork->AddToTick(server);
}

bool YXMessageServerLeaveTick(cIYXSystemService* server)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    return !frameWork || frameWork->RemoveFromTick(server);
}
