#include "mac/cursor/CursorInternal.h"

#include "mac/include/Win32Gdi.h"
#include "platform/PlatformCursor.h"
#include "platform/PlatformSurface.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace nMacCursor {

namespace {

// A window onto the bytes of a file. Every read is checked against its end:
// the sizes and offsets of a cursor file come from the file and are trusted
// no further than the bytes that are there.
class ByteRange {
public:
    ByteRange() = default;
    ByteRange(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    size_t Size() const { return mSize; }
    const uint8_t* Data() const { return mData; }

    bool Contains(uint64_t offset, uint64_t length) const { return offset <= mSize && length <= mSize - offset; }

    // The part [offset, offset + length); false when it does not fit.
    bool Sub(uint64_t offset, uint64_t length, ByteRange* part) const
    {
        if (!Contains(offset, length))
            return false;
        *part = ByteRange(mData + offset, static_cast<size_t>(length));
        return true;
    }

    bool U8(uint64_t offset, uint8_t* value) const
    {
        if (!Contains(offset, 1))
            return false;
        *value = mData[offset];
        return true;
    }

    bool U16(uint64_t offset, uint16_t* value) const
    {
        if (!Contains(offset, 2))
            return false;
        *value = static_cast<uint16_t>(mData[offset] | mData[offset + 1] << 8);
        return true;
    }

    bool U32(uint64_t offset, uint32_t* value) const
    {
        if (!Contains(offset, 4))
            return false;
        *value = static_cast<uint32_t>(mData[offset]) | static_cast<uint32_t>(mData[offset + 1]) << 8 |
                 static_cast<uint32_t>(mData[offset + 2]) << 16 | static_cast<uint32_t>(mData[offset + 3]) << 24;
        return true;
    }

    bool S32(uint64_t offset, int32_t* value) const
    {
        uint32_t raw = 0;
        if (!U32(offset, &raw))
            return false;
        *value = static_cast<int32_t>(raw);
        return true;
    }

    bool Tag(uint64_t offset, const char* tag) const
    {
        return Contains(offset, 4) && std::memcmp(mData + offset, tag, 4) == 0;
    }

private:
    const uint8_t* mData = nullptr;
    size_t mSize = 0;
};

// Cursors larger than this are no cursors.
constexpr int32_t kMaxCursorSide = 1024;
constexpr uint32_t kHeaderSize = 40;
// Far above any real cursor, animated ones included.
constexpr std::streamoff kMaxCursorFileSize = 16 * 1024 * 1024;

// The first frame of an animated cursor: the data of the first "icon" chunk
// of the "fram" list inside the "ACON" form. Chunks are padded to an even
// size, as every chunk of the format is.
bool FindFirstFrame(const ByteRange& file, ByteRange* frame)
{
    ByteRange scope = file;
    uint64_t position = 0;
    while (scope.Contains(position, 8)) {
        uint32_t size = 0;
        scope.U32(position + 4, &size);
        const uint64_t body = position + 8;
        ByteRange chunk;
        if (!scope.Sub(body, size, &chunk))
            return false;
        if (scope.Tag(position, "RIFF") && chunk.Tag(0, "ACON")) {
            scope = ByteRange(chunk.Data() + 4, chunk.Size() - 4);
            position = 0;
            continue;
        }
        if (scope.Tag(position, "LIST") && chunk.Tag(0, "fram")) {
            uint32_t iconSize = 0;
            if (!chunk.Tag(4, "icon") || !chunk.U32(8, &iconSize))
                return false;
            return chunk.Sub(12, iconSize, frame);
        }
        position = body + size + (size & 1);
    }
    return false;
}

// The image a cursor file's directory entry points at.
struct DirectoryEntry {
    uint16_t hotX = 0;
    uint16_t hotY = 0;
    ByteRange image;
    uint16_t bitCount = 0;
};

bool ReadDirectoryEntry(const ByteRange& file, uint32_t index, DirectoryEntry* entry)
{
    const uint64_t base = 6 + static_cast<uint64_t>(index) * 16;
    uint32_t size = 0;
    uint32_t offset = 0;
    if (!file.U16(base + 4, &entry->hotX) || !file.U16(base + 6, &entry->hotY) || !file.U32(base + 8, &size) ||
        !file.U32(base + 12, &offset))
        return false;
    return file.Sub(offset, size, &entry->image) && entry->image.U16(14, &entry->bitCount);
}

// One image of a cursor file, read and checked.
struct CursorBitmap {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    std::vector<RGBQUAD> colours;
    // Rows bottom first, padded to 4 bytes, as in the file.
    std::vector<uint8_t> colourBits;
    std::vector<uint8_t> maskBits;
    size_t colourRowBytes = 0;
    size_t maskRowBytes = 0;
};

size_t PaddedRowBytes(int64_t width, int64_t bits)
{
    return static_cast<size_t>((width * bits + 31) / 32 * 4);
}

bool ReadBitmap(const ByteRange& image, CursorBitmap* bitmap)
{
    uint32_t headerSize = 0;
    int32_t height = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    // A PNG image in a cursor file begins with its own signature, not with a
    // header of 40 bytes or more, and is refused here.
    if (!image.U32(0, &headerSize) || headerSize < kHeaderSize || !image.S32(4, &bitmap->width) ||
        !image.S32(8, &height) || !image.U16(14, &bitmap->bitCount) || !image.U32(16, &compression) ||
        !image.U32(32, &coloursUsed))
        return false;
    const uint16_t bits = bitmap->bitCount;
    if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    // The height counts the colour and the mask bitmaps.
    bitmap->height = height / 2;
    if (bitmap->width <= 0 || bitmap->width > kMaxCursorSide || bitmap->height <= 0 ||
        bitmap->height > kMaxCursorSide)
        return false;
    uint32_t colourCount = coloursUsed;
    if (colourCount == 0 && bits <= 8)
        colourCount = 1u << bits;
    if (colourCount > 256)
        return false;

    bitmap->colourRowBytes = PaddedRowBytes(bitmap->width, bits);
    bitmap->maskRowBytes = PaddedRowBytes(bitmap->width, 1);
    const uint64_t tableOffset = headerSize;
    const uint64_t colourOffset = tableOffset + static_cast<uint64_t>(colourCount) * 4;
    const uint64_t colourSize = static_cast<uint64_t>(bitmap->colourRowBytes) * bitmap->height;
    const uint64_t maskOffset = colourOffset + colourSize;
    const uint64_t maskSize = static_cast<uint64_t>(bitmap->maskRowBytes) * bitmap->height;
    ByteRange table;
    ByteRange colourBits;
    ByteRange maskBits;
    if (!image.Sub(tableOffset, static_cast<uint64_t>(colourCount) * 4, &table) ||
        !image.Sub(colourOffset, colourSize, &colourBits) || !image.Sub(maskOffset, maskSize, &maskBits))
        return false;
    bitmap->colours.resize(colourCount);
    for (uint32_t index = 0; index < colourCount; ++index) {
        const uint8_t* quad = table.Data() + index * 4;
        bitmap->colours[index] = RGBQUAD{quad[0], quad[1], quad[2], quad[3]};
    }
    bitmap->colourBits.assign(colourBits.Data(), colourBits.Data() + colourBits.Size());
    bitmap->maskBits.assign(maskBits.Data(), maskBits.Data() + maskBits.Size());
    return true;
}

// The colour value of a pixel (0xRRGGBB; the raw value for 16 bits).
uint32_t PixelColour(const CursorBitmap& bitmap, int32_t x, int32_t row)
{
    const uint8_t* line = bitmap.colourBits.data() + static_cast<size_t>(row) * bitmap.colourRowBytes;
    switch (bitmap.bitCount) {
    case 32:
    case 24: {
        const uint8_t* pixel = line + static_cast<size_t>(x) * (bitmap.bitCount / 8);
        return static_cast<uint32_t>(pixel[2]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[0];
    }
    case 16:
        return static_cast<uint32_t>(line[x * 2] | line[x * 2 + 1] << 8);
    default: {
        const int32_t bit = x * bitmap.bitCount;
        const uint32_t index = (line[bit / 8] >> (8 - bitmap.bitCount - bit % 8)) & ((1u << bitmap.bitCount) - 1);
        if (index >= bitmap.colours.size())
            return 0;
        const RGBQUAD& quad = bitmap.colours[index];
        return static_cast<uint32_t>(quad.rgbRed) << 16 | static_cast<uint32_t>(quad.rgbGreen) << 8 | quad.rgbBlue;
    }
    }
}

bool IsWhite(const CursorBitmap& bitmap, uint32_t colour)
{
    return bitmap.bitCount == 16 ? colour == 0xFFFF : (colour & 0xFFFFFF) == 0xFFFFFF;
}

// One byte per pixel, rows bottom first without filler: opaque where the
// mask bit is clear; where it is set, half-transparent for white (the
// system's inverting pixel) and transparent otherwise. An inverting pixel of
// a 1-bit image shows black.
std::vector<uint8_t> BuildMask(CursorBitmap& bitmap)
{
    std::vector<uint8_t> mask(static_cast<size_t>(bitmap.width) * bitmap.height);
    for (int32_t row = 0; row < bitmap.height; ++row) {
        const uint8_t* maskLine = bitmap.maskBits.data() + static_cast<size_t>(row) * bitmap.maskRowBytes;
        for (int32_t x = 0; x < bitmap.width; ++x) {
            uint8_t& value = mask[static_cast<size_t>(row) * bitmap.width + x];
            if (((maskLine[x / 8] >> (7 - x % 8)) & 1) == 0) {
                value = 255;
                continue;
            }
            if (!IsWhite(bitmap, PixelColour(bitmap, x, row))) {
                value = 0;
                continue;
            }
            value = 127;
            if (bitmap.bitCount == 1)
                bitmap.colourBits[static_cast<size_t>(row) * bitmap.colourRowBytes + x / 8] ^=
                    static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return mask;
}

// Rows without the filler that pads them to 4 bytes: the form the bitmap
// calls read.
std::vector<uint8_t> PackRows(const std::vector<uint8_t>& padded, size_t paddedRowBytes, size_t rowBytes,
                              int32_t height)
{
    std::vector<uint8_t> packed(rowBytes * static_cast<size_t>(height));
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(packed.data() + rowBytes * row, padded.data() + paddedRowBytes * row, rowBytes);
    return packed;
}

// A BITMAPINFO with room for colourCount entries (at least the 256 an
// 8-bit image may be read with).
std::vector<uint8_t> MakeInfo(int32_t width, int32_t height, uint16_t bitCount, const std::vector<RGBQUAD>& colours)
{
    std::vector<uint8_t> storage(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biClrUsed = static_cast<DWORD>(colours.size());
    std::memcpy(storage.data(), &header, sizeof(header));
    for (size_t index = 0; index < colours.size() && index < 256; ++index)
        std::memcpy(storage.data() + sizeof(header) + index * sizeof(RGBQUAD), &colours[index], sizeof(RGBQUAD));
    return storage;
}

HBITMAP MakeBitmap(const std::vector<uint8_t>& info, const std::vector<uint8_t>& bits)
{
    const BITMAPINFO* const header = reinterpret_cast<const BITMAPINFO*>(info.data());
    return CreateDIBitmap(nullptr, &header->bmiHeader, CBM_INIT, bits.data(), header, DIB_RGB_COLORS);
}

bool RegisterBitmap(CursorBitmap& bitmap, const DirectoryEntry& entry, const std::string& name)
{
    // A two-colour image is stored the other way round from how the
    // platform draws it.
    if (bitmap.bitCount == 1 && bitmap.colours.size() == 2) {
        for (uint8_t& byte : bitmap.colourBits)
            byte = static_cast<uint8_t>(~byte);
        std::swap(bitmap.colours[0], bitmap.colours[1]);
    }
    const std::vector<uint8_t> mask = BuildMask(bitmap);
    const size_t packedRowBytes = (static_cast<size_t>(bitmap.width) * bitmap.bitCount + 7) / 8;
    const std::vector<uint8_t> colourInfo = MakeInfo(bitmap.width, bitmap.height, bitmap.bitCount, bitmap.colours);
    const std::vector<uint8_t> maskInfo = MakeInfo(bitmap.width, bitmap.height, 8, {});
    HBITMAP colour = MakeBitmap(colourInfo, PackRows(bitmap.colourBits, bitmap.colourRowBytes, packedRowBytes,
                                                     bitmap.height));
    HBITMAP maskBitmap = MakeBitmap(maskInfo, mask);
    bool registered = false;
    if (colour && maskBitmap && colour->pixels && maskBitmap->pixels)
        registered = nPlatform::RegisterNamedCursor(name, *colour->pixels, *maskBitmap->pixels, entry.hotX,
                                                    entry.hotY);
    if (colour)
        DeleteObject(colour);
    if (maskBitmap)
        DeleteObject(maskBitmap);
    return registered;
}

} // namespace

bool RegisterCursorData(const std::vector<uint8_t>& data, const std::string& name)
{
    if (nPlatform::IsNamedCursorRegistered(name))
        return true;
    ByteRange file(data.data(), data.size());
    if (file.Tag(0, "RIFF") && !FindFirstFrame(ByteRange(data.data(), data.size()), &file))
        return false;

    uint16_t imageCount = 0;
    if (!file.U16(4, &imageCount))
        return false;
    if (imageCount == 0)
        return true;
    // The image with the most bits per pixel; the first of equals.
    DirectoryEntry best;
    bool found = false;
    for (uint32_t index = 0; index < imageCount; ++index) {
        DirectoryEntry entry;
        if (!ReadDirectoryEntry(file, index, &entry))
            return false;
        if (!found || entry.bitCount > best.bitCount) {
            best = entry;
            found = true;
        }
    }
    CursorBitmap bitmap;
    if (!ReadBitmap(best.image, &bitmap))
        return false;
    return RegisterBitmap(bitmap, best, name);
}

bool RegisterCursorFile(const std::string& path, const std::string& name)
{
    if (nPlatform::IsNamedCursorRegistered(name))
        return true;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff size = file.tellg();
    if (size < 0 || size > kMaxCursorFileSize)
        return false;
    file.seekg(0);
    std::vector<uint8_t> data(static_cast<size_t>(size));
    if (size > 0 && !file.read(reinterpret_cast<char*>(data.data()), size))
        return false;
    return RegisterCursorData(data, name);
}

} // namespace nMacCursor
