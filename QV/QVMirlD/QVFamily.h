#pragma once

// A household of the neighbourhood: the GUIDs of its members in order of
// joining, its home and present lots, its money, four stored flags, its
// friends, its album id and creation order. It is a persist resource of type
// "FAMI" keyed ("FAMI", the neighbourhood's group, family id, 0); its name
// and description live in the string set ("STR#", group, family id AND
// 0x7FFF, 0), its statistics history in "FAMh" beside it.
//
// While the household plays its own home lot the simulator owns the live
// balances: every read and write of a balance goes through the record,
// which forwards to the simulator then and to its own fields otherwise.

#include "QV/QVMirlD/QVFamilyHistory.h"
#include "QV/QVMirlD/QVOutfitServices.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

constexpr uint32_t kCLSID_cQVFamily = 0x46414d49;
constexpr uint32_t kIID_cIQVFamily = 0x7ab5bcbb;
constexpr uint32_t kQVFamilyVersion = 86;
constexpr uint32_t kQVFamilyStringSetType = 0x53545223;
constexpr uint32_t kQVFamilyOldStringSetType = 0x46414d73;
constexpr uint32_t kQVFamilyStringSetMask = 0x7fff;
constexpr int32_t kQVFamilyClearedID = -1;
constexpr int32_t kQVFirstFamilyID = 1;
constexpr int32_t kQVLastFamilyID = 0x7fef;

// The household kinds.
constexpr uint32_t kQVOrdinaryHousehold = 1;

// The person-data entry that tells a pet from a human.
constexpr int32_t kQVPersonDataPetSpecies = 186;

// CountMembers selector bits.
enum eQVMemberSelector : uint32_t {
    kQVCountHumans = 1,
    kQVCountPets = 2,
    kQVCountHumanAdditions = 4,
    kQVCountPetAdditions = 8,
};

// CheckMerge answers.
enum eQVMergeCheck : int32_t {
    kQVMergeAllowed = 0,
    kQVMergeTooManyPersons = 1,
    kQVMergeTooManyHumans = 2,
    kQVMergeTooManyPets = 3,
    kQVMergeTooManyHumansExpected = 4,
    kQVMergeTooManyPetsExpected = 5,
    kQVMergeTooManyPersonsExpected = 6,
    kQVMergeAway = 7,
    kQVMergeNoHousehold = 8,
    kQVMergeNoHuman = 9,
};

class cIQVFamily : public cIYXSerializable {
public:
    struct cFamilyMember {
        int32_t mGUID = 0;
    };

    virtual uint32_t GetYXCLSID() = 0;
    // Empties name and description and marks the text changed.
    virtual bool SetFamilyID(int32_t familyId) = 0;
    // Nothing when the GUID is a member already.
    virtual void AddMember(int32_t guid) = 0;
    virtual void RemoveMember(int32_t guid) = 0;
    virtual bool IsFriendListStale() = 0;
    virtual void SetFriendListStale(bool stale) = 0;
    virtual int32_t CountMembers(uint32_t selector) = 0;
    // May the persons of other join this household? An eQVMergeCheck.
    virtual int32_t CheckMerge(cIQVFamily* other) = 0;
    // Null or 0 outside the list.
    virtual cFamilyMember* GetMemberEntry(int32_t index) = 0;
    virtual int32_t GetMemberID(int32_t index) = 0;
    virtual cFamilyMember* FindMember(int32_t guid) = 0;
    virtual bool IsMemberPerson(cIQVPerson* person) = 0;
    virtual bool IsMember(int32_t guid) = 0;
    // No reference added.
    virtual cIYXPersistResource* GetPersistResource() = 0;
    // False when neither string set exists; the id is set regardless.
    virtual bool SetFamilyIDAndLoadText(int32_t familyId) = 0;
    // The argument is ignored.
    virtual bool Save(uint32_t version) = 0;
    virtual const cIYXString& GetName() = 0;
    virtual void SetName(const cIYXString& name) = 0;
    virtual const cIYXString& GetDescription() = 0;
    virtual void SetDescription(const cIYXString& description) = 0;
    virtual int32_t GetFamilyID() = 0;
    virtual int32_t GetHomeLot() = 0;
    virtual void SetHomeLot(int32_t lot) = 0;
    virtual int32_t GetPresentLot() = 0;
    virtual void SetPresentLot(int32_t lot) = 0;
    // With create, an album id of 0 is first drawn from the class
    // registry's unique ids.
    virtual uint32_t GetAlbumID(bool create) = 0;
    virtual void SetAlbumID(uint32_t albumId) = 0;
    virtual int32_t GetCreationOrder() = 0;
    virtual void SetCreationOrder(int32_t order) = 0;
    virtual int32_t GetFunds() = 0;
    virtual void SetFunds(int32_t funds) = 0;
    virtual int32_t GetStoredFunds() = 0;
    virtual void SetStoredFunds(int32_t funds) = 0;
    virtual int32_t GetSecondBalance() = 0;
    virtual void SetSecondBalance(int32_t value) = 0;
    virtual int32_t GetStoredSecondBalance() = 0;
    virtual void SetStoredSecondBalance(int32_t value) = 0;
    virtual int32_t GetThirdBalance() = 0;
    virtual void SetThirdBalance(int32_t value) = 0;
    virtual int32_t GetStoredThirdBalance() = 0;
    virtual void SetStoredThirdBalance(int32_t value) = 0;
    virtual uint32_t GetHouseholdKind() = 0;
    virtual void SetHouseholdKind(uint32_t kind) = 0;
    virtual int32_t GetHomeLotValue() = 0;
    virtual int32_t GetNetWorth() = 0;
    // Rebuilds a stale friend set through the person manager first.
    virtual int32_t GetFriendCount() = 0;
    virtual int32_t AddFriend(uint32_t guid) = 0;
    virtual void ClearFriends() = 0;
    virtual int32_t GetFriends(std::set<uint32_t>& out) = 0;
    // Loaded, or made, on first use; no reference added.
    virtual cIQVFamilyHistory* GetHistory() = 0;
    virtual void SetFlag0(bool on) = 0;
    virtual bool GetFlag0() = 0;
    virtual void SetFlag3(bool on) = 0;
    virtual bool GetFlag3() = 0;
    virtual void SetFlag1(bool on) = 0;
    virtual bool GetFlag1() = 0;
    virtual void SetFlag2(bool on) = 0;
    virtual bool GetFlag2() = 0;
    // Drops the household's records from the resource caches and clears
    // the id.
    virtual bool ForgetResources() = 0;

