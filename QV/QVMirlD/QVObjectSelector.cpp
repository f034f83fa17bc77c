#include "QV/QVMirlD/QVObjectSelector.h"

#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectFunctionTable.h"
#include "QV/QVMirlD/QVObjectTypeAttributes.h"
#include "QV/QVMirlD/QVTreeTable.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "QV/QVMirlD/QVFamilyServices.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVCatalogResource.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "QVCommon/QVPersist/QVStringSetResources.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

namespace {

cIQVObjectFolder* SelectorFolder()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    cIYXUnknown* const folder = globals ? globals->GetObjectFolder() : nullptr;
    cIQVObjectFolder* face = nullptr;
    if (!folder || !folder->QueryInterface(kIID_cIQVObjectFolder, reinterpret_cast<void**>(&face)) || !face) {
        return nullptr;
    }
    // The globals keep the folder alive.
    face->Release();
    return face;
}

// Sends the message with the selector in its first pointer word.
void SelectorNotify(uint32_t type, cIQVObjectSelector* selector)
{
    cIYXMessageServer2* const server = YXMessageServer2();
    void* made = nullptr;
    if (!server || !server->CreateMessage(kCLSID_cJBMessage2Standard, kIID_cIYXMessage2Standard, &made) || !made) {
        return;
    }
    const cJBAutoRefCount<cIYXMessage2Standard> message(static_cast<cIYXMessage2Standard*>(made));
    message->Release();
    message->SetType(type);
    message->SetVoid1(selector);
    server->MessageSend(message);
}

// Something a class registry makes, with the caller's one reference taken
// over by the counted pointer.
template <class T>
cJBAutoRefCount<T> SelectorMake(uint32_t classId, uint32_t iid)
{
    cJBAutoRefCount<T> result;
    cIYXCOM* const registry = YXCOM();
    T* made = nullptr;
    if (registry && registry->GetClassObject(classId, iid, reinterpret_cast<void**>(&made)) && made) {
        result = made;
        made->Release();
    }
    return result;
}

} // namespace

cQVObjectSelector::cQVObjectSelector() = default;

cQVObjectSelector::~cQVObjectSelector() = default;

int32_t cQVObjectSelector::DefinitionField(int32_t number)
{
    return mDefinition ? mDefinition->GetFieldValue(number) : 0;
}

void cQVObjectSelector::SetObjectDefinition(cIMarloObjectDefinition* definition)
{
    mDefinition = definition;
}

bool cQVObjectSelector::GetNameString(cIYXString& out)
{
    out = mName;
    return true;
}

void cQVObjectSelector::SetName(const char* name)
{
    mName = name ? name : "";
    if (mDefinition) {
        mDefinition->SetName(mName.ToChar());
    }
}

void cQVObjectSelector::SetNameString(const cIYXString& name)
{
    mName = name.ToChar();
}

bool cQVObjectSelector::IsSameGroup(cIQVObjectSelector* other)
{
    return other && other->GetGroup() == mGroup;
}

bool cQVObjectSelector::IsFileWritable()
{
    return mFileRef && mFileRef->IsWritable();
}

int32_t cQVObjectSelector::GetField99()
{
    return DefinitionField(99);
}

int32_t cQVObjectSelector::GetAgeCategory(cIQVObject* object)
{
    if (!object) {
        return 134;
    }
    const int32_t a = object->GetObjectData(186);
    const int32_t b = object->GetObjectData(58);
    const int32_t c = object->GetObjectData(200);
    switch (a) {
    case 0:
        if (c == 2) {
            return 414;
        }
        if (b > 50) {
            return 400;
        }
        if (b > 18) {
            return 134;
        }
        if (b > 15) {
            return 401;
        }
        if (b >= 3) {
            return 402;
        }
        return b == 2 ? 403 : 404;
    case 1:
        return b > 50 ? 410 : b > 18 ? 405 : 407;
    case 2:
        return b > 50 ? 411 : b > 18 ? 409 : 407;
    case 3:
        if (c == 1) {
            return 413;
        }
        return b > 50 ? 412 : b > 18 ? 406 : 408;
    default:
        return 134;
    }
}

