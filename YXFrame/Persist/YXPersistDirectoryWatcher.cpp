#include "YXFrame/Persist/YXPersistDirectoryWatcher.h"

#include "YXFrame/Dranny/Framework/YXDirector.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "mac/include/Win32Files.h"
#include "mac/include/Win32Locale.h"

#include <string>

cYXPersistDirectoryWatcher::cYXPersistDirectoryWatcher() = default;

cYXPersistDirectoryWatcher::~cYXPersistDirectoryWatcher()
{
    Shutdown();
}

bool cYXPersistDirectoryWatcher::Init()
{
    return true;
}

bool cYXPersistDirectoryWatcher::Shutdown()
{
    // Stopping waits for the reader thread, which takes the lock to post: it
    // must not be waited for while the lock is held.
    StopWatching();
    cJBAutoRefCount<cIYXMessageTarget2> dropped;
    {
        const cJBLock lock(&mLock);
        dropped = mTarget;
        mTarget = nullptr;
    }
    return true;
}

bool cYXPersistDirectoryWatcher::StartWatching()
{
    if (IsWatching()) {
        return true;
    }
    std::string nativePath;
    {
        const cJBLock lock(&mLock);
        char translated[kPathBufferSize] = {};
        if (!TranslatePath(mPath.ToChar(), translated, CP_UTF8, CP_UTF8)) {
            return false;
        }
        nativePath = translated;
    }
    nPlatform::FNSubscriptionUPP callback = nPlatform::NewFNSubscriptionUPP(FolderChangedCallback);
    nPlatform::FNSubscriptionRef subscription = nullptr;
    // Watching before the subscription exists, so that no early change is
    // dropped; undone when subscribing fails.
    {
        const cJBLock lock(&mLock);
        mWatching = true;
    }
    const nPlatform::FNStatus status = nPlatform::FNSubscribeByPath(
        reinterpret_cast<const uint8_t*>(nativePath.c_str()), callback, this, 0, &subscription);
    const cJBLock lock(&mLock);
    if (status != nPlatform::kFNNoErr) {
        mWatching = false;
        nPlatform::DisposeFNSubscriptionUPP(callback);
        return false;
    }
    mSubscription = subscription;
    mCallback = callback;
    return true;
}

bool cYXPersistDirectoryWatcher::StopWatching()
{
    nPlatform::FNSubscriptionRef subscription = nullptr;
    nPlatform::FNSubscriptionUPP callback = nullptr;
    {
        const cJBLock lock(&mLock);
        if (!mWatching) {
            return true;
        }
        // A change that arrives from now on finds the flag cleared and posts
        // nothing.
        mWatching = false;
        subscription = mSubscription;
        callback = mCallback;
        mSubscription = nullptr;
        mCallback = nullptr;
    }
    // Returns once no callback runs or can start.
    nPlatform::FNUnsubscribe(subscription);
    nPlatform::DisposeFNSubscriptionUPP(callback);
    return true;
}

void cYXPersistDirectoryWatcher::SetTarget(cIYXMessageTarget2* target)
{
    const cJBAutoRefCount<cIYXMessageTarget2> held(target);
    cJBAutoRefCount<cIYXMessageTarget2> old;
    const cJBLock lock(&mLock);
    old = mTarget;
    mTarget = held;
}

void cYXPersistDirectoryWatcher::SetUserData(uint32_t userData)
{
    const cJBLock lock(&mLock);
    mUserData = userData;
}

void cYXPersistDirectoryWatcher::SetPath(const char* path, uint32_t filter, uint32_t flag)
{
    const cJBLock lock(&mLock);
    if (mWatching) {
        return;
    }
    mPath = path ? path : "";
    mFilter = filter;
    mFlag = flag;
}

bool cYXPersistDirectoryWatcher::IsWatching()
{
    const cJBLock lock(&mLock);
    return mWatching;
}

bool cYXPersistDirectoryWatcher::GetPath(cIYXString& out)
{
    const cJBLock lock(&mLock);
    out.FromChar(mPath.ToChar());
    return false;
}

uint32_t cYXPersistDirectoryWatcher::GetFilter()
{
    const cJBLock lock(&mLock);
    return mFilter;
}

uint32_t cYXPersistDirectoryWatcher::GetFlag()
{
    const cJBLock lock(&mLock);
    return mFlag;
}

void cYXPersistDirectoryWatcher::OnFolderChanged()
{
    const cJBLock lock(&mLock);
    if (!mWatching) {
        return;
    }
    cIYXMessageServer2* const server = YXMessageServer2();
    void* made = nullptr;
    if (!server || !server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) || !made) {
        return;
    }
    auto* const message = static_cast<cIYXMessage2Standard*>(made);
    message->SetType(kMsgYXPersistDirectoryChanged);
    message->SetData1(mUserData);
    // The message holds the only reference to the copy from here on: the
    // string's count is not thread-safe, and the receiver drops it on the
    // main thread.
    message->SetString(new cJBString(mPath.ToChar()));
    if (mTarget) {
        server->PostToTarget(message, mTarget);
    } else {
        server->MessagePost(message, false);
    }
    message->Release();
}

void cYXPersistDirectoryWatcher::FolderChangedCallback(uint32_t, uint32_t, void* context,
                                                       nPlatform::FNSubscriptionRef)
{
    if (context) {
        static_cast<cYXPersistDirectoryWatcher*>(context)->OnFolderChanged();
    }
}

void YXBindPersistDirectoryWatcher(cJBCOMDllDirector& director)
{
    director.BindCls(kCLSID_cYXPersistDirectoryWatcher, []() -> cIYXUnknown* {
        return static_cast<cIYXPersistDirectoryWatcher*>(new cYXPersistDirectoryWatcher());
    });
}
