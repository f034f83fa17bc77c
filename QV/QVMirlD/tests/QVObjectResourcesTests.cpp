#include "QV/QVMirlD/QVMissingObject.h"
#include "QV/QVMirlD/QVObjectDefinition.h"
#include "QV/QVMirlD/QVObjectFunctionTable.h"
#include "QV/QVMirlD/QVObjectTypeAttributes.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "QVCommon/QVPersist/QVPersistDBRecord.h"
#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using nQVMirlTest::AppendU16;
using nQVMirlTest::AppendU32;
using nQVMirlTest::cByteIStream;
using nQVMirlTest::cByteOStream;
using nQVMirlTest::tBytes;

namespace {

tBytes NameField(const std::string& name)
{
    tBytes bytes(64, 0);
    std::memcpy(bytes.data(), name.data(), std::min<size_t>(name.size(), 64));
    return bytes;
}

// A definition record of a version with fields 2 onwards counting up from
// 1000 (as many as given).
tBytes DefinitionRecord(int32_t version, int32_t fieldsStored, const std::string& name = "desk")
{
    tBytes bytes = NameField(name);
    AppendU32(bytes, static_cast<uint32_t>(version));
    for (int32_t field = 2; field < 2 + fieldsStored; ++field) {
        AppendU16(bytes, static_cast<uint16_t>(1000 + field));
    }
    return bytes;
}

cJBAutoRefCount<cQVPersistDBRecord> RecordOver(const tBytes& bytes)
{
    cJBAutoRefCount<cQVPersistDBRecord> record(new cQVPersistDBRecord());
    if (!bytes.empty()) {
        record->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return record;
}

std::string DefinitionName(cIMarloObjectDefinition& definition)
{
    cJBString name;
    definition.GetName(name);
    return name.ToChar();
}

tBytes FunctionTableHeader(uint32_t count)
{
    tBytes bytes(64, 0);
    AppendU32(bytes, 0);
    AppendU32(bytes, 0);
    AppendU32(bytes, kQVObjectFunctionTableType);
    AppendU32(bytes, count);
    return bytes;
}

tBytes AttributesHeader(uint32_t listCount)
{
    tBytes bytes(64, 0);
    AppendU32(bytes, kQVTypeAttributesType);
    AppendU32(bytes, kQVTypeAttributesVersion);
    AppendU32(bytes, 0);
    AppendU32(bytes, listCount);
    return bytes;
}

void AppendAttributeList(tBytes& bytes, uint32_t id, uint32_t valueCount)
{
    AppendU32(bytes, id);
    AppendU32(bytes, valueCount);
    for (uint32_t index = 0; index < valueCount; ++index) {
        AppendU16(bytes, static_cast<uint16_t>(index + 1));
    }
}

cJBAutoRefCount<cMarloObjectTypeAttribute> NewAttribute(uint32_t id, int32_t count)
{
    cJBAutoRefCount<cMarloObjectTypeAttribute> attribute(new cMarloObjectTypeAttribute());
    attribute->Init(id, count);
    return attribute;
}

} // namespace

// ---- Object definitions --------------------------------------------------------------------------

TEST(ObjectDefinition, VersionsDecideTheFieldsReadAndTheProductMask)
{
    struct {
        int32_t version;
        int32_t fieldsStored;
        int32_t lastFieldRead;
    } const cases[] = {
        {136, 78, 79}, {138, 106, 107}, {139, 106, 107}, {140, 106, 107}, {135, 0, 1}, {141, 0, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.version);
        cJBAutoRefCount<cMarloObjectDefinition> definition(new cMarloObjectDefinition());
        // Leftovers a version that reads fewer fields either clears or keeps.
        for (int32_t field = 2; field < kQVDefinitionFieldCount; ++field) {
            definition->SetField(field, 7);
        }
        cByteIStream in(DefinitionRecord(test.version, test.fieldsStored));
        ASSERT_TRUE(definition->Read(in));
        EXPECT_EQ(definition->GetFieldValue(201), test.version);
        EXPECT_EQ(DefinitionName(*definition), "desk");
        for (int32_t field = 2; field < kQVDefinitionFieldCount; ++field) {
            if (field == 64 || field == 65) {
                continue;
            }
            const int32_t expected = field <= test.lastFieldRead ? 1000 + field : test.version == 136 ? 0 : 7;
            ASSERT_EQ(definition->GetFieldValue(field), expected) << "field " << field;
        }
        if (test.version == 140) {
            EXPECT_EQ(definition->GetFieldValue(210), (1065 << 16) | 1064);
        } else if (test.version <= 139) {
            EXPECT_EQ(definition->GetFieldValue(210), 1);
        } else {
            EXPECT_EQ(definition->GetFieldValue(210), (7 << 16) | 7);
        }
    }
}

TEST(ObjectDefinition, WideFieldsAreTwoNeighbouringFields)
{
    cJBAutoRefCount<cMarloObjectDefinition> definition(new cMarloObjectDefinition());
    EXPECT_TRUE(definition->SetField(202, 0x12345678));
    EXPECT_EQ(definition->GetFieldValue(14), 0x5678);
    EXPECT_EQ(definition->GetFieldValue(15), 0x1234);
    EXPECT_EQ(definition->GetFieldValue(202), 0x12345678);
    EXPECT_EQ(definition->GetField16(202), -1);
    EXPECT_TRUE(definition->SetField(15, 0x12345));
    EXPECT_EQ(definition->GetFieldValue(15), 0x2345);
    EXPECT_TRUE(definition->SetField(210, -2));
    EXPECT_EQ(definition->GetFieldValue(64), -2);
    EXPECT_EQ(definition->GetFieldValue(65), -1);
    EXPECT_EQ(definition->GetFieldValue(210), -2);

    // The upper half of a wide field and the wide number share the lower
    // half's address.
    EXPECT_EQ(definition->GetFieldAddress(93), definition->GetFieldAddress(92));
    EXPECT_EQ(definition->GetFieldAddress(205), definition->GetFieldAddress(92));
    EXPECT_EQ(definition->GetFieldAddress(94), definition->GetFieldAddress(92) + 2);

    for (const int32_t number : {-1, 108, 200, 211}) {
        int32_t out = 0;
        EXPECT_FALSE(definition->GetField(number, out)) << number;
        EXPECT_EQ(out, -1);
        EXPECT_FALSE(definition->SetField(number, 1));
        EXPECT_EQ(definition->GetFieldAddress(number), nullptr);
    }
}

TEST(ObjectDefinition, TilePositionsAndMultiTileParts)
{
    cJBAutoRefCount<cMarloObjectDefinition> definition(new cMarloObjectDefinition());
    EXPECT_EQ(definition->MakeTilePosition(2, 3), 0x0203);
    EXPECT_EQ(definition->MakeTilePosition(-1, 1), static_cast<int16_t>(0xFF01));
    definition->SetField(11, 0xFF01);
    int32_t x = 0;
    int32_t y = 0;
    definition->GetTilePosition(x, y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, 1);

    EXPECT_TRUE(definition->IsSingleTile());
    EXPECT_FALSE(definition->IsMultiTileLead());
    definition->SetField(10, 5);
    EXPECT_FALSE(definition->IsMultiTileLead());
    definition->SetField(11, -1);
    EXPECT_TRUE(definition->IsMultiTileLead());
    EXPECT_FALSE(definition->IsSingleTile());
}

TEST(ObjectDefinition, WritesTheNewestFormAndCutsLongNames)
{
    cJBAutoRefCount<cMarloObjectDefinition> definition(new cMarloObjectDefinition());
    definition->SetName("chair");
    definition->SetField(201, 99);
    definition->SetField(107, -3);
    cByteOStream out;
    ASSERT_TRUE(definition->Write(out));
    ASSERT_EQ(out.mBytes.size(), 286u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.mBytes.data())), "chair");
    EXPECT_EQ(out.mBytes[64], 140);
    EXPECT_EQ(out.mBytes[280], 5);
    EXPECT_EQ(std::string(out.mBytes.begin() + 281, out.mBytes.end()), "chair");

    cJBAutoRefCount<cMarloObjectDefinition> read(new cMarloObjectDefinition());
    cByteIStream in(out.mBytes);
    ASSERT_TRUE(read->Read(in));
    EXPECT_EQ(read->GetFieldValue(201), 140);
    EXPECT_EQ(read->GetFieldValue(107), -3);

    const std::string longName(70, 'n');
    definition->SetName(longName.c_str());
    cByteOStream longOut;
    ASSERT_TRUE(definition->Write(longOut));
    EXPECT_EQ(std::string(longOut.mBytes.begin(), longOut.mBytes.begin() + 64), longName.substr(0, 64));
    cByteIStream longIn(longOut.mBytes);
    ASSERT_TRUE(read->Read(longIn));
    EXPECT_EQ(DefinitionName(*read), longName.substr(0, 63));
}

