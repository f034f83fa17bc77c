// The shape-file reader: the directory (header form and chunk form), the
// record chains of the entries, cube-map reordering, the split of mip
// levels into entries, and the decoding of a bitmap record.

#include "YXFrame/Imbro/ShapeFile.h"

#include "YXFrame/Imbro/ImbroModules.h"
#include "YXFrame/Imbro/ShapeBlocks.h"
#include "YXFrame/Imbro/ShapeDct.h"
#include "YXFrame/Imbro/ShapeLz77.h"
#include "YXFrame/Imbro/ShapePixels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kReaderTooLarge = int64_t(1) << 48;
// A stream of LZ77 commands yields at most 1,028 bytes per 4-byte command.
constexpr int64_t kReaderLz77MostPerByte = 257;

// a x b, or kReaderTooLarge when that passes it.
int64_t ReaderTimes(int64_t a, int64_t b)
{
    if (a <= 0 || b <= 0) {
        return 0;
    }
    return a > kReaderTooLarge / b ? kReaderTooLarge : a * b;
}

int64_t ReaderRoundUp(int64_t value, int64_t step)
{
    return (value + step - 1) / step * step;
}

uint8_t* ReaderAlloc(int64_t bytes)
{
    if (bytes <= 0 || bytes >= kReaderTooLarge) {
        return nullptr;
    }
    return static_cast<uint8_t*>(imbro_alloc(size_t(bytes)));
}

uint8_t* ReaderCopy(const uint8_t* bytes, int64_t length)
{
    uint8_t* copy = ReaderAlloc(length);
    if (copy != nullptr) {
        std::memcpy(copy, bytes, size_t(length));
    }
    return copy;
}

char* ReaderCopyText(const char* text)
{
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(imbro_alloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text, length + 1);
    }
    return copy;
}

void ReaderFreeRecord(shape_record_copy& record)
{
    imbro_free(record.bytes);
    record.bytes = nullptr;
    record.length = 0;
}

void ReaderFreeEntry(shape_entry& entry)
{
    ReaderFreeRecord(entry.bitmap);
    ReaderFreeRecord(entry.palette);
    ReaderFreeRecord(entry.pairs);
    ReaderFreeRecord(entry.comment);
    ReaderFreeRecord(entry.metal_bin);
    ReaderFreeRecord(entry.user_data);
    imbro_free(entry.name);
    entry.name = nullptr;
}

bool ReaderIsBlockCode(uint8_t code)
{
    const uint8_t c = code & 0x7F;
    return c == 30 || (c >= 96 && c <= 98);
}

// The payload kind of a record whose head lies in bytesLeft bytes.
int32_t ReaderStreamKind(const uint8_t* record, int64_t bytesLeft)
{
    if ((shape_record_flags(record) & kShapeFlagCompressed) == 0) {
        return kShapeStreamNone;
    }
    const int64_t dataOffset = shape_get_le(record + 8, 4);
    if (dataOffset + 2 > bytesLeft) {
        return kShapeStreamNone;
    }
    return shape_stream_kind_of_bytes(record + dataOffset);
}

// Bits per pixel of block data: 8 for the alpha layouts, else 4.
int32_t ReaderBlockBits(const uint8_t* record, int32_t kind)
{
    const uint8_t code = record[0] & 0x7F;
    if (code == 97 || code == 98) {
        return 8;
    }
    if (kind == kShapeStreamBlocks) {
        const uint8_t* payload = record + shape_get_le(record + 8, 4);
        const uint32_t id = block_stream_id(payload);
        return (id == kBlockIdExplicitAlpha || id == kBlockIdInterpolatedAlpha) ? 8 : 4;
    }
    return 4;
}

// Bytes of one plain level: h x ceil(w x bits / 8).
int64_t ReaderPlainLevel(int64_t width, int64_t height, int32_t bits)
{
    const int64_t rowBytes = (ReaderTimes(width, shape_storage_bits(bits)) + 7) / 8;
    return ReaderTimes(rowBytes, height);
}

// ---- Swizzled pixel order --------------------------------------------------------------

int32_t ReaderBitsFor(int64_t size)
{
    int32_t bits = 0;
    while ((int64_t(1) << bits) < size) {
        ++bits;
    }
    return bits;
}

// Stored pixel k's position: x takes bit 0, y bit 1, x bit 2 and so on
// while both have bits left; the rest go to the other coordinate.
void ReaderSwizzlePosition(uint64_t k, int32_t xBits, int32_t yBits, uint64_t* x, uint64_t* y)
{
    *x = 0;
    *y = 0;
    int32_t xAt = 0;
    int32_t yAt = 0;
    bool toX = true;
    for (int32_t bit = 0; bit < xBits + yBits; ++bit) {
        if (xAt >= xBits) {
            toX = false;
        } else if (yAt >= yBits) {
            toX = true;
        }
        const uint64_t value = (k >> bit) & 1;
        if (toX) {
            *x |= value << xAt++;
        } else {
            *y |= value << yAt++;
        }
        toX = !toX;
    }
}

// Pixel number index of a packed sequence of bits-wide pixels.
uint32_t ReaderGetPacked(const uint8_t* bytes, uint64_t index, int32_t bits, bool lowFirst)
{
    if (bits == 4) {
        const uint8_t byte = bytes[index / 2];
        const bool low = ((index & 1) == 0) == lowFirst;
        return low ? (byte & 15) : (byte >> 4);
    }
    const uint8_t byte = bytes[index / 8];
    return (byte >> (7 - (index & 7))) & 1;
}

