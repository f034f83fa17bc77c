// Row 6 of the format table: TGA files, colour-mapped, true-colour and grey,
// plain or run-length coded. The image origin and its direction travel in
// the record's hot_x and hot_y, so a file read and written again keeps them.

#include "YXFrame/Imbro/ImbroModules.h"

#include <cstring>

namespace {

constexpr int32_t kTgaHeaderBytes = 18;
constexpr uint8_t kDescriptorRightToLeft = 0x10;
constexpr uint8_t kDescriptorTopToBottom = 0x20;

struct tTgaHeader {
    uint8_t idLength;
    uint8_t mapType;
    uint8_t imageType;
    uint16_t mapFirst;
    uint16_t mapLength;
    uint8_t mapEntryBits;
    uint16_t xOrigin;
    uint16_t yOrigin;
    uint16_t width;
    uint16_t height;
    uint8_t depth;
    uint8_t descriptor;
};

bool ReadTgaHeader(cIYXFile* stream, tTgaHeader& header)
{
    uint8_t bytes[kTgaHeaderBytes] = {};
    if (!imbro_stream_seek(stream, 0) || imbro_stream_read(stream, bytes, kTgaHeaderBytes) == 0) {
        return false;
    }
    header.idLength = bytes[0];
    header.mapType = bytes[1];
    header.imageType = bytes[2];
    header.mapFirst = ImbroGet16(bytes + 3);
    header.mapLength = ImbroGet16(bytes + 5);
    header.mapEntryBits = bytes[7];
    header.xOrigin = ImbroGet16(bytes + 8);
    header.yOrigin = ImbroGet16(bytes + 10);
    header.width = ImbroGet16(bytes + 12);
    header.height = ImbroGet16(bytes + 14);
    header.depth = bytes[16];
    header.descriptor = bytes[17];
    return true;
}

bool DepthAllowed(int32_t depth)
{
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

uint8_t Expand5(uint32_t value)
{
    return uint8_t((value & 0x1F) * 255 / 31);
}

// One stored pixel into the caller's row: an index byte, or blue, green, red, alpha.
void DecodeTgaPixel(const uint8_t* source, int32_t sourceBits, bool alpha, uint8_t* target)
{
    switch (sourceBits) {
    case 8:
        target[0] = source[0];
        break;
    case 15:
    case 16: {
        const uint32_t value = ImbroGet16(source);
        target[0] = Expand5(value);
        target[1] = Expand5(value >> 5);
        target[2] = Expand5(value >> 10);
        target[3] = alpha ? uint8_t(((value >> 15) & 1) * 255) : 255;
        break;
    }
    case 24:
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
        target[3] = 255;
        break;
    default:
        std::memcpy(target, source, 4);
        break;
    }
}

// A packet that runs past the row's end keeps only the pixels that fit;
// the rest of its stored bytes are still taken.
bool ReadTgaRunLengthRow(cIYXFile* stream, const imbro_image_record& record, int32_t storedBytes, int32_t outBytes,
                      uint8_t* row)
{
    const bool alpha = record.alpha_bits != 0;
    int32_t produced = 0;
    uint8_t pixel[4];
    while (produced < record.width) {
        uint8_t packet = 0;
        if (imbro_stream_read(stream, &packet, 1) != 1) {
            return false;
        }
        const int32_t count = (packet & 0x7F) + 1;
        if ((packet & 0x80) != 0) {
            if (imbro_stream_read(stream, pixel, storedBytes) != storedBytes) {
                return false;
            }
            for (int32_t index = 0; index < count && produced < record.width; ++index, ++produced) {
                DecodeTgaPixel(pixel, record.source_bits, alpha, row + size_t(produced) * size_t(outBytes));
            }
            continue;
        }
        for (int32_t index = 0; index < count; ++index) {
            if (imbro_stream_read(stream, pixel, storedBytes) != storedBytes) {
                return false;
            }
            if (produced < record.width) {
                DecodeTgaPixel(pixel, record.source_bits, alpha, row + size_t(produced) * size_t(outBytes));
                ++produced;
            }
        }
    }
    return true;
}

void MirrorRow(uint8_t* row, int32_t width, int32_t pixelBytes)
{
    for (int32_t left = 0, right = width - 1; left < right; ++left, --right) {
        uint8_t swap[4];
        std::memcpy(swap, row + size_t(left) * pixelBytes, size_t(pixelBytes));
        std::memcpy(row + size_t(left) * pixelBytes, row + size_t(right) * pixelBytes, size_t(pixelBytes));
        std::memcpy(row + size_t(right) * pixelBytes, swap, size_t(pixelBytes));
    }
}

// ---- Writing ---------------------------------------------------------------------------

uint16_t Pack16(uint32_t blue, uint32_t green, uint32_t red, uint32_t alphaBit)
{
    return uint16_t(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3) | (alphaBit << 15));
}

// Equal stored pixels from position on, at most 128.
int32_t TgaRunAt(const uint8_t* pixels, int32_t position, int32_t width, int32_t pixelBytes)
{
    if (position >= width) {
        return 0;
    }
    int32_t length = 1;
    while (position + length < width && length < 128 &&
           std::memcmp(pixels + size_t(position + length) * pixelBytes, pixels + size_t(position) * pixelBytes,
                       size_t(pixelBytes)) == 0) {
        ++length;
    }
    return length;
}

int32_t EncodeRunLength(const uint8_t* pixels, int32_t width, int32_t pixelBytes, int32_t depth, uint8_t* target)
{
    int32_t written = 0;
    int32_t position = 0;
    while (position < width) {
        const int32_t equal = TgaRunAt(pixels, position, width, pixelBytes);
        const int32_t following = TgaRunAt(pixels, position + equal, width, pixelBytes);
        if (equal > 2 || (equal == 2 && (following > 1 || depth > 8))) {
            target[written++] = uint8_t(0x80 | (equal - 1));
            std::memcpy(target + written, pixels + size_t(position) * pixelBytes, size_t(pixelBytes));
            written += pixelBytes;
            position += equal;
            continue;
        }
        int32_t count = 1;
        while (position + count < width && count < 128) {
            const int32_t next = TgaRunAt(pixels, position + count, width, pixelBytes);
            if (depth > 8 ? next >= 2 : next > 2) {
                break;
            }
            ++count;
        }
        if (width - (position + count) <= 3) {
            count = width - position < 128 ? width - position : 128;
        }
        target[written++] = uint8_t(count - 1);
        std::memcpy(target + written, pixels + size_t(position) * pixelBytes, size_t(count) * pixelBytes);
        written += count * pixelBytes;
        position += count;
    }
    return written;
}

bool WriteTgaBytes(cIYXFile* stream, const uint8_t* bytes, int32_t count)
{
    return imbro_stream_write(stream, bytes, count) == count;
}

} // namespace

