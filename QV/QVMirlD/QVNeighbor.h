#pragma once

// The person record: the part of a person of the neighbourhood that outlives
// any lot. It holds the 201 person-data values, the neighbour id by which the
// rest of the game names the person, the GUID of the person's own object
// definition, the person's relationship table and, loaded on demand, the
// person's data tables; and it answers what many parts ask about a person
// without a live object: species, gender, age and life stage, name, outfit
// properties, token ratios, learned behaviours and mutual relationships.
//
// The record is a persist resource of type 0xAACE2EFB keyed (type, the
// neighbourhood's group, neighbour id, 0); the person manager makes, loads,
// saves and deletes records.

#include "QV/QVMirlD/QVLearnedBehaviors.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "QV/QVMirlD/QVRelationshipTable.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"

#include <cstdint>
#include <vector>

constexpr uint32_t kCLSID_cQVNeighbor = 0xaace2efb;
constexpr uint32_t kIID_cIQVNeighbor = 0x3b43bf8a;
// The data tables of a person: (type, the record's group, neighbour id,
// this instance-high).
constexpr uint32_t kQVNeighborDataTablesType = 0x3053cf74;

// The stored form written, and the person-data layout it carries.
constexpr uint32_t kQVNeighborFormatVersion = 112;
constexpr int32_t kQVPersonDataVersion = 45;
constexpr int32_t kQVPersonDataCount = 201;

// Person-data indices the record gives a meaning to.
enum eQVPersonData : int32_t {
    kQVPersonDataAttractedToMale = 22,
    kQVPersonDataAttractedToFemale = 23,
    kQVPersonDataAge = 58,
    kQVPersonDataFamily = 61,
    kQVPersonDataGender = 65,
    kQVPersonDataNoFriendCount = 68,
    kQVPersonDataRemoved = 165,
    kQVPersonDataYoungAdult = 175,
    kQVPersonDataSpecies = 186,
    kQVPersonDataSubtype = 200,
};

class cIQVNeighbor : public cIYXSerializable {
public:
    // An entry of the persistent person-data list: a person-data index and
    // the layout version that goes with it.
    struct cPersDataPair {
        int16_t mIndex = 0;
        int16_t mNumber = 0;
    };

    virtual bool Init(int16_t neighborId, cIQVObjectDefinition* definition) = 0;
    virtual void Reset() = 0;
    virtual int16_t GetNeighborID() = 0;
    virtual int16_t GetID() = 0;
    // Looked up by the GUID when none is cached; no reference added.
    virtual cIQVObjectDefinition* GetObjectDefinition() = 0;
    virtual void SetObjectDefinition(cIQVObjectDefinition* definition) = 0;
    // No reference added.
    virtual cQVRelationshipTable* GetRelationshipTable() = 0;
    virtual void SetDataTables(cIQVDataTables* tables) = 0;
    // No reference added; null when none is cached and none can be had.
    virtual cIQVDataTables* GetDataTables(bool create) = 0;
    virtual uint32_t GetGUID() = 0;
    // 0 for an index outside 0..200.
    virtual int16_t GetPersonData(int32_t index) = 0;
    // Ignored for an index outside 0..200; a new value marks the record
    // changed.
    virtual void SetPersonData(int32_t index, int16_t value) = 0;
    // The 201 values; writable ones mark the record changed.
    virtual int16_t* GetPersonDataArray(bool readOnly) = 0;
    virtual int32_t GetSpeciesFlag() = 0;
    virtual int32_t GetGenderFlag() = 0;
    virtual int32_t GetAgeFlag() = 0;
    virtual bool IsHuman() = 0;
    virtual bool IsPet() = 0;
    virtual bool IsHumanSubtype2() = 0;
    virtual bool IsCatSubtype1() = 0;
    virtual bool IsMale() = 0;
    virtual bool IsFemale() = 0;
    virtual bool IsBaby() = 0;
    virtual bool IsToddler() = 0;
    virtual bool IsChild() = 0;
    virtual bool IsTeen() = 0;
    virtual bool IsYoungAdult() = 0;
    virtual bool IsAdult() = 0;
    virtual bool IsElder() = 0;
    virtual int32_t GetLifeStage() = 0;
    virtual bool IsRemoved() = 0;
    virtual bool IsUserCharacter() = 0;
    virtual bool GetFriendCountEnabled() = 0;
    virtual void SetFriendCountEnabled(bool enabled) = 0;
    // The record's changed flag or the relationship table's.
    virtual bool IsDirty() = 0;
    virtual void SetDirty(bool dirty) = 0;
    virtual bool GetFullName(cIYXString& out) = 0;
    virtual int32_t GetFriendCount() = 0;
    virtual void SetFriendCount(int32_t count) = 0;
    virtual int32_t GetPersonDataVersion() = 0;
    virtual int16_t GetOutfitProperty(uint16_t index, uint16_t kind) = 0;
    virtual int32_t GetMutualRelationship(cIQVNeighbor* other, int32_t mode) = 0;
    virtual bool GetTokenRatioB(uint16_t key, float* out) = 0;
    virtual bool GetTokenRatioA(uint16_t key, float* out) = 0;
    // No reference added.
    virtual cIYXPersistResource* AsPersistResource() = 0;
    virtual int32_t Reserved() = 0;
    virtual void GetLearnedBehaviors(tQVLearnedBehaviorList& out, uint32_t kindMask, int32_t minimum) = 0;

protected:
    ~cIQVNeighbor() = default;
};