void ReaderPutPacked(uint8_t* bytes, uint64_t index, int32_t bits, bool lowFirst, uint32_t value)
{
    if (bits == 4) {
        uint8_t& byte = bytes[index / 2];
        const bool low = ((index & 1) == 0) == lowFirst;
        byte = low ? uint8_t((byte & 0xF0) | value) : uint8_t((byte & 0x0F) | (value << 4));
        return;
    }
    uint8_t& byte = bytes[index / 8];
    const uint32_t shift = 7 - (index & 7);
    byte = uint8_t((byte & ~(1u << shift)) | (value << shift));
}

// Puts a swizzled plane of width x height pixels back into row order: rows
// of ceil(width x bits / 8) bytes. source holds that many rows as well.
void ReaderUnswizzle(const uint8_t* source, uint8_t* target, int64_t width, int64_t height, int32_t bits,
                     bool lowFirst)
{
    const int32_t xBits = ReaderBitsFor(width);
    const int32_t yBits = ReaderBitsFor(height);
    const int64_t rowBytes = (width * bits + 7) / 8;
    const uint64_t count = uint64_t(width) * uint64_t(height);
    const int32_t pixelBytes = bits / 8;
    for (uint64_t k = 0; k < count; ++k) {
        uint64_t x = 0;
        uint64_t y = 0;
        ReaderSwizzlePosition(k, xBits, yBits, &x, &y);
        if (int64_t(x) >= width || int64_t(y) >= height) {
            continue;
        }
        if (bits >= 8) {
            std::memcpy(target + int64_t(y) * rowBytes + int64_t(x) * pixelBytes, source + k * pixelBytes,
                        size_t(pixelBytes));
        } else {
            // Sub-byte pixels move as whole values; stored pixel k sits at
            // the same place a row-order pixel k would.
            const uint64_t storedRow = k / uint64_t(width);
            const uint64_t storedColumn = k % uint64_t(width);
            const uint32_t value =
                ReaderGetPacked(source + storedRow * uint64_t(rowBytes), storedColumn, bits, lowFirst);
            ReaderPutPacked(target + int64_t(y) * rowBytes, x, bits, lowFirst, value);
        }
    }
}

bool ReaderLowNibbleFirst(uint8_t code)
{
    const uint8_t c = code & 0x7F;
    return c == 1 || c == 64 || c == 121;
}

// ---- Decoding paths --------------------------------------------------------------------

struct tBitmapView {
    uint8_t code;
    uint32_t flags;
    int64_t width;
    int64_t height;
    const uint8_t* payload;
    int64_t payloadLength;
    uint8_t* destination;
    int64_t pitch;
};

// The number a block at (bx, by) has among decoded blocks stored in 2x2 groups.
uint64_t ReaderGroupedBlock(uint64_t bx, uint64_t by, uint64_t blocksAcross)
{
    return (bx & 1) + 2 * (by & 1) + 4 * ((bx >> 1) + ((blocksAcross + 1) >> 1) * (by >> 1));
}

bool ReaderDecodeBlocks(const tBitmapView& view, bool inStream)
{
    const uint8_t* stream = view.payload;
    int64_t streamLength = view.payloadLength;
    std::vector<uint8_t> bare;
    bool grouped = false;
    int32_t blockBytes = 8;
    if (inStream) {
        grouped = block_stream_id(stream) == kBlockIdSwapped;
        blockBytes = block_stream_block_bytes(stream);
    } else {
        grouped = view.code == 30;
        blockBytes = (view.code == 97 || view.code == 98) ? 16 : 8;
    }
    const int64_t pad = grouped ? 8 : 4;
    const int64_t paddedWidth = ReaderRoundUp(view.width, pad);
    const int64_t paddedHeight = ReaderRoundUp(view.height, pad);
    const int64_t across = paddedWidth / 4;
    const int64_t down = paddedHeight / 4;
    const int64_t blockCount = ReaderTimes(across, down);
    const int64_t available = inStream ? streamLength - 8 : streamLength;
    if (available < 0 || ReaderTimes(blockCount, blockBytes) > available) {
        return false;
    }
    if (!inStream) {
        // A bare block record gets the stream header it lacks.
        static const uint32_t kIds[] = {kBlockIdColour, kBlockIdExplicitAlpha, kBlockIdInterpolatedAlpha};
        const uint32_t id = view.code == 30 ? kBlockIdSwapped : kIds[view.code - 96];
        bare.assign(size_t(8 + blockCount * blockBytes), 0);
        bare[0] = uint8_t(id >> 8);
        bare[1] = uint8_t(id);
        std::memcpy(bare.data() + 8, view.payload, size_t(blockCount * blockBytes));
        stream = bare.data();
        streamLength = int64_t(bare.size());
    }
    uint8_t* blocks = ReaderAlloc(blockCount * 64);
    if (blocks == nullptr ||
        !block_stream_decode(stream, size_t(streamLength), uint64_t(blockCount), blocks)) {
        imbro_free(blocks);
        return false;
    }
    const bool alphaFirst = view.code == 30;
    for (int64_t by = 0; by < down; ++by) {
        for (int64_t bx = 0; bx < across; ++bx) {
            const uint64_t number = grouped ? ReaderGroupedBlock(uint64_t(bx), uint64_t(by), uint64_t(across))
                                            : uint64_t(by * across + bx);
            const uint8_t* block = blocks + number * 64;
            for (int64_t row = 0; row < 4 && by * 4 + row < view.height; ++row) {
                uint8_t* out = view.destination + (by * 4 + row) * view.pitch + bx * 16;
                for (int64_t x = 0; x < 4 && bx * 4 + x < view.width; ++x) {
                    const uint8_t* pixel = block + (row * 4 + x) * 4;
                    uint8_t* target = out + x * 4;
                    if (alphaFirst) {
                        // Decoded bytes read as alpha, red, green, blue.
                        target[0] = pixel[3];
                        target[1] = pixel[2];
                        target[2] = pixel[1];
                        target[3] = pixel[0];
                    } else {
                        std::memcpy(target, pixel, 4);
                    }
                }
            }
        }
    }
    imbro_free(blocks);
    return true;
}

