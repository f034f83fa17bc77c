#include "YXFrame/Persist/PackageCompression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

typedef std::vector<uint8_t> tBytes;

tBytes FromText(const std::string& text)
{
    return tBytes(text.begin(), text.end());
}

tBytes FromHex(const std::string& hex)
{
    tBytes bytes;
    std::string digits;
    for (const char character : hex) {
        if (character != ' ') {
            digits += character;
        }
    }
    for (size_t at = 0; at + 1 < digits.size(); at += 2) {
        bytes.push_back(uint8_t(std::stoul(digits.substr(at, 2), nullptr, 16)));
    }
    return bytes;
}

tBytes Compress(const tBytes& source, bool fastMode = false)
{
    cJBFastCompression3 codec;
    codec.SetFastMode(fastMode ? 1 : 0);
    tBytes block(codec.GetMaxCompressedSize(uint32_t(source.size())));
    uint32_t blockLength = 0;
    EXPECT_TRUE(codec.Compress(source.data(), uint32_t(source.size()), block.data(), blockLength));
    block.resize(blockLength);
    return block;
}

// Decodes with exactly the declared size as capacity.
bool Decompress(const tBytes& block, tBytes& output)
{
    cJBFastCompression3 codec;
    output.assign(codec.GetDecompressedSize(block.data()), 0);
    uint32_t outLength = 0xDEAD;
    const bool decoded = codec.Decompress(block.data(), uint32_t(block.size()), output.data(),
                                          uint32_t(output.size()), outLength);
    if (decoded) {
        EXPECT_EQ(outLength, output.size());
    } else {
        EXPECT_EQ(outLength, 0xDEADu);
    }
    return decoded;
}

// One command of a block's stream, as the tests inspect it.
struct sCommand {
    uint32_t mCommandBytes;
    uint32_t mLiterals;
    uint32_t mCopyLength;
    uint32_t mDistance;
};

// Splits a block's command stream into its commands.
std::vector<sCommand> Commands(const tBytes& block)
{
    std::vector<sCommand> commands;
    size_t at = 9;
    while (at < block.size()) {
        const uint8_t b0 = block[at];
        sCommand command = {1, 0, 0, 0};
        if (b0 < 0x80) {
            command = {2, uint32_t(b0 & 3), uint32_t(((b0 >> 2) & 7) + 3),
                       uint32_t(((b0 >> 5) & 3) * 256 + block[at + 1] + 1)};
        } else if (b0 < 0xC0) {
            command = {3, uint32_t(block[at + 1] >> 6), uint32_t((b0 & 0x3F) + 4),
                       uint32_t((block[at + 1] & 0x3F) * 256 + block[at + 2] + 1)};
        } else if (b0 < 0xE0) {
            command = {4, uint32_t(b0 & 3), uint32_t(((b0 >> 2) & 3) * 256 + block[at + 3] + 5),
                       uint32_t(((b0 >> 4) & 1) * 65536 + block[at + 1] * 256 + block[at + 2] + 1)};
        } else if (b0 < 0xFC) {
            command.mLiterals = ((b0 & 0x1F) + 1) * 4;
        } else {
            command.mLiterals = b0 & 3;
        }
        commands.push_back(command);
        at += command.mCommandBytes + command.mLiterals;
    }
    return commands;
}

// Pseudo-random bytes in which no 3-byte sequence occurs twice, so the only
// matches in a test source are the ones the test puts there.
tBytes UniqueTriples(size_t length, uint32_t seed)
{
    std::unordered_set<uint32_t> seen;
    tBytes bytes;
    uint32_t state = seed;
    while (bytes.size() < length) {
        state = state * 1664525u + 1013904223u;
        const uint8_t next = uint8_t(state >> 24);
        if (bytes.size() >= 2) {
            const uint32_t triple = (uint32_t(bytes[bytes.size() - 2]) << 16) |
                                    (uint32_t(bytes.back()) << 8) | next;
            if (!seen.insert(triple).second) {
                continue;
            }
        }
        bytes.push_back(next);
    }
    return bytes;
}

