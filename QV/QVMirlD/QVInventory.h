#pragma once

// What a person, a household, a lot, the neighbourhood or the whole game
// owns: an ordered list of counted tokens (a number of objects of one GUID in
// one category) and an ordered list of singular tokens (one item each, which
// may own stored object data in the inventory's data group). Two change
// flags tell the user interface that a list changed; only their setters
// clear them.

#include "QV/QVMirlD/QVInventoryToken.h"
#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

constexpr uint32_t kCLSID_cQVInventory = 0x0aba73af;
constexpr uint32_t kIID_cIQVInventory = 0x0aba72b8;

// Owner kinds.
constexpr int16_t kQVInventoryGlobal = 0;
constexpr int16_t kQVInventoryLot = 1;
constexpr int16_t kQVInventoryFamily = 2;
constexpr int16_t kQVInventoryNeighbor = 3;
constexpr int16_t kQVInventoryGameWide = 4;

// The version the inventory writes, and the stream versions above which it
// carries its own version word and from which an old obsolete GUID is kept
// in the Global inventory.
constexpr uint32_t kQVInventoryVersion = 190;
constexpr uint32_t kQVInventoryOwnVersionAbove = 189;
constexpr uint32_t kQVInventoryObsoleteGlobalGUID = 0xef5079e1;

// Stored object data of a singular token and the id counter of a data group.
constexpr uint32_t kQVObjectDataType = 0x4f6fd33d;
constexpr uint32_t kQVObjectDataExtraType1 = 0xaf74f8cd;
constexpr uint32_t kQVObjectDataExtraType2 = 0xaf74f8e0;
constexpr uint32_t kQVDataIDCounterType = 0x0f9f0c21;
constexpr int32_t kQVDataIDCounterVersion = 4;
constexpr int32_t kQVFirstDataID = 1000;

// The Game-Wide inventory's record: its type, instance and version.
constexpr uint32_t kQVGameWideInventoryInstance = 1;
constexpr uint32_t kQVGameWideInventoryVersion = 208;

// The singular list accepts a new token only while it holds this many or
// fewer, so its indexes stay 16-bit.
constexpr size_t kQVInventorySingularLimit = 32766;
constexpr int16_t kQVCountedTokenMax = 32767;

class cIQVInventoryTokenFilter {
public:
    // The token may be null.
    virtual bool Accept(cIQVInventoryToken* token) = 0;

protected:
    ~cIQVInventoryTokenFilter() = default;
};

class cIQVInventory : public cIYXSerializable {
public:
    typedef std::vector<cJBAutoRefCount<cIQVInventoryToken>> tTokenList;
    typedef tTokenList::iterator tPosition;

