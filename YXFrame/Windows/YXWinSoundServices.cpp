#include "YXFrame/Windows/YXWinSoundServices.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"

void YXWinPlaySound(uint32_t soundId)
{
    if (soundId == 0) {
        return;
    }
    const cYXServicePtr<cIYXSndSys, kServiceID_cYXSndSys, kIID_cIYXSndSys> soundSystem;
    if (!soundSystem) {
        return;
    }
    void* made = nullptr;
    if (!soundSystem->CreateEvent(kYXSndCommandPlay, kIID_cIYXSndEvent, &made, soundId, 0, 0, 0) || !made) {
        return;
    }
    auto* const event = static_cast<cIYXUnknown*>(made);
    soundSystem->PostEvent(event);
    event->Release();
}
