#include "QV/QVMirlD/QVFamilyHistory.h"

#include "QV/QVMirlD/QVInventoryToken.h"
#include "YXFrame/Dranny/Base/JBVariant.h"
#include "mac/include/Win32Files.h"

#include <cstdio>

namespace {

constexpr uint32_t kHistoryWideValuesAbove = 40;
constexpr uint32_t kHistoryWideSpendingFrom = 1;
constexpr uint32_t kHistoryOptionsFrom = 78;
constexpr int kHistoryReservedWords = 5;

const char* const kHistoryColumnTitles[] = {
    "Lot#",           "#Members",           "#Adult Males",         "#Adult Females",       "#Kid Males",
    "#Kid Females",   "#Workers",           "#Objects",             "Objects Value",        "Architecture Value",
    "House Square Feet", "House Size",      "$Income",              "$Bills",               "$Food",
    "$Maintenance",   "$Objects",           "$Misc",                "$Arch",                "$Funds",
    "#Friends",       "Max Aspiration Score", "Min Aspiration Score", "Aging Turned On",    "Free Will Turned On",
    "On Community Lot",
};

// A 32-bit value stored as 16 bits in the oldest layouts.
bool HistoryReadNarrowOrWide(cIYXIStream& stream, bool wide, int32_t& out)
{
    if (wide) {
        return stream.GetSint32(out);
    }
    int16_t narrow = 0;
    const bool read = stream.GetSint16(narrow);
    out = narrow;
    return read;
}

bool HistoryReadFlag(cIYXIStream& stream, bool& out)
{
    uint8_t byte = 0;
    const bool read = stream.GetUint8(byte);
    out = byte != 0;
    return read;
}

} // namespace

bool cIQVFamilyHistory::cFamilyStat::operator==(const cFamilyStat& other) const
{
    return mLot == other.mLot && mMembers == other.mMembers && mAdultMales == other.mAdultMales &&
           mAdultFemales == other.mAdultFemales && mKidMales == other.mKidMales &&
           mKidFemales == other.mKidFemales && mWorkers == other.mWorkers && mObjects == other.mObjects &&
           mObjectsValue == other.mObjectsValue && mArchitectureValue == other.mArchitectureValue &&
           mHouseSquareFeet == other.mHouseSquareFeet && mHouseSize == other.mHouseSize &&
           mIncome == other.mIncome && mBills == other.mBills && mFood == other.mFood &&
           mMaintenance == other.mMaintenance && mObjectsSpending == other.mObjectsSpending &&
           mMiscSpending == other.mMiscSpending && mArchitectureSpending == other.mArchitectureSpending &&
           mFunds == other.mFunds && mHighestAspiration == other.mHighestAspiration &&
           mLowestAspiration == other.mLowestAspiration && mAgingOn == other.mAgingOn &&
           mFreeWillOn == other.mFreeWillOn && mOnCommunityLot == other.mOnCommunityLot &&
           mCheats == other.mCheats && mFriends == other.mFriends;
}

cQVFamilyHistory::cQVFamilyHistory() = default;
cQVFamilyHistory::~cQVFamilyHistory() = default;

uint32_t cQVFamilyHistory::GetClassID()
{
    return kCLSID_cQVFamilyHistory;
}

uint32_t cQVFamilyHistory::GetYXCLSID()
{
    return kCLSID_cQVFamilyHistory;
}

void cQVFamilyHistory::AddStat(const cFamilyStat& stat)
{
    while (mStats.size() >= kQVFamilyHistoryLimit) {
        mStats.pop_front();
    }
    mStats.push_back(stat);
}

void cQVFamilyHistory::GetStats(std::vector<cFamilyStat>& out)
{
    out.insert(out.end(), mStats.begin(), mStats.end());
}

cIYXPersistResource* cQVFamilyHistory::GetPersistResource()
{
    return this;
}

// ---- The stored form ----

