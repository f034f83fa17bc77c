#include "QV/QVMirlD/QVDataExchangeContexts.h"

#include <algorithm>

namespace {

// The pairs of a stored map. Contexts arrive in exchange packages from
// other players: the count only bounds the loop, nothing is reserved from
// it, and the first pair that does not read ends the read.
template <class tKey, class tValue, class tReadKey, class tReadValue>
bool ExchangeReadPairs(cIYXIStream& stream, uint32_t count, std::map<tKey, tValue>& out, tReadKey readKey,
                       tReadValue readValue)
{
    for (uint32_t index = 0; index < count; ++index) {
        tKey key{};
        tValue value{};
        if (!readKey(stream, key) || !readValue(stream, value)) {
            return false;
        }
        out[key] = value;
    }
    return true;
}

bool ExchangeReadIDs(cIYXIStream& stream, std::set<int32_t>& out)
{
    uint32_t count = 0;
    if (!stream.GetUint32(count)) {
        return false;
    }
    for (uint32_t index = 0; index < count; ++index) {
        int32_t id = 0;
        if (!stream.GetSint32(id)) {
            return false;
        }
        out.insert(id);
    }
    return true;
}

bool ExchangeGetSint32(cIYXIStream& stream, int32_t& value)
{
    return stream.GetSint32(value);
}

bool ExchangeGetUint32(cIYXIStream& stream, uint32_t& value)
{
    return stream.GetUint32(value);
}

} // namespace

// ---- The household context ----

bool cQVFamilyDataImportExportContext::Write(cIYXOStream& stream)
{
    stream.SetUint32(kQVExchangeContextVersion);
    stream.SetSint32(static_cast<int32_t>(mFamilyMap.size()));
    for (const auto& entry : mFamilyMap) {
        stream.SetSint32(entry.first);
        stream.SetSint32(entry.second);
    }
    return !stream.HasError();
}

bool cQVFamilyDataImportExportContext::Read(cIYXIStream& stream)
{
    uint32_t version = 0;
    if (!stream.GetUint32(version)) {
        return false;
    }
    if (version > 1) {
        int32_t count = 0;
        if (!stream.GetSint32(count) || count < 0) {
            return false;
        }
        if (!ExchangeReadPairs(stream, static_cast<uint32_t>(count), mFamilyMap, ExchangeGetSint32,
                               ExchangeGetSint32)) {
            return false;
        }
    } else if (version == 1) {
        int32_t sourceId = 0;
        if (stream.GetSint32(sourceId)) {
            mFamilyMap[sourceId] = kQVUnmappedID;
        }
    }
    return !stream.HasError();
}

int32_t& cQVFamilyDataImportExportContext::AddFamilyID(int32_t sourceId)
{
    return mFamilyMap.emplace(sourceId, kQVUnmappedID).first->second;
}

void cQVFamilyDataImportExportContext::GetFamilyIDs(std::vector<int32_t>& out)
{
    for (const auto& entry : mFamilyMap) {
        out.push_back(entry.first);
    }
}

bool cQVFamilyDataImportExportContext::SetFamilyMapping(int32_t sourceId, int32_t targetId)
{
    const auto found = mFamilyMap.find(sourceId);
    if (found == mFamilyMap.end()) {
        return false;
    }
    found->second = targetId;
    return true;
}

bool cQVFamilyDataImportExportContext::GetFamilyMapping(int32_t sourceId, int32_t& targetId)
{
    const auto found = mFamilyMap.find(sourceId);
    if (found == mFamilyMap.end()) {
        return false;
    }
    targetId = found->second;
    return targetId != kQVUnmappedID;
}

void cQVFamilyDataImportExportContext::SetPersonContext(cIYXUnknown* context)
{
    mPersonContext = nullptr;
    void* answer = nullptr;
    if (context && context->QueryInterface(kIID_cIQVNeighborDataImportExportContext, &answer) && answer) {
        cIQVNeighborDataImportExportContext* const persons = static_cast<cIQVNeighborDataImportExportContext*>(answer);
        mPersonContext = persons;
        persons->Release();
    }
}

bool cQVFamilyDataImportExportContext::QueryPersonContext(uint32_t iid, void** out)
{
    return out && mPersonContext && mPersonContext->QueryInterface(iid, out);
}

// ---- The person context ----

bool cQVNeighborDataImportExportContext::Write(cIYXOStream& stream)
{
    stream.SetUint32(kQVExchangeContextVersion);
    for (const std::set<int32_t>* const persons : {&mPrimary, &mReferenced}) {
        stream.SetUint32(static_cast<uint32_t>(persons->size()));
        for (const int32_t id : *persons) {
            stream.SetSint32(id);
        }
    }
    stream.SetUint32(static_cast<uint32_t>(mPersonGUIDs.size()));
    for (const auto& entry : mPersonGUIDs) {
        stream.SetSint32(entry.first);
        stream.SetUint32(entry.second);
    }
    stream.SetUint32(static_cast<uint32_t>(mPersonMap.size()));
    for (const auto& entry : mPersonMap) {
        stream.SetSint32(entry.first);
        stream.SetSint32(entry.second);
    }
    stream.SetUint32(static_cast<uint32_t>(mGUIDMap.size()));
    for (const auto& entry : mGUIDMap) {
        stream.SetUint32(entry.first);
        stream.SetUint32(entry.second);
    }
    return !stream.HasError();
}

