#pragma once

// The front serializer of property sets: it picks the binary or the XML form
// and hands the call to the serializer of that form, made on first use. It
// never reads or writes anything itself.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetBinary.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetXml.h"

#include <cstdint>

template <class K>
class cYXPropertySetSerializerT : public cJBUnknownT<cJBCountPlain, cIYXPropertySetSerializerT<K>> {
public:
    cYXPropertySetSerializerT();
    cYXPropertySetSerializerT(const cYXPropertySetSerializerT&) = delete;
    cYXPropertySetSerializerT& operator=(const cYXPropertySetSerializerT&) = delete;
    virtual ~cYXPropertySetSerializerT();

    // Detects the form: a database record whose first four bytes are either
    // magic number of the binary form is binary (the record is sought back
    // to its start); anything else, and every plain stream, is XML.
    bool Read(cIYXIStream& stream, cIYXPropertySetT<K>& set) override;
    bool Write(cIYXOStream& stream, cIYXPropertySetT<K>& set, bool binary) override;

    // Reads in the form given.
    bool Read(cIYXIStream& stream, cIYXPropertySetT<K>& set, bool binary);

private:
    cIYXPropertySetSerializerT<K>* Serializer(bool binary);

    // Held as their own classes, not through the interface: a reference
    // added through the interface let the optimiser guess this class's
    // counting for the call and warn of a count outside the smaller objects.
    cJBAutoRefCount<cYXPropertySetSerializerXmlT<K>> mXml;
    cJBAutoRefCount<cYXPropertySetSerializerBinaryT<K>> mBinary;
};

extern template class cYXPropertySetSerializerT<cKeyUint32TraitsT>;
extern template class cYXPropertySetSerializerT<cKeyStringTraitsT>;
