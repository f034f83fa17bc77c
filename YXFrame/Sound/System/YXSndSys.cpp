#include "YXFrame/Sound/System/YXSndSys.h"

#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXFileSystem.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"
#include "YXFrame/Sound/System/YXSndEvent.h"
#include "mac/include/Win32User.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr uint32_t kSndSysUpdatePeriodMs = 20;
constexpr uint32_t kSndSysSlowListPeriodMs = 250;
constexpr int32_t kSndSysSchedulerPriority = 4;

// Takes the first entry equal to the object out of the list.
template <class List, class Object>
bool EraseFirstSndEntry(List& list, Object* object)
{
    for (auto entry = list.begin(); entry != list.end(); ++entry) {
        if (static_cast<Object*>(*entry) == object) {
            list.erase(entry);
            return true;
        }
    }
    return false;
}

// Raises a walk's depth counter for the extent of a block.
class cSndSysDepthHold {
public:
    explicit cSndSysDepthHold(std::atomic<int32_t>& depth) : mDepth(depth) { mDepth.fetch_add(1); }
    cSndSysDepthHold(const cSndSysDepthHold&) = delete;
    cSndSysDepthHold& operator=(const cSndSysDepthHold&) = delete;
    ~cSndSysDepthHold() { mDepth.fetch_sub(1); }

private:
    std::atomic<int32_t>& mDepth;
};

template <class T>
cJBAutoRefCount<T> SndSysQuery(cIYXUnknown* object, uint32_t iid)
{
    cJBAutoRefCount<T> held;
    void* answer = nullptr;
    if (object && object->QueryInterface(iid, &answer) && answer) {
        held = static_cast<T*>(answer);
        static_cast<T*>(answer)->Release();
    }
    return held;
}

bool CallSndTargetUpdate(cIYXSndUpdateTarget* target, uint32_t elapsedMs, void*)
{
    target->Update(elapsedMs);
    return true;
}

// The finder of FindSound and HasSound: remembers the sound with the id and
// stops the walk of its list there.
struct sSndSysSoundSearch {
    uint32_t soundId;
    cJBAutoRefCount<cIYXSnd> found;
};

bool MatchSndSoundId(cIYXSndUpdateTarget* target, uint32_t, void* context)
{
    auto* const search = static_cast<sSndSysSoundSearch*>(context);
    const cJBAutoRefCount<cIYXSnd> sound = SndSysQuery<cIYXSnd>(target, kIID_cIYXSnd);
    if (sound && sound->GetId() == search->soundId) {
        search->found = sound;
        return false;
    }
    return true;
}

} // namespace

cYXSndSys::cYXSndSys(nPlatform::Clock* clock)
    : mClock(clock), mSlowListStopwatch(cJBStopwatch::kMilliseconds, clock)
{
    const cYXServicePtr<cIYXFileSystem, kServiceID_cYXFileSystem, kIID_cIYXFileSystem> fileSystem;
    if (fileSystem) {
        if (const char* const directory = fileSystem->GetDataDirectory()) {
            mDataDirectory = directory;
            mDirectorySet = true;
        }
    }
}

cYXSndSys::~cYXSndSys()
{
    // No timer call may reach an object that is going.
    mTimer.reset();
    if (mMessagesRegistered) {
        SetMessageRegistration(false);
    }
}

// ---- The timer and Update ---------------------------------------------------------------------------

void cYXSndSys::TimerFired(uintptr_t data)
{
    cYXSndSys* const system = reinterpret_cast<cYXSndSys*>(data);
    uint32_t expected = 0;
    system->mThreadID.compare_exchange_strong(expected, GetCurrentThreadId());
    system->Update(system->ElapsedSinceLastFiring());
}

uint32_t cYXSndSys::ElapsedSinceLastFiring()
{
    const uint32_t now = GetTime();
    const uint32_t elapsed = now >= mLastFiring ? now - mLastFiring : 0;
    mLastFiring = now;
    return elapsed;
}

