// Inventory tokens: their property list, flags, copies and the stored form
// whose optional fields depend on the version the enclosing record puts in
// the stream's user data.

#include "QV/QVMirlD/QVInventoryToken.h"

#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"
#include "YXFrame/Dranny/Base/JBVariant.h"

#include <gtest/gtest.h>

using namespace nQVMirlTest;

namespace {

std::vector<int16_t> Properties(cQVInventoryToken& token)
{
    return std::vector<int16_t>(token.PropertiesBegin(), token.PropertiesEnd());
}

void SetVersion(cIYXIStream& stream, uint32_t version)
{
    cJBVariant* const variant = new cJBVariant(version);
    stream.SetUserData(variant);
}

cJBAutoRefCount<cQVInventoryToken> FilledToken()
{
    cJBAutoRefCount<cQVInventoryToken> token(new cQVInventoryToken());
    token->SetGUID(0x11223344);
    token->SetFlags(0x0102);
    token->SetAuxValue(-3);
    token->SetDataID(0x55667788);
    token->SetCategory(0x99aa);
    token->PushProperty(7);
    token->PushProperty(-8);
    return token;
}

} // namespace

TEST(InventoryToken, WriteCarriesEveryFieldInTwentyTwoBytesForTwoProperties)
{
    cByteOStream out;
    ASSERT_TRUE(FilledToken()->Write(out));
    tBytes expected;
    AppendU32(expected, 0x11223344);
    AppendU16(expected, 0x0102);
    AppendU16(expected, 0xfffd);
    AppendU32(expected, 0x55667788);
    AppendU16(expected, 0x99aa);
    AppendU32(expected, 2);
    AppendU16(expected, 7);
    AppendU16(expected, 0xfff8);
    EXPECT_EQ(expected, out.mBytes);
    EXPECT_EQ(22u, out.mBytes.size());
}

