// Person records: the stored form and every older one, the persistent
// person-data list, the flags derived from the person data, the changed
// state, names, token ratios, outfit properties, mutual relationships, and
// the relationships of an older neighbourhood carried to the current keys on
// its first save.

#include "QV/QVMirlD/QVNeighbor.h"

#include "QV/QVMirlD/QVInventoryToken.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"

#include <gtest/gtest.h>

#include <set>

using namespace nQVMirlTest;

namespace {

constexpr uint32_t kNeighborGroup = 0x7f00abcd;

tBytes Written(cQVNeighbor& record)
{
    cByteOStream out;
    EXPECT_TRUE(record.Write(out));
    return out.mBytes;
}

cJBAutoRefCount<cQVNeighbor> NewRecord(int16_t id, cIQVObjectDefinition* definition = nullptr)
{
    cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
    record->Init(id, definition);
    return record;
}

// A stored record of an older form: the given header, then 'count' values
// 1, 2, 3, ..., the extra words, id 7, GUID 0x0a0b0c0d and an empty table.
tBytes OlderForm(const tBytes& header, int32_t count, int32_t extraWords)
{
    tBytes bytes = header;
    for (int32_t index = 0; index < count; ++index) {
        AppendU16(bytes, static_cast<uint16_t>(index + 1));
    }
    for (int32_t extra = 0; extra < extraWords; ++extra) {
        AppendU16(bytes, 0xeeee);
    }
    AppendU16(bytes, 7);
    AppendU32(bytes, 0x0a0b0c0d);
    AppendU32(bytes, 3);
    AppendU32(bytes, 0);
    return bytes;
}

tBytes Header(uint32_t format, int32_t layout, const tBytes& name, int32_t personDataVersion)
{
    tBytes bytes;
    AppendU32(bytes, format);
    AppendU32(bytes, static_cast<uint32_t>(layout));
    bytes.insert(bytes.end(), name.begin(), name.end());
    if (layout > 1 && format <= 110) {
        AppendU32(bytes, 0x12121212);
    }
    AppendU32(bytes, static_cast<uint32_t>(personDataVersion));
    return bytes;
}

} // namespace

TEST(Neighbor, WritesTheCurrentFormAndReadsItBack)
{
    TestPersistSystem();
    const cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(0x12345678));
    const cJBAutoRefCount<cQVNeighbor> record = NewRecord(5, definition);
    tBytes expected;
    AppendU32(expected, 112);
    AppendU32(expected, 45);
    AppendU32(expected, 45);
    expected.insert(expected.end(), 402, 0);
    AppendU16(expected, 5);
    AppendU32(expected, 0x12345678);
    AppendU32(expected, 3);
    AppendU32(expected, 0);
    expected.push_back(0);
    const tBytes written = Written(*record);
    EXPECT_EQ(429u, written.size());
    EXPECT_EQ(expected, written);

    record->SetPersonData(0, -2);
    record->SetPersonData(200, 300);
    record->GetRelationshipTable()->SetValueCount(5, 9, 0);
    cByteIStream in(Written(*record));
    const cJBAutoRefCount<cQVNeighbor> read(new cQVNeighbor());
    ASSERT_TRUE(read->Read(in));
    EXPECT_EQ(0u, in.Left());
    EXPECT_EQ(5, read->GetNeighborID());
    EXPECT_EQ(5, read->GetID());
    EXPECT_EQ(0x12345678u, read->GetGUID());
    EXPECT_EQ(-2, read->GetPersonData(0));
    EXPECT_EQ(300, read->GetPersonData(200));
    EXPECT_EQ(1u, read->GetRelationshipTable()->GetCount());
    EXPECT_EQ(45, read->GetPersonDataVersion());
}

