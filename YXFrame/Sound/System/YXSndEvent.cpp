#include "YXFrame/Sound/System/YXSndEvent.h"

#include "YXFrame/Dranny/Base/JBCriticalSection.h"
#include "YXFrame/Dranny/Framework/YXServicePtr.h"

#include <cstdlib>
#include <new>

namespace {

cJBCriticalSection& SoundEventAllocatorLock()
{
    static cJBCriticalSection lock;
    return lock;
}

} // namespace

cYXSndEventStd::cYXSndEventStd()
{
    SetType(kMessageType_SoundEvent);
}

cYXSndEventStd::cYXSndEventStd(uint32_t eventId, uint32_t data1, uint32_t data2, uint32_t data3, uint32_t data4)
{
    SetType(kMessageType_SoundEvent);
    SetEventID(eventId);
    SetData1(data1);
    SetData2(data2);
    SetData3(data3);
    SetData4(data4);
}

cYXSndEventStd::~cYXSndEventStd() = default;

void* cYXSndEventStd::operator new(size_t size)
{
    if (size != sizeof(cYXSndEventStd)) {
        return ::operator new(size);
    }
    void* block = nullptr;
    {
        cJBLock hold(&SoundEventAllocatorLock());
        block = std::malloc(size);
    }
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

void cYXSndEventStd::operator delete(void* block, size_t size)
{
    if (!block) {
        return;
    }
    if (size != sizeof(cYXSndEventStd)) {
        ::operator delete(block);
        return;
    }
    cJBLock hold(&SoundEventAllocatorLock());
    std::free(block);
}

bool cYXSndEventStd::HasEventID()
{
    return mHasEventID;
}

uint32_t cYXSndEventStd::GetEventID()
{
    return mEventID;
}

uint32_t cYXSndEventStd::SetEventID(uint32_t eventId)
{
    mEventID = eventId;
    mHasEventID = true;
    return mEventID;
}

cIYXMessage2Standard* cYXSndEventStd::GetMessage()
{
    return this;
}

void* cYXSndEventStd::GetVoid1()
{
    return nullptr;
}

void cYXSndEventStd::SetVoid1(void*) {}

void* cYXSndEventStd::GetVoid2()
{
    return nullptr;
}

void cYXSndEventStd::SetVoid2(void*) {}

void* cYXSndEventStd::GetVoid3()
{
    return nullptr;
}

void cYXSndEventStd::SetVoid3(void*) {}

void* cYXSndEventStd::GetVoid4()
{
    return nullptr;
}

void cYXSndEventStd::SetVoid4(void*) {}

bool cYXSndEventStd::HasIYXUnknown()
{
    return false;
}

bool cYXSndEventStd::HasExtra()
{
    return false;
}

void cYXSndEventStd::SetExtra(cIYXSerializable*) {}

cIYXUnknown* CreateSoundEventObject()
{
    return static_cast<cIYXSndEventStd*>(new cYXSndEventStd());
}

// ---- The default handler ------------------------------------------------------------------------

cYXSndDefaultEventHandler::cYXSndDefaultEventHandler()
{
    const cYXServicePtr<cIYXSndSys, kServiceID_cYXSndSys, kIID_cIYXSndSys> soundSystem;
    const cYXServicePtr<cIYXSndMgr, kServiceID_cYXSndMgr, kIID_cIYXSndMgr> soundManager;
    mSoundSystem = soundSystem;
    mSoundManager = soundManager;
}

cYXSndDefaultEventHandler::~cYXSndDefaultEventHandler() = default;

void cYXSndDefaultEventHandler::WithSound(uint32_t firstWord, uint32_t secondWord, bool (cIYXSnd::*action)())
{
    void* made = nullptr;
    if (!mSoundManager || !mSoundManager->CreateSound(firstWord, secondWord, 0, 0, kIID_cIYXSnd, &made) || !made) {
        return;
    }
    cIYXSnd* const sound = static_cast<cIYXSnd*>(made);
    (sound->*action)();
    sound->Release();
}

bool cYXSndDefaultEventHandler::HandleEvent(cIYXSndEventStd* event)
{
    cIYXMessage2Standard* const message = event ? event->GetMessage() : nullptr;
    if (!message) {
        return false;
    }
    const uint32_t data1 = message->GetData1();
    const uint32_t data2 = message->HasData2() ? message->GetData2() : 0;
    cIYXSndPropertyCache* const cache = mSoundSystem ? mSoundSystem->GetPropertyCache() : nullptr;
    switch (event->GetEventID()) {
    case kEventPlaySound:
        if (data1 != 0 && mSoundManager) {
            mSoundManager->PlaySound(data1, data2);
        }
        break;
    case kEventReleaseSound:
        if (data1 != 0) {
            WithSound(data1, data2, &cIYXSnd::ReleaseSound);
        }
        break;
    case kEventStopSound:
        if (data1 != 0) {
            WithSound(data1, data2, &cIYXSnd::Stop);
        }
        break;
    case kEventClearProperty:
        if (cache) {
            cache->ClearProperty(data1, data2);
        }
        break;
    case kEventSetDefaultPropertyUint32:
        if (cache) {
            cache->SetDefaultPropertyUint32(data1, data2);
        }
        break;
    case kEventClearDefaultProperty:
        if (cache) {
            cache->ClearDefaultProperty(data1);
        }
        break;
    case kEventLoadPropertySet:
        if (cache) {
            cache->LoadPropertySet(data1);
        }
        break;
    case kEventUnloadPropertySet:
        if (cache) {
            cache->UnloadPropertySet(data1);
        }
        break;
    case kEventSetPropertyUint32:
        if (cache) {
            cache->SetPropertyUint32(data1, data2, message->GetData3());
        }
        break;
    default:
        break;
    }
    return false;
}
