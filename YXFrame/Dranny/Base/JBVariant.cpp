#include "YXFrame/Dranny/Base/JBVariant.h"

#include "YXFrame/Dranny/Base/JBNumber.h"
#include "YXFrame/Dranny/Base/JBTextUtil.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kArrayFlag = cIYXVariant::kTypeArray;
constexpr uint16_t kRawBytes = cIYXVariant::kTypeArray;
constexpr uint16_t kCharArray = cIYXVariant::kTypeArray | cIYXVariant::kTypeChar;
constexpr uint16_t kWCharArray = cIYXVariant::kTypeArray | cIYXVariant::kTypeWChar;
constexpr uint16_t kStringType = cIYXVariant::kTypeArray | cIYXVariant::kTypeStringChar;
constexpr uint16_t kPointerArray = cIYXVariant::kTypeArray | cIYXVariant::kTypeVoidPtr;
constexpr uint16_t kObjectArray = cIYXVariant::kTypeArray | cIYXVariant::kTypeUnknown;

// Fraction digits of a float formatted as text. Its buffer holds the widest
// double in plain notation (309 integer digits), so no value is ever cut.
constexpr int32_t kFloatTextPrecision = 24;
constexpr int32_t kFloatTextBufferSize = 400;

bool IsNumericKind(uint16_t type)
{
    return type >= cIYXVariant::kTypeBool && type <= cIYXVariant::kTypeStringChar;
}

bool IsFloatKind(uint16_t type)
{
    return type == cIYXVariant::kTypeFloat32 || type == cIYXVariant::kTypeFloat64;
}

// Bytes per element of an array of the element code (0 is raw bytes).
size_t ElementSize(uint16_t elementType)
{
    switch (elementType) {
    case cIYXVariant::kTypeUint16:
    case cIYXVariant::kTypeSint16:
    case cIYXVariant::kTypeWChar:
        return 2;
    case cIYXVariant::kTypeUint32:
    case cIYXVariant::kTypeSint32:
    case cIYXVariant::kTypeFloat32:
        return 4;
    case cIYXVariant::kTypeUint64:
    case cIYXVariant::kTypeSint64:
    case cIYXVariant::kTypeFloat64:
        return 8;
    case cIYXVariant::kTypeVoidPtr:
    case cIYXVariant::kTypeUnknown:
        return sizeof(void*);
    default:
        return 1;
    }
}

// Converts toward zero; values beyond the 64-bit range stop at its ends and
// NaN gives 0, so no conversion is undefined.
int64_t TruncateToInt64(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 9223372036854775808.0) {
        return INT64_MAX;
    }
    if (value < -9223372036854775808.0) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(value);
}

bool IsHexDigit(char character)
{
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f') ||
           (character >= 'A' && character <= 'F');
}

bool EqualsIgnoringCase(const cJBString& text, const char* word)
{
    return text.IsEqual(word, false);
}