TEST(Neighbor, ReadsEveryOlderForm)
{
    TestPersistSystem();
    tBytes oddName = {'B', 'o', 0, 0xcc}; // 8 + 3 bytes: padded to 12
    tBytes evenName = {'A', 'n', 'n', 0}; // 8 + 4 bytes: no pad
    tBytes countedName = {2, 'B', 'o'};
    tBytes format29;
    AppendU32(format29, 29);
    const struct {
        const char* name;
        tBytes header;
        int32_t count;
        int32_t extraWords;
        int32_t valuesRead;
    } cases[] = {
        {"format 62, odd name", Header(62, 2, oddName, 2), 64, 1, 64},
        {"format 62, even name", Header(62, 1 + 1, evenName, 9), 64, 1, 64},
        {"format 63, counted name", Header(63, 2, countedName, 2), 64, 1, 64},
        {"format 110, layout 30", Header(110, 30, countedName, 30), 166, 0, 166},
        {"format 111, layout 2, no name", Header(111, 2, {}, 2), 64, 1, 64},
        {"format 111, layout 1", Header(111, 1, {}, 1), 64, 1, 64},
        {"format 111, layout 44", Header(111, 44, {}, 44), 200, 0, 200},
        {"format 111, layout 60", Header(111, 60, {}, 60), 201, 0, 201},
        {"person-data version 0", Header(111, 45, {}, 0), 0, 0, 0},
        {"format 29", format29, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cByteIStream in(OlderForm(c.header, c.count, c.extraWords));
        const cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
        for (int32_t index = 0; index < kQVPersonDataCount; ++index) {
            record->SetPersonData(index, -1);
        }
        record->SetDirty(false);
        ASSERT_TRUE(record->Read(in));
        EXPECT_EQ(0u, in.Left());
        EXPECT_EQ(7, record->GetNeighborID());
        EXPECT_EQ(0x0a0b0c0du, record->GetGUID());
        EXPECT_FALSE(record->IsDirty());
        for (int32_t index = 0; index < kQVPersonDataCount; ++index) {
            const int16_t expected = c.valuesRead == 0 ? -1 : index < c.valuesRead ? index + 1 : 0;
            ASSERT_EQ(expected, record->GetPersonData(index)) << index;
        }
    }
}

TEST(Neighbor, DamagedStoredFormsFail)
{
    TestPersistSystem();
    tBytes noZero = Header(62, 2, {'B', 'o', 'b'}, 0);
    noZero.resize(11);
    tBytes cut = Written(*NewRecord(5));
    cut.resize(100);
    const tBytes cases[] = {tBytes(), noZero, cut};
    for (const tBytes& bytes : cases) {
        cByteIStream in(bytes);
        const cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
        EXPECT_FALSE(record->Read(in));
    }
}

TEST(Neighbor, PersistentDataListOffersEveryEntry)
{
    EXPECT_EQ(139u, cQVNeighbor::GetPersistentDataCount());
    const struct {
        int32_t i;
        bool offered;
        int16_t index;
        int16_t number;
    } cases[] = {
        {0, true, 2, 1}, {6, true, 70, 1}, {48, true, 106, 44}, {138, true, 200, 45}, {139, false, 0, 0}, {-1, false, 0, 0},
    };
    for (const auto& c : cases) {
        int16_t index = 99;
        int16_t number = 99;
        EXPECT_EQ(c.offered, cQVNeighbor::GetPersistentDataEntry(c.i, index, number)) << c.i;
        EXPECT_EQ(c.index, index) << c.i;
        EXPECT_EQ(c.number, number) << c.i;
    }
    std::set<int16_t> indices;
    for (const cIQVNeighbor::cPersDataPair& pair : cQVNeighbor::GetPersistentDataList()) {
        EXPECT_TRUE(pair.mIndex >= 0 && pair.mIndex <= 200);
        indices.insert(pair.mIndex);
    }
    EXPECT_EQ(139u, indices.size());
}

TEST(Neighbor, FlagsAndLifeStagesFollowThePersonData)
{
    const struct {
        int16_t species;
        int16_t age;
        int16_t youngAdult;
        int32_t speciesFlag;
        int32_t ageFlag;
        int32_t lifeStage;
        const char* stages; // baby, toddler, child, teen, young adult, adult, elder
    } cases[] = {
        {0, 30, 1, 1, 64, 16, "----YA-"},
        {0, 30, 0, 1, 8, 0, "-----A-"},
        {0, 0, 0, 1, 32, 15, "B------"},
        {0, -1, 0, 1, 32, 15, "-------"},
        {0, 2, 0, 1, 1, 2, "-T-----"},
        {0, 15, 0, 1, 2, 1, "--C----"},
        {0, 18, 1, 1, 4, 3, "---T---"},
        {0, 51, 1, 1, 16, 4, "------E"},
        {3, 10, 0, 8, 2, 13, "-------"},
        {3, 30, 0, 8, 8, 10, "-------"},
        {3, 51, 0, 8, 16, 11, "-------"},
        {2, 60, 0, 4, 16, 9, "-------"},
        {2, 19, 0, 4, 8, 8, "-------"},
        {2, 3, 0, 4, 2, 12, "-------"},
        {1, 60, 0, 2, 16, 7, "-------"},
        {1, 50, 0, 2, 8, 6, "-------"},
        {1, 18, 0, 2, 4, 12, "-------"},
        {7, 30, 0, 1, 8, 0, "-------"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.species << "/" << c.age << "/" << c.youngAdult);
        const cJBAutoRefCount<cQVNeighbor> record = NewRecord(1);
        record->SetPersonData(kQVPersonDataSpecies, c.species);
        record->SetPersonData(kQVPersonDataAge, c.age);
        record->SetPersonData(kQVPersonDataYoungAdult, c.youngAdult);
        EXPECT_EQ(c.speciesFlag, record->GetSpeciesFlag());
        EXPECT_EQ(c.ageFlag, record->GetAgeFlag());
        EXPECT_EQ(c.lifeStage, record->GetLifeStage());
        const std::string stages = std::string(record->IsBaby() ? "B" : "-") + (record->IsToddler() ? "T" : "-") +
                                   (record->IsChild() ? "C" : "-") + (record->IsTeen() ? "T" : "-") +
                                   (record->IsYoungAdult() ? "Y" : "-") + (record->IsAdult() ? "A" : "-") +
                                   (record->IsElder() ? "E" : "-");
        EXPECT_EQ(c.stages, stages);
        EXPECT_EQ(c.species == 0, record->IsHuman());
        EXPECT_EQ(c.species != 0, record->IsPet());
    }
}

TEST(Neighbor, GenderAndSubtypeTests)
{
    const cJBAutoRefCount<cQVNeighbor> record = NewRecord(1);
    EXPECT_TRUE(record->IsMale());
    EXPECT_EQ(2, record->GetGenderFlag());
    record->SetPersonData(kQVPersonDataGender, 1);
    EXPECT_TRUE(record->IsFemale());
    EXPECT_EQ(1, record->GetGenderFlag());
    record->SetPersonData(kQVPersonDataSubtype, 2);
    EXPECT_TRUE(record->IsHumanSubtype2());
    EXPECT_FALSE(record->IsCatSubtype1());
    record->SetPersonData(kQVPersonDataSpecies, 3);
    record->SetPersonData(kQVPersonDataSubtype, 1);
    EXPECT_TRUE(record->IsCatSubtype1());
    EXPECT_FALSE(record->IsHumanSubtype2());
}

TEST(Neighbor, ChangedStateJoinsRecordAndRelationships)
{
    TestPersistSystem();
    const cJBAutoRefCount<cQVNeighbor> record = NewRecord(4);
    EXPECT_TRUE(record->IsDirty());
    record->SetDirty(false);

    record->SetPersonData(10, 0);
    record->SetPersonData(-1, 5);
    record->SetPersonData(201, 5);
    record->GetPersonDataArray(true);
    record->SetKey(record->GetKey());
    EXPECT_FALSE(record->IsDirty());
    EXPECT_EQ(0, record->GetPersonData(-1));
    EXPECT_EQ(0, record->GetPersonData(201));

    record->SetPersonData(10, 3);
    EXPECT_TRUE(record->IsDirty());
    record->SetDirty(false);
    record->GetPersonDataArray(false)[11] = 4;
    EXPECT_TRUE(record->IsDirty());
    record->SetDirty(false);
    record->SetKey(cYXPersistResourceKey(kCLSID_cQVNeighbor, kNeighborGroup, 4));
    EXPECT_TRUE(record->IsDirty());
    record->SetDirty(false);
    record->SetGroup(1);
    EXPECT_FALSE(record->IsDirty());
    record->GetRelationshipTable()->SetValueCount(4, 2, 1);
    EXPECT_TRUE(record->IsDirty());
    record->SetDirty(false);
    EXPECT_FALSE(record->GetRelationshipTable()->IsDirty());
}

TEST(Neighbor, AnswersItsInterfacesAndIsMadeByClassId)
{
    TestPersistSystem();
    const cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
    for (const uint32_t iid : {kIID_cIYXUnknown, kIID_cIQVNeighbor, kIID_cIYXSerializable, kIID_cIYXPersistResource}) {
        void* out = nullptr;
        ASSERT_TRUE(record->QueryInterface(iid, &out)) << std::hex << iid;
        static_cast<cIYXUnknown*>(out)->Release();
    }
    void* out = nullptr;
    EXPECT_FALSE(record->QueryInterface(kIID_cIQVRelationshipTable, &out));
    EXPECT_EQ(kCLSID_cQVNeighbor, record->GetClassID());
    EXPECT_EQ(0, record->Reserved());

    const struct {
        uint32_t classId;
        uint32_t iid;
    } classes[] = {
        {kCLSID_cQVNeighbor, kIID_cIQVNeighbor},
        {kCLSID_cQVNeighbor, kIID_cIYXPersistResource},
        {kCLSID_cQVInventoryToken, kIID_cIQVInventoryToken},
    };
    for (const auto& entry : classes) {
        void* made = nullptr;
        ASSERT_TRUE(YXCOM()->GetClassObject(entry.classId, entry.iid, &made)) << std::hex << entry.classId;
        static_cast<cIYXUnknown*>(made)->Release();
    }
}

TEST(Neighbor, DefinitionIsLookedUpByGUID)
{
    TestPersistSystem();
    cLinksScope links;
    const cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(0x0a0b0c0d));
    definition->mFields[9] = 17;
    definition->mUserCharacter = true;
    links.AddDefinition(definition);

    cByteIStream in(OlderForm(Header(111, 45, {}, 0), 0, 0));
    const cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
    ASSERT_TRUE(record->Read(in));
    EXPECT_EQ(static_cast<cIQVObjectDefinition*>(definition), record->GetObjectDefinition());
    EXPECT_TRUE(record->IsRemoved());
    EXPECT_TRUE(record->IsUserCharacter());

    record->SetObjectDefinition(nullptr);
    definition->mFields[9] = 2;
    EXPECT_FALSE(record->IsRemoved());
    EXPECT_EQ(static_cast<cIQVObjectDefinition*>(definition), record->GetObjectDefinition());

    // A GUID nobody has leaves the record without a definition.
    const cJBAutoRefCount<cQVNeighbor> orphan = NewRecord(2);
    EXPECT_EQ(nullptr, orphan->GetObjectDefinition());
    EXPECT_FALSE(orphan->IsRemoved());
    EXPECT_FALSE(orphan->IsUserCharacter());
    EXPECT_EQ(0, orphan->GetOutfitProperty(1, 2));
}