TEST(ObjectDefinition, TruncatedDefinitionFailsTheRead)
{
    for (const size_t cut : {size_t{10}, size_t{66}, size_t{200}}) {
        SCOPED_TRACE(cut);
        tBytes bytes = DefinitionRecord(140, 106);
        bytes.resize(cut);
        cJBAutoRefCount<cMarloObjectDefinition> definition(new cMarloObjectDefinition());
        cByteIStream in(bytes);
        EXPECT_FALSE(definition->Read(in));
    }
}

TEST(ObjectDefinition, ClassRegistryMakesTheDefinitionResource)
{
    nQVMirlTest::TestPersistSystem();
    cIYXPersistResource* resource = nullptr;
    ASSERT_TRUE(YXCOM()->GetClassObject(kCLSID_cQVObjectDefinitionResource, kIID_cIYXPersistResource,
                                        reinterpret_cast<void**>(&resource)));
    const cJBAutoRefCount<cIYXPersistResource> held(resource);
    resource->Release();
    EXPECT_EQ(resource->GetType(), kQVObjectDefinitionType);
    EXPECT_EQ(resource->GetGroup(), 0u);

    cIMarloObjectDefinition* definition = nullptr;
    ASSERT_TRUE(resource->QueryInterface(kIID_cIMarloObjectDefinition, reinterpret_cast<void**>(&definition)));
    definition->SetField(202, 0x0BADF00D);
    cIYXSerializable* serializable = nullptr;
    ASSERT_TRUE(resource->QueryInterface(kIID_cIYXSerializable, reinterpret_cast<void**>(&serializable)));
    EXPECT_EQ(serializable->GetClassID(), kQVObjectDefinitionType);
    cByteOStream out;
    ASSERT_TRUE(serializable->Write(out));
    EXPECT_EQ(out.mBytes.size(), 64u + 4 + 212 + 1);
    serializable->Release();
    definition->Release();
}