bool cYXSndSys::Update(uint32_t elapsedMs)
{
    cJBLock hold(&mLock);
    if (!mInitialized) {
        return false;
    }
    const cJBAutoRefCount<cIYXMessageQueue2> queue = EventQueue();
    cIYXMessage2* message = nullptr;
    while (queue && queue->PopFront(&message) && message) {
        DoMessage(message);
        message->Release();
        message = nullptr;
    }
    UpdateTargets(elapsedMs);
    return true;
}

void cYXSndSys::UpdateTargets(uint32_t elapsedMs)
{
    if (!mUpdatesEnabled) {
        return;
    }
    cJBLock hold(&mTargetLock);
    {
        const cSndSysDepthHold depth(mTargetDepth);
        // Registrations made by the targets wait in the pending lists, so
        // the lists keep their length during the walk.
        for (size_t index = 0; index < mFastList.size(); ++index) {
            CallSndTargetUpdate(mFastList[index], elapsedMs, nullptr);
        }
        if (mSlowListStopwatch.GetElapsed() > kSndSysSlowListPeriodMs) {
            mSlowListStopwatch.Restart();
            for (size_t index = 0; index < mSlowList.size(); ++index) {
                CallSndTargetUpdate(mSlowList[index], elapsedMs, nullptr);
            }
        }
    }
    if (mTargetDepth.load() != 0) {
        return;
    }
    while (!mPendingRemoves.empty()) {
        const cJBAutoRefCount<cIYXSndUpdateTarget> target = mPendingRemoves.front();
        mPendingRemoves.erase(mPendingRemoves.begin());
        RemoveUpdateTarget(target);
    }
    while (!mPendingFastAdds.empty()) {
        const cJBAutoRefCount<cIYXSndUpdateTarget> target = mPendingFastAdds.front();
        mPendingFastAdds.erase(mPendingFastAdds.begin());
        AddUpdateTarget(target, kSndSysUpdatePeriodMs);
    }
    while (!mPendingSlowAdds.empty()) {
        const cJBAutoRefCount<cIYXSndUpdateTarget> target = mPendingSlowAdds.front();
        mPendingSlowAdds.erase(mPendingSlowAdds.begin());
        AddUpdateTarget(target, kSndSysSlowListPeriodMs);
    }
}

bool cYXSndSys::IsInitialized()
{
    return mInitialized;
}

void cYXSndSys::SetInitialized(bool initialized)
{
    mInitialized = initialized;
}

// ---- Events -----------------------------------------------------------------------------------------

cJBAutoRefCount<cIYXMessageQueue2> cYXSndSys::EventQueue()
{
    cJBLock hold(&mEventQueueLock);
    return mEventQueue;
}

bool cYXSndSys::SendEvent(cIYXSndEventStd* event)
{
    cJBLock hold(&mLock);
    bool handled = false;
    {
        cJBLock handlers(&mHandlerLock);
        {
            const cSndSysDepthHold depth(mHandlerDepth);
            for (size_t index = 0; index < mHandlers.size() && !handled; ++index) {
                handled = mHandlers[index]->HandleEvent(event);
            }
        }
        if (mHandlerDepth.load() == 0) {
            while (!mPendingHandlerAdds.empty()) {
                const cJBAutoRefCount<cIYXSndEventHandler> handler = mPendingHandlerAdds.front();
                mPendingHandlerAdds.erase(mPendingHandlerAdds.begin());
                AddEventHandler(handler);
            }
            while (!mPendingHandlerRemoves.empty()) {
                const cJBAutoRefCount<cIYXSndEventHandler> handler = mPendingHandlerRemoves.front();
                mPendingHandlerRemoves.erase(mPendingHandlerRemoves.begin());
                RemoveEventHandler(handler);
            }
        }
        std::vector<cJBAutoRefCount<cIYXUnknown>> released;
        {
            cJBLock deferred(&mDeferredReleaseLock);
            released.swap(mDeferredReleases);
        }
    }
    return handled;
}

bool cYXSndSys::SendEvent(uint32_t eventId, uint32_t data1, uint32_t data2, uint32_t data3, uint32_t data4)
{
    void* made = nullptr;
    if (!CreateEvent(eventId, kIID_cIYXSndEventStd, &made, data1, data2, data3, data4)) {
        return false;
    }
    cIYXSndEventStd* const event = static_cast<cIYXSndEventStd*>(made);
    const bool handled = SendEvent(event);
    event->Release();
    return handled;
}

