#pragma once

// What the window controls need of the framework sound system: a sound is
// a sound event of command 1 whose first data word is the sound id, made by
// the sound system service and posted to it. Without the service nothing is
// posted.

#include "YXFrame/Dranny/Base/JBRefCount.h"

#include <cstdint>

constexpr uint32_t kServiceID_cYXSndSys = 0x23cecba0;
constexpr uint32_t kIID_cIYXSndSys = 0x106077d2;
constexpr uint32_t kIID_cIYXSndEvent = 0x5b523ba4;

// The command of a sound event that plays the sound in data word 1.
constexpr uint32_t kYXSndCommandPlay = 1;

class cIYXSndSys : public cIYXUnknown {
public:
    // A new sound event (one reference for the caller) of the command with
    // four data words, answered as interface iid.
    virtual bool CreateEvent(uint32_t command, uint32_t iid, void** out, uint32_t data1, uint32_t data2,
                             uint32_t data3, uint32_t data4) = 0;
    // Queues the event for the sound thread.
    virtual void PostEvent(cIYXUnknown* event) = 0;

protected:
    ~cIYXSndSys() = default;
};

JB_INTERFACE_ID(cIYXSndSys);

// Posts the sound to the sound system service; nothing for sound id 0, or
// without the service, or when no event can be made.
void YXWinPlaySound(uint32_t soundId);
