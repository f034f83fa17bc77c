#include "QV/QVMirlD/QVTreeTable.h"

#include "QV/QVMirlD/QVFamilyServices.h"
#include "QVCommon/QVCommon/QVGlobals.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Diagnostics/YXDebug.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kTableNameFieldSize = 64;
constexpr uint32_t kTableBehaviorTreeType = 0x42484156; // 'BHAV'
// Legacy bodies before version 8 cannot be read; from 9 on a byte follows
// the header.
constexpr int16_t kTableLastRejectedVersion = 7;
constexpr int16_t kTableFirstPaddedVersion = 9;
// Current bodies carry the table name from version 71.
constexpr uint32_t kTableLastUnnamedVersion = 70;
// OpenGroup flags: loading binds even to a group no segment holds yet.
constexpr uint32_t kTableLoadOpenFlags = 4;
// A string set keeps at most this many strings (its stored count is a
// signed 16-bit number), so only ids 0 to 32766 can have a name.
constexpr int32_t kTableMostNamedId = 32766;

// An object file reference from the class registry; one made here when the
// registry has none to give (tools and tests run without the persistence
// module's director, which makes this same class).
cJBAutoRefCount<cIQVObjectFileRef> NewTableFileRef()
{
    cJBAutoRefCount<cIQVObjectFileRef> file;
    cIQVObjectFileRef* made = nullptr;
    cIYXCOM* const registry = YXCOM();
    if (registry &&
        registry->GetClassObject(kCLSID_cQVObjectFileRef, kIID_cIQVObjectFileRef, reinterpret_cast<void**>(&made)) &&
        made) {
        file = made;
        made->Release();
        return file;
    }
    file = static_cast<cIQVObjectFileRef*>(new cQVObjectFileRef());
    return file;
}

std::string TableNameText(const cIYXString& text)
{
    return text.ToChar() ? std::string(text.ToChar()) : std::string();
}

} // namespace

cQVTreeTable::cQVTreeTable() : mUserValue(0), mMotiveCount(0), mKey(kQVTreeTableType, 0, 0, 0) {}

cQVTreeTable::~cQVTreeTable() = default;

bool cQVTreeTable::Init(int32_t motiveCount)
{
    mMotiveCount = motiveCount;
    mFileRef = nullptr;
    mKey = cYXPersistResourceKey(kQVTreeTableType, 0, 0, mKey.mInstanceHigh);
    mUserValue = 0;
    return true;
}

// ---- Entries ------------------------------------------------------------------------------------

cIQVTreeTableEntry* cQVTreeTable::GetEntryAt(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < mEntries.size() ? static_cast<cIQVTreeTableEntry*>(mEntries[index])
                                                                       : nullptr;
}

cIQVTreeTableEntry* cQVTreeTable::FindEntryByID(int32_t id)
{
    for (const cJBAutoRefCount<cIQVTreeTableEntry>& entry : mEntries) {
        if (entry->GetID() == id) {
            return entry;
        }
    }
    return nullptr;
}

cIQVTreeTableEntry* cQVTreeTable::FindEntryByTrees(int16_t checkTree, int16_t actionTree)
{
    for (const cJBAutoRefCount<cIQVTreeTableEntry>& entry : mEntries) {
        if (entry->GetCheckTreeID() == checkTree && entry->GetActionTreeID() == actionTree) {
            return entry;
        }
    }
    return nullptr;
}

bool cQVTreeTable::AddEntry(int16_t checkTree, int16_t actionTree)
{
    if (FindEntryByTrees(checkTree, actionTree)) {
        return false;
    }
    // One past the largest id held; ids below the running value (negative
    // ones among them) do not count.
    int32_t nextId = 0;
    for (const cJBAutoRefCount<cIQVTreeTableEntry>& entry : mEntries) {
        const int32_t id = entry->GetID();
        if (id >= nextId && id < INT32_MAX) {
            nextId = id + 1;
        }
    }
    const cJBAutoRefCount<cIQVTreeTableEntry> entry(new cQVTreeTableEntry());
    entry->SetCheckTreeID(checkTree);
    entry->SetActionTreeID(actionTree);
    entry->SetID(nextId);
    mEntries.push_back(entry);
    return true;
}

