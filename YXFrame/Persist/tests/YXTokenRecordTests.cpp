#include "YXFrame/Persist/YXTokenRecord.h"

#include "YXFrame/Persist/YXTokenSerialRecordIO.h"

#include "PersistTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using nPersistTest::BytesOf;
using nPersistTest::cBufferRecord;
using nPersistTest::tBytes;

namespace {

const cYXPersistTokenDef kSize(5, kWQTokenUint32, 2);

const tBytes kSizeBinary = {0x54, 0x4b, 0x42, 0x31, 0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x02,
                            0x00, 0x07, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00,
                            0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};

const std::string kSizeText = "TKT1\r\nSize[ 5, 3, 2 ]= 7, 9, \r\nTK_TKR_End[ 1, 3, 1 ]= 0, ";

// The bytes a token record leaves in a fresh record once released.
tBytes Written(bool text, const std::function<void(cWQTokenRecord&)>& fill)
{
    cBufferRecord* const record = cBufferRecord::Make();
    cWQTokenRecord* const tokens = new cWQTokenRecord();
    tokens->AddRef();
    EXPECT_TRUE(text ? tokens->OpenForWriteText(record) : tokens->OpenForWriteBinary(record));
    fill(*tokens);
    tokens->Release();
    const tBytes bytes = record->mBytes;
    record->Release();
    return bytes;
}

// A token record opened for reading over the bytes; null when it does not
// open.
cWQTokenRecord* Opened(const tBytes& bytes)
{
    cBufferRecord* const record = cBufferRecord::Make(bytes);
    cWQTokenRecord* const tokens = new cWQTokenRecord();
    tokens->AddRef();
    const bool opened = tokens->OpenForRead(record);
    record->Release();
    if (!opened) {
        EXPECT_EQ(0u, tokens->GetTokenCount());
        EXPECT_EQ(0u, tokens->GetFormat());
        tokens->Release();
        return nullptr;
    }
    return tokens;
}

void FillSize(cWQTokenRecord& tokens)
{
    ASSERT_TRUE(tokens.SetUint32(kSize, 7, 0));
    ASSERT_TRUE(tokens.SetUint32(kSize, 9, 1));
    ASSERT_TRUE(tokens.SetTokenName(kSize, cJBString("Size")));
}

} // namespace

TEST(TokenRecord, SizeTokenWritesTheBinaryAndTextForms)
{
    EXPECT_EQ(kSizeBinary, Written(false, FillSize));
    EXPECT_EQ(BytesOf(kSizeText), Written(true, FillSize));
}

TEST(TokenRecord, SizeTokenReadsBackFromBothForms)
{
    for (const tBytes& bytes : {kSizeBinary, BytesOf(kSizeText)}) {
        cWQTokenRecord* const tokens = Opened(bytes);
        ASSERT_NE(nullptr, tokens);
        EXPECT_EQ(1u, tokens->GetTokenCount());
        uint32_t first = 0;
        uint32_t second = 0;
        EXPECT_TRUE(tokens->GetUint32(kSize, first, 0));
        EXPECT_TRUE(tokens->GetUint32(kSize, second, 1));
        EXPECT_EQ(7u, first);
        EXPECT_EQ(9u, second);
        EXPECT_EQ(bytes == kSizeBinary ? kWQTokenFormatBinary : kWQTokenFormatText, tokens->GetFormat());
        EXPECT_EQ(bytes != kSizeBinary, tokens->IsText());
        // A record opened for reading writes nothing back.
        tokens->Release();
    }
}

TEST(TokenRecord, EmptyRecordWritesTheTagAndTheEndTokenOnly)
{
    const tBytes binary = Written(false, [](cWQTokenRecord&) {});
    EXPECT_EQ(tBytes(kSizeBinary.begin(), kSizeBinary.begin() + 4), tBytes(binary.begin(), binary.begin() + 4));
    EXPECT_EQ(tBytes(kSizeBinary.end() - 12, kSizeBinary.end()), tBytes(binary.begin() + 4, binary.end()));
    EXPECT_EQ(BytesOf("TKT1\r\nTK_TKR_End[ 1, 3, 1 ]= 0, "), Written(true, [](cWQTokenRecord&) {}));
}

TEST(TokenRecord, TokensAreStoredInAscendingIdOrder)
{
    const tBytes bytes = Written(true, [](cWQTokenRecord& tokens) {
        tokens.SetUint8(cYXPersistTokenDef(30, kWQTokenUint8, 1), 3, 0);
        tokens.SetUint8(cYXPersistTokenDef(10, kWQTokenUint8, 1), 1, 0);
        tokens.SetUint8(cYXPersistTokenDef(20, kWQTokenUint8, 1), 2, 0);
    });
    EXPECT_EQ(BytesOf("TKT1\r\n[ 10, 1, 1 ]= 1, \r\n[ 20, 1, 1 ]= 2, \r\n[ 30, 1, 1 ]= 3, "
                      "\r\nTK_TKR_End[ 1, 3, 1 ]= 0, "),
              bytes);
}

