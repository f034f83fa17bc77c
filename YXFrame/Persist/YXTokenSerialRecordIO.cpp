#include "YXFrame/Persist/YXTokenSerialRecordIO.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kTab = 9;

// The blanks a number may have around it.
bool IsBlank(char character)
{
    return character == ' ' || character == kTab;
}

std::string TrimBlanks(const std::string& text)
{
    size_t start = 0;
    size_t end = text.size();
    while (start < end && IsBlank(text[start])) {
        ++start;
    }
    while (end > start && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(start, end - start);
}

// A decimal floating-point number in the "C" notation whatever the
// process's locale; true when the text is one number.
bool ParseDouble(const std::string& token, double& out)
{
    std::string text = TrimBlanks(token);
    if (!text.empty() && text[0] == '+') {
        text.erase(0, 1);
    }
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty()) {
        return false;
    }
    out = value;
    return true;
}

// The "%u" conversion: an optional sign, decimal digits; a minus wraps.
bool ParseUnsigned(const std::string& token, uint32_t& out)
{
    unsigned int value = 0;
    if (std::sscanf(token.c_str(), "%u", &value) != 1) {
        return false;
    }
    out = value;
    return true;
}

bool ParseSigned(const std::string& token, int32_t& out)
{
    int value = 0;
    if (std::sscanf(token.c_str(), "%d", &value) != 1) {
        return false;
    }
    out = value;
    return true;
}

bool ParseUnsigned64(const std::string& token, uint64_t& out)
{
    unsigned long long value = 0;
    if (std::sscanf(token.c_str(), "%llu", &value) != 1) {
        return false;
    }
    out = value;
    return true;
}

bool ParseSigned64(const std::string& token, int64_t& out)
{
    long long value = 0;
    if (std::sscanf(token.c_str(), "%lld", &value) != 1) {
        return false;
    }
    out = value;
    return true;
}

// Fixed notation with six decimals ("%f") or six significant digits ("%g"),
// without the locale's decimal separator.
std::string FormatDouble(double value, std::chars_format format)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, format, 6);
    if (result.ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, result.ptr);
}

} // namespace

// ---- The binary form -----------------------------------------------------------------------------

cWQTokenSerialRecordIO::cWQTokenSerialRecordIO(cIYXPersistDBSerialRecord* record)
    : mRecord(record), mSize(record ? record->GetSize() : 0)
{
}

cWQTokenSerialRecordIO::~cWQTokenSerialRecordIO() = default;

bool cWQTokenSerialRecordIO::Advance(uint32_t size)
{
    const uint64_t next = uint64_t(mPosition) + size;
    if (next >= mSize) {
        return false;
    }
    mPosition = static_cast<uint32_t>(next);
    return true;
}

bool cWQTokenSerialRecordIO::ReadTokenHeader(cYXPersistTokenDef& out)
{
    if (!Advance(8)) {
        return false;
    }
    cYXPersistTokenDef definition;
    if (!mRecord->ReadUint32(definition.mID) || !mRecord->ReadUint16(definition.mType) ||
        !mRecord->ReadUint16(definition.mCount)) {
        return false;
    }
    out = definition;
    return true;
}

bool cWQTokenSerialRecordIO::ReadUint8(uint8_t* out)
{
    return Advance(1) && mRecord->ReadUint8(*out);
}

bool cWQTokenSerialRecordIO::ReadSint8(int8_t* out)
{
    return Advance(1) && mRecord->ReadSint8(*out);
}

bool cWQTokenSerialRecordIO::ReadUint16(uint16_t* out)
{
    return Advance(2) && mRecord->ReadUint16(*out);
}

bool cWQTokenSerialRecordIO::ReadSint16(int16_t* out)
{
    return Advance(2) && mRecord->ReadSint16(*out);
}

bool cWQTokenSerialRecordIO::ReadUint32(uint32_t* out)
{
    return Advance(4) && mRecord->ReadUint32(*out);
}

