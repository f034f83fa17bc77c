#include "YXFrame/Persist/YXPersistSerialRecord.h"

#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "YXFrame/Persist/YXSerialFieldTypes.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Element counts that byte-swapped arrays keep on the stack before they
// fall back to the heap (variants keep fewer).
constexpr uint32_t kSwapStackElements = 256;
constexpr uint32_t kVariantStackElements = 128;
// Bytes of a counted string read on the stack.
constexpr uint32_t kStringStackBytes = 1024;
// Marks in the top byte of a string field's count.
constexpr uint32_t kStringMark8Bit = 0x00;
constexpr uint32_t kStringMarkUTF16 = 0x10;
// The 7-bit count of the streams' string form takes at most five bytes.
constexpr uint32_t kSevenBitCountBytes = 5;
constexpr uint8_t kFirstPrintable = 0x20;

// A buffer of count elements: inside the object up to tInline elements, on
// the heap above.
template <class T, uint32_t tInline>
class cScratch {
public:
    explicit cScratch(uint32_t count)
    {
        if (count > tInline) {
            mHeap.reset(new T[count]);
            mData = mHeap.get();
        } else {
            mData = mInline;
        }
    }
    cScratch(const cScratch&) = delete;
    cScratch& operator=(const cScratch&) = delete;

    T* Data() { return mData; }

private:
    T mInline[tInline];
    std::unique_ptr<T[]> mHeap;
    T* mData;
};

template <class T>
T SwapBytes(T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// The tag written for each variant type code 0 to 19.
constexpr uint32_t kVariantTypeTags[] = {0, 11, 1, 5, 2, 6, 3, 7, 4, 8, 9, 10, 17, 16, 12, 18, 13, 14, 15, 19};
constexpr uint16_t kVariantTypeCount = sizeof(kVariantTypeTags) / sizeof(kVariantTypeTags[0]);

} // namespace

// ---- Construction and identity ---------------------------------------------------------------------

cYXPersistDBSerialRecord::cYXPersistDBSerialRecord(const cYXPersistResourceKey& key, cIYXPersistDBSegment* segment,
                                                   uint8_t byteOrder)
    : cJBUnknownT(key, segment), mByteOrder(byteOrder)
{
    // The counting template makes the stream parts with their defaults; they
    // take the byte order here.
    cJBOStream::SetLittleEndian(byteOrder != kYXRecordBigEndian);
    cJBIStream::SetLittleEndian(byteOrder != kYXRecordBigEndian);
}

cYXPersistDBSerialRecord::cYXPersistDBSerialRecord(cIYXPersistDBSegment* segment, uint8_t byteOrder)
    : cYXPersistDBSerialRecord(cYXPersistResourceKey(), segment, byteOrder)
{
}

cYXPersistDBSerialRecord::~cYXPersistDBSerialRecord() = default;

cIYXPersistDBRecord* cYXPersistDBSerialRecord::GetDBRecord()
{
    return this;
}

const cYXPersistResourceKey& cYXPersistDBSerialRecord::GetKey()
{
    return cYXPersistDBRecord::GetKey();
}

bool cYXPersistDBSerialRecord::SeekAbsolute(uint32_t)
{
    return false;
}

bool cYXPersistDBSerialRecord::SeekRelative(int32_t)
{
    return false;
}

uint32_t cYXPersistDBSerialRecord::BytesLeft()
{
    const uint32_t size = GetSize();
    const uint32_t position = GetPosition();
    return position < size ? size - position : 0;
}

// ---- Typed values ----------------------------------------------------------------------------------

template <class T>
bool cYXPersistDBSerialRecord::ReadValue(T& value)
{
    const bool result = ReadBytes(&value, sizeof(T));
    // Swapped whatever the read did, as callers may look at a partial value.
    if (!IsLittleEndianRecord()) {
        value = SwapBytes(value);
    }
    return result;
}