// An integer of atoi's width, read without atoi's undefined overflow: the
// value stops at the ends of the 32-bit range.
int32_t ReadInt32(const char* text)
{
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

bool ReadBoolWord(const cJBString& text)
{
    return !(EqualsIgnoringCase(text, "f") || EqualsIgnoringCase(text, "false") || EqualsIgnoringCase(text, "0"));
}

void AppendFormat(std::string& out, const char* format, ...) JB_PRINTF_FORMAT(2, 3);

void AppendFormat(std::string& out, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list retry;
    va_copy(retry, arguments);
    char buffer[64];
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (length >= 0 && static_cast<size_t>(length) < sizeof(buffer)) {
        out.append(buffer, static_cast<size_t>(length));
    } else if (length > 0) {
        // "%f" of a large float needs more room than the small buffer.
        std::vector<char> large(static_cast<size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, retry);
        out.append(large.data(), static_cast<size_t>(length));
    }
    va_end(retry);
}

void AppendPointer(std::string& out, const void* pointer)
{
    // All of the pointer, with at least eight digits.
    AppendFormat(out, "0x%08" PRIxPTR, reinterpret_cast<uintptr_t>(pointer));
}

void AppendFloat(std::string& out, double value)
{
    char buffer[kFloatTextBufferSize];
    JBFormatDouble(value, buffer, sizeof(buffer), kFloatTextPrecision);
    out.append(buffer);
}

// An object as text: its own text when it is a string, else its address.
void AppendObject(std::string& out, cIYXUnknown* object)
{
    cIYXString* text = nullptr;
    if (object && object->QueryInterface(kIID_cIYXString, reinterpret_cast<void**>(&text)) && text) {
        out.append(text->Data(), text->Strlen());
        text->Release();
        return;
    }
    AppendPointer(out, object);
}

// One element of an integer kind up to 32 bits in its scalar format. Signed
// 8- and 16-bit values widen with their sign, so in hexadecimal a negative
// one shows all eight digits.
void AppendSmallInteger(std::string& out, uint16_t type, const void* element, bool hex)
{
    switch (type) {
    case cIYXVariant::kTypeUint8: {
        uint8_t value;
        std::memcpy(&value, element, sizeof(value));
        AppendFormat(out, hex ? "0x%02x" : "%u", static_cast<unsigned>(value));
        break;
    }
    case cIYXVariant::kTypeSint8: {
        int8_t value;
        std::memcpy(&value, element, sizeof(value));
        AppendFormat(out, hex ? "0x%02x" : "%d", static_cast<int>(value));
        break;
    }
    case cIYXVariant::kTypeUint16: {
        uint16_t value;
        std::memcpy(&value, element, sizeof(value));
        AppendFormat(out, hex ? "0x%04x" : "%u", static_cast<unsigned>(value));
        break;
    }
    case cIYXVariant::kTypeSint16: {
        int16_t value;
        std::memcpy(&value, element, sizeof(value));
        AppendFormat(out, hex ? "0x%04x" : "%d", static_cast<int>(value));
        break;
    }
    case cIYXVariant::kTypeUint32: {
        uint32_t value;
        std::memcpy(&value, element, sizeof(value));
        AppendFormat(out, hex ? "0x%08x" : "%u", value);
        break;
    }
    case cIYXVariant::kTypeSint32: {
        int32_t value;
        std::memcpy(&value, element, sizeof(value));
        AppendFormat(out, hex ? "0x%08x" : "%d", value);
        break;
    }
    default:
        break;
    }
}

// A number read from text on the conversion route.
struct tTextNumber {
    enum tKind { kUnsigned, kSigned, kFloat } mKind = kUnsigned;
    uint64_t mUnsigned = 0;
    int64_t mSigned = 0;
    double mFloat = 0.0;
};

tTextNumber ReadTextNumber(const std::string& text)
{
    tTextNumber number;
    if (text == "t" || text == "true") {
        number.mUnsigned = 1;
        return number;
    }
    if (text == "f" || text == "false") {
        return number;
    }
    if (text.size() >= 3 && text[0] == '0' && text[1] == 'x' && IsHexDigit(text[2])) {
        number.mUnsigned = JBParseHex64(text.c_str());
        return number;
    }

    // Classify: a fraction or an exponent makes a float, else a '-' a signed
    // integer, else an unsigned one. Characters that fit none of these are
    // passed over.
    bool fraction = false;
    bool exponent = false;
    bool exponentSign = false;
    bool negative = false;
    bool digits = false;
    for (const char character : text) {
        if (character >= '0' && character <= '9') {
            digits = true;
        } else if (character == '.') {
            if (fraction) {
                break;
            }
            fraction = true;
        } else if ((character == 'e' || character == 'E') && digits) {
            if (exponent) {
                break;
            }
            exponent = true;
        } else if (character == '-') {
            if (exponent && !exponentSign) {
                exponentSign = true;
            } else if (negative) {
                break;
            } else {
                negative = true;
            }
        }
    }
    if (!digits) {
        return number;
    }
    if (fraction || exponent) {
        number.mKind = tTextNumber::kFloat;
        number.mFloat = JBAtof(text.c_str());
    } else if (negative) {
        number.mKind = tTextNumber::kSigned;
        number.mSigned = JBStrToInt64(text.c_str());
    } else {
        number.mUnsigned = static_cast<uint64_t>(JBStrToInt64(text.c_str()));
    }
    return number;
}

// Stores the low bits of value as the integer kind (bool: not zero).
void StoreInteger(tagJBVariant::tPayload& payload, uint16_t type, uint64_t value)
{
    switch (type) {
    case cIYXVariant::kTypeBool:
        payload.mBytes[0] = value != 0 ? 1 : 0;
        break;
    case cIYXVariant::kTypeUint8:
        payload.mUint8 = static_cast<uint8_t>(value);
        break;
    case cIYXVariant::kTypeSint8:
        payload.mSint8 = static_cast<int8_t>(value);
        break;
    case cIYXVariant::kTypeUint16:
        payload.mUint16 = static_cast<uint16_t>(value);
        break;
    case cIYXVariant::kTypeSint16:
        payload.mSint16 = static_cast<int16_t>(value);
        break;
    case cIYXVariant::kTypeUint32:
        payload.mUint32 = static_cast<uint32_t>(value);
        break;
    case cIYXVariant::kTypeSint32:
        payload.mSint32 = static_cast<int32_t>(value);
        break;
    case cIYXVariant::kTypeUint64:
        payload.mUint64 = value;
        break;
    case cIYXVariant::kTypeSint64:
        payload.mSint64 = static_cast<int64_t>(value);
        break;
    case cIYXVariant::kTypeChar:
        payload.mChar = static_cast<char>(value);
        break;
    case cIYXVariant::kTypeWChar:
        payload.mWChar = static_cast<char16_t>(value);
        break;
    case cIYXVariant::kTypeStringChar:
        payload.mStringChar = static_cast<char>(value);
        break;
    default:
        break;
    }
}

void StoreFloat(tagJBVariant::tPayload& payload, uint16_t type, double value)
{
    if (type == cIYXVariant::kTypeFloat32) {
        payload.mFloat32 = static_cast<float>(value);
    } else {
        payload.mFloat64 = value;
    }
}

tagJBVariant::tPayload EmptyPayload()
{
    tagJBVariant::tPayload payload;
    std::memset(&payload, 0, sizeof(payload));
    return payload;
}

} // namespace

// ---- Construction ------------------------------------------------------------

