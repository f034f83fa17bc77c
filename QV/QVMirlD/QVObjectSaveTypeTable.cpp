#include "QV/QVMirlD/QVObjectSaveTypeTable.h"

#include "QV/QVMirlD/QVInventoryToken.h"
#include "QV/QVMirlD/QVMissingObject.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectFolder.h"
#include "QVCommon/QVCommon/QVGUIDTranslation.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVObjectFileRef.h"
#include "QVCommon/QVPersist/QVStringSet.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBVariant.h"

#include <string>

namespace {

constexpr uint32_t kSaveTypeNameAreaSize = 64;
constexpr uint32_t kSaveTypeLibraryStringsInstance = 0x100;
constexpr uint32_t kSaveTypeReplacementGUID = kQVPlaceholderObjectGUID;

int32_t SaveTypeField(cIQVObjectSelector* selector, int32_t field)
{
    cIMarloObjectDefinition* const definition = selector->GetObjectDefinition();
    return definition ? definition->GetFieldValue(field) : 0;
}

// 0 single-tile, 1 a part of a multi-tile object, 3 its lead.
int32_t SaveTypeTileKind(cIQVObjectSelector* selector)
{
    cIMarloObjectDefinition* const definition = selector->GetObjectDefinition();
    if (!definition || definition->IsSingleTile()) {
        return 0;
    }
    return definition->IsMultiTileLead() ? 3 : 1;
}

// Strings of language 0 in the kind's semi-global library's string set
// 0x100; 0 without a library or set.
int32_t SaveTypeLibraryStrings(cIQVObjectSelector* selector)
{
    cIQVPersistSystem* const persist = QVPersistSystem();
    const int32_t group = selector->GetSemiGlobalGroup();
    if (!persist || group == 0) {
        return 0;
    }
    void* fetched = nullptr;
    const cYXPersistResourceKey key(kQVStringSetType, static_cast<uint32_t>(group), kSaveTypeLibraryStringsInstance, 0);
    if (!persist->GetResource(key, kIID_cIQVStringSet, &fetched, 0, 0) || !fetched) {
        return 0;
    }
    cIQVStringSet* const strings = static_cast<cIQVStringSet*>(fetched);
    const int32_t count = strings->GetStringCount(0);
    strings->Release();
    return count;
}

struct sSaveTypeEntry {
    uint32_t guid = 0;
    int32_t initTreeVersion = -1;
    int32_t mainTreeVersion = -1;
    int32_t field58 = -1;
    int32_t field59 = -1;
    int32_t libraryStrings = -1;
    int16_t saveType = 0;
    int16_t objectType = -1;
    std::string catalogName;
    int32_t tileKind = 0;
    int32_t field208 = 0;
};

// The stream's offset from the record's start is kept by the reader, for
// the older name form padded to an even offset.
class cSaveTypeReader {
public:
    explicit cSaveTypeReader(cIYXIStream& stream) : mStream(stream) {}

    bool Skip(uint32_t count) { return Count(mStream.Skip(count), count); }
    bool Get(int32_t& value) { return Count(mStream.GetSint32(value), 4); }
    bool Get(uint32_t& value) { return Count(mStream.GetUint32(value), 4); }
    bool Get(int16_t& value) { return Count(mStream.GetSint16(value), 2); }

    // Version 63 on: a counted string. Before: text up to a NUL, then a pad
    // byte when the offset is odd.
    bool GetName(uint32_t version, std::string& out)
    {
        if (version >= 63) {
            cJBString text;
            if (!mStream.GetYXString(text) || mStream.HasError()) {
                return false;
            }
            out.assign(text.ToChar(), text.Strlen());
            return true;
        }
        out.clear();
        for (;;) {
            uint8_t byte = 0;
            if (!Count(mStream.GetUint8(byte), 1)) {
                return false;
            }
            if (byte == 0) {
                break;
            }
            out.push_back(static_cast<char>(byte));
        }
        return (mOffset & 1) == 0 || Skip(1);
    }

private:
    bool Count(bool read, uint32_t size)
    {
        if (!read || mStream.HasError()) {
            return false;
        }
        mOffset += size;
        return true;
    }

