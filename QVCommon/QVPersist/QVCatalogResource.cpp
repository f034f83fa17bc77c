#include "QVCommon/QVPersist/QVCatalogResource.h"

#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/JBLanguageManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <cstring>

namespace {

constexpr int32_t kNameEntry = 1;
constexpr int32_t kText2Entry = 2;
constexpr int32_t kText3Entry = 3;
constexpr uint32_t kEnglishLanguageID = 1;

bool HandOut(cJBString* text, cIYXString** out)
{
    if (!out || !text) {
        return false;
    }
    text->AddRef();
    *out = text;
    return true;
}

bool CopyOut(const cJBString* text, cIYXString* out)
{
    if (!out || !text) {
        return false;
    }
    out->Copy(*text);
    return true;
}

bool Assign(cJBString* text, const cIYXString* value)
{
    if (!text || !value) {
        return false;
    }
    text->Copy(*value);
    return true;
}

// The text from position up to its NUL or the end of the data; position
// moves past the NUL.
void CatalogText(const uint8_t* data, uint32_t size, uint32_t& position, cIYXString& out)
{
    const uint32_t start = position;
    const void* const end = std::memchr(data + start, 0, size - start);
    const uint32_t length = end ? uint32_t(static_cast<const uint8_t*>(end) - (data + start)) : size - start;
    out.FromChar(reinterpret_cast<const char*>(data + start), length);
    position = start + length + (end ? 1 : 0);
}

cJBAutoRefCount<cIQVPersistDBRecord> OpenCatalogRecord(cIQVObjectFileRef* object, int16_t id)
{
    cIQVPersistDBRecord* record = nullptr;
    if (!object || !object->OpenRecord(kQVCatalogTextRecordType, uint16_t(id), &record)) {
        return cJBAutoRefCount<cIQVPersistDBRecord>();
    }
    const cJBAutoRefCount<cIQVPersistDBRecord> held(record);
    record->Release();
    return held;
}

cJBAutoRefCount<cIQVStringSet> CatalogStrings(cIQVObjectFileRef* object, int16_t id)
{
    cIQVPersistSystem* const system = QVPersistSystem();
    cIQVStringSet* set = nullptr;
    const cYXPersistResourceKey key(kQVCatalogStringType, object ? object->GetGroup() : 0, uint16_t(id), 0);
    if (!system || !system->GetResource(key, kIID_cIQVStringSet, reinterpret_cast<void**>(&set), 0, 0)) {
        return cJBAutoRefCount<cIQVStringSet>();
    }
    const cJBAutoRefCount<cIQVStringSet> held(set);
    set->Release();
    return held;
}

} // namespace

cQVCatalogResource::cQVCatalogResource() : mName(new cJBString()), mText3(new cJBString()), mText2(new cJBString())
{
}

int32_t cQVCatalogResource::Load(cIQVObjectFileRef* object, int16_t id)
{
    mName->FromChar("");
    mText2->FromChar("");
    mText3->FromChar("");
    if (const cJBAutoRefCount<cIQVPersistDBRecord> record = OpenCatalogRecord(object, id)) {
        const uint8_t* const data = record->GetData();
        const uint32_t size = record->GetDataSize();
        uint32_t position = 0;
        if (size > 0) {
            CatalogText(data, size, position, *mText2);
        }
        if (position < size) {
            CatalogText(data, size, position, *mName);
        }
        return 0;
    }
    const cJBAutoRefCount<cIQVStringSet> set = CatalogStrings(object, id);
    if (!set) {
        return -1;
    }
    set->GetString(mName, kNameEntry, kQVCurrentLanguage);
    set->GetString(mText2, kText2Entry, kQVCurrentLanguage);
    set->GetString(mText3, kText3Entry, kQVCurrentLanguage);
    return 0;
}

int32_t cQVCatalogResource::Save(cIQVObjectFileRef* object, int16_t id)
{
    cJBAutoRefCount<cIQVStringSet> set = CatalogStrings(object, id);
    if (!set) {
        set = new cQVStringSet();
        set->SetKey(cYXPersistResourceKey(kQVCatalogStringType, object ? object->GetGroup() : 0, uint16_t(id), 0));
    }
    cJBString oldName;
    cJBString oldText2;
    cJBString oldText3;
    set->GetString(&oldName, kNameEntry, kQVCurrentLanguage);
    set->GetString(&oldText2, kText2Entry, kQVCurrentLanguage);
    set->GetString(&oldText3, kText3Entry, kQVCurrentLanguage);
    set->SetString(*mName, kNameEntry, kQVCurrentLanguage);
    set->SetString(*mText2, kText2Entry, kQVCurrentLanguage);
    set->SetString(*mText3, kText3Entry, kQVCurrentLanguage);
    // A change made in another language is English's text too.
    cIYXLanguageManager* const languages = JBLanguageManager();
    const uint32_t language = languages ? languages->GetCurrentLanguage() : kEnglishLanguageID;
    const bool changed = !oldName.IsEqual(*mName, true) || !oldText2.IsEqual(*mText2, true) ||
                         !oldText3.IsEqual(*mText3, true);
    if (language != kEnglishLanguageID && changed) {
        set->SetString(*mName, kNameEntry, 0);
        set->SetString(*mText2, kText2Entry, 0);
        set->SetString(*mText3, kText3Entry, 0);
    }
    const int32_t result = set->Save();
    if (result == 0) {
        if (const cJBAutoRefCount<cIQVPersistDBRecord> record = OpenCatalogRecord(object, id)) {
            object->DeleteRecord(record);
        }
    }
    return result;
}

bool cQVCatalogResource::GetName(cIYXString** out)
{
    return HandOut(mName, out);
}

bool cQVCatalogResource::GetText3(cIYXString** out)
{
    return HandOut(mText3, out);
}

bool cQVCatalogResource::GetText2(cIYXString** out)
{
    return HandOut(mText2, out);
}

bool cQVCatalogResource::CopyName(cIYXString* out)
{
    return CopyOut(mName, out);
}

bool cQVCatalogResource::CopyText3(cIYXString* out)
{
    return CopyOut(mText3, out);
}

bool cQVCatalogResource::CopyText2(cIYXString* out)
{
    return CopyOut(mText2, out);
}

bool cQVCatalogResource::SetName(cIYXString* text)
{
    return Assign(mName, text);
}

bool cQVCatalogResource::SetText3(cIYXString* text)
{
    return Assign(mText3, text);
}

bool cQVCatalogResource::SetText2(cIYXString* text)
{
    return Assign(mText2, text);
}