cJBVariant::cJBVariant() : tagJBVariant{EmptyPayload(), 0, kTypeEmpty, 0} {}

cJBVariant::cJBVariant(bool value) : cJBVariant()
{
    SetValBool(value);
}

cJBVariant::cJBVariant(uint8_t value) : cJBVariant()
{
    SetValUint8(value);
}

cJBVariant::cJBVariant(int8_t value) : cJBVariant()
{
    SetValSint8(value);
}

cJBVariant::cJBVariant(uint16_t value) : cJBVariant()
{
    SetValUint16(value);
}

cJBVariant::cJBVariant(int16_t value) : cJBVariant()
{
    SetValSint16(value);
}

cJBVariant::cJBVariant(uint32_t value) : cJBVariant()
{
    SetValUint32(value);
}

cJBVariant::cJBVariant(int32_t value) : cJBVariant()
{
    SetValSint32(value);
}

cJBVariant::cJBVariant(uint64_t value) : cJBVariant()
{
    SetValUint64(value);
}

cJBVariant::cJBVariant(int64_t value) : cJBVariant()
{
    SetValSint64(value);
}

cJBVariant::cJBVariant(float value) : cJBVariant()
{
    SetValFloat32(value);
}

cJBVariant::cJBVariant(double value) : cJBVariant()
{
    SetValFloat64(value);
}

cJBVariant::cJBVariant(void* value) : cJBVariant()
{
    SetValVoidPtr(value);
}

cJBVariant::cJBVariant(const char* text) : cJBVariant()
{
    const char* const characters = text ? text : "";
    SetValCharArray(characters, static_cast<uint32_t>(std::strlen(characters)));
}

cJBVariant::cJBVariant(const cIYXString& text) : cJBVariant()
{
    SetValString(text);
}

cJBVariant::cJBVariant(cIYXUnknown* object) : cJBVariant()
{
    SetValUnknown(object);
}

cJBVariant::cJBVariant(const void* bytes, uint32_t byteLength, uint16_t elementType) : cJBVariant()
{
    const uint16_t type = static_cast<uint16_t>(elementType | kArrayFlag);
    const uint16_t elementCode = static_cast<uint16_t>(type & ~kArrayFlag);
    if (elementCode > kTypeUnknown) {
        return;
    }
    // The count counts elements, so a wider kind keeps only whole elements:
    // a byte count there would make every later reader run past the block.
    const size_t elementSize = ElementSize(elementCode);
    StoreArray(type, bytes, static_cast<uint32_t>(byteLength / elementSize), elementSize);
}

cJBVariant::cJBVariant(const cJBVariant& other) : cJBVariant()
{
    CopyFields(other);
}

cJBVariant::cJBVariant(const cIYXVariant& other) : cJBVariant()
{
    CopyFrom(other);
}

cJBVariant& cJBVariant::operator=(const cJBVariant& other)
{
    if (&other != this) {
        CopyFields(other);
    }
    return *this;
}

cJBVariant::~cJBVariant()
{
    Clear();
}

// ---- Counting and identity ---------------------------------------------------

bool cJBVariant::QueryInterface(uint32_t iid, void** out)
{
    if (iid != kIID_cIYXUnknown && iid != kIID_cIYXVariant) {
        return false;
    }
    *out = static_cast<cIYXVariant*>(this);
    AddRef();
    return true;
}

uint32_t cJBVariant::AddRef()
{
    return ++mRefCount;
}

uint32_t cJBVariant::Release()
{
    if (mRefCount < 2) {
        delete this;
        return 0;
    }
    return --mRefCount;
}

uint16_t cJBVariant::GetType() const
{
    return mType;
}

uint32_t cJBVariant::GetCount() const
{
    return mCount;
}

bool cJBVariant::IsEmpty() const
{
    return mType == kTypeEmpty;
}

bool cJBVariant::IsValid() const
{
    return true;
}

bool cJBVariant::Clear()
{
    const uint16_t type = mType;
    void* const block = mPayload.mBlock;
    mPayload = EmptyPayload();
    mType = kTypeEmpty;
    mCount = 0;
    // The variant is empty before the object goes, in case its release
    // reaches back into this variant.
    if (type & kArrayFlag) {
        ::operator delete(block);
    } else if (type == kTypeUnknown && block) {
        static_cast<cIYXUnknown*>(block)->Release();
    }
    return true;
}

// ---- Storing -------------------------------------------------------------------

void cJBVariant::PrepareScalar(uint16_t type)
{
    if (mType != type) {
        Clear();
        mType = type;
    }
}

bool cJBVariant::StoreArray(uint16_t type, const void* source, uint32_t count, size_t elementSize)
{
    const size_t byteCount = static_cast<size_t>(count) * elementSize;
    if (mType == type && mCount == count && mPayload.mBlock && source) {
        // memmove: the source may be this variant's own block.
        std::memmove(mPayload.mBlock, source, byteCount);
        return true;
    }
    // The new block is filled before the old one is freed, as the source
    // may lie in it.
    void* const block = ::operator new(byteCount);
    if (source) {
        std::memcpy(block, source, byteCount);
    } else {
        // Elements without a source start as zeros, never as stale memory.
        std::memset(block, 0, byteCount);
    }
    Clear();
    mPayload.mBlock = block;
    mCount = count;
    mType = type;
    return true;
}

