// The compression codec's decoder over any block: the gate for untrusted
// blocks and the decoder must never read or write outside the buffers they
// are given, and a block that decodes yields exactly the size it declares.

#include "YXFrame/Persist/PackageCompression.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <vector>

using nFuzz::Require;

namespace {

constexpr uint32_t kLargestRecompressed = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > cJBFastCompression3::kMaxValidSize) {
        return 0;
    }
    const uint32_t length = uint32_t(size);
    cJBFastCompression3 codec;
    const bool valid = codec.IsValidCompressedData(data, length);
    // The decoder guards itself too: callers that skip the gate get a
    // refusal, not a fault.
    const uint32_t declared = valid ? codec.GetDecompressedSize(data) : 4096;

    std::vector<uint8_t> output(declared);
    uint32_t produced = 0;
    const bool decoded = codec.Decompress(data, length, output.data(), declared, produced);
    if (!decoded) {
        return 0;
    }
    Require(valid || produced <= declared, "a decoded block fits the buffer it was given");
    if (!valid) {
        return 0;
    }
    Require(produced == declared, "a decoded block yields the size its header declares");

    // One byte less room than the block declares is never enough.
    if (declared > 0) {
        std::vector<uint8_t> shortOutput(declared - 1);
        uint32_t shortProduced = 0;
        Require(!codec.Decompress(data, length, shortOutput.data(), declared - 1, shortProduced),
                "a block does not decode into less room than it declares");
    }

    // What was decoded compresses and decodes back to the same bytes (only
    // for outputs small enough to keep the run fast).
    if (produced > kLargestRecompressed) {
        return 0;
    }
    std::vector<uint8_t> block(codec.GetMaxCompressedSize(produced));
    uint32_t blockLength = 0;
    Require(codec.Compress(output.data(), produced, block.data(), blockLength), "decoded bytes compress");
    std::vector<uint8_t> again(produced);
    uint32_t againLength = 0;
    Require(codec.Decompress(block.data(), blockLength, again.data(), produced, againLength) &&
                againLength == produced && again == output,
            "decoded bytes survive a second compression");
    return 0;
}
