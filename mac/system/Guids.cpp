#include "mac/include/Win32System.h"

#include "mac/include/Win32Kernel.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformSystemInfo.h"

#include <cstring>
#include <cwchar>
#include <ctime>

namespace {

uint16_t LittleEndian16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t LittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

LONG MakeGuid(GUID* guid)
{
    if (!guid)
        return ERROR_INVALID_PARAMETER;
    uint8_t bytes[16];
    if (nPlatform::NewUUID(bytes)) {
        std::memcpy(guid, bytes, sizeof(bytes));
        return RPC_S_OK;
    }
    // Without a random source the clocks make a GUID that is unique on this
    // machine only.
    std::memset(guid, 0, sizeof(GUID));
    guid->Data1 = static_cast<uint32_t>(std::time(nullptr));
    const auto sixtieths = static_cast<uint32_t>(nPlatform::MillisecondsSinceStart() * 60 / 1000);
    guid->Data2 = static_cast<uint16_t>(sixtieths >> 16);
    guid->Data3 = static_cast<uint16_t>(sixtieths & 0xFFFF);
    const uint64_t microseconds = nPlatform::MicrosecondsSinceStart();
    std::memcpy(guid->Data4, &microseconds, sizeof(guid->Data4));
    return RPC_S_UUID_NO_ADDRESS;
}

} // namespace

RPC_STATUS UuidCreate(GUID* guid)
{
    return MakeGuid(guid);
}

HRESULT CoCreateGuid(GUID* guid)
{
    return MakeGuid(guid);
}

int StringFromGUID2(REFGUID guid, LPWSTR text, int size)
{
    const int kLength = 38;
    if (!text || size < kLength + 1)
        return 0;
    uint8_t bytes[16];
    std::memcpy(bytes, &guid, sizeof(bytes));
    // The last eight bytes are printed as two little-endian 16-bit words and
    // a little-endian 32-bit word: the form of the texts the game has stored.
    std::swprintf(text, static_cast<size_t>(size), L"{%08x-%04x-%04x-%04x-%04x%08x}", guid.Data1, guid.Data2,
                  guid.Data3, LittleEndian16(bytes + 8), LittleEndian16(bytes + 10), LittleEndian32(bytes + 12));
    return kLength + 1;
}
