#pragma once

// The XML form of property sets, the editable one. The writer goes through
// the framework's XML buffer writer; the reader is the content handler of
// the expat parser wrapper. Both are made through the class registry.
//
// A document: the root "cYXPropertySetUint32" or "cYXPropertySetString", one
// element per property named by its holder type ("AnyUint32", ...) with the
// attributes "key" (numeric keys as "0x%08x", read as hexadecimal with or
// without the prefix) and "type" (the type id as "0x%08x"), the value as the
// element's text; a string set holds one "Element" child per member. Only
// the type attribute decides a property's type when reading.
//
// Game code may derive from the text-key serializer to read sets of its own
// and override HandleEndElement.

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetBinary.h"
#include "YXFrame/Dranny/PropertySets/YXXmlParser.h"

#include <cstdint>

constexpr const char* kPropertySetXmlRootUint32 = "cYXPropertySetUint32";
constexpr const char* kPropertySetXmlRootString = "cYXPropertySetString";

// Writes a float as the XML form does: plain decimal notation with at most
// 10 fraction digits, cut (not rounded); 0.1f becomes "0.1000000014".
void YXFormatFloat32(float value, cIYXString& out);

// The serializer hands itself to a parser while reading, so it must be held
// by a reference before Read is called.
template <class K>
class cYXPropertySetSerializerXmlT
    : public cJBUnknownT<cJBCountPlain, cIYXPropertySetSerializerT<K>, cIYXExpatContentHandler> {
public:
    typedef typename K::tKey tKey;
    typedef typename K::tKeyArg tKeyArg;

    cYXPropertySetSerializerXmlT();
    cYXPropertySetSerializerXmlT(const cYXPropertySetSerializerXmlT&) = delete;
    cYXPropertySetSerializerXmlT& operator=(const cYXPropertySetSerializerXmlT&) = delete;
    virtual ~cYXPropertySetSerializerXmlT();

    // Parses the whole input. False only when no parser can be had, the
    // input cannot be read, or it is empty or not well formed (a partial
    // set then remains). Content that does not fit the form is skipped.
    // Properties merge into the set; it is not emptied first.
    bool Read(cIYXIStream& stream, cIYXPropertySetT<K>& set) override;
    // The binary argument is not looked at. The whole document is written
    // in one piece, so a holder of a type the form does not know makes the
    // write fail with nothing written. An empty set is written as an empty
    // root element, so that emptying a set and saving it replaces the old
    // content.
    bool Write(cIYXOStream& stream, cIYXPropertySetT<K>& set, bool binary) override;

    bool HandleStartElement(const char* name, const char** attributes, uint32_t entryCount,
                            uint32_t specifiedCount) override;
    bool HandleEndElement(const char* name) override;
    bool HandleCharData(const char* text, uint32_t length) override;
    bool HandleStartCdataSection() override;
    bool HandleEndCdataSection() override;
    bool HandleStartNamespaceDecl(const char* prefix, const char* uri) override;
    bool HandleEndNamespaceDecl(const char* prefix) override;
    bool HandleInternalEntityReference(const char* name, const char* replacementText) override;
    bool HandleNotationDecl(const char* name, const char* base, const char* systemId,
                            const char* publicId) override;

    // The key as attribute text, and back.
    void KeyToString(tKeyArg key, cIYXString& out);
    void StringToKey(const cJBString& text, tKey& key);

protected:
    enum : int32_t {
        kExpectRoot = 0,
        kInRoot = 1,
        kInProperty = 2,
        kInMember = 3,
    };

    // Makes the holder of the current property from the collected text and
    // stores it; a string set only forgets its members' target.
    void StoreProperty();
    // The string set that "Element" children fill, looked up afresh each
    // time: a listener of the set may change it between two members.
    AnyStringSet* CurrentStringSet();

    int32_t mState = kExpectRoot;
    cJBString mKeyText;
    cJBString mText;
    uint32_t mTypeId = 0;
    bool mHasStringSet = false;
    cIYXPropertySetT<K>* mSet = nullptr;
};

template <>
void cYXPropertySetSerializerXmlT<cKeyUint32TraitsT>::KeyToString(uint32_t key, cIYXString& out);
template <>
void cYXPropertySetSerializerXmlT<cKeyUint32TraitsT>::StringToKey(const cJBString& text, uint32_t& key);
template <>
void cYXPropertySetSerializerXmlT<cKeyStringTraitsT>::KeyToString(const ibasic_string& key, cIYXString& out);
template <>
void cYXPropertySetSerializerXmlT<cKeyStringTraitsT>::StringToKey(const cJBString& text, ibasic_string& key);

extern template class cYXPropertySetSerializerXmlT<cKeyUint32TraitsT>;
extern template class cYXPropertySetSerializerXmlT<cKeyStringTraitsT>;