#define JB_VARIANT_DEFINE_SETTER(name, type)           \
    bool cJBVariant::SetVal##name(type value)          \
    {                                                  \
        PrepareScalar(kType##name);                    \
        std::memcpy(&mPayload, &value, sizeof(value)); \
        return true;                                   \
    }
JB_VARIANT_KINDS(JB_VARIANT_DEFINE_SETTER)
#undef JB_VARIANT_DEFINE_SETTER

#define JB_VARIANT_DEFINE_ARRAY(name, type)                                             \
    type* cJBVariant::RefVal##name##Array() const                                       \
    {                                                                                   \
        return static_cast<type*>(mPayload.mBlock);                                     \
    }                                                                                   \
    bool cJBVariant::SetVal##name##Array(const type* values, uint32_t count)            \
    {                                                                                   \
        return StoreArray(kTypeArray | kType##name, values, count, sizeof(type));       \
    }
JB_VARIANT_KINDS(JB_VARIANT_DEFINE_ARRAY)
#undef JB_VARIANT_DEFINE_ARRAY

void* cJBVariant::RefValVoidArray() const
{
    return mPayload.mBlock;
}

bool cJBVariant::SetValVoidArray(const void* source, uint32_t byteCount)
{
    return StoreArray(kRawBytes, source, byteCount, 1);
}

bool cJBVariant::SetValVoidData(const void* source, uint32_t size)
{
    return SetValVoidArray(source, size);
}

bool cJBVariant::GetValVoidData(void* destination, uint32_t& size) const
{
    if (mType != kRawBytes) {
        return false;
    }
    const uint32_t copied = std::min(mCount, size);
    if (copied > 0) {
        std::memcpy(destination, mPayload.mBlock, copied);
    }
    size = copied;
    return true;
}

bool cJBVariant::SetValString(const cIYXString& text)
{
    return StoreArray(kStringType, text.Data(), text.Strlen(), 1);
}

bool cJBVariant::SetValUnknown(cIYXUnknown* object)
{
    if (mType != kTypeUnknown) {
        if (mType != kTypeEmpty) {
            Clear();
        }
        mType = kTypeUnknown;
    }
    cIYXUnknown* const previous = mPayload.mUnknown;
    if (object == previous) {
        return true;
    }
    if (object) {
        object->AddRef();
    }
    mPayload.mUnknown = object;
    if (previous) {
        previous->Release();
    }
    return true;
}

bool cJBVariant::AssignValUnknown(cIYXUnknown* object)
{
    return SetValUnknown(object);
}

// ---- Raw readers -------------------------------------------------------------

// A bool may have been stored through its pointer as any byte: non-zero is
// true, and the byte is never loaded as a bool directly.
bool* cJBVariant::RefValBool()
{
    return &mPayload.mBool;
}

bool cJBVariant::ValBool() const
{
    return mPayload.mBytes[0] != 0;
}

#define JB_VARIANT_DEFINE_RAW(name, type)              \
    type* cJBVariant::RefVal##name()                   \
    {                                                  \
        return &mPayload.m##name;                      \
    }                                                  \
    type cJBVariant::Val##name() const                 \
    {                                                  \
        type value;                                    \
        std::memcpy(&value, &mPayload, sizeof(value)); \
        return value;                                  \
    }
JB_VARIANT_DEFINE_RAW(Uint8, uint8_t)
JB_VARIANT_DEFINE_RAW(Sint8, int8_t)
JB_VARIANT_DEFINE_RAW(Uint16, uint16_t)
JB_VARIANT_DEFINE_RAW(Sint16, int16_t)
JB_VARIANT_DEFINE_RAW(Uint32, uint32_t)
JB_VARIANT_DEFINE_RAW(Sint32, int32_t)
JB_VARIANT_DEFINE_RAW(Uint64, uint64_t)
JB_VARIANT_DEFINE_RAW(Sint64, int64_t)
JB_VARIANT_DEFINE_RAW(Float32, float)
JB_VARIANT_DEFINE_RAW(Float64, double)
JB_VARIANT_DEFINE_RAW(Char, char)
JB_VARIANT_DEFINE_RAW(WChar, char16_t)
JB_VARIANT_DEFINE_RAW(StringChar, char)
#undef JB_VARIANT_DEFINE_RAW

void* cJBVariant::RefValVoidPtr()
{
    return mPayload.mVoidPtr;
}

void* cJBVariant::ValVoidPtr() const
{
    return mPayload.mVoidPtr;
}

cIYXUnknown* cJBVariant::ValUnknown() const
{
    return mPayload.mUnknown;
}

cIYXUnknown* cJBVariant::GetValUnknown() const
{
    return mType == kTypeUnknown ? mPayload.mUnknown : nullptr;
}

bool cJBVariant::GetValUnknown(uint32_t iid, void** out) const
{
    if (mType != kTypeUnknown || !mPayload.mUnknown) {
        return false;
    }
    return mPayload.mUnknown->QueryInterface(iid, out);
}

bool cJBVariant::QueryValUnknown(uint32_t iid, void** out) const
{
    return GetValUnknown(iid, out);
}

// ---- Converting readers --------------------------------------------------------

uint64_t cJBVariant::WidenToInteger() const
{
    switch (mType) {
    case kTypeBool:
    case kTypeUint8:
        return mPayload.mBytes[0];
    case kTypeSint8:
        return static_cast<uint64_t>(static_cast<int64_t>(ValSint8()));
    case kTypeUint16:
        return ValUint16();
    case kTypeSint16:
        return static_cast<uint64_t>(static_cast<int64_t>(ValSint16()));
    case kTypeUint32:
        return ValUint32();
    case kTypeSint32:
        return static_cast<uint64_t>(static_cast<int64_t>(ValSint32()));
    case kTypeUint64:
        return ValUint64();
    case kTypeSint64:
        return static_cast<uint64_t>(ValSint64());
    case kTypeFloat32:
        return static_cast<uint64_t>(TruncateToInt64(ValFloat32()));
    case kTypeFloat64:
        return static_cast<uint64_t>(TruncateToInt64(ValFloat64()));
    case kTypeChar:
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(ValChar())));
    case kTypeWChar:
        return ValWChar();
    case kTypeStringChar:
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(ValStringChar())));
    default:
        return 0;
    }
}

