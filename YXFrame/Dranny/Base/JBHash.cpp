#include "YXFrame/Dranny/Base/JBHash.h"

#include <array>

namespace {

constexpr uint32_t kCRC24Polynomial = 0x1864CFB;
constexpr uint32_t kCRC24Initial = 0xB704CE;
constexpr uint32_t kCRC32Polynomial = 0x04C11DB7;
constexpr uint32_t kCRC32Initial = 0xFFFFFFFF;

// The tables are computed by the compiler, so they are complete before any
// thread can read them and need no guard.
constexpr std::array<uint32_t, 256> MakeCRC24Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t index = 0; index < 256; ++index) {
        uint32_t entry = index << 16;
        for (int bit = 0; bit < 8; ++bit) {
            entry <<= 1;
            if (entry & 0x1000000) {
                entry ^= kCRC24Polynomial;
            }
        }
        table[index] = entry;
    }
    return table;
}

constexpr std::array<uint32_t, 256> MakeCRC32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t index = 0; index < 256; ++index) {
        uint32_t entry = index << 24;
        for (int bit = 0; bit < 8; ++bit) {
            entry = (entry & 0x80000000u) ? (entry << 1) ^ kCRC32Polynomial : entry << 1;
        }
        table[index] = entry;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCRC24Table = MakeCRC24Table();
constexpr std::array<uint32_t, 256> kCRC32Table = MakeCRC32Table();

// Lower-cases A-Z only, whatever the process locale says.
uint8_t AsciiLower(uint8_t byte)
{
    return (byte >= 'A' && byte <= 'Z') ? static_cast<uint8_t>(byte + ('a' - 'A')) : byte;
}

uint32_t CRC32Step(uint32_t hash, uint8_t byte)
{
    return (hash << 8) ^ kCRC32Table[((hash >> 24) ^ byte) & 0xFF];
}

} // namespace

uint32_t JBHashString(const char* text)
{
    uint32_t hash = 0;
    if (!text) {
        return hash;
    }
    for (const char* cursor = text; *cursor; ++cursor) {
        // Bytes 0x80-0xFF count as negative: they add their value minus 256.
        const int32_t signedByte = static_cast<int8_t>(*cursor);
        hash = hash * 33u + static_cast<uint32_t>(signedByte);
    }
    return hash;
}

uint32_t JBHashStringCRC24(const char* text, bool toLower)
{
    uint32_t hash = kCRC24Initial;
    if (text) {
        for (const char* cursor = text; *cursor; ++cursor) {
            uint8_t byte = static_cast<uint8_t>(*cursor);
            if (toLower) {
                byte = AsciiLower(byte);
            }
            hash = (hash << 8) ^ kCRC24Table[((hash >> 16) ^ byte) & 0xFF];
        }
    }
    return hash & 0xFFFFFF;
}

uint32_t JBHashStringCRC32(const char* text, bool toLower)
{
    uint32_t hash = kCRC32Initial;
    if (text) {
        for (const char* cursor = text; *cursor; ++cursor) {
            uint8_t byte = static_cast<uint8_t>(*cursor);
            if (toLower) {
                byte = AsciiLower(byte);
            }
            hash = CRC32Step(hash, byte);
        }
    }
    return hash;
}

uint32_t JBHashBytesCRC32(const void* data, uint32_t length)
{
    uint32_t hash = kCRC32Initial;
    const uint8_t* const bytes = static_cast<const uint8_t*>(data);
    for (uint32_t index = 0; bytes && index < length; ++index) {
        hash = CRC32Step(hash, bytes[index]);
    }
    return hash;
}
