#include "QV/QVMirlD/QVTreeTableEntry.h"

#include "QV/QVMirlD/QVInventoryToken.h"
#include "QV/QVMirlD/QVPersonServices.h"
#include "YXFrame/Dranny/PropertySets/YXPropertySetBinary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Motive advertisements are stored for kinds 0 to 5, trait advertisements
// for the animal kinds 6 to 14 at position kind - 6.
constexpr int32_t kEntryMotiveKinds = 6;
constexpr int32_t kEntryFirstAnimalKind = 6;
constexpr int32_t kEntryLastAnimalKind = 14;
constexpr int32_t kEntryAnimalKinds = 9;
constexpr int32_t kEntryBabyKind = 15;
constexpr int32_t kEntryYoungAdultKind = 16;
constexpr int32_t kEntryLastMotive = 15;
// Motives a human is never advertised, and one an animal is never.
constexpr int32_t kEntryAnimalOnlyMotive = 1;
constexpr int32_t kEntryHumanOnlyMotive = 13;
// The motives ScaleAds touches when given none.
constexpr int32_t kEntryAdvertisedMotives[] = {0, 1, 3, 5, 6, 7, 8, 9, 13, 14, 15};
// Only the first five traits of a motive are scaled.
constexpr size_t kEntryScaledTraits = 5;
// The person-data index that holds an animal's trait bits.
constexpr int32_t kEntryTraitBitsData = 199;
// The largest person-data index that has a value; beyond it a value is 0.
constexpr uint32_t kEntryLastPersonData = 200;
constexpr int32_t kEntryPersonDataTop = 1000;
constexpr float kEntryAdScale = 0.001f;
// What an attenuation code without a tuning value gives.
constexpr float kEntryFallbackAttenuation = 0.02f;
constexpr int32_t kEntryFirstTuningId = 1000;
constexpr int32_t kEntryVisitorTuningOffset = 3;

// The record versions at which fields change.
constexpr uint32_t kEntryRecordFlagsInverted = 81;
constexpr uint32_t kEntryRecordFirstCurrent = 68;
constexpr uint32_t kEntryRecordUIDisplayType = 69;
constexpr uint32_t kEntryRecordFacialAnimType = 70;
constexpr uint32_t kEntryRecordMemIterativeMult = 74;
constexpr uint32_t kEntryRecordIcon = 76;
constexpr uint32_t kEntryRecordSevenKinds = 82;
constexpr uint32_t kEntryRecordLastFlat = 83;
constexpr int32_t kEntryOldFacialAnimType = 3;
// Bits 4 and 6 (children and adults) were stored inverted.
constexpr uint32_t kEntryInvertedAvailability = 0x50;

// The bytes the smallest element of each nested list takes: a list is at
// least its 32-bit count, an ad or a trait value three 16-bit words.
constexpr uint32_t kEntryNestedListBytes = 4;
constexpr uint32_t kEntryTripleBytes = 6;

// The personality table: the person-data index that scales a range, and
// whether the value counts from the top. 0xFFFFFFFF: no person data.
struct sEntryPersonality {
    uint32_t dataIndex;
    bool inverted;
};

constexpr uint32_t kEntryNoData = 0xFFFFFFFF;
constexpr sEntryPersonality kEntryPersonalities[] = {
    {kEntryNoData, false}, // None
    {2, false},            // Nice
    {2, true},             // Grouchy
    {3, false},            // Active
    {3, true},             // Lazy
    {kEntryNoData, false}, // Generous
    {kEntryNoData, true},  // Selfish
    {5, false},            // Playful
    {5, true},             // Serious
    {6, false},            // Outgoing
    {6, true},             // Shy
    {7, false},            // Neat
    {7, true},             // Sloppy
    {9, false},            // Cleaning
    {10, false},           // Cooking
    {11, false},           // Social
    {12, false},           // Repair
    {13, false},           // Gardening
    {14, false},           // Music
    {15, false},           // Creative
    {16, false},           // Literacy
    {17, false},           // Physical
    {18, false},           // Logic
};
constexpr int32_t kEntryPersonalityCount = sizeof(kEntryPersonalities) / sizeof(kEntryPersonalities[0]);

// The motives the value operations never count.
bool IsEntryUnadvertisedMotive(int32_t motive)
{
    return motive < 0 || motive > kEntryLastMotive || motive == 2 || motive == 4 || motive == 10 || motive == 11 ||
           motive == 12;
}

int32_t EntryMappedKind(int32_t kind)
{
    return kind == kEntryBabyKind || kind == kEntryYoungAdultKind ? 0 : kind;
}

// The component a trait's bits choose: the first pole, the second, or
// neither.
int32_t EntryTraitComponent(int32_t traitBits, size_t trait)
{
    const uint32_t bits = static_cast<uint32_t>(traitBits);
    const size_t shift = 2 * trait;
    if (shift < 32 && (bits >> shift) & 1u) {
        return 0;
    }
    if (shift + 1 < 32 && (bits >> (shift + 1)) & 1u) {
        return 1;
    }
    return 2;
}

