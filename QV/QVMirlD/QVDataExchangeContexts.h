#pragma once

// The shared bookkeeping of one exchange of households and their persons
// between a neighbourhood and an exchange package: which households and
// persons travel, how the ids of the source map to the ids of the target,
// the GUIDs of the travelling persons, the database segment that receives
// or provides the records and the exchange group they are keyed under
// there. Every resource that takes part (a data container) is handed the
// same contexts. Both contexts are persist resources whose class ids are
// also their resource types, and serialisable on a second face.

#include "QVCommon/QVCommon/QVDataExchange.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

constexpr uint32_t kCLSID_cQVFamilyDataImportExportContext = 0x6db6f410;
constexpr uint32_t kIID_cIQVFamilyDataImportExportContext = 0x6db6f3ff;
constexpr uint32_t kCLSID_cQVNeighborDataImportExportContext = 0x2db5c0f4;
constexpr uint32_t kIID_cIQVNeighborDataImportExportContext = 0x0db5c0c2;
// The version word the contexts write; readers take any value above 1 for
// the full form.
constexpr uint32_t kQVExchangeContextVersion = 2;
constexpr uint32_t kQVNoPersonGUID = 0xffffffff;
constexpr int32_t kQVUnmappedID = -1;

class cIQVFamilyDataImportExportContext : public cIQVDataImportExportContext {
public:
    // The mapped value of the source id; a new entry starts at −1.
    virtual int32_t& AddFamilyID(int32_t sourceId) = 0;
    // Appends every source id, in map order.
    virtual void GetFamilyIDs(std::vector<int32_t>& out) = 0;
    // False when the source id was never added.
    virtual bool SetFamilyMapping(int32_t sourceId, int32_t targetId) = 0;
    // False when never added; otherwise target is written and the answer
    // is whether it is mapped.
    virtual bool GetFamilyMapping(int32_t sourceId, int32_t& targetId) = 0;
    // The object's person-context face is held; none when it has none.
    virtual void SetPersonContext(cIYXUnknown* context) = 0;
    virtual bool QueryPersonContext(uint32_t iid, void** out) = 0;

protected:
    ~cIQVFamilyDataImportExportContext() = default;
};

JB_INTERFACE_ID(cIQVFamilyDataImportExportContext);

class cIQVNeighborDataImportExportContext : public cIQVDataImportExportContext {
public:
    // Appended when not yet listed.
    virtual void AddFamilyID(int32_t familyId) = 0;
    // Replaced by the household list.
    virtual void GetFamilyIDs(std::vector<int32_t>& out) = 0;
    // A referenced person becomes primary.
    virtual void AddPrimaryPerson(int32_t neighborId) = 0;
    // Nothing for a primary person.
    virtual void AddReferencedPerson(int32_t neighborId) = 0;
    // True when it was a referenced person.
    virtual bool RemovePerson(int32_t neighborId) = 0;
    virtual bool IsPrimaryPerson(int32_t neighborId) = 0;
    virtual bool IsListedPerson(int32_t neighborId) = 0;
    // Appended in ascending order.
    virtual void GetPrimaryPersons(std::vector<int32_t>& out) = 0;
    // The primary persons, then the referenced ones, each ascending.
    virtual void GetAllPersons(std::vector<int32_t>& out) = 0;
    // False when the source id is not listed.
    virtual bool SetPersonMapping(int32_t sourceId, int32_t targetId) = 0;
    virtual bool GetPersonMapping(int32_t sourceId, int32_t& targetId) = 0;
    // 0xFFFFFFFF when none.
    virtual uint32_t GetPersonGUID(int32_t neighborId) = 0;
    // False when the id is not listed or has a GUID already.
    virtual bool SetPersonGUID(int32_t neighborId, uint32_t guid) = 0;
    // False unless some person has that GUID.
    virtual bool SetGUIDMapping(uint32_t guid, uint32_t value) = 0;
    virtual bool GetGUIDMapping(uint32_t guid, uint32_t& value) = 0;

protected:
    ~cIQVNeighborDataImportExportContext() = default;
};

JB_INTERFACE_ID(cIQVNeighborDataImportExportContext);

