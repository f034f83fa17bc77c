#include "QV/QVMirlD/QVPrimParams.h"
#include "QV/QVMirlD/tests/QVMirlDTestSupport.h"

#include <gtest/gtest.h>

#include <typeinfo>

using nQVMirlTest::cByteIStream;
using nQVMirlTest::cByteOStream;
using nQVMirlTest::tBytes;

namespace {

constexpr int32_t kFormat8000 = -32768;
constexpr int32_t kFormat8003 = -32765;
constexpr int32_t kFormat8009 = -32759;

// A stored record of the newest form: the version byte, then the sixteen
// operand bytes as they lie in memory (the words are little-endian).
tBytes StoredRecord(uint8_t version, const tBytes& operandBytes)
{
    tBytes bytes{version};
    bytes.insert(bytes.end(), operandBytes.begin(), operandBytes.end());
    bytes.resize(1 + kQVOperandBytes, 0);
    return bytes;
}

tBytes OperandBytes(const XPrimParam& record)
{
    tBytes bytes;
    for (int32_t index = 0; index < kQVOperandBytes; ++index) {
        bytes.push_back(record.GetByte(index));
    }
    return bytes;
}

// The record's dynamic class.
const std::type_info& ClassOf(const XPrimParam& record)
{
    return typeid(record);
}

tBytes Padded(tBytes bytes)
{
    bytes.resize(kQVOperandBytes, 0);
    return bytes;
}

} // namespace

TEST(OperandRecords, OlderVersionsAreBroughtUpToDateByTheirClass)
{
    struct {
        const char* what;
        int16_t opcode;
        tBytes stored;
        tBytes expected;
        uint8_t version;
    } const cases[] = {
        {"look-at halves the angle toward zero", 110, StoredRecord(0, {0, 0, 0, 0, 0xF9, 0xFF}),
         Padded({0, 0, 0, 0, 0xFD, 0xFD}), 1},
        {"look-at moves the old head flag", 110, StoredRecord(0, {0x08, 0, 0, 0, 7, 0}),
         Padded({0x08, 0, 0, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02}), 1},
        {"inventory flags move up, bit 3 set keeps b9", 51, StoredRecord(0, {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x33}),
         Padded({0xFB, 0, 0, 0, 0, 0, 0, 0, 0, 0x33}), 2},
        {"inventory without bit 3 gets b9 = 12", 51, StoredRecord(0, {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x33}),
         Padded({0x01, 0, 0, 0, 0, 0, 0, 0, 0, 12}), 2},
        {"inventory at version 1 runs only the second step", 51, StoredRecord(1, {0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0x33}),
         Padded({0x40, 0, 0, 0, 0, 0, 0, 0, 0, 12}), 2},
        {"relationship mode 2 takes the parameter second", 26,
         StoredRecord(0, {0x55, 2, 0x06, 7, 0x44, 0, 0x34, 0x12}),
         Padded({0x55, 0x06, 10, 0, 0, 25, 7, 0, 0x44, 0x34, 0x12}), 1},
        {"relationship mode 3 takes the parameter first", 26, StoredRecord(0, {0, 3, 0x01, 9}),
         Padded({0, 0x01, 25, 9, 0, 10, 0, 0, 0, 0, 0}), 1},
        {"relationship mode 0 with the alternate flag", 26, StoredRecord(0, {0, 0, 0x02}),
         Padded({0, 0x02, 18, 31, 0, 10}), 1},
        {"relationship mode 1 without it", 26, StoredRecord(0, {0, 1, 0x00}), Padded({0, 0x00, 10, 0, 0, 3, 11}), 1},
        {"relationship unknown mode clears the alternate flag", 26, StoredRecord(0, {0, 0xF9, 0x02}),
         Padded({0, 0xF8, 3, 11, 0, 10}), 1},
        {"material change clears bits 2 to 4 of b13", 109,
         StoredRecord(0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}),
         Padded({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE3}), 3},
        {"material change at version 3 is left alone", 109,
         StoredRecord(3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}),
         Padded({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}), 3},
        {"budget clears bit 3 of b4", 25, StoredRecord(0, {0, 0, 0, 0, 0xFF}), Padded({0, 0, 0, 0, 0xF7}), 1},
        {"action string moves b4 to w(14)", 50, StoredRecord(0, {0, 0, 0, 0xFF, 0x42}),
         Padded({0, 0, 0, 0xFE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x42, 0}), 2},
        {"action string at version 1 keeps b3", 50, StoredRecord(1, {0, 0, 0, 0xFF, 0x42}),
         Padded({0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x42, 0}), 2},
        {"dialog moves b2 to w(13)", 36, StoredRecord(0, {0, 0, 0x99}),
         Padded({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x99, 0}), 1},
        {"tree call keeps bit 0 of b12", 4096, StoredRecord(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xFE, 14}),
         Padded({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 14}), 1},
        {"set-to-next clears its old search fields", 31,
         StoredRecord(0, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         Padded({0, 0, 0, 0, 0, 0, 0, 0, 0xFC, 0, 0, 0, 0, 0xFF}), 1},
        {"overlay moves b12 to b11", 107, StoredRecord(0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}),
         Padded({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 0, 0}), 1},
        {"a plain record keeps its bytes and version", 60, StoredRecord(5, {1, 2, 3}), Padded({1, 2, 3}), 5},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const std::unique_ptr<XPrimParam> record = NewOperandRecord(testCase.opcode);
        cByteIStream in(testCase.stored);
        EXPECT_TRUE(record->Read(in, kFormat8009));
        EXPECT_EQ(in.Left(), 0u);
        EXPECT_EQ(OperandBytes(*record), testCase.expected);
        EXPECT_EQ(record->GetStoredVersion(), testCase.version);
    }
}