imbro_about_record* ImbroTgaAbout()
{
    static const char* const kExtensions[] = {".tga", ".vda", ".icb", ".vst"};
    imbro_about_record* about =
        ImbroNewAbout(kImbroSignatureTga, 0xD7, 0x93, 100, kExtensions, 4, "1.38", "TGA", "Targa", "Targa");
    if (about != nullptr) {
        about->file_types[0] = 0x54504943; // 'TPIC'
    }
    return about;
}

int32_t ImbroTgaIs(cIYXFile* stream)
{
    tTgaHeader header{};
    if (!ReadTgaHeader(stream, header)) {
        return 0;
    }
    const int32_t kind = header.imageType & ~8;
    if (header.mapType >= 2 || kind < 1 || kind > 3 || header.imageType > 11 || !DepthAllowed(header.depth)) {
        return 0;
    }
    const bool usual = header.width >= 1 && header.width <= 4096 && header.height >= 1 && header.height <= 2048 &&
                       header.mapFirst < 256 && header.mapLength <= 256 && header.mapEntryBits <= 32 &&
                       header.xOrigin <= 4096 && header.yOrigin <= 2048;
    return usual ? 100 : 60;
}

int32_t ImbroTgaOpen(imbro_handle** handle, cIYXFile* stream, void*, uint8_t)
{
    if (handle == nullptr) {
        return 0;
    }
    imbro_handle* created = ImbroNewHandle(kImbroSignatureTga, stream);
    if (created == nullptr) {
        return 0;
    }
    *handle = created;
    return 1;
}