void cQVObjectSelector::SetBehavior(cIQVBehavior* behavior)
{
    mBehavior = behavior;
}

void cQVObjectSelector::SetLanguage(cIMarloLanguage* language)
{
    mLanguage = language;
}

cIMarloObjectFunctionTable* cQVObjectSelector::GetFunctionTable()
{
    if (mFunctionTable) {
        return mFunctionTable;
    }
    cIQVPersistSystem* const resources = QVPersistSystem();
    cIQVObjectFileRef* const privateFile = mBehavior ? mBehavior->GetPrivateFile() : nullptr;
    if (!resources || !privateFile) {
        return nullptr;
    }
    const cYXPersistResourceKey key(kQVObjectFunctionTableType, privateFile->GetGroup(),
                                    static_cast<uint32_t>(static_cast<int32_t>(mInstance)), 0);
    cIMarloObjectFunctionTable* found = nullptr;
    if (resources->GetResource(key, kIID_cIMarloObjectFunctionTable, reinterpret_cast<void**>(&found), 0, 0) &&
        found) {
        SetFunctionTable(found);
        found->Release();
        return mFunctionTable;
    }
    // A kind without a function table gets an empty one. It is kept in
    // memory only: a lookup never writes into the kind's package.
    const cJBAutoRefCount<cIMarloObjectFunctionTable> empty =
        SelectorMake<cIMarloObjectFunctionTable>(kCLSID_cMarloObjectFunctionTable, kIID_cIMarloObjectFunctionTable);
    if (empty) {
        empty->InitFromDefinition(mDefinition);
    }
    SetFunctionTable(empty);
    return mFunctionTable;
}

void cQVObjectSelector::SetFunctionTable(cIMarloObjectFunctionTable* table)
{
    mFunctionTable = table;
}

void cQVObjectSelector::GetCatalogName(cIYXString& out)
{
    if (!mCatalogName.IsEmpty()) {
        out = mCatalogName;
        return;
    }
    out.FromChar("");
    if (mFileRef) {
        mFileRef->GetBaseName(out);
    }
}

void cQVObjectSelector::SetCatalogName(const cIYXString& name)
{
    mCatalogName = name.ToChar();
}

cIQVObjectSelector* cQVObjectSelector::UpdateLead()
{
    cIQVObjectFolder* const folder = SelectorFolder();
    mLead = folder ? folder->GetMultiTileLead(this) : nullptr;
    return mLead;
}

cIQVObjectSelector* cQVObjectSelector::GetLead()
{
    return mLead ? mLead : UpdateLead();
}

uint32_t cQVObjectSelector::GetGUID()
{
    return static_cast<uint32_t>(DefinitionField(202));
}

cIQVTreeTable* cQVObjectSelector::FetchTreeTable(int32_t group, int32_t id)
{
    cIQVMirlSystem* const system = QVSimulationSystem();
    cIQVTreeTable* table = nullptr;
    const cYXPersistResourceKey key(kQVTreeTableType, static_cast<uint32_t>(group), static_cast<uint32_t>(id), 0);
    if (!system || !system->GetBehaviorResource(key, kIID_cIQVTreeTable, reinterpret_cast<void**>(&table))) {
        return nullptr;
    }
    return table;
}

cIQVTreeTable* cQVObjectSelector::GetTreeTable(bool notify)
{
    if (mTreeTable) {
        return mTreeTable;
    }
    const int32_t id = GetTreeTableId();
    if (id < 1 || id > 65534) {
        return nullptr;
    }
    cIQVObjectFileRef* const privateFile = mBehavior ? mBehavior->GetPrivateFile() : nullptr;
    cIQVTreeTable* table = privateFile ? FetchTreeTable(static_cast<int32_t>(privateFile->GetGroup()), id) : nullptr;
    if (!table && mSemiGlobalGroup != 0) {
        table = FetchTreeTable(mSemiGlobalGroup, id);
    }
    if (!table) {
        return nullptr;
    }
    SetTreeTable(table);
    table->Release();
    if (notify) {
        SelectorNotify(kQVMsgTreeTableLoaded, this);
    }
    return mTreeTable;
}

