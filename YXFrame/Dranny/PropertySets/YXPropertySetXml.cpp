#include "YXFrame/Dranny/PropertySets/YXPropertySetXml.h"

#include "YXFrame/Dranny/Base/JBNumber.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/PropertySets/YXXmlWriter.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kKeyAttribute = "key";
constexpr const char* kTypeAttribute = "type";
constexpr const char* kMemberElement = "Element";
constexpr int32_t kFloatFractionDigits = 10;
// Room for the plain notation of any float: up to 39 integer digits, or 45
// leading fraction zeros, and the cut fraction.
constexpr int32_t kFloatTextSize = 128;
// Plain streams are read a byte at a time into a buffer that starts this
// large.
constexpr size_t kReadBufferStart = 8096;

bool SameName(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int x = std::tolower(static_cast<unsigned char>(*a));
        const int y = std::tolower(static_cast<unsigned char>(*b));
        if (x != y) {
            return false;
        }
        if (x == 0) {
            return true;
        }
    }
}

template <class K>
const char* RootOf();

template <>
const char* RootOf<cKeyUint32TraitsT>()
{
    return kPropertySetXmlRootUint32;
}

template <>
const char* RootOf<cKeyStringTraitsT>()
{
    return kPropertySetXmlRootString;
}

const char* ElementNameOf(uint32_t typeId)
{
    switch (typeId) {
    case AnyBoolean::kTypeID:
        return "AnyBoolean";
    case AnyUint32::kTypeID:
        return "AnyUint32";
    case AnySint32::kTypeID:
        return "AnySint32";
    case AnyFloat32::kTypeID:
        return "AnyFloat32";
    case AnyString::kTypeID:
        return "AnyString";
    case AnyStringSet::kTypeID:
        return "AnyStringSet";
    default:
        return nullptr;
    }
}

// Decimal "%d" reading: blanks, a sign and digits. False when no number is
// there; values beyond 32 bits are held at the nearest end of the range.
bool ScanSint32(const char* text, int32_t& value)
{
    errno = 0;
    char* end = nullptr;
    const long long scanned = std::strtoll(text, &end, 10);
    if (end == text) {
        return false;
    }
    if (scanned < INT32_MIN) {
        value = INT32_MIN;
    } else if (scanned > INT32_MAX) {
        value = INT32_MAX;
    } else {
        value = static_cast<int32_t>(scanned);
    }
    return true;
}

// Makes an object through the class registry and asks it for a second
// interface; the first is let go again.
template <class T>
T* CreateThroughRegistry(uint32_t classId, uint32_t createIid, uint32_t wantedIid)
{
    cIYXCOM* const registry = YXCOM();
    if (!registry) {
        return nullptr;
    }
    cIYXUnknown* created = nullptr;
    if (!registry->GetClassObject(classId, createIid, reinterpret_cast<void**>(&created)) || !created) {
        return nullptr;
    }
    T* wanted = nullptr;
    const bool found = created->QueryInterface(wantedIid, reinterpret_cast<void**>(&wanted));
    created->Release();
    return found ? wanted : nullptr;
}

// The whole rest of the input. A database record says how much that is; a
// plain stream is read byte by byte until it runs dry.
bool ReadWholeInput(cIYXIStream& stream, std::vector<char>& buffer)
{
    cIYXPersistDBRecord* record = nullptr;
    if (stream.QueryInterface(kIID_cIYXPersistDBRecord, reinterpret_cast<void**>(&record))) {
        const uint32_t size = record->GetSize();
        const uint32_t position = record->GetPosition();
        record->Release();
        buffer.resize(position <= size ? size - position : 0);
        return buffer.empty() || stream.GetVoid(buffer.data(), static_cast<uint32_t>(buffer.size()));
    }
    buffer.reserve(kReadBufferStart);
    int8_t byte = 0;
    while (stream.GetSint8(byte)) {
        buffer.push_back(static_cast<char>(byte));
    }
    return true;
}

} // namespace

void YXFormatFloat32(float value, cIYXString& out)
{
    char text[kFloatTextSize] = {};
    JBFormatDouble(static_cast<double>(value), text, kFloatTextSize, kFloatFractionDigits);
    out.FromChar(text);
}

template <class K>
cYXPropertySetSerializerXmlT<K>::cYXPropertySetSerializerXmlT() = default;

template <class K>
cYXPropertySetSerializerXmlT<K>::~cYXPropertySetSerializerXmlT() = default;

// ---- Writing ---------------------------------------------------------------------------------

