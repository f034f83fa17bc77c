#include "QVCommon/QVPersist/QVStringSet.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "YXFrame/Dranny/Base/JBCodePage.h"
#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Base/JBTextStream.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetXml.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr int32_t kThaiCode = 18;
const char kPlaceholderText[] = "Quillmoor: Needs Text";

// ---- Reading a stored body ---------------------------------------------------------------------------

// A cursor over the body that never reads past its end.
class cStringSetCursor {
public:
    cStringSetCursor(const uint8_t* data, uint32_t size) : mData(data), mSize(data ? size : 0) {}

    bool AtEnd() const { return mPosition >= mSize; }
    bool Byte(uint8_t& out)
    {
        if (AtEnd()) {
            return false;
        }
        out = mData[mPosition++];
        return true;
    }
    bool Int16(int16_t& out)
    {
        if (mSize - mPosition < 2 || AtEnd()) {
            mPosition = mSize;
            return false;
        }
        out = int16_t(uint16_t(mData[mPosition] | (mData[mPosition + 1] << 8)));
        mPosition += 2;
        return true;
    }
    bool Skip(uint32_t count)
    {
        if (mSize - mPosition < count) {
            mPosition = mSize;
            return false;
        }
        mPosition += count;
        return true;
    }
    // Up to the terminator or the end, whichever comes first.
    std::string Terminated()
    {
        const uint32_t start = mPosition;
        while (mPosition < mSize && mData[mPosition] != 0) {
            ++mPosition;
        }
        std::string text(reinterpret_cast<const char*>(mData) + start, mPosition - start);
        if (mPosition < mSize) {
            ++mPosition;
        }
        return text;
    }
    // A byte count of seven bits per byte, then the bytes; cut at the end.
    std::string Counted7Bit()
    {
        uint32_t length = 0;
        for (uint32_t shift = 0; shift < 35; shift += 7) {
            uint8_t byte = 0;
            if (!Byte(byte)) {
                return std::string();
            }
            length |= uint32_t(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) {
                break;
            }
        }
        return Bytes(length);
    }
    std::string CountedByte()
    {
        uint8_t length = 0;
        return Byte(length) ? Bytes(length) : std::string();
    }

private:
    std::string Bytes(uint32_t length)
    {
        const uint32_t available = mSize - mPosition < length ? mSize - mPosition : length;
        std::string text(reinterpret_cast<const char*>(mData) + mPosition, available);
        mPosition += available;
        return text;
    }

    const uint8_t* mData;
    uint32_t mSize;
    uint32_t mPosition = 0;
};

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t found = text.find(from); found != std::string::npos; found = text.find(from, found + to.size())) {
        text.replace(found, from.size(), to);
    }
}

// A value as a language's list keeps it.
std::string PreparedValue(std::string text, int16_t format, int32_t code)
{
    const bool lengthPrefixed = format != kQVStringFormatLanguages && format != kQVStringFormatDescribed &&
                                format != kQVStringFormatPlain && format != kQVStringFormatBlocks;
    if (lengthPrefixed) {
        std::replace(text.begin(), text.end(), '\xa1', 'o');
        std::replace(text.begin(), text.end(), '\xd5', '\'');
    } else if (!JBIsValidUTF8(text.data(), uint32_t(text.size()))) {
        cJBString converted;
        JBConvertToUTF8(cJBString(text.data(), uint32_t(text.size())), JBGetSystemCodePage(), converted);
        text.assign(converted.Data(), converted.Strlen());
    }
    // "\r\n" shrinks to "\r"; a "\r\r\n" then gives "\r\r", never a new pair.
    for (size_t found = text.find("\r\n"); found != std::string::npos; found = text.find("\r\n", found)) {
        text.erase(found + 1, 1);
    }
    if (code == kThaiCode && (format == kQVStringFormatLanguages || format == kQVStringFormatBlocks)) {
        ReplaceAll(text, "\xe2\x80\xa2", "\xe2\x80\x8b");
    }
    return text;
}

enum class eStringPart { kValues, kDescriptions };