    cIYXIStream& mStream;
    uint64_t mOffset = 0;
};

bool SaveTypeReadEntry(cSaveTypeReader& reader, uint32_t version, uint32_t guid, sSaveTypeEntry& entry)
{
    entry.guid = guid;
    if (version != 0 && (!reader.Get(entry.initTreeVersion) || !reader.Get(entry.mainTreeVersion))) {
        return false;
    }
    if (version >= 70 && (!reader.Get(entry.field58) || !reader.Get(entry.field59))) {
        return false;
    }
    if (version > 70 && !reader.Get(entry.libraryStrings)) {
        return false;
    }
    if (!reader.Get(entry.saveType)) {
        return false;
    }
    if (version >= 2 && !reader.Get(entry.objectType)) {
        return false;
    }
    if (!reader.GetName(version, entry.catalogName)) {
        return false;
    }
    return version <= 72 || (reader.Get(entry.tileKind) && reader.Get(entry.field208));
}

bool SaveTypeDefinitionChanged(cIQVObjectSelector* selector, uint32_t version, const sSaveTypeEntry& entry)
{
    const int32_t objectType = SaveTypeField(selector, 9);
    if (version == 0) {
        return objectType == 2 || objectType == 17;
    }
    if (selector->GetInitTreeVersion() != entry.initTreeVersion ||
        selector->GetMainTreeVersion() != entry.mainTreeVersion ||
        entry.libraryStrings == -1 || SaveTypeLibraryStrings(selector) != entry.libraryStrings) {
        return true;
    }
    const int32_t field58 = SaveTypeField(selector, 58);
    const int32_t field59 = SaveTypeField(selector, 59);
    if (entry.field58 == -1) {
        return field58 != 0 || field59 != 0;
    }
    return field58 != entry.field58 || field59 != entry.field59;
}

} // namespace

ObjectSaveTypeTable::ObjectSaveTypeTable(cQVObjectFolder& folder, GUIDTranslation* translation)
    : mFolder(folder), mTranslation(translation)
{
}

bool ObjectSaveTypeTable::Write(cIYXOStream& stream)
{
    stream.SetUserData(new cJBVariant(kQVObjectSaveTypeTableVersion));
    const uint8_t nameArea[kSaveTypeNameAreaSize] = {};
    stream.SetVoid(nameArea, kSaveTypeNameAreaSize);
    stream.SetUint32(kQVObjectSaveTypeTableType);
    stream.SetUint32(kQVObjectSaveTypeTableVersion);
    stream.SetUint32(0);
    const auto writeList = [&stream](const cQVObjectFolder::tSelectorList& list) {
        for (const cJBAutoRefCount<cIQVObjectSelector>& selector : list) {
            if (selector->GetSaveType() == 0) {
                continue;
            }
            const int32_t tileKind = SaveTypeTileKind(selector);
            stream.SetUint32(selector->GetGUID());
            stream.SetSint32(selector->GetInitTreeVersion());
            stream.SetSint32(selector->GetMainTreeVersion());
            stream.SetSint32(SaveTypeField(selector, 58));
            stream.SetSint32(SaveTypeField(selector, 59));
            stream.SetSint32(SaveTypeLibraryStrings(selector));
            stream.SetSint16(selector->GetSaveType());
            stream.SetSint16(static_cast<int16_t>(SaveTypeField(selector, 9)));
            cJBString name;
            if (tileKind != 1) {
                selector->CopyCatalogName(&name);
            }
            stream.SetYXString(name);
            stream.SetSint32(tileKind);
            stream.SetSint32(SaveTypeField(selector, 208));
        }
    };
    writeList(mFolder.GlobalList());
    if (const cQVObjectFolder::tSelectorList* const neighborhood = mFolder.CurrentNeighborhoodList()) {
        writeList(*neighborhood);
    }
    stream.SetSint32(0);
    return !stream.HasError();
}