// value * factor truncated toward zero and kept to 16 bits.
short EntryScaled(short value, float factor)
{
    const double scaled = std::trunc(static_cast<double>(value) * static_cast<double>(factor));
    if (!(scaled > -2147483648.0 && scaled < 2147483648.0)) {
        return 0;
    }
    return static_cast<short>(static_cast<uint16_t>(static_cast<int64_t>(scaled) & 0xFFFF));
}

bool EntryTraitsAllZero(const tQVTraitAdList& traits)
{
    for (const cQVTraitAdValue& value : traits) {
        if (!value.IsZero()) {
            return false;
        }
    }
    return true;
}

bool EntryMotivesAllZero(const tQVTraitAdMotives& motives)
{
    for (const tQVTraitAdList& traits : motives) {
        if (!EntryTraitsAllZero(traits)) {
            return false;
        }
    }
    return true;
}

bool EntryAdsAllZero(const tQVTreeTableAdList& ads)
{
    for (const cQVTreeTableAd& ad : ads) {
        if (!ad.IsZero()) {
            return false;
        }
    }
    return true;
}

// Reads a nested count: false for one no 32-bit signed count can be, or one
// the bytes left cannot hold at elementBytes each.
bool ReadEntryNestedCount(cIYXIStream& stream, uint32_t elementBytes, uint32_t& count)
{
    if (!stream.GetUint32(count) || stream.HasError() ||
        count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    uint32_t bytesLeft = 0;
    return !YXStreamBytesLeft(stream, bytesLeft) || count <= bytesLeft / elementBytes;
}

bool ReadEntryTriple(cIYXIStream& stream, short& first, short& second, short& third)
{
    stream.GetSint16(first);
    stream.GetSint16(second);
    stream.GetSint16(third);
    return !stream.HasError();
}

void WriteEntryText(cIYXOStream& stream, const char* text)
{
    stream.SetString(text);
}

void WriteEntryFlag(cIYXOStream& stream, const char* label, uint32_t flags, uint32_t mask)
{
    stream.SetString(label);
    stream.SetString((flags & mask) != 0 ? "true" : "false");
}

} // namespace