// A mix of what packages hold: text, runs, small integers, noise.
tBytes MixedData(size_t length, uint32_t seed)
{
    tBytes bytes;
    uint32_t state = seed;
    const std::string words[] = {"neighbour ", "kitchen ", "garden ", "wall ", "lot ", "family "};
    while (bytes.size() < length) {
        state = state * 1664525u + 1013904223u;
        switch ((state >> 28) & 3) {
        case 0:
            for (const char character : words[(state >> 8) % 6]) {
                bytes.push_back(uint8_t(character));
            }
            break;
        case 1:
            bytes.insert(bytes.end(), (state >> 8) % 300, uint8_t(state >> 16));
            break;
        case 2:
            for (uint32_t value = 0; value < 16; ++value) {
                bytes.push_back(uint8_t(value * ((state >> 8) & 7)));
            }
            break;
        default:
            for (int count = 0; count < 24; ++count) {
                state = state * 1664525u + 1013904223u;
                bytes.push_back(uint8_t(state >> 24));
            }
            break;
        }
    }
    bytes.resize(length);
    return bytes;
}

// A small generator for the output-identity inputs: xorshift32.
class cIdentityRandom {
public:
    explicit cIdentityRandom(uint32_t seed) : mState(seed * 2654435761u + 1) {}
    uint32_t Next()
    {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return mState;
    }
    uint32_t Below(uint32_t limit) { return Next() % limit; }

private:
    uint32_t mState;
};

// Sources whose blocks were recorded once and must never change: each family
// stresses another part of the match search (long chains, ties, every
// distance band, matches cut by the end of the source or by the longest
// copy).
tBytes IdentitySource(int family, uint32_t seed)
{
    cIdentityRandom random(seed + uint32_t(family) * 1000);
    tBytes bytes;
    switch (family) {
    case 0: { // noise of every small length, then longer
        const uint32_t length = seed < 64 ? seed : random.Below(6000);
        while (bytes.size() < length) {
            bytes.push_back(uint8_t(random.Next() >> 24));
        }
        break;
    }
    case 1: // text, runs, counting tables and noise
        return MixedData(random.Below(40000) + 1, seed);
    case 2: { // two to five distinct bytes: long chains full of ties
        const uint32_t alphabet = 2 + random.Below(4);
        const uint32_t length = random.Below(12000);
        while (bytes.size() < length) {
            bytes.push_back(uint8_t('a' + random.Below(alphabet)));
        }
        break;
    }
    case 3: { // runs of a few values, some longer than the longest copy
        const uint32_t length = random.Below(30000);
        while (bytes.size() < length) {
            const uint32_t run = random.Below(8) == 0 ? 900 + random.Below(1400) : 1 + random.Below(40);
            bytes.insert(bytes.end(), run, uint8_t(random.Below(3) * 0x7F));
        }
        break;
    }
    case 4: { // fixed-size records with a shared tag and changing fields
        const uint32_t count = random.Below(1500);
        for (uint32_t record = 0; record < count; ++record) {
            const uint32_t fields[] = {0x5A17C0DE, record & 0x3F, record * 40503u, 100 + random.Below(8)};
            for (const uint32_t field : fields) {
                for (int shift = 0; shift < 32; shift += 8) {
                    bytes.push_back(uint8_t(field >> shift));
                }
            }
        }
        break;
    }
    default: { // copies of earlier stretches from every distance band
        const tBytes unique = UniqueTriples(150000, seed);
        const uint32_t length = 20000 + random.Below(130000);
        bytes.assign(unique.begin(), unique.begin() + length);
        for (int copy = 0; copy < 12; ++copy) {
            const uint32_t bands[] = {1023, 1024, 1025, 16383, 16384, 16385, 131070, 131071, 131072};
            const uint32_t distance = random.Below(3) == 0 ? bands[random.Below(9)] : 1 + random.Below(140000);
            const uint32_t copyLength = 3 + random.Below(random.Below(2) ? 80 : 1100);
            if (distance > bytes.size()) {
                continue;
            }
            const size_t from = bytes.size() - distance;
            for (uint32_t at = 0; at < copyLength; ++at) {
                bytes.push_back(bytes[from + at]);
            }
            bytes.push_back(uint8_t(random.Next()));
        }
        break;
    }
    }
    return bytes;
}

