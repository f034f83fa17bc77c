// Row 4 of the format table: PNG files through libpng. libpng's fatal errors
// come back through the jump context of its structure, so the functions that
// set that context up hold no object with a destructor, and what they change
// after it is volatile.

#include "YXFrame/Imbro/ImbroModules.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Pixels per metre to dots per inch.
constexpr double kInchesPerMetre = 0.03937008;

// What open keeps for info and close.
struct tPngPair {
    png_structp png;
    png_infop info;
};

png_voidp PngAlloc(png_structp, png_alloc_size_t bytes)
{
    return imbro_alloc(bytes);
}

void PngFree(png_structp, png_voidp block)
{
    imbro_free(block);
}

void PngIgnoreWarning(png_structp, png_const_charp) {}

void PngReadBytes(png_structp png, png_bytep bytes, png_size_t count)
{
    auto* stream = static_cast<cIYXFile*>(png_get_io_ptr(png));
    if (count > 0x7FFFFFFF || imbro_stream_read(stream, bytes, int32_t(count)) != int32_t(count)) {
        png_error(png, "Read Error");
    }
}

void PngWriteBytes(png_structp png, png_bytep bytes, png_size_t count)
{
    auto* stream = static_cast<cIYXFile*>(png_get_io_ptr(png));
    if (count > 0x7FFFFFFF || imbro_stream_write(stream, bytes, int32_t(count)) != int32_t(count)) {
        png_error(png, "Write Error");
    }
}

void PngFlush(png_structp) {}

// Read structures over the stream, or false with nothing left to destroy.
bool CreateReadPair(cIYXFile* stream, tPngPair& pair)
{
    pair.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PngIgnoreWarning, nullptr,
                                        PngAlloc, PngFree);
    if (pair.png == nullptr) {
        return false;
    }
    pair.info = png_create_info_struct(pair.png);
    if (pair.info == nullptr) {
        png_destroy_read_struct(&pair.png, nullptr, nullptr);
        return false;
    }
    png_set_read_fn(pair.png, stream, PngReadBytes);
    return true;
}

void DestroyReadPair(tPngPair& pair)
{
    png_destroy_read_struct(&pair.png, &pair.info, nullptr);
}

// Seeks to the start and reads the chunks up to the image data.
bool ReadHeaderChunks(cIYXFile* stream, tPngPair& pair)
{
    if (setjmp(png_jmpbuf(pair.png)) != 0) {
        return false;
    }
    if (!imbro_stream_seek(stream, 0)) {
        return false;
    }
    png_read_info(pair.png, pair.info);
    return true;
}

// The record of info, from the structures read at open.
imbro_image_record* DescribeImage(png_structp png, png_infop info)
{
    const int32_t colourType = png_get_color_type(png, info);
    const int32_t bitDepth = png_get_bit_depth(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!ImbroImageSizeAllowed(width, height)) {
        return nullptr;
    }
    int32_t depth = bitDepth > 8 ? 8 : bitDepth;
    if (colourType == PNG_COLOR_TYPE_RGB) {
        depth = 24;
    } else if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA || colourType == PNG_COLOR_TYPE_RGB_ALPHA) {
        depth = 32;
    }
    const int32_t channelBits = colourType == PNG_COLOR_TYPE_PALETTE ? 8 : bitDepth;
    const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;

    imbro_image_record* record = ImbroNewImageRecord(kImbroSignaturePng, int32_t(width), int32_t(height));
    if (record == nullptr) {
        return nullptr;
    }
    record->alpha_bits = hasAlpha ? channelBits : 0;
    record->red_bits = channelBits;
    record->green_bits = channelBits;
    record->blue_bits = channelBits;
    record->bits_per_pixel = depth > 8 ? 32 : 8;
    record->source_bits = depth;
    record->dpi = float(double(png_get_pixels_per_meter(png, info)) * kInchesPerMetre);
    if (depth > 8) {
        return record;
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int entryCount = 0;
        if (png_get_PLTE(png, info, &entries, &entryCount) == 0 || entryCount <= 0) {
            imbro_free(record);
            return nullptr;
        }
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        png_color_16p transparent = nullptr;
        const bool hasAlphas = png_get_tRNS(png, info, &alphas, &alphaCount, &transparent) != 0;
        if (!hasAlphas) {
            alphaCount = 0;
        }
        record->palette_count = entryCount > 256 ? 256 : entryCount;
        for (int32_t index = 0; index < record->palette_count; ++index) {
            const uint32_t alpha = (alphas != nullptr && index < alphaCount) ? alphas[index] : 255;
            record->palette[index] = (alpha << 24) | (uint32_t(entries[index].red) << 16) |
                                     (uint32_t(entries[index].green) << 8) | entries[index].blue;
        }
        if (hasAlphas) {
            record->alpha_bits = 8;
        }
    } else {
        const int32_t count = 1 << depth;
        record->palette_count = count;
        for (int32_t index = 0; index < count; ++index) {
            const uint32_t grey = uint32_t(255 * index / (count - 1));
            record->palette[index] = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
        }
    }
    return record;
}