bool cYXSndSys::SendEvent(uint32_t eventId, cIYXUnknown* object, uint32_t data1, uint32_t data2, uint32_t data3,
                          uint32_t data4)
{
    void* made = nullptr;
    if (!CreateEvent(eventId, kIID_cIYXSndEventStd, &made, data1, data2, data3, data4)) {
        return false;
    }
    cIYXSndEventStd* const event = static_cast<cIYXSndEventStd*>(made);
    event->GetMessage()->SetIYXUnknown(object);
    const bool handled = SendEvent(event);
    event->Release();
    return handled;
}

bool cYXSndSys::SendEvent(uint32_t eventId, cIYXString* text)
{
    void* made = nullptr;
    if (!CreateEvent(eventId, kIID_cIYXSndEventStd, &made, 0, 0, 0, 0)) {
        return false;
    }
    cIYXSndEventStd* const event = static_cast<cIYXSndEventStd*>(made);
    event->GetMessage()->SetString(text);
    const bool handled = SendEvent(event);
    event->Release();
    return handled;
}

bool cYXSndSys::PostEvent(cIYXSndEventStd* event)
{
    // Posting never waits for an update: only the queue pointer's own lock
    // is taken.
    const cJBAutoRefCount<cIYXMessageQueue2> queue = EventQueue();
    if (!queue || !event) {
        return false;
    }
    return queue->PushBack(event->GetMessage());
}

bool cYXSndSys::PostEvent(uint32_t eventId, uint32_t data1, uint32_t data2, uint32_t data3, uint32_t data4)
{
    void* made = nullptr;
    if (!CreateEvent(eventId, kIID_cIYXSndEventStd, &made, data1, data2, data3, data4)) {
        return false;
    }
    cIYXSndEventStd* const event = static_cast<cIYXSndEventStd*>(made);
    const bool posted = PostEvent(event);
    event->Release();
    return posted;
}

bool cYXSndSys::PostEvent(uint32_t eventId, cIYXUnknown* object, uint32_t data1, uint32_t data2, uint32_t data3,
                          uint32_t data4)
{
    void* made = nullptr;
    if (!CreateEvent(eventId, kIID_cIYXSndEventStd, &made, data1, data2, data3, data4)) {
        return false;
    }
    cIYXSndEventStd* const event = static_cast<cIYXSndEventStd*>(made);
    event->GetMessage()->SetIYXUnknown(object);
    const bool posted = PostEvent(event);
    event->Release();
    return posted;
}

bool cYXSndSys::PostEvent(uint32_t eventId, cIYXString* text)
{
    void* made = nullptr;
    if (!CreateEvent(eventId, kIID_cIYXSndEventStd, &made, 0, 0, 0, 0)) {
        return false;
    }
    cIYXSndEventStd* const event = static_cast<cIYXSndEventStd*>(made);
    event->GetMessage()->SetString(text);
    const bool posted = PostEvent(event);
    event->Release();
    return posted;
}

bool cYXSndSys::CreateEvent(uint32_t iid, void** out)
{
    cYXSndEventStd* const event = new cYXSndEventStd();
    event->AddRef();
    const bool answered = event->QueryInterface(iid, out);
    event->Release();
    return answered;
}

bool cYXSndSys::CreateEvent(uint32_t eventId, uint32_t iid, void** out, uint32_t data1, uint32_t data2,
                            uint32_t data3, uint32_t data4)
{
    cYXSndEventStd* const event = new cYXSndEventStd(eventId, data1, data2, data3, data4);
    event->AddRef();
    const bool answered = event->QueryInterface(iid, out);
    event->Release();
    return answered;
}

bool cYXSndSys::DoMessage(cIYXMessage2* message)
{
    if (!message || message->GetType() != kMessageType_SoundEvent) {
        return false;
    }
    const cJBAutoRefCount<cIYXSndEventStd> event = SndSysQuery<cIYXSndEventStd>(message, kIID_cIYXSndEventStd);
    if (!event) {
        return false;
    }
    if (GetRendererCount() == 0) {
        return true;
    }
    return SendEvent(event);
}