// ---- Object function tables ----------------------------------------------------------------------

TEST(ObjectFunctionTable, EntriesGrowOnDemandAndReadBack)
{
    cJBAutoRefCount<cMarloObjectFunctionTable> table(new cMarloObjectFunctionTable());
    cByteOStream empty;
    ASSERT_TRUE(table->Write(empty));
    EXPECT_EQ(empty.mBytes.size(), 80u);

    ASSERT_NE(table->GetEntry(5), nullptr);
    EXPECT_EQ(table->GetCount(), 6);
    for (int32_t number = 0; number < 6; ++number) {
        EXPECT_EQ(table->GetTreeA(number), 0);
        EXPECT_EQ(table->GetTreeB(number), 0);
    }
    EXPECT_EQ(table->GetEntry(-1), nullptr);
    table->GetEntry(1)->SetTreeA(0x1001);
    table->GetEntry(1)->SetTreeB(0x1002);
    EXPECT_EQ(table->GetTreeA(-1), 0);
    EXPECT_EQ(table->GetTreeB(table->GetCount()), 0);

    cByteOStream out;
    ASSERT_TRUE(table->Write(out));
    EXPECT_EQ(out.mBytes.size(), 80u + 6 * 4);
    cJBAutoRefCount<cMarloObjectFunctionTable> read(new cMarloObjectFunctionTable());
    const cJBAutoRefCount<cQVPersistDBRecord> record = RecordOver(out.mBytes);
    ASSERT_TRUE(read->Read(*record->AsIStream()));
    EXPECT_EQ(read->GetCount(), 6);
    EXPECT_EQ(read->GetTreeA(1), 0x1001);
    EXPECT_EQ(read->GetTreeB(1), 0x1002);

    // Copying takes the other's count, shrinking or growing.
    cJBAutoRefCount<cMarloObjectFunctionTable> copy(new cMarloObjectFunctionTable());
    copy->GetEntry(9);
    copy->CopyFrom(read);
    EXPECT_EQ(copy->GetCount(), 6);
    EXPECT_EQ(copy->GetTreeB(1), 0x1002);
}

