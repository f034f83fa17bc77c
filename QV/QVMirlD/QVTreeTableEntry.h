#pragma once

// Tree table entries: the rows of an object's table of interactions. An
// entry names the check tree (run to decide whether the interaction is
// offered) and the action tree (run when it is done), says who may use it
// (the availability bits of its flag word), how it shows, and how strongly it
// attracts autonomy: the attenuation, the autonomy threshold and the
// advertisements.
//
// Motive advertisements are kept per person kind 0 to 5 and motive; the
// animal kinds 6 to 14 keep trait advertisements at position kind - 6, per
// motive and trait. Both stores grow on demand, read absent levels as zero
// and are trimmed of trailing zeros by Optimize. Advertisement values are
// stored as 16-bit numbers scaled by 0.001.

#include "QV/QVMirlD/QVBehaviorServices.h"
#include "YXFrame/Dranny/Base/JBStream.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class cIQVPerson;

constexpr uint32_t kCLSID_cQVTreeTableEntry = 0x1b5a2044;
constexpr uint32_t kIID_cIQVTreeTableEntry = 0xfb5a203a;

// The entry record version the writer writes.
constexpr uint32_t kQVTreeTableVersion = 86;

// Flag bits of an entry.
constexpr uint32_t kQVEntryVisitors = 0x1;
constexpr uint32_t kQVEntryCanJoin = 0x2;
constexpr uint32_t kQVEntryRunImmediate = 0x4;
constexpr uint32_t kQVEntryChildren = 0x10;
constexpr uint32_t kQVEntryFlag5 = 0x20;
constexpr uint32_t kQVEntryAdults = 0x40;
constexpr uint32_t kQVEntryDebugOnly = 0x80;
constexpr uint32_t kQVEntryAutoFirstSelect = 0x100;
constexpr uint32_t kQVEntryToddlers = 0x200;
constexpr uint32_t kQVEntryElders = 0x400;
constexpr uint32_t kQVEntryTeens = 0x800;
constexpr uint32_t kQVEntryAllowSubQueue = 0x4000;
constexpr uint32_t kQVEntryTypeSubQueue = 0x8000;
constexpr uint32_t kQVEntryBabies = 0x10000;
constexpr uint32_t kQVEntryParentalControl = 0x20000;
constexpr uint32_t kQVEntryAffectsOwnership = 0x40000;
constexpr uint32_t kQVEntryResetMotiveDecay = 0x80000;
constexpr uint32_t kQVEntryAllowOnSelf = 0x100000;
constexpr uint32_t kQVEntryOverrideDisable = 0x200000;
constexpr uint32_t kQVEntryUseEntryIcon = 0x400000;
constexpr uint32_t kQVEntryPreferredByFurious = 0x800000;
// The bits that say which person kinds are offered the entry.
constexpr uint32_t kQVEntryAvailabilityMask = 0xFF013E51;

// Three signed 16-bit components.
template <class T>
class cQVTriple {
public:
    cQVTriple() = default;
    cQVTriple(T first, T second, T third) : mValues{first, second, third} {}
    virtual ~cQVTriple() = default;

    T Get(int32_t component) const { return mValues[component]; }
    void Set(int32_t component, T value) { mValues[component] = value; }
    T* Address(int32_t component) { return &mValues[component]; }
    bool AllZero() const { return mValues[0] == 0 && mValues[1] == 0 && mValues[2] == 0; }
    bool operator==(const cQVTriple& other) const
    {
        return mValues[0] == other.mValues[0] && mValues[1] == other.mValues[1] && mValues[2] == other.mValues[2];
    }

protected:
    T mValues[3] = {0, 0, 0};
};

// A motive advertisement: the personality code that scales the range (0:
// none), the minimum and the range.
class cQVTreeTableAd : public cQVTriple<short> {
public:
    cQVTreeTableAd() = default;
    cQVTreeTableAd(short personality, short minimum, short range) : cQVTriple<short>(personality, minimum, range) {}

    short GetPersonality() const { return mValues[0]; }
    short GetMin() const { return mValues[1]; }
    short GetRange() const { return mValues[2]; }
    // The personality code is not looked at.
    bool IsZero() const { return mValues[1] == 0 && mValues[2] == 0; }
};

// One trait's advertisement: the value when the trait's first pole is set,
// when its second is set, and when neither is.
class cQVTraitAdValue : public cQVTriple<short> {
public:
    cQVTraitAdValue() = default;
    cQVTraitAdValue(short first, short second, short neither) : cQVTriple<short>(first, second, neither) {}