bool ReaderDecodeDct(const tBitmapView& view)
{
    const int64_t paddedWidth = ReaderRoundUp(view.width, 16);
    const int64_t paddedHeight = ReaderRoundUp(view.height, 16);
    // Every macroblock takes more than three bytes of stream; a grid the
    // stream cannot hold is refused before its pixels are allocated.
    const int64_t macroblocks = (paddedWidth / 16) * (paddedHeight / 16);
    if (macroblocks > view.payloadLength) {
        return false;
    }
    uint8_t* pixels = ReaderAlloc(ReaderTimes(paddedWidth * paddedHeight, 4));
    if (pixels == nullptr || !dct_decode(view.payload, size_t(view.payloadLength), int32_t(view.width),
                                         int32_t(view.height), pixels)) {
        imbro_free(pixels);
        return false;
    }
    for (int64_t y = 0; y < view.height; ++y) {
        std::memcpy(view.destination + y * view.pitch, pixels + y * paddedWidth * 4, size_t(view.width * 4));
    }
    imbro_free(pixels);
    return true;
}

uint8_t ReaderClampToByte(double value)
{
    return uint8_t(std::min(255.0, std::max(0.0, value)));
}

bool ReaderDecodePlanar(const tBitmapView& view)
{
    const int64_t lumaBytes = view.width * view.height;
    const int64_t chromaWidth = view.width / 2;
    const int64_t chromaHeight = view.height / 2;
    const int64_t chromaBytes = chromaWidth * chromaHeight;
    if (lumaBytes + 2 * chromaBytes > view.payloadLength) {
        return false;
    }
    const uint8_t* luma = view.payload;
    const uint8_t* blue = luma + lumaBytes;
    const uint8_t* red = blue + chromaBytes;
    std::vector<uint8_t> ordered;
    if ((view.flags & kShapeFlagSwizzled) != 0) {
        ordered.assign(size_t(lumaBytes + 2 * chromaBytes), 0);
        ReaderUnswizzle(luma, ordered.data(), view.width, view.height, 8, false);
        ReaderUnswizzle(blue, ordered.data() + lumaBytes, chromaWidth, chromaHeight, 8, false);
        ReaderUnswizzle(red, ordered.data() + lumaBytes + chromaBytes, chromaWidth, chromaHeight, 8, false);
        luma = ordered.data();
        blue = luma + lumaBytes;
        red = blue + chromaBytes;
    }
    for (int64_t gy = 0; gy < chromaHeight; ++gy) {
        for (int64_t gx = 0; gx < chromaWidth; ++gx) {
            const int32_t u = int32_t(blue[gy * chromaWidth + gx]) - 128;
            const int32_t v = int32_t(red[gy * chromaWidth + gx]) - 128;
            for (int64_t dy = 0; dy < 2; ++dy) {
                for (int64_t dx = 0; dx < 2; ++dx) {
                    const int64_t x = gx * 2 + dx;
                    const int64_t y = gy * 2 + dy;
                    const int32_t scaled = (255 * (int32_t(luma[y * view.width + x]) - 16) + 109) / 219;
                    uint8_t* out = view.destination + y * view.pitch + x * 4;
                    out[2] = ReaderClampToByte(scaled + 1.402 * v);
                    out[1] = ReaderClampToByte(scaled - 0.3441 * u - 0.7141 * v);
                    out[0] = ReaderClampToByte(scaled + 1.772 * u);
                    out[3] = 255;
                }
            }
        }
    }
    return true;
}

uint8_t ReaderClampFloat(float value)
{
    const float rounded = value + 0.5f;
    if (rounded <= 0.0f) {
        return 0;
    }
    return rounded >= 255.0f ? 255 : uint8_t(rounded);
}

bool ReaderDecodePacked(const tBitmapView& view)
{
    const int64_t groups = (view.width + 1) / 2;
    const int64_t rowBytes = groups * 4;
    if (ReaderTimes(rowBytes, view.height) > view.payloadLength) {
        return false;
    }
    for (int64_t y = 0; y < view.height; ++y) {
        const uint8_t* in = view.payload + y * rowBytes;
        // Each row lands at its own pitch.
        uint8_t* out = view.destination + y * view.pitch;
        for (int64_t group = 0; group < groups; ++group, in += 4) {
            const float u = float(in[1]) - 128.0f;
            const float v = float(in[3]) - 128.0f;
            for (int64_t half = 0; half < 2 && group * 2 + half < view.width; ++half) {
                const float luma = 1.164383f * (float(in[half * 2]) - 16.0f);
                uint8_t* pixel = out + (group * 2 + half) * 4;
                pixel[2] = ReaderClampFloat(luma + 1.596027f * v);
                pixel[1] = ReaderClampFloat(luma - 0.391762f * u - 0.812968f * v);
                pixel[0] = ReaderClampFloat(luma + 2.017232f * u);
                pixel[3] = 255;
            }
        }
    }
    return true;
}