TEST(ObjectFunctionTable, CountsTheBytesCannotHoldFailBeforeTheTableGrows)
{
    for (const uint32_t count : {0x7fffffffu, 0xffffffffu, 3u}) {
        SCOPED_TRACE(count);
        tBytes bytes = FunctionTableHeader(count);
        AppendU32(bytes, 0x00020001);
        AppendU32(bytes, 0x00040003);
        // Through a record, which knows its size, and a plain stream, which
        // does not.
        cJBAutoRefCount<cMarloObjectFunctionTable> fromRecord(new cMarloObjectFunctionTable());
        const cJBAutoRefCount<cQVPersistDBRecord> record = RecordOver(bytes);
        EXPECT_FALSE(fromRecord->Read(*record->AsIStream()));
        EXPECT_EQ(fromRecord->GetCount(), 0);
        cJBAutoRefCount<cMarloObjectFunctionTable> fromStream(new cMarloObjectFunctionTable());
        cByteIStream in(bytes);
        EXPECT_FALSE(fromStream->Read(in));
        EXPECT_LE(fromStream->GetCount(), 2);
    }
}

// ---- Object type attributes ----------------------------------------------------------------------

TEST(ObjectTypeAttributes, ReadFillsRegisteredListsAndSkipsOthers)
{
    cJBAutoRefCount<cQVObjectTypeAttributeManager> manager(new cQVObjectTypeAttributeManager());
    const cJBAutoRefCount<cMarloObjectTypeAttribute> shortList = NewAttribute(0x2000, 8);
    for (int32_t index = 0; index < 8; ++index) {
        shortList->SetValue(index, 99);
    }
    manager->Add(shortList);
    manager->Add(NewAttribute(0x3000, 2));

    tBytes bytes = AttributesHeader(3);
    AppendAttributeList(bytes, 0x1000, 100);  // not registered: skipped
    AppendAttributeList(bytes, 0x2000, 5);
    AppendAttributeList(bytes, 0x3000, 2);
    cByteIStream in(bytes);
    ASSERT_TRUE(manager->Read(in));
    EXPECT_EQ(manager->Find(0x1000), nullptr);
    for (int32_t index = 0; index < 8; ++index) {
        EXPECT_EQ(shortList->GetValue(index), index < 5 ? index + 1 : 0) << index;
    }
    EXPECT_EQ(manager->Find(0x3000)->GetValue(1), 2);

    cByteOStream out;
    ASSERT_TRUE(manager->Write(out));
    EXPECT_EQ(out.mBytes.size(), 80u + 8 + 16 + 8 + 4);
    cJBAutoRefCount<cQVObjectTypeAttributeManager> again(new cQVObjectTypeAttributeManager());
    const cJBAutoRefCount<cMarloObjectTypeAttribute> copy = NewAttribute(0x2000, 8);
    again->Add(copy);
    cByteIStream backIn(out.mBytes);
    ASSERT_TRUE(again->Read(backIn));
    EXPECT_EQ(copy->GetValue(4), 5);
}