bool cYXSndSys::AddEventHandler(cIYXSndEventHandler* handler)
{
    if (!handler) {
        return true;
    }
    cJBLock hold(&mHandlerLock);
    if (mHandlerDepth.load() != 0) {
        mPendingHandlerAdds.insert(mPendingHandlerAdds.begin(), handler);
        return true;
    }
    RemoveEventHandler(handler);
    mHandlers.insert(mHandlers.begin(), handler);
    return true;
}

bool cYXSndSys::RemoveEventHandler(cIYXSndEventHandler* handler)
{
    cJBLock hold(&mHandlerLock);
    if (mHandlerDepth.load() != 0) {
        mPendingHandlerRemoves.push_back(handler);
        return true;
    }
    EraseFirstSndEntry(mHandlers, handler);
    return true;
}

bool cYXSndSys::HoldUntilDispatchEnd(cIYXUnknown* object)
{
    cJBLock hold(&mDeferredReleaseLock);
    mDeferredReleases.push_back(object);
    return true;
}

// ---- Data directory, extensions, flags ----------------------------------------------------------------

void cYXSndSys::SetDataDirectory(cIYXString* directory)
{
    if (directory) {
        mDataDirectory.Copy(*directory);
    }
    mDirectorySet = true;
}

cIYXString* cYXSndSys::GetDataDirectory()
{
    return &mDataDirectory;
}

bool cYXSndSys::IsEnabled()
{
    return mEnabled;
}

void cYXSndSys::SetEnabled(bool enabled)
{
    mEnabled = enabled;
}

std::string cYXSndSys::NormalisedExtension(const cIYXString& extension)
{
    std::string text(extension.ToChar() ? extension.ToChar() : "");
    for (char& character : text) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(" \t");
    text = text.substr(first, last - first + 1);
    if (!text.empty() && text[0] == '.') {
        text.erase(0, 1);
    }
    return text;
}

bool cYXSndSys::SetExtensionClassID(const cIYXString& extension, uint32_t classId)
{
    const std::string key = NormalisedExtension(extension);
    if (key.empty()) {
        return false;
    }
    mExtensions[key] = classId;
    return true;
}

bool cYXSndSys::GetExtensionClassID(const cIYXString& extension, uint32_t* classId)
{
    const auto found = mExtensions.find(NormalisedExtension(extension));
    if (found == mExtensions.end()) {
        return false;
    }
    if (classId) {
        *classId = found->second;
    }
    return true;
}

uint32_t cYXSndSys::GetExtensionCount()
{
    return static_cast<uint32_t>(mExtensions.size());
}

bool cYXSndSys::GetExtensionClassIDAt(uint32_t index, uint32_t* classId)
{
    if (index >= mExtensions.size()) {
        return false;
    }
    auto entry = mExtensions.begin();
    std::advance(entry, index);
    if (classId) {
        *classId = entry->second;
    }
    return true;
}

bool cYXSndSys::GetExtensionAt(uint32_t index, cIYXString* out)
{
    if (index >= mExtensions.size()) {
        return false;
    }
    auto entry = mExtensions.begin();
    std::advance(entry, index);
    if (out) {
        out->Copy(cJBString(entry->first.c_str()));
    }
    return true;
}

int32_t cYXSndSys::GetMasterLevel()
{
    return mMasterLevel;
}

bool cYXSndSys::ApplyMasterLevel()
{
    cJBLock hold(&mRendererLock);
    for (const auto& renderer : mRenderers) {
        renderer->SetMasterLevel(mMasterLevel);
    }
    return true;
}

void cYXSndSys::SetClientFlag(bool flag)
{
    mClientFlag = flag;
}

bool cYXSndSys::GetClientFlag()
{
    return mClientFlag;
}

uint32_t cYXSndSys::GetThreadID()
{
    return mThreadID.load();
}

void cYXSndSys::SetUpdatePeriod(uint32_t milliseconds)
{
    cJBLock hold(&mLock);
    if (mTimer) {
        mTimer->SetPeriod(milliseconds);
    }
}