bool ReaderDecodePlain(const tBitmapView& view)
{
    const int32_t bits = shape_storage_bits(shape_bits_of_code(view.code));
    const int64_t rowBytes = (view.width * bits + 7) / 8;
    const int64_t planeBytes = ReaderTimes(rowBytes, view.height);
    if (planeBytes > view.payloadLength) {
        return false;
    }
    const uint8_t* plane = view.payload;
    std::vector<uint8_t> ordered;
    if ((view.flags & kShapeFlagSwizzled) != 0) {
        ordered.assign(size_t(planeBytes), 0);
        ReaderUnswizzle(view.payload, ordered.data(), view.width, view.height, bits, ReaderLowNibbleFirst(view.code));
        plane = ordered.data();
    }
    for (int64_t y = 0; y < view.height; ++y) {
        size_t sourceOffset = 0;
        size_t destinationOffset = 0;
        int32_t pixelIndex = 0;
        const uint8_t* row = plane + y * rowBytes;
        uint8_t* out = view.destination + y * view.pitch;
        for (int64_t x = 0; x < view.width; ++x) {
            shape_unpack_pixel(view.code, &sourceOffset, &destinationOffset, out, row, &pixelIndex);
        }
    }
    return true;
}

// ---- Directory building ----------------------------------------------------------------

class cEntryList {
public:
    ~cEntryList()
    {
        for (shape_entry& entry : mEntries) {
            ReaderFreeEntry(entry);
        }
    }
    std::vector<shape_entry>& Entries() { return mEntries; }
    // Hands the entries to a new directory; false when memory runs out.
    bool Release(shape_directory** directory)
    {
        shape_directory* made = static_cast<shape_directory*>(imbro_alloc(sizeof(shape_directory)));
        shape_entry* entries = nullptr;
        if (made != nullptr && !mEntries.empty()) {
            entries = static_cast<shape_entry*>(imbro_alloc(sizeof(shape_entry) * mEntries.size()));
            if (entries == nullptr) {
                imbro_free(made);
                return false;
            }
            std::copy(mEntries.begin(), mEntries.end(), entries);
        }
        if (made == nullptr) {
            return false;
        }
        made->count = int32_t(mEntries.size());
        made->entries = entries;
        mEntries.clear();
        *directory = made;
        return true;
    }

private:
    std::vector<shape_entry> mEntries;
};

bool ReaderAddEntry(cEntryList& list, const uint8_t* file, size_t fileLength, size_t first, const char* name)
{
    shape_entry entry = {};
    if (shape_read_chain(file, fileLength, first, nullptr, &entry, kShapePlatformDesktop) == 0) {
        return true;
    }
    entry.name = ReaderCopyText(name);
    if (entry.name == nullptr) {
        ReaderFreeEntry(entry);
        return false;
    }
    list.Entries().push_back(entry);
    return true;
}

// Header form: the directory after the 16-byte header.
bool ReaderDirectory(const uint8_t* file, size_t fileLength, cEntryList& list)
{
    const uint64_t count = shape_get_be(file + 8, 4);
    // Each directory entry takes at least nine bytes.
    if (count > (fileLength - 16) / 9) {
        return false;
    }
    size_t at = 16;
    for (uint64_t index = 0; index < count; ++index) {
        if (fileLength - at < 9) {
            return false;
        }
        const char* name = reinterpret_cast<const char*>(file + at + 8);
        const void* end = std::memchr(name, 0, fileLength - at - 8);
        if (end == nullptr) {
            return false;
        }
        const size_t nameLength = size_t(static_cast<const char*>(end) - name);
        if (!ReaderAddEntry(list, file, fileLength, shape_get_be(file + at, 4), name)) {
            return false;
        }
        at += 8 + nameLength + 1;
    }
    return true;
}

// Walks the chunks of a chunked file; visit(offset) for each, in order.
template <typename tVisit>
void ReaderWalkChunks(const uint8_t* file, size_t fileLength, tVisit visit)
{
    int64_t at = 0;
    while (fileLength >= 8 && at <= int64_t(fileLength) - 8) {
        if (!visit(size_t(at))) {
            return;
        }
        const int64_t length = int32_t(shape_get_le(file + at + 4, 4));
        // A chunk shorter than its own tag and length would never move on.
        if (length < 8) {
            return;
        }
        at += length;
    }
}

bool ReaderIsTag(const uint8_t* bytes)
{
    const uint32_t tag = shape_get_be(bytes, 4);
    return tag == kShapeMagic || tag == kShapeChunkMagic;
}

bool ReaderChunks(const uint8_t* file, size_t fileLength, cEntryList& list)
{
    int64_t tagged = 0;
    ReaderWalkChunks(file, fileLength, [&](size_t at) {
        tagged += ReaderIsTag(file + at) ? 1 : 0;
        return true;
    });
    if (tagged == 0) {
        return false;
    }
    int64_t taken = 0;
    bool ok = true;
    ReaderWalkChunks(file, fileLength, [&](size_t at) {
        if (taken++ >= tagged) {
            return false;
        }
        const uint32_t tag = shape_get_be(file + at, 4);
        if (tag == kShapeMagic) {
            ok = ReaderAddEntry(list, file, fileLength, at + 8, "");
        } else if (tag == kShapeChunkMagic) {
            if (fileLength - at >= 52) {
                const uint64_t first = uint64_t(at) + shape_get_le(file + at + 48, 4);
                if (first < fileLength) {
                    ok = ReaderAddEntry(list, file, fileLength, size_t(first), "");
                }
            }
        } else if (shape_code_known(file[at])) {
            ok = ReaderAddEntry(list, file, fileLength, at, "");
        }
        return ok;
    });
    return ok;
}