bool ReadStringSetPart(const uint8_t* body, uint32_t size, int32_t code, eStringPart part,
                       std::vector<std::string>& out)
{
    out.clear();
    cStringSetCursor cursor(body, size);
    int16_t format = 0;
    if (!cursor.Int16(format)) {
        return false;
    }
    const bool values = part == eStringPart::kValues;
    int16_t count = 0;
    switch (format) {
    case kQVStringFormatLanguages:
        cursor.Int16(count);
        for (int32_t entry = 0; entry < count && !cursor.AtEnd(); ++entry) {
            uint8_t language = 0;
            cursor.Byte(language);
            const std::string value = cursor.Terminated();
            const std::string description = cursor.Terminated();
            if (int32_t(language) - 1 == code) {
                out.push_back(values ? PreparedValue(value, format, code) : description);
            }
        }
        return true;
    case kQVStringFormatDescribed:
    case kQVStringFormatPlain:
        if (code != 0) {
            return false;
        }
        if (!values && format == kQVStringFormatPlain) {
            return true;
        }
        cursor.Int16(count);
        for (int32_t entry = 0; entry < count && !cursor.AtEnd(); ++entry) {
            const std::string value = cursor.Terminated();
            const std::string description = format == kQVStringFormatDescribed ? cursor.Terminated() : "";
            out.push_back(values ? PreparedValue(value, format, code) : description);
        }
        return true;
    case kQVStringFormatBlocks: {
        int16_t blocks = 0;
        cursor.Int16(blocks);
        for (int32_t block = 0; block < blocks && !cursor.AtEnd(); ++block) {
            uint8_t language = 0;
            int16_t entries = 0;
            cursor.Byte(language);
            cursor.Int16(entries);
            const bool wanted = int32_t(language) == code;
            for (int32_t entry = 0; entry < entries && !cursor.AtEnd(); ++entry) {
                cursor.Skip(2);
                const std::string value = cursor.Counted7Bit();
                const std::string description = cursor.Counted7Bit();
                if (wanted) {
                    out.push_back(values ? PreparedValue(value, format, code) : description);
                }
            }
            if (wanted) {
                break;
            }
        }
        return true;
    }
    default: {
        if (code != 0) {
            return false;
        }
        if (!values) {
            return true;
        }
        // The format word's two bytes, big-endian, are the count.
        const uint16_t stored = uint16_t(format);
        const uint32_t strings = uint32_t((stored & 0xff) << 8) | (stored >> 8);
        for (uint32_t entry = 0; entry < strings && !cursor.AtEnd(); ++entry) {
            out.push_back(PreparedValue(cursor.CountedByte(), format, code));
        }
        return true;
    }
    }
}

int32_t LanguageCode(int32_t language)
{
    return language == kQVCurrentLanguage ? QVStringSetCurrentLanguage() : language;
}

const cJBString& SharedEmptyString()
{
    static const cJBString empty;
    return empty;
}

// The layout ends every string at a zero byte, so a string read from a
// layout that counts its bytes ends at its first NUL when written: the rest
// would be taken for the next field and shift every entry after it.
void WriteTerminated(cIYXOStream& stream, const cJBString& text)
{
    stream.SetVoid(text.Data(), uint32_t(std::strlen(text.ToChar())));
    stream.SetUint8(0);
}

const char kLocalizationFile[] = "Localization.xml";
const char kLocalizationTagProperty[] = "LocalizationTag";
const char kDefaultLocalizationTag[] = "Pelkin";
constexpr int64_t kLocalizationTagSeconds = 60;

struct cLocalizationTag {
    std::string text = kDefaultLocalizationTag;
    bool read = false;
    int64_t readAt = 0;
};

cLocalizationTag& LocalizationTag()
{
    static cLocalizationTag tag;
    return tag;
}

template <class T>
cJBAutoRefCount<T> SetQuery(cIYXUnknown* object, uint32_t iid)
{
    T* answer = nullptr;
    if (!object || !object->QueryInterface(iid, reinterpret_cast<void**>(&answer))) {
        return cJBAutoRefCount<T>();
    }
    const cJBAutoRefCount<T> held(answer);
    answer->Release();
    return held;
}

} // namespace

