#include "QVCommon/QVPersist/QVStringSetResources.h"

#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/JBStringResource.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

namespace {

cJBAutoRefCount<cQVStringSet> NewStringSetResource()
{
    return cJBAutoRefCount<cQVStringSet>(new cQVStringSet());
}

} // namespace

// ---- The string-set factory ----------------------------------------------------------------------------

bool cQVResourceFactoryStringSet::CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t, uint32_t)
{
    const cJBAutoRefCount<cQVStringSet> set = NewStringSetResource();
    set->AsPersistResource()->SetType(type);
    return set->QueryInterface(iid, out);
}

bool cQVResourceFactoryStringSet::CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out, uint32_t,
                                                 uint32_t)
{
    if (!record) {
        return false;
    }
    const cJBAutoRefCount<cQVStringSet> set = NewStringSetResource();
    set->SetKey(record->GetKey());
    return set->QueryInterface(iid, out);
}

bool cQVResourceFactoryStringSet::Read(cIYXPersistResource*, cIYXPersistDBRecord*)
{
    return false;
}

bool cQVResourceFactoryStringSet::Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record)
{
    const cJBAutoRefCount<cIQVStringSet> set =
        YXCOM_Interface<cIYXPersistResource, cIQVStringSet>(resource, kIID_cIQVStringSetAny);
    const cJBAutoRefCount<cIYXOStream> stream =
        YXCOM_Interface<cIYXPersistDBRecord, cIYXOStream>(record, kIID_cIYXOStream);
    cQVStringSet* const own = set ? dynamic_cast<cQVStringSet*>(static_cast<cIQVStringSet*>(set)) : nullptr;
    if (!own || !stream) {
        return false;
    }
    own->LoadAll();
    return own->WriteRecord(*stream);
}

// ---- The single-string factories -------------------------------------------------------------------------

bool cQVResourceFactorySingleString::CreateInstance(uint32_t, uint32_t, void**, uint32_t, uint32_t)
{
    return false;
}

bool cQVResourceFactorySingleString::CreateInstance(cIYXPersistDBRecord*, uint32_t, void**, uint32_t, uint32_t)
{
    return false;
}

bool cQVResourceFactorySingleString::Read(cIYXPersistResource*, cIYXPersistDBRecord*)
{
    return false;
}

bool cQVResourceFactorySingleString::Write(cIYXPersistResource*, cIYXPersistDBRecord*)
{
    return false;
}

bool cQVResourceFactorySingleString::GetResource(const cYXPersistResourceKey& key, uint32_t iid, void** out,
                                                 uint32_t language, uint32_t)
{
    const cYXPersistResourceKey setKey(kQVStringSetType, key.mGroup, key.mInstance >> 16, key.mInstanceHigh);
    cIYXPersistResourceManager* const manager = YXPersistResourceManager();
    cIQVStringSet* found = nullptr;
    if (!manager || !manager->GetResource(setKey, kIID_cIQVStringSet, reinterpret_cast<void**>(&found), 0, 0)) {
        return false;
    }
    const cJBAutoRefCount<cIQVStringSet> set(found);
    found->Release();
    const cJBAutoRefCount<cJBStringResource> text(new cJBStringResource());
    const int32_t index = int32_t(key.mInstance & 0xffff);
    const bool present = mDescriptions ? set->GetDescription(text, index)
                                       : set->GetString(text, index, int32_t(language) - 1);
    return present && text->QueryInterface(iid, out);
}

// ---- The animation table ---------------------------------------------------------------------------------

cQVAnimTable::cQVAnimTable() : mStringSet(new cQVStringSet()) {}

bool cQVAnimTable::CloneTable(cIQVAnimTable** out)
{
    if (!out) {
        return false;
    }
    cQVAnimTable* const clone = new cQVAnimTable();
    clone->mStringSet->CopyFrom(mStringSet);
    clone->AddRef();
    *out = clone;
    return true;
}

int32_t cQVAnimTable::LoadFromFileRef(cIQVObjectFileRef* fileRef, int16_t id)
{
    mLowerCased = false;
    return mStringSet->Load(fileRef, id);
}

int32_t cQVAnimTable::LoadFromGroup(uint32_t group, int16_t id)
{
    const cJBAutoRefCount<cQVObjectFileRef> file(new cQVObjectFileRef());
    const int8_t opened = file->OpenGroup(group, 4);
    if (opened != kQVObjectFileOK) {
        return opened;
    }
    return LoadFromFileRef(file, id);
}

uint32_t cQVAnimTable::GetGroup()
{
    return mStringSet->GetGroup();
}

int16_t cQVAnimTable::GetID()
{
    return mStringSet->GetID();
}

bool cQVAnimTable::GetAnimName(cIYXString* out, int32_t index)
{
    return mStringSet->GetString(out, index + 1, UsesCurrentLanguage() ? kQVCurrentLanguage : 0);
}

const cIYXString& cQVAnimTable::GetAnimNameRef(int32_t index)
{
    return mStringSet->GetStringRef(index + 1, UsesCurrentLanguage() ? kQVCurrentLanguage : 0);
}

bool cQVAnimTable::GetAnimDescription(cIYXString* out, int32_t index)
{
    return mStringSet->GetDescription(out, index + 1);
}

int32_t cQVAnimTable::GetAnimCount()
{
    return mStringSet->GetStringCount(0);
}

void cQVAnimTable::LowerCaseNames()
{
    if (mLowerCased) {
        return;
    }
    const int32_t count = mStringSet->GetStringCount(0);
    for (int32_t index = 1; index <= count; ++index) {
        cJBString name;
        mStringSet->GetString(&name, index, 0);
        std::string lowered(name.Data(), name.Strlen());
        for (char& byte : lowered) {
            if (byte >= 'A' && byte <= 'Z') {
                byte = char(byte - 'A' + 'a');
            }
        }
        mStringSet->SetString(cJBString(lowered), index, 0);
    }
    mLowerCased = true;
}

bool cQVAnimTable::IsLowerCased()
{
    return mLowerCased;
}

cIYXPersistResource* cQVAnimTable::AsPersistResource()
{
    return this;
}

bool cQVAnimTable::UsesCurrentLanguage()
{
    return false;
}

cYXPersistResourceKey cQVAnimTable::GetKey()
{
    return cYXPersistResourceKey(kCLSID_cQVAnimTable, GetGroup(), GetInstance(), 0);
}

bool cQVAnimTable::SetKey(const cYXPersistResourceKey&)
{
    return false;
}

uint32_t cQVAnimTable::GetType()
{
    return kCLSID_cQVAnimTable;
}

uint32_t cQVAnimTable::GetInstance()
{
    return uint32_t(int32_t(GetID()));
}

bool cQVAnimTable::SetType(uint32_t)
{
    return false;
}

bool cQVAnimTable::SetGroup(uint32_t)
{
    return false;
}

bool cQVAnimTable::SetInstance(uint32_t)
{
    return false;
}

uint32_t cQVAnimTable::GetRefCount()
{
    return RefCount();
}