bool ReaderBlockData(const uint8_t* record, int64_t length)
{
    return ReaderIsBlockCode(record[0]) || ReaderStreamKind(record, length) == kShapeStreamBlocks;
}

// Levels of a cube map: from the flags, or from bits 12-15 of the hot-spot
// y word when the flags give one level.
int32_t ReaderCubeLevels(const uint8_t* record)
{
    const int32_t levels = shape_mip_levels_of(record);
    if (levels > 1) {
        return levels;
    }
    const uint32_t field = (shape_get_le(record + 20, 4) >> 12) & 0xF;
    if (field == 0 || field == 15) {
        return 1;
    }
    return int64_t(shape_get_le(record + 24, 4)) < (int64_t(1) << field) ? 1 : int32_t(field) + 1;
}

// Face-major (as stored) to level-major. A record too short for the levels
// it names (a hot-spot count the record length never included) stays as
// stored.
void ReaderReorderCube(shape_entry& entry)
{
    const uint8_t* record = entry.bitmap.bytes;
    const int32_t levels = ReaderCubeLevels(record);
    if (levels <= 1) {
        return;
    }
    const bool blockData = ReaderBlockData(record, entry.bitmap.length);
    const int32_t kind = ReaderStreamKind(record, entry.bitmap.length);
    const int32_t bits =
        blockData ? ReaderBlockBits(record, kind) : shape_storage_bits(shape_bits_of_code(record[0]));
    const int64_t start = 32 + (kind == kShapeStreamBlocks ? 8 : 0);
    const int64_t width = shape_get_le(record + 24, 4);
    const int64_t height = shape_get_le(record + 28, 4);
    std::vector<int64_t> faceBytes(static_cast<size_t>(levels), 0);
    int64_t faceTotal = 0;
    for (int32_t level = 0; level < levels; ++level) {
        faceBytes[size_t(level)] = ReaderTimes(ReaderTimes(width >> level, (height >> level) / 6), bits) / 8;
        faceTotal += faceBytes[size_t(level)];
    }
    const int64_t total = ReaderTimes(faceTotal, 6);
    if (start + total > entry.bitmap.length) {
        return;
    }
    uint8_t* rebuilt = ReaderAlloc(start + total);
    if (rebuilt == nullptr) {
        return;
    }
    std::memcpy(rebuilt, record, size_t(start));
    int64_t levelStart = start;
    int64_t levelInFace = 0;
    for (int32_t level = 0; level < levels; ++level) {
        const int64_t size = faceBytes[size_t(level)];
        for (int64_t face = 0; face < 6; ++face) {
            std::memcpy(rebuilt + levelStart + face * size, record + start + face * faceTotal + levelInFace,
                        size_t(size));
        }
        levelStart += 6 * size;
        levelInFace += size;
    }
    imbro_free(entry.bitmap.bytes);
    entry.bitmap.bytes = rebuilt;
    entry.bitmap.length = start + total;
}

// Splits an entry of several levels into one entry per level, appended to
// out. False when a level lies outside the bitmap or memory runs out; the
// entry is then dropped.
bool ReaderSplitLevels(shape_entry& entry, int32_t levels, uint32_t levelAlignMask, std::vector<shape_entry>& out)
{
    const uint8_t* record = entry.bitmap.bytes;
    const bool blockData = ReaderBlockData(record, entry.bitmap.length);
    const int32_t kind = ReaderStreamKind(record, entry.bitmap.length);
    const bool inStream = kind == kShapeStreamBlocks;
    const int32_t bits =
        blockData ? ReaderBlockBits(record, kind) : shape_storage_bits(shape_bits_of_code(record[0]));
    const int64_t head = inStream ? 40 : 32;
    int64_t width = shape_get_le(record + 24, 4);
    int64_t height = shape_get_le(record + 28, 4);
    int64_t at = head;
    std::vector<shape_entry> made;
    bool ok = true;
    for (int32_t level = 0; level < levels && ok; ++level) {
        const int64_t size = blockData ? ReaderTimes(ReaderTimes(std::max<int64_t>(width, 4),
                                                                 std::max<int64_t>(height, 4)), bits) / 8
                                       : ReaderPlainLevel(width, height, bits);
        if (at + size > entry.bitmap.length) {
            ok = false;
            break;
        }
        shape_entry levelEntry = {};
        levelEntry.flags = entry.flags;
        levelEntry.compression = entry.compression;
        levelEntry.bitmap.bytes = ReaderAlloc(head + size);
        levelEntry.bitmap.length = head + size;
        if (levelEntry.bitmap.bytes == nullptr) {
            ok = false;
            break;
        }
        std::memcpy(levelEntry.bitmap.bytes, record, size_t(head));
        std::memcpy(levelEntry.bitmap.bytes + head, record + at, size_t(size));
        shape_put_le(levelEntry.bitmap.bytes + 24, uint32_t(width), 4);
        shape_put_le(levelEntry.bitmap.bytes + 28, uint32_t(height), 4);
        if (level == 0) {
            levelEntry.name = ReaderCopyText(entry.name);
            levelEntry.total = entry.total;
        } else {
            char levelName[600];
            std::snprintf(levelName, sizeof levelName, "%.512s_mm%02d", entry.name, level);
            levelEntry.name = ReaderCopyText(levelName);
            levelEntry.total = levelEntry.bitmap.length;
            if (entry.palette.bytes != nullptr) {
                levelEntry.palette.bytes = ReaderCopy(entry.palette.bytes, entry.palette.length);
                levelEntry.palette.length = entry.palette.length;
                ok = levelEntry.palette.bytes != nullptr;
            }
        }
        ok = ok && levelEntry.name != nullptr;
        made.push_back(levelEntry);
        at = (at + size + int64_t(levelAlignMask)) & ~int64_t(levelAlignMask);
        width = std::max<int64_t>(1, width >> 1);
        height = std::max<int64_t>(1, height >> 1);
    }
    if (!ok) {
        for (shape_entry& levelEntry : made) {
            ReaderFreeEntry(levelEntry);
        }
        ReaderFreeEntry(entry);
        return false;
    }
    // Level 0 keeps every attachment of the entry.
    shape_entry& base = made.front();
    std::swap(base.palette, entry.palette);
    std::swap(base.pairs, entry.pairs);
    std::swap(base.comment, entry.comment);
    std::swap(base.metal_bin, entry.metal_bin);
    std::swap(base.user_data, entry.user_data);
    ReaderFreeEntry(entry);
    out.insert(out.end(), made.begin(), made.end());
    return true;
}

