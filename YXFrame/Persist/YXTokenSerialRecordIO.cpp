#include "YXFrame/Persist/YXTokenSerialRecordIO.h"

#include "YXFrame/Persist/YXSerialFieldTypes.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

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

// The parsers of the text form's numbers, overloaded by the type they fill
// so that one reader serves every type.

// A decimal floating-point number in the "C" notation whatever the
// process's locale; true when the text is one number.
bool ParseNumber(const std::string& token, double& out)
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
bool ParseNumber(const std::string& token, uint32_t& out)
{
    unsigned int value = 0;
    if (std::sscanf(token.c_str(), "%u", &value) != 1) {
        return false;
    }
    out = value;
    return true;
}

bool ParseNumber(const std::string& token, int32_t& out)
{
    int value = 0;
    if (std::sscanf(token.c_str(), "%d", &value) != 1) {
        return false;
    }
    out = value;
    return true;
}

bool ParseNumber(const std::string& token, uint64_t& out)
{
    unsigned long long value = 0;
    if (std::sscanf(token.c_str(), "%llu", &value) != 1) {
        return false;
    }
    out = value;
    return true;
}

bool ParseNumber(const std::string& token, int64_t& out)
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

// Each element takes the serial record's field of its type; a read first
// checks that the element's bytes lie inside the record.
#define YX_TOKEN_BINARY_TYPED(name, type)                          \
    bool cWQTokenSerialRecordIO::Read##name(type* out)             \
    {                                                              \
        return Advance(sizeof(type)) && mRecord->Read##name(*out); \
    }                                                              \
    bool cWQTokenSerialRecordIO::Write##name(const type* value)    \
    {                                                              \
        return mRecord->Write##name(*value);                       \
    }

YX_SERIAL_NUMERIC_FIELDS(YX_TOKEN_BINARY_TYPED)
#undef YX_TOKEN_BINARY_TYPED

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
    return ParseNumber(token, out);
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
    if (!ReadTextToken(',', token) || !ParseNumber(token, id)) {
        return false;
    }
    if (!ReadTextToken(',', token) || !ParseNumber(token, type)) {
        return false;
    }
    if (!ReadTextToken(']', token) || !ParseNumber(token, count)) {
        return false;
    }
    if (!ReadTextToken('=', token)) {
        return false;
    }
    out = cYXPersistTokenDef(id, static_cast<uint16_t>(type), static_cast<uint16_t>(count));
    return true;
}

template <class T>
bool cWQTokenSerialRecordIO_Text::ReadWrapped(T* out)
{
    uint32_t value = 0;
    const bool read = ReadUnsignedToken(value);
    *out = static_cast<T>(static_cast<std::make_unsigned_t<T>>(value));
    return read;
}

template <class T>
bool cWQTokenSerialRecordIO_Text::ReadParsed(T* out)
{
    std::string token;
    if (!ReadTextToken(',', token)) {
        return false;
    }
    T value = 0;
    const bool parsed = ParseNumber(token, value);
    *out = parsed ? value : 0;
    return parsed;
}

// The 8- and 16-bit values promote to int, so they print as numbers, never
// as characters.
template <class T>
bool cWQTokenSerialRecordIO_Text::WriteInteger(const T* value)
{
    return WriteText(std::to_string(*value) + ", ");
}

// The integers up to 32 bits are read as one unsigned number and wrapped to
// their width; the 32-bit signed and the 64-bit ones are parsed in their own
// type.
#define YX_TOKEN_TEXT_INTEGER(name, type, read)                      \
    bool cWQTokenSerialRecordIO_Text::Read##name(type* out)          \
    {                                                                \
        return read(out);                                            \
    }                                                                \
    bool cWQTokenSerialRecordIO_Text::Write##name(const type* value) \
    {                                                                \
        return WriteInteger(value);                                  \
    }

YX_TOKEN_TEXT_INTEGER(Uint8, uint8_t, ReadWrapped)
YX_TOKEN_TEXT_INTEGER(Sint8, int8_t, ReadWrapped)
YX_TOKEN_TEXT_INTEGER(Uint16, uint16_t, ReadWrapped)
YX_TOKEN_TEXT_INTEGER(Sint16, int16_t, ReadWrapped)
YX_TOKEN_TEXT_INTEGER(Uint32, uint32_t, ReadWrapped)
YX_TOKEN_TEXT_INTEGER(Sint32, int32_t, ReadParsed)
YX_TOKEN_TEXT_INTEGER(Uint64, uint64_t, ReadParsed)
YX_TOKEN_TEXT_INTEGER(Sint64, int64_t, ReadParsed)
#undef YX_TOKEN_TEXT_INTEGER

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
    return ReadParsed(out);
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