// Decodes the image into the caller's rows; the structures are fresh and the
// stream is at its start. rowPointers and whole are the caller's to free.
bool DecodeImage(tPngPair& pair, const imbro_image_record* record, uint8_t* pixels, int32_t pitch,
                 png_bytep* rowPointers, png_bytep volatile& whole)
{
    if (setjmp(png_jmpbuf(pair.png)) != 0) {
        return false;
    }
    png_read_info(pair.png, pair.info);
    png_set_strip_16(pair.png);
    png_set_packing(pair.png);
    if (png_get_color_type(pair.png, pair.info) == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(pair.png);
    }
    png_set_interlace_handling(pair.png);
    png_read_update_info(pair.png, pair.info);

    const png_uint_32 width = png_get_image_width(pair.png, pair.info);
    const png_uint_32 height = png_get_image_height(pair.png, pair.info);
    // The caller sized its buffer from the record: a file that no longer
    // matches it is not read into that buffer.
    if (int64_t(width) != record->width || int64_t(height) != record->height) {
        return false;
    }
    const size_t rowBytes = png_get_rowbytes(pair.png, pair.info);
    const int32_t colourType = png_get_color_type(pair.png, pair.info);
    if (record->bits_per_pixel == 32) {
        if (int64_t(width) * 4 > pitch) {
            return false;
        }
        whole = static_cast<png_bytep>(imbro_alloc(size_t(height) * rowBytes));
        if (whole == nullptr) {
            return false;
        }
        for (png_uint_32 row = 0; row < height; ++row) {
            rowPointers[row] = whole + size_t(row) * rowBytes;
        }
        png_read_image(pair.png, rowPointers);
        if (colourType != PNG_COLOR_TYPE_RGB && colourType != PNG_COLOR_TYPE_RGB_ALPHA) {
            return true;
        }
        const size_t stride = colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
        for (png_uint_32 row = 0; row < height; ++row) {
            const uint8_t* source = rowPointers[row];
            uint8_t* target = pixels + size_t(row) * size_t(pitch);
            for (png_uint_32 column = 0; column < width; ++column, source += stride, target += 4) {
                target[0] = source[2];
                target[1] = source[1];
                target[2] = source[0];
                target[3] = stride == 4 ? source[3] : 255;
            }
        }
        return true;
    }
    // Only one byte per pixel goes straight into the caller's rows.
    if (rowBytes > size_t(width) || int64_t(width) > pitch) {
        return false;
    }
    for (png_uint_32 row = 0; row < height; ++row) {
        rowPointers[row] = pixels + size_t(row) * size_t(pitch);
    }
    png_read_image(pair.png, rowPointers);
    return true;
}

// The stored form of the record: colour type, depth, and the converted rows.
struct tPngLayout {
    int colourType;
    int depth;
    size_t rowBytes;
};

tPngLayout ChoosePngLayout(const imbro_image_record* record, int32_t paletteCount)
{
    tPngLayout layout{};
    const size_t width = size_t(record->width);
    if (record->bits_per_pixel == 32) {
        const bool alpha = record->alpha_bits != 0;
        layout.colourType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
        layout.depth = 8;
        layout.rowBytes = width * (alpha ? 4 : 3);
        return layout;
    }
    const int32_t sourceBits = record->source_bits;
    layout.depth = (sourceBits == 1 || sourceBits == 2) ? sourceBits : (sourceBits < 5 ? 4 : 8);
    bool grey = true;
    for (int32_t index = 0; index < paletteCount; ++index) {
        const uint32_t entry = record->palette[index];
        const uint32_t red = (entry >> 16) & 0xFF;
        const uint32_t green = (entry >> 8) & 0xFF;
        const uint32_t blue = entry & 0xFF;
        if (red != green || green != blue) {
            grey = false;
            break;
        }
    }
    if (grey && record->alpha_bits != 0) {
        layout.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
        layout.depth = 8;
        layout.rowBytes = width * 2;
    } else {
        layout.colourType = grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE;
        // One byte a sample here; libpng packs depths below 8.
        layout.rowBytes = width;
    }
    return layout;
}