bool cWQTokenSerialRecordIO::ReadSint32(int32_t* out)
{
    return Advance(4) && mRecord->ReadSint32(*out);
}

bool cWQTokenSerialRecordIO::ReadUint64(uint64_t* out)
{
    return Advance(8) && mRecord->ReadUint64(*out);
}

bool cWQTokenSerialRecordIO::ReadSint64(int64_t* out)
{
    return Advance(8) && mRecord->ReadSint64(*out);
}

bool cWQTokenSerialRecordIO::ReadFloat32(float* out)
{
    return Advance(4) && mRecord->ReadFloat32(*out);
}

bool cWQTokenSerialRecordIO::ReadFloat64(double* out)
{
    return Advance(8) && mRecord->ReadFloat64(*out);
}

bool cWQTokenSerialRecordIO::ReadString(cJBString* out)
{
    if (!mRecord->ReadString(*out)) {
        return false;
    }
    const uint64_t next = uint64_t(mPosition) + 4 + out->Strlen();
    if (next > mSize) {
        return false;
    }
    mPosition = static_cast<uint32_t>(next);
    return true;
}

bool cWQTokenSerialRecordIO::ReadResKey(cYXPersistResourceKey* out)
{
    if (!Advance(12)) {
        return false;
    }
    cYXPersistResourceKey key;
    if (!mRecord->ReadResKey(key)) {
        return false;
    }
    // The high instance word is not stored.
    key.mInstanceHigh = 0;
    *out = key;
    return true;
}

bool cWQTokenSerialRecordIO::WriteTokenHeader(const cIYXString&, const cYXPersistTokenDef& definition)
{
    return mRecord->WriteUint32(definition.mID) && mRecord->WriteUint16(definition.mType) &&
           mRecord->WriteUint16(definition.mCount);
}

bool cWQTokenSerialRecordIO::WriteUint8(const uint8_t* value)
{
    return mRecord->WriteUint8(*value);
}

bool cWQTokenSerialRecordIO::WriteSint8(const int8_t* value)
{
    return mRecord->WriteSint8(*value);
}

bool cWQTokenSerialRecordIO::WriteUint16(const uint16_t* value)
{
    return mRecord->WriteUint16(*value);
}

bool cWQTokenSerialRecordIO::WriteSint16(const int16_t* value)
{
    return mRecord->WriteSint16(*value);
}

bool cWQTokenSerialRecordIO::WriteUint32(const uint32_t* value)
{
    return mRecord->WriteUint32(*value);
}

bool cWQTokenSerialRecordIO::WriteSint32(const int32_t* value)
{
    return mRecord->WriteSint32(*value);
}

bool cWQTokenSerialRecordIO::WriteUint64(const uint64_t* value)
{
    return mRecord->WriteUint64(*value);
}

bool cWQTokenSerialRecordIO::WriteSint64(const int64_t* value)
{
    return mRecord->WriteSint64(*value);
}

bool cWQTokenSerialRecordIO::WriteFloat32(const float* value)
{
    return mRecord->WriteFloat32(*value);
}

bool cWQTokenSerialRecordIO::WriteFloat64(const double* value)
{
    return mRecord->WriteFloat64(*value);
}

bool cWQTokenSerialRecordIO::WriteString(const cJBString* value)
{
    return mRecord->WriteString(*value);
}

bool cWQTokenSerialRecordIO::WriteResKey(const cYXPersistResourceKey* value)
{
    return mRecord->WriteResKey(*value);
}

// ---- The text form --------------------------------------------------------------------------------

cWQTokenSerialRecordIO_Text::cWQTokenSerialRecordIO_Text(cIYXPersistDBSerialRecord* record)
    : cWQTokenSerialRecordIO(record)
{
}