bool cQVNeighborDataImportExportContext::Read(cIYXIStream& stream)
{
    mPrimary.clear();
    mReferenced.clear();
    mPersonGUIDs.clear();
    mPersonMap.clear();
    mGUIDMap.clear();
    uint32_t version = 0;
    if (!stream.GetUint32(version)) {
        return false;
    }
    if (version == 0) {
        return !stream.HasError();
    }
    uint32_t count = 0;
    if (!ExchangeReadIDs(stream, mPrimary) || !ExchangeReadIDs(stream, mReferenced) || !stream.GetUint32(count) ||
        !ExchangeReadPairs(stream, count, mPersonGUIDs, ExchangeGetSint32, ExchangeGetUint32)) {
        return false;
    }
    if (version > 1) {
        if (!stream.GetUint32(count) ||
            !ExchangeReadPairs(stream, count, mPersonMap, ExchangeGetSint32, ExchangeGetSint32) ||
            !stream.GetUint32(count) ||
            !ExchangeReadPairs(stream, count, mGUIDMap, ExchangeGetUint32, ExchangeGetUint32)) {
            return false;
        }
    }
    return !stream.HasError();
}

void cQVNeighborDataImportExportContext::AddFamilyID(int32_t familyId)
{
    if (std::find(mFamilies.begin(), mFamilies.end(), familyId) == mFamilies.end()) {
        mFamilies.push_back(familyId);
    }
}

void cQVNeighborDataImportExportContext::GetFamilyIDs(std::vector<int32_t>& out)
{
    out = mFamilies;
}

void cQVNeighborDataImportExportContext::AddPrimaryPerson(int32_t neighborId)
{
    mPrimary.insert(neighborId);
    mReferenced.erase(neighborId);
}

void cQVNeighborDataImportExportContext::AddReferencedPerson(int32_t neighborId)
{
    if (mPrimary.count(neighborId) == 0) {
        mReferenced.insert(neighborId);
    }
}

bool cQVNeighborDataImportExportContext::RemovePerson(int32_t neighborId)
{
    mPrimary.erase(neighborId);
    return mReferenced.erase(neighborId) != 0;
}

bool cQVNeighborDataImportExportContext::IsPrimaryPerson(int32_t neighborId)
{
    return mPrimary.count(neighborId) != 0;
}

bool cQVNeighborDataImportExportContext::IsListedPerson(int32_t neighborId)
{
    return mPrimary.count(neighborId) != 0 || mReferenced.count(neighborId) != 0;
}

void cQVNeighborDataImportExportContext::GetPrimaryPersons(std::vector<int32_t>& out)
{
    out.insert(out.end(), mPrimary.begin(), mPrimary.end());
}

void cQVNeighborDataImportExportContext::GetAllPersons(std::vector<int32_t>& out)
{
    GetPrimaryPersons(out);
    out.insert(out.end(), mReferenced.begin(), mReferenced.end());
}

bool cQVNeighborDataImportExportContext::SetPersonMapping(int32_t sourceId, int32_t targetId)
{
    if (!IsListedPerson(sourceId)) {
        return false;
    }
    mPersonMap[sourceId] = targetId;
    return true;
}

bool cQVNeighborDataImportExportContext::GetPersonMapping(int32_t sourceId, int32_t& targetId)
{
    const auto found = mPersonMap.find(sourceId);
    if (found == mPersonMap.end()) {
        return false;
    }
    targetId = found->second;
    return true;
}

uint32_t cQVNeighborDataImportExportContext::GetPersonGUID(int32_t neighborId)
{
    const auto found = mPersonGUIDs.find(neighborId);
    return found == mPersonGUIDs.end() ? kQVNoPersonGUID : found->second;
}

bool cQVNeighborDataImportExportContext::SetPersonGUID(int32_t neighborId, uint32_t guid)
{
    if (!IsListedPerson(neighborId)) {
        return false;
    }
    return mPersonGUIDs.emplace(neighborId, guid).second;
}

bool cQVNeighborDataImportExportContext::SetGUIDMapping(uint32_t guid, uint32_t value)
{
    const bool known = std::any_of(mPersonGUIDs.begin(), mPersonGUIDs.end(),
                                   [guid](const std::pair<const int32_t, uint32_t>& entry) {
                                       return entry.second == guid;
                                   });
    if (!known) {
        return false;
    }
    mGUIDMap[guid] = value;
    return true;
}

bool cQVNeighborDataImportExportContext::GetGUIDMapping(uint32_t guid, uint32_t& value)
{
    const auto found = mGUIDMap.find(guid);
    if (found == mGUIDMap.end()) {
        return false;
    }
    value = found->second;
    return true;
}
