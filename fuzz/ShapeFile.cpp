// Shape files and their payload streams from any bytes: a whole file is
// opened and every entry's bitmap decoded; a bare LZ77, block or DCT stream
// is decoded into a buffer of a bounded size.

#include "YXFrame/Dranny/Base/JBFile.h"
#include "YXFrame/Imbro/ShapeBlocks.h"
#include "YXFrame/Imbro/ShapeDct.h"
#include "YXFrame/Imbro/ShapeFile.h"
#include "YXFrame/Imbro/ShapeLz77.h"
#include "YXFrame/Imbro/ShapePixels.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using nFuzz::Require;

namespace {

// Enough for any image a seed holds; larger images are described but not
// decoded, so a header claiming a huge image costs the fuzzer no memory.
constexpr uint64_t kLargestBuffer = 16u << 20;

void ReadWholeFile(const uint8_t* data, size_t size)
{
    const std::string path = nFuzz::ScratchFolder() + "/input.shape";
    Require(nFuzz::WriteWholeFile(path, data, size), "the input can be written to a file");
    cJBFile input(path.c_str());
    Require(input.Open(cIYXFile::kAccessRead, cIYXFile::kOpenExisting, cIYXFile::kShareRead), "the input opens");
    shape_directory* directory = nullptr;
    if (!shape_open(&input, &directory, 1, kShapePlatformDesktop, kShapeMagic, kShapeChunkMagic, 0)) {
        Require(directory == nullptr, "a failed open hands out no directory");
        return;
    }
    Require(directory != nullptr && directory->count >= 0, "an open directory has entries");
    for (int32_t index = 0; index < directory->count; ++index) {
        const shape_entry& entry = directory->entries[index];
        Require(entry.bitmap.bytes != nullptr && entry.bitmap.length >= 32, "every entry has a bitmap record");
        Require(entry.name != nullptr, "every entry has a name");
        const uint32_t width = shape_get_le(entry.bitmap.bytes + 24, 4);
        const uint32_t height = shape_get_le(entry.bitmap.bytes + 28, 4);
        const uint64_t pitch = uint64_t(width) * 4;
        if (width == 0 || height == 0 || pitch * height > kLargestBuffer) {
            continue;
        }
        std::vector<uint8_t> pixels(size_t(pitch * height));
        shape_read_bitmap(entry.bitmap.bytes, entry.bitmap.length, pixels.data(), int32_t(pitch),
                          kShapePlatformDesktop);
        imbro_image_record record = {};
        shape_read_comment(directory, index, &record);
        shape_read_pairs(directory, index, &record);
    }
    shape_free_entries(directory);
}

void ReadLz77(const uint8_t* data, size_t size)
{
    const int64_t announced = lz77_stream_size(data, size);
    const size_t room = size_t(std::min<int64_t>(announced < 0 ? 0 : announced, int64_t(kLargestBuffer)));
    std::vector<uint8_t> output(room + 1);
    size_t consumed = 0;
    if (lz77_decompress(output.data(), room, data, size, &consumed) >= 0) {
        Require(consumed <= size, "the decoder reads only the stream");
    }
}

void ReadBlocks(const uint8_t* data, size_t size)
{
    if (size < 8 || !block_is_stream(data)) {
        return;
    }
    const uint64_t blocks = std::min<uint64_t>(block_stream_block_count(data), kLargestBuffer / 64);
    std::vector<uint8_t> output(size_t(blocks * 64 + 1));
    block_stream_decode(data, size, blocks, output.data());
}

void ReadDct(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return;
    }
    const int32_t width = data[0] + 1;
    const int32_t height = data[1] + 1;
    std::vector<uint8_t> output(size_t((width + 15) / 16 * 16) * size_t((height + 15) / 16 * 16) * 4);
    dct_decode(data + 2, size - 2, width, height, output.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    nFuzz::ClearScratchFolder();
    switch (data[0] % nFuzz::kShapeReaders) {
    case nFuzz::kShapeWholeFile:
        ReadWholeFile(data + 1, size - 1);
        break;
    case nFuzz::kShapeLz77Stream:
        ReadLz77(data + 1, size - 1);
        break;
    case nFuzz::kShapeBlockStream:
        ReadBlocks(data + 1, size - 1);
        break;
    default:
        ReadDct(data + 1, size - 1);
        break;
    }
    return 0;
}
