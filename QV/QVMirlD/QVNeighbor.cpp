#include "QV/QVMirlD/QVNeighbor.h"

#include "QV/QVMirlD/QVInventoryToken.h"
#include "QVCommon/QVPersist/QVIPersistSystem.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <cstring>

namespace {

// Format versions at which the stored form changed.
constexpr uint32_t kFormatWithLayout = 30;
constexpr uint32_t kFormatCountedName = 63;
constexpr uint32_t kFormatLastWithName = 110;
constexpr uint32_t kFormatWithTrailer = 112;
// Layout 1 and 2 stored 64 values and one further word.
constexpr int32_t kShortLayoutCount = 64;

// Token GUIDs of the two ratios.
constexpr uint32_t kTokenRatioAGUID = 0x8fcd5705;
constexpr uint32_t kTokenRatioBGUID = 0xcf505ab0;
// The behaviour constants of the mutual relationship.
constexpr uint32_t kMutualConstantsList = 277;

// Each run of the persistent person-data list: indices first..last carry
// number.
struct sPersDataRun {
    int16_t mFirst;
    int16_t mLast;
    int16_t mNumber;
};

constexpr sPersDataRun kPersDataRuns[] = {
    {2, 7, 1},       {70, 70, 1},     {9, 18, 1},      {58, 58, 1},     {60, 61, 1},     {56, 57, 2},
    {63, 63, 2},     {65, 65, 3},     {67, 68, 4},     {69, 69, 5},     {74, 74, 6},     {81, 82, 7},
    {83, 87, 8},     {88, 88, 9},     {89, 90, 10},    {91, 91, 11},    {93, 99, 12},    {101, 101, 12},
    {100, 100, 12},  {106, 106, 44},  {107, 108, 15},  {109, 111, 16},  {112, 117, 17},  {118, 118, 18},
    {119, 120, 19},  {121, 121, 20},  {122, 122, 21},  {123, 123, 22},  {124, 143, 23},  {144, 153, 24},
    {155, 156, 24},  {159, 159, 27},  {46, 51, 24},    {22, 23, 6},     {165, 165, 30},  {162, 162, 28},
    {160, 161, 28},  {167, 169, 32},  {92, 92, 29},    {170, 178, 33},  {180, 185, 36},  {186, 186, 37},
    {188, 188, 37},  {192, 192, 39},  {195, 198, 42},  {199, 199, 43},  {200, 200, 45},
};

// The stored value count of each layout version from 1 on.
constexpr int16_t kLayoutValueCounts[] = {
    64,  64,  80,  80,  80,  81,  83,  88,  89,  91,  92,  102, 104, 107, 111, 112, 118, 119, 121, 122, 123, 124,
    144, 157, 158, 161, 162, 163, 165, 166, 167, 170, 178, 179, 180, 186, 189, 192, 193, 194, 195, 199, 200, 200,
};

bool ValidPersonIndex(int32_t index)
{
    return index >= 0 && index < kQVPersonDataCount;
}

int16_t LowSigned(uint32_t value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// A person's current value: the live person's when the person is on the
// lot, else the record's.
int16_t CurrentPersonData(cIQVPerson* live, cIQVNeighbor& record, int32_t index)
{
    return live ? live->GetPersonData(index) : record.GetPersonData(index);
}

cJBAutoRefCount<cIQVPerson> FindLivePerson(uint32_t guid)
{
    cJBAutoRefCount<cIQVPerson> held;
    if (QVPersonLinks().findLivePersonByGUID) {
        if (cIQVPerson* const person = QVPersonLinks().findLivePersonByGUID(guid)) {
            held = person;
            person->Release();
        }
    }
    return held;
}

} // namespace

cQVNeighbor::cQVNeighbor() : mRelationships(new cQVRelationshipTable()) {}

cQVNeighbor::~cQVNeighbor()
{
    Reset();
}

// ---- The stored form ----------------------------------------------------------------------------------

int32_t cQVNeighbor::StoredValueCount(int32_t layoutVersion)
{
    constexpr int32_t kKnownLayouts = static_cast<int32_t>(sizeof kLayoutValueCounts / sizeof kLayoutValueCounts[0]);
    if (layoutVersion < 1) {
        return 0;
    }
    return layoutVersion > kKnownLayouts ? kQVPersonDataCount : kLayoutValueCounts[layoutVersion - 1];
}

bool cQVNeighbor::Write(cIYXOStream& stream)
{
    mPersonDataVersion = kQVPersonDataVersion;
    stream.SetUint32(kQVNeighborFormatVersion);
    stream.SetSint32(kQVPersonDataVersion);
    stream.SetSint32(mPersonDataVersion);
    for (const int16_t value : mPersonData) {
        stream.SetSint16(value);
    }
    stream.SetSint16(mNeighborID);
    stream.SetUint32(mGUID);
    // A record that was reset has let go of its table: it writes an empty
    // one rather than failing.
    if (!mRelationships) {
        mRelationships = new cQVRelationshipTable();
    }
    const bool relationshipsStored = mRelationships->Write(stream, static_cast<uint16_t>(mNeighborID));
    stream.SetUint8(0);
    return relationshipsStored && !stream.HasError();
}

bool cQVNeighbor::SkipObsoleteName(cIYXIStream& stream, uint32_t formatVersion, uint32_t bytesBefore)
{
    if (formatVersion >= kFormatCountedName) {
        cJBString name;
        return stream.GetYXString(name);
    }
    // A zero-ended byte string, padded so that the next field starts at an
    // even offset of the record.
    uint32_t position = bytesBefore;
    uint8_t byte = 1;
    while (byte != 0) {
        if (!stream.GetUint8(byte) || stream.HasError()) {
            return false;
        }
        ++position;
    }
    return (position & 1u) == 0 || stream.Skip(1);
}

bool cQVNeighbor::Read(cIYXIStream& stream)
{
    uint32_t formatVersion = 0;
    if (!stream.GetUint32(formatVersion)) {
        return false;
    }
    int32_t layoutVersion = 0;
    if (formatVersion >= kFormatWithLayout && !stream.GetSint32(layoutVersion)) {
        return false;
    }
    if (layoutVersion > 1 && formatVersion <= kFormatLastWithName) {
        int32_t obsoleteValue = 0;
        if (!SkipObsoleteName(stream, formatVersion, 8) || !stream.GetSint32(obsoleteValue)) {
            return false;
        }
    }
    // 5. to 7.
    if (layoutVersion >= 1) {
        int32_t personDataVersion = 0;
        if (!stream.GetSint32(personDataVersion)) {
            return false;
        }
        mPersonDataVersion = personDataVersion;
        if (personDataVersion != 0) {
            const int32_t valueCount = StoredValueCount(layoutVersion);
            int16_t values[kQVPersonDataCount] = {};
            for (int32_t index = 0; index < valueCount; ++index) {
                if (!stream.GetSint16(values[index])) {
                    return false;
                }
            }
            if (valueCount == kShortLayoutCount) {
                int16_t obsoleteWord = 0;
                if (!stream.GetSint16(obsoleteWord)) {
                    return false;
                }
            }
            std::memcpy(mPersonData, values, sizeof mPersonData);
        }
    }
    // 8. to 11.
    if (!stream.GetSint16(mNeighborID) || !stream.GetUint32(mGUID)) {
        return false;
    }
    // A table that does not read leaves the person without relationships;
    // the record itself still reads.
    if (!mRelationships) {
        mRelationships = new cQVRelationshipTable();
    }
    mRelationships->Read(stream, static_cast<uint16_t>(mNeighborID));
    if (formatVersion >= kFormatWithTrailer) {
        uint8_t obsoleteByte = 0;
        stream.GetUint8(obsoleteByte);
    }
    mDefinition = nullptr;
    GetObjectDefinition();
    return !stream.HasError();
}

uint32_t cQVNeighbor::GetClassID()
{
    return kCLSID_cQVNeighbor;
}

// ---- Identity and the parts held ------------------------------------------------------------------

bool cQVNeighbor::Init(int16_t neighborId, cIQVObjectDefinition* definition)
{
    mNeighborID = neighborId;
    mDefinition = definition;
    mGUID = definition ? definition->GetGUID() : 0;
    std::memset(mPersonData, 0, sizeof mPersonData);
    return true;
}

void cQVNeighbor::Reset()
{
    mDefinition = nullptr;
    if (mRelationships) {
        // Stored entries stay: the person may be loaded again.
        mRelationships->Clear(false);
        mRelationships = nullptr;
    }
    mDataTables = nullptr;
}

int16_t cQVNeighbor::GetNeighborID()
{
    return mNeighborID;
}

int16_t cQVNeighbor::GetID()
{
    return mNeighborID;
}

cIQVObjectDefinition* cQVNeighbor::GetObjectDefinition()
{
    if (!mDefinition && mGUID != 0 && QVPersonLinks().findDefinitionByGUID) {
        if (cIQVObjectDefinition* const definition = QVPersonLinks().findDefinitionByGUID(mGUID)) {
            mDefinition = definition;
            definition->Release();
        }
    }
    return mDefinition;
}

void cQVNeighbor::SetObjectDefinition(cIQVObjectDefinition* definition)
{
    mDefinition = definition;
}

cQVRelationshipTable* cQVNeighbor::GetRelationshipTable()
{
    return mRelationships;
}

void cQVNeighbor::SetDataTables(cIQVDataTables* tables)
{
    mDataTables = tables;
}

cIQVDataTables* cQVNeighbor::GetDataTables(bool create)
{
    if (mDataTables || !create || mNeighborID == 0 || mKey.mGroup == 0) {
        return mDataTables;
    }
    const cYXPersistResourceKey key(kQVNeighborDataTablesType, mKey.mGroup, static_cast<uint16_t>(mNeighborID),
                                    kCLSID_cQVNeighbor);
    cIQVDataTables* tables = nullptr;
    cIQVPersistSystem* const persist = QVPersistSystem();
    if (persist && persist->GetResource(key, kIID_cIQVDataTables, reinterpret_cast<void**>(&tables), 0, 0) &&
        tables) {
        mDataTables = tables;
        tables->Release();
        return mDataTables;
    }
    tables = nullptr;
    cIYXCOM* const registry = YXCOM();
    if (!registry || !registry->GetClassObject(kCLSID_cQVDataTables, kIID_cIQVDataTables,
                                               reinterpret_cast<void**>(&tables)) ||
        !tables) {
        return nullptr;
    }
    mDataTables = tables;
    tables->Release();
    mDataTables->SetDirty(false);
    return mDataTables;
}

uint32_t cQVNeighbor::GetGUID()
{
    return mGUID;
}

// ---- Person data ------------------------------------------------------------------------------------

int16_t cQVNeighbor::GetPersonData(int32_t index)
{
    return ValidPersonIndex(index) ? mPersonData[index] : 0;
}

void cQVNeighbor::SetPersonData(int32_t index, int16_t value)
{
    if (ValidPersonIndex(index) && mPersonData[index] != value) {
        mPersonData[index] = value;
        mChanged = true;
    }
}

int16_t* cQVNeighbor::GetPersonDataArray(bool readOnly)
{
    if (!readOnly) {
        mChanged = true;
    }
    return mPersonData;
}

int32_t cQVNeighbor::GetPersonDataVersion()
{
    return mPersonDataVersion;
}

// ---- Derived flags ----------------------------------------------------------------------------------

int32_t cQVNeighbor::GetSpeciesFlag()
{
    switch (Species()) {
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 8;
    default:
        return 1;
    }
}

int32_t cQVNeighbor::GetGenderFlag()
{
    return mPersonData[kQVPersonDataGender] == 0 ? 2 : 1;
}

int32_t cQVNeighbor::GetAgeFlag()
{
    const int16_t age = Age();
    if (age <= 1) {
        return 32;
    }
    if (age == 2) {
        return 1;
    }
    if (age <= 15) {
        return 2;
    }
    if (age <= 18) {
        return 4;
    }
    if (age > 50) {
        return 16;
    }
    return mPersonData[kQVPersonDataYoungAdult] != 0 ? 64 : 8;
}

bool cQVNeighbor::IsHuman()
{
    return Species() == 0;
}

bool cQVNeighbor::IsPet()
{
    return Species() != 0;
}

bool cQVNeighbor::IsHumanSubtype2()
{
    return Species() == 0 && mPersonData[kQVPersonDataSubtype] == 2;
}

bool cQVNeighbor::IsCatSubtype1()
{
    return Species() == 3 && mPersonData[kQVPersonDataSubtype] == 1;
}

bool cQVNeighbor::IsMale()
{
    return mPersonData[kQVPersonDataGender] == 0;
}

bool cQVNeighbor::IsFemale()
{
    return mPersonData[kQVPersonDataGender] == 1;
}

bool cQVNeighbor::IsBaby()
{
    return IsHuman() && Age() >= 0 && Age() <= 1;
}

bool cQVNeighbor::IsToddler()
{
    return IsHuman() && Age() == 2;
}

bool cQVNeighbor::IsChild()
{
    return IsHuman() && Age() >= 3 && Age() <= 15;
}

bool cQVNeighbor::IsTeen()
{
    return IsHuman() && Age() >= 16 && Age() <= 18;
}

bool cQVNeighbor::IsYoungAdult()
{
    return IsAdult() && mPersonData[kQVPersonDataYoungAdult] != 0;
}

bool cQVNeighbor::IsAdult()
{
    return IsHuman() && Age() >= 19 && Age() <= 50;
}

bool cQVNeighbor::IsElder()
{
    return IsHuman() && Age() > 50;
}

int32_t cQVNeighbor::GetLifeStage()
{
    const int16_t age = Age();
    switch (Species()) {
    case 0:
        if (age <= 1) {
            return 15;
        }
        if (age == 2) {
            return 2;
        }
        if (age <= 15) {
            return 1;
        }
        if (age <= 18) {
            return 3;
        }
        if (age <= 50) {
            return mPersonData[kQVPersonDataYoungAdult] != 0 ? 16 : 0;
        }
        return 4;
    case 1:
        return age > 50 ? 7 : age >= 19 ? 6 : 12;
    case 2:
        return age > 50 ? 9 : age >= 19 ? 8 : 12;
    case 3:
        return age > 50 ? 11 : age >= 19 ? 10 : 13;
    default:
        return 0;
    }
}

bool cQVNeighbor::IsRemoved()
{
    constexpr int32_t kTypeField = 9;
    constexpr int16_t kRemovedType = 17;
    int16_t type = 0;
    return mDefinition && mDefinition->GetDefinitionField(kTypeField, type) && type == kRemovedType;
}

bool cQVNeighbor::IsUserCharacter()
{
    return mDefinition && mDefinition->IsUserCharacter();
}

// ---- Bookkeeping ------------------------------------------------------------------------------------

bool cQVNeighbor::GetFriendCountEnabled()
{
    return mFriendCountEnabled;
}

void cQVNeighbor::SetFriendCountEnabled(bool enabled)
{
    mFriendCountEnabled = enabled;
}

bool cQVNeighbor::IsDirty()
{
    return mChanged || (mRelationships && mRelationships->IsDirty());
}

void cQVNeighbor::SetDirty(bool dirty)
{
    mChanged = dirty;
    if (mRelationships) {
        mRelationships->SetDirty(dirty);
    }
}

int32_t cQVNeighbor::GetFriendCount()
{
    return mFriendCount;
}

void cQVNeighbor::SetFriendCount(int32_t count)
{
    mFriendCount = count;
}

cIYXPersistResource* cQVNeighbor::AsPersistResource()
{
    return this;
}

int32_t cQVNeighbor::Reserved()
{
    return 0;
}

// ---- Questions about the person ----------------------------------------------------------------------

bool cQVNeighbor::GetFullName(cIYXString& out)
{
    cIQVObjectDefinition* const definition = GetObjectDefinition();
    if (!definition) {
        out.FromChar("");
        return false;
    }
    cJBString firstName;
    cJBString surname;
    definition->GetFirstName(firstName);
    definition->GetSurname(surname);
    cJBString fullName;
    if (!QVPersonLinks().formatFullName || !QVPersonLinks().formatFullName(firstName, surname, fullName)) {
        if (surname.Strlen() == 0) {
            fullName = firstName;
        } else if (firstName.Strlen() != 0) {
            fullName = firstName;
            fullName.Append(" ");
            fullName.Append(surname);
        } else {
            fullName = surname;
        }
    }
    out.Copy(fullName);
    return fullName.Strlen() != 0;
}

int16_t cQVNeighbor::GetOutfitProperty(uint16_t index, uint16_t kind)
{
    cIQVObjectDefinition* const definition = GetObjectDefinition();
    uint32_t group = 0;
    int16_t value = 0;
    if (!definition || !definition->GetResourceGroup(group) || !QVPersonLinks().getOutfitProperty ||
        !QVPersonLinks().getOutfitProperty(group, index, kind, value)) {
        return 0;
    }
    return value;
}

bool cQVNeighbor::GetTokenRatio(uint32_t tokenGUID, uint16_t key, float* out)
{
    std::vector<cJBAutoRefCount<cIQVInventoryToken>> tokens;
    if (!QVPersonLinks().getNeighborInventoryTokens ||
        !QVPersonLinks().getNeighborInventoryTokens(mNeighborID, tokens)) {
        return false;
    }
    for (const cJBAutoRefCount<cIQVInventoryToken>& token : tokens) {
        if (!token || token->GetGUID() != tokenGUID || token->GetPropertyCount() < 3 ||
            static_cast<uint16_t>(token->GetProperty(0)) != key) {
            continue;
        }
        const int16_t denominator = token->GetProperty(1);
        if (denominator == 0) {
            return false;
        }
        if (out) {
            *out = static_cast<float>(token->GetProperty(2)) / static_cast<float>(denominator);
        }
        return true;
    }
    return false;
}

bool cQVNeighbor::GetTokenRatioB(uint16_t key, float* out)
{
    return GetTokenRatio(kTokenRatioBGUID, key, out);
}

bool cQVNeighbor::GetTokenRatioA(uint16_t key, float* out)
{
    return GetTokenRatio(kTokenRatioAGUID, key, out);
}

int32_t cQVNeighbor::GetMutualRelationship(cIQVNeighbor* other, int32_t mode)
{
    if (!other || !mRelationships) {
        return 0;
    }
    cQVRelationshipTable* const otherTable = other->GetRelationshipTable();
    const uint32_t otherId = static_cast<uint16_t>(other->GetNeighborID());
    const uint32_t ownId = static_cast<uint16_t>(mNeighborID);
    const int16_t flags = LowSigned(mRelationships->GetValue(otherId, 1));
    if ((flags & 0x8000) == 0) {
        return 0;
    }
    cIQVObjectDefinition* const definition = GetObjectDefinition();
    uint32_t scopeGroup = 0;
    if (!definition || !definition->GetResourceGroup(scopeGroup)) {
        return 0;
    }
    const int32_t a = LowSigned(mRelationships->GetValue(otherId, 8));
    const int32_t b = otherTable ? LowSigned(otherTable->GetValue(ownId, 8)) : 0;
    int32_t result = (a + b) / 2;
    std::vector<int16_t> constants;
    const bool haveConstants = definition->GetConstants(kMutualConstantsList, constants);
    const auto entry = [&constants](size_t index) -> int32_t {
        return index < constants.size() ? constants[index] : 0;
    };
    if (haveConstants && (a < entry(3) || b < entry(3))) {
        result -= entry(45);
    }
    if (mode == 0) {
        return result;
    }
    if (mode != 1) {
        return 0;
    }
    if (!haveConstants) {
        return 0;
    }
    int32_t level = 0;
    if (result <= entry(5)) {
        level = 1;
    } else if (result <= entry(4)) {
        level = 2;
    } else if (result <= entry(3)) {
        level = 3;
    } else if (result < entry(0)) {
        level = 4;
    } else if (result < entry(1)) {
        level = 5;
    } else {
        level = result >= entry(2) ? 7 : 6;
    }
    if (mRelationships->GetValue(otherId, 3) != 0 && (flags & 0x8) == 0) {
        return 4;
    }
    if (GetPersonData(kQVPersonDataSpecies) != other->GetPersonData(kQVPersonDataSpecies)) {
        return 0;
    }
    const cJBAutoRefCount<cIQVPerson> liveA = FindLivePerson(mGUID);
    const cJBAutoRefCount<cIQVPerson> liveB = FindLivePerson(other->GetGUID());
    const int32_t ageA = CurrentPersonData(liveA, *this, kQVPersonDataAge);
    const int32_t ageB = CurrentPersonData(liveB, *other, kQVPersonDataAge);
    const auto isTeen = [](int32_t age) { return age >= 16 && age <= 18; };
    if (ageA <= 15 || isTeen(ageA) != isTeen(ageB) || (ageA > 18) != (ageB > 18)) {
        return 0;
    }
    const auto attractedTo = [](cIQVPerson* live, cIQVNeighbor& record, int16_t gender) {
        const int32_t index = gender == 0 ? kQVPersonDataAttractedToMale : kQVPersonDataAttractedToFemale;
        return CurrentPersonData(live, record, index) > 0;
    };
    if (!attractedTo(liveB, *other, GetPersonData(kQVPersonDataGender)) ||
        !attractedTo(liveA, *this, other->GetPersonData(kQVPersonDataGender))) {
        return 0;
    }
    return level;
}

void cQVNeighbor::GetLearnedBehaviors(tQVLearnedBehaviorList& out, uint32_t kindMask, int32_t minimum)
{
    const cJBAutoRefCount<cQVLearnedBehaviors> behaviors(new cQVLearnedBehaviors());
    behaviors->BindPerson(static_cast<cIQVNeighbor*>(this));
    behaviors->GetBehaviors(out, kindMask, minimum);
    // The companion holds this record: let go before it goes.
    behaviors->BindPerson(nullptr);
}

// ---- The persist resource ------------------------------------------------------------------------------

cYXPersistResourceKey cQVNeighbor::GetKey()
{
    return mKey;
}

bool cQVNeighbor::SetKey(const cYXPersistResourceKey& key)
{
    if (key != mKey) {
        mKey = key;
        mChanged = true;
    }
    return true;
}

uint32_t cQVNeighbor::GetType()
{
    return mKey.mType;
}

uint32_t cQVNeighbor::GetGroup()
{
    return mKey.mGroup;
}

uint32_t cQVNeighbor::GetInstance()
{
    return mKey.mInstance;
}

bool cQVNeighbor::SetType(uint32_t type)
{
    mKey.mType = type;
    return true;
}

bool cQVNeighbor::SetGroup(uint32_t group)
{
    mKey.mGroup = group;
    return true;
}

bool cQVNeighbor::SetInstance(uint32_t instance)
{
    mKey.mInstance = instance;
    return true;
}

uint32_t cQVNeighbor::GetRefCount()
{
    return RefCount();
}

// ---- The persistent person-data list ------------------------------------------------------------------

const std::vector<cIQVNeighbor::cPersDataPair>& cQVNeighbor::GetPersistentDataList()
{
    static const std::vector<cIQVNeighbor::cPersDataPair> list = [] {
        std::vector<cIQVNeighbor::cPersDataPair> built;
        built.reserve(110);
        for (const sPersDataRun& run : kPersDataRuns) {
            for (int32_t index = run.mFirst; index <= run.mLast; ++index) {
                cIQVNeighbor::cPersDataPair pair;
                pair.mIndex = static_cast<int16_t>(index);
                pair.mNumber = run.mNumber;
                built.push_back(pair);
            }
        }
        return built;
    }();
    return list;
}

uint32_t cQVNeighbor::GetPersistentDataCount()
{
    return static_cast<uint32_t>(GetPersistentDataList().size());
}

bool cQVNeighbor::GetPersistentDataEntry(int32_t i, int16_t& index, int16_t& number)
{
    const std::vector<cIQVNeighbor::cPersDataPair>& list = GetPersistentDataList();
    // Entry 0 (personality value 2) is offered like every other: the copies
    // between live person and record must carry it.
    if (i < 0 || static_cast<uint32_t>(i) >= list.size()) {
        index = 0;
        number = 0;
        return false;
    }
    index = list[static_cast<size_t>(i)].mIndex;
    number = list[static_cast<size_t>(i)].mNumber;
    return true;
}