bool cQVFamilyHistory::WriteStat(cIYXOStream& stream, const cFamilyStat& stat)
{
    for (const int16_t value : {stat.mLot, stat.mMembers, stat.mAdultMales, stat.mAdultFemales, stat.mKidMales,
                                stat.mKidFemales, stat.mWorkers, stat.mObjects}) {
        stream.SetSint16(value);
    }
    stream.SetSint32(stat.mObjectsValue);
    stream.SetSint32(stat.mArchitectureValue);
    stream.SetSint16(stat.mHouseSquareFeet);
    stream.SetSint16(stat.mHouseSize);
    for (int word = 0; word < kHistoryReservedWords; ++word) {
        stream.SetSint16(0);
    }
    for (const int32_t value : {stat.mIncome, stat.mBills, stat.mFood, stat.mMaintenance, stat.mObjectsSpending,
                                stat.mMiscSpending, stat.mArchitectureSpending, stat.mFunds}) {
        stream.SetSint32(value);
    }
    stream.SetSint16(stat.mFriends);
    stream.SetSint16(stat.mHighestAspiration);
    stream.SetSint16(stat.mLowestAspiration);
    stream.SetUint8(stat.mAgingOn ? 1 : 0);
    stream.SetUint8(stat.mFreeWillOn ? 1 : 0);
    stream.SetUint8(stat.mOnCommunityLot ? 1 : 0);
    stream.SetUint32(static_cast<uint32_t>(stat.mCheats.size()));
    for (const std::string& cheat : stat.mCheats) {
        stream.SetString(cheat.c_str());
    }
    return !stream.HasError();
}

bool cQVFamilyHistory::ReadStat(cIYXIStream& stream, uint32_t version, cFamilyStat& stat)
{
    for (int16_t* const value : {&stat.mLot, &stat.mMembers, &stat.mAdultMales, &stat.mAdultFemales,
                                 &stat.mKidMales, &stat.mKidFemales, &stat.mWorkers, &stat.mObjects}) {
        stream.GetSint16(*value);
    }
    const bool wideValues = version > kHistoryWideValuesAbove;
    HistoryReadNarrowOrWide(stream, wideValues, stat.mObjectsValue);
    HistoryReadNarrowOrWide(stream, wideValues, stat.mArchitectureValue);
    stream.GetSint16(stat.mHouseSquareFeet);
    stream.GetSint16(stat.mHouseSize);
    for (int word = 0; word < kHistoryReservedWords; ++word) {
        int16_t reserved = 0;
        stream.GetSint16(reserved);
    }
    const bool wideSpending = version >= kHistoryWideSpendingFrom;
    for (int32_t* const value : {&stat.mIncome, &stat.mBills, &stat.mFood, &stat.mMaintenance,
                                 &stat.mObjectsSpending, &stat.mMiscSpending}) {
        HistoryReadNarrowOrWide(stream, wideSpending, *value);
    }
    stream.GetSint32(stat.mArchitectureSpending);
    stream.GetSint32(stat.mFunds);
    stream.GetSint16(stat.mFriends);
    if (version >= kHistoryOptionsFrom && !stream.HasError()) {
        stream.GetSint16(stat.mHighestAspiration);
        stream.GetSint16(stat.mLowestAspiration);
        HistoryReadFlag(stream, stat.mAgingOn);
        HistoryReadFlag(stream, stat.mFreeWillOn);
        HistoryReadFlag(stream, stat.mOnCommunityLot);
        stat.mCheats.clear();
        uint32_t cheatCount = 0;
        stream.GetUint32(cheatCount);
        // Snapshots arrive in packages from other players: the count only
        // bounds the loop, and the first cheat that does not read ends it.
        for (uint32_t index = 0; index < cheatCount && !stream.HasError(); ++index) {
            cJBString cheat;
            if (!stream.GetYXString(cheat)) {
                break;
            }
            stat.mCheats.emplace_back(cheat.ToChar(), cheat.Strlen());
        }
    }
    return !stream.HasError();
}