TEST(OperandRecords, OlderStoredFormsReadVersionZeroAndFewerWords)
{
    // Four words only: the rest are 0, and the conversion runs from version 0.
    const std::unique_ptr<XPrimParam> oldest = NewOperandRecord(109);
    cByteIStream fourWords({1, 0, 2, 0, 3, 0, 4, 0});
    EXPECT_TRUE(oldest->Read(fourWords, kFormat8000));
    EXPECT_EQ(OperandBytes(*oldest), Padded({1, 0, 2, 0, 3, 0, 4, 0}));
    EXPECT_EQ(oldest->GetStoredVersion(), 3);

    // Eight words without a version byte.
    const std::unique_ptr<XPrimParam> eightWords = NewOperandRecord(60);
    tBytes stored(16, 0xAB);
    cByteIStream in(stored);
    EXPECT_TRUE(eightWords->Read(in, kFormat8003));
    EXPECT_EQ(OperandBytes(*eightWords), stored);
    EXPECT_EQ(eightWords->GetStoredVersion(), 0);

    // A stream that ends early fails the read.
    const std::unique_ptr<XPrimParam> cut = NewOperandRecord(60);
    cByteIStream shortStream({0, 1, 0});
    EXPECT_FALSE(cut->Read(shortStream, kFormat8009));
}

TEST(OperandRecords, TheFactoryChoosesTheClassAndTheVersionWritten)
{
    struct {
        int16_t opcode;
        const std::type_info& type;
        uint8_t newVersion;
        uint8_t writtenVersion;
    } const cases[] = {
        {0, typeid(IdleParam), 0, 0},
        {4, typeid(UnusedParam), 0, 0},
        {25, typeid(BudgetParam), 0, 1},
        {26, typeid(NewRelationshipParam), 1, 1},
        {31, typeid(SetToNextParam), 1, 1},
        {51, typeid(ManageInventoryParam), 0, 2},
        {52, typeid(XPrimParam), 0, 0},
        {60, typeid(XPrimParam), 0, 0},
        {100, typeid(XPrimParam), 0, 0},
        {101, typeid(UnusedParam), 0, 0},
        {107, typeid(AnimateOverlayParam), 1, 1},
        {109, typeid(MaterialChangeParam), 3, 3},
        {110, typeid(LookAtParam), 1, 1},
        {126, typeid(RunScriptParam), 0, 0},
        {127, typeid(XPrimParam), 0, 0},
        {255, typeid(XPrimParam), 0, 0},
        {256, typeid(RunPrivateTreeParam), 0, 1},
        {300, typeid(RunPrivateTreeParam), 0, 1},
        {4096, typeid(RunPrivateTreeParam), 0, 1},
        {-3, typeid(XPrimParam), 0, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.opcode);
        const std::unique_ptr<XPrimParam> record = NewOperandRecord(testCase.opcode);
        EXPECT_EQ(ClassOf(*record), testCase.type);
        EXPECT_EQ(record->GetStoredVersion(), testCase.newVersion);
        EXPECT_EQ(OperandBytes(*record), tBytes(16, 0));
        record->SetWord(0, 0x1234);
        record->SetStoredVersion(7);
        cByteOStream out;
        EXPECT_TRUE(record->Write(out));
        tBytes expected{testCase.writtenVersion, 0x34, 0x12};
        expected.resize(17, 0);
        EXPECT_EQ(out.mBytes, expected);
    }
}

TEST(OperandRecords, WordsOutsideTheBlockAreIgnored)
{
    XPrimParam record;
    record.SetWord(8, 5);
    record.SetWord(-1, 5);
    EXPECT_EQ(record.GetWord(8), 0);
    EXPECT_EQ(record.GetWord(-1), 0);
    EXPECT_EQ(OperandBytes(record), tBytes(16, 0));
    record.SetWord(7, -2);
    EXPECT_EQ(record.GetWord(7), -2);
    EXPECT_EQ(record.GetByte(14), 0xFE);
}