bool QVReadStringSetValues(const uint8_t* body, uint32_t size, int32_t code, std::vector<std::string>& out)
{
    return ReadStringSetPart(body, size, code, eStringPart::kValues, out);
}

bool QVReadStringSetDescriptions(const uint8_t* body, uint32_t size, int32_t code, std::vector<std::string>& out)
{
    return ReadStringSetPart(body, size, code, eStringPart::kDescriptions, out);
}

int32_t QVStringSetCurrentLanguage()
{
    static const int32_t code = [] {
        cIYXLanguageManager* const manager = JBLanguageManager();
        const uint32_t id = manager ? manager->GetCurrentLanguage() : 0;
        return id == 0 || id == 255 ? 0 : int32_t(id) - 1;
    }();
    return code;
}

// ---- The resource face -----------------------------------------------------------------------------

cYXPersistResourceKey cQVStringSet::cResourceFace::GetKey()
{
    return mOwner.mKey;
}

bool cQVStringSet::cResourceFace::SetKey(const cYXPersistResourceKey& key)
{
    mOwner.mKey = key;
    return true;
}

uint32_t cQVStringSet::cResourceFace::GetType()
{
    return mOwner.mKey.mType;
}

uint32_t cQVStringSet::cResourceFace::GetGroup()
{
    return mOwner.mKey.mGroup;
}

uint32_t cQVStringSet::cResourceFace::GetInstance()
{
    return mOwner.mKey.mInstance;
}

bool cQVStringSet::cResourceFace::SetType(uint32_t type)
{
    mOwner.mKey.mType = type;
    return true;
}

bool cQVStringSet::cResourceFace::SetGroup(uint32_t group)
{
    mOwner.mKey.mGroup = group;
    return true;
}

bool cQVStringSet::cResourceFace::SetInstance(uint32_t instance)
{
    mOwner.mKey.mInstance = instance;
    return true;
}

uint32_t cQVStringSet::cResourceFace::GetRefCount()
{
    return mOwner.RefCount();
}

// ---- The set ------------------------------------------------------------------------------------------

cQVStringSet::cQVStringSet() : mResourceFace(*this) {}

cQVStringSet::~cQVStringSet() = default;

void* cQVStringSet::FindInterface(uint32_t iid)
{
    if (iid == kIID_cIYXPersistResource) {
        return static_cast<cIYXPersistResource*>(&mResourceFace);
    }
    return cJBUnknownT::FindInterface(iid);
}

cIYXPersistResource* cQVStringSet::AsPersistResource()
{
    return &mResourceFace;
}

cYXPersistResourceKey cQVStringSet::GetKey()
{
    return mKey;
}

uint32_t cQVStringSet::GetGroup()
{
    return mKey.mGroup;
}

bool cQVStringSet::ReadStoredBody(std::vector<uint8_t>& body)
{
    // A set never bound to a file has nothing to read.
    if (mKey.mGroup == 0) {
        return false;
    }
    const cJBAutoRefCount<cQVObjectFileRef> file(new cQVObjectFileRef());
    cIQVPersistDBRecord* record = nullptr;
    bool found = file->OpenGroup(mKey.mGroup, 4) == kQVObjectFileOK &&
                 file->OpenRecord(mKey.mType, uint16_t(mKey.mInstance), &record);
    if (!found && mKey.mInstance >= 0x10000) {
        found = file->OpenRecordByKey(mKey, &record);
    }
    if (!found) {
        return false;
    }
    const cJBAutoRefCount<cIQVPersistDBRecord> held(record);
    record->Release();
    if (!held->GetName(&mName)) {
        mName.FromChar("");
    }
    const uint8_t* const data = held->GetData();
    body.assign(data, data + held->GetDataSize());
    return true;
}