bool cQVFamilyHistory::Write(cIYXOStream& stream)
{
    stream.SetUserData(new cJBVariant(kQVFamilyHistoryVersion));
    stream.SetUint32(kCLSID_cQVFamilyHistory);
    stream.SetUint32(kQVFamilyHistoryVersion);
    stream.SetUint32(0);
    stream.SetUint8(0);
    stream.SetUint32(static_cast<uint32_t>(mStats.size()));
    for (const cFamilyStat& stat : mStats) {
        WriteStat(stream, stat);
    }
    return !stream.HasError();
}

bool cQVFamilyHistory::Read(cIYXIStream& stream)
{
    uint32_t classId = 0;
    uint32_t version = 0;
    uint32_t reserved = 0;
    stream.GetUint32(classId);
    stream.GetUint32(version);
    stream.GetUint32(reserved);
    stream.SetUserData(new cJBVariant(version));
    uint8_t reservedByte = 0;
    stream.GetUint8(reservedByte);
    uint32_t statCount = 0;
    stream.GetUint32(statCount);
    mStats.clear();
    // Nothing is made from the count ahead: each snapshot is appended once
    // it has read whole, and the first that does not ends the read.
    for (uint32_t index = 0; index < statCount && !stream.HasError(); ++index) {
        cFamilyStat stat;
        if (!ReadStat(stream, QVStreamVersion(stream), stat)) {
            break;
        }
        mStats.push_back(stat);
    }
    return !stream.HasError();
}

// ---- The table ----

bool cQVFamilyHistory::DumpToFile(const cIYXString& path)
{
    FILE* const file = nCRT::fopen(path.ToChar(), "w");
    if (!file) {
        return false;
    }
    for (const char* const title : kHistoryColumnTitles) {
        std::fprintf(file, "%s\t", title);
    }
    std::fprintf(file, "Cheats Used\t\n");
    for (const cFamilyStat& stat : mStats) {
        const int columns[] = {stat.mLot,
                               stat.mMembers,
                               stat.mAdultMales,
                               stat.mAdultFemales,
                               stat.mKidMales,
                               stat.mKidFemales,
                               stat.mWorkers,
                               stat.mObjects,
                               stat.mObjectsValue,
                               stat.mArchitectureValue,
                               stat.mHouseSquareFeet,
                               stat.mHouseSize,
                               stat.mIncome,
                               stat.mBills,
                               stat.mFood,
                               stat.mMaintenance,
                               stat.mObjectsSpending,
                               stat.mMiscSpending,
                               stat.mArchitectureSpending,
                               stat.mFunds,
                               stat.mFriends,
                               stat.mHighestAspiration,
                               stat.mLowestAspiration,
                               stat.mAgingOn ? 1 : 0,
                               stat.mFreeWillOn ? 1 : 0,
                               stat.mOnCommunityLot ? 1 : 0};
        for (const int column : columns) {
            std::fprintf(file, "%d\t", column);
        }
        std::string cheats;
        for (const std::string& cheat : stat.mCheats) {
            cheats += cheat;
            cheats += ". ";
        }
        std::fprintf(file, "%s\t\n", cheats.c_str());
    }
    const bool written = !std::ferror(file);
    return std::fclose(file) == 0 && written;
}

// ---- The persist resource ----

cYXPersistResourceKey cQVFamilyHistory::GetKey()
{
    return mKey;
}

bool cQVFamilyHistory::SetKey(const cYXPersistResourceKey& key)
{
    mKey = key;
    return true;
}

uint32_t cQVFamilyHistory::GetType()
{
    return mKey.mType;
}

uint32_t cQVFamilyHistory::GetGroup()
{
    return mKey.mGroup;
}

uint32_t cQVFamilyHistory::GetInstance()
{
    return mKey.mInstance;
}

bool cQVFamilyHistory::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVFamilyHistory::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVFamilyHistory::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

uint32_t cQVFamilyHistory::GetRefCount()
{
    return RefCount();
}
