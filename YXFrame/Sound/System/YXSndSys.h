#pragma once

// The framework's sound system service. All sound work runs on the sound
// thread, the scheduler thread of the system's callback timer, which calls
// Update about every 20 ms: Update first hands the queued sound events to
// the event handlers, then calls every update target (the fast list each
// time, the slow list once more than 250 ms have passed).
//
// Locks: the sound-system lock (recursive) is held for each whole Update
// and each synchronous dispatch; the inner list locks are taken only after
// it and never two at once, except the deferred-release lock inside the
// handler lock. Registrations made while a list is being walked wait in
// pending lists until the outermost walk of that list ends.

#include "YXFrame/Dranny/Base/JBCallbackTimer.h"
#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBStopwatch.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/YXSystemService.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Sound/System/YXSndInterfaces.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t kServicePriority_cYXSndSys = 500000;

class cYXSndSys
    : public cJBUnknownT<cJBCountMT, cJBFace<cIYXSndSys, kIID_cIYXUnknown, kIID_cIYXSndSys>, cIYXSystemService,
                         cIYXMessageTarget2, cIYXSnd3DListener, cIYXSnd3DListenerEx> {
public:
    // The stopwatches run on the clock given (the process clock when null);
    // tests hand in their own.
    explicit cYXSndSys(nPlatform::Clock* clock = nullptr);
    ~cYXSndSys() override;

    // True (the default): Init starts the callback timer that drives Update.
    // False: Init starts no timer and marks the system initialized, so that
    // Update runs only when its host calls it.
    void SetDrivesOwnUpdates(bool drives) { mDrivesOwnUpdates = drives; }

    // ---- cIYXSndSys
    cIYXSnd3DListener* GetListener() override;
    cIYXSnd3DListenerEx* GetListenerEx() override;
    bool SendEvent(cIYXSndEventStd* event) override;
    bool SendEvent(uint32_t eventId, uint32_t data1, uint32_t data2, uint32_t data3, uint32_t data4) override;
    bool SendEvent(uint32_t eventId, cIYXUnknown* object, uint32_t data1, uint32_t data2, uint32_t data3,
                   uint32_t data4) override;
    bool SendEvent(uint32_t eventId, cIYXString* text) override;
    bool PostEvent(cIYXSndEventStd* event) override;
    bool PostEvent(uint32_t eventId, uint32_t data1, uint32_t data2, uint32_t data3, uint32_t data4) override;
    bool PostEvent(uint32_t eventId, cIYXUnknown* object, uint32_t data1, uint32_t data2, uint32_t data3,
                   uint32_t data4) override;
    bool PostEvent(uint32_t eventId, cIYXString* text) override;
    bool CreateEvent(uint32_t iid, void** out) override;
    bool CreateEvent(uint32_t eventId, uint32_t iid, void** out, uint32_t data1, uint32_t data2, uint32_t data3,
                     uint32_t data4) override;
    bool AddEventHandler(cIYXSndEventHandler* handler) override;
    bool RemoveEventHandler(cIYXSndEventHandler* handler) override;
    bool Update(uint32_t elapsedMs) override;
    bool IsInitialized() override;
    void SetDataDirectory(cIYXString* directory) override;
    cIYXString* GetDataDirectory() override;
    bool IsEnabled() override;
    void SetEnabled(bool enabled) override;
    bool SetExtensionClassID(const cIYXString& extension, uint32_t classId) override;
    bool GetExtensionClassID(const cIYXString& extension, uint32_t* classId) override;
    uint32_t GetExtensionCount() override;
    bool GetExtensionClassIDAt(uint32_t index, uint32_t* classId) override;
    bool GetExtensionAt(uint32_t index, cIYXString* out) override;
    int32_t GetMasterLevel() override;
    bool ApplyMasterLevel() override;
    bool AddUpdateTarget(cIYXSndUpdateTarget* target, uint32_t periodMs) override;
    bool RemoveUpdateTarget(cIYXSndUpdateTarget* target) override;
    bool ForEachUpdateTarget(tYXSndTargetFunction function, uint32_t value, void* context) override;
    bool ResumeUpdates() override;
    bool SuspendUpdates() override;
    bool AddRenderer(cIYXSndRenderer* renderer) override;
    bool RemoveRenderer(cIYXSndRenderer* renderer) override;
    bool HasRenderer(cIYXSndRenderer* renderer) override;
    uint32_t GetRendererCount() override;
    bool FindSound(uint32_t soundId, uint32_t iid, void** out) override;
    bool HasSound(uint32_t soundId) override;
    cJBCriticalSection* GetLock() override;
    uint32_t GetTime() override;
    bool GetPropertyCache(cIYXSndPropertyCache** out) override;
    cIYXSndPropertyCache* GetPropertyCache() override;
    bool GetInstanceCache(cIYXSndInstanceCache** out) override;
    cIYXSndInstanceCache* GetInstanceCache() override;
    bool HoldUntilDispatchEnd(cIYXUnknown* object) override;
    void StopAllSounds() override;
    void SetClientFlag(bool flag) override;
    bool GetClientFlag() override;
    uint32_t GetThreadID() override;
    void SetUpdatePeriod(uint32_t milliseconds) override;
    bool Init() override;
    bool Shutdown() override;
    void SetInitialized(bool initialized) override;
    bool DoMessage(cIYXMessage2* message) override;
    void CommitListener() override;
    void GetListenerPosition(float* x, float* y, float* z) override;
    void SetListenerPosition(float x, float y, float z) override;
    void GetListenerOrientation(float* values) override;
    void SetListenerOrientation(float frontX, float frontY, float frontZ, float topX, float topY,
                                float topZ) override;
    void GetListenerVelocity(float* x, float* y, float* z) override;
    void SetListenerVelocity(float x, float y, float z) override;
    void GetListenerAll(float* values) override;
    void ApplyListenerAll(const float* values) override;
    void GetListenerParameterA(float* out) override;
    void SetListenerParameterA(float value) override;
    void GetRolloffFactor(float* out) override;
    void SetRolloffFactor(float value) override;
    void GetListenerParameterC(float* out) override;
    void SetListenerParameterC(float value) override;

    // ---- cIYXSystemService
    uint32_t GetServiceID() override;
    void SetServiceID(uint32_t id) override;
    int32_t GetServicePriority() override;
    bool IsServiceRunning() override;
    void SetServiceRunning(bool running) override;
    bool OnTick(uint32_t tickCount) override;
    bool OnIdle(int32_t idleCount) override;
    int32_t GetServiceTickPriority() override;

private:
    typedef std::vector<cJBAutoRefCount<cIYXSndUpdateTarget>> tTargetList;
    typedef std::vector<cJBAutoRefCount<cIYXSndEventHandler>> tHandlerList;

    // The event queue with a reference; null outside Init and Shutdown.
    cJBAutoRefCount<cIYXMessageQueue2> EventQueue();
    // The timer's entry; the data is the sound system.
    static void TimerFired(uintptr_t data);
    // Elapsed time since the previous firing, 0 when the clock went back.
    uint32_t ElapsedSinceLastFiring();
    // Calls Update on every target of the walk; slow targets only when more
    // than 250 ms have passed since they last ran.
    void UpdateTargets(uint32_t elapsedMs);
    // Every fast-list and then slow-list target that is a sound, with a
    // reference each.
    void CollectSounds(std::vector<cJBAutoRefCount<cIYXSnd>>& sounds);
    // Every renderer that answers the face, with a reference each.
    template <class Face>
    std::vector<cJBAutoRefCount<Face>> RenderersWith(uint32_t iid);
    cIYXMessageTarget2* MessageTarget() { return this; }
    cIYXUnknown* Unknown() { return static_cast<cIYXSndSys*>(this); }
    // Registers or unregisters the message-target face for sound events.
    void SetMessageRegistration(bool registered);
    // Lower case, blanks and tabs trimmed, one leading dot dropped.
    static std::string NormalisedExtension(const cIYXString& extension);

    bool mDirectorySet = false;
    cJBString mDataDirectory;
    cJBAutoRefCount<cIYXMessageQueue2> mEventQueue;
    // Guards the queue pointer only; taken by PostEvent from any thread.
    cJBCriticalSection mEventQueueLock;
    uint32_t mServiceID = kServiceID_cYXSndSys;
    bool mEnabled = true;
    std::atomic<bool> mInitialized{false};
    nPlatform::Clock* mClock;
    cJBStopwatch mSlowListStopwatch;
    std::unique_ptr<cJBStopwatch> mRunStopwatch;
    std::unique_ptr<cJBCallbackTimer> mTimer;
    cJBCriticalSection mLock;
    std::atomic<bool> mUpdatesEnabled{true};
    tTargetList mFastList;
    tTargetList mSlowList;
    tTargetList mPendingFastAdds;
    tTargetList mPendingSlowAdds;
    tTargetList mPendingRemoves;
    std::atomic<int32_t> mTargetDepth{0};
    cJBCriticalSection mTargetLock;
    std::vector<cJBAutoRefCount<cIYXSndRenderer>> mRenderers;
    cJBCriticalSection mRendererLock;
    tHandlerList mHandlers;
    tHandlerList mPendingHandlerAdds;
    tHandlerList mPendingHandlerRemoves;
    std::atomic<int32_t> mHandlerDepth{0};
    cJBCriticalSection mHandlerLock;
    std::map<std::string, uint32_t> mExtensions;
    std::vector<cJBAutoRefCount<cIYXUnknown>> mDeferredReleases;
    cJBCriticalSection mDeferredReleaseLock;
    cJBAutoRefCount<cIYXSndPropertyCache> mPropertyCache;
    cJBAutoRefCount<cIYXSndInstanceCache> mInstanceCache;
    int32_t mMasterLevel = 1024;
    float mPosition[3] = {0, 0, 0};
    float mOrientation[6] = {0, 1, 0, 0, 0, 0};
    float mVelocity[3] = {0, 0, 0};
    float mParameterA = 0;
    float mRolloffFactor = 1;
    float mParameterC = 0;
    std::atomic<bool> mShuttingDown{false};
    bool mClientFlag = false;
    bool mDrivesOwnUpdates = true;
    bool mMessagesRegistered = false;
    // The run stopwatch's reading at the previous timer firing.
    uint32_t mLastFiring = 0;
    // The scheduler thread's id, taken at its first firing.
    std::atomic<uint32_t> mThreadID{0};
};