    virtual uint32_t GetYXCLSID() = 0;
    virtual void SetOwner(int16_t kind, int16_t id) = 0;
    virtual int16_t GetOwnerKind() = 0;
    virtual int16_t GetOwnerID() = 0;
    virtual void ClearSingularTokens(bool deleteData) = 0;
    virtual void ClearCountedTokens() = 0;
    virtual void SetSingularChanged(bool changed) = 0;
    virtual void SetCountedChanged(bool changed) = 0;
    virtual bool IsSingularChanged() = 0;
    virtual bool IsCountedChanged() = 0;
    // −1 when the list is full.
    virtual int16_t AddSingularToken(uint32_t guid, int16_t flags, uint16_t category) = 0;
    // Appends the token itself, shared.
    virtual int16_t AddSingularToken(cIQVInventoryToken* token) = 0;
    virtual bool RemoveSingularTokensIfGuidAndFlags(uint32_t guid, int16_t value, int16_t mask, uint16_t category) = 0;
    virtual bool RemoveSingularTokensIfGuid(uint32_t guid) = 0;
    virtual bool RemoveSingularTokensIfMarked() = 0;
    virtual bool RemoveSingularTokenAt(int16_t index) = 0;
    virtual tPosition SingularTokenAt(int16_t index) = 0;
    virtual bool MoveSingularTokenUp(int16_t index) = 0;
    virtual bool MoveSingularTokenDown(int16_t index) = 0;
    // position: the index just after the previous match, 0 for a first
    // search.
    virtual tPosition FindNextSingularToken(int16_t position, int16_t value, int16_t mask, bool reversed,
                                            uint16_t category) = 0;
    virtual tPosition FindNextSingularTokenOfGUID(uint32_t guid, int16_t position, int16_t value, int16_t mask,
                                                  bool reversed, uint16_t category) = 0;
    // No reference added.
    virtual cIQVInventoryToken* FindSingularToken(cIQVInventoryTokenFilter& filter) = 0;
    virtual cIQVInventoryToken* GetSingularToken(int16_t index) = 0;
    virtual tPosition SingularBegin() = 0;
    virtual tPosition SingularEnd() = 0;
    virtual int16_t GetSingularTokenCount() = 0;
    virtual int16_t CountSingularTokens(int16_t value, int16_t mask, uint16_t category) = 0;
    virtual bool AddCountedTokens(uint32_t guid, int16_t category, int16_t flags, int16_t count) = 0;
    virtual bool AddCountedToken(cIQVInventoryToken* token) = 0;
    virtual bool RemoveCountedTokens(uint32_t guid, int16_t category, int16_t count) = 0;
    virtual bool RemoveCountedToken(uint32_t guid, int16_t category) = 0;
    virtual bool RemoveCountedTokenAt(int16_t index) = 0;
    virtual tPosition FindCountedToken(uint32_t guid, int16_t category) = 0;
    virtual tPosition FindNextCountedTokenOfCategory(int32_t category, int16_t afterIndex) = 0;
    virtual tPosition CountedTokenAt(int16_t index) = 0;
    virtual bool MoveCountedTokenUp(int16_t index) = 0;
    virtual bool MoveCountedTokenDown(int16_t index) = 0;
    virtual tPosition CountedBegin() = 0;
    virtual tPosition CountedEnd() = 0;
    virtual int16_t GetCountedTokenCount() = 0;
    virtual void SetDataGroup(uint32_t group) = 0;
    virtual uint32_t GetDataGroup() = 0;
    virtual void ValidateTokenData(std::set<uint32_t>& usedIds, int* duplicates, int* missing, int* raised) = 0;
    virtual bool CopySingularToken(cIQVInventory* source, int16_t index, bool withProperties, bool withData) = 0;
    virtual bool CopyCountedToken(cIQVInventory* source, int16_t index) = 0;

    // The same operations under the names the simulation's callers use.
    tPosition FindToken(uint32_t guid, int16_t category) { return FindCountedToken(guid, category); }
    cIQVInventoryToken* GetToken(int16_t index) { return GetSingularToken(index); }
    bool AddTokens(uint32_t guid, int16_t category, int16_t flags, int16_t count)
    {
        return AddCountedTokens(guid, category, flags, count);
    }
    bool RemoveTokensMarkedForDeletion() { return RemoveSingularTokensIfMarked(); }
    // A bracket around a batch of changes to the singular list; the commit
    // marks the list changed.
    void BeginChange() {}
    bool CommitChange()
    {
        SetSingularChanged(true);
        return true;
    }

protected:
    ~cIQVInventory() = default;
};

JB_INTERFACE_ID(cIQVInventory);