TEST(ObjectTypeAttributes, RecordsLargerThanTheirRoomFailTheRead)
{
    struct {
        uint32_t id;
        uint32_t values;
    } const cases[] = {{0x1000, 200}, {0x1000, 129}, {0x2000, 9}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.values);
        cJBAutoRefCount<cQVObjectTypeAttributeManager> manager(new cQVObjectTypeAttributeManager());
        manager->Add(NewAttribute(0x2000, 8));
        tBytes bytes = AttributesHeader(1);
        AppendAttributeList(bytes, test.id, test.values);
        cByteIStream in(bytes);
        EXPECT_FALSE(manager->Read(in));
    }
    // A list count far beyond the records stops at the first failed read.
    cJBAutoRefCount<cQVObjectTypeAttributeManager> manager(new cQVObjectTypeAttributeManager());
    tBytes bytes = AttributesHeader(0xffffffff);
    AppendAttributeList(bytes, 0x1000, 1);
    cByteIStream in(bytes);
    EXPECT_FALSE(manager->Read(in));
}

TEST(ObjectTypeAttributes, AddReplacesAndCopyShares)
{
    cJBAutoRefCount<cQVObjectTypeAttributeManager> manager(new cQVObjectTypeAttributeManager());
    const cJBAutoRefCount<cMarloObjectTypeAttribute> first = NewAttribute(7, 1);
    const cJBAutoRefCount<cMarloObjectTypeAttribute> second = NewAttribute(7, 3);
    EXPECT_TRUE(manager->Add(first));
    EXPECT_TRUE(manager->Add(second));
    EXPECT_EQ(manager->Find(7), static_cast<cIMarloObjectTypeAttribute*>(second));

    cJBAutoRefCount<cQVObjectTypeAttributeManager> other(new cQVObjectTypeAttributeManager());
    other->CopyFrom(static_cast<cIQVObjectTypeAttributeManager*>(manager));
    EXPECT_EQ(other->Find(7), static_cast<cIMarloObjectTypeAttribute*>(second));
    manager->Clear();
    EXPECT_EQ(manager->Find(7), nullptr);
    EXPECT_NE(other->Find(7), nullptr);

    EXPECT_EQ(first->GetValue(5), 0);
    first->SetValue(5, 9);
    EXPECT_EQ(first->GetCount(), 1);
}

TEST(ObjectTypeAttributes, SaveWithoutASegmentForTheKeyFails)
{
    nQVMirlTest::cTestPersistSystem& system = nQVMirlTest::TestPersistSystem();
    cJBAutoRefCount<cQVObjectTypeAttributeManager> manager(new cQVObjectTypeAttributeManager());
    manager->SetKey(cYXPersistResourceKey(kQVTypeAttributesType, 0x7f00aaaa, 1));
    EXPECT_FALSE(manager->Save());
    EXPECT_TRUE(system.mSaved.empty());
}

// ---- Missing objects -----------------------------------------------------------------------------

TEST(MissingObject, KeepsWhatItWasGiven)
{
    nQVMirlTest::TestPersistSystem();
    cIQVMissingObject* made = nullptr;
    ASSERT_TRUE(YXCOM()->GetClassObject(kCLSID_cQVMissingObject, kIID_cIQVMissingObject,
                                        reinterpret_cast<void**>(&made)));
    const cJBAutoRefCount<cIQVMissingObject> missing(made);
    made->Release();
    EXPECT_EQ(missing->GetGuid(), 0u);
    EXPECT_TRUE(missing->Init("lamp", 0x1234, 4, -2, 3, 0x3C08965F));
    cJBString name;
    missing->GetName(name);
    EXPECT_STREQ(name.ToChar(), "lamp");
    EXPECT_EQ(missing->GetGuid(), 0x1234u);
    EXPECT_EQ(missing->GetObjectType(), 4);
    EXPECT_EQ(missing->GetSaveType(), -2);
    EXPECT_EQ(missing->GetTileKind(), 3);
    EXPECT_EQ(missing->GetReplacementGUID(), 0x3C08965Fu);
}