    // The household's outfit collection, kept in its bin of the bin
    // catalog; households without a valid id have none.
    virtual bool AddMemberOutfits(uint32_t guid) = 0;
    // A fragment or a person's outfit data.
    virtual void AddOutfit(cIYXUnknown* object) = 0;
    virtual void AddOutfitByKey(const cYXPersistResourceKey& key) = 0;
    virtual bool HasOutfit(const cYXPersistResourceKey& targetKey) = 0;
    virtual void RemoveOutfit(cIYXUnknown* object) = 0;
    // Appends every fragment in key order, each with a reference.
    virtual void GetOutfits(std::vector<cJBAutoRefCount<cIYXUnknown>>& out) = 0;
    // Tops times bottoms plus full-body outfits among the items (fragments
    // or skin entries; the collection when null) that fit the masks.
    virtual int32_t CountOutfitCombinations(uint32_t ageMask, uint32_t genderMask, uint16_t categoryMask,
                                            const std::vector<cJBAutoRefCount<cIYXUnknown>>* items) = 0;
    virtual bool LoadOutfits() = 0;
    // False when the bin could not be made or a fragment was refused; the
    // changes are then kept for the next save.
    virtual bool SaveOutfits(bool force) = 0;
    // Deletes the name set, the history and the outfit bin.
    virtual bool DeleteFamilyData() = 0;

protected:
    ~cIQVFamily() = default;
};

JB_INTERFACE_ID(cIQVFamily);

