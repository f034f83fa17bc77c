#pragma once

// The serializer interface of property sets and the binary serializer.
//
// The binary form, all integers little-endian:
//   magic    u32  0x2BEA4862 numeric keys, 0xCBE750E0 text keys
//   version  u16  2 (0 and 1 read the same; above 2 is refused)
//   count    u32  property records that follow
//   records: type id u32, key (u32, or a string for text keys), value:
//     AnyString     a string
//     AnySint32     s32
//     AnyFloat32    IEEE single
//     AnyStringSet  u32 member count, then that many strings
//     AnyBoolean    u8, 0 false, anything else true
//     AnyUint32     u32
// A string is a u32 byte count and that many bytes, no terminator.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"

#include <cstdint>

constexpr uint32_t kIID_cIYXPropertySetSerializer = 0xebe701f3;

constexpr uint32_t kPropertySetMagicUint32 = 0x2BEA4862;
constexpr uint32_t kPropertySetMagicString = 0xCBE750E0;
constexpr uint16_t kPropertySetFormatVersion = 2;

template <class K>
class cIYXPropertySetSerializerT : public cIYXUnknown {
public:
    // Merges what the stream holds into the set: the set is not emptied
    // first. Stops at the first failure, keeping what was read.
    virtual bool Read(cIYXIStream& stream, cIYXPropertySetT<K>& set) = 0;
    // When the stream is a database record, the record is cut after what
    // was written, so no tail of an older, longer content stays behind.
    virtual bool Write(cIYXOStream& stream, cIYXPropertySetT<K>& set, bool binary) = 0;

protected:
    ~cIYXPropertySetSerializerT() = default;
};

// One id for the serializers of every key flavour.
template <class K>
constexpr uint32_t JBInterfaceID(cJBInterfaceTag<cIYXPropertySetSerializerT<K>>)
{
    return kIID_cIYXPropertySetSerializer;
}

template <class K>
class cYXPropertySetSerializerBinaryT : public cJBUnknownT<cJBCountPlain, cIYXPropertySetSerializerT<K>> {
public:
    typedef typename K::tKey tKey;
    typedef typename K::tKeyArg tKeyArg;

    cYXPropertySetSerializerBinaryT();
    cYXPropertySetSerializerBinaryT(const cYXPropertySetSerializerBinaryT&) = delete;
    cYXPropertySetSerializerBinaryT& operator=(const cYXPropertySetSerializerBinaryT&) = delete;
    virtual ~cYXPropertySetSerializerBinaryT();

    // Refuses a magic of the other key flavour, a version above 2, an
    // unknown type id, and every count or length that the input cannot
    // supply.
    bool Read(cIYXIStream& stream, cIYXPropertySetT<K>& set) override;
    // The binary argument is not looked at. An empty set is written as a
    // header with a count of 0, so that emptying a set and saving it
    // replaces the old content. A holder of a type the format does not know
    // makes the write fail at that point.
    bool Write(cIYXOStream& stream, cIYXPropertySetT<K>& set, bool binary) override;

    // A null text answers false; otherwise the byte count and the bytes.
    bool WriteString(cIYXOStream& stream, const char* text);
    // Reads a byte count and that many bytes into text. A count larger than
    // what the input holds fails without reserving memory for it.
    bool ReadString(cIYXIStream& stream, cJBString& text);
    bool SetKey(cIYXOStream& stream, tKeyArg key);
    bool GetKey(cIYXIStream& stream, tKey& key);

    // The format version of the last file read.
    uint16_t GetVersion() const { return mVersion; }

private:
    bool WriteValue(cIYXOStream& stream, const cIYXAny& value);
    bool ReadValue(cIYXIStream& stream, uint32_t typeId, tKeyArg key, cIYXPropertySetT<K>& set);
    bool ReadStringSet(cIYXIStream& stream, tKeyArg key, cIYXPropertySetT<K>& set);

    uint16_t mVersion = 0;
};

template <>
bool cYXPropertySetSerializerBinaryT<cKeyUint32TraitsT>::SetKey(cIYXOStream& stream, uint32_t key);
template <>
bool cYXPropertySetSerializerBinaryT<cKeyUint32TraitsT>::GetKey(cIYXIStream& stream, uint32_t& key);
template <>
bool cYXPropertySetSerializerBinaryT<cKeyStringTraitsT>::SetKey(cIYXOStream& stream, const ibasic_string& key);
template <>
bool cYXPropertySetSerializerBinaryT<cKeyStringTraitsT>::GetKey(cIYXIStream& stream, ibasic_string& key);

extern template class cYXPropertySetSerializerBinaryT<cKeyUint32TraitsT>;
extern template class cYXPropertySetSerializerBinaryT<cKeyStringTraitsT>;

// How many bytes a stream has left to read, when it can tell: a database
// record knows its size and position; a plain stream does not (false).
bool YXStreamBytesLeft(cIYXIStream& stream, uint32_t& bytesLeft);

// When the stream is a database record, cuts it at its current position.
// A record that cannot be resized (a scratch record that only grows) is left
// as it is: it has no older tail to lose.
void YXCutRecordAtPosition(cIYXUnknown& stream);
