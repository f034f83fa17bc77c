// Exchange contexts: interface answers, the household map, the person
// lists and maps, and both stored forms with their older versions and
// damaged counts.

#include "QV/QVMirlD/QVDataExchangeContexts.h"

#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "YXFrame/Dranny/Framework/YXClassRegistry.h"

#include <gtest/gtest.h>

using namespace nQVMirlTest;

TEST(ExchangeContexts, AnswerTheirInterfacesAndKeepTheShared)
{
    TestPersistSystem();
    cIQVNeighborDataImportExportContext* persons = nullptr;
    ASSERT_TRUE(YXCOM()->GetClassObject(kCLSID_cQVNeighborDataImportExportContext,
                                        kIID_cIQVNeighborDataImportExportContext,
                                        reinterpret_cast<void**>(&persons)));
    cJBAutoRefCount<cIQVNeighborDataImportExportContext> personContext(persons);
    persons->Release();
    cJBAutoRefCount<cQVFamilyDataImportExportContext> family(new cQVFamilyDataImportExportContext());

    for (const uint32_t iid : {1u, kIID_cIYXPersistResource, kIID_cIQVDataImportExportContext,
                               kIID_cIQVFamilyDataImportExportContext, kIID_cIYXSerializable}) {
        void* answer = nullptr;
        EXPECT_TRUE(family->QueryInterface(iid, &answer)) << std::hex << iid;
        static_cast<cIYXUnknown*>(answer)->Release();
    }
    void* answer = nullptr;
    EXPECT_FALSE(family->QueryInterface(kIID_cIQVNeighborDataImportExportContext, &answer));
    EXPECT_FALSE(family->QueryInterface(kIID_cIQVFamilyDataImportExportContext, nullptr));
    EXPECT_EQ(kCLSID_cQVFamilyDataImportExportContext, family->GetClassID());
    EXPECT_EQ(kCLSID_cQVNeighborDataImportExportContext, personContext->GetClassID());

    EXPECT_EQ(-1, family->GetExchangeGroup());
    EXPECT_FALSE(family->QuerySegment(kIID_cIYXPersistDBSegment, &answer));
    cJBAutoRefCount<cIYXPersistDBSegment> segment = NewOpenPackage("exchange.package");
    family->SetSegment(segment);
    ASSERT_TRUE(family->QuerySegment(kIID_cIYXPersistDBSegment, &answer));
    EXPECT_EQ(static_cast<cIYXPersistDBSegment*>(segment), answer);
    static_cast<cIYXUnknown*>(answer)->Release();

    cJBAutoRefCount<cQVFamilyDataImportExportContext> first(new cQVFamilyDataImportExportContext());
    cJBAutoRefCount<cQVFamilyDataImportExportContext> second(new cQVFamilyDataImportExportContext());
    cIYXUnknown* const firstFace = static_cast<cIQVFamilyDataImportExportContext*>(first);
    cIYXUnknown* const secondFace = static_cast<cIQVFamilyDataImportExportContext*>(second);
    for (cIYXUnknown* const container : {firstFace, secondFace, firstFace}) {
        family->AddDataContainer(container);
    }
    family->RemoveDataContainer(firstFace);
    cIQVDataImportExportContext::tContainerList containers;
    family->GetDataContainers(containers);
    ASSERT_EQ(2u, containers.size());
    EXPECT_EQ(secondFace, static_cast<cIYXUnknown*>(containers[0]));
    EXPECT_EQ(firstFace, static_cast<cIYXUnknown*>(containers[1]));

    // The person context is held through its own face, and only that.
    family->SetPersonContext(personContext);
    ASSERT_TRUE(family->QueryPersonContext(kIID_cIQVNeighborDataImportExportContext, &answer));
    EXPECT_EQ(static_cast<cIQVNeighborDataImportExportContext*>(personContext), answer);
    static_cast<cIYXUnknown*>(answer)->Release();
    family->SetPersonContext(firstFace);
    EXPECT_FALSE(family->QueryPersonContext(kIID_cIQVNeighborDataImportExportContext, &answer));
}

