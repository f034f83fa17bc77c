#include "YXFrame/Dranny/PropertySets/YXPropertySetBinary.h"

#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Strings from plain streams, whose length is unknown, are read in pieces of
// this size, so a damaged count fails at the end of the input instead of
// reserving memory for bytes that never come.
constexpr uint32_t kStringChunk = 64 * 1024;
// The least number of bytes one string takes (its count).
constexpr uint32_t kStringCountBytes = 4;

template <class K>
uint32_t MagicOf();

template <>
uint32_t MagicOf<cKeyUint32TraitsT>()
{
    return kPropertySetMagicUint32;
}

template <>
uint32_t MagicOf<cKeyStringTraitsT>()
{
    return kPropertySetMagicString;
}

} // namespace

bool YXStreamBytesLeft(cIYXIStream& stream, uint32_t& bytesLeft)
{
    cIYXPersistDBRecord* record = nullptr;
    if (!stream.QueryInterface(kIID_cIYXPersistDBRecord, reinterpret_cast<void**>(&record))) {
        return false;
    }
    const uint32_t size = record->GetSize();
    const uint32_t position = record->GetPosition();
    bytesLeft = position <= size ? size - position : 0;
    record->Release();
    return true;
}

void YXCutRecordAtPosition(cIYXUnknown& stream)
{
    cIYXPersistDBRecord* record = nullptr;
    if (!stream.QueryInterface(kIID_cIYXPersistDBRecord, reinterpret_cast<void**>(&record))) {
        return;
    }
    record->SetSize(record->GetPosition());
    record->Release();
}

template <class K>
cYXPropertySetSerializerBinaryT<K>::cYXPropertySetSerializerBinaryT() = default;

template <class K>
cYXPropertySetSerializerBinaryT<K>::~cYXPropertySetSerializerBinaryT() = default;

// ---- Writing ---------------------------------------------------------------------------------

template <class K>
bool cYXPropertySetSerializerBinaryT<K>::WriteString(cIYXOStream& stream, const char* text)
{
    if (!text) {
        return false;
    }
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    if (!stream.SetUint32(length)) {
        return false;
    }
    return length == 0 || stream.SetVoid(text, length);
}

template <class K>
bool cYXPropertySetSerializerBinaryT<K>::WriteValue(cIYXOStream& stream, const cIYXAny& value)
{
    switch (value.GetTypeID()) {
    case AnyString::kTypeID:
        return WriteString(stream, static_cast<const AnyString&>(value).Text());
    case AnySint32::kTypeID:
        return stream.SetSint32(static_cast<const AnySint32&>(value).mValue);
    case AnyFloat32::kTypeID:
        return stream.SetFloat32(static_cast<const AnyFloat32&>(value).mValue);
    case AnyStringSet::kTypeID: {
        const AnyStringSet::tSet& members = static_cast<const AnyStringSet&>(value).mValue;
        if (!stream.SetUint32(static_cast<uint32_t>(members.size()))) {
            return false;
        }
        for (const ibasic_string& member : members) {
            if (!WriteString(stream, member.c_str())) {
                return false;
            }
        }
        return true;
    }
    case AnyBoolean::kTypeID:
        return stream.SetUint8(static_cast<const AnyBoolean&>(value).mValue ? 1 : 0);
    case AnyUint32::kTypeID:
        return stream.SetUint32(static_cast<const AnyUint32&>(value).mValue);
    default:
        return false;
    }
}

template <class K>
bool cYXPropertySetSerializerBinaryT<K>::Write(cIYXOStream& stream, cIYXPropertySetT<K>& set, bool)
{
    if (!stream.SetUint32(MagicOf<K>()) || !stream.SetUint16(kPropertySetFormatVersion) ||
        !stream.SetUint32(set.GetPropertyCount())) {
        return false;
    }
    tKey key{};
    cIYXAny* value = nullptr;
    for (bool more = set.GetFirstProperty(&key, &value); more; more = set.GetNextProperty(&key, &value)) {
        if (!stream.SetUint32(value->GetTypeID()) || !SetKey(stream, key) || !WriteValue(stream, *value)) {
            return false;
        }
    }
    YXCutRecordAtPosition(stream);
    return true;
}

// ---- Reading ---------------------------------------------------------------------------------

template <class K>
bool cYXPropertySetSerializerBinaryT<K>::ReadString(cIYXIStream& stream, cJBString& text)
{
    uint32_t length = 0;
    if (!stream.GetUint32(length)) {
        return false;
    }
    uint32_t bytesLeft = 0;
    if (YXStreamBytesLeft(stream, bytesLeft) && length > bytesLeft) {
        return false;
    }
    std::string bytes;
    while (bytes.size() < length) {
        const uint32_t piece = std::min<uint32_t>(kStringChunk, length - static_cast<uint32_t>(bytes.size()));
        const size_t start = bytes.size();
        bytes.resize(start + piece);
        if (!stream.GetVoid(&bytes[start], piece)) {
            return false;
        }
    }
    text.FromChar(bytes.data(), length);
    return true;
}