cJBCriticalSection* cYXSndSys::GetLock()
{
    return &mLock;
}

uint32_t cYXSndSys::GetTime()
{
    cJBLock hold(&mLock);
    return mRunStopwatch ? mRunStopwatch->GetElapsed() : 0;
}

bool cYXSndSys::GetPropertyCache(cIYXSndPropertyCache** out)
{
    if (!out) {
        return false;
    }
    *out = mPropertyCache;
    if (*out) {
        (*out)->AddRef();
    }
    return *out != nullptr;
}

cIYXSndPropertyCache* cYXSndSys::GetPropertyCache()
{
    return mPropertyCache;
}

bool cYXSndSys::GetInstanceCache(cIYXSndInstanceCache** out)
{
    if (!out) {
        return false;
    }
    *out = mInstanceCache;
    if (*out) {
        (*out)->AddRef();
    }
    return *out != nullptr;
}

cIYXSndInstanceCache* cYXSndSys::GetInstanceCache()
{
    return mInstanceCache;
}

// ---- Update targets ---------------------------------------------------------------------------------

bool cYXSndSys::AddUpdateTarget(cIYXSndUpdateTarget* target, uint32_t periodMs)
{
    if (!target) {
        return true;
    }
    cJBLock hold(&mTargetLock);
    const bool fast = periodMs == kSndSysUpdatePeriodMs;
    if (mTargetDepth.load() != 0) {
        (fast ? mPendingFastAdds : mPendingSlowAdds).push_back(target);
        return true;
    }
    RemoveUpdateTarget(target);
    (fast ? mFastList : mSlowList).push_back(target);
    return true;
}

bool cYXSndSys::RemoveUpdateTarget(cIYXSndUpdateTarget* target)
{
    if (mShuttingDown) {
        return true;
    }
    cJBLock hold(&mTargetLock);
    if (mTargetDepth.load() != 0) {
        mPendingRemoves.push_back(target);
        return true;
    }
    EraseFirstSndEntry(mFastList, target);
    EraseFirstSndEntry(mSlowList, target);
    return true;
}

bool cYXSndSys::ForEachUpdateTarget(tYXSndTargetFunction function, uint32_t value, void* context)
{
    cJBLock hold(&mTargetLock);
    const cSndSysDepthHold depth(mTargetDepth);
    bool answer = true;
    for (size_t index = 0; index < mFastList.size(); ++index) {
        answer = function(mFastList[index], value, context);
        if (!answer) {
            break;
        }
    }
    if (mSlowList.empty()) {
        return answer;
    }
    for (size_t index = 0; index < mSlowList.size(); ++index) {
        answer = function(mSlowList[index], value, context);
        if (!answer) {
            break;
        }
    }
    return answer;
}

bool cYXSndSys::ResumeUpdates()
{
    mUpdatesEnabled = true;
    return true;
}

bool cYXSndSys::SuspendUpdates()
{
    mUpdatesEnabled = false;
    return true;
}

void cYXSndSys::CollectSounds(std::vector<cJBAutoRefCount<cIYXSnd>>& sounds)
{
    for (const tTargetList* list : { &mFastList, &mSlowList }) {
        for (const auto& target : *list) {
            const cJBAutoRefCount<cIYXSnd> sound = SndSysQuery<cIYXSnd>(target, kIID_cIYXSnd);
            if (sound) {
                sounds.push_back(sound);
            }
        }
    }
}

bool cYXSndSys::FindSound(uint32_t soundId, uint32_t iid, void** out)
{
    sSndSysSoundSearch search{ soundId, nullptr };
    ForEachUpdateTarget(MatchSndSoundId, 0, &search);
    if (!search.found) {
        return false;
    }
    return search.found->QueryInterface(iid, out);
}

bool cYXSndSys::HasSound(uint32_t soundId)
{
    sSndSysSoundSearch search{ soundId, nullptr };
    ForEachUpdateTarget(MatchSndSoundId, 0, &search);
    return search.found != nullptr;
}