TEST(TokenRecord, SettersCreateAndRedefineTokens)
{
    cWQTokenRecord tokens;
    EXPECT_TRUE(tokens.SetUint32(kSize, 4, 1));
    uint32_t value = 99;
    EXPECT_TRUE(tokens.GetUint32(kSize, value, 0));
    EXPECT_EQ(0u, value);

    const cYXPersistTokenDef longer(5, kWQTokenUint32, 3);
    EXPECT_TRUE(tokens.SetUint32(longer, 6, 2));
    EXPECT_EQ(1u, tokens.GetTokenCount());
    EXPECT_FALSE(tokens.HasToken(kSize));
    EXPECT_TRUE(tokens.GetUint32(longer, value, 1));
    EXPECT_EQ(0u, value);

    // A bad index or a kind the field does not answer fails; the token stays.
    const cYXPersistTokenDef bytes(8, kWQTokenUint8, 2);
    EXPECT_FALSE(tokens.SetUint8(bytes, 1, 2));
    EXPECT_TRUE(tokens.HasToken(bytes));
    EXPECT_FALSE(tokens.SetUint32(bytes, 1, 0));
    EXPECT_FALSE(tokens.SetUint8(cYXPersistTokenDef(9, kWQTokenUint8, 0), 1, 0));
    EXPECT_FALSE(tokens.SetUint8(cYXPersistTokenDef(9, 13, 1), 1, 0));
}

TEST(TokenRecord, GettersAnswerOnlyTheExactDefinitionAndTheirKind)
{
    cWQTokenRecord tokens;
    const cYXPersistTokenDef small(7, kWQTokenUint8, 1);
    ASSERT_TRUE(tokens.SetSint8(small, -3, 0));
    int8_t signedByte = 0;
    EXPECT_TRUE(tokens.GetSint8(small, signedByte, 0));
    EXPECT_EQ(-3, signedByte);

    uint8_t out = 42;
    EXPECT_FALSE(tokens.GetUint8(cYXPersistTokenDef(7, kWQTokenUint8, 2), out, 0));
    EXPECT_FALSE(tokens.GetUint8(small, out, 1));
    uint32_t wide = 42;
    EXPECT_FALSE(tokens.GetUint32(small, wide, 0));
    EXPECT_EQ(42, out);
    EXPECT_EQ(42u, wide);

    const cYXPersistTokenDef huge(8, kWQTokenSint64, 1);
    ASSERT_TRUE(tokens.SetSint64(huge, -5, 0));
    int64_t big = 0;
    EXPECT_TRUE(tokens.GetSint64(huge, big, 0));
    EXPECT_EQ(-5, big);
}

TEST(TokenRecord, TokensWithoutAccessorsAreStillStoredAndRead)
{
    // A signed 8-bit token made by a reader keeps its value through a write
    // and a read, though no getter reaches it.
    const tBytes source = {0x54, 0x4b, 0x42, 0x31, 0x0c, 0, 0, 0, 0x09, 0, 0x01, 0, 0xfb,
                           0x01, 0,    0,    0,    0x03, 0, 0x01, 0, 0, 0, 0, 0};
    cWQTokenRecord* const tokens = Opened(source);
    ASSERT_NE(nullptr, tokens);
    const cYXPersistTokenDef signedByte(12, kWQTokenSint8, 1);
    EXPECT_TRUE(tokens->HasToken(signedByte));
    int8_t value = 0;
    EXPECT_FALSE(tokens->GetSint8(signedByte, value, 0));
    EXPECT_FALSE(tokens->SetSint8(signedByte, 1, 0));
    tokens->Release();
}