template <class K>
bool cYXPropertySetSerializerXmlT<K>::Write(cIYXOStream& stream, cIYXPropertySetT<K>& set, bool)
{
    const cJBAutoRefCount<cIYXXmlBufferWriter> buffer(
        CreateThroughRegistry<cIYXXmlBufferWriter>(kCLSID_cYXXmlBufferWriter, kIID_cIYXXmlBufferWriter,
                                                   kIID_cIYXXmlBufferWriter));
    if (!buffer) {
        return false;
    }
    buffer->Release();
    cIYXXmlWriter* rawWriter = nullptr;
    if (!buffer->QueryInterface(kIID_cIYXXmlWriter, reinterpret_cast<void**>(&rawWriter))) {
        return false;
    }
    const cJBAutoRefCount<cIYXXmlWriter> writer(rawWriter);
    rawWriter->Release();

    if (!writer->WriteDeclaration() || !writer->BeginElement(RootOf<K>())) {
        return false;
    }
    cJBString keyText;
    cJBString valueText;
    cJBString typeText;
    tKey key{};
    cIYXAny* value = nullptr;
    for (bool more = set.GetFirstProperty(&key, &value); more; more = set.GetNextProperty(&key, &value)) {
        const uint32_t typeId = value->GetTypeID();
        const char* const elementName = ElementNameOf(typeId);
        if (!elementName) {
            return false;
        }
        KeyToString(key, keyText);
        typeText.Sprintf("0x%08x", typeId);
        if (!writer->BeginElement(elementName) || !writer->WriteAttribute(kKeyAttribute, keyText.ToChar()) ||
            !writer->WriteAttribute(kTypeAttribute, typeText.ToChar())) {
            return false;
        }
        bool written = true;
        switch (typeId) {
        case AnyBoolean::kTypeID:
            written = writer->WriteText(static_cast<AnyBoolean*>(value)->mValue ? "true" : "false");
            break;
        case AnyUint32::kTypeID:
            valueText.Sprintf("%u", static_cast<AnyUint32*>(value)->mValue);
            written = writer->WriteText(valueText.ToChar());
            break;
        case AnySint32::kTypeID:
            valueText.Sprintf("%d", static_cast<AnySint32*>(value)->mValue);
            written = writer->WriteText(valueText.ToChar());
            break;
        case AnyFloat32::kTypeID:
            YXFormatFloat32(static_cast<AnyFloat32*>(value)->mValue, valueText);
            written = writer->WriteText(valueText.ToChar());
            break;
        case AnyString::kTypeID:
            written = writer->WriteText(static_cast<AnyString*>(value)->Text());
            break;
        case AnyStringSet::kTypeID:
            for (const ibasic_string& member : static_cast<AnyStringSet*>(value)->mValue) {
                written = written && writer->BeginElement(kMemberElement) && writer->WriteText(member.c_str()) &&
                          writer->EndElement(kMemberElement);
            }
            break;
        default:
            break;
        }
        if (!written || !writer->EndElement(elementName)) {
            return false;
        }
    }
    if (!writer->EndElement(RootOf<K>())) {
        return false;
    }
    if (!stream.SetVoid(buffer->GetText(), buffer->GetLength())) {
        return false;
    }
    YXCutRecordAtPosition(stream);
    return true;
}

// ---- Reading ---------------------------------------------------------------------------------

template <class K>
bool cYXPropertySetSerializerXmlT<K>::Read(cIYXIStream& stream, cIYXPropertySetT<K>& set)
{
    mState = kExpectRoot;
    mHasStringSet = false;
    mSet = &set;
    const cJBAutoRefCount<cIYXExpatXmlParser> parser(CreateThroughRegistry<cIYXExpatXmlParser>(
        kCLSID_cYXExpatXmlParser, kIID_cIYXExpatXmlParser, kIID_cIYXExpatXmlParser));
    if (!parser) {
        mSet = nullptr;
        return false;
    }
    parser->Release();
    bool parsed = false;
    std::vector<char> input;
    if (parser->SetContentHandler(this) && ReadWholeInput(stream, input) && !input.empty() &&
        input.size() <= static_cast<size_t>(INT32_MAX)) {
        parsed = parser->Parse(input.data(), static_cast<int32_t>(input.size()), true);
    }
    // The parser must not keep this serializer alive past the read.
    parser->SetContentHandler(nullptr);
    mSet = nullptr;
    return parsed;
}

template <class K>
AnyStringSet* cYXPropertySetSerializerXmlT<K>::CurrentStringSet()
{
    if (!mHasStringSet || !mSet) {
        return nullptr;
    }
    tKey key{};
    StringToKey(mKeyText, key);
    cIYXAny* const stored = mSet->GetPropertyValue(key);
    if (!stored || stored->GetTypeID() != AnyStringSet::kTypeID) {
        return nullptr;
    }
    return static_cast<AnyStringSet*>(stored);
}