cQVStringSet::tStrings* cQVStringSet::Values(int32_t language)
{
    const int32_t code = LanguageCode(language);
    const auto found = mValues.find(code);
    if (found != mValues.end()) {
        return &found->second;
    }
    if (code < 0 || code >= kStringLanguageCount) {
        return nullptr;
    }
    std::vector<uint8_t> body;
    std::vector<std::string> strings;
    if (!ReadStoredBody(body) || !QVReadStringSetValues(body.data(), uint32_t(body.size()), code, strings)) {
        return nullptr;
    }
    tStrings& list = mValues[code];
    for (const std::string& text : strings) {
        list.emplace_back(text);
    }
    return &list;
}

cQVStringSet::tStrings* cQVStringSet::Descriptions()
{
    const auto found = mDescriptions.find(0);
    if (found != mDescriptions.end()) {
        return &found->second;
    }
    std::vector<uint8_t> body;
    std::vector<std::string> strings;
    if (!ReadStoredBody(body) || !QVReadStringSetDescriptions(body.data(), uint32_t(body.size()), 0, strings)) {
        return nullptr;
    }
    tStrings& list = mDescriptions[0];
    for (const std::string& text : strings) {
        list.emplace_back(text);
    }
    return &list;
}

void cQVStringSet::LoadAllLanguages()
{
    for (int32_t code = 0; code < kStringLanguageCount; ++code) {
        Values(code);
    }
}

int32_t cQVStringSet::GetStringCount(int32_t language)
{
    if (const tStrings* const list = Values(language)) {
        return int32_t(list->size());
    }
    const tStrings* const english = Values(0);
    return english ? int32_t(english->size()) : 0;
}

const cJBString* cQVStringSet::FindString(int32_t index, int32_t language)
{
    const int32_t code = LanguageCode(language);
    const int32_t tries[] = {code, 0};
    for (size_t attempt = 0; attempt < (code == 0 ? 1u : 2u); ++attempt) {
        const tStrings* const list = Values(tries[attempt]);
        if (!list || index < 1 || size_t(index) > list->size()) {
            continue;
        }
        const cJBString& text = (*list)[size_t(index) - 1];
        // An empty translation falls back to English.
        if (attempt == 0 && tries[attempt] != 0 && text.IsEmpty()) {
            continue;
        }
        return &text;
    }
    return nullptr;
}

bool cQVStringSet::GetString(cIYXString* out, int32_t index, int32_t language)
{
    const cJBString* const text = FindString(index, language);
    if (!text || !out) {
        return text != nullptr;
    }
    out->Copy(*text);
    if (mDecorate && language == kQVCurrentLanguage) {
        cJBString decorated;
        decorated.Sprintf("%s(%s:%d:%d)", text->ToChar(), mSourceLabel.ToChar(), int(GetID()), int(index));
        out->Copy(decorated);
    }
    return true;
}

bool cQVStringSet::GetStringExact(cIYXString* out, int32_t index, int32_t language)
{
    const tStrings* const list = Values(language);
    if (!list || index < 1 || size_t(index) > list->size()) {
        return false;
    }
    if (out) {
        out->Copy((*list)[size_t(index) - 1]);
    }
    return true;
}

const cIYXString& cQVStringSet::GetStringRef(int32_t index, int32_t language)
{
    const cJBString* const text = FindString(index, language);
    return text ? *text : SharedEmptyString();
}

void cQVStringSet::ApplyPlaceholder(int32_t index)
{
    const int16_t id = GetID();
    const bool needsText = mKey.mType == kQVTreeTableStringType || mKey.mType == kQVCatalogStringType ||
                           id == 128 || id == 129 || id == 147 || id == 152 || id == 301 || id == 302;
    if (needsText) {
        SetDescription(cJBString(kPlaceholderText), index);
    }
}

void cQVStringSet::SetString(const cIYXString& text, int32_t index, int32_t language)
{
    if (index <= 0) {
        return;
    }
    const int32_t code = LanguageCode(language);
    if (code < 0 || code >= kStringLanguageCount) {
        return;
    }
    tStrings* list = Values(code);
    if (!list || list->empty()) {
        const tStrings* const english = code == 0 ? nullptr : Values(0);
        tStrings copy = english ? *english : tStrings();
        list = &(mValues[code] = std::move(copy));
    }
    if (list->size() >= size_t(index)) {
        (*list)[size_t(index) - 1] = cJBString(text);
        return;
    }
    list->resize(size_t(index) - 1);
    list->emplace_back(text);
    ApplyPlaceholder(index);
}