TEST(TokenRecord, ValuesOfEveryTypeSurviveBothForms)
{
    const cYXPersistTokenDef u16(10, kWQTokenUint16, 1);
    const cYXPersistTokenDef s32(11, kWQTokenSint32, 1);
    const cYXPersistTokenDef f32(12, kWQTokenFloat32, 1);
    const cYXPersistTokenDef s64(13, kWQTokenSint64, 1);
    const cYXPersistTokenDef text(14, kWQTokenString, 1);
    const cYXPersistTokenDef key(15, kWQTokenResKey, 1);
    for (const bool textForm : {false, true}) {
        const tBytes bytes = Written(textForm, [&](cWQTokenRecord& tokens) {
            tokens.SetUint16(u16, 65000, 0);
            tokens.SetSint32(s32, -70000, 0);
            tokens.SetFloat32(f32, 1.25f, 0);
            tokens.SetSint64(s64, -5000000000LL, 0);
            tokens.SetString(text, cJBString("two words"), 0);
            tokens.SetResKey(key, cYXPersistResourceKey(1, 2, 3, 4), 0);
        });
        cWQTokenRecord* const tokens = Opened(bytes);
        ASSERT_NE(nullptr, tokens) << textForm;
        uint16_t shortValue = 0;
        int32_t intValue = 0;
        float floatValue = 0;
        int64_t longValue = 0;
        cJBString stringValue;
        cYXPersistResourceKey keyValue;
        EXPECT_TRUE(tokens->GetUint16(u16, shortValue, 0));
        EXPECT_TRUE(tokens->GetSint32(s32, intValue, 0));
        EXPECT_TRUE(tokens->GetFloat32(f32, floatValue, 0));
        EXPECT_TRUE(tokens->GetSint64(s64, longValue, 0));
        EXPECT_TRUE(tokens->GetString(text, stringValue, 0));
        EXPECT_TRUE(tokens->GetResKey(key, keyValue, 0));
        EXPECT_EQ(65000, shortValue);
        EXPECT_EQ(-70000, intValue);
        EXPECT_EQ(1.25f, floatValue);
        EXPECT_EQ(-5000000000LL, longValue);
        EXPECT_STREQ("two words", stringValue.ToChar());
        // The high instance word is never stored.
        EXPECT_EQ(cYXPersistResourceKey(1, 2, 3, 0), keyValue);
        tokens->Release();
    }
}

TEST(TokenRecord, TextFormRoundsFloatsAndDoubles)
{
    const cYXPersistTokenDef f32(10, kWQTokenFloat32, 1);
    const tBytes bytes = Written(true, [&](cWQTokenRecord& tokens) { tokens.SetFloat32(f32, 0.1234567f, 0); });
    EXPECT_EQ("TKT1\r\n[ 10, 5, 1 ]= 0.123457, \r\nTK_TKR_End[ 1, 3, 1 ]= 0, ", std::string(bytes.begin(), bytes.end()));
    cWQTokenRecord* const tokens = Opened(bytes);
    ASSERT_NE(nullptr, tokens);
    float value = 0;
    EXPECT_TRUE(tokens->GetFloat32(f32, value, 0));
    EXPECT_EQ(0.123457f, value);
    tokens->Release();

    // Double tokens answer no accessor, so their text form is seen through
    // the serialiser itself: six significant digits.
    cBufferRecord* const record = cBufferRecord::Make();
    {
        cWQTokenSerialRecordIO_Text io(record);
        const double pi = 3.14159265358979;
        const double large = 1234567.0;
        EXPECT_TRUE(io.WriteFloat64(&pi));
        EXPECT_TRUE(io.WriteFloat64(&large));
    }
    EXPECT_EQ("3.14159, 1.23457e+06, ", std::string(record->mBytes.begin(), record->mBytes.end()));
    record->Release();
}

TEST(TokenRecord, SerialisersKeepEveryIntegerWidth)
{
    const uint8_t u8 = 200;
    const int8_t s8 = -100;
    const uint16_t u16 = 65535;
    const int16_t s16 = -32768;
    const uint32_t u32 = 4000000000u;
    const int32_t s32 = -2000000000;
    const uint64_t u64 = 18446744073709551615ull;
    const int64_t s64 = -9000000000000000000ll;
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        const auto serialiser = [text](cBufferRecord* record) {
            return text ? std::unique_ptr<cWQTokenSerialRecordIO>(new cWQTokenSerialRecordIO_Text(record))
                        : std::make_unique<cWQTokenSerialRecordIO>(record);
        };
        // The serialisers start after the 4-byte format tag.
        cBufferRecord* const record = cBufferRecord::Make(BytesOf("TKB1"));
        record->mPosition = 4;
        const auto writer = serialiser(record);
        EXPECT_TRUE(writer->WriteUint8(&u8) && writer->WriteSint8(&s8) && writer->WriteUint16(&u16) &&
                    writer->WriteSint16(&s16) && writer->WriteUint32(&u32) && writer->WriteSint32(&s32) &&
                    writer->WriteUint64(&u64) && writer->WriteSint64(&s64));
        if (text) {
            EXPECT_EQ("TKB1200, -100, 65535, -32768, 4000000000, -2000000000, 18446744073709551615, "
                      "-9000000000000000000, ",
                      std::string(record->mBytes.begin(), record->mBytes.end()));
        } else {
            EXPECT_EQ(4u + 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8, record->mBytes.size());
            // No read may reach the record's last byte.
            record->mBytes.push_back(0);
        }

        record->mPosition = 4;
        const auto reader = serialiser(record);
        uint8_t readU8 = 0;
        int8_t readS8 = 0;
        uint16_t readU16 = 0;
        int16_t readS16 = 0;
        uint32_t readU32 = 0;
        int32_t readS32 = 0;
        uint64_t readU64 = 0;
        int64_t readS64 = 0;
        EXPECT_TRUE(reader->ReadUint8(&readU8) && reader->ReadSint8(&readS8) && reader->ReadUint16(&readU16) &&
                    reader->ReadSint16(&readS16) && reader->ReadUint32(&readU32) && reader->ReadSint32(&readS32) &&
                    reader->ReadUint64(&readU64) && reader->ReadSint64(&readS64));
        EXPECT_EQ(u8, readU8);
        EXPECT_EQ(s8, readS8);
        EXPECT_EQ(u16, readU16);
        EXPECT_EQ(s16, readS16);
        EXPECT_EQ(u32, readU32);
        EXPECT_EQ(s32, readS32);
        EXPECT_EQ(u64, readU64);
        EXPECT_EQ(s64, readS64);
        record->Release();
    }
}