imbro_image_record* ImbroTgaInfo(imbro_handle* handle, int32_t)
{
    if (handle == nullptr) {
        return nullptr;
    }
    cIYXFile* const stream = handle->stream;
    const uint32_t length = imbro_stream_size(stream);
    tTgaHeader header{};
    if (!ReadTgaHeader(stream, header)) {
        return nullptr;
    }
    const int32_t depth = header.depth == 0 ? 8 : header.depth;
    if (!DepthAllowed(depth) || !ImbroImageSizeAllowed(header.width, header.height)) {
        return nullptr;
    }
    const int32_t kind = header.imageType & ~8;
    int32_t attributeBits = depth - 24;
    if (depth == 15 || depth == 16 ||
        (depth == 8 && kind == 1 && (header.mapEntryBits == 15 || header.mapEntryBits == 16))) {
        attributeBits = (header.descriptor & 0x0F) == 1 ? 1 : 0;
    }
    attributeBits = attributeBits < 0 ? 0 : (attributeBits > 8 ? 8 : attributeBits);
    if (!imbro_stream_seek(stream, uint32_t(kTgaHeaderBytes) + header.idLength)) {
        return nullptr;
    }
    imbro_image_record* record = ImbroNewImageRecord(kImbroSignatureTga, header.width, header.height);
    if (record == nullptr) {
        return nullptr;
    }
    record->data_size = int32_t(length);
    record->packing = (header.imageType & 8) != 0 ? 1 : 0;
    record->alpha_bits = attributeBits;
    record->hot_x = (header.descriptor & kDescriptorRightToLeft) != 0 ? -int32_t(header.xOrigin) : header.xOrigin;
    record->hot_y = (header.descriptor & kDescriptorTopToBottom) == 0 ? -int32_t(header.yOrigin) : header.yOrigin;
    if (depth >= 15) {
        record->bits_per_pixel = 32;
        record->source_bits = depth == 16 ? 15 : depth;
        if (depth <= 16) {
            record->red_bits = record->green_bits = record->blue_bits = 5;
        }
        if (depth != 32) {
            record->alpha_bits = 0;
        }
        return record;
    }
    int32_t paletteSize = (kind == 1) ? header.mapLength : (kind == 3 ? 256 : 0);
    record->bits_per_pixel = 8;
    record->source_bits = depth;
    if (paletteSize == 0) {
        paletteSize = 1 << depth;
    }
    record->palette_count = paletteSize > 256 ? 256 : paletteSize;
    record->palette_first = header.mapFirst;
    if (header.mapType == 0) {
        for (uint32_t index = 0; index < 256; ++index) {
            record->palette[index] = 0xFF000000u | (index << 16) | (index << 8) | index;
        }
        record->alpha_bits = 0;
        return record;
    }
    const int32_t entryBits = header.mapEntryBits;
    const int32_t entryBytes = entryBits == 24 ? 3 : entryBits == 32 ? 4 : (entryBits == 15 || entryBits == 16) ? 2 : 0;
    if (entryBytes == 0 || header.mapLength == 0) {
        return record;
    }
    const int32_t mapBytes = int32_t(header.mapLength) * entryBytes;
    auto* const map = static_cast<uint8_t*>(imbro_alloc(size_t(mapBytes)));
    if (map == nullptr || imbro_stream_read(stream, map, mapBytes) == 0) {
        imbro_free(map);
        imbro_free(record);
        return nullptr;
    }
    record->alpha_bits = entryBytes == 4 ? 8 : 0;
    if (entryBytes == 2) {
        record->red_bits = record->green_bits = record->blue_bits = 5;
    }
    for (int32_t index = 0; index < header.mapLength && header.mapFirst + index < 256; ++index) {
        const uint8_t* entry = map + size_t(index) * entryBytes;
        uint32_t blue = entry[0];
        uint32_t green = entryBytes > 1 ? entry[1] : 0;
        uint32_t red = entryBytes > 2 ? entry[2] : 0;
        uint32_t alpha = entryBytes == 4 ? entry[3] : 255;
        if (entryBytes == 2) {
            const uint32_t value = ImbroGet16(entry);
            blue = Expand5(value);
            green = Expand5(value >> 5);
            red = Expand5(value >> 10);
            alpha = attributeBits != 0 ? ((value >> 15) & 1) * 255 : 255;
        }
        record->palette[header.mapFirst + index] = (alpha << 24) | (red << 16) | (green << 8) | blue;
    }
    imbro_free(map);
    return record;
}