double cJBVariant::WidenToDouble() const
{
    switch (mType) {
    case kTypeBool:
    case kTypeUint8:
    case kTypeUint16:
    case kTypeUint32:
    case kTypeUint64:
    case kTypeWChar:
        return static_cast<double>(WidenToInteger());
    case kTypeFloat32:
        return ValFloat32();
    case kTypeFloat64:
        return ValFloat64();
    default:
        return static_cast<double>(static_cast<int64_t>(WidenToInteger()));
    }
}

tagJBVariant::tPayload cJBVariant::Convert(uint16_t targetType) const
{
    if (mType == targetType) {
        return mPayload;
    }
    tPayload result = EmptyPayload();
    if (IsNumericKind(mType) && IsNumericKind(targetType)) {
        if (IsFloatKind(targetType)) {
            StoreFloat(result, targetType, WidenToDouble());
        } else {
            StoreInteger(result, targetType, WidenToInteger());
        }
        return result;
    }

    // Every other value goes through its text.
    std::string text;
    FormatText(text, 0, ' ');
    if (targetType == kTypeVoidPtr) {
        // Read as a hexadecimal address of the full pointer width.
        result.mVoidPtr = reinterpret_cast<void*>(static_cast<uintptr_t>(JBParseHex64(text.c_str())));
        return result;
    }
    if (targetType == kTypeChar || targetType == kTypeWChar || targetType == kTypeStringChar) {
        return result;
    }
    const tTextNumber number = ReadTextNumber(text);
    if (IsFloatKind(targetType)) {
        switch (number.mKind) {
        case tTextNumber::kFloat:
            StoreFloat(result, targetType, number.mFloat);
            break;
        case tTextNumber::kSigned:
            StoreFloat(result, targetType, static_cast<double>(number.mSigned));
            break;
        case tTextNumber::kUnsigned:
            StoreFloat(result, targetType, static_cast<double>(static_cast<int64_t>(number.mUnsigned)));
            break;
        }
        return result;
    }
    switch (number.mKind) {
    case tTextNumber::kFloat:
        if (targetType == kTypeBool) {
            result.mBytes[0] = number.mFloat != 0.0 ? 1 : 0;
        } else {
            StoreInteger(result, targetType, static_cast<uint64_t>(TruncateToInt64(number.mFloat)));
        }
        break;
    case tTextNumber::kSigned:
        StoreInteger(result, targetType, static_cast<uint64_t>(number.mSigned));
        break;
    case tTextNumber::kUnsigned:
        StoreInteger(result, targetType, number.mUnsigned);
        break;
    }
    return result;
}

bool cJBVariant::GetValBool(bool& out) const
{
    out = Convert(kTypeBool).mBytes[0] != 0;
    return true;
}

bool cJBVariant::GetValBool() const
{
    return Convert(kTypeBool).mBytes[0] != 0;
}

