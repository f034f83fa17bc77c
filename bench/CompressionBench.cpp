// Speed and ratio of the package codec on a few MB of mixed data, in its
// normal and fast modes, with zlib's fastest level measured on the same data
// in the same run for scale.

#include "YXFrame/Persist/PackageCompression.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> tBytes;

constexpr size_t kSourceSize = 4 * 1024 * 1024;

// What packages hold, interleaved: text, tables of small records, pixel rows
// with gradients, runs of one byte, and noise that does not compress.
const tBytes& MixedSource()
{
    static const tBytes source = [] {
        tBytes bytes;
        bytes.reserve(kSourceSize);
        uint32_t state = 12345;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state;
        };
        const char* const words[] = {"the ",     "family ",  "moves ",   "into ",    "a ",
                                     "house ",   "near ",    "park ",    "kitchen ", "garden ",
                                     "friend ",  "visits ",  "cooking ", "dinner ",  "happy "};
        uint32_t recordId = 0;
        while (bytes.size() < kSourceSize) {
            switch (next() >> 29) {
            case 0:
            case 1:
                for (int count = 0; count < 40; ++count) {
                    for (const char* at = words[next() % 15]; *at; ++at) {
                        bytes.push_back(uint8_t(*at));
                    }
                }
                break;
            case 2:
            case 3:
                for (int count = 0; count < 32; ++count, ++recordId) {
                    const uint32_t fields[] = {0x856DDBAC, 0x7F000000u | (recordId & 0xFF), recordId * 0x9E37u,
                                               recordId * 96, 200 + (next() & 0xFF)};
                    for (const uint32_t field : fields) {
                        for (int shift = 0; shift < 32; shift += 8) {
                            bytes.push_back(uint8_t(field >> shift));
                        }
                    }
                }
                break;
            case 4:
            case 5: {
                const uint32_t base = next();
                for (int pixel = 0; pixel < 512; ++pixel) {
                    bytes.push_back(uint8_t((base >> 0) + pixel / 4));
                    bytes.push_back(uint8_t((base >> 8) + pixel / 8));
                    bytes.push_back(uint8_t((base >> 16) + (next() & 3)));
                    bytes.push_back(0xFF);
                }
                break;
            }
            case 6:
                bytes.insert(bytes.end(), 64 + next() % 2000, uint8_t(next()));
                break;
            default:
                for (int count = 0; count < 1024; ++count) {
                    bytes.push_back(uint8_t(next() >> 24));
                }
                break;
            }
        }
        bytes.resize(kSourceSize);
        return bytes;
    }();
    return source;
}

tBytes CompressWithCodec(const tBytes& source, bool fastMode)
{
    cJBFastCompression3 codec;
    codec.SetFastMode(fastMode ? 1 : 0);
    tBytes block(codec.GetMaxCompressedSize(uint32_t(source.size())));
    uint32_t blockLength = 0;
    if (!codec.Compress(source.data(), uint32_t(source.size()), block.data(), blockLength)) {
        return tBytes();
    }
    block.resize(blockLength);
    return block;
}

tBytes CompressWithZlib(const tBytes& source)
{
    uLongf packedLength = compressBound(uLong(source.size()));
    tBytes packed(packedLength);
    if (compress2(packed.data(), &packedLength, source.data(), uLong(source.size()), 1) != Z_OK) {
        return tBytes();
    }
    packed.resize(packedLength);
    return packed;
}

void SetRatio(benchmark::State& state, size_t packedSize)
{
    state.counters["ratio"] = double(packedSize) / double(MixedSource().size());
}

void PackageCodecCompress(benchmark::State& state)
{
    const tBytes& source = MixedSource();
    const bool fastMode = state.range(0) != 0;
    size_t packedSize = 0;
    for (auto _ : state) {
        const tBytes block = CompressWithCodec(source, fastMode);
        packedSize = block.size();
        benchmark::DoNotOptimize(block.data());
    }
    if (packedSize == 0) {
        state.SkipWithError("compression failed");
        return;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
    SetRatio(state, packedSize);
}
BENCHMARK(PackageCodecCompress)->Arg(0)->Arg(1)->ArgName("fast")->Unit(benchmark::kMillisecond);

void PackageCodecDecompress(benchmark::State& state)
{
    const tBytes& source = MixedSource();
    const tBytes block = CompressWithCodec(source, state.range(0) != 0);
    tBytes output(source.size());
    cJBFastCompression3 codec;
    for (auto _ : state) {
        uint32_t outLength = 0;
        if (!codec.Decompress(block.data(), uint32_t(block.size()), output.data(), uint32_t(output.size()),
                              outLength)) {
            state.SkipWithError("decompression failed");
            return;
        }
        benchmark::DoNotOptimize(output.data());
    }
    if (output != source) {
        state.SkipWithError("decompressed bytes differ");
        return;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
    SetRatio(state, block.size());
}
BENCHMARK(PackageCodecDecompress)->Arg(0)->Arg(1)->ArgName("fast")->Unit(benchmark::kMillisecond);

void ZlibLevel1Compress(benchmark::State& state)
{
    const tBytes& source = MixedSource();
    size_t packedSize = 0;
    for (auto _ : state) {
        const tBytes packed = CompressWithZlib(source);
        packedSize = packed.size();
        benchmark::DoNotOptimize(packed.data());
    }
    if (packedSize == 0) {
        state.SkipWithError("compression failed");
        return;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
    SetRatio(state, packedSize);
}
BENCHMARK(ZlibLevel1Compress)->Unit(benchmark::kMillisecond);

void ZlibLevel1Decompress(benchmark::State& state)
{
    const tBytes& source = MixedSource();
    const tBytes packed = CompressWithZlib(source);
    tBytes output(source.size());
    for (auto _ : state) {
        uLongf outLength = uLongf(output.size());
        if (uncompress(output.data(), &outLength, packed.data(), uLong(packed.size())) != Z_OK) {
            state.SkipWithError("decompression failed");
            return;
        }
        benchmark::DoNotOptimize(output.data());
    }
    if (output != source) {
        state.SkipWithError("decompressed bytes differ");
        return;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
    SetRatio(state, packed.size());
}
BENCHMARK(ZlibLevel1Decompress)->Unit(benchmark::kMillisecond);

} // namespace