template <class K>
bool cYXPropertySetSerializerBinaryT<K>::ReadStringSet(cIYXIStream& stream, tKeyArg key, cIYXPropertySetT<K>& set)
{
    uint32_t memberCount = 0;
    if (!stream.GetUint32(memberCount)) {
        return false;
    }
    uint32_t bytesLeft = 0;
    if (YXStreamBytesLeft(stream, bytesLeft) && memberCount > bytesLeft / kStringCountBytes) {
        return false;
    }
    // Storing an empty set empties one already stored under the key.
    set.SetProperty(key, AnyStringSet());
    cIYXAny* const stored = set.GetPropertyValue(key);
    AnyStringSet* const target =
        stored && stored->GetTypeID() == AnyStringSet::kTypeID ? static_cast<AnyStringSet*>(stored) : nullptr;
    cJBString member;
    for (uint32_t index = 0; index < memberCount; ++index) {
        if (!ReadString(stream, member)) {
            return false;
        }
        // Under a key that holds another type the members are read and
        // dropped.
        if (target) {
            target->mValue.emplace(member.Data(), member.Strlen());
        }
    }
    return true;
}

template <class K>
bool cYXPropertySetSerializerBinaryT<K>::ReadValue(cIYXIStream& stream, uint32_t typeId, tKeyArg key,
                                                   cIYXPropertySetT<K>& set)
{
    // Stores answer nothing here: a value whose type clashes with the one
    // already under its key is skipped and reading goes on.
    switch (typeId) {
    case AnyString::kTypeID: {
        cJBString text;
        if (!ReadString(stream, text)) {
            return false;
        }
        set.SetProperty(key, AnyString(text));
        return true;
    }
    case AnySint32::kTypeID: {
        int32_t value = 0;
        if (!stream.GetSint32(value)) {
            return false;
        }
        set.SetProperty(key, AnySint32(value));
        return true;
    }
    case AnyFloat32::kTypeID: {
        float value = 0.0f;
        if (!stream.GetFloat32(value)) {
            return false;
        }
        set.SetProperty(key, AnyFloat32(value));
        return true;
    }
    case AnyStringSet::kTypeID:
        return ReadStringSet(stream, key, set);
    case AnyBoolean::kTypeID: {
        uint8_t value = 0;
        if (!stream.GetUint8(value)) {
            return false;
        }
        set.SetProperty(key, AnyBoolean(value != 0));
        return true;
    }
    case AnyUint32::kTypeID: {
        uint32_t value = 0;
        if (!stream.GetUint32(value)) {
            return false;
        }
        set.SetProperty(key, AnyUint32(value));
        return true;
    }
    default:
        return false;
    }
}

template <class K>
bool cYXPropertySetSerializerBinaryT<K>::Read(cIYXIStream& stream, cIYXPropertySetT<K>& set)
{
    uint32_t magic = 0;
    if (!stream.GetUint32(magic) || magic != MagicOf<K>()) {
        return false;
    }
    if (!stream.GetUint16(mVersion) || mVersion > kPropertySetFormatVersion) {
        return false;
    }
    uint32_t recordCount = 0;
    if (!stream.GetUint32(recordCount)) {
        return false;
    }
    // No room is reserved for the records: a damaged count simply runs into
    // the end of the input.
    for (uint32_t index = 0; index < recordCount; ++index) {
        uint32_t typeId = 0;
        tKey key{};
        if (!stream.GetUint32(typeId) || !GetKey(stream, key) || !ReadValue(stream, typeId, key, set)) {
            return false;
        }
    }
    return true;
}

// ---- Keys --------------------------------------------------------------------------------------

template <>
bool cYXPropertySetSerializerBinaryT<cKeyUint32TraitsT>::SetKey(cIYXOStream& stream, uint32_t key)
{
    return stream.SetUint32(key);
}

template <>
bool cYXPropertySetSerializerBinaryT<cKeyUint32TraitsT>::GetKey(cIYXIStream& stream, uint32_t& key)
{
    return stream.GetUint32(key);
}

template <>
bool cYXPropertySetSerializerBinaryT<cKeyStringTraitsT>::SetKey(cIYXOStream& stream, const ibasic_string& key)
{
    return WriteString(stream, key.c_str());
}

template <>
bool cYXPropertySetSerializerBinaryT<cKeyStringTraitsT>::GetKey(cIYXIStream& stream, ibasic_string& key)
{
    cJBString text;
    if (!ReadString(stream, text)) {
        return false;
    }
    key.assign(text.Data(), text.Strlen());
    return true;
}

template class cYXPropertySetSerializerBinaryT<cKeyUint32TraitsT>;
template class cYXPropertySetSerializerBinaryT<cKeyStringTraitsT>;
