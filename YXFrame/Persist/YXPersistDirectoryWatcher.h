#pragma once

// Watches one folder and posts a change message (kMsgYXPersistDirectoryChanged)
// for every change the platform reports in it: to the given target, or to
// every listener of the type when there is none. Receivers get the messages
// from the message server's queue on its next tick.

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXIPersistDirectoryWatcher.h"
#include "platform/PlatformFolderNotify.h"

class cYXPersistDirectoryWatcher : public cJBUnknownT<cJBCountPlain, cIYXPersistDirectoryWatcher> {
public:
    cYXPersistDirectoryWatcher();
    cYXPersistDirectoryWatcher(const cYXPersistDirectoryWatcher&) = delete;
    cYXPersistDirectoryWatcher& operator=(const cYXPersistDirectoryWatcher&) = delete;
    ~cYXPersistDirectoryWatcher() override;

    bool Init() override;
    bool Shutdown() override;
    bool StartWatching() override;
    bool StopWatching() override;
    void SetTarget(cIYXMessageTarget2* target) override;
    void SetUserData(uint32_t userData) override;
    void SetPath(const char* path, uint32_t filter, uint32_t flag) override;
    bool IsWatching() override;
    bool GetPath(cIYXString& out) override;
    uint32_t GetFilter() override;
    uint32_t GetFlag() override;

    // Posts one change message; called by the platform's reader thread.
    void OnFolderChanged();

private:
    static void FolderChangedCallback(uint32_t message, uint32_t flags, void* context,
                                      nPlatform::FNSubscriptionRef subscription);

    cJBString mPath;
    uint32_t mFilter = 0;
    uint32_t mFlag = 0;
    cJBAutoRefCount<cIYXMessageTarget2> mTarget;
    uint32_t mUserData = 0;
    // Guarded by mLock: the reader thread reads it before it posts.
    bool mWatching = false;
    nPlatform::FNSubscriptionRef mSubscription = nullptr;
    nPlatform::FNSubscriptionUPP mCallback = nullptr;
    cJBCriticalSection mLock;
};

// Binds the watcher's class id to its factory in the director.
class cJBCOMDllDirector;
void YXBindPersistDirectoryWatcher(cJBCOMDllDirector& director);