TEST(ExchangeContexts, HouseholdMap)
{
    cJBAutoRefCount<cQVFamilyDataImportExportContext> context(new cQVFamilyDataImportExportContext());
    EXPECT_EQ(-1, context->AddFamilyID(12));
    context->AddFamilyID(3) = 30;
    int32_t target = 99;
    EXPECT_FALSE(context->GetFamilyMapping(12, target));
    EXPECT_EQ(-1, target);
    EXPECT_FALSE(context->GetFamilyMapping(7, target));
    EXPECT_FALSE(context->SetFamilyMapping(7, 70));
    EXPECT_TRUE(context->SetFamilyMapping(12, 120));
    EXPECT_TRUE(context->GetFamilyMapping(12, target));
    EXPECT_EQ(120, target);
    std::vector<int32_t> ids = {0};
    context->GetFamilyIDs(ids);
    EXPECT_EQ((std::vector<int32_t>{0, 3, 12}), ids);
}

TEST(ExchangeContexts, PersonListsAndMaps)
{
    cJBAutoRefCount<cQVNeighborDataImportExportContext> context(new cQVNeighborDataImportExportContext());
    context->AddPrimaryPerson(7);
    context->AddReferencedPerson(5);
    context->AddReferencedPerson(7);
    context->AddPrimaryPerson(3);
    context->AddReferencedPerson(9);
    context->AddPrimaryPerson(9);
    std::vector<int32_t> all;
    context->GetAllPersons(all);
    EXPECT_EQ((std::vector<int32_t>{3, 7, 9, 5}), all);
    EXPECT_TRUE(context->IsPrimaryPerson(9));
    EXPECT_FALSE(context->IsPrimaryPerson(5));
    EXPECT_TRUE(context->IsListedPerson(5));
    EXPECT_TRUE(context->RemovePerson(5));
    EXPECT_FALSE(context->RemovePerson(9));
    EXPECT_FALSE(context->IsListedPerson(9));

    EXPECT_FALSE(context->SetPersonMapping(42, 1));
    EXPECT_TRUE(context->SetPersonMapping(7, 70));
    int32_t target = 0;
    EXPECT_TRUE(context->GetPersonMapping(7, target));
    EXPECT_EQ(70, target);
    EXPECT_FALSE(context->GetPersonMapping(3, target));

    EXPECT_EQ(kQVNoPersonGUID, context->GetPersonGUID(7));
    EXPECT_FALSE(context->SetPersonGUID(42, 0x100));
    EXPECT_TRUE(context->SetPersonGUID(7, 0x100));
    EXPECT_FALSE(context->SetPersonGUID(7, 0x200));
    EXPECT_EQ(0x100u, context->GetPersonGUID(7));
    EXPECT_FALSE(context->SetGUIDMapping(0x200, 1));
    EXPECT_TRUE(context->SetGUIDMapping(0x100, 0x5000));
    uint32_t value = 0;
    EXPECT_TRUE(context->GetGUIDMapping(0x100, value));
    EXPECT_EQ(0x5000u, value);

    context->AddFamilyID(4);
    context->AddFamilyID(2);
    context->AddFamilyID(4);
    std::vector<int32_t> families = {99};
    context->GetFamilyIDs(families);
    EXPECT_EQ((std::vector<int32_t>{4, 2}), families);
}

TEST(ExchangeContexts, StoredFormsReadBack)
{
    cJBAutoRefCount<cQVFamilyDataImportExportContext> family(new cQVFamilyDataImportExportContext());
    family->AddFamilyID(12) = 4;
    family->AddFamilyID(13);
    cByteOStream familyBytes;
    ASSERT_TRUE(family->Write(familyBytes));
    cJBAutoRefCount<cQVFamilyDataImportExportContext> familyCopy(new cQVFamilyDataImportExportContext());
    familyCopy->AddFamilyID(13) = 8;
    familyCopy->AddFamilyID(20);
    cByteIStream familyIn(familyBytes.mBytes);
    ASSERT_TRUE(familyCopy->Read(familyIn));
    int32_t target = 0;
    EXPECT_TRUE(familyCopy->GetFamilyMapping(12, target));
    EXPECT_EQ(4, target);
    EXPECT_FALSE(familyCopy->GetFamilyMapping(13, target));
    // The map is added to, not replaced.
    EXPECT_FALSE(familyCopy->GetFamilyMapping(20, target));
    EXPECT_EQ(-1, target);

    cJBAutoRefCount<cQVNeighborDataImportExportContext> persons(new cQVNeighborDataImportExportContext());
    persons->AddPrimaryPerson(7);
    persons->AddReferencedPerson(5);
    persons->SetPersonGUID(7, 0x100);
    persons->SetPersonMapping(5, 50);
    persons->SetGUIDMapping(0x100, 0x9);
    persons->AddFamilyID(4);
    cByteOStream personBytes;
    ASSERT_TRUE(persons->Write(personBytes));
    cJBAutoRefCount<cQVNeighborDataImportExportContext> personCopy(new cQVNeighborDataImportExportContext());
    personCopy->AddPrimaryPerson(99);
    cByteIStream personIn(personBytes.mBytes);
    ASSERT_TRUE(personCopy->Read(personIn));
    EXPECT_EQ(0u, personIn.Left());
    std::vector<int32_t> all;
    personCopy->GetAllPersons(all);
    EXPECT_EQ((std::vector<int32_t>{7, 5}), all);
    EXPECT_EQ(0x100u, personCopy->GetPersonGUID(7));
    EXPECT_TRUE(personCopy->GetPersonMapping(5, target));
    EXPECT_EQ(50, target);
    uint32_t value = 0;
    EXPECT_TRUE(personCopy->GetGUIDMapping(0x100, value));
    EXPECT_EQ(0x9u, value);
    // The household list is not stored.
    std::vector<int32_t> families;
    personCopy->GetFamilyIDs(families);
    EXPECT_TRUE(families.empty());
}