    bool IsZero() const { return AllZero(); }
};

typedef std::vector<cQVTreeTableAd> tQVTreeTableAdList;
typedef std::vector<cQVTraitAdValue> tQVTraitAdList;
typedef std::vector<tQVTraitAdList> tQVTraitAdMotives;

// Mapped operations read kinds 15 (Baby) and 16 (Young Adult) as kind 0.
class cIQVTreeTableEntry : public cIYXSerializable {
public:
    // Flags 0x50, both tree ids 0, threshold 50, join index -1, memory
    // multiplier 0.5, icon table index 1, icon GUID 0, attenuation code 3;
    // the rest stays; true.
    virtual bool Reset() = 0;
    // Every field but the reference count and the ad check-tree list.
    virtual void CopyFrom(cIQVTreeTableEntry* other) = 0;
    virtual int32_t GetID() = 0;
    virtual void SetID(int32_t id) = 0;
    virtual uint32_t GetFlags() = 0;
    // All bits of the mask are set.
    virtual bool TestFlags(uint32_t mask) = 0;
    virtual void SetFlags(uint32_t mask, bool on) = 0;
    virtual void SetFlagsMasked(uint32_t value, uint32_t mask) = 0;
    virtual bool GetCanJoin() = 0;
    virtual void SetCanJoin(bool on) = 0;
    virtual bool GetRunImmediate() = 0;
    virtual void SetRunImmediate(bool on) = 0;
    virtual uint32_t GetAvailability() = 0;
    virtual bool GetAllowSubQueue() = 0;
    virtual void SetAllowSubQueue(bool on) = 0;
    virtual bool GetAllowOnSelf() = 0;
    virtual void SetAllowOnSelf(bool on) = 0;
    virtual bool GetOverrideDisable() = 0;
    virtual void SetOverrideDisable(bool on) = 0;
    virtual bool GetPreferredByFurious() = 0;
    virtual void SetPreferredByFurious(bool on) = 0;
    virtual bool GetTypeSubQueue() = 0;
    virtual void SetTypeSubQueue(bool on) = 0;
    virtual bool GetResetMotiveDecay() = 0;
    virtual void SetResetMotiveDecay(bool on) = 0;
    virtual int16_t GetUIDisplayType() = 0;
    virtual void SetUIDisplayType(int16_t type) = 0;
    virtual bool GetParentalControl() = 0;
    virtual void SetParentalControl(bool on) = 0;
    virtual bool GetFlag5() = 0;
    virtual void SetFlag5(bool on) = 0;
    virtual int32_t GetJoinIndex() = 0;
    virtual void SetJoinIndex(int32_t index) = 0;
    virtual bool GetDebugOnly() = 0;
    virtual void SetDebugOnly(bool on) = 0;
    virtual bool GetAutoFirstSelect() = 0;
    virtual void SetAutoFirstSelect(bool on) = 0;
    virtual bool IsAutonomyThresholdMax() = 0;
    virtual int32_t GetFacialAnimType() = 0;
    virtual void SetFacialAnimType(int32_t type) = 0;
    virtual int32_t GetIconTableIndex() = 0;
    virtual void SetIconTableIndex(int32_t index) = 0;
    virtual int32_t GetIconGUID() = 0;
    virtual void SetIconGUID(int32_t guid) = 0;
    virtual bool GetUseEntryIcon() = 0;
    virtual void SetUseEntryIcon(bool on) = 0;
    // Motives stored for the mapped kind; 0 for a negative or absent kind.
    virtual int32_t GetAdCount(int32_t kind) = 0;
    // A component of GetAd (mapped, created); null when there is no ad.
    virtual int16_t* GetAdRangePtr(int32_t motive, int32_t kind) = 0;
    virtual int16_t* GetAdMinPtr(int32_t motive, int32_t kind) = 0;
    virtual int16_t* GetAdPersonalityPtr(int32_t motive, int32_t kind) = 0;
    virtual bool HasAd(int32_t motive, int32_t kind) = 0;
    // The stored ad or null; never grows.
    virtual cQVTreeTableAd* FindAd(int32_t motive, int32_t kind, bool mapped) = 0;
    virtual cQVTreeTableAd* GetAd(int32_t motive, int32_t kind, bool mapped, bool create) = 0;
    virtual void SetAd(int32_t motive, int32_t kind, const cQVTreeTableAd& ad, bool optimize) = 0;
    virtual tQVTreeTableAdList GetAdsForKind(int32_t kind) = 0;
    virtual tQVTraitAdMotives GetTraitAdsForKind(int32_t kind) = 0;
    virtual int16_t GetTraitAdValue(int32_t motive, int32_t kind, int32_t trait, int32_t component) = 0;
    virtual void SetTraitAdValue(int32_t motive, int32_t kind, int32_t trait, int32_t component, int16_t value,
                                 bool optimize) = 0;
    // Scales the minimum of a human's ads, or the chosen trait values of an
    // animal's, of one motive or (motive above 15) of every advertised one.
    virtual void ScaleAds(cIQVPerson* person, float factor, int32_t motive) = 0;
    virtual float GetAdValue(cIQVPerson* person, int32_t motive) = 0;
    virtual float GetAdValueFromData(int32_t motive, int32_t kind, const std::map<int32_t, int32_t>& personData) = 0;
    virtual float GetTraitAdValueForBits(int32_t motive, int32_t kind, int32_t traitBits) = 0;
    virtual void CopyAdsToAllKinds(int32_t kind, bool optimize) = 0;
    virtual void ClearAds(int32_t kind, bool optimize) = 0;
    virtual void ClearAllAds() = 0;
    virtual void ClearMotiveAds() = 0;
    virtual void ClearTraitAds() = 0;
    virtual void SetAdCheckTreeInfo(int32_t key, int16_t value, int32_t index) = 0;
    virtual bool MatchesAdCheckTreeInfo(int32_t key, int32_t value, int32_t index) = 0;
    virtual void ClearAdCheckTreeInfo() = 0;
    virtual int16_t GetActionTreeID() = 0;
    virtual void SetActionTreeID(int16_t id) = 0;
    virtual int16_t GetCheckTreeID() = 0;
    virtual void SetCheckTreeID(int16_t id) = 0;
    virtual int32_t GetAttenuationCode() = 0;
    virtual void SetAttenuationCode(int32_t code) = 0;
    virtual float GetMemIterativeMult() = 0;
    virtual void SetMemIterativeMult(float value) = 0;
    virtual float GetAttenuation(bool visitor) = 0;
    // Also sets the attenuation code to 0 (custom).
    virtual void SetCustomAttenuation(float value) = 0;
    virtual float GetCustomAttenuation() = 0;
    virtual int32_t GetAutonomyThreshold() = 0;
    virtual void SetAutonomyThreshold(int32_t threshold) = 0;
    // The entry keeps the string.
    virtual const cIYXString& GetName() = 0;
    virtual bool CopyName(cIYXString& out) = 0;
    virtual void SetName(const cIYXString& name) = 0;
    // Writes the entry as tab-separated text; answers the line counter
    // after it.
    virtual int32_t Dump(cIYXOStream& stream, int32_t line) = 0;
    // Drops trailing zero advertisements at every level; inner zeros stay.
    virtual void Optimize() = 0;
    virtual bool GetAffectsOwnership() = 0;
    virtual void SetAffectsOwnership(bool on) = 0;

protected:
    ~cIQVTreeTableEntry() = default;
};