bool cWQTokenSerialRecordIO_Text::ReadTextToken(char terminator, std::string& out)
{
    std::string token;
    bool inComment = false;
    for (;;) {
        char byte = 0;
        if (!Advance(1) || !mRecord->ReadBytes(&byte, 1)) {
            return false;
        }
        if (inComment) {
            inComment = byte != kCarriageReturn;
            continue;
        }
        if (byte == terminator) {
            break;
        }
        if (byte == ';') {
            inComment = true;
        } else if (byte == kLineFeed) {
            continue;
        } else if (byte == kTab || byte == kCarriageReturn) {
            token += ' ';
        } else {
            token += byte;
        }
    }
    size_t start = 0;
    while (start < token.size() && IsBlank(token[start])) {
        ++start;
    }
    out = token.substr(start);
    return true;
}

bool cWQTokenSerialRecordIO_Text::ReadUnsignedToken(uint32_t& out)
{
    std::string token;
    if (!ReadTextToken(',', token)) {
        return false;
    }
    out = 0;
    return ParseUnsigned(token, out);
}

bool cWQTokenSerialRecordIO_Text::ReadTokenHeader(cYXPersistTokenDef& out)
{
    std::string token;
    uint32_t id = 0;
    uint32_t type = 0;
    uint32_t count = 0;
    if (!ReadTextToken('[', token)) {
        return false;
    }
    if (!ReadTextToken(',', token) || !ParseUnsigned(token, id)) {
        return false;
    }
    if (!ReadTextToken(',', token) || !ParseUnsigned(token, type)) {
        return false;
    }
    if (!ReadTextToken(']', token) || !ParseUnsigned(token, count)) {
        return false;
    }
    if (!ReadTextToken('=', token)) {
        return false;
    }
    out = cYXPersistTokenDef(id, static_cast<uint16_t>(type), static_cast<uint16_t>(count));
    return true;
}

bool cWQTokenSerialRecordIO_Text::ReadUint8(uint8_t* out)
{
    uint32_t value = 0;
    const bool read = ReadUnsignedToken(value);
    *out = static_cast<uint8_t>(value);
    return read;
}

bool cWQTokenSerialRecordIO_Text::ReadSint8(int8_t* out)
{
    uint32_t value = 0;
    const bool read = ReadUnsignedToken(value);
    *out = static_cast<int8_t>(static_cast<uint8_t>(value));
    return read;
}

bool cWQTokenSerialRecordIO_Text::ReadUint16(uint16_t* out)
{
    uint32_t value = 0;
    const bool read = ReadUnsignedToken(value);
    *out = static_cast<uint16_t>(value);
    return read;
}

bool cWQTokenSerialRecordIO_Text::ReadSint16(int16_t* out)
{
    uint32_t value = 0;
    const bool read = ReadUnsignedToken(value);
    *out = static_cast<int16_t>(static_cast<uint16_t>(value));
    return read;
}

bool cWQTokenSerialRecordIO_Text::ReadUint32(uint32_t* out)
{
    uint32_t value = 0;
    const bool read = ReadUnsignedToken(value);
    *out = value;
    return read;
}

bool cWQTokenSerialRecordIO_Text::ReadSint32(int32_t* out)
{
    std::string token;
    if (!ReadTextToken(',', token)) {
        return false;
    }
    int32_t value = 0;
    const bool parsed = ParseSigned(token, value);
    *out = parsed ? value : 0;
    return parsed;
}

bool cWQTokenSerialRecordIO_Text::ReadUint64(uint64_t* out)
{
    std::string token;
    if (!ReadTextToken(',', token)) {
        return false;
    }
    uint64_t value = 0;
    const bool parsed = ParseUnsigned64(token, value);
    *out = parsed ? value : 0;
    return parsed;
}

bool cWQTokenSerialRecordIO_Text::ReadSint64(int64_t* out)
{
    std::string token;
    if (!ReadTextToken(',', token)) {
        return false;
    }
    int64_t value = 0;
    const bool parsed = ParseSigned64(token, value);
    *out = parsed ? value : 0;
    return parsed;
}

bool cWQTokenSerialRecordIO_Text::ReadFloat32(float* out)
{
    double value = 0;
    if (!ReadFloat64(&value)) {
        *out = 0;
        return false;
    }
    *out = static_cast<float>(value);
    return true;
}

