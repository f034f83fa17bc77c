#include "YXFrame/Dranny/PropertySets/YXPropertySetSerializer.h"

#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"

template <class K>
cYXPropertySetSerializerT<K>::cYXPropertySetSerializerT() = default;

template <class K>
cYXPropertySetSerializerT<K>::~cYXPropertySetSerializerT() = default;

template <class K>
cIYXPropertySetSerializerT<K>* cYXPropertySetSerializerT<K>::Serializer(bool binary)
{
    if (binary) {
        if (!mBinary) {
            mBinary = new cYXPropertySetSerializerBinaryT<K>();
        }
        return mBinary;
    }
    if (!mXml) {
        mXml = new cYXPropertySetSerializerXmlT<K>();
    }
    return mXml;
}

template <class K>
bool cYXPropertySetSerializerT<K>::Write(cIYXOStream& stream, cIYXPropertySetT<K>& set, bool binary)
{
    return Serializer(binary)->Write(stream, set, binary);
}

template <class K>
bool cYXPropertySetSerializerT<K>::Read(cIYXIStream& stream, cIYXPropertySetT<K>& set, bool binary)
{
    return Serializer(binary)->Read(stream, set);
}

template <class K>
bool cYXPropertySetSerializerT<K>::Read(cIYXIStream& stream, cIYXPropertySetT<K>& set)
{
    cIYXPersistDBRecord* rawRecord = nullptr;
    if (!stream.QueryInterface(kIID_cIYXPersistDBRecord, reinterpret_cast<void**>(&rawRecord))) {
        return Read(stream, set, false);
    }
    const cJBAutoRefCount<cIYXPersistDBRecord> record(rawRecord);
    rawRecord->Release();
    uint32_t magic = 0;
    if (!stream.GetUint32(magic) || !record->SeekAbsolute(0)) {
        return false;
    }
    // Either magic means binary, whatever the key flavour: the binary reader
    // then refuses the other flavour's file by its magic.
    const bool binary = magic == kPropertySetMagicUint32 || magic == kPropertySetMagicString;
    return Read(stream, set, binary);
}

template class cYXPropertySetSerializerT<cKeyUint32TraitsT>;
template class cYXPropertySetSerializerT<cKeyStringTraitsT>;