// FNV-1a over the lengths and bytes of every block of a family.
uint64_t DigestBytes(uint64_t digest, const tBytes& bytes)
{
    const uint32_t length = uint32_t(bytes.size());
    for (int shift = 0; shift < 32; shift += 8) {
        digest = (digest ^ uint8_t(length >> shift)) * 0x100000001B3ull;
    }
    for (const uint8_t byte : bytes) {
        digest = (digest ^ byte) * 0x100000001B3ull;
    }
    return digest;
}

} // namespace

TEST(FastCompression, KnownSourcesGiveExactBlocks)
{
    tBytes distinct;
    for (int value = 0; value < 113; ++value) {
        distinct.push_back(uint8_t(value));
    }
    std::string distinctHex = "7C000000 10FB000071 FB";
    for (int value = 0; value < 112; ++value) {
        static const char kDigits[] = "0123456789ABCDEF";
        distinctHex += kDigits[value >> 4];
        distinctHex += kDigits[value & 15];
    }
    distinctHex += "FD70";

    const struct {
        tBytes mSource;
        std::string mBlock;
    } cases[] = {
        {FromText(""), "0A000000 10FB000000 FC"},
        {FromText("abc"), "0D000000 10FB000003 FF616263"},
        {FromText("abcabcabcabc"), "0F000000 10FB00000C 1B02616263 FC"},
        {tBytes(2000, 'X'), "13000000 10FB0007D0 CD0000FF58 CC0000C6 FC"},
        {distinct, distinctHex},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mSource.size());
        const tBytes block = Compress(testCase.mSource);
        EXPECT_EQ(block, FromHex(testCase.mBlock));
        tBytes decoded;
        ASSERT_TRUE(Decompress(block, decoded));
        EXPECT_EQ(decoded, testCase.mSource);
    }
}

TEST(FastCompression, BlocksMatchTheRecordedOutputByteForByte)
{
    // Packages written by one build are compared byte for byte by another,
    // so a faster search must still pick exactly the same commands. The
    // digests were taken from the encoder's output and must never change.
    const struct {
        int mFamily;
        uint32_t mSources;
        uint64_t mNormalDigest;
        uint64_t mFastDigest;
    } families[] = {
        {0, 100, 0xC5F11AFF1B288C87ull, 0xC5F11AFF1B288C87ull},
        {1, 60, 0x6FB9BE6D45BA97C5ull, 0x9ACC749FE185F944ull},
        {2, 60, 0x1566139496CE6EAEull, 0xFE6AFF5355EFC16Bull},
        {3, 40, 0x91F7D8C5915F0895ull, 0x17F77A9CA95B2F7Aull},
        {4, 40, 0x40A752E2488007B3ull, 0x80395DB51786D920ull},
        {5, 12, 0x6A248B5204483E27ull, 0x4EF5D17502A49419ull},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family.mFamily);
        uint64_t normalDigest = 0xCBF29CE484222325ull;
        uint64_t fastDigest = 0xCBF29CE484222325ull;
        for (uint32_t seed = 0; seed < family.mSources; ++seed) {
            const tBytes source = IdentitySource(family.mFamily, seed);
            const tBytes normal = Compress(source, false);
            const tBytes fast = Compress(source, true);
            normalDigest = DigestBytes(normalDigest, normal);
            fastDigest = DigestBytes(fastDigest, fast);
            tBytes decoded;
            ASSERT_TRUE(Decompress(normal, decoded));
            ASSERT_EQ(decoded, source) << "seed " << seed;
            ASSERT_TRUE(Decompress(fast, decoded));
            ASSERT_EQ(decoded, source) << "seed " << seed;
        }
        EXPECT_EQ(normalDigest, family.mNormalDigest) << std::hex << "0x" << normalDigest;
        EXPECT_EQ(fastDigest, family.mFastDigest) << std::hex << "0x" << fastDigest;
    }
}