#define JB_VARIANT_DEFINE_GETTERS(name, type)                       \
    bool cJBVariant::GetVal##name(type& out) const                  \
    {                                                               \
        const tPayload converted = Convert(kType##name);            \
        std::memcpy(&out, &converted, sizeof(out));                 \
        return true;                                                \
    }                                                               \
    type cJBVariant::GetVal##name() const                           \
    {                                                               \
        type value;                                                 \
        GetVal##name(value);                                        \
        return value;                                               \
    }
JB_VARIANT_DEFINE_GETTERS(Uint8, uint8_t)
JB_VARIANT_DEFINE_GETTERS(Sint8, int8_t)
JB_VARIANT_DEFINE_GETTERS(Uint16, uint16_t)
JB_VARIANT_DEFINE_GETTERS(Sint16, int16_t)
JB_VARIANT_DEFINE_GETTERS(Uint32, uint32_t)
JB_VARIANT_DEFINE_GETTERS(Sint32, int32_t)
JB_VARIANT_DEFINE_GETTERS(Uint64, uint64_t)
JB_VARIANT_DEFINE_GETTERS(Sint64, int64_t)
JB_VARIANT_DEFINE_GETTERS(Float32, float)
JB_VARIANT_DEFINE_GETTERS(Float64, double)
JB_VARIANT_DEFINE_GETTERS(Char, char)
JB_VARIANT_DEFINE_GETTERS(WChar, char16_t)
JB_VARIANT_DEFINE_GETTERS(StringChar, char)
JB_VARIANT_DEFINE_GETTERS(VoidPtr, void*)
#undef JB_VARIANT_DEFINE_GETTERS

// ---- Text ------------------------------------------------------------------------

void cJBVariant::FormatText(std::string& out, uint32_t flags, char separator) const
{
    const bool hex = (flags & 1) != 0;
    switch (mType) {
    case kTypeEmpty:
        return;
    case kTypeBool:
        if (flags & 2) {
            out.append(ValBool() ? "True" : "False");
        } else {
            out.append(ValBool() ? "1" : "0");
        }
        return;
    case kTypeUint8:
    case kTypeSint8:
    case kTypeUint16:
    case kTypeSint16:
    case kTypeUint32:
    case kTypeSint32:
        AppendSmallInteger(out, mType, &mPayload, hex);
        return;
    case kTypeUint64:
        AppendFormat(out, "%" PRIu64, ValUint64());
        return;
    case kTypeSint64:
        AppendFormat(out, "%" PRId64, ValSint64());
        return;
    case kTypeFloat32:
        AppendFloat(out, ValFloat32());
        return;
    case kTypeFloat64:
        AppendFloat(out, ValFloat64());
        return;
    case kTypeChar:
    case kTypeStringChar:
        out.push_back(mPayload.mChar);
        return;
    case kTypeWChar:
        out.push_back(ValWChar() < 256 ? static_cast<char>(ValWChar()) : '?');
        return;
    case kTypeVoidPtr:
        AppendPointer(out, mPayload.mVoidPtr);
        return;
    case kTypeUnknown:
        AppendObject(out, mPayload.mUnknown);
        return;
    default:
        FormatArray(out, flags, separator);
        return;
    }
}

void cJBVariant::FormatArray(std::string& out, uint32_t flags, char separator) const
{
    const uint8_t* const block = static_cast<const uint8_t*>(mPayload.mBlock);
    const uint16_t elementType = static_cast<uint16_t>(mType & ~kArrayFlag);
    switch (mType) {
    case kCharArray:
    case kStringType:
        if (block) {
            out.append(reinterpret_cast<const char*>(block), mCount);
        }
        return;
    case kWCharArray: {
        std::u16string wide(mCount, u'\0');
        if (block && mCount > 0) {
            std::memcpy(&wide[0], block, mCount * sizeof(char16_t));
        }
        cJBString narrow;
        narrow.FromWide(wide);
        out.append(narrow.Data(), narrow.Strlen());
        return;
    }
    case kObjectArray:
        if (!block || mCount == 0) {
            AppendPointer(out, block);
        } else {
            cIYXUnknown* first;
            std::memcpy(&first, block, sizeof(first));
            AppendObject(out, first);
        }
        return;
    default:
        break;
    }
    if (elementType < kTypeBool || elementType > kTypeFloat64 || !block) {
        // Raw bytes, pointer arrays and unknown codes have no text.
        return;
    }
    const size_t elementSize = ElementSize(elementType);
    for (uint32_t index = 0; index < mCount; ++index) {
        if (index > 0) {
            out.push_back(separator);
        }
        const uint8_t* const element = block + index * elementSize;
        switch (elementType) {
        case kTypeBool:
            out.push_back(element[0] != 0 ? '1' : '0');
            break;
        case kTypeUint64: {
            uint64_t value;
            std::memcpy(&value, element, sizeof(value));
            AppendFormat(out, "%" PRIu64, value);
            break;
        }
        case kTypeSint64: {
            int64_t value;
            std::memcpy(&value, element, sizeof(value));
            AppendFormat(out, "%" PRId64, value);
            break;
        }
        case kTypeFloat32: {
            float value;
            std::memcpy(&value, element, sizeof(value));
            AppendFormat(out, "%f", static_cast<double>(value));
            break;
        }
        case kTypeFloat64: {
            double value;
            std::memcpy(&value, element, sizeof(value));
            AppendFormat(out, "%f", value);
            break;
        }
        default:
            AppendSmallInteger(out, elementType, element, (flags & 1) != 0);
            break;
        }
    }
}

bool cJBVariant::GetValString(cIYXString& out, uint32_t flags, char separator) const
{
    if (mType == kStringType) {
        out.FromChar(static_cast<const char*>(mPayload.mBlock), mPayload.mBlock ? mCount : 0);
        return true;
    }
    if (mType == kTypeUnknown && mPayload.mUnknown) {
        cIYXString* text = nullptr;
        if (mPayload.mUnknown->QueryInterface(kIID_cIYXString, reinterpret_cast<void**>(&text)) && text) {
            out.FromChar(text->Data(), text->Strlen());
            text->Release();
            return true;
        }
    }
    std::string formatted;
    FormatText(formatted, flags, separator);
    out.FromChar(formatted.data(), static_cast<uint32_t>(formatted.size()));
    return false;
}

bool cJBVariant::GetValString(cIYXString** out, uint32_t flags, char separator) const
{
    cJBString* const text = new cJBString();
    text->AddRef();
    if (GetValString(*text, flags, separator)) {
        *out = text;
        return true;
    }
    text->Release();
    *out = nullptr;
    return false;
}

bool cJBVariant::SetValFromString(const cIYXString& text, uint16_t type, uint32_t count, char separator)
{
    // Copied before clearing: the text may be an object this variant holds,
    // which clearing releases.
    cJBString trimmed(text);
    Clear();
    if (type == kStringType) {
        return SetValString(trimmed);
    }

    if (!(type & kArrayFlag)) {
        if (trimmed.IsEmpty()) {
            return false;
        }
        trimmed.Trim();
        const char* const characters = trimmed.ToChar();
        switch (type) {
        case kTypeEmpty:
            return true;
        case kTypeBool:
            return SetValBool(ReadBoolWord(trimmed));
        case kTypeUint8:
            return SetValUint8(static_cast<uint8_t>(JBStrToUint32(characters)));
        case kTypeSint8:
            return SetValSint8(static_cast<int8_t>(JBStrToUint32(characters)));
        case kTypeUint16:
            return SetValUint16(static_cast<uint16_t>(JBStrToUint32(characters)));
        case kTypeSint16:
            return SetValSint16(static_cast<int16_t>(JBStrToUint32(characters)));
        case kTypeUint32:
            return SetValUint32(JBStrToUint32(characters));
        case kTypeSint32:
            return SetValSint32(static_cast<int32_t>(JBStrToUint32(characters)));
        case kTypeUint64:
            return SetValUint64(static_cast<uint64_t>(JBStrToInt64(characters)));
        case kTypeSint64:
            return SetValSint64(JBStrToInt64(characters));
        case kTypeFloat32:
            return SetValFloat32(static_cast<float>(JBStrtod(characters)));
        case kTypeFloat64:
            return SetValFloat64(JBStrtod(characters));
        case kTypeChar:
            return SetValChar(characters[0]);
        case kTypeWChar:
            return SetValWChar(static_cast<char16_t>(static_cast<uint8_t>(characters[0])));
        case kTypeStringChar:
            return SetValStringChar(characters[0]);
        case kTypeVoidPtr:
            return SetValVoidPtr(reinterpret_cast<void*>(static_cast<uintptr_t>(JBParseHex64(characters))));
        default:
            // Objects are never made from text: no address read from text is
            // ever used.
            return false;
        }
    }

    const uint16_t elementType = static_cast<uint16_t>(type & ~kArrayFlag);
    if (elementType > kTypeUnknown) {
        return false;
    }
    trimmed.Trim();
    if (trimmed.IsEmpty()) {
        if (count != 0) {
            return false;
        }
        mType = type;
        return true;
    }
    if (elementType < kTypeBool || elementType > kTypeFloat64) {
        // Character, pointer, raw-byte and object arrays are not read from text.
        return false;
    }

    // A blank separator splits at tabs too, so both count toward the tokens.
    uint32_t tokenCapacity = 1;
    for (const char* cursor = trimmed.ToChar(); *cursor; ++cursor) {
        if (*cursor == separator || (separator == ' ' && *cursor == '\t')) {
            ++tokenCapacity;
        }
    }
    std::vector<cJBString> tokens(tokenCapacity);
    uint32_t tokenCount = tokenCapacity;
    JBSplitString(trimmed.ToChar(), trimmed.Strlen(), separator, tokens.data(), tokenCount);
    if (tokenCount == 0) {
        return false;
    }
    const uint32_t elementCount = count != 0 ? count : tokenCount;
    const size_t elementSize = ElementSize(elementType);
    std::vector<uint8_t> elements(static_cast<size_t>(elementCount) * elementSize);
    for (uint32_t index = 0; index < elementCount; ++index) {
        const cJBString& token = tokens[std::min(index, tokenCount - 1)];
        const char* const characters = token.ToChar();
        uint8_t* const element = elements.data() + index * elementSize;
        tPayload value = EmptyPayload();
        switch (elementType) {
        case kTypeBool:
            value.mBytes[0] = ReadBoolWord(token) ? 1 : 0;
            break;
        case kTypeUint32:
            value.mUint32 = JBStrToUint32(characters);
            break;
        case kTypeUint64:
        case kTypeSint64:
            value.mSint64 = JBStrToInt64(characters);
            break;
        case kTypeFloat32:
            value.mFloat32 = static_cast<float>(JBStrtod(characters));
            break;
        case kTypeFloat64:
            value.mFloat64 = JBStrtod(characters);
            break;
        default:
            StoreInteger(value, elementType, static_cast<uint64_t>(static_cast<int64_t>(ReadInt32(characters))));
            break;
        }
        std::memcpy(element, &value, elementSize);
    }
    return StoreArray(type, elements.data(), elementCount, elementSize);
}

// ---- Equality and copying ---------------------------------------------------

bool cJBVariant::IsEqual(const cIYXVariant& other) const
{
    const uint16_t type = mType;
    if (other.GetType() != type) {
        return false;
    }
    if (type == kStringType) {
        cJBString mine;
        cJBString theirs;
        GetValString(mine, 0, ' ');
        other.GetValString(theirs, 0, ' ');
        return mine == theirs;
    }
    if (type & kArrayFlag) {
        if (type == kRawBytes || type == kObjectArray) {
            return false;
        }
        const uint16_t elementType = static_cast<uint16_t>(type & ~kArrayFlag);
        if (elementType > kTypeUnknown || other.GetCount() != mCount) {
            return false;
        }
        const size_t byteCount = mCount * ElementSize(elementType);
        if (byteCount == 0) {
            return true;
        }
        const void* const theirs = other.RefValVoidArray();
        if (!mPayload.mBlock || !theirs) {
            return mPayload.mBlock == theirs;
        }
        return std::memcmp(mPayload.mBlock, theirs, byteCount) == 0;
    }
    switch (type) {
    case kTypeEmpty:
        return true;
    case kTypeBool:
        // The stored bytes are compared, so two different non-zero bytes
        // differ. Reading through the pointer changes nothing.
        return mPayload.mBytes[0] == *reinterpret_cast<const uint8_t*>(const_cast<cIYXVariant&>(other).RefValBool());
    case kTypeUint8:
        return ValUint8() == other.ValUint8();
    case kTypeSint8:
        return ValSint8() == other.ValSint8();
    case kTypeUint16:
        return ValUint16() == other.ValUint16();
    case kTypeSint16:
        return ValSint16() == other.ValSint16();
    case kTypeUint32:
        return ValUint32() == other.ValUint32();
    case kTypeSint32:
        return ValSint32() == other.ValSint32();
    case kTypeUint64:
        return ValUint64() == other.ValUint64();
    case kTypeSint64:
        return ValSint64() == other.ValSint64();
    case kTypeFloat32:
        return ValFloat32() == other.ValFloat32();
    case kTypeFloat64:
        return ValFloat64() == other.ValFloat64();
    case kTypeChar:
        return ValChar() == other.ValChar();
    case kTypeWChar:
        return ValWChar() == other.ValWChar();
    case kTypeStringChar:
        return ValStringChar() == other.ValStringChar();
    case kTypeVoidPtr:
        return ValVoidPtr() == other.ValVoidPtr();
    case kTypeUnknown:
        return ValUnknown() == other.ValUnknown();
    default:
        return false;
    }
}

bool cJBVariant::IsNotEqual(const cIYXVariant& other) const
{
    return !IsEqual(other);
}

bool cJBVariant::CopyFrom(const cIYXVariant& source)
{
    const uint16_t type = source.GetType();
    switch (type) {
    case kTypeEmpty:
        return Clear();
    case kTypeBool:
        return SetValBool(source.ValBool());
#define JB_VARIANT_COPY_SCALAR(name, ctype) \
    case kType##name:                       \
        return SetVal##name(source.Val##name());
        JB_VARIANT_COPY_SCALAR(Uint8, uint8_t)
        JB_VARIANT_COPY_SCALAR(Sint8, int8_t)
        JB_VARIANT_COPY_SCALAR(Uint16, uint16_t)
        JB_VARIANT_COPY_SCALAR(Sint16, int16_t)
        JB_VARIANT_COPY_SCALAR(Uint32, uint32_t)
        JB_VARIANT_COPY_SCALAR(Sint32, int32_t)
        JB_VARIANT_COPY_SCALAR(Uint64, uint64_t)
        JB_VARIANT_COPY_SCALAR(Sint64, int64_t)
        JB_VARIANT_COPY_SCALAR(Float32, float)
        JB_VARIANT_COPY_SCALAR(Float64, double)
        JB_VARIANT_COPY_SCALAR(Char, char)
        JB_VARIANT_COPY_SCALAR(WChar, char16_t)
        JB_VARIANT_COPY_SCALAR(StringChar, char)
        JB_VARIANT_COPY_SCALAR(VoidPtr, void*)
#undef JB_VARIANT_COPY_SCALAR
    case kTypeUnknown:
        return SetValUnknown(source.ValUnknown());
    default:
        break;
    }
    if (type >= kRawBytes && type <= kStringType) {
        const uint16_t elementType = static_cast<uint16_t>(type & ~kArrayFlag);
        return StoreArray(type, source.RefValVoidArray(), source.GetCount(), ElementSize(elementType));
    }
    Clear();
    return false;
}

void cJBVariant::CopyFields(const cJBVariant& other)
{
    if (other.mType == kPointerArray) {
        StoreArray(kPointerArray, other.mPayload.mBlock, other.mCount, sizeof(void*));
        return;
    }
    if (other.mType == kObjectArray || (other.mType > kTypeUnknown && other.mType < kRawBytes) ||
        other.mType > kPointerArray) {
        Clear();
        return;
    }
    CopyFrom(other);
}

bool cJBVariant::Clone(cIYXVariant** out) const
{
    cJBVariant* const copy = new cJBVariant(*this);
    copy->AddRef();
    *out = copy;
    return true;
}

cIYXVariant& cJBVariant::operator=(const cIYXVariant& other)
{
    CopyFrom(other);
    return *this;
}
