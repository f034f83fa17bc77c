#include "QV/QVMirlD/QVInventory.h"

#include "QV/QVMirlD/QVPersonServices.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "QVCommon/QVPersist/QVPersistDBSegment.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "YXFrame/Dranny/Base/YXPersistDBRecord.h"
#include "YXFrame/Dranny/Framework/YXIPersistResourceManager.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <algorithm>

namespace {


bool InventoryHasDefinition(uint32_t guid)
{
    if (!QVPersonLinks().findDefinitionByGUID) {
        return false;
    }
    cIQVObjectDefinition* const definition = QVPersonLinks().findDefinitionByGUID(guid);
    if (!definition) {
        return false;
    }
    definition->Release();
    return true;
}

cJBAutoRefCount<cIQVInventoryToken> NewInventoryTokenObject()
{
    return cJBAutoRefCount<cIQVInventoryToken>(new cQVInventoryToken());
}

bool InventoryIndexValid(const cIQVInventory::tTokenList& list, int16_t index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

// Replaces the token at from by a fresh copy (the aux value is not carried)
// at to.
void InventoryMoveToken(cIQVInventory::tTokenList& list, int16_t from, int16_t to)
{
    cJBAutoRefCount<cIQVInventoryToken> moved = NewInventoryTokenObject();
    moved->CopyFrom(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, moved);
}

cYXPersistResourceKey DataIDCounterKey(uint32_t group)
{
    return cYXPersistResourceKey(kQVDataIDCounterType, group, 0, 0);
}

bool IsObjectDataType(uint32_t type)
{
    return type == kQVObjectDataType || type == kQVObjectDataExtraType1 || type == kQVObjectDataExtraType2;
}

cJBAutoRefCount<cIYXPersistDBSegment> SegmentForKey(const cYXPersistResourceKey& key)
{
    cJBAutoRefCount<cIYXPersistDBSegment> result;
    cIQVPersistSystem* const persist = QVPersistSystem();
    cIYXPersistDBSegment* segment = nullptr;
    if (persist && persist->GetBestSegmentForKey(key, kIID_cIYXPersistDBSegment, reinterpret_cast<void**>(&segment)) &&
        segment) {
        result = segment;
        segment->Release();
    }
    return result;
}

bool RecordReadInt32(cIYXPersistDBRecord& record, int32_t& out)
{
    uint8_t bytes[4];
    if (!record.ReadBytes(bytes, sizeof bytes)) {
        return false;
    }
    out = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                               static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool RecordWriteInt32(cIYXPersistDBRecord& record, int32_t value)
{
    const uint32_t word = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                              static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    return record.WriteBytes(bytes, sizeof bytes);
}

void SetStreamVersion(cIYXIStream& stream, uint32_t version)
{
    stream.SetUserData(new cJBVariant(version));
}

} // namespace

cQVInventory::cQVInventory() = default;
cQVInventory::~cQVInventory() = default;

uint32_t cQVInventory::GetClassID()
{
    return kCLSID_cQVInventory;
}

uint32_t cQVInventory::GetYXCLSID()
{
    return kCLSID_cQVInventory;
}

void cQVInventory::SetOwner(int16_t kind, int16_t id)
{
    mOwnerKind = kind;
    mOwnerID = id;
}

int16_t cQVInventory::GetOwnerKind()
{
    return mOwnerKind;
}

int16_t cQVInventory::GetOwnerID()
{
    return mOwnerID;
}

void cQVInventory::SetSingularChanged(bool changed)
{
    mSingularChanged = changed;
}

void cQVInventory::SetCountedChanged(bool changed)
{
    mCountedChanged = changed;
}

bool cQVInventory::IsSingularChanged()
{
    return mSingularChanged;
}

bool cQVInventory::IsCountedChanged()
{
    return mCountedChanged;
}

void cQVInventory::SetDataGroup(uint32_t group)
{
    mDataGroup = group;
}

uint32_t cQVInventory::GetDataGroup()
{
    return mDataGroup;
}

// ---- Counted tokens ----

cIQVInventory::tPosition cQVInventory::FindCountedToken(uint32_t guid, int16_t category)
{
    return std::find_if(mCounted.begin(), mCounted.end(), [&](const cJBAutoRefCount<cIQVInventoryToken>& token) {
        return token && token->GetGUID() == guid && token->GetProperty(1) == category;
    });
}

bool cQVInventory::AddCountedTokens(uint32_t guid, int16_t category, int16_t flags, int16_t count)
{
    if (count <= 0) {
        return false;
    }
    const tPosition match = FindCountedToken(guid, category);
    if (match == mCounted.end()) {
        cJBAutoRefCount<cIQVInventoryToken> token = NewInventoryTokenObject();
        token->SetGUID(guid);
        token->SetFlags(flags);
        token->PushProperty(count);
        token->PushProperty(category);
        mCounted.push_back(token);
    } else {
        const int32_t sum = std::min<int32_t>((*match)->GetProperty(0) + count, kQVCountedTokenMax);
        (*match)->SetProperty(0, static_cast<int16_t>(sum));
    }
    mCountedChanged = true;
    return true;
}

bool cQVInventory::AddCountedToken(cIQVInventoryToken* token)
{
    if (!token || token->GetPropertyCount() != 2 || token->GetProperty(0) <= 0) {
        return false;
    }
    const tPosition match = FindCountedToken(token->GetGUID(), token->GetProperty(1));
    if (match == mCounted.end()) {
        mCounted.push_back(cJBAutoRefCount<cIQVInventoryToken>(token));
    } else {
        const int32_t sum = std::min<int32_t>((*match)->GetProperty(0) + token->GetProperty(0), kQVCountedTokenMax);
        (*match)->SetProperty(0, static_cast<int16_t>(sum));
    }
    mCountedChanged = true;
    return true;
}

bool cQVInventory::RemoveCountedTokens(uint32_t guid, int16_t category, int16_t count)
{
    if (count <= 0) {
        return false;
    }
    const tPosition match = FindCountedToken(guid, category);
    if (match == mCounted.end()) {
        return false;
    }
    const int16_t held = (*match)->GetProperty(0);
    if (count < held) {
        (*match)->SetProperty(0, static_cast<int16_t>(held - count));
    } else {
        mCounted.erase(match);
    }
    mCountedChanged = true;
    return true;
}

bool cQVInventory::RemoveCountedToken(uint32_t guid, int16_t category)
{
    const tPosition match = FindCountedToken(guid, category);
    if (match == mCounted.end()) {
        return false;
    }
    mCounted.erase(match);
    mCountedChanged = true;
    return true;
}

bool cQVInventory::RemoveCountedTokenAt(int16_t index)
{
    if (!InventoryIndexValid(mCounted, index)) {
        return false;
    }
    mCounted.erase(mCounted.begin() + index);
    mCountedChanged = true;
    return true;
}

cIQVInventory::tPosition cQVInventory::FindNextCountedTokenOfCategory(int32_t category, int16_t afterIndex)
{
    const size_t start = afterIndex < 0 ? 0 : static_cast<size_t>(afterIndex) + 1;
    if (start >= mCounted.size()) {
        return mCounted.end();
    }
    return std::find_if(mCounted.begin() + static_cast<ptrdiff_t>(start), mCounted.end(),
                        [&](const cJBAutoRefCount<cIQVInventoryToken>& token) {
                            return token && token->GetProperty(1) == category;
                        });
}

cIQVInventory::tPosition cQVInventory::CountedTokenAt(int16_t index)
{
    return InventoryIndexValid(mCounted, index) ? mCounted.begin() + index : mCounted.end();
}

bool cQVInventory::MoveCountedTokenUp(int16_t index)
{
    if (index <= 0 || !InventoryIndexValid(mCounted, index)) {
        return false;
    }
    InventoryMoveToken(mCounted, index, static_cast<int16_t>(index - 1));
    mCountedChanged = true;
    return true;
}

bool cQVInventory::MoveCountedTokenDown(int16_t index)
{
    if (index < 0 || static_cast<size_t>(index) + 1 >= mCounted.size()) {
        return false;
    }
    InventoryMoveToken(mCounted, index, static_cast<int16_t>(index + 1));
    mCountedChanged = true;
    return true;
}

cIQVInventory::tPosition cQVInventory::CountedBegin()
{
    return mCounted.begin();
}

cIQVInventory::tPosition cQVInventory::CountedEnd()
{
    return mCounted.end();
}

int16_t cQVInventory::GetCountedTokenCount()
{
    return static_cast<int16_t>(mCounted.size());
}

void cQVInventory::ClearCountedTokens()
{
    mCounted.clear();
    mCountedChanged = true;
}

bool cQVInventory::CopyCountedToken(cIQVInventory* source, int16_t index)
{
    if (!source) {
        return false;
    }
    const tPosition position = source->CountedTokenAt(index);
    if (position == source->CountedEnd() || !*position) {
        return false;
    }
    cIQVInventoryToken* const token = *position;
    const int16_t count = token->GetProperty(0);
    if (count <= 0) {
        return true;
    }
    const int16_t category = token->GetProperty(1);
    const bool isNew = FindCountedToken(token->GetGUID(), category) == mCounted.end();
    AddCountedTokens(token->GetGUID(), category, token->GetFlags(), count);
    if (isNew) {
        mCounted.back()->SetCategory(token->GetCategory());
    }
    return true;
}

// ---- Singular tokens ----

bool cQVInventory::MatchesSingular(cIQVInventoryToken* token, int16_t value, int16_t mask, uint16_t category) const
{
    return token && !token->TestFlags(kQVInventoryTokenMarkedForDelete) &&
           (value & mask) == (token->GetFlags() & mask) && token->GetCategory() == category;
}

cIQVInventory::tPosition cQVInventory::FindSingularFrom(int16_t position, bool reversed,
                                                        const std::function<bool(cIQVInventoryToken*)>& match)
{
    const int32_t count = static_cast<int32_t>(mSingular.size());
    if (!reversed) {
        for (int32_t index = std::max<int32_t>(position, 0); index < count; ++index) {
            if (match(mSingular[static_cast<size_t>(index)])) {
                return mSingular.begin() + index;
            }
        }
        return mSingular.end();
    }
    // Reversed, the search goes on below the previous match (position − 1);
    // a position that names no token starts over from the last one.
    int32_t start = position - 2;
    if (position - 1 < 0 || position - 1 >= count) {
        start = count - 1;
    }
    for (int32_t index = start; index >= 0; --index) {
        if (match(mSingular[static_cast<size_t>(index)])) {
            return mSingular.begin() + index;
        }
    }
    return mSingular.end();
}

cIQVInventory::tPosition cQVInventory::FindNextSingularToken(int16_t position, int16_t value, int16_t mask,
                                                             bool reversed, uint16_t category)
{
    return FindSingularFrom(position, reversed, [&](cIQVInventoryToken* token) {
        return MatchesSingular(token, value, mask, category);
    });
}

cIQVInventory::tPosition cQVInventory::FindNextSingularTokenOfGUID(uint32_t guid, int16_t position, int16_t value,
                                                                   int16_t mask, bool reversed, uint16_t category)
{
    return FindSingularFrom(position, reversed, [&](cIQVInventoryToken* token) {
        return MatchesSingular(token, value, mask, category) && token->GetGUID() == guid;
    });
}

cIQVInventoryToken* cQVInventory::FindSingularToken(cIQVInventoryTokenFilter& filter)
{
    for (const cJBAutoRefCount<cIQVInventoryToken>& token : mSingular) {
        if (filter.Accept(token)) {
            return token;
        }
    }
    return nullptr;
}

cIQVInventoryToken* cQVInventory::GetSingularToken(int16_t index)
{
    return InventoryIndexValid(mSingular, index) ? static_cast<cIQVInventoryToken*>(mSingular[static_cast<size_t>(index)])
                                                 : nullptr;
}

cIQVInventory::tPosition cQVInventory::SingularTokenAt(int16_t index)
{
    return InventoryIndexValid(mSingular, index) ? mSingular.begin() + index : mSingular.end();
}

cIQVInventory::tPosition cQVInventory::SingularBegin()
{
    return mSingular.begin();
}

cIQVInventory::tPosition cQVInventory::SingularEnd()
{
    return mSingular.end();
}

int16_t cQVInventory::GetSingularTokenCount()
{
    return static_cast<int16_t>(mSingular.size());
}

int16_t cQVInventory::CountSingularTokens(int16_t value, int16_t mask, uint16_t category)
{
    int16_t count = 0;
    for (const cJBAutoRefCount<cIQVInventoryToken>& token : mSingular) {
        if (MatchesSingular(token, value, mask, category)) {
            ++count;
        }
    }
    return count;
}

int16_t cQVInventory::AddSingularToken(uint32_t guid, int16_t flags, uint16_t category)
{
    if (mSingular.size() > kQVInventorySingularLimit) {
        return -1;
    }
    cJBAutoRefCount<cIQVInventoryToken> token = NewInventoryTokenObject();
    token->SetGUID(guid);
    token->SetFlags(flags);
    token->SetCategory(category);
    mSingular.push_back(token);
    mSingularChanged = true;
    return static_cast<int16_t>(mSingular.size() - 1);
}

int16_t cQVInventory::AddSingularToken(cIQVInventoryToken* token)
{
    mSingular.push_back(cJBAutoRefCount<cIQVInventoryToken>(token));
    mSingularChanged = true;
    return static_cast<int16_t>(mSingular.size() - 1);
}

void cQVInventory::DeleteStoredData(cIQVInventoryToken* token)
{
    if (mDataGroup == 0 || !token || token->GetDataID() == 0) {
        return;
    }
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (!persist) {
        return;
    }
    const uint32_t dataID = token->GetDataID();
    persist->DeleteResource(cYXPersistResourceKey(kQVObjectDataType, mDataGroup, dataID, 0));
    const cJBAutoRefCount<cIYXPersistDBSegment> segment =
        SegmentForKey(cYXPersistResourceKey(kQVObjectDataType, mDataGroup, 0, 0));
    if (!segment) {
        return;
    }
    // The further records of the object carry the same id in other types.
    tYXPersistResourceKeyList keys;
    segment->GetResourceKeyList(&keys, nullptr);
    for (const cYXPersistResourceKey& key : keys) {
        if ((key.mType == kQVObjectDataExtraType1 || key.mType == kQVObjectDataExtraType2) &&
            key.mGroup == mDataGroup && key.mInstance == dataID) {
            persist->DeleteResource(key);
        }
    }
}

template <typename tPredicate>
bool cQVInventory::RemoveSingularTokensIf(tPredicate accept)
{
    bool removed = false;
    tTokenList kept;
    for (const cJBAutoRefCount<cIQVInventoryToken>& token : mSingular) {
        if (token && accept(static_cast<cIQVInventoryToken*>(token))) {
            DeleteStoredData(token);
            removed = true;
        } else {
            kept.push_back(token);
        }
    }
    mSingular.swap(kept);
    mSingularChanged = true;
    return removed;
}

bool cQVInventory::RemoveSingularTokensIfGuidAndFlags(uint32_t guid, int16_t value, int16_t mask, uint16_t category)
{
    return RemoveSingularTokensIf([&](cIQVInventoryToken* token) {
        return token->GetGUID() == guid && MatchesSingular(token, value, mask, category);
    });
}

bool cQVInventory::RemoveSingularTokensIfGuid(uint32_t guid)
{
    return RemoveSingularTokensIf([&](cIQVInventoryToken* token) { return token->GetGUID() == guid; });
}

bool cQVInventory::RemoveSingularTokensIfMarked()
{
    return RemoveSingularTokensIf(
        [](cIQVInventoryToken* token) { return token->TestFlags(kQVInventoryTokenMarkedForDelete); });
}

bool cQVInventory::RemoveSingularTokenAt(int16_t index)
{
    if (!InventoryIndexValid(mSingular, index)) {
        return false;
    }
    DeleteStoredData(mSingular[static_cast<size_t>(index)]);
    mSingular.erase(mSingular.begin() + index);
    mSingularChanged = true;
    return true;
}

bool cQVInventory::MoveSingularTokenUp(int16_t index)
{
    if (index <= 0 || !InventoryIndexValid(mSingular, index)) {
        return false;
    }
    InventoryMoveToken(mSingular, index, static_cast<int16_t>(index - 1));
    mSingularChanged = true;
    return true;
}

bool cQVInventory::MoveSingularTokenDown(int16_t index)
{
    if (index < 0 || static_cast<size_t>(index) + 1 >= mSingular.size()) {
        return false;
    }
    InventoryMoveToken(mSingular, index, static_cast<int16_t>(index + 1));
    mSingularChanged = true;
    return true;
}

void cQVInventory::ClearSingularTokens(bool deleteData)
{
    if (deleteData) {
        for (const cJBAutoRefCount<cIQVInventoryToken>& token : mSingular) {
            DeleteStoredData(token);
        }
    }
    mSingular.clear();
    mSingularChanged = true;
}

bool cQVInventory::CopySingularToken(cIQVInventory* source, int16_t index, bool withProperties, bool withData)
{
    cIQVInventoryToken* const original = source ? source->GetSingularToken(index) : nullptr;
    if (!original || mSingular.size() > kQVInventorySingularLimit) {
        return false;
    }
    cJBAutoRefCount<cIQVInventoryToken> copy = NewInventoryTokenObject();
    copy->SetGUID(original->GetGUID());
    copy->SetFlags(original->GetFlags());
    copy->SetCategory(original->GetCategory());
    copy->SetAuxValue(original->GetAuxValue());
    if (withProperties) {
        for (tQVTokenProperties::iterator property = original->PropertiesBegin(); property != original->PropertiesEnd();
             ++property) {
            copy->PushProperty(*property);
        }
    }
    const uint32_t sourceID = original->GetDataID();
    if (withData && sourceID != 0) {
        if (mDataGroup == 0) {
            return false;
        }
        const cJBAutoRefCount<cIYXPersistDBSegment> target =
            SegmentForKey(cYXPersistResourceKey(kQVObjectDataType, mDataGroup, 0, 0));
        if (!target || !target->IsOpenForWrite()) {
            return false;
        }
        uint32_t kind = 1;
        cIQVPersistDBSegment* gameSegment = nullptr;
        if (target->QueryInterface(kIID_cIQVPersistDBSegment, reinterpret_cast<void**>(&gameSegment)) &&
            gameSegment) {
            kind = gameSegment->GetSegmentKind();
            gameSegment->Release();
        }
        const uint32_t sourceGroup = source->GetDataGroup();
        const cJBAutoRefCount<cIYXPersistDBSegment> from =
            SegmentForKey(cYXPersistResourceKey(kQVObjectDataType, sourceGroup, 0, 0));
        if (kind != 1 || sourceGroup == 0 || !from) {
            return false;
        }
        const int32_t newID = AllocateDataIDs(1, mDataGroup, target);
        tYXPersistResourceKeyList keys;
        from->GetResourceKeyList(&keys, nullptr);
        std::vector<cYXPersistResourceKey> copied;
        for (const cYXPersistResourceKey& key : keys) {
            if (!IsObjectDataType(key.mType) || key.mInstance != sourceID) {
                continue;
            }
            const cYXPersistResourceKey newKey(key.mType, mDataGroup, static_cast<uint32_t>(newID), key.mInstanceHigh);
            if (from->HasRecord(newKey)) {
                from->DeleteRecord(newKey);
            }
            std::vector<uint8_t> bytes(from->GetRecordSize(key));
            uint32_t size = static_cast<uint32_t>(bytes.size());
            const bool ok = from->ReadRecord(key, bytes.data(), size) == bytes.size() &&
                            target->WriteRecord(newKey, bytes.data(), static_cast<uint32_t>(bytes.size()));
            if (!ok) {
                for (const cYXPersistResourceKey& done : copied) {
                    target->DeleteRecord(done);
                }
                return false;
            }
            copied.push_back(newKey);
        }
        copy->SetDataID(static_cast<uint32_t>(newID));
        target->Flush();
    }
    mSingular.push_back(copy);
    mSingularChanged = true;
    return true;
}

// ---- Stored object data ----

int32_t cQVInventory::AllocateDataIDs(int32_t count, uint32_t group, cIYXPersistDBSegment* segment)
{
    const cYXPersistResourceKey key = DataIDCounterKey(group);
    cJBAutoRefCount<cIYXPersistDBSegment> chosen(segment);
    if (!chosen) {
        chosen = SegmentForKey(key);
    }
    if (!chosen) {
        return 0;
    }
    cIYXPersistDBRecord* record = nullptr;
    if (chosen->HasRecord(key) &&
        chosen->OpenRecord(key, &record, kYXPersistDBRecordRead | kYXPersistDBRecordWrite) && record) {
        int32_t version = 0;
        int32_t lastID = 0;
        const bool read = RecordReadInt32(*record, version) && RecordReadInt32(*record, lastID);
        if (read && count != 0) {
            lastID += count;
            record->SeekAbsolute(0);
            RecordWriteInt32(*record, kQVDataIDCounterVersion);
            RecordWriteInt32(*record, lastID);
        }
        chosen->CloseRecord(record);
        record->Release();
        chosen->Flush();
        return read ? lastID : 0;
    }
    record = nullptr;
    if (!chosen->CreateNewRecord(key, &record) || !record) {
        return 0;
    }
    RecordWriteInt32(*record, kQVDataIDCounterVersion);
    RecordWriteInt32(*record, kQVFirstDataID);
    chosen->CloseRecord(record);
    record->Release();
    chosen->Flush();
    return kQVFirstDataID;
}

uint32_t cQVInventory::PurgeUnusedTokenData(const std::set<uint32_t>& usedIds, uint32_t group,
                                            cIYXPersistDBSegment* segment)
{
    cJBAutoRefCount<cIYXPersistDBSegment> chosen(segment);
    if (!chosen) {
        chosen = SegmentForKey(DataIDCounterKey(group));
    }
    if (!chosen) {
        return 0;
    }
    tYXPersistResourceKeyList keys;
    chosen->GetResourceKeyList(&keys, nullptr);
    uint32_t deleted = 0;
    for (const cYXPersistResourceKey& key : keys) {
        if (IsObjectDataType(key.mType) && usedIds.count(key.mInstance) == 0 && chosen->DeleteRecord(key)) {
            ++deleted;
        }
    }
    chosen->Flush();
    return deleted;
}

void cQVInventory::ValidateTokenData(std::set<uint32_t>& usedIds, int* duplicates, int* missing, int* raised)
{
    if (mDataGroup == 0) {
        return;
    }
    const cJBAutoRefCount<cIYXPersistDBSegment> segment =
        SegmentForKey(cYXPersistResourceKey(kQVObjectDataType, mDataGroup, 0, 0));
    if (!segment) {
        return;
    }
    bool haveHighest = false;
    uint32_t highest = 0;
    for (const cJBAutoRefCount<cIQVInventoryToken>& token : mSingular) {
        const uint32_t dataID = token ? token->GetDataID() : 0;
        if (dataID == 0) {
            continue;
        }
        if (!segment->HasRecord(cYXPersistResourceKey(kQVObjectDataType, mDataGroup, dataID, 0))) {
            token->SetDataID(0);
            if (missing) {
                ++*missing;
            }
        } else if (usedIds.count(dataID) != 0) {
            token->SetDataID(0);
            if (duplicates) {
                ++*duplicates;
            }
        } else {
            usedIds.insert(dataID);
            highest = haveHighest ? std::max(highest, dataID) : dataID;
            haveHighest = true;
        }
    }
    if (!haveHighest) {
        return;
    }
    const int32_t current = AllocateDataIDs(0, mDataGroup, segment);
    if (static_cast<int64_t>(highest) > current) {
        const int32_t step = static_cast<int32_t>(static_cast<int64_t>(highest) - current);
        AllocateDataIDs(step, mDataGroup, segment);
        if (raised) {
            *raised = step;
        }
    }
}

// ---- Stored form ----

bool cQVInventory::Write(cIYXOStream& stream)
{
    stream.SetUint32(kQVInventoryVersion);
    stream.SetSint32(static_cast<int32_t>(mCounted.size()));
    for (const cJBAutoRefCount<cIQVInventoryToken>& token : mCounted) {
        token->Write(stream);
    }
    stream.SetSint32(static_cast<int32_t>(mSingular.size()));
    for (const cJBAutoRefCount<cIQVInventoryToken>& token : mSingular) {
        token->Write(stream);
    }
    return !stream.HasError();
}

bool cQVInventory::ReadTokenList(cIYXIStream& stream, tTokenList& list, bool singular, uint32_t version)
{
    list.clear();
    int32_t count = 0;
    if (!stream.GetSint32(count) || count < 0) {
        return false;
    }
    // Households arrive from other players: nothing is reserved from the
    // count, and the first token that does not read ends the read.
    for (int32_t index = 0; index < count; ++index) {
        cJBAutoRefCount<cIQVInventoryToken> token = NewInventoryTokenObject();
        if (!token->Read(stream) || stream.HasError()) {
            return false;
        }
        if (!InventoryHasDefinition(token->GetGUID())) {
            continue;
        }
        if (singular) {
            if (version <= kQVInventoryOwnVersionAbove && mOwnerKind == kQVInventoryGlobal &&
                token->GetGUID() == kQVInventoryObsoleteGlobalGUID) {
                continue;
            }
        } else {
            if (token->GetPropertyCount() == 0) {
                token->PushProperty(1);
            }
            if (token->GetPropertyCount() == 1) {
                token->PushProperty(0);
            }
        }
        list.push_back(token);
    }
    return true;
}

bool cQVInventory::Read(cIYXIStream& stream)
{
    const uint32_t streamVersion = QVStreamVersion(stream);
    uint32_t version = streamVersion;
    if (streamVersion > kQVInventoryOwnVersionAbove && !stream.GetUint32(version)) {
        return false;
    }
    // 2. and 3. The tokens read their fields by the enclosing version.
    mCountedChanged = true;
    mSingularChanged = true;
    if (!ReadTokenList(stream, mCounted, false, version)) {
        mSingular.clear();
        return false;
    }
    if (!ReadTokenList(stream, mSingular, true, version)) {
        return false;
    }
    return !stream.HasError();
}

// ---- The Game-Wide record ----

bool QVWriteGameWideInventory(cIQVInventory& inventory, cIYXPersistDBSegment& segment, uint32_t group)
{
    const cYXPersistResourceKey key(kCLSID_cQVInventory, group, kQVGameWideInventoryInstance, 0);
    cIYXPersistDBRecord* record = nullptr;
    if (!segment.OpenRecord(key, &record, kYXPersistDBRecordWrite) || !record) {
        record = nullptr;
        if (!segment.CreateNewRecord(key, &record) || !record) {
            return false;
        }
    }
    const cJBAutoRefCount<cIYXOStream> stream = YXCOM_Interface<cIYXUnknown, cIYXOStream>(record, kIID_cIYXOStream);
    bool written = false;
    if (stream) {
        stream->SetUint32(kQVGameWideInventoryVersion);
        stream->SetUserData(new cJBVariant(kQVGameWideInventoryVersion));
        written = inventory.Write(*stream);
    }
    written = written ? segment.CloseRecord(record) : (segment.AbortRecord(record), false);
    record->Release();
    return written;
}

bool QVReadGameWideInventory(cIQVInventory& inventory, cIYXPersistDBSegment& segment, uint32_t group)
{
    const cYXPersistResourceKey key(kCLSID_cQVInventory, group, kQVGameWideInventoryInstance, 0);
    cIYXPersistDBRecord* record = nullptr;
    if (!segment.OpenRecord(key, &record, kYXPersistDBRecordRead) || !record) {
        return false;
    }
    const cJBAutoRefCount<cIYXIStream> stream = YXCOM_Interface<cIYXUnknown, cIYXIStream>(record, kIID_cIYXIStream);
    bool read = false;
    uint32_t version = 0;
    if (stream && stream->GetUint32(version)) {
        SetStreamVersion(*stream, version);
        read = inventory.Read(*stream);
    }
    segment.CloseRecord(record);
    record->Release();
    inventory.SetOwner(kQVInventoryGameWide, 0);
    inventory.SetDataGroup(group);
    return read;
}
