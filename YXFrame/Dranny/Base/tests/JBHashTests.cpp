#include "YXFrame/Dranny/Base/JBHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>

namespace {

struct tHashCase {
    const char* text;
    uint32_t multiplicative;
    uint32_t crc24;
    uint32_t crc32;
};

} // namespace

TEST(JBHash, KnownValuesOfTheThreeStringHashes)
{
    const tHashCase cases[] = {
        {"", 0, 0xB704CE, 0xFFFFFFFF},
        {"abc", 0x0001A9A6, 0xBA1C7B, 0x9B73448C},
        // The published check values of CRC-24/OpenPGP and CRC-32/MPEG-2.
        {"123456789", 0x43B130DD, 0x21CF02, 0x0376E6E7},
    };
    for (const tHashCase& hashCase : cases) {
        SCOPED_TRACE(hashCase.text);
        EXPECT_EQ(JBHashString(hashCase.text), hashCase.multiplicative);
        EXPECT_EQ(JBHashStringCRC24(hashCase.text, false), hashCase.crc24);
        EXPECT_EQ(JBHashStringCRC32(hashCase.text, false), hashCase.crc32);
    }
}

TEST(JBHash, LowerCasingMakesUpperCaseHashLikeLowerCase)
{
    EXPECT_EQ(JBHashStringCRC24("ABC", true), 0xBA1C7Bu);
    EXPECT_EQ(JBHashStringCRC32("ABC", true), 0x9B73448Cu);
    EXPECT_EQ(JBHashStringCRC24("ABC", false), 0xF13723u);
    EXPECT_EQ(JBHashStringCRC32("ABC", false), 0x18E654AAu);
}

TEST(JBHash, HighBytesCountAsNegativeAndAreNotLowerCased)
{
    // 0xE9 adds 0xE9 - 256 = -23.
    EXPECT_EQ(JBHashString("\xE9"), static_cast<uint32_t>(-23));
    EXPECT_EQ(JBHashString("a\xE9"), 97u * 33u - 23u);
    EXPECT_EQ(JBHashStringCRC32("\xC9", true), JBHashStringCRC32("\xC9", false));
    EXPECT_EQ(JBHashStringCRC24("\xC9", true), JBHashStringCRC24("\xC9", false));
}

TEST(JBHash, ByteCRCCoversEmbeddedNulBytes)
{
    EXPECT_EQ(JBHashBytesCRC32("", 0), 0xFFFFFFFFu);
    EXPECT_EQ(JBHashBytesCRC32("123456789", 9), 0x0376E6E7u);
    // A NUL byte changes the CRC where the string form would stop.
    EXPECT_NE(JBHashBytesCRC32("ab\0c", 4), JBHashStringCRC32("ab", false));
    EXPECT_NE(JBHashBytesCRC32("ab\0c", 4), JBHashBytesCRC32("abc", 3));
}

TEST(JBHash, StringHashFunctorBucketsByTheMultiplicativeHash)
{
    const cJBString key("abc");
    EXPECT_EQ(cJBStringHash()(key), 0x0001A9A6u);
    EXPECT_EQ(cJBStringHash()(static_cast<const cIYXString&>(key)), 0x0001A9A6u);
    std::unordered_map<cJBString, int, cJBStringHash> table;
    table[cJBString("Bone")] = 3;
    EXPECT_EQ(table.at(cJBString("Bone")), 3);
}