bool cQVTreeTable::RemoveEntry(cIQVTreeTableEntry* entry)
{
    for (auto held = mEntries.begin(); held != mEntries.end(); ++held) {
        if (static_cast<cIQVTreeTableEntry*>(*held) == entry) {
            entry->ClearAdCheckTreeInfo();
            mEntries.erase(held);
            return true;
        }
    }
    return false;
}

void cQVTreeTable::ClearAdCheckTreeInfo()
{
    for (const cJBAutoRefCount<cIQVTreeTableEntry>& entry : mEntries) {
        entry->ClearAdCheckTreeInfo();
    }
}

bool cQVTreeTable::GetName(cIYXString& out)
{
    out.FromChar(mName.ToChar());
    return true;
}

// ---- The body -----------------------------------------------------------------------------------

bool cQVTreeTable::Write(cIYXOStream& stream)
{
    stream.SetSint16(-1);
    stream.SetSint16(-1);
    stream.SetUint32(kQVTreeTableVersion);
    stream.SetUint32(0);
    stream.SetSint16(static_cast<int16_t>(mEntries.size()));
    for (const cJBAutoRefCount<cIQVTreeTableEntry>& entry : mEntries) {
        entry->Write(stream);
    }
    stream.SetYXString(mName);
    return !stream.HasError();
}

bool cQVTreeTable::ReadBody(cIYXIStream& stream)
{
    int16_t first = 0;
    int16_t second = 0;
    stream.GetSint16(first);
    stream.GetSint16(second);
    if (stream.HasError()) {
        return false;
    }
    const bool current = first == -1 && second == -1;
    uint32_t version = 0;
    int16_t entryCount = 0;
    if (current) {
        uint32_t reserved = 0;
        stream.GetUint32(version);
        stream.GetUint32(reserved);
        stream.GetSint16(entryCount);
    } else {
        entryCount = first;
        if (second <= kTableLastRejectedVersion) {
            return false;
        }
        if (second >= kTableFirstPaddedVersion) {
            uint8_t dropped = 0;
            stream.GetUint8(dropped);
        }
        version = static_cast<uint32_t>(second);
    }
    stream.SetUserData(new cJBVariant(version));
    for (int16_t index = 0; index < entryCount && !stream.HasError(); ++index) {
        const cJBAutoRefCount<cIQVTreeTableEntry> entry(new cQVTreeTableEntry());
        mEntries.push_back(entry);
        if (!entry->Read(stream)) {
            return false;
        }
    }
    if (current && version > kTableLastUnnamedVersion && !stream.HasError()) {
        cJBString name;
        if (stream.GetYXString(name)) {
            mName.FromChar(name.ToChar());
        }
    }
    return !stream.HasError();
}

bool cQVTreeTable::Read(cIYXIStream& stream)
{
    // The entries find the body's version in the stream's user data; the
    // caller's own user data comes back afterwards.
    const cJBAutoRefCount<cIYXUnknown> callerData(stream.GetUserData());
    const bool read = ReadBody(stream);
    stream.SetUserData(callerData);
    return read;
}

// ---- Records and names ----------------------------------------------------------------------------

cJBAutoRefCount<cIQVStringSet> cQVTreeTable::FindNames(uint32_t group, uint32_t instance, bool create)
{
    cJBAutoRefCount<cIQVStringSet> names;
    const cYXPersistResourceKey key(kQVTreeTableStringType, group, instance, 0);
    cIQVPersistSystem* const system = QVPersistSystem();
    cIQVStringSet* found = nullptr;
    if (system && system->GetResource(key, kIID_cIQVStringSet, reinterpret_cast<void**>(&found), 0, 0) && found) {
        names = found;
        found->Release();
        return names;
    }
    cIYXCOM* const registry = YXCOM();
    if (!create || !registry ||
        !registry->GetClassObject(kCLSID_cQVStringSet, kIID_cIQVStringSet, reinterpret_cast<void**>(&found)) ||
        !found) {
        return names;
    }
    names = found;
    found->Release();
    names->AsPersistResource()->SetKey(key);
    return names;
}