int32_t ImbroTgaRead(imbro_handle* handle, imbro_image_record* record, void* pixels, int32_t pitch)
{
    if (handle == nullptr || record == nullptr || pixels == nullptr ||
        !ImbroImageSizeAllowed(record->width, record->height) || !DepthAllowed(record->source_bits)) {
        return 0;
    }
    const int32_t outBytes = record->source_bits > 8 ? 4 : 1;
    if (int64_t(record->width) * outBytes > pitch) {
        return 0;
    }
    cIYXFile* const stream = handle->stream;
    tTgaHeader header{};
    if (!ReadTgaHeader(stream, header)) {
        return 0;
    }
    uint32_t dataStart = uint32_t(kTgaHeaderBytes) + header.idLength;
    if (header.mapType != 0) {
        dataStart += uint32_t(header.mapLength) * ((header.mapEntryBits + 7) / 8);
    }
    if (!imbro_stream_seek(stream, dataStart)) {
        return 0;
    }
    const int32_t storedBytes = (record->source_bits + 7) / 8;
    const int32_t rowBytes = storedBytes * record->width;
    auto* const rowBuffer = static_cast<uint8_t*>(imbro_alloc(size_t(rowBytes)));
    if (rowBuffer == nullptr) {
        return 0;
    }
    const bool topFirst = (header.descriptor & kDescriptorTopToBottom) != 0;
    const bool mirrored = (header.descriptor & kDescriptorRightToLeft) != 0;
    const bool alpha = record->alpha_bits != 0;
    auto* const rows = static_cast<uint8_t*>(pixels);
    bool succeeded = true;
    for (int32_t index = 0; index < record->height && succeeded; ++index) {
        const int32_t rowIndex = topFirst ? index : record->height - 1 - index;
        uint8_t* const row = rows + size_t(rowIndex) * size_t(pitch);
        if (record->packing != 0) {
            succeeded = ReadTgaRunLengthRow(stream, *record, storedBytes, outBytes, row);
        } else {
            succeeded = imbro_stream_read(stream, rowBuffer, rowBytes) == rowBytes;
            for (int32_t column = 0; succeeded && column < record->width; ++column) {
                DecodeTgaPixel(rowBuffer + size_t(column) * storedBytes, record->source_bits, alpha,
                            row + size_t(column) * outBytes);
            }
        }
        if (succeeded && mirrored) {
            MirrorRow(row, record->width, outBytes);
        }
    }
    imbro_free(rowBuffer);
    return succeeded ? 1 : 0;
}