// What both contexts share: the key, the segment, the exchange group and
// the data containers.
template <class tInterface, uint32_t tClassID, uint32_t tInterfaceID>
class cQVDataExchangeContextT
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<tInterface, kIID_cIYXUnknown, kIID_cIYXPersistResource,
                                 kIID_cIQVDataImportExportContext, tInterfaceID>,
                         cJBFace<cIYXSerializable, kIID_cIYXSerializable>> {
public:
    cYXPersistResourceKey GetKey() override { return mKey; }
    bool SetKey(const cYXPersistResourceKey& key) override
    {
        mKey = key;
        return true;
    }
    uint32_t GetType() override { return mKey.mType; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    bool SetType(uint32_t type) override
    {
        mKey.mType = type;
        return true;
    }
    bool SetGroup(uint32_t group) override
    {
        mKey.mGroup = group;
        return true;
    }
    bool SetInstance(uint32_t instance) override
    {
        mKey.mInstance = instance;
        return true;
    }
    uint32_t GetRefCount() override { return this->RefCount(); }

    bool QuerySegment(uint32_t iid, void** out) override
    {
        return out && mSegment && mSegment->QueryInterface(iid, out);
    }
    void SetSegment(cIYXPersistDBSegment* segment) override { mSegment = segment; }
    int32_t GetExchangeGroup() override { return mExchangeGroup; }
    void SetExchangeGroup(int32_t group) override { mExchangeGroup = group; }
    void AddDataContainer(cIYXUnknown* container) override { mContainers.emplace_back(container); }
    void RemoveDataContainer(cIYXUnknown* container) override
    {
        for (auto entry = mContainers.begin(); entry != mContainers.end(); ++entry) {
            if (static_cast<cIYXUnknown*>(*entry) == container) {
                mContainers.erase(entry);
                return;
            }
        }
    }
    void ClearDataContainers() override { mContainers.clear(); }
    void GetDataContainers(cIQVDataImportExportContext::tContainerList& out) override
    {
        out.insert(out.end(), mContainers.begin(), mContainers.end());
    }
    uint32_t GetClassID() override { return tClassID; }
    cIQVDataImportExportContext* GetContext() override { return this; }

private:
    cYXPersistResourceKey mKey;
    cJBAutoRefCount<cIYXPersistDBSegment> mSegment;
    int32_t mExchangeGroup = -1;
    cIQVDataImportExportContext::tContainerList mContainers;
};

class cQVFamilyDataImportExportContext
    : public cQVDataExchangeContextT<cIQVFamilyDataImportExportContext, kCLSID_cQVFamilyDataImportExportContext,
                                     kIID_cIQVFamilyDataImportExportContext> {
public:
    bool Write(cIYXOStream& stream) override;
    // Adds to the household map; a negative count or a short record fails
    // with the entries read before it kept.
    bool Read(cIYXIStream& stream) override;

    int32_t& AddFamilyID(int32_t sourceId) override;
    void GetFamilyIDs(std::vector<int32_t>& out) override;
    bool SetFamilyMapping(int32_t sourceId, int32_t targetId) override;
    bool GetFamilyMapping(int32_t sourceId, int32_t& targetId) override;
    void SetPersonContext(cIYXUnknown* context) override;
    bool QueryPersonContext(uint32_t iid, void** out) override;

private:
    std::map<int32_t, int32_t> mFamilyMap;
    cJBAutoRefCount<cIQVNeighborDataImportExportContext> mPersonContext;
};

class cQVNeighborDataImportExportContext
    : public cQVDataExchangeContextT<cIQVNeighborDataImportExportContext, kCLSID_cQVNeighborDataImportExportContext,
                                     kIID_cIQVNeighborDataImportExportContext> {
public:
    bool Write(cIYXOStream& stream) override;
    // Replaces the persons and maps; a short record fails with the entries
    // read before it kept.
    bool Read(cIYXIStream& stream) override;

    void AddFamilyID(int32_t familyId) override;
    void GetFamilyIDs(std::vector<int32_t>& out) override;
    void AddPrimaryPerson(int32_t neighborId) override;
    void AddReferencedPerson(int32_t neighborId) override;
    bool RemovePerson(int32_t neighborId) override;
    bool IsPrimaryPerson(int32_t neighborId) override;
    bool IsListedPerson(int32_t neighborId) override;
    void GetPrimaryPersons(std::vector<int32_t>& out) override;
    void GetAllPersons(std::vector<int32_t>& out) override;
    bool SetPersonMapping(int32_t sourceId, int32_t targetId) override;
    bool GetPersonMapping(int32_t sourceId, int32_t& targetId) override;
    uint32_t GetPersonGUID(int32_t neighborId) override;
    bool SetPersonGUID(int32_t neighborId, uint32_t guid) override;
    bool SetGUIDMapping(uint32_t guid, uint32_t value) override;
    bool GetGUIDMapping(uint32_t guid, uint32_t& value) override;

private:
    std::vector<int32_t> mFamilies;
    std::set<int32_t> mPrimary;
    std::set<int32_t> mReferenced;
    std::map<int32_t, uint32_t> mPersonGUIDs;
    std::map<int32_t, int32_t> mPersonMap;
    std::map<uint32_t, uint32_t> mGUIDMap;
};