TEST(InventoryToken, ReadTakesTheFieldsOfTheStreamVersion)
{
    // Which optional fields each version carries: aux value, data id,
    // category.
    const struct {
        uint32_t version;
        bool aux;
        bool dataId;
        bool category;
    } cases[] = {
        {206, true, true, true},
        {203, true, true, true},
        {194, true, true, false},
        {190, false, true, false},
        {180, false, true, false},
        {179, false, false, false},
        {0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        tBytes bytes;
        AppendU32(bytes, 0xabcdef01);
        AppendU16(bytes, 0x0004);
        if (c.aux) {
            AppendU16(bytes, 0x0021);
        }
        if (c.dataId) {
            AppendU32(bytes, 0x00000042);
        }
        if (c.category) {
            AppendU16(bytes, 0x0063);
        }
        AppendU32(bytes, 1);
        AppendU16(bytes, 0x0505);
        cByteIStream in(bytes);
        SetVersion(in, c.version);

        cJBAutoRefCount<cQVInventoryToken> token(new cQVInventoryToken());
        token->SetAuxValue(-1);
        token->SetDataID(9);
        token->SetCategory(8);
        token->PushProperty(1);
        ASSERT_TRUE(token->Read(in));
        EXPECT_EQ(0u, in.Left());
        EXPECT_EQ(0xabcdef01u, token->GetGUID());
        EXPECT_TRUE(token->TestFlags(kQVInventoryTokenMarkedForDelete));
        EXPECT_EQ(c.aux ? 0x21 : -1, token->GetAuxValue());
        EXPECT_EQ(c.dataId ? 0x42u : 9u, token->GetDataID());
        EXPECT_EQ(c.category ? 0x63u : 8u, token->GetCategory());
        EXPECT_EQ(std::vector<int16_t>{0x0505}, Properties(*token));
    }
}

TEST(InventoryToken, WrittenAndReadBackWithTheNewestVersionKeepsEverything)
{
    const cJBAutoRefCount<cQVInventoryToken> written = FilledToken();
    cByteOStream out;
    written->Write(out);
    cByteIStream in(out.mBytes);
    SetVersion(in, 206);
    cJBAutoRefCount<cQVInventoryToken> read(new cQVInventoryToken());
    ASSERT_TRUE(read->Read(in));
    EXPECT_EQ(written->GetGUID(), read->GetGUID());
    EXPECT_EQ(written->GetFlags(), read->GetFlags());
    EXPECT_EQ(written->GetAuxValue(), read->GetAuxValue());
    EXPECT_EQ(written->GetDataID(), read->GetDataID());
    EXPECT_EQ(written->GetCategory(), read->GetCategory());
    EXPECT_EQ(Properties(*written), Properties(*read));
}

TEST(InventoryToken, DamagedPropertyCountsFailWithoutAllocating)
{
    // -1 and 40000 cannot be a property count; 3 runs past the bytes left.
    for (const uint32_t count : {0xffffffffu, 40000u, 3u, 0x7fffffffu}) {
        SCOPED_TRACE(count);
        tBytes bytes;
        AppendU32(bytes, 1);
        AppendU16(bytes, 0);
        AppendU32(bytes, count);
        AppendU16(bytes, 5);
        cByteIStream in(bytes);
        cJBAutoRefCount<cQVInventoryToken> token(new cQVInventoryToken());
        EXPECT_FALSE(token->Read(in));
        EXPECT_LE(token->GetPropertyCount(), 1);
    }
}

TEST(InventoryToken, ShortStreamFails)
{
    tBytes bytes;
    AppendU32(bytes, 0x12345678);
    cByteIStream in(bytes);
    cJBAutoRefCount<cQVInventoryToken> token(new cQVInventoryToken());
    EXPECT_FALSE(token->Read(in));
    EXPECT_EQ(0x12345678u, token->GetGUID());
}

TEST(InventoryToken, PropertyListOperations)
{
    cJBAutoRefCount<cQVInventoryToken> token(new cQVInventoryToken());
    token->PushProperty(1);
    token->PushProperty(2);
    EXPECT_TRUE(token->SetProperty(5, 7));
    EXPECT_EQ((std::vector<int16_t>{1, 2, 0, 0, 0, 7}), Properties(*token));
    EXPECT_FALSE(token->SetProperty(-1, 7));
    EXPECT_EQ(6, token->GetPropertyCount());

    EXPECT_EQ(0, token->GetProperty(-1));
    EXPECT_EQ(0, token->GetProperty(6));
    EXPECT_EQ(7, token->GetProperty(5));
    EXPECT_TRUE(token->PropertyAt(6) == token->PropertiesEnd());
    EXPECT_TRUE(token->PropertyAt(-2) == token->PropertiesEnd());
    EXPECT_EQ(2, *token->PropertyAt(1));

    // Removal of a valid index works and still answers false.
    EXPECT_FALSE(token->RemoveProperty(0));
    EXPECT_FALSE(token->RemoveProperty(40));
    EXPECT_EQ((std::vector<int16_t>{2, 0, 0, 0, 7}), Properties(*token));

    int16_t popped = 0;
    EXPECT_TRUE(token->PopProperty(popped));
    EXPECT_EQ(7, popped);
    token->ClearProperties();
    popped = 99;
    EXPECT_FALSE(token->PopProperty(popped));
    EXPECT_EQ(99, popped);
    EXPECT_TRUE(token->PropertyAt(0) == token->PropertiesEnd());
}

TEST(InventoryToken, FlagsAndCopies)
{
    cJBAutoRefCount<cQVInventoryToken> token(new cQVInventoryToken());
    EXPECT_FALSE(token->TestFlags(kQVInventoryTokenMarkedForDelete));
    EXPECT_EQ(0x5u, token->SetFlagBits(0x1 | kQVInventoryTokenMarkedForDelete));
    EXPECT_TRUE(token->TestFlags(kQVInventoryTokenMarkedForDelete));
    token->ClearFlagBits(kQVInventoryTokenMarkedForDelete);
    EXPECT_EQ(1, token->GetFlags());

    token->SetAuxValue(12);
    token->PushProperty(3);
    const cJBAutoRefCount<cQVInventoryToken> source = FilledToken();
    EXPECT_EQ(token.operator cQVInventoryToken*(), token->CopyFrom(source));
    EXPECT_EQ(source->GetGUID(), token->GetGUID());
    EXPECT_EQ(source->GetFlags(), token->GetFlags());
    EXPECT_EQ(source->GetCategory(), token->GetCategory());
    EXPECT_EQ(source->GetDataID(), token->GetDataID());
    EXPECT_EQ(Properties(*source), Properties(*token));
    EXPECT_EQ(12, token->GetAuxValue());
}

TEST(InventoryToken, AnswersItsInterfacesOnly)
{
    cJBAutoRefCount<cQVInventoryToken> token(new cQVInventoryToken());
    for (const uint32_t iid : {kIID_cIYXUnknown, kIID_cIQVInventoryToken, kIID_cIYXSerializable}) {
        void* out = nullptr;
        ASSERT_TRUE(token->QueryInterface(iid, &out));
        static_cast<cIYXUnknown*>(out)->Release();
    }
    void* out = nullptr;
    EXPECT_FALSE(token->QueryInterface(kIID_cIYXPersistResource, &out));
    EXPECT_EQ(kCLSID_cQVInventoryToken, token->GetClassID());
}