void cQVTreeTable::NameEntries()
{
    const cJBAutoRefCount<cIQVStringSet> names = FindNames(mFileRef->GetGroup(), mKey.mInstance, false);
    if (!names) {
        return;
    }
    cIQVGlobals* const globals = QVFamilyGlobals();
    names->SetDebugDecoration(globals && globals->GetIntegerValue() != 0);
    for (const cJBAutoRefCount<cIQVTreeTableEntry>& entry : mEntries) {
        const int32_t id = entry->GetID();
        cJBString text;
        if (id >= 0 && id < INT32_MAX) {
            names->GetString(&text, id + 1, kQVCurrentLanguage);
        }
        if (text.ToChar() && text.ToChar()[0] != 0) {
            entry->SetName(text);
            continue;
        }
        const uint16_t actionTree = static_cast<uint16_t>(entry->GetActionTreeID());
        cIQVPersistDBRecord* opened = nullptr;
        if (mFileRef->OpenRecord(kTableBehaviorTreeType, actionTree, &opened) && opened) {
            const cJBAutoRefCount<cIQVPersistDBRecord> record(opened);
            opened->Release();
            mFileRef->GetRecordName(record, text);
        }
        if (!text.ToChar() || text.ToChar()[0] == 0) {
            text.FromChar(("?" + std::to_string(entry->GetActionTreeID())).c_str());
        }
        entry->SetName(text);
    }
}

bool cQVTreeTable::LoadFromRecord(cIYXPersistDBRecord* record)
{
    if (!record) {
        return false;
    }
    mKey = record->GetKey();
    if (!mFileRef) {
        mFileRef = NewTableFileRef();
        mFileRef->OpenGroup(mKey.mGroup, kTableLoadOpenFlags);
    }
    mEntries.clear();
    cIYXIStream* stream = nullptr;
    if (record->QueryInterface(kIID_cIYXIStream, reinterpret_cast<void**>(&stream)) && stream) {
        const cJBAutoRefCount<cIYXIStream> held(stream);
        stream->Release();
        char nameField[kTableNameFieldSize + 1] = {};
        stream->GetVoid(nameField, kTableNameFieldSize);
        mName.FromChar(nameField);
        // A damaged body leaves the entries read so far; the table still
        // loads with its key and name.
        Read(*stream);
    }
    NameEntries();
    return true;
}

bool cQVTreeTable::EmptyUnusedNames(cIQVStringSet* names)
{
    bool emptied = false;
    const cJBString empty;
    for (int32_t index = 0; index < names->GetStringCount(0); ++index) {
        if (FindEntryByID(index)) {
            continue;
        }
        cJBString text;
        cJBString description;
        names->GetString(&text, index + 1, kQVCurrentLanguage);
        names->GetDescription(&description, index + 1);
        if ((text.ToChar() && text.ToChar()[0] != 0) || (description.ToChar() && description.ToChar()[0] != 0)) {
            emptied = true;
        }
        names->SetString(empty, index + 1, kQVCurrentLanguage);
        names->SetDescription(empty, index + 1);
    }
    return emptied;
}

bool cQVTreeTable::WriteEntryNames(cIQVObjectFileRef* file, uint32_t instance)
{
    const cJBAutoRefCount<cIQVStringSet> names = FindNames(file->GetGroup(), instance, true);
    if (!names) {
        return false;
    }
    const cJBString empty;
    for (const cJBAutoRefCount<cIQVTreeTableEntry>& entry : mEntries) {
        const int32_t id = entry->GetID();
        if (id < 0 || id > kTableMostNamedId) {
            // Filling the set up to such an id would append strings until
            // memory runs out; the set could not store them anyway.
            cJBStd(8, __FILE__, __LINE__)
                .OutputFormatted("Production", 2, "Tree table %u: entry id %d cannot be named; its name is not saved",
                                 instance, id);
            continue;
        }
        while (names->GetStringCount(0) < id) {
            names->SetString(empty, names->GetStringCount(0) + 1, kQVCurrentLanguage);
        }
        names->SetString(entry->GetName(), id + 1, kQVCurrentLanguage);
        cJBString description;
        names->GetDescription(&description, id + 1);
        const std::string old = TableNameText(description);
        // The debug mark is added once: a description that already starts
        // with it keeps it as it is, so saving again adds nothing.
        const std::string marked = entry->GetDebugOnly() && old.compare(0, 1, "!") != 0 ? "!" + old : old;
        if (marked != old) {
            names->SetDescription(cJBString(marked.c_str()), id + 1);
        }
    }
    return names->Save() == 0;
}