bool ObjectSaveTypeTable::Read(cIYXIStream& stream)
{
    cSaveTypeReader reader(stream);
    uint32_t type = 0;
    uint32_t version = 0;
    uint32_t reserved = 0;
    if (!reader.Skip(kSaveTypeNameAreaSize) || !reader.Get(type) || !reader.Get(version) || !reader.Get(reserved)) {
        return false;
    }
    stream.SetUserData(new cJBVariant(version));
    // A table without its end marker fails at the first read past its end,
    // instead of reading on for ever.
    for (;;) {
        uint32_t storedGUID = 0;
        if (!reader.Get(storedGUID)) {
            return false;
        }
        if (storedGUID == 0) {
            break;
        }
        sSaveTypeEntry entry;
        if (!SaveTypeReadEntry(reader, version, storedGUID, entry)) {
            return false;
        }
        const uint32_t guid = mTranslation ? mTranslation->Translate(storedGUID) : storedGUID;
        cIQVObjectSelector* const selector = mFolder.GetObjectByGUID(guid);
        bool shapeChanged = false;
        if (selector && version > 72) {
            cIMarloObjectDefinition* const definition = selector->GetObjectDefinition();
            const bool singleTile = !definition || definition->IsSingleTile();
            shapeChanged = singleTile ? entry.tileKind != 0 : entry.tileKind == 0;
        }
        if (selector && !shapeChanged) {
            selector->SetSaveType(entry.saveType);
            selector->SetDefinitionChanged(SaveTypeDefinitionChanged(selector, version, entry));
            continue;
        }
        const cJBAutoRefCount<cQVMissingObject> missing(new cQVMissingObject());
        missing->Init(entry.catalogName.c_str(), guid, entry.objectType, entry.saveType, entry.tileKind,
                      shapeChanged ? kSaveTypeReplacementGUID : static_cast<uint32_t>(entry.field208));
        mFolder.MissingObjects().emplace_back(static_cast<cIQVMissingObject*>(missing));
    }
    return !stream.HasError();
}

// ---- The folder's save-type operations ------------------------------------------------------------------

bool cQVObjectFolder::LoadSaveTypes(cIQVObjectFileRef* lot)
{
    if (!mInitialised) {
        return false;
    }
    const auto clear = [](const tSelectorList& list) {
        for (const cJBAutoRefCount<cIQVObjectSelector>& selector : list) {
            selector->SetSaveType(0);
        }
    };
    clear(mGlobalList);
    if (mCurrentList) {
        clear(*mCurrentList);
    }
    mMissingObjects.clear();

    cIQVPersistSystem* const persist = QVPersistSystem();
    const cJBAutoRefCount<GUIDTranslation> translation(new GUIDTranslation());
    bool read = false;
    if (persist && lot) {
        persist->LoadObject(translation, lot, kGUIDTranslationInstance, nullptr);
        const cJBAutoRefCount<ObjectSaveTypeTable> table(new ObjectSaveTypeTable(*this, translation));
        read = persist->LoadObject(table, lot, 0, nullptr) == 0;
    }

    mSaveTypeGUIDs.assign(1, 0);
    const auto number = [this](const tSelectorList& list) {
        for (const cJBAutoRefCount<cIQVObjectSelector>& selector : list) {
            const int16_t saveType = selector->GetSaveType();
            if (saveType <= 0) {
                continue;
            }
            if (mSaveTypeGUIDs.size() <= static_cast<size_t>(saveType)) {
                mSaveTypeGUIDs.resize(static_cast<size_t>(saveType) + 1, 0);
            }
            mSaveTypeGUIDs[static_cast<size_t>(saveType)] = static_cast<int32_t>(selector->GetGUID());
        }
    };
    number(mGlobalList);
    if (mCurrentList) {
        number(*mCurrentList);
    }
    return read;
}