class cQVFamily
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVFamily, kIID_cIYXUnknown, kIID_cIQVFamily, kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    cQVFamily();
    ~cQVFamily() override;

    // The record at version 86, with the live balances.
    bool Write(cIYXOStream& stream) override;
    // Any version; the fields read before a damaged one stay.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override;

    uint32_t GetYXCLSID() override;
    bool SetFamilyID(int32_t familyId) override;
    void AddMember(int32_t guid) override;
    void RemoveMember(int32_t guid) override;
    bool IsFriendListStale() override;
    void SetFriendListStale(bool stale) override;
    int32_t CountMembers(uint32_t selector) override;
    int32_t CheckMerge(cIQVFamily* other) override;
    cFamilyMember* GetMemberEntry(int32_t index) override;
    int32_t GetMemberID(int32_t index) override;
    cFamilyMember* FindMember(int32_t guid) override;
    bool IsMemberPerson(cIQVPerson* person) override;
    bool IsMember(int32_t guid) override;
    cIYXPersistResource* GetPersistResource() override;
    bool SetFamilyIDAndLoadText(int32_t familyId) override;
    bool Save(uint32_t version) override;
    const cIYXString& GetName() override;
    void SetName(const cIYXString& name) override;
    const cIYXString& GetDescription() override;
    void SetDescription(const cIYXString& description) override;
    int32_t GetFamilyID() override;
    int32_t GetHomeLot() override;
    void SetHomeLot(int32_t lot) override;
    int32_t GetPresentLot() override;
    void SetPresentLot(int32_t lot) override;
    uint32_t GetAlbumID(bool create) override;
    void SetAlbumID(uint32_t albumId) override;
    int32_t GetCreationOrder() override;
    void SetCreationOrder(int32_t order) override;
    int32_t GetFunds() override;
    void SetFunds(int32_t funds) override;
    int32_t GetStoredFunds() override;
    void SetStoredFunds(int32_t funds) override;
    int32_t GetSecondBalance() override;
    void SetSecondBalance(int32_t value) override;
    int32_t GetStoredSecondBalance() override;
    void SetStoredSecondBalance(int32_t value) override;
    int32_t GetThirdBalance() override;
    void SetThirdBalance(int32_t value) override;
    int32_t GetStoredThirdBalance() override;
    void SetStoredThirdBalance(int32_t value) override;
    uint32_t GetHouseholdKind() override;
    void SetHouseholdKind(uint32_t kind) override;
    int32_t GetHomeLotValue() override;
    int32_t GetNetWorth() override;
    int32_t GetFriendCount() override;
    int32_t AddFriend(uint32_t guid) override;
    void ClearFriends() override;
    int32_t GetFriends(std::set<uint32_t>& out) override;
    cIQVFamilyHistory* GetHistory() override;
    void SetFlag0(bool on) override;
    bool GetFlag0() override;
    void SetFlag3(bool on) override;
    bool GetFlag3() override;
    void SetFlag1(bool on) override;
    bool GetFlag1() override;
    void SetFlag2(bool on) override;
    bool GetFlag2() override;
    bool ForgetResources() override;

    bool AddMemberOutfits(uint32_t guid) override;
    void AddOutfit(cIYXUnknown* object) override;
    void AddOutfitByKey(const cYXPersistResourceKey& key) override;
    bool HasOutfit(const cYXPersistResourceKey& targetKey) override;
    void RemoveOutfit(cIYXUnknown* object) override;
    void GetOutfits(std::vector<cJBAutoRefCount<cIYXUnknown>>& out) override;
    int32_t CountOutfitCombinations(uint32_t ageMask, uint32_t genderMask, uint16_t categoryMask,
                                    const std::vector<cJBAutoRefCount<cIYXUnknown>>* items) override;
    bool LoadOutfits() override;
    bool SaveOutfits(bool force) override;
    bool DeleteFamilyData() override;

    bool AreOutfitsChanged() const { return mOutfitsChanged; }
    size_t GetRemovedOutfitCount() const { return mRemovedOutfits.size(); }

    cYXPersistResourceKey GetKey() override;
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override;
    uint32_t GetGroup() override;
    uint32_t GetInstance() override;
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override;

    bool IsTextChanged() const { return mTextChanged; }

private:
    // The simulator's accounts while this household plays its home lot;
    // null otherwise.
    static cJBAutoRefCount<class cIQVSimulatorAccounts> LiveAccounts(int32_t familyId);
    void SetFlag(uint32_t bit, bool on);
    bool GetFlag(uint32_t bit) const;
    cYXPersistResourceKey StringSetKey(uint32_t type) const;
    cYXPersistResourceKey HistoryKey() const;
    bool LoadText(uint32_t type);
    bool SaveText();
    void ReadOldFlags(cIYXIStream& stream, uint32_t version);
    bool HasOutfitCollection() const;
    cYXPersistResourceKey BinKey() const;
    cJBAutoRefCount<cIQVBin> FindOutfitBin() const;
    void PutNewFragment(const cYXPersistResourceKey& targetKey);
    bool AddOutfitDataOutfits(cIQVMirlOutfitData* outfits);
    void ForgetOutfits();

    int32_t mFriendCount = 0;
    cJBString mName;
    cJBString mDescription;
    int32_t mFamilyID = 0;
    int32_t mHomeLot = 0;
    int32_t mPresentLot = 0;
    uint32_t mAlbumID = 0;
    int32_t mCreationOrder = -1;
    int32_t mFunds = 0;
    int32_t mStoredFunds = 0;
    int32_t mSecondBalance = 0;
    int32_t mStoredSecondBalance = 0;
    int32_t mThirdBalance = 0;
    int32_t mStoredThirdBalance = 0;
    uint32_t mHouseholdKind = kQVOrdinaryHousehold;
    bool mTextChanged = true;
    bool mFriendsStale = true;
    std::vector<cFamilyMember> mMembers;
    uint32_t mFlags = 0;
    cJBAutoRefCount<cIQVFamilyHistory> mHistory;
    cYXPersistResourceKey mKey;
    std::set<uint32_t> mFriends;
    // Fragments by target key, and those removed since the last save.
    std::map<cYXPersistResourceKey, cJBAutoRefCount<cIQVMirlFragment>> mOutfits;
    std::map<cYXPersistResourceKey, cJBAutoRefCount<cIQVMirlFragment>> mRemovedOutfits;
    bool mOutfitsLoaded = false;
    bool mOutfitsChanged = false;
};