JB_INTERFACE_ID(cIQVTreeTableEntry);

// The attenuation of a code: 0 the custom value, 1 none, 2 to 4 the
// simulation system's tuning value (ids 1000 to 1002, 1003 to 1005 for
// visitors; 0 for an id it does not know), 0.02 for other codes and for every
// code without a simulation system.
float QVTreeTableAttenuation(cIQVMirlSystem* system, int32_t code, float customAttenuation, bool visitor);

class cQVTreeTableEntry
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVTreeTableEntry, kIID_cIYXUnknown, kIID_cIYXSerializable,
                                                kIID_cIQVTreeTableEntry, kCLSID_cQVTreeTableEntry>> {
public:
    // An autonomy cache item; never saved.
    struct cObjectByAdCheckTreeInfo {
        int32_t key = 0;
        int16_t value = 0;
    };

    cQVTreeTableEntry();
    ~cQVTreeTableEntry() override;

    // An Optimized copy in the newest record form.
    bool Write(cIYXOStream& stream) override;
    // The record form of the version the stream carries as its user data.
    bool Read(cIYXIStream& stream) override;
    uint32_t GetClassID() override { return 0; }

    bool Reset() override;
    void CopyFrom(cIQVTreeTableEntry* other) override;
    int32_t GetID() override { return mId; }
    void SetID(int32_t id) override { mId = id; }
    uint32_t GetFlags() override { return mFlags; }
    bool TestFlags(uint32_t mask) override { return (mFlags & mask) == mask; }
    void SetFlags(uint32_t mask, bool on) override;
    void SetFlagsMasked(uint32_t value, uint32_t mask) override { mFlags = (value & mask) | (mFlags & ~mask); }
    bool GetCanJoin() override { return TestFlags(kQVEntryCanJoin); }
    void SetCanJoin(bool on) override { SetFlags(kQVEntryCanJoin, on); }
    bool GetRunImmediate() override { return TestFlags(kQVEntryRunImmediate); }
    void SetRunImmediate(bool on) override { SetFlags(kQVEntryRunImmediate, on); }
    uint32_t GetAvailability() override { return mFlags & kQVEntryAvailabilityMask; }
    bool GetAllowSubQueue() override { return TestFlags(kQVEntryAllowSubQueue); }
    void SetAllowSubQueue(bool on) override { SetFlags(kQVEntryAllowSubQueue, on); }
    bool GetAllowOnSelf() override { return TestFlags(kQVEntryAllowOnSelf); }
    void SetAllowOnSelf(bool on) override { SetFlags(kQVEntryAllowOnSelf, on); }
    bool GetOverrideDisable() override { return TestFlags(kQVEntryOverrideDisable); }
    void SetOverrideDisable(bool on) override { SetFlags(kQVEntryOverrideDisable, on); }
    bool GetPreferredByFurious() override { return TestFlags(kQVEntryPreferredByFurious); }
    void SetPreferredByFurious(bool on) override { SetFlags(kQVEntryPreferredByFurious, on); }
    bool GetTypeSubQueue() override { return TestFlags(kQVEntryTypeSubQueue); }
    void SetTypeSubQueue(bool on) override { SetFlags(kQVEntryTypeSubQueue, on); }
    bool GetResetMotiveDecay() override { return TestFlags(kQVEntryResetMotiveDecay); }
    void SetResetMotiveDecay(bool on) override { SetFlags(kQVEntryResetMotiveDecay, on); }
    int16_t GetUIDisplayType() override { return mUIDisplayType; }
    void SetUIDisplayType(int16_t type) override { mUIDisplayType = type; }
    bool GetParentalControl() override { return TestFlags(kQVEntryParentalControl); }
    void SetParentalControl(bool on) override { SetFlags(kQVEntryParentalControl, on); }
    bool GetFlag5() override { return TestFlags(kQVEntryFlag5); }
    void SetFlag5(bool on) override { SetFlags(kQVEntryFlag5, on); }
    int32_t GetJoinIndex() override { return mJoinIndex; }
    void SetJoinIndex(int32_t index) override { mJoinIndex = index; }
    bool GetDebugOnly() override { return TestFlags(kQVEntryDebugOnly); }
    void SetDebugOnly(bool on) override { SetFlags(kQVEntryDebugOnly, on); }
    bool GetAutoFirstSelect() override { return TestFlags(kQVEntryAutoFirstSelect); }
    void SetAutoFirstSelect(bool on) override { SetFlags(kQVEntryAutoFirstSelect, on); }
    bool IsAutonomyThresholdMax() override { return mAutonomyThreshold >= 100; }
    int32_t GetFacialAnimType() override { return mFacialAnimType; }
    void SetFacialAnimType(int32_t type) override { mFacialAnimType = type; }
    int32_t GetIconTableIndex() override { return mIconTableIndex; }
    void SetIconTableIndex(int32_t index) override { mIconTableIndex = index; }
    int32_t GetIconGUID() override { return mIconGUID; }
    void SetIconGUID(int32_t guid) override { mIconGUID = guid; }
    bool GetUseEntryIcon() override { return TestFlags(kQVEntryUseEntryIcon); }
    void SetUseEntryIcon(bool on) override { SetFlags(kQVEntryUseEntryIcon, on); }
    int32_t GetAdCount(int32_t kind) override;
    int16_t* GetAdRangePtr(int32_t motive, int32_t kind) override;
    int16_t* GetAdMinPtr(int32_t motive, int32_t kind) override;
    int16_t* GetAdPersonalityPtr(int32_t motive, int32_t kind) override;
    bool HasAd(int32_t motive, int32_t kind) override;
    cQVTreeTableAd* FindAd(int32_t motive, int32_t kind, bool mapped) override;
    cQVTreeTableAd* GetAd(int32_t motive, int32_t kind, bool mapped, bool create) override;
    void SetAd(int32_t motive, int32_t kind, const cQVTreeTableAd& ad, bool optimize) override;
    tQVTreeTableAdList GetAdsForKind(int32_t kind) override;
    tQVTraitAdMotives GetTraitAdsForKind(int32_t kind) override;
    int16_t GetTraitAdValue(int32_t motive, int32_t kind, int32_t trait, int32_t component) override;
    void SetTraitAdValue(int32_t motive, int32_t kind, int32_t trait, int32_t component, int16_t value,
                         bool optimize) override;
    void ScaleAds(cIQVPerson* person, float factor, int32_t motive) override;
    float GetAdValue(cIQVPerson* person, int32_t motive) override;
    float GetAdValueFromData(int32_t motive, int32_t kind, const std::map<int32_t, int32_t>& personData) override;
    float GetTraitAdValueForBits(int32_t motive, int32_t kind, int32_t traitBits) override;
    void CopyAdsToAllKinds(int32_t kind, bool optimize) override;
    void ClearAds(int32_t kind, bool optimize) override;
    void ClearAllAds() override;
    void ClearMotiveAds() override { mMotiveAds.clear(); }
    void ClearTraitAds() override { mTraitAds.clear(); }
    void SetAdCheckTreeInfo(int32_t key, int16_t value, int32_t index) override;
    bool MatchesAdCheckTreeInfo(int32_t key, int32_t value, int32_t index) override;
    void ClearAdCheckTreeInfo() override { mAdCheckTreeInfo.clear(); }
    int16_t GetActionTreeID() override { return mActionTreeID; }
    void SetActionTreeID(int16_t id) override { mActionTreeID = id; }
    int16_t GetCheckTreeID() override { return mCheckTreeID; }
    void SetCheckTreeID(int16_t id) override { mCheckTreeID = id; }
    int32_t GetAttenuationCode() override { return mAttenuationCode; }
    void SetAttenuationCode(int32_t code) override { mAttenuationCode = code; }
    float GetMemIterativeMult() override { return mMemIterativeMult; }
    void SetMemIterativeMult(float value) override { mMemIterativeMult = value; }
    float GetAttenuation(bool visitor) override;
    void SetCustomAttenuation(float value) override;
    float GetCustomAttenuation() override { return mCustomAttenuation; }
    int32_t GetAutonomyThreshold() override { return mAutonomyThreshold; }
    void SetAutonomyThreshold(int32_t threshold) override { mAutonomyThreshold = threshold; }
    const cIYXString& GetName() override { return mName; }
    bool CopyName(cIYXString& out) override;
    void SetName(const cIYXString& name) override { mName.FromChar(name.ToChar()); }
    int32_t Dump(cIYXOStream& stream, int32_t line) override;
    void Optimize() override;
    bool GetAffectsOwnership() override { return TestFlags(kQVEntryAffectsOwnership); }
    void SetAffectsOwnership(bool on) override { SetFlags(kQVEntryAffectsOwnership, on); }

private:
    void OptimizeMotiveAds();
    void OptimizeTraitAds();
    // The record forms: before version 68, and from 68 on.
    bool ReadOldRecord(cIYXIStream& stream);
    bool ReadRecord(cIYXIStream& stream, uint32_t version);
    // The flat ads of the forms up to 83: count ads of the kind as minimum,
    // range and personality, stored with SetAd; false at the first failed
    // read.
    bool ReadFlatAds(cIYXIStream& stream, int32_t kind, int32_t count);
    bool ReadNestedMotiveAds(cIYXIStream& stream);
    bool ReadNestedTraitAds(cIYXIStream& stream);
    void WriteRecord(cIYXOStream& stream);
    // The trait list of an animal's motive; null when it is not stored.
    const tQVTraitAdList* FindTraitList(int32_t motive, int32_t kind) const;
    // The value of the stored ad for a human, with the person-data lookup
    // given.
    template <class tDataLookup>
    float MotiveAdValue(int32_t motive, int32_t kind, tDataLookup personData);

    int16_t mCheckTreeID;
    int16_t mActionTreeID;
    int16_t mUIDisplayType;
    std::vector<tQVTreeTableAdList> mMotiveAds;
    std::vector<tQVTraitAdMotives> mTraitAds;
    int32_t mAttenuationCode;
    float mCustomAttenuation;
    uint32_t mFlags;
    int32_t mId;
    int32_t mAutonomyThreshold;
    int32_t mJoinIndex;
    int32_t mFacialAnimType;
    float mMemIterativeMult;
    cJBString mName;
    int32_t mIconTableIndex;
    int32_t mIconGUID;
    std::vector<cObjectByAdCheckTreeInfo> mAdCheckTreeInfo;
};