void ReaderFinishDirectory(std::vector<shape_entry>& entries, uint32_t levelAlignMask)
{
    for (shape_entry& entry : entries) {
        if ((shape_record_flags(entry.bitmap.bytes) & kShapeFlagCubeMap) != 0) {
            ReaderReorderCube(entry);
        }
    }
    int64_t levelSum = 0;
    for (const shape_entry& entry : entries) {
        levelSum += shape_mip_levels_of(entry.bitmap.bytes);
    }
    if (levelSum == int64_t(entries.size())) {
        return;
    }
    std::vector<shape_entry> split;
    for (shape_entry& entry : entries) {
        const int32_t levels = shape_mip_levels_of(entry.bitmap.bytes);
        if (levels == 1) {
            split.push_back(entry);
        } else {
            ReaderSplitLevels(entry, levels, levelAlignMask, split);
        }
    }
    entries.swap(split);
}

} // namespace

// ---- Records ---------------------------------------------------------------------------

int64_t shape_record_rule_length(const uint8_t* record, size_t bytesLeft)
{
    if (bytesLeft < 16) {
        return 0;
    }
    const uint8_t code = record[0] & 0x7F;
    const int32_t recordClass = shape_code_class(code);
    const bool longHead =
        recordClass == kShapeClassBitmap || recordClass == kShapeClassPalette || recordClass == kShapeClassPairs;
    if (longHead && bytesLeft < 32) {
        return 0;
    }
    switch (recordClass) {
    case kShapeClassBitmap: {
        const int32_t kind = ReaderStreamKind(record, int64_t(bytesLeft));
        if (kind == kShapeStreamDct) {
            const int64_t dataOffset = shape_get_le(record + 8, 4);
            if (dataOffset + 8 > int64_t(bytesLeft)) {
                return 0;
            }
            return 32 + int64_t(dct_stream_length(record + dataOffset));
        }
        const bool blockCode = ReaderIsBlockCode(code);
        const bool blockData = blockCode || kind == kShapeStreamBlocks;
        const int32_t bits =
            blockData ? ReaderBlockBits(record, kind) : shape_bits_of_code(code);
        // Swapped-endpoint blocks are stored in 2x2 groups over dimensions
        // padded to 8.
        const int64_t pad = code == 30 ? 8 : 4;
        int64_t width = shape_get_le(record + 24, 4);
        int64_t height = shape_get_le(record + 28, 4);
        int64_t length = 32;
        const int32_t levels = shape_mip_levels_of(record);
        for (int32_t level = 0; level < levels && length < kReaderTooLarge; ++level) {
            if (blockData) {
                const int64_t area = ReaderTimes(ReaderRoundUp(width, pad), ReaderRoundUp(height, pad));
                length += ReaderRoundUp(ReaderTimes(area, bits) / 8, 16);
            } else if (code == 99 || code == 104) {
                // Packed 4:2:2 rows hold whole pixel pairs.
                length += ReaderPlainLevel(ReaderRoundUp(width, 2), height, bits);
            } else {
                length += ReaderPlainLevel(width, height, bits);
            }
            width = std::max<int64_t>(1, width >> 1);
            height = std::max<int64_t>(1, height >> 1);
        }
        if (blockData && !blockCode) {
            length += 8;
        }
        return std::min(length, kReaderTooLarge);
    }
    case kShapeClassPalette: {
        int64_t entries = int32_t(shape_get_le(record + 24, 4));
        if (entries <= 0 || entries > 256) {
            entries = 256;
        }
        if (code == 51) {
            return 32 + ReaderRoundUp(2 * entries, 32) + 2 * entries;
        }
        return 32 + (entries * shape_storage_bits(shape_bits_of_code(code)) + 7) / 8;
    }
    case kShapeClassPairs:
        return 32 + 8 * int64_t(shape_get_le(record + 28, 4));
    case kShapeClassComment:
        return 16 + int64_t(shape_get_le(record + 12, 4));
    case kShapeClassMetalBin:
        return 16;
    case kShapeClassUserData:
        return ReaderRoundUp(16 + int64_t(shape_get_le(record + 12, 4)), 16);
    default:
        return 0;
    }
}