int32_t ImbroTgaWrite(imbro_handle* handle, const imbro_image_record* record, const void* pixels, int32_t pitch)
{
    if (handle == nullptr || record == nullptr || pixels == nullptr || record->width > 0xFFFF ||
        record->height > 0xFFFF || !ImbroImageSizeAllowed(record->width, record->height)) {
        return 0;
    }
    int32_t depth = 8;
    if (record->source_bits > 8) {
        const bool wide = record->alpha_bits > 1 || record->red_bits > 5 || record->green_bits > 5 ||
                          record->blue_bits > 5;
        depth = wide ? (record->alpha_bits != 0 ? 32 : 24) : 16;
    }
    const int32_t inBytes = depth == 8 ? 1 : 4;
    if (record->bits_per_pixel != inBytes * 8 || int64_t(record->width) * inBytes > pitch) {
        return 0;
    }
    const int32_t paletteCount = record->palette_count < 0 ? 0 : (record->palette_count > 256 ? 256 : record->palette_count);
    const int32_t paletteFirst = record->palette_first < 0 ? 0 : record->palette_first;
    bool grey = depth == 8;
    for (int32_t index = 0; grey && index < paletteCount; ++index) {
        const uint32_t entry = record->palette[index];
        const uint32_t red = (entry >> 16) & 0xFF;
        const uint32_t green = (entry >> 8) & 0xFF;
        grey = (entry >> 24) == 0xFF && red == green && green == (entry & 0xFF);
    }
    uint8_t imageType = depth == 8 ? (grey ? 3 : 1) : 2;
    if (record->packing != 0) {
        imageType |= 8;
    }
    const bool writeMap = paletteCount > 0 && !grey;
    int32_t entryBits = 32;
    if (writeMap) {
        if (record->red_bits == 5 && record->green_bits == 5 && record->blue_bits == 5 && record->alpha_bits <= 1) {
            entryBits = 16;
        } else {
            entryBits = record->alpha_bits == 8 ? 32 : 24;
        }
    }
    uint8_t header[kTgaHeaderBytes] = {};
    header[1] = writeMap ? 1 : 0;
    header[2] = imageType;
    ImbroPut16(header + 3, uint32_t(paletteFirst));
    ImbroPut16(header + 5, uint32_t(paletteCount));
    header[7] = uint8_t(entryBits);
    ImbroPut16(header + 8, uint32_t(record->hot_x));
    ImbroPut16(header + 10, uint32_t(-record->hot_y));
    ImbroPut16(header + 12, uint32_t(record->width));
    ImbroPut16(header + 14, uint32_t(record->height));
    header[16] = uint8_t(depth);
    header[17] = uint8_t(record->alpha_bits & 0x0F);
    cIYXFile* const stream = handle->stream;
    bool succeeded = WriteTgaBytes(stream, header, kTgaHeaderBytes);
    if (succeeded && writeMap) {
        uint8_t map[256 * 4];
        const int32_t entryBytes = entryBits / 8;
        for (int32_t index = 0; index < paletteCount; ++index) {
            const int32_t slot = paletteFirst + index;
            const uint32_t entry = slot < 256 ? record->palette[slot] : 0;
            uint8_t* const target = map + size_t(index) * entryBytes;
            if (entryBits == 16) {
                const uint32_t alphaBit = record->alpha_bits != 0 ? (entry >> 31) : 1;
                ImbroPut16(target, Pack16(entry & 0xFF, (entry >> 8) & 0xFF, (entry >> 16) & 0xFF, alphaBit));
            } else {
                target[0] = uint8_t(entry);
                target[1] = uint8_t(entry >> 8);
                target[2] = uint8_t(entry >> 16);
                if (entryBits == 32) {
                    target[3] = uint8_t(entry >> 24);
                }
            }
        }
        succeeded = WriteTgaBytes(stream, map, paletteCount * entryBytes);
    }
    const int32_t pixelBytes = depth == 15 ? 2 : depth / 8;
    const size_t storedRow = size_t(pixelBytes) * size_t(record->width);
    auto* const stored = static_cast<uint8_t*>(imbro_alloc(storedRow));
    auto* const buffer = static_cast<uint8_t*>(imbro_alloc(storedRow * 3 + 16));
    succeeded = succeeded && stored != nullptr && buffer != nullptr;
    const auto* const rows = static_cast<const uint8_t*>(pixels);
    for (int32_t row = record->height - 1; row >= 0 && succeeded; --row) {
        const uint8_t* source = rows + size_t(row) * size_t(pitch);
        for (int32_t column = 0; column < record->width; ++column) {
            uint8_t* const target = stored + size_t(column) * pixelBytes;
            if (depth == 8) {
                target[0] = grey ? uint8_t(record->palette[source[column]] >> 8) : source[column];
                continue;
            }
            const uint8_t* const pixel = source + size_t(column) * 4;
            if (depth == 16) {
                const uint32_t alphaBit = record->alpha_bits != 0 ? uint32_t(pixel[3] >> 7) : 1;
                ImbroPut16(target, Pack16(pixel[0], pixel[1], pixel[2], alphaBit));
            } else {
                std::memcpy(target, pixel, size_t(pixelBytes));
            }
        }
        if (record->packing != 0) {
            const int32_t length = EncodeRunLength(stored, record->width, pixelBytes, depth, buffer);
            succeeded = WriteTgaBytes(stream, buffer, length);
        } else {
            succeeded = WriteTgaBytes(stream, stored, int32_t(storedRow));
        }
    }
    imbro_free(buffer);
    imbro_free(stored);
    return succeeded ? 1 : 0;
}