void cQVObjectSelector::SetTreeTable(cIQVTreeTable* table)
{
    mTreeTable = table;
}

cIQVObjectSelector* cQVObjectSelector::GetSourceObject()
{
    cIQVObjectFolder* const folder = SelectorFolder();
    return folder && mDefinition ? folder->GetObjectByGUID(static_cast<uint32_t>(DefinitionField(203))) : nullptr;
}

int32_t cQVObjectSelector::GetBuildCategory(int32_t& out)
{
    out = 145;
    if (!mDefinition) {
        return -1;
    }
    const int32_t a = DefinitionField(69);
    const int32_t b = DefinitionField(74);
    if (a == 1) {
        switch (b) {
        case 8:
            return 7;
        case 32:
            return 10;
        case 256:
            out = 200;
            return 5;
        case 512:
            out = 200;
            return 6;
        default:
            return -1;
        }
    }
    if (a == 8) {
        switch (b) {
        case 1:
            return 11;
        case 2:
        case 4:
            return DefinitionField(75) == 147 ? 34 : 12;
        case 8:
            return 13;
        case 16:
            out = 200;
            return 7;
        case 256:
            out = 200;
            return 8;
        default:
            return -1;
        }
    }
    return -1;
}

int16_t cQVObjectSelector::GetField204()
{
    return static_cast<int16_t>(DefinitionField(204));
}

int32_t cQVObjectSelector::GetTreeTableId()
{
    if (!mDefinition) {
        return 0;
    }
    const int32_t id = DefinitionField(7);
    if (id >= 0) {
        return id;
    }
    if (id != -1) {
        return 0;
    }
    cIQVObjectSelector* const lead = GetLead();
    cIMarloObjectDefinition* const leadDefinition = lead ? lead->GetObjectDefinition() : nullptr;
    return leadDefinition ? leadDefinition->GetFieldValue(7) : 0;
}

bool cQVObjectSelector::HasInteractions()
{
    cIQVTreeTable* const table = GetTreeTable(true);
    return table && table->GetEntryCount() > 0;
}

bool cQVObjectSelector::IsMultiTilePart()
{
    return mDefinition && !mDefinition->IsSingleTile() && !mDefinition->IsMultiTileLead();
}

bool cQVObjectSelector::IsCharacter()
{
    const int32_t type = DefinitionField(9);
    return mDefinition && (type == 2 || type == 17);
}

bool cQVObjectSelector::IsPersonNotKind1()
{
    return mDefinition && DefinitionField(9) == 2 && mFileRefKind != 1;
}

int32_t cQVObjectSelector::ComputeTreeVersion(int32_t function)
{
    cIMarloObjectFunctionTable* const table = GetFunctionTable();
    const int16_t tree = table ? table->GetTreeB(function) : 0;
    if (tree == 0) {
        return 0;
    }
    return mBehavior ? static_cast<int32_t>(mBehavior->GetCombinedVersion(tree)) : 0;
}

int32_t cQVObjectSelector::GetInitTreeVersion()
{
    if (mInitTreeVersion == -1) {
        mInitTreeVersion = ComputeTreeVersion(0);
    }
    return mInitTreeVersion;
}

int32_t cQVObjectSelector::GetMainTreeVersion()
{
    if (mMainTreeVersion == -1) {
        mMainTreeVersion = ComputeTreeVersion(1);
    }
    return mMainTreeVersion;
}

bool cQVObjectSelector::CopyCatalogName(cIYXString* out)
{
    cIQVCatalogResource* const resource = GetCatalogResource();
    return resource && resource->CopyName(out);
}

