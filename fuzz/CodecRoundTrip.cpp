// Compression then decompression: every source up to the codec's limit
// comes back byte for byte, in both modes, from a block that passes the gate
// for untrusted blocks and states its own lengths.

#include "YXFrame/Persist/PackageCompression.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <vector>

using nFuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::cInputReader input(data, size);
    const uint8_t fastMode = input.TakeByte() & nFuzz::kFastMode;
    const nFuzz::tBytes source = input.TakeRest();
    if (source.size() > cJBFastCompression3::kMaxSourceLength) {
        return 0;
    }
    const uint32_t sourceLength = uint32_t(source.size());

    cJBFastCompression3 codec;
    codec.SetFastMode(fastMode);
    const uint32_t room = codec.GetMaxCompressedSize(sourceLength);
    std::vector<uint8_t> block(room);
    uint32_t blockLength = 0;
    Require(codec.Compress(source.data(), sourceLength, block.data(), blockLength), "a source compresses");
    Require(blockLength <= room, "a block stays within the room promised for it");
    Require(codec.IsValidCompressedData(block.data(), blockLength), "a block passes the gate");
    Require(codec.GetCompressedSize(block.data()) == blockLength, "a block states its own length");
    Require(codec.GetDecompressedSize(block.data()) == sourceLength, "a block states its source's length");

    std::vector<uint8_t> output(sourceLength);
    uint32_t produced = 0;
    Require(codec.Decompress(block.data(), blockLength, output.data(), sourceLength, produced) &&
                produced == sourceLength && output == source,
            "a block decodes to its source");
    return 0;
}