uint8_t* shape_record_length(const uint8_t* record, size_t bytesLeft, int64_t* length, int32_t)
{
    *length = 0;
    const int64_t rule = shape_record_rule_length(record, bytesLeft);
    if (rule <= 0) {
        return nullptr;
    }
    const int64_t left = int64_t(bytesLeft);
    if (shape_code_class(record[0]) == kShapeClassBitmap) {
        const int32_t kind = ReaderStreamKind(record, left);
        if (kind == kShapeStreamLz77) {
            const int64_t compressed = left - 32;
            if (compressed <= 0 || rule - 32 > kReaderLz77MostPerByte * compressed) {
                return nullptr;
            }
            const int64_t room = rule + 1024;
            uint8_t* copy = ReaderAlloc(room);
            if (copy == nullptr) {
                return nullptr;
            }
            std::memcpy(copy, record, 32);
            if (lz77_decompress(copy + 32, size_t(room - 32), record + 32, size_t(compressed)) < 0) {
                imbro_free(copy);
                return nullptr;
            }
            // The copy holds the plain payload right after its head.
            shape_put_le(copy + 1, shape_record_flags(copy) & ~kShapeFlagCompressed, 3);
            shape_put_le(copy + 8, 32, 4);
            *length = rule;
            return copy;
        }
        if (kind == kShapeStreamBlocks || kind == kShapeStreamDct) {
            const int64_t taken = std::min(rule * 3 / 2 + 1024, left);
            uint8_t* copy = ReaderCopy(record, taken);
            *length = copy != nullptr ? taken : 0;
            return copy;
        }
    }
    if (rule > left) {
        return nullptr;
    }
    uint8_t* copy = ReaderCopy(record, rule);
    *length = copy != nullptr ? rule : 0;
    return copy;
}

int32_t shape_read_chain(const uint8_t* file, size_t fileLength, size_t first, const uint8_t*, shape_entry* entry,
                         int32_t platform)
{
    *entry = shape_entry{};
    size_t at = first;
    while (at < fileLength) {
        const uint8_t* record = file + at;
        int64_t length = 0;
        uint8_t* copy = shape_record_length(record, fileLength - at, &length, platform);
        entry->total += length;
        shape_record_copy* slot = nullptr;
        switch (shape_code_class(record[0])) {
        case kShapeClassBitmap:
            slot = &entry->bitmap;
            break;
        case kShapeClassPalette:
            slot = &entry->palette;
            break;
        case kShapeClassPairs:
            slot = &entry->pairs;
            break;
        case kShapeClassComment:
            slot = &entry->comment;
            break;
        case kShapeClassMetalBin:
            slot = &entry->metal_bin;
            break;
        case kShapeClassUserData:
            slot = &entry->user_data;
            break;
        default:
            break;
        }
        if (copy != nullptr && slot != nullptr && slot->bytes == nullptr) {
            slot->bytes = copy;
            slot->length = length;
            if (slot == &entry->bitmap) {
                const int32_t kind = ReaderStreamKind(record, int64_t(fileLength - at));
                entry->compression = kind != kShapeStreamNone ? kind
                                                              : (ReaderIsBlockCode(record[0]) ? kShapeStreamBlocks : 0);
            }
        } else {
            imbro_free(copy);
        }
        // The chain goes on only to a known record that lies inside the file.
        if (fileLength - at < 8) {
            break;
        }
        const uint64_t next = shape_get_le(record + 4, 4);
        if (next == 0) {
            break;
        }
        const uint64_t nextAt = uint64_t(at) + next;
        if (nextAt >= fileLength || fileLength - nextAt < 8 || !shape_code_known(record[0]) ||
            !shape_code_known(file[nextAt])) {
            break;
        }
        const uint64_t nextNext = shape_get_le(file + nextAt + 4, 4);
        if (nextNext != 0 && nextAt + nextNext >= fileLength) {
            break;
        }
        at = size_t(nextAt);
    }
    if (entry->bitmap.bytes == nullptr && entry->palette.bytes == nullptr && entry->pairs.bytes == nullptr &&
        entry->comment.bytes == nullptr && entry->metal_bin.bytes == nullptr) {
        ReaderFreeEntry(*entry);
        return 0;
    }
    if (entry->bitmap.bytes != nullptr) {
        if (entry->palette.bytes == nullptr && (entry->bitmap.bytes[0] & 0x7F) != 100) {
            entry->flags |= kShapeEntryNoPalette;
        }
    } else {
        // A palette (or attachments) alone reads as an n x 1 image of the
        // indices 0 to n - 1.
        const int32_t count = entry->palette.bytes != nullptr ? shape_palette_count(entry->palette.bytes, nullptr, 8)
                                                              : 256;
        const int64_t length = ReaderRoundUp(32 + count, 16);
        uint8_t* made = ReaderAlloc(length);
        if (made == nullptr) {
            ReaderFreeEntry(*entry);
            return 0;
        }
        made[0] = 123;
        shape_put_le(made + 8, 32, 4);
        shape_put_le(made + 12, uint32_t(count), 4);
        shape_put_le(made + 24, uint32_t(count), 4);
        shape_put_le(made + 28, 1, 4);
        for (int32_t i = 0; i < count; ++i) {
            made[32 + i] = uint8_t(i);
        }
        entry->bitmap.bytes = made;
        entry->bitmap.length = length;
        entry->flags |= kShapeEntryFromPalette;
    }
    if (!ReaderIsBlockCode(entry->bitmap.bytes[0]) && entry->compression == kShapeStreamBlocks) {
        entry->flags |= kShapeEntryBlockStream;
    }
    return 1;
}

