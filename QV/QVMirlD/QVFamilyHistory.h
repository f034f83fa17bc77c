#pragma once

// The statistics history of a household: snapshots of its size, wealth,
// spending, friends, aspiration scores, game options and cheats, the newest
// 256 kept, oldest first. It is a persist resource of type "FAMh" keyed
// ("FAMh", the neighbourhood's group, the family id, 0) beside the family
// record, which creates or loads it on first use and gives it its key when
// it saves.

#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

constexpr uint32_t kCLSID_cQVFamilyHistory = 0x46414d68;
constexpr uint32_t kIID_cIQVFamilyHistory = 0x7ab5bcbc;
constexpr uint32_t kQVFamilyHistoryVersion = 86;
constexpr size_t kQVFamilyHistoryLimit = 256;

class cIQVFamilyHistory : public cIYXSerializable {
public:
    // One snapshot; a default one has every number 0, every option off and
    // no cheats.
    struct cFamilyStat {
        int16_t mLot = 0;
        int16_t mMembers = 0;
        int16_t mAdultMales = 0;
        int16_t mAdultFemales = 0;
        int16_t mKidMales = 0;
        int16_t mKidFemales = 0;
        int16_t mWorkers = 0;
        int16_t mObjects = 0;
        int32_t mObjectsValue = 0;
        int32_t mArchitectureValue = 0;
        int16_t mHouseSquareFeet = 0;
        int16_t mHouseSize = 0;
        int32_t mIncome = 0;
        int32_t mBills = 0;
        int32_t mFood = 0;
        int32_t mMaintenance = 0;
        int32_t mObjectsSpending = 0;
        int32_t mMiscSpending = 0;
        int32_t mArchitectureSpending = 0;
        int32_t mFunds = 0;
        int16_t mHighestAspiration = 0;
        int16_t mLowestAspiration = 0;
        bool mAgingOn = false;
        bool mFreeWillOn = false;
        bool mOnCommunityLot = false;
        std::vector<std::string> mCheats;
        int16_t mFriends = 0;

        bool operator==(const cFamilyStat& other) const;
        bool operator!=(const cFamilyStat& other) const { return !(*this == other); }
    };

    virtual uint32_t GetYXCLSID() = 0;
    // A full history loses its oldest snapshot first.
    virtual void AddStat(const cFamilyStat& stat) = 0;
    // Appends every snapshot, oldest first; out is not emptied.
    virtual void GetStats(std::vector<cFamilyStat>& out) = 0;
    // The tab-separated table; false when the file cannot be written.
    virtual bool DumpToFile(const cIYXString& path) = 0;
    // No reference added.
    virtual cIYXPersistResource* GetPersistResource() = 0;

protected:
    ~cIQVFamilyHistory() = default;
};

JB_INTERFACE_ID(cIQVFamilyHistory);

class cQVFamilyHistory
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVFamilyHistory, kIID_cIYXUnknown, kIID_cIQVFamilyHistory, kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    cQVFamilyHistory();
    ~cQVFamilyHistory() override;

    bool Write(cIYXOStream& stream) override;
    // Any stored version; the snapshots read before a damaged one stay.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override;

    uint32_t GetYXCLSID() override;
    void AddStat(const cFamilyStat& stat) override;
    void GetStats(std::vector<cFamilyStat>& out) override;
    bool DumpToFile(const cIYXString& path) override;
    cIYXPersistResource* GetPersistResource() override;

    cYXPersistResourceKey GetKey() override;
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override;
    uint32_t GetGroup() override;
    uint32_t GetInstance() override;
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override;

    // One snapshot in the stored form of a version.
    static bool WriteStat(cIYXOStream& stream, const cFamilyStat& stat);
    static bool ReadStat(cIYXIStream& stream, uint32_t version, cFamilyStat& stat);

private:
    std::deque<cFamilyStat> mStats;
    cYXPersistResourceKey mKey;
};