TEST(FastCompression, CommandFormFollowsDistanceAndLengthCosts)
{
    const tBytes unique = UniqueTriples(140000, 7);
    // Each source is a prefix of unique bytes followed by a copy of length
    // bytes from distance back; the copy ends the source, so it cannot run
    // longer.
    const struct {
        uint32_t mDistance;
        uint32_t mLength;
        uint32_t mExpectedCommandBytes; // 0: the copy is not worth taking
    } cases[] = {
        {1024, 10, 2},     {1025, 10, 3},     {1024, 11, 3},   {1025, 3, 0},
        {16384, 67, 3},    {16385, 4, 0},     {16385, 5, 4},   {16384, 68, 4},
        {131071, 5, 4},    {131072, 1028, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mDistance);
        SCOPED_TRACE(testCase.mLength);
        const uint32_t prefixLength = testCase.mDistance + 100;
        tBytes source(unique.begin(), unique.begin() + prefixLength);
        const uint32_t copyStart = prefixLength - testCase.mDistance;
        // A vector may not insert a range of its own elements.
        const tBytes repeated(source.begin() + copyStart, source.begin() + copyStart + testCase.mLength);
        source.insert(source.end(), repeated.begin(), repeated.end());

        const tBytes block = Compress(source);
        std::vector<sCommand> copies;
        for (const sCommand& command : Commands(block)) {
            if (command.mCopyLength > 0) {
                copies.push_back(command);
            }
        }
        if (testCase.mExpectedCommandBytes == 0) {
            EXPECT_TRUE(copies.empty());
        } else {
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(copies[0].mCommandBytes, testCase.mExpectedCommandBytes);
            EXPECT_EQ(copies[0].mCopyLength, testCase.mLength);
            EXPECT_EQ(copies[0].mDistance, testCase.mDistance);
        }
        tBytes decoded;
        ASSERT_TRUE(Decompress(block, decoded));
        EXPECT_EQ(decoded, source);
    }
}

TEST(FastCompression, EqualCandidatesKeepTheNearerOne)
{
    const tBytes block = Compress(FromText("abcXabcYabc"));
    const std::vector<sCommand> commands = Commands(block);
    ASSERT_GE(commands.size(), 2u);
    // The last "abc" matches at 4 and at 8 bytes back, at the same cost;
    // the nearer one is kept.
    const sCommand& last = commands[commands.size() - 2];
    EXPECT_EQ(last.mCopyLength, 3u);
    EXPECT_EQ(last.mDistance, 4u);
}

TEST(FastCompression, MixedDataRoundTripsInBothModes)
{
    const tBytes sources[] = {
        MixedData(300000, 1),
        UniqueTriples(5000, 3),
        tBytes(200000, 0),
        MixedData(1, 2),
        MixedData(2, 2),
    };
    for (const tBytes& source : sources) {
        for (const bool fastMode : {false, true}) {
            SCOPED_TRACE(source.size());
            SCOPED_TRACE(fastMode);
            const tBytes block = Compress(source, fastMode);
            cJBFastCompression3 codec;
            EXPECT_LE(block.size(), codec.GetMaxCompressedSize(uint32_t(source.size())));
            EXPECT_EQ(codec.GetCompressedSize(block.data()), block.size());
            EXPECT_TRUE(codec.IsValidCompressedData(block.data(), uint32_t(block.size())));
            tBytes decoded;
            ASSERT_TRUE(Decompress(block, decoded));
            EXPECT_EQ(decoded, source);
        }
    }
}

TEST(FastCompression, FastModeSkipsPositionsInsideMatches)
{
    // "cdQ" first occurs inside the copy of "abcd" (straddling its end);
    // only the normal mode has entered that position in its chains.
    const tBytes source = FromText("abcdabcdQzzcdQ");
    const tBytes normal = Compress(source, false);
    const tBytes fast = Compress(source, true);
    EXPECT_LT(normal.size(), fast.size());
    tBytes decoded;
    ASSERT_TRUE(Decompress(fast, decoded));
    EXPECT_EQ(decoded, source);
}