void ConvertRows(const imbro_image_record* record, const uint8_t* pixels, int32_t pitch, const tPngLayout& layout,
                 int32_t paletteCount, uint8_t* image)
{
    int32_t divisor = 255;
    int32_t half = 128;
    if (record->source_bits <= 1) {
        divisor = 1;
        half = 0;
    } else if (record->source_bits <= 8) {
        divisor = (1 << record->source_bits) - 1;
        half = (divisor + 1) / 2;
    }
    for (int32_t row = 0; row < record->height; ++row) {
        const uint8_t* source = pixels + size_t(row) * size_t(pitch);
        uint8_t* target = image + size_t(row) * layout.rowBytes;
        for (int32_t column = 0; column < record->width; ++column) {
            if (record->bits_per_pixel == 32) {
                *target++ = source[2];
                *target++ = source[1];
                *target++ = source[0];
                if (layout.colourType == PNG_COLOR_TYPE_RGB_ALPHA) {
                    *target++ = source[3];
                }
                source += 4;
                continue;
            }
            const uint8_t value = *source++;
            if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
                *target++ = value;
                continue;
            }
            *target++ = uint8_t((value * 255 + half) / divisor);
            if (layout.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
                *target++ = value < paletteCount ? uint8_t(record->palette[value] >> 24) : 255;
            }
        }
    }
}

bool EncodeImage(png_structp png, png_infop info, const imbro_image_record* record, const tPngLayout& layout,
                 int32_t paletteCount, png_bytep* rowPointers)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_IHDR(png, info, png_uint_32(record->width), png_uint_32(record->height), layout.depth, layout.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color entries[256];
    png_byte alphas[256];
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (int32_t index = 0; index < paletteCount; ++index) {
            const uint32_t entry = record->palette[index];
            entries[index].red = png_byte(entry >> 16);
            entries[index].green = png_byte(entry >> 8);
            entries[index].blue = png_byte(entry);
            alphas[index] = png_byte(entry >> 24);
        }
        png_set_PLTE(png, info, entries, paletteCount);
        if (record->alpha_bits >= 1) {
            png_set_tRNS(png, info, alphas, paletteCount, nullptr);
        }
    }
    // A resolution that the chunk's field cannot hold is left out.
    const double perMetre = double(record->dpi) / kInchesPerMetre;
    if (record->dpi != 0 && perMetre >= 0 && perMetre < 2147483648.0) {
        png_set_pHYs(png, info, png_uint_32(perMetre), png_uint_32(perMetre), PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    if (layout.depth < 8) {
        png_set_packing(png);
    }
    png_write_image(png, rowPointers);
    png_write_end(png, info);
    return true;
}

} // namespace

imbro_about_record* ImbroPngAbout()
{
    static const char* const kExtensions[] = {".png"};
    imbro_about_record* about = ImbroNewAbout(kImbroSignaturePng, 0xD7, 0xA3, 100, kExtensions, 1, "1.10", "PNG",
                                              "PNG", "Portable Network Graphics");
    if (about != nullptr) {
        about->file_types[0] = kImbroSignaturePng;
    }
    return about;
}

int32_t ImbroPngIs(cIYXFile* stream)
{
    uint8_t head[8];
    if (!imbro_stream_seek(stream, 0) || imbro_stream_read(stream, head, 8) != 8) {
        return 0;
    }
    if (std::memcmp(head, kPngSignature, 8) == 0) {
        return 100;
    }
    return std::memcmp(head, kPngSignature, 4) == 0 ? 50 : 0;
}