bool cQVTreeTable::SaveToRecord(cIYXPersistDBRecord* record)
{
    if (!record) {
        return false;
    }
    cIYXOStream* stream = nullptr;
    if (!record->QueryInterface(kIID_cIYXOStream, reinterpret_cast<void**>(&stream)) || !stream) {
        return true;
    }
    const cJBAutoRefCount<cIYXOStream> held(stream);
    stream->Release();
    // The name field keeps a terminator: longer names are cut to 63 bytes.
    char nameField[kTableNameFieldSize] = {};
    const char* const name = mName.ToChar() ? mName.ToChar() : "";
    std::memcpy(nameField, name, std::min<size_t>(std::strlen(name), kTableNameFieldSize - 1));
    stream->SetVoid(nameField, kTableNameFieldSize);
    Write(*stream);

    const cYXPersistResourceKey key = record->GetKey();
    const cJBAutoRefCount<cIQVObjectFileRef> file = NewTableFileRef();
    if (file->OpenGroup(key.mGroup, 0) != kQVObjectFileOK) {
        return true;
    }
    if (WriteEntryNames(file, key.mInstance)) {
        const cJBAutoRefCount<cIQVStringSet> names = FindNames(file->GetGroup(), mKey.mInstance, false);
        if (names && EmptyUnusedNames(names)) {
            WriteEntryNames(file, key.mInstance);
        }
    }
    return true;
}

// ---- The text dump -----------------------------------------------------------------------------

int32_t cQVTreeTable::Dump(cIYXOStream& stream, int32_t line)
{
    stream.SetString("\nTable Name\t");
    stream.SetString(mName.ToChar() ? mName.ToChar() : "");
    stream.SetString("\n");
    line += 2;
    for (const cJBAutoRefCount<cIQVTreeTableEntry>& entry : mEntries) {
        line = entry->Dump(stream, line);
    }
    stream.SetString("\n");
    return line + 1;
}

// ---- The key -------------------------------------------------------------------------------------

bool cQVTreeTable::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

bool cQVTreeTable::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVTreeTable::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVTreeTable::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

// ---- The factory ---------------------------------------------------------------------------------

bool cQVPersistResourceFactoryTreeTable::CreateInstance(uint32_t type, uint32_t iid, void** out, uint32_t, uint32_t)
{
    if (type != kQVTreeTableType || !out) {
        return false;
    }
    const cJBAutoRefCount<cQVTreeTable> table(new cQVTreeTable());
    table->Init(kQVTreeTableMotiveCount);
    return table->QueryInterface(iid, out);
}

bool cQVPersistResourceFactoryTreeTable::CreateInstance(cIYXPersistDBRecord* record, uint32_t iid, void** out,
                                                        uint32_t param1, uint32_t param2)
{
    if (!record || !out) {
        return false;
    }
    cIYXPersistResource* made = nullptr;
    if (!CreateInstance(record->GetKey().mType, kIID_cIYXPersistResource, reinterpret_cast<void**>(&made), param1,
                        param2) ||
        !made) {
        return false;
    }
    const cJBAutoRefCount<cIYXPersistResource> resource(made);
    made->Release();
    void* answer = nullptr;
    if (!resource->QueryInterface(iid, &answer)) {
        return false;
    }
    if (!Read(resource, record)) {
        // The caller gets nothing to release from a failed read.
        static_cast<cIYXUnknown*>(answer)->Release();
        return false;
    }
    *out = answer;
    return true;
}

bool cQVPersistResourceFactoryTreeTable::Read(cIYXPersistResource* resource, cIYXPersistDBRecord* record)
{
    cIQVTreeTable* table = nullptr;
    if (!resource || !resource->QueryInterface(kIID_cIQVTreeTable, reinterpret_cast<void**>(&table))) {
        return false;
    }
    const cJBAutoRefCount<cIQVTreeTable> held(table);
    table->Release();
    return table->LoadFromRecord(record);
}

bool cQVPersistResourceFactoryTreeTable::Write(cIYXPersistResource* resource, cIYXPersistDBRecord* record)
{
    cIQVTreeTable* table = nullptr;
    if (!resource || !resource->QueryInterface(kIID_cIQVTreeTable, reinterpret_cast<void**>(&table))) {
        return false;
    }
    const cJBAutoRefCount<cIQVTreeTable> held(table);
    table->Release();
    return table->SaveToRecord(record);
}