void cYXSndSys::StopAllSounds()
{
    cJBLock hold(&mLock);
    cJBLock targets(&mTargetLock);
    const cSndSysDepthHold depth(mTargetDepth);
    std::vector<cJBAutoRefCount<cIYXSnd>> sounds;
    CollectSounds(sounds);
    for (const auto& sound : sounds) {
        sound->Stop();
    }
}

// ---- Renderers and the listener ----------------------------------------------------------------------

bool cYXSndSys::AddRenderer(cIYXSndRenderer* renderer)
{
    cJBLock hold(&mRendererLock);
    if (renderer && std::find(mRenderers.begin(), mRenderers.end(), renderer) == mRenderers.end()) {
        mRenderers.push_back(renderer);
    }
    return true;
}

bool cYXSndSys::RemoveRenderer(cIYXSndRenderer* renderer)
{
    cJBLock hold(&mRendererLock);
    return EraseFirstSndEntry(mRenderers, renderer);
}

bool cYXSndSys::HasRenderer(cIYXSndRenderer* renderer)
{
    cJBLock hold(&mRendererLock);
    return std::find(mRenderers.begin(), mRenderers.end(), renderer) != mRenderers.end();
}

uint32_t cYXSndSys::GetRendererCount()
{
    cJBLock hold(&mRendererLock);
    return static_cast<uint32_t>(mRenderers.size());
}

template <class Face>
std::vector<cJBAutoRefCount<Face>> cYXSndSys::RenderersWith(uint32_t iid)
{
    std::vector<cJBAutoRefCount<Face>> faces;
    for (const auto& renderer : mRenderers) {
        const cJBAutoRefCount<Face> face = SndSysQuery<Face>(renderer, iid);
        if (face) {
            faces.push_back(face);
        }
    }
    return faces;
}

cIYXSnd3DListener* cYXSndSys::GetListener()
{
    return this;
}

cIYXSnd3DListenerEx* cYXSndSys::GetListenerEx()
{
    return this;
}

void cYXSndSys::CommitListener()
{
    cJBLock hold(&mRendererLock);
    for (const auto& listener : RenderersWith<cIYXSnd3DListener>(kIID_cIYXSnd3DListener)) {
        listener->CommitListener();
    }
}

void cYXSndSys::GetListenerPosition(float* x, float* y, float* z)
{
    *x = mPosition[0];
    *y = mPosition[1];
    *z = mPosition[2];
}

void cYXSndSys::SetListenerPosition(float x, float y, float z)
{
    mPosition[0] = x;
    mPosition[1] = y;
    mPosition[2] = z;
    cJBLock hold(&mRendererLock);
    for (const auto& listener : RenderersWith<cIYXSnd3DListener>(kIID_cIYXSnd3DListener)) {
        listener->SetListenerPosition(x, y, z);
    }
}

void cYXSndSys::GetListenerOrientation(float* values)
{
    std::copy(mOrientation, mOrientation + 6, values);
}

void cYXSndSys::SetListenerOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ)
{
    const float values[6] = { frontX, frontY, frontZ, topX, topY, topZ };
    std::copy(values, values + 6, mOrientation);
    cJBLock hold(&mRendererLock);
    for (const auto& listener : RenderersWith<cIYXSnd3DListener>(kIID_cIYXSnd3DListener)) {
        listener->SetListenerOrientation(frontX, frontY, frontZ, topX, topY, topZ);
    }
}

void cYXSndSys::GetListenerVelocity(float* x, float* y, float* z)
{
    *x = mVelocity[0];
    *y = mVelocity[1];
    *z = mVelocity[2];
}

void cYXSndSys::SetListenerVelocity(float x, float y, float z)
{
    mVelocity[0] = x;
    mVelocity[1] = y;
    mVelocity[2] = z;
    cJBLock hold(&mRendererLock);
    for (const auto& listener : RenderersWith<cIYXSnd3DListenerEx>(kIID_cIYXSnd3DListenerEx)) {
        listener->SetListenerVelocity(x, y, z);
    }
}

void cYXSndSys::GetListenerAll(float* values)
{
    std::copy(mPosition, mPosition + 3, values);
    std::copy(mVelocity, mVelocity + 3, values + 3);
    std::copy(mOrientation, mOrientation + 6, values + 6);
}