TEST(Neighbor, FullNameJoinsFirstNameAndSurname)
{
    const struct {
        const char* first;
        const char* surname;
        const char* full;
    } cases[] = {
        {"Ada", "", "Ada"},
        {"", "Brook", "Brook"},
        {"Ada", "Brook", "Ada Brook"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(1));
        definition->mFirstName = c.first;
        definition->mSurname = c.surname;
        const cJBAutoRefCount<cQVNeighbor> record = NewRecord(1, definition);
        cJBString name("old");
        EXPECT_EQ(*c.full != 0, record->GetFullName(name));
        EXPECT_STREQ(c.full, name.ToChar());
    }

    const cJBAutoRefCount<cQVNeighbor> nameless = NewRecord(1);
    cJBString name("old");
    EXPECT_FALSE(nameless->GetFullName(name));
    EXPECT_STREQ("", name.ToChar());

    cLinksScope links;
    QVPersonLinks().formatFullName = [](const cIYXString& first, const cIYXString& surname, cIYXString& out) {
        out.FromChar(surname.ToChar());
        out.Append(", ");
        out.Append(first);
        return true;
    };
    const cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(1));
    definition->mFirstName = "Ada";
    definition->mSurname = "Brook";
    EXPECT_TRUE(NewRecord(1, definition)->GetFullName(name));
    EXPECT_STREQ("Brook, Ada", name.ToChar());
}