TEST(FastCompression, OverlappingCopiesRepeatTheirBytesAndWriteNothingPastTheEnd)
{
    // 16 literal bytes, one copy of every short distance and length, the end
    // command: the output must be what a byte-by-byte copy gives, and a
    // larger destination must keep its bytes past the declared size.
    for (uint32_t distance = 1; distance <= 16; ++distance) {
        for (uint32_t length = 3; length <= 40; ++length) {
            SCOPED_TRACE(distance);
            SCOPED_TRACE(length);
            tBytes expected;
            for (uint8_t value = 0; value < 16; ++value) {
                expected.push_back(uint8_t(0xA0 + value));
            }
            tBytes stream = {0xE3};
            stream.insert(stream.end(), expected.begin(), expected.end());
            const uint32_t offset = distance - 1;
            if (length <= 10) {
                stream.push_back(uint8_t(((offset >> 8) << 5) | ((length - 3) << 2)));
                stream.push_back(uint8_t(offset));
            } else {
                stream.insert(stream.end(), {uint8_t(0xC0 | (((length - 5) >> 8) << 2)), uint8_t(offset >> 8),
                                             uint8_t(offset), uint8_t(length - 5)});
            }
            stream.push_back(0xFC);
            for (uint32_t at = 0; at < length; ++at) {
                expected.push_back(expected[expected.size() - distance]);
            }

            const uint32_t blockLength = uint32_t(9 + stream.size());
            tBytes block = {uint8_t(blockLength), 0, 0, 0, 0x10, 0xFB, 0, 0, uint8_t(expected.size())};
            block.insert(block.end(), stream.begin(), stream.end());
            cJBFastCompression3 codec;
            tBytes output(expected.size() + 16, 0x55);
            uint32_t outLength = 0;
            ASSERT_TRUE(codec.Decompress(block.data(), blockLength, output.data(), uint32_t(output.size()),
                                         outLength));
            ASSERT_EQ(outLength, expected.size());
            EXPECT_EQ(tBytes(output.begin(), output.begin() + outLength), expected);
            EXPECT_EQ(tBytes(output.begin() + outLength, output.end()), tBytes(16, 0x55));
        }
    }
}

TEST(FastCompression, SourceTooLargeForTheHeaderIsRefused)
{
    // A 24-bit size field cannot describe it: the block would never decode.
    cJBFastCompression3 codec;
    const tBytes source(cJBFastCompression3::kMaxSourceLength + 1, 0);
    tBytes block(16);
    uint32_t blockLength = 99;
    EXPECT_FALSE(codec.Compress(source.data(), uint32_t(source.size()), block.data(), blockLength));
    EXPECT_EQ(blockLength, 0u);
}

TEST(FastCompression, DecodingFailsOnDamagedOrShortBlocks)
{
    const tBytes good = Compress(FromText("abcabcabcabc")); // 0F000000 10FB00000C 1B02616263 FC
    const struct {
        const char* mName;
        tBytes mBlock;
    } cases[] = {
        // The stream ends before its end command.
        {"truncated stream", tBytes(good.begin(), good.end() - 1)},
        // Literal bytes of the copy command run past the block.
        {"literals past the end", tBytes(good.begin(), good.begin() + 12)},
        // A copy from 4 bytes back when only 3 have been written.
        {"distance before the start", FromHex("0F000000 10FB00000C 1B03616263 FC")},
        // The stream produces 12 bytes but the header declares 13.
        {"stream shorter than declared", FromHex("0F000000 10FB00000D 1B02616263 FC")},
        // The stream produces 12 bytes but the header declares 11.
        {"stream longer than declared", FromHex("0F000000 10FB00000B 1B02616263 FC")},
        {"header cut short", FromHex("0A000000 10FB00")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mName);
        cJBFastCompression3 codec;
        tBytes output(64, 0);
        uint32_t outLength = 0xDEAD;
        EXPECT_FALSE(codec.Decompress(testCase.mBlock.data(), uint32_t(testCase.mBlock.size()), output.data(),
                                      uint32_t(output.size()), outLength));
        EXPECT_EQ(outLength, 0xDEADu);
    }
}