TEST(TokenRecord, TextReaderSkipsCommentsAndStopsAtTheEndToken)
{
    const std::string text = "TKT1\r\nSize[ 5, 3, 2 ]= 7, 9, \r\n; a note, with [ brackets ]\r\n"
                             "\tOther[ 6, 4, 1 ]= -5, \r\nTK_TKR_End[ 1, 3, 1 ]= 0, \r\nrubbish[";
    cWQTokenRecord* const tokens = Opened(BytesOf(text));
    ASSERT_NE(nullptr, tokens);
    int32_t other = 0;
    EXPECT_TRUE(tokens->GetSint32(cYXPersistTokenDef(6, kWQTokenSint32, 1), other, 0));
    EXPECT_EQ(-5, other);
    EXPECT_EQ(2u, tokens->GetTokenCount());
    tokens->Release();
}

TEST(TokenRecord, DamagedRecordsLeaveItClosed)
{
    const std::string ends = "[ 1, 3, 1 ]= 0, ";
    const struct {
        const char* what;
        tBytes bytes;
    } cases[] = {
        {"neither tag", BytesOf("TKX1" + ends)},
        {"no bytes", tBytes()},
        {"truncated binary", tBytes(kSizeBinary.begin(), kSizeBinary.begin() + 14)},
        {"unknown type", BytesOf("TKT1[ 5, 13, 1 ]= 0, " + ends)},
        {"count 0", BytesOf("TKT1[ 5, 3, 0 ]= " + ends)},
        {"value not a number", BytesOf("TKT1[ 5, 3, 1 ]= x, " + ends)},
        {"header not a number", BytesOf("TKT1[ five, 3, 1 ]= 0, " + ends)},
        {"no end token", BytesOf("TKT1[ 5, 3, 1 ]= 7, ")},
    };
    for (const auto& damaged : cases) {
        EXPECT_EQ(nullptr, Opened(damaged.bytes)) << damaged.what;
    }
}

TEST(TokenRecord, SecondOpenIsRefusedAndClosedRecordHasNoKey)
{
    cWQTokenRecord* const tokens = new cWQTokenRecord();
    tokens->AddRef();
    cYXPersistResourceKey key;
    EXPECT_FALSE(tokens->GetKey(key));
    cBufferRecord* const record = new cBufferRecord(cYXPersistResourceKey(1, 2, 3), nullptr, kYXRecordLittleEndian);
    record->AddRef();
    ASSERT_TRUE(tokens->OpenForWriteBinary(record));
    EXPECT_FALSE(tokens->OpenForWriteText(record));
    EXPECT_FALSE(tokens->OpenForRead(record, kWQTokenFormatBinary));
    EXPECT_TRUE(tokens->GetKey(key));
    EXPECT_EQ(cYXPersistResourceKey(1, 2, 3), key);
    EXPECT_EQ(kWQTokenFormatBinary, tokens->GetFormat());
    tokens->Release();
    EXPECT_EQ(16u, record->mBytes.size());
    record->Release();
}

TEST(TokenRecord, UserEndTokenEndsLaterReads)
{
    const tBytes bytes = Written(false, [](cWQTokenRecord& tokens) {
        tokens.SetUint32(cYXPersistTokenDef(1, kWQTokenUint32, 1), 0, 0);
        tokens.SetUint32(kSize, 7, 0);
    });
    cWQTokenRecord* const tokens = Opened(bytes);
    ASSERT_NE(nullptr, tokens);
    EXPECT_EQ(0u, tokens->GetTokenCount());
    tokens->Release();
}