JB_INTERFACE_ID(cIQVNeighbor);

class cQVNeighbor
    : public cJBUnknownT<cJBCountPlain,
                         cJBFace<cIQVNeighbor, kIID_cIYXUnknown, kIID_cIQVNeighbor, kIID_cIYXSerializable>,
                         cJBFace<cIYXPersistResource, kIID_cIYXPersistResource>> {
public:
    cQVNeighbor();
    ~cQVNeighbor() override;

    // The stored form at the current format; false when the stream failed
    // or a loaded relationship could not be stored.
    bool Write(cIYXOStream& stream) override;
    // Every older stored form; then the definition is looked up by the GUID.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override;

    bool Init(int16_t neighborId, cIQVObjectDefinition* definition) override;
    void Reset() override;
    int16_t GetNeighborID() override;
    int16_t GetID() override;
    cIQVObjectDefinition* GetObjectDefinition() override;
    void SetObjectDefinition(cIQVObjectDefinition* definition) override;
    cQVRelationshipTable* GetRelationshipTable() override;
    void SetDataTables(cIQVDataTables* tables) override;
    cIQVDataTables* GetDataTables(bool create) override;
    uint32_t GetGUID() override;
    int16_t GetPersonData(int32_t index) override;
    void SetPersonData(int32_t index, int16_t value) override;
    int16_t* GetPersonDataArray(bool readOnly) override;
    int32_t GetSpeciesFlag() override;
    int32_t GetGenderFlag() override;
    int32_t GetAgeFlag() override;
    bool IsHuman() override;
    bool IsPet() override;
    bool IsHumanSubtype2() override;
    bool IsCatSubtype1() override;
    bool IsMale() override;
    bool IsFemale() override;
    bool IsBaby() override;
    bool IsToddler() override;
    bool IsChild() override;
    bool IsTeen() override;
    bool IsYoungAdult() override;
    bool IsAdult() override;
    bool IsElder() override;
    int32_t GetLifeStage() override;
    bool IsRemoved() override;
    bool IsUserCharacter() override;
    bool GetFriendCountEnabled() override;
    void SetFriendCountEnabled(bool enabled) override;
    bool IsDirty() override;
    void SetDirty(bool dirty) override;
    bool GetFullName(cIYXString& out) override;
    int32_t GetFriendCount() override;
    void SetFriendCount(int32_t count) override;
    int32_t GetPersonDataVersion() override;
    int16_t GetOutfitProperty(uint16_t index, uint16_t kind) override;
    int32_t GetMutualRelationship(cIQVNeighbor* other, int32_t mode) override;
    bool GetTokenRatioB(uint16_t key, float* out) override;
    bool GetTokenRatioA(uint16_t key, float* out) override;
    cIYXPersistResource* AsPersistResource() override;
    int32_t Reserved() override;
    void GetLearnedBehaviors(tQVLearnedBehaviorList& out, uint32_t kindMask, int32_t minimum) override;

    // ---- The persist resource. SetKey alone marks the record changed, and
    // only for a new key.
    cYXPersistResourceKey GetKey() override;
    bool SetKey(const cYXPersistResourceKey& key) override;
    uint32_t GetType() override;
    uint32_t GetGroup() override;
    uint32_t GetInstance() override;
    bool SetType(uint32_t type) override;
    bool SetGroup(uint32_t group) override;
    bool SetInstance(uint32_t instance) override;
    uint32_t GetRefCount() override;

    // ---- The persistent person-data list: the indices copied between a
    // live person and the person's record when a lot is entered or left.
    static const std::vector<cIQVNeighbor::cPersDataPair>& GetPersistentDataList();
    static uint32_t GetPersistentDataCount();
    // (index, number) and true for 0 <= i < count; (0, 0) and false else.
    static bool GetPersistentDataEntry(int32_t i, int16_t& index, int16_t& number);

    // The number of values a stored form of the layout version carries.
    static int32_t StoredValueCount(int32_t layoutVersion);

private:
    int16_t Species() const { return mPersonData[kQVPersonDataSpecies]; }
    int16_t Age() const { return mPersonData[kQVPersonDataAge]; }
    bool GetTokenRatio(uint32_t tokenGUID, uint16_t key, float* out);
    // Reads the obsolete name of the older forms and throws it away.
    static bool SkipObsoleteName(cIYXIStream& stream, uint32_t formatVersion, uint32_t bytesBefore);

    int16_t mNeighborID = 0;
    uint32_t mGUID = 0;
    cJBAutoRefCount<cIQVObjectDefinition> mDefinition;
    cJBAutoRefCount<cQVRelationshipTable> mRelationships;
    cJBAutoRefCount<cIQVDataTables> mDataTables;
    bool mFriendCountEnabled = true;
    bool mChanged = true;
    int32_t mFriendCount = 0;
    int32_t mPersonDataVersion = kQVPersonDataVersion;
    int16_t mPersonData[kQVPersonDataCount] = {};
    cYXPersistResourceKey mKey;
};