float QVTreeTableAttenuation(cIQVMirlSystem* system, int32_t code, float customAttenuation, bool visitor)
{
    if (!system) {
        return kEntryFallbackAttenuation;
    }
    switch (code) {
    case 0:
        return customAttenuation;
    case 1:
        return 0.0f;
    case 2:
    case 3:
    case 4: {
        const int32_t id = kEntryFirstTuningId + (code - 2) + (visitor ? kEntryVisitorTuningOffset : 0);
        int32_t bits = 0;
        if (!system->GetTuningValue(id, &bits)) {
            bits = 0;
        }
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    default:
        return kEntryFallbackAttenuation;
    }
}

cQVTreeTableEntry::cQVTreeTableEntry()
    : mCheckTreeID(0),
      mActionTreeID(0),
      mUIDisplayType(0),
      mAttenuationCode(3),
      mCustomAttenuation(0.0f),
      mFlags(kQVEntryChildren | kQVEntryAdults),
      mId(0),
      mAutonomyThreshold(50),
      mJoinIndex(-1),
      mFacialAnimType(2),
      mMemIterativeMult(0.5f),
      mIconTableIndex(1),
      mIconGUID(0)
{
}

cQVTreeTableEntry::~cQVTreeTableEntry() = default;

bool cQVTreeTableEntry::Reset()
{
    mFlags = kQVEntryChildren | kQVEntryAdults;
    mCheckTreeID = 0;
    mActionTreeID = 0;
    mAutonomyThreshold = 50;
    mJoinIndex = -1;
    mMemIterativeMult = 0.5f;
    mIconTableIndex = 1;
    mIconGUID = 0;
    mAttenuationCode = 3;
    return true;
}

void cQVTreeTableEntry::CopyFrom(cIQVTreeTableEntry* other)
{
    if (!other || other == this) {
        return;
    }
    cIQVTreeTableEntry* asEntry = nullptr;
    if (other->QueryInterface(kCLSID_cQVTreeTableEntry, reinterpret_cast<void**>(&asEntry))) {
        const cQVTreeTableEntry* const source = static_cast<cQVTreeTableEntry*>(asEntry);
        mCheckTreeID = source->mCheckTreeID;
        mActionTreeID = source->mActionTreeID;
        mMotiveAds = source->mMotiveAds;
        mTraitAds = source->mTraitAds;
        mId = source->mId;
        mAttenuationCode = source->mAttenuationCode;
        mCustomAttenuation = source->mCustomAttenuation;
        mFlags = source->mFlags;
        mJoinIndex = source->mJoinIndex;
        mName.FromChar(source->mName.ToChar());
        mUIDisplayType = source->mUIDisplayType;
        mFacialAnimType = source->mFacialAnimType;
        mAutonomyThreshold = source->mAutonomyThreshold;
        mMemIterativeMult = source->mMemIterativeMult;
        mIconGUID = source->mIconGUID;
        mIconTableIndex = source->mIconTableIndex;
        asEntry->Release();
    } else {
        // Another implementation: through the interface, level by level.
        mMotiveAds.clear();
        mTraitAds.clear();
        for (int32_t kind = 0; kind < kEntryMotiveKinds; ++kind) {
            const int32_t count = other->GetAdCount(kind);
            for (int32_t motive = 0; motive < count; ++motive) {
                if (const cQVTreeTableAd* const ad = other->FindAd(motive, kind, false)) {
                    SetAd(motive, kind, *ad, false);
                }
            }
        }
        for (int32_t motive = 0; motive <= kEntryLastMotive; ++motive) {
            for (int32_t kind = kEntryFirstAnimalKind; kind <= kEntryLastAnimalKind; ++kind) {
                for (int32_t trait = 0; trait < static_cast<int32_t>(kEntryScaledTraits); ++trait) {
                    for (int32_t component = 0; component < 3; ++component) {
                        SetTraitAdValue(motive, kind, trait, component,
                                        other->GetTraitAdValue(motive, kind, trait, component), false);
                    }
                }
            }
        }
        mCheckTreeID = other->GetCheckTreeID();
        mActionTreeID = other->GetActionTreeID();
        mId = other->GetID();
        mAttenuationCode = other->GetAttenuationCode();
        mCustomAttenuation = other->GetCustomAttenuation();
        mFlags = other->GetFlags();
        mJoinIndex = other->GetJoinIndex();
        other->CopyName(mName);
        mUIDisplayType = other->GetUIDisplayType();
        mFacialAnimType = other->GetFacialAnimType();
        mAutonomyThreshold = other->GetAutonomyThreshold();
        mMemIterativeMult = other->GetMemIterativeMult();
        mIconGUID = other->GetIconGUID();
        mIconTableIndex = other->GetIconTableIndex();
    }
    Optimize();
}

void cQVTreeTableEntry::SetFlags(uint32_t mask, bool on)
{
    mFlags = on ? (mFlags | mask) : (mFlags & ~mask);
}

// ---- Advertisement storage -------------------------------------------------------------------------

int32_t cQVTreeTableEntry::GetAdCount(int32_t kind)
{
    kind = EntryMappedKind(kind);
    if (kind < 0 || static_cast<size_t>(kind) >= mMotiveAds.size()) {
        return 0;
    }
    return static_cast<int32_t>(mMotiveAds[kind].size());
}

int16_t* cQVTreeTableEntry::GetAdRangePtr(int32_t motive, int32_t kind)
{
    cQVTreeTableAd* const ad = GetAd(motive, kind, true, true);
    return ad ? ad->Address(2) : nullptr;
}

int16_t* cQVTreeTableEntry::GetAdMinPtr(int32_t motive, int32_t kind)
{
    cQVTreeTableAd* const ad = GetAd(motive, kind, true, true);
    return ad ? ad->Address(1) : nullptr;
}

int16_t* cQVTreeTableEntry::GetAdPersonalityPtr(int32_t motive, int32_t kind)
{
    cQVTreeTableAd* const ad = GetAd(motive, kind, true, true);
    return ad ? ad->Address(0) : nullptr;
}

bool cQVTreeTableEntry::HasAd(int32_t motive, int32_t kind)
{
    if (motive < 0 || motive > kEntryLastMotive || motive == 2 || motive == 10 || motive == 11 || motive == 12) {
        return false;
    }
    kind = EntryMappedKind(kind);
    if (kind < 0) {
        return false;
    }
    if (kind < kEntryMotiveKinds) {
        const cQVTreeTableAd* const ad = FindAd(motive, kind, false);
        return ad && !ad->IsZero();
    }
    const tQVTraitAdList* const traits = FindTraitList(motive, kind);
    return traits && !EntryTraitsAllZero(*traits);
}

cQVTreeTableAd* cQVTreeTableEntry::FindAd(int32_t motive, int32_t kind, bool mapped)
{
    if (mapped) {
        kind = EntryMappedKind(kind);
    }
    if (kind < 0 || motive < 0 || static_cast<size_t>(kind) >= mMotiveAds.size() ||
        static_cast<size_t>(motive) >= mMotiveAds[kind].size()) {
        return nullptr;
    }
    return &mMotiveAds[kind][motive];
}

cQVTreeTableAd* cQVTreeTableEntry::GetAd(int32_t motive, int32_t kind, bool mapped, bool create)
{
    if (mapped) {
        kind = EntryMappedKind(kind);
    }
    if (kind >= kEntryMotiveKinds || kind < 0 || motive < 0) {
        return nullptr;
    }
    if (static_cast<size_t>(kind) >= mMotiveAds.size()) {
        if (!create) {
            return nullptr;
        }
        mMotiveAds.resize(kind + 1);
    }
    tQVTreeTableAdList& ads = mMotiveAds[kind];
    if (static_cast<size_t>(motive) >= ads.size()) {
        if (!create) {
            return nullptr;
        }
        ads.resize(static_cast<size_t>(motive) + 1);
    }
    return &ads[motive];
}

void cQVTreeTableEntry::SetAd(int32_t motive, int32_t kind, const cQVTreeTableAd& ad, bool optimize)
{
    kind = EntryMappedKind(kind);
    if (kind < 0 || kind >= kEntryMotiveKinds || motive < 0) {
        return;
    }
    // A zero ad where nothing is stored yet is what the store already reads.
    cQVTreeTableAd* const stored = GetAd(motive, kind, false, !ad.IsZero());
    if (!stored) {
        return;
    }
    *stored = ad;
    if (optimize && ad.IsZero()) {
        OptimizeMotiveAds();
    }
}

tQVTreeTableAdList cQVTreeTableEntry::GetAdsForKind(int32_t kind)
{
    if (kind < 0 || static_cast<size_t>(kind) >= mMotiveAds.size()) {
        return tQVTreeTableAdList();
    }
    return mMotiveAds[kind];
}

tQVTraitAdMotives cQVTreeTableEntry::GetTraitAdsForKind(int32_t kind)
{
    const int32_t position = kind - kEntryFirstAnimalKind;
    if (position < 0 || static_cast<size_t>(position) >= mTraitAds.size()) {
        return tQVTraitAdMotives();
    }
    return mTraitAds[position];
}

const tQVTraitAdList* cQVTreeTableEntry::FindTraitList(int32_t motive, int32_t kind) const
{
    const int32_t position = kind - kEntryFirstAnimalKind;
    if (position < 0 || motive < 0 || static_cast<size_t>(position) >= mTraitAds.size() ||
        static_cast<size_t>(motive) >= mTraitAds[position].size()) {
        return nullptr;
    }
    return &mTraitAds[position][motive];
}

int16_t cQVTreeTableEntry::GetTraitAdValue(int32_t motive, int32_t kind, int32_t trait, int32_t component)
{
    const tQVTraitAdList* const traits = FindTraitList(motive, kind);
    if (!traits || trait < 0 || static_cast<size_t>(trait) >= traits->size() || component < 0 || component > 2) {
        return 0;
    }
    return (*traits)[trait].Get(component);
}

void cQVTreeTableEntry::SetTraitAdValue(int32_t motive, int32_t kind, int32_t trait, int32_t component,
                                        int16_t value, bool optimize)
{
    if (kind < kEntryFirstAnimalKind || kind > kEntryLastAnimalKind || component < 0 || component > 2 ||
        motive < 0 || trait < 0) {
        return;
    }
    const size_t position = static_cast<size_t>(kind - kEntryFirstAnimalKind);
    const bool stored = position < mTraitAds.size() && static_cast<size_t>(motive) < mTraitAds[position].size() &&
                        static_cast<size_t>(trait) < mTraitAds[position][motive].size();
    if (!stored) {
        if (value == 0) {
            return;
        }
        if (mTraitAds.size() <= position) {
            mTraitAds.resize(position + 1);
        }
        if (mTraitAds[position].size() <= static_cast<size_t>(motive)) {
            mTraitAds[position].resize(static_cast<size_t>(motive) + 1);
        }
        if (mTraitAds[position][motive].size() <= static_cast<size_t>(trait)) {
            mTraitAds[position][motive].resize(static_cast<size_t>(trait) + 1);
        }
    }
    cQVTraitAdValue& traitValue = mTraitAds[position][motive][trait];
    traitValue.Set(component, value);
    if (optimize && traitValue.IsZero()) {
        OptimizeTraitAds();
    }
}

void cQVTreeTableEntry::OptimizeMotiveAds()
{
    while (!mMotiveAds.empty() && EntryAdsAllZero(mMotiveAds.back())) {
        mMotiveAds.pop_back();
    }
    for (tQVTreeTableAdList& ads : mMotiveAds) {
        while (!ads.empty() && ads.back().IsZero()) {
            ads.pop_back();
        }
    }
}

void cQVTreeTableEntry::OptimizeTraitAds()
{
    while (!mTraitAds.empty() && EntryMotivesAllZero(mTraitAds.back())) {
        mTraitAds.pop_back();
    }
    for (tQVTraitAdMotives& motives : mTraitAds) {
        while (!motives.empty() && EntryTraitsAllZero(motives.back())) {
            motives.pop_back();
        }
        for (tQVTraitAdList& traits : motives) {
            while (!traits.empty() && traits.back().IsZero()) {
                traits.pop_back();
            }
        }
    }
}

void cQVTreeTableEntry::Optimize()
{
    OptimizeMotiveAds();
    OptimizeTraitAds();
}

void cQVTreeTableEntry::CopyAdsToAllKinds(int32_t kind, bool optimize)
{
    if (kind >= 0 && kind < kEntryMotiveKinds) {
        if (static_cast<size_t>(kind) < mMotiveAds.size()) {
            mMotiveAds.resize(std::max<size_t>(mMotiveAds.size(), kEntryMotiveKinds));
            const tQVTreeTableAdList source = mMotiveAds[kind];
            for (int32_t other = 0; other < kEntryMotiveKinds; ++other) {
                mMotiveAds[other] = source;
            }
        } else {
            ClearMotiveAds();
        }
    } else if (kind >= kEntryFirstAnimalKind && kind <= kEntryLastAnimalKind) {
        const size_t position = static_cast<size_t>(kind - kEntryFirstAnimalKind);
        if (position < mTraitAds.size()) {
            mTraitAds.resize(std::max<size_t>(mTraitAds.size(), kEntryAnimalKinds));
            const tQVTraitAdMotives source = mTraitAds[position];
            for (int32_t other = 0; other < kEntryAnimalKinds; ++other) {
                mTraitAds[other] = source;
            }
        } else {
            ClearTraitAds();
        }
    } else {
        return;
    }
    if (optimize) {
        Optimize();
    }
}

void cQVTreeTableEntry::ClearAds(int32_t kind, bool optimize)
{
    if (kind >= 0 && kind < kEntryMotiveKinds) {
        if (static_cast<size_t>(kind) < mMotiveAds.size()) {
            mMotiveAds[kind].clear();
        }
    } else if (kind >= kEntryFirstAnimalKind && kind <= kEntryLastAnimalKind) {
        const size_t position = static_cast<size_t>(kind - kEntryFirstAnimalKind);
        if (position < mTraitAds.size()) {
            mTraitAds[position].clear();
        }
    } else {
        return;
    }
    if (optimize) {
        Optimize();
    }
}

void cQVTreeTableEntry::ClearAllAds()
{
    ClearMotiveAds();
    ClearTraitAds();
}

// ---- Advertisement values ----------------------------------------------------------------------

template <class tDataLookup>
float cQVTreeTableEntry::MotiveAdValue(int32_t motive, int32_t kind, tDataLookup personData)
{
    const cQVTreeTableAd* const ad = FindAd(motive, kind, false);
    if (!ad || kind >= kEntryMotiveKinds) {
        return 0.0f;
    }
    const int32_t code = ad->GetPersonality();
    if (code == 0) {
        return kEntryAdScale * static_cast<int16_t>(ad->GetMin() + ad->GetRange());
    }
    // A code beyond the table scales by a value of 0, as a row without
    // person data does.
    const sEntryPersonality row =
        code > 0 && code < kEntryPersonalityCount ? kEntryPersonalities[code] : sEntryPersonality{kEntryNoData, false};
    int32_t value = row.dataIndex > kEntryLastPersonData ? 0 : personData(static_cast<int32_t>(row.dataIndex));
    if (row.inverted) {
        value = kEntryPersonDataTop - value;
    }
    return kEntryAdScale * (ad->GetMin() + ad->GetRange() * (value * kEntryAdScale));
}

float cQVTreeTableEntry::GetAdValue(cIQVPerson* person, int32_t motive)
{
    if (!person || IsEntryUnadvertisedMotive(motive)) {
        return 0.0f;
    }
    if (person->IsHuman()) {
        if (motive == kEntryAnimalOnlyMotive) {
            return 0.0f;
        }
        const int32_t kind = EntryMappedKind(person->GetPersonKindAdultForYoungAdult());
        return MotiveAdValue(motive, kind, [person](int32_t index) { return person->GetPersonData(index); });
    }
    if (motive == kEntryHumanOnlyMotive) {
        return 0.0f;
    }
    return GetTraitAdValueForBits(motive, person->GetPersonKindAdultForYoungAdult(),
                                  person->GetPersonData(kEntryTraitBitsData));
}

float cQVTreeTableEntry::GetAdValueFromData(int32_t motive, int32_t kind,
                                            const std::map<int32_t, int32_t>& personData)
{
    if (IsEntryUnadvertisedMotive(motive) || motive == kEntryAnimalOnlyMotive || kind < 0) {
        return 0.0f;
    }
    return MotiveAdValue(motive, kind, [&personData](int32_t index) {
        const auto found = personData.find(index);
        return found == personData.end() ? 0 : found->second;
    });
}

float cQVTreeTableEntry::GetTraitAdValueForBits(int32_t motive, int32_t kind, int32_t traitBits)
{
    if (IsEntryUnadvertisedMotive(motive) || motive == kEntryHumanOnlyMotive) {
        return 0.0f;
    }
    const tQVTraitAdList* const traits = FindTraitList(motive, kind);
    if (!traits) {
        return 0.0f;
    }
    int32_t sum = 0;
    for (size_t trait = 0; trait < traits->size(); ++trait) {
        sum += (*traits)[trait].Get(EntryTraitComponent(traitBits, trait));
    }
    return kEntryAdScale * static_cast<float>(sum);
}

void cQVTreeTableEntry::ScaleAds(cIQVPerson* person, float factor, int32_t motive)
{
    if (!person || factor == 1.0f) {
        return;
    }
    std::vector<int32_t> motives;
    if (static_cast<uint32_t>(motive) > static_cast<uint32_t>(kEntryLastMotive)) {
        motives.assign(std::begin(kEntryAdvertisedMotives), std::end(kEntryAdvertisedMotives));
    } else {
        motives.push_back(motive);
    }
    const int32_t kind = person->GetPersonKind();
    if (person->IsHuman()) {
        for (const int32_t each : motives) {
            if (cQVTreeTableAd* const ad = GetAd(each, kind, true, false)) {
                ad->Set(1, EntryScaled(ad->GetMin(), factor));
            }
        }
        return;
    }
    const int32_t traitBits = person->GetPersonData(kEntryTraitBitsData);
    for (const int32_t each : motives) {
        const tQVTraitAdList* const found = FindTraitList(each, kind);
        if (!found || EntryTraitsAllZero(*found)) {
            continue;
        }
        tQVTraitAdList& traits = mTraitAds[kind - kEntryFirstAnimalKind][each];
        for (size_t trait = 0; trait < traits.size() && trait < kEntryScaledTraits; ++trait) {
            const int32_t component = EntryTraitComponent(traitBits, trait);
            traits[trait].Set(component, EntryScaled(traits[trait].Get(component), factor));
        }
    }
}

float cQVTreeTableEntry::GetAttenuation(bool visitor)
{
    return QVTreeTableAttenuation(QVSimulationSystem(), mAttenuationCode, mCustomAttenuation, visitor);
}

void cQVTreeTableEntry::SetCustomAttenuation(float value)
{
    mCustomAttenuation = value;
    mAttenuationCode = 0;
}

// ---- The autonomy cache ------------------------------------------------------------------------

void cQVTreeTableEntry::SetAdCheckTreeInfo(int32_t key, int16_t value, int32_t index)
{
    if (index < 0) {
        return;
    }
    if (static_cast<size_t>(index) >= mAdCheckTreeInfo.size()) {
        mAdCheckTreeInfo.resize(static_cast<size_t>(index) + 1);
    }
    mAdCheckTreeInfo[index].key = key;
    mAdCheckTreeInfo[index].value = value;
}

bool cQVTreeTableEntry::MatchesAdCheckTreeInfo(int32_t key, int32_t value, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < mAdCheckTreeInfo.size() &&
           mAdCheckTreeInfo[index].key == key && mAdCheckTreeInfo[index].value == value;
}

bool cQVTreeTableEntry::CopyName(cIYXString& out)
{
    out.FromChar(mName.ToChar());
    return true;
}

// ---- The record ---------------------------------------------------------------------------------

bool cQVTreeTableEntry::Read(cIYXIStream& stream)
{
    const uint32_t version = QVStreamVersion(stream);
    if (version < kEntryRecordFirstCurrent) {
        return ReadOldRecord(stream);
    }
    return ReadRecord(stream, version);
}

bool cQVTreeTableEntry::ReadFlatAds(cIYXIStream& stream, int32_t kind, int32_t count)
{
    for (int32_t motive = 0; motive < count; ++motive) {
        short minimum = 0;
        short range = 0;
        short personality = 0;
        if (!ReadEntryTriple(stream, minimum, range, personality)) {
            return false;
        }
        SetAd(motive, kind, cQVTreeTableAd(personality, minimum, range), false);
    }
    return true;
}

bool cQVTreeTableEntry::ReadOldRecord(cIYXIStream& stream)
{
    int32_t adCount = 0;
    stream.GetSint16(mActionTreeID);
    stream.GetSint16(mCheckTreeID);
    stream.GetSint32(adCount);
    stream.GetUint32(mFlags);
    stream.GetSint32(mId);
    stream.GetSint32(mAttenuationCode);
    stream.GetFloat32(mCustomAttenuation);
    stream.GetSint32(mAutonomyThreshold);
    stream.GetSint32(mJoinIndex);
    if (stream.HasError()) {
        return false;
    }
    ReadFlatAds(stream, 0, adCount);
    return !stream.HasError();
}

bool cQVTreeTableEntry::ReadRecord(cIYXIStream& stream, uint32_t version)
{
    stream.GetSint16(mActionTreeID);
    stream.GetSint16(mCheckTreeID);
    std::vector<int32_t> adCounts;
    if (version <= kEntryRecordLastFlat) {
        adCounts.resize(version <= kEntryRecordSevenKinds ? 7 : 11);
        for (int32_t& count : adCounts) {
            stream.GetSint32(count);
        }
    }
    stream.GetUint32(mFlags);
    if (version <= kEntryRecordFlagsInverted) {
        mFlags ^= kEntryInvertedAvailability;
    }
    stream.GetSint32(mId);
    stream.GetSint32(mAttenuationCode);
    stream.GetFloat32(mCustomAttenuation);
    stream.GetSint32(mAutonomyThreshold);
    stream.GetSint32(mJoinIndex);
    mUIDisplayType = 0;
    if (version >= kEntryRecordUIDisplayType) {
        stream.GetSint16(mUIDisplayType);
    }
    mFacialAnimType = kEntryOldFacialAnimType;
    if (version >= kEntryRecordFacialAnimType) {
        stream.GetSint32(mFacialAnimType);
    }
    mMemIterativeMult = 0.5f;
    if (version >= kEntryRecordMemIterativeMult) {
        stream.GetFloat32(mMemIterativeMult);
    }
    if (version >= kEntryRecordIcon) {
        stream.GetSint32(mIconGUID);
        stream.GetSint32(mIconTableIndex);
    }
    if (stream.HasError()) {
        return false;
    }
    if (version <= kEntryRecordLastFlat) {
        for (size_t kind = 0; kind < adCounts.size(); ++kind) {
            if (!ReadFlatAds(stream, static_cast<int32_t>(kind), adCounts[kind])) {
                return false;
            }
        }
        return !stream.HasError();
    }
    return ReadNestedMotiveAds(stream) && ReadNestedTraitAds(stream);
}

// Nested lists grow one element at a time as each is read, so zero values
// read from a file stay in the lists and a damaged count never allocates
// more than the bytes that are there.
bool cQVTreeTableEntry::ReadNestedMotiveAds(cIYXIStream& stream)
{
    uint32_t kindCount = 0;
    if (!ReadEntryNestedCount(stream, kEntryNestedListBytes, kindCount)) {
        return false;
    }
    mMotiveAds.clear();
    for (uint32_t kind = 0; kind < kindCount; ++kind) {
        uint32_t motiveCount = 0;
        if (!ReadEntryNestedCount(stream, kEntryTripleBytes, motiveCount)) {
            return false;
        }
        mMotiveAds.emplace_back();
        for (uint32_t motive = 0; motive < motiveCount; ++motive) {
            short personality = 0;
            short minimum = 0;
            short range = 0;
            if (!ReadEntryTriple(stream, personality, minimum, range)) {
                return false;
            }
            mMotiveAds.back().emplace_back(personality, minimum, range);
        }
    }
    return !stream.HasError();
}

bool cQVTreeTableEntry::ReadNestedTraitAds(cIYXIStream& stream)
{
    uint32_t positionCount = 0;
    if (!ReadEntryNestedCount(stream, kEntryNestedListBytes, positionCount)) {
        return false;
    }
    mTraitAds.clear();
    for (uint32_t position = 0; position < positionCount; ++position) {
        uint32_t motiveCount = 0;
        if (!ReadEntryNestedCount(stream, kEntryNestedListBytes, motiveCount)) {
            return false;
        }
        mTraitAds.emplace_back();
        for (uint32_t motive = 0; motive < motiveCount; ++motive) {
            uint32_t traitCount = 0;
            if (!ReadEntryNestedCount(stream, kEntryTripleBytes, traitCount)) {
                return false;
            }
            mTraitAds.back().emplace_back();
            for (uint32_t trait = 0; trait < traitCount; ++trait) {
                short first = 0;
                short second = 0;
                short neither = 0;
                if (!ReadEntryTriple(stream, first, second, neither)) {
                    return false;
                }
                mTraitAds.back().back().emplace_back(first, second, neither);
            }
        }
    }
    return !stream.HasError();
}

void cQVTreeTableEntry::WriteRecord(cIYXOStream& stream)
{
    stream.SetSint16(mActionTreeID);
    stream.SetSint16(mCheckTreeID);
    stream.SetUint32(mFlags);
    stream.SetSint32(mId);
    stream.SetSint32(mAttenuationCode);
    stream.SetFloat32(mCustomAttenuation);
    stream.SetSint32(mAutonomyThreshold);
    stream.SetSint32(mJoinIndex);
    stream.SetSint16(mUIDisplayType);
    stream.SetSint32(mFacialAnimType);
    stream.SetFloat32(mMemIterativeMult);
    stream.SetSint32(mIconGUID);
    stream.SetSint32(mIconTableIndex);
    stream.SetUint32(static_cast<uint32_t>(mMotiveAds.size()));
    for (const tQVTreeTableAdList& ads : mMotiveAds) {
        stream.SetUint32(static_cast<uint32_t>(ads.size()));
        for (const cQVTreeTableAd& ad : ads) {
            stream.SetSint16(ad.GetPersonality());
            stream.SetSint16(ad.GetMin());
            stream.SetSint16(ad.GetRange());
        }
    }
    stream.SetUint32(static_cast<uint32_t>(mTraitAds.size()));
    for (const tQVTraitAdMotives& motives : mTraitAds) {
        stream.SetUint32(static_cast<uint32_t>(motives.size()));
        for (const tQVTraitAdList& traits : motives) {
            stream.SetUint32(static_cast<uint32_t>(traits.size()));
            for (const cQVTraitAdValue& value : traits) {
                stream.SetSint16(value.Get(0));
                stream.SetSint16(value.Get(1));
                stream.SetSint16(value.Get(2));
            }
        }
    }
}

bool cQVTreeTableEntry::Write(cIYXOStream& stream)
{
    const cJBAutoRefCount<cQVTreeTableEntry> trimmed(new cQVTreeTableEntry());
    trimmed->CopyFrom(this);
    trimmed->WriteRecord(stream);
    return !stream.HasError();
}

// ---- The text dump -----------------------------------------------------------------------------

int32_t cQVTreeTableEntry::Dump(cIYXOStream& stream, int32_t line)
{
    WriteEntryText(stream, "Index\t");
    stream.SetSint32(mId);
    WriteEntryText(stream, "\tName\t");
    WriteEntryText(stream, mName.ToChar());
    WriteEntryText(stream, "\tCheck Tree\t");
    stream.SetSint16(mCheckTreeID);
    WriteEntryText(stream, "\tAction Tree\t");
    stream.SetSint16(mActionTreeID);
    WriteEntryText(stream, "\n");

    WriteEntryText(stream, "Attenuation\t");
    stream.SetSint32(mAttenuationCode);
    WriteEntryText(stream, "\tCustom Attenuation\t");
    stream.SetFloat32(mCustomAttenuation);
    WriteEntryText(stream, "\tAutonomy Threshold\t");
    stream.SetSint32(mAutonomyThreshold);
    WriteEntryText(stream, "\tMem Iterative Mult\t");
    stream.SetFloat32(mMemIterativeMult);
    WriteEntryText(stream, "\tFacial Anim Type\t");
    stream.SetSint32(mFacialAnimType);
    WriteEntryFlag(stream, "\tAffects Ownership\t", mFlags, kQVEntryAffectsOwnership);
    WriteEntryText(stream, "\n");

    WriteEntryText(stream, "UI Display type\t");
    stream.SetSint16(mUIDisplayType);
    WriteEntryFlag(stream, "\tCan Join\t", mFlags, kQVEntryCanJoin);
    WriteEntryText(stream, "\tJoin Index\t");
    stream.SetSint32(mJoinIndex);
    WriteEntryText(stream, "\tIcon table Index\t");
    stream.SetSint32(mIconTableIndex);
    WriteEntryText(stream, "\tIcon GUID\t");
    stream.SetSint32(mIconGUID);
    WriteEntryFlag(stream, "\tPreferred by Furious\t", mFlags, kQVEntryPreferredByFurious);
    WriteEntryText(stream, "\n");

    WriteEntryText(stream, "Avail to:\t\t\tFlags\n");
    const struct {
        const char* left;
        uint32_t leftMask;
        const char* right;
        uint32_t rightMask;
    } flagLines[] = {
        {"Visitors\t", kQVEntryVisitors, "\t\tAllow SubQueue\t", kQVEntryAllowSubQueue},
        {"Teens\t", kQVEntryTeens, "\t\tType SubQueue\t", kQVEntryTypeSubQueue},
        {"Elders\t", kQVEntryElders, "\t\tAllow On Self\t", kQVEntryAllowOnSelf},
        {"Toddlers\t", kQVEntryToddlers, "\t\tOverride Disable\t", kQVEntryOverrideDisable},
        {"Children\t", kQVEntryChildren, "\t\tReset Motive Decay\t", kQVEntryResetMotiveDecay},
        {"Adults\t", kQVEntryAdults, "\t\tParental Control\t", kQVEntryParentalControl},
        {"Babies\t", kQVEntryBabies, "\t\tRun Immediate\t", kQVEntryRunImmediate},
    };
    for (const auto& flagLine : flagLines) {
        WriteEntryFlag(stream, flagLine.left, mFlags, flagLine.leftMask);
        WriteEntryFlag(stream, flagLine.right, mFlags, flagLine.rightMask);
        WriteEntryText(stream, "\n");
    }
    WriteEntryText(stream, "\t");
    WriteEntryFlag(stream, "\t\tDebug Only\t", mFlags, kQVEntryDebugOnly);
    WriteEntryText(stream, "\n");
    WriteEntryText(stream, "\t");
    WriteEntryFlag(stream, "\t\tAuto First Select\t", mFlags, kQVEntryAutoFirstSelect);
    WriteEntryText(stream, "\n");

    WriteEntryText(stream, "Ad Values\tShopping\t\t\tMood\t\t\tEnergy\t\t\tComfort\t\t\tHunger\t\t\tHygiene\t\t\t"
                           "Bladder\t\t\tEnvironment\t\t\tSocial\t\t\tFun\n");
    for (int32_t column = 0; column < 9; ++column) {
        WriteEntryText(stream, "\tMin\tRange\tPersonality");
    }
    WriteEntryText(stream, "\t\n");

    static const char* const kKindLabels[] = {"Adult\t", "Child\t", "Toddler\t", "Teen\t", "Elder\t", ""};
    int32_t rows = 0;
    for (size_t kind = 0; kind < mMotiveAds.size() && kind < static_cast<size_t>(kEntryMotiveKinds); ++kind) {
        const tQVTreeTableAdList& ads = mMotiveAds[kind];
        if (ads.empty()) {
            continue;
        }
        WriteEntryText(stream, kKindLabels[kind]);
        for (size_t motive = 0; motive < ads.size(); ++motive) {
            if (motive == 2 || motive == 4 || (motive >= 10 && motive <= 12) || motive > 15) {
                continue;
            }
            stream.SetSint16(ads[motive].GetMin());
            WriteEntryText(stream, "\t");
            stream.SetSint16(ads[motive].GetRange());
            WriteEntryText(stream, "\t");
            stream.SetSint16(ads[motive].GetPersonality());
            WriteEntryText(stream, "\t");
        }
        WriteEntryText(stream, "\n");
        ++rows;
    }
    WriteEntryText(stream, "\n");
    return line + 15 + rows + 1;
}