template <class K>
bool cYXPropertySetSerializerXmlT<K>::HandleStartElement(const char* name, const char** attributes,
                                                         uint32_t entryCount, uint32_t)
{
    switch (mState) {
    case kExpectRoot:
        if (SameName(name, RootOf<K>())) {
            mState = kInRoot;
        }
        return true;
    case kInRoot: {
        // Whatever the element is called, the type attribute decides.
        mKeyText.FromChar("");
        mTypeId = 0;
        mHasStringSet = false;
        for (uint32_t index = 0; index + 1 < entryCount && attributes[index]; index += 2) {
            if (SameName(attributes[index], kKeyAttribute)) {
                mKeyText.FromChar(attributes[index + 1]);
            } else if (SameName(attributes[index], kTypeAttribute)) {
                mTypeId = JBParseHex(attributes[index + 1]);
            }
        }
        if (mKeyText.IsEmpty() || mTypeId == 0 || !mSet) {
            return true;
        }
        mText.FromChar("");
        mState = kInProperty;
        if (mTypeId == AnyStringSet::kTypeID) {
            tKey key{};
            StringToKey(mKeyText, key);
            // Storing an empty set empties one already stored under the key.
            mHasStringSet = mSet->SetProperty(key, AnyStringSet());
        }
        return true;
    }
    case kInProperty:
        if (mHasStringSet && SameName(name, kMemberElement)) {
            mText.FromChar("");
            mState = kInMember;
        }
        return true;
    default:
        return true;
    }
}

template <class K>
bool cYXPropertySetSerializerXmlT<K>::HandleEndElement(const char* name)
{
    switch (mState) {
    case kInRoot:
        mState = kExpectRoot;
        return true;
    case kInProperty:
        mState = kInRoot;
        StoreProperty();
        return true;
    case kInMember:
        mState = kInProperty;
        if (SameName(name, kMemberElement)) {
            if (AnyStringSet* const members = CurrentStringSet()) {
                members->mValue.emplace(mText.Data(), mText.Strlen());
            }
        }
        return true;
    default:
        return true;
    }
}

template <class K>
void cYXPropertySetSerializerXmlT<K>::StoreProperty()
{
    if (!mSet) {
        return;
    }
    mText.Trim();
    tKey key{};
    StringToKey(mKeyText, key);
    const char* const text = mText.ToChar();
    switch (mTypeId) {
    case AnyBoolean::kTypeID:
        mSet->SetProperty(key, AnyBoolean(mText.IsEqual("true", false)));
        break;
    case AnyUint32::kTypeID:
        mSet->SetProperty(key, AnyUint32(JBStrToUint32(text)));
        break;
    case AnySint32::kTypeID: {
        int32_t value = 0;
        if (ScanSint32(text, value)) {
            mSet->SetProperty(key, AnySint32(value));
        }
        break;
    }
    case AnyFloat32::kTypeID:
        mSet->SetProperty(key, AnyFloat32(static_cast<float>(JBAtof(text))));
        break;
    case AnyString::kTypeID:
        mSet->SetProperty(key, AnyString(mText));
        break;
    case AnyStringSet::kTypeID:
        mHasStringSet = false;
        break;
    default:
        break;
    }
}

template <class K>
bool cYXPropertySetSerializerXmlT<K>::HandleCharData(const char* text, uint32_t length)
{
    if (mState == kInProperty || mState == kInMember) {
        mText.Append(text, length);
    }
    return true;
}

template <class K>
bool cYXPropertySetSerializerXmlT<K>::HandleStartCdataSection()
{
    return true;
}

template <class K>
bool cYXPropertySetSerializerXmlT<K>::HandleEndCdataSection()
{
    return true;
}

template <class K>
bool cYXPropertySetSerializerXmlT<K>::HandleStartNamespaceDecl(const char*, const char*)
{
    return true;
}

template <class K>
bool cYXPropertySetSerializerXmlT<K>::HandleEndNamespaceDecl(const char*)
{
    return true;
}

template <class K>
bool cYXPropertySetSerializerXmlT<K>::HandleInternalEntityReference(const char*, const char*)
{
    return true;
}

template <class K>
bool cYXPropertySetSerializerXmlT<K>::HandleNotationDecl(const char*, const char*, const char*, const char*)
{
    return true;
}

// ---- Keys --------------------------------------------------------------------------------------

template <>
void cYXPropertySetSerializerXmlT<cKeyUint32TraitsT>::KeyToString(uint32_t key, cIYXString& out)
{
    out.Sprintf("0x%08x", key);
}

template <>
void cYXPropertySetSerializerXmlT<cKeyUint32TraitsT>::StringToKey(const cJBString& text, uint32_t& key)
{
    key = JBParseHex(text.ToChar());
}

template <>
void cYXPropertySetSerializerXmlT<cKeyStringTraitsT>::KeyToString(const ibasic_string& key, cIYXString& out)
{
    out.FromChar(key.c_str());
}

template <>
void cYXPropertySetSerializerXmlT<cKeyStringTraitsT>::StringToKey(const cJBString& text, ibasic_string& key)
{
    key.assign(text.Data(), text.Strlen());
}

template class cYXPropertySetSerializerXmlT<cKeyUint32TraitsT>;
template class cYXPropertySetSerializerXmlT<cKeyStringTraitsT>;
