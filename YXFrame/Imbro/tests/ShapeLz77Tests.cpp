#include "YXFrame/Imbro/ShapeLz77.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

typedef std::vector<uint8_t> tBytes;

tBytes Compress(const tBytes& input)
{
    tBytes output(lz77_bound(input.size()));
    output.resize(lz77_compress(output.data(), input.data(), input.size()));
    return output;
}

tBytes Decompress(const tBytes& stream, size_t capacity, int64_t* result)
{
    tBytes output(capacity);
    *result = lz77_decompress(output.data(), output.size(), stream.data(), stream.size());
    return output;
}

TEST(ShapeLz77, CompressesToTheExactStream)
{
    const struct {
        tBytes input;
        tBytes stream;
    } cases[] = {
        {tBytes(10, 0x58),
         {0x10, 0xFB, 0x00, 0x00, 0x0A, 0x09, 0x00, 0x58, 0xE0, 0x58, 0x58, 0x58, 0x58, 0xFC}},
        {{'a', 'b', 'c'}, {0x10, 0xFB, 0x00, 0x00, 0x03, 0xFF, 0x61, 0x62, 0x63}},
        {{}, {0x10, 0xFB, 0x00, 0x00, 0x00, 0xFC}},
        {{7}, {0x10, 0xFB, 0x00, 0x00, 0x01, 0xFD, 7}},
    };
    for (const auto& c : cases) {
        const tBytes stream = Compress(c.input);
        EXPECT_EQ(stream, c.stream);
        int64_t result = 0;
        const tBytes back = Decompress(stream, c.input.size(), &result);
        EXPECT_EQ(result, int64_t(c.input.size()));
        EXPECT_EQ(back, c.input);
    }
}

TEST(ShapeLz77, RoundTripsDataWithNearAndFarRepeats)
{
    std::mt19937 random(7);
    tBytes input;
    // Random noise, a copy of it far back (beyond 16,384 and 65,536 bytes),
    // long runs and short repeats.
    tBytes noise(20000);
    for (uint8_t& byte : noise) {
        byte = uint8_t(random());
    }
    input.insert(input.end(), noise.begin(), noise.end());
    input.insert(input.end(), 3000, 0x11);
    input.insert(input.end(), 50000, 0);
    input.insert(input.end(), noise.begin(), noise.end());
    for (int i = 0; i < 5000; ++i) {
        input.push_back(uint8_t(i % 7));
    }
    const tBytes stream = Compress(input);
    EXPECT_LT(stream.size(), input.size() / 2);
    EXPECT_LE(stream.size(), lz77_bound(input.size()));
    int64_t result = 0;
    size_t consumed = 0;
    tBytes back(input.size());
    result = lz77_decompress(back.data(), back.size(), stream.data(), stream.size(), &consumed);
    EXPECT_EQ(result, int64_t(input.size()));
    EXPECT_EQ(consumed, stream.size());
    EXPECT_EQ(back, input);

    // Incompressible input stays within the bound.
    const tBytes noiseStream = Compress(noise);
    EXPECT_LE(noiseStream.size(), lz77_bound(noise.size()));
    tBytes noiseBack(noise.size());
    EXPECT_EQ(lz77_decompress(noiseBack.data(), noiseBack.size(), noiseStream.data(), noiseStream.size()),
              int64_t(noise.size()));
    EXPECT_EQ(noiseBack, noise);
}

TEST(ShapeLz77, DecodesEveryCommandForm)
{
    // The 4-byte command DC 11 6F FF: no literals, length 1,028 at distance
    // 70,000 (bit 16 of the distance from bit 4 of the first byte).
    tBytes prefix(70000);
    for (size_t i = 0; i < prefix.size(); ++i) {
        prefix[i] = uint8_t(i * 31 + (i >> 8));
    }
    tBytes stream = {0x10, 0xFB, 0x01, 0x15, 0x74}; // 70,000 + 1,028 = 71,028
    for (size_t at = 0; at < prefix.size(); at += 112) {
        const size_t run = std::min<size_t>(112, prefix.size() - at);
        stream.push_back(uint8_t(0xE0 + run / 4 - 1));
        stream.insert(stream.end(), prefix.begin() + long(at), prefix.begin() + long(at + run));
    }
    stream.insert(stream.end(), {0xDC, 0x11, 0x6F, 0xFF, 0xFC});
    int64_t result = 0;
    const tBytes out = Decompress(stream, 71028, &result);
    ASSERT_EQ(result, 71028);
    EXPECT_TRUE(std::equal(out.begin() + 70000, out.end(), prefix.begin()));

    // A 0x11FB stream skips its 3-byte compressed size; a 3-byte command
    // carries two literals and a match of 4 at distance 2.
    const tBytes withSize = {0x11, 0xFB, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x06,
                             0x80, 0x80, 0x01, 'x', 'y', 0xFC};
    const tBytes expected = {'x', 'y', 'x', 'y', 'x', 'y'};
    EXPECT_EQ(Decompress(withSize, 6, &result), expected);
    EXPECT_EQ(result, 6);
}

TEST(ShapeLz77, RefusesStreamsThatLeaveTheirBounds)
{
    const struct {
        const char* what;
        tBytes stream;
        size_t capacity;
    } cases[] = {
        {"output passes the room", {0x10, 0xFB, 0x00, 0x00, 0x0A, 0x09, 0x00, 0x58, 0xE0, 0x58, 0x58, 0x58, 0x58, 0xFC},
         9},
        {"a back-reference before the start", {0x10, 0xFB, 0x00, 0x00, 0x05, 0x09, 0x05, 0x58, 0xFC}, 64},
        {"no end command", {0x10, 0xFB, 0x00, 0x00, 0x04, 0xE0, 0x58, 0x58, 0x58, 0x58}, 64},
        {"literals past the end", {0x10, 0xFB, 0x00, 0x00, 0x04, 0xE0, 0x58, 0x58}, 64},
        {"a command cut short", {0x10, 0xFB, 0x00, 0x00, 0x04, 0xC0, 0x00}, 64},
        {"a header cut short", {0x90, 0xFB, 0x00, 0x00}, 64},
        {"not a stream", {0x12, 0xFB, 0x00, 0x00, 0x00, 0xFC}, 64},
    };
    for (const auto& c : cases) {
        int64_t result = 0;
        Decompress(c.stream, c.capacity, &result);
        EXPECT_EQ(result, -1) << c.what;
    }
}

TEST(ShapeLz77, RecognisesItsFourIds)
{
    const struct {
        uint8_t bytes[2];
        bool stream;
    } cases[] = {{{0x10, 0xFB}, true}, {{0x11, 0xFB}, true},  {{0x90, 0xFB}, true},
                 {{0x91, 0xFB}, true}, {{0x18, 0xFB}, false}, {{0x10, 0xFC}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(lz77_is_stream(c.bytes), c.stream) << int(c.bytes[0]);
    }
}

} // namespace