void cQVStringSet::CopyStringFrom(cIQVStringSet* other, int32_t sourceIndex, int32_t targetIndex)
{
    if (!other) {
        return;
    }
    for (int32_t code = 0; code < kStringLanguageCount; ++code) {
        cJBString text;
        if (other->GetStringExact(&text, sourceIndex, code)) {
            SetString(text, targetIndex, code);
        }
    }
}

void cQVStringSet::InsertString(const cIYXString& text, int32_t index)
{
    if (index <= 0) {
        return;
    }
    LoadAllLanguages();
    tStrings& english = mValues[0];
    if (english.size() < size_t(index) - 1) {
        english.resize(size_t(index) - 1);
    }
    english.insert(english.begin() + (index - 1), cJBString(text));
    for (auto& language : mValues) {
        if (language.first == 0) {
            continue;
        }
        tStrings& list = language.second;
        while (list.size() < size_t(index) - 1) {
            list.push_back(english[list.size()]);
        }
        list.insert(list.begin() + (index - 1), cJBString(text));
    }
    if (tStrings* const descriptions = Descriptions()) {
        if (descriptions->size() < size_t(index) - 1) {
            descriptions->resize(size_t(index) - 1);
        }
        descriptions->insert(descriptions->begin() + (index - 1), cJBString());
    }
    ApplyPlaceholder(index);
}

int32_t cQVStringSet::AppendString(const cIYXString& text, int32_t language)
{
    const int32_t count = GetStringCount(0);
    SetString(text, count + 1, language);
    return count + 1;
}

int32_t cQVStringSet::AppendStringFrom(cIQVStringSet* other, int32_t index)
{
    if (index <= 0) {
        return 0;
    }
    const int32_t count = GetStringCount(0);
    CopyStringFrom(other, index, count + 1);
    return count + 1;
}

void cQVStringSet::DeleteString(int32_t index)
{
    if (index <= 0) {
        return;
    }
    LoadAllLanguages();
    for (auto& language : mValues) {
        if (language.second.size() >= size_t(index)) {
            language.second.erase(language.second.begin() + (index - 1));
        }
    }
    if (tStrings* const descriptions = Descriptions()) {
        if (descriptions->size() >= size_t(index)) {
            descriptions->erase(descriptions->begin() + (index - 1));
        }
    }
}

bool cQVStringSet::GetDescription(cIYXString* out, int32_t index)
{
    const tStrings* const descriptions = Descriptions();
    if (!descriptions || index < 1 || size_t(index) > descriptions->size()) {
        return false;
    }
    if (out) {
        out->Copy((*descriptions)[size_t(index) - 1]);
    }
    return true;
}

void cQVStringSet::SetDescription(const cIYXString& text, int32_t index)
{
    if (index < 1) {
        return;
    }
    tStrings* descriptions = Descriptions();
    if (!descriptions) {
        descriptions = &mDescriptions[0];
    }
    if (descriptions->size() < size_t(index)) {
        descriptions->resize(size_t(index));
    }
    (*descriptions)[size_t(index) - 1] = cJBString(text);
}

void cQVStringSet::SetKeyFromFileRef(cIQVObjectFileRef* fileRef, int16_t id, uint32_t type)
{
    SetKey(cYXPersistResourceKey(type, fileRef ? fileRef->GetGroup() : 0, uint16_t(id), 0));
}

void cQVStringSet::SetKey(const cYXPersistResourceKey& key)
{
    cYXPersistResourceKey stored = key;
    if (stored.mType == 0) {
        stored.mType = kQVStringSetType;
    }
    if (!(stored == mKey)) {
        Unload();
    }
    mKey = stored;
}

int32_t cQVStringSet::Load(cIQVObjectFileRef* fileRef, int16_t id)
{
    SetKeyFromFileRef(fileRef, id, mKey.mType);
    return LoadNow();
}