bool cQVObjectSelector::CopyCatalogText3(cIYXString* out)
{
    cIQVCatalogResource* const resource = GetCatalogResource();
    return resource && resource->CopyText3(out);
}

bool cQVObjectSelector::CopyCatalogText2(cIYXString* out)
{
    cIQVCatalogResource* const resource = GetCatalogResource();
    return resource && resource->CopyText2(out);
}

bool cQVObjectSelector::GetCatalogNameString(cIYXString** out)
{
    cIQVCatalogResource* const resource = GetCatalogResource();
    return resource && resource->GetName(out);
}

bool cQVObjectSelector::GetCatalogText3String(cIYXString** out)
{
    cIQVCatalogResource* const resource = GetCatalogResource();
    return resource && resource->GetText3(out);
}

bool cQVObjectSelector::GetCatalogText2String(cIYXString** out)
{
    cIQVCatalogResource* const resource = GetCatalogResource();
    return resource && resource->GetText2(out);
}

cIQVCatalogResource* cQVObjectSelector::GetCatalogResource()
{
    if (mCatalogResource || !mDefinition) {
        return mCatalogResource;
    }
    cJBAutoRefCount<cIQVCatalogResource> resource =
        SelectorMake<cIQVCatalogResource>(kCLSID_cQVCatalogResource, kIID_cIQVCatalogResource);
    if (!resource) {
        // The persistence module's class is linked in even where its
        // director is not bound.
        resource = new cQVCatalogResource();
    }
    resource->Load(mFileRef, static_cast<int16_t>(DefinitionField(41)));
    cJBString name;
    if (!resource->CopyName(&name) || name.IsEmpty()) {
        cJBString starred("*");
        starred.Append(mName);
        resource->SetName(&starred);
    }
    SetCatalogResource(resource);
    return mCatalogResource;
}

void cQVObjectSelector::SetCatalogResource(cIQVCatalogResource* resource)
{
    mCatalogResource = resource;
}

bool cQVObjectSelector::GetCatalogFlag(int32_t index)
{
    static const int32_t kFlagFields[9] = {82, 83, 84, 85, 86, 87, 103, 104, 88};
    if (index >= 0 && index <= 8) {
        return DefinitionField(kFlagFields[index]) != 0;
    }
    if (index >= 9 && index <= 15) {
        return (DefinitionField(89) & (1 << (index - 9))) != 0;
    }
    if (index >= 16 && index <= 21) {
        return (DefinitionField(17) & (1 << (index - 16))) != 0;
    }
    return index == 22 && (DefinitionField(89) & 128) != 0;
}

void cQVObjectSelector::SetDefinitionChanged(bool changed)
{
    mFlags = changed ? (mFlags | kDefinitionChangedFlag) : (mFlags & ~kDefinitionChangedFlag);
}

int32_t cQVObjectSelector::RemoveUse()
{
    --mUseCount;
    if (mUseCount <= 0 && !mKeepLoaded) {
        mUseCount = 0;
        Unload();
    }
    return mUseCount;
}

void cQVObjectSelector::SetKeepLoaded(bool keep)
{
    mKeepLoaded = keep;
    if (mUseCount <= 0 && !keep) {
        mUseCount = 0;
        Unload();
    }
}

void cQVObjectSelector::SetGroupAndFileRef(int32_t group, cIQVObjectFileRef* file)
{
    mGroup = group;
    mFileRef = file;
}

void cQVObjectSelector::SetSemiGlobal(int32_t group, cIQVObjectFileRef* file)
{
    mSemiGlobalGroup = group;
    mSemiGlobalFileRef = file;
}

void cQVObjectSelector::Unload()
{
    if (mBehavior) {
        mBehavior->UnloadTrees();
    }
    if (cIQVTreeTable* const table = GetTreeTable(true)) {
        table->ClearAdCheckTreeInfo();
    }
    SetCatalogResource(nullptr);
    SetFunctionTable(nullptr);
}

// ---- Saving, animation tables, type attributes ----------------------------------------------------------