TEST(ExchangeContexts, OlderVersionWords)
{
    // A household context of version word 1 holds one household, unmapped;
    // version 0 holds nothing.
    tBytes one;
    AppendU32(one, 1);
    AppendU32(one, 12);
    cJBAutoRefCount<cQVFamilyDataImportExportContext> family(new cQVFamilyDataImportExportContext());
    cByteIStream oneIn(one);
    ASSERT_TRUE(family->Read(oneIn));
    std::vector<int32_t> ids;
    family->GetFamilyIDs(ids);
    EXPECT_EQ(std::vector<int32_t>{12}, ids);
    int32_t target = 0;
    EXPECT_FALSE(family->GetFamilyMapping(12, target));
    EXPECT_EQ(-1, target);
    tBytes zero;
    AppendU32(zero, 0);
    AppendU32(zero, 0xdead);
    cByteIStream zeroIn(zero);
    EXPECT_TRUE(family->Read(zeroIn));
    EXPECT_EQ(4u, zeroIn.Left());

    // A person context of version word 1 has persons and GUIDs, no maps.
    tBytes persons;
    for (const uint32_t value : {1u, 1u, 7u, 1u, 5u, 1u, 7u, 0x100u, 1u, 5u, 50u}) {
        AppendU32(persons, value);
    }
    cJBAutoRefCount<cQVNeighborDataImportExportContext> context(new cQVNeighborDataImportExportContext());
    cByteIStream personsIn(persons);
    ASSERT_TRUE(context->Read(personsIn));
    EXPECT_EQ(12u, personsIn.Left());
    EXPECT_TRUE(context->IsPrimaryPerson(7));
    EXPECT_TRUE(context->IsListedPerson(5));
    EXPECT_EQ(0x100u, context->GetPersonGUID(7));
    EXPECT_FALSE(context->GetPersonMapping(5, target));
}

TEST(ExchangeContexts, DamagedCountsFailAtOnce)
{
    // A household count of 0xFFFFFFFF reads as negative.
    tBytes family;
    AppendU32(family, 2);
    AppendU32(family, 0xffffffff);
    AppendU32(family, 1);
    AppendU32(family, 2);
    cJBAutoRefCount<cQVFamilyDataImportExportContext> familyContext(new cQVFamilyDataImportExportContext());
    cByteIStream familyIn(family);
    EXPECT_FALSE(familyContext->Read(familyIn));
    std::vector<int32_t> ids;
    familyContext->GetFamilyIDs(ids);
    EXPECT_TRUE(ids.empty());

    // Each person count of 0xFFFFFFFF over a short body fails, keeping what
    // was read before the end.
    for (size_t damaged = 0; damaged < 5; ++damaged) {
        SCOPED_TRACE(damaged);
        tBytes bytes;
        AppendU32(bytes, 2);
        for (size_t list = 0; list < 5; ++list) {
            if (list == damaged) {
                AppendU32(bytes, 0xffffffff);
                AppendU32(bytes, 7);
                break;
            }
            AppendU32(bytes, 1);
            AppendU32(bytes, 7);
            if (list >= 2) {
                AppendU32(bytes, 0x100);
            }
        }
        cJBAutoRefCount<cQVNeighborDataImportExportContext> context(new cQVNeighborDataImportExportContext());
        cByteIStream in(bytes);
        EXPECT_FALSE(context->Read(in));
        EXPECT_TRUE(context->IsPrimaryPerson(7));
    }
}