int32_t cQVStringSet::SaveAs(cIQVObjectFileRef* fileRef, int16_t id)
{
    SetKeyFromFileRef(fileRef, id, mKey.mType);
    return Save();
}

int32_t cQVStringSet::LoadNow()
{
    return 0;
}

void cQVStringSet::LoadAll()
{
    const cJBString name(mName);
    LoadAllLanguages();
    Descriptions();
    mName = name;
}

bool cQVStringSet::WriteRecord(cIYXOStream& stream)
{
    uint8_t field[kStringSetNameSize] = {};
    std::memcpy(field, mName.Data(), std::min<uint32_t>(mName.Strlen(), kStringSetNameSize));
    stream.SetVoid(field, kStringSetNameSize);
    size_t total = 0;
    for (const auto& language : mValues) {
        total += language.second.size();
    }
    stream.SetSint16(kQVStringFormatLanguages);
    stream.SetSint16(int16_t(total));
    const auto englishDescriptions = mDescriptions.find(0);
    for (const auto& language : mValues) {
        const auto own = mDescriptions.find(language.first);
        const tStrings* const descriptions = own != mDescriptions.end() ? &own->second
                                             : englishDescriptions != mDescriptions.end() ? &englishDescriptions->second
                                                                                           : nullptr;
        for (size_t index = 0; index < language.second.size(); ++index) {
            const cJBString& value = language.second[index];
            stream.SetUint8(uint8_t(language.first + 1));
            WriteTerminated(stream, value);
            WriteTerminated(stream, descriptions && index < descriptions->size() ? (*descriptions)[index]
                                                                                 : SharedEmptyString());
        }
    }
    return !stream.HasError();
}

int32_t cQVStringSet::Save()
{
    LoadAll();
    cIQVPersistSystem* const system = QVPersistSystem();
    cIYXPersistDBSegment* segment = nullptr;
    if (!system || !system->GetBestGroupSegmentForKey(mKey, kIID_cIYXPersistDBSegment,
                                                      reinterpret_cast<void**>(&segment))) {
        return kQVObjectFileNoSegment;
    }
    segment->Release();
    // The body alone; the object file puts the name field in front.
    const cJBAutoRefCount<cQVPersistDBRecord> body(new cQVPersistDBRecord());
    const cJBAutoRefCount<cQVPersistDBRecord> whole(new cQVPersistDBRecord());
    WriteRecord(*whole->AsOStream());
    body->Write(whole->GetData() + kStringSetNameSize, whole->GetDataSize() - kStringSetNameSize);
    const cJBAutoRefCount<cQVObjectFileRef> file(new cQVObjectFileRef());
    file->OpenGroup(mKey.mGroup, 0);
    const int8_t result = file->WriteRecord(body, mKey.mType, uint16_t(mKey.mInstance), mName.ToChar(), 1);
    file->Close(false);
    return result;
}

bool cQVStringSet::GetName(cIYXString* out)
{
    Values(0);
    if (out) {
        out->Copy(mName);
    }
    return true;
}

void cQVStringSet::SetName(const cIYXString& name)
{
    LoadAllLanguages();
    mName = cJBString(name);
}

int16_t cQVStringSet::GetID()
{
    return int16_t(uint16_t(mKey.mInstance));
}

void cQVStringSet::SetID(int16_t id)
{
    mKey.mInstance = (mKey.mInstance & 0xffff0000) | uint16_t(id);
}

bool cQVStringSet::CanSave()
{
    cIQVPersistSystem* const system = QVPersistSystem();
    cIYXPersistDBSegment* segment = nullptr;
    if (!system || !system->GetBestGroupSegmentForKey(mKey, kIID_cIYXPersistDBSegment,
                                                      reinterpret_cast<void**>(&segment))) {
        return false;
    }
    const bool writable = system->IsSegmentWritable(segment);
    segment->Release();
    return writable;
}