TEST(FastCompression, DestinationOneByteShortFails)
{
    const tBytes source = MixedData(5000, 9);
    const tBytes block = Compress(source);
    cJBFastCompression3 codec;
    tBytes output(source.size() - 1);
    uint32_t outLength = 7;
    EXPECT_FALSE(
        codec.Decompress(block.data(), uint32_t(block.size()), output.data(), uint32_t(output.size()), outLength));
    EXPECT_EQ(outLength, 7u);

    // A larger destination is fine; the declared size is what comes back.
    output.assign(source.size() + 10, 0);
    ASSERT_TRUE(
        codec.Decompress(block.data(), uint32_t(block.size()), output.data(), uint32_t(output.size()), outLength));
    EXPECT_EQ(outLength, source.size());
}

TEST(FastCompression, HeaderWithCompressedSizeFieldDecodesTheSame)
{
    const tBytes plain = Compress(FromText("abcabcabcabc"));
    // 0x11FB: a 3-byte compressed size follows the signature and is skipped.
    tBytes extended(plain.begin(), plain.begin() + 6);
    extended.insert(extended.end(), {0x00, 0x00, 0x12});
    extended.insert(extended.end(), plain.begin() + 6, plain.end());
    extended[0] = uint8_t(extended.size());
    extended[4] = 0x11;

    cJBFastCompression3 codec;
    EXPECT_TRUE(codec.IsValidCompressedData(extended.data(), uint32_t(extended.size())));
    EXPECT_EQ(codec.GetDecompressedSize(extended.data()), 12u);
    tBytes decoded;
    ASSERT_TRUE(Decompress(extended, decoded));
    EXPECT_EQ(decoded, FromText("abcabcabcabc"));
}

TEST(FastCompression, ValidityGateRejectsUntrustedBlocks)
{
    const struct {
        const char* mName;
        tBytes mBlock;
        bool mValid;
    } cases[] = {
        {"six bytes", FromHex("06000000 10FB"), false},
        {"signature 0x12FB", FromHex("0A000000 12FB000000 FC"), false},
        {"length prefix 0x1000001", FromHex("01000001 10FB000000 FC"), false},
        {"length prefix 0x1000000", FromHex("00000001 10FB000000 FC"), true},
        {"0x11FB header cut short", FromHex("0A000000 11FB000000 FC"), false},
        {"0x10FB header cut short", FromHex("0A000000 10FB0000"), false},
        {"empty source block", FromHex("0A000000 10FB000000 FC"), true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.mName);
        cJBFastCompression3 codec;
        EXPECT_EQ(codec.IsValidCompressedData(testCase.mBlock.data(), uint32_t(testCase.mBlock.size())),
                  testCase.mValid);
    }
}

TEST(FastCompression, SizesAndVersion)
{
    cJBFastCompression3 codec;
    EXPECT_EQ(codec.GetMaxCompressedSize(0), 1024u);
    EXPECT_EQ(codec.GetMaxCompressedSize(1000), 2524u);
    const tBytes block = FromHex("0F000000 10FB00000C 1B02616263 FC");
    EXPECT_EQ(codec.GetCompressedSize(block.data()), 15u);
    EXPECT_EQ(codec.GetDecompressedSize(block.data()), 12u);
    cJBString version;
    codec.GetVersion(version);
    EXPECT_STREQ(version.ToChar(), "0.90");
}

TEST(FastCompression, AnswersItsInterfacesAndCountsReferences)
{
    cJBFastCompression3* const codec = new cJBFastCompression3;
    void* out = nullptr;
    ASSERT_TRUE(codec->QueryInterface(kIID_cIYXCompressor, &out));
    cIYXCompressor* const compressor = static_cast<cIYXCompressor*>(out);
    EXPECT_EQ(compressor, codec);
    ASSERT_TRUE(compressor->QueryInterface(kIID_cIYXUnknown, &out));
    EXPECT_EQ(compressor->Release(), 1u);

    void* untouched = &out;
    EXPECT_FALSE(compressor->QueryInterface(kIID_cIYXString, &untouched));
    EXPECT_EQ(untouched, &out);
    // The last reference destroys the object (ASan reports a leak otherwise).
    EXPECT_EQ(compressor->Release(), 0u);
}