bool cWQTokenSerialRecordIO_Text::ReadFloat64(double* out)
{
    std::string token;
    if (!ReadTextToken(',', token)) {
        return false;
    }
    double value = 0;
    const bool parsed = ParseDouble(token, value);
    *out = parsed ? value : 0;
    return parsed;
}

bool cWQTokenSerialRecordIO_Text::ReadString(cJBString* out)
{
    std::string token;
    if (!ReadTextToken(',', token)) {
        return false;
    }
    out->FromChar(token.c_str(), static_cast<uint32_t>(token.size()));
    return true;
}

bool cWQTokenSerialRecordIO_Text::ReadResKey(cYXPersistResourceKey* out)
{
    cYXPersistResourceKey key;
    const bool read = ReadUnsignedToken(key.mType) && ReadUnsignedToken(key.mGroup) &&
                      ReadUnsignedToken(key.mInstance);
    *out = read ? key : cYXPersistResourceKey();
    return read;
}

bool cWQTokenSerialRecordIO_Text::WriteText(const std::string& text)
{
    return mRecord->WriteBytes(text.data(), static_cast<uint32_t>(text.size()));
}

bool cWQTokenSerialRecordIO_Text::WriteTokenHeader(const cIYXString& name, const cYXPersistTokenDef& definition)
{
    char numbers[64];
    std::snprintf(numbers, sizeof(numbers), "[ %d, %d, %d ]= ", static_cast<int32_t>(definition.mID),
                  static_cast<int>(definition.mType), static_cast<int>(definition.mCount));
    std::string text;
    text += kCarriageReturn;
    text += kLineFeed;
    text.append(name.ToChar(), name.Strlen());
    text += numbers;
    return WriteText(text);
}

bool cWQTokenSerialRecordIO_Text::WriteUint8(const uint8_t* value)
{
    return WriteText(std::to_string(unsigned(*value)) + ", ");
}

bool cWQTokenSerialRecordIO_Text::WriteSint8(const int8_t* value)
{
    return WriteText(std::to_string(int(*value)) + ", ");
}

bool cWQTokenSerialRecordIO_Text::WriteUint16(const uint16_t* value)
{
    return WriteText(std::to_string(unsigned(*value)) + ", ");
}

bool cWQTokenSerialRecordIO_Text::WriteSint16(const int16_t* value)
{
    return WriteText(std::to_string(int(*value)) + ", ");
}

bool cWQTokenSerialRecordIO_Text::WriteUint32(const uint32_t* value)
{
    return WriteText(std::to_string(*value) + ", ");
}

bool cWQTokenSerialRecordIO_Text::WriteSint32(const int32_t* value)
{
    return WriteText(std::to_string(*value) + ", ");
}

bool cWQTokenSerialRecordIO_Text::WriteUint64(const uint64_t* value)
{
    return WriteText(std::to_string(*value) + ", ");
}

bool cWQTokenSerialRecordIO_Text::WriteSint64(const int64_t* value)
{
    return WriteText(std::to_string(*value) + ", ");
}

bool cWQTokenSerialRecordIO_Text::WriteFloat32(const float* value)
{
    return WriteText(FormatDouble(*value, std::chars_format::fixed) + ", ");
}

bool cWQTokenSerialRecordIO_Text::WriteFloat64(const double* value)
{
    return WriteText(FormatDouble(*value, std::chars_format::general) + ", ");
}

bool cWQTokenSerialRecordIO_Text::WriteString(const cJBString* value)
{
    return WriteText(std::string(value->ToChar(), value->Strlen()) + ", ");
}

bool cWQTokenSerialRecordIO_Text::WriteResKey(const cYXPersistResourceKey* value)
{
    return WriteText(std::to_string(value->mType) + ", " + std::to_string(value->mGroup) + ", " +
                     std::to_string(value->mInstance) + ", ");
}