TEST(Neighbor, OutfitPropertyComesFromTheDefinitionsGroup)
{
    cLinksScope links;
    QVPersonLinks().getOutfitProperty = [](uint32_t group, uint16_t index, uint16_t kind, int16_t& out) {
        out = static_cast<int16_t>(group == 0x7f001234 ? index * 10 + kind : -1);
        return true;
    };
    const cJBAutoRefCount<cTestDefinition> definition(new cTestDefinition(1));
    EXPECT_EQ(32, NewRecord(1, definition)->GetOutfitProperty(3, 2));
    definition->mHasScope = false;
    EXPECT_EQ(0, NewRecord(1, definition)->GetOutfitProperty(3, 2));
}

namespace {

std::vector<cJBAutoRefCount<cIQVInventoryToken>> gInventory;

cJBAutoRefCount<cIQVInventoryToken> Token(uint32_t guid, std::vector<int16_t> properties)
{
    cJBAutoRefCount<cQVInventoryToken> token(new cQVInventoryToken());
    token->SetGUID(guid);
    for (const int16_t property : properties) {
        token->PushProperty(property);
    }
    return cJBAutoRefCount<cIQVInventoryToken>(token);
}

} // namespace

TEST(Neighbor, TokenRatiosComeFromTheFirstMatchingToken)
{
    const cJBAutoRefCount<cQVNeighbor> record = NewRecord(6);
    float ratio = -1;
    EXPECT_FALSE(record->GetTokenRatioA(4, &ratio));

    cLinksScope links;
    QVPersonLinks().getNeighborInventoryTokens = [](int16_t id, std::vector<cJBAutoRefCount<cIQVInventoryToken>>& out) {
        out = gInventory;
        return id == 6;
    };
    gInventory = {
        Token(0x8fcd5705, {4, 8}),        // too few properties
        Token(0xcf505ab0, {4, 4, 1}),     // the other ratio's GUID
        Token(0x8fcd5705, {5, 4, 1}),     // another key
        Token(0x8fcd5705, {4, 4, 3}),     // the one
        Token(0x8fcd5705, {4, 2, 2}),
        Token(0xcf505ab0, {-1, 0, 1}),    // key 0xffff, no denominator
    };
    EXPECT_TRUE(record->GetTokenRatioA(4, &ratio));
    EXPECT_FLOAT_EQ(0.75f, ratio);
    EXPECT_TRUE(record->GetTokenRatioA(4, nullptr));
    EXPECT_TRUE(record->GetTokenRatioB(4, &ratio));
    EXPECT_FLOAT_EQ(0.25f, ratio);
    ratio = -1;
    EXPECT_FALSE(record->GetTokenRatioB(0xffff, &ratio));
    EXPECT_FALSE(record->GetTokenRatioA(9, &ratio));
    EXPECT_FLOAT_EQ(-1, ratio);
    EXPECT_FALSE(NewRecord(7)->GetTokenRatioA(4, &ratio));
    gInventory.clear();
}

