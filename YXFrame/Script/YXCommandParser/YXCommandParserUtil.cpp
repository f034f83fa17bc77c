#include "YXFrame/Script/YXCommandParser/YXCommandParserUtil.h"

#include "YXFrame/Math/Numerics/NumericsScalar.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserArguments.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserError.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nYXCommandParser {

// ---- Name views ------------------------------------------------------------------

bool cSubString::operator==(const cSubString& other) const
{
    return length == other.length && std::memcmp(text, other.text, static_cast<size_t>(length)) == 0;
}

size_t cSubStringHash::operator()(const cSubString& key) const
{
    uint32_t hash = 0;
    for (int32_t index = 0; index < key.length; ++index) {
        const uint32_t byte = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(key.text[index])));
        const uint32_t sum = hash + byte;
        // A carry out of the top bit comes back in at the bottom.
        hash = (sum < hash) ? sum + 1 : sum;
    }
    return hash;
}

// ---- Character classes ---------------------------------------------------------------

namespace {

enum : uint8_t {
    kClassWhitespace = 1,
    kClassLetter = 2,
    kClassDigit = 4,
};

struct cCharacterClasses {
    uint8_t classes[256] = {};

    cCharacterClasses()
    {
        classes[static_cast<uint8_t>('\t')] = kClassWhitespace;
        classes[static_cast<uint8_t>('\n')] = kClassWhitespace;
        classes[static_cast<uint8_t>('\r')] = kClassWhitespace;
        classes[static_cast<uint8_t>(' ')] = kClassWhitespace;
        for (int character = 'A'; character <= 'Z'; ++character) {
            classes[character] = kClassLetter;
            classes[character - 'A' + 'a'] = kClassLetter;
        }
        for (int character = '0'; character <= '9'; ++character) {
            classes[character] = kClassDigit;
        }
    }
};

const cCharacterClasses kCharacterClasses;

uint8_t ClassOf(char character)
{
    return kCharacterClasses.classes[static_cast<uint8_t>(character)];
}

} // namespace

bool IsWhitespace(char character)
{
    return ClassOf(character) & kClassWhitespace;
}

bool IsLetter(char character)
{
    return ClassOf(character) & kClassLetter;
}

bool IsDigit(char character)
{
    return ClassOf(character) & kClassDigit;
}

bool IsIdentifierChar(char character)
{
    return ClassOf(character) & (kClassLetter | kClassDigit);
}

// ---- Names --------------------------------------------------------------------------------

void FoldNameCase(char* text, int32_t length)
{
    for (int32_t index = 0; index < length; ++index) {
        text[index] = static_cast<char>(static_cast<uint8_t>(text[index]) & 0xDF);
    }
}

cSubString NamePool::Add(const char* text, int32_t length)
{
    const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
    if (size > mBlockLength - mPosition || mBlocks.empty()) {
        mBlockLength = std::max(kBlockSize, size);
        mBlocks.emplace_back(new char[mBlockLength]);
        mPosition = 0;
    }
    char* const stored = mBlocks.back().get() + mPosition;
    if (size != 0) {
        std::memcpy(stored, text, size);
    }
    mPosition += size;
    return cSubString(stored, static_cast<int32_t>(size));
}

void NamePool::Clear()
{
    mBlocks.clear();
    mBlockLength = kBlockSize;
    mPosition = kBlockSize;
}

// ---- Enumeration tables --------------------------------------------------------------------