bool cQVObjectFolder::SaveSaveTypes(cIQVObjectFileRef* lot)
{
    if (!mInitialised) {
        return false;
    }
    mMissingObjects.clear();
    mSaveTypeGUIDs.assign(1, 0);
    int16_t next = 1;
    const auto number = [this, &next](const tSelectorList& list) {
        for (const cJBAutoRefCount<cIQVObjectSelector>& selector : list) {
            if (selector->IsInUse()) {
                selector->SetSaveType(next++);
                mSaveTypeGUIDs.push_back(static_cast<int32_t>(selector->GetGUID()));
            } else {
                selector->SetSaveType(0);
            }
        }
    };
    number(mGlobalList);
    if (mCurrentList) {
        number(*mCurrentList);
    }
    cIQVPersistSystem* const persist = QVPersistSystem();
    const cJBAutoRefCount<ObjectSaveTypeTable> table(new ObjectSaveTypeTable(*this, nullptr));
    return persist && lot && persist->SaveObject(table, lot, 0) == 0;
}

void cQVObjectFolder::ClearSaveTypes()
{
    mSaveTypeGUIDs.clear();
    for (const cJBAutoRefCount<cIQVObjectSelector>& selector : mGlobalList) {
        selector->SetSaveType(0);
    }
    if (mCurrentList) {
        for (const cJBAutoRefCount<cIQVObjectSelector>& selector : *mCurrentList) {
            selector->SetSaveType(0);
        }
    }
}

bool cQVObjectFolder::HasMissingObjects()
{
    for (const cJBAutoRefCount<cIQVMissingObject>& missing : mMissingObjects) {
        if (missing->GetObjectType() != 2) {
            return true;
        }
    }
    return false;
}

cIQVMissingObject* cQVObjectFolder::GetMissingObjectBySaveType(int16_t saveType)
{
    for (const cJBAutoRefCount<cIQVMissingObject>& missing : mMissingObjects) {
        if (missing->GetSaveType() == saveType) {
            return missing;
        }
    }
    return nullptr;
}

bool cQVObjectFolder::WriteBehaviorRef(cIYXOStream& stream, cIQVBehavior* behavior)
{
    cIMarloLanguage* const language = behavior ? behavior->GetDescriber() : nullptr;
    cIQVObjectSelector* const kind = language ? language->GetSelector() : nullptr;
    stream.SetSint16(behavior ? (kind ? kind->GetSaveType() : int16_t(0)) : int16_t(-1));
    return !stream.HasError();
}

bool cQVObjectFolder::ReadBehaviorRef(cIYXIStream& stream, cIQVBehavior** out)
{
    if (!out) {
        return false;
    }
    *out = nullptr;
    cIQVObjectSelector* kind = nullptr;
    if (QVStreamVersion(stream) < 47) {
        uint32_t guid = 0;
        if (!stream.GetUint32(guid)) {
            return false;
        }
        kind = GetObjectByGUID(guid);
    } else {
        int16_t saveType = 0;
        if (!stream.GetSint16(saveType)) {
            return false;
        }
        if (saveType < 1 || static_cast<size_t>(saveType) >= mSaveTypeGUIDs.size()) {
            return !stream.HasError();
        }
        const uint32_t guid = static_cast<uint32_t>(mSaveTypeGUIDs[static_cast<size_t>(saveType)]);
        const auto global = mGlobalGUIDs.find(guid);
        if (global != mGlobalGUIDs.end()) {
            kind = global->second;
        } else if (mCurrentGUIDs) {
            const auto local = mCurrentGUIDs->find(guid);
            kind = local == mCurrentGUIDs->end() ? nullptr : static_cast<cIQVObjectSelector*>(local->second);
        }
        if (kind && !kind->IsInUse()) {
            kind->SetKeepLoaded(true);
        }
    }
    *out = kind ? kind->GetBehavior() : nullptr;
    return !stream.HasError();
}
