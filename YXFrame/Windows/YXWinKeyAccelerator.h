#pragma once

// A key accelerator table: framework messages by packed key. The packed key
// is the virtual key code in the low 16 bits, the key message's modifier
// bits without the mouse buttons shifted into the high 16 bits (bits of the
// modifier set above bit 15, such as auto-repeat, fall off) and
// kYXAcceleratorRelease for a key release.

#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Messaging/YXOldMessageServer.h"
#include "YXFrame/Windows/YXWinInterfaces.h"

#include <cstdint>
#include <map>

constexpr uint32_t kYXAcceleratorRelease = 0x10000000;

// The packed key of a key press or release.
uint32_t YXPackAcceleratorKey(uint32_t virtualKey, uint32_t modifiers, bool pressed);

class cJBWinKeyAccelerator : public cJBUnknownT<cJBCountPlain, cIYXWinKeyAccelerator> {
public:
    cJBWinKeyAccelerator() = default;
    ~cJBWinKeyAccelerator() override;

    // Once: holds the older message server, when there is one.
    bool Init() override;
    bool Shutdown() override;
    bool AddAcceleratorCode(uint32_t key, uint32_t code) override;
    // The first entry under a key stays. The delete key's text-deletion
    // message also answers backspace.
    bool AddAccelerator(uint32_t key, const cYXWinMessage& message) override;
    bool RemoveAccelerator(uint32_t key) override;
    // Without matchModifiers the entries' shift, control and alt bits are
    // ignored, without matchRelease their release bit.
    bool HasAccelerator(uint32_t key, bool matchModifiers, bool matchRelease) override;
    bool GetAcceleratorCode(const cYXWinMessage* keyMessage, uint32_t* code) override;
    bool GetAccelerator(const cYXWinMessage* keyMessage, cYXWinMessage* out) override;
    bool LookupKeyCode(uint32_t virtualKey, uint32_t modifiers, bool pressed, uint32_t* code) override;
    // False for the modifier keys themselves and for the modifiers
    // 0xffffffff.
    bool LookupKey(uint32_t virtualKey, uint32_t modifiers, bool pressed, cYXWinMessage* out) override;
    uint32_t FindKeysForCode(uint32_t code, const uint32_t** keys, uint32_t* count) override;
    // Sends the matching message through the older message server; true on
    // a match even without a server.
    bool DoAccelerator(const cYXWinMessage* keyMessage) override;

private:
    bool mInitialized = false;
    std::map<uint32_t, cYXWinMessage> mTable;
    cJBAutoRefCount<cIYXMessageServer> mServer;
};