bool cQVObjectSelector::SaveObjectDefinition()
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    const cJBAutoRefCount<cIYXPersistResource> resource =
        YXCOM_Interface<cIMarloObjectDefinition, cIYXPersistResource>(mDefinition, kIID_cIYXPersistResource);
    return persist && resource && persist->SaveResourceToSegment(resource, nullptr);
}

void cQVObjectSelector::IncrementTemplateVersion()
{
    constexpr int32_t kTemplateType = 16;
    constexpr int32_t kTemplateVersionField = 44;
    if (!mDefinition || mDefinition->GetFieldValue(9) != kTemplateType) {
        return;
    }
    mDefinition->SetField(kTemplateVersionField, mDefinition->GetFieldValue(kTemplateVersionField) + 1);
    SaveObjectDefinition();
}

bool cQVObjectSelector::GetAnimTable(cIYXUnknown** out, int16_t instance)
{
    if (!out) {
        return false;
    }
    *out = nullptr;
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (!persist) {
        return false;
    }
    const cYXPersistResourceKey key(kCLSID_cQVAnimTable, static_cast<uint32_t>(mGroup),
                                    static_cast<uint32_t>(static_cast<int32_t>(instance)), 0);
    cIQVAnimTable* table = nullptr;
    const bool found = persist->GetAnimTable(key, kIID_cIQVAnimTable, reinterpret_cast<void**>(&table));
    if (found && table) {
        table->LowerCaseNames();
        *out = table;
    }
    return found;
}

cIMarloObjectTypeAttribute* cQVObjectSelector::FindTypeAttribute()
{
    cIQVGlobals* const globals = QVFamilyGlobals();
    const cJBAutoRefCount<cIQVObjectTypeAttributeManager> manager =
        YXCOM_Interface<cIYXUnknown, cIQVObjectTypeAttributeManager>(
            globals ? globals->GetAttributeTableRegistry() : nullptr, kIID_cIQVObjectTypeAttributeManager);
    if (!manager || !mDefinition) {
        return nullptr;
    }
    const int32_t named = mDefinition->GetFieldValue(205);
    const uint32_t guid = static_cast<uint32_t>(named != 0 ? named : mDefinition->GetFieldValue(202));
    // The globals keep the manager and the manager its attributes.
    return manager->Find(guid);
}

int32_t cQVObjectSelector::GetTypeAttributeCount()
{
    cIMarloObjectTypeAttribute* const attribute = FindTypeAttribute();
    return attribute ? attribute->GetCount() : 0;
}

int16_t* cQVObjectSelector::GetTypeAttributeValues()
{
    cIMarloObjectTypeAttribute* const attribute = FindTypeAttribute();
    return attribute ? attribute->GetValues() : nullptr;
}

// ---- The cached resource face ---------------------------------------------------------------------------

bool cQVObjectSelector::cResourceFace::QueryInterface(uint32_t iid, void** out)
{
    if (out && iid == kIID_cIYXPersistResource) {
        *out = static_cast<cIYXPersistResource*>(this);
        AddRef();
        return true;
    }
    return mOwner.QueryInterface(iid, out);
}

cYXPersistResourceKey cQVObjectSelector::cResourceFace::GetKey()
{
    return cYXPersistResourceKey(GetType(), GetGroup(), GetInstance(), 0);
}

bool cQVObjectSelector::cResourceFace::SetKey(const cYXPersistResourceKey& key)
{
    SetGroup(key.mGroup);
    SetInstance(key.mInstance);
    return true;
}

bool cQVObjectSelector::cResourceFace::SetGroup(uint32_t group)
{
    mOwner.mGroup = static_cast<int32_t>(group);
    return true;
}

bool cQVObjectSelector::cResourceFace::SetInstance(uint32_t instance)
{
    mOwner.mInstance = static_cast<int16_t>(instance);
    return true;
}

uint32_t cQVObjectSelector::cResourceFace::GetRefCount()
{
    return mOwner.RefCount();
}