void cYXSndSys::ApplyListenerAll(const float*)
{
    // The values given are ignored: the stored state is what the renderers
    // receive.
    cJBLock hold(&mRendererLock);
    for (const auto& renderer : mRenderers) {
        const cJBAutoRefCount<cIYXSnd3DListener> listener =
            SndSysQuery<cIYXSnd3DListener>(renderer, kIID_cIYXSnd3DListener);
        if (!listener) {
            continue;
        }
        const cJBAutoRefCount<cIYXSnd3DListenerEx> extended =
            SndSysQuery<cIYXSnd3DListenerEx>(renderer, kIID_cIYXSnd3DListenerEx);
        if (extended) {
            extended->SetListenerVelocity(mVelocity[0], mVelocity[1], mVelocity[2]);
        }
        listener->SetListenerOrientation(mOrientation[0], mOrientation[1], mOrientation[2], mOrientation[3],
                                         mOrientation[4], mOrientation[5]);
        listener->SetListenerPosition(mPosition[0], mPosition[1], mPosition[2]);
    }
}

void cYXSndSys::GetListenerParameterA(float* out)
{
    *out = mParameterA;
}

void cYXSndSys::SetListenerParameterA(float value)
{
    mParameterA = value;
    cJBLock hold(&mRendererLock);
    for (const auto& listener : RenderersWith<cIYXSnd3DListenerEx>(kIID_cIYXSnd3DListenerEx)) {
        listener->SetListenerParameterA(value);
    }
}

void cYXSndSys::GetRolloffFactor(float* out)
{
    *out = mRolloffFactor;
}

void cYXSndSys::SetRolloffFactor(float value)
{
    mRolloffFactor = value;
    cJBLock hold(&mRendererLock);
    for (const auto& listener : RenderersWith<cIYXSnd3DListenerEx>(kIID_cIYXSnd3DListenerEx)) {
        listener->SetRolloffFactor(value);
    }
}

void cYXSndSys::GetListenerParameterC(float* out)
{
    *out = mParameterC;
}

void cYXSndSys::SetListenerParameterC(float value)
{
    mParameterC = value;
    cJBLock hold(&mRendererLock);
    for (const auto& listener : RenderersWith<cIYXSnd3DListenerEx>(kIID_cIYXSnd3DListenerEx)) {
        listener->SetListenerParameterC(value);
    }
}

// ---- Init and Shutdown ----------------------------------------------------------------------------------

void cYXSndSys::SetMessageRegistration(bool registered)
{
    const cYXMessageServer2Ptr server;
    if (!server) {
        return;
    }
    if (registered) {
        server->AddNotification(MessageTarget(), kMessageType_SoundEvent);
    } else {
        server->RemoveNotification(MessageTarget(), kMessageType_SoundEvent);
    }
    mMessagesRegistered = registered;
}

bool cYXSndSys::Init()
{
    cJBLock hold(&mLock);
    if (!mDirectorySet) {
        const cYXServicePtr<cIYXFileSystem, kServiceID_cYXFileSystem, kIID_cIYXFileSystem> fileSystem;
        const char* const directory = fileSystem ? fileSystem->GetDataDirectory() : nullptr;
        if (directory) {
            cJBString text(directory);
            SetDataDirectory(&text);
        }
    }
    SetMessageRegistration(true);
    if (!mEnabled || mInitialized) {
        return true;
    }
    mShuttingDown = false;
    {
        cJBLock queueHold(&mEventQueueLock);
        mEventQueue = new cYXMessageQueue2();
    }

    cIYXFrameWork* const frameWork = YXFrameWork();
    cIYXCOM* const registry = frameWork ? frameWork->GetCOM() : nullptr;
    void* made = nullptr;
    mPropertyCache = nullptr;
    if (registry && registry->GetClassObject(kCLSID_cYXSndPropertyCache, kIID_cIYXSndPropertyCache, &made) && made) {
        mPropertyCache = static_cast<cIYXSndPropertyCache*>(made);
        static_cast<cIYXSndPropertyCache*>(made)->Release();
    }
    made = nullptr;
    mInstanceCache = nullptr;
    if (registry && registry->GetClassObject(kCLSID_cYXSndInstanceCache, kIID_cIYXSndInstanceCache, &made) && made) {
        mInstanceCache = static_cast<cIYXSndInstanceCache*>(made);
        static_cast<cIYXSndInstanceCache*>(made)->Release();
    }

    mRunStopwatch.reset(new cJBStopwatch(cJBStopwatch::kMilliseconds, mClock));
    mRunStopwatch->Start();
    mSlowListStopwatch.Start();
    mLastFiring = 0;

    if (!mDrivesOwnUpdates) {
        SetInitialized(true);
        return true;
    }
    mTimer.reset(new cJBCallbackTimer());
    mTimer->SetResolution(kSndSysUpdatePeriodMs);
    mTimer->SetCallback(TimerFired, reinterpret_cast<uintptr_t>(this));
    // The timer holds the system as its context while it runs, so a call
    // already under way keeps the system alive.
    const bool started = mTimer->Start(kSndSysUpdatePeriodMs, Unknown());
    if (cIYXCallbackThread* const scheduler = mTimer->GetScheduler()) {
        scheduler->SetPriority(kSndSysSchedulerPriority);
    }
    SetInitialized(started);
    return true;
}

