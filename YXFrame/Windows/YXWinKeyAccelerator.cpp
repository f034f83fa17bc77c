#include "YXFrame/Windows/YXWinKeyAccelerator.h"

#include "YXFrame/Dranny/Framework/YXServicePtr.h"

namespace {

constexpr uint32_t kAccelModifierKeys = 0x70000;
constexpr uint32_t kAccelMouseButtons = kWinModLeftButton | kWinModRightButton | kWinModMiddleButton;
constexpr uint32_t kAccelKeyDelete = 46;
constexpr uint32_t kAccelKeyBackspace = 8;
// The message of the text editor's deletion, which backspace also answers.
constexpr uint32_t kAccelTextDeleteMessage = 0xecb3fb43;

} // namespace

uint32_t YXPackAcceleratorKey(uint32_t virtualKey, uint32_t modifiers, bool pressed)
{
    const uint32_t key = ((modifiers & ~kAccelMouseButtons) << 16) | (virtualKey & 0xffff);
    return pressed ? key : key | kYXAcceleratorRelease;
}

cJBWinKeyAccelerator::~cJBWinKeyAccelerator()
{
    Shutdown();
}

bool cJBWinKeyAccelerator::Init()
{
    if (mInitialized) {
        return true;
    }
    mInitialized = true;
    const cYXServicePtr<cIYXMessageServer, kServiceID_cYXMessageServer, kIID_cIYXMessageServer> server;
    mServer = static_cast<cIYXMessageServer*>(server);
    return true;
}

bool cJBWinKeyAccelerator::Shutdown()
{
    mServer = nullptr;
    mInitialized = false;
    return true;
}

bool cJBWinKeyAccelerator::AddAcceleratorCode(uint32_t key, uint32_t code)
{
    return AddAccelerator(key, cYXWinMessage(code, 0, 0, 0));
}

bool cJBWinKeyAccelerator::AddAccelerator(uint32_t key, const cYXWinMessage& message)
{
    mTable.emplace(key, message);
    if (key == kAccelKeyDelete && message.type == kAccelTextDeleteMessage) {
        mTable.emplace(kAccelKeyBackspace, message);
    }
    return true;
}

bool cJBWinKeyAccelerator::RemoveAccelerator(uint32_t key)
{
    return mTable.erase(key) != 0;
}

bool cJBWinKeyAccelerator::HasAccelerator(uint32_t key, bool matchModifiers, bool matchRelease)
{
    for (const auto& entry : mTable) {
        uint32_t entryKey = entry.first;
        if (!matchModifiers) {
            entryKey &= ~kAccelModifierKeys;
        }
        if (!matchRelease) {
            entryKey &= ~kYXAcceleratorRelease;
        }
        if (entryKey == key) {
            return true;
        }
    }
    return false;
}

bool cJBWinKeyAccelerator::GetAcceleratorCode(const cYXWinMessage* keyMessage, uint32_t* code)
{
    cYXWinMessage found;
    if (!GetAccelerator(keyMessage, &found)) {
        return false;
    }
    if (code) {
        *code = found.type;
    }
    return true;
}

bool cJBWinKeyAccelerator::GetAccelerator(const cYXWinMessage* keyMessage, cYXWinMessage* out)
{
    if (!keyMessage || (keyMessage->type != kWinMsgKeyDown && keyMessage->type != kWinMsgKeyUp)) {
        return false;
    }
    return LookupKey(YXWinParam32(keyMessage->a), YXWinParam32(keyMessage->b), keyMessage->type == kWinMsgKeyDown,
                     out);
}

bool cJBWinKeyAccelerator::LookupKeyCode(uint32_t virtualKey, uint32_t modifiers, bool pressed, uint32_t* code)
{
    cYXWinMessage found;
    if (!LookupKey(virtualKey, modifiers, pressed, &found)) {
        return false;
    }
    if (code) {
        *code = found.type;
    }
    return true;
}

bool cJBWinKeyAccelerator::LookupKey(uint32_t virtualKey, uint32_t modifiers, bool pressed, cYXWinMessage* out)
{
    if (virtualKey == 16 || virtualKey == 17 || virtualKey == 18 || modifiers == 0xffffffff) {
        return false;
    }
    const auto entry = mTable.find(YXPackAcceleratorKey(virtualKey, modifiers, pressed));
    if (entry == mTable.end()) {
        return false;
    }
    if (out) {
        *out = entry->second;
    }
    return true;
}

uint32_t cJBWinKeyAccelerator::FindKeysForCode(uint32_t code, const uint32_t** keys, uint32_t* count)
{
    const uint32_t room = (keys && count) ? *count : 0;
    uint32_t matches = 0;
    uint32_t stored = 0;
    for (const auto& entry : mTable) {
        if (entry.second.type != code) {
            continue;
        }
        ++matches;
        if (stored < room) {
            keys[stored++] = &entry.first;
        }
    }
    if (count) {
        *count = stored;
    }
    return matches;
}

bool cJBWinKeyAccelerator::DoAccelerator(const cYXWinMessage* keyMessage)
{
    cYXWinMessage found;
    if (!GetAccelerator(keyMessage, &found)) {
        return false;
    }
    if (mServer) {
        const cJBAutoRefCount<cIYXMessageServer> server = mServer;
        server->MessageSend(found);
    }
    return true;
}
