// Row 5 of the format table: Windows and OS/2 bitmap files. The header
// variant travels in the record's format_word, so an image read and written
// again keeps its header kind. Every field is read and written one by one,
// little-endian.

#include "YXFrame/Imbro/ImbroModules.h"

#include <cstring>

namespace {

constexpr int32_t kVariantWindows = 0;
constexpr int32_t kVariantOs2 = 1;
constexpr int32_t kVariantVersion4 = 2;
constexpr int32_t kVariantMasks = 3;
constexpr int32_t kVariant565 = 4;

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;
constexpr uint32_t kCompressionBitFields = 3;

constexpr double kPixelsPerMetrePerDpi = 39.37008;

// An absolute run holds at most 255 pixels, in whole words; a file may mark
// even 32-bit rows as run-length coded.
constexpr int32_t kAbsoluteRunBytes = ((32 * 255 + 15) / 16) * 2;

bool DepthHasReader(uint32_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Consecutive one bits of mask from its lowest set bit.
int32_t MaskWidth(uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    while ((mask & 1) == 0) {
        mask >>= 1;
    }
    int32_t width = 0;
    while ((mask & 1) != 0) {
        ++width;
        mask >>= 1;
    }
    return width;
}

int32_t TrailingZeros(uint32_t mask)
{
    int32_t count = 0;
    while (count < 32 && (mask & (1u << count)) == 0) {
        ++count;
    }
    return count;
}

// One channel of a packed pixel scaled to 0..255; a channel without a mask
// or without bits reads as 0.
uint8_t ExpandChannel(uint32_t pixel, uint32_t mask, int32_t bits)
{
    if (mask == 0 || bits <= 0) {
        return 0;
    }
    if (bits > 32) {
        bits = 32;
    }
    const uint64_t full = uint64_t(1) << bits;
    const uint64_t value = (pixel & mask) >> TrailingZeros(mask);
    const uint64_t scaled = (full / 2 + value * 255) / (full - 1);
    return uint8_t(scaled > 255 ? 255 : scaled);
}

struct tPixelMasks {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
    uint32_t alpha;
};

// What the row readers need of one read call.
struct tRowReader {
    cIYXFile* stream;
    const imbro_image_record* record;
    tPixelMasks masks;
    int32_t bits;       // the stored depth, 15 for 16-bit files of the plain headers
    int32_t rowBytes;   // one uncompressed stored row
    uint8_t* rowBuffer; // rowBytes, or an absolute run
};

void StorePacked(const tRowReader& reader, uint32_t pixel, uint8_t* target)
{
    const imbro_image_record& record = *reader.record;
    target[0] = ExpandChannel(pixel, reader.masks.blue, record.blue_bits);
    target[1] = ExpandChannel(pixel, reader.masks.green, record.green_bits);
    target[2] = ExpandChannel(pixel, reader.masks.red, record.red_bits);
    target[3] = reader.masks.alpha == 0 ? 255 : ExpandChannel(pixel, reader.masks.alpha, record.alpha_bits);
}

// Unpacks count stored pixels from source into the row from column on, at
// most up to the row's end.
void UnpackPixels(const tRowReader& reader, const uint8_t* source, int32_t count, uint8_t* row, int32_t column)
{
    const int32_t width = reader.record->width;
    for (int32_t index = 0; index < count && column < width; ++index, ++column) {
        switch (reader.bits) {
        case 1:
            row[column] = uint8_t((source[index / 8] >> (7 - index % 8)) & 1);
            break;
        case 4:
            row[column] = uint8_t((index % 2 == 0) ? (source[index / 2] >> 4) : (source[index / 2] & 0x0F));
            break;
        case 8:
            row[column] = source[index];
            break;
        case 24: {
            uint8_t* target = row + size_t(column) * 4;
            target[0] = source[index * 3];
            target[1] = source[index * 3 + 1];
            target[2] = source[index * 3 + 2];
            target[3] = 255;
            break;
        }
        case 15:
        case 16:
            StorePacked(reader, ImbroGet16(source + index * 2), row + size_t(column) * 4);
            break;
        default:
            StorePacked(reader, ImbroGet32(source + index * 4), row + size_t(column) * 4);
            break;
        }
    }
}

bool ReadUncompressedRow(const tRowReader& reader, uint8_t* row)
{
    if (imbro_stream_read(reader.stream, reader.rowBuffer, reader.rowBytes) != reader.rowBytes) {
        return false;
    }
    UnpackPixels(reader, reader.rowBuffer, reader.record->width, row, 0);
    return true;
}

// Every run is clipped to the pixels left in the row, while its stored bytes
// are still taken from the stream.
bool ReadBmpRunLengthRow(const tRowReader& reader, uint8_t* row)
{
    const int32_t width = reader.record->width;
    int32_t produced = 0;
    int64_t bytesTaken = 0;
    while (produced < width) {
        uint8_t pair[2];
        if (imbro_stream_read(reader.stream, pair, 2) != 2) {
            return false;
        }
        bytesTaken += 2;
        const int32_t count = pair[0];
        if (count > 0) {
            uint8_t pixel[3] = {pair[1], 0, 0};
            if (reader.bits == 24) {
                if (imbro_stream_read(reader.stream, pixel + 1, 2) != 2) {
                    return false;
                }
                bytesTaken += 2;
            }
            for (int32_t index = 0; index < count && produced < width; ++index, ++produced) {
                switch (reader.bits) {
                case 1:
                    row[produced] = uint8_t((pair[1] >> (7 - index % 8)) & 1);
                    break;
                case 4:
                    row[produced] = uint8_t(index % 2 == 0 ? pair[1] >> 4 : pair[1] & 0x0F);
                    break;
                case 24: {
                    uint8_t* target = row + size_t(produced) * 4;
                    target[0] = pixel[0];
                    target[1] = pixel[1];
                    target[2] = pixel[2];
                    target[3] = 255;
                    break;
                }
                default:
                    row[produced] = pair[1];
                    break;
                }
            }
            continue;
        }
        if (pair[1] > 2) {
            const int32_t runPixels = pair[1];
            const int32_t runBytes = ((reader.bits * runPixels + 15) / 16) * 2;
            uint8_t run[kAbsoluteRunBytes];
            if (imbro_stream_read(reader.stream, run, runBytes) != runBytes) {
                return false;
            }
            bytesTaken += runBytes;
            UnpackPixels(reader, run, runPixels, row, produced);
            produced = (width - produced < runPixels) ? width : produced + runPixels;
            continue;
        }
        // An end-of-line mark ends a row that has pixels; one met before any
        // pixel belongs to the row before and is passed over.
        if (produced > 0) {
            break;
        }
    }
    const int32_t padding = int32_t((4 - bytesTaken % 4) % 4);
    if (padding > 0) {
        uint8_t dropped[4];
        if (imbro_stream_read(reader.stream, dropped, padding) != padding) {
            return false;
        }
    }
    return true;
}

// ---- Writing ---------------------------------------------------------------------------

// How the rows of one write are stored.
struct tBmpLayout {
    int32_t depth;
    uint32_t compression;
    int32_t headerSize;
    int32_t maskBytes;
    int32_t paletteCount;
    // Bits of each channel in a 16- or 32-bit pixel, blue lowest, alpha on top.
    int32_t alphaBits;
    int32_t redBits;
    int32_t greenBits;
    int32_t blueBits;
    tPixelMasks headerMasks;
    int32_t rowBytes;
};

uint32_t BmpLowBits(int32_t count)
{
    return count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1);
}

int32_t BmpLimit(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

tBmpLayout ChooseBmpLayout(const imbro_image_record& record)
{
    tBmpLayout layout{};
    int32_t wanted = 0;
    if (record.bits_per_pixel > 8) {
        wanted = record.alpha_bits + record.red_bits + record.green_bits + record.blue_bits;
    } else {
        wanted = record.source_bits > 8 ? 8 : record.source_bits;
    }
    layout.depth = wanted <= 1 ? 1 : wanted <= 4 ? 4 : wanted <= 8 ? 8 : wanted <= 16 ? 16 : wanted <= 24 ? 24 : 32;
    layout.paletteCount = layout.depth <= 8 ? BmpLimit(record.palette_count, 0, 256) : 0;
    layout.headerSize = 40;
    layout.compression = kCompressionNone;
    switch (record.format_word) {
    case kVariantVersion4:
        layout.headerSize = 108;
        if (record.alpha_bits != 0 && layout.depth > 8) {
            layout.depth = 32;
            layout.headerMasks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
            layout.alphaBits = layout.redBits = layout.greenBits = layout.blueBits = 8;
        } else if (record.alpha_bits == 0 && layout.depth == 16) {
            layout.redBits = layout.greenBits = layout.blueBits = 5;
            if (record.red_bits > 5 || record.blue_bits > 5 || record.green_bits > 6) {
                // Plain 16 bits: 5-5-5 without alpha, no masks.
            } else if (record.green_bits > 5) {
                layout.greenBits = 6;
                layout.headerMasks = {0xF800, 0x7E0, 0x1F, 0};
                layout.compression = kCompressionBitFields;
            } else {
                layout.alphaBits = 1;
                layout.headerMasks = {0x7C00, 0x3E0, 0x1F, 0};
                layout.compression = kCompressionBitFields;
            }
        } else if (record.alpha_bits == 0 && layout.depth == 24) {
            layout.headerMasks = {0xFF0000, 0xFF00, 0xFF, 0};
        } else if (layout.depth == 32) {
            layout.redBits = layout.greenBits = layout.blueBits = 8;
        }
        break;
    case kVariantMasks: {
        layout.compression = kCompressionBitFields;
        layout.maskBytes = 12;
        layout.alphaBits = BmpLimit(record.alpha_bits, 0, 8);
        layout.redBits = BmpLimit(record.red_bits, 0, 8);
        layout.greenBits = BmpLimit(record.green_bits, 0, 8);
        layout.blueBits = BmpLimit(record.blue_bits, 0, 8);
        if (layout.depth == 16 &&
            record.alpha_bits + record.red_bits + record.green_bits + record.blue_bits > 16) {
            layout.depth = 32;
        }
        const int32_t blue = layout.blueBits;
        const int32_t green = layout.greenBits;
        layout.headerMasks = {BmpLowBits(layout.redBits) << (green + blue), BmpLowBits(green) << blue, BmpLowBits(blue), 0};
        break;
    }
    default:
        if (layout.depth == 16) {
            layout.redBits = layout.greenBits = layout.blueBits = 5;
            if (record.format_word == kVariant565) {
                layout.greenBits = 6;
            } else {
                layout.alphaBits = 1;
            }
        } else if (layout.depth == 32) {
            layout.alphaBits = layout.redBits = layout.greenBits = layout.blueBits = 8;
        } else if (layout.depth == 8 && record.packing != 0) {
            layout.compression = kCompressionRle8;
        }
        break;
    }
    layout.rowBytes = int32_t(((int64_t(layout.depth) * record.width + 31) / 32) * 4);
    return layout;
}

// ((2^n - 1) x v + 128) / 255
uint32_t ScaleChannel(uint8_t value, int32_t bits)
{
    return uint32_t((uint64_t(BmpLowBits(bits)) * value + 128) / 255);
}

uint32_t PackPixel(const tBmpLayout& layout, const uint8_t* source)
{
    uint32_t pixel = ScaleChannel(source[0], layout.blueBits);
    int32_t shift = layout.blueBits;
    pixel |= ScaleChannel(source[1], layout.greenBits) << shift;
    shift += layout.greenBits;
    pixel |= ScaleChannel(source[2], layout.redBits) << shift;
    shift += layout.redBits;
    if (layout.alphaBits > 0 && shift < 32) {
        pixel |= ScaleChannel(source[3], layout.alphaBits) << shift;
    }
    return pixel;
}

int32_t EncodeUncompressedRow(const tBmpLayout& layout, const uint8_t* source, int32_t width, uint8_t* target)
{
    std::memset(target, 0, size_t(layout.rowBytes));
    for (int32_t column = 0; column < width; ++column) {
        switch (layout.depth) {
        case 1:
            target[column / 8] |= uint8_t((source[column] & 1) << (7 - column % 8));
            break;
        case 4:
            target[column / 2] |= uint8_t(column % 2 == 0 ? (source[column] & 0x0F) << 4 : source[column] & 0x0F);
            break;
        case 8:
            target[column] = source[column];
            break;
        case 24:
            std::memcpy(target + column * 3, source + column * 4, 3);
            break;
        case 16:
            ImbroPut16(target + column * 2, PackPixel(layout, source + column * 4));
            break;
        default:
            ImbroPut32(target + column * 4, PackPixel(layout, source + column * 4));
            break;
        }
    }
    return layout.rowBytes;
}

// Equal bytes from position on, at most 255 and at most up to end.
int32_t BmpRunAt(const uint8_t* row, int32_t position, int32_t end)
{
    if (position >= end) {
        return 0;
    }
    int32_t length = 1;
    while (position + length < end && length < 255 && row[position + length] == row[position]) {
        ++length;
    }
    return length;
}

int32_t EncodeRle8Row(const uint8_t* row, int32_t width, uint8_t* target)
{
    int32_t written = 0;
    int32_t position = 0;
    while (position < width) {
        const int32_t left = width - position;
        if (left == 2) {
            if (row[position] == row[position + 1]) {
                target[written++] = 2;
                target[written++] = row[position];
            } else {
                target[written++] = 1;
                target[written++] = row[position];
                target[written++] = 1;
                target[written++] = row[position + 1];
            }
            break;
        }
        if (left == 1) {
            target[written++] = 1;
            target[written++] = row[position];
            break;
        }
        const int32_t first = BmpRunAt(row, position, width);
        const int32_t second = BmpRunAt(row, position + first, width);
        if (first + second <= 3) {
            int32_t offset = 4;
            while (offset < left && offset != 254) {
                const int32_t run = BmpRunAt(row, position + offset, width);
                if (run >= 5 || (run >= 3 && BmpRunAt(row, position + offset + run, width) >= 2)) {
                    break;
                }
                offset += 2;
            }
            int32_t count = offset < left - 2 ? offset : left;
            if (count > 254) {
                count = 254;
            }
            target[written++] = 0;
            target[written++] = uint8_t(count);
            std::memcpy(target + written, row + position, size_t(count));
            written += count;
            if (count % 2 != 0) {
                target[written++] = 0;
            }
            position += count;
            continue;
        }
        target[written++] = uint8_t(first);
        target[written++] = row[position];
        position += first;
    }
    target[written++] = 0;
    target[written++] = 0;
    return written;
}

int32_t EncodeRow(const tBmpLayout& layout, const imbro_image_record& record, const uint8_t* source, uint8_t* target)
{
    if (layout.compression == kCompressionRle8) {
        return EncodeRle8Row(source, record.width, target);
    }
    return EncodeUncompressedRow(layout, source, record.width, target);
}

bool WriteBmpBytes(cIYXFile* stream, const uint8_t* bytes, int32_t count)
{
    return imbro_stream_write(stream, bytes, count) == count;
}

} // namespace

imbro_about_record* ImbroBmpAbout()
{
    static const char* const kExtensions[] = {".bmp"};
    imbro_about_record* about =
        ImbroNewAbout(kImbroSignatureBmp, 0xD7, 0x93, 100, kExtensions, 1, "1.27", "BMP", "BMP", "Windows BMP");
    if (about != nullptr) {
        about->file_types[0] = 0x42494E41; // 'BINA'
        about->file_types[1] = kImbroSignatureBmp;
    }
    return about;
}

int32_t ImbroBmpIs(cIYXFile* stream)
{
    uint8_t head[2];
    if (!imbro_stream_seek(stream, 0) || imbro_stream_read(stream, head, 2) != 2) {
        return 0;
    }
    return (head[0] == 'B' && head[1] == 'M') ? 100 : 0;
}

int32_t ImbroBmpOpen(imbro_handle** handle, cIYXFile* stream, void*, uint8_t)
{
    if (handle == nullptr) {
        return 0;
    }
    imbro_handle* created = ImbroNewHandle(kImbroSignatureBmp, stream);
    if (created == nullptr) {
        return 0;
    }
    *handle = created;
    return 1;
}

imbro_image_record* ImbroBmpInfo(imbro_handle* handle, int32_t)
{
    if (handle == nullptr) {
        return nullptr;
    }
    cIYXFile* const stream = handle->stream;
    uint8_t header[18 + 104] = {};
    if (!imbro_stream_seek(stream, 0) || imbro_stream_read(stream, header, 18) == 0) {
        return nullptr;
    }
    const uint32_t headerSize = ImbroGet32(header + 14);
    const int32_t restBytes = headerSize < 4 ? 0 : (headerSize - 4 > 104 ? 104 : int32_t(headerSize - 4));
    if (imbro_stream_read(stream, header + 18, restBytes) == 0) {
        return nullptr;
    }
    const uint8_t* const info = header + 14;
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bits = 0;
    uint32_t compression = kCompressionNone;
    int32_t pixelsPerMetre = 0;
    uint32_t colours = 0;
    int32_t variant = kVariantWindows;
    tPixelMasks masks{};
    if (headerSize == 12) {
        width = ImbroGet16(info + 4);
        height = ImbroGet16(info + 6);
        bits = ImbroGet16(info + 10);
        colours = bits < 32 ? (1u << bits) : 0;
        variant = kVariantOs2;
    } else {
        width = int32_t(ImbroGet32(info + 4));
        height = int32_t(ImbroGet32(info + 8));
        bits = ImbroGet16(info + 14);
        compression = ImbroGet32(info + 16);
        pixelsPerMetre = int32_t(ImbroGet32(info + 24));
        colours = ImbroGet32(info + 32);
        if (compression == kCompressionBitFields && headerSize == 40) {
            if (imbro_stream_read(stream, header + 14 + 40, 12) == 0) {
                return nullptr;
            }
            variant = kVariantMasks;
        } else {
            variant = headerSize == 108 ? kVariantVersion4 : kVariantWindows;
        }
        masks = {ImbroGet32(info + 40), ImbroGet32(info + 44), ImbroGet32(info + 48), ImbroGet32(info + 52)};
    }
    // Computed in 64 bits, so a stored -2147483648 stays negative and is refused.
    if (height < 0) {
        height = -height;
    }
    if (bits == 0) {
        bits = 8;
    }
    if (!ImbroImageSizeAllowed(width, height) || height > 0x7FFFFFFF || !DepthHasReader(bits)) {
        return nullptr;
    }
    imbro_image_record* record = ImbroNewImageRecord(kImbroSignatureBmp, int32_t(width), int32_t(height));
    if (record == nullptr) {
        return nullptr;
    }
    record->format_word = variant;
    record->packing = (compression == kCompressionRle8 || compression == kCompressionRle4) ? 1 : 0;
    record->dpi = float(double(pixelsPerMetre) / kPixelsPerMetrePerDpi);
    if (bits > 8) {
        record->bits_per_pixel = 32;
        record->source_bits = int32_t(bits);
        if (variant == kVariantWindows || variant == kVariantOs2) {
            if (bits == 16) {
                record->source_bits = 15;
                record->red_bits = record->green_bits = record->blue_bits = 5;
            }
        } else {
            record->red_bits = MaskWidth(masks.red);
            record->green_bits = MaskWidth(masks.green);
            record->blue_bits = MaskWidth(masks.blue);
            if (bits == 32 && variant == kVariantVersion4) {
                record->alpha_bits = MaskWidth(masks.alpha);
            }
        }
        return record;
    }
    if (colours == 0 || colours > 256) {
        colours = colours == 0 ? (1u << bits) : 256;
    }
    record->bits_per_pixel = 8;
    record->source_bits = int32_t(bits);
    record->palette_count = int32_t(colours);
    // The palette follows the whole header, however much of it was read.
    const uint32_t paletteStart = 14 + headerSize + (variant == kVariantMasks ? 12 : 0);
    const int32_t entryBytes = variant == kVariantOs2 ? 3 : 4;
    uint8_t entries[256 * 4] = {};
    if (!imbro_stream_seek(stream, paletteStart) ||
        imbro_stream_read(stream, entries, int32_t(colours) * entryBytes) == 0) {
        imbro_free(record);
        return nullptr;
    }
    bool allZero = true;
    bool allOpaque = true;
    for (uint32_t index = 0; index < colours; ++index) {
        const uint8_t* entry = entries + index * entryBytes;
        const uint32_t alpha = entryBytes == 4 ? entry[3] : 255;
        allZero = allZero && alpha == 0;
        allOpaque = allOpaque && alpha == 255;
        record->palette[index] = (alpha << 24) | (uint32_t(entry[2]) << 16) | (uint32_t(entry[1]) << 8) | entry[0];
    }
    if (entryBytes == 4 && allZero) {
        for (uint32_t index = 0; index < colours; ++index) {
            record->palette[index] |= 0xFF000000u;
        }
    }
    record->alpha_bits = (entryBytes == 3 || allZero || allOpaque) ? 0 : 8;
    return record;
}

int32_t ImbroBmpRead(imbro_handle* handle, imbro_image_record* record, void* pixels, int32_t pitch)
{
    if (handle == nullptr || record == nullptr || pixels == nullptr ||
        !ImbroImageSizeAllowed(record->width, record->height)) {
        return 0;
    }
    const int32_t bits = record->source_bits == 0 ? 8 : record->source_bits;
    if (!DepthHasReader(uint32_t(bits)) && bits != 15) {
        return 0;
    }
    const int64_t pixelBytes = bits > 8 ? 4 : 1;
    if (pixelBytes * record->width > pitch) {
        return 0;
    }
    const int32_t variant = record->format_word;
    const bool maskedVariant = variant == kVariantVersion4 || variant == kVariantMasks;
    uint8_t header[70] = {};
    const int32_t headerBytes = maskedVariant ? 70 : 26;
    cIYXFile* const stream = handle->stream;
    if (!imbro_stream_seek(stream, 0) || imbro_stream_read(stream, header, headerBytes) == 0) {
        return 0;
    }
    tRowReader reader{};
    reader.stream = stream;
    reader.record = record;
    reader.bits = bits;
    if (maskedVariant) {
        reader.masks.red = ImbroGet32(header + 54);
        reader.masks.green = ImbroGet32(header + 58);
        reader.masks.blue = ImbroGet32(header + 62);
        if (bits == 32 && variant == kVariantVersion4) {
            reader.masks.alpha = ImbroGet32(header + 66);
        }
    } else if (bits == 15 || bits == 16) {
        reader.masks = {0x7C00, 0x3E0, 0x1F, 0};
    } else if (bits == 32) {
        reader.masks = {0xFF0000, 0xFF00, 0xFF, 0};
    }
    uint32_t dataOffset = ImbroGet32(header + 10);
    if (dataOffset == 0) {
        const uint32_t colours = uint32_t(BmpLimit(record->palette_count, 0, 256));
        if (variant == kVariantOs2) {
            dataOffset = bits > 8 ? 26 : 26 + 3 * colours;
        } else if (variant == kVariantVersion4) {
            dataOffset = 122;
        } else if (variant == kVariantMasks) {
            dataOffset = 66;
        } else {
            dataOffset = bits > 8 ? 54 : 54 + 4 * colours;
        }
    }
    if (!imbro_stream_seek(stream, dataOffset)) {
        return 0;
    }
    const int32_t storedBits = bits == 15 ? 16 : bits;
    reader.rowBytes = int32_t(((int64_t(storedBits) * record->width + 31) / 32) * 4);
    reader.rowBuffer = static_cast<uint8_t*>(imbro_alloc(size_t(reader.rowBytes)));
    if (reader.rowBuffer == nullptr) {
        return 0;
    }
    // OS/2 heights are unsigned; a negative Windows height stores rows top first.
    const bool topFirst = variant != kVariantOs2 && int32_t(ImbroGet32(header + 22)) < 0;
    auto* const rows = static_cast<uint8_t*>(pixels);
    bool succeeded = true;
    for (int32_t index = 0; index < record->height && succeeded; ++index) {
        const int32_t row = topFirst ? index : record->height - 1 - index;
        uint8_t* const target = rows + size_t(row) * size_t(pitch);
        succeeded = record->packing != 0 ? ReadBmpRunLengthRow(reader, target) : ReadUncompressedRow(reader, target);
    }
    imbro_free(reader.rowBuffer);
    return succeeded ? 1 : 0;
}

int32_t ImbroBmpWrite(imbro_handle* handle, const imbro_image_record* record, const void* pixels, int32_t pitch)
{
    if (handle == nullptr || record == nullptr || pixels == nullptr ||
        !ImbroImageSizeAllowed(record->width, record->height) ||
        (record->bits_per_pixel != 8 && record->bits_per_pixel != 32) ||
        int64_t(record->width) * (record->bits_per_pixel / 8) > pitch) {
        return 0;
    }
    const tBmpLayout layout = ChooseBmpLayout(*record);
    // Pixels of 4 bytes are what the 16-, 24- and 32-bit rows encode; index
    // bytes what the others do.
    if ((layout.depth > 8) != (record->bits_per_pixel == 32)) {
        return 0;
    }
    const size_t bufferBytes = size_t(layout.rowBytes) * 3 + 28;
    auto* const buffer = static_cast<uint8_t*>(imbro_alloc(bufferBytes));
    if (buffer == nullptr) {
        return 0;
    }
    const auto* const rows = static_cast<const uint8_t*>(pixels);
    uint64_t imageSize = 0;
    for (int32_t row = record->height - 1; row >= 0; --row) {
        imageSize += uint64_t(EncodeRow(layout, *record, rows + size_t(row) * size_t(pitch), buffer));
    }
    const uint32_t paletteBytes = uint32_t(layout.paletteCount) * 4;
    const uint32_t dataOffset = 14 + uint32_t(layout.headerSize) + uint32_t(layout.maskBytes) + paletteBytes;
    if (imageSize + dataOffset > 0xFFFFFFFFu) {
        imbro_free(buffer);
        return 0;
    }
    uint8_t header[14 + 108 + 12] = {};
    header[0] = 'B';
    header[1] = 'M';
    ImbroPut32(header + 2, uint32_t(imageSize) + dataOffset);
    ImbroPut32(header + 10, dataOffset);
    uint8_t* const info = header + 14;
    ImbroPut32(info, uint32_t(layout.headerSize));
    ImbroPut32(info + 4, uint32_t(record->width));
    ImbroPut32(info + 8, uint32_t(record->height));
    ImbroPut16(info + 12, 1);
    ImbroPut16(info + 14, uint32_t(layout.depth));
    ImbroPut32(info + 16, layout.compression);
    ImbroPut32(info + 20, uint32_t(imageSize));
    // A resolution the header's signed field cannot hold is stored as unknown.
    const double perMetre = double(record->dpi) * kPixelsPerMetrePerDpi + 0.5;
    const uint32_t resolution = (perMetre > -2147483648.0 && perMetre < 2147483648.0) ? uint32_t(int32_t(perMetre)) : 0;
    ImbroPut32(info + 24, resolution);
    ImbroPut32(info + 28, resolution);
    ImbroPut32(info + 32, layout.depth <= 8 ? uint32_t(layout.paletteCount) : 0);
    if (layout.headerSize == 108 || layout.maskBytes != 0) {
        ImbroPut32(info + 40, layout.headerMasks.red);
        ImbroPut32(info + 44, layout.headerMasks.green);
        ImbroPut32(info + 48, layout.headerMasks.blue);
    }
    if (layout.headerSize == 108) {
        ImbroPut32(info + 52, layout.headerMasks.alpha);
        ImbroPut32(info + 56, 1);
    }
    cIYXFile* const stream = handle->stream;
    bool succeeded = WriteBmpBytes(stream, header, 14 + layout.headerSize + layout.maskBytes);
    if (succeeded && paletteBytes > 0) {
        uint8_t palette[256 * 4];
        for (int32_t index = 0; index < layout.paletteCount; ++index) {
            const uint32_t entry = record->palette[index];
            palette[index * 4] = uint8_t(entry);
            palette[index * 4 + 1] = uint8_t(entry >> 8);
            palette[index * 4 + 2] = uint8_t(entry >> 16);
            palette[index * 4 + 3] = record->alpha_bits != 0 ? uint8_t(entry >> 24) : 255;
        }
        succeeded = WriteBmpBytes(stream, palette, int32_t(paletteBytes));
    }
    for (int32_t row = record->height - 1; row >= 0 && succeeded; --row) {
        const int32_t length = EncodeRow(layout, *record, rows + size_t(row) * size_t(pitch), buffer);
        succeeded = WriteBmpBytes(stream, buffer, length);
    }
    imbro_free(buffer);
    return succeeded ? 1 : 0;
}