namespace {

// Two adult records of opposite genders attracted to each other, with the
// given relationship values; constants list 277 with entries 0..5 and 45.
struct sCouple {
    cJBAutoRefCount<cTestDefinition> definition{new cTestDefinition(0x100)};
    cJBAutoRefCount<cTestDefinition> otherDefinition{new cTestDefinition(0x200)};
    cJBAutoRefCount<cQVNeighbor> a;
    cJBAutoRefCount<cQVNeighbor> b;

    sCouple(int32_t valueA, int32_t valueB, uint32_t flags)
    {
        std::vector<int16_t> constants(46, 0);
        constants[0] = 60;
        constants[1] = 80;
        constants[2] = 90;
        constants[3] = 10;
        constants[4] = 0;
        constants[5] = -20;
        constants[45] = 5;
        definition->mConstants[277] = constants;
        a = NewRecord(1, definition);
        b = NewRecord(2, otherDefinition);
        for (cQVNeighbor* const record : {a.operator cQVNeighbor*(), b.operator cQVNeighbor*()}) {
            record->SetPersonData(kQVPersonDataAge, 30);
            record->SetPersonData(kQVPersonDataAttractedToMale, 1);
            record->SetPersonData(kQVPersonDataAttractedToFemale, 1);
        }
        b->SetPersonData(kQVPersonDataGender, 1);
        a->GetRelationshipTable()->SetValueCount(1, 2, 9);
        b->GetRelationshipTable()->SetValueCount(2, 1, 9);
        a->GetRelationshipTable()->SetValue(2, 1, flags);
        a->GetRelationshipTable()->SetValue(2, 8, static_cast<uint32_t>(valueA));
        b->GetRelationshipTable()->SetValue(1, 8, static_cast<uint32_t>(valueB));
    }
};

} // namespace