namespace {

int CompareEnumNames(const char* a, size_t aLength, const char* b, size_t bLength)
{
    if (aLength != bLength) {
        return aLength < bLength ? -1 : 1;
    }
    for (size_t index = aLength; index-- > 0;) {
        const signed char left = static_cast<signed char>(a[index]);
        const signed char right = static_cast<signed char>(b[index]);
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    return 0;
}

} // namespace

bool cLessEnumValuePairString::operator()(const cEnumValuePair& a, const cEnumValuePair& b) const
{
    return CompareEnumNames(a.name, std::strlen(a.name), b.name, std::strlen(b.name)) < 0;
}

void BuildEnumTable(tEnumTable& table, const cEnumValuePair* list)
{
    table.clear();
    for (const cEnumValuePair* pair = list; pair && pair->name; ++pair) {
        table.push_back(*pair);
    }
    std::sort(table.begin(), table.end(), cLessEnumValuePairString());
}

bool FindEnumValue(const tEnumTable& table, const char* name, int32_t length, uint32_t* value)
{
    const size_t size = static_cast<size_t>(std::max<int32_t>(length, 0));
    const auto entry = std::lower_bound(table.begin(), table.end(), name,
                                        [size](const cEnumValuePair& pair, const char* key) {
                                            return CompareEnumNames(pair.name, std::strlen(pair.name), key, size) < 0;
                                        });
    if (entry == table.end() || CompareEnumNames(entry->name, std::strlen(entry->name), name, size) != 0) {
        return false;
    }
    if (value) {
        *value = entry->value;
    }
    return true;
}

bool FindEnumValue(const tEnumTable& table, const char* name, uint32_t* value)
{
    return name && FindEnumValue(table, name, static_cast<int32_t>(std::strlen(name)), value);
}

uint32_t LookupEnumValue(const tEnumTable& table, const char* name, int32_t length)
{
    uint32_t value = 0;
    if (!FindEnumValue(table, name, length, &value)) {
        throw cError("Unknown enum '%s'", name);
    }
    return value;
}

uint32_t LookupEnumValue(const tEnumTable& table, const char* name)
{
    return LookupEnumValue(table, name, static_cast<int32_t>(std::strlen(name)));
}

// ---- Words and tokens ------------------------------------------------------------------------

const char* NextWord(int* length, const char* text)
{
    if (!text) {
        return nullptr;
    }
    while (IsWhitespace(*text)) {
        ++text;
    }
    const char* end = text;
    while (*end != '\0' && !IsWhitespace(*end)) {
        ++end;
    }
    if (end == text) {
        return nullptr;
    }
    if (length) {
        *length = static_cast<int>(end - text);
    }
    return text;
}

int32_t CountArgs(const char* text)
{
    int32_t count = 0;
    nDetail::cTokenScan token;
    for (const char* cursor = text ? text : ""; nDetail::ScanToken(cursor, token); cursor = token.next) {
        ++count;
    }
    return count;
}

cJBString SplitAtFirstOf(cJBString& string, const char* delimiters)
{
    const cJBString copy(string);
    string.Resize(0);
    if (delimiters && delimiters[0] != '\0') {
        const size_t at = std::strcspn(copy.ToChar(), delimiters);
        if (at < copy.Strlen()) {
            string = cJBString(copy, static_cast<uint32_t>(at + 1), cIYXString::kToEnd);
            return cJBString(copy.ToChar(), static_cast<uint32_t>(at));
        }
    }
    return copy;
}

// ---- Rounding -----------------------------------------------------------------------------------

int32_t RoundToInt32(float value)
{
    if (std::isnan(value)) {
        return 0;
    }
    // rint rounds to nearest with ties to even in the default rounding mode;
    // floats from 2^23 up are whole numbers already.
    const double rounded = std::rint(static_cast<double>(value));
    if (rounded <= -2147483648.0) {
        return INT32_MIN;
    }
    if (rounded >= 2147483647.0) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(rounded);
}

uint32_t RoundToUint32(float value)
{
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::rint(static_cast<double>(value));
    if (rounded <= 0.0) {
        return 0;
    }
    if (rounded >= 4294967295.0) {
        return UINT32_MAX;
    }
    return static_cast<uint32_t>(rounded);
}

// ---- Evaluation with ranges ---------------------------------------------------------------------

int32_t EvalIntInRange(cIBaseParser* parser, const char* text, int32_t minimum, int32_t maximum)
{
    const int32_t value = parser->EvaluateInt(text);
    if (value < minimum || value > maximum) {
        throw cError("argument out of range: expecting [%d..%d], got %d", minimum, maximum, value);
    }
    return value;
}

float EvalFloatInRange(cIBaseParser* parser, const char* text, float minimum, float maximum)
{
    const float value = parser->EvaluateFloat(text);
    if (value < minimum || value > maximum) {
        throw cError("argument out of range: expecting [%g..%g], got %g", static_cast<double>(minimum),
                     static_cast<double>(maximum), static_cast<double>(value));
    }
    return value;
}

tVector3 EvalVector3InRange(cIBaseParser* parser, const char* text, float minimum, float maximum)
{
    const tVector3 value = parser->EvaluateVector3(text, 1);
    for (unsigned index = 0; index < 3; ++index) {
        if (value[index] < minimum || value[index] > maximum) {
            throw cError("argument out of range: expecting components (%g..%g), got (%g, %g, %g)",
                         static_cast<double>(minimum), static_cast<double>(maximum), static_cast<double>(value[0]),
                         static_cast<double>(value[1]), static_cast<double>(value[2]));
        }
    }
    return value;
}

tVector2 EvalFloatPair(cIBaseParser* parser, const char* const* texts, uint32_t count)
{
    const float first = parser->EvaluateFloat(texts[0]);
    const float second = count >= 2 ? parser->EvaluateFloat(texts[1]) : first;
    return tVector2(first, second);
}

// ---- Typed variable reads ------------------------------------------------------------------------

namespace {

// The variable's value evaluated; false when there is no parser or no such
// variable.
bool EvaluateVariable(cIBaseParser* parser, const char* name, cExpressionValue& value)
{
    if (!parser || !name) {
        return false;
    }
    const char* const text = parser->FindVariable(name);
    if (!text) {
        return false;
    }
    value = EvaluateExpression(parser->GetFunctionTable(), text);
    return true;
}

template <class T>
bool StoreScalar(T newValue, T* value, bool* changed)
{
    if (changed) {
        *changed = newValue != *value;
    }
    *value = newValue;
    return true;
}

} // namespace

bool ReadBoolVariable(cIBaseParser* parser, const char* name, bool* value, bool* changed)
{
    cExpressionValue result;
    if (!EvaluateVariable(parser, name, result) || result.count != 1) {
        return false;
    }
    return StoreScalar(result.v[0] != 0.0f, value, changed);
}

bool ReadFloatVariable(cIBaseParser* parser, const char* name, float* value, bool* changed)
{
    cExpressionValue result;
    if (!EvaluateVariable(parser, name, result) || result.count != 1) {
        return false;
    }
    return StoreScalar(result.v[0], value, changed);
}

bool ReadIntVariable(cIBaseParser* parser, const char* name, int32_t* value, bool* changed)
{
    cExpressionValue result;
    if (!EvaluateVariable(parser, name, result) || result.count != 1) {
        return false;
    }
    return StoreScalar(RoundToInt32(result.v[0]), value, changed);
}

bool ReadUintVariable(cIBaseParser* parser, const char* name, uint32_t* value, bool* changed)
{
    cExpressionValue result;
    if (!EvaluateVariable(parser, name, result) || result.count != 1) {
        return false;
    }
    return StoreScalar(RoundToUint32(result.v[0]), value, changed);
}

bool ReadVector3Variable(cIBaseParser* parser, const char* name, tVector3* value, bool* changed)
{
    cExpressionValue result;
    if (!EvaluateVariable(parser, name, result) || result.count < 3 || result.count > 4) {
        return false;
    }
    if (changed) {
        bool differs = false;
        for (unsigned index = 0; index < 3; ++index) {
            differs = differs || !nYXNumerics::ApproxEqual(result.v[index], (*value)[index]);
        }
        *changed = differs;
    }
    *value = tVector3(result.v[0], result.v[1], result.v[2]);
    return true;
}

} // namespace nYXCommandParser