bool cYXSndSys::Shutdown()
{
    mShuttingDown = true;
    {
        cJBLock hold(&mLock);
        if (mTimer) {
            mTimer->Stop();
        }
        if (mRunStopwatch) {
            mRunStopwatch->Stop();
        }
    }
    cJBLock hold(&mLock);
    SetMessageRegistration(false);
    mTimer.reset();
    mRunStopwatch.reset();
    {
        cJBLock handlers(&mHandlerLock);
        const cSndSysDepthHold depth(mHandlerDepth);
        mHandlers.clear();
        mPendingHandlerAdds.clear();
        mPendingHandlerRemoves.clear();
    }
    {
        cJBLock targets(&mTargetLock);
        const cSndSysDepthHold depth(mTargetDepth);
        std::vector<cJBAutoRefCount<cIYXSnd>> sounds;
        CollectSounds(sounds);
        for (const auto& sound : sounds) {
            sound->Stop();
        }
        mFastList.clear();
        mSlowList.clear();
        mPendingFastAdds.clear();
        mPendingSlowAdds.clear();
        mPendingRemoves.clear();
    }
    SetInitialized(false);
    {
        cJBLock targets(&mTargetLock);
        mFastList.clear();
        mSlowList.clear();
        mPendingFastAdds.clear();
        mPendingSlowAdds.clear();
        mPendingRemoves.clear();
    }
    {
        cJBLock renderers(&mRendererLock);
        mRenderers.clear();
    }
    {
        cJBLock handlers(&mHandlerLock);
        mHandlers.clear();
        mPendingHandlerAdds.clear();
        mPendingHandlerRemoves.clear();
    }
    mExtensions.clear();
    {
        cJBLock deferred(&mDeferredReleaseLock);
        mDeferredReleases.clear();
    }
    mPropertyCache = nullptr;
    mInstanceCache = nullptr;
    cJBAutoRefCount<cIYXMessageQueue2> queue;
    {
        cJBLock queueHold(&mEventQueueLock);
        queue = mEventQueue;
        mEventQueue = nullptr;
    }
    if (queue) {
        queue->Clear();
    }
    return true;
}

// ---- The service face ---------------------------------------------------------------------------------

uint32_t cYXSndSys::GetServiceID()
{
    return mServiceID;
}

void cYXSndSys::SetServiceID(uint32_t id)
{
    mServiceID = id;
}

int32_t cYXSndSys::GetServicePriority()
{
    return kServicePriority_cYXSndSys;
}

bool cYXSndSys::IsServiceRunning()
{
    return true;
}

void cYXSndSys::SetServiceRunning(bool) {}

bool cYXSndSys::OnTick(uint32_t)
{
    return false;
}

bool cYXSndSys::OnIdle(int32_t)
{
    return true;
}

int32_t cYXSndSys::GetServiceTickPriority()
{
    return kServicePriority_cYXSndSys;
}