bool shape_open(cIYXFile* stream, shape_directory** directory, int32_t, int32_t, uint32_t, uint32_t chunkMagic,
                uint32_t levelAlignMask)
{
    *directory = nullptr;
    const uint32_t size = imbro_stream_size(stream);
    if (size < 16 || size > 0x7FFFFFFF) {
        return false;
    }
    std::vector<uint8_t> file;
    file.resize(size);
    if (!imbro_stream_seek(stream, 0) || imbro_stream_read(stream, file.data(), int32_t(size)) != int32_t(size) ||
        !imbro_stream_seek(stream, 0)) {
        return false;
    }
    cEntryList list;
    const bool chunked = shape_get_be(file.data(), 4) == chunkMagic;
    if (!(chunked ? ReaderChunks(file.data(), size, list) : ReaderDirectory(file.data(), size, list))) {
        return false;
    }
    ReaderFinishDirectory(list.Entries(), levelAlignMask);
    return list.Release(directory);
}

int32_t shape_read_bitmap(const uint8_t* record, int64_t recordLength, uint8_t* destination, int32_t pitch, int32_t)
{
    if (recordLength < 32) {
        return 0;
    }
    tBitmapView view;
    view.code = record[0] & 0x7F;
    view.flags = shape_record_flags(record);
    view.width = shape_get_le(record + 24, 4);
    view.height = shape_get_le(record + 28, 4);
    view.destination = destination;
    view.pitch = pitch;
    const int64_t dataOffset = shape_get_le(record + 8, 4);
    if (dataOffset > recordLength || !ImbroImageSizeAllowed(view.width, view.height)) {
        return 0;
    }
    view.payload = record + dataOffset;
    view.payloadLength = recordLength - dataOffset;
    const int32_t kind =
        view.payloadLength >= 2 && (view.flags & kShapeFlagCompressed) != 0 ? shape_stream_kind_of_bytes(view.payload)
                                                                             : kShapeStreamNone;
    bool decoded = false;
    if (kind == kShapeStreamBlocks || ReaderIsBlockCode(view.code)) {
        decoded = ReaderDecodeBlocks(view, kind == kShapeStreamBlocks);
    } else if (kind == kShapeStreamDct) {
        decoded = ReaderDecodeDct(view);
    } else if (view.code == 28 || view.code == 108) {
        decoded = ReaderDecodePlanar(view);
    } else if (view.code == 99 || view.code == 104) {
        decoded = ReaderDecodePacked(view);
    } else {
        decoded = ReaderDecodePlain(view);
    }
    return decoded ? 1 : 0;
}

// ---- Attachments -----------------------------------------------------------------------

bool shape_read_pairs(const shape_directory* directory, int32_t index, imbro_image_record* record)
{
    record->pair_count = 0;
    const shape_record_copy& pairs = directory->entries[index].pairs;
    if (pairs.bytes == nullptr) {
        return true;
    }
    const int64_t count = shape_get_le(pairs.bytes + 28, 4);
    if (count > 1024 || 32 + 8 * count > pairs.length) {
        return false;
    }
    record->table_header[0] = shape_record_word(pairs.bytes, 16);
    record->table_header[1] = shape_record_word(pairs.bytes, 20);
    record->pair_count = int32_t(count);
    for (int64_t i = 0; i < count; ++i) {
        record->pairs[i][0] = shape_record_word(pairs.bytes, int(32 + 8 * i));
        record->pairs[i][1] = shape_record_word(pairs.bytes, int(36 + 8 * i));
    }
    return true;
}

void shape_read_comment(const shape_directory* directory, int32_t index, imbro_image_record* record)
{
    record->comment[0] = '\0';
    const shape_record_copy& comment = directory->entries[index].comment;
    if (comment.bytes == nullptr || comment.length <= 16) {
        return;
    }
    const size_t limit = std::min<size_t>(size_t(comment.length - 16), sizeof record->comment - 1);
    size_t length = 0;
    while (length < limit && comment.bytes[16 + length] != 0) {
        ++length;
    }
    std::memcpy(record->comment, comment.bytes + 16, length);
    record->comment[length] = '\0';
}

void shape_read_metal_bin(const shape_directory* directory, int32_t index, imbro_image_record* record)
{
    if (directory->entries[index].metal_bin.bytes != nullptr) {
        record->format_word |= 0x200000;
    }
}

void shape_read_user_data(const shape_directory* directory, int32_t index, shape_image_record* record)
{
    const shape_record_copy& userData = directory->entries[index].user_data;
    if (userData.bytes != nullptr) {
        record->user_data_length = shape_record_word(userData.bytes, 12);
    }
}

void shape_free_entries(shape_directory* directory)
{
    if (directory == nullptr) {
        return;
    }
    for (int32_t i = 0; i < directory->count; ++i) {
        ReaderFreeEntry(directory->entries[i]);
    }
    imbro_free(directory->entries);
    imbro_free(directory);
}