class cQVInventory
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVInventory, kIID_cIYXUnknown, kIID_cIQVInventory, kIID_cIYXSerializable>> {
public:
    cQVInventory();
    ~cQVInventory() override;

    bool Write(cIYXOStream& stream) override;
    // Counts that are negative or larger than the stream could hold fail
    // at once; a failed token read stops the read with the tokens read so
    // far kept.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override;

    uint32_t GetYXCLSID() override;
    void SetOwner(int16_t kind, int16_t id) override;
    int16_t GetOwnerKind() override;
    int16_t GetOwnerID() override;
    void ClearSingularTokens(bool deleteData) override;
    void ClearCountedTokens() override;
    void SetSingularChanged(bool changed) override;
    void SetCountedChanged(bool changed) override;
    bool IsSingularChanged() override;
    bool IsCountedChanged() override;
    int16_t AddSingularToken(uint32_t guid, int16_t flags, uint16_t category) override;
    int16_t AddSingularToken(cIQVInventoryToken* token) override;
    bool RemoveSingularTokensIfGuidAndFlags(uint32_t guid, int16_t value, int16_t mask, uint16_t category) override;
    bool RemoveSingularTokensIfGuid(uint32_t guid) override;
    bool RemoveSingularTokensIfMarked() override;
    bool RemoveSingularTokenAt(int16_t index) override;
    tPosition SingularTokenAt(int16_t index) override;
    bool MoveSingularTokenUp(int16_t index) override;
    bool MoveSingularTokenDown(int16_t index) override;
    tPosition FindNextSingularToken(int16_t position, int16_t value, int16_t mask, bool reversed,
                                    uint16_t category) override;
    tPosition FindNextSingularTokenOfGUID(uint32_t guid, int16_t position, int16_t value, int16_t mask, bool reversed,
                                          uint16_t category) override;
    cIQVInventoryToken* FindSingularToken(cIQVInventoryTokenFilter& filter) override;
    cIQVInventoryToken* GetSingularToken(int16_t index) override;
    tPosition SingularBegin() override;
    tPosition SingularEnd() override;
    int16_t GetSingularTokenCount() override;
    int16_t CountSingularTokens(int16_t value, int16_t mask, uint16_t category) override;
    bool AddCountedTokens(uint32_t guid, int16_t category, int16_t flags, int16_t count) override;
    bool AddCountedToken(cIQVInventoryToken* token) override;
    bool RemoveCountedTokens(uint32_t guid, int16_t category, int16_t count) override;
    bool RemoveCountedToken(uint32_t guid, int16_t category) override;
    bool RemoveCountedTokenAt(int16_t index) override;
    tPosition FindCountedToken(uint32_t guid, int16_t category) override;
    tPosition FindNextCountedTokenOfCategory(int32_t category, int16_t afterIndex) override;
    tPosition CountedTokenAt(int16_t index) override;
    bool MoveCountedTokenUp(int16_t index) override;
    bool MoveCountedTokenDown(int16_t index) override;
    tPosition CountedBegin() override;
    tPosition CountedEnd() override;
    int16_t GetCountedTokenCount() override;
    void SetDataGroup(uint32_t group) override;
    uint32_t GetDataGroup() override;
    void ValidateTokenData(std::set<uint32_t>& usedIds, int* duplicates, int* missing, int* raised) override;
    bool CopySingularToken(cIQVInventory* source, int16_t index, bool withProperties, bool withData) override;
    bool CopyCountedToken(cIQVInventory* source, int16_t index) override;

    // Hands out count new data ids in a group's id counter and answers the
    // last one; a counter made here starts at 1000 and adds nothing. Without
    // a segment the persist system's segment for the counter is used; none
    // gives 0.
    static int32_t AllocateDataIDs(int32_t count, uint32_t group, cIYXPersistDBSegment* segment);
    // Deletes every stored object data record of the group whose id is not
    // in usedIds; answers how many were deleted.
    static uint32_t PurgeUnusedTokenData(const std::set<uint32_t>& usedIds, uint32_t group,
                                         cIYXPersistDBSegment* segment);

private:
    template <typename tPredicate>
    bool RemoveSingularTokensIf(tPredicate accept);
    bool MatchesSingular(cIQVInventoryToken* token, int16_t value, int16_t mask, uint16_t category) const;
    tPosition FindSingularFrom(int16_t position, bool reversed, const std::function<bool(cIQVInventoryToken*)>& match);
    void DeleteStoredData(cIQVInventoryToken* token);
    bool ReadTokenList(cIYXIStream& stream, tTokenList& list, bool singular, uint32_t version);

    bool mSingularChanged = false;
    bool mCountedChanged = false;
    int16_t mOwnerKind = 0;
    int16_t mOwnerID = 0;
    tTokenList mSingular;
    tTokenList mCounted;
    uint32_t mDataGroup = 0;
};

// Hands out count new data ids in a group's id counter and answers the last
// one; a counter made here starts at 1000 and adds nothing. Without a
// segment the persist system's segment for the counter is used; none gives 0.
int32_t QVAllocateDataIDs(int32_t count, uint32_t group, cIYXPersistDBSegment* segment);
// Deletes every stored object data record of the group whose id is not in
// usedIds; answers how many were deleted.
uint32_t QVPurgeUnusedTokenData(const std::set<uint32_t>& usedIds, uint32_t group, cIYXPersistDBSegment* segment);

// The Game-Wide inventory's record in a segment: a u32 version, then the
// inventory's stored form read with that version.
bool QVWriteGameWideInventory(cIQVInventory& inventory, cIYXPersistDBSegment& segment, uint32_t group);
bool QVReadGameWideInventory(cIQVInventory& inventory, cIYXPersistDBSegment& segment, uint32_t group);