int32_t ImbroPngOpen(imbro_handle** handle, cIYXFile* stream, void*, uint8_t)
{
    if (handle == nullptr) {
        return 0;
    }
    auto* pair = static_cast<tPngPair*>(imbro_alloc(sizeof(tPngPair)));
    if (pair == nullptr) {
        return 0;
    }
    if (!CreateReadPair(stream, *pair)) {
        imbro_free(pair);
        return 0;
    }
    if (!ReadHeaderChunks(stream, *pair)) {
        DestroyReadPair(*pair);
        imbro_free(pair);
        return 0;
    }
    imbro_handle* created = ImbroNewHandle(kImbroSignaturePng, stream);
    if (created == nullptr) {
        DestroyReadPair(*pair);
        imbro_free(pair);
        return 0;
    }
    created->module_data = pair;
    *handle = created;
    return 1;
}

imbro_image_record* ImbroPngInfo(imbro_handle* handle, int32_t)
{
    if (handle == nullptr || handle->module_data == nullptr) {
        return nullptr;
    }
    const auto* pair = static_cast<const tPngPair*>(handle->module_data);
    return DescribeImage(pair->png, pair->info);
}

int32_t ImbroPngRead(imbro_handle* handle, imbro_image_record* record, void* pixels, int32_t pitch)
{
    if (handle == nullptr || record == nullptr || pixels == nullptr || record->height <= 0 || record->width <= 0) {
        return 0;
    }
    tPngPair pair{};
    if (!CreateReadPair(handle->stream, pair)) {
        return 0;
    }
    if (!imbro_stream_seek(handle->stream, 0)) {
        DestroyReadPair(pair);
        return 0;
    }
    auto* rowPointers = static_cast<png_bytep*>(imbro_alloc(size_t(record->height) * sizeof(png_bytep)));
    png_bytep volatile whole = nullptr;
    const bool decoded = rowPointers != nullptr &&
                         DecodeImage(pair, record, static_cast<uint8_t*>(pixels), pitch, rowPointers, whole);
    imbro_free(whole);
    imbro_free(rowPointers);
    DestroyReadPair(pair);
    return decoded ? 1 : 0;
}

int32_t ImbroPngClose(imbro_handle* handle)
{
    if (handle == nullptr) {
        return 0;
    }
    auto* pair = static_cast<tPngPair*>(handle->module_data);
    if (pair != nullptr) {
        DestroyReadPair(*pair);
        imbro_free(pair);
    }
    imbro_free(handle);
    return 1;
}

int32_t ImbroPngWOpen(imbro_handle** handle, cIYXFile* stream, int32_t count)
{
    return ImbroPlainWOpen(handle, stream, count);
}

int32_t ImbroPngWrite(imbro_handle* handle, const imbro_image_record* record, const void* pixels, int32_t pitch)
{
    if (handle == nullptr) {
        return 0;
    }
    if (handle->frames_written != 0) {
        ++handle->frames_written;
        return 0;
    }
    ++handle->frames_written;
    if (record == nullptr || pixels == nullptr || !ImbroImageSizeAllowed(record->width, record->height) ||
        (record->bits_per_pixel != 8 && record->bits_per_pixel != 32) ||
        int64_t(record->width) * (record->bits_per_pixel / 8) > pitch) {
        return 0;
    }
    const int32_t paletteCount = record->palette_count < 0 ? 0 : (record->palette_count > 256 ? 256 : record->palette_count);
    const tPngLayout layout = ChoosePngLayout(record, paletteCount);
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE && paletteCount == 0) {
        return 0;
    }
    auto* image = static_cast<uint8_t*>(imbro_alloc(size_t(record->height) * layout.rowBytes));
    auto* rowPointers = static_cast<png_bytep*>(imbro_alloc(size_t(record->height) * sizeof(png_bytep)));
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PngIgnoreWarning, nullptr,
                                                PngAlloc, PngFree);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (image != nullptr && rowPointers != nullptr && info != nullptr) {
        ConvertRows(record, static_cast<const uint8_t*>(pixels), pitch, layout, paletteCount, image);
        for (int32_t row = 0; row < record->height; ++row) {
            rowPointers[row] = image + size_t(row) * layout.rowBytes;
        }
        png_set_write_fn(png, handle->stream, PngWriteBytes, PngFlush);
        written = EncodeImage(png, info, record, layout, paletteCount, rowPointers);
    }
    if (png != nullptr) {
        png_destroy_write_struct(&png, &info);
    }
    imbro_free(rowPointers);
    imbro_free(image);
    return written ? 1 : 0;
}

int32_t ImbroPngWClose(imbro_handle* handle)
{
    return ImbroPlainClose(handle);
}
