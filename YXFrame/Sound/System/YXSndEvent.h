#pragma once

// Sound events and the default event handler.
//
// A sound event is a standard message of type kMessageType_SoundEvent with a
// 32-bit event id beside the message's own data. It answers its data words,
// string and object as the standard message does, but has no pointer data:
// the pointer getters answer null and their setters do nothing, and it
// reports that it holds neither an object nor an extra (a handler reads the
// object with the getter).

#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Sound/System/YXSndInterfaces.h"

#include <cstddef>
#include <cstdint>

class cYXSndEventStd : public cJBUnknownT<cJBCountOf<cJBMessage2Standard>, cIYXSndEventStd> {
public:
    // Type set, no event id, no data words.
    cYXSndEventStd();
    // Type set, the event id with its flag, and the four data words.
    cYXSndEventStd(uint32_t eventId, uint32_t data1, uint32_t data2, uint32_t data3, uint32_t data4);
    ~cYXSndEventStd() override;

    static uint32_t ClassID() { return kCLSID_cYXSndEventStd; }

    // Blocks of exactly this class's size come from the C heap under one
    // process-wide lock; other sizes (a class derived from this one) from
    // the global allocator.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    bool HasEventID() override;
    uint32_t GetEventID() override;
    uint32_t SetEventID(uint32_t eventId) override;
    cIYXMessage2Standard* GetMessage() override;

    void* GetVoid1() override;
    void SetVoid1(void* value) override;
    void* GetVoid2() override;
    void SetVoid2(void* value) override;
    void* GetVoid3() override;
    void SetVoid3(void* value) override;
    void* GetVoid4() override;
    void SetVoid4(void* value) override;
    bool HasIYXUnknown() override;
    bool HasExtra() override;
    void SetExtra(cIYXSerializable* extra) override;

private:
    uint32_t mEventID = 0;
    bool mHasEventID = false;
};

// The class registry's factory of sound events: a new event (no id) as its
// event face, without a reference.
cIYXUnknown* CreateSoundEventObject();

// Plays, starts and stops sounds through the sound manager and edits the
// sound property cache for a fixed set of event ids. It never claims an
// event, so the handlers behind it still see every one.
class cYXSndDefaultEventHandler : public cJBUnknownT<cJBCountPlain, cIYXSndEventHandler> {
public:
    // Fetches the sound system and the sound manager; either may be absent.
    cYXSndDefaultEventHandler();
    ~cYXSndDefaultEventHandler() override;

    bool HandleEvent(cIYXSndEventStd* event) override;

    enum : uint32_t {
        kEventPlaySound = 1,
        kEventReleaseSound = 2,
        kEventStopSound = 4,
        kEventClearProperty = 0x0a35540c,
        kEventSetDefaultPropertyUint32 = 0x0a355411,
        kEventClearDefaultProperty = 0x0a355417,
        kEventLoadPropertySet = 0xca3553d6,
        kEventUnloadPropertySet = 0xca3553e7,
        kEventSetPropertyUint32 = 0xea355407,
    };

private:
    // Creates the sound of the id and hands it to action; nothing when it
    // cannot be made.
    void WithSound(uint32_t firstWord, uint32_t secondWord, bool (cIYXSnd::*action)());

    cJBAutoRefCount<cIYXSndSys> mSoundSystem;
    cJBAutoRefCount<cIYXSndMgr> mSoundManager;
};