TEST(Neighbor, MutualRelationshipScoresAndLevels)
{
    TestPersistSystem();
    cLinksScope links;
    const struct {
        int32_t valueA;
        int32_t valueB;
        int32_t score;
        int32_t level;
    } cases[] = {
        {70, 70, 70, 5}, {100, 80, 90, 7}, {85, 85, 85, 6}, {40, 40, 40, 4},
        {20, 0, 5, 3},   {-10, 0, -10, 2}, {-40, -40, -45, 1}, {12, 10, 11, 4},
        {static_cast<int32_t>(0xffff0032u), 50, 50, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.valueA << ", " << c.valueB);
        sCouple couple(c.valueA, c.valueB, 0x8000);
        EXPECT_EQ(c.score, couple.a->GetMutualRelationship(couple.b, 0));
        EXPECT_EQ(c.level, couple.a->GetMutualRelationship(couple.b, 1));
        EXPECT_EQ(0, couple.a->GetMutualRelationship(couple.b, 2));
    }
    sCouple couple(70, 70, 0x8000);
    EXPECT_EQ(0, couple.a->GetMutualRelationship(nullptr, 1));
}

TEST(Neighbor, MutualRelationshipIsZeroWhenThePairDoesNotQualify)
{
    TestPersistSystem();
    cLinksScope links;
    const struct {
        const char* name;
        void (*change)(sCouple&);
        int32_t level;
    } cases[] = {
        {"no flag bit 15", [](sCouple& c) { c.a->GetRelationshipTable()->SetValue(2, 1, 0x7fff); }, 0},
        {"no resource scope", [](sCouple& c) { c.definition->mHasScope = false; }, 0},
        {"no constants", [](sCouple& c) { c.definition->mConstants.clear(); }, 0},
        {"a child", [](sCouple& c) { c.a->SetPersonData(kQVPersonDataAge, 15); }, 0},
        {"a teen and an adult", [](sCouple& c) { c.b->SetPersonData(kQVPersonDataAge, 17); }, 0},
        {"two teens", [](sCouple& c) {
             c.a->SetPersonData(kQVPersonDataAge, 17);
             c.b->SetPersonData(kQVPersonDataAge, 18);
         },
         5},
        {"an adult and an elder", [](sCouple& c) { c.b->SetPersonData(kQVPersonDataAge, 70); }, 5},
        {"different species", [](sCouple& c) { c.b->SetPersonData(kQVPersonDataSpecies, 3); }, 0},
        {"not attracted", [](sCouple& c) { c.b->SetPersonData(kQVPersonDataAttractedToMale, 0); }, 0},
        {"value 3 without flag bit 3", [](sCouple& c) { c.a->GetRelationshipTable()->SetValue(2, 3, 1); }, 4},
        {"value 3 with flag bit 3", [](sCouple& c) {
             c.a->GetRelationshipTable()->SetValue(2, 3, 1);
             c.a->GetRelationshipTable()->SetValue(2, 1, 0x8008);
         },
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sCouple couple(70, 70, 0x8000);
        c.change(couple);
        EXPECT_EQ(c.level, couple.a->GetMutualRelationship(couple.b, 1));
    }
}

TEST(Neighbor, MutualRelationshipAsksLivePersonsForAgeAndAttraction)
{
    TestPersistSystem();
    cLinksScope links;
    sCouple couple(70, 70, 0x8000);
    const cJBAutoRefCount<cTestPerson> liveB(new cTestPerson());
    liveB->mPersonData[kQVPersonDataAge] = 30;
    links.AddLivePerson(0x200, liveB);
    // On the lot B is attracted to nobody, whatever the record says.
    EXPECT_EQ(0, couple.a->GetMutualRelationship(couple.b, 1));
    liveB->mPersonData[kQVPersonDataAttractedToMale] = 1;
    EXPECT_EQ(5, couple.a->GetMutualRelationship(couple.b, 1));
    liveB->mPersonData[kQVPersonDataAge] = 10;
    EXPECT_EQ(0, couple.a->GetMutualRelationship(couple.b, 1));
}

TEST(Neighbor, DataTablesAreCachedOrMadeOnlyWhenAsked)
{
    TestPersistSystem();
    const cJBAutoRefCount<cQVNeighbor> record = NewRecord(3);
    EXPECT_EQ(nullptr, record->GetDataTables(false));
    // Without a key group there is nothing to look up.
    EXPECT_EQ(nullptr, record->GetDataTables(true));
    record->SetKey(cYXPersistResourceKey(kCLSID_cQVNeighbor, kNeighborGroup, 3));
    // Nothing stored and no class to make them: none.
    EXPECT_EQ(nullptr, record->GetDataTables(true));

    const cJBAutoRefCount<cQVDataTables> tables(new cQVDataTables());
    record->SetDataTables(tables);
    EXPECT_EQ(static_cast<cIQVDataTables*>(tables), record->GetDataTables(false));
    record->Reset();
    EXPECT_EQ(nullptr, record->GetDataTables(false));
}

TEST(Neighbor, ResetKeepsStoredRelationships)
{
    cTestPersistSystem& persist = TestPersistSystem();
    cByteIStream in(OlderForm(Header(111, 45, {}, 0), 0, 0));
    const cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
    record->Read(in);
    record->GetRelationshipTable()->SetValueCount(7, 1, 1);
    record->Reset();
    EXPECT_TRUE(persist.mDeleted.empty());
    EXPECT_EQ(nullptr, record->GetRelationshipTable());

    // Once reset the record still writes, with an empty table, and asks
    // nothing of the table it let go.
    const cJBAutoRefCount<cQVNeighbor> other = NewRecord(2);
    EXPECT_EQ(0, record->GetMutualRelationship(other, 1));
    EXPECT_EQ(429u, Written(*record).size());
    EXPECT_EQ(0u, record->GetRelationshipTable()->GetCount());
}

namespace {

constexpr uint32_t kOlderEntryGroup = 0xac3a7122;

// Opens the record of the key in the segment and lets the person record
// read itself from it.
bool ReadFromSegment(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key, cQVNeighbor& record)
{
    cIYXPersistDBRecord* stored = nullptr;
    if (!segment.OpenRecord(key, &stored, kYXPersistDBRecordRead) || !stored) {
        return false;
    }
    cIYXIStream* stream = nullptr;
    bool read = false;
    if (stored->QueryInterface(kIID_cIYXIStream, reinterpret_cast<void**>(&stream))) {
        read = record.Read(*stream);
        stream->Release();
    }
    segment.CloseRecord(stored);
    stored->Release();
    return read;
}

bool WriteToSegment(cIYXPersistDBSegment& segment, const cYXPersistResourceKey& key, cQVNeighbor& record)
{
    cIYXPersistDBRecord* stored = nullptr;
    if (!segment.OpenRecord(key, &stored, kYXPersistDBRecordWrite) || !stored) {
        stored = nullptr;
        if (!segment.CreateNewRecord(key, &stored) || !stored) {
            return false;
        }
    }
    cIYXOStream* stream = nullptr;
    bool written = false;
    if (stored->QueryInterface(kIID_cIYXOStream, reinterpret_cast<void**>(&stream))) {
        written = record.Write(*stream);
        stream->Release();
    }
    written = segment.CloseRecord(stored) && written;
    stored->Release();
    return written;
}

tBytes EntryRecord(const std::vector<uint32_t>& values)
{
    tBytes bytes;
    AppendU32(bytes, 2);
    AppendU32(bytes, static_cast<uint32_t>(values.size()));
    for (const uint32_t value : values) {
        AppendU32(bytes, value);
    }
    return bytes;
}

} // namespace

TEST(Neighbor, OlderNeighbourhoodsRelationshipsMoveToTheCurrentKeysOnFirstSave)
{
    cTestPersistSystem& persist = TestPersistSystem();
    persist.mSegment = NewOpenPackage("older.package");
    cIYXPersistDBSegment& segment = *persist.mSegment;
    const cYXPersistResourceKey recordKey(kCLSID_cQVNeighbor, kNeighborGroup, 5, 0);

    // The record as an older neighbourhood stored it: a table of version 2
    // whose entries live under the record's type and the older group.
    tBytes stored = Written(*NewRecord(5));
    stored.resize(stored.size() - 9);
    AppendU32(stored, 2);
    AppendU32(stored, 2);
    AppendU32(stored, 3);
    AppendU32(stored, 9);
    stored.push_back(0);
    Store(segment, recordKey, stored);
    Store(segment, cYXPersistResourceKey(kCLSID_cQVNeighbor, kOlderEntryGroup, 0x00050003), EntryRecord({11, 12}));
    Store(segment, cYXPersistResourceKey(kCLSID_cQVNeighbor, kOlderEntryGroup, 0x00050009), EntryRecord({19}));

    const cJBAutoRefCount<cQVNeighbor> record(new cQVNeighbor());
    ASSERT_TRUE(ReadFromSegment(segment, recordKey, *record));
    ASSERT_TRUE(WriteToSegment(segment, recordKey, *record));

    EXPECT_EQ(EntryRecord({11, 12}),
              StoredBytes(segment, cYXPersistResourceKey(kQVRelationshipEntryType, kNeighborGroup, 0x00050003)));
    EXPECT_EQ(EntryRecord({19}), StoredBytes(segment, cYXPersistResourceKey(kQVRelationshipEntryType, kNeighborGroup, 0x00050009)));

    const cJBAutoRefCount<cQVNeighbor> fresh(new cQVNeighbor());
    ASSERT_TRUE(ReadFromSegment(segment, recordKey, *fresh));
    cQVRelationshipTable* const table = fresh->GetRelationshipTable();
    EXPECT_EQ(kQVRelationshipEntryType, table->GetEntryType());
    EXPECT_EQ(12u, table->GetValue(3, 1));
    EXPECT_EQ(19u, table->GetValue(9, 0));

    // The table written once now removes the current records.
    record->GetRelationshipTable()->Remove(9);
    ASSERT_EQ(1u, persist.mDeleted.size());
    EXPECT_TRUE(persist.mDeleted[0] == cYXPersistResourceKey(kQVRelationshipEntryType, kNeighborGroup, 0x00050009));
}
