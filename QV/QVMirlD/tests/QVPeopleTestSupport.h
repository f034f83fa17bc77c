#pragma once

// What the person-manager, family-manager and outfit tests share: the
// framework's message server with a log of the messages it delivers, the
// bin catalog with its fragments and bins, and the persist double without
// emptying it.

#include "QV/QVMirlD/QVOutfitServices.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "YXFrame/Dranny/Messaging/YXMessage.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace nQVMirlTest {

// Every message of the types it is registered for, as "type:data1".
class cPeopleMessageLog : public cJBUnknownT<cJBCountPlain, cIYXMessageTarget2> {
public:
    bool DoMessage(cIYXMessage2* message) override;

    std::vector<std::string> mSeen;
};

// The framework's message server, made once for the process.
cYXMessageServer2* PeopleMessageServer();

// A standard message of the type with data 1, and with a text when given.
cJBAutoRefCount<cIYXMessage2Standard> PeopleMessage(uint32_t type, uint32_t data1, const char* text = nullptr);

// Listens to the given types for the life of the scope.
class cPeopleListening {
public:
    cPeopleListening(std::initializer_list<uint32_t> types);
    ~cPeopleListening();

    cJBAutoRefCount<cPeopleMessageLog> mLog{new cPeopleMessageLog()};
    std::vector<uint32_t> mTypes;
};

// ---- Person-creation catalog doubles ------------------------------------------------------------------

class cWardrobeFragment : public cJBUnknownT<cJBCountPlain, cIQVMirlFragment> {
public:
    cYXPersistResourceKey GetKey() override { return mKey; }
    void SetKey(const cYXPersistResourceKey& key) override { mKey = key; }
    uint32_t GetGroup() override { return mKey.mGroup; }
    void SetGroup(uint32_t group) override { mKey.mGroup = group; }
    uint32_t GetInstance() override { return mKey.mInstance; }
    void SetInstance(uint32_t instance) override { mKey.mInstance = instance; }
    void SetBinKey(const cYXPersistResourceKey& key) override { mBinKey = key; }
    cYXPersistResourceKey GetTargetKey() override { return mTarget; }
    void SetTargetKey(const cYXPersistResourceKey& key) override { mTarget = key; }

    cYXPersistResourceKey mKey;
    cYXPersistResourceKey mBinKey;
    cYXPersistResourceKey mTarget;
};

class cWardrobeBin : public cJBUnknownT<cJBCountPlain, cIQVBin> {
public:
    void SetTypeWord(uint32_t type) override { mTypeWord = type; }
    void SetPartMask(uint32_t mask) override { mPartMask = mask; }
    void SetGroup(uint32_t group) override { mGroup = group; }
    void SetInstance(uint32_t instance) override { mInstance = instance; }
    cYXPersistResourceKey GetKey() override { return cYXPersistResourceKey(kCLSID_cQVBin, mGroup, mInstance, 0); }

    uint32_t mTypeWord = 0;
    uint32_t mPartMask = 0;
    uint32_t mGroup = 0;
    uint32_t mInstance = 0;
};

// The bin catalog: fragments by bin key; it stores a fragment under a new
// instance unless mRefuse is set.
class cWardrobeBinCatalog : public cJBUnknownT<cJBCountOf<cJBSystemService>, cIQVBinCatalog> {
public:
    cWardrobeBinCatalog();

    void RegisterSegment(cIYXPersistDBSegment*) override {}
    void ReleaseSegment(cIYXPersistDBSegment*) override {}
    void GetBinFragments(std::vector<cJBAutoRefCount<cIQVMirlFragment>>& out, cIQVBin* bin, int32_t,
                         int32_t) override
    {
        for (const cJBAutoRefCount<cIQVMirlFragment>& fragment : mStored[bin->GetKey()]) {
            out.push_back(fragment);
        }
    }
    void AddBin(cIQVBin* bin, cIYXPersistDBSegment*) override { mAddedBins.push_back(bin->GetKey()); }
    bool AddFragment(cIQVMirlFragment* fragment, cIYXPersistDBSegment*, int32_t) override
    {
        if (mRefuse) {
            return false;
        }
        if (fragment->GetInstance() == 0) {
            fragment->SetInstance(++mLastInstance);
        }
        mAdded.push_back(fragment->GetTargetKey());
        return true;
    }
    void RemoveFragment(cIQVMirlFragment* fragment) override { mRemoved.push_back(fragment->GetTargetKey()); }
    void DeleteBin(cIQVBin* bin) override { mDeletedBins.push_back(bin->GetKey()); }

    std::map<cYXPersistResourceKey, std::vector<cJBAutoRefCount<cIQVMirlFragment>>> mStored;
    std::vector<cYXPersistResourceKey> mAddedBins;
    std::vector<cYXPersistResourceKey> mAdded;
    std::vector<cYXPersistResourceKey> mRemoved;
    std::vector<cYXPersistResourceKey> mDeletedBins;
    bool mRefuse = false;
    uint32_t mLastInstance = 100;
};

// The bin catalog service, registered once with the fragment and bin
// classes, emptied for each caller.
cWardrobeBinCatalog& WardrobeCatalog();

// The persist double without emptying it (TestPersistSystem empties it).
cTestPersistSystem& PeoplePersist();

} // namespace nQVMirlTest