template <class T>
bool cYXPersistDBSerialRecord::ReadArray(T* values, uint32_t count)
{
    const uint64_t byteCount = static_cast<uint64_t>(count) * sizeof(T);
    if (byteCount > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    const bool result = ReadBytes(values, static_cast<uint32_t>(byteCount));
    if (!IsLittleEndianRecord()) {
        for (uint32_t index = 0; index < count; ++index) {
            values[index] = SwapBytes(values[index]);
        }
    }
    return result;
}

template <class T>
bool cYXPersistDBSerialRecord::WriteValue(T value)
{
    if (!IsLittleEndianRecord()) {
        value = SwapBytes(value);
    }
    return WriteBytes(&value, sizeof(T));
}

template <class T>
bool cYXPersistDBSerialRecord::WriteArray(const T* values, uint32_t count)
{
    const uint64_t byteCount = static_cast<uint64_t>(count) * sizeof(T);
    if (byteCount > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    if (IsLittleEndianRecord() || sizeof(T) == 1) {
        return WriteBytes(values, static_cast<uint32_t>(byteCount));
    }
    cScratch<T, kSwapStackElements> swapped(count);
    for (uint32_t index = 0; index < count; ++index) {
        swapped.Data()[index] = SwapBytes(values[index]);
    }
    return WriteBytes(swapped.Data(), static_cast<uint32_t>(byteCount));
}

#define YX_SERIAL_RECORD_TYPED(name, type)                                              \
    bool cYXPersistDBSerialRecord::Read##name(type& value)                              \
    {                                                                                   \
        return ReadValue(value);                                                        \
    }                                                                                   \
    bool cYXPersistDBSerialRecord::Read##name##Array(type* values, uint32_t count)      \
    {                                                                                   \
        return ReadArray(values, count);                                                \
    }                                                                                   \
    bool cYXPersistDBSerialRecord::Write##name(type value)                              \
    {                                                                                   \
        return WriteValue(value);                                                       \
    }                                                                                   \
    bool cYXPersistDBSerialRecord::Write##name##Array(const type* values, uint32_t count) \
    {                                                                                   \
        return WriteArray(values, count);                                               \
    }

YX_SERIAL_NUMERIC_FIELDS(YX_SERIAL_RECORD_TYPED)
#undef YX_SERIAL_RECORD_TYPED

// ---- Strings ---------------------------------------------------------------------------------------

bool cYXPersistDBSerialRecord::WriteString(const cIYXString& value)
{
    const uint32_t length = value.Strlen();
    if (!WriteUint32(length)) {
        return false;
    }
    if (length == 0) {
        return true;
    }
    return WriteBytes(value.Data(), length);
}

bool cYXPersistDBSerialRecord::ReadString(cIYXString& out)
{
    uint32_t count = 0;
    if (!ReadUint32(count)) {
        return ReadWholeRecordAsText(out);
    }
    const uint32_t mark = count >> 24;
    if (mark == kStringMark8Bit || mark == kStringMarkUTF16) {
        return ReadCountedString(mark, count & 0x00ffffff, out);
    }
    // Not a counted string. Two printable bytes at the field's start mean
    // the record holds raw text; anything else is the streams' 7-bit form.
    const uint8_t firstByte = static_cast<uint8_t>(count & 0xff);
    const uint8_t secondByte = static_cast<uint8_t>((count >> 8) & 0xff);
    if (firstByte >= kFirstPrintable && secondByte >= kFirstPrintable) {
        return ReadRestAsText(out);
    }
    return ReadSevenBitString(out);
}

bool cYXPersistDBSerialRecord::ReadWholeRecordAsText(cIYXString& out)
{
    SeekAbsolute(0);
    out.Resize(0);
    char character = 0;
    while (ReadBytes(&character, 1)) {
        out.Append(&character, 1);
    }
    return true;
}

bool cYXPersistDBSerialRecord::ReadRestAsText(cIYXString& out)
{
    if (!SeekRelative(-4)) {
        return false;
    }
    out.Resize(0);
    const uint32_t length = BytesLeft();
    if (length == 0) {
        return true;
    }
    std::unique_ptr<char[]> text(new char[length]);
    if (!ReadBytes(text.get(), length)) {
        return false;
    }
    out.Append(text.get(), length);
    return true;
}

bool cYXPersistDBSerialRecord::ReadSevenBitString(cIYXString& out)
{
    if (!SeekRelative(-4)) {
        return false;
    }
    uint64_t length = 0;
    for (uint32_t index = 0; index < kSevenBitCountBytes; ++index) {
        uint8_t byte = 0;
        if (!ReadBytes(&byte, 1)) {
            return false;
        }
        length |= static_cast<uint64_t>(byte & 0x7f) << (7 * index);
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    // A damaged count must not allocate more than the record can hold.
    if (length > BytesLeft()) {
        return false;
    }
    const uint32_t byteCount = static_cast<uint32_t>(length);
    if (byteCount == 0) {
        out.Resize(0);
        return true;
    }
    std::unique_ptr<char[]> text(new char[byteCount]);
    if (!ReadBytes(text.get(), byteCount)) {
        return false;
    }
    out.FromChar(text.get(), byteCount);
    return true;
}

bool cYXPersistDBSerialRecord::ReadCountedString(uint32_t mark, uint32_t count, cIYXString& out)
{
    if (count > kYXRecordMaxStringCharacters) {
        return false;
    }
    const uint32_t byteCount = mark == kStringMarkUTF16 ? count * 2 : count;
    if (byteCount > BytesLeft()) {
        return false;
    }
    if (byteCount == 0) {
        out.Resize(0);
        return true;
    }
    cScratch<char, kStringStackBytes> bytes(byteCount);
    if (!ReadBytes(bytes.Data(), byteCount)) {
        return false;
    }
    const bool isUTF16 = mark == kStringMarkUTF16 || (byteCount >= 2 && bytes.Data()[1] == 0);
    if (!isUTF16) {
        out.FromChar(bytes.Data(), byteCount);
        return true;
    }
    // Only whole code units are backed by the bytes read.
    const uint32_t unitCount = byteCount / 2;
    cScratch<char16_t, kStringStackBytes / 2> units(unitCount);
    std::memcpy(units.Data(), bytes.Data(), static_cast<size_t>(unitCount) * 2);
    if (!IsLittleEndianRecord()) {
        for (uint32_t index = 0; index < unitCount; ++index) {
            units.Data()[index] = SwapBytes(units.Data()[index]);
        }
    }
    JBConvertFromBuffer(units.Data(), unitCount, kJBCodePageUTF16, out);
    return true;
}

// ---- Keys ------------------------------------------------------------------------------------------

bool cYXPersistDBSerialRecord::WriteResKey(const cYXPersistResourceKey& value)
{
    return WriteUint32(value.mType) && WriteUint32(value.mGroup) && WriteUint32(value.mInstance);
}

bool cYXPersistDBSerialRecord::ReadResKey(cYXPersistResourceKey& out)
{
    return ReadUint32(out.mType) && ReadUint32(out.mGroup) && ReadUint32(out.mInstance);
}

// ---- Variants --------------------------------------------------------------------------------------

bool cYXPersistDBSerialRecord::WriteVariant(const cIYXVariant& value)
{
    const uint16_t type = value.GetType();
    const bool isArray = (type & cIYXVariant::kTypeArray) != 0;
    const uint16_t elementType = static_cast<uint16_t>(type & ~cIYXVariant::kTypeArray);
    // Type codes the tag table does not know are refused before anything is
    // written.
    if (elementType >= kVariantTypeCount) {
        return false;
    }
    const uint32_t tag = kVariantTypeTags[elementType] | (isArray ? uint32_t(kRecordVariantArray) : uint32_t(0));
    if (!WriteUint32(tag)) {
        return false;
    }
    if (isArray) {
        return WriteVariantArray(tag, value);
    }
    switch (type) {
    case cIYXVariant::kTypeEmpty:
        return true;
    case cIYXVariant::kTypeBool:
        return WriteUint8(value.ValBool() ? 1 : 0);
    case cIYXVariant::kTypeUint8:
        return WriteUint8(value.ValUint8());
    case cIYXVariant::kTypeSint8:
        return WriteSint8(value.ValSint8());
    case cIYXVariant::kTypeUint16:
        return WriteUint16(value.ValUint16());
    case cIYXVariant::kTypeSint16:
        return WriteSint16(value.ValSint16());
    case cIYXVariant::kTypeUint32:
        return WriteUint32(value.ValUint32());
    case cIYXVariant::kTypeSint32:
        return WriteSint32(value.ValSint32());
    case cIYXVariant::kTypeUint64:
        return WriteUint64(value.ValUint64());
    case cIYXVariant::kTypeSint64:
        return WriteSint64(value.ValSint64());
    case cIYXVariant::kTypeFloat32:
        return WriteFloat32(value.ValFloat32());
    case cIYXVariant::kTypeFloat64:
        return WriteFloat64(value.ValFloat64());
    case cIYXVariant::kTypeChar:
        return WriteUint8(static_cast<uint8_t>(value.ValChar()));
    case cIYXVariant::kTypeWChar:
        return WriteUint16(static_cast<uint16_t>(value.ValWChar()));
    case cIYXVariant::kTypeStringChar:
        return WriteUint8(static_cast<uint8_t>(value.ValStringChar()));
    default:
        // Pointers and objects have no stored form.
        return false;
    }
}

bool cYXPersistDBSerialRecord::WriteVariantArray(uint32_t tag, const cIYXVariant& value)
{
    const uint32_t count = value.GetCount();
    switch (tag) {
    case kRecordVariantArray:
        return WriteUint32(count) && WriteBytes(value.RefValVoidArray(), count);
    case kRecordVariantArray | kRecordVariantUint8:
        return WriteUint32(count) && WriteUint8Array(value.RefValUint8Array(), count);
    case kRecordVariantArray | kRecordVariantUint16:
        return WriteUint32(count) && WriteUint16Array(value.RefValUint16Array(), count);
    case kRecordVariantArray | kRecordVariantUint32:
        return WriteUint32(count) && WriteUint32Array(value.RefValUint32Array(), count);
    case kRecordVariantArray | kRecordVariantUint64:
        return WriteUint32(count) && WriteUint64Array(value.RefValUint64Array(), count);
    case kRecordVariantArray | kRecordVariantSint8:
        return WriteUint32(count) && WriteSint8Array(value.RefValSint8Array(), count);
    case kRecordVariantArray | kRecordVariantSint16:
        return WriteUint32(count) && WriteSint16Array(value.RefValSint16Array(), count);
    case kRecordVariantArray | kRecordVariantSint32:
        return WriteUint32(count) && WriteSint32Array(value.RefValSint32Array(), count);
    case kRecordVariantArray | kRecordVariantSint64:
        return WriteUint32(count) && WriteSint64Array(value.RefValSint64Array(), count);
    case kRecordVariantArray | kRecordVariantFloat32:
        return WriteUint32(count) && WriteFloat32Array(value.RefValFloat32Array(), count);
    case kRecordVariantArray | kRecordVariantFloat64:
        return WriteUint32(count) && WriteFloat64Array(value.RefValFloat64Array(), count);
    case kRecordVariantArray | kRecordVariantBool: {
        if (!WriteUint32(count)) {
            return false;
        }
        const bool* const values = value.RefValBoolArray();
        cScratch<uint8_t, kVariantStackElements> bytes(count);
        for (uint32_t index = 0; index < count; ++index) {
            bytes.Data()[index] = values[index] ? 1 : 0;
        }
        return WriteBytes(bytes.Data(), count);
    }
    case kRecordVariantArray | kRecordVariantStringChar: {
        const char* const characters = value.RefValStringCharArray();
        const cJBString text(characters ? characters : "", characters ? count : 0);
        return WriteString(text);
    }
    case kRecordVariantArray | kRecordVariantWChar: {
        if (!WriteUint32(count)) {
            return false;
        }
        cScratch<uint16_t, kVariantStackElements> units(count);
        if (count > 0) {
            std::memcpy(units.Data(), value.RefValWCharArray(), static_cast<size_t>(count) * 2);
        }
        return WriteUint16Array(units.Data(), count);
    }
    case kRecordVariantArray | kRecordVariantChar: {
        if (!WriteUint32(count)) {
            return false;
        }
        return WriteUint8Array(reinterpret_cast<const uint8_t*>(value.RefValCharArray()), count);
    }
    default:
        return false;
    }
}

bool cYXPersistDBSerialRecord::ReadVariant(cIYXVariant** out)
{
    uint32_t tag = 0;
    if (!ReadUint32(tag)) {
        return false;
    }
    cJBVariant* const variant = new cJBVariant();
    variant->AddRef();
    const bool read =
        (tag & kRecordVariantArray) != 0 ? ReadVariantArray(tag, *variant) : ReadVariantValue(tag, *variant);
    if (!read) {
        variant->Release();
        return false;
    }
    *out = variant;
    return true;
}

bool cYXPersistDBSerialRecord::ReadVariantValue(uint32_t tag, cJBVariant& variant)
{
    switch (tag) {
    case kRecordVariantEmpty:
        return true;
    case kRecordVariantUint8: {
        uint8_t value = 0;
        return ReadUint8(value) && variant.SetValUint8(value);
    }
    case kRecordVariantUint16: {
        uint16_t value = 0;
        return ReadUint16(value) && variant.SetValUint16(value);
    }
    case kRecordVariantUint32: {
        uint32_t value = 0;
        return ReadUint32(value) && variant.SetValUint32(value);
    }
    case kRecordVariantUint64: {
        uint64_t value = 0;
        return ReadUint64(value) && variant.SetValUint64(value);
    }
    case kRecordVariantSint8: {
        int8_t value = 0;
        return ReadSint8(value) && variant.SetValSint8(value);
    }
    case kRecordVariantSint16: {
        int16_t value = 0;
        return ReadSint16(value) && variant.SetValSint16(value);
    }
    case kRecordVariantSint32: {
        int32_t value = 0;
        return ReadSint32(value) && variant.SetValSint32(value);
    }
    case kRecordVariantSint64: {
        int64_t value = 0;
        return ReadSint64(value) && variant.SetValSint64(value);
    }
    case kRecordVariantFloat32: {
        float value = 0;
        return ReadFloat32(value) && variant.SetValFloat32(value);
    }
    case kRecordVariantFloat64: {
        double value = 0;
        return ReadFloat64(value) && variant.SetValFloat64(value);
    }
    case kRecordVariantBool: {
        uint8_t value = 0;
        return ReadUint8(value) && variant.SetValBool(value != 0);
    }
    case kRecordVariantStringChar: {
        uint8_t value = 0;
        return ReadUint8(value) && variant.SetValStringChar(static_cast<char>(value));
    }
    // The single characters are written with tags of their own; they are
    // read back as what they were.
    case kRecordVariantWChar: {
        uint16_t value = 0;
        return ReadUint16(value) && variant.SetValWChar(static_cast<char16_t>(value));
    }
    case kRecordVariantChar: {
        uint8_t value = 0;
        return ReadUint8(value) && variant.SetValChar(static_cast<char>(value));
    }
    default:
        return false;
    }
}

namespace {

// Reads a count-prefixed array of T: the count is checked against the bytes
// the record still holds before the buffer is made, so a damaged count
// cannot ask for more memory than the record could fill.
template <class T, class tRead, class tStore>
bool ReadCountedArray(cYXPersistDBSerialRecord& record, uint32_t bytesLeft, uint32_t count, tRead read,
                      tStore store)
{
    if (static_cast<uint64_t>(count) * sizeof(T) > bytesLeft) {
        return false;
    }
    cScratch<T, kVariantStackElements> values(count);
    if (!read(record, values.Data(), count)) {
        return false;
    }
    return store(values.Data(), count);
}

} // namespace

bool cYXPersistDBSerialRecord::ReadVariantArray(uint32_t tag, cJBVariant& variant)
{
    if (tag == (kRecordVariantArray | kRecordVariantStringChar)) {
        cJBString text;
        return ReadString(text) && variant.SetValString(text);
    }
    uint32_t count = 0;
    if (!ReadUint32(count)) {
        return false;
    }
    const uint32_t bytesLeft = BytesLeft();

#define YX_READ_TYPED_ARRAY(type, readName, setName)                                                         \
    ReadCountedArray<type>(                                                                                  \
        *this, bytesLeft, count,                                                                             \
        [](cYXPersistDBSerialRecord& record, type* values, uint32_t n) { return record.readName(values, n); }, \
        [&variant](const type* values, uint32_t n) { return variant.setName(values, n); })

    switch (tag) {
    case kRecordVariantArray:
        return ReadCountedArray<uint8_t>(
            *this, bytesLeft, count,
            [](cYXPersistDBSerialRecord& record, uint8_t* values, uint32_t n) { return record.ReadBytes(values, n); },
            [&variant](const uint8_t* values, uint32_t n) { return variant.SetValVoidArray(values, n); });
    case kRecordVariantArray | kRecordVariantUint8:
        return YX_READ_TYPED_ARRAY(uint8_t, ReadUint8Array, SetValUint8Array);
    case kRecordVariantArray | kRecordVariantUint16:
        return YX_READ_TYPED_ARRAY(uint16_t, ReadUint16Array, SetValUint16Array);
    case kRecordVariantArray | kRecordVariantUint32:
        return YX_READ_TYPED_ARRAY(uint32_t, ReadUint32Array, SetValUint32Array);
    case kRecordVariantArray | kRecordVariantUint64:
        return YX_READ_TYPED_ARRAY(uint64_t, ReadUint64Array, SetValUint64Array);
    case kRecordVariantArray | kRecordVariantSint8:
        return YX_READ_TYPED_ARRAY(int8_t, ReadSint8Array, SetValSint8Array);
    case kRecordVariantArray | kRecordVariantSint16:
        return YX_READ_TYPED_ARRAY(int16_t, ReadSint16Array, SetValSint16Array);
    case kRecordVariantArray | kRecordVariantSint32:
        return YX_READ_TYPED_ARRAY(int32_t, ReadSint32Array, SetValSint32Array);
    case kRecordVariantArray | kRecordVariantSint64:
        return YX_READ_TYPED_ARRAY(int64_t, ReadSint64Array, SetValSint64Array);
    case kRecordVariantArray | kRecordVariantFloat32:
        return YX_READ_TYPED_ARRAY(float, ReadFloat32Array, SetValFloat32Array);
    case kRecordVariantArray | kRecordVariantFloat64:
        return YX_READ_TYPED_ARRAY(double, ReadFloat64Array, SetValFloat64Array);
    case kRecordVariantArray | kRecordVariantBool:
        return ReadCountedArray<uint8_t>(
            *this, bytesLeft, count,
            [](cYXPersistDBSerialRecord& record, uint8_t* values, uint32_t n) { return record.ReadBytes(values, n); },
            [&variant](const uint8_t* bytes, uint32_t n) {
                cScratch<bool, kVariantStackElements> values(n);
                for (uint32_t index = 0; index < n; ++index) {
                    values.Data()[index] = bytes[index] != 0;
                }
                return variant.SetValBoolArray(values.Data(), n);
            });
    case kRecordVariantArray | kRecordVariantWChar:
        return ReadCountedArray<uint16_t>(
            *this, bytesLeft, count,
            [](cYXPersistDBSerialRecord& record, uint16_t* values, uint32_t n) {
                return record.ReadUint16Array(values, n);
            },
            [&variant](const uint16_t* units, uint32_t n) {
                cScratch<char16_t, kVariantStackElements> characters(n);
                if (n > 0) {
                    std::memcpy(characters.Data(), units, static_cast<size_t>(n) * 2);
                }
                return variant.SetValWCharArray(characters.Data(), n);
            });
    case kRecordVariantArray | kRecordVariantChar:
        return ReadCountedArray<uint8_t>(
            *this, bytesLeft, count,
            [](cYXPersistDBSerialRecord& record, uint8_t* values, uint32_t n) {
                return record.ReadUint8Array(values, n);
            },
            [&variant](const uint8_t* bytes, uint32_t n) {
                return variant.SetValCharArray(reinterpret_cast<const char*>(bytes), n);
            });
    default:
        return false;
    }
#undef YX_READ_TYPED_ARRAY
}

// ---- Raw access and the stream faces ---------------------------------------------------------------

bool cYXPersistDBSerialRecord::Skip(int32_t count)
{
    return SeekRelative(count);
}

bool cYXPersistDBSerialRecord::ReadRaw(void* buffer, uint32_t size)
{
    return ReadBytes(buffer, size);
}

bool cYXPersistDBSerialRecord::ReadRawArray(void* buffer, uint32_t size, uint32_t count)
{
    const uint64_t byteCount = static_cast<uint64_t>(size) * count;
    if (byteCount > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    return ReadBytes(buffer, static_cast<uint32_t>(byteCount));
}

bool cYXPersistDBSerialRecord::WriteRaw(const void* buffer, uint32_t size)
{
    return WriteBytes(buffer, size);
}

bool cYXPersistDBSerialRecord::WriteRawArray(const void* buffer, uint32_t size, uint32_t count)
{
    const uint64_t byteCount = static_cast<uint64_t>(size) * count;
    if (byteCount > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    return WriteBytes(buffer, static_cast<uint32_t>(byteCount));
}

bool cYXPersistDBSerialRecord::HasError() const
{
    return false;
}

void cYXPersistDBSerialRecord::FlushStream()
{
}

bool cYXPersistDBSerialRecord::WriteCString(const char* text)
{
    return WriteString(cJBString(text ? text : ""));
}

bool cYXPersistDBSerialRecord::WriteYXString(const cIYXString& text)
{
    return WriteString(text);
}

cIYXOStream& cYXPersistDBSerialRecord::GetOStream()
{
    return *this;
}

cIYXOStream& cYXPersistDBSerialRecord::WriteStringToStream(const cIYXString& text)
{
    WriteString(text);
    return *this;
}

bool cYXPersistDBSerialRecord::ReadCString(char*, uint32_t)
{
    return false;
}

bool cYXPersistDBSerialRecord::ReadYXString(cIYXString& out)
{
    return ReadString(out);
}

cIYXIStream& cYXPersistDBSerialRecord::ReadStringFromStream(cIYXString& out)
{
    ReadString(out);
    return *this;
}

bool cYXPersistDBSerialRecord::Flush()
{
    FlushStream();
    return true;
}

bool cYXPersistDBSerialRecord::SetString(const char* text)
{
    return WriteCString(text);
}

bool cYXPersistDBSerialRecord::SetYXString(const cIYXString& text)
{
    return WriteString(text);
}

bool cYXPersistDBSerialRecord::SetVoid(const void* buffer, uint32_t size)
{
    return WriteBytes(buffer, size);
}

bool cYXPersistDBSerialRecord::Skip(uint32_t count)
{
    if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    return Skip(static_cast<int32_t>(count));
}

bool cYXPersistDBSerialRecord::GetString(char* buffer, uint32_t size)
{
    return ReadCString(buffer, size);
}

bool cYXPersistDBSerialRecord::GetYXString(cIYXString& text)
{
    return ReadString(text);
}

bool cYXPersistDBSerialRecord::GetVoid(void* buffer, uint32_t size)
{
    return ReadBytes(buffer, size);
}

// ---- cYXDBRecordPackedFile -------------------------------------------------------------------------

cYXDBRecordPackedFile::cYXDBRecordPackedFile(const cYXPersistResourceKey& key, cIYXPersistDBSegment* segment,
                                             uint32_t recordKind)
    : cYXPersistDBSerialRecord(key, segment, kYXRecordLittleEndian), mRecordKind(recordKind)
{
}

bool cYXDBRecordPackedFile::HasError() const
{
    return mError != 0;
}

void cYXDBRecordPackedFile::SetError(uint8_t error)
{
    mError = error;
}