void cQVStringSet::ResetSortOrder()
{
    const int32_t count = GetStringCount(0);
    mSortOrder.clear();
    for (int32_t index = 0; index <= count; ++index) {
        mSortOrder.push_back(uint32_t(index));
    }
}

void cQVStringSet::Sort()
{
    ResetSortOrder();
    const size_t count = mSortOrder.size();
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t position = 1; position + 1 < count; ++position) {
            cJBString first;
            cJBString second;
            GetString(&first, int32_t(mSortOrder[position]), kQVCurrentLanguage);
            GetString(&second, int32_t(mSortOrder[position + 1]), kQVCurrentLanguage);
            if (std::strcmp(first.ToChar(), second.ToChar()) > 0) {
                std::swap(mSortOrder[position], mSortOrder[position + 1]);
                swapped = true;
            }
        }
    }
}

int32_t cQVStringSet::GetSortedIndex(int32_t position)
{
    if (position < 0 || size_t(position) >= mSortOrder.size()) {
        ResetSortOrder();
        return position;
    }
    return int32_t(mSortOrder[size_t(position)]);
}

void cQVStringSet::Unload()
{
    mValues.clear();
    mDescriptions.clear();
}

void cQVStringSet::SetDebugDecoration(bool on)
{
    mDecorate = on;
    if (!on) {
        return;
    }
    // The label is the file name of the segment that holds the set.
    cIQVPersistSystem* const system = QVPersistSystem();
    cIYXPersistDBSegment* segment = nullptr;
    if (!system || !system->GetResourceManager()->FindDBSegment(mKey, &segment)) {
        return;
    }
    cJBString path;
    system->GetSegmentPath(segment, path);
    segment->Release();
    std::string label(path.Data(), path.Strlen());
    while (!label.empty() && (label.back() == '/' || label.back() == '\\')) {
        label.pop_back();
    }
    const size_t separator = label.find_last_of("/\\");
    if (separator != std::string::npos) {
        label.erase(0, separator + 1);
    }
    label = label.substr(0, label.find('.'));
    mSourceLabel.FromChar(label.c_str());
}

bool cQVStringSet::GetDebugDecoration()
{
    return mDecorate;
}

void cQVStringSet::RefreshLocalizationTag()
{
    cLocalizationTag& tag = LocalizationTag();
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    if (tag.read && now - tag.readAt < kLocalizationTagSeconds && now >= tag.readAt) {
        return;
    }
    tag.read = true;
    tag.readAt = now;
    tag.text = kDefaultLocalizationTag;
    cJBString path;
    if (!QVGetDirectory(kQVDirDataConfig, path)) {
        return;
    }
    cJBFile::NormalizeDirectoryPath(path, '/');
    path.Append(kLocalizationFile);
    if (!cJBFile::Exists(path)) {
        return;
    }
    cJBIFStream stream(path, true);
    // Held by a reference of this frame: the serializer may count it.
    stream.AddRef();
    if (stream.HasError()) {
        return;
    }
    const cJBAutoRefCount<cYXPropertySetSerializerXmlT<cKeyStringTraitsT>> serializer(
        new cYXPropertySetSerializerXmlT<cKeyStringTraitsT>());
    cYXPropertySetString properties;
    properties.AddRef();
    AnyString value;
    if (serializer->Read(stream, properties) &&
        properties.GetProperty(ibasic_string(kLocalizationTagProperty), value)) {
        tag.text = value.Text();
    }
}

std::string QVStringSetLocalizationTag()
{
    return LocalizationTag().text;
}

void cQVStringSet::CopyFrom(cIYXUnknown* other)
{
    const cJBAutoRefCount<cIQVStringSet> source = SetQuery<cIQVStringSet>(other, kIID_cIQVStringSetAny);
    if (!source) {
        return;
    }
    cQVStringSet* const set = dynamic_cast<cQVStringSet*>(static_cast<cIQVStringSet*>(source));
    if (!set) {
        return;
    }
    set->LoadAll();
    mName = set->mName;
    mValues = set->mValues;
    mDescriptions = set->mDescriptions;
    mKey.mType = 0;
    mKey.mGroup = 0;
    mKey.mInstance = 0;
}
